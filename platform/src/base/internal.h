// Shared internals of the stand-in: handle table, text conversion, path helpers.
#pragma once

#include <sys/stat.h>
#include <string>
#ifdef _WIN32
#include <windows.h>   // the spooler's Windows build (a test component) uses the real headers
#else
#include "../../include/windows.h"
#endif
#include "../../include/plat/platform.h"

namespace plat {

// ---- kernel-object handles: a table with a free list; stale or forged handles are rejected.
enum HandleKind { HK_ANY = 0, HK_FILE, HK_FIND, HK_HEAP, HK_TOKEN, HK_PRINTER, HK_OTHER, HK_REGKEY };

struct HandleObject {
    HandleKind kind;
    void (*destroy)(HandleObject *self);   // frees the object; called once on close
};

HANDLE HandleAlloc(HandleObject *obj);
// The object of a live handle of that kind (HK_ANY: of any kind), or NULL with
// ERROR_INVALID_HANDLE.
HandleObject *HandleGet(HANDLE h, HandleKind kind);
// Closes a handle; FALSE with ERROR_INVALID_HANDLE when it is not live.
BOOL HandleClose(HANDLE h, HandleKind kind);

// ---- text
std::string Utf16ToUtf8(LPCWSTR s, int cch = -1);
std::u16string Utf8ToUtf16(const std::string &s);
// ANSI code-page text (n bytes, -1: up to its NUL; NULL: empty) as UTF-16.
std::u16string AnsiToUtf16(LPCSTR s, int n = -1);
size_t WLen(LPCWSTR s);
// One character's case, as CharUpperW and CharLowerW map it (lstrcmpiW compares lower cases).
WCHAR UpperChar(WCHAR ch);
WCHAR LowerChar(WCHAR ch);

// ---- paths: Windows path (wide) to Linux path; FALSE with the error set.
BOOL WinToLinux(LPCWSTR winPath, std::string &out);
// WinToLinux, and *found the lstat of the path when it names something as given (st_mode 0 when
// it does not, or when its case had to be resolved).
BOOL WinToLinux(LPCWSTR winPath, std::string &out, struct stat *found);
BOOL WinToLinuxA(LPCSTR winPath, std::string &out);
std::u16string LinuxToWin(const std::string &linuxPath);
// Copies a UTF-16 result with the Windows "buffer too small" protocol of GetModuleFileName-like
// calls: returns characters copied (without NUL) or the size needed (with NUL) when too small.
DWORD CopyOutPath(const std::u16string &s, LPWSTR buf, DWORD cch);

// ---- configuration: changes whenever PlatSetConfig sets or clears a value, so that a value
// derived from the configuration is derived again only then.
unsigned ConfigGeneration();

// errno to a Win32 error
DWORD ErrnoToWin32(int err);

// ---- modules: changes whenever an image registers (a library was loaded), so that what was read
// from a registered image's resources is read again.
unsigned ImageGeneration();

}  // namespace plat
