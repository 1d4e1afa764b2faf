// Versions of driver files, told apart by their size and times.
#include "device/file_stamp.h"

#include <string.h>

void TakeFileStamp(LPCWSTR path, FileStamp *stamp)
{
    memset(stamp, 0, sizeof *stamp);
    stamp->bPresent = path[0] && GetFileAttributesExW(path, GetFileExInfoStandard, &stamp->data);
    if (!stamp->bPresent)
        memset(&stamp->data, 0, sizeof stamp->data);
    stamp->data.ftLastAccessTime = FILETIME();   // reading the file is no change
}

bool SameFileStamp(const FileStamp &a, const FileStamp &b) { return memcmp(&a, &b, sizeof a) == 0; }
