// The sample model of the driver directory as the renderer builds it, installed as the process
// model for one test and freed after it; and a printer of the driver directory in a fresh
// spooler.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <winspool.h>
#include "devmode.h"
#include "model_build.h"
#include "option_list.h"
#include "device/renderer_model.h"
#include "test_printer.h"
#include "test_support.h"

class SampleModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = g_pModelInfo;
        PddFile *file = PddOpen(WP(DriverFileW("TQDRLAVD.ZPD")));
        ASSERT_NE(nullptr, file);
        model_ = PddBuildModelInfo(file);
        PddClose(file);
        ASSERT_NE(nullptr, model_);
        g_pModelInfo = model_;
    }
    void TearDown() override
    {
        g_pModelInfo = saved_;
        PddFreeModelInfo(model_);
    }
    PaperSizeEntry *Paper(INT32 code)
    {
        return (PaperSizeEntry *)OptionListFindId(model_->PaperSizeList, sizeof(PaperSizeEntry), code);
    }

    ModelInfo *model_ = nullptr;
    ModelInfo *saved_ = nullptr;
};

// The renderer library of the driver directory loaded for a test, with the core's module handle
// pointed at it so that its companion files are found beside it; both put back at the end.
class RendererModuleScope {
public:
    bool Load()
    {
        library_ = LoadLibraryW(WP(DriverFileW("TQDRLAVX.DLL")));
        if (!library_)
            return false;
        saved_ = g_hModule;
        g_hModule = library_;
        return true;
    }
    ~RendererModuleScope()
    {
        if (!library_)
            return;
        g_hModule = saved_;
        FreeLibrary(library_);
    }
    HMODULE Library() const { return library_; }

private:
    HMODULE library_ = NULL;
    HINSTANCE saved_ = NULL;
};

// A block of settings on a paper of the model, at a resolution.
inline void SetPaper(DevModeWorkBlock &b, const PaperSizeEntry *paper, SHORT code, INT32 resolution)
{
    OEMDEV &o = b.dm.oem;
    o.nPaperSize = code;
    o.sizPaper.cx = (SHORT)paper->nWidth;
    o.sizPaper.cy = (SHORT)paper->nLength;
    o.rcMargin.left = (SHORT)paper->margins[0];
    o.rcMargin.top = (SHORT)paper->margins[1];
    o.rcMargin.right = (SHORT)paper->margins[2];
    o.rcMargin.bottom = (SHORT)paper->margins[3];
    o.nResoH = o.nResoV = (SHORT)resolution;
}
