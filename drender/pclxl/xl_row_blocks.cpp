// Coding of raster rows into ReadImage and ReadRastPattern blocks.
#include "pclxl/xl_row_blocks.h"

#include <string.h>

#include "pclxl/xl_compress.h"
#include "raster/xl_image_writers.h"

// Bytes of the row length in front of each delta-row coded row.
constexpr DWORD DELTA_LENGTH_BYTES = 2;
// The largest block buffer prepared; wider rows than this allows are refused.
constexpr DWORD64 BLOCK_BUFFER_MAX = 0x40000000;

BOOL XlRowBlocksInit(XlRowBlocks* pBlocks, XlSink* pSink, XlOperator op,
                     XlCompressMode coding, DWORD cbRow, DWORD cbData, DWORD rowsPerBlock)
{
    memset(pBlocks, 0, sizeof *pBlocks);
    if (cbRow == 0 || cbData == 0 || cbData > cbRow ||
        (coding != eRLECompression && coding != eDeltaRowCompression))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD cbDeltaMax = DELTA_LENGTH_BYTES + XlDeltaRowBound(cbData);
    if (coding == eDeltaRowCompression && XlDeltaRowBound(cbData) > 0xFFFF)
        coding = eRLECompression;
    // Run-length code only counts while it is not longer than the row: a buffer of the row
    // takes it, and an uncoded row fits the same room.
    DWORD cbCodedMax = coding == eRLECompression ? cbRow : cbDeltaMax;
    if (rowsPerBlock == 0)
        rowsPerBlock = 1;
    DWORD64 cbBlockMax = (DWORD64)rowsPerBlock * (cbCodedMax > cbRow ? cbCodedMax : cbRow);
    if (cbBlockMax > BLOCK_BUFFER_MAX)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }

    pBlocks->pSink = pSink;
    pBlocks->op = op;
    pBlocks->coding = coding;
    pBlocks->cbRow = cbRow;
    pBlocks->cbData = cbData;
    pBlocks->rowsPerBlock = rowsPerBlock;
    pBlocks->cbBlockMax = (DWORD)cbBlockMax;
    pBlocks->cbCodedMax = cbCodedMax;
    pBlocks->blockMode = coding;
    pBlocks->pSeed = (BYTE*)GlobalAlloc(GPTR, cbRow);
    pBlocks->pCoded = (BYTE*)GlobalAlloc(GPTR, cbCodedMax);
    pBlocks->pBlock = (BYTE*)GlobalAlloc(GPTR, pBlocks->cbBlockMax);
    if (pBlocks->pSeed == nullptr || pBlocks->pCoded == nullptr || pBlocks->pBlock == nullptr)
    {
        XlRowBlocksFree(pBlocks);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}

// Codes the row into pCoded; answers its CompressMode and sets *pcb.
static XlCompressMode CodeRow(XlRowBlocks* pBlocks, const BYTE* pRow, DWORD* pcb)
{
    if (pBlocks->coding == eRLECompression)
    {
        DWORD cb = CompressRowRle(pBlocks->pCoded, pBlocks->cbRow, pRow, pBlocks->cbRow);
        if (cb > pBlocks->cbRow)
        {
            memcpy(pBlocks->pCoded, pRow, pBlocks->cbRow);
            *pcb = pBlocks->cbRow;
            return eNoCompression;
        }
        *pcb = cb;
        return eRLECompression;
    }
    BYTE* pCommands = pBlocks->pCoded + DELTA_LENGTH_BYTES;
    DWORD cbRoom = pBlocks->cbCodedMax - DELTA_LENGTH_BYTES;
    DWORD cb = pBlocks->fSeeded
                   ? CompressDeltaRow(pRow, pBlocks->pSeed, pCommands, cbRoom, pBlocks->cbData)
                   : CompressFirstDeltaRow(pRow, pCommands, cbRoom, pBlocks->cbData);
    pBlocks->pCoded[0] = (BYTE)(cb & 0xFF);
    pBlocks->pCoded[1] = (BYTE)(cb >> 8);
    memcpy(pBlocks->pSeed, pRow, pBlocks->cbRow);
    pBlocks->fSeeded = TRUE;
    *pcb = DELTA_LENGTH_BYTES + cb;
    return eDeltaRowCompression;
}

void XlRowBlocksAddRow(XlRowBlocks* pBlocks, const BYTE* pRow)
{
    DWORD cb;
    XlCompressMode mode = CodeRow(pBlocks, pRow, &cb);
    if (pBlocks->blockRows > 0 &&
        (pBlocks->blockRows >= pBlocks->rowsPerBlock || pBlocks->blockMode != mode ||
         cb > pBlocks->cbBlockMax - pBlocks->cbBlock))
        XlRowBlocksFlush(pBlocks);
    memcpy(pBlocks->pBlock + pBlocks->cbBlock, pBlocks->pCoded, cb);
    pBlocks->cbBlock += cb;
    pBlocks->blockRows++;
    pBlocks->blockMode = mode;
}

void XlRowBlocksFlush(XlRowBlocks* pBlocks)
{
    if (pBlocks->blockRows == 0)
        return;
    XlWriteRasterBlock(pBlocks->pSink, pBlocks->op, pBlocks->pBlock, (WORD)pBlocks->rowsSent,
                       (WORD)pBlocks->blockRows, pBlocks->cbBlock, pBlocks->blockMode);
    pBlocks->rowsSent += pBlocks->blockRows;
    pBlocks->blockRows = 0;
    pBlocks->cbBlock = 0;
}

void XlRowBlocksFree(XlRowBlocks* pBlocks)
{
    if (pBlocks->pSeed != nullptr)
        GlobalFree(pBlocks->pSeed);
    if (pBlocks->pCoded != nullptr)
        GlobalFree(pBlocks->pCoded);
    if (pBlocks->pBlock != nullptr)
        GlobalFree(pBlocks->pBlock);
    pBlocks->pSeed = nullptr;
    pBlocks->pCoded = nullptr;
    pBlocks->pBlock = nullptr;
}
