// Device web-service sessions: binding the client library, start-up with the configuration check,
// access and capability, the middle server's form kept current in its cache, logins with the
// settings' credentials, and clean-up.
#include "web_service_session.h"

#include <string.h>

#include "cipher.h"
#include "crypto_wipe.h"
#include "message_box.h"
#include "middle_server_cache.h"
#include "pdd_reader.h"
#include "ui_startup.h"

// Opens, logs in and ends sessions with a device through a client library loaded at run time.
// Start-up binds the library, checks the configuration, opens the access, reads the capability
// and, where the model supports it, brings the middle server's cached form up to date. The connect
// functions add the logins: credentials are deciphered into LoginTexts, tried in an order that
// depends on the settings, and wiped afterwards. Library results pass through
// StoreWebServiceResult, so the session holds the latest code and error text. A session must be
// ended with WSAPI_Cleanup, which also unloads the library.
#define MSG_CAPTION_DEVICE_AUTH 8
#define MSG_LOGIN_REFUSED 441

// BindLibrary fills the procedure table by position, so the names must stand in the order of the
// fields of WebServiceProcTable.
const LPCSTR kWebServiceProcNames[WS_PROC_COUNT] = {
    "WSAPIConfigurationCheck",  "WSAPIAccessInit",
    "WSAPIAccessEnd",           "WSAPIGetErrorDetail",
    "WSAPIGetAuthCapability",   "WSAPILogin",
    "WSAPILogout",              "WSAPIGetDeviceInfo",
    "WSAPIGetDeviceInfoDetail", "WSAPIGetPrinterEncryptionSetting",
    "WSAPIGetDevicePermanentSetting", "WSAPIGetFileInfo",
    "WSAPIGetMiddleServerSetting",
};

namespace {

// errorText points here when there is no detail, so readers need no null check; it must not be
// freed.
const CHAR kEmptyText[] = "";

// The session with the entry points of its own load of the library behind it, so that two
// sessions never share (or clear) one table.
struct SessionBlock {
    WebServiceSession session;
    WebServiceProcTable procs;
};
static_assert(offsetof(SessionBlock, session) == 0, "the session heads its block");

// Valid only for sessions made by WSAPI_StartupAndGetAuth, since the cast relies on the session
// being the first member of a SessionBlock.
SessionBlock *Block(const WebServiceSession *session) { return (SessionBlock *)session; }

struct TypeName {
    LPCSTR text;
    WORD code;
};
const TypeName kAuthTypes[] = {
    {"None", WS_AUTH_NONE}, {"Server", WS_AUTH_SERVER}, {"Device", WS_AUTH_DEVICE}, {"MiddleServer", WS_AUTH_MIDDLE_SERVER}};
const TypeName kTrackTypes[] = {{"None", TRACK_NONE},
                                {"AccountPassword", TRACK_ACCOUNT_PASSWORD},
                                {"Password", TRACK_PASSWORD},
                                {"OnWithUserAuthentication", TRACK_WITH_USER}};

// A device text of a fixed field compared exactly with each name, the field read no further than
// its size; 0 when none is equal.
template <size_t N> WORD TypeCode(const CHAR (&field)[WS_TYPE_TEXT_BYTES], const TypeName (&names)[N])
{
    // Length and bytes must both agree: "Devices" does not match "Device", and a field filled to
    // its end without a terminator is still handled.
    size_t n = strnlen(field, WS_TYPE_TEXT_BYTES);
    for (const TypeName &t : names)
        if (strlen(t.text) == n && memcmp(field, t.text, n) == 0)
            return t.code;
    return 0;
}

// Binds the library beside this module into the session; FALSE (nothing kept) unless every entry
// point is there.
BOOL BindLibrary(SessionBlock *block)
{
    WCHAR path[PDD_PATH_LEN];
    if (!PddCompanionPath(g_hModule, WEB_SERVICE_LIBRARY_NAME, path))
        return FALSE;
    HMODULE library = LoadLibraryW(path);
    if (!library)
        return FALSE;
    // The table is filled as an array, so it must consist of exactly WS_PROC_COUNT function
    // pointers.
    FARPROC *slots = (FARPROC *)&block->procs;
    for (int i = 0; i < WS_PROC_COUNT; i++) {
        slots[i] = GetProcAddress(library, kWebServiceProcNames[i]);
        if (!slots[i]) {
            memset(&block->procs, 0, sizeof block->procs);
            FreeLibrary(library);
            // Set after FreeLibrary, which could otherwise replace the error code that the caller
            // is to see.
            SetLastError(ERROR_PROC_NOT_FOUND);
            return FALSE;
        }
    }
    // Recorded only once the binding is complete, so that WSAPI_Cleanup owns the library from here
    // on; the failures above release it themselves.
    block->session.hLibrary = library;
    return TRUE;
}

// The form of the middle server kept current: the cache is kept when its stamp is the device's,
// else fetched again; a failed fetch deletes it so that the next start fetches again.
BOOL RefreshMiddleServerCache(WebServiceSession *session, HANDLE hPrinter)
{
    MiddleServerSetting *setting = (MiddleServerSetting *)GlobalAlloc(GPTR, sizeof(MiddleServerSetting));
    if (!setting)
        return FALSE;
    INT32 stamp = 0;
    INT32 device = (INT32)session->capability.middleServerStamp;
    // Only the stamp is read from the cache. An unreadable cache and a differing stamp both lead
    // to a new fetch, which is stored under the device's stamp.
    if (!ReadMiddleServerCache(hPrinter, &stamp, NULL) || stamp != device) {
        if (FetchMiddleServerSetting(session, setting))
            WriteMiddleServerCache(hPrinter, device, setting);
        else
            DeleteMiddleServerCache(hPrinter);
    }
    GlobalFree(setting);
    // A failed fetch does not fail the start: its code stays in the session, and only a failed
    // allocation gives FALSE.
    return TRUE;
}

// An ANSI text as UTF-8 into cbUtf8 bytes (cleared when it does not fit), through a wide copy
// on the stack that is wiped: the texts are credentials.
void ClearAnsiToUtf8(LPCSTR ansi, LPSTR utf8, INT cbUtf8)
{
    WCHAR wide[256];
    memset(utf8, 0, cbUtf8);
    // Output that does not fit may already be partly written, so it is wiped rather than left as a
    // cut credential. A text too long for the wide buffer leaves the output cleared.
    if (MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide, ARRAYSIZE(wide)) > 0 &&
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, cbUtf8, NULL, NULL) <= 0)
        CryptoWipe(utf8, cbUtf8);
    CryptoWipe(wide, sizeof wide);
}

// The credential text of a settings field: deciphered from its stored form and length (empty for
// a length outside the field), then UTF-8; the clear copy is wiped here, the UTF-8 text is the
// caller's to wipe.
void DecipheredUtf8(HANDLE hPrinter, const CHAR *stored, INT cbStored, SHORT length, LPSTR utf8, INT cbUtf8)
{
    CHAR clear[96] = {};
    // The stored field must be smaller than the buffer, and a length of 0 or beyond the field
    // skips the deciphering; the text then stays empty.
    if (length > 0 && length <= cbStored && cbStored < (INT)sizeof clear) {
        memcpy(clear, stored, cbStored);
        if (DecipherPassword(hPrinter, clear, length, cbStored) <= 0)
            CryptoWipe(clear, sizeof clear);
        clear[cbStored - 1] = 0;
    }
    // Runs for an empty text too, so the output is defined whichever way the deciphering went.
    ClearAnsiToUtf8(clear, utf8, cbUtf8);
    CryptoWipe(clear, sizeof clear);
}

// The form name of the settings' middle-server inputs (byte 4, at most 31 characters).
void MiddleServerFormName(const OEMDEV *oem, CHAR name[33])
{
    memset(name, 0, 33);
    memcpy(name, oem->MiddleServerInput.raw + 4, 31);
}

}  // namespace

const WebServiceProcTable *GetWebServiceProcs(const WebServiceSession *session)
{
    // The table lies inside the session's own block, so the pointer must not be used after
    // WSAPI_Cleanup.
    return session ? &Block(session)->procs : NULL;
}

void StoreWebServiceResult(WebServiceSession *session, DWORD code)
{
    if (!session)
        return;
    session->resultCode = code;
    // Reset first, so that the detail of an earlier failure does not appear beside a newer code.
    session->errorText = kEmptyText;
    const WebServiceProcTable *procs = GetWebServiceProcs(session);
    if (code == WS_RESULT_DETAIL && procs->GetErrorDetail) {
        LPCSTR detail = procs->GetErrorDetail(session->hAccess);
        // The library's pointer is kept without copying the text.
        session->errorText = detail ? detail : kEmptyText;
    }
}

WORD GetAccountTrackType(const WebServiceSession *session)
{
    return session ? TypeCode(session->capability.accountTrackType, kTrackTypes) : 0;
}

extern "C" TQ_EXPORT WORD WINAPI WSAPI_GetAuthType(const WebServiceSession *session)
{
    // Gives 0 for a null session and for a type text that matches no name.
    return session ? TypeCode(session->capability.authType, kAuthTypes) : 0;
}

INT GetAuthServerCount(const WebServiceSession *session)
{
    if (!session)
        return 0;
    INT count = session->capability.serverCount;
    // The count comes from the device and is held to the range 0 to WS_SERVERS_MAX, so that it can
    // bound a loop over the servers.
    return count < 0 ? 0 : count > WS_SERVERS_MAX ? WS_SERVERS_MAX : count;
}

BOOL IsMiddleServerAuthEnabled(const ModelInfo *model, const DeviceOption *options, const DeviceOptionDef *defs)
{
    // The option value counts only on a model that has the setting; a missing model, option block
    // or definition table means not enabled.
    return model && model->InterimAuthenticSetting && options && defs &&
           IsDevOptionValue(options, defs, "DevUserAuthentication", "DevUserAuthentic_InterSV");
}

extern "C" TQ_EXPORT void WINAPI WSAPI_Cleanup(WebServiceSession *session)
{
    if (!session)
        return;
    SessionBlock *block = Block(session);
    // The order matters: the logout needs the open access, and both calls need the library still
    // loaded. The tests let this serve a session that stopped at any stage of its start-up.
    if (session->loggedIn && block->procs.Logout)
        block->procs.Logout(session->hAccess);
    if (session->hAccess && block->procs.AccessEnd)
        block->procs.AccessEnd(session->hAccess);
    memset(&block->procs, 0, sizeof block->procs);
    if (session->hLibrary)
        FreeLibrary(session->hLibrary);
    // The session is part of this block, so the caller's pointer is dead afterwards.
    LocalFree(block);
}

extern "C" TQ_EXPORT WebServiceSession *WINAPI WSAPI_StartupAndGetAuth(HANDLE hPrinter, LPCSTR address)
{
    // The zeroed block makes WSAPI_Cleanup usable after any later failure, because steps not yet
    // reached show as null or 0.
    SessionBlock *block = (SessionBlock *)LocalAlloc(LPTR, sizeof(SessionBlock));
    if (!block)
        return NULL;
    WebServiceSession *session = &block->session;
    session->errorText = kEmptyText;
    if (!BindLibrary(block)) {
        LocalFree(block);
        return NULL;
    }
    const WebServiceProcTable &ws = block->procs;
    StoreWebServiceResult(session, ws.ConfigurationCheck(0.0, WS_INTERFACE_VERSION, address, &session->config));
    // The call can succeed and still report the service as unavailable, so both are checked.
    if (session->resultCode || session->config.unavailable) {
        WSAPI_Cleanup(session);
        return NULL;
    }
    // The port and the secure setting come from the configuration check, which is why it has to
    // precede AccessInit.
    session->port = session->config.port;
    session->secure = session->config.secure;
    session->hAccess = ws.AccessInit(0.0, 0, NULL, address, session->port, session->secure);
    if (!session->hAccess) {
        WSAPI_Cleanup(session);
        return NULL;
    }
    StoreWebServiceResult(session, ws.GetAuthCapability(session->hAccess, &session->capability));
    if (session->resultCode) {
        WSAPI_Cleanup(session);
        return NULL;
    }
    if (!g_pModelInfo || !g_pModelInfo->InterimAuthenticSetting)
        return session;
    if (WSAPI_GetAuthType(session) != WS_AUTH_MIDDLE_SERVER) {
        // A device that does not use a middle server has no current form, so one cached earlier
        // for this printer is removed.
        DeleteMiddleServerCache(hPrinter);
        return session;
    }
    if (!RefreshMiddleServerCache(session, hPrinter)) {
        WSAPI_Cleanup(session);
        return NULL;
    }
    return session;
}

void BuildLoginTexts(HANDLE hPrinter, const OEMDEV *oem, LoginTexts *texts)
{
    // Cleared first, so a null oem gives empty texts and the caller can wipe the structure in
    // either case.
    memset(texts, 0, sizeof *texts);
    if (!oem)
        return;
    WCHAR name[82] = {};
    memcpy(name, oem->szAuthUserName, sizeof oem->szAuthUserName);
    CHAR ansi[243] = {};
    WideCharToMultiByte(CP_ACP, 0, name, -1, ansi, sizeof ansi - 1, NULL, NULL);
    ClearAnsiToUtf8(ansi, texts->user, sizeof texts->user);
    // The passwords are stored enciphered with a separate length, unlike the user and department
    // names, which are only converted.
    DecipheredUtf8(hPrinter, oem->szAuthUserPass, sizeof oem->szAuthUserPass, oem->nAuthUserPassLen, texts->password,
                   sizeof texts->password);
    CHAR department[10] = {};
    memcpy(department, oem->szDepartmentName, sizeof oem->szDepartmentName);
    ClearAnsiToUtf8(department, texts->department, sizeof texts->department);
    DecipheredUtf8(hPrinter, oem->szDepartmentPass, sizeof oem->szDepartmentPass, oem->nDepartmentPassLen,
                   texts->departmentPassword, sizeof texts->departmentPassword);
    texts->serverSetting = (WORD)oem->nAuthServer;
}

BOOL WebServiceLogin(WebServiceSession *session, BOOL departmentOnly, INT userType, const LoginTexts *texts,
                     LPCSTR middleServerData, const MiddleServerLoginInput *loginInput)
{
    const WebServiceProcTable *ws = GetWebServiceProcs(session);
    LoginRequest request = {};
    // The condition covers both tests: mode 0 is used only for a full login with user type 1, and
    // a department login or another type gives 2.
    request.mode = departmentOnly || userType != 1 ? 2 : 0;
    request.userName = departmentOnly ? kEmptyText : texts->user;
    request.userPassword = departmentOnly ? kEmptyText : texts->password;
    request.departmentName = texts->department;
    request.departmentPassword = texts->departmentPassword;
    request.serverSetting = texts->serverSetting;
    request.reserved = kEmptyText;
    // For a department login, a device with this capability flag gets no request at all.
    const LoginRequest *sent = departmentOnly && session->capability.flag ? NULL : &request;
    // The middle server's form and input replace the request. Without an input, or for a
    // department login, the ordinary request goes out instead.
    DWORD code = loginInput && !departmentOnly ? ws->Login(session->hAccess, NULL, middleServerData, loginInput)
                                               : ws->Login(session->hAccess, sent, NULL, NULL);
    StoreWebServiceResult(session, code);
    if (code)
        return FALSE;
    // Tells WSAPI_Cleanup that a logout is due.
    session->loggedIn = 1;
    return TRUE;
}

namespace {

enum ConnectKind { CONNECT_SHOWN, CONNECT_HIDDEN };

// The logins of a connect by the decision tables of the two connect functions; TRUE when one
// logged in.
BOOL LoginBySettings(WebServiceSession *session, HANDLE hPrinter, const OEMDEV *oem, BOOL withMiddleServer,
                     ConnectKind kind)
{
    LoginTexts texts;
    BuildLoginTexts(hPrinter, oem, &texts);
    CHAR form[33];
    MiddleServerFormName(oem, form);
    // Stays null when it is not wanted or cannot be built, and WebServiceLogin then sends the
    // ordinary request.
    MiddleServerLoginInput *input = withMiddleServer ? BuildMiddleServerLoginInput(hPrinter, oem->MiddleServerInput.raw) : NULL;
    LPCSTR data = withMiddleServer ? form : NULL;
    INT userType = oem->byUserType;
    BOOL done;
    if (kind == CONNECT_HIDDEN) {
        WORD auth = WSAPI_GetAuthType(session);
        // The stored user type is passed on only for server or device authentication; otherwise 1
        // is used, which gives request mode 0.
        INT loginType = auth == WS_AUTH_SERVER || auth == WS_AUTH_DEVICE ? userType : 1;
        if (withMiddleServer && userType == 0)
            done = WebServiceLogin(session, TRUE, 0, &texts, NULL, NULL);
        else
            done = WebServiceLogin(session, FALSE, loginType, &texts, data, input);
    } else if (withMiddleServer && userType != 0) {
        done = WebServiceLogin(session, FALSE, userType, &texts, data, input);
    } else {
        // The department login is tried first, and the full login follows only if that is refused.
        // The session then holds the code of the last try.
        done = WebServiceLogin(session, TRUE, 0, &texts, NULL, NULL) ||
               WebServiceLogin(session, FALSE, userType, &texts, data, input);
    }
    // Freed only here, because the second try may still use it; the clear credentials are wiped
    // whether or not a login succeeded.
    FreeMiddleServerLoginInput(input);
    CryptoWipe(&texts, sizeof texts);
    return done;
}

}  // namespace

extern "C" TQ_EXPORT WebServiceSession *WINAPI WSAPI_StartupAndConnect(HWND owner, HANDLE hPrinter, const OEMDEV *oem,
                                                                      LPCSTR address, BOOL withMiddleServer)
{
    if (!oem)
        return NULL;
    WebServiceSession *session = WSAPI_StartupAndGetAuth(hPrinter, address);
    // A failed start-up returns without a message here; only a refused login is shown to the user.
    if (!session)
        return NULL;
    if (LoginBySettings(session, hPrinter, oem, withMiddleServer, CONNECT_SHOWN))
        return session;
    ShowMessageStrBoxNum(owner, MSG_CAPTION_DEVICE_AUTH, MSG_LOGIN_REFUSED, 0, MB_OK | MB_ICONINFORMATION, 0, 0);
    WSAPI_Cleanup(session);
    return NULL;
}

extern "C" TQ_EXPORT WebServiceSession *WINAPI WSAPI_Hidden_StartupAndConnect(HANDLE hPrinter, const OEMDEV *oem,
                                                                             LPCSTR address, BOOL withMiddleServer)
{
    if (!oem)
        return NULL;
    WebServiceSession *session = WSAPI_StartupAndGetAuth(hPrinter, address);
    if (session)
        LoginBySettings(session, hPrinter, oem, withMiddleServer, CONNECT_HIDDEN);
    // The session is returned even when the login was refused, and nothing is shown, so the caller
    // must look at loggedIn or resultCode. Null means that oem was missing or the start-up failed.
    return session;
}
