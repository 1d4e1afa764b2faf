// The picture table of TQDRLAVR. Rows with a role the user-interface code relies on come first
// (previews, marks, strips, pictures of the dialogs); every other id of the library's id list is a
// picture of its family with the family's default size.
#include "image_table.h"

#include "canvas.h"
#include "image_shapes.h"

#include <algorithm>
#include <map>

namespace resimg {
namespace {

// The bitmap ids of the library, and the family and default size of each range.
struct Range {
    int first, last;
    Family family;
    int width, height;
};

const Range kBitmapRanges[] = {
    {178, 178, FamDialog, 32, 32},       {180, 217, FamDialog, 32, 32},
    {219, 231, FamContents, 84, 116},    {236, 256, FamContents, 84, 116},
    {258, 326, FamPreview, 32, 32},      {331, 350, FamPreview, 32, 32},
    {369, 406, FamPreview, 32, 32},      {408, 411, FamDialog, 32, 32},
    {415, 452, FamDuplex, 16, 16},       {455, 455, FamColour, 32, 32},
    {457, 457, FamColour, 32, 32},       {459, 459, FamColour, 32, 32},
    {461, 472, FamPerPage, 32, 32},      {480, 483, FamPreset, 16, 16},
    {485, 540, FamPageNumber, 16, 12},   {551, 782, FamContents, 84, 116},
    {801, 957, FamFunction, 24, 24},     {963, 1008, FamPreview, 32, 32},
    {1012, 1012, FamPerPage, 16, 16},    {1015, 1016, FamPerPage, 32, 32},
    {1019, 1053, FamMargin, 48, 48},     {1063, 1065, FamColour, 16, 16},
    {1067, 1087, FamColour, 16, 16},     {5190, 5191, FamNup, 32, 32},
    {6050, 6051, FamBooklet, 48, 48},    {6069, 6077, FamPerPage, 32, 32},
    {9956, 10031, FamPreview, 24, 24},   {10034, 10053, FamCheck, 16, 16},
    {11000, 11065, FamDuplex, 16, 16},   {11100, 11101, FamCopyProtect, 32, 32},
    {11104, 11139, FamFunction, 24, 24},
};

// Sizes of the preview's sheets and of what is drawn on them: the paper lies inside the sheet
// minus its insets (4 pixels right and bottom for the plain sheets).
const int kSheetShort = 96, kSheetLong = 128;
const int kPaperShort = 84, kPaperLong = 116;
// The inner paper of the plain sheets: less their shadow and a pixel each side.
const int kInnerShort = kSheetShort - 4 - 2, kInnerLong = kSheetLong - 4 - 2;

struct Builder {
    std::map<int, ImageSpec> bitmaps;

    void Add(int id, int w, int h, int depth, Role role, int arg = 0, int cells = 1, int colours = 0)
    {
        bitmaps[id] = ImageSpec{Kind::Bitmap, id, w, h, depth, role, arg, 0, cells, colours};
        bitmaps[id].variant = 0;
    }
    void AddMask(int id, int imageId, int depth = 4)
    {
        const ImageSpec &img = bitmaps.at(imageId);
        bitmaps[id] = ImageSpec{Kind::Bitmap, id, img.width, img.height, depth, Role::Mask, 0, imageId, img.cells, 0};
        if (!bitmaps[imageId].mask)
            bitmaps[imageId].mask = id;
    }
    // An image and its mask.
    void Pair(int image, int mask, int w, int h, Role role, int arg = 0, int cells = 1)
    {
        Add(image, w, h, 4, role, arg, cells);
        AddMask(mask, image);
        bitmaps[image].mask = mask;
    }
};

void AddPreview(Builder &b)
{
    b.Add(204, 16, 16, 4, Role::Tile);
    b.Pair(213, 214, kSheetShort, kSheetLong, Role::Sheet, 0);
    b.Pair(215, 216, kSheetLong, kSheetShort, Role::Sheet, 1);
    // Posters, with (529-540) and without (9976-9987) the margin line: image/mask by tiles.
    const int posterWith[][3] = {{536, 535, 2}, {538, 537, 3}, {540, 539, 4}, {530, 529, 2}, {532, 531, 3}, {534, 533, 4}};
    const int posterWithout[][3] = {{9983, 9982, 2}, {9985, 9984, 3}, {9987, 9986, 4},
                                    {9977, 9976, 2}, {9979, 9978, 3}, {9981, 9980, 4}};
    for (int i = 0; i < 6; i++) {
        int landscape = i >= 3;
        int w = landscape ? kSheetLong : kSheetShort, h = landscape ? kSheetShort : kSheetLong;
        b.Pair(posterWith[i][0], posterWith[i][1], w, h, Role::Sheet, landscape + 10 * posterWith[i][2] + 1000);
        b.Pair(posterWithout[i][0], posterWithout[i][1], w, h, Role::Sheet, landscape + 10 * posterWithout[i][2]);
    }
    // Sheets of adhesive binding: the cover wraps the long edge (insets 30 pixels).
    b.Pair(9968, 9969, kSheetLong + 30, kSheetShort, Role::Sheet, 1 + 100);
    b.Pair(9970, 9971, kSheetShort, kSheetLong + 30, Role::Sheet, 0 + 100);
    b.Pair(9972, 9973, kSheetShort, kSheetLong + 30, Role::Sheet, 0 + 100);
    b.Pair(9974, 9975, kSheetShort + 10, kSheetLong + 30, Role::Sheet, 0 + 100);

    // Contents: per table (colour/grey by N-up) and row, the ids of the zoom columns 0/1/2.
    static const int contents[12][8][3] = {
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
    // Rows 0, 2, 4, 5 lie on a landscape sheet; rows 1, 3, 6, 7 on a portrait one.
    const int rowLandscape[8] = {1, 0, 1, 0, 1, 1, 0, 0};
    for (int t = 0; t < 12; t++)
        for (int r = 0; r < 8; r++)
            for (int c = 0; c < 3; c++) {
                int landscape = rowLandscape[r];
                int colour = t < 6 ? 1 : 0, nup = t % 6;
                int w = landscape ? kPaperLong : kPaperShort, h = landscape ? kPaperShort : kPaperLong;
                b.Add(contents[t][r][c], w, h, 4, Role::Contents, colour + 2 * landscape + 4 * nup + 32 * c);
            }

    // N-up frames and the lines between cells (drawn with SRCAND: black lines on white).
    b.Add(295, kPaperLong, kPaperShort, 4, Role::Frame, 1);
    b.Add(296, kPaperShort, kPaperLong, 4, Role::Frame, 0);
    b.Add(348, kPaperLong, kPaperShort, 4, Role::Frame, 1);
    b.Add(350, kPaperShort, kPaperLong, 4, Role::Frame, 0);
    const int cellLines[5][5] = {// cells, half landscape, half portrait, landscape, portrait
                                 {2, 334, 337, 297, 298},
                                 {4, 339, 340, 299, 300},
                                 {6, 341, 342, 301, 302},
                                 {9, 343, 344, 303, 304},
                                 {16, 345, 346, 305, 306}};
    for (const auto &row : cellLines)
        for (int k = 0; k < 4; k++) {
            int landscape = (k % 2) == 0;
            // A half layout shows the lines of one half of the sheet.
            int w = landscape ? kPaperLong : kPaperShort, h = landscape ? kPaperShort : kPaperLong;
            if (k < 2 && landscape)
                w /= 2;
            else if (k < 2)
                h /= 2;
            b.Add(row[k + 1], w, h, 4, Role::CellLines, landscape + 2 * row[0]);
        }

    // Page numbers, upright and upside down.
    const int upright[][2] = {{1, 307}, {2, 309}, {3, 311}, {4, 313}, {5, 315}, {6, 317}, {7, 319}, {8, 491}, {9, 321},
                              {10, 493}, {11, 495}, {12, 497}, {13, 323}, {16, 325}, {17, 499}, {18, 501}, {20, 503},
                              {29, 505}, {32, 507}};
    const int rotated[][2] = {{1, 509}, {2, 511}, {3, 513}, {4, 515}, {5, 517}, {6, 519}, {7, 521}, {9, 523}, {13, 525}, {16, 527}};
    for (const auto &n : upright)
        b.Pair(n[1], n[1] + 1, 16, 12, Role::PageNumber, n[0]);
    for (const auto &n : rotated)
        b.Pair(n[1], n[1] + 1, 16, 12, Role::PageNumber, -n[0]);

    // Two-colour indicators by the second colour (the first is black), as the previews choose them
    // for nSelectTwoColors 0 red, 1 green, 2 blue, 3 cyan, 4 magenta, 5 yellow.
    const int twoColour[][2] = {{9956, Red}, {9964, Lime}, {9960, Blue}, {9962, Cyan}, {9966, Magenta}, {9958, Yellow}};
    for (const auto &t : twoColour)
        b.Pair(t[0], t[0] + 1, 24, 27, Role::TwoColour, t[1]);

    // Staple and punch marks as the paper view places them (image even, mask odd): a corner mark at
    // the inner paper's corner, an edge strip along the whole edge from its top-left or top-right
    // corner, a booklet's strip centred on the fold. Strips run along the long or the short side of
    // the inner paper.
    // id, what the strip marks (Edge: the edge its staples keep to), length along it
    const int staples[][3] = {
        {9988, CornerTopLeft, 0},  {9990, CornerTopLeft, 0},  {9992, CornerTopRight, 0}, {9994, CornerTopRight, 0},
        {9996, EdgeTop, kInnerLong},     // landscape sheet, bound at the top
        {9998, EdgeLeft, kInnerLong},    // portrait sheet, bound at the left
        {10000, EdgeRight, kInnerLong},  // portrait sheet, bound at the right
        {10002, EdgeTop, kInnerShort},   // portrait sheet: bound at the top, its centre fold, a booklet
        {10004, EdgeLeft, kInnerShort},  // landscape sheet: bound at the left, its centre fold, a booklet
        {10006, EdgeRight, kInnerShort}, // landscape sheet: bound at the right, a booklet
        {11064, EdgeTop, kInnerShort}};  // portrait booklet
    for (const auto &s : staples) {
        bool corner = s[1] >= CornerTopLeft, vertical = s[1] == EdgeLeft || s[1] == EdgeRight;
        int w = corner ? 20 : vertical ? 12 : s[2], h = corner ? 20 : vertical ? s[2] : 12;
        b.Pair(s[0], s[0] + 1, w, h, Role::Staple, s[1]);
    }
    // Punch holes: two (+0), three (+4) and four (+8) holes from each base; the strips along a side
    // serve its left and its right edge alike.
    const int punches[][3] = {{10008, EdgeTop, kInnerLong},    // landscape sheet, bound at the top
                              {10010, EdgeLeft, kInnerLong},   // portrait sheet, bound at a side
                              {10020, EdgeTop, kInnerShort},   // portrait sheet, bound at the top
                              {10022, EdgeLeft, kInnerShort}}; // landscape sheet, bound at a side
    for (const auto &p : punches)
        for (int holes = 2; holes <= 4; holes++) {
            bool vertical = p[1] == EdgeLeft;
            int id = p[0] + 4 * (holes - 2);
            b.Pair(id, id + 1, vertical ? 12 : p[2], vertical ? p[2] : 12, Role::Punch, p[1] * 10 + holes);
        }
}

void AddMarksAndPictures(Builder &b)
{
    // Information balloons and the hint bulb.
    b.Pair(198, 199, 21, 22, Role::Balloon, 0);
    b.Pair(200, 201, 21, 22, Role::Balloon, 0);
    b.Pair(202, 203, 26, 17, Role::Balloon, 1);
    b.Pair(403, 404, 21, 22, Role::Balloon, 2);
    b.Pair(405, 406, 21, 22, Role::Balloon, 0);
    b.Pair(410, 411, 32, 32, Role::Bulb);
    // Check-box state strip of list views, one bit per pixel.
    const ImageShape &check = imageshape::CheckStates;
    b.Add(check.image, check.cellWidth, check.cellHeight * check.cells, 1, Role::CheckStrip, 0, check.cells);
    b.AddMask(check.mask, check.image, 1);
    b.bitmaps[check.image].mask = check.mask;
    // Device mark (also the device form's icon in the overlay form lists).
    b.Pair(188, 189, 16, 16, Role::Device);
    // Toner marks black, cyan, magenta, yellow.
    b.Add(455, 32, 32, 4, Role::TonerMark, 0);
    b.Add(457, 32, 32, 4, Role::TonerMark, 14);
    b.Add(459, 32, 32, 4, Role::TonerMark, 13);
    b.Add(461, 32, 32, 4, Role::TonerMark, 11);
    // Colour adjustment previews: 8 bits with 21, 14 and 30 colours, masks of one bit.
    b.Add(485, 48, 48, 8, Role::QualityImage, 0, 1, 21);
    b.Add(487, 48, 48, 8, Role::QualityImage, 1, 1, 14);
    b.Add(489, 48, 48, 8, Role::QualityImage, 2, 1, 30);
    b.AddMask(486, 485, 1);
    b.AddMask(488, 487, 1);
    b.AddMask(490, 489, 1);
    // Sample pictures of the colour-matching settings, a colour and a grey set of ten rows (the
    // grey set's fifth row is its first picture again), with one-bit masks.
    const int colourSamples[10] = {369, 373, 377, 381, 385, 387, 391, 395, 399, 1082};
    const int greySamples[10] = {371, 375, 379, 383, 0, 389, 393, 397, 401, 1084};
    for (int row = 0; row < 10; row++)
        for (int grey = 0; grey < 2; grey++) {
            int id = grey ? greySamples[row] : colourSamples[row];
            if (!id)
                continue;
            b.Add(id, 150, 110, 8, Role::QualitySample, row + 16 * grey, 1, 64);
            b.AddMask(id + 1, id, 1);
        }
    // Colour swatches with their common mask.
    const int swatches[] = {12, 0, 14, 10, 13, 9, 11};   // blue, black, cyan, green, magenta, red, yellow
    const ImageShape &first = imageshape::SwatchBlue;
    for (int i = 0; i < 7; i++) {
        b.Add(first.image + i, first.cellWidth, first.cellHeight, 4, Role::Swatch, swatches[i]);
        b.bitmaps[first.image + i].mask = first.mask;
    }
    b.AddMask(first.mask, first.image);   // all swatches are the same square
}

// The pictures composed from the drawing vocabulary.
struct Composer {
    Builder &b;
    // An image drawn as `pic`; with a mask id, its mask (drawn from the image's shape).
    void Pair(int image, int mask, int w, int h, Pic pic, int variant = 0)
    {
        Single(image, w, h, pic, variant);
        if (mask) {
            b.AddMask(mask, image);
            b.bitmaps[image].mask = mask;
        }
    }
    void Single(int image, int w, int h, Pic pic, int variant = 0)
    {
        b.Add(image, w, h, 4, Role::Picture, (int)pic);
        b.bitmaps[image].variant = variant;
    }
    // A picture of the shared shape table: its size and mask are those the drawing code cuts.
    void Shaped(const ImageShape &s, Pic pic, int variant = 0)
    {
        Pair(s.image, s.mask, s.cellWidth, s.cellHeight * s.cells, pic, variant);
        b.bitmaps[s.image].cells = s.cells;
        b.bitmaps[s.mask].cells = s.cells;
    }
    // A further image drawn through another image's mask: the same outline, other colours.
    void SharingMask(int image, int owner, Pic pic, int variant)
    {
        const ImageSpec &o = b.bitmaps.at(owner);
        Single(image, o.width, o.height, pic, variant);
        b.bitmaps[image].mask = o.mask;
    }
};

void AddComposedPictures(Builder &b)
{
    namespace is = imageshape;
    Composer c{b};
    // Combo strips and single-cell combo pictures, in the shapes the pages cut.
    c.Shaped(is::FrontCover, Pic::Cover, 0);
    c.Shaped(is::BackCover, Pic::Cover, 1);
    c.Shaped(is::OhpMode, Pic::OhpStrip);
    c.Shaped(is::DuplexLandscape, Pic::DuplexStrip, 1);
    c.Shaped(is::DuplexPortrait, Pic::DuplexStrip, 0);
    c.Shaped(is::BindingEdgeSimplex, Pic::BindingEdgeStrip, 0);
    c.Shaped(is::BindingEdgeDuplex, Pic::BindingEdgeStrip, 1);
    c.Shaped(is::Nup, Pic::NupStrip);
    c.Shaped(is::MethodPrint, Pic::OutputMethod, MethodPrint);
    c.Shaped(is::MethodSecure, Pic::OutputMethod, MethodSecure);
    c.Shaped(is::MethodBox, Pic::OutputMethod, MethodBox);
    c.Shaped(is::MethodBoxPrint, Pic::OutputMethod, MethodBoxPrint);
    c.Shaped(is::MethodHold, Pic::OutputMethod, MethodHold);
    c.Shaped(is::MethodProof, Pic::OutputMethod, MethodProof);
    c.Shaped(is::MethodAuthentication, Pic::OutputMethod, MethodAuth);
    c.Shaped(is::MethodUnavailable, Pic::Unavailable);
    c.Shaped(is::CombinationLandscape, Pic::Combination, 0 * 2 + 1);
    c.Shaped(is::CombinationPortrait, Pic::Combination, 0 * 2);
    c.Shaped(is::CombinationDuplexLandscape, Pic::Combination, 1 * 2 + 1);
    c.Shaped(is::CombinationDuplexPortrait, Pic::Combination, 1 * 2);
    c.Shaped(is::CombinationLandscapeLeft, Pic::Combination, 2 * 2 + 1);
    c.Shaped(is::CombinationLandscapeRight, Pic::Combination, 3 * 2 + 1);
    c.Shaped(is::CombinationPortraitLeft, Pic::Combination, 4 * 2);
    c.Shaped(is::CombinationPortraitRight, Pic::Combination, 5 * 2);
    const std::pair<ImageShape, int> folds[] = {
        {is::FoldHalf, resimg::FoldHalf}, {is::FoldOuterTriSingle, resimg::FoldOuterTriSingle},
        {is::FoldInnerTriSingle, resimg::FoldInnerTriSingle}, {is::FoldZA3, resimg::FoldZA3}, {is::FoldZB4, resimg::FoldZB4},
        {is::FoldTriIn, resimg::FoldTriIn}, {is::FoldTriOut, resimg::FoldTriOut}, {is::FoldZ, resimg::FoldZ},
        {is::FoldSaddleTrim, resimg::FoldSaddleTrim}, {is::FoldSaddle, resimg::FoldSaddle},
        {is::FoldSaddleMulti, resimg::FoldSaddleMulti}, {is::FoldHalfMulti, resimg::FoldHalfMulti},
        {is::FoldGate, resimg::FoldGate}, {is::FoldRoll, resimg::FoldRoll}};
    for (const auto &f : folds)
        c.Shaped(f.first, Pic::Fold, f.second);
    c.Shaped(is::NupOrder, Pic::NupOrderStrip);
    c.Shaped(is::BorderKind, Pic::BorderKindStrip);
    c.Shaped(is::CopyProtectAngle, Pic::CopyProtectStrip, 0);
    c.Shaped(is::CopyProtectPlacement, Pic::CopyProtectStrip, 1);
    c.Shaped(is::CopyProtectEffect, Pic::CopyProtectStrip, 2);
    c.Shaped(is::PresetIcons, Pic::PresetStrip);
    c.Shaped(is::WatermarkScope, Pic::ScopeStrip);
    c.Shaped(is::StampPosition, Pic::StampStrip);

    // The Basics page's state pictures.
    c.Pair(192, 193, 32, 32, Pic::Orientation, 0);
    c.Pair(408, 409, 32, 32, Pic::Orientation, 1);
    c.Pair(194, 195, 32, 32, Pic::Collate, 1);
    c.Pair(196, 197, 32, 32, Pic::Collate, 0);
    c.Pair(6073, 6074, 32, 32, Pic::JobOffset, 1);
    c.Pair(6075, 6076, 32, 32, Pic::JobOffset, 0);
    c.Pair(431, 432, 16, 16, Pic::SizeArrow);

    // Preview marks. Page-turning sides run along the free edge of the paper, 2 pixels beyond
    // each end: vertical ones 12 wide, horizontal ones 12 high.
    const int sideColour[8] = {425, 423, 421, 419, 417, 415, 429, 427};
    const int sideGrey[8] = {11008, 11006, 11004, 11048, 11002, 11000, 11010, 11050};
    for (int g = 0; g < 8; g++) {
        bool landscape = g >= 2 && g <= 5, vertical = g == 0 || g == 1 || g == 4 || g == 5;
        int along = (landscape == vertical ? kSheetShort : kSheetLong) + 4;
        int w = vertical ? 12 : along, h = vertical ? along : 12;
        c.Pair(sideColour[g], sideColour[g] + 1, w, h, Pic::DuplexSide, g);
        c.Pair(sideGrey[g], sideGrey[g] + 1, w, h, Pic::DuplexSide, g + 8);
    }
    // Binding bars along the inner paper's edge, as long as it, with (+2 ids) and without the
    // binding margin.
    const int bars[4][3] = {{433, kInnerLong, 10}, {437, 10, kInnerLong}, {441, kInnerShort, 10}, {445, 10, kInnerShort}};
    for (int k = 0; k < 4; k++)
        for (int margin = 0; margin < 2; margin++)
            c.Pair(bars[k][0] + 2 * margin, bars[k][0] + 2 * margin + 1, bars[k][1], bars[k][2], Pic::BindingBar,
                   k + 4 * margin);
    c.Single(331, kPaperLong, kPaperShort, Pic::OverlayForm, 1);
    c.Single(332, kPaperShort, kPaperLong, Pic::OverlayForm, 0);
    b.bitmaps[331].andOnly = b.bitmaps[332].andOnly = true;
    // Booklets: the fold line over the sheet, the overlay on one page, the spine (drawn with
    // SRCAND alone) and the finished booklet beside the sheet.
    c.Pair(11012, 11013, kSheetLong, kSheetShort + 4, Pic::BookletCentre, 0);
    c.Pair(11014, 11015, 6, kSheetShort + 4, Pic::BookletCentre, 1);
    c.Pair(11016, 11017, kSheetShort + 4, kSheetLong, Pic::BookletCentre, 2);
    c.Pair(11052, 11053, kSheetShort + 4, 6, Pic::BookletCentre, 3);
    c.Pair(11018, 11019, 80, 52, Pic::BookletOverlay, 0);
    c.Pair(11020, 11021, 52, 80, Pic::BookletOverlay, 1);
    const int spines[4][2] = {{11062, 0}, {11063, 1}, {11022, 2}, {11023, 3}};
    for (const auto &s : spines) {
        bool landscape = s[1] & 1;
        c.Single(s[0], landscape ? 12 : kSheetShort - 2, landscape ? kSheetShort - 2 : 12, Pic::BookletSpine, s[1]);
        b.bitmaps[s[0]].andOnly = true;
    }
    const int finished[4][4] = {{11032, 11034, 11036, 11038}, {11040, 11042, 11044, 11046},
                                {11024, 11026, 11028, 11030}, {11054, 11056, 11058, 11060}};
    for (int row = 0; row < 4; row++)
        for (int col = 0; col < 4; col++)
            c.Pair(finished[row][col], finished[row][col] + 1, 28, 28, Pic::FinishedBooklet, row * 4 + col);

    // Pictures of the layout dialogs.
    c.Pair(469, 470, 120, 100, Pic::PrintPosition, 0);
    c.Pair(1020, 1021, 120, 100, Pic::PrintPosition, 1);
    c.Pair(1022, 1023, 120, 100, Pic::PrintPosition, 2);
    c.Pair(471, 472, 24, 24, Pic::FeedDirection);
    // Binding-margin pictures by mode, orientation and binding side: image, mask.
    const int margins[16][3] = {
        {1024, 1036, SideLeft},  {1025, 1037, SideRight}, {1026, 1038, SideTop}, {1074, 1075, SideBottom},   // parallel portrait
        {1027, 1039, SideLeft},  {1028, 1040, SideRight}, {1029, 1041, SideTop}, {1076, 1077, SideBottom},   // parallel landscape
        {1030, 1042, SideLeft},  {1031, 1043, SideRight}, {1032, 1044, SideTop}, {1078, 1079, SideBottom},   // shrink portrait
        {1033, 1045, SideLeft},  {1034, 1046, SideRight}, {1035, 1047, SideTop}, {1080, 1081, SideBottom}};  // shrink landscape
    for (int i = 0; i < 16; i++)
        c.Pair(margins[i][0], margins[i][1], 60, 56, Pic::BindMargin, (i / 8) * 8 + (i / 4 % 2) * 4 + margins[i][2]);

    // Per-page and index-paper pictures: the sheets share one mask each.
    c.Pair(1015, 1016, 190, 168, Pic::PerPageSheet, 0);
    c.SharingMask(1019, 1015, Pic::PerPageSheet, 1);
    c.Pair(464, 465, 116, 146, Pic::TabPicture, 0);
    const int tabs[][2] = {{463, 2}, {466, 3}, {467, 4}, {468, 5}};
    for (const auto &t : tabs)
        c.SharingMask(t[0], 464, Pic::TabPicture, t[1]);
    c.Single(6077, 64, 88, Pic::TabSheet, 0);
    c.Single(462, 64, 88, Pic::TabSheet, 1);

    // Copy protection pictures (also the "on" cells of the function panel).
    c.Pair(11108, 11109, 32, 32, Pic::CopyProtect, 0);
    c.Pair(11110, 11111, 32, 32, Pic::CopyProtect, 1);

    // Function-panel icons.
    const int fn = 24;
    const int functions[][2] = {
        {801, FnCreateForm}, {803, FnPrint}, {805, FnHold}, {807, FnSecure}, {809, FnProof}, {811, FnBoxOverlay},
        {813, FnTandem}, {815, FnBoxPrintOverlay}, {1086, FnAuthPrint}, {817, FnImageShiftOff}, {819, FnImageShiftOn},
        {821, FnChapterOff}, {823, FnChapterOn}, {825, FnDivideOff}, {827, FnDivideOn}, {833, FnFinishingOff},
        {837, FnCentreStaple}, {839, FnCentreStapleTrim},
        {829, FnFoldBase + FoldOuterTriSingle}, {831, FnFoldBase + FoldInnerTriSingle}, {841, FnFoldBase + FoldZA3},
        {843, FnFoldBase + FoldZB4}, {845, FnFoldBase + FoldGeneric}, {847, FnFoldBase + FoldZ},
        {849, FnFoldBase + FoldTriIn}, {851, FnFoldBase + FoldTriOut}, {853, FnFoldBase + FoldSaddle},
        {855, FnFoldBase + FoldSaddleTrim}, {857, FnFoldBase + FoldSaddle}, {859, FnFoldBase + FoldSaddleMulti},
        {861, FnFoldBase + FoldHalfMulti}, {863, FnFoldBase + FoldGate}, {865, FnFoldBase + FoldRoll},
        {867, FnBackCoverBlank}, {869, FnBackCoverPrinted}, {871, FnCoverBase}, {873, FnCoverBaseOn},
        {875, FnCoverBasePerPage}, {877, FnFrontCoverBlank}, {879, FnFrontCoverPrinted}, {881, FnInserterBack},
        {883, FnInserterFront}, {948, FnUserAuthOff}, {950, FnUserAuthOn}, {952, FnAccountOff}, {954, FnAccountOn},
        {956, FnCopyProtectOff}, {11112, FnOverlayNone}, {11114, FnOverlay}, {11116, FnOverlayCreate},
        {11118, FnWatermark}, {11120, FnWatermarkOverlay}, {11122, FnWatermarkCreate}, {11124, FnPageNumber},
        {11126, FnStampNone}, {11128, FnDateAndPage}, {11130, FnDate}, {11132, FnHeaderFooterNone},
        {11134, FnFooter}, {11136, FnHeader}, {11138, FnHeaderFooter}};
    for (const auto &f : functions)
        c.Pair(f[0], f[0] + 1, fn, fn, Pic::Function, f[1]);
    // Colour settings: colour images 910-928, grey 930-946, by colour mode.
    const int colourModes[10][2] = {{910, 930}, {922, 940}, {924, 942}, {918, 938}, {928, 946},
                                    {912, 932}, {920, 930}, {914, 934}, {916, 936}, {926, 944}};
    for (int m = 0; m < 10; m++)
        for (int grey = 0; grey < 2; grey++)
            if (!b.bitmaps.count(colourModes[m][grey]))
                c.Pair(colourModes[m][grey], colourModes[m][grey] + 1, fn, fn, Pic::Function, FnColourBase + 2 * m + grey);
    // OHP interleaving and the watermark: three images through one mask each.
    c.Pair(897, 898, fn, fn, Pic::Function, FnOhpOn);
    c.SharingMask(899, 897, Pic::Function, FnOhpOff);
    c.SharingMask(900, 897, Pic::Function, FnOhpPrinted);
    c.Pair(907, 906, fn, fn, Pic::Function, FnWatermarkOff);
    c.SharingMask(908, 907, Pic::Function, FnWatermarkOn);
    c.SharingMask(909, 907, Pic::Function, FnWatermarkBackground);
}

}  // namespace

std::vector<ImageSpec> BuildImageTable()
{
    Builder b;
    AddPreview(b);
    AddMarksAndPictures(b);
    AddComposedPictures(b);
    b.Add(1012, 16, 16, 4, Role::Tile);
    // Every other id of the library: no code names its meaning, so it shows its family plainly.
    for (const Range &r : kBitmapRanges)
        for (int id = r.first; id <= r.last; id++)
            if (!b.bitmaps.count(id)) {
                b.Add(id, r.width, r.height, 4, Role::Picture, (int)Pic::Neutral);
                b.bitmaps[id].variant = r.family;
            }

    std::vector<ImageSpec> out;
    for (const auto &kv : b.bitmaps)
        out.push_back(kv.second);

    // Icons: 31 groups; the dialogs' own icons (453, 473, 474) and the printer icon 135 carry a
    // 16 x 16 image beside the 32 x 32 one (35 images in all).
    const int icons[] = {135, 136, 137, 138, 140, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152,
                         453, 454, 456, 458, 460, 473, 474, 477, 478, 479, 1054, 1055, 1056, 1057, 1058};
    for (int id : icons) {
        bool two = id == 135 || id == 453 || id == 473 || id == 474;
        ImageSpec icon{Kind::Icon, id, 32, 32, 4, Role::Icon, (int)Pic::Printer, 0, two ? 2 : 1, 0};
        if (id < 453) {
            static const int printers[] = {135, 136, 137, 138, 140, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152};
            for (int k = 0; k < PrinterKinds; k++)
                if (printers[k] == id)
                    icon.variant = k;
        } else if (id < 473) {
            icon.arg = (int)Pic::PerPageIcon;
            icon.variant = id == 453 ? 0 : (id - 452) / 2;
        } else if (id < 477) {
            icon.arg = (int)Pic::Orientation;
            icon.variant = id == 474;
        } else {
            icon.arg = (int)Pic::PresetIcon;
            icon.variant = id < 1000 ? id - 477 : id - 1054 + 3;
        }
        out.push_back(icon);
    }
    out.push_back(ImageSpec{Kind::Cursor, 10032, 32, 32, 1, Role::Cursor, 0, 0, 1, 0});
    out.push_back(ImageSpec{Kind::Cursor, 10033, 32, 32, 1, Role::Cursor, 1, 0, 1, 0});
    return out;
}

}  // namespace resimg
