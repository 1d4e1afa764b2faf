// The device state's drawing surface: the band layout of the printable page, the surface the
// engine draws through, and the work block that holds the output buffer.
#pragma once

#include <windows.h>
#include <winddi.h>
#include "device/pdev.h"

// Hooked drawing calls of the surface: HOOK_BITBLT, HOOK_STRETCHBLT, HOOK_TEXTOUT, HOOK_PAINT,
// HOOK_STROKEPATH, HOOK_FILLPATH, HOOK_STROKEANDFILLPATH, HOOK_LINETO, HOOK_COPYBITS,
// HOOK_STRETCHBLTROP, HOOK_GRADIENTFILL.
#define BAND_SURFACE_HOOKS 0x225FB

// Band directions: odd codes run down a portrait page, even ones across a landscape page.
#define BAND_TOP_DOWN 17
#define BAND_LEFT_RIGHT 18

// Creates the surface for the first band count of the range that gives one, associates it with
// the engine's device and allocates the work block. 0 on failure, with nothing kept.
DWORD EnableBandSurface(PDEV* pdev);
// Deletes the surface and frees the work block and its output region. Returns 1.
DWORD DisableBandSurface(PDEV* pdev);
// The band layout for `bands` bands of the printable page: the surface size and row stride.
void SetupBands(PDEV* pdev, INT32 bands, SIZEL* pSize, LONG* pStride);
// The work block holding the output region; 1 when it exists, 0 (ERROR_NOT_ENOUGH_MEMORY).
DWORD AllocWorkBlock(PDEV* pdev);
