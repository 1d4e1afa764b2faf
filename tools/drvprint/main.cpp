// drvprint: adds a printer for a driver directory, prints the built-in test page through GDI as an
// application does, and writes the job's bytes to a file.
#include <windows.h>
#include <winspool.h>
#include <plat/platform.h>
#include <plat/prompt.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <dirent.h>
#include <getopt.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>
#include "devmode_check.h"
#include "form_file_request.h"
#include "install.h"
#include "package.h"
#include "print_job.h"
#include "settings.h"
#include "user_file.h"

namespace {

const char kUsage[] =
    "Usage: drvprint -o FILE [options]\n"
    "       drvprint --export-settings FILE [options]\n"
    "       drvprint --help | --version\n"
    "Prints the built-in test page through the driver, as an application prints through GDI,\n"
    "and writes the print job's bytes (PJL and PCL XL) to FILE. The second form writes the\n"
    "printer's settings to a settings document and prints nothing.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE        the file that receives the job (required unless --export-settings);\n"
    "                           - for standard output (the status lines then go to standard error)\n"
    "  --pages N                pages of the document (1 to 999, default 1)\n"
    "  --paper NAME             a paper of the printer model, by name or number; the model of the\n"
    "                           driver directory has: %s\n"
    "  --orientation portrait|landscape\n"
    "  --copies N               %s\n"
    "  --duplex none|long|short\n"
    "  --set KEY=VALUE          a DEVMODE field the driver reads (dmPaperSize, dmPaperWidth,\n"
    "                           dmPaperLength, dmOrientation, dmCopies, dmDuplex, dmDefaultSource,\n"
    "                           dmMediaType, dmPrintQuality, dmYResolution) or a field of the\n"
    "                           driver's settings record by its settings-document name, as the\n"
    "                           export writes it under [OEMDEV] (nDuplex, nCopies, WmkInfo.szWmkStr,\n"
    "                           ...), checked as the import checks it; may be given several times;\n"
    "                           passwords (szSecretPrintPass, szAuthUserPass, szDepartmentPass,\n"
    "                           szExpensePass) are enciphered as the driver keeps them, with their\n"
    "                           lengths. Another DEVMODE field (dmCollate, dmColor, dmScale ...) and\n"
    "                           a password's length (nSecretPrintPassLen ...) are refused, naming\n"
    "                           what sets the setting (bCollate, nColorMode, szSecretPrintPass ...);\n"
    "                           WmkInfo.szFontName takes a face of the Watermark Setting dialog's\n"
    "                           list, written exactly as there:\n"
    "                           %s\n"
    "  --settings FILE          first make the settings document FILE (as the driver's export\n"
    "                           writes it) the printer's settings, through the driver's own\n"
    "                           import, wherever it stands on the command line; the other options\n"
    "                           then change the job's copy\n"
    "  --export-settings FILE   write the printer's settings to FILE as a settings document\n"
    "                           (after --settings; without -o nothing is printed)\n"
    "  --form-file FILE         the overlay form file a form-creation job (--set bCreateForm=1)\n"
    "                           records into, as named in the driver's file dialog\n"
    "  --driver-dir DIR         the driver directory (default: this build's)\n"
    "  --printer NAME           the printer's name (default \"TQDRLAV Printer\")\n"
    "  --renderer FILE          the renderer in the driver directory, by its name or its path\n"
    "                           (default: the driver file of its file list " PACKAGE_LIST_NAME ")\n"
    "  --config FILE            the configuration library in the driver directory, by its name or\n"
    "                           its path (default: the list's); a library that exports no\n"
    "                           DrvDocumentEvent is refused\n"
    "  --state FILE             keep the registry (printer data and settings) in FILE between runs;\n"
    "                           an empty file is a new state\n"
    "  -h, --help               this text\n"
    "  --version                the print command's version\n"
    "A value follows its option as the next argument or after '=' (--paper=A3), and directly\n"
    "after -o (-ojob.prn). A long option may be shortened while it stays unambiguous (--pag 2).\n"
    "'--' ends the options; the print command takes no other arguments.\n"
    "\n"
    "Settings:\n"
    "  The options are taken in the order given; where two set one setting, the later wins: an\n"
    "  option and a --set (--copies 3 --set nCopies=5 prints 5 copies), a DEVMODE field and its\n"
    "  record field (dmCopies and nCopies, dmDuplex and nDuplex, ...), one key twice, a duplex\n"
    "  edge and a binding position of the other edge (--duplex short --set nBinding=2 binds on the\n"
    "  long edge; --set nBinding=2 --duplex short on the short one), a duplex option and a booklet\n"
    "  (--set nDuplex=3 --duplex none prints one-sided, --duplex long two-sided without the\n"
    "  booklet, --duplex none --set nDuplex=3 the booklet; a booklet of the printer's settings or\n"
    "  of --settings comes before every option). --paper, --orientation, --copies, --duplex and\n"
    "  --set dm* reach the settings as the driver takes an application's DEVMODE, but for that\n"
    "  order (the driver keeps an application's booklet whatever its dmDuplex says): two-sided\n"
    "  printing keeps a binding position of its edge.\n"
    "  Fields the dialogs keep together stay together, in any order: a length given in inches sets\n"
    "  its unit, a back side given alone is one of its own, a watermark field given while no\n"
    "  watermark is chosen (a title too) starts from the printer's watermark at wWmkListPos for the\n"
    "  fields not given, a scale (nScale) given alone turns bScaleAuto off; given beside\n"
    "  bScaleAuto=1, the page is fitted and the scale kept for the dialog.\n"
    "  Numbers are read as the import reads them: decimal, blanks around them and a sign allowed\n"
    "  (' +10' is 10, 010 is 10, 0x10 is refused); a 32-bit unsigned field also takes the signed\n"
    "  number the export writes (WmkInfo.crColor=-16776961 is 4278190335). Texts are UTF-8.\n"
    "  Messages show control characters as \\xNN and repeat a number as it was given.\n"
    "\n"
    "Exit status:\n"
    "  0  the job (and the settings document asked for) was written\n"
    "  1  it was not: the message says why (a driver file missing or damaged, a settings\n"
    "     document refused, a file that cannot be written, the driver's refusal of the job)\n"
    "  2  a usage error: an unknown option, a value an option does not take\n"
    "  A run ended by a signal ends by that signal (a shell reports 128 + its number); SIGINT,\n"
    "  SIGTERM, SIGHUP and SIGPIPE first remove the partial job and the overlay form being made.\n"
    "\n"
    "Environment:\n"
    "  TMPDIR                 the folder of temporary files (default /tmp): a job for standard\n"
    "                         output, a FIFO or a device waits there until it is whole; a\n"
    "                         settings document at a path the driver cannot take is copied\n"
    "                         there for it; the driver's temporary files and the platform's\n"
    "                         Windows folder (winplat/) are there\n"
    "  XDG_CACHE_HOME, HOME   the install check's cache is $XDG_CACHE_HOME/drvprint/checked-files\n"
    "                         (an absolute path), else $HOME/.cache/drvprint/checked-files\n"
    "  DRVPRINT_NO_CACHE      when set and not empty, the cache is neither read nor written: every\n"
    "                         driver file is read at every run\n"
    "  USER                   the user the job is printed for (its PJL user name); \"user\" when\n"
    "                         unset\n"
    "  WINPLAT_USER           the user, before USER\n"
    "  WINPLAT_REGISTRY_FILE  the state file, taken as --state takes it (--state wins)\n"
    "\n"
    "Files:\n"
    "  DIR/" PACKAGE_LIST_NAME "        the driver directory's file list: every file's role, size and\n"
    "                         SHA-256, checked before a printer is added\n"
    "  checked-files          in the cache folder above: the driver files found whole, by device,\n"
    "                         inode, size, modification and change times; a file is read again\n"
    "                         when one of them changes. A change written through a shared mapping\n"
    "                         can leave them as they were: DRVPRINT_NO_CACHE sees every change.\n";

// The long options. Those without a short form are told apart by values past any character.
enum OptionId {
    kOutput = 'o',
    kHelp = 'h',
    kPages = 256,
    kPaper,
    kOrientation,
    kCopies,
    kDuplex,
    kSet,
    kDriverDir,
    kPrinter,
    kRenderer,
    kConfig,
    kState,
    kSettings,
    kExportSettings,
    kFormFile,
    kVersion,
};

const struct option kLongOptions[] = {
    {"output", required_argument, nullptr, kOutput},
    {"pages", required_argument, nullptr, kPages},
    {"paper", required_argument, nullptr, kPaper},
    {"orientation", required_argument, nullptr, kOrientation},
    {"copies", required_argument, nullptr, kCopies},
    {"duplex", required_argument, nullptr, kDuplex},
    {"set", required_argument, nullptr, kSet},
    {"driver-dir", required_argument, nullptr, kDriverDir},
    {"printer", required_argument, nullptr, kPrinter},
    {"renderer", required_argument, nullptr, kRenderer},
    {"config", required_argument, nullptr, kConfig},
    {"state", required_argument, nullptr, kState},
    {"settings", required_argument, nullptr, kSettings},
    {"export-settings", required_argument, nullptr, kExportSettings},
    {"form-file", required_argument, nullptr, kFormFile},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

struct Options {
    bool help = false, version = false;
    std::string output;
    int pages = 1;
    std::vector<std::pair<std::string, std::string>> options;   // named options and --set, in order
    std::string driverDir = TQ_DRIVER_DIR;
    std::string printer = "TQDRLAV Printer";
    std::string renderer, config;   // "": the file list's
    std::string state;
    const char *stateOption = "--state";   // or the environment variable that named the state
    // The environment variable that named the state, or null.
    const char *StateVariable() const { return strcmp(stateOption, "--state") == 0 ? nullptr : stateOption; }
    std::string settings, exportSettings, formFile;
};

// A list of names ("a, b, c") broken into lines of at most 95 columns, the first starting at
// column `indent` and the next ones indented as far; a character from U+1000 on takes two columns.
std::string Wrapped(const std::string &list, size_t indent)
{
    std::string out, line;
    size_t column = indent;
    for (size_t at = 0; at < list.size();) {
        size_t end = list.find(", ", at);
        std::string name = list.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
        at = end == std::string::npos ? list.size() : end + 2;
        size_t columns = 0;
        for (unsigned char c : name)
            columns += (c & 0xC0) == 0x80 ? 0 : c >= 0xE1 ? 2 : 1;
        if (!line.empty() && column + 1 + columns > 95) {
            out += line + "\n" + std::string(indent, ' ');
            line.clear();
            column = indent;
        }
        if (!line.empty()) {
            line += ' ';
            column++;
        }
        line += name;
        column += columns;
    }
    return out + line;
}

// Every message shows a control character of the user's as \xNN, never writes it as it is.
int Usage(const std::string &message)
{
    fprintf(stderr, "drvprint: %s\nTry 'drvprint --help'.\n", ShownText(message).c_str());
    return 2;
}

// Where the status lines go: standard error when the job goes to standard output.
FILE *g_status = stdout;

int Fail(const std::string &message)
{
    fprintf(stderr, "drvprint: %s\n", ShownText(message).c_str());
    return 1;
}

// A status line: what was done beside the job.
void Status(const std::string &message)
{
    fprintf(g_status, "drvprint: %s\n", ShownText(message).c_str());
}

std::u16string W(const std::string &s)
{
    std::vector<WCHAR> w(s.size() + 1);
    int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, w.data(), (int)w.size());
    return n > 0 ? std::u16string((const char16_t *)w.data()) : std::u16string();
}

// An option's long name, by the value getopt_long answers for it.
const char *OptionName(int id)
{
    for (const struct option *l = kLongOptions; l->name; l++)
        if (l->val == id)
            return l->name;
    return "";
}

// Why getopt_long refused the argument `element` (its result ':' for a value missing, else '?'),
// for a usage message. A refused short option within a group is told by optopt alone: element is
// then not the argument it stands in.
std::string Refused(int result, const std::string &element)
{
    const std::string given = element.substr(0, element.find('='));
    const bool isLong = given.compare(0, 2, "--") == 0;
    if (result == ':')
        return "option '" + (isLong ? "--" + std::string(OptionName(optopt)) : "-" + std::string(1, (char)optopt)) +
               "' needs a value";
    if (optopt == kHelp || optopt == kVersion)
        return "option '--" + std::string(OptionName(optopt)) + "' takes no value";
    if (optopt != 0)
        return "unknown option '-" + std::string(1, (char)optopt) + "'";
    std::string candidates;
    int count = 0;
    for (const struct option *l = kLongOptions; l->name; l++)
        if (isLong && strncmp(l->name, given.c_str() + 2, given.size() - 2) == 0)
            candidates += (count++ ? ", --" : "--") + std::string(l->name);
    return count > 1 ? "option '" + given + "' is ambiguous (" + candidates + ")" : "unknown option '" + given + "'";
}

// Parses the command line as getopt_long does; 0 to go on, else the exit code (-1: all done, for
// exit code 0).
int Parse(int argc, char **argv, Options *o)
{
    opterr = 0;
    int id;
    while ((id = getopt_long(argc, argv, ":ho:", kLongOptions, nullptr)) != -1) {
        if (id == ':' || id == '?') return Usage(Refused(id, argv[optind - 1]));
        if (id == kHelp) {
            o->help = true;
            continue;
        }
        if (id == kVersion) {
            o->version = true;
            continue;
        }
        std::string a = std::string("--") + OptionName(id), v = optarg;
        if (v.empty() && (a == "--output" || a == "--state" || a == "--settings" || a == "--export-settings" ||
                          a == "--form-file"))
            return Usage("option '" + a + "' needs a file name, not an empty one");
        if (a == "--output") o->output = v;
        else if (a == "--driver-dir") o->driverDir = v;
        else if (a == "--printer") o->printer = v;
        else if (a == "--renderer") o->renderer = v;
        else if (a == "--config") o->config = v;
        else if (a == "--state") o->state = v;
        else if (a == "--settings") o->settings = v;
        else if (a == "--export-settings") o->exportSettings = v;
        else if (a == "--form-file") o->formFile = v;
        else if (a == "--pages") {
            long long n = 0;
            if (ReadOptionNumber(v, &n) != WN_NONE || n < 1 || n > 999) return Usage("--pages takes a number from 1 to 999");
            o->pages = (int)n;
        } else if (a == "--set") {
            size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0) return Usage("--set takes KEY=VALUE");
            o->options.push_back({v.substr(0, eq), v.substr(eq + 1)});
        } else {
            o->options.push_back({a.substr(2), v});
        }
    }
    if (optind < argc) return Usage("unexpected argument '" + std::string(argv[optind]) + "' (the print command takes options only)");
    // The stand-in would read a registry file named in its variable by itself, with no lock and
    // none of the state's checks: the print command takes it as --state, and the stand-in reads
    // only the state the print command gives it.
    const char *variable = getenv("WINPLAT_REGISTRY_FILE");
    if (o->state.empty() && variable && *variable) {
        o->state = variable;
        o->stateOption = "WINPLAT_REGISTRY_FILE";
    }
    PlatSetConfig("WINPLAT_REGISTRY_FILE", "");
    if (o->help) {
        // The papers are those of the driver directory's model.
        DriverModel model(o->driverDir);
        std::string papers = model.Model() ? PaperNames(model.Model()) : "(its printer description cannot be read)";
        printf(kUsage, papers.c_str(), CopiesRange(model.Model()).c_str(), Wrapped(WatermarkFaceNames(), 27).c_str());
        return -1;
    }
    if (o->version) {
        printf("drvprint (TQDRLAV PCL XL driver) %s\n", DRVPRINT_VERSION);
        return -1;
    }
    // Counted in characters as the DEVMODE holds them, not in bytes of the command line.
    size_t chars = W(o->printer).size();
    if (o->printer.empty() || chars == 0 || chars >= CCHDEVICENAME) return Usage("the printer name needs 1 to 31 characters");
    return o->output.empty() && o->exportSettings.empty() ? Usage("no output file (-o FILE)") : 0;
}

bool IsFile(const std::string &path, bool dir)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && (dir ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
}

// A library given by its path (a name with a slash) is named by its file name when it lies in
// the driver directory, where the printer finds its libraries; false with a message when it is
// elsewhere or missing.
bool LibraryInDriverDir(const std::string &driverDir, std::string *lib, std::string *error)
{
    size_t slash = lib->rfind('/');
    if (slash != std::string::npos) {
        const std::string given = *lib, name = given.substr(slash + 1);
        char dir[PATH_MAX], folder[PATH_MAX];
        if (name.empty() || !realpath(driverDir.c_str(), dir) ||
            !realpath(given.substr(0, slash + 1).c_str(), folder) || strcmp(dir, folder) != 0) {
            *error = "'" + given + "' is not in the driver directory '" + driverDir +
                     "': the printer takes its libraries from there";
            return false;
        }
        *lib = name;
    }
    if (IsFile(driverDir + "/" + *lib, false))
        return true;
    *error = "'" + *lib + "' is missing from the driver directory '" + driverDir + "'";
    return false;
}

// The driver opens its files by their Windows paths, which MAX_PATH bounds: a directory too deep
// for them would leave the renderer without its printer description.
bool PathsFit(const std::string &driverDir, const Package &package, std::string *error)
{
    char abs[PATH_MAX];
    WCHAR dir[MAX_PATH * 2];
    if (!realpath(driverDir.c_str(), abs) || !PlatToWindowsPath(abs, dir, ARRAYSIZE(dir))) {
        *error = "the driver directory '" + driverDir + "' has no Windows path for the driver";
        return false;
    }
    size_t longest = 0;
    for (const PackageFile &f : package.files)
        longest = std::max(longest, f.name.size());
    size_t chars = (size_t)lstrlenW(dir) + 1 + longest;
    if (chars < MAX_PATH)
        return true;
    *error = "the driver directory '" + driverDir + "' is too long a path for the driver: its files' Windows paths "
             "would have up to " + std::to_string(chars) + " characters, and the driver opens at most " +
             std::to_string(MAX_PATH - 1) + " (move the driver directory)";
    return false;
}

// The libraries of the driver directory that are not whole library files (cut short, or not a
// library at all), by name: the loader refuses such a file, and the driver would then print
// without the part it brings, or not start.
std::vector<std::string> DamagedLibraries(const std::string &driverDir)
{
    std::vector<std::string> damaged;
    if (DIR *d = opendir(driverDir.c_str())) {
        while (const dirent *e = readdir(d)) {
            size_t n = strlen(e->d_name);
            std::string path = driverDir + "/" + e->d_name;
            if (n > 4 && strcasecmp(e->d_name + n - 4, ".DLL") == 0 && IsFile(path, false) &&
                !PlatIsWholeImage(path.c_str()))
                damaged.push_back(e->d_name);
        }
        closedir(d);
    }
    std::sort(damaged.begin(), damaged.end());
    return damaged;
}

// What a failed device context means for a user; the data files it names lie in driverDir.
std::string DcError(DWORD error, const std::string &driverDir)
{
    const std::string description = driverDir + "/TQDRLAVD.ZPD", commands = driverDir + "/TQDRLAVM.ZPD";
    switch (error) {
    case ERROR_PROC_NOT_FOUND:
        return "the renderer offers no hook table (QueryFunctionTblPtr): it is not a printer driver's renderer";
    case ERROR_CALL_NOT_IMPLEMENTED: return "the renderer cannot print: a function it needs is missing";
    case ERROR_BAD_DRIVER_LEVEL: return "the renderer's hook table cannot be used";
    case ERROR_MOD_NOT_FOUND: return "a library of the driver is missing";
    case ERROR_BAD_EXE_FORMAT: return "a library of the driver is damaged";
    // The renderer starts only with its printer description.
    case ERROR_DLL_INIT_FAILED:
        return "the renderer cannot start: its printer description '" + description + "' is " +
               (IsFile(description, false) ? "damaged" : "missing");
    // The renderer prints only with its PJL command file, whole.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_DATA:
        return "the PJL command file '" + commands + "' is " + (IsFile(commands, false) ? "damaged" : "missing");
    case ERROR_INVALID_PARAMETER: return "the driver refused the print settings";
    default: return "error " + std::to_string(error);
    }
}

// The printer's name and the driver files it prints with (the data file the install's list names).
PrinterFiles Files(const Options &o, const Package &package)
{
    PrinterFiles files;
    files.printer = o.printer;
    files.driverDir = o.driverDir;
    files.renderer = o.renderer;
    files.config = o.config;
    files.dataFile = package.dataFile;
    return files;
}

// The form file a form-creation job records into, as the user names it in the driver's file
// dialog, which has no window here: the one --form-file gives, else none (as when the user
// cancels the dialog).
std::u16string g_formFile, g_formName;

DWORD WINAPI NameFormFile(FormFileRequest *request)
{
    if (!request || g_formFile.empty() || request->nMode != FORM_REQUEST_NEW)
        return 0;
    lstrcpynW(request->szPath, (LPCWSTR)g_formFile.c_str(), MAX_PATH);
    lstrcpynW(request->szFormName, (LPCWSTR)g_formName.c_str(), FORM_REQUEST_NAME_UNITS);
    return 1;
}

// The state file as the user named it, for the message of a run that waits for it.
std::string g_stateName;

void SayWaiting(const char *)
{
    fprintf(stderr, "drvprint: waiting for the state file '%s', which another run is using\n", g_stateName.c_str());
}

// Why a job holds no bytes, for a user who asked for a print.
std::string EmptyJob(const std::vector<BYTE> &dm, const Options &o, DWORD status)
{
    const OEMDEV *oem = FindOEMDevPtrInBuffer((DEVMODEW *)dm.data(), dm.size());
    if (oem && oem->bCreateForm)
        return o.formFile.empty()
                   ? "a form-creation job (bCreateForm=1) writes no print data, and no form file was named "
                     "(--form-file FILE): nothing was recorded"
                   : "a form-creation job (bCreateForm=1) writes no print data: its first page was recorded "
                     "into the overlay form file '" + o.formFile + "'";
    if (status == JOB_STATUS_DELETED)
        return "the driver cancelled the job: it holds no print data";
    return "the driver wrote no print data for the job";
}

// The driver tells why it refuses a job in a message box; the print command reads each box as
// a user would, answers it by closing it, and repeats its words.
void CloseDriverBox(const char *, LPCWSTR, LPCWSTR) {}

std::string DriverSaid()
{
    DWORD n = PlatGetMessageBoxCalls(NULL, 0);
    std::vector<PlatMessageBoxCall> calls(n);
    PlatGetMessageBoxCalls(calls.data(), n);
    std::string said;
    for (const PlatMessageBoxCall &c : calls) {
        char text[4 * ARRAYSIZE(c.text)];
        if (WideCharToMultiByte(CP_UTF8, 0, c.text, -1, text, sizeof text, NULL, NULL) <= 0)
            continue;
        // The box's lines as one: each break, with the blanks around it, one space.
        std::string line;
        for (const char *ch = text; *ch; ch++) {
            bool blank = *ch == '\n' || *ch == '\r' || *ch == ' ';
            if (!blank)
                line += *ch;
            else if (!line.empty() && line.back() != ' ')
                line += ' ';
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        said += " (the driver said: " + line + ")";
    }
    return said;
}

// Prints the document into the job file's partial file (its Windows form: `output`) and, once
// the job is whole, puts it in place; the exit code.
int Print(const Options &o, const PrinterFiles &files, OutFile *file, const std::u16string &output)
{
    std::u16string name = W(o.printer);
    std::vector<BYTE> dm;
    std::string error;
    bool badOption = false;
    if (!MakeJobDevMode(files, o.options, &dm, &error, &badOption))
        return badOption ? Usage(error) : Fail(error);
    PlatResetMessageBoxes();
    PlatSetPromptFaultHandler(CloseDriverBox);
    PrintedDocument done = PrintTestDocument(o.printer, dm, o.pages, (LPCWSTR)output.c_str());
    if (!done.dcMade) return Fail("cannot print: " + DcError(done.error, o.driverDir) + DriverSaid());
    // The page as the driver reports it to the application, which draws on it accordingly.
    const ReportedPage &r = done.page;
    fprintf(g_status, "drvprint: page %d x %d dots (%d x %d dpi), printable area %d x %d dots from %d,%d (%d x %d mm)\n",
           r.width, r.height, r.dpiX, r.dpiY, r.printableWidth, r.printableHeight, r.offsetX, r.offsetY, r.widthMm,
           r.heightMm);
    int job = done.jobId;
    PlatFinishedJob f = {};
    DWORD n = PlatEnumFinishedJobs((LPCWSTR)name.c_str(), NULL, 0);
    std::vector<PlatFinishedJob> jobs(n);
    PlatEnumFinishedJobs((LPCWSTR)name.c_str(), jobs.data(), n);
    for (const PlatFinishedJob &j : jobs)
        if (j.jobId == (DWORD)job) f = j;
    if (!done.ok) {
        // The message names the file whose write failed: the job file's own, the form file a
        // form-creation job writes at its end (or that its whole form could not replace), or else
        // the recorded pages in the temporary folder.
        const OEMDEV *oem = FindOEMDevPtrInBuffer((DEVMODEW *)dm.data(), dm.size());
        std::string failed;
        if (f.writeError) {
            failed = WriteFailure(*file, f.writeError);
        } else if (oem && oem->bCreateForm && !o.formFile.empty() && (done.failedAtEnd || done.failedAfterEnd)) {
            OutFile form;
            form.role = FileRole::Form;
            form.name = o.formFile;
            failed = done.failedAfterEnd ? ReplaceFailure(form, done.error) : WriteFailure(form, done.error);
        } else {
            failed = RecordedPagesFailure(done.error);
        }
        return Fail(!failed.empty() ? failed : "printing failed (error " + std::to_string(done.error) + ")" + DriverSaid());
    }
    // A job the driver cancelled printed nothing: no file stands for it.
    if (f.size == 0 && f.status == JOB_STATUS_DELETED)
        return Fail("cannot print: " + EmptyJob(dm, o, f.status) + DriverSaid());
    if (!FinishOutFile(file, &error))
        return Fail(error);
    Status(std::to_string(o.pages) + " page(s), " + std::to_string((unsigned long long)f.size) + " bytes written to " +
           (file->ToStdout() ? "standard output" : o.output));
    if (f.size == 0)
        Status(EmptyJob(dm, o, f.status));
    return 0;
}

// The files the command line names, by the rules of their roles: none named twice, the ones read
// readable, the ones written writable; the job and the exported document get their partial files.
bool CheckNamedFiles(const Options &o, OutFile *job, OutFile *exported, OutFile *state, OutFile *form,
                     std::string *error)
{
    const std::vector<NamedFile> named = {
        {FileRole::Settings, "--settings", o.settings}, {FileRole::State, o.stateOption, o.state},
        {FileRole::Form, "--form-file", o.formFile},     {FileRole::Export, "--export-settings", o.exportSettings},
        {FileRole::Job, "-o", o.output},
    };
    if (!CheckDistinctFiles(named, error) ||
        (!o.settings.empty() && !CheckInFile(FileRole::Settings, o.settings, error)) ||
        (!o.state.empty() && (!CheckOutFile(FileRole::State, o.state, state, error, o.StateVariable()) ||
                              !CheckInFile(FileRole::State, o.state, error, o.StateVariable()))) ||
        (!o.formFile.empty() && !CheckOutFile(FileRole::Form, o.formFile, form, error)))
        return false;
    if (!o.output.empty() && !OpenOutFile(FileRole::Job, o.output, job, error))
        return false;
    if (!o.exportSettings.empty() && !OpenOutFile(FileRole::Export, o.exportSettings, exported, error)) {
        DropOutFile(job);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    Options o;
    if (int rc = Parse(argc, argv, &o)) return rc < 0 ? 0 : rc;
    if (!IsFile(o.driverDir, true))
        return Fail("the driver directory '" + o.driverDir + "' does not exist (build the driver first)");
    // The installation is the package as built: every file of its list there and unaltered.
    Package package;
    std::string error;
    if (!ReadPackage(o.driverDir, &package, &error) || !CheckPackage(o.driverDir, package, &error) ||
        !PathsFit(o.driverDir, package, &error))
        return Fail("cannot install the driver: " + error);
    if (o.renderer.empty()) o.renderer = package.driverFile;
    if (o.config.empty()) o.config = package.configFile;
    for (std::string *lib : {&o.renderer, &o.config})
        if (!LibraryInDriverDir(o.driverDir, lib, &error))
            return Fail(error);
    std::vector<std::string> damaged = DamagedLibraries(o.driverDir);
    if (!damaged.empty()) {
        std::string names;
        for (const std::string &lib : damaged)
            names += (names.empty() ? "'" : ", '") + o.driverDir + "/" + lib + "'";
        bool one = damaged.size() == 1;
        return Fail(std::string(one ? "the driver library " : "the driver libraries ") + names +
                    (one ? " is" : " are") + " damaged (cut short or not a library): reinstall the driver");
    }
    if (!CheckConfigLibrary(o.driverDir, o.config, &error)) return Fail(error);
    // The files named are checked by the rules of their roles before anything is written; the
    // job and the exported document are written beside their names and take them only when whole.
    OutFile file, exported, state, formFile;
    if (!CheckNamedFiles(o, &file, &exported, &state, &formFile, &error))
        return Fail(error);
    auto dropAndFail = [&](const std::string &message) {
        DropOutFile(&file);
        DropOutFile(&exported);
        return Fail(message);
    };
    if (file.ToStdout() || exported.ToStdout()) g_status = stderr;
    WCHAR output[MAX_PATH * 2] = {};
    if (!o.output.empty()) {
        char abs[PATH_MAX];
        if (!realpath(file.kept.partial.c_str(), abs) || !PlatToWindowsPath(abs, output, ARRAYSIZE(output)))
            return dropAndFail("cannot write the job file '" + o.output + "': it has no Windows path for the driver");
    }
    if (!o.formFile.empty()) {
        // Through a link, the driver makes the link's target anew; the link stays a link. The
        // driver gives the new form the earlier one's mode and owner, or a new file's.
        std::vector<WCHAR> form;
        if (!DriverPath(formFile, &form, &error))
            return dropAndFail(error);
        std::string base = o.formFile.substr(o.formFile.rfind('/') + 1);
        g_formFile = (const char16_t *)form.data();
        g_formName = W(base.substr(0, base.rfind('.')));
    }
    PlatSetExportStandIn(L"TQDRLAVU.DLL", "GetFormFileName", (FARPROC)NameFormFile);
    // Runs that share a state file take turns from here to their end, and write it once, at
    // the end.
    if (!o.state.empty()) {
        g_stateName = o.state;
        PlatSetRegistryWaitNotice(SayWaiting);
        PlatRegistryWriteOnSave(TRUE);
        PlatSetConfig("WINPLAT_REGISTRY_FILE", state.target.c_str());
        char why[1024];
        if (!PlatRegistryLoad(why, sizeof why))
            return dropAndFail("cannot read " + Named(FileRole::State, o.state, o.StateVariable()) + ": " + why +
                               "; nothing was printed, and the file is left as it was");
    }
    int rc = 0;
    const PrinterFiles files = Files(o, package);
    if (!AddDriverPrinter(files, &error)) {
        rc = Fail(error);
    } else {
        // A factory preset the driver left out is named with its key: the other presets and the
        // print go on.
        for (const std::string &preset : InitializePrinter(o.printer, o.driverDir, o.config)) {
            size_t colon = preset.find(": ");
            Status("the factory preset " + preset.substr(0, colon) + " was not installed (" +
                   (colon == std::string::npos ? "" : preset.substr(colon + 2)) + ")");
        }
        // What the import took otherwise than a document it took gives it (an overlay row whose
        // file is no form file, a twin the unit shown overrides, an order the lists complete) is
        // named; the print goes on.
        std::string notes;
        bool imported = o.settings.empty() || ImportSettings(o.printer, o.driverDir, o.settings, &error, &notes);
        if (!notes.empty())
            Status("the settings document '" + o.settings + "' was imported without a part of it: " + notes);
        // A watermark face the system lacks stays in the settings, as the import keeps it: what
        // becomes of the watermark is told.
        bool wmkOn = false;
        const std::string face = imported && !o.settings.empty() ? MissingWatermarkFace(o.printer, o.driverDir, &wmkOn)
                                                                   : std::string();
        if (!face.empty())
            Status("the settings document '" + o.settings + "' was imported with a watermark face the system does not "
                   "have (WmkInfo.szFontName '" + face + "'): " +
                   (wmkOn ? "jobs print without the watermark" : "a job that turns the watermark on prints without it"));
        if (!imported)
            rc = Fail(error);
        else if (!o.exportSettings.empty() &&
                 (!ExportSettings(o.printer, o.driverDir, exported.kept.partial, o.exportSettings, &error) ||
                  !FinishOutFile(&exported, &error)))
            rc = Fail(error);
        else if (!o.output.empty())
            rc = Print(o, files, &file, std::u16string((const char16_t *)output));
    }
    if (rc != 0) {
        DropOutFile(&file);
        DropOutFile(&exported);
    }
    // The printer's state is kept whether the job printed or not; not kept, it fails the run.
    char why[1024];
    if (!o.state.empty() && !PlatRegistrySave(why, sizeof why))
        rc = Fail("cannot write " + Named(FileRole::State, o.state, o.StateVariable()) + ": " + why +
                  "; the printer's changes of this run are not kept, and the file is left as it was");
    return rc;
}
