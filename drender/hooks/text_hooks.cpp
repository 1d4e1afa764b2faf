// The font and text hooks: the engine's questions about device faces, the glyph form each
// font is wanted in, text runs, and the end of a realised font.
#include "hooks/hooks.h"

#include "text/device_fonts.h"
#include "device/pdev.h"
#include "text/text_output.h"
#include "text/tt_download.h"

using namespace hookutil;

namespace drvhook {

BOOL APIENTRY DrvTextOut(SURFOBJ *pso, STROBJ *pstro, FONTOBJ *pfo, CLIPOBJ *pco, RECTL *prclExtra,
                         RECTL *prclOpaque, BRUSHOBJ *pboFore, BRUSHOBJ *pboOpaque, POINTL *pptlOrg, MIX mix)
{
    // A surface without our PDEV is still drawn, by the engine itself.
    PDEV *pdev = PdevOf(pso);
    if (!pdev)
        return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
    // Text does not look at the band's mark, only at the discard flag.
    pdev->dwPageDrawn = 1;
    // TRUE reports the run as done although nothing is written; the page has been marked as drawn
    // by then.
    if (pdev->job.dwDiscardOutput)
        return TRUE;
    return XlTextOut(pdev, pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
}

ULONG APIENTRY DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ *pfo)
{
    PDEV *pdev = PdevOf(dhpdev);
    // FO_HGLYPHS is returned as a usable mode even though the last error is set.
    if (!pdev)
        return Invalid<ULONG>(FO_HGLYPHS);
    return GetGlyphModeFor(pdev, pfo);
}

IFIMETRICS *APIENTRY DrvQueryFont(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG_PTR *pid)
{
    PDEV *pdev = PdevOf(dhpdev);
    if (!pdev)
        return Invalid<IFIMETRICS *>(NULL);
    // Cleared before the lookup, so the caller gets a defined value even when the face does not
    // exist.
    if (pid)
        *pid = 0;
    // iFace counts from 1 and DeviceFontAt from 0, so face 1 reads entry 0. Without the test, face
    // 0 would wrap to 0xFFFFFFFF.
    const DeviceFontEntry *pEntry = iFace >= 1 ? DeviceFontAt(pdev, iFace - 1) : NULL;
    return pEntry ? pEntry->pifi : NULL;
}

PVOID APIENTRY DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG iMode, ULONG_PTR *pid)
{
    PDEV *pdev = PdevOf(dhpdev);
    if (!pdev)
        return Invalid<PVOID>(NULL);
    if (pid)
        *pid = 0;
    const DeviceFontEntry *pEntry = iFace >= 1 ? DeviceFontAt(pdev, iFace - 1) : NULL;
    // Only the glyph set is answered; other modes, such as kerning pairs, give null even for a
    // known face.
    return pEntry && iMode == QFT_GLYPHSET ? pEntry->pGlyphSet : NULL;
}

LONG APIENTRY DrvQueryFontData(DHPDEV dhpdev, FONTOBJ *pfo, ULONG iMode, HGLYPH hg, GLYPHDATA *pgd, PVOID pv,
                               ULONG cjSize)
{
    PDEV *pdev = PdevOf(dhpdev);
    if (!pdev)
        return Invalid<LONG>((LONG)FD_ERROR);
    return QueryDeviceFontData(pdev, pfo, iMode, hg, pgd, pv, cjSize);
}

// Releases what was cached for this font; there is no dhpdev to check.
VOID APIENTRY DrvDestroyFont(FONTOBJ *pfo) { FreeTrueTypeParseCache(pfo); }

LONG APIENTRY DrvQueryTrueTypeOutline(DHPDEV dhpdev, FONTOBJ *, HGLYPH, BOOL, GLYPHDATA *, ULONG, PVOID)
{
    // A valid PDEV gets 0, meaning no outline data, and the buffers stay untouched; FD_ERROR is
    // kept for a foreign handle.
    if (!PdevOf(dhpdev))
        return Invalid<LONG>((LONG)FD_ERROR);
    return 0;
}

}  // namespace drvhook
