// Test helpers for the raster and text writers: decoders of the two row codings, a reader of
// ReadImage-style blocks, and pxldump of writer output wrapped in a session.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "pclxl/pclxl_session.h"
#include "pxldump.h"
#include "xl_test_sink.h"

// Decodes run-length packets into at most cbRow bytes; false on a malformed code (a 0x80
// control, a packet cut short, or more bytes than the row).
inline bool DecodeRle(const BYTE* pb, size_t cb, size_t cbRow, std::vector<BYTE>* pRow)
{
    pRow->clear();
    size_t i = 0;
    while (i < cb)
    {
        int c = (signed char)pb[i++];
        if (c == -128)
            return false;
        if (c >= 0)
        {
            if (cb - i < (size_t)c + 1)
                return false;
            pRow->insert(pRow->end(), pb + i, pb + i + c + 1);
            i += c + 1;
        }
        else
        {
            if (i == cb)
                return false;
            pRow->insert(pRow->end(), (size_t)(1 - c), pb[i++]);
        }
        if (pRow->size() > cbRow)
            return false;
    }
    return true;
}

// Applies delta-row commands to a copy of the seed; false when a command is cut short or
// reaches past the row.
inline bool DecodeDelta(const BYTE* pb, size_t cb, const std::vector<BYTE>& seed,
                        std::vector<BYTE>* pRow)
{
    *pRow = seed;
    size_t i = 0, pos = 0;
    while (i < cb)
    {
        BYTE cmd = pb[i++];
        size_t count = (cmd >> 5) + 1;
        size_t offset = cmd & 0x1F;
        if (offset == 31)
        {
            BYTE ext;
            do
            {
                if (i == cb)
                    return false;
                ext = pb[i++];
                offset += ext;
            } while (ext == 255);
        }
        pos += offset;
        if (cb - i < count || pos + count > pRow->size())
            return false;
        for (size_t k = 0; k < count; k++)
            (*pRow)[pos++] = pb[i++];
    }
    return true;
}

// One block of a ReadImage or ReadRastPattern as the writers put it on the wire.
struct RasterBlock
{
    BYTE              op;
    WORD              startLine;
    WORD              height;
    BYTE              mode;
    std::vector<BYTE> data;
};

// Reads consecutive blocks (C1 start F8 6D C1 height F8 63 C0 mode F8 65 op, FB or FA length,
// data) from the stream; stops at the first byte that does not begin one.
inline std::vector<RasterBlock> ReadRasterBlocks(const std::vector<BYTE>& s, size_t* pEnd = nullptr)
{
    std::vector<RasterBlock> blocks;
    size_t i = 0;
    while (s.size() - i >= 16 && s[i] == 0xC1 && s[i + 3] == 0xF8 && s[i + 4] == 0x6D)
    {
        RasterBlock b;
        b.startLine = (WORD)(s[i + 1] | s[i + 2] << 8);
        b.height = (WORD)(s[i + 6] | s[i + 7] << 8);
        b.mode = s[i + 11];
        b.op = s[i + 14];
        i += 15;
        size_t cb;
        if (s[i] == 0xFB)
        {
            cb = s[i + 1];
            i += 2;
        }
        else
        {
            cb = (size_t)s[i + 1] | s[i + 2] << 8 | s[i + 3] << 16 | (size_t)s[i + 4] << 24;
            i += 5;
        }
        if (s.size() - i < cb)
            break;
        b.data.assign(s.begin() + i, s.begin() + i + cb);
        i += cb;
        blocks.push_back(b);
    }
    if (pEnd != nullptr)
        *pEnd = i;
    return blocks;
}

// pxldump's lines for the bytes a writer produced, wrapped in a stream header and a session
// so that the disassembler accepts them.
inline std::vector<std::string> DumpOps(const std::vector<BYTE>& body)
{
    MemSink mem;
    MemSinkInit(&mem);
    XlWriteStreamHeader(&mem.sink, 3, 0);
    XlBeginSession(&mem.sink, 600, 600);
    XlSinkWrite(&mem.sink, body.data(), (DWORD)body.size());
    XlEndSession(&mem.sink);
    PxlDumpResult dump = PxlDump(mem.bytes.data(), mem.bytes.size());
    EXPECT_TRUE(dump.ok) << dump.errorOffset << ": " << dump.error;
    if (dump.lines.size() < 3)
        return {};
    return std::vector<std::string>(dump.lines.begin() + 2, dump.lines.end() - 1);
}

// Bytes from a string of hex pairs ("C0 89").
inline std::vector<BYTE> Hex(const char* psz)
{
    std::vector<BYTE> v;
    for (const char* p = psz; *p;)
    {
        if (*p == ' ')
        {
            p++;
            continue;
        }
        v.push_back((BYTE)std::stoi(std::string(p, 2), nullptr, 16));
        p += 2;
    }
    return v;
}
