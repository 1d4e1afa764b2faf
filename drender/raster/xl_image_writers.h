// PCL XL image operators: BeginImage with the source's pixel format and destination size,
// and the data blocks of ReadImage (whose attribute layout ReadRastPattern shares).
#pragma once

#include <windows.h>

#include "pclxl/pclxl_encode.h"
#include "pclxl/pclxl_sink.h"
#include "pclxl/pclxl_vocab.h"

// Pixel formats of an image or pattern source; the values are the engine's BMF_ codes.
enum XlPixelFormat : BYTE
{
    xpf1Bit = 1,   // BMF_1BPP
    xpf4Bit = 2,   // BMF_4BPP
    xpf8Bit = 3,   // BMF_8BPP
    xpf24Bit = 5,  // BMF_24BPP: direct colour, sent as eight bits per component
    XlPixelFormat_next = 6
};

// The ColorDepth of a pixel format; FALSE for a value that is none of the four.
BOOL XlColorDepthOf(BYTE format, XlColorDepth* pDepth);

// ColorMapping, ColorDepth, SourceWidth, SourceHeight, DestinationSize = the rectangle's
// width and height, BeginImage. FALSE (ERROR_INVALID_PARAMETER, nothing sent) for an unknown
// pixel format.
BOOL XlBeginImage(XlSink* pSink, WORD width, WORD height, BYTE format, XlColorMapping mapping,
                  const RECTL* prclDest);

// The source attributes BeginImage and BeginRastPattern share: ColorMapping, ColorDepth,
// SourceWidth, SourceHeight and DestinationSize.
void XlSeqImageSource(XlSeq* pSeq, BYTE mapping, XlColorDepth depth, WORD width, WORD height,
                      WORD destWidth, WORD destHeight);

// StartLine, BlockHeight, CompressMode, then the operator op (ReadImage or ReadRastPattern)
// and the cb bytes as its embedded data.
void XlWriteRasterBlock(XlSink* pSink, XlOperator op, const BYTE* pb, WORD startLine,
                        WORD blockHeight, DWORD cb, XlCompressMode mode);

// One ReadImage block.
void XlReadImage(XlSink* pSink, const BYTE* pb, WORD startLine, WORD blockHeight, DWORD cb,
                 XlCompressMode mode);

// The operator EndImage.
void XlEndImage(XlSink* pSink);
