// The Initialize page (161): user attestation, department administration with its access number
// and e-mail notification switched on or off, each with its setting dialog; and the warning the
// document pages give once per sheet when user authentication lacks a usable user.
#include <windows.h>
#include <prsht.h>
#include <string.h>
#include <initializer_list>

#include "auth_dialogs.h"
#include "auth_settings.h"
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "doc_page.h"
#include "message_box.h"
#include "message_table.h"
#include "model_info.h"
#include "typed_texts.h"
#include "user_checks.h"

using namespace docpage;

namespace {

// The grouping follows the page's rows: each setting dialog button belongs to one switch, and the
// three IDC_ACCESS_ ids form one row that InitInitializePage shows or hides as a unit.
enum : int {
    IDC_ATTESTATION_SETTING = 1867,
    IDC_DEPT_SETTING = 1220,
    IDC_ACCESS_LABEL = 1868,
    IDC_ACCESS_NUMBER = 1875,
    IDC_ACCESS_RANGE = 1869,
    IDC_EMAIL_SETTING = 1233,
    IDC_DRIVER_VERSION = 1865,
};

// One limit serves the edit control, the read buffer and the copy in StoreAccessNumber, so
// szAccessNumber must hold at least this many bytes.
constexpr int kAccessNumberLimit = TypedTextLimit(TT_ACCESS_NUMBER);
#define MSG_CAPTION 1
#define MSG_RANGE 2
#define MSG_ACCESS_RANGE 246
#define MSG_AUTH_CAPTION 7
#define MSG_AUTH_MISSING 281

// Pairs of control id and help topic, ended by 0, 0. A topic of (DWORD)-1 stands for a control
// without help, and the label, field and range of the access number share topic 13050.
const DWORD kHelp[] = {
    1131, 9570, 1132, 9570, 1133, 9580, 1134, 9590, IDC_USER_ATTESTATION, 13010, IDC_ATTESTATION_SETTING, 13020,
    IDC_DEPT_ADMINISTRATION, 13030, IDC_DEPT_SETTING, 13040, IDC_ACCESS_LABEL, 13050, IDC_ACCESS_NUMBER, 13050,
    IDC_ACCESS_RANGE, 13050, IDC_EMAIL_NOTIFY, 13060, IDC_EMAIL_SETTING, 13070, IDC_DRIVER_VERSION, 13080, 1201, 9520,
    1130, 11000, 1032, 9510, 1199, (DWORD)-1, 1235, (DWORD)-1, 1123, (DWORD)-1, 1069, (DWORD)-1, 1135, (DWORD)-1,
    1074, (DWORD)-1, 1015, (DWORD)-1, 1016, (DWORD)-1, 0, 0,
};
// A list of control ids ended by 0; an id added after the 0 would not be seen.
const INT32 kPermission[] = {1235, 1123, 1130, 1201, 1132, 1133, 1134, IDC_USER_ATTESTATION, IDC_ATTESTATION_SETTING,
                             IDC_DEPT_ADMINISTRATION, IDC_DEPT_SETTING, IDC_ACCESS_NUMBER, IDC_EMAIL_NOTIFY,
                             IDC_EMAIL_SETTING, IDC_DRIVER_VERSION, 1032, 0};

DocPageKind s_Kind = {{IDD_INITIALIZE_PAGE, IDD_INITIALIZE_PAGE, DispStr_Property_13, kHelp, 13000, kPermission, NULL,
                       TRUE, TRUE, NULL},
                      6,
                      IDC_PAGE_PREVIEW,
                      TRUE};


// The switch each check box edits.
BYTE *SwitchOf(OEMDEV *oem, int id)
{
    // OnSwitch uses the returned pointer directly, so each id that OnCommand sends there needs a
    // case here. A further switch also needs its case in ShowSwitch and its line in ShowAll,
    // OnInitializeKillActive and OnInitializeDefault.
    switch (id) {
    case IDC_USER_ATTESTATION: return &oem->bUserAuthentication;
    case IDC_DEPT_ADMINISTRATION: return &oem->bAccountTrackAuth;
    case IDC_EMAIL_NOTIFY: return &oem->bEmailNotify;
    default: return NULL;
    }
}

void ShowSwitch(HWND page, int id)
{
    switch (id) {
    case IDC_USER_ATTESTATION: SetAttestationCheck(page, Context(page)); break;
    case IDC_DEPT_ADMINISTRATION: SetDeptAdminCheck(page, Context(page)); break;
    case IDC_EMAIL_NOTIFY: SetEmailNotifyCheck(page, Context(page)); break;
    }
}

// Set while the page writes the access number itself: its change notification is not the user's.
BOOL s_Showing;

void ShowAccessNumber(HWND page, const OEMDEV *oem)
{
    // The settings field may be filled to its last byte with no terminator, so the copy is one
    // byte longer and zeroed, which ends the string in every case.
    CHAR number[sizeof oem->szAccessNumber + 1] = {};
    memcpy(number, oem->szAccessNumber, sizeof oem->szAccessNumber);
    // SetDlgItemTextA sends EN_CHANGE before it returns, so OnCommand runs inside the call and
    // sees the flag. Without it, showing a number would pass through OnAccessNumberChange as if it
    // had been typed.
    s_Showing = TRUE;
    SetDlgItemTextA(page, IDC_ACCESS_NUMBER, number);
    s_Showing = FALSE;
}

// The typed access number into the settings; with `check`, FALSE when it is not acceptable.
BOOL StoreAccessNumber(HWND page, BOOL check)
{
    OEMDEV *oem = Oem(page);
    if (!oem)
        return FALSE;
    CHAR number[kAccessNumberLimit + 1] = {};
    GetDlgItemTextA(page, IDC_ACCESS_NUMBER, number, sizeof number);
    // The copy below covers kAccessNumberLimit bytes; clearing first also zeroes whatever the
    // field holds beyond them.
    memset(oem->szAccessNumber, 0, sizeof oem->szAccessNumber);
    // The terminator is not part of the copied length, so a number of full length fills these
    // bytes completely. A shorter one such as "12" leaves zeros behind its two characters.
    memcpy(oem->szAccessNumber, number, kAccessNumberLimit);
    // The record is written before the verdict, so a number that is refused is nevertheless in the
    // settings when this returns FALSE.
    return !check || CheckAccessNumberA(number) == ANF_NONE;
}

void UpdateInitializeStates(HWND page)
{
    OEMDEV *oem = Oem(page);
    if (!oem)
        return;
    // The states come from the record and not from the check boxes, so a handler has to store its
    // switch before it calls this.
    EnableIfVisible(GetDlgItem(page, IDC_ATTESTATION_SETTING), oem->bUserAuthentication != 0);
    EnableIfVisible(GetDlgItem(page, IDC_DEPT_SETTING), oem->bAccountTrackAuth != 0);
    EnableIfVisible(GetDlgItem(page, IDC_ACCESS_NUMBER), oem->bAccountTrackAuth != 0);
    EnableIfVisible(GetDlgItem(page, IDC_EMAIL_SETTING), oem->bEmailNotify != 0);
    DocPageEndEnable(&s_Kind, page);
}

void ShowAll(HWND page)
{
    OEMDEV *oem = Oem(page);
    if (!oem)
        return;
    // Writes the record into the controls, the reverse direction of OnInitializeKillActive. The
    // enabled states are not touched, hence the call of UpdateInitializeStates after it.
    ShowAccessNumber(page, oem);
    for (int id : {IDC_USER_ATTESTATION, IDC_DEPT_ADMINISTRATION, IDC_EMAIL_NOTIFY})
        ShowSwitch(page, id);
}

void InitInitializePage(HWND page, LPARAM lParam)
{
    DocPageBeginInit(&s_Kind, page, lParam);
    // Keeps typed text within what StoreAccessNumber copies, so nothing the user sees in the field
    // is cut on the way to the record.
    SendDlgItemMessageW(page, IDC_ACCESS_NUMBER, EM_LIMITTEXT, kAccessNumberLimit, 0);
    const BOOL attestation = HasFeature(&ModelInfo::UserAuthentication);
    ShowDlgItem(page, IDC_USER_ATTESTATION, attestation);
    ShowDlgItem(page, IDC_ATTESTATION_SETTING, attestation);
    const BOOL track = HasFeature(&ModelInfo::AccountTrackSetting);
    // The department dialog and the plain access number exclude each other. With track and multi
    // set, the setting button shows; with track alone, the access number row shows; without track,
    // neither does, whatever MultiDepartmentMng says.
    const BOOL multi = track && HasFeature(&ModelInfo::MultiDepartmentMng);
    ShowDlgItem(page, IDC_DEPT_ADMINISTRATION, track);
    ShowDlgItem(page, IDC_DEPT_SETTING, multi);
    for (int id : {IDC_ACCESS_LABEL, IDC_ACCESS_NUMBER, IDC_ACCESS_RANGE})
        ShowDlgItem(page, id, track && !multi);
    const BOOL email = HasFeature(&ModelInfo::EmailNotify);
    ShowDlgItem(page, IDC_EMAIL_NOTIFY, email);
    ShowDlgItem(page, IDC_EMAIL_SETTING, email);
    // The rows hidden for good close within the page's column.
    CloseHiddenColumnRows(page, 0, PageColumn(page, IDC_USER_ATTESTATION, 0));
    // Runs after the rows are shown, hidden and moved, so the permission list is applied to the
    // final layout.
    DocPageApplyPermission(&s_Kind, page);
    UpdateInitializeStates(page);
}

void OnInitializeSetActive(HWND page)
{
    DocPageActivate(&s_Kind, page);
    // The controls are refilled from the record at each activation, so changes made to it while
    // another page was active appear here.
    ShowAll(page);
    UpdateInitializeStates(page);
}

// Leaving is the point where the access number is judged; while it is being typed it is stored
// unchecked.
BOOL OnInitializeKillActive(HWND page)
{
    OEMDEV *oem = Oem(page);
    if (!oem)
        return FALSE;
    if (StoreAccessNumber(page, TRUE)) {
        // The switches are read once more from the check boxes, after the number was accepted. On
        // a refusal they keep what OnSwitch stored.
        oem->bUserAuthentication = Checked(page, IDC_USER_ATTESTATION);
        oem->bAccountTrackAuth = Checked(page, IDC_DEPT_ADMINISTRATION);
        oem->bEmailNotify = Checked(page, IDC_EMAIL_NOTIFY);
        // A result of 0 lets the sheet leave the page.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    WCHAR caption[MESSAGE_SLOT_UNITS], range[MESSAGE_SLOT_UNITS], note[MESSAGE_SLOT_UNITS];
    // Room for both texts, the two line breaks between them and the terminator: two texts of at
    // most MESSAGE_SLOT_UNITS - 1 characters need 2 * MESSAGE_SLOT_UNITS + 1 units.
    WCHAR text[2 * MESSAGE_SLOT_UNITS + 4];
    GetMessageStrText(MSG_CAPTION, caption, ARRAYSIZE(caption));
    GetMessageStrText(MSG_RANGE, range, ARRAYSIZE(range));
    GetMessageStrText(MSG_ACCESS_RANGE, note, ARRAYSIZE(note));
    wsprintfW(text, L"%s\n\n%s", range, note);
    MessageBoxW(page, text, caption, MB_OK | MB_ICONWARNING);
    // Names the access number as the control at fault, since it is the one entry on this page that
    // can be refused.
    return DocPageRefuseLeave(page, IDC_ACCESS_NUMBER);
}

void Repaint(HWND page) { DocPageRepaint(page, NULL); }

BOOL OnSwitch(HWND page, int id)
{
    OEMDEV *oem = Oem(page);
    BYTE *field = SwitchOf(oem, id);
    // Kept for two uses: to undo a refused click, and to tell below whether anything changed.
    const BYTE old = *field;
    *field = Checked(page, id) ? 1 : 0;
    // The check judges the record, so the new value has to be in it already. A refusal puts the
    // old byte back and ShowSwitch returns the box to match it.
    if (IsCheckRefused(DocPageCheck(&s_Kind, page, (WORD)id))) {
        *field = old;
        ShowSwitch(page, id);
    }
    DocPageHints(&s_Kind, page);
    // Compared after a possible undo, so a refused click does not mark the sheet changed.
    if (*field != old)
        DocPageChanged(page);
    UpdateInitializeStates(page);
    Repaint(page);
    return TRUE;
}

BOOL OnAccessNumberChange(HWND page)
{
    OEMDEV *oem = Oem(page);
    CHAR before[sizeof oem->szAccessNumber];
    memcpy(before, oem->szAccessNumber, sizeof before);
    // Half-typed numbers are expected here, so the check is switched off and no message interrupts
    // the typing.
    StoreAccessNumber(page, FALSE);
    // Compares the whole field, which works because StoreAccessNumber zeroes the tail; an edit
    // that ends in the same text leaves the sheet unchanged.
    if (memcmp(before, oem->szAccessNumber, sizeof before))
        DocPageChanged(page);
    return TRUE;
}

BOOL OnInitializeDefault(HWND page)
{
    SetFocus(GetDlgItem(page, IDC_PAGE_DEFAULT));
    OEMDEV *oem = Oem(page);
    const OEMDEV *defaults = GetDefaultOEMDevPtr(Context(page));
    // Without defaults the record and the controls stay as they are, and the click still counts as
    // handled.
    if (!defaults)
        return TRUE;
    // The record is filled first, then ShowAll copies it to the controls, then the enabled states
    // follow the new switches.
    memcpy(oem->szAccessNumber, defaults->szAccessNumber, sizeof oem->szAccessNumber);
    oem->bUserAuthentication = defaults->bUserAuthentication;
    oem->bAccountTrackAuth = defaults->bAccountTrackAuth;
    oem->bEmailNotify = defaults->bEmailNotify;
    ShowAll(page);
    UpdateInitializeStates(page);
    Repaint(page);
    return TRUE;
}

BOOL OnCommand(HWND page, WPARAM wParam)
{
    // Past this test a context and a record exist, which is why the handlers called below use Oem
    // without testing it again.
    if (!DocPageHasContext(page) || !Oem(page))
        return FALSE;
    const int id = LOWORD(wParam);
    // Comes before the BN_CLICKED test because it is the one notification of another kind that the
    // page handles. While the page writes the number itself, it is left unhandled.
    if (HIWORD(wParam) == EN_CHANGE && id == IDC_ACCESS_NUMBER)
        return s_Showing ? FALSE : OnAccessNumberChange(page);
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (id) {
    case IDC_USER_ATTESTATION:
    case IDC_DEPT_ADMINISTRATION:
    case IDC_EMAIL_NOTIFY: return OnSwitch(page, id);
    case IDC_ATTESTATION_SETTING: DocPageOpenDialog(page, IDD_ATTESTATION, Dlg_AttestationProc); return TRUE;
    case IDC_DEPT_SETTING: DocPageOpenDialog(page, IDD_DEPARTMENT, Dlg_DepartmentProc); return TRUE;
    case IDC_EMAIL_SETTING: DocPageOpenDialog(page, IDD_EMAIL_SETTING, Dlg_EmailProc); return TRUE;
    case IDC_PAGE_DEFAULT: return OnInitializeDefault(page);
    case IDC_DRIVER_VERSION: return TRUE;
    }
    return FALSE;
}

INT_PTR OnNotify(HWND page, const NMHDR *header)
{
    switch (header->code) {
    case PSN_SETACTIVE:
        OnInitializeSetActive(page);
        // A result of 0 accepts the activation.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
        return TRUE;
    case PSN_KILLACTIVE:
        return OnInitializeKillActive(page);
    case PSN_APPLY:
        // The values are already in the record: the property sheet sends PSN_KILLACTIVE to the
        // active page before PSN_APPLY, so there is nothing left to store.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    default:
        return DocPageCommonMessage(&s_Kind, page, WM_NOTIFY, 0, (LPARAM)header);
    }
}

}  // namespace

// This page has no owner-drawn items or item heights of its own, so those places stay NULL, where
// the Layout page fills them.
static const DocPageHandlers kHandlers = {InitInitializePage, OnCommand, OnNotify, NULL, NULL, NULL};

extern "C" TQ_EXPORT INT_PTR CALLBACK Prc_DocInitializeProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DocPageProc(&s_Kind, &kHandlers, page, message, wParam, lParam);
}

void WarnMissingAuthCredentials(HWND page, WPARAM reserved, PageContext *context)
{
    (void)reserved;
    SheetWorkArea *work = GetSheetWorkArea(context);
    // The flag lives in the work area of the sheet and not in the page, so whichever page asks
    // first uses up the one warning.
    if (!work || work->bAuthCredentialsWarned)
        return;
    if (IsAuthCredentialMissing(g_pModelInfo, GetDevOptionPtr(context), g_pDevOptionDefs, GetOEMDevPtr(context)))
        ShowMessageStrBoxNum(page, MSG_AUTH_CAPTION, MSG_AUTH_MISSING, 0, MB_OK | MB_ICONWARNING, 0, 0);
    // Set whether or not the box appeared, so the credentials are tested once per work area and a
    // later call returns at the top.
    work->bAuthCredentialsWarned = 1;
}
