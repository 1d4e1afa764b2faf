// Verification of stored credentials with the device, its messages, and the encryption key type.
#include "auth_verify.h"

#include <string.h>
#include <winspool.h>

#include "device_address.h"
#include "message_table.h"
#include "pdd_reader.h"
#include "printer_queries.h"
#include "web_service_api.h"

// These are the DestCustomize values that can yield an address. The value 1 has no branch below,
// so it leaves the address empty.
#define ACQUIRE_FROM_PORT 0
#define ACQUIRE_TYPED 2
#define MSG_AUTH_CAPTION 8

namespace {

// The device behind the printer's port; empty when it cannot be found or does not fit.
void ReadPortDeviceAddress(HANDLE hPrinter, LPSTR address)
{
    memset(address, 0, AUTH_ADDRESS_BYTES);
    // Level 4 names the printer as level 2 does, without its DEVMODE and port to look up.
    PRINTER_INFO_4W *info = (PRINTER_INFO_4W *)ReadPrinterInfo(hPrinter, 4);
    // An address that does not fit is not written: the buffer stays empty.
    if (!info || !info->pPrinterName ||
        !GetPrinterDeviceAddress(info->pPrinterName, address, AUTH_ADDRESS_BYTES, NULL))
        memset(address, 0, AUTH_ADDRESS_BYTES);
    if (info)
        LocalFree(info);
}

}  // namespace

void GetAcquisitionDeviceAddress(HANDLE hPrinter, const DeviceOption *options, LPSTR address, PortAddressMemo *port)
{
    if (!address)
        return;
    memset(address, 0, AUTH_ADDRESS_BYTES);
    if (!options)
        return;
    if (options->DestCustomize == ACQUIRE_FROM_PORT) {
        // The memo serves the port case alone: a typed address is converted anew on each call and
        // neither reads nor fills it.
        if (!port) {
            ReadPortDeviceAddress(hPrinter, address);
        } else {
            // The flag is set even when the lookup fails, so an empty result is kept too and the
            // port is not asked again. The caller must start with `read` cleared, or whatever the
            // buffer holds is taken for the address.
            if (!port->read) {
                ReadPortDeviceAddress(hPrinter, port->address);
                port->read = TRUE;
            }
            memcpy(address, port->address, AUTH_ADDRESS_BYTES);
        }
    } else if (options->DestCustomize == ACQUIRE_TYPED) {
        // One zeroed element more than the field holds, so a name that fills the whole field still
        // ends in a terminator.
        WCHAR typed[ARRAYSIZE(options->IPAddress) + 1] = {};
        memcpy(typed, options->IPAddress, sizeof options->IPAddress);
        // Length -1 converts the terminator as well, so it must also fit in the 259 bytes. A
        // conversion that fails returns 0 and may have written part of the name, hence the
        // clearing.
        if (!WideCharToMultiByte(CP_ACP, 0, typed, -1, address, AUTH_ADDRESS_BYTES - 1, NULL, NULL))
            memset(address, 0, AUTH_ADDRESS_BYTES);
    }
    address[AUTH_ADDRESS_BYTES - 1] = 0;
}

DWORD VerifyAuthWithDevice(HMODULE uiModule, HANDLE hPrinter, LPCSTR address, const OEMDEV *oem, LPSTR errorText)
{
    if (errorText)
        memset(errorText, 0, AUTH_ERROR_TEXT_BYTES);
    if (!address || !address[0] || !uiModule)
        return AUTH_NO_SESSION;
    PFN_WSAPI_Hidden_StartupAndConnect connect =
        (PFN_WSAPI_Hidden_StartupAndConnect)GetProcAddress(uiModule, "WSAPI_Hidden_StartupAndConnect");
    PFN_WSAPI_Cleanup cleanup = (PFN_WSAPI_Cleanup)GetProcAddress(uiModule, "WSAPI_Cleanup");
    // Both functions are required before connecting, so no session is opened that could not be
    // released again.
    if (!connect || !cleanup)
        return AUTH_NO_SESSION;
    WebServiceSession *session = connect(hPrinter, oem, address, FALSE);
    if (!session)
        return AUTH_NO_SESSION;
    // The text and the code belong to the session and are taken before cleanup. A longer text is
    // cut to 259 characters.
    if (errorText && session->errorText)
        lstrcpynA(errorText, session->errorText, AUTH_ERROR_TEXT_BYTES);
    DWORD code = session->resultCode;
    cleanup(session);
    return code;
}

LPCWSTR GetAuthResultMessage(DWORD resultCode, LPCSTR errorText)
{
    // Order matters: a row with neither flag matches every outcome and hides the rows after it, so
    // specific rows must come first. Without an error key, rows that ask for one are passed over.
    for (const AuthMessageEntry &row : g_AuthMessageTable) {
        if ((row.flags & AUTH_MATCH_CODE) && (DWORD)row.resultCode != resultCode)
            continue;
        if ((row.flags & AUTH_MATCH_DETAIL) && (!errorText || !PddKeyEqual(errorText, row.detailKey)))
            continue;
        return row.text;
    }
    return NULL;
}

LPCWSTR GetAuthCaptionText(void)
{
    for (const AuthMessageEntry &row : g_AuthMessageTable)
        if (row.messageNumber == MSG_AUTH_CAPTION)
            return row.text;
    return NULL;
}

WORD GetEncryptionKeyTypeCode(LPCSTR keyType)
{
    static const LPCSTR kTypes[] = {"FactoryDefault", "UserDefined", "Unidentified"};
    for (WORD i = 0; keyType && i < ARRAYSIZE(kTypes); i++)
        if (PddKeyEqual(keyType, kTypes[i]))
            return (WORD)(i + 1);
    return 0;
}
