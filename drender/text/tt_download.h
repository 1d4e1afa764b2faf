// Fonts sent to the printer as PCL XL soft fonts: the job's cache of downloaded fonts and the
// characters each has received, the font header (TrueType tables or bitmap resolution) and the
// character downloads, with every TrueType table read checked against the font file.
#pragma once

#include <stddef.h>
#include <windows.h>
#include <winddi.h>

struct tagPDEV;

#define FONT_CACHE_INITIAL 20     // entries allocated at the start of a job
#define FONT_CACHE_MAX 200        // beyond this the oldest slot is reused
#define FONT_NONE 0xFFFF          // no current entry or variant
#define FONT_DL_NAME_MAX 64       // download names are at most 63 characters

// One downloaded form of a font: by font key (bitmap downloads) or by style and glyph-index
// flag (outline downloads), with one bit per character code received.
struct FontDownloadVariant
{
    INT32 lFontKey;
    BYTE  bStyle;            // 0 regular, 1 bold, 2 italic, 4 bold italic
    INT32 fGlyphIndex;
    DWORD adwSent[65536 / 32];
};

// One cached font: its download name and its variants.
struct FontDownloadEntry
{
    char                  szName[FONT_DL_NAME_MAX];
    WORD                  cVariants;
    FontDownloadVariant** ppVariants;
};
#if defined(_WIN64) || defined(__LP64__)
static_assert(sizeof(FontDownloadEntry) == 80, "cache entry as the job allocates it");
#endif

// The cache's bookkeeping in the device state.
struct FontDownloadState
{
    WORD  cEntries;
    WORD  cCapacity;         // entries the array holds
    WORD  iNext;             // slot the next new font takes
    WORD  iCurrent;          // FONT_NONE: none
    WORD  iVariant;          // FONT_NONE: none
    WORD  iCurrentCopy;
    BOOL  fBeginCharSent;    // BeginChar sent, EndChar due
};

// What one realised TrueType font's downloads need of its file, parsed once and kept in the
// FONTOBJ's consumer slot until DrvDestroyFont.
struct TrueTypeParseCache
{
    DWORD dwMark;            // TT_PARSE_MARK while the record is ours
    BOOL  fComplete;         // head and maxp read
    BOOL  fNoCmap;           // no usable format-4 subtable: nothing is downloaded
    BYTE* pCmap;             // copy of the format-4 subtable
    DWORD cbCmap;
    WORD  segCount;
    DWORD offEnd, offStart, offDelta, offRange;
    WORD  wEncoding;
    WORD  indexToLocFormat;
    WORD  numGlyphs;
    WORD  numberOfHMetrics;
    DWORD offCmapTable, offLoca, cbLoca, offGlyf, cbGlyf, offHmtx, cbHmtx;
};
#define TT_PARSE_MARK 0x54545043

// A TrueType font file as the engine hands it: its bytes and the offset of the font inside a
// collection (0 for a single font).
struct TtFile
{
    const BYTE* pb;
    DWORD       cb;
    DWORD       dwCollection;
};

// Allocates the cache for a job (FONT_CACHE_INITIAL entries); FALSE when memory is short
// (downloads then go without cache: each character is sent with every run).
BOOL AllocFontCache(tagPDEV* pdev);
// Sends RemoveFont for every cached variant and frees the cache's fonts; the array stays.
void RemoveCachedFonts(tagPDEV* pdev);
// RemoveCachedFonts, then frees the array.
void FreeFontCache(tagPDEV* pdev);

// "BP%08ld%s" of the font key and the face name ("BG..." for glyph-index text), cut to 63
// characters.
void MakeDownloadFontName(tagPDEV* pdev, LONG lFontKey, BYTE bStyle, BOOL fGlyphIndex, LPCSTR pszFace,
                          char* pszOut);
BOOL FindDownloadFont(tagPDEV* pdev, LPCSTR pszName, LONG lFontKey, BYTE bStyle, BOOL fGlyphIndex, BOOL fBitmap);
BOOL AddDownloadFont(tagPDEV* pdev, LPCSTR pszName, LONG lFontKey, BYTE bStyle, BOOL fGlyphIndex, WORD iEntry,
                     BOOL fBitmap);
BOOL MarkGlyphDownloaded(tagPDEV* pdev, WORD code);

// TrueType table access, every offset and length checked against the file: the table's
// offset and length (FALSE when absent or outside the file).
BOOL TtFindTable(const TtFile* pFile, const char* tag, DWORD* pOffset, DWORD* pLength);
// The table's length (0 when absent or damaged); with pDst copies cb bytes from the table's
// start + offset (nothing when they lie outside it). Tag null: from the file's start.
DWORD TtReadTable(const TtFile* pFile, const char* tag, DWORD offset, BYTE* pDst, DWORD cb);
// The sum of the six downloaded tables' lengths, each rounded up to 4.
DWORD TtSumTableSizes(const TtFile* pFile);
// The offset of the font of a collection whose family name matches the IFIMETRICS; the first
// font's when none does; 0 when the collection header is damaged.
DWORD FindCollectionFont(const TtFile* pFile, const IFIMETRICS* pifi);

// Glyph id of a character in a format-4 subtable copy (0: none).
WORD CmapFormat4Lookup(const TrueTypeParseCache* pCache, WORD code);
// The glyph's offset and length in the glyf table; FALSE when the loca table does not hold it.
BOOL LocaLookup(const TtFile* pFile, const TrueTypeParseCache* pCache, WORD glyphId, DWORD* pOffset,
                DWORD* pLength);

// Header: FontName, FontFormat, BeginFontHeader, the header blocks, EndFontHeader. pFile null:
// no GT segment. FALSE when the font file is damaged (nothing is sent).
BOOL XlWriteFontHeader(tagPDEV* pdev, LPCSTR pszName, const TtFile* pFile, BOOL fBitmap);
void XlWriteGtSegment(tagPDEV* pdev, const TtFile* pFile);

// One character of an outline download (the default character or a run's character).
void DownloadTrueTypeGlyph(tagPDEV* pdev, FONTOBJ* pfo, LPCSTR pszName, WORD code, HGLYPH hg, BOOL fDefault,
                           const TtFile* pFile, BOOL fGlyphIndex);
// One character of a bitmap download, from the engine's glyph bits.
void DownloadBitmapGlyph(tagPDEV* pdev, const GLYPHPOS* pgp, FONTOBJ* pfo, LPCSTR pszName, WORD code);

// The parse cache of a realised font; freed by DrvDestroyFont through this.
void FreeTrueTypeParseCache(FONTOBJ* pfo);

// EndChar when a character download is open.
void EndCharDownload(tagPDEV* pdev);
