// The Other page (template 187): the office programs' job-control switches, the job-end
// notification with its address, the rectangle output mode and the Version button, over the
// shared document page steps.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <string.h>
#include <initializer_list>
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "doc_page.h"
#include "email_text.h"
#include "hint_ui.h"
#include "message_box.h"
#include "model_info.h"
#include "other_settings.h"
#include "tq_export.h"
#include "ui_startup.h"
#include "user_checks.h"
#include "version_dlg.h"

using namespace docpage;

namespace {

// Runs one property page whose window messages go to the shared DocPageProc, which calls back
// InitPage, OnCommand and OnNotify through kHandlers. InitPage hides the rows the model lacks, and
// activation loads the controls from the OEMDEV record. A click on a switch writes to that record
// at once, while the typed address reaches it when the page is left and is then validated. The
// Excel switch differs: its value lives in the sheet's work area and goes to the printer on
// PSN_APPLY. The shared steps recognise this page by s_Kind, which is passed to most of them.
enum OtherControl : int {
    IDC_EXCEL = 2263,
    IDC_EXCEL_MARK = 2264,
    IDC_PPT = 2261,
    IDC_PPT_MARK = 2262,
    IDC_EMAIL_MARK = 2501,
    IDC_EMAIL_ADDRESS = 1880,
    IDC_RECT_OUT = 2527,
    IDC_RECT_OUT_MARK = 2528,
    IDC_VERSION = 1865,
};

#define PAGE_ID 187
#define MSG_CAPTION 1
#define MSG_ADDRESS_MISSING 3
#define MSG_ADDRESS_MISSING_ITEM 110
#define MSG_ADDRESS_INVALID 221

// Pairs of control ID and help topic, closed by 0, 0. A switch and its mark share a topic: 2263
// and 2264 both lead to 9210.
const DWORD kHelp[] = {
    1199, (DWORD)-1, 1235, (DWORD)-1, 1123, (DWORD)-1, 1131, 9570, 1132, 9570, 1133, 9580, 1134, 9590,
    1069, (DWORD)-1, 1135, (DWORD)-1, 1865, 9230, 2263, 9210, 2261, 9220, 2264, 9210, 2262, 9220,
    2501, 13060, 1218, 13060, 1880, 1330, 2527, 9240, 2528, 9240, 1074, (DWORD)-1, 1015, (DWORD)-1,
    1016, (DWORD)-1, 1201, 9520, 1032, 9510, 1130, 11000, 0, 0,
};

// Control IDs closed by 0, which the shared permission step reaches through s_Kind.
const INT32 kPermission[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 2263, 2261, 1218, 1880, 2527, 1032, 0};

DocPageKind s_Kind = {{PAGE_ID, PAGE_ID, DispStr_Property_Other, kHelp, 9200, kPermission, NULL, TRUE, TRUE, NULL},
                      1,
                      IDC_PAGE_PREVIEW,
                      FALSE};


// Folds any nonzero value to BST_CHECKED. A raw 2 handed to CheckDlgButton would mean
// BST_INDETERMINATE.
void SetCheck(HWND page, int id, BOOL on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

void ShowAddress(HWND page)
{
    // One byte more than the longest address, for the terminator.
    char address[EMAIL_ADDRESS_BYTES + 1];
    GetEmailAddress(Oem(page), address);
    SetDlgItemTextA(page, IDC_EMAIL_ADDRESS, address);
}

// Takes the switch, the address field and the mark together, so the row is never left half hidden.
void ShowEmailRow(HWND page, BOOL show)
{
    for (int id : {(int)IDC_EMAIL_NOTIFY, (int)IDC_EMAIL_ADDRESS, (int)IDC_EMAIL_MARK})
        ShowDlgItem(page, id, show);
}

void InitPage(HWND page, LPARAM lParam)
{
    // Comes first, because it yields the page context that the later steps work with.
    PageContext *context = DocPageBeginInit(&s_Kind, page, lParam);
    DocPageApplyPermission(&s_Kind, page);
    if (!HasFeature(&ModelInfo::ExcelJobCtrl)) {
        ShowDlgItem(page, IDC_EXCEL, FALSE);
        ShowDlgItem(page, IDC_EXCEL_MARK, FALSE);
    }
    if (!HasFeature(&ModelInfo::RectOutMode)) {
        ShowDlgItem(page, IDC_RECT_OUT, FALSE);
        ShowDlgItem(page, IDC_RECT_OUT_MARK, FALSE);
    }
    BOOL email = HasFeature(&ModelInfo::EmailNotify);
    ShowEmailRow(page, email);
    if (email) {
        SetEmailNotifyCheck(page, context);
        // EM_LIMITTEXT counts characters, not bytes: 128 double-byte characters pass it but need
        // 256 bytes. OnAddressUpdate therefore holds the text to the byte limit as well.
        SendDlgItemMessageW(page, IDC_EMAIL_ADDRESS, EM_LIMITTEXT, EMAIL_ADDRESS_BYTES, 0);
        ShowAddress(page);
    }
    // The rows hidden for good close up in the page's column: without e-mail notification the
    // rectangle-output row, its mark with it, rises into the e-mail row's place.
    CloseHiddenColumnRows(page, 0, PageColumn(page, IDC_EXCEL, 0));
    StoreStopIconRect(page);
}

// The enable routine. The job-control switches show their values but are never changed here.
void Refresh(HWND page)
{
    if (HasFeature(&ModelInfo::EmailNotify)) {
        HWND address = GetDlgItem(page, IDC_EMAIL_ADDRESS);
        // Reads the check box and not the record, so a caller must set the box before it calls
        // Refresh.
        if (Checked(page, IDC_EMAIL_NOTIFY))
            EnableIfVisible(address, TRUE);
        else
            EnableWindow(address, FALSE);
    }
    DocPageEndEnable(&s_Kind, page);
    EnableWindow(GetDlgItem(page, IDC_EXCEL), FALSE);
    EnableWindow(GetDlgItem(page, IDC_PPT), FALSE);
}

void EndCommand(HWND page)
{
    Refresh(page);
    InvalidateRect(page, NULL, FALSE);
}

void Activate(HWND page)
{
    PageContext *context = Context(page);
    OEMDEV *oem = Oem(page);
    SheetWorkArea *work = GetSheetWorkArea(context);
    DocPageActivate(&s_Kind, page);
    SetCheck(page, IDC_PPT, oem->bPPTRmvWhiteBkg != 0);
    SetCheck(page, IDC_RECT_OUT, oem->bRectOutMode);
    HWND excel = GetDlgItem(page, IDC_EXCEL);
    if (CanChangeDocSettings(context) && IsHostExplorer())
        EnableIfVisible(excel, TRUE);
    else
        EnableWindow(excel, FALSE);
    // Without a work area there is no value to show, and the box stays as it is.
    if (work)
        SetCheck(page, IDC_EXCEL, work->nExcelJobCtrl != 0);
    SetCheck(page, IDC_EMAIL_NOTIFY, oem->bEmailNotify);
    ShowAddress(page);
    // Last, because the address field's state is taken from the check box set above.
    Refresh(page);
}

// A switch of the settings record: stored, checked (restored when refused), hints, the changed
// state.
template <typename Put>
BOOL OnSwitch(HWND page, int id, INT32 kept, Put put)
{
    // The value goes into the record before the check, since DocPageCheck is given only the page
    // and the control. Example: kept is 0 and the user ticks the box, so now is 1 and put(1) runs.
    // If that is refused, put(0) and SetCheck undo it, and DocPageChanged is not reached.
    const INT32 now = Checked(page, id) ? 1 : 0;
    put(now);
    BOOL refused = IsCheckRefused(DocPageCheck(&s_Kind, page, (WORD)id));
    if (refused) {
        put(kept);
        SetCheck(page, id, kept != 0);
    }
    // Hints run after a refusal too, by then with the old value back in the record.
    DocPageHints(&s_Kind, page);
    if (!refused && now != kept)
        DocPageChanged(page);
    EndCommand(page);
    return TRUE;
}

BOOL OnExcel(HWND page)
{
    SheetWorkArea *work = GetSheetWorkArea(Context(page));
    if (!work)
        return TRUE;
    const INT32 kept = work->nExcelJobCtrl;
    // The work area holds the value until PSN_APPLY, when OnNotify writes it to the printer. No
    // check runs here, so there is no refusal to roll back.
    work->nExcelJobCtrl = Checked(page, IDC_EXCEL) ? 1 : 0;
    DocPageHints(&s_Kind, page);
    // No settings-record field: the sheet changes, the preset stays.
    if (work->nExcelJobCtrl != kept)
        SendMessageW(GetParent(page), PSM_CHANGED, (WPARAM)page, 0);
    EndCommand(page);
    return TRUE;
}

// The typed address held to 128 bytes, the caret where it was.
BOOL OnAddressUpdate(HWND page)
{
    char text[EMAIL_TYPED_BYTES] = {};
    GetDlgItemTextA(page, IDC_EMAIL_ADDRESS, text, sizeof text);
    if (!CutEmailAddressText(text))
        return TRUE;
    // Replacing the text of an edit control resets the caret, so the selection is read first and
    // put back afterwards.
    DWORD start = 0, end = 0;
    SendDlgItemMessageW(page, IDC_EMAIL_ADDRESS, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    // Setting the text can raise EN_UPDATE again. The nested call returns early once
    // CutEmailAddressText finds nothing left to cut.
    SetDlgItemTextA(page, IDC_EMAIL_ADDRESS, text);
    SendDlgItemMessageW(page, IDC_EMAIL_ADDRESS, EM_SETSEL, start, end);
    DocPageChanged(page);
    return TRUE;
}

BOOL OnDefault(HWND page)
{
    PageContext *context = Context(page);
    OEMDEV *oem = Oem(page);
    const OEMDEV *defaults = GetDefaultOEMDevPtr(context);
    SheetWorkArea *work = GetSheetWorkArea(context);
    SetDlgFocus(page, IDC_PAGE_DEFAULT);
    // With no default record the settings stay untouched, and only the enable states and the
    // drawing are refreshed.
    if (!defaults) {
        EndCommand(page);
        return TRUE;
    }
    BOOL changed = FALSE;
    if (oem->bPPTRmvWhiteBkg != defaults->bPPTRmvWhiteBkg) {
        oem->bPPTRmvWhiteBkg = defaults->bPPTRmvWhiteBkg;
        SetCheck(page, IDC_PPT, oem->bPPTRmvWhiteBkg != 0);
        changed = TRUE;
    }
    if (oem->bRectOutMode != defaults->bRectOutMode) {
        oem->bRectOutMode = defaults->bRectOutMode;
        SetCheck(page, IDC_RECT_OUT, oem->bRectOutMode);
        changed = TRUE;
    }
    if (IsHostExplorer() && work) {
        // The Excel default comes from the model information, or is 0 when none is loaded, because
        // the switch has no field in the default record.
        INT32 model = g_pModelInfo ? (INT32)g_pModelInfo->ExcelJobCtrlDefault : 0;
        if (work->nExcelJobCtrl != model) {
            work->nExcelJobCtrl = model;
            SetCheck(page, IDC_EXCEL, model != 0);
            changed = TRUE;
        }
    }
    if (oem->bEmailNotify != defaults->bEmailNotify) {
        oem->bEmailNotify = defaults->bEmailNotify;
        SetCheck(page, IDC_EMAIL_NOTIFY, oem->bEmailNotify);
        changed = TRUE;
    }
    char address[EMAIL_ADDRESS_BYTES + 1];
    GetEmailAddress(defaults, address);
    StoreEmailAddress(oem, address);
    ShowAddress(page);
    DocPageEndDefault(&s_Kind, page, changed);
    EndCommand(page);
    return TRUE;
}

BOOL OnCommand(HWND page, WPARAM wParam)
{
    OEMDEV *oem = Oem(page);
    // Controls can send notifications while the dialog is still being created, before the page has
    // its context.
    if (!DocPageHasContext(page) || !oem)
        return FALSE;
    const int id = LOWORD(wParam);
    // The address field is sorted out first: its EN_UPDATE would not pass the BN_CLICKED test
    // below.
    if (id == IDC_EMAIL_ADDRESS)
        return HIWORD(wParam) == EN_UPDATE && OnAddressUpdate(page);
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (id) {
    case IDC_PAGE_DEFAULT: return OnDefault(page);
    // The old value is passed by value, so OnSwitch still has it after the lambda has overwritten
    // the field.
    case IDC_EMAIL_NOTIFY: return OnSwitch(page, id, oem->bEmailNotify, [&](INT32 v) { oem->bEmailNotify = (BYTE)v; });
    case IDC_PPT: return OnSwitch(page, id, oem->bPPTRmvWhiteBkg, [&](INT32 v) { oem->bPPTRmvWhiteBkg = v; });
    case IDC_RECT_OUT: return OnSwitch(page, id, oem->bRectOutMode, [&](INT32 v) { oem->bRectOutMode = (BYTE)v; });
    case IDC_EXCEL: return OnExcel(page);
    case IDC_VERSION:
        OpenVersionDialog(page, Context(page));
        EndCommand(page);
        return TRUE;
    default: return FALSE;
    }
}

// The address must be given while notification is on, and be an address whenever it is given.
BOOL LeavePage(HWND page)
{
    OEMDEV *oem = Oem(page);
    oem->bEmailNotify = Checked(page, IDC_EMAIL_NOTIFY);
    char address[EMAIL_ADDRESS_BYTES + 1] = {};
    // The call cuts the text to the buffer, which leaves room for the terminator.
    GetDlgItemTextA(page, IDC_EMAIL_ADDRESS, address, sizeof address);
    StoreEmailAddress(oem, address);
    // Two cases hold the page: notification on with an empty field, and a malformed address even
    // with notification off. An empty field with notification off passes.
    if (oem->bEmailNotify && !address[0])
        ShowMessageStrBoxNum(page, MSG_CAPTION, MSG_ADDRESS_MISSING, MSG_ADDRESS_MISSING_ITEM, MB_ICONWARNING, 0, 0);
    else if (address[0] && !IsValidEmailText(address))
        ShowMessageStrBoxNum(page, MSG_CAPTION, MSG_ADDRESS_INVALID, 0, MB_ICONWARNING, 0, 0);
    else
        return FALSE;
    return DocPageRefuseLeave(page, IDC_EMAIL_ADDRESS);
}

INT_PTR OnNotify(HWND page, const NMHDR *header)
{
    switch (header->code) {
    case PSN_SETACTIVE:
        if (Oem(page))
            Activate(page);
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
        return TRUE;
    case PSN_KILLACTIVE:
        // Zero lets the page go. It is set before LeavePage so that a refusal made in there comes
        // later and is not overwritten. The sheet looks at this result only when the procedure
        // returns TRUE.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
        return Oem(page) && LeavePage(page);
    case PSN_APPLY: {
        PageContext *context = Context(page);
        // The one place on this page where the Excel value reaches the printer; until then a
        // change exists only in the work area.
        if (SheetWorkArea *work = GetSheetWorkArea(context))
            WriteExcelJobCtrl(GetPrinterHandle(context), (DWORD)work->nExcelJobCtrl);
        SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    }
    default:
        return DocPageCommonMessage(&s_Kind, page, WM_NOTIFY, 0, (LPARAM)header);
    }
}

}  // namespace

// The entries are positional: opening, command and notify, then the drawing, destroy and
// item-height slots, which this page leaves empty.
static const DocPageHandlers kHandlers = {InitPage, OnCommand, OnNotify, NULL, NULL, NULL};

extern "C" TQ_EXPORT INT_PTR CALLBACK Prc_DocOtherProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DocPageProc(&s_Kind, &kHandlers, page, message, wParam, lParam);
}
