// A device web-service session (WebServiceSession): one short conversation with the device
// through the client library TQDRLAVO.DLL beside this library (bind, check the configuration,
// open an access session, read the authentication capability, optionally log in, ask, end), made
// and ended within one call of a dialog, page or job step. The printer-interface library binds
// the exported functions by name.
#pragma once

#include <stddef.h>
#include <windows.h>
#include "devmode.h"
#include "device_option_defs.h"
#include "model_info.h"
#include "tq_export.h"
#include "web_service_api.h"

#define MS_INPUT_BYTES 4452               // MiddleServerInput of OEMDEV
#define MS_INPUT_ITEM_BYTES 438
#define MS_INPUT_ITEMS_AT 38
#define MS_INPUT_TRAILER_AT 4418

enum WebServiceAuthType : WORD { WS_AUTH_UNKNOWN, WS_AUTH_NONE, WS_AUTH_SERVER, WS_AUTH_DEVICE, WS_AUTH_MIDDLE_SERVER };
enum AccountTrackType : WORD { TRACK_UNKNOWN, TRACK_NONE, TRACK_ACCOUNT_PASSWORD, TRACK_PASSWORD, TRACK_WITH_USER };


// ---- Exports (bound by name by the printer-interface library).

// A new session with the capability read, or null (nothing to clean up). Its result code is 0
// unless the middle server's form could not be fetched.
extern "C" TQ_EXPORT WebServiceSession *WINAPI WSAPI_StartupAndGetAuth(HANDLE hPrinter, LPCSTR address);
// Start-up and login with the settings' credentials; null when the start-up or the login fails
// (a refused login is told to the user over `owner`).
extern "C" TQ_EXPORT WebServiceSession *WINAPI WSAPI_StartupAndConnect(HWND owner, HANDLE hPrinter, const OEMDEV *oem,
                                                                      LPCSTR address, BOOL withMiddleServer);
// Start-up and exactly one login, without a message; null only when the start-up fails, else the
// session with the login's result code and error text.
extern "C" TQ_EXPORT WebServiceSession *WINAPI WSAPI_Hidden_StartupAndConnect(HANDLE hPrinter, const OEMDEV *oem,
                                                                             LPCSTR address, BOOL withMiddleServer);
// The device's authentication type (WebServiceAuthType) from the capability text, compared exactly.
extern "C" TQ_EXPORT WORD WINAPI WSAPI_GetAuthType(const WebServiceSession *session);
// Logs out, ends the access, frees the library and the session; null is allowed.
extern "C" TQ_EXPORT void WINAPI WSAPI_Cleanup(WebServiceSession *session);

// ---- For the dialogs and pages of this library.

// The session's own entry points of the client library, valid until its clean-up.
const WebServiceProcTable *GetWebServiceProcs(const WebServiceSession *session);
// Keeps a library call's result code in the session with its error text: the library's key for
// code 4, the empty text otherwise.
void StoreWebServiceResult(WebServiceSession *session, DWORD code);
// The account-track type (AccountTrackType) from the capability text, compared exactly.
WORD GetAccountTrackType(const WebServiceSession *session);
// The authentication servers the capability lists: its count, held to 0..WS_SERVERS_MAX.
INT GetAuthServerCount(const WebServiceSession *session);
// Whether the model enables middle-server authentication and the device options choose it.
BOOL IsMiddleServerAuthEnabled(const ModelInfo *model, const DeviceOption *options, const DeviceOptionDef *defs);

// One login (credentials in UTF-8); TRUE when the device logged the user in.
typedef struct tagLoginTexts {
    CHAR user[243];
    CHAR password[243];
    CHAR department[27];
    CHAR departmentPassword[219];
    WORD serverSetting;
} LoginTexts;
BOOL WebServiceLogin(WebServiceSession *session, BOOL departmentOnly, INT userType, const LoginTexts *texts,
                     LPCSTR middleServerData, const MiddleServerLoginInput *loginInput);
// The settings' credentials, deciphered, as a login sends them; the caller wipes them after use.
void BuildLoginTexts(HANDLE hPrinter, const OEMDEV *oem, LoginTexts *texts);

// Fetches the middle server's form in the description's language into a record of
// sizeof(MiddleServerSetting) bytes; the result code stays in the session.
BOOL FetchMiddleServerSetting(WebServiceSession *session, void *setting);
// The language name the device knows for the description's language, in 32 bytes.
#define DEVICE_LANGUAGE_ROWS 141
extern const LPCSTR DeviceLanguageNames[DEVICE_LANGUAGE_ROWS];
void GetDeviceLanguageName(LPCWSTR descriptionLanguage, CHAR name[WS_LANGUAGE_BYTES]);

// The middle-server login built from the settings' MiddleServerInput area (MS_INPUT_BYTES),
// every text in a block of its own; null when memory fails. Freed (its texts wiped) by
// FreeMiddleServerLoginInput.
MiddleServerLoginInput *BuildMiddleServerLoginInput(HANDLE hPrinter, const BYTE *area);
void FreeMiddleServerLoginInput(MiddleServerLoginInput *input);
// A copy of an ANSI text in a zero-filled GlobalAlloc block of length + 2 bytes; null for a null
// text or when memory fails.
LPSTR DupGlobalText(LPCSTR text);
