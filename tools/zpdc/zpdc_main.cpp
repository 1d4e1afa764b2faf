// tqzpdc: compiles a readable data-file source into a binary printer-description data file.
// Usage: tqzpdc [-I dir]... [--description DESCRIPTION.zps] -o OUT.ZPD SOURCE.zps
// With --description the source is command data, checked to carry what the description offers.
#include <cstdio>
#include <fstream>
#include "zpdc.h"

namespace {

const char kUsage[] = "usage: tqzpdc [-I dir]... [--description DESCRIPTION.zps] -o OUT.ZPD SOURCE.zps\n";

// The name of a source in messages: its file name.
std::string FileName(const std::string &path) { return path.substr(path.find_last_of('/') + 1); }

}  // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> includeDirs;
    std::string output, input, description;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "-I" && i + 1 < argc)
            includeDirs.push_back(argv[++i]);
        else if (a == "-o" && i + 1 < argc)
            output = argv[++i];
        else if (a == "--description" && i + 1 < argc)
            description = argv[++i];
        else if (!a.empty() && a[0] != '-' && input.empty())
            input = a;
        else {
            std::fprintf(stderr, "%s", kUsage);
            return 2;
        }
    }
    if (input.empty() || output.empty()) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    zpdc::Source src;
    std::string error;
    std::vector<uint8_t> bytes;
    if (!zpdc::ParseSource(input, includeDirs, src, error) || !zpdc::BuildFile(src, bytes, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // A feature the description offers and the commands cannot carry would be lost without a
    // word in every job: no file is written.
    zpdc::Source offered;
    if (!description.empty() &&
        (!zpdc::ParseSource(description, includeDirs, offered, error) ||
         !zpdc::CheckFeaturesCarried(src, FileName(input), offered, FileName(description), error))) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Written to a temporary name first, so that a failed run leaves no half file behind.
    std::string temp = output + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write((const char *)bytes.data(), (std::streamsize)bytes.size());
        if (!out) {
            std::fprintf(stderr, "%s: cannot write\n", temp.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot rename to %s\n", temp.c_str(), output.c_str());
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}
