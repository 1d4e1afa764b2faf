// The device-font library's exports: the list of the printer's resident fonts (family number,
// family name, character set) built from the font resources, without the fonts that the
// printer description switches off.
#include <windows.h>
#include "pdd_reader.h"
#include "tq_export.h"
#include "xlfont_read.h"

extern HINSTANCE g_hModule;

namespace {

// Process-wide, no lock: the one caller, the user-interface library, lists the fonts at its process
// attach, under the loader's lock, and in its font dialog, which runs while that library stays
// loaded and so never beside an attach; jobs printing on other threads never call it.
XLFontEntry *g_fonts;
WORD g_fontCount;
XLUserDeviceFontEntry *g_userFonts;
DWORD g_userFontCount;
BOOL g_userFontsLoaded;   // the data file has been read (the list may still be empty)

const WCHAR kDataFile[] = L"TQDRLAVD.ZPD";

// Reads the switch-off list once; it is kept until TermXLFontData.
BOOL LoadUserDeviceFontList()
{
    if (g_userFontsLoaded)
        return TRUE;
    WCHAR path[PDD_PATH_LEN];
    if (!PddCompanionPath(g_hModule, kDataFile, path)) {
        SetLastError(ERROR_BAD_PATHNAME);
        return FALSE;
    }
    PddFile *file = PddOpen(path);
    if (!file)
        return FALSE;
    XLUserDeviceFontEntry *list;
    DWORD count;
    BOOL ok = XLReadUserDeviceFontList(file, &list, &count);
    DWORD error = GetLastError();
    PddClose(file);
    if (!ok) {
        SetLastError(error);
        return FALSE;
    }
    g_userFonts = list;
    g_userFontCount = count;
    g_userFontsLoaded = TRUE;
    return TRUE;
}

// The locked bytes of a font resource; null when it is absent (found FALSE) or cannot be loaded.
const BYTE *LockFontResource(WORD id, WORD type, DWORD *size, BOOL *found)
{
    HRSRC info = FindResourceW(g_hModule, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
    *found = info != NULL;
    if (!info)
        return NULL;
    HGLOBAL data = LoadResource(g_hModule, info);
    const BYTE *bytes = data ? (const BYTE *)LockResource(data) : NULL;
    *size = SizeofResource(g_hModule, info);
    if (!bytes || *size == 0) {
        SetLastError(ERROR_INVALID_DATA);
        return NULL;
    }
    return bytes;
}

// Appends the family of one regular-style resource when the printer description keeps it.
// FALSE (with the error set) when the resource is damaged or memory runs out.
BOOL AddFamily(XLFontEntry *list, WORD *count, WORD family, WORD type, const BYTE *res, DWORD size)
{
    if (type == XL_RT_PFM) {
        LPCSTR name;
        BYTE charSet;
        if (!XLReadPfmFamily(res, size, &name, &charSet))
            return FALSE;
        if (XLIsFontEnabledIn(g_userFonts, g_userFontCount, XL_NAME_ANSI, name))
            XLFillEntry(&list[(*count)++], family, XL_NAME_ANSI, name, charSet);
        return TRUE;
    }
    DWORD at, cjThis;
    if (!XLFindIfiMetrics(res, size, &at, &cjThis))
        return FALSE;
    // A private copy: the symbol fonts' names are unmasked in place.
    BYTE *ifi = (BYTE *)GlobalAlloc(GPTR, cjThis);
    if (!ifi) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    CopyMemory(ifi, res + at, cjThis);
    LPCWSTR name;
    BYTE charSet;
    BOOL ok = XLTakeIfiFamily(ifi, cjThis, &name, &charSet);
    if (ok && XLIsFontEnabledIn(g_userFonts, g_userFontCount, XL_NAME_WIDE, name))
        XLFillEntry(&list[(*count)++], family, XL_NAME_WIDE, name, charSet);
    DWORD error = GetLastError();
    GlobalFree(ifi);
    SetLastError(error);
    return ok;
}

}  // namespace

// Builds the font list: names from the PFM resources (flag != 0, ANSI) or from the metrics
// resources (flag 0, UTF-16). On failure the previous list stays.
extern "C" TQ_EXPORT BOOL InitXLFontData(int flag)
{
    if (!LoadUserDeviceFontList())
        return FALSE;
    WORD type = flag ? XL_RT_PFM : XL_RT_METRICS;
    DWORD resources = 0;
    while (resources < 0xFFFF &&
           FindResourceW(g_hModule, MAKEINTRESOURCEW(resources + 1), MAKEINTRESOURCEW(type)))
        resources++;
    DWORD room = (resources + XL_STYLES_PER_FAMILY - 1) / XL_STYLES_PER_FAMILY;
    XLFontEntry *list = NULL;
    if (room) {
        list = (XLFontEntry *)GlobalAlloc(GPTR, room * sizeof(XLFontEntry));
        if (!list) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
    }
    WORD count = 0;
    // One entry per family, from its regular style (ids 1, 5, 9 ...). The list never grows past
    // its room, even when the ids leave a gap before a further family.
    for (DWORD family = 1; count < room; family++) {
        DWORD id = XL_STYLES_PER_FAMILY * family - (XL_STYLES_PER_FAMILY - 1);
        if (id > 0xFFFF)
            break;
        DWORD size = 0;
        BOOL found;
        const BYTE *res = LockFontResource((WORD)id, type, &size, &found);
        if (!found)
            break;
        if (!res || !AddFamily(list, &count, (WORD)family, type, res, size)) {
            DWORD error = GetLastError();
            GlobalFree(list);
            SetLastError(error);
            return FALSE;
        }
    }
    if (g_fonts)
        GlobalFree(g_fonts);
    g_fonts = list;
    g_fontCount = count;
    return TRUE;
}

// Frees the font list and the switch-off list.
extern "C" TQ_EXPORT void TermXLFontData(void)
{
    if (g_fonts)
        GlobalFree(g_fonts);
    g_fonts = NULL;
    g_fontCount = 0;
    if (g_userFonts)
        GlobalFree(g_userFonts);
    g_userFonts = NULL;
    g_userFontCount = 0;
    g_userFontsLoaded = FALSE;
}

extern "C" TQ_EXPORT WORD GetXLFontCount(void) { return g_fontCount; }

// One entry of the font list: family number, up to 64 bytes of its name field, character set.
extern "C" TQ_EXPORT BOOL GetXLFontData(WORD index, WORD *family, void *name, WORD length, WORD *charSet)
{
    if (index >= g_fontCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const XLFontEntry *entry = &g_fonts[index];
    if (family)
        *family = entry->wFamily;
    if (charSet)
        *charSet = entry->wCharSet;
    if (name && length)
        CopyMemory(name, entry->name, length < XL_FONT_NAME_BYTES ? length : XL_FONT_NAME_BYTES);
    return TRUE;
}
