// GDI objects: the registry of live objects, pens, brushes, fonts, bitmaps, stock objects, and
// selecting and deleting them.
#include <algorithm>
#include <mutex>
#include "gdi.h"
#include "../base/address_table.h"

namespace gdi {

// Keeps one table of live objects whose handles are the objects' own addresses. The creating
// functions check their arguments, build an object, fill it in and pass it to Register last; after
// that Lookup turns a handle back into a pointer and Destroy takes it out of the table and frees
// it. The lock guards the table alone, not the fields of the objects in it. SelectInto counts how
// many slots hold an object, and DeleteObject relies on that count and on the stock flag to decide
// whether it may call Destroy. Bitmaps own a locked engine surface, and pattern brushes carry
// their own copy of the pixels.
static std::mutex g_lock;
// Call this with g_lock held. The table is allocated once and not freed, so it stays usable while
// static destructors run at exit.
static plat::AddressTable<Obj *> &Live()
{
    static auto *live = new plat::AddressTable<Obj *>();  // process lifetime
    return *live;
}

void Register(Obj *o, ObjKind kind)
{
    // The kind is set before the object enters the table, because Lookup reads it as soon as the
    // handle can be found.
    o->kind = kind;
    std::lock_guard<std::mutex> g(g_lock);
    Live().Add(o, o);
}

// Returns the object only if the handle is in the table and its kind fits; a kind of 0 accepts any
// object. An unknown value is only compared with the table's keys, not dereferenced. The lock is
// released on return, so the pointer is good only until Destroy runs on that object.
Obj *Lookup(HANDLE h, DWORD kind)
{
    if (!h) return NULL;
    std::lock_guard<std::mutex> g(g_lock);
    Obj *const *live = Live().Find(h);
    if (!live) return NULL;
    DWORD k = (*live)->kind;
    // A pen handle may be either kind of pen, a DC handle either kind of DC.
    bool ok = kind == 0 || k == kind || (kind == GK_PEN && k == GK_EXTPEN) || (kind == GK_DC && k == GK_MEMDC);
    return ok ? *live : NULL;
}

// Frees an object without looking at its stock flag or selection count; DeleteObject checks those
// first.
void Destroy(Obj *o)
{
    {
        std::lock_guard<std::mutex> g(g_lock);
        // The handle leaves the table before the memory is freed, so a later Lookup cannot return
        // a deleted object.
        Live().Remove(o);
    }
    // The kind selects the concrete type for the delete, so it must match the type that was
    // allocated.
    switch (o->kind) {
    case GK_PEN:
    case GK_EXTPEN: delete static_cast<Pen *>(o); break;
    case GK_BRUSH: delete static_cast<Brush *>(o); break;
    case GK_FONT: delete static_cast<Font *>(o); break;
    case GK_REGION: delete static_cast<Region *>(o); break;
    case GK_BITMAP: {
        Bitmap *b = static_cast<Bitmap *>(o);
        // NewBitmap keeps the surface locked for the bitmap's whole life, so the lock is given
        // back before the surface is deleted.
        if (b->so) EngUnlockSurface(b->so);
        if (b->hsurf) EngDeleteSurface(b->hsurf);
        delete b;
        break;
    }
    case GK_DC:
    case GK_MEMDC: delete static_cast<DC *>(o); break;
    }
}

// ---- device-independent bitmaps
bool DibLayout(const BITMAPINFO *bmi, DWORD *colorBytes, DWORD *stride, DWORD *imageBytes)
{
    // Larger header versions pass, since they begin with the same fields; callers must therefore
    // use biSize, not the structure size, to find the colour table.
    if (!bmi || bmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return false;
    const BITMAPINFOHEADER &h = bmi->bmiHeader;
    WORD bpp = h.biBitCount;
    bool known = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (!known || h.biPlanes != 1 || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biWidth > 0x100000 || height > 0x100000)
        return false;
    // Only formats up to 8 bits have a colour table here. With 4 bits and biClrUsed 0 the table
    // has the full 16 entries, 64 bytes; a biClrUsed of 17 is refused.
    DWORD maxColors = bpp <= 8 ? (1u << bpp) : 0;
    DWORD colors = h.biClrUsed ? h.biClrUsed : maxColors;
    if (colors > maxColors && bpp <= 8) return false;
    if (bpp > 8) colors = 0;
    // Rows are padded to 32 bits: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8 words, so
    // 32 bytes. The sums are 64-bit because the largest accepted sides at 32 bits per pixel give
    // 2^42 bytes, which must be caught by the limit below rather than wrap.
    ULONGLONG row = (((ULONGLONG)h.biWidth * bpp + 31) / 32) * 4;
    ULONGLONG image = row * (ULONGLONG)height;
    if (image > 0x7FFFFFFF) return false;
    // Each output is optional, and none is written when the layout is refused.
    if (colorBytes) *colorBytes = colors * (DWORD)sizeof(RGBQUAD);
    if (stride) *stride = (DWORD)row;
    if (imageBytes) *imageBytes = (DWORD)image;
    return true;
}

// 0 means no engine format. 16 bits ends up here although DibLayout accepts it, so callers that
// take a DIB header refuse that depth themselves.
ULONG BitsToFormat(WORD bpp)
{
    switch (bpp) {
    case 1: return BMF_1BPP;
    case 4: return BMF_4BPP;
    case 8: return BMF_8BPP;
    case 24: return BMF_24BPP;
    case 32: return BMF_32BPP;
    default: return 0;
    }
}

// An engine bitmap of `bpp` bits, zero-filled; NULL with the error set.
static Bitmap *NewBitmap(LONG cx, LONG cy, WORD bpp, bool topDown)
{
    ULONG fmt = BitsToFormat(bpp);
    if (!fmt || cx <= 0 || cy <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    SIZEL sz = {cx, cy};
    HSURF h = (HSURF)EngCreateBitmap(sz, 0, fmt, topDown ? BMF_TOPDOWN : 0, NULL);
    if (!h) return NULL;
    Bitmap *b = new Bitmap();
    b->hsurf = h;
    // The lock is held until Destroy, which keeps the SURFOBJ and its pixel pointer usable between
    // calls.
    b->so = EngLockSurface(h);
    b->palMode = bpp <= 8 ? PAL_INDEXED : PAL_BGR;
    // Index 0 is black and index 1 white. Other indexed depths start with no colours, and
    // CreateDIBSection fills them from its header.
    if (bpp == 1) b->colors = {0x000000, 0xFFFFFF};
    Register(b, GK_BITMAP);
    return b;
}

// Copies a bitmap as a packed top-down DIB, for a pattern brush.
static bool BitmapToDib(const Bitmap *bm, Dib *out)
{
    const SURFOBJ *so = bm->so;
    WORD bpp = (WORD)eng::FormatBits(so->iBitmapFormat);
    DWORD colors = bpp <= 8 ? (DWORD)bm->colors.size() : 0;
    DWORD stride = (DWORD)(((so->sizlBitmap.cx * bpp + 31) / 32) * 4);
    size_t head = sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD);
    out->data.assign(head + (size_t)stride * so->sizlBitmap.cy, 0);
    BITMAPINFOHEADER *h = (BITMAPINFOHEADER *)out->data.data();
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = so->sizlBitmap.cx;
    // A negative height marks the rows as top-down, matching the copy loop, which starts with row
    // 0.
    h->biHeight = -so->sizlBitmap.cy;
    h->biPlanes = 1;
    h->biBitCount = bpp;
    h->biClrUsed = colors;
    RGBQUAD *q = (RGBQUAD *)(h + 1);
    for (DWORD i = 0; i < colors; i++) {
        q[i].rgbRed = GetRValue(bm->colors[i]);
        q[i].rgbGreen = GetGValue(bm->colors[i]);
        q[i].rgbBlue = GetBValue(bm->colors[i]);
    }
    // lDelta is negative for a bottom-up surface, so its size is taken. The smaller stride bounds
    // the copy on both sides, and any rest of a row stays zero from the assign above.
    DWORD rowBytes = std::min<DWORD>(stride, (DWORD)std::abs(so->lDelta));
    for (LONG y = 0; y < so->sizlBitmap.cy; y++)
        memcpy(out->data.data() + head + (size_t)y * stride, eng::Row(so, y), rowBytes);
    return true;
}

// ---- stock objects, made once
static Obj *Stock(int i)
{
    // Static storage starts as null, so a stock number that is not filled below yields NULL.
    static Obj *table[DEFAULT_GUI_FONT + 1];
    static std::once_flag once;
    // The first caller builds the whole set while concurrent callers wait, so each stock number
    // keeps one handle for the life of the process.
    std::call_once(once, [] {
        auto brush = [](UINT style, COLORREF c) {
            Brush *b = new Brush();
            b->style = style;
            b->color = c;
            b->stock = true;
            Register(b, GK_BRUSH);
            return b;
        };
        auto pen = [](DWORD style, COLORREF c) {
            Pen *p = new Pen();
            p->style = style;
            p->color = c;
            p->brushStyle = BS_SOLID;
            p->stock = true;
            Register(p, GK_PEN);
            return p;
        };
        auto font = [](LPCWSTR face, BYTE pitch) {
            Font *f = new Font();
            f->lf.lfWeight = FW_NORMAL;
            f->lf.lfPitchAndFamily = pitch;
            lstrcpynW(f->lf.lfFaceName, face, LF_FACESIZE);
            f->stock = true;
            Register(f, GK_FONT);
            return f;
        };
        table[WHITE_BRUSH] = brush(BS_SOLID, RGB(255, 255, 255));
        table[LTGRAY_BRUSH] = brush(BS_SOLID, RGB(192, 192, 192));
        table[GRAY_BRUSH] = brush(BS_SOLID, RGB(128, 128, 128));
        table[DKGRAY_BRUSH] = brush(BS_SOLID, RGB(64, 64, 64));
        table[BLACK_BRUSH] = brush(BS_SOLID, RGB(0, 0, 0));
        table[NULL_BRUSH] = brush(BS_NULL, 0);
        table[WHITE_PEN] = pen(PS_SOLID, RGB(255, 255, 255));
        table[BLACK_PEN] = pen(PS_SOLID, RGB(0, 0, 0));
        table[NULL_PEN] = pen(PS_NULL, 0);
        table[ANSI_FIXED_FONT] = font(L"Courier New", FIXED_PITCH | FF_MODERN);
        table[ANSI_VAR_FONT] = font(L"Arial", VARIABLE_PITCH | FF_SWISS);
        table[SYSTEM_FONT] = font(L"Arial", VARIABLE_PITCH | FF_SWISS);
        table[DEVICE_DEFAULT_FONT] = font(L"Arial", VARIABLE_PITCH | FF_SWISS);
        table[DEFAULT_GUI_FONT] = font(L"Arial", VARIABLE_PITCH | FF_SWISS);
    });
    // The range is checked before indexing; negative numbers and those above DEFAULT_GUI_FONT give
    // NULL.
    return i >= 0 && i <= DEFAULT_GUI_FONT ? table[i] : NULL;
}

// The 1x1 monochrome bitmap of a new memory DC.
Bitmap *StockBitmap()
{
    static Bitmap *bm = [] {
        Bitmap *b = NewBitmap(1, 1, 1, true);
        // The stock flag makes DeleteObject report success without freeing this shared bitmap.
        b->stock = true;
        b->ddbMono = true;
        return b;
    }();
    return bm;
}

// Swaps the object in a DC's slot and keeps the selection counts in step. The new object must not
// be null, while the slot may be empty. A pen held by two DCs has a count of 2 and can be deleted
// only after both have selected something else.
bool SelectInto(DC *dc, Obj *o, Obj **slot)
{
    (void)dc;
    // Selecting the same object again must leave its count alone.
    if (*slot == o) return true;
    if (*slot) (*slot)->selected--;
    o->selected++;
    *slot = o;
    return true;
}

}  // namespace gdi

using namespace gdi;

extern "C" {

HGDIOBJ WINAPI GetStockObject(int i) { return (HGDIOBJ)Stock(i); }

DWORD WINAPI GetObjectType(HGDIOBJ h)
{
    Obj *o = Lookup(h);
    if (!o) SetLastError(ERROR_INVALID_HANDLE);
    // 0 is the failure value, and an extended pen reports GK_EXTPEN, not GK_PEN.
    return o ? (DWORD)o->kind : 0;
}

BOOL WINAPI DeleteObject(HGDIOBJ ho)
{
    Obj *o = Lookup(ho);
    // DCs share the table with the other objects but are refused here.
    if (!o || o->kind == GK_DC || o->kind == GK_MEMDC) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // This comes before the selection test, so deleting a stock object succeeds even while it is
    // selected.
    if (o->stock) return TRUE;
    // An object still selected into a DC stays alive; deleting it would leave the DC dangling.
    if (o->selected > 0) {
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    Destroy(o);
    return TRUE;
}

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color)
{
    if (iStyle < PS_SOLID || iStyle > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    Pen *p = new Pen();
    // Wide pens of CreatePen are geometric with round ends; their dash styles draw solid.
    bool wide = cWidth > 1;
    p->style = (DWORD)iStyle | (wide ? PS_GEOMETRIC : PS_COSMETIC);
    // A width of 3 with PS_DASH becomes a solid geometric pen, while a width of 1 keeps its dashes
    // as a cosmetic pen. PS_NULL and PS_INSIDEFRAME lie outside the range and keep their style.
    if (wide && iStyle >= PS_DASH && iStyle <= PS_DASHDOTDOT) p->style = PS_GEOMETRIC | PS_SOLID;
    p->width = cWidth < 0 ? 0 : (DWORD)cWidth;
    // Drops the top byte, which can hold a COLORREF type flag: 0x020000FF is stored as 0x0000FF.
    p->color = color & 0xFFFFFF;
    p->brushStyle = BS_SOLID;
    Register(p, GK_PEN);
    return (HPEN)p;
}

HPEN WINAPI ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH *plbrush, DWORD cStyle, const DWORD *pstyle)
{
    DWORD type = iPenStyle & PS_TYPE_MASK, style = iPenStyle & PS_STYLE_MASK;
    bool user = style == PS_USERSTYLE;
    // The null test comes first, so the other brush fields are read only through a valid pointer.
    bool badBrush = !plbrush || (plbrush->lbStyle != BS_SOLID && plbrush->lbStyle != BS_HATCHED &&
                                 plbrush->lbStyle != BS_NULL) ||
                    (plbrush->lbStyle == BS_HATCHED && plbrush->lbHatch > HS_DIAGCROSS);
    bool badType = type != PS_COSMETIC && type != PS_GEOMETRIC;
    // A cosmetic pen must have a width of exactly 1 and a solid brush.
    bool badCosmetic = type == PS_COSMETIC && (cWidth != 1 || (plbrush && plbrush->lbStyle != BS_SOLID));
    // A user style needs 1 to 16 lengths; with other styles a nonzero count is an error.
    bool badStyles = user ? (cStyle == 0 || cStyle > 16 || !pstyle) : cStyle != 0;
    // PS_ALTERNATE is the highest style and is for cosmetic pens only. The last test refuses bits
    // outside the type, style, end cap and join fields.
    if (style > PS_ALTERNATE || (style == PS_ALTERNATE && type != PS_COSMETIC) || badBrush || badType ||
        badCosmetic || badStyles || (iPenStyle & ~(PS_TYPE_MASK | PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    Pen *p = new Pen();
    // A null brush turns the pen into a null pen. Only geometric pens get here with one, because
    // badCosmetic has refused the rest.
    p->style = plbrush->lbStyle == BS_NULL ? (type | PS_NULL) : iPenStyle;
    p->width = type == PS_COSMETIC ? 0 : cWidth;
    p->color = plbrush->lbColor & 0xFFFFFF;
    p->brushStyle = plbrush->lbStyle;
    p->hatch = (ULONG)plbrush->lbHatch;
    // The lengths are copied, so the caller's array is not needed after the call.
    if (user) p->user.assign(pstyle, pstyle + cStyle);
    Register(p, GK_EXTPEN);
    return (HPEN)p;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color)
{
    Brush *b = new Brush();
    b->style = BS_SOLID;
    b->color = color & 0xFFFFFF;
    Register(b, GK_BRUSH);
    return (HBRUSH)b;
}

HBRUSH WINAPI CreateHatchBrush(int iHatch, COLORREF color)
{
    if (iHatch < HS_HORIZONTAL || iHatch > HS_DIAGCROSS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    Brush *b = new Brush();
    b->style = BS_HATCHED;
    b->color = color & 0xFFFFFF;
    b->hatch = (ULONG)iHatch;
    Register(b, GK_BRUSH);
    return (HBRUSH)b;
}

HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm)
{
    Bitmap *bm = As<Bitmap>(hbm, GK_BITMAP);
    if (!bm) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    Brush *b = new Brush();
    b->style = BS_PATTERN;
    b->mono = bm->ddbMono;
    // The brush takes a snapshot of the pixels and colours, so the bitmap can be drawn on or
    // deleted afterwards without changing the brush.
    BitmapToDib(bm, &b->pattern);
    Register(b, GK_BRUSH);
    return (HBRUSH)b;
}

HBRUSH WINAPI CreateDIBPatternBrushPt(const VOID *lpPackedDIB, UINT iUsage)
{
    const BITMAPINFO *bmi = (const BITMAPINFO *)lpPackedDIB;
    DWORD colorBytes, stride, imageBytes;
    // DibLayout refuses a null pointer, so the bit count after it is read only from a valid
    // header.
    if (iUsage != DIB_RGB_COLORS || !DibLayout(bmi, &colorBytes, &stride, &imageBytes) ||
        bmi->bmiHeader.biBitCount == 16) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    // The header as given, then the colour table and the rows.
    size_t head = bmi->bmiHeader.biSize + colorBytes;
    Brush *b = new Brush();
    b->style = BS_DIBPATTERNPT;
    // The packed DIB is copied whole. For 8x8 pixels of 1 bit with a 40-byte header that is 40 + 8
    // for two colours + 8 rows of 4 bytes, 80 bytes in all.
    b->pattern.data.assign((const BYTE *)lpPackedDIB, (const BYTE *)lpPackedDIB + head + imageBytes);
    Register(b, GK_BRUSH);
    return (HBRUSH)b;
}

HFONT WINAPI CreateFontIndirectW(const LOGFONTW *lplf)
{
    if (!lplf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    Font *f = new Font();
    f->lf = *lplf;
    // The caller's face name may fill the array without a terminator, so the last character is
    // forced to zero.
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    Register(f, GK_FONT);
    return (HFONT)f;
}

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const VOID *lpBits)
{
    // Device bitmaps of the stand-in: monochrome, or 24 and 32 bits in DIB colour order.
    if (nPlanes != 1 || (nBitCount != 1 && nBitCount != 24 && nBitCount != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    Bitmap *b = NewBitmap(nWidth, nHeight, (WORD)nBitCount, true);
    if (!b) return NULL;
    b->ddbMono = nBitCount == 1;
    if (lpBits) {
        // Rows of device bitmaps are aligned to 16 bits.
        size_t src = (((size_t)nWidth * nBitCount + 15) / 16) * 2;
        size_t n = std::min<size_t>(src, (size_t)std::abs(b->so->lDelta));
        for (int y = 0; y < nHeight; y++) memcpy(eng::Row(b->so, y), (const BYTE *)lpBits + y * src, n);
    }
    return (HBITMAP)b;
}

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO *pbmi, UINT usage, VOID **ppvBits, HANDLE hSection,
                                DWORD offset)
{
    (void)hdc;
    (void)offset;
    // Cleared first, so that the caller sees NULL on each failure path below.
    if (ppvBits) *ppvBits = NULL;
    DWORD colorBytes;
    if (usage != DIB_RGB_COLORS || !DibLayout(pbmi, &colorBytes, NULL, NULL) || pbmi->bmiHeader.biBitCount == 16) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    if (hSection) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return NULL;
    }
    const BITMAPINFOHEADER &h = pbmi->bmiHeader;
    bool topDown = h.biHeight < 0;
    // NewBitmap takes only positive sizes, so the sign of the height is passed on as the row
    // order.
    Bitmap *b = NewBitmap(h.biWidth, topDown ? -h.biHeight : h.biHeight, h.biBitCount, topDown);
    if (!b) return NULL;
    const RGBQUAD *q = (const RGBQUAD *)((const BYTE *)pbmi + h.biSize);
    // NewBitmap gives a 1-bit bitmap black and white; without the clear, the header's colours
    // would be added after those two.
    b->colors.clear();
    for (DWORD i = 0; i < colorBytes / sizeof(RGBQUAD); i++) b->colors.push_back(RGB(q[i].rgbRed, q[i].rgbGreen, q[i].rgbBlue));
    // The caller gets the surface's own pixel memory, which lasts until the bitmap is deleted.
    if (ppvBits) *ppvBits = b->so->pvBits;
    return (HBITMAP)b;
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy)
{
    DC *dc = GetDC(hdc);
    if (!dc) return NULL;
    // A new memory DC still holds its monochrome bitmap: compatible bitmaps are monochrome then.
    bool mono = dc->bitmap && dc->bitmap->ddbMono;
    Bitmap *b = NewBitmap(cx, cy, mono ? 1 : 24, true);
    if (b) b->ddbMono = mono;
    return (HBITMAP)b;
}

}  // extern "C"
