// The PCL XL byte sink: hands bytes to the job's writer and keeps its first failure.
#include "pclxl/pclxl_sink.h"

void XlSinkInit(XlSink* pSink, PFN_XL_SINK_WRITE pfnWrite, void* pvContext)
{
    pSink->pfnWrite = pfnWrite;
    pSink->pvContext = pvContext;
    pSink->dwError = 0;
}

void XlSinkWrite(XlSink* pSink, const BYTE* pb, DWORD cb)
{
    if (cb == 0 || pSink->dwError != 0)
        return;
    if (pSink->pfnWrite == nullptr)
    {
        pSink->dwError = ERROR_INVALID_FUNCTION;
        return;
    }
    // Cleared first so that a writer failing without a cause reports no stale code.
    SetLastError(0);
    if (!pSink->pfnWrite(pSink->pvContext, pb, cb))
    {
        DWORD dwError = GetLastError();
        pSink->dwError = dwError != 0 ? dwError : ERROR_WRITE_FAULT;
    }
}

BOOL XlSinkCheck(const XlSink* pSink)
{
    if (pSink->dwError == 0)
        return TRUE;
    SetLastError(pSink->dwError);
    return FALSE;
}
