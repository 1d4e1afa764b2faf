// The picture table of TQDRLAVR. Rows with a role the user-interface code relies on come first
// (previews, marks, strips, pictures of the dialogs); every other id of the library's id list is a
// picture of its family with the family's default size.
#include "image_table.h"

#include <algorithm>
#include <map>

namespace resimg {
namespace {

enum Family {
    FamDialog, FamPreview, FamContents, FamPageNumber, FamDuplex, FamBinding, FamFunction, FamPerPage,
    FamPosition, FamMargin, FamStaple, FamPunch, FamCopyProtect, FamPreset, FamWatermark, FamNup,
    FamBooklet, FamQuality, FamColour, FamCheck, FamCount
};

const char *const kFamilyCodes[FamCount] = {"DL", "PV", "CT", "PN", "DX", "BD", "FN", "PP", "PO", "BM",
                                            "ST", "PU", "CP", "PR", "WM", "NU", "BK", "QL", "CL", "CK"};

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

struct Builder {
    std::map<int, ImageSpec> bitmaps;

    void Add(int id, int w, int h, int depth, Role role, int arg = 0, int cells = 1, int colours = 0)
    {
        bitmaps[id] = ImageSpec{Kind::Bitmap, id, w, h, depth, role, arg, 0, cells, colours};
    }
    void AddMask(int id, int imageId, int depth = 4)
    {
        const ImageSpec &img = bitmaps.at(imageId);
        bitmaps[id] = ImageSpec{Kind::Bitmap, id, img.width, img.height, depth, Role::Mask, 0, imageId, img.cells, 0};
    }
    // An image and its mask.
    void Pair(int image, int mask, int w, int h, Role role, int arg = 0, int cells = 1)
    {
        Add(image, w, h, 4, role, arg, cells);
        AddMask(mask, image);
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

    // Two-colour indicators by the palette index of the second colour (the first is black).
    const int twoColour[][2] = {{9956, 9}, {9958, 14}, {9960, 10}, {9962, 11}, {9964, 12}, {9966, 13}};
    for (const auto &t : twoColour)
        b.Pair(t[0], t[0] + 1, 24, 27, Role::TwoColour, t[1]);

    // Staple marks: image even, mask odd; corners and edges of the sheet.
    const int staples[][2] = {{9988, CornerTopLeft}, {9990, CornerTopLeft}, {9992, CornerTopRight}, {9994, CornerTopRight},
                              {9996, EdgeLeft}, {9998, EdgeTop}, {10000, EdgeRight}, {10002, EdgeLeft},
                              {10004, EdgeTop}, {10006, EdgeTop}, {11064, EdgeLeft}};
    for (const auto &s : staples) {
        bool vertical = s[1] == EdgeLeft || s[1] == EdgeRight;
        int w = s[1] >= CornerTopLeft ? 20 : vertical ? 12 : 40, h = s[1] >= CornerTopLeft ? 20 : vertical ? 40 : 12;
        b.Pair(s[0], s[0] + 1, w, h, Role::Staple, s[1]);
    }
    // Punch holes: groups A and B on each edge, two to four holes and the multi-hole row.
    const int punches[][3] = {{10008, EdgeLeft, 2}, {10010, EdgeTop, 2}, {10012, EdgeLeft, 3}, {10014, EdgeTop, 3},
                              {10016, EdgeLeft, 4}, {10018, EdgeTop, 4}, {10020, EdgeLeft, 9}, {10022, EdgeTop, 9},
                              {10024, EdgeRight, 2}, {10026, EdgeRight, 3}, {10028, EdgeRight, 4}, {10030, EdgeRight, 9}};
    for (const auto &p : punches) {
        bool vertical = p[1] != EdgeTop;
        b.Pair(p[0], p[0] + 1, vertical ? 12 : 48, vertical ? 48 : 12, Role::Punch, p[1] * 10 + p[2]);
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
    b.Add(10034, 15, 45, 1, Role::CheckStrip, 0, 3);
    b.AddMask(10035, 10034, 1);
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
    for (int i = 0; i < 7; i++)
        b.Add(1067 + i, 16, 16, 4, Role::Swatch, swatches[i]);
    b.AddMask(1063, 1067);   // all swatches are the same square
    // Strips of 16 x 16 or 32 x 32 cells stacked vertically.
    b.Add(480, 16, 16 * 12, 4, Role::Strip, FamPreset, 12);
    b.AddMask(481, 480);
    b.Add(482, 16, 32, 4, Role::Strip, FamWatermark, 2);
    b.AddMask(483, 482);
    b.Add(5191, 32, 32 * 12, 4, Role::Strip, FamNup, 12);
    b.AddMask(5190, 5191);
    b.Add(1008, 32, 32 * 4, 4, Role::Strip, FamNup, 4);
    b.AddMask(1007, 1008);
    b.Add(1064, 32, 32 * 18, 4, Role::Strip, FamPosition, 18);   // nine stamp places, two cells each
    b.AddMask(1065, 1064);
    b.Add(11100, 32, 32 * 3, 4, Role::Strip, FamCopyProtect, 3);
    b.AddMask(11101, 11100);
    b.Add(11104, 32, 32 * 4, 4, Role::Strip, FamCopyProtect, 4);
    b.AddMask(11105, 11104);
    b.Add(11106, 32, 32 * 3, 4, Role::Strip, FamCopyProtect, 3);
    b.AddMask(11107, 11106);
}

// Image/mask pairs of the families whose members no code draws by a role of its own.
void AddFamilyPairs(Builder &b)
{
    auto pair = [&](int image, int mask, int w, int h, Family f) {
        if (!b.bitmaps.count(image)) {
            b.Add(image, w, h, 4, Role::Family, f);
            b.AddMask(mask, image);
        }
    };
    for (int id = 415; id <= 427; id += 2)
        pair(id, id + 1, 16, 16, FamDuplex);
    for (int id = 433; id <= 445; id += 2)
        pair(id, id + 1, 16, 16, FamBinding);
    for (int id = 11000; id <= 11060; id += 2)
        pair(id, id + 1, 16, 16, FamDuplex);
    pair(429, 430, 16, 16, FamDuplex);
    for (int id = 801; id <= 883; id += 2)
        pair(id, id + 1, 24, 24, FamFunction);
    for (int id = 910; id <= 946; id += 2)
        pair(id, id + 1, 24, 24, FamFunction);
    for (int id = 948; id <= 956; id += 2)
        pair(id, id + 1, 24, 24, FamFunction);
    for (int id = 11108; id <= 11110; id += 2)
        pair(id, id + 1, 32, 32, FamCopyProtect);
    for (int id = 11112; id <= 11138; id += 2)
        pair(id, id + 1, 24, 24, FamFunction);
    pair(897, 898, 24, 24, FamFunction);
    b.Add(899, 24, 24, 4, Role::Family, FamFunction);   // drawn with mask 898
    b.Add(900, 24, 24, 4, Role::Family, FamFunction);
    pair(907, 906, 24, 24, FamFunction);
    b.Add(908, 24, 24, 4, Role::Family, FamFunction);    // drawn with mask 906
    b.Add(909, 24, 24, 4, Role::Family, FamFunction);
    pair(1086, 1087, 24, 24, FamFunction);
    pair(464, 465, 32, 32, FamPerPage);
    pair(1015, 1016, 32, 32, FamPerPage);
    pair(469, 470, 48, 48, FamPosition);
    pair(1020, 1021, 48, 48, FamPosition);
    pair(1022, 1023, 48, 48, FamPosition);
    pair(471, 472, 16, 16, FamPosition);
    pair(6050, 6051, 48, 48, FamBooklet);
    // Binding-margin pictures 1024-1035 with masks 1036-1047; 1074-1081 mask the first eight
    // pictures again for the back side.
    for (int i = 0; i < 12; i++)
        pair(1024 + i, 1036 + i, 48, 48, FamMargin);
    for (int i = 0; i < 8; i++)
        b.AddMask(1074 + i, 1024 + i);
    b.Add(1012, 16, 16, 4, Role::Tile);
    // The Basics page's state pictures: orientation, collate and job offset, the arrow between the
    // paper sizes, and the output methods' 32 x 32 pictures with the unavailable overlay.
    const int states[] = {192, 194, 196, 408};
    for (int id : states)
        pair(id, id + 1, 32, 32, FamDialog);
    for (int id = 6073; id <= 6075; id += 2)
        pair(id, id + 1, 32, 32, FamPerPage);
    pair(431, 432, 16, 16, FamDialog);
    for (int id = 767; id <= 781; id += 2)
        pair(id, id + 1, 32, 32, FamDialog);
}

}  // namespace

const char *FamilyCode(int family)
{
    return family >= 0 && family < FamCount ? kFamilyCodes[family] : "??";
}

std::vector<ImageSpec> BuildImageTable()
{
    Builder b;
    AddPreview(b);
    AddMarksAndPictures(b);
    AddFamilyPairs(b);
    // Every other id of the library: a picture of its range's family.
    for (const Range &r : kBitmapRanges)
        for (int id = r.first; id <= r.last; id++)
            if (!b.bitmaps.count(id))
                b.Add(id, r.width, r.height, 4, Role::Family, r.family);

    std::vector<ImageSpec> out;
    for (const auto &kv : b.bitmaps)
        out.push_back(kv.second);

    // Icons: 31 groups; the dialogs' own icons (453, 473, 474) and the printer icon 135 carry a
    // 16 x 16 image beside the 32 x 32 one (35 images in all).
    const int icons[] = {135, 136, 137, 138, 140, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152,
                         453, 454, 456, 458, 460, 473, 474, 477, 478, 479, 1054, 1055, 1056, 1057, 1058};
    for (int id : icons) {
        bool two = id == 135 || id == 453 || id == 473 || id == 474;
        out.push_back(ImageSpec{Kind::Icon, id, 32, 32, 4, Role::Icon, id < 400 ? FamDialog : id < 1000 ? FamPerPage : FamPreset, 0,
                                two ? 2 : 1, 0});
    }
    out.push_back(ImageSpec{Kind::Cursor, 10032, 32, 32, 1, Role::Cursor, 0, 0, 1, 0});
    out.push_back(ImageSpec{Kind::Cursor, 10033, 32, 32, 1, Role::Cursor, 1, 0, 1, 0});
    return out;
}

}  // namespace resimg
