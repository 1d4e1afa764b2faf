// What installing a printer and its settings does, through the driver's own libraries loaded by
// name from the driver directory, as the spooler and an installation program load them.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

// The Windows form of a Linux path whose folder exists (the file itself need not).
bool WindowsPath(const std::string &path, std::vector<WCHAR> *out);

// Whether `config` (a file name in the driver directory) is a configuration library: one that
// takes a job's document events, through which the driver gives the job its identifier, date and
// passwords. Read without running the library. False with a message naming the file.
bool CheckConfigLibrary(const std::string &driverDir, const std::string &config, std::string *error);

// The driver's set-up of a new printer (its printer event), once: a printer whose settings are
// kept between runs (--state) has had it. The factory presets the driver left out, a line each
// ("TQDRLAV1.ZSF: nCopies=0: outside the range 1 to 9999").
std::vector<std::string> InitializePrinter(const std::string &printer, const std::string &driverDir,
                                           const std::string &config);

// Makes the settings document `file` (Linux path) the printer's settings through the driver's
// settings import, or writes the printer's settings into it through the driver's export (`shown`:
// the name the user gave, for the message). False with a message (the driver's own text of its
// result, and the system's reason when the file could not be written). `notes` receives what a
// done import left out ("[Overlay] Form1.szPath: 'abc' is not an overlay form file ..."), or stays.
bool ImportSettings(const std::string &printer, const std::string &driverDir, const std::string &file,
                    std::string *error, std::string *notes);
bool ExportSettings(const std::string &printer, const std::string &driverDir, const std::string &file,
                    const std::string &shown, std::string *error);
