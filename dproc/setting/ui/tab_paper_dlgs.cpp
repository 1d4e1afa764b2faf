// Index Paper Settings (140): the current per-page list's tab paper; Caption Detail (141): how the
// selected entry's caption prints on its tab. Both edit the working lists the Per Page Setting
// dialog published in the sheet work area and keep their own block for Cancel there.
#include <string.h>
#include "dialog_ui.h"
#include "disp_strings.h"
#include "model_info.h"
#include "option_tables.h"
#include "per_page_dlgs.h"
#include "per_page_edit.h"
#include "per_page_model.h"
#include "per_page_preview.h"
#include "preview.h"
#include "setting_dialog.h"
#include "ui_core_state.h"
#include "ui_startup.h"
#include "user_registry.h"
#include "watermark_store.h"

namespace {

// Pixel height ComboMessage gives for each item of the owner-drawn combos in both dialogs.
#define COMBO_ITEM_HEIGHT 16
// The two results of SettingDialogCheck that Refused treats as a refusal. TabTextComboChange then
// puts the old caption back.
#define CHECK_REFUSED 100
#define CHECK_REFUSED_QUIETLY 101

// May be NULL, so callers test it, or test PublishedList, which gives NULL when there is no work
// area.
SheetWorkArea *Work(HWND dialog) { return GetSheetWorkArea(GetPageContext(dialog)); }

// Looks the list up afresh for every message instead of keeping a pointer in the dialog. The index
// comes from the work area; without a work area it counts as -1, and -1 or an index of
// INTER_SHEET_LISTS or more gives NULL. The slot itself can also be empty, so a NULL result has to
// be handled by the caller.
InterSheetListRec *PublishedList(HWND dialog)
{
    SheetWorkArea *work = Work(dialog);
    INT32 n = work ? work->nPerPageCurrentList : -1;
    return n >= 0 && n < INTER_SHEET_LISTS ? work->pPerPageWorkLists[n] : NULL;
}

BOOL Refused(int result) { return result == CHECK_REFUSED || result == CHECK_REFUSED_QUIETLY; }

// A built-in option table into an owner-drawn combo (item data: the row).
void FillTableCombo(HWND dialog, int id, LPCSTR tableName, BOOL (*keep)(INT32 id))
{
    SendDlgItemMessageW(dialog, id, CB_RESETCONTENT, 0, 0);
    const OptionTable *table = FindOptionTable(tableName);
    // There is no row count: the walk ends at a missing row or at one with an empty keyword. A
    // table that is not found leaves the combo empty.
    for (DWORD i = 0; table && table->entries; i++) {
        const BYTE *row = OptionTableEntry(table, i);
        if (!row || !((const OptionEntry *)row)->szKeyword[0])
            break;
        // A row that is filtered out is skipped without ending the walk, so from there on the
        // combo index and the table index differ. That is why the row's address is stored with the
        // item and selection goes by id.
        if (keep && !keep(OptionEntryId(row)))
            continue;
        WCHAR name[OPTION_NAME_LONG + 1] = {};
        GetOptionEntryName(row, table->entrySize, name, ARRAYSIZE(name));
        LRESULT at = SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, (LPARAM)name);
        // Set at the index CB_ADDSTRING returned, not at i, which also counts the skipped rows.
        // The stored address points into the table, so nothing has to be freed with the combo.
        if (at >= 0)
            SendDlgItemMessageW(dialog, id, CB_SETITEMDATA, (WPARAM)at, (LPARAM)row);
    }
}

// Gives the option row stored with an item. A negative index (no selection) and CB_ERR both become
// NULL, so callers have one failure value to test.
const BYTE *ComboRow(HWND dialog, int id, LRESULT index)
{
    if (index < 0)
        return NULL;
    LRESULT data = SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, (WPARAM)index, 0);
    return data == CB_ERR ? NULL : (const BYTE *)data;
}

// With nothing selected CB_GETCURSEL returns CB_ERR, which is negative, and ComboRow turns it into
// NULL.
const BYTE *SelectedRow(HWND dialog, int id)
{
    return ComboRow(dialog, id, SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
}

// Compares the id in each item's row with the stored value and stops at the first match. If no
// item has the id, found stays -1 and CB_SETCURSEL clears the selection, while the stored setting
// keeps its value. CB_SETCURSEL sends no CBN_SELENDOK, so showing a value does not run the change
// handlers.
void SelectById(HWND dialog, int id, INT32 value)
{
    LRESULT count = SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0), found = -1;
    for (LRESULT i = 0; i < count && found < 0; i++) {
        const BYTE *row = ComboRow(dialog, id, i);
        if (row && OptionEntryId(row) == value)
            found = i;
    }
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, (WPARAM)found, 0);
}

void DrawOptionComboItem(HWND dialog, const DRAWITEMSTRUCT *item)
{
    FillItemBackground(item);
    // An itemID of -1 means the combo is empty and just the focus state is being drawn; there is
    // no text to ask for.
    if (item->itemID != (UINT)-1) {
        WCHAR text[OPTION_NAME_LONG + 1] = {};
        LRESULT length = SendDlgItemMessageW(dialog, (int)item->CtlID, CB_GETLBTEXTLEN, item->itemID, 0);
        // The length comes without the terminator, so it must be strictly below the buffer size. A
        // longer name is left blank instead of overrunning the buffer.
        if (length >= 0 && length < (LRESULT)ARRAYSIZE(text))
            SendDlgItemMessageW(dialog, (int)item->CtlID, CB_GETLBTEXT, item->itemID, (LPARAM)text);
        // The rows come from tables with different entry types, but they share the OptionEntry
        // head, so just that much is copied. With no row behind the item the head stays zero and
        // no icon is chosen.
        OptionEntry head = {};
        if (item->itemData && (LONG_PTR)item->itemData != CB_ERR)
            memcpy(&head, (const void *)item->itemData, sizeof head);
        DrawIconTextItem(item, head.dwMarked ? head.wIcon : 0, text);
    }
    if (item->itemState & ODS_FOCUS)
        DrawItemFocusRect(item);
}

// ================= Index Paper Settings

#define IDC_TP_GROUP 1631
#define IDC_TP_PICTURE 1633
#define IDC_TP_PAPER_GROUP 1635
#define IDC_TP_SIZE_LABEL 1637
#define IDC_TP_SIZE 1000
#define IDC_TP_COUNT_LABEL 1638
#define IDC_TP_COUNT 1002
#define IDC_TP_ADJUST_GROUP 1639
#define HELP_TOPIC_TAB_PAPER 3795
#define TAB_PICTURE_SHEET_MASK 465

// The four numeric fields: their controls, message slot and field.
struct TabField {
    // Edit, spin and third companion control of the field; the edit's id is what WM_COMMAND is
    // matched against.
    NumericFieldControls controls;
    int label;
    // Passed to ShowRangeMessage when OK finds the field out of range.
    int slot;
    // Byte offset inside TabPaperInfo. TabInt reads it as an INT32, so just INT32 members may be
    // listed.
    size_t offset;
    // Whether a minus sign is accepted while typing. TRUE just for the text position, the one
    // field whose range goes below zero.
    BOOL minus;
};
// The order is fixed: FieldRange knows the gap as index 2 and the text position as index 3, so a
// row moved here would get another field's limits.
const TabField kTabFields[] = {
    {{1645, 1646, 1647}, 1642, 60, offsetof(TabPaperInfo, nSpaceAbove), FALSE},
    {{1650, 1651, 1652}, 1648, 61, offsetof(TabPaperInfo, nSpaceBelow), FALSE},
    {{1654, 1659, 1655}, 1653, 62, offsetof(TabPaperInfo, nGap), FALSE},
    {{1656, 1658, 1660}, 1657, 63, offsetof(TabPaperInfo, nTextPosition), TRUE},
};

// Pairs of control id and help topic, ended by a pair of zeros. A label and the controls that
// belong to it share a topic.
const DWORD kTabPaperHelp[] = {
    IDC_TP_GROUP, 3800, IDC_TP_PICTURE, 3810, IDC_TP_PAPER_GROUP, 3820, IDC_TP_SIZE_LABEL, 3830, IDC_TP_SIZE, 3830,
    IDC_TP_COUNT_LABEL, 3840, IDC_TP_COUNT, 3840, IDC_TP_ADJUST_GROUP, 3850, 1642, 3860, 1645, 3860, 1646, 3860,
    1647, 3860, 1648, 3870, 1650, 3870, 1651, 3870, 1652, 3870, 1653, 3880, 1654, 3880, 1659, 3880, 1655, 3880,
    1657, 3890, 1656, 3890, 1658, 3890, 1660, 3890, IDC_SETTING_HINT_MARK, HELP_TOPIC_NONE,
    IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE, IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON, 0, 0,
};
// Ended by a 0 id. OK and Cancel are left out, as is the picture.
const INT32 kTabPaperReadOnly[] = {
    IDC_TP_GROUP, IDC_TP_PAPER_GROUP, IDC_TP_SIZE_LABEL, IDC_TP_SIZE, IDC_TP_COUNT_LABEL, IDC_TP_COUNT,
    IDC_TP_ADJUST_GROUP, 1642, 1645, 1646, 1647, 1648, 1650, 1651, 1652, 1653, 1654, 1659, 1655, 1657, 1656, 1658,
    1660, IDC_SETTING_DEFAULT, 0,
};
const ClipTestRow kTabPaperClip[] = {
    {IDC_TP_GROUP, 5}, {IDC_TP_PAPER_GROUP, 5}, {IDC_TP_SIZE_LABEL, 2},
    CLIP_COMBO(IDC_TP_SIZE, L"TabPaperPaperSize Combo", 20), {IDC_TP_COUNT_LABEL, 2},
    CLIP_COMBO(IDC_TP_COUNT, L"TabPaperNumofTab Combo", 20), {IDC_TP_ADJUST_GROUP, 5}, {1642, 2}, {1647, 2}, {1648, 2}, {1652, 2}, {1653, 2}, {1655, 2},
    {1657, 2}, {1660, 2}, {IDOK, 1}, {IDCANCEL, 1}, {IDC_SETTING_DEFAULT, 1}, {IDC_SETTING_HELP, 1}, {0, 0},
};
const ClipReport kTabPaperReport = {L"Tab Paper Settings Dialog", kTabPaperClip};
SettingDialogKind s_TabPaper = {IDD_TAB_PAPER_SETTINGS, IDD_TAB_PAPER_SETTINGS, DispStr_Dlg_TabPaperSettings,
                                kTabPaperHelp, HELP_TOPIC_TAB_PAPER, kTabPaperReadOnly, &kTabPaperReport,
                                FALSE, TRUE, NULL};

// The picture's texts while the dialog is open.
struct TabPictureTexts {
    WCHAR labels[TAB_PAPER_VIEW_TITLES][TAB_PICTURE_TEXT_UNITS];
    INT32 count;
    WCHAR rows[TAB_PICTURE_ROWS][TAB_PICTURE_TEXT_UNITS];
};
// Allocated by TabPaperInit, refilled at every paint, freed and set to NULL by TabPaperOk and
// TabPaperCancel. There is a single one for the module, so it serves one open dialog at a time. It
// is NULL if the allocation failed, and the paint code tests for that.
TabPictureTexts *s_Picture;

// The cast to BYTE * makes the offset count bytes; without it the sum would step by whole
// TabPaperInfo records.
INT32 *TabInt(TabPaperInfo *paper, size_t offset) { return (INT32 *)((BYTE *)paper + offset); }

// Limits of field i of kTabFields. Indexes 0 and 1 run from 0 to TAB_SPACE_MAX, index 2 from 0 to
// a limit worked out from the paper size and the number of tabs, and index 3 from
// -TAB_TEXT_POS_LIMIT to TAB_TEXT_POS_LIMIT. Because of index 2 the range must be asked for again
// after the size or the count changes.
NumericField FieldRange(const TabPaperInfo *paper, int i)
{
    INT32 lo = i == 3 ? -TAB_TEXT_POS_LIMIT : 0;
    INT32 hi = i == 3 ? TAB_TEXT_POS_LIMIT : i == 2 ? GetTabGapLimit(paper->nPaperSize, paper->nNumberOfTab)
                                                    : TAB_SPACE_MAX;
    return NumericField{lo, hi, STORED_WHOLE_MM, SHOWN_INCH_100};
}

void ShowTabField(HWND dialog, TabPaperInfo *paper, int i)
{
    NumericField range = FieldRange(paper, i);
    INT32 *v = TabInt(paper, kTabFields[i].offset);
    NumericValue value = {*v, 0};
    ShowNumericField(dialog, &kTabFields[i].controls, &range, SHOWN_WHOLE_MM, &value);
}

// Tests the upper limit first and zero last, so zero wins if the limit itself were negative: with
// a limit of 12 a gap of 20 becomes 12, and with a limit of -3 a gap of 5 becomes -3 and then 0.
void ClampGap(TabPaperInfo *paper)
{
    INT32 limit = GetTabGapLimit(paper->nPaperSize, paper->nNumberOfTab);
    if (paper->nGap > limit)
        paper->nGap = limit;
    if (paper->nGap < 0)
        paper->nGap = 0;
}

// Brings the controls in line with the list. It also writes to the list: the gap is clamped before
// the fields are shown, so the number on screen and the stored one agree.
void ShowTabPaper(HWND dialog, TabPaperInfo *paper)
{
    SelectById(dialog, IDC_TP_SIZE, paper->nPaperSize);
    SelectById(dialog, IDC_TP_COUNT, paper->nNumberOfTab);
    ClampGap(paper);
    for (int i = 0; i < 4; i++)
        ShowTabField(dialog, paper, i);
    // No background erase is needed, since DrawTabPaperPicture copies a finished bitmap over the
    // whole control; erasing first would make it flicker.
    InvalidateRect(GetDlgItem(dialog, IDC_TP_PICTURE), NULL, FALSE);
}

// Fills the size combo from the model's own list instead of a built-in option table. Without model
// information the combo is left empty.
void FillPaperSizes(HWND dialog)
{
    SendDlgItemMessageW(dialog, IDC_TP_SIZE, CB_RESETCONTENT, 0, 0);
    const OptionEntry *list = g_pModelInfo ? g_pModelInfo->TabPaperPaperSizeList : NULL;
    // The first row's dwSize is the step between rows. A value below the size of TabPaperEntry
    // would make the walk read names across row borders, and 0 would keep it from advancing.
    if (!list || list->dwSize < sizeof(TabPaperEntry))
        return;
    // The list ends at a row with an empty keyword. The step is the size the list states, not
    // sizeof, so rows longer than TabPaperEntry are walked correctly.
    for (const BYTE *p = (const BYTE *)list; ((const OptionEntry *)p)->szKeyword[0]; p += list->dwSize) {
        LRESULT at = SendDlgItemMessageW(dialog, IDC_TP_SIZE, CB_ADDSTRING, 0, (LPARAM)((const TabPaperEntry *)p)->szName);
        if (at >= 0)
            SendDlgItemMessageW(dialog, IDC_TP_SIZE, CB_SETITEMDATA, (WPARAM)at, (LPARAM)p);
    }
}

// Prepares the list, shows it, and takes the block for Cancel last. The size fallback and the gap
// clamp are therefore part of that block, and Cancel returns to the values first shown, not to the
// ones before those corrections.
void TabPaperInit(HWND dialog, LPARAM lParam)
{
    SettingDialogBeginOpening(&s_TabPaper, dialog, lParam);
    InterSheetListRec *list = PublishedList(dialog);
    SheetWorkArea *work = Work(dialog);
    // Nothing has been allocated yet, so closing here leaves nothing to free.
    if (!list || !work) {
        EndDialog(dialog, IDCANCEL);
        return;
    }
    WCHAR title[DISP_TEXT_UNITS + INTER_SHEET_NAME_CHARS + 4], name[INTER_SHEET_NAME_CHARS];
    GetDlgItemTextW(dialog, IDC_TP_GROUP, title, DISP_TEXT_UNITS);
    // Cuts the name to its fixed size so that the heading fits: at most DISP_TEXT_UNITS - 1
    // characters of title, two spaces, INTER_SHEET_NAME_CHARS - 1 of name and the terminator,
    // which is DISP_TEXT_UNITS + INTER_SHEET_NAME_CHARS + 1 against the + 4 reserved.
    lstrcpynW(name, list->InterSheetListName, INTER_SHEET_NAME_CHARS);
    WCHAR heading[ARRAYSIZE(title)];
    wsprintfW(heading, L"%s  %s", title, name);
    SetDlgItemTextW(dialog, IDC_TP_GROUP, heading);
    FillPaperSizes(dialog);
    FillTableCombo(dialog, IDC_TP_COUNT, "TabPaperNumofTab", NULL);
    TabPaperInfo &paper = list->TabPaper;
    // A size the model does not offer is replaced by the default. The three members describe the
    // same paper and have to change together; the count, spaces and gap stay as they were.
    if (!FindTabPaperSize(paper.nPaperSize)) {
        paper.nPaperSize = DefaultTabPaper.nPaperSize;
        paper.sizPaper = DefaultTabPaper.sizPaper;
        paper.ofsHorzTab = DefaultTabPaper.ofsHorzTab;
    }
    *SettingDialogFlags(dialog) &= ~DIALOG_FLAG_UPDOWN_STEP;
    // Sets the spins to decimal.
    for (const TabField &f : kTabFields)
        SendDlgItemMessageW(dialog, f.controls.spinId, UDM_SETBASE, 10, 0);
    ShowTabPaper(dialog, &paper);
    // LPTR zeroes the block, so its texts are empty strings until the first paint fills them.
    s_Picture = (TabPictureTexts *)LocalAlloc(LPTR, sizeof(TabPictureTexts));
    SettingDialogApplyReadOnly(&s_TabPaper, dialog);
    // Must come after ShowTabPaper, which may still change the gap.
    memcpy(work->TabPaperCopy, &paper, sizeof work->TabPaperCopy);
}

// Runs on every edit of a field. Half-typed or out-of-range text is not stored: the list keeps its
// last valid value, and the message is left to TabPaperOk so that typing is not interrupted.
void TabPaperFieldChange(HWND dialog, int i)
{
    InterSheetListRec *list = PublishedList(dialog);
    if (!list)
        return;
    WCHAR text[NUMERIC_EDIT_UNITS] = {};
    ReadNumericEdit(dialog, &kTabFields[i].controls, SHOWN_WHOLE_MM, kTabFields[i].minus, text);
    // Taken from the list as it stands, so the gap is measured against the size and count now
    // chosen.
    NumericField range = FieldRange(&list->TabPaper, i);
    NumericValue value;
    if (CheckNumericText(text, &range, SHOWN_WHOLE_MM, FALSE, &value))
        *TabInt(&list->TabPaper, kTabFields[i].offset) = value.mm;
    InvalidateRect(GetDlgItem(dialog, IDC_TP_PICTURE), NULL, FALSE);
}

// Stores the choice first and then runs the check and the hint, so both see the list with the new
// value. The closing ShowTabPaper rewrites all the controls from the list.
void TabPaperComboChange(HWND dialog, int id)
{
    InterSheetListRec *list = PublishedList(dialog);
    const BYTE *row = SelectedRow(dialog, id);
    if (!list || !row)
        return;
    TabPaperInfo &paper = list->TabPaper;
    // A size is more than an id: the sheet measurements go with it, so the whole row is handed
    // over. A count is just the id.
    if (id == IDC_TP_SIZE)
        TakeTabPaperSize(&paper, (const TabPaperEntry *)row);
    else
        paper.nNumberOfTab = OptionEntryId(row);
    SettingDialogCheck(&s_TabPaper, dialog, (WORD)id);
    SettingDialogHint(&s_TabPaper, dialog);
    // The gap's limit follows the size and the count; the gap is held inside it.
    ShowTabPaper(dialog, &paper);
}

// Validates the text on screen, not the list. TabPaperFieldChange keeps the old number when the
// text is invalid, so the list alone would look fine while a field shows something else. The first
// field that fails gets the range message and the dialog stays open.
void TabPaperOk(HWND dialog)
{
    InterSheetListRec *list = PublishedList(dialog);
    for (int i = 0; list && i < 4; i++) {
        WCHAR text[NUMERIC_EDIT_UNITS] = {};
        GetDlgItemTextW(dialog, kTabFields[i].controls.editId, text, ARRAYSIZE(text));
        NumericField range = FieldRange(&list->TabPaper, i);
        NumericValue value;
        if (!CheckNumericText(text, &range, SHOWN_WHOLE_MM, FALSE, &value)) {
            ShowRangeMessage(dialog, kTabFields[i].controls.editId, kTabFields[i].slot, &range, SHOWN_WHOLE_MM);
            return;
        }
    }
    // Reached just when no field failed. The early return above must keep the block, because the
    // dialog goes on painting. Setting the pointer to NULL makes a later paint skip it.
    LocalFree(s_Picture);
    s_Picture = NULL;
    EndDialog(dialog, IDOK);
}

// Copies the block taken at the end of TabPaperInit back over the list, undoing edits that were
// written straight into it.
void TabPaperCancel(HWND dialog)
{
    InterSheetListRec *list = PublishedList(dialog);
    SheetWorkArea *work = Work(dialog);
    if (list && work)
        memcpy(&list->TabPaper, work->TabPaperCopy, sizeof list->TabPaper);
    LocalFree(s_Picture);
    s_Picture = NULL;
    EndDialog(dialog, IDCANCEL);
}

void TabPaperDefault(HWND dialog)
{
    SettingDialogBeginDefault(dialog);
    InterSheetListRec *list = PublishedList(dialog);
    if (!list)
        return;
    // Only a default size the model offers for tab paper can be put back.
    if (FindTabPaperSize(DefaultTabPaper.nPaperSize))
        list->TabPaper = DefaultTabPaper;
    SettingDialogCheck(&s_TabPaper, dialog, 0);
    // Also runs when the default was not taken, so the controls are refreshed from whatever the
    // list holds.
    ShowTabPaper(dialog, &list->TabPaper);
}

// Paints the picture in a memory bitmap and copies it to the control in one step, so no half-drawn
// state shows. The sheet bitmap, row distance and gap label position follow the number of tabs;
// the other positions are fixed pixels that fit those bitmaps, so a changed bitmap needs its
// numbers changed here too.
void DrawTabPaperPicture(HWND dialog, const DRAWITEMSTRUCT *item)
{
    InterSheetListRec *list = PublishedList(dialog);
    RECT rc = item->rcItem;
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (!list || w <= 0 || h <= 0)
        return;
    HDC mem = CreateCompatibleDC(item->hDC);
    HBITMAP bitmap = CreateCompatibleBitmap(item->hDC, w, h);
    HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
    // The two pixels around the inset are left for the sunken frame drawn at the end.
    RECT local = {0, 0, w, h}, inset = {2, 2, w - 2, h - 2};
    FillRect(mem, &local, GetSysColorBrush(COLOR_BTNFACE));
    FillRect(mem, &inset, (HBRUSH)GetStockObject(WHITE_BRUSH));
    INT32 tabs = list->TabPaper.nNumberOfTab;
    // Counts of 2 to 5 have a sheet picture of their own; any other count uses 464. All of them
    // share one mask.
    UINT sheet = tabs == 2 ? 463 : tabs == 3 ? 466 : tabs == 4 ? 467 : tabs == 5 ? 468 : 464;
    DrawMaskedPair(mem, sheet, TAB_PICTURE_SHEET_MASK, inset.left, inset.top, 0, 0);
    TabPictureTexts texts = {};
    for (int i = 0; i < TAB_PAPER_VIEW_TITLES; i++)
        lstrcpynW(texts.labels[i], TabPaperViewTitles[i].szTitle, TAB_PICTURE_TEXT_UNITS);
    texts.count = tabs;
    DWORD rows = TabPictureRows(tabs, texts.rows);
    // Keeps a copy of the texts just drawn, if the block could be allocated.
    if (s_Picture)
        *s_Picture = texts;
    HFONT font = CreatePreviewFont(mem);
    HGDIOBJ oldFont = font ? SelectObject(mem, font) : NULL;
    SetBkMode(mem, TRANSPARENT);
    SetTextColor(mem, RGB(0, 0, 0));
    // Pixels between two row texts. With 3 tabs the step is 30 and the first row is at 2 + 35 =
    // 37, so the rows follow at 37, 67 and 97.
    int step = tabs == 2 ? 50 : tabs == 3 ? 30 : tabs == 4 ? 22 : 18;
    int x = inset.left + 55, y = inset.top + 35;
    // Width of the first row's text, needed below to line up the right edges. It stays zero when
    // there are no rows.
    SIZE first = {};
    if (rows)
        GetTextExtentPoint32W(mem, texts.rows[0], lstrlenW(texts.rows[0]), &first);
    BOOL moved = FALSE;
    for (DWORD r = 0; r < rows; r++, y += step) {
        // From ten tabs on the longer texts end at the first row's right edge.
        if (!moved && ((tabs > 10 && r == 3) || (tabs == 10 && r == 4))) {
            SIZE size = {};
            GetTextExtentPoint32W(mem, texts.rows[r], lstrlenW(texts.rows[r]), &size);
            // Moves the start left by the extra width: if the first text is 8 pixels wide and this
            // one 14, x drops by 6 and both end at the same column. The moved flag makes this
            // happen once, and the later rows keep the new x.
            x -= size.cx - first.cx;
            moved = TRUE;
        }
        TextOutW(mem, x, y, texts.rows[r], lstrlenW(texts.rows[r]));
    }
    int gapY = tabs == 2 ? 70 : tabs == 3 ? 55 : tabs == 4 ? 49 : 45;
    // One point for each entry of TabPaperViewTitles, in the same order. Just the third depends on
    // the number of tabs.
    const POINT at[TAB_PAPER_VIEW_TITLES] = {{120, 20}, {120, 116}, {120, gapY}, {75, 150}};
    for (int i = 0; i < TAB_PAPER_VIEW_TITLES; i++)
        TextOutW(mem, at[i].x, at[i].y, texts.labels[i], lstrlenW(texts.labels[i]));
    // A font must not be deleted while it is selected, so the old one goes back first.
    if (oldFont)
        SelectObject(mem, oldFont);
    if (font)
        DeleteObject(font);
    // Drawn after the sheet and the texts so that nothing covers the frame.
    DrawSunkenFrame(mem, &local);
    BitBlt(item->hDC, rc.left, rc.top, w, h, mem, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC before it can be deleted.
    SelectObject(mem, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(mem);
}

// ================= Caption Detail

#define IDC_TT_PICTURE 1661
#define IDC_TT_GROUP 1662
#define IDC_TT_ORIENT_LABEL 1663
#define IDC_TT_ORIENT 1664
#define IDC_TT_POS_V_LABEL 1666
#define IDC_TT_POS_V 1665
#define IDC_TT_POS_H_LABEL 1641
#define IDC_TT_POS_H 1004
#define IDC_TT_FONT_GROUP 1667
#define IDC_TT_FACE_LABEL 1668
#define IDC_TT_FACE 1669
#define IDC_TT_STYLE_LABEL 1670
#define IDC_TT_STYLE 1671
#define IDC_TT_SIZE_LABEL 1644
#define IDC_TT_SIZE 1672
#define IDC_TT_SIZE_SPIN 1673
#define HELP_TOPIC_TAB_TEXT 3600
// Message slot for the caption size, used as the slots in kTabFields are.
#define SIZE_MESSAGE_SLOT 64
#define BMP_TAB_SHEET_DUPLEX 462
#define BMP_TAB_SHEET_SIMPLEX 6077

const DWORD kTabTextHelp[] = {
    IDC_TT_GROUP, 3610, IDC_TT_ORIENT_LABEL, 3620, IDC_TT_ORIENT, 3620, IDC_TT_POS_V_LABEL, 3630, IDC_TT_POS_V, 3630,
    IDC_TT_POS_H_LABEL, 3640, IDC_TT_POS_H, 3640, IDC_TT_FONT_GROUP, 3650, IDC_TT_FACE_LABEL, 3660, IDC_TT_FACE, 3660,
    IDC_TT_STYLE_LABEL, 3670, IDC_TT_STYLE, 3670, IDC_TT_SIZE_LABEL, 3680, IDC_TT_SIZE, 3680, IDC_TT_SIZE_SPIN, 3680,
    1235, HELP_TOPIC_NONE, IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE, IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON,
    0, 0,
};
// Ended by a 0 id; OK, Cancel and the picture are not listed.
const INT32 kTabTextReadOnly[] = {
    IDC_TT_GROUP, IDC_TT_ORIENT_LABEL, IDC_TT_ORIENT, IDC_TT_POS_V_LABEL, IDC_TT_POS_V, IDC_TT_POS_H_LABEL,
    IDC_TT_POS_H, IDC_TT_FONT_GROUP, IDC_TT_FACE_LABEL, IDC_TT_FACE, IDC_TT_STYLE_LABEL, IDC_TT_STYLE,
    IDC_TT_SIZE_LABEL, IDC_TT_SIZE, IDC_TT_SIZE_SPIN, IDC_SETTING_DEFAULT, 0,
};
const ClipTestRow kTabTextClip[] = {
    {IDC_TT_GROUP, 5}, {IDC_TT_ORIENT_LABEL, 2}, CLIP_COMBO(IDC_TT_ORIENT, L"TabTextOrientation Combo", 20),
    {IDC_TT_POS_V_LABEL, 2}, CLIP_COMBO(IDC_TT_POS_V, L"TabTextPositionV Combo", 20), {IDC_TT_POS_H_LABEL, 2},
    CLIP_COMBO(IDC_TT_POS_H, L"TabTextPositionH Combo", 20), {IDC_TT_FONT_GROUP, 5}, {IDC_TT_FACE_LABEL, 2},
    CLIP_COMBO(IDC_TT_FACE, L"TabTextFontName Combo", 0), {IDC_TT_STYLE_LABEL, 2},
    CLIP_COMBO(IDC_TT_STYLE, L"TabTextFontStyle Combo", 20), {IDC_TT_SIZE_LABEL, 2}, {IDOK, 1}, {IDCANCEL, 1},
    {IDC_SETTING_DEFAULT, 1}, {IDC_SETTING_HELP, 1}, {0, 0},
};
const ClipReport kTabTextReport = {L"Tab Text Details Dialog", kTabTextClip};
SettingDialogKind s_TabText = {IDD_TAB_TEXT_DETAILS, IDD_TAB_TEXT_DETAILS, DispStr_Dlg_TabTextDetails, kTabTextHelp,
                               HELP_TOPIC_TAB_TEXT, kTabTextReadOnly, &kTabTextReport, FALSE, TRUE, NULL};

// Ties a combo to its option table and to the entry member it edits. Filling, showing and storing
// all loop over these rows.
struct TabTextCombo {
    int id;
    LPCSTR table;
    size_t offset;   // in the entry
};
// The face combo is missing on purpose of its data: its items are plain font names with no option
// row behind them, so it is filled, shown and stored by separate code.
const TabTextCombo kTabTextCombos[] = {
    {IDC_TT_ORIENT, "TabTextOrientation", offsetof(PerPageEntry, TabText.nOrient)},
    {IDC_TT_POS_V, "TabTextPositionV", offsetof(PerPageEntry, TabText.nPositionV)},
    {IDC_TT_POS_H, "TabTextPositionH", offsetof(PerPageEntry, TabText.nPositionH)},
    {IDC_TT_STYLE, "TabTextFontStyle", offsetof(PerPageEntry, TabText.nStyle)},
};
// The third control, which the tab paper fields do have, is left at 0 here.
const NumericFieldControls kSizeControls = {IDC_TT_SIZE, IDC_TT_SIZE_SPIN, 0};
// The size is a plain whole number, not a length; storing and showing it in the whole-millimetre
// mode leaves the number as typed.
const NumericField kSizeRange = {TAB_SIZE_MIN, TAB_SIZE_MAX, STORED_WHOLE_MM, SHOWN_INCH_100};

// Finds the entry by its nIndex, not by its place in the array. With entries numbered 3, 5 and 9,
// a selected 5 gives the second, while a selected 7 matches none and falls back to the first. NULL
// means there is no list, no entry or no work area, so a result that is not NULL also proves the
// work area exists.
PerPageEntry *EditedEntry(HWND dialog)
{
    InterSheetListRec *list = PublishedList(dialog);
    SheetWorkArea *work = Work(dialog);
    if (!list || !list->pEntries || !list->ISPerPageNum || !work)
        return NULL;
    for (DWORD i = 0; i < list->ISPerPageNum; i++)
        if (list->pEntries[i].nIndex == work->nPerPageSelectedEntry)
            return &list->pEntries[i];
    return &list->pEntries[0];
}

// The offset is in bytes from the start of the entry, not of its TabText block, and must name an
// INT32 member.
INT32 *EntryInt(PerPageEntry *e, size_t offset) { return (INT32 *)((BYTE *)e + offset); }

// The vertical direction is offered only for the languages that write vertically.
BOOL OfferedOrientation(INT32 id)
{
    // Without model information the language is 0, so id 2 is withheld. An entry that already
    // holds 2 keeps it, but the combo then shows no selection.
    DWORD language = g_pModelInfo ? g_pModelInfo->LanguageId : 0;
    return id != 2 || language == 17 || language == 18 || language == 1028 || language == 2052;
}

// Brings the controls in line with the entry. Like ShowTabPaper it also corrects the data: a size
// outside TAB_SIZE_MIN to TAB_SIZE_MAX is pulled to the nearer limit in the entry itself, so the
// stored and the shown size agree.
void ShowTabText(HWND dialog, PerPageEntry *e)
{
    for (const TabTextCombo &c : kTabTextCombos)
        SelectById(dialog, c.id, *EntryInt(e, c.offset));
    WCHAR face[ARRAYSIZE(e->TabText.szFontName)];
    lstrcpynW(face, e->TabText.szFontName, ARRAYSIZE(face));
    // Starting at -1 searches the whole list. A face that is not installed here clears the
    // selection, but its name stays in the entry until another one is picked.
    LRESULT at = SendDlgItemMessageW(dialog, IDC_TT_FACE, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)face);
    SendDlgItemMessageW(dialog, IDC_TT_FACE, CB_SETCURSEL, (WPARAM)(at >= 0 ? at : -1), 0);
    if (e->TabText.dwSize < TAB_SIZE_MIN)
        e->TabText.dwSize = TAB_SIZE_MIN;
    if (e->TabText.dwSize > TAB_SIZE_MAX)
        e->TabText.dwSize = TAB_SIZE_MAX;
    NumericValue value = {(INT32)e->TabText.dwSize, 0};
    ShowNumericField(dialog, &kSizeControls, &kSizeRange, SHOWN_WHOLE_MM, &value);
    InvalidateRect(GetDlgItem(dialog, IDC_TT_PICTURE), NULL, FALSE);
}

// The sheet's face list belongs to whoever made it: the Overlay page keeps its own for the
// Watermark Setting dialog, so this dialog frees only a list it made itself.
const WCHAR kOwnFacesProp[] = L"TqCaptionFaces";

// The window property marks ownership. RemovePropW returns the stored value once and NULL
// afterwards, so a second call does nothing. Clearing the pointer lets the next dialog see that it
// has to build a list.
void DropFaceList(HWND dialog)
{
    SheetWorkArea *work = Work(dialog);
    if (work && RemovePropW(dialog, kOwnFacesProp)) {
        FreeFontNameList(work->pFontNameList);
        work->pFontNameList = NULL;
    }
}

// Makes sure there is a face list, finds the entry, fills and shows the controls, and takes the
// block for Cancel last. The tab position reset and the size clamp come before that copy, so
// Cancel keeps them.
void TabTextInit(HWND dialog, LPARAM lParam)
{
    SettingDialogBeginOpening(&s_TabText, dialog, lParam);
    SheetWorkArea *work = Work(dialog);
    // A list that is already there is used as it is and gets no ownership mark.
    if (work && !work->pFontNameList) {
        work->pFontNameList = CreateFontNameList();
        // The value just has to be nonzero, because RemovePropW reports a missing property as
        // NULL.
        SetPropW(dialog, kOwnFacesProp, (HANDLE)1);
        HDC dc = GetDC(dialog);
        // With no family named, GDI reports one font of each family to the callback, which
        // collects into the list.
        if (dc && work->pFontNameList)
            EnumFontFamiliesW(dc, NULL, (FONTENUMPROCW)CollectTrueTypeFaceIntoProc, (LPARAM)work->pFontNameList);
        if (dc)
            ReleaseDC(dialog, dc);
    }
    *SettingDialogFlags(dialog) &= ~DIALOG_FLAG_UPDOWN_STEP;
    InterSheetListRec *list = PublishedList(dialog);
    PerPageEntry *e = EditedEntry(dialog);
    if (!list || !e) {
        // A list without entries has no caption to edit.
        DropFaceList(dialog);
        EndDialog(dialog, IDCANCEL);
        return;
    }
    // The number of tabs may have been lowered since the caption was placed: position 7 on a paper
    // with 5 tabs goes back to 0.
    if (e->TabText.nTabPos > list->TabPaper.nNumberOfTab)
        e->TabText.nTabPos = 0;
    for (const TabTextCombo &c : kTabTextCombos)
        FillTableCombo(dialog, c.id, c.table, c.id == IDC_TT_ORIENT ? OfferedOrientation : NULL);
    // Runs zero times when there is no face list; the combo then stays empty.
    for (FontNameNode *n = work && work->pFontNameList ? work->pFontNameList->pHead : NULL; n; n = n->pNext)
        SendDlgItemMessageW(dialog, IDC_TT_FACE, CB_ADDSTRING, 0, (LPARAM)n->szFullName);
    SendDlgItemMessageW(dialog, IDC_TT_SIZE_SPIN, UDM_SETBASE, 10, 0);
    ShowTabText(dialog, e);
    SettingDialogApplyReadOnly(&s_TabText, dialog);
    // No test of work is needed: EditedEntry would have returned NULL without a work area.
    memcpy(work->TabTextCopy, &e->TabText, sizeof work->TabTextCopy);
}

// Writes the choice into the entry first, since the check judges the stored setting, and takes it
// back if the check refuses. The hint comes last and so follows the value that was kept.
void TabTextComboChange(HWND dialog, int id)
{
    PerPageEntry *e = EditedEntry(dialog);
    if (!e)
        return;
    // Kept for the way back after a refusal.
    PerPageEntry old = *e;
    if (id == IDC_TT_FACE) {
        WCHAR face[OPTION_NAME_LONG + 1] = {};
        LRESULT at = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
        LRESULT length = at >= 0 ? SendDlgItemMessageW(dialog, id, CB_GETLBTEXTLEN, (WPARAM)at, 0) : -1;
        // Covers no selection, a name too long for the buffer and a failed read. Each leaves the
        // entry untouched, because the old name is cleared later.
        if (length < 0 || length >= (LRESULT)ARRAYSIZE(face) ||
            SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, (WPARAM)at, (LPARAM)face) < 0)
            return;
        // The field keeps 31 characters and its terminator.
        memset(e->TabText.szFontName, 0, sizeof e->TabText.szFontName);
        // Cuts a longer face name and still ends it with a zero.
        lstrcpynW(e->TabText.szFontName, face, ARRAYSIZE(e->TabText.szFontName));
    } else {
        const BYTE *row = SelectedRow(dialog, id);
        if (!row)
            return;
        // Stores the id in the member that belongs to this combo.
        for (const TabTextCombo &c : kTabTextCombos)
            if (c.id == id)
                *EntryInt(e, c.offset) = OptionEntryId(row);
    }
    if (Refused(SettingDialogCheck(&s_TabText, dialog, (WORD)id))) {
        // Just the caption block goes back, and the controls are then shown again so that the
        // refused choice disappears from the combo.
        e->TabText = old.TabText;
        ShowTabText(dialog, e);
    }
    SettingDialogHint(&s_TabText, dialog);
    InvalidateRect(GetDlgItem(dialog, IDC_TT_PICTURE), NULL, FALSE);
}

// Follows typing and spin steps. Invalid text leaves the last valid size in the entry, and
// TabTextOk reports it if it is still there on closing.
void TabTextSizeChange(HWND dialog)
{
    PerPageEntry *e = EditedEntry(dialog);
    WCHAR text[NUMERIC_EDIT_UNITS] = {};
    ReadNumericEdit(dialog, &kSizeControls, SHOWN_WHOLE_MM, FALSE, text);
    NumericValue value;
    if (e && CheckNumericText(text, &kSizeRange, SHOWN_WHOLE_MM, FALSE, &value))
        e->TabText.dwSize = (DWORD)value.mm;
    InvalidateRect(GetDlgItem(dialog, IDC_TT_PICTURE), NULL, FALSE);
}

// Checks the text on screen, because the entry still holds the last valid size when the text is
// wrong. On failure the dialog stays open, so the face list must not be dropped before the check
// has passed.
void TabTextOk(HWND dialog)
{
    WCHAR text[NUMERIC_EDIT_UNITS] = {};
    GetDlgItemTextW(dialog, IDC_TT_SIZE, text, ARRAYSIZE(text));
    NumericValue value;
    if (!CheckNumericText(text, &kSizeRange, SHOWN_WHOLE_MM, FALSE, &value)) {
        ShowRangeMessage(dialog, IDC_TT_SIZE, SIZE_MESSAGE_SLOT, &kSizeRange, SHOWN_WHOLE_MM);
        return;
    }
    DropFaceList(dialog);
    EndDialog(dialog, IDOK);
}

// Puts back the block copied at the end of TabTextInit. The face list is dropped here as well, so
// both ways out of the dialog release it.
void TabTextCancel(HWND dialog)
{
    PerPageEntry *e = EditedEntry(dialog);
    SheetWorkArea *work = Work(dialog);
    if (e && work)
        memcpy(&e->TabText, work->TabTextCopy, sizeof e->TabText);
    DropFaceList(dialog);
    EndDialog(dialog, IDCANCEL);
}

// Copies the members one by one instead of the whole block, because nTabPos is not to be touched:
// the caption stays on the tab it was given while its look returns to the default.
void TabTextDefault(HWND dialog)
{
    SettingDialogBeginDefault(dialog);
    PerPageEntry *e = EditedEntry(dialog);
    if (!e)
        return;
    const auto &d = DefaultPerPageEntry.TabText;
    e->TabText.nOrient = d.nOrient;
    e->TabText.nPositionV = d.nPositionV;
    e->TabText.nPositionH = d.nPositionH;
    memcpy(e->TabText.szFontName, d.szFontName, sizeof d.szFontName);
    e->TabText.nStyle = d.nStyle;
    e->TabText.dwSize = d.dwSize;
    e->TabText.nRealTabPos = d.nRealTabPos;
    SettingDialogEndDefault(&s_TabText, dialog);
    // Comes after the defaults are in the entry, so the controls show the values that were stored.
    ShowTabText(dialog, e);
}

// Draws straight into the control: paper name and tab count at the top, the sheet bitmap below on
// the left, and the enlarged tab with the caption on the right. Without a list or an entry just
// the empty frame is drawn.
void DrawTabTextPicture(HWND dialog, const DRAWITEMSTRUCT *item)
{
    HDC dc = item->hDC;
    RECT rc = item->rcItem;
    FillRect(dc, &rc, (HBRUSH)GetStockObject(WHITE_BRUSH));
    DrawSunkenFrame(dc, &rc);
    InterSheetListRec *list = PublishedList(dialog);
    PerPageEntry *e = EditedEntry(dialog);
    if (!list || !e)
        return;
    TEXTMETRICW tm = {};
    GetTextMetricsW(dc, &tm);
    LOGFONTW lf = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    // Takes the face of the default GUI font but the height, width, weight and character set of
    // the font now in the DC. A positive lfHeight means the cell height, which is what tmHeight
    // holds.
    lf.lfHeight = tm.tmHeight;
    lf.lfWidth = tm.tmAveCharWidth;
    lf.lfWeight = tm.tmWeight;
    lf.lfCharSet = tm.tmCharSet;
    lf.lfPitchAndFamily = tm.tmPitchAndFamily;
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : NULL;
    SetBkMode(dc, TRANSPARENT);
    // About a tenth of the height, used as the line distance: a control 200 pixels high gives 40 /
    // 2 = 20, so the texts start at 8 and 28 and the sheet at 48.
    int d = ((rc.bottom - rc.top) / 5) / 2;
    const TabPaperEntry *paper = FindTabPaperSize(list->TabPaper.nPaperSize);
    // An unknown size prints no name; the count below is still drawn in its usual place.
    if (paper)
        TextOutW(dc, 5, 8, paper->szName, lstrlenW(paper->szName));
    WCHAR count[DISP_TEXT_UNITS + 16];
    wsprintfW(count, L"%s%d", PPView_TabPositionNUM, list->TabPaper.nNumberOfTab);
    TextOutW(dc, 5, d + 8, count, lstrlenW(count));
    if (oldFont)
        SelectObject(dc, oldFont);
    if (font)
        DeleteObject(font);
    UINT sheetId = e->nPrintType ? BMP_TAB_SHEET_DUPLEX : BMP_TAB_SHEET_SIMPLEX;
    HBITMAP sheet = LoadImageBitmap(sheetId);
    if (sheet) {
        // Both measurements come packed in one value, the width in the low 32 bits and the height
        // in the high 32.
        ULONGLONG size = GetBitmapSize(sheet);
        int bw = (int)(size & 0xffffffff), bh = (int)(size >> 32);
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, sheet);
        // Enlarges by 1.2 in whole numbers: 100 pixels become 120. Multiplying before dividing
        // keeps the fraction from being lost.
        StretchBlt(dc, 23, 2 * d + 8, bw * 12 / 10, bh * 12 / 10, mem, 0, 0, bw, bh, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(sheet);
    }
    int half = (rc.right - rc.left) / 2;
    // The right half without a tenth of the width. For 200 by 200, half is 100 and the rectangle
    // runs from 100 to 200 - 20 = 180 across, and from 48 to 200 - 2 * 8 = 184 down.
    RECT tab = {half, 2 * d + 8, 2 * half - half / 5, rc.bottom - 2 * (int)((rc.bottom - rc.top) * 0.04)};
    // With an unknown paper the width and length are passed as 0.
    DrawTabSheet(dc, GetPageContext(dialog), e, &list->TabPaper, e, &tab, paper ? paper->nWidth : 0,
                 paper ? paper->nLength : 0);
}

// Shared by both dialogs for WM_MEASUREITEM and WM_DRAWITEM; a message other than WM_MEASUREITEM
// is taken as a draw request. It returns 1 when the control is one of ids, otherwise 0 for
// measuring and -1 for drawing, so callers test for a result above 0.
INT_PTR ComboMessage(HWND dialog, UINT message, LPARAM lParam, const int *ids, size_t n)
{
    if (message == WM_MEASUREITEM) {
        MEASUREITEMSTRUCT *m = (MEASUREITEMSTRUCT *)lParam;
        for (size_t i = 0; m && i < n; i++)
            if ((int)m->CtlID == ids[i]) {
                // Uses no dialog state, which matters because Windows may ask for the height
                // before WM_INITDIALOG has run.
                m->itemHeight = COMBO_ITEM_HEIGHT;
                return 1;
            }
        return 0;
    }
    const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
    for (size_t i = 0; item && i < n; i++)
        if ((int)item->CtlID == ids[i]) {
            DrawOptionComboItem(dialog, item);
            return 1;
        }
    return -1;
}

}  // namespace

// Dialog procedure of the tab paper dialog. The shared code sees every message first and may
// finish it; then come the controls of this dialog, and messages without a case of their own go to
// SettingDialogCommonMessage.
INT_PTR CALLBACK Dlg_TabPaperSettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_TabPaper, dialog, message, wParam, lParam, &result))
        return result;
    static const int kCombos[] = {IDC_TP_SIZE, IDC_TP_COUNT};
    switch (message) {
    case WM_INITDIALOG:
        TabPaperInit(dialog, lParam);
        // Returning 0 tells Windows not to set the default focus itself.
        return 0;
    case WM_COMMAND: {
        static const SettingDialogButtons kButtons = {TabPaperOk, TabPaperCancel, TabPaperDefault};
        // OK, Cancel and Default are handled through this table of handlers, before the ids of
        // this dialog are looked at.
        if (SettingDialogFrameButton(&s_TabPaper, dialog, wParam, &kButtons))
            return 1;
        WORD id = LOWORD(wParam), code = HIWORD(wParam);
        // Sent when the user accepts a choice, so an abandoned drop-down changes nothing.
        if (code == CBN_SELENDOK && (id == IDC_TP_SIZE || id == IDC_TP_COUNT)) {
            TabPaperComboChange(dialog, id);
            return 1;
        }
        for (int i = 0; i < 4; i++)
            if (code == EN_CHANGE && id == kTabFields[i].controls.editId) {
                TabPaperFieldChange(dialog, i);
                return 1;
            }
        return 0;
    }
    case WM_NOTIFY: {
        const NMHDR *hdr = (const NMHDR *)lParam;
        if (hdr && hdr->code == UDN_DELTAPOS) {
            // 0 in DWLP_MSGRESULT lets the control's own step go ahead.
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
            return NumericFieldDeltaPos(dialog, (const NMUPDOWN *)hdr, SHOWN_WHOLE_MM);
        }
        return 0;
    }
    case WM_MEASUREITEM:
        return ComboMessage(dialog, message, lParam, kCombos, 2) > 0;
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
        // The picture is tested first, then the combos; other owner-drawn controls fall through to
        // the shared code.
        if (item && item->CtlID == IDC_TP_PICTURE) {
            DrawTabPaperPicture(dialog, item);
            return 1;
        }
        if (ComboMessage(dialog, message, lParam, kCombos, 2) > 0)
            return 1;
        return SettingDialogCommonMessage(&s_TabPaper, dialog, message, wParam, lParam);
    }
    default:
        return SettingDialogCommonMessage(&s_TabPaper, dialog, message, wParam, lParam);
    }
}

// Dialog procedure of the caption dialog, built like Dlg_TabPaperSettingsProc but with its own
// kind record, handlers and controls.
INT_PTR CALLBACK Dlg_TabTextDetailsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_TabText, dialog, message, wParam, lParam, &result))
        return result;
    // The face combo is not among them, since its items carry no option row for
    // DrawOptionComboItem; its choices are still handled under WM_COMMAND.
    static const int kCombos[] = {IDC_TT_ORIENT, IDC_TT_POS_V, IDC_TT_POS_H, IDC_TT_STYLE};
    switch (message) {
    case WM_INITDIALOG:
        TabTextInit(dialog, lParam);
        return 0;
    case WM_COMMAND: {
        static const SettingDialogButtons kButtons = {TabTextOk, TabTextCancel, TabTextDefault};
        if (SettingDialogFrameButton(&s_TabText, dialog, wParam, &kButtons))
            return 1;
        WORD id = LOWORD(wParam), code = HIWORD(wParam);
        // The face combo joins the four table combos here, and TabTextComboChange tells them apart
        // by id.
        if (code == CBN_SELENDOK &&
            (id == IDC_TT_ORIENT || id == IDC_TT_POS_V || id == IDC_TT_POS_H || id == IDC_TT_STYLE || id == IDC_TT_FACE)) {
            TabTextComboChange(dialog, id);
            return 1;
        }
        if (code == EN_CHANGE && id == IDC_TT_SIZE) {
            TabTextSizeChange(dialog);
            return 1;
        }
        return 0;
    }
    case WM_NOTIFY: {
        const NMHDR *hdr = (const NMHDR *)lParam;
        if (hdr && hdr->code == UDN_DELTAPOS) {
            // 0 in DWLP_MSGRESULT lets the control's own step go ahead.
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
            return NumericFieldDeltaPos(dialog, (const NMUPDOWN *)hdr, SHOWN_WHOLE_MM);
        }
        return 0;
    }
    case WM_MEASUREITEM:
        return ComboMessage(dialog, message, lParam, kCombos, 4) > 0;
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
        if (item && item->CtlID == IDC_TT_PICTURE) {
            DrawTabTextPicture(dialog, item);
            return 1;
        }
        if (ComboMessage(dialog, message, lParam, kCombos, 4) > 0)
            return 1;
        return SettingDialogCommonMessage(&s_TabText, dialog, message, wParam, lParam);
    }
    default:
        return SettingDialogCommonMessage(&s_TabText, dialog, message, wParam, lParam);
    }
}
