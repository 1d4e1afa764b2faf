// The printer's resident fonts as the renderer knows them: one entry per font of the
// device-font library (metrics, glyph set, widths, PCL XL name, symbol set, simulations), and
// the answers to the engine's questions about device faces.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "text/tt_download.h"

struct tagPDEV;

#define DEVICE_FONT_PCL_NAME 16

// The device state's font area: the download cache's bookkeeping, the number of its resident-font
// entries (the settings may change after that) and the shared table their metrics belong to.
struct PdevFontState
{
    FontDownloadState dl;
    DWORD             cDeviceFonts;
    void*             pSharedTable;
};

struct DeviceFontEntry
{
    IFIMETRICS*   pifi;          // adjusted copy; null: the entry is empty
    FD_GLYPHSET*  pGlyphSet;
    XFORML        xform;         // the last font transform seen by QueryDeviceFontData
    WORD          cbWidths;      // (chLastChar - chFirstChar + 2) * 2, or 0
    WORD*         pWidths;       // advance widths in design units from chFirstChar; null: fixed pitch
    char          szPclName[DEVICE_FONT_PCL_NAME + 1];
    BYTE          reserved[3];
    WORD          wSymbolSet;
    BYTE          bSimBold;
    BYTE          bSimItalic;
};

// The number of entries of the table: the settings' device-font count.
DWORD DeviceFontCount(const tagPDEV* pdev);
// The entry of a 0-based index, or null past the table.
DeviceFontEntry* DeviceFontAt(tagPDEV* pdev, DWORD index);

// The entries of the font library the device state loaded (szFontModulePath), as many as the
// settings' device-font count. The device state's entries are its own; their metrics, glyph
// sets and widths are read once per version of the library and shared by every device state of
// the process: a library whose size or times differ from when it was read is read again for
// the next device state.
void LoadDeviceFonts(tagPDEV* pdev);
// Frees the device state's entries and gives their shared table back; a table that was replaced
// is freed with its last holder.
void FreeDeviceFonts(tagPDEV* pdev);
// Frees the current table when no device state holds it (the last model reference went).
void DropDeviceFontTable();

// The advance width in design units of a character code, kept inside the width table.
LONG DeviceFontWidth(const DeviceFontEntry* pEntry, HGLYPH hg);

LONG QueryDeviceFontData(tagPDEV* pdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv,
                         ULONG cjSize);
