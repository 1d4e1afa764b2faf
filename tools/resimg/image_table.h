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
    Picture,       // a picture composed from the drawing vocabulary; arg: Pic, variant refines it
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
    Device,        // device mark (printer)
    Icon,          // icon group; arg: Pic, variant refines it
    Cursor,        // cursor group; arg: 0 hand, 1 drag
};

// The pictures composed from the drawing vocabulary (Role::Picture and Role::Icon), with what their
// variant selects.
enum class Pic {
    Neutral,          // a plain picture of its family where no code names a meaning; variant: Family
    StampStrip,       // stamp places: nine places, two cells each
    Cover,            // cover strip; variant 0 front, 1 back
    OhpStrip,         // OHP interleaving modes
    Orientation,      // variant 0 portrait, 1 landscape
    Collate,          // variant 1 collated sets, 0 uncollated
    JobOffset,        // variant 1 offset sets, 0 straight
    SizeArrow,        // from the paper size to the output size
    OutputMethod,     // variant: Method
    Unavailable,      // overlay of an unavailable choice
    DuplexSide,       // page-turning side; variant: g (0-7) + 8 for the grey set
    BindingBar,       // binding edge of the preview; variant: Bar + 4 with the binding margin
    DuplexStrip,      // variant 1 on a landscape sheet
    BindingEdgeStrip, // variant 1 two-sided
    NupStrip,
    NupOrderStrip,
    BorderKindStrip,
    Combination,      // variant: mode * 2 + landscape (modes 0-5)
    Fold,             // variant: Fold
    BindMargin,       // variant: shrink * 8 + landscape * 4 + Side
    PrintPosition,    // variant 0 top, 1 centre, 2 back edge
    FeedDirection,
    PerPageSheet,     // variant 1 two-sided
    TabPicture,       // tab sheet of the index paper dialog; variant: tabs (0: many)
    TabSheet,         // small tab sheet; variant 1 two-sided
    PresetStrip,
    ScopeStrip,       // printer-wide and per-user marks
    CopyProtectStrip, // variant 0 text angle, 1 placement, 2 effect
    CopyProtect,      // variant 0 pattern stamp, 1 composite copy protect
    Function,         // function-panel icon; variant: Func
    OverlayForm,      // overlay form over the paper (SRCAND); variant 1 landscape
    BookletOverlay,   // variant 1 landscape
    BookletCentre,    // variant: 0 landscape whole sheet, 1 landscape line, 2 portrait whole, 3 portrait line
    BookletSpine,     // (SRCAND) variant 1 landscape, + 2 with the binding margin
    FinishedBooklet,  // variant: row * 4 + column
    CheckNeutral,     // the check family's further states; variant: index
    Printer,          // icons of the printer view and dialogs; variant: PrinterKind
    PerPageIcon,      // per-page list icons; variant 0 blank insert, 1 one-sided, 2 two-sided, 3/4 tab sheet
    PresetIcon,       // preset family icons; variant: index
};

// The families of the library's id ranges (the variant of Pic::Neutral).
enum Family {
    FamDialog, FamPreview, FamContents, FamPageNumber, FamDuplex, FamBinding, FamFunction, FamPerPage,
    FamPosition, FamMargin, FamStaple, FamPunch, FamCopyProtect, FamPreset, FamWatermark, FamNup,
    FamBooklet, FamQuality, FamColour, FamCheck, FamCount
};

enum Method { MethodPrint, MethodSecure, MethodBox, MethodBoxPrint, MethodHold, MethodProof, MethodAuth };
enum Side { SideLeft, SideRight, SideTop, SideBottom };
enum Bar { BarLandscapeTop, BarPortraitSide, BarPortraitTop, BarLandscapeSide };
enum Fold {
    FoldHalf, FoldHalfMulti, FoldTriIn, FoldTriOut, FoldZ, FoldGate, FoldRoll, FoldOuterTriSingle,
    FoldInnerTriSingle, FoldZA3, FoldZB4, FoldSaddle, FoldSaddleMulti, FoldSaddleTrim, FoldGeneric
};
// Function-panel icons; "off" forms come first where a function has both.
enum Func {
    FnCreateForm, FnPrint, FnHold, FnSecure, FnProof, FnBoxOverlay, FnTandem, FnBoxPrintOverlay, FnAuthPrint,
    FnImageShiftOff, FnImageShiftOn, FnChapterOff, FnChapterOn, FnDivideOff, FnDivideOn,
    FnFinishingOff, FnCentreStaple, FnCentreStapleTrim, FnFoldBase,   // + Fold
    FnBackCoverBlank = FnFoldBase + 16, FnBackCoverPrinted, FnCoverBase, FnCoverBaseOn, FnCoverBasePerPage,
    FnFrontCoverBlank, FnFrontCoverPrinted, FnInserterBack, FnInserterFront,
    FnOhpOn, FnOhpOff, FnOhpPrinted, FnWatermarkOff, FnWatermarkOn, FnWatermarkBackground,
    FnColourBase,   // + 2 * colour mode (0 auto ... 8 user, 9 neutral) + 1 for grey
    FnUserAuthOff = FnColourBase + 20, FnUserAuthOn, FnAccountOff, FnAccountOn, FnCopyProtectOff,
    FnOverlayNone, FnOverlay, FnOverlayCreate, FnWatermark, FnWatermarkOverlay, FnWatermarkCreate,
    FnPageNumber, FnStampNone, FnDateAndPage, FnDate, FnHeaderFooterNone, FnFooter, FnHeader, FnHeaderFooter,
    FnNeutral
};
enum PrinterKind {
    PrinterPlain, PrinterColour, PrinterFinisher, PrinterLargeTray, PrinterNetwork, PrinterCassette,
    PrinterLargeCapacity, PrinterStapler, PrinterDuplexUnit, PrinterDisk, PrinterMemory, PrinterManualFeed,
    PrinterOutputBin, PrinterToner, PrinterFax, PrinterCard, PrinterKinds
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
    int variant = 0;  // Role::Picture and Role::Icon: which picture of its kind; strips: per cell
    int mask = 0;     // images: the mask the drawing code draws this image through (0: none)
    bool andOnly = false;   // drawn with SRCAND alone: white where it leaves the screen as it is
};

// Builds the whole table, bitmaps first (ascending id), then icons, then cursors.
std::vector<ImageSpec> BuildImageTable();


}  // namespace resimg
