// The helpers of the job-start steps: the job identifier's parts, the notify library, the
// print-time authentication and the print-data passphrase. The steps themselves are declared
// in doc_event_steps.h.
#pragma once

#include <stddef.h>
#include <windows.h>
#include <nb30.h>
#include "auth_verify.h"
#include "devmode.h"
#include "device_option_defs.h"
#include "model_info.h"
#include "user_auth_record.h"

#define DRIVER_JOB_ID_BYTES 27          // 26 ANSI characters and a terminator
#define JOB_ADDRESS_TEXT_CHARS 12
#define JOB_TIME_TEXT_CHARS 14
#define JOB_DATE_BYTES 9                // "YYYYMMDD" and a terminator
#define PASSPHRASE_BUFFER_BYTES 73
#define PASSPHRASE_TEXT_MAX 20          // characters of the device's passphrase that are used

// Passphrase kinds the device names.
enum PassphraseKind { PASSPHRASE_NONE, PASSPHRASE_FACTORY_DEFAULT, PASSPHRASE_USER_DEFINED, PASSPHRASE_UNIDENTIFIED };

// Authentication verdicts of the job start.
#define AUTH_GO 1
#define AUTH_CANCEL 2
#define AUTH_NO_UI_LIBRARY 5
#define AUTH_NO_JOB_BLOCK (-1)

// What the authentication pop-ups of the user-interface library are given.
typedef struct tagAuthPopupRecord {
    OEMDEV *pOemDev;
    DeviceOption *pDevOption;
    HANDLE *phPrinter;
} AuthPopupRecord;
static_assert(sizeof(AuthPopupRecord) == 3 * sizeof(void *), "AuthPopupRecord");

typedef INT(WINAPI *PFN_AuthPopup)(AuthPopupRecord *record);
// The user-interface library's fetch of the device's print-data encryption setting: owner window
// (null: no user interface), printer, device address, device options, settings, out got flag,
// out 64-byte answer (kind text at 0, passphrase at 32).
typedef BOOL(WINAPI *PFN_WSAPI_GetEncryption)(HWND owner, HANDLE hPrinter, LPCSTR address, DeviceOption *options,
                                             OEMDEV *oem, INT32 *got, BYTE *answer);

// Binds Netbios, GetLocalTime and GetSystemTime by name from "netapi32.dll" and "Kernel32.dll";
// FreeJobIdProcs gives both libraries back. A function that is missing stays null.
typedef UCHAR(APIENTRY *PFN_Netbios)(PNCB ncb);
typedef void(WINAPI *PFN_GetTime)(LPSYSTEMTIME time);
typedef struct tagJobIdProcs {
    HMODULE netapi, kernel;
    PFN_Netbios Netbios;
    PFN_GetTime GetLocalTime;
    PFN_GetTime GetSystemTime;
} JobIdProcs;
void BindJobIdProcs(JobIdProcs *procs);
void FreeJobIdProcs(JobIdProcs *procs);

// The first adapter's address as 12 upper-case hexadecimal digits into text (13 characters);
// FALSE when no adapter answered.
BOOL GetAdapterAddressText(LPWSTR text);
// The UTC time as month, day, hour, minute, second (two hexadecimal digits each) and
// milliseconds (four) into text (15 characters); FALSE when the time cannot be read.
BOOL GetTimeStampText(LPWSTR text);

// The device's authentication type (1 none, 2 server, 3 device, 4 middle server) into *type: 1,
// or 0 without an address, without the session functions or when the session reports an error.
BOOL QueryDeviceAuthType(HMODULE uiModule, HANDLE hPrinter, LPCSTR address, WORD *type);
// The authentication the model and the device options ask for at print time, with the user's
// pop-up and the device's check: AUTH_GO or AUTH_CANCEL. The pop-ups edit `oem`.
INT RunPrintAuthentication(const ModelInfo *model, DeviceOption *options, const DeviceOptionDef *defs,
                           HMODULE uiModule, HANDLE hPrinter, OEMDEV *oem, PortAddressMemo *port = NULL);

// The device's passphrase (at most PASSPHRASE_TEXT_MAX bytes, terminated) into passphrase, its
// length in *length (in: the buffer's size) and its kind in *kind; returns the device's got
// flag (0 without an address or a function, or when the device did not answer).
INT32 GetPrinterPassphrase(HANDLE hPrinter, DeviceOption *options, OEMDEV *oem, LPSTR passphrase, INT32 *length,
                           INT32 *kind, PFN_WSAPI_GetEncryption getEncryption, PortAddressMemo *port = NULL);
// Enciphers the passphrase by the process's cipher settings and keeps it in the device options;
// EncryptionKey is set for a user-defined passphrase that was stored. 0.
INT32 StorePassphrase(HANDLE hPrinter, LPCSTR passphrase, INT32 length, INT32 kind, DeviceOption *options);
// Both steps when the model uses the print-data encryption key, automatic acquisition is on and
// the user-interface library loads: TRUE when the device gave a passphrase and it was kept in
// `options`. With needCipher nothing is fetched while no cipher is set, since the clear text
// would then be kept as it is.
BOOL RefreshPrintDataPassphrase(HANDLE hPrinter, DeviceOption *options, OEMDEV *oem, BOOL needCipher,
                                PortAddressMemo *port = NULL);

// The record the job owner's key keeps of the settings' credentials.
void BuildUserAuthRecord(UserAuthRecord *record, const OEMDEV *oem);
