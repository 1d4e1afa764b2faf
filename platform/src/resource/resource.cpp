// Resources of a module, read from the compiled .res its image registered: a run of records, each
// a header (data size, header size, type, name, language ...) followed by the data, both padded to
// four bytes. FindResource, LoadResource, SizeofResource and LoadStringW work over it; an HRSRC is
// the address of its record's header, checked against the module on every use.
#include <algorithm>
#include <map>
#include <mutex>
#include "resource.h"

namespace {

struct ResId {
    WORD id;                 // when name is empty
    std::u16string name;     // upper case
};

// A type or name field as the image holds it: an ordinal, or a string in place (len > 0).
struct RawId {
    WORD id;
    const BYTE *name;
    size_t len;
};

struct Record {
    const BYTE *start;
    const BYTE *data;
    DWORD size;
    RawId type;
    RawId name;
    WORD language;
};

std::u16string Upper(std::u16string s)
{
    if (!s.empty())
        CharUpperBuffW((LPWSTR)&s[0], (DWORD)s.size());
    return s;
}

DWORD Get32(const BYTE *p)
{
    DWORD v;
    memcpy(&v, p, 4);
    return v;
}

WORD Get16(const BYTE *p)
{
    WORD v;
    memcpy(&v, p, 2);
    return v;
}

// A type or name field: 0xFFFF and an ordinal, or a NUL-terminated UTF-16 string.
bool ReadId(const BYTE *&p, const BYTE *end, RawId &id)
{
    if (end - p < 4)
        return false;
    id.name = nullptr;
    id.len = 0;
    if (Get16(p) == 0xFFFF) {
        id.id = Get16(p + 2);
        p += 4;
        return true;
    }
    id.id = 0;
    for (const BYTE *q = p; end - q >= 2; q += 2)
        if (Get16(q) == 0) {
            id.name = p;
            id.len = (size_t)(q - p) / 2;
            p = q + 2;
            return id.len != 0;
        }
    return false;
}

// The next record of a .res image from offset off (moved past it); false at the end or at a
// damaged record, which ends the list. Read in place, once per image (ImageIndex).
bool NextRecord(const BYTE *res, DWORD size, ULONGLONG &off, Record &r)
{
    while (off + 8 <= size) {
        const BYTE *start = res + off;
        DWORD dataSize = Get32(start), headerSize = Get32(start + 4);
        if (headerSize < 32 || off + headerSize + dataSize > size)
            return false;
        const BYTE *p = start + 8, *headerEnd = start + headerSize;
        if (!ReadId(p, headerEnd, r.type) || !ReadId(p, headerEnd, r.name))
            return false;
        p = start + ((p - start + 3) & ~3);
        if (headerEnd - p < 16)
            return false;
        r.start = start;
        r.data = start + headerSize;
        r.size = dataSize;
        r.language = Get16(p + 6);
        off = (off + headerSize + dataSize + 3) & ~3ull;
        if (r.type.id != 0 || r.type.len != 0)   // not the empty record that opens a .res
            return true;
    }
    return false;
}

bool ToId(LPCWSTR p, ResId &id)
{
    id.name.clear();
    if (IS_INTRESOURCE(p)) {
        id.id = LOWORD(p);
        return true;
    }
    if (p[0] == L'#') {
        DWORD v = 0;
        for (LPCWSTR q = p + 1; *q; q++) {
            if (*q < L'0' || *q > L'9' || v > 0xFFFF)
                return false;
            v = v * 10 + (DWORD)(*q - L'0');
        }
        id.id = (WORD)v;
        return v <= 0xFFFF && p[1] != 0;
    }
    id.id = 0;
    id.name = Upper(std::u16string((const char16_t *)p));
    return !id.name.empty();
}

// Among the languages of one resource: the exact one asked for; with a neutral request also
// neutral, the user's UI language, its default sublanguage, US English, and at last the first.
const Record *PickLanguage(const std::vector<Record> &found, const WORD *language)
{
    WORD ui = GetUserDefaultUILanguage();
    WORD order[] = {language ? *language : (WORD)0, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), ui,
                    MAKELANGID(PRIMARYLANGID(ui), SUBLANG_DEFAULT), MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT)};
    size_t tries = (language && PRIMARYLANGID(*language) != LANG_NEUTRAL) ? 1 : ARRAYSIZE(order);
    for (size_t i = 0; i < tries; i++)
        for (const Record &r : found)
            if (r.language == order[i])
                return &r;
    return tries == 1 ? nullptr : &found[0];
}

bool ModuleResources(HMODULE module, const BYTE *&res, DWORD &size)
{
    return PlatGetModuleResources(module ? module : GetModuleHandleW(NULL), &res, &size) != FALSE;
}

// A type or name as the index keeps it: the ordinal, or the name in upper case.
struct Key {
    WORD id;
    std::u16string name;

    bool operator<(const Key &o) const { return id != o.id ? id < o.id : name < o.name; }
};

Key KeyOf(const RawId &raw)
{
    Key k{raw.id, {}};
    for (size_t i = 0; i < raw.len; i++) {
        WCHAR c = (WCHAR)Get16(raw.name + 2 * i);
        CharUpperBuffW(&c, 1);
        k.name.push_back((char16_t)c);
    }
    return k;
}

// The records of one image, read once: the renderer looks up many resources for each device
// context, and a walk of the whole image for every lookup (and for every LoadResource and
// SizeofResource of its result) was most of a device context's cost.
struct ImageIndex {
    std::vector<Record> records;                            // in image order
    std::map<Key, std::map<Key, std::vector<size_t>>> byType;   // type -> name -> records
};

// Never destroyed: libraries still load strings as they detach at exit.
std::mutex g_indexLock;
std::map<std::pair<const BYTE *, DWORD>, ImageIndex> &g_indexes =
    *new std::map<std::pair<const BYTE *, DWORD>, ImageIndex>;
unsigned g_indexGeneration;

// The index of an image (under g_indexLock). Any image registering drops them all: a library
// loaded again may bring its image, or another's, to an address an index was made for.
const ImageIndex &IndexOf(const BYTE *res, DWORD size)
{
    unsigned generation = plat::ImageGeneration();
    if (generation != g_indexGeneration) {
        g_indexes.clear();
        g_indexGeneration = generation;
    }
    auto found = g_indexes.find({res, size});
    if (found != g_indexes.end())
        return found->second;
    ImageIndex &index = g_indexes[{res, size}];
    ULONGLONG off = 0;
    for (Record r; NextRecord(res, size, off, r);) {
        index.byType[KeyOf(r.type)][KeyOf(r.name)].push_back(index.records.size());
        index.records.push_back(r);
    }
    return index;
}

Key KeyOf(const ResId &id) { return Key{id.name.empty() ? id.id : (WORD)0, id.name}; }

}  // namespace

DWORD plat::ResourceFind(HMODULE module, LPCWSTR type, LPCWSTR name, const WORD *language, ResourceEntry &out)
{
    const BYTE *res;
    DWORD size;
    if (!ModuleResources(module, res, size))
        return ERROR_INVALID_HANDLE;
    ResId wantType, wantName;
    if (!type || !name)
        return ERROR_INVALID_PARAMETER;
    if (!ToId(type, wantType))
        return ERROR_RESOURCE_TYPE_NOT_FOUND;
    if (!ToId(name, wantName))
        return ERROR_RESOURCE_NAME_NOT_FOUND;
    std::vector<Record> found;
    {
        std::lock_guard<std::mutex> guard(g_indexLock);
        const ImageIndex &index = IndexOf(res, size);
        if (index.records.empty())
            return ERROR_RESOURCE_DATA_NOT_FOUND;
        auto names = index.byType.find(KeyOf(wantType));
        if (names == index.byType.end())
            return ERROR_RESOURCE_TYPE_NOT_FOUND;
        auto records = names->second.find(KeyOf(wantName));
        if (records == names->second.end())
            return ERROR_RESOURCE_NAME_NOT_FOUND;
        for (size_t i : records->second)
            found.push_back(index.records[i]);
    }
    const Record *r = PickLanguage(found, language);
    if (!r)
        return ERROR_RESOURCE_LANG_NOT_FOUND;
    out.header = r->start;
    out.data = r->data;
    out.size = r->size;
    out.language = r->language;
    return ERROR_SUCCESS;
}

BOOL plat::ResourceCheck(HMODULE module, HRSRC res, ResourceEntry &out)
{
    const BYTE *blob;
    DWORD size;
    if (!ModuleResources(module, blob, size))
        return FALSE;
    if (res) {
        std::lock_guard<std::mutex> guard(g_indexLock);
        const std::vector<Record> &records = IndexOf(blob, size).records;
        auto r = std::lower_bound(records.begin(), records.end(), (const BYTE *)res,
                                  [](const Record &a, const BYTE *start) { return a.start < start; });
        if (r != records.end() && r->start == (const BYTE *)res) {
            out.header = r->start;
            out.data = r->data;
            out.size = r->size;
            out.language = r->language;
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

extern "C" {

HRSRC WINAPI FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage)
{
    plat::ResourceEntry e;
    DWORD rc = plat::ResourceFind(hModule, lpType, lpName, &wLanguage, e);
    if (rc != ERROR_SUCCESS) {
        SetLastError(rc);
        return NULL;
    }
    return (HRSRC)e.header;
}

HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType)
{
    plat::ResourceEntry e;
    DWORD rc = plat::ResourceFind(hModule, lpType, lpName, nullptr, e);
    if (rc != ERROR_SUCCESS) {
        SetLastError(rc);
        return NULL;
    }
    return (HRSRC)e.header;
}

// The data stays where the module holds it: the HGLOBAL is its address.
HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo)
{
    plat::ResourceEntry e;
    return plat::ResourceCheck(hModule, hResInfo, e) ? (HGLOBAL)e.data : NULL;
}

LPVOID WINAPI LockResource(HGLOBAL hResData) { return hResData; }

DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo)
{
    plat::ResourceEntry e;
    return plat::ResourceCheck(hModule, hResInfo, e) ? e.size : 0;
}

// String tables hold 16 counted strings per RT_STRING resource, numbered (id / 16) + 1. A zero
// buffer size hands out a read-only pointer to the (unterminated) string itself.
int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax)
{
    if (!lpBuffer || cchBufferMax < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (cchBufferMax > 0)
        lpBuffer[0] = 0;
    plat::ResourceEntry e;
    DWORD rc = plat::ResourceFind(hInstance, RT_STRING, MAKEINTRESOURCEW((uID >> 4) + 1), nullptr, e);
    if (rc != ERROR_SUCCESS) {
        SetLastError(rc);
        return 0;
    }
    const BYTE *p = e.data, *end = e.data + e.size;
    for (UINT i = 0; i < 16 && end - p >= 2; i++) {
        DWORD len = Get16(p);
        if ((size_t)(end - p - 2) < len * 2)
            break;
        if (i == (uID & 15)) {
            if (len == 0)
                break;
            LPCWSTR text = (LPCWSTR)(p + 2);
            if (cchBufferMax == 0) {
                memcpy(lpBuffer, &text, sizeof text);
                return (int)len;
            }
            int n = (int)std::min<DWORD>(len, (DWORD)cchBufferMax - 1);
            memcpy(lpBuffer, text, (size_t)n * sizeof(WCHAR));
            lpBuffer[n] = 0;
            return n;
        }
        p += 2 + len * 2;
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
}

}  // extern "C"
