// The simulated device library TQDRLAVD.DLL loaded by name from the driver directory, with the
// tests' interface that sets its device and reads its log.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <windows.h>
#include "device_library.h"
#include "test_support.h"

// Gives a test the simulated library and the four control functions that script its device, clear
// it, return its call log and count what has not been given back. SetUp resets the device before
// the test body, and TearDown resets it again before releasing the library, so no scenario passes
// to the next test.
class DeviceLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        lib_ = LoadLibraryW(WP(DriverFileW("TQDRLAVD.DLL")));
        ASSERT_NE(nullptr, lib_) << GetLastError();
        setScenario_ = (BOOL(WINAPI *)(LPCSTR, DWORD *))Proc("SimDevice_SetScenario");
        reset_ = (void(WINAPI *)(void))Proc("SimDevice_Reset");
        log_ = (LPCSTR(WINAPI *)(void))Proc("SimDevice_GetLog");
        outstanding_ = (LONG(WINAPI *)(DWORD))Proc("SimDevice_Outstanding");
        ASSERT_TRUE(setScenario_ && reset_ && log_ && outstanding_);
        reset_();
    }
    void TearDown() override
    {
        // Google Test runs TearDown even after a fatal failure in SetUp, so lib_ may still be null
        // here.
        if (lib_) {
            reset_();
            FreeLibrary(lib_);
        }
    }
    FARPROC Proc(const char *name) { return GetProcAddress(lib_, name); }
    template <typename Fn> Fn Export(const char *name) { return (Fn)Proc(name); }
    void Scenario(const char *text)
    {
        // Receives the failing line's number, counted from 1.
        DWORD bad = 0;
        ASSERT_TRUE(setScenario_(text, &bad)) << "line " << bad;
    }
    std::string Log() const { return log_(); }

    HMODULE lib_ = nullptr;
    BOOL(WINAPI *setScenario_)(LPCSTR, DWORD *) = nullptr;
    void(WINAPI *reset_)(void) = nullptr;
    LPCSTR(WINAPI *log_)(void) = nullptr;
    LONG(WINAPI *outstanding_)(DWORD) = nullptr;
};
