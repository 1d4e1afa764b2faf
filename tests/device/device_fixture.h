// A printer sheet of the driver directory's printer: TQDRLAVU.DLL and the simulated device
// library loaded by name from that directory, the user-interface library's start-up over it, a
// sheet record whose working DeviceOption starts from the built-in defaults, and a stand-in for
// the Configure page that counts what the acquisition asks of it.
#pragma once

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <windows.h>
#include <winspool.h>
#include "device_acquire.h"
#include "option_list.h"
#include "scripted_user.h"
#include "test_support.h"

class DeviceSheet : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the libraries of `dir` (empty: the build's driver directory) and adds the printer on
    // `port` with `attributes`.
    void Load(const std::string &dir = std::string(), LPCWSTR port = L"IP_10.0.0.9",
              DWORD attributes = PRINTER_ATTRIBUTE_LOCAL);
    void Unload();
    // A USB printer: its port is a present USBPRINT device's port.
    void AddUsbPrinter(DWORD attributes);
    void AddPrinter(LPCWSTR port, DWORD attributes);
    void Queue(int port, DWORD attributes, DWORD status);
    void Scenario(const std::string &text);
    std::string Log() const;
    size_t Count(const std::string &what) const;
    LONG OpenStatusHandles() const { return outstanding ? outstanding(0) : -1; }

    DeviceOption &Option() { return state->WorkBlock.priv.devOption; }
    SheetWorkArea &Work() { return state->WorkArea; }
    HWND Page() { return (HWND)&pageCalls; }
    // The position of `value` in the values of device option `option` of the model; -1 when none.
    static INT32 ValueIndex(const char *option, const char *value);
    static INT32 OptionIndex(const char *option);
    // The id of the first entry with `keyword` in a media list.
    static INT32 MediaId(const NamedOptionEntry *list, const char *keyword);
    static std::string MessageText(int slot);

    std::string dir;
    HMODULE ui = nullptr, dev = nullptr;
    HANDLE printer = nullptr;
    UiCoreState *state = nullptr;
    PageContext context = {};
    BOOL(WINAPI *setScenario)(LPCSTR, DWORD *) = nullptr;
    LPCSTR(WINAPI *log)(void) = nullptr;
    void(WINAPI *reset)(void) = nullptr;
    LONG(WINAPI *outstanding)(DWORD) = nullptr;
    size_t logAt = 0;

    // What the Configure page was asked, by name.
    static std::map<std::string, int> pageCalls;
    static const DevicePageOps kPage;
};

extern const WCHAR kPrinterName[];

// A field of a packed record by value: the checks' macros bind their arguments by reference, which
// a misaligned field does not allow.
template <typename T> T Value(T v) { return v; }
