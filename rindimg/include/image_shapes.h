// The shapes of the image library's pictures that the user interface cuts into cells: the image,
// its mask, the size of one cell and the number of cells stacked vertically. The picture
// generator (tools/resimg) draws each of these pictures in exactly this shape, and the drawing code
// cuts its cells by it, so that the two cannot drift apart.
#pragma once

struct ImageShape {
    unsigned short image, mask;
    unsigned char cellWidth, cellHeight;
    unsigned char cells;   // stacked vertically: the bitmap is cells x cellHeight high
};

// name, image, mask, cell width, cell height, cells
#define TQ_IMAGE_SHAPES(X)                                                                                  \
    /* combo strips of the document pages */                                                                \
    X(FrontCover, 178, 180, 32, 32, 5)       /* no cover, blank, printed, printed face, printed both */    \
    X(BackCover, 181, 182, 32, 32, 5)                                                                       \
    X(OhpMode, 183, 184, 32, 32, 3)          /* other, blank interleaf, printed interleaf */              \
    X(DuplexLandscape, 449, 450, 32, 32, 4)  /* one-sided, two-sided, booklet, booklet unavailable */      \
    X(DuplexPortrait, 451, 452, 32, 32, 4)                                                                  \
    X(BindingEdgeSimplex, 6069, 6070, 32, 32, 8) /* portrait left, right, top, bottom; landscape top,   */ \
    X(BindingEdgeDuplex, 6071, 6072, 32, 32, 8)  /* bottom, left, right                                  */ \
    X(Nup, 6050, 6051, 32, 32, 28)           /* pages per sheet by orientation, posters, greyed posters */ \
    /* output methods and the unavailable overlay of the Basics page */                                    \
    X(MethodPrint, 767, 768, 32, 32, 1)                                                                     \
    X(MethodSecure, 769, 770, 32, 32, 1)                                                                    \
    X(MethodBox, 771, 772, 32, 32, 1)                                                                       \
    X(MethodBoxPrint, 773, 774, 32, 32, 1)                                                                  \
    X(MethodHold, 775, 776, 32, 32, 1)                                                                      \
    X(MethodProof, 777, 778, 32, 32, 1)                                                                     \
    X(MethodUnavailable, 779, 780, 32, 32, 1)                                                               \
    X(MethodAuthentication, 781, 782, 32, 32, 1)                                                            \
    /* combination pictures of the Layout page */                                                           \
    X(CombinationLandscape, 963, 964, 32, 32, 1)                                                            \
    X(CombinationPortrait, 965, 966, 32, 32, 1)                                                             \
    X(CombinationDuplexLandscape, 967, 968, 32, 32, 1)                                                      \
    X(CombinationLandscapeLeft, 969, 970, 32, 32, 1)                                                        \
    X(CombinationLandscapeRight, 971, 972, 32, 32, 1)                                                       \
    X(CombinationDuplexPortrait, 973, 974, 32, 32, 1)                                                       \
    X(CombinationPortraitRight, 975, 976, 32, 32, 1)                                                        \
    X(CombinationPortraitLeft, 978, 977, 32, 32, 1)                                                         \
    /* fold pictures of the Finishing page */                                                               \
    X(FoldHalf, 988, 979, 32, 32, 1)                                                                        \
    X(FoldOuterTriSingle, 980, 981, 32, 32, 1)                                                              \
    X(FoldInnerTriSingle, 982, 983, 32, 32, 1)                                                              \
    X(FoldZA3, 984, 985, 32, 32, 1)                                                                         \
    X(FoldZB4, 986, 987, 32, 32, 1)                                                                         \
    X(FoldTriIn, 990, 991, 32, 32, 1)                                                                       \
    X(FoldTriOut, 992, 993, 32, 32, 1)                                                                      \
    X(FoldZ, 994, 995, 32, 32, 1)                                                                           \
    X(FoldSaddleTrim, 996, 997, 32, 32, 1)                                                                  \
    X(FoldSaddle, 998, 989, 32, 32, 1)                                                                      \
    X(FoldSaddleMulti, 1000, 1001, 32, 32, 1)                                                               \
    X(FoldHalfMulti, 1002, 1003, 32, 32, 1)                                                                 \
    X(FoldGate, 1004, 1005, 32, 32, 1)                                                                      \
    X(FoldRoll, 1006, 999, 32, 32, 1)                                                                       \
    /* strips of the layout, stamp, copy-protect, watermark and preset dialogs */                          \
    X(NupOrder, 5191, 5190, 32, 32, 12)                                                                     \
    X(BorderKind, 1008, 1007, 32, 32, 4)     /* frame portrait, landscape; lines portrait, landscape */    \
    X(StampPosition, 1064, 1065, 32, 32, 18) /* nine places, two cells each */                              \
    X(CopyProtectAngle, 11100, 11101, 32, 32, 3)                                                            \
    X(CopyProtectPlacement, 11104, 11105, 32, 32, 4)                                                        \
    X(CopyProtectEffect, 11106, 11107, 32, 32, 3)                                                           \
    X(PresetIcons, 480, 481, 16, 16, 12)                                                                    \
    X(WatermarkScope, 482, 483, 16, 16, 2)   /* printer-wide, per-user */                                  \
    X(CheckStates, 10034, 10035, 15, 15, 3)  /* nothing, empty box, ticked box */                          \
    /* colour swatches, one mask for all */                                                                 \
    X(SwatchBlue, 1067, 1063, 16, 16, 1)                                                                    \
    X(SwatchBlack, 1068, 1063, 16, 16, 1)                                                                   \
    X(SwatchCyan, 1069, 1063, 16, 16, 1)                                                                    \
    X(SwatchGreen, 1070, 1063, 16, 16, 1)                                                                   \
    X(SwatchMagenta, 1071, 1063, 16, 16, 1)                                                                 \
    X(SwatchRed, 1072, 1063, 16, 16, 1)                                                                     \
    X(SwatchYellow, 1073, 1063, 16, 16, 1)

namespace imageshape {
#define TQ_IMAGE_SHAPE_NAMED(name, image, mask, w, h, cells) constexpr ImageShape name = {image, mask, w, h, cells};
TQ_IMAGE_SHAPES(TQ_IMAGE_SHAPE_NAMED)
#undef TQ_IMAGE_SHAPE_NAMED
}  // namespace imageshape

#define TQ_IMAGE_SHAPE_ROW(name, image, mask, w, h, cells) {image, mask, w, h, cells},
inline constexpr ImageShape kImageShapes[] = {TQ_IMAGE_SHAPES(TQ_IMAGE_SHAPE_ROW)};
#undef TQ_IMAGE_SHAPE_ROW

// The shape of the picture `image`, or an empty shape (no cells) when no code cuts it.
constexpr ImageShape ImageShapeOf(unsigned image)
{
    for (const ImageShape &s : kImageShapes)
        if (s.image == image)
            return s;
    return ImageShape{0, 0, 0, 0, 0};
}
