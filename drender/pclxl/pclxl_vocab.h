// PCL XL vocabulary: data-type tags, attribute identifiers, operator tags and the enumerated
// values the renderer sends. Codes are those of the published PCL XL binary encoding.
#pragma once

#include <windows.h>

// Data-type tags: X(name, tag, element bytes, shape). The shape says how many elements follow
// the tag: 1 scalar, 2 xy, 4 box, 0 array (a uint16 count item, then that many elements).
#define XL_DATA_TYPES(X)                  \
    X(ubyte,        0xC0, 1, 1)           \
    X(uint16,       0xC1, 2, 1)           \
    X(uint32,       0xC2, 4, 1)           \
    X(sint16,       0xC3, 2, 1)           \
    X(sint32,       0xC4, 4, 1)           \
    X(real32,       0xC5, 4, 1)           \
    X(ubyte_array,  0xC8, 1, 0)           \
    X(uint16_array, 0xC9, 2, 0)           \
    X(uint32_array, 0xCA, 4, 0)           \
    X(sint16_array, 0xCB, 2, 0)           \
    X(sint32_array, 0xCC, 4, 0)           \
    X(ubyte_xy,     0xD0, 1, 2)           \
    X(uint16_xy,    0xD1, 2, 2)           \
    X(uint32_xy,    0xD2, 4, 2)           \
    X(sint16_xy,    0xD3, 2, 2)           \
    X(sint32_xy,    0xD4, 4, 2)           \
    X(real32_xy,    0xD5, 4, 2)           \
    X(ubyte_box,    0xE0, 1, 4)           \
    X(uint16_box,   0xE1, 2, 4)           \
    X(uint32_box,   0xE2, 4, 4)           \
    X(sint16_box,   0xE3, 2, 4)           \
    X(sint32_box,   0xE4, 4, 4)

// Tags that are not values: attribute identifiers and embedded-data announcements.
enum XlTag : BYTE
{
// Pastes the name onto the prefix and drops size and shape: X(uint16, 0xC1, 2, 1) becomes
// xlt_uint16 = 0xC1. Within the list an array tag is its scalar tag plus 0x08, an xy tag plus 0x10
// and a box tag plus 0x20, so uint16 gives C1, C9, D1 and E1.
#define XL_TAG_ENUM(name, tag, size, shape) xlt_##name = tag,
    XL_DATA_TYPES(XL_TAG_ENUM)
#undef XL_TAG_ENUM
    xlt_embedded_data      = 0xFA,  // four-byte length follows
    // One length byte covers at most 255 data bytes; a longer block needs the four-byte form.
    xlt_embedded_data_byte = 0xFB,  // one-byte length follows
    // Follows the value it names, as in C0 00 F8 88: a ubyte 0, then SourceType. One byte is
    // enough because the highest identifier in the list is 0xB1.
    xlt_attr_ubyte         = 0xF8,  // one-byte attribute identifier follows
    xlt_attr_uint16        = 0xF9,  // two-byte attribute identifier follows (never sent)
    // Needs its explicit value: the enumerator before it is 0xF9, so counting on would give 0xFA,
    // the tag of xlt_embedded_data.
    xlt_next               = 0xFC   // one past the highest tag
};

// Attribute identifiers: X(name, id).
#define XL_ATTRIBUTES(X)                  \
    X(PaletteDepth,       0x02)           \
    X(ColorSpace,         0x03)           \
    X(NullBrush,          0x04)           \
    X(NullPen,            0x05)           \
    X(PaletteData,        0x06)           \
    X(PatternSelectID,    0x08)           \
    X(GrayLevel,          0x09)           \
    X(RGBColor,           0x0B)           \
    X(MediaSize,          0x25)           \
    X(MediaSource,        0x26)           \
    X(MediaType,          0x27)           \
    X(Orientation,        0x28)           \
    X(PageAngle,          0x29)           \
    X(PageOrigin,         0x2A)           \
    X(PageScale,          0x2B)           \
    X(ROP3,               0x2C)           \
    X(TxMode,             0x2D)           \
    X(PageCopies,         0x31)           \
    X(SimplexPageMode,    0x34)           \
    X(DuplexPageMode,     0x35)           \
    X(BoundingBox,        0x42)           \
    X(DashOffset,         0x43)           \
    X(EndPoint,           0x45)           \
    X(FillMode,           0x46)           \
    X(LineCapStyle,       0x47)           \
    X(LineJoinStyle,      0x48)           \
    X(LineDashStyle,      0x4A)           \
    X(PenWidth,           0x4B)           \
    X(Point,              0x4C)           \
    X(NumberOfPoints,     0x4D)           \
    X(SolidLine,          0x4E)           \
    X(PointType,          0x50)           \
    X(ClipRegion,         0x53)           \
    X(ClipMode,           0x54)           \
    X(ColorDepth,         0x62)           \
    X(BlockHeight,        0x63)           \
    X(ColorMapping,       0x64)           \
    X(CompressMode,       0x65)           \
    X(DestinationSize,    0x67)           \
    X(PatternPersistence, 0x68)           \
    X(PatternDefineID,    0x69)           \
    X(SourceHeight,       0x6B)           \
    X(SourceWidth,        0x6C)           \
    X(StartLine,          0x6D)           \
    X(DataOrg,            0x82)           \
    X(Measure,            0x86)           \
    X(SourceType,         0x88)           \
    X(UnitsPerMeasure,    0x89)           \
    X(StreamName,         0x8B)           \
    X(StreamDataLength,   0x8C)           \
    X(ErrorReport,        0x8F)           \
    X(CharAngle,          0xA1)           \
    X(CharCode,           0xA2)           \
    X(CharDataSize,       0xA3)           \
    X(CharScale,          0xA4)           \
    X(CharShear,          0xA5)           \
    X(CharSize,           0xA6)           \
    X(FontHeaderLength,   0xA7)           \
    X(FontName,           0xA8)           \
    X(FontFormat,         0xA9)           \
    X(SymbolSet,          0xAA)           \
    X(TextData,           0xAB)           \
    X(XSpacingData,       0xAF)           \
    X(YSpacingData,       0xB0)           \
    X(CharBoldValue,      0xB1)

// Identifiers share numbers with operator tags: 0x43 is both DashOffset and BeginPage. Only the
// attribute tag in front of the byte tells them apart, so an identifier must not be written
// without it.
enum XlAttr : BYTE
{
// X(MediaSize, 0x25) becomes xlaMediaSize = 0x25. The macro supplies the comma, so the last row of
// the list can be followed directly by the sentinel.
#define XL_ATTR_ENUM(name, id) xla##name = id,
    XL_ATTRIBUTES(XL_ATTR_ENUM)
#undef XL_ATTR_ENUM
    xlaNext = 0xB2  // one past the highest identifier
};

// Operator tags: X(name, tag).
#define XL_OPERATORS(X)                   \
    X(BeginSession,       0x41)           \
    X(EndSession,         0x42)           \
    X(BeginPage,          0x43)           \
    X(EndPage,            0x44)           \
    X(VendorUnique,       0x46)           \
    X(OpenDataSource,     0x48)           \
    X(CloseDataSource,    0x49)           \
    X(BeginFontHeader,    0x4F)           \
    X(ReadFontHeader,     0x50)           \
    X(EndFontHeader,      0x51)           \
    X(BeginChar,          0x52)           \
    X(ReadChar,           0x53)           \
    X(EndChar,            0x54)           \
    X(RemoveFont,         0x55)           \
    X(BeginStream,        0x5B)           \
    X(ReadStream,         0x5C)           \
    X(EndStream,          0x5D)           \
    X(ExecStream,         0x5E)           \
    X(RemoveStream,       0x5F)           \
    X(PopGS,              0x60)           \
    X(PushGS,             0x61)           \
    X(SetClipReplace,     0x62)           \
    X(SetBrushSource,     0x63)           \
    X(SetCharAngle,       0x64)           \
    X(SetCharScale,       0x65)           \
    X(SetCharShear,       0x66)           \
    X(SetClipIntersect,   0x67)           \
    X(SetClipRectangle,   0x68)           \
    X(SetClipToPage,      0x69)           \
    X(SetColorSpace,      0x6A)           \
    X(SetCursor,          0x6B)           \
    X(SetCursorRel,       0x6C)           \
    X(SetFillMode,        0x6E)           \
    X(SetFont,            0x6F)           \
    X(SetLineDash,        0x70)           \
    X(SetLineCap,         0x71)           \
    X(SetLineJoin,        0x72)           \
    X(SetPageDefaultCTM,  0x74)           \
    X(SetPageOrigin,      0x75)           \
    X(SetPageRotation,    0x76)           \
    X(SetPageScale,       0x77)           \
    X(SetPaintTxMode,     0x78)           \
    X(SetPenSource,       0x79)           \
    X(SetPenWidth,        0x7A)           \
    X(SetROP,             0x7B)           \
    X(SetSourceTxMode,    0x7C)           \
    X(SetCharBoldValue,   0x7D)           \
    X(SetClipMode,        0x7F)           \
    X(CloseSubPath,       0x84)           \
    X(NewPath,            0x85)           \
    X(PaintPath,          0x86)           \
    X(BezierPath,         0x93)           \
    X(BezierRelPath,      0x95)           \
    X(LinePath,           0x9B)           \
    X(LineRelPath,        0x9D)           \
    X(Rectangle,          0xA0)           \
    X(RectanglePath,      0xA1)           \
    X(Text,               0xA8)           \
    X(BeginImage,         0xB0)           \
    X(ReadImage,          0xB1)           \
    X(EndImage,           0xB2)           \
    X(BeginRastPattern,   0xB3)           \
    X(ReadRastPattern,    0xB4)           \
    X(EndRastPattern,     0xB5)

// An operator comes after its attribute list and consumes it. The tags run from 0x41 to 0xB5,
// below the lowest data-type tag 0xC0, so a reader can tell an operator from the start of another
// value by its first byte.
enum XlOperator : BYTE
{
// X(EndPage, 0x44) becomes xloEndPage = 0x44. A row with a tag above 0xB5 also requires raising
// xloNext.
#define XL_OP_ENUM(name, tag) xlo##name = tag,
    XL_OPERATORS(XL_OP_ENUM)
#undef XL_OP_ENUM
    xloNext = 0xB6  // one past the highest tag
};

// Enumerated attribute values; each ends with a count sentinel (one past the highest value).
enum XlMeasure : BYTE { eInch = 0, XlMeasure_next = 1 };
// The sentinel follows the highest value, not the number of names: one name here, yet it is 3.
enum XlErrorReport : BYTE { eErrorPage = 2, XlErrorReport_next = 3 };
enum XlSourceType : BYTE { eDefaultDataSource = 0, XlSourceType_next = 1 };
// Agrees with the ")" that opens the stream header: a uint16 of 600 (0x0258) goes out as 58 02.
enum XlDataOrg : BYTE { eBinaryLowByteFirst = 1, XlDataOrg_next = 2 };
// A gray colour has one component and an RGB colour three, so colour and palette data must match
// the space in force.
enum XlColorSpace : BYTE { eGray = 1, eRGB = 2, XlColorSpace_next = 3 };
// Direct samples are colours themselves. Indexed samples are positions in the palette, so a
// palette has to be set first; with e4Bit samples it can have up to 16 entries.
enum XlColorMapping : BYTE { eDirectPixel = 0, eIndexedPixel = 1, XlColorMapping_next = 2 };
// PaletteDepth takes the ColorDepth values (e8Bit).
enum XlColorDepth : BYTE { e1Bit = 0, e4Bit = 1, e8Bit = 2, XlColorDepth_next = 3 };
// States how the bytes of an image or pattern block are packed; it must match the data actually
// embedded, since the reader decodes by this value alone.
enum XlCompressMode : BYTE
{
    eNoCompression = 0,
    // Byte runs led by a control byte: 2 means three literal bytes follow, 0xFE means the next
    // byte is repeated three times.
    eRLECompression = 1,
    eJPEGCompression = 2,
    // Each row is coded as changes against the row before it, so rows must be encoded and sent in
    // order.
    eDeltaRowCompression = 3,
    XlCompressMode_next = 4
};
// A page pattern lasts until the page ends, so a later page that uses it has to define it again.
enum XlPatternPersistence : BYTE { ePagePattern = 1, XlPatternPersistence_next = 2 };
// Serves both SetSourceTxMode and SetPaintTxMode. Opaque lets white cover what lies beneath, while
// transparent leaves the page visible there.
enum XlTxMode : BYTE { eOpaque = 0, eTransparent = 1, XlTxMode_next = 2 };
// ClipMode takes the FillMode values.
enum XlFillMode : BYTE { eNonZeroWinding = 0, eEvenOdd = 1, XlFillMode_next = 2 };
// Keeps painting inside the clip path.
enum XlClipRegion : BYTE { eInterior = 0, XlClipRegion_next = 1 };
// Sets the width of each path coordinate: eSByte holds -128 to 127 in one byte, eSInt16 holds
// -32768 to 32767 in two. A hundred points therefore take 200 or 400 bytes, and one coordinate out
// of range forces the wider type for its whole block.
enum XlPointType : BYTE { eSByte = 1, eSInt16 = 3, XlPointType_next = 4 };
enum XlLineCap : BYTE { eRoundCap = 1, XlLineCap_next = 2 };
enum XlLineJoin : BYTE { eRoundJoin = 1, XlLineJoin_next = 2 };
// Bit 0 means landscape and bit 1 a turn by 180 degrees. OrientationValue picks from these four by
// the page's orientation and rotation: landscape (1) with rotation (2) gives 3.
enum XlOrientation : BYTE
{
    ePortraitOrientation = 0,
    eLandscapeOrientation = 1,
    eReversePortrait = 2,
    eReverseLandscape = 3,
    XlOrientation_next = 4
};
// Sent in place of a duplex mode when the page's duplex byte is 1.
enum XlSimplexPageMode : BYTE { eSimplexFrontSide = 0, XlSimplexPageMode_next = 1 };
// Names the direction of the binding edge on the page as it is read, not the long or short edge of
// the sheet, so the same binding choice changes value with the orientation.
enum XlDuplexPageMode : BYTE
{
    // DuplexValue picks this for landscape bound on the long edge and for portrait bound on the
    // short edge.
    eDuplexHorizontalBinding = 0,
    // The other two cases: portrait on the long edge and landscape on the short edge.
    eDuplexVerticalBinding = 1,
    XlDuplexPageMode_next = 2
};
