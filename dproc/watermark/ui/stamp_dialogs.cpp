// The Date / Time / Page Edit dialog on the setting dialog frame, in its full (2055) and reduced
// (191) form, and the drawing of colour combo items. The dialog takes the form of the template it
// was opened with; the texts and numbers it shows are window-free (copy_protect.h).
#include "stamp_dialogs.h"

#include <stddef.h>
#include <string.h>
#include <initializer_list>
#include "copy_protect.h"
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "do_constraints.h"
#include "greying.h"
#include "model_info.h"
#include "option_combos.h"
#include "option_table_combo.h"
#include "option_tables.h"
#include "page_dialogs.h"
#include "setting_dialog.h"
#include "ui_core_state.h"
#include "ui_startup.h"

namespace {

// Edits the stamp settings in OEMDEV's DateTimePageNo block, and draws the colour and position
// combo items. Tables tie control ids to byte offsets in OEMDEV, so the same loops fill, show,
// store and enable the controls of both forms. The date and page boxes, the colours and the start
// numbers are written and checked as they change, and a refused value is taken back; the page
// choice and the positions wait for OK. Handlers end in Refresh, which derives the enabling from
// the record, so the record has to be updated before it runs.
#define IDD_DATE_TIME_PAGE_FULL DATE_TIME_PAGE_FULL_TEMPLATE
#define IDD_DATE_TIME_PAGE_REDUCED DATE_TIME_PAGE_REDUCED_TEMPLATE

#define IDC_DATE_GROUP 1703
#define IDC_DATE 2237
#define IDC_DATE_ICON 2195
#define IDC_FORMAT_LABEL 2058
#define IDC_FORMAT 2059
#define IDC_FORMAT_EDIT 2060
#define IDC_DATE_PAGES_LABEL 1041
#define IDC_DATE_PAGES 2238
#define IDC_DATE_COLOR_LABEL 2063
#define IDC_DATE_COLOR 2064
#define IDC_DATE_POSITION_LABEL 2065
#define IDC_DATE_POSITION 2066
#define IDC_PAGE_GROUP 1704
#define IDC_PAGE 2239
#define IDC_PAGE_ICON 2196
#define IDC_PAGE_ICON2 2236
#define IDC_START_PAGE_LABEL 1604
#define IDC_START_PAGE 2240
#define IDC_START_PAGE_SPIN 1376
#define IDC_START_PAGE_RANGE 1390
#define IDC_START_NUM_LABEL 1606
#define IDC_START_NUM 2241
#define IDC_START_NUM_SPIN 1378
#define IDC_START_NUM_RANGE 1392
#define IDC_COVER 2077
#define IDC_COVER_MODE 1051
#define IDC_NUM_COLOR_LABEL 2079
#define IDC_NUM_COLOR 2080
#define IDC_NUM_POSITION_LABEL 2081
#define IDC_NUM_POSITION 2082
// The stamps' check boxes on the Overlay page.
#define IDC_PAGE_DATE_TIME 2113
#define IDC_PAGE_PAGE_NUMBER 2114

#define IDD_DATE_TIME_FORMAT 2083
#define DATE_TARGET_STAMP_DIALOG 2
#define HELP_TOPIC_DATE_TIME_PAGE 4400
#define STAMP_NUMBER_CHARS 5
#define STAMP_EDIT_UNITS 64
#define COLOR_ITEM_HEIGHT 20
#define POSITION_ITEM_HEIGHT 32
#define POSITION_STRIP (imageshape::StampPosition.image)
#define POSITION_STRIP_MASK (imageshape::StampPosition.mask)
#define POSITION_CELL (imageshape::StampPosition.cellHeight)
// Set by the constraint check when it wrote an edit's number itself: the edit's change handler
// then skips its own check once.
#define DIALOG_FLAG_CHECK_WROTE_EDIT 0x80
#define DPE_FORMAT_TEXT_UNITS 128

#define HELP_ROWS(id)                                                                                                 \
    id, HELP_TOPIC_DATE_TIME_PAGE, IDC_DATE, 4410, IDC_DATE_GROUP, HELP_TOPIC_NONE, IDC_FORMAT_LABEL, 4420,            \
        IDC_FORMAT_EDIT, 4430, IDC_DATE_PAGES_LABEL, 4440, IDC_DATE_PAGES, 4440, IDC_DATE_COLOR_LABEL, 4450,           \
        IDC_DATE_COLOR, 4450, IDC_DATE_POSITION_LABEL, 4460, IDC_DATE_POSITION, 4460, IDC_PAGE, 4500, IDC_PAGE_GROUP, \
        HELP_TOPIC_NONE, IDC_START_PAGE_LABEL, 4510, IDC_START_PAGE, 4510, IDC_START_PAGE_SPIN, 4510,                  \
        IDC_START_PAGE_RANGE, 4510, IDC_START_NUM_LABEL, 4520, IDC_START_NUM, 4520, IDC_START_NUM_SPIN, 4520,          \
        IDC_START_NUM_RANGE, 4520, IDC_COVER, 4530, IDC_COVER_MODE, 4530, IDC_NUM_COLOR_LABEL, 4540, IDC_NUM_COLOR,    \
        4540, IDC_NUM_POSITION_LABEL, 4550, IDC_NUM_POSITION, 4550, IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON, 0, 0

const DWORD kHelpFull[] = {HELP_ROWS(IDD_DATE_TIME_PAGE_FULL)};
const DWORD kHelpReduced[] = {HELP_ROWS(IDD_DATE_TIME_PAGE_REDUCED)};

const INT32 kReadOnly[] = {
    IDC_DATE_GROUP, IDC_DATE, IDC_FORMAT_LABEL, IDC_FORMAT, IDC_DATE_PAGES_LABEL, IDC_DATE_PAGES,
    IDC_DATE_COLOR_LABEL, IDC_DATE_COLOR, IDC_DATE_POSITION_LABEL, IDC_DATE_POSITION, IDC_PAGE_GROUP, IDC_PAGE,
    IDC_START_PAGE_LABEL, IDC_START_PAGE, IDC_START_PAGE_SPIN, IDC_START_PAGE_RANGE, IDC_START_NUM_LABEL,
    IDC_START_NUM, IDC_START_NUM_SPIN, IDC_START_NUM_RANGE, IDC_COVER, IDC_COVER_MODE, IDC_NUM_COLOR_LABEL,
    IDC_NUM_COLOR, IDC_NUM_POSITION_LABEL, IDC_NUM_POSITION, IDC_SETTING_DEFAULT, 0,
};

// Stop/info icons and combo boxes; no clipping report.
SettingDialogKind s_Full = {IDD_DATE_TIME_PAGE_FULL, IDD_DATE_TIME_PAGE_FULL, DispStr_Dlg_DateTimePageEdit,
                            kHelpFull, HELP_TOPIC_DATE_TIME_PAGE, kReadOnly, NULL, TRUE, TRUE, NULL};
SettingDialogKind s_Reduced = {IDD_DATE_TIME_PAGE_REDUCED, IDD_DATE_TIME_PAGE_REDUCED, DispStr_Dlg_DateTimePageEdit,
                               kHelpReduced, HELP_TOPIC_DATE_TIME_PAGE, kReadOnly, NULL, TRUE, TRUE, NULL};

// A combo, its option table and its 16-bit field; `full`: only in the full form.
struct ComboField {
    int id;
    LPCSTR table;
    // Counted from the start of OEMDEV, not of the stamp block, because Field adds it to the
    // OEMDEV pointer.
    size_t offset;
    bool full;
};
// Adds the block's offset to the member's: a block at 1000 with a member at 6 gives 1006.
#define DTP_FIELD(name) (offsetof(OEMDEV, DateTimePageNo) + offsetof(decltype(OEMDEV::DateTimePageNo), name))
// Each member named here must be 16 bits wide, since ReadField and StoreCombo move exactly a
// SHORT. A combo the reduced form lacks must have `full` set, or OK could not store it there and
// would not close.
const ComboField kCombos[] = {
    {IDC_DATE_PAGES, "DPE_DateTimePagetoPrint", DTP_FIELD(nDT_PagetoPrint), false},
    {IDC_DATE_COLOR, "DPE_DateTimeColor", DTP_FIELD(nDT_Color), true},
    {IDC_DATE_POSITION, "DPE_DateTimePosition", DTP_FIELD(nDT_Position), true},
    {IDC_COVER_MODE, "DPE_PageNumPrintCover", DTP_FIELD(nPN_PrintCover), false},
    {IDC_NUM_COLOR, "DPE_PageNumColor", DTP_FIELD(nPN_PrintNumColor), true},
    {IDC_NUM_POSITION, "DPE_PageNumPosition", DTP_FIELD(nPN_PrintNumPos), true},
};

// A check box, its field and the control id its constraint check runs with: the date and page
// boxes check as the Overlay page's stamp boxes do; 0: no check.
struct CheckField {
    int id;
    size_t offset;
    int checkId;
};
// These members are read and written as single bytes. The cover box has check id 0 because
// OnCheckBox handles it on a path of its own.
const CheckField kChecks[] = {
    {IDC_DATE, DTP_FIELD(bDateTime), IDC_PAGE_DATE_TIME},
    {IDC_PAGE, DTP_FIELD(bPageNo), IDC_PAGE_PAGE_NUMBER},
    {IDC_COVER, DTP_FIELD(bPN_PrintCoverCK), 0},
};

// A start number: edit, up-down control and its 32-bit field.
struct NumberField {
    int editId, spinId;
    size_t offset;
};
const NumberField kNumbers[] = {
    {IDC_START_PAGE, IDC_START_PAGE_SPIN, DTP_FIELD(nPN_StartPage)},
    {IDC_START_NUM, IDC_START_NUM_SPIN, DTP_FIELD(nPN_StartNum)},
};

// A control whose enable state follows another: its label, up-down control or range.
struct Follower {
    int leader, follower;
};
// One leader may have several rows, and EnableLeader goes through the whole table for each. The
// cover box and its combo are not here, since that combo also depends on the box being ticked.
const Follower kFollowers[] = {
    {IDC_FORMAT, IDC_FORMAT_LABEL},
    {IDC_DATE_PAGES, IDC_DATE_PAGES_LABEL},
    {IDC_DATE_COLOR, IDC_DATE_COLOR_LABEL},
    {IDC_DATE_POSITION, IDC_DATE_POSITION_LABEL},
    {IDC_START_PAGE, IDC_START_PAGE_LABEL},
    {IDC_START_PAGE, IDC_START_PAGE_SPIN},
    {IDC_START_PAGE, IDC_START_PAGE_RANGE},
    {IDC_START_NUM, IDC_START_NUM_LABEL},
    {IDC_START_NUM, IDC_START_NUM_SPIN},
    {IDC_START_NUM, IDC_START_NUM_RANGE},
    {IDC_NUM_COLOR, IDC_NUM_COLOR_LABEL},
    {IDC_NUM_POSITION, IDC_NUM_POSITION_LABEL},
};

// The form follows the template: the full one has the format text. Before the controls exist
// (the first messages) the model's dialog type decides.
bool IsFullForm(HWND dialog)
{
    if (GetDlgItem(dialog, IDC_FORMAT))
        return true;
    if (GetWindow(dialog, GW_CHILD))
        return false;
    return IsDateTimePageFullForm(g_pModelInfo);
}

SettingDialogKind *KindOf(HWND dialog) { return IsFullForm(dialog) ? &s_Full : &s_Reduced; }

// NULL when the dialog has no settings record. The offset is applied as it is, so it must come
// from the tables above.
BYTE *Field(HWND dialog, size_t offset)
{
    OEMDEV *oem = SettingDialogOem(dialog);
    return oem ? (BYTE *)oem + offset : NULL;
}

// The size chooses the type: 2 reads a signed SHORT, 4 an INT32, and any other value a single
// byte, as for the check boxes. Without a settings record the result is 0, which shows as an
// unticked box or the number 0.
INT32 ReadField(HWND dialog, size_t offset, size_t size)
{
    const BYTE *at = Field(dialog, offset);
    if (!at)
        return 0;
    if (size == sizeof(SHORT)) {
        SHORT v;
        memcpy(&v, at, sizeof v);
        return v;
    }
    if (size == sizeof(INT32)) {
        INT32 v;
        memcpy(&v, at, sizeof v);
        return v;
    }
    return *at;
}

// NULL for an id outside the table. The callers use the result untested, so they must pass an id
// listed in kCombos.
const ComboField *FindCombo(int id)
{
    for (const ComboField &c : kCombos)
        if (c.id == id)
            return &c;
    return NULL;
}

void FillCombo(HWND dialog, const ComboField &combo)
{
    const OptionTable *table = FindOptionTable(combo.table);
    FillComboFromList(dialog, combo.id, table ? (const OptionEntry *)table->entries : NULL,
                      combo.id == IDC_DATE_POSITION || combo.id == IDC_NUM_POSITION);
}

void SelectCombo(HWND dialog, const ComboField &combo)
{
    SelectComboRowById(dialog, combo.id, ReadField(dialog, combo.offset, sizeof(SHORT)));
}

// The selected row's value into the combo's field; FALSE without a selection.
BOOL StoreCombo(HWND dialog, const ComboField &combo)
{
    const BYTE *row = SelectedComboRow(dialog, combo.id);
    BYTE *field = Field(dialog, combo.offset);
    if (!row || !field)
        return FALSE;
    // The row's id is cut to 16 bits to match the field. No constraint check runs here, unlike in
    // ApplyChange.
    SHORT value = (SHORT)OptionEntryId(row);
    memcpy(field, &value, sizeof value);
    return TRUE;
}

bool Present(HWND dialog, int id) { return GetDlgItem(dialog, id) != NULL; }

// Set while the dialog writes its own edits: their change notifications are no user's typing.
bool s_Showing = false;

void ShowControls(HWND dialog)
{
    // The reduced form lacks some of these combos, so each is looked for first.
    for (const ComboField &c : kCombos)
        if (Present(dialog, c.id))
            SelectCombo(dialog, c);
    // CheckDlgButton sends no click notification, so OnCheckBox does not run for these.
    for (const CheckField &c : kChecks)
        CheckDlgButton(dialog, c.id, ReadField(dialog, c.offset, 1) ? BST_CHECKED : BST_UNCHECKED);
    // SetDlgItemInt raises EN_CHANGE before it returns. Without the flag OnNumberChange would take
    // the number as typed, store it again and run a constraint check for each edit.
    s_Showing = true;
    for (const NumberField &n : kNumbers)
        SetDlgItemInt(dialog, n.editId, (UINT)ReadField(dialog, n.offset, sizeof(INT32)), TRUE);
    s_Showing = false;
}

void Enable(HWND dialog, int id, BOOL enable) { EnableIfVisible(GetDlgItem(dialog, id), enable); }

// A control enabled by its flag unless a constraint item disables it; its followers with it.
void EnableLeader(HWND dialog, SettingDialogKind *kind, int id, BOOL flag)
{
    // A control the form lacks is skipped together with its followers.
    if (!Present(dialog, id))
        return;
    // The followers take the resulting state rather than `flag`, so a label is not left active
    // beside a control that a constraint has disabled.
    BOOL on = EnableByConstraintItem(dialog, kind->wTemplateId, id, flag);
    for (const Follower &f : kFollowers)
        if (f.leader == id)
            Enable(dialog, f.follower, on);
}

void Refresh(HWND dialog)
{
    SettingDialogKind *kind = KindOf(dialog);
    OEMDEV *oem = SettingDialogOem(dialog);
    if (!oem)
        return;
    WCHAR text[DPE_FORMAT_TEXT_UNITS];
    // The text is replaced only when it could be formatted; otherwise the previous one stays.
    if (Present(dialog, IDC_FORMAT) &&
        FormatDateTimeStampText(oem->DPE_DateTime.wDateFormat, oem->DPE_DateTime.bTimeFormat,
                                oem->DPE_DateTime.wTimeFormat, text, ARRAYSIZE(text)))
        SetDlgItemTextW(dialog, IDC_FORMAT, text);
    // Taken from the record and not from the boxes, so after a refused click the enabling follows
    // the restored value.
    BOOL date = oem->DateTimePageNo.bDateTime != 0, page = oem->DateTimePageNo.bPageNo != 0;
    for (int id : {IDC_FORMAT, IDC_FORMAT_EDIT, IDC_DATE_PAGES, IDC_DATE_COLOR, IDC_DATE_POSITION})
        EnableLeader(dialog, kind, id, date);
    for (int id : {IDC_START_PAGE, IDC_START_NUM, IDC_NUM_COLOR, IDC_NUM_POSITION})
        EnableLeader(dialog, kind, id, page);
    BOOL cover = EnableByConstraintItem(dialog, kind->wTemplateId, IDC_COVER, page);
    // The cover choice needs both the page number stamp and a ticked cover box. The box is read
    // from the control, because its field is not stored until OK.
    Enable(dialog, IDC_COVER_MODE, cover && IsDlgButtonChecked(dialog, IDC_COVER) == BST_CHECKED);
    // Applied last, so that the enabling above cannot undo it.
    SettingDialogApplyReadOnly(kind, dialog);
}

void OnInitDialog(HWND dialog, LPARAM lParam)
{
    SettingDialogKind *kind = KindOf(dialog);
    SettingDialogBeginOpening(kind, dialog, lParam);
    DoConstraints(0, dialog, NULL, 0, -1);
    SettingDialogHint(kind, dialog);
    SettingDialogSnapshot(dialog);
    for (const NumberField &n : kNumbers) {
        // Limits typing to five characters.
        SendDlgItemMessageW(dialog, n.editId, EM_LIMITTEXT, STAMP_NUMBER_CHARS, 0);
        if (SendDlgItemMessageW(dialog, n.spinId, UDM_GETBASE, 0, 0) != 10)
            SendDlgItemMessageW(dialog, n.spinId, UDM_SETBASE, 10, 0);
        // These are the limits ParseRangedNumber is given too, so the arrows cannot reach a number
        // that typing would have refused.
        SendDlgItemMessageW(dialog, n.spinId, UDM_SETRANGE32, STAMP_PAGE_MIN, STAMP_PAGE_MAX);
    }
    // The rows must be there before ShowControls, which selects them by id. Refresh follows last
    // because it reads the cover box that ShowControls sets.
    for (const ComboField &c : kCombos)
        if (Present(dialog, c.id))
            FillCombo(dialog, c);
    ShowControls(dialog);
    Refresh(dialog);
}

// A change stored and checked; a refusal puts the old bytes back. No hint refresh.
BOOL ApplyChange(HWND dialog, int controlId, void *field, const void *value, size_t size)
{
    // Room for the widest field, an INT32. A larger size is refused before anything is written.
    BYTE old[sizeof(INT32)];
    if (!field || size > sizeof old)
        return FALSE;
    memcpy(old, field, size);
    // Written before the check, which is given only the dialog and the control id. For example, a
    // colour changed from 1 to 4 is stored as 4; if the check declines, the bytes of 1 return and
    // the caller, seeing FALSE, selects 1 again.
    memcpy(field, value, size);
    int result = SettingDialogCheck(KindOf(dialog), dialog, (WORD)controlId);
    if (result == CST_RESULT_DECLINED || result == CST_RESULT_CONFLICT) {
        memcpy(field, old, size);
        return FALSE;
    }
    return TRUE;
}

void OnCheckBox(HWND dialog, const CheckField &check)
{
    BYTE *field = Field(dialog, check.offset);
    BYTE value = IsDlgButtonChecked(dialog, check.id) == BST_CHECKED ? 1 : 0;
    if (check.id == IDC_COVER) {
        // The cover box itself is stored at OK; the choice beside it now.
        const ComboField *mode = FindCombo(IDC_COVER_MODE);
        // A missing selection is let pass here; OnOk is where it stops the dialog from closing.
        StoreCombo(dialog, *mode);
    } else if (field && !ApplyChange(dialog, check.checkId, field, &value, sizeof value)) {
        // The field holds its old value again after a refusal, so the box is set back from it.
        CheckDlgButton(dialog, check.id, *field ? BST_CHECKED : BST_UNCHECKED);
    }
    Refresh(dialog);
}

void OnColorChange(HWND dialog, const ComboField &combo)
{
    // With no row selected nothing is stored, and only the enabling is refreshed.
    const BYTE *row = SelectedComboRow(dialog, combo.id);
    BYTE *field = Field(dialog, combo.offset);
    if (row && field) {
        SHORT value = (SHORT)OptionEntryId(row);
        if (!ApplyChange(dialog, combo.id, field, &value, sizeof value))
            SelectCombo(dialog, combo);
    }
    Refresh(dialog);
}

void OnNumberChange(HWND dialog, const NumberField &number)
{
    BYTE *field = Field(dialog, number.offset);
    if (!field || s_Showing)
        return;
    INT32 old, value;
    // The old value is kept before the new one is written, for the case that the check refuses it.
    memcpy(&old, field, sizeof old);
    WCHAR text[STAMP_EDIT_UNITS] = {};
    GetDlgItemTextW(dialog, number.editId, text, ARRAYSIZE(text));
    FilterNumericEdit(dialog, number.editId, text, FALSE, FALSE);
    // Text that gives no number in range leaves the field at its last good value, so a half-typed
    // number does no harm. OnOk parses the text again and does insist on a valid one.
    if (ParseRangedNumber(text, STAMP_PAGE_MIN, STAMP_PAGE_MAX, &value))
        memcpy(field, &value, sizeof value);
    INT32 *flags = SettingDialogFlags(dialog);
    // The check's own write to the edit arrives here as a change. Skipping one round keeps the
    // check from being started again by its own result.
    if (*flags & DIALOG_FLAG_CHECK_WROTE_EDIT) {
        *flags &= ~DIALOG_FLAG_CHECK_WROTE_EDIT;
    } else {
        int result = SettingDialogCheck(KindOf(dialog), dialog, (WORD)number.editId);
        if (result == CST_RESULT_DECLINED || result == CST_RESULT_CONFLICT) {
            memcpy(field, &old, sizeof old);
            // The flag keeps this write from coming back as another change. Field and edit then
            // show the same old number again.
            s_Showing = true;
            SetDlgItemInt(dialog, number.editId, (UINT)old, TRUE);
            s_Showing = false;
        }
    }
    Refresh(dialog);
}

// The format dialog edits the date/time stamp's record when opened from here.
void OnFormatButton(HWND dialog)
{
    SheetWorkArea *work = GetSheetWorkArea(GetPageContext(dialog));
    // Set before the format dialog opens, since it tells that dialog which record to edit.
    if (work)
        work->dtTarget = DATE_TARGET_STAMP_DIALOG;
    // Only OK can have changed the format, so only then is the text rebuilt.
    if (MyDialogBox(g_hDlgResInst, dialog, IDD_DATE_TIME_FORMAT, Dlg_DateTimeFormatProc,
                    (LPARAM)GetPageContext(dialog)) == IDOK)
        Refresh(dialog);
}

// OK: a missing choice or a number out of range moves the focus there and keeps the dialog open.
void OnOk(HWND dialog)
{
    OEMDEV *oem = SettingDialogOem(dialog);
    if (!oem)
        return;
    bool full = IsFullForm(dialog);
    // The values are stored in control order, so when a later one stops the close, the earlier
    // ones are already in the record.
    oem->DateTimePageNo.bDateTime = IsDlgButtonChecked(dialog, IDC_DATE) == BST_CHECKED ? 1 : 0;
    // The reduced form has no colour and position combos. StoreCombo would return FALSE for them,
    // so without the test on `full` that form could never be closed with OK.
    for (int id : {IDC_DATE_PAGES, IDC_DATE_COLOR, IDC_DATE_POSITION})
        if ((!FindCombo(id)->full || full) && !StoreCombo(dialog, *FindCombo(id))) {
            SetDlgFocus(dialog, id);
            return;
        }
    oem->DateTimePageNo.bPageNo = IsDlgButtonChecked(dialog, IDC_PAGE) == BST_CHECKED ? 1 : 0;
    for (const NumberField &n : kNumbers) {
        WCHAR text[STAMP_EDIT_UNITS] = {};
        GetDlgItemTextW(dialog, n.editId, text, ARRAYSIZE(text));
        INT32 value;
        // Unlike while typing, a number out of range is not passed over here: the field keeps its
        // value, the focus goes to the edit and the dialog stays open.
        if (!ParseRangedNumber(text, STAMP_PAGE_MIN, STAMP_PAGE_MAX, &value)) {
            SetDlgFocus(dialog, n.editId);
            return;
        }
        memcpy(Field(dialog, n.offset), &value, sizeof value);
    }
    oem->DateTimePageNo.bPN_PrintCoverCK = IsDlgButtonChecked(dialog, IDC_COVER) == BST_CHECKED ? 1 : 0;
    // This combo belongs to both forms, so it is stored without a test on `full`.
    if (!StoreCombo(dialog, *FindCombo(IDC_COVER_MODE))) {
        SetDlgFocus(dialog, IDC_COVER_MODE);
        return;
    }
    if (full)
        for (int id : {IDC_NUM_COLOR, IDC_NUM_POSITION})
            if (!StoreCombo(dialog, *FindCombo(id))) {
                SetDlgFocus(dialog, id);
                return;
            }
    // Reached only when each control of the form has given a value.
    EndDialog(dialog, IDOK);
}

void OnDefault(HWND dialog)
{
    SettingDialogBeginDefault(dialog);
    OEMDEV *oem = SettingDialogOem(dialog);
    const OEMDEV *defaults = GetDefaultOEMDevPtr(GetPageContext(dialog));
    // Copies the stamp block as a whole; the date and time format lies outside it, in
    // DPE_DateTime.
    if (oem && defaults)
        memcpy(&oem->DateTimePageNo, &defaults->DateTimePageNo, sizeof oem->DateTimePageNo);
    // The controls are set from the new values first, since Refresh reads the cover box and not
    // its field.
    ShowControls(dialog);
    Refresh(dialog);
}

void DrawPositionItem(const DRAWITEMSTRUCT *item)
{
    // An item id of -1 means that there is no item to draw. A pure focus change skips the
    // background and image and goes straight to the focus rectangle.
    if (item->itemID != (UINT)-1 && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        FillItemBackground(item);
        const BYTE *row = (const BYTE *)item->itemData;
        WCHAR name[OPTION_NAME_LONG + 1] = {};
        INT32 value = 0;
        // CB_ERR can stand in the item data when there is none, and it must not be followed as a
        // pointer.
        if (row && (LONG_PTR)item->itemData != CB_ERR) {
            GetOptionEntryName(row, OPTION_ENTRY_NAMED, name, ARRAYSIZE(name));
            value = OptionEntryId(row);
        }
        // Positions lie two images apart in the strip: value 1 gives index 0, value 2 gives 2 and
        // value 3 gives 4.
        DrawStripImageItem(item, POSITION_STRIP, POSITION_STRIP_MASK, value * 2 - 2, name, POSITION_CELL,
                           POSITION_CELL);
    }
    DrawComboItemFocus(item);
}

INT_PTR OnCommand(HWND dialog, WPARAM wParam)
{
    WORD id = LOWORD(wParam), code = HIWORD(wParam);
    static const SettingDialogButtons kButtons = {OnOk, nullptr, OnDefault};
    // The frame's own buttons come first; the dialog sees only what they leave.
    if (SettingDialogFrameButton(KindOf(dialog), dialog, wParam, &kButtons))
        return 1;
    // The whole wParam is compared, so only a click, whose notification code is 0, matches.
    for (const CheckField &c : kChecks)
        if (wParam == (WPARAM)c.id) {
            OnCheckBox(dialog, c);
            return 1;
        }
    if (wParam == IDC_FORMAT_EDIT) {
        OnFormatButton(dialog);
        return 1;
    }
    // Only the colour combos act on a pick. A pick in the others is left for OK to read.
    if (code == CBN_SELENDOK && (id == IDC_DATE_COLOR || id == IDC_NUM_COLOR)) {
        OnColorChange(dialog, *FindCombo(id));
        return 1;
    }
    if (code == EN_CHANGE)
        for (const NumberField &n : kNumbers)
            if (id == n.editId) {
                OnNumberChange(dialog, n);
                return 1;
            }
    return 0;
}

}  // namespace

// Any value outside 2 to 7 gives the black swatch, including the 0 that DrawColorComboItem passes
// for an item without a row.
UINT ColorSwatchBitmap(INT32 value)
{
    switch (value) {
    case 2: return 1072;   // red
    case 3: return 1070;   // green
    case 4: return 1067;   // blue
    case 5: return 1073;   // yellow
    case 6: return 1071;   // magenta
    case 7: return 1069;   // cyan
    default: return 1068;  // black
    }
}

void DrawComboItemFocus(const DRAWITEMSTRUCT *item)
{
    // A focus action draws the rectangle whether the focus came or went. On other redraws it is
    // drawn only if the item has the focus and its combo is the window with the keyboard focus.
    if ((item->itemAction & ODA_FOCUS) || ((item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem))
        DrawItemFocusRect(item);
}

void DrawColorComboItem(HWND window, const DRAWITEMSTRUCT *item)
{
    (void)window;
    if (!item)
        return;
    if (item->itemID != (UINT)-1 && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        FillItemBackground(item);
        const BYTE *row = (LONG_PTR)item->itemData != CB_ERR ? (const BYTE *)item->itemData : NULL;
        // Zeroed, so that an item without a row is drawn as an unmarked one: the default swatch
        // and an empty name.
        OptionEntry head = {};
        WCHAR name[OPTION_NAME_LONG + 1] = {};
        if (row) {
            memcpy(&head, row, sizeof head);
            GetOptionEntryName(row, OPTION_ENTRY_NAMED, name, ARRAYSIZE(name));
        }
        // A marked row shows the icon named in the row itself; the others show a swatch chosen by
        // their id.
        if (head.dwMarked)
            DrawIconTextItem(item, head.wIcon, name);
        else
            DrawStripImageItem(item, ImageShapeOf(ColorSwatchBitmap(head.nId)), 0, name);
    }
    DrawComboItemFocus(item);
}

INT_PTR CALLBACK Dlg_DateTimePageEditProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    // Found again for each message, because the earliest ones arrive before there are controls to
    // tell the form by.
    SettingDialogKind *kind = KindOf(dialog);
    if (SettingDialogPreDispatch(kind, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog, lParam);
        return 0;
    case WM_COMMAND:
        return OnCommand(dialog, wParam);
    case WM_MEASUREITEM: {
        MEASUREITEMSTRUCT *measure = (MEASUREITEMSTRUCT *)lParam;
        // Sent while an owner-drawn combo is being created, before WM_INITDIALOG, so the heights
        // are constants and need no settings.
        if (!measure || measure->CtlType != ODT_COMBOBOX)
            return 0;
        if (measure->CtlID == IDC_DATE_COLOR || measure->CtlID == IDC_NUM_COLOR)
            measure->itemHeight = COLOR_ITEM_HEIGHT;
        else if (measure->CtlID == IDC_DATE_POSITION || measure->CtlID == IDC_NUM_POSITION)
            measure->itemHeight = POSITION_ITEM_HEIGHT;
        else
            return 0;
        return 1;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
        // Only the colour and position combos are drawn here; other owner-drawn controls go on to
        // the common handler.
        if (item && item->CtlType == ODT_COMBOBOX) {
            if (item->CtlID == IDC_DATE_COLOR || item->CtlID == IDC_NUM_COLOR) {
                DrawColorComboItem(dialog, item);
                return 1;
            }
            if (item->CtlID == IDC_DATE_POSITION || item->CtlID == IDC_NUM_POSITION) {
                DrawPositionItem(item);
                return 1;
            }
        }
        return SettingDialogCommonMessage(kind, dialog, message, wParam, lParam);
    }
    default:
        return SettingDialogCommonMessage(kind, dialog, message, wParam, lParam);
    }
}
