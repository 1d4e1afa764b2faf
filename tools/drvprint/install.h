// What installing a printer and its settings does, through the driver's own libraries loaded by
// name from the driver directory, as the spooler and an installation program load them.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

// The Windows form of a Linux path whose folder exists (the file itself need not).
bool WindowsPath(const std::string &path, std::vector<WCHAR> *out);

// The driver's set-up of a new printer (its printer event), once: a printer whose settings are
// kept between runs (--state) has had it.
void InitializePrinter(const std::string &printer, const std::string &driverDir, const std::string &config);

// Makes the settings document `file` (Linux path) the printer's settings through the driver's
// settings import, or writes the printer's settings into it through the driver's export (`shown`:
// the name the user gave, for the message). False with a message (the driver's own text of its
// result, and the system's reason when the file could not be written).
bool ImportSettings(const std::string &printer, const std::string &driverDir, const std::string &file,
                    std::string *error);
bool ExportSettings(const std::string &printer, const std::string &driverDir, const std::string &file,
                    const std::string &shown, std::string *error);
