// pxldump command: prints the PCL XL operators of a print job (a file, or standard input);
// with --streams also those of the streams the job defines, indented under their ReadStream.
#include <stdio.h>
#include <string.h>

#include <vector>

#include "pxldump.h"

int main(int argc, char** argv)
{
    bool streams = argc > 1 && strcmp(argv[1], "--streams") == 0;
    const char* path = argc > 1 + streams ? argv[1 + streams] : nullptr;
    if (argc > 2 + streams || (path != nullptr && path[0] == '-'))
    {
        fprintf(stderr, "usage: pxldump [--streams] [job file]\n");
        return 2;
    }
    FILE* f = path != nullptr ? fopen(path, "rb") : stdin;
    if (f == nullptr)
    {
        perror(path);
        return 2;
    }
    std::vector<unsigned char> data;
    unsigned char buf[65536];
    size_t cb;
    while ((cb = fread(buf, 1, sizeof buf, f)) > 0)
        data.insert(data.end(), buf, buf + cb);
    if (f != stdin)
        fclose(f);

    PxlDumpResult result = PxlDump(data.data(), data.size(), streams);
    for (const std::string& line : result.lines)
        printf("%s\n", line.c_str());
    if (!result.ok)
    {
        fprintf(stderr, "pxldump: offset %zu: %s\n", result.errorOffset, result.error.c_str());
        return 1;
    }
    return 0;
}
