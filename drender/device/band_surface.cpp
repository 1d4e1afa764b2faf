// The band layout of the printable page, the band surface and the work block of the output.
#include "device/band_surface.h"

#include <string.h>

namespace {

// Splits the printable page into bands and keeps the engine surface and output buffer that go with
// them in the device state. EnableBandSurface drives the work: for each band count it tries,
// SetupBands rewrites the layout and CreateSurface asks the engine for a surface of that size. The
// surface is then associated with the device, and AllocWorkBlock points the output region at its
// buffer. The failure paths after that end in DisableBandSurface, so surface and buffer go
// together. The page geometry and the band direction, range and alignment must be set beforehand.
#define SURFACE_KIND_BITMAP 1
#define SURFACE_KIND_DEVICE 2
#define WORK_BLOCK_GRAIN 65536u
#define WORK_BLOCK_SLACK 66559u   // rounds the capacity up past a whole 64 KB block

INT32 CeilDiv(INT32 a, INT32 b) { return b > 0 ? (a + b - 1) / b : 0; }
// An alignment of 1 or less leaves the value as it is; RoundUp(309, 4) gives 312.
INT32 RoundUp(INT32 v, INT32 align) { return align > 1 ? CeilDiv(v, align) * align : v; }

// One band entry, active.
void PutBand(BandEntry &e, INT32 x, INT32 y, INT32 cx, INT32 cy, INT32 cxVisible, INT32 cyVisible, INT32 stride)
{
    e.x = x;
    e.y = y;
    e.cx = cx;
    e.cy = cy;
    e.cxVisible = cxVisible;
    e.cyVisible = cyVisible;
    e.cbStride = stride;
    e.fActive = 1;
}

// Returns null for a colour format other than 2 or 3, or an unknown surface kind. The device kind
// carries pdev as its handle, so the surface must be deleted before pdev is freed.
HSURF CreateSurface(PDEV *pdev, SIZEL size, LONG stride)
{
    const PdevDevicePart &d = pdev->device;
    if (d.dwColorFormat != 2 && d.dwColorFormat != 3)
        return NULL;
    if (d.dwSurfaceKind == SURFACE_KIND_BITMAP)
        return (HSURF)EngCreateBitmap(size, stride, BMF_24BPP, BMF_TOPDOWN, NULL);
    if (d.dwSurfaceKind == SURFACE_KIND_DEVICE)
        return EngCreateDeviceSurface((DHSURF)pdev, size, BMF_24BPP);
    return NULL;
}

// Association or banding mark refused: the surface goes, the cause is the engine's refusal.
DWORD Refused(PDEV *pdev)
{
    EngDeleteSurface(pdev->band.hsurf);
    // Cleared before DisableBandSurface runs, which would otherwise delete the same surface a
    // second time.
    pdev->band.hsurf = NULL;
    SetLastError(ERROR_INVALID_PARAMETER);
    DisableBandSurface(pdev);
    return 0;
}

}  // namespace

void SetupBands(PDEV *pdev, INT32 bands, SIZEL *pSize, LONG *pStride)
{
    BandState &b = pdev->band;
    const INT32 W = pdev->geometry[1].nPrintableWidthDots > 0 ? pdev->geometry[1].nPrintableWidthDots : 1;
    const INT32 H = pdev->geometry[1].nPrintableLengthDots > 0 ? pdev->geometry[1].nPrintableLengthDots : 1;
    const INT32 A = b.nRowAlign > 0 ? b.nRowAlign : 4;
    const INT32 n = bands > 0 ? bands : 1;
    const bool portrait = (b.dwDirection & 1) != 0;
    INT32 stride, band, cx, cy;
    if (portrait) {
        band = CeilDiv(H, n);
        stride = RoundUp(3 * W, A);
        cx = W;
        cy = band;
    } else {
        stride = RoundUp(CeilDiv(3 * W, n), A);
        // Rounded down so that a band's pixels fit in the aligned row.
        band = stride / 3;
        cx = band;
        cy = H;
    }
    b.cxSurface = cx;
    b.cySurface = cy;
    b.rclBand.left = b.rclBand.top = 0;
    b.rclBand.right = stride / 3;
    b.rclBand.bottom = cy;
    b.cbRowStride = stride;
    // Alignment padding can add a column: W = 103 gives 309 bytes, aligned to 312, so 104 pixels,
    // while cxPrintable stays 103.
    b.cxPage = RoundUp(3 * W, A) / 3;
    b.cxPrintable = W;
    b.cyPrintable = H;
    // Counted afresh because rounding can change the number asked for: in landscape, W = 100, n =
    // 3 and alignment 4 give a 100-byte row, a 33-pixel band and so 4 bands.
    INT32 count = CeilDiv(portrait ? H : W, band);
    count = count < 1 ? 1 : count > PDEV_MAX_BANDS ? PDEV_MAX_BANDS : count;
    b.cBands = count;
    memset(b.aBands, 0, sizeof b.aBands);
    const bool reversed = b.dwDirection != BAND_TOP_DOWN && b.dwDirection != BAND_LEFT_RIGHT;
    for (INT32 k = 0; k < count; k++) {
        // For the other directions the entries are stored back to front, so entry 0 is the band
        // furthest from the origin.
        BandEntry &e = b.aBands[reversed ? count - 1 - k : k];
        INT32 at = k * band;
        INT32 rest = (portrait ? H : W) - at;
        // Only the visible part shrinks at the page's end: with W = 100 and 33-pixel bands, the
        // fourth starts at 99 and shows 1 pixel but keeps its full size.
        INT32 visible = rest < band ? rest : band;
        if (portrait)
            PutBand(e, 0, at, b.cxPage, band, W, visible, stride);
        else
            PutBand(e, at, 0, band, H, visible, H, stride);
    }
    if (pSize) {
        pSize->cx = cx;
        pSize->cy = cy;
    }
    if (pStride)
        *pStride = stride;
}

DWORD AllocWorkBlock(PDEV *pdev)
{
    BandState &b = pdev->band;
    // An existing block keeps its region and fill count, so a repeated call loses no buffered
    // output.
    if (b.pWorkBlock)
        return 1;
    DWORD capacity = pdev->device.cbOutputCapacity;
    // The slack is 65535 + 1024, so the block is a multiple of 64 KB with at least 1024 bytes
    // beyond the capacity; a capacity of 512 gives 65536. The sum is made in 64 bits so that it
    // can't wrap.
    DWORD size = (DWORD)(((ULONGLONG)capacity + WORK_BLOCK_SLACK) & ~(ULONGLONG)(WORK_BLOCK_GRAIN - 1));
    b.pWorkBlock = (BYTE *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size);
    if (!b.pWorkBlock) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    b.cbWorkBlock = size;
    pdev->out.pRegion = b.pWorkBlock;
    pdev->out.cbFill = 0;
    pdev->out.cbCapacity = capacity;
    return 1;
}

// Can be called again or after a partial set-up, since handles and pointers are tested and then
// cleared. The output region lies in the work block, so it is reset too, and bytes still in it are
// dropped.
DWORD DisableBandSurface(PDEV *pdev)
{
    BandState &b = pdev->band;
    if (b.hsurf)
        EngDeleteSurface(b.hsurf);
    b.hsurf = NULL;
    b.pvBandBits = NULL;
    if (b.pWorkBlock)
        HeapFree(GetProcessHeap(), 0, b.pWorkBlock);
    b.pWorkBlock = NULL;
    b.cbWorkBlock = 0;
    pdev->out.pRegion = NULL;
    pdev->out.cbCapacity = 0;
    pdev->out.cbFill = 0;
    return 1;
}

DWORD EnableBandSurface(PDEV *pdev)
{
    BandState &b = pdev->band;
    if (!b.hsurf) {
        INT32 first = b.nMinBands > 1 ? b.nMinBands : 1;
        INT32 last = b.nMaxBands < PDEV_MAX_BANDS ? b.nMaxBands : PDEV_MAX_BANDS;
        INT32 n = first;
        SIZEL size = {0, 0};
        LONG stride = 0;
        // The step n++ also runs after the successful try, before hsurf is tested: success with 2
        // bands leaves n at 3. An empty range makes no try and ends as a failure below.
        for (; n <= last && !b.hsurf; n++) {
            SetupBands(pdev, n, &size, &stride);
            b.hsurf = CreateSurface(pdev, size, stride);
        }
        if (!b.hsurf) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            DisableBandSurface(pdev);
            return 0;
        }
        n--;   // the count that gave the surface
        if (!EngAssociateSurface(b.hsurf, pdev->handles.hdev, BAND_SURFACE_HOOKS))
            return Refused(pdev);
        b.fBanding = 0;
        // A single band covers the whole page, so the engine is told of banding only from two
        // bands up.
        if (n > 1) {
            if (!EngMarkBandingSurface(b.hsurf))
                return Refused(pdev);
            b.fBanding = 1;
        }
        b.cxSurf = size.cx;
        b.cySurf = size.cy;
        b.lDeltaSurf = stride;
        b.iFormatSurf = BMF_24BPP;
        b.pvBandBits = NULL;
    }
    // Also reached when the surface already existed; if the block can't be had, that surface is
    // deleted as well.
    if (!AllocWorkBlock(pdev)) {
        DisableBandSurface(pdev);
        return 0;
    }
    return 1;
}
