// libFuzzer target: arbitrary bytes opened as a data file (buffered, and read piecewise from
// disk when a small input's first byte is odd) and walked through every section and model reader.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <plat/platform.h>
#include "fuzz_support.h"
#include "pdd_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static char path[512];
    static WCHAR winPath[MAX_PATH];
    if (!path[0])
        TqFuzzTempFile("pdd.zpd", path, sizeof path, winPath, MAX_PATH);
    FILE *f = fopen(path, "wb");
    if (!f)
        return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    PddFile *file = PddOpen(winPath);
    if (!file)
        return 0;
    // Read piecewise, every byte is a system call: small inputs and fewer sections keep the
    // fuzzer fast there.
    bool piecewise = size > 0 && size <= 1024 && (data[0] & 1) && file->pBuffer;
    if (piecewise) {
        HeapFree(GetProcessHeap(), 0, file->pBuffer);
        file->pBuffer = NULL;
        file->dwSize = 0;
    }
    WalkEverything(file, piecewise ? 4 : 64);
    PddClose(file);
    return 0;
}
