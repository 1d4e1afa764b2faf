// Evaluation of one constraint rule: value conversion through the items' option lists, the
// comparison of each condition with the bound setting, the postfix program, and the custom
// paper pass.
#include "rule_eval.h"
#include "edit_rules.h"

#include <string.h>
#include "disp_strings.h"
#include "model_defaults.h"
#include "paper_size_list.h"
#include "pdd_reader.h"

// While this is FALSE the custom paper pass of EvaluateRuleEx is off and a rule is judged by its
// first pass alone.
BOOL g_PaperListsBuilt;

namespace {

// A rule text (32 units, not always terminated) as a terminated copy.
struct RuleText {
    // One unit longer than the source, so a text that fills all 32 units still ends in a zero. A
    // null source gives an empty text.
    WCHAR text[RULE_KEYWORD_UNITS + 1];
    explicit RuleText(const WCHAR *source)
    {
        memset(text, 0, sizeof text);
        if (source)
            memcpy(text, source, RULE_KEYWORD_UNITS * sizeof(WCHAR));
    }
};

const ConstraintRule *RuleAt(INT32 rule)
{
    const ConstraintTables &t = g_ConstraintTables;
    return t.rules && rule >= 0 && rule < t.ruleCount ? &t.rules[rule] : NULL;
}

// The list's entry size when it can be walked.
DWORD ListStride(const OptionEntry *list)
{
    // The first entry's dwSize serves as the step for the whole list. A size below that of
    // OptionEntry gives 0, which the callers treat as having no list.
    return list && list->dwSize >= sizeof(OptionEntry) ? list->dwSize : 0;
}

BOOL KeywordIs(const ConstraintItem *item, LPCWSTR keyword)
{
    return item && ItemKeywordEqual(item->keyword, keyword);
}

// The remembered item at `slot` when it still carries `keyword`.
INT32 RememberedItem(ItemPosition slot, LPCWSTR keyword)
{
    // The remembered position is checked against the item's keyword, so one that belongs to
    // another item gives -1 rather than a wrong item.
    INT32 at = ItemPositions[slot];
    return KeywordIs(GetConstraintItem(at), keyword) ? at : -1;
}

// The width or length of the paper with `code` in a sheet's or the model's paper list; 0 when
// the list has no such paper or its entries carry no size.
INT32 PaperDimension(const OptionEntry *list, INT32 code, BOOL width)
{
    const OptionEntry *entry = OptionListFindOwnId(list, code);
    if (!entry)
        return 0;
    size_t at;
    // The entry's own dwSize tells which of the two layouts it has, and with it where the size
    // fields lie.
    if (entry->dwSize == sizeof(PaperListEntry))
        at = width ? offsetof(PaperListEntry, nWidth) : offsetof(PaperListEntry, nLength);
    else if (entry->dwSize == sizeof(PaperSizeEntry))
        at = width ? offsetof(PaperSizeEntry, nWidth) : offsetof(PaperSizeEntry, nLength);
    else
        return 0;
    INT32 size;
    memcpy(&size, (const BYTE *)entry + at, sizeof size);
    return size;
}

// The second pass's reading of a custom-paper condition: the item holds a paper of its own
// custom list.
BOOL HoldsCustomPaper(const ConstraintItem *item, INT32 at)
{
    // The rule's value and operator play no part: the condition holds when the code is a custom
    // one and the item's own list has it.
    INT32 code = ReadItemValue(item->value, at);
    return item->value && IsCustomPaperCode(code) && OptionListFindOwnId(item->optionList, code);
}

// One condition's truth, or a result code that ends the evaluation (0 to go on).
INT32 EvaluateCondition(const ConstraintRule &rule, INT32 r, INT32 i, BOOL secondPass, DWORD flags, INT32 *first,
                        BYTE *truth)
{
    BOOL lenient = (flags & RULE_EVAL_UNKNOWN_FALSE) != 0;
    const RuleCondition &condition = rule.conditions[i];
    INT32 p = GetRuleConditionItem(r, i);
    if (i == 0 && first)
        *first = p;
    // The conflict check counts what cannot be evaluated as false (truth[i] stays 0).
    if (p < 0)
        return lenient ? 0 : RULE_NO_ITEM;
    INT32 x = ValueToIndex(condition.value, p);
    if (x == RULE_VALUE_NO_ENTRY || (lenient && x == RULE_VALUE_EMPTY))
        return lenient ? 0 : RULE_NO_ITEM;
    INT32 v = IndexToValue(p, x);
    if (v == RULE_VALUE_NO_LIST)
        return lenient ? 0 : RULE_NO_NUMBER;
    const ConstraintItem *item = GetConstraintItem(p);
    // On the second pass the custom paper and custom size conditions are judged by the paper the
    // item holds; the other conditions are compared as on the first pass.
    if (secondPass && IsCustomPaperCondition(&condition))
        truth[i] = (BYTE)HoldsCustomPaper(item, p);
    else if (secondPass && IsCustomSizeCondition(&condition))
        truth[i] = (BYTE)CompareCustomPaperSize(p, x, condition.op);
    else
        truth[i] = (BYTE)CompareCondition(i, r, item->value, v, p);
    return 0;
}

// Whether the first `count` conditions name the changed item.
INT32 CheckConcerned(HWND dialog, INT32 changedId, const ConstraintRule &rule, INT32 count)
{
    const ConstraintItem *changed = GetConstraintItem(FindChangedItem(dialog, changedId));
    if (!changed)
        return RULE_NO_ITEM;
    for (INT32 i = 0; i < count; i++)
        if (ItemKeywordEqual(RuleText(rule.conditions[i].keyword).text, changed->keyword))
            return 0;
    return RULE_NOT_CONCERNED;
}

}  // namespace

// Checks each keyword up to `item`, because only an entry with an empty keyword marks the table's
// end. With three items, 2 gives the last one, and 3 or more gives null without reading past the
// end entry.
ConstraintItem *GetConstraintItem(INT32 item)
{
    if (!g_pConstraintItems || item < 0)
        return NULL;
    for (INT32 i = 0; i <= item; i++)
        if (!g_pConstraintItems[i].keyword[0])
            return NULL;
    return &g_pConstraintItems[item];
}

// An edit item gives the number parsed from the text, any other item the position of the option
// with that keyword, so the third option gives 2. IndexToValue finishes the conversion and must be
// called with the same item.
INT32 ValueToIndex(const WCHAR *value, INT32 item)
{
    RuleText text(value);
    if (!text.text[0])
        return RULE_VALUE_EMPTY;
    const ConstraintItem *it = GetConstraintItem(item);
    if (!it)
        return RULE_VALUE_NO_ENTRY;
    if (it->controlKind == ITEM_KIND_EDIT) {
        INT32 number = 0;
        return ParseEditRuleValue(text.text, &number) ? number : RULE_VALUE_NO_LIST;
    }
    if (ItemKeywordEqual(text.text, L"DefaultPaper"))
        return RULE_VALUE_DEFAULT_PAPER;
    DWORD stride = ListStride(it->optionList);
    if (!stride)
        return RULE_VALUE_NO_ENTRY;
    // Option keywords are stored as ANSI, where a character can take two bytes, hence twice the
    // units plus a terminator.
    char ansi[2 * RULE_KEYWORD_UNITS + 1] = {};
    WideCharToMultiByte(CP_ACP, 0, text.text, -1, ansi, sizeof ansi - 1, NULL, NULL);
    DWORD n = OptionListCount(it->optionList, stride);
    for (DWORD i = 0; i < n; i++)
        if (PddKeyEqual(OptionEntryKeyword(OptionListAt(it->optionList, stride, i)), ansi))
            return (INT32)i;
    return RULE_VALUE_NO_ENTRY;
}

// Second half of the conversion begun by ValueToIndex. Edit numbers pass through unchanged, the
// codes for an empty text and the default paper are resolved, and a position gives that option's
// id: position 2 in a list whose third option has id 9 gives 9.
INT32 IndexToValue(INT32 item, INT32 index)
{
    const ConstraintItem *it = GetConstraintItem(item);
    if (it && it->controlKind == ITEM_KIND_EDIT)
        return index;
    if (index == RULE_VALUE_EMPTY)
        return RULE_VALUE_EMPTY_TARGET;
    if (index == RULE_VALUE_DEFAULT_PAPER)
        return g_DefaultOemDev.nPaperSize;
    DWORD stride = it ? ListStride(it->optionList) : 0;
    // A position past the list's end names nothing, as a missing list does.
    if (!stride || index < 0 || (DWORD)index >= OptionListCount(it->optionList, stride))
        return RULE_VALUE_NO_LIST;
    return OptionEntryId(OptionListAt(it->optionList, stride, (DWORD)index));
}

INT32 ReadItemValue(const void *value, INT32 item)
{
    const ConstraintItem *it = GetConstraintItem(item);
    if (!value || !it)
        return 0;
    // Width and sign matter: a byte of 0xFF reads as 255 for the unsigned kind and as -1 for the
    // signed one. Wider values go through memcpy, so the pointer need not be aligned.
    switch (it->valueKind) {
    case ITEM_VALUE_U8:
        return *(const BYTE *)value;
    case ITEM_VALUE_I8:
        return *(const signed char *)value;
    case ITEM_VALUE_I16: {
        SHORT v;
        memcpy(&v, value, sizeof v);
        return v;
    }
    case ITEM_VALUE_U16: {
        WORD v;
        memcpy(&v, value, sizeof v);
        return v;
    }
    default: {
        INT32 v;
        memcpy(&v, value, sizeof v);
        return v;
    }
    }
}

BOOL WriteItemValue(INT32 item, void *dest, INT32 value)
{
    const ConstraintItem *it = GetConstraintItem(item);
    if (!dest || !it)
        return FALSE;
    // The value is cut to the field's width, so callers must pass one that fits: 300 in a byte
    // field becomes 44.
    switch (it->valueKind) {
    case ITEM_VALUE_U8:
    case ITEM_VALUE_I8:
        *(BYTE *)dest = (BYTE)value;
        break;
    case ITEM_VALUE_I16:
    case ITEM_VALUE_U16: {
        WORD v = (WORD)value;
        memcpy(dest, &v, sizeof v);
        break;
    }
    default:
        memcpy(dest, &value, sizeof value);
        break;
    }
    return TRUE;
}

BOOL CompareByOperator(INT32 current, INT32 value, INT32 op)
{
    switch (op) {
    case RULE_OP_EQUAL:
        return current == value;
    case RULE_OP_NOT_EQUAL:
        return current != value;
    case RULE_OP_LESS:
        return current < value;
    case RULE_OP_GREATER:
        return current > value;
    case RULE_OP_LESS_EQUAL:
    case RULE_OP_LESS_EQUAL2:
        return current <= value;
    case RULE_OP_GREATER_EQUAL:
    case RULE_OP_GREATER_EQUAL2:
        return current >= value;
    default:
        // A condition with an unknown operator is false.
        return FALSE;
    }
}

BOOL CompareCondition(INT32 condition, INT32 rule, const void *value, INT32 converted, INT32 item)
{
    const ConstraintRule *r = RuleAt(rule);
    if (!r || !value || condition < 0 || condition >= r->conditionCount)
        return FALSE;
    return CompareByOperator(ReadItemValue(value, item), converted, r->conditions[condition].op);
}

// Runs the rule's postfix program: a condition number pushes its truth, and AND and OR replace the
// top two values with one. For 0 1 AND 2 OR with truths 1, 0, 1, the AND leaves 0 and the OR with
// the third truth gives 1. Too few operands, a bad condition number, a full stack or a missing end
// word gives FALSE.
BOOL RunRuleProgram(INT32 rule, const BYTE *truth)
{
    const ConstraintRule *r = RuleAt(rule);
    if (!r || !r->program || !truth)
        return FALSE;
    BYTE stack[RULE_STACK_DEPTH];
    INT32 depth = 0;
    for (INT32 w = 0; w < r->programLength; w++) {
        INT32 word = r->program[w];
        if (word == RULE_WORD_END)
            return depth > 0 && stack[depth - 1];
        if (word == RULE_WORD_AND || word == RULE_WORD_OR) {
            if (depth < 2)
                return FALSE;
            BYTE b = stack[--depth], a = stack[depth - 1];
            stack[depth - 1] = word == RULE_WORD_AND ? (a && b) : (a || b);
            continue;
        }
        if (word < 0 || word >= r->conditionCount || depth == RULE_STACK_DEPTH)
            return FALSE;
        stack[depth++] = truth[word] != 0;
    }
    return FALSE;
}

INT32 EvaluateRule(HWND dialog, INT32 changedId, INT32 rule, INT32 count, BOOL restrict, INT32 *first, INT32 *truth)
{
    return EvaluateRuleEx(dialog, changedId, rule, count, restrict ? RULE_EVAL_RESTRICT : 0, first, truth);
}

// Makes up to two passes over the first `count` conditions and runs the program on their truths.
// `truth` is written only when the result is RULE_EVALUATED, so callers must check the result or
// set a start value.
INT32 EvaluateRuleEx(HWND dialog, INT32 changedId, INT32 rule, INT32 count, DWORD flags, INT32 *first, INT32 *truth)
{
    const ConstraintRule *r = RuleAt(rule);
    const RuleItemRow *row = GetRuleItemRow(rule);
    if (!r || !row || (r->conditionCount && !r->conditions))
        return RULE_NO_ITEM;
    if (count > r->conditionCount)
        count = r->conditionCount;
    // A rule counts its conditions in a byte: their truth values fit here, and no allocation
    // can leave a rule half evaluated.
    BYTE values[256];
    static_assert(sizeof(ConstraintRule::conditionCount) == 1, "one truth value per possible condition");
    BOOL secondAllowed = g_SelectedDeviceOption == -1 && g_PaperListsBuilt && row->paperRelated;
    BOOL lenient = (flags & RULE_EVAL_UNKNOWN_FALSE) != 0;
    INT32 result = RULE_EVALUATED;
    for (BOOL second = FALSE;; second = TRUE) {
        // Conditions beyond `count` keep this start value. Normally they count as true, so a rule
        // of four conditions run with a count of 3 is judged as if its fourth held; with
        // RULE_EVAL_UNKNOWN_FALSE they count as false.
        memset(values, lenient ? 0 : 1, sizeof values);
        if (flags & RULE_EVAL_RESTRICT) {
            result = CheckConcerned(dialog, changedId, *r, count);
            if (result)
                break;
            result = RULE_EVALUATED;
        }
        for (INT32 i = 0; i < count && result == RULE_EVALUATED; i++) {
            INT32 stop = EvaluateCondition(*r, rule, i, second, flags, first, values);
            if (stop)
                result = stop;
        }
        if (result != RULE_EVALUATED)
            break;
        BOOL t = RunRuleProgram(rule, values);
        // A rule that holds on the first pass is done. A false one gets the second pass when
        // allowed, where a custom paper that the plain comparison missed can still make it true.
        if (t || !secondAllowed || second) {
            if (truth)
                *truth = t;
            break;
        }
    }
    return result;
}

// Finds the item in one of three ways: by the selected device option's keyword, by the per-page
// setting kind's key, or, when neither or both are active, by control id and dialog. An
// nSettingKind of -2 stands for no per-page setting.
INT32 FindChangedItem(HWND dialog, INT32 changedId)
{
    const ConstraintItem *items = g_pConstraintItems;
    if (!items)
        return RULE_NO_ITEM;
    BOOL perPageKind = g_PerPageDialogState.nSettingKind != -2;
    WCHAR keyword[ITEM_KEYWORD_UNITS + 1] = {};
    if (g_SelectedDeviceOption > -1 && !perPageKind) {
        // An id without a definition falls back to the first definition; an empty table gives no
        // item.
        const DeviceOptionDef *defs = g_pDevOptionDefs, *def = defs && defs->szKeyword[0] ? defs : NULL;
        for (const DeviceOptionDef *d = defs; d && d->szKeyword[0]; d++)
            if (d->nId == g_SelectedDeviceOption) {
                def = d;
                break;
            }
        if (!def)
            return RULE_NO_ITEM;
        char ansi[OPTION_KEYWORD_LEN + 1] = {};
        memcpy(ansi, def->szKeyword, OPTION_KEYWORD_LEN);
        MultiByteToWideChar(CP_ACP, 0, ansi, -1, keyword, ITEM_KEYWORD_UNITS);
    } else if (g_SelectedDeviceOption <= -1 && perPageKind) {
        const PerPageKind *kind = &PerPageKindTable[0];
        for (const PerPageKind &k : PerPageKindTable)
            if (k.nKind == g_PerPageDialogState.nSettingKind) {
                kind = &k;
                break;
            }
        char ansi[DISP_KEY_BYTES + 1] = {};
        memcpy(ansi, kind->szKey, DISP_KEY_BYTES);
        MultiByteToWideChar(CP_ACP, 0, ansi, -1, keyword, ITEM_KEYWORD_UNITS);
    } else {
        // Many items have no control of their own (id 0): a change never names them.
        if (changedId == 0)
            return RULE_NO_ITEM;
#ifdef _WIN32
        INT32 identifier = dialog ? (INT32)GetWindowLongPtrW(dialog, GWLP_ID) : 0;
#else
        // The stand-in has no windows; the dialogs' identifier is 0 there as here.
        (void)dialog;
        INT32 identifier = 0;
#endif
        for (INT32 i = 0; items[i].keyword[0]; i++) {
            if (items[i].controlId != changedId)
                continue;
            // Items in different dialogs can share a control id, so the dialog's identifier must
            // also be among the item's ids.
            for (INT32 s = 0; s < ITEM_ID_SLOTS; s++)
                if (items[i].dialogIds[s] == identifier)
                    return i;
        }
        return RULE_NO_ITEM;
    }
    for (INT32 i = 0; keyword[0] && items[i].keyword[0]; i++)
        if (ItemKeywordEqual(items[i].keyword, keyword))
            return i;
    return RULE_NO_ITEM;
}

BOOL IsCustomPaperCode(INT32 code)
{
    // 515 and 4100 (0x1000 + 4) are custom codes, 523 is not.
    return (code >= 512 && code <= 522) || (code & 0x1000);
}

BOOL IsCustomPaperCondition(const RuleCondition *condition)
{
    if (!condition)
        return FALSE;
    RuleText keyword(condition->keyword), value(condition->value);
    return (ItemKeywordEqual(keyword.text, L"PaperSize") && ItemKeywordEqual(value.text, L"UserPaper")) ||
           (ItemKeywordEqual(keyword.text, L"OutPaperSize") && ItemKeywordEqual(value.text, L"OutUserPaper"));
}

// The custom-size keywords with the paper item each one measures.
static const struct {
    LPCWSTR keyword;
    BOOL width;
    ItemPosition paper;
    LPCWSTR paperKeyword;
} kCustomSizes[] = {
    {L"UserPaper_Width", TRUE, ITEMPOS_PAPER_SIZE, L"PaperSize"},
    {L"UserPaper_Length", FALSE, ITEMPOS_PAPER_SIZE, L"PaperSize"},
    {L"OutUserPaper_Width", TRUE, ITEMPOS_OUT_PAPER_SIZE, L"OutPaperSize"},
    {L"OutUserPaper_Length", FALSE, ITEMPOS_OUT_PAPER_SIZE, L"OutPaperSize"},
};

BOOL IsCustomSizeCondition(const RuleCondition *condition)
{
    if (!condition)
        return FALSE;
    RuleText keyword(condition->keyword);
    for (const auto &size : kCustomSizes)
        if (ItemKeywordEqual(keyword.text, size.keyword))
            return TRUE;
    return FALSE;
}

// Measures the chosen custom paper instead of reading the size item's own setting: the size
// keyword leads to its paper item, the code held there to an entry of the paper list, and that
// entry's width or length is compared with `value`. A standard paper gives FALSE.
BOOL CompareCustomPaperSize(INT32 item, INT32 value, INT32 op)
{
    const ConstraintItem *it = GetConstraintItem(item);
    for (const auto &size : kCustomSizes) {
        if (!KeywordIs(it, size.keyword))
            continue;
        INT32 q = RememberedItem(size.paper, size.paperKeyword);
        const ConstraintItem *paper = GetConstraintItem(q);
        if (!paper || !paper->value || !paper->optionList)
            return FALSE;
        INT32 code = ReadItemValue(paper->value, q);
        if (!IsCustomPaperCode(code))
            return FALSE;
        INT32 dimension = PaperDimension(paper->optionList, code, size.width);
        // A dimension of 0 means that no size was found. Comparing it would let a rule such as
        // "less than 100" hold for a paper of unknown size.
        return dimension != 0 && CompareByOperator(dimension, value, op);
    }
    return FALSE;
}

// For either paper item, whether both values are 256 or a custom code: 256 with 515 gives TRUE,
// 256 with 9 gives FALSE. Negative items are turned away first because RememberedItem gives -1 for
// a missing paper item, which would otherwise match.
BOOL IsCustomPaperPair(INT32 item, INT32 a, INT32 b)
{
    if (item < 0 || (item != RememberedItem(ITEMPOS_PAPER_SIZE, L"PaperSize") &&
                     item != RememberedItem(ITEMPOS_OUT_PAPER_SIZE, L"OutPaperSize")))
        return FALSE;
    return (a == 256 || IsCustomPaperCode(a)) && (b == 256 || IsCustomPaperCode(b));
}
