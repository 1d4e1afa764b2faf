// Jobs: a document started on a printer handle spools its bytes into a file of the spool directory
// (WINPLAT_SPOOL_DIR, or the document's output file). While spooling it is in the printer's queue
// (GetJobW, EnumJobsW, SetJobW); EndDocPrinter "prints" it: it leaves the queue and is kept, with
// its file, for the test interface. A cancelled job refuses further writes and its bytes are
// dropped when its document ends.
#include <errno.h>
#include <stdio.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include "spooler.h"
#include "../../include/plat/spooler.h"

namespace {

// Carries a document from StartDocPrinterW, which opens the spool file and puts a Job in both the
// printer's queue and the handle, through WritePrinter to EndDocPrinter or AbortPrinter, which
// both end in SpoolFinishJob. That closes or deletes the file, takes the job off the queue and
// adds a snapshot to g_finished, which PlatEnumFinishedJobs and PlatReadJob serve. Queue, handles
// and g_finished are shared under SpoolLock(); the file descriptor has the job's own writeLock, so
// writing can go on without SpoolLock(). Where both are held, SpoolLock() is taken first.
std::vector<PlatFinishedJob> g_finished;
// Starts at 1 because StartDocPrinterW returns 0 for failure.
DWORD g_nextJobId = 1;

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

void MakeDirs(const std::string &dir)
{
    // Starting at 1 skips a leading slash: "/a/b" makes "/a" at pos 2 and "/a/b" at pos 4. The
    // results of mkdir are ignored, since it also fails for a directory that exists; a real
    // failure shows when the file is opened.
    for (size_t pos = 1; pos <= dir.size(); pos++)
        if (pos == dir.size() || dir[pos] == '/')
            mkdir(dir.substr(0, pos).c_str(), 0755);
}

// Opens the job's file: the document's output file, else a new file in the spool directory.
bool OpenSpoolFile(plat::Job &job, LPCWSTR outputFile)
{
    if (outputFile && *outputFile) {
        if (!plat::WinToLinux(outputFile, job.spoolPath))
            return false;
        // An existing output file is emptied and reused, whereas O_EXCL below refuses a spool file
        // name that is taken.
        job.fd = open(job.spoolPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    } else {
        std::string dir = PlatGetConfig("WINPLAT_SPOOL_DIR");
        // The process id keeps the files of concurrent processes apart; a file left by an earlier
        // process of the same id (ids are reused) moves the name on, and a directory removed by
        // another process meanwhile is made again.
        for (int attempt = 0; attempt < 100; attempt++) {
            MakeDirs(dir);
            char name[64];
            // Job 7 of process 1234 tries /00007-1234.SPL first, then /00007-1234-1.SPL and so on
            // up to suffix 99.
            if (attempt)
                snprintf(name, sizeof name, "/%05u-%d-%d.SPL", (unsigned)job.id, (int)getpid(), attempt);
            else
                snprintf(name, sizeof name, "/%05u-%d.SPL", (unsigned)job.id, (int)getpid());
            job.spoolPath = dir + name;
            job.fd = open(job.spoolPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            // Only a taken name or a missing directory can turn out differently on another round,
            // so other errors stop at once and leave errno for the check below.
            if (job.fd >= 0 || (errno != EEXIST && errno != ENOENT))
                break;
        }
    }
    if (job.fd < 0)
        SetLastError(plat::ErrnoToWin32(errno));
    return job.fd >= 0;
}

// Returns null for an id that is not queued and then leaves *position untouched; otherwise
// *position counts from 1.
plat::JobPtr FindJob(const plat::Printer &p, DWORD id, DWORD *position)
{
    for (size_t i = 0; i < p.queue.size(); i++)
        if (p.queue[i]->id == id) {
            if (position)
                *position = (DWORD)i + 1;
            return p.queue[i];
        }
    return nullptr;
}

void FillJob1(plat::Pack &pk, const plat::Job &j, DWORD position, JOB_INFO_1W &r)
{
    r.JobId = j.id;
    r.pPrinterName = plat::PackStr(pk, j.printerName);
    r.pMachineName = plat::PackStr(pk, j.machine);
    r.pUserName = plat::PackStr(pk, j.user);
    r.pDocument = plat::PackStr(pk, j.document);
    r.pDatatype = plat::PackStr(pk, j.datatype);
    r.Status = j.status;
    r.Priority = j.priority;
    r.Position = position;
    r.TotalPages = j.pages;
    r.Submitted = j.submitted;
}

void FillJob2(plat::Pack &pk, const plat::Printer &p, const plat::Job &j, DWORD position, JOB_INFO_2W &r)
{
    r.JobId = j.id;
    r.pPrinterName = plat::PackStr(pk, j.printerName);
    r.pMachineName = plat::PackStr(pk, j.machine);
    r.pUserName = plat::PackStr(pk, j.user);
    r.pDocument = plat::PackStr(pk, j.document);
    r.pNotifyName = plat::PackStr(pk, j.user);
    r.pDatatype = plat::PackStr(pk, j.datatype);
    r.pPrintProcessor = plat::PackStr(pk, u"winprint");
    r.pParameters = plat::PackStr(pk, u"");
    r.pDriverName = plat::PackStr(pk, p.driverName);
    if (!j.devmode.empty())
        r.pDevMode = (LPDEVMODEW)plat::PackBlob(pk, j.devmode);
    r.Status = j.status;
    r.Priority = j.priority;
    r.Position = position;
    r.TotalPages = j.pages;
    // The field is a DWORD, so a job of 5 GiB reports 0xFFFFFFFF rather than its low 32 bits.
    r.Size = j.size > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)j.size;
    r.Submitted = j.submitted;
}

// n jobs from `jobs`, the first of them at place `first` of the queue.
BOOL GetJobs(const plat::Printer &p, const plat::JobPtr *jobs, DWORD n, DWORD first, DWORD level, LPBYTE out,
             DWORD cb, LPDWORD need)
{
    if (level == 1)
        return plat::PackRecords<JOB_INFO_1W>(n, out, cb, need, [&](plat::Pack &pk, DWORD i, JOB_INFO_1W &r) {
            // i counts within the jobs passed in, so first is added to get the place in the queue:
            // with first 3, i 0 is reported as position 4.
            FillJob1(pk, *jobs[i], first + i + 1, r);
        });
    if (level == 2)
        return plat::PackRecords<JOB_INFO_2W>(n, out, cb, need, [&](plat::Pack &pk, DWORD i, JOB_INFO_2W &r) {
            FillJob2(pk, p, *jobs[i], first + i + 1, r);
        });
    return Fail(ERROR_INVALID_LEVEL);
}

// The handle's document, for the page and write calls.
plat::PrinterHandle *DocHandle(HANDLE hPrinter)
{
    plat::PrinterHandle *h = plat::SpoolHandle(hPrinter, false);
    // A handle has a job only from StartDocPrinterW until EndDocument, so page and write calls
    // outside that span stop here.
    if (h && !h->job) {
        SetLastError(ERROR_SPL_NO_STARTDOC);
        return nullptr;
    }
    return h;
}

// Ends the handle's document: printed, or (discard) deleted with its bytes.
BOOL EndDocument(HANDLE hPrinter, bool discard)
{
    std::lock_guard<std::recursive_mutex> guard(plat::SpoolLock());
    plat::PrinterHandle *h = DocHandle(hPrinter);
    if (!h)
        return FALSE;
    // Must be set before SpoolFinishJob, which chooses between keeping and deleting by this flag.
    // SetJobW may have set it already, so EndDocPrinter drops a cancelled job's bytes too.
    if (discard)
        h->job->deleting = true;
    plat::SpoolFinishJob(h->printer, h->job);
    // Cleared only after the call, because SpoolFinishJob takes h->job by reference. With it null,
    // the handle can start another document.
    h->job = nullptr;
    return TRUE;
}

void CopyText(const std::u16string &s, WCHAR *out, size_t cch)
{
    // Keeps one place for the terminator: with cch 4, "abcdef" becomes "abc". cch must be at least
    // 1, or cch - 1 wraps around.
    size_t n = std::min(s.size(), cch - 1);
    memcpy(out, s.data(), n * sizeof(WCHAR));
    out[n] = 0;
}

}  // namespace

void plat::SpoolFinishJob(const PrinterPtr &printer, const JobPtr &job)
{
    // A second call for the same job does nothing, so it gets one record in g_finished and its
    // file is closed once.
    if (job->finished)
        return;
    job->finished = true;
    {
        // Waits for a write in progress. Closing under it could let the remaining bytes go to an
        // unrelated file that got the same descriptor number; the -1 tells a writer that comes
        // later that the file is gone.
        std::lock_guard<std::mutex> writing(job->writeLock);
        if (job->fd >= 0)
            close(job->fd);
        job->fd = -1;
    }
    if (job->deleting)
        unlink(job->spoolPath.c_str());
    // Replaces the whole status, so bits such as JOB_STATUS_PAUSED do not survive into the
    // finished record.
    job->status = job->deleting ? JOB_STATUS_DELETED : JOB_STATUS_PRINTED;
    PlatFinishedJob f = {};
    f.jobId = job->id;
    f.status = job->status;
    f.pages = job->pages;
    f.size = job->size;
    f.writeError = job->writeError;
    CopyText(job->printerName, f.printerName, ARRAYSIZE(f.printerName));
    CopyText(job->document, f.document, ARRAYSIZE(f.document));
    // For a deleted job the path stays empty from the zero initialisation, as there is no file
    // left to read.
    if (!job->deleting)
        snprintf(f.spoolFile, sizeof f.spoolFile, "%s", job->spoolPath.c_str());
    g_finished.push_back(f);
    std::vector<JobPtr> &q = printer->queue;
    for (size_t i = 0; i < q.size(); i++)
        if (q[i] == job)
            q.erase(q.begin() + (long)i);
}

// Takes no lock itself, so the caller must hold SpoolLock() if other threads may be using the
// spooler. The spool files stay on disk, but PlatReadJob no longer finds their jobs.
void plat::SpoolForgetFinishedJobs() { g_finished.clear(); }

extern "C" {

DWORD PlatEnumFinishedJobs(LPCWSTR printerName, PlatFinishedJob *jobs, DWORD count)
{
    std::lock_guard<std::recursive_mutex> guard(plat::SpoolLock());
    DWORD total = 0;
    for (const PlatFinishedJob &f : g_finished) {
        if (printerName && lstrcmpiW(printerName, f.printerName) != 0)
            continue;
        // Counting goes on past the end of the array: with 5 matches and count 3, three records
        // are filled and 5 is returned. A null jobs just counts.
        if (jobs && total < count)
            jobs[total] = f;
        total++;
    }
    return total;
}

BOOL PlatReadJob(DWORD jobId, BYTE *buffer, DWORD cbBuffer, DWORD *cbNeeded)
{
    std::lock_guard<std::recursive_mutex> guard(plat::SpoolLock());
    for (const PlatFinishedJob &f : g_finished) {
        if (f.jobId != jobId)
            continue;
        // Only a printed job still has its file; a deleted one is reported as cancelled.
        if (f.status != JOB_STATUS_PRINTED)
            return Fail(ERROR_PRINT_CANCELLED);
        int fd = open(f.spoolFile, O_RDONLY | O_CLOEXEC);
        struct stat st;
        if (fd < 0 || fstat(fd, &st) != 0 || st.st_size > 0x7fffffff) {
            DWORD error = fd < 0 ? plat::ErrnoToWin32(errno) : ERROR_FILE_INVALID;
            if (fd >= 0)
                close(fd);
            return Fail(error);
        }
        DWORD size = (DWORD)st.st_size;
        // Set before the buffer is checked, so a first call without a buffer learns the size to
        // allocate.
        if (cbNeeded)
            *cbNeeded = size;
        BOOL ok = TRUE;
        // An empty file succeeds even with no buffer, since there is nothing to copy.
        if (!buffer || cbBuffer < size)
            ok = size ? Fail(ERROR_INSUFFICIENT_BUFFER) : TRUE;
        else if (read(fd, buffer, size) != (ssize_t)size)
            ok = Fail(ERROR_READ_FAULT);
        close(fd);
        return ok;
    }
    return Fail(ERROR_INVALID_PARAMETER);
}

DWORD WINAPI StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo)
{
    std::lock_guard<std::recursive_mutex> guard(plat::SpoolLock());
    plat::PrinterHandle *h = plat::SpoolHandle(hPrinter, false);
    if (!h)
        return 0;
    const DOC_INFO_1W *doc = (const DOC_INFO_1W *)pDocInfo;
    if (Level != 1)
        return Fail(ERROR_INVALID_LEVEL);
    if (!doc)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!(h->access & PRINTER_ACCESS_USE))
        return Fail(ERROR_ACCESS_DENIED);
    // A handle carries one document at a time; the current one must be ended before the next
    // starts.
    if (h->job)
        return Fail(ERROR_INVALID_PRINTER_STATE);
    // A null data type is accepted and treated as RAW.
    if (doc->pDatatype && lstrcmpiW(doc->pDatatype, L"RAW") != 0)
        return Fail(ERROR_INVALID_DATATYPE);   // the stand-in spools raw data only
    plat::PrinterPtr printer = h->printer;
    plat::JobPtr job = std::make_shared<plat::Job>();
    job->id = g_nextJobId;
    job->printerName = printer->name;
    job->document = doc->pDocName ? std::u16string((const char16_t *)doc->pDocName) : std::u16string();
    job->datatype = u"RAW";
    job->user = plat::Utf8ToUtf16(PlatGetConfig("WINPLAT_USER"));
    job->machine = u"\\\\" + plat::Utf8ToUtf16(PlatGetConfig("WINPLAT_COMPUTER"));
    // The handle's own settings win, then the user's for this printer, then the printer's default.
    job->devmode = !h->devmode.empty() ? h->devmode : plat::SpoolUserDevMode(*printer);
    if (job->devmode.empty())
        job->devmode = plat::SpoolDefaultDevMode(*printer);
    job->status = JOB_STATUS_SPOOLING;
    job->priority = 1;
    job->pages = 0;
    job->size = 0;
    GetSystemTime(&job->submitted);
    job->fd = -1;
    job->deleting = false;
    job->finished = false;
    // The job is not yet in the queue or on the handle, so a failed open leaves no trace and its
    // id goes to the next document.
    if (!OpenSpoolFile(*job, doc->pOutputFile))
        return 0;
    g_nextJobId++;
    printer->queue.push_back(job);
    h->job = job;
    h->pageOpen = false;
    return job->id;
}

BOOL WINAPI StartPagePrinter(HANDLE hPrinter)
{
    std::lock_guard<std::recursive_mutex> guard(plat::SpoolLock());
    plat::PrinterHandle *h = DocHandle(hPrinter);
    if (!h)
        return FALSE;
    if (h->job->deleting)
        return Fail(ERROR_PRINT_CANCELLED);
    // Starting a page twice without ending it leaves the flag set, so the two calls count as one
    // page.
    h->pageOpen = true;
    return TRUE;
}

BOOL WINAPI EndPagePrinter(HANDLE hPrinter)
{
    std::lock_guard<std::recursive_mutex> guard(plat::SpoolLock());
    plat::PrinterHandle *h = DocHandle(hPrinter);
    if (!h)
        return FALSE;
    // Counts the page when it ends, and only if StartPagePrinter opened it; a stray call succeeds
    // without changing the count.
    if (h->pageOpen)
        h->job->pages++;
    h->pageOpen = false;
    return h->job->deleting ? Fail(ERROR_PRINT_CANCELLED) : TRUE;
}

BOOL WINAPI WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten)
{
    if (pcWritten)
        *pcWritten = 0;
    // This shared pointer keeps the Job alive once SpoolLock() is released, even if another thread
    // ends the document and drops it from the queue and the handle.
    plat::JobPtr job;
    {
        std::lock_guard<std::recursive_mutex> guard(plat::SpoolLock());
        plat::PrinterHandle *h = DocHandle(hPrinter);
        if (!h)
            return FALSE;
        if (!pcWritten || (!pBuf && cbBuf))
            return Fail(ERROR_INVALID_PARAMETER);
        job = h->job;
        if (job->deleting)
            return Fail(ERROR_PRINT_CANCELLED);
    }
    // The bytes go to the file under the job's own lock: the jobs of other printers write at
    // the same time. A job finished meanwhile has no file.
    DWORD error = ERROR_SUCCESS;
    {
        std::lock_guard<std::mutex> writing(job->writeLock);
        const BYTE *p = (const BYTE *)pBuf;
        while (*pcWritten < cbBuf && error == ERROR_SUCCESS) {
            // A write may take only part of the bytes: if 4 of 10 are written, the next round
            // sends 6 from offset 4. With cbBuf 0 the loop is skipped and the call succeeds.
            ssize_t n = job->fd >= 0 ? write(job->fd, p + *pcWritten, cbBuf - *pcWritten) : -1;
            // The descriptor is checked as well because the -1 for a closed file does not set
            // errno; an old EINTR would otherwise keep the loop running.
            if (n < 0 && errno == EINTR && job->fd >= 0)
                continue;
            if (n > 0)
                *pcWritten += (DWORD)n;
            else
                error = job->fd < 0 ? ERROR_PRINT_CANCELLED : n < 0 ? plat::ErrnoToWin32(errno) : ERROR_WRITE_FAULT;
        }
    }
    // Taken only after writeLock is released. SpoolFinishJob acquires writeLock while its caller
    // holds SpoolLock(), so the opposite order here could deadlock.
    std::lock_guard<std::recursive_mutex> guard(plat::SpoolLock());
    // Bytes written before an error count too.
    job->size += *pcWritten;
    // Keeps the first real write error for the finished record; cancelling is not counted as one.
    if (error != ERROR_SUCCESS && error != ERROR_PRINT_CANCELLED && !job->writeError)
        job->writeError = error;
    return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

BOOL WINAPI EndDocPrinter(HANDLE hPrinter) { return EndDocument(hPrinter, false); }

BOOL WINAPI AbortPrinter(HANDLE hPrinter) { return EndDocument(hPrinter, true); }

BOOL WINAPI GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded)
{
    std::lock_guard<std::recursive_mutex> guard(plat::SpoolLock());
    plat::PrinterHandle *h = plat::SpoolQueryHandle(hPrinter, pcbNeeded);
    if (!h)
        return FALSE;
    DWORD position = 0;
    plat::JobPtr job = FindJob(*h->printer, JobId, &position);
    if (!job)
        return Fail(ERROR_INVALID_PARAMETER);
    // FindJob counts from 1 and GetJobs adds 1 again, so the third job goes in as first 2 and
    // comes out as position 3.
    return GetJobs(*h->printer, &job, 1, position - 1, Level, pJob, cbBuf, pcbNeeded);
}

BOOL WINAPI EnumJobsW(HANDLE hPrinter, DWORD FirstJob, DWORD NoJobs, DWORD Level, LPBYTE pJob, DWORD cbBuf,
                      LPDWORD pcbNeeded, LPDWORD pcReturned)
{
    std::lock_guard<std::recursive_mutex> guard(plat::SpoolLock());
    plat::PrinterHandle *h = plat::SpoolQueryHandle(hPrinter, pcbNeeded);
    if (!h)
        return FALSE;
    if (!pcReturned)
        return Fail(ERROR_INVALID_PARAMETER);
    *pcReturned = 0;
    const std::vector<plat::JobPtr> &q = h->printer->queue;
    // With 5 jobs queued, FirstJob 3 and NoJobs 10 give 2, at positions 4 and 5. Testing FirstJob
    // against the size first keeps the subtraction from wrapping.
    DWORD n = FirstJob < q.size() ? std::min((DWORD)q.size() - FirstJob, NoJobs) : 0;
    if (!GetJobs(*h->printer, q.data() + (n ? FirstJob : 0), n, FirstJob, Level, pJob, cbBuf, pcbNeeded))
        return FALSE;
    *pcReturned = n;
    return TRUE;
}

// Level 0 with a command: pause, resume, and cancel or delete (the job's writer then gets
// ERROR_PRINT_CANCELLED and its bytes are dropped). Setting job records (levels 1 to 4) and the
// other commands are not built.
BOOL WINAPI SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command)
{
    (void)pJob;
    std::lock_guard<std::recursive_mutex> guard(plat::SpoolLock());
    plat::PrinterHandle *h = plat::SpoolHandle(hPrinter, false);
    if (!h)
        return FALSE;
    plat::JobPtr job = FindJob(*h->printer, JobId, nullptr);
    if (!job)
        return Fail(ERROR_INVALID_PARAMETER);
    // Checked after the lookup, so an unknown job id gives ERROR_INVALID_PARAMETER at any level.
    if (Level != 0)
        return Fail(Level <= 4 ? ERROR_NOT_SUPPORTED : ERROR_INVALID_LEVEL);
    switch (Command) {
    case JOB_CONTROL_PAUSE:
        // Changes only the reported status; WritePrinter does not look at this bit.
        job->status |= JOB_STATUS_PAUSED;
        return TRUE;
    case JOB_CONTROL_RESUME:
        job->status &= ~(DWORD)JOB_STATUS_PAUSED;
        return TRUE;
    case JOB_CONTROL_CANCEL:
    case JOB_CONTROL_DELETE:
        // The job stays in the queue with its file open until its document ends. The flag is what
        // stops later writes and pages, while the status bit shows the state to GetJobW and
        // EnumJobsW.
        job->deleting = true;
        job->status |= JOB_STATUS_DELETING;
        return TRUE;
    default:
        return Fail(Command <= 9 ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
    }
}

}  // extern "C"
