// What drvprint does for one job: the printer added for a driver directory, the job's DEVMODE
// from the command line's options, and the test page printed through GDI.
#include "print_job.h"

#include <winspool.h>
#include <plat/platform.h>
#include <plat/spooler.h>
#include <climits>
#include <memory>
#include <cstdlib>
#include "secrets.h"
#include "settings.h"
#include "testpage.h"

std::u16string PrinterNameW(const std::string &printer)
{
    std::vector<WCHAR> w(printer.size() + 1);
    int n = MultiByteToWideChar(CP_UTF8, 0, printer.c_str(), -1, w.data(), (int)w.size());
    return n > 0 ? std::u16string((const char16_t *)w.data()) : std::u16string();
}

bool AddDriverPrinter(const PrinterFiles &files, std::string *error)
{
    char abs[PATH_MAX];
    WCHAR dir[MAX_PATH * 2];
    if (!realpath(files.driverDir.c_str(), abs) || !PlatToWindowsPath(abs, dir, ARRAYSIZE(dir))) {
        *error = "the driver directory '" + files.driverDir + "' cannot be used";
        return false;
    }
    std::u16string name = PrinterNameW(files.printer), renderer = PrinterNameW(files.renderer),
                   config = PrinterNameW(files.config), data = PrinterNameW(files.dataFile);
    PlatPrinterSetup setup = {};
    setup.printerName = (LPCWSTR)name.c_str();
    setup.driverName = L"TQDRLAV PCL XL";
    setup.driverDirectory = dir;
    setup.driverFile = (LPCWSTR)renderer.c_str();
    setup.configFile = (LPCWSTR)config.c_str();
    setup.dataFile = data.empty() ? NULL : (LPCWSTR)data.c_str();
    setup.portName = L"FILE:";
    setup.attributes = PRINTER_ATTRIBUTE_LOCAL;
    if (!PlatAddPrinter(&setup)) {
        *error = "the printer cannot be added (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    return true;
}

bool MakeJobDevMode(const PrinterFiles &files, const JobOptions &options, std::vector<BYTE> *dm,
                    std::string *error, bool *badOption)
{
    *badOption = false;
    std::u16string name = PrinterNameW(files.printer);
    HANDLE printer;
    PRINTER_DEFAULTSW defaults = {NULL, NULL, PRINTER_ACCESS_USE};
    if (!OpenPrinterW((LPWSTR)name.c_str(), &printer, &defaults)) {
        *error = "the printer cannot be opened";
        return false;
    }
    *dm = DefaultDevMode(printer, (LPCWSTR)name.c_str(), files.driverDir);
    const short paper = ((const DEVMODEW *)dm->data())->dmPaperSize;
    // The options are checked against the model of the driver directory's description, read
    // when an option needs it (a paper, a field of the record): under 1 % of a print's work.
    std::unique_ptr<DriverModel> model;
    // Passwords are kept and checked with the printer's own cipher, as the driver keeps them.
    CipherInUse cipherInUse(files.driverDir);
    const bool cipher = cipherInUse.Loaded();
    if (!options.empty())
        model.reset(new DriverModel(files.driverDir));
    DWORD pending = 0;
    for (const auto &opt : options) {
        bool named = opt.first == "paper" || opt.first == "orientation" || opt.first == "copies" ||
                     opt.first == "duplex";
        bool ok = named ? SetOption(*model, *dm, opt.first, opt.second, &pending, error)
                  : IsSecretField(opt.first)
                      ? cipher ? SetSecret(*model, printer, *dm, opt.first, opt.second, error)
                               : (*error = "the printer description holds no cipher settings for " + opt.first, false)
                      : SetField(*model, *dm, opt.first, opt.second, &pending, error);
        if (!ok) {
            ClosePrinter(printer);
            *badOption = true;
            return false;
        }
    }
    // Only an option leaves a public field pending, changes the record or changes the paper.
    if (model) {
        TakePublicFields(*model, *dm, &pending, ~(DWORD)0);
        // The record as the driver's entry step takes it, checked once all fields are set.
        if (!EnterRecord(*model, *dm, printer, options, error)) {
            ClosePrinter(printer);
            *badOption = true;
            return false;
        }
        // The form name of a paper changed, as the driver names it.
        if (((const DEVMODEW *)dm->data())->dmPaperSize != paper)
            NameForm(*model, *dm);
    }
    // A password that does not decipher would go out as the value of an empty one.
    std::string why;
    bool secretsOk = !cipher || CheckSecrets(printer, *dm, &why);
    ClosePrinter(printer);
    if (!secretsOk)
        *error = "cannot print: " + why;
    return secretsOk;
}

PrintedDocument PrintTestDocument(const std::string &printer, const std::vector<BYTE> &dm, int pages,
                                  LPCWSTR output)
{
    PrintedDocument done;
    std::u16string name = PrinterNameW(printer);
    HDC hdc = CreateDCW(L"WINSPOOL", (LPCWSTR)name.c_str(), NULL, (const DEVMODEW *)dm.data());
    if (!hdc) {
        done.error = GetLastError();
        return done;
    }
    done.dcMade = true;
    done.page = {GetDeviceCaps(hdc, PHYSICALWIDTH),   GetDeviceCaps(hdc, PHYSICALHEIGHT),
                 GetDeviceCaps(hdc, LOGPIXELSX),      GetDeviceCaps(hdc, LOGPIXELSY),
                 GetDeviceCaps(hdc, HORZRES),         GetDeviceCaps(hdc, VERTRES),
                 GetDeviceCaps(hdc, PHYSICALOFFSETX), GetDeviceCaps(hdc, PHYSICALOFFSETY),
                 GetDeviceCaps(hdc, HORZSIZE),        GetDeviceCaps(hdc, VERTSIZE)};
    PageInfo info = {0, pages, name, Describe(dm)};
    DOCINFOW di = {sizeof di, L"Driver test page", output, NULL, 0};
    int job = StartDocW(hdc, &di);
    bool ok = job > 0;
    for (int p = 1; ok && p <= pages; p++) {
        info.page = p;
        ok = StartPage(hdc) > 0 && DrawTestPage(hdc, info) && EndPage(hdc) > 0;
    }
    done.error = GetLastError();
    if (job > 0 && !ok)
        AbortDoc(hdc);
    else if (job > 0 && EndDoc(hdc) <= 0) {
        // The driver's last writes (a recorded job's pages, a form's body) fail here.
        ok = false;
        done.error = GetLastError();
        done.failedAtEnd = true;
    } else if (DWORD late = job > 0 ? PlatGetEndDocPostError(hdc) : 0) {
        ok = false;
        done.error = late;
        done.failedAfterEnd = true;
    }
    DeleteDC(hdc);
    done.ok = ok;
    done.jobId = job > 0 ? job : 0;
    return done;
}
