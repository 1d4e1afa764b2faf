// The constraint rules loaded at attach from copied driver directories: the sample's rules and
// slices, the group index over small rule files, and damaged files that load as no rules.
#include <gtest/gtest.h>
#include <algorithm>
#include <string.h>
#include <unistd.h>
#include <plat/platform.h>
#include <string>
#include <vector>
#include "constraint_items.h"
#include "constraint_tables.h"
#include "option_tables.h"
#include "pdd_test_util.h"
#include "test_support.h"
#include "ui_startup.h"
#include "process_attach.h"

namespace {

// A rule file: one rule per group given, each with one condition {keyword, value}, a one-word
// program and one tooltip action; the target is {target, targetValue}.
struct RuleSpec {
    int group;
    const char *condition;
    const char *conditionValue;
    const char *target;
    const char *targetValue;
    const char *resultKey;
};

std::string RuleSource(const std::vector<RuleSpec> &rules)
{
    std::string s = "layout table\ninclude \"constraint_records.zps\"\nblock header Ver_Cst 7.1\n";
    int n = 0;
    for (const RuleSpec &r : rules) {
        std::string label = "r" + std::to_string(n++);
        s += "@" + label + " block in rules rule " + std::to_string(r.group) + " \"" + r.target + "\" \"" +
             r.targetValue + "\" \"" + r.resultKey + "\" \"\"\n";
        s += std::string("block in conditions cond \"") + r.condition + "\" \"" + r.conditionValue + "\" 1005\n";
        s += "block in program word 0\nblock in program word 1017\nblock in actions action 1031 " +
             std::to_string(n) + "\n";
    }
    return s;
}

// Items named by the rules of the tests: two radio items of one keyword and a device item.
ConstraintItem *TestItems()
{
    static ConstraintItem items[6];
    memset(items, 0, sizeof items);
    const struct {
        LPCWSTR keyword, value;
        INT32 deviceItem;
    } rows[] = {{L"Staple", L"", 0}, {L"Orientation", L"Portrait", 0}, {L"Orientation", L"Landscape", 0},
                {L"OutPaperSize", L"", 0}, {L"EncryptionKey", L"", 1}};
    for (int i = 0; i < 5; i++) {
        lstrcpynW(items[i].keyword, rows[i].keyword, ITEM_KEYWORD_UNITS);
        lstrcpynW(items[i].valueName, rows[i].value, ITEM_KEYWORD_UNITS);
        items[i].deviceItem = rows[i].deviceItem;
    }
    return items;
}

class ConstraintTablesTest : public ::testing::Test {
protected:
    std::string dir;
    HMODULE anchor = NULL;
    ConstraintItem *attachItems = NULL;   // the attach's own items, freed by the detach

    void SetUp() override
    {
        dir = CopyDriverDir("cstrule");
        ASSERT_FALSE(dir.empty());
    }
    // Replaces the directory's constraint file (none: removed).
    void PutConstraintFile(const std::vector<BYTE> *bytes)
    {
        std::string path = dir + "/TQDRLAVC.ZPD";
        unlink(path.c_str());
        if (bytes) {
            ASSERT_TRUE(WriteAll(path, *bytes));
        }
    }
    void PutRules(const std::vector<RuleSpec> &rules)
    {
        std::string compiled = CompileSource(RuleSource(rules));
        ASSERT_FALSE(compiled.empty());
        std::vector<BYTE> bytes = ReadBytes(compiled);
        PutConstraintFile(&bytes);
    }
    void Attach()
    {
        anchor = LoadLibraryW(WP(WinPath(dir + "/TQDRLAVF.DLL")));
        ASSERT_NE(anchor, nullptr);
        UiProcessAttach(anchor);
        attachItems = g_pConstraintItems;
    }
    // The map over the test items, as the attach builds it over the real ones.
    void MapRules()
    {
        g_pConstraintItems = TestItems();
        ASSERT_TRUE(BuildRuleItemMap(g_ConstraintTables.rules, g_ConstraintTables.ruleCount));
    }
    void TearDown() override
    {
        FreeRuleItemMap();
        g_pConstraintItems = attachItems;
        attachItems = NULL;
        UiProcessDetach();
        EXPECT_EQ(g_ConstraintTables.rules, nullptr);
        EXPECT_EQ(GetRuleItemRow(0), nullptr);
        if (anchor)
            FreeLibrary(anchor);
    }
    void ExpectGroups(const INT32 (&expected)[RULE_GROUP_COUNT][2])
    {
        for (int g = 0; g < RULE_GROUP_COUNT; g++) {
            SCOPED_TRACE(RuleGroupTable[g].group);
            EXPECT_EQ(RuleGroupTable[g].group, 1022 + g);
            EXPECT_EQ(RuleGroupTable[g].first, expected[g][0]);
            EXPECT_EQ(RuleGroupTable[g].count, expected[g][1]);
        }
    }
};

// The sample file: seven rules in four groups, each rule's slices behind the previous rule's.
TEST_F(ConstraintTablesTest, SampleRulesAndSlices)
{
    Attach();
    ASSERT_EQ(g_ConstraintTables.ruleCount, 7);
    const ConstraintFileHeader *header = (const ConstraintFileHeader *)g_ConstraintHeader;
    EXPECT_EQ(header->nRules, 7);
    EXPECT_EQ(header->nConditions, 11);
    EXPECT_EQ(header->nWords, 22);
    EXPECT_EQ(header->nActions, 11);
    EXPECT_EQ(U8(Ver_Cst), "5");
    const ConstraintRule *rules = g_ConstraintTables.rules;
    // Rule 2 (booklet tray): conditions from 3, words from 6, actions from 3.
    EXPECT_EQ(rules[2].conditions, g_ConstraintTables.conditions + 3);
    EXPECT_EQ(rules[2].program, g_ConstraintTables.program + 6);
    EXPECT_EQ(rules[2].actions, g_ConstraintTables.actions + 3);
    EXPECT_EQ(rules[2].conditionCount, 3);
    EXPECT_EQ(rules[2].programLength, 6);
    EXPECT_EQ(U8(rules[2].conditions[2].keyword), "ZoomValue");
    EXPECT_EQ(rules[2].conditions[2].op, RULE_OP_LESS);
    EXPECT_EQ(rules[2].program[4], RULE_WORD_OR);
    EXPECT_EQ(U8(rules[2].result.value), "OutTray_Center");
    EXPECT_EQ(rules[6].actions + 2, g_ConstraintTables.actions + 11);
    // Every action kind is in the sample.
    std::vector<INT32> opcodes;
    for (INT32 a = 0; a < header->nActions; a++)
        opcodes.push_back(g_ConstraintTables.actions[a].opcode);
    for (INT32 kind = RULE_ACTION_GREY; kind <= RULE_ACTION_HINT; kind++)
        EXPECT_NE(std::find(opcodes.begin(), opcodes.end(), kind), opcodes.end()) << kind;

    MapRules();
    const INT32 groups[RULE_GROUP_COUNT][2] = {{0, 3}, {3, 2}, {5, 1}, {6, 1}};
    ExpectGroups(groups);
    // Paper-related: a custom-paper condition (rule 1), a custom-size condition (rule 5) and an
    // OutPaperSize target (rule 4, whose conditions speak of no custom paper).
    const INT32 paper[] = {0, 1, 0, 0, 1, 1, 0};
    for (INT32 k = 0; k < 7; k++)
        EXPECT_EQ(GetRuleItemRow(k)->paperRelated, paper[k]) << k;
    EXPECT_EQ(GetRuleConditionItem(0, 0), 0);     // Staple
    EXPECT_EQ(GetRuleConditionItem(1, 0), -1);    // PaperSize: no such test item
    EXPECT_EQ(GetRuleTargetItem(FALSE, 4), 3);    // OutPaperSize
}

// Group runs: 1024 absent keeps count 0; an unknown group mid-file ends the index there.
TEST_F(ConstraintTablesTest, GroupIndex)
{
    const struct {
        std::vector<int> groups;
        INT32 expected[RULE_GROUP_COUNT][2];
    } cases[] = {
        {{1022, 1022, 1023, 1025, 1025}, {{0, 2}, {2, 1}, {0, 0}, {3, 2}}},
        {{1022, 1023, 1023, 1030, 1024, 1025}, {{0, 1}, {1, 2}, {0, 0}, {0, 0}}},
        {{1023, 1023, 1023}, {{0, 0}, {0, 3}, {0, 0}, {0, 0}}},
        {{1025}, {{0, 0}, {0, 0}, {0, 0}, {0, 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.groups.size());
        std::vector<RuleSpec> rules;
        for (int group : c.groups)
            rules.push_back({group, "Staple", "", "Staple", "", "Staple"});
        PutRules(rules);
        Attach();
        ASSERT_EQ(g_ConstraintTables.ruleCount, (INT32)c.groups.size());
        MapRules();
        ExpectGroups(c.expected);
        TearDown();
        anchor = NULL;
    }
}

// Items of a rule: radio items by value, the result by the target's value, unknown keywords,
// and the device-sheet filter.
TEST_F(ConstraintTablesTest, RuleItems)
{
    PutRules({{1022, "Orientation", "Landscape", "Orientation", "Portrait", "Orientation"},
              {1022, "Orientation", "", "EncryptionKey", "", "Nothing"},
              {1023, "NoSuchKeyword", "1", "Staple", "", "Orientation"},
              {1023, "", "", "OutPaperSize", "", "Staple"}});
    Attach();
    MapRules();
    EXPECT_EQ(GetRuleConditionItem(0, 0), 2);   // Landscape radio
    EXPECT_EQ(GetRuleItemRow(0)->targetItem, 1);
    EXPECT_EQ(GetRuleItemRow(0)->resultItem, 1);   // the target's value picks the radio
    EXPECT_EQ(GetRuleConditionItem(1, 0), 1);   // empty value: the first Orientation item
    EXPECT_EQ(GetRuleItemRow(1)->resultItem, -1);
    EXPECT_EQ(GetRuleConditionItem(2, 0), -1);
    EXPECT_EQ(GetRuleItemRow(2)->resultItem, 1);
    EXPECT_EQ(GetRuleConditionItem(3, 0), -1);  // an empty condition
    EXPECT_EQ(GetRuleItemRow(3)->paperRelated, 1);
    // Out-of-range lookups.
    for (auto [rule, condition] : {std::pair{-1, 0}, {4, 0}, {0, 1}, {0, -1}})
        EXPECT_EQ(GetRuleConditionItem(rule, condition), -1) << rule << "," << condition;
    EXPECT_EQ(GetRuleTargetItem(FALSE, 4), -1);
    // On the device sheet only targets that are device items count.
    EXPECT_EQ(GetRuleTargetItem(TRUE, 1), 4);
    EXPECT_EQ(GetRuleTargetItem(TRUE, 2), -1);
    EXPECT_EQ(GetRuleTargetItem(FALSE, 2), 0);
    // Without items there is no map.
    g_pConstraintItems = NULL;
    EXPECT_FALSE(BuildRuleItemMap(g_ConstraintTables.rules, g_ConstraintTables.ruleCount));
    EXPECT_EQ(GetRuleTargetItem(FALSE, 0), -1);
}

// Missing and damaged files load as no rules; a damaged file says so (ERROR_INVALID_DATA)
// and keeps its version line.
TEST_F(ConstraintTablesTest, DamagedFilesLoadNoRules)
{
    std::string compiled = CompileSource(RuleSource({{1022, "Staple", "", "Staple", "", "Staple"},
                                                     {1023, "Staple", "", "Staple", "", "Staple"}}));
    ASSERT_FALSE(compiled.empty());
    const std::vector<BYTE> good = ReadBytes(compiled);
    const DWORD conditionAt = GetU32(good, 16), end = (DWORD)good.size();
    ASSERT_EQ(GetU32(good, 0), 2u);
    const struct {
        const char *name;
        DWORD at;   // a header word to set; -1: cut the file to `value` bytes
        DWORD value;
    } cases[] = {
        {"rule count 0x7FFFFFFF", 0, 0x7FFFFFFF},
        {"negative rule count", 0, 0xFFFFFFFF},
        {"rules past the end", 4, end - 100},
        {"condition offset past the end", 16, end + 4},
        {"rules need more conditions than the file has", 12, 1},
        {"rules need more words than the file has", 24, 3},
        {"rules need more actions than the file has", 36, 0},
        {"truncated inside the conditions", (DWORD)-1, conditionAt + 200},
        {"truncated inside the header", (DWORD)-1, 100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bytes = good;
        if (c.at == (DWORD)-1)
            bytes.resize(c.value);
        else
            PutU32(bytes, c.at, c.value);
        PutConstraintFile(&bytes);
        Attach();
        EXPECT_EQ(g_ConstraintTables.ruleCount, 0);
        ASSERT_NE(g_ConstraintTables.rules, nullptr);
        EXPECT_EQ(g_ConstraintTables.rules->conditions, g_ConstraintTables.conditions);
        EXPECT_EQ(((const ConstraintFileHeader *)g_ConstraintHeader)->nRules, 0);
        EXPECT_EQ(U8(Ver_Cst), c.at == (DWORD)-1 && c.value < 240 ? "5" : "7.1");
        BYTE header[CONSTRAINT_HEADER_BYTES] = {};
        SetLastError(0);
        EXPECT_FALSE(LoadConstraintTables(anchor, header));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_DATA);
        TearDown();
        anchor = NULL;
    }
    // The unchanged file loads.
    PutConstraintFile(&good);
    Attach();
    EXPECT_EQ(g_ConstraintTables.ruleCount, 2);
    EXPECT_EQ(U8(Ver_Cst), "7.1");
    TearDown();
    anchor = NULL;
    // A missing file: no rules, every pointer valid.
    PutConstraintFile(NULL);
    Attach();
    EXPECT_EQ(g_ConstraintTables.ruleCount, 0);
    ASSERT_NE(g_ConstraintTables.rules, nullptr);
    EXPECT_EQ(g_ConstraintTables.rules->actions, g_ConstraintTables.actions);
    SetLastError(0);
    EXPECT_FALSE(LoadConstraintTables(anchor, NULL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

// An item's option entry by its keyword, over the built-in lists an item carries.
TEST_F(ConstraintTablesTest, ItemOptionEntries)
{
    Attach();
    ConstraintItem *items = TestItems();
    items[0].optionList = FindOptionList(L"Staple");
    items[1].optionList = FindOptionList(L"Orientation");
    ASSERT_TRUE(items[0].optionList && items[1].optionList);
    g_pConstraintItems = items;
    const struct {
        LPCWSTR item;
        LPCSTR option;
        INT32 id;   // -1: no entry
    } cases[] = {{L"Staple", "StapleON", 1}, {L"Staple", "stapleoff", 0}, {L"Staple", "StapleMaybe", -1},
                 {L"Orientation", "Landscape", 2}, {L"OutPaperSize", "Out_A4", -1}, {L"Unknown", "StapleON", -1},
                 {L"staple", "StapleON", -1}};
    for (const auto &c : cases) {
        const OptionEntry *entry = FindItemOptionEntry(c.item, c.option);
        EXPECT_EQ(entry ? entry->nId : -1, c.id) << U8(c.item) << " " << c.option;
    }
    EXPECT_EQ(FindItemOptionEntry(L"Staple", NULL), nullptr);
}

// Per-page list fields by item keyword: each its own place and width inside the entry.
TEST(ConstraintItems, PerPageFields)
{
    const struct {
        LPCWSTR keyword;
        DWORD offset;
        INT32 kind;
    } fields[] = {{L"PerPageListPrintType", 66, 8}, {L"PerPageListPaperSrc", 70, 8}, {L"PerPageListStaple", 74, 5},
                  {L"PerPageListHolePunch", 76, 5}, {L"PerPageListStapleEnd", 78, 8}, {L"PerPageListTabPaper", 82, 8}};
    BYTE entry[PER_PAGE_ENTRY_BYTES] = {};
    for (const auto &f : fields) {
        INT32 kind = -1;
        EXPECT_EQ(BindPerPageField(entry, f.keyword, &kind), entry + f.offset) << U8(f.keyword);
        EXPECT_EQ(kind, f.kind) << U8(f.keyword);
    }
    for (LPCWSTR other : {L"PerPageListName", L"perpageliststaple", L""}) {
        INT32 kind = -1;
        EXPECT_EQ(BindPerPageField(entry, other, &kind), nullptr) << U8(other);
        EXPECT_EQ(kind, 0);
    }
    EXPECT_EQ(BindPerPageField(NULL, L"PerPageListStaple", NULL), nullptr);
}

}  // namespace
