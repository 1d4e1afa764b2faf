// The settings-document model: parsing, lookups, setting, serialising, files and typed values.
#include "ini_doc.h"

#include <limits.h>
#include <string.h>
#include "whole_file.h"

#if defined(__SANITIZE_ADDRESS__)
#define INI_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define INI_ASAN 1
#endif
#endif
#ifdef INI_ASAN
#include <sanitizer/asan_interface.h>
#endif

// A block a document's sections and lines are cut from; its bytes follow.
struct tagIniBlock {
    struct tagIniBlock *next;
    size_t size, used;
};
typedef struct tagIniBlock IniBlock;

namespace {

const WCHAR kCrLf[] = {'\r', '\n'};

void *NodeAlloc(size_t cb)
{
    void *p = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cb);
    if (!p)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return p;
}

// For a node whose every field and text the caller sets: a document's lines are most of its
// allocations, and clearing each first doubled the writes.
void *NodeAllocRaw(size_t cb)
{
    void *p = HeapAlloc(GetProcessHeap(), 0, cb);
    if (!p)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return p;
}

void NodeFree(void *p)
{
    if (p)
        HeapFree(GetProcessHeap(), 0, p);
}

// Sections and lines are cut from blocks the document owns and freed with it: a document is
// hundreds or thousands of small nodes made and freed together, and a heap call for each was most
// of the cost of reading or writing one. Under AddressSanitizer the bytes not handed out stay
// poisoned, with a gap after each node, so that running off a node's end is still caught, and a
// line replaced by another is poisoned as a freed one would be.
#ifdef INI_ASAN
const size_t kNodeGap = 16;
void Poison(const void *p, size_t cb) { __asan_poison_memory_region(p, cb); }
void Unpoison(const void *p, size_t cb) { __asan_unpoison_memory_region(p, cb); }
#else
const size_t kNodeGap = 0;
void Poison(const void *, size_t) {}
void Unpoison(const void *, size_t) {}
#endif
// A document's first block, and the most a block grows to (a node larger gets a block its size).
const size_t kBlockFirst = 4 * 1024, kBlockMax = 64 * 1024;

void *DocAlloc(IniDoc *doc, size_t cb)
{
    if (cb > SIZE_MAX / 2) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    const size_t taken = ((cb + 7) & ~(size_t)7) + kNodeGap;   // nodes hold pointers
    IniBlock *b = doc->blocks;
    if (!b || b->size - b->used < taken) {
        size_t size = !b ? kBlockFirst : b->size >= kBlockMax / 2 ? kBlockMax : b->size * 2;
        if (size < taken)
            size = taken;
        b = (IniBlock *)NodeAllocRaw(sizeof(IniBlock) + size);
        if (!b)
            return NULL;
        b->next = doc->blocks;
        b->size = size;
        b->used = 0;
        doc->blocks = b;
        Poison(b + 1, size);
    }
    BYTE *p = (BYTE *)(b + 1) + b->used;
    b->used += taken;
    Unpoison(p, cb);
    return p;
}

void FreeBlocks(IniBlock *b)
{
    while (b) {
        IniBlock *next = b->next;
        Unpoison(b + 1, b->size);
        NodeFree(b);
        b = next;
    }
}

// Frees a work buffer without losing the cause of a failure just set.
void FreeKeepError(void *p)
{
    DWORD err = GetLastError();
    NodeFree(p);
    SetLastError(err);
}

bool IsBlank(WCHAR c) { return c == ' ' || c == '\t'; }

// [*s, *e) without leading and trailing spaces and tabs.
void IniTrim(LPCWSTR *s, LPCWSTR *e)
{
    while (*s < *e && IsBlank(**s))
        (*s)++;
    while (*e > *s && IsBlank((*e)[-1]))
        (*e)--;
}

size_t TextLen(LPCWSTR s, size_t max)
{
    size_t n = 0;
    while (n < max && s[n])
        n++;
    return n;
}

// Exact, case-sensitive comparison of a stored name with an argument.
bool SameText(LPCWSTR a, LPCWSTR b)
{
    while (*a && *a == *b) {
        a++;
        b++;
    }
    return *a == *b;
}

// Lookups go through a hash of the names per document (sections) and per section (key lines):
// open addressing, at most half full, a node kept only when no node of its name is there yet, so
// the node found is the first of its name in the document's order, as a walk would find it.
LPCWSTR IndexName(const IniLine *line) { return line->key; }
LPCWSTR IndexName(const IniSection *sec) { return sec->name; }

size_t HashText(LPCWSTR s)
{
    UINT64 h = 14695981039346656037ULL;
    for (; *s; s++)
        h = (h ^ (WORD)*s) * 1099511628211ULL;
    return (size_t)(h ^ (h >> 32));   // the table takes the low bits: fold the high ones in
}

// The slot holding the node of that name, or the empty slot where it would go. Nodes keep their
// name's hash: a probe past a node of another name (keys share long prefixes) compares no text.
template <class T>
T **IndexSlot(T **slots, size_t size, LPCWSTR name, size_t hash)
{
    size_t mask = size - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask)
        if (!slots[i] || (slots[i]->hash == hash && SameText(IndexName(slots[i]), name)))
            return &slots[i];
}

template <class T>
T *IndexFind(T *const *slots, size_t size, LPCWSTR name, size_t hash)
{
    return size ? *IndexSlot(const_cast<T **>(slots), size, name, hash) : NULL;
}

// Adds a node (its hash set) unless one of its name is there; false (with the cause) when the
// table cannot grow.
template <class T>
bool IndexAdd(T ***slots, size_t *size, size_t *count, T *node)
{
    T **slot = *size ? IndexSlot(*slots, *size, IndexName(node), node->hash) : NULL;
    if (slot && *slot)
        return true;
    if ((*count + 1) * 2 > *size) {
        // Grown fourfold: a section of the schema's hundreds of keys is indexed in a few steps.
        size_t grown = *size ? *size * 4 : 8;
        T **table = (T **)NodeAlloc(grown * sizeof(T *));
        if (!table)
            return false;
        // Every name of the old table is there once: its node goes to the first free slot.
        for (size_t i = 0; i < *size; i++) {
            T *moved = (*slots)[i];
            if (!moved)
                continue;
            size_t j = moved->hash & (grown - 1);
            while (table[j])
                j = (j + 1) & (grown - 1);
            table[j] = moved;
        }
        NodeFree(*slots);
        *slots = table;
        *size = grown;
        slot = IndexSlot(*slots, *size, IndexName(node), node->hash);
    }
    *slot = node;
    (*count)++;
    return true;
}

bool IndexKeyLine(IniSection *sec, IniLine *line)
{
    return line->kind != INI_LINE_KEY || IndexAdd(&sec->keyIndex, &sec->keyIndexSize, &sec->keyCount, line);
}

// The section's key index made again from its lines; the old one stays when memory runs out.
bool RebuildKeyIndex(IniSection *sec)
{
    IniSection fresh = {};
    for (IniLine *line = sec->first; line; line = line->next) {
        if (!IndexKeyLine(&fresh, line)) {
            FreeKeepError(fresh.keyIndex);
            return false;
        }
    }
    NodeFree(sec->keyIndex);
    sec->keyIndex = fresh.keyIndex;
    sec->keyIndexSize = fresh.keyIndexSize;
    sec->keyCount = fresh.keyCount;
    return true;
}

// A text piece [s, e).
struct Span {
    LPCWSTR s, e;
};

// Splits a line as a settings line is split: a comment when the trimmed line starts with ';'
// (key and value empty), key and value around the first '=' (both trimmed), else the whole line
// as read as the key. Answers the line's kind.
int IniSplitKeyValue(LPCWSTR text, size_t cch, Span *key, Span *value)
{
    Span t = {text, text + cch};
    IniTrim(&t.s, &t.e);
    *key = *value = {text, text};
    if (t.s < t.e && *t.s == ';')
        return INI_LINE_COMMENT;
    LPCWSTR eq = t.s;
    while (eq < t.e && *eq != '=')
        eq++;
    if (eq < t.e) {
        *key = {t.s, eq};
        *value = {eq + 1, t.e};
        IniTrim(&key->s, &key->e);
        IniTrim(&value->s, &value->e);
    } else {
        *key = {text, text + cch};
    }
    return key->e > key->s ? INI_LINE_KEY : INI_LINE_EMPTY;
}

// A line node with its three texts in the same allocation: cut from the document's blocks, or a
// heap block of its own for a line that replaces another (freed when it is replaced in turn).
IniLine *MakeLine(IniDoc *doc, LPCWSTR text, size_t cch, bool ownBlock)
{
    Span k, v;
    int kind = IniSplitKeyValue(text, cch, &k, &v);
    size_t cKey = (size_t)(k.e - k.s), cVal = (size_t)(v.e - v.s);
    if (cKey > INI_FIELD_MAX)
        cKey = INI_FIELD_MAX;
    if (cVal > INI_FIELD_MAX)
        cVal = INI_FIELD_MAX;
    if (cch > (SIZE_MAX - sizeof(IniLine)) / sizeof(WCHAR) - 2 * INI_FIELD_MAX - 3) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    const size_t cb = sizeof(IniLine) + (cch + cKey + cVal + 3) * sizeof(WCHAR);
    IniLine *line = (IniLine *)(ownBlock ? NodeAllocRaw(cb) : DocAlloc(doc, cb));
    if (!line)
        return NULL;
    line->raw = (LPWSTR)(line + 1);
    line->key = line->raw + cch + 1;
    line->value = line->key + cKey + 1;
    memcpy(line->raw, text, cch * sizeof(WCHAR));
    memcpy(line->key, k.s, cKey * sizeof(WCHAR));
    memcpy(line->value, v.s, cVal * sizeof(WCHAR));
    line->raw[cch] = line->key[cKey] = line->value[cVal] = 0;
    line->cchRaw = cch;
    line->nLine = 0;
    line->kind = kind;
    line->ownBlock = ownBlock;
    line->hash = kind == INI_LINE_KEY ? HashText(line->key) : 0;
    line->prev = line->next = NULL;
    return line;
}

// A line no longer in the document: its own block freed, or its place in the document's blocks
// poisoned as a freed block would be.
void DropLine(IniLine *line)
{
    if (line->ownBlock) {
        FreeKeepError(line);
        return;
    }
#ifdef INI_ASAN
    Poison(line, (size_t)((BYTE *)(line->value + TextLen(line->value, INI_FIELD_MAX) + 1) - (BYTE *)line));
#endif
}

// A header is '[' name ']' on the trimmed line, the name at least one character up to the
// first ']'; what follows is ignored.
bool IniParseSectionName(LPCWSTR text, size_t cch, LPCWSTR *name, size_t *cchName)
{
    LPCWSTR s = text, e = text + cch;
    IniTrim(&s, &e);
    if (e - s < 3 || *s != '[')
        return false;
    LPCWSTR close = s + 1;
    while (close < e && *close != ']')
        close++;
    if (close == e || close == s + 1)
        return false;
    *name = s + 1;
    *cchName = (size_t)(close - (s + 1));
    if (*cchName > INI_SECTION_MAX)
        *cchName = INI_SECTION_MAX;
    return true;
}

IniSection *AppendSection(IniDoc *doc, LPCWSTR name, size_t cch)
{
    const size_t cb = sizeof(IniSection) + (cch + 1) * sizeof(WCHAR);
    IniSection *sec = (IniSection *)DocAlloc(doc, cb);
    if (!sec)
        return NULL;
    memset(sec, 0, cb);
    sec->name = (LPWSTR)(sec + 1);
    memcpy(sec->name, name, cch * sizeof(WCHAR));
    sec->hash = HashText(sec->name);
    if (!IndexAdd(&doc->sectionIndex, &doc->sectionIndexSize, &doc->sectionCount, sec)) {
        Poison(sec, cb);   // left in the document's blocks
        return NULL;
    }
    sec->prev = doc->last;
    if (doc->last)
        doc->last->next = sec;
    else
        doc->first = sec;
    doc->last = sec;
    return sec;
}

bool LinkLine(IniSection *sec, IniLine *line)
{
    if (!IndexKeyLine(sec, line))
        return false;
    line->prev = sec->last;
    if (sec->last)
        sec->last->next = line;
    else
        sec->first = line;
    sec->last = line;
    return true;
}

IniLine *IniAppendLine(IniDoc *doc, IniSection *sec, LPCWSTR text, size_t cch)
{
    IniLine *line = MakeLine(doc, text, cch, false);
    if (line && !LinkLine(sec, line)) {
        DropLine(line);
        return NULL;
    }
    return line;
}

// One line of a text being parsed: a header opens a section, anything else joins the current
// one (an unnamed section first when no header came yet).
bool IniParseLine(IniDoc *doc, LPCWSTR text, size_t cch, IniSection **current, DWORD number)
{
    LPCWSTR name;
    size_t cchName;
    if (IniParseSectionName(text, cch, &name, &cchName)) {
        *current = AppendSection(doc, name, cchName);
        if (*current)
            (*current)->nLine = number;
        return *current != NULL;
    }
    if (!*current && !(*current = AppendSection(doc, L"", 0)))
        return false;
    IniLine *line = IniAppendLine(doc, *current, text, cch);
    if (line)
        line->nLine = number;
    return line != NULL;
}

IniSection *FindSection(const IniDoc *doc, LPCWSTR name)
{
    return doc->sectionIndexSize ? IndexFind(doc->sectionIndex, doc->sectionIndexSize, name, HashText(name)) : NULL;
}

IniLine *FindKey(const IniSection *sec, LPCWSTR key, size_t hash)
{
    return sec ? IndexFind(sec->keyIndex, sec->keyIndexSize, key, hash) : NULL;
}

IniLine *FindKey(const IniSection *sec, LPCWSTR key)
{
    return sec && sec->keyIndexSize ? FindKey(sec, key, HashText(key)) : NULL;
}

BOOL WriteAllBytes(HANDLE file, const BYTE *bytes, size_t cb)
{
    while (cb > 0) {
        DWORD chunk = cb > 0x10000000 ? 0x10000000 : (DWORD)cb, written = 0;
        if (!WriteFile(file, bytes, chunk, &written, NULL))
            return FALSE;
        if (written == 0 || written > chunk) {
            SetLastError(ERROR_WRITE_FAULT);
            return FALSE;
        }
        bytes += written;
        cb -= written;
    }
    return TRUE;
}

// The document's file: the byte-order mark, then the UTF-8 text.
BOOL WriteDocBytes(LPCWSTR path, DWORD disposition, const char *utf8, size_t cb)
{
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, disposition, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    static const BYTE kBom[] = {0xEF, 0xBB, 0xBF};
    BOOL ok = WriteAllBytes(file, kBom, sizeof kBom) && WriteAllBytes(file, (const BYTE *)utf8, cb);
    DWORD err = GetLastError();
    CloseHandle(file);
    SetLastError(err);
    return ok;
}

// Written beside the name and put in place when whole and flushed, so that a failed write leaves
// an earlier document as it was. Where no file can be made beside it (a folder the user may not
// write in, or one whose path leaves no room for another name), the file itself is written.
BOOL WriteDocFile(LPCWSTR path, const char *utf8, size_t cb)
{
    WCHAR partial[MAX_PATH];
    if (!WholeFileMakeBeside(path, L"ini", partial)) {
        DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_BUFFER_OVERFLOW && error != ERROR_FILENAME_EXCED_RANGE)
            return FALSE;
        return WriteDocBytes(path, CREATE_ALWAYS, utf8, cb);
    }
    if (WriteDocBytes(partial, TRUNCATE_EXISTING, utf8, cb) && WholeFilePutInPlace(partial, path))
        return TRUE;
    DWORD error = GetLastError();
    DeleteFileW(partial);
    SetLastError(error);
    return FALSE;
}

BOOL ReadAllBytes(HANDLE file, BYTE *bytes, size_t cb)
{
    while (cb > 0) {
        DWORD chunk = cb > 0x10000000 ? 0x10000000 : (DWORD)cb, read = 0;
        if (!ReadFile(file, bytes, chunk, &read, NULL))
            return FALSE;
        if (read == 0 || read > chunk) {   // the file shrank under us
            SetLastError(ERROR_HANDLE_EOF);
            return FALSE;
        }
        bytes += read;
        cb -= read;
    }
    return TRUE;
}

bool BadArgs(LPCWSTR section, LPCWSTR key)
{
    if (!section || !*section || !key || !*key) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return true;
    }
    return false;
}

}  // namespace

IniDoc *IniDocCreate(void)
{
    return (IniDoc *)NodeAlloc(sizeof(IniDoc));
}

void IniDocFree(IniDoc *doc)
{
    if (!doc)
        return;
    for (IniSection *sec = doc->first; sec; sec = sec->next) {
        for (IniLine *line = sec->first; line;) {
            IniLine *next = line->next;
            if (line->ownBlock)
                NodeFree(line);
            line = next;
        }
        NodeFree(sec->keyIndex);
    }
    NodeFree(doc->sectionIndex);
    FreeBlocks(doc->blocks);
    NodeFree(doc);
}

IniDoc *IniDocParse(LPCWSTR text, size_t cch)
{
    if (!text || cch == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    if (cch > INI_DOC_MAX_BYTES / sizeof(WCHAR)) {
        SetLastError(ERROR_INVALID_DATA);
        return NULL;
    }
    // Stored texts may carry their terminating NUL in the count; nothing follows it.
    cch = TextLen(text, cch);
    if (cch == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    IniDoc *doc = IniDocCreate();
    if (!doc)
        return NULL;
    IniSection *current = NULL;
    size_t start = 0;
    DWORD number = 1;
    for (size_t i = 0; i < cch; i++) {
        if (text[i] == '\r' && i + 1 < cch && text[i + 1] == '\n') {
            if (!IniParseLine(doc, text + start, i - start, &current, number++))
                goto Fail;
            start = ++i + 1;
        }
    }
    if (start < cch && !IniParseLine(doc, text + start, cch - start, &current, number))
        goto Fail;
    return doc;

Fail:
    DWORD err = GetLastError();
    IniDocFree(doc);
    SetLastError(err);
    return NULL;
}

IniDoc *IniDocParseUtf8(const BYTE *bytes, size_t cb)
{
    if (!bytes && cb) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    if (cb > INI_DOC_MAX_BYTES) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return NULL;
    }
    if (cb > 2 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        bytes += 3;
        cb -= 3;
    }
    if (!cb) {
        SetLastError(ERROR_INVALID_PARAMETER);   // nothing to convert
        return NULL;
    }
    // UTF-8 never takes fewer bytes than UTF-16 units: cb units hold the text, converted once.
    LPWSTR text = (LPWSTR)NodeAllocRaw((cb + 1) * sizeof(WCHAR));
    if (!text)
        return NULL;
    IniDoc *doc = NULL;
    int cch = MultiByteToWideChar(CP_UTF8, 0, (LPCSTR)bytes, (int)cb, text, (int)cb);
    if (cch > 0)
        doc = IniDocParse(text, (size_t)cch);
    FreeKeepError(text);
    return doc;
}

BYTE *IniReadFileBytes(LPCWSTR path, size_t *pcb)
{
    if (!path || !*path || !pcb) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    *pcb = 0;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return NULL;
    BYTE *bytes = NULL;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size))
        goto Done;
    // The cap comes before any allocation: a damaged or hostile file costs nothing.
    if (size.QuadPart < 0 || (unsigned long long)size.QuadPart > INI_DOC_MAX_BYTES) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        goto Done;
    }
    if (size.QuadPart == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);   // nothing to convert
        goto Done;
    }
    bytes = (BYTE *)NodeAllocRaw((size_t)size.QuadPart);
    if (bytes && ReadAllBytes(file, bytes, (size_t)size.QuadPart)) {
        *pcb = (size_t)size.QuadPart;
    } else {
        FreeKeepError(bytes);
        bytes = NULL;
    }

Done:
    DWORD err = GetLastError();
    CloseHandle(file);
    SetLastError(err);
    return bytes;
}

void IniFreeFileBytes(BYTE *bytes)
{
    NodeFree(bytes);
}

IniDoc *IniDocReadFile(LPCWSTR path)
{
    size_t cb = 0;
    BYTE *bytes = IniReadFileBytes(path, &cb);
    if (!bytes)
        return NULL;
    IniDoc *doc = IniDocParseUtf8(bytes, cb);
    FreeKeepError(bytes);
    return doc;
}

LPWSTR IniDocSerialize(const IniDoc *doc, size_t *pcb)
{
    if (!doc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    // Two passes: count, then copy. A blank line follows a section that ends with a key line
    // when another section comes (the remembered kind carries over empty sections).
    LPWSTR text = NULL;
    size_t total = 0;
    for (int pass = 0; pass < 2; pass++) {
        size_t at = 0;
        auto put = [&](LPCWSTR s, size_t n) {
            if (text)
                memcpy(text + at, s, n * sizeof(WCHAR));
            at += n;
        };
        int lastKind = INI_LINE_EMPTY;
        for (const IniSection *sec = doc->first; sec; sec = sec->next) {
            if (sec->name[0]) {
                put(L"[", 1);
                put(sec->name, (size_t)lstrlenW(sec->name));
                put(L"]", 1);
                put(kCrLf, 2);
            }
            for (const IniLine *line = sec->first; line; line = line->next) {
                put(line->raw, line->cchRaw);
                put(kCrLf, 2);
                lastKind = line->kind;
            }
            if (sec->next && lastKind == INI_LINE_KEY)
                put(kCrLf, 2);
        }
        if (pass == 0) {
            total = at;
            if (total > (SIZE_MAX / sizeof(WCHAR)) - 1) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return NULL;
            }
            // One unit more than the text, a NUL: callers that print it see a terminated text.
            // Not cleared first: the second pass writes every other unit.
            text = (LPWSTR)GlobalAlloc(GMEM_FIXED, (total + 1) * sizeof(WCHAR));
            if (!text) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return NULL;
            }
            text[total] = 0;
        }
    }
    if (pcb)
        *pcb = total * sizeof(WCHAR);
    return text;
}

BOOL IniDocWriteFile(const IniDoc *doc, LPCWSTR path)
{
    if (!doc || !path || !*path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    size_t cb = 0;
    LPWSTR text = IniDocSerialize(doc, &cb);
    if (!text)
        return FALSE;
    BOOL ok = FALSE;
    size_t cch = cb / sizeof(WCHAR);
    char *utf8 = NULL;
    int cbUtf8 = 0;
    if (cch > (size_t)INT_MAX / 3) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    } else if (cch == 0 || (cbUtf8 = WideCharToMultiByte(CP_UTF8, 0, text, (int)cch, NULL, 0, NULL, NULL)) > 0) {
        utf8 = (char *)NodeAlloc((size_t)cbUtf8 + 1);
        if (utf8 && (cch == 0 || WideCharToMultiByte(CP_UTF8, 0, text, (int)cch, utf8, cbUtf8, NULL, NULL) == cbUtf8)) {
            ok = WriteDocFile(path, utf8, (size_t)cbUtf8);
        }
    }
    DWORD err = GetLastError();
    NodeFree(utf8);
    GlobalFree(text);
    SetLastError(err);
    return ok;
}

BOOL IniGetValue(const IniDoc *doc, LPCWSTR section, LPCWSTR key, LPCWSTR def, LPWSTR dest, DWORD cch)
{
    if (!doc || !dest || cch == 0 || BadArgs(section, key)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const IniLine *line = FindKey(FindSection(doc, section), key);
    LPCWSTR from = line && line->value[0] ? line->value : def ? def : L"";
    memset(dest, 0, cch * sizeof(WCHAR));
    memcpy(dest, from, TextLen(from, cch - 1) * sizeof(WCHAR));
    return TRUE;
}

const IniLine *IniFindKeyLine(const IniDoc *doc, LPCWSTR section, LPCWSTR key)
{
    if (!doc || BadArgs(section, key))
        return NULL;
    return FindKey(FindSection(doc, section), key);
}

const IniSection *IniFindSection(const IniDoc *doc, LPCWSTR name)
{
    return doc && name ? FindSection(doc, name) : NULL;
}

BOOL IniSetValue(IniDoc *doc, LPCWSTR section, LPCWSTR key, LPCWSTR value)
{
    if (!doc || BadArgs(section, key) || !value || !*value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    size_t cKey = (size_t)lstrlenW(key), cVal = (size_t)lstrlenW(value);
    // The usual key=value fits the stack; a long text gets a work buffer of its own.
    WCHAR small[256];
    LPWSTR text = cKey + cVal + 2 <= ARRAYSIZE(small) ? small : (LPWSTR)NodeAllocRaw((cKey + cVal + 2) * sizeof(WCHAR));
    if (!text)
        return FALSE;
    memcpy(text, key, cKey * sizeof(WCHAR));
    text[cKey] = '=';
    memcpy(text + cKey + 1, value, cVal * sizeof(WCHAR));

    BOOL ok = FALSE;
    IniSection *sec = FindSection(doc, section);
    if (!sec) {
        size_t cName = (size_t)lstrlenW(section);
        sec = AppendSection(doc, section, cName > INI_SECTION_MAX ? INI_SECTION_MAX : cName);
    }
    // A line that replaces another gets a block of its own: setting one key again and again
    // leaves nothing behind in the document's blocks.
    const size_t keyHash = HashText(key);
    IniLine *old = sec ? FindKey(sec, key, keyHash) : NULL;
    IniLine *line = sec ? MakeLine(doc, text, cKey + 1 + cVal, old != NULL) : NULL;
    if (line) {
        // The line's key is the one asked for unless blanks around it or an '=' in it split it
        // otherwise.
        bool sameKey = line->kind == INI_LINE_KEY && SameText(line->key, key);
        if (old) {
            line->prev = old->prev;
            line->next = old->next;
            (old->prev ? old->prev->next : sec->first) = line;
            (old->next ? old->next->prev : sec->last) = line;
            if (sameKey) {
                *IndexSlot(sec->keyIndex, sec->keyIndexSize, key, keyHash) = line;
                ok = TRUE;
            } else {
                // The line as split has another key than the one asked for (blanks around it
                // are trimmed, an '=' in it splits it): the section's first lines of both keys
                // may have changed.
                ok = RebuildKeyIndex(sec);
            }
            if (ok) {
                DropLine(old);
            } else {
                (old->prev ? old->prev->next : sec->first) = old;
                (old->next ? old->next->prev : sec->last) = old;
                DropLine(line);
            }
        } else if (LinkLine(sec, line)) {
            ok = TRUE;
        } else {
            DropLine(line);
        }
    }
    if (text != small)
        FreeKeepError(text);
    return ok;
}

BOOL IniSetStringN(IniDoc *doc, LPCWSTR section, LPCWSTR key, LPCWSTR text, size_t cch)
{
    if (!text && cch) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    cch = text ? TextLen(text, cch) : 0;
    if (cch > (SIZE_MAX / sizeof(WCHAR) - 3) / 2) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    WCHAR small[256];
    LPWSTR value = 2 * cch + 3 <= ARRAYSIZE(small) ? small : (LPWSTR)NodeAllocRaw((2 * cch + 3) * sizeof(WCHAR));
    if (!value)
        return FALSE;
    size_t at = 0;
    value[at++] = '"';
    for (size_t i = 0; i < cch; i++) {
        WCHAR c = text[i];
        WCHAR esc = c == '\n' ? 'n' : c == '\r' ? 'r' : (c == '"' || c == '\'' || c == '\\') ? c : 0;
        if (esc) {
            value[at++] = '\\';
            value[at++] = esc;
        } else {
            value[at++] = c;
        }
    }
    value[at++] = '"';
    value[at] = 0;
    BOOL ok = IniSetValue(doc, section, key, value);
    if (value != small)
        FreeKeepError(value);
    return ok;
}

BOOL IniSetString(IniDoc *doc, LPCWSTR section, LPCWSTR key, LPCWSTR text)
{
    if (!text) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return IniSetStringN(doc, section, key, text, (size_t)lstrlenW(text));
}

BOOL IniSetStringAN(IniDoc *doc, LPCWSTR section, LPCWSTR key, LPCSTR text, size_t cb)
{
    if (!text && cb) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    size_t n = 0;
    while (n < cb && text[n])
        n++;
    if (n > (size_t)INT_MAX) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // No character of a code page takes less than a byte: n units hold the text, converted once.
    WCHAR small[256];
    LPWSTR wide = n < ARRAYSIZE(small) ? small : (LPWSTR)NodeAllocRaw((n + 1) * sizeof(WCHAR));
    if (!wide)
        return FALSE;
    int cch = n ? MultiByteToWideChar(CP_ACP, 0, text, (int)n, wide, (int)n) : 0;
    BOOL ok = (n == 0 || cch > 0) && IniSetStringN(doc, section, key, wide, (size_t)cch);
    if (wide != small)
        FreeKeepError(wide);
    return ok;
}

BOOL IniSetStringA(IniDoc *doc, LPCWSTR section, LPCWSTR key, LPCSTR text)
{
    if (!text) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return IniSetStringAN(doc, section, key, text, (size_t)lstrlenA(text));
}

namespace {

// The quoted text of a key's value (at most INI_STRING_BUF - 1 characters of it, as the engine
// has always read it) into dest, terminated; with clear, the rest of dest is zeroed first, as a
// record's field wants it. A missing or empty key leaves dest as it was.
BOOL GetQuotedLine(const IniLine *line, LPWSTR dest, DWORD cch, bool clear)
{
    if (!line || !line->value[0])
        return TRUE;
    LPCWSTR s = line->value;
    size_t n = TextLen(s, INI_STRING_BUF - 1);
    if (n >= 2 && s[n - 1] == '"')
        n--;
    if (*s == '"') {
        s++;
        n--;
    }
    if (clear)
        memset(dest, 0, cch * sizeof(WCHAR));
    size_t out = 0;
    for (size_t i = 0; i < n && out < cch - 1; i++) {
        if (s[i] != '\\') {
            dest[out++] = s[i];
            continue;
        }
        if (++i == n)
            break;   // a backslash at the very end is dropped
        WCHAR c = s[i];
        if (c == '"' || c == '\'' || c == '\\')
            dest[out++] = c;
        else if (c == 'n')
            dest[out++] = '\n';
        else if (c == 'r')
            dest[out++] = '\r';
        // any other escaped character is dropped with its backslash
    }
    dest[out] = 0;
    return TRUE;
}

BOOL GetQuoted(const IniDoc *doc, LPCWSTR section, LPCWSTR key, LPWSTR dest, DWORD cch, bool clear)
{
    if (!doc || !dest || cch == 0 || BadArgs(section, key)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return GetQuotedLine(FindKey(FindSection(doc, section), key), dest, cch, clear);
}

// The ANSI form of a quoted text already read (text[0] == 0 for a missing key).
BOOL QuotedToAnsi(LPCWSTR text, LPSTR dest, DWORD cb)
{
    // Measure first: a text that does not fit leaves the field as it was, never half written.
    int need = WideCharToMultiByte(CP_ACP, 0, text, -1, NULL, 0, NULL, NULL);
    if (need <= 0)
        return FALSE;
    if ((DWORD)need > cb) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memset(dest, 0, cb);
    return WideCharToMultiByte(CP_ACP, 0, text, -1, dest, (int)cb, NULL, NULL) > 0;
}

}  // namespace

BOOL IniGetString(const IniDoc *doc, LPCWSTR section, LPCWSTR key, LPWSTR dest, DWORD cch)
{
    return GetQuoted(doc, section, key, dest, cch, true);
}

BOOL IniLineGetString(const IniLine *line, LPWSTR dest, DWORD cch)
{
    if (!dest || cch == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return GetQuotedLine(line, dest, cch, true);
}

BOOL IniLineGetStringA(const IniLine *line, LPSTR dest, DWORD cb)
{
    if (!dest || cb == 0 || cb > INT_MAX) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WCHAR text[INI_STRING_BUF];
    text[0] = 0;   // a missing key leaves it empty
    GetQuotedLine(line, text, ARRAYSIZE(text), false);
    return QuotedToAnsi(text, dest, cb);
}

size_t IniLineStringLength(const IniLine *line)
{
    if (!line || !line->value[0])
        return 0;
    LPCWSTR s = line->value;
    size_t n = TextLen(s, INI_FIELD_MAX);
    if (n >= 2 && s[n - 1] == '"')
        n--;
    if (*s == '"') {
        s++;
        n--;
    }
    size_t out = 0;
    for (size_t i = 0; i < n; i++) {
        if (s[i] != '\\') {
            out++;
            continue;
        }
        if (++i == n)
            break;
        WCHAR c = s[i];
        if (c == '"' || c == '\'' || c == '\\' || c == 'n' || c == 'r')
            out++;
    }
    return out;
}

BOOL IniLineQuoteOpen(const IniLine *line)
{
    if (!line || line->value[0] != '"')
        return FALSE;
    size_t n = TextLen(line->value, INI_FIELD_MAX);
    if (n < 2 || line->value[n - 1] != '"')
        return TRUE;
    // The closing quote is escaped when an odd number of backslashes stands before it.
    size_t slashes = 0;
    while (slashes + 2 <= n && line->value[n - 2 - slashes] == '\\')
        slashes++;
    return slashes % 2 == 1;
}

BOOL IniGetStringA(const IniDoc *doc, LPCWSTR section, LPCWSTR key, LPSTR dest, DWORD cb)
{
    if (!dest || cb == 0 || cb > INT_MAX) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WCHAR text[INI_STRING_BUF];
    text[0] = 0;   // a missing key leaves it empty
    if (!GetQuoted(doc, section, key, text, ARRAYSIZE(text), false))
        return FALSE;
    return QuotedToAnsi(text, dest, cb);
}

BOOL IniSetInt(IniDoc *doc, LPCWSTR section, LPCWSTR key, INT32 value)
{
    // Decimal with a sign when negative, as "%d" writes it.
    WCHAR text[16];
    WCHAR *p = text + ARRAYSIZE(text);
    *--p = 0;
    UINT32 n = value < 0 ? 0u - (UINT32)value : (UINT32)value;
    do {
        *--p = (WCHAR)('0' + n % 10);
        n /= 10;
    } while (n);
    if (value < 0)
        *--p = '-';
    return IniSetValue(doc, section, key, p);
}

BOOL IniGetInt(const IniDoc *doc, LPCWSTR section, LPCWSTR key, INT32 *value)
{
    if (!value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!doc || BadArgs(section, key)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The stored text read in place, as far as the engine has always read a number (its first
    // INI_INT_BUF - 1 characters); a missing or empty key reads 0.
    const IniLine *line = FindKey(FindSection(doc, section), key);
    LPCWSTR text = line ? line->value : L"";
    const LPCWSTR end = text + TextLen(text, INI_INT_BUF - 1);
    LPCWSTR p = text;
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        p++;
    bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+'))
        p++;
    long long n = 0;
    for (; p < end && *p >= '0' && *p <= '9'; p++) {
        if (n <= (long long)INT_MAX + 1)
            n = n * 10 + (*p - '0');
    }
    if (negative)
        n = -n;
    *value = n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : (INT32)n;
    return TRUE;
}
