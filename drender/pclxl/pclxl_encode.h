// PCL XL encoder: little-endian values, typed data items, attribute identifiers, operators
// and embedded data blocks, layered byte -> typed value -> attribute -> operator.
#pragma once

#include <windows.h>

#include "pclxl/pclxl_sink.h"
#include "pclxl/pclxl_vocab.h"

// Room of one assembly area. Every fixed-layout attribute sequence fits (the longest is 35
// bytes); longer arrays flush what is assembled and go on, so no size is ever too large.
constexpr DWORD XL_SEQ_CAPACITY = 64;

// The largest element count an array item can announce (its count is a uint16 item).
constexpr DWORD XL_ARRAY_MAX = 0xFFFF;

// An attribute sequence being assembled. It lives on the writer's stack for one call, so
// device contexts on different threads never share it; a sequence that fits reaches the sink
// in one write.
struct XlSeq
{
    XlSink* pSink;
    DWORD   cb;
    BYTE    ab[XL_SEQ_CAPACITY];
};

void XlSeqBegin(XlSeq* pSeq, XlSink* pSink);
void XlSeqFlush(XlSeq* pSeq);

// Bytes. XlSeqU16 and XlSeqU32 are the only places that decide the byte order.
void XlSeqByte(XlSeq* pSeq, BYTE b);
void XlSeqBytes(XlSeq* pSeq, const BYTE* pb, DWORD cb);
void XlSeqU16(XlSeq* pSeq, WORD w);
void XlSeqU32(XlSeq* pSeq, DWORD dw);

// Typed data items: the type tag, then the value.
void XlSeqUByte(XlSeq* pSeq, BYTE b);
void XlSeqUInt16(XlSeq* pSeq, WORD w);
void XlSeqUInt32(XlSeq* pSeq, DWORD dw);
void XlSeqSInt16(XlSeq* pSeq, SHORT s);
void XlSeqReal32(XlSeq* pSeq, DWORD dwBits);
void XlSeqUInt16XY(XlSeq* pSeq, WORD x, WORD y);
void XlSeqSInt16XY(XlSeq* pSeq, SHORT x, SHORT y);
void XlSeqReal32XY(XlSeq* pSeq, DWORD dwBitsX, DWORD dwBitsY);
void XlSeqUInt16Box(XlSeq* pSeq, WORD left, WORD top, WORD right, WORD bottom);
void XlSeqSInt16Box(XlSeq* pSeq, SHORT left, SHORT top, SHORT right, SHORT bottom);

// Arrays: the array tag, the count as a uint16 item, the elements. A count above
// XL_ARRAY_MAX is cut to it, elements included, so the stream stays well formed.
void XlSeqUByteArray(XlSeq* pSeq, const BYTE* pb, DWORD count);
void XlSeqUInt16Array(XlSeq* pSeq, const WORD* pw, DWORD count);
void XlSeqSInt16Array(XlSeq* pSeq, const SHORT* ps, DWORD count);

// An attribute identifier (attr_ubyte) behind its value.
void XlSeqAttr(XlSeq* pSeq, XlAttr attr);

// The operator that ends the sequence; the sequence is handed to the sink.
void XlSeqOp(XlSeq* pSeq, XlOperator op);

// Embedded data behind an operator: announced with embedded_data_byte and a one-byte length
// below 256 bytes, else with embedded_data and a four-byte length; then the data, handed to
// the sink straight from the caller's memory.
void XlWriteEmbedded(XlSink* pSink, const BYTE* pb, DWORD cb);
// The same, always with the four-byte length (font headers and TrueType characters).
void XlWriteEmbeddedLong(XlSink* pSink, const BYTE* pb, DWORD cb);

// Single items straight to the sink.
void XlWriteUByte(XlSink* pSink, BYTE value, BOOL fAttribute);
void XlWriteUInt16(XlSink* pSink, WORD value);
void XlWriteUInt16XY(XlSink* pSink, WORD x, WORD y);
void XlWriteReal32XY(XlSink* pSink, FLOAT x, FLOAT y);
void XlWriteUByteArray(XlSink* pSink, const BYTE* pb, DWORD count);
void XlWriteUInt16Array(XlSink* pSink, const WORD* pw, DWORD count);
void XlWriteSInt16Array(XlSink* pSink, const SHORT* ps, DWORD count);
void XlWriteOperator(XlSink* pSink, XlOperator op);

// The IEEE 754 single-precision bit pattern of f.
DWORD XlFloatBits(FLOAT f);

// The single-precision bit pattern of value / 1,000,000, rounded to the nearest.
DWORD MillionthsToReal32(LONG value);

// A decimal text as an unsigned number, read from its last character to its first: the
// character k places from the end adds (its low four bits) * 10^k when those bits are 0-9.
// A null text is 0; a sum beyond 32 bits gives 0xFFFFFFFF.
DWORD ParseDecimal(LPCSTR pszText);

// TRUE for a text that starts with "VDU/": items to be sent with the VendorUnique operator.
BOOL IsVendorUniqueText(LPCSTR pszText);

// Sends the items a "VDU/" text codes, then VendorUnique. Fields are "type_value/": type 194
// a uint32, 200 a ubyte_array of the value's bytes, 248 an attribute identifier. A field that
// cannot be decoded (unknown type, no closing "/", type over 7 or value over 31 characters)
// is skipped.
void XlWriteVendorUnique(XlSink* pSink, LPCSTR pszText);
