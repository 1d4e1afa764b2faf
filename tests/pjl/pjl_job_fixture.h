// A device state for the job header: the sample model with its device options, tray texts and
// cipher settings, the default settings, the sample's PJL command tables, a spooler printer, and
// a sink that keeps every byte the header writes.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "cipher.h"
#include "device_option_defs.h"
#include "model_build.h"
#include "model_defaults.h"
#include "device/pdev.h"
#include "pjl/pjl_command_data.h"
#include "render_model_fixture.h"
#include "tray_keywords.h"

// A packed record's field read by value (gtest would bind it by reference, unaligned).
template <class T>
T V(T value)
{
    return value;
}

class PjlJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        printer_.Add(L"PJL Office");
        PddFile *file = PddOpen(WP(DriverFileW("TQDRLAVD.ZPD")));
        ASSERT_NE(nullptr, file);
        savedModel_ = g_pModelInfo;
        savedDefs_ = g_pDevOptionDefs;
        model_ = PddBuildModelInfo(file);
        ASSERT_NE(nullptr, model_);
        g_pModelInfo = model_;
        defs_ = BuildDevOptionDefs(file);
        g_pDevOptionDefs = defs_;
        InitDefaultRecords();
        CompleteDefaultOemDev(file, model_, nullptr, nullptr, L"TQDRLAVF.DLL");
        SetDefaultDeviceOption(file, nullptr);
        ReadAllInTrayTexts(file);
        LoadEncryptionSettings(file);
        PddClose(file);
        SetUIAesKeyInfo(printer_.handle);

        pdev_.reset(new PDEV());
        pdev_->handles.hPrinter = printer_.handle;
        pdev_->dmBlock.dm.oem = g_DefaultOemDev;
        pdev_->dmBlock.priv.devOption = g_DefaultDeviceOption;
        lstrcpynW(pdev_->szPrinterName, L"PJL Office", PDEV_NAME_CHARS);
        LoadPjlCommandTables(WP(DriverFileW("TQDRLAVM.ZPD")), &pdev_->commands);
        out_.clear();
        XlSinkInit(&pdev_->sink, Keep, &out_);
    }
    void TearDown() override
    {
        if (pdev_)
            FreePjlCommandTables(&pdev_->commands);
        pdev_.reset();
        if (model_) {
            g_pModelInfo = savedModel_;
            g_pDevOptionDefs = savedDefs_;
            FreeDevOptionDefs(defs_);
            PddFreeModelInfo(model_);
        }
        defs_ = nullptr;
        model_ = nullptr;
        printer_.Remove();
    }

    static BOOL Keep(void *context, const BYTE *pb, DWORD cb)
    {
        ((std::string *)context)->append((const char *)pb, cb);
        return TRUE;
    }

    // The PJL lines written, without their CR LF.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        size_t at = 0;
        while (at < out_.size()) {
            size_t end = out_.find("\r\n", at);
            if (end == std::string::npos)
                end = out_.size();
            lines.push_back(out_.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }
    bool HasLine(const std::string &line) const
    {
        for (const std::string &l : Lines())
            if (l == line)
                return true;
        return false;
    }
    // The first line that begins with prefix, or "" when none does.
    std::string LineWith(const std::string &prefix) const
    {
        for (const std::string &l : Lines())
            if (l.compare(0, prefix.size(), prefix) == 0)
                return l;
        return "";
    }

    OEMDEV &Oem() { return pdev_->dmBlock.dm.oem; }

    TestPrinter printer_;
    ModelInfo *model_ = nullptr, *savedModel_ = nullptr;
    DeviceOptionDef *defs_ = nullptr, *savedDefs_ = nullptr;
    std::unique_ptr<PDEV> pdev_;
    std::string out_;
};
