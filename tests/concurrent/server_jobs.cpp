// Eight printers as a print server holds them, and their jobs.
#include "server_jobs.h"

#include <plat/platform.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <atomic>
#include <cstring>
#include <thread>
#include "devmode_check.h"
#include "install.h"

// Papers, N-up, duplex, a booklet (its pages recorded, then replayed as sheets), secure print and
// a watermark.
const ServerJob kServerJobs[] = {
    {"A3 landscape", 1, {{"paper", "A3"}, {"orientation", "landscape"}}, false},
    {"A4 2-up", 3, {{"paper", "A4"}, {"bNup", "1"}, {"nNup", "1"}}, false},
    {"A5 long-edge duplex watermark", 2, {{"paper", "A5"}, {"duplex", "long"}}, true},
    {"B4 4-up short-edge duplex", 5, {{"paper", "B4"}, {"bNup", "1"}, {"nNup", "2"}, {"duplex", "short"}}, false},
    {"Letter secure print", 1,
     {{"paper", "Letter"}, {"nOutputMethod", "3"}, {"szSecretPrintID", "4711"}, {"szSecretPrintPass", "2468"}},
     false},
    {"Legal 3 copies", 1, {{"paper", "Legal"}, {"copies", "3"}}, false},
    {"B5 booklet", 4, {{"paper", "B5"}, {"nDuplex", "3"}}, false},
    {"A4 6-up landscape", 2, {{"paper", "A4"}, {"orientation", "landscape"}, {"bNup", "1"}, {"nNup", "3"}}, false},
};
// The count follows the table, so a new row also brings a printer, a job and a thread. It is
// worked out here because ARRAYSIZE needs the array's size, which the header's declaration leaves
// open.
const int kServerJobCount = (int)ARRAYSIZE(kServerJobs);

namespace {

// Edits the settings record in place inside the DEVMODE bytes, so the buffer keeps its size. False
// when the buffer holds no such record.
bool AddWatermark(std::vector<BYTE> *dm)
{
    OEMDEV *oem = FindOEMDevPtrInBuffer((const DEVMODEW *)dm->data(), dm->size());
    if (!oem)
        return false;
    oem->bWmk = 1;
    WMInfo &w = oem->WmkInfo;
    // Clears what the settings held before, so that the fields not set below are zero.
    memset(&w, 0, sizeof w);
    lstrcpynW(w.szWmkStr, L"Draft 7", ARRAYSIZE(w.szWmkStr));
    lstrcpynW(w.szFontName, L"Arial", ARRAYSIZE(w.szFontName));
    w.wSize = 72;
    w.crColor = RGB(255, 0, 0);
    w.nAngle = 45;
    // Comes after the last write to the record; a field changed below this line would leave the
    // checksum stale.
    UpdateOEMDevChecksum(oem);
    return true;
}

}  // namespace

bool SetUpServerPrinters(const std::string &driverDir, std::vector<std::vector<BYTE>> *devmodes,
                         std::string *error)
{
    PlatRegistryReset();
    PlatSpoolerReset();
    std::vector<PrinterFiles> printers(kServerJobCount);
    // Printers are added one by one on this thread, so all of them exist before the jobs' threads
    // start. The first failure returns at once, with `devmodes` untouched.
    for (int i = 0; i < kServerJobCount; i++) {
        printers[i].printer = kServerJobs[i].printer;
        printers[i].driverDir = driverDir;
        if (!AddDriverPrinter(printers[i], error))
            return false;
        InitializePrinter(printers[i].printer, printers[i].driverDir, printers[i].config);
    }
    // The jobs' records are made at once, as the server's threads make them, passwords included.
    devmodes->assign(kServerJobCount, std::vector<BYTE>());
    // Sized before the threads start. Each thread writes only element `i` of both vectors, so they
    // need no lock.
    std::vector<std::string> errors(kServerJobCount);
    AtOnce(kServerJobCount, [&](int i) {
        const ServerJob &job = kServerJobs[i];
        bool badOption = false;
        // The watermark is tried only once the DEVMODE is made. The prefix keeps a failed job's
        // error from being empty, which the loop below would take for success.
        if (!MakeJobDevMode(printers[i], job.options, &(*devmodes)[i], &errors[i], &badOption) ||
            (job.watermark && !AddWatermark(&(*devmodes)[i])))
            errors[i] = std::string(job.printer) + ": " + (errors[i].empty() ? "no settings record" : errors[i]);
    });
    // The threads are joined by now. With several failures the job lowest in the table is
    // reported, whichever failed first.
    for (const std::string &e : errors)
        if (!e.empty()) {
            *error = e;
            return false;
        }
    return true;
}

// Adds no printer, unlike SetUpServerPrinters. Empty `options` start no thread and give an empty
// `devmodes` and true.
bool MakeJobsAtOnce(const std::string &driverDir, const char *printer, const std::vector<JobOptions> &options,
                    std::vector<std::vector<BYTE>> *devmodes, std::string *error)
{
    PrinterFiles files;
    files.printer = printer;
    files.driverDir = driverDir;
    const int count = (int)options.size();
    devmodes->assign(count, std::vector<BYTE>());
    std::vector<std::string> errors(count);
    AtOnce(count, [&](int i) {
        bool badOption = false;
        if (!MakeJobDevMode(files, options[i], &(*devmodes)[i], &errors[i], &badOption))
            errors[i] = "job " + std::to_string(i) + ": " + errors[i];
    });
    for (const std::string &e : errors)
        if (!e.empty()) {
            *error = e;
            return false;
        }
    return true;
}

// `i` indexes the table directly, so it must be 0 to kServerJobCount - 1.
bool PrintServerJob(int i, const std::vector<BYTE> &dm, const std::string &path)
{
    WCHAR output[MAX_PATH * 2];
    return PlatToWindowsPath(path.c_str(), output, ARRAYSIZE(output)) &&
           PrintTestDocument(kServerJobs[i].printer, dm, kServerJobs[i].pages, output).ok;
}

bool PrintSmallJob(const char *printer, int pages, const std::vector<BYTE> &dm, const std::string &path)
{
    WCHAR output[MAX_PATH * 2];
    if (!PlatToWindowsPath(path.c_str(), output, ARRAYSIZE(output)))
        return false;
    std::u16string name = PrinterNameW(printer);
    HDC hdc = CreateDCW(L"WINSPOOL", (LPCWSTR)name.c_str(), NULL, (const DEVMODEW *)dm.data());
    if (!hdc)
        return false;
    DOCINFOW di = {sizeof di, L"Small document", output, NULL, 0};
    bool ok = StartDocW(hdc, &di) > 0;
    // The first failing call ends the loop through `ok`.
    for (int p = 1; ok && p <= pages; p++) {
        WCHAR text[32];
        int n = wsprintfW(text, L"Page %d", p);
        ok = StartPage(hdc) > 0 && Rectangle(hdc, 200, 200, 1400, 900) && TextOutW(hdc, 300, 400, text, n) &&
             EndPage(hdc) > 0;
    }
    // A failed document is aborted, not ended; the comma expression then yields false.
    ok = ok ? EndDoc(hdc) > 0 : (AbortDoc(hdc), false);
    DeleteDC(hdc);
    return ok;
}

// Threads use `fn` and `ready` by reference, which holds because all are joined before the return.
// `fn` must not throw, as an exception leaving a thread ends the process.
void AtOnce(int count, const std::function<void(int)> &fn)
{
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < count; i++)
        threads.emplace_back([&, i] {
            ready++;
            // With a count of 3, the first two threads wait at 1 and 2, and all go on once the
            // third makes it 3.
            while (ready < count)
                std::this_thread::yield();
            fn(i);
        });
    for (std::thread &t : threads)
        t.join();
}
