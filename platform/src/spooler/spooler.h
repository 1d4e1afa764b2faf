// Internals of the spooler stand-in: printers, their handles and jobs, the lock, and the packing
// of records into callers' buffers.
#pragma once

#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>
#include "../base/internal.h"
#ifdef _WIN32
#include <winspool.h>
#else
#include "../../include/winspool.h"
#endif

namespace plat {

struct Job {
    DWORD id;
    std::u16string printerName;
    std::u16string document;
    std::u16string datatype;
    std::u16string user;
    std::u16string machine;       // "\\COMPUTER" of the submitter
    std::vector<BYTE> devmode;    // the job's DEVMODE, or empty
    DWORD status;                 // JOB_STATUS_*
    DWORD priority;
    DWORD pages;
    ULONGLONG size;
    SYSTEMTIME submitted;
    std::string spoolPath;        // Linux path of the bytes
    int fd;                       // written and closed under writeLock, not the spooler's lock,
    std::mutex writeLock;         // so that the jobs of several printers write at once
    bool deleting;                // cancelled: writes fail, the bytes go at the end
    DWORD writeError;             // the first failed write's error, 0 while every write succeeded
    bool finished;                // off the queue
};
typedef std::shared_ptr<Job> JobPtr;

// The name, driver and files of a printer are set when it is added and never change: a caller
// holding the printer may read them without the lock.
struct Printer {
    std::u16string name;
    std::u16string key;           // its key below HKEY_LOCAL_MACHINE (SpoolPrinterKey)
    std::u16string driverName;
    std::u16string driverDir;     // Windows form, no trailing backslash
    std::u16string driverFile, configFile, dataFile, helpFile;
    std::u16string configPath;    // the configuration library: driverDir\configFile
    std::u16string port, share, comment, location;
    DWORD attributes;
    DWORD status;
    bool denyAdminister;
    bool deleted;
    bool defaultAsked;            // the driver has been asked for the default DEVMODE
    std::vector<JobPtr> queue;    // jobs being spooled, in submission order
};
typedef std::shared_ptr<Printer> PrinterPtr;

// A printer handle; a NULL printer is the local print server, or with xcvPort set the
// transceive channel of that port (",XcvPort <port>").
struct PrinterHandle : HandleObject {
    PrinterPtr printer;
    std::u16string xcvPort;
    DWORD access;
    std::vector<BYTE> devmode;    // from PRINTER_DEFAULTS, or empty
    JobPtr job;                   // the document started through this handle
    bool pageOpen;
};

std::recursive_mutex &SpoolLock();
// Under the lock: the handle's record, or NULL with ERROR_INVALID_HANDLE (ERROR_PRINTER_DELETED
// when its printer is gone). serverOk admits the print-server handle.
PrinterHandle *SpoolHandle(HANDLE h, bool serverOk);
// SpoolHandle for a printer, and ERROR_INVALID_PARAMETER without the size pointer of a query.
PrinterHandle *SpoolQueryHandle(HANDLE h, LPDWORD pcbNeeded);
// Under the lock: the printer of that name (any case), or NULL.
PrinterPtr SpoolFindPrinter(LPCWSTR name);
// The printer's key below HKEY_LOCAL_MACHINE (its name with '\' as ','), or a sub-key of it; the
// sub-key's path is built in a buffer of the calling thread, good until its next call.
const std::u16string &SpoolPrinterKey(const Printer &p, LPCWSTR subKey = nullptr);
// A DEVMODE's size from its own size fields, 0 when it is too short to be one.
DWORD SpoolDevModeSize(const DEVMODEW *dm);
// The printer's stored DEVMODEs (empty when none): the global default and the current user's.
std::vector<BYTE> SpoolDefaultDevMode(const Printer &p);
std::vector<BYTE> SpoolUserDevMode(const Printer &p);
// The driver's default DEVMODE (DrvConvertDevMode, CDM_DRIVER_DEFAULT) for the printer, or empty
// when the driver has none. Called without the lock.
std::vector<BYTE> SpoolDriverDefaultDevMode(LPCWSTR printerName);
// Raises a printer event on the printer's configuration library (DrvPrinterEvent) and returns
// its answer; FALSE when the library or the export cannot be had. Called without the lock.
BOOL SpoolPrinterEvent(LPCWSTR printerName, INT event);
// The printer's default DEVMODE, asked of the driver and kept when none is stored, as the spooler
// gives every printer one. Called without the lock.
void SpoolEnsureDefaultDevMode(const PrinterPtr &printer);
// The port of a transceive name (",XcvPort <port>"); false (port untouched) for any other name.
bool SpoolXcvPortName(LPCWSTR name, std::u16string &port);
// Under the lock: a port that a printer uses, that a port monitor keeps, or "FILE:".
bool SpoolPortExists(const std::u16string &port);
// A port that a port monitor keeps in the registry (ports.cpp).
bool SpoolPortIsMonitored(const std::u16string &port);
// Forgets the transceive answers set by tests (ports.cpp).
void SpoolForgetXcvAnswers();
// Ends a job: closes its file, deletes the bytes of a cancelled one, records it as finished and
// takes it off its printer's queue.
void SpoolFinishJob(const PrinterPtr &printer, const JobPtr &job);
void SpoolForgetFinishedJobs();

// ---- packing records with their strings into one caller buffer. Measure with buf NULL, then
// write; the records sit at the start, strings and blobs follow.
struct Pack {
    BYTE *buf;
    DWORD used;      // end of what has been placed so far
};
LPWSTR PackStr(Pack &p, std::u16string_view s);
// One string of the parts joined, packed as PackStr packs it.
LPWSTR PackJoined(Pack &p, std::initializer_list<std::u16string_view> parts);
LPSTR PackStrA(Pack &p, const std::u16string &s);
LPBYTE PackBlob(Pack &p, const std::vector<BYTE> &data);
// Runs fill(pack, index, record) for count records of recordSize bytes, first measuring, then,
// when the buffer is large enough, writing. Returns FALSE with ERROR_INSUFFICIENT_BUFFER (and
// *pcbNeeded) when it is not.
template <typename Rec, typename Fill>
BOOL PackRecords(DWORD count, LPBYTE out, DWORD cbBuf, LPDWORD pcbNeeded, Fill fill)
{
    Pack measure = {nullptr, (DWORD)(count * sizeof(Rec))};
    for (DWORD i = 0; i < count; i++) {
        Rec rec = {};
        fill(measure, i, rec);
    }
    *pcbNeeded = measure.used;
    if (cbBuf < measure.used || (measure.used && !out)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    Pack write = {out, (DWORD)(count * sizeof(Rec))};
    for (DWORD i = 0; i < count; i++) {
        Rec rec = {};
        fill(write, i, rec);
        memcpy(out + i * sizeof(Rec), &rec, sizeof(Rec));
    }
    return TRUE;
}

}  // namespace plat
