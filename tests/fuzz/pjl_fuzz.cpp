// Fuzz target: the PJL template expander and variable resolver. The first byte chooses what is
// fuzzed: an even byte, one template text (up to its NUL) expanded against the job's settings;
// an odd byte, the whole job header and trailer from the sample model's command tables. The rest
// of the input changes the settings record (the sample's defaults) as TqFuzzPatch reads it:
// values that an application's DEVMODE or the user interface can set.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include <plat/registry.h>
#include <plat/spooler.h>
#include <winspool.h>

#include "cipher.h"
#include "device_option_defs.h"
#include "fuzz_support.h"
#include "model_build.h"
#include "model_defaults.h"
#include "device/pdev.h"
#include "pjl/pjl_command_check.h"
#include "pjl/pjl_command_data.h"
#include "pjl/pjl_job_header.h"
#include "pjl/pjl_template.h"
#include "device/renderer_model.h"
#include "tray_keywords.h"

namespace {

struct Fixture {
    HANDLE printer = NULL;
    PjlCommandTables commands = {};
    bool ready = false;

    // Given back at the end, so that the leak check sees only what the runs lost.
    ~Fixture()
    {
        FreePjlCommandTables(&commands);
        FreeDevOptionDefs(g_pDevOptionDefs);
        g_pDevOptionDefs = NULL;
        PddFreeModelInfo(g_pModelInfo);
        g_pModelInfo = NULL;
        if (printer)
            ClosePrinter(printer);
        PlatSpoolerReset();
    }
};

Fixture &Setup()
{
    static Fixture f;
    if (f.ready)
        return f;
    f.ready = true;
    PlatRegistryReset();
    PlatSpoolerReset();
    WCHAR dir[MAX_PATH];
    TqFuzzDriverFile("", dir, MAX_PATH);
    PlatPrinterSetup setup = {};
    setup.printerName = L"PJL Fuzz";
    setup.driverName = L"PJL Fuzz Driver";
    setup.driverDirectory = dir;
    PRINTER_DEFAULTSW defaults = {NULL, NULL, PRINTER_ALL_ACCESS};
    if (!PlatAddPrinter(&setup) || !OpenPrinterW((LPWSTR)L"PJL Fuzz", &f.printer, &defaults))
        abort();
    WCHAR path[MAX_PATH];
    TqFuzzDriverFile("TQDRLAVD.ZPD", path, MAX_PATH);
    PddFile *file = PddOpen(path);
    if (!file)
        abort();
    g_pModelInfo = PddBuildModelInfo(file);
    g_pDevOptionDefs = BuildDevOptionDefs(file);
    InitDefaultRecords();
    CompleteDefaultOemDev(file, g_pModelInfo, nullptr, nullptr, L"TQDRLAVF.DLL");
    SetDefaultDeviceOption(file, nullptr);
    ReadAllInTrayTexts(file);
    LoadEncryptionSettings(file);
    PddClose(file);
    SetUIAesKeyInfo(f.printer);
    TqFuzzDriverFile("TQDRLAVM.ZPD", path, MAX_PATH);
    LoadPjlCommandTables(path, &f.commands);
    if (!f.commands.pStart)
        abort();
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fixture &f = Setup();
    if (size == 0)
        return 0;
    PDEV *pdev = (PDEV *)GlobalAlloc(GPTR, sizeof(PDEV));
    if (!pdev)
        return 0;
    DWORD sum = 0;
    XlSinkInit(&pdev->sink, TqFuzzSinkTouch, &sum);
    pdev->handles.hPrinter = f.printer;
    lstrcpynW(pdev->szPrinterName, L"PJL Fuzz", PDEV_NAME_CHARS);
    pdev->dmBlock.dm.oem = g_DefaultOemDev;
    pdev->dmBlock.priv.devOption = g_DefaultDeviceOption;
    pdev->commands = f.commands;

    FuzzInput in = {data + 1, size - 1};
    if (data[0] % 2 == 0) {
        const uint8_t *nul = (const uint8_t *)memchr(in.p, 0, in.left);
        size_t cch = nul ? (size_t)(nul - in.p) : in.left;
        std::string text((const char *)in.p, cch);
        size_t got;
        in.Take(nul ? cch + 1 : cch, &got);
        TqFuzzPatch(&in, &pdev->dmBlock, sizeof pdev->dmBlock);
        PjlResolveContext ctx = {pdev, NULL, 0, 0, NULL};
        BYTE out[PJL_COMMAND_BUFFER_SIZE];
        DWORD cb = 0;
        ExpandPjlTemplate(text.c_str(), ResolvePjlVariable, &ctx, out, sizeof out, &cb);
        ExpandPjlOption(&ctx, text.c_str());
        PjlTemplateReadsAsCommands(text.c_str());
    } else {
        TqFuzzPatch(&in, &pdev->dmBlock, sizeof pdev->dmBlock);
        WritePjlJobHeader(pdev);
        WritePjlJobTrailer(pdev);
    }
    GlobalFree(pdev);
    return 0;
}

// Every option text of the sample's tables that holds a placeholder, and the whole header with
// a few settings changed.
bool TqFuzzWriteSeeds()
{
    Fixture &f = Setup();
    int n = 0;
    bool ok = true;
    const PjlCommandEntry *tables[] = {f.commands.pBeginPage, f.commands.pStart, f.commands.pEnd};
    for (const PjlCommandEntry *t : tables)
        for (const PjlCommandEntry *e = t; e && e->szName[0]; e++)
            for (const PjlCommandOption *o = e->pOptions; o && o->szName[0]; o++) {
                if (!strchr(o->szText, '%'))
                    continue;
                // The selector byte 0, then the template with its NUL.
                size_t cb = strlen(o->szText) + 1;
                std::vector<uint8_t> seed(1 + cb, 0);
                memcpy(&seed[1], o->szText, cb);
                char name[32];
                snprintf(name, sizeof name, "template-%03d", n++);
                ok = ok && TqFuzzPutSeed(name, seed.data(), seed.size());
            }
    std::vector<uint8_t> header(1, 1);
    ok = ok && TqFuzzPutSeed("header-defaults", header.data(), header.size());
    const DWORD offsetOfOem = offsetof(DevModeWorkBlock, dm.oem);
    BYTE two = 2;
    TqFuzzAddPatch(&header, offsetOfOem + offsetof(OEMDEV, nDuplex), &two, 1);
    const char user[] = "Fuzz \"User\"";
    TqFuzzAddPatch(&header, offsetOfOem + offsetof(OEMDEV, szAuthUserName), user, sizeof user);
    return ok && n > 0 && TqFuzzPutSeed("header-changed", header.data(), header.size());
}
