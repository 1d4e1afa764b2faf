// The device's print-data encryption setting read through its web service, and the sheet's
// authentication and encryption acquisition that compares it with the stored passphrase.
#include "device_acquire.h"

#include <string.h>
#include "auth_verify.h"
#include "cipher.h"
#include "crypto_wipe.h"
#include "device_answers.h"
#include "dialog_routines.h"
#include "middle_server_cache.h"
#include "model_info.h"
#include "web_service_session.h"

namespace {

#define PASSPHRASE_COPY_BYTES 80   // the stored 73 bytes and room for the terminator

// The device's passphrase as the system uses it: at most 20 characters, read inside its field.
void DevicePassphrase(const PrinterEncryptionSetting &record, char (&text)[SHEET_KEY_TEXT_BYTES])
{
    memset(text, 0, sizeof text);
    memcpy(text, record.passphrase, DEVICE_KEY_TEXT_CHARS);
}

// TRUE when the stored passphrase, deciphered from a copy, differs from the device's (length, or
// text without regard to case). The copy is wiped.
BOOL StoredPassphraseDiffers(HANDLE hPrinter, const DeviceOption *option, LPCSTR device)
{
    char copy[PASSPHRASE_COPY_BYTES] = {};
    memcpy(copy, option->szPassphrase, sizeof option->szPassphrase);
    INT32 length = option->nPassphraseLen;
    if (length < 0 || length > (INT32)sizeof option->szPassphrase)
        length = 0;
    INT32 clear = length ? DecipherPassword(hPrinter, copy, length, (INT32)sizeof option->szPassphrase) : 0;
    if (clear <= 0)
        memset(copy, 0, sizeof copy);
    else
        copy[clear] = 0;
    BOOL differs = lstrlenA(copy) != lstrlenA(device) || lstrcmpiA(copy, device) != 0;
    CryptoWipe(copy, sizeof copy);
    return differs;
}

// Reads the device's encryption setting into the work area; TRUE when it was read, with *changed
// set for a changed key flag or passphrase.
BOOL ReadDeviceEncryption(HWND page, PageContext *context, SheetWorkArea *work, DeviceOption *option, BOOL *changed)
{
    work->KeyFromDevice = 0;
    PrinterEncryptionSetting record = {};
    INT32 got = 0;
    HANDLE printer = GetPrinterHandle(context);
    WSAPI_GetEncryption(page, printer, work->szDeviceAddress, option, GetOEMDevPtr(context), &got, &record);
    if (!got) {
        CryptoWipe(&record, sizeof record);
        return FALSE;
    }
    char keyType[WS_TYPE_TEXT_BYTES];
    ReadDeviceAnswer(record.keyType, keyType);
    WORD type = GetEncryptionKeyTypeCode(keyType);
    work->KeyFromDevice = 1;
    work->DeviceKeyType = type;
    DevicePassphrase(record, work->DeviceKeyText);
    CryptoWipe(&record, sizeof record);
    SHORT key = type == 2 ? 1 : 0;
    if (option->EncryptionKey != key) {
        option->EncryptionKey = key;
        if (DevicePage && DevicePage->ShowEncryptionKey)
            DevicePage->ShowEncryptionKey(page, key);
        *changed = TRUE;
    }
    if (StoredPassphraseDiffers(printer, option, work->DeviceKeyText))
        *changed = TRUE;
    return TRUE;
}

}  // namespace

void AcquireAuthAndEncryption(HWND page, PageContext *context)
{
    DeviceOption *option = GetDevOptionPtr(context);
    SheetWorkArea *work = GetSheetWorkArea(context);
    const ModelInfo *model = g_pModelInfo;
    if (!option || !work || !model)
        return;
    HANDLE printer = GetPrinterHandle(context);
    // The address is asked of the port again. A port its monitor cannot answer for yields none:
    // the address the device library located, which the option and tray requests used, is kept.
    char located[SHEET_DEVICE_ADDRESS_BYTES];
    memcpy(located, work->szDeviceAddress, sizeof located);
    if (!FetchDeviceAddress(page, context))
        memcpy(work->szDeviceAddress, located, sizeof located);
    INT32 authChanged = 0;
    work->AuthOptionsRead = WSAPI_GetAuthDevOption(printer, work->szDeviceAddress, option, &authChanged);
    if (model->InterimAuthenticSetting && authChanged) {
        DeleteMiddleServerCache(printer);
        SetMiddleServerResetFlag(printer, 0);
    }
    BOOL changed = authChanged != 0, encryptionRead = FALSE;
    if (model->EncryptionKey)
        encryptionRead = ReadDeviceEncryption(page, context, work, option, &changed);
    if (DevicePage) {
        if (!work->AuthOptionsRead && !encryptionRead) {
            if (DevicePage->ConstraintsNothingRead)
                DevicePage->ConstraintsNothingRead(page);
        } else {
            if (changed && DevicePage->Changed)
                DevicePage->Changed(page);
            if (DevicePage->RefreshOptions)
                DevicePage->RefreshOptions(page, context);
        }
        if (DevicePage->UpdateEnableStates)
            DevicePage->UpdateEnableStates(page, context);
    }
}

extern "C" TQ_EXPORT INT32 WINAPI WSAPI_GetEncryption(HWND owner, HANDLE hPrinter, LPCSTR address,
                                                      DeviceOption *option, const OEMDEV *oem, INT32 *got,
                                                      PrinterEncryptionSetting *record)
{
    if (!address || !option || !record)
        return 0;
    BOOL middle = IsMiddleServerAuthEnabled(g_pModelInfo, option, g_pDevOptionDefs);
    if (got)
        *got = 0;
    WebServiceSession *session = owner ? WSAPI_StartupAndConnect(owner, hPrinter, oem, address, middle)
                                       : WSAPI_Hidden_StartupAndConnect(hPrinter, oem, address, middle);
    if (!session)
        return 0;
    INT32 result = 0;
    PrinterEncryptionSetting *buffer = (PrinterEncryptionSetting *)LocalAlloc(LPTR, sizeof(PrinterEncryptionSetting));
    const WebServiceProcTable *procs = GetWebServiceProcs(session);
    if (buffer && procs->GetPrinterEncryptionSetting) {
        DWORD code = procs->GetPrinterEncryptionSetting(session->hAccess, buffer);
        StoreWebServiceResult(session, code);
        if (code == WS_RESULT_OK) {
            memcpy(record, buffer, sizeof *record);
            if (got)
                *got = 1;
            result = 1;
        }
    }
    if (buffer) {
        CryptoWipe(buffer, sizeof *buffer);
        LocalFree(buffer);
    }
    WSAPI_Cleanup(session);
    return result;
}
