// Model description benchmark: the read every driver library makes of the sample model's
// description (TQDRLAVD.ZPD opened, its ModelInfo built with every option list, then freed), and
// the same for a damaged copy whose machine list claims a thousand machines, all with one run of
// attributes as long as the file. Prints the time per read (best of several batches)
// and its ratio to the reference: opening the file and reading its bytes into memory, the least
// any reader of the description pays.
// Usage: model_read_bench [batches]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <plat/platform.h>

#include "bench_run.h"
#include "model_build.h"
#include "pdd_reader.h"

namespace {

bool ReadModel(LPCWSTR path)
{
    PddFile *file = PddOpen(path);
    if (!file)
        return false;
    ModelInfo *model = PddBuildModelInfo(file);
    bool ok = model != NULL;
    PddFreeModelInfo(model);
    PddClose(file);
    return ok;
}

// The reference: the file opened and read whole, as PddOpen does before any section is read.
bool ReadBytes(LPCWSTR path)
{
    PddFile *file = PddOpen(path);
    bool ok = file && file->pBuffer;
    PddClose(file);
    return ok;
}

// The sample with its machine list's count raised to a thousand (its index written over what
// follows it) and every machine head pointing at the first machine, whose attribute count is a
// million.
bool WriteDamagedCopy(LPCWSTR sample, const std::string &out)
{
    PddFile *file = PddOpen(sample);
    if (!file || !file->pBuffer) {
        PddClose(file);
        return false;
    }
    std::vector<BYTE> bytes(file->pBuffer, file->pBuffer + file->dwSize);
    DWORD at = PddFindSection(file, "MachineInfo");
    PddCountBlock counts = {};
    bool ok = at && PddReadCountBlock(file, at + PDD_COUNT_BLOCK_AT, &counts) && counts.dwIndex && counts.dwCount;
    PddClose(file);
    if (!ok)
        return false;
    DWORD head;
    memcpy(&head, &bytes[counts.dwIndex], 4);
    DWORD count = (DWORD)(bytes.size() - counts.dwIndex) / 4;
    if (count > 1000)
        count = 1000;
    memcpy(&bytes[at + PDD_COUNT_BLOCK_AT], &count, 4);
    if (head == 0 || head + 24 > bytes.size())
        return false;
    BYTE machine[24];
    memcpy(machine, &bytes[head], sizeof machine);
    DWORD million = 1000000;
    memcpy(machine + 16, &million, 4);   // the first machine's attribute count
    for (DWORD i = 1; i < count; i++)
        memcpy(&bytes[counts.dwIndex + 4 * i], &head, 4);
    memcpy(&bytes[head], machine, sizeof machine);
    FILE *f = fopen(out.c_str(), "wb");
    ok = f && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f)
        fclose(f);
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    int batches = 7;
    if (argc > 2 || (argc == 2 && !ParseNumber(argv[1], 1, 1000, &batches))) {
        fprintf(stderr, "Usage: model_read_bench [batches]\n");
        return 2;
    }
    WCHAR sample[MAX_PATH], damaged[MAX_PATH];
    PlatToWindowsPath((std::string(TQ_DRIVER_DIR) + "/TQDRLAVD.ZPD").c_str(), sample, MAX_PATH);
    char dir[] = "/tmp/model-read-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        perror("mkdtemp");
        return 1;
    }
    std::string damagedPath = std::string(dir) + "/damaged.zpd";
    PlatToWindowsPath(damagedPath.c_str(), damaged, MAX_PATH);
    if (!ReadModel(sample) || !WriteDamagedCopy(sample, damagedPath) || !ReadModel(damaged)) {
        fprintf(stderr, "model_read_bench: the sample description in %s could not be read\n", TQ_DRIVER_DIR);
        return 1;
    }
    const struct {
        const char *name;
        LPCWSTR path;
    } cases[] = {{"sample model", sample}, {"damaged machine list", damaged}};
    printf("%-24s %14s %12s %8s\n", "description", "model read", "bytes read", "ratio");
    for (const auto &c : cases) {
        double model = BestSeconds(batches, [&] { ReadModel(c.path); });
        double bytes = BestSeconds(batches, [&] { ReadBytes(c.path); });
        printf("%-24s %11.1f us %9.1f us %7.1fx\n", c.name, model * 1e6, bytes * 1e6, model / bytes);
    }
    unlink(damagedPath.c_str());
    rmdir(dir);
    return 0;
}
