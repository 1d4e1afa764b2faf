// The OEMDEV field table built from OEMDEV_FIELDS, its compile-time checks, lookups and the
// template record.
#include "oemdev_table.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <initializer_list>
#include "key_index.h"
#include "oemdev_fields.h"
#include "pdd_reader.h"

namespace {

constexpr size_t KindWidth(OemFieldKind k)
{
    return k == OFK_U8 || k == OFK_I8     ? 1
           : k == OFK_U16 || k == OFK_I16 ? 2
           : k == OFK_U32 || k == OFK_I32 ? 4
           : k == OFK_HANDLE64            ? 8
                                          : 0;
}

#define OEM_MEMBER_SIZE(member) sizeof(((OEMDEV *)0)->member)

// Each row: its offset matches the struct, and a number field has the width of its kind.
#define CHECK_F(member, name, off, kind, tmpl)                                                   \
    static_assert(offsetof(OEMDEV, member) == (off), "offset of " name);                         \
    static_assert(KindWidth(OFK_##kind) == 0 || OEM_MEMBER_SIZE(member) == KindWidth(OFK_##kind), \
                  "width of " name);
#define CHECK_A(member0, name, off, kind, count, stride, tmpl)              \
    static_assert(offsetof(OEMDEV, member0) == (off), "offset of " name); \
    static_assert(OEM_MEMBER_SIZE(member0) <= (stride), "stride of " name);
OEMDEV_FIELDS(CHECK_F, CHECK_A)
#undef CHECK_F
#undef CHECK_A

}  // namespace

#define ROW_F(member, name, off, kind, tmpl) \
    {name, (WORD)(off), (WORD)OEM_MEMBER_SIZE(member), OFK_##kind, 1, (WORD)OEM_MEMBER_SIZE(member), (LONG)(tmpl)},
#define ROW_A(member0, name, off, kind, count, stride, tmpl) \
    {name, (WORD)(off), (WORD)OEM_MEMBER_SIZE(member0), OFK_##kind, (BYTE)(count), (WORD)(stride), (LONG)(tmpl)},
const OemDevField g_OemDevFields[] = {OEMDEV_FIELDS(ROW_F, ROW_A)};
#undef ROW_F
#undef ROW_A
const UINT g_OemDevFieldCount = ARRAYSIZE(g_OemDevFields);

#define WM_FIELD(name, member, kind) {name, (WORD)offsetof(WMInfo, member), (WORD)sizeof(((WMInfo *)0)->member), kind}
const KeyedField g_WmInfoFields[] = {
    WM_FIELD("szKey", szKey, OFK_CHARS),
    WM_FIELD("szWmkTitle", szWmkTitle, OFK_WCHARS),
    WM_FIELD("szWmkStr", szWmkStr, OFK_WCHARS),
    WM_FIELD("szFontName", szFontName, OFK_WCHARS),
    WM_FIELD("nStyle", nStyle, OFK_I16),
    WM_FIELD("wSize", wSize, OFK_U16),
    WM_FIELD("crColor", crColor, OFK_U32),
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

const OemFieldLimits *OemFieldKindLimits(OemFieldKind kind)
{
    // In the order of the number kinds.
    static const OemFieldLimits kLimits[] = {
        {0, 0xFF, 0},
        {-0x80, 0x7F, -0x80},
        {0, 0xFFFF, 0},
        {-0x8000, 0x7FFF, -0x8000},
        {0, 0xFFFFFFFFLL, -0x80000000LL},
        {-0x80000000LL, 0x7FFFFFFF, -0x80000000LL},
    };
    static_assert(ARRAYSIZE(kLimits) == OFK_I32 + 1, "a row for each number kind");
    return kind <= OFK_I32 ? &kLimits[kind] : NULL;
}

namespace {

#define FIELD_COUNT ARRAYSIZE(g_OemDevFields)

// The fields by their names ("PTInfoEach[%d].szKey" for an array's elements), made once on the
// first look-up and only read after that: a settings document or a settings record's checks look
// up hundreds of names, each with one comparison instead of one with each field. Names are ASCII,
// compared without case letter by letter (PddKeyEqual), as the settings documents and the print
// command write them (a locale's compare converts both texts on every call, and can take a
// ligature or accented letter for two ASCII ones).
const KeyIndex<FIELD_COUNT> &FieldIndex()
{
    static const KeyIndex<FIELD_COUNT> index = [] {
        struct Name {
            LPCSTR key;
        } names[FIELD_COUNT];
        for (size_t i = 0; i < FIELD_COUNT; i++)
            names[i].key = g_OemDevFields[i].name;
        return KeyIndex<FIELD_COUNT>(names);
    }();
    return index;
}

// The name's array index (up to three digits after its first '[') as "%d": the name of the array
// field in the table, and the index; FALSE for a name without one.
bool ArrayPattern(LPCSTR name, char *pattern, size_t cb, unsigned *index)
{
    const char *open = strchr(name, '[');
    if (!open || open[1] < '0' || open[1] > '9')
        return false;
    const char *digits = open + 1, *end = digits;
    unsigned n = 0;
    while (*end >= '0' && *end <= '9' && end - digits < 4)
        n = n * 10 + (unsigned)(*end++ - '0');
    if (end - digits > 3)
        return false;
    int made = snprintf(pattern, cb, "%.*s%%d%s", (int)(digits - name), name, end);
    *index = n;
    return made > 0 && (size_t)made < cb;
}

}  // namespace

BOOL OemDevFindField(LPCSTR name, const OemDevField **field, UINT *offset)
{
    if (!name || !field || !offset) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const KeyIndex<FIELD_COUNT> &index = FieldIndex();
    for (WORD i = index.First(name); i != index.kNone; i = index.Next(i))
        if (g_OemDevFields[i].count == 1) {
            *field = &g_OemDevFields[i];
            *offset = g_OemDevFields[i].offset;
            return TRUE;
        }
    char pattern[96];
    unsigned element;
    if (ArrayPattern(name, pattern, sizeof pattern, &element)) {
        for (WORD i = index.First(pattern); i != index.kNone; i = index.Next(i)) {
            const OemDevField &f = g_OemDevFields[i];
            if (f.count == 1)
                continue;
            if (element >= f.count)
                break;
            *field = &f;
            *offset = f.offset + element * f.stride;
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

LONG OemDevGetNumber(const OEMDEV *oem, const OemDevField *field, UINT offset)
{
    return OemFieldNumber((const BYTE *)oem + offset, field->kind);
}

LONG OemFieldNumber(const void *at, OemFieldKind kind)
{
    const BYTE *p = (const BYTE *)at;
    switch (kind) {
    case OFK_U8: return p[0];
    case OFK_I8: return (INT8)p[0];
    case OFK_U16: { WORD v; memcpy(&v, p, 2); return v; }
    case OFK_I16: { SHORT v; memcpy(&v, p, 2); return v; }
    case OFK_U32: case OFK_I32: { LONG v; memcpy(&v, p, 4); return v; }
    default: return 0;
    }
}

void OemDevSetNumber(OEMDEV *oem, const OemDevField *field, UINT offset, LONG value)
{
    BYTE *p = (BYTE *)oem + offset;
    switch (field->kind) {
    case OFK_U8: case OFK_I8: p[0] = (BYTE)value; break;
    case OFK_U16: case OFK_I16: { WORD v = (WORD)value; memcpy(p, &v, 2); break; }
    case OFK_U32: case OFK_I32: memcpy(p, &value, 4); break;
    default: break;
    }
}

namespace {

// The default font substitution rows; the Japanese face names are code page 932 bytes of
// "ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ 明朝" and "ＭＳ Ｐ明朝".
struct FontRow {
    const char *ttName;
    BYTE prnIndex;
    const char *prnName;
    DWORD number;
};
const FontRow kFontRows[] = {
    {"Arial", 5, "Arial", 489},
    {"Courier New", 11, "Courier", 726},
    {"Times New Roman", 23, "Times New Roman", 1405},
    {"Symbol", 20, "Symbol", 630},
    {"Wingdings", 26, "Wingdings", 938},
    {"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", 29, "HGGothic-Bold", 1383},
    {"\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e", 30, "HGPGothic-Bold", 1624},
    {"\x82\x6c\x82\x72 \x96\xbe\x92\xa9", 31, "HGMincho-Light", 1169},
    {"\x82\x6c\x82\x72 \x82\x6f\x96\xbe\x92\xa9", 32, "HGPMincho-Light", 1410},
};

}  // namespace

void OemDevFillTemplate(OEMDEV *oem)
{
    memset(oem, 0, sizeof *oem);
    oem->dwSize = OEMDEV_SIZE;
    oem->dwSignature = OEMDEV_SIGNATURE;
    oem->dwVersion = OEMDEV_VERSION;
    oem->dwDevSize = OEMDEV_SIZE;
    lstrcpynA(oem->szTypeTag, OEMDEV_TYPE_TAG, sizeof oem->szTypeTag);
    lstrcpynA(oem->szPdlName, OEMDEV_PDL_NAME, sizeof oem->szPdlName);
    for (UINT i = 0; i < g_OemDevFieldCount; i++) {
        const OemDevField &f = g_OemDevFields[i];
        if (f.templ == 0 || !(f.kind <= OFK_I32))
            continue;
        for (UINT n = 0; n < f.count; n++)
            OemDevSetNumber(oem, &f, f.offset + n * f.stride, f.templ);
    }
    oem->ImgShiftFronSide.byHShift = 1;
    oem->ImgShiftFronSide.byVShift = 1;
    for (ColorProfileRef *ref : {&oem->CharRGBSc, &oem->ImageRGBSc, &oem->GraphRGBSc})
        lstrcpynW(ref->szProfileName, L"sRGB", ARRAYSIZE(ref->szProfileName));
    OemDevSetFontRows(oem, ARRAYSIZE(kFontRows));
}

void OemDevSetFontRows(OEMDEV *oem, UINT rows)
{
    OemDevClearFontRows(oem);
    if (rows > ARRAYSIZE(kFontRows))
        rows = ARRAYSIZE(kFontRows);
    for (UINT r = 0; r < rows; r++) {
        lstrcpynA(oem->SubTTFontName[r], kFontRows[r].ttName, sizeof oem->SubTTFontName[r]);
        oem->bySubPrnFontIndex[r] = kFontRows[r].prnIndex;
        lstrcpynA(oem->SubPrnFontName[r], kFontRows[r].prnName, sizeof oem->SubPrnFontName[r]);
        oem->SubTTFontNameNumber[r] = kFontRows[r].number;
    }
    oem->SubFontEntryNum = (WORD)rows;
}

void OemDevClearFontRows(OEMDEV *oem)
{
    memset(oem->SubTTFontName, 0, sizeof oem->SubTTFontName);
    memset(oem->bySubPrnFontIndex, 0, sizeof oem->bySubPrnFontIndex);
    memset(oem->SubPrnFontName, 0, sizeof oem->SubPrnFontName);
    memset(oem->SubTTFontNameNumber, 0, sizeof oem->SubTTFontNameNumber);
    oem->SubFontEntryNum = 0;
}

DWORD OemDevFontNameNumber(const CHAR name[32])
{
    DWORD sum = 0;
    for (int i = 0; i < 32; i++)
        sum += (BYTE)name[i];
    return sum;
}
