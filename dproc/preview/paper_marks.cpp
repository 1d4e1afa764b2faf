// The finishing marks of the paper view: overlay, booklet centre, binding, punch, staple, duplex
// side and finished sheet, placed on the rectangles of the sheet step.
#include <string.h>
#include "paper_geometry.h"
#include "paper_marks_internal.h"
#include "settings_queries.h"

namespace {

enum Corner { TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT };

// The paper rectangle shrunk by one pixel: where binding, punch and staple corners lie.
RECT InnerPaper(const PaperViewRects *rects)
{
    RECT r = rects->paper;
    PaperRect(&r, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    return r;
}

// Places the mark inside the rectangle with its edges flush to the corner. Right and bottom
// corners need the bitmap's size: with the right edge at 109, a mark 20 wide starts at x 89. When
// the size cannot be had, nothing is drawn.
void PushAtCorner(const PaperViewSource *src, PaperDrawList *list, UINT image, UINT mask, const RECT *r, Corner corner,
                  DWORD rop = SRCINVERT)
{
    SIZE s;
    if (!PairSize(src, image, mask, &s))
        return;
    int x = (corner == TOP_RIGHT || corner == BOTTOM_RIGHT) ? r->right - s.cx : r->left;
    int y = (corner == BOTTOM_LEFT || corner == BOTTOM_RIGHT) ? r->bottom - s.cy : r->top;
    PushMark(list, image, mask, x, y, rop);
}

// The corner a binding value names (14, 15, 17 top-left, 16 top-right); any other value takes
// the paper's top-left corner.
Corner CornerOfBinding(int binding) { return binding == 16 ? TOP_RIGHT : TOP_LEFT; }

// The position worked out from model, orientation and settings, which may differ from the raw
// nBinding. The marks below use this one to choose the picture and the raw value to choose the
// corner.
int BindingPosition(const PaperViewSource *src)
{
    return GetBindingPosition(src->model, src->settings->nOrientation, src->settings);
}

// For these models nBinding itself names edge and corner, so binding marks skip BindingPosition
// and punch marks are not drawn. Without a model the answer is FALSE.
BOOL FourPositionBinding(const ModelInfo *model) { return model && model->BindingEdge; }

// The booklet's reference: the driver's order 2 (landscape) or 4 (portrait); the device's
// binding 16 (landscape only).
BOOL BookletReference(const PaperViewSource *src, BOOL landscape)
{
    const OEMDEV *o = src->settings;
    if (PaperIsDriverBooklet(o, src->model))
        return o->nBookletOrder == (landscape ? 2 : 4);
    return landscape && o->nBinding == 16;
}

}  // namespace

void AddOverlayMark(const PaperViewSource *src, const PaperViewRects *rects, PaperDrawList *list)
{
    // The working settings take precedence when there are any; the other marks read src->settings.
    const OEMDEV *o = src->working ? src->working : src->settings;
    if (!o->bOverlay)
        return;
    BOOL land = rects->landscape;
    if (!PaperIsBooklet(o)) {
        PushCentred(src, list, land ? 331 : 332, 0, &rects->paper, 0, 0, SRCAND);
        return;
    }
    // BookletReference reads src->settings, so it is given a copy of the source that points to the
    // settings chosen above. Passing `src` could test the booklet order of one set and the overlay
    // of the other.
    PaperViewSource ref = *src;
    ref.settings = o;
    BOOL met = BookletReference(&ref, land);
    int w = rects->paper.right - rects->paper.left, h = rects->paper.bottom - rects->paper.top;
    int dx = 0, dy = 0;
    // Moves the mark from the paper's centre to the middle of one half, less 4 pixels. On a
    // landscape paper 200 wide that is 46 to the left when the reference is met and 46 to the
    // right otherwise; portrait shifts vertically in the same way.
    if (land)
        dx = met ? 4 - w / 4 : w / 4 - 4;
    else
        dy = met ? 4 - h / 4 : h / 4 - 4;
    UINT id = land ? 11020 : 11018;
    PushCentred(src, list, id, id + 1, &rects->paper, dx, dy, SRCINVERT);
}

// Marks the fold on the sheet rectangle, not on the paper. When the reference is met the mark sits
// at the middle of the sheet, otherwise at its left or top edge. For a landscape sheet starting at
// 20 and 200 wide, x is 117 or 20.
void AddBookletCenterMark(const PaperViewSource *src, const PaperViewRects *rects, PaperDrawList *list)
{
    const OEMDEV *o = src->settings;
    if (!PaperIsBooklet(o))
        return;
    BOOL land = rects->landscape, met = BookletReference(src, land);
    const RECT &r = rects->sheet;
    int w = r.right - r.left, h = r.bottom - r.top;
    UINT id;
    int x, y;
    if (land && met) {
        id = 11014, x = r.left + w / 2 - 3, y = r.top - 2;
    } else if (!land && met) {
        id = 11052, x = r.left - 2, y = r.top + h / 2 - 3;
    } else if (land) {
        id = 11012, x = r.left, y = r.top - 2;
    } else {
        id = 11016, x = r.left - 2, y = r.top;
    }
    SIZE s;
    // The size itself is not used; the call only decides whether the pair can be drawn.
    if (PairSize(src, id, id + 1, &s))
        PushMark(list, id, id + 1, x, y, SRCINVERT);
}

void AddBindingMarks(const PaperViewSource *src, const PaperViewRects *rects, PaperDrawList *list)
{
    const OEMDEV *o = src->settings;
    if (o->bMusenToji)
        return;
    BOOL land = rects->landscape;
    RECT inner = InnerPaper(rects);
    // Images come as picture and mask, so 2 steps to the next pair: 437/438 becomes 439/440 when
    // bBinding is set.
    int more = o->bBinding ? 2 : 0;
    // Booklets use one picture without a mask, combined with SRCAND, near the paper's centre;
    // bBinding chooses another id here instead of adding `more`.
    if (PaperIsBooklet(o)) {
        UINT id = land ? (o->bBinding ? 11023 : 11063) : (o->bBinding ? 11022 : 11062);
        BOOL met = BookletReference(src, land);
        int dx = land ? (met ? 4 : -4) : -2, dy = land ? -2 : (met ? 4 : -4);
        PushCentred(src, list, id, 0, &inner, dx, dy, SRCAND);
        return;
    }
    UINT id = 0;
    Corner corner = TOP_LEFT;
    // With four-position binding nBinding gives edge and corner directly: 1 is picture 437 at the
    // top right. Values 10 and 11 name no fixed edge, so orientation decides, and a value not
    // listed draws nothing.
    if (FourPositionBinding(src->model)) {
        switch (o->nBinding) {
        case 0: id = 437; break;
        case 1: id = 437, corner = TOP_RIGHT; break;
        case 2: id = 433; break;
        case 3: id = 433, corner = BOTTOM_LEFT; break;
        case 4: id = 445; break;
        case 5: id = 445, corner = TOP_RIGHT; break;
        case 6: id = 441; break;
        case 7: id = 441, corner = BOTTOM_LEFT; break;
        case 10: id = land ? 433 : 437; break;
        case 11: id = land ? 445 : 441; break;
        default: return;
        }
    } else {
        int p = BindingPosition(src);
        if (p >= 14 && p <= 16)
            id = land ? 445 : 437;
        else if (p == 17)
            id = land ? 433 : 441;
        else
            return;
        // Taken from the raw setting, not from `p`, so only an explicit 16 moves the mark to the
        // right.
        corner = CornerOfBinding(o->nBinding);
    }
    PushAtCorner(src, list, id + more, id + more + 1, &inner, corner);
}

void AddPunchMarks(const PaperViewSource *src, const PaperViewRects *rects, PaperDrawList *list)
{
    const OEMDEV *o = src->settings;
    if (PaperIsBooklet(o) || o->bMusenToji || !o->bPunch || FourPositionBinding(src->model))
        return;
    BOOL land = rects->landscape, groupsA;
    UINT base;
    // The position chooses the first image and also which of two groupings of nPunchNum applies
    // below. Positions 10 and 11 use the first grouping in landscape and the second in portrait.
    switch (BindingPosition(src)) {
    case 10: base = land ? 10008 : 10010, groupsA = land; break;
    case 11: base = land ? 10020 : 10022, groupsA = land; break;
    case 14:
    case 15:
    case 16: base = land ? 10022 : 10010, groupsA = FALSE; break;
    case 17: base = land ? 10008 : 10020, groupsA = TRUE; break;
    default: return;
    }
    // Turns the punch number into an offset of 0, 4 or 8 from the base image. Position 17 in
    // portrait with number 9 gives 10020 + 4, the pair 10024/10025. The same number at position 14
    // belongs to no group there, gives -1 and draws nothing.
    int n = o->nPunchNum, add;
    if (groupsA)
        add = (n == 1 || n == 6) ? 0 : (n == 2 || n == 9) ? 4 : (n == 3 || n == 12) ? 8 : -1;
    else
        add = (n == 1 || n == 4 || n == 5) ? 0 : (n == 2 || n == 7 || n == 8) ? 4 : (n == 3 || n == 10 || n == 11) ? 8 : -1;
    if (add < 0)
        return;
    RECT inner = InnerPaper(rects);
    PushAtCorner(src, list, base + add, base + add + 1, &inner, CornerOfBinding(o->nBinding));
}

// Three separate paths: booklets get a mark near the paper's centre, a centre staple or mode 8
// gets one in the middle of an edge, and everything else is placed by binding position and staple
// mode.
void AddStapleMarks(const PaperViewSource *src, const PaperViewRects *rects, PaperDrawList *list)
{
    const OEMDEV *o = src->settings;
    if (o->bMusenToji || (!o->bStaple && !o->bCenterStapleFold))
        return;
    BOOL land = rects->landscape;
    if (PaperIsBooklet(o)) {
        UINT id;
        int dx = 0, dy = 0;
        // The driver's booklet goes by nBookletOrder, the device's by binding position. In
        // landscape a device booklet with a position other than 14 to 17 gets no mark.
        if (PaperIsDriverBooklet(o, src->model)) {
            if (land && o->nBookletOrder == 2)
                id = 10006, dx = 5;
            else if (land)
                id = 10004, dx = -4;
            else if (o->nBookletOrder == 4)
                id = 11064, dy = 5;
            else
                id = 10002, dy = -4;
        } else if (land) {
            int p = BindingPosition(src);
            if (p == 14 || p == 15 || p == 17)
                id = 10004, dx = -4;
            else if (p == 16)
                id = 10006, dx = 5;
            else
                return;
        } else {
            id = 10002, dy = -4;
        }
        PushCentred(src, list, id, id + 1, &rects->paper, dx, dy, SRCINVERT);
        return;
    }
    RECT inner = InnerPaper(rects);
    SIZE s;
    int mode = o->nStapleMode;
    // The mark is centred along the top edge in landscape and along the left edge in portrait.
    // With the inner paper 198 wide, a mark 20 wide starts 89 pixels from its left edge.
    if ((o->bCenterStapleFold && !o->bStaple) || mode == 8) {
        UINT id = land ? 10004 : 10002;
        if (!PairSize(src, id, id + 1, &s))
            return;
        int w = inner.right - inner.left, h = inner.bottom - inner.top;
        if (land)
            PushMark(list, id, id + 1, inner.left + (w - s.cx) / 2, inner.top, SRCINVERT);
        else
            PushMark(list, id, id + 1, inner.left, inner.top + (h - s.cy) / 2, SRCINVERT);
        return;
    }
    int p = BindingPosition(src);
    UINT id = 0;
    Corner corner = TOP_LEFT;   // also where a mark without a corner of its own goes
    // `id` stays 0 for a mode that does not go with the position, and then nothing is drawn. At
    // position 17, mode 4 gives 9992 at the top left in landscape but 9994 at the top right in
    // portrait.
    switch (p) {
    case 0:
    case 14:
    case 15:
        if (mode == 1 || mode == 3)
            id = land ? 9988 : 9990;
        else if (mode == 2 || mode == 5)
            id = land ? 10004 : 9998;
        break;
    case 2:
        if (land && mode == 4)
            id = 9992, corner = TOP_RIGHT;
        break;
    case 5:
    case 16:
        if (mode == 1 || mode == 4)
            id = land ? 9992 : 9994;
        else if (mode == 2 || mode == 6)
            id = land ? 10006 : 10000;
        // Position 16 goes to the right corner in every mode, position 5 only in mode 4.
        if (p == 16 || mode == 4)
            corner = TOP_RIGHT;
        break;
    case 6:
        if (!land && mode == 3)
            id = 9988;
        break;
    case 17:
        if (mode == 1 || mode == 3)
            id = land ? 9988 : 9990;
        else if (mode == 2 || mode == 7)
            id = land ? 9996 : 10002;
        else if (mode == 4)
            id = land ? 9992 : 9994, corner = land ? TOP_LEFT : TOP_RIGHT;
        break;
    default: break;
    }
    if (id)
        PushAtCorner(src, list, id, id + 1, &inner, corner);
}

void AddDuplexSideMarks(const PaperViewSource *src, const PaperViewRects *rects, PaperDrawList *list)
{
    const OEMDEV *o = src->settings;
    if (o->nDuplex != 2 && o->nDuplex != 3)
        return;
    BOOL L = rects->landscape;
    int p = o->nBinding;
    // Automatic binding is resolved with the output paper size and the effective orientation; an
    // explicit value is used as it stands.
    if (p == BINDING_AUTO)
        p = GetAutoBindingPosition(src->model, ResolveOutPaperSize(o->nPaperSize, o->nOutPaperSize),
                                   GetEffectiveOrientation(src->model, o->nOrientation, o), o);
    // Reduces the binding to an index from 0 to 7 that selects both the picture and its place.
    // Values 0 to 7 are already such an index and pass through the default case.
    int g;
    switch (p) {
    case 10: g = L ? 2 : 0; break;
    case 11: g = L ? 4 : 6; break;
    case 15: g = L ? 4 : 0; break;
    case 16: g = L ? 5 : 1; break;
    case 17: g = L ? 2 : 6; break;
    default: g = p; break;
    }
    // The driver's booklet order replaces the index from the binding. Order 3 in portrait gives 6:
    // picture 429 in colour or 11010 in grey, at the bottom left.
    if (PaperIsDriverBooklet(o, src->model)) {
        switch (o->nBookletOrder) {
        case 1: g = L ? 4 : 0; break;
        case 2: g = L ? 5 : 1; break;
        case 3: g = L ? 2 : 6; break;
        case 4: g = L ? 3 : 7; break;
        default: break;
        }
    }
    // Protects both tables from a binding value that was passed through and is no index.
    if (g < 0 || g > 7)
        return;
    static const UINT kColour[8] = {425, 423, 421, 419, 417, 415, 429, 427};
    static const UINT kGrey[8] = {11008, 11006, 11004, 11048, 11002, 11000, 11010, 11050};
    BOOL colour = o->nColorMode == 0 || o->nColorMode == 2;
    UINT id = colour ? kColour[g] : kGrey[g];
    SIZE s;
    if (!PairSize(src, id, id + 1, &s))
        return;
    const RECT &r = rects->paper;
    int x, y;
    // The mark overhangs the paper's edge, by 6 pixels at the right and bottom and by 2 at the
    // left and top (4 at the top for 3 and 7). With the right edge at 110, a mark 24 wide runs
    // from 92 to 116.
    switch (g) {
    case 0:
    case 4: x = r.right - s.cx + 6, y = r.top - 2; break;
    case 1:
    case 5: x = r.left - 2, y = r.top - 2; break;
    case 2:
    case 6: x = r.left - 2, y = r.bottom - s.cy + 6; break;
    default: x = r.left - 2, y = r.top - 4; break;
    }
    PushMark(list, id, id + 1, x, y, SRCINVERT);
}

void AddFinishedSheetMarks(const PaperViewSource *src, const PaperViewRects *rects, PaperDrawList *list)
{
    const OEMDEV *o = src->settings;
    if (!PaperIsBooklet(o))
        return;
    BOOL land = rects->landscape;
    int row;
    // Rows 0 and 1 are landscape, 2 and 3 portrait, the odd ones for the reference order or
    // binding. A device booklet has no portrait reference, so it does not use row 3.
    if (PaperIsDriverBooklet(o, src->model))
        row = land ? (o->nBookletOrder == 2 ? 1 : 0) : (o->nBookletOrder == 4 ? 3 : 2);
    else
        row = land ? (o->nBinding == 16 ? 1 : 0) : 2;
    // The centre staple fold counts as staple and fold together. A landscape driver booklet of
    // order 2 with only bStaple set takes row 1, column 1: the pair 11042/11043.
    int column = (o->bStaple && o->bFolding) || o->bCenterStapleFold ? 3 : o->bStaple ? 1 : o->bFolding ? 2 : 0;
    static const UINT kIds[4][4] = {{11032, 11034, 11036, 11038},
                                    {11040, 11042, 11044, 11046},
                                    {11024, 11026, 11028, 11030},
                                    {11054, 11056, 11058, 11060}};
    UINT id = kIds[row][column];
    SIZE s;
    if (!PairSize(src, id, id + 1, &s))
        return;
    // Beside the sheet's top, or below the captions where it would cover them (a wide spread or
    // a tall sheet reaches up beside the captions).
    const RECT &c = src->captions;
    LONG y = rects->sheet.top;
    // An ordinary rectangle overlap test, with the mark's left edge fixed at x 5; empty captions
    // cannot push it down. With captions from (0, 0) to (100, 30) and the sheet's top at 10, a 40
    // x 40 mark moves to y 30.
    if (c.right > c.left && c.bottom > c.top && 5 < c.right && 5 + s.cx > c.left && y < c.bottom && y + s.cy > c.top)
        y = c.bottom;
    PushMark(list, id, id + 1, 5, y, SRCINVERT);
}
