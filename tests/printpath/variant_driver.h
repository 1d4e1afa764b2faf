// Variants of the driver as installed: a copy of this build's driver directory whose data files
// a test changes, and a printer of the spooler stand-in that prints through it.
#pragma once

#include <string>
#include <vector>
#include <windows.h>
#include "test_support.h"   // CopyDriverDir, ReadAll, WriteAll

// The offset of the first occurrence of `text` (its terminator included when `whole`) in the
// bytes; npos when there is none.
size_t FindText(const std::vector<BYTE> &bytes, const std::string &text, bool whole = true);

// Sets the value of a 64-byte key/value record (32-byte key, 32-byte value) of a data file.
bool SetKeyValue(std::vector<BYTE> &bytes, const std::string &key, const std::string &value);

// Adds a printer of the spooler stand-in whose driver lies in `dir` (Linux path).
bool AddPrinterFor(LPCWSTR name, const std::string &dir);
