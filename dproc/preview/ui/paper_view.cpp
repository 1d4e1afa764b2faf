// The paper view drawn: the draw lists of the core blitted from the image library, the watermark's
// asterisks and the captions, composed in a memory bitmap and copied to the control at once.
#include "paper_view.h"

#include <string.h>
#include "dialog_ui.h"
#include "preview.h"
#include "preview_overrides.h"
#include "ui_startup.h"

namespace {

BOOL ImageSize(void *, UINT id, SIZE *size)
{
    HBITMAP bitmap = LoadImageBitmap(id);
    if (!bitmap)
        return FALSE;
    ULONGLONG wh = GetBitmapSize(bitmap);
    DeleteObject(bitmap);
    size->cx = (LONG)(wh & 0xFFFFFFFF);
    size->cy = (LONG)(wh >> 32);
    return wh != 0;
}

void BlitBitmap(HDC hdc, HDC memory, UINT id, int x, int y, DWORD rop)
{
    HBITMAP bitmap = LoadImageBitmap(id);
    if (!bitmap)
        return;
    ULONGLONG wh = GetBitmapSize(bitmap);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(hdc, x, y, (int)(wh & 0xFFFFFFFF), (int)(wh >> 32), memory, 0, 0, rop);
    SelectObject(memory, old);
    DeleteObject(bitmap);
}

void BlitTiles(HDC hdc, HDC memory, const PaperMark &m)
{
    HBITMAP bitmap = LoadImageBitmap(m.image);
    if (!bitmap)
        return;
    ULONGLONG wh = GetBitmapSize(bitmap);
    int bw = (int)(wh & 0xFFFFFFFF), bh = (int)(wh >> 32);
    HGDIOBJ old = SelectObject(memory, bitmap);
    for (int y = m.area.top; bw > 0 && bh > 0 && y < m.area.bottom; y += bh)
        for (int x = m.area.left; x < m.area.right; x += bw) {
            int w = m.area.right - x < bw ? m.area.right - x : bw, h = m.area.bottom - y < bh ? m.area.bottom - y : bh;
            BitBlt(hdc, x, y, w, h, memory, 0, 0, SRCCOPY);
        }
    SelectObject(memory, old);
    DeleteObject(bitmap);
}

// Draws the list's marks and empties it.
void DrawList(HDC hdc, PaperDrawList *list)
{
    HDC memory = CreateCompatibleDC(hdc);
    if (memory) {
        for (int i = 0; i < list->count; i++) {
            const PaperMark &m = list->marks[i];
            if (m.kind == PAPER_MARK_TILE) {
                BlitTiles(hdc, memory, m);
                continue;
            }
            if (m.mask) {
                DrawMaskedPair(hdc, m.image, m.mask, m.x, m.y, 0, 0);
            } else {
                BlitBitmap(hdc, memory, m.image, m.x, m.y, m.rop);
            }
        }
        DeleteDC(memory);
    }
    list->count = list->lost = 0;
}

void DrawWatermark(HDC hdc, const OEMDEV *settings, const RECT *cells, BOOL landscape)
{
    PaperWatermarkPlan plan;
    if (!BuildWatermarkPlan(settings, cells, landscape, &plan))
        return;
    LOGFONTW font;
    memset(&font, 0, sizeof font);
    lstrcpynW(font.lfFaceName, L"Times New Roman", LF_FACESIZE);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfHeight = -MulDiv(plan.pointSize, GetDeviceCaps(hdc, LOGPIXELSY), 72);
    font.lfEscapement = font.lfOrientation = plan.escapement;
    HFONT handle = CreateFontIndirectW(&font);
    if (!handle)
        return;
    int saved = SaveDC(hdc);
    SelectObject(hdc, handle);
    SetTextColor(hdc, plan.colour);
    SetBkMode(hdc, TRANSPARENT);
    static const WCHAR kStars[] = L"********";
    SIZE extent = {0, 0};
    GetTextExtentPoint32W(hdc, kStars, 8, &extent);
    for (int i = 0; i < plan.count; i++) {
        POINT at = WatermarkTextOrigin(&plan.cells[i], plan.escapement, extent.cx / 2, extent.cy / 2, &settings->WmkInfo);
        ExtTextOutW(hdc, at.x, at.y, ETO_CLIPPED, &plan.cells[i], kStars, 8, NULL);
    }
    RestoreDC(hdc, saved);
    DeleteObject(handle);
}

int MeasureText(void *param, LPCWSTR text, int n)
{
    SIZE s = {0, 0};
    GetTextExtentPoint32W((HDC)param, text, n, &s);
    return s.cx;
}

// One caption line at (x, y): cut with "..." when it is wider than the room (or as wide, with
// `evenWhenEqual`), clipped to the inner rectangle.
void DrawCaptionLine(HDC hdc, const RECT *inner, int x, int y, LPCWSTR text, BOOL evenWhenEqual)
{
    WCHAR fitted[PAPER_NAME_UNITS + 64];
    int length = lstrlenW(text), available = inner->right - 2 * x;
    SIZE s = {0, 0};
    GetTextExtentPoint32W(hdc, text, length, &s);
    if (s.cx > available || (evenWhenEqual && s.cx == available)) {
        FitTextEllipsis(hdc, text, length, s.cx, available, fitted, PAPER_NAME_UNITS + 64);
        text = fitted;
        length = lstrlenW(fitted);
    }
    ExtTextOutW(hdc, x, y, ETO_CLIPPED, inner, text, length, NULL);
}

HFONT CreateCaptionFont(HDC hdc)
{
    LOGFONTW font;
    memset(&font, 0, sizeof font);
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    font.lfHeight = -MulDiv(9, GetDeviceCaps(hdc, LOGPIXELSY), 72);
    font.lfWeight = FW_BOLD;
    return CreateFontIndirectW(&font);
}

// The corner the two caption lines and the triangle between them take at the inner rectangle's
// top-left (the lines as wide as the room lets them be).
RECT CaptionBlock(HDC hdc, const RECT *inner, PageContext *context, const OEMDEV *settings)
{
    RECT block = {inner->left, inner->top, inner->left, inner->top};
    HFONT handle = CreateCaptionFont(hdc);
    if (!handle)
        return block;
    PaperCaptionTexts texts;
    BuildPaperCaptions(GetSheetWorkArea(context), g_pModelInfo, settings, &texts);
    HGDIOBJ old = SelectObject(hdc, handle);
    SIZE paper = {0, 0}, output = {0, 0}, mark = {0, 0};
    GetTextExtentPoint32W(hdc, texts.paper, lstrlenW(texts.paper), &paper);
    GetTextExtentPoint32W(hdc, texts.output, lstrlenW(texts.output), &output);
    GetTextExtentPoint32W(hdc, L"X", 1, &mark);
    SelectObject(hdc, old);
    DeleteObject(handle);
    LONG room = inner->right - inner->left - 2 * 2;
    LONG wide = paper.cx > output.cx ? paper.cx : output.cx;
    block.right = inner->left + 2 + (wide < room ? wide : room) + 2;
    block.bottom = inner->top + 2 + 3 * mark.cy + 2;
    return block;
}

void DrawCaptions(HDC hdc, const RECT *inner, PageContext *context, const OEMDEV *settings)
{
    PaperCaptionTexts texts;
    BuildPaperCaptions(GetSheetWorkArea(context), g_pModelInfo, settings, &texts);
    HFONT handle = CreateCaptionFont(hdc);
    if (!handle)
        return;
    int saved = SaveDC(hdc);
    SelectObject(hdc, handle);
    SetTextColor(hdc, RGB(255, 255, 255));
    SetBkMode(hdc, TRANSPARENT);

    int x = inner->left + 2, y = inner->top + 2;
    DrawCaptionLine(hdc, inner, x, y, texts.paper, TRUE);
    SIZE mark = {0, 0};
    GetTextExtentPoint32W(hdc, L"X", 1, &mark);
    // The down-pointing triangle below the first line.
    int triTop = y + mark.cy, inset = mark.cy / 4;
    RECT square = {x + mark.cx / 4, triTop, x + mark.cx / 4 + mark.cy, triTop + mark.cy};
    InflateRect(&square, -inset, -inset);
    POINT corners[3] = {{square.left, square.top},
                        {square.left + (square.right - square.left) / 2, square.bottom},
                        {square.right, square.top}};
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    if (pen && brush) {
        SelectObject(hdc, pen);
        SelectObject(hdc, brush);
        Polygon(hdc, corners, 3);
    }
    DrawCaptionLine(hdc, inner, x, triTop + mark.cy, texts.output, FALSE);

    SIZE copies = {0, 0};
    int n = lstrlenW(texts.copies);
    GetTextExtentPoint32W(hdc, texts.copies, n, &copies);
    ExtTextOutW(hdc, inner->right - copies.cx - 2, inner->bottom - copies.cy - 2, ETO_CLIPPED, inner, texts.copies, n,
                NULL);
    RestoreDC(hdc, saved);
    if (pen)
        DeleteObject(pen);
    if (brush)
        DeleteObject(brush);
    DeleteObject(handle);
}

// The steps after the watermark.
void AddFinishing(const PaperViewSource *src, const PaperViewRects *rects, PaperDrawList *list)
{
    AddBookletCenterMark(src, rects, list);
    AddBindingMarks(src, rects, list);
    AddPunchMarks(src, rects, list);
    AddStapleMarks(src, rects, list);
    AddDuplexSideMarks(src, rects, list);
    AddFinishedSheetMarks(src, rects, list);
}

PaperViewSource MakeSource(const OEMDEV *settings, const OEMDEV *working, PageContext *context)
{
    PaperViewSource src;
    memset(&src, 0, sizeof src);
    src.settings = settings;
    src.working = working ? working : settings;
    src.model = g_pModelInfo;
    DRVDEVMODE *dm = GetPublicDevModePtr(context);
    src.publicDm = dm ? (const DEVMODEW *)dm : NULL;
    src.imageSize = ImageSize;
    return src;
}

// The background, the sheet and its marks: the tiles over `inner`, the sheet centred in `area`.
void ComposeSheet(HDC memory, const RECT *inner, const RECT *area, const PaperViewSource *src, const OEMDEV *record)
{
    static PaperDrawList list;   // the property sheet's thread only
    PaperViewRects rects;
    list.count = list.lost = 0;
    AddPaperTiles(src, inner, &list);
    DrawList(memory, &list);
    SetStretchBltMode(memory, COLORONCOLOR);
    AddPaperSheet(src, area, &list, &rects);
    AddPaperContents(src, &rects, &list);
    AddOverlayMark(src, &rects, &list);
    AddNupBorders(src, &rects, &list);
    AddPageNumbers(src, &rects, &list);
    DrawList(memory, &list);
    DrawWatermark(memory, record, &rects.cells, rects.landscape);
    AddFinishing(src, &rects, &list);
    DrawList(memory, &list);
}

// Room the finishing marks take beside the sheet (the duplex side marks stand out by a few pixels).
#define SHEET_MARK_ROOM 8
#define SCALE_ONE 1000

// The scale (in thousandths, at most one) at which a sheet of w x h fits the area with room for
// its marks.
int FitScale(const RECT *area, LONG w, LONG h)
{
    LONG aw = area->right - area->left - SHEET_MARK_ROOM, ah = area->bottom - area->top - SHEET_MARK_ROOM;
    if (w <= 0 || h <= 0 || aw <= 0 || ah <= 0)
        return 0;
    LONG sx = aw * SCALE_ONE / w, sy = ah * SCALE_ONE / h;
    LONG s = sx < sy ? sx : sy;
    return (int)(s < SCALE_ONE ? s : SCALE_ONE);
}

// The view of a control too small for the sheet (the N-up and booklet dialogs' previews): the
// sheet and its background are composed larger and drawn scaled into the inner rectangle, the
// sheet in the part beside or below the captions that lets it be largest. FALSE, drawing
// nothing, when the sheet fits as it is.
BOOL ComposeFittedSheet(HDC memory, const RECT *inner, const RECT *captions, const PaperViewSource *src,
                        const OEMDEV *record)
{
    PaperViewRects rects;
    static PaperDrawList trial;
    trial.count = trial.lost = 0;
    AddPaperSheet(src, inner, &trial, &rects);
    LONG w = rects.sheet.right - rects.sheet.left, h = rects.sheet.bottom - rects.sheet.top;
    BOOL inside = rects.sheet.left >= inner->left && rects.sheet.top >= inner->top && rects.sheet.right <= inner->right &&
                  rects.sheet.bottom <= inner->bottom;
    if (!rects.sheetDrawn || inside)
        return FALSE;
    RECT below = {inner->left, captions->bottom, inner->right, inner->bottom};
    RECT beside = {captions->right, inner->top, inner->right, inner->bottom};
    int sBelow = FitScale(&below, w, h), sBeside = FitScale(&beside, w, h);
    const RECT *area = sBelow >= sBeside ? &below : &beside;
    int scale = sBelow >= sBeside ? sBelow : sBeside;
    if (scale <= 0)
        return FALSE;
    // The inner rectangle at 1/scale, the area in it; the sheet's placement keeps its first
    // caption's rows above the area, which the area's own top already leaves.
    LONG iw = inner->right - inner->left, ih = inner->bottom - inner->top;
    LONG vw = iw * SCALE_ONE / scale, vh = ih * SCALE_ONE / scale;
    RECT vInner = {0, 0, vw, vh};
    RECT vArea = {(area->left - inner->left) * SCALE_ONE / scale, (area->top - inner->top) * SCALE_ONE / scale - PAPER_CAPTION_TOP,
                  (area->right - inner->left) * SCALE_ONE / scale, (area->bottom - inner->top) * SCALE_ONE / scale};
    // The captions as large as the composition, drawn over it at their own size afterwards.
    PaperViewSource scaled = *src;
    scaled.captions = {(captions->left - inner->left) * SCALE_ONE / scale, (captions->top - inner->top) * SCALE_ONE / scale,
                      (captions->right - inner->left) * SCALE_ONE / scale, (captions->bottom - inner->top) * SCALE_ONE / scale};
    HDC large = CreateCompatibleDC(memory);
    HBITMAP bitmap = large ? CreateCompatibleBitmap(memory, vw, vh) : NULL;
    if (!bitmap) {
        if (large)
            DeleteDC(large);
        return FALSE;
    }
    HGDIOBJ old = SelectObject(large, bitmap);
    ComposeSheet(large, &vInner, &vArea, &scaled, record);
    int mode = SetStretchBltMode(memory, HALFTONE);
    SetBrushOrgEx(memory, 0, 0, NULL);
    StretchBlt(memory, inner->left, inner->top, iw, ih, large, 0, 0, vw, vh, SRCCOPY);
    SetStretchBltMode(memory, mode);
    SelectObject(large, old);
    DeleteObject(bitmap);
    DeleteDC(large);
    return TRUE;
}

void ComposePaperView(HDC memory, const RECT *item, PageContext *context, const OEMDEV *record)
{
    RECT inner = *item;
    InflateRect(&inner, -2, -2);
    PaperViewSource src = MakeSource(record, record, context);
    RECT captions = CaptionBlock(memory, &inner, context, record);
    src.captions = captions;
    if (!ComposeFittedSheet(memory, &inner, &captions, &src, record))
        ComposeSheet(memory, &inner, &inner, &src, record);
    DrawCaptions(memory, &inner, context, record);
    DrawSunkenFrame(memory, item);
}

}  // namespace

void FitTextEllipsis(HDC hdc, LPCWSTR text, int length, int textWidth, int available, LPWSTR out, int cchOut)
{
    FitTextEllipsisWith(MeasureText, hdc, text, length, textWidth, available, out, cchOut);
}

void DrawPaperView(HDC hdc, const RECT *prcItem, PageContext *context)
{
    OEMDEV *record = GetOEMDevPtr(context);
    if (!hdc || !prcItem || !record)
        return;
    SheetWorkArea *area = GetSheetWorkArea(context);
    // The record is shown with the override slots' old values and restored from this copy
    // whatever happens below.
    static OEMDEV saved;
    if (area) {
        memcpy(&saved, record, sizeof saved);
        ApplyPaperViewOverrides(area, record);
    }
    int w = prcItem->right - prcItem->left, h = prcItem->bottom - prcItem->top;
    w = w < 0 ? -w : w;
    h = h < 0 ? -h : h;
    HDC memory = CreateCompatibleDC(hdc);
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(hdc, w, h) : NULL;
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        RECT item = {0, 0, w, h};
        ComposePaperView(memory, &item, context, record);
        BitBlt(hdc, 0, 0, w, h, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (memory)
        DeleteDC(memory);
    if (area)
        memcpy(record, &saved, sizeof saved);
}

void DrawPaperViewFromSettings(const OEMDEV *settings, HDC hdc, const RECT *prc, PageContext *context, BOOL full)
{
    if (!settings || !hdc || !prc)
        return;
    PaperViewSource src = MakeSource(settings, GetOEMDevPtr(context), context);
    static PaperDrawList list;
    PaperViewRects rects;
    list.count = list.lost = 0;
    SetStretchBltMode(hdc, COLORONCOLOR);
    AddPaperSheet(&src, prc, &list, &rects);
    rects.cells = *prc;
    if (full) {
        AddPaperContents(&src, &rects, &list);
        AddNupBorders(&src, &rects, &list);
        AddBindingMarks(&src, &rects, &list);
    }
    AddPunchMarks(&src, &rects, &list);
    AddStapleMarks(&src, &rects, &list);
    if (full)
        AddOverlayMark(&src, &rects, &list);
    DrawList(hdc, &list);
    if (full) {
        DrawWatermark(hdc, settings, &rects.cells, rects.landscape);
        AddDuplexSideMarks(&src, &rects, &list);
        DrawList(hdc, &list);
        DrawSunkenFrame(hdc, prc);
    }
}
