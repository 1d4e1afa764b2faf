// The constraint check after a setting change: the entry DoConstraints, its passes over the rule
// groups, conflicts, follow-up changes and the unavailable marks and hint lists they leave.
#include "do_constraints.h"

#include <string.h>
#include "constraint_tables.h"
#include "greying.h"
#include "hint_table.h"
#include "message_table.h"
#include "per_page_rules.h"
#include "printer_queries.h"
#include "rule_eval.h"
#include "stop_icons.h"
#include "ui_utils.h"

// MediaTypeSwap points the MediaType item at nMediaType of this state while a rule is evaluated,
// and reads nTray to decide whether to do so.
PaperSettingDialogState g_PaperSettingDialogState;

#define CONTROL_PER_PAGE_LIST 1539       // the per-page dialog's entry list
#define CONTROL_PER_PAGE_SETTING 1610    // a setting of the current per-page entry
#define CONTROL_PAPER_SETTING 1848       // only the Paper Setting dialog holds it
#define CONTROL_PAPER_TRAY 1003
#define CONTROL_PAPER_MEDIA 1006
#define CONTROL_OPTION_LIST 1078
#define CONTROL_OPTION_VALUE 1081
#define MESSAGE_CAPTION_SLOT 0
#define MESSAGE_HEADER_SLOT 1
#define DIALOG_FLAG_EDIT_SET 0x80        // an edit's text was set by the check, not typed
// Byte offsets from the start of OEMDEV. The end is exclusive: 2178 + 3 * 11 = 2211.
#define COLOUR_BLOCKS_FIRST 2178         // the three colour-adjustment blocks of 11 bytes
#define COLOUR_BLOCKS_END 2211
#define COLOUR_BLOCK_BYTES 11

namespace {

// The groups whose rules change their targets, in the order they are applied.
const INT32 kFollowUpGroups[] = {RULE_GROUP_FOLLOW_UP, RULE_GROUP_PER_PAGE};

// ---- the calling dialog, through the window code when there is one

BOOL HasControl(HWND dialog, INT32 id)
{
    // A null dialog or a missing window table counts as "no such control". CheckRadioGroup and
    // ShowItemValue call through ConstraintWindow without testing it, so they rely on a successful
    // HasControl beforehand.
    return dialog && ConstraintWindow && ConstraintWindow->HasControl && ConstraintWindow->HasControl(dialog, id);
}

void InvalidateDialog(HWND dialog)
{
    if (dialog && ConstraintWindow && ConstraintWindow->Invalidate)
        ConstraintWindow->Invalidate(dialog);
}

// ---- the state of one call

struct CallState {
    OEMDEV *oem;              // null while a device option is selected
    SheetWorkArea *work;
};
// Filled by DoConstraints before the items are bound, and shared by all passes. There is one copy,
// so a nested DoConstraints would replace the values of the outer call.
CallState s_Call;

ConstraintItem *Item(INT32 item)
{
    return GetConstraintItem(item);
}

const ConstraintRule *Rule(INT32 rule)
{
    // Null outside the loaded table. The loops over a rule group dereference the result untested,
    // so a group's first and count must stay within ruleCount.
    return rule >= 0 && rule < g_ConstraintTables.ruleCount ? &g_ConstraintTables.rules[rule] : NULL;
}

const RuleGroupRow &Group(INT32 group)
{
    // Rows are stored from RULE_GROUP_FOLLOW_UP on, so that group is row 0. The group number is
    // not range-checked.
    return RuleGroupTable[group - RULE_GROUP_FOLLOW_UP];
}

// The text of a slot of a message table, as stored.
void SlotText(MessageTableId table, INT32 slot, LPWSTR buffer)
{
    GetMessageTableText(table, slot, buffer, MESSAGE_SLOT_UNITS);
}

// Numbers already added to one text in this call.
struct AddedNumbers {
    // Indexed by message number, so a number must pass IsNewNumber before it is set here.
    BYTE added[MESSAGE_SLOTS];
};

// Appends the text of `number` once per call: the first line under the table's header.
void AppendMessageOnce(MessageTableId table, INT32 number, LPWSTR text, DWORD capacity, AddedNumbers &numbers)
{
    AppendConstraintMessage(table, number, text, capacity);
    numbers.added[number] = 1;
}

// 1 when the number is in the table's range and was not added yet.
BOOL IsNewNumber(const AddedNumbers &numbers, INT32 number)
{
    return number >= 0 && number < MESSAGE_SLOTS && !numbers.added[number];
}

// Shows the text under the table's caption and returns the button pressed. The newline escapes are
// converted in the caller's own buffer, so the text is changed afterwards. The owner is the active
// window, not the dialog of the call.
int ShowTextBox(LPWSTR text, MessageTableId table, UINT type)
{
    WCHAR caption[MESSAGE_SLOT_UNITS];
    SlotText(table, MESSAGE_CAPTION_SLOT, caption);
    ConvertNewlineEscapes(text);
    return MessageBoxW(GetActiveWindow(), text, caption, type);
}

// The item's current value and the value index's stored value agree, or both are custom papers.
BOOL HoldsValue(INT32 item, INT32 x)
{
    const ConstraintItem *it = Item(item);
    // An item that is not bound to a field holds no value at all, so nothing can conflict with it.
    if (!it || !it->value)
        return FALSE;
    INT32 current = ReadItemValue(it->value, item);
    INT32 value = IndexToValue(item, x);
    return current == value || IsCustomPaperPair(item, current, value);
}

// The entry at index x of the item's list, or null. The dwSize of the first entry serves as the
// stride for the whole list. A negative x is refused before the cast to DWORD, which would turn it
// into a huge index.
OptionEntry *OptionAt(const ConstraintItem *item, INT32 x)
{
    const OptionEntry *list = item ? item->optionList : NULL;
    return list && x >= 0 ? OptionListAt(list, list->dwSize, (DWORD)x) : NULL;
}

// Entries of some lists lie at odd addresses (53-byte DoubleSides entries): their fields are
// read and written bytewise.
DWORD EntryMark(const OptionEntry *entry)
{
    DWORD mark;
    memcpy(&mark, (const BYTE *)entry + offsetof(OptionEntry, dwMarked), sizeof mark);
    return mark;
}

void SetEntryMark(OptionEntry *entry, DWORD mark)
{
    memcpy((BYTE *)entry + offsetof(OptionEntry, dwMarked), &mark, sizeof mark);
}

// ---- colour balance: the same field of the three colour-adjustment blocks

BOOL IsColourBalance(const ConstraintItem *item)
{
    static const LPCWSTR kKeywords[] = {L"ColAdj_Cyan", L"ColAdj_Magenta", L"ColAdj_Yellow", L"ColAdj_Black"};
    for (LPCWSTR keyword : kKeywords)
        if (ItemKeywordEqual(item->keyword, keyword))
            return TRUE;
    return FALSE;
}

// The copies of a colour-balance field in the blocks after its own: 11 and 22 bytes further,
// only those that lie inside the three blocks (a field of the second or third block has fewer).
INT32 ColourCopies(const ConstraintItem *item, BYTE *copies[2])
{
    // The copies are found by their offset in the settings structure, so without one, as when a
    // device option is selected, there are none.
    if (!s_Call.oem || !item->value || !IsColourBalance(item))
        return 0;
    INT64 at = (BYTE *)item->value - (BYTE *)s_Call.oem;
    INT32 n = 0;
    // A field at 2180 has copies at 2191 and 2202, so n is 2. One at 2191 has a copy at 2202, but
    // 2213 lies past the end, so n is 1. One at 2202 has none. Entries of copies beyond n are left
    // unset.
    for (INT64 copy = at + COLOUR_BLOCK_BYTES; n < 2; copy += COLOUR_BLOCK_BYTES, n++)
        if (at < COLOUR_BLOCKS_FIRST || copy >= COLOUR_BLOCKS_END)
            break;
        else
            copies[n] = (BYTE *)s_Call.oem + copy;
    return n;
}

// ---- follow-ups

// The Paper Setting dialog evaluates its own tray's media type: a rule other than the MediaType
// rules reads that in place of the settings' MediaType while it is evaluated.
struct MediaTypeSwap {
    // Stays null unless Begin really swaps, which tells the destructor whether there is anything
    // to restore.
    ConstraintItem *item = NULL;
    void *value = NULL;
    INT32 kind = 0;
    void Begin(const ConstraintRule *rule, INT32 target)
    {
        INT32 media = FindConstraintItem(g_pConstraintItems, L"MediaType", NULL, g_pModelInfo);
        ConstraintItem *it = Item(media);
        if (!it || !s_Call.oem || media == target || ItemKeywordEqual(rule->target.keyword, L"MediaType"))
            return;
        // When the dialog's tray is the settings' default source, the settings' own MediaType
        // stays in use.
        if (g_PaperSettingDialogState.nTray == s_Call.oem->nDefaultSource)
            return;
        item = it;
        value = it->value;
        kind = it->valueKind;
        it->value = &g_PaperSettingDialogState.nMediaType;
        // The kind must change together with the pointer: nMediaType is read as a 16-bit value,
        // whatever width the settings' field has.
        it->valueKind = ITEM_VALUE_I16;
    }
    // Restores the item on every way out of FollowUpHolds. Without this, later passes would read
    // and write the dialog's media type where they mean the settings' field.
    ~MediaTypeSwap()
    {
        if (item) {
            item->value = value;
            item->valueKind = kind;
        }
    }
};

// A follow-up rule's evaluation for CollectFollowUps: its truth, or FALSE when it is not
// evaluated or treated as not holding.
BOOL FollowUpHolds(HWND dialog, INT32 changedId, INT32 r, BOOL printerSheet, BOOL restrict)
{
    const ConstraintRule *rule = Rule(r);
    // Per-page rules count only while a setting of the current entry is being changed in the
    // per-page dialog. Elsewhere they are treated as not holding.
    if (rule->group == RULE_GROUP_PER_PAGE &&
        !(HasControl(dialog, CONTROL_PER_PAGE_LIST) && changedId == CONTROL_PER_PAGE_SETTING))
        return FALSE;
    // Declared at function level so that it outlives EvaluateRule in the return statement. In an
    // inner block the swap would be undone before the rule is read.
    MediaTypeSwap swap;
    if (HasControl(dialog, CONTROL_PAPER_SETTING)) {
        // In the Paper Setting dialog a changed media type sets off no rule follow-up. A changed
        // tray does, but is judged with the dialog's own media type.
        if (changedId == CONTROL_PAPER_MEDIA)
            return FALSE;
        if (changedId == CONTROL_PAPER_TRAY)
            swap.Begin(rule, GetRuleTargetItem(printerSheet, r));
    }
    INT32 truth = 0;
    return EvaluateRule(dialog, changedId, r, rule->conditionCount, restrict, NULL, &truth) == RULE_EVALUATED && truth;
}

// The rule's target item and the value it would write; FALSE when the rule has nothing to write.
BOOL FollowUpTarget(INT32 r, BOOL printerSheet, INT32 *item, INT32 *value)
{
    *item = GetRuleTargetItem(printerSheet, r);
    const ConstraintItem *it = Item(*item);
    if (!it || !it->value)
        return FALSE;
    // The rule's value goes to an index and from there to the value the item itself stores. A rule
    // value without an index for this item writes nothing. The item number is handed back even
    // when the result is FALSE.
    INT32 x = ValueToIndex(Rule(r)->result.value, *item);
    if (x == RULE_VALUE_NO_ENTRY)
        return FALSE;
    *value = IndexToValue(*item, x);
    return *value != RULE_VALUE_EMPTY_TARGET;
}

// The value the follow-up compares with: a colour-balance field whose copies differ counts as 255.
INT32 CurrentFollowUpValue(const ConstraintItem *it, INT32 item)
{
    // Example: a field holds 10 and its copies hold 10 and 12. The result is 255, which differs
    // from a rule value of 10, so the follow-up still runs and brings all three blocks to 10.
    INT32 current = ReadItemValue(it->value, item);
    BYTE *copies[2];
    INT32 n = ColourCopies(it, copies);
    for (INT32 i = 0; i < n; i++)
        if (*copies[i] != *(const BYTE *)it->value)
            return 255;
    return current;
}

void ClearPending(INT32 item)
{
    ConstraintItem *it = Item(item);
    // -1 stands for "nothing pending" in all passes.
    if (it)
        it->pendingValue = -1;
}

// ---- showing a value in the item's control

// DoubleSides keeps its combo apart from its list: an entry names the combo entry that shows it.
INT32 DoubleSidesComboId(const ConstraintItem *it, INT32 value)
{
    const OptionEntry *list = it->optionList;
    // The combo id lies at bytes 48 to 51 and byte 52 tells whether it is set, so entries of 52
    // bytes or less cannot carry one and the value is returned unchanged. An entry with an empty
    // keyword ends the list.
    for (DWORD i = 0; list && list->dwSize > 52; i++) {
        const OptionEntry *e = OptionListAt(list, list->dwSize, i);
        if (!e || !OptionEntryKeyword(e)[0])
            break;
        const BYTE *b = (const BYTE *)e;
        // Example: for value 2, an entry with id 2, a nonzero byte 52 and 5 at offset 48 yields 5.
        // If byte 52 is zero the search goes on, and with no other match 2 itself is returned.
        if (OptionEntryId(e) == value && b[52]) {
            INT32 id;
            memcpy(&id, b + 48, sizeof id);
            return id;
        }
    }
    return value;
}

// Every radio button of the item's keyword: checked for the entry whose id is the value.
void CheckRadioGroup(HWND dialog, const ConstraintItem *it, INT32 value)
{
    const OptionEntry *list = it->optionList;
    for (DWORD i = 0; list; i++) {
        const OptionEntry *e = OptionListAt(list, list->dwSize, i);
        if (!e || !OptionEntryKeyword(e)[0])
            break;
        // A keyword may fill its field without a terminator. The extra zeroed character here, and
        // in the wide buffers below, ends the string.
        char ansi[OPTION_KEYWORD_LEN + 1] = {};
        memcpy(ansi, OptionEntryKeyword(e), OPTION_KEYWORD_LEN);
        WCHAR name[ITEM_KEYWORD_UNITS + 1] = {}, keyword[ITEM_KEYWORD_UNITS + 1] = {};
        MultiByteToWideChar(CP_ACP, 0, ansi, -1, name, ITEM_KEYWORD_UNITS);
        memcpy(keyword, it->keyword, sizeof it->keyword);
        // Each radio button is an item of its own, found by the group's keyword plus the entry's
        // keyword as value name. Buttons of the other entries are unchecked in the same loop,
        // since their ids differ from the value.
        const ConstraintItem *button = Item(FindConstraintItem(g_pConstraintItems, keyword, name, g_pModelInfo));
        if (button && button->valueName[0] && HasControl(dialog, button->controlId))
            ConstraintWindow->SetCheck(dialog, button->controlId, OptionEntryId(e) == value);
    }
}

// Expects that the caller has found the control with HasControl, as ApplyFollowUp does, because
// the window table is used untested here.
void ShowItemValue(HWND dialog, const ConstraintItem *it, INT32 value)
{
    const ConstraintWindowOps *w = ConstraintWindow;
    switch (it->controlKind) {
    case ITEM_KIND_COMBO:
        w->SelectOption(dialog, it->controlId, FALSE,
                        ItemKeywordEqual(it->keyword, L"DoubleSides") ? DoubleSidesComboId(it, value) : value);
        break;
    case ITEM_KIND_LIST:
        w->SelectOption(dialog, it->controlId, TRUE, value);
        break;
    case ITEM_KIND_RADIO:
        CheckRadioGroup(dialog, it, value);
        break;
    case ITEM_KIND_EDIT:
        // Set before the text is written, so that code reacting to the edit's change can already
        // tell it from typing.
        if (s_Call.work)
            s_Call.work->nDialogFlags |= DIALOG_FLAG_EDIT_SET;
        // The two paper measures are not written as plain integers here, though the flag above is
        // set for them too.
        if (!ItemKeywordEqual(it->keyword, L"Paper_Width") && !ItemKeywordEqual(it->keyword, L"Paper_Length"))
            w->SetSignedInt(dialog, it->controlId, value);
        break;
    case ITEM_KIND_CHECK:
        w->SetCheck(dialog, it->controlId, value);
        break;
    default:
        break;
    }
}

// ---- the per-page list dialog

// The current entry back into its place in the current list.
void StoreCurrentPerPageEntry(void)
{
    PerPageDialogState &s = g_PerPageDialogState;
    InterSheetListRec *list = s.nListIndex >= 0 && s.nListIndex < INTER_SHEET_LISTS ? s.pLists[s.nListIndex] : NULL;
    // nEntry counts from 1: entry 1 goes to pEntries[0]. Zero, or a number above ISPerPageNum,
    // stores nothing, which keeps the write inside the list.
    if (list && list->pEntries && s.nEntry >= 1 && (DWORD)s.nEntry <= list->ISPerPageNum)
        list->pEntries[s.nEntry - 1] = s.CurrentEntry;
}

// The per-page counterpart of ApplyFollowUp: the pending value goes into the working copy
// CurrentEntry and then back into the list, not into the settings.
void ApplyPerPageFollowUp(HWND dialog, INT32 changedId, ConstraintItem *it, BYTE *applied)
{
    if (!*applied)
        return;
    // Outside the per-page dialog nothing is written, but the pending value and the flag are still
    // cleared below so that no later pass picks them up.
    if (it->pendingValue != -1 && HasControl(dialog, CONTROL_PER_PAGE_LIST) && changedId == CONTROL_PER_PAGE_SETTING) {
        WCHAR keyword[ITEM_KEYWORD_UNITS + 1] = {};
        memcpy(keyword, it->keyword, sizeof it->keyword);
        INT32 kind = 0;
        void *field = BindPerPageField((BYTE *)&g_PerPageDialogState.CurrentEntry, keyword, &kind);
        // WriteItemValue wants the item's number, which is its distance from the start of the item
        // table.
        if (field)
            WriteItemValue((INT32)(it - g_pConstraintItems), field, it->pendingValue);
        StoreCurrentPerPageEntry();
    }
    it->pendingValue = -1;
    *applied = 0;
}

// ---- the passes of RunConstraintPasses

struct CallArrays {
    // Set by CollectFollowUps when a rule has left a pending value, cleared once that value has
    // been dealt with.
    BYTE *applied;        // one per rule
    struct MarkSlot {
        INT32 item, x, truth;
    } *marks;             // one per rule at most
    INT32 ruleCount;
};

// On FALSE one of the two blocks may still have been allocated, so FreeCallArrays must be called
// either way.
BOOL AllocCallArrays(CallArrays &a)
{
    a.ruleCount = g_ConstraintTables.ruleCount;
    // At least one element, so that an empty rule table still gives valid blocks and does not look
    // like a failed allocation.
    SIZE_T n = a.ruleCount > 0 ? (SIZE_T)a.ruleCount : 1;
    a.applied = (BYTE *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, n);
    a.marks = (CallArrays::MarkSlot *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, n * sizeof(CallArrays::MarkSlot));
    // The zeroed memory would read as item 0, a valid number, so free slots need their own mark.
    for (SIZE_T i = 0; a.marks && i < n; i++)
        a.marks[i].item = -1;   // free
    return a.applied && a.marks;
}

void FreeCallArrays(CallArrays &a)
{
    if (a.applied)
        HeapFree(GetProcessHeap(), 0, a.applied);
    if (a.marks)
        HeapFree(GetProcessHeap(), 0, a.marks);
    a.applied = NULL;
    a.marks = NULL;
}

// A change that a rule or a built-in constraint refuses: 101 after the box, else 0.
int RefuseConflicts(HWND dialog, INT32 changedId, BOOL printerSheet, LPWSTR text)
{
    // Both checks run before either result is used, and both are given the same text buffer.
    BOOL rules = DetectConflicts(dialog, changedId, printerSheet, text);
    BOOL builtIn = CheckBuiltInConflicts(dialog, changedId, text, BUILTIN_TEXT_UNITS, TRUE);
    // A rule that holds is not enough to refuse the change. The target value must also carry the
    // unavailable mark and be the changed item's current value. The marks read here were left
    // before this pass, since MarkUnavailableValues runs later in the call.
    if (rules) {
        const RuleGroupRow &g = Group(RULE_GROUP_CONFLICT);
        for (INT32 r = g.first; r < g.first + g.count; r++) {
            INT32 item = GetRuleTargetItem(printerSheet, r);
            if (item < 0)
                continue;
            INT32 x = ValueToIndex(Rule(r)->result.value, item);
            if (x == RULE_VALUE_DEFAULT_PAPER || x == RULE_VALUE_EMPTY || x == RULE_VALUE_NO_ENTRY)
                continue;
            // RULE_NO_ITEM is not a refusal, so the loop goes on to the next rule.
            if (ShowConflictIfUnavailable(dialog, changedId, item, x, text) == CST_RESULT_CONFLICT)
                return CST_RESULT_CONFLICT;
        }
    }
    // Reached when no rule has shown its box, so the user sees one box at most.
    if (builtIn) {
        ShowTextBox(text, MSGTBL_CONFLICT, MB_ICONWARNING);
        return CST_RESULT_CONFLICT;
    }
    return 0;
}

// The follow-ups of the rules written and shown.
void ApplyRuleFollowUps(HWND dialog, INT32 changedId, BOOL printerSheet, BYTE *applied)
{
    for (INT32 group : kFollowUpGroups) {
        const RuleGroupRow &g = Group(group);
        for (INT32 r = g.first; r < g.first + g.count; r++) {
            INT32 item = GetRuleTargetItem(printerSheet, r);
            ConstraintItem *it = Item(item);
            if (!it)
                continue;
            // Per-page items are written to the current entry, the others to their bound field.
            // Both functions return at once for a rule whose applied flag is not set, so the loop
            // need not test it.
            if (it->controlKind == ITEM_KIND_PER_PAGE)
                ApplyPerPageFollowUp(dialog, changedId, it, &applied[r]);
            else if (ValueToIndex(Rule(r)->result.value, item) != RULE_VALUE_NO_ENTRY)
                ApplyFollowUp(dialog, item, &applied[r]);
        }
    }
}

// The actions of the follow-up rules whose target control the dialog holds.
void RunRuleActionPass(HWND dialog, INT32 changedId, INT32 group, BOOL deviceSheet)
{
    const RuleGroupRow &g = Group(group);
    for (INT32 r = g.first; r < g.first + g.count; r++) {
        INT32 item = GetRuleTargetItem(deviceSheet, r);
        const ConstraintItem *it = Item(item);
        // A rule whose target has no control in this dialog has nothing to grey here and is
        // skipped.
        if (!it || !HasControl(dialog, it->controlId))
            continue;
        INT32 x = ValueToIndex(Rule(r)->result.value, item);
        // ApplyRuleActions needs these outputs, but this pass makes no use of them.
        INT32 evaluated = 0, truth = 0, first = -1;
        if (x != RULE_VALUE_NO_ENTRY)
            ApplyRuleActions(dialog, changedId, r, item, x, &evaluated, &truth, &first);
    }
}

// Each conflict rule marks its target value unavailable while it holds (a value any rule
// marks stays marked).
void MarkUnavailableValues(HWND dialog, INT32 changedId, BOOL printerSheet, CallArrays &a)
{
    const RuleGroupRow &g = Group(RULE_GROUP_CONFLICT);
    for (INT32 r = g.first; r < g.first + g.count; r++) {
        INT32 item = GetRuleTargetItem(printerSheet, r);
        ConstraintItem *it = Item(item);
        if (!it)
            continue;
        INT32 x = ValueToIndex(Rule(r)->result.value, item);
        if (x == RULE_VALUE_NO_ENTRY)
            continue;
        // The value tooltips are rebuilt later in the call.
        FreeValueTips();
        // The per-page items must point at the current entry before the rule is evaluated.
        if (it->controlKind == ITEM_KIND_PER_PAGE)
            BindPerPageItems(g_pConstraintItems);
        INT32 truth = 0;
        // A rule that could not be evaluated leaves the mark as it stands.
        if (EvaluateRule(dialog, changedId, r, Rule(r)->conditionCount, FALSE, NULL, &truth) != RULE_EVALUATED)
            continue;
        // The slot of (item, x), or the first free one: every rule has one at most.
        CallArrays::MarkSlot *slot = a.marks;
        // The search ends without a bounds test: the array has a slot for each rule and each rule
        // takes one at most, so a free slot is left for the rule at hand.
        while (slot->item != -1 && (slot->item != item || slot->x != x))
            slot++;
        slot->item = item;
        slot->x = x;
        // Truth is set but not cleared. If two rules aim at item 12, index 3, and the first holds
        // while the second does not, the slot stays 1 and the entry is marked again with 1.
        if (truth)
            slot->truth = 1;
        OptionEntry *entry = OptionAt(it, x);
        // A truth of 0 is written as well. That removes a mark left by an earlier call once none
        // of the rules so far holds.
        if (entry)
            SetEntryMark(entry, (DWORD)slot->truth);
        const RuleItemRow *row = GetRuleItemRow(r);
        // A paper-related rule on a paper size list covers all custom papers: each entry with a
        // custom code gets the same mark. This needs the finished paper lists and no selected
        // device option.
        if (g_SelectedDeviceOption == -1 && g_PaperListsBuilt && row && row->paperRelated && it->optionList &&
            (ItemKeywordEqual(it->keyword, L"PaperSize") || ItemKeywordEqual(it->keyword, L"OutPaperSize")))
            for (DWORD i = 0;; i++) {
                OptionEntry *e = OptionListAt(it->optionList, it->optionList->dwSize, i);
                if (!e || !OptionEntryKeyword(e)[0])
                    break;
                if (IsCustomPaperCode(OptionEntryId(e)))
                    SetEntryMark(e, (DWORD)slot->truth);
            }
    }
}

// The hint rules that hold add their numbers to the hint lists of the dialogs that show
// their first condition's setting.
void FillHintLists(HWND dialog, INT32 changedId)
{
    const RuleGroupRow &g = Group(RULE_GROUP_HINT);
    for (INT32 r = g.first; r < g.first + g.count; r++) {
        INT32 evaluated = 0, truth = 0, first = -1;
        // ApplyRuleActions also returns TRUE for a rule without a hint action, so evaluated is
        // what tells that truth and first are meaningful.
        if (!ApplyRuleActions(dialog, changedId, r, 0, 0, &evaluated, &truth, &first) || !evaluated || !truth)
            continue;
        const ConstraintItem *it = Item(first);
        if (!it)
            continue;
        const ConstraintRule *rule = Rule(r);
        INT32 numbers[256];
        INT32 count = 0;
        for (INT32 k = 0; k < rule->actionCount; k++)
            numbers[count++] = rule->actions[k].value;
        // The item's dialog ids end at the first zero or after ITEM_ID_SLOTS, and the hint table
        // ends at a row with dialog id 0. Rows without a list are passed over.
        for (INT32 s = 0; s < ITEM_ID_SLOTS && it->dialogIds[s]; s++)
            for (HintTableEntry *row = HintTable; row->nDialogId; row++)
                if (row->nDialogId == it->dialogIds[s] && row->hHintIds)
                    AddHintNumbers(row, numbers, count);
    }
}

}  // namespace

// ---- the operations

BOOL DetectConflicts(HWND dialog, INT32 changedId, BOOL printerSheet, LPWSTR text)
{
    // Selecting an entry in the per-page list changes no setting, so no rule can refuse it.
    if (changedId == CONTROL_PER_PAGE_LIST)
        return FALSE;
    INT32 changed = FindChangedItem(dialog, changedId);
    AddedNumbers numbers = {};
    BOOL result = FALSE;
    const RuleGroupRow &g = Group(RULE_GROUP_CONFLICT);
    for (INT32 r = g.first; r < g.first + g.count; r++) {
        const ConstraintRule *rule = Rule(r);
        for (INT32 k = 0; k < rule->actionCount; k++) {
            if (rule->actions[k].opcode != RULE_ACTION_CONFLICT_MESSAGE)
                continue;
            INT32 item = GetRuleTargetItem(printerSheet, r);
            if (item < 0)
                continue;
            // Must come before the evaluation, which would otherwise read the fields of an earlier
            // binding.
            if (Item(item)->controlKind == ITEM_KIND_PER_PAGE)
                BindPerPageItems(g_pConstraintItems);
            // Conflicts count only against the setting just changed. Rules aimed at other items
            // are handled by their marks.
            if (item != changed)
                continue;
            INT32 truth = 0;
            if (EvaluateRuleEx(dialog, changedId, r, rule->conditionCount, RULE_EVAL_UNKNOWN_FALSE, NULL, &truth) !=
                    RULE_EVALUATED ||
                !truth)
                continue;
            // TRUE as soon as a rule holds, even if no text is added below. RefuseConflicts then
            // decides whether a box appears.
            result = TRUE;
            INT32 number = rule->actions[k].value;
            if (!IsNewNumber(numbers, number))
                continue;
            INT32 x = ValueToIndex(rule->result.value, item);
            // The message is added only when the refused value is the one now set. Otherwise the
            // number stays new, and a later rule with the same number can still add it.
            if (HoldsValue(item, x))
                AppendMessageOnce(MSGTBL_CONFLICT, number, text, BUILTIN_TEXT_UNITS, numbers);
        }
    }
    return result;
}

// Returns 0 when there is nothing to refuse, RULE_NO_ITEM when the changed control belongs to no
// item, and CST_RESULT_CONFLICT after showing the box.
int ShowConflictIfUnavailable(HWND dialog, INT32 changedId, INT32 item, INT32 x, LPWSTR text)
{
    const OptionEntry *entry = OptionAt(Item(item), x);
    if (!entry || !EntryMark(entry))
        return 0;
    INT32 changed = FindChangedItem(dialog, changedId);
    if (changed == RULE_NO_ITEM)
        return RULE_NO_ITEM;
    // A marked value blocks the change only if the user has just chosen it. Unavailable values of
    // other settings, or ones not selected, pass.
    if (item != changed || !HoldsValue(item, x))
        return 0;
    ShowTextBox(text, MSGTBL_CONFLICT, MB_ICONWARNING);
    return CST_RESULT_CONFLICT;
}

// Leaves the new value in each target's pendingValue, sets the rule's applied flag and gathers the
// messages, but writes no setting. The result tells whether a message was added, so FALSE does not
// mean that no change is pending.
BOOL CollectFollowUps(HWND dialog, INT32 changedId, BOOL printerSheet, BYTE *applied, LPWSTR text,
                      DWORD capacity, BOOL collect, BOOL restrict)
{
    AddedNumbers numbers = {};
    BOOL result = FALSE;
    for (INT32 group : kFollowUpGroups) {
        const RuleGroupRow &g = Group(group);
        for (INT32 r = g.first; r < g.first + g.count; r++) {
            BOOL holds = FollowUpHolds(dialog, changedId, r, printerSheet, restrict);
            INT32 item = -1, value = 0;
            if (!FollowUpTarget(r, printerSheet, &item, &value) || !holds)
                continue;
            ConstraintItem *it = Item(item);
            // The target already has the value, so there is nothing to do. This also drops a value
            // that an earlier rule left for the same item; that rule's flag stays set, but
            // ApplyFollowUp then finds -1 and writes nothing.
            if (value == CurrentFollowUpValue(it, item)) {
                it->pendingValue = -1;
                continue;
            }
            // The last rule wins. If rules 3 and 7 set the same item to 1 and 2, 2 is pending;
            // rule 3's flag writes the 2, and rule 7's finds -1 and is just cleared.
            it->pendingValue = value;
            applied[r] = 1;
            const ConstraintRule *rule = Rule(r);
            // Without collect no message is gathered, but the change above stays pending and is
            // applied without a question.
            for (INT32 k = 0; collect && k < rule->actionCount; k++) {
                INT32 number = rule->actions[k].value;
                if (rule->actions[k].opcode != RULE_ACTION_FOLLOW_UP_MESSAGE || !IsNewNumber(numbers, number))
                    continue;
                AppendMessageOnce(MSGTBL_CHANGE, number, text, capacity, numbers);
                result = TRUE;
            }
        }
    }
    return result;
}

BOOL ConfirmFollowUps(LPWSTR text)
{
    // Only No declines. MessageBoxW returns 0 when the box cannot be shown, and that counts as
    // consent.
    return ShowTextBox(text, MSGTBL_CHANGE, MB_ICONQUESTION | MB_YESNO) != IDNO;
}

void ApplyFollowUp(HWND dialog, INT32 item, BYTE *applied)
{
    ConstraintItem *it = Item(item);
    // Anything but 1 in the flag means that the rule left no change in this call, so a pending
    // value from elsewhere is not touched.
    if (!it || !applied || *applied != 1)
        return;
    if (it->pendingValue != -1 && it->value) {
        WriteItemValue(item, it->value, it->pendingValue);
        BYTE *copies[2];
        INT32 n = ColourCopies(it, copies);
        // The copies in the later colour blocks follow the field, so that CurrentFollowUpValue
        // finds them equal next time.
        for (INT32 i = 0; i < n; i++)
            *copies[i] = (BYTE)it->pendingValue;
        // With a device option selected the value is stored but not shown.
        if (g_SelectedDeviceOption == -1 && HasControl(dialog, it->controlId))
            ShowItemValue(dialog, it, it->pendingValue);
    }
    it->pendingValue = -1;
    *applied = 0;
}

// Greying actions act at once; a hint action evaluates the rule and hands back its truth and first
// item. FALSE means that the evaluation failed and the remaining actions were skipped. TRUE with
// evaluated still 0 means that there was no hint action.
BOOL ApplyRuleActions(HWND dialog, INT32 changedId, INT32 rule, INT32 item, INT32 x, INT32 *evaluated, INT32 *truth,
                      INT32 *first)
{
    const ConstraintRule *r = Rule(rule);
    for (INT32 k = 0; r && k < r->actionCount; k++) {
        switch (r->actions[k].opcode) {
        case RULE_ACTION_GREY:
            EnableTargetControls(dialog, item, x, changedId);
            break;
        case RULE_ACTION_HINT:
            if (EvaluateRule(dialog, changedId, rule, r->conditionCount, FALSE, first, truth) != RULE_EVALUATED)
                return FALSE;
            *evaluated = 1;
            break;
        default:
            break;
        }
    }
    return TRUE;
}

void WritePerPagePendingValues(void)
{
    const RuleGroupRow &g = Group(RULE_GROUP_PER_PAGE);
    for (INT32 r = g.first; r < g.first + g.count; r++) {
        INT32 item = GetRuleTargetItem(FALSE, r);
        ConstraintItem *it = Item(item);
        // Per-page items are left out and keep their pending value, because theirs belongs in an
        // entry, not in the settings.
        if (!it || it->controlKind == ITEM_KIND_PER_PAGE || it->pendingValue == -1)
            continue;
        if (it->value)
            WriteItemValue(item, it->value, it->pendingValue);
        it->pendingValue = -1;
    }
}

// Refusals come first, then questions, then writes, and last the marks, hints and icons derived
// from the final values. A refusal or a No returns before that last part, so the dialog keeps its
// earlier marks. The arrays must be freed on each return.
int RunConstraintPasses(HWND dialog, HANDLE page, INT32 changedId, BOOL printerSheet, INT32 displayConstMsg,
                        BOOL changed)
{
    (void)page;
    int result = CST_RESULT_ACCEPTED;
    WCHAR conflictText[BUILTIN_TEXT_UNITS] = {}, followUpText[BUILTIN_TEXT_UNITS] = {};
    CallArrays arrays = {};
    // If this fails, the passes over the rules' follow-ups and marks are skipped, while the
    // built-in checks still run.
    BOOL arraysOk = AllocCallArrays(arrays);
    if (changedId != CONTROL_PER_PAGE_SETTING && changedId != CONTROL_PER_PAGE_LIST)
        g_PerPageDialogState.nSettingKind = -2;

    if (changed) {
        int refused = RefuseConflicts(dialog, changedId, printerSheet, conflictText);
        if (refused) {
            FreeCallArrays(arrays);
            return refused;
        }
    } else {
        // Without a change there is no conflict check before the follow-ups, so the built-in marks
        // are reset here instead.
        ResetBuiltInMarks();
    }
    // A per-page entry selected in the per-page dialog whose rule changes wait for the user.
    if (!printerSheet && changedId == CONTROL_PER_PAGE_LIST && HasControl(dialog, CONTROL_PER_PAGE_LIST) &&
        PerPageEntryAwaitsConfirmation()) {
        if (!ConfirmPerPageChanges()) {
            FreeCallArrays(arrays);
            return CST_RESULT_PER_PAGE_NO;
        }
        // Kept as the result to the end: the remaining passes still run after the user's consent.
        result = CST_RESULT_PER_PAGE_OK;
        WritePerPagePendingValues();
    }

    BuiltInChange builtIn[BUILTIN_CHANGE_ENTRIES] = {}, silent[BUILTIN_CHANGE_ENTRIES] = {};
    BOOL builtInEntries = FALSE, silentEntries = FALSE;
    // With displayConstMsg 0 the rules gather no messages and so raise no question, yet their
    // changes are applied below.
    BOOL ruleMessages = arraysOk && CollectFollowUps(dialog, changedId, printerSheet, arrays.applied, followUpText,
                                                     BUILTIN_TEXT_UNITS, displayConstMsg != 0, changed);
    BOOL builtInMessages = FALSE;
    // Built-in follow-ups are collected for these controls only. Their messages join those of the
    // rules in one text, so the user is asked once for both.
    if (IsBindingChangeControl(changedId) || changedId == CONTROL_OPTION_LIST || changedId == CONTROL_OPTION_VALUE ||
        changedId == 1149 || changedId == 1208 || changedId == CONTROL_PER_PAGE_SETTING || changedId == 2189 ||
        changedId == 2190 || changedId == 2266)
        builtInMessages = CollectBuiltInFollowUps(dialog, changedId, builtIn, followUpText, &builtInEntries);
    // Without a changed control, as when changedId is 0, the follow-ups are applied without
    // asking.
    if (changed && (ruleMessages || builtInMessages) && !ConfirmFollowUps(followUpText)) {
        // Nothing of this call's follow-ups may be written later.
        for (INT32 r = 0; arraysOk && r < arrays.ruleCount; r++)
            if (arrays.applied[r])
                ClearPending(GetRuleTargetItem(printerSheet, r));
        static const INT32 kStaplePunch[] = {ITEMPOS_STAPLE_OP, ITEMPOS_HOLEPUNCH_OP};
        // These two items may hold a pending value that no applied flag records, so the loop above
        // would miss it.
        for (INT32 position : kStaplePunch)
            if (ItemPositions[position] > 0)
                ClearPending(ItemPositions[position]);
        FreeCallArrays(arrays);
        return CST_RESULT_DECLINED;
    }
    if (arraysOk)
        ApplyRuleFollowUps(dialog, changedId, printerSheet, arrays.applied);
    if (builtInEntries)
        ApplyChangeList(dialog, builtIn);
    // Collected after the changes above are written, so that these changes build on the new
    // values. They go in without a question.
    CollectSilentChanges(dialog, silent, &silentEntries);
    if (silentEntries)
        ApplyChangeList(dialog, silent);

    // EvaluatePerPageLists stands before the test of changed so that the lists are evaluated on
    // each call that gets here, while the notice appears only after a real change.
    if (!printerSheet && EvaluatePerPageLists(dialog, changedId) && changed)
        ShowPerPageChangedInfo();
    UpdateGreyingAndIconFlags(dialog, changedId, printerSheet);
    // Has to precede FillHintLists, which only adds: numbers of rules that no longer hold would
    // otherwise stay in the lists.
    ClearHintLists();
    RunRuleActionPass(dialog, changedId, RULE_GROUP_FOLLOW_UP, printerSheet);
    if (!printerSheet)
        RunRuleActionPass(dialog, changedId, RULE_GROUP_PER_PAGE, FALSE);
    if (arraysOk)
        MarkUnavailableValues(dialog, changedId, printerSheet, arrays);
    FillHintLists(dialog, changedId);
    // A second run against the final values, without a text buffer. Its result is not used, as the
    // change has already been accepted.
    CheckBuiltInConflicts(dialog, changedId, NULL, 0, FALSE);
    // Follows MarkUnavailableValues, which frees the value tooltips.
    CollectRuleTooltips(dialog, changedId, printerSheet, StopIconTable);
    if (g_pfnRefreshStopIcons)
        g_pfnRefreshStopIcons(dialog);
    InvalidateDialog(dialog);
    FreeCallArrays(arrays);
    return result;
}

// Refreshes the facts about the printer in g_ConstraintEnv before the passes run. The name is read
// first because the access and mono queries need it.
int CheckConstraints(HWND dialog, HANDLE page, INT32 changedId, BOOL printerSheet, INT32 displayConstMsg)
{
    PageContext *context = GetConstraintContext(dialog);
    HANDLE printer = GetPrinterHandle(context);
    WCHAR name[PRINTER_NAME_UNITS] = {};
    GetPrinterNameText(printer, name, PRINTER_NAME_UNITS);
    g_ConstraintEnv.bAdminAccess = HasPrinterAdminAccess(name);
    g_ConstraintEnv.bRawOnly = IsRawOnlyPrinter(printer) != 0;
    g_ConstraintEnv.bNT6 = IsNT6OrLater();
    g_ConstraintEnv.bRemote = IsRemotePrinter(printer);
    g_ConstraintEnv.bMono = IsMonoDriver(printer, name);
    if (changedId != 0)
        InvalidateDialog(dialog);
    // A changedId of 0 stands for a check without a user change: nothing is refused and the
    // follow-ups need no consent.
    return RunConstraintPasses(dialog, page, changedId, printerSheet, displayConstMsg, changedId != 0);
}

extern "C" TQ_EXPORT int WINAPI DoConstraints(int noUi, HWND dialog, HANDLE page, WORD changedId, int option)
{
    // Reset before the early return below, so that a call without a context does not leave the
    // state of an earlier dialog behind.
    g_PaperListsBuilt = FALSE;
    // Any negative option becomes -1, the one value the passes compare with for "no device
    // option": -5 gives -1, while 0 is a real option.
    g_SelectedDeviceOption = option > -1 ? option : -1;
    PageContext *context = GetConstraintContext(dialog);
    if (!context || !context->pHost)
        return CST_RESULT_NONE;
    DeviceOption *devOption = GetDevOptionPtr(context);
    SheetWorkArea *work = GetSheetWorkArea(context);
    OEMDEV *oem = GetOEMDevPtr(context);
    s_Call.oem = g_SelectedDeviceOption == -1 ? oem : NULL;
    s_Call.work = work;
    g_PaperListsBuilt = work ? work->bPaperListsBuilt != 0 : FALSE;
    // Points each item at its field for this call. It must come after s_Call and the globals are
    // set and before any pass, since the passes read and write through these pointers.
    BindConstraintItems(dialog, changedId, g_pConstraintItems, oem, devOption, work);
    // Without the record the user is asked, as the record's default does.
    INT32 displayConstMsg = devOption ? devOption->DisplayConstMsg : 1;
    if (changedId == CONTROL_PER_PAGE_SETTING)
        BindPerPageItems(g_pConstraintItems);
    BOOL printerSheet = context->pHost->dwSheetKind == UI_SHEET_PRINTER;
    // With noUi the call ends with the items bound and nothing checked, shown or changed by the
    // passes.
    if (noUi)
        return CST_RESULT_NONE;
    return CheckConstraints(dialog, page, changedId, printerSheet, displayConstMsg);
}
