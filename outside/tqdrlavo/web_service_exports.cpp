// The web-service client's functions over the simulated device: configuration check, access
// sessions, authentication capability, logins (user, department, middle server), and the record
// queries. Every call is logged; the scenario sets the answers, result codes and error keys.
#include <windows.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <set>
#include <string>

#include "middle_server_cache.h"
#include "sim_device.h"
#include "tq_export.h"
#include "web_service_api.h"

#define WSLIB extern "C" TQ_EXPORT

namespace {

const DWORD kResultFailed = 1;
const DWORD kAddressBytes = 260;

// An access session: what its error detail says and whether a user is logged in.
struct Access {
    std::string error;
    bool loggedIn = false;
};
// The live sessions of this library; a stale or foreign handle is refused, never read.
std::set<Access *> g_live;

Access *Live(HANDLE handle)
{
    Access *a = (Access *)handle;
    return g_live.count(a) ? a : nullptr;
}

const SimWebService &Web(void) { return SimState().web; }

bool Reachable(LPCSTR address)
{
    const SimDevice &d = SimState();
    return d.connection == SIM_NETWORK && d.answers && address && d.address == SimGetText(address, kAddressBytes);
}

// A failure of `function` with the error key the scenario gives it, else `key`; the key belongs
// to the session, or to the library when there is none yet.
DWORD Fail(Access *a, const char *function, DWORD code, const char *key)
{
    auto it = Web().errors.find(function);
    std::string text = it != Web().errors.end() ? it->second : std::string(key);
    (a ? a->error : SimShared().lastError) = text;
    return code;
}

// The code the scenario sets for `function`, as a failure; 0 when it sets none.
DWORD Scripted(Access *a, const char *function)
{
    DWORD code = SimWebResult(function);
    return code ? Fail(a, function, code, "") : 0;
}

std::string Quoted(LPCSTR text, DWORD cb) { return "\"" + (text ? SimGetText(text, cb) : std::string("(null)")) + "\""; }

void Logf(const char *format, ...) __attribute__((format(printf, 1, 2)));
void Logf(const char *format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    SimLog(line);
}

// Puts the scenario's bytes into an answer of cb bytes; what lies beyond it is left out.
void Apply(BYTE *answer, DWORD cb, const std::vector<SimPatch> &patches)
{
    for (const SimPatch &p : patches)
        if (p.offset < cb)
            memcpy(answer + p.offset, p.bytes.data(), std::min<size_t>(p.bytes.size(), cb - p.offset));
}

// The answer sizes of the record queries by kind; 0 for a kind the device does not know.
DWORD KindBytes(const DWORD (*table)[2], size_t rows, DWORD kind)
{
    for (size_t i = 0; i < rows; i++)
        if (table[i][0] == kind)
            return table[i][1];
    return 0;
}
const DWORD kPermanentKinds[][2] = {{WS_PERMANENT_STAMPS, WS_STAMP_LIST_BYTES},
                                    {WS_PERMANENT_HEADER_FOOTER, WS_HEADER_FOOTER_BYTES}};
const DWORD kFileKinds[][2] = {{WS_FILE_PROFILES, WS_PROFILE_INFO_BYTES}, {WS_FILE_COPY_PROTECT, WS_COPY_PROTECT_BYTES}};

// A record query's answer of cb bytes (0: a kind the device does not know), zero-filled and
// given the scenario's bytes of that kind.
DWORD AnswerRecord(Access *a, const char *function, const std::map<DWORD, std::vector<SimPatch>> &answers,
                   DWORD kind, DWORD cb, void *answer)
{
    if (!a || !answer)
        return kResultFailed;
    if (DWORD code = Scripted(a, function))
        return code;
    if (!cb)
        return Fail(a, function, WS_RESULT_DETAIL, "NotSupported");
    memset(answer, 0, cb);
    auto it = answers.find(kind);
    if (it != answers.end())
        Apply((BYTE *)answer, cb, it->second);
    return 0;
}

// A login with credentials: a user by name and password, or without a user a department.
DWORD CheckCredentials(Access *a, const LoginRequest *request)
{
    const SimWebService &w = Web();
    std::string user = SimGetText(request->userName, 256), department = SimGetText(request->departmentName, 256);
    std::string userPass = SimGetText(request->userPassword, 256);
    std::string departmentPass = SimGetText(request->departmentPassword, 256);
    auto u = w.users.find(user);
    auto d = w.departments.find(department);
    Logf("WSAPILogin mode=%lu user=\"%s\" password=%s department=\"%s\" department-password=%s server=%u",
         (unsigned long)request->mode, user.c_str(),
         u == w.users.end() ? "-" : u->second == userPass ? "right" : "wrong", department.c_str(),
         d == w.departments.end() ? "-" : d->second == departmentPass ? "right" : "wrong", request->serverSetting);
    if (!user.empty()) {
        if (u == w.users.end())
            return Fail(a, "WSAPILogin", WS_RESULT_DETAIL, "AuthIllegalAccount");
        if (u->second != userPass)
            return Fail(a, "WSAPILogin", WS_RESULT_DETAIL, "AuthIllegalPassword");
        return 0;
    }
    if (d == w.departments.end())
        return Fail(a, "WSAPILogin", WS_RESULT_DETAIL, "AuthNotFoundTrack");
    if (d->second != departmentPass)
        return Fail(a, "WSAPILogin", WS_RESULT_DETAIL, "AuthIllegalPasswordTrack");
    return 0;
}

// A middle-server login: the form it was made for and one line per item the device receives.
// The form's values are credentials (passwords among them): the log says only whether each is
// the value the scenario expects ("ws-form-value KEY = VALUE"), never the value itself.
DWORD CheckMiddleServerLogin(Access *a, LPCSTR form, const MiddleServerLoginInput *input)
{
    const SimWebService &w = Web();
    std::string name = SimGetText(form, 32);
    WORD count = input ? std::min<WORD>(input->entryCount, WS_LOGIN_ENTRIES) : 0;
    Logf("WSAPILogin middle-server form=\"%s\" trailer=%s entries=%u", name.c_str(),
         Quoted(input ? input->trailingText : nullptr, 936).c_str(), input ? input->entryCount : 0);
    for (WORD i = 0; i < count; i++) {
        const MiddleServerLoginEntry &e = input->entries[i];
        std::string key = e.key ? SimGetText(e.key, 32) : std::string();
        if (!e.valueCount) {
            Logf("  \"%s\" (no value)", key.c_str());
            continue;
        }
        auto expected = w.formValues.find(key);
        const char *verdict = expected == w.formValues.end()                                   ? "not expected"
                              : e.values[0] && SimGetText(e.values[0], 1024) == expected->second ? "right"
                                                                                                 : "wrong";
        Logf("  \"%s\" = %s", key.c_str(), verdict);
    }
    if (!input || name != Web().formName)
        return Fail(a, "WSAPILogin", WS_RESULT_DETAIL, "AuthServerSettingError");
    return 0;
}

}  // namespace

WSLIB DWORD WINAPI WSAPIConfigurationCheck(double zero, double version, LPCSTR address, WebServiceConfig *config)
{
    (void)zero;
    Logf("WSAPIConfigurationCheck %s %.2f", Quoted(address, kAddressBytes).c_str(), version);
    if (DWORD code = Scripted(nullptr, "WSAPIConfigurationCheck"))
        return code;
    if (!config)
        return Fail(nullptr, "WSAPIConfigurationCheck", kResultFailed, "");
    if (!Reachable(address))
        return Fail(nullptr, "WSAPIConfigurationCheck", WS_RESULT_DETAIL, "DeviceNotFound");
    if (version != WS_INTERFACE_VERSION)
        return Fail(nullptr, "WSAPIConfigurationCheck", WS_RESULT_DETAIL, "UnsupportedVersion");
    config->port = Web().port;
    config->secure = Web().secure;
    config->unavailable = Web().unavailable;
    return 0;
}

WSLIB HANDLE WINAPI WSAPIAccessInit(double zero, DWORD flags, LPCSTR reserved, LPCSTR address, WORD port, BYTE secure)
{
    (void)zero;
    (void)flags;
    (void)reserved;
    Logf("WSAPIAccessInit %s port=%u secure=%u", Quoted(address, kAddressBytes).c_str(), port, secure);
    if (Scripted(nullptr, "WSAPIAccessInit"))
        return NULL;
    if (!Reachable(address) || port != Web().port || secure != Web().secure) {
        Fail(nullptr, "WSAPIAccessInit", WS_RESULT_DETAIL, "DeviceNotFound");
        return NULL;
    }
    Access *a = new Access;
    g_live.insert(a);
    SimShared().openSessions++;
    return (HANDLE)a;
}

WSLIB DWORD WINAPI WSAPIAccessEnd(HANDLE handle)
{
    SimLog("WSAPIAccessEnd");
    Access *a = Live(handle);
    if (!a)
        return kResultFailed;
    g_live.erase(a);
    delete a;
    SimShared().openSessions--;
    return 0;
}

WSLIB LPCSTR WINAPI WSAPIGetErrorDetail(HANDLE handle)
{
    Access *a = Live(handle);
    const std::string &text = a ? a->error : SimShared().lastError;
    Logf("WSAPIGetErrorDetail \"%s\"", text.c_str());
    return text.c_str();
}

WSLIB DWORD WINAPI WSAPIGetAuthCapability(HANDLE handle, AuthCapability *capability)
{
    SimLog("WSAPIGetAuthCapability");
    Access *a = Live(handle);
    if (!a || !capability)
        return kResultFailed;
    if (DWORD code = Scripted(a, "WSAPIGetAuthCapability"))
        return code;
    const SimWebService &w = Web();
    memset(capability, 0, sizeof *capability);
    SimPutText(capability->authType, WS_TYPE_TEXT_BYTES, w.authType);
    SimPutText(capability->accountTrackType, WS_TYPE_TEXT_BYTES, w.accountTrack);
    int n = 0;
    for (const auto &server : w.servers) {
        if (n == WS_SERVERS_MAX)
            break;
        capability->servers[n].number = (INT16)server.first;
        SimPutText(capability->servers[n].name, WS_SERVER_NAME_BYTES, server.second);
        n++;
    }
    capability->serverCount = (INT16)(w.serverCount >= 0 ? w.serverCount : n);
    capability->flag = w.flag;
    capability->middleServerStamp = w.stamp;
    Apply((BYTE *)capability, sizeof *capability, w.capability);
    return 0;
}

WSLIB DWORD WINAPI WSAPILogin(HANDLE handle, const LoginRequest *request, LPCSTR middleServerData,
                              const MiddleServerLoginInput *input)
{
    Access *a = Live(handle);
    if (!a) {
        SimLog("WSAPILogin (no session)");
        return kResultFailed;
    }
    DWORD code;
    if (middleServerData || input) {
        code = CheckMiddleServerLogin(a, middleServerData, input);
    } else if (request) {
        code = CheckCredentials(a, request);
    } else {
        SimLog("WSAPILogin no credentials");
        code = Web().flag ? 0 : Fail(a, "WSAPILogin", WS_RESULT_DETAIL, "AuthIllegalAccount");
    }
    if (DWORD scripted = Scripted(a, "WSAPILogin"))
        code = scripted;
    if (code == 0 && !a->loggedIn) {
        a->loggedIn = true;
        SimShared().loggedIn++;
    }
    return code;
}

WSLIB DWORD WINAPI WSAPILogout(HANDLE handle)
{
    SimLog("WSAPILogout");
    Access *a = Live(handle);
    if (!a)
        return kResultFailed;
    if (a->loggedIn) {
        a->loggedIn = false;
        SimShared().loggedIn--;
    }
    return 0;
}

// The device information queries are part of the interface but answer nothing here.
WSLIB DWORD WINAPI WSAPIGetDeviceInfo(HANDLE handle, void *answer)
{
    (void)answer;
    SimLog("WSAPIGetDeviceInfo");
    return Fail(Live(handle), "WSAPIGetDeviceInfo", WS_RESULT_DETAIL, "NotSupported");
}

WSLIB DWORD WINAPI WSAPIGetDeviceInfoDetail(HANDLE handle, void *answer)
{
    (void)answer;
    SimLog("WSAPIGetDeviceInfoDetail");
    return Fail(Live(handle), "WSAPIGetDeviceInfoDetail", WS_RESULT_DETAIL, "NotSupported");
}

WSLIB DWORD WINAPI WSAPIGetPrinterEncryptionSetting(HANDLE handle, PrinterEncryptionSetting *setting)
{
    SimLog("WSAPIGetPrinterEncryptionSetting");
    Access *a = Live(handle);
    if (!a || !setting)
        return kResultFailed;
    if (DWORD code = Scripted(a, "WSAPIGetPrinterEncryptionSetting"))
        return code;
    SimPutText(setting->keyType, sizeof setting->keyType, Web().keyType);
    SimPutText(setting->passphrase, sizeof setting->passphrase, Web().passphrase);
    return 0;
}

WSLIB DWORD WINAPI WSAPIGetDevicePermanentSetting(HANDLE handle, DWORD kind, void *answer)
{
    Logf("WSAPIGetDevicePermanentSetting %lu", (unsigned long)kind);
    DWORD cb = KindBytes(kPermanentKinds, ARRAYSIZE(kPermanentKinds), kind);
    return AnswerRecord(Live(handle), "WSAPIGetDevicePermanentSetting", Web().permanent, kind, cb, answer);
}

WSLIB DWORD WINAPI WSAPIGetFileInfo(HANDLE handle, DWORD kind, const WsFileInfoRequest *request, void *answer)
{
    Logf("WSAPIGetFileInfo %lu count=%lu", (unsigned long)kind, request ? (unsigned long)request->count : 0ul);
    DWORD cb = KindBytes(kFileKinds, ARRAYSIZE(kFileKinds), kind);
    return AnswerRecord(Live(handle), "WSAPIGetFileInfo", Web().files, kind, request ? cb : 0, answer);
}

WSLIB DWORD WINAPI WSAPIGetMiddleServerSetting(HANDLE handle, LPCSTR language, void *answer)
{
    Logf("WSAPIGetMiddleServerSetting %s", Quoted(language, WS_LANGUAGE_BYTES).c_str());
    Access *a = Live(handle);
    if (!a || !answer)
        return kResultFailed;
    if (DWORD code = Scripted(a, "WSAPIGetMiddleServerSetting"))
        return code;
    const SimWebService &w = Web();
    MiddleServerSetting *setting = (MiddleServerSetting *)answer;
    memset(setting, 0, sizeof *setting);
    SimPutText(setting->Name, sizeof setting->Name, w.formName);
    setting->ItemCount = (INT16)(w.formCount >= 0 ? w.formCount : w.formItems);
    Apply((BYTE *)setting, sizeof *setting, w.form);
    for (const auto &choices : w.formChoices)
        setting->Items[choices.first - 1].Choices.Count = (BYTE)choices.second;
    SimPutText(setting->TrailingText, sizeof setting->TrailingText, w.formTrailer);
    return 0;
}
