// The encoder's output: a bounded memory stream, a stream that grows as it is written, or a
// counting sink, with the bits of the entropy-coded data not yet written. The marker writer
// and the entropy coder both write through it.
#pragma once

#include <windows.h>

struct JpegStream {
    BYTE *pBase;        // null: counting sink
    DWORD cbSize;       // capacity
    DWORD cbPos;        // bytes written (or counted) so far
    ULONGLONG qwBits;   // entropy-coded bits not yet written, right-aligned
    INT nBits;          // how many: 0 to 63
    BOOL fGrow;         // pBase is the stream's own and grows when full
    BOOL fFailed;       // a write did not fit
    BOOL fOverrun;      // ... and it was a single byte write (status gets JPEG_STATUS_BOUNDS)
};

void JpegInitStream(JpegStream *pOut, BYTE *pBase, DWORD cbSize);
void JpegInitCountingSink(JpegStream *pOut);
void JpegInitGrowingStream(JpegStream *pOut, DWORD cbFirst);
BYTE *JpegTakeStreamBuffer(JpegStream *pOut);
void JpegFreeStream(JpegStream *pOut);
void JpegPutByte(JpegStream *pOut, BYTE b);
void JpegPutWord(JpegStream *pOut, WORD w);
BOOL JpegPutBlock(JpegStream *pOut, const BYTE *pb, DWORD cb);
void JpegFlushBits(JpegStream *pOut);

// Appends a byte of entropy-coded data; a 0xFF is followed by a stuffed 0x00 so that no
// marker appears in the data.
inline void JpegStuffByte(BYTE *&p, BYTE b)
{
    *p++ = b;
    if (b == 0xFF)
        *p++ = 0;
}
