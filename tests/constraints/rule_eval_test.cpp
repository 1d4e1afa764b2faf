// Rule evaluation over a small set of items with their own lists and bound values: value
// conversion, comparisons, programs, the restricted form, the conflict-check form and the
// custom-paper pass; then the sample model's rules after a real attach.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include "constraint_items.h"
#include "constraint_tables.h"
#include "disp_strings.h"
#include "model_defaults.h"
#include "paper_size_list.h"
#include "rule_eval.h"
#include "test_support.h"
#include "ui_startup.h"
#include "process_attach.h"

namespace {

PaperListEntry Paper(const char *keyword, INT32 code, INT32 width, INT32 length)
{
    PaperListEntry e = {};
    e.dwSize = sizeof e;
    lstrcpynA(e.szKeyword, keyword, sizeof e.szKeyword);
    e.nId = code;
    e.nWidth = width;
    e.nLength = length;
    return e;
}

OptionEntry Option(const char *keyword, INT32 id)
{
    OptionEntry e = {};
    e.dwSize = sizeof e;
    lstrcpynA(e.szKeyword, keyword, sizeof e.szKeyword);
    e.nId = id;
    return e;
}

struct Cond {
    const char *keyword, *value;
    INT32 op;
};

// Items (position: keyword, kind, binding): 0 PaperSize (combo, papers, i16), 1 UserPaper_Width
// (edit, i16), 2 Orientation (combo, two values, u8), 3 Copies (edit, i16), 4 Nup (combo without
// a list), 5 OutPaperSize (combo, output papers, i16), 6 Collate (combo with a list, unbound,
// no control). Rules are set up one case at a time.
class RuleEvalTest : public ::testing::Test {
protected:
    ConstraintItem items[8];
    PaperListEntry papers[6], outPapers[3];
    OptionEntry orientations[3], collates[2];
    SHORT paper = 1, userWidth = 100, copies = 1, outPaper = 8;
    BYTE orientation = 1, nup = 0;

    std::vector<RuleCondition> conditions;
    std::vector<INT32> program;
    ConstraintRule rule = {};

    ConstraintItem *savedItems;
    ConstraintTables savedTables;
    INT32 savedPositions[ITEMPOS_COUNT];
    SHORT savedDefaultPaper;

    void SetUp() override
    {
        savedItems = g_pConstraintItems;
        savedTables = g_ConstraintTables;
        memcpy(savedPositions, ItemPositions, sizeof savedPositions);
        savedDefaultPaper = g_DefaultOemDev.nPaperSize;

        papers[0] = Paper("Letter", 1, 2159, 2794);
        papers[1] = Paper("A3", 8, 2970, 4200);
        papers[2] = Paper("UserPaper", 256, 0, 0);
        papers[3] = Paper("CustomPaper1", 512, 2100, 2970);
        papers[4] = Paper("OutServerPaper1", 0x1001, 3000, 1500);
        papers[5] = PaperListEntry{};
        outPapers[0] = Paper("Out_A3", 8, 2970, 4200);
        outPapers[1] = Paper("OutCustomPaper1", 515, 1800, 2500);
        outPapers[2] = PaperListEntry{};
        orientations[0] = Option("Portrait", 1);
        orientations[1] = Option("Landscape", 2);
        orientations[2] = OptionEntry{};
        collates[0] = Option("CollateOn", 1);
        collates[1] = OptionEntry{};

        memset(items, 0, sizeof items);
        const struct {
            LPCWSTR keyword;
            INT32 control, kind, valueKind;
            void *value;
            OptionEntry *list;
        } rows[] = {
            {L"PaperSize", 1001, ITEM_KIND_COMBO, ITEM_VALUE_I16, &paper, (OptionEntry *)papers},
            {L"UserPaper_Width", 1555, ITEM_KIND_EDIT, ITEM_VALUE_I16, &userWidth, NULL},
            {L"Orientation", 1023, ITEM_KIND_COMBO, ITEM_VALUE_U8, &orientation, orientations},
            {L"Copies", 1011, ITEM_KIND_EDIT, ITEM_VALUE_I16, &copies, NULL},
            {L"Nup", 1025, ITEM_KIND_COMBO, ITEM_VALUE_U8, &nup, NULL},
            {L"OutPaperSize", 1150, ITEM_KIND_COMBO, ITEM_VALUE_I16, &outPaper, (OptionEntry *)outPapers},
            {L"Collate", 0, ITEM_KIND_COMBO, ITEM_VALUE_U8, NULL, collates},
        };
        for (size_t i = 0; i < ARRAYSIZE(rows); i++) {
            lstrcpynW(items[i].keyword, rows[i].keyword, ITEM_KEYWORD_UNITS);
            items[i].controlId = rows[i].control;
            items[i].dialogIds[0] = 100;
            items[i].controlKind = rows[i].kind;
            items[i].valueKind = rows[i].valueKind;
            items[i].value = rows[i].value;
            items[i].optionList = rows[i].list;
            items[i].pendingValue = -1;
        }
        g_pConstraintItems = items;
        memset(ItemPositions, 0, sizeof ItemPositions);
        ItemPositions[ITEMPOS_PAPER_SIZE] = 0;
        ItemPositions[ITEMPOS_USER_PAPER_WIDTH] = 1;
        ItemPositions[ITEMPOS_OUT_PAPER_SIZE] = 5;
        g_SelectedDeviceOption = -1;
        g_PaperListsBuilt = FALSE;
        g_PerPageDialogState.nSettingKind = -2;
    }
    void TearDown() override
    {
        FreeRuleItemMap();
        g_pConstraintItems = savedItems;
        g_ConstraintTables = savedTables;
        memcpy(ItemPositions, savedPositions, sizeof savedPositions);
        g_DefaultOemDev.nPaperSize = savedDefaultPaper;
        g_SelectedDeviceOption = -1;
        g_PaperListsBuilt = FALSE;
        g_PerPageDialogState.nSettingKind = -2;
    }
    // One rule of group 1022 with these conditions and program words, as rule 0.
    void SetRule(const std::vector<Cond> &conds, const std::vector<INT32> &words)
    {
        conditions.assign(conds.size(), RuleCondition{});
        for (size_t i = 0; i < conds.size(); i++) {
            MultiByteToWideChar(CP_ACP, 0, conds[i].keyword, -1, conditions[i].keyword, RULE_KEYWORD_UNITS);
            MultiByteToWideChar(CP_ACP, 0, conds[i].value, -1, conditions[i].value, RULE_KEYWORD_UNITS);
            conditions[i].op = conds[i].op;
        }
        program = words;
        rule = ConstraintRule{};
        rule.group = RULE_GROUP_FOLLOW_UP;
        rule.conditionCount = (BYTE)conds.size();
        rule.conditions = conditions.data();
        rule.programLength = (INT32)program.size();
        rule.program = program.data();
        g_ConstraintTables = ConstraintTables{&rule, 1, conditions.data(), program.data(), NULL};
        ASSERT_TRUE(BuildRuleItemMap(&rule, 1));
    }
    // EvaluateRule's code and truth (-1 when not set).
    std::pair<INT32, INT32> Evaluate(DWORD flags = 0, INT32 changedId = 0)
    {
        INT32 truth = -1;
        INT32 code = EvaluateRuleEx(NULL, changedId, 0, rule.conditionCount, flags, NULL, &truth);
        return {code, truth};
    }
};

const std::pair<INT32, INT32> kUnknown = {RULE_NO_ITEM, -1};
const std::pair<INT32, INT32> kTrue = {RULE_EVALUATED, 1};
const std::pair<INT32, INT32> kFalse = {RULE_EVALUATED, 0};

TEST_F(RuleEvalTest, ValueConversion)
{
    const struct {
        const char *value;
        INT32 item, index, stored;
    } cases[] = {
        {"A3", 0, 1, 8},
        {"a3", 0, 1, 8},                                      // list keywords without regard to case
        {"A4", 0, RULE_VALUE_NO_ENTRY, RULE_VALUE_NO_LIST},   // no such paper
        {"", 2, RULE_VALUE_EMPTY, RULE_VALUE_EMPTY_TARGET},
        {"", 3, RULE_VALUE_EMPTY, RULE_VALUE_EMPTY},          // an edit item keeps the code
        {"DefaultPaper", 0, RULE_VALUE_DEFAULT_PAPER, 9},
        {"-15", 3, -15, -15},
        {"2970", 1, 2970, 2970},
        {"2.5", 3, RULE_VALUE_NO_LIST, RULE_VALUE_NO_LIST},   // a fraction is not a number
        {"1x", 3, RULE_VALUE_NO_LIST, RULE_VALUE_NO_LIST},
        {"2", 4, RULE_VALUE_NO_ENTRY, RULE_VALUE_NO_LIST},    // no list
        {"A3", 9, RULE_VALUE_NO_ENTRY, RULE_VALUE_NO_LIST},   // no item
    };
    g_DefaultOemDev.nPaperSize = 9;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " on item " + std::to_string(c.item));
        WCHAR text[RULE_KEYWORD_UNITS] = {};
        MultiByteToWideChar(CP_ACP, 0, c.value, -1, text, RULE_KEYWORD_UNITS);
        INT32 index = ValueToIndex(text, c.item);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(IndexToValue(c.item, index), c.stored);
    }
    // A position past the list's end names nothing.
    EXPECT_EQ(IndexToValue(2, 2), RULE_VALUE_NO_LIST);
    // A value text that fills all 32 units is read without a terminator.
    WCHAR full[RULE_KEYWORD_UNITS];
    for (WCHAR &ch : full)
        ch = L'A';
    EXPECT_EQ(ValueToIndex(full, 0), RULE_VALUE_NO_ENTRY);
}

TEST_F(RuleEvalTest, ReadAndWriteByValueKind)
{
    BYTE bytes[4];
    const struct {
        INT32 kind, written, read;
        int width;
    } cases[] = {
        {ITEM_VALUE_U8, 200, 200, 1},     {ITEM_VALUE_I8, -3, -3, 1},        {ITEM_VALUE_I16, -300, -300, 2},
        {ITEM_VALUE_U16, 65000, 65000, 2}, {ITEM_VALUE_I32, -70000, -70000, 4}, {10, 123456, 123456, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        items[6].valueKind = c.kind;
        memset(bytes, 0xAB, sizeof bytes);
        EXPECT_TRUE(WriteItemValue(6, bytes, c.written));
        for (int i = c.width; i < 4; i++)
            EXPECT_EQ(bytes[i], 0xAB) << "byte " << i << " is not the value's";
        EXPECT_EQ(ReadItemValue(bytes, 6), c.read);
    }
    EXPECT_EQ(ReadItemValue(NULL, 6), 0);
    EXPECT_FALSE(WriteItemValue(6, NULL, 1));
    EXPECT_FALSE(WriteItemValue(42, bytes, 1));
}

TEST_F(RuleEvalTest, ConditionsAndPrograms)
{
    const struct {
        const char *name;
        std::vector<Cond> conds;
        std::vector<INT32> words;
        SHORT paper, copies;
        BYTE orientation;
        std::pair<INT32, INT32> expected;
    } cases[] = {
        {"paper not in the list: unknown, not false", {{"PaperSize", "A4", 1005}}, {0, 1017}, 1, 1, 1, kUnknown},
        {"equal", {{"PaperSize", "A3", 1005}}, {0, 1017}, 8, 1, 1, kTrue},
        {"equal fails", {{"PaperSize", "A3", 1005}}, {0, 1017}, 1, 1, 1, kFalse},
        {"empty value compared as a number", {{"Orientation", "", 1006}}, {0, 1017}, 1, 1, 1, kTrue},
        {"DefaultPaper", {{"PaperSize", "DefaultPaper", 1005}}, {0, 1017}, 8, 1, 1, kTrue},
        {"edit -15", {{"Copies", "-15", 1005}}, {0, 1017}, 1, -15, 1, kTrue},
        {"edit below", {{"Copies", "-15", 1009}}, {0, 1017}, 1, -16, 1, kTrue},
        {"edit fraction", {{"Copies", "2.5", 1005}}, {0, 1017}, 1, 2, 1, {RULE_NO_NUMBER, -1}},
        {"unbound setting is false", {{"Collate", "CollateOn", 1005}}, {0, 1017}, 1, 1, 1, kFalse},
        {"unbound setting negated is false too", {{"Collate", "CollateOn", 1006}}, {0, 1017}, 1, 1, 1, kFalse},
        {"no item", {{"Staple", "On", 1005}}, {0, 1017}, 1, 1, 1, kUnknown},
        {"item without a list", {{"Nup", "2", 1005}}, {0, 1017}, 1, 1, 1, kUnknown},
        {"unknown operator", {{"PaperSize", "A3", 1007}}, {0, 1017}, 8, 1, 1, kFalse},
        {"<= and >=", {{"Copies", "5", 1012}, {"Copies", "5", 1014}}, {0, 1, 1003, 1017}, 1, 5, 1, kTrue},
        {"AND both", {{"PaperSize", "A3", 1005}, {"Orientation", "Landscape", 1005}}, {0, 1, 1003, 1017}, 8, 1, 2, kTrue},
        {"AND one", {{"PaperSize", "A3", 1005}, {"Orientation", "Landscape", 1005}}, {0, 1, 1003, 1017}, 8, 1, 1, kFalse},
        {"OR one", {{"PaperSize", "A3", 1005}, {"Orientation", "Landscape", 1005}}, {0, 1, 1004, 1017}, 1, 1, 2, kTrue},
        {"OR none", {{"PaperSize", "A3", 1005}, {"Orientation", "Landscape", 1005}}, {0, 1, 1004, 1017}, 1, 1, 1, kFalse},
        {"no end word", {{"PaperSize", "A3", 1005}}, {0}, 8, 1, 1, kFalse},
        {"condition the rule lacks", {{"PaperSize", "A3", 1005}}, {1, 1017}, 8, 1, 1, kFalse},
        {"negative word", {{"PaperSize", "A3", 1005}}, {-1, 1017}, 8, 1, 1, kFalse},
        {"AND on one entry", {{"PaperSize", "A3", 1005}}, {0, 1003, 1017}, 8, 1, 1, kFalse},
        {"end on an empty stack", {{"PaperSize", "A3", 1005}}, {1017}, 8, 1, 1, kFalse},
        {"21 entries", {{"PaperSize", "A3", 1005}}, std::vector<INT32>(21, 0), 8, 1, 1, kFalse},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        g_DefaultOemDev.nPaperSize = 8;
        paper = c.paper;
        copies = c.copies;
        orientation = c.orientation;
        SetRule(c.conds, c.words);
        EXPECT_EQ(Evaluate(), c.expected);
    }
    // Twenty entries fit the stack.
    std::vector<INT32> twenty(20, 0);
    for (int i = 0; i < 19; i++)
        twenty.push_back(1003);
    twenty.push_back(1017);
    paper = 8;
    SetRule({{"PaperSize", "A3", 1005}}, twenty);
    EXPECT_EQ(Evaluate(), kTrue);
}

// Unknown conditions count as false in the conflict check, and the rule is still evaluated.
TEST_F(RuleEvalTest, UnknownConditionsFalseForConflicts)
{
    paper = 8;
    const struct {
        const char *name;
        std::vector<Cond> conds;
        std::vector<INT32> words;
        std::pair<INT32, INT32> expected;
    } cases[] = {
        {"no entry, or-ed", {{"PaperSize", "A4", 1005}, {"PaperSize", "A3", 1005}}, {0, 1, 1004, 1017}, kTrue},
        {"no entry alone", {{"PaperSize", "A4", 1006}}, {0, 1017}, kFalse},
        {"no item", {{"Staple", "On", 1006}}, {0, 1017}, kFalse},
        {"empty value", {{"Orientation", "", 1006}}, {0, 1017}, kFalse},
        {"fraction", {{"Copies", "0.5", 1006}}, {0, 1017}, kFalse},
        {"a known condition", {{"PaperSize", "A3", 1005}}, {0, 1017}, kTrue},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetRule(c.conds, c.words);
        EXPECT_EQ(Evaluate(RULE_EVAL_UNKNOWN_FALSE), c.expected);
    }
}

TEST_F(RuleEvalTest, RestrictedToTheChangedItem)
{
    SetRule({{"PaperSize", "A3", 1006}}, {0, 1017});
    EXPECT_EQ(FindChangedItem(NULL, 1001), 0);
    EXPECT_EQ(Evaluate(RULE_EVAL_RESTRICT, 1001), kTrue);
    EXPECT_EQ(Evaluate(RULE_EVAL_RESTRICT, 1023), std::make_pair(RULE_NOT_CONCERNED, -1));
    EXPECT_EQ(Evaluate(RULE_EVAL_RESTRICT, 4242), kUnknown);
    // Item 6 has control id 0, as many items do; initialisation (id 0) names none of them.
    EXPECT_EQ(FindChangedItem(NULL, 0), RULE_NO_ITEM);
    EXPECT_EQ(Evaluate(RULE_EVAL_RESTRICT, 0), kUnknown);
    // Only the first n conditions are looked at.
    SetRule({{"PaperSize", "A3", 1006}, {"Orientation", "Portrait", 1005}}, {0, 1017});
    INT32 truth = -1, first = -1;
    EXPECT_EQ(EvaluateRule(NULL, 1023, 0, 1, TRUE, &first, &truth), RULE_NOT_CONCERNED);
    EXPECT_EQ(EvaluateRule(NULL, 1023, 0, 2, TRUE, &first, &truth), RULE_EVALUATED);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(truth, 1);
    // An item whose ten dialog slots are all taken is not shown by the dialogs (identifier 0).
    for (INT32 &d : items[2].dialogIds)
        d = 100;
    EXPECT_EQ(FindChangedItem(NULL, 1023), RULE_NO_ITEM);
}

TEST_F(RuleEvalTest, ChangedItemOfTheSelectedDeviceOptionOrPerPageKind)
{
    // The per-page dialog's setting kind names its row's keyword.
    PerPageKind saved[PER_PAGE_KINDS];
    memcpy(saved, PerPageKindTable, sizeof saved);
    memset(PerPageKindTable, 0, sizeof saved);
    lstrcpynA(PerPageKindTable[0].szKey, "Collate", DISP_KEY_BYTES);
    PerPageKindTable[0].nKind = 1;
    lstrcpynA(PerPageKindTable[1].szKey, "Orientation", DISP_KEY_BYTES);
    PerPageKindTable[1].nKind = 3;
    g_PerPageDialogState.nSettingKind = 3;
    EXPECT_EQ(FindChangedItem(NULL, 1610), 2);
    g_PerPageDialogState.nSettingKind = 77;   // no row: the first
    EXPECT_EQ(FindChangedItem(NULL, 1610), 6);
    memcpy(PerPageKindTable, saved, sizeof saved);

    // A device option selected: its definition's keyword.
    DeviceOptionDef *savedDefs = g_pDevOptionDefs;
    DeviceOptionDef defs[3] = {};
    lstrcpynA(defs[0].szKeyword, "OpHDD", OPTION_KEYWORD_LEN);
    lstrcpynA(defs[1].szKeyword, "Nup", OPTION_KEYWORD_LEN);
    defs[1].nId = 1;
    g_pDevOptionDefs = defs;
    g_PerPageDialogState.nSettingKind = -2;
    g_SelectedDeviceOption = 1;
    EXPECT_EQ(FindChangedItem(NULL, 1081), 4);
    g_SelectedDeviceOption = 0;                 // OpHDD has no item
    EXPECT_EQ(FindChangedItem(NULL, 1081), RULE_NO_ITEM);
    g_pDevOptionDefs = savedDefs;
}

TEST_F(RuleEvalTest, CustomPaperSecondPass)
{
    const struct {
        const char *name;
        std::vector<Cond> conds;
        SHORT paper, width;
        BOOL listsBuilt;
        INT32 option;
        std::pair<INT32, INT32> expected;
    } cases[] = {
        {"custom paper 512", {{"PaperSize", "UserPaper", 1005}}, 512, 100, TRUE, -1, kTrue},
        {"spooler form 0x1001", {{"PaperSize", "UserPaper", 1005}}, 0x1001, 100, TRUE, -1, kTrue},
        {"523 is no custom code", {{"PaperSize", "UserPaper", 1005}}, 523, 100, TRUE, -1, kFalse},
        {"custom code not in the list", {{"PaperSize", "UserPaper", 1005}}, 513, 100, TRUE, -1, kFalse},
        {"lists not built", {{"PaperSize", "UserPaper", 1005}}, 512, 100, FALSE, -1, kFalse},
        {"device option selected", {{"PaperSize", "UserPaper", 1005}}, 512, 100, TRUE, 0, kFalse},
        {"UserPaper itself", {{"PaperSize", "UserPaper", 1005}}, 256, 100, FALSE, -1, kTrue},
        {"width of the chosen paper", {{"UserPaper_Width", "2000", 1013}}, 512, 100, TRUE, -1, kTrue},
        {"width of the form", {{"UserPaper_Width", "2500", 1010}}, 0x1001, 100, TRUE, -1, kTrue},
        {"width too small", {{"UserPaper_Width", "2200", 1013}}, 512, 100, TRUE, -1, kFalse},
        {"width field without lists", {{"UserPaper_Width", "2000", 1013}}, 512, 100, FALSE, -1, kFalse},
        {"width field itself", {{"UserPaper_Width", "2000", 1013}}, 1, 2400, TRUE, -1, kTrue},
        {"not a custom paper", {{"UserPaper_Width", "2000", 1013}}, 1, 100, TRUE, -1, kFalse},
        {"a size of 0", {{"UserPaper_Width", "0", 1005}}, 256, 100, TRUE, -1, kFalse},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        paper = c.paper;
        userWidth = c.width;
        g_PaperListsBuilt = c.listsBuilt;
        g_SelectedDeviceOption = c.option;
        SetRule(c.conds, {0, 1017});
        EXPECT_EQ(Evaluate(), c.expected);
    }
}

TEST_F(RuleEvalTest, CustomPaperTests)
{
    RuleCondition c = {};
    const struct {
        LPCWSTR keyword, value;
        BOOL paper, size;
    } cases[] = {
        {L"PaperSize", L"UserPaper", TRUE, FALSE},      {L"OutPaperSize", L"OutUserPaper", TRUE, FALSE},
        {L"OutPaperSize", L"UserPaper", FALSE, FALSE},  {L"PaperSize", L"A3", FALSE, FALSE},
        {L"UserPaper_Length", L"1", FALSE, TRUE},       {L"OutUserPaper_Width", L"", FALSE, TRUE},
        {L"Paper_Width", L"1", FALSE, FALSE},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(U8(k.keyword));
        lstrcpynW(c.keyword, k.keyword, RULE_KEYWORD_UNITS);
        lstrcpynW(c.value, k.value, RULE_KEYWORD_UNITS);
        EXPECT_EQ(IsCustomPaperCondition(&c), k.paper);
        EXPECT_EQ(IsCustomSizeCondition(&c), k.size);
    }
    for (INT32 code : {256, 512, 522, 0x1000, 0x1005})
        EXPECT_TRUE(IsCustomPaperPair(0, code, 512)) << code;
    EXPECT_TRUE(IsCustomPaperPair(5, 256, 0x1003));
    EXPECT_FALSE(IsCustomPaperPair(0, 511, 512));
    EXPECT_FALSE(IsCustomPaperPair(0, 512, 523));
    EXPECT_FALSE(IsCustomPaperPair(2, 512, 512));   // not a paper item

    // The output paper's length, compared with each operator.
    items[1] = ConstraintItem{};
    lstrcpynW(items[1].keyword, L"OutUserPaper_Length", ITEM_KEYWORD_UNITS);
    items[1].controlKind = ITEM_KIND_EDIT;
    outPaper = 515;
    const struct {
        INT32 op, value;
        BOOL expected;
    } ops[] = {{1005, 2500, TRUE}, {1006, 2500, FALSE}, {1009, 2600, TRUE}, {1010, 2400, TRUE}, {1011, 2500, TRUE},
               {1012, 2499, FALSE}, {1013, 2500, TRUE}, {1014, 2501, FALSE}, {1015, 2500, FALSE}};
    for (const auto &o : ops)
        EXPECT_EQ(CompareCustomPaperSize(1, o.value, o.op), o.expected) << o.op;
    EXPECT_FALSE(CompareCustomPaperSize(3, 2500, 1005));   // not a size item
}

// The sample model's rules after a real attach, bound to a settings record.
TEST(RuleEvalSample, SampleRules)
{
    std::string dir = CopyDriverDir("ruleeval");
    ASSERT_FALSE(dir.empty());
    HMODULE anchor = LoadLibraryW(WP(WinPath(dir + "/TQDRLAVF.DLL")));
    ASSERT_NE(anchor, nullptr);
    UiProcessAttach(anchor);
    ASSERT_NE(g_pConstraintItems, nullptr);
    ASSERT_EQ(g_ConstraintTables.ruleCount, 7);
    OEMDEV oem = g_DefaultOemDev;
    DeviceOption option = g_DefaultDeviceOption;
    BindConstraintItems(NULL, 0, g_pConstraintItems, &oem, &option, NULL);
    auto evaluate = [](INT32 r) {
        INT32 truth = -1;
        INT32 code = EvaluateRule(NULL, 0, r, g_ConstraintTables.rules[r].conditionCount, FALSE, NULL, &truth);
        return std::make_pair(code, truth);
    };
    // Rules 0 to 2 compare check boxes and a field without a list with numbers, which name no
    // entry: they are never evaluated. Staple_op is off; the zoom is automatic on a paper other
    // than A3; the custom width is not above 297 mm; the per-page entry is not bound.
    const std::pair<INT32, INT32> defaults[] = {kUnknown, kUnknown, kUnknown, kFalse, kTrue, kFalse, kFalse};
    for (INT32 r = 0; r < 7; r++)
        EXPECT_EQ(evaluate(r), defaults[r]) << r;
    oem.nStapleMode = 3;   // OneStapleLeftTop
    oem.nPaperSize = 8;    // A3
    oem.sizInUserDefPaperMM.cx = 3000;
    BindConstraintItems(NULL, 0, g_pConstraintItems, &oem, &option, NULL);
    EXPECT_EQ(evaluate(3), kTrue);
    EXPECT_EQ(evaluate(4), kFalse);
    EXPECT_EQ(evaluate(5), kTrue);
    BindPerPageItems(g_pConstraintItems);
    g_PerPageDialogState.CurrentEntry.nStaple = 0;
    EXPECT_EQ(evaluate(6), kTrue);
    UiProcessDetach();
    FreeLibrary(anchor);
}

}  // namespace
