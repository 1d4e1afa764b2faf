// The driver package as the print command installs it: the file list the build writes into the
// driver directory (each file's role, size and SHA-256, the list's own SHA-256 last), read and
// checked whole, and each file of the directory checked against it before a printer is added.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

#define PACKAGE_LIST_NAME "TQDRLAV.SUM"

struct PackageFile {
    std::string role;        // DriverFile, ConfigFile, DataFile, DependentFile or OutsideFile
    std::string name;        // a file name in the driver directory
    unsigned long long size;
    std::string sha256;      // 64 lower-case hexadecimal digits
};

struct Package {
    std::vector<PackageFile> files;
    std::string driverFile, configFile, dataFile;   // the files of those roles ("" without)
};

// Reads the file list of the driver directory `dir`. False with a message naming the list when
// it is missing, cannot be read or is not whole (a line that is not a file's, its own digest
// wrong, no renderer or configuration library, a name twice).
bool ReadPackage(const std::string &dir, Package *package, std::string *error);

// Checks each listed file of `dir`: there, of its size and its digest. False with a message that
// names every missing file, else every file that differs.
bool CheckPackage(const std::string &dir, const Package &package, std::string *error);

// The SHA-256 of a file's bytes as 64 lower-case hexadecimal digits; "" when it cannot be read.
std::string FileSha256(const std::string &path);
