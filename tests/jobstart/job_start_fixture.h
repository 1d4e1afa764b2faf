// The job-start steps of the configuration library on printer DCs of the real renderer: the
// library's core bound beside the driver directory's TQDRLAVC.DLL, the simulated device of the
// outside libraries, the stored device options and credentials of the printer, and what the
// renderer holds after a step.
#pragma once

#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include <windows.h>
#include <winspool.h>
#include <plat/platform.h>
#include <plat/prompt.h>
#include "auth_registry.h"
#include "cipher.h"
#include "device/pdev.h"
#include "device_option_defs.h"
#include "docevent/doc_event_steps.h"
#include "docevent/job_start.h"
#include "model_tables.h"
#include "private_devmode.h"
#include "private_escapes.h"
#include "renderer_printer.h"
#include "test_support.h"
#include "ui_binding.h"

// The device options the printer keeps, set by keyword (the sample model's values).
struct StoredOptions {
    const char *userAuth = "DevUserAuthentic_Dis";
    const char *accountTrack = "DevAccountTrack_Dis";
    SHORT verify = 0, popup = 0, autoAcquire = 0;
    LPCWSTR typedAddress = nullptr;   // the acquisition address typed by the user; none: the port's
};

class JobStartTest : public RendererPrinter {
protected:
    LPCWSTR PrinterName() const override { return L"Job Start Printer"; }

    void SetUp() override
    {
        RendererPrinter::SetUp();
        self_ = LoadLibraryW(WP(DriverFileW("TQDRLAVC.DLL")));
        ASSERT_NE(nullptr, self_);
        g_hModule = self_;
        LoadModelTables(self_);
        ASSERT_TRUE(g_pModelInfo && g_pDevOptionDefs);
        device_ = LoadLibraryW(WP(DriverFileW("TQDRLAVD.DLL")));
        ASSERT_NE(nullptr, device_);
        setScenario_ = (BOOL(WINAPI *)(LPCSTR, DWORD *))GetProcAddress(device_, "SimDevice_SetScenario");
        reset_ = (void(WINAPI *)(void))GetProcAddress(device_, "SimDevice_Reset");
        log_ = (LPCSTR(WINAPI *)(void))GetProcAddress(device_, "SimDevice_GetLog");
        ASSERT_TRUE(setScenario_ && reset_ && log_);
        reset_();
        // The administrator's handle: the test also stores the printer's device options.
        PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW((LPWSTR)PrinterName(), &printer_, &all));
        SetUIAesKeyInfo(printer_);
        PlatResetMessageBoxes();
    }
    void TearDown() override
    {
        for (HDC hdc : dcs_)
            DeleteDC(hdc);
        PlatClearExportStandIns();
        PlatResetMessageBoxes();
        PlatSetConfig("WINPLAT_ADAPTER_ADDRESS", nullptr);
        if (printer_)
            ClosePrinter(printer_);
        FreeModelTables();
        FreeUiProcLibrary();
        g_hModule = NULL;
        if (self_)
            FreeLibrary(self_);
        if (device_) {
            reset_();
            FreeLibrary(device_);
        }
        RendererPrinter::TearDown();
    }

    void Scenario(const char *text)
    {
        DWORD bad = 0;
        ASSERT_TRUE(setScenario_(text, &bad)) << "line " << bad;
    }
    std::string DeviceLog() const { return log_(); }

    // Stores the printer's device options as the printer's property sheet keeps them.
    void StoreOptions(const StoredOptions &o)
    {
        PrivateDevMode p;
        ResetPrivateDevMode(&p);
        ASSERT_TRUE(SetDevOptionValue(&p.devOption, g_pDevOptionDefs, "DevUserAuthentication", o.userAuth));
        ASSERT_TRUE(SetDevOptionValue(&p.devOption, g_pDevOptionDefs, "DevAccountTrack", o.accountTrack));
        p.devOption.VerifyAuthentic = o.verify;
        p.devOption.PopupAuthenticDlg = o.popup;
        p.devOption.AutoAcquisition = o.autoAcquire;
        if (o.typedAddress) {
            p.devOption.DestCustomize = 2;
            WCHAR address[ARRAYSIZE(p.devOption.IPAddress)] = {};
            lstrcpynW(address, o.typedAddress, ARRAYSIZE(address));
            memcpy(p.devOption.IPAddress, address, sizeof address);
        }
        ASSERT_EQ(0, WritePrivateDevModeData(printer_, (const BYTE *)&p));
    }

    // The user's stored credentials of the printer, as the device-settings dialogs keep them.
    void StoreCredentials(DWORD userType, LPCWSTR user, const char *password, const char *department)
    {
        HKEY key = NULL;
        ASSERT_TRUE(AuthOpenRegAuthenticationKey(printer_, nullptr, &key));
        RegSetValueExW(key, L"UserType", 0, REG_DWORD, (const BYTE *)&userType, sizeof userType);
        AuthWriteRegUserName(key, user);
        if (password) {
            char stored[AUTH_USER_PASS_BYTES] = {};
            lstrcpynA(stored, password, sizeof stored);
            INT32 n = EncipherPassword(printer_, stored, sizeof stored);
            ASSERT_GT(n, 0);
            RegSetValueExW(key, L"UserPass", 0, REG_BINARY, (const BYTE *)stored, (DWORD)n);
        }
        RegCloseKey(key);
        ASSERT_TRUE(AuthOpenRegAccountTrackKey(printer_, nullptr, &key));
        AuthWriteRegDepartmentName(key, department);
        RegCloseKey(key);
    }

    // A DC of the printer with its stored settings; deleted at the end of the test.
    HDC MakeDC()
    {
        HDC hdc = CreateDCW(L"WINSPOOL", PrinterName(), nullptr, nullptr);
        EXPECT_TRUE(hdc != nullptr) << GetLastError();
        if (hdc)
            dcs_.push_back(hdc);
        return hdc;
    }
    // The renderer's state of the DC, as the steps read it.
    std::vector<BYTE> State(HDC hdc)
    {
        std::vector<BYTE> block(PDEV_SIZE);
        EXPECT_GT(ExtEscape(hdc, ESC_READ_PDEV, 0, nullptr, PDEV_SIZE, (LPSTR)block.data()), 0);
        return block;
    }
    static const PDEV &Pdev(const std::vector<BYTE> &state) { return *(const PDEV *)state.data(); }

    HMODULE self_ = nullptr, device_ = nullptr;
    HANDLE printer_ = nullptr;
    std::vector<HDC> dcs_;
    BOOL(WINAPI *setScenario_)(LPCSTR, DWORD *) = nullptr;
    void(WINAPI *reset_)(void) = nullptr;
    LPCSTR(WINAPI *log_)(void) = nullptr;
};
