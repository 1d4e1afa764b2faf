// The engine's own objects written as PCL XL: a PATHOBJ drawn or made the clip, and a drawing
// call's CLIPOBJ made the printer's clip. Above both the path and the clip operators, which
// these combine.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "pclxl/xl_gstate.h"

// XlWritePath modes.
enum : DWORD
{
    XL_PATH_DRAW = 0,  // into the current path; the caller sends NewPath and PaintPath
    XL_PATH_CLIP = 1   // the path becomes the clip
};

// Sends the path's subpaths: drawn into the current path, or (XL_PATH_CLIP) made the clip,
// unless the clip path last sent has the same points.
void XlWritePath(XlGraphics* pGfx, PATHOBJ* ppo, DWORD mode);

// Brings the printer's clip in line with the CLIPOBJ (null: no clip). Always TRUE.
BOOL XlSetClip(XlGraphics* pGfx, CLIPOBJ* pco);
