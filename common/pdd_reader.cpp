// The data-file reader: whole-file buffer with a piecewise fallback, the section walks of both
// layouts, and the record and text readers. Everything the file supplies is bounded here.
#include "pdd_reader.h"

#include <limits.h>
#include <string.h>

namespace {

inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Offsets past 4 GB do not exist in a file we can address; a sum that wraps is beyond the end.
inline bool AddOffset(DWORD offset, DWORD add, DWORD *out)
{
    if (offset > 0xFFFFFFFFu - add)
        return false;
    *out = offset + add;
    return true;
}

// A fixed-size record read: only a read that delivered something counts; a failed read is a
// failure, and the part of a short read that lies beyond the end reads as zeros.
BOOL ReadFixed(PddFile *file, DWORD offset, DWORD size, void *dest)
{
    int got = PddRead(file, dest, size, offset);
    if (got <= 0)
        return FALSE;
    if ((DWORD)got < size)
        memset((BYTE *)dest + got, 0, size - (DWORD)got);
    return TRUE;
}

// Where a layout keeps its header's next link, and how much of the header a walk reads.
struct ChainLayout {
    DWORD headerSize, nextAt;
};
const ChainLayout kLayouts[2] = {
    {sizeof(PddSection), offsetof(PddSection, dwNextSection)},
    {PDD_SHORT_HEADER_SIZE, offsetof(PddShortSection, dwNextSection)},
};

// Walks the chain of section headers from the first, handing each header's offset and raw name
// (32 bytes, not always ended by a 0) to `visit` until it answers true. The walk ends at a header
// that cannot be read whole and at a link not below the section-area end; a damaged chain that
// points back into itself is cut off by Brent's cycle test. Answers the section-area end.
template <class Visit>
DWORD WalkChain(PddFile *file, const ChainLayout &layout, Visit visit)
{
    PddFileHeader head = {};
    PddRead(file, &head, sizeof head, 0);

    DWORD offset = PDD_FIRST_SECTION;
    DWORD tortoise = offset;
    unsigned long long power = 1, steps = 1;
    for (;;) {
        BYTE raw[sizeof(PddSection)];
        if (PddRead(file, raw, layout.headerSize, offset) != (int)layout.headerSize || visit(offset, (const char *)raw))
            return head.dwAreaEnd;

        DWORD next;
        memcpy(&next, raw + layout.nextAt, sizeof next);
        if (next >= head.dwAreaEnd || next == tortoise)
            return head.dwAreaEnd;
        if (power == steps) {
            tortoise = next;
            power <<= 1;
            steps = 0;
        }
        steps++;
        offset = next;
    }
}

// A header's name (ended by a 0 or by its field's end) and a key equal as PddKeyEqual has them.
bool NameEqual(const char *name, LPCSTR key)
{
    DWORD i = 0;
    for (; i < PDD_SECTION_NAME_LEN && name[i]; i++)
        if (AsciiLower(name[i]) != AsciiLower(key[i]))
            return false;   // also where the key ends first
    return key[i] == 0;
}

// The hash of a name; a key longer than any header name has none.
bool NameHash(LPCSTR name, DWORD *hash)
{
    if (strnlen(name, PDD_SECTION_NAME_LEN + 1) > PDD_SECTION_NAME_LEN)
        return false;
    *hash = PddKeyHash(name);
    return true;
}

}  // namespace

// Each name of a chain with the first header that bears it: open addressing, a slot holding
// the header's offset + 1 (a damaged chain can pass offset 0), 0 for an empty slot.
struct PddSectionIndex {
    DWORD dwAreaEnd;
    DWORD dwMask;
    DWORD adwSlot[1];
};

namespace {

// The slot of `name` in the index: the one holding it, or the empty slot where it would go.
DWORD *IndexSlot(PddSectionIndex *index, const BYTE *buffer, LPCSTR name, DWORD hash)
{
    for (DWORD i = hash & index->dwMask;; i = (i + 1) & index->dwMask) {
        DWORD slot = index->adwSlot[i];
        if (slot == 0 || NameEqual((const char *)buffer + slot - 1, name))
            return &index->adwSlot[i];
    }
}

PddSectionIndex *NewIndex(DWORD slots)
{
    SIZE_T bytes = offsetof(PddSectionIndex, adwSlot) + (SIZE_T)slots * sizeof(DWORD);
    PddSectionIndex *index = (PddSectionIndex *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes);
    if (index)
        index->dwMask = slots - 1;
    return index;
}

PddSectionIndex *BuildIndex(PddFile *file, const ChainLayout &layout)
{
    // The headers the walk passes bound the names: a header that links to itself ends the count,
    // as nothing new follows it. At most two thirds of the slots are taken, so a search ends soon
    // at an empty one.
    DWORD headers = 0, last = 0xFFFFFFFFu;
    WalkChain(file, layout, [&](DWORD offset, const char *) {
        if (offset == last)
            return true;
        last = offset;
        headers++;
        return false;
    });
    DWORD slots = 16;
    while (slots / 3 * 2 < headers) {
        if (slots >= 0x40000000u)
            return NULL;   // the searches walk the chain
        slots *= 2;
    }
    PddSectionIndex *index = NewIndex(slots);
    if (!index)
        return NULL;
    index->dwAreaEnd = WalkChain(file, layout, [&](DWORD offset, const char *raw) {
        char name[PDD_SECTION_NAME_LEN + 1] = {};
        memcpy(name, raw, PDD_SECTION_NAME_LEN);
        DWORD *slot = IndexSlot(index, file->pBuffer, name, PddKeyHash(name));
        // The first header of a name wins, as in the walk. That header met again: the chain
        // runs in a circle from here, and all that follows was seen before.
        if (*slot != 0)
            return *slot == offset + 1;
        *slot = offset + 1;
        return false;
    });
    return index;
}

DWORD FindSection(PddFile *file, LPCSTR name, int layout)
{
    if (!file || !name)
        return 0;
    PddSectionIndex *index = file->pSectionIndex[layout];
    if (index && file->pBuffer) {
        DWORD hash;
        if (!NameHash(name, &hash))
            return 0;
        DWORD slot = *IndexSlot(index, file->pBuffer, name, hash);
        return slot != 0 && slot - 1 < index->dwAreaEnd ? slot - 1 : 0;
    }
    DWORD found = 0;
    DWORD areaEnd = WalkChain(file, kLayouts[layout], [&](DWORD offset, const char *raw) {
        if (!NameEqual(raw, name))
            return false;
        found = offset + 1;
        return true;
    });
    return found != 0 && found - 1 < areaEnd ? found - 1 : 0;
}

}  // namespace

PddFile *PddOpen(LPCWSTR path)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    PddFile *file = (PddFile *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(PddFile));
    if (!file) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    lstrcpynW(file->szPath, path, PDD_PATH_LEN);
    // The caller's whole path is opened; the copy above is only kept for reference.
    file->hFile = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file->hFile == INVALID_HANDLE_VALUE) {
        DWORD err = GetLastError();
        HeapFree(GetProcessHeap(), 0, file);
        SetLastError(err);
        return NULL;
    }

    // Without the whole-file buffer every read goes to the disk with the same results.
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file->hFile, &size) || size.QuadPart < 0 || size.QuadPart > 0xFFFFFFFFLL)
        return file;
    DWORD cb = (DWORD)size.QuadPart;
    BYTE *buffer = (BYTE *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cb ? cb : 1);
    if (!buffer)
        return file;
    DWORD total = 0;
    while (total < cb) {
        DWORD got = 0;
        if (!ReadFile(file->hFile, buffer + total, cb - total, &got, NULL)) {
            HeapFree(GetProcessHeap(), 0, buffer);
            buffer = NULL;
            break;
        }
        if (got == 0)
            break;
        total += got;
    }
    if (buffer) {
        file->pBuffer = buffer;
        file->dwSize = cb;
        PddIndexSections(file);
    }
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    SetFilePointerEx(file->hFile, zero, NULL, FILE_BEGIN);
    return file;
}

void PddClose(PddFile *file)
{
    if (!file)
        return;
    if (file->hFile && file->hFile != INVALID_HANDLE_VALUE)
        CloseHandle(file->hFile);
    if (file->pBuffer)
        HeapFree(GetProcessHeap(), 0, file->pBuffer);
    for (PddSectionIndex *index : file->pSectionIndex)
        if (index)
            HeapFree(GetProcessHeap(), 0, index);
    HeapFree(GetProcessHeap(), 0, file);
}

int PddRead(PddFile *file, void *dest, DWORD count, DWORD offset)
{
    if (!file || !dest || count == 0)
        return 0;
    if (count > (DWORD)INT_MAX)
        count = (DWORD)INT_MAX;
    if (file->pBuffer) {
        if (offset >= file->dwSize)
            return 0;
        DWORD n = file->dwSize - offset < count ? file->dwSize - offset : count;
        memcpy(dest, file->pBuffer + offset, n);
        return (int)n;
    }
    LARGE_INTEGER pos;
    pos.QuadPart = offset;
    if (!SetFilePointerEx(file->hFile, pos, NULL, FILE_BEGIN))
        return 0;
    DWORD total = 0;
    while (total < count) {
        DWORD got = 0;
        if (!ReadFile(file->hFile, (BYTE *)dest + total, count - total, &got, NULL))
            return -1;
        if (got == 0)
            break;
        total += got;
    }
    return (int)total;
}

DWORD PddFindSection(PddFile *file, LPCSTR name) { return FindSection(file, name, 0); }

DWORD PddFindShortSection(PddFile *file, LPCSTR name) { return FindSection(file, name, 1); }

void PddIndexSections(PddFile *file)
{
    if (!file || !file->pBuffer)
        return;
    for (int layout = 0; layout < 2; layout++)
        if (!file->pSectionIndex[layout])
            file->pSectionIndex[layout] = BuildIndex(file, kLayouts[layout]);
}

// A failed read is reported as a failure, not as a header that was read.
BOOL PddReadSectionHeader(PddFile *file, DWORD offset, PddSection *dest)
{
    if (offset == 0)
        return FALSE;
    return ReadFixed(file, offset, sizeof *dest, dest);
}

BOOL PddReadCountBlock(PddFile *file, DWORD offset, PddCountBlock *dest)
{
    return ReadFixed(file, offset, sizeof *dest, dest);
}

BOOL PddReadU32(PddFile *file, DWORD offset, DWORD *dest) { return PddRead(file, dest, sizeof *dest, offset) != -1; }

BOOL PddReadBlock(PddFile *file, DWORD offset, DWORD count, void *dest)
{
    return PddRead(file, dest, count, offset) != -1;
}

BOOL PddReadRecord32(PddFile *file, DWORD offset, void *dest) { return ReadFixed(file, offset, 32, dest); }
BOOL PddReadRecord148(PddFile *file, DWORD offset, void *dest) { return ReadFixed(file, offset, 148, dest); }
BOOL PddReadRecord156(PddFile *file, DWORD offset, void *dest) { return ReadFixed(file, offset, 156, dest); }
BOOL PddReadRecord320(PddFile *file, DWORD offset, void *dest) { return ReadFixed(file, offset, 320, dest); }

namespace {

// The `count` units of `unit` bytes from offset as the unit-by-unit walks of the text readers see
// them: a unit that lies wholly or partly beyond the end, or past 4 GB, holds zeros there. One read
// of the whole span gives that; only when the file read fails are the units read one by one, so
// that a failing unit is found where the walk would find it. Answers the units read before a unit
// whose read failed (count when none failed).
DWORD ReadTextSpan(PddFile *file, DWORD offset, void *work, DWORD count, DWORD unit)
{
    BYTE *bytes = (BYTE *)work;
    DWORD last = (0xFFFFFFFFu - offset) / unit;   // the last unit whose offset does not wrap
    DWORD span = last < count ? last + 1 : count;
    int got = span ? PddRead(file, bytes, span * unit, offset) : 0;
    if (got != -1) {
        memset(bytes + got, 0, (size_t)count * unit - (DWORD)got);
        return count;
    }
    memset(bytes, 0, (size_t)count * unit);
    for (DWORD i = 0; i < span; i++) {
        if (PddRead(file, bytes + (size_t)i * unit, unit, offset + i * unit) == -1) {
            memset(bytes + (size_t)i * unit, 0, unit);
            return i;
        }
    }
    return count;
}

}  // namespace

BOOL PddReadAnsiText(PddFile *file, DWORD offset, LPSTR dest)
{
    if (!dest)
        return FALSE;
    // Bytes beyond the end stay zero in the work buffer and so end the text there.
    char work[PDD_TEXT_SCAN];
    DWORD good = ReadTextSpan(file, offset, work, PDD_TEXT_SCAN, 1);
    const char *end = (const char *)memchr(work, 0, good);
    if (!end)
        return FALSE;   // no terminator in the scan, or a read failed before it
    memcpy(dest, work, (size_t)(end - work) + 1);
    return TRUE;
}

BOOL PddReadWideText(PddFile *file, DWORD offset, LPWSTR dest, DWORD cchDest)
{
    // A unit whose read failed reads as 0 and ends the text.
    WCHAR work[PDD_TEXT_SCAN];
    ReadTextSpan(file, offset, work, PDD_TEXT_SCAN, sizeof(WCHAR));
    DWORD len = 0;
    while (len < PDD_TEXT_SCAN && work[len])
        len++;
    if (len == 0 || !dest || cchDest == 0)
        return FALSE;
    // The destination's size decides: a longer text is cut, never written past it.
    if (len > cchDest - 1)
        len = cchDest - 1;
    memcpy(dest, work, len * sizeof(WCHAR));
    dest[len] = 0;
    return TRUE;
}

void PddReadAnsiTextN(PddFile *file, DWORD offset, LPSTR dest)
{
    if (!dest)
        return;
    // A failed read ends the text where it failed.
    char work[PDD_ANSI_TEXTN_ROOM - 1];
    DWORD good = ReadTextSpan(file, offset, work, sizeof work, 1);
    memset(dest, 0, PDD_ANSI_TEXTN_ROOM);
    const char *end = (const char *)memchr(work, 0, good);
    memcpy(dest, work, end ? (size_t)(end - work) : good);
}

void PddReadWideTextN(PddFile *file, DWORD offset, LPWSTR dest)
{
    if (!dest)
        return;
    WCHAR work[PDD_WIDE_TEXTN_ROOM - 1];
    DWORD good = ReadTextSpan(file, offset, work, ARRAYSIZE(work), sizeof(WCHAR));
    memset(dest, 0, PDD_WIDE_TEXTN_ROOM * sizeof(WCHAR));
    for (DWORD i = 0; i < good && work[i]; i++)
        dest[i] = work[i];
}

// Every one of the six reads must deliver; a failed read counts as a read that delivered nothing.
BOOL PddReadRange(PddFile *file, DWORD offset, INT32 *maximum, INT32 *minimum, INT32 *defaultValue)
{
    DWORD last;
    if (!AddOffset(offset, sizeof(PddRangeRecord), &last))
        return FALSE;
    BYTE skip[12];
    for (DWORD k = 0; k < 3; k++)
        if (PddRead(file, skip, sizeof skip, offset + 12 * k) <= 0)
            return FALSE;
    INT32 values[3] = {};
    for (DWORD k = 0; k < 3; k++)
        if (PddRead(file, &values[k], sizeof values[k], offset + offsetof(PddRangeRecord, nMinimum) + 4 * k) <= 0)
            return FALSE;
    *maximum = values[1];
    *minimum = values[0];
    *defaultValue = values[2];
    return TRUE;
}

BOOL PddGetDefaultKey(PddFile *file, LPCSTR section, LPSTR dest, DWORD cbDest)
{
    if (!dest || cbDest == 0)
        return FALSE;
    memset(dest, 0, cbDest);
    DWORD at = PddFindSection(file, section);
    PddSection header;
    if (!PddReadSectionHeader(file, at, &header))
        return FALSE;
    PddCountBlock counts = {};
    PddTextRecord record = {};
    // Offset 0 means "none": a section without a default record has no default key.
    if (!PddReadCountBlock(file, at + PDD_COUNT_BLOCK_AT, &counts) || counts.dwDefaultRecord == 0 ||
        PddRead(file, &record, sizeof record, counts.dwDefaultRecord) <= 0 || record.dwKey == 0)
        return FALSE;
    char key[PDD_ANSI_TEXT_ROOM];
    if (!PddReadAnsiText(file, record.dwKey, key))
        return FALSE;
    DWORD len = (DWORD)strlen(key);
    if (len >= cbDest - 1)
        return FALSE;
    memcpy(dest, key, len + 1);
    return TRUE;
}

int PddParseInt(LPCSTR text)
{
    if (!text)
        return 0;
    while (*text == ' ')
        text++;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    // 32-bit wrap-around, as the format's numbers are 32-bit.
    UINT32 value = 0;
    for (; IsDigit(*text); text++)
        value = value * 10u + (UINT32)(*text - '0');
    return (int)(negative ? 0u - value : value);
}

int PddParseKeyNumber(LPCSTR key)
{
    if (!key)
        return 0;
    while (*key && !IsDigit(*key))
        key++;
    return *key ? PddParseInt(key) : 0;
}

DWORD PddBoundCount(PddFile *file, DWORD offset, DWORD count, DWORD size)
{
    if (!file || size == 0)
        return 0;
    DWORD fileSize = file->dwSize;
    if (!file->pBuffer) {
        LARGE_INTEGER li;
        if (!GetFileSizeEx(file->hFile, &li) || li.QuadPart < 0)
            return 0;
        fileSize = li.QuadPart > 0xFFFFFFFFLL ? 0xFFFFFFFFu : (DWORD)li.QuadPart;
    }
    if (offset >= fileSize)
        return 0;
    DWORD fit = (fileSize - offset) / size;
    return count < fit ? count : fit;
}

BOOL PddSpanInFile(PddFile *file, DWORD offset, DWORD count, DWORD size)
{
    if (count == 0 || size == 0)
        return TRUE;
    return offset != 0 && PddBoundCount(file, offset, count, size) == count;
}

BOOL PddAnsiTextInFile(PddFile *file, DWORD offset)
{
    char work[PDD_TEXT_SCAN];
    int got = offset ? PddRead(file, work, sizeof work, offset) : 0;
    return got > 0 && memchr(work, 0, (size_t)got) != NULL;
}

BOOL PddWideTextInFile(PddFile *file, DWORD offset)
{
    WORD work[PDD_TEXT_SCAN];
    int got = offset ? PddRead(file, work, sizeof work, offset) : 0;
    for (int i = 0; i + 1 < got; i += 2)
        if (work[i / 2] == 0)
            return TRUE;
    return FALSE;
}

BOOL PddSectionsInFile(PddFile *file, BOOL shortLayout, PddSectionCheck check, void *context)
{
    // What each layout puts behind the name: the link, and the count block (count, then the
    // index offset, with the default record between them in the long layout).
    const DWORD headerSize = shortLayout ? PDD_SHORT_HEADER_SIZE : sizeof(PddSection);
    const DWORD nextAt = shortLayout ? offsetof(PddShortSection, dwNextSection) : offsetof(PddSection, dwNextSection);
    const DWORD countAt = shortLayout ? offsetof(PddShortSection, dwCount) : PDD_COUNT_BLOCK_AT;
    const DWORD indexAt = shortLayout ? offsetof(PddShortSection, dwIndex) : PDD_COUNT_BLOCK_AT + 8;
    const DWORD span = indexAt + 4;
    PddFileHeader head = {};
    BOOL whole = PddRead(file, &head, sizeof head, 0) == (int)sizeof head && head.dwAreaEnd > PDD_FIRST_SECTION &&
                 PddSpanInFile(file, PDD_FIRST_SECTION, 1, head.dwAreaEnd - PDD_FIRST_SECTION);
    // Headers lie apart in the section area: more steps than fit there is a circle.
    DWORD steps = whole ? (head.dwAreaEnd - PDD_FIRST_SECTION) / headerSize + 1 : 0;
    for (DWORD at = PDD_FIRST_SECTION; whole && at != 0; steps--) {
        BYTE raw[PDD_COUNT_BLOCK_AT + sizeof(PddCountBlock)];
        whole = steps > 0 && at >= PDD_FIRST_SECTION && at < head.dwAreaEnd && PddRead(file, raw, span, at) == (int)span;
        if (!whole)
            break;
        char name[PDD_SECTION_NAME_LEN + 1] = {};
        memcpy(name, raw, PDD_SECTION_NAME_LEN);
        DWORD count, index;
        memcpy(&count, raw + countAt, 4);
        memcpy(&index, raw + indexAt, 4);
        // A count the list walkers would read as negative cannot have its index in the file.
        whole = PddSpanInFile(file, index, count, sizeof(DWORD)) &&
                (!check || check(file, at, name, count, index, context));
        memcpy(&at, raw + nextAt, 4);
    }
    if (!whole)
        SetLastError(ERROR_INVALID_DATA);
    return whole;
}

BOOL PddKeyEqual(LPCSTR a, LPCSTR b)
{
    if (!a || !b)
        return FALSE;
    for (; *a && *b; a++, b++)
        if (AsciiLower(*a) != AsciiLower(*b))
            return FALSE;
    return *a == *b;
}

// FNV-1a over the bytes with A to Z taken as a to z.
DWORD PddKeyHash(LPCSTR key)
{
    DWORD h = 2166136261u;
    for (; key && *key; key++)
        h = (h ^ (BYTE)AsciiLower(*key)) * 16777619u;
    return h;
}

BOOL PddCompanionPath(HMODULE module, LPCWSTR name, LPWSTR dest)
{
    if (!name || !dest)
        return FALSE;
    WCHAR own[PDD_PATH_LEN];
    DWORD len = GetModuleFileNameW(module, own, PDD_PATH_LEN);
    if (len == 0 || len >= PDD_PATH_LEN)
        return FALSE;
    // Keep drive and directory: everything through the last separator.
    DWORD dir = len;
    while (dir > 0 && own[dir - 1] != L'\\' && own[dir - 1] != L'/' && own[dir - 1] != L':')
        dir--;
    DWORD nameLen = (DWORD)lstrlenW(name);
    if (dir + nameLen >= PDD_PATH_LEN)
        return FALSE;
    memcpy(dest, own, dir * sizeof(WCHAR));
    memcpy(dest + dir, name, (nameLen + 1) * sizeof(WCHAR));
    return TRUE;
}
