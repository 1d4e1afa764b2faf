// The data-file reader on compiled fixtures: every operation, buffered and read piecewise
// from disk, and the edge cases of names, ends of file, texts at their limits and damaged chains.
#include <gtest/gtest.h>
#include <string.h>
#include <plat/platform.h>
#include "pdd_test_util.h"
#include "test_support.h"

namespace {

// Layout of reader.zpd as the compiler lays it out: the section area, then the records.
const DWORD kNupStyle = 8, kCopies = 72, kEmpty = 184, kLimits = 248, kRecords = 312, kAreaEnd = 376;

// Reads the count block inside the section's header, then one DWORD per entry: entry i lies at
// dwIndex + 4 * i. EXPECT is used because ASSERT needs a function returning void, so callers check
// the length or contents of the result themselves.
std::vector<DWORD> IndexOf(PddFile *f, DWORD section)
{
    PddCountBlock counts = {};
    EXPECT_TRUE(PddReadCountBlock(f, section + PDD_COUNT_BLOCK_AT, &counts));
    std::vector<DWORD> out;
    for (DWORD i = 0; i < counts.dwCount; i++) {
        DWORD at = 0;
        EXPECT_TRUE(PddReadU32(f, counts.dwIndex + 4 * i, &at));
        out.push_back(at);
    }
    return out;
}

// Every test of this fixture runs twice: with the whole-file buffer and read piecewise.
class ReaderTest : public ::testing::TestWithParam<bool> {
protected:
    // Both modes open the file the same way and must start with a whole-file buffer; only then
    // does the piecewise mode drop it. A fatal failure here keeps the test body from running on a
    // null file.
    void SetUp() override
    {
        bytes = ReadBytes(FixturePath("reader.zpd"));
        file = OpenLinux(FixturePath("reader.zpd"));
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->pBuffer);
        ASSERT_EQ(file->dwSize, bytes.size());
        if (GetParam())
            DropBuffer(file.get());
    }
    // Taken from the test's own copy of the bytes, because file->dwSize is 0 once the buffer has
    // been dropped.
    DWORD Size() const { return (DWORD)bytes.size(); }
    std::vector<BYTE> bytes;
    PddPtr file;
};

INSTANTIATE_TEST_SUITE_P(Reads, ReaderTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p) { return p.param ? "Piecewise" : "Buffered"; });

TEST_P(ReaderTest, FindsSectionsByWholeNameIgnoringCase)
{
    // Expected offset 0 means not found. It cannot be mistaken for a section, since the 8 bytes of
    // the file header lie there and the first section starts at 8. "Nup" and "NupStyleX" rule out
    // a match on a prefix in either direction.
    const struct {
        const char *name;
        DWORD offset;
    } cases[] = {
        {"NupStyle", kNupStyle}, {"nupstyle", kNupStyle}, {"NUPSTYLE", kNupStyle}, {"Copies", kCopies},
        {"Records", kRecords},   {"Nup", 0},              {"NupStyleX", 0},        {"", 0},
        {"Missing", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PddFindSection(file.get(), c.name), c.offset) << c.name;
    PddFileHeader head = {};
    ASSERT_EQ(PddRead(file.get(), &head, sizeof head, 0), 8);
    EXPECT_EQ(head.dwReserved, 0x12345678u);
    // The area ends right behind the last header: Records starts at 312 and takes 64 bytes, which
    // gives 376.
    EXPECT_EQ(head.dwAreaEnd, kAreaEnd);
}

TEST_P(ReaderTest, ListWalkAndIndexWalkReachTheSameRecords)
{
    PddSection header;
    ASSERT_TRUE(PddReadSectionHeader(file.get(), kNupStyle, &header));
    EXPECT_STREQ(header.szName, "NupStyle");
    std::vector<DWORD> chained;
    // A link of 0 ends the chain. The cap of 10 keeps a chain that runs in a circle from hanging
    // the test; the comparison with the index then fails instead.
    for (DWORD at = header.dwFirstRecord; at && chained.size() < 10;) {
        chained.push_back(at);
        PddTextRecord record = {};
        ASSERT_EQ(PddRead(file.get(), &record, sizeof record, at), 16);
        at = record.dwNext;
    }
    EXPECT_EQ(chained, IndexOf(file.get(), kNupStyle));

    const char *keys[] = {"Nup_1", "Nup_2", "Nup_4"};
    const char *displays[] = {"1 ページ", "2 pages", "4 pages"};
    for (size_t i = 0; i < chained.size(); i++) {
        PddTextRecord record = {};
        PddRead(file.get(), &record, sizeof record, chained[i]);
        char key[PDD_ANSI_TEXT_ROOM];
        WCHAR display[64];
        ASSERT_TRUE(PddReadAnsiText(file.get(), record.dwKey, key));
        ASSERT_TRUE(PddReadWideText(file.get(), record.dwDisplay, display, 64));
        EXPECT_STREQ(key, keys[i]);
        EXPECT_EQ(U8(display), displays[i]);
    }
    PddTextRecord second = {};
    PddRead(file.get(), &second, sizeof second, chained[1]);
    char value[PDD_ANSI_TEXT_ROOM];
    ASSERT_TRUE(PddReadAnsiText(file.get(), second.dwValue, value));
    EXPECT_STREQ(value, "narrow");
}

// A read across the end returns the number of bytes there were and leaves the rest of the
// destination alone. A read at or past the end returns 0, which differs from the -1 of a failed
// read.
TEST_P(ReaderTest, ReadsStopAtTheEndOfTheFile)
{
    BYTE dest[16];
    memset(dest, 0xCC, sizeof dest);
    EXPECT_EQ(PddRead(file.get(), dest, 16, Size() - 10), 10);
    EXPECT_EQ(memcmp(dest, &bytes[Size() - 10], 10), 0);
    EXPECT_EQ(dest[10], 0xCC);
    memset(dest, 0xCC, sizeof dest);
    EXPECT_EQ(PddRead(file.get(), dest, 16, Size()), 0);
    // Offset plus length comes to exactly 2^32 here, so a 32-bit sum would wrap to 0 and look as
    // if it lay inside the file.
    EXPECT_EQ(PddRead(file.get(), dest, 16, 0xFFFFFFF0u), 0);
    EXPECT_EQ(dest[0], 0xCC);
    // The count is cut to the whole entries that fit: 8 bytes are left, so 100 entries of 4 bytes
    // become 2. This has to hold without the buffer too, when dwSize is 0.
    EXPECT_EQ(PddBoundCount(file.get(), Size() - 8, 100, 4), 2u);
    EXPECT_EQ(PddBoundCount(file.get(), Size(), 100, 4), 0u);
}

TEST_P(ReaderTest, SectionHeaderAndCountBlockReads)
{
    PddSection header;
    // Offset 0 is refused although the file has bytes there, so a search result of 0 passed
    // straight on fails instead of reading the file header as a section.
    EXPECT_FALSE(PddReadSectionHeader(file.get(), 0, &header));
    EXPECT_FALSE(PddReadSectionHeader(file.get(), Size(), &header));
    // A header cut by the end of the file reads what is there; the rest reads as zeros.
    memset(&header, 0xCC, sizeof header);
    EXPECT_TRUE(PddReadSectionHeader(file.get(), Size() - 20, &header));
    EXPECT_EQ(memcmp(&header, &bytes[Size() - 20], 20), 0);
    EXPECT_EQ(header.dwNextSection, 0u);

    PddCountBlock counts;
    memset(&counts, 0xCC, sizeof counts);
    // An empty section is a successful read of zeros. The 0xCC fill beforehand shows that the
    // reader wrote those zeros.
    ASSERT_TRUE(PddReadCountBlock(file.get(), kEmpty + PDD_COUNT_BLOCK_AT, &counts));
    EXPECT_EQ(counts.dwCount, 0u);
    EXPECT_EQ(counts.dwDefaultRecord, 0u);
    EXPECT_EQ(counts.dwIndex, 0u);
    EXPECT_FALSE(PddReadCountBlock(file.get(), Size(), &counts));
}

// Each record in the fixture starts with its own size and ends with the marker 0xA5A5A5A5, so a
// reader that copies too little misses the marker. The index order must match the order of the
// readers table: 32, 148, 156, 320.
TEST_P(ReaderTest, FixedSizeRecordReaders)
{
    std::vector<DWORD> at = IndexOf(file.get(), kRecords);
    ASSERT_EQ(at.size(), 4u);
    const struct {
        DWORD size;
        BOOL (*read)(PddFile *, DWORD, void *);
    } readers[] = {{32, PddReadRecord32}, {148, PddReadRecord148}, {156, PddReadRecord156}, {320, PddReadRecord320}};
    for (size_t i = 0; i < 4; i++) {
        BYTE dest[400];
        memset(dest, 0xEE, sizeof dest);
        DWORD size = readers[i].size, marker = 0;
        ASSERT_TRUE(readers[i].read(file.get(), at[i], dest)) << size;
        EXPECT_EQ(*(DWORD *)dest, size);
        memcpy(&marker, dest + size - 4, 4);
        EXPECT_EQ(marker, 0xA5A5A5A5u) << size;
        // The first byte behind the record still has its fill, so the reader wrote no more than
        // its fixed size.
        EXPECT_EQ(dest[size], 0xEE) << size;
        EXPECT_FALSE(readers[i].read(file.get(), Size(), dest)) << size;

        BYTE block[400] = {};
        EXPECT_TRUE(PddReadBlock(file.get(), at[i], size, block));
        // The general block reader must deliver the same bytes as the reader made for that size.
        EXPECT_EQ(memcmp(block, dest, size), 0);
    }
}

TEST_P(ReaderTest, TextsAtTheirLimits)
{
    std::vector<DWORD> at = IndexOf(file.get(), kLimits);
    ASSERT_EQ(at.size(), 2u);
    PddTextRecord open = {}, empty = {};
    PddRead(file.get(), &open, sizeof open, at[0]);
    PddRead(file.get(), &empty, sizeof empty, at[1]);

    char ansi[PDD_ANSI_TEXT_ROOM];
    memset(ansi, 'q', sizeof ansi);
    EXPECT_FALSE(PddReadAnsiText(file.get(), open.dwKey, ansi));   // no terminator within 291
    // A refused text leaves the destination as it was; the bounded readers in the next test clear
    // it instead.
    EXPECT_EQ(ansi[0], 'q');
    ASSERT_TRUE(PddReadAnsiText(file.get(), open.dwValue, ansi));  // 290 characters
    EXPECT_EQ(strlen(ansi), 290u);
    // The second record's key is an empty text and counts as success, while its display text
    // further down is refused. Callers cannot treat the two readers alike here.
    EXPECT_TRUE(PddReadAnsiText(file.get(), empty.dwKey, ansi));
    EXPECT_STREQ(ansi, "");

    // UTF-16: 291 units without a terminator are taken as far as the destination holds them.
    WCHAR wide[400];
    ASSERT_TRUE(PddReadWideText(file.get(), open.dwDisplay, wide, 400));
    EXPECT_EQ(lstrlenW(wide), 291);
    // Room for 8 units gives 7 characters and the terminator; the cut is not reported as a
    // failure.
    ASSERT_TRUE(PddReadWideText(file.get(), open.dwDisplay, wide, 8));
    EXPECT_EQ(U8(wide), "wwwwwww");
    // The previous read left a 'w' here, so the 'k' shows that neither of the refused reads
    // touched the destination.
    wide[0] = L'k';
    EXPECT_FALSE(PddReadWideText(file.get(), empty.dwDisplay, wide, 400));
    EXPECT_FALSE(PddReadWideText(file.get(), Size(), wide, 400));
    EXPECT_EQ(wide[0], L'k');
}

// These readers return no result: a text that is too long is cut, to 259 characters or 31 wide
// units, and one that cannot be read comes back empty.
TEST_P(ReaderTest, BoundedTextReadersClearAndCut)
{
    std::vector<DWORD> limits = IndexOf(file.get(), kLimits), nup = IndexOf(file.get(), kNupStyle);
    PddTextRecord open = {}, first = {};
    PddRead(file.get(), &open, sizeof open, limits[0]);
    PddRead(file.get(), &first, sizeof first, nup[0]);

    char ansi[PDD_ANSI_TEXTN_ROOM];
    PddReadAnsiTextN(file.get(), open.dwKey, ansi);
    EXPECT_EQ(strlen(ansi), 259u);
    memset(ansi, 'q', sizeof ansi);
    PddReadAnsiTextN(file.get(), Size(), ansi);
    // The whole destination is compared, not just its first byte: every byte has to be cleared
    // when there is nothing to read.
    EXPECT_EQ(memcmp(ansi, std::string(PDD_ANSI_TEXTN_ROOM, '\0').data(), PDD_ANSI_TEXTN_ROOM), 0);

    WCHAR wide[PDD_WIDE_TEXTN_ROOM];
    PddReadWideTextN(file.get(), open.dwDisplay, wide);
    EXPECT_EQ(lstrlenW(wide), 31);
    PddReadWideTextN(file.get(), first.dwDisplay, wide);
    EXPECT_EQ(U8(wide), "1 ページ");
    EXPECT_EQ(wide[31], 0);
    // A null destination is allowed; the check is that both calls return.
    PddReadAnsiTextN(file.get(), first.dwKey, NULL);
    PddReadWideTextN(file.get(), first.dwDisplay, NULL);
}

TEST_P(ReaderTest, RangeRecord)
{
    // The outputs come in the order maximum, minimum, default. Starting each at 7 shows whether a
    // call has written to it.
    INT32 maximum = 7, minimum = 7, def = 7;
    ASSERT_TRUE(PddReadRange(file.get(), kCopies + PDD_SECTION_BODY_AT, &maximum, &minimum, &def));
    EXPECT_EQ(maximum, 999);
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(def, 1);
    maximum = minimum = def = 7;
    // Forty bytes are left, too few for the range record, and a partial record is refused instead
    // of being filled up with zeros as a section header is.
    EXPECT_FALSE(PddReadRange(file.get(), Size() - 40, &maximum, &minimum, &def));
    EXPECT_FALSE(PddReadRange(file.get(), 0xFFFFFFF0u, &maximum, &minimum, &def));
    // Three untouched sevens make 21, so the failed reads left the outputs alone.
    EXPECT_EQ(maximum + minimum + def, 21);
}

TEST_P(ReaderTest, DefaultKey)
{
    const struct {
        const char *section;
        DWORD room;
        BOOL result;
        const char *key;
    } cases[] = {
        // A key must be shorter than room - 1: five characters need seven bytes.
        {"NupStyle", 64, TRUE, "Nup_2"}, {"nupstyle", 7, TRUE, "Nup_2"}, {"NupStyle", 6, FALSE, ""},
        {"Copies", 64, FALSE, ""},       {"Missing", 64, FALSE, ""},
    };
    // On failure the destination becomes an empty string and does not keep its fill, whether the
    // room is too small, the section has no default key or the section is missing.
    for (const auto &c : cases) {
        char dest[64];
        memset(dest, 'q', sizeof dest);
        EXPECT_EQ(PddGetDefaultKey(file.get(), c.section, dest, c.room), c.result) << c.section << " " << c.room;
        EXPECT_STREQ(dest, c.key);
    }
}

TEST(PddReader, ParsesNumbers)
{
    // Leading blanks and a sign are accepted, but a tab is not skipped, so "\t5" gives 0. Parsing
    // stops at the first character that is no digit. 4294967297 is 2^32 + 1 and wraps to 1.
    const struct {
        const char *text;
        int value;
    } ints[] = {{" -12a", -12}, {"+7", 7}, {"", 0}, {"abc", 0}, {"  42", 42}, {"\t5", 0}, {"4294967297", 1}};
    for (const auto &c : ints)
        EXPECT_EQ(PddParseInt(c.text), c.value) << c.text;
    EXPECT_EQ(PddParseInt(NULL), 0);
    // The first run of digits in the key counts, wherever it starts: "Resolution600x600" gives
    // 600. A minus sign in front is not part of it, so "a-5" gives 5.
    const struct {
        const char *key;
        int value;
    } keys[] = {{"MSG123_x", 123}, {"Resolution600x600", 600}, {"NoDigits", 0}, {"a-5", 5}};
    for (const auto &c : keys)
        EXPECT_EQ(PddParseKeyNumber(c.key), c.value) << c.key;
}

TEST(PddReader, MissingFileAndCompanionPath)
{
    // Cleared first, so that a nonzero code afterwards comes from the failed open and not from an
    // earlier call.
    SetLastError(0);
    EXPECT_EQ(OpenLinux(MakeTempDir("pdd") + "/absent.zpd"), nullptr);
    EXPECT_NE(GetLastError(), 0u);
    PddClose(NULL);

    WCHAR own[MAX_PATH], path[PDD_PATH_LEN];
    ASSERT_GT(GetModuleFileNameW(NULL, own, MAX_PATH), 0u);
    ASSERT_TRUE(PddCompanionPath(NULL, WP(u"TQDRLAVD.ZPD"), path));
    std::string mine = U8(own), got = U8(path);
    // Together the two checks say that the path is the program's own folder plus the given name:
    // this one compares length and file name, the next one the folder.
    EXPECT_EQ(got.substr(0, mine.rfind('\\') + 1) + "TQDRLAVD.ZPD", got);
    EXPECT_EQ(mine.substr(0, mine.rfind('\\')), got.substr(0, got.rfind('\\')));
    EXPECT_FALSE(PddCompanionPath(NULL, WP(W(std::string(300, 'a'))), path));
}

TEST(PddReader, AnsiTextEndsAtTheEndOfTheFile)
{
    std::vector<BYTE> bytes = ReadBytes(FixturePath("reader.zpd"));
    PddTextRecord last;
    // The list starts at the offset stored 32 bytes into the section header. Its 16-byte records
    // lie back to back, so the third one is 2 * 16 = 32 bytes further on.
    memcpy(&last, &bytes[GetU32(bytes, kNupStyle + 32) + 32], sizeof last);   // Nup_4
    // Cuts the file three characters into the key. The end of the file then serves as the
    // terminator, unlike a long text without one, which is refused.
    bytes.resize(last.dwKey + 3);
    PddPtr f = OpenLinux(WriteTemp(bytes));
    ASSERT_TRUE(f);
    char key[PDD_ANSI_TEXT_ROOM];
    ASSERT_TRUE(PddReadAnsiText(f.get(), last.dwKey, key));
    EXPECT_STREQ(key, "Nup");
}

// Damaged chains: a header outside the section area is not found, and a chain that runs in a
// circle ends the walk instead of looping.
TEST(PddReader, SectionAreaAndChainDamage)
{
    std::vector<BYTE> base = ReadBytes(FixturePath("reader.zpd"));
    // Each case overwrites one DWORD: offset 4 holds the end of the section area, and 48 bytes
    // into a header is the link to the next one. With the area ending at 72, the header at 72 is
    // outside and the one at 8 is still found.
    const struct {
        const char *what;
        DWORD at, value;
        const char *name;
        DWORD expected;
    } cases[] = {
        {"area ends at the second header", 4, kCopies, "Copies", 0},
        {"area ends at the second header", 4, kCopies, "NupStyle", kNupStyle},
        {"area ends at the first header", 4, kNupStyle, "NupStyle", 0},
        {"first header links to itself", kNupStyle + 48, kNupStyle, "Missing", 0},
        {"last header links to the second", kRecords + 48, kCopies, "Missing", 0},
        {"last header links to the second", kRecords + 48, kCopies, "Records", kRecords},
    };
    for (const auto &c : cases) {
        std::vector<BYTE> bytes = base;
        PutU32(bytes, c.at, c.value);
        for (bool piecewise : {false, true}) {
            PddPtr f = OpenLinux(WriteTemp(bytes));
            ASSERT_TRUE(f);
            if (piecewise)
                DropBuffer(f.get());
            EXPECT_EQ(PddFindSection(f.get(), c.name), c.expected) << c.what << " / " << c.name;
        }
    }
}

// Names as the search compares them: the first header of a name wins over a later one spelt in
// another case, a name that fills its 32 bytes is found by all of them and by no longer key, and
// the searches of the short layout see the same file their own way.
TEST(PddReader, SearchByNameFirstOfANameAndFullLengthNames)
{
    std::vector<BYTE> bytes = ReadBytes(FixturePath("reader.zpd"));
    const char full[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ_01234";
    // The literal's size includes its terminator, so 33 bytes here mean 32 characters. Only those
    // 32 are copied, which leaves the name in the header without a terminator.
    static_assert(sizeof full == PDD_SECTION_NAME_LEN + 1, "a name that fills its field");
    memset(&bytes[kRecords], 0, PDD_SECTION_NAME_LEN);
    memcpy(&bytes[kRecords], "NUPSTYLE", 8);
    memcpy(&bytes[kCopies], full, PDD_SECTION_NAME_LEN);
    const struct {
        const char *name;
        DWORD expected;
    } cases[] = {
        {"nupstyle", kNupStyle},
        {"Records", 0},
        {"abcdefghijklmnopqrstuvwxyz_01234", kCopies},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ_012345", 0},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123", 0},
        {"Limits", kLimits},
    };
    for (bool piecewise : {false, true}) {
        PddPtr f = OpenLinux(WriteTemp(bytes));
        ASSERT_TRUE(f);
        if (piecewise)
            DropBuffer(f.get());
        for (const auto &c : cases)
            EXPECT_EQ(PddFindSection(f.get(), c.name), c.expected) << c.name << (piecewise ? " piecewise" : "");
        // Read as short headers, the first header's link (at +36) is 0: the walk goes on at
        // offset 0, where it finds no name and a link back to 0, and ends there.
        EXPECT_EQ(PddFindShortSection(f.get(), "NupStyle"), kNupStyle);
        EXPECT_EQ(PddFindShortSection(f.get(), "Limits"), 0u);
    }
}

// A read that fails (not one that reaches the end) is a failure for every reader.
TEST(PddReader, FailedReadsAreFailures)
{
    std::string path = WriteTemp(ReadBytes(FixturePath("reader.zpd")));
    PddPtr f = OpenLinux(path);
    ASSERT_TRUE(f);
    // The buffer has to go first, or the reads below would be answered from memory and never reach
    // the handle.
    DropBuffer(f.get());
    CloseHandle(f->hFile);
    WCHAR win[MAX_PATH * 2];
    PlatToWindowsPath(path.c_str(), win, MAX_PATH * 2);
    // A handle opened for writing only makes each read fail. OPEN_EXISTING keeps the contents, so
    // the -1 below cannot be confused with the 0 of an empty file.
    f->hFile = CreateFileW(win, GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(f->hFile, INVALID_HANDLE_VALUE);

    BYTE buf[PDD_ANSI_TEXT_ROOM];
    ASSERT_EQ(PddRead(f.get(), buf, 16, kNupStyle), -1);
    EXPECT_FALSE(PddReadSectionHeader(f.get(), kNupStyle, (PddSection *)buf));
    EXPECT_FALSE(PddReadCountBlock(f.get(), kNupStyle + PDD_COUNT_BLOCK_AT, (PddCountBlock *)buf));
    EXPECT_FALSE(PddReadU32(f.get(), kNupStyle, (DWORD *)buf));
    EXPECT_FALSE(PddReadRecord32(f.get(), kNupStyle, buf));
    EXPECT_FALSE(PddReadAnsiText(f.get(), kNupStyle, (LPSTR)buf));
    INT32 a = 0, b = 0, c = 0;
    EXPECT_FALSE(PddReadRange(f.get(), kCopies + PDD_SECTION_BODY_AT, &a, &b, &c));
    // A search that cannot read gives the same 0 as a name that is absent.
    EXPECT_EQ(PddFindSection(f.get(), "NupStyle"), 0u);
}

TEST(PddReader, ShortLayoutWalk)
{
    std::vector<BYTE> bytes = ReadBytes(FixturePath("short.zpd"));
    PddPtr f = OpenLinux(FixturePath("short.zpd"));
    ASSERT_TRUE(f);
    // Short headers take 48 bytes each, hence 8, 56 and 104.
    EXPECT_EQ(PddFindShortSection(f.get(), "BeginPage"), 8u);
    EXPECT_EQ(PddFindShortSection(f.get(), "pjl_startcommand"), 56u);
    EXPECT_EQ(PddFindShortSection(f.get(), "VERSION"), 104u);
    EXPECT_EQ(PddFindShortSection(f.get(), "Begin"), 0u);
    PddShortSection start;
    ASSERT_EQ(PddRead(f.get(), &start, sizeof start, 56), 48);
    EXPECT_EQ(start.dwCount, 2u);
    DWORD second = 0;
    ASSERT_TRUE(PddReadU32(f.get(), start.dwIndex + 4, &second));
    PddTextRecord first = {};
    PddRead(f.get(), &first, sizeof first, start.dwFirstRecord);
    EXPECT_EQ(first.dwNext, second);

    // The circle runs over two headers, 56 to 104 and back to 56, so checking only for a header
    // that links to itself would not end this walk.
    PutU32(bytes, 104 + 36, 56);   // Version links back to PJL_StartCommand
    PddPtr looped = OpenLinux(WriteTemp(bytes));
    EXPECT_EQ(PddFindShortSection(looped.get(), "Missing"), 0u);
}

}  // namespace

namespace {

// Follows the record chain for at most 16 records and returns the display text of the one with the
// given key. If there is none, the returned text names the section, so the failed comparison shows
// where the search was made.
std::string VersionLine(PddFile *f, DWORD section, DWORD firstAt, const char *key)
{
    for (DWORD at = firstAt, n = 0; at && n < 16; n++) {
        PddTextRecord record = {};
        PddRead(f, &record, sizeof record, at);
        char name[PDD_ANSI_TEXTN_ROOM];
        WCHAR line[PDD_WIDE_TEXTN_ROOM];
        PddReadAnsiTextN(f, record.dwKey, name);
        if (PddKeyEqual(name, key)) {
            PddReadWideTextN(f, record.dwDisplay, line);
            return U8(line);
        }
        at = record.dwNext;
    }
    return "(none in section at " + std::to_string(section) + ")";
}

// The sample model's other files as their readers see them: version lines and the constraint
// file's table header.
TEST(PddSampleFiles, VersionLinesAndConstraintHeader)
{
    PddPtr driver = OpenLinux(std::string(TQ_DRIVER_DIR) + "/TQDRLAV_.ZPD");
    PddPtr command = OpenLinux(std::string(TQ_DRIVER_DIR) + "/TQDRLAVM.ZPD");
    PddPtr constraints = OpenLinux(std::string(TQ_DRIVER_DIR) + "/TQDRLAVC.ZPD");
    ASSERT_TRUE(driver && command && constraints);

    DWORD at = PddFindSection(driver.get(), "Version");
    PddSection header;
    // If the section is missing, the offset is 0, which this reader refuses, so the test stops
    // here.
    ASSERT_TRUE(PddReadSectionHeader(driver.get(), at, &header));
    EXPECT_EQ(VersionLine(driver.get(), at, header.dwFirstRecord, "ver_driver"), "1.2.6");

    at = PddFindShortSection(command.get(), "Version");
    PddShortSection shortHeader = {};
    ASSERT_EQ(PddRead(command.get(), &shortHeader, sizeof shortHeader, at), 48);
    EXPECT_EQ(shortHeader.dwCount, 1u);
    EXPECT_EQ(VersionLine(command.get(), at, shortHeader.dwFirstRecord, "Ver_Command"), "6");

    // The constraint file has no section chain to search; its table header is read from offset 0.
    // Each of the four tables has a 12-byte entry with its count at +0 and its offset at +4, and
    // the version texts follow at 48.
    BYTE table[240] = {};
    ASSERT_EQ(PddRead(constraints.get(), table, sizeof table, 0), 240);
    // Rules, conditions, program words and actions: counts, and each table inside the file.
    const INT32 counts[] = {7, 11, 22, 11};
    const DWORD sizes[] = {292, 132, 4, 8};
    for (DWORD t = 0; t < 4; t++) {
        INT32 n = -1;
        DWORD at = 0;
        memcpy(&n, table + 12 * t, sizeof n);
        memcpy(&at, table + 12 * t + 4, sizeof at);
        EXPECT_EQ(n, counts[t]) << t;
        // The count comes back unchanged only if the whole table fits in the file; for the rules
        // that is 7 * 292 = 2044 bytes from their offset.
        EXPECT_EQ(PddBoundCount(constraints.get(), at, (DWORD)n, sizes[t]), (DWORD)n) << t;
    }
    EXPECT_STREQ((const char *)table + 48, "Ver_Cst");
    EXPECT_STREQ((const char *)table + 112, "5");
}

}  // namespace
