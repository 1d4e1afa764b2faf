// The paper view's sheet, contents, N-up borders, page numbers, watermark and captions as a draw
// list and texts.
#include "paper_view_logic.h"

#include <math.h>
#include <string.h>
#include "option_list.h"
#include "paper_geometry.h"
#include "paper_extent.h"
#include "paper_size_list.h"
#include "settings_queries.h"
#include "paper_marks_internal.h"
#include "preview_logic.h"

// ---- the list ----------------------------------------------------------------------------

BOOL PaperImageSize(const PaperViewSource *src, UINT id, SIZE *size)
{
    // The size is cleared first, so a caller that goes on after FALSE because of a zero id or an
    // absent callback reads 0 x 0 and not stale numbers.
    size->cx = size->cy = 0;
    if (!id || !src->imageSize)
        return FALSE;
    return src->imageSize(src->param, id, size);
}

// Hands out the next slot, zeroed, so a caller sets just the fields its kind of mark needs. A full
// list returns NULL and counts the drop in lost; count therefore stays within PAPER_MARK_MAX, and
// callers must test the pointer.
static PaperMark *NewMark(PaperDrawList *list)
{
    if (list->count >= PAPER_MARK_MAX) {
        list->lost++;
        return NULL;
    }
    PaperMark *m = &list->marks[list->count++];
    memset(m, 0, sizeof *m);
    return m;
}

void PushMark(PaperDrawList *list, UINT image, UINT mask, int x, int y, DWORD rop)
{
    PaperMark *m = NewMark(list);
    if (!m)
        return;
    m->kind = PAPER_MARK_BITMAP;
    m->image = image;
    m->mask = mask;
    m->x = x;
    m->y = y;
    // A masked pair is stored with SRCINVERT whatever rop the caller passed; rop matters just for
    // an image without a mask.
    m->rop = mask ? SRCINVERT : rop;
}

BOOL PairSize(const PaperViewSource *src, UINT image, UINT mask, SIZE *size)
{
    SIZE ms;
    if (!PaperImageSize(src, image, size))
        return FALSE;
    // The mask's own size is thrown away: the call tests that it loads, and no match with the
    // image's size is checked. If the mask fails, size already holds the image's size although the
    // result is FALSE.
    return !mask || PaperImageSize(src, mask, &ms);
}

void PushCentred(const PaperViewSource *src, PaperDrawList *list, UINT image, UINT mask, const RECT *r, int dx, int dy,
                 DWORD rop)
{
    SIZE s;
    if (!PairSize(src, image, mask, &s))
        return;
    // Both halvings drop the odd pixel. For a rectangle from 10 to 111, cx is 10 + 50 = 60, and a
    // picture 31 wide starts at 60 - 15 = 45.
    int cx = r->left + (r->right - r->left) / 2, cy = r->top + (r->bottom - r->top) / 2;
    PushMark(list, image, mask, cx - s.cx / 2 + dx, cy - s.cy / 2 + dy, rop);
}

// ---- terms ---------------------------------------------------------------------------------

int PaperNupValue(const OEMDEV *s)
{
    // Values 1 to 5 pass through and anything above reads as 0, one page per sheet. Callers index
    // six-entry tables with the result, so raising the limit means extending kContents, kLines,
    // kPerSheet and the watermark point sizes too.
    if (!s->bNup || s->nNup >= 7)
        return 0;
    return s->nNup <= 5 ? s->nNup : 0;
}

// Poster values 7 to 9 share the field with N-up but give 0 from PaperNupValue, so the cell and
// number code treats a poster sheet as a single page.
BOOL PaperIsPoster(const OEMDEV *s) { return s->bNup && s->nNup >= 7 && s->nNup <= 9; }
BOOL PaperIsBooklet(const OEMDEV *s) { return s->nDuplex == 3; }
BOOL PaperIsDriverBooklet(const OEMDEV *s, const ModelInfo *model)
{
    return PaperIsBooklet(s) && model && model->BookletPrint;
}

int PaperCombinationClass(const OEMDEV *s)
{
    // The class tells AddHalfNumbers how the two halves relate: 2 turns the first half, 3 turns
    // the second, 1 repeats the same numbers upright, and 0 continues the count in the second
    // half.
    switch (s->nLayoutMode) {
    case 1: return 1;
    case 2:
    case 4: return 2;
    case 3:
    case 5: return 3;
    default: return 0;
    }
}

BOOL PaperCombinationApplies(const OEMDEV *s, BOOL landscape)
{
    if (!s->bLayout)
        return FALSE;
    // Modes 0 and 1 split a sheet of either orientation, 2 and 3 just a landscape one, 4 and 5
    // just a portrait one. The row choice in AddPaperContents follows the same split and has to
    // change along with this.
    switch (s->nLayoutMode) {
    case 0:
    case 1: return TRUE;
    case 2:
    case 3: return landscape;
    case 4:
    case 5: return !landscape;
    default: return FALSE;
    }
}

// These two values have grids that are not square (2 x 1 and 3 x 2), so the sheet lies the other
// way round from the pages on it. ChooseSheet turns the sheet for them.
static BOOL IsTwoOrSixUp(int nup) { return nup == 1 || nup == 3; }

// ---- background and sheet -----------------------------------------------------------------

void AddPaperTiles(const PaperViewSource *src, const RECT *inner, PaperDrawList *list)
{
    SIZE s;
    // The tile mark carries the area to fill as well as its origin. If the tile has no usable size
    // or the list is full, the step still goes on to the colour indicator.
    if (PaperImageSize(src, PAPER_TILE_ID, &s) && s.cx > 0 && s.cy > 0) {
        PaperMark *m = NewMark(list);
        if (m) {
            m->kind = PAPER_MARK_TILE;
            m->image = PAPER_TILE_ID;
            m->area = *inner;
            m->x = inner->left;
            m->y = inner->top;
            m->rop = SRCCOPY;
        }
    }
    const OEMDEV *o = src->settings;
    UINT image, mask;
    if ((o->nOrientation != 1 && o->nOrientation != 2) || !GetTwoColorIndicatorIds(o, &image, &mask))
        return;
    if (!PairSize(src, image, mask, &s))
        return;
    int h = inner->bottom - inner->top;
    // The x position is a fixed 15. The top edge goes two pixels below the middle of the area
    // under the caption band, since (h + 4 - top) / 2 is half the height plus 2; the picture's own
    // height does not enter into it.
    PushMark(list, image, mask, 15, inner->top + PAPER_CAPTION_TOP + (h + 4 - PAPER_CAPTION_TOP) / 2, SRCINVERT);
}

namespace {
// The insets are left, top, right and bottom: the pixels of the sheet picture that lie outside the
// paper itself, such as its edge. The landscape flag describes the drawn sheet, which can differ
// from the orientation in the settings.
struct SheetChoice {
    UINT image, mask;
    int insets[4];
    BOOL landscape;
};
}  // namespace

// Tests booklet first, then poster, then the plain or bound sheet, and the first match decides.
// The defaults are written before any test because AddPaperSheet reads landscape even after FALSE.
static BOOL ChooseSheet(const OEMDEV *o, SheetChoice *c)
{
    const int plain[4] = {0, 0, 4, 4};
    memcpy(c->insets, plain, sizeof plain);
    c->image = c->mask = 0;
    c->landscape = FALSE;
    int nup = PaperNupValue(o);
    if (PaperIsBooklet(o)) {
        if (o->nOrientation != 1 && o->nOrientation != 2)
            return FALSE;
        // Both sides are 0 or 1, so the comparison works as "both or neither". Orientation 1 with
        // one page per half gives TRUE == FALSE, a landscape sheet (215); with two pages per half
        // it gives a portrait one (213).
        BOOL portrait = (o->nOrientation == 1) == IsTwoOrSixUp(nup);
        c->image = portrait ? 213 : 215;
        c->mask = c->image + 1;
        c->landscape = !portrait;
        return TRUE;
    }
    if (PaperIsPoster(o)) {
        // PaperIsPoster has already limited nNup to 7 to 9, which keeps k within 0 to 2. These
        // tables name image and mask explicitly because the mask id here is one below the image's,
        // unlike the image + 1 rule used for the other sheets.
        int k = o->nNup - 7;   // 2x2, 3x3, 4x4
        static const UINT withLine[2][3][2] = {{{536, 535}, {538, 537}, {540, 539}}, {{530, 529}, {532, 531}, {534, 533}}};
        static const UINT noLine[2][3][2] = {{{9983, 9982}, {9985, 9984}, {9987, 9986}},
                                             {{9977, 9976}, {9979, 9978}, {9981, 9980}}};
        int land = o->nOrientation == 1 ? 0 : 1;
        const UINT *p = o->nPosterMarginLine ? withLine[land][k] : noLine[land][k];
        c->image = p[0];
        c->mask = p[1];
        c->landscape = land;
        return TRUE;
    }
    int orient = o->nOrientation;
    // A combination puts two pages side by side or stacked, so the sheet is turned against its
    // pages. Orientation 1 with layout mode 2 and no N-up becomes 2 here, and the next statement
    // makes the sheet landscape.
    if (o->bLayout && o->nLayoutMode <= 5)
        orient = orient == 1 ? 2 : orient == 2 ? 1 : orient;
    c->landscape = (orient == 2 && !IsTwoOrSixUp(nup)) || (orient == 1 && IsTwoOrSixUp(nup));
    if (!o->bMusenToji) {
        c->image = c->landscape ? 215 : 213;
        c->mask = c->image + 1;
        return TRUE;
    }
    // The binding code selects the picture and how much of its right and bottom edges is not
    // paper. Code 11 is accepted just on a landscape sheet and code 10 just on a portrait one;
    // codes such as 8, 9, 12 and 13 return FALSE on both, and no sheet is drawn.
    int b = o->nBinding;
    if (c->landscape) {
        if (!(b <= 7 || b == 11 || (b >= 14 && b <= 17)))
            return FALSE;
        const int in[4] = {0, 0, 30, 0};
        memcpy(c->insets, in, sizeof in);
        c->image = 9968;
    } else if (b == 1 || b == 3 || b == 5 || b == 7 || b == 16) {
        const int in[4] = {0, 0, 10, 30};
        memcpy(c->insets, in, sizeof in);
        c->image = 9974;
    } else if (b == 0 || b == 2 || b == 4 || b == 6 || b == 10 || b == 14 || b == 15 || b == 17) {
        const int in[4] = {0, 0, 0, 30};
        memcpy(c->insets, in, sizeof in);
        c->image = 9972;
    } else {
        return FALSE;
    }
    c->mask = c->image + 1;
    return TRUE;
}

// Sets all the fields of rects, which the later steps read, so it has to run before contents,
// borders and numbers.
void AddPaperSheet(const PaperViewSource *src, const RECT *inner, PaperDrawList *list, PaperViewRects *rects)
{
    SheetChoice c;
    SIZE s = {0, 0};
    BOOL drawn = ChooseSheet(src->settings, &c) && PairSize(src, c.image, c.mask, &s);
    int x = 0, y = 0, bw = 0, bh = 0;
    if (drawn) {
        int W = inner->right - inner->left, H = inner->bottom - inner->top;
        bw = s.cx;
        bh = s.cy;
        // Adding the right inset and subtracting the left one centres the paper, not the picture.
        // With W = 200, a picture 150 wide and insets 0 and 4, the offset is (200 + 4 - 150) / 2 =
        // 27; the paper then covers 27 to 173 and leaves 27 on each side. The vertical line does
        // the same below the caption band.
        x = inner->left + (W + c.insets[2] - bw - c.insets[0]) / 2;
        y = inner->top + PAPER_CAPTION_TOP + (H + c.insets[3] - bh - c.insets[1] - PAPER_CAPTION_TOP) / 2;
        PushMark(list, c.image, c.mask, x, y, SRCINVERT);
    } else {
        // With no sheet the rectangles collapse to empty ones at the origin. Left in place, the
        // default insets would turn the paper rectangle inside out, with a right edge of 0 - 4 =
        // -4.
        memset(c.insets, 0, sizeof c.insets);
    }
    PaperRect(&rects->paper, x + c.insets[0], y + c.insets[1], x + bw - c.insets[2], y + bh - c.insets[3]);
    PaperRect(&rects->sheet, x, y, x + bw, y + bh);
    // A starting value: AddNupBorders narrows cells to the frame picture when that loads.
    rects->cells = rects->paper;
    rects->landscape = c.landscape;
    rects->sheetDrawn = drawn;
}

// ---- contents and borders -------------------------------------------------------------------

static const UINT kContents[12][8][3] = {
    {{219, 247, 231}, {217, 246, 230}, {551, 552, 553}, {554, 555, 556}, {557, 558, 559}, {560, 561, 562}, {563, 564, 565}, {566, 567, 568}},
    {{221, 249, 237}, {220, 248, 236}, {569, 570, 571}, {572, 573, 574}, {575, 576, 577}, {578, 579, 580}, {581, 582, 583}, {584, 585, 586}},
    {{223, 251, 239}, {222, 250, 238}, {587, 588, 589}, {590, 591, 592}, {593, 594, 595}, {596, 597, 598}, {599, 600, 601}, {602, 603, 604}},
    {{225, 253, 241}, {224, 252, 240}, {605, 606, 607}, {608, 609, 610}, {611, 612, 613}, {614, 615, 616}, {617, 618, 619}, {620, 621, 622}},
    {{227, 255, 243}, {226, 254, 242}, {623, 624, 625}, {626, 627, 628}, {629, 630, 631}, {632, 633, 634}, {635, 636, 637}, {638, 639, 640}},
    {{229, 258, 245}, {228, 256, 244}, {641, 642, 643}, {644, 645, 646}, {647, 648, 649}, {650, 651, 652}, {653, 654, 655}, {656, 657, 658}},
    {{259, 283, 271}, {260, 284, 272}, {659, 660, 661}, {662, 663, 664}, {665, 666, 667}, {668, 669, 670}, {671, 672, 673}, {674, 675, 676}},
    {{261, 285, 273}, {262, 286, 274}, {677, 678, 679}, {680, 681, 682}, {683, 684, 685}, {686, 687, 688}, {689, 690, 691}, {692, 693, 694}},
    {{263, 287, 275}, {264, 288, 276}, {695, 696, 697}, {698, 699, 700}, {701, 702, 703}, {704, 705, 706}, {707, 708, 709}, {710, 711, 712}},
    {{265, 289, 277}, {266, 290, 278}, {713, 714, 715}, {716, 717, 718}, {719, 720, 721}, {722, 723, 724}, {725, 726, 727}, {728, 729, 730}},
    {{267, 291, 279}, {268, 292, 280}, {731, 732, 733}, {734, 735, 736}, {737, 738, 739}, {740, 741, 742}, {743, 744, 745}, {746, 747, 748}},
    {{269, 293, 281}, {270, 294, 282}, {749, 750, 751}, {752, 753, 754}, {755, 756, 757}, {758, 759, 760}, {761, 762, 763}, {764, 765, 766}},
};

void AddPaperContents(const PaperViewSource *src, const PaperViewRects *rects, PaperDrawList *list)
{
    // The working copy of the settings wins when there is one. The sheet was chosen from settings,
    // so rects->landscape can come from a different set of values than the N-up and layout read
    // here.
    const OEMDEV *o = src->working ? src->working : src->settings;
    BOOL land = rects->landscape;
    // The first six tables serve colour modes 0 and 2, the last six the other modes, each group in
    // N-up order. Colour mode 1 with N-up value 2 gives 6 + 2 = 8.
    int table = (o->nColorMode == 0 || o->nColorMode == 2 ? 0 : 6) + PaperNupValue(o);
    int row = land ? 0 : 1;
    if (PaperIsBooklet(o)) {
        row = land ? 2 : 3;
    } else if (o->bLayout) {
        // Modes 2 to 5 change the row just for the orientation they split; on the other
        // orientation the plain row 0 or 1 stays.
        switch (o->nLayoutMode) {
        case 0:
        case 1: row = land ? 2 : 3; break;
        case 2: row = land ? 4 : row; break;
        case 3: row = land ? 5 : row; break;
        case 4: row = land ? row : 6; break;
        case 5: row = land ? row : 7; break;
        default: break;
        }
    }
    int column = 0;
    // The column compares the manual scale with the automatic zoom: with a zoom of 100, a scale of
    // 120 picks column 1, 80 picks column 2 and 100 picks column 0. Automatic scaling, or no
    // public settings to compute the zoom from, stays at 0.
    if (!o->bScaleAuto && src->publicDm) {
        INT zoom = CalcAutoZoom(src->publicDm, o);
        column = o->nScale > zoom ? 1 : o->nScale < zoom ? 2 : 0;
    }
    UINT id = kContents[table][row][column];
    // SRCAND leaves the sheet visible wherever the contents picture is white, so a poster's
    // division lines show through; SRCCOPY covers what lies beneath.
    if (id)
        PushCentred(src, list, id, 0, &rects->paper, 0, 0, PaperIsPoster(o) ? SRCAND : SRCCOPY);
}

// Booklet, or a combination that splits this sheet.
static BOOL IsHalfLayout(const OEMDEV *o, BOOL landscape)
{
    return PaperIsBooklet(o) || PaperCombinationApplies(o, landscape);
}

// Does two jobs: it fixes the cells rectangle, even when no border is to be drawn, and pushes the
// frame and the dividing lines. AddPageNumbers places its numbers inside cells, so it has to come
// after this step.
void AddNupBorders(const PaperViewSource *src, PaperViewRects *rects, PaperDrawList *list)
{
    const OEMDEV *o = src->settings;
    BOOL land = rects->landscape, half = IsHalfLayout(o, land);
    int nup = PaperNupValue(o);
    UINT frame = half ? (land ? 348 : 350) : (land ? 295 : 296);
    const RECT *p = &rects->paper;
    int cx = p->left + (p->right - p->left) / 2, cy = p->top + (p->bottom - p->top) / 2;
    SIZE s;
    // If the frame picture does not load, cells keeps the paper rectangle that AddPaperSheet put
    // there.
    if (PaperImageSize(src, frame, &s)) {
        // The far edges are the near edges plus the full size, so an odd pixel is kept: at cx =
        // 100 a frame 101 wide runs from 50 to 151.
        PaperRect(&rects->cells, cx - s.cx / 2, cy - s.cy / 2, cx - s.cx / 2 + s.cx, cy - s.cy / 2 + s.cy);
        if ((nup != 0 && o->bNupBorder_ui && o->bPageBorder == 1) ||
            (PaperIsDriverBooklet(o, src->model) && o->bBookletBorder))
            PushMark(list, frame, 0, rects->cells.left, rects->cells.top, SRCAND);
    }
    if (!o->bNupBorder_ui || nup == 0)
        return;
    static const UINT kLines[5][4] = {{334, 337, 297, 298}, {339, 340, 299, 300}, {341, 342, 301, 302},
                                      {343, 344, 303, 304}, {345, 346, 305, 306}};
    // The columns are split landscape, split portrait, whole landscape, whole portrait. N-up value
    // 2 on a whole portrait sheet reads kLines[1][3], which is 300. The return above keeps nup - 1
    // from going below 0.
    UINT id = kLines[nup - 1][(half ? 0 : 2) + (land ? 0 : 1)];
    if (!PaperImageSize(src, id, &s))
        return;
    int x = cx - s.cx / 2, y = cy - s.cy / 2;
    // On a whole two-up sheet the picture is placed by its edge and not its middle: its left edge
    // sits on the centre line of a landscape sheet, its top edge on that of a portrait one.
    if (nup == 1 && !half) {
        if (land)
            x = cx;
        else
            y = cy;
    }
    PushMark(list, id, 0, x, y, SRCAND);
}

// ---- page numbers ---------------------------------------------------------------------------

static UINT PageNumberImage(int number, BOOL rotated)
{
    // The three arrays run in parallel, so an entry must be added to each at the same index; 16 is
    // at index 13 and gives 325 upright or 527 rotated. The larger numbers come from second
    // halves, such as 13 + 16 = 29. A result of 0 means there is no picture for that number.
    static const int kNumbers[19] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 20, 29, 32};
    static const UINT kUpright[19] = {307, 309, 311, 313, 315, 317, 319, 491, 321, 493,
                                      495, 497, 323, 325, 499, 501, 503, 505, 507};
    static const UINT kRotated[19] = {509, 511, 513, 515, 517, 519, 521, 0, 523, 0, 0, 0, 525, 527, 0, 0, 0, 0, 0};
    for (int i = 0; i < 19; i++)
        if (kNumbers[i] == number)
            return rotated ? kRotated[i] : kUpright[i];
    return 0;
}

namespace {
enum Place { PLACE_BOTTOM, PLACE_TOP, PLACE_CORNER };
// One number to draw: its cell, its value, whether the rotated picture set is used, and the corner
// it belongs to.
struct NumberCell {
    RECT cell;
    int number;
    BOOL rotated;
    int corner;   // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right (PLACE_CORNER)
};
}  // namespace

static void PushNumber(const PaperViewSource *src, PaperDrawList *list, const NumberCell &n, Place place)
{
    UINT id = PageNumberImage(n.number, n.rotated);
    SIZE s;
    // The mask id is the image id plus one. A number without a picture, or with a pair that does
    // not load, leaves its cell blank and the rest go on.
    if (!id || !PairSize(src, id, id + 1, &s))
        return;
    const RECT &c = n.cell;
    int x = c.left + (c.right - c.left - s.cx) / 2, y = c.bottom - 1 - s.cy;
    if (place == PLACE_TOP) {
        y = c.top + 1;
    } else if (place == PLACE_CORNER) {
        // Bit 0 of the corner means right and bit 1 means bottom. Corner 2 therefore takes the
        // left edge plus 1 and the bottom edge less 1 and the picture's height.
        x = (n.corner & 1) ? c.right - 1 - s.cx : c.left + 1;
        y = (n.corner & 2) ? c.bottom - 1 - s.cy : c.top + 1;
    }
    PushMark(list, id, id + 1, x, y, SRCINVERT);
}

// Corner numbers (top-left, top-right, bottom-left, bottom-right) of 4-up and above by the page
// layout 4 to 7; FALSE for another layout.
static BOOL CornerNumbers(int nup, BOOL landscape, int layout, int out[4])
{
    // Each row belongs to one layout, 4 to 7: across from the left, down from the left, across
    // from the right, down from the right. For 4-up, layout 5 is {1, 3, 2, 4}, with page 2 below
    // page 1. Larger grids list just their corner cells.
    static const int k4[4][4] = {{1, 2, 3, 4}, {1, 3, 2, 4}, {2, 1, 4, 3}, {3, 1, 4, 2}};
    static const int k6l[4][4] = {{1, 3, 4, 6}, {1, 5, 2, 6}, {3, 1, 6, 4}, {5, 1, 6, 2}};
    static const int k6p[4][4] = {{1, 2, 5, 6}, {1, 4, 3, 6}, {2, 1, 6, 5}, {4, 1, 6, 3}};
    static const int k9[4][4] = {{1, 3, 7, 9}, {1, 7, 3, 9}, {3, 1, 9, 7}, {7, 1, 9, 3}};
    static const int k16[4][4] = {{1, 4, 13, 16}, {1, 13, 4, 16}, {4, 1, 16, 13}, {13, 1, 16, 4}};
    if (layout < 4 || layout > 7)
        return FALSE;
    // Orientation matters just for 6-up, whose grid is 3 x 2 or 2 x 3. N-up values 0 and 1 have no
    // table and return FALSE; on any FALSE, out keeps its old contents.
    const int(*t)[4] = nup == 2 ? k4 : nup == 3 ? (landscape ? k6l : k6p) : nup == 4 ? k9 : nup == 5 ? k16 : NULL;
    if (!t)
        return FALSE;
    memcpy(out, t[layout - 4], 4 * sizeof(int));
    return TRUE;
}

// The grid of an N-up value (columns, rows) on a sheet of the orientation.
static void NupGrid(int nup, BOOL landscape, int *cols, int *rows)
{
    switch (nup) {
    case 1: *cols = landscape ? 2 : 1, *rows = landscape ? 1 : 2; break;
    case 2: *cols = *rows = 2; break;
    case 3: *cols = landscape ? 3 : 2, *rows = landscape ? 2 : 3; break;
    case 4: *cols = *rows = 3; break;
    case 5: *cols = *rows = 4; break;
    // The 1 x 1 default also keeps the divisions by cols and rows in the callers away from zero.
    default: *cols = *rows = 1; break;
    }
}

// The cells of one area divided like a plain sheet: one, two (side by side or stacked) or the
// four corners. Returns the count.
static int AreaCells(const RECT *r, int nup, BOOL landscape, RECT cells[4])
{
    int w = r->right - r->left, h = r->bottom - r->top;
    if (nup == 0) {
        cells[0] = *r;
        return 1;
    }
    if (nup == 1) {
        if (landscape) {
            // The halves share the edge at w / 2, so an odd pixel goes to the second one.
            PaperRect(&cells[0], r->left, r->top, r->left + w / 2, r->bottom);
            PaperRect(&cells[1], r->left + w / 2, r->top, r->right, r->bottom);
        } else {
            PaperRect(&cells[0], r->left, r->top, r->right, r->top + h / 2);
            PaperRect(&cells[1], r->left, r->top + h / 2, r->right, r->bottom);
        }
        return 2;
    }
    int cols, rows;
    NupGrid(nup, landscape, &cols, &rows);
    int cw = w / cols, ch = h / rows;
    // Corner cells are measured inwards from both edges, which leaves the rounding remainder in
    // the middle. With w = 100 and three columns, cw is 33 and the top cells cover 0 to 33 and 67
    // to 100.
    PaperRect(&cells[0], r->left, r->top, r->left + cw, r->top + ch);
    PaperRect(&cells[1], r->right - cw, r->top, r->right, r->top + ch);
    PaperRect(&cells[2], r->left, r->bottom - ch, r->left + cw, r->bottom);
    PaperRect(&cells[3], r->right - cw, r->bottom - ch, r->right, r->bottom);
    return 4;
}

static void AddPlainNumbers(const PaperViewSource *src, const PaperViewRects *rects, PaperDrawList *list)
{
    const OEMDEV *o = src->settings;
    int nup = PaperNupValue(o), numbers[4] = {1, 2, 0, 0}, layout = o->nPageLayout;
    BOOL land = rects->landscape;
    if (nup == 1) {
        // Layout 1 reverses the pair just on a landscape sheet, where the left cell then shows 2
        // and the right one 1; layout 3 reverses it on both orientations.
        BOOL reversed = land ? (layout == 1 || layout == 3) : layout == 3;
        numbers[0] = reversed ? 2 : 1;
        numbers[1] = reversed ? 1 : 2;
    } else if (nup >= 2 && !CornerNumbers(nup, land, layout, numbers)) {
        return;
    }
    RECT cells[4];
    int n = AreaCells(&rects->cells, nup, land, cells);
    for (int i = 0; i < n; i++) {
        NumberCell c = {cells[i], numbers[i], FALSE, i};
        PushNumber(src, list, c, PLACE_BOTTOM);
    }
}

// The numbers of the halves; FALSE when the layout value is not covered (plain sheet instead).
static BOOL AddHalfNumbers(const PaperViewSource *src, const PaperViewRects *rects, PaperDrawList *list)
{
    const OEMDEV *o = src->settings;
    BOOL land = rects->landscape, booklet = PaperIsBooklet(o);
    // A booklet takes class 1 whatever the layout mode says, so neither half is rotated and both
    // show the same numbers.
    int nup = PaperNupValue(o), layout = o->nPageLayout, cls = booklet ? 1 : PaperCombinationClass(o);
    BOOL halfLand = !land;   // side-by-side halves stand upright, stacked halves lie
    int numbers[4] = {1, 0, 0, 0}, count = 1;
    if (nup == 1) {
        BOOL straight, reversed;
        if (booklet) {
            straight = layout == 0 || layout == 2;
            reversed = layout == 1 || layout == 3;
        } else if (land) {
            straight = layout == 2;
            reversed = layout == 3;
        } else {
            straight = layout == 0;
            reversed = layout == 1;
        }
        if (!straight && !reversed)
            return FALSE;
        numbers[0] = straight ? 1 : 2;
        numbers[1] = straight ? 2 : 1;
        count = 2;
    } else if (nup >= 2) {
        // The corner tables are read for the half, not the sheet: 6-up on a landscape sheet has
        // upright halves and so uses the 2 x 3 table.
        if (!CornerNumbers(nup, halfLand, layout, numbers))
            return FALSE;
        count = 4;
    }
    const RECT &r = rects->cells;
    RECT halves[2];
    if (land) {
        // Side-by-side halves touch at the middle up to 4-up and stand two pixels apart from 6-up
        // on; stacked halves keep the two pixels for every N-up value.
        int mid = r.left + (r.right - r.left) / 2, gap = nup >= 3 ? 1 : 0;
        PaperRect(&halves[0], r.left, r.top, mid - gap, r.bottom);
        PaperRect(&halves[1], mid + gap, r.top, r.right, r.bottom);
    } else {
        int mid = r.top + (r.bottom - r.top) / 2;
        PaperRect(&halves[0], r.left, r.top, r.right, mid - 1);
        PaperRect(&halves[1], r.left, mid + 1, r.right, r.bottom);
    }
    static const int kPerSheet[6] = {1, 2, 4, 6, 9, 16};
    for (int h = 0; h < 2; h++) {
        RECT cells[4];
        int n = AreaCells(&halves[h], nup, halfLand, cells);
        BOOL rotated = (cls == 2 && h == 0) || (cls == 3 && h == 1);
        // Class 0 carries the count on: with two-up, the first half shows 1 and 2 and the second 1
        // + 2 = 3 and 2 + 2 = 4.
        int add = (cls == 0 && h == 1) ? kPerSheet[nup] : 0;
        Place place = nup >= 4 ? PLACE_CORNER : rotated ? PLACE_TOP : PLACE_BOTTOM;
        for (int i = 0; i < n && i < count; i++) {
            // A rotated half is seen upside down, so its cells take the numbers from the end: {1,
            // 2, 3, 4} puts 4 at the top left and 1 at the bottom right. For the same reason
            // PLACE_TOP replaces PLACE_BOTTOM there.
            NumberCell c = {cells[i], (rotated ? numbers[count - 1 - i] : numbers[i]) + add, rotated, i};
            PushNumber(src, list, c, place);
        }
    }
    return TRUE;
}

void AddPageNumbers(const PaperViewSource *src, const PaperViewRects *rects, PaperDrawList *list)
{
    // AddHalfNumbers returns FALSE before it pushes its first mark, so falling through to the
    // plain numbers cannot number a sheet twice.
    if (IsHalfLayout(src->settings, rects->landscape) && AddHalfNumbers(src, rects, list))
        return;
    AddPlainNumbers(src, rects, list);
}

// ---- watermark ------------------------------------------------------------------------------

BOOL BuildWatermarkPlan(const OEMDEV *s, const RECT *cells, BOOL landscape, PaperWatermarkPlan *plan)
{
    // The plan is cleared before the watermark switch is tested, so after FALSE it holds no cells.
    memset(plan, 0, sizeof *plan);
    if (!s->bWmk)
        return FALSE;
    int nup = PaperNupValue(s);
    BOOL split = PaperIsBooklet(s) ||
                 (s->bLayout && (landscape ? s->nLayoutMode <= 3 : (s->nLayoutMode <= 1 || s->nLayoutMode == 4 ||
                                                                     s->nLayoutMode == 5)));
    static const int kFull[6] = {10, 6, 4, 4, 3, 2}, kHalf[6] = {6, 4, 3, 2, 1, 1};
    // The point size shrinks with the cell: 4-up uses 4 on a whole sheet and 3 on a split one.
    plan->pointSize = split ? kHalf[nup] : kFull[nup];
    RECT areas[2];
    int nAreas = 1;
    areas[0] = *cells;
    BOOL gridLand = landscape;
    if (split) {
        const RECT &r = *cells;
        if (landscape) {
            // MulDiv rounds to nearest, so a width of 101 splits at 51, where the integer division
            // used for the page numbers gives 50.
            int mid = r.left + MulDiv(r.right - r.left, 1, 2);
            PaperRect(&areas[0], r.left, r.top, mid, r.bottom);
            PaperRect(&areas[1], mid, r.top, r.right, r.bottom);
        } else {
            int mid = r.top + MulDiv(r.bottom - r.top, 1, 2);
            PaperRect(&areas[0], r.left, r.top, r.right, mid);
            PaperRect(&areas[1], r.left, mid, r.right, r.bottom);
        }
        nAreas = 2;
        // Each half of a split sheet has the opposite orientation, and its grid follows the half.
        gridLand = !landscape;
    }
    int cols, rows;
    NupGrid(nup, gridLand, &cols, &rows);
    for (int a = 0; a < nAreas; a++) {
        const RECT &r = areas[a];
        int w = r.right - r.left, h = r.bottom - r.top;
        for (int y = 0; y < rows; y++)
            for (int x = 0; x < cols && plan->count < PAPER_WMK_CELLS_MAX; x++)
                PaperRect(&plan->cells[plan->count++], r.left + MulDiv(w, x, cols), r.top + MulDiv(h, y, rows),
                        r.left + MulDiv(w, x + 1, cols), r.top + MulDiv(h, y + 1, rows));
    }
    // The angle in tenths of a degree, brought into 0 to 3600 (any stored angle folds in).
    int e = s->WmkInfo.nAngle * 10;
    // One turn is tried first, which leaves exactly 3600 as it is; -45 degrees becomes -450 + 3600
    // = 3150. Angles further out reach the modulo below: 800 degrees gives 8000, then 4400, then
    // 800.
    if (e < 0)
        e += 3600;
    else if (e > 3600)
        e -= 3600;
    if (e < 0 || e > 3600)
        e = ((e % 3600) + 3600) % 3600;
    plan->escapement = e;
    BYTE rgb[3] = {GetRValue(s->WmkInfo.crColor), GetGValue(s->WmkInfo.crColor), GetBValue(s->WmkInfo.crColor)};
    if (s->WmkInfo.bBkGrnd)
        for (int i = 0; i < 3; i++)
            rgb[i] = (BYTE)(rgb[i] / 2 + 125);
    if (s->nColorMode == 1) {
        // The weights add up to 100, so the grey stays within a byte. It is taken after the
        // paling: pure red with the background option is (252, 125, 125) and gives 16310 / 100 =
        // 163.
        BYTE g = (BYTE)((30 * rgb[0] + 59 * rgb[1] + 11 * rgb[2]) / 100);
        rgb[0] = rgb[1] = rgb[2] = g;
    }
    plan->colour = RGB(rgb[0], rgb[1], rgb[2]);
    return TRUE;
}

// 1000 x the sine of (e/10 + 0.5) degrees, truncated toward zero.
static int SineMilli(int e)
{
    return (int)(1000.0 * sin((e / 10.0 + 0.5) * 3.14159265358979323846 / 180.0));
}

// Finds where the text must start so that its middle falls on the cell's middle: the offset (-hx,
// -hy) is turned by the escapement, with hx and hy acting as half the text's width and height. At
// escapement 0 with 40 and 10, s is 8 and c is 999, and the start lies 40 left of the centre and
// 10 above it.
POINT WatermarkTextOrigin(const RECT *cell, int escapement, int hx, int hy, const WMInfo *info)
{
    int e = escapement;
    if (e < 0 || e > 3600)
        e = ((e % 3600) + 3600) % 3600;
    int s = SineMilli(e), c = (int)(1000.0 * cos((e / 10.0 + 0.5) * 3.14159265358979323846 / 180.0));
    int w = cell->right - cell->left, h = cell->bottom - cell->top;
    POINT p;
    p.x = cell->left + w / 2 + MulDiv(-s * hy - c * hx, 1, 1000);
    p.y = cell->top + h / 2 + MulDiv(s * hx - c * hy, 1, 1000);
    INT32 px = info->ptWmkPos.x, py = info->ptWmkPos.y;
    // Positions from 34 to 100 in either direction move the text by a third of the cell; the
    // values between, and those beyond 100, leave it centred. For a cell 90 wide, x = 50 moves it
    // 30 to the right. A positive y moves it up, hence the subtraction, as y grows downwards here.
    if (px >= -100 && px <= -34)
        p.x -= w / 3;
    else if (px >= 34 && px <= 100)
        p.x += w / 3;
    if (py >= -100 && py <= -34)
        p.y += h / 3;
    else if (py >= 34 && py <= 100)
        p.y -= h / 3;
    return p;
}

// ---- names, extents and captions ------------------------------------------------------------

static BOOL IsCustomId(int id) { return (id & PAPER_CODE_FORM) || (id >= PAPER_CODE_CUSTOM_FIRST && id <= PAPER_CODE_CUSTOM_LAST); }

static const PaperListEntry *FindListEntry(const PaperListEntry *list, DWORD count, int id)
{
    // The search ends at count or at the first entry whose dwSize is 0, whichever comes first. A
    // null list fails the loop condition and gives NULL.
    for (DWORD i = 0; list && i < count && list[i].dwSize; i++)
        if (list[i].nId == id)
            return &list[i];
    return NULL;
}

// Custom ids are looked up in the work area's list and the others in the model's. The kind picks
// the text: 2 and 3 the two names of the output list, 1 the second name of the input list, any
// other value its first. The buffer must hold PAPER_NAME_UNITS characters, and is an empty string
// when nothing is found.
BOOL GetPaperDisplayNameIn(const SheetWorkArea *area, const ModelInfo *model, const OEMDEV *s, int paperId,
                           WCHAR *buffer, int kind, BYTE *pbInch)
{
    BYTE unit = 0;
    if (!buffer)
        return FALSE;
    buffer[0] = 0;
    BOOL found = FALSE;
    if (IsCustomId(paperId)) {
        // Custom names come from the input size list for every kind, output kinds included.
        const PaperListEntry *e = area ? FindListEntry(area->pPaperSizeList, area->cPaperSizeList, paperId) : NULL;
        if (e) {
            // The smaller limit bounds the copy by both the entry's name field and the caller's
            // buffer.
            lstrcpynW(buffer, e->szName, PAPER_LIST_NAME_UNITS < PAPER_NAME_UNITS ? PAPER_LIST_NAME_UNITS : PAPER_NAME_UNITS);
            unit = e->wUnit ? 1 : 0;
            found = TRUE;
        }
    } else if (model) {
        BOOL out = kind == 2 || kind == 3;
        const OptionEntry *list = out ? model->OutPaperSizeList : model->PaperSizeList;
        DWORD stride = out ? sizeof(OutPaperSizeEntry) : sizeof(PaperSizeEntry);
        DWORD n = OptionListCount(list, stride);
        for (DWORD i = 0; i < n; i++) {
            const OptionEntry *e = OptionListAt(list, stride, i);
            const WCHAR *text;
            if (out)
                text = kind == 2 ? ((const OutPaperSizeEntry *)e)->szName : ((const OutPaperSizeEntry *)e)->szName2;
            else
                text = kind == 1 ? ((const PaperSizeEntry *)e)->szName2 : ((const PaperSizeEntry *)e)->szName;
            // An entry with an empty name ends the search before its id is compared, so entries
            // after it are not reached.
            if (!text[0])
                break;
            if (e->nId == paperId) {
                lstrcpynW(buffer, text, PAPER_NAME_UNITS);
                found = TRUE;
                break;
            }
        }
        if (s)
            unit = out ? s->byUnitOutUserDefPaper : s->byUnitInUserDefPaper;
    }
    if (pbInch)
        *pbInch = unit;
    return found;
}

BOOL GetPaperDisplayName(int paperId, PageContext *context, WCHAR *buffer, int kind, BYTE *pbInch)
{
    return GetPaperDisplayNameIn(GetSheetWorkArea(context), g_pModelInfo, GetOEMDevPtr(context), paperId, buffer, kind,
                                 pbInch);
}

// Sizes are in tenths of a millimetre. Without an area or a filled list the result is FALSE and
// the three arrays are untouched, so callers should set them beforehand. A custom id that is not
// in the list still returns TRUE, with zero sizes and the model's default margins.
BOOL GetPaperExtentsIn(const SheetWorkArea *area, const ModelInfo *model, const OEMDEV *s, int paperId, BOOL output,
                       INT32 size[2], INT32 margins[4], INT32 micron[2])
{
    if (!area)
        return FALSE;
    const PaperListEntry *list = output ? area->pOutPaperSizeList : area->pPaperSizeList;
    DWORD count = output ? area->cOutPaperSizeList : area->cPaperSizeList;
    if (!list || !count)
        return FALSE;
    size[0] = size[1] = micron[0] = micron[1] = 0;
    for (int i = 0; i < 4; i++)
        margins[i] = model ? model->UserPaperMargins[i] : 0;
    if (IsCustomId(paperId)) {
        const PaperListEntry *e = FindListEntry(list, count, paperId);
        if (e) {
            size[0] = e->nWidth;
            size[1] = e->nLength;
            micron[0] = e->nWidthMicron;
            micron[1] = e->nLengthMicron;
        }
        return TRUE;
    }
    if (paperId == PAPER_CODE_USER) {
        if (!s)
            return TRUE;
        size[0] = output ? s->sizOutUserDefPaperMM.cx : s->sizInUserDefPaperMM.cx;
        size[1] = output ? s->sizOutUserDefPaperMM.cy : s->sizInUserDefPaperMM.cy;
        LONG ix = output ? s->sizOutUserDefPaperIN.cx : s->sizInUserDefPaperIN.cx;
        LONG iy = output ? s->sizOutUserDefPaperIN.cy : s->sizInUserDefPaperIN.cy;
        // Multiplies by 25.4 and rounds to nearest: 8500 gives 2159005 / 10 = 215900. The 64-bit
        // product keeps a large value from overflowing.
        micron[0] = (INT32)(((LONGLONG)ix * 254 + 5) / 10);
        micron[1] = (INT32)(((LONGLONG)iy * 254 + 5) / 10);
        return TRUE;
    }
    // Built-in sizes are read from the model's input list even for output. Their own margins
    // replace the defaults, and micron stays 0, which CustomInch takes as "no finer value known".
    const PaperSizeEntry *e =
        model ? (const PaperSizeEntry *)OptionListFindId(model->PaperSizeList, sizeof(PaperSizeEntry), paperId) : NULL;
    if (!e)
        return FALSE;
    size[0] = e->nWidth;
    size[1] = e->nLength;
    memcpy(margins, e->margins, sizeof e->margins);
    return TRUE;
}

BOOL GetPaperExtents(PageContext *context, const OEMDEV *s, int paperId, BOOL output, INT32 size[2], INT32 margins[4],
                     INT32 micron[2])
{
    return GetPaperExtentsIn(GetSheetWorkArea(context), g_pModelInfo, s, paperId, output, size, margins, micron);
}

// Writes value / scale without trailing zeros: 2100 with scale 10 gives "210", 2159 gives "215.9"
// and -5 gives "-0.5". The buffer must hold PAPER_DECIMAL_UNITS characters, and the scale should
// be a power of ten for the remainder to read as decimals.
void FormatScaledDecimal(int value, int scale, WCHAR *buffer)
{
    WCHAR text[PAPER_DECIMAL_UNITS];
    if (scale <= 0)
        scale = 1;
    // A value between -1 and 0 has a whole part of 0, which carries no sign of its own.
    wsprintfW(text, value < 0 && value / scale == 0 ? L"-%d" : L"%d", value / scale);
    if (scale >= 2) {
        int digits = 0;
        // Counts the decimals the scale stands for, two for 100. The remainder is then padded to
        // that width; without the zeros, 105 at scale 100 would read 1.5 instead of 1.05.
        for (LONGLONG p = 1; p < scale && digits < 10; p *= 10)
            digits++;
        WCHAR format[16], rest[32];
        wsprintfW(format, L"%%0%dd", digits);
        int r = value % scale;
        wsprintfW(rest, format, r < 0 ? -r : r);
        int n = lstrlenW(rest);
        // A remainder of zero loses all its digits here, and then no point is written either.
        while (n > 0 && rest[n - 1] == L'0')
            rest[--n] = 0;
        if (n > 0) {
            int at = lstrlenW(text);
            wsprintfW(text + at, L".%s", rest);
        }
    }
    lstrcpynW(buffer, text, PAPER_DECIMAL_UNITS);
}

// An inch value of a custom paper's dimension for the caption, in 1/scale inch.
static INT32 CustomInch(const ModelInfo *model, int id, INT32 tenthMm, INT32 micron, int scale, int dimension)
{
    // The addend sets the rounding of the division by 254: 127 to nearest, 253 up, 0 down. The
    // smallest allowed size rounds up and the largest down, so the caption does not show a value
    // outside the limits. At a minimum of 900 with scale 100, 90253 / 254 gives 355, where
    // rounding to nearest would give 354.
    int r = 127;
    if (id >= PAPER_CODE_CUSTOM_FIRST && id <= PAPER_CODE_CUSTOM_LAST && model) {
        INT32 lo = dimension ? model->UserPaperMinLength : model->UserPaperMinWidth;
        INT32 hi = dimension ? model->UserPaperMaxLength : model->UserPaperMaxWidth;
        // The limits are in tenths of a millimetre, 100 microns each. The micron value is
        // preferred, and 0 means it is not available.
        BOOL atMin = micron ? micron <= 100 * lo : tenthMm == lo;
        BOOL atMax = micron ? micron >= 100 * hi : tenthMm == hi;
        if (atMin)
            r = 253;
        else if (atMax)
            r = 0;
        else if (scale == 1000 && micron)
            return (INT32)(((LONGLONG)micron * 10 + 127) / 254);
    }
    return (INT32)(((LONGLONG)tenthMm * scale + r) / 254);
}

// "name (w x l unit)" for the user size and custom papers; the name alone otherwise.
void AppendPaperSize(const ModelInfo *model, const OEMDEV *s, int id, BOOL output, BYTE inch,
                            const INT32 size[2], const INT32 micron[2], LPWSTR text, int cch)
{
    if (id != PAPER_CODE_USER && !IsCustomId(id))
        return;
    WCHAR w[PAPER_DECIMAL_UNITS], l[PAPER_DECIMAL_UNITS], unit[4] = L"mm", name[PAPER_NAME_UNITS];
    if (inch) {
        int scale = model && model->PaperFigureMfp ? 1000 : 100;
        INT32 iw, il;
        // The user size has its inch values in the settings, so they are shown as stored and not
        // converted back from millimetres.
        if (id == PAPER_CODE_USER) {
            iw = s ? (output ? s->sizOutUserDefPaperIN.cx : s->sizInUserDefPaperIN.cx) : 0;
            il = s ? (output ? s->sizOutUserDefPaperIN.cy : s->sizInUserDefPaperIN.cy) : 0;
        } else {
            iw = CustomInch(model, id, size[0], micron[0], scale, 0);
            il = CustomInch(model, id, size[1], micron[1], scale, 1);
        }
        FormatScaledDecimal(iw, scale, w);
        FormatScaledDecimal(il, scale, l);
        char quote[2] = {0x22, 0};
        MultiByteToWideChar(CP_ACP, 0, quote, -1, unit, 4);
    } else {
        FormatScaledDecimal(size[0], 10, w);
        FormatScaledDecimal(size[1], 10, l);
    }
    // The name is copied out first because text is both the source and the destination. The result
    // reads like "name (215.9x279.4mm)".
    lstrcpynW(name, text, PAPER_NAME_UNITS);
    WCHAR out[PAPER_NAME_UNITS + 64];
    wsprintfW(out, L"%s (%sx%s%s)", name, w, l, unit);
    lstrcpynW(text, out, cch);
}

void BuildPaperCaptions(const SheetWorkArea *area, const ModelInfo *model, const OEMDEV *s, PaperCaptionTexts *out)
{
    memset(out, 0, sizeof *out);
    // Zeroed here because GetPaperExtentsIn can return early without writing them, and its result
    // is not tested.
    INT32 size[2] = {0, 0}, margins[4], micron[2] = {0, 0};
    BYTE inch = 0;
    int in = s->nPaperSize;
    GetPaperExtentsIn(area, model, s, in, FALSE, size, margins, micron);
    GetPaperDisplayNameIn(area, model, s, in, out->paper, 1, &inch);
    AppendPaperSize(model, s, in, FALSE, inch, size, micron, out->paper, PAPER_NAME_UNITS + 64);

    int outId = s->nOutPaperSize;
    // The codes for "same as input" reuse the finished input caption, its size part included.
    if (outId == PAPER_CODE_OUT_SAME || outId == PAPER_CODE_OUT_SAME2) {
        lstrcpynW(out->output, out->paper, PAPER_NAME_UNITS + 64);
    } else {
        INT32 osize[2] = {0, 0}, omicron[2] = {0, 0};
        if (outId == PAPER_CODE_OUT_IMAGE) {
            GetOutPaperSizePair(s, osize);
            // The size pair is fetched while outId still holds the image code; from here on outId
            // is the resolved paper, which the name lookup and the size suffix need. No micron
            // values exist on this path, so omicron stays 0.
            outId = ResolveOutPaperSize(s->nPaperSize, outId);
        } else {
            GetPaperExtentsIn(area, model, s, outId, TRUE, osize, margins, omicron);
        }
        GetPaperDisplayNameIn(area, model, s, outId, out->output, 3, &inch);
        // The user size may have no name in the output list; the input list's name then stands in.
        if (!out->output[0] && outId == PAPER_CODE_USER)
            GetPaperDisplayNameIn(area, model, s, outId, out->output, 1, &inch);
        AppendPaperSize(model, s, outId, TRUE, inch, osize, omicron, out->output, PAPER_NAME_UNITS + 64);
    }
    wsprintfW(out->copies, L"x%d", (int)s->nCopies);
}

// Estimates from the average character width how much of the text fits in front of the dots, then
// shortens it by measuring. The dots are added whatever the width, so deciding whether the text
// needs cutting is up to the caller.
void FitTextEllipsisWith(TextWidthProc measure, void *param, LPCWSTR text, int length, int textWidth, int available,
                         LPWSTR out, int cchOut)
{
    static const WCHAR kDots[] = L"...";
    if (cchOut <= 0)
        return;
    out[0] = 0;
    if (!text || length <= 0 || cchOut < 4) {
        lstrcpynW(out, kDots, cchOut);
        return;
    }
    int dots = measure ? measure(param, kDots, 3) : 0;
    // The average character width in hundredths; a text narrower than its length in pixels
    // counts one hundredth, so the estimate never divides by zero.
    LONGLONG perChar = (LONGLONG)textWidth * 100 / length;
    if (perChar <= 0)
        perChar = 1;
    // For a text of 20 characters and 200 pixels, perChar is 1000; with 115 pixels available and
    // dots of 15, the start is 100 * 100 / 1000 = 10 characters.
    LONGLONG start = (LONGLONG)(available - dots) * 100 / perChar;
    int n = start <= 0 ? 0 : start > length ? length : (int)start;
    // Reserves room for the three dots and the terminator.
    if (n > cchOut - 4)
        n = cchOut - 4;
    // The length is never raised again, so an estimate that is too low gives a somewhat shorter
    // text. At 0 the dots stand alone, even if they are wider than the space.
    while (n > 0 && measure && measure(param, text, n) + dots > available)
        n--;
    // The count passed to lstrcpynW includes the terminator, so n + 1 copies n characters; the
    // dots then overwrite that terminator.
    lstrcpynW(out, text, n + 1);
    lstrcpynW(out + n, kDots, cchOut - n);
}
