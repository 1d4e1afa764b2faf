// Run-length and delta-row row coders of PCL XL raster data.
#include "pclxl/xl_compress.h"

#include <string.h>

namespace {

// Output cursor that never writes past its end and remembers an overflow.
struct Out
{
    BYTE* pb;
    DWORD cbMax;
    DWORD cb;
    bool  fOver;
};

void Put(Out* o, BYTE b)
{
    if (o->cb >= o->cbMax)
    {
        o->fOver = true;
        return;
    }
    o->pb[o->cb++] = b;
}

void PutBytes(Out* o, const BYTE* pb, DWORD cb)
{
    if (cb > o->cbMax - o->cb)
    {
        o->fOver = true;
        return;
    }
    memcpy(o->pb + o->cb, pb, cb);
    o->cb += cb;
}

DWORD Result(const Out* o)
{
    if (!o->fOver)
        return o->cb;
    return o->cbMax == 0xFFFFFFFF ? o->cbMax : o->cbMax + 1;
}

// Largest number of input bytes one run-length packet covers, and delta-row replacements
// one command carries.
constexpr DWORD RLE_PACKET_MAX = 128;
constexpr DWORD DELTA_RUN_MAX = 8;
// Offsets from 31 on are held in the command as 31, the rest in extension bytes.
constexpr DWORD DELTA_OFFSET_SHORT = 31;
constexpr DWORD DELTA_EXTENSION_FULL = 255;

// One delta-row command: replacement count, offset with its extension bytes, the bytes.
void PutDeltaCommand(Out* o, DWORD offset, const BYTE* pb, DWORD count)
{
    BYTE cmd = (BYTE)((count - 1) << 5);
    if (offset < DELTA_OFFSET_SHORT)
    {
        Put(o, (BYTE)(cmd | offset));
    }
    else
    {
        Put(o, (BYTE)(cmd | DELTA_OFFSET_SHORT));
        DWORD rest = offset - DELTA_OFFSET_SHORT;
        while (!o->fOver && rest >= DELTA_EXTENSION_FULL)
        {
            Put(o, (BYTE)DELTA_EXTENSION_FULL);
            rest -= DELTA_EXTENSION_FULL;
        }
        Put(o, (BYTE)rest);
    }
    PutBytes(o, pb, count);
}

}  // namespace

DWORD CompressRowRle(BYTE* pOut, DWORD cbOut, const BYTE* pRow, DWORD n)
{
    if (pOut == nullptr || pRow == nullptr || n == 0)
        return 0;
    Out o = {pOut, cbOut, 0, false};
    DWORD i = 0;
    while (i + 1 < n && !o.fOver)
    {
        BYTE c = pRow[i++];
        DWORD limit = n - i < RLE_PACKET_MAX - 1 ? n : i + RLE_PACKET_MAX - 1;
        if (pRow[i] == c)
        {
            DWORD k = 1;
            while (i < limit && pRow[i] == c)
            {
                i++;
                k++;
            }
            Put(&o, (BYTE)(1 - (int)k));
            Put(&o, c);
        }
        else
        {
            // The literal stops before a byte equal to its predecessor, which then begins
            // the next packet together with the bytes behind it.
            DWORD start = i - 1;
            while (i < limit && pRow[i] != pRow[i - 1])
                i++;
            Put(&o, (BYTE)(i - start - 1));
            PutBytes(&o, pRow + start, i - start);
        }
    }
    if (i + 1 == n)
    {
        Put(&o, 0);
        Put(&o, pRow[i]);
    }
    return Result(&o);
}

DWORD CompressFirstDeltaRow(const BYTE* pRow, BYTE* pOut, DWORD cbOut, DWORD n)
{
    if (pOut == nullptr || pRow == nullptr)
        return 0;
    Out o = {pOut, cbOut, 0, false};
    for (DWORD i = 0; i < n && !o.fOver; i += DELTA_RUN_MAX)
    {
        DWORD count = n - i < DELTA_RUN_MAX ? n - i : DELTA_RUN_MAX;
        PutDeltaCommand(&o, 0, pRow + i, count);
    }
    return Result(&o);
}

DWORD CompressDeltaRow(const BYTE* pRow, const BYTE* pSeed, BYTE* pOut, DWORD cbOut, DWORD n)
{
    if (pOut == nullptr || pRow == nullptr || pSeed == nullptr)
        return 0;
    Out o = {pOut, cbOut, 0, false};
    DWORD last = 0;     // position behind the bytes the previous command replaced
    DWORD pending = 0;  // changed bytes not yet written, ending before i
    for (DWORD i = 0; i < n && !o.fOver; i++)
    {
        // Between changes, unchanged bytes are passed over eight at a time: most of a row
        // usually repeats the one before.
        for (UINT64 a, b; pending == 0 && n - i >= 8; i += 8)
        {
            memcpy(&a, pRow + i, 8);
            memcpy(&b, pSeed + i, 8);
            if (a != b)
                break;
        }
        if (i == n)
            break;
        if (pRow[i] != pSeed[i])
        {
            if (++pending == DELTA_RUN_MAX)
            {
                PutDeltaCommand(&o, i + 1 - DELTA_RUN_MAX - last, pRow + i + 1 - DELTA_RUN_MAX,
                                DELTA_RUN_MAX);
                last = i + 1;
                pending = 0;
            }
        }
        else if (pending > 0)
        {
            PutDeltaCommand(&o, i - pending - last, pRow + i - pending, pending);
            last = i;
            pending = 0;
        }
    }
    if (pending > 0 && !o.fOver)
        PutDeltaCommand(&o, n - pending - last, pRow + n - pending, pending);
    return Result(&o);
}
