// Variants of the driver as installed: a copy of this build's driver directory whose data files
// a test changes, and a printer of the spooler stand-in that prints through it.
#pragma once

#include <string>
#include <vector>
#include <windows.h>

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
