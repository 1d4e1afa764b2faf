// Helpers of the data-file tests.
#include "pdd_test_util.h"

#include <stdlib.h>
#include <string.h>
#include <fstream>
#include <iterator>
#include <plat/platform.h>
#include "test_support.h"

// A file that cannot be opened gives an empty vector and no error, so callers that depend on the
// contents check the size.
std::vector<BYTE> ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One scratch directory per test process; variants overwrite each other.
static const std::string &ScratchDir()
{
    static const std::string dir = MakeTempDir("pdd");
    return dir;
}

std::string WriteTemp(const std::vector<BYTE> &bytes, const char *name)
{
    // An existing file of that name is replaced. The stream closes on return, so the bytes are
    // written out before the caller opens the path.
    std::string path = ScratchDir() + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write((const char *)bytes.data(), (std::streamsize)bytes.size());
    return path;
}

PddPtr OpenLinux(const std::string &path)
{
    WCHAR win[MAX_PATH * 2];
    if (!PlatToWindowsPath(path.c_str(), win, MAX_PATH * 2))
        return PddPtr();
    return PddPtr(PddOpen(win));
}

void DropBuffer(PddFile *file)
{
    // The handle stays open, since later reads go through it. Pointer and size are reset together.
    HeapFree(GetProcessHeap(), 0, file->pBuffer);
    file->pBuffer = NULL;
    file->dwSize = 0;
}

std::string CompileSource(const std::string &source)
{
    static int serial = 0;
    std::string base = ScratchDir() + "/compiled" + std::to_string(++serial);
    std::string src = base + ".zps", out = base + ".zpd";
    // The temporary stream closes at the end of this statement, so the source is complete before
    // the compiler starts.
    std::ofstream(src) << source;
    std::string cmd = std::string("'") + TQZPDC + "' -I '" + DATA_SOURCE_DIR + "' -o '" + out + "' '" + src + "' 2>/dev/null";
    return system(cmd.c_str()) == 0 ? out : std::string();
}

// Copied bytewise, so the offset need not be aligned; at + 4 must not exceed the vector's size.
void PutU32(std::vector<BYTE> &bytes, DWORD at, DWORD value) { memcpy(&bytes[at], &value, 4); }

DWORD GetU32(const std::vector<BYTE> &bytes, DWORD at)
{
    DWORD v;
    memcpy(&v, &bytes[at], 4);
    return v;
}
