// Entropy coding: the standard Huffman tables, their code tables, and the coder that turns
// one quantised block into stuffed bytes and hands them to the output stream in one step.
#include "jpeg_kernels.h"

#include <string.h>

namespace {

// ITU-T T.81 Table K.3: luminance DC differences.
const BYTE s_abDcLumaValues[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// ITU-T T.81 Table K.4: chrominance DC differences.
const BYTE s_abDcChromaValues[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// ITU-T T.81 Table K.5: luminance AC coefficients, HUFFVAL in code order.
const BYTE s_abAcLumaValues[] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61,
    0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52,
    0xD1, 0xF0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25,
    0x26, 0x27, 0x28, 0x29, 0x2A, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45,
    0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64,
    0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99,
    0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6,
    0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3,
    0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8,
    0xE9, 0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA,
};

// ITU-T T.81 Table K.6: chrominance AC coefficients, HUFFVAL in code order.
const BYTE s_abAcChromaValues[] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61,
    0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xA1, 0xB1, 0xC1, 0x09, 0x23, 0x33,
    0x52, 0xF0, 0x15, 0x62, 0x72, 0xD1, 0x0A, 0x16, 0x24, 0x34, 0xE1, 0x25, 0xF1, 0x17, 0x18,
    0x19, 0x1A, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44,
    0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63,
    0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A,
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97,
    0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4,
    0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA,
    0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7,
    0xE8, 0xE9, 0xEA, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA,
};

// In DHT order: DC 0, AC 0, DC 1, AC 1.
//  class/id  BITS: number of codes of length 1 .. 16                       HUFFVAL
const JpegHuffSpec s_aStandardSpecs[4] = {
    {0x00, {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},                s_abDcLumaValues},
    {0x10, {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D},             s_abAcLumaValues},
    {0x01, {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0},                s_abDcChromaValues},
    {0x11, {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77},             s_abAcChromaValues},
};

constexpr BYTE SYMBOL_EOB = 0x00;
constexpr BYTE SYMBOL_ZRL = 0xF0;   // a run of 16 zeros

// Worst case of one block: 63 bits carried in, a DC code with its value (22 bits) and 63 AC
// codes with their values (26 bits each) give 1,723 bits, 216 bytes; stuffing can double it.
constexpr INT BLOCK_BUFFER = 512;

// Bits on their way into the local buffer: 64 - free of them, right-aligned in acc. They go
// out eight bytes at a time.
struct BitWriter {
    ULONGLONG acc;
    INT free;
    BYTE *p;
};

inline void EmitWord(BitWriter &w, ULONGLONG word)
{
    // A byte of 0xFF is a zero byte of ~word; without one the word goes out unstuffed.
    if ((((~word) - 0x0101010101010101ull) & word & 0x8080808080808080ull) == 0) {
        const ULONGLONG bigEndian = __builtin_bswap64(word);
        memcpy(w.p, &bigEndian, sizeof(bigEndian));
        w.p += sizeof(bigEndian);
    } else {
        for (INT shift = 56; shift >= 0; shift -= 8)
            JpegStuffByte(w.p, (BYTE)(word >> shift));
    }
}

// Appends `size` bits (1 to 27).
inline void Put(BitWriter &w, DWORD bits, INT size)
{
    w.free -= size;
    if (w.free >= 0) {
        w.acc = (w.acc << size) | bits;
        return;
    }
    const INT rest = -w.free;     // low bits that do not fit into the full word
    EmitWord(w, (w.acc << (size - rest)) | (bits >> rest));
    w.acc = bits;
    w.free = 64 - rest;
}

// A symbol's code followed by the `size` low bits of a value.
inline void PutSymbol(BitWriter &w, DWORD entry, DWORD value, INT size)
{
    Put(w, ((entry >> 8) << size) | value, (INT)(entry & 0xFF) + size);
}

// Size (number of bits of |v|) and value bits of a non-zero coefficient or difference: the
// low bits of v, or of v - 1 when v is negative.
inline INT SizeAndBits(INT v, DWORD *pBits)
{
    const INT sign = v >> 31;
    const INT size = 32 - __builtin_clz((DWORD)((v ^ sign) - sign));
    *pBits = (DWORD)(v + sign) & ((1u << size) - 1);
    return size;
}

}  // namespace

const JpegHuffSpec *JpegStandardHuffSpec(BOOL fAc, INT nTable)
{
    return &s_aStandardSpecs[nTable * 2 + (fAc ? 1 : 0)];
}

INT JpegHuffValueCount(const JpegHuffSpec *pSpec)
{
    INT n = 0;
    for (BYTE count : pSpec->abBits)
        n += count;
    return n;
}

// Codes from BITS and HUFFVAL (ITU-T T.81 Annex C): sizes in HUFFVAL order, codes counting
// up within a length and doubling at each next length.
void JpegBuildHuffTable(const JpegHuffSpec *pSpec, JpegHuffTable *pTable)
{
    for (DWORD &entry : pTable->adwCode)
        entry = 0;
    DWORD code = 0;
    INT k = 0;
    for (INT len = 1; len <= 16; len++, code <<= 1)
        for (INT i = 0; i < pSpec->abBits[len - 1]; i++, code++, k++)
            pTable->adwCode[pSpec->pbValues[k]] = (code << 8) | len;
}

// Codes one block of quantised coefficients (natural order), walking it in zig-zag order.
// Whole words go to the output at once; the bits of a partial word stay pending in the
// stream for the next block.
BOOL JpegEncodeBlock(JpegCompressRecord *pRec, JpegComponent *pComp,
                     const JpegQuantBlock *pBlock)
{
    // Straight into the output while the worst case of a block fits there, else through the
    // local buffer, which goes out whole or not at all.
    BYTE abBuffer[BLOCK_BUFFER];
    JpegStream *pOut = &pRec->out;
    const BOOL fDirect = pOut->pBase && !pOut->fFailed && pOut->cbSize - pOut->cbPos >= BLOCK_BUFFER;
    BYTE *const pStart = fDirect ? pOut->pBase + pOut->cbPos : abBuffer;
    BitWriter w = {pOut->qwBits, 64 - pOut->nBits, pStart};
    const JpegHuffTable *pDc = &pRec->aDcTable[pComp->bTable];
    const JpegHuffTable *pAc = &pRec->aAcTable[pComp->bTable];

    const SHORT *aQuant = pBlock->aCoef;
    const INT diff = aQuant[0] - pComp->nLastDc;
    pComp->nLastDc = aQuant[0];
    DWORD bits = 0;
    INT size = diff ? SizeAndBits(diff, &bits) : 0;
    PutSymbol(w, pDc->adwCode[size], bits, size);

    const DWORD *pCodes = pAc->adwCode;
    ULONGLONG nonZero = pBlock->qwNonZeroAc;
    INT last = 0;
    while (nonZero) {
        const INT k = __builtin_ctzll(nonZero);
        nonZero &= nonZero - 1;
        INT run = k - last - 1;
        last = k;
        for (; run >= 16; run -= 16)
            PutSymbol(w, pCodes[SYMBOL_ZRL], 0, 0);
        size = SizeAndBits(aQuant[g_jpegZigzag.abNatural[k]], &bits);
        PutSymbol(w, pCodes[(run << 4) | size], bits, size);
    }
    if (last != JPEG_BLOCK_SAMPLES - 1)
        PutSymbol(w, pCodes[SYMBOL_EOB], 0, 0);

    pRec->out.nBits = 64 - w.free;
    pRec->out.qwBits = pRec->out.nBits ? w.acc & (~0ull >> (64 - pRec->out.nBits)) : 0;
    if (fDirect) {
        pOut->cbPos += (DWORD)(w.p - pStart);
        return TRUE;
    }
    return JpegPutBlock(pOut, abBuffer, (DWORD)(w.p - abBuffer));
}
