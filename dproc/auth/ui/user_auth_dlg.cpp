// The authentication and department dialog (2171), over a page or at job start, and the
// authentication-server dialog (2178) it opens. Each opening keeps its own state: the record it
// edits, the device's answer and the record as it was for Cancel.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <string.h>
#include <initializer_list>

#include "auth_dialogs.h"
#include "auth_settings.h"
#include "auth_verify.h"
#include "crypto_wipe.h"
#include "dialog_routines.h"
#include "dialog_ui.h"
#include "do_constraints.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "edit_rules_ui.h"
#include "hint_ui.h"
#include "model_info.h"
#include "printer_queries.h"
#include "setting_dialog.h"
#include "typed_texts.h"
#include "ui_startup.h"
#include "web_service_session.h"

namespace {

// The ids tie this code to the dialog template, so a change on either side must be made on both.
// They also key the help, read-only and clip tables below.
enum : int {
    IDC_USER_GROUP = 2172,
    IDC_PUBLIC_USER = 1871,
    IDC_REGISTERED_USER = 1872,
    IDC_USER_NAME_LABEL = 1873,
    IDC_USER_NAME = 1874,
    IDC_USER_PASS_LABEL = 2173,
    IDC_USER_PASS = 2028,
    IDC_SERVER_BUTTON = 2174,
    IDC_DEPT_GROUP = 2175,
    IDC_DEPT_NAME_LABEL = 1876,
    IDC_DEPT_NAME = 1870,
    IDC_DEPT_PASS_LABEL = 2176,
    IDC_DEPT_PASS = 2029,
    IDC_VERIFY = 2177,

    // From here on the controls belong to 2178, the server dialog.
    IDC_SERVER_LABEL = 2179,
    IDC_SERVER_LIST = 2180,
    IDC_TREE_LABEL = 2181,
    IDC_TREE = 2182,
    IDC_EXPENSE_LABEL = 2183,
    IDC_EXPENSE = 2184,
    IDC_EXPENSE_PASS_LABEL = 2185,
    IDC_EXPENSE_PASS = 2186,
};

// Pairs each edit of both dialogs with its text kind. EditLimit looks the limit up here by control
// id, so an edit added to a dialog needs a row here too.
const TypedEdit kTypedEdits[] = {{IDC_USER_NAME, TT_USER_NAME},   {IDC_USER_PASS, TT_USER_PASS},
                                 {IDC_DEPT_NAME, TT_DEPT_NAME},   {IDC_DEPT_PASS, TT_DEPT_PASS},
                                 {IDC_TREE, TT_TREE_DOMAIN},      {IDC_EXPENSE, TT_EXPENSE_CODE},
                                 {IDC_EXPENSE_PASS, TT_EXPENSE_PASS}};

// One source for the length limit: the LimitEditText calls, the check on each change and the check
// at OK all take it from here, so typing and validation cannot disagree.
int EditLimit(int id) { return TypedEditLimit(kTypedEdits, id); }
const DWORD kHelpUserAuth = 13002, kHelpServer = 13200;
const LPCWSTR kStateProp = L"TQDRLAVU.AuthDialog";

// Pairs of control id and help topic, closed by 0, 0. A label and its edit share one topic: 1873
// and 1874 both lead to 13120.
const DWORD kUserAuthHelp[] = {
    IDD_USER_AUTHENTIC, 13002, IDC_USER_GROUP, 13012, IDC_PUBLIC_USER, 13100, IDC_REGISTERED_USER, 13110,
    IDC_USER_NAME_LABEL, 13120, IDC_USER_NAME, 13120, IDC_USER_PASS_LABEL, 13130, IDC_USER_PASS, 13130,
    IDC_SERVER_BUTTON, 13132, IDC_DEPT_GROUP, 13032, IDC_DEPT_NAME_LABEL, 13150, IDC_DEPT_NAME, 13150,
    IDC_DEPT_PASS_LABEL, 13160, IDC_DEPT_PASS, 13160, IDC_VERIFY, 13180, IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE, 0, 0,
};
// Ended by 0, where DisableList stops. IDC_SERVER_BUTTON is not listed, so a read-only page leaves
// that button in the state UpdateUserAuthenticStates gave it; 2178 then disables its own fields
// through kServerReadOnly.
const INT32 kUserAuthReadOnly[] = {IDC_USER_GROUP, IDC_PUBLIC_USER, IDC_REGISTERED_USER, IDC_USER_NAME_LABEL,
                                   IDC_USER_NAME, IDC_USER_PASS_LABEL, IDC_USER_PASS, IDC_DEPT_GROUP,
                                   IDC_DEPT_NAME_LABEL, IDC_DEPT_NAME, IDC_DEPT_PASS_LABEL, IDC_DEPT_PASS,
                                   IDC_VERIFY, 0};
const ClipTestRow kUserAuthClip[] = {
    {IDC_USER_GROUP, CLIP_STATIC},      {IDC_PUBLIC_USER, CLIP_RADIO_BUTTON}, {IDC_REGISTERED_USER, CLIP_RADIO_BUTTON},
    {IDC_USER_NAME_LABEL, CLIP_STATIC}, {IDC_USER_PASS_LABEL, CLIP_STATIC},   {IDC_SERVER_BUTTON, CLIP_PUSH_BUTTON},
    {IDC_DEPT_GROUP, CLIP_STATIC},      {IDC_DEPT_NAME_LABEL, CLIP_STATIC},   {IDC_DEPT_PASS_LABEL, CLIP_STATIC},
    {IDC_VERIFY, CLIP_PUSH_BUTTON},     {IDOK, CLIP_PUSH_BUTTON},             {IDCANCEL, CLIP_PUSH_BUTTON},
    {IDC_SETTING_HELP, CLIP_PUSH_BUTTON}, CLIP_ROW_END,
};
const ClipReport kUserAuthClipReport = {L"User Authentication/Account Track Dialog", kUserAuthClip};
// Static and not const: one instance serves every opening of 2171, so anything belonging to a
// single opening goes into AuthDialog.
SettingDialogKind s_UserAuthKind = {IDD_USER_AUTHENTIC, IDD_USER_AUTHENTIC, DispStr_Dlg_AuthenticationSetting,
                                    kUserAuthHelp, kHelpUserAuth, kUserAuthReadOnly, &kUserAuthClipReport,
                                    TRUE, FALSE, NULL};

const DWORD kServerHelp[] = {
    IDD_AUTH_SERVER, 13200, IDC_SERVER_LABEL, 13210, IDC_SERVER_LIST, 13210, IDC_TREE_LABEL, 13220, IDC_TREE, 13220,
    IDC_EXPENSE_LABEL, 13230, IDC_EXPENSE, 13230, IDC_EXPENSE_PASS_LABEL, 13240, IDC_EXPENSE_PASS, 13240,
    IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE, 0, 0,
};
const INT32 kServerReadOnly[] = {IDC_SERVER_LABEL, IDC_SERVER_LIST, IDC_TREE_LABEL, IDC_TREE, IDC_EXPENSE_LABEL,
                                 IDC_EXPENSE, IDC_EXPENSE_PASS_LABEL, IDC_EXPENSE_PASS, 0};
const ClipTestRow kServerClip[] = {
    {IDC_SERVER_LABEL, CLIP_STATIC}, CLIP_COMBO(IDC_SERVER_LIST, L"ServerSetting Combo", 20), {IDC_TREE_LABEL, CLIP_STATIC},
    {IDC_EXPENSE_LABEL, CLIP_STATIC}, {IDC_EXPENSE_PASS_LABEL, CLIP_STATIC}, {IDOK, CLIP_PUSH_BUTTON},
    {IDCANCEL, CLIP_PUSH_BUTTON}, {IDC_SETTING_HELP, CLIP_PUSH_BUTTON}, CLIP_ROW_END,
};
const ClipReport kServerClipReport = {L"User Authentication Server Settings Dialog", kServerClip};
SettingDialogKind s_ServerKind = {IDD_AUTH_SERVER, IDD_AUTH_SERVER, DispStr_Dlg_AuthenticationSVSetting,
                                  kServerHelp, kHelpServer, kServerReadOnly, &kServerClipReport, TRUE, TRUE, NULL};

// One opening of 2171 (and of the 2178 it opens, which shares the record and the mode).
struct AuthDialog {
    PageContext *context;    // page mode; null at job start
    AuthPopupParams *params; // at job start
    // Edited in place while the dialog is open: in page mode the page's record, at job start the
    // caller's. It is not owned here.
    OEMDEV *oem;
    DeviceOption *options;
    HANDLE printer;
    // Tells which of context and params is set; test it before using either.
    BOOL popup;
    // Holds the password fields too, which is why the state is wiped before it is freed.
    OEMDEV saved;            // the record at opening, for Cancel
    // Asked once per opening by AskDevice; all zero when the device did not answer.
    AuthDeviceAnswer device;
    // Worked out by UpdateUserAuthenticStates and read again by ValidateAuthFields, so the update
    // must have run before the first validation.
    INT userKind, trackKind;
};

// Null until WM_INITDIALOG has attached the state and again once WM_DESTROY has removed it, so
// message handlers test it first.
AuthDialog *State(HWND dialog) { return (AuthDialog *)GetPropW(dialog, kStateProp); }

BOOL Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// At job start there is no page context; testing popup first keeps CanChangeDocSettings from being
// called with null.
BOOL MayChange(const AuthDialog *d) { return d->popup || CanChangeDocSettings(d->context); }

// The sheet of the page under the dialog.
void NotifySheetChanged(HWND dialog)
{
    HWND page = GetWindow(dialog, GW_OWNER);
    if (page && GetParent(page))
        SendMessageW(GetParent(page), PSM_CHANGED, (WPARAM)page, 0);
}

// The list must end with 0, as the loop has no other bound.
void DisableList(HWND dialog, const INT32 *ids)
{
    for (const INT32 *id = ids; *id > 0; id++)
        EnableWindow(GetDlgItem(dialog, *id), FALSE);
}

void EnableIds(HWND dialog, std::initializer_list<int> ids, BOOL enable)
{
    for (int id : ids)
        EnableIfVisible(GetDlgItem(dialog, id), enable);
}

// ---- 2171

void AskDevice(AuthDialog *d)
{
    // Cleared first, so a device that cannot be reached leaves reached FALSE and both types 0,
    // which the state functions take as their input.
    memset(&d->device, 0, sizeof d->device);
    CHAR address[64] = {};
    ResolveDeviceAddress(d->printer, d->options, address);
    WebServiceSession *session = WSAPI_StartupAndGetAuth(d->printer, address);
    if (!session)
        return;
    // Set once the session exists; the two types are read before WSAPI_Cleanup ends it.
    d->device.reached = TRUE;
    d->device.authType = WSAPI_GetAuthType(session);
    d->device.trackType = GetAccountTrackType(session);
    WSAPI_Cleanup(session);
}

// Derives the look of 2171 from the options, the device's answer and the user type in the record.
// It must run again after anything that changes one of these: it is called at opening, after a
// radio click and after 2178 closes.
void UpdateUserAuthenticStates(HWND dialog, AuthDialog *d)
{
    d->userKind = GetUserAuthKind(g_pModelInfo, d->options, g_pDevOptionDefs, &d->device);
    d->trackKind = GetAccountTrackKind(d->options, g_pDevOptionDefs, &d->device);
    UserAuthStates s;
    GetUserAuthStates(g_pModelInfo, d->userKind, d->trackKind, d->oem->byUserType, d->device.reached, &s);
    EnableIds(dialog, {IDC_PUBLIC_USER, IDC_REGISTERED_USER}, s.radios);
    EnableIds(dialog, {IDC_USER_NAME_LABEL, IDC_USER_NAME, IDC_USER_PASS_LABEL, IDC_USER_PASS}, s.userFields);
    ShowDlgItem(dialog, IDC_SERVER_BUTTON, s.serverShown);
    EnableIds(dialog, {IDC_SERVER_BUTTON}, s.server);
    EnableIds(dialog, {IDC_DEPT_NAME_LABEL, IDC_DEPT_NAME, IDC_DEPT_PASS_LABEL, IDC_DEPT_PASS}, s.department);
    ShowDlgItem(dialog, IDC_VERIFY, s.verifyShown);
    EnableIds(dialog, {IDC_VERIFY}, s.verify);
    // Must stay last: the calls above may have enabled fields that a read-only page has to keep
    // disabled.
    if (!MayChange(d))
        DisableList(dialog, kUserAuthReadOnly);
}

// Without public users the user name and password move up into the radios' rows; the places they
// leave are noted in `left`.
void HideUserTypeRadios(HWND dialog, LeftPlaces *left)
{
    RECT radio, label;
    GetWindowRect(GetDlgItem(dialog, IDC_PUBLIC_USER), &radio);
    GetWindowRect(GetDlgItem(dialog, IDC_USER_NAME_LABEL), &label);
    // Both tops are screen coordinates, which is enough because just their difference is used.
    // With the radio at 300 and the label at 340 the shift is 40, and each of the four controls
    // moves up by 40, keeping their spacing.
    const int shift = label.top - radio.top;
    ShowDlgItem(dialog, IDC_PUBLIC_USER, FALSE);
    ShowDlgItem(dialog, IDC_REGISTERED_USER, FALSE);
    for (int id : {IDC_USER_NAME_LABEL, IDC_USER_NAME, IDC_USER_PASS_LABEL, IDC_USER_PASS}) {
        RECT r = DlgItemRectIn(dialog, id, dialog);
        OffsetRect(&r, 0, -shift);
        MoveDlgItemTo(dialog, id, r, left);
    }
}

// The rows the model hides for good close in their groups (the frames shrink, what stands below
// moves up): the rows the user name and password leave when there are no public users, and the
// rows of the server and Verify buttons on a model without them. Before the hint area takes its
// places.
void LayOutForModel(HWND dialog)
{
    LeftPlaces left = {};
    // A missing model counts as one without public users. InitUserAuthenticDlg uses the same
    // condition to force the registered type; the two must stay alike, or the radios could be
    // hidden while the record still says public.
    if (!g_pModelInfo || !g_pModelInfo->PublicUserAuthentication)
        HideUserTypeRadios(dialog, &left);
    UserAuthStates model;
    // Asked with fixed arguments (kinds 0, registered user, device not reached) because just the
    // two shown flags are used here. UpdateUserAuthenticStates later sets the same two buttons
    // from the real values.
    GetUserAuthStates(g_pModelInfo, 0, 0, 1, FALSE, &model);
    ShowDlgItem(dialog, IDC_SERVER_BUTTON, model.serverShown);
    ShowDlgItem(dialog, IDC_VERIFY, model.verifyShown);
    // Gets the places HideUserTypeRadios noted, so the rows the name and password moved out of can
    // close along with the hidden ones.
    CloseHiddenRows(dialog, IDC_USER_GROUP, &left);
    CloseHiddenRows(dialog, IDC_DEPT_GROUP);
}

// Sets both radios, since CheckDlgButton changes one button and does not clear its partner. A type
// other than 0 or 1 leaves them as they are.
void ShowUserType(HWND dialog, BYTE type)
{
    if (type == 0 || type == 1) {
        CheckDlgButton(dialog, IDC_PUBLIC_USER, type == 0 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_REGISTERED_USER, type == 1 ? BST_CHECKED : BST_UNCHECKED);
    }
}

// Centres on the primary screen: a 400 by 300 dialog on 1920 by 1080 goes to (1920 - 400) / 2 =
// 760 and (1080 - 300) / 2 = 390. The size is read from the window, so the layout must be finished
// before the call.
void CentreOnScreen(HWND dialog)
{
    RECT r;
    GetWindowRect(dialog, &r);
    int cx = r.right - r.left, cy = r.bottom - r.top;
    SetWindowPos(dialog, NULL, (GetSystemMetrics(SM_CXSCREEN) - cx) / 2, (GetSystemMetrics(SM_CYSCREEN) - cy) / 2, 0,
                 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The order matters: state and device answer first, then the layout, the copy for Cancel, the
// record's values into the controls, and the enabling at the end, which needs the final user type.
void InitUserAuthenticDlg(HWND dialog, AuthDialog *d)
{
    // Attached before anything else, because filling the edits below sends EN_UPDATE back into the
    // dialog procedure, which looks the state up.
    SetPropW(dialog, kStateProp, d);
    AskDevice(d);
    SettingDialogBeginOpening(&s_UserAuthKind, dialog, (LPARAM)d->context);
    LayOutForModel(dialog);
    if (d->popup) {
        // The title becomes the driver name, a space and the template's caption. The buffer fits
        // the longest case: 259 + 1 + 127 characters and the terminator make 388 of its 390.
        WCHAR driver[MAX_PATH] = {}, caption[128] = {}, text[MAX_PATH + 130];
        GetDriverNameText(d->printer, driver);
        GetWindowTextW(dialog, caption, ARRAYSIZE(caption));
        wsprintfW(text, L"%s %s", driver, caption);
        SetWindowTextW(dialog, text);
        // At job start there are no hints: no empty hint area either.
        HideHintArea(dialog);
    } else {
        // Run with id 0, as no control has been changed yet; OnUserTypeRadio passes the id of the
        // radio clicked.
        SettingDialogCheck(&s_UserAuthKind, dialog, 0);
        SettingDialogHint(&s_UserAuthKind, dialog);
    }
    LimitEditText(dialog, d->context, IDC_USER_NAME, EditLimit(IDC_USER_NAME));
    LimitEditText(dialog, d->context, IDC_USER_PASS, EditLimit(IDC_USER_PASS));
    LimitEditText(dialog, d->context, IDC_DEPT_NAME, EditLimit(IDC_DEPT_NAME));
    LimitEditText(dialog, d->context, IDC_DEPT_PASS, EditLimit(IDC_DEPT_PASS));
    // Taken before the user type is forced below, so Cancel gives back the type the record came
    // with.
    memcpy(&d->saved, d->oem, sizeof d->saved);
    if (!g_pModelInfo || !g_pModelInfo->PublicUserAuthentication)
        d->oem->byUserType = 1;
    ShowUserType(dialog, d->oem->byUserType);
    // lstrcpynW copies at most 81 characters and adds the terminator, which bounds what reaches
    // the control.
    WCHAR name[82] = {};
    lstrcpynW(name, d->oem->szAuthUserName, ARRAYSIZE(name));
    SetDlgItemTextW(dialog, IDC_USER_NAME, name);
    SetDlgItemAnsi(dialog, IDC_DEPT_NAME, d->oem->szDepartmentName, sizeof d->oem->szDepartmentName);
    // At job start the password edits stay empty even if the record holds passwords. OK then
    // stores what was typed there, an empty text included.
    if (!d->popup) {
        ShowDlgItemPassword(dialog, IDC_USER_PASS, d->printer, d->oem->szAuthUserPass, sizeof d->oem->szAuthUserPass,
                            d->oem->nAuthUserPassLen);
        ShowDlgItemPassword(dialog, IDC_DEPT_PASS, d->printer, d->oem->szDepartmentPass,
                            sizeof d->oem->szDepartmentPass,
                            d->oem->nDepartmentPassLen);
    }
    // Needs the user type settled above, since that decides which fields are enabled.
    UpdateUserAuthenticStates(dialog, d);
    if (d->popup)
        CentreOnScreen(dialog);
}

// The four texts into the record, without checks.
void StoreAuthTexts(HWND dialog, AuthDialog *d)
{
    // Also runs before OK, when 2178 is opened or Verify is pressed, so the record can hold
    // unconfirmed texts; Cancel takes them back from the saved copy.
    OEMDEV *oem = d->oem;
    // Clears the whole field, so a shorter name leaves no tail of the earlier one behind its
    // terminator.
    memset(oem->szAuthUserName, 0, sizeof oem->szAuthUserName);
    GetDlgItemTextW(dialog, IDC_USER_NAME, oem->szAuthUserName, ARRAYSIZE(oem->szAuthUserName));
    // The password and its length are stored together; ShowDlgItemPassword needs both to show it
    // again.
    StoreDlgItemPassword(dialog, IDC_USER_PASS, d->printer, oem->szAuthUserPass, sizeof oem->szAuthUserPass,
                         &oem->nAuthUserPassLen);
    GetDlgItemAnsi(dialog, IDC_DEPT_NAME, oem->szDepartmentName, sizeof oem->szDepartmentName);
    StoreDlgItemPassword(dialog, IDC_DEPT_PASS, d->printer, oem->szDepartmentPass, sizeof oem->szDepartmentPass,
                         &oem->nDepartmentPassLen);
}

// Checks the fields that count in the present state and stops at the first one refused. The user
// type comes from the record and not from the radios, which works because OnUserTypeRadio keeps
// the record in step with each click.
BOOL ValidateAuthFields(HWND dialog, AuthDialog *d)
{
    UserAuthStates s;
    GetUserAuthStates(g_pModelInfo, d->userKind, d->trackKind, d->oem->byUserType, d->device.reached, &s);
    // Name and password matter for a registered user with user authentication on; for a public
    // user they are passed over.
    if (s.userAuthOn && d->oem->byUserType == 1 &&
        (!ValidateEditField(dialog, d->context, IDC_USER_NAME, 0, 0, 0, EditLimit(IDC_USER_NAME)) ||
         !ValidateEditField(dialog, d->context, IDC_USER_PASS, 0, 0, 0, EditLimit(IDC_USER_PASS))))
        return FALSE;
    if (s.department && (!ValidateEditField(dialog, d->context, IDC_DEPT_NAME, 0, 0, 0, EditLimit(IDC_DEPT_NAME)) ||
                         !ValidateEditField(dialog, d->context, IDC_DEPT_PASS, 0, 0, 0, EditLimit(IDC_DEPT_PASS))))
        return FALSE;
    return TRUE;
}

// With neither radio checked the record keeps its type. Hidden radios still carry their check
// mark, so a model without public users reads back the 1 that ShowUserType set.
void ReadUserType(HWND dialog, AuthDialog *d)
{
    if (Checked(dialog, IDC_PUBLIC_USER))
        d->oem->byUserType = 0;
    else if (Checked(dialog, IDC_REGISTERED_USER))
        d->oem->byUserType = 1;
}

// A refused field leaves the dialog open and the record's texts untouched. The result 1 is what
// Popup_UserAuthenticDlg reports as confirmed.
void OnUserAuthenticOk(HWND dialog)
{
    AuthDialog *d = State(dialog);
    if (!ValidateAuthFields(dialog, d))
        return;
    ReadUserType(dialog, d);
    StoreAuthTexts(dialog, d);
    EndDialog(dialog, 1);
}

// Puts the whole record back, so it also undoes server settings that were confirmed with OK in
// 2178 during this opening.
void OnUserAuthenticCancel(HWND dialog)
{
    AuthDialog *d = State(dialog);
    memcpy(d->oem, &d->saved, sizeof *d->oem);
    EndDialog(dialog, 2);
}

// The new type goes into the record before the check and is taken back if the check refuses it.
// From 0, a click on the registered radio writes 1; a declined or conflicting result restores 0
// and the radios, and the sheet is not told of a change.
void OnUserTypeRadio(HWND dialog, AuthDialog *d, WORD id)
{
    const BYTE old = d->oem->byUserType;
    d->oem->byUserType = Checked(dialog, IDC_PUBLIC_USER) ? 0 : 1;
    if (!d->popup) {
        int checked = SettingDialogCheck(&s_UserAuthKind, dialog, id);
        if (checked == CST_RESULT_DECLINED || checked == CST_RESULT_CONFLICT) {
            d->oem->byUserType = old;
            ShowUserType(dialog, old);
        }
        // After a possible step back, so the hint follows the type that was kept.
        SettingDialogHint(&s_UserAuthKind, dialog);
    }
    // A click on the radio already chosen ends with the old type and leaves the sheet unmarked.
    if (d->oem->byUserType != old && !d->popup)
        NotifySheetChanged(dialog);
    UpdateUserAuthenticStates(dialog, d);
}

// Declared ahead because OpenAuthServerSetting passes it on, while its body needs the 2178 helpers
// further down.
INT_PTR CALLBACK Dlg_AuthServerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void OpenAuthServerSetting(HWND dialog, AuthDialog *d)
{
    // The typed texts go into the shared record first, so the copy 2178 takes for its own Cancel
    // already contains them.
    StoreAuthTexts(dialog, d);
    LPARAM param = d->popup ? (LPARAM)d->params : (LPARAM)d->context;
    // Just an OK in page mode marks the sheet; at job start there is none to mark.
    if (MyDialogBox(g_hDlgResInst, dialog, IDD_AUTH_SERVER, Dlg_AuthServerProc, param) == 1 && !d->popup)
        NotifySheetChanged(dialog);
    UpdateUserAuthenticStates(dialog, d);
}

// The signature for WSAPI_GetAuthDevOption, which is looked up by name at run time; it must match
// the exported function exactly, as no compiler check covers the cast.
typedef INT32(WINAPI *PFN_GetAuthDevOption)(HANDLE, LPCSTR, DeviceOption *, INT32 *);

// Tries the typed answers on the device and shows the outcome, leaving the dialog open whatever
// the result.
void VerifyUserAuthentic(HWND dialog, AuthDialog *d)
{
    if (!ValidateAuthFields(dialog, d))
        return;
    // VerifyAuthWithDevice is given the record and not the controls, so the texts have to be
    // stored first.
    StoreAuthTexts(dialog, d);
    CHAR address[AUTH_ADDRESS_BYTES] = {};
    GetAcquisitionDeviceAddress(d->printer, d->options, address);
    // The device's current authentication choice, asked for its own sake: the copy is not kept.
    PFN_GetAuthDevOption authOptions =
        (PFN_GetAuthDevOption)(void *)GetProcAddress(g_hModule, "WSAPI_GetAuthDevOption");
    // If the export, the address or the options are missing, or the allocation fails, just this
    // query is skipped; the verification below still runs.
    if (authOptions && address[0] && d->options) {
        DeviceOption *scratch = (DeviceOption *)LocalAlloc(LPTR, sizeof(DeviceOption));
        if (scratch) {
            // The query gets a copy, so whatever it writes cannot reach the options the dialog
            // works with.
            memcpy(scratch, d->options, sizeof *scratch);
            authOptions(d->printer, address, scratch, NULL);
            LocalFree(scratch);
        }
    }
    // Starts empty, so GetAuthResultMessage has a terminated string even when the device gives no
    // error text.
    CHAR errorText[AUTH_ERROR_TEXT_BYTES] = {};
    DWORD code = VerifyAuthWithDevice(g_hModule, d->printer, address, d->oem, errorText);
    LPCWSTR text = GetAuthResultMessage(code, errorText);
    // No message for the code means no box. A missing caption becomes an empty one, since a null
    // caption would make MessageBoxW show its default error title.
    if (text) {
        LPCWSTR caption = GetAuthCaptionText();
        MessageBoxW(GetActiveWindow(), text, caption ? caption : L"", MB_OK | MB_ICONINFORMATION);
    }
}

// OK, Cancel and the frame's other buttons are offered to SettingDialogFrameButton first; what it
// does not take is sorted by notification code and then by control.
INT_PTR UserAuthenticCommand(HWND dialog, WPARAM wParam)
{
    AuthDialog *d = State(dialog);
    if (!d)
        return 0;
    static const SettingDialogButtons kButtons = {OnUserAuthenticOk, OnUserAuthenticCancel, nullptr};
    if (SettingDialogFrameButton(&s_UserAuthKind, dialog, wParam, &kButtons))
        return 1;
    const WORD id = LOWORD(wParam);
    switch (HIWORD(wParam)) {
    case BN_CLICKED:
        switch (id) {
        case IDC_PUBLIC_USER:
        case IDC_REGISTERED_USER: OnUserTypeRadio(dialog, d, id); return 1;
        case IDC_SERVER_BUTTON: OpenAuthServerSetting(dialog, d); return 1;
        case IDC_VERIFY: VerifyUserAuthentic(dialog, d); return 1;
        }
        return 0;
    // Sent while typing and also when the code itself sets a text. The check at OK still covers
    // the field as a whole.
    case EN_UPDATE:
        switch (id) {
        case IDC_USER_NAME:
        case IDC_USER_PASS:
        case IDC_DEPT_NAME:
        case IDC_DEPT_PASS: ValidateEditOnChange(dialog, d->context, id, EditLimit(id)); return 1;
        }
        return 0;
    }
    return 0;
}

// ---- 2178

struct ServerDialog {
    // Borrowed from 2171, which stays open for as long as the modal 2178 does; it is not freed
    // here.
    AuthDialog *owner;
    // The record when 2178 opened, not when 2171 did, so Cancel here keeps what 2171 had already
    // put into it.
    OEMDEV saved;
};

// Uses the same property name as State, but on the window of 2178, where it holds another type.
// Calling the wrong one of the two misreads the memory.
ServerDialog *ServerState(HWND dialog) { return (ServerDialog *)GetPropW(dialog, kStateProp); }

// Hands the device's server names to the shared option table, so it must run before FillServerList
// reads that table. Without a session the table stays as it is.
void ApplyServerNamesFromDevice(AuthDialog *d)
{
    CHAR address[64] = {};
    ResolveDeviceAddress(d->printer, d->options, address);
    WebServiceSession *session = WSAPI_StartupAndGetAuth(d->printer, address);
    if (!session)
        return;
    // The capability data belongs to the session, so it is used before WSAPI_Cleanup.
    ApplyDeviceServerNames(FindOptionTable("ServerSetting"), &session->capability);
    WSAPI_Cleanup(session);
}

// Each list item carries a pointer to its table row as item data. Rows without a text are skipped,
// so a list position does not tell the row, and OK reads the id through this pointer.
void FillServerList(HWND dialog, const OEMDEV *oem)
{
    const OptionTable *rows = FindOptionTable("ServerSetting");
    for (DWORD i = 0; rows && i < rows->capacity; i++) {
        const BYTE *row = OptionTableEntry(rows, i);
        // The capacity may exceed the rows in use; an empty keyword marks the end.
        if (!row || !row[offsetof(OptionEntry, szKeyword)])
            break;
        WCHAR text[64] = {};
        if (!ServerRowText(row, text, ARRAYSIZE(text)))
            continue;
        LRESULT at = SendDlgItemMessageW(dialog, IDC_SERVER_LIST, CB_ADDSTRING, 0, (LPARAM)text);
        if (at < 0)
            continue;
        SendDlgItemMessageW(dialog, IDC_SERVER_LIST, CB_SETITEMDATA, (WPARAM)at, (LPARAM)row);
        // The first row with the record's id is selected, and a later duplicate does not replace
        // it. Without a match nothing is selected, and OK then keeps the stored id.
        if (OptionEntryId(row) == oem->nAuthServer &&
            SendDlgItemMessageW(dialog, IDC_SERVER_LIST, CB_GETCURSEL, 0, 0) == CB_ERR)
            SendDlgItemMessageW(dialog, IDC_SERVER_LIST, CB_SETCURSEL, (WPARAM)at, 0);
    }
}

void InitAuthServerSetting(HWND dialog, ServerDialog *s)
{
    AuthDialog *d = s->owner;
    SetPropW(dialog, kStateProp, s);
    // Must come before FillServerList, or the list would show the names from before the device was
    // asked.
    ApplyServerNamesFromDevice(d);
    SettingDialogBeginOpening(&s_ServerKind, dialog, (LPARAM)d->context);
    if (!d->popup)
        SettingDialogCheck(&s_ServerKind, dialog, 0);
    LimitEditText(dialog, d->context, IDC_TREE, EditLimit(IDC_TREE));
    LimitEditText(dialog, d->context, IDC_EXPENSE, EditLimit(IDC_EXPENSE));
    LimitEditText(dialog, d->context, IDC_EXPENSE_PASS, EditLimit(IDC_EXPENSE_PASS));
    // Taken before the user can edit anything in 2178, so its Cancel returns to this point.
    memcpy(&s->saved, d->oem, sizeof s->saved);
    FillServerList(dialog, d->oem);
    SetDlgItemAnsi(dialog, IDC_TREE, d->oem->szTreeDomainName, sizeof d->oem->szTreeDomainName);
    SetDlgItemAnsi(dialog, IDC_EXPENSE, d->oem->szExpenseCode, sizeof d->oem->szExpenseCode);
    ShowDlgItemPassword(dialog, IDC_EXPENSE_PASS, d->printer, d->oem->szExpensePass, sizeof d->oem->szExpensePass,
                        d->oem->nExpensePassLen);
    // The tree and expense fields can be used just when the model has the setting and the device
    // option stands at DevUserAuthentic_InterSV.
    const BOOL middle =
        g_pModelInfo && g_pModelInfo->InterimAuthenticSetting && d->options && g_pDevOptionDefs &&
        IsDevOptionValue(d->options, g_pDevOptionDefs, "DevUserAuthentication", "DevUserAuthentic_InterSV");
    struct Pair {
        int label, edit;
        DWORD ModelInfo::*flag;
    };
    // Each label and edit goes with the model flag that decides whether the pair is shown; a
    // further pair needs just one more row.
    static const Pair kPairs[] = {{IDC_TREE_LABEL, IDC_TREE, &ModelInfo::TreeDomainName},
                                  {IDC_EXPENSE_LABEL, IDC_EXPENSE, &ModelInfo::ExpenseCode},
                                  {IDC_EXPENSE_PASS_LABEL, IDC_EXPENSE_PASS, &ModelInfo::ExpenseCodePassword}};
    for (const Pair &p : kPairs) {
        // Shown and enabled are separate: a pair the model has stays visible but grey while the
        // option has another value. Without a model all three pairs are hidden.
        BOOL shown = g_pModelInfo && g_pModelInfo->*p.flag;
        for (int id : {p.label, p.edit}) {
            ShowDlgItem(dialog, id, shown);
            EnableWindow(GetDlgItem(dialog, id), shown && middle);
        }
    }
    // A pair the model lacks is hidden for good: its row closes and the buttons move up.
    CloseHiddenRows(dialog, 0);
    // After the enabling above, which it overrides on a read-only page.
    if (!MayChange(d))
        DisableList(dialog, kServerReadOnly);
}

// All three fields are checked before the first one is stored, so a refused field leaves the
// record as it was.
void OnAuthServerSettingOk(HWND dialog)
{
    ServerDialog *s = ServerState(dialog);
    AuthDialog *d = s->owner;
    if (!ValidateEditField(dialog, d->context, IDC_TREE, 0, 0, 0, EditLimit(IDC_TREE)) ||
        !ValidateEditField(dialog, d->context, IDC_EXPENSE, 0, 0, 0, EditLimit(IDC_EXPENSE)) ||
        !ValidateEditField(dialog, d->context, IDC_EXPENSE_PASS, 0, 0, 0, EditLimit(IDC_EXPENSE_PASS)))
        return;
    LRESULT at = SendDlgItemMessageW(dialog, IDC_SERVER_LIST, CB_GETCURSEL, 0, 0);
    // Without a selection the record keeps its server id.
    if (at != CB_ERR) {
        const BYTE *row = (const BYTE *)SendDlgItemMessageW(dialog, IDC_SERVER_LIST, CB_GETITEMDATA, (WPARAM)at, 0);
        // CB_GETITEMDATA reports failure as CB_ERR, which is -1 and so passes the null test; it
        // has to be ruled out before the value is used as a pointer.
        if (row && (LRESULT)row != CB_ERR)
            d->oem->nAuthServer = (SHORT)OptionEntryId(row);
    }
    GetDlgItemAnsi(dialog, IDC_TREE, d->oem->szTreeDomainName, sizeof d->oem->szTreeDomainName);
    GetDlgItemAnsi(dialog, IDC_EXPENSE, d->oem->szExpenseCode, sizeof d->oem->szExpenseCode);
    StoreDlgItemPassword(dialog, IDC_EXPENSE_PASS, d->printer, d->oem->szExpensePass, sizeof d->oem->szExpensePass,
                         &d->oem->nExpensePassLen);
    EndDialog(dialog, 1);
}

// Undoes this dialog's changes but keeps the texts of 2171, which OpenAuthServerSetting stored
// before the copy was made.
void OnAuthServerSettingCancel(HWND dialog)
{
    ServerDialog *s = ServerState(dialog);
    memcpy(s->owner->oem, &s->saved, sizeof s->saved);
    EndDialog(dialog, 2);
}

// FALSE for another control sends the message on to the common handler.
BOOL DrawServerItem(const DRAWITEMSTRUCT *item)
{
    if (item->CtlID != IDC_SERVER_LIST)
        return FALSE;
    // CB_GETLBTEXT takes no buffer size. The 64 characters suffice because FillServerList builds
    // each text in a buffer of the same size; enlarge both together.
    WCHAR text[64] = {};
    // The id -1 stands for no item, as in an empty list, and then just the focus rectangle may be
    // drawn.
    if (item->itemID != (UINT)-1)
        SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, (LPARAM)text);
    // A list entry without its icon (the servers carry no conflict mark), on the background of its
    // state: the selection's text colour needs the selection's background behind it.
    if (item->itemID != (UINT)-1 && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        FillItemBackground(item);
        DrawIconTextItem(item, 0, text);
    }
    // The second condition draws the rectangle again after a repaint, since filling the background
    // has covered it.
    if ((item->itemAction & ODA_FOCUS) || ((item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem))
        DrawItemFocusRect(item);
    return TRUE;
}

INT_PTR CALLBACK Dlg_AuthServerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_ServerKind, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG: {
        ServerDialog *s = (ServerDialog *)LocalAlloc(LPTR, sizeof(ServerDialog));
        if (!s) {
            EndDialog(dialog, 2);
            return 1;
        }
        // The parameter is the opener's (page context or job record); the state is the opener's.
        (void)lParam;
        // The state is found through the owner window, so this dialog works only when opened over
        // 2171; over another window it closes at once with 2.
        s->owner = State(GetWindow(dialog, GW_OWNER));
        if (!s->owner) {
            LocalFree(s);
            EndDialog(dialog, 2);
            return 1;
        }
        InitAuthServerSetting(dialog, s);
        return 1;
    }
    case WM_DESTROY:
        // The property goes first, so a late message finds no state instead of freed memory. The
        // copy of the record holds passwords and is wiped before the memory is returned.
        if (ServerDialog *s = ServerState(dialog)) {
            RemovePropW(dialog, kStateProp);
            CryptoWipe(s, sizeof *s);
            LocalFree(s);
        }
        return 0;
    // Sent for an owner-drawn combo while the dialog is still being created, before WM_INITDIALOG,
    // so it must not depend on the state.
    case WM_MEASUREITEM: {
        MEASUREITEMSTRUCT *measure = (MEASUREITEMSTRUCT *)lParam;
        if (measure && measure->CtlID == IDC_SERVER_LIST) {
            measure->itemHeight = 16;
            return 1;
        }
        return 0;
    }
    case WM_DRAWITEM:
        if (lParam && DrawServerItem((const DRAWITEMSTRUCT *)lParam))
            return 1;
        break;
    case WM_COMMAND: {
        // Commands can arrive before the state is attached, and the handlers below use it without
        // a test.
        if (!ServerState(dialog))
            return 0;
        static const SettingDialogButtons kButtons = {OnAuthServerSettingOk, OnAuthServerSettingCancel, nullptr};
        if (SettingDialogFrameButton(&s_ServerKind, dialog, wParam, &kButtons))
            return 1;
        if (HIWORD(wParam) == EN_UPDATE) {
            const WORD id = LOWORD(wParam);
            if (id == IDC_TREE || id == IDC_EXPENSE || id == IDC_EXPENSE_PASS) {
                ValidateEditOnChange(dialog, ServerState(dialog)->owner->context, id, EditLimit(id));
                return 1;
            }
        }
        return 0;
    }
    }
    return SettingDialogCommonMessage(&s_ServerKind, dialog, message, wParam, lParam);
}

// Both modes: the state made at WM_INITDIALOG from the page context or the job's record, freed
// when the window goes.
INT_PTR UserAuthenticProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, BOOL popup)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_UserAuthKind, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG: {
        // LPTR zeroes the memory, so the fields of the mode not in use stay null and popup stays
        // FALSE for a page.
        AuthDialog *d = (AuthDialog *)LocalAlloc(LPTR, sizeof(AuthDialog));
        if (d && popup) {
            AuthPopupParams *params = (AuthPopupParams *)lParam;
            d->params = params;
            d->oem = params ? params->pOemDev : NULL;
            d->options = params ? params->pDevOption : NULL;
            // The parameters carry a pointer to the handle, which is read once here. The handle
            // remains the caller's and is not closed by the dialog.
            d->printer = params && params->phPrinter ? *params->phPrinter : NULL;
            d->popup = TRUE;
        } else if (d) {
            d->context = (PageContext *)lParam;
            d->oem = GetOEMDevPtr(d->context);
            d->options = GetDevOptionPtr(d->context);
            d->printer = GetPrinterHandle(d->context);
        }
        // Without a record there is nothing to edit, and the dialog ends like a Cancel. The state
        // is not attached yet, so it is freed here and WM_DESTROY will find none to free a second
        // time.
        if (!d || !d->oem) {
            if (d)
                LocalFree(d);
            EndDialog(dialog, 2);
            return 1;
        }
        // From here the window owns the state, and WM_DESTROY frees it.
        InitUserAuthenticDlg(dialog, d);
        return 1;
    }
    case WM_DESTROY:
        if (AuthDialog *d = State(dialog)) {
            RemovePropW(dialog, kStateProp);
            // The saved copy of the record includes password fields, so the memory is wiped before
            // it is released.
            CryptoWipe(d, sizeof *d);
            LocalFree(d);
        }
        return 0;
    case WM_COMMAND:
        return UserAuthenticCommand(dialog, wParam);
    }
    return SettingDialogCommonMessage(&s_UserAuthKind, dialog, message, wParam, lParam);
}

// A dialog procedure has no room for a mode argument, so each mode has its own entry; here lParam
// is an AuthPopupParams.
INT_PTR CALLBACK PopupUserAuthenticProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return UserAuthenticProc(dialog, message, wParam, lParam, TRUE);
}

}  // namespace

// The page mode: lParam at WM_INITDIALOG must be the PageContext.
INT_PTR CALLBACK Dlg_UserAuthenticProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return UserAuthenticProc(dialog, message, wParam, lParam, FALSE);
}

// The caller's record is edited in place and params must stay valid until the call returns, which
// it does when the dialog closes. A null pDevOption is let through, while a missing record or
// printer pointer gives 2 without a dialog.
extern "C" TQ_EXPORT INT WINAPI Popup_UserAuthenticDlg(AuthPopupParams *params)
{
    if (!params || !params->pOemDev || !params->phPrinter)
        return 2;
    INT_PTR result = MyDialogBox(g_hDlgResInst, GetActiveWindow(), IDD_USER_AUTHENTIC, PopupUserAuthenticProc,
                                 (LPARAM)params);
    // Everything but 1, a failure to open included, is reported as 2, so the caller has two cases
    // to handle.
    return result == 1 ? 1 : 2;
}

// Shows an ANSI field that may lack a terminator: at most size - 1 bytes are taken, and no more
// than 255. The wide buffer is as long as the narrow one, which is enough because a conversion
// does not yield more wide characters than bytes.
void SetDlgItemAnsi(HWND dialog, int id, LPCSTR field, int size)
{
    CHAR bounded[256] = {};
    lstrcpynA(bounded, field, size < (int)sizeof bounded ? size : (int)sizeof bounded);
    WCHAR wide[256] = {};
    MultiByteToWideChar(CP_ACP, 0, bounded, -1, wide, ARRAYSIZE(wide));
    SetDlgItemTextW(dialog, id, wide);
    // Passwords pass through here as well, so both copies are wiped for every field.
    CryptoWipe(bounded, sizeof bounded);
    CryptoWipe(wide, sizeof wide);
}

// The size counts bytes, not characters: five double-byte characters need 11 bytes with the
// terminator. It must be at least 1, as the last byte is written in any case.
void GetDlgItemAnsi(HWND dialog, int id, LPSTR field, int size)
{
    WCHAR wide[256] = {};
    GetDlgItemTextW(dialog, id, wide, ARRAYSIZE(wide));
    memset(field, 0, (size_t)size);
    WideCharToMultiByte(CP_ACP, 0, wide, -1, field, size, NULL, NULL);
    // When the text does not fit, WideCharToMultiByte fails and may leave the field without a
    // terminator, so the last byte is set to 0.
    field[size - 1] = 0;
    CryptoWipe(wide, sizeof wide);
}

// ShowDialogPassword turns the stored field and its length into the text for the edit. That text
// lives in a local buffer and is wiped once the control has it.
void ShowDlgItemPassword(HWND dialog, int id, HANDLE printer, const CHAR *field, INT32 size, SHORT length)
{
    CHAR text[128];
    ShowDialogPassword(printer, field, size, length, text, sizeof text);
    SetDlgItemAnsi(dialog, id, text, sizeof text);
    CryptoWipe(text, sizeof text);
}

// The way back: the edit's text, at most 127 bytes, goes through StoreDialogPassword, which is
// given the record's field and length to fill. The local copy is wiped afterwards.
void StoreDlgItemPassword(HWND dialog, int id, HANDLE printer, CHAR *field, INT32 size, SHORT *length)
{
    CHAR text[128];
    GetDlgItemAnsi(dialog, id, text, sizeof text);
    StoreDialogPassword(printer, text, field, size, length);
    CryptoWipe(text, sizeof text);
}
