// Fuzz target: the device web service's answers (through the client library TQDRLAVO.DLL) and
// the settings' stored middle-server input, as the user-interface library reads them. TQDRLAVU
// and TQDRLAVD are loaded by name from a copy of the driver directory whose model authenticates
// through a middle server. The input: a byte of flags (bit 0 with the middle server's input,
// bit 1 log in with the settings, else only start up; bits 2-3 the settings' user type), the
// scenario's length (16 bits) and text (the device's web service: configuration, capability,
// users, result codes, the middle server's form item by item), then changes to the settings
// record (TqFuzzPatch), its credentials and its stored middle-server input. Checks besides the
// sanitizers: every access session the library opened is ended.
#include <plat/platform.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <winspool.h>

#include <dirent.h>
#include <string>
#include <vector>

#include "cipher.h"
#include "devmode.h"
#include "fuzz_printer.h"
#include "fuzz_support.h"
#include "middle_server_cache.h"
#include "pdd_reader.h"
#include "web_service_api.h"

namespace {

// The exports' own types: a call through a pointer of another type is undefined behaviour.
typedef WebServiceSession *(WINAPI *PFN_GetAuth)(HANDLE, LPCSTR);
typedef WebServiceSession *(WINAPI *PFN_Hidden)(HANDLE, const OEMDEV *, LPCSTR, BOOL);
typedef WORD(WINAPI *PFN_AuthType)(const WebServiceSession *);
typedef void(WINAPI *PFN_Cleanup)(WebServiceSession *);

const WCHAR kPrinter[] = L"Web Service Fuzz";
const char kAddress[] = "10.1.2.3";
// Where a stored middle-server input item's texts lie (the item's key at 0, its type at 32).
const size_t kItemsAt = 38, kItemBytes = 438;

struct State {
    HANDLE printer = NULL;
    HMODULE dev = NULL, ui = NULL;
    BOOL(WINAPI *setScenario)(LPCSTR, DWORD *) = NULL;
    void(WINAPI *reset)(void) = NULL;
    LONG(WINAPI *outstanding)(DWORD) = NULL;
    PFN_GetAuth getAuth = NULL;
    PFN_Hidden hidden = NULL;
    PFN_AuthType authType = NULL;
    PFN_Cleanup cleanup = NULL;
    OEMDEV oem = {};
};

State *g_state;

bool CopyFile(const std::string &from, const std::string &to, bool enableMiddleServer)
{
    FILE *f = fopen(from.c_str(), "rb");
    if (!f)
        return false;
    std::vector<BYTE> bytes;
    BYTE chunk[65536];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(f);
    if (enableMiddleServer) {
        // The model's key/value record (a 32-byte key, then its 32-byte value).
        static const char kKey[] = "InterimAuthenticSetting";
        size_t at = 0;
        for (; at + sizeof kKey <= bytes.size(); at++)
            if (memcmp(&bytes[at], kKey, sizeof kKey) == 0 && (at == 0 || bytes[at - 1] == 0))
                break;
        if (at + 64 > bytes.size())
            return false;
        memset(&bytes[at + 32], 0, 32);
        memcpy(&bytes[at + 32], "Enable", 6);
    }
    return TqFuzzWriteFile(to.c_str(), bytes.data(), bytes.size());
}

// A copy of the driver directory whose model authenticates through a middle server.
bool MiddleServerDriver(char *dir, size_t cb)
{
    TqFuzzTempFile("websvc-driver", dir, cb, NULL, 0);
    std::string mk = std::string("mkdir -p '") + dir + "'";
    if (system(mk.c_str()) != 0)
        return false;
    DIR *d = opendir(TQ_DRIVER_DIR);
    if (!d)
        return false;
    bool ok = true;
    while (struct dirent *e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == ".." || e->d_type == DT_DIR)
            continue;
        ok = ok && CopyFile(std::string(TQ_DRIVER_DIR) + "/" + name, std::string(dir) + "/" + name, name == "TQDRLAVD.ZPD");
    }
    closedir(d);
    return ok;
}

// A stored input item: its key, type and texts enciphered into their slots with their lengths.
void PutItem(HANDLE printer, BYTE *area, int index, const char *key, BYTE type, size_t at, size_t size,
             size_t lengthAt, const char *text)
{
    BYTE *item = area + kItemsAt + index * kItemBytes;
    memcpy(item, key, strlen(key));
    item[32] = type;
    lstrcpynA((LPSTR)item + at, text, (int)size);
    SHORT n = (SHORT)EncipherStoredText(printer, (LPSTR)item + at, (INT32)size);
    memcpy(item + lengthAt, &n, 2);
}

void TearDown()
{
    // The device library's world ends with the process: it may already be gone here.
    if (g_state->printer)
        ClosePrinter(g_state->printer);
    // The libraries detach and give back what they hold, as at the end of a process.
    if (g_state->ui)
        FreeLibrary(g_state->ui);
    if (g_state->dev)
        FreeLibrary(g_state->dev);
    PlatSpoolerReset();
    PlatRegistryReset();
    delete g_state;
    g_state = NULL;
}

State *SetUpOnce()
{
    if (g_state)
        return g_state;
    State *s = g_state = new State;
    atexit(TearDown);
    static char dir[512];
    if (!MiddleServerDriver(dir, sizeof dir))
        abort();
    // The libraries of the copy stay loaded for the run (the client library is loaded and freed
    // by every session).
    FuzzKeepLibrariesOf(dir);
    PlatSpoolerReset();
    PlatRegistryReset();
    WCHAR winDir[MAX_PATH], path[MAX_PATH];
    PlatToWindowsPath(dir, winDir, MAX_PATH);
    PlatPrinterSetup setup = {};
    setup.printerName = kPrinter;
    setup.driverName = L"TQDRLAV Driver";
    setup.driverDirectory = winDir;
    setup.portName = L"IP_10.1.2.3";
    setup.attributes = PRINTER_ATTRIBUTE_LOCAL;
    PRINTER_DEFAULTSW all = {NULL, NULL, PRINTER_ALL_ACCESS};
    if (!PlatAddPrinter(&setup) || !OpenPrinterW((LPWSTR)kPrinter, &s->printer, &all))
        abort();
    PlatToWindowsPath((std::string(dir) + "/TQDRLAVD.ZPD").c_str(), path, MAX_PATH);
    PddFile *file = PddOpen(path);
    if (!file)
        abort();
    LoadEncryptionSettings(file);
    PddClose(file);
    SetUIAesKeyInfo(s->printer);
    PlatToWindowsPath((std::string(dir) + "/TQDRLAVD.DLL").c_str(), path, MAX_PATH);
    s->dev = LoadLibraryW(path);
    PlatToWindowsPath((std::string(dir) + "/TQDRLAVU.DLL").c_str(), path, MAX_PATH);
    s->ui = LoadLibraryW(path);
    if (!s->dev || !s->ui)
        abort();
    s->setScenario = (BOOL(WINAPI *)(LPCSTR, DWORD *))GetProcAddress(s->dev, "SimDevice_SetScenario");
    s->reset = (void(WINAPI *)(void))GetProcAddress(s->dev, "SimDevice_Reset");
    s->outstanding = (LONG(WINAPI *)(DWORD))GetProcAddress(s->dev, "SimDevice_Outstanding");
    s->getAuth = (PFN_GetAuth)GetProcAddress(s->ui, "WSAPI_StartupAndGetAuth");
    s->hidden = (PFN_Hidden)GetProcAddress(s->ui, "WSAPI_Hidden_StartupAndConnect");
    s->authType = (PFN_AuthType)GetProcAddress(s->ui, "WSAPI_GetAuthType");
    s->cleanup = (PFN_Cleanup)GetProcAddress(s->ui, "WSAPI_Cleanup");
    if (!s->setScenario || !s->reset || !s->outstanding || !s->getAuth || !s->hidden || !s->authType || !s->cleanup)
        abort();

    // Settings of a registered user and a department (passwords enciphered), and a stored
    // middle-server input of a text, a number and a date item.
    OEMDEV &oem = s->oem;
    lstrcpynW(oem.szAuthUserName, L"alice", 81);
    lstrcpynA(oem.szAuthUserPass, "s3cret", sizeof oem.szAuthUserPass);
    oem.nAuthUserPassLen = (SHORT)EncipherPassword(s->printer, oem.szAuthUserPass, sizeof oem.szAuthUserPass);
    lstrcpynA(oem.szDepartmentName, "0042", sizeof oem.szDepartmentName);
    lstrcpynA(oem.szDepartmentPass, "99", sizeof oem.szDepartmentPass);
    oem.nDepartmentPassLen = (SHORT)EncipherPassword(s->printer, oem.szDepartmentPass, sizeof oem.szDepartmentPass);
    oem.nAuthServer = 3;
    BYTE *area = oem.MiddleServerInput.raw;
    memcpy(area + 4, "Campus", 6);
    const INT16 count = 3;
    memcpy(area + 36, &count, 2);
    PutItem(s->printer, area, 0, "uid", 1, 34, 401, 436, "alice");
    PutItem(s->printer, area, 1, "room", 2, 34, 17, 52, "1234");
    PutItem(s->printer, area, 2, "since", 4, 35, 17, 52, "2026");
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    State *s = SetUpOnce();
    FuzzInput in = {data, size};
    const BYTE how = in.Byte();
    size_t length = in.Byte() | (in.Byte() << 8), got;
    const uint8_t *text = in.Take(length, &got);
    const std::string scenario((const char *)text, got);
    s->reset();
    DWORD bad = 0;
    if (!s->setScenario(scenario.c_str(), &bad))
        return 0;
    // Each input meets the device afresh: no form kept from the one before.
    DeleteMiddleServerCache(s->printer);
    OEMDEV *oem = new OEMDEV(s->oem);
    oem->byUserType = (BYTE)((how >> 2) & 3);
    TqFuzzPatch(&in, oem, sizeof *oem);
    WebServiceSession *session = (how & 2) ? s->hidden(s->printer, oem, kAddress, how & 1) : s->getAuth(s->printer, kAddress);
    if (session) {
        s->authType(session);
        s->cleanup(session);
    }
    delete oem;
    // Every access session ended.
    if (s->outstanding(2) != 0)
        abort();
    return 0;
}

namespace {

std::string Seed(BYTE how, const std::string &scenario)
{
    std::string seed(1, (char)how);
    seed += (char)(scenario.size() & 0xFF);
    seed += (char)(scenario.size() >> 8);
    return seed + scenario;
}

bool Put(const char *name, const std::string &seed) { return TqFuzzPutSeed(name, seed.data(), seed.size()); }

}  // namespace

// The tests' devices: a server-authenticating device with a user and a department, its failures,
// a middle server whose form has items of every kind, and logins with and without its input.
bool TqFuzzWriteSeeds()
{
    SetUpOnce();
    const std::string device = "connection = network\naddress = 10.1.2.3\nws-auth-type = Server\n"
                               "ws-user alice = s3cret\nws-department 0042 = 99\n";
    std::string middle = device + "ws-auth-type = MiddleServer\nws-stamp = 5\nws-form-name = Campus\n";
    const char *const items[] = {"1 type = 1\nws-item 1 key = uid\n", "2 type = 2\nws-item 2 key = room\n",
                                 "3 type = 4\nws-item 3 key = since\n", "4 type = 5\nws-item 4 key = kind\nws-item 4 choice 1 = a, Alpha\nws-item 4 choice 2 = b, Beta\n",
                                 "5 type = 6\nws-item 5 key = pin\n"};
    for (const char *item : items)
        middle += std::string("ws-item ") + item;
    std::string failures = device + "ws-result WSAPIConfigurationCheck = 4\nws-error WSAPIConfigurationCheck = Busy\n";
    std::string capability = device + "ws-result WSAPIGetAuthCapability = 4\n";
    std::string fetch = middle + "ws-result WSAPIGetMiddleServerSetting = 4\nws-error WSAPIGetMiddleServerSetting = AuthServerBusy\n";
    return Put("server", Seed(0, device)) && Put("server-login", Seed(2, device)) &&
           Put("department-login", Seed(2 | 4, device)) && Put("middle-server", Seed(0, middle)) &&
           Put("middle-server-login", Seed(3, middle)) && Put("middle-server-public", Seed(3 | 4, middle)) &&
           Put("configuration-fails", Seed(0, failures)) && Put("capability-fails", Seed(2, capability)) &&
           Put("form-fails", Seed(3, fetch)) && Put("unavailable", Seed(0, device + "ws-unavailable = 1\n"));
}
