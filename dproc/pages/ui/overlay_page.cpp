// The Overlay page (template 104): the watermark and its list, the overlay form and its list, copy
// protect, the date/time and page-number stamps, the device's header/footer settings and
// numbering, over the shared document page steps.
#include "overlay_page.h"

#include <commctrl.h>
#include <prsht.h>
#include <string.h>
#include <strsafe.h>
#include <initializer_list>
#include "clip_test.h"
#include "constraint_items.h"
#include "copy_protect.h"
#include "dialog_routines.h"
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "doc_page.h"
#include "font_overlay_dlgs.h"
#include "form_list.h"
#include "header_footer_dlg.h"
#include "model_info.h"
#include "option_tables.h"
#include "overlay_forms.h"
#include "overlay_page_rules.h"
#include "page_dialogs.h"
#include "stamp_dialogs.h"
#include "paper_extent.h"
#include "preview.h"
#include "printer_queries.h"
#include "watermark_ui.h"

using namespace docpage;

namespace {

// Runs one property page on top of the shared DocPageProc, which calls back the routines listed in
// kHandlers. InitPage hides what the model lacks and allocates the font list and watermark drawing
// data in the sheet's work area; OnDestroy frees them. Activation fills the lists and sets the
// controls from the OEMDEV record, and the change handlers store a choice there, run the shared
// check and put the old value back if it is refused. List and combo rows carry pointers into
// work-area lists and option tables, so a list must be refilled whenever its source changes.
// UpdateControls settles the enable states after a change.
enum OverlayControl : int {
    IDC_WATERMARK = 1208,
    IDC_WATERMARK_LIST = 1280,
    IDC_WATERMARK_EDIT = 1255,
    IDC_CREATE_FORM = 1276,
    IDC_OVERLAY = 1205,
    IDC_FORM_LIST = 1326,
    IDC_OVERLAY_INFO = 1279,
    IDC_COPY_PROTECT = 1164,
    IDC_COPY_PROTECT_EDIT = 1166,
    IDC_DATE_TIME = 2113,
    IDC_PAGE_NUMBER = 2114,
    IDC_DATE_TIME_EDIT = 2115,
    IDC_HEADER_FOOTER = 1202,
    IDC_HEADER_FOOTER_SETTING = 2116,
    IDC_HEADER_FOOTER_EDIT = 1162,
    IDC_NUMBERING = 2338,
    IDC_NUMBERING_EDIT = 2339,
    IDC_COPY_PROTECT_MARK = 2191,
    IDC_DATE_TIME_MARK = 2192,
    IDC_PAGE_NUMBER_MARK = 2193,
    IDC_HEADER_FOOTER_MARK = 2194,
    IDC_NUMBERING_MARK = 2340,
    IDC_OVERLAY_MARK = 1219,
    IDC_CREATE_FORM_MARK = 2216,
    IDC_NUMBERING_EDIT_MARK = 2523,
    IDC_CREATE_FORM_REMOTE_MARK = 2533,
    IDC_PRESET_COMBO = 1132,
    IDC_PRESET_ADD = 1133,
    IDC_PRESET_EDIT = 1134,
};

#define PAGE_ID 104
#define HELP_TOPIC 4000
#define LOGO_KIND 4
#define TEMPLATE_WATERMARK 111
#define TEMPLATE_COPY_PROTECT 2124
#define TEMPLATE_COPY_PROTECT_PATTERN 198
#define TEMPLATE_NUMBERING 193
#define COPY_PROTECT_PATTERN_TYPE 3
#define STAMP_ITEM_HEIGHT 16
#define WM_CELL (imageshape::WatermarkScope.cellHeight)
#define WM_IMAGE (imageshape::WatermarkScope.image)
#define WM_MASK (imageshape::WatermarkScope.mask)
// SetWatermarkPaper swaps width and length for every nOrientation value other than this one.
#define PORTRAIT 1

// Pairs of control ID and help topic, closed by 0, 0. Related controls may share a topic, as 1208
// and 1280 share 5010.
const DWORD kHelp[] = {
    1199, (DWORD)-1, 1235, (DWORD)-1, 1123, (DWORD)-1, 1131, 9570, 1132, 9570, 1133, 9580, 1134, 9590,
    1069, (DWORD)-1, 1208, 5010, 1280, 5010, 1255, 5350, 1202, 5360, 1162, 5362, 2116, 5360, 1164, 5370,
    1166, 5372, 2191, 5370, 2113, 5390, 2114, 5392, 2115, 5394, 1135, (DWORD)-1, 1205, 5380, 1219, 4020,
    1326, 4020, 1276, 4050, 1279, 4080, 1074, (DWORD)-1, 1015, (DWORD)-1, 1016, (DWORD)-1, 1201, 9520,
    1130, 11000, 1032, 9510, 0, 0,
};

// Control IDs closed by 0, which DocPageApplyPermission reaches through s_Kind.
const INT32 kPermission[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 1326, 1276, 1205, 1032,
                             1208, 1280, 2113, 2114, 1202, 2116, 1164, 0};

DocPageKind s_Kind = {{PAGE_ID, PAGE_ID, DispStr_Property_4, kHelp, HELP_TOPIC, kPermission, NULL, TRUE, TRUE, NULL},
                      LOGO_KIND,
                      IDC_PAGE_PREVIEW,
                      FALSE};

// Set at every opening, read on the sheet's thread only.
BOOL s_AdminAccess;
// Handed to WatermarkEditAllowed together with the selected row, to help decide whether that
// watermark may be edited.
DWORD s_BuiltinWmCount;

// Also tells which type is behind the work area's pOvlFormList: OvlFormFileList when TRUE,
// OvlDeviceFormList when FALSE. Each cast of that pointer must follow this answer, or the list is
// read with the wrong layout.
BOOL SoftOverlay(void) { return HasFeature(&ModelInfo::Overlay_DlgType); }

// Folds any nonzero value to BST_CHECKED, because CheckDlgButton reads a raw 2 as
// BST_INDETERMINATE.
void SetCheck(HWND page, int id, BOOL on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }
LRESULT Send(HWND page, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendDlgItemMessageW(page, id, message, wParam, lParam);
}

void RepaintIcons(HWND page)
{
    HWND panel = GetDlgItem(page, IDC_PAGE_FUNCTION_ICONS);
    if (panel)
        InvalidateRect(panel, NULL, TRUE);
}

// Must follow a change of WmkInfo, or the drawing data still describes the former watermark. It
// does not set the paper size; SetWatermarkPaper does that.
void RemakeDrawInfo(HWND page)
{
    SheetWorkArea *ws = Work(page);
    if (ws && ws->pWmDrawInfo)
        WmMakeDrawInfo(ws->pWmDrawInfo, &Oem(page)->WmkInfo);
}

// ---- the watermark list

const WMOrder *WatermarkEntry(HWND page, LRESULT index)
{
    // The row's data is a pointer to its order entry. It is 0 when none was attached and LB_ERR
    // for an index outside the list, and both become NULL.
    LRESULT data = Send(page, IDC_WATERMARK_LIST, LB_GETITEMDATA, (WPARAM)index);
    return data && data != LB_ERR ? (const WMOrder *)data : NULL;
}

void FillWatermarkList(HWND page)
{
    HWND list = GetDlgItem(page, IDC_WATERMARK_LIST);
    SheetWorkArea *ws = Work(page);
    if (!list || !ws)
        return;
    // Drawing is off while the rows are replaced, so the list does not flicker through each step.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    WMOrder *order = ws->pWmOrder;
    for (DWORD i = 0; order && i < ws->cWmOrder; i++) {
        // One unit longer than the field and zeroed, so a name that fills szName completely still
        // ends in a terminator.
        WCHAR name[ARRAYSIZE(order[i].szName) + 1] = {};
        memcpy(name, order[i].szName, sizeof order[i].szName);
        // The list box reports where it put the row, which need not be the end if it sorts.
        // Negative answers are errors and get no data.
        LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)name);
        if (at >= 0)
            SendMessageW(list, LB_SETITEMDATA, (WPARAM)at, (LPARAM)&order[i]);
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

// The record of the list's entry at `position`; FALSE outside the list or for an entry without data.
BOOL FindWatermarkRecord(HWND page, LRESULT position, WMInfo *record)
{
    // A valid position runs from 0 to count - 1: with 3 rows, 2 is accepted and 3 is refused. An
    // empty list refuses every position.
    SheetWorkArea *ws = Work(page);
    LRESULT count = Send(page, IDC_WATERMARK_LIST, LB_GETCOUNT);
    if (!ws || position < 0 || position >= count)
        return FALSE;
    return FindOrderRecord(WatermarkEntry(page, position), ws->cPublicWm, ws->pPublicWm, ws->cUserWm, ws->pUserWm,
                           record);
}

// The selected entry's position and record into the settings; FALSE with no usable selection.
BOOL ReadWatermarkSelection(HWND page)
{
    // The record is first fetched into a local copy, so a missing or unusable selection leaves
    // both the stored position and WmkInfo untouched.
    LRESULT sel = Send(page, IDC_WATERMARK_LIST, LB_GETCURSEL);
    WMInfo record;
    if (sel < 0 || !FindWatermarkRecord(page, sel, &record))
        return FALSE;
    OEMDEV *oem = Oem(page);
    oem->wWmkListPos = (WORD)sel;
    memcpy(&oem->WmkInfo, &record, sizeof record);
    return TRUE;
}

// Declared ahead because the two list selection routines call it before its definition.
void UpdateControls(HWND page);

void SelectWatermarkEntry(HWND page)
{
    OEMDEV *oem = Oem(page);
    LRESULT count = Send(page, IDC_WATERMARK_LIST, LB_GETCOUNT);
    // The list may have become shorter than the stored position. With 5 rows, position 7 falls
    // back to 0 and counts as a change. Position 0 in an empty list is left alone, so that case
    // does not mark the page as changed.
    if (oem->wWmkListPos >= count && oem->wWmkListPos != 0) {
        oem->wWmkListPos = 0;
        DocPageChanged(page);
    }
    WMInfo record;
    // The settings hold their own copy of the record, which can lag behind the list. Only the
    // title and the string are compared, but a difference in either replaces the whole copy.
    if (FindWatermarkRecord(page, oem->wWmkListPos, &record) &&
        (memcmp(record.szWmkTitle, oem->WmkInfo.szWmkTitle, sizeof record.szWmkTitle) != 0 ||
         memcmp(record.szWmkStr, oem->WmkInfo.szWmkStr, sizeof record.szWmkStr) != 0)) {
        memcpy(&oem->WmkInfo, &record, sizeof record);
        DocPageChanged(page);
    }
    UpdateControls(page);
    Send(page, IDC_WATERMARK_LIST, LB_SETCURSEL, oem->wWmkListPos);
}

// ---- the overlay form list

void FillOverlayFormList(HWND page)
{
    HWND list = GetDlgItem(page, IDC_FORM_LIST);
    SheetWorkArea *ws = Work(page);
    if (!list)
        return;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // Shared with the lambda below, which adds whatever text is in it; each loop must fill it
    // before calling add.
    WCHAR text[OVL_ITEM_TEXT_UNITS];
    auto add = [&](void *entry) {
        LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)text);
        if (at >= 0)
            SendMessageW(list, LB_SETITEMDATA, (WPARAM)at, (LPARAM)entry);
    };
    if (ws && ws->pOvlFormList && SoftOverlay()) {
        for (OvlFormFileEntry *e = ((OvlFormFileList *)ws->pOvlFormList)->pFirst; e; e = e->pNext) {
            OvlFileItemText(e, text, ARRAYSIZE(text));
            add(e);
        }
    } else if (ws && ws->pOvlFormList) {
        // May be NULL when there is no model; OvlDeviceItemText receives it in that case too.
        const OptionEntry *locations = Model() ? Model()->OvlFormLocationList : NULL;
        for (OvlDeviceFormEntry *e = ((OvlDeviceFormList *)ws->pOvlFormList)->pFirst; e; e = e->pNext)
            if (e->bRegistered) {
                OvlDeviceItemText(e, locations, text, ARRAYSIZE(text));
                add(e);
            }
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

void SelectOverlayFormEntry(HWND page)
{
    OEMDEV *oem = Oem(page);
    LRESULT count = Send(page, IDC_FORM_LIST, LB_GETCOUNT);
    // A position past the end falls back to the first row, or to -1 when the list is empty.
    // Position 5 with 3 rows becomes 0, and position 2 with none becomes -1. A stored -1 is below
    // any count and stays as it is.
    if (oem->nFormListPos >= count) {
        oem->nFormListPos = count ? 0 : -1;
        DocPageChanged(page);
        UpdateControls(page);
        InvalidateRect(page, NULL, FALSE);
    }
    // A position of -1 takes the selection off the list.
    Send(page, IDC_FORM_LIST, LB_SETCURSEL, (WPARAM)(INT_PTR)oem->nFormListPos);
}

// The selected form into the settings; FALSE with nothing selected.
BOOL ReadOverlaySelection(HWND page)
{
    LRESULT sel = Send(page, IDC_FORM_LIST, LB_GETCURSEL);
    if (sel < 0)
        return FALSE;
    OEMDEV *oem = Oem(page);
    oem->nFormListPos = (SHORT)sel;
    // For form files the position is all that is stored. Device forms also need the file name and
    // the source type, which are copied below.
    if (SoftOverlay())
        return TRUE;
    LRESULT data = Send(page, IDC_FORM_LIST, LB_GETITEMDATA, (WPARAM)sel);
    const OvlDeviceFormEntry *entry = data && data != LB_ERR ? (const OvlDeviceFormEntry *)data : NULL;
    // The field is cleared and one byte less than its size is copied, so the stored name always
    // ends in a terminator.
    memset(oem->szOvlFname_PS, 0, sizeof oem->szOvlFname_PS);
    if (entry) {
        memcpy(oem->szOvlFname_PS, entry->szFname, sizeof oem->szOvlFname_PS - 1);
        oem->dwOvlSrcType = (DWORD)entry->nLocation;
    } else if (const OEMDEV *defaults = GetDefaultOEMDevPtr(Context(page))) {
        oem->dwOvlSrcType = defaults->dwOvlSrcType;
    }
    return TRUE;
}

// ---- the device header/footer combo

OptionTable *HeaderFooterTable(void) { return FindOptionTable("HFE_SelectDevSetting"); }

void FillHeaderFooterCombo(HWND page)
{
    Send(page, IDC_HEADER_FOOTER_SETTING, CB_RESETCONTENT);
    OptionTable *table = HeaderFooterTable();
    // The table ends at its capacity or at the first entry with an empty keyword, whichever comes
    // first.
    for (DWORD i = 0; table && i < table->capacity; i++) {
        // Entries are handled as bytes because their length is the table's own entrySize and not
        // necessarily that of OptionEntry.
        BYTE *entry = OptionTableEntry(table, i);
        if (!entry || !entry[offsetof(OptionEntry, szKeyword)])
            break;
        WCHAR name[OPTION_NAME_LONG + 1] = {};
        GetOptionEntryName(entry, table->entrySize, name, ARRAYSIZE(name));
        LRESULT at = Send(page, IDC_HEADER_FOOTER_SETTING, CB_ADDSTRING, 0, (LPARAM)name);
        // The row keeps a pointer into the option table. SelectHeaderFooterSetting reads the
        // entry's ID through it, and DrawStampListItem its icon and text.
        if (at >= 0)
            Send(page, IDC_HEADER_FOOTER_SETTING, CB_SETITEMDATA, (WPARAM)at, (LPARAM)entry);
    }
}

void SelectHeaderFooterSetting(HWND page)
{
    const OEMDEV *oem = Oem(page);
    // Rows are matched by the option ID stored in their entry, not by row number, so the setting
    // does not depend on the order of the table.
    LRESULT n = Send(page, IDC_HEADER_FOOTER_SETTING, CB_GETCOUNT), i = 0;
    for (; i < n; i++) {
        LRESULT data = Send(page, IDC_HEADER_FOOTER_SETTING, CB_GETITEMDATA, (WPARAM)i);
        if (data && data != CB_ERR && OptionEntryId((const BYTE *)data) == oem->nHFE_DevSetting)
            break;
    }
    // If no row matches, i has reached n and -1 leaves the combo without a selection.
    Send(page, IDC_HEADER_FOOTER_SETTING, CB_SETCURSEL, i < n ? (WPARAM)i : (WPARAM)-1);
}

// ---- the enable routine

OverlayQueueState QueueState(HWND page)
{
    PageContext *context = Context(page);
    const OEMDEV *oem = Oem(page);
    const DeviceOption *options = GetDevOptionPtr(context);
    // Zeroed first, so that a field not set below does not hold a stray value.
    OverlayQueueState queue = {};
    queue.bRemote = IsRemotePrinter(GetPrinterHandle(context));
    queue.bNT6 = IsNT6OrLater();
    // Takes both the model's feature and the device option; a missing option record counts as off.
    queue.bEmfSpool = HasFeature(&ModelInfo::EMFSpool) && options && options->EMFSpool;
    queue.bWmk = oem->bWmk;
    queue.bPerPageText = oem->CoverMFP.bUsePerPageSet && HasPerPageListText(context);
    return queue;
}

BOOL HeaderFooterRuleDisabled(void)
{
    // A negative index means the constraint table has no such item for this model, and the rule
    // then counts as not disabled.
    INT32 at = FindConstraintItem(g_pConstraintItems, L"HeaderFooter", NULL, Model());
    return at >= 0 && g_pConstraintItems[at].disabled;
}

// Switching off is unconditional, while switching on goes through EnableIfVisible, so the rows
// hidden by HideByFeatures are not brought to life by a setting.
void Follow(HWND page, int id, BOOL on)
{
    HWND control = GetDlgItem(page, id);
    if (on)
        EnableIfVisible(control, TRUE);
    else
        EnableWindow(control, FALSE);
}

// Works from the settings record, the check boxes and the list selection together, so the caller
// must have brought all three up to date. Some controls are set more than once, and the last call
// decides.
void UpdateControls(HWND page)
{
    const OEMDEV *oem = Oem(page);
    if (!oem)
        return;
    if (HeaderFooterRuleDisabled()) {
        for (int id : {IDC_HEADER_FOOTER, IDC_HEADER_FOOTER_SETTING, IDC_HEADER_FOOTER_EDIT})
            EnableWindow(GetDlgItem(page, id), FALSE);
    } else {
        EnableIfVisible(GetDlgItem(page, IDC_HEADER_FOOTER_SETTING), oem->bHeadFooter);
        EnableIfVisible(GetDlgItem(page, IDC_HEADER_FOOTER_EDIT), oem->bHeadFooter);
    }
    EnableIfVisible(GetDlgItem(page, IDC_COPY_PROTECT_EDIT), oem->bCopyProtect);
    EnableDeviceWebButton(page, Context(page));
    if (oem->bWmk) {
        EnableWindow(GetDlgItem(page, IDC_WATERMARK_LIST), TRUE);
        // The selection may be -1 and the entry NULL; the row is then passed on as -1 and as not
        // public. The button can be on only while the watermark itself is on.
        LRESULT sel = Send(page, IDC_WATERMARK_LIST, LB_GETCURSEL);
        const WMOrder *entry = sel >= 0 ? WatermarkEntry(page, sel) : NULL;
        BOOL editable = WatermarkEditAllowed(s_AdminAccess, (INT32)sel, s_BuiltinWmCount, entry && entry->bPublic);
        Follow(page, IDC_WATERMARK_EDIT, editable);
    } else {
        EnableWindow(GetDlgItem(page, IDC_WATERMARK_LIST), FALSE);
        EnableWindow(GetDlgItem(page, IDC_WATERMARK_EDIT), FALSE);
    }
    Follow(page, IDC_FORM_LIST, oem->bOverlay);
    // The queue's state decides first whether creating and using overlays is possible at all. The
    // two tests further down run only for what is allowed, so they cannot switch a forbidden box
    // back on.
    OverlayQueueState queue = QueueState(page);
    BOOL create = OverlayCreateAllowed(&queue), use = OverlayUseAllowed(&queue);
    EnableIfVisible(GetDlgItem(page, IDC_CREATE_FORM), create);
    EnableIfVisible(GetDlgItem(page, IDC_OVERLAY), use);
    LRESULT forms = Send(page, IDC_FORM_LIST, LB_GETCOUNT);
    if (create)
        Follow(page, IDC_CREATE_FORM, !Checked(page, IDC_OVERLAY));
    // Create Form and Overlay exclude each other: while one is ticked, the other is disabled.
    // Overlay also needs at least one row in the form list, so with 0 forms it is disabled even
    // when Create Form is clear.
    if (use)
        Follow(page, IDC_OVERLAY, !Checked(page, IDC_CREATE_FORM) && forms > 0);
    // The list follows the Overlay box, except that an empty list is left enabled.
    Follow(page, IDC_FORM_LIST, Checked(page, IDC_OVERLAY) || forms <= 0);
    Follow(page, IDC_OVERLAY_INFO, !Checked(page, IDC_CREATE_FORM));
    Follow(page, IDC_HEADER_FOOTER_EDIT, oem->bHeadFooter);
    Follow(page, IDC_COPY_PROTECT_EDIT, oem->bCopyProtect);
    // One edit button serves both stamps, so either of them is enough to switch it on.
    Follow(page, IDC_DATE_TIME_EDIT, oem->DateTimePageNo.bDateTime || oem->DateTimePageNo.bPageNo);
    if (HasFeature(&ModelInfo::HeaderFooterNumber_Num))
        Follow(page, IDC_NUMBERING_EDIT, oem->bNumbering);
    DocPageEndEnable(&s_Kind, page);
}

// ---- opening and activation

void HideByFeatures(HWND page)
{
    // Each row pairs a feature with the controls that need it. A row only hides and never shows,
    // so controls named in two rows need both: the form creation controls disappear if either
    // SoftOverlay or the Overlay feature is off.
    const struct {
        BOOL on;
        std::initializer_list<int> ids;
    } kRows[] = {
        {HasFeature(&ModelInfo::CopyProtect), {IDC_COPY_PROTECT, IDC_COPY_PROTECT_MARK, IDC_COPY_PROTECT_EDIT}},
        {HasFeature(&ModelInfo::DateTimePage),
         {IDC_DATE_TIME, IDC_PAGE_NUMBER, IDC_DATE_TIME_MARK, IDC_PAGE_NUMBER_MARK, IDC_DATE_TIME_EDIT}},
        {HasFeature(&ModelInfo::HeaderFooterNumber_HF),
         {IDC_HEADER_FOOTER, IDC_HEADER_FOOTER_MARK, IDC_HEADER_FOOTER_SETTING, IDC_HEADER_FOOTER_EDIT}},
        {HasFeature(&ModelInfo::HeaderFooterNumber_Num),
         {IDC_NUMBERING, IDC_NUMBERING_MARK, IDC_NUMBERING_EDIT, IDC_NUMBERING_EDIT_MARK}},
        {SoftOverlay(), {IDC_CREATE_FORM, IDC_CREATE_FORM_MARK, IDC_CREATE_FORM_REMOTE_MARK}},
        {HasFeature(&ModelInfo::Overlay),
         {IDC_CREATE_FORM, IDC_CREATE_FORM_MARK, IDC_CREATE_FORM_REMOTE_MARK, IDC_OVERLAY, IDC_OVERLAY_MARK,
          IDC_FORM_LIST, IDC_OVERLAY_INFO}},
    };
    // A mark goes with the control it marks.
    for (const auto &row : kRows)
        if (!row.on)
            for (int id : row.ids)
                ShowDlgItem(page, id, FALSE);
    // The rows hidden for good close within their column: the watermark and overlay column runs to
    // the copy protect's, which runs to the page's edge.
    CloseHiddenColumnRows(page, 0, PageColumn(page, IDC_WATERMARK, IDC_COPY_PROTECT));
    CloseHiddenColumnRows(page, 0, PageColumn(page, IDC_COPY_PROTECT, 0));
}

// The chosen form file must still be there; the list is written back as loaded.
void CheckOverlayForm(HWND page, PageContext *context)
{
    SheetWorkArea *ws = GetSheetWorkArea(context);
    OEMDEV *oem = GetOEMDevPtr(context);
    // Only form files are tested here. For device forms pOvlFormList has another type and must not
    // reach the casts below.
    if (!SoftOverlay() || !ws || !ws->pOvlFormList || !oem)
        return;
    OvlFormFileList *list = (OvlFormFileList *)ws->pOvlFormList;
    HANDLE printer = GetPrinterHandle(context);
    // Zeroed, so both names are empty strings if the queries write nothing.
    WCHAR name[PRINTER_NAME_UNITS] = {}, driver[PRINTER_NAME_UNITS] = {};
    GetPrinterNameText(printer, name, ARRAYSIZE(name));
    GetDriverNameText(printer, driver);
    if (OvlCheckChosenFormFile(oem, list, name, driver))
        DocPageChanged(page);
    OvlSaveFormFileList(list);
}

void InitPage(HWND page, LPARAM lParam)
{
    // Comes first, because it yields the page context from which the printer and the work area are
    // taken.
    PageContext *context = DocPageBeginInit(&s_Kind, page, lParam);
    HideByFeatures(page);
    WCHAR printer[PRINTER_NAME_UNITS] = {};
    GetPrinterNameText(GetPrinterHandle(context), printer, ARRAYSIZE(printer));
    // Asked once per opening and kept, so UpdateControls can use the answer at each change without
    // querying the printer again.
    s_AdminAccess = HasPrinterAdminAccess(printer);
    s_BuiltinWmCount = CountBuiltinWatermarks();
    SheetWorkArea *ws = GetSheetWorkArea(context);
    if (ws) {
        // Font enumeration runs once per sheet.
        if (!ws->pFontNameList) {
            // Stored in the work area before the enumeration starts, because the callback is given
            // the page context and not the list itself.
            ws->pFontNameList = CreateFontNameList();
            // The device context is needed only for the enumeration and goes back right after it,
            // even if no list could be created.
            HDC dc = GetDC(page);
            if (dc && ws->pFontNameList)
                EnumFontFamiliesW(dc, NULL, (FONTENUMPROCW)CollectTrueTypeFaceProc, (LPARAM)context);
            if (dc)
                ReleaseDC(page, dc);
        }
        // Sixteen entries is the size of the custom colour array that the common colour dialog
        // works with. They are set back to white at each opening.
        COLORREF white[16];
        for (COLORREF &c : white)
            c = 0xFFFFFF;
        memcpy(ws->WmCustomColors, white, sizeof white);
        // Allocated zero-filled and only when absent. The allocation can fail, so RemakeDrawInfo
        // and SetWatermarkPaper both test the pointer; OnDestroy frees it.
        if (!ws->pWmDrawInfo)
            ws->pWmDrawInfo = (WmDrawInfo *)LocalAlloc(LPTR, sizeof(WmDrawInfo));
    }
    CheckOverlayForm(page, context);
    DocPageApplyPermission(&s_Kind, page);
}

// The paper of the settings (not the output paper), turned unless portrait.
void SetWatermarkPaper(HWND page)
{
    SheetWorkArea *ws = Work(page);
    const OEMDEV *oem = Oem(page);
    if (!ws || !ws->pWmDrawInfo)
        return;
    INT32 size[2] = {}, margins[4] = {};
    GetPaperExtent(oem->nPaperSize, FALSE, oem, size, margins);
    LONG width = size[0], length = size[1];
    // GetPaperExtent gives the upright size. For any other orientation, 2100 by 2970 becomes 2970
    // by 2100.
    if (oem->nOrientation != PORTRAIT) {
        LONG t = width;
        width = length;
        length = t;
    }
    WmDrawInfo *info = ws->pWmDrawInfo;
    // The paper has to be set before the drawing data is made from the watermark record.
    WmSetDrawInfoPaper(info, width, length);
    WmMakeDrawInfo(info, &oem->WmkInfo);
}

void Activate(HWND page)
{
    PageContext *context = Context(page);
    OEMDEV *oem = Oem(page);
    // Comes before the lists and boxes are loaded, so they show the states as they stand after
    // this call.
    AcquireDeviceStampStates(page, context);
    DocPageActivate(&s_Kind, page);
    SetWatermarkPaper(page);
    // The rows must exist before SelectWatermarkEntry, which checks the stored position against
    // their count and reads the record through their data.
    FillWatermarkList(page);
    SetCheck(page, IDC_WATERMARK, oem->bWmk);
    SelectWatermarkEntry(page);
    SetCheck(page, IDC_HEADER_FOOTER, oem->bHeadFooter);
    SetCheck(page, IDC_COPY_PROTECT, oem->bCopyProtect);
    SetCheck(page, IDC_NUMBERING, oem->bNumbering);
    // Filled before SelectOverlayFormEntry for the same reason: against an empty list, a stored
    // position would be reset to -1.
    FillOverlayFormList(page);
    FillHeaderFooterCombo(page);
    SetCheck(page, IDC_OVERLAY, oem->bOverlay);
    SelectOverlayFormEntry(page);
    SetCheck(page, IDC_CREATE_FORM, oem->bCreateForm);
    SetCheck(page, IDC_DATE_TIME, oem->DateTimePageNo.bDateTime);
    SetCheck(page, IDC_PAGE_NUMBER, oem->DateTimePageNo.bPageNo);
    SelectHeaderFooterSetting(page);
    // The calls made from within the selection routines above ran before every box and list was
    // set. This one sees them all and settles the states.
    UpdateControls(page);
}

// ---- change handlers

// The change protocol on one field: store, check (restore on a refusal), hints unless told not
// to, the changed state; `changed` runs after the changed state when the field changed.
template <typename Put, typename Extra>
BOOL OnSwitch(HWND page, int id, INT32 kept, Put put, BOOL hints, Extra changed)
{
    // The value is stored before the check, which receives only the page and the control. Example:
    // kept is 1 and the user clears the box, so put(0) runs; if that is refused, put(1) and
    // SetCheck restore both sides, and neither DocPageChanged nor the extra step runs.
    const INT32 now = Checked(page, id) ? 1 : 0;
    put(now);
    BOOL refused = IsCheckRefused(DocPageCheck(&s_Kind, page, (WORD)id));
    if (refused) {
        put(kept);
        SetCheck(page, id, kept != 0);
    }
    if (hints)
        DocPageHints(&s_Kind, page);
    if (!refused && now != kept) {
        DocPageChanged(page);
        changed();
    }
    // Runs after a refusal as well, since the check box has been set back by then.
    UpdateControls(page);
    return TRUE;
}

void RepaintPage(HWND page) { InvalidateRect(page, NULL, FALSE); }

BOOL OnWatermarkClick(HWND page)
{
    OEMDEV *oem = Oem(page);
    const BYTE kept = oem->bWmk;
    // Switching on first takes the selected row into the settings, so the check and the drawing
    // work with the watermark the list shows.
    if (Checked(page, IDC_WATERMARK))
        ReadWatermarkSelection(page);
    // The extra step runs only for an accepted change. It remakes the drawing data first, so that
    // the repaints that follow use the new state.
    return OnSwitch(page, IDC_WATERMARK, kept, [&](INT32 v) { oem->bWmk = (BYTE)v; }, TRUE, [&] {
        RemakeDrawInfo(page);
        RepaintIcons(page);
        RepaintPage(page);
    });
}

BOOL OnWatermarkPick(HWND page)
{
    OEMDEV *oem = Oem(page);
    const WORD kept = oem->wWmkListPos;
    // With no usable selection the list is rebuilt and its first row is chosen, so the stored
    // position and record belong together again.
    if (!ReadWatermarkSelection(page)) {
        FillWatermarkList(page);
        oem->wWmkListPos = 0;
        SelectWatermarkEntry(page);
        ReadWatermarkSelection(page);
    }
    // ReadWatermarkSelection has already overwritten WmkInfo. Restoring the position alone is not
    // enough; SelectWatermarkEntry also fetches that row's record again and moves the highlight
    // back.
    if (IsCheckRefused(DocPageCheck(&s_Kind, page, IDC_WATERMARK_LIST))) {
        oem->wWmkListPos = kept;
        SelectWatermarkEntry(page);
    }
    DocPageHints(&s_Kind, page);
    if (oem->wWmkListPos != kept)
        DocPageChanged(page);
    UpdateControls(page);
    RemakeDrawInfo(page);
    RepaintIcons(page);
    // With the watermark off the choice does not call for a repaint of the page, though the
    // drawing data and the icons are still brought up to date.
    if (oem->bWmk)
        RepaintPage(page);
    return TRUE;
}

BOOL OnWatermarkEdit(HWND page)
{
    // The result 1 means the dialog was accepted; with any other result the list and the settings
    // are not reloaded here.
    if (DocPageOpenDialog(page, TEMPLATE_WATERMARK, Dlg_WatermarkProc) != 1)
        return TRUE;
    // The rows point into the order array, which the dialog may have changed, so they are rebuilt
    // before the selection is looked up.
    FillWatermarkList(page);
    SelectWatermarkEntry(page);
    DocPageCheck(&s_Kind, page, IDC_WATERMARK_EDIT);
    RemakeDrawInfo(page);
    RepaintIcons(page);
    RepaintPage(page);
    return TRUE;
}

BOOL OnHeaderFooterPick(HWND page)
{
    OEMDEV *oem = Oem(page);
    LRESULT sel = Send(page, IDC_HEADER_FOOTER_SETTING, CB_GETCURSEL);
    LRESULT data = sel >= 0 ? Send(page, IDC_HEADER_FOOTER_SETTING, CB_GETITEMDATA, (WPARAM)sel) : 0;
    // No selection, a row without data and a failed query all leave the setting as it was.
    if (!data || data == CB_ERR)
        return TRUE;
    const SHORT kept = oem->nHFE_DevSetting;
    oem->nHFE_DevSetting = (SHORT)OptionEntryId((const BYTE *)data);
    if (IsCheckRefused(DocPageCheck(&s_Kind, page, IDC_HEADER_FOOTER_SETTING))) {
        // The combo already shows the refused choice, so after the field is restored the row has
        // to be found again by its ID.
        oem->nHFE_DevSetting = kept;
        SelectHeaderFooterSetting(page);
    }
    DocPageHints(&s_Kind, page);
    if (oem->nHFE_DevSetting != kept)
        DocPageChanged(page);
    UpdateControls(page);
    RepaintPage(page);
    return TRUE;
}

BOOL OnOverlayClick(HWND page)
{
    OEMDEV *oem = Oem(page);
    // The lambda runs for switching off as well, hence the test of bOverlay inside. If no form has
    // been chosen yet, a position of -1 becomes 0, and ReadOverlaySelection then stores the
    // details of the highlighted row.
    return OnSwitch(page, IDC_OVERLAY, oem->bOverlay, [&](INT32 v) { oem->bOverlay = (BYTE)v; }, TRUE, [&] {
        if (oem->bOverlay && Send(page, IDC_FORM_LIST, LB_GETCOUNT) > 0) {
            if (oem->nFormListPos == -1) {
                oem->nFormListPos = 0;
                Send(page, IDC_FORM_LIST, LB_SETCURSEL, 0);
            }
            ReadOverlaySelection(page);
        }
        RepaintPage(page);
    });
}

BOOL OnFormPick(HWND page)
{
    OEMDEV *oem = Oem(page);
    // ReadOverlaySelection can write three fields for a device form, so all three are kept here
    // and restored together on a refusal. Restoring only the position would leave it next to
    // another form's name.
    const SHORT kept = oem->nFormListPos;
    const DWORD keptSource = oem->dwOvlSrcType;
    CHAR keptName[sizeof oem->szOvlFname_PS];
    memcpy(keptName, oem->szOvlFname_PS, sizeof keptName);
    ReadOverlaySelection(page);
    if (IsCheckRefused(DocPageCheck(&s_Kind, page, IDC_FORM_LIST))) {
        oem->nFormListPos = kept;
        oem->dwOvlSrcType = keptSource;
        memcpy(oem->szOvlFname_PS, keptName, sizeof keptName);
        Send(page, IDC_FORM_LIST, LB_SETCURSEL, (WPARAM)(INT_PTR)kept);
    }
    DocPageHints(&s_Kind, page);
    BOOL changed = oem->nFormListPos != kept;
    // For device forms the name counts too, because the same position may stand for a different
    // file after the list has changed. The comparison ignores case, and both buffers are given a
    // terminator first.
    if (!SoftOverlay()) {
        CHAR name[sizeof keptName + 1] = {};
        memcpy(name, oem->szOvlFname_PS, sizeof keptName);
        keptName[sizeof keptName - 1] = 0;
        changed |= lstrcmpiA(name, keptName) != 0;
    }
    if (changed)
        DocPageChanged(page);
    UpdateControls(page);
    RepaintPage(page);
    return TRUE;
}

BOOL OnOverlayInfo(HWND page)
{
    SheetWorkArea *ws = Work(page);
    OEMDEV *oem = Oem(page);
    if (ws) {
        // The dialog finds its form through pOvlCurrentForm: the selected row's entry, or else the
        // first form of the list. For device forms that is the first registered one, matching what
        // the list shows. Without a list it is NULL.
        LRESULT sel = Send(page, IDC_FORM_LIST, LB_GETCURSEL);
        LRESULT data = sel >= 0 ? Send(page, IDC_FORM_LIST, LB_GETITEMDATA, (WPARAM)sel) : 0;
        void *first = NULL;
        if (ws->pOvlFormList)
            first = SoftOverlay() ? (void *)((OvlFormFileList *)ws->pOvlFormList)->pFirst
                                  : (void *)OvlRegisteredFormAt((OvlDeviceFormList *)ws->pOvlFormList, 0);
        ws->pOvlCurrentForm = data && data != LB_ERR ? (void *)data : first;
    }
    if (DocPageOpenDialog(page, OverlayInfoTemplateId(), Dlg_OverlayInfoProc) == 1) {
        FillOverlayFormList(page);
        // The dialog may have removed the last form. An overlay cannot stay on without one, so
        // both the box and the setting are cleared.
        if (Send(page, IDC_FORM_LIST, LB_GETCOUNT) <= 0) {
            SetCheck(page, IDC_OVERLAY, FALSE);
            oem->bOverlay = 0;
        }
        SelectOverlayFormEntry(page);
        // After the selection has been settled, device forms need their name and source type read
        // again, since the row may now stand for another form. For form files the position is
        // enough.
        if (SoftOverlay())
            UpdateControls(page);
        else
            ReadOverlaySelection(page);
        DocPageCheck(&s_Kind, page, 0);
        DocPageHints(&s_Kind, page);
        DocPageChanged(page);
        UpdateControls(page);
    }
    RepaintPage(page);
    return TRUE;
}

// A stamp dialog of another family: on OK the changed state (DocPageOpenDialog) and the controls.
BOOL OnStampDialog(HWND page, UINT templateId, DLGPROC proc, void (*after)(HWND))
{
    if (DocPageOpenDialog(page, templateId, proc) == 1) {
        // NULL is allowed and used by the dialogs whose values are not shown on the page itself.
        if (after)
            after(page);
        UpdateControls(page);
    }
    RepaintPage(page);
    return TRUE;
}

// Passed to OnStampDialog as the step after the date and page-number dialog, and used by
// OnDefault; both can change these two settings without a click on the boxes.
void ShowDateTimePage(HWND page)
{
    const OEMDEV *oem = Oem(page);
    SetCheck(page, IDC_DATE_TIME, oem->DateTimePageNo.bDateTime);
    SetCheck(page, IDC_PAGE_NUMBER, oem->DateTimePageNo.bPageNo);
}

BOOL OnDefault(HWND page)
{
    PageContext *context = Context(page);
    OEMDEV *oem = Oem(page);
    const OEMDEV *defaults = GetDefaultOEMDevPtr(context);
    SheetWorkArea *ws = Work(page);
    SetDlgFocus(page, IDC_PAGE_DEFAULT);
    // With no default record, only the enable states are refreshed.
    if (!defaults) {
        UpdateControls(page);
        return TRUE;
    }
    BOOL changed = FALSE;
    // Compares byte by byte and writes only on a difference, so changed stays FALSE when the
    // settings already equal the defaults.
    auto copy = [&](void *field, const void *from, size_t n) {
        if (memcmp(field, from, n) != 0) {
            memcpy(field, from, n);
            changed = TRUE;
        }
    };
// Takes the size from the target field. The argument may be a nested member, as in the two
// DateTimePageNo lines below.
#define COPY_FIELD(f) copy(&oem->f, &defaults->f, sizeof oem->f)
    COPY_FIELD(bWmk);
    // Position and record belong together, so a difference in either one copies both.
    if (oem->wWmkListPos != defaults->wWmkListPos || memcmp(&oem->WmkInfo, &defaults->WmkInfo, sizeof oem->WmkInfo)) {
        oem->wWmkListPos = defaults->wWmkListPos;
        memcpy(&oem->WmkInfo, &defaults->WmkInfo, sizeof oem->WmkInfo);
        changed = TRUE;
    }
    COPY_FIELD(bHeadFooter);
    COPY_FIELD(bNumbering);
    COPY_FIELD(nHFE_DevSetting);
    COPY_FIELD(bCopyProtect);
    // Edited built-in printer-wide watermarks go back to their built-in records; by itself no change.
    if (ws && ws->pWmOrder && ws->pPublicWm)
        RestoreBuiltinWatermarks(ws->pWmOrder, ws->cWmOrder, ws->pPublicWm, ws->cPublicWm);
    // Refilled after the built-in records are restored, so the selection below is checked against
    // the restored list.
    FillWatermarkList(page);
    SelectWatermarkEntry(page);
    SetCheck(page, IDC_WATERMARK, oem->bWmk);
    SetCheck(page, IDC_HEADER_FOOTER, oem->bHeadFooter);
    SetCheck(page, IDC_COPY_PROTECT, oem->bCopyProtect);
    SetCheck(page, IDC_NUMBERING, oem->bNumbering);
    SelectHeaderFooterSetting(page);
    COPY_FIELD(bOverlay);
    COPY_FIELD(nFormListPos);
    if (SoftOverlay()) {
        COPY_FIELD(nOverlay);
        COPY_FIELD(nFormLaying);
        COPY_FIELD(bCreateForm);
        SetCheck(page, IDC_CREATE_FORM, oem->bCreateForm);
    } else {
        // Each copy has one unit more than the field, so a name that fills the field can still be
        // compared as a string.
        CHAR have[sizeof oem->szOvlFname_PS + 1] = {}, want[sizeof oem->szOvlFname_PS + 1] = {};
        memcpy(have, oem->szOvlFname_PS, sizeof oem->szOvlFname_PS);
        memcpy(want, defaults->szOvlFname_PS, sizeof defaults->szOvlFname_PS);
        // The stored name is at most one byte shorter than the field. The default is cut to the
        // same length, or a default that fills the field would never compare equal and would count
        // as a change each time.
        want[sizeof oem->szOvlFname_PS - 1] = 0;
        if (lstrcmpiA(have, want) != 0) {
            memset(oem->szOvlFname_PS, 0, sizeof oem->szOvlFname_PS);
            memcpy(oem->szOvlFname_PS, want, sizeof oem->szOvlFname_PS - 1);
            changed = TRUE;
        }
        COPY_FIELD(nOverlay);
    }
    COPY_FIELD(DateTimePageNo.bDateTime);
    COPY_FIELD(DateTimePageNo.bPageNo);
#undef COPY_FIELD
    SetCheck(page, IDC_OVERLAY, oem->bOverlay);
    // A default position of -1 leaves the form list without a selection.
    Send(page, IDC_FORM_LIST, LB_SETCURSEL, (WPARAM)(INT_PTR)oem->nFormListPos);
    ShowDateTimePage(page);
    DocPageEndDefault(&s_Kind, page, changed);
    UpdateControls(page);
    RepaintPage(page);
    // The watermark record may have been replaced above, so its drawing data is made anew before
    // the icons are repainted.
    RemakeDrawInfo(page);
    RepaintIcons(page);
    return TRUE;
}

BOOL OnCommand(HWND page, WPARAM wParam)
{
    OEMDEV *oem = Oem(page);
    // Notifications can arrive while the dialog is still being created, before the page has its
    // context.
    if (!DocPageHasContext(page) || !oem)
        return FALSE;
    const int id = LOWORD(wParam);
    // An empty step for the switches that have nothing further to do once a change is accepted.
    const auto none = [] {};
    switch (HIWORD(wParam)) {
    // CBN_SELCHANGE has the same value, so notifications from combo boxes also arrive here. They
    // match neither list ID and are answered with FALSE.
    case LBN_SELCHANGE:
        if (id == IDC_WATERMARK_LIST)
            return OnWatermarkPick(page);
        return id == IDC_FORM_LIST && OnFormPick(page);
    case CBN_SELENDOK:
        // This notification reports an accepted choice. CBN_SELCHANGE can also come while the user
        // moves through the open list and may still cancel.
        return id == IDC_HEADER_FOOTER_SETTING && OnHeaderFooterPick(page);
    case BN_CLICKED:
        break;
    default:
        return FALSE;
    }
    const auto drawn = [&] {
        RemakeDrawInfo(page);
        RepaintIcons(page);
    };
    // The cases that break share the page repaint after the switch. Those that return either have
    // done their own drawing or need no full repaint.
    switch (id) {
    case IDC_WATERMARK: return OnWatermarkClick(page);
    case IDC_WATERMARK_EDIT: return OnWatermarkEdit(page);
    case IDC_HEADER_FOOTER:
        OnSwitch(page, id, oem->bHeadFooter, [&](INT32 v) { oem->bHeadFooter = (BYTE)v; }, TRUE, drawn);
        return TRUE;
    case IDC_COPY_PROTECT:
        OnSwitch(page, id, oem->bCopyProtect, [&](INT32 v) { oem->bCopyProtect = (BYTE)v; }, TRUE, drawn);
        break;
    case IDC_DATE_TIME:
        OnSwitch(page, id, oem->DateTimePageNo.bDateTime, [&](INT32 v) { oem->DateTimePageNo.bDateTime = (BYTE)v; },
                 FALSE, none);
        break;
    case IDC_PAGE_NUMBER:
        OnSwitch(page, id, oem->DateTimePageNo.bPageNo, [&](INT32 v) { oem->DateTimePageNo.bPageNo = (BYTE)v; },
                 FALSE, none);
        break;
    case IDC_NUMBERING:
        OnSwitch(page, id, oem->bNumbering, [&](INT32 v) { oem->bNumbering = (BYTE)v; }, FALSE, none);
        break;
    case IDC_OVERLAY: return OnOverlayClick(page);
    case IDC_CREATE_FORM:
        OnSwitch(page, id, oem->bCreateForm, [&](INT32 v) { oem->bCreateForm = (BYTE)v; }, TRUE, none);
        break;
    case IDC_OVERLAY_INFO: return OnOverlayInfo(page);
    case IDC_HEADER_FOOTER_EDIT:
        // The combo is selected again afterwards, so it follows the setting as the dialog leaves
        // it.
        return OnStampDialog(page, IDD_HEADER_FOOTER, Dlg_HeaderFooterProc, SelectHeaderFooterSetting);
    case IDC_DATE_TIME_EDIT:
        return OnStampDialog(page, DateTimePageTemplate(Model()), Dlg_DateTimePageEditProc, ShowDateTimePage);
    case IDC_NUMBERING_EDIT: return OnStampDialog(page, TEMPLATE_NUMBERING, Dlg_NumberingEditProc, NULL);
    case IDC_COPY_PROTECT_EDIT:
        // The model's copy-protect type 3 edits the protect string and pattern in their own dialog.
        if (Model() && Model()->CopyProtect_DlgType == COPY_PROTECT_PATTERN_TYPE)
            return OnStampDialog(page, TEMPLATE_COPY_PROTECT_PATTERN, Dlg_CopyProtectPatternProc, NULL);
        return OnStampDialog(page, TEMPLATE_COPY_PROTECT, Dlg_CopyProtectEditProc, NULL);
    case IDC_PAGE_DEFAULT: return OnDefault(page);
    default: return FALSE;
    }
    RepaintPage(page);
    return TRUE;
}

// ---- owner drawing

BOOL DrawWatermarkListItem(HWND page, const DRAWITEMSTRUCT *item)
{
    // An itemID of -1 means the list is empty, and then there is only the focus to draw. A pure
    // focus change also skips the content.
    if (item->itemID != (UINT)-1 && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        FillItemBackground(item);
        // Disabled is tested first, so a selected row in a disabled list still gets grey text.
        int colour = (item->itemState & ODS_DISABLED) ? COLOR_GRAYTEXT
                     : (item->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHTTEXT
                                                        : COLOR_WINDOWTEXT;
        COLORREF oldText = SetTextColor(item->hDC, GetSysColor(colour));
        int oldMode = SetBkMode(item->hDC, TRANSPARENT);
        const WMOrder *entry = item->itemData && item->itemData != (ULONG_PTR)LB_ERR ? (const WMOrder *)item->itemData
                                                                                     : NULL;
        // Half the average character width of the system font, used as the unit for the gaps. With
        // a width of 8 it is 4.
        int half = LOWORD(GetDialogBaseUnits()) / 2;
        // Centres the image in the row: in a row 20 high, a cell of 16 starts 2 below the top.
        int top = item->rcItem.top + (item->rcItem.bottom - item->rcItem.top - WM_CELL) / 2;
        HBITMAP image = LoadImageBitmap(WM_IMAGE), mask = LoadImageBitmap(WM_MASK);
        // The strip's first cell marks printer-wide watermarks and its second the user's own.
        if (image && mask && entry)
            BlitStripCell(item->hDC, image, mask, entry->bPublic ? 0 : 1, WM_CELL, WM_CELL, item->rcItem.left + half, top,
                          WM_CELL);
        // The bitmaps are loaded for every drawn row, so each must be deleted here, or GDI objects
        // would pile up with every repaint.
        if (image)
            DeleteObject(image);
        if (mask)
            DeleteObject(mask);
        // The array size comes from the type alone, so entry may be NULL here; the text then stays
        // empty.
        WCHAR text[ARRAYSIZE(entry->szName) + 1] = {};
        if (entry)
            memcpy(text, entry->szName, sizeof entry->szName);
        RECT box = item->rcItem;
        // The text starts one gap, the cell and two more gaps from the left. With gaps of 4 and a
        // cell of 16 that is 4 + 16 + 8 = 28.
        box.left += half + WM_CELL + 2 * half;
        DrawTextW(item->hDC, text, -1, &box, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        // The list box lends its device context, so the mode and the text colour are put back as
        // they were.
        SetBkMode(item->hDC, oldMode);
        SetTextColor(item->hDC, oldText);
    }
    // DrawFocusRect works by XOR: the same call draws the frame when the row gains the focus and
    // removes it when the row loses it.
    if (item->itemAction & ODA_FOCUS)
        DrawFocusRect(item->hDC, &item->rcItem);
    (void)page;
    return TRUE;
}

BOOL DrawItem(HWND page, const DRAWITEMSTRUCT *item)
{
    switch (item->CtlID) {
    case IDC_WATERMARK_LIST: return DrawWatermarkListItem(page, item);
    case IDC_HEADER_FOOTER_SETTING: return DrawStampListItem(page, item);
    // These marks belong to features the model may not have.
    case IDC_COPY_PROTECT_MARK:
        return HasFeature(&ModelInfo::CopyProtect) && DocPageDrawCommonItem(&s_Kind, page, item);
    case IDC_DATE_TIME_MARK:
        return HasFeature(&ModelInfo::DateTimePage) && DocPageDrawCommonItem(&s_Kind, page, item);
    case IDC_HEADER_FOOTER_MARK:
        return HasFeature(&ModelInfo::HeaderFooterNumber_HF) && DocPageDrawCommonItem(&s_Kind, page, item);
    case IDC_NUMBERING_MARK:
        return HasFeature(&ModelInfo::HeaderFooterNumber_Num) && DocPageDrawCommonItem(&s_Kind, page, item);
    default: return DocPageDrawCommonItem(&s_Kind, page, item);
    }
}

// The clipping report written in place of help while the printer's clipping test asks for it.
const ClipTestRow kClipRows[] = {
    {IDC_PRESET_LABEL, CLIP_STATIC},
    CLIP_PRESET_COMBO(IDC_PRESET_COMBO),
    {IDC_PRESET_ADD, CLIP_PUSH_BUTTON},
    {IDC_PRESET_EDIT, CLIP_PUSH_BUTTON},
    {IDC_WATERMARK, CLIP_CHECK_BOX},
    {IDC_WATERMARK_LIST, CLIP_LIST_ITEM, L"Watermark List", 16, CLIP_ADD_EVEN_BASE},
    {IDC_WATERMARK_EDIT, CLIP_PUSH_BUTTON},
    {IDC_CREATE_FORM, CLIP_CHECK_BOX},
    {IDC_OVERLAY, CLIP_CHECK_BOX},
    {IDC_FORM_LIST, CLIP_LIST_ITEM, L"Overlay List", 0, CLIP_ADD_FIXED},
    {IDC_OVERLAY_INFO, CLIP_PUSH_BUTTON},
    {IDC_COPY_PROTECT, CLIP_CHECK_BOX},
    {IDC_COPY_PROTECT_EDIT, CLIP_PUSH_BUTTON},
    {IDC_DATE_TIME, CLIP_CHECK_BOX},
    {IDC_PAGE_NUMBER, CLIP_CHECK_BOX},
    {IDC_DATE_TIME_EDIT, CLIP_PUSH_BUTTON},
    {IDC_HEADER_FOOTER, CLIP_CHECK_BOX},
    CLIP_COMBO(IDC_HEADER_FOOTER_SETTING, L"HeaderFooter Combo", 20),
    {IDC_HEADER_FOOTER_EDIT, CLIP_PUSH_BUTTON},
    {IDC_PAGE_DEFAULT, CLIP_PUSH_BUTTON},
    {IDC_VIEW_TOGGLE, CLIP_PUSH_BUTTON},
    {IDC_DEVICE_WEB, CLIP_PUSH_BUTTON},
    CLIP_ROW_END,
};

INT_PTR OnNotify(HWND page, const NMHDR *header)
{
    switch (header->code) {
    case PSN_SETACTIVE:
        if (Oem(page))
            Activate(page);
        // Zero accepts the activation.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
        return FALSE;
    case PSN_APPLY:
        SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    case PSN_HELP:
        // Help opens only when no clipping report was written.
        if (!WriteClipTestReport(page, GetPrinterHandle(Context(page)), L"Stamp/Composition Tab", kClipRows))
            ShowDriverHelp(page, HELP_CONTEXT, s_Kind.frame.dwHelpTopic);
        return FALSE;
    default:
        return DocPageCommonMessage(&s_Kind, page, WM_NOTIFY, 0, (LPARAM)header);
    }
}

void OnDestroy(HWND page)
{
    // The work area itself stays; only the two blocks that InitPage allocated are freed. Their
    // pointers are set to NULL because InitPage allocates again only where it finds NULL, and a
    // stale pointer would be taken for a live block.
    SheetWorkArea *ws = Work(page);
    if (!ws)
        return;
    FreeFontNameList(ws->pFontNameList);
    ws->pFontNameList = NULL;
    LocalFree(ws->pWmDrawInfo);
    ws->pWmDrawInfo = NULL;
}

}  // namespace

// Has external linkage, unlike the other drawing routines here, so dialogs in other source files
// can draw their rows the same way. It relies on the row data being a pointer to an option table
// entry, as FillHeaderFooterCombo sets it.
BOOL DrawStampListItem(HWND window, const DRAWITEMSTRUCT *item)
{
    (void)window;
    const BYTE *entry = item->itemData && item->itemData != (ULONG_PTR)CB_ERR ? (const BYTE *)item->itemData : NULL;
    if (item->itemID != (UINT)-1 && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && entry) {
        // The entry is a raw byte record within the table, so its leading part is copied into a
        // proper OptionEntry before the fields are read.
        OptionEntry head;
        memcpy(&head, entry, sizeof head);
        WCHAR text[OPTION_NAME_LONG + 2];
        StampItemText(entry, text, ARRAYSIZE(text));
        FillItemBackground(item);
        // An entry that is not marked is drawn with icon 0.
        DrawIconTextItem(item, head.dwMarked ? head.wIcon : 0, text);
    }
    // The frame is drawn on a focus change, for the empty combo, and when a row is redrawn while
    // the control has the focus, because filling the background has just wiped out the old frame.
    if ((item->itemAction & ODA_FOCUS) || item->itemID == (UINT)-1 ||
        ((item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem))
        DrawItemFocusRect(item);
    return TRUE;
}

// Pairs of control ID and row height for the owner-drawn combo, closed by a zero pair.
static const DocPageItemHeight kItemHeights[] = {{IDC_HEADER_FOOTER_SETTING, STAMP_ITEM_HEIGHT}, {0, 0}};
// The order is positional: opening, command, notify, drawing, destroy and the item heights.
static const DocPageHandlers kHandlers = {InitPage, OnCommand, OnNotify, DrawItem, OnDestroy, kItemHeights};

// The exported dialog procedure adds no handling of its own; everything page-specific goes in
// through s_Kind and kHandlers.
extern "C" TQ_EXPORT INT_PTR CALLBACK Prc_DocWOProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DocPageProc(&s_Kind, &kHandlers, page, message, wParam, lParam);
}
