// The print path as users take it: a copy of this build's driver directory whose data files a
// test changes, a printer of the spooler stand-in that prints through it, and runs of the print
// command.
#pragma once

#include <string>
#include <vector>
#include <windows.h>
#include "devmode_check.h"

// A fresh copy of the build's driver directory (Linux path); copied, not linked, so that its
// libraries load as modules of their own beside the build's.
std::string CopyDriverDir(const char *tag);

std::vector<BYTE> ReadAll(const std::string &path);
void WriteAll(const std::string &path, const std::vector<BYTE> &bytes);

// The offset of the first occurrence of `text` (its terminator included when `whole`) in the
// bytes; npos when there is none.
size_t FindText(const std::vector<BYTE> &bytes, const std::string &text, bool whole = true);

// Sets the value of a 64-byte key/value record (32-byte key, 32-byte value) of a data file.
bool SetKeyValue(std::vector<BYTE> &bytes, const std::string &key, const std::string &value);

// Adds a printer of the spooler stand-in whose driver lies in `dir` (Linux path).
bool AddPrinterFor(LPCWSTR name, const std::string &dir);

// A driver DEVMODE of the settings template, its checksum set.
DRVDEVMODE TemplateDevmode();

// What one run of the print command did: its exit status, what it said, the job it wrote.
struct PrintRun {
    int status = -1;
    std::string said, job;
    bool wroteFile = false;
};
// Runs the print command with `args` (shell words) and -o into a fresh directory.
PrintRun RunDrvprint(const std::string &args);
