// The Edit Easy Set dialog: the sheet's presets as copies that are reordered, renamed, shared,
// deleted, imported and exported, with a paper-view preview and the contents view of the edited
// preset by property tab. Nothing reaches the sheet's list or the stores before OK.
#include "es_dialogs.h"

#include <string.h>
#include <commctrl.h>
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "do_constraints.h"
#include "edit_rules_ui.h"
#include "es_band.h"
#include "es_import_check.h"
#include "es_show_setting.h"
#include "hint_ui.h"
#include "message_box.h"
#include "paper_view.h"
#include "printer_queries.h"
#include "property_tab_tips.h"
#include "setting_dialog.h"
#include "ui_startup.h"
#include "ui_utils.h"

namespace {

#define IDC_PREVIEW_FRAME 1199
#define IDC_PREVIEW 1235
#define IDC_LIST_TITLE 1917
#define IDC_COUNT 1918
#define IDC_UP 1908
#define IDC_DOWN 1909
#define IDC_DELETE 1910
#define IDC_IMPORT 1911
#define IDC_EXPORT 1912
#define IDC_NAME_LABEL 1900
#define IDC_NAME 1901
#define IDC_ICON_SHOWN 1902
#define IDC_ICON_LIST 1903
#define IDC_SHARING 1904
#define IDC_COMMENT_LABEL 1905
#define IDC_COMMENT 1906
#define IDC_OPTION 1913
#define IDC_FOLD 1914
#define IDC_TABS 1915
#define IDC_SETTINGS 1916

#define WM_ES_SELECTED (WM_USER + 768)   // the list's selection moved to another item
#define HELP_TOPIC_EDIT 9645
#define MSG_NAME_USED_MORE 161
#define MSG_DELETE_ENTRY 300
#define MSG_DELETE_CAPTION 5
#define MSG_DELETE_TEXT 6
// The EditState hangs on the window as this property: OnInit sets it and OnDestroy removes it, so
// State gives null before the first and after the second.
#define STATE_PROP L"TQEsEditState"

// Pairs of control id and help number, closed by a 0, 0 pair. A label and the field it names share
// one number, as the name label and name field do with 9720.
const DWORD kHelpTable[] = {
    IDC_LIST_TITLE, 9650, IDC_ES_EDIT_LIST, 9650, IDC_COUNT, 9660, IDC_UP, 9670, IDC_DOWN, 9680,
    IDC_DELETE, 9690, IDC_IMPORT, 9700, IDC_EXPORT, 9710, IDC_NAME_LABEL, 9720, IDC_NAME, 9720,
    IDC_ICON_SHOWN, 9740, IDC_ICON_LIST, 9740, IDC_SHARING, 9750, IDC_COMMENT_LABEL, 9730, IDC_COMMENT, 9730,
    IDC_OPTION, 9760, IDC_FOLD, 9770, IDC_TABS, 9780, IDC_PREVIEW_FRAME, (DWORD)-1, IDC_PREVIEW, (DWORD)-1, 0, 0,
};

// Icons, hint and help of the frame; no device-library hook, no combo tips.
SettingDialogKind s_Kind = {IDD_EDIT_EASY_SET, IDD_EDIT_EASY_SET, DispStr_Dlg_EditEasySet, kHelpTable,
                            HELP_TOPIC_EDIT, NULL, NULL, TRUE, FALSE, NULL};

// The item data of the preset list: the preset's own copy first (the band draws through it).
typedef struct EsEditItem {
    // Owned by the item. Commit and OnOption may put another block here after a header rewrite, so
    // a pointer into the header must not be kept across those calls.
    EsPreset *preset;
    BOOL bCurrent;              // the sheet's current preset when the dialog opened
    // Null when the copy or the expansion failed; the item can still be edited then, and only the
    // contents view stays empty.
    SettingsDocData *doc;       // the preset with every restore flag, expanded into `settings`
    OEMDEV settings;
} EsEditItem;

// The dialog's own state: the edited item belongs to this window, not to the process.
typedef struct EditState {
    PageContext *context;
    // An index, not a pointer: whatever deletes or moves rows must correct it at once, because
    // Edited looks the item up by it each time.
    int edited;                 // list index of the item the fields show, -1 none
    // Asked once while opening. It decides whether shared presets can be edited, whether the
    // sharing box is usable and which limit the count text uses.
    BOOL admin;
    WCHAR szCountFormat[DISP_TEXT_UNITS];
} EditState;

// Null outside the span between OnInit and OnDestroy. Messages such as WM_DRAWITEM and WM_COMMAND
// can come outside it, so the message handlers test the result before they use it.
EditState *State(HWND dialog) { return (EditState *)GetPropW(dialog, STATE_PROP); }

HWND List(HWND dialog) { return GetDlgItem(dialog, IDC_ES_EDIT_LIST); }
int Count(HWND dialog) { return (int)SendMessageW(List(dialog), LB_GETCOUNT, 0, 0); }
int Selection(HWND dialog) { return (int)SendMessageW(List(dialog), LB_GETCURSEL, 0, 0); }

// Gives null for a negative index, for an index past the end (LB_ERR) and for a row whose item
// data is 0, as a row has while Move takes it out.
EsEditItem *ItemAt(HWND dialog, int index)
{
    if (index < 0)
        return NULL;
    LRESULT data = SendMessageW(List(dialog), LB_GETITEMDATA, (WPARAM)index, 0);
    return data == LB_ERR ? NULL : (EsEditItem *)data;
}

EsEditItem *Edited(HWND dialog)
{
    EditState *state = State(dialog);
    return state ? ItemAt(dialog, state->edited) : NULL;
}

int CountScope(HWND dialog, INT32 scope)
{
    int n = 0, count = Count(dialog);
    for (int i = 0; i < count; i++) {
        EsEditItem *item = ItemAt(dialog, i);
        // The comparison yields 0 or 1, so each preset of the wanted scope adds one and rows
        // without an item add nothing.
        n += item && item->preset && item->preset->nScope == scope;
    }
    return n;
}

// The sheet's own list, not the dialog's copies: OnInit reads it and OnOk rebuilds it. Null when
// the page has no work area.
EsPresetList *SheetList(PageContext *context)
{
    SheetWorkArea *work = GetSheetWorkArea(context);
    return work ? work->pPresetList : NULL;
}

void SheetNames(PageContext *context, LPWSTR printer, LPWSTR driver)
{
    HANDLE h = GetPrinterHandle(context);
    // Both buffers become empty strings first, so that callers can pass them on even when there is
    // no usable printer handle.
    printer[0] = driver[0] = 0;
    if (h && h != INVALID_HANDLE_VALUE) {
        GetPrinterNameText(h, printer, PRINTER_NAME_UNITS);
        GetDriverNameText(h, driver);
    }
}

// The text the dialog's display-string table gives a key.
LPCWSTR TableText(LPCSTR key)
{
    // The table ends at the entry with an empty key, and keys match without regard to case. An
    // unknown key gives an empty string and not null, so callers copy the result without a test.
    for (const DispStringEntry *e = DispStr_Dlg_EditEasySet; e->szKey[0]; e++)
        if (lstrcmpiA(e->szKey, key) == 0)
            return e->szText;
    return L"";
}

// ---- items ----

void FreeItem(EsEditItem *item)
{
    // Takes null and half-built items, so the failure paths of OnInit and OnImport can pass
    // whatever NewItem gave them. For items in the list box it is called from WM_DELETEITEM.
    if (!item)
        return;
    if (item->doc) {
        SettingsDocDataFree(item->doc);
        LocalFree(item->doc);
    }
    if (item->preset)
        LocalFree(item->preset);
    LocalFree(item);
}

// A new item over a copy of the preset, expanded with every restore flag so that it shows every
// setting and list the preset holds.
EsEditItem *NewItem(PageContext *context, const EsPreset *preset, BOOL current)
{
    EsEditItem *item = (EsEditItem *)LocalAlloc(LPTR, sizeof(EsEditItem));
    if (!item)
        return NULL;
    item->preset = EsClonePreset(preset);
    if (!item->preset) {
        LocalFree(item);
        return NULL;
    }
    // The copy belongs to a list box row and to no preset list, so it must not carry links to the
    // sheet's presets.
    item->preset->prev = item->preset->next = NULL;
    item->bCurrent = current;
    // The record starts from the sheet's working settings, and the expansion below then works on
    // it. This has to come before EsPresetExpand.
    if (const OEMDEV *working = GetOEMDevPtr(context))
        memcpy(&item->settings, working, sizeof(OEMDEV));
    // The flags are set in a second, short-lived copy. Setting them in item->preset would
    // overwrite the user's own restore flags, which Easy Set Option Setting edits and OK stores.
    EsPreset *all = EsClonePreset(preset);
    if (all) {
        memset(all->header.byRestore, 1, ES_RESTORE_FLAGS);
        item->doc = EsPresetExpand(GetPrinterHandle(context), all, &item->settings);
        LocalFree(all);
    }
    return item;
}

// On TRUE the list box holds the item, and WM_DELETEITEM frees it with its row. On FALSE the item
// is still the caller's to free.
BOOL AppendItem(HWND dialog, EsEditItem *item)
{
    LRESULT at = SendMessageW(List(dialog), LB_ADDSTRING, 0, (LPARAM)item->preset->header.szName);
    // Both list box errors, LB_ERR and LB_ERRSPACE, are negative.
    if (at < 0)
        return FALSE;
    SendMessageW(List(dialog), LB_SETITEMDATA, (WPARAM)at, (LPARAM)item);
    return TRUE;
}

// ---- the contents view ----

void SetupSettingsView(HWND dialog)
{
    HWND tabs = GetDlgItem(dialog, IDC_TABS);
    for (int i = 0; i < ES_SHOW_TABS; i++) {
        // Stays empty when no tip has the tab's key; the tab is inserted all the same, so the tab
        // positions keep matching kEsShowTabKeys.
        WCHAR text[TAB_TIP_TITLE_UNITS] = {};
        for (const PropertyTabTip *tip = g_PropertyTabTips; tip->szTitleSection[0]; tip++)
            if (lstrcmpiA(tip->szTitleKey, kEsShowTabKeys[i]) == 0)
                EsStripAccelerator(tip->szTitle, text, ARRAYSIZE(text));
        TCITEMW tab = {};
        tab.mask = TCIF_TEXT | TCIF_PARAM;
        tab.pszText = text;
        // Tab numbers start at 1: the first tab carries 1, and FillSettingsView hands that number
        // to EsBuildShowRows.
        tab.lParam = i + 1;
        SendMessageW(tabs, TCM_INSERTITEMW, (WPARAM)i, (LPARAM)&tab);
    }
    HWND view = GetDlgItem(dialog, IDC_SETTINGS);
    SendMessageW(view, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    if (HIMAGELIST images = CreateCheckImageList())
        SendMessageW(view, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)images);
    RECT client;
    GetClientRect(view, &client);
    static const LPCSTR kTitles[] = {"EditEasy_Control", "EditEasy_Value1", "EditEasy_Value2"};
    // The third column takes what the first two leave, but never a negative width: a client width
    // of 400 gives 150, 100 and 150, and one of 200 gives 150, 100 and 0. FillSettingsView sizes
    // the columns again for their texts.
    int widths[] = {150, 100, client.right - 250 > 0 ? (int)client.right - 250 : 0};
    for (int c = 0; c < 3; c++) {
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.cx = widths[c];
        column.pszText = (LPWSTR)TableText(kTitles[c]);
        column.iSubItem = c;
        SendMessageW(view, LVM_INSERTCOLUMNW, (WPARAM)c, (LPARAM)&column);
    }
}

// A row's text in column `column` (0 the name, 1 and 2 the values).
void SetRowText(HWND view, int at, int column, LPWSTR text)
{
    LVITEMW cell = {};
    cell.iSubItem = column;
    cell.pszText = text;
    SendMessageW(view, LVM_SETITEMTEXTW, (WPARAM)at, (LPARAM)&cell);
}

// Rebuilds the contents view for the edited item and the chosen tab. The old rows go first, so
// without an item, an expanded document or a selected tab the view ends up empty.
void FillSettingsView(HWND dialog)
{
    HWND view = GetDlgItem(dialog, IDC_SETTINGS), tabs = GetDlgItem(dialog, IDC_TABS);
    SendMessageW(view, WM_SETREDRAW, FALSE, 0);
    SendMessageW(view, LVM_DELETEALLITEMS, 0, 0);
    EsEditItem *item = Edited(dialog);
    int sel = (int)SendMessageW(tabs, TCM_GETCURSEL, 0, 0);
    TCITEMW tab = {};
    tab.mask = TCIF_PARAM;
    EsShowRows rows = {};
    if (item && item->doc && sel >= 0 && SendMessageW(tabs, TCM_GETITEMW, (WPARAM)sel, (LPARAM)&tab)) {
        // State cannot be null here, because Edited found an item through it.
        EsShowSource source = {&item->settings, item->doc, g_pModelInfo, GetSheetWorkArea(State(dialog)->context)};
        EsBuildShowRows((INT)tab.lParam, &source, &rows);
    }
    // The separator rows stay empty until the columns are sized: their lines run across the
    // columns the other rows' texts give, and size none.
    WCHAR empty[1] = {};
    // Rows go in ascending order, so list row i is rows.rows[i]; the last loop relies on this when
    // it writes the separator texts by index.
    for (DWORD i = 0; i < rows.count; i++) {
        EsShowRow &r = rows.rows[i];
        LVITEMW row = {};
        row.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_INDENT | LVIF_PARAM;
        row.iItem = (int)i;
        row.pszText = r.bSeparator ? empty : r.szText;
        row.iImage = r.nImage;
        row.iIndent = r.nIndent;
        row.lParam = r.bSeparator ? 1 : 0;
        int at = (int)SendMessageW(view, LVM_INSERTITEMW, 0, (LPARAM)&row);
        for (int c = 0; at >= 0 && !r.bSeparator && c < 2; c++)
            if (r.szValue[c][0])
                SetRowText(view, at, c + 1, r.szValue[c]);
    }
    // Drawn again first: the list then knows whether its rows need the vertical scroll bar, and
    // the last column's automatic size takes what the bar leaves, so that columns that fit show
    // no horizontal bar.
    SendMessageW(view, WM_SETREDRAW, TRUE, 0);
    for (int c = 0; c < 3; c++)
        SendMessageW(view, LVM_SETCOLUMNWIDTH, (WPARAM)c, LVSCW_AUTOSIZE_USEHEADER);
    // Where the automatic size leaves a text cut (an indented name, a title wider than its
    // column's values), the column is widened, and the last column gives up that room again
    // while its own texts stay whole.
    FitListViewColumns(view, 0);
    SendMessageW(view, LVM_SETCOLUMNWIDTH, 2, LVSCW_AUTOSIZE_USEHEADER);
    FitListViewColumns(view, 0);
    // The columns have their final widths now, so the separator texts can go in without widening
    // any of them.
    for (DWORD i = 0; i < rows.count; i++) {
        EsShowRow &r = rows.rows[i];
        if (!r.bSeparator)
            continue;
        SetRowText(view, (int)i, 0, r.szText);
        for (int c = 0; c < 2; c++)
            if (r.szValue[c][0])
                SetRowText(view, (int)i, c + 1, r.szValue[c]);
    }
    // Only after the second pass over the rows, which still reads their texts.
    EsFreeShowRows(&rows);
    // Whole rows, with the scroll bars its columns give it.
    FitListViewToRows(view);
    InvalidateRect(view, NULL, TRUE);
}

// ---- states ----

// The Default preset and the factory presets keep their name, scope and place in the stores.
BOOL BuiltIn(const EsPreset *preset) { return preset->header.wBuiltIn || preset->nKind == ES_KIND_DEFAULT; }

// Only the item whose fields are shown can be editable. A personal preset is open to everyone and
// a shared one to an administrator; a built-in one is closed to both. The match with Edited also
// proves that state is not null before admin is read.
BOOL Editable(HWND dialog, const EsEditItem *item)
{
    EditState *state = State(dialog);
    return item && item == Edited(dialog) && !BuiltIn(item->preset) &&
           (item->preset->nScope == ES_SCOPE_PERSONAL || state->admin);
}

void EnableOrMoveFocus(HWND dialog, int id, BOOL enable)
{
    HWND control = GetDlgItem(dialog, id);
    // A disabled window that keeps the focus would leave the keyboard dead, so the focus goes to
    // the list before the control is disabled. This happens when Up is pressed until the item
    // reaches the top.
    if (!enable && GetFocus() == control)
        SetFocus(List(dialog));
    EnableWindow(control, enable);
}

void RefreshUpDown(HWND dialog)
{
    // With three rows, row 0 allows only Down, row 1 both and row 2 only Up. Without a selection
    // (-1) both are off.
    int sel = Selection(dialog), count = Count(dialog);
    EnableOrMoveFocus(dialog, IDC_UP, sel > 0);
    EnableOrMoveFocus(dialog, IDC_DOWN, sel >= 0 && sel < count - 1);
}

// Reads the live name field and the item's header, so it must run after the fields are loaded or
// the item has changed.
void RefreshEnables(HWND dialog)
{
    EditState *state = State(dialog);
    EsEditItem *item = Edited(dialog);
    BOOL editable = Editable(dialog, item);
    static const int kEditable[] = {IDC_NAME, IDC_COMMENT, IDC_ICON_SHOWN, IDC_DELETE, IDC_OPTION};
    for (int id : kEditable)
        EnableWindow(GetDlgItem(dialog, id), editable);
    EnableWindow(GetDlgItem(dialog, IDC_ICON_LIST),
                 editable && item->preset->header.wIconShown && EsIconCount() > 0);
    // Has to follow the loop above, which may just have enabled the box: without icons there is
    // nothing to show, even for an editable preset.
    if (EsIconCount() <= 0)
        EnableWindow(GetDlgItem(dialog, IDC_ICON_SHOWN), FALSE);
    int shared = CountScope(dialog, ES_SCOPE_SHARED), personal = CountScope(dialog, ES_SCOPE_PERSONAL);
    BOOL sharing = FALSE;
    // Sharing moves the preset to the other scope, so that scope must have room: a personal preset
    // needs fewer than ES_SHARED_MAX shared ones, and a shared preset fewer than ES_PERSONAL_MAX
    // personal ones.
    if (item && !BuiltIn(item->preset) && state->admin)
        sharing = item->preset->nScope == ES_SCOPE_PERSONAL ? shared < ES_SHARED_MAX : personal < ES_PERSONAL_MAX;
    EnableWindow(GetDlgItem(dialog, IDC_SHARING), sharing);
    // Import and Export commit the edited item first, and Commit refuses an empty name, so both
    // stay off until a name is typed.
    BOOL named = GetWindowTextLengthW(GetDlgItem(dialog, IDC_NAME)) > 0;
    EnableWindow(GetDlgItem(dialog, IDC_IMPORT), named && personal < ES_PERSONAL_MAX);
    EnableWindow(GetDlgItem(dialog, IDC_EXPORT), named && item != NULL);
}

// How many presets can still be added: of 50 in all for an administrator, else of 20 personal.
void RefreshCount(HWND dialog)
{
    EditState *state = State(dialog);
    // An administrator with 12 presets in the list sees 50 - 12 = 38. Another user with 12
    // presets, 5 of them personal, sees 20 - 5 = 15, since shared and built-in ones do not use up
    // personal places.
    int left = state->admin ? ES_LIST_MAX - Count(dialog) : ES_PERSONAL_MAX - CountScope(dialog, ES_SCOPE_PERSONAL);
    WCHAR text[DISP_TEXT_UNITS + 16];
    // If the number cannot be put into the format, the bare format text is shown.
    if (!EsFillCountFormat(state->szCountFormat, left, text, ARRAYSIZE(text)))
        lstrcpynW(text, state->szCountFormat, ARRAYSIZE(text));
    SetDlgItemTextW(dialog, IDC_COUNT, text);
}

// The edited preset's settings into the working record and the preview redrawn.
void RefreshPreview(HWND dialog)
{
    // The preview draws from the page's working record, so the preset is applied to that record
    // itself. OnInit keeps a copy of the record and OnDestroy puts it back, so previewed settings
    // do not stay on the sheet.
    EditState *state = State(dialog);
    EsEditItem *item = Edited(dialog);
    if (item)
        EsApplyPresetOEMDEV(state->context, item->preset, GetOEMDevPtr(state->context));
    InvalidateRect(GetDlgItem(dialog, IDC_PREVIEW), NULL, FALSE);
}

// state->edited must already be this item's index: setting the name raises EN_CHANGE, and
// OnNameChange writes the text into the edited item. With an old index the name would land in
// another preset.
void LoadFields(HWND dialog, const EsEditItem *item)
{
    const EsPresetHeader &h = item->preset->header;
    SetDlgItemTextW(dialog, IDC_NAME, h.szName);
    SetDlgItemTextW(dialog, IDC_COMMENT, h.szComment);
    CheckDlgButton(dialog, IDC_ICON_SHOWN, h.wIconShown ? BST_CHECKED : BST_UNCHECKED);
    SendDlgItemMessageW(dialog, IDC_ICON_LIST, CB_SETCURSEL, h.wIconIndex, 0);
    CheckDlgButton(dialog, IDC_SHARING, item->preset->nScope == ES_SCOPE_SHARED ? BST_CHECKED : BST_UNCHECKED);
}

void Redraw(HWND dialog) { InvalidateRect(List(dialog), NULL, FALSE); }

// ---- commit and select ----

// The fields into the edited item's preset; a name that is empty or that another item of the same
// scope has keeps the dialog on the item.
BOOL Commit(HWND dialog)
{
    EditState *state = State(dialog);
    EsEditItem *item = Edited(dialog);
    // Nothing is being edited, as after a deletion, so nothing can stand in the way of the caller.
    if (!item)
        return TRUE;
    WCHAR name[ES_NAME_CHARS + 1] = {};
    GetDlgItemTextW(dialog, IDC_NAME, name, ARRAYSIZE(name));
    DispHintControl(dialog, state->context, IDD_EDIT_EASY_SET);
    BOOL taken = FALSE;
    for (int i = 0, count = Count(dialog); i < count; i++) {
        // Only names within one scope clash, and case counts: a personal and a shared "Draft" may
        // stand side by side, and so may a personal "Draft" and "draft". The item itself is left
        // out, as OnNameChange has already stored the typed name in it.
        EsEditItem *other = ItemAt(dialog, i);
        if (other && other != item && other->preset->nScope == item->preset->nScope &&
            lstrcmpW(other->preset->header.szName, name) == 0)
            taken = TRUE;
    }
    if (taken) {
        WCHAR caption[ES_MESSAGE_UNITS], text[ES_MESSAGE_UNITS];
        GetMessageStrText(ES_MSG_CAPTION, caption, ES_MESSAGE_UNITS);
        EsMessageText(ES_MSG_NAME_USED, MSG_NAME_USED_MORE, 1, name, NULL, text);
        MessageBoxW(dialog, text, caption, MB_ICONWARNING);
    }
    // An empty name gets no message. In both cases the selection returns to the edited row,
    // undoing a click on another one, the focus goes to the name, and FALSE tells the caller to
    // stop.
    if (taken || !name[0]) {
        SendMessageW(List(dialog), LB_SETCURSEL, (WPARAM)state->edited, 0);
        SetFocus(GetDlgItem(dialog, IDC_NAME));
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
        return FALSE;
    }
    EsPresetHeader &h = item->preset->header;
    lstrcpynW(h.szName, name, ARRAYSIZE(h.szName));
    GetDlgItemTextW(dialog, IDC_COMMENT, h.szComment, ARRAYSIZE(h.szComment));
    h.wIconShown = IsDlgButtonChecked(dialog, IDC_ICON_SHOWN) == BST_CHECKED;
    LRESULT icon = SendDlgItemMessageW(dialog, IDC_ICON_LIST, CB_GETCURSEL, 0, 0);
    // CB_ERR, when no icon is selected, is stored as icon 0.
    h.wIconIndex = (WORD)(icon < 0 ? 0 : icon);
    // The rewrite may return another block, which then takes the old one's place in the item; h
    // refers to the earlier header and must not be used below. On null the item keeps the preset
    // it has.
    if (EsPreset *fresh = EsRewritePresetHeader(item->preset))
        item->preset = fresh;
    return TRUE;
}

// Brings every part of the window in line with a newly edited item. The fields come first, because
// RefreshEnables looks at the length of the name field.
void AfterSelect(HWND dialog)
{
    EditState *state = State(dialog);
    if (EsEditItem *item = Edited(dialog))
        LoadFields(dialog, item);
    RefreshUpDown(dialog);
    RefreshEnables(dialog);
    RefreshPreview(dialog);
    DispHintControl(dialog, state->context, IDD_EDIT_EASY_SET);
    FillSettingsView(dialog);
}

void Select(HWND dialog)
{
    EditState *state = State(dialog);
    int sel = Selection(dialog);
    // Several selection messages may be queued for one click: the first sets edited to the row,
    // and the next ones find it equal and stop. When Commit refuses, it has already put the
    // selection back and edited stays as it was.
    if (sel < 0 || sel == state->edited || !Commit(dialog))
        return;
    state->edited = sel;
    DoConstraints(0, dialog, s_Kind.hTooltip, IDC_ES_EDIT_LIST, -1);
    AfterSelect(dialog);
}

// ---- folding ----

void MoveButton(HWND dialog, int id, int top)
{
    RECT r;
    GetControlClientRect(dialog, id, &r);
    // Only the top changes: the left edge is kept, and SWP_NOSIZE makes the two zeros count for
    // nothing.
    SetWindowPos(GetDlgItem(dialog, id), NULL, r.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Fold(HWND dialog)
{
    RECT window, tabs, fold, ok;
    GetWindowRect(dialog, &window);
    GetWindowRect(GetDlgItem(dialog, IDC_TABS), &tabs);
    GetWindowRect(GetDlgItem(dialog, IDC_FOLD), &fold);
    GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
    // No flag records the state, it is read from the geometry: the panel is open while the bottom
    // of the tabs lies inside the window. Other code that changes the window's height would
    // therefore mislead the next call.
    BOOL unfolded = tabs.bottom < window.bottom;
    POINT origin = {0, 0};
    // The rectangles are in screen coordinates and the buttons are placed in client coordinates,
    // so the client area's top is taken off.
    ClientToScreen(dialog, &origin);
    int top, height;
    if (unfolded) {
        // Folding brings the buttons level with the fold button and ends the window 12 pixels
        // below it. With the window's top at 100 and the fold button's bottom at 380 the height is
        // 292.
        top = fold.top - origin.y;
        height = fold.bottom - window.top + 12;
    } else {
        // Unfolding puts the buttons 5 pixels below the tabs, and the 17 is that gap plus 12
        // pixels under them. Window top 100, tabs' bottom 600 and a button 23 high give 600 + 23 -
        // 100 + 17 = 540.
        top = tabs.bottom + 5 - origin.y;
        height = tabs.bottom + (ok.bottom - ok.top) - window.top + 17;
    }
    static const int kButtons[] = {IDOK, IDCANCEL, IDC_SETTING_HELP};
    for (int id : kButtons)
        MoveButton(dialog, id, top);
    ShowWindow(GetDlgItem(dialog, IDC_TABS), unfolded ? SW_HIDE : SW_SHOW);
    ShowWindow(GetDlgItem(dialog, IDC_SETTINGS), unfolded ? SW_HIDE : SW_SHOW);
    SetWindowPos(dialog, NULL, 0, 0, window.right - window.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The button names what the next press does, so after folding it offers to show the settings.
    SetDlgItemTextW(dialog, IDC_FOLD, TableText(unfolded ? "EditEasy_ShowSetting" : "EditEasy_HideSetting"));
}

// ---- opening ----

void FillIcons(HWND dialog)
{
    int n = EsIconCount();
    for (int i = 0; i < n; i++) {
        WCHAR text[8];
        // The items are numbered from "000" in order, so an item's index is its icon's row and can
        // be stored directly as wIconIndex.
        wsprintfW(text, L"%03d", i);
        SendDlgItemMessageW(dialog, IDC_ICON_LIST, CB_ADDSTRING, 0, (LPARAM)text);
    }
    if (n > 0) {
        SendDlgItemMessageW(dialog, IDC_ICON_LIST, CB_SETCURSEL, 0, 0);
    } else {
        EnableWindow(GetDlgItem(dialog, IDC_ICON_SHOWN), FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_ICON_LIST), FALSE);
    }
}

BOOL OnInit(HWND dialog, LPARAM lParam)
{
    PageContext *context = (PageContext *)lParam;
    EditState *state = (EditState *)LocalAlloc(LPTR, sizeof(EditState));
    // Without the property no handler could find the state, so the dialog ends here; the block is
    // freed by hand since OnDestroy will not find it either.
    if (!state || !SetPropW(dialog, STATE_PROP, state)) {
        if (state)
            LocalFree(state);
        EndDialog(dialog, IDCANCEL);
        return FALSE;
    }
    state->context = context;
    state->edited = -1;
    OEMDEV *working = GetOEMDevPtr(context), *saved = GetSavedOEMDevPtr(context);
    // Must come before RefreshPreview, which overwrites the working record; OnDestroy restores the
    // record from this copy.
    if (working && saved)
        memcpy(saved, working, sizeof(OEMDEV));
    SettingDialogBeginOpening(&s_Kind, dialog, lParam);
    lstrcpynW(state->szCountFormat, TableText("EditEasy_Num"), ARRAYSIZE(state->szCountFormat));
    WCHAR printer[PRINTER_NAME_UNITS], driver[DRIVER_NAME_UNITS];
    SheetNames(context, printer, driver);
    state->admin = HasPrinterAdminAccess(printer);
    // The template has the settings panel open: fold it while the window is hidden.
    ShowWindow(dialog, SW_HIDE);
    EnableWindow(dialog, FALSE);
    Fold(dialog);
    EnableWindow(dialog, TRUE);
    ShowWindow(dialog, SW_SHOW);
    SetupSettingsView(dialog);
    SendDlgItemMessageW(dialog, IDC_NAME, EM_LIMITTEXT, ES_NAME_CHARS - 1, 0);
    SendDlgItemMessageW(dialog, IDC_COMMENT, EM_LIMITTEXT, ES_COMMENT_CHARS, 0);
    EsPresetList *list = SheetList(context);
    HWND box = List(dialog);
    SendMessageW(box, WM_SETREDRAW, FALSE, 0);
    int first = -1, position = 0;
    for (EsPreset *p = list ? list->first : NULL; p; p = p->next, position++) {
        EsEditItem *item = NewItem(context, p, p == list->current);
        if (!item || !AppendItem(dialog, item)) {
            // Frees only the item that did not get into the list box. The rows added before it are
            // freed by WM_DELETEITEM when the box is destroyed.
            FreeItem(item);
            SendMessageW(box, WM_SETREDRAW, TRUE, 0);
            EndDialog(dialog, IDCANCEL);
            return FALSE;
        }
        if (item->bCurrent && first < 0)
            first = position;
    }
    SendMessageW(box, WM_SETREDRAW, TRUE, 0);
    FillIcons(dialog);
    // Opens on the sheet's current preset, else on the first row; -1 when the list is empty. It is
    // set before LB_SETCURSEL so that drawing the selected row does not count as a change of
    // selection.
    state->edited = Count(dialog) ? (first >= 0 ? first : 0) : -1;
    SendMessageW(box, LB_SETCURSEL, (WPARAM)state->edited, 0);
    if (EsEditItem *item = Edited(dialog))
        LoadFields(dialog, item);
    DoConstraints(0, dialog, s_Kind.hTooltip, 0, -1);
    RefreshUpDown(dialog);
    RefreshEnables(dialog);
    RefreshCount(dialog);
    RefreshPreview(dialog);
    DispHintControl(dialog, context, IDD_EDIT_EASY_SET);
    // Must precede the first FillSettingsView; OnDestroy has the matching EsShowSettingFree.
    EsShowSettingLoad(g_hModule);
    FillSettingsView(dialog);
    SetFocus(GetDlgItem(dialog, IDC_PREVIEW_FRAME));
    // FALSE tells the dialog manager to leave the focus where the line above put it.
    return FALSE;
}

// ---- commands ----

void OnOk(HWND dialog)
{
    EditState *state = State(dialog);
    if (!Commit(dialog))
        return;
    EsPresetList *list = SheetList(state->context);
    if (list) {
        // The sheet's list is emptied and refilled with copies in list box order. Copies are
        // needed because the items' own presets go away with the list box.
        EsFreePresetList(list);
        for (int i = 0, count = Count(dialog); i < count; i++) {
            EsEditItem *item = ItemAt(dialog, i);
            EsPreset *copy = item ? EsClonePreset(item->preset) : NULL;
            if (!copy)
                continue;
            copy->prev = copy->next = NULL;
            // On success the list owns the copy; on failure it is still ours and is freed here.
            if (!EsAddPreset(list, copy, item->preset->nScope)) {
                LocalFree(copy);
                continue;
            }
            if (item->bCurrent)
                list->current = copy;
        }
        WCHAR printer[PRINTER_NAME_UNITS], driver[DRIVER_NAME_UNITS];
        SheetNames(state->context, printer, driver);
        BOOL stored = EsWritePersonalPresets(list, g_VendorWord, printer, driver);
        // &= does not short-circuit the way && would, so the shared presets and the order are
        // written even when an earlier store failed.
        stored &= EsStoreSharedPresets(list, printer);
        stored &= EsWriteOrder(list, g_VendorWord, printer, driver);
        // The sheet keeps the new list either way; the user learns that a store was not written.
        if (!stored)
            ShowMessageStrBoxNum(dialog, ES_MSG_CAPTION, ES_MSG_STORE_FAILED, 0, MB_ICONWARNING, 0, 0);
    }
    EndDialog(dialog, IDOK);
}

void OnDelete(HWND dialog)
{
    EditState *state = State(dialog);
    int sel = Selection(dialog);
    if (sel < 0)
        return;
    WCHAR name[ES_NAME_CHARS + 1] = {};
    GetDlgItemTextW(dialog, IDC_NAME, name, ARRAYSIZE(name));
    WCHAR caption[ES_MESSAGE_UNITS], text[ES_MESSAGE_UNITS];
    GetMessageStrText(MSG_DELETE_CAPTION, caption, ES_MESSAGE_UNITS);
    EsMessageText(MSG_DELETE_TEXT, MSG_DELETE_ENTRY, 1, name, NULL, text);
    if (MessageBoxW(dialog, text, caption, MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    // Deleting the row sends WM_DELETEITEM, which frees the item. Pointers to it are dead after
    // this line.
    SendMessageW(List(dialog), LB_DELETESTRING, (WPARAM)sel, 0);
    // Must precede the clearing of the name field. That raises EN_CHANGE, and the old index now
    // belongs to the following preset, whose name would be blanked.
    state->edited = -1;
    SetDlgItemTextW(dialog, IDC_NAME, L"");
    SetDlgItemTextW(dialog, IDC_COMMENT, L"");
    DoConstraints(0, dialog, s_Kind.hTooltip, IDC_ES_EDIT_LIST, -1);
    int count = Count(dialog);
    if (!count) {
        SetFocus(GetDlgItem(dialog, IDOK));
    } else {
        SetFocus(List(dialog));
        // The row that moved up is selected, or the new last one: deleting row 0 of 3 selects row
        // 0, deleting row 2 of 3 selects row 1. Select then takes it without a name check, as
        // nothing is being edited.
        SendMessageW(List(dialog), LB_SETCURSEL, (WPARAM)(sel < count ? sel : count - 1), 0);
        Select(dialog);
    }
    RefreshCount(dialog);
    RefreshUpDown(dialog);
    RefreshEnables(dialog);
    RefreshPreview(dialog);
    DispHintControl(dialog, state->context, IDD_EDIT_EASY_SET);
}

// Moves the selected item one place up (-1) or down (1); it stays selected and edited.
void Move(HWND dialog, int step)
{
    EditState *state = State(dialog);
    int sel = Selection(dialog), to = sel + step;
    if (sel < 0 || to < 0 || to >= Count(dialog))
        return;
    EsEditItem *item = ItemAt(dialog, sel);
    HWND box = List(dialog);
    SendMessageW(box, WM_SETREDRAW, FALSE, 0);
    // The item data moves with it: take it off before the string is deleted, so it is not freed.
    SendMessageW(box, LB_SETITEMDATA, (WPARAM)sel, 0);
    SendMessageW(box, LB_DELETESTRING, (WPARAM)sel, 0);
    // The target index also holds after the deletion: moving A down in A, B, C deletes row 0,
    // leaving B, C, and inserting at 1 gives B, A, C.
    LRESULT at = SendMessageW(box, LB_INSERTSTRING, (WPARAM)to, (LPARAM)item->preset->header.szName);
    SendMessageW(box, LB_SETITEMDATA, (WPARAM)at, (LPARAM)item);
    SendMessageW(box, WM_SETREDRAW, TRUE, 0);
    // Set before LB_SETCURSEL, so that drawing the row in its new place does not look like a
    // switch to another item.
    state->edited = (int)at;
    SendMessageW(box, LB_SETCURSEL, (WPARAM)at, 0);
    Redraw(dialog);
    RefreshUpDown(dialog);
}

void OnImport(HWND dialog)
{
    EditState *state = State(dialog);
    // The import checks the new name against the names in the list, so the edited item's fields
    // must be stored in it first.
    if (!Commit(dialog))
        return;
    EsPreset *preset = EsImportPresetFile(dialog, state->context);
    if (!preset)
        return;
    EsEditItem *item = NewItem(state->context, preset, FALSE);
    // NewItem made its own copies, so the imported preset is freed whether that worked or not.
    LocalFree(preset);
    if (!item || !AppendItem(dialog, item)) {
        FreeItem(item);
        return;
    }
    item->preset->nScope = ES_SCOPE_PERSONAL;
    // The new item is taken to be the last row, which holds only while the list box does not sort.
    // Select then commits the previous item and loads this one.
    SendMessageW(List(dialog), LB_SETCURSEL, (WPARAM)(Count(dialog) - 1), 0);
    Select(dialog);
    RefreshCount(dialog);
}

void OnOption(HWND dialog)
{
    EditState *state = State(dialog);
    EsEditItem *item = ItemAt(dialog, Selection(dialog));
    if (!item)
        return;
    // The option dialog writes straight into the header of the item's copy, so nothing needs
    // copying back; any result but 1 leaves without a rewrite.
    EsOptParam param = {state->context, item->preset->header.byRestore};
    if (MyDialogBox(g_hDlgResInst, dialog, IDD_EASY_SET_OPT, Dlg_EasySetOptProc, (LPARAM)&param) != 1)
        return;
    if (EsPreset *fresh = EsRewritePresetHeader(item->preset))
        item->preset = fresh;
    // The contents view needs no refill: it shows the preset expanded with every flag on, whatever
    // the user chose.
    RefreshPreview(dialog);
}

void OnNameChange(HWND dialog)
{
    EsEditItem *item = Edited(dialog);
    if (!item)
        return;
    // Each keystroke goes into the item at once, because the list draws its rows from the preset;
    // the redraw at the end shows the name as it is typed.
    GetDlgItemTextW(dialog, IDC_NAME, item->preset->header.szName, ES_NAME_CHARS + 1);
    BOOL named = item->preset->header.szName[0] != 0;
    // While the name is empty the list, OK, Up and Down are off, so the user cannot leave the item
    // or close with OK until it has a name.
    EnableIfVisible(List(dialog), named);
    EnableIfVisible(GetDlgItem(dialog, IDOK), named);
    if (named)
        RefreshUpDown(dialog);
    else {
        EnableIfVisible(GetDlgItem(dialog, IDC_UP), FALSE);
        EnableIfVisible(GetDlgItem(dialog, IDC_DOWN), FALSE);
    }
    RefreshEnables(dialog);
    Redraw(dialog);
}

BOOL OnCommand(HWND dialog, WPARAM wParam)
{
    EditState *state = State(dialog);
    EsEditItem *item = Edited(dialog);
    // The whole wParam is compared: a button click has notification code 0, so the bare id matches
    // it, and other notifications need MAKEWPARAM with their code.
    switch (wParam) {
    case IDOK:
        OnOk(dialog);
        return TRUE;
    case IDCANCEL:
        state->edited = -1;
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_SETTING_HELP:
        ShowDriverHelp(dialog, HELP_CONTEXT, HELP_TOPIC_EDIT);
        return TRUE;
    case IDC_ICON_SHOWN:
        if (item) {
            BOOL shown = IsDlgButtonChecked(dialog, IDC_ICON_SHOWN) == BST_CHECKED;
            item->preset->header.wIconShown = (WORD)shown;
            EnableIfVisible(GetDlgItem(dialog, IDC_ICON_LIST), shown);
            Redraw(dialog);
        }
        return TRUE;
    case IDC_SHARING:
        if (item) {
            // The scope changes at once, so the counts and limits below see the new one. A name
            // already used in the new scope is found later, by Commit.
            item->preset->nScope = IsDlgButtonChecked(dialog, IDC_SHARING) == BST_CHECKED ? ES_SCOPE_SHARED
                                                                                          : ES_SCOPE_PERSONAL;
            DoConstraints(0, dialog, s_Kind.hTooltip, IDC_ES_EDIT_LIST, -1);
            RefreshUpDown(dialog);
            RefreshEnables(dialog);
            RefreshCount(dialog);
            Redraw(dialog);
        }
        return TRUE;
    case IDC_UP:
        Move(dialog, -1);
        return TRUE;
    case IDC_DOWN:
        Move(dialog, 1);
        return TRUE;
    case IDC_DELETE:
        OnDelete(dialog);
        return TRUE;
    case IDC_IMPORT:
        OnImport(dialog);
        return TRUE;
    case IDC_EXPORT:
        // Commit may have replaced the item's preset, so it is read from the item only afterwards.
        if (Commit(dialog) && (item = Edited(dialog)) != NULL)
            EsExportPresetFile(dialog, state->context, item->preset);
        return TRUE;
    case IDC_OPTION:
        OnOption(dialog);
        return TRUE;
    case IDC_FOLD:
        Fold(dialog);
        return TRUE;
    case MAKEWPARAM(IDC_ICON_LIST, CBN_SELENDOK):
        if (item) {
            LRESULT icon = SendDlgItemMessageW(dialog, IDC_ICON_LIST, CB_GETCURSEL, 0, 0);
            item->preset->header.wIconIndex = (WORD)(icon < 0 ? 0 : icon);
            Redraw(dialog);
        }
        return TRUE;
    case MAKEWPARAM(IDC_NAME, EN_CHANGE):
        OnNameChange(dialog);
        return TRUE;
    // EN_UPDATE comes before EN_CHANGE, so the text is checked before OnNameChange copies it into
    // the item.
    case MAKEWPARAM(IDC_NAME, EN_UPDATE):
        ValidateEditOnChange(dialog, state->context, IDC_NAME, ES_NAME_CHARS - 1);
        return TRUE;
    case MAKEWPARAM(IDC_COMMENT, EN_UPDATE):
        ValidateEditOnChange(dialog, state->context, IDC_COMMENT, ES_COMMENT_CHARS);
        return TRUE;
    }
    return FALSE;
}

BOOL OnDrawItem(HWND dialog, const DRAWITEMSTRUCT *item)
{
    EditState *state = State(dialog);
    switch (item->CtlID) {
    case IDC_PREVIEW:
        // Nothing is drawn while no item is edited, since the working record would then show the
        // settings of an earlier one.
        if (state && state->edited >= 0)
            DrawPaperView(item->hDC, &item->rcItem, state->context);
        return TRUE;
    case IDC_ICON_LIST:
        EsDrawIconItem(dialog, item);
        return TRUE;
    case IDC_ES_EDIT_LIST:
        EsDrawPresetItem(dialog, item, 0);
        // A new selection is noticed when its row is drawn selected. The message is posted and not
        // sent, so that Select, which may show a message box and refill the views, runs after the
        // drawing is done.
        if (state && item->itemAction == ODA_SELECT && (item->itemState & ODS_SELECTED) &&
            (int)item->itemID != state->edited)
            PostMessageW(dialog, WM_ES_SELECTED, 0, 0);
        return TRUE;
    }
    return (BOOL)SettingDialogCommonMessage(&s_Kind, dialog, WM_DRAWITEM, 0, (LPARAM)item);
}

void OnDestroy(HWND dialog)
{
    EditState *state = State(dialog);
    if (!state)
        return;
    OEMDEV *working = GetOEMDevPtr(state->context), *saved = GetSavedOEMDevPtr(state->context);
    // Runs after OK as well as Cancel: the dialog's outcome is the preset list, and the previewed
    // settings must not stay in the page's working record.
    if (working && saved)
        memcpy(working, saved, sizeof(OEMDEV));
    state->edited = -1;
    EsShowSettingFree();
    RemovePropW(dialog, STATE_PROP);
    // The list box rows may still exist here; their WM_DELETEITEM messages come when the box
    // itself is destroyed and need no state.
    LocalFree(state);
}

}  // namespace

INT_PTR CALLBACK Dlg_EditEasySetProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInit(dialog, lParam);
    case WM_COMMAND:
        return State(dialog) ? OnCommand(dialog, wParam) : FALSE;
    case WM_DRAWITEM:
        return lParam ? OnDrawItem(dialog, (const DRAWITEMSTRUCT *)lParam) : FALSE;
    case WM_DELETEITEM: {
        const DELETEITEMSTRUCT *del = (const DELETEITEMSTRUCT *)lParam;
        if (del && del->CtlID == IDC_ES_EDIT_LIST) {
            // The one place where items in the list box are freed, whether a row is deleted or the
            // box is destroyed. Code that takes a row out but keeps its item must clear the item
            // data first, as Move does.
            FreeItem((EsEditItem *)del->itemData);
            return TRUE;
        }
        return FALSE;
    }
    case WM_NOTIFY: {
        const NMHDR *header = (const NMHDR *)lParam;
        if (header && header->idFrom == IDC_TABS && header->code == (UINT)TCN_SELCHANGE && State(dialog)) {
            FillSettingsView(dialog);
            return TRUE;
        }
        return FALSE;
    }
    case WM_ES_SELECTED:
        // The message was posted, so the state may be gone by the time it arrives.
        if (State(dialog))
            Select(dialog);
        return TRUE;
    case WM_DESTROY:
        OnDestroy(dialog);
        return FALSE;
    }
    return SettingDialogCommonMessage(&s_Kind, dialog, message, wParam, lParam);
}
