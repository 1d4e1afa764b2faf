// What installing a printer and its settings does, through the driver's own libraries: the
// printer event of the configuration library, and the settings import and export of the
// user-interface library, each loaded by name from the driver directory and released again.
#include "install.h"

#include <windows.h>
#include <winspool.h>
#include <winddiui.h>
#include <climits>
#include <cstdlib>
#include <vector>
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

// Calls the settings function `name` of the user-interface library: its result (0 done), or -1
// when it cannot be called; a message beside any other. `notes`, when given, receives what the
// driver says beside a result of 0 (the overlay rows an import left out).
int CallSettings(const char *name, const std::string &printer, const std::string &driverDir,
                  const std::string &file, std::string *error, std::string *notes = nullptr)
{
    std::vector<WCHAR> path;
    std::string ansiPrinter, ansiPath;
    if (!WindowsPath(file, &path) || !Ansi(path.data(), &ansiPath)) {
        *error = "the path '" + file + "' cannot be given to the driver";
        return -1;
    }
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

}  // namespace

bool WindowsPath(const std::string &path, std::vector<WCHAR> *out)
{
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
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
    std::string why;
    int result = CallSettings("SPRINST_SettingImport", printer, driverDir, file, &why, notes);
    if (result == 0)
        return true;
    // Only a failure to store comes after the import has stored something.
    bool unchanged = result != 3 && result != 5;
    *error = "the settings document '" + file + "' was refused (" + why + ")" +
             (unchanged ? "; the printer's settings are unchanged" : "");
    return false;
}

bool ExportSettings(const std::string &printer, const std::string &driverDir, const std::string &file,
                    const std::string &shown, std::string *error)
{
    std::string why;
    if (CallSettings("SPRINST_SettingExport", printer, driverDir, file, &why) == 0)
        return true;
    *error = "cannot write the settings document '" + shown + "': " + why + "; the file is left as it was";
    return false;
}
