// The Layout page (template 101): N-up and poster, combination, rotation, blank pages, chapters,
// one- or two-sided and booklet printing, adhesive binding, the binding edge and margin and image
// shift, over the shared document page steps.
#include "layout_page.h"

#include <commctrl.h>
#include <prsht.h>
#include <string.h>
#include <initializer_list>
#include "auth_dialogs.h"
#include "basics_settings.h"
#include "clip_test.h"
#include "devmode_merge.h"
#include "devmode_normalize.h"
#include "dialog_routines.h"
#include "dialog_ui.h"
#include "disp_string_tables.h"
#include "do_constraints.h"
#include "doc_page.h"
#include "layout_settings.h"
#include "layout_tables.h"
#include "message_box.h"
#include "model_info.h"
#include "option_combos.h"
#include "option_tables.h"
#include "page_dialogs.h"
#include "page_range.h"
#include "paper_extent.h"
#include "paper_size_list.h"
#include "preview_overrides.h"
#include "settings_queries.h"
#include "ui_startup.h"

using namespace docpage;

namespace {

// Several _MARK ids accompany a setting, such as IDC_CHAPTER_MARK for the chapter row. InitPage
// hides those together with the setting when the model lacks the feature.
enum LayoutControl : int {
    IDC_NUP_ON = 1779,
    IDC_NUP_MARK = 1112,
    IDC_NUP = IDC_NUP_COMBO,
    IDC_NUP_STYLE = 1124,
    IDC_NUP_STYLE_MARK = 1125,
    IDC_COMBINATION = 1296,
    IDC_COMBINATION_MARK = 2210,
    IDC_COMBINATION_MODE = 1031,
    IDC_ROTATE = 1289,
    IDC_SAVE_BLANK = 1290,
    IDC_SAVE_BLANK_MARK = 2279,
    IDC_CHAPTER = 1294,
    IDC_CHAPTER_MARK = 2211,
    IDC_CHAPTER_EXAMPLE = 1035,
    IDC_CHAPTER_PAGES = 1147,
    IDC_DUPLEX_LABEL = 1065,
    IDC_DUPLEX = 1286,
    IDC_DUPLEX_MARK = 1113,
    IDC_ADHESIVE = 1230,
    IDC_ADHESIVE_MARK = 2209,
    IDC_BOOKLET = 1128,
    IDC_BINDING_LABEL = 1049,
    IDC_BINDING = 1046,
    IDC_BINDING_MARK = 2223,
    IDC_MARGIN = 1288,
    IDC_MARGIN_MARK = 2224,
    IDC_MARGIN_SETTING = 1052,
    IDC_IMAGE_SHIFT = 1291,
    IDC_IMAGE_SHIFT_MARK = 2212,
    IDC_IMAGE_SHIFT_SETTING = 1212,
    IDC_PRINT_POSITION = 1204,
    IDC_PRESET_COMBO = 1132,
    IDC_PRESET_ADD = 1133,
    IDC_PRESET_EDIT = 1134,
};

#define PAGE_ID 101
// Used both for CB_SETITEMHEIGHT in ResetTallCombo and for kItemHeights at the end, so the two
// ways of setting the height agree.
#define ITEM_HEIGHT 32
// Capacity of the local row arrays. The collecting functions receive it as their limit, and
// SelectBinding stops counting at it.
#define MAX_COMBO_ROWS 64
#define MSG_CAPTION 1
#define MSG_EMPTY 3

const DWORD kHelp[] = {
    1199, (DWORD)-1, 1235, (DWORD)-1, 1123, (DWORD)-1, 1131, 9570, 1132, 9570, 1133, 9580, 1134, 9590,
    1069, (DWORD)-1, 1112, 2010, 1779, 2025, 1025, 2020, 1296, 2010, 1031, 2010, 1124, 2030, 1125, 2030,
    1289, 2040, 1290, 2050, 2279, 2050, 2211, 2500, 1294, 2500, 1147, 2500, 1035, 2500, 1135, (DWORD)-1,
    1065, 2060, 1113, 2060, 1286, 2060, 1230, 2555, 1074, (DWORD)-1, 1128, 2510, 1049, 2520, 1046, 2520,
    2223, 2520, 1288, 2530, 1052, 2532, 2224, 2530, 2212, 2540, 1291, 2540, 1212, 2542, 1204, 2550,
    1015, (DWORD)-1, 1016, (DWORD)-1, 1201, 9520, 1130, 11000, 1032, 9510, 0, 0,
};

// Ended by 0, like the same list of the Initialize page.
const INT32 kPermission[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 1779, 1025, 1065, 1286, 1230,
                             1049, 1046, 1288, 1289, 1290, 1291, 1204, 1294, 1035, 1147, 1032, 0};

DocPageKind s_Kind = {{PAGE_ID, PAGE_ID, DispStr_Property_2, kHelp, 2000, kPermission, NULL, TRUE, TRUE, NULL},
                      2,
                      IDC_PAGE_PREVIEW,
                      TRUE};


// Any value other than 0 shows as checked, so the record's bytes need not be exactly 1.
void SetCheck(HWND page, int id, BYTE value) { CheckDlgButton(page, id, value ? BST_CHECKED : BST_UNCHECKED); }
// The stored code alone is not enough: a record carrying the booklet code on a model without
// BookletPrint is treated as not being a booklet.
BOOL IsBookletMode(const OEMDEV *oem) { return oem->nDuplex == DUPLEX_BOOKLET_CODE && HasFeature(&ModelInfo::BookletPrint); }

INT32 EntryValue(const void *entry) { return OptionEntryId((const BYTE *)entry); }

// Also TRUE when the message fails with CB_ERR, which is below 0.
BOOL ComboEmpty(HWND page, int id) { return SendDlgItemMessageW(page, id, CB_GETCOUNT, 0, 0) <= 0; }

void ResetTallCombo(HWND page, int id)
{
    SendDlgItemMessageW(page, id, CB_RESETCONTENT, 0, 0);
    // An index of -1 sets the height of the selection field; index 0 on the next line sets that of
    // the list items.
    SendDlgItemMessageW(page, id, CB_SETITEMHEIGHT, (WPARAM)-1, ITEM_HEIGHT);
    SendDlgItemMessageW(page, id, CB_SETITEMHEIGHT, 0, ITEM_HEIGHT);
}

void InsertItem(HWND page, int id, LPCWSTR text, const void *entry)
{
    LRESULT at = SendDlgItemMessageW(page, id, CB_GETCOUNT, 0, 0);
    // CB_INSERTSTRING keeps the given position even in a sorted combo, so the items stand in the
    // order of the table.
    LRESULT index = SendDlgItemMessageW(page, id, CB_INSERTSTRING, (WPARAM)(at < 0 ? 0 : at), (LPARAM)text);
    // The item holds a pointer to the table row and not a copy, so the table has to outlive the
    // list. A failed insertion gives a negative index and gets no data.
    if (index >= 0)
        SendDlgItemMessageW(page, id, CB_SETITEMDATA, (WPARAM)index, (LPARAM)entry);
}

// ---- lists

void FillNup(HWND page)
{
    ResetTallCombo(page, IDC_NUP);
    const OptionEntry *table = GetNupOptionTable(Context(page));
    if (!table)
        return;
    // Rows are OPTION_ENTRY_NUP bytes apart, so the walk goes by bytes instead of by OptionEntry.
    // An empty keyword ends the table.
    for (const BYTE *at = (const BYTE *)table; ((const OptionEntry *)at)->szKeyword[0]; at += OPTION_ENTRY_NUP) {
        // Values 7 to 9 are the poster layouts and are left out on a model without the Poster
        // feature; StoreNup derives the poster pages from the same range.
        INT32 value = EntryValue(at);
        if (value >= 7 && value <= 9 && !HasFeature(&ModelInfo::Poster))
            continue;
        WCHAR text[OPTION_NAME_LONG + 1];
        GetOptionEntryName(at, OPTION_ENTRY_NUP, text, ARRAYSIZE(text));
        InsertItem(page, IDC_NUP, text, at);
    }
}

void FillCombination(HWND page)
{
    OEMDEV *oem = Oem(page);
    ResetTallCombo(page, IDC_COMBINATION_MODE);
    const OptionEntry *entries[MAX_COMBO_ROWS];
    // The rows depend on the effective orientation and on other settings of the record, which is
    // why handlers that change these refill the list through RefreshCombination.
    DWORD n = CollectCombinationEntries(Model(), GetEffectiveOrientation(Model(), oem->nOrientation, oem), entries,
                                        MAX_COMBO_ROWS);
    for (DWORD i = 0; i < n; i++) {
        WCHAR text[OPTION_NAME_LONG + 1];
        OptionItemText(entries[i], text, ARRAYSIZE(text));
        InsertItem(page, IDC_COMBINATION_MODE, text, entries[i]);
    }
    // The reset above dropped the selection, so it is set again from the record.
    SelectOptionValue(page, IDC_COMBINATION_MODE, oem->nLayoutMode);
}

void FillDuplex(HWND page)
{
    ResetTallCombo(page, IDC_DUPLEX);
    // A missing table gives an empty list, an empty keyword ends it. Nothing is selected here;
    // ActivatePage does that afterwards.
    for (NamedOptionEntry *row = GetLayoutRows(LAYOUT_TABLE_DUPLEX); row && row->head.szKeyword[0]; row++)
        InsertItem(page, IDC_DUPLEX, row->szName, row);
}

void FillBinding(HWND page)
{
    ResetTallCombo(page, IDC_BINDING);
    NamedOptionEntry *rows[MAX_COMBO_ROWS];
    BOOL hasList = FALSE;
    // The row count and hasList answer different questions: the rows fill the combo, while hasList
    // decides whether it is enabled.
    DWORD n = CollectBindingRows(Model(), Oem(page), rows, MAX_COMBO_ROWS, &hasList);
    for (DWORD i = 0; i < n; i++)
        InsertItem(page, IDC_BINDING, rows[i]->szName, rows[i]);
    if (hasList)
        EnableIfVisible(GetDlgItem(page, IDC_BINDING), TRUE);
    else if (HasFeature(&ModelInfo::BindingEdge))
        EnableWindow(GetDlgItem(page, IDC_BINDING), FALSE);
}

// The item of nBinding, else the current or first item, whose value then goes into nBinding.
void SelectBinding(HWND page)
{
    OEMDEV *oem = Oem(page);
    INT32 values[MAX_COMBO_ROWS];
    LRESULT n = SendDlgItemMessageW(page, IDC_BINDING, CB_GETCOUNT, 0, 0);
    DWORD count = 0;
    for (LRESULT i = 0; i < n && count < MAX_COMBO_ROWS; i++) {
        LRESULT data = SendDlgItemMessageW(page, IDC_BINDING, CB_GETITEMDATA, (WPARAM)i, 0);
        // An item without data becomes -1, which lies outside the values the byte nBinding can
        // take.
        values[count++] = data && data != CB_ERR ? EntryValue((const void *)data) : -1;
    }
    INT current = (INT)SendDlgItemMessageW(page, IDC_BINDING, CB_GETCURSEL, 0, 0);
    INT pick = PickBindingItem(values, count, oem->nBinding, current);
    // With no item to pick, nBinding keeps its value.
    if (pick < 0)
        return;
    SendDlgItemMessageW(page, IDC_BINDING, CB_SETCURSEL, (WPARAM)pick, 0);
    // The picked item can differ from what the record held, so its value is written back and the
    // list and the record agree.
    oem->nBinding = (BYTE)values[pick];
}

// Each normaliser that changed the record marks the sheet changed.
void Normalized(HWND page, BOOL changed)
{
    if (!changed)
        return;
    DocPageChanged(page);
    // Asks for a repaint without erasing the background first.
    InvalidateRect(page, NULL, FALSE);
}

void RefreshBinding(HWND page)
{
    // The order matters: the record is normalised first, the rows are then collected from it, and
    // the selection comes last because it needs the filled list and may write nBinding.
    Normalized(page, NormalizeSheetBindingPos(Context(page)));
    FillBinding(page);
    SelectBinding(page);
}

void RefreshCombination(HWND page)
{
    // Normalised before the list is filled, because FillCombination selects the item by the
    // record's nLayoutMode.
    Normalized(page, NormalizeCombination(Oem(page)));
    FillCombination(page);
}

// ---- enable routine

void EnableControls(HWND page)
{
    OEMDEV *oem = Oem(page);
    if (!oem)
        return;
    // The style button and the N-up list follow the N-up switch in the record, so a handler stores
    // its change before it ends with this routine.
    EnableIfVisible(GetDlgItem(page, IDC_NUP_STYLE), oem->bNup != 0);
    EnableIfVisible(GetDlgItem(page, IDC_NUP), oem->bNup != 0);
    const int bindingControls[] = {IDC_MARGIN, IDC_BINDING, IDC_MARGIN_SETTING, IDC_BINDING_LABEL};
    BOOL booklet = IsBookletMode(oem);
    if (booklet) {
        // A booklet takes no binding margin, so this routine also edits the record: both the check
        // box and bBinding are cleared. ShowChecks therefore has to run before it, or the box
        // could show a margin that no longer applies.
        if (HasFeature(&ModelInfo::BindingShift) && oem->bBinding) {
            SetCheck(page, IDC_MARGIN, 0);
            oem->bBinding = 0;
        }
        for (int id : bindingControls)
            EnableWindow(GetDlgItem(page, id), FALSE);
        EnableIfVisible(GetDlgItem(page, IDC_BOOKLET), TRUE);
    } else {
        // Outside booklet mode the four binding controls are offered again and the booklet button
        // is closed; the tests below then take back what does not apply.
        for (int id : bindingControls)
            EnableIfVisible(GetDlgItem(page, id), TRUE);
        EnableWindow(GetDlgItem(page, IDC_BOOKLET), FALSE);
        // A sheet without binding positions offers none.
        if (ComboEmpty(page, IDC_BINDING) && HasFeature(&ModelInfo::BindingEdge))
            EnableWindow(GetDlgItem(page, IDC_BINDING), FALSE);
    }
    EnableIfVisible(GetDlgItem(page, IDC_COMBINATION_MODE), oem->bLayout != 0);
    // Corrects the loop above for the margin's setting button. With bBinding 0 and no booklet, the
    // loop enables IDC_MARGIN_SETTING and this line disables it again.
    if (!oem->bBinding || booklet)
        EnableWindow(GetDlgItem(page, IDC_MARGIN_SETTING), FALSE);
    else
        EnableIfVisible(GetDlgItem(page, IDC_MARGIN_SETTING), TRUE);
    EnableIfVisible(GetDlgItem(page, IDC_IMAGE_SHIFT_SETTING), oem->bImgShift != 0);
    EnableIfVisible(GetDlgItem(page, IDC_CHAPTER_PAGES), oem->bChapterMode != 0);
    EnableIfVisible(GetDlgItem(page, IDC_CHAPTER_EXAMPLE), oem->bChapterMode != 0);
    DocPageEndEnable(&s_Kind, page);
}

void Repaint(HWND page)
{
    // The combos whose pictures are to be repainted, ended by 0.
    const int marks[] = {IDC_NUP, IDC_COMBINATION_MODE, IDC_DUPLEX, IDC_BINDING, 0};
    DocPageRepaint(page, marks);
}

// The end of most handlers: the changed state, the enable routine and a repaint.
BOOL EndChange(HWND page, BOOL changed)
{
    if (changed)
        DocPageChanged(page);
    // Runs after the change has been marked and before the repaint, so the page is drawn with its
    // final enabled states.
    EnableControls(page);
    Repaint(page);
    return TRUE;
}

// ---- store steps; FALSE where leaving the page must stop

void PutAutoZoom(HWND page)
{
    OEMDEV *oem = Oem(page);
    DEVMODEW *dm = PublicDm(page);
    // Without automatic scaling the user's own scale stays untouched.
    if (!oem || !dm || !oem->bScaleAuto)
        return;
    INT zoom = CalcAutoZoom(dm, oem);
    // A result of 0 or less keeps the former scale. Callers that may have to undo their change
    // save nScale beforehand, since it can change here.
    if (zoom > 0)
        oem->nScale = (SHORT)zoom;
}

BOOL StoreNup(HWND page)
{
    const OptionEntry *entry = ChosenOptionEntry(page, IDC_NUP);
    // With nothing chosen the record is left alone; LeavePage turns the FALSE into a refusal that
    // points at the N-up list.
    if (!entry)
        return FALSE;
    OEMDEV *oem = Oem(page);
    oem->nNup = (BYTE)EntryValue(entry);
    // Poster values 7, 8 and 9 give 2, 3 and 4 pages: for nNup 8 the sum is 8 - 5 = 3. Any other
    // layout gives 1.
    oem->byPosterPages = oem->nNup >= 7 && oem->nNup <= 9 ? (BYTE)(oem->nNup - 5) : 1;
    return TRUE;
}

void StoreLayoutOn(HWND page)
{
    Oem(page)->bLayout = Checked(page, IDC_COMBINATION);
    // Comes after the switch is stored, because the scale is calculated from the record.
    PutAutoZoom(page);
}

// An empty list (the model offers no choice) keeps the value.
BOOL StoreLayoutMode(HWND page)
{
    const OptionEntry *entry = ChosenOptionEntry(page, IDC_COMBINATION_MODE);
    // With a filled list, having no item chosen is a failure.
    if (!entry)
        return ComboEmpty(page, IDC_COMBINATION_MODE);
    Oem(page)->nLayoutMode = (BYTE)EntryValue(entry);
    return TRUE;
}

BOOL StoreDuplex(HWND page)
{
    const OptionEntry *entry = ChosenOptionEntry(page, IDC_DUPLEX);
    if (!entry)
        return FALSE;
    OEMDEV *oem = Oem(page);
    oem->nDuplex = (BYTE)EntryValue(entry);
    SheetWorkArea *work = Work(page);
    // With Excel as the host and nExcelJobCtrl set in the work area, dmDuplex is left as it is;
    // the driver's own nDuplex is stored all the same.
    BOOL excelKeeps = IsHostExcel() && work && work->nExcelJobCtrl;
    DEVMODEW *dm = PublicDm(page);
    SHORT duplex = LayoutDmDuplex(Model(), oem);
    // A duplex value of 0 means there is nothing to put into the public DEVMODE, so the existing
    // dmDuplex stays.
    if (!excelKeeps && dm && duplex)
        dm->dmDuplex = duplex;
    // Both duplex fields are in place before the automatic scale is worked out from them.
    PutAutoZoom(page);
    return TRUE;
}

BOOL StoreBinding(HWND page)
{
    const OptionEntry *entry = ChosenOptionEntry(page, IDC_BINDING);
    OEMDEV *oem = Oem(page);
    // A booklet or an empty list needs no chosen edge: the page may be left and nBinding keeps its
    // value. Otherwise a missing choice is a failure.
    if (!entry)
        return oem->nDuplex == DUPLEX_BOOKLET_CODE || ComboEmpty(page, IDC_BINDING);
    oem->nBinding = (BYTE)EntryValue(entry);
    return TRUE;
}

// ---- initialisation and activation

void HideControls(HWND page, std::initializer_list<int> ids)
{
    for (int id : ids)
        ShowDlgItem(page, id, FALSE);
}

void InitPage(HWND page, LPARAM lParam)
{
    DocPageBeginInit(&s_Kind, page, lParam);
    // Each test hides all the controls of one missing feature together, its marks and setting
    // buttons included, so that whole rows become free to close below.
    if (!HasFeature(&ModelInfo::Engine2in1))
        HideControls(page, {IDC_COMBINATION_MARK, IDC_COMBINATION, IDC_COMBINATION_MODE});
    if (!HasFeature(&ModelInfo::Chapter))
        HideControls(page, {IDC_CHAPTER, IDC_CHAPTER_PAGES, IDC_CHAPTER_EXAMPLE, IDC_CHAPTER_MARK});
    if (!HasFeature(&ModelInfo::AdhesiveBind))
        HideControls(page, {IDC_ADHESIVE, IDC_ADHESIVE_MARK});
    if (!HasFeature(&ModelInfo::BookletPrint))
        HideControls(page, {IDC_BOOKLET});
    if (!HasFeature(&ModelInfo::BindingShift))
        HideControls(page, {IDC_MARGIN, IDC_MARGIN_SETTING, IDC_MARGIN_MARK});
    if (!HasFeature(&ModelInfo::ImageShift))
        HideControls(page, {IDC_IMAGE_SHIFT, IDC_IMAGE_SHIFT_SETTING, IDC_IMAGE_SHIFT_MARK});
    if (!HasFeature(&ModelInfo::PrintPosition))
        HideControls(page, {IDC_PRINT_POSITION});
    // The rows of the features the model lacks close within their column: the middle column runs
    // from the N-up switch to the binding edge's label, the right one from there to the page's edge.
    CloseHiddenColumnRows(page, 0, PageColumn(page, IDC_NUP_ON, IDC_BINDING_LABEL));
    // Both columns close after the hiding above, since the rows to close are recognised by their
    // hidden controls.
    CloseHiddenColumnRows(page, 0, PageColumn(page, IDC_BINDING_LABEL, 0));
    DocPageApplyPermission(&s_Kind, page);
}

void ShowChecks(HWND page)
{
    // CheckDlgButton sends no BN_CLICKED, so filling the boxes does not run the change handlers.
    OEMDEV *oem = Oem(page);
    SetCheck(page, IDC_NUP_ON, oem->bNup);
    SetCheck(page, IDC_COMBINATION, oem->bLayout);
    SetCheck(page, IDC_ADHESIVE, oem->bMusenToji);
    SetCheck(page, IDC_MARGIN, oem->bBinding);
    SetCheck(page, IDC_ROTATE, oem->bRotate180);
    SetCheck(page, IDC_SAVE_BLANK, oem->bStopBlankPaper);
    SetCheck(page, IDC_IMAGE_SHIFT, oem->bImgShift);
    SetCheck(page, IDC_CHAPTER, oem->bChapterMode);
}

void ShowChapterText(HWND page, LPCSTR text)
{
    // Cuts the text to LAYOUT_CHAPTER_BYTES and ends it with a terminator.
    char copy[LAYOUT_CHAPTER_BYTES + 1];
    lstrcpynA(copy, text, sizeof copy);
    // Setting the text sends EN_UPDATE and so runs OnChapterUpdate. That compares the field with
    // the record, so callers pass the record's own text, and an unchanged text marks nothing.
    SetDlgItemTextA(page, IDC_CHAPTER_PAGES, copy);
}

void ActivatePage(HWND page)
{
    PageContext *context = Context(page);
    OEMDEV *oem = Oem(page);
    DocPageActivate(&s_Kind, page);
    if (!oem)
        return;
    // All normalising comes before the lists are filled, because their rows and selections are
    // taken from the record. Each step that altered it marks the sheet changed.
    Normalized(page, NormalizeSheetBindingPos(context));
    Normalized(page, NormalizeNupStyle(oem));
    Normalized(page, NormalizeBookletBinding(oem));
    Normalized(page, NormalizeCombination(oem));
    FillNup(page);
    FillCombination(page);
    FillDuplex(page);
    FillBinding(page);
    // The edit control counts characters, while the record is limited in bytes. A text with
    // characters of two bytes can pass this limit and still be too long, which OnChapterUpdate
    // handles.
    SendDlgItemMessageW(page, IDC_CHAPTER_PAGES, EM_LIMITTEXT, LAYOUT_CHAPTER_BYTES, 0);
    ShowChecks(page);
    SelectNupCombo(page, context);
    SelectOptionValue(page, IDC_COMBINATION_MODE, oem->nLayoutMode);
    SelectOptionValue(page, IDC_DUPLEX, oem->nDuplex);
    // Needs the list filled above, and may replace nBinding by the value of the item it picks.
    SelectBinding(page);
    ShowChapterText(page, oem->szChapterPage);
    // Last, because it reads the switches of the record and may clear the margin box that
    // ShowChecks has just set.
    EnableControls(page);
}

// ---- change handlers

// The pattern's check after a store: a refusal puts the kept value back and shows it; the slot
// (0: none) is cleared; the hints. TRUE when refused.
template <typename Restore> BOOL CheckChange(HWND page, int id, int slot, Restore restore)
{
    // The caller has already stored the new value, since the check judges the record as it stands.
    BOOL refused = IsCheckRefused(DocPageCheck(&s_Kind, page, (WORD)id));
    if (refused)
        restore();
    // Ends the override the caller set before its store. This happens after a refusal too, so no
    // slot is left set.
    if (slot)
        ClearPaperViewOverride(Work(page), (PaperViewSlot)slot);
    // The hints come after a possible undo and so go by the values that remain.
    DocPageHints(&s_Kind, page);
    return refused;
}

BOOL OnNupOn(HWND page)
{
    OEMDEV *oem = Oem(page);
    const BYTE kept = oem->bNup;
    // Set while the record still holds the old value; the new one is stored on the next line.
    SetPaperViewOverride(Work(page), PAPER_SLOT_NUP_ON, oem);
    oem->bNup = Checked(page, IDC_NUP_ON);
    CheckChange(page, IDC_NUP_ON, PAPER_SLOT_NUP_ON, [&] {
        oem->bNup = kept;
        SetCheck(page, IDC_NUP_ON, kept);
    });
    // N-up affects the binding positions, the page order style and the combinations, so all three
    // are brought into line, after a refusal as well.
    RefreshBinding(page);
    Normalized(page, NormalizeNupStyle(oem));
    RefreshCombination(page);
    // After a refusal bNup equals the kept value again, so this handler's own change is not
    // reported.
    return EndChange(page, oem->bNup != kept);
}

void AfterNupChange(HWND page, BYTE keptNup)
{
    OEMDEV *oem = Oem(page);
    // A refused choice has put the old value back, so this block is skipped for it. The results of
    // the first two normalisers are not needed, as the sheet is marked changed anyway.
    if (oem->nNup != keptNup) {
        NormalizeSheetBindingPos(Context(page));
        NormalizeNupStyle(oem);
        RefreshCombination(page);
        DocPageChanged(page);
    }
    RememberNupForPoster(oem, keptNup);
    FillBinding(page);
    Normalized(page, NormalizeSheetBindingPos(Context(page)));
    // Selects only once the rows are in place and the binding position is normalised.
    SelectBinding(page);
    EnableControls(page);
    Repaint(page);
}

BOOL OnNupChange(HWND page)
{
    OEMDEV *oem = Oem(page);
    SheetWorkArea *work = Work(page);
    // Three values are kept because one choice can alter all of them: StoreNup writes nNup and
    // byPosterPages, and normalising the style can move nPageLayout.
    const BYTE keptNup = oem->nNup, keptLayout = oem->nPageLayout, keptPoster = oem->byPosterPages;
    SetPaperViewOverride(work, PAPER_SLOT_NUP, oem);
    SetPaperViewOverride(work, PAPER_SLOT_PAGE_LAYOUT, oem);
    StoreNup(page);
    // Done before the check, so that it judges the new N-up together with a page layout that fits
    // it.
    NormalizeNupStyle(oem);
    CheckChange(page, IDC_NUP, PAPER_SLOT_NUP, [&] {
        oem->nNup = keptNup;
        oem->nPageLayout = keptLayout;
        oem->byPosterPages = keptPoster;
        SelectNupCombo(page, Context(page));
    });
    // CheckChange clears one slot, the N-up one, so the second override set above is ended here.
    ClearPaperViewOverride(work, PAPER_SLOT_PAGE_LAYOUT);
    AfterNupChange(page, keptNup);
    return TRUE;
}

BOOL OnCombinationOn(HWND page)
{
    OEMDEV *oem = Oem(page);
    const BYTE kept = oem->bLayout;
    // StoreLayoutOn can recalculate the automatic scale, so a refusal has to bring back nScale as
    // well as the switch.
    const SHORT keptScale = oem->nScale;
    SetPaperViewOverride(Work(page), PAPER_SLOT_LAYOUT_ON, oem);
    StoreLayoutOn(page);
    CheckChange(page, IDC_COMBINATION, PAPER_SLOT_LAYOUT_ON, [&] {
        oem->bLayout = kept;
        oem->nScale = keptScale;
        SetCheck(page, IDC_COMBINATION, kept);
    });
    // Refilled after the verdict, so that the list matches the switch that was finally kept.
    RefreshCombination(page);
    return EndChange(page, oem->bLayout != kept);
}

BOOL OnCombinationMode(HWND page)
{
    OEMDEV *oem = Oem(page);
    const BYTE kept = oem->nLayoutMode;
    SetPaperViewOverride(Work(page), PAPER_SLOT_LAYOUT_MODE, oem);
    // The result is not needed here: with no item chosen the record keeps its value and the
    // comparison at the end finds no change.
    StoreLayoutMode(page);
    CheckChange(page, IDC_COMBINATION_MODE, PAPER_SLOT_LAYOUT_MODE, [&] {
        oem->nLayoutMode = kept;
        SelectOptionValue(page, IDC_COMBINATION_MODE, kept);
    });
    return EndChange(page, oem->nLayoutMode != kept);
}

BOOL OnDuplex(HWND page)
{
    OEMDEV *oem = Oem(page);
    DEVMODEW *dm = PublicDm(page);
    const BYTE kept = oem->nDuplex;
    // StoreDuplex can write the private code, the public dmDuplex and the scale, so all three are
    // saved for the undo. Without a public DEVMODE the 0 is a filler that is not written back.
    const SHORT keptDm = dm ? dm->dmDuplex : 0, keptScale = oem->nScale;
    SetPaperViewOverride(Work(page), PAPER_SLOT_DUPLEX, oem);
    StoreDuplex(page);
    CheckChange(page, IDC_DUPLEX, PAPER_SLOT_DUPLEX, [&] {
        oem->nDuplex = kept;
        oem->nScale = keptScale;
        if (dm)
            dm->dmDuplex = keptDm;
        SelectOptionValue(page, IDC_DUPLEX, kept);
    });
    // The duplex mode decides which binding edges, N-up styles and combinations apply, so each is
    // normalised again before the controls are enabled.
    RefreshBinding(page);
    Normalized(page, NormalizeNupStyle(oem));
    Normalized(page, NormalizeBookletBinding(oem));
    RefreshCombination(page);
    // In a booklet with the front cover switched on, on a model that prints both covers, the back
    // cover takes its paper from the front cover's tray.
    if (IsBookletMode(oem) && HasFeature(&ModelInfo::FCoverPrint) && HasFeature(&ModelInfo::BCoverPrint) &&
        oem->bFrontCover)
        oem->nBackCoverTray = oem->nFrontCoverTray;
    return EndChange(page, oem->nDuplex != kept);
}

BOOL OnBinding(HWND page)
{
    OEMDEV *oem = Oem(page);
    const BYTE kept = oem->nBinding;
    SetPaperViewOverride(Work(page), PAPER_SLOT_BINDING, oem);
    StoreBinding(page);
    CheckChange(page, IDC_BINDING, PAPER_SLOT_BINDING, [&] {
        oem->nBinding = kept;
        SelectOptionValue(page, IDC_BINDING, kept);
    });
    // Staples and punch holes depend on the binding edge and are brought into line with whichever
    // edge was kept.
    NormalizeStaplePos(Context(page));
    NormalizePunchPos(oem);
    return EndChange(page, oem->nBinding != kept);
}

BOOL OnAdhesive(HWND page)
{
    OEMDEV *oem = Oem(page);
    const BYTE kept = oem->bMusenToji;
    const SHORT keptScale = oem->nScale;
    oem->bMusenToji = Checked(page, IDC_ADHESIVE);
    // The scale is recalculated before the check, which is why keptScale is part of the undo
    // below.
    PutAutoZoom(page);
    // The steps of CheckChange written out, with the relabelling of the staple and punch items
    // between the check and the undo. No paper view override is involved.
    int result = DocPageCheck(&s_Kind, page, IDC_ADHESIVE);
    RelabelStaplePunchItems(page, Context(page));
    if (IsCheckRefused(result)) {
        oem->bMusenToji = kept;
        oem->nScale = keptScale;
        SetCheck(page, IDC_ADHESIVE, kept);
    }
    DocPageHints(&s_Kind, page);
    return EndChange(page, oem->bMusenToji != kept);
}

// A check box that edits one byte of the record.
BOOL OnCheck(HWND page, int id, BYTE *field)
{
    const BYTE kept = *field;
    *field = Checked(page, id);
    // Slot 0 means no paper view override was set, so none is cleared. The field has to lie in the
    // record of this page, because that is what the check judges.
    CheckChange(page, id, 0, [&] {
        *field = kept;
        SetCheck(page, id, kept);
    });
    return EndChange(page, *field != kept);
}

// Typing in the chapter field: a text beyond 160 bytes is cut where a character ends.
BOOL OnChapterUpdate(HWND page)
{
    // Larger than the permitted length, so a text that is too long can be recognised and cut where
    // a character ends.
    char text[LAYOUT_CHAPTER_READ_BYTES + 1] = {};
    GetDlgItemTextA(page, IDC_CHAPTER_PAGES, text, sizeof text);
    if (lstrlenA(text) > LAYOUT_CHAPTER_BYTES) {
        DWORD start = 0, end = 0;
        // Replacing the text moves the caret to the start, so the selection is read beforehand and
        // set again afterwards.
        SendDlgItemMessageW(page, IDC_CHAPTER_PAGES, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        CutChapterText(text);
        // Sends EN_UPDATE again, so this handler runs a second time inside the call, now with the
        // shortened text.
        SetDlgItemTextA(page, IDC_CHAPTER_PAGES, text);
        SendDlgItemMessageW(page, IDC_CHAPTER_PAGES, EM_SETSEL, start, end);
    }
    OEMDEV *oem = Oem(page);
    // The typed text is compared but not stored; LeavePage puts it into the record.
    if (oem && lstrcmpA(text, oem->szChapterPage))
        DocPageChanged(page);
    return TRUE;
}

// ---- setting dialogs

// After OK the page shows what the dialog changed (DocPageOpenDialog marked the sheet changed).
BOOL OnSettingDialog(HWND page, int id)
{
    switch (id) {
    case IDC_NUP_STYLE:
        // A result of 1 stands for OK. The N-up style can affect the list, the binding edges and
        // the combinations, so all are rebuilt; otherwise the N-up selection alone is shown again.
        if (DocPageOpenDialog(page, 116, Dlg_SetNupStyleProc) == 1) {
            FillNup(page);
            SelectNupCombo(page, Context(page));
            RefreshBinding(page);
            RefreshCombination(page);
        } else {
            SelectNupCombo(page, Context(page));
        }
        break;
    case IDC_BOOKLET:
        DocPageOpenDialog(page, 134, Dlg_SetBookletStyleProc);
        break;
    case IDC_MARGIN_SETTING:
        // Cancelling leaves the binding list as it was.
        if (DocPageOpenDialog(page, 117, Dlg_SetBindShiftProc) == 1)
            RefreshBinding(page);
        break;
    case IDC_IMAGE_SHIFT_SETTING:
        DocPageOpenDialog(page, 182, Dlg_SetImgShiftMFPProc);
        break;
    case IDC_PRINT_POSITION:
        DocPageOpenDialog(page, 163, Dlg_PrintPositionProc);
        break;
    }
    // Runs after OK and Cancel alike, so the buttons match the record whichever way the dialog
    // ended.
    EnableControls(page);
    Repaint(page);
    return TRUE;
}

BOOL OnDefault(HWND page)
{
    OEMDEV *oem = Oem(page);
    const OEMDEV *def = GetDefaultOEMDevPtr(Context(page));
    SetDlgFocus(page, IDC_PAGE_DEFAULT);
    // Without a record or defaults nothing is changed, but the click counts as handled and the
    // focus has moved.
    if (!oem || !def)
        return TRUE;
    BOOL changed = FALSE;
    // Writes a byte only when it differs, so pressing Default on a page already at its defaults
    // does not count as a change.
    auto copy = [&](BYTE &field, BYTE value) {
        if (field != value) {
            field = value;
            changed = TRUE;
        }
    };
    // When the switch differs, the layout and its page count are taken over with it; when the
    // switch agrees, the layout is compared by itself.
    if (oem->bNup != def->bNup) {
        oem->bNup = def->bNup;
        oem->nNup = def->nNup;
        oem->byNupPages = def->byNupPages;
        SelectNupCombo(page, Context(page));
        changed = TRUE;
    } else if (oem->nNup != def->nNup) {
        oem->nNup = def->nNup;
        oem->byNupPages = def->byNupPages;
        SelectNupCombo(page, Context(page));
        changed = TRUE;
    }
    copy(oem->bLayout, def->bLayout);
    if (oem->nLayoutMode != def->nLayoutMode) {
        oem->nLayoutMode = def->nLayoutMode;
        changed = TRUE;
        // Normalised between the new value and the refill, because the list is built and selected
        // from the record.
        NormalizeCombination(oem);
        FillCombination(page);
    }
    if (oem->nDuplex != def->nDuplex) {
        oem->nDuplex = def->nDuplex;
        SelectOptionValue(page, IDC_DUPLEX, oem->nDuplex);
        changed = TRUE;
    }
    copy(oem->bMusenToji, def->bMusenToji);
    copy(oem->bBinding, def->bBinding);
    if (oem->nBinding != def->nBinding) {
        oem->nBinding = def->nBinding;
        changed = TRUE;
        // The default edge may not suit the other settings, so it is normalised before the list is
        // rebuilt, and SelectBinding can still replace it.
        NormalizeBindingPos(oem);
        FillBinding(page);
        SelectBinding(page);
    }
    copy(oem->bRotate180, def->bRotate180);
    copy(oem->bStopBlankPaper, def->bStopBlankPaper);
    copy(oem->bImgShift, def->bImgShift);
    copy(oem->byBindingUnit, def->byBindingUnit);
    copy(oem->byImageShiftUnit, def->byImageShiftUnit);
    copy(oem->byPBUnit, def->byPBUnit);
    copy(oem->byTabImageShiftUnit, def->byTabImageShiftUnit);
    copy(oem->bChapterMode, def->bChapterMode);
    char shown[LAYOUT_CHAPTER_BYTES + 1] = {};
    // Compared with the text on the page and not with the record, because typed chapter pages
    // reach the record no earlier than LeavePage.
    GetDlgItemTextA(page, IDC_CHAPTER_PAGES, shown, sizeof shown);
    if (lstrcmpA(shown, def->szChapterPage)) {
        // Stored before it is shown, so that the EN_UPDATE sent by ShowChapterText finds the field
        // and the record equal.
        memcpy(oem->szChapterPage, def->szChapterPage, LAYOUT_CHAPTER_BYTES);
        oem->szChapterPage[LAYOUT_CHAPTER_BYTES] = 0;
        ShowChapterText(page, oem->szChapterPage);
        changed = TRUE;
    }
    if (GetWinVersionClass() >= 1) {
        // The N-up block above copies the page count only along with a changed switch or layout;
        // this catches a count that differs by itself.
        if (oem->byNupPages != def->byNupPages) {
            oem->byNupPages = def->byNupPages;
            SelectNupCombo(page, Context(page));
            changed = TRUE;
        }
        // The booklet order and the N-up border go to the fixed values 1 and 0, whereas the poster
        // border comes from the defaults.
        copy(oem->byBookletOrder, 1);
        copy(oem->bNupBorder, 0);
        copy(oem->bPosterBorder, def->bPosterBorder);
    }
    if (changed) {
        NormalizeStaplePos(Context(page));
        NormalizePunchPos(oem);
    }
    // The copies above changed the record alone, so the boxes are brought up to date here, before
    // EnableControls reads the switches.
    ShowChecks(page);
    DocPageEndDefault(&s_Kind, page, changed);
    EnableControls(page);
    Repaint(page);
    return TRUE;
}

BOOL OnCommand(HWND page, WPARAM wParam)
{
    OEMDEV *oem = Oem(page);
    // The handlers below rely on this test and use the record without one of their own.
    if (!DocPageHasContext(page) || !oem)
        return FALSE;
    const int id = LOWORD(wParam);
    switch (HIWORD(wParam)) {
    // Sent when the user accepts an item. Selections the page makes with CB_SETCURSEL do not send
    // it, so filling a list does not run these handlers.
    case CBN_SELENDOK:
        switch (id) {
        case IDC_NUP: return OnNupChange(page);
        case IDC_COMBINATION_MODE: return OnCombinationMode(page);
        case IDC_DUPLEX: return OnDuplex(page);
        case IDC_BINDING: return OnBinding(page);
        }
        return FALSE;
    // Arrives before the edit control redraws, so an overlong text is cut before it is shown.
    case EN_UPDATE:
        return id == IDC_CHAPTER_PAGES ? OnChapterUpdate(page) : FALSE;
    case BN_CLICKED:
        switch (id) {
        case IDC_NUP_ON: return OnNupOn(page);
        case IDC_COMBINATION: return OnCombinationOn(page);
        case IDC_ADHESIVE: return OnAdhesive(page);
        // The plain check boxes share OnCheck and pass the byte they edit; the N-up, combination
        // and adhesive boxes have handlers of their own because other settings depend on them.
        case IDC_MARGIN: return OnCheck(page, id, &oem->bBinding);
        case IDC_ROTATE: return OnCheck(page, id, &oem->bRotate180);
        case IDC_SAVE_BLANK: return OnCheck(page, id, &oem->bStopBlankPaper);
        case IDC_IMAGE_SHIFT: return OnCheck(page, id, &oem->bImgShift);
        case IDC_CHAPTER: return OnCheck(page, id, &oem->bChapterMode);
        case IDC_PAGE_DEFAULT: return OnDefault(page);
        case IDC_NUP_STYLE:
        case IDC_BOOKLET:
        case IDC_MARGIN_SETTING:
        case IDC_IMAGE_SHIFT_SETTING:
        case IDC_PRINT_POSITION: return OnSettingDialog(page, id);
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// ---- leaving

// The chapter page list: empty, overlapping, above the last page, malformed or too long keeps
// the page with its message; otherwise the normalised list goes back into the field.
BOOL CheckChapterField(HWND page)
{
    WCHAR text[PAGE_LIST_TEXT_CHARS + 1] = {};
    GetDlgItemTextW(page, IDC_CHAPTER_PAGES, text, ARRAYSIZE(text));
    LPWSTR conflict = NULL;
    // The buffer goes in as typed and, when the result is 0, comes back as the normalised list
    // that is put into the field.
    DWORD message = CheckChapterPages(text, &conflict);
    switch (message) {
    case 0:
        SetDlgItemTextW(page, IDC_CHAPTER_PAGES, text);
        return TRUE;
    // This code is not shown as a message of its own: MSG_EMPTY is the text and 120 goes along as
    // its number. In the default branch the code is itself the message id.
    case 120:
        ShowMessageStrBoxNum(page, MSG_CAPTION, MSG_EMPTY, 120, MB_ICONWARNING, 0, 0);
        return FALSE;
    case 230:
        ShowMessageStrBoxStr(page, MSG_CAPTION, 230, 0, MB_ICONWARNING, conflict ? conflict : L"", L"");
        // The conflicting part is allocated by the check and owned by this function, so it is
        // freed here once the box has closed.
        if (conflict)
            GlobalFree(conflict);
        return FALSE;
    default:
        ShowMessageStrBoxNum(page, MSG_CAPTION, (int)message, 0, MB_ICONWARNING, 0, 0);
        return FALSE;
    }
}

BOOL LeavePage(HWND page)
{
    OEMDEV *oem = Oem(page);
    if (!oem)
        return FALSE;
    // Holds the id of the first control that failed, 0 while none has. Later steps are skipped
    // after a failure, but what was stored before it stays in the record.
    int failed = 0;
    oem->bNup = Checked(page, IDC_NUP_ON);
    if (!StoreNup(page))
        failed = IDC_NUP;
    if (!failed) {
        StoreLayoutOn(page);
        if (!StoreLayoutMode(page))
            failed = IDC_COMBINATION_MODE;
    }
    // Comes before the binding, because StoreBinding looks at nDuplex to decide whether a missing
    // choice is acceptable.
    if (!failed && !StoreDuplex(page))
        failed = IDC_DUPLEX;
    if (!failed) {
        if (!StoreBinding(page))
            failed = IDC_BINDING;
        else
            oem->bBinding = Checked(page, IDC_MARGIN);
    }
    if (!failed) {
        oem->bRotate180 = Checked(page, IDC_ROTATE);
        oem->bStopBlankPaper = Checked(page, IDC_SAVE_BLANK);
        oem->bChapterMode = Checked(page, IDC_CHAPTER);
        oem->bImgShift = Checked(page, IDC_IMAGE_SHIFT);
        // The page list is judged only while chapter mode is on; otherwise the text is stored
        // below as it stands.
        if (oem->bChapterMode && !CheckChapterField(page))
            failed = IDC_CHAPTER_PAGES;
    }
    if (failed)
        return DocPageRefuseLeave(page, failed);
    char text[LAYOUT_CHAPTER_BYTES + 1] = {};
    // Read after CheckChapterField, so the normalised list is what reaches the record.
    GetDlgItemTextA(page, IDC_CHAPTER_PAGES, text, sizeof text);
    // Copies the whole zeroed buffer with its terminator, so nothing of a longer earlier list
    // remains behind the new text.
    memcpy(oem->szChapterPage, text, sizeof text);
    // Waits until every field of the page is stored, because the derived fields are worked out
    // from them.
    SetLayoutDerivedFields(Model(), oem, GetWinVersionClass());
    // A result of FALSE lets the sheet leave the page; a failure has already returned through
    // DocPageRefuseLeave.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, FALSE);
    return FALSE;
}

// The clipping report written in place of help while the printer's clipping test asks for it.
const ClipTestRow kClipRows[] = {
    {IDC_PRESET_LABEL, CLIP_STATIC},
    CLIP_PRESET_COMBO(IDC_PRESET_COMBO),
    {IDC_PRESET_ADD, CLIP_PUSH_BUTTON},
    {IDC_PRESET_EDIT, CLIP_PUSH_BUTTON},
    {IDC_NUP_ON, CLIP_CHECK_BOX},
    CLIP_PICTURE_COMBO(IDC_NUP, L"Nup Combo"),
    {IDC_NUP_STYLE, CLIP_PUSH_BUTTON},
    {IDC_COMBINATION, CLIP_CHECK_BOX},
    CLIP_PICTURE_COMBO(IDC_COMBINATION_MODE, L"Combination Combo"),
    {IDC_ROTATE, CLIP_CHECK_BOX},
    {IDC_SAVE_BLANK, CLIP_CHECK_BOX},
    {IDC_CHAPTER, CLIP_CHECK_BOX},
    {IDC_CHAPTER_EXAMPLE, CLIP_STATIC},
    {IDC_DUPLEX_LABEL, CLIP_STATIC},
    CLIP_PICTURE_COMBO(IDC_DUPLEX, L"DoubleSides Combo"),
    {IDC_BOOKLET, CLIP_PUSH_BUTTON},
    {IDC_BINDING_LABEL, CLIP_STATIC},
    CLIP_PICTURE_COMBO(IDC_BINDING, L"BindingEdge Combo"),
    {IDC_MARGIN, CLIP_CHECK_BOX},
    {IDC_MARGIN_SETTING, CLIP_PUSH_BUTTON},
    {IDC_IMAGE_SHIFT, CLIP_CHECK_BOX},
    {IDC_IMAGE_SHIFT_SETTING, CLIP_PUSH_BUTTON},
    {IDC_PRINT_POSITION, CLIP_PUSH_BUTTON},
    {IDC_PAGE_DEFAULT, CLIP_PUSH_BUTTON},
    {IDC_VIEW_TOGGLE, CLIP_PUSH_BUTTON},
    {IDC_DEVICE_WEB, CLIP_PUSH_BUTTON},
    CLIP_ROW_END,
};

INT_PTR OnNotify(HWND page, const NMHDR *header)
{
    switch (header->code) {
    case PSN_SETACTIVE:
        ActivatePage(page);
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
        return TRUE;
    case PSN_KILLACTIVE:
        return LeavePage(page);
    case PSN_APPLY:
        // Nothing is stored here, because the active page has already been through LeavePage when
        // the sheet sends PSN_APPLY.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    case PSN_HELP:
        // Help opens only when no clipping report was written.
        if (!WriteClipTestReport(page, GetPrinterHandle(Context(page)), L"Layout Tab", kClipRows))
            ShowDriverHelp(page, HELP_CONTEXT, s_Kind.frame.dwHelpTopic);
        return FALSE;
    default:
        // The user may not change document settings: the permission list stays disabled.
        DocPageApplyPermission(&s_Kind, page);
        return FALSE;
    }
}

// ---- owner-drawn items

const OptionEntry *ItemEntry(const DRAWITEMSTRUCT *item)
{
    // Neither 0 nor CB_ERR is a row pointer, so both count as an item without an entry.
    return item->itemData && item->itemData != (ULONG_PTR)CB_ERR ? (const OptionEntry *)item->itemData : NULL;
}

BOOL ItemMarked(const OptionEntry *entry)
{
    OptionEntry head;
    // Copied out instead of read in place, so the row may lie at any address in its table,
    // whatever its alignment.
    memcpy(&head, entry, sizeof head);
    return head.dwMarked != 0;
}

// Background, the picture cell and the text for a real item; the focus rectangle per pattern.
template <typename Draw> BOOL DrawPictureItem(const DRAWITEMSTRUCT *item, Draw draw)
{
    const OptionEntry *entry = ItemEntry(item);
    // Skips empty items and requests that concern the focus alone, so the picture and text are
    // drawn when the item is new or its selection changes.
    if (item->itemID != (UINT)-1 && entry && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        WCHAR text[OPTION_NAME_LONG + 1];
        OptionItemText(entry, text, ARRAYSIZE(text));
        FillItemBackground(item);
        draw(entry, EntryValue(entry), text);
    }
    // An item id of -1 is an empty combo, where the focus rectangle is the one thing to show. The
    // last condition restores the rectangle after a redraw while the combo has the focus.
    if ((item->itemAction & ODA_FOCUS) || item->itemID == (UINT)-1 ||
        ((item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem))
        DrawItemFocusRect(item);
    return TRUE;
}

BOOL DrawItem(HWND page, const DRAWITEMSTRUCT *item)
{
    OEMDEV *oem = Oem(page);
    if (!oem)
        return FALSE;
    switch (item->CtlID) {
    case IDC_NUP:
        DrawNupComboItem(page, item);
        return TRUE;
    case IDC_COMBINATION_MODE: {
        // Obtained with the same call as in FillCombination, so the pictures match the orientation
        // the rows were collected for.
        INT effective = GetEffectiveOrientation(Model(), oem->nOrientation, oem);
        return DrawPictureItem(item, [&](const OptionEntry *, INT32 value, LPCWSTR text) {
            UINT image, mask;
            CombinationPicture(value, effective, &image, &mask);
            DrawStripImageItem(item, ImageShapeOf(image), 0, text);
        });
    }
    case IDC_DUPLEX: {
        // Orientation and booklet support are settled once per item and captured by the drawing
        // function, which then needs just the row's value and text.
        BOOL landscape = DuplexPictureLandscape(Model(), oem);
        BOOL booklet = IsBookletAvailable();
        return DrawPictureItem(item, [&](const OptionEntry *, INT32 value, LPCWSTR text) {
            DrawStripImageItem(item, landscape ? imageshape::DuplexLandscape : imageshape::DuplexPortrait,
                               DuplexComboCell(value, booklet), text);
        });
    }
    case IDC_BINDING:
        return DrawPictureItem(item, [&](const OptionEntry *entry, INT32 value, LPCWSTR text) {
            // One-sided printing has its own set of edge pictures; every other duplex code, the
            // booklet included, uses the duplex set.
            const ImageShape &shape = oem->nDuplex == DUPLEX_SIMPLEX_CODE ? imageshape::BindingEdgeSimplex
                                                                          : imageshape::BindingEdgeDuplex;
            BOOL marked = ItemMarked(entry);
            DrawStripImage32Item(item, shape.image, shape.mask, BindingComboCell(Model(), oem, value), text,
                                 marked ? 779 : 0, marked ? 780 : 0);
        });
    default:
        // Items this page does not own, such as those of controls shared by the document pages, go
        // to the common drawing routine.
        return DocPageDrawCommonItem(&s_Kind, page, item);
    }
}

}  // namespace

// Ended by {0, 0}. A further picture combo needs a row here, a ResetTallCombo call in its fill
// routine and a case in DrawItem.
static const DocPageItemHeight kItemHeights[] = {
    {IDC_NUP, ITEM_HEIGHT}, {IDC_COMBINATION_MODE, ITEM_HEIGHT}, {IDC_BINDING, ITEM_HEIGHT},
    {IDC_DUPLEX, ITEM_HEIGHT}, {0, 0}
};
static const DocPageHandlers kHandlers = {InitPage, OnCommand, OnNotify, DrawItem, NULL, kItemHeights};

extern "C" TQ_EXPORT INT_PTR CALLBACK Prc_DocPaper2Proc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DocPageProc(&s_Kind, &kHandlers, page, message, wParam, lParam);
}
