// The Custom Paper Setting dialog on the setting dialog frame: a list of entries instead of fixed
// fields, no snapshot of OEMDEV and no Default button. The list's logic is window-free
// (custom_paper_list.h); this code reads and writes the controls.
#include "custom_paper_dlg.h"

#include <string.h>
#include "custom_paper_list.h"
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "edit_rules.h"
#include "edit_rules_ui.h"
#include "hint_ui.h"
#include "message_box.h"
#include "message_table.h"
#include "setting_dialog.h"

namespace {

#define IDC_LIST_LABEL 1546
#define IDC_LIST 1547
#define IDC_LIST_FULL 1548
#define IDC_ADD 1549
#define IDC_DELETE 1550
#define IDC_SETTING_GROUP 1551
#define IDC_NAME_LABEL 1552
#define IDC_NAME 1553
#define IDC_WIDTH_LABEL 1554
#define IDC_WIDTH 1555
#define IDC_WIDTH_SPIN 1556
#define IDC_WIDTH_RANGE 1557
#define IDC_LENGTH_LABEL 1558
#define IDC_LENGTH 1559
#define IDC_LENGTH_SPIN 1560
#define IDC_LENGTH_RANGE 1561
#define IDC_HINT_TEXT 1016

#define HELP_TOPIC_CUSTOM_PAPER 8090
#define HINT_AT_OPENING 2225
#define LIST_TAB_STOP 80
#define NAME_LIMIT 16              // typed names unless the name's rule gives another limit
#define RULE_UNIT_TENTH_MM 2       // the unit of the size fields' rules

// MessageStr slots.
#define MSG_CAPTION 1
#define MSG_DELETE_CAPTION 5
#define MSG_DELETE_TEXT 6
#define MSG_DELETE_NAME 330
#define MSG_LENGTH_BELOW_WIDTH 220
#define MSG_NAME_TAKEN 240
#define MSG_LIST_NOT_STORED 247
#define MSG_FORM_NOT_ADDED 248

// DoConstraints results.
#define CHECK_REFUSED 100
// Gives the old size back as CHECK_REFUSED does, but lets the command go on: CheckEntryConstraints
// returns FALSE, and moves the focus, for CHECK_REFUSED alone.
#define CHECK_KEEP_OLD 199

// Pairs of control id and help topic, closed by the pair 0, 0. A new control of the dialog needs
// its pair before that end.
const DWORD kHelpTable[] = {
    IDC_LIST_LABEL, 8100, IDC_LIST, 8100, IDC_LIST_FULL, 8110, IDC_ADD, 8110, IDC_DELETE, 8120,
    IDC_SETTING_GROUP, 8130, IDC_NAME_LABEL, 8140, IDC_NAME, 8140,
    IDC_WIDTH_LABEL, 8150, IDC_WIDTH, 8150, IDC_WIDTH_SPIN, 8150, IDC_WIDTH_RANGE, 8150,
    IDC_LENGTH_LABEL, 8160, IDC_LENGTH, 8160, IDC_LENGTH_SPIN, 8160, IDC_LENGTH_RANGE, 8160,
    IDC_UNIT_GROUP, 8170, IDC_UNIT_MM, 8170, IDC_UNIT_INCH, 8170,
    IDC_SETTING_HINT_MARK, HELP_TOPIC_NONE, IDC_HINT_TEXT, HELP_TOPIC_NONE, IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE,
    0, 0,
};

// Stop/info icons (the list-full icon), no read-only list, no clipping report, no combo boxes.
SettingDialogKind s_Kind = {IDD_CUSTOM_PAPER, IDD_CUSTOM_PAPER, DispStr_Dlg_CustomPaper, kHelpTable,
                            HELP_TOPIC_CUSTOM_PAPER, NULL, NULL, TRUE, FALSE, NULL};

// Index 0 is the width and 1 the length. The `dimension` of StoreTypedSize and OnSizeChange and
// the two-element arrays of shown values and limits count the same way, so the order must not
// change.
const NumericFieldControls kSizeFields[2] = {{IDC_WIDTH, IDC_WIDTH_SPIN, IDC_WIDTH_RANGE},
                                              {IDC_LENGTH, IDC_LENGTH_SPIN, IDC_LENGTH_RANGE}};

// The item whose fields the edits show; -1 when none.
int s_Current = -1;
// Set while the dialog writes its own edit texts, whose change notices are then no typing.
BOOL s_Writing = FALSE;

// Sets s_Current and hands the same index to SetSelCustomPaperIndex. Later changes of the index go
// through here too, since a direct assignment to s_Current would let the two drift apart.
void SetCurrent(int index)
{
    s_Current = index;
    SetSelCustomPaperIndex(index);
}

PageContext *Context(HWND dialog) { return GetPageContext(dialog); }

// The record lives in the sheet's work area, not in the dialog, so it outlasts the window. Null
// without a work area, which callers test for.
CustomPaperData *Record(HWND dialog)
{
    SheetWorkArea *work = GetSheetWorkArea(Context(dialog));
    return work ? (CustomPaperData *)work->CustomPaperData : NULL;
}

// The copy of the record that OnInitDialog takes after loading it. Cancel restores from it, and
// the name check and the storing at OK receive it beside the record. Null when the copy could not
// be allocated.
CustomPaperData *Opening(HWND dialog)
{
    SheetWorkArea *work = GetSheetWorkArea(Context(dialog));
    return work ? (CustomPaperData *)work->pCustomPaperOpening : NULL;
}

// May run more than once: the pointer is cleared after the free, so the call in OnDestroy does
// nothing when OK or Cancel has already released the copy.
void FreeOpening(HWND dialog)
{
    SheetWorkArea *work = GetSheetWorkArea(Context(dialog));
    if (work && work->pCustomPaperOpening) {
        LocalFree(work->pCustomPaperOpening);
        work->pCustomPaperOpening = NULL;
    }
}

int ItemCount(HWND dialog)
{
    // An error counts as an empty list, so loops up to this count do not run on LB_ERR.
    LRESULT n = SendDlgItemMessageW(dialog, IDC_LIST, LB_GETCOUNT, 0, 0);
    return n == LB_ERR ? 0 : (int)n;
}

CustomPaperEntry *ItemEntry(HWND dialog, int index)
{
    // Covers both "no current entry" (s_Current is -1) and a list box selection of LB_ERR, which
    // is -1 as well. The pointer returned still belongs to the item; callers must not free it
    // while the item holds it.
    if (index < 0)
        return NULL;
    LRESULT data = SendDlgItemMessageW(dialog, IDC_LIST, LB_GETITEMDATA, (WPARAM)index, 0);
    return data == LB_ERR ? NULL : (CustomPaperEntry *)data;
}

CustomPaperEntry *Current(HWND dialog) { return ItemEntry(dialog, s_Current); }

// The items' entries, in list order; their number.
int GatherEntries(HWND dialog, CustomPaperEntry entries[CUSTOM_PAPER_MAX])
{
    int n = 0;
    // Items without an entry are skipped and at most CUSTOM_PAPER_MAX are copied, so the caller's
    // array cannot overrun. As long as nothing is skipped, a position in the array equals the
    // item's index in the list.
    for (int i = 0; i < ItemCount(dialog) && n < CUSTOM_PAPER_MAX; i++) {
        const CustomPaperEntry *e = ItemEntry(dialog, i);
        if (e)
            entries[n++] = *e;
    }
    return n;
}

// The work area's record follows the list while the dialog is open.
void StoreIntoRecord(HWND dialog)
{
    CustomPaperData *record = Record(dialog);
    if (!record)
        return;
    CustomPaperEntry entries[CUSTOM_PAPER_MAX];
    // The array is filled while the arguments are evaluated, so it is complete before
    // StoreCustomPaperEntries starts.
    StoreCustomPaperEntries(record, entries, GatherEntries(dialog, entries));
}

// Adds an item owning a copy of the entry at `index` (-1: at the end); its index, or -1.
int InsertItem(HWND dialog, int index, CustomPaperEntry *owned)
{
    WCHAR text[CUSTOM_PAPER_ITEM_UNITS];
    FormatCustomPaperItem(owned, text, ARRAYSIZE(text));
    // LB_INSERTSTRING puts the text exactly at the given index, or at the end for -1, and does not
    // sort even in a sorted list box. RefreshItem relies on this to keep an item's place.
    LRESULT at = SendDlgItemMessageW(dialog, IDC_LIST, LB_INSERTSTRING, (WPARAM)index, (LPARAM)text);
    // On failure the entry has no item and still belongs to the caller, which has to free it.
    // After a success the list item owns it.
    if (at == LB_ERR || at == LB_ERRSPACE)
        return -1;
    SendDlgItemMessageW(dialog, IDC_LIST, LB_SETITEMDATA, (WPARAM)at, (LPARAM)owned);
    return (int)at;
}

int AddItem(HWND dialog, const CustomPaperEntry *entry)
{
    // Each item gets its own heap copy, so typing changes the copy and not the record. The record
    // follows only when StoreIntoRecord runs: at Add, Delete and OK.
    CustomPaperEntry *owned = (CustomPaperEntry *)LocalAlloc(LPTR, sizeof *owned);
    if (!owned)
        return -1;
    *owned = *entry;
    int at = InsertItem(dialog, -1, owned);
    if (at < 0)
        LocalFree(owned);
    return at;
}

// The item's text again, at the same place, with its entry and the list's selection.
void RefreshItem(HWND dialog, int index)
{
    CustomPaperEntry *entry = ItemEntry(dialog, index);
    if (!entry)
        return;
    // A list box cannot change an item's text in place, so the item is deleted and inserted again.
    // The selection is read first because deleting the selected item loses it; the index stays
    // valid since the item returns to the same place.
    LRESULT selection = SendDlgItemMessageW(dialog, IDC_LIST, LB_GETCURSEL, 0, 0);
    SendDlgItemMessageW(dialog, IDC_LIST, LB_DELETESTRING, (WPARAM)index, 0);
    // When the item cannot be put back its entry is freed and the list is one shorter, so the
    // current index may point past the end. With three items and item 2 current, two remain and
    // item 1 becomes current; an emptied list gives -1.
    if (InsertItem(dialog, index, entry) < 0) {
        LocalFree(entry);
        if (s_Current >= ItemCount(dialog))
            SetCurrent(ItemCount(dialog) - 1);
    }
    SendDlgItemMessageW(dialog, IDC_LIST, LB_SETCURSEL, (WPARAM)selection, 0);
}

// The unit belongs to the entry, not to the dialog, so the kind has to be read again after the
// current entry or its nUnit changes.
INT32 Kind(HWND dialog) { return CustomPaperUnitKind(Current(dialog)); }

void ShowRangeLabels(HWND dialog)
{
    PageContext *context = Context(dialog);
    INT32 kind = Kind(dialog);
    SetEditRangeText(dialog, context, IDC_WIDTH, IDC_WIDTH_SPIN, IDC_WIDTH_RANGE, RULE_UNIT_TENTH_MM, kind);
    SetEditRangeText(dialog, context, IDC_LENGTH, IDC_LENGTH_SPIN, IDC_LENGTH_RANGE, RULE_UNIT_TENTH_MM, kind);
}

void ShowRadios(HWND dialog)
{
    const CustomPaperEntry *entry = Current(dialog);
    // An nUnit of 1 marks inch; other values, and the case without an entry, mark millimetres.
    CheckRadioButton(dialog, IDC_UNIT_MM, IDC_UNIT_INCH, entry && entry->nUnit == 1 ? IDC_UNIT_INCH : IDC_UNIT_MM);
}

void SetEditText(HWND dialog, int id, LPCWSTR text)
{
    // The edit sends its change notices while SetDlgItemTextW is still running, so the flag needs
    // to be set only around the call. Without it, OnNameChange and OnSizeChange would store the
    // dialog's own text as if it had been typed.
    s_Writing = TRUE;
    SetDlgItemTextW(dialog, id, text);
    s_Writing = FALSE;
}

void ShowName(HWND dialog)
{
    const CustomPaperEntry *entry = Current(dialog);
    WCHAR name[CUSTOM_PAPER_NAME_UNITS + 1] = {};
    if (entry)
        GetCustomPaperName(entry, name);
    SetEditText(dialog, IDC_NAME, name);
}

// The width and length texts and up-down positions of the current entry; empty without one.
void ShowSizes(HWND dialog)
{
    const CustomPaperEntry *entry = Current(dialog);
    // Without an entry the fields are emptied and the up-down positions are left as they are;
    // EnableStates disables these controls in that case.
    if (!entry) {
        SetEditText(dialog, IDC_WIDTH, L"");
        SetEditText(dialog, IDC_LENGTH, L"");
        return;
    }
    CustomPaperLimits limits;
    GetCustomPaperLimits(&limits);
    INT32 kind = Kind(dialog);
    // The entry keeps micrometres; the edits and up-downs work with the value in the entry's unit.
    // The same shown value goes into the text and the position, so that the arrows step from the
    // number the user sees.
    INT32 shown[2] = {CustomPaperShownValue(entry->nWidth, limits.minWidth, limits.maxWidth, kind),
                      CustomPaperShownValue(entry->nLength, limits.minLength, limits.maxLength, kind)};
    for (int d = 0; d < 2; d++) {
        WCHAR text[NUMERIC_TEXT_UNITS];
        FormatCustomPaperValue(shown[d], kind, text, ARRAYSIZE(text));
        SetEditText(dialog, kSizeFields[d].editId, text);
        SendDlgItemMessageW(dialog, kSizeFields[d].spinId, UDM_SETPOS32, 0, (LPARAM)shown[d]);
    }
}

BOOL NameTyped(HWND dialog) { return GetWindowTextLengthW(GetDlgItem(dialog, IDC_NAME)) > 0; }

void EnableControl(HWND dialog, int id, BOOL enable) { EnableWindow(GetDlgItem(dialog, id), enable); }

// The list-full icon: shown while the list is full, drawn or moved away at once.
void ShowListFullIcon(HWND dialog, BOOL full)
{
    StopIconEntry *row = FindStopIconRow(IDC_LIST_FULL);
    // Both sides are reduced to true or false before comparing, since two BOOLs can both be true
    // with different values. An unchanged state returns early and avoids a redraw at each
    // keystroke.
    if (!row || (row->shown != 0) == (full != FALSE))
        return;
    row->shown = full;
    ReqDrawStopInfoIcon(dialog, IDC_LIST_FULL, NULL, StopIconTable);
}

void EnableStates(HWND dialog)
{
    BOOL current = Current(dialog) != NULL;
    static const int kEntryControls[] = {IDC_NAME, IDC_WIDTH, IDC_WIDTH_SPIN, IDC_LENGTH, IDC_LENGTH_SPIN,
                                         IDC_UNIT_MM, IDC_UNIT_INCH};
    for (int id : kEntryControls)
        EnableIfVisible(GetDlgItem(dialog, id), current);
    int count = ItemCount(dialog);
    // With an entry but an empty name field, Add, OK and the list are disabled, so the user cannot
    // move on from an unnamed entry by them. Delete stays available as the way out. An empty list
    // counts as named, which leaves Add and OK usable.
    BOOL named = !current || NameTyped(dialog);
    ShowListFullIcon(dialog, count >= CUSTOM_PAPER_MAX);
    EnableControl(dialog, IDC_ADD, count < CUSTOM_PAPER_MAX && named);
    EnableControl(dialog, IDC_DELETE, count > 0);
    EnableControl(dialog, IDOK, named);
    EnableControl(dialog, IDC_LIST, count > 0 && named);
    SettingDialogHint(&s_Kind, dialog);
}

// Call it after the current entry has changed. EnableStates comes last because it reads the name
// field that ShowName has just filled.
void ShowEntry(HWND dialog)
{
    ShowRangeLabels(dialog);
    ShowRadios(dialog);
    ShowName(dialog);
    ShowSizes(dialog);
    EnableStates(dialog);
}

// The current entry before it is left or stored: its name free, its length not below its width
// where the model forbids it, its fields within their rules. 0 when it passes (or there is
// none), else the control that failed (the focus is moved there and the list's selection back).
int CheckCurrentEntry(HWND dialog)
{
    CustomPaperEntry *entry = Current(dialog);
    if (!entry)
        return 0;
    int failed = 0;
    WCHAR name[CUSTOM_PAPER_NAME_UNITS + 1];
    GetCustomPaperName(entry, name);
    CustomPaperEntry entries[CUSTOM_PAPER_MAX];
    // s_Current goes to the name check as the position of the current entry in this array, so the
    // array must be in list order.
    int count = GatherEntries(dialog, entries);
    if (CheckCustomPaperName(GetPrinterHandle(Context(dialog)), name, entries, count, s_Current, Opening(dialog),
                             Record(dialog)) != CPN_FREE) {
        ShowMessageStrBoxStr(dialog, MSG_CAPTION, MSG_NAME_TAKEN, 0, MB_ICONWARNING, name, NULL);
        failed = IDC_NAME;
    } else if (CustomPaperLengthBelowWidth(entry)) {
        // Refused also when the description lacks the message's texts.
        ShowMessageStrBox(dialog, MSG_CAPTION * MESSAGE_SLOT_UNITS, MSG_LENGTH_BELOW_WIDTH * MESSAGE_SLOT_UNITS);
        failed = IDC_WIDTH;
    } else {
        // The name and length tests above look at the stored entry; these look at the texts in the
        // controls. The first field that fails ends the chain, so one problem is reported at a
        // time.
        PageContext *context = Context(dialog);
        INT32 kind = Kind(dialog);
        BOOL decimal = kind != EDIT_UNIT_MM;
        if (!ValidateEditField(dialog, context, IDC_NAME, 0, 0, 0, NAME_LIMIT))
            failed = IDC_NAME;
        else if (!ValidateEditField(dialog, context, IDC_WIDTH, decimal, RULE_UNIT_TENTH_MM, kind, NAME_LIMIT))
            failed = IDC_WIDTH;
        else if (!ValidateEditField(dialog, context, IDC_LENGTH, decimal, RULE_UNIT_TENTH_MM, kind, NAME_LIMIT))
            failed = IDC_LENGTH;
    }
    // A click in the list has moved the highlight before this check runs, while s_Current still
    // names the entry being left. Selecting s_Current again makes the highlight match the fields.
    if (failed) {
        SetDlgFocus(dialog, failed);
        SendDlgItemMessageW(dialog, IDC_LIST, LB_SETCURSEL, (WPARAM)s_Current, 0);
    }
    return failed;
}

// The constraint check of the current entry, which reads its size in 0.1 mm: FALSE when it
// refuses the entry (its old size back, the focus on the width). A size the check leaves as it
// was keeps its exact value.
BOOL CheckEntryConstraints(HWND dialog)
{
    CustomPaperEntry *entry = Current(dialog);
    if (!entry)
        return TRUE;
    // The exact micrometres are kept aside because the division drops digits: 210058 becomes 2100,
    // which would come back as 210000. The saved values are restored unless the check really
    // changed the size.
    INT32 width = entry->nWidth, length = entry->nLength;
    INT32 tenthWidth = width / 100, tenthLength = length / 100;
    entry->nWidth = tenthWidth;
    entry->nLength = tenthLength;
    int result = SettingDialogCheck(&s_Kind, dialog, IDC_LENGTH);
    // Looked up again after the check, so the code does not depend on the list and the current
    // index having stayed as they were.
    entry = Current(dialog);
    if (!entry)
        return TRUE;
    if (result == CHECK_REFUSED || result == CHECK_KEEP_OLD ||
        (entry->nWidth == tenthWidth && entry->nLength == tenthLength)) {
        entry->nWidth = width;
        entry->nLength = length;
    } else {
        // The check replaced the size with one in 0.1 mm, so it is scaled back to micrometres:
        // 2100 becomes 210000.
        entry->nWidth *= 100;
        entry->nLength *= 100;
    }
    if (result == CHECK_REFUSED) {
        SetDlgFocus(dialog, IDC_WIDTH);
        SendDlgItemMessageW(dialog, IDC_LIST, LB_SETCURSEL, (WPARAM)s_Current, 0);
        return FALSE;
    }
    return TRUE;
}

// Checks of the entry being left; FALSE when the command ends there.
BOOL LeaveCurrentEntry(HWND dialog)
{
    // Used by a selection change and by Add. Nothing to check means the command may go on. The
    // item text is written again at the end because the constraint check may have changed the
    // size.
    if (!Current(dialog))
        return TRUE;
    if (CheckCurrentEntry(dialog) || !CheckEntryConstraints(dialog))
        return FALSE;
    RefreshItem(dialog, s_Current);
    return TRUE;
}

void OnSelectionChange(HWND dialog)
{
    // The list box already shows the new selection here, while s_Current is still the entry being
    // left. The index moves only after that entry has passed; selecting the current item again
    // does nothing.
    LRESULT selection = SendDlgItemMessageW(dialog, IDC_LIST, LB_GETCURSEL, 0, 0);
    if (selection == LB_ERR || (int)selection == s_Current || !LeaveCurrentEntry(dialog))
        return;
    SetCurrent((int)selection);
    ShowEntry(dialog);
}

void OnAdd(HWND dialog)
{
    if (!LeaveCurrentEntry(dialog))
        return;
    CustomPaperEntry entries[CUSTOM_PAPER_MAX];
    // Gathered after LeaveCurrentEntry, so the new entry is prepared against sizes the constraint
    // check has already settled.
    int count = GatherEntries(dialog, entries);
    if (count >= CUSTOM_PAPER_MAX)
        return;
    CustomPaperEntry entry;
    // The current entry is passed as well; it is null when the list is empty.
    InitNewCustomPaper(Current(dialog), entries, count, &entry);
    int at = AddItem(dialog, &entry);
    // On failure the selection, the current index and the record are all left untouched.
    if (at < 0)
        return;
    SendDlgItemMessageW(dialog, IDC_LIST, LB_SETCURSEL, (WPARAM)at, 0);
    SetCurrent(at);
    StoreIntoRecord(dialog);
    ShowEntry(dialog);
    SetDlgFocus(dialog, IDC_NAME);
}

void OnDelete(HWND dialog)
{
    LRESULT selection = SendDlgItemMessageW(dialog, IDC_LIST, LB_GETCURSEL, 0, 0);
    // Delete works on the list box's selection. The entry is not checked first, so one with an
    // invalid name or size can still be removed.
    CustomPaperEntry *entry = ItemEntry(dialog, (int)selection);
    if (selection == LB_ERR || !entry)
        return;
    WCHAR name[CUSTOM_PAPER_NAME_UNITS + 1];
    GetCustomPaperName(entry, name);
    if (ShowMessageStrBoxStr(dialog, MSG_DELETE_CAPTION, MSG_DELETE_TEXT, MSG_DELETE_NAME, MB_ICONQUESTION | MB_YESNO,
                             name, NULL) != IDYES)
        return;
    // The item goes before its entry is freed, so the list does not hold a pointer to released
    // memory.
    SendDlgItemMessageW(dialog, IDC_LIST, LB_DELETESTRING, (WPARAM)selection, 0);
    LocalFree(entry);
    int count = ItemCount(dialog);
    // The following item takes the deleted one's place; after the last item the new last one is
    // chosen. Deleting item 2 of three gives 1, deleting item 0 gives 0, and deleting the sole
    // item gives -1, which clears the selection.
    int next = (int)selection < count ? (int)selection : count - 1;
    SendDlgItemMessageW(dialog, IDC_LIST, LB_SETCURSEL, (WPARAM)next, 0);
    SetCurrent(next);
    StoreIntoRecord(dialog);
    SettingDialogCheck(&s_Kind, dialog, 0);
    ShowEntry(dialog);
    // An empty list has its Delete button and list box disabled by ShowEntry, so the focus moves
    // to Add instead of staying on a disabled control.
    SetDlgFocus(dialog, count ? IDC_LIST : IDC_ADD);
}

void OnNameChange(HWND dialog)
{
    CustomPaperEntry *entry = Current(dialog);
    if (s_Writing || !entry)
        return;
    WCHAR name[CUSTOM_PAPER_NAME_UNITS + 1] = {};
    GetDlgItemTextW(dialog, IDC_NAME, name, ARRAYSIZE(name));
    // Each keystroke goes into the entry and its list text at once. Whether the name is already
    // taken is checked only when the entry is left or OK is pressed.
    SetCustomPaperName(entry, name);
    RefreshItem(dialog, s_Current);
    EnableStates(dialog);
}

// The typed width or length stored without a range check; the range is checked at OK.
void StoreTypedSize(HWND dialog, int dimension, LPCWSTR text)
{
    CustomPaperEntry *entry = Current(dialog);
    if (!entry)
        return;
    CustomPaperLimits limits;
    GetCustomPaperLimits(&limits);
    INT32 kind = Kind(dialog);
    if (dimension == 0)
        SetCustomPaperWidth(entry, ParseCustomPaperValue(text, kind, limits.minWidth, limits.maxWidth));
    else
        SetCustomPaperLength(entry, ParseCustomPaperValue(text, kind, limits.minLength, limits.maxLength));
}

INT_PTR OnSizeChange(HWND dialog, int dimension)
{
    if (s_Writing)
        return 1;
    const NumericFieldControls *field = &kSizeFields[dimension];
    INT32 kind = Kind(dialog);
    int result = ValidateEditOnChangeEx(dialog, Context(dialog), field->editId, kind != EDIT_UNIT_MM,
                                        RULE_UNIT_TENTH_MM, kind);
    // Read after the validation, so the text stored is the one the validation left in the field.
    WCHAR text[NUMERIC_EDIT_UNITS] = {};
    GetDlgItemTextW(dialog, field->editId, text, ARRAYSIZE(text));
    // When the step flag is set it is used up and the up-down position is left alone. Otherwise
    // the text was typed, and the position is moved to it so that the next arrow click continues
    // from there.
    INT32 *flags = SettingDialogFlags(dialog);
    if (*flags & DIALOG_FLAG_UPDOWN_STEP)
        *flags &= ~DIALOG_FLAG_UPDOWN_STEP;
    else
        SendDlgItemMessageW(dialog, field->spinId, UDM_SETPOS32, 0, (LPARAM)ParseCustomPaperShown(text, kind));
    if (Current(dialog)) {
        StoreTypedSize(dialog, dimension, text);
        RefreshItem(dialog, s_Current);
        EnableStates(dialog);
    }
    return result;
}

// The unit of the current entry; both sizes then go through the new unit, held to the limits.
void OnUnitClicked(HWND dialog, WORD id)
{
    CustomPaperEntry *entry = Current(dialog);
    if (!entry)
        return;
    SHORT old = entry->nUnit;
    // The new unit is in the entry before the check runs, so that the check can judge it; a
    // refusal puts the old one back and ShowRadios undoes the mark the click has set.
    entry->nUnit = IsDlgButtonChecked(dialog, IDC_UNIT_MM) == BST_CHECKED ? 0 : 1;
    int result = SettingDialogCheck(&s_Kind, dialog, id);
    entry = Current(dialog);
    if (!entry)
        return;
    if (result == CHECK_REFUSED || result == 101) {
        entry->nUnit = old;
        ShowRadios(dialog);
    }
    SettingDialogHint(&s_Kind, dialog);
    RefreshItem(dialog, s_Current);
    ShowRangeLabels(dialog);
    ShowSizes(dialog);
    CustomPaperLimits limits;
    GetCustomPaperLimits(&limits);
    INT32 kind = Kind(dialog);
    // The range labels and texts are already in the final unit here. Each text is then read back,
    // clamped and stored, so the entry ends up with the size the field shows, not with digits the
    // unit cannot display.
    const INT32 lows[2] = {limits.minWidth, limits.minLength}, highs[2] = {limits.maxWidth, limits.maxLength};
    for (int d = 0; d < 2; d++) {
        WCHAR text[NUMERIC_EDIT_UNITS] = {};
        GetDlgItemTextW(dialog, kSizeFields[d].editId, text, ARRAYSIZE(text));
        INT32 shown = ClampCustomPaperShown(ParseCustomPaperShown(text, kind), kind, lows[d], highs[d]);
        FormatCustomPaperValue(shown, kind, text, ARRAYSIZE(text));
        SetEditText(dialog, kSizeFields[d].editId, text);
        if (kind != EDIT_UNIT_MM)
            SendDlgItemMessageW(dialog, kSizeFields[d].spinId, UDM_SETPOS32, 0, (LPARAM)shown);
        INT32 value = CustomPaperShownToMicrometres(shown, kind, lows[d], highs[d]);
        if (d == 0)
            SetCustomPaperWidth(entry, value);
        else
            SetCustomPaperLength(entry, value);
    }
    ShowSizes(dialog);
    RefreshItem(dialog, s_Current);
    EnableStates(dialog);
}

// OK: the entry checked and stored, then the list as printer data first and as forms after; the
// dialog stays open when the printer data cannot be written (the forms are then unchanged).
void OnOk(HWND dialog)
{
    // With an empty list there is no entry to check, and OK goes on to store the empty list.
    if (CheckCurrentEntry(dialog))
        return;
    if (CustomPaperEntry *entry = Current(dialog)) {
        WCHAR text[NUMERIC_EDIT_UNITS] = {};
        GetDlgItemTextW(dialog, IDC_NAME, text, CUSTOM_PAPER_NAME_UNITS + 1);
        SetCustomPaperName(entry, text);
        for (int d = 0; d < 2; d++) {
            GetDlgItemTextW(dialog, kSizeFields[d].editId, text, ARRAYSIZE(text));
            StoreTypedSize(dialog, d, text);
        }
        if (!CheckEntryConstraints(dialog))
            return;
        // The constraint check may have changed the size, so the fields are written again and read
        // back. The stored size then agrees with the text shown when OK was pressed.
        ShowSizes(dialog);
        for (int d = 0; d < 2; d++) {
            GetDlgItemTextW(dialog, kSizeFields[d].editId, text, ARRAYSIZE(text));
            StoreTypedSize(dialog, d, text);
        }
        SettingDialogHint(&s_Kind, dialog);
    }
    CustomPaperData *record = Record(dialog);
    if (!record)
        return;
    StoreIntoRecord(dialog);
    WCHAR failed[CUSTOM_PAPER_NAME_UNITS + 1];
    CustomPaperStoreResult stored = StoreCustomPaperList(GetPrinterHandle(Context(dialog)), Opening(dialog), record,
                                                         GetDevOptionPtr(Context(dialog)), failed);
    // The opening copy is kept on this path, because the dialog stays open and a later Cancel
    // still needs it.
    if (stored == CPS_RECORD_FAILED) {
        ShowMessageStrBoxStr(dialog, MSG_CAPTION, MSG_LIST_NOT_STORED, 0, MB_ICONWARNING, NULL, NULL);
        return;
    }
    // The list itself has been stored by now, so a form that could not be added is reported by
    // name and the dialog still closes.
    if (stored == CPS_FORM_FAILED)
        ShowMessageStrBoxStr(dialog, MSG_CAPTION, MSG_FORM_NOT_ADDED, 0, MB_ICONWARNING, failed, NULL);
    // With no current entry, edit notices that arrive while the dialog closes find nothing to
    // change.
    SetCurrent(-1);
    FreeOpening(dialog);
    EndDialog(dialog, IDOK);
}

// Cancel: nothing is written; the work area's record returns to the stored list.
void OnCancel(HWND dialog)
{
    CustomPaperData *record = Record(dialog), *opening = Opening(dialog);
    // The record may already hold added or deleted entries, because Add and Delete store into it
    // at once. Without an opening copy it stays as it is.
    if (record && opening)
        *record = *opening;
    SetCurrent(-1);
    FreeOpening(dialog);
    EndDialog(dialog, IDCANCEL);
}

INT_PTR OnNotify(HWND dialog, const NMHDR *header)
{
    if (!header || header->code != UDN_DELTAPOS || (header->idFrom != IDC_WIDTH_SPIN && header->idFrom != IDC_LENGTH_SPIN))
        return 0;
    // A result of 0 lets the up-down control carry out the step. It is set before
    // NumericFieldDeltaPos, so the helper can still put its own result there.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
    return NumericFieldDeltaPos(dialog, (const NMUPDOWN *)header, (ShownUnit)Kind(dialog));
}

void OnInitDialog(HWND dialog, LPARAM lParam)
{
    // s_Current is static and outlives the window, so an index from an earlier opening is cleared
    // before anything reads it.
    SetCurrent(-1);
    SettingDialogBeginOpening(&s_Kind, dialog, lParam);
    *SettingDialogFlags(dialog) &= ~DIALOG_FLAG_UPDOWN_STEP;
    PageContext *context = Context(dialog);
    CustomPaperData *record = Record(dialog);
    SheetWorkArea *work = GetSheetWorkArea(context);
    if (record && work) {
        // The record is loaded before the copy is made, so the copy holds the stored list. Freeing
        // first prevents a leak if an earlier copy is still there.
        LoadCustomPaperData(GetPrinterHandle(context), record);
        FreeOpening(dialog);
        work->pCustomPaperOpening = LocalAlloc(LPTR, sizeof *record);
        if (work->pCustomPaperOpening)
            *(CustomPaperData *)work->pCustomPaperOpening = *record;
    }
    INT tabStop = LIST_TAB_STOP;
    SendDlgItemMessageW(dialog, IDC_LIST, LB_SETTABSTOPS, 1, (LPARAM)&tabStop);
    LimitEditText(dialog, context, IDC_NAME, NAME_LIMIT);
    // Never more than the entry keeps.
    if (SendDlgItemMessageW(dialog, IDC_NAME, EM_GETLIMITTEXT, 0, 0) > CUSTOM_PAPER_NAME_UNITS)
        SendDlgItemMessageW(dialog, IDC_NAME, EM_LIMITTEXT, CUSTOM_PAPER_NAME_UNITS, 0);
    for (const NumericFieldControls &field : kSizeFields) {
        SendDlgItemMessageW(dialog, field.spinId, UDM_SETBUDDY, (WPARAM)GetDlgItem(dialog, field.editId), 0);
        if (SendDlgItemMessageW(dialog, field.spinId, UDM_GETBASE, 0, 0) != 10)
            SendDlgItemMessageW(dialog, field.spinId, UDM_SETBASE, 10, 0);
    }
    HWND list = GetDlgItem(dialog, IDC_LIST);
    // Drawing is off while the list is filled. Turning it on again does not repaint what was
    // added, hence the InvalidateRect afterwards.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; record && i < record->PaperCount; i++)
        AddItem(dialog, &record->entries[i]);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, NULL, TRUE);
    if (ItemCount(dialog)) {
        // LB_SETCURSEL sends no LBN_SELCHANGE, so the current index has to be set by hand.
        SendMessageW(list, LB_SETCURSEL, 0, 0);
        SetCurrent(0);
    }
    ShowEntry(dialog);
    SettingDialogCheck(&s_Kind, dialog, 0);
    DispHintControl(dialog, context, HINT_AT_OPENING);
}

void OnDestroy(HWND dialog)
{
    // The list box still exists when its parent receives WM_DESTROY, so the entries can be reached
    // here. This is where the items' entries are freed however the dialog closes. The item data is
    // cleared before the free, so a later lookup yields null.
    for (int i = 0; i < ItemCount(dialog); i++) {
        CustomPaperEntry *entry = ItemEntry(dialog, i);
        SendDlgItemMessageW(dialog, IDC_LIST, LB_SETITEMDATA, (WPARAM)i, 0);
        LocalFree(entry);
    }
    FreeOpening(dialog);
    SetCurrent(-1);
}

}  // namespace

INT_PTR CALLBACK Dlg_CustomPaperProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    // The frame sees each message first and may finish it with its own result; what no case below
    // takes goes to SettingDialogCommonMessage.
    if (SettingDialogPreDispatch(&s_Kind, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog, lParam);
        return 0;
    case WM_DESTROY:
        OnDestroy(dialog);
        return 0;
    case WM_NOTIFY:
        return OnNotify(dialog, (const NMHDR *)lParam);
    case WM_COMMAND:
        static const SettingDialogButtons kButtons = {OnOk, OnCancel, nullptr};
        if (SettingDialogFrameButton(&s_Kind, dialog, wParam, &kButtons))
            return 1;
        // The whole wParam is compared, notice code included. The plain button ids match only code
        // 0, BN_CLICKED, while list and edit notices need MAKEWPARAM.
        switch (wParam) {
        case IDC_UNIT_MM:
        case IDC_UNIT_INCH:
            OnUnitClicked(dialog, (WORD)wParam);
            return 1;
        case IDC_ADD:
            OnAdd(dialog);
            return 1;
        case IDC_DELETE:
            OnDelete(dialog);
            return 1;
        case MAKEWPARAM(IDC_LIST, LBN_SELCHANGE):
            OnSelectionChange(dialog);
            return 1;
        case MAKEWPARAM(IDC_NAME, EN_CHANGE):
            OnNameChange(dialog);
            return 1;
        // EN_UPDATE comes before EN_CHANGE, so the typed name is validated before OnNameChange
        // stores it.
        case MAKEWPARAM(IDC_NAME, EN_UPDATE):
            if (!s_Writing)
                ValidateEditOnChange(dialog, Context(dialog), IDC_NAME, NAME_LIMIT);
            return 1;
        case MAKEWPARAM(IDC_WIDTH, EN_CHANGE):
            return OnSizeChange(dialog, 0);
        case MAKEWPARAM(IDC_LENGTH, EN_CHANGE):
            return OnSizeChange(dialog, 1);
        }
        return 0;
    default:
        return SettingDialogCommonMessage(&s_Kind, dialog, message, wParam, lParam);
    }
}
