// What identifies a version of a driver file for the tables the device states share: there or
// not, its size, creation and last-write times (a file copied over it may bring an older
// last-write time along, but not the creation time).
#pragma once

#include <windows.h>

struct FileStamp {
    BOOL bPresent;
    WIN32_FILE_ATTRIBUTE_DATA data;
};

// The stamp of the file as it stands now; an empty path is a file that is not there.
void TakeFileStamp(LPCWSTR path, FileStamp *stamp);
bool SameFileStamp(const FileStamp &a, const FileStamp &b);
