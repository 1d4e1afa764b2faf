// The resident-font table of the device states, built from the device-font library's metrics
// resources and shared between them, and the engine's device-font queries answered from it.
#include "text/device_fonts.h"

#include <math.h>
#include <string.h>

#include "device/file_stamp.h"
#include "device/pdev.h"
#include "text/xl_text_writers.h"
#include "xlfont_format.h"
#include "xlfont_read.h"

namespace {

// mingw-w64's header spells this member in lower case.
#ifdef __MINGW32__
#define FD_STRIKE_OUT_MEMBER ptlStrikeout
#else
#define FD_STRIKE_OUT_MEMBER ptlStrikeOut
#endif

// Glyph sets of EngComputeGlyphSet go back through EngFreeMem. The product build's import
// library lacks it, so there it is looked up in the engine's user-mode library.
void FreeEngineMemory(PVOID pv)
{
#ifdef _WIN32
    typedef VOID(APIENTRY * PFN_FREE)(PVOID);
    HMODULE hGdi = GetModuleHandleW(L"gdi32.dll");
    PFN_FREE pfnFree = hGdi ? (PFN_FREE)(void*)GetProcAddress(hGdi, "EngFreeMem") : NULL;
    if (pfnFree)
        pfnFree(pv);
#else
    EngFreeMem(pv);
#endif
}

bool Inside(DWORD off, DWORD cb, DWORD cbAll) { return off <= cbAll && cb <= cbAll - off; }
bool FixedPitch(const IFIMETRICS* pifi) { return (pifi->jWinPitchAndFamily & 0x0F) == 1; }

// Masks the symbol bias off a name inside the copy, stopping at its end or the record's.
void MaskName(IFIMETRICS* pifi, PTRDIFF dp)
{
    if (dp <= 0)
        return;
    for (DWORD at = (DWORD)dp; at + 2 <= pifi->cjThis; at += 2) {
        WCHAR c;
        memcpy(&c, (BYTE*)pifi + at, 2);
        if (!c)
            return;
        c &= XL_SYMBOL_CHAR_MASK;
        memcpy((BYTE*)pifi + at, &c, 2);
    }
}

void AdjustMetrics(IFIMETRICS* pifi)
{
    pifi->flInfo = FM_INFO_TECH_OUTLINE_NOT_TRUETYPE | FM_INFO_ARB_XFORMS | FM_INFO_1BPP | FM_INFO_NOT_CONTIGUOUS |
                   FM_INFO_RIGHT_HANDED;
    if (FixedPitch(pifi))
        pifi->flInfo |= pifi->jWinCharSet == XL_CHARSET_SHIFTJIS
                            ? FM_INFO_OPTICALLY_FIXED_PITCH | FM_INFO_DBCS_FIXED_PITCH
                            : FM_INFO_OPTICALLY_FIXED_PITCH | FM_INFO_CONSTANT_WIDTH;
    if (pifi->fsSelection == 0)
        pifi->fsSelection = FM_SEL_REGULAR;
    pifi->fsType = FM_TYPE_LICENSED;
    pifi->ulPanoseCulture = 0;
    if (pifi->jWinCharSet == XL_CHARSET_SYMBOL) {
        pifi->lCharBias = 0;
        MaskName(pifi, pifi->dpwszFamilyName);
        MaskName(pifi, pifi->dpwszStyleName);
        MaskName(pifi, pifi->dpwszFaceName);
        MaskName(pifi, pifi->dpwszUniqueName);
    }
    memset(&pifi->panose, 0, sizeof pifi->panose);
    pifi->panose.bSerifStyle = (pifi->jWinPitchAndFamily & 0xF0) == 0x20 ? 11 : 0;
    pifi->panose.bWeight = (BYTE)(pifi->usWinWeight / 100 + 1);
    pifi->panose.bProportion = (pifi->jWinPitchAndFamily & 1) ? 9 : 0;
}

WORD SymbolSetOf(DWORD resourceId)
{
    if (resourceId >= 77 && resourceId <= 84)
        return 621;
    if (resourceId >= 101 && resourceId <= 104)
        return 18540;
    if (resourceId >= 109 && resourceId <= 112)
        return 460;
    if (resourceId >= 113 && resourceId <= 128)
        return 619;
    return 629;
}

// Family names compared unit by unit, each kept inside its record.
bool SameFamily(const IFIMETRICS* a, const IFIMETRICS* b)
{
    for (DWORD k = 0;; k++) {
        DWORD atA = (DWORD)a->dpwszFamilyName + 2 * k, atB = (DWORD)b->dpwszFamilyName + 2 * k;
        if (atA + 2 > a->cjThis || atB + 2 > b->cjThis)
            return false;
        WCHAR ca, cb;
        memcpy(&ca, (const BYTE*)a + atA, 2);
        memcpy(&cb, (const BYTE*)b + atB, 2);
        if (ca != cb)
            return false;
        if (!ca)
            return true;
    }
}

// Transforms one point; the 28.4 forms (XF_LTOFX) come back as POINTFIX.
POINTL Apply(XFORMOBJ* pxo, ULONG mode, LONG x, LONG y)
{
    POINTL in = {x, y}, out = {0, 0};
    XFORMOBJ_bApplyXform(pxo, mode, 1, &in, &out);
    return out;
}

LONG Length(POINTL p) { return (LONG)IntegerHypot(p.x, p.y); }
LONG RoundFix(LONG v) { return (v + 8) & ~15; }

}  // namespace

namespace {

// One entry from the font library's metrics resource index + 1; an entry it lacks stays empty.
void LoadDeviceFont(HANDLE hModule, DeviceFontEntry* pEntry, DWORD index)
{
    ULONG cb = 0;
    const BYTE* pRes = (const BYTE*)EngFindResource(hModule, (int)index + 1, XL_RT_METRICS, &cb);
    DWORD offIfi, cjThis;
    if (!pRes || cb < sizeof(XLFontMetricsHeader) || !XLFindIfiMetrics(pRes, cb, &offIfi, &cjThis))
        return;
    XLFontMetricsHeader head;
    memcpy(&head, pRes, sizeof head);

    DWORD cjCopy = cjThis > sizeof(IFIMETRICS) ? cjThis : sizeof(IFIMETRICS);
    IFIMETRICS* pifi = (IFIMETRICS*)AllocZeroed(cjCopy);
    if (!pifi)
        return;
    CopyBytes(pifi, pRes + offIfi, cjThis);
    pifi->cjThis = cjThis;
    AdjustMetrics(pifi);
    pEntry->pifi = pifi;

    if (pifi->jWinCharSet == XL_CHARSET_ANSI || pifi->jWinCharSet == XL_CHARSET_SYMBOL)
        pEntry->pGlyphSet = EngComputeGlyphSet(0, 0, 256);

    if (!FixedPitch(pifi) && pifi->chLastChar >= pifi->chFirstChar) {
        WORD cbWidths = (WORD)((pifi->chLastChar - pifi->chFirstChar + 2) * 2);
        pEntry->pWidths = (WORD*)AllocZeroed(cbWidths);
        if (pEntry->pWidths) {
            pEntry->cbWidths = cbWidths;
            if (head.dwWidthTable && Inside(head.dwWidthTable, cbWidths, cb))
                CopyBytes(pEntry->pWidths, pRes + head.dwWidthTable, cbWidths);
        }
    }

    const DWORD cbNameHead = offsetof(XLFontNameRecord, szName);
    if (head.dwNameRecord && Inside(head.dwNameRecord, cbNameHead + DEVICE_FONT_PCL_NAME, cb)) {
        const BYTE* pRec = pRes + head.dwNameRecord;
        memcpy(pEntry->szPclName, pRec + cbNameHead, DEVICE_FONT_PCL_NAME);
        pEntry->szPclName[DEVICE_FONT_PCL_NAME] = 0;
        DWORD style = index % XL_STYLES_PER_FAMILY;
        DWORD cbRest = cb - head.dwNameRecord - cbNameHead;
        if ((style == 1 || style == 3) && cbRest > 17 && pRec[cbNameHead + 17] == 'B')
            pEntry->bSimBold = 1;
        if ((style == 2 || style == 3) && cbRest > 18 && pRec[cbNameHead + 18] == 'I')
            pEntry->bSimItalic = 1;
    }
    pEntry->wSymbolSet = SymbolSetOf(index + 1);
}

// The most entries a table can have: the settings' count is a byte.
#define FONT_TABLE_ENTRIES 255

// One version of the font library's table, read once and shared by the device states that
// hold it: its metrics, glyph sets and widths never change once it is current. A device state
// that needs more entries than the current table holds has a larger one read, which replaces it.
struct FontTable {
    DeviceFontEntry entries[FONT_TABLE_ENTRIES];
    WCHAR szPath[MAX_PATH];
    FileStamp stamp;
    DWORD cRead;                                   // entries read, from the first
    LONG volatile nRefs;                           // device states holding it, plus 1 while current
};

// The current table. The lock guards the pointer and the taking of a reference to what it
// points at; a table is read before the lock is taken, and given back without it (only the
// current table gains holders, so a count at 0 stays there).
FontTable* g_fontTable;
SRWLOCK g_fontTableLock = SRWLOCK_INIT;

void FreeFontTable(FontTable* table)
{
    for (DWORD i = 0; i < table->cRead; i++) {
        DeviceFontEntry* pEntry = &table->entries[i];
        GlobalFree(pEntry->pWidths);
        if (pEntry->pGlyphSet)
            FreeEngineMemory(pEntry->pGlyphSet);
        GlobalFree(pEntry->pifi);
    }
    GlobalFree(table);
}

void ReleaseFontTable(FontTable* table)
{
    if (table && InterlockedDecrement(&table->nRefs) == 0)
        FreeFontTable(table);
}

bool Serves(const FontTable* table, LPCWSTR path, const FileStamp& stamp, DWORD count)
{
    return table && !lstrcmpiW(table->szPath, path) && SameFileStamp(table->stamp, stamp) && table->cRead >= count;
}

// `count` entries read from the library as the device state mapped it (the entries are copies:
// the table does not keep the library mapped, and frees nothing but memory when it goes, even
// as the renderer detaches). Null when there is no memory.
FontTable* ReadFontTable(LPCWSTR path, const FileStamp& stamp, HANDLE hModule, DWORD count)
{
    FontTable* table = (FontTable*)AllocZeroed(sizeof(FontTable));
    if (!table)
        return NULL;
    lstrcpynW(table->szPath, path, MAX_PATH);
    table->stamp = stamp;
    for (; table->cRead < count; table->cRead++)
        LoadDeviceFont(hModule, &table->entries[table->cRead], table->cRead);
    table->nRefs = 1;
    return table;
}

// One reference to a table of the library at that path as it stands now, with at least
// `count` entries. Null when there is no memory.
FontTable* AcquireFontTable(LPCWSTR path, HANDLE hModule, DWORD count)
{
    FileStamp stamp;
    TakeFileStamp(path, &stamp);
    AcquireSRWLockExclusive(&g_fontTableLock);
    FontTable* table = g_fontTable;
    bool serves = Serves(table, path, stamp, count);
    if (serves)
        InterlockedIncrement(&table->nRefs);
    ReleaseSRWLockExclusive(&g_fontTableLock);
    if (serves)
        return table;

    FontTable* fresh = ReadFontTable(path, stamp, hModule, count);
    if (!fresh)
        return NULL;
    AcquireSRWLockExclusive(&g_fontTableLock);
    // Another device state may have put a table that serves as well in place meanwhile: that
    // one is taken and the fresh one dropped; otherwise the fresh one replaces the current.
    FontTable* dropped = g_fontTable;
    if (Serves(g_fontTable, path, stamp, count))
        dropped = fresh;
    else
        g_fontTable = fresh;
    table = g_fontTable;
    InterlockedIncrement(&table->nRefs);
    ReleaseSRWLockExclusive(&g_fontTableLock);
    ReleaseFontTable(dropped);
    return table;
}

}  // namespace

DWORD DeviceFontCount(const PDEV* pdev) { return pdev->pDeviceFonts ? pdev->fonts.cDeviceFonts : 0; }

DeviceFontEntry* DeviceFontAt(PDEV* pdev, DWORD index)
{
    return index < DeviceFontCount(pdev) ? &pdev->pDeviceFonts[index] : NULL;
}

void LoadDeviceFonts(PDEV* pdev)
{
    DWORD count = pdev->dmBlock.dm.oem.byDeviceFontCount;
    FontTable* table = count && pdev->handles.hFontModule && pdev->szFontModulePath[0]
                           ? AcquireFontTable(pdev->szFontModulePath, pdev->handles.hFontModule, count)
                           : NULL;
    // The device state's own entries (the last transform a query saw is kept in them); what
    // they point at is the shared table's.
    DeviceFontEntry* entries = table ? (DeviceFontEntry*)AllocZeroed(count * sizeof(DeviceFontEntry)) : NULL;
    if (entries)
        CopyBytes(entries, table->entries, count * sizeof(DeviceFontEntry));
    else
        ReleaseFontTable(table);
    pdev->pDeviceFonts = entries;
    pdev->fonts.pSharedTable = entries ? table : NULL;
    pdev->fonts.cDeviceFonts = entries ? count : 0;
}

void FreeDeviceFonts(PDEV* pdev)
{
    GlobalFree(pdev->pDeviceFonts);
    ReleaseFontTable((FontTable*)pdev->fonts.pSharedTable);
    pdev->pDeviceFonts = NULL;
    pdev->fonts.pSharedTable = NULL;
    pdev->fonts.cDeviceFonts = 0;
}

void DropDeviceFontTable()
{
    AcquireSRWLockExclusive(&g_fontTableLock);
    FontTable* table = g_fontTable;
    g_fontTable = NULL;
    ReleaseSRWLockExclusive(&g_fontTableLock);
    ReleaseFontTable(table);
}

LONG DeviceFontWidth(const DeviceFontEntry* pEntry, HGLYPH hg)
{
    const IFIMETRICS* pifi = pEntry->pifi;
    if (hg <= 255 && pEntry->pWidths) {
        DWORD cWidths = pEntry->cbWidths / 2;
        LONG index;
        if (hg >= pifi->chFirstChar && hg <= pifi->chLastChar)
            index = (LONG)hg - pifi->chFirstChar;
        else
            index = (LONG)pifi->chDefaultChar - pifi->chFirstChar;
        if (index >= 0 && (DWORD)index < cWidths)
            return pEntry->pWidths[index];
        if (hg >= pifi->chFirstChar && hg <= pifi->chLastChar)
            return 0;
    }
    return (pifi->flInfo & FM_INFO_DBCS_FIXED_PITCH) ? pifi->fwdMaxCharInc : pifi->fwdAveCharWidth;
}

namespace {

void FillGlyphData(const DeviceFontEntry* pEntry, XFORMOBJ* pxo, HGLYPH hg, GLYPHDATA* pgd)
{
    const IFIMETRICS* pifi = pEntry->pifi;
    LONG w = DeviceFontWidth(pEntry, hg);
    memset(pgd, 0, sizeof *pgd);
    pgd->hg = hg;
    LONG top = Length(Apply(pxo, XF_LTOFX, 0, pifi->rclFontBox.top));
    LONG bottom = Length(Apply(pxo, XF_LTOFX, 0, pifi->rclFontBox.bottom));
    pgd->fxInkTop = RoundFix(pifi->rclFontBox.top < 0 ? -top : top);
    pgd->fxInkBottom = RoundFix(pifi->rclFontBox.bottom < 0 ? -bottom : bottom);
    POINTL base = Apply(pxo, XF_LTOFX, 4096, 0);
    LONG L = Length(base);
    pgd->fxD = pgd->fxAB = RoundFix((LONG)(((LONGLONG)L * w) >> 12));
    pgd->ptqD.x.HighPart = RoundFix((LONG)(((LONGLONG)base.x * w) >> 12));
    pgd->ptqD.y.HighPart = RoundFix((LONG)(((LONGLONG)base.y * w) >> 12));
}

void FillMaxExtents(PDEV* pdev, const DeviceFontEntry* pEntry, XFORMOBJ* pxo, FD_DEVICEMETRICS* pdm)
{
    const IFIMETRICS* pifi = pEntry->pifi;
    LONG em = pifi->fwdUnitsPerEm;
    memset(pdm, 0, sizeof *pdm);
    POINTL base = Apply(pxo, XF_LTOL, em, 0), side = Apply(pxo, XF_LTOL, 0, -em);
    FLOATL lb = (FLOATL)Length(base), ls = (FLOATL)Length(side);
    if (lb > 0) {
        pdm->pteBase.x = (FLOATL)base.x / lb;
        pdm->pteBase.y = (FLOATL)base.y / lb;
    }
    if (ls > 0) {
        pdm->pteSide.x = (FLOATL)side.x / ls;
        pdm->pteSide.y = (FLOATL)side.y / ls;
    }
    pdm->cxMax = (ULONG)Length(Apply(pxo, XF_LTOL, pifi->fwdMaxCharInc, 0));
    bool pitchBit = pifi->jWinPitchAndFamily & 1;
    bool dbcs = pifi->jWinCharSet == XL_CHARSET_SHIFTJIS;
    bool constant = dbcs ? (pifi->flInfo & FM_INFO_CONSTANT_WIDTH) != 0 : pitchBit;
    pdm->lD = constant ? (LONG)pdm->cxMax : 0;
    LONG top = pifi->rclFontBox.top, bottom = pifi->rclFontBox.bottom;
    pdm->fxMaxAscender = RoundFix(Length(Apply(pxo, XF_LTOFX, 0, top)));
    LONG d = bottom < 0 ? -bottom : bottom;
    if (pitchBit && !(dbcs && (pifi->flInfo & FM_INFO_DBCS_FIXED_PITCH))) {
        d = d + bottom - top + 1000;
        if (d < 0)
            d = 0;
    }
    pdm->fxMaxDescender = RoundFix(Length(Apply(pxo, XF_LTOFX, 0, d)));
    pdm->ptlUnderline1 = Apply(pxo, XF_LTOL, 0, -pifi->fwdUnderscorePosition);
    pdm->FD_STRIKE_OUT_MEMBER = Apply(pxo, XF_LTOL, 0, -pifi->fwdStrikeoutPosition);
    pdm->ptlULThickness = pdm->ptlSOThickness = Apply(pxo, XF_LTOL, 0, pifi->fwdUnderscoreSize);

    LONG reso = pdev->dmBlock.dm.oem.nResoV > 0 ? pdev->dmBlock.dm.oem.nResoV : 600;
    LONG s = Length(Apply(pxo, XF_LTOFX, 0, -em)) >> 4;
    LONG p = s * 72 / reso;
    LONG k;
    if (pifi->jWinPitchAndFamily & 0x10)
        k = 2;
    else if (pifi->jWinPitchAndFamily & 0x20)
        k = p <= 12 ? 2 : p == 13 ? 3 : 4;
    else
        k = p * 196 / 1000;
    LONG ext = 16 * (k * reso / 72) - 16 * (s * (top - bottom - 1000) / 1000);
    bool dbcsFixed = (pifi->flInfo & FM_INFO_DBCS_FIXED_PITCH) != 0;
    pdm->lNonLinearExtLeading = (ext < 0 || pitchBit || dbcsFixed) ? 0 : ext;
    if (pitchBit || (dbcs && dbcsFixed))
        pdm->lNonLinearIntLeading = 0;
}

}  // namespace

LONG QueryDeviceFontData(PDEV* pdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv, ULONG cjSize)
{
    DWORD count = DeviceFontCount(pdev);
    if (!pfo || pfo->iFace < 1 || pfo->iFace > count)
        return (LONG)FD_ERROR;
    XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo);
    IFIMETRICS* pifiFont = FONTOBJ_pifi(pfo);
    if (!pxo || !pifiFont)
        return (LONG)FD_ERROR;
    bool known = false;
    for (DWORD i = 0; i < count && !known; i++) {
        const IFIMETRICS* pifi = pdev->pDeviceFonts[i].pifi;
        known = pifi && SameFamily(pifi, pifiFont);
    }
    DeviceFontEntry* pEntry = &pdev->pDeviceFonts[pfo->iFace - 1];
    if (!known || !pEntry->pifi)
        return (LONG)FD_ERROR;
    XFORMOBJ_iGetXform(pxo, &pEntry->xform);

    if (iMode == QFD_GLYPHANDBITMAP) {
        if (pgd)
            FillGlyphData(pEntry, pxo, hg, pgd);
        return 0;
    }
    if (iMode == QFD_MAXEXTENTS) {
        if (!pv)
            return (LONG)sizeof(FD_DEVICEMETRICS);
        if (cjSize < sizeof(FD_DEVICEMETRICS))
            return (LONG)FD_ERROR;
        FillMaxExtents(pdev, pEntry, pxo, (FD_DEVICEMETRICS*)pv);
        return (LONG)sizeof(FD_DEVICEMETRICS);
    }
    return (LONG)FD_ERROR;
}
