// The per-page summary preview and the tab drawing. Sizes and points come from the window-free
// geometry (per_page_edit.h); here they are drawn.
#include "per_page_preview.h"

#include <string.h>
#include "dialog_ui.h"
#include "disp_strings.h"
#include "model_info.h"
#include "option_list.h"
#include "paper_view.h"
#include "per_page_edit.h"
#include "per_page_model.h"
#include "preview.h"

namespace {

// Paints the preview of the Per Page Setting dialog's selected row: background, sheet, tab and
// text lines. DrawPerPagePreview makes a memory bitmap, picks the tab view or the general view,
// and copies the result to the target DC in one step. The general view writes the row's staple,
// punch and duplex choices into the shared OEMDEV while the paper view is drawn, then puts the old
// values back. The tab view uses DrawTabSheet for the outline, which calls DrawTabCaption for the
// turned text. What to show comes from g_PerPageDlg, so its working lists, selected row and edit
// entry must be set first.
#define BMP_BACKGROUND 1012
#define BMP_SHEET_SIMPLEX 1015
#define BMP_SHEET_MASK 1016
#define BMP_SHEET_DUPLEX 1019
#define TAB_FILL RGB(255, 255, 128)
#define TAB_EDGE RGB(255, 255, 0)
#define CAPTION_LINES_MAX 97   // a 192-character caption has at most this many lines

// Entry rows count from 1, and row 0 is not an entry. With ISPerPageNum 3, rows 1 to 3 pass while
// 0 and 4 fail.
BOOL EntryRowSelected()
{
    const InterSheetListRec *list = g_PerPageDlg.working[g_PerPageDlg.currentList];
    return list && g_PerPageDlg.selectedRow >= 1 && (DWORD)g_PerPageDlg.selectedRow <= list->ISPerPageNum;
}

// An index out of range gives null, and so does an empty slot, so callers test the result before
// they read the list.
const InterSheetListRec *CurrentList()
{
    INT32 n = g_PerPageDlg.currentList;
    return n >= 0 && n < INTER_SHEET_LISTS ? g_PerPageDlg.working[n] : NULL;
}

void TileBackground(HDC dc, const RECT *rc)
{
    HBITMAP tile = LoadImageBitmap(BMP_BACKGROUND);
    // The size comes packed in 64 bits, with the width in the low half and the height in the high
    // half.
    ULONGLONG size = tile ? GetBitmapSize(tile) : 0;
    int tw = (int)(size & 0xffffffff), th = (int)(size >> 32);
    // A step of 0 would keep the loops below from ending, so a tile that did not load or has no
    // size gives a plain gray fill.
    if (!tile || tw <= 0 || th <= 0) {
        FillRect(dc, rc, (HBRUSH)GetStockObject(GRAY_BRUSH));
        if (tile)
            DeleteObject(tile);
        return;
    }
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, tile);
    // Tiles are cut at the right and bottom edges so that nothing lands outside rc: a 64-pixel
    // tile over 150 pixels is copied 64, 64 and then 22 wide.
    for (int y = rc->top; y < rc->bottom; y += th)
        for (int x = rc->left; x < rc->right; x += tw)
            BitBlt(dc, x, y, tw < rc->right - x ? tw : (int)(rc->right - x), th < rc->bottom - y ? th : (int)(rc->bottom - y),
                   mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(tile);
}

// Turns an entry's staple id into the number kept in nStapleMode. Ids 259 and 261 share mode 3,
// and 260 and 262 share mode 4, so a mode cannot be turned back into one id. An id outside the
// table keeps the current mode.
BYTE StapleModeOf(SHORT staple, BYTE current)
{
    static const struct {
        SHORT id;
        BYTE mode;
    } kModes[] = {{257, 1}, {258, 2}, {259, 3}, {260, 4}, {261, 3}, {262, 4}, {263, 5}, {264, 6}, {265, 7}, {266, 8}};
    for (const auto &m : kModes)
        if (m.id == staple)
            return m.mode;
    return current;
}

}  // namespace

const TabPaperEntry *FindTabPaperSize(INT32 id)
{
    const OptionEntry *list = g_pModelInfo ? g_pModelInfo->TabPaperPaperSizeList : NULL;
    // The walk steps by dwSize and casts to TabPaperEntry, so a record must be at least that big.
    // This also rules out a step of 0, which would never reach the end.
    if (!list || list->dwSize < sizeof(TabPaperEntry))
        return NULL;
    // A record with an empty keyword ends the list. The result points into the model's own list,
    // so the caller must not free it.
    for (const BYTE *p = (const BYTE *)list; ((const OptionEntry *)p)->szKeyword[0]; p += list->dwSize)
        if (((const OptionEntry *)p)->nId == id)
            return (const TabPaperEntry *)p;
    return NULL;
}

HFONT CreatePreviewFont(HDC dc)
{
    LOGFONTW lf = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    // A negative height asks for the character height rather than the cell height. At 96 dots per
    // inch, 9 * 96 / 72 = 12, so the value is -12.
    lf.lfHeight = -MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72);
    lf.lfWidth = 0;
    lf.lfWeight = FW_BOLD;
    return CreateFontIndirectW(&lf);
}

void DrawPerPageSummary(HWND dialog, HDC dc, const RECT *rc, PageContext *context)
{
    (void)dialog;
    TileBackground(dc, rc);
    OEMDEV *oem = GetOEMDevPtr(context);
    if (oem) {
        if (EntryRowSelected()) {
            const PerPageEntry &e = g_PerPageDlg.editEntry;
            // The paper view is handed the OEMDEV record and not the entry, so the entry's choices
            // are written there for the call. The order of these five bytes must match the restore
            // below.
            const BYTE saved[5] = {oem->nDuplex, oem->bStaple, oem->nStapleMode, oem->bPunch, oem->nPunchNum};
            // 255 leaves the document's staple setting as it is. 0 turns stapling off and keeps
            // the mode, while 258 turns it on with mode 2.
            if (e.nStaple != 255) {
                oem->bStaple = e.nStaple != 0;
                if (e.nStaple)
                    oem->nStapleMode = StapleModeOf(e.nStaple, oem->nStapleMode);
            }
            // The entry switches punching on or off, and the punch kind stays the document's.
            if (e.nHolePunch != 255)
                oem->bPunch = e.nHolePunch != 0;
            // Print type 0 leaves nDuplex alone and reaches the paper view as FALSE in the last
            // argument.
            if (e.nPrintType == 1 || e.nPrintType == 2)
                oem->nDuplex = (BYTE)e.nPrintType;
            DrawPaperViewFromSettings(oem, dc, rc, context, e.nPrintType != 0);
            // The overrides are for the picture only.
            oem->nDuplex = saved[0];
            oem->bStaple = saved[1];
            oem->nStapleMode = saved[2];
            oem->bPunch = saved[3];
            oem->nPunchNum = saved[4];
        } else {
            DrawPaperViewFromSettings(oem, dc, rc, context, TRUE);
        }
    }
    HFONT font = CreatePreviewFont(dc);
    DrawPerPageSummaryText(dialog, dc, rc, context, font, FALSE);
    if (font)
        DeleteObject(font);
}

void DrawPerPageTabSummary(HWND dialog, HDC dc, const RECT *rc, PageContext *context)
{
    HWND list = GetDlgItem(dialog, 1539);
    // With fewer than three items in this list control nothing is drawn, not even the background.
    // If the control does not exist, drawing goes on.
    if (list && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) < 3)
        return;
    TileBackground(dc, rc);
    const PerPageEntry &e = g_PerPageDlg.editEntry;
    UINT picture = e.nPrintType ? BMP_SHEET_DUPLEX : BMP_SHEET_SIMPLEX;
    // Loaded only to be measured. DrawMaskedPair takes the picture's id and not this handle, so
    // the bitmap is deleted at once.
    HBITMAP sheet = LoadImageBitmap(picture);
    ULONGLONG size = sheet ? GetBitmapSize(sheet) : 0;
    if (sheet)
        DeleteObject(sheet);
    int pw = (int)(size & 0xffffffff), ph = (int)(size >> 32);
    // The sheet is centred across; downward, 8 pixels are held back and 24 added. For a height of
    // 200 and a picture 160 high, dy = (200 - 160 - 8) / 2 + 24 = 40.
    int ex = (rc->right - rc->left - pw) / 2, dy = (rc->bottom - rc->top - ph - 8) / 2 + 24;
    DrawMaskedPair(dc, picture, BMP_SHEET_MASK, rc->left + ex, rc->top + dy, 0, 0);
    const InterSheetListRec *current = CurrentList();
    if (current) {
        const TabPaperEntry *paper = FindTabPaperSize(current->TabPaper.nPaperSize);
        // An area of 81 by 157 pixels, placed from the sheet picture's corner. It carries no rc
        // offset, so rc must start at 0, 0, as the one from DrawPerPagePreview does.
        RECT tab = {ex + 105, dy + 3, ex + 186, dy + 160};
        DrawTabSheet(dc, context, &e, &current->TabPaper, &e, &tab, paper ? paper->nWidth : 0,
                     paper ? paper->nLength : 0);
    }
    HFONT font = CreatePreviewFont(dc);
    DrawPerPageSummaryText(dialog, dc, rc, context, font, TRUE);
    if (font)
        DeleteObject(font);
}

void DrawPerPageSummaryText(HWND dialog, HDC dc, const RECT *rc, PageContext *context, HFONT font, BOOL tabLines)
{
    (void)dialog;
    (void)context;
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : NULL;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, RGB(255, 255, 255));
    WCHAR line[DISP_TEXT_UNITS + 64];
    if (EntryRowSelected())
        wsprintfW(line, L"%s%s", PPView_PageNumber, g_PerPageDlg.editEntry.szPageNumber);
    else
        lstrcpynW(line, PPView_PrintType, ARRAYSIZE(line));
    TEXTMETRICW tm = {};
    // Read after the font is selected, because tmHeight is the step between the text lines.
    GetTextMetricsW(dc, &tm);
    int x = rc->left + 5, y = rc->top + 5;
    ExtTextOutW(dc, x, y, ETO_CLIPPED, rc, line, (UINT)lstrlenW(line), NULL);
    const InterSheetListRec *list = CurrentList();
    if (tabLines && list) {
        y += tm.tmHeight;
        const TabPaperEntry *paper = FindTabPaperSize(list->TabPaper.nPaperSize);
        if (paper)
            lstrcpynW(line, paper->szName, OPTION_NAME_LONG);
        ExtTextOutW(dc, x, y, ETO_CLIPPED, rc, line, (UINT)lstrlenW(line), NULL);
        y += tm.tmHeight;
        // nIndex counts from 1 and TabPositions from 0. For nIndex 2, slot 1 is read; if it holds
        // 3 and the list has 5 tabs, the line ends in 3/5. A failed check leaves p at 0, which
        // shows the label without numbers.
        INT32 at = g_PerPageDlg.editEntry.nIndex - 1, p = 0;
        if (list->ISPerPageNum && g_PerPageDlg.TabPositions && at >= 0 && (DWORD)at < list->ISPerPageNum &&
            at < PER_PAGE_TAB_SLOTS)
            p = g_PerPageDlg.TabPositions[at];
        if (p > 0)
            wsprintfW(line, L"%s%d/%d", PPView_TabPosition, p, list->TabPaper.nNumberOfTab);
        else
            lstrcpynW(line, PPView_TabPosition, ARRAYSIZE(line));
        ExtTextOutW(dc, x, y, ETO_CLIPPED, rc, line, (UINT)lstrlenW(line), NULL);
    }
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    if (oldFont)
        SelectObject(dc, oldFont);
}

void DrawPerPagePreview(HWND dialog, HDC dc, const RECT *rc, PageContext *context)
{
    int w = rc->right - rc->left, h = rc->bottom - rc->top;
    if (w <= 0 || h <= 0)
        return;
    HDC mem = CreateCompatibleDC(dc);
    // Made from dc and not from mem: a new memory DC holds a monochrome bitmap, and one compatible
    // with it would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
    if (!mem || !bitmap) {
        if (mem)
            DeleteDC(mem);
        if (bitmap)
            DeleteObject(bitmap);
        return;
    }
    HGDIOBJ old = SelectObject(mem, bitmap);
    // The views draw in the bitmap's own coordinates; the position of rc counts only in the final
    // copy.
    RECT local = {0, 0, w, h};
    const InterSheetListRec *list = CurrentList();
    if (list && list->ISPerPageNum && EntryRowSelected() && g_PerPageDlg.editEntry.fgUseTabPaper == 1)
        DrawPerPageTabSummary(dialog, mem, &local, context);
    else
        DrawPerPageSummary(dialog, mem, &local, context);
    BitBlt(dc, rc->left, rc->top, w, h, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
}

void DrawTabSheet(HDC dc, PageContext *context, const PerPageEntry *text, const TabPaperInfo *paper,
                  const PerPageEntry *entry, const RECT *rc, INT32 width, INT32 length)
{
    (void)width;
    TabSheetGeometry g;
    // text gives the caption size for the geometry and entry gives the caption to draw; a null
    // entry falls back to text.
    if (!text || !ComputeTabSheetGeometry(paper, text->TabText.dwSize, length, rc, &g))
        return;
    HBRUSH fill = CreateSolidBrush(TAB_FILL);
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255)), black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0)),
         yellow = CreatePen(PS_SOLID, 1, TAB_EDGE);
    HGDIOBJ oldBrush = SelectObject(dc, fill), oldPen = SelectObject(dc, white);
    // The fill comes first with a white outline, then the edges are drawn over it: points 2 to 7
    // in black, 0 to 2 and 0 to 7 in yellow.
    Polygon(dc, g.pt, 8);
    SelectObject(dc, black);
    Polyline(dc, &g.pt[2], 6);
    SelectObject(dc, yellow);
    Polyline(dc, g.pt, 3);
    MoveToEx(dc, g.pt[0].x, g.pt[0].y, NULL);
    LineTo(dc, g.pt[7].x, g.pt[7].y);
    // oldPen is the pen the DC came with, since the results of the later pen changes are not kept.
    // It goes back before the pens made here are deleted.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(fill);
    DeleteObject(white);
    DeleteObject(black);
    DeleteObject(yellow);
    DrawTabCaption(dc, context, g.pt, entry ? entry : text, g.D, g.t);
}

void DrawTabCaption(HDC dc, PageContext *context, const POINT *pt, const PerPageEntry *entry, INT32 margin,
                    INT32 textHeight)
{
    (void)context;
    CaptionLine lines[CAPTION_LINES_MAX];
    DWORD n = 0;
    const auto &tt = entry->TabText;
    DWORD found = SplitCaptionLines(tt.szText, ARRAYSIZE(tt.szText), lines, CAPTION_LINES_MAX, &n);
    if (!found)
        return;
    RECT box = {pt[6].x, pt[5].y, pt[5].x, pt[4].y};
    TEXTMETRICW tm = {};
    // Read before the caption font is selected, so the character set comes from the font already
    // in the DC.
    GetTextMetricsW(dc, &tm);
    LOGFONTW lf = {};
    lf.lfHeight = textHeight;
    // Angles are in tenths of a degree, counterclockwise: 900 runs the line upward and 2700
    // downward.
    lf.lfEscapement = lf.lfOrientation = tt.nOrient == 1 ? 900 : 2700;
    // Style 1 is bold, 2 is italic and 3 is both.
    lf.lfWeight = tt.nStyle == 1 || tt.nStyle == 3 ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = tt.nStyle == 2 || tt.nStyle == 3;
    lf.lfCharSet = tm.tmCharSet;
    lf.lfPitchAndFamily = tm.tmPitchAndFamily;
    WCHAR face[ARRAYSIZE(tt.szFontName)];
    lstrcpynW(face, tt.szFontName, ARRAYSIZE(face));
    if (tt.nOrient == 2) {
        // The vertical-writing variant of the face, cut to the font name's room.
        lf.lfFaceName[0] = L'@';
        // The @ takes one of the 32 places, which leaves 30 characters of the name and the ending
        // null.
        lstrcpynW(lf.lfFaceName + 1, face, LF_FACESIZE - 1);
    } else {
        lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    }
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : NULL;
    // Saved after the font is selected, so RestoreDC lifts the clip but leaves the caption font in
    // place. oldFont must then go back before the caption font is deleted.
    int saved = SaveDC(dc);
    POINT clip[4] = {pt[3], pt[4], pt[5], pt[6]};
    HRGN region = CreatePolygonRgn(clip, 4, WINDING);
    if (region) {
        // The DC keeps its own copy of the region, so the handle can be deleted right away.
        ExtSelectClipRgn(dc, region, RGN_AND);
        DeleteObject(region);
    }
    INT32 m = 0;
    DWORD drawn = 0;
    for (DWORD i = 0; i < found; i++) {
        // Empty lines are passed over before drawn goes up, so the index given to PlaceCaptionLine
        // counts only lines with text.
        if (!lines[i].cch)
            continue;
        CaptionPlacement at = PlaceCaptionLine(tt.nOrient, tt.nPositionH, tt.nPositionV, &box, margin, (INT32)n,
                                               textHeight, drawn++, &m);
        COLORREF oldBk = GetBkColor(dc), oldText = SetTextColor(dc, RGB(0, 0, 0));
        int oldMode = SetBkMode(dc, TRANSPARENT);
        UINT oldAlign = SetTextAlign(dc, at.align);
        ExtTextOutW(dc, at.x, at.y, ETO_CLIPPED, &box, lines[i].text, (UINT)lines[i].cch, NULL);
        SetTextAlign(dc, oldAlign);
        SetBkMode(dc, oldMode);
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBk);
    }
    RestoreDC(dc, saved);
    if (oldFont)
        SelectObject(dc, oldFont);
    if (font)
        DeleteObject(font);
}
