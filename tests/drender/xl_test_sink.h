// In-memory byte sink for the PCL XL writer tests: keeps every byte and the size of each
// write, and can be told to fail from a given write on.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "pclxl/pclxl_sink.h"

struct MemSink
{
    XlSink              sink;
    std::vector<BYTE>   bytes;
    std::vector<DWORD>  writes;           // size of each write that arrived
    int                 failFromWrite = -1;  // index of the first write that fails; -1 none
    DWORD               failCode = 0;        // SetLastError code of a failing write
};

inline BOOL MemSinkWrite(void* pvContext, const BYTE* pb, DWORD cb)
{
    MemSink* pMem = static_cast<MemSink*>(pvContext);
    if (pMem->failFromWrite >= 0 && (int)pMem->writes.size() >= pMem->failFromWrite)
    {
        SetLastError(pMem->failCode);
        return FALSE;
    }
    pMem->writes.push_back(cb);
    pMem->bytes.insert(pMem->bytes.end(), pb, pb + cb);
    return TRUE;
}

inline void MemSinkInit(MemSink* pMem)
{
    XlSinkInit(&pMem->sink, MemSinkWrite, pMem);
}

// Bytes written as a string of hex pairs ("C0 89"), for readable failures.
inline std::string HexOf(const std::vector<BYTE>& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s;
    for (BYTE b : bytes)
    {
        if (!s.empty())
            s += ' ';
        s += kDigits[b >> 4];
        s += kDigits[b & 0x0F];
    }
    return s;
}

// One writer call and the bytes it must write.
struct EmitCase
{
    const char* name;
    void (*emit)(XlSink* pSink);
    const char* hex;
};

// Runs each case into a fresh sink and compares its bytes.
template <size_t N>
void ExpectEmitCases(const EmitCase (&cases)[N])
{
    for (const EmitCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        MemSink mem;
        MemSinkInit(&mem);
        c.emit(&mem.sink);
        EXPECT_EQ(HexOf(mem.bytes), c.hex);
        EXPECT_EQ(mem.sink.dwError, 0u);
    }
}
