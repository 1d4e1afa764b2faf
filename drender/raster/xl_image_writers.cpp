// PCL XL image operators: BeginImage, the ReadImage blocks and EndImage.
#include "raster/xl_image_writers.h"

#include "pclxl/pclxl_encode.h"

// ColorDepth by pixel format; 0xFF marks a value that is no format.
static const BYTE s_abDepthOfFormat[XlPixelFormat_next] = {
    0xFF,   // 0
    e1Bit,  // xpf1Bit
    e4Bit,  // xpf4Bit
    e8Bit,  // xpf8Bit
    0xFF,   // 4: sixteen bits are converted to 24 before they are sent
    e8Bit,  // xpf24Bit
};

// The table is indexed by the format code itself, so the bound is tested before the lookup. Format
// 5 gives e8Bit; 0, 4 and anything from 6 up return FALSE and leave *pDepth unwritten.
BOOL XlColorDepthOf(BYTE format, XlColorDepth* pDepth)
{
    if (format >= XlPixelFormat_next || s_abDepthOfFormat[format] == 0xFF)
        return FALSE;
    *pDepth = (XlColorDepth)s_abDepthOfFormat[format];
    return TRUE;
}

BOOL XlBeginImage(XlSink* pSink, WORD width, WORD height, BYTE format, XlColorMapping mapping,
                  const RECTL* prclDest)
{
    XlColorDepth depth;
    if (prclDest == nullptr || !XlColorDepthOf(format, &depth))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    // Only the rectangle's extent goes out, not its position: left 100 and right 740 give a width
    // of 640. The casts keep the low 16 bits, so the extents must lie within 0 to 65535.
    XlSeqImageSource(&seq, mapping, depth, width, height, (WORD)(prclDest->right - prclDest->left),
                     (WORD)(prclDest->bottom - prclDest->top));
    XlSeqOp(&seq, xloBeginImage);
    return TRUE;
}

// Each value is written ahead of the attribute that names it, so the two calls of a pair must stay
// together and in this order. The caller begins the sequence and ends it with its own operator.
void XlSeqImageSource(XlSeq* pSeq, BYTE mapping, XlColorDepth depth, WORD width, WORD height,
                      WORD destWidth, WORD destHeight)
{
    XlSeqUByte(pSeq, mapping);
    XlSeqAttr(pSeq, xlaColorMapping);
    XlSeqUByte(pSeq, depth);
    XlSeqAttr(pSeq, xlaColorDepth);
    XlSeqUInt16(pSeq, width);
    XlSeqAttr(pSeq, xlaSourceWidth);
    XlSeqUInt16(pSeq, height);
    XlSeqAttr(pSeq, xlaSourceHeight);
    XlSeqUInt16XY(pSeq, destWidth, destHeight);
    XlSeqAttr(pSeq, xlaDestinationSize);
}

void XlWriteRasterBlock(XlSink* pSink, XlOperator op, const BYTE* pb, WORD startLine,
                        WORD blockHeight, DWORD cb, XlCompressMode mode)
{
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    XlSeqUInt16(&seq, startLine);
    XlSeqAttr(&seq, xlaStartLine);
    XlSeqUInt16(&seq, blockHeight);
    XlSeqAttr(&seq, xlaBlockHeight);
    XlSeqUByte(&seq, mode);
    XlSeqAttr(&seq, xlaCompressMode);
    XlSeqOp(&seq, op);
    // The data belongs to the operator just written and must follow it directly. Nothing is
    // compressed here: pb must already be coded as mode says.
    XlWriteEmbedded(pSink, pb, cb);
}

void XlReadImage(XlSink* pSink, const BYTE* pb, WORD startLine, WORD blockHeight, DWORD cb,
                 XlCompressMode mode)
{
    XlWriteRasterBlock(pSink, xloReadImage, pb, startLine, blockHeight, cb, mode);
}

void XlEndImage(XlSink* pSink)
{
    XlWriteOperator(pSink, xloEndImage);
}
