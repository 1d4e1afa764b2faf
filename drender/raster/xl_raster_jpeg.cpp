// JPEG images: the encoder library loaded beside the renderer for one image, the source handed
// to it as a bottom-up bitmap, and the stream sent as one ReadImage block.
#include "raster/xl_raster.h"

#include <string.h>
#include <strsafe.h>

#include "../ljpeg/jpeg_encode.h"
#include "raster/xl_image_writers.h"
#include "raster/xl_pixels.h"

static const WCHAR s_szJpegLibrary[] = L"TQDRLAVJ.DLL";
static const char s_szJpegExport[] = "Jpeg_EncodeStart";
// The largest source copy or stream handed to or taken from the encoder.
constexpr DWORD64 JPEG_MAX_BUFFER = 0x7FFFFFFF;
// No JPEG input variant reads these pixels as they are.
constexpr INT JPEG_VARIANT_NONE = -1;

// Whether the translation of the probes gives each primary in its channel: red, green and
// blue in turn (bits 0-7, 8-15, 16-23), that channel at least `full`, the others empty.
static BOOL ProbesArePrimaries(XLATEOBJ* pxlo, const ULONG (&aulProbe)[3], ULONG full)
{
    for (int i = 0; i < 3; i++)
    {
        ULONG c = XLATEOBJ_iXlate(pxlo, aulProbe[i]) & 0xFFFFFF;
        ULONG channel = (c >> (8 * i)) & 0xFF;
        if (channel < full || (c & ~(0xFFu << (8 * i))) != 0)
            return FALSE;
    }
    return TRUE;
}

// Red, green and blue of a 5-5-5 pixel with blue in the low bits, and of 24- and 32-bit
// pixels with the bytes in either order.
static const ULONG s_aul555BlueLow[3] = {0x7C00, 0x03E0, 0x001F};
static const ULONG s_aulRedFirst[3] = {0x0000FF, 0x00FF00, 0xFF0000};
static const ULONG s_aulBlueFirst[3] = {0xFF0000, 0x00FF00, 0x0000FF};

// The encoder's input variant for a direct-colour source whose pixels it can read as they
// stand; JPEG_VARIANT_NONE where a pixel's colour needs its translation. Pixels translated
// one by one count as readable when the translation keeps or swaps the colour bytes.
static INT JpegVariantOf(ULONG bitsPerPixel, BYTE directClass, XLATEOBJ* pxlo)
{
    if (bitsPerPixel == 16)
        return pxlo != nullptr && ProbesArePrimaries(pxlo, s_aul555BlueLow, 0xF8) ? JPEG_VARIANT_SWAPPED
                                                                                   : JPEG_VARIANT_NONE;
    if (bitsPerPixel != 24 && bitsPerPixel != 32)
        return JPEG_VARIANT_NONE;
    switch (directClass)
    {
    case dccAsIs:
    case dccDropFourth:
    case dccGradient:
        return 0;
    case dccSwapRedBlue:
        return JPEG_VARIANT_SWAPPED;
    default:
        break;
    }
    if (pxlo == nullptr)
        return JPEG_VARIANT_NONE;
    if (ProbesArePrimaries(pxlo, s_aulRedFirst, 0xFF))
        return 0;
    return ProbesArePrimaries(pxlo, s_aulBlueFirst, 0xFF) ? JPEG_VARIANT_SWAPPED : JPEG_VARIANT_NONE;
}

// The encoder library from the renderer's own directory; null when it cannot be loaded.
static HMODULE LoadJpegLibrary(HMODULE hRenderer)
{
    WCHAR szPath[MAX_PATH + 1];
    DWORD cch = GetModuleFileNameW(hRenderer, szPath, MAX_PATH);
    if (cch == 0 || cch >= MAX_PATH)
        return nullptr;
    DWORD cut = 0;
    for (DWORD i = 0; i < cch; i++)
        if (szPath[i] == L'\\')
            cut = i + 1;
    szPath[cut] = 0;
    if (FAILED(StringCchCatW(szPath, MAX_PATH, s_szJpegLibrary)))
        return nullptr;
    return LoadLibraryW(szPath);
}

// Points the record at the source as a bottom-up bitmap: the surface's own bits when the
// rectangle is the whole surface and its rows lie bottom-up at the step the encoder derives,
// else a copy (returned, to be freed). FALSE when the copy cannot be made.
static BOOL PrepareJpegSource(SURFOBJ* pso, const POINTL* pOrigin, const SIZEL* pExtent,
                              ULONG bitsPerPixel, JpegEncodeParams* pParams, BYTE** ppCopy)
{
    DWORD cx = (DWORD)pExtent->cx, cy = (DWORD)pExtent->cy;
    DWORD step = ((cx * bitsPerPixel + 31) >> 5) << 2;
    const BYTE* pScan0 = (const BYTE*)pso->pvScan0;
    *ppCopy = nullptr;
    pParams->lRowStep = (LONG)step;
    if (pOrigin->x == 0 && pOrigin->y == 0 && pExtent->cx == pso->sizlBitmap.cx &&
        pExtent->cy == pso->sizlBitmap.cy && pso->lDelta < 0 && (DWORD)-pso->lDelta == step)
    {
        pParams->pPixels = pScan0 + (LONGLONG)(cy - 1) * pso->lDelta;
        pParams->cbSource = cy * step;
        return TRUE;
    }
    if ((DWORD64)cy * step > JPEG_MAX_BUFFER)
        return FALSE;
    BYTE* pCopy = (BYTE*)GlobalAlloc(GPTR, (SIZE_T)cy * step);
    if (pCopy == nullptr)
        return FALSE;
    DWORD cbPixels = cx * (bitsPerPixel / 8);
    const BYTE* pFirst = pScan0 + (LONGLONG)pOrigin->y * pso->lDelta + pOrigin->x * (bitsPerPixel / 8);
    // The rectangle's top row becomes the copy's last row.
    for (DWORD y = 0; y < cy; y++)
        memcpy(pCopy + (SIZE_T)(cy - 1 - y) * step, pFirst + (LONGLONG)y * pso->lDelta, cbPixels);
    pParams->pPixels = pCopy;
    pParams->cbSource = cy * step;
    *ppCopy = pCopy;
    return TRUE;
}

// Measures, allocates and encodes; the stream is returned (to be freed) with its length in
// the record's count. Null when either pass fails or the buffer cannot be had.
static BYTE* EncodeJpeg(PFN_Jpeg_EncodeStart pfnEncode, JpegEncodeParams* pParams)
{
    pParams->pOutput = nullptr;
    pParams->cbCount = 0;
    if (pfnEncode(pParams, JPEG_MODE_MEASURE) != 0 || pParams->cbCount == 0)
        return nullptr;
    BYTE* pOut = (BYTE*)GlobalAlloc(GPTR, pParams->cbCount);
    if (pOut == nullptr)
        return nullptr;
    pParams->pOutput = pOut;
    if (pfnEncode(pParams, JPEG_MODE_ENCODE) != 0 || pParams->cbCount == 0)
    {
        GlobalFree(pOut);
        return nullptr;
    }
    return pOut;
}

ULONG XlSendJpegImage(XlImageJob* pJob, SURFOBJ* psoSrc, const POINTL* pptlOrigin,
                      const SIZEL* pExtent, ULONG bitsPerPixel, BYTE, BOOL, const RECTL* prclDest,
                      BYTE directClass, XLATEOBJ* pxlo)
{
    INT variant = JpegVariantOf(bitsPerPixel, directClass, pxlo);
    if (variant == JPEG_VARIANT_NONE)
        return 0;
    HMODULE hLib = LoadJpegLibrary(pJob->hRenderer);
    if (hLib == nullptr)
        return 0;
    PFN_Jpeg_EncodeStart pfnEncode = (PFN_Jpeg_EncodeStart)(void*)GetProcAddress(hLib, s_szJpegExport);
    JpegEncodeParams params = {};
    BYTE* pCopy = nullptr;
    BYTE* pStream = nullptr;
    ULONG sent = 0;
    if (pfnEncode == nullptr ||
        !PrepareJpegSource(psoSrc, pptlOrigin, pExtent, bitsPerPixel, &params, &pCopy))
        goto done;
    params.dwWidth = (DWORD)pExtent->cx;
    params.dwHeight = (DWORD)pExtent->cy;
    params.wBitsPerPixel = (WORD)bitsPerPixel;
    params.bQuality = pJob->bJpegQuality;
    params.bSampling = pJob->bJpegSampling;
    params.bInputVariant = (BYTE)variant;
    if (pJob->pGfx->fStopBlankPaper && !(pJob->pGfx->pCache->dwPageContentMarks & XL_MARK_IMAGE) &&
        HasVisibleJpegSource(&params, bitsPerPixel))
        pJob->pGfx->pCache->dwPageContentMarks |= XL_MARK_IMAGE;
    pStream = EncodeJpeg(pfnEncode, &params);
    if (pStream == nullptr)
        goto done;
    XlBeginImage(pJob->pGfx->pSink, (WORD)pExtent->cx, (WORD)pExtent->cy, xpf24Bit, eDirectPixel,
                 prclDest);
    XlReadImage(pJob->pGfx->pSink, pStream, 0, (WORD)pExtent->cy, params.cbCount, eJPEGCompression);
    XlEndImage(pJob->pGfx->pSink);
    sent = 1;
done:
    if (pStream != nullptr)
        GlobalFree(pStream);
    if (pCopy != nullptr)
        GlobalFree(pCopy);
    FreeLibrary(hLib);
    return sent;
}
