// Helpers shared by the test suites.
#pragma once

#include <string>
#include <vector>
#include <windows.h>

// UTF-16 text as UTF-8, for comparisons and messages (never compare wchar_t* with gtest).
std::string U8(LPCWSTR s, int cch = -1);
// UTF-8 text as a UTF-16 string (terminated).
std::u16string W(const std::string &s);
inline LPCWSTR WP(const std::u16string &s) { return (LPCWSTR)s.c_str(); }

// The driver directory and a file in it, in DOS form (Z:\...).
std::u16string DriverDirW();
std::u16string DriverFileW(const char *name);
// A Linux path in DOS form (Z:\...); empty when it has none.
std::u16string WinPath(const std::string &linuxPath);

// The value of a job's quoted PJL line: between `prefix` and the line's closing quote; "(none)"
// when the job has no such line.
std::string QuotedValue(const std::string &job, const std::string &prefix);

// A fresh, empty directory for one test (Linux path), removed when the test program ends.
std::string MakeTempDir(const char *tag);

// A fresh copy of the build's driver directory (Linux path); copied, not linked, so that its
// libraries load as modules of their own beside the build's (a MakeTempDir directory). Empty
// when the copy failed.
std::string CopyDriverDir(const char *tag);

// Writes the file list of a copied driver directory anew for what it holds now: the files the
// list names that are still there, each with its present size and digest. A test's own change
// to a driver file then passes the print command's check of the installation, and what the test
// sees is the driver's own handling of the file. False when the list cannot be read or written.
bool RelistDriverDir(const std::string &dir);

// A whole file's bytes (none when it cannot be read), and a file written anew.
std::vector<BYTE> ReadAll(const std::string &path);
bool WriteAll(const std::string &path, const std::vector<BYTE> &bytes);
