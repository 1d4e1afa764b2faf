// The substitution table of the Font Setting dialog: device fonts, stored rows, rebuilding.
#include "font_substitution.h"

#include <string.h>
#include "model_defaults.h"
#include "oemdev_table.h"

// Keeps the device fonts in one process-wide table and translates between it and the fixed 32-byte
// ANSI name fields of a settings record. LoadDeviceFontTable fills the table; the lookups and the
// rebuild then read it up to its first empty name, so they find nothing before a load has
// succeeded. Storing and looking up cut a wide name to ANSI by the same routine, which lets a long
// face name match its shortened stored form again.
DeviceFontEntry g_DeviceFontTable[DEVICE_FONT_MAX];

namespace {

BOOL IsDevicePresent(const DeviceFontEntry *e) { return e && e->szName[0]; }

// A stored 32-byte name as a terminated text (a damaged record may fill all 32 bytes).
void StoredName(const CHAR field[SUBST_FONT_NAME_BYTES], char out[SUBST_FONT_NAME_BYTES + 1])
{
    memcpy(out, field, SUBST_FONT_NAME_BYTES);
    out[SUBST_FONT_NAME_BYTES] = 0;
}

// Each table name is converted anew, since the table holds wide names alone. Names equal in their
// first 31 ANSI bytes cannot be told apart here: the earlier entry wins.
const DeviceFontEntry *FindByAnsi(const char *ansi)
{
    for (UINT i = 0, n = DeviceFontCount(); i < n; i++) {
        char name[SUBST_FONT_NAME_BYTES];
        FontNameToAnsi(g_DeviceFontTable[i].szName, name);
        if (strcmp(name, ansi) == 0)
            return &g_DeviceFontTable[i];
    }
    return NULL;
}

BOOL InTableAnyCase(LPCWSTR name)
{
    for (UINT i = 0, n = DeviceFontCount(); i < n; i++)
        if (lstrcmpiW(g_DeviceFontTable[i].szName, name) == 0)
            return TRUE;
    return FALSE;
}

// The case counts here, unlike in InTableAnyCase: a row accepted by that test can still get family
// 0.
BYTE FamilyOfExactName(LPCWSTR name)
{
    for (UINT i = 0, n = DeviceFontCount(); i < n; i++)
        if (lstrcmpW(g_DeviceFontTable[i].szName, name) == 0)
            return g_DeviceFontTable[i].nFamily;
    return 0;
}

}  // namespace

BOOL LoadDeviceFontTable(HMODULE module, LPCWSTR fileName)
{
    XLFontLibrary lib;
    if (!OpenXLFontLibrary(module, fileName, &lib))
        return FALSE;
    WORD n = lib.count();
    if (n > DEVICE_FONT_MAX)
        n = DEVICE_FONT_MAX;
    // Cleared only once the library is open, so a failed open keeps the earlier table. The zeros
    // also supply the empty name that ends a table of fewer than 50 fonts.
    memset(g_DeviceFontTable, 0, sizeof g_DeviceFontTable);
    for (WORD i = 0; i < n; i++) {
        WORD family = 0;
        WCHAR name[XL_FONT_NAME_UNITS + 1];
        GetXLFontName(&lib, i, &family, name);
        // The entry's 32 units keep a terminator: a 32-character name loses its last one.
        lstrcpynW(g_DeviceFontTable[i].szName, name, DEVICE_FONT_NAME_UNITS);
        g_DeviceFontTable[i].nFamily = (BYTE)family;
    }
    CloseXLFontLibrary(&lib);
    return TRUE;
}

UINT DeviceFontCount(void)
{
    UINT n = 0;
    // The bound is tested first, because a full table of 50 has no empty name to stop at.
    while (n < DEVICE_FONT_MAX && g_DeviceFontTable[n].szName[0])
        n++;
    return n;
}

void AnsiCut(LPCWSTR text, char *out, int cb)
{
    // The zeros supply the terminator and a clean tail; the rebuild copies all 32 bytes into the
    // record.
    memset(out, 0, (size_t)cb);
    int used = 0;
    for (int i = 0; text && text[i];) {
        // A surrogate pair is one character.
        int units = (text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ? 2 : 1;
        char bytes[8];
        int n = WideCharToMultiByte(CP_ACP, 0, text + i, units, bytes, sizeof bytes, NULL, NULL);
        // With cb 32 and 30 bytes used, a double-byte character would make 32, more than 31, so
        // the text ends at 30 bytes.
        if (n <= 0 || used + n > cb - 1)
            break;
        memcpy(out + used, bytes, (size_t)n);
        used += n;
        i += units;
    }
}

void FontNameToAnsi(LPCWSTR name, char out[SUBST_FONT_NAME_BYTES]) { AnsiCut(name, out, SUBST_FONT_NAME_BYTES); }

UINT SubstitutionCount(const OEMDEV *oem)
{
    return oem->SubFontEntryNum < SUBST_FONT_MAX ? oem->SubFontEntryNum : SUBST_FONT_MAX;
}

const DeviceFontEntry *FindStoredSubstitute(const OEMDEV *oem, LPCWSTR face)
{
    char ansi[SUBST_FONT_NAME_BYTES];
    FontNameToAnsi(face, ansi);
    for (UINT i = 0, n = SubstitutionCount(oem); i < n; i++) {
        char stored[SUBST_FONT_NAME_BYTES + 1];
        StoredName(oem->SubTTFontName[i], stored);
        if (strcmp(stored, ansi) != 0)
            continue;
        StoredName(oem->SubPrnFontName[i], stored);
        // The first row with this face decides, even when its device font is not found; later rows
        // for the face are not tried.
        return FindByAnsi(stored);
    }
    return NULL;
}

void RebuildSubstitutionTable(OEMDEV *oem, const FontSubstRow *rows, UINT count)
{
    UINT n = 0;
    for (UINT r = 0; r < count && n < SUBST_FONT_MAX; r++) {
        const DeviceFontEntry *device = rows[r].pDevice;
        if (!IsDevicePresent(device) || !InTableAnyCase(device->szName))
            continue;
        char face[SUBST_FONT_NAME_BYTES], printer[SUBST_FONT_NAME_BYTES];
        FontNameToAnsi(rows[r].pszFace, face);
        FontNameToAnsi(device->szName, printer);
        memcpy(oem->SubTTFontName[n], face, SUBST_FONT_NAME_BYTES);
        memcpy(oem->SubPrnFontName[n], printer, SUBST_FONT_NAME_BYTES);
        oem->SubTTFontNameNumber[n] = OemDevFontNameNumber(oem->SubTTFontName[n]);
        oem->bySubPrnFontIndex[n] = FamilyOfExactName(device->szName);
        // Only an accepted row advances n, so the record's rows stay contiguous when list rows are
        // skipped.
        n++;
    }
    oem->SubFontEntryNum = (WORD)n;
}

BOOL DeviceFontChoiceEnabled(const FontSubstRow *rows, UINT count, int selected)
{
    UINT mapped = 0;
    for (UINT r = 0; r < count; r++)
        mapped += IsDevicePresent(rows[r].pDevice) ? 1 : 0;
    if (mapped < SUBST_FONT_MAX)
        return TRUE;
    // With 27 fonts assigned, a further one would be dropped by RebuildSubstitutionTable, so only
    // a row that already counts may change.
    return selected >= 0 && (UINT)selected < count && IsDevicePresent(rows[selected].pDevice);
}
