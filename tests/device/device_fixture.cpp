// The printer sheet of the acquisition tests.
#include "device_fixture.h"

#include <plat/platform.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <stdlib.h>
#include <winspool.h>
#include "cipher.h"
#include "device_option_defs.h"
#include "message_box.h"
#include "ui_startup.h"
#include "process_attach.h"

const WCHAR kPrinterName[] = L"Device Sheet Printer";
std::map<std::string, int> DeviceSheet::pageCalls;

const DevicePageOps DeviceSheet::kPage = {
    [](HWND) { pageCalls["changed"]++; },
    [](HWND, BOOL on) { pageCalls[on ? "key on" : "key off"]++; },
    [](HWND, PageContext *) { pageCalls["refresh"]++; },
    [](HWND) { pageCalls["nothing read"]++; },
    [](HWND, PageContext *) { pageCalls["enable"]++; },
};

void DeviceSheet::SetUp()
{
    PlatRegistryReset();
    PlatSpoolerReset();
    pageCalls.clear();
}

void DeviceSheet::TearDown()
{
    Unload();
    PlatSpoolerReset();
    PlatRegistryReset();
    PlatSetConfig("WINPLAT_OSVERSION", NULL);
}

void DeviceSheet::AddPrinter(LPCWSTR port, DWORD attributes)
{
    PlatDeletePrinter(kPrinterName);
    PlatPrinterSetup setup = {};
    setup.printerName = kPrinterName;
    setup.driverName = L"TQDRLAV Driver";
    std::u16string where = dir.empty() ? DriverDirW() : WinPath(dir);
    setup.driverDirectory = WP(where);
    setup.portName = port;
    setup.attributes = attributes;
    ASSERT_TRUE(PlatAddPrinter(&setup)) << GetLastError();
    if (printer)
        ClosePrinter(printer);
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW((LPWSTR)kPrinterName, &printer, &all));
    if (state)
        state->hPrinter = printer;
}

void DeviceSheet::AddUsbPrinter(DWORD attributes)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                              L"SYSTEM\\CurrentControlSet\\Enum\\USBPRINT\\TQ_C4535\\7&1a2b3c&0&USB001\\Device Parameters",
                              0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr));
    RegSetValueExW(key, L"PortName", 0, REG_SZ, (const BYTE *)L"USB001", 14);
    RegCloseKey(key);
    AddPrinter(L"USB001", attributes);
}

// The printer anew on a network (0) or USB port (1) with its attributes and queue status.
void DeviceSheet::Queue(int port, DWORD attributes, DWORD status)
{
    if (port == 0)
        AddPrinter(L"IP_10.0.0.9", attributes);
    else
        AddUsbPrinter(attributes);
    if (status) {
        ASSERT_TRUE(SetPrinterW(printer, 0, (LPBYTE)&status, PRINTER_CONTROL_SET_STATUS));
    }
}

void DeviceSheet::Load(const std::string &from, LPCWSTR port, DWORD attributes)
{
    dir = from;
    auto file = [&](const char *name) { return dir.empty() ? DriverFileW(name) : WinPath(dir + "/" + name); };
    ui = LoadLibraryW(WP(file("TQDRLAVU.DLL")));
    ASSERT_NE(nullptr, ui);
    dev = LoadLibraryW(WP(file("TQDRLAVD.DLL")));   // null when a test took it away
    if (dev) {
        setScenario = (BOOL(WINAPI *)(LPCSTR, DWORD *))GetProcAddress(dev, "SimDevice_SetScenario");
        log = (LPCSTR(WINAPI *)(void))GetProcAddress(dev, "SimDevice_GetLog");
        reset = (void(WINAPI *)(void))GetProcAddress(dev, "SimDevice_Reset");
        outstanding = (LONG(WINAPI *)(DWORD))GetProcAddress(dev, "SimDevice_Outstanding");
        if (reset)
            reset();
    }
    // The sheet's pages run in the library's own start-up, bound to the libraries beside it.
    UiProcessAttach(ui);
    state = (UiCoreState *)calloc(1, sizeof(UiCoreState));
    ASSERT_NE(nullptr, state);
    state->pSelf = state;
    state->cbSize = sizeof(UiCoreState);
    state->pWorkBlock = &state->WorkBlock;
    state->dwSheetKind = UI_SHEET_PRINTER;
    state->dwPermission = 1;
    lstrcpynW(state->szPrinterName, kPrinterName, UI_PRINTER_NAME_CCH);
    Option() = g_DefaultDeviceOption;
    context.pHost = state;
    AddPrinter(port, attributes);
    SetUIAesKeyInfo(printer);
    DevicePage = &kPage;
}

void DeviceSheet::Unload()
{
    DevicePage = nullptr;
    if (state && state->WorkArea.UsbStatusHandle && dev) {
        // The page gives the handle back when it goes.
        auto release = (void(WINAPI *)(HANDLE))GetProcAddress(dev, "DDProc_DeletePrinterStatus_USB");
        release(state->WorkArea.UsbStatusHandle);
    }
    free(state);
    state = nullptr;
    if (printer)
        ClosePrinter(printer);
    printer = nullptr;
    if (ui) {
        UiProcessDetach();
        FreeLibrary(ui);
    }
    if (dev) {
        if (reset)
            reset();
        FreeLibrary(dev);
    }
    ui = dev = nullptr;
    setScenario = nullptr;
    log = nullptr;
    reset = nullptr;
    outstanding = nullptr;
}

void DeviceSheet::Scenario(const std::string &text)
{
    ASSERT_NE(nullptr, setScenario);
    DWORD bad = 0;
    ASSERT_TRUE(setScenario(text.c_str(), &bad)) << "line " << bad;
    logAt = std::string(log()).size();
}

std::string DeviceSheet::Log() const { return log ? std::string(log()).substr(logAt) : std::string(); }

size_t DeviceSheet::Count(const std::string &what) const
{
    std::string l = Log();
    size_t n = 0;
    for (size_t at = l.find(what); at != std::string::npos; at = l.find(what, at + 1))
        n++;
    return n;
}

INT32 DeviceSheet::OptionIndex(const char *option)
{
    for (INT32 i = 0; g_pDevOptionDefs && g_pDevOptionDefs[i].szKeyword[0]; i++)
        if (lstrcmpA(g_pDevOptionDefs[i].szKeyword, option) == 0)
            return i;
    return -1;
}

INT32 DeviceSheet::ValueIndex(const char *option, const char *value)
{
    INT32 i = OptionIndex(option);
    if (i < 0)
        return -1;
    const NamedOptionEntry *v = g_pDevOptionDefs[i].pValues;
    for (INT32 j = 0; v && v[j].head.szKeyword[0]; j++)
        if (lstrcmpA(v[j].head.szKeyword, value) == 0)
            return j;
    return -1;
}

INT32 DeviceSheet::MediaId(const NamedOptionEntry *list, const char *keyword)
{
    for (const NamedOptionEntry *e = list; e && e->head.szKeyword[0]; e++)
        if (lstrcmpA(e->head.szKeyword, keyword) == 0)
            return e->head.nId;
    return -12345;
}

std::string DeviceSheet::MessageText(int slot)
{
    WCHAR text[600];
    GetMessageStrText(slot, text, ARRAYSIZE(text));
    return U8(text);
}
