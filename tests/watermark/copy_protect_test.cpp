// The copy-protect string rows and the device's registered strings merged into them (answers as
// the device sends them, bounded where they overrun), the combo texts and choices, and the stamp
// dialogs' texts and numbers.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include "copy_protect.h"
#include "option_tables.h"
#include "test_support.h"

namespace {

std::string Name(const CpePatternRow *row)
{
    WCHAR name[49] = {};
    memcpy(name, row->szName, sizeof row->szName);
    return U8(name);
}

std::string Shown(const CpePatternRow *row)
{
    WCHAR text[64];
    return CpeRowText(row, text, ARRAYSIZE(text)) ? U8(text) : "(not offered)";
}

void SetName(LPCSTR table, DWORD index, const std::string &name)
{
    OptionTable *t = FindOptionTable(table);
    SetOptionEntryName(OptionTableEntry(t, index), t->entrySize, WP(W(name)));
}

class CopyProtectRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InitOptionTables());
        CpeMarkDeviceSlots();
        // The data file's names, and the copy made of them at attach.
        for (DWORD i = 0; i < 8; i++) {
            SetName(CPE_STRING_TABLE, i, "Fixed" + std::to_string(i + 1));
            SetName(CPE_STRING_TABLE, 8 + i, "Slot" + std::to_string(i + 1));
        }
        OptionTable *from = FindOptionTable(CPE_STRING_TABLE), *to = FindOptionTable(CPE_STRING_ATTACH_COPY);
        memcpy(to->entries, from->entries, (size_t)(from->capacity + 1) * from->entrySize);
        memcpy(&before_, FindOptionTable(CPE_STRING_TABLE)->entries, sizeof before_);
    }
    void TearDown() override { FreeOptionTables(); }

    static CpePatternRow *Row(DWORD i) { return CpeTableRow(CPE_STRING_TABLE, i); }
    static CpePatternRow *Slot(int n) { return Row(7 + (DWORD)n); }
    // Entry n of an answer: slot, registered flag, name bytes (not terminated when they fill 43).
    static void Entry(CpeDevPatternInfo &a, int n, INT32 slot, BYTE registered, const std::string &name)
    {
        a.entries[n].nSlot = slot;
        a.entries[n].bRegistered = registered;
        memcpy(a.entries[n].szName, name.data(), std::min(name.size(), sizeof a.entries[n].szName));
    }
    // The rows that differ from the table before the merge.
    int ChangedRows() const
    {
        int n = 0;
        for (DWORD i = 0; i <= 16; i++)
            n += memcmp(Row(i), &before_[i], sizeof before_[i]) != 0;
        return n;
    }

    CpePatternRow before_[17];
};

TEST_F(CopyProtectRows, TablesMarkTheirDeviceSlots)
{
    for (DWORD i = 0; i < 16; i++)
        EXPECT_EQ(Row(i)->bDeviceSlot, i >= 8) << i;
    EXPECT_EQ(Row(8)->nId, 1);
    EXPECT_STREQ(Row(10)->szKeyword, "CPE_MachineSetting3");
    for (DWORD i = 0; i < 8; i++)
        EXPECT_EQ(CpeTableRow(CPE_PATTERN_TABLE, i)->bDeviceSlot, 1) << i;
    EXPECT_EQ(CpeTableRow("DateFormat", 0), nullptr);   // not a 146-byte table
}

// Slot 3 registered as "Secret" names the third device row, shown with a star; a later answer
// without slot 3 gives the data file's name back.
TEST_F(CopyProtectRows, MergeAndReset)
{
    CpeDevPatternInfo a = {};
    a.dwCount = 2;
    Entry(a, 0, 3, 1, "Secret");
    Entry(a, 1, 5, 0, "Not registered");
    CpeMergeDevicePatterns(&a);
    EXPECT_EQ(Shown(Slot(3)), "*Secret");
    EXPECT_EQ(Slot(3)->bDeviceRegistered, 1);
    EXPECT_EQ(Shown(Slot(5)), "Slot5");
    EXPECT_EQ(ChangedRows(), 1);

    CpeDevPatternInfo later = {};
    later.dwCount = 1;
    Entry(later, 0, 1, 1, "機密");
    CpeMergeDevicePatterns(&later);
    EXPECT_EQ(Shown(Slot(3)), "Slot3");
    EXPECT_EQ(Slot(3)->bDeviceRegistered, 0);
    EXPECT_EQ(Shown(Slot(1)), "*機密");
    CpeMergeDevicePatterns(NULL);   // a failed request: the data file's names
    EXPECT_EQ(ChangedRows(), 0);
}

// What the device sends is bounded: the count's low 16 bits held to 0..8, slots outside 1-8
// ignored, a name that fills its 43 bytes read within them and cut to 31 characters. Nothing
// else of the table changes.
TEST_F(CopyProtectRows, DeviceAnswersAreBounded)
{
    const std::string full43(43, 'N');
    static const struct {
        DWORD count;
        int changed;
    } kCounts[] = {{0x10002, 2}, {0x10001, 1}, {0xFFFF, 0}, {0x8000, 0}, {0, 0}, {0x7FFF, 2}};   // 0x7FFF last: read below
    for (const auto &c : kCounts) {
        SCOPED_TRACE(c.count);
        CpeMergeDevicePatterns(NULL);
        CpeDevPatternInfo a = {};
        a.dwCount = c.count;
        Entry(a, 0, 2, 1, full43);
        Entry(a, 1, 8, 1, "Eight");
        Entry(a, 2, 9, 1, "Nine");
        Entry(a, 3, 0, 1, "Zero");
        Entry(a, 4, -1, 1, "Minus");
        Entry(a, 7, 0x7FFFFFFF, 1, "Far");
        CpeMergeDevicePatterns(&a);
        EXPECT_EQ(ChangedRows(), c.changed);
    }
    EXPECT_EQ(Name(Slot(2)), std::string(31, 'N'));
    for (int i = 31; i < 48; i++)
        EXPECT_EQ(Slot(2)->szName[i], 0) << i;
    EXPECT_EQ(Shown(Slot(8)), "*Eight");
    // A name whose 31st character is the first half of a pair of surrogates keeps 30.
    CpeDevPatternInfo pair = {};
    pair.dwCount = 1;
    Entry(pair, 0, 4, 1, std::string(30, 'x') + "\xF0\x9F\x98\x80");
    CpeMergeDevicePatterns(&pair);
    EXPECT_EQ(Name(Slot(4)), std::string(30, 'x'));
}

// A registered slot without a name is not offered; the choices by stamp type.
TEST_F(CopyProtectRows, OfferedRowsAndChoices)
{
    CpeDevPatternInfo a = {};
    a.dwCount = 1;
    Entry(a, 0, 6, 1, "");
    CpeMergeDevicePatterns(&a);
    EXPECT_EQ(Shown(Slot(6)), "(not offered)");
    EXPECT_EQ(Shown(Slot(7)), "Slot7");

    OEMDEV oem = {};
    CpeChooseStringRow(&oem, Slot(2));
    EXPECT_EQ(oem.nStampType, 1);
    EXPECT_EQ(oem.nRecordStamp, 2);
    EXPECT_TRUE(CpeStringRowChosen(Slot(2), &oem));
    EXPECT_FALSE(CpeStringRowChosen(Row(1), &oem));   // the fixed string with the same id
    CpeChooseStringRow(&oem, Row(4));
    EXPECT_EQ(oem.nStampType, 0);
    EXPECT_EQ(oem.nFixedStamp, 5);
    EXPECT_EQ(oem.nRecordStamp, 2);
    EXPECT_TRUE(CpeStringRowChosen(Row(4), &oem));
    EXPECT_FALSE(CpeStringRowChosen(Slot(5), &oem));

    // Patterns: device-slot rows only.
    oem.nBackPattern = 3;
    EXPECT_TRUE(CpePatternRowChosen(CpeTableRow(CPE_PATTERN_TABLE, 2), &oem));
    EXPECT_FALSE(CpePatternRowChosen(Row(2), &oem));
    CpeChoosePatternRow(&oem, Row(5));
    EXPECT_EQ(oem.nBackPattern, 3);
    CpeChoosePatternRow(&oem, CpeTableRow(CPE_PATTERN_TABLE, 7));
    EXPECT_EQ(oem.nBackPattern, 8);

    // No print item: the string is switched on, with the first fixed string at opening.
    oem = OEMDEV{};
    oem.nFixedStamp = 4;
    EXPECT_FALSE(CpeAnyPrintItem(&oem));
    CpeForceStringItem(&oem, TRUE);
    EXPECT_TRUE(CpeAnyPrintItem(&oem));
    EXPECT_EQ(oem.nFixedStamp, 1);
}

TEST_F(CopyProtectRows, StampTextsAndNumbers)
{
    SetName("DateFormat", 0, "(YY/MM/DD)");   // value 0
    SetName("DateFormat", 1, "X");            // value 3: too short to cut
    SetName("TimeFormat", 1, "(HH:MM)");      // value 2
    WCHAR text[64] = L"kept";
    EXPECT_FALSE(FormatDateTimeStampText(0, 1, 9, text, ARRAYSIZE(text)));
    EXPECT_FALSE(FormatDateTimeStampText(7, 0, 2, text, ARRAYSIZE(text)));
    EXPECT_EQ(U8(text), "kept");
    EXPECT_TRUE(FormatDateTimeStampText(0, 1, 2, text, ARRAYSIZE(text)));
    EXPECT_EQ(U8(text), "YY/MM/DD HH:MM");
    EXPECT_TRUE(FormatDateTimeStampText(0, 0, 2, text, ARRAYSIZE(text)));
    EXPECT_EQ(U8(text), "YY/MM/DD");
    EXPECT_TRUE(FormatDateTimeStampText(3, 1, 2, text, ARRAYSIZE(text)));
    EXPECT_EQ(U8(text), " HH:MM");

    FormatStartNumberText(42, 0, text, ARRAYSIZE(text));
    EXPECT_EQ(U8(text), "00000042");
    FormatStartNumberText(42, 1, text, ARRAYSIZE(text));
    EXPECT_EQ(U8(text), "42");
    FormatStartNumberText(99999999, 0, text, ARRAYSIZE(text));
    EXPECT_EQ(U8(text), "99999999");

    static const struct {
        const char *text;
        INT32 minimum, maximum;
        bool ok;
    } kNumbers[] = {
        {"1", 1, 99999, true},     {"99999", 1, 99999, true}, {"0", 1, 99999, false},
        {"100000", 1, 99999, false}, {"", 1, 99999, false},   {"12a", 1, 99999, false},
        {"-1", -1, 1, true},       {"5", -1, 1, false},       {"-", -1, 1, false},
        {"99999999", 1, 99999999, true}, {"4294967297", 1, 99999999, false},
    };
    for (const auto &n : kNumbers) {
        INT32 v = -7;
        EXPECT_EQ(ParseRangedNumber(WP(W(n.text)), n.minimum, n.maximum, &v) != FALSE, n.ok) << n.text;
    }
}

}  // namespace
