// Damaged data files: every truncation of the sample description and of the reader fixture,
// and randomly corrupted copies, walked through every reader; a clean answer, never a crash.
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>
#include "pdd_test_util.h"
#include "pdd_walk.h"

namespace {

std::vector<BYTE> Sample() { return ReadBytes(std::string(TQ_DRIVER_DIR) + "/TQDRLAVD.ZPD"); }

void WalkFile(const std::string &path, bool piecewise)
{
    PddPtr f = OpenLinux(path);
    ASSERT_TRUE(f);
    if (piecewise)
        DropBuffer(f.get());
    WalkEverything(f.get());
}

void WalkBytes(const std::vector<BYTE> &bytes, bool piecewise) { WalkFile(WriteTemp(bytes), piecewise); }

TEST(PddDamage, EveryTruncation)
{
    for (const std::vector<BYTE> &whole : {Sample(), ReadBytes(FixturePath("reader.zpd"))}) {
        ASSERT_GT(whole.size(), 1000u);
        // Every length inside the section area and the first records, then every 13th byte:
        // longest first, the file written once and cut shorter each time.
        std::vector<size_t> lengths;
        for (size_t n = 0; n < whole.size(); n += n < 1024 ? 1 : 13)
            lengths.push_back(n);
        const std::string path = WriteTemp(whole);
        for (auto n = lengths.rbegin(); n != lengths.rend(); ++n) {
            SCOPED_TRACE(*n);
            ASSERT_EQ(0, truncate(path.c_str(), (off_t)*n));
            WalkFile(path, *n % 64 == 0);
        }
    }
}

// A corrupted word is most harmful where the file keeps offsets and counts, so words are
// overwritten with values that point near the ends of the file, far beyond it, or back.
TEST(PddDamage, CorruptedWords)
{
    const std::vector<BYTE> whole = Sample();
    UINT32 seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    const DWORD size = (DWORD)whole.size();
    for (int round = 0; round < 400; round++) {
        std::vector<BYTE> bytes = whole;
        for (int k = 0, n = 1 + (int)(next() % 4); k < n; k++) {
            DWORD at = (next() % (size / 4)) * 4;
            const DWORD values[] = {0, 8, size - 1, size, size + 4, 0x7FFFFFFF, 0xFFFFFFFF, at, next() % size};
            PutU32(bytes, at, values[next() % (sizeof values / sizeof values[0])]);
        }
        WalkBytes(bytes, round % 16 == 0);
    }
}

}  // namespace
