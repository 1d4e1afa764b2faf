// DOS-style paths over the Linux file system: drive Z: is the Linux root, '\' and '/' both
// separate. A component that does not exist with the exact case is matched case-insensitively,
// as Windows file names are.
#include <dirent.h>
#include <limits.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include "internal.h"

size_t plat::WLen(LPCWSTR s)
{
    size_t n = 0;
    if (s)
        while (s[n])
            n++;
    return n;
}

std::u16string plat::Utf8ToUtf16(const std::string &s)
{
    std::u16string out;
    out.reserve(s.size());   // never more units than bytes
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = (unsigned char)s[i];
        DWORD c;
        int extra;
        if (b < 0x80) { c = b; extra = 0; }
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; extra = 1; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; extra = 2; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; extra = 3; }
        else { out += (char16_t)0xFFFD; i++; continue; }
        bool ok = true;
        for (int k = 1; k <= extra; k++) {
            if (i + k >= s.size() || (((unsigned char)s[i + k]) & 0xC0) != 0x80) { ok = false; break; }
            c = (c << 6) | (((unsigned char)s[i + k]) & 0x3F);
        }
        if (!ok) { out += (char16_t)0xFFFD; i++; continue; }
        i += extra + 1;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += (char16_t)(0xD800 + (c >> 10));
            out += (char16_t)(0xDC00 + (c & 0x3FF));
        } else {
            out += (char16_t)c;
        }
    }
    return out;
}

namespace {

// Resolves each missing component of an absolute Linux path case-insensitively; *found is the
// lstat of a path that is there as given (st_mode 0 otherwise).
std::string ResolveCase(const std::string &path, struct stat *found)
{
    struct stat st;
    found->st_mode = 0;
    if (path.empty() || path[0] != '/')
        return path;
    if (lstat(path.c_str(), found) == 0)
        return path;
    found->st_mode = 0;
    std::string done;
    size_t pos = 1;
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos)
            next = path.size();
        std::string comp = path.substr(pos, next - pos);
        pos = next + 1;
        if (comp.empty())
            continue;
        std::string candidate = done + "/" + comp;
        if (comp != "." && comp != ".." && lstat(candidate.c_str(), &st) != 0) {
            DIR *dir = opendir(done.empty() ? "/" : done.c_str());
            if (dir) {
                while (dirent *e = readdir(dir)) {
                    if (strcasecmp(e->d_name, comp.c_str()) == 0) {
                        candidate = done + "/" + e->d_name;
                        break;
                    }
                }
                closedir(dir);
            }
        }
        done = candidate;
    }
    return done.empty() ? "/" : done;
}

}  // namespace

BOOL plat::WinToLinux(LPCWSTR winPath, std::string &out)
{
    struct stat found;
    return WinToLinux(winPath, out, &found);
}

BOOL plat::WinToLinux(LPCWSTR winPath, std::string &out, struct stat *found)
{
    if (!winPath || !*winPath) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::string p = Utf16ToUtf8(winPath);
    // "\\?\" long-path prefix
    if (p.rfind("\\\\?\\", 0) == 0)
        p = p.substr(4);
    std::string rest;
    if (p.size() >= 2 && p[1] == ':') {
        char drive = (char)(p[0] | 0x20);
        if (drive != 'z') {
            SetLastError(ERROR_INVALID_DRIVE);
            return FALSE;
        }
        rest = p.substr(2);
        if (rest.empty() || (rest[0] != '\\' && rest[0] != '/'))
            rest = "/" + rest;   // "Z:name" is relative to the root of Z:
    } else if (p[0] == '\\' || p[0] == '/') {
        if (p.size() > 1 && (p[1] == '\\' || p[1] == '/')) {
            SetLastError(ERROR_BAD_PATHNAME);   // UNC shares do not exist here
            return FALSE;
        }
        rest = p;
    } else {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd)) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
        rest = std::string(cwd) + "/" + p;
    }
    for (char &c : rest)
        if (c == '\\')
            c = '/';
    std::string collapsed;
    for (char c : rest)
        if (!(c == '/' && !collapsed.empty() && collapsed.back() == '/'))
            collapsed += c;
    if (collapsed.size() > 1 && collapsed.back() == '/')
        collapsed.pop_back();
    out = ResolveCase(collapsed, found);
    return TRUE;
}

BOOL plat::WinToLinuxA(LPCSTR winPath, std::string &out)
{
    if (!winPath) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    int n = MultiByteToWideChar(CP_ACP, 0, winPath, -1, NULL, 0);
    if (n <= 0)
        return FALSE;
    std::u16string w((size_t)n, u'\0');
    MultiByteToWideChar(CP_ACP, 0, winPath, -1, (LPWSTR)&w[0], n);
    return WinToLinux((LPCWSTR)w.c_str(), out);
}

std::u16string plat::LinuxToWin(const std::string &linuxPath)
{
    std::string p = linuxPath;
    if (p.empty() || p[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd))
            p = std::string(cwd) + "/" + p;
    }
    for (char &c : p)
        if (c == '/')
            c = '\\';
    return u"Z:" + Utf8ToUtf16(p);
}

DWORD plat::CopyOutPath(const std::u16string &s, LPWSTR buf, DWORD cch)
{
    if (s.size() + 1 > cch) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return (DWORD)s.size() + 1;
    }
    memcpy(buf, s.c_str(), (s.size() + 1) * sizeof(WCHAR));
    return (DWORD)s.size();
}

extern "C" BOOL PlatToLinuxPath(LPCWSTR winPath, char *linuxPath, DWORD cbLinuxPath)
{
    std::string out;
    if (!plat::WinToLinux(winPath, out))
        return FALSE;
    if (!linuxPath || out.size() + 1 > cbLinuxPath) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memcpy(linuxPath, out.c_str(), out.size() + 1);
    return TRUE;
}

extern "C" BOOL PlatToWindowsPath(const char *linuxPath, LPWSTR winPath, DWORD cchWinPath)
{
    if (!linuxPath) {
        SetLastError(ERROR_BAD_PATHNAME);
        return FALSE;
    }
    std::u16string w = plat::LinuxToWin(linuxPath);
    if (!winPath || w.size() + 1 > cchWinPath) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memcpy(winPath, w.c_str(), (w.size() + 1) * sizeof(WCHAR));
    return TRUE;
}
