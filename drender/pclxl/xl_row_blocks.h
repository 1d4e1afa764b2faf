// The rows of one raster image or pattern, coded run-length or delta-row and gathered into
// data blocks (ReadImage or ReadRastPattern) of one CompressMode each.
#pragma once

#include <windows.h>

#include "pclxl/pclxl_sink.h"
#include "pclxl/pclxl_vocab.h"

struct XlRowBlocks
{
    XlSink*        pSink;
    XlOperator     op;            // xloReadImage or xloReadRastPattern
    XlCompressMode coding;        // eRLECompression or eDeltaRowCompression
    DWORD          cbRow;         // padded row: run-length codes it; uncoded rows send it
    DWORD          cbData;        // unpadded row: delta-row codes these bytes
    DWORD          rowsPerBlock;
    DWORD          rowsSent;      // rows of the blocks already sent: the next StartLine
    DWORD          blockRows;
    XlCompressMode blockMode;     // CompressMode of the rows in the block
    DWORD          cbBlock;
    DWORD          cbBlockMax;
    DWORD          cbCodedMax;
    BOOL           fSeeded;       // the seed holds the previous row
    BYTE*          pSeed;         // one padded row
    BYTE*          pCoded;        // one coded row
    BYTE*          pBlock;
};

// Prepares the coding of rows of cbRow padded bytes (cbData of them pixel data) in blocks of
// at most rowsPerBlock rows (0 counts as 1). Delta-row rows carry a 16-bit length: rows whose
// code could exceed it are coded run-length instead, for the whole image. FALSE with
// ERROR_NOT_ENOUGH_MEMORY when the buffers cannot be allocated, ERROR_INVALID_PARAMETER for a
// row of no bytes or a coding other than the two.
BOOL XlRowBlocksInit(XlRowBlocks* pBlocks, XlSink* pSink, XlOperator op,
                     XlCompressMode coding, DWORD cbRow, DWORD cbData, DWORD rowsPerBlock);

// Codes one row of cbRow bytes and adds it to the block; a full block, or one whose rows
// have another CompressMode, is sent first. Run-length rows whose code is longer than the
// row are added uncoded (eNoCompression). Delta-row codes the first row without a seed and
// every later one against the row before it, across blocks; each coded row is its 16-bit
// length, low byte first, and the commands.
void XlRowBlocksAddRow(XlRowBlocks* pBlocks, const BYTE* pRow);

// Sends the rows not yet sent.
void XlRowBlocksFlush(XlRowBlocks* pBlocks);

void XlRowBlocksFree(XlRowBlocks* pBlocks);
