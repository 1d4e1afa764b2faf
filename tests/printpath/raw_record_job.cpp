// A job an application prints with a settings record as it hands it over: the print command's
// DEVMODE with record fields written as they are, values that no entry check lets in, printed
// through a printer DC of the real libraries in this process.
#include <gtest/gtest.h>
#include <unistd.h>
#include <winspool.h>
#include <plat/platform.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include "devmode_check.h"
#include "install.h"
#include "oemdev_table.h"
#include "print_job.h"
#include "print_path.h"
#include "setting_checks.h"
#include "test_support.h"

// Names starting with "WmkInfo." are looked up in the settings checks, at element 0. Those without
// a row there, and all other names, go to the record's field table. The outputs hold good values
// only when the result is true: `kind` is stored before it is compared with OFK_next.
bool RecordFieldAt(const std::string &key, UINT *offset, UINT *size, OemFieldKind *kind)
{
    const SettingCheck *row = key.compare(0, 8, "WmkInfo.") == 0 ? FindSettingCheck(key.c_str()) : nullptr;
    if (row)
        return SettingFieldOf(row, 0, offset, size) && (*kind = SettingFieldKind(row)) != OFK_next;
    const OemDevField *found;
    // The offset comes from the lookup, which takes the whole key with any index in it; `found`
    // supplies just the size and kind.
    if (!OemDevFindField(key.c_str(), &found, offset))
        return false;
    *size = found->size;
    *kind = found->kind;
    return true;
}

bool AddFreshPrinter(const std::string &driverDir, PrinterFiles *files, std::string *error)
{
    // Clears what an earlier run left behind, since PrintRawRecord skips its closing resets when
    // it returns early.
    PlatRegistryReset();
    PlatSpoolerReset();
    files->printer = "TQDRLAV Printer";
    files->driverDir = driverDir;
    files->dataFile = "TQDRLAVD.ZPD";
    if (!AddDriverPrinter(*files, error))
        return false;
    InitializePrinter(files->printer, files->driverDir, files->config);
    return true;
}

PrintRun PrintRawRecord(const std::string &driverDir, const JobOptions &options, const RawFields &fields, int pages,
                        const std::function<void(HANDLE)> &prepare)
{
    // The status stays -1 through every early return below; it changes once PrintTestDocument has
    // come back.
    PrintRun run;
    PrinterFiles files;
    std::vector<BYTE> dm;
    bool badOption = false;
    if (!AddFreshPrinter(driverDir, &files, &run.said))
        return run;
    // Runs before the DEVMODE is made, so that printer data stored here is already in place by
    // then.
    if (prepare) {
        std::u16string name = PrinterNameW(files.printer);
        PRINTER_DEFAULTSW admin = {NULL, NULL, PRINTER_ALL_ACCESS};
        HANDLE printer;
        if (!OpenPrinterW((LPWSTR)name.c_str(), &printer, &admin)) {
            run.said = "the printer cannot be opened";
            return run;
        }
        prepare(printer);
        ClosePrinter(printer);
    }
    if (!MakeJobDevMode(files, options, &dm, &run.said, &badOption))
        return run;
    // `oem` points into the buffer of `dm`, so the writes below change the DEVMODE that is
    // printed; resizing `dm` would leave it dangling.
    OEMDEV *oem = FindOEMDevPtrInBuffer((DEVMODEW *)dm.data(), dm.size());
    if (!oem)
        return run;
    for (const auto &f : fields) {
        UINT offset, size;
        OemFieldKind kind;
        if (!RecordFieldAt(f.first, &offset, &size, &kind) || kind > OFK_I32) {
            run.said = "no number field " + f.first;
            return run;
        }
        const OemDevField field = {f.first.c_str(), (WORD)offset, (WORD)size, kind, 1, (WORD)size, 0};
        OemDevSetNumber(oem, &field, offset, f.second);
    }
    // Comes after the last write, or the checksum would still be that of the old values.
    UpdateOEMDevChecksum(oem);
    std::string dir = MakeTempDir("rawrecord"), out = dir + "/job.prn";
    std::u16string output = WinPath(out);
    PrintedDocument done = PrintTestDocument(files.printer, dm, pages, WP(output));
    run.status = done.ok ? 0 : 1;
    run.said += done.ok ? "" : "printing failed, error " + std::to_string(done.error);
    // Read after a failure too, so a run with status 1 can still carry a partial job; an empty
    // file counts as none written.
    std::vector<BYTE> job = ReadAll(out);
    run.job.assign(job.begin(), job.end());
    run.wroteFile = !job.empty();
    unlink(out.c_str());
    rmdir(dir.c_str());
    PlatSpoolerReset();
    PlatRegistryReset();
    return run;
}
