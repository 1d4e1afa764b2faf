// The rules shared by the schema functions, the watermark record's keys, and the header sections.
#include "sdoc_schema.h"

#include <limits.h>
#include <stddef.h>
#include <string.h>

namespace {

// Keys are ASCII; the document wants them in UTF-16.
bool WideKey(LPCSTR key, WCHAR *out, size_t cch)
{
    size_t i = 0;
    for (; key[i]; i++) {
        if (i + 1 >= cch)
            return false;
        out[i] = (WCHAR)(BYTE)key[i];
    }
    out[i] = 0;
    return true;
}

INT32 ReadNumber(const BYTE *p, OemFieldKind kind)
{
    switch (kind) {
    case OFK_U8: return p[0];
    case OFK_I8: return (INT8)p[0];
    case OFK_U16: { WORD v; memcpy(&v, p, 2); return v; }
    case OFK_I16: { SHORT v; memcpy(&v, p, 2); return v; }
    default: { INT32 v; memcpy(&v, p, 4); return v; }
    }
}

void StoreNumber(BYTE *p, OemFieldKind kind, INT32 value)
{
    if (kind == OFK_U8 || kind == OFK_I8) {
        p[0] = (BYTE)value;
    } else if (kind == OFK_U16 || kind == OFK_I16) {
        WORD v = (WORD)value;
        memcpy(p, &v, 2);
    } else {
        memcpy(p, &value, 4);
    }
}

// A document's number as its field can hold it: an optional sign and decimal digits, nothing
// else, within the field's range. Anything else is a damaged or hand-made value, never cut to
// the field's low bytes.
bool ParseFieldNumber(LPCWSTR text, OemFieldKind kind, INT32 *out)
{
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        text++;
    if (!*text)
        return false;
    long long n = 0;
    for (; *text; text++) {
        if (*text < '0' || *text > '9' || n > 0xFFFFFFFFLL)
            return false;
        n = n * 10 + (*text - '0');
    }
    if (negative)
        n = -n;
    long long lo, hi;
    switch (kind) {
    case OFK_U8: lo = 0, hi = 0xFF; break;
    case OFK_I8: lo = -0x80, hi = 0x7F; break;
    case OFK_U16: lo = 0, hi = 0xFFFF; break;
    case OFK_I16: lo = -0x8000, hi = 0x7FFF; break;
    // Written as a signed 32-bit number; a hand-written unsigned value is taken too.
    case OFK_U32: lo = INT_MIN, hi = 0xFFFFFFFFLL; break;
    default: lo = INT_MIN, hi = INT_MAX; break;
    }
    if (n < lo || n > hi)
        return false;
    *out = (INT32)(UINT32)n;
    return true;
}

}  // namespace

bool SdocAppendKey(WCHAR *out, size_t cch, size_t *used, LPCSTR pattern, UINT index)
{
    size_t at = *used;
    for (LPCSTR p = pattern; *p; p++) {
        if (p[0] == '%' && (p[1] == 'u' || p[1] == 'd')) {
            WCHAR digits[10];
            int n = 0;
            do {
                digits[n++] = (WCHAR)('0' + index % 10);
                index /= 10;
            } while (index);
            if (at + n >= cch)
                return false;
            while (n)
                out[at++] = digits[--n];
            p++;
            continue;
        }
        if (at + 1 >= cch)
            return false;
        out[at++] = (WCHAR)(BYTE)*p;
    }
    out[at] = 0;
    *used = at;
    return true;
}

void SdocKey(int mode, IniDoc *doc, LPCWSTR section, LPCSTR key, void *field, OemFieldKind kind, UINT size,
             SdocResult *result)
{
    WCHAR wkey[128];
    if (!WideKey(key, wkey, ARRAYSIZE(wkey))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        result->failed = TRUE;
        result->lastError = GetLastError();
        return;
    }
    SdocKeyW(mode, doc, section, wkey, field, kind, size, result);
}

void SdocKeyW(int mode, IniDoc *doc, LPCWSTR section, LPCWSTR wkey, void *field, OemFieldKind kind, UINT size,
              SdocResult *result)
{
    BYTE *p = (BYTE *)field;
    BOOL ok;
    // Reading looks the key up once: a key the document lacks keeps the record's value.
    const IniLine *line = NULL;
    if (mode == SDOC_READ && !(line = IniFindKeyLine(doc, section, wkey))) {
        ok = TRUE;
    } else if (kind == OFK_CHARS) {
        ok = mode == SDOC_WRITE ? IniSetStringAN(doc, section, wkey, (LPCSTR)p, size)
                                : IniLineGetStringA(line, (LPSTR)p, size);
    } else if (kind == OFK_WCHARS) {
        // The record's own buffer may lack its NUL: never read past it.
        ok = mode == SDOC_WRITE ? IniSetStringN(doc, section, wkey, (LPCWSTR)p, size / sizeof(WCHAR))
                                : IniLineGetString(line, (LPWSTR)p, size / sizeof(WCHAR));
    } else if (mode == SDOC_WRITE) {
        ok = IniSetInt(doc, section, wkey, ReadNumber(p, kind));
    } else {
        INT32 v = 0;
        ok = ParseFieldNumber(line->value, kind, &v);
        if (ok)
            StoreNumber(p, kind, v);
        else
            SetLastError(ERROR_INVALID_DATA);
    }
    if (!ok) {
        result->failed = TRUE;
        result->lastError = GetLastError();
    }
}

BOOL SdocFinish(const SdocResult *result)
{
    if (result->failed) {
        SetLastError(result->lastError);
        return FALSE;
    }
    return TRUE;
}

#define WM_FIELD(name, member, kind) {name, (WORD)offsetof(WMInfo, member), (WORD)sizeof(((WMInfo *)0)->member), kind}
const SdocField g_WmInfoFields[] = {
    WM_FIELD("szKey", szKey, OFK_CHARS),
    WM_FIELD("szWmkTitle", szWmkTitle, OFK_WCHARS),
    WM_FIELD("szWmkStr", szWmkStr, OFK_WCHARS),
    WM_FIELD("szFontName", szFontName, OFK_WCHARS),
    WM_FIELD("nStyle", nStyle, OFK_I16),
    WM_FIELD("wSize", wSize, OFK_U16),
    WM_FIELD("crColor", crColor, OFK_I32),
    WM_FIELD("nAngle", nAngle, OFK_I16),
    WM_FIELD("ptWmkPos.x", ptWmkPos.x, OFK_I32),
    WM_FIELD("ptWmkPos.y", ptWmkPos.y, OFK_I32),
    WM_FIELD("ptStrPOS.x", ptStrPOS.x, OFK_I32),
    WM_FIELD("ptStrPOS.y", ptStrPOS.y, OFK_I32),
    WM_FIELD("wFrame", wFrame, OFK_U16),
    WM_FIELD("bBkGrnd", bBkGrnd, OFK_U8),
    WM_FIELD("bFstPg", bFstPg, OFK_U8),
    WM_FIELD("bMultiStamp", bMultiStamp, OFK_U8),
    {NULL, 0, 0, OFK_next},
};
#undef WM_FIELD

namespace {

struct HeaderKey {
    LPCWSTR section;
    const char *key;
    WORD offset;
    WORD size;
    OemFieldKind kind;
};

#define HDR_KEY(section, key, member, kind) \
    {section, key, (WORD)offsetof(EsPresetHeader, member), (WORD)sizeof(((EsPresetHeader *)0)->member), kind}
const HeaderKey kHeaderKeys[] = {
    HDR_KEY(L"DriverInfo", "model", szModel, OFK_WCHARS),
    HDR_KEY(L"DriverInfo", "version", szDriverVersion, OFK_WCHARS),
    HDR_KEY(L"DriverInfo", "versionnum", dwVersion, OFK_I32),
    HDR_KEY(L"DriverInfo", "system", szSystem, OFK_WCHARS),
    HDR_KEY(L"DriverInfo", "language", szLanguage, OFK_WCHARS),
    HDR_KEY(L"EasySetName", "name", szName, OFK_WCHARS),
    HDR_KEY(L"EasySetName", "comment", szComment, OFK_WCHARS),
};
#undef HDR_KEY

// An empty header text takes the fallback's text, cut to the field.
bool TakeFallback(WCHAR *field, int cch, const WCHAR *from, int cchFrom)
{
    if (field[0] || !from[0])
        return false;
    int n = 0;
    while (n < cchFrom && n < cch - 1 && from[n])
        n++;
    memcpy(field, from, n * sizeof(WCHAR));
    field[n] = 0;
    return true;
}

}  // namespace

BOOL SdocDriverInfo(int mode, IniDoc *doc, const EsFactoryName *fallback, EsPresetHeader *header, BOOL *replaced)
{
    if ((mode != SDOC_READ && mode != SDOC_WRITE) || !doc || !header) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SdocResult result = {};
    for (const HeaderKey &k : kHeaderKeys)
        SdocKey(mode, doc, k.section, k.key, (BYTE *)header + k.offset, k.kind, k.size, &result);
    if (replaced)
        *replaced = FALSE;
    if (mode == SDOC_READ && fallback) {
        bool name = TakeFallback(header->szName, ARRAYSIZE(header->szName), fallback->szName,
                                 ARRAYSIZE(fallback->szName));
        bool comment = TakeFallback(header->szComment, ARRAYSIZE(header->szComment), fallback->szComment,
                                    ARRAYSIZE(fallback->szComment));
        if (replaced && (name || comment))
            *replaced = TRUE;
    }
    return SdocFinish(&result);
}
