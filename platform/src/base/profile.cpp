// Private profile files (GetPrivateProfileStringW): "[section]" lines and "key=value" lines, read
// in UTF-16 (with its byte-order mark), UTF-8 (with its mark) or the ANSI code page. Names compare
// without regard to case; blanks around names and values are dropped, and one pair of matching
// quotes around a value. A name without a path is a file in the Windows directory.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>
#include "internal.h"

namespace {

struct Entry {
    std::u16string key, value;
};
struct Section {
    std::u16string name;
    std::vector<Entry> entries;
};

// Profile files are small; anything larger than this is not read.
const off_t kMaxProfile = 16 * 1024 * 1024;

bool ReadWhole(const std::string &path, std::vector<BYTE> &data)
{
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        SetLastError(plat::ErrnoToWin32(errno));
        return false;
    }
    off_t size = lseek(fd, 0, SEEK_END);
    bool ok = size >= 0 && size <= kMaxProfile && lseek(fd, 0, SEEK_SET) == 0;
    if (ok) {
        data.resize((size_t)size);
        size_t got = 0;
        while (ok && got < data.size()) {
            ssize_t n = read(fd, data.data() + got, data.size() - got);
            ok = n > 0;
            got += n > 0 ? (size_t)n : 0;
        }
    }
    close(fd);
    if (!ok)
        SetLastError(ERROR_READ_FAULT);
    return ok;
}

std::u16string Decode(const std::vector<BYTE> &d)
{
    if (d.size() >= 2 && d[0] == 0xFF && d[1] == 0xFE) {
        std::u16string s((d.size() - 2) / 2, u'\0');
        memcpy(&s[0], d.data() + 2, s.size() * 2);
        return s;
    }
    UINT cp = CP_ACP;
    size_t skip = 0;
    if (d.size() >= 3 && d[0] == 0xEF && d[1] == 0xBB && d[2] == 0xBF) {
        cp = CP_UTF8;
        skip = 3;
    }
    int len = (int)(d.size() - skip);
    int n = len ? MultiByteToWideChar(cp, 0, (LPCSTR)d.data() + skip, len, NULL, 0) : 0;
    std::u16string s(n > 0 ? (size_t)n : 0, u'\0');
    if (n > 0)
        MultiByteToWideChar(cp, 0, (LPCSTR)d.data() + skip, len, (LPWSTR)&s[0], n);
    return s;
}

std::u16string Trim(const std::u16string &s)
{
    size_t b = s.find_first_not_of(u" \t\r");
    if (b == std::u16string::npos)
        return std::u16string();
    size_t e = s.find_last_not_of(u" \t\r");
    return s.substr(b, e - b + 1);
}

std::vector<Section> Parse(const std::u16string &text)
{
    std::vector<Section> sections;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find(u'\n', pos);
        std::u16string line = Trim(text.substr(pos, nl == std::u16string::npos ? std::u16string::npos : nl - pos));
        pos = nl == std::u16string::npos ? text.size() + 1 : nl + 1;
        if (line.empty() || line[0] == u';')
            continue;
        if (line[0] == u'[') {
            size_t close = line.find(u']');
            sections.push_back({Trim(line.substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1)),
                                {}});
            continue;
        }
        if (sections.empty())
            continue;   // lines before the first section belong to none
        size_t eq = line.find(u'=');
        Entry e;
        e.key = Trim(line.substr(0, eq));
        if (eq != std::u16string::npos) {
            e.value = Trim(line.substr(eq + 1));
            if (e.value.size() >= 2 && (e.value[0] == u'"' || e.value[0] == u'\'') && e.value.back() == e.value[0])
                e.value = e.value.substr(1, e.value.size() - 2);
        }
        if (!e.key.empty())
            sections.back().entries.push_back(e);
    }
    return sections;
}

bool SameName(const std::u16string &a, LPCWSTR b) { return lstrcmpiW((LPCWSTR)a.c_str(), b) == 0; }

// Copies a name list (each name NUL-terminated, one more NUL at the end); a list that does not fit
// is cut at a name's end, and the return is then nSize - 2.
DWORD CopyList(const std::vector<std::u16string> &names, LPWSTR out, DWORD nSize)
{
    if (nSize < 2) {
        if (nSize == 1)
            out[0] = 0;
        return 0;
    }
    DWORD used = 0;
    bool cut = false;
    for (const std::u16string &n : names) {
        if (used + n.size() + 1 > nSize - 1) {
            DWORD room = nSize - 1 - used;   // what fits of the name, keeping its terminator
            if (room > 0) {
                memcpy(out + used, n.c_str(), (room - 1) * sizeof(WCHAR));
                used += room - 1;
                out[used++] = 0;
            }
            cut = true;
            break;
        }
        memcpy(out + used, n.c_str(), (n.size() + 1) * sizeof(WCHAR));
        used += (DWORD)n.size() + 1;
    }
    out[used] = 0;
    if (used == 0)
        out[1] = 0;   // an empty list is two NULs
    if (cut) {
        out[nSize - 2] = 0;
        out[nSize - 1] = 0;
        return nSize - 2;
    }
    return used;
}

// Copies one value; a value that does not fit is cut and the return is then nSize - 1.
DWORD CopyValue(const std::u16string &v, LPWSTR out, DWORD nSize)
{
    if (nSize == 0)
        return 0;
    DWORD n = (DWORD)v.size() < nSize - 1 ? (DWORD)v.size() : nSize - 1;
    memcpy(out, v.c_str(), n * sizeof(WCHAR));
    out[n] = 0;
    return n;
}

}  // namespace

extern "C" {

DWORD WINAPI GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                      LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName)
{
    if (!lpReturnedString || nSize == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string file((const char16_t *)(lpFileName ? lpFileName : L"win.ini"));
    if (file.find_first_of(u"\\/:") == std::u16string::npos)
        file = plat::LinuxToWin(PlatGetConfig("WINPLAT_WINDIR")) + u"\\" + file;
    std::string path;
    std::vector<BYTE> data;
    std::vector<Section> sections;
    DWORD error = ERROR_SUCCESS;
    if (plat::WinToLinux((LPCWSTR)file.c_str(), path) && ReadWhole(path, data))
        sections = Parse(Decode(data));
    else
        error = GetLastError();
    if (!lpAppName) {
        std::vector<std::u16string> names;
        for (const Section &s : sections)
            names.push_back(s.name);
        DWORD n = CopyList(names, lpReturnedString, nSize);
        SetLastError(error);
        return n;
    }
    for (const Section &s : sections) {
        if (!SameName(s.name, lpAppName))
            continue;
        if (!lpKeyName) {
            std::vector<std::u16string> keys;
            for (const Entry &e : s.entries)
                keys.push_back(e.key);
            return CopyList(keys, lpReturnedString, nSize);
        }
        for (const Entry &e : s.entries)
            if (SameName(e.key, lpKeyName))
                return CopyValue(e.value, lpReturnedString, nSize);
        error = ERROR_FILE_NOT_FOUND;
        break;
    }
    // Not there: the default, without its trailing blanks.
    std::u16string def((const char16_t *)(lpDefault ? lpDefault : L""));
    while (!def.empty() && def.back() == u' ')
        def.pop_back();
    DWORD n = lpKeyName ? CopyValue(def, lpReturnedString, nSize) : CopyList({}, lpReturnedString, nSize);
    SetLastError(error == ERROR_SUCCESS ? ERROR_FILE_NOT_FOUND : error);
    return n;
}

}  // extern "C"
