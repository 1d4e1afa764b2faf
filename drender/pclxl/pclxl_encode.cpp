// PCL XL encoder: the layered emitters, embedded data, decimal texts, vendor-unique texts and
// the single-precision forms of the stream.
#include "pclxl/pclxl_encode.h"

#include <string.h>

// Only the count is reset. Bytes still assembled from earlier use are dropped, so flush before
// beginning again.
void XlSeqBegin(XlSeq* pSeq, XlSink* pSink)
{
    pSeq->pSink = pSink;
    pSeq->cb = 0;
}

// Resetting the count lets the same sequence go on filling after a flush; the sink receives the
// pieces in order.
void XlSeqFlush(XlSeq* pSeq)
{
    XlSinkWrite(pSeq->pSink, pSeq->ab, pSeq->cb);
    pSeq->cb = 0;
}

void XlSeqByte(XlSeq* pSeq, BYTE b)
{
    // The flush waits until another byte needs room, so a sequence of exactly 64 bytes still
    // leaves in one write. It also keeps cb at or below the capacity, which the subtraction in
    // XlSeqBytes relies on.
    if (pSeq->cb == XL_SEQ_CAPACITY)
        XlSeqFlush(pSeq);
    pSeq->ab[pSeq->cb++] = b;
}

void XlSeqBytes(XlSeq* pSeq, const BYTE* pb, DWORD cb)
{
    // With 60 bytes assembled, 4 more fit and are copied, while 5 cause a flush first.
    if (cb > XL_SEQ_CAPACITY - pSeq->cb)
    {
        // What is assembled goes first; a block larger than the area then goes straight on.
        XlSeqFlush(pSeq);
        if (cb > XL_SEQ_CAPACITY)
        {
            XlSinkWrite(pSeq->pSink, pb, cb);
            return;
        }
    }
    // An empty block may come with a null pointer, which must not reach memcpy.
    if (cb != 0)
        memcpy(pSeq->ab + pSeq->cb, pb, cb);
    pSeq->cb += cb;
}

// The data source is declared low byte first: every multi-byte value is little-endian.
void XlSeqU16(XlSeq* pSeq, WORD w)
{
    // The low byte goes first: 0x012C is sent as 2C 01. XlSeqU32 keeps the same order by sending
    // its low word first.
    XlSeqByte(pSeq, (BYTE)(w & 0xFF));
    XlSeqByte(pSeq, (BYTE)(w >> 8));
}

void XlSeqU32(XlSeq* pSeq, DWORD dw)
{
    XlSeqU16(pSeq, (WORD)(dw & 0xFFFF));
    XlSeqU16(pSeq, (WORD)(dw >> 16));
}

void XlSeqUByte(XlSeq* pSeq, BYTE b)
{
    XlSeqByte(pSeq, xlt_ubyte);
    XlSeqByte(pSeq, b);
}

void XlSeqUInt16(XlSeq* pSeq, WORD w)
{
    XlSeqByte(pSeq, xlt_uint16);
    XlSeqU16(pSeq, w);
}

void XlSeqUInt32(XlSeq* pSeq, DWORD dw)
{
    XlSeqByte(pSeq, xlt_uint32);
    XlSeqU32(pSeq, dw);
}

void XlSeqSInt16(XlSeq* pSeq, SHORT s)
{
    XlSeqByte(pSeq, xlt_sint16);
    // The cast keeps the two's complement bits, so -2 is sent as FE FF.
    XlSeqU16(pSeq, (WORD)s);
}

// Takes the bit pattern, not a number; get it from XlFloatBits or MillionthsToReal32. Passing an
// integer such as 1 would send a tiny fraction instead of 1.0.
void XlSeqReal32(XlSeq* pSeq, DWORD dwBits)
{
    XlSeqByte(pSeq, xlt_real32);
    XlSeqU32(pSeq, dwBits);
}

void XlSeqUInt16XY(XlSeq* pSeq, WORD x, WORD y)
{
    // One tag covers both coordinates, so the values follow without tags of their own.
    XlSeqByte(pSeq, xlt_uint16_xy);
    XlSeqU16(pSeq, x);
    XlSeqU16(pSeq, y);
}

void XlSeqSInt16XY(XlSeq* pSeq, SHORT x, SHORT y)
{
    XlSeqByte(pSeq, xlt_sint16_xy);
    XlSeqU16(pSeq, (WORD)x);
    XlSeqU16(pSeq, (WORD)y);
}

void XlSeqReal32XY(XlSeq* pSeq, DWORD dwBitsX, DWORD dwBitsY)
{
    XlSeqByte(pSeq, xlt_real32_xy);
    XlSeqU32(pSeq, dwBitsX);
    XlSeqU32(pSeq, dwBitsY);
}

void XlSeqUInt16Box(XlSeq* pSeq, WORD left, WORD top, WORD right, WORD bottom)
{
    XlSeqByte(pSeq, xlt_uint16_box);
    XlSeqU16(pSeq, left);
    XlSeqU16(pSeq, top);
    XlSeqU16(pSeq, right);
    XlSeqU16(pSeq, bottom);
}

void XlSeqSInt16Box(XlSeq* pSeq, SHORT left, SHORT top, SHORT right, SHORT bottom)
{
    XlSeqByte(pSeq, xlt_sint16_box);
    XlSeqU16(pSeq, (WORD)left);
    XlSeqU16(pSeq, (WORD)top);
    XlSeqU16(pSeq, (WORD)right);
    XlSeqU16(pSeq, (WORD)bottom);
}

// The array tag and its count item; answers the count that is actually sent.
static DWORD ArrayHead(XlSeq* pSeq, XlTag tag, DWORD count)
{
    // Callers must go on with the returned count: 70,000 elements are announced as 65,535, and
    // sending more would make the reader take the surplus as new items.
    if (count > XL_ARRAY_MAX)
        count = XL_ARRAY_MAX;
    XlSeqByte(pSeq, tag);
    XlSeqUInt16(pSeq, (WORD)count);
    return count;
}

void XlSeqUByteArray(XlSeq* pSeq, const BYTE* pb, DWORD count)
{
    count = ArrayHead(pSeq, xlt_ubyte_array, count);
    XlSeqBytes(pSeq, pb, count);
}

void XlSeqUInt16Array(XlSeq* pSeq, const WORD* pw, DWORD count)
{
    count = ArrayHead(pSeq, xlt_uint16_array, count);
    for (DWORD i = 0; i < count; i++)
        XlSeqU16(pSeq, pw[i]);
}

void XlSeqSInt16Array(XlSeq* pSeq, const SHORT* ps, DWORD count)
{
    count = ArrayHead(pSeq, xlt_sint16_array, count);
    for (DWORD i = 0; i < count; i++)
        XlSeqU16(pSeq, (WORD)ps[i]);
}

void XlSeqAttr(XlSeq* pSeq, XlAttr attr)
{
    XlSeqByte(pSeq, xlt_attr_ubyte);
    XlSeqByte(pSeq, attr);
}

void XlSeqOp(XlSeq* pSeq, XlOperator op)
{
    // The operator byte follows its attributes into the area before the flush. Afterwards the
    // sequence is empty and can take the next operator's attributes.
    XlSeqByte(pSeq, op);
    XlSeqFlush(pSeq);
}

// One item assembled on its own and handed to the sink.
template <typename Put>
static void WriteItem(XlSink* pSink, Put put)
{
    // The area lives only for this call, so the final flush is what delivers the item. Long arrays
    // also flush on the way, and reach the sink in several writes.
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    put(&seq);
    XlSeqFlush(&seq);
}

void XlWriteUByte(XlSink* pSink, BYTE value, BOOL fAttribute)
{
    WriteItem(pSink, [&](XlSeq* pSeq) {
        XlSeqByte(pSeq, fAttribute ? xlt_attr_ubyte : xlt_ubyte);
        XlSeqByte(pSeq, value);
    });
}

void XlWriteUInt16(XlSink* pSink, WORD value)
{
    WriteItem(pSink, [&](XlSeq* pSeq) { XlSeqUInt16(pSeq, value); });
}

void XlWriteUInt16XY(XlSink* pSink, WORD x, WORD y)
{
    WriteItem(pSink, [&](XlSeq* pSeq) { XlSeqUInt16XY(pSeq, x, y); });
}

void XlWriteReal32XY(XlSink* pSink, FLOAT x, FLOAT y)
{
    WriteItem(pSink, [&](XlSeq* pSeq) { XlSeqReal32XY(pSeq, XlFloatBits(x), XlFloatBits(y)); });
}

void XlWriteUByteArray(XlSink* pSink, const BYTE* pb, DWORD count)
{
    WriteItem(pSink, [&](XlSeq* pSeq) { XlSeqUByteArray(pSeq, pb, count); });
}

void XlWriteUInt16Array(XlSink* pSink, const WORD* pw, DWORD count)
{
    WriteItem(pSink, [&](XlSeq* pSeq) { XlSeqUInt16Array(pSeq, pw, count); });
}

void XlWriteSInt16Array(XlSink* pSink, const SHORT* ps, DWORD count)
{
    WriteItem(pSink, [&](XlSeq* pSeq) { XlSeqSInt16Array(pSeq, ps, count); });
}

// The length item is flushed inside WriteItem before the data is written, so the two cannot change
// places. The data itself skips the assembly area.
static void WriteEmbeddedAs(XlSink* pSink, const BYTE* pb, DWORD cb, BOOL fLong)
{
    WriteItem(pSink, [&](XlSeq* pSeq) {
        if (fLong)
        {
            XlSeqByte(pSeq, xlt_embedded_data);
            XlSeqU32(pSeq, cb);
        }
        else
        {
            XlSeqByte(pSeq, xlt_embedded_data_byte);
            XlSeqByte(pSeq, (BYTE)cb);
        }
    });
    XlSinkWrite(pSink, pb, cb);
}

void XlWriteEmbedded(XlSink* pSink, const BYTE* pb, DWORD cb)
{
    // 255 bytes is the most a one-byte length can hold; 256 switches to the long form with the
    // length 00 01 00 00.
    WriteEmbeddedAs(pSink, pb, cb, cb > 0xFF);
}

void XlWriteEmbeddedLong(XlSink* pSink, const BYTE* pb, DWORD cb)
{
    WriteEmbeddedAs(pSink, pb, cb, TRUE);
}

void XlWriteOperator(XlSink* pSink, XlOperator op)
{
    BYTE b = op;
    // Goes straight to the sink. Attributes still held in an XlSeq must be flushed before this
    // call, or they would land behind their operator.
    XlSinkWrite(pSink, &b, 1);
}

DWORD XlFloatBits(FLOAT f)
{
    static_assert(sizeof(FLOAT) == sizeof(DWORD), "real32 is four bytes");
    DWORD dw;
    // Copying the bytes reads the pattern without breaking the aliasing rules, as a pointer cast
    // would.
    memcpy(&dw, &f, sizeof dw);
    return dw;
}

// For example, 1,500,000 becomes 1.5, whose pattern is 0x3FC00000.
DWORD MillionthsToReal32(LONG value)
{
    // A double holds value / 10^6 to 53 bits, so the cast to single precision rounds once
    // more to the nearest; zero stays all bits clear.
    return XlFloatBits((FLOAT)((double)value / 1000000.0));
}

DWORD ParseDecimal(LPCSTR pszText)
{
    if (pszText == nullptr)
        return 0;
    const DWORD64 kLimit = 0xFFFFFFFF;
    DWORD64 sum = 0;
    DWORD64 power = 1;
    for (size_t i = strlen(pszText); i > 0; i--)
    {
        // The characters '0' to '9' are 0x30 to 0x39, so the low four bits are the digit. A
        // character whose low bits exceed 9 adds nothing but still takes up a place: "1-2" gives 2
        // + 100 = 102.
        DWORD digit = (BYTE)pszText[i - 1] & 0x0F;
        if (digit <= 9 && digit != 0)
        {
            // Places beyond 10^9 only count when they hold a digit, and then saturate.
            if (power > kLimit)
                return 0xFFFFFFFF;
            // The sum is at most 0xFFFFFFFF before this step and grows by at most 9 * 10^9, so 64
            // bits hold it. "4294967296" passes the limit at its first digit and saturates.
            sum += digit * power;
            if (sum > kLimit)
                return 0xFFFFFFFF;
        }
        // The power stops growing at 10^10, so a text of any length, such as one with many leading
        // zeros, cannot overflow it.
        if (power <= kLimit)
            power *= 10;
    }
    return (DWORD)sum;
}

BOOL IsVendorUniqueText(LPCSTR pszText)
{
    return pszText != nullptr && strncmp(pszText, "VDU/", 4) == 0;
}

// Longest type and value fields of a vendor-unique text.
constexpr size_t VDU_TYPE_MAX = 7;
constexpr size_t VDU_VALUE_MAX = 31;

// One "type_value" field of a vendor-unique text, given by its two parts.
static void PutVendorField(XlSeq* pSeq, LPCSTR pType, size_t cchType, LPCSTR pValue,
                           size_t cchValue)
{
    char szType[VDU_TYPE_MAX + 1];
    char szValue[VDU_VALUE_MAX + 1];
    // The lengths are checked before copying, which leaves room for the terminator in both
    // buffers. A field that is too long sends nothing.
    if (cchType > VDU_TYPE_MAX || cchValue > VDU_VALUE_MAX)
        return;
    memcpy(szType, pType, cchType);
    szType[cchType] = '\0';
    memcpy(szValue, pValue, cchValue);
    szValue[cchValue] = '\0';

    // The type is itself decimal text: "194" selects the uint32 case.
    switch ((BYTE)ParseDecimal(szType))
    {
    case xlt_uint32:
        XlSeqUInt32(pSeq, ParseDecimal(szValue));
        break;
    case xlt_ubyte_array:
        // The value's characters are sent as they are, without the terminator, since the count is
        // the field's length.
        XlSeqUByteArray(pSeq, (const BYTE*)szValue, (DWORD)cchValue);
        break;
    case xlt_attr_ubyte:
        XlSeqByte(pSeq, xlt_attr_ubyte);
        XlSeqByte(pSeq, (BYTE)ParseDecimal(szValue));
        break;
    default:
        break;
    }
}

// Traced on "VDU/194_5/248_3/": the first field assembles the uint32 5, the second the attribute
// identifier 3, and the operator then ends the sequence.
void XlWriteVendorUnique(XlSink* pSink, LPCSTR pszText)
{
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    if (IsVendorUniqueText(pszText))
    {
        LPCSTR pField = pszText + 4;
        for (;;)
        {
            LPCSTR pUnderscore = strchr(pField, '_');
            if (pUnderscore == nullptr)
                break;
            // The search starts behind the first underscore, so a value may contain more of them:
            // "200_A_B/" has the value "A_B".
            LPCSTR pSlash = strchr(pUnderscore + 1, '/');
            if (pSlash == nullptr)
            {
                // No closing "/": this field is dropped and the scan goes on behind the "_".
                pField = pUnderscore + 1;
                continue;
            }
            PutVendorField(&seq, pField, (size_t)(pUnderscore - pField), pUnderscore + 1,
                           (size_t)(pSlash - pUnderscore - 1));
            pField = pSlash + 1;
        }
    }
    // Runs for every input, so a null text or one without the prefix sends the bare operator.
    XlSeqOp(&seq, xloVendorUnique);
}
