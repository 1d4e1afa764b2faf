// What installing a printer and its settings does, through the driver's own libraries: the
// printer event of the configuration library, and the settings import and export of the
// user-interface library, each loaded by name from the driver directory and released again.
#include "install.h"

#include <windows.h>
#include <winspool.h>
#include <winddiui.h>
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <plat/kept_file.h>
#include <plat/platform.h>
#include "user_file.h"

namespace {

typedef BOOL(WINAPI *PrinterEventFn)(LPWSTR, INT, DWORD, LPARAM);
typedef int(WINAPI *InstallFn)(LPCSTR printerName, LPCSTR filePath);
typedef LPCSTR(WINAPI *ErrorTextFn)(int code);

std::vector<WCHAR> Wide(const std::string &utf8)
{
    std::vector<WCHAR> w(utf8.size() + 1);
    if (MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, w.data(), (int)w.size()) <= 0)
        w.assign(1, 0);
    return w;
}

// A text in the ANSI code page, as the settings functions take their arguments; false when a
// character has no place in it.
bool Ansi(const WCHAR *text, std::string *out)
{
    int n = WideCharToMultiByte(CP_ACP, 0, text, -1, NULL, 0, NULL, NULL);
    std::vector<char> a(n > 0 ? n : 1);
    BOOL lost = FALSE;
    if (n <= 0 || WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, a.data(), n, NULL, &lost) <= 0 || lost)
        return false;
    *out = a.data();
    return true;
}

// The driver's ANSI text in UTF-8, for the terminal.
std::string FromAnsi(LPCSTR text)
{
    int n = text ? MultiByteToWideChar(CP_ACP, 0, text, -1, NULL, 0) : 0;
    if (n <= 1)
        return std::string();
    std::vector<WCHAR> w(n);
    MultiByteToWideChar(CP_ACP, 0, text, -1, w.data(), n);
    int u = WideCharToMultiByte(CP_UTF8, 0, w.data(), -1, NULL, 0, NULL, NULL);
    std::vector<char> s(u > 0 ? u : 1);
    WideCharToMultiByte(CP_UTF8, 0, w.data(), -1, s.data(), u, NULL, NULL);
    return s.data();
}

HMODULE LoadDriverLibrary(const std::string &driverDir, const char *file)
{
    std::vector<WCHAR> path;
    return WindowsPath(driverDir + "/" + file, &path) ? LoadLibraryW(path.data()) : NULL;
}

// What a result of the settings functions means, beside the driver's own text.
const char *const kResults[] = {
    "done",
    "the printer cannot be opened",
    "the printer's settings cannot be obtained",
    "the settings cannot be stored",
    "the printer's device record cannot be read",
    "the printer's device record cannot be written",
    "out of memory",
    "the document cannot be read, or a key of it was refused",
    "the document cannot be written",
    "the administrator defaults cannot be stored",
    "the document was made for another driver",
    "the document was made for another language",
    "unknown error",
    "the document's version is not 1",
};

// Calls the settings function `name` of the user-interface library with the document's path as
// it takes it (`ansiPath`): its result (0 done), or -1 when it cannot be called; a message beside
// any other. `notes`, when given, receives what the driver says beside a result of 0 (the overlay
// rows an import left out).
int CallSettings(const char *name, const std::string &printer, const std::string &driverDir,
                 const std::string &ansiPath, std::string *error, std::string *notes = nullptr)
{
    std::string ansiPrinter;
    if (!Ansi(Wide(printer).data(), &ansiPrinter)) {
        *error = "the printer name cannot be given to the driver's settings functions";
        return -1;
    }
    HMODULE ui = LoadDriverLibrary(driverDir, "TQDRLAVU.DLL");
    InstallFn fn = ui ? (InstallFn)(void *)GetProcAddress(ui, name) : nullptr;
    ErrorTextFn text = ui ? (ErrorTextFn)(void *)GetProcAddress(ui, "SPRINST_GetErrorMsg") : nullptr;
    if (!fn) {
        if (ui)
            FreeLibrary(ui);
        *error = "the driver's user-interface library TQDRLAVU.DLL offers no " + std::string(name);
        return -1;
    }
    // The driver's text of a result of 0 before the call is its plain words: what it says after
    // them once the call is done are its notes.
    const std::string done = text ? FromAnsi(text(0)) : std::string();
    SetLastError(ERROR_SUCCESS);
    int result = fn(ansiPrinter.c_str(), ansiPath.c_str());
    if (notes && result == 0 && text) {
        std::string said = FromAnsi(text(0));
        if (said.size() > done.size() && said.compare(0, done.size(), done) == 0)
            *notes = said.substr(said.find_first_not_of(' ', done.size()));
    }
    // Why the file could not be written, in the system's words.
    std::string system = result == 8 ? SystemReason(GetLastError()) : std::string();
    if (!system.empty())
        *error = system + " (";
    if (result != 0) {
        std::string said = text ? FromAnsi(text(result)) : std::string();
        std::string meaning = result > 0 && result < (int)ARRAYSIZE(kResults) ? kResults[result] : "";
        *error += "result " + std::to_string(result) + (meaning.empty() ? "" : ", " + meaning) +
                  (said.empty() ? "" : ": " + said) + (system.empty() ? "" : ")");
    }
    FreeLibrary(ui);
    return result;
}

// The settings functions take a document's path in the ANSI code page and convert it into at most
// MAX_PATH characters. "" with *ansi the path of `file` as they take it, else why they cannot.
std::string Unfit(const std::string &file, std::string *ansi)
{
    std::vector<WCHAR> path;
    if (!WindowsPath(file, &path))
        return std::string("cannot be resolved (") + strerror(errno) + ")";
    int chars = lstrlenW(path.data());
    if (chars >= MAX_PATH)
        return "has " + std::to_string(chars) + " characters";
    return Ansi(path.data(), ansi) ? "" : "has a character outside that code page";
}

// What the settings functions take, and why neither a document's own path (`own`: "its path has
// 305 characters") nor a copy's in the temporary folder (`copy`) is such a path.
std::string NoDriverPath(const std::string &own, const std::string &copy)
{
    return "the driver's settings functions take a path of at most " + std::to_string(MAX_PATH - 1) +
           " characters in code page " + std::to_string(GetACP()) + ": " + own + ", and a copy in the temporary "
           "folder '" + TempDir() + "' (TMPDIR) " + copy;
}

// A private file (plat/kept_file.h: removed by the signals that end the run) whose path the
// settings functions take: in `folder` (the document's) when they take a path there, else in the
// temporary folder. A file of its own, never the print command's partial file: the driver may put
// a new file in the place of the one it is given.
struct DriverFile {
    plat::KeptFile kept;
    std::string ansi;
    bool inTemp = false;
    DriverFile() = default;
    DriverFile(const DriverFile &) = delete;
    DriverFile &operator=(const DriverFile &) = delete;
    ~DriverFile() { plat::DropKeptFile(&kept); }
};

const char kDriverFilePrefix[] = ".drvprint-";

// The path of the file made as the pattern that fitted, in the code page: it fits too, unless its
// folder was moved or removed meanwhile. False with why.
bool DriverPathFits(DriverFile *f, std::string *why)
{
    std::string unfit = Unfit(f->kept.partial, &f->ansi);
    if (!unfit.empty())
        *why = "its file for the driver, '" + f->kept.partial + "', " + unfit;
    return unfit.empty();
}

// `folder` "": the document's own path cannot be given, and `own` says why ("its path has 305
// characters"); else `own` names the file beside it ("a file beside it"). False with why.
bool OpenDriverFile(const std::string &folder, std::string own, DriverFile *f, std::string *why)
{
    if (!folder.empty()) {
        std::string unfit = Unfit(folder + "/" + kDriverFilePrefix + "XXXXXX", &f->ansi);
        if (unfit.empty()) {
            // Its six random characters keep the path the pattern's length, in the code page.
            if (plat::OpenKeptFile(folder, kDriverFilePrefix, &f->kept))
                return DriverPathFits(f, why);
            *why = strerror(errno);
            return false;
        }
        own += " " + unfit;
    }
    f->inTemp = true;
    std::string unfit = Unfit(std::string(TempDir()) + "/" + kDriverFilePrefix + "XXXXXX", &f->ansi);
    if (unfit.empty() && plat::OpenKeptFile(TempDir(), kDriverFilePrefix, &f->kept))
        return DriverPathFits(f, why);
    *why = NoDriverPath(own, unfit.empty() ? std::string("cannot be made: ") + strerror(errno) : unfit);
    return false;
}

}  // namespace

bool WindowsPath(const std::string &path, std::vector<WCHAR> *out)
{
    std::string dir = DirName(path);
    std::string name = path.substr(path.rfind('/') + 1);
    char abs[PATH_MAX];
    if (name.empty() || !realpath(dir.c_str(), abs))
        return false;
    // "Z:" and a UTF-16 unit at most for each byte.
    std::string full = std::string(abs) + "/" + name;
    out->assign(full.size() + 3, 0);
    return PlatToWindowsPath(full.c_str(), out->data(), (DWORD)out->size());
}

bool CheckConfigLibrary(const std::string &driverDir, const std::string &config, std::string *error)
{
    // Mapped without its DllMain: only its export table is asked.
    std::vector<WCHAR> path;
    HMODULE lib = WindowsPath(driverDir + "/" + config, &path) ? LoadLibraryExW(path.data(), NULL, DONT_RESOLVE_DLL_REFERENCES)
                                                              : NULL;
    bool events = lib && GetProcAddress(lib, "DrvDocumentEvent");
    if (lib)
        FreeLibrary(lib);
    if (!events)
        *error = "'" + driverDir + "/" + config + "', named as the configuration library, is not one: " +
                 (lib ? "it has no DrvDocumentEvent, the entry point that takes a job's document events"
                      : "it is not a library");
    return events;
}

std::vector<std::string> InitializePrinter(const std::string &printer, const std::string &driverDir,
                                           const std::string &config)
{
    std::vector<std::string> leftOut;
    std::vector<WCHAR> name = Wide(printer);
    HANDLE h = NULL;
    PRINTER_DEFAULTSW all = {NULL, NULL, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(name.data(), &h, &all))
        return leftOut;
    DWORD type = 0, done = 0, size = 0;
    bool initialized = GetPrinterDataW(h, (LPWSTR)L"InitializeData", &type, (LPBYTE)&done, sizeof done, &size) ==
                           ERROR_SUCCESS && done == 1;
    ClosePrinter(h);
    if (initialized)
        return leftOut;
    // What the driver answers is not the installation's concern: the printer stays.
    HMODULE lib = LoadDriverLibrary(driverDir, config.c_str());
    PrinterEventFn event = lib ? (PrinterEventFn)(void *)GetProcAddress(lib, "DrvPrinterEvent") : nullptr;
    if (event)
        event(name.data(), PRINTER_EVENT_INITIALIZE, 0, 0);
    if (lib)
        FreeLibrary(lib);
    // The factory presets the driver left out, as it notes them in the printer's data.
    WCHAR text[1024] = {};
    if (OpenPrinterW(name.data(), &h, &all)) {
        if (GetPrinterDataW(h, (LPWSTR)L"EasySetRefused", &type, (LPBYTE)text, sizeof text - sizeof(WCHAR), &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ) {
            char utf8[4 * ARRAYSIZE(text)] = {};
            WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8 - 1, NULL, NULL);
            std::string all8 = utf8;
            for (size_t at = 0; at < all8.size();) {
                size_t end = all8.find('\n', at);
                if (end == std::string::npos)
                    end = all8.size();
                if (end > at)
                    leftOut.push_back(all8.substr(at, end - at));
                at = end + 1;
            }
        }
        ClosePrinter(h);
    }
    return leftOut;
}

bool ImportSettings(const std::string &printer, const std::string &driverDir, const std::string &file,
                    std::string *error, std::string *notes)
{
    // A document whose own path the driver cannot take is given to it as a private copy.
    std::string ansi, why, own = Unfit(file, &ansi);
    DriverFile copy;
    if (!own.empty()) {
        int from = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        bool copied = false;
        if (from < 0)
            why = strerror(errno);
        else if (OpenDriverFile("", "its path " + own, &copy, &why) && !(copied = CopyInto(from, copy.kept.fd)))
            why = std::string("its copy for the driver cannot be written: ") + strerror(errno);
        if (from >= 0)
            close(from);
        if (!copied) {
            *error = "cannot read " + Named(FileRole::Settings, file) + ": " + why + "; the printer's settings are unchanged";
            return false;
        }
        ansi = copy.ansi;
    }
    int result = CallSettings("SPRINST_SettingImport", printer, driverDir, ansi, &why, notes);
    if (result == 0)
        return true;
    // Only a failure to store comes after the import has stored something.
    bool unchanged = result != 3 && result != 5;
    *error = Named(FileRole::Settings, file) + " was refused (" + why + ")" +
             (unchanged ? "; the printer's settings are unchanged" : "");
    return false;
}

bool ExportSettings(const std::string &printer, const std::string &driverDir, const std::string &file,
                    const std::string &shown, std::string *error)
{
    // The driver writes a file of its own beside the document (or, where it cannot take a path
    // there, in the temporary folder), which is then copied into `file`.
    DriverFile written;
    std::string why;
    bool ok = OpenDriverFile(DirName(file), "a file beside it", &written, &why);
    if (ok && CallSettings("SPRINST_SettingExport", printer, driverDir, written.ansi, &why) != 0) {
        if (written.inTemp)
            why = "it is written first into the temporary folder '" + std::string(TempDir()) +
                  "' (TMPDIR), and cannot be written there: " + why;
        ok = false;
    }
    if (ok) {
        // Read by its name: the driver may have put a new file in its place.
        int from = open(written.kept.partial.c_str(), O_RDONLY | O_CLOEXEC);
        int to = from < 0 ? -1 : open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
        ok = to >= 0 && CopyInto(from, to);
        int err = errno;
        if (to >= 0 && close(to) != 0 && ok) {
            ok = false;
            err = errno;
        }
        if (from >= 0)
            close(from);
        if (!ok)
            why = strerror(err);
    }
    if (!ok)
        *error = "cannot write " + Named(FileRole::Export, shown) + ": " + why + "; the file is left as it was";
    return ok;
}
