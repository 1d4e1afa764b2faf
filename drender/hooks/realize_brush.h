// Brush realization for the graphics engine: hatch, pattern-bitmap and plain brushes turned
// into the renderer's realized-brush records, and the check a drawing hook makes before it
// uses a brush.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "device/pdev.h"

// The realized brush of a hatch (iHatch below HS_DDI_MAX), of a pattern surface, or of
// neither, allocated through the engine and stored in the brush object. FALSE with
// ERROR_INSUFFICIENT_BUFFER when the engine gives no memory, or when a gray-mode conversion
// of the pattern fails.
BOOL RealizeBrush(PDEV* pdev, BRUSHOBJ* pbo, SURFOBJ* psoPattern, XLATEOBJ* pxlo, ULONG iHatch);

// 1 when the brush can be used as the renderer realizes it (a solid colour, or a realized
// brush that is valid and of a kind the writers know, or none the engine could give); 0 for
// no brush or a realized brush of another kind.
DWORD EnsureBrushRealized(PDEV* pdev, BRUSHOBJ* pbo);
