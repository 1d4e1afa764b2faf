// The renderer's graphics hook table: {hook index, hook} in the order the engine is given it.
#include "hooks/hooks.h"

// Pairs each hook's engine index with the drvhook function of the same name, so a name missing on
// either side fails to compile. The cast to PFN drops the signature, so the compiler does not
// check it here.
#define HOOK(name) {INDEX_##name, (PFN)(void *)drvhook::name}

// Each entry carries its own index, so position does not select the hook. DRV_HOOK_COUNT must
// match the entries: missing ones would be zero-filled.
const DRVFN DrvFnTable[DRV_HOOK_COUNT] = {
    HOOK(DrvDisableDriver),     HOOK(DrvEnablePDEV),         HOOK(DrvResetPDEV),
    HOOK(DrvCompletePDEV),      HOOK(DrvDisablePDEV),        HOOK(DrvEnableSurface),
    HOOK(DrvDisableSurface),    HOOK(DrvBitBlt),             HOOK(DrvStretchBlt),
    HOOK(DrvCopyBits),          HOOK(DrvGradientFill),       HOOK(DrvStretchBltROP),
    HOOK(DrvTextOut),           HOOK(DrvGetGlyphMode),       HOOK(DrvRealizeBrush),
    HOOK(DrvPaint),             HOOK(DrvFillPath),           HOOK(DrvStrokeAndFillPath),
    HOOK(DrvLineTo),            HOOK(DrvStrokePath),         HOOK(DrvStartDoc),
    HOOK(DrvStartPage),         HOOK(DrvSendPage),           HOOK(DrvEndDoc),
    HOOK(DrvStartBanding),      HOOK(DrvNextBand),           HOOK(DrvQueryFont),
    HOOK(DrvQueryFontTree),     HOOK(DrvQueryFontData),      HOOK(DrvDestroyFont),
    HOOK(DrvQueryTrueTypeOutline), HOOK(DrvEscape),
};

#undef HOOK
