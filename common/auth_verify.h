// Verification of the settings' credentials against the device and the messages of its outcome
// (the device-authentication rows of the message table), and the code of the device's print-data
// encryption key type. Shared by the user-interface and printer-interface libraries.
#pragma once

#include <windows.h>
#include "devmode.h"

#define AUTH_ADDRESS_BYTES 260
#define AUTH_ERROR_TEXT_BYTES 260
#define AUTH_NO_SESSION 1               // result of a verification that made no session

// The device address the device options' acquisition destination chooses, in ANSI (the buffer of
// AUTH_ADDRESS_BYTES is cleared first, at most 259 characters): 0 the device behind the printer's
// port, 2 the typed host name or address; any other destination, and an address that cannot be
// found or does not fit, leave it empty.
// With `port`, the address found behind the port is kept there and taken from there the next time:
// the steps of one job start ask for it more than once, and the port does not change meanwhile.
typedef struct tagPortAddressMemo {
    BOOL read;
    CHAR address[AUTH_ADDRESS_BYTES];
} PortAddressMemo;
void GetAcquisitionDeviceAddress(HANDLE hPrinter, const DeviceOption *options, LPSTR address,
                                 PortAddressMemo *port = NULL);

// Logs in once with the settings' credentials (no middle-server data, no message) through the
// session functions of `uiModule` (the user-interface library) and returns the session's result
// code, 0 when the device accepted them; the error key goes to errorText (AUTH_ERROR_TEXT_BYTES,
// cleared first). AUTH_NO_SESSION without an address, without the functions or without a session.
DWORD VerifyAuthWithDevice(HMODULE uiModule, HANDLE hPrinter, LPCSTR address, const OEMDEV *oem, LPSTR errorText);

// The message of a verification's result code and error key: the first matching row of the
// device-authentication message table; null when none matches or its text is not loaded.
LPCWSTR GetAuthResultMessage(DWORD resultCode, LPCSTR errorText);
// The caption of the verification's message; null when not loaded.
LPCWSTR GetAuthCaptionText(void);

// The device's print-data encryption key type text as a code, without regard to case:
// "FactoryDefault" 1, "UserDefined" 2, "Unidentified" 3, anything else and null 0.
WORD GetEncryptionKeyTypeCode(LPCSTR keyType);
