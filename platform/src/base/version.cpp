// Version resources: GetFileVersionInfoSizeW/GetFileVersionInfoW copy a module's VS_VERSIONINFO
// (the module is loaded as data for it, or the running program's own image is used), and
// VerQueryValueW walks its blocks. Every block's length is checked against its parent's, so a
// damaged resource is refused, not read past.
#include "internal.h"

namespace {

struct Node {
    const BYTE *base;
    WORD length;        // whole node, children included
    WORD valueLength;   // in WCHARs for text values (type 1), in bytes otherwise
    WORD type;
    LPCWSTR key;
    const BYTE *value;
    DWORD valueBytes;
    const BYTE *children;
};

DWORD Align4(DWORD n) { return (n + 3) & ~3u; }

// The node at offset `at` of a block of `size` bytes; false when it does not fit.
bool ReadNode(const BYTE *block, DWORD size, DWORD at, Node &n)
{
    if (at + 6 > size)
        return false;
    const BYTE *p = block + at;
    memcpy(&n.length, p, 2);
    memcpy(&n.valueLength, p + 2, 2);
    memcpy(&n.type, p + 4, 2);
    if (n.length < 6 || at + n.length > size)
        return false;
    DWORD end = at + n.length, k = at + 6;
    n.key = (LPCWSTR)(block + k);
    while (k + 2 <= end && (block[k] || block[k + 1]))
        k += 2;
    if (k + 2 > end)
        return false;   // a key without its terminator
    DWORD value = Align4(k + 2);
    n.valueBytes = n.type == 1 ? (DWORD)n.valueLength * 2 : n.valueLength;
    if (value > end || value + n.valueBytes > end)
        return false;
    n.base = p;
    n.value = block + value;
    n.children = block + Align4(value + n.valueBytes);
    return true;
}

// Loads the file's image for its resources: the running program's own, a module already loaded,
// or the file loaded as data. NULL with the error when there is no such file or it is no module.
HMODULE OpenImage(LPCWSTR file, bool &loaded)
{
    loaded = false;
    WCHAR self[MAX_PATH * 2];
    DWORD n = GetModuleFileNameW(NULL, self, ARRAYSIZE(self));
    if (n && n < ARRAYSIZE(self) && !lstrcmpiW(self, file))
        return GetModuleHandleW(NULL);
    std::string path;
    if (!plat::WinToLinux(file, path))
        return NULL;
    if (GetFileAttributesW(file) == INVALID_FILE_ATTRIBUTES) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return NULL;
    }
    HMODULE m = LoadLibraryExW(file, NULL, LOAD_LIBRARY_AS_DATAFILE);
    loaded = m != NULL;
    return m;
}

// The module's version resource: its bytes, or false with the error.
bool VersionResource(LPCWSTR file, std::string &bytes)
{
    if (!file || !*file) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    bool loaded;
    HMODULE m = OpenImage(file, loaded);
    if (!m)
        return false;
    bool ok = false;
    HRSRC res = FindResourceW(m, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
    HGLOBAL data = res ? LoadResource(m, res) : NULL;
    const BYTE *p = data ? (const BYTE *)LockResource(data) : nullptr;
    DWORD size = res ? SizeofResource(m, res) : 0;
    Node root;
    if (!p) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    } else if (!ReadNode(p, size, 0, root)) {
        SetLastError(ERROR_INVALID_DATA);
    } else {
        bytes.assign((const char *)p, root.length);
        ok = true;
    }
    if (loaded) {
        DWORD error = GetLastError();
        FreeLibrary(m);
        SetLastError(error);
    }
    return ok;
}

}  // namespace

extern "C" {

DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle)
{
    if (lpdwHandle)
        *lpdwHandle = 0;
    std::string bytes;
    return VersionResource(lptstrFilename, bytes) ? (DWORD)bytes.size() : 0;
}

BOOL WINAPI GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData)
{
    (void)dwHandle;
    if (!lpData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string bytes;
    if (!VersionResource(lptstrFilename, bytes))
        return FALSE;
    // A short buffer receives what fits, as on Windows; its root length then lies beyond it and
    // VerQueryValueW cannot be misled into reading past it.
    DWORD n = (DWORD)bytes.size() < dwLen ? (DWORD)bytes.size() : dwLen;
    memcpy(lpData, bytes.data(), n);
    if (n >= 2 && n < bytes.size()) {
        WORD cut = (WORD)n;
        memcpy(lpData, &cut, 2);
    }
    return TRUE;
}

// Paths: "\" gives the VS_FIXEDFILEINFO; "\StringFileInfo\<lang-cp>\<name>" a text (its length in
// characters); "\VarFileInfo\Translation" the language and code-page pairs (length in bytes).
BOOL WINAPI VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID *lplpBuffer, PUINT puLen)
{
    if (puLen)
        *puLen = 0;
    if (!pBlock || !lpSubBlock || !lplpBuffer)
        return FALSE;
    const BYTE *block = (const BYTE *)pBlock;
    WORD size;
    memcpy(&size, block, 2);
    Node node;
    if (!ReadNode(block, size, 0, node))
        return FALSE;
    std::u16string path((const char16_t *)lpSubBlock);
    size_t pos = 0;
    while (pos < path.size()) {
        while (pos < path.size() && path[pos] == u'\\')
            pos++;
        if (pos >= path.size())
            break;
        size_t end = path.find(u'\\', pos);
        std::u16string part = path.substr(pos, end == std::u16string::npos ? std::u16string::npos : end - pos);
        pos = end == std::u16string::npos ? path.size() : end;
        DWORD at = (DWORD)(node.children - block), stop = (DWORD)(node.base - block) + node.length;
        bool found = false;
        Node child;
        while (at < stop && ReadNode(block, stop, at, child)) {
            if (!lstrcmpiW(child.key, (LPCWSTR)part.c_str())) {
                found = true;
                break;
            }
            at = Align4(at + child.length);
        }
        if (!found)
            return FALSE;
        node = child;
    }
    if (!node.valueBytes)
        return FALSE;
    *lplpBuffer = (LPVOID)node.value;
    if (puLen)
        *puLen = node.type == 1 ? node.valueLength : node.valueBytes;
    return TRUE;
}

}  // extern "C"
