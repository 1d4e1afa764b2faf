// Edit-field input rules: the compiler's editrule statement, the rules loaded at start-up from
// the sample description and from damaged variants, character filters and length cuts, unit
// conversions and range texts, imported values and rule values.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "edit_rules.h"
#include "message_box.h"
#include "pdd_test_util.h"
#include "test_support.h"
#include "ui_startup.h"
#include "process_attach.h"

namespace {

// The sample description's rules, as the library's start-up loads them.
class EditRulesSample : public ::testing::Test {
protected:
    HMODULE anchor = NULL;
    void SetUp() override
    {
        anchor = LoadLibraryW(WP(DriverFileW("TQDRLAVF.DLL")));
        ASSERT_NE(anchor, nullptr);
        UiProcessAttach(anchor);
    }
    void TearDown() override
    {
        UiProcessDetach();
        for (const EditRuleKey *row = EditRuleKeys; row->editId; row++)
            EXPECT_EQ(row->rule, nullptr) << row->keyword;
        if (anchor)
            FreeLibrary(anchor);
    }
};

TEST_F(EditRulesSample, EveryFieldHasItsRule)
{
    int rows = 0;
    for (const EditRuleKey *row = EditRuleKeys; row->editId; row++, rows++)
        EXPECT_NE(row->rule, nullptr) << row->keyword;
    EXPECT_EQ(rows, EDIT_RULE_KEYS);
    const EditRule *width = FindEditRule(1555);
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->nInputClass, EDIT_CLASS_ANSI);
    EXPECT_EQ(width->nMinValue, 900);    // the values of the field's option range
    EXPECT_EQ(width->nMaxValue, 3200);
    EXPECT_EQ(width->nReserved, 2100);
    EXPECT_EQ(width->nCheckMode, EDIT_CHECK_NUMERIC);
    EXPECT_EQ(width->charSets[EDIT_OTHER].nMode, EDIT_SET_ONLY);
    ASSERT_EQ(width->charSets[EDIT_OTHER].cbChars, 1u);
    EXPECT_EQ(width->charSets[EDIT_OTHER].pChars[0], '.');
    EXPECT_EQ(width->nRangeCaption, 610);
    EXPECT_EQ(width->nRangeFormatInch, 613);
    const EditRule *name = FindEditRule(1553);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->nMinValue, EDIT_NO_BOUND);
    EXPECT_EQ(name->nLengthCheckMode, EDIT_CHECK_LENGTH);
    EXPECT_EQ(name->nLengthFormat, 615);
    EXPECT_EQ(FindEditRule(4242), nullptr);
}

// Imported personal values against the sample's rules, as the settings import asks.
TEST_F(EditRulesSample, ImportedValues)
{
    struct Case {
        const char *keyword;
        const char *value;
        int maxLength;
        int result;
    } cases[] = {
        // keyword               value                      max  result
        {"DepartmentName",       "1234",                    8,   1},
        {"DepartmentName",       "12a4",                    8,   0},   // letters are not allowed
        {"DepartmentName",       "123456789",               8,   0},   // over the maximum
        {"DepartmentName",       "",                        8,   0},   // below the minimum of 1
        {"DepartmentPassword",   "",                        8,   1},   // minimum 0
        {"departmentname",       "42",                      8,   1},   // keywords ignore case
        {"RecipientUserName",    "山田 太郎",               80,  1},
        {"RecipientUserName",    "a<b",                     80,  0},
        {"RecipientPassword",    "パス",                    64,  0},   // no double-byte characters
        {"SecPassword",          "12345",                   4,   0},   // the caller's maximum is smaller
        {"SecurePrintId",        "1234",                    16,  1},
        // No rule: only the caller's maximum holds.
        {"ExpenseCode",          "ABCDEFGH",                8,   1},
        {"ExpenseCode",          "ABCDEFGHI",               8,   0},
        {"TreeDomainName",       "",                        80,  1},
        {"",                     "ABC",                     2,   0},   // an empty keyword names no field
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + " / " + c.value);
        EXPECT_EQ(CheckImportedValue(c.keyword, WP(W(c.value)), c.maxLength), c.result);
    }
}

// The range message's bounds and the label of a numeric field with the sample's texts.
TEST_F(EditRulesSample, RangeTextsOfTheSample)
{
    const EditRule *length = FindEditRule(1559);
    ASSERT_NE(length, nullptr);
    EditRangeLabel label;
    ASSERT_TRUE(BuildEditRangeLabel(length, EDIT_UNIT_TENTH_MM, EDIT_UNIT_TENTH_MM, &label));
    EXPECT_EQ(U8(label.text), "mm [139.0...483.0]");
    EXPECT_EQ(label.limit, 5);
    WCHAR format[300];
    GetMessageStrText(EditRangeFormatSlot(length, EDIT_UNIT_HUNDREDTH_INCH), format, ARRAYSIZE(format));
    EXPECT_EQ(U8(format), "%s ～ %s インチの範囲で入力してください。");
    EXPECT_TRUE(MessageFormatFits(format, TRUE));
    EXPECT_EQ(EditRangeFormatSlot(FindEditRule(1011), 0), 617);
}

// ---- rules compiled from sources

std::string RuleSource(const std::string &sections)
{
    return "layout long\ninclude \"records.zps\"\n" + sections;
}

struct Loaded {
    explicit Loaded(const std::string &path) : file(OpenLinux(path)) { LoadEditRules(file.get()); }
    ~Loaded() { FreeEditRules(); }
    PddPtr file;
};

TEST(EditRuleCompiler, WritesTheRuleBehindTheCountBlock)
{
    std::string path = CompileSource(RuleSource(R"(section Copies
  editrule class 102 length 1 4 values - 9999 digits 107 "" other 106 ".-" dbcs 106 "ア" \
    check 112 610 616 612 613 lengthcheck 113 610 614 615
end
)"));
    ASSERT_FALSE(path.empty());
    std::vector<BYTE> f = ReadBytes(path);
    const DWORD body = 8 + 64;
    EXPECT_EQ(GetU32(f, body + 24), 102u);
    EXPECT_EQ(GetU32(f, body + 28), 1u);
    EXPECT_EQ(GetU32(f, body + 32), 4u);
    EXPECT_EQ(GetU32(f, body + 36), 0x80000000u);   // "-": no minimum
    EXPECT_EQ(GetU32(f, body + 40), 9999u);
    // letters {0, 0}, digits {107, 0}, other {106, 2, ".-"}, dbcs {106, 2, 0x83 0x41}
    DWORD at = body + 48;
    EXPECT_EQ(GetU32(f, at + 8), 107u);
    at += 16;
    EXPECT_EQ(GetU32(f, at), 106u);
    EXPECT_EQ(GetU32(f, at + 4), 2u);
    EXPECT_EQ(std::string((const char *)&f[at + 8], 2), ".-");
    at += 10;
    EXPECT_EQ(GetU32(f, at + 4), 2u);
    EXPECT_EQ(f[at + 8], 0x83);
    EXPECT_EQ(f[at + 9], 0x41);
    at += 10;
    EXPECT_EQ(GetU32(f, at), 112u);
    EXPECT_EQ(GetU32(f, at + 20), 113u);
    EXPECT_EQ(GetU32(f, at + 32), 615u);
    // The section area ends behind the rule: the next thing is no header.
    EXPECT_EQ(GetU32(f, 4), at + 40);

    Loaded loaded(path);
    const EditRule *rule = FindEditRule(1011);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->nMaxValue, 9999);
    EXPECT_EQ(rule->charSets[EDIT_DBCS].cbChars, 2u);
    EXPECT_EQ(rule->nLengthFormat, 615);
}

TEST(EditRuleCompiler, RefusesBadRules)
{
    const char *rules[] = {
        "editrule digits 106 \"12a\"",         // a letter in the digits
        "editrule letters 107 \"A1\"",
        "editrule other 106 \"aア\"",
        "editrule dbcs 106 \"a\"",
        "editrule class",
        "editrule values 1",
        "editrule size 3",
        "editrule check 112 1 2 3",
        "range 1 2 3\n  editrule values 1 2",  // a range section's values are its range
    };
    for (const char *rule : rules) {
        SCOPED_TRACE(rule);
        EXPECT_EQ(CompileSource(RuleSource(std::string("section Copies\n  ") + rule + "\nend\n")), "");
    }
}

// A range section carries its field's rule: the range reader and the rule see the same values.
TEST(EditRuleCompiler, RangeSectionCarriesTheRule)
{
    std::string path = CompileSource(RuleSource(R"(section Copies
  range 1 999 5
  editrule class 102 length 1 3 digits 107 "" check 112 610 616 617 617
end
)"));
    ASSERT_FALSE(path.empty());
    PddPtr file = OpenLinux(path);
    INT32 maximum = 0, minimum = 0, def = 0;
    ASSERT_TRUE(PddReadRange(file.get(), 8 + 64, &maximum, &minimum, &def));
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, 999);
    EXPECT_EQ(def, 5);
    Loaded loaded(path);
    const EditRule *rule = FindEditRule(1011);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->nInputClass, 102);
    EXPECT_EQ(rule->nMaxLength, 3);
    EXPECT_EQ(rule->nMinValue, 1);
    EXPECT_EQ(rule->nMaxValue, 999);
    EXPECT_EQ(rule->nCheckMode, 112);
}

// A damaged character-set length must not make the loader allocate or read beyond the section:
// the field is left without a rule; the next field's rule still loads.
TEST(EditRuleLoading, SetLengthsStayInsideTheSection)
{
    std::string path = CompileSource(RuleSource(R"(section Copies
  editrule class 102 length 1 4 digits 107 "12" check 112 610 616 617 617
end
section BoxNum
  editrule class 102 length 1 3 values 0 999
end
)"));
    ASSERT_FALSE(path.empty());
    const std::vector<BYTE> good = ReadBytes(path);
    const DWORD digitsLength = 8 + 64 + 48 + 8 + 4;
    ASSERT_EQ(GetU32(good, digitsLength), 2u);
    for (DWORD bad : {0x7FFFFFF0u, 0xFFFFFFFFu, 200u}) {
        SCOPED_TRACE(bad);
        std::vector<BYTE> bytes = good;
        PutU32(bytes, digitsLength, bad);
        Loaded loaded(WriteTemp(bytes, "editrule-damaged.zpd"));
        EXPECT_EQ(FindEditRule(1011), nullptr);
        const EditRule *box = FindEditRule(1419);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->nMaxValue, 999);
        // Read from the disk, the same.
        DropBuffer(loaded.file.get());
        LoadEditRules(loaded.file.get());
        EXPECT_EQ(FindEditRule(1011), nullptr);
        EXPECT_NE(FindEditRule(1419), nullptr);
    }
    // A section that ends inside the rule's tail: what lies behind it is not taken for the rule.
    std::vector<BYTE> shortTail = good;
    const DWORD nextAt = 8 + 48, next = GetU32(good, nextAt);
    PutU32(shortTail, nextAt, next - EDIT_RULE_BODY_TAIL + 4);
    {
        Loaded loaded(WriteTemp(shortTail, "editrule-short-tail.zpd"));
        const EditRule *copies = FindEditRule(1011);
        ASSERT_NE(copies, nullptr);
        EXPECT_EQ(copies->nCheckMode, 112);
        EXPECT_EQ(copies->nRangeCaption, 0);
    }
    // A file cut inside the rule: no rule, no fault.
    std::vector<BYTE> cut(good.begin(), good.begin() + 8 + 64 + 60);
    Loaded loaded(WriteTemp(cut, "editrule-cut.zpd"));
    EXPECT_EQ(FindEditRule(1011), nullptr);
}

// ---- filters and cuts

TEST(EditRuleFilter, RemovesWhatTheSetsReject)
{
    std::string path = CompileSource(RuleSource(R"(section Paper_Name
  editrule class 101 length 1 10 letters 107 "xX" digits 106 "" other 106 "-_ " dbcs 106 "あ"
end
)"));
    ASSERT_FALSE(path.empty());
    Loaded loaded(path);
    const EditRule *rule = FindEditRule(1553);
    ASSERT_NE(rule, nullptr);
    struct Case {
        const char *in, *out;
        DWORD removed;
    } cases[] = {
        {"abc", "abc", 0},
        {"a1b22c", "abc", 3},        // mode 106 with an empty digit list: every digit goes
        {"xaXb", "ab", 2},           // mode 107: the listed letters go
        {"a-b_c d.e!", "a-b_c de", 2},
        {"あいう", "あ", 2},          // only the listed double-byte character stays
        {"ｱ", "", 1},                // half-width kana: above 0xFF, not a listed pair
        {"", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        std::u16string text = W(c.in);
        EXPECT_EQ(FilterEditChars(rule, (LPWSTR)text.data()), c.removed);
        EXPECT_EQ(U8(WP(text)), c.out);
    }
}

TEST(EditRuleFilter, CutsWithoutSplittingCharacters)
{
    // "ab" and three double-byte characters are 8 bytes; 5 keep "ab" and one (4 bytes).
    std::u16string text = W("abアイウ");
    EXPECT_EQ(AnsiLength(WP(text)), 8u);
    EXPECT_TRUE(CutEditAnsiBytes((LPWSTR)text.data(), 5));
    EXPECT_EQ(U8(WP(text)), "abア");
    EXPECT_FALSE(CutEditAnsiBytes((LPWSTR)text.data(), 4));
    text = W("abcdef");
    EXPECT_TRUE(CutEditAnsiBytes((LPWSTR)text.data(), 5));
    EXPECT_EQ(U8(WP(text)), "abcde");
    text = W("アイウ");
    EXPECT_TRUE(CutEditChars((LPWSTR)text.data(), 2));
    EXPECT_EQ(U8(WP(text)), "アイ");
    text = W("a\xF0\x9F\x98\x80");   // a surrogate pair is not cut in half
    EXPECT_TRUE(CutEditChars((LPWSTR)text.data(), 2));
    EXPECT_EQ(U8(WP(text)), "a");
}

// ---- units and range texts

TEST(EditRuleUnits, ConvertsWithBoundRounding)
{
    struct Case {
        INT32 from, to;
        EditBound bound;
        INT32 value, result;
    } cases[] = {
        // from                        to                          bound               value  result
        {EDIT_UNIT_TENTH_MM,          EDIT_UNIT_HUNDREDTH_INCH,   EDIT_BOUND_MIN,     50,    20},     // 19.69 up
        {EDIT_UNIT_TENTH_MM,          EDIT_UNIT_HUNDREDTH_INCH,   EDIT_BOUND_MAX,     4320,  1700},   // 1,700.79 down
        {EDIT_UNIT_TENTH_MM,          EDIT_UNIT_HUNDREDTH_INCH,   EDIT_BOUND_NEAREST, 4320,  1701},
        {EDIT_UNIT_TENTH_MM,          EDIT_UNIT_HUNDREDTH_INCH,   EDIT_BOUND_MIN,     -50,   -19},    // towards plus infinity
        {EDIT_UNIT_TENTH_MM,          EDIT_UNIT_HUNDREDTH_INCH,   EDIT_BOUND_MAX,     -50,   -20},
        {EDIT_UNIT_TENTH_MM,          EDIT_UNIT_MM,               EDIT_BOUND_MIN,     53,    5},      // to the nearest
        {EDIT_UNIT_TENTH_MM,          EDIT_UNIT_MM,               EDIT_BOUND_MAX,     57,    6},
        {EDIT_UNIT_THOUSANDTH_INCH,   EDIT_UNIT_HUNDREDTH_INCH,   EDIT_BOUND_MIN,     1231,  124},
        {EDIT_UNIT_THOUSANDTH_INCH,   EDIT_UNIT_HUNDREDTH_INCH,   EDIT_BOUND_MAX,     1239,  123},
        {EDIT_UNIT_THOUSANDTH_INCH,   EDIT_UNIT_HUNDREDTH_INCH,   EDIT_BOUND_NEAREST, 1235,  124},
        {EDIT_UNIT_MM,                EDIT_UNIT_TENTH_MM,         EDIT_BOUND_MIN,     -7,    -70},
        {EDIT_UNIT_HUNDREDTH_INCH,    EDIT_UNIT_TENTH_MM,         EDIT_BOUND_NEAREST, 100,   254},
        {EDIT_UNIT_THOUSANDTH_INCH,   EDIT_UNIT_MM,               EDIT_BOUND_MAX,     1000,  25},
        {EDIT_UNIT_MM,                EDIT_UNIT_THOUSANDTH_INCH,  EDIT_BOUND_MIN,     254,   10000},
        {EDIT_UNIT_TENTH_MM,          EDIT_UNIT_TENTH_MM,         EDIT_BOUND_MIN,     53,    53},
        {9,                           EDIT_UNIT_MM,               EDIT_BOUND_MIN,     53,    53},     // unknown unit
        {EDIT_UNIT_MM,                EDIT_UNIT_THOUSANDTH_INCH,  EDIT_BOUND_MAX,     INT32_MIN + 1, -0x7FFFFFFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "->" << c.to << " " << c.value);
        EXPECT_EQ(ConvertEditUnit(c.from, c.to, c.bound, c.value), c.result);
    }
}

TEST(EditRuleUnits, RangeLabelsBoundsAndValues)
{
    EditRule rule = {};
    rule.nMinValue = 50;
    rule.nMaxValue = 4320;
    EditRangeLabel label;
    ASSERT_TRUE(BuildEditRangeLabel(&rule, EDIT_UNIT_TENTH_MM, EDIT_UNIT_HUNDREDTH_INCH, &label));
    EXPECT_EQ(U8(label.text), "inch [0.20...17.00]");
    EXPECT_EQ(label.minimum, 20);
    EXPECT_EQ(label.maximum, 1700);
    EXPECT_EQ(label.limit, 5);
    EXPECT_FALSE(BuildEditRangeLabel(NULL, 2, 3, &label));

    struct Bound {
        INT32 value, ruleUnit, displayUnit;
        EditBound bound;
        const char *text;
    } bounds[] = {
        {53, EDIT_UNIT_TENTH_MM, EDIT_UNIT_MM, EDIT_BOUND_MIN, "5(5.3)"},
        {60, EDIT_UNIT_TENTH_MM, EDIT_UNIT_MM, EDIT_BOUND_MIN, "6"},
        {57, EDIT_UNIT_TENTH_MM, EDIT_UNIT_MM, EDIT_BOUND_MAX, "6(5.7)"},
        {53, EDIT_UNIT_TENTH_MM, EDIT_UNIT_TENTH_MM, EDIT_BOUND_MIN, "5.3"},
        {-53, EDIT_UNIT_TENTH_MM, EDIT_UNIT_TENTH_MM, EDIT_BOUND_MIN, "-5.3"},
        {4320, EDIT_UNIT_TENTH_MM, EDIT_UNIT_HUNDREDTH_INCH, EDIT_BOUND_MAX, "17.00"},
        {50, EDIT_UNIT_TENTH_MM, EDIT_UNIT_THOUSANDTH_INCH, EDIT_BOUND_MIN, "0.197"},
        {9999, 0, 0, EDIT_BOUND_MAX, "9999"},
        {EDIT_NO_BOUND, EDIT_UNIT_TENTH_MM, EDIT_UNIT_MM, EDIT_BOUND_MIN, " "},
    };
    for (const Bound &b : bounds) {
        SCOPED_TRACE(b.text);
        WCHAR text[EDIT_BOUND_TEXT_UNITS];
        FormatEditBoundText(b.value, b.ruleUnit, b.displayUnit, b.bound, text, ARRAYSIZE(text));
        EXPECT_EQ(U8(text), b.text);
    }

    // Texts read in their display unit, against a rule range of 5.0 to 432.0 mm.
    struct Range {
        const char *text;
        INT32 displayUnit;
        BOOL inside;
    } ranges[] = {
        {"5", EDIT_UNIT_MM, TRUE},          {"4.9", EDIT_UNIT_TENTH_MM, FALSE},
        {"432.0", EDIT_UNIT_TENTH_MM, TRUE}, {"432.1", EDIT_UNIT_TENTH_MM, FALSE},
        {"0.20", EDIT_UNIT_HUNDREDTH_INCH, TRUE}, {"17.01", EDIT_UNIT_HUNDREDTH_INCH, FALSE},
        {"0.197", EDIT_UNIT_THOUSANDTH_INCH, TRUE}, {"0.196", EDIT_UNIT_THOUSANDTH_INCH, FALSE},
    };
    for (const Range &r : ranges) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(IsInEditRange(WP(W(r.text)), EDIT_UNIT_TENTH_MM, r.displayUnit, 50, 4320), r.inside);
    }
    EXPECT_TRUE(IsInEditRange(WP(W("-99999")), 0, 0, EDIT_NO_BOUND, 10));
    EXPECT_FALSE(IsInEditRange(WP(W("11")), 0, 0, EDIT_NO_BOUND, 10));

    // A clamped value is written inside the range: the maximum of 432.0 mm in inches is 17.00.
    WCHAR text[EDIT_BOUND_TEXT_UNITS];
    ASSERT_TRUE(FormatEditValue(4320, EDIT_UNIT_TENTH_MM, EDIT_UNIT_HUNDREDTH_INCH, EDIT_BOUND_MAX, text, ARRAYSIZE(text)));
    EXPECT_EQ(U8(text), "17.00");
    ASSERT_TRUE(FormatEditValue(53, EDIT_UNIT_TENTH_MM, EDIT_UNIT_MM, EDIT_BOUND_MIN, text, ARRAYSIZE(text)));
    EXPECT_EQ(U8(text), "5");
    ASSERT_TRUE(FormatEditValue(12, 0, 0, EDIT_BOUND_MIN, text, ARRAYSIZE(text)));
    EXPECT_EQ(U8(text), "12");
    EXPECT_FALSE(FormatEditValue(12, EDIT_UNIT_TENTH_MM, 0, EDIT_BOUND_MIN, text, ARRAYSIZE(text)));
}

// Rule values of edit-bound settings: integers, negated by a leading minus; a decimal point
// makes the text no number (2.5 is not 7).
TEST(EditRuleValues, ParsesIntegersOnly)
{
    struct Case {
        const char *text;
        BOOL number;
        INT32 value;
    } cases[] = {
        {"42", TRUE, 42},     {"-12", TRUE, -12},   {"0", TRUE, 0},
        {"2147483647", TRUE, 0x7FFFFFFF},            {"2147483648", FALSE, 0},
        {"2.5", FALSE, 0},    {"-2.5", FALSE, 0},   {"2.", FALSE, 0},
        {"", FALSE, 0},       {"-", FALSE, 0},      {"abc", FALSE, 0},   {"12a", FALSE, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        INT32 value = 0;
        EXPECT_EQ(ParseEditRuleValue(WP(W(c.text)), &value), c.number);
        EXPECT_EQ(value, c.value);
    }
    EXPECT_FALSE(ParseEditRuleValue(NULL, NULL));
}

}  // namespace
