// The user setting dialog (132): the secure print ID and password and the user box's file name
// and number that the Basics page's output method needs.
#include <windows.h>
#include <string.h>
#include <initializer_list>

#include "auth_dialogs.h"
#include "auth_settings.h"
#include "crypto_wipe.h"
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "edit_rules_ui.h"
#include "model_info.h"
#include "setting_dialog.h"
#include "hint_ui.h"
#include "stop_icons.h"
#include "typed_texts.h"

namespace {

// Runs a modal dialog with two groups of fields, secure print and user box, and writes them to the
// OEMDEV that SettingDialogOem returns for it. OnInitDialog arranges the controls, fills them
// through ShowFields and greys what the output method has no use for. OnOk validates before it
// stores anything, while OnDefault puts default values into the same OEMDEV and shows them again.
// SecureOnly, BoxOnly and BoxSave decide between the groups, so a change to one of them affects
// greying, checking and storing together. The surrounding behaviour is left to the SettingDialog
// functions, which work from s_Kind.
enum : int {
    IDC_SECURE_GROUP = 1576,
    IDC_ID_LABEL = 1394,
    IDC_ID = 1424,
    IDC_ID_NOTE = 1395,
    IDC_PASS_LABEL = 1340,
    IDC_PASS = 2027,
    IDC_PASS_NOTE = 1422,
    IDC_SECURE_HINT_MARK = 2228,
    IDC_SECURE_HINT = 2229,
    IDC_BOX_GROUP = 1415,
    IDC_FILE_LABEL = 1396,
    IDC_FILE = 1421,
    IDC_FILE_NOTE = 2119,
    IDC_NUMBER_LABEL = 1341,
    IDC_NUMBER = 1419,
    IDC_NUMBER_NOTE = 1397,
    IDC_FILE_ICON = 2536,
    IDC_NUMBER_ICON = 2537,
};

// An edit field needs its row here: OnInitDialog, OnOk and the EN_UPDATE handler take its limit
// from this table through EditLimit.
const TypedEdit kTypedEdits[] = {
    {IDC_ID, TT_SECURE_ID}, {IDC_PASS, TT_SECURE_PASS}, {IDC_FILE, TT_BOX_FILE}, {IDC_NUMBER, TT_BOX_NUMBER}};

int EditLimit(int id) { return TypedEditLimit(kTypedEdits, id); }
// Values of nOutputMethod that tie the dialog to one group. With any other value, on a model with
// box saving, both groups stay open and may be left empty.
const BYTE kMethodSecure = 3, kMethodBox = 7, kMethodBoxPrint = 8;

// Pairs of control ID and help topic, ended by a pair of zeros. A label, its edit field and its
// note share a topic: 1394, 1424 and 1395 lead to 1350.
const DWORD kHelp[] = {
    IDC_SECURE_GROUP, 1340, IDC_ID_LABEL, 1350, IDC_ID, 1350, IDC_ID_NOTE, 1350, IDC_PASS_LABEL, 1360, IDC_PASS, 1360,
    IDC_PASS_NOTE, 1360, IDC_BOX_GROUP, 1370, IDC_FILE_LABEL, 1380, IDC_FILE, 1380, IDC_FILE_NOTE, 1380,
    IDC_NUMBER_LABEL, 1390, IDC_NUMBER, 1390, IDC_NUMBER_NOTE, 1390, IDC_SETTING_HINT_MARK, HELP_TOPIC_NONE,
    1016, HELP_TOPIC_NONE, IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE, IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON, 0, 0,
};
// The closing 0 ends the list, so new IDs go before it. The Default button is listed with the
// fields, since OnDefault writes to the settings too.
const INT32 kReadOnly[] = {IDC_SECURE_GROUP, IDC_ID_LABEL, IDC_ID,       IDC_ID_NOTE,     IDC_PASS_LABEL,
                           IDC_PASS,         IDC_PASS_NOTE, IDC_BOX_GROUP, IDC_FILE_LABEL, IDC_FILE,
                           IDC_FILE_NOTE,    IDC_NUMBER_LABEL, IDC_NUMBER, IDC_NUMBER_NOTE, IDC_SETTING_DEFAULT, 0};
const ClipTestRow kClip[] = {
    {IDC_SECURE_GROUP, CLIP_STATIC}, {IDC_ID_LABEL, CLIP_STATIC},     {IDC_ID_NOTE, CLIP_STATIC},
    {IDC_PASS_LABEL, CLIP_STATIC},   {IDC_PASS_NOTE, CLIP_STATIC},    {IDC_BOX_GROUP, CLIP_STATIC},
    {IDC_FILE_LABEL, CLIP_STATIC},   {IDC_FILE_NOTE, CLIP_STATIC},    {IDC_NUMBER_LABEL, CLIP_STATIC},
    {IDC_NUMBER_NOTE, CLIP_STATIC},  {IDOK, CLIP_PUSH_BUTTON},        {IDCANCEL, CLIP_PUSH_BUTTON},
    {IDC_SETTING_DEFAULT, CLIP_PUSH_BUTTON}, {IDC_SETTING_HELP, CLIP_PUSH_BUTTON}, CLIP_ROW_END,
};
const ClipReport kClipReport = {L"User Settings Dialog", kClip};
SettingDialogKind s_Kind = {IDD_USER_SETTING, IDD_USER_SETTING, DispStr_Dlg_UserSetting, kHelp, 1291, kReadOnly,
                            &kClipReport, TRUE, FALSE, NULL};

// Also FALSE while g_pModelInfo is null; the dialog then opens without the box group.
BOOL BoxSave(void) { return g_pModelInfo && g_pModelInfo->BoxSave; }

// Which fields the output method needs.
BOOL SecureOnly(const OEMDEV *oem) { return oem->nOutputMethod == kMethodSecure || !BoxSave(); }
// Looks at the method alone, not at BoxSave(). With method 7 on a model without box saving,
// SecureOnly is TRUE as well, so the two are not opposites.
BOOL BoxOnly(const OEMDEV *oem) { return oem->nOutputMethod == kMethodBox || oem->nOutputMethod == kMethodBoxPrint; }

BOOL EditEmpty(HWND dialog, int id) { return GetWindowTextLengthW(GetDlgItem(dialog, id)) == 0; }

void ShowFields(HWND dialog, const OEMDEV *oem)
{
    HANDLE printer = GetPrinterHandle(GetPageContext(dialog));
    SetDlgItemAnsi(dialog, IDC_ID, oem->szSecretPrintID, sizeof oem->szSecretPrintID);
    ShowDlgItemPassword(dialog, IDC_PASS, printer, oem->szSecretPrintPass, sizeof oem->szSecretPrintPass,
                        oem->nSecretPrintPassLen);
    // Room for 31 characters and the terminator; lstrcpynW cuts a longer name to fit.
    WCHAR file[32] = {};
    lstrcpynW(file, oem->szBoxFileName, ARRAYSIZE(file));
    SetDlgItemTextW(dialog, IDC_FILE, file);
    SetDlgItemAnsi(dialog, IDC_NUMBER, oem->szBoxNumber, sizeof oem->szBoxNumber);
}

// Disables controls and enables none, so it counts on their opening state. Method 3 greys the box
// group, 7 and 8 the secure group; other methods grey neither when the model has box saving.
void UpdateStates(HWND dialog, const OEMDEV *oem)
{
    if (SecureOnly(oem))
        for (int id : {IDC_BOX_GROUP, IDC_FILE_LABEL, IDC_NUMBER_LABEL, IDC_NUMBER_NOTE, IDC_FILE, IDC_FILE_NOTE,
                       IDC_NUMBER})
            EnableWindow(GetDlgItem(dialog, id), FALSE);
    if (BoxOnly(oem))
        for (int id : {IDC_SECURE_GROUP, IDC_ID_LABEL, IDC_ID_NOTE, IDC_PASS_LABEL, IDC_PASS_NOTE, IDC_ID, IDC_PASS})
            EnableWindow(GetDlgItem(dialog, id), FALSE);
    SettingDialogApplyReadOnly(&s_Kind, dialog);
}

void OnInitDialog(HWND dialog, LPARAM lParam)
{
    SettingDialogBeginOpening(&s_Kind, dialog, lParam);
    // Without box saving its group gives up its rows, before the hint area takes its places.
    if (!BoxSave()) {
        for (int id : {IDC_BOX_GROUP, IDC_FILE_LABEL, IDC_FILE, IDC_FILE_NOTE, IDC_NUMBER_LABEL, IDC_NUMBER,
                       IDC_NUMBER_NOTE, IDC_FILE_ICON, IDC_NUMBER_ICON})
            ShowDlgItem(dialog, id, FALSE);
        CloseHiddenRows(dialog, 0);
    }
    SettingDialogCheck(&s_Kind, dialog, 0);
    SettingDialogHint(&s_Kind, dialog);
    SettingDialogSnapshot(dialog);
    OEMDEV *oem = SettingDialogOem(dialog);
    // Without an OEMDEV the dialog still opens, but its fields get no limits or contents.
    if (!oem)
        return;
    void *context = GetPageContext(dialog);
    LimitEditText(dialog, context, IDC_ID, EditLimit(IDC_ID));
    LimitEditText(dialog, context, IDC_PASS, EditLimit(IDC_PASS));
    LimitEditText(dialog, context, IDC_FILE, EditLimit(IDC_FILE));
    LimitEditText(dialog, context, IDC_NUMBER, EditLimit(IDC_NUMBER));
    ShowFields(dialog, oem);
    UpdateStates(dialog, oem);
}

void OnOk(HWND dialog)
{
    OEMDEV *oem = SettingDialogOem(dialog);
    if (!oem)
        return;
    void *context = GetPageContext(dialog);
    const BOOL secureOnly = SecureOnly(oem), boxOnly = BoxOnly(oem);
    struct Check {
        int id;
        BOOL box;
    };
    static const Check kChecks[] = {{IDC_ID, FALSE}, {IDC_PASS, FALSE}, {IDC_FILE, TRUE}, {IDC_NUMBER, TRUE}};
    // All checks come before the first store, so a refused field leaves the OEMDEV as it was and
    // the dialog open.
    for (const Check &c : kChecks) {
        // Fields the method requires are checked even when empty, optional ones only when filled.
        // On a model with box saving, method 3 checks ID and password, method 7 checks file and
        // number, and a method outside 3, 7 and 8 checks whichever of the four hold text.
        BOOL checked = c.box ? !secureOnly && IsWindowEnabled(GetDlgItem(dialog, c.id)) &&
                                   (boxOnly || !EditEmpty(dialog, c.id))
                             : !boxOnly && (secureOnly || !EditEmpty(dialog, c.id));
        if (checked && !ValidateEditField(dialog, context, c.id, 0, 0, 0, EditLimit(c.id)))
            return;
    }
    // Skipped only for methods 7 and 8 with box saving; BoxSave() is asked here because BoxOnly
    // does not ask it.
    if (!(boxOnly && BoxSave())) {
        GetDlgItemAnsi(dialog, IDC_ID, oem->szSecretPrintID, sizeof oem->szSecretPrintID);
        StoreDlgItemPassword(dialog, IDC_PASS, GetPrinterHandle(GetPageContext(dialog)), oem->szSecretPrintPass,
                             sizeof oem->szSecretPrintPass, &oem->nSecretPrintPassLen);
    }
    if (BoxSave() && oem->nOutputMethod != kMethodSecure) {
        // The text read next may be shorter than the old name; clearing first leaves no remains
        // behind its terminator.
        memset(oem->szBoxFileName, 0, sizeof oem->szBoxFileName);
        GetDlgItemTextW(dialog, IDC_FILE, oem->szBoxFileName, ARRAYSIZE(oem->szBoxFileName));
        GetDlgItemAnsi(dialog, IDC_NUMBER, oem->szBoxNumber, sizeof oem->szBoxNumber);
    }
    EndDialog(dialog, 1);
}

void OnDefault(HWND dialog)
{
    SettingDialogBeginDefault(dialog);
    OEMDEV *oem = SettingDialogOem(dialog);
    PageContext *context = GetPageContext(dialog);
    const OEMDEV *defaults = GetDefaultOEMDevPtr(context);
    if (oem && defaults) {
        HANDLE printer = GetPrinterHandle(context);
        CHAR text[128], shown[128];
        GetDlgItemAnsi(dialog, IDC_ID, text, sizeof text);
        if (strncmp(text, defaults->szSecretPrintID, sizeof defaults->szSecretPrintID))
            memcpy(oem->szSecretPrintID, defaults->szSecretPrintID, sizeof oem->szSecretPrintID);
        GetDlgItemAnsi(dialog, IDC_PASS, shown, sizeof shown);
        // The password is compared in its displayed form: the field's text against what
        // ShowDialogPassword yields for the default.
        ShowDialogPassword(printer, defaults->szSecretPrintPass, sizeof defaults->szSecretPrintPass,
                           defaults->nSecretPrintPassLen, text, sizeof text);
        if (strncmp(text, shown, 72)) {
            // The password bytes and their length are passed on as a pair wherever the password is
            // shown, so they must be replaced together.
            memcpy(oem->szSecretPrintPass, defaults->szSecretPrintPass, sizeof oem->szSecretPrintPass);
            oem->nSecretPrintPassLen = defaults->nSecretPrintPassLen;
        }
        // Both buffers have held password text, and text is used again below for the box number.
        CryptoWipe(text, sizeof text);
        CryptoWipe(shown, sizeof shown);
        // Must start zeroed: the memcmp below also covers the characters behind the terminator,
        // where leftovers would make equal names differ.
        WCHAR file[32] = {};
        GetDlgItemTextW(dialog, IDC_FILE, file, ARRAYSIZE(file));
        if (memcmp(file, defaults->szBoxFileName, sizeof defaults->szBoxFileName - sizeof(WCHAR)))
            memcpy(oem->szBoxFileName, defaults->szBoxFileName, sizeof oem->szBoxFileName);
        GetDlgItemAnsi(dialog, IDC_NUMBER, text, sizeof text);
        if (strncmp(text, defaults->szBoxNumber, sizeof defaults->szBoxNumber))
            memcpy(oem->szBoxNumber, defaults->szBoxNumber, sizeof oem->szBoxNumber);
        ShowFields(dialog, oem);
    }
    // Runs even when there was no OEMDEV or no defaults, so each SettingDialogBeginDefault gets
    // its end.
    SettingDialogEndDefault(&s_Kind, dialog);
}

}  // namespace

INT_PTR CALLBACK Dlg_UserSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    // The shared handler sees each message first and supplies the result itself when it takes one.
    if (SettingDialogPreDispatch(&s_Kind, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog, lParam);
        return 1;
    case WM_COMMAND: {
        static const SettingDialogButtons kButtons = {OnOk, nullptr, OnDefault};
        if (SettingDialogFrameButton(&s_Kind, dialog, wParam, &kButtons))
            return 1;
        if (HIWORD(wParam) == EN_UPDATE) {
            const int id = LOWORD(wParam);
            // A zero limit leaves the notification unhandled, so only fields with a limit are
            // validated while typing.
            if (EditLimit(id)) {
                ValidateEditOnChange(dialog, GetPageContext(dialog), id, EditLimit(id));
                return 1;
            }
        }
        // Commands not handled above end here and do not reach SettingDialogCommonMessage, unlike
        // other messages.
        return 0;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
        if (item && item->CtlID == IDC_SECURE_HINT_MARK) {
            DrawHintMarkItem(dialog, item);
            return 1;
        }
        break;
    }
    }
    return SettingDialogCommonMessage(&s_Kind, dialog, message, wParam, lParam);
}
