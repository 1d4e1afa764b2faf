// The job owner's registry key and the spelling of the printer's part of its path, shared by the
// user interface that writes a job's values and the renderer that reads them, possibly on
// another computer: both arrive at the same qualified printer name for the same job.
#pragma once

#include <windows.h>
#include "user_registry.h"

// Opens or creates `path` (null or empty: the root itself) under the job owner's root, with
// KEY_ALL_ACCESS. The owner is the user whose token runs the caller (the thread's, else the
// process's), so the key is the per-user key of OpenUserRegKey; the printer handle and job id
// say which job the caller writes for and do not change the key. Win32 error; ERROR_INVALID_PARAMETER without `key`.
LONG OpenJobOwnerRegKey(HANDLE hPrinter, DWORD jobId, LPCWSTR path, HKEY *key);
// The same root with `access`; with create clear an absent key is not made (the registry's
// error is returned). Win32 error.
LONG OpenJobOwnerKey(BOOL create, LPCWSTR subKey, REGSAM access, HKEY *key);

// The printer name under which the job's key is kept, into out (cch characters): leading
// backslashes dropped; "CSR|server\printer" resolved through the client-side-rendering
// provider's key to "server\<its Printer Driver value>"; other names prefixed with `prefix` and a
// backslash unless prefix is null or the name already begins so. 0, or ERROR_INVALID_PARAMETER
// (no name, a "CSR|" name without a backslash), ERROR_INSUFFICIENT_BUFFER (it does not fit) or
// the registry's error; out is empty on failure.
LONG QualifyPrinterName(LPCWSTR printerName, LPCWSTR prefix, LPWSTR out, DWORD cch);
// The same with this computer's name as the prefix when a job machine is given and differs from
// it (case-sensitive); no prefix without a machine.
LONG QualifyPrinterNameForJob(LPCWSTR printerName, LPCWSTR jobMachine, LPWSTR out, DWORD cch);
// The same for a spooler job: its machine from JOB_INFO_1 (none when the job cannot be read).
LONG GetJobPrinterKeyName(LPCWSTR printerName, HANDLE hPrinter, DWORD jobId, LPWSTR out, DWORD cch);

// The JOB_INFO_1 machine name of a job without leading backslashes into out (cch characters);
// FALSE when the job cannot be read or has none.
BOOL GetJobMachineName(HANDLE hPrinter, DWORD jobId, LPWSTR out, DWORD cch);
// GetJobW at `level` into a new LocalAlloc block the caller frees; null when the job cannot be
// read.
BYTE *GetJobInfoAlloc(HANDLE hPrinter, DWORD jobId, DWORD level);
