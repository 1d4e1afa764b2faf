// The Layout page's setting dialogs on the setting dialog frame: N-up style (116), booklet (134),
// print position (163), binding margin (117) and image shift (182).
#include "page_dialogs.h"

#include <string.h>
#include <initializer_list>
#include "clip_test.h"
#include "devmode_merge.h"
#include "devmode_normalize.h"
#include "dialog_routines.h"
#include "dialog_ui.h"
#include "do_constraints.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "hint_ui.h"
#include "layout_dialog_rules.h"
#include "layout_tables.h"
#include "message_box.h"
#include "message_table.h"
#include "option_combos.h"
#include "option_tables.h"
#include "preview.h"
#include "preview_overrides.h"
#include "setting_dialog.h"
#include "settings_queries.h"
#include "stop_icons.h"
#include "ui_startup.h"

namespace {

// Five setting dialogs run through one message routine, RunLayoutDialog, each described by a
// LayoutDialog record in its own namespace. Their handlers work on the OEMDEV that
// SettingDialogOem returns: a control's new value is stored or offered to the frame's constraint
// check, and a refusal brings the old value back into both settings and control. Picture combos
// keep a pointer to the option table entry as item data, and values are read back through it. The
// snapshot made on opening is what Cancel returns to, so its place among the opening steps decides
// which adjustments Cancel undoes. The exported procedures at the end just pass their record on.
#define ITEM_HEIGHT 32

// ---- shared steps

BOOL Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void SetCheck(HWND dialog, int id, BOOL on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
PageContext *Context(HWND dialog) { return GetPageContext(dialog); }

// Declined and conflicting are handled alike: the caller puts the kept value back. Other results
// let the change stand.
BOOL Refused(int result) { return result == CST_RESULT_DECLINED || result == CST_RESULT_CONFLICT; }

// Reads nId by its offset in OptionEntry, so it works for table entries of different sizes as long
// as they begin with that layout. The copy avoids relying on the entry's alignment.
INT32 EntryValue(const void *entry)
{
    INT32 value;
    memcpy(&value, (const BYTE *)entry + offsetof(OptionEntry, nId), sizeof value);
    return value;
}

// Empties the combo, which also drops its selection, so callers select a value again afterwards.
// Index -1 sets the height of the closed combo's field, index 0 that of the list rows.
void ResetTallCombo(HWND dialog, int id)
{
    SendDlgItemMessageW(dialog, id, CB_RESETCONTENT, 0, 0);
    SendDlgItemMessageW(dialog, id, CB_SETITEMHEIGHT, (WPARAM)-1, ITEM_HEIGHT);
    SendDlgItemMessageW(dialog, id, CB_SETITEMHEIGHT, 0, ITEM_HEIGHT);
}

// The combo keeps the pointer and not a copy, so the table behind it must stay in place while the
// combo holds the item.
void AddItem(HWND dialog, int id, LPCWSTR text, const void *entry)
{
    LRESULT index = SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, (LPARAM)text);
    // The index returned by the combo is used, not a running count, because a sorting combo may
    // insert elsewhere. Errors are negative and leave no item to attach the entry to.
    if (index >= 0)
        SendDlgItemMessageW(dialog, id, CB_SETITEMDATA, (WPARAM)index, (LPARAM)entry);
}

// Every entry of a table (entries of `size` bytes ended by an empty keyword) that `keep` accepts.
template <typename Keep> void FillEntries(HWND dialog, int id, const BYTE *table, DWORD size, Keep keep)
{
    // Done before the table is looked at, so a null table leaves an empty combo and not the old
    // rows.
    ResetTallCombo(dialog, id);
    // The step is the size passed in, not sizeof(OptionEntry): the tables have longer entries that
    // share the same head. A wrong size would make the walk miss the closing entry.
    for (const BYTE *at = table; at && ((const OptionEntry *)at)->szKeyword[0]; at += size) {
        if (!keep(EntryValue(at)))
            continue;
        WCHAR text[OPTION_NAME_LONG + 1];
        GetOptionEntryName(at, size, text, ARRAYSIZE(text));
        AddItem(dialog, id, text, at);
    }
}

// The item whose entry has the value selected; none when no item has it.
void SelectValue(HWND dialog, int id, INT32 value)
{
    // On an error the count is negative and the loop does not run.
    LRESULT n = SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; i++) {
        LRESULT data = SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, (WPARAM)i, 0);
        // An item without an entry is passed over, because EntryValue would read through its data.
        if (data && data != CB_ERR && EntryValue((const void *)data) == value) {
            SendDlgItemMessageW(dialog, id, CB_SETCURSEL, (WPARAM)i, 0);
            return;
        }
    }
    // Index -1 clears the selection, so a value missing from the list does not leave another row
    // looking chosen.
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, (WPARAM)-1, 0);
}

// The selected item's value; FALSE without a selection.
BOOL SelectedValue(HWND dialog, int id, INT32 *value)
{
    // The output is written just on success, so a caller can leave its field alone when this
    // returns FALSE.
    LRESULT sel = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    if (sel == CB_ERR)
        return FALSE;
    LRESULT data = SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, (WPARAM)sel, 0);
    if (!data || data == CB_ERR)
        return FALSE;
    *value = EntryValue((const void *)data);
    return TRUE;
}

// A picture combo item: a cell of an image strip chosen by the item's value (none for a negative
// cell) and the text.
struct CellPicture {
    // Handed to the cell function, which has no captures and reaches the settings through the
    // dialog.
    HWND dialog;
    UINT image, mask;
    // Turns an item's value into a cell number of the strip.
    INT (*cell)(HWND dialog, INT32 value);
};

// Callback of DrawComboPictureItem; param is the CellPicture set up by DrawCellItem. A negative
// cell leaves out the text along with the picture.
void DrawCell(const DRAWITEMSTRUCT *item, const OptionEntry *, INT32 value, LPCWSTR text, void *param)
{
    const CellPicture *picture = (const CellPicture *)param;
    INT cell = picture->cell(picture->dialog, value);
    if (cell >= 0)
        DrawStripImageItem(item, ImageShapeOf(picture->image), cell, text);
}

void DrawCellItem(HWND dialog, const DRAWITEMSTRUCT *item, UINT image, UINT mask, INT (*cell)(HWND, INT32))
{
    // Lives on this call's stack, so it is valid just for drawing that happens before
    // DrawComboPictureItem returns.
    CellPicture picture = {dialog, image, mask, cell};
    DrawComboPictureItem(item, DrawCell, &picture);
}

// The paper view of the working settings, whatever the page's view toggle shows.
void DrawPaperPreview(UINT dialogId, HWND dialog, const DRAWITEMSTRUCT *item)
{
    // The view toggle belongs to the page's shared work area. It is set to 0 for this one drawing
    // and put back afterwards, so the page's own choice survives.
    SheetWorkArea *work = GetSheetWorkArea(Context(dialog));
    DWORD toggle = work ? work->nViewToggle : 0;
    if (work)
        work->nViewToggle = 0;
    DrawPreviewPane(dialogId, dialog, item->hDC, &item->rcItem, Context(dialog));
    if (work)
        work->nViewToggle = toggle;
}

// An image and mask pair of the image library at the item's top-left, on the dialog's face.
void DrawPicture(const DRAWITEMSTRUCT *item, UINT image, UINT mask)
{
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
    // When GDI copies a monochrome bitmap to a color device it takes the text and background
    // colors for the two bit values. Black and white keep the mask pure; the old colors are put
    // back because the device context belongs to the caller.
    COLORREF text = SetTextColor(item->hDC, RGB(0, 0, 0)), back = SetBkColor(item->hDC, RGB(255, 255, 255));
    DrawMaskedPair(item->hDC, image, mask, item->rcItem.left, item->rcItem.top, 0, 0);
    SetTextColor(item->hDC, text);
    SetBkColor(item->hDC, back);
}

// A focus moved by OK: the dialog stays open.
void StayOpen(HWND dialog, int focusId)
{
    // WM_NEXTDLGCTL is used for moving the focus because it also keeps the default button's state
    // right, which a plain SetFocus does not.
    HWND control = GetDlgItem(dialog, focusId);
    if (control)
        SendMessageW(dialog, WM_NEXTDLGCTL, (WPARAM)control, TRUE);
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
}

// WM_MEASUREITEM of the picture combos (ids ended by 0).
BOOL MeasureTall(LPARAM lParam, const UINT *ids)
{
    // Compares ids alone and needs no settings, since Windows can send this message before
    // WM_INITDIALOG.
    MEASUREITEMSTRUCT *measure = (MEASUREITEMSTRUCT *)lParam;
    if (!measure || measure->CtlType != ODT_COMBOBOX)
        return FALSE;
    for (; *ids; ids++)
        if (measure->CtlID == *ids) {
            measure->itemHeight = ITEM_HEIGHT;
            return TRUE;
        }
    return FALSE;
}

// One dialog of this family: its kind, the frame's buttons and its own handlers.
struct LayoutDialog {
    SettingDialogKind *kind;
    // The handlers for OK and Default, called by SettingDialogFrameButton.
    SettingDialogButtons buttons;
    void (*init)(HWND dialog, LPARAM context);
    // Returns TRUE for a command it handled. It is not called without settings, so it may use them
    // without a test.
    BOOL (*command)(HWND dialog, WPARAM wParam);             // the dialog's own controls
    INT_PTR (*notify)(HWND dialog, const NMHDR *header);     // null: no up-down controls
    // Returns FALSE for a control it does not draw; the frame's common handling then gets the
    // message.
    BOOL (*draw)(HWND dialog, const DRAWITEMSTRUCT *item);   // its owner-drawn controls
    const UINT *tallCombos;                                  // ended by 0; null: none
};

// The message order of the frame, then the dialog's handlers.
INT_PTR RunLayoutDialog(const LayoutDialog &d, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    // The frame comes first and may finish the message with its own result.
    if (SettingDialogPreDispatch(d.kind, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        d.init(dialog, lParam);
        return 0;
    case WM_NOTIFY:
        // Dialogs without up-down controls leave the handler null, and their notifications are
        // answered with 0.
        return d.notify && lParam ? d.notify(dialog, (const NMHDR *)lParam) : 0;
    case WM_MEASUREITEM:
        return d.tallCombos && MeasureTall(lParam, d.tallCombos);
    case WM_DRAWITEM:
        // The settings are tested here once because the draw handlers read them without a test of
        // their own.
        if (d.draw && lParam && SettingDialogOem(dialog) && d.draw(dialog, (const DRAWITEMSTRUCT *)lParam))
            return 1;
        break;
    case WM_COMMAND:
        // Controls can send commands before the settings are attached to the dialog. Dropping
        // those here protects the command handlers, which use the OEMDEV pointer directly.
        if (!SettingDialogOem(dialog))
            return 0;
        if (SettingDialogFrameButton(d.kind, dialog, wParam, &d.buttons))
            return 1;
        // Reached when the frame did not take the command as one of its buttons.
        return d.command(dialog, wParam);
    }
    return SettingDialogCommonMessage(d.kind, dialog, message, wParam, lParam);
}

// ======== N-up style (116)

namespace nup {

enum {
    IDC_PREVIEW = 1235,
    IDC_NUP_LABEL = 1022,
    IDC_NUP = IDC_NUP_COMBO,
    IDC_NUP_MARK = 1112,
    IDC_POSTER_MARGIN = 1580,
    IDC_ORDER_LABEL = 1404,
    IDC_ORDER = 1405,
    IDC_ORDER_MARK = 1407,
    IDC_BORDER = 1837,
    IDC_BORDER_KIND = 1578,
};

// Pairs of control id and help topic, closed by two zeros. The controls of one setting share a
// topic.
const DWORD kHelp[] = {
    1112, 2230, 1022, 2230, 1025, 2230, 1580, 2240, 1404, 2210, 1405, 2210, 1407, 2220, 1837, 2220, 1578, 2220,
    1235, HELP_TOPIC_NONE, 1069, HELP_TOPIC_NONE, 1032, HELP_TOPIC_DEFAULT_BUTTON, 0, 0,
};
// Ids for the read-only pass, closed by 0. Refresh shows and enables controls again and then
// relies on this list to disable them for a user who may not change settings.
const INT32 kReadOnly[] = {1235, 1022, 1025, 1580, 1404, 1405, 1837, 1578, 1032, 0};
const ClipTestRow kClip[] = {
    {IDC_NUP_LABEL, CLIP_STATIC},          CLIP_PICTURE_COMBO(IDC_NUP, L"Nup Combo"),
    {IDC_POSTER_MARGIN, CLIP_CHECK_BOX},   {IDC_ORDER_LABEL, CLIP_STATIC},
    CLIP_PICTURE_COMBO(IDC_ORDER, L"NupStyle Combo"), {IDC_BORDER, CLIP_CHECK_BOX},
    CLIP_PICTURE_COMBO(IDC_BORDER_KIND, L"BorderLine Combo"), {IDOK, CLIP_PUSH_BUTTON},
    {IDCANCEL, CLIP_PUSH_BUTTON},          {IDC_SETTING_DEFAULT, CLIP_PUSH_BUTTON},
    {IDC_SETTING_HELP, CLIP_PUSH_BUTTON},  CLIP_ROW_END,
};
const ClipReport kClipReport = {L"Combination Details Dialog", kClip};

SettingDialogKind s_Kind = {116, 116, DispStr_Dlg_SetNupStyle, kHelp, 2200, kReadOnly, &kClipReport, TRUE, TRUE, NULL};

OEMDEV *Oem(HWND dialog) { return SettingDialogOem(dialog); }

// Poster values are left out unless model information is present and reports posters. The lambda
// is used just during the call, so capturing the local by reference is sound.
void FillNup(HWND dialog)
{
    const BYTE *table = (const BYTE *)GetNupOptionTable(Context(dialog));
    BOOL poster = g_pModelInfo && g_pModelInfo->Poster;
    FillEntries(dialog, IDC_NUP, table, OPTION_ENTRY_NUP, [&](INT32 v) { return poster || !IsPosterNupValue(v); });
}

// The table depends on the layout class of the current settings. The list must therefore be filled
// again after the pages per sheet change, and also after a refused change puts them back.
void FillOrder(HWND dialog)
{
    const OptionTable *table = FindOptionTable(NupOrderTableName(GetNupLayoutClass(Oem(dialog))));
    FillEntries(dialog, IDC_ORDER, table ? table->entries : NULL, OPTION_ENTRY_NAMED, [](INT32) { return TRUE; });
}

// These rows do not depend on the settings, so they are filled once on opening and not in Refresh.
void FillBorderKind(HWND dialog)
{
    const OptionTable *table = FindOptionTable("BorderLine_op");
    FillEntries(dialog, IDC_BORDER_KIND, table ? table->entries : NULL, OPTION_ENTRY_NAMED, [](INT32) { return TRUE; });
}

void ShowItem(HWND dialog, int id, BOOL show)
{
    HWND control = GetDlgItem(dialog, id);
    if (control)
        ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

// Enable states by the pages per sheet in force, then both lists filled and selected again.
void Refresh(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    // A nonzero value stands for several pages on a sheet and brings up the order and border
    // controls. Zero brings up the poster margin box in their place; OnOk divides the fields the
    // same way.
    if (NupValueOf(oem)) {
        ShowDlgItem(dialog, IDC_POSTER_MARGIN, FALSE);
        for (int id : {IDC_ORDER_LABEL, IDC_ORDER, IDC_BORDER})
            ShowDlgItem(dialog, id, TRUE);
        ShowItem(dialog, IDC_BORDER_KIND, TRUE);
        // The kind of line can be chosen just while the border itself is switched on.
        EnableIfVisible(GetDlgItem(dialog, IDC_BORDER_KIND), oem->bNupBorder_ui != 0);
    } else {
        ShowDlgItem(dialog, IDC_POSTER_MARGIN, TRUE);
        for (int id : {IDC_ORDER_LABEL, IDC_ORDER, IDC_BORDER, IDC_BORDER_KIND})
            ShowDlgItem(dialog, id, FALSE);
    }
    FillNup(dialog);
    // Needed after each FillNup, since emptying the combo lost its selection. The order combo is
    // treated the same way below.
    SelectNupCombo(dialog, Context(dialog));
    FillOrder(dialog);
    SelectValue(dialog, IDC_ORDER, oem->nPageLayout);
    // Shown controls are enabled again: a user who may not change the settings keeps them disabled.
    SettingDialogApplyReadOnly(&s_Kind, dialog);
    // No background erase is asked for, which avoids flicker when the preview and the combos are
    // painted again.
    InvalidateRect(dialog, NULL, FALSE);
}

// Both fields come from the same list value and have to be stored together. The poster page count
// is worked out from the full 32-bit value, while nNup holds just its low byte.
BOOL StoreNup(HWND dialog)
{
    INT32 v;
    if (!SelectedValue(dialog, IDC_NUP, &v))
        return FALSE;
    OEMDEV *oem = Oem(dialog);
    oem->nNup = (BYTE)v;
    oem->byPosterPages = PosterPagesOfNup(v);
    return TRUE;
}

// For combos whose value fits one byte. Without a selection the field keeps its value and the
// caller is told.
BOOL StoreByte(HWND dialog, int id, BYTE *field)
{
    INT32 v;
    if (!SelectedValue(dialog, id, &v))
        return FALSE;
    *field = (BYTE)v;
    return TRUE;
}

void OnNupChange(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    SheetWorkArea *work = GetSheetWorkArea(Context(dialog));
    // StoreNup writes the pages per sheet and the poster pages, and NormalizeNupStyle may then
    // move the page layout. A refusal has to undo the three together.
    const BYTE keptNup = oem->nNup, keptLayout = oem->nPageLayout, keptPoster = oem->byPosterPages;
    // A preview painted while the check asks the user shows the state before the change.
    SetPaperViewOverride(work, PAPER_SLOT_NUP, oem);
    SetPaperViewOverride(work, PAPER_SLOT_PAGE_LAYOUT, oem);
    StoreNup(dialog);
    // Runs before the check, so the constraints are tested against a page layout that belongs to
    // the new pages per sheet.
    NormalizeNupStyle(oem);
    if (Refused(SettingDialogCheck(&s_Kind, dialog, IDC_NUP))) {
        oem->nNup = keptNup;
        oem->nPageLayout = keptLayout;
        oem->byPosterPages = keptPoster;
        SelectNupCombo(dialog, Context(dialog));
        // The settings are back at the old layout class, so the order list must be built from that
        // class before the old order can be selected in it.
        FillOrder(dialog);
        SelectValue(dialog, IDC_ORDER, oem->nPageLayout);
    }
    // Cleared after a refusal as well as after an accepted change; left in place, the overrides
    // would keep the preview on the old state.
    ClearPaperViewOverride(work, PAPER_SLOT_NUP);
    ClearPaperViewOverride(work, PAPER_SLOT_PAGE_LAYOUT);
    SettingDialogHint(&s_Kind, dialog);
    // After a refusal nNup equals the kept value, so the dependent settings are adjusted just for
    // a change that stood.
    if (oem->nNup != keptNup) {
        NormalizeSheetBindingPos(Context(dialog));
        NormalizeNupStyle(oem);
        NormalizeCombination(oem);
    }
    Refresh(dialog);
}

// Follows the steps of OnNupChange for one field: keep, override the preview, store, check, and
// put the old order back when refused. The order list itself stays the same, so selecting the kept
// value is enough.
void OnOrderChange(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    SheetWorkArea *work = GetSheetWorkArea(Context(dialog));
    const BYTE kept = oem->nPageLayout;
    SetPaperViewOverride(work, PAPER_SLOT_PAGE_LAYOUT, oem);
    StoreByte(dialog, IDC_ORDER, &oem->nPageLayout);
    if (Refused(SettingDialogCheck(&s_Kind, dialog, IDC_ORDER))) {
        oem->nPageLayout = kept;
        SelectValue(dialog, IDC_ORDER, kept);
    }
    ClearPaperViewOverride(work, PAPER_SLOT_PAGE_LAYOUT);
    SettingDialogHint(&s_Kind, dialog);
    Refresh(dialog);
}

void OnBorderKind(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    INT32 v;
    if (SelectedValue(dialog, IDC_BORDER_KIND, &v)) {
        BYTE value = (BYTE)v;
        // The change goes in through the frame, so on refusal bPageBorder still holds the old kind
        // and the combo is selected from it.
        if (!SettingDialogApplyChange(&s_Kind, dialog, IDC_BORDER_KIND, &oem->bPageBorder, &value, 1))
            SelectValue(dialog, IDC_BORDER_KIND, oem->bPageBorder);
    }
    Refresh(dialog);
}

// Shared by the border and the poster margin boxes. Refresh runs in either case because the border
// flag decides whether the border kind is enabled.
void OnCheckBox(HWND dialog, int id, BYTE *field)
{
    BYTE value = Checked(dialog, id) ? 1 : 0;
    if (!SettingDialogApplyChange(&s_Kind, dialog, (WORD)id, field, &value, 1))
        SetCheck(dialog, id, *field);
    Refresh(dialog);
}

// Expects the order and border lists to be filled; a value missing from its list leaves that combo
// without a selection.
void ShowSettings(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    SelectValue(dialog, IDC_ORDER, oem->nPageLayout);
    SelectValue(dialog, IDC_BORDER_KIND, oem->bPageBorder);
    SetCheck(dialog, IDC_BORDER, oem->bNupBorder_ui);
    SetCheck(dialog, IDC_POSTER_MARGIN, oem->nPosterMarginLine);
}

void OnDefault(HWND dialog)
{
    SettingDialogBeginDefault(dialog);
    OEMDEV *oem = Oem(dialog);
    const OEMDEV *def = GetDefaultOEMDevPtr(Context(dialog));
    if (oem && def) {
        oem->nNup = def->nNup;
        // Comes after the default pages per sheet are in place, because the binding position is
        // adjusted to them. NormalizeNupStyle likewise waits until the default page layout has
        // been copied.
        NormalizeSheetBindingPos(Context(dialog));
        oem->nPageLayout = def->nPageLayout;
        NormalizeNupStyle(oem);
        oem->nPosterMarginLine = def->nPosterMarginLine;
        oem->bNupBorder_ui = def->bNupBorder_ui;
        oem->bPageBorder = def->bPageBorder;
    }
    SelectNupCombo(dialog, Context(dialog));
    // The default pages per sheet may belong to another layout class, so the list is replaced
    // before ShowSettings selects the order in it.
    FillOrder(dialog);
    ShowSettings(dialog);
    SettingDialogEndDefault(&s_Kind, dialog);
    Refresh(dialog);
}

// Reads the controls once more. A combo without a selection gets the focus and the dialog stays
// open; values stored before that point remain in the working settings.
void OnOk(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    if (!StoreNup(dialog))
        return StayOpen(dialog, IDC_NUP);
    // With no pages-per-sheet value the order and border controls are hidden, so their fields keep
    // what they held and just the poster margin flag is taken.
    if (!NupValueOf(oem)) {
        oem->nPosterMarginLine = Checked(dialog, IDC_POSTER_MARGIN) ? 1 : 0;
        EndDialog(dialog, IDOK);
        return;
    }
    if (!StoreByte(dialog, IDC_ORDER, &oem->nPageLayout))
        return StayOpen(dialog, IDC_ORDER);
    if (!StoreByte(dialog, IDC_BORDER_KIND, &oem->bPageBorder))
        return StayOpen(dialog, IDC_BORDER_KIND);
    oem->bNupBorder_ui = Checked(dialog, IDC_BORDER) ? 1 : 0;
    EndDialog(dialog, IDOK);
}

// The lists are filled first, then the style is brought into order, then the values are shown.
// Refresh fills the order list again, which covers a layout changed by NormalizeNupStyle.
void OnInitDialog(HWND dialog, LPARAM context)
{
    SettingDialogBeginOpening(&s_Kind, dialog, context);
    OEMDEV *oem = Oem(dialog);
    FillNup(dialog);
    FillOrder(dialog);
    FillBorderKind(dialog);
    NormalizeNupStyle(oem);
    ShowSettings(dialog);
    Refresh(dialog);
    // Taken after NormalizeNupStyle, so Cancel returns to the adjusted style and not to the values
    // before it.
    SettingDialogSnapshot(dialog);
    SettingDialogApplyReadOnly(&s_Kind, dialog);
    InvalidateRect(dialog, NULL, TRUE);
}

BOOL DrawItem(HWND dialog, const DRAWITEMSTRUCT *item)
{
    switch (item->CtlID) {
    case IDC_NUP:
        DrawNupComboItem(dialog, item);
        return TRUE;
    case IDC_PREVIEW:
        DrawPaperPreview(116, dialog, item);
        return TRUE;
    case IDC_ORDER:
        // The lambda captures nothing, since it must convert to a plain function pointer. The cell
        // depends on the layout class, the orientation and the pages per sheet as well as on the
        // item's value.
        DrawCellItem(dialog, item, imageshape::NupOrder.image, imageshape::NupOrder.mask, [](HWND d, INT32 value) {
            const OEMDEV *o = SettingDialogOem(d);
            return NupOrderCell(GetNupLayoutClass(o), o->nOrientation, o->nNup, value);
        });
        return TRUE;
    case IDC_BORDER_KIND:
        DrawCellItem(dialog, item, imageshape::BorderKind.image, imageshape::BorderKind.mask, [](HWND d, INT32 value) {
            const OEMDEV *o = SettingDialogOem(d);
            // Uses the effective orientation worked out with the model, unlike the order pictures
            // above, which take the stored one.
            return NupBorderCell(GetEffectiveOrientation(g_pModelInfo, o->nOrientation, o), value);
        });
        return TRUE;
    }
    return FALSE;
}

// The whole wParam is compared. The combo cases therefore carry CBN_SELCHANGE in the high word,
// and the check boxes match just BN_CLICKED, whose code is 0.
BOOL OnCommand(HWND dialog, WPARAM wParam)
{
    switch (wParam) {
    case MAKEWPARAM(IDC_NUP, CBN_SELCHANGE): OnNupChange(dialog); return TRUE;
    case MAKEWPARAM(IDC_ORDER, CBN_SELCHANGE): OnOrderChange(dialog); return TRUE;
    case MAKEWPARAM(IDC_BORDER_KIND, CBN_SELCHANGE): OnBorderKind(dialog); return TRUE;
    case IDC_BORDER: OnCheckBox(dialog, IDC_BORDER, &Oem(dialog)->bNupBorder_ui); return TRUE;
    case IDC_POSTER_MARGIN: OnCheckBox(dialog, IDC_POSTER_MARGIN, &Oem(dialog)->nPosterMarginLine); return TRUE;
    }
    return FALSE;
}

// Ids for MeasureTall, which stops at the 0.
const UINT kTall[] = {IDC_NUP, IDC_ORDER, IDC_BORDER_KIND, 0};
const LayoutDialog kDialog = {&s_Kind, {OnOk, nullptr, OnDefault}, OnInitDialog, OnCommand, nullptr, DrawItem,
                              kTall};

}  // namespace nup

// ======== booklet (134)

namespace booklet {

enum { IDC_PREVIEW = 1235, IDC_MARK = 1608, IDC_LABEL = 1586, IDC_ORDER = 1590, IDC_BORDER = 1406 };

const DWORD kHelp[] = {
    1235, HELP_TOPIC_NONE, 1608, 2810, 1586, 2810, 1590, 2810, 1406, 2820, 1069, HELP_TOPIC_NONE,
    1032, HELP_TOPIC_DEFAULT_BUTTON, 0, 0,
};
// The list closes with 0. The stop mark is not in it, as it is not a setting.
const INT32 kReadOnly[] = {1235, 1586, 1590, 1406, 1032, 0};
const ClipTestRow kClip[] = {
    {IDC_LABEL, CLIP_STATIC}, CLIP_PICTURE_COMBO(IDC_ORDER, L"BookletBinding Combo"), {IDC_BORDER, CLIP_CHECK_BOX},
    {IDOK, CLIP_PUSH_BUTTON}, {IDCANCEL, CLIP_PUSH_BUTTON}, {IDC_SETTING_DEFAULT, CLIP_PUSH_BUTTON},
    {IDC_SETTING_HELP, CLIP_PUSH_BUTTON}, CLIP_ROW_END,
};
const ClipReport kClipReport = {L"Combination Details Dialog", kClip};

// No tooltip window: the checks of this dialog show no stop or information tips.
SettingDialogKind s_Kind = {134, 134, DispStr_Dlg_SetBookletStyle, kHelp, 2800, kReadOnly, &kClipReport, FALSE, TRUE,
                            NULL};

OEMDEV *Oem(HWND dialog) { return SettingDialogOem(dialog); }

// The stored orientation picks the table. This dialog does not change the orientation, so the list
// is filled once, on opening.
void FillOrder(HWND dialog)
{
    const BYTE *rows = (const BYTE *)GetLayoutRows(LayoutBookletTableForOrientation(Oem(dialog)->nOrientation));
    FillEntries(dialog, IDC_ORDER, rows, OPTION_ENTRY_NAMED, [](INT32) { return TRUE; });
}

// Without a selection the field keeps its value but is still normalized and checked. A refusal
// restores the kept order in the settings and in the combo.
void OnOrderChange(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    const BYTE kept = oem->nBookletOrder;
    INT32 v;
    if (SelectedValue(dialog, IDC_ORDER, &v))
        oem->nBookletOrder = (BYTE)v;
    // Before the check, so the constraints are tested against a binding order in its normalized
    // form.
    NormalizeBookletBinding(oem);
    if (Refused(SettingDialogCheck(&s_Kind, dialog, IDC_ORDER))) {
        oem->nBookletOrder = kept;
        SelectValue(dialog, IDC_ORDER, kept);
    }
    SettingDialogHint(&s_Kind, dialog);
    if (oem->nBookletOrder != kept)
        NormalizeBookletBinding(oem);
    InvalidateRect(dialog, NULL, FALSE);
}

// A refused click leaves the stored flag alone, and the box is set from it again.
void OnBorder(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    BYTE value = Checked(dialog, IDC_BORDER) ? 1 : 0;
    if (!SettingDialogApplyChange(&s_Kind, dialog, IDC_BORDER, &oem->bBookletBorder, &value, 1))
        SetCheck(dialog, IDC_BORDER, oem->bBookletBorder);
    InvalidateRect(dialog, NULL, FALSE);
}

void OnDefault(HWND dialog)
{
    SettingDialogBeginDefault(dialog);
    OEMDEV *oem = Oem(dialog);
    const OEMDEV *def = GetDefaultOEMDevPtr(Context(dialog));
    if (def) {
        oem->nBookletOrder = def->nBookletOrder;
        // Normalized before the combo is selected below, so the list shows the order that is
        // really in force.
        NormalizeBookletBinding(oem);
        oem->bBookletBorder = def->bBookletBorder;
    }
    SelectValue(dialog, IDC_ORDER, oem->nBookletOrder);
    SetCheck(dialog, IDC_BORDER, oem->bBookletBorder);
    SettingDialogEndDefault(&s_Kind, dialog);
    InvalidateRect(dialog, NULL, FALSE);
}

// Without a direction the dialog stays open: there is nothing to name in a message.
void OnOk(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    INT32 v;
    if (!SelectedValue(dialog, IDC_ORDER, &v))
        return;
    // Stored as soon as a direction is known; from here on nothing can keep the dialog open.
    oem->nBookletOrder = (BYTE)v;
    oem->bBookletBorder = Checked(dialog, IDC_BORDER) ? 1 : 0;
    EndDialog(dialog, IDOK);
}

void OnInitDialog(HWND dialog, LPARAM context)
{
    SettingDialogBeginOpening(&s_Kind, dialog, context);
    OEMDEV *oem = Oem(dialog);
    FillOrder(dialog);
    // Comes before both the selection and the snapshot: the combo shows the normalized order, and
    // Cancel returns to it.
    NormalizeBookletBinding(oem);
    SelectValue(dialog, IDC_ORDER, oem->nBookletOrder);
    SetCheck(dialog, IDC_BORDER, oem->bBookletBorder);
    SettingDialogSnapshot(dialog);
    SettingDialogApplyReadOnly(&s_Kind, dialog);
}

BOOL DrawItem(HWND dialog, const DRAWITEMSTRUCT *item)
{
    switch (item->CtlID) {
    case IDC_PREVIEW:
        // The Layout page's preview of the booklet.
        DrawPaperPreview(101, dialog, item);
        return TRUE;
    case IDC_ORDER:
        // The cell function ignores the value, so the items differ in their text and share the
        // picture in cell 0.
        DrawCellItem(dialog, item, imageshape::Nup.image, imageshape::Nup.mask, [](HWND, INT32) { return (INT)0; });
        return TRUE;
    case IDC_MARK:
        ReqDrawStopInfoIcon(dialog, IDC_MARK, item, StopIconTable);
        return TRUE;
    }
    return FALSE;
}

// Other commands get FALSE. The combo is matched together with its notification code, so opening
// or closing the list does nothing here.
BOOL OnCommand(HWND dialog, WPARAM wParam)
{
    switch (wParam) {
    case MAKEWPARAM(IDC_ORDER, CBN_SELCHANGE): OnOrderChange(dialog); return TRUE;
    case IDC_BORDER: OnBorder(dialog); return TRUE;
    }
    return FALSE;
}

const UINT kTall[] = {IDC_ORDER, 0};
const LayoutDialog kDialog = {&s_Kind, {OnOk, nullptr, OnDefault}, OnInitDialog, OnCommand, nullptr, DrawItem,
                              kTall};

}  // namespace booklet

// ======== print position (163)

namespace position {

// The ids of the three radio buttons must stay consecutive and in this order, because the stored
// position is added to IDC_TOP: 0 gives 1892, 1 gives 1893 and 2 gives 1894.
enum { IDC_MARK = 1891, IDC_TOP = 1892, IDC_CENTER = 1893, IDC_BACK = 1894, IDC_PICTURE = 1896, IDC_DIRECTION = 1897 };

const DWORD kHelp[] = {
    1891, 9310, 1892, 9310, 1893, 9310, 1894, 9310, 1895, HELP_TOPIC_NONE, 1896, HELP_TOPIC_NONE,
    1897, HELP_TOPIC_NONE, 1015, HELP_TOPIC_NONE, 1016, HELP_TOPIC_NONE, 1069, HELP_TOPIC_NONE,
    1032, HELP_TOPIC_DEFAULT_BUTTON, 0, 0,
};
const INT32 kReadOnly[] = {1892, 1893, 1894, 1895, 1032, 0};
const ClipTestRow kClipControls[] = {
    {1892, CLIP_RADIO_BUTTON}, {1893, CLIP_RADIO_BUTTON}, {1894, CLIP_RADIO_BUTTON}, {1895, CLIP_STATIC},
    {IDOK, CLIP_PUSH_BUTTON}, {IDCANCEL, CLIP_PUSH_BUTTON}, {IDC_SETTING_DEFAULT, CLIP_PUSH_BUTTON},
    {IDC_SETTING_HELP, CLIP_PUSH_BUTTON}, CLIP_ROW_END,
};
const ClipReport kClipReport = {L"Print Position Settings Dialog", kClipControls};

// The icon's rectangle only: the checks run without a tooltip window.
SettingDialogKind s_Kind = {163, 163, DispStr_Dlg_PrintPosition, kHelp, 9300, kReadOnly, &kClipReport, FALSE, FALSE, NULL};

// A stored position above 2 has no button; the radio buttons are then left as they are and not
// moved to a neighboring control.
void ShowRadios(HWND dialog)
{
    BYTE v = SettingDialogOem(dialog)->nPrintPosition;
    if (v <= 2)
        CheckRadioButton(dialog, IDC_TOP, IDC_BACK, IDC_TOP + v);
}

// Takes the first checked button, counting from 0. With none checked the stored position stays, so
// a value without a button survives OK.
void StoreRadios(HWND dialog)
{
    for (int v = 0; v <= 2; v++)
        if (Checked(dialog, IDC_TOP + v)) {
            SettingDialogOem(dialog)->nPrintPosition = (BYTE)v;
            return;
        }
}

// The field is stored before the check, so the constraints see the new position. ShowRadios then
// works from the field, which moves the buttons back after a refusal.
void OnRadio(HWND dialog, WORD id)
{
    OEMDEV *oem = SettingDialogOem(dialog);
    const BYTE kept = oem->nPrintPosition;
    StoreRadios(dialog);
    if (Refused(SettingDialogCheck(&s_Kind, dialog, id)))
        oem->nPrintPosition = kept;
    SettingDialogHint(&s_Kind, dialog);
    ShowRadios(dialog);
    InvalidateRect(dialog, NULL, FALSE);
}

// Without default settings the position is unchanged, but the frame's closing step and the redraw
// still take place.
void OnDefault(HWND dialog)
{
    SettingDialogBeginDefault(dialog);
    const OEMDEV *def = GetDefaultOEMDevPtr(Context(dialog));
    if (def)
        SettingDialogOem(dialog)->nPrintPosition = def->nPrintPosition;
    SettingDialogEndDefault(&s_Kind, dialog);
    ShowRadios(dialog);
    InvalidateRect(dialog, NULL, FALSE);
}

// The radio buttons cannot hold an unreadable value, so this OK has no case that keeps the dialog
// open.
void OnOk(HWND dialog)
{
    StoreRadios(dialog);
    EndDialog(dialog, IDOK);
}

void OnInitDialog(HWND dialog, LPARAM context)
{
    SettingDialogBeginOpening(&s_Kind, dialog, context);
    StoreStopIconRect(dialog);
    SettingDialogCheck(&s_Kind, dialog, 0);
    SettingDialogHint(&s_Kind, dialog);
    // After the check, so a position the check may have altered becomes part of what Cancel
    // returns to.
    SettingDialogSnapshot(dialog);
    ShowRadios(dialog);
    SettingDialogApplyReadOnly(&s_Kind, dialog);
    // After the read-only pass, so the two pictures end up enabled even for a user who may not
    // change the position.
    EnableIfVisible(GetDlgItem(dialog, IDC_PICTURE), TRUE);
    EnableIfVisible(GetDlgItem(dialog, IDC_DIRECTION), TRUE);
}

BOOL DrawItem(HWND dialog, const DRAWITEMSTRUCT *item)
{
    UINT image, mask;
    switch (item->CtlID) {
    case IDC_MARK:
        ReqDrawStopInfoIcon(dialog, IDC_MARK, item, StopIconTable);
        return TRUE;
    case IDC_PICTURE:
        // A position without a picture clears the control to the dialog's face color, so no
        // earlier picture stays behind.
        if (PrintPositionPicture(SettingDialogOem(dialog)->nPrintPosition, &image, &mask))
            DrawPicture(item, image, mask);
        else
            FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
        return TRUE;
    case IDC_DIRECTION:
        // One fixed image and mask pair; this picture does not depend on the chosen position.
        DrawPicture(item, 471, 472);
        return TRUE;
    }
    return FALSE;
}

// Compares the full wParam, so just clicks on the three buttons are taken and their other
// notifications are passed over.
BOOL OnCommand(HWND dialog, WPARAM wParam)
{
    if (wParam != IDC_TOP && wParam != IDC_CENTER && wParam != IDC_BACK)
        return FALSE;
    OnRadio(dialog, (WORD)wParam);
    return TRUE;
}

const LayoutDialog kDialog = {&s_Kind, {OnOk, nullptr, OnDefault}, OnInitDialog, OnCommand, nullptr, DrawItem,
                              nullptr};

}  // namespace position

// ======== binding margin (117)

namespace binding {

// The two radio pairs rely on the order of their ids: CheckRadioButton clears the range from the
// first id to the last before it checks one.
enum {
    IDC_MODE_GROUP = 1410,
    IDC_PICTURE = 1591,
    IDC_PARALLEL = 1242,
    IDC_SHRINK = 1243,
    IDC_FRONT_LABEL = 1343,
    IDC_FRONT = 1362,
    IDC_FRONT_SPIN = 1364,
    IDC_FRONT_RANGE = 1347,
    IDC_BACK_LABEL = 1345,
    IDC_BACK = 1365,
    IDC_BACK_SPIN = 1367,
    IDC_BACK_RANGE = 1348,
    IDC_MARK = 1399,
    IDC_SAME = 1423,
};

const DWORD kHelp[] = {
    1410, 2340, 1591, 2340, 1242, 2340, 1243, 2340, 1343, 2300, 1362, 2300, 1364, 2300, 1347, 2300,
    1345, 2310, 1399, 2310, 1365, 2310, 1367, 2310, 1348, 2310, 1423, 2320, 1409, 2330, 1240, 2330, 1241, 2330,
    1069, HELP_TOPIC_NONE, 1032, HELP_TOPIC_DEFAULT_BUTTON, 0, 0,
};
const INT32 kReadOnly[] = {1235, 1410, 1242, 1243, 1343, 1362, 1364, 1347, 1345, 1365,
                           1367, 1348, 1423, 1409, 1240, 1241, 1032, 0};
const ClipTestRow kClipControls[] = {
    {1410, CLIP_MARKED_CONTROL}, {1242, CLIP_RADIO_BUTTON}, {1243, CLIP_RADIO_BUTTON}, {1343, CLIP_STATIC},
    {1347, CLIP_STATIC}, {1345, CLIP_STATIC}, {1348, CLIP_STATIC}, {1423, CLIP_CHECK_BOX},
    {1409, CLIP_MARKED_CONTROL}, {1240, CLIP_RADIO_BUTTON}, {1241, CLIP_RADIO_BUTTON}, {IDOK, CLIP_PUSH_BUTTON},
    {IDCANCEL, CLIP_PUSH_BUTTON}, {IDC_SETTING_DEFAULT, CLIP_PUSH_BUTTON}, {IDC_SETTING_HELP, CLIP_PUSH_BUTTON},
    {0, 0},
};
const ClipReport kClipReport = {L"Binding Margin Settings Dialog", kClipControls};

SettingDialogKind s_Kind = {117, 117, DispStr_Dlg_SetBindShift, kHelp, 2290, kReadOnly, &kClipReport, TRUE, FALSE, NULL};

// Index 0 is the front and 1 the back; the side arguments below are indexes into this array. Each
// row holds the edit, its up-down control and the range label.
const NumericFieldControls kSides[2] = {{IDC_FRONT, IDC_FRONT_SPIN, IDC_FRONT_RANGE},
                                         {IDC_BACK, IDC_BACK_SPIN, IDC_BACK_RANGE}};

OEMDEV *Oem(HWND dialog) { return SettingDialogOem(dialog); }
// A zero unit byte means whole millimeters, any other value hundredths of an inch.
ShownUnit Shown(BYTE unit) { return unit ? SHOWN_INCH_100 : SHOWN_WHOLE_MM; }
// The unit in which the texts of the edits are written. It differs from the radio buttons between
// a click on a unit and the moment the change is stored.
ShownUnit StoredShown(HWND dialog) { return Shown(Oem(dialog)->byBindingUnit); }
// The unit chosen on screen; used for a step of the up-down controls.
ShownUnit RadioShown(HWND dialog) { return Shown(Checked(dialog, IDC_UNIT_MM) ? 0 : 1); }

// Shows the side in the stored unit, so the unit byte must be final before this is called.
void ShowSide(HWND dialog, int side)
{
    OEMDEV *oem = Oem(dialog);
    NumericField field = BindShiftField(side == 1);
    NumericValue value = side ? BindingBack(oem) : BindingFront(oem);
    ShowNumericField(dialog, &kSides[side], &field, StoredShown(dialog), &value);
}

void ShowSides(HWND dialog)
{
    ShowSide(dialog, 0);
    ShowSide(dialog, 1);
}

// Sets the unit, the same-margin box and the mode from the settings. It also serves to undo a
// refused click on a radio button.
void ShowChoices(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    CheckRadioButton(dialog, IDC_UNIT_MM, IDC_UNIT_INCH, oem->byBindingUnit ? IDC_UNIT_INCH : IDC_UNIT_MM);
    SetCheck(dialog, IDC_SAME, oem->bBindingSame);
    CheckRadioButton(dialog, IDC_PARALLEL, IDC_SHRINK, oem->nBindingMode ? IDC_SHRINK : IDC_PARALLEL);
}

// The back side can be edited just for two-sided printing with its own margin; in one-sided
// printing the same-margin box is disabled too. The read-only pass comes last, as it must override
// these enable states.
void EnableControls(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    BOOL twoSided = oem->nDuplex != DUPLEX_SIMPLEX_CODE;
    EnableIfVisible(GetDlgItem(dialog, IDC_SAME), twoSided);
    for (int id : {IDC_BACK_LABEL, IDC_BACK, IDC_BACK_SPIN, IDC_BACK_RANGE})
        EnableIfVisible(GetDlgItem(dialog, id), twoSided && !oem->bBindingSame);
    SettingDialogApplyReadOnly(&s_Kind, dialog);
}

// The side check of the edit's text in the stored unit; both twins stored when it passes.
BOOL CheckSide(HWND dialog, int side, BOOL clamp)
{
    OEMDEV *oem = Oem(dialog);
    WCHAR text[NUMERIC_EDIT_UNITS] = {};
    // The text is read in the unit of the settings, not of the radio buttons: a 10 typed as
    // millimeters must not be taken as inches during a unit change.
    GetDlgItemTextW(dialog, kSides[side].editId, text, NUMERIC_EDIT_UNITS);
    NumericField field = BindShiftField(side == 1);
    NumericValue value;
    // A text that fails leaves the stored margin as it was, so half-typed numbers do not reach the
    // settings.
    if (!CheckNumericText(text, &field, StoredShown(dialog), clamp, &value))
        return FALSE;
    if (side)
        SetBindingBack(oem, &value);
    else
        SetBindingFront(oem, &value);
    return TRUE;
}

void OnEditChange(HWND dialog, int side)
{
    WCHAR text[NUMERIC_EDIT_UNITS];
    // Comes first because CheckSide reads the edit again, and because its text is what the back
    // edit receives below.
    ReadNumericEdit(dialog, &kSides[side], StoredShown(dialog), FALSE, text);
    CheckSide(dialog, side, FALSE);
    // The back edit's own change stores the back side.
    if (side == 0 && Oem(dialog)->bBindingSame)
        SetDlgItemTextW(dialog, IDC_BACK, text);
}

void OnSame(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    BYTE value = Checked(dialog, IDC_SAME) ? 1 : 0;
    if (!SettingDialogApplyChange(&s_Kind, dialog, IDC_SAME, &oem->bBindingSame, &value, 1))
        SetCheck(dialog, IDC_SAME, oem->bBindingSame);
    // Works from the stored flag and not from the click, so a refused tick leaves the back margin
    // alone. The back edit is then shown again from the settings.
    if (oem->bBindingSame)
        BindingBackAsFront(oem);
    ShowSide(dialog, 1);
    EnableControls(dialog);
}

void OnMode(HWND dialog, WORD id)
{
    OEMDEV *oem = Oem(dialog);
    // The value follows the parallel button whichever of the pair was clicked: parallel checked
    // gives 0, shrink checked gives 1. The id just tells the check which control was used.
    BYTE value = Checked(dialog, IDC_PARALLEL) ? 0 : 1;
    if (!SettingDialogApplyChange(&s_Kind, dialog, id, &oem->nBindingMode, &value, 1))
        ShowChoices(dialog);
    EnableControls(dialog);
    // The picture is chosen by the binding mode, so it is out of date after each accepted change.
    InvalidateRect(GetDlgItem(dialog, IDC_PICTURE), NULL, TRUE);
}

// The sides are checked with clamping in the unit still stored (their texts are in it), then
// shown and checked again in the unit in force.
void OnUnit(HWND dialog, WORD id)
{
    OEMDEV *oem = Oem(dialog);
    // Must come before the unit is stored, since CheckSide reads the texts in the stored unit.
    CheckSide(dialog, 0, TRUE);
    CheckSide(dialog, 1, TRUE);
    BYTE unit = Checked(dialog, IDC_UNIT_MM) ? 0 : 1;
    if (!SettingDialogApplyChange(&s_Kind, dialog, id, &oem->byBindingUnit, &unit, 1))
        ShowChoices(dialog);
    // The first showing writes the margins in the unit now in force, the checks bring them within
    // its limits, and the second showing puts the outcome into the edits. After a refusal the same
    // steps run in the old unit.
    ShowSides(dialog);
    CheckSide(dialog, 0, TRUE);
    CheckSide(dialog, 1, TRUE);
    ShowSides(dialog);
    EnableControls(dialog);
}

// The choices and sides are shown after the copy, because the default may bring another unit and
// the texts are written in the stored one.
void OnDefault(HWND dialog)
{
    SettingDialogBeginDefault(dialog);
    const OEMDEV *def = GetDefaultOEMDevPtr(Context(dialog));
    if (def)
        CopyBindShiftDefault(Oem(dialog), def);
    ShowChoices(dialog);
    ShowSides(dialog);
    SettingDialogEndDefault(&s_Kind, dialog);
    EnableControls(dialog);
}

void RangeMessage(HWND dialog, int side)
{
    NumericField field = BindShiftField(side == 1);
    INT32 numbers[4];
    // The message slot and the count of numbers depend on the unit in force, since the limits are
    // worded differently in millimeters and inches. The array has room for four numbers.
    int slot = 0, count = BindShiftRangeNumbers(&field, Oem(dialog)->byBindingUnit != 0, &slot, numbers);
    ShowRangeMessageNumbers(dialog, kSides[side].editId, slot, numbers, count);
}

void OnOk(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    // The unit is stored before the margins, because CheckSide reads the texts in it.
    oem->byBindingUnit = Checked(dialog, IDC_UNIT_MM) ? 0 : 1;
    oem->bBindingSame = Checked(dialog, IDC_SAME) ? 1 : 0;
    if (!CheckSide(dialog, 0, FALSE))
        return RangeMessage(dialog, 0);
    // The front margin has passed by now, so the back can take it over without reading its own
    // edit. A bad text in the back edit matters just when the margins are separate.
    if (oem->bBindingSame)
        BindingBackAsFront(oem);
    else if (!CheckSide(dialog, 1, FALSE))
        return RangeMessage(dialog, 1);
    oem->nBindingMode = Checked(dialog, IDC_PARALLEL) ? 0 : 1;
    EndDialog(dialog, IDOK);
}

void OnInitDialog(HWND dialog, LPARAM context)
{
    SettingDialogBeginOpening(&s_Kind, dialog, context);
    SettingDialogCheck(&s_Kind, dialog, 0);
    SettingDialogHint(&s_Kind, dialog);
    // After the opening check, so what that check may change belongs to the state Cancel returns
    // to.
    SettingDialogSnapshot(dialog);
    // After the snapshot: Cancel gives the stored back side back.
    ForceOneSidedBinding(Oem(dialog));
    *SettingDialogFlags(dialog) &= ~DIALOG_FLAG_UPDOWN_STEP;
    // Ties each up-down control to its edit explicitly, before the values are shown.
    for (int side = 0; side < 2; side++)
        SendDlgItemMessageW(dialog, kSides[side].spinId, UDM_SETBUDDY, (WPARAM)GetDlgItem(dialog, kSides[side].editId), 0);
    ShowSides(dialog);
    ShowChoices(dialog);
    EnableControls(dialog);
}

INT_PTR OnNotify(HWND dialog, const NMHDR *header)
{
    if (!header || header->code != UDN_DELTAPOS || (header->idFrom != IDC_FRONT_SPIN && header->idFrom != IDC_BACK_SPIN))
        return 0;
    // For UDN_DELTAPOS a zero result lets the position change and a nonzero one stops it. It is
    // set before the field's own handler runs.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
    return NumericFieldDeltaPos(dialog, (const NMUPDOWN *)header, RadioShown(dialog));
}

// The picture depends on the mode, the effective orientation and the binding position, all worked
// out again at each painting, so nothing needs to be kept up to date.
BOOL DrawItem(HWND dialog, const DRAWITEMSTRUCT *item)
{
    if (item->CtlID != IDC_PICTURE)
        return FALSE;
    OEMDEV *oem = Oem(dialog);
    UINT image, mask;
    BindShiftPicture(oem->nBindingMode, GetEffectiveOrientation(g_pModelInfo, oem->nOrientation, oem),
                     GetBindingPosition(g_pModelInfo, oem->nOrientation, oem), &image, &mask);
    DrawPicture(item, image, mask);
    return TRUE;
}

// Edits are followed by EN_CHANGE and the other controls by their plain click. Both buttons of a
// pair lead to the same handler.
BOOL OnCommand(HWND dialog, WPARAM wParam)
{
    switch (wParam) {
    case MAKEWPARAM(IDC_FRONT, EN_CHANGE): OnEditChange(dialog, 0); return TRUE;
    case MAKEWPARAM(IDC_BACK, EN_CHANGE): OnEditChange(dialog, 1); return TRUE;
    case IDC_SAME: OnSame(dialog); return TRUE;
    case IDC_PARALLEL:
    case IDC_SHRINK: OnMode(dialog, (WORD)wParam); return TRUE;
    case IDC_UNIT_MM:
    case IDC_UNIT_INCH: OnUnit(dialog, (WORD)wParam); return TRUE;
    }
    return FALSE;
}

const LayoutDialog kDialog = {&s_Kind, {OnOk, nullptr, OnDefault}, OnInitDialog, OnCommand, OnNotify, DrawItem,
                              nullptr};

}  // namespace binding

// ======== image shift (182)

namespace shift {

// The two ids of each radio pair are neighbors, left before right and up before down; ShowPair and
// OnChoice compute the second as the first plus 1.
enum {
    IDC_SETUP_GROUP = 1412,
    IDC_DRIVER = 1244,
    IDC_PRINTER = 1245,
    IDC_FRONT_GROUP = 1262,
    IDC_FRONT_LEFT = 1246,
    IDC_FRONT_RIGHT = 1247,
    IDC_FRONT_UP = 1248,
    IDC_FRONT_DOWN = 1249,
    IDC_MARK = 1425,
    IDC_BACK_GROUP = 1263,
    IDC_BACK_LEFT = 1250,
    IDC_BACK_RIGHT = 1251,
    IDC_BACK_UP = 1252,
    IDC_BACK_DOWN = 1253,
    IDC_BACK_AUTO = 1607,
};

const DWORD kHelp[] = {
    1412, 2560, 1244, 2570, 1245, 2580, 1262, 2590, 1246, 2600, 1250, 2600, 1247, 2610, 1251, 2610,
    1258, 2620, 1259, 2620, 1257, 2620, 1248, 2630, 1252, 2630, 1249, 2640, 1253, 2640,
    1269, 2650, 1256, 2650, 1261, 2650, 1263, 2680, 1265, 2690, 1266, 2690, 1264, 2690,
    1363, 2450, 1649, 2450, 1268, 2450, 1607, 2700, 1409, 2460, 1240, 2460, 1241, 2460,
    1069, HELP_TOPIC_NONE, 1032, HELP_TOPIC_DEFAULT_BUTTON, 0, 0,
};
const INT32 kReadOnly[] = {1412, 1244, 1245, 1409, 1240, 1241, 1262, 1246, 1247, 1258, 1259, 1257, 1248, 1249, 1269,
                           1256, 1261, 1263, 1250, 1251, 1265, 1266, 1264, 1252, 1253, 1363, 1649, 1268, 1607, 1032, 0};
const ClipTestRow kClipControls[] = {
    {1412, CLIP_MARKED_CONTROL}, {1262, CLIP_MARKED_CONTROL}, {1263, CLIP_MARKED_CONTROL}, {1409, CLIP_MARKED_CONTROL},
    {1244, CLIP_RADIO_BUTTON},   {1245, CLIP_RADIO_BUTTON},   {1246, CLIP_RADIO_BUTTON},   {1247, CLIP_RADIO_BUTTON},
    {1248, CLIP_RADIO_BUTTON},   {1249, CLIP_RADIO_BUTTON},   {1250, CLIP_RADIO_BUTTON},   {1251, CLIP_RADIO_BUTTON},
    {1252, CLIP_RADIO_BUTTON},   {1253, CLIP_RADIO_BUTTON},   {1240, CLIP_RADIO_BUTTON},   {1241, CLIP_RADIO_BUTTON},
    {1257, CLIP_STATIC},         {1261, CLIP_STATIC},         {1264, CLIP_STATIC},         {1268, CLIP_STATIC},
    {1607, CLIP_CHECK_BOX},      {IDOK, CLIP_PUSH_BUTTON},    {IDCANCEL, CLIP_PUSH_BUTTON},
    {IDC_SETTING_DEFAULT, CLIP_PUSH_BUTTON}, {IDC_SETTING_HELP, CLIP_PUSH_BUTTON}, CLIP_ROW_END,
};
const ClipReport kClipReport = {L"Image Shift Settings Dialog", kClipControls};

SettingDialogKind s_Kind = {182, 182, DispStr_Dlg_SetImgShiftMFP, kHelp, 2391, kReadOnly, &kClipReport, TRUE, FALSE, NULL};

// Front X, front Y, back X, back Y.
const NumericFieldControls kFields[IMG_SHIFT_DISTANCES] = {
    {1258, 1259, 1257}, {1269, 1256, 1261}, {1265, 1266, 1264}, {1363, 1649, 1268}};
// Everything that sets the front shift, switched together by EnableControls.
const int kFrontControls[] = {IDC_FRONT_GROUP, IDC_FRONT_LEFT, IDC_FRONT_RIGHT, 1258, 1259, 1257,
                              IDC_FRONT_UP, IDC_FRONT_DOWN, 1269, 1256, 1261};
// The back counterpart. The check box for following the front is not in it, because that box has
// to stay usable while these controls are disabled.
const int kBackControls[] = {IDC_BACK_GROUP, IDC_BACK_LEFT, IDC_BACK_RIGHT, 1265, 1266, 1264,
                             IDC_BACK_UP, IDC_BACK_DOWN, 1363, 1649, 1268};

OEMDEV *Oem(HWND dialog) { return SettingDialogOem(dialog); }
BOOL StoredInch(HWND dialog) { return Oem(dialog)->byImageShiftUnit != 0; }
BOOL RadioInch(HWND dialog) { return !Checked(dialog, IDC_UNIT_MM); }
// Thousandths of an inch or tenths of a millimeter, a finer step than the margins of the binding
// dialog use.
ShownUnit Shown(BOOL inch) { return inch ? SHOWN_INCH_1000 : SHOWN_TENTH_MM; }

// Set while the dialog writes a stored value into its edit: the edit's update then stores nothing
// (the twin in the other unit keeps its own rounding).
BOOL s_Showing;

// Writes one distance from the settings into its edit and up-down control. The value comes from
// the field of the stored unit, as each distance is kept once per unit.
void ShowText(HWND dialog, int distance)
{
    BOOL inch = StoredInch(dialog);
    INT32 v = *ImgShiftField(Oem(dialog), distance, inch);
    WCHAR text[NUMERIC_TEXT_UNITS];
    FormatImgShiftValue(v, inch, text, NUMERIC_TEXT_UNITS);
    // EN_UPDATE is sent while SetDlgItemTextW is still running, so a flag around that one call is
    // enough for OnEditUpdate to recognize it.
    s_Showing = TRUE;
    SetDlgItemTextW(dialog, kFields[distance].editId, text);
    s_Showing = FALSE;
    // The position is the plain integer behind the text, in the same units as the range set by
    // ShowRanges.
    SendDlgItemMessageW(dialog, kFields[distance].spinId, UDM_SETPOS32, 0, (LPARAM)v);
}

void ShowTexts(HWND dialog)
{
    for (int d = 0; d < IMG_SHIFT_DISTANCES; d++)
        ShowText(dialog, d);
}

// Range labels, text limits and up-down ranges in the stored unit.
void ShowRanges(HWND dialog)
{
    BOOL inch = StoredInch(dialog);
    for (int d = 0; d < IMG_SHIFT_DISTANCES; d++) {
        const NumericFieldControls &c = kFields[d];
        INT32 lo, hi;
        ImgShiftShownLimits(d, inch, &lo, &hi);
        WCHAR text[RANGE_LABEL_UNITS];
        FormatImgShiftRangeLabel(lo, hi, inch, text, RANGE_LABEL_UNITS);
        SetDlgItemTextW(dialog, c.labelId, text);
        // The longest text allowed is worked out from both limits and the unit, so it has to be
        // set again when the unit changes.
        SendDlgItemMessageW(dialog, c.editId, EM_LIMITTEXT, (WPARAM)NumericTextLimit(lo, hi, Shown(inch)), 0);
        SendDlgItemMessageW(dialog, c.spinId, UDM_SETRANGE32, (WPARAM)lo, (LPARAM)hi);
    }
}

// Checks the second button for a nonzero value, else the first: with first 1246, a value of 0
// checks 1246 and a value of 1 checks 1247.
void ShowPair(HWND dialog, int first, BYTE second)
{
    CheckRadioButton(dialog, first, first + 1, second ? first + 1 : first);
}

void ShowChoices(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    ShowPair(dialog, IDC_DRIVER, oem->nImgShiftSetting);
    ShowPair(dialog, IDC_UNIT_MM, oem->byImageShiftUnit);
    ShowPair(dialog, IDC_FRONT_LEFT, oem->ImgShiftFronSide.byHShift);
    ShowPair(dialog, IDC_FRONT_UP, oem->ImgShiftFronSide.byVShift);
    ShowPair(dialog, IDC_BACK_LEFT, oem->ImgShiftBackSide.byHShift);
    ShowPair(dialog, IDC_BACK_UP, oem->ImgShiftBackSide.byVShift);
    SetCheck(dialog, IDC_BACK_AUTO, oem->bImgShiftBackAuto);
}

// A setup value of 0 lets the dialog's own distances be edited; otherwise the unit, front and back
// controls are disabled. The back group needs two-sided printing and no automatic following as
// well.
void EnableControls(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    BOOL driver = oem->nImgShiftSetting == 0, twoSided = oem->nDuplex != DUPLEX_SIMPLEX_CODE;
    for (int id : {IDC_UNIT_GROUP, IDC_UNIT_MM, IDC_UNIT_INCH})
        EnableIfVisible(GetDlgItem(dialog, id), driver);
    for (int id : kFrontControls)
        EnableIfVisible(GetDlgItem(dialog, id), driver);
    EnableIfVisible(GetDlgItem(dialog, IDC_BACK_AUTO), driver && twoSided);
    for (int id : kBackControls)
        EnableIfVisible(GetDlgItem(dialog, id), driver && twoSided && !oem->bImgShiftBackAuto);
    SettingDialogApplyReadOnly(&s_Kind, dialog);
}

// The back side following the front while its check box is checked: each part that changed is
// shown and checked as if the user had set it.
void FollowFront(HWND dialog, DWORD parts)
{
    if (!Checked(dialog, IDC_BACK_AUTO))
        return;
    OEMDEV *oem = Oem(dialog);
    // Takes the parts to copy as a bit mask and returns those that really changed, so an unchanged
    // part causes neither a redraw nor a check.
    DWORD changed = FollowFrontImgShift(oem, RadioInch(dialog), parts);
    if (changed & IMG_FOLLOW_X) {
        // ShowText holds back the edit's own update, so the check for the back edit has to be made
        // here; 1265 and 1363 are the edits of back X and back Y.
        ShowText(dialog, IMG_SHIFT_BACK_X);
        SettingDialogCheck(&s_Kind, dialog, 1265);
    }
    if (changed & IMG_FOLLOW_Y) {
        ShowText(dialog, IMG_SHIFT_BACK_Y);
        SettingDialogCheck(&s_Kind, dialog, 1363);
    }
    if (changed & IMG_FOLLOW_H) {
        ShowPair(dialog, IDC_BACK_LEFT, oem->ImgShiftBackSide.byHShift);
        // The check goes by control id, so both buttons of the pair are passed to it, whichever is
        // now checked.
        SettingDialogCheck(&s_Kind, dialog, IDC_BACK_LEFT);
        SettingDialogCheck(&s_Kind, dialog, IDC_BACK_RIGHT);
    }
    if (changed & IMG_FOLLOW_V) {
        ShowPair(dialog, IDC_BACK_UP, oem->ImgShiftBackSide.byVShift);
        SettingDialogCheck(&s_Kind, dialog, IDC_BACK_UP);
        SettingDialogCheck(&s_Kind, dialog, IDC_BACK_DOWN);
    }
    SettingDialogHint(&s_Kind, dialog);
}

// Tests the edit's present text in the stored unit. OnOk uses the result to stop; CheckAll ignores
// it and relies on clamping.
BOOL CheckDistance(HWND dialog, int distance, BOOL clamp)
{
    WCHAR text[NUMERIC_EDIT_UNITS] = {};
    GetDlgItemTextW(dialog, kFields[distance].editId, text, NUMERIC_EDIT_UNITS);
    return CheckImgShiftText(Oem(dialog), distance, text, StoredInch(dialog), clamp);
}

// Runs when the user types or an up-down control alters the text. A front distance is passed on to
// the back side, axis by axis.
void OnEditUpdate(HWND dialog, int distance)
{
    // The text came from ShowText and so from the settings; storing it again would recompute the
    // value kept for the other unit.
    if (s_Showing)
        return;
    WCHAR text[NUMERIC_EDIT_UNITS];
    ReadNumericEdit(dialog, &kFields[distance], Shown(StoredInch(dialog)), TRUE, text);
    CheckImgShiftText(Oem(dialog), distance, text, StoredInch(dialog), FALSE);
    if (distance == IMG_SHIFT_FRONT_X)
        FollowFront(dialog, IMG_FOLLOW_X);
    else if (distance == IMG_SHIFT_FRONT_Y)
        FollowFront(dialog, IMG_FOLLOW_Y);
    else if (distance == IMG_SHIFT_BACK_X)
        EnableControls(dialog);
}

// A radio pair or the check box: the field from the control, checked; refused, the old value back.
void OnChoice(HWND dialog, WORD id)
{
    OEMDEV *oem = Oem(dialog);
    // A radio pair by its first id, the byte it sets, and the part of the back side that has to
    // follow; 0 where nothing follows.
    struct Row {
        int first;
        BYTE *field;
        DWORD follow;
    } rows[] = {
        {IDC_DRIVER, &oem->nImgShiftSetting, 0},
        {IDC_FRONT_LEFT, &oem->ImgShiftFronSide.byHShift, IMG_FOLLOW_H},
        {IDC_FRONT_UP, &oem->ImgShiftFronSide.byVShift, IMG_FOLLOW_V},
        {IDC_BACK_LEFT, &oem->ImgShiftBackSide.byHShift, 0},
        {IDC_BACK_UP, &oem->ImgShiftBackSide.byVShift, 0},
    };
    for (const Row &row : rows) {
        if (id != row.first && id != row.first + 1)
            continue;
        // Read from the first button, whichever was clicked: with 1247 clicked, 1246 is unchecked
        // and the value is 1.
        BYTE value = Checked(dialog, row.first) ? 0 : 1;
        if (!SettingDialogApplyChange(&s_Kind, dialog, id, row.field, &value, 1))
            ShowPair(dialog, row.first, *row.field);
        EnableControls(dialog);
        // Front directions are passed on after the change has been settled. If it was refused, the
        // front still holds the old direction.
        if (row.follow)
            FollowFront(dialog, row.follow);
        return;
    }
    if (id == IDC_BACK_AUTO) {
        BYTE value = Checked(dialog, IDC_BACK_AUTO) ? 1 : 0;
        if (!SettingDialogApplyChange(&s_Kind, dialog, id, &oem->bImgShiftBackAuto, &value, 1))
            SetCheck(dialog, IDC_BACK_AUTO, oem->bImgShiftBackAuto);
        EnableControls(dialog);
        // FollowFront looks at the box itself, which a refusal has by now put back, so the back
        // side follows the state that is in force.
        FollowFront(dialog, IMG_FOLLOW_ALL);
    }
}

void CheckAll(HWND dialog, BOOL clamp)
{
    for (int d = 0; d < IMG_SHIFT_DISTANCES; d++)
        CheckDistance(dialog, d, clamp);
}

void OnUnit(HWND dialog, WORD id)
{
    OEMDEV *oem = Oem(dialog);
    // Reads and clamps the texts while the stored unit still matches them. After the unit byte
    // changes, the same digits would mean another distance.
    CheckAll(dialog, TRUE);
    BYTE unit = Checked(dialog, IDC_UNIT_MM) ? 0 : 1;
    if (!SettingDialogApplyChange(&s_Kind, dialog, id, &oem->byImageShiftUnit, &unit, 1))
        ShowPair(dialog, IDC_UNIT_MM, oem->byImageShiftUnit);
    // Ranges go before texts, since an up-down control limits a position to the range it has at
    // that moment. The later check clamps to the new unit's limits, and the second showing
    // displays the result.
    ShowRanges(dialog);
    ShowTexts(dialog);
    CheckAll(dialog, TRUE);
    ShowTexts(dialog);
    EnableControls(dialog);
}

void OnDefault(HWND dialog)
{
    SettingDialogBeginDefault(dialog);
    const OEMDEV *def = GetDefaultOEMDevPtr(Context(dialog));
    if (def)
        CopyImgShiftDefault(Oem(dialog), def);
    FollowFront(dialog, IMG_FOLLOW_ALL);
    SettingDialogEndDefault(&s_Kind, dialog);
    // The defaults may bring another unit, so the ranges are set before the texts and positions
    // that depend on them.
    ShowRanges(dialog);
    ShowChoices(dialog);
    ShowTexts(dialog);
    EnableControls(dialog);
}

// Just the distances are read again; the radio buttons and the check box were stored when they
// were clicked. The first distance out of range brings a message about its limits and the dialog
// stays open.
void OnOk(HWND dialog)
{
    for (int d = 0; d < IMG_SHIFT_DISTANCES; d++)
        if (!CheckDistance(dialog, d, FALSE)) {
            WCHAR lo[NUMERIC_TEXT_UNITS], hi[NUMERIC_TEXT_UNITS];
            int slot = ImgShiftRangeTexts(d, StoredInch(dialog), lo, hi, NUMERIC_TEXT_UNITS);
            ShowRangeMessageTexts(dialog, kFields[d].editId, slot, lo, hi);
            return;
        }
    EndDialog(dialog, IDOK);
}

void OnInitDialog(HWND dialog, LPARAM context)
{
    SettingDialogBeginOpening(&s_Kind, dialog, context);
    SettingDialogCheck(&s_Kind, dialog, 0);
    for (const NumericFieldControls &c : kFields)
        if (SendDlgItemMessageW(dialog, c.spinId, UDM_GETBASE, 0, 0) != 10)
            SendDlgItemMessageW(dialog, c.spinId, UDM_SETBASE, 10, 0);
    // The up-down ranges must be in place before ShowTexts sets positions, or a position could be
    // cut to a range that is not yet right.
    ShowRanges(dialog);
    ShowChoices(dialog);
    ShowTexts(dialog);
    EnableControls(dialog);
    // Taken after the opening check and the first showing of the values, so Cancel returns to the
    // settings as they stand at this point.
    SettingDialogSnapshot(dialog);
    // Without model information, or on a model that lacks the choice, the setup group is hidden.
    // The stored setup value is not changed and still decides what EnableControls enables.
    if (!g_pModelInfo || !g_pModelInfo->ImageShift_SwitchSetup) {
        for (int id : {IDC_SETUP_GROUP, IDC_DRIVER, IDC_PRINTER})
            ShowDlgItem(dialog, id, FALSE);
        // The group's row closes; what stands below it moves up.
        CloseHiddenRows(dialog, 0);
    }
    SettingDialogApplyReadOnly(&s_Kind, dialog);
}

INT_PTR OnNotify(HWND dialog, const NMHDR *header)
{
    if (!header || header->code != UDN_DELTAPOS)
        return 0;
    // Matches the sender against the four up-down controls; a step from another control is
    // answered with 0. The unit of the step is the one chosen on screen.
    for (const NumericFieldControls &c : kFields)
        if (header->idFrom == (UINT_PTR)c.spinId) {
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
            return NumericFieldDeltaPos(dialog, (const NMUPDOWN *)header, Shown(RadioInch(dialog)));
        }
    return 0;
}

BOOL OnCommand(HWND dialog, WPARAM wParam)
{
    // EN_UPDATE is sorted out first, because the edits are found through kFields and not through
    // the switch. The cases below have a zero high word and match clicks.
    if (HIWORD(wParam) == EN_UPDATE) {
        for (int d = 0; d < IMG_SHIFT_DISTANCES; d++)
            if (LOWORD(wParam) == kFields[d].editId) {
                OnEditUpdate(dialog, d);
                return TRUE;
            }
        return FALSE;
    }
    switch (wParam) {
    case IDC_UNIT_MM:
    case IDC_UNIT_INCH: OnUnit(dialog, (WORD)wParam); return TRUE;
    case IDC_DRIVER:
    case IDC_PRINTER:
    case IDC_FRONT_LEFT:
    case IDC_FRONT_RIGHT:
    case IDC_FRONT_UP:
    case IDC_FRONT_DOWN:
    case IDC_BACK_LEFT:
    case IDC_BACK_RIGHT:
    case IDC_BACK_UP:
    case IDC_BACK_DOWN:
    case IDC_BACK_AUTO: OnChoice(dialog, (WORD)wParam); return TRUE;
    }
    return FALSE;
}

// The stop/info icon is the frame's.
const LayoutDialog kDialog = {&s_Kind, {OnOk, nullptr, OnDefault}, OnInitDialog, OnCommand, OnNotify, nullptr,
                              nullptr};

}  // namespace shift

}  // namespace

// Together with the four procedures below, this is what the dialog templates are opened with; the
// record passed on decides which handlers run.
INT_PTR CALLBACK Dlg_SetNupStyleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunLayoutDialog(nup::kDialog, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Dlg_SetBookletStyleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunLayoutDialog(booklet::kDialog, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Dlg_PrintPositionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunLayoutDialog(position::kDialog, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Dlg_SetBindShiftProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunLayoutDialog(binding::kDialog, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Dlg_SetImgShiftMFPProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunLayoutDialog(shift::kDialog, dialog, message, wParam, lParam);
}
