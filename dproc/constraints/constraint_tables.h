// The constraint rules of TQDRLAVC.ZPD: the file's five tables, the rules with their slices of
// the shared condition, program and action arrays, the index of the four rule groups and the
// map from each rule's conditions, target and result to constraint items.
#pragma once

#include <windows.h>

#define CONSTRAINT_HEADER_BYTES 240
#define RULE_RECORD_BYTES 292
#define RULE_KEYWORD_UNITS 32

// Rule groups.
#define RULE_GROUP_FOLLOW_UP 1022
#define RULE_GROUP_CONFLICT 1023
#define RULE_GROUP_HINT 1024
#define RULE_GROUP_PER_PAGE 1025
#define RULE_GROUP_COUNT 4

// Comparisons, program words and action opcodes.
#define RULE_OP_EQUAL 1005
#define RULE_OP_NOT_EQUAL 1006
#define RULE_OP_LESS 1009
#define RULE_OP_GREATER 1010
#define RULE_OP_LESS_EQUAL 1011
#define RULE_OP_LESS_EQUAL2 1012
#define RULE_OP_GREATER_EQUAL 1013
#define RULE_OP_GREATER_EQUAL2 1014
#define RULE_WORD_AND 1003
#define RULE_WORD_OR 1004
#define RULE_WORD_END 1017
#define RULE_ACTION_GREY 1028
#define RULE_ACTION_FOLLOW_UP_MESSAGE 1029
#define RULE_ACTION_CONFLICT_MESSAGE 1030
#define RULE_ACTION_TOOLTIP 1031
#define RULE_ACTION_HINT 1032

#pragma pack(push, 1)
typedef struct ConstraintFileHeader {
    INT32 nRules;
    DWORD dwRules;
    DWORD dwUnused1;
    INT32 nConditions;
    DWORD dwConditions;
    DWORD dwUnused2;
    INT32 nWords;
    DWORD dwWords;
    DWORD dwUnused3;
    INT32 nActions;
    DWORD dwActions;
    DWORD dwUnused4;
    char szVersionKey[64];
    char szVersionText[128];
} ConstraintFileHeader;
static_assert(sizeof(ConstraintFileHeader) == CONSTRAINT_HEADER_BYTES, "constraint header");
static_assert(offsetof(ConstraintFileHeader, szVersionKey) == 48, "version key");
static_assert(offsetof(ConstraintFileHeader, szVersionText) == 112, "version text");

// A condition, and the target and result of a rule.
typedef struct RuleCondition {
    WCHAR keyword[RULE_KEYWORD_UNITS];
    WCHAR value[RULE_KEYWORD_UNITS];
    INT32 op;
} RuleCondition;
static_assert(sizeof(RuleCondition) == 132, "rule condition");

typedef struct RuleAction {
    INT32 opcode;
    INT32 value;
} RuleAction;
static_assert(sizeof(RuleAction) == 8, "rule action");

typedef struct RuleRecord {
    INT32 group;
    BYTE conditionCount;
    BYTE pad1[3];
    DWORD slot1;
    INT32 programLength;
    DWORD slot2;
    RuleCondition target;
    RuleCondition result;
    BYTE actionCount;
    BYTE pad2[3];
    DWORD slot3;
} RuleRecord;
#pragma pack(pop)
static_assert(sizeof(RuleRecord) == RULE_RECORD_BYTES, "rule record");
static_assert(offsetof(RuleRecord, target) == 20 && offsetof(RuleRecord, result) == 152, "rule targets");
static_assert(offsetof(RuleRecord, actionCount) == 284, "rule actions");

typedef struct ConstraintRule {
    INT32 group;
    BYTE conditionCount;
    RuleCondition *conditions;
    INT32 programLength;
    INT32 *program;
    RuleCondition target;
    RuleCondition result;
    BYTE actionCount;
    RuleAction *actions;
} ConstraintRule;

// The rules and the shared arrays their slices point into; ruleCount 0 when the file is
// missing or failed its checks (the arrays then hold one zero element each).
typedef struct ConstraintTables {
    ConstraintRule *rules;
    INT32 ruleCount;
    RuleCondition *conditions;
    INT32 *program;
    RuleAction *actions;
} ConstraintTables;
extern ConstraintTables g_ConstraintTables;

typedef struct RuleGroupRow {
    INT32 group;
    INT32 first;
    INT32 count;
} RuleGroupRow;
extern RuleGroupRow RuleGroupTable[RULE_GROUP_COUNT];

typedef struct RuleItemRow {
    INT32 conditionCount;
    INT32 *conditionItems;
    INT32 targetItem;
    INT32 resultItem;
    INT32 paperRelated;
} RuleItemRow;

// Fills `header` (240 bytes, cleared by the caller) and g_ConstraintTables from TQDRLAVC.ZPD
// beside `module`. A missing file gives zero rules (FALSE, ERROR_FILE_NOT_FOUND); so does a
// file whose counts, offsets or rule slices do not fit the file and each other (FALSE,
// ERROR_INVALID_DATA; the header's counts are then cleared, its version texts kept).
BOOL LoadConstraintTables(HMODULE module, BYTE *header);
void FreeConstraintTables(void);

// The rule-to-item map over the constraint items (g_pConstraintItems) and the group index.
BOOL BuildRuleItemMap(const ConstraintRule *rules, INT32 count);
void FreeRuleItemMap(void);
INT32 GetRuleConditionItem(INT32 rule, INT32 condition);
INT32 GetRuleTargetItem(BOOL deviceSheet, INT32 rule);
// The map's row of a rule, null when there is none.
const RuleItemRow *GetRuleItemRow(INT32 rule);
