// The picture watch: the driver's bitmap loads, blits and deletions answered through its imports.
#include "picture_watch.h"

#include <stdarg.h>
#include <stdio.h>
#include <map>

#include "image_shapes.h"
#include "ui_harness.h"

namespace ui {
namespace {

// The real functions, which the Watch functions below call after their checks. WatchPictures fills
// them before it installs any hook.
struct Gdi {
    decltype(&LoadBitmapW) loadBitmap;
    decltype(&DeleteObject) deleteObject;
    decltype(&BitBlt) bitBlt;
    decltype(&StretchBlt) stretchBlt;
    decltype(&DrawIconEx) drawIconEx;
    decltype(&ExtTextOutW) extTextOut;
};
Gdi g_gdi;
bool g_watching;
std::map<HGDIOBJ, UINT> g_pictures;   // bitmaps of the image library, by handle
std::vector<std::string> g_faults;
std::vector<DrawnPicture> g_drawn;
std::vector<DrawnText> g_texts;

// Background tiles repeat over an area and are cut where the area ends, by design.
bool IsTile(UINT id) { return id == 204 || id == 1012; }

// The strip a picture (or its mask) is cut from, if it is one.
ImageShape StripOf(UINT id)
{
    // An entry with a single cell is no strip; its picture must be drawn whole like any other.
    for (const ImageShape &s : kImageShapes)
        if ((s.image == id || s.mask == id) && s.cells > 1)
            return s;
    // Zero cells tells Check that the picture is no strip.
    return ImageShape{0, 0, 0, 0, 0};
}

std::string Text(const char *format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// What a device context draws on: a window's client area or a memory bitmap; false when neither
// is known.
bool TargetOf(HDC dc, HWND *window, SIZE *size)
{
    *window = WindowFromDC(dc);
    if (*window) {
        RECT r;
        GetClientRect(*window, &r);
        *size = {r.right, r.bottom};
        return true;
    }
    // For a memory device context the size comes from the bitmap selected into it. A new one holds
    // a 1 x 1 bitmap, which means that nothing has been selected yet, so such a size counts as
    // unknown.
    BITMAP bm = {};
    HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    if (!bitmap || !GetObjectW(bitmap, sizeof bm, &bm) || bm.bmWidth <= 1 || bm.bmHeight <= 1)
        return false;
    *size = {bm.bmWidth, bm.bmHeight};
    return true;
}

std::string TargetName(HWND window, SIZE size)
{
    if (!window)
        return Text("a memory bitmap of %ld x %ld", size.cx, size.cy);
    WCHAR cls[64] = {};
    GetClassNameW(window, cls, 64);
    return Text("control %d (%s) of %ld x %ld", GetDlgCtrlID(window), U8(cls).c_str(), size.cx, size.cy);
}

// One blit of `source`'s picture from `from` (its own pixels) to `to` on `dc`.
void Check(HDC dc, RECT to, HDC source, RECT from)
{
    // Blits that only fill with a brush may pass no source, and there is no picture to check then.
    if (!g_watching || !source)
        return;
    // Only bitmaps noted by WatchLoadBitmapW are checked; a blit from a composed memory bitmap
    // passes without a record.
    auto it = g_pictures.find(GetCurrentObject(source, OBJ_BITMAP));
    if (it == g_pictures.end())
        return;
    UINT id = it->second;
    BITMAP bm = {};
    GetObjectW(it->first, sizeof bm, &bm);
    int w = from.right - from.left, h = from.bottom - from.top;
    ImageShape strip = StripOf(id);
    bool whole = from.left == 0 && from.top == 0 && w == bm.bmWidth && h == bm.bmHeight;
    // Cells are stacked from top to bottom. With cells 20 wide and 16 high, a source at (0, 32) of
    // 20 x 16 is the third cell, while one at (0, 30) is a cut. Testing strip.cells first keeps
    // the remainder from dividing by zero.
    bool cell = strip.cells && from.left == 0 && w == strip.cellWidth && h == strip.cellHeight &&
                from.top % strip.cellHeight == 0 && from.top + h <= bm.bmHeight;
    bool tile = IsTile(id) && from.left == 0 && from.top == 0 && w <= bm.bmWidth && h <= bm.bmHeight;
    HWND window = NULL;
    SIZE size = {0, 0};
    bool known = TargetOf(dc, &window, &size);
    // This fault is noted even when the target is unknown; the text then names a memory bitmap of
    // 0 x 0.
    if (!whole && !cell && !tile)
        g_faults.push_back(Text("picture %u cut: %d x %d at (%ld, %ld) of its %ld x %ld drawn on %s", id, w, h, from.left,
                                from.top, bm.bmWidth, bm.bmHeight, TargetName(window, size).c_str()));
    // The blit's coordinates are logical, while the target's size is in pixels, so both corners
    // are converted before they are compared.
    POINT corners[2] = {{to.left, to.top}, {to.right, to.bottom}};
    LPtoDP(dc, corners, 2);
    // A mirrored blit has a negative width or height, so the corners are put in order: x 100 with
    // width -20 gives left 80 and right 100.
    RECT at = {corners[0].x < corners[1].x ? corners[0].x : corners[1].x,
               corners[0].y < corners[1].y ? corners[0].y : corners[1].y,
               corners[0].x < corners[1].x ? corners[1].x : corners[0].x,
               corners[0].y < corners[1].y ? corners[1].y : corners[0].y};
    if (known && (at.left < 0 || at.top < 0 || at.right > size.cx || at.bottom > size.cy))
        g_faults.push_back(Text("picture %u drawn at (%ld, %ld)-(%ld, %ld), beyond %s", id, at.left, at.top, at.right,
                                at.bottom, TargetName(window, size).c_str()));
    if (known)
        g_drawn.push_back(DrawnPicture{id, at, window, size});
}

HBITMAP WINAPI WatchLoadBitmapW(HINSTANCE instance, LPCWSTR name)
{
    HBITMAP bitmap = g_gdi.loadBitmap(instance, name);
    // Without an instance the bitmap is one of the system's own, and a bitmap loaded by a string
    // name has no number to record.
    if (bitmap && instance && IS_INTRESOURCE(name))
        g_pictures[bitmap] = (UINT)(ULONG_PTR)name;
    return bitmap;
}

BOOL WINAPI WatchDeleteObject(HGDIOBJ object)
{
    // GDI may hand out the same handle value again, so the entry must go, or a later bitmap would
    // be taken for this picture.
    g_pictures.erase(object);
    return g_gdi.deleteObject(object);
}

BOOL WINAPI WatchBitBlt(HDC dc, int x, int y, int cx, int cy, HDC source, int x1, int y1, DWORD rop)
{
    Check(dc, RECT{x, y, x + cx, y + cy}, source, RECT{x1, y1, x1 + cx, y1 + cy});
    return g_gdi.bitBlt(dc, x, y, cx, cy, source, x1, y1, rop);
}

BOOL WINAPI WatchStretchBlt(HDC dc, int x, int y, int w, int h, HDC source, int xs, int ys, int ws, int hs, DWORD rop)
{
    Check(dc, RECT{x, y, x + w, y + h}, source, RECT{xs, ys, xs + ws, ys + hs});
    return g_gdi.stretchBlt(dc, x, y, w, h, source, xs, ys, ws, hs, rop);
}

BOOL WINAPI WatchDrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH brush, UINT flags)
{
    HWND window = NULL;
    SIZE size = {0, 0};
    if (g_watching && TargetOf(dc, &window, &size)) {
        POINT corners[2] = {{x, y}, {x + cx, y + cy}};
        LPtoDP(dc, corners, 2);
        // An icon is checked for its place only; it has no library id and so is not added to
        // g_drawn.
        if (corners[0].x < 0 || corners[0].y < 0 || corners[1].x > size.cx || corners[1].y > size.cy)
            g_faults.push_back(Text("icon drawn at (%ld, %ld)-(%ld, %ld), beyond %s", corners[0].x, corners[0].y,
                                    corners[1].x, corners[1].y, TargetName(window, size).c_str()));
    }
    return g_gdi.drawIconEx(dc, x, y, icon, cx, cy, step, brush, flags);
}

BOOL WINAPI WatchExtTextOutW(HDC dc, int x, int y, UINT options, const RECT *clip, LPCWSTR text, UINT n, const INT *dx)
{
    HWND window = NULL;
    SIZE size = {0, 0}, extent = {0, 0};
    // With ETO_GLYPH_INDEX the characters are glyph numbers and cannot be read as text. The
    // recorded extent comes from the font alone and ignores the clip rectangle and the spacing in
    // dx.
    if (g_watching && text && n && !(options & ETO_GLYPH_INDEX) && TargetOf(dc, &window, &size) &&
        GetTextExtentPoint32W(dc, text, (int)n, &extent)) {
        POINT corners[2] = {{x, y}, {x + extent.cx, y + extent.cy}};
        LPtoDP(dc, corners, 2);
        // At 4096 entries the oldest 2048 are dropped.
        if (g_texts.size() >= 4096)   // a test that never takes them keeps the latest
            g_texts.erase(g_texts.begin(), g_texts.begin() + 2048);
        g_texts.push_back(DrawnText{U8(text, (int)n), RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y},
                                    window, size, GetTextColor(dc)});
    }
    return g_gdi.extTextOut(dc, x, y, options, clip, text, n, dx);
}

}  // namespace

void WatchPictures()
{
    if (g_watching)
        return;
    // GetProcAddress gives the functions' own addresses whatever the import tables hold, so the
    // hooks cannot end up calling themselves.
    HMODULE gdi = GetModuleHandleW(L"gdi32.dll"), user = GetModuleHandleW(L"user32.dll");
    g_gdi.loadBitmap = (decltype(&LoadBitmapW))(void (*)(void))GetProcAddress(user, "LoadBitmapW");
    g_gdi.deleteObject = (decltype(&DeleteObject))(void (*)(void))GetProcAddress(gdi, "DeleteObject");
    g_gdi.bitBlt = (decltype(&BitBlt))(void (*)(void))GetProcAddress(gdi, "BitBlt");
    g_gdi.stretchBlt = (decltype(&StretchBlt))(void (*)(void))GetProcAddress(gdi, "StretchBlt");
    g_gdi.drawIconEx = (decltype(&DrawIconEx))(void (*)(void))GetProcAddress(user, "DrawIconEx");
    g_gdi.extTextOut = (decltype(&ExtTextOutW))(void (*)(void))GetProcAddress(gdi, "ExtTextOutW");
    // Set before the hooks are installed, and never cleared; it also makes a second call do
    // nothing.
    g_watching = true;
    AnswerDriverImport("LoadBitmapW", (void *)WatchLoadBitmapW);
    AnswerDriverImport("DeleteObject", (void *)WatchDeleteObject);
    AnswerDriverImport("BitBlt", (void *)WatchBitBlt);
    AnswerDriverImport("StretchBlt", (void *)WatchStretchBlt);
    AnswerDriverImport("DrawIconEx", (void *)WatchDrawIconEx);
    AnswerDriverImport("ExtTextOutW", (void *)WatchExtTextOutW);
}

std::vector<std::string> TakePictureFaults()
{
    std::vector<std::string> faults;
    // The swap empties the shared list and hands over its contents in one step.
    faults.swap(g_faults);
    return faults;
}

std::vector<DrawnPicture> TakeDrawnPictures()
{
    std::vector<DrawnPicture> drawn;
    drawn.swap(g_drawn);
    return drawn;
}

std::vector<DrawnText> TakeDrawnTexts()
{
    std::vector<DrawnText> drawn;
    drawn.swap(g_texts);
    return drawn;
}

std::vector<std::string> PicturesOverTexts(const std::vector<DrawnPicture> &pictures, const std::vector<DrawnText> &texts,
                                           bool (*which)(UINT id), COLORREF colour, int inset)
{
    std::vector<std::string> over;
    for (const DrawnPicture &p : pictures) {
        if (!which(p.id))
            continue;
        for (const DrawnText &t : texts) {
            // Both must be on the same window. Memory bitmaps all have a NULL window, so for them
            // only the size tells targets apart.
            if (t.colour != colour || t.window != p.window)
                continue;
            RECT at = p.at, both;
            if (p.target.cx != t.target.cx || p.target.cy != t.target.cy) {
                // Scales from the picture's target into the text's target less the inset. With
                // targets 200 and 104 wide and an inset of 2, w is 100, and a left edge at 50
                // lands at 2 + 50 * 100 / 200 = 27.
                LONG w = t.target.cx - 2 * inset, h = t.target.cy - 2 * inset;
                at = {inset + p.at.left * w / p.target.cx, inset + p.at.top * h / p.target.cy,
                      inset + p.at.right * w / p.target.cx, inset + p.at.bottom * h / p.target.cy};
            }
            // IntersectRect is false for rectangles that only touch, so a picture ending where the
            // text begins is not reported.
            if (IntersectRect(&both, &at, &t.at))
                over.push_back(Text("picture %u at (%ld, %ld)-(%ld, %ld) lies over \"%s\" at (%ld, %ld)-(%ld, %ld)", p.id,
                                    at.left, at.top, at.right, at.bottom, t.text.c_str(), t.at.left, t.at.top,
                                    t.at.right, t.at.bottom));
        }
    }
    return over;
}

}  // namespace ui
