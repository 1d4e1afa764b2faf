// The printer description checked whole: the sample as built is; a cut of it, or an offset
// that puts a record, a text, a table or a chain beyond its end, is not.
#include <gtest/gtest.h>
#include <string.h>
#include <functional>
#include "description_check.h"
#include "model_info.h"
#include "option_list.h"
#include "pdd_test_util.h"

namespace {

std::vector<BYTE> Sample() { return ReadBytes(std::string(TQ_DRIVER_DIR) + "/TQDRLAVD.ZPD"); }

// The check's answer for the bytes: 1 whole, 0 not (with ERROR_INVALID_DATA), -1 not opened.
int Whole(const std::vector<BYTE> &bytes, bool piecewise = false)
{
    PddPtr f = OpenLinux(WriteTemp(bytes, "whole.zpd"));
    if (!f)
        return -1;
    if (piecewise)
        DropBuffer(f.get());
    SetLastError(0xdeadbeef);
    BOOL whole = PddDescriptionWhole(f.get());
    if (!whole && GetLastError() != ERROR_INVALID_DATA)
        return -1;
    return whole ? 1 : 0;
}

// The check over bytes in memory, as PddOpen leaves a file it read whole.
int WholeInMemory(const std::vector<BYTE> &bytes)
{
    PddFile *f = (PddFile *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(PddFile));
    BYTE *copy = (BYTE *)HeapAlloc(GetProcessHeap(), 0, bytes.size() + 1);
    if (!f || !copy)
        return -1;
    if (!bytes.empty())
        memcpy(copy, bytes.data(), bytes.size());
    f->hFile = INVALID_HANDLE_VALUE;
    f->pBuffer = copy;
    f->dwSize = (DWORD)bytes.size();
    PddPtr file(f);
    SetLastError(0xdeadbeef);
    BOOL whole = PddDescriptionWhole(f);
    if (!whole && GetLastError() != ERROR_INVALID_DATA)
        return -1;
    return whole ? 1 : 0;
}

// Where a section of the sample keeps its records.
struct Located {
    DWORD header = 0;
    PddCountBlock counts = {};
};

Located Locate(const std::vector<BYTE> &bytes, const char *section)
{
    Located l;
    PddPtr f = OpenLinux(WriteTemp(bytes, "locate.zpd"));
    if (!f)
        return l;
    l.header = PddFindSection(f.get(), section);
    if (l.header)
        PddReadCountBlock(f.get(), l.header + PDD_COUNT_BLOCK_AT, &l.counts);
    return l;
}

DWORD Entry(const std::vector<BYTE> &bytes, const Located &l, DWORD i) { return GetU32(bytes, l.counts.dwIndex + 4 * i); }

}  // namespace

TEST(DescriptionCheck, TheSampleIsWholeAndNoCutOfItIs)
{
    const std::vector<BYTE> whole = Sample();
    ASSERT_GT(whole.size(), 100000u);
    EXPECT_EQ(1, Whole(whole));
    EXPECT_EQ(1, Whole(whole, true));
    for (size_t n : {(size_t)0, (size_t)64, whole.size() / 2, whole.size() - 1})
        EXPECT_EQ(0, Whole(std::vector<BYTE>(whole.begin(), whole.begin() + (long)n), true)) << "cut to " << n;
    // The section area byte by byte, the records and texts in steps, the last texts byte by byte.
    for (size_t n = 0; n < whole.size(); n += n < 1024 || n + 300 > whole.size() ? 1 : 251)
        ASSERT_EQ(0, WholeInMemory(std::vector<BYTE>(whole.begin(), whole.begin() + (long)n))) << "cut to " << n;
}

TEST(DescriptionCheck, AnOffsetBeyondTheEndIsRefused)
{
    const std::vector<BYTE> whole = Sample();
    const DWORD size = (DWORD)whole.size();
    struct Case {
        const char *what;
        const char *section;
        std::function<void(std::vector<BYTE> &, const Located &)> damage;
    };
    const Case cases[] = {
        {"an index entry", "Version", [&](auto &b, auto &l) { PutU32(b, l.counts.dwIndex, size); }},
        {"a key", "Version", [&](auto &b, auto &l) { PutU32(b, Entry(b, l, 0), size + 10); }},
        {"a display text", "MessageStr", [&](auto &b, auto &l) { PutU32(b, Entry(b, l, 3) + 8, size); }},
        {"the next record of a chain", "Version", [&](auto &b, auto &l) { PutU32(b, Entry(b, l, 0) + 12, size); }},
        {"the default record", "MediaType", [&](auto &b, auto &l) { PutU32(b, l.header + 56, size - 20); }},
        {"an option record's tail", "PaperSize",
         [&](auto &b, auto &l) { PutU32(b, l.counts.dwIndex, size - sizeof(PddPaperRecord) / 2); }},
        {"a paper's alternative name", "PaperSize",
         [&](auto &b, auto &l) { PutU32(b, l.counts.dwDefaultRecord + offsetof(PddPaperRecord, dwAltName), size); }},
        {"a watermark's font name", "Watermark",
         [&](auto &b, auto &l) { PutU32(b, Entry(b, l, 1) + offsetof(PddWatermarkRecord, dwFontName), size); }},
        {"the rows of a key/value table", "FeatureSetting", [&](auto &b, auto &l) { PutU32(b, Entry(b, l, 0), size / 32); }},
        {"a machine's attributes", "MachineInfo",
         [&](auto &b, auto &l) { PutU32(b, Entry(b, l, 0) + offsetof(PddMachineHead, dwAttrCount), size / 16); }},
    };
    for (const Case &c : cases) {
        std::vector<BYTE> bytes = whole;
        Located l = Locate(bytes, c.section);
        ASSERT_NE(0u, l.header) << c.section;
        c.damage(bytes, l);
        EXPECT_EQ(0, Whole(bytes)) << c.what << " beyond the end";
    }
}
