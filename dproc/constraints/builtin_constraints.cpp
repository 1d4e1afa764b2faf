// The built-in constraints: poster and booklet marks, staple and punch positions by binding
// code, the follow-ups that a remote printer's EMF spooling forces, and the change lists that
// carry their changes into the settings and the dialog.
#include "builtin_constraints.h"

#include <string.h>
#include "binding_exclusion.h"
#include "device_option_defs.h"
#include "dialog_routines.h"
#include "rule_eval.h"
#include "settings_queries.h"
#include "stop_icons.h"
#include "ui_startup.h"

// Both this table and its members may be null. GetConstraintContext then yields no context, and
// ApplyChangeList still writes the settings but leaves the controls alone.
const ConstraintWindowOps *ConstraintWindow;
// The code here only reads this: bRemote gates the follow-ups for EMF spooling, bNT6 picks which
// set of them applies, and bRawOnly makes CheckBuiltInConflicts mark the posters without a
// message.
ConstraintEnvironment g_ConstraintEnv;

#define MESSAGE_HEADER_SLOT 1
#define POSTER_CONFLICT_MESSAGE 72
#define PER_PAGE_KIND_STAPLE 3
// A per-page entry with this punch value follows the body's punch switch, so it counts as punching
// only while bPunch is on.
#define PER_PAGE_PUNCH_SAME_AS_BODY 255
#define CONTROL_NUP 1025
#define CONTROL_STAPLE_OP 1047
#define CONTROL_PUNCH_OP 1050
// Entries for different device options share this one control id, so only the item in a change
// entry tells them apart.
#define CONTROL_OPTION_VALUE 1081
#define CONTROL_PER_PAGE_SETTING 1610
#define CONTROL_EMF_SPOOL 2266
#define CONTROL_OVERLAY 1205

// The settings the built-in constraints read, at the bytes the constraint items bind them to.
static_assert(offsetof(OEMDEV, bScaleAuto) == 116 && offsetof(OEMDEV, bNup) == 1242 && offsetof(OEMDEV, nNup) == 1243,
              "zoom and N-up");
static_assert(offsetof(OEMDEV, nBinding) == 1429 && offsetof(OEMDEV, bStaple) == 1490 &&
                  offsetof(OEMDEV, nStapleMode) == 1491 && offsetof(OEMDEV, bPunch) == 1492 &&
                  offsetof(OEMDEV, nPunchNum) == 1493,
              "binding and finishing");
static_assert(offsetof(OEMDEV, CoverMFP.bUsePerPageSet) == 1550 && offsetof(OEMDEV, CoverMFP.nPerPageList) == 1551 &&
                  offsetof(OEMDEV, bWmk) == 1553 && offsetof(OEMDEV, bOverlay) == 2116,
              "per-page, watermark and overlay switches");
static_assert(offsetof(DeviceOption, EMFSpool) == 952 && offsetof(DeviceOption, VerifyAuthentic) == 962,
              "device switches");

namespace {

const ModelInfo *Model()
{
    return g_pModelInfo;
}

// The sheet's settings record while no device option is selected (none is bound then).
OEMDEV *SheetOem(PageContext *context)
{
    // Callers take NULL to mean there is no sheet to check, and then report no staple or punch
    // conflict, no replacement and no overlay change.
    return g_SelectedDeviceOption == -1 ? GetOEMDevPtr(context) : NULL;
}

// ---- option entries and their marks

// The entries the built-in marks apply to, looked up on each use: the lists they live in are
// replaced when the model is loaded again.
struct MarkedEntry {
    LPCWSTR item;
    LPCSTR option;
};
const MarkedEntry kPosters[] = {{L"Nup_op", "2x2"}, {L"Nup_op", "3x3"}, {L"Nup_op", "4x4"}};
const MarkedEntry kBooklet = {L"DoubleSides", "Booklet"};

// Entries of some lists (DoubleSides) are not four-byte aligned: the mark is written bytewise.
void SetMark(const MarkedEntry &entry, DWORD mark)
{
    // An entry the loaded model does not have is passed over without any report.
    OptionEntry *option = FindItemOptionEntry(entry.item, entry.option);
    if (option)
        memcpy((BYTE *)option + offsetof(OptionEntry, dwMarked), &mark, sizeof mark);
}

void MarkPosters(DWORD mark)
{
    for (const MarkedEntry &poster : kPosters)
        SetMark(poster, mark);
}

// The finishing entry of a staple or punch value and its group for a binding-position code.
const PositionVariant *FinishingGroup(const OptionEntry *list, INT32 value, INT32 code)
{
    // The size test guards the cast below: only a list whose entries are FinishingEntry records
    // has the variants array. The null test must stay in front of it.
    if (code < BINDING_POSITION_FIRST || code > BINDING_POSITION_LAST || !list || list->dwSize != sizeof(FinishingEntry))
        return NULL;
    // The value is looked up by the entry's own id, not by its place in the list. The code then
    // counts from BINDING_POSITION_FIRST, so that code itself selects variants[0].
    const FinishingEntry *entry = (const FinishingEntry *)OptionListFindOwnId(list, value);
    return entry ? &entry->variants[code - BINDING_POSITION_FIRST] : NULL;
}

// Returns the number of the change message and stores the replacing value, which is 0 unless the
// group is marked present. The two are independent: a present group without a message gives 0 here
// with a value still stored, so callers must test the result before using the value.
INT32 Replacement(const OptionEntry *list, INT32 value, INT32 code, INT32 *replacement)
{
    const PositionVariant *group = FinishingGroup(list, value, code);
    *replacement = 0;
    if (!group || !group->dwPresent)
        return 0;
    *replacement = (INT32)group->dwVariantId;
    return (INT32)group->dwChangeMessage;
}

INT32 BindingCode(const OEMDEV *oem)
{
    return GetBindingPosition(Model(), oem->nOrientation, oem);
}

// ---- items of the change lists

INT32 ItemNamed(LPCWSTR keyword)
{
    return FindConstraintItem(g_pConstraintItems, keyword, NULL, Model());
}

// The remembered item at `slot` when it still carries `keyword`, -1 otherwise.
INT32 RememberedItem(ItemPosition slot, LPCWSTR keyword)
{
    // A remembered position is only an index and may name a different item once the item list
    // changes, hence the keyword comparison. The -1 is passed on to GetConstraintItem, whose
    // result the callers test for null.
    const ConstraintItem *item = GetConstraintItem(ItemPositions[slot]);
    return item && ItemKeywordEqual(item->keyword, keyword) ? ItemPositions[slot] : -1;
}

// Adds {control, item's binding, kind, value, item} when the item is bound; the list keeps room
// for its end entry.
void AddChange(BuiltInChange *list, BOOL *hasEntries, INT32 controlId, INT32 item, INT32 value)
{
    // An item that cannot be resolved or has no bound value is dropped here, so callers can pass
    // on a lookup result without checking it first.
    const ConstraintItem *it = GetConstraintItem(item);
    if (!list || !it || !it->value)
        return;
    // The first entry with control id 0 marks the end, so the caller must have cleared list[0]
    // before the first call. Entries for the same item are not merged; ApplyChangeList writes them
    // in list order.
    INT32 n = 0;
    while (n < BUILTIN_CHANGE_ENTRIES - 1 && list[n].controlId)
        n++;
    // With N entries in all, the last usable index is N - 2 and the end entry then sits at N - 1.
    // A change that no longer fits is dropped and hasEntries stays as it was.
    if (n == BUILTIN_CHANGE_ENTRIES - 1)
        return;
    list[n] = BuiltInChange{controlId, it->value, it->valueKind, value, item};
    list[n + 1] = BuiltInChange{};
    if (hasEntries)
        *hasEntries = TRUE;
}

// The switches a change list turns off, by the control that shows each and the keyword of its
// item.
struct Switch {
    INT32 controlId;
    LPCWSTR keyword;
};
const Switch kOverlaySwitch = {CONTROL_OVERLAY, L"Overlay"};
const Switch kEmfSwitchesBeforeNT6[] = {{1159, L"PerPageSetting"}, {1276, L"Ovl_Create"}, {CONTROL_OVERLAY, L"Overlay"}};
// The authentication list is built in three steps: these switches, then the two device options,
// then kAuthSwitchesAfter. ApplyChangeList writes them in that same order.
const Switch kAuthSwitchesBefore[] = {{1276, L"Ovl_Create"}, {CONTROL_OVERLAY, L"Overlay"}, {1159, L"PerPageSetting"}};
const Switch kAuthSwitchesAfter[] = {{2189, L"VerifyAuthentic"}, {2190, L"PopupAuthenticDlg"}};

void AddSwitchOff(BuiltInChange *list, BOOL *hasEntries, const Switch &s)
{
    AddChange(list, hasEntries, s.controlId, ItemNamed(s.keyword), 0);
}

// The device option's item set to the named value, written with the other changes (after the
// user agreed, when there was a question).
void AddDeviceOptionChange(BuiltInChange *list, BOOL *hasEntries, LPCWSTR option, LPCWSTR value)
{
    INT32 item = ItemNamed(option);
    WCHAR text[RULE_KEYWORD_UNITS] = {};
    lstrcpynW(text, value, RULE_KEYWORD_UNITS);
    // The value's name becomes an index in the item's list, and the index becomes the number to
    // store. A missing item, an unknown name or an index without a value all end in
    // RULE_VALUE_NO_LIST, and nothing is added.
    INT32 x = item >= 0 ? ValueToIndex(text, item) : RULE_VALUE_NO_ENTRY;
    INT32 v = x == RULE_VALUE_NO_ENTRY ? RULE_VALUE_NO_LIST : IndexToValue(item, x);
    if (v != RULE_VALUE_NO_LIST)
        AddChange(list, hasEntries, CONTROL_OPTION_VALUE, item, v);
}

// The definition id of a device option item, -1 for any other item.
INT32 DeviceOptionId(const ConstraintItem *item)
{
    if (!item || !item->fromDeviceOption)
        return -1;
    // The definition table ends at the first entry with an empty keyword.
    for (const DeviceOptionDef *d = g_pDevOptionDefs; d && d->szKeyword[0]; d++) {
        WCHAR keyword[ITEM_KEYWORD_UNITS + 1] = {};
        char ansi[OPTION_KEYWORD_LEN + 1] = {};
        // The stored keyword may fill all OPTION_KEYWORD_LEN bytes without a terminator. The extra
        // zeroed byte in ansi ends it, and the wide buffer keeps one spare unit for the same
        // reason.
        memcpy(ansi, d->szKeyword, OPTION_KEYWORD_LEN);
        MultiByteToWideChar(CP_ACP, 0, ansi, -1, keyword, ITEM_KEYWORD_UNITS);
        if (ItemKeywordEqual(keyword, item->keyword))
            return d->nId;
    }
    return -1;
}

// ---- environment follow-ups of a remote printer

// Appends ChgMessageStr texts as lines; into an empty text the header goes first, on a line of
// its own (its closing line-break escape dropped).
void AppendEnvironmentMessages(LPWSTR text, const INT32 *numbers, INT32 count)
{
    // CollectFinishing runs before this on the same text, so if it has already written a message
    // the header is there and is not repeated.
    if (!text[0]) {
        WCHAR header[MESSAGE_SLOT_UNITS];
        GetMessageTableText(MSGTBL_CHANGE, MESSAGE_HEADER_SLOT, header, MESSAGE_SLOT_UNITS);
        int length = lstrlenW(header);
        // Cuts the last two units, the length of the escape: a header of 20 units is ended at
        // index 18. One shorter than two units becomes empty.
        header[length >= 2 ? length - 2 : 0] = 0;
        AppendHintLine(text, BUILTIN_TEXT_UNITS, header);
    }
    for (INT32 i = 0; i < count; i++) {
        WCHAR message[MESSAGE_SLOT_UNITS];
        GetMessageTableText(MSGTBL_CHANGE, numbers[i], message, MESSAGE_SLOT_UNITS);
        if (message[0])
            AppendHintLine(text, BUILTIN_TEXT_UNITS, message);
    }
}

BOOL EmfSpoolOn(const DeviceOption *option)
{
    return option && option->EMFSpool != 0;
}

// Which authentication settings the device options hold, as the messages 155 to 158 name them.
struct AuthState {
    BOOL userAuth, accountTrack, verify, popup;
    BOOL Any() const { return userAuth || accountTrack || verify || popup; }
};

// User authentication counts as on only for the three values named here. Without a device option
// every member stays FALSE, so Any() is FALSE too.
AuthState ReadAuthState(const DeviceOption *option)
{
    AuthState s = {};
    if (!option)
        return s;
    static const LPCSTR kUserAuthValues[] = {"DevUserAuthentic_Engin", "DevUserAuthentic_GeneralSV",
                                             "DevUserAuthentic_InterSV"};
    for (LPCSTR value : kUserAuthValues)
        s.userAuth = s.userAuth || IsDevOptionValue(option, g_pDevOptionDefs, "DevUserAuthentication", value);
    s.accountTrack = IsDevOptionValue(option, g_pDevOptionDefs, "DevAccountTrack", "DevAccountTrack_Ena");
    s.verify = option->VerifyAuthentic != 0;
    s.popup = option->PopupAuthenticDlg != 0;
    return s;
}

// What the environment asks of this change: overlay off (NT 6) or authentication off (before).
struct EnvironmentChange {
    BOOL message, overlayOff, authOff;
};

// Appends the messages and reports which switches the caller has to turn off; it changes no
// setting itself. Nothing happens unless the printer is remote, and the NT 6 branch returns before
// authentication is looked at.
EnvironmentChange CollectEnvironment(PageContext *context, INT32 changedId, LPWSTR text)
{
    EnvironmentChange e = {};
    const DeviceOption *option = GetDevOptionPtr(context);
    const OEMDEV *oem = SheetOem(context);
    if (!g_ConstraintEnv.bRemote)
        return e;
    if (g_ConstraintEnv.bNT6) {
        // Turning EMF spooling on gives message 153 alone. Neither off flag is set, so this case
        // adds nothing to the change list.
        if (changedId == CONTROL_EMF_SPOOL && EmfSpoolOn(option)) {
            static const INT32 kEmf[] = {153};
            AppendEnvironmentMessages(text, kEmf, 1);
            e.message = TRUE;
        } else if ((changedId == 1149 || changedId == 1208 || changedId == CONTROL_PER_PAGE_SETTING) && oem &&
                   oem->bOverlay && (oem->bWmk || HasPerPageListText(context))) {
            static const INT32 kOverlay[] = {160};
            AppendEnvironmentMessages(text, kOverlay, 1);
            e.message = e.overlayOff = TRUE;
        }
        return e;
    }
    AuthState auth = ReadAuthState(option);
    // Before NT 6 only the EMF spool control triggers this, and only when it is now on and at
    // least one authentication setting is active.
    if (changedId != CONTROL_EMF_SPOOL || !EmfSpoolOn(option) || !auth.Any())
        return e;
    // Three fixed messages plus at most four named ones fill the seven places exactly; a further
    // row in kNamed needs a larger array. With user authentication and the popup on, the numbers
    // are 152, 153, 154, 155 and 158, and n ends at 5.
    INT32 numbers[7] = {152, 153, 154};
    INT32 n = 3;
    const struct {
        BOOL on;
        INT32 number;
    } kNamed[] = {{auth.userAuth, 155}, {auth.accountTrack, 156}, {auth.verify, 157}, {auth.popup, 158}};
    for (const auto &named : kNamed)
        if (named.on)
            numbers[n++] = named.number;
    AppendEnvironmentMessages(text, numbers, n);
    e.message = e.authOff = TRUE;
    return e;
}

// ---- staple and punch replacements of a binding change

struct FinishingChange {
    INT32 staple, punch;   // replacing values, 0 for none
    BOOL message;
};

FinishingChange CollectFinishing(PageContext *context, INT32 changedId, LPWSTR text)
{
    FinishingChange f = {};
    const OEMDEV *oem = SheetOem(context);
    const ModelInfo *model = Model();
    // A change of the binding edge control is always examined. For any other control the check
    // goes on only while the binding is automatic, when the position is not fixed by the user's
    // choice.
    if (!oem || !model || (changedId != CONTROL_BINDING_EDGE && oem->nBinding != BINDING_AUTO))
        return f;
    INT32 code = BindingCode(oem);
    const ConstraintItem *staple = GetConstraintItem(RememberedItem(ITEMPOS_STAPLE_OP, L"Staple_op"));
    // An item whose pendingValue is anything but -1 is left out, so no replacement is proposed on
    // top of it.
    if (staple && staple->pendingValue == -1) {
        // The result is the message number, and 0 means no replacement, so the value is cleared as
        // well. While stapling is off the replacement is kept but no message is added: the staple
        // position then changes without a question.
        INT32 t = GetStapleReplacement(model, oem->nStapleMode, code, &f.staple);
        if (!t)
            f.staple = 0;
        else if (oem->bStaple) {
            AppendConstraintMessage(MSGTBL_CHANGE, t, text, BUILTIN_TEXT_UNITS);
            f.message = TRUE;
        }
    }
    const ConstraintItem *punch = GetConstraintItem(RememberedItem(ITEMPOS_HOLEPUNCH_OP, L"HolePunch_op"));
    if (punch && punch->pendingValue == -1) {
        // Handled like the staple, but the message depends on IsPunchInUse, because per-page
        // entries can punch even when the body's switch is off.
        INT32 t = GetPunchReplacement(model, oem->nPunchNum, code, &f.punch);
        if (!t)
            f.punch = 0;
        else if (IsPunchInUse(context)) {
            AppendConstraintMessage(MSGTBL_CHANGE, t, text, BUILTIN_TEXT_UNITS);
            f.message = TRUE;
        }
    }
    return f;
}

}  // namespace

PageContext *GetConstraintContext(HWND dialog)
{
    return ConstraintWindow && ConstraintWindow->GetContext ? ConstraintWindow->GetContext(dialog) : NULL;
}

void AppendConstraintMessage(MessageTableId table, INT32 number, LPWSTR text, DWORD capacity)
{
    if (!text || !capacity)
        return;
    // Two slots, so that the header and the message each have a full slot of room.
    WCHAR line[2 * MESSAGE_SLOT_UNITS] = {};
    if (!text[0]) {
        GetMessageTableText(table, MESSAGE_HEADER_SLOT, line, MESSAGE_SLOT_UNITS);
        ConvertNewlineEscapes(line);
    }
    // Measured after the escapes are converted, so the message starts right behind the header.
    // When text already holds something, line is still empty, used is 0 and only the message is
    // appended.
    int used = lstrlenW(line);
    GetMessageTableText(table, number, line + used, MESSAGE_SLOT_UNITS);
    AppendHintLine(text, (int)capacity, line);
}

void ResetBuiltInMarks(void)
{
    SetMark(kBooklet, 0);
    MarkPosters(0);
}

// Returns TRUE only when a message was appended to text. The poster marks are a separate effect
// and are also set when messages is FALSE.
BOOL CheckBuiltInConflicts(HWND dialog, INT32 changedId, LPWSTR text, DWORD capacity, BOOL messages)
{
    const ModelInfo *model = Model();
    PageContext *context = GetConstraintContext(dialog);
    OEMDEV *oem = SheetOem(context);
    BOOL bindingEdge = model && model->BindingEdge;
    // These controls are answered before the raw-only and zoom tests, so neither of those can
    // suppress a staple or punch conflict, and the poster marks stay untouched on this path.
    if (((changedId == CONTROL_STAPLE_OP || changedId == CONTROL_PUNCH_OP) && !bindingEdge) ||
        changedId == CONTROL_PER_PAGE_SETTING)
        return messages ? GetStaplePunchConflict(oem, changedId, text, capacity) : FALSE;
    if (g_ConstraintEnv.bRawOnly) {
        MarkPosters(1);
        return FALSE;
    }
    // With automatic zoom the poster marks stay as they are until the page initialises again.
    if (!oem || oem->bScaleAuto)
        return FALSE;
    BOOL result = FALSE;
    // Poster layouts are the N-up values 7 to 9. If the N-up control changed to 8 on a model with
    // Poster, message 72 is added; a value of 6 gives no message, though the marks are still set
    // below.
    if (messages && text && changedId == CONTROL_NUP && oem->bNup && oem->nNup >= 7 && oem->nNup <= 9 && model &&
        model->Poster) {
        AppendConstraintMessage(MSGTBL_CONFLICT, POSTER_CONFLICT_MESSAGE, text, capacity);
        result = TRUE;
    }
    MarkPosters(1);
    return result;
}

BOOL GetStaplePunchConflict(const OEMDEV *oem, INT32 changedId, LPWSTR text, DWORD capacity)
{
    const ModelInfo *model = Model();
    if (!oem || !model)
        return FALSE;
    // The position is worked out from the current settings on each call, so the new value must
    // already be in the record when this runs.
    INT32 code = BindingCode(oem);
    INT32 message = 0, staple = 0;
    if (changedId == CONTROL_STAPLE_OP) {
        message = GetStapleConflictMessage(model, oem->nStapleMode, code);
    } else if (changedId == CONTROL_PUNCH_OP) {
        const PositionVariant *group = FinishingGroup(model->HolePunchList, oem->nPunchNum, code);
        // The per-page case uses the entry being edited in the per-page dialog instead of the
        // sheet's own staple value. A code that does not map leaves message at 0, which means no
        // conflict.
        message = group ? (INT32)group->dwConflictMessage : 0;
    } else if (changedId == CONTROL_PER_PAGE_SETTING && g_PerPageDialogState.nSettingKind == PER_PAGE_KIND_STAPLE &&
               MapPerPageStapleCode(g_PerPageDialogState.CurrentEntry.nStaple, &staple)) {
        message = GetStapleConflictMessage(model, staple, code);
    }
    // Message 0 stands for no conflict, and a number outside the table is refused before it can be
    // used as a slot.
    if (message <= 0 || message >= MESSAGE_SLOTS || !text)
        return FALSE;
    AppendConstraintMessage(MSGTBL_CONFLICT, message, text, capacity);
    return TRUE;
}

INT32 GetStapleConflictMessage(const ModelInfo *model, INT32 staple, INT32 code)
{
    const PositionVariant *group = model ? FinishingGroup(model->StapleList, staple, code) : NULL;
    return group ? (INT32)group->dwConflictMessage : 0;
}

INT32 GetStapleReplacement(const ModelInfo *model, INT32 staple, INT32 code, INT32 *replacement)
{
    // Replacement writes through its pointer unconditionally, so this local takes the value when
    // the caller passes NULL.
    INT32 ignored;
    return Replacement(model ? model->StapleList : NULL, staple, code, replacement ? replacement : &ignored);
}

INT32 GetPunchReplacement(const ModelInfo *model, INT32 punch, INT32 code, INT32 *replacement)
{
    INT32 ignored;
    return Replacement(model ? model->HolePunchList : NULL, punch, code, replacement ? replacement : &ignored);
}

BOOL MapPerPageStapleCode(INT32 code, INT32 *staple)
{
    // The codes have a gap between 258 and 261, so no fixed offset would do: 258 gives 2, but 261
    // gives 3. For a code outside the table *staple is left unwritten.
    static const INT32 kCodes[][2] = {{257, 1}, {258, 2}, {261, 3}, {262, 4}, {263, 5}, {264, 6}, {265, 7}, {266, 8}};
    for (const auto &row : kCodes)
        if (row[0] == code) {
            if (staple)
                *staple = row[1];
            return TRUE;
        }
    return FALSE;
}

// Starts from the body's punch switch and then looks through the chosen per-page list. The list
// can only turn FALSE into TRUE: an entry without punching does not cancel the body's setting.
BOOL IsPunchInUse(PageContext *context)
{
    const OEMDEV *oem = GetOEMDevPtr(context);
    if (!oem)
        return FALSE;
    BOOL punch = oem->bPunch != 0;
    const ModelInfo *model = Model();
    const SheetWorkArea *area = GetSheetWorkArea(context);
    // If the model lacks per-page punching, the feature is off or there is no work area, the
    // body's switch alone decides.
    if (!model || !model->PerPageSetting || !model->PPS_HolePunch || !oem->CoverMFP.bUsePerPageSet || !area)
        return punch;
    // Lists are numbered from 1; any other number chooses the first.
    SHORT number = oem->CoverMFP.nPerPageList;
    // List 3 is read from index 2, while 0, a negative number or one above INTER_SHEET_LISTS falls
    // back to index 0.
    const InterSheetListRec *list = area->pInterSheetLists[number >= 1 && number <= INTER_SHEET_LISTS ? number - 1 : 0];
    if (!list || !list->pEntries)
        return punch;
    for (DWORD i = 0; i < list->ISPerPageNum; i++) {
        SHORT code = list->pEntries[i].nHolePunch;
        if (code == 1 || (code == PER_PAGE_PUNCH_SAME_AS_BODY && punch))
            return TRUE;
    }
    return punch;
}

// Returns TRUE when a message was added, that is, when there is something to ask. Entries can
// exist with a FALSE result, as for a staple replacement while stapling is off, so callers must
// look at hasEntries too. There is no capacity argument: text must hold BUILTIN_TEXT_UNITS and be
// a valid string on entry.
BOOL CollectBuiltInFollowUps(HWND dialog, INT32 changedId, BuiltInChange *list, LPWSTR text, BOOL *hasEntries)
{
    if (hasEntries)
        *hasEntries = FALSE;
    // AddChange searches for the end entry, so the list has to be emptied before anything is
    // added. This comes before the text test so that the outputs are defined even on the early
    // return.
    if (list)
        list[0] = BuiltInChange{};
    if (!text)
        return FALSE;
    PageContext *context = GetConstraintContext(dialog);
    // Both calls append to the same text, so the finishing messages stand before the environment
    // ones, and the list below follows the same order.
    FinishingChange f = CollectFinishing(context, changedId, text);
    EnvironmentChange e = CollectEnvironment(context, changedId, text);
    if (f.staple)
        AddChange(list, hasEntries, CONTROL_STAPLE_OP, RememberedItem(ITEMPOS_STAPLE_OP, L"Staple_op"), f.staple);
    if (f.punch)
        AddChange(list, hasEntries, CONTROL_PUNCH_OP, RememberedItem(ITEMPOS_HOLEPUNCH_OP, L"HolePunch_op"), f.punch);
    if (e.overlayOff)
        AddSwitchOff(list, hasEntries, kOverlaySwitch);
    if (e.authOff) {
        for (const Switch &s : kAuthSwitchesBefore)
            AddSwitchOff(list, hasEntries, s);
        AddDeviceOptionChange(list, hasEntries, L"DevUserAuthentication", L"DevUserAuthentic_Dis");
        AddDeviceOptionChange(list, hasEntries, L"DevAccountTrack", L"DevAccountTrack_Dis");
        for (const Switch &s : kAuthSwitchesAfter)
            AddSwitchOff(list, hasEntries, s);
    }
    return f.message || e.message;
}

// The result is FALSE on every path because nothing here needs a question; hasEntries alone tells
// whether there are changes to apply.
BOOL CollectSilentChanges(HWND dialog, BuiltInChange *list, BOOL *hasEntries)
{
    if (hasEntries)
        *hasEntries = FALSE;
    if (list)
        list[0] = BuiltInChange{};
    const ModelInfo *model = Model();
    if (!g_ConstraintEnv.bRemote || !model || !model->EMFSpool || !EmfSpoolOn(GetDevOptionPtr(GetConstraintContext(dialog))))
        return FALSE;
    // On NT 6 only the overlay is turned off. Earlier systems also lose the per-page setting and
    // overlay creation.
    if (g_ConstraintEnv.bNT6) {
        AddSwitchOff(list, hasEntries, kOverlaySwitch);
        return FALSE;
    }
    for (const Switch &s : kEmfSwitchesBeforeNT6)
        AddSwitchOff(list, hasEntries, s);
    return FALSE;
}

// Writes each change into its bound setting and then updates the control that shows it. Returns
// TRUE when at least one value was written. With a null dialog only the settings are written.
BOOL ApplyChangeList(HWND dialog, const BuiltInChange *list)
{
    static const INT32 kListControls[] = {CONTROL_STAPLE_OP, CONTROL_PUNCH_OP, CONTROL_OPTION_VALUE};
    static const INT32 kCheckControls[] = {1159, CONTROL_OVERLAY, 1276, 2189, 2190, CONTROL_EMF_SPOOL};
    const ConstraintWindowOps *w = dialog ? ConstraintWindow : NULL;
    BOOL applied = FALSE;
    // Stops at the first entry whose control id or item is 0, or at the end of the array if there
    // is none.
    for (INT32 n = 0; list && n < BUILTIN_CHANGE_ENTRIES && list[n].controlId && list[n].item; n++) {
        const BuiltInChange &c = list[n];
        BOOL listed = FALSE, check = FALSE;
        for (INT32 id : kListControls)
            listed = listed || c.controlId == id;
        for (INT32 id : kCheckControls)
            check = check || c.controlId == id;
        // The control id must be in one of the two tables above, so a new kind of change has to be
        // added there or it is skipped. A failed write also leaves the control as it was.
        if ((!listed && !check) || !WriteItemValue(c.item, c.value, c.newValue))
            continue;
        applied = TRUE;
        // The option value combo shows only the selected device option's values.
        if (c.controlId == CONTROL_OPTION_VALUE && DeviceOptionId(GetConstraintItem(c.item)) != g_SelectedDeviceOption)
            continue;
        if (listed && w && w->SelectOption)
            w->SelectOption(dialog, c.controlId, FALSE, c.newValue);
        if (check && w && w->SetCheck)
            w->SetCheck(dialog, c.controlId, c.newValue);
    }
    return applied;
}

// Names the controls whose change can move the binding position. On a model with BindingEdge the
// answer is FALSE for all of them.
BOOL IsBindingChangeControl(INT32 changedId)
{
    static const INT32 kControls[] = {1000, 1020, 1023, 1025, 1040, 1046, 1296, 1779};
    const ModelInfo *model = Model();
    if (model && model->BindingEdge)
        return FALSE;
    for (INT32 id : kControls)
        if (id == changedId)
            return TRUE;
    return FALSE;
}
