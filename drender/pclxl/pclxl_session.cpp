// PCL XL stream header, session and data-source operators, and user-defined streams.
#include "pclxl/pclxl_session.h"

#include <string.h>
#include <strsafe.h>

#include "pclxl/pclxl_encode.h"

// Writes the operators that frame a PCL XL stream and those that define, run and remove named
// streams inside it. Writers with attributes put each value before its attribute identifier and
// close with the operator. Nothing here tracks state, so the caller keeps the order: header,
// session, data source, then the closing calls in reverse. Write failures are not returned; they
// stay in the sink for XlSinkCheck.
void XlWriteStreamHeader(XlSink* pSink, INT nClass, INT nRevision)
{
    // ")" binds the stream low byte first; arguments: PCL XL class, revision.
    char szHeader[48];
    // Two INTs of 11 characters each make 37 characters plus the terminator, so 48 bytes hold any
    // header.
    if (FAILED(StringCchPrintfA(szHeader, ARRAYSIZE(szHeader), ") HP-PCL XL;%d;%d;\n",
                                nClass, nRevision)))
        return;
    XlSinkWrite(pSink, (const BYTE*)szHeader, (DWORD)strlen(szHeader));
}

void XlBeginSession(XlSink* pSink, DWORD dwResX, DWORD dwResY)
{
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    // Both resolutions must fit 16 bits, since the casts keep just the low word.
    XlSeqUInt16XY(&seq, (WORD)dwResX, (WORD)dwResY);
    XlSeqAttr(&seq, xlaUnitsPerMeasure);
    XlSeqUByte(&seq, eInch);
    XlSeqAttr(&seq, xlaMeasure);
    XlSeqUByte(&seq, eErrorPage);
    XlSeqAttr(&seq, xlaErrorReport);
    XlSeqOp(&seq, xloBeginSession);
}

void XlEndSession(XlSink* pSink)
{
    XlWriteOperator(pSink, xloEndSession);
}

void XlOpenDataSource(XlSink* pSink)
{
    // Nine constant bytes: C0 00 F8 88, C0 01 F8 82, then operator 48.
    static const BYTE s_abOpenDataSource[] = {
        xlt_ubyte, eDefaultDataSource, xlt_attr_ubyte, xlaSourceType,
        xlt_ubyte, eBinaryLowByteFirst, xlt_attr_ubyte, xlaDataOrg,
        xloOpenDataSource,
    };
    XlSinkWrite(pSink, s_abOpenDataSource, sizeof s_abOpenDataSource);
}

void XlCloseDataSource(XlSink* pSink)
{
    XlWriteOperator(pSink, xloCloseDataSource);
}

// StreamName = the name, then the operator.
static void WriteNamedStreamOp(XlSink* pSink, LPCSTR pszName, XlOperator op)
{
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    XlSeqUByteArray(&seq, (const BYTE*)pszName, (DWORD)strlen(pszName));
    XlSeqAttr(&seq, xlaStreamName);
    XlSeqOp(&seq, op);
}

void XlBeginStream(XlSink* pSink, LPCSTR pszName)
{
    WriteNamedStreamOp(pSink, pszName, xloBeginStream);
}

void XlReadStream(XlSink* pSink, const BYTE* pb, DWORD cb)
{
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    XlSeqUInt32(&seq, cb);
    XlSeqAttr(&seq, xlaStreamDataLength);
    XlSeqOp(&seq, xloReadStream);
    // The data must directly follow the ReadStream operator, and its length repeats the cb already
    // sent as StreamDataLength.
    XlWriteEmbeddedLong(pSink, pb, cb);
}

void XlEndStream(XlSink* pSink)
{
    XlWriteOperator(pSink, xloEndStream);
}

void XlExecStream(XlSink* pSink, LPCSTR pszName)
{
    WriteNamedStreamOp(pSink, pszName, xloExecStream);
}

void XlRemoveStream(XlSink* pSink, LPCSTR pszName)
{
    WriteNamedStreamOp(pSink, pszName, xloRemoveStream);
}

void XlPushGS(XlSink* pSink)
{
    XlWriteOperator(pSink, xloPushGS);
}

void XlPopGS(XlSink* pSink)
{
    XlWriteOperator(pSink, xloPopGS);
}
