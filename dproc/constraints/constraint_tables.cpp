// Loading the constraint rules and indexing them by group and by constraint item.
#include "constraint_tables.h"

#include <string.h>
#include "constraint_items.h"
#include "pdd_reader.h"
#include "rule_eval.h"

// Reads the rule file into shared arrays and works out which constraint items each rule speaks of.
// Loading checks the header's counts and offsets, reads four tables and gives each rule its slices
// of the condition, program and action arrays; on failure it falls back to an empty set. The map
// is a separate, later step that needs both the rules and the built constraint items, and it also
// indexes the rule groups. It stores positions in the item array, so it must be rebuilt whenever
// the items are. The getters answer from the map and give -1 or null for numbers out of range.
ConstraintTables g_ConstraintTables;
RuleGroupRow RuleGroupTable[RULE_GROUP_COUNT] = {
    {RULE_GROUP_FOLLOW_UP, 0, 0}, {RULE_GROUP_CONFLICT, 0, 0}, {RULE_GROUP_HINT, 0, 0}, {RULE_GROUP_PER_PAGE, 0, 0}};

static RuleItemRow *s_RuleItemMap;
static INT32 s_RuleItemCount;

static void *ZeroAlloc(SIZE_T bytes)
{
    // A request for 0 bytes is raised to 1, so a rule without conditions still gets a block of its
    // own and null means that the allocation failed.
    return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes ? bytes : 1);
}

static void FreeBlock(void *block)
{
    if (block)
        HeapFree(GetProcessHeap(), 0, block);
}

// The slices inside the rules point into the shared arrays, so there is nothing to free per rule.
// Clearing the struct makes a second call harmless and sets ruleCount to 0.
void FreeConstraintTables(void)
{
    FreeBlock(g_ConstraintTables.rules);
    FreeBlock(g_ConstraintTables.conditions);
    FreeBlock(g_ConstraintTables.program);
    FreeBlock(g_ConstraintTables.actions);
    memset(&g_ConstraintTables, 0, sizeof g_ConstraintTables);
}

// No rules: one zero element in each array, so that every pointer is valid.
static BOOL LoadNoRules(void)
{
    // Also drops what a failed load left behind, such as condition and action tables read before a
    // rule's slices proved too long.
    FreeConstraintTables();
    g_ConstraintTables.rules = (ConstraintRule *)ZeroAlloc(sizeof(ConstraintRule));
    g_ConstraintTables.conditions = (RuleCondition *)ZeroAlloc(sizeof(RuleCondition));
    g_ConstraintTables.program = (INT32 *)ZeroAlloc(sizeof(INT32));
    g_ConstraintTables.actions = (RuleAction *)ZeroAlloc(sizeof(RuleAction));
    if (!g_ConstraintTables.rules || !g_ConstraintTables.conditions || !g_ConstraintTables.program ||
        !g_ConstraintTables.actions) {
        FreeConstraintTables();
        return FALSE;
    }
    g_ConstraintTables.rules->conditions = g_ConstraintTables.conditions;
    g_ConstraintTables.rules->program = g_ConstraintTables.program;
    g_ConstraintTables.rules->actions = g_ConstraintTables.actions;
    return TRUE;
}

// A table of `count` elements of `size` bytes at `offset` lies wholly inside the file.
static BOOL TableFits(PddFile *file, INT32 count, DWORD offset, DWORD size)
{
    // A negative count is refused before the cast to DWORD could make it huge. An empty table
    // passes whatever its offset, since nothing is read from it.
    return count >= 0 && (count == 0 || PddBoundCount(file, offset, (DWORD)count, size) == (DWORD)count);
}

// Reads `count` elements into a new zeroed array (one element at least).
static void *ReadTable(PddFile *file, INT32 count, DWORD offset, DWORD size)
{
    BYTE *table = (BYTE *)ZeroAlloc((SIZE_T)(count ? count : 1) * size);
    // The byte size is computed in 32 bits, so the count must have passed TableFits first. A short
    // read counts as failure; on success the caller owns the table.
    if (table && count && PddRead(file, table, (DWORD)count * size, offset) != (int)((DWORD)count * size)) {
        FreeBlock(table);
        return NULL;
    }
    return table;
}

// The rules from their records; FALSE when a rule's slices run past the shared arrays.
static BOOL BuildRules(const RuleRecord *records, const ConstraintFileHeader &h)
{
    ConstraintRule *rules = (ConstraintRule *)ZeroAlloc((SIZE_T)(h.nRules ? h.nRules : 1) * sizeof(ConstraintRule));
    if (!rules)
        return FALSE;
    // A rule's slice starts at the sum of the lengths before it. With condition counts 2 and 3,
    // the second rule starts at index 2 and the table must hold at least 5 conditions. The totals
    // are 64-bit so that adding lengths from the file cannot overflow before the comparison.
    INT64 conditions = 0, words = 0, actions = 0;
    for (INT32 k = 0; k < h.nRules; k++) {
        const RuleRecord &r = records[k];
        ConstraintRule &rule = rules[k];
        // programLength is the one signed length here; a negative value would move the following
        // slices backwards. The other two are bytes and cannot be negative.
        if (r.programLength < 0 || conditions + r.conditionCount > h.nConditions ||
            words + r.programLength > h.nWords || actions + r.actionCount > h.nActions) {
            FreeBlock(rules);
            return FALSE;
        }
        rule.group = r.group;
        rule.conditionCount = r.conditionCount;
        rule.conditions = g_ConstraintTables.conditions + conditions;
        rule.programLength = r.programLength;
        rule.program = g_ConstraintTables.program + words;
        rule.target = r.target;
        rule.result = r.result;
        rule.actionCount = r.actionCount;
        rule.actions = g_ConstraintTables.actions + actions;
        conditions += r.conditionCount;
        words += r.programLength;
        actions += r.actionCount;
    }
    // Stored after the last rule has passed, so a refused file leaves no partly filled rule array
    // in the global tables.
    g_ConstraintTables.rules = rules;
    g_ConstraintTables.ruleCount = h.nRules;
    return TRUE;
}

static BOOL LoadFromFile(PddFile *file, ConstraintFileHeader &h)
{
    if (PddRead(file, &h, sizeof h, 0) != (int)sizeof h) {
        memset(&h, 0, sizeof h);   // a cut header has no version text either
        return FALSE;
    }
    // All four tables are checked before the first allocation, so that a count the file cannot
    // back does not size a buffer.
    if (!TableFits(file, h.nRules, h.dwRules, RULE_RECORD_BYTES) ||
        !TableFits(file, h.nConditions, h.dwConditions, sizeof(RuleCondition)) ||
        !TableFits(file, h.nWords, h.dwWords, sizeof(INT32)) ||
        !TableFits(file, h.nActions, h.dwActions, sizeof(RuleAction)))
        return FALSE;
    RuleRecord *records = (RuleRecord *)ReadTable(file, h.nRules, h.dwRules, RULE_RECORD_BYTES);
    g_ConstraintTables.conditions = (RuleCondition *)ReadTable(file, h.nConditions, h.dwConditions, sizeof(RuleCondition));
    g_ConstraintTables.program = (INT32 *)ReadTable(file, h.nWords, h.dwWords, sizeof(INT32));
    g_ConstraintTables.actions = (RuleAction *)ReadTable(file, h.nActions, h.dwActions, sizeof(RuleAction));
    BOOL ok = records && g_ConstraintTables.conditions && g_ConstraintTables.program &&
              g_ConstraintTables.actions && BuildRules(records, h);
    // The rules hold their own copies of target and result, so the records can go on success and
    // failure alike.
    FreeBlock(records);
    return ok;
}

// Replaces the rules loaded before, so pointers into the old tables become invalid. When the file
// cannot be opened, `header` is left as the caller passed it.
BOOL LoadConstraintTables(HMODULE module, BYTE *header)
{
    FreeConstraintTables();
    WCHAR path[PDD_PATH_LEN];
    PddFile *file = PddCompanionPath(module, L"TQDRLAVC.ZPD", path) ? PddOpen(path) : NULL;
    if (!file) {
        LoadNoRules();
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    ConstraintFileHeader h = {};
    BOOL ok = LoadFromFile(file, h);
    PddClose(file);
    if (!ok) {
        // The version texts stay readable; the counts would otherwise size per-rule state.
        h.nRules = h.nConditions = h.nWords = h.nActions = 0;
        h.dwRules = h.dwConditions = h.dwWords = h.dwActions = 0;
        h.szVersionKey[sizeof h.szVersionKey - 1] = '\0';
        h.szVersionText[sizeof h.szVersionText - 1] = '\0';
        LoadNoRules();
    }
    if (header)
        memcpy(header, &h, sizeof h);
    // Set at the end because closing the file and building the empty set could overwrite the error
    // code.
    if (!ok)
        SetLastError(ERROR_INVALID_DATA);
    return ok;
}

// ---- the rule-to-item map ----

void FreeRuleItemMap(void)
{
    // In a map whose build stopped halfway the later rows still hold null, which FreeBlock skips.
    if (s_RuleItemMap)
        for (INT32 i = 0; i < s_RuleItemCount; i++)
            FreeBlock(s_RuleItemMap[i].conditionItems);
    FreeBlock(s_RuleItemMap);
    s_RuleItemMap = NULL;
    s_RuleItemCount = 0;
}

// A condition on the custom paper (the user paper choice) or on a custom size.
static BOOL IsPaperCondition(const RuleCondition &c)
{
    return IsCustomPaperCondition(&c) || IsCustomSizeCondition(&c);
}

// Keyword and value may fill their 32 units: lookups take terminated copies.
static INT32 FindItem(const WCHAR (&keyword)[RULE_KEYWORD_UNITS], const WCHAR (&value)[RULE_KEYWORD_UNITS])
{
    // The extra unit keeps a copy terminated when all 32 are in use. An empty value makes the
    // lookup accept the first item with the keyword.
    WCHAR k[RULE_KEYWORD_UNITS + 1] = {}, v[RULE_KEYWORD_UNITS + 1] = {};
    memcpy(k, keyword, sizeof keyword);
    memcpy(v, value, sizeof value);
    return FindConstraintItem(g_pConstraintItems, k, v, g_pModelInfo);
}

static RuleGroupRow *GroupRow(INT32 group)
{
    for (RuleGroupRow &row : RuleGroupTable)
        if (row.group == group)
            return &row;
    return NULL;
}

// Each group's run of rules in file order; an unknown group ends the index.
static void IndexRuleGroups(const ConstraintRule *rules, INT32 count)
{
    for (RuleGroupRow &row : RuleGroupTable)
        row.first = row.count = 0;
    RuleGroupRow *current = NULL;
    // 1019 is none of the four groups, so a first rule of a known group opens a run.
    INT32 previous = 1019;
    for (INT32 k = 0; k < count; k++) {
        // For groups 1022, 1022, 1023, rule 2 closes the first run with 2 - 0 = 2 and opens the
        // next at 2; the last step gives that one 2 - 2 + 1 = 1. The rules of a group must stand
        // together, since a second run of it overwrites the first.
        if (rules[k].group != previous) {
            if (current)
                current->count = k - current->first;
            current = GroupRow(rules[k].group);
            if (!current)
                return;
            current->first = k;
            previous = rules[k].group;
        }
        if (k == count - 1)
            current->count = k - current->first + 1;
    }
}

// Needs a non-empty g_pConstraintItems. With rules and items missing or memory short it returns
// FALSE with no map, and RuleGroupTable stays as it was.
BOOL BuildRuleItemMap(const ConstraintRule *rules, INT32 count)
{
    FreeRuleItemMap();
    if (!rules || count <= 0 || !g_pConstraintItems || !g_pConstraintItems[0].keyword[0])
        return FALSE;
    RuleItemRow *map = (RuleItemRow *)ZeroAlloc((SIZE_T)count * sizeof(RuleItemRow));
    if (!map)
        return FALSE;
    // Stored before the rows are filled, so that FreeRuleItemMap can release everything if a later
    // allocation fails.
    s_RuleItemMap = map;
    s_RuleItemCount = count;
    for (INT32 k = 0; k < count; k++) {
        map[k].conditionCount = rules[k].conditionCount;
        map[k].conditionItems = (INT32 *)ZeroAlloc(rules[k].conditionCount * sizeof(INT32));
        if (!map[k].conditionItems) {
            FreeRuleItemMap();
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
    }
    for (INT32 k = 0; k < count; k++) {
        const ConstraintRule &rule = rules[k];
        RuleItemRow &row = map[k];
        // The flag starts from the target's keyword; a single paper condition is enough to raise
        // it, and no later condition clears it.
        row.paperRelated = ItemKeywordEqual(rule.target.keyword, L"PaperSize") || ItemKeywordEqual(rule.target.keyword, L"OutPaperSize");
        for (INT32 c = 0; c < rule.conditionCount; c++) {
            const RuleCondition &condition = rule.conditions[c];
            if (IsPaperCondition(condition))
                row.paperRelated = 1;
            // Each condition keeps its slot, so the indexes match those of the rule; -1 marks a
            // condition without a keyword or without a matching item.
            row.conditionItems[c] = condition.keyword[0] ? FindItem(condition.keyword, condition.value) : -1;
        }
        row.targetItem = FindItem(rule.target.keyword, rule.target.value);
        row.resultItem = FindItem(rule.result.keyword, rule.target.value);
    }
    IndexRuleGroups(rules, count);
    return TRUE;
}

const RuleItemRow *GetRuleItemRow(INT32 rule)
{
    return s_RuleItemMap && rule >= 0 && rule < s_RuleItemCount ? &s_RuleItemMap[rule] : NULL;
}

INT32 GetRuleConditionItem(INT32 rule, INT32 condition)
{
    const RuleItemRow *row = GetRuleItemRow(rule);
    return row && condition >= 0 && condition < row->conditionCount ? row->conditionItems[condition] : -1;
}

INT32 GetRuleTargetItem(BOOL deviceSheet, INT32 rule)
{
    const RuleItemRow *row = GetRuleItemRow(rule);
    if (!row || row->targetItem < 0)
        return -1;
    // deviceItem is read from the item at each call and not kept in the map, so the answer can
    // change between calls. With `deviceSheet` set, a target without the flag counts as none.
    if (deviceSheet && !g_pConstraintItems[row->targetItem].deviceItem)
        return -1;
    return row->targetItem;
}
