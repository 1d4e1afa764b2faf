// A device state of the real renderer for the escape tests, and files in a temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include <plat/ddi.h>
#include <plat/platform.h>
#include <winddi.h>
#include "hooks/hooks.h"
#include "device/pdev.h"
#include "render_model_fixture.h"

// Runs escape calls against a real device state instead of a mock. SetUp loads the renderer
// module, registers a printer, then enables, creates and completes the device, and puts its handle
// into an otherwise zeroed surface. The Escape helpers pass that surface to DrvEscape, so tests
// can call an escape and then inspect pdev_ for its effect. TearDown undoes the steps in reverse.
class EscapeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module_.Load());
        printer_.Add(L"Escape Printer");
        DHPDEV d = drvhook::DrvEnablePDEV(NULL, (LPWSTR)L"IP_10.1.2.3", HS_DDI_MAX, patterns_, sizeof gi_,
                                          (ULONG *)&gi_, sizeof di_, &di_, NULL, (LPWSTR)L"Escape Printer",
                                          printer_.handle);
        ASSERT_NE(nullptr, d);
        hdev_ = PlatDdiCreateDevice(DrvFnTable, DRV_HOOK_COUNT, d);
        drvhook::DrvCompletePDEV(d, hdev_);
        pdev_ = (PDEV *)d;
        memset(&so_, 0, sizeof so_);
        so_.dhpdev = d;
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a failed assertion in SetUp; pdev_ is then still
        // null and there is no device to take down.
        if (pdev_) {
            Escape(0x2000E);
            // The handle lives inside the device state, so it must be closed before
            // DrvDisablePDEV, and reset so that no stale handle remains there.
            if (pdev_->job.hFormFile != INVALID_HANDLE_VALUE)
                CloseHandle(pdev_->job.hFormFile);
            pdev_->job.hFormFile = INVALID_HANDLE_VALUE;
            drvhook::DrvDisablePDEV((DHPDEV)pdev_);
            PlatDdiDeleteDevice(hdev_);
        }
        // The count is global, so references left by one test would carry over into the next.
        while (RendererModelRefCount > 0)
            ReleaseRendererModel();
        printer_.Remove();
    }

    ULONG Escape(ULONG code, const void *in = nullptr, ULONG cjIn = 0, void *out = nullptr, ULONG cjOut = 0)
    {
        // DrvEscape takes each size before its pointer, the reverse of this helper's order.
        return drvhook::DrvEscape(&so_, code, cjIn, (PVOID)in, cjOut, out);
    }
    ULONG Escape(ULONG code, const std::vector<BYTE> &in, void *out = nullptr, ULONG cjOut = 0)
    {
        return Escape(code, in.data(), (ULONG)in.size(), out, cjOut);
    }

    // A Windows path of a new file name in a temporary folder of this test.
    std::u16string TempFile(const char *name)
    {
        // The folder is made on first use; later names in the same test share it.
        if (dir_.empty())
            dir_ = MakeTempDir("escapes");
        WCHAR buf[MAX_PATH * 2];
        PlatToWindowsPath((dir_ + "/" + name).c_str(), buf, ARRAYSIZE(buf));
        return std::u16string((const char16_t *)buf);
    }

    PDEV *pdev_ = nullptr;
    SURFOBJ so_;
    RendererModuleScope module_;
    TestPrinter printer_;
    HDEV hdev_ = NULL;
    GDIINFO gi_;
    DEVINFO di_;
    HSURF patterns_[HS_DDI_MAX];
    std::string dir_;
};
