// libFuzzer target: arbitrary bytes as a data file, walked through every section and model
// reader, and checked whole as the renderer checks its printer description. The reader keeps a whole file in memory, so most inputs are handed to it as the buffer
// it would have read (no file per input); a small input whose first byte has bit 1 set is written
// to disk and opened, then read piecewise from the file, as the reader does when it has no buffer.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <plat/platform.h>
#include "description_check.h"
#include "fuzz_support.h"
#include "pdd_walk.h"

namespace {

// Opened from a file of this process, its buffer dropped: every read goes to the disk.
PddFile *OpenPiecewise(const uint8_t *data, size_t size)
{
    static char path[512];
    static WCHAR winPath[MAX_PATH];
    if (!path[0])
        TqFuzzTempFile("pdd.zpd", path, sizeof path, winPath, MAX_PATH);
    if (!TqFuzzWriteFile(path, data, size))
        return NULL;
    PddFile *file = PddOpen(winPath);
    if (file && file->pBuffer) {
        HeapFree(GetProcessHeap(), 0, file->pBuffer);
        file->pBuffer = NULL;
        file->dwSize = 0;
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Piecewise, every byte is a system call: small inputs and fewer sections keep it fast.
    if (size > 0 && size <= 1024 && (data[0] & 2)) {
        PddFile *file = OpenPiecewise(data, size);
        if (file) {
            WalkEverything(file, 4);
            PddDescriptionWhole(file);
            PddClose(file);
        }
        return 0;
    }
    // The input is the file's buffer, exactly its size, so a read past its end is seen. The
    // file record is the reader's own (zeroed, no handle); the buffer stays the fuzzer's.
    static BYTE empty[1];
    PddFile *file = (PddFile *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(PddFile));
    if (!file)
        return 0;
    file->hFile = INVALID_HANDLE_VALUE;
    file->pBuffer = size ? (BYTE *)data : empty;
    file->dwSize = (DWORD)size;
    PddIndexSections(file);   // as PddOpen does once it holds the buffer
    WalkEverything(file, 64);
    PddDescriptionWhole(file);
    file->pBuffer = NULL;
    PddClose(file);
    return 0;
}
