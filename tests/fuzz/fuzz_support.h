// What a fuzz target may use besides LLVMFuzzerTestOneInput: its seeds, and the driver
// directory of the build.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <vector>
#include <windows.h>

// Defined by a target that makes its own seeds: called once by "<target>_replay --write-seeds".
// Returns false when a seed could not be made (the build then fails).
bool TqFuzzWriteSeeds();
// One seed file of the target, named `name`, in the folder being written; false when it fails.
bool TqFuzzPutSeed(const char *name, const void *data, size_t size);

// A file of the build's driver directory in DOS form (Z:\...).
void TqFuzzDriverFile(const char *name, WCHAR *out, DWORD cch);
// A path of this process in the temporary folder (Linux and DOS forms), unique per process and
// removed (with what a folder there holds) when the process ends.
void TqFuzzTempFile(const char *tag, char *linuxPath, size_t cbLinux, WCHAR *dosPath, DWORD cchDos);
// The bytes written to a Linux path; false when it fails.
bool TqFuzzWriteFile(const char *linuxPath, const void *data, size_t size);

// A PCL XL sink writer that reads every byte handed to it into a sum (the context, a DWORD), so
// that a writer handing over bytes from outside its buffers is seen.
BOOL TqFuzzSinkTouch(void *context, const BYTE *pb, DWORD cb);

// Reads input piece by piece; every read past the end gives zeros.
struct FuzzInput {
    const uint8_t *p;
    size_t left;

    uint8_t Byte()
    {
        if (!left)
            return 0;
        left--;
        return *p++;
    }
    uint32_t U32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; i++)
            v |= (uint32_t)Byte() << (8 * i);
        return v;
    }
    // Up to n bytes; *got says how many there were.
    const uint8_t *Take(size_t n, size_t *got)
    {
        const uint8_t *at = p;
        *got = n < left ? n : left;
        p += *got;
        left -= *got;
        return at;
    }
};

// Changes to a record, as the rest of the input gives them: each a 16-bit offset (taken modulo
// the record's size), a length byte (1 to 16) and that many bytes, until the input ends.
void TqFuzzPatch(FuzzInput *in, void *record, size_t size);
// A change in the form TqFuzzPatch reads, appended to a seed.
void TqFuzzAddPatch(std::vector<uint8_t> *seed, size_t offset, const void *bytes, uint8_t length);
