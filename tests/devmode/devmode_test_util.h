// Helpers of the settings-service tests: a printer of the driver directory for one test
// (test_printer.h), a custom paper entry, and the sample model as the process's model.
#pragma once

#include <gtest/gtest.h>
#include <string.h>
#include <plat/spooler.h>
#include <winspool.h>
#include <memory>
#include <string>
#include "model_build.h"
#include "paper_extent.h"
#include "pdd_test_util.h"
#include "test_printer.h"
#include "test_support.h"

// A custom paper (0.001 mm) with a printable area `border` in from every edge.
inline CustomPaperEntry CustomPaper(const char *name, SHORT code, INT32 w, INT32 l, INT32 border = 0)
{
    CustomPaperEntry e = {};
    std::u16string n = W(name);
    memcpy(e.szName, n.c_str(), n.size() * sizeof(WCHAR));
    e.nWidth = w;
    e.nLength = l;
    e.nLeft = e.nTop = border;
    e.nRight = w - border;
    e.nBottom = l - border;
    e.nCode = code;
    e.nUnit = 1;
    return e;
}

// The driver directory's description as the process's model while the object lives.
struct SampleModelScope {
    struct Closer {
        void operator()(ModelInfo *m) const { PddFreeModelInfo(m); }
    };
    PddPtr file;
    std::unique_ptr<ModelInfo, Closer> model;
    ModelInfo *before = g_pModelInfo;
    SampleModelScope()
    {
        file = OpenLinux(std::string(TQ_DRIVER_DIR) + "/TQDRLAVD.ZPD");
        if (file)
            model.reset(PddBuildModelInfo(file.get()));
        g_pModelInfo = model.get();
    }
    ~SampleModelScope() { g_pModelInfo = before; }
};
