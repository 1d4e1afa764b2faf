// The Watermark Setting dialog's sample: the edited watermark on a miniature page, drawn in
// points of the paper into an off-screen bitmap and copied to the control in one blit. The
// geometry is window-free (watermark_sample.h).
#include "watermark_ui.h"

#include <string.h>
#include "preview.h"

namespace {

#define SAMPLE_MARGIN_POINTS 10
#define OVERLAY_MARK_GREY RGB(0x80, 0x80, 0x80)
#define PALETTE_VERSION 0x300
// Indices 0 to 252 hold system colours, which leaves 253 to 255 of the 256-entry palette for the
// sample's own three.
#define PALETTE_SYSTEM_ENTRIES 253

// Passed through the enumeration's LPARAM: face goes in, found and lf come out. lf has meaning
// only once found is TRUE.
struct FaceSearch {
    LPCWSTR face;
    BOOL found;
    LOGFONTW lf;
};

// One call per family: the first whose face name is the wanted one (exact case) ends the search.
int CALLBACK WmFontEnumProc(const LOGFONTW *lf, const TEXTMETRICW *tm, DWORD fontType, LPARAM lParam)
{
    (void)tm;
    (void)fontType;
    FaceSearch *search = (FaceSearch *)lParam;
    if (!lf || lstrcmpW(lf->lfFaceName, search->face) != 0)
        return 1;
    // The structure is copied because the enumeration's pointer is good only for the duration of
    // the callback. Returning 0 afterwards stops the enumeration.
    search->lf = *lf;
    search->found = TRUE;
    return 0;
}

// What one stamp of a sample needs.
struct Stamp {
    HDC dc;
    LONG textHeight, textWidth;
    INT angle, frame, penWidth;
    COLORREF color;
    LPCWSTR text;
};

BOOL DrawFrame(const Stamp *s, const POINT *points, int count)
{
    HPEN pen = CreatePen(PS_SOLID, s->penWidth, s->color);
    if (!pen)
        return FALSE;
    // Restoring the saved state puts the previous pen back, so the new pen is no longer selected
    // when it is deleted.
    int saved = SaveDC(s->dc);
    SelectObject(s->dc, pen);
    BOOL ok = Polyline(s->dc, points, count);
    RestoreDC(s->dc, saved);
    DeleteObject(pen);
    return ok;
}

BOOL WmDrawEllipseFrame(const Stamp *s, LONG cx, LONG cy)
{
    POINT points[WM_ELLIPSE_POINTS];
    WmEllipseFramePoints(cx, cy, s->textWidth, s->textHeight, s->angle, points);
    DrawFrame(s, points, WM_ELLIPSE_POINTS);
    return TRUE;
}

BOOL WmDrawBoxFrame(const Stamp *s, LONG cx, LONG cy)
{
    POINT points[WM_BOX_POINTS];
    WmBoxFramePoints(cx, cy, s->textWidth, s->textHeight, s->angle, points);
    DrawFrame(s, points, WM_BOX_POINTS);
    return TRUE;
}

// Has the callback signature WmForEachRepeatCentre expects, and is also called directly for a
// single stamp. cx and cy are the centre of the stamp; the text origin is derived from them and
// the angle. A frame value that is neither ellipse nor square gives text alone. The result is TRUE
// even if the frame's pen could not be created.
BOOL WmDrawStamp(void *context, LONG cx, LONG cy)
{
    const Stamp *s = (const Stamp *)context;
    POINT at = WmStampTextOrigin(cx, cy, s->textWidth, s->textHeight, s->angle);
    ExtTextOutW(s->dc, at.x, at.y, 0, NULL, s->text, (UINT)lstrlenW(s->text), NULL);
    if (s->frame == WM_FRAME_ELLIPSE)
        return WmDrawEllipseFrame(s, cx, cy);
    if (s->frame == WM_FRAME_SQUARE)
        return WmDrawBoxFrame(s, cx, cy);
    return TRUE;
}

void WmDrawRepeated(const Stamp *s, const WMInfo *wm, LONG pageWidth, LONG pageHeight)
{
    WmRepeatGrid grid = WmMakeRepeatGrid(s->textWidth, s->textHeight, s->frame, wm->wSize, s->angle, wm->ptWmkPos.x,
                                         wm->ptWmkPos.y, pageWidth, pageHeight);
    // The cast drops const to fit the void pointer; WmDrawStamp casts it straight back to const
    // and changes nothing.
    WmForEachRepeatCentre(&grid, pageWidth, pageHeight, WmDrawStamp, (void *)s);
}

// Expects dc to be already scaled so that one logical unit is one point of the paper. The font is
// selected first because the extent and metrics that size the stamp are read from it. settings and
// page are not checked here, so the caller must pass valid pointers.
void WmDrawWatermark(const WmDrawInfo *info, HDC dc, const RECT *page, const OEMDEV *settings)
{
    if (!info)
        return;
    LOGFONTW lf = info->lfFont;
    // GDI reads a positive height as the cell height, including internal leading, and a negative
    // one as the character height. A size of 48 therefore becomes -48. The change is made on a
    // local copy, and info stays as it was.
    if (lf.lfHeight > 0)
        lf.lfHeight = -lf.lfHeight;   // a character height of the size in points
    HFONT font = CreateFontIndirectW(&lf);
    if (!font)
        return;
    HGDIOBJ oldFont = SelectObject(dc, font);
    const WMInfo *wm = &settings->WmkInfo;
    WCHAR text[ARRAYSIZE(wm->szWmkStr)];
    memcpy(text, wm->szWmkStr, sizeof text);
    // Terminating the copy bounds the lstrlenW in WmDrawStamp even when the setting fills its
    // whole array.
    text[ARRAYSIZE(text) - 1] = 0;
    SIZE extent = {0, 0};
    GetTextExtentPoint32W(dc, info->szWmkText, lstrlenW(info->szWmkText), &extent);
    Stamp s;
    s.dc = dc;
    s.textWidth = extent.cx;
    s.color = WmSampleTextColor(info->crColor, wm->bBkGrnd != 0, settings->nColorMode == 1);
    SetTextColor(dc, s.color);
    SetBkMode(dc, TRANSPARENT);
    s.penWidth = WmFramePenWidth(wm->wFrame, lf.lfHeight);
    s.angle = wm->nAngle;
    s.frame = wm->wFrame;
    s.text = text;
    TEXTMETRICW tm;
    // The text height comes from these metrics, so nothing is drawn if they cannot be read.
    if (GetTextMetricsW(dc, &tm)) {
        s.textHeight = tm.tmHeight;
        LONG pw = page->right - page->left, ph = page->bottom - page->top;
        if (wm->bMultiStamp) {
            WmDrawRepeated(&s, wm, pw, ph);
        } else {
            POINT c = WmSingleStampCentre(pw, ph, wm->ptWmkPos.x, wm->ptWmkPos.y);
            WmDrawStamp(&s, c.x, c.y);
        }
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, NULL);
    LineTo(dc, x1, y1);
}

// The corner marks of an overlay form on the miniature page, in pixels.
void WmDrawOverlayMarks(HDC dc, const OEMDEV *settings, const RECT *rc)
{
    if (!settings->bOverlay)
        return;
    HPEN pen = CreatePen(PS_SOLID, 1, settings->nColorMode == 1 ? OVERLAY_MARK_GREY : RGB(0, 0, 0));
    if (!pen)
        return;
    HGDIOBJ old = SelectObject(dc, pen);
    const int corners[4][2] = {{rc->left, rc->top}, {rc->right, rc->top}, {rc->left, rc->bottom},
                               {rc->right, rc->bottom}};
    for (const int *c : corners) {
        // dx and dy point from the corner into the page, so one set of offsets serves all four
        // corners. At the top left the arms meet at (left + 5, top + 8) and run to left + 17 and
        // top + 20; at the bottom right they meet at (right - 5, bottom - 8) and run the other
        // way.
        int dx = c[0] == rc->left ? 1 : -1, dy = c[1] == rc->top ? 1 : -1;
        int x = c[0] + 5 * dx, y = c[1] + 8 * dy;
        Line(dc, x, y, c[0] + 17 * dx, y);
        Line(dc, x, y, x, c[1] + 20 * dy);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

// An 8-bit screen: the bitmap through a palette of the system's colours, white and the
// watermark's colour in full and lightened.
void CopyThroughPalette(HDC target, const BITMAPINFO *bmi, const void *bits, int width, int height, DWORD color)
{
    // LOGPALETTE already contains one entry, so 255 more make room for 256.
    LOGPALETTE *lp = (LOGPALETTE *)LocalAlloc(LPTR, sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    if (!lp)
        return;
    lp->palVersion = PALETTE_VERSION;
    lp->palNumEntries = 256;
    GetSystemPaletteEntries(target, 0, PALETTE_SYSTEM_ENTRIES, lp->palPalEntry);
    BYTE r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    lp->palPalEntry[253] = {255, 255, 255, 0};
    lp->palPalEntry[254] = {r, g, b, 0};
    // Halving and adding 125 moves each channel towards white without overflowing a byte: 0
    // becomes 125 and 255 becomes 252.
    lp->palPalEntry[255] = {(BYTE)(r / 2 + 125), (BYTE)(g / 2 + 125), (BYTE)(b / 2 + 125), 0};
    HPALETTE palette = CreatePalette(lp);
    LocalFree(lp);
    if (!palette)
        return;
    HPALETTE old = SelectPalette(target, palette, TRUE);
    RealizePalette(target);
    int oldMode = SetStretchBltMode(target, COLORONCOLOR);
    StretchDIBits(target, 0, 0, width, height, 0, 0, width, height, bits, bmi, DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(target, oldMode);
    // The palette must be out of the DC before it can be deleted.
    SelectPalette(target, old, TRUE);
    DeleteObject(palette);
}

}  // namespace

// Fills logfont from the first of three sources that works: the enumerated family, the default GUI
// font, or all zeros. With a logfont given, it also deletes dc before returning, so pass a DC made
// with CreateDC and do not use it afterwards.
void WmFindFontOnDisplay(LPCWSTR face, LOGFONTW *logfont, HDC dc)
{
    if (!logfont)
        return;
    FaceSearch search = {face ? face : L"", FALSE, {}};
    if (dc)
        EnumFontFamiliesW(dc, NULL, WmFontEnumProc, (LPARAM)&search);
    if (search.found)
        *logfont = search.lf;
    else if (!GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof *logfont, logfont))
        memset(logfont, 0, sizeof *logfont);
    if (dc)
        DeleteDC(dc);
}

void WmMakeDrawInfo(WmDrawInfo *info, const WMInfo *wm)
{
    if (!info || !wm)
        return;
    HDC display = CreateDCW(L"DISPLAY", NULL, NULL, NULL);
    if (!display) {
        WmFillDrawInfo(info, wm, NULL);
        return;
    }
    WCHAR face[ARRAYSIZE(wm->szFontName)];
    memcpy(face, wm->szFontName, sizeof face);
    face[ARRAYSIZE(face) - 1] = 0;
    LOGFONTW family;
    // This call deletes display, which is why there is no DeleteDC here.
    WmFindFontOnDisplay(face, &family, display);
    WmFillDrawInfo(info, wm, &family);
}

// Leaves rcSample unchanged if the client area cannot be read.
void WmFitSamplePage(WmDrawInfo *info, HWND control)
{
    RECT client = {0, 0, 0, 0};
    if (!info || !GetClientRect(control, &client))
        return;
    info->rcSample = WmFitSampleRect(&client, info->rcPaper.right, info->rcPaper.bottom);
}

void WmDrawSample(WmDrawInfo *info, HWND dialog, const OEMDEV *settings)
{
    HWND control = GetDlgItem(dialog, IDC_WM_SAMPLE);
    if (!info || !settings || !control)
        return;
    // The page is refitted on each draw, so rcSample follows the control's current size.
    WmFitSamplePage(info, control);
    RECT client;
    GetClientRect(control, &client);
    int width = client.right - client.left, height = client.bottom - client.top;
    if (width <= 0 || height <= 0)
        return;
    HDC target = GetDC(control);
    if (!target)
        return;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = height;   // bottom-up
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    bmi.bmiHeader.biCompression = BI_RGB;
    void *bits = NULL;
    HDC mem = CreateCompatibleDC(target);
    // The DIB section supplies both a bitmap to draw on and direct access to its bits, which the
    // palette copy needs.
    HBITMAP bitmap = mem ? CreateDIBSection(mem, &bmi, DIB_RGB_COLORS, &bits, NULL, 0) : NULL;
    if (bitmap) {
        HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
        FillRect(mem, &client, (HBRUSH)GetStockObject(WHITE_BRUSH));
        DrawSunkenFrame(mem, &client);
        int saved = SaveDC(mem);
        // Changing the mode leaves the extents at one to one, so the page outline and overlay
        // marks below are still placed in pixels. The extents set further down take effect only in
        // a mode such as this one.
        SetMapMode(mem, MM_ANISOTROPIC);
        HGDIOBJ oldPen = SelectObject(mem, GetStockObject(BLACK_PEN));
        HGDIOBJ oldBrush = SelectObject(mem, GetStockObject(WHITE_BRUSH));
        const RECT &rs = info->rcSample;
        Rectangle(mem, rs.left, rs.top, rs.right, rs.bottom);
        SelectObject(mem, oldPen);
        SelectObject(mem, oldBrush);
        WmDrawOverlayMarks(mem, settings, &rs);
        const RECT &page = info->rcPagePt;
        // A paper without extent has no page to draw on: the sample stays empty.
        if (page.right > 0 && page.bottom > 0 && rs.right > rs.left && rs.bottom > rs.top) {
            // Maps the page in points onto the sample rectangle in pixels. With a page 600 points
            // wide and a sample 150 pixels wide, a point is a quarter pixel and 72-point text
            // comes out about 18 pixels high.
            SetWindowExtEx(mem, page.right, page.bottom, NULL);
            SetViewportExtEx(mem, rs.right - rs.left, rs.bottom - rs.top, NULL);
            SetViewportOrgEx(mem, rs.left, rs.top, NULL);
            // The clip is given in points, after the mapping is set, and keeps stamps 10 points
            // inside each page edge. On a 600 by 800 page starting at 0, that is 10 to 590 across
            // and 10 to 790 down.
            IntersectClipRect(mem, page.left + SAMPLE_MARGIN_POINTS, page.top + SAMPLE_MARGIN_POINTS,
                              page.right - SAMPLE_MARGIN_POINTS, page.bottom - SAMPLE_MARGIN_POINTS);
            WmDrawWatermark(info, mem, &page, settings);
        }
        // Drops the scaling, origin and clip before the copy; otherwise BitBlt would read its
        // source coordinates in points and not in pixels.
        RestoreDC(mem, saved);
        if (GetDeviceCaps(target, BITSPIXEL) == 8)
            CopyThroughPalette(target, &bmi, bits, width, height, info->crColor);
        else
            BitBlt(target, 0, 0, width, height, mem, 0, 0, SRCCOPY);
        SelectObject(mem, oldBitmap);
        DeleteObject(bitmap);
    }
    if (mem)
        DeleteDC(mem);
    ReleaseDC(control, target);
}
