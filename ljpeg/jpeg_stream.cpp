// Output stream of one pass: bounded, growing or counting, with the byte and block writers
// and the flush of the last entropy-coded bits.
#include "jpeg_stream.h"

#include <stdlib.h>
#include <string.h>

void JpegInitStream(JpegStream *pOut, BYTE *pBase, DWORD cbSize)
{
    memset(pOut, 0, sizeof(*pOut));
    pOut->pBase = pBase;
    pOut->cbSize = pBase ? cbSize : 0;
}

// Counts what the encoding pass would write. The limit keeps the count within the
// caller's 32-bit count field.
void JpegInitCountingSink(JpegStream *pOut)
{
    memset(pOut, 0, sizeof(*pOut));
    pOut->cbSize = 0xFFFFFFFF;
}

// A stream that keeps what it is given in a buffer of its own, grown as needed. Without
// memory it counts only, like the counting sink.
void JpegInitGrowingStream(JpegStream *pOut, DWORD cbFirst)
{
    JpegInitCountingSink(pOut);
    pOut->pBase = (BYTE *)malloc(cbFirst);
    if (pOut->pBase) {
        pOut->cbSize = cbFirst;
        pOut->fGrow = TRUE;
    }
}

// The growing stream's buffer, now the caller's (to be freed with free); null when the
// stream fell back to counting.
BYTE *JpegTakeStreamBuffer(JpegStream *pOut)
{
    BYTE *pBase = pOut->fGrow ? pOut->pBase : nullptr;
    pOut->pBase = nullptr;
    pOut->fGrow = FALSE;
    return pBase;
}

void JpegFreeStream(JpegStream *pOut)
{
    free(JpegTakeStreamBuffer(pOut));
}

namespace {

// Makes room for cb more bytes in a growing stream, doubling its buffer; when that fails
// the stream drops its bytes and goes on counting.
BOOL Grow(JpegStream *pOut, DWORD cb)
{
    if (!pOut->fGrow || 0xFFFFFFFF - pOut->cbPos < cb)
        return FALSE;
    const ULONGLONG need = (ULONGLONG)pOut->cbPos + cb;
    ULONGLONG size = (ULONGLONG)pOut->cbSize * 2;
    if (size < need)
        size = need;
    if (size > 0xFFFFFFFF)
        size = 0xFFFFFFFF;
    BYTE *pBase = (BYTE *)realloc(pOut->pBase, (size_t)size);
    if (!pBase) {
        JpegFreeStream(pOut);
        pOut->cbSize = 0xFFFFFFFF;
        return TRUE;
    }
    pOut->pBase = pBase;
    pOut->cbSize = (DWORD)size;
    return TRUE;
}

}  // namespace

void JpegPutByte(JpegStream *pOut, BYTE b)
{
    if (pOut->nBits)
        JpegFlushBits(pOut);
    if (pOut->fFailed)
        return;
    if (pOut->cbPos >= pOut->cbSize && !Grow(pOut, 1)) {
        pOut->fFailed = TRUE;
        pOut->fOverrun = TRUE;
        return;
    }
    if (pOut->pBase)
        pOut->pBase[pOut->cbPos] = b;
    pOut->cbPos++;
}

// Every 16-bit value of the stream is most significant byte first.
void JpegPutWord(JpegStream *pOut, WORD w)
{
    JpegPutByte(pOut, (BYTE)(w >> 8));
    JpegPutByte(pOut, (BYTE)w);
}

// Entropy-coded bytes of one block: all of them fit, or none is written.
BOOL JpegPutBlock(JpegStream *pOut, const BYTE *pb, DWORD cb)
{
    if (pOut->fFailed || (pOut->cbSize - pOut->cbPos < cb && !Grow(pOut, cb))) {
        pOut->fFailed = TRUE;
        return FALSE;
    }
    if (pOut->pBase)
        memcpy(pOut->pBase + pOut->cbPos, pb, cb);
    pOut->cbPos += cb;
    return TRUE;
}

// End of the scan: the whole bytes still pending are coded data; a partial last byte is
// completed with 1-bits and written on its own (stuffed when it became 0xFF).
void JpegFlushBits(JpegStream *pOut)
{
    INT nBits = pOut->nBits;
    const ULONGLONG pending = pOut->qwBits;
    pOut->qwBits = 0;
    pOut->nBits = 0;
    BYTE abBytes[16];
    BYTE *p = abBytes;
    for (; nBits >= 8; nBits -= 8)
        JpegStuffByte(p, (BYTE)(pending >> (nBits - 8)));
    if (!JpegPutBlock(pOut, abBytes, (DWORD)(p - abBytes)) || nBits == 0)
        return;
    const INT pad = 8 - nBits;
    const BYTE b = (BYTE)((pending << pad) | ((1u << pad) - 1));
    JpegPutByte(pOut, b);
    if (b == 0xFF)
        JpegPutByte(pOut, 0);
}
