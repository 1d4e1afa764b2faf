// DOS-style paths over the Linux file system: drive Z: is the Linux root, '\' and '/' both
// separate. A component that does not exist with the exact case is matched case-insensitively,
// as Windows file names are.
#include <dirent.h>
#include <limits.h>
#include <string.h>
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

namespace {

// Appends UTF-8 text as UTF-16; a byte that starts no valid sequence reads as U+FFFD.
void AppendUtf8(std::u16string &out, const char *s, size_t size)
{
    out.reserve(out.size() + size);   // never more units than bytes
    size_t i = 0;
    while (i < size) {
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
            if (i + k >= size || (((unsigned char)s[i + k]) & 0xC0) != 0x80) { ok = false; break; }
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
}

}  // namespace

std::u16string plat::Utf8ToUtf16(const std::string &s)
{
    std::u16string out;
    AppendUtf8(out, s.data(), s.size());
    return out;
}

namespace {

// Resolves each missing component of an absolute Linux path case-insensitively, in place; *found
// is the lstat of a path that is there as given (st_mode 0 otherwise).
void ResolveCase(std::string &path, struct stat *found)
{
    struct stat st;
    found->st_mode = 0;
    if (path.empty() || path[0] != '/')
        return;
    if (lstat(path.c_str(), found) == 0)
        return;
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
    path = done.empty() ? "/" : done;
}

}  // namespace

BOOL plat::WinToLinux(LPCWSTR winPath, std::string &out)
{
    struct stat found;
    return WinToLinux(winPath, out, &found);
}

// Worked in place in the caller's string: a path only ever shrinks, but for a relative one's
// directory in front.
BOOL plat::WinToLinux(LPCWSTR winPath, std::string &out, struct stat *found)
{
    auto fail = [&](DWORD error) {
        out.clear();
        SetLastError(error);
        return FALSE;
    };
    if (!winPath || !*winPath)
        return fail(ERROR_PATH_NOT_FOUND);
    out = Utf16ToUtf8(winPath);
    // "\\?\" long-path prefix
    if (out.rfind("\\\\?\\", 0) == 0)
        out.erase(0, 4);
    if (out.size() >= 2 && out[1] == ':') {
        char drive = (char)(out[0] | 0x20);
        if (drive != 'z')
            return fail(ERROR_INVALID_DRIVE);
        out.erase(0, 2);
        if (out.empty() || (out[0] != '\\' && out[0] != '/'))
            out.insert(0, 1, '/');   // "Z:name" is relative to the root of Z:
    } else if (out[0] == '\\' || out[0] == '/') {
        if (out.size() > 1 && (out[1] == '\\' || out[1] == '/'))
            return fail(ERROR_BAD_PATHNAME);   // UNC shares do not exist here
    } else {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd))
            return fail(ERROR_PATH_NOT_FOUND);
        out.insert(0, 1, '/');
        out.insert(0, cwd);
    }
    // Backslashes as slashes, a run of them as one, and no slash at the end but the root's.
    size_t n = 0;
    for (size_t i = 0; i < out.size(); i++) {
        char c = out[i] == '\\' ? '/' : out[i];
        if (!(c == '/' && n > 0 && out[n - 1] == '/'))
            out[n++] = c;
    }
    out.resize(n);
    if (out.size() > 1 && out.back() == '/')
        out.pop_back();
    ResolveCase(out, found);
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
    std::u16string out = u"Z:";
    char cwd[PATH_MAX];
    if ((linuxPath.empty() || linuxPath[0] != '/') && getcwd(cwd, sizeof cwd)) {
        AppendUtf8(out, cwd, strlen(cwd));
        out += u'/';
    }
    AppendUtf8(out, linuxPath.data(), linuxPath.size());
    for (char16_t &c : out)
        if (c == u'/')
            c = u'\\';
    return out;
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
