// The device's web-service client library TQDRLAVO.DLL as the driver meets it: the records that
// cross into it and the types of its 13 functions, bound by name at every session start.
#pragma once

#include <stddef.h>
#include <windows.h>

#define WEB_SERVICE_LIBRARY_NAME L"TQDRLAVO.DLL"
#define WS_INTERFACE_VERSION 31.09
#define WS_RESULT_OK 0
#define WS_RESULT_DETAIL 4                // WSAPIGetErrorDetail has the error key text
#define WS_TYPE_TEXT_BYTES 32
#define WS_SERVER_NAME_BYTES 32
#define WS_SERVERS_MAX 20
#define WS_ENCRYPTION_BYTES 64            // key type text at 0, passphrase at 32
#define WS_STAMP_LIST_BYTES 2828          // permanent setting kind 4
#define WS_HEADER_FOOTER_BYTES 20004      // permanent setting kind 5
#define WS_PROFILE_INFO_BYTES 5364       // file information kind 8, count 20
#define WS_COPY_PROTECT_BYTES 388         // file information kind 6, count 8
#define WS_PERMANENT_STAMPS 4
#define WS_PERMANENT_HEADER_FOOTER 5
#define WS_FILE_COPY_PROTECT 6
#define WS_FILE_PROFILES 8
#define WS_LOGIN_ENTRIES 10
#define WS_LOGIN_VALUES 20
#define WS_LANGUAGE_BYTES 32

#pragma pack(push, 1)

// The device's answer to the configuration check.
typedef struct tagWebServiceConfig {
    WORD port;
    BYTE secure;
    BYTE unavailable;                 // non-zero: the web service may not be used
} WebServiceConfig;
static_assert(sizeof(WebServiceConfig) == 4, "WebServiceConfig");

typedef struct tagAuthServerEntry {
    INT16 number;
    CHAR name[WS_SERVER_NAME_BYTES];  // UTF-8
} AuthServerEntry;

// The device's authentication capability.
typedef struct tagAuthCapability {
    BYTE reserved0[16];
    CHAR authType[WS_TYPE_TEXT_BYTES];        // "None", "Server", "Device", "MiddleServer"
    INT16 serverCount;                        // at most WS_SERVERS_MAX entries are meant
    AuthServerEntry servers[WS_SERVERS_MAX];
    CHAR accountTrackType[WS_TYPE_TEXT_BYTES];
    BYTE flag;                                // set: a department login sends no credentials
    BYTE reserved763;
    DWORD middleServerStamp;
} AuthCapability;
static_assert(sizeof(AuthCapability) == 768 && offsetof(AuthCapability, authType) == 16 &&
                  offsetof(AuthCapability, serverCount) == 48 && offsetof(AuthCapability, servers) == 50 &&
                  offsetof(AuthCapability, accountTrackType) == 730 && offsetof(AuthCapability, flag) == 762 &&
                  offsetof(AuthCapability, middleServerStamp) == 764,
              "AuthCapability");

// The device's print-data encryption setting.
typedef struct tagPrinterEncryptionSetting {
    CHAR keyType[32];
    CHAR passphrase[32];
} PrinterEncryptionSetting;
static_assert(sizeof(PrinterEncryptionSetting) == WS_ENCRYPTION_BYTES, "PrinterEncryptionSetting");

// The request of a file-information query.
typedef struct tagWsFileInfoRequest {
    DWORD zero1;
    DWORD one;
    DWORD count;
    DWORD zero2;
} WsFileInfoRequest;
static_assert(sizeof(WsFileInfoRequest) == 16, "WsFileInfoRequest");

#pragma pack(pop)

// Credentials of a login (naturally aligned, as it is built on the caller's stack).
typedef struct tagLoginRequest {
    DWORD mode;                       // 0 registered user, 2 otherwise
    LPCSTR userName;                  // UTF-8
    LPCSTR userPassword;
    LPCSTR departmentName;
    LPCSTR departmentPassword;
    WORD serverSetting;
    LPCSTR reserved;                  // always the empty text
} LoginRequest;

// One item of a middle-server login: its key and at most one value text.
typedef struct tagMiddleServerLoginEntry {
    LPSTR key;
    WORD valueCount;                  // 0 or 1
    LPSTR values[WS_LOGIN_VALUES];    // only the first is used
} MiddleServerLoginEntry;

typedef struct tagMiddleServerLoginInput {
    LPSTR trailingText;
    WORD entryCount;                  // at most WS_LOGIN_ENTRIES
    MiddleServerLoginEntry entries[WS_LOGIN_ENTRIES];
} MiddleServerLoginInput;
static_assert(sizeof(void *) != 8 ||
                  (sizeof(MiddleServerLoginEntry) == 176 && offsetof(MiddleServerLoginInput, entries) == 16 &&
                   sizeof(MiddleServerLoginInput) == 16 + 10 * 176),
              "MiddleServerLoginInput");

typedef DWORD(WINAPI *PFN_WSAPIConfigurationCheck)(double, double, LPCSTR, WebServiceConfig *);
typedef HANDLE(WINAPI *PFN_WSAPIAccessInit)(double, DWORD, LPCSTR, LPCSTR, WORD, BYTE);
typedef DWORD(WINAPI *PFN_WSAPIAccessEnd)(HANDLE);
typedef LPCSTR(WINAPI *PFN_WSAPIGetErrorDetail)(HANDLE);
typedef DWORD(WINAPI *PFN_WSAPIGetAuthCapability)(HANDLE, AuthCapability *);
typedef DWORD(WINAPI *PFN_WSAPILogin)(HANDLE, const LoginRequest *, LPCSTR, const MiddleServerLoginInput *);
typedef DWORD(WINAPI *PFN_WSAPILogout)(HANDLE);
typedef DWORD(WINAPI *PFN_WSAPIGetDeviceInfo)(HANDLE, void *);
typedef DWORD(WINAPI *PFN_WSAPIGetDeviceInfoDetail)(HANDLE, void *);
typedef DWORD(WINAPI *PFN_WSAPIGetPrinterEncryptionSetting)(HANDLE, PrinterEncryptionSetting *);
typedef DWORD(WINAPI *PFN_WSAPIGetDevicePermanentSetting)(HANDLE, DWORD, void *);
typedef DWORD(WINAPI *PFN_WSAPIGetFileInfo)(HANDLE, DWORD, const WsFileInfoRequest *, void *);
typedef DWORD(WINAPI *PFN_WSAPIGetMiddleServerSetting)(HANDLE, LPCSTR, void *);

// The entry points in binding order; every one must be present.
typedef struct tagWebServiceProcTable {
    PFN_WSAPIConfigurationCheck ConfigurationCheck;
    PFN_WSAPIAccessInit AccessInit;
    PFN_WSAPIAccessEnd AccessEnd;
    PFN_WSAPIGetErrorDetail GetErrorDetail;
    PFN_WSAPIGetAuthCapability GetAuthCapability;
    PFN_WSAPILogin Login;
    PFN_WSAPILogout Logout;
    PFN_WSAPIGetDeviceInfo GetDeviceInfo;
    PFN_WSAPIGetDeviceInfoDetail GetDeviceInfoDetail;
    PFN_WSAPIGetPrinterEncryptionSetting GetPrinterEncryptionSetting;
    PFN_WSAPIGetDevicePermanentSetting GetDevicePermanentSetting;
    PFN_WSAPIGetFileInfo GetFileInfo;
    PFN_WSAPIGetMiddleServerSetting GetMiddleServerSetting;
} WebServiceProcTable;

#define WS_PROC_COUNT 13
extern const LPCSTR kWebServiceProcNames[WS_PROC_COUNT];
static_assert(sizeof(WebServiceProcTable) == WS_PROC_COUNT * sizeof(void *), "WebServiceProcTable");

// A session of the user-interface library. The printer-interface library reads the result code
// and the error text at their offsets, so the layout is an interface.
#pragma pack(push, 1)
typedef struct tagWebServiceSession {
    HMODULE hLibrary;             // TQDRLAVO.DLL
    DWORD loggedIn;               // 1 after a successful login, never reset
    BYTE reserved12[4];
    HANDLE hAccess;               // access session, null until opened
    WebServiceConfig config;
    AuthCapability capability;
    WORD port;                    // in use, from the configuration
    BYTE secure;
    BYTE reserved799;
    DWORD resultCode;             // of the last library call, 0 success
    BYTE reserved804[4];
    LPCSTR errorText;             // the library's error key (code 4) or an empty static text
} WebServiceSession;
#pragma pack(pop)
static_assert(sizeof(WebServiceSession) == 816 && offsetof(WebServiceSession, loggedIn) == 8 &&
                  offsetof(WebServiceSession, hAccess) == 16 && offsetof(WebServiceSession, config) == 24 &&
                  offsetof(WebServiceSession, capability) == 28 && offsetof(WebServiceSession, port) == 796 &&
                  offsetof(WebServiceSession, secure) == 798 && offsetof(WebServiceSession, resultCode) == 800 &&
                  offsetof(WebServiceSession, errorText) == 808,
              "WebServiceSession layout");

// The session functions of the user-interface library, bound by name.
typedef WebServiceSession *(WINAPI *PFN_WSAPI_Hidden_StartupAndConnect)(HANDLE, const struct tagOEMDEV *, LPCSTR, BOOL);
typedef void(WINAPI *PFN_WSAPI_Cleanup)(WebServiceSession *);
