// The draw-list helpers the paper view's steps share.
#pragma once

#include "paper_view_logic.h"

BOOL PaperImageSize(const PaperViewSource *src, UINT id, SIZE *size);
// Both pictures of a pair load (mask 0: the image alone); the image's size.
BOOL PairSize(const PaperViewSource *src, UINT image, UINT mask, SIZE *size);
void PushMark(PaperDrawList *list, UINT image, UINT mask, int x, int y, DWORD rop);
// The pair centred on the rectangle's centre, moved by (dx, dy).
void PushCentred(const PaperViewSource *src, PaperDrawList *list, UINT image, UINT mask, const RECT *r, int dx, int dy,
                 DWORD rop);
inline void PaperRect(RECT *r, int left, int top, int right, int bottom)
{
    r->left = left;
    r->top = top;
    r->right = right;
    r->bottom = bottom;
}
