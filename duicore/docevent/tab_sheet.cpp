// The tab-sheet step of the page and document events: which inter-sheet list entry a sheet
// has, the tab texts drawn on the printer page in 0.1 mm (recorded by the renderer as its tab
// image where a tab sheet is inserted), and the plays of that image at the next page start or at
// the end of the document.
#include "docevent/tab_sheet.h"

#include <string.h>
#include <winddiui.h>
#include "docevent/doc_event_steps.h"
#include "docevent/job_block.h"
#include "docevent/job_inter_sheet_list.h"
#include "docevent/printer_watermark.h"
#include "option_list.h"
#include "private_escapes.h"
#include "ui_binding.h"

namespace {

// Tab paper values beyond these are no paper's: such a list draws no tabs.
const LONG kTabLengthMax = 100000;   // 0.1 mm: ten metres
const LONG kTabCountMax = 100;

// Pages per sheet by the settings' nNup (0 to 5); any other value: one page.
const INT kNupCells[] = {1, 2, 4, 6, 9, 16};

LONG ToPixels(LONG tenthMm, LONG dpi) { return MulDiv(tenthMm, dpi, 254); }

BOOL SendBare(HDC hdc, int code) { return ExtEscape(hdc, code, 0, NULL, 0, NULL) > 0; }

BOOL SendU32(HDC hdc, int code, DWORD value)
{
    return ExtEscape(hdc, code, sizeof value, (LPCSTR)&value, 0, NULL) > 0;
}

// The page origin in device pixels, two 16-bit values.
BOOL SendOrigin(HDC hdc, LONG x, LONG y)
{
    SHORT xy[2] = {(SHORT)x, (SHORT)y};
    return ExtEscape(hdc, ESC_PAGE_ORIGIN, sizeof xy, (LPCSTR)xy, 0, NULL) > 0;
}

BOOL HasTabText(const PerPageEntry *entry) { return entry->fgUseTabPaper && entry->TabText.szText[0]; }

// The first entry from start covering page that asks for tab paper with a text.
const PerPageEntry *NextTabEntry(const InterSheetListRec *list, DWORD start, INT page, DWORD *index)
{
    DWORD i = start;
    const PerPageEntry *entry;
    while ((entry = FindPerPageEntry(list, i, page, &i)) != NULL) {
        if (HasTabText(entry)) {
            *index = i;
            return entry;
        }
        i++;
    }
    return NULL;
}

BOOL InRange(LONGLONG v, LONGLONG low, LONGLONG high) { return v >= low && v <= high; }

// What one run of the step works with.
struct TabStep {
    HANDLE hPrinter;
    HDC hdc;
    int event;
    LONG dpiX, dpiY;
    BYTE *block;
    const OEMDEV *oem;
    InterSheetListRec *list;
    INT cells;             // N-up pages per sheet
    INT sheet;             // the sheet the event is about
    DWORD firstIndex;      // the sheet's first entry with a tab text
    INT printType;         // its nPrintType
};

struct TabPlacement {
    LONG w, H;             // strip width and cell height
    LONG x0, y0;           // the strip's page offset
    BOOL portrait, mirrored;
};

DWORD BlockU32(const TabStep &s, size_t offset) { return JobBlockU32(s.block, offset); }
BOOL Capturing(const TabStep &s) { return BlockU32(s, JOB_BLOCK_CAPTURING) != 0; }

// At a page start: tell the renderer whether the sheet itself is printed on tab paper.
void AnnounceTabPaper(const TabStep &s, INT sheet)
{
    DWORD index = 0;
    const PerPageEntry *entry = FindPerPageEntry(s.list, 0, sheet, &index);
    if (!entry || Capturing(s))
        return;
    SendU32(s.hdc, ESC_TAB_IMAGE_WANTED, HasTabText(entry) && entry->nPrintType == 1 ? 1 : 0);
}

void PlayTabSheet(const TabStep &s)
{
    SendBare(s.hdc, ESC_TAB_SHEET);
    SendU32(s.hdc, ESC_TAB_IMAGE_READY, 0);
}

// The recorded tab image of the previous sheet becomes a page of its own before this sheet.
void PlayAtPageStart(const TabStep &s)
{
    WORD nupCount = JobBlockU16(s.block, JOB_BLOCK_NUP_PAGE_COUNT);
    BOOL sheetStarts = s.cells == 1 || (BlockU32(s, JOB_BLOCK_PAGES_STARTED) != 0 && nupCount % s.cells == 0);
    if (!Capturing(s) && BlockU32(s, JOB_BLOCK_TAB_STREAM_WAITING) && s.printType == 0 && sheetStarts)
        PlayTabSheet(s);
}

// The white strip behind the tabs, drawn at the strip's page offset.
BOOL DrawStripBackground(const TabStep &s, const TabPlacement &pl)
{
    if (!SendBare(s.hdc, ESC_PAGE_DEFAULT_CTM) || !SendBare(s.hdc, ESC_CLIP_TO_PAGE))
        return FALSE;
    LONG px = ToPixels(pl.x0, s.dpiX), py = ToPixels(pl.y0, s.dpiY);
    if (!SendOrigin(s.hdc, px, py))
        return FALSE;
    POINT old = {0, 0};
    SetViewportOrgEx(s.hdc, -px, -py, &old);
    DrawTabBackground(s.hdc, s.list, pl.portrait, !pl.mirrored, pl.w, pl.H, s.dpiX, s.dpiY);
    SetViewportOrgEx(s.hdc, old.x, old.y, NULL);
    return SendOrigin(s.hdc, -px, -py);
}

// Tab number t of an entry: its own, or the one after the last tab printed.
INT EntryTabNumber(const PerPageEntry *entry, DWORD lastTab, LONG tabs)
{
    INT t = entry->TabText.nTabPos;
    if (t <= 0)
        t = (INT)(lastTab % (DWORD)tabs) + 1;
    return t > tabs ? (INT)tabs : t;
}

// Every tab text of the sheet, each at its tab's cell. FALSE when the renderer refused one.
BOOL DrawSheetTexts(const TabStep &s, const TabPlacement &pl)
{
    const TabPaperInfo &tab = s.list->TabPaper;
    LONG step = pl.H + 10 * tab.nGap;
    DWORD lastTab = BlockU32(s, JOB_BLOCK_LAST_TAB);
    DWORD index = s.firstIndex;
    for (const PerPageEntry *entry = &s.list->pEntries[index]; entry;
         entry = NextTabEntry(s.list, index + 1, s.sheet, &index)) {
        INT t = EntryTabNumber(entry, lastTab, tab.nNumberOfTab);
        lastTab = (DWORD)t;
        BOOL along = entry->TabText.nOrient == 1;
        POINT v = TabCellOrigin(&tab, pl.w, pl.H, t, pl.portrait, !pl.mirrored, along);
        // The page origin moves by the strip offset (B, C) and the drawing goes the other way, so
        // the text lands on its tab while GDI sees it inside the page, which it clips to. On an
        // unmirrored landscape page the tabs count from the far end, and a cell's text lies
        // before its origin: the offset of tab t is that of N - t tabs.
        LONG B = 0, C = 0;
        if (pl.portrait)
            C = step * (t - 1);
        else
            B = pl.mirrored ? (t - 1) * step : (tab.nNumberOfTab - t) * step;
        LONG ox = B + pl.x0, oy = C + pl.y0;
        if (!SendOrigin(s.hdc, ToPixels(ox, s.dpiX), ToPixels(oy, s.dpiY)))
            return FALSE;
        POINT old = {0, 0};
        SetViewportOrgEx(s.hdc, ToPixels(v.x - ox, s.dpiX), ToPixels(v.y - oy, s.dpiY), &old);
        DrawTabText(s.hdc, NULL, s.oem->nOrientation, !pl.mirrored, &tab, entry, pl.w, pl.H);
        SendOrigin(s.hdc, -ToPixels(ox, s.dpiX), -ToPixels(oy, s.dpiY));
        SetViewportOrgEx(s.hdc, old.x, old.y, NULL);
        if (!SendU32(s.hdc, ESC_LAST_TAB, (DWORD)t))
            return FALSE;
    }
    return TRUE;
}

// At a page end: the sheet's tab texts, once per N-up sheet, recorded as the tab image unless
// the page itself is printed on the tab paper.
void DrawSheetTabs(const TabStep &s)
{
    INT p = s.printType;
    if (Capturing(s) && (p == 0 || (p == 1 && s.cells > 1))) {
        BYTE mark[5];
        DWORD captured = BlockU32(s, JOB_BLOCK_CAPTURED_PAGES);
        memcpy(mark, &captured, sizeof captured);
        mark[4] = (BYTE)p;
        ExtEscape(s.hdc, ESC_TAB_MARK, sizeof mark, (LPCSTR)mark, 0, NULL);
    }
    INT nupCount = JobBlockU16(s.block, JOB_BLOCK_NUP_PAGE_COUNT);
    if (s.cells > 1 && (nupCount - 1) % s.cells > 0)
        return;
    TabPlacement pl = {};
    if (!TabStripGeometry(&s.list->TabPaper, &pl.w, &pl.H))
        return;
    INT32 m[4];
    GetPaperMarginInfo(s.oem, m);
    pl.portrait = s.oem->nOrientation == 1;
    pl.mirrored = s.oem->bRotate270 != 0;
    if (pl.portrait) {
        pl.x0 = m[0] + m[2] + pl.w;
    } else {
        pl.y0 = pl.w + m[0] + m[2];
        if (pl.mirrored)
            pl.y0 = -pl.y0;
    }
    BOOL recording = p == 0 || s.cells > 1;
    if (recording)
        SendBare(s.hdc, ESC_TAB_RECORD_START);
    if (DrawStripBackground(s, pl)) {
        SetWindowExtEx(s.hdc, 254, 254, NULL);
        SetViewportExtEx(s.hdc, s.dpiX, s.dpiY, NULL);
        SetWindowOrgEx(s.hdc, 0, 0, NULL);
        DrawSheetTexts(s, pl);
    }
    // A recording is always closed: left open it would take the rest of the page.
    if (recording)
        SendBare(s.hdc, ESC_TAB_RECORD_END);
}

void RunTabStep(TabStep &s)
{
    // Without the user-interface library there is no step; the names of the owner's key are
    // read only for a job that uses a list.
    JobKeyNames names;
    if (s.dpiX <= 0 || s.dpiY <= 0 || !GetUiCompanyName(names.vendor, JOB_KEY_NAME_UNITS) ||
        (s.block = ReadJobBlock(s.hdc)) == NULL)
        return;
    s.oem = JobBlockOemDev(s.block);
    if (!SendU32(s.hdc, ESC_CLIP_OFF, 1) || !s.oem->CoverMFP.bUsePerPageSet || !ReadJobKeyNames(s.hPrinter, &names))
        return;
    s.list = ReadInterSheetListForJob(s.hPrinter, BlockU32(s, JOB_BLOCK_OPEN_JOB_ID), names.vendor, names.printer,
                                      names.driver, s.oem->CoverMFP.nPerPageList);
    if (!s.list || !s.list->pEntries || !s.list->ISPerPageNum)
        return;
    s.cells = NupCellsPerSheet(s.oem);
    DWORD sides = BlockU32(s, JOB_BLOCK_SIDE_COUNT);
    if (s.event == DOCUMENTEVENT_STARTPAGE)
        AnnounceTabPaper(s, (INT)(sides / 2 + 1));
    DWORD sheet = (s.oem->nDuplex != 2 ? sides / 2 : sides) + (s.event == DOCUMENTEVENT_ENDPAGE ? 1 : 0);
    s.sheet = sheet > 0x7FFFFFFF ? 0x7FFFFFFF : (INT)sheet;
    const PerPageEntry *first = NextTabEntry(s.list, 0, s.sheet, &s.firstIndex);
    if (!first)
        return;
    s.printType = first->nPrintType;
    switch (s.event) {
    case DOCUMENTEVENT_STARTPAGE:
        PlayAtPageStart(s);
        break;
    case DOCUMENTEVENT_ENDDOC:
        if (BlockU32(s, JOB_BLOCK_TAB_STREAM_WAITING) && s.printType == 0)
            PlayTabSheet(s);
        break;
    case DOCUMENTEVENT_ENDPAGE:
        DrawSheetTabs(s);
        break;
    default:
        break;
    }
}

// The tab font's face: the vertical form first for vertical text, then the face itself; a face
// the device context lacks is asked for by its name.
void TabFont(HDC hdc, HMODULE module, const PerPageEntry *entry, LOGFONTW *lf)
{
    INT style = entry->TabText.nStyle;
    BOOL italic = style == 2 || style == 3, bold = style == 1 || style == 3;
    LPCWSTR face = entry->TabText.szFontName;
    WCHAR vertical[LF_FACESIZE + 1] = L"@";
    lstrcpynW(vertical + 1, face, LF_FACESIZE - 1);
    BOOL found = (entry->TabText.nOrient == 2 && WmFindFont(hdc, module, vertical, italic, lf)) ||
                 WmFindFont(hdc, module, face, italic, lf);
    if (found) {
        if (bold)
            lf->lfWeight = FW_BOLD;
        return;
    }
    memset(lf, 0, sizeof *lf);
    lf->lfItalic = (BYTE)italic;
    lf->lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lstrcpynW(lf->lfFaceName, face, LF_FACESIZE);
}

// Offset of a length inside the cell by a V position choice (1 centred, 2 and others the ends).
LONG AlongOffset(INT position, BOOL along, LONG room)
{
    if (position == 1)
        return room / 2;
    if (position == 2)
        return along ? 0 : room;
    return along ? room : 0;
}

}  // namespace

INT NupCellsPerSheet(const OEMDEV *oem)
{
    if (!oem->bNup || oem->nNup >= ARRAYSIZE(kNupCells))
        return 1;
    return kNupCells[oem->nNup];
}

BOOL TabStripGeometry(const TabPaperInfo *tab, LONG *w, LONG *H)
{
    LONGLONG N = tab->nNumberOfTab;
    if (!InRange(N, 1, kTabCountMax) || !InRange(tab->sizPaper.cx, 0, kTabLengthMax) ||
        !InRange(tab->sizPaper.cy, 0, kTabLengthMax) || !InRange(tab->ofsHorzTab, 0, kTabLengthMax) ||
        !InRange(tab->nGap, -kTabLengthMax, kTabLengthMax) || !InRange(tab->nSpaceAbove, -kTabLengthMax, kTabLengthMax) ||
        !InRange(tab->nSpaceBelow, -kTabLengthMax, kTabLengthMax) ||
        !InRange(tab->nTextPosition, -kTabLengthMax, kTabLengthMax))
        return FALSE;
    LONGLONG cell = ((LONGLONG)tab->sizPaper.cy - 10 * ((N - 1) * tab->nGap + tab->nSpaceBelow + tab->nSpaceAbove)) / N;
    if (cell <= 0 || cell > kTabLengthMax)
        return FALSE;
    *w = tab->sizPaper.cx - tab->ofsHorzTab;
    *H = (LONG)cell;
    return TRUE;
}

POINT TabCellOrigin(const TabPaperInfo *tab, LONG w, LONG H, INT t, BOOL portrait, BOOL notMirrored, BOOL along)
{
    LONG k = t - 1 < tab->nNumberOfTab ? t - 1 : tab->nNumberOfTab;
    LONG step = H + 10 * tab->nGap;
    POINT pt;
    if (portrait) {
        LONG y = 10 * tab->nSpaceAbove + k * step;
        pt = along ? POINT{tab->ofsHorzTab, y + H} : POINT{tab->ofsHorzTab + w, y};
    } else if (!notMirrored) {
        LONG a = 10 * tab->nSpaceAbove + k * step;
        pt = along ? POINT{a + H, tab->sizPaper.cx - tab->ofsHorzTab} : POINT{a, tab->sizPaper.cx - tab->ofsHorzTab - w};
    } else {
        LONG a = tab->sizPaper.cy - 10 * tab->nSpaceAbove - k * step;
        pt = along ? POINT{a - H, tab->ofsHorzTab} : POINT{a, tab->ofsHorzTab + w};
    }
    return pt;
}

void GetPaperMarginInfo(const OEMDEV *oem, INT32 margins[4])
{
    memset(margins, 0, 4 * sizeof(INT32));
    INT32 id = oem->nOutPaperSize == 356 || oem->nOutPaperSize == 357 ? oem->nPaperSize : oem->nOutPaperSize;
    const OptionEntry *list = g_pModelInfo ? g_pModelInfo->PaperSizeList : NULL;
    DWORD count = OptionListCount(list, sizeof(PaperSizeEntry));
    for (DWORD i = 0; i < count; i++) {
        const PaperSizeEntry *entry = (const PaperSizeEntry *)OptionListAt(list, sizeof(PaperSizeEntry), i);
        if (entry->head.nId == 0)
            return;
        if (entry->head.nId == id) {
            memcpy(margins, entry->margins, 4 * sizeof(INT32));
            return;
        }
    }
}

BOOL DrawTabBackground(HDC hdc, const InterSheetListRec *list, BOOL portrait, BOOL notMirrored, LONG w, LONG H,
                       LONG dpiX, LONG dpiY)
{
    const TabPaperInfo &tab = list->TabPaper;
    HPEN pen = CreatePen(PS_NULL, 0, 0);
    HGDIOBJ oldPen = SelectObject(hdc, pen ? (HGDIOBJ)pen : GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    POINT v = TabCellOrigin(&tab, w, H, 1, portrait, notMirrored, FALSE);
    BOOL ok;
    if (portrait) {
        ok = Rectangle(hdc, ToPixels(v.x - 1, dpiX), 0, ToPixels(v.x - w, dpiX), ToPixels(tab.sizPaper.cy, dpiY));
    } else {
        LONG sign = notMirrored ? -1 : 1;
        ok = Rectangle(hdc, 0, ToPixels(v.y + sign, dpiY), ToPixels(tab.sizPaper.cy, dpiX),
                       ToPixels(v.y + sign * w, dpiY));
    }
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    if (pen)
        DeleteObject(pen);
    return ok;
}

BOOL DrawTabText(HDC hdc, HMODULE module, BYTE nOrientation, BOOL notMirrored, const TabPaperInfo *tab,
                 const PerPageEntry *entry, LONG w, LONG H)
{
    LOGFONTW lf;
    TabFont(hdc, module, entry, &lf);
    DWORD points = entry->TabText.dwSize > TAB_FONT_POINTS_MAX ? TAB_FONT_POINTS_MAX : entry->TabText.dwSize;
    lf.lfHeight = -(LONG)(points * 254 / 72);
    lf.lfWidth = 0;
    BOOL along = entry->TabText.nOrient == 1, portrait = nOrientation == 1;
    if (!portrait)
        lf.lfEscapement = along == !notMirrored ? 1800 : 0;
    else
        lf.lfEscapement = along ? 900 : 2700;
    lf.lfOrientation = lf.lfEscapement;
    HFONT font = CreateFontIndirectW(&lf);
    if (!font)
        return FALSE;
    HGDIOBJ oldFont = SelectObject(hdc, font);
    UINT oldAlign = SetTextAlign(hdc, TA_LEFT | TA_TOP);
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    BOOL ok = DrawTabTextLines(hdc, entry->TabText.szText, tab->nTextPosition, entry->TabText.nPositionH,
                               entry->TabText.nPositionV, portrait, notMirrored, along, w, H);
    SetBkMode(hdc, oldMode);
    SetTextAlign(hdc, oldAlign);
    SelectObject(hdc, oldFont);
    DeleteObject(font);
    return ok;
}

BOOL DrawTabTextLines(HDC hdc, LPCWSTR text, INT textPosition, INT positionH, INT positionV, BOOL portrait,
                      BOOL notMirrored, BOOL along, LONG w, LONG H)
{
    // The lines: start and length of each, and their extents.
    const int kMaxLines = ARRAYSIZE(((PerPageEntry *)0)->TabText.szText);
    int starts[kMaxLines], lengths[kMaxLines];
    SIZE sizes[kMaxLines];
    int lines = 0;
    LONG widest = 0, totalHeight = 0;
    for (int at = 0; lines < kMaxLines;) {
        int end = at;
        while (text[end] && !(text[end] == L'\r' && text[end + 1] == L'\n'))
            end++;
        starts[lines] = at;
        lengths[lines] = end - at;
        SIZE &size = sizes[lines];
        if (lengths[lines] > 0) {
            GetTextExtentPoint32W(hdc, text + at, lengths[lines], &size);
        } else {
            GetTextExtentPoint32W(hdc, L" ", 1, &size);
            size.cx = 0;
        }
        widest = size.cx > widest ? size.cx : widest;
        totalHeight += size.cy;
        lines++;
        if (!text[end])
            break;
        at = end + 2;
    }
    // Across the strip, then along the cell.
    LONG f = w - totalHeight;
    LONG across = positionH == 1 ? f / 2 : positionH == 2 ? (along ? f : 0) : (along ? 0 : f);
    LONG Y = across - 10 * textPosition * (along ? -1 : 1);
    LONG block = AlongOffset(positionV, along, H - widest);
    // Logical coordinates of the page from those of the text block: {a, b, c, d}.
    static const INT kUpright[4] = {1, 0, 0, 1}, kTurned[4] = {-1, 0, 0, -1};
    static const INT kAlongPortrait[4] = {0, -1, 1, 0}, kAcrossPortrait[4] = {0, 1, -1, 0};
    const INT *m = portrait ? (along ? kAlongPortrait : kAcrossPortrait) : ((notMirrored != along) ? kTurned : kUpright);
    for (int i = 0; i < lines; i++) {
        LONG X = block + AlongOffset(positionV, along, widest - sizes[i].cx);
        LONG x = Y * m[2] + X * m[0], y = X * m[1] + Y * m[3];
        if (lengths[i] > 0 && !TextOutW(hdc, x, y, text + starts[i], lengths[i]))
            return FALSE;
        Y += sizes[i].cy;
    }
    return TRUE;
}

int TabSheetStep(HANDLE hPrinter, HDC hdc, int event)
{
    int saved = SaveDC(hdc);
    SetMapMode(hdc, MM_ANISOTROPIC);
    TabStep s = {};
    s.hPrinter = hPrinter;
    s.hdc = hdc;
    s.event = event;
    s.dpiX = GetDeviceCaps(hdc, LOGPIXELSX);
    s.dpiY = GetDeviceCaps(hdc, LOGPIXELSY);
    RunTabStep(s);
    SendU32(hdc, ESC_CLIP_OFF, 0);
    FreeInterSheetList(s.list);
    FreeJobBlock(s.block);
    if (saved)
        RestoreDC(hdc, saved);
    return 1;
}
