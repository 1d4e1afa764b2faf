// Greying, information icons and tooltip lines from the constraint rules and the built-in
// conditions, after each constraint check.
#include "greying.h"

#include <stdlib.h>
#include <string.h>
#include "builtin_constraints.h"
#include "constraint_tables.h"
#include "device_option_defs.h"
#include "dialog_routines.h"
#include "form_list.h"
#include "model_info.h"
#include "option_tables.h"
#include "page_context.h"
#include "paper_size_list.h"
#include "rule_eval.h"
#include "ui_startup.h"

DeviceStateFlags g_DeviceStateFlags;
WatermarkCounts g_WatermarkCounts;
// Starts at -1, which stands for no preset chosen; the conditions for icons 1927 and 1929 test for
// an index of 0 or more before they rely on it.
PresetSelection g_PresetSelection = {-1};
// May be null. The list helpers below then answer as for an empty list without a selection (0
// entries, selection -1, item data 0), and no control is enabled, disabled or given the focus.
const GreyingWindowOps *GreyingWindow;
BOOL (*g_pfnIsDownloadToolInstalled)(void);

#define CONTROL_PER_PAGE_LIST 1539
#define CONTROL_CUSTOM_PAPERS 1547
#define CONTROL_WATERMARKS 1280
#define CONTROL_WATERMARK_EDIT_LIST 1681
#define CONTROL_PRESETS 1907
#define TOOLTIP_HEADER_SLOT 1
// Value indexes that stand for no single option entry: RULE_VALUE_DEFAULT_PAPER and 0xFFFC to
// 0xFFFF. EnableTargetControls then acts on the whole radio group instead of looking up one
// button.
#define RADIO_ALL_BUTTONS(x) ((x) == RULE_VALUE_DEFAULT_PAPER || ((x) >= 0xFFFC && (x) <= 0xFFFF))
#define CUSTOM_PAPERS_MAX 10
#define WATERMARKS_MAX 30
#define USER_WATERMARKS_MAX 20
#define SHARED_PRESETS_MAX 20
#define PERSONAL_PRESETS_MAX 30
// The masked flags are compared for equality with 0x20, so 0x20 alone means the edit state, while
// 0x60 (both bits set) does not.
#define WORK_FLAGS_WATERMARK_MASK 0x60
#define WORK_FLAGS_WATERMARK_EDIT 0x20
#define PRESET_SCOPE_AT 4      // i32: 0 shared, 1 personal
#define PRESET_BUILTIN_AT 776  // u16 of the preset's header
#define WATERMARK_KEYWORD_AT 4 // the watermark list entries' item data: i32 kind, then a keyword

// ---- window answers

static BOOL Holds(HWND dialog, INT32 id)
{
    // The common guard of the window helpers: an id of 0 or less, a missing ConstraintWindow or a
    // control absent from this dialog all give FALSE, so the callers can pass ids from the tables
    // without checking them first.
    return id > 0 && ConstraintWindow && ConstraintWindow->HasControl(dialog, id);
}

static PageContext *ContextOf(HWND dialog)
{
    return GetConstraintContext(dialog);
}

static INT32 ListCount(HWND dialog, INT32 id)
{
    return GreyingWindow && Holds(dialog, id) ? GreyingWindow->ListCount(dialog, id) : 0;
}

static INT32 ListSelection(HWND dialog, INT32 id)
{
    return GreyingWindow && Holds(dialog, id) ? GreyingWindow->ListSelection(dialog, id) : -1;
}

static LONG_PTR ListItemData(HWND dialog, INT32 id, INT32 index)
{
    // A negative index, which is what ListSelection gives without a selection, yields 0 here. The
    // readers of item data treat both 0 and -1 (the list controls' error value) as an entry
    // without data.
    return GreyingWindow && Holds(dialog, id) && index >= 0 ? GreyingWindow->ListItemData(dialog, id, index) : 0;
}

static void EnableControl(HWND dialog, INT32 id, BOOL enable)
{
    if (GreyingWindow && Holds(dialog, id))
        GreyingWindow->EnableControl(dialog, id, enable);
}

// ---- whether a rule counts

static const ConstraintRule *Rule(INT32 r)
{
    return (r >= 0 && r < g_ConstraintTables.ruleCount) ? &g_ConstraintTables.rules[r] : NULL;
}

// Compares a fixed-width rule keyword with a fixed-width ANSI option keyword. Both are copied into
// zeroed buffers with a spare unit, so a keyword that fills its field without a terminator still
// ends. The copies take the full width, so `a` must have RULE_KEYWORD_UNITS readable units and
// `ansi` OPTION_KEYWORD_LEN readable bytes.
static BOOL KeywordEquals(const WCHAR *a, LPCSTR ansi)
{
    WCHAR wide[RULE_KEYWORD_UNITS + 1] = {}, own[RULE_KEYWORD_UNITS + 1] = {};
    char copy[OPTION_KEYWORD_LEN + 1] = {};
    memcpy(copy, ansi, OPTION_KEYWORD_LEN);
    MultiByteToWideChar(CP_ACP, 0, copy, -1, wide, RULE_KEYWORD_UNITS);
    memcpy(own, a, RULE_KEYWORD_UNITS * sizeof(WCHAR));
    return lstrcmpW(own, wide) == 0;
}

// Points the value of each per-page item at the matching field of one list entry, so that a rule
// evaluated next tests that entry. The items are shared and stay bound until something binds them
// again, so the entry must outlive that use. An item whose keyword names no field keeps its former
// pointer.
void BindPerPageItemsToEntry(PerPageEntry *entry)
{
    for (ConstraintItem *item = g_pConstraintItems; item && item->keyword[0]; item++) {
        if (item->controlKind != ITEM_KIND_PER_PAGE)
            continue;
        WCHAR keyword[ITEM_KEYWORD_UNITS + 1] = {};
        memcpy(keyword, item->keyword, sizeof item->keyword);
        INT32 kind = 0;
        void *field = BindPerPageField((BYTE *)entry, keyword, &kind);
        if (field) {
            item->value = field;
            item->valueKind = kind;
        }
    }
}

// The sheet's per-page list that the settings choose; null when none or empty.
static InterSheetListRec *ChosenPerPageList(HWND dialog)
{
    PageContext *context = ContextOf(dialog);
    const OEMDEV *oem = GetOEMDevPtr(context);
    SheetWorkArea *work = GetSheetWorkArea(context);
    OptionTable *table = FindOptionTable("PerPageListTable");
    if (!oem || !work || !table)
        return NULL;
    // The option table and pInterSheetLists run in parallel, so the loop stops at the shorter of
    // the two and at the first empty keyword.
    for (DWORD i = 0; i < table->capacity && i < INTER_SHEET_LISTS; i++) {
        const BYTE *entry = OptionTableEntry(table, i);
        if (!entry || !((const OptionEntry *)entry)->szKeyword[0])
            break;
        // The setting holds an option id, not a position: if the third table entry carries the id
        // in nPerPageList, the list at index 2 is taken.
        if (OptionEntryId(entry) != oem->CoverMFP.nPerPageList)
            continue;
        InterSheetListRec *list = work->pInterSheetLists[i];
        // The first entry with the id decides. When its list is missing or empty the result is
        // null, and no later entry is tried.
        return (list && list->ISPerPageNum && list->pEntries) ? list : NULL;
    }
    return NULL;
}

// Looks at the first `n` conditions alone, so a last condition that RuleCounts has left out does
// not make the rule a per-page one.
static BOOL HasPerPageCondition(const ConstraintRule *rule, INT32 r, INT32 n)
{
    for (INT32 i = 0; i < n && i < rule->conditionCount; i++) {
        const ConstraintItem *item = GetConstraintItem(GetRuleConditionItem(r, i));
        if (item && item->controlKind == ITEM_KIND_PER_PAGE)
            return TRUE;
    }
    return FALSE;
}

// Evaluates a rule for the greying and tooltip passes: TRUE when it holds. `all`: every
// condition (the value tooltips); else a rule of groups 1022 and 1025 with a target value leaves
// its last condition out.
static BOOL RuleCounts(HWND dialog, INT32 changedId, INT32 r, BOOL all)
{
    const ConstraintRule *rule = Rule(r);
    if (!rule)
        return FALSE;
    INT32 n = rule->conditionCount;
    // With three conditions and a target value, the first two are evaluated. With a single
    // condition n drops to 0, and the per-page branch below, which needs n above 0, is passed
    // over.
    if (!all && (rule->group == RULE_GROUP_FOLLOW_UP || rule->group == RULE_GROUP_PER_PAGE) && rule->target.value[0] &&
        n > 0)
        n--;
    INT32 result = RULE_NO_ITEM, truth = 0;
    if (rule->group == RULE_GROUP_PER_PAGE && n > 0 && HasPerPageCondition(rule, r, n)) {
        // A dialog that holds the per-page list is tested once, against whatever BindPerPageItems
        // binds. Other dialogs have no such list to work from, so there the rule is tried on each
        // entry of the list that the settings choose.
        if (Holds(dialog, CONTROL_PER_PAGE_LIST)) {
            BindPerPageItems(g_pConstraintItems);
            result = EvaluateRule(dialog, changedId, r, n, FALSE, NULL, &truth);
        } else {
            InterSheetListRec *list = ChosenPerPageList(dialog);
            if (!list)
                return FALSE;
            // The list has at least one entry here, so the loop always runs. One entry for which
            // the rule holds is enough, but an entry that cannot be evaluated replaces `result`
            // and the rule then does not count, even if another entry held. Entries giving false,
            // true, false make the rule count.
            result = RULE_EVALUATED;
            BOOL any = FALSE;
            for (DWORD e = 0; e < list->ISPerPageNum; e++) {
                BindPerPageItemsToEntry(&list->pEntries[e]);
                INT32 t = 0, one = EvaluateRule(dialog, changedId, r, n, FALSE, NULL, &t);
                if (one != RULE_EVALUATED)
                    result = one;
                else if (t)
                    any = TRUE;
            }
            truth = any;
        }
    } else {
        result = EvaluateRule(dialog, changedId, r, n, FALSE, NULL, &truth);
    }
    if (result != RULE_EVALUATED || !truth)
        return FALSE;
    // When the check concerns one device option, a rule that holds still counts only if its target
    // keyword is that option's keyword. An option id that is not among the definitions lets no
    // rule count; -1 skips this filter.
    if (g_SelectedDeviceOption > -1) {
        for (const DeviceOptionDef *d = g_pDevOptionDefs; d && d->szKeyword[0]; d++)
            if (d->nId == g_SelectedDeviceOption)
                return KeywordEquals(rule->target.keyword, d->szKeyword);
        return FALSE;
    }
    return TRUE;
}

// Null when the table has no row for the group; the callers treat that as a group without rules.
static const RuleGroupRow *GroupRow(INT32 group)
{
    for (const RuleGroupRow &row : RuleGroupTable)
        if (row.group == group)
            return &row;
    return NULL;
}

// ---- greying and icon flags

void UpdateGreyingAndIconFlags(HWND dialog, INT32 changedId, BOOL printerSheet)
{
    // Resets the icon rows whose control is in this dialog and leaves those of other dialogs
    // alone. This has to come before any tooltip line is collected, because lines are appended to
    // `text`; clearing `flags` also lets AddHeader write the header again.
    for (StopIconEntry *row = StopIconTable; row->iconControlId; row++)
        if (Holds(dialog, row->iconControlId)) {
            row->shown = 0;
            row->flags = 0;
            row->text[0] = 0;
        }
    const RuleGroupRow *groups[2] = {GroupRow(RULE_GROUP_FOLLOW_UP), GroupRow(RULE_GROUP_PER_PAGE)};
    // A rule has one target item, so the number of rules in both groups is enough room for all the
    // distinct targets: 12 and 5 rules can name at most 17 items.
    INT32 capacity = (groups[0] ? groups[0]->count : 0) + (groups[1] ? groups[1]->count : 0);
    if (capacity <= 0 || !g_pConstraintItems)
        return;
    // One record per target item, in which the results of all its rules are gathered before
    // anything is written to the item or its icon row.
    struct Met {
        INT32 item;
        BOOL disabled, icon;
    } *met = (Met *)calloc((size_t)capacity, sizeof(Met));
    if (!met)
        return;
    INT32 count = 0;
    for (const RuleGroupRow *group : groups) {
        for (INT32 r = group ? group->first : 0; group && r < group->first + group->count; r++) {
            const ConstraintRule *rule = Rule(r);
            if (!rule)
                continue;
            INT32 counts = -1;   // evaluated once per rule, when an action needs it
            for (INT32 a = 0; a < rule->actionCount && rule->actions; a++) {
                INT32 opcode = rule->actions[a].opcode;
                if (opcode != RULE_ACTION_GREY && opcode != RULE_ACTION_TOOLTIP)
                    continue;
                INT32 item = GetRuleTargetItem(printerSheet, r);
                const ConstraintItem *it = GetConstraintItem(item);
                // A target without a control in this dialog gets no record, so its disabled flag
                // stays as it was.
                if (!it || !Holds(dialog, it->controlId))
                    continue;
                INT32 at = 0;
                while (at < count && met[at].item != item)
                    at++;
                if (at == count) {
                    if (count == capacity)
                        continue;
                    // The target is recorded before the rule is evaluated. If none of its rules
                    // holds, the record keeps both flags FALSE, and that is what releases a
                    // control greyed by an earlier check.
                    met[count++].item = item;
                }
                if (counts < 0)
                    counts = RuleCounts(dialog, changedId, r, FALSE);
                // The flags are only ever set here, so one rule that holds is enough, and a later
                // rule that does not hold cannot undo it.
                if (counts && opcode == RULE_ACTION_GREY)
                    met[at].disabled = TRUE;
                if (counts && opcode == RULE_ACTION_TOOLTIP)
                    met[at].icon = TRUE;
            }
        }
    }
    for (INT32 i = 0; i < count; i++) {
        ConstraintItem *it = GetConstraintItem(met[i].item);
        // This changes the flag, not the window: the control itself follows when
        // EnableTargetControls or EnableByConstraintItem reads the flag.
        it->disabled = met[i].disabled;
        for (StopIconEntry *row = StopIconTable; row->iconControlId; row++)
            if (it->iconControlId && row->iconControlId == it->iconControlId)
                row->shown = met[i].icon;
    }
    free(met);
}

// Enables or disables one control; a control being disabled that has just changed gives the
// focus to the dialog.
static void ActOn(HWND dialog, INT32 id, BOOL enable, INT32 changedId)
{
    if (id <= 0 || !Holds(dialog, id))
        return;
    EnableControl(dialog, id, enable);
    // A disabled window that keeps the focus would leave the dialog without keyboard input, and
    // the control the user has just changed is the one likely to hold it.
    if (!enable && id == changedId && GreyingWindow)
        GreyingWindow->FocusDialog(dialog);
}

// Brings the controls of one rule target in line with its disabled flag, so
// UpdateGreyingAndIconFlags has to run first. Other kinds of item act on their own control; a
// radio item acts on the whole group or on the button of value index `x`. The related controls
// follow in either case.
void EnableTargetControls(HWND dialog, INT32 item, INT32 x, INT32 changedId)
{
    ConstraintItem *it = GetConstraintItem(item);
    if (!it)
        return;
    BOOL enable = it->disabled == 0;
    if (it->controlKind != ITEM_KIND_RADIO) {
        ActOn(dialog, it->controlId, enable, changedId);
    } else if (RADIO_ALL_BUTTONS(x)) {
        ActOn(dialog, it->controlId, enable, changedId);
        // Each button of a radio group is an item of its own with the same keyword. All of them
        // take the state of `it`; their own disabled flags are not read.
        for (ConstraintItem *other = g_pConstraintItems; other->keyword[0]; other++)
            if (other != it && ItemKeywordEqual(other->keyword, it->keyword))
                ActOn(dialog, other->controlId, enable, changedId);
    } else {
        // The button of the value the rule names.
        WCHAR name[ITEM_KEYWORD_UNITS] = {};
        const OptionEntry *entry = NULL;
        if (it->optionList && x >= 0) {
            const BYTE *p = (const BYTE *)it->optionList;
            // Option entries vary in size, so the one at index `x` is reached by stepping over
            // dwSize: x = 2 takes two steps and stops at the third entry. An empty keyword ends
            // the list, and a size of 0 must end it too, or the loop would stay on the same entry.
            for (INT32 i = 0; ((const OptionEntry *)p)->szKeyword[0] && ((const OptionEntry *)p)->dwSize; i++) {
                if (i == x) {
                    entry = (const OptionEntry *)p;
                    break;
                }
                p += ((const OptionEntry *)p)->dwSize;
            }
        }
        if (entry) {
            char keyword[OPTION_KEYWORD_LEN + 1] = {};
            memcpy(keyword, entry->szKeyword, OPTION_KEYWORD_LEN);
            MultiByteToWideChar(CP_ACP, 0, keyword, -1, name, ITEM_KEYWORD_UNITS);
            name[ITEM_KEYWORD_UNITS - 1] = 0;
        }
        // The rule's target may be any button of the group, so the item itself is compared first,
        // and the others with its keyword are searched when its value name differs.
        if (ItemKeywordEqual(it->valueName, name)) {
            ActOn(dialog, it->controlId, enable, changedId);
        } else {
            for (ConstraintItem *other = g_pConstraintItems; other->keyword[0]; other++)
                if (other != it && ItemKeywordEqual(other->keyword, it->keyword) &&
                    ItemKeywordEqual(other->valueName, name))
                    ActOn(dialog, other->controlId, enable, changedId);
        }
    }
    // The list of related ids ends at the first 0 or when all slots are used. They are those of
    // the target item, also when the button acted on above belongs to another item.
    for (int i = 0; i < ITEM_ID_SLOTS && it->relatedIds[i]; i++)
        ActOn(dialog, it->relatedIds[i], enable, changedId);
}

// Enables a control by its constraint item and returns the state asked for. A FALSE `flag`
// disables it whatever the rules say. Otherwise the first item with this control id that lists
// `ownerId` among its dialogs decides; an `ownerId` of 0 accepts any dialog, and a control without
// a matching item is enabled.
BOOL EnableByConstraintItem(HWND dialog, INT32 ownerId, INT32 controlId, BOOL flag)
{
    if (!flag) {
        EnableControl(dialog, controlId, FALSE);
        return FALSE;
    }
    BOOL enable = TRUE;
    for (const ConstraintItem *it = g_pConstraintItems; it && it->keyword[0]; it++) {
        if (it->controlId != controlId)
            continue;
        BOOL inDialog = ownerId == 0;
        for (int i = 0; !inDialog && i < ITEM_ID_SLOTS && it->dialogIds[i]; i++)
            inDialog = it->dialogIds[i] == ownerId;
        if (inDialog) {
            enable = it->disabled == 0;
            break;
        }
    }
    EnableControl(dialog, controlId, enable);
    return enable;
}

// ---- tooltip lines

static void AppendTip(LPWSTR text, INT32 slot, BOOL convert)
{
    WCHAR line[MESSAGE_SLOT_UNITS];
    GetMessageTableText(MSGTBL_TOOLTIP, slot, line, MESSAGE_SLOT_UNITS);
    if (convert)
        ConvertNewlineEscapes(line);
    // The limit passed is STOP_ICON_TEXT_UNITS for every caller, so `text` must have that much
    // room, whether it belongs to an icon row or to a value tip node.
    AppendHintLine(text, STOP_ICON_TEXT_UNITS, line);
}

// The flag keeps the header to one per row, however many rules and built-in conditions add lines;
// it is cleared together with the text in UpdateGreyingAndIconFlags.
static void AddHeader(StopIconEntry *row)
{
    if (row->flags & STOP_ICON_HEADER_ADDED)
        return;
    AppendTip(row->text, TOOLTIP_HEADER_SLOT, TRUE);
    row->flags |= STOP_ICON_HEADER_ADDED;
}

// Group 1023: the line on every unavailable entry of the target whose keyword is the rule's
// target value.
static void AddValueTips(const ConstraintRule *rule, const ConstraintItem *it, INT32 slot)
{
    WCHAR target[RULE_KEYWORD_UNITS + 1] = {};
    memcpy(target, rule->target.value, RULE_KEYWORD_UNITS * sizeof(WCHAR));
    const BYTE *p = (const BYTE *)it->optionList;
    for (; p && ((const OptionEntry *)p)->szKeyword[0] && ((const OptionEntry *)p)->dwSize;
         p += ((const OptionEntry *)p)->dwSize) {
        const OptionEntry *entry = (const OptionEntry *)p;
        // dwMarked is read as it stands, so the unavailable entries must have been marked before
        // the tooltips are collected.
        if (!entry->dwMarked || !KeywordEquals(target, entry->szKeyword))
            continue;
        // The tip belongs to the pair of control and option id. Without a node the line for this
        // entry is dropped and the walk goes on.
        ValueTipNode *node = AddValueTip(it->controlId, entry->nId);
        if (node)
            AppendTip(node->text, slot, FALSE);
    }
}

// Adds the tooltip lines of the rules that count, then those of the built-in conditions. Rows are
// filled only if `shown` is already set, so UpdateGreyingAndIconFlags must have run for the same
// change. Rules of the conflict group write to the value tips of single list entries instead of
// the icon rows.
void CollectRuleTooltips(HWND dialog, INT32 changedId, BOOL printerSheet, StopIconEntry *table)
{
    // The numbers added in this call, per row, for the duplicate test.
    struct Added {
        const StopIconEntry *row;
        INT32 slot;
    } added[TOOLTIP_NUMBERS_MAX];
    INT32 recorded = 0;
    const INT32 groups[3] = {RULE_GROUP_FOLLOW_UP, RULE_GROUP_CONFLICT, RULE_GROUP_PER_PAGE};
    for (INT32 group : groups) {
        const RuleGroupRow *g = GroupRow(group);
        for (INT32 r = g ? g->first : 0; g && r < g->first + g->count; r++) {
            const ConstraintRule *rule = Rule(r);
            INT32 counts = -1;
            for (INT32 a = 0; rule && rule->actions && a < rule->actionCount; a++) {
                if (rule->actions[a].opcode != RULE_ACTION_TOOLTIP)
                    continue;
                INT32 slot = rule->actions[a].value;
                const ConstraintItem *it = GetConstraintItem(GetRuleTargetItem(printerSheet, r));
                if (!it || !Holds(dialog, it->controlId))
                    continue;
                // Evaluated at the first tooltip action that needs it and kept for the rule's
                // other actions. The conflict group passes TRUE, so all its conditions are tested;
                // for the other groups RuleCounts may leave out the last one.
                if (counts < 0)
                    counts = RuleCounts(dialog, changedId, r, group == RULE_GROUP_CONFLICT);
                if (!counts)
                    continue;
                if (group == RULE_GROUP_CONFLICT) {
                    AddValueTips(rule, it, slot);
                    continue;
                }
                for (StopIconEntry *row = table; row && row->iconControlId; row++) {
                    if (!it->iconControlId || row->iconControlId != it->iconControlId || !row->shown)
                        continue;
                    BOOL seen = FALSE;
                    // The test is on the pair of row and number: two rules that give the same
                    // number to one icon add one line, while the same number beside another icon
                    // is added there as well.
                    for (INT32 i = 0; i < recorded && !seen; i++)
                        seen = added[i].row == row && added[i].slot == slot;
                    if (seen)
                        continue;
                    // Past the record's room a number is still shown, only no longer
                    // remembered for the duplicate test.
                    if (recorded < TOOLTIP_NUMBERS_MAX)
                        added[recorded++] = {row, slot};
                    AddHeader(row);
                    AppendTip(row->text, slot, FALSE);
                }
            }
        }
    }
    // Runs last, so the built-in lines stand below those of the rules. They do not go through the
    // duplicate record above.
    ApplyBuiltInIconConditions(dialog, table);
}

// ---- built-in conditions

static void Show(StopIconEntry *row, INT32 slot, BOOL header)
{
    // Turns the icon on even when the rules left it off, so a built-in condition needs no rule
    // behind it.
    row->shown = 1;
    if (header)
        AddHeader(row);
    AppendTip(row->text, slot, FALSE);
}

// Two units suffice, since only the first character is looked at. Callers use this to avoid an
// icon whose tooltip would have no text of its own.
static BOOL TipNotEmpty(INT32 slot)
{
    WCHAR text[2];
    GetMessageTableText(MSGTBL_TOOLTIP, slot, text, 2);
    return text[0] != 0;
}

static const ConstraintItem *ItemAt(INT32 position)
{
    // Position 0 stands for an item that was not found, so it gives null instead of the first item
    // of the table.
    return position > 0 ? GetConstraintItem(position) : NULL;
}

// The preset record of an entry of the preset list (its item data leads to it through one
// pointer); null for an entry without one.
static const BYTE *PresetOf(HWND dialog, INT32 index)
{
    LONG_PTR data = ListItemData(dialog, CONTROL_PRESETS, index);
    if (data == 0 || data == -1)
        return NULL;
    // The item data is the address of a pointer to the record, not of the record itself, hence the
    // extra step. The pointer read may be null too, so callers check the result.
    return *(const BYTE *const *)data;
}

static INT32 PresetScope(const BYTE *preset)
{
    INT32 scope;
    // Copied bytewise, so the record needs no particular alignment.
    memcpy(&scope, preset + PRESET_SCOPE_AT, sizeof scope);
    return scope;
}

// Shared (scope 0) and personal presets of the list.
static void CountPresets(HWND dialog, INT32 *shared, INT32 *personal)
{
    *shared = *personal = 0;
    INT32 n = ListCount(dialog, CONTROL_PRESETS);
    for (INT32 i = 0; i < n; i++) {
        const BYTE *preset = PresetOf(dialog, i);
        // Any scope other than 0 counts as personal; entries without a record count for neither.
        if (preset)
            (PresetScope(preset) == 0 ? *shared : *personal) += 1;
    }
}

// The watermark entries' item data: an i32 kind, then the keyword (empty for a user's own).
static const BYTE *WatermarkData(HWND dialog, INT32 list, INT32 index)
{
    LONG_PTR data = ListItemData(dialog, list, index);
    return (data == 0 || data == -1) ? NULL : (const BYTE *)data;
}

static BOOL WatermarkHasKeyword(const BYTE *data)
{
    // Also FALSE for null data, so a caller that must tell a missing entry from a user's own
    // watermark has to test the pointer itself.
    return data && data[WATERMARK_KEYWORD_AT] != 0;
}

static BOOL NoOverlayForms(PageContext *context)
{
    SheetWorkArea *work = GetSheetWorkArea(context);
    if (!work || !work->pOvlFormList)
        return TRUE;
    // pOvlFormList does not tell its own type: the model's Overlay_DlgType decides which of the
    // two list records it points to. Both branches must match the code that builds the list, or
    // pFirst would be read from the wrong layout.
    if (g_pModelInfo && g_pModelInfo->Overlay_DlgType)
        return ((const OvlDeviceFormList *)work->pOvlFormList)->pFirst == NULL;
    return ((const OvlFormFileList *)work->pOvlFormList)->pFirst == NULL;
}

static BOOL EmfSpoolRemote(const DeviceOption *option)
{
    const ModelInfo *m = g_pModelInfo;
    return m && m->EMFSpool && !g_ConstraintEnv.bNT6 && g_ConstraintEnv.bRemote && option && option->EMFSpool;
}

static void OverlayIcon(HWND dialog, StopIconEntry *row, PageContext *context, const OEMDEV *oem,
                        const DeviceOption *option)
{
    const ModelInfo *m = g_pModelInfo;
    if (g_ConstraintEnv.bRemote) {
        if (m && m->EMFSpool && option && option->EMFSpool && TipNotEmpty(304))
            Show(row, 304, TRUE);
        if (g_ConstraintEnv.bNT6 && (oem->bWmk || HasPerPageListText(context))) {
            static const INT32 kSlots[] = {312, 313};
            for (INT32 slot : kSlots)
                if (TipNotEmpty(slot))
                    Show(row, slot, TRUE);
        }
        // An empty line sets the text so far, rule lines included, apart from the lines that
        // follow; a row still without text gets none, so it does not begin with a gap.
        if (row->text[0])
            AppendHintLine(row->text, STOP_ICON_TEXT_UNITS, L"");
    }
    BOOL booklet = m && m->BookletPrint, grey = !g_ConstraintEnv.bMono && oem->nColorMode == 1;
    if (!booklet && grey)
        Show(row, 155, FALSE);
    BOOL noForms = NoOverlayForms(context);
    if (grey && booklet && (oem->nDuplex != 3 || !noForms))
        Show(row, 156, FALSE);
    if (noForms)
        Show(row, 158, FALSE);
    else if (booklet && oem->nDuplex == 3)
        Show(row, 157, FALSE);
    (void)dialog;
}

static void PresetSharingIcon(HWND dialog, StopIconEntry *row)
{
    const BYTE *selected = g_PresetSelection.nIndex >= 0 ? PresetOf(dialog, g_PresetSelection.nIndex) : NULL;
    if (!selected)
        return;
    BOOL shared = PresetScope(selected) == 0;
    if (!g_ConstraintEnv.bAdminAccess) {
        if (shared)
            Show(row, 20, FALSE);
        return;
    }
    INT32 nShared, nPersonal;
    CountPresets(dialog, &nShared, &nPersonal);
    WORD builtIn;
    memcpy(&builtIn, selected + PRESET_BUILTIN_AT, sizeof builtIn);
    if (shared && nPersonal >= PERSONAL_PRESETS_MAX)
        Show(row, 22, FALSE);
    else if (!shared && builtIn == 0 && nShared >= SHARED_PRESETS_MAX)
        Show(row, 21, FALSE);
}

static void WatermarkEditIcons(HWND dialog, StopIconEntry *row, const OEMDEV *oem, const SheetWorkArea *work)
{
    BOOL admin = g_ConstraintEnv.bAdminAccess;
    INT32 flags = work ? (work->nDialogFlags & WORK_FLAGS_WATERMARK_MASK) : 0;
    const BYTE *selected = WatermarkData(dialog, CONTROL_WATERMARK_EDIT_LIST,
                                         ListSelection(dialog, CONTROL_WATERMARK_EDIT_LIST));
    switch (row->iconControlId) {
    case 2217:
        if (admin ? (g_WatermarkCounts.nListCount == WATERMARKS_MAX &&
                     g_WatermarkCounts.nUnnamedCount == USER_WATERMARKS_MAX)
                  : g_WatermarkCounts.nUnnamedCount == USER_WATERMARKS_MAX)
            Show(row, admin ? 182 : 183, FALSE);
        break;
    case 2218:
        if (!selected)
            break;
        if (!admin && flags == WORK_FLAGS_WATERMARK_EDIT && !WatermarkHasKeyword(selected))
            Show(row, 184, FALSE);
        else if (WatermarkHasKeyword(selected))
            Show(row, 185, FALSE);
        break;
    case 2219: {
        if (!admin) {
            Show(row, 20, FALSE);
            break;
        }
        if (ListSelection(dialog, CONTROL_WATERMARK_EDIT_LIST) < 0)
            break;
        // The entry is taken at the position stored in the settings, not at the list's selection,
        // which is tested above merely for being present.
        const BYTE *entry = WatermarkData(dialog, CONTROL_WATERMARK_EDIT_LIST, oem->wWmkListPos);
        if (flags == WORK_FLAGS_WATERMARK_EDIT) {
            INT32 kind = 0;
            if (entry)
                memcpy(&kind, entry, sizeof kind);
            if (kind == 1 && WatermarkHasKeyword(entry))
                Show(row, 186, FALSE);
            else if (kind == 1 && g_WatermarkCounts.nUnnamedCount == USER_WATERMARKS_MAX)
                Show(row, 21, FALSE);
        } else if (g_WatermarkCounts.nListCount == WATERMARKS_MAX) {
            Show(row, 22, FALSE);
        }
        break;
    }
    }
}

// Tests one fixed condition, or a short chain of them, for each icon row whose control is in the
// dialog, and appends the matching lines. Without settings or model information nothing is added.
// The return value is TRUE in either case. Calling it twice without resetting the rows would
// repeat the lines.
BOOL ApplyBuiltInIconConditions(HWND dialog, StopIconEntry *table)
{
    PageContext *context = ContextOf(dialog);
    const OEMDEV *oem = GetOEMDevPtr(context);
    const DeviceOption *option = GetDevOptionPtr(context);
    const SheetWorkArea *work = GetSheetWorkArea(context);
    const ModelInfo *m = g_pModelInfo;
    if (!oem || !m)
        return TRUE;
    BOOL excel = IsHostExcel() && work && work->nExcelJobCtrl == 1;
    BOOL booklet3 = oem->nDuplex == 3;
    BOOL downloadTool = g_pfnIsDownloadToolInstalled ? g_pfnIsDownloadToolInstalled() : TRUE;
    for (StopIconEntry *row = table; row && row->iconControlId; row++) {
        if (!Holds(dialog, row->iconControlId))
            continue;
        switch (row->iconControlId) {
        case 1108:
            if (m->PaperSourceTraySetting && oem->nDefaultSource != 7)
                Show(row, 40, FALSE);
            break;
        case 1119:
            if (oem->nColorMatch != 8)
                Show(row, 252, FALSE);
            break;
        case 1153:
            if (m->BCoverPrint && booklet3 && oem->bFrontCover && oem->bBackCover)
                Show(row, 131, FALSE);
            break;
        case 1192:
            if (!m->Overlay_DlgType && !downloadTool)
                Show(row, 205, FALSE);
            break;
        case 1530:
            if (!downloadTool)
                Show(row, 205, FALSE);
            break;
        case 1219:
            OverlayIcon(dialog, row, context, oem, option);
            break;
        case 1297: {
            const ConstraintItem *resolution = ItemAt(ItemPositions[ITEMPOS_RESOLUTION]);
            // A resolution item that is missing counts as not greyed. When the rules have greyed
            // it, this line is left out.
            if ((!resolution || !resolution->disabled) && excel)
                Show(row, 253, FALSE);
            break;
        }
        case 1399:
            if (oem->nDuplex == 1)
                Show(row, 91, FALSE);
            else if (oem->bBindingSame)
                Show(row, 90, FALSE);
            break;
        case 1425:
            if (oem->nDuplex == 1)
                Show(row, 101, FALSE);
            else if (oem->bImgShiftBackAuto)
                Show(row, 100, FALSE);
            break;
        case 1548:
            if (ListCount(dialog, CONTROL_CUSTOM_PAPERS) == CUSTOM_PAPERS_MAX)
                Show(row, 292, FALSE);
            break;
        case 1927:
            PresetSharingIcon(dialog, row);
            break;
        case 1929: {
            INT32 nShared, nPersonal;
            CountPresets(dialog, &nShared, &nPersonal);
            // Needs a chosen preset and at least 20 shared ones; access rights play no part here.
            if (g_PresetSelection.nIndex >= 0 && nShared > SHARED_PRESETS_MAX - 1)
                Show(row, 4, FALSE);
            break;
        }
        case 1995: {
            INT32 nShared, nPersonal;
            CountPresets(dialog, &nShared, &nPersonal);
            if (!g_ConstraintEnv.bAdminAccess)
                Show(row, 20, FALSE);
            else if (nPersonal >= PERSONAL_PRESETS_MAX)
                Show(row, 22, FALSE);
            else if (nShared >= SHARED_PRESETS_MAX)
                Show(row, 21, FALSE);
            break;
        }
        case 2191:
            if (g_DeviceStateFlags.bCopyProtect)
                Show(row, 160, FALSE);
            break;
        case 2192:
        case 2195:
            if (g_DeviceStateFlags.bDateTime)
                Show(row, 161, FALSE);
            break;
        case 2193:
        case 2196:
            if (g_DeviceStateFlags.bPageNumber)
                Show(row, 162, FALSE);
            break;
        case 2194:
            if (g_DeviceStateFlags.bHeaderFooter)
                Show(row, 66, FALSE);
            break;
        case 2214:
            if (EmfSpoolRemote(option))
                Show(row, 304, TRUE);
            break;
        case 2215: {
            INT32 at = ListSelection(dialog, CONTROL_WATERMARKS);
            const BYTE *selected = WatermarkData(dialog, CONTROL_WATERMARKS, at);
            const BYTE *edit = WatermarkData(dialog, CONTROL_WATERMARK_EDIT_LIST, at);
            INT32 kind = 0;
            if (selected)
                memcpy(&kind, selected + 32, sizeof kind);
            if (at >= 0 && selected && !WatermarkHasKeyword(edit) && kind != 0 && !g_ConstraintEnv.bAdminAccess)
                Show(row, 151, FALSE);
            break;
        }
        case 2216:
            // The line depends on the model: 153 where it can print booklets, 152 where it cannot.
            if (!g_ConstraintEnv.bMono && oem->nColorMode == 1)
                Show(row, m->BookletPrint ? 153 : 152, FALSE);
            break;
        case 2217:
        case 2218:
        case 2219:
            WatermarkEditIcons(dialog, row, oem, work);
            break;
        case 2220:
            if (m->TwoColor && oem->nColorMode != 2)
                Show(row, 250, FALSE);
            break;
        case 2221:
            if (oem->ColorAdjustMFP.nMatchSettings == 1 && oem->ColorAdjustMFP.nMatchType == 0)
                Show(row, 270, FALSE);
            break;
        case 2222:
            // A missing work area is treated like an empty device address, while missing device
            // options suppress the line.
            if (option && option->Lookglass == 0 && (!work || !work->szDeviceAddress[0]))
                Show(row, 282, FALSE);
            break;
        // 2223 stands beside the binding edge, 2224 beside the binding margin: each tells that
        // booklet printing fixes the setting it stands beside.
        case 2223:
            if (booklet3 && m->BookletPrint)
                Show(row, 74, FALSE);
            break;
        case 2224:
            if (booklet3 && m->BookletPrint)
                Show(row, 73, FALSE);
            break;
        case 2260:
            if (excel)
                Show(row, 41, FALSE);
            break;
        case 2262:
            // No condition beyond the control being in the dialog: the icon and its line appear on
            // each check.
            Show(row, 303, FALSE);
            break;
        case 2264:
            Show(row, 302, FALSE);
            break;
        case 2502:
            // The window is asked last, so a dialog is queried for its selection only when the
            // spooling condition holds and GreyingWindow is set.
            if (EmfSpoolRemote(option) && GreyingWindow && GreyingWindow->AuthOptionSelected(dialog))
                Show(row, 304, TRUE);
            break;
        case 2533:
            // The text is checked first because Show would otherwise turn the icon on and add a
            // header with nothing below it.
            if (EmfSpoolRemote(option) && m->Overlay && TipNotEmpty(304))
                Show(row, 304, TRUE);
            break;
        case 2534:
        case 2535:
            if (EmfSpoolRemote(option) && TipNotEmpty(304))
                Show(row, 304, TRUE);
            break;
        default:
            break;
        }
    }
    return TRUE;
}
