// The table of every picture of the image library TQDRLAVR: one row per bitmap, icon group and
// cursor group, with its size, depth and role. The generator draws each picture from its row; the
// tests read the same table to know what the library must hold.
#pragma once

#include <cstdint>
#include <vector>

namespace resimg {

enum class Kind { Bitmap, Icon, Cursor };

// What a picture shows. The argument of a row (ImageSpec::arg) refines it, as noted.
enum class Role {
    Family,        // a picture no code names by role: its family's frame, letters and id (arg: family)
    Mask,          // the mask of the picture ImageSpec::maskOf: black where that picture draws
    Balloon,       // information balloon; arg: pointer direction (0 down, 1 right, 2 up)
    Bulb,          // light bulb of the hint area
    CheckStrip,    // three cells stacked: nothing, empty box, ticked box
    PageNumber,    // page-number mark; arg: the number, negative when drawn upside down
    Staple,        // staple mark; arg: Edge
    Punch,         // punch holes; arg: Edge * 10 + hole count
    Sheet,         // a sheet of paper; arg: 0 portrait, 1 landscape, + 10 * poster tiles per side,
                   // + 100 adhesive binding on the long edge
    Contents,      // page contents; arg: colour (0/1) + 2 * landscape + 4 * N-up + 32 * zoom column
    Frame,         // N-up frame around the cells; arg: landscape
    CellLines,     // lines between N-up cells; arg: landscape + 2 * cells
    Tile,          // background tile of the preview
    TwoColour,     // two-colour indicator; arg: palette index of the second colour
    TonerMark,     // toner drop; arg: palette index
    Swatch,        // colour swatch; arg: palette index
    QualityImage,  // 8-bit preview of a colour adjustment; arg: 0 brightness, 1 saturation, 2 contrast
    QualitySample, // 8-bit sample picture of a colour-matching setting; arg: row + 16 for the grey set
    Strip,         // cells stacked vertically; arg: family
    Device,        // device mark (printer)
    Icon,          // icon group; arg: family
    Cursor,        // cursor group; arg: 0 hand, 1 drag
};

enum Edge { EdgeLeft = 0, EdgeTop = 1, EdgeRight = 2, EdgeBottom = 3, CornerTopLeft = 4, CornerTopRight = 5 };

struct ImageSpec {
    Kind kind;
    int id;
    int width, height;
    int depth;        // bits per pixel
    Role role;
    int arg;
    int maskOf;       // for Role::Mask: the image id
    int cells;        // strips: cells stacked vertically (height = cells * cell height);
                      // icon groups: images in the group (32 x 32, and 16 x 16 when 2)
    int colours;      // colours in the palette (0: all the depth allows)
};

// Builds the whole table, bitmaps first (ascending id), then icons, then cursors.
std::vector<ImageSpec> BuildImageTable();

// Two-letter code and name of a family (the arg of Role::Family, Role::Strip and Role::Icon).
const char *FamilyCode(int family);

}  // namespace resimg
