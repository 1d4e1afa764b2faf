// Soft-font downloads: the job's font cache, TrueType table access bounded by the file, the
// font header with its segments, and outline and bitmap characters.
#include "text/tt_download.h"

#include <stdio.h>
#include <string.h>

#include "pclxl/pclxl_encode.h"
#include "device/pdev.h"
#include "text/xl_text_writers.h"

namespace {

WORD BE16(const BYTE* p) { return (WORD)((p[0] << 8) | p[1]); }
DWORD BE32(const BYTE* p) { return ((DWORD)p[0] << 24) | ((DWORD)p[1] << 16) | ((DWORD)p[2] << 8) | p[3]; }
void PutBE16(BYTE* p, WORD v) { p[0] = (BYTE)(v >> 8); p[1] = (BYTE)v; }
void PutBE32(BYTE* p, DWORD v) { PutBE16(p, (WORD)(v >> 16)); PutBE16(p + 2, (WORD)v); }
// Rounds a byte count up to a multiple of four: 5 becomes 8, and 8 stays 8. The GT segment's size,
// its directory offsets and its padding rely on the same rounding.
DWORD Round4(DWORD cb) { return (cb + 3) & ~3u; }

// [off, off + cb) lies inside a buffer of cbAll bytes.
bool Inside(DWORD off, DWORD cb, DWORD cbAll) { return off <= cbAll && cb <= cbAll - off; }

FontDownloadEntry* Entries(PDEV* pdev) { return pdev->pFontCache; }

// Frees the variant records before the pointer array that leads to them, then clears both fields.
// The zero count matters later: AddDownloadFont takes a slot with a nonzero count as still holding
// a font.
void FreeVariants(FontDownloadEntry* pEntry)
{
    for (WORD i = 0; i < pEntry->cVariants; i++)
        GlobalFree(pEntry->ppVariants[i]);
    GlobalFree(pEntry->ppVariants);
    pEntry->ppVariants = NULL;
    pEntry->cVariants = 0;
}

// Makes one variant the target of the next MarkGlyphDownloaded calls. Passing FONT_NONE twice
// means no font is current.
void SetCurrent(PDEV* pdev, WORD iEntry, WORD iVariant)
{
    pdev->fonts.dl.iCurrent = iEntry;
    pdev->fonts.dl.iVariant = iVariant;
    pdev->fonts.dl.iCurrentCopy = iEntry;
}

// Returns a zeroed record that the caller owns until it is stored in an entry's ppVariants. A
// bitmap variant carries its font key, while an outline variant keeps key 0 and carries style and
// numbering instead. FindDownloadFont tells the two kinds apart by that zero key.
FontDownloadVariant* NewVariant(LONG lFontKey, BYTE bStyle, BOOL fGlyphIndex, BOOL fBitmap)
{
    FontDownloadVariant* pVar = (FontDownloadVariant*)AllocZeroed(sizeof(FontDownloadVariant));
    if (!pVar)
        return NULL;
    if (fBitmap)
        pVar->lFontKey = lFontKey;
    else {
        pVar->bStyle = bStyle;
        pVar->fGlyphIndex = fGlyphIndex;
    }
    return pVar;
}

// The tables of the GT segment, in the order the printer expects them.
const char* const kGtTags[6] = {"cvt ", "fpgm", "gdir", "head", "maxp", "prep"};

// Font header blocks go out in pieces the 16-bit header length can announce.
void ReadFontHeaderBlock(XlSink* pSink, const BYTE* pb, DWORD cb)
{
    // 0xFFFC is the largest multiple of four below 64K, so the data stays four-byte aligned across
    // pieces. A block of 0x10000 bytes goes out as 0xFFFC and then 4, and an empty block writes
    // nothing.
    while (cb) {
        WORD piece = (WORD)(cb > 0xFFFC ? 0xFFFC : cb);
        XlReadFontHeader(pSink, pb, piece);
        pb += piece;
        cb -= piece;
    }
}

}  // namespace

// Calling it again while a cache exists changes nothing. When the allocation fails, the state is
// still reset to no current font, with a capacity of 0.
BOOL AllocFontCache(PDEV* pdev)
{
    if (pdev->pFontCache)
        return TRUE;
    pdev->pFontCache = (FontDownloadEntry*)AllocZeroed(FONT_CACHE_INITIAL * sizeof(FontDownloadEntry));
    memset(&pdev->fonts.dl, 0, sizeof pdev->fonts.dl);
    SetCurrent(pdev, FONT_NONE, FONT_NONE);
    if (!pdev->pFontCache)
        return FALSE;
    pdev->fonts.dl.cCapacity = FONT_CACHE_INITIAL;
    return TRUE;
}

// Takes the cached fonts off the printer and empties the entries, but keeps the array allocated so
// that downloading can go on. Without an array it just resets the state.
void RemoveCachedFonts(PDEV* pdev)
{
    FontDownloadEntry* pEntries = Entries(pdev);
    for (WORD i = 0; pEntries && i < pdev->fonts.dl.cEntries; i++) {
        for (WORD v = 0; v < pEntries[i].cVariants; v++)
            XlRemoveFont(&pdev->sink, pEntries[i].szName);
        FreeVariants(&pEntries[i]);
        memset(pEntries[i].szName, 0, sizeof pEntries[i].szName);
    }
    // The capacity describes the array, which outlives this reset, so it is carried over the
    // memset. With it lost, AddDownloadFont would grow from zero and copy none of the existing
    // entries.
    WORD cCapacity = pEntries ? pdev->fonts.dl.cCapacity : 0;
    memset(&pdev->fonts.dl, 0, sizeof pdev->fonts.dl);
    pdev->fonts.dl.cCapacity = cCapacity;
    // The memset leaves index 0 as current, which would become a real entry as soon as one is
    // added, so the indices are set to FONT_NONE explicitly.
    SetCurrent(pdev, FONT_NONE, FONT_NONE);
    // The removed fonts may have been the selected one.
    ResetTextState(pdev);
}

// The fonts are removed first because that step reads the names in the array about to be freed.
// AllocFontCache can build a new cache afterwards.
void FreeFontCache(PDEV* pdev)
{
    RemoveCachedFonts(pdev);
    GlobalFree(pdev->pFontCache);
    pdev->pFontCache = NULL;
    pdev->fonts.dl.cCapacity = 0;
}

// Builds the name that FindDownloadFont later compares: prefix, key padded to eight digits, then
// face. Key 42 with face Arial gives BG00000042Arial for glyph-index text and BP00000042Arial
// otherwise. A null face leaves the first two parts, and a long name is cut to FONT_DL_NAME_MAX
// including its terminator.
void MakeDownloadFontName(PDEV*, LONG lFontKey, BYTE, BOOL fGlyphIndex, LPCSTR pszFace, char* pszOut)
{
    // Glyph-index text numbers its characters by glyph, not by character: it goes to a font
    // of its own, so that the two numberings never meet in one printer font.
    snprintf(pszOut, FONT_DL_NAME_MAX, fGlyphIndex ? "BG%08ld%s" : "BP%08ld%s", (long)lFontKey,
             pszFace ? pszFace : "");
}

// Records a font in the cache without sending its header. With an entry index it appends a variant
// to that entry; with FONT_NONE it fills the next slot of a ring. Success makes the new variant
// current. On failure the cache and the current indices stay as they were, and what was allocated
// here is released.
BOOL AddDownloadFont(PDEV* pdev, LPCSTR pszName, LONG lFontKey, BYTE bStyle, BOOL fGlyphIndex, WORD iEntry,
                     BOOL fBitmap)
{
    FontDownloadState& st = pdev->fonts.dl;
    if (!pdev->pFontCache)
        return FALSE;
    FontDownloadVariant* pVar = NewVariant(lFontKey, bStyle, fGlyphIndex, fBitmap);
    if (!pVar)
        return FALSE;

    if (iEntry != FONT_NONE) {
        FontDownloadEntry* pEntry = &Entries(pdev)[iEntry];
        FontDownloadVariant** pp =
            (FontDownloadVariant**)AllocZeroed((pEntry->cVariants + 1) * sizeof(FontDownloadVariant*));
        if (!pp) {
            GlobalFree(pVar);
            return FALSE;
        }
        // The old pointer array is freed after its contents are copied; the variants themselves
        // just change arrays.
        CopyBytes(pp, pEntry->ppVariants, pEntry->cVariants * sizeof(FontDownloadVariant*));
        pp[pEntry->cVariants] = pVar;
        GlobalFree(pEntry->ppVariants);
        pEntry->ppVariants = pp;
        // The count before the increment is the new variant's index: with one variant present, the
        // new one gets index 1 and the count becomes 2.
        SetCurrent(pdev, iEntry, pEntry->cVariants);
        pEntry->cVariants++;
        return TRUE;
    }

    FontDownloadVariant** pp = (FontDownloadVariant**)AllocZeroed(sizeof(FontDownloadVariant*));
    if (!pp) {
        GlobalFree(pVar);
        return FALSE;
    }
    // The array grows one entry at a time between its first size and the limit.
    if (st.iNext >= st.cCapacity && st.cCapacity < FONT_CACHE_MAX) {
        FontDownloadEntry* pGrown = (FontDownloadEntry*)AllocZeroed((st.cCapacity + 1) * sizeof(FontDownloadEntry));
        if (!pGrown) {
            GlobalFree(pp);
            GlobalFree(pVar);
            return FALSE;
        }
        // Entries are copied by value, so the grown array takes over their variant pointers. That
        // is why the old array is freed without FreeVariants.
        CopyBytes(pGrown, pdev->pFontCache, st.cCapacity * sizeof(FontDownloadEntry));
        GlobalFree(pdev->pFontCache);
        pdev->pFontCache = pGrown;
        st.cCapacity++;
    }
    // This pointer must be taken after the growth above, which may have replaced the array.
    FontDownloadEntry* pEntry = &Entries(pdev)[st.iNext];
    if (st.cEntries >= FONT_CACHE_MAX || pEntry->cVariants) {
        // The oldest font leaves the printer before its slot is reused.
        for (WORD v = 0; v < pEntry->cVariants; v++)
            XlRemoveFont(&pdev->sink, pEntry->szName);
        FreeVariants(pEntry);
    }
    memset(pEntry->szName, 0, sizeof pEntry->szName);
    lstrcpynA(pEntry->szName, pszName, FONT_DL_NAME_MAX);
    pp[0] = pVar;
    pEntry->ppVariants = pp;
    pEntry->cVariants = 1;
    // The count stops at FONT_CACHE_MAX while iNext wraps to 0, so once the ring is full the next
    // font takes slot 0, the one filled longest ago.
    if (st.cEntries < FONT_CACHE_MAX)
        st.cEntries++;
    SetCurrent(pdev, st.iNext, 0);
    st.iNext = (WORD)((st.iNext + 1) % FONT_CACHE_MAX);
    return TRUE;
}

// TRUE means a matching font is already recorded and is now current. FALSE means it was not there:
// either a new record was added and made current, or memory ran short and no font is current. The
// lookup therefore changes the cache, and asking twice for a new font gives FALSE and then TRUE.
BOOL FindDownloadFont(PDEV* pdev, LPCSTR pszName, LONG lFontKey, BYTE bStyle, BOOL fGlyphIndex, BOOL fBitmap)
{
    FontDownloadEntry* pEntries = Entries(pdev);
    for (WORD i = 0; pEntries && i < pdev->fonts.dl.cEntries; i++) {
        FontDownloadEntry* pEntry = &pEntries[i];
        if (strncmp(pEntry->szName, pszName, FONT_DL_NAME_MAX) != 0)
            continue;
        if (!fBitmap) {
            // Variants with a nonzero key are bitmap ones and are passed over. If the first
            // outline variant differs in style or numbering, the search moves on to later entries
            // of the same name and may end by adding a separate entry.
            for (WORD v = 0; v < pEntry->cVariants; v++) {
                const FontDownloadVariant* pVar = pEntry->ppVariants[v];
                if (pVar->lFontKey != 0)
                    continue;
                if (pVar->bStyle == bStyle && (pVar->fGlyphIndex != 0) == (fGlyphIndex != 0)) {
                    SetCurrent(pdev, i, v);
                    return TRUE;
                }
                break;  // only the first outline variant counts
            }
            continue;
        }
        for (WORD v = 0; v < pEntry->cVariants; v++) {
            if (pEntry->ppVariants[v]->lFontKey == lFontKey) {
                SetCurrent(pdev, i, v);
                return TRUE;
            }
        }
        // A known name with a new bitmap key becomes another variant of this entry. If that fails,
        // the current font is cleared, since otherwise glyphs would be marked against the font
        // used before.
        if (!AddDownloadFont(pdev, pszName, lFontKey, bStyle, fGlyphIndex, i, TRUE))
            SetCurrent(pdev, FONT_NONE, FONT_NONE);
        return FALSE;
    }
    if (!AddDownloadFont(pdev, pszName, lFontKey, bStyle, fGlyphIndex, FONT_NONE, fBitmap))
        SetCurrent(pdev, FONT_NONE, FONT_NONE);
    return FALSE;
}

// Tests and sets the code's bit in the current variant: FALSE the first time, TRUE from then on.
// Without a valid current font it returns FALSE and records nothing, so repeated codes keep giving
// FALSE.
BOOL MarkGlyphDownloaded(PDEV* pdev, WORD code)
{
    const FontDownloadState& st = pdev->fonts.dl;
    if (!pdev->pFontCache || !st.cEntries || st.iCurrent >= st.cEntries)
        return FALSE;
    FontDownloadEntry* pEntry = &Entries(pdev)[st.iCurrent];
    if (st.iVariant >= pEntry->cVariants)
        return FALSE;
    // One bit per code, highest bit first. Code 65 falls in word 2 with mask 0x40000000, and code
    // 0xFFFF in word 2047, so adwSent has to cover that many words.
    DWORD* pWord = &pEntry->ppVariants[st.iVariant]->adwSent[code / 32];
    DWORD mask = 0x80000000u >> (code % 32);
    if (*pWord & mask)
        return TRUE;
    *pWord |= mask;
    return FALSE;
}

// ---- TrueType tables

BOOL TtFindTable(const TtFile* pFile, const char* tag, DWORD* pOffset, DWORD* pLength)
{
    if (!pFile || !pFile->pb || !Inside(pFile->dwCollection, 12, pFile->cb))
        return FALSE;
    const BYTE* pHead = pFile->pb + pFile->dwCollection;
    // The offset table takes 12 bytes, with the table count at byte 4, followed by 16-byte
    // directory records holding tag, checksum, offset and length.
    DWORD numTables = BE16(pHead + 4);
    if (!Inside(pFile->dwCollection + 12, numTables * 16, pFile->cb))
        return FALSE;
    for (DWORD i = 0; i < numTables; i++) {
        const BYTE* pDir = pHead + 12 + i * 16;
        if (memcmp(pDir, tag, 4) != 0)
            continue;
        // Table offsets count from the start of the file, even for a font inside a collection, so
        // they are checked against the whole file and not against dwCollection. A table that runs
        // past the end is reported as missing, with the outputs untouched.
        DWORD off = BE32(pDir + 8), len = BE32(pDir + 12);
        if (!Inside(off, len, pFile->cb))
            return FALSE;
        *pOffset = off;
        *pLength = len;
        return TRUE;
    }
    return FALSE;
}

// Returns the table's full length whether or not anything was copied; a null tag stands for the
// whole file. The copy is made just when the entire requested range fits, so a caller must compare
// the returned length with its need before trusting the buffer. A null pDst makes it a pure length
// query.
DWORD TtReadTable(const TtFile* pFile, const char* tag, DWORD offset, BYTE* pDst, DWORD cb)
{
    DWORD off = 0, len = pFile ? pFile->cb : 0;
    if (tag && !TtFindTable(pFile, tag, &off, &len))
        return 0;
    if (pDst && Inside(offset, cb, len))
        CopyBytes(pDst, pFile->pb + off + offset, cb);
    return len;
}

// Missing tables add nothing and the others count with their padding: lengths 5 and 8 give 16.
// XlWriteGtSegment announces this sum, so it must match the bytes written there.
DWORD TtSumTableSizes(const TtFile* pFile)
{
    DWORD total = 0;
    for (const char* tag : kGtTags)
        total += Round4(TtReadTable(pFile, tag, 0, NULL, 0));
    return total;
}

namespace {

// Languages whose family-name record identifies a collection's font, for every character set
// and by character set.
const WORD kAnyLanguage[] = {0x0407, 0x0C0A, 0x040C, 0x0410, 0x0405, 0x040E, 0x0415, 0x0816,
                             0x041B, 0x0406, 0x040B, 0x0413, 0x0814, 0x0418, 0x041D};
// Zeros in langs fill unused places, and LanguageAccepted skips them.
struct CharSetLanguages
{
    BYTE charSet;
    WORD langs[3];
};
const CharSetLanguages kSetLanguages[] = {
    {0, {0x0409, 0x0809, 0}},        {128, {0x0411, 0, 0}},      {130, {0x0412, 0, 0}},
    {134, {0x0804, 0x1004, 0}},      {136, {0x0404, 0x0C04, 0x1404}}, {177, {0x040D, 0, 0}},
    {178, {0x3801, 0, 0}},           {204, {0x0419, 0, 0}},
};

// The common list is tried first, then the character set's own row. Language 0x0411 (Japanese) is
// accepted for character set 128 but not for 0, while 0x0407 (German) passes for both.
bool LanguageAccepted(WORD lang, BYTE charSet)
{
    for (WORD l : kAnyLanguage)
        if (l == lang)
            return true;
    for (const CharSetLanguages& s : kSetLanguages)
        if (s.charSet == charSet)
            for (WORD l : s.langs)
                if (l && l == lang)
                    return true;
    return false;
}

// The font at fontOffset has a family-name record equal to the IFIMETRICS family name.
bool CollectionFontMatches(const TtFile* pFile, DWORD fontOffset, const IFIMETRICS* pifi)
{
    // The same file bytes seen through another table directory: only the collection offset
    // differs.
    TtFile font = {pFile->pb, pFile->cb, fontOffset};
    DWORD off, len;
    if (!TtFindTable(&font, "name", &off, &len) || len < 6)
        return false;
    const BYTE* pName = pFile->pb + off;
    DWORD count = BE16(pName + 2), strings = BE16(pName + 4);
    if (!Inside(6, count * 12, len))
        return false;
    const BYTE* pFamily = (const BYTE*)pifi + pifi->dpwszFamilyName;
    // The family name sits at a byte offset inside the IFIMETRICS block, so cjThis limits how far
    // it may be read.
    DWORD cbFamilyMax = pifi->cjThis > (DWORD)pifi->dpwszFamilyName ? pifi->cjThis - pifi->dpwszFamilyName : 0;
    for (DWORD i = 0; i < count; i++) {
        const BYTE* pRec = pName + 6 + i * 12;
        // Wanted are records of platform 3 (Windows), encoding 1 (Unicode) and name 1 (family).
        // The first one that also has an accepted language decides the result; later records are
        // not tried.
        if (BE16(pRec) != 3 || BE16(pRec + 2) != 1 || BE16(pRec + 6) != 1 ||
            !LanguageAccepted(BE16(pRec + 4), pifi->jWinCharSet))
            continue;
        DWORD cb = BE16(pRec + 8), at = strings + BE16(pRec + 10);
        if (!Inside(at, cb, len))
            return false;
        // The record's big-endian units against the family name's, at most 63 bytes' worth.
        const BYTE* pText = pName + at;
        // Units past the end of either name read as zero, so names of equal length meet at a
        // common zero and match. For the ten bytes of Arial that happens at k = 5. Names that
        // agree in their first 31 units count as equal.
        for (DWORD k = 0; k < 31; k++) {
            WORD a = 2 * k + 1 < cb ? BE16(pText + 2 * k) : 0;
            WORD b = 0;
            if (2 * k + 1 < cbFamilyMax)
                memcpy(&b, pFamily + 2 * k, 2);
            if (a != b)
                return false;
            if (a == 0)
                return true;
        }
        return true;
    }
    return false;
}

}  // namespace

// Gives the file offset of the collection member to use as dwCollection. Without metrics or a
// matching name it falls back to the first font, and 0 is returned when the header or its offset
// list does not fit. The caller has to know that the file is a collection, as the tag is not
// tested here.
DWORD FindCollectionFont(const TtFile* pFile, const IFIMETRICS* pifi)
{
    if (!Inside(0, 12, pFile->cb))
        return 0;
    DWORD numFonts = BE32(pFile->pb + 8);
    // The last test catches a product that wraps in 32 bits: 0x40000001 fonts times 4 would come
    // out as 4 and pass the range check.
    if (!numFonts || !Inside(12, numFonts * 4, pFile->cb) || numFonts > pFile->cb / 4)
        return 0;
    for (DWORD i = 0; pifi && i < numFonts; i++) {
        DWORD off = BE32(pFile->pb + 12 + i * 4);
        if (CollectionFontMatches(pFile, off, pifi))
            return off;
    }
    return BE32(pFile->pb + 12);
}

// ---- the font header

void XlWriteGtSegment(PDEV* pdev, const TtFile* pFile)
{
    XlSink* pSink = &pdev->sink;
    DWORD total = TtSumTableSizes(pFile);
    BYTE head[6] = {'G', 'T'};
    // 108 is the 12-byte offset table plus six directory records of 16 bytes. The size leaves out
    // the six bytes of tag and size themselves.
    PutBE32(head + 2, total + 108);
    XlReadFontHeader(pSink, head, sizeof head);

    BYTE offsets[12] = {};
    TtReadTable(pFile, NULL, pFile->dwCollection, offsets, 4);
    PutBE16(offsets + 4, 6);
    PutBE16(offsets + 6, 96);
    TtReadTable(pFile, NULL, pFile->dwCollection + 8, offsets + 8, 2);
    XlReadFontHeader(pSink, offsets, sizeof offsets);

    BYTE dir[6 * 16] = {};
    // Offsets count from the start of the offset table, so the first table lands at 108. If it is
    // 5 bytes long, the next one starts at 116. A table the font lacks keeps its record, with
    // offset and length 0.
    DWORD at = 108;
    for (int i = 0; i < 6; i++) {
        DWORD len = TtReadTable(pFile, kGtTags[i], 0, NULL, 0);
        memcpy(dir + i * 16, kGtTags[i], 4);
        PutBE32(dir + i * 16 + 8, len ? at : 0);
        PutBE32(dir + i * 16 + 12, len);
        at += Round4(len);
    }
    XlReadFontHeader(pSink, dir, sizeof dir);

    // Order and padding must repeat those of the directory loop, or the offsets already sent would
    // point at the wrong data.
    for (const char* tag : kGtTags) {
        DWORD off, len;
        if (!TtFindTable(pFile, tag, &off, &len) || !len)
            continue;
        // A length of 10 sends 8 bytes here and then a four-byte tail holding the last 2 bytes and
        // two zeros.
        ReadFontHeaderBlock(pSink, pFile->pb + off, len & ~3u);
        if (len & 3) {
            BYTE tail[4] = {};
            memcpy(tail, pFile->pb + off + (len & ~3u), len & 3);
            XlReadFontHeader(pSink, tail, 4);
        }
    }
}

// Writes the whole header between BeginFontHeader and EndFontHeader: fixed part, segments, closing
// segment. Bitmap fonts get a BR segment with the device resolution; outline fonts get GT, when a
// file is given, and GC.
BOOL XlWriteFontHeader(PDEV* pdev, LPCSTR pszName, const TtFile* pFile, BOOL fBitmap)
{
    XlSink* pSink = &pdev->sink;
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    XlSeqUByteArray(&seq, (const BYTE*)pszName, (DWORD)strnlen(pszName, FONT_DL_NAME_MAX));
    XlSeqAttr(&seq, xlaFontName);
    XlSeqUByte(&seq, 0);
    XlSeqAttr(&seq, xlaFontFormat);
    XlSeqOp(&seq, xloBeginFontHeader);

    const BYTE header[8] = {0, 0, 0, 0, (BYTE)(fBitmap ? 254 : 1), 0, 0x04, 0x00};
    XlReadFontHeader(pSink, header, sizeof header);
    if (fBitmap) {
        const OEMDEV& oem = pdev->dmBlock.dm.oem;
        BYTE br[10] = {'B', 'R'};
        PutBE32(br + 2, 4);
        PutBE16(br + 6, (WORD)oem.nResoH);
        PutBE16(br + 8, (WORD)oem.nResoV);
        XlReadFontHeader(pSink, br, sizeof br);
    } else {
        if (pFile)
            XlWriteGtSegment(pdev, pFile);
        BYTE gc[12] = {'G', 'C'};
        PutBE32(gc + 2, 6);
        PutBE16(gc + 8, 0xFFFF);
        XlReadFontHeader(pSink, gc, sizeof gc);
    }
    // Segment identifier 0xFFFF with size 0 closes the segment list, so it has to come last.
    const BYTE null[6] = {0xFF, 0xFF, 0, 0, 0, 0};
    XlReadFontHeader(pSink, null, sizeof null);
    XlWriteOperator(pSink, xloEndFontHeader);
    return TRUE;
}

// Closes a run of downloaded characters. The same flag is handed to XlDownloadChar, so the call
// does nothing when no character run is open.
void EndCharDownload(PDEV* pdev)
{
    if (!pdev->fonts.dl.fBeginCharSent)
        return;
    XlWriteOperator(&pdev->sink, xloEndChar);
    pdev->fonts.dl.fBeginCharSent = FALSE;
}

// ---- characters

namespace {

// pvConsumer may hold a record set by other code, so it counts as ours only when it carries the
// mark.
TrueTypeParseCache* ParseCacheOf(FONTOBJ* pfo)
{
    TrueTypeParseCache* pCache = (TrueTypeParseCache*)pfo->pvConsumer;
    return pCache && pCache->dwMark == TT_PARSE_MARK ? pCache : NULL;
}

// The first format-4 cmap subtable, copied; hmtx and hhea noted.
void ParseTables(const TtFile* pFile, TrueTypeParseCache* pCache)
{
    DWORD off, len;
    if (TtFindTable(pFile, "hmtx", &off, &len)) {
        pCache->offHmtx = off;
        pCache->cbHmtx = len;
    }
    BYTE hhea[36];
    // The length is asked for first because TtReadTable does not tell whether it copied. Bytes 34
    // and 35 of hhea hold the number of full hmtx records.
    if (TtReadTable(pFile, "hhea", 0, NULL, 0) >= 36 && TtReadTable(pFile, "hhea", 0, hhea, 36))
        pCache->numberOfHMetrics = BE16(hhea + 34);
    // Set before the search, so that each early return below leaves the font marked as unusable;
    // it is cleared once a subtable has been copied.
    pCache->fNoCmap = TRUE;
    if (!TtFindTable(pFile, "cmap", &off, &len) || len < 4)
        return;
    pCache->offCmapTable = off;
    const BYTE* pCmap = pFile->pb + off;
    DWORD count = BE16(pCmap + 2);
    if (!Inside(4, count * 8, len))
        return;
    for (DWORD i = 0; i < count; i++) {
        const BYTE* pRec = pCmap + 4 + i * 8;
        DWORD sub = BE32(pRec + 4);
        if (!Inside(sub, 14, len) || BE16(pCmap + sub) != 4)
            continue;
        DWORD cbSub = BE16(pCmap + sub + 2);
        WORD segCount = (WORD)(BE16(pCmap + sub + 6) / 2);
        // Format 4 has a 14-byte header, four arrays of segCount words and one padding word after
        // the first array. Three segments need 40 bytes, with the arrays at 14, 22, 28 and 34.
        // This check lets CmapFormat4Lookup read the arrays without testing bounds again.
        if (cbSub < 16u + 8u * segCount || !Inside(sub, cbSub, len))
            return;  // a damaged subtable: nothing of this font is downloaded
        // The copy belongs to the parse cache and is released by FreeTrueTypeParseCache; character
        // lookups then need no access to the font file.
        pCache->pCmap = (BYTE*)AllocZeroed(cbSub);
        if (!pCache->pCmap)
            return;
        CopyBytes(pCache->pCmap, pCmap + sub, cbSub);
        pCache->cbCmap = cbSub;
        pCache->wEncoding = BE16(pRec + 2);
        pCache->segCount = segCount;
        pCache->offEnd = 14;
        pCache->offStart = 16 + 2u * segCount;
        pCache->offDelta = 16 + 4u * segCount;
        pCache->offRange = 16 + 6u * segCount;
        pCache->fNoCmap = FALSE;
        return;
    }
}

// Parses a font once and hangs the record on the FONTOBJ. A font without a usable cmap is
// remembered too, through fNoCmap, so it is not parsed again. Null means no memory, or a
// pvConsumer that belongs to someone else.
TrueTypeParseCache* GetParseCache(FONTOBJ* pfo, const TtFile* pFile)
{
    TrueTypeParseCache* pCache = ParseCacheOf(pfo);
    if (pCache)
        return pCache;
    if (pfo->pvConsumer)
        return NULL;  // someone else's record
    pCache = (TrueTypeParseCache*)AllocZeroed(sizeof(TrueTypeParseCache));
    if (!pCache)
        return NULL;
    pCache->dwMark = TT_PARSE_MARK;
    ParseTables(pFile, pCache);
    pfo->pvConsumer = pCache;
    return pCache;
}

// Reads what glyph access needs, put off until a glyph is really wanted. Missing head or maxp is a
// failure and is tried again next time. Missing loca or glyf is not: their sizes stay 0 and
// LocaLookup then refuses the glyph or finds it empty.
bool CompleteParse(const TtFile* pFile, TrueTypeParseCache* pCache)
{
    if (pCache->fComplete)
        return true;
    BYTE head[52], maxp[6];
    if (TtReadTable(pFile, "head", 0, NULL, 0) < 52 || TtReadTable(pFile, "maxp", 0, NULL, 0) < 6)
        return false;
    TtReadTable(pFile, "head", 0, head, 52);
    TtReadTable(pFile, "maxp", 0, maxp, 6);
    pCache->indexToLocFormat = BE16(head + 50);
    pCache->numGlyphs = BE16(maxp + 4);
    DWORD off, len;
    if (TtFindTable(pFile, "loca", &off, &len)) {
        pCache->offLoca = off;
        pCache->cbLoca = len;
    }
    if (TtFindTable(pFile, "glyf", &off, &len)) {
        pCache->offGlyf = off;
        pCache->cbGlyf = len;
    }
    pCache->fComplete = TRUE;
    return true;
}

// Converts a character for a subtable with a double-byte encoding.
WORD EncodeForCmap(WORD code, WORD encoding)
{
    // Encodings 2 and 5 index the subtable by double-byte code instead of Unicode. With encoding
    // 2, U+3042 becomes the bytes 82 A0 and is looked up as 0x82A0. Codes below 0x7F are the same
    // in both, and a failed conversion gives 0.
    if ((encoding != 2 && encoding != 5) || code < 0x7F)
        return code;
    UINT cp = encoding == 2 ? 932 : CP_ACP;
    WCHAR wc = code;
    char mb[4] = {};
    int n = WideCharToMultiByte(cp, 0, &wc, 1, mb, sizeof mb, NULL, NULL);
    if (n == 1)
        return (BYTE)mb[0];
    if (n == 2)
        return (WORD)(((BYTE)mb[0] << 8) | (BYTE)mb[1]);
    return 0;
}

// One class 1 character: its glyph bytes from glyf with the metrics the header carries.
void SendOutlineChar(PDEV* pdev, LPCSTR pszName, WORD code, WORD glyphId, BOOL fDefault, BOOL fComponent,
                     const BYTE* pGlyph, DWORD cbGlyph, const BYTE lsb[2], const BYTE aw[2])
{
    XlTrueTypeGlyphHeader hdr = {};
    // Both metrics are copied as the font's own big-endian bytes, with no swapping.
    memcpy(hdr.abLeftSideBearing, lsb, 2);
    memcpy(hdr.abAdvanceWidth, aw, 2);
    hdr.dwFlag1 = fDefault;
    hdr.dwFlag2 = fComponent;
    hdr.wGlyphId = glyphId;
    XlDownloadChar(&pdev->sink, &pdev->fonts.dl.fBeginCharSent, pszName, pGlyph, cbGlyph, code, &hdr, NULL, FALSE);
}

// Sends the parts of a composite glyph as characters of their own, under code 0xFFFF and
// identified by glyph number, since the composite's data refers to its parts by that number. A
// part with an invalid number or location is skipped, and a record list cut short ends the walk.
void SendComponents(PDEV* pdev, const TtFile* pFile, const TrueTypeParseCache* pCache, LPCSTR pszName,
                    const BYTE* pGlyph, DWORD cbGlyph)
{
    enum { ARGS_ARE_WORDS = 0x1, HAVE_SCALE = 0x8, MORE = 0x20, XY_SCALE = 0x40, TWO_BY_TWO = 0x80 };
    // Component records follow the ten-byte glyph header of contour count and bounding box.
    DWORD at = 10;
    for (;;) {
        if (!Inside(at, 4, cbGlyph))
            return;
        WORD flags = BE16(pGlyph + at), id = BE16(pGlyph + at + 2);
        // Record length depends on the flags: 4 bytes of flags and glyph number, 2 or 4 of
        // arguments, then up to 8 of scale. Flags 0x21 mean word arguments and more to come,
        // moving from 10 to 18.
        at += 4 + ((flags & ARGS_ARE_WORDS) ? 4 : 2);
        at += (flags & HAVE_SCALE) ? 2 : (flags & XY_SCALE) ? 4 : (flags & TWO_BY_TWO) ? 8 : 0;
        DWORD off, len;
        if (id < pCache->numGlyphs && LocaLookup(pFile, pCache, id, &off, &len)) {
            const BYTE* pComp = pFile->pb + pCache->offGlyf + off;
            static const BYTE zero[2] = {0, 0};
            bool boxed = len >= 10;
            SendOutlineChar(pdev, pszName, 0xFFFF, id, FALSE, TRUE, len ? pComp : NULL, len,
                            boxed ? pComp + 2 : zero, boxed ? pComp + 6 : zero);
        }
        if (!(flags & MORE))
            return;
    }
}

}  // namespace

WORD CmapFormat4Lookup(const TrueTypeParseCache* pCache, WORD code)
{
    if (!pCache || !pCache->pCmap)
        return 0;
    WORD c = EncodeForCmap(code, pCache->wEncoding);
    const BYTE* p = pCache->pCmap;
    // Segments are sorted by end code, so the first whose end reaches the character is the sole
    // candidate; if it starts beyond the character, the character is not in the font.
    for (DWORD i = 0; i < pCache->segCount; i++) {
        WORD end = BE16(p + pCache->offEnd + 2 * i);
        if (end < c)
            continue;
        WORD start = BE16(p + pCache->offStart + 2 * i);
        if (start > c)
            return 0;
        WORD delta = BE16(p + pCache->offDelta + 2 * i);
        DWORD rangeAt = pCache->offRange + 2 * i;
        WORD range = BE16(p + rangeAt);
        // The sum is meant to wrap at 16 bits: character 0x41 with delta 0xFFE3 gives glyph 0x24.
        if (range == 0)
            return (WORD)(c + delta);
        // The range offset counts from its own position in the array. With the word at 36, a range
        // of 8 and a character two past the start, the glyph number is read at 36 + 8 + 4 = 48.
        // This depends on font data, hence the bounds check.
        DWORD at = rangeAt + range + 2u * (c - start);
        if (!Inside(at, 2, pCache->cbCmap))
            return 0;
        WORD g = BE16(p + at);
        // A stored 0 means no glyph, so the delta must not be added to it.
        return g ? (WORD)(g + delta) : 0;
    }
    return 0;
}

// A glyph's length is the distance to the next glyph's offset, so two neighbouring entries are
// read. Offsets are relative to glyf. Equal entries succeed with length 0, an empty glyph such as
// a space.
BOOL LocaLookup(const TtFile* pFile, const TrueTypeParseCache* pCache, WORD glyphId, DWORD* pOffset,
                DWORD* pLength)
{
    const BYTE* pLoca = pFile->pb + pCache->offLoca;
    DWORD a, b;
    if (pCache->indexToLocFormat == 0) {
        if (!Inside(2u * glyphId, 4, pCache->cbLoca))
            return FALSE;
        // The short format stores offsets halved: an entry of 0x0100 means byte 512.
        a = 2u * BE16(pLoca + 2u * glyphId);
        b = 2u * BE16(pLoca + 2u * glyphId + 2);
    } else {
        if (!Inside(4u * glyphId, 8, pCache->cbLoca))
            return FALSE;
        a = BE32(pLoca + 4u * glyphId);
        b = BE32(pLoca + 4u * glyphId + 4);
    }
    if (b < a || !Inside(a, b - a, pCache->cbGlyf))
        return FALSE;
    *pOffset = a;
    *pLength = b - a;
    return TRUE;
}

// Resolves the glyph, finds its outline and metrics, and sends it, followed by its parts if it is
// composite. It returns nothing, so a glyph that cannot be resolved is dropped silently.
void DownloadTrueTypeGlyph(PDEV* pdev, FONTOBJ* pfo, LPCSTR pszName, WORD code, HGLYPH hg, BOOL fDefault,
                           const TtFile* pFile, BOOL fGlyphIndex)
{
    TrueTypeParseCache* pCache = GetParseCache(pfo, pFile);
    if (!pCache || pCache->fNoCmap)
        return;
    // In glyph-index text the code is already the glyph number. A result of 0 from either path
    // falls back to the engine's glyph handle.
    WORD id = fGlyphIndex ? code : CmapFormat4Lookup(pCache, code);
    if (!id)
        id = (WORD)hg;
    if (!CompleteParse(pFile, pCache) || id >= pCache->numGlyphs)
        return;
    DWORD off, len;
    if (!LocaLookup(pFile, pCache, id, &off, &len))
        return;
    WORD sendCode = fDefault ? 0xFFFF : code;
    static const BYTE zero[2] = {0, 0};
    if (len == 0) {
        SendOutlineChar(pdev, pszName, sendCode, id, fDefault, FALSE, NULL, 0, zero, zero);
        return;
    }
    const BYTE* pGlyph = pFile->pb + pCache->offGlyf + off;
    BYTE lsb[2] = {}, aw[2] = {};
    // hmtx stores advance width before left side bearing, four bytes per glyph, for the first
    // numberOfHMetrics glyphs. Beyond those, the values come from the xMin and xMax fields of the
    // glyph header.
    if (id < pCache->numberOfHMetrics && Inside(4u * id, 4, pCache->cbHmtx)) {
        const BYTE* pMetric = pFile->pb + pCache->offHmtx + 4u * id;
        memcpy(aw, pMetric, 2);
        memcpy(lsb, pMetric + 2, 2);
    } else if (len >= 10) {
        memcpy(lsb, pGlyph + 2, 2);
        memcpy(aw, pGlyph + 6, 2);
    }
    if (len > 0xFFFF - 8)
        return;  // cannot be described by the character format
    SendOutlineChar(pdev, pszName, sendCode, id, fDefault, FALSE, pGlyph, len, lsb, aw);
    // A negative contour count marks a composite glyph.
    if (len >= 10 && (SHORT)BE16(pGlyph) < 0)
        SendComponents(pdev, pFile, pCache, pszName, pGlyph, len);
}

void DownloadBitmapGlyph(PDEV* pdev, const GLYPHPOS* pgp, FONTOBJ* pfo, LPCSTR pszName, WORD code)
{
    HGLYPH hg = pgp->hg;
    GLYPHDATA* pgd = NULL;
    if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, (PVOID*)&pgd) != 1 || !pgd || !pgd->gdf.pgb)
        return;
    const GLYPHBITS* pgb = pgd->gdf.pgb;
    LONG w = pgb->sizlBitmap.cx, h = pgb->sizlBitmap.cy;
    // The width limit protects the rounding below: 0xFFE0 stays as it is, but 0xFFE1 would round
    // to 0x10000 and become 0 in a WORD.
    if (w <= 0 || h <= 0 || w > 0xFFE0 || h > 0xFFFF)
        return;
    XlBitmapGlyphHeader hdr = {};
    hdr.left = (SHORT)pgb->ptlOrigin.x;
    hdr.top = (SHORT)-pgb->ptlOrigin.y;
    // The stated width is padded to 32 pixels while sourceWidth keeps the real one: 13 pixels give
    // 32 and 13.
    hdr.width = (WORD)((w + 31) & ~31);
    hdr.height = (WORD)h;
    hdr.sourceWidth = (WORD)w;
    // The engine's rows are padded to whole bytes, so a 13 by 20 glyph takes 2 * 20 = 40 bytes.
    DWORD cb = (DWORD)((w + 7) / 8) * (DWORD)h;
    XlDownloadChar(&pdev->sink, &pdev->fonts.dl.fBeginCharSent, pszName, pgb->aj, cb, code, NULL, &hdr, TRUE);
}

// Frees the record only if it carries our mark, leaving another owner's pvConsumer alone. Clearing
// pvConsumer lets GetParseCache start afresh instead of following a freed pointer.
void FreeTrueTypeParseCache(FONTOBJ* pfo)
{
    TrueTypeParseCache* pCache = pfo ? ParseCacheOf(pfo) : NULL;
    if (!pCache)
        return;
    GlobalFree(pCache->pCmap);
    pCache->dwMark = 0;
    GlobalFree(pCache);
    pfo->pvConsumer = NULL;
}
