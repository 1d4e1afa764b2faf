// Message tables filled from a data file, and the message boxes composed from MessageStr.
#include <gtest/gtest.h>
#include <string.h>
#include <plat/prompt.h>
#include <string>
#include "message_box.h"
#include "message_table.h"
#include "numeric_field.h"
#include "pdd_test_util.h"
#include "test_support.h"
#include "ui_startup.h"

namespace {

// Compiles a small message description into a data file and checks the way from its records to the
// text a user sees. CompileMessages completes this source and compiles it; the MessageTable tests
// then load it into a block of their own or into the authentication rows. The MessageBoxes fixture
// instead puts the table behind the global handle that the box functions read. Each box is given
// its answer beforehand, shown, and then read back from the platform layer's recorded calls, which
// are reset between checks.
const char kSource[] = R"(layout long
include "records.zps"
section MessageStr
  record text Caption - "確認"
  record text MSG_005 - "first"
  record text MSG_005 - "second"
  record text MSG_006 - "line one\\nline two"
  record text MSG_007 - ""
  record text MSG_999 - "beyond the table"
  record text MSG_1000 - "far beyond"
  record text MSG_010 - "%d 部から %d 部の範囲で指定してください。"
  record text MSG_011 - "「%s」を「%s」に変更します。"
  record text MSG_012 - "%s を選んでください。"
  record text MSG_013 - "%d %d %d"
  record text MSG_014 - "%-5d|%05x|%%"
  record text MSG_015 - "（%d）"
  record text MSG_016 - "%*d"
  record text MSG_420 - "成功\\n終了"
  record text MSG_200 - "LONGTEXT"
end
)";

std::string Long(size_t n) { return std::string(n, 'x'); }

// The block is zeroed, so a slot that the loader leaves alone reads as an empty text. The
// destructor frees it even when a failed ASSERT leaves the test early.
struct Table {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, MESSAGE_TABLE_BYTES);
    ~Table() { GlobalFree(block); }
};

std::string CompileMessages()
{
    std::string source = kSource;
    // The placeholder is 8 characters long. One unit less than the slot size leaves room for the
    // terminating zero.
    source.replace(source.find("LONGTEXT"), 8, Long(MESSAGE_SLOT_UNITS - 1));   // a full slot
    return CompileSource(source);
}

// Slots lie end to end at a fixed width, so slot 5 starts 5 * MESSAGE_SLOT_UNITS characters into
// the table.
std::string Slot(LPCWSTR table, int slot) { return U8(table + slot * MESSAGE_SLOT_UNITS); }

// Slot numbers, repeated numbers, empty texts, slots beyond the table, long texts, and the
// two characters backslash-n kept as stored.
TEST(MessageTable, FillsSlotsByKeyNumber)
{
    PddPtr file = OpenLinux(CompileMessages());
    ASSERT_TRUE(file);
    Table t;
    LPWSTR table = (LPWSTR)GlobalLock(t.block);
    // Put in before loading, because on a zeroed slot an ignored empty record and a written one
    // would look the same. The 5 counts the four letters and the terminating zero.
    lstrcpynW(table + 7 * MESSAGE_SLOT_UNITS, L"kept", 5);
    ASSERT_TRUE(LoadMessageTable(file.get(), "MessageStr", table));
    EXPECT_EQ(Slot(table, 0), "確認");         // a key without digits names slot 0
    EXPECT_EQ(Slot(table, 5), "second");       // the later record wins
    EXPECT_EQ(Slot(table, 6), "line one\\nline two");
    EXPECT_EQ(Slot(table, 7), "kept");         // an empty text leaves the slot
    EXPECT_EQ(Slot(table, 998), "");           // 999 and 1000 are not written anywhere
    EXPECT_EQ(Slot(table, 200), Long(MESSAGE_SLOT_UNITS - 1));
    // The text in slot 200 fills its slot to the last unit; a zero here shows that it did not run
    // on into the next one.
    EXPECT_EQ(table[201 * MESSAGE_SLOT_UNITS], 0);
    // A missing section changes nothing.
    EXPECT_FALSE(LoadMessageTable(file.get(), "HintStr", table));
    EXPECT_EQ(Slot(table, 5), "second");
    EXPECT_FALSE(LoadMessageTable(file.get(), "MessageStr", NULL));
    GlobalUnlock(t.block);
}

TEST(MessageTable, AuthenticationTextsTurnLineBreaks)
{
    PddPtr file = OpenLinux(CompileMessages());
    ASSERT_TRUE(file);
    ASSERT_TRUE(LoadAuthMessageTable(file.get()));
    ASSERT_NE(g_AuthMessageTable[0].text, nullptr);
    // Row 0 takes message 420. The stored backslash and n come out as a space and a real line
    // break.
    EXPECT_EQ(U8(g_AuthMessageTable[0].text), "成功 \n終了");
    EXPECT_EQ(g_AuthMessageTable[1].text, nullptr);   // 424 is not in the file
    FreeAuthMessageTable();
    EXPECT_EQ(g_AuthMessageTable[0].text, nullptr);

    // This file has a layout and record shapes but no MessageStr section, so there is nothing to
    // load from.
    PddPtr empty = OpenLinux(CompileSource("layout long\ninclude \"records.zps\"\n"));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(LoadAuthMessageTable(empty.get()));
}

// Message boxes composed from MessageStr, answered by the test's script.
class MessageBoxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = OpenLinux(CompileMessages());
        ASSERT_TRUE(file);
        // The box functions find their texts through this global handle, so it must be filled
        // before any of them is called.
        g_hMessageTables[MSGTBL_MESSAGE] = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, MESSAGE_TABLE_BYTES);
        LoadMessageTable(file.get(), "MessageStr", (LPWSTR)GlobalLock(g_hMessageTables[MSGTBL_MESSAGE]));
        GlobalUnlock(g_hMessageTables[MSGTBL_MESSAGE]);
        PlatResetMessageBoxes();
    }
    void TearDown() override
    {
        GlobalFree(g_hMessageTables[MSGTBL_MESSAGE]);
        // Cleared after the free, so that no later test reads a released block through the handle.
        g_hMessageTables[MSGTBL_MESSAGE] = NULL;
        PlatResetMessageBoxes();
    }
    PlatMessageBoxCall Last()
    {
        PlatMessageBoxCall calls[8] = {};
        DWORD n = PlatGetMessageBoxCalls(calls, 8);
        // With no calls, n - 1 would wrap around, so an empty record is returned. The index is
        // held to 7, the last element of the array.
        return n ? calls[n - 1 < 8 ? n - 1 : 7] : PlatMessageBoxCall{};
    }
    PddPtr file;
};

TEST_F(MessageBoxes, TextsAndFormats)
{
    WCHAR text[8];
    GetMessageStrText(6, text, ARRAYSIZE(text));
    // Eight units hold seven characters and the terminating zero.
    EXPECT_EQ(U8(text), "line on");                 // cut to the buffer
    WCHAR full[MESSAGE_SLOT_UNITS];
    GetMessageStrText(6, full, ARRAYSIZE(full));
    // The two stored characters are replaced by two others, a space and a line break, so the text
    // keeps its length.
    EXPECT_EQ(U8(full), "line one \nline two");
    // A slot number outside the table empties the buffer, which still held the text of slot 6.
    GetMessageStrText(999, full, ARRAYSIZE(full));
    EXPECT_EQ(U8(full), "");
    GetMessageStrText(-1, full, ARRAYSIZE(full));
    EXPECT_EQ(U8(full), "");

    struct Case {
        // Chooses between the call that passes two texts and the one that passes two numbers. An
        // extra of 0 appends nothing, although slot 0 has a text.
        bool strings;
        int slot, extra;
        const char *shown;
    } cases[] = {
        {false, 10, 0, "1 部から 99 部の範囲で指定してください。"},
        {true, 11, 0, "「A4」を「レター」に変更します。"},
        {false, 11, 0, "「%s」を「%s」に変更します。"},      // strings where numbers are given
        {true, 10, 0, "%d 部から %d 部の範囲で指定してください。"},
        {false, 13, 0, "%d %d %d"},                              // a third conversion
        {false, 14, 0, "1    |00063|%"},
        {false, 16, 0, "%*d"},                                   // a width taken from the arguments
        {false, 10, 15, "1 部から 99 部の範囲で指定してください。（63）"},   // extra + its own %d: three
        {true, 12, 0, "A4 を選んでください。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        int answer = IDOK;
        PlatScriptMessageBoxes(&answer, 1);
        int result = c.strings ? ShowMessageStrBoxStr(NULL, 0, c.slot, c.extra, MB_OK, L"A4", L"レター")
                               : ShowMessageStrBoxNum(NULL, 0, c.slot, c.extra, MB_OK, 1, c.slot == 14 ? 99 : 99);
        EXPECT_EQ(result, IDOK);
        PlatMessageBoxCall call = Last();
        EXPECT_EQ(U8(call.caption), "確認");
        if (c.slot == 14) {
            // The 1 is padded on the right to five places, 99 is 63 in hexadecimal and padded with
            // zeros to five digits, and the doubled percent sign becomes one.
            EXPECT_EQ(U8(call.text), "1    |00063|%");
        } else if (c.extra == 15) {
            // Slot 10 takes two numbers and slot 15 a third, but the call gives only two, so the
            // joined text is shown unfilled.
            EXPECT_EQ(U8(call.text), "%d 部から %d 部の範囲で指定してください。（%d）");
        } else {
            EXPECT_EQ(U8(call.text), c.shown);
        }
        PlatResetMessageBoxes();
    }
}

// The range message: a slot whose conversions take the limits is filled; one that does not (texts
// given to number conversions, numbers to text conversions, too many) is shown as it stands.
TEST_F(MessageBoxes, RangeMessageShownAsItStandsWhenItsFormatDoesNotFit)
{
    WCHAR text[400];
    BuildRangeMessage(12, L"A4", L"B5", text, ARRAYSIZE(text));
    EXPECT_EQ(U8(text), "\n\nA4 を選んでください。");
    BuildRangeMessage(10, L"-0.787", L"0.787", text, ARRAYSIZE(text));
    EXPECT_EQ(U8(text), "\n\n%d 部から %d 部の範囲で指定してください。");
    // The array holds four numbers but the calls pass a count of 2. Slot 13 asks for three, so it
    // stays unfilled whatever lies further on in the array.
    const INT32 numbers[4] = {1, 2, 3, 4};
    BuildRangeMessageNumbers(10, numbers, 2, text, ARRAYSIZE(text));
    EXPECT_EQ(U8(text), "\n\n1 部から 2 部の範囲で指定してください。");
    BuildRangeMessageNumbers(12, numbers, 2, text, ARRAYSIZE(text));
    EXPECT_EQ(U8(text), "\n\n%s を選んでください。");
    BuildRangeMessageNumbers(13, numbers, 2, text, ARRAYSIZE(text));
    EXPECT_EQ(U8(text), "\n\n%d %d %d");
}

TEST_F(MessageBoxes, WarningBoxNeedsBothTexts)
{
    int answer = IDOK;
    PlatScriptMessageBoxes(&answer, 1);
    // Caption and text are given as character offsets into the table, not as slot numbers, hence
    // the multiplication.
    EXPECT_EQ(ShowMessageStrBox(NULL, 0, 5 * MESSAGE_SLOT_UNITS), 1);
    PlatMessageBoxCall call = Last();
    EXPECT_EQ(U8(call.text), "second");
    EXPECT_EQ(U8(call.caption), "確認");
    EXPECT_EQ(call.type, (UINT)MB_ICONWARNING);
    PlatResetMessageBoxes();
    EXPECT_EQ(ShowMessageStrBox(NULL, 8 * MESSAGE_SLOT_UNITS, 5 * MESSAGE_SLOT_UNITS), 0);   // empty caption
    // Slot 8 has no record in the source, so here the text is empty where the call before lacked
    // its caption.
    EXPECT_EQ(ShowMessageStrBox(NULL, 0, 8 * MESSAGE_SLOT_UNITS), 0);
    EXPECT_EQ(ShowMessageStrBox(NULL, 0, MESSAGE_SLOTS * MESSAGE_SLOT_UNITS), 0);               // beyond
    // The reset above removed the first box from the record, so a count of zero shows that none of
    // the three refused calls opened one.
    EXPECT_EQ(PlatGetMessageBoxCalls(NULL, 0), 0u);
}

}  // namespace
