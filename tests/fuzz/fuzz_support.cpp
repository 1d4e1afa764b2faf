// Seeds, driver-directory and temporary-file helpers of the fuzz targets.
#include "fuzz_support.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <string>
#include <vector>
#include <plat/platform.h>

// The folder --write-seeds fills; set by the replay program.
const char *g_fuzzSeedDir = NULL;

bool TqFuzzPutSeed(const char *name, const void *data, size_t size)
{
    if (!g_fuzzSeedDir)
        return false;
    char path[1024];
    snprintf(path, sizeof path, "%s/%s", g_fuzzSeedDir, name);
    return TqFuzzWriteFile(path, data, size);
}

bool TqFuzzWriteFile(const char *linuxPath, const void *data, size_t size)
{
    FILE *f = fopen(linuxPath, "wb");
    if (!f)
        return false;
    bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

void TqFuzzDriverFile(const char *name, WCHAR *out, DWORD cch)
{
    char path[1024];
    snprintf(path, sizeof path, "%s/%s", TQ_DRIVER_DIR, name);
    PlatToWindowsPath(path, out, cch);
}

namespace {

std::vector<std::string> g_tempPaths;

// A file, or a folder with the files in it.
void RemoveTemp(const std::string &path)
{
    if (DIR *d = opendir(path.c_str())) {
        while (struct dirent *e = readdir(d))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
                remove((path + "/" + e->d_name).c_str());
        closedir(d);
    }
    remove(path.c_str());
}

void RemoveTemps()
{
    for (const std::string &p : g_tempPaths)
        RemoveTemp(p);
}

}  // namespace

void TqFuzzTempFile(const char *tag, char *linuxPath, size_t cbLinux, WCHAR *dosPath, DWORD cchDos)
{
    // A target writes its file once per input: in memory (/dev/shm) unless TMPDIR says otherwise,
    // since a disk's file system spends more time on the rewrite than the target on the input.
    const char *base = getenv("TMPDIR");
    if (!base || !*base)
        base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    snprintf(linuxPath, cbLinux, "%s/tq-fuzz-%s-%d", base, tag, (int)getpid());
    if (dosPath)
        PlatToWindowsPath(linuxPath, dosPath, cchDos);
    if (g_tempPaths.empty())
        atexit(RemoveTemps);
    for (const std::string &p : g_tempPaths)
        if (p == linuxPath)
            return;
    g_tempPaths.push_back(linuxPath);
}

void TqFuzzPatch(FuzzInput *in, void *record, size_t size)
{
    BYTE *base = (BYTE *)record;
    while (in->left >= 3) {
        size_t at = (in->Byte() | ((size_t)in->Byte() << 8)) % size;
        size_t len = in->Byte() % 16 + 1, got;
        if (len > size - at)
            len = size - at;
        const uint8_t *bytes = in->Take(len, &got);
        memcpy(base + at, bytes, got);
    }
}

void TqFuzzAddPatch(std::vector<uint8_t> *seed, size_t offset, const void *bytes, uint8_t length)
{
    seed->push_back((uint8_t)offset);
    seed->push_back((uint8_t)(offset >> 8));
    seed->push_back((uint8_t)(length - 1));
    seed->insert(seed->end(), (const uint8_t *)bytes, (const uint8_t *)bytes + length);
}

BOOL TqFuzzSinkTouch(void *context, const BYTE *pb, DWORD cb)
{
    DWORD *sum = (DWORD *)context;
    for (DWORD i = 0; i < cb; i++)
        *sum += pb[i];
    return TRUE;
}
