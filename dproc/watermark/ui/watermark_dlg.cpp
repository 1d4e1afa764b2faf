// The Watermark Setting dialog on the setting dialog frame: the sheet's printer-wide and per-user
// watermarks in their display order, the edited entry's fields and its sample. The working
// settings' WmkInfo, wWmkListPos and the work area's edit scope track the edited entry; the
// sheet's lists change only at OK. The rules are window-free (watermark_edit.h).
#include "watermark_ui.h"

#include <string.h>
#include <commdlg.h>
#include <initializer_list>
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "do_constraints.h"
#include "edit_rules_ui.h"
#include "hint_ui.h"
#include "message_box.h"
#include "option_list.h"
#include "option_tables.h"
#include "printer_queries.h"
#include "setting_dialog.h"
#include "ui_utils.h"
#include "watermark_edit.h"
#include "watermark_store.h"

namespace {

#define IDC_LIST_GROUP 1450
#define IDC_LIST 1681
#define IDC_UP 1679
#define IDC_DOWN 1680
#define IDC_NAME_LABEL 1682
#define IDC_NAME 1677
#define IDC_STRING_LABEL 1683
#define IDC_STRING 1678
#define IDC_ADD 1602
#define IDC_DELETE 1684
#define IDC_SLIDER_X 1697
#define IDC_SLIDER_Y 1696
#define IDC_POS_GROUP 1441
#define IDC_X_LABEL 1442
#define IDC_X 1443
#define IDC_X_SPIN 1444
#define IDC_X_UNIT 1445
#define IDC_Y_LABEL 1446
#define IDC_Y 1447
#define IDC_Y_SPIN 1448
#define IDC_Y_UNIT 1449
#define IDC_CENTER 1342
#define IDC_ANGLE_LABEL 1383
#define IDC_ANGLE 1344
#define IDC_ANGLE_SPIN 1346
#define IDC_ANGLE_RANGE 1384
#define IDC_FONT_LABEL 1685
#define IDC_FONT 1350
#define IDC_STYLE_LABEL 1686
#define IDC_STYLE 1352
#define IDC_COLOR_LABEL 1687
#define IDC_COLOR 1351
#define IDC_FRAME_LABEL 1691
#define IDC_FRAME 1692
#define IDC_SIZE_LABEL 1688
#define IDC_PT_SIZE 1689
#define IDC_SIZE_SPIN 1349
#define IDC_SIZE_RANGE 1690
#define IDC_DENSITY_LABEL 1385
#define IDC_DENSITY_SAMPLE 1451
#define IDC_DENSITY 1675
#define IDC_DENSITY_LIGHT 1694
#define IDC_DENSITY_THICK 1695
#define IDC_SHARING 1581
#define IDC_TRANSPARENT 1056
#define IDC_FIRST_PAGE 1054
#define IDC_REPEAT 1234
#define IDC_INFO_SLIDERS 1439
#define IDC_INFO_POSITION 1440
#define IDC_ADD_ICON 2217
#define IDC_DELETE_ICON 2218
#define IDC_SHARING_ICON 2219

#define HELP_TOPIC_WATERMARK 5000
#define COMBO_ITEM_HEIGHT 16
#define NAME_LIMIT 30
// With its terminator a name of 30 characters fills the record's 31-unit title field, so a name
// typed within the limit is stored uncut.
#define NAME_READ_UNITS 62          // up to 61 characters are read, then cut to the field
#define NUMBER_UNITS 8
#define LIST_ICON_SIZE (imageshape::WatermarkScope.cellHeight)
#define BMP_LIST_IMAGE (imageshape::WatermarkScope.image)
#define BMP_LIST_MASK (imageshape::WatermarkScope.mask)
#define TIP_INFO_SLIDERS 180
#define TIP_INFO_POSITION 181

// MessageStr slots.
#define MSG_CAPTION 1
#define MSG_RANGE 2
#define MSG_NOT_ENTERED 3
#define MSG_NAME_TAKEN 4
#define MSG_DELETE_CAPTION 5
#define MSG_DELETE_TEXT 6
#define MSG_SIZE_RANGE 70
#define MSG_ANGLE_RANGE 71
#define MSG_POSITION_RANGE 72
#define MSG_NO_NAME 140
#define MSG_NO_STRING 141
#define MSG_NAME_IN_USE 180
#define MSG_DELETE_ITEM 320

// Id of the colour table's row for a freely chosen colour, read as a DWORD. The item carries this
// value while it has no colour of its own; once it has one, its data are the colour with
// WM_USER_COLOR_FLAG set, so code looking for the item tests for both forms.
#define USER_COLOR_ITEM ((DWORD)-1)

// Pairs of control id and help topic, ended by the pair of zeros; a control added to the dialog
// needs its own pair before that end.
const DWORD kHelpTable[] = {
    IDC_LIST_GROUP, 5250, IDC_LIST, 5250, IDC_UP, 5250, IDC_DOWN, 5250,
    IDC_NAME_LABEL, 5110, IDC_NAME, 5110, IDC_STRING_LABEL, 5120, IDC_STRING, 5120,
    IDC_ADD, 5260, IDC_DELETE, 5270,
    IDC_SLIDER_X, 5190, IDC_SLIDER_Y, 5190, 1698, 5190, 1699, 5190, 1700, 5190, 1701, 5190,
    IDC_INFO_SLIDERS, 5190, IDC_INFO_POSITION, 5190,
    IDC_POS_GROUP, 5200, IDC_X_LABEL, 5210, IDC_X, 5210, IDC_X_SPIN, 5210, IDC_X_UNIT, 5210,
    IDC_Y_LABEL, 5220, IDC_Y, 5220, IDC_Y_SPIN, 5220, IDC_Y_UNIT, 5220, IDC_CENTER, 5230,
    IDC_ANGLE_LABEL, 5160, IDC_ANGLE, 5160, IDC_ANGLE_SPIN, 5160, IDC_ANGLE_RANGE, 5160,
    IDC_FONT_LABEL, 5130, IDC_FONT, 5130, IDC_STYLE_LABEL, 5150, IDC_STYLE, 5150,
    IDC_COLOR_LABEL, 5170, IDC_COLOR, 5170,
    IDC_SIZE_LABEL, 5140, IDC_PT_SIZE, 5140, IDC_SIZE_SPIN, 5140, IDC_SIZE_RANGE, 5140,
    IDC_FRAME_LABEL, 5180, IDC_FRAME, 5180,
    IDC_DENSITY_LABEL, 5280, IDC_DENSITY_SAMPLE, 5280, IDC_DENSITY, 5280, IDC_DENSITY_LIGHT, 5280,
    IDC_DENSITY_THICK, 5280,
    IDC_SHARING, 5240, IDC_TRANSPARENT, 5030, IDC_FIRST_PAGE, 5040, IDC_REPEAT, 5050,
    IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON, IDC_WM_SAMPLE, HELP_TOPIC_NONE,
    IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE,
    0, 0,
};

// Disabled, with OK, Cancel and Help left, when the user may not change document settings.
const INT32 kReadOnly[] = {
    1450, 1681, 1679, 1680, 1682, 1677, 1683, 1678, 1602, 1684, 1685, 1350, 1686, 1352, 1687, 1351, 1675,
    1688, 1689, 1349, 1690, 1383, 1344, 1346, 1384, 1691, 1692, 1696, 1698, 1699, 1697, 1700, 1701, 1441,
    1442, 1443, 1444, 1445, 1446, 1447, 1448, 1449, 1342, 1385, 1694, 1675, 1695, 1581, 1056, 1054, 1234,
    1032, 0,
};

const ClipTestRow kClipControls[] = {
    {IDC_LIST_GROUP, CLIP_STATIC}, {IDC_LIST, CLIP_LIST_ITEM, L"Watermark List", 0, CLIP_ADD_FIXED},
    {IDC_UP, CLIP_PUSH_BUTTON}, {IDC_DOWN, CLIP_PUSH_BUTTON},
    {IDC_NAME_LABEL, CLIP_STATIC}, {IDC_STRING_LABEL, CLIP_STATIC}, {IDC_ADD, CLIP_PUSH_BUTTON},
    {IDC_DELETE, CLIP_PUSH_BUTTON}, {IDC_POS_GROUP, CLIP_MARKED_CONTROL}, {IDC_X_LABEL, CLIP_STATIC},
    {IDC_Y_LABEL, CLIP_STATIC}, {IDC_CENTER, CLIP_PUSH_BUTTON}, {IDC_ANGLE_LABEL, CLIP_STATIC},
    {IDC_ANGLE_RANGE, CLIP_STATIC}, {IDC_FONT_LABEL, CLIP_STATIC}, CLIP_COMBO(IDC_FONT, L"WM_Font Combo", 0),
    {IDC_STYLE_LABEL, CLIP_STATIC}, CLIP_COMBO(IDC_STYLE, L"WM_Style Combo", 20),
    {IDC_COLOR_LABEL, CLIP_STATIC}, CLIP_COMBO(IDC_COLOR, L"WM_Color Combo", 20),
    {IDC_FRAME_LABEL, CLIP_STATIC}, CLIP_COMBO(IDC_FRAME, L"WM_Box Combo", 20), {IDC_SIZE_LABEL, CLIP_STATIC},
    {IDC_SIZE_RANGE, CLIP_STATIC}, {IDC_SHARING, CLIP_CHECK_BOX}, {IDC_TRANSPARENT, CLIP_CHECK_BOX},
    {IDC_FIRST_PAGE, CLIP_CHECK_BOX}, {IDC_REPEAT, CLIP_CHECK_BOX}, CLIP_ROW_END,
};
const ClipReport kClipReport = {L"Edit Watermark Tab", kClipControls};

// Stop and information icons, combo boxes.
SettingDialogKind s_Kind = {IDD_WATERMARK, IDD_WATERMARK, DispStr_Dlg_Watermark, kHelpTable, HELP_TOPIC_WATERMARK,
                            kReadOnly, &kClipReport, TRUE, TRUE, NULL};

// The controls of the edited entry's fields, enabled together.
const int kFieldControls[] = {IDC_NAME, IDC_STRING, IDC_FONT, IDC_STYLE, IDC_COLOR, IDC_DENSITY, IDC_PT_SIZE,
                              IDC_SIZE_SPIN, IDC_ANGLE, IDC_ANGLE_SPIN, IDC_FRAME, IDC_SLIDER_X, IDC_SLIDER_Y,
                              IDC_X, IDC_X_SPIN, IDC_Y, IDC_Y_SPIN, IDC_CENTER};
// These follow bFlags of the computed state, while kFieldControls follow bEdit; the Default button
// is enabled and disabled together with the flags. The sharing box is in neither list because it
// has a state of its own.
const int kFlagControls[] = {IDC_TRANSPARENT, IDC_FIRST_PAGE, IDC_REPEAT, IDC_SETTING_DEFAULT};
const int kDensityControls[] = {IDC_DENSITY_LABEL, IDC_DENSITY_SAMPLE, IDC_DENSITY, IDC_DENSITY_LIGHT,
                                IDC_DENSITY_THICK};

// Per opening (the dialog is modal): the user administers the printer's watermarks; an Add is
// loading its blank entry; the information icons' tooltip windows.
struct Opening {
    BOOL admin;
    // TRUE just around OnAdd's call of WmSelectEntry, which otherwise does not load an entry that
    // has no title yet.
    BOOL adding;
    HWND tipSliders, tipPosition;
};
// One static instance serves the dialog, so nothing here may carry over: OnInitDialog sets each of
// the members anew.
Opening s_Open;

OEMDEV *Oem(HWND dialog) { return SettingDialogOem(dialog); }
SheetWorkArea *Work(HWND dialog) { return GetSheetWorkArea(GetPageContext(dialog)); }
WmDrawInfo *DrawInfo(HWND dialog)
{
    SheetWorkArea *ws = Work(dialog);
    return ws ? ws->pWmDrawInfo : NULL;
}

BYTE EditScope(HWND dialog)
{
    SheetWorkArea *ws = Work(dialog);
    return ws ? ws->bWmEditScope : 0;
}
void SetEditScope(HWND dialog, BOOL isPublic)
{
    SheetWorkArea *ws = Work(dialog);
    if (ws)
        ws->bWmEditScope = isPublic ? WM_EDIT_SCOPE_PUBLIC : WM_EDIT_SCOPE_USER;
}

LRESULT List(HWND dialog, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendDlgItemMessageW(dialog, IDC_LIST, message, wParam, lParam);
}
// LB_ERR is negative and counts as an empty list, so loops over the items need no check of their
// own.
int ItemCount(HWND dialog)
{
    LRESULT n = List(dialog, LB_GETCOUNT);
    return n > 0 ? (int)n : 0;
}
// The item data are WmListItem records from LocalAlloc, owned by the list until OnDelete or
// FreeItems frees them. NULL comes back for a negative index, an index past the end and an item
// that got no record, so callers must test the result.
WmListItem *ItemAt(HWND dialog, int index)
{
    if (index < 0)
        return NULL;
    LRESULT data = List(dialog, LB_GETITEMDATA, (WPARAM)index);
    return data == LB_ERR ? NULL : (WmListItem *)data;
}
int Selection(HWND dialog)
{
    LRESULT sel = List(dialog, LB_GETCURSEL);
    return sel == LB_ERR ? -1 : (int)sel;
}

// Items without data are counted in neither scope, so the two counts together can be less than
// ItemCount.
void CountScopes(HWND dialog, DWORD *cPublic, DWORD *cUser)
{
    *cPublic = *cUser = 0;
    for (int i = 0, n = ItemCount(dialog); i < n; i++) {
        const WmListItem *item = ItemAt(dialog, i);
        if (item)
            (item->bPublic ? *cPublic : *cUser) += 1;
    }
}

int Check(HWND dialog, WORD id) { return SettingDialogCheck(&s_Kind, dialog, id); }
// Other results of the constraint check let the change stand; after one of these two the caller
// has to restore the old value itself.
BOOL Refused(int result) { return result == CST_RESULT_DECLINED || result == CST_RESULT_CONFLICT; }
void Hint(HWND dialog) { SettingDialogHint(&s_Kind, dialog); }

void RedrawSample(HWND dialog)
{
    HWND sample = GetDlgItem(dialog, IDC_WM_SAMPLE);
    if (sample)
        InvalidateRect(sample, NULL, FALSE);
}
// Recomputes the draw info from the working record before repainting. Handlers that have already
// written their one value into the draw info, such as the text or a position, call RedrawSample
// alone.
void RemakeSample(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    if (oem)
        WmMakeDrawInfo(DrawInfo(dialog), &oem->WmkInfo);
    RedrawSample(dialog);
}

void MarkChanged(HWND dialog)
{
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (owner) {
        SendMessageW(owner, PSM_CHANGED, (WPARAM)owner, 0);
        NotifySettingsModified(owner, Oem(dialog));
    }
}

// A text field of a record at most `units` characters, copied without pointing into the packed record.
void PutText(WCHAR *field, size_t fieldUnits, LPCWSTR text)
{
    // The copy starts zeroed and the whole field is written, so the tail behind a short text is
    // zero and records can be compared with memcmp, as WmSelectEntry does. The field may not have
    // more units than szWmkStr, or the memcpy would read past the copy. A text of 40 characters
    // put into a 31-unit field keeps its first 30 and a terminator.
    WCHAR copy[ARRAYSIZE(((WMInfo *)0)->szWmkStr)] = {};
    lstrcpynW(copy, text, (int)(fieldUnits < ARRAYSIZE(copy) ? fieldUnits : ARRAYSIZE(copy)));
    memcpy(field, copy, fieldUnits * sizeof(WCHAR));
}
// The output must have room for fieldUnits characters. Its last unit is overwritten with zero, so
// a field that is full to the end loses its last character instead of running on unterminated.
void GetText(const WCHAR *field, size_t fieldUnits, LPWSTR out)
{
    memcpy(out, field, fieldUnits * sizeof(WCHAR));
    out[fieldUnits - 1] = 0;
}

// ---- controls from the record

const BYTE *ComboRow(HWND dialog, int id, LRESULT index)
{
    // For the style and frame combos, whose item data point to option table rows. The colour
    // combo's item data are colour values, so its items must not be read through this function.
    if (index < 0)
        return NULL;
    LRESULT data = SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, (WPARAM)index, 0);
    return data == CB_ERR ? NULL : (const BYTE *)data;
}
LRESULT ComboSel(HWND dialog, int id) { return SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0); }

// Adds the table's rows up to the first one with an empty keyword. With colorValues the item data
// become the row's id as a colour, and the row with the id USER_COLOR_ITEM gets userColor instead;
// otherwise the data point to the row itself, which therefore has to outlive the combo.
void FillOptionCombo(HWND dialog, int id, LPCSTR tableName, BOOL colorValues, DWORD userColor)
{
    SendDlgItemMessageW(dialog, id, CB_RESETCONTENT, 0, 0);
    const OptionTable *table = FindOptionTable(tableName);
    if (!table || !table->entries)
        return;
    for (DWORD i = 0;; i++) {
        const BYTE *row = OptionTableEntry(table, i);
        if (!row || !row[offsetof(OptionEntry, szKeyword)])
            break;
        WCHAR name[OPTION_NAME_LONG + 1] = {};
        GetOptionEntryName(row, table->entrySize, name, ARRAYSIZE(name));
        // The returned index is used for the item data because a sorted combo may insert the name
        // anywhere; a negative result is an error and the row is left out.
        LRESULT at = SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, (LPARAM)name);
        if (at < 0)
            continue;
        LPARAM data = (LPARAM)row;
        if (colorValues) {
            DWORD value = (DWORD)OptionEntryId(row);
            data = (LPARAM)(value == USER_COLOR_ITEM ? userColor : value);
        }
        SendDlgItemMessageW(dialog, id, CB_SETITEMDATA, (WPARAM)at, data);
    }
}

// With no matching row, found stays -1 and CB_SETCURSEL clears the selection. WmValidateEntry then
// stops at this combo, so an unknown value in a record is not silently replaced by another.
void SelectRowValue(HWND dialog, int id, INT32 value)
{
    LRESULT n = SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0), found = -1;
    for (LRESULT i = 0; i < n && found < 0; i++) {
        const BYTE *row = ComboRow(dialog, id, i);
        if (row && OptionEntryId(row) == value)
            found = i;
    }
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, (WPARAM)found, 0);
}

// The colour combo's item of the value; with none, the user-colour item takes the value.
void SelectColor(HWND dialog, DWORD color)
{
    LRESULT n = SendDlgItemMessageW(dialog, IDC_COLOR, CB_GETCOUNT, 0, 0), found = -1, user = -1;
    for (LRESULT i = 0; i < n; i++) {
        DWORD value = (DWORD)SendDlgItemMessageW(dialog, IDC_COLOR, CB_GETITEMDATA, (WPARAM)i, 0);
        // The first match counts, but the loop runs on to the end, as the user-colour item may
        // stand behind it.
        if (found < 0 && WmSameColorItem(value, color))
            found = i;
        if (value == USER_COLOR_ITEM || (value & WM_USER_COLOR_FLAG))
            user = i;
    }
    if (found < 0 && user >= 0) {
        SendDlgItemMessageW(dialog, IDC_COLOR, CB_SETITEMDATA, (WPARAM)user, (LPARAM)(color | WM_USER_COLOR_FLAG));
        found = user;
    } else if (found >= 0 && (color & WM_USER_COLOR_FLAG)) {
        // The matched item takes the record's exact value, so that reading the item back in
        // WmValidateEntry yields the same user colour.
        SendDlgItemMessageW(dialog, IDC_COLOR, CB_SETITEMDATA, (WPARAM)found, (LPARAM)color);
    }
    SendDlgItemMessageW(dialog, IDC_COLOR, CB_SETCURSEL, (WPARAM)found, 0);
}

void SelectFont(HWND dialog, LPCWSTR face)
{
    LRESULT n = SendDlgItemMessageW(dialog, IDC_FONT, CB_GETCOUNT, 0, 0), found = -1;
    for (LRESULT i = 0; i < n && found < 0; i++) {
        WCHAR text[LF_FULLFACESIZE + 1] = {};
        // The buffer has 65 units, so a name of up to 64 characters fits with its terminator;
        // longer names are passed over rather than read. A face that is not in the list leaves the
        // combo without a selection.
        if (SendDlgItemMessageW(dialog, IDC_FONT, CB_GETLBTEXTLEN, (WPARAM)i, 0) < (LRESULT)ARRAYSIZE(text)) {
            SendDlgItemMessageW(dialog, IDC_FONT, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
            if (lstrcmpW(text, face) == 0)
                found = i;
        }
    }
    SendDlgItemMessageW(dialog, IDC_FONT, CB_SETCURSEL, (WPARAM)found, 0);
}

// Setting the text raises EN_CHANGE, so OnSizeChange or OnSignedChange runs before this returns
// and stores a value that is in range. OnSlider depends on that to get its position into the
// record and the sample.
void SetSpin(HWND dialog, int spinId, int editId, INT32 value)
{
    SendDlgItemMessageW(dialog, spinId, UDM_SETPOS32, 0, (LPARAM)value);
    SetDlgItemInt(dialog, editId, (UINT)value, TRUE);
}

// Loads the controls from the live working record. Setting the texts raises EN_CHANGE, and the
// handlers write the same values back or, for the name, bring the selected list item's text in
// line. The list selection must therefore already be on the edited entry when this is called.
void ShowControls(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    if (!oem)
        return;
    const WMInfo &wm = oem->WmkInfo;
    // Sized for szWmkStr and used for the title and the font name as well, so neither of those
    // fields may be made longer than szWmkStr.
    WCHAR text[ARRAYSIZE(wm.szWmkStr)];
    GetText(wm.szWmkTitle, ARRAYSIZE(wm.szWmkTitle), text);
    SetDlgItemTextW(dialog, IDC_NAME, text);
    GetText(wm.szWmkStr, ARRAYSIZE(wm.szWmkStr), text);
    SetDlgItemTextW(dialog, IDC_STRING, text);
    GetText(wm.szFontName, ARRAYSIZE(wm.szFontName), text);
    SelectFont(dialog, text);
    SelectRowValue(dialog, IDC_STYLE, wm.nStyle);
    SelectColor(dialog, wm.crColor);
    SelectRowValue(dialog, IDC_FRAME, wm.wFrame);
    INT32 x = wm.ptWmkPos.x, y = wm.ptWmkPos.y;
    SetSpin(dialog, IDC_SIZE_SPIN, IDC_PT_SIZE, wm.wSize);
    SetSpin(dialog, IDC_ANGLE_SPIN, IDC_ANGLE, wm.nAngle);
    SetSpin(dialog, IDC_X_SPIN, IDC_X, x);
    SetSpin(dialog, IDC_Y_SPIN, IDC_Y, y);
    SendDlgItemMessageW(dialog, IDC_SLIDER_X, TBM_SETPOS, TRUE, (LPARAM)x);
    // The Y slider carries the negated value: y = 30 is shown at -30, and OnSlider turns -30 back
    // into 30. The slider range is symmetric about zero, so the negated value stays inside it.
    SendDlgItemMessageW(dialog, IDC_SLIDER_Y, TBM_SETPOS, TRUE, (LPARAM)-y);
    CheckDlgButton(dialog, IDC_SHARING, EditScope(dialog) == WM_EDIT_SCOPE_PUBLIC ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_TRANSPARENT, wm.bBkGrnd ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_FIRST_PAGE, wm.bFstPg ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_REPEAT, wm.bMultiStamp ? BST_CHECKED : BST_UNCHECKED);
}

void EnableIds(HWND dialog, const int *ids, size_t n, BOOL enable)
{
    for (size_t i = 0; i < n; i++)
        EnableIfVisible(GetDlgItem(dialog, ids[i]), enable);
}

}  // namespace

// Derives the enabled controls from the number of entries per scope, the scope and key of the
// edited entry, the user's rights and the entry's position. Call it after each change to one of
// these; it does not touch the values in the controls.
void WmUpdateControls(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    if (!oem)
        return;
    DWORD cPublic, cUser;
    CountScopes(dialog, &cPublic, &cUser);
    BOOL editPublic = EditScope(dialog) == WM_EDIT_SCOPE_PUBLIC;
    WmControlState st = WmComputeControlState(cPublic, cUser, editPublic, oem->WmkInfo.szKey[0] != 0, s_Open.admin,
                                              oem->wWmkListPos);
    EnableIds(dialog, kFieldControls, ARRAYSIZE(kFieldControls), st.bEdit);
    EnableIds(dialog, kFlagControls, ARRAYSIZE(kFlagControls), st.bFlags);
    EnableIfVisible(GetDlgItem(dialog, IDC_SHARING), st.bSharing);
    EnableIfVisible(GetDlgItem(dialog, IDC_ADD), st.bAdd);
    EnableIfVisible(GetDlgItem(dialog, IDC_DELETE), st.bDelete);
    EnableIfVisible(GetDlgItem(dialog, IDC_UP), st.bUp);
    EnableIfVisible(GetDlgItem(dialog, IDC_DOWN), st.bDown);
    // Comes after the enabling above, which would otherwise switch controls back on in a read-only
    // dialog.
    SettingDialogApplyReadOnly(&s_Kind, dialog);
    HWND focus = GetFocus();
    // A disabled control with the focus would leave the keyboard dead, for example Down after the
    // entry has reached the bottom of the list. The focus moves to the next tab stop, or to the
    // previous one when it was on Down.
    if (focus && GetParent(focus) == dialog && !IsWindowEnabled(focus)) {
        BOOL previous = GetDlgCtrlID(focus) == IDC_DOWN;
        HWND next = GetNextDlgTabItem(dialog, focus, previous);
        if (next)
            SendMessageW(dialog, WM_NEXTDLGCTL, (WPARAM)next, TRUE);
    }
}

// Gives each entry of the display order its own copy of the record, so edits stay in the list
// until OK. LB_RESETCONTENT does not free records attached earlier, so the list must hold none
// when this is called.
void WmFillList(HWND dialog)
{
    SheetWorkArea *ws = Work(dialog);
    List(dialog, LB_RESETCONTENT);
    if (!ws || !ws->pWmOrder)
        return;
    for (DWORD i = 0; i < ws->cWmOrder; i++) {
        WMOrder entry = ws->pWmOrder[i];
        // One unit longer than the stored name and zeroed, so a name that fills its field is still
        // terminated.
        WCHAR name[ARRAYSIZE(entry.szName) + 1] = {};
        memcpy(name, entry.szName, sizeof entry.szName);
        LRESULT at = List(dialog, LB_ADDSTRING, 0, (LPARAM)name);
        if (at < 0)
            continue;
        WmListItem *item = (WmListItem *)LocalAlloc(LPTR, sizeof(WmListItem));
        if (!item)
            continue;   // an item without data is passed over from here on
        item->bPublic = entry.bPublic ? 1 : 0;
        DWORD count = entry.bPublic ? ws->cPublicWm : ws->cUserWm;
        const WMInfo *records = entry.bPublic ? ws->pPublicWm : ws->pUserWm;
        // The display order holds names and scopes, and the record is looked up in the array of
        // its scope. If none matches, the item keeps the zeroed record LocalAlloc returned, which
        // has an empty title.
        for (DWORD k = 0; records && k < count; k++)
            if (WmOrderEntryMatches(&entry, &records[k])) {
                memcpy(&item->wm, &records[k], sizeof item->wm);
                break;
            }
        List(dialog, LB_SETITEMDATA, (WPARAM)at, (LPARAM)item);
    }
}

// Makes the working record, the edit scope and the highlight agree with wWmkListPos. After a
// failed commit this takes back what WmValidateEntry had already written to the record. The
// controls are not reloaded, so what the user typed is still there to be corrected.
void WmSelectEntry(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    int n = ItemCount(dialog);
    if (oem && n > 0) {
        // A stored position can lie past the end of the list: position 5 with three entries falls
        // back to 0, and that counts as a change of the settings.
        if (oem->wWmkListPos >= n) {
            oem->wWmkListPos = 0;
            MarkChanged(dialog);
        }
        const WmListItem *item = ItemAt(dialog, oem->wWmkListPos);
        if (item) {
            // A record without a title is loaded just while OnAdd is adding it. At other times the
            // working record is kept, so a new entry that failed validation does not lose the
            // values already taken from its controls.
            if (memcmp(&item->wm, &oem->WmkInfo, sizeof item->wm) != 0 &&
                (item->wm.szWmkTitle[0] || s_Open.adding))
                memcpy(&oem->WmkInfo, &item->wm, sizeof oem->WmkInfo);
            SetEditScope(dialog, item->bPublic);
        }
        List(dialog, LB_SETCURSEL, oem->wWmkListPos);
    }
    WmUpdateControls(dialog);
}

namespace {

void Warn(HWND dialog, int textSlot, int extraSlot, LPCWSTR name, int focusId)
{
    if (name)
        ShowMessageStrBoxStr(dialog, MSG_CAPTION, textSlot, extraSlot, MB_ICONWARNING, name, NULL);
    else
        ShowMessageStrBoxNum(dialog, MSG_CAPTION, textSlot, extraSlot, MB_ICONWARNING, 0, 0);
    SetDlgFocus(dialog, focusId);
}

// A signed whole number typed into the edit, inside lo..hi.
BOOL ReadRanged(HWND dialog, int id, INT32 lo, INT32 hi, INT32 *value)
{
    BOOL ok = FALSE;
    // GetDlgItemInt reports failure for an empty field and for a number too large for an int, so 0
    // is accepted just when it was really entered. On FALSE the caller's value is left untouched.
    INT v = (INT)GetDlgItemInt(dialog, id, &ok, TRUE);
    if (!ok || v < lo || v > hi)
        return FALSE;
    *value = v;
    return TRUE;
}

// Compares with the titles in the items' records, not with the texts shown in the list, since
// OnNameChange changes the shown text while the name is still being typed. The edited entry is
// skipped, or its own name would count as taken. The comparison is case-sensitive.
BOOL NameTakenByOther(HWND dialog, LPCWSTR name, int edited)
{
    for (int i = 0, n = ItemCount(dialog); i < n; i++) {
        const WmListItem *item = ItemAt(dialog, i);
        if (!item || i == edited)
            continue;
        WCHAR title[ARRAYSIZE(item->wm.szWmkTitle)];
        GetText(item->wm.szWmkTitle, ARRAYSIZE(title), title);
        if (lstrcmpW(title, name) == 0)
            return TRUE;
    }
    return FALSE;
}

BOOL FocusFail(HWND dialog, int id)
{
    SetDlgFocus(dialog, id);
    return FALSE;
}

}  // namespace

// Reads the controls into the working record one after the other and stops at the first that
// fails, with the focus on it. Fields before that one have then already been changed, so callers
// that go on after FALSE must restore the record with WmSelectEntry. The edit scope is set near
// the end, when the values have passed.
BOOL WmValidateEntry(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    if (!oem)
        return FALSE;
    WMInfo &wm = oem->WmkInfo;
    WCHAR name[NAME_READ_UNITS] = {};
    GetDlgItemTextW(dialog, IDC_NAME, name, NAME_READ_UNITS);
    // The title field holds 31 characters: a longer typed name is cut to it before it is compared.
    name[ARRAYSIZE(wm.szWmkTitle) - 1] = 0;
    if (!name[0]) {
        Warn(dialog, MSG_NOT_ENTERED, MSG_NO_NAME, NULL, IDC_NAME);
        return FALSE;
    }
    if (NameTakenByOther(dialog, name, oem->wWmkListPos)) {
        Warn(dialog, MSG_NAME_TAKEN, MSG_NAME_IN_USE, name, IDC_NAME);
        return FALSE;
    }
    PutText(wm.szWmkTitle, ARRAYSIZE(wm.szWmkTitle), name);
    WCHAR text[NAME_READ_UNITS] = {};
    GetDlgItemTextW(dialog, IDC_STRING, text, NAME_READ_UNITS);
    PutText(wm.szWmkStr, ARRAYSIZE(wm.szWmkStr), text);
    WmDrawInfo *info = DrawInfo(dialog);
    if (info)
        lstrcpynW(info->szWmkText, text, WM_SAMPLE_TEXT_UNITS);
    if (!text[0]) {
        Warn(dialog, MSG_NOT_ENTERED, MSG_NO_STRING, NULL, IDC_STRING);
        return FALSE;
    }
    LRESULT font = ComboSel(dialog, IDC_FONT);
    // With no font selected, as when the record's face is not installed, the record keeps the font
    // name it has.
    if (font >= 0 && SendDlgItemMessageW(dialog, IDC_FONT, CB_GETLBTEXTLEN, (WPARAM)font, 0) < LF_FULLFACESIZE) {
        WCHAR face[LF_FULLFACESIZE + 1] = {};
        SendDlgItemMessageW(dialog, IDC_FONT, CB_GETLBTEXT, (WPARAM)font, (LPARAM)face);
        PutText(wm.szFontName, ARRAYSIZE(wm.szFontName), face);
    }
    INT32 v;
    // From here on a failure just moves the focus without a message. At OK the numbers have been
    // through CheckRange before, which does show one.
    if (!ReadRanged(dialog, IDC_PT_SIZE, WM_SIZE_MIN, WM_SIZE_MAX, &v))
        return FocusFail(dialog, IDC_PT_SIZE);
    wm.wSize = (WORD)v;
    const BYTE *style = ComboRow(dialog, IDC_STYLE, ComboSel(dialog, IDC_STYLE));
    if (!style)
        return FocusFail(dialog, IDC_STYLE);
    wm.nStyle = (SHORT)OptionEntryId(style);
    if (!ReadRanged(dialog, IDC_ANGLE, -WM_ANGLE_LIMIT, WM_ANGLE_LIMIT, &v))
        return FocusFail(dialog, IDC_ANGLE);
    wm.nAngle = (SHORT)v;
    LRESULT color = ComboSel(dialog, IDC_COLOR);
    if (color < 0)
        return FocusFail(dialog, IDC_COLOR);
    DWORD value = (DWORD)SendDlgItemMessageW(dialog, IDC_COLOR, CB_GETITEMDATA, (WPARAM)color, 0);
    // The user-colour item without a chosen colour has no value to store, so the record's colour
    // stays.
    if (value != USER_COLOR_ITEM)
        wm.crColor = value;
    const BYTE *frame = ComboRow(dialog, IDC_FRAME, ComboSel(dialog, IDC_FRAME));
    if (!frame)
        return FocusFail(dialog, IDC_FRAME);
    wm.wFrame = (WORD)OptionEntryId(frame);
    if (!ReadRanged(dialog, IDC_X, -WM_POSITION_LIMIT, WM_POSITION_LIMIT, &v))
        return FocusFail(dialog, IDC_X);
    wm.ptWmkPos.x = v;
    if (!ReadRanged(dialog, IDC_Y, -WM_POSITION_LIMIT, WM_POSITION_LIMIT, &v))
        return FocusFail(dialog, IDC_Y);
    wm.ptWmkPos.y = v;
    SetEditScope(dialog, IsDlgButtonChecked(dialog, IDC_SHARING) == BST_CHECKED);
    wm.bBkGrnd = IsDlgButtonChecked(dialog, IDC_TRANSPARENT) == BST_CHECKED;
    wm.bFstPg = IsDlgButtonChecked(dialog, IDC_FIRST_PAGE) == BST_CHECKED;
    wm.bMultiStamp = IsDlgButtonChecked(dialog, IDC_REPEAT) == BST_CHECKED;
    return TRUE;
}

// Stores the edited entry and moves on to the highlighted one. The controls belong to the item at
// wWmkListPos, while the list selection may already be on another. With entry 0 being edited and
// entry 2 clicked, the fields go into item 0, then item 2 is loaded and the position becomes 2. An
// empty list has nothing to store and succeeds.
BOOL WmCommitEntry(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    if (!oem)
        return FALSE;
    if (ItemCount(dialog) == 0)
        return TRUE;
    int sel = Selection(dialog);
    if (sel < 0 || !WmValidateEntry(dialog))
        return FALSE;
    // The edited item is written before the chosen one is read. When both are the same item, as at
    // OK, the record just stored is read straight back.
    WmListItem *edited = ItemAt(dialog, oem->wWmkListPos);
    if (edited) {
        memcpy(&edited->wm, &oem->WmkInfo, sizeof edited->wm);
        edited->bPublic = EditScope(dialog) == WM_EDIT_SCOPE_PUBLIC ? 1 : 0;
    }
    const WmListItem *chosen = ItemAt(dialog, sel);
    if (chosen) {
        memcpy(&oem->WmkInfo, &chosen->wm, sizeof oem->WmkInfo);
        SetEditScope(dialog, chosen->bPublic);
    }
    oem->wWmkListPos = (WORD)sel;
    return TRUE;
}

namespace {

void RefreshAll(HWND dialog)
{
    RemakeSample(dialog);
    ShowControls(dialog);
    WmUpdateControls(dialog);
}

// Runs from the message DrawListItem posts when another item gets highlighted, and once at
// opening. It commits the entry being left, then has the constraint check judge the new selection.
void OnSelChange(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    if (!oem)
        return;
    WORD old = oem->wWmkListPos;
    if (!WmCommitEntry(dialog)) {
        // wWmkListPos has not moved when the commit fails, so this puts the highlight back on the
        // entry with the bad field. The controls are left alone, and the user sees the input as it
        // was typed.
        WmSelectEntry(dialog);
        return;
    }
    if (Refused(Check(dialog, IDC_LIST))) {
        // The commit has already moved to the new entry, so the old position is restored and its
        // record loaded again; RefreshAll below then shows it in the controls.
        oem->wWmkListPos = old;
        WmSelectEntry(dialog);
    }
    Hint(dialog);
    RefreshAll(dialog);
}

// Without a font list the combo stays empty and WmValidateEntry leaves the record's font name
// alone.
void FillFontCombo(HWND dialog)
{
    SendDlgItemMessageW(dialog, IDC_FONT, CB_RESETCONTENT, 0, 0);
    SheetWorkArea *ws = Work(dialog);
    FontNameList *list = ws ? ws->pFontNameList : NULL;
    for (const FontNameNode *node = list ? list->pHead : NULL; node; node = node->pNext)
        SendDlgItemMessageW(dialog, IDC_FONT, CB_ADDSTRING, 0, (LPARAM)node->lf.lfFaceName);
}

void SetupRanges(HWND dialog)
{
    static const struct {
        int editId, spinId, chars;
        INT32 lo, hi;
    } kSpins[] = {
        {IDC_X, IDC_X_SPIN, 4, -WM_POSITION_LIMIT, WM_POSITION_LIMIT},
        {IDC_Y, IDC_Y_SPIN, 4, -WM_POSITION_LIMIT, WM_POSITION_LIMIT},
        {IDC_ANGLE, IDC_ANGLE_SPIN, 4, -WM_ANGLE_LIMIT, WM_ANGLE_LIMIT},
        {IDC_PT_SIZE, IDC_SIZE_SPIN, 3, WM_SIZE_MIN, WM_SIZE_MAX},
    };
    for (const auto &s : kSpins) {
        // Four characters leave room for a minus and three digits, and the size needs no sign. The
        // limit applies to typing and not to text set by the program, so the range is still
        // checked when the value is read.
        SendDlgItemMessageW(dialog, s.editId, EM_LIMITTEXT, (WPARAM)s.chars, 0);
        SendDlgItemMessageW(dialog, s.spinId, UDM_SETBASE, 10, 0);
        SendDlgItemMessageW(dialog, s.spinId, UDM_SETRANGE32, (WPARAM)s.lo, (LPARAM)s.hi);
    }
    for (int id : {IDC_SLIDER_X, IDC_SLIDER_Y}) {
        SendDlgItemMessageW(dialog, id, TBM_SETRANGEMIN, FALSE, -WM_POSITION_LIMIT);
        SendDlgItemMessageW(dialog, id, TBM_SETRANGEMAX, TRUE, WM_POSITION_LIMIT);
        SendDlgItemMessageW(dialog, id, TBM_SETTICFREQ, 10, 0);
        SendDlgItemMessageW(dialog, id, TBM_SETLINESIZE, 0, 1);
    }
}

// Order matters here: the snapshot is taken before the working record can be replaced by the blank
// one, the list and combos are filled before an entry is selected, and the ranges are set before
// ShowControls. A trackbar starts with the range 0 to 100 and would cut a negative position to 0.
void OnInitDialog(HWND dialog, LPARAM lParam)
{
    SettingDialogBeginOpening(&s_Kind, dialog, lParam);
    PageContext *context = GetPageContext(dialog);
    s_Open.tipSliders = CreateTipWindow(dialog);
    s_Open.tipPosition = CreateTipWindow(dialog);
    AddInfoTextTip(GetDlgItem(dialog, IDC_INFO_SLIDERS), s_Open.tipSliders, TIP_INFO_SLIDERS);
    AddInfoTextTip(GetDlgItem(dialog, IDC_INFO_POSITION), s_Open.tipPosition, TIP_INFO_POSITION);
    s_Open.adding = FALSE;
    WCHAR printer[UI_PRINTER_NAME_CCH] = {};
    HANDLE hPrinter = GetPrinterHandle(context);
    GetPrinterNameText(hPrinter, printer, ARRAYSIZE(printer));
    // Administration rights on the printer are not enough when the dialog was opened from a job's
    // settings for a remote printer; the user then counts as having none.
    s_Open.admin = HasPrinterAdminAccess(printer) && !(IsJobSettingsSheet(context) && IsRemotePrinter(hPrinter));
    Check(dialog, 0);
    Hint(dialog);
    SettingDialogSnapshot(dialog);
    OEMDEV *oem = Oem(dialog);
    SheetWorkArea *ws = Work(dialog);
    if (!oem || !ws)
        return;
    // The watermark's colour is offered first among the chooser's custom colours.
    DWORD rgb = oem->WmkInfo.crColor & 0xFFFFFF;
    // Just a colour that is not yet among the 16 is put in, and it replaces whatever was in the
    // first slot. The mask above drops the user-colour mark, which the chooser's colours do not
    // have.
    BOOL known = FALSE;
    for (COLORREF c : ws->WmCustomColors)
        known |= c == rgb;
    if (!known) {
        COLORREF colors[16];
        memcpy(colors, ws->WmCustomColors, sizeof colors);
        colors[0] = rgb;
        memcpy(ws->WmCustomColors, colors, sizeof colors);
    }
    // With no entry to edit, the controls are to show the blank record instead of values left in
    // the working settings.
    if (ws->cWmOrder == 0)
        memcpy(&oem->WmkInfo, &WmBlankRecord, sizeof oem->WmkInfo);
    WmMakeDrawInfo(DrawInfo(dialog), &oem->WmkInfo);
    for (int id : kDensityControls)
        ShowDlgItem(dialog, id, FALSE);
    // Their rows close within the font column, above the dialog's buttons.
    RECT client;
    GetClientRect(dialog, &client);
    CloseHiddenColumnRows(dialog, 0, RECT{DlgItemRectIn(dialog, IDC_FONT_LABEL, dialog).left, client.top, client.right,
                                          DlgItemRectIn(dialog, IDOK, dialog).top});
    SendDlgItemMessageW(dialog, IDC_NAME, EM_LIMITTEXT, NAME_LIMIT, 0);
    LimitEditText(dialog, context, IDC_STRING, NAME_LIMIT);
    WmFillList(dialog);
    FillFontCombo(dialog);
    FillOptionCombo(dialog, IDC_STYLE, "WM_Style", FALSE, 0);
    FillOptionCombo(dialog, IDC_COLOR, "WM_Color", TRUE,
                    (oem->WmkInfo.crColor & WM_USER_COLOR_FLAG) ? oem->WmkInfo.crColor : USER_COLOR_ITEM);
    FillOptionCombo(dialog, IDC_FRAME, "WM_Box", FALSE, 0);
    SetupRanges(dialog);
    WmSelectEntry(dialog);
    ShowControls(dialog);
    SettingDialogApplyReadOnly(&s_Kind, dialog);
    // The selection is already on the edited entry, so this commits it onto itself and brings the
    // sample, the controls and the hint to the state they have after any selection.
    OnSelChange(dialog);
    Check(dialog, IDC_LIST);
}

}  // namespace

namespace {

// Keeps the list in step with the name while it is being typed. The record's title is not touched
// here; it changes in WmValidateEntry once the name has passed the checks.
void OnNameChange(HWND dialog)
{
    int sel = Selection(dialog);
    WmListItem *item = ItemAt(dialog, sel);
    if (!item)
        return;
    WCHAR name[NAME_READ_UNITS] = {}, shown[NAME_READ_UNITS] = {};
    GetDlgItemTextW(dialog, IDC_NAME, name, NAME_READ_UNITS);
    if (List(dialog, LB_GETTEXTLEN, (WPARAM)sel) < NAME_READ_UNITS)
        List(dialog, LB_GETTEXT, (WPARAM)sel, (LPARAM)shown);
    // Ends the call when ShowControls has just set the name that the list shows already, so
    // selecting an entry does not rebuild its item.
    if (lstrcmpW(name, shown) == 0)
        return;
    HWND list = GetDlgItem(dialog, IDC_LIST);
    // A list box cannot change an item's text in place, so the item is deleted, inserted at the
    // same index and given its record again. Without redrawing in between, the list does not
    // flicker and draws no half-finished item.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    List(dialog, LB_DELETESTRING, (WPARAM)sel);
    List(dialog, LB_INSERTSTRING, (WPARAM)sel, (LPARAM)name);
    List(dialog, LB_SETITEMDATA, (WPARAM)sel, (LPARAM)item);
    List(dialog, LB_SETCURSEL, (WPARAM)sel);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, NULL, TRUE);
}

void OnStringChange(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    if (!oem)
        return;
    ValidateEditOnChange(dialog, GetPageContext(dialog), IDC_STRING, NAME_READ_UNITS - 1);
    WCHAR text[NAME_READ_UNITS] = {};
    GetDlgItemTextW(dialog, IDC_STRING, text, NAME_READ_UNITS);
    PutText(oem->WmkInfo.szWmkStr, ARRAYSIZE(oem->WmkInfo.szWmkStr), text);
    WmDrawInfo *info = DrawInfo(dialog);
    if (info)
        lstrcpynW(info->szWmkText, text, WM_SAMPLE_TEXT_UNITS);
    RedrawSample(dialog);
}

// A half-typed or empty size is ignored, and the sample keeps the last size that was in range
// until the number fits again.
void OnSizeChange(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    INT32 v;
    if (!oem || !ReadRanged(dialog, IDC_PT_SIZE, WM_SIZE_MIN, WM_SIZE_MAX, &v))
        return;
    oem->WmkInfo.wSize = (WORD)v;
    RemakeSample(dialog);
}

// Angle, X and Y: the text cut at its first character that is not a digit or a minus; a value in
// range is stored at once, the rest waits for OK.
void OnSignedChange(HWND dialog, int id)
{
    OEMDEV *oem = Oem(dialog);
    if (!oem)
        return;
    WCHAR text[NUMBER_UNITS] = {};
    GetDlgItemTextW(dialog, id, text, NUMBER_UNITS);
    FilterNumericEdit(dialog, id, text, TRUE, FALSE);
    INT32 limit = id == IDC_ANGLE ? WM_ANGLE_LIMIT : WM_POSITION_LIMIT, v;
    if (!ReadRanged(dialog, id, -limit, limit, &v))
        return;
    WmDrawInfo *info = DrawInfo(dialog);
    if (id == IDC_ANGLE) {
        oem->WmkInfo.nAngle = (SHORT)v;
        RemakeSample(dialog);
        return;
    }
    // A position needs no new draw info: its coordinate is written there directly and the sample
    // repainted. TBM_SETPOS does not notify the dialog, so the chain from slider to edit field and
    // back to the slider ends here.
    if (id == IDC_X) {
        oem->WmkInfo.ptWmkPos.x = v;
        if (info)
            info->nPosX = v;
        SendDlgItemMessageW(dialog, IDC_SLIDER_X, TBM_SETPOS, TRUE, (LPARAM)v);
    } else {
        oem->WmkInfo.ptWmkPos.y = v;
        if (info)
            info->nPosY = v;
        SendDlgItemMessageW(dialog, IDC_SLIDER_Y, TBM_SETPOS, TRUE, (LPARAM)-v);
    }
    RedrawSample(dialog);
}

// Reads the position from the slider itself, since the scroll message carries it just for some of
// its codes. The up-down controls send WM_VSCROLL too; their ids match none of the cases and are
// ignored.
void OnSlider(HWND dialog, HWND slider)
{
    int id = GetDlgCtrlID(slider);
    LONG pos = (LONG)SendMessageW(slider, TBM_GETPOS, 0, 0);
    if (id == IDC_SLIDER_X)
        SetSpin(dialog, IDC_X_SPIN, IDC_X, pos);
    else if (id == IDC_SLIDER_Y)
        SetSpin(dialog, IDC_Y_SPIN, IDC_Y, -pos);
    else if (id == IDC_DENSITY && Oem(dialog))
        Oem(dialog)->WmkInfo.crColor = RGB(255 - pos, 255 - pos, 255 - pos);
}

// The colour chooser for the user-colour item: its answer with the user-colour mark, or FALSE.
BOOL ChooseUserColor(HWND dialog, DWORD current, DWORD *chosen)
{
    SheetWorkArea *ws = Work(dialog);
    COLORREF custom[16];
    if (ws)
        memcpy(custom, ws->WmCustomColors, sizeof custom);
    else
        memset(custom, 0xFF, sizeof custom);
    CHOOSECOLORW cc = {};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = dialog;
    cc.rgbResult = current & 0xFFFFFF;
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT;
    BOOL ok = ChooseColorW(&cc);
    // Copied back after Cancel as well, so custom colours defined in the chooser are there the
    // next time it opens. The chosen value is written just after OK.
    if (ws)
        memcpy(ws->WmCustomColors, custom, sizeof custom);
    if (ok)
        *chosen = (cc.rgbResult & 0xFFFFFF) | WM_USER_COLOR_FLAG;
    return ok;
}

// Puts the picked value into the working record first, because the constraint check judges the
// settings as they then stand, and takes the whole record back from a copy if the check refuses.
void OnComboPick(HWND dialog, int id)
{
    OEMDEV *oem = Oem(dialog);
    LRESULT sel = ComboSel(dialog, id);
    if (!oem || sel < 0)
        return;
    WMInfo &wm = oem->WmkInfo;
    WMInfo old;
    memcpy(&old, &wm, sizeof old);
    if (id == IDC_FONT) {
        WCHAR face[LF_FULLFACESIZE + 1] = {};
        if (SendDlgItemMessageW(dialog, id, CB_GETLBTEXTLEN, (WPARAM)sel, 0) < LF_FULLFACESIZE)
            SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, (WPARAM)sel, (LPARAM)face);
        PutText(wm.szFontName, ARRAYSIZE(wm.szFontName), face);
    } else if (id == IDC_COLOR) {
        DWORD value = (DWORD)SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, (WPARAM)sel, 0);
        if (value == USER_COLOR_ITEM || (value & WM_USER_COLOR_FLAG)) {
            DWORD chosen;
            if (!ChooseUserColor(dialog, wm.crColor, &chosen)) {
                // The combo is already on the user-colour item when the chooser is cancelled, so
                // the selection goes back to the colour the record still has.
                SelectColor(dialog, wm.crColor);
                return;
            }
            // The item keeps the new colour, so its drawing and a later validation read that
            // colour and not the placeholder.
            SendDlgItemMessageW(dialog, id, CB_SETITEMDATA, (WPARAM)sel, (LPARAM)chosen);
            value = chosen;
        }
        wm.crColor = value;
    } else {
        const BYTE *row = ComboRow(dialog, id, sel);
        if (!row)
            return;
        if (id == IDC_STYLE)
            wm.nStyle = (SHORT)OptionEntryId(row);
        else
            wm.wFrame = (WORD)OptionEntryId(row);
    }
    if (Refused(Check(dialog, (WORD)id))) {
        memcpy(&wm, &old, sizeof wm);
        ShowControls(dialog);
    }
    Hint(dialog);
    RemakeSample(dialog);
}

// The scope is held in two places, the work area's edit scope for the edited entry and bPublic in
// its list item. Both are set before the check and both are restored on refusal, together with the
// check box; otherwise the item's icon and the counts per scope would disagree with the box.
void OnSharing(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    SheetWorkArea *ws = Work(dialog);
    WmListItem *item = oem ? ItemAt(dialog, oem->wWmkListPos) : NULL;
    if (!ws)
        return;
    BYTE oldScope = ws->bWmEditScope;
    BOOL shared = IsDlgButtonChecked(dialog, IDC_SHARING) == BST_CHECKED;
    INT32 oldItem = item ? item->bPublic : 0;
    SetEditScope(dialog, shared);
    if (item)
        item->bPublic = shared ? 1 : 0;
    if (Refused(Check(dialog, IDC_SHARING))) {
        ws->bWmEditScope = oldScope;
        if (item)
            item->bPublic = oldItem;
        CheckDlgButton(dialog, IDC_SHARING, oldScope == WM_EDIT_SCOPE_PUBLIC ? BST_CHECKED : BST_UNCHECKED);
    }
    Hint(dialog);
    // The icon in front of each name shows its scope, so the list is repainted after the change.
    InvalidateRect(GetDlgItem(dialog, IDC_LIST), NULL, TRUE);
    WmUpdateControls(dialog);
}

void OnFlag(HWND dialog, int id)
{
    OEMDEV *oem = Oem(dialog);
    if (!oem)
        return;
    BYTE *field = id == IDC_TRANSPARENT ? &oem->WmkInfo.bBkGrnd
                  : id == IDC_FIRST_PAGE ? &oem->WmkInfo.bFstPg
                                         : &oem->WmkInfo.bMultiStamp;
    BYTE old = *field, value = IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0;
    // On failure the box is set from the field, not from the click, so it shows the value that is
    // really in force.
    if (!SettingDialogApplyChange(&s_Kind, dialog, (WORD)id, field, &value, sizeof value))
        CheckDlgButton(dialog, id, *field ? BST_CHECKED : BST_UNCHECKED);
    if (*field == old)
        return;
    MarkChanged(dialog);
    // The first-page flag does not affect the sample, so it is not remade for it.
    if (id != IDC_FIRST_PAGE)
        RemakeSample(dialog);
}

// Swaps the selected item with its neighbour by deleting and inserting it again. With A, B, C, D
// and B moved down, sel is 1 and the target 2: the deletion leaves A, C, D, and the insertion at 2
// gives A, C, B, D. The same entry stays in edit, so the working record and the controls need no
// reload.
void OnMove(HWND dialog, BOOL up)
{
    OEMDEV *oem = Oem(dialog);
    int sel = Selection(dialog), n = ItemCount(dialog);
    if (!oem || sel < 0 || (up ? sel == 0 : sel + 1 >= n))
        return;
    int to = up ? sel - 1 : sel + 1;
    WCHAR text[NAME_READ_UNITS] = {};
    if (List(dialog, LB_GETTEXTLEN, (WPARAM)sel) < NAME_READ_UNITS)
        List(dialog, LB_GETTEXT, (WPARAM)sel, (LPARAM)text);
    // The new item takes over the same record pointer. Deleting a list string does not free its
    // item data, so the record must be neither copied nor freed here.
    LRESULT data = List(dialog, LB_GETITEMDATA, (WPARAM)sel);
    // The position follows first, so that the moved item's drawing posts no selection change.
    oem->wWmkListPos = (WORD)to;
    List(dialog, LB_DELETESTRING, (WPARAM)sel);
    List(dialog, LB_INSERTSTRING, (WPARAM)to, (LPARAM)text);
    List(dialog, LB_SETITEMDATA, (WPARAM)to, data);
    List(dialog, LB_SETCURSEL, (WPARAM)to);
    WmUpdateControls(dialog);
}

// The entry being edited is committed first, as the controls are about to be loaded with the blank
// record. The new entry has no name, and WmValidateEntry refuses an empty one, so it must be named
// before the user can select another entry, add one or press OK.
void OnAdd(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    if (!oem)
        return;
    if (!WmCommitEntry(dialog)) {
        WmSelectEntry(dialog);
        return;
    }
    WORD old = oem->wWmkListPos;
    if (Refused(Check(dialog, IDC_LIST))) {
        oem->wWmkListPos = old;
        WmSelectEntry(dialog);
        return;
    }
    DWORD cPublic, cUser;
    CountScopes(dialog, &cPublic, &cUser);
    BOOL isPublic = WmAddIsPublic(cPublic, s_Open.admin);
    // Without a public entry to add, the user's own list may be full; nothing has been changed up
    // to here but the commit.
    if (!isPublic && cUser >= WM_USER_MAX)
        return;
    WmListItem *item = (WmListItem *)LocalAlloc(LPTR, sizeof(WmListItem));
    if (!item)
        return;
    item->bPublic = isPublic ? 1 : 0;
    memcpy(&item->wm, &WmBlankRecord, sizeof item->wm);
    LRESULT at = List(dialog, LB_ADDSTRING, 0, (LPARAM)L"");
    if (at < 0) {
        // Until the item data are set, nothing but this function knows the record, so it has to be
        // freed here.
        LocalFree(item);
        return;
    }
    List(dialog, LB_SETITEMDATA, (WPARAM)at, (LPARAM)item);
    // The position is set before WmSelectEntry highlights the item, so that DrawListItem takes it
    // for the edited entry and posts no selection change.
    oem->wWmkListPos = (WORD)at;
    s_Open.adding = TRUE;
    WmSelectEntry(dialog);
    s_Open.adding = FALSE;
    RemakeSample(dialog);
    ShowControls(dialog);
    WmUpdateControls(dialog);
    SetDlgFocus(dialog, IDC_NAME);
    Check(dialog, IDC_LIST);
}

// The fields of the deleted entry are not validated, so an entry with an empty name or a bad
// number can still be removed. The neighbour that follows is then loaded, or the blank record when
// the list has become empty.
void OnDelete(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    int sel = Selection(dialog);
    WmListItem *item = ItemAt(dialog, sel);
    if (!oem || sel < 0)
        return;
    WCHAR text[NAME_READ_UNITS] = {};
    if (List(dialog, LB_GETTEXTLEN, (WPARAM)sel) < NAME_READ_UNITS)
        List(dialog, LB_GETTEXT, (WPARAM)sel, (LPARAM)text);
    if (ShowMessageStrBoxStr(dialog, MSG_DELETE_CAPTION, MSG_DELETE_TEXT, MSG_DELETE_ITEM,
                             MB_ICONQUESTION | MB_YESNO, text, NULL) != IDYES)
        return;
    // The string goes first, so the list no longer holds a pointer to the record when that is
    // freed.
    List(dialog, LB_DELETESTRING, (WPARAM)sel);
    LocalFree(item);
    int n = ItemCount(dialog);
    if (n == 0) {
        oem->wWmkListPos = 0;
        memcpy(&oem->WmkInfo, &WmBlankRecord, sizeof oem->WmkInfo);
    } else {
        // The entry that moved up into the gap is selected, or the new last one. Deleting index 0
        // of three selects index 0 again, the former second entry; deleting index 2 leaves two
        // entries and selects index 1.
        int next = sel < n ? sel : n - 1;
        const WmListItem *chosen = ItemAt(dialog, next);
        oem->wWmkListPos = (WORD)next;
        if (chosen) {
            memcpy(&oem->WmkInfo, &chosen->wm, sizeof oem->WmkInfo);
            SetEditScope(dialog, chosen->bPublic);
        }
        List(dialog, LB_SETCURSEL, (WPARAM)next);
    }
    RemakeSample(dialog);
    ShowControls(dialog);
    Check(dialog, 0);
    Hint(dialog);
    WmUpdateControls(dialog);
    Check(dialog, IDC_LIST);
}

// A public entry whose key is found among the built-in watermarks gets that record back
// completely, name and text included. Other entries get the blank record's values but keep the
// name and text typed in the controls. The list item itself takes the result at the next commit.
void OnDefault(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    if (!oem)
        return;
    SettingDialogBeginDefault(dialog);
    WMInfo &wm = oem->WmkInfo;
    const WMInfo *builtin = NULL;
    if (EditScope(dialog) == WM_EDIT_SCOPE_PUBLIC && wm.szKey[0])
        for (int i = 0; i < WM_BUILTIN_COUNT && g_BuiltinWatermarks[i].szKey[0] && !builtin; i++)
            if (lstrcmpiA(g_BuiltinWatermarks[i].szKey, wm.szKey) == 0)
                builtin = &g_BuiltinWatermarks[i];
    if (builtin) {
        memcpy(&wm, builtin, sizeof wm);
    } else {
        WCHAR name[NAME_READ_UNITS] = {}, text[NAME_READ_UNITS] = {};
        GetDlgItemTextW(dialog, IDC_NAME, name, NAME_READ_UNITS);
        GetDlgItemTextW(dialog, IDC_STRING, text, NAME_READ_UNITS);
        memcpy(&wm, &WmBlankRecord, sizeof wm);
        PutText(wm.szWmkTitle, ARRAYSIZE(wm.szWmkTitle), name);
        PutText(wm.szWmkStr, ARRAYSIZE(wm.szWmkStr), text);
    }
    SettingDialogEndDefault(&s_Kind, dialog);
    RemakeSample(dialog);
    ShowControls(dialog);
    WmUpdateControls(dialog);
}

// OK's range checks, each after the constraint check of its control.
BOOL CheckRange(HWND dialog, int id, INT32 lo, INT32 hi, int slot)
{
    // A declined constraint check just moves the focus here; whether OK may go on is decided by
    // the range test below.
    if (Check(dialog, (WORD)id) == CST_RESULT_DECLINED)
        SetDlgFocus(dialog, id);
    INT32 v;
    if (ReadRanged(dialog, id, lo, hi, &v))
        return TRUE;
    ShowMessageStrBoxNum(dialog, MSG_CAPTION, MSG_RANGE, slot, MB_ICONWARNING, lo, hi);
    SetDlgFocus(dialog, id);
    return FALSE;
}

// Checks the text and the numbers, commits the edited entry and rebuilds the sheet's lists from
// the items in their shown order. If a step fails, the dialog stays open with the items as they
// are.
void OnOk(HWND dialog)
{
    PageContext *context = GetPageContext(dialog);
    OEMDEV *oem = Oem(dialog);
    SheetWorkArea *ws = Work(dialog);
    if (!oem || !ws)
        return;
    if (ItemCount(dialog) > 0 && !ValidateEditField(dialog, context, IDC_STRING, 0, 0, 0, NAME_READ_UNITS - 1))
        return;
    // These come before the commit because WmValidateEntry refuses a number out of range without a
    // message. They run in order and stop at the first failure, so one box is shown at a time.
    if (!CheckRange(dialog, IDC_PT_SIZE, WM_SIZE_MIN, WM_SIZE_MAX, MSG_SIZE_RANGE) ||
        !CheckRange(dialog, IDC_ANGLE, -WM_ANGLE_LIMIT, WM_ANGLE_LIMIT, MSG_ANGLE_RANGE) ||
        !CheckRange(dialog, IDC_X, -WM_POSITION_LIMIT, WM_POSITION_LIMIT, MSG_POSITION_RANGE) ||
        !CheckRange(dialog, IDC_Y, -WM_POSITION_LIMIT, WM_POSITION_LIMIT, MSG_POSITION_RANGE))
        return;
    WORD old = oem->wWmkListPos;
    if (!WmCommitEntry(dialog)) {
        WmSelectEntry(dialog);
        return;
    }
    if (Refused(Check(dialog, IDC_LIST)))
        oem->wWmkListPos = old;
    Hint(dialog);
    int n = ItemCount(dialog);
    // An array of borrowed pointers in list order: freeing it below leaves the records with the
    // list, and FreeItems releases them when the dialog is destroyed. For an empty list the
    // pointer is NULL with a count of 0, and LocalFree accepts NULL.
    const WmListItem **items = n ? (const WmListItem **)LocalAlloc(LPTR, n * sizeof(WmListItem *)) : NULL;
    if (n && !items)
        return;   // nothing is lost: the dialog stays open
    for (int i = 0; i < n; i++)
        items[i] = ItemAt(dialog, i);
    BOOL rebuilt = WmRebuildSheetLists(ws, items, (DWORD)n);
    LocalFree(items);
    if (rebuilt)
        EndDialog(dialog, IDOK);
}

// The data are cleared after each free, so a lookup during the rest of the teardown gets NULL
// through ItemAt instead of a freed record.
void FreeItems(HWND dialog)
{
    for (int i = 0, n = ItemCount(dialog); i < n; i++) {
        LocalFree(ItemAt(dialog, i));
        List(dialog, LB_SETITEMDATA, (WPARAM)i, 0);
    }
}

INT_PTR OnCommand(HWND dialog, WPARAM wParam)
{
    static const SettingDialogButtons kButtons = {OnOk, nullptr, OnDefault};
    // The buttons common to the setting dialogs are handled first; OnOk and OnDefault are reached
    // through this table and not through the switch below.
    if (SettingDialogFrameButton(&s_Kind, dialog, wParam, &kButtons))
        return 1;
    WORD id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == CBN_SELENDOK && (id == IDC_FONT || id == IDC_STYLE || id == IDC_COLOR || id == IDC_FRAME)) {
        OnComboPick(dialog, id);
        return 1;
    }
    if (code == EN_CHANGE) {
        switch (id) {
        case IDC_NAME: OnNameChange(dialog); return 1;
        case IDC_STRING: OnStringChange(dialog); return 1;
        case IDC_PT_SIZE: OnSizeChange(dialog); return 1;
        case IDC_ANGLE:
        case IDC_X:
        case IDC_Y: OnSignedChange(dialog, id); return 1;
        }
        return 0;
    }
    if (code != BN_CLICKED)
        return 0;
    switch (id) {
    case IDC_CENTER:
        // Setting the texts is enough: each raises EN_CHANGE, and OnSignedChange stores the 0,
        // moves the slider and repaints the sample.
        SetDlgItemTextW(dialog, IDC_X, L"0");
        SetDlgItemTextW(dialog, IDC_Y, L"0");
        return 1;
    case IDC_SHARING: OnSharing(dialog); return 1;
    case IDC_TRANSPARENT:
    case IDC_FIRST_PAGE:
    case IDC_REPEAT: OnFlag(dialog, id); return 1;
    case IDC_UP: OnMove(dialog, TRUE); return 1;
    case IDC_DOWN: OnMove(dialog, FALSE); return 1;
    case IDC_ADD: OnAdd(dialog); return 1;
    case IDC_DELETE: OnDelete(dialog); return 1;
    }
    return 0;
}

INT_PTR OnNotify(HWND dialog, const NMHDR *header)
{
    if (!header || header->code != UDN_DELTAPOS)
        return 0;
    const NMUPDOWN *step = (const NMUPDOWN *)header;
    // The notification comes before the up-down control moves, so the position to show is the old
    // one plus the step: 10 with a step of 1 puts the slider at 11. At the end of the range the
    // sum may lie one step outside, which the trackbar cuts to its limit. Returning 0 lets the
    // change go ahead.
    LONG pos = step->iPos + step->iDelta;
    if (header->idFrom == IDC_X_SPIN)
        SendDlgItemMessageW(dialog, IDC_SLIDER_X, TBM_SETPOS, TRUE, (LPARAM)pos);
    else if (header->idFrom == IDC_Y_SPIN)
        SendDlgItemMessageW(dialog, IDC_SLIDER_Y, TBM_SETPOS, TRUE, (LPARAM)-pos);
    return 0;
}

// Besides drawing, this is where the dialog learns of a new selection. The message is posted, not
// sent, because the commit may show a message box and change the list, which must not happen in
// the middle of painting.
void DrawListItem(HWND dialog, const DRAWITEMSTRUCT *item)
{
    OEMDEV *oem = Oem(dialog);
    // The list's selection is seen here: a newly selected item other than the edited one.
    if ((item->itemAction & ODA_SELECT) && (item->itemState & ODS_SELECTED) && oem &&
        item->itemID != (UINT)oem->wWmkListPos && item->itemID != (UINT)-1)
        PostMessageW(dialog, WM_PRIVATE_SELCHANGE, 0, 0);
    FillItemBackground(item);
    if (item->itemID != (UINT)-1) {
        WCHAR text[NAME_READ_UNITS] = {};
        if (List(dialog, LB_GETTEXTLEN, item->itemID) < NAME_READ_UNITS)
            List(dialog, LB_GETTEXT, item->itemID, (LPARAM)text);
        const WmListItem *data = ItemAt(dialog, (int)item->itemID);
        // Image row 0 stands for a public entry and row 1 for a user's own; an item without a
        // record is drawn with row 1 too.
        int row = data && data->bPublic ? 0 : 1;
        DrawStripImageItem(item, BMP_LIST_IMAGE, BMP_LIST_MASK, row, text, LIST_ICON_SIZE, LIST_ICON_SIZE);
    }
    if (item->itemState & ODS_FOCUS)
        DrawItemFocusRect(item);
}

void DrawComboItem(HWND dialog, const DRAWITEMSTRUCT *item)
{
    FillItemBackground(item);
    if (item->itemID != (UINT)-1) {
        WCHAR text[OPTION_NAME_LONG + 1] = {};
        if (SendDlgItemMessageW(dialog, (int)item->CtlID, CB_GETLBTEXTLEN, item->itemID, 0) < (LRESULT)ARRAYSIZE(text))
            SendDlgItemMessageW(dialog, (int)item->CtlID, CB_GETLBTEXT, item->itemID, (LPARAM)text);
        DrawIconTextItem(item, 0, text);
    }
    if (item->itemState & ODS_FOCUS)
        DrawItemFocusRect(item);
}

// The information balloons beside the sliders and the position, whole (their controls grow to
// hold them).
void DrawInfoIcon(const DRAWITEMSTRUCT *item)
{
    BOOL sliders = item->CtlID == IDC_INFO_SLIDERS;
    StopIconEntry balloon = {};
    balloon.iconControlId = (INT32)item->CtlID;
    balloon.imageId = sliders ? 405 : 200;
    balloon.maskId = sliders ? 406 : 201;
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
    DrawStopInfoBitmap(item, &balloon);
}

// Controls without a case here are left to the setting dialog frame.
INT_PTR OnDrawItem(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
    if (!item)
        return 0;
    switch (item->CtlID) {
    case IDC_LIST: DrawListItem(dialog, item); return 1;
    case IDC_STYLE:
    case IDC_COLOR:
    case IDC_FRAME: DrawComboItem(dialog, item); return 1;
    case IDC_WM_SAMPLE: {
        PageContext *context = GetPageContext(dialog);
        WmDrawSample(DrawInfo(dialog), dialog, GetOEMDevPtr(context));
        return 1;
    }
    case IDC_INFO_SLIDERS:
    case IDC_INFO_POSITION: DrawInfoIcon(item); return 1;
    }
    return SettingDialogCommonMessage(&s_Kind, dialog, message, wParam, lParam);
}

}  // namespace

INT_PTR CALLBACK Dlg_WatermarkProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    // The frame sees each message first and may finish it with a result of its own; the switch
    // gets what it leaves.
    if (SettingDialogPreDispatch(&s_Kind, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog, lParam);
        return 0;
    case WM_COMMAND:
        return OnCommand(dialog, wParam);
    case WM_NOTIFY:
        return OnNotify(dialog, (const NMHDR *)lParam);
    case WM_HSCROLL:
    case WM_VSCROLL:
        // A scroll message from a control carries its window in lParam; it is null for the
        // dialog's own scroll bars.
        if (lParam)
            OnSlider(dialog, (HWND)lParam);
        return 0;
    case WM_PRIVATE_SELCHANGE:
        OnSelChange(dialog);
        return 1;
    case WM_MEASUREITEM: {
        MEASUREITEMSTRUCT *measure = (MEASUREITEMSTRUCT *)lParam;
        // Owner-drawn combos ask for their height while the dialog is being created, before
        // WM_INITDIALOG, so nothing set up in OnInitDialog may be used here.
        if (measure && measure->CtlType == ODT_COMBOBOX) {
            measure->itemHeight = COMBO_ITEM_HEIGHT;
            return 1;
        }
        return 0;
    }
    case WM_DRAWITEM:
        return OnDrawItem(dialog, message, wParam, lParam);
    case WM_DESTROY:
        // The dialog gets WM_DESTROY before its child windows are destroyed, so the list can still
        // be asked for its items.
        FreeItems(dialog);
        return 0;
    default:
        return SettingDialogCommonMessage(&s_Kind, dialog, message, wParam, lParam);
    }
}
