// The job's DEVMODE for drvprint: the printer's default, and the command line's changes to it.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

// The printer's default DEVMODE: the user's default (PRINTER_INFO_9) or the printer's
// (PRINTER_INFO_2) when they hold the driver's settings, else the driver's own when its
// configuration library answers DocumentPropertiesW, else a driver DEVMODE of the model's
// default settings, made from the printer description in the driver directory `driverDir`
// (Linux path).
std::vector<BYTE> DefaultDevMode(HANDLE hPrinter, LPCWSTR printerName, const std::string &driverDir);

// Sets a field by name: a public DEVMODE field ("dmCopies") or a field of the settings record by
// its settings-document name ("nDuplex", "PTInfoEach[2].szKey"). False with a message.
bool SetField(std::vector<BYTE> &dm, const std::string &key, const std::string &value, std::string *error);

// The named options: paper (a name such as "A4" or a paper number), orientation ("portrait",
// "landscape"), copies, duplex ("none", "long", "short"). False with a message.
bool SetOption(std::vector<BYTE> &dm, const std::string &option, const std::string &value, std::string *error);

// "A4, portrait, 1 copy, one-sided": the public settings, for the test page.
std::string Describe(const std::vector<BYTE> &dm);
