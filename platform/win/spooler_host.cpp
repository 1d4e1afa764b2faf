// What the spooler's sources take from the Linux stand-in's base, in the spooler's Windows build
// (winspool.drv of the Windows tests): text conversion, the C library's file names, errors and the
// configuration, answered from Windows itself.
#include <errno.h>
#include <stdlib.h>
#include <map>
#include <mutex>
#include <string>
#include "../src/base/internal.h"

namespace {

// Passing -1 makes the count include the terminator, which is cut off at the end: "ab" measures 3
// and leaves 2 characters. A failed conversion leaves the single placeholder NUL to cut, so the
// result is empty.
std::string FromWide(LPCWSTR s, UINT codePage)
{
    int n = WideCharToMultiByte(codePage, 0, s, -1, NULL, 0, NULL, NULL);
    std::string out(n > 0 ? (size_t)n : 1, '\0');
    if (n > 0)
        WideCharToMultiByte(codePage, 0, s, -1, &out[0], n, NULL, NULL);
    out.resize(out.size() - 1);
    return out;
}

// The length is explicit, so no terminator is counted and embedded NULs survive. Empty or
// unconvertible input measures 0 and gives an empty string.
std::u16string ToWide(const std::string &s, UINT codePage)
{
    int n = MultiByteToWideChar(codePage, 0, s.data(), (int)s.size(), NULL, 0);
    std::u16string out(n > 0 ? (size_t)n : 0, u'\0');
    if (n > 0)
        MultiByteToWideChar(codePage, 0, s.data(), (int)s.size(), (LPWSTR)&out[0], n);
    return out;
}

// The C library's form of a directory: '/' separators, no trailing one.
std::string CDir(std::string dir)
{
    for (char &c : dir)
        if (c == '\\')
            c = '/';
    // The size limit keeps a drive root whole: "C:/" stays, while "C:/Temp/" becomes "C:/Temp".
    while (dir.size() > 3 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

std::string TempDir()
{
    char buf[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof buf, buf);
    // A buffer that is too small makes the call return the size it needs, so n must be below the
    // buffer size as well as nonzero.
    return CDir(n && n < sizeof buf ? std::string(buf, n) : std::string("C:/windows/temp"));
}

std::string SystemDir()
{
    char buf[MAX_PATH + 1];
    UINT n = GetSystemDirectoryA(buf, sizeof buf);
    return CDir(n && n < sizeof buf ? std::string(buf, n) : std::string("C:/windows/system32"));
}

std::string WindowsDir()
{
    char buf[MAX_PATH + 1];
    UINT n = GetWindowsDirectoryA(buf, sizeof buf);
    return CDir(n && n < sizeof buf ? std::string(buf, n) : std::string("C:/windows"));
}

std::string UserName()
{
    char buf[256];
    DWORD n = sizeof buf;
    // This call's count includes the terminator, so the name is read up to its NUL;
    // GetComputerNameA's count excludes it and can serve as the length.
    return GetUserNameA(buf, &n) ? std::string(buf) : std::string("user");
}

std::string ComputerName()
{
    char buf[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD n = sizeof buf;
    return GetComputerNameA(buf, &n) ? std::string(buf, n) : std::string("PRINTHOST");
}

std::string Default(const std::string &name)
{
    if (name == "WINPLAT_WINDIR")
        return WindowsDir();
    if (name == "WINPLAT_SYSDIR")
        return SystemDir();
    if (name == "WINPLAT_TEMP")
        return TempDir();
    if (name == "WINPLAT_USER")
        return UserName();
    if (name == "WINPLAT_COMPUTER")
        return ComputerName();
    // Built from Windows' own temp directory, so an override of WINPLAT_TEMP does not move the
    // spool directory.
    if (name == "WINPLAT_SPOOL_DIR")
        return TempDir() + "/winspool-test";
    return std::string();
}

const char *const kNames[] = {"WINPLAT_WINDIR", "WINPLAT_SYSDIR",   "WINPLAT_TEMP",
                              "WINPLAT_USER",   "WINPLAT_COMPUTER", "WINPLAT_SPOOL_DIR"};

bool Known(const char *name)
{
    for (const char *n : kNames)
        if (name && !lstrcmpA(n, name))
            return true;
    return false;
}

// Guards both maps below.
std::mutex g_lock;
std::map<std::string, std::string> g_values;   // overrides and answers; keeps returned pointers alive
std::map<std::string, std::string> g_overrides;

}  // namespace

std::u16string plat::Utf8ToUtf16(const std::string &s) { return ToWide(s, CP_UTF8); }

// The C library takes ANSI file names on Windows.
BOOL plat::WinToLinux(LPCWSTR winPath, std::string &out)
{
    if (!winPath || !*winPath) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // Only the encoding changes here; backslashes stay, whereas LinuxToWin turns '/' into a
    // backslash.
    out = FromWide(winPath, CP_ACP);
    return TRUE;
}

std::u16string plat::LinuxToWin(const std::string &path)
{
    std::u16string w = ToWide(path, CP_ACP);
    for (char16_t &c : w)
        if (c == u'/')
            c = u'\\';
    return w;
}

// The C library keeps the system's own error of its last failed call.
DWORD plat::ErrnoToWin32(int err)
{
    if (err == 0)
        return ERROR_SUCCESS;
    // err only tells success from failure; the code comes from _doserrno, so call this before
    // another C library call can replace it.
    unsigned long os = _doserrno;
    return os ? (DWORD)os : ERROR_GEN_FAILURE;
}

// Overrides, then the environment, then Windows' own answer.
extern "C" const char *PlatGetConfig(const char *name)
{
    if (!Known(name))
        return nullptr;
    std::lock_guard<std::mutex> guard(g_lock);
    std::string value;
    auto o = g_overrides.find(name);
    const char *env = getenv(name);
    if (o != g_overrides.end())
        value = o->second;
    else
        value = env && *env ? std::string(env) : Default(name);
    std::string &slot = g_values[name];
    // Entries are never erased and an unchanged value is not rewritten, so a returned pointer
    // holds until a later call for the same name finds a different value.
    if (slot != value)
        slot = value;
    return slot.c_str();
}

extern "C" BOOL PlatSetConfig(const char *name, const char *value)
{
    if (!Known(name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(g_lock);
    // NULL drops the override, and the next PlatGetConfig falls back to the environment or the
    // default. g_values is left alone, so pointers already handed out stay valid here.
    if (value)
        g_overrides[name] = value;
    else
        g_overrides.erase(name);
    return TRUE;
}
