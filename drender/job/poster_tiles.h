// Poster tiles: one recorded page enlarged over n x n sheets, each sheet showing its window of
// the page with the rest masked white, and an optional dashed frame around the tile.
#pragma once

#include <windows.h>
#include "device/pdev.h"

// Tiles per side of a poster layout (N-up 7, 8, 9: 2, 3, 4); 0 for any other setting.
INT32 PosterTilesPerSide(const OEMDEV* pOem);

// Tile (column, row) of page pageIndex's stream pszStream, the page scaled up n times; the
// tile is width x length dots. 1.
DWORD PrintPosterTile(PDEV* pdev, DWORD pageIndex, LPCSTR pszStream, INT32 n, INT32 width, INT32 length,
                      INT32 column, INT32 row);
// The dashed frame of the tile at (x, y) when the settings ask for it. 1.
DWORD DrawPosterMarginLine(PDEV* pdev, INT32 x, INT32 y, INT32 width, INT32 length);
