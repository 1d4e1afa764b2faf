// Evaluation of one constraint rule against the bound settings: condition values turned into
// the numbers the settings store, the comparisons, the postfix program, and the second pass
// with custom-paper meaning for rules about paper.
#pragma once

#include <windows.h>
#include "constraint_items.h"
#include "constraint_tables.h"

// Codes of the value conversion (16-bit codes in an int).
#define RULE_VALUE_NO_ENTRY 0xFFFF        // names no entry of the item's list, or the item has no list
#define RULE_VALUE_NO_LIST 0xFFFE         // IndexToValue: no list (or no such entry) for a listed value
#define RULE_VALUE_EMPTY 0xFFFD           // ValueToIndex: the value text is empty
#define RULE_VALUE_EMPTY_TARGET 0xFFFC    // IndexToValue of an empty value: a target never applied
#define RULE_VALUE_DEFAULT_PAPER 65519    // the value text "DefaultPaper"

// Results of EvaluateRule. Callers act on RULE_EVALUATED only.
#define RULE_EVALUATED 110                // the truth value is in the out parameter
#define RULE_NOT_CONCERNED 111            // restricted, and no condition names the changed item
#define RULE_NO_ITEM 0xFFFF               // a condition or the changed control has no item, or a
                                          // value names nothing in the item's list
#define RULE_NO_NUMBER 0xFFFE             // a value could not be turned into a number

// How EvaluateRuleEx evaluates.
#define RULE_EVAL_RESTRICT 0x1            // only rules with a condition on the changed item
#define RULE_EVAL_UNKNOWN_FALSE 0x2       // every condition starts false: one that has no item,
                                          // does not convert or is empty counts as false and the
                                          // rule is still evaluated (the conflict check)

// The value stack of a rule program.
#define RULE_STACK_DEPTH 20

// Copy of the sheet work area's flag that its custom paper lists are attached; set by the
// constraint check for each call. Enables the second, custom-paper pass of paper rules.
extern BOOL g_PaperListsBuilt;

// The item at a position, null when there are no items or the position is outside the array.
ConstraintItem *GetConstraintItem(INT32 item);

// The condition value text (32 units, need not be terminated) as the number or list position
// the item's value is compared with (codes above).
INT32 ValueToIndex(const WCHAR *value, INT32 item);
// The stored value for a position of the item's list (an edit item's number as it is).
INT32 IndexToValue(INT32 item, INT32 index);
// The bound value read (or written) with the item's value kind; 0 (nothing) without a value.
INT32 ReadItemValue(const void *value, INT32 item);
BOOL WriteItemValue(INT32 item, void *dest, INT32 value);

// 1 when current <op> value holds for the comparison operators 1005 to 1014 (signed 32-bit),
// 0 for any other operator.
BOOL CompareByOperator(INT32 current, INT32 value, INT32 op);
// Condition `condition` of rule `rule` against the bound value; 0 when the value is unbound.
BOOL CompareCondition(INT32 condition, INT32 rule, const void *value, INT32 converted, INT32 item);
// The rule's program over the conditions' truth values (one per condition). A program that
// does not end with 1017, overflows the stack, names a condition the rule does not have, or
// combines or ends with too few entries yields FALSE.
BOOL RunRuleProgram(INT32 rule, const BYTE *truth);

// Evaluates rule `rule` with its first `count` conditions (at most all of them); *first (may
// be null) gets the first condition's item, *truth the result when RULE_EVALUATED is returned.
INT32 EvaluateRule(HWND dialog, INT32 changedId, INT32 rule, INT32 count, BOOL restrict, INT32 *first, INT32 *truth);
INT32 EvaluateRuleEx(HWND dialog, INT32 changedId, INT32 rule, INT32 count, DWORD flags, INT32 *first, INT32 *truth);

// The item the change of control `changedId` concerns: the selected device option's item, the
// per-page dialog's setting kind's item, or the first item with that control shown in the
// dialog; 0xFFFF when none (always for control id 0, which many items carry).
INT32 FindChangedItem(HWND dialog, INT32 changedId);

// Paper codes of the custom paper list: 512 to 522 and any code with bit 0x1000.
BOOL IsCustomPaperCode(INT32 code);
// {PaperSize, UserPaper} or {OutPaperSize, OutUserPaper}.
BOOL IsCustomPaperCondition(const RuleCondition *condition);
// A condition on UserPaper_Width, UserPaper_Length, OutUserPaper_Width or OutUserPaper_Length.
BOOL IsCustomSizeCondition(const RuleCondition *condition);
// A custom-size condition's item compared with the width or length of the custom paper that
// the PaperSize (OutPaperSize) item holds: size <op> value; 0 when there is no such paper.
BOOL CompareCustomPaperSize(INT32 item, INT32 value, INT32 op);
// 1 when the item is the PaperSize or OutPaperSize item and both codes are custom papers or 256.
BOOL IsCustomPaperPair(INT32 item, INT32 a, INT32 b);

