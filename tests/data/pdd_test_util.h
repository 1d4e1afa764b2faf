// Helpers of the data-file tests: fixture paths, byte images written as variants, the
// compiler run on a source text, and cleanup of what the model readers allocate.
#pragma once

#include <memory>
#include <string>
#include <vector>
#include "model_info.h"
#include "pdd_reader.h"

struct PddCloser {
    void operator()(PddFile *f) const { PddClose(f); }
};
typedef std::unique_ptr<PddFile, PddCloser> PddPtr;

// Each program of these helpers is given its own folder of compiled fixtures, the data compiler
// and the data files' sources (tq_build_paths in its folder).
extern "C" const char FIXTURE_DIR[], TQZPDC[], DATA_SOURCE_DIR[];

// A compiled fixture of the test program's own fixture folder (Linux path).
inline std::string FixturePath(const std::string &name) { return std::string(FIXTURE_DIR) + "/" + name; }
std::vector<BYTE> ReadBytes(const std::string &path);
std::string WriteTemp(const std::vector<BYTE> &bytes, const char *name = "variant.zpd");
PddPtr OpenLinux(const std::string &path);
// The same file read piecewise from disk: the whole-file buffer is dropped.
void DropBuffer(PddFile *file);
// Compiles a source text with tqzpdc (records.zps of data/ can be included); "" on failure.
std::string CompileSource(const std::string &source);
void PutU32(std::vector<BYTE> &bytes, DWORD at, DWORD value);
DWORD GetU32(const std::vector<BYTE> &bytes, DWORD at);
