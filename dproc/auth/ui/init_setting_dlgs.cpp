// The setting dialogs of the Initialize page: attestation (158), department (160) and e-mail
// address (159), each on the setting dialog frame over the sheet's settings.
#include <windows.h>
#include <string.h>

#include "auth_dialogs.h"
#include "auth_settings.h"
#include "crypto_wipe.h"
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "edit_rules_ui.h"
#include "email_text.h"
#include "message_box.h"
#include "setting_dialog.h"
#include "typed_texts.h"

namespace {

// IDC_PASS_LABEL belongs to two templates: the attestation and department dialogs both list it in
// their help tables, each with its own topic. The ids must match the dialog resources, because
// GetDlgItem finds a control by nothing else.
enum : int {
    IDC_PUBLIC_USER = 1871,
    IDC_REGISTERED_USER = 1872,
    IDC_USER_NAME_LABEL = 1873,
    IDC_USER_NAME = 1874,
    IDC_PASS_LABEL = 1340,
    IDC_USER_PASS = 2028,
    IDC_DEPT_NAME_LABEL = 1876,
    IDC_DEPT_NAME = 1870,
    IDC_DEPT_PASS = 2029,
    IDC_EMAIL_ICON = 1881,
    IDC_EMAIL_LABEL = 1879,
    IDC_EMAIL = 1880,
};

// Edits that share the typed-text rules. EditLimit looks a control's limit up here, and the init,
// change and OK handlers take it from that one place, so a limit cannot differ between typing and
// storing. The e-mail edit is left out because its limit counts bytes of the ANSI code page.
const TypedEdit kTypedEdits[] = {
    {IDC_USER_NAME, TT_USER_NAME}, {IDC_USER_PASS, TT_USER_PASS}, {IDC_DEPT_NAME, TT_DEPT_NAME}, {IDC_DEPT_PASS, TT_DEPT_PASS}};
// A compile-time constant, since it also sizes the text buffers of the e-mail handlers.
constexpr int kEmailLimit = TypedTextLimit(TT_EMAIL);

int EditLimit(int id) { return TypedEditLimit(kTypedEdits, id); }
#define MSG_CAPTION 1
#define MSG_EMAIL_EMPTY 3
#define MSG_EMAIL_NOTIFY 110
#define MSG_EMAIL_INVALID 221

// Pairs of control id and help topic, closed by a 0, 0 pair. A label carries the topic of its
// edit, so both give the same help.
const DWORD kAttestationHelp[] = {
    IDC_PUBLIC_USER, 13100, IDC_REGISTERED_USER, 13110, IDC_USER_NAME_LABEL, 13120, IDC_USER_NAME, 13120,
    IDC_PASS_LABEL, 13130, IDC_USER_PASS, 13130, IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON, 0, 0,
};
// Control ids closed by a single 0; a new entry has to go in front of it.
const INT32 kAttestationReadOnly[] = {IDC_PUBLIC_USER, IDC_REGISTERED_USER, IDC_USER_NAME, IDC_USER_PASS,
                                      IDC_SETTING_DEFAULT, 0};
SettingDialogKind s_Attestation = {IDD_ATTESTATION, IDD_ATTESTATION, DispStr_Dlg_UserAuthenticationSetting,
                                   kAttestationHelp, 13090, kAttestationReadOnly, NULL, TRUE, FALSE, NULL};

const DWORD kDepartmentHelp[] = {
    IDC_DEPT_NAME_LABEL, 13150, IDC_DEPT_NAME, 13150, IDC_PASS_LABEL, 13160, IDC_DEPT_PASS, 13160,
    IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON, 0, 0,
};
const INT32 kDepartmentReadOnly[] = {IDC_DEPT_NAME_LABEL, IDC_DEPT_NAME, IDC_PASS_LABEL, IDC_DEPT_PASS,
                                     IDC_SETTING_DEFAULT, 0};
SettingDialogKind s_Department = {IDD_DEPARTMENT, IDD_DEPARTMENT, DispStr_Dlg_AccountTrackSetting, kDepartmentHelp,
                                  13140, kDepartmentReadOnly, NULL, TRUE, FALSE, NULL};

const DWORD kEmailHelp[] = {
    IDC_EMAIL_ICON, 1330, IDC_EMAIL_LABEL, 1330, IDC_EMAIL, 1330, IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON, 0, 0,
};
const INT32 kEmailReadOnly[] = {IDC_EMAIL_LABEL, IDC_EMAIL, IDC_SETTING_DEFAULT, 0};
SettingDialogKind s_Email = {IDD_EMAIL_SETTING, IDD_EMAIL_SETTING, DispStr_Dlg_EmailAddressSetting, kEmailHelp, 13170,
                             kEmailReadOnly, NULL, TRUE, FALSE, NULL};

HANDLE Printer(HWND dialog) { return GetPrinterHandle(GetPageContext(dialog)); }
// Compares with BST_CHECKED, so an indeterminate button counts as not checked.
BOOL Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Whether the edit's text differs from a stored password's clear text over `count` characters;
// when it does the stored form is copied from `from`.
BOOL CopyPasswordIfDiffers(HWND dialog, int id, const CHAR *from, SHORT fromLength, CHAR *to, SHORT *toLength,
                           INT32 size, int count)
{
    // Both buffers receive clear passwords, so each way out of this function has to pass the two
    // wipes below.
    CHAR shown[128], stored[128];
    GetDlgItemAnsi(dialog, id, shown, sizeof shown);
    ShowDialogPassword(Printer(dialog), from, size, fromLength, stored, sizeof stored);
    // The comparison is made on clear text and stops at the first terminator, or after count
    // characters. With a count of 80, two passwords that agree in their first 80 characters are
    // taken as equal.
    BOOL differs = strncmp(shown, stored, (size_t)count) != 0;
    if (differs) {
        // The enciphered bytes move as a whole together with their length. Both fields therefore
        // need the same size, and a copy of one without the other would leave a pair that does not
        // belong together.
        memcpy(to, from, (size_t)size);
        *toLength = fromLength;
    }
    CryptoWipe(shown, sizeof shown);
    CryptoWipe(stored, sizeof stored);
    return differs;
}

// Common start of the three dialogs. The init handlers call it before they fetch the settings, and
// the snapshot comes last here, before any handler of this file writes to the settings.
void OpenFrame(SettingDialogKind *kind, HWND dialog, LPARAM lParam)
{
    SettingDialogBeginOpening(kind, dialog, lParam);
    SettingDialogCheck(kind, dialog, 0);
    SettingDialogHint(kind, dialog);
    SettingDialogSnapshot(dialog);
}

// ---- attestation

void ShowUserType(HWND dialog, BYTE type)
{
    // A stored type other than 0 or 1 leaves both radios as they are. For 0 and 1 both buttons are
    // set, so exactly one ends up checked.
    if (type == 0 || type == 1) {
        CheckDlgButton(dialog, IDC_PUBLIC_USER, type == 0 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_REGISTERED_USER, type == 1 ? BST_CHECKED : BST_UNCHECKED);
    }
}

// Name and password can be edited for every type but 0, the public user. Call it after each change
// of byUserType, as the enabled state is derived from the settings and not from the radios.
void AttestationStates(HWND dialog, const OEMDEV *oem)
{
    EnableIfVisible(GetDlgItem(dialog, IDC_USER_NAME), oem->byUserType != 0);
    EnableIfVisible(GetDlgItem(dialog, IDC_USER_PASS), oem->byUserType != 0);
    // Has to follow the two calls above, or they could enable again what the read-only list has
    // disabled.
    SettingDialogApplyReadOnly(&s_Attestation, dialog);
}

// Brings all the attestation controls in line with the settings; used at opening and again after
// the defaults are copied.
void ShowAttestation(HWND dialog, const OEMDEV *oem)
{
    ShowUserType(dialog, oem->byUserType);
    WCHAR name[82] = {};
    // Copies at most 81 characters and ends the text with a null, so the edit gets a terminated
    // string whatever the length of the stored name.
    lstrcpynW(name, oem->szAuthUserName, ARRAYSIZE(name));
    SetDlgItemTextW(dialog, IDC_USER_NAME, name);
    ShowDlgItemPassword(dialog, IDC_USER_PASS, Printer(dialog), oem->szAuthUserPass, sizeof oem->szAuthUserPass,
                        oem->nAuthUserPassLen);
}

void OnAttestationInit(HWND dialog, LPARAM lParam)
{
    OpenFrame(&s_Attestation, dialog, lParam);
    OEMDEV *oem = SettingDialogOem(dialog);
    // Without settings the frame stays open with its fields unfilled. The command handler then
    // ignores every button, as it asks for the settings too.
    if (!oem)
        return;
    LimitEditText(dialog, GetPageContext(dialog), IDC_USER_NAME, EditLimit(IDC_USER_NAME));
    LimitEditText(dialog, GetPageContext(dialog), IDC_USER_PASS, EditLimit(IDC_USER_PASS));
    ShowAttestation(dialog, oem);
    AttestationStates(dialog, oem);
}

// Takes a click on either radio into the settings at once, without waiting for OK. The settings
// are not tested for null here: the dialog procedure does so before it calls this.
void OnAttestationRadio(HWND dialog, WORD id)
{
    OEMDEV *oem = SettingDialogOem(dialog);
    const BYTE old = oem->byUserType;
    const BYTE type = Checked(dialog, IDC_PUBLIC_USER) ? 0 : 1;
    // The new type goes through the frame, which gets the address of the stored byte. What the
    // field holds afterwards is the answer, so the code below reads byUserType again and does not
    // rely on the local type.
    SettingDialogApplyChange(&s_Attestation, dialog, id, &oem->byUserType, &type, sizeof type);
    // Shows the stored type, not the clicked one: if the field kept its old value, the radios go
    // back to it.
    ShowUserType(dialog, oem->byUserType);
    if (oem->byUserType != old) {
        // The dialog is owned by the property page and the page's parent is the property sheet.
        // PSM_CHANGED makes the sheet enable Apply; it is sent only when the type really changed,
        // so a click on the radio already chosen does not mark the page.
        HWND page = GetWindow(dialog, GW_OWNER);
        if (page)
            SendMessageW(GetParent(page), PSM_CHANGED, (WPARAM)page, 0);
    }
    AttestationStates(dialog, oem);
}

void OnAttestationOk(HWND dialog)
{
    OEMDEV *oem = SettingDialogOem(dialog);
    void *context = GetPageContext(dialog);
    // The tests run in order and stop at the first failure, so the password is looked at only once
    // the name has passed. A failure leaves the dialog open and both fields unstored.
    if (!oem || !ValidateEditField(dialog, context, IDC_USER_NAME, 0, 0, 0, EditLimit(IDC_USER_NAME)) ||
        !ValidateEditField(dialog, context, IDC_USER_PASS, 0, 0, 0, EditLimit(IDC_USER_PASS)))
        return;
    // GetDlgItemTextW writes only the text and its terminator. Clearing first keeps the end of a
    // longer earlier name out of the record.
    memset(oem->szAuthUserName, 0, sizeof oem->szAuthUserName);
    GetDlgItemTextW(dialog, IDC_USER_NAME, oem->szAuthUserName, ARRAYSIZE(oem->szAuthUserName));
    StoreDlgItemPassword(dialog, IDC_USER_PASS, Printer(dialog), oem->szAuthUserPass, sizeof oem->szAuthUserPass,
                         &oem->nAuthUserPassLen);
    // The user type needs no storing here, because the radio handler has already written it.
    EndDialog(dialog, 1);
}

void OnAttestationDefault(HWND dialog)
{
    SettingDialogBeginDefault(dialog);
    OEMDEV *oem = SettingDialogOem(dialog);
    const OEMDEV *defaults = GetDefaultOEMDevPtr(GetPageContext(dialog));
    if (oem && defaults) {
        oem->byUserType = defaults->byUserType;
        // Zeroed because the comparison below covers the whole default field: anything left behind
        // the terminator would count as a difference.
        WCHAR name[82] = {};
        GetDlgItemTextW(dialog, IDC_USER_NAME, name, ARRAYSIZE(name));
        if (memcmp(name, defaults->szAuthUserName, sizeof defaults->szAuthUserName))
            memcpy(oem->szAuthUserName, defaults->szAuthUserName, sizeof oem->szAuthUserName);
        // The password is compared in clear form, against what the edit shows at this moment.
        CopyPasswordIfDiffers(dialog, IDC_USER_PASS, defaults->szAuthUserPass, defaults->nAuthUserPassLen,
                              oem->szAuthUserPass, &oem->nAuthUserPassLen, sizeof oem->szAuthUserPass, 80);
        // Fills the controls from the settings just updated, so the dialog shows what is stored
        // and not what was typed before.
        ShowAttestation(dialog, oem);
    }
    SettingDialogEndDefault(&s_Attestation, dialog);
    // The user type may have changed with the defaults, so the enabled states are worked out
    // again, after the frame has finished its own part.
    if (oem)
        AttestationStates(dialog, oem);
}

// ---- department

void ShowDepartment(HWND dialog, const OEMDEV *oem)
{
    // The department name is an ANSI field, unlike the user name, and goes through the ANSI code
    // page both ways.
    SetDlgItemAnsi(dialog, IDC_DEPT_NAME, oem->szDepartmentName, sizeof oem->szDepartmentName);
    ShowDlgItemPassword(dialog, IDC_DEPT_PASS, Printer(dialog), oem->szDepartmentPass, sizeof oem->szDepartmentPass,
                        oem->nDepartmentPassLen);
}

void OnDepartmentInit(HWND dialog, LPARAM lParam)
{
    OpenFrame(&s_Department, dialog, lParam);
    OEMDEV *oem = SettingDialogOem(dialog);
    if (!oem)
        return;
    // The limits are set before the texts are shown, so they hold from the first key the user
    // types.
    LimitEditText(dialog, GetPageContext(dialog), IDC_DEPT_NAME, EditLimit(IDC_DEPT_NAME));
    LimitEditText(dialog, GetPageContext(dialog), IDC_DEPT_PASS, EditLimit(IDC_DEPT_PASS));
    ShowDepartment(dialog, oem);
    // Comes last, over controls that are already filled. This dialog has no states that depend on
    // a choice, so one call at opening is enough.
    SettingDialogApplyReadOnly(&s_Department, dialog);
}

void OnDepartmentOk(HWND dialog)
{
    OEMDEV *oem = SettingDialogOem(dialog);
    void *context = GetPageContext(dialog);
    // Both fields must pass before either is written; a refused entry leaves the stored department
    // as it was.
    if (!oem || !ValidateEditField(dialog, context, IDC_DEPT_NAME, 0, 0, 0, EditLimit(IDC_DEPT_NAME)) ||
        !ValidateEditField(dialog, context, IDC_DEPT_PASS, 0, 0, 0, EditLimit(IDC_DEPT_PASS)))
        return;
    GetDlgItemAnsi(dialog, IDC_DEPT_NAME, oem->szDepartmentName, sizeof oem->szDepartmentName);
    StoreDlgItemPassword(dialog, IDC_DEPT_PASS, Printer(dialog), oem->szDepartmentPass, sizeof oem->szDepartmentPass,
                         &oem->nDepartmentPassLen);
    EndDialog(dialog, 1);
}

void OnDepartmentDefault(HWND dialog)
{
    SettingDialogBeginDefault(dialog);
    OEMDEV *oem = SettingDialogOem(dialog);
    const OEMDEV *defaults = GetDefaultOEMDevPtr(GetPageContext(dialog));
    if (oem && defaults) {
        CHAR name[16];
        GetDlgItemAnsi(dialog, IDC_DEPT_NAME, name, sizeof name);
        // Compares at most 8 bytes and stops at a terminator, so bytes behind the end of the name
        // do not matter here, unlike in the attestation dialog.
        if (strncmp(name, defaults->szDepartmentName, 8))
            memcpy(oem->szDepartmentName, defaults->szDepartmentName, sizeof oem->szDepartmentName);
        // Compares up to 72 characters of the clear password; the stored form and its length are
        // replaced together.
        CopyPasswordIfDiffers(dialog, IDC_DEPT_PASS, defaults->szDepartmentPass, defaults->nDepartmentPassLen,
                              oem->szDepartmentPass, &oem->nDepartmentPassLen, sizeof oem->szDepartmentPass, 72);
        ShowDepartment(dialog, oem);
    }
    SettingDialogEndDefault(&s_Department, dialog);
}

// ---- e-mail

void ShowEmail(HWND dialog, const OEMDEV *oem)
{
    // SetDlgItemAnsi takes at most size - 1 bytes. An address may fill the field to its last byte
    // without a terminator, so one more is passed to have that last byte shown.
    SetDlgItemAnsi(dialog, IDC_EMAIL, oem->szEmailAddress, sizeof oem->szEmailAddress + 1);
}

void OnEmailInit(HWND dialog, LPARAM lParam)
{
    OpenFrame(&s_Email, dialog, lParam);
    OEMDEV *oem = SettingDialogOem(dialog);
    if (!oem)
        return;
    // EM_LIMITTEXT counts characters while the record counts bytes, so this is only a first bound.
    // With double-byte characters the text can still be too long, which LimitEmailText corrects on
    // every update.
    SendDlgItemMessageW(dialog, IDC_EMAIL, EM_LIMITTEXT, kEmailLimit, 0);
    ShowEmail(dialog, oem);
    SettingDialogApplyReadOnly(&s_Email, dialog);
}

// The typed address kept within 128 bytes of the ANSI code page, never split inside a character.
void LimitEmailText(HWND dialog)
{
    // Two bytes for each permitted character and room for the terminator: a limit of 128 gives 258
    // bytes, enough for 128 double-byte characters.
    CHAR text[kEmailLimit * 2 + 2] = {};
    int length = GetDlgItemTextA(dialog, IDC_EMAIL, text, sizeof text);
    int cut = EmailCutLength(text, length, kEmailLimit);
    // Text within the limit is not touched, so normal typing keeps its caret and undo state. It
    // also ends the nested call when setting the cut text raises EN_UPDATE again.
    if (cut >= length)
        return;
    DWORD start = 0, end = 0;
    // The selection is read before the text is replaced, since setting the text moves the caret to
    // the start. It is put back afterwards, and the edit holds positions beyond the shorter text
    // to its end.
    SendDlgItemMessageW(dialog, IDC_EMAIL, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    text[cut] = 0;
    SetDlgItemTextA(dialog, IDC_EMAIL, text);
    SendDlgItemMessageW(dialog, IDC_EMAIL, EM_SETSEL, start, end);
}

void WarnEmail(HWND dialog, int textSlot, int extraSlot)
{
    ShowMessageStrBoxNum(dialog, MSG_CAPTION, textSlot, extraSlot, MB_OK | MB_ICONWARNING, 0, 0);
    // The focus is moved after the message box has closed, so the user can correct the address
    // straight away.
    SetFocus(GetDlgItem(dialog, IDC_EMAIL));
}

void OnEmailOk(HWND dialog)
{
    OEMDEV *oem = SettingDialogOem(dialog);
    if (!oem)
        return;
    CHAR text[kEmailLimit * 2 + 2] = {};
    GetDlgItemTextA(dialog, IDC_EMAIL, text, sizeof text);
    // Cuts to the byte limit at a character boundary once more, so what is stored does not depend
    // on an update notification having come before.
    text[EmailCutLength(text, lstrlenA(text), kEmailLimit)] = 0;
    memset(oem->szEmailAddress, 0, sizeof oem->szEmailAddress);
    // Copies no more than the field holds and adds no terminator to an address that fills it. The
    // clearing above provides the null for a shorter one.
    memcpy(oem->szEmailAddress, text, strlen(text) < sizeof oem->szEmailAddress ? strlen(text)
                                                                                 : sizeof oem->szEmailAddress);
    // An empty address has its own message when e-mail notification is on. With notification off,
    // an empty text goes on to the general check like any other.
    if (oem->bEmailNotify && !text[0])
        WarnEmail(dialog, MSG_EMAIL_EMPTY, MSG_EMAIL_NOTIFY);
    else if (IsValidEmailText(text))
        EndDialog(dialog, 1);
    else
        WarnEmail(dialog, MSG_EMAIL_INVALID, 0);
}

void OnEmailDefault(HWND dialog)
{
    SettingDialogBeginDefault(dialog);
    OEMDEV *oem = SettingDialogOem(dialog);
    const OEMDEV *defaults = GetDefaultOEMDevPtr(GetPageContext(dialog));
    if (oem && defaults) {
        // Copied without a comparison, since the address is plain text with no separate length to
        // keep in step.
        memcpy(oem->szEmailAddress, defaults->szEmailAddress, sizeof oem->szEmailAddress);
        ShowEmail(dialog, oem);
    }
    SettingDialogEndDefault(&s_Email, dialog);
}

}  // namespace

INT_PTR CALLBACK Dlg_AttestationProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    // The frame sees each message first. When it reports one as handled, its result is returned
    // and nothing below runs.
    if (SettingDialogPreDispatch(&s_Attestation, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        OnAttestationInit(dialog, lParam);
        return 1;
    case WM_COMMAND: {
        static const SettingDialogButtons kButtons = {OnAttestationOk, nullptr, OnAttestationDefault};
        // Guards all the handlers below; OnAttestationRadio in particular uses the settings
        // without a test of its own.
        if (!SettingDialogOem(dialog))
            return 0;
        if (SettingDialogFrameButton(&s_Attestation, dialog, wParam, &kButtons))
            return 1;
        // Compares the whole wParam, not just its low word. BN_CLICKED is 0, so only a click gives
        // a value equal to the bare id, and other notifications of the radios fall through.
        if (wParam == IDC_PUBLIC_USER || wParam == IDC_REGISTERED_USER) {
            OnAttestationRadio(dialog, (WORD)wParam);
            return 1;
        }
        // EN_UPDATE comes before the changed text is drawn, so an entry can be corrected without
        // the rejected text showing.
        if (HIWORD(wParam) == EN_UPDATE && (LOWORD(wParam) == IDC_USER_NAME || LOWORD(wParam) == IDC_USER_PASS)) {
            ValidateEditOnChange(dialog, GetPageContext(dialog), LOWORD(wParam), EditLimit(LOWORD(wParam)));
            return 1;
        }
        return 0;
    }
    }
    // Reached by messages other than WM_INITDIALOG and WM_COMMAND; a command left over above
    // returns 0 and does not come here.
    return SettingDialogCommonMessage(&s_Attestation, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Dlg_DepartmentProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_Department, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        OnDepartmentInit(dialog, lParam);
        return 1;
    case WM_COMMAND: {
        static const SettingDialogButtons kButtons = {OnDepartmentOk, nullptr, OnDepartmentDefault};
        // Without settings no button or edit is acted on, so the handlers are not entered with
        // nothing to write to.
        if (!SettingDialogOem(dialog))
            return 0;
        if (SettingDialogFrameButton(&s_Department, dialog, wParam, &kButtons))
            return 1;
        if (HIWORD(wParam) == EN_UPDATE && (LOWORD(wParam) == IDC_DEPT_NAME || LOWORD(wParam) == IDC_DEPT_PASS)) {
            ValidateEditOnChange(dialog, GetPageContext(dialog), LOWORD(wParam), EditLimit(LOWORD(wParam)));
            return 1;
        }
        return 0;
    }
    }
    return SettingDialogCommonMessage(&s_Department, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Dlg_EmailProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_Email, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        OnEmailInit(dialog, lParam);
        return 1;
    case WM_COMMAND: {
        static const SettingDialogButtons kButtons = {OnEmailOk, nullptr, OnEmailDefault};
        if (!SettingDialogOem(dialog))
            return 0;
        if (SettingDialogFrameButton(&s_Email, dialog, wParam, &kButtons))
            return 1;
        // Every change of the text, typed or pasted, passes through the byte limit here.
        if (HIWORD(wParam) == EN_UPDATE && LOWORD(wParam) == IDC_EMAIL) {
            LimitEmailText(dialog);
            return 1;
        }
        return 0;
    }
    }
    return SettingDialogCommonMessage(&s_Email, dialog, message, wParam, lParam);
}
