// The device state's output buffer and its writes to the spooler.
#include "device/output_sink.h"

#include <string.h>
#include <winspool.h>
#include "device/pdev.h"

namespace {

// Writes everything or stops the output. A spooler that reports success with nothing taken
// would loop forever: that counts as a failure too.
void WriteToSpooler(PDEV* pdev, const BYTE* pb, DWORD cb)
{
    OutputBuffer& out = pdev->out;
    while (cb && !(out.dwStatus & OUT_STOPPED)) {
        DWORD written = 0;
        if (!WritePrinter(out.hPrinter, (LPVOID)pb, cb, &written) || written == 0 || written > cb) {
            DWORD error = GetLastError();
            out.dwError = error ? error : ERROR_WRITE_FAULT;
            out.dwStatus |= OUT_STOPPED;
            break;
        }
        pb += written;
        cb -= written;
        out.dwStatus |= OUT_DELIVERED;
    }
}

}  // namespace

DWORD FlushOutputBuffer(PDEV* pdev)
{
    OutputBuffer& out = pdev->out;
    if (out.cbFill == 0)
        return (out.dwStatus & OUT_STOPPED) ? 0 : 1;
    DWORD cb = out.cbFill;
    out.cbFill = 0;
    if (pdev->job.dwDiscardOutput) {
        out.dwStatus |= OUT_DELIVERED;
        return 1;
    }
    WriteToSpooler(pdev, out.pRegion, cb);
    return (out.dwStatus & OUT_STOPPED) ? 0 : 1;
}

DWORD WriteOutputBuffer(PDEV* pdev, const BYTE* pb, DWORD cb)
{
    OutputBuffer& out = pdev->out;
    if (cb == 0)
        return 1;
    if (cb > out.cbCapacity || !out.pRegion) {
        if (out.cbFill)
            FlushOutputBuffer(pdev);
        if (pdev->job.dwDiscardOutput) {
            out.dwStatus |= OUT_DELIVERED;
            return 1;
        }
        WriteToSpooler(pdev, pb, cb);
        return (out.dwStatus & OUT_STOPPED) ? 0 : 1;
    }
    if (out.cbFill + cb >= out.cbCapacity)
        FlushOutputBuffer(pdev);
    memcpy(out.pRegion + out.cbFill, pb, cb);
    out.cbFill += cb;
    return 1;
}

BOOL CheckOutput(const PDEV* pdev)
{
    // A recording that could not be stored fails the job as a failed write does.
    if (!XlSinkCheck(&pdev->sink))
        return FALSE;
    if (!(pdev->out.dwStatus & OUT_STOPPED))
        return TRUE;
    SetLastError(pdev->out.dwError ? pdev->out.dwError : ERROR_WRITE_FAULT);
    return FALSE;
}
