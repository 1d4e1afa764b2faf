// Mirrored copies of bitmaps for stretched blits whose destination runs right to left or
// bottom to top.
#pragma once

#include <windows.h>
#include <winddi.h>

// FlipBitmapBits flags.
#define FLIP_VERTICAL 1
#define FLIP_HORIZONTAL 2

// A copy of the bits (the bitmap's memory from its lowest address, rows of `stride` bytes,
// negative for rows stored bottom-up) of a 1, 4, 8, 16, 24 or 32 bpp bitmap (BMF_ format),
// with rows of the same absolute stride in bottom-up order: read in the flipped vertical order
// and, with FLIP_HORIZONTAL, each row's pixels reversed. GlobalAlloc'd (GlobalFree it); null
// without a flag, for another format, a stride too short for the width, or without memory.
BYTE* FlipBitmapBits(const BYTE* pBits, LONG width, LONG height, ULONG format, LONG stride, DWORD flags);
