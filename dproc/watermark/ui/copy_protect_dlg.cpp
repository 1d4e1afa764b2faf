// The copy-protect dialogs on the setting dialog frame: the tabbed edit dialog (2124) with its
// print-items (2126) and composite (2145, or 192 for dialog type 2) pages, the copy-protect and
// stamp colour dialogs (2090, 2103), the distribution number dialog (183) and the string and
// pattern dialog of dialog type 3 (198). The rows, the device's strings and the texts are
// window-free (copy_protect.h).
#include <stddef.h>
#include <string.h>
#include <initializer_list>
#include "copy_protect.h"
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "do_constraints.h"
#include "hint_ui.h"
#include "message_box.h"
#include "message_table.h"
#include "model_info.h"
#include "option_combos.h"
#include "option_table_combo.h"
#include "option_tables.h"
#include "page_dialogs.h"
#include "setting_dialog.h"
#include "setting_ranges.h"
#include "stamp_dialogs.h"
#include "ui_core_state.h"
#include "ui_startup.h"

// Runs the copy-protect and stamp dialogs on one settings record, which they edit in place. The
// edit dialog drives two child pages by private messages: entering a page rechecks and shows the
// settings, leaving it stores its controls. A choice in a page's control is written first, then
// checked, and taken back when the check refuses. The colour and distribution number dialogs copy
// the record at opening and put that copy back on Cancel. Page windows and copies are file-wide
// variables, so only one instance of each dialog may be open at a time.
#define CPE_PAGE_LEAVE (WM_APP + 1000)
#define CPE_PAGE_ENTER (WM_APP + 1001)

INT_PTR CALLBACK Dlg_CpePrintItemsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_CpeCompositePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_CpeCPColorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_CpeSSColorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_DistributionNumProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void CpeFillStringCombo(HWND dialog);
void CpeFillPatternCombo(HWND dialog);
void CpeSelectString(HWND dialog, PageContext *context);
int CpeStoreString(HWND dialog, PageContext *context);
void CpeSelectPattern(HWND dialog, PageContext *context);
int CpeStorePattern(HWND dialog, PageContext *context);

namespace {

#define IDD_CPE_EDIT 2124
#define IDD_CPE_ITEMS 2126
#define IDD_CPE_COMPOSITE 2145
#define IDD_CPE_COMPOSITE_TYPE2 192
#define IDD_CPE_CP_COLOR 2090
#define IDD_CPE_SS_COLOR 2103
#define IDD_DISTRIBUTION 183
#define IDD_CPE_PATTERN 198

#define IDC_TAB 2125
// Print items.
#define IDC_ITEM_GROUP 2127
#define IDC_STRING 2128
#define IDC_STRING_COMBO 2129
#define IDC_DATE 2130
#define IDC_DATE_LABEL 2131
#define IDC_DATE_PREVIEW 2132
#define IDC_DATE_FORMAT 2133
#define IDC_SERIAL 2134
#define IDC_DISTRIBUTION 2135
#define IDC_START_LABEL 2136
#define IDC_START_TEXT 2137
#define IDC_START_EDIT 2138
#define IDC_JOB 2139
#define IDC_TEXT_GROUP 2140
#define IDC_SIZE_LABEL 2141
#define IDC_TEXT_SIZE 2142
#define IDC_ANGLE_LABEL 2143
#define IDC_ANGLE 2144
#define IDC_DISTRIBUTION_ICON 2230
// Composite.
#define IDC_PICTURE 2146
#define IDC_METHOD_CP 2147
#define IDC_METHOD_SS 2148
#define IDC_CP_GROUP 2149
#define IDC_EFFECT 2151
#define IDC_CP_PLACEMENT 2153
#define IDC_PATTERN_LABEL 2154
#define IDC_PATTERN 2155
#define IDC_CP_COLOR 2157
#define IDC_CP_COLOR_EDIT 2158
#define IDC_SS_GROUP 2159
#define IDC_SS_PLACEMENT 2161
#define IDC_SS_COLOR_LABEL 2162
// This id occurs on the composite page and again in the stamp colour dialog, so it means a control
// only together with its window.
#define IDC_SS_COLOR 2105
#define IDC_SS_COLOR_EDIT 2164
// Colour dialogs.
#define IDC_CPC_COLOR 2092
#define IDC_CPC_DENSITY_BAR 2094
#define IDC_CPC_DENSITY 2095
#define IDC_CPC_DENSITY_SPIN 2096
#define IDC_CPC_CONTRAST_BAR 2100
#define IDC_CPC_CONTRAST 2101
#define IDC_CPC_CONTRAST_SPIN 2102
#define IDC_SSC_DENSITY_BAR 2108
#define IDC_SSC_DENSITY 2109
#define IDC_SSC_DENSITY_SPIN 2110
// Distribution number.
#define IDC_DN_EDIT 2109
// The two numbers 2109 and 2110 are also those of the density edit and spin in the stamp colour
// dialog; the window passed with them tells them apart.
#define IDC_DN_SPIN 2110
#define IDC_DN_FIXED 2167
#define IDC_DN_NEEDED 2168
#define IDC_DN_PREVIEW 2169
// Type 3.
#define IDC_T3_STRING_LABEL 2367

#define HELP_TOPIC_CPE 4700
#define HELP_TOPIC_CP_COLOR 5800
#define HELP_TOPIC_SS_COLOR 5850
#define HELP_TOPIC_DISTRIBUTION 5940
#define CPE_DIALOG_TYPE2 2
#define SNAPSHOT_TARGET_CPE 1
#define DATE_TARGET_COPY_PROTECT 1
#define IDD_DATE_TIME_FORMAT 2083
#define TALL_ITEM 32
#define COLOR_ITEM 20
#define SMALL_COLOR_ITEM 16
#define MSG_CAPTION 1
#define MSG_RANGE_HEAD 2
#define MSG_NO_ITEM_CAPTION 7
#define MSG_NO_ITEM 260
#define MSG_DENSITY_RANGE 94
#define MSG_CONTRAST_RANGE 95
#define DENSITY_MIN COPY_PROTECT_DENSITY_MIN
#define DENSITY_MAX COPY_PROTECT_DENSITY_MAX
#define CONTRAST_MIN COPY_PROTECT_CONTRAST_MIN
#define CONTRAST_MAX COPY_PROTECT_CONTRAST_MAX
#define SMALL_NUMBER_CHARS 2
#define DISTRIBUTION_CHARS 8
#define EDIT_UNITS 64

// Without model information the type is 0, which gives the full set of pages and controls.
DWORD DialogType(void) { return g_pModelInfo ? g_pModelInfo->CopyProtect_DlgType : 0; }
OEMDEV *Oem(HWND window) { return GetOEMDevPtr(GetPageContext(window)); }
// Two results take a change back. With another result the callers leave the written value in the
// record.
bool Refused(int result) { return result == CST_RESULT_DECLINED || result == CST_RESULT_CONFLICT; }
bool Checked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }
void Check(HWND window, int id, bool on) { CheckDlgButton(window, id, on ? BST_CHECKED : BST_UNCHECKED); }
void Enable(HWND window, int id, BOOL on) { EnableIfVisible(GetDlgItem(window, id), on); }

void FillTable(HWND window, int comboId, LPCSTR table, BOOL tall)
{
    const OptionTable *t = FindOptionTable(table);
    FillComboFromList(window, comboId, t ? (const OptionEntry *)t->entries : NULL, tall);
}
// The selected row's value; FALSE without a selection.
BOOL SelectedValue(HWND window, int comboId, INT32 *value)
{
    const BYTE *row = SelectedComboRow(window, comboId);
    // Without a selection the value stays unset, so callers must test the result before they use
    // it.
    if (!row)
        return FALSE;
    *value = OptionEntryId(row);
    return TRUE;
}

// The row name of an owner-drawn item.
void ItemName(const DRAWITEMSTRUCT *item, WCHAR name[OPTION_NAME_LONG + 1], INT32 *value, OptionEntry *head)
{
    name[0] = 0;
    *value = 0;
    memset(head, 0, sizeof *head);
    // CB_ERR as item data means that no row is attached; the item is then treated as one with an
    // empty name and the value 0.
    const BYTE *row = (LONG_PTR)item->itemData != CB_ERR ? (const BYTE *)item->itemData : NULL;
    if (!row)
        return;
    // The row comes as plain bytes, so its head is copied out instead of being read through a cast
    // pointer.
    memcpy(head, row, sizeof *head);
    GetOptionEntryName(row, OPTION_ENTRY_NAMED, name, OPTION_NAME_LONG + 1);
    *value = head->nId;
}

// A strip picture item: cell `cell` of image/mask beside the row's name.
void DrawStripItem(const DRAWITEMSTRUCT *item, UINT image, UINT mask, int (*cellOf)(INT32))
{
    // An item number of -1 stands for an empty combo box, which has no row to draw; only the focus
    // is handled then. A pure focus change likewise skips the picture and the text.
    if (item->itemID != (UINT)-1 && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        FillItemBackground(item);
        WCHAR name[OPTION_NAME_LONG + 1];
        INT32 value;
        OptionEntry head;
        ItemName(item, name, &value, &head);
        (void)mask;
        DrawStripImageItem(item, ImageShapeOf(image), cellOf(value), name);
    }
    DrawComboItemFocus(item);
}
// A value other than 0 or 1 falls back to the first cell, so the strip is not read beyond its two
// cells.
int BinaryCell(INT32 value) { return value == 0 || value == 1 ? value : 0; }
// The strip runs against the values: value 0 takes cell 2, value 1 takes cell 1, and other values
// take cell 0.
int AngleCell(INT32 value) { return value == 0 ? 2 : value == 1 ? 1 : 0; }

// The copy-protect colour of the composite page: black, magenta and cyan swatches only.
UINT CopyProtectSwatch(INT32 value) { return value == 1 ? 1068 : value == 6 ? 1071 : value == 7 ? 1069 : 0; }
void DrawCopyProtectColorItem(const DRAWITEMSTRUCT *item, bool ownIcon)
{
    if (item->itemID != (UINT)-1 && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        FillItemBackground(item);
        WCHAR name[OPTION_NAME_LONG + 1];
        INT32 value;
        OptionEntry head;
        ItemName(item, name, &value, &head);
        UINT swatch = CopyProtectSwatch(value);
        // A marked row shows its own icon when the caller allows that. Otherwise the swatch for
        // its value is drawn, and a value without a swatch gets icon number 0 with the name. With
        // ownIcon false, value 6 draws picture 1071 even if the row is marked.
        if ((ownIcon && head.dwMarked) || !swatch)
            DrawIconTextItem(item, ownIcon && head.dwMarked ? head.wIcon : 0, name);
        else
            DrawStripImageItem(item, ImageShapeOf(swatch), 0, name);
    }
    DrawComboItemFocus(item);
}

// ---- the edit dialog's pages

struct TabRow {
    WORD templateId;
    DLGPROC proc;
    HWND window;
};
// The index is also the tab's position. Row 1 changes its template for dialog type 2, and a window
// is NULL while its page does not exist.
TabRow s_Tabs[2] = {{IDD_CPE_ITEMS, Dlg_CpePrintItemsPageProc, NULL},
                    {IDD_CPE_COMPOSITE, Dlg_CpeCompositePageProc, NULL}};

const DWORD kNoHelp[] = {0, 0};
// Stop-icon tooltips for the pages; the combo tips are the pages' own.
SettingDialogKind s_Edit = {IDD_CPE_EDIT, IDD_CPE_EDIT, DispStr_Dlg_CopyProtectEdit, kNoHelp, HELP_TOPIC_CPE, NULL,
                            NULL, TRUE, FALSE, NULL};

// The display-string row of the composite page's title follows its template.
void SetCompositeTemplate(WORD templateId)
{
    // The template and the string row must change together: TabTitle finds a page's title by its
    // template id. Both are file-wide or shared data, so the change outlasts the dialog until
    // WM_DESTROY sets 2145 again.
    s_Tabs[1].templateId = templateId;
    // Rows with either composite id are accepted, so the same loop switches to 192 and back to
    // 2145. A first id of 0 ends the table.
    for (DispStringEntry *row = DispStr_Dlg_CopyProtectEdit; row->nCtrlId[0]; row++)
        if (row->nCtrlId[0] == IDD_CPE_COMPOSITE || row->nCtrlId[0] == IDD_CPE_COMPOSITE_TYPE2)
            if (!lstrcmpA(row->szKey, "CPE_CompositeMethod"))
                row->nCtrlId[0] = templateId;
}

void TabTitle(WORD templateId, LPWSTR title, int cch)
{
    title[0] = 0;
    // The first row whose leading id is the template gives the title. Without such a row the tab
    // keeps the empty title set above.
    for (const DispStringEntry *row = DispStr_Dlg_CopyProtectEdit; row->nCtrlId[0]; row++)
        if (row->nCtrlId[0] == templateId) {
            lstrcpynW(title, row->szText, cch);
            return;
        }
}

int CurrentTab(HWND dialog) { return (int)SendDlgItemMessageW(dialog, IDC_TAB, TCM_GETCURSEL, 0, 0); }
HWND CurrentPage(HWND dialog)
{
    int tab = CurrentTab(dialog);
    // No selected tab gives -1 and therefore NULL, which the callers have to expect.
    return tab >= 0 && tab < 2 ? s_Tabs[tab].window : NULL;
}

void ShowPage(HWND page, BOOL show)
{
    if (!page)
        return;
    ShowWindow(page, show ? SW_SHOW : SW_HIDE);
    // Disabled as well as hidden, so that the page in the background takes no keyboard input.
    EnableWindow(page, show);
}

HWND CreatePage(HWND dialog, const TabRow &row, LPARAM context)
{
    HWND page = NULL;
    // Called without a buffer, the routine gives the size needed for the changed template; the
    // second call below fills the buffer.
    DWORD size = CopyDlgTemplateFixFont(g_hDlgResInst, row.templateId, NULL, 0);
    // The top bit of GetVersion is set on the Windows 9x line. Only there is the page made from a
    // template copy in memory; elsewhere it comes straight from the resource.
    if (GetVersion() & 0x80000000 && size) {
        BYTE *copy = (BYTE *)LocalAlloc(LPTR, size);
        if (copy && CopyDlgTemplateFixFont(g_hDlgResInst, row.templateId, copy, size))
            page = CreateDialogIndirectParamW(g_hDlgResInst, (LPCDLGTEMPLATEW)copy, dialog, row.proc, context);
        // The template is needed only while the page is being created. LocalFree accepts the NULL
        // of a failed allocation.
        LocalFree(copy);
    } else {
        page = CreateDialogParamW(g_hDlgResInst, MAKEINTRESOURCEW(row.templateId), dialog, row.proc, context);
    }
    UseTabBodyBackground(page);
    return page;
}

BOOL OnEditInit(HWND dialog, LPARAM lParam)
{
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    PageContext *context = GetPageContext(dialog);
    // Asked for before the pages exist, because they fill their string and pattern combo boxes
    // while they are being created.
    CpeQueryDevicePatterns(dialog, context);
    // This has to come before the loop below, which takes both the page template and the tab title
    // from the switched rows.
    if (DialogType() == CPE_DIALOG_TYPE2)
        SetCompositeTemplate(IDD_CPE_COMPOSITE_TYPE2);
    SettingDialogBeginOpening(&s_Edit, dialog, lParam);
    // The pages settle the settings as they open; a page that cannot be made takes that back.
    OEMDEV *oem = GetOEMDevPtr(context);
    OEMDEV *before = (OEMDEV *)LocalAlloc(LPTR, sizeof(OEMDEV));
    // If the copy could not be allocated, the dialog still opens, but a failed page then leaves
    // the settings as the first page settled them.
    if (before && oem)
        memcpy(before, oem, sizeof *before);
    HWND tab = GetDlgItem(dialog, IDC_TAB);
    RECT display = {};
    GetWindowRect(tab, &display);
    // The rectangle is turned from screen into dialog coordinates, since the pages are placed as
    // children of the dialog. TCM_ADJUSTRECT then shrinks it from the whole tab control to its
    // display area.
    MapWindowPoints(NULL, dialog, (POINT *)&display, 2);
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, (LPARAM)&display);
    for (int i = 0; i < 2; i++) {
        s_Tabs[i].window = CreatePage(dialog, s_Tabs[i], lParam);
        if (!s_Tabs[i].window) {
            if (before && oem)
                memcpy(oem, before, sizeof *before);
            LocalFree(before);
            // A first page that was already made is not destroyed here; its window stays in
            // s_Tabs, and WM_DESTROY clears it away.
            EndDialog(dialog, IDCANCEL);
            return FALSE;
        }
        WCHAR title[DISP_TEXT_UNITS + 1];
        TabTitle(s_Tabs[i].templateId, title, ARRAYSIZE(title));
        TCITEMW item = {};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = title;
        item.lParam = (LPARAM)s_Tabs[i].window;
        SendMessageW(tab, TCM_INSERTITEMW, (WPARAM)i, (LPARAM)&item);
        RECT page = {}, tabItem = {};
        GetWindowRect(s_Tabs[i].window, &page);
        SendMessageW(tab, TCM_GETITEMRECT, 0, (LPARAM)&tabItem);
        int width = page.right - page.left, height = page.bottom - page.top;
        // The page is centred across the display area: with left 10, right 450 and a page 400
        // wide, x is 10 + (440 - 400) / 2 = 30. Downwards it starts one tab height below the
        // area's top.
        int x = display.left + (display.right - display.left - width) / 2;
        SetWindowPos(s_Tabs[i].window, HWND_TOP, x, display.top + (tabItem.bottom - tabItem.top), width, height,
                     SWP_NOACTIVATE);
        // Both pages start hidden; the first is shown below, after its enter message.
        ShowPage(s_Tabs[i].window, FALSE);
    }
    LocalFree(before);
    // TCM_SETCURSEL sends no change notification, so the first page is entered and shown by hand.
    SendMessageW(tab, TCM_SETCURSEL, 0, 0);
    SendMessageW(s_Tabs[0].window, CPE_PAGE_ENTER, 0, 0);
    ShowPage(s_Tabs[0].window, TRUE);
    // Posted instead of sent, so that the focus moves to the tab after the opening is complete.
    PostMessageW(dialog, WM_NEXTDLGCTL, (WPARAM)tab, TRUE);
    // Taken last, after the pages have settled the settings: the snapshot holds the settled
    // values, not those the dialog was opened with.
    SettingDialogSnapshot(dialog);
    return TRUE;
}

INT_PTR OnEditNotify(HWND dialog, const NMHDR *header)
{
    if (!header || header->idFrom != IDC_TAB)
        return 0;
    // The old tab is still selected at this point, so CurrentPage gives the page being left. It
    // stores its controls, and a nonzero answer from it would hold the tab in place.
    if (header->code == TCN_SELCHANGING) {
        HWND page = CurrentPage(dialog);
        if (page && SendMessageW(page, CPE_PAGE_LEAVE, 0, 0)) {
            // The return value of a dialog procedure only says that the message was handled. The
            // tab control reads its answer from DWLP_MSGRESULT, where 1 forbids the switch and 0
            // allows it.
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
            return 1;
        }
        ShowPage(page, FALSE);
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
        return 1;
    }
    // By now the new tab is selected. The page is filled before it is shown, so the old contents
    // do not appear first.
    if (header->code == TCN_SELCHANGE) {
        HWND page = CurrentPage(dialog);
        if (page) {
            SendMessageW(page, CPE_PAGE_ENTER, 0, 0);
            ShowPage(page, TRUE);
        }
        return 1;
    }
    return 0;
}

INT_PTR OnEditCommand(HWND dialog, WPARAM wParam)
{
    switch (wParam) {
    case IDOK: {
        // Only the visible page has to store its controls; the other one did so when its tab was
        // left, or was never entered.
        HWND page = CurrentPage(dialog);
        if (!page || !SendMessageW(page, CPE_PAGE_LEAVE, 0, 0))
            EndDialog(dialog, IDOK);
        return 1;
    }
    case IDCANCEL:
        SettingDialogCancel(dialog);
        return 1;
    case IDC_SETTING_HELP:
        SettingDialogHelpButton(&s_Edit, dialog);
        return 1;
    // These ids belong to controls on the pages. A command with one of them that reaches the
    // dialog is handed to the visible page, with that page's own control as the sender.
    case IDC_SETTING_DEFAULT:
    case IDC_DATE_FORMAT:
    case IDC_START_EDIT:
    case IDC_CP_COLOR_EDIT:
    case IDC_SS_COLOR_EDIT: {
        HWND page = CurrentPage(dialog);
        if (page)
            SendMessageW(page, WM_COMMAND, wParam, (LPARAM)GetDlgItem(page, (int)wParam));
        return 1;
    }
    }
    return 0;
}

// ---- print items page

const DWORD kItemsHelp[] = {
    IDC_ITEM_GROUP, 4720, IDC_STRING, 4730, IDC_STRING_COMBO, 4730, IDC_DATE, 4740, IDC_DATE_LABEL, 4750,
    IDC_DATE_PREVIEW, 4750, IDC_DATE_FORMAT, 4760, IDC_SERIAL, 4770, IDC_DISTRIBUTION, 4780, IDC_START_LABEL, 4790,
    IDC_START_TEXT, 4790, IDC_START_EDIT, 4800, IDC_JOB, 4810, IDC_TEXT_GROUP, 4820, IDC_SIZE_LABEL, 4830,
    IDC_TEXT_SIZE, 4830, IDC_ANGLE_LABEL, 4840, IDC_ANGLE, 4840, IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON, 0, 0,
};
const INT32 kItemsReadOnly[] = {
    IDC_ITEM_GROUP, IDC_STRING, IDC_STRING_COMBO, IDC_DATE, IDC_DATE_LABEL, IDC_DATE_PREVIEW, IDC_SERIAL,
    IDC_DISTRIBUTION, IDC_START_LABEL, IDC_START_TEXT, IDC_JOB, IDC_TEXT_GROUP, IDC_SIZE_LABEL, IDC_TEXT_SIZE,
    IDC_ANGLE_LABEL, IDC_ANGLE, IDC_SETTING_DEFAULT, 0,
};
SettingDialogKind s_Items = {IDD_CPE_ITEMS, IDD_CPE_ITEMS, NULL, kItemsHelp, HELP_TOPIC_CPE, kItemsReadOnly, NULL,
                             TRUE, TRUE, NULL};

// Ties a check box to its flag in the settings record by a byte offset. The flag is read and
// written as one BYTE, so a wider field must not be entered in the table.
struct ItemBox {
    int id;
    size_t offset;
};
const ItemBox kItemBoxes[] = {
    {IDC_STRING, offsetof(OEMDEV, bStamp)},
    {IDC_DATE, offsetof(OEMDEV, bTimeDate)},
    {IDC_SERIAL, offsetof(OEMDEV, bSerialNo)},
    {IDC_DISTRIBUTION, offsetof(OEMDEV, bDistributionNumber)},
    {IDC_JOB, offsetof(OEMDEV, bJobNumber)},
};

// The tooltip window of the edit dialog is used, since the pages have none of their own. An id of
// 0 checks the settings as a whole, as at opening, on entering a page and after the default
// button; otherwise it names the control that was changed.
int PageCheck(HWND page, WORD id) { return DoConstraints(0, page, s_Edit.hTooltip, id, -1); }

// The page opens its own help, hooks and stop icons; the enclosing dialog keeps the snapshot and
// the tooltip window.
void BeginPage(SettingDialogKind *kind, HWND page, LPARAM context)
{
    // The context has to be stored first, because Oem finds the settings through the page window.
    SetWindowLongPtrW(page, DWLP_USER, context);
    ReplaceDlgDispString(page, DispStr_Dlg_CopyProtectEdit);
    if (kind->bStopIcons) {
        CreateStopIconToolWnds(page);
        StoreStopIconRect(page);
    }
}

void ShowItemTexts(HWND page)
{
    OEMDEV *oem = Oem(page);
    if (!oem)
        return;
    WCHAR text[128];
    // If the format gives no text, the preview keeps what it showed before.
    if (FormatDateTimeStampText(oem->CP_DateTime.wDateFormat, oem->CP_DateTime.bTimeFormat,
                                oem->CP_DateTime.wTimeFormat, text, ARRAYSIZE(text)))
        SetDlgItemTextW(page, IDC_DATE_PREVIEW, text);
    FormatStartNumberText(oem->dwStartNumber, oem->bDigit, text, ARRAYSIZE(text));
    SetDlgItemTextW(page, IDC_START_TEXT, text);
}

void ShowItems(HWND page)
{
    OEMDEV *oem = Oem(page);
    if (!oem)
        return;
    // The combo boxes are filled before anything is selected in them, as filling them anew drops
    // the previous rows and the selection.
    CpeFillStringCombo(page);
    FillTable(page, IDC_TEXT_SIZE, "CPE_TextSize", FALSE);
    FillTable(page, IDC_ANGLE, "CPE_TextAngle", TRUE);
    for (const ItemBox &b : kItemBoxes)
        Check(page, b.id, ((const BYTE *)oem)[b.offset] != 0);
    CpeSelectString(page, GetPageContext(page));
    SelectComboRowById(page, IDC_TEXT_SIZE, oem->nPatternSize);
    SelectComboRowById(page, IDC_ANGLE, oem->nAngle);
    ShowItemTexts(page);
}

bool NoItemTicked(HWND page)
{
    for (const ItemBox &b : kItemBoxes)
        if (Checked(page, b.id))
            return false;
    return true;
}

// None of the five items ticked: the warning, and when it could be shown the string item is
// ticked again. TRUE when it was.
BOOL ForceAnItem(HWND page)
{
    OEMDEV *oem = Oem(page);
    // The ticks on the page decide, not the record. The message comes last in the condition, so it
    // appears only when all five boxes are clear; if it cannot be shown, nothing is forced.
    if (!oem || !NoItemTicked(page) ||
        !ShowMessageStrBox(page, MSG_NO_ITEM_CAPTION * MESSAGE_SLOT_UNITS, MSG_NO_ITEM * MESSAGE_SLOT_UNITS))
        return FALSE;
    SetDlgFocus(page, IDC_STRING);
    CpeForceStringItem(oem, FALSE);
    Check(page, IDC_STRING, true);
    return TRUE;
}

void EnableItems(HWND page)
{
    OEMDEV *oem = Oem(page);
    if (!oem)
        return;
    // Done first, because it may switch the string item back on, and the lines below enable
    // controls by the flags in the record.
    ForceAnItem(page);
    Enable(page, IDC_STRING_COMBO, oem->bStamp != 0);
    for (int id : {IDC_DATE_LABEL, IDC_DATE_PREVIEW, IDC_DATE_FORMAT})
        Enable(page, id, oem->bTimeDate != 0);
    for (int id : {IDC_START_LABEL, IDC_START_TEXT, IDC_START_EDIT})
        Enable(page, id, oem->bDistributionNumber != 0);
    // Type 2 has no distribution or job number, so their controls are hidden on each call,
    // whatever the flags say.
    if (DialogType() == CPE_DIALOG_TYPE2)
        for (int id : {IDC_DISTRIBUTION_ICON, IDC_DISTRIBUTION, IDC_START_LABEL, IDC_START_TEXT, IDC_START_EDIT, IDC_JOB})
            ShowDlgItem(page, id, FALSE);
    // Comes last, so that a read-only dialog overrides the controls enabled above.
    SettingDialogApplyReadOnly(&s_Items, page);
}

// Leaving the page: the boxes, the string, the size and the angle stored. Never refuses.
void LeaveItems(HWND page)
{
    OEMDEV *oem = Oem(page);
    // When the string item had to be forced, the record already holds it, and the page's other
    // controls are not stored in this pass.
    if (!oem || ForceAnItem(page))
        return;
    // The boxes are stored again although each click already did so; the record then agrees with
    // what the page shows.
    for (const ItemBox &b : kItemBoxes)
        ((BYTE *)oem)[b.offset] = Checked(page, b.id) ? 1 : 0;
    CpeStoreString(page, GetPageContext(page));
    INT32 value;
    if (SelectedValue(page, IDC_TEXT_SIZE, &value))
        oem->nPatternSize = (BYTE)value;
    if (SelectedValue(page, IDC_ANGLE, &value))
        oem->nAngle = (SHORT)value;
}

void OnItemBox(HWND page, const ItemBox &box)
{
    // The settings pointer is used untested here: OnItemsCommand, the caller, has already returned
    // when there is none.
    BYTE *field = (BYTE *)Oem(page) + box.offset, old = *field;
    *field = Checked(page, box.id) ? 1 : 0;
    // The check works on the record, so the new flag must be in place before it. On a refusal both
    // the flag and the tick go back.
    if (Refused(PageCheck(page, (WORD)box.id))) {
        *field = old;
        Check(page, box.id, old != 0);
    }
    // Runs after a refusal as well. If the click cleared the last of the five boxes, this call
    // brings up the warning.
    EnableItems(page);
}

void OnItemsDefault(HWND page)
{
    SetDlgFocus(page, IDC_SETTING_DEFAULT);
    OEMDEV *oem = Oem(page);
    const OEMDEV *d = GetDefaultOEMDevPtr(GetPageContext(page));
    if (!oem || !d)
        return;
    // Only the fields this page edits are reset, including the date format and start number set in
    // its sub-dialogs. The composite page's fields stay as they are.
    oem->bStamp = d->bStamp;
    oem->nStampType = d->nStampType;
    oem->nFixedStamp = d->nFixedStamp;
    oem->nRecordStamp = d->nRecordStamp;
    oem->bTimeDate = d->bTimeDate;
    oem->CP_DateTime = d->CP_DateTime;
    oem->bSerialNo = d->bSerialNo;
    oem->bDistributionNumber = d->bDistributionNumber;
    oem->dwStartNumber = d->dwStartNumber;
    oem->bDigit = d->bDigit;
    oem->bJobNumber = d->bJobNumber;
    oem->nPatternSize = d->nPatternSize;
    oem->nAngle = d->nAngle;
    ShowItems(page);
    PageCheck(page, 0);
    EnableItems(page);
}

INT_PTR OnItemsCommand(HWND page, WPARAM wParam)
{
    WORD id = LOWORD(wParam), code = HIWORD(wParam);
    OEMDEV *oem = Oem(page);
    if (!oem)
        return 0;
    // The whole wParam is compared, not just its low word: it equals the bare id only when the
    // notification code is 0, a button click.
    for (const ItemBox &b : kItemBoxes)
        if (wParam == (WPARAM)b.id) {
            OnItemBox(page, b);
            return 1;
        }
    if (wParam == IDC_SETTING_DEFAULT) {
        OnItemsDefault(page);
        return 1;
    }
    if (wParam == IDC_DATE_FORMAT) {
        // The date dialog is given only the page context, so the target is left in the sheet's
        // work area before it opens.
        SheetWorkArea *work = GetSheetWorkArea(GetPageContext(page));
        if (work)
            work->dtTarget = DATE_TARGET_COPY_PROTECT;
        if (MyDialogBox(g_hDlgResInst, page, IDD_DATE_TIME_FORMAT, Dlg_DateTimeFormatProc,
                        (LPARAM)GetPageContext(page)) == IDOK)
            ShowItemTexts(page);
        return 1;
    }
    if (wParam == IDC_START_EDIT) {
        // As with the date dialog, the target has to be set before the dialog starts.
        SheetWorkArea *work = GetSheetWorkArea(GetPageContext(page));
        if (work)
            work->snTarget = SNAPSHOT_TARGET_CPE;
        if (MyDialogBox(g_hDlgResInst, page, IDD_DISTRIBUTION, Dlg_DistributionNumProc,
                        (LPARAM)GetPageContext(page)) == IDOK)
            ShowItemTexts(page);
        return 1;
    }
    // Only a selection the user has accepted counts; a row merely passed over in the open list
    // changes nothing.
    if (code != CBN_SELENDOK)
        return 0;
    if (id == IDC_STRING_COMBO) {
        // One string choice is spread over three fields, so all three are kept and put back
        // together when the check refuses.
        BYTE type = oem->nStampType, fixed = oem->nFixedStamp, record = oem->nRecordStamp;
        CpeStoreString(page, GetPageContext(page));
        if (Refused(PageCheck(page, IDC_STRING_COMBO))) {
            oem->nStampType = type;
            oem->nFixedStamp = fixed;
            oem->nRecordStamp = record;
            CpeSelectString(page, GetPageContext(page));
        }
    } else if (id == IDC_TEXT_SIZE || id == IDC_ANGLE) {
        INT32 value;
        if (!SelectedValue(page, id, &value))
            return 1;
        // Both fields are kept although one changes; on a refusal the unchanged one simply gets
        // its own value back.
        BYTE size = oem->nPatternSize;
        SHORT angle = oem->nAngle;
        if (id == IDC_TEXT_SIZE)
            oem->nPatternSize = (BYTE)value;
        else
            oem->nAngle = (SHORT)value;
        if (Refused(PageCheck(page, id))) {
            oem->nPatternSize = size;
            oem->nAngle = angle;
            SelectComboRowById(page, id, id == IDC_TEXT_SIZE ? size : angle);
        }
    } else {
        return 0;
    }
    EnableItems(page);
    return 1;
}

// ---- composite page

const DWORD kCompositeHelp[] = {
    IDC_PICTURE, HELP_TOPIC_NONE, IDC_METHOD_CP, 4870, IDC_METHOD_SS, 4880, IDC_CP_GROUP, 4890, 2150, 4900,
    IDC_EFFECT, 4900, 2152, 4910, IDC_CP_PLACEMENT, 4910, IDC_PATTERN_LABEL, 4920, IDC_PATTERN, 4920, 2156, 4930,
    IDC_CP_COLOR, 4930, IDC_CP_COLOR_EDIT, 4940, IDC_SS_GROUP, 4950, 2160, 4960, IDC_SS_PLACEMENT, 4960,
    IDC_SS_COLOR_LABEL, 4970, IDC_SS_COLOR, 4970, IDC_SS_COLOR_EDIT, 4980, IDC_SETTING_DEFAULT,
    HELP_TOPIC_DEFAULT_BUTTON, 0, 0,
};
const INT32 kCompositeReadOnly[] = {
    IDC_METHOD_CP, IDC_METHOD_SS, IDC_CP_GROUP, 2150, IDC_EFFECT, 2152, IDC_CP_PLACEMENT, IDC_PATTERN_LABEL,
    IDC_PATTERN, 2156, IDC_CP_COLOR, IDC_SS_GROUP, 2160, IDC_SS_PLACEMENT, IDC_SS_COLOR_LABEL, IDC_SS_COLOR,
    IDC_SETTING_DEFAULT, 0,
};
SettingDialogKind s_Composite = {IDD_CPE_COMPOSITE, IDD_CPE_COMPOSITE, NULL, kCompositeHelp, HELP_TOPIC_CPE,
                                 kCompositeReadOnly, NULL, FALSE, TRUE, NULL};
SettingDialogKind s_CompositeType2 = {IDD_CPE_COMPOSITE_TYPE2, IDD_CPE_COMPOSITE_TYPE2, NULL, kCompositeHelp,
                                      HELP_TOPIC_CPE, kCompositeReadOnly, NULL, FALSE, TRUE, NULL};
// The page's own controls decide, not the dialog type: the full template has the copy-protect
// method button, the reduced one does not.
SettingDialogKind *CompositeKind(HWND page) { return GetDlgItem(page, IDC_METHOD_CP) ? &s_Composite : &s_CompositeType2; }
// Both conditions are needed: the type may not be 2, and the method button must really be on the
// page.
bool FullComposite(HWND page) { return DialogType() != CPE_DIALOG_TYPE2 && GetDlgItem(page, IDC_METHOD_CP); }

// A combo of the composite page, its table and its field.
struct CompositeCombo {
    int id;
    LPCSTR table;
    // Where the value sits in the settings record, and its width: 1 for a BYTE, 2 for a SHORT.
    // ReadValue and WriteValue treat every other size as 2.
    size_t offset, size;
    // True for the stamp rows, which are selected and stored only on the full page.
    bool full;
};
const CompositeCombo kCompositeCombos[] = {
    {IDC_EFFECT, "CPE_CP_Effect", offsetof(OEMDEV, nPattern), 1, false},
    {IDC_CP_PLACEMENT, "CPE_CP_Placement", offsetof(OEMDEV, nCPE_CP_Placement), 1, false},
    {IDC_CP_COLOR, "CPE_CP_Color", offsetof(OEMDEV, nCPE_CP_Color), 2, false},
    {IDC_SS_PLACEMENT, "CPE_SS_Placement", offsetof(OEMDEV, nCPE_SS_Placement), 1, true},
    {IDC_SS_COLOR, "CPE_SS_Color", offsetof(OEMDEV, nCPE_SS_Color), 2, true},
};
const CompositeCombo *FindCompositeCombo(int id)
{
    for (const CompositeCombo &c : kCompositeCombos)
        if (c.id == id)
            return &c;
    return NULL;
}
INT32 ReadValue(const OEMDEV *oem, const CompositeCombo &c)
{
    const BYTE *at = (const BYTE *)oem + c.offset;
    if (c.size == 1)
        return *at;
    // A two-byte value is copied, because its offset in the record need not be aligned. It keeps
    // its sign, while a one-byte value comes out as 0 to 255.
    SHORT v;
    memcpy(&v, at, sizeof v);
    return v;
}
void WriteValue(OEMDEV *oem, const CompositeCombo &c, INT32 value)
{
    BYTE *at = (BYTE *)oem + c.offset;
    if (c.size == 1) {
        *at = (BYTE)value;
    } else {
        // Only the low 16 bits are kept: 65535 is stored as -1, and ReadValue returns it as -1.
        SHORT v = (SHORT)(WORD)value;
        memcpy(at, &v, sizeof v);
    }
}

void ShowComposite(HWND page)
{
    OEMDEV *oem = Oem(page);
    if (!oem)
        return;
    bool full = FullComposite(page);
    // The reduced template may lack some of these controls, so each one is looked up before it is
    // filled.
    for (const CompositeCombo &c : kCompositeCombos)
        if (GetDlgItem(page, c.id)) {
            bool tall = c.id == IDC_EFFECT || c.id == IDC_CP_PLACEMENT || c.id == IDC_SS_PLACEMENT;
            FillTable(page, c.id, c.table, tall);
            if (!c.full || full)
                SelectComboRowById(page, c.id, ReadValue(oem, c));
        }
    if (GetDlgItem(page, IDC_PATTERN)) {
        CpeFillPatternCombo(page);
        if (full)
            CpeSelectPattern(page, GetPageContext(page));
    }
    // The two buttons are set from one flag, so exactly one of them is ticked. On the reduced
    // page, which has no buttons, this does nothing.
    Check(page, IDC_METHOD_CP, oem->bCompositeMethod != 0);
    Check(page, IDC_METHOD_SS, oem->bCompositeMethod == 0);
}

void EnableComposite(HWND page)
{
    OEMDEV *oem = Oem(page);
    if (!oem)
        return;
    // The reduced page offers the copy-protect group alone: it stays usable whatever the method.
    BOOL cp = oem->bCompositeMethod != 0 || !FullComposite(page);
    // Runs over the consecutive ids 2149 to 2158, which takes in the labels 2150, 2152 and 2156
    // that have no name here. An id added in this range would be switched along with them.
    for (int id = IDC_CP_GROUP; id <= IDC_CP_COLOR_EDIT; id++)
        Enable(page, id, cp);
    // The stamp group takes the opposite state, so only one of the two groups is usable at a time.
    for (int id : {IDC_SS_GROUP, 2160, IDC_SS_PLACEMENT, IDC_SS_COLOR_LABEL, IDC_SS_COLOR, IDC_SS_COLOR_EDIT})
        Enable(page, id, !cp);
    SettingDialogApplyReadOnly(CompositeKind(page), page);
}

void LeaveComposite(HWND page)
{
    OEMDEV *oem = Oem(page);
    if (!oem)
        return;
    bool full = FullComposite(page);
    // Without the method buttons Checked would answer false, and the reduced page would store 0
    // over the method.
    if (full)
        oem->bCompositeMethod = Checked(page, IDC_METHOD_CP) ? 1 : 0;
    for (const CompositeCombo &c : kCompositeCombos) {
        INT32 value;
        // A combo box without a selection leaves its field as it was.
        if ((!c.full || full) && SelectedValue(page, c.id, &value))
            WriteValue(oem, c, value);
    }
    if (full)
        CpeStorePattern(page, GetPageContext(page));
}

void OnMethod(HWND page, int id)
{
    OEMDEV *oem = Oem(page);
    Check(page, IDC_METHOD_CP, id == IDC_METHOD_CP);
    Check(page, IDC_METHOD_SS, id == IDC_METHOD_SS);
    // The old method is kept for two uses: to take a refused change back, and to find out below
    // whether the picture must be redrawn.
    BYTE old = oem->bCompositeMethod;
    oem->bCompositeMethod = id == IDC_METHOD_CP ? 1 : 0;
    if (Refused(PageCheck(page, (WORD)id))) {
        oem->bCompositeMethod = old;
        Check(page, IDC_METHOD_CP, old != 0);
        Check(page, IDC_METHOD_SS, old == 0);
    }
    // Compared after a possible refusal, so a method that was set back causes no redraw.
    if (old != oem->bCompositeMethod)
        InvalidateRect(GetDlgItem(page, IDC_PICTURE), NULL, TRUE);
    EnableComposite(page);
}

void OnCompositeDefault(HWND page)
{
    SetDlgFocus(page, IDC_SETTING_DEFAULT);
    OEMDEV *oem = Oem(page);
    const OEMDEV *d = GetDefaultOEMDevPtr(GetPageContext(page));
    if (!oem || !d)
        return;
    // The densities and the contrast have no control on this page, being edited in the two colour
    // dialogs, but they return to their defaults together with the colours.
    oem->bCompositeMethod = d->bCompositeMethod;
    oem->nPattern = d->nPattern;
    oem->nBackPattern = d->nBackPattern;
    oem->nCPE_CP_Placement = d->nCPE_CP_Placement;
    oem->nCPE_CP_Color = d->nCPE_CP_Color;
    oem->nCPE_SS_Placement = d->nCPE_SS_Placement;
    oem->nCPE_SS_Color = d->nCPE_SS_Color;
    oem->nCPE_CP_Density = d->nCPE_CP_Density;
    oem->nCPE_CP_Contrast = d->nCPE_CP_Contrast;
    oem->nCPE_SS_Density = d->nCPE_SS_Density;
    ShowComposite(page);
    PageCheck(page, 0);
    // The picture shows the method, which only the full page lets the user choose, so only there
    // is it redrawn.
    if (FullComposite(page))
        InvalidateRect(GetDlgItem(page, IDC_PICTURE), NULL, TRUE);
    EnableComposite(page);
}

INT_PTR OnCompositeCommand(HWND page, WPARAM wParam)
{
    WORD id = LOWORD(wParam), code = HIWORD(wParam);
    OEMDEV *oem = Oem(page);
    if (!oem)
        return 0;
    switch (wParam) {
    case IDC_METHOD_CP:
    case IDC_METHOD_SS:
        OnMethod(page, (int)wParam);
        return 1;
    case IDC_SETTING_DEFAULT:
        OnCompositeDefault(page);
        return 1;
    case IDC_CP_COLOR_EDIT:
        // The colour dialog writes to the same record, so after OK the combo box just follows the
        // stored colour. After Cancel the record is as before and the selection still fits.
        if (MyDialogBox(g_hDlgResInst, page, IDD_CPE_CP_COLOR, Dlg_CpeCPColorProc, (LPARAM)GetPageContext(page)) ==
            IDOK)
            SelectComboRowById(page, IDC_CP_COLOR, oem->nCPE_CP_Color);
        return 1;
    case IDC_SS_COLOR_EDIT:
        if (MyDialogBox(g_hDlgResInst, page, IDD_CPE_SS_COLOR, Dlg_CpeSSColorProc, (LPARAM)GetPageContext(page)) ==
            IDOK)
            SelectComboRowById(page, IDC_SS_COLOR, oem->nCPE_SS_Color);
        return 1;
    }
    if (code != CBN_SELENDOK)
        return 0;
    if (id == IDC_PATTERN) {
        // CpeStorePattern may overwrite this field, so it is saved first for the case of a
        // refusal.
        BYTE old = oem->nBackPattern;
        CpeStorePattern(page, GetPageContext(page));
        if (Refused(PageCheck(page, IDC_PATTERN))) {
            oem->nBackPattern = old;
            CpeSelectPattern(page, GetPageContext(page));
        }
    } else if (const CompositeCombo *c = FindCompositeCombo(id)) {
        // The old value is read before the write and through the same table row, so the undo uses
        // the same width and offset.
        INT32 value, old = ReadValue(oem, *c);
        if (!SelectedValue(page, id, &value))
            return 1;
        WriteValue(oem, *c, value);
        if (Refused(PageCheck(page, id))) {
            WriteValue(oem, *c, old);
            SelectComboRowById(page, id, old);
        }
    } else {
        return 0;
    }
    EnableComposite(page);
    return 1;
}

void DrawCompositePicture(HWND page, const DRAWITEMSTRUCT *item)
{
    OEMDEV *oem = Oem(page);
    bool cp = oem && oem->bCompositeMethod;
    UINT image = cp ? 11110 : 11108, mask = cp ? 11111 : 11109;
    FillParentBackground(item);
    // The bitmap is loaded only to learn its width and is released at once; DrawMaskedPair gets
    // the picture by number.
    HBITMAP bitmap = LoadImageBitmap(image);
    ULONGLONG size = bitmap ? GetBitmapSize(bitmap) : 0;
    if (bitmap)
        DeleteObject(bitmap);
    // The size comes as one 64-bit value, whose low half is the width. A picture that cannot be
    // loaded counts as 0 wide.
    int width = (int)(DWORD)size;
    // Centres the picture across the item: in an item 200 wide, a picture of 120 starts 40 from
    // the left edge.
    int x = item->rcItem.left + (item->rcItem.right - item->rcItem.left - width) / 2;
    DrawMaskedPair(item->hDC, image, mask, x, item->rcItem.top, 0, 0);
}

// ---- colour and distribution number dialogs: each keeps its own copy for Cancel

struct NumberControls {
    int editId, spinId, barId;
    // The place of a SHORT in the settings record: the value is read and written as two signed
    // bytes.
    size_t offset;
    INT32 minimum, maximum;
    int rangeSlot;
};
const NumberControls kCpNumbers[] = {
    {IDC_CPC_DENSITY, IDC_CPC_DENSITY_SPIN, IDC_CPC_DENSITY_BAR, offsetof(OEMDEV, nCPE_CP_Density), DENSITY_MIN,
     DENSITY_MAX, MSG_DENSITY_RANGE},
    {IDC_CPC_CONTRAST, IDC_CPC_CONTRAST_SPIN, IDC_CPC_CONTRAST_BAR, offsetof(OEMDEV, nCPE_CP_Contrast), CONTRAST_MIN,
     CONTRAST_MAX, MSG_CONTRAST_RANGE},
};
const NumberControls kSsNumbers[] = {
    {IDC_SSC_DENSITY, IDC_SSC_DENSITY_SPIN, IDC_SSC_DENSITY_BAR, offsetof(OEMDEV, nCPE_SS_Density), DENSITY_MIN,
     DENSITY_MAX, MSG_DENSITY_RANGE},
};

// Describes one colour dialog, so that a single procedure can serve both: the colour's combo box
// and field, the number controls, and the copy of the record that Cancel brings back.
struct ColorDialog {
    SettingDialogKind *kind;
    int comboId;
    LPCSTR table;
    size_t colorOffset;
    const NumberControls *numbers;
    size_t count;
    OEMDEV *snapshot;
};

const DWORD kCpColorHelp[] = {2091, 4932, IDC_CPC_COLOR, 4932, 2093, 5810, 2094, 5810, 2095, 5810, 2096, 5810,
                              2097, 5810, 2098, 5810, 2099, 5820, 2120, 5820, 2121, 5820, 2100, 5820, 2101, 5820,
                              2102, 5820, IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON, IDC_SETTING_SEPARATOR,
                              HELP_TOPIC_NONE, 0, 0};
const INT32 kCpColorReadOnly[] = {2091, 2092, 2093, 2094, 2095, 2096, 2097, 2098, 2099, 2100,
                                  2101, 2102, 2120, 2121, IDC_SETTING_DEFAULT, 0};
const DWORD kSsColorHelp[] = {2104, 4972, IDC_SS_COLOR, 4972, 2106, 5860, 2108, 5860, 2109, 5860, 2110, 5860,
                              2111, 5860, 2112, 5860, IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON,
                              IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE, 0, 0};
const INT32 kSsColorReadOnly[] = {2104, 2105, 2106, 2108, 2109, 2110, 2111, 2112, IDC_SETTING_DEFAULT, 0};

SettingDialogKind s_CpColor = {IDD_CPE_CP_COLOR, IDD_CPE_CP_COLOR, DispStr_Dlg_CPE_CP_ColorSetting, kCpColorHelp,
                               HELP_TOPIC_CP_COLOR, kCpColorReadOnly, NULL, TRUE, FALSE, NULL};
SettingDialogKind s_SsColor = {IDD_CPE_SS_COLOR, IDD_CPE_SS_COLOR, DispStr_Dlg_CPE_SS_ColorSetting, kSsColorHelp,
                               HELP_TOPIC_SS_COLOR, kSsColorReadOnly, NULL, TRUE, FALSE, NULL};
// Whole records, one for each dialog, valid from the dialog's opening until it closes. Nothing
// clears them; the next opening overwrites them.
OEMDEV s_CpColorCopy, s_SsColorCopy, s_DistributionCopy;
const ColorDialog kCpColor = {&s_CpColor, IDC_CPC_COLOR, "CPE_CP_Color2", offsetof(OEMDEV, nCPE_CP_Color),
                              kCpNumbers, ARRAYSIZE(kCpNumbers), &s_CpColorCopy};
const ColorDialog kSsColor = {&s_SsColor, IDC_SS_COLOR, "CPE_SS_Color2", offsetof(OEMDEV, nCPE_SS_Color),
                              kSsNumbers, ARRAYSIZE(kSsNumbers), &s_SsColorCopy};

SHORT ReadShort(const OEMDEV *oem, size_t offset)
{
    SHORT v;
    // Copied byte by byte, because a field's offset in the record need not be aligned for a SHORT.
    memcpy(&v, (const BYTE *)oem + offset, sizeof v);
    return v;
}
void WriteShort(OEMDEV *oem, size_t offset, SHORT v) { memcpy((BYTE *)oem + offset, &v, sizeof v); }

void TakeOwnCopy(HWND dialog, OEMDEV *copy)
{
    const OEMDEV *oem = Oem(dialog);
    if (oem)
        memcpy(copy, oem, sizeof *copy);
}
void CancelWithOwnCopy(HWND dialog, const OEMDEV *copy)
{
    OEMDEV *oem = Oem(dialog);
    // The whole record goes back, so fields that a check changed while the dialog was open are
    // restored too.
    if (oem)
        memcpy(oem, copy, sizeof *oem);
    EndDialog(dialog, IDCANCEL);
}

void ShowColorControls(HWND dialog, const ColorDialog &d)
{
    OEMDEV *oem = Oem(dialog);
    if (!oem)
        return;
    SelectComboRowById(dialog, d.comboId, ReadShort(oem, d.colorOffset));
    for (size_t i = 0; i < d.count; i++) {
        const NumberControls &n = d.numbers[i];
        SHORT v = ReadShort(oem, n.offset);
        // The thumb is placed anew only when the position changes: through both ends first.
        SendDlgItemMessageW(dialog, n.barId, TBM_SETPOS, FALSE, n.minimum);
        // With the maximum set just before, a value equal to the maximum would be no change, but
        // the step to the minimum ahead of it has already moved the thumb.
        SendDlgItemMessageW(dialog, n.barId, TBM_SETPOS, FALSE, n.maximum);
        SendDlgItemMessageW(dialog, n.barId, TBM_SETPOS, TRUE, v);
        // Setting the text raises EN_CHANGE, so OnColorNumberChange runs at once and writes the
        // same value back to the record.
        SetDlgItemInt(dialog, n.editId, (UINT)(INT)v, TRUE);
        SendDlgItemMessageW(dialog, n.spinId, UDM_SETPOS32, 0, v);
    }
}

void OnColorInit(HWND dialog, LPARAM lParam, const ColorDialog &d)
{
    SettingDialogBeginOpening(d.kind, dialog, lParam);
    // Taken before the controls are filled, since filling them raises EN_CHANGE, and that writes
    // to the record.
    TakeOwnCopy(dialog, d.snapshot);
    FillTable(dialog, d.comboId, d.table, FALSE);
    for (size_t i = 0; i < d.count; i++) {
        const NumberControls &n = d.numbers[i];
        // Two characters leave room for -9 to 99. The limit holds for typing, not for text set by
        // the program.
        SendDlgItemMessageW(dialog, n.editId, EM_LIMITTEXT, SMALL_NUMBER_CHARS, 0);
        if (SendDlgItemMessageW(dialog, n.spinId, UDM_GETBASE, 0, 0) != 10)
            SendDlgItemMessageW(dialog, n.spinId, UDM_SETBASE, 10, 0);
        SendDlgItemMessageW(dialog, n.spinId, UDM_SETRANGE32, (WPARAM)n.minimum, n.maximum);
        SendDlgItemMessageW(dialog, n.barId, TBM_SETRANGEMIN, FALSE, n.minimum);
        SendDlgItemMessageW(dialog, n.barId, TBM_SETRANGEMAX, TRUE, n.maximum);
    }
    ShowColorControls(dialog, d);
    SettingDialogApplyReadOnly(d.kind, dialog);
}

// A typed number: cut at its first character that is no digit or minus, stored within its range,
// the trackbar following.
void OnColorNumberChange(HWND dialog, const NumberControls &n)
{
    OEMDEV *oem = Oem(dialog);
    WCHAR text[EDIT_UNITS] = {};
    GetDlgItemTextW(dialog, n.editId, text, ARRAYSIZE(text));
    FilterNumericEdit(dialog, n.editId, text, TRUE, FALSE);
    INT32 v;
    // A text outside the range changes neither the record nor the trackbar, so the last valid
    // number stays until OK examines the text again.
    if (oem && ParseRangedNumber(text, n.minimum, n.maximum, &v)) {
        WriteShort(oem, n.offset, (SHORT)v);
        SendDlgItemMessageW(dialog, n.barId, TBM_SETPOS, TRUE, v);
    }
}

void OnColorScroll(HWND dialog, HWND bar, const ColorDialog &d)
{
    OEMDEV *oem = Oem(dialog);
    for (size_t i = 0; oem && i < d.count; i++) {
        const NumberControls &n = d.numbers[i];
        // WM_HSCROLL brings the bar's window, not its id, so each row's bar is looked up and
        // compared by its handle.
        if (GetDlgItem(dialog, n.barId) != bar)
            continue;
        INT32 v = (INT32)SendMessageW(bar, TBM_GETPOS, 0, 0);
        // The spin control and the edit follow the thumb, while the record is written directly and
        // does not depend on the EN_CHANGE this raises.
        SendDlgItemMessageW(dialog, n.spinId, UDM_SETPOS32, 0, v);
        SetDlgItemInt(dialog, n.editId, (UINT)v, TRUE);
        WriteShort(oem, n.offset, (SHORT)v);
    }
}

// OK: a colour must be chosen; a number outside its range names the range (when the message has
// a text) and keeps the dialog open with the focus on its edit.
void OnColorOk(HWND dialog, const ColorDialog &d)
{
    OEMDEV *oem = Oem(dialog);
    INT32 color;
    if (!oem)
        return;
    if (!SelectedValue(dialog, d.comboId, &color)) {
        SetDlgFocus(dialog, d.comboId);
        return;
    }
    // Stored before the numbers are examined. If one of them fails, the dialog stays open with the
    // new colour in the record, and Cancel can still bring the old one back.
    WriteShort(oem, d.colorOffset, (SHORT)(WORD)color);
    for (size_t i = 0; i < d.count; i++) {
        const NumberControls &n = d.numbers[i];
        WCHAR text[EDIT_UNITS] = {}, message[8] = {};
        GetDlgItemTextW(dialog, n.editId, text, ARRAYSIZE(text));
        // Only the range is tested here. A valid number was already stored by OnColorNumberChange
        // as it was typed.
        if (ParseRangedNumber(text, n.minimum, n.maximum, NULL))
            continue;
        // A short buffer is enough, as the text is fetched only to see whether there is one.
        GetMessageStrText(n.rangeSlot, message, ARRAYSIZE(message));
        if (message[0])
            ShowMessageStrBoxNum(dialog, MSG_CAPTION, MSG_RANGE_HEAD, n.rangeSlot, MB_ICONWARNING, n.minimum,
                                 n.maximum);
        SetDlgFocus(dialog, n.editId);
        // Stops at the first number out of range, so the user meets one message and one focused
        // edit at a time.
        return;
    }
    EndDialog(dialog, IDOK);
}

void OnColorDefault(HWND dialog, const ColorDialog &d)
{
    SetDlgFocus(dialog, IDC_SETTING_DEFAULT);
    OEMDEV *oem = Oem(dialog);
    const OEMDEV *defaults = GetDefaultOEMDevPtr(GetPageContext(dialog));
    if (!oem || !defaults)
        return;
    WriteShort(oem, d.colorOffset, ReadShort(defaults, d.colorOffset));
    for (size_t i = 0; i < d.count; i++)
        WriteShort(oem, d.numbers[i].offset, ReadShort(defaults, d.numbers[i].offset));
    // The controls are refilled from the record, so the combo box, trackbars, edits and spins all
    // follow the defaults just written.
    ShowColorControls(dialog, d);
}

INT_PTR ColorDialogProc(const ColorDialog &d, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    // The frame sees each message first; when it answers true, the message is finished and result
    // holds the value to return.
    if (SettingDialogPreDispatch(d.kind, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        OnColorInit(dialog, lParam, d);
        // Returning 0 here tells the system not to set the focus itself.
        return 0;
    case WM_COMMAND: {
        WORD id = LOWORD(wParam), code = HIWORD(wParam);
        // The full wParam is compared, so these cases match only when the notification code is 0,
        // as for a button click.
        switch (wParam) {
        case IDOK: OnColorOk(dialog, d); return 1;
        case IDCANCEL: CancelWithOwnCopy(dialog, d.snapshot); return 1;
        case IDC_SETTING_DEFAULT: OnColorDefault(dialog, d); return 1;
        case IDC_SETTING_HELP: SettingDialogHelpButton(d.kind, dialog); return 1;
        }
        if (code == EN_CHANGE)
            for (size_t i = 0; i < d.count; i++)
                if (id == d.numbers[i].editId) {
                    OnColorNumberChange(dialog, d.numbers[i]);
                    return 1;
                }
        // The stamp colour is taken at once; the copy-protect colour only at OK.
        if (code == CBN_SELENDOK && d.kind == &s_SsColor && id == d.comboId) {
            OEMDEV *oem = Oem(dialog);
            INT32 value;
            if (oem && SelectedValue(dialog, id, &value)) {
                SHORT old = ReadShort(oem, d.colorOffset);
                WriteShort(oem, d.colorOffset, (SHORT)(WORD)value);
                // The new colour must already be in the record, because the check reads the
                // settings from there.
                if (Refused(SettingDialogCheck(d.kind, dialog, id))) {
                    WriteShort(oem, d.colorOffset, old);
                    SelectComboRowById(dialog, id, old);
                }
            }
            return 1;
        }
        return 0;
    }
    case WM_HSCROLL:
        OnColorScroll(dialog, (HWND)lParam, d);
        return 0;
    case WM_MEASUREITEM: {
        MEASUREITEMSTRUCT *measure = (MEASUREITEMSTRUCT *)lParam;
        if (measure && measure->CtlType == ODT_COMBOBOX && (int)measure->CtlID == d.comboId) {
            measure->itemHeight = COLOR_ITEM;
            return 1;
        }
        return 0;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
        if (item && item->CtlType == ODT_COMBOBOX && (int)item->CtlID == d.comboId) {
            DrawColorComboItem(dialog, item);
            return 1;
        }
        return SettingDialogCommonMessage(d.kind, dialog, message, wParam, lParam);
    }
    }
    return SettingDialogCommonMessage(d.kind, dialog, message, wParam, lParam);
}

const DWORD kDistributionHelp[] = {2165, 5950, IDC_DN_EDIT, 5950, IDC_DN_SPIN, 5950, 2166, 5950, IDC_DN_FIXED, 5960,
                                   IDC_DN_NEEDED, 5970, 2088, 5980, IDC_DN_PREVIEW, 5980, IDC_SETTING_DEFAULT,
                                   HELP_TOPIC_DEFAULT_BUTTON, IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE, 0, 0};
const INT32 kDistributionReadOnly[] = {2165, IDC_DN_EDIT, IDC_DN_SPIN, 2166, IDC_DN_FIXED, IDC_DN_NEEDED, 2088,
                                       IDC_DN_PREVIEW, IDC_SETTING_DEFAULT, 0};
SettingDialogKind s_Distribution = {IDD_DISTRIBUTION, IDD_DISTRIBUTION, DispStr_Dlg_DistributionNumEdit,
                                    kDistributionHelp, HELP_TOPIC_DISTRIBUTION, kDistributionReadOnly, NULL, TRUE,
                                    FALSE, NULL};
// True while ShowDistribution writes to the spin and the edit. The EN_CHANGE they raise is ignored
// meanwhile; otherwise a text still being set would be read back as a typed number.
bool s_DistributionShowing = false;

void DistributionPreview(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    WCHAR text[32];
    if (!oem)
        return;
    FormatStartNumberText(oem->dwStartNumber, oem->bDigit, text, ARRAYSIZE(text));
    SetDlgItemTextW(dialog, IDC_DN_PREVIEW, text);
}

void ShowDistribution(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    if (!oem)
        return;
    s_DistributionShowing = true;
    SendDlgItemMessageW(dialog, IDC_DN_SPIN, UDM_SETPOS32, 0, (LPARAM)(INT32)oem->dwStartNumber);
    // Written as unsigned, in plain digits without a sign.
    SetDlgItemInt(dialog, IDC_DN_EDIT, oem->dwStartNumber, FALSE);
    s_DistributionShowing = false;
    // The two buttons show one flag: 0 ticks the fixed form, any other value the other one.
    Check(dialog, IDC_DN_FIXED, oem->bDigit == 0);
    Check(dialog, IDC_DN_NEEDED, oem->bDigit != 0);
    DistributionPreview(dialog);
}

// The typed start number: 1 to 99,999,999.
BOOL ReadDistribution(HWND dialog, INT32 *value)
{
    WCHAR text[EDIT_UNITS] = {};
    GetDlgItemTextW(dialog, IDC_DN_EDIT, text, ARRAYSIZE(text));
    FilterNumericEdit(dialog, IDC_DN_EDIT, text, FALSE, FALSE);
    // An empty text or 0 lies below the minimum of 1 and gives FALSE, leaving the caller's number
    // as it was.
    return ParseRangedNumber(text, DISTRIBUTION_NUMBER_MIN, DISTRIBUTION_NUMBER_MAX, value);
}

// ---- string and pattern dialog (dialog type 3)

const DWORD kPatternHelp[] = {IDC_T3_STRING_LABEL, 4731, IDC_STRING_COMBO, 4731, IDC_PATTERN_LABEL, 4920,
                              IDC_PATTERN, 4920, IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON,
                              IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE, 0, 0};
const INT32 kPatternReadOnly[] = {IDC_T3_STRING_LABEL, IDC_STRING_COMBO, IDC_PATTERN_LABEL, IDC_PATTERN,
                                  IDC_SETTING_DEFAULT, 0};
SettingDialogKind s_Pattern = {IDD_CPE_PATTERN, IDD_CPE_PATTERN, DispStr_Dlg_CopyProtectEdit_198, kPatternHelp,
                               HELP_TOPIC_CPE, kPatternReadOnly, NULL, TRUE, TRUE, NULL};

void OnPatternInit(HWND dialog, LPARAM lParam)
{
    SettingDialogBeginOpening(&s_Pattern, dialog, lParam);
    // Taken before the check below, which may alter settings; the snapshot so holds the values as
    // they came in, unlike in the edit dialog, where it follows the pages.
    SettingDialogSnapshot(dialog);
    CpeFillStringCombo(dialog);
    CpeFillPatternCombo(dialog);
    SettingDialogCheck(&s_Pattern, dialog, 0);
    SettingDialogHint(&s_Pattern, dialog);
    // Selected after the check, so that the combo boxes show the settings the check has settled.
    CpeSelectString(dialog, GetPageContext(dialog));
    CpeSelectPattern(dialog, GetPageContext(dialog));
    SettingDialogApplyReadOnly(&s_Pattern, dialog);
}

void OnPatternOk(HWND dialog)
{
    // Each store leaves its fields alone when its combo box has no selection, so OK can close the
    // dialog without a choice having been made.
    CpeStoreString(dialog, GetPageContext(dialog));
    CpeStorePattern(dialog, GetPageContext(dialog));
    EndDialog(dialog, IDOK);
}

void OnPatternDefault(HWND dialog)
{
    SettingDialogBeginDefault(dialog);
    OEMDEV *oem = SettingDialogOem(dialog);
    const OEMDEV *d = GetDefaultOEMDevPtr(GetPageContext(dialog));
    // Without a record or defaults only the copying is skipped: the calls that begin and end the
    // default action still run as a pair.
    if (oem && d) {
        oem->nStampType = d->nStampType;
        oem->nFixedStamp = d->nFixedStamp;
        oem->nRecordStamp = d->nRecordStamp;
        oem->nBackPattern = d->nBackPattern;
    }
    CpeSelectString(dialog, GetPageContext(dialog));
    CpeSelectPattern(dialog, GetPageContext(dialog));
    SettingDialogEndDefault(&s_Pattern, dialog);
    SettingDialogApplyReadOnly(&s_Pattern, dialog);
}

}  // namespace

// ---- the combo routines the pages and the type-3 dialog share

static void FillRows(HWND dialog, int comboId, LPCSTR table)
{
    // Emptied first, because the pages fill their combo boxes anew each time they are entered.
    SendDlgItemMessageW(dialog, comboId, CB_RESETCONTENT, 0, 0);
    for (DWORD i = 0;; i++) {
        const CpePatternRow *row = CpeTableRow(table, i);
        if (!row || !row->szKeyword[0])
            break;
        WCHAR text[OPTION_NAME_LONG];
        // Rows without a text are left out, so a position in the combo box is not the row's number
        // in the table. That is why each item carries a pointer to its row.
        if (!CpeRowText(row, text, ARRAYSIZE(text)))
            continue;
        LRESULT at = SendDlgItemMessageW(dialog, comboId, CB_ADDSTRING, 0, (LPARAM)text);
        // A negative position means that the text could not be added. The item stores the address
        // of the table row, not a copy, so the table must outlive the combo box contents.
        if (at >= 0)
            SendDlgItemMessageW(dialog, comboId, CB_SETITEMDATA, (WPARAM)at, (LPARAM)row);
    }
}

static void SelectRow(HWND dialog, int comboId, const OEMDEV *oem, BOOL (*chosen)(const CpePatternRow *, const OEMDEV *))
{
    // The search stops at the first row that fits. If none does, found stays -1, which makes
    // CB_SETCURSEL clear the selection instead of leaving an old one.
    LRESULT count = SendDlgItemMessageW(dialog, comboId, CB_GETCOUNT, 0, 0), found = -1;
    for (LRESULT i = 0; oem && i < count && found < 0; i++)
        if (chosen((const CpePatternRow *)ComboItemRow(dialog, comboId, i), oem))
            found = i;
    SendDlgItemMessageW(dialog, comboId, CB_SETCURSEL, (WPARAM)found, 0);
}

void CpeFillStringCombo(HWND dialog) { FillRows(dialog, IDC_STRING_COMBO, CPE_STRING_TABLE); }
void CpeFillPatternCombo(HWND dialog) { FillRows(dialog, IDC_PATTERN, CPE_PATTERN_TABLE); }

void CpeSelectString(HWND dialog, PageContext *context)
{
    SelectRow(dialog, IDC_STRING_COMBO, GetOEMDevPtr(context), CpeStringRowChosen);
}

int CpeStoreString(HWND dialog, PageContext *context)
{
    const CpePatternRow *row = (const CpePatternRow *)SelectedComboRow(dialog, IDC_STRING_COMBO);
    OEMDEV *oem = GetOEMDevPtr(context);
    // 0 means that nothing was selected or no settings exist, and the record is untouched. The
    // callers here go on in either case.
    if (!row || !oem)
        return 0;
    CpeChooseStringRow(oem, row);
    return 1;
}

void CpeSelectPattern(HWND dialog, PageContext *context)
{
    SelectRow(dialog, IDC_PATTERN, GetOEMDevPtr(context), CpePatternRowChosen);
}

int CpeStorePattern(HWND dialog, PageContext *context)
{
    const CpePatternRow *row = (const CpePatternRow *)SelectedComboRow(dialog, IDC_PATTERN);
    OEMDEV *oem = GetOEMDevPtr(context);
    // A row without a device slot is not stored either: the record keeps its earlier pattern
    // although the combo box shows that row.
    if (!row || !oem || !row->bDeviceSlot)
        return 0;
    CpeChoosePatternRow(oem, row);
    return 1;
}

// ---- procedures

INT_PTR CALLBACK Dlg_CopyProtectEditProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_Edit, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        OnEditInit(dialog, lParam);
        return 0;
    case WM_NOTIFY:
        return OnEditNotify(dialog, (const NMHDR *)lParam);
    case WM_COMMAND:
        return OnEditCommand(dialog, wParam);
    case WM_DESTROY:
        // Undoes the switch made for dialog type 2, so that the next opening starts from the
        // ordinary template and title row.
        SetCompositeTemplate(IDD_CPE_COMPOSITE);
        for (TabRow &row : s_Tabs) {
            // WM_DESTROY reaches the parent before its children are destroyed, so the handles are
            // still valid. Either may be NULL when the opening failed half-way.
            if (row.window)
                DestroyWindow(row.window);
            // Cleared so that CurrentPage cannot give the handle of a destroyed window at the next
            // opening.
            row.window = NULL;
        }
        return 0;
    }
    return SettingDialogCommonMessage(&s_Edit, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Dlg_CpePrintItemsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_Items, page, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG: {
        BeginPage(&s_Items, page, lParam);
        OEMDEV *oem = Oem(page);
        // Settings without a single print item get the string item before anything is shown, so
        // the page does not open with the warning of ForceAnItem.
        if (oem && !CpeAnyPrintItem(oem))
            CpeForceStringItem(oem, TRUE);
        PageCheck(page, 0);
        ShowItems(page);
        EnableItems(page);
        // Dialog type 2 never offers the distribution and job numbers: their rows close.
        CloseHiddenRows(page, IDC_ITEM_GROUP);
        return 0;
    }
    // The other page may have changed settings in the meantime, so they are checked again and all
    // controls filled from the record, not merely shown.
    case CPE_PAGE_ENTER:
        PageCheck(page, 0);
        ShowItems(page);
        EnableItems(page);
        return 1;
    case CPE_PAGE_LEAVE:
        LeaveItems(page);
        // SendMessage gives the edit dialog this value, not the 1 returned below. 0 means the page
        // may be left; nonzero would keep the tab and stop OK.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
        return 1;
    case WM_COMMAND:
        return OnItemsCommand(page, wParam);
    case WM_MEASUREITEM: {
        MEASUREITEMSTRUCT *measure = (MEASUREITEMSTRUCT *)lParam;
        // Only the angle combo box has tall picture rows; the others keep their own height.
        if (measure && measure->CtlType == ODT_COMBOBOX && measure->CtlID == IDC_ANGLE) {
            measure->itemHeight = TALL_ITEM;
            return 1;
        }
        return 0;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
        if (item && item->CtlType == ODT_COMBOBOX && item->CtlID == IDC_ANGLE) {
            DrawStripItem(item, 11100, 11101, AngleCell);
            return 1;
        }
        // Items of other controls, such as owner-drawn buttons, go on to the frame's common
        // handling.
        break;
    }
    }
    return SettingDialogCommonMessage(&s_Items, page, message, wParam, lParam);
}

INT_PTR CALLBACK Dlg_CpeCompositePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    // Worked out for each message, as the same procedure serves both templates, each with its own
    // frame description.
    SettingDialogKind *kind = CompositeKind(page);
    if (SettingDialogPreDispatch(kind, page, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        BeginPage(kind, page, lParam);
        ShowComposite(page);
        EnableComposite(page);
        return 0;
    case CPE_PAGE_ENTER:
        // The check comes before the display, so that the combo boxes show what it has settled.
        PageCheck(page, 0);
        ShowComposite(page);
        EnableComposite(page);
        return 1;
    case CPE_PAGE_LEAVE:
        LeaveComposite(page);
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
        return 1;
    case WM_COMMAND:
        return OnCompositeCommand(page, wParam);
    // A combo box with rows of fixed height asks for it while the page is being created, before
    // WM_INITDIALOG, so the answer rests on the control's id alone and not on the settings.
    case WM_MEASUREITEM: {
        MEASUREITEMSTRUCT *measure = (MEASUREITEMSTRUCT *)lParam;
        if (!measure || measure->CtlType != ODT_COMBOBOX)
            return 0;
        int id = (int)measure->CtlID;
        if (id == IDC_EFFECT || id == IDC_CP_PLACEMENT || id == IDC_SS_PLACEMENT)
            measure->itemHeight = TALL_ITEM;
        else if (id == IDC_CP_COLOR || id == IDC_SS_COLOR)
            measure->itemHeight = SMALL_COLOR_ITEM;
        else
            return 0;
        return 1;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
        if (!item)
            return 0;
        // Tested before the control type, because the picture is not a combo box and would
        // otherwise go to the common handling.
        if (item->CtlID == IDC_PICTURE) {
            DrawCompositePicture(page, item);
            return 1;
        }
        if (item->CtlType != ODT_COMBOBOX)
            break;
        switch (item->CtlID) {
        case IDC_EFFECT: DrawStripItem(item, 11106, 11107, BinaryCell); return 1;
        case IDC_CP_PLACEMENT:
        case IDC_SS_PLACEMENT: DrawStripItem(item, 11104, 11105, BinaryCell); return 1;
        // The copy-protect colour shows swatches alone, while in the stamp colour below a marked
        // row brings its own icon.
        case IDC_CP_COLOR: DrawCopyProtectColorItem(item, false); return 1;
        case IDC_SS_COLOR: DrawCopyProtectColorItem(item, true); return 1;
        }
        break;
    }
    }
    return SettingDialogCommonMessage(kind, page, message, wParam, lParam);
}

INT_PTR CALLBACK Dlg_CpeCPColorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ColorDialogProc(kCpColor, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Dlg_CpeSSColorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ColorDialogProc(kSsColor, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Dlg_DistributionNumProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_Distribution, dialog, message, wParam, lParam, &result))
        return result;
    OEMDEV *oem = Oem(dialog);
    switch (message) {
    case WM_INITDIALOG:
        SettingDialogBeginOpening(&s_Distribution, dialog, lParam);
        // Copied before the controls are touched, so that Cancel returns the start number and
        // digit form from before the opening.
        TakeOwnCopy(dialog, &s_DistributionCopy);
        // Eight characters, just enough for the largest start number, 99,999,999.
        SendDlgItemMessageW(dialog, IDC_DN_EDIT, EM_LIMITTEXT, DISTRIBUTION_CHARS, 0);
        if (SendDlgItemMessageW(dialog, IDC_DN_SPIN, UDM_GETBASE, 0, 0) != 10)
            SendDlgItemMessageW(dialog, IDC_DN_SPIN, UDM_SETBASE, 10, 0);
        SendDlgItemMessageW(dialog, IDC_DN_SPIN, UDM_SETRANGE32, DISTRIBUTION_NUMBER_MIN, DISTRIBUTION_NUMBER_MAX);
        ShowDistribution(dialog);
        SettingDialogApplyReadOnly(&s_Distribution, dialog);
        return 0;
    case WM_COMMAND: {
        INT32 value;
        switch (wParam) {
        case IDOK:
            if (!oem)
                return 1;
            // The edit is read again, since the record may still hold an earlier valid number
            // while the text is empty or out of range. In that case the dialog stays open and the
            // focus returns to the edit.
            if (!ReadDistribution(dialog, &value)) {
                SetDlgFocus(dialog, IDC_DN_EDIT);
                return 1;
            }
            oem->dwStartNumber = (DWORD)value;
            oem->bDigit = Checked(dialog, IDC_DN_FIXED) ? 0 : 1;
            EndDialog(dialog, IDOK);
            return 1;
        case IDCANCEL: CancelWithOwnCopy(dialog, &s_DistributionCopy); return 1;
        case IDC_SETTING_HELP: SettingDialogHelpButton(&s_Distribution, dialog); return 1;
        case IDC_SETTING_DEFAULT: {
            SetDlgFocus(dialog, IDC_SETTING_DEFAULT);
            const OEMDEV *d = GetDefaultOEMDevPtr(GetPageContext(dialog));
            if (oem && d) {
                oem->dwStartNumber = d->dwStartNumber;
                oem->bDigit = d->bDigit;
            }
            ShowDistribution(dialog);
            return 1;
        }
        case IDC_DN_FIXED:
        // The choice goes into the record at once, because the preview is made from the record and
        // not from the buttons. Cancel takes it back with the copy.
        case IDC_DN_NEEDED:
            if (oem)
                oem->bDigit = Checked(dialog, IDC_DN_FIXED) ? 0 : 1;
            DistributionPreview(dialog);
            return 1;
        }
        // Both halves of wParam are matched together: the edit's id and its change code. Changes
        // made by ShowDistribution itself are kept out by the flag.
        if (wParam == MAKEWPARAM(IDC_DN_EDIT, EN_CHANGE) && oem && !s_DistributionShowing) {
            // A text that is not valid leaves the number alone, so the preview goes on showing the
            // last valid one.
            if (ReadDistribution(dialog, &value))
                oem->dwStartNumber = (DWORD)value;
            DistributionPreview(dialog);
            return 1;
        }
        return 0;
    }
    }
    return SettingDialogCommonMessage(&s_Distribution, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Dlg_CopyProtectPatternProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_Pattern, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        OnPatternInit(dialog, lParam);
        return 0;
    case WM_COMMAND: {
        // The frame handles its own buttons through these two routines for OK and the default
        // button; what it does not take is a command of the combo boxes.
        static const SettingDialogButtons kButtons = {OnPatternOk, nullptr, OnPatternDefault};
        if (SettingDialogFrameButton(&s_Pattern, dialog, wParam, &kButtons))
            return 1;
        OEMDEV *oem = SettingDialogOem(dialog);
        if (!oem || HIWORD(wParam) != CBN_SELENDOK)
            return 0;
        WORD id = LOWORD(wParam);
        if (id == IDC_STRING_COMBO) {
            // The three fields of a string choice are saved together, since a refusal must undo
            // them as one.
            BYTE type = oem->nStampType, fixed = oem->nFixedStamp, record = oem->nRecordStamp;
            CpeStoreString(dialog, GetPageContext(dialog));
            if (Refused(SettingDialogCheck(&s_Pattern, dialog, id))) {
                oem->nStampType = type;
                oem->nFixedStamp = fixed;
                oem->nRecordStamp = record;
                CpeSelectString(dialog, GetPageContext(dialog));
            }
        } else if (id == IDC_PATTERN) {
            BYTE old = oem->nBackPattern;
            CpeStorePattern(dialog, GetPageContext(dialog));
            // After a refusal the old pattern is back in the record, and the selection is made
            // again from it, so that list and record agree.
            if (Refused(SettingDialogCheck(&s_Pattern, dialog, id))) {
                oem->nBackPattern = old;
                CpeSelectPattern(dialog, GetPageContext(dialog));
            }
        } else {
            return 0;
        }
        // Reached after an accepted and after a refused choice alike, so the hint matches what is
        // now in the record.
        SettingDialogHint(&s_Pattern, dialog);
        return 1;
    }
    }
    return SettingDialogCommonMessage(&s_Pattern, dialog, message, wParam, lParam);
}
