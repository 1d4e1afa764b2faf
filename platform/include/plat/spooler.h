// The spooler stand-in's test interface (not Windows names): printers for a driver directory,
// finished jobs and their bytes.
#pragma once

#ifdef _WIN32
#include <windows.h>   // the spooler's Windows build (a test component) uses the real headers
#else
#include "../windef.h"
#endif

#ifdef __cplusplus
extern "C" {
#endif

// A printer for PlatAddPrinter. NULL file names take the driver's own: TQDRLAVX.DLL (the
// renderer), TQDRLAVC.DLL (the user-interface library), TQDRLAVD.ZPD (data file); a NULL port
// is "FILE:". The printer's registry key (and with it its printer data) is kept when it is
// already in the registry, so that a persisted registry keeps a printer's data between runs.
typedef struct PlatPrinterSetup {
    LPCWSTR printerName;
    LPCWSTR driverName;
    LPCWSTR driverDirectory;   // Windows form, e.g. Z:\...\build\driver
    LPCWSTR driverFile;
    LPCWSTR configFile;
    LPCWSTR dataFile;
    LPCWSTR helpFile;          // may be NULL (none)
    LPCWSTR portName;
    DWORD attributes;          // PRINTER_ATTRIBUTE_*
    BOOL denyAdminister;       // the current user may not open it with PRINTER_ACCESS_ADMINISTER
} PlatPrinterSetup;

// FALSE with ERROR_INVALID_PARAMETER (missing name, driver or directory) or
// ERROR_PRINTER_ALREADY_EXISTS.
BOOL PlatAddPrinter(const PlatPrinterSetup *setup);
// Removes the printer and its registry key; open handles then fail with ERROR_PRINTER_DELETED.
// FALSE with ERROR_INVALID_PRINTER_NAME when there is no such printer.
BOOL PlatDeletePrinter(LPCWSTR printerName);
// Removes every printer (as PlatDeletePrinter) and forgets the finished jobs (their spool files
// stay on disk).
void PlatSpoolerReset(void);

// A job that has left the queue: printed (EndDocPrinter) or deleted (cancelled or aborted; its
// bytes are discarded).
typedef struct PlatFinishedJob {
    DWORD jobId;
    DWORD status;              // JOB_STATUS_PRINTED or JOB_STATUS_DELETED
    DWORD pages;               // EndPagePrinter calls
    ULONGLONG size;            // bytes written
    DWORD writeError;          // the error of the first write into its file that failed, else 0
    WCHAR printerName[MAX_PATH];
    WCHAR document[MAX_PATH];  // truncated to fit
    char spoolFile[1024];      // Linux path of the job's bytes; empty when deleted
} PlatFinishedJob;

// Copies up to `count` finished jobs of the printer (NULL: of every printer), oldest first, and
// returns how many there are in all.
DWORD PlatEnumFinishedJobs(LPCWSTR printerName, PlatFinishedJob *jobs, DWORD count);
// The bytes of a printed job: FALSE with ERROR_INSUFFICIENT_BUFFER (and *cbNeeded) when the
// buffer is short, ERROR_INVALID_PARAMETER for an unknown job, ERROR_PRINT_CANCELLED for a deleted
// job, or the file's error.
BOOL PlatReadJob(DWORD jobId, BYTE *buffer, DWORD cbBuffer, DWORD *cbNeeded);

// What the transceive channel of `port` (",XcvPort <port>") answers to request `dataName`, in
// place of its port monitor: XcvDataW reports cbData as the size needed and the status `status`;
// with ERROR_SUCCESS it copies the bytes as given (no terminator is added) into a buffer that
// holds them, else ERROR_INSUFFICIENT_BUFFER. With any other status nothing is copied. data
// NULL and cbData 0: an answer without data. A port with an answer exists for OpenPrinterW. A
// NULL dataName forgets the port's answers; PlatSpoolerReset forgets all. FALSE with
// ERROR_INVALID_PARAMETER without a port, or when data and cbData disagree.
BOOL PlatSetXcvAnswer(LPCWSTR port, LPCWSTR dataName, const void *data, DWORD cbData, DWORD status);

#ifdef __cplusplus
}
#endif
