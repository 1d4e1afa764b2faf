// Job start: the user's stored credentials for the renderer, and the print-time device
// acquisition and authentication with the user's pop-up and the device's verdict.
#include <string.h>
#include <windows.h>
#include <strsafe.h>
#include <winspool.h>

#include "activation.h"
#include "auth_registry.h"
#include "auth_verify.h"
#include "crypto_wipe.h"
#include "device_acquisition.h"
#include "docevent/doc_event_steps.h"
#include "docevent/job_block.h"
#include "docevent/job_start.h"
#include "media_type_lists.h"
#include "message_table.h"
#include "private_escapes.h"
#include "ui_binding.h"
#include "web_service_api.h"

namespace {

// Sends the job's credentials to the renderer and settles at job start whether the job may print.
// Both job-start steps take a fresh copy of the job block, work on it, push results back through
// private escapes and free the copy, which wipes it. The authentication step first refreshes the
// device options from the device, then lets RunPrintAuthentication combine model, options and the
// device's reported type into a verdict. Pop-ups edit the copied settings in place, so the
// renderer learns of the edits only through the escape that follows.
#define MSG_AUTH_CAPTION 8
#define MSG_AUTH_RETRY 350
#define MSG_AUTH_FAILED 442
#define AUTH_TYPE_MIDDLE_SERVER 4
// Two message texts and the line feed between them.
#define AUTH_BOX_UNITS (2 * MESSAGE_SLOT_UNITS + 2)

typedef WebServiceSession *(WINAPI *PFN_StartupAndGetAuth)(HANDLE hPrinter, LPCSTR address);
typedef WORD(WINAPI *PFN_GetAuthType)(const WebServiceSession *session);

// The text of the authentication message `number`; empty when the table has none.
LPCWSTR AuthText(INT32 number)
{
    // A row whose text is null is passed over and the search goes on. The empty string at the end
    // keeps a null pointer from reaching the %s of AskUser.
    for (const AuthMessageEntry &row : g_AuthMessageTable)
        if (row.messageNumber == number && row.text)
            return row.text;
    return L"";
}

// "text\nsecond" in the box's buffer, cut to it.
int AskUser(LPWSTR box, LPCWSTR text, LPCWSTR second, LPCWSTR caption, UINT type)
{
    // The box must hold AUTH_BOX_UNITS characters, whatever the texts' length. A result that does
    // not fit is cut but still terminated, so the message box can be shown either way.
    StringCchPrintfW(box, AUTH_BOX_UNITS, L"%s\n%s", text, second);
    return MessageBoxW(GetActiveWindow(), box, caption, type);
}

}  // namespace

// Returns 1 on every path, so the caller cannot tell from the result whether credentials were
// sent. The vendor name comes first because the registry lookup needs it, and without it no copy
// of the block is made.
int SendAuthCredentials(HANDLE hPrinter, HDC hdc)
{
    WCHAR vendor[UI_PRINTER_NAME_UNITS] = {};
    if (!GetUiCompanyName(vendor, ARRAYSIZE(vendor)))
        return 1;
    BYTE *block = ReadJobBlock(hdc);
    if (!block)
        return 1;
    // The job's own credentials, with what the user keeps under the printer's key laid over
    // them: a value the key does not hold leaves the job's.
    AuthCredentials credentials;
    BuildAuthCredentials(&credentials, JobBlockOemDev(block));
    AuthLoadRegCredentials(hPrinter, vendor, &credentials);
    ExtEscape(hdc, ESC_AUTH_CREDENTIALS, sizeof credentials, (LPCSTR)&credentials, 0, NULL);
    // This structure is a second copy of the secrets, outside the block, so FreeJobBlock does not
    // reach it and it needs its own wipe.
    CryptoWipe(&credentials, sizeof credentials);
    FreeJobBlock(block);
    return 1;
}

// Opens a session with the device, reads the type from it and closes it. On FALSE, *type is left
// as the caller set it, so callers must look at the result before the value.
BOOL QueryDeviceAuthType(HMODULE uiModule, HANDLE hPrinter, LPCSTR address, WORD *type)
{
    if (!uiModule || !address || !address[0] || !type)
        return FALSE;
    PFN_StartupAndGetAuth start = (PFN_StartupAndGetAuth)(void *)GetProcAddress(uiModule, "WSAPI_StartupAndGetAuth");
    PFN_WSAPI_Cleanup cleanup = (PFN_WSAPI_Cleanup)(void *)GetProcAddress(uiModule, "WSAPI_Cleanup");
    PFN_GetAuthType getType = (PFN_GetAuthType)(void *)GetProcAddress(uiModule, "WSAPI_GetAuthType");
    // All three functions are required before a session is started; without the cleanup function a
    // started session could not be closed.
    if (!start || !cleanup || !getType)
        return FALSE;
    WebServiceSession *session = start(hPrinter, address);
    if (!session)
        return FALSE;
    BOOL answered = session->resultCode == WS_RESULT_OK;
    if (answered)
        *type = getType(session);
    // A session that reports an error is still a session and is closed too. The type is read
    // before this call because it comes out of the session.
    cleanup(session);
    return answered;
}

// Works out which authentications apply, asks the device for its type where that matters, then
// either checks the stored credentials silently or runs the pop-up until it is accepted or
// cancelled. With neither user authentication nor account track in force, the verdict is AUTH_GO
// without contacting the device.
INT RunPrintAuthentication(const ModelInfo *model, DeviceOption *options, const DeviceOptionDef *defs,
                           HMODULE uiModule, HANDLE hPrinter, OEMDEV *oem, PortAddressMemo *port)
{
    // The message buffer is taken before anything is decided, so running out of memory cancels the
    // job even if no box would have been shown.
    HGLOBAL memory = GlobalAlloc(GHND, AUTH_BOX_UNITS * sizeof(WCHAR));
    LPWSTR box = memory ? (LPWSTR)GlobalLock(memory) : NULL;
    if (!box) {
        if (memory)
            GlobalFree(memory);
        return AUTH_CANCEL;
    }
    LPCWSTR caption = AuthText(MSG_AUTH_CAPTION), retry = AuthText(MSG_AUTH_RETRY), failed = AuthText(MSG_AUTH_FAILED);
    BOOL interSV = IsDevOptionValue(options, defs, "DevUserAuthentication", "DevUserAuthentic_InterSV");
    // User authentication needs the model's support and an option other than Dis. The InterSV
    // choice counts only on a model with InterimAuthenticSetting; on another model it turns
    // userAuth off, though account track may still apply.
    BOOL userAuth = model && model->UserAuthentication2 &&
                    !IsDevOptionValue(options, defs, "DevUserAuthentication", "DevUserAuthentic_Dis") &&
                    !(interSV && !model->InterimAuthenticSetting);
    BOOL accountTrack = model && model->AccountTrackSetting &&
                        !IsDevOptionValue(options, defs, "DevAccountTrack", "DevAccountTrack_Dis");
    BOOL middle = model && model->InterimAuthenticSetting && interSV;
    BOOL popup = options && options->PopupAuthenticDlg;

    INT result = AUTH_GO;
    if (userAuth || accountTrack) {
        // The device's address only where the job is authenticated: finding it asks the port.
        CHAR address[AUTH_ADDRESS_BYTES];
        GetAcquisitionDeviceAddress(hPrinter, options, address, port);
        BOOL verify = address[0] && options && options->VerifyAuthentic;
        BOOL answered = FALSE;
        WORD type = 0;
        // The device is asked only if the answer can change something: to allow the check, or to
        // confirm the middle server. Say InterSV is chosen and the device answers 2: middle
        // becomes FALSE, the ordinary user dialog is used and, with VerifyAuthentic on, the
        // credentials are checked. If the query fails, middle stays as the options gave it.
        if (address[0] && (verify || middle) && QueryDeviceAuthType(uiModule, hPrinter, address, &type)) {
            answered = TRUE;
            middle = middle && type == AUTH_TYPE_MIDDLE_SERVER;
        }
        BOOL check = verify && answered && !middle;
        CHAR errorText[AUTH_ERROR_TEXT_BYTES];
        if (!popup) {
            if (check) {
                DWORD code = VerifyAuthWithDevice(uiModule, hPrinter, address, oem, errorText);
                if (code != 0) {
                    result = AUTH_CANCEL;
                    // The verdict is already AUTH_CANCEL here; a code without a message cancels
                    // silently.
                    LPCWSTR text = GetAuthResultMessage(code, errorText);
                    if (text)
                        AskUser(box, text, failed, caption, MB_OK | MB_ICONINFORMATION);
                }
            }
        } else {
            PFN_AuthPopup dialog = uiModule ? (PFN_AuthPopup)(void *)GetProcAddress(
                                                  uiModule, middle ? "Popup_MiddleServerAuthenticDlg" : "Popup_UserAuthenticDlg")
                                            : NULL;
            for (;;) {
                // The record points at the caller's settings, so what the user typed last time is
                // still in them when the dialog returns after a refusal.
                AuthPopupRecord record = {oem, options, &hPrinter};
                // Any dialog result other than 1 counts as a cancel, and so does a dialog function
                // that could not be found.
                if (!dialog || dialog(&record) != 1) {
                    result = AUTH_CANCEL;
                    break;
                }
                // Without a device check, the user's confirmation of the dialog is enough.
                if (!check)
                    break;
                DWORD code = VerifyAuthWithDevice(uiModule, hPrinter, address, oem, errorText);
                if (code == 0)
                    break;
                LPCWSTR text = GetAuthResultMessage(code, errorText);
                // Only Yes shows the dialog again; No, or a box that could not be shown, cancels.
                if (text && AskUser(box, text, retry, caption, MB_YESNO | MB_ICONINFORMATION) != IDYES) {
                    result = AUTH_CANCEL;
                    break;
                }
            }
        }
    }
    GlobalUnlock(memory);
    GlobalFree(memory);
    return result;
}

// Acquisition runs before authentication because the options it may update decide which
// authentication applies. Returns AUTH_NO_JOB_BLOCK when the block cannot be read,
// AUTH_NO_UI_LIBRARY when the library is absent, otherwise the verdict.
int AcquireAndAuthenticate(HANDLE hPrinter, HDC hdc, PortAddressMemo *port)
{
    BYTE *block = ReadJobBlock(hdc);
    if (!block)
        return AUTH_NO_JOB_BLOCK;
    DeviceOption *options = JobBlockDeviceOption(block);
    OEMDEV *oem = JobBlockOemDev(block);
    int result = AUTH_NO_UI_LIBRARY;
    // The library as this library binds it once and keeps it, rather than a load for every job.
    HMODULE ui = GetUiProcLibrary();
    if (ui) {
        if (options->VerifyAuthentic || options->AutoAcquisition) {
            HMODULE device = LoadDeviceLibrary();
            WCHAR printer[UI_PRINTER_NAME_UNITS];
            if (device && GetPrinterNameOfHandle(hPrinter, printer))
                AcquireDeviceOptionsAtPrint(FALSE, device, printer, g_pModelInfo, g_pDevOptionDefs, ui,
                                            g_pMediaTypeLists, options, NULL, NULL);
            // The device library is loaded for this job and released here, unlike the
            // user-interface library, which stays bound.
            if (device)
                FreeLibrary(device);
        }
        result = RunPrintAuthentication(g_pModelInfo, options, g_pDevOptionDefs, ui, hPrinter, oem, port);
        // The settings go back only on AUTH_GO, so edits made in a cancelled dialog do not reach
        // the renderer.
        if (result == AUTH_GO)
            ExtEscape(hdc, ESC_REPLACE_OEMDEV, OEMDEV_SIZE, (LPCSTR)oem, 0, NULL);
    }
    // The device options are sent back whatever the verdict, since acquisition may have changed
    // them even if authentication was cancelled.
    ExtEscape(hdc, ESC_REPLACE_DEVICE_OPTION, DEVICE_OPTION_SIZE, (LPCSTR)options, 0, NULL);
    // The copy held the user's credentials as entered: FreeJobBlock wipes it.
    FreeJobBlock(block);
    return result;
}
