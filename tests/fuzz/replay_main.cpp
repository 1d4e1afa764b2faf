// Runs a fuzz target without libFuzzer: every file named on the command line, and every file of
// the folders named, in name order, through LLVMFuzzerTestOneInput. A sanitizer build stops at
// the first fault; the run fails when it found no input at all. "--write-seeds DIR" writes the
// target's seeds into DIR instead.
#include <dirent.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) __attribute__((weak));
bool TqFuzzWriteSeeds() __attribute__((weak));
extern const char *g_fuzzSeedDir;

namespace {

bool ReadAll(const std::string &path, std::vector<uint8_t> *out)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    out->clear();
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out->insert(out->end(), buf, buf + n);
    fclose(f);
    return true;
}

void Collect(const std::string &path, std::vector<std::string> *files)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return;   // a target without recorded findings has no corpus folder
    if (!S_ISDIR(st.st_mode)) {
        files->push_back(path);
        return;
    }
    DIR *d = opendir(path.c_str());
    if (!d)
        return;
    std::vector<std::string> names;
    while (struct dirent *e = readdir(d))
        if (e->d_name[0] != '.')
            names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string &n : names)
        Collect(path + "/" + n, files);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && strcmp(argv[1], "--write-seeds") == 0) {
        if (!TqFuzzWriteSeeds)
            return 0;
        g_fuzzSeedDir = argv[2];
        if (!TqFuzzWriteSeeds()) {
            fprintf(stderr, "%s: the seeds could not be written\n", argv[0]);
            return 1;
        }
        return 0;
    }
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++)
        Collect(argv[i], &files);
    std::vector<uint8_t> data;
    for (const std::string &f : files) {
        if (!ReadAll(f, &data)) {
            fprintf(stderr, "%s: cannot read\n", f.c_str());
            return 1;
        }
        fprintf(stderr, "%s (%zu bytes)\n", f.c_str(), data.size());
        // A copy of exactly the input's size, so that a read past its end is seen.
        uint8_t *copy = new uint8_t[data.size() ? data.size() : 1];
        if (!data.empty())
            memcpy(copy, data.data(), data.size());
        LLVMFuzzerTestOneInput(copy, data.size());
        delete[] copy;
    }
    printf("%zu inputs replayed\n", files.size());
    return files.empty() ? 1 : 0;
}
