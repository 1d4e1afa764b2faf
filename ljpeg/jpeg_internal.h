// Internal records of the JPEG encoder (the working record of one pass, the bounded output
// stream, one MCU's sample planes) and the procedures each stage offers the others.
#pragma once

#include <atomic>

#include "jpeg_encode.h"
#include "jpeg_stream.h"

constexpr int JPEG_BLOCK_SAMPLES = 64;  // one 8 x 8 block
constexpr int JPEG_PLANE_STRIDE = 16;   // samples per row of an MCU plane
constexpr int JPEG_MAX_COMPONENTS = 3;
constexpr int JPEG_MAX_MCU_BLOCKS = 6;     // 4:2:0: four luminance blocks and two chroma
constexpr int JPEG_MAX_TABLES = 2;      // 0: luminance or gray, 1: chrominance
constexpr DWORD JPEG_FRAME_SIZE_LIMIT = 0xFFFF;  // the frame header holds 16-bit sizes

// ITU-T T.81 Figure A.6: the zig-zag index of each natural (row-major) position.
inline constexpr BYTE g_abJpegZigzagIndex[JPEG_BLOCK_SAMPLES] = {
    0, 1, 5, 6, 14, 15, 27, 28,
    2, 4, 7, 13, 16, 26, 29, 42,
    3, 8, 12, 17, 25, 30, 41, 43,
    9, 11, 18, 24, 31, 40, 44, 53,
    10, 19, 23, 32, 39, 45, 52, 54,
    20, 22, 33, 38, 46, 51, 55, 60,
    21, 34, 37, 47, 50, 56, 59, 61,
    35, 36, 48, 49, 57, 58, 62, 63,
};

// JPEG marker codes (ITU-T T.81 Table B.1), the byte after 0xFF.
enum : BYTE {
    JPEG_M_SOF0 = 0xC0,
    JPEG_M_DHT = 0xC4,
    JPEG_M_SOI = 0xD8,
    JPEG_M_EOI = 0xD9,
    JPEG_M_SOS = 0xDA,
    JPEG_M_DQT = 0xDB,
    JPEG_M_APP0 = 0xE0,
};

// Source pixels: (address, readable size).
struct JpegSource {
    const BYTE *pBase;
    DWORD cbSize;
};

struct JpegComponent {
    BYTE bId;           // 1, 2, 3
    BYTE bSampling;     // H x 16 + V, as the frame header carries it
    BYTE bTable;        // quantisation and Huffman table number
    INT nLastDc;        // quantised DC of the previous block of this component
};

// Quantiser of one table, natural order: divisor d, d / 2, and the reciprocal and scale
// that turn t / d into two high multiplies (exact for every t below 2^15).
struct JpegDivisors {
    alignas(16) WORD awDivisor[JPEG_BLOCK_SAMPLES];
    alignas(16) WORD awHalf[JPEG_BLOCK_SAMPLES];
    alignas(16) WORD awReciprocal[JPEG_BLOCK_SAMPLES];
    alignas(16) WORD awScale[JPEG_BLOCK_SAMPLES];
};

// Huffman code of each symbol, derived from a table's BITS and HUFFVAL: code x 256 + its
// length in bits, so that one load gives both; 0 for a symbol not in the table. The coder
// reads the second form: the code shifted left by the value bits that follow the symbol
// (its low four bits), and above bit 32 the length of code and value bits together.
struct JpegHuffTable {
    DWORD adwCode[256];
    ULONGLONG aqwCoded[256];
};

// Samples of one MCU: three planes of up to 16 x 16, then the chroma blocks after
// down-sampling. The gray reader uses plane 0 only.
struct JpegMcu {
    BYTE aPlane[JPEG_MAX_COMPONENTS][JPEG_PLANE_STRIDE * JPEG_PLANE_STRIDE];
    BYTE aChroma[2][JPEG_BLOCK_SAMPLES];
};

// Where one block of the MCU lies, in coding order.
struct JpegBlockLayout {
    BYTE bComponent;
    WORD wOffset;       // byte offset in JpegMcu
    BYTE bStride;
    BYTE bBandRow;      // full-resolution blocks: row and column within the MCU in the band
    BYTE bBandCol;
};

struct JpegCompressRecord;
struct JpegKernels;
struct JpegQuantBlock;
struct JpegBlockJob;

// Converts n pixels of one source row into Y, Cb and Cr samples.
typedef void (*JpegPixelReader)(const BYTE *pPixels, DWORD n, BYTE *pY, BYTE *pCb, BYTE *pCr);
// Reads the MCU whose top-left pixel is (x, y) into the planes; FALSE stops the pass.
typedef BOOL (*JpegMcuReader)(JpegCompressRecord *pRec, DWORD x, DWORD y, JpegMcu *pMcu);
// Forms the chroma blocks of an MCU.
typedef void (*JpegDownsampler)(JpegMcu *pMcu);
// Forms 8 rows of nOut chroma samples (a multiple of 8) from the full-resolution rows at
// pSrc: 4:2:0 from rows 2i and 2i + 1, 4:2:2 from row i.
typedef void (*JpegRowDownsampler)(const BYTE *pSrc, DWORD cbSrcStride, BYTE *pDst,
                                   DWORD cbDstStride, DWORD nOut);
// Transforms, quantises and entropy-codes the blocks of nMcus (1 or 2) MCUs; FALSE when the
// output is full.
typedef BOOL (*JpegMcuCoder)(JpegCompressRecord *pRec, const JpegMcu *pMcus, INT nMcus);

// Working record of one pass; lives on the stack of Jpeg_EncodeStart.
struct JpegCompressRecord {
    INT nComponents;
    JpegComponent aComp[JPEG_MAX_COMPONENTS];
    DWORD dwWidth;
    DWORD dwHeight;
    INT nMcuWidth;
    INT nMcuHeight;
    DWORD dwMcusPerRow;
    DWORD dwMcuRows;
    BYTE bQuality;
    BYTE bSampling;
    WORD wRestartInterval;      // always 0: no restart markers are written
    BOOL fMeasure;

    const JpegKernels *pKernels;    // the inner loops of this pass
    BYTE *pbBand;                   // colour: the samples of one MCU row, or null
    DWORD cbBandStride;             // bytes per band row: MCUs per row x MCU width
    JpegRowDownsampler pfnDownsampleRows;   // colour 4:2:0 and 4:2:2 only
    JpegSource src;
    ULONGLONG cbRowStep;
    INT nBytesPerPixel;
    JpegPixelReader pfnReadPixels;
    JpegMcuReader pfnReadMcu;
    JpegDownsampler pfnDownsample;
    const JpegBlockLayout *pBlocks;
    INT nBlocks;
    JpegMcuCoder pfnCodeMcus;

    JpegStream out;

    BYTE abQuant[JPEG_MAX_TABLES][JPEG_BLOCK_SAMPLES];   // scaled values, zig-zag order
    JpegDivisors aDivisors[JPEG_MAX_TABLES];
    JpegHuffTable aDcTable[JPEG_MAX_TABLES];
    JpegHuffTable aAcTable[JPEG_MAX_TABLES];

    WORD wStatus;
};

// Colour conversion and sampling (jpeg_sample.cpp).
BOOL JpegInitSampling(JpegCompressRecord *pRec, WORD wBitsPerPixel, BYTE bVariant);
void JpegBeginBand(JpegCompressRecord *pRec);
void JpegEndBand(JpegCompressRecord *pRec);
BOOL JpegFillBand(JpegCompressRecord *pRec, DWORD y);
void JpegBandJobs(const JpegCompressRecord *pRec, JpegBlockJob *pJobs, BYTE *pbShift);

// One pixel's samples, R, G and B from 0 to 255. The shifts round towards minus infinity
// (arithmetic shift); only the upper limits can be reached.
inline void JpegRgbToYcc(INT r, INT g, INT b, BYTE *pY, BYTE *pCb, BYTE *pCr)
{
    const INT y = (77 * r + 150 * g + 29 * b + 128) >> 8;
    const INT cb = (((b + 1) * 128 - 43 * r - 85 * g) >> 8) + 128;
    const INT cr = (((r + 1) * 128 - 107 * g - 21 * b) >> 8) + 128;
    *pY = (BYTE)(y < 255 ? y : 255);
    *pCb = (BYTE)(cb < 0 ? 0 : cb > 255 ? 255 : cb);
    *pCr = (BYTE)(cr < 0 ? 0 : cr > 255 ? 255 : cr);
}

// Transform and quantisation (jpeg_dct.cpp).
void JpegScaleQuantTable(BYTE bQuality, INT nTable, BYTE abZigzag[JPEG_BLOCK_SAMPLES]);
void JpegBuildDivisors(const BYTE abZigzag[JPEG_BLOCK_SAMPLES], JpegDivisors *pDiv);
void JpegForwardDct(const BYTE *pSamples, INT nStride, SHORT aCoef[JPEG_BLOCK_SAMPLES]);
void JpegQuantize(const SHORT aCoef[JPEG_BLOCK_SAMPLES], const JpegDivisors *pDiv,
                  JpegQuantBlock *pBlock);
BOOL JpegCodeBlock(JpegCompressRecord *pRec, JpegComponent *pComp, const BYTE *pSamples,
                   INT nStride);
BOOL JpegCodeMcus(JpegCompressRecord *pRec, const JpegMcu *pMcus, INT nMcus);
BOOL JpegCodeBlockJobs(JpegCompressRecord *pRec, const JpegBlockJob *pJobs, INT nCount);

// Entropy coding (jpeg_huffman.cpp).
struct JpegHuffSpec {
    BYTE bClassId;          // table class x 16 + identifier, as DHT carries it
    BYTE abBits[16];        // number of codes of each length 1 to 16
    const BYTE *pbValues;   // HUFFVAL, in order of increasing code length
};
const JpegHuffSpec *JpegStandardHuffSpec(BOOL fAc, INT nTable);
INT JpegHuffValueCount(const JpegHuffSpec *pSpec);
void JpegBuildHuffTable(const JpegHuffSpec *pSpec, JpegHuffTable *pTable);
BOOL JpegEncodeBlock(JpegCompressRecord *pRec, JpegComponent *pComp,
                     const JpegQuantBlock *pBlock);
BOOL JpegEncodeBlocks(JpegCompressRecord *pRec, const JpegQuantBlock *pBlocks, INT nCount);

// Markers and the frame (jpeg_marker.cpp).
BOOL JpegWriteFrame(JpegCompressRecord *pRec);

extern std::atomic<WORD> JpegStatus;
