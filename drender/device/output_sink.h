// The one buffered writer of a device state to the spooler: a small buffer passed to
// WritePrinter when it would fill and at page and document boundaries. After the first failed
// write, or once the document is being aborted, nothing more is written for the document.
#pragma once

#include <windows.h>

struct tagPDEV;

// 1 when the bytes were buffered, delivered or dropped on request; 0 when a direct write
// ended with the output stopped.
DWORD WriteOutputBuffer(struct tagPDEV* pdev, const BYTE* pb, DWORD cb);

// 1 when the buffer is empty afterwards and the output is not stopped, else 0.
DWORD FlushOutputBuffer(struct tagPDEV* pdev);

// The output's state for page and job ends: TRUE while nothing failed (neither a write to the
// spooler nor to a recording), else FALSE with the kept cause in SetLastError.
BOOL CheckOutput(const struct tagPDEV* pdev);
