// The print path as users take it: driver variants, the settings template as a DEVMODE, and runs
// of the print command.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>
#include "devmode_check.h"
#include "job_devmode.h"
#include "oemdev_table.h"
#include "variant_driver.h"

// What one run of the print command did: its exit status, what it said, the job it wrote.
struct PrintRun {
    int status = -1;
    std::string said, job;
    bool wroteFile = false;
    std::vector<std::string> otherFiles;   // beside the job's file when the command ended
};
// Runs a shell command line: its status as pclose gives it (-1: not run), and what it writes to
// standard output appended to `said`.
int RunShell(const std::string &line, std::string *said);
// Runs the print command with `args` (shell words) and -o into a fresh directory.
PrintRun RunDrvprint(const std::string &args);

struct PrinterFiles;
// The printer of the driver directory `driverDir` added in this process as the print command adds
// it, into an empty registry and spooler, and its factory presets installed. False with the reason.
bool AddFreshPrinter(const std::string &driverDir, PrinterFiles *files, std::string *error);

// Record fields by their settings-document names, with the numbers to write into them as they are.
typedef std::vector<std::pair<std::string, LONG>> RawFields;
// Where a record field named as the settings document names it lies ("nCopies",
// "PTInfoEach[3].szKey", "WmkInfo.wSize": the chosen watermark's), and what it holds.
bool RecordFieldAt(const std::string &key, UINT *offset, UINT *size, OemFieldKind *kind);
// A job printed in this process as an application prints it with a record of its own: the print
// command's DEVMODE for `options` (as named options and --set give them) on a printer of the
// driver directory `driverDir`, then `fields` written into its record unchecked, the test page
// printed through a printer DC of the real libraries. Status 0 when printed, else 1 (or -1 when
// no job was started) with the reason in `said`.
// `prepare`, when given, is called with the printer opened for administration once it is set up
// (to store printer data such as its custom papers).
PrintRun PrintRawRecord(const std::string &driverDir, const std::vector<std::pair<std::string, std::string>> &options,
                        const RawFields &fields, int pages = 1, const std::function<void(HANDLE)> &prepare = nullptr);

// The job with what differs from run to run (the job's identifier and date) blanked.
std::string ComparableJob(std::string job);

// A file's bytes as text.
std::string ReadText(const std::string &path);
// The settings of the printer kept in `state`, as the print command exports them into `doc`; the
// test fails when the export does.
std::string ExportedSettings(const std::string &state, const std::string &doc);
// A settings document with the values of some keys replaced; each key must be there.
std::string WithValues(std::string text, const std::vector<std::pair<std::string, std::string>> &values);

// The value of a PJL SET line of the job header, "(none)" without one.
std::string PjlValue(const std::string &job, const std::string &name);
// The job's PJL SET lines that depend on the settings alone (not on the time or the run).
std::vector<std::string> SettingLines(const std::string &job);

// The decoded operator lines of a job's PCL XL stream that begin with `op` ("BeginPage").
std::vector<std::string> DumpLines(const std::string &job, const char *op);
// The value of attribute `name` on a decoded operator line; "(none)" without it.
std::string Attribute(const std::string &line, const std::string &name);
