// The per-page rules over the per-page lists, their scratch copies and collected messages, the
// staple check against the binding position, and the boxes that tell and ask the user.
#include "per_page_rules.h"

#include <stdlib.h>
#include <string.h>
#include "builtin_constraints.h"
#include "constraint_items.h"
#include "constraint_tables.h"
#include "greying.h"
#include "model_info.h"
#include "option_tables.h"
#include "page_context.h"
#include "rule_eval.h"
#include "settings_queries.h"
#include "stop_icons.h"

// The first index is the per-page list, the second the entry counted from 0. An entry past
// g_PerPageWorkSlots gets no slot: it is still evaluated and marked, but has no copy and collects
// no messages.
PerPageWorkSlot PerPageWorkTable[PER_PAGE_WORK_LISTS][PER_PAGE_WORK_SLOTS];
DWORD g_PerPageWorkSlots;

#define CONTROL_PER_PAGE_LIST 1539
#define CONTROL_BINDING 1159
#define OPTION_MARKED_AT 40            // the per-page list table's flag: a rule changed an entry
#define CHANGED_INFO_SLOT 400
#define CHANGED_INFO_CAPTION 8
#define CONFIRM_TEXT_SLOT 147
#define CONFIRM_CAPTION_SLOT 0
#define CONFIRM_TEXT_UNITS 1024
#define EDIT_LINES_MIN 20

// ---- the work table

BOOL AllocPerPageWorkTable(void)
{
    // Blocks from an earlier call go first, since the loop below overwrites the pointers without
    // looking at them.
    FreePerPageWorkTable();
    DWORD n = g_pModelInfo ? g_pModelInfo->PPS_LVEditLines : EDIT_LINES_MIN;
    // A model value of 5 gives 20 slots and 300 gives 256, the table's width.
    n = n < EDIT_LINES_MIN ? EDIT_LINES_MIN : (n > PER_PAGE_WORK_SLOTS ? PER_PAGE_WORK_SLOTS : n);
    // At least one, because calloc may return null for zero bytes and that would look like a
    // failure. AddMessage works out the same room, so the rule count must not grow without a new
    // allocation.
    DWORD rules = g_ConstraintTables.ruleCount > 0 ? (DWORD)g_ConstraintTables.ruleCount : 1;
    // Set before the blocks exist, so after a failure Slot can hand out slots with null members;
    // its users test hCopy and messages first.
    g_PerPageWorkSlots = n;
    for (DWORD c = 0; c < PER_PAGE_WORK_LISTS; c++)
        for (DWORD j = 0; j < n; j++) {
            PerPageWorkSlot &slot = PerPageWorkTable[c][j];
            slot.hCopy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(PerPageEntry));
            slot.messages = (DWORD *)calloc(rules, sizeof(DWORD));
            if (!slot.hCopy || !slot.messages) {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return FALSE;
            }
        }
    return TRUE;
}

void FreePerPageWorkTable(void)
{
    // Walks the full width of the table, not just the filled slots: unused ones are zero,
    // GlobalFree is guarded and free accepts null.
    for (auto &list : PerPageWorkTable)
        for (PerPageWorkSlot &slot : list) {
            if (slot.hCopy)
                GlobalFree(slot.hCopy);
            free(slot.messages);
            slot = PerPageWorkSlot{};
        }
    g_PerPageWorkSlots = 0;
}

static PerPageWorkSlot *Slot(INT32 c, INT32 j)
{
    if (c < 0 || c >= PER_PAGE_WORK_LISTS || j < 0 || (DWORD)j >= g_PerPageWorkSlots)
        return NULL;
    return &PerPageWorkTable[c][j];
}

// Adds a message number to the slot's list unless it is there; the list holds one per rule.
static void AddMessage(PerPageWorkSlot *slot, DWORD number)
{
    if (!slot || !slot->messages)
        return;
    DWORD room = g_ConstraintTables.ruleCount > 0 ? (DWORD)g_ConstraintTables.ruleCount : 1;
    for (DWORD i = 0; i < slot->count; i++)
        if (slot->messages[i] == number)
            return;
    if (slot->count < room)
        slot->messages[slot->count++] = number;
}

// ---- the per-page list table's flags

static void SetListChanged(INT32 c, DWORD value)
{
    // Row c of the option table stands for list c; a row with an empty keyword is unused and left
    // alone.
    OptionTable *table = FindOptionTable("PerPageListTable");
    BYTE *entry = table && c >= 0 && (DWORD)c < table->capacity ? OptionTableEntry(table, (DWORD)c) : NULL;
    if (entry && ((const OptionEntry *)entry)->szKeyword[0])
        memcpy(entry + OPTION_MARKED_AT, &value, sizeof value);
}

static void ClearListFlags(void)
{
    OptionTable *table = FindOptionTable("PerPageListTable");
    for (DWORD i = 0; table && i < table->capacity; i++) {
        BYTE *entry = OptionTableEntry(table, i);
        if (!entry || !((const OptionEntry *)entry)->szKeyword[0])
            break;
        memset(entry + OPTION_MARKED_AT, 0, sizeof(DWORD));
    }
}

// ---- evaluation

static BOOL HoldsPerPageList(HWND dialog)
{
    return dialog && ConstraintWindow && ConstraintWindow->HasControl(dialog, CONTROL_PER_PAGE_LIST);
}

static BOOL IsCurrentEntry(INT32 c, INT32 j)
{
    // nEntry counts from 1 while j counts from 0: nEntry 3 is the entry at j 2, and nEntry 0
    // matches no entry.
    return c == g_PerPageDialogState.nListIndex && j + 1 == g_PerPageDialogState.nEntry;
}

// The field of an entry that a per-page item stands for, with its width in bytes.
static BYTE *EntryField(void *entry, const ConstraintItem *item, INT32 *width)
{
    WCHAR keyword[ITEM_KEYWORD_UNITS + 1] = {};
    memcpy(keyword, item->keyword, sizeof item->keyword);
    INT32 kind = 0;
    // One item gives the same place in any two entries, which the comparison in
    // EvaluatePerPageEntry depends on. Kinds that are neither four nor two bytes wide count as one
    // byte.
    BYTE *field = (BYTE *)BindPerPageField((BYTE *)entry, keyword, &kind);
    *width = (kind == ITEM_VALUE_I32) ? 4 : (kind == ITEM_VALUE_I16 || kind == ITEM_VALUE_U16) ? 2 : 1;
    return field;
}

// Writes v into the copy's field of a per-page item, by the item's value kind.
static void WriteCopyField(BYTE *copy, INT32 item, const ConstraintItem *it, INT32 v)
{
    INT32 width;
    BYTE *field = copy ? EntryField(copy, it, &width) : NULL;
    if (field)
        WriteItemValue(item, field, v);
}

// Whether the changed control belongs to one of the rule's conditions other than the last. With
// three conditions the first two are checked; a single condition leaves none to check and gives
// FALSE.
static BOOL ConditionBeforeLastIsChanged(const ConstraintRule *rule, INT32 r, INT32 changedId)
{
    if (rule->conditionCount < 2)
        return FALSE;
    for (INT32 i = 0; i < rule->conditionCount - 1; i++) {
        const ConstraintItem *it = GetConstraintItem(GetRuleConditionItem(r, i));
        if (it && it->controlId == changedId)
            return TRUE;
    }
    return FALSE;
}

// Runs each rule of the per-page group against one entry, to which BindPerPageItemsToEntry must
// already have bound the items. Proposed field values go into the slot's copy; the entry itself
// gets only its fgConflict mark. `changed` is set in the per-page dialog alone, and the result can
// be TRUE only outside it.
BOOL EvaluatePerPageEntry(HWND dialog, INT32 changedId, PerPageEntry *e, BOOL inDialog, INT32 *changed, INT32 j,
                          INT32 c, INT32 *staple)
{
    BOOL result = FALSE;
    PerPageWorkSlot *slot = Slot(c, j);
    BYTE *copy = slot && slot->hCopy ? (BYTE *)GlobalLock(slot->hCopy) : NULL;
    // A fresh copy on each run discards what earlier evaluations proposed.
    if (copy)
        memcpy(copy, e, sizeof *e);
    BOOL current = inDialog && IsCurrentEntry(c, j);
    for (const RuleGroupRow &group : RuleGroupTable) {
        if (group.group != RULE_GROUP_PER_PAGE)
            continue;
        for (INT32 r = group.first; r < group.first + group.count; r++) {
            const ConstraintRule *rule = &g_ConstraintTables.rules[r];
            INT32 truth = 0;
            // The rules are tried whatever control changed, since the restrict argument is FALSE.
            // One that cannot be evaluated is passed over like one that does not hold.
            if (EvaluateRule(dialog, changedId, r, rule->conditionCount, FALSE, NULL, &truth) != RULE_EVALUATED ||
                !truth)
                continue;
            INT32 item = GetRuleTargetItem(FALSE, r);
            ConstraintItem *it = GetConstraintItem(item);
            if (!it || !it->value)
                continue;
            INT32 x = ValueToIndex(rule->result.value, item);
            if (x == RULE_VALUE_NO_ENTRY)
                continue;
            INT32 v = IndexToValue(item, x);
            // A target that already has the wanted value needs no mark and no message. For a
            // per-page item the reading comes from the entry, not the copy, so when two rules set
            // the same field the later one wins.
            if (v == RULE_VALUE_EMPTY_TARGET || v == ReadItemValue(it->value, item))
                continue;
            if (it->controlKind == ITEM_KIND_PER_PAGE) {
                // Tells EvaluatePerPageLists that a rule decided the staple position, so the
                // built-in staple check does not run afterwards and override it.
                if (item == ItemPositions[ITEMPOS_PER_PAGE_STAPLE])
                    *staple = 1;
                if (inDialog) {
                    *changed = 1;
                    if (current) {
                        e->fgConflict = 1;
                        INT32 width;
                        const BYTE *mine = EntryField(&g_PerPageDialogState.CurrentEntry, it, &width);
                        const BYTE *theirs = EntryField(e, it, &width);
                        // The dialog holds its own record beside the list entry. When the two
                        // differ in this field, the rule neither sets wRuleChanged nor touches the
                        // copy, so no change is proposed for that field.
                        if (mine && theirs && !memcmp(mine, theirs, (size_t)width)) {
                            g_PerPageDialogState.wRuleChanged = 1;
                            WriteCopyField(copy, item, it, v);
                        }
                    }
                } else {
                    SetListChanged(c, 1);
                    e->fgConflict = 1;
                    if (slot)
                        slot->changed = 1;
                    WriteCopyField(copy, item, it, v);
                    if (ConditionBeforeLastIsChanged(rule, r, changedId))
                        result = TRUE;
                }
            } else {
                if (inDialog) {
                    *changed = 1;
                    if (current) {
                        e->fgConflict = 1;
                        g_PerPageDialogState.wRuleChanged = 1;
                    }
                } else {
                    SetListChanged(c, 1);
                    e->fgConflict = 1;
                    if (slot)
                        slot->changed = 1;
                }
                // A target that is not a per-page item has no field in the copy, so its new value
                // is kept in the item itself.
                it->pendingValue = v;
            }
            for (INT32 a = 0; rule->actions && a < rule->actionCount; a++)
                if (rule->actions[a].opcode == RULE_ACTION_FOLLOW_UP_MESSAGE)
                    AddMessage(slot, (DWORD)rule->actions[a].value);
        }
    }
    if (copy)
        GlobalUnlock(slot->hCopy);
    return result;
}

BOOL CheckPerPageStapleConflict(HWND dialog, const PerPageEntry *entry, INT32 *message, INT32 *value)
{
    *message = 0;
    *value = 0;
    PageContext *context = GetConstraintContext(dialog);
    const OEMDEV *oem = GetOEMDevPtr(context);
    const ModelInfo *model = g_pModelInfo;
    if (!oem || !model || !entry || !oem->CoverMFP.bUsePerPageSet)
        return FALSE;
    INT32 staple = 0;
    INT code = GetBindingPosition(model, oem->nOrientation, oem);
    // The entry's staple code is first mapped to the numbering the binding check takes; a code
    // that cannot be mapped counts as no conflict.
    if (!MapPerPageStapleCode(entry->nStaple, &staple) || !GetStapleConflictMessage(model, staple, code))
        return FALSE;
    *message = PER_PAGE_CONFLICT_MESSAGE;
    *value = PER_PAGE_STAPLE_RESET;
    return TRUE;
}

// Must follow EvaluatePerPageEntry for the same entry, because it examines the copy that call
// refreshed and adds to the same message list. On a conflict with the binding position the reset
// value goes into the copy, not the entry.
BOOL CheckPerPageStaple(HWND dialog, INT32 changedId, PerPageEntry *e, BOOL inDialog, INT32 *changed, INT32 j,
                        INT32 c)
{
    BOOL result = FALSE;
    PerPageWorkSlot *slot = Slot(c, j);
    PerPageEntry *copy = slot && slot->hCopy ? (PerPageEntry *)GlobalLock(slot->hCopy) : NULL;
    INT32 message = 0, value = 0;
    INT32 item = ItemPositions[ITEMPOS_PER_PAGE_STAPLE];
    const ConstraintItem *it = item > 0 ? GetConstraintItem(item) : NULL;
    INT32 current = it && it->value ? ReadItemValue(it->value, item) : e->nStaple;
    // An entry that already holds the reset value 255 has nothing to change and gets no mark.
    if (CheckPerPageStapleConflict(dialog, copy ? copy : e, &message, &value) && value != current) {
        if (inDialog) {
            *changed = 1;
            if (IsCurrentEntry(c, j)) {
                e->fgConflict = 1;
                if (g_PerPageDialogState.CurrentEntry.nStaple == e->nStaple) {
                    g_PerPageDialogState.wRuleChanged = 1;
                    if (copy)
                        copy->nStaple = (SHORT)value;
                }
            }
        } else {
            SetListChanged(c, 1);
            e->fgConflict = 1;
            if (slot)
                slot->changed = 1;
            if (copy)
                copy->nStaple = (SHORT)value;
            PageContext *context = GetConstraintContext(dialog);
            const OEMDEV *oem = GetOEMDevPtr(context);
            // Only a change of a binding control makes the result TRUE; a conflict met through
            // another control is still marked and reset in the copy.
            if (oem && oem->CoverMFP.bUsePerPageSet &&
                (IsBindingChangeControl(changedId) || changedId == CONTROL_BINDING))
                result = TRUE;
        }
        AddMessage(slot, (DWORD)message);
    }
    if (copy)
        GlobalUnlock(slot->hCopy);
    return result;
}

// The order per entry matters: empty the message count, bind the items, clear the marks, apply the
// rules, then run the staple check. Without the binding the rules would read the previous entry,
// because conditions are read through the items' value pointers.
BOOL EvaluatePerPageLists(HWND dialog, INT32 changedId)
{
    BOOL inDialog = HoldsPerPageList(dialog);
    ClearListFlags();
    PageContext *context = GetConstraintContext(dialog);
    SheetWorkArea *work = GetSheetWorkArea(context);
    INT32 staple = 0;   // once set, the staple check is left out for the rest of the call
    BOOL result = FALSE;
    for (INT32 c = 0; c < PER_PAGE_WORK_LISTS; c++) {
        InterSheetListRec *list = inDialog ? g_PerPageDialogState.pLists[c] : (work ? work->pInterSheetLists[c] : NULL);
        if (!list || !list->pEntries)
            continue;
        INT32 accumulated = 0;
        for (DWORD j = 0; j < list->ISPerPageNum; j++) {
            PerPageEntry *e = &list->pEntries[j];
            PerPageWorkSlot *slot = Slot(c, (INT32)j);
            if (slot)
                slot->count = 0;
            BindPerPageItemsToEntry(e);
            // In the per-page dialog just the selected entry loses its marks; the other entries
            // keep theirs.
            if (!inDialog) {
                e->fgConflict = 0;
                e->fgDeclined = 0;
            } else if (IsCurrentEntry(c, (INT32)j)) {
                e->fgConflict = 0;
                e->fgDeclined = 0;
                g_PerPageDialogState.wRuleChanged = 0;
                g_PerPageDialogState.bDeclined = 0;
            }
            INT32 changed = 0;
            result |= EvaluatePerPageEntry(dialog, changedId, e, inDialog, &changed, (INT32)j, c, &staple);
            if (g_pModelInfo && g_pModelInfo->PPS_Staple && !staple)
                result |= CheckPerPageStaple(dialog, changedId, e, inDialog, &changed, (INT32)j, c);
            accumulated |= changed;
        }
        if (inDialog && accumulated)
            SetListChanged(c, 1);
    }
    return result;
}

// ---- what the user is told and asked

void ShowPerPageChangedInfo(void)
{
    WCHAR text[MESSAGE_SLOT_UNITS], caption[MESSAGE_SLOT_UNITS];
    GetMessageTableText(MSGTBL_MESSAGE, CHANGED_INFO_SLOT, text, MESSAGE_SLOT_UNITS);
    GetMessageTableText(MSGTBL_MESSAGE, CHANGED_INFO_CAPTION, caption, MESSAGE_SLOT_UNITS);
    ConvertNewlineEscapes(text);
    MessageBoxW(GetActiveWindow(), text, caption, MB_ICONINFORMATION);
}

static PerPageEntry *CurrentListEntry(void)
{
    const PerPageDialogState &state = g_PerPageDialogState;
    InterSheetListRec *list =
        state.nListIndex >= 0 && state.nListIndex < INTER_SHEET_LISTS ? state.pLists[state.nListIndex] : NULL;
    // The dialog counts entries from 1, so 0 becomes -1 here and gives null.
    INT32 at = state.nEntry - 1;
    if (!list || !list->pEntries || at < 0 || (DWORD)at >= list->ISPerPageNum)
        return NULL;
    return &list->pEntries[at];
}

BOOL PerPageEntryAwaitsConfirmation(void)
{
    const PerPageEntry *entry = CurrentListEntry();
    return entry && entry->fgConflict && g_PerPageDialogState.wRuleChanged;
}

BOOL ConfirmPerPageChanges(void)
{
    WCHAR text[CONFIRM_TEXT_UNITS] = {}, line[MESSAGE_SLOT_UNITS], caption[MESSAGE_SLOT_UNITS];
    GetMessageTableText(MSGTBL_CHANGE, CONFIRM_TEXT_SLOT, text, CONFIRM_TEXT_UNITS);
    int used = lstrlenW(text);
    // A text that ends in an escape other than a line break ends its own line.
    BOOL ownEnd = used >= 2 && text[used - 2] == L'\\' && text[used - 1] != L'n';
    if (!ownEnd && used < CONFIRM_TEXT_UNITS - 1)
        text[used++] = L'\n';
    PerPageWorkSlot *slot = Slot(g_PerPageDialogState.nListIndex, g_PerPageDialogState.nEntry - 1);
    for (DWORD i = 0; slot && slot->messages && i < slot->count && used < CONFIRM_TEXT_UNITS - 1; i++) {
        GetMessageTableText(MSGTBL_CHANGE, (int)slot->messages[i], line, MESSAGE_SLOT_UNITS);
        // lstrcpynW cuts the line to the units left and terminates it: with 1000 used, at most 23
        // units fit. The line feed then replaces that terminator, which is why one is written
        // again after the loop.
        lstrcpynW(text + used, line, CONFIRM_TEXT_UNITS - used);
        used = lstrlenW(text);
        if (used < CONFIRM_TEXT_UNITS - 1)
            text[used++] = L'\n';
    }
    text[used < CONFIRM_TEXT_UNITS ? used : CONFIRM_TEXT_UNITS - 1] = 0;
    ConvertNewlineEscapes(text);
    GetMessageTableText(MSGTBL_CHANGE, CONFIRM_CAPTION_SLOT, caption, MESSAGE_SLOT_UNITS);
    if (MessageBoxW(GetActiveWindow(), text, caption, MB_ICONQUESTION | MB_YESNO) == IDNO) {
        // The refusal is noted in the dialog's record, in the list entry and in bDeclined. The
        // next EvaluatePerPageLists run in the dialog clears the latter two while the entry is
        // still selected.
        g_PerPageDialogState.CurrentEntry.fgDeclined = 1;
        PerPageEntry *entry = CurrentListEntry();
        if (entry)
            entry->fgDeclined = 1;
        g_PerPageDialogState.bDeclined = 1;
        return FALSE;
    }
    return TRUE;
}
