// The byte sink every PCL XL writer emits through, and the first write failure it keeps.
// The job control's writer plugs in here: it records the bytes or buffers them for the spooler.
#pragma once

#include <windows.h>

// Stores cb bytes; FALSE (with the cause in GetLastError) when they could not be stored.
typedef BOOL (*PFN_XL_SINK_WRITE)(void* pvContext, const BYTE* pb, DWORD cb);

struct XlSink
{
    PFN_XL_SINK_WRITE pfnWrite;
    void*             pvContext;
    DWORD             dwError;  // first failure code; 0 while every write succeeded
};

void XlSinkInit(XlSink* pSink, PFN_XL_SINK_WRITE pfnWrite, void* pvContext);

// Hands bytes to the sink. After a failure nothing more is handed on, so the stream never
// continues behind a hole; the failure stays until the sink is initialised again.
void XlSinkWrite(XlSink* pSink, const BYTE* pb, DWORD cb);

// For page and job boundaries: TRUE while no write failed, else FALSE with the kept code
// in SetLastError.
BOOL XlSinkCheck(const XlSink* pSink);
