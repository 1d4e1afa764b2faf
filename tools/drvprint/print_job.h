// What drvprint does for one job, as routines the print command and the tests share: the printer
// added for a driver directory, the job's DEVMODE from the command line's options, and the test
// page printed through GDI as an application prints it.
#pragma once

#include <windows.h>
#include <string>
#include <utility>
#include <vector>

// The printer and the driver files it prints with.
struct PrinterFiles {
    std::string printer;      // the printer's name (UTF-8)
    std::string driverDir;    // Linux path
    std::string renderer = "TQDRLAVX.DLL";
    std::string config = "TQDRLAVC.DLL";
    std::string dataFile;     // the printer description ("": the spooler's default)
};

// Adds the printer for the driver directory (its registry key, and with it its settings, stay
// when the registry is kept between runs). False with a message.
bool AddDriverPrinter(const PrinterFiles &files, std::string *error);

// The named options (paper, orientation, copies, duplex) and --set fields, in order.
typedef std::vector<std::pair<std::string, std::string>> JobOptions;

// The job's DEVMODE: the printer's default with the options applied in order, passwords
// enciphered with the printer's cipher, and every stored password checked to decipher. False with
// a message; *badOption tells a message about an option given (a usage error) from another.
bool MakeJobDevMode(const PrinterFiles &files, const JobOptions &options, std::vector<BYTE> *dm,
                    std::string *error, bool *badOption);

// The page as the driver reports it to the application (GetDeviceCaps of the printer DC).
struct ReportedPage {
    int width, height;                    // PHYSICALWIDTH, PHYSICALHEIGHT (dots)
    int dpiX, dpiY;                       // LOGPIXELSX, LOGPIXELSY
    int printableWidth, printableHeight;  // HORZRES, VERTRES (dots)
    int offsetX, offsetY;                 // PHYSICALOFFSETX, PHYSICALOFFSETY (dots)
    int widthMm, heightMm;                // HORZSIZE, VERTSIZE
};

// What printing a document did.
struct PrintedDocument {
    bool dcMade = false;      // the printer DC was made (else `error` is CreateDCW's)
    ReportedPage page = {};   // when the DC was made
    bool ok = false;          // every page was printed and the document ended
    DWORD error = 0;          // the last error when something failed
    bool failedAtEnd = false; // every page was printed, and the document's end failed
    bool failedAfterEnd = false; // the document ended, and then the driver failed it: a form
                                 // that could not take its file's name (`error` tells why)
    int jobId = 0;            // StartDocW's job id, 0 when the document did not start
};

// Prints `pages` pages of the test page on the printer with the DEVMODE `dm` into `output`
// (Windows path), from CreateDCW to DeleteDC.
PrintedDocument PrintTestDocument(const std::string &printer, const std::vector<BYTE> &dm, int pages,
                                  LPCWSTR output);

// The printer name as the spooler names it (UTF-16).
std::u16string PrinterNameW(const std::string &printer);
