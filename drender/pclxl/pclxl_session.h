// PCL XL stream header, session and data-source operators, and user-defined streams.
#pragma once

#include <windows.h>

#include "pclxl/pclxl_sink.h"

// ") HP-PCL XL;<class>;<revision>;" and a line feed, without a terminating zero.
void XlWriteStreamHeader(XlSink* pSink, INT nClass, INT nRevision);

// UnitsPerMeasure = (x, y) resolution, Measure = eInch, ErrorReport = eErrorPage, BeginSession.
void XlBeginSession(XlSink* pSink, DWORD dwResX, DWORD dwResY);
void XlEndSession(XlSink* pSink);

// SourceType = default data source, DataOrg = eBinaryLowByteFirst, OpenDataSource.
void XlOpenDataSource(XlSink* pSink);
void XlCloseDataSource(XlSink* pSink);

// Stream operators; the name goes as a ubyte_array without terminator.
void XlBeginStream(XlSink* pSink, LPCSTR pszName);
// StreamDataLength = cb, ReadStream, then the data with a four-byte length.
void XlReadStream(XlSink* pSink, const BYTE* pb, DWORD cb);
void XlEndStream(XlSink* pSink);
void XlExecStream(XlSink* pSink, LPCSTR pszName);
void XlRemoveStream(XlSink* pSink, LPCSTR pszName);

void XlPushGS(XlSink* pSink);
void XlPopGS(XlSink* pSink);
