// A drawing writer's world for the tests: an in-memory sink, a fresh graphics-state cache and
// the writers' view of the device state, with the bytes read back through pxldump.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pxldump.h"
#include "pclxl/xl_clip.h"
#include "pclxl/xl_engine_path.h"
#include "pclxl/xl_gstate.h"
#include "pclxl/xl_path.h"
#include "xl_test_sink.h"

typedef std::vector<std::string> Ops;

// The operators of a stream's bytes, one pxldump line each; the bytes are taken.
inline Ops TakeDumpedOps(std::vector<BYTE>* pBytes)
{
    static const char kHeader[] = ") HP-PCL XL;3;0;\n";
    std::vector<BYTE> job(kHeader, kHeader + sizeof kHeader - 1);
    job.insert(job.end(), pBytes->begin(), pBytes->end());
    pBytes->clear();
    PxlDumpResult dump = PxlDump(job.data(), job.size());
    EXPECT_TRUE(dump.ok) << dump.errorOffset << ": " << dump.error;
    if (!dump.lines.empty())
        dump.lines.erase(dump.lines.begin());
    return dump.lines;
}

struct GfxFixture
{
    MemSink            mem;
    GraphicsStateCache cache;
    XlGraphics         gfx;

    GfxFixture()
    {
        MemSinkInit(&mem);
        InitGraphicsStateCache(&cache);
        gfx = XlGraphics{};
        gfx.pSink = &mem.sink;
        gfx.pCache = &cache;
    }
    ~GfxFixture() { ResetGraphicsStateCache(&cache); }
    GfxFixture(const GfxFixture&) = delete;
    GfxFixture& operator=(const GfxFixture&) = delete;

    // Bytes written since the last call, as hex pairs.
    std::string Take()
    {
        std::string hex = HexOf(mem.bytes);
        mem.bytes.clear();
        return hex;
    }

    // Operators written since the last call, one pxldump line each.
    Ops TakeOps() { return TakeDumpedOps(&mem.bytes); }
};

// A field of the packed cache by value: the test macros bind references, which a packed
// field's address cannot take.
template <typename T>
T V(T value)
{
    return value;
}

// A 28.4 point from device units.
inline POINTFIX Fx(LONG x, LONG y)
{
    return POINTFIX{x * 16, y * 16};
}
