// The Cover Page (template 113): front and back covers with their mode and tray, the inserter's
// covers, a named per-page settings list and OHP interleaving, over the shared document page
// steps; and the page procedure of the pages no sheet hosts.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <string.h>
#include <initializer_list>
#include "clip_test.h"
#include "cover_finishing_rules.h"
#include "dialog_routines.h"
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "devmode_merge.h"
#include "doc_page.h"
#include "es_band.h"
#include "model_info.h"
#include "option_combos.h"
#include "option_tables.h"
#include "page_dialogs.h"
#include "page_fields.h"
#include "preview_overrides.h"
#include "printer_queries.h"
#include "tq_export.h"
#include "ui_startup.h"
#include "user_registry.h"

using namespace docpage;

namespace {

// Edits the cover, inserter, OHP and per-page settings held in the sheet's OEMDEV, with the
// kFields table tying each control to the member it shows and changes. DocPageProc feeds the
// handlers in kHandlers: InitPage hides what the model lacks, each activation refills the combos
// and shows the stored values, and OnCommand writes a change back at once. After each change the
// enabled states are worked out afresh from the check boxes. Combos must be filled before their
// fields are shown, because a selection needs its items. The per-page lists sit in the sheet's
// work area, and this page frees them when it is destroyed.
enum CoverControl : int {
    IDC_FRONT_COVER = 1148,
    IDC_FRONT_COVER_MARK = 1217,
    IDC_FRONT_TRAY_LABEL = 1308,
    IDC_FRONT_TRAY_MARK = 1151,
    IDC_BACK_COVER = 1150,
    IDC_BACK_COVER_MARK = 1152,
    IDC_BACK_TRAY_LABEL = 1315,
    IDC_BACK_TRAY_MARK = 1153,
    IDC_OHP = 1214,
    IDC_OHP_MARK = 1154,
    IDC_OHP_TRAY_LABEL = 1321,
    IDC_OHP_TRAY_MARK = 1155,
    IDC_PI_FRONT = 1216,
    IDC_PI_FRONT_MARK = 2277,
    IDC_PI_BACK = 1157,
    IDC_PI_BACK_MARK = 2278,
    IDC_PER_PAGE = 1159,
    IDC_PER_PAGE_MARK = 2214,
    IDC_PER_PAGE_LIST = 1222,
    IDC_PER_PAGE_EDIT = 1215,
};

#define PAGE_ID 113
#define PICTURE_ITEM_HEIGHT 32
#define ICON_ITEM_HEIGHT 16
#define PER_PAGE_ICON 32516

// Pairs of control id and help topic, closed by a pair of zeros. A control and its mark share a
// topic: 1148 and 1217 both lead to 3010. By the WinHelp convention, -1 stands for a control
// without help.
const DWORD kHelp[] = {
    1199, (DWORD)-1, 1235, (DWORD)-1, 1123, (DWORD)-1, 1131, 9570, 1132, 9570, 1133, 9580, 1134, 9590,
    1069, (DWORD)-1, 1217, 3010, 1148, 3010, 1305, 3010, 1151, 3020, 1308, 3020, 1311, 3020, 1152, 3030,
    1150, 3030, 1314, 3030, 1153, 3040, 1315, 3040, 1316, 3040, 1154, 3070, 1214, 3070, 1320, 3070,
    1155, 3080, 1321, 3080, 1322, 3080, 1135, (DWORD)-1, 2214, 3100, 1159, 3100, 1222, 3100, 1215, 3110,
    1216, 3120, 1325, 3120, 2277, 3120, 1157, 3130, 1328, 3130, 2278, 3130, 1074, (DWORD)-1, 1015, (DWORD)-1,
    1016, (DWORD)-1, 1201, 9520, 1130, 11000, 1032, 9510, 0, 0,
};

const INT32 kPermission[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 1148, 1305, 1308, 1311, 1150, 1314,
                             1315, 1316, 1159, 1222, 1214, 1320, 1321, 1322, 1032, 0};

// Not const, because the shared steps take it as a writable pointer. It is initialised by
// position, so a member added to DocPageKind or its frame must be matched here in the same order.
DocPageKind s_Kind = {{PAGE_ID, PAGE_ID, DispStr_Property_3, kHelp, 3001, kPermission, NULL, TRUE, TRUE, NULL},
                      3,
                      IDC_PAGE_PREVIEW,
                      TRUE};

// Offset and size come from the member itself, so a row follows a change of type or place in
// OEMDEV. The offset is kept in a WORD and the size in a BYTE, so a member must start below 65536
// and be at most 255 bytes long.
#define FIELD(id, member, kind, printer) \
    {id, (WORD)offsetof(OEMDEV, member), (BYTE)sizeof(((OEMDEV *)0)->member), kind, 0, printer, 0}
// The row with control id 0 ends the table; the loop in CoverPageDefault stops on it. Only the
// four inserter rows name a printer slot, the others pass 0.
const DocPageField kFields[] = {
    FIELD(IDC_FRONT_COVER, bFrontCover, PAGE_FIELD_CHECK, 0),
    FIELD(IDC_BACK_COVER, bBackCover, PAGE_FIELD_CHECK, 0),
    FIELD(IDC_OHP, bOHP, PAGE_FIELD_CHECK, 0),
    FIELD(IDC_PER_PAGE, CoverMFP.bUsePerPageSet, PAGE_FIELD_CHECK, 0),
    FIELD(IDC_PI_FRONT, CoverMFP.bPIFCover, PAGE_FIELD_CHECK, PRINTER_SLOT_PIF_COVER),
    FIELD(IDC_PI_BACK, CoverMFP.bPIBCover, PAGE_FIELD_CHECK, PRINTER_SLOT_PIB_COVER),
    FIELD(IDC_FRONT_COVER_MODE, nFrontCoverMode, PAGE_FIELD_COMBO, 0),
    FIELD(IDC_FRONT_COVER_TRAY, nFrontCoverTray, PAGE_FIELD_COMBO, 0),
    FIELD(IDC_BACK_COVER_MODE, nBackCoverMode, PAGE_FIELD_COMBO, 0),
    FIELD(IDC_BACK_COVER_TRAY, nBackCoverTray, PAGE_FIELD_COMBO, 0),
    FIELD(IDC_OHP_MODE, nOHPMode, PAGE_FIELD_COMBO, 0),
    FIELD(IDC_OHP_TRAY, nOHPTray, PAGE_FIELD_COMBO, 0),
    FIELD(IDC_PER_PAGE_LIST, CoverMFP.nPerPageList, PAGE_FIELD_COMBO, 0),
    FIELD(IDC_PI_FRONT_TRAY, CoverMFP.nPIFCoverTray, PAGE_FIELD_COMBO, PRINTER_SLOT_PIF_COVER_TRAY),
    FIELD(IDC_PI_BACK_TRAY, CoverMFP.nPIBCoverTray, PAGE_FIELD_COMBO, PRINTER_SLOT_PIB_COVER_TRAY),
    {0, 0, 0, 0, 0, 0, 0},
};
#undef FIELD

// The controls a check box's change repaints.
const struct {
    // The OHP pair is absent because its mode combo is repainted only on models with
    // OHP_Interleave_op; OnField adds that case itself.
    int check, combo;
} kCheckRepaints[] = {{IDC_FRONT_COVER, IDC_FRONT_COVER_MODE}, {IDC_BACK_COVER, IDC_BACK_COVER_MODE},
                      {IDC_PER_PAGE, IDC_PER_PAGE_LIST},       {IDC_PI_FRONT, IDC_PI_FRONT_TRAY},
                      {IDC_PI_BACK, IDC_PI_BACK_TRAY}};

void Enable(HWND page, int id, BOOL on) { EnableIfVisible(GetDlgItem(page, id), on); }
// A control the template lacks counts as disabled, since IsWindowEnabled gives zero for a null
// handle.
BOOL IsEnabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)); }

void ShowField(HWND page, int id) { ShowPageField(page, FindPageField(kFields, id)); }

// ---- per-page lists

// The entry's display name, or the name the sheet's list of that number has.
void PerPageItemText(HWND page, const OptionEntry *entry, LPWSTR text, int cch)
{
    // The table's own name goes in first, so it remains as the fallback when there is no work
    // area. A null entry leaves an empty string.
    OptionItemText(entry, text, cch);
    SheetWorkArea *work = Work(page);
    if (!entry || !work)
        return;
    INT32 number;
    // The number is copied out bytewise because table entries may lie at any alignment.
    memcpy(&number, (const BYTE *)entry + offsetof(OptionEntry, nId), sizeof number);
    InterSheetListRec *lists[INTER_SHEET_LISTS];
    // Copies the pointers, not the lists: the work area goes on owning them, so nothing is freed
    // here.
    memcpy(lists, work->pInterSheetLists, sizeof lists);
    GetPerPageListName(lists, number, text, cch);
}

// Each item's data is the address of its option table entry, which the drawing code reads back, so
// the table must outlive the combo's contents. Without the table the combo is left empty.
void FillPerPageListCombo(HWND page)
{
    const OptionTable *table = FindOptionTable("PerPageListTable");
    HWND combo = GetDlgItem(page, IDC_PER_PAGE_LIST);
    if (!combo)
        return;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (DWORD i = 0; table && i < PER_PAGE_LIST_ROWS; i++) {
        // A missing entry or one with an empty keyword ends the list early, so fewer than
        // PER_PAGE_LIST_ROWS items may appear.
        const BYTE *entry = OptionTableEntry(table, i);
        if (!entry || !entry[offsetof(OptionEntry, szKeyword)])
            break;
        WCHAR text[OPTION_NAME_LONG + 1];
        PerPageItemText(page, (const OptionEntry *)entry, text, ARRAYSIZE(text));
        LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)text);
        // The data goes to the index the combo returned, not to i, as the two differ in a sorted
        // combo. CB_ERR and CB_ERRSPACE are negative and are skipped.
        if (index >= 0)
            SendMessageW(combo, CB_SETITEMDATA, (WPARAM)index, (LPARAM)entry);
    }
}

// Call this after FillPerPageListCombo: resetting the combo drops its selection, and this restores
// it from CoverMFP.nPerPageList.
void SelectPerPageList(HWND page) { ShowField(page, IDC_PER_PAGE_LIST); }

// ---- enable routine

BOOL BackTrayCoupled(HWND page) { return IsBackTrayCoupled(Model(), Oem(page)); }

// Works from the check boxes on screen, not from OEMDEV, so the fields must be shown before it is
// called. The order inside matters too: later steps close controls that earlier ones opened.
void UpdateCoverPageControls(HWND page)
{
    PageContext *context = Context(page);
    BOOL front = Checked(page, IDC_FRONT_COVER);
    for (int id : {(int)IDC_FRONT_COVER_MODE, (int)IDC_FRONT_TRAY_LABEL, (int)IDC_FRONT_COVER_TRAY})
        Enable(page, id, front);
    // The back cover's box can itself be disabled, and a tick left in it then must not open its
    // mode and tray.
    BOOL back = IsEnabled(page, IDC_BACK_COVER) && Checked(page, IDC_BACK_COVER);
    for (int id : {(int)IDC_BACK_COVER_MODE, (int)IDC_BACK_TRAY_LABEL, (int)IDC_BACK_COVER_TRAY})
        Enable(page, id, back);
    // A coupled back tray follows the front one, so it can't be chosen separately. With both boxes
    // ticked the loop above opens the back mode, label and tray, and this closes the tray alone;
    // before the loop it would be undone.
    if (BackTrayCoupled(page) && front && back)
        EnableWindow(GetDlgItem(page, IDC_BACK_COVER_TRAY), FALSE);
    if (HasFeature(&ModelInfo::OHPPrint))
        Enable(page, IDC_OHP, FALSE);
    BOOL ohp = Checked(page, IDC_OHP);
    if (HasFeature(&ModelInfo::OHP_Interleave_op))
        Enable(page, IDC_OHP_MODE, ohp);
    Enable(page, IDC_OHP_TRAY_LABEL, ohp);
    Enable(page, IDC_OHP_TRAY, ohp);
    // When locked, the check box closes together with the list and the edit button, whatever its
    // tick. Otherwise the list and button follow the tick, and the box is left as it stands.
    if (IsPerPageSpoolLocked(Model(), IsRemotePrinter(GetPrinterHandle(context)), GetWinVersionClass() >= 4,
                             GetDevOptionPtr(context))) {
        for (int id : {(int)IDC_PER_PAGE, (int)IDC_PER_PAGE_LIST, (int)IDC_PER_PAGE_EDIT})
            EnableWindow(GetDlgItem(page, id), FALSE);
    } else {
        Enable(page, IDC_PER_PAGE_LIST, Checked(page, IDC_PER_PAGE));
        Enable(page, IDC_PER_PAGE_EDIT, Checked(page, IDC_PER_PAGE));
    }
    // As with the back cover, a tick counts only while its box is enabled.
    Enable(page, IDC_PI_FRONT_TRAY, IsEnabled(page, IDC_PI_FRONT) && Checked(page, IDC_PI_FRONT));
    Enable(page, IDC_PI_BACK_TRAY, IsEnabled(page, IDC_PI_BACK) && Checked(page, IDC_PI_BACK));
    // Must stay last: it applies the permission, which has to override whatever was enabled above.
    DocPageEndEnable(&s_Kind, page);
}

// Control 0 ends the mark list at once, so only the page itself is invalidated.
void Repaint(HWND page, int control)
{
    const int marks[] = {control, 0};
    DocPageRepaint(page, marks);
}

// ---- initialisation and activation

void HideControls(HWND page, std::initializer_list<int> ids)
{
    for (int id : ids)
        ShowDlgItem(page, id, FALSE);
}

// Runs once, at opening. All hiding comes before the two closing calls, because they move rows up
// into the places of those already hidden.
void CoverPageLayout(HWND page)
{
    if (!HasFeature(&ModelInfo::OHP_Interleave))
        HideControls(page, {IDC_OHP_MARK, IDC_OHP, IDC_OHP_MODE, IDC_OHP_TRAY_MARK, IDC_OHP_TRAY_LABEL, IDC_OHP_TRAY});
    else if (!HasFeature(&ModelInfo::OHP_Interleave_op))
        HideControls(page, {IDC_OHP_MODE});
    if (!HasFeature(&ModelInfo::PerPageSetting))
        HideControls(page, {IDC_PER_PAGE_MARK, IDC_PER_PAGE, IDC_PER_PAGE_LIST, IDC_PER_PAGE_EDIT});
    if (!HasFeature(&ModelInfo::PICover))
        HideControls(page, {IDC_PI_FRONT, IDC_PI_FRONT_TRAY, IDC_PI_FRONT_MARK, IDC_PI_BACK, IDC_PI_BACK_TRAY,
                            IDC_PI_BACK_MARK});
    // The rows hidden for good close within their column, the marks' places with their rows (so
    // without the OHP mode choice the tray's label and list rise into its place): the covers'
    // column runs to the post inserter's, which runs to the page's edge.
    CloseHiddenColumnRows(page, 0, PageColumn(page, IDC_FRONT_COVER, IDC_PI_FRONT));
    CloseHiddenColumnRows(page, 0, PageColumn(page, IDC_PI_FRONT, 0));
}

// Runs each time the page is turned to, not just at opening, so that settings changed elsewhere in
// the sheet are shown.
void CoverPageActivate(HWND page)
{
    const ModelInfo *model = Model();
    // The constraint check inside this call runs before any field is read, so the controls show
    // the settings as the check left them.
    DocPageActivate(&s_Kind, page);
    if (!Oem(page))
        return;
    FillComboFromList(page, IDC_FRONT_COVER_MODE, FindOptionList(L"FrontCover_op"), TRUE);
    FillComboFromList(page, IDC_FRONT_COVER_TRAY, model ? model->FCoverTrayList : NULL, FALSE);
    FillComboFromList(page, IDC_BACK_COVER_MODE, FindOptionList(L"BackCover_op"), TRUE);
    FillComboFromList(page, IDC_BACK_COVER_TRAY, model ? model->BCoverTrayList : NULL, FALSE);
    std::initializer_list<int> shown = {IDC_FRONT_COVER, IDC_FRONT_COVER_MODE, IDC_FRONT_COVER_TRAY,
                                        IDC_BACK_COVER,  IDC_BACK_COVER_MODE,  IDC_BACK_COVER_TRAY};
    for (int id : shown)
        ShowField(page, id);
    // These feature tests match the ones in CoverPageLayout; a row shown there but not filled here
    // would have an empty combo.
    if (HasFeature(&ModelInfo::OHP_Interleave)) {
        FillOhpModeCombo(page);
        FillOhpTrayCombo(page);
        // The cast is needed because IDC_OHP belongs to an enum while the other two ids are plain
        // ints, and a braced list in a range for must have one element type.
        for (int id : {(int)IDC_OHP, IDC_OHP_MODE, IDC_OHP_TRAY})
            ShowField(page, id);
    }
    if (HasFeature(&ModelInfo::PerPageSetting)) {
        FillPerPageListCombo(page);
        ShowField(page, IDC_PER_PAGE);
        SelectPerPageList(page);
    }
    if (HasFeature(&ModelInfo::PICover)) {
        FillPIFrontCoverCombo(page);
        FillPIBackCoverCombo(page);
        for (int id : {(int)IDC_PI_FRONT, (int)IDC_PI_BACK, IDC_PI_FRONT_TRAY, IDC_PI_BACK_TRAY})
            ShowField(page, id);
    }
    // Comes after the fields are shown, since it reads their ticks.
    UpdateCoverPageControls(page);
}

// ---- change handlers

BOOL OnField(HWND page, int id)
{
    // An id without a row is not a setting of this page, and the command is reported as unhandled.
    const DocPageField *row = FindPageField(kFields, id);
    // Used below without a null test: OnCommand has already turned away a page without an OEMDEV.
    OEMDEV *oem = Oem(page);
    if (!row)
        return FALSE;
    // Taken before ChangePageField writes the new value, as the test below needs the old tray for
    // comparison.
    const SHORT keptFrontTray = oem->nFrontCoverTray;
    ChangePageField(&s_Kind, page, row, FALSE);
    const DocPageField *backTray = FindPageField(kFields, IDC_BACK_COVER_TRAY);
    // Asked after the change is stored, so the coupling is judged on the new state of the front
    // cover.
    if (id == IDC_FRONT_COVER && BackTrayCoupled(page)) {
        oem->nBackCoverTray = oem->nFrontCoverTray;
        ShowPageField(page, backTray);
    } else if (id == IDC_FRONT_COVER_TRAY && oem->nFrontCoverTray != keptFrontTray &&
               oem->nDuplex == DUPLEX_BOOKLET_CODE) {
        // In booklet printing a real change of the front tray carries the back tray along. Going
        // from 1 to 2 sets the back to 2; picking 1 again leaves the back tray alone.
        oem->nBackCoverTray = oem->nFrontCoverTray;
        ShowPageField(page, backTray);
    }
    UpdateCoverPageControls(page);
    // Stays 0 for a field that has no dependent combo, and then only the page is repainted.
    int repaint = 0;
    for (const auto &r : kCheckRepaints)
        if (r.check == id)
            repaint = r.combo;
    if (id == IDC_OHP && HasFeature(&ModelInfo::OHP_Interleave_op))
        repaint = IDC_OHP_MODE;
    Repaint(page, repaint);
    return TRUE;
}

// Per Page Setting edits the sheet's lists; their names may have changed.
BOOL OnPerPageEdit(HWND page)
{
    SheetWorkArea *work = Work(page);
    // Cleared before each opening, so no selection from an earlier one carries over.
    if (work)
        work->nPerPageSelectedEntry = 0;
    // Only a result of 1 counts as accepted. The names were copied into the combo as text, so it
    // is refilled; that loses the selection, which is then set again from the stored value.
    if (MyDialogBox(g_hDlgResInst, page, 137, Dlg_PerPageSettingProc, (LPARAM)Context(page)) == 1) {
        FillPerPageListCombo(page);
        SelectPerPageList(page);
        DocPageChanged(page);
        UpdateCoverPageControls(page);
    }
    // Done after a cancel as well.
    Repaint(page, IDC_PER_PAGE_LIST);
    return TRUE;
}

// The fields are shown again even if nothing differed. A zero from CopyCoverDefaults makes
// DocPageEndDefault skip the check, the hints and the changed mark, so pressing the button twice
// does not mark the sheet again.
BOOL CoverPageDefault(HWND page)
{
    OEMDEV *oem = Oem(page);
    const OEMDEV *def = GetDefaultOEMDevPtr(Context(page));
    SetDlgFocus(page, IDC_PAGE_DEFAULT);
    if (!oem || !def)
        return FALSE;
    DWORD changed = CopyCoverDefaults(oem, def);
    for (const DocPageField *row = kFields; row->controlId; row++)
        ShowPageField(page, row);
    DocPageEndDefault(&s_Kind, page, changed != 0);
    UpdateCoverPageControls(page);
    Repaint(page, 0);
    return TRUE;
}

BOOL OnCommand(HWND page, WPARAM wParam)
{
    // Controls can send commands while the dialog is still being made, before there is a context
    // or settings to write to.
    if (!DocPageHasContext(page) || !Oem(page))
        return FALSE;
    const int id = LOWORD(wParam);
    switch (HIWORD(wParam)) {
    // Sent when the user accepts a choice, not when the list is cancelled or the program sets the
    // selection, so showing a field does not come back here as a change.
    case CBN_SELENDOK:
        return OnField(page, id);
    case BN_CLICKED:
        if (id == IDC_PAGE_DEFAULT)
            return CoverPageDefault(page);
        if (id == IDC_PER_PAGE_EDIT)
            return OnPerPageEdit(page);
        return OnField(page, id);
    default:
        return FALSE;
    }
}

// Rows for the report tried on PSN_HELP, naming each control's kind and, for combos, its title.
// CLIP_ROW_END must stay last.
const ClipTestRow kClipRows[] = {
    {IDC_PRESET_LABEL, CLIP_STATIC},
    CLIP_PRESET_COMBO(IDC_ES_PRESET_COMBO),
    {IDC_ES_SAVE, CLIP_PUSH_BUTTON},
    {IDC_ES_EDIT, CLIP_PUSH_BUTTON},
    {IDC_FRONT_COVER, CLIP_CHECK_BOX},
    CLIP_PICTURE_COMBO(IDC_FRONT_COVER_MODE, L"FrontCover Combo"),
    {IDC_FRONT_TRAY_LABEL, CLIP_STATIC},
    CLIP_COMBO(IDC_FRONT_COVER_TRAY, L"FCoverTray Combo", 20),
    {IDC_BACK_COVER, CLIP_CHECK_BOX},
    CLIP_PICTURE_COMBO(IDC_BACK_COVER_MODE, L"BackCover Combo"),
    {IDC_BACK_TRAY_LABEL, CLIP_STATIC},
    CLIP_COMBO(IDC_BACK_COVER_TRAY, L"BCoverTray Combo", 20),
    {IDC_PI_FRONT, CLIP_CHECK_BOX},
    CLIP_COMBO(IDC_PI_FRONT_TRAY, L"PIFrontCover Combo", 20),
    {IDC_PI_BACK, CLIP_CHECK_BOX},
    CLIP_COMBO(IDC_PI_BACK_TRAY, L"PIBackCover Combo", 20),
    {IDC_PER_PAGE, CLIP_CHECK_BOX},
    CLIP_COMBO(IDC_PER_PAGE_LIST, L"PerPageSetting Combo", 20),
    {IDC_PER_PAGE_EDIT, CLIP_PUSH_BUTTON},
    {IDC_OHP, CLIP_CHECK_BOX},
    CLIP_PICTURE_COMBO(IDC_OHP_MODE, L"OHP_Interleave Combo"),
    {IDC_OHP_TRAY_LABEL, CLIP_STATIC},
    CLIP_COMBO(IDC_OHP_TRAY, L"OHPIntTray Combo", 20),
    {IDC_PAGE_DEFAULT, CLIP_PUSH_BUTTON},
    {IDC_VIEW_TOGGLE, CLIP_PUSH_BUTTON},
    {IDC_DEVICE_WEB, CLIP_PUSH_BUTTON},
    CLIP_ROW_END,
};

INT_PTR OnNotify(HWND page, const NMHDR *header)
{
    switch (header->code) {
    case PSN_SETACTIVE:
        CoverPageActivate(page);
        // Zero accepts the activation; other values would refuse it or send the sheet to another
        // page.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
        return 0;
    case PSN_APPLY:
        // Nothing is left to store here, because OnField wrote each change into OEMDEV when it was
        // made.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    case PSN_HELP:
        // The help opens only if no report was written; a written report takes its place.
        if (!WriteClipTestReport(page, GetPrinterHandle(Context(page)), L"Cover Page Tab", kClipRows))
            ShowDriverHelp(page, HELP_CONTEXT, s_Kind.frame.dwHelpTopic);
        return FALSE;
    default:
        return FALSE;
    }
}

// ---- owner-drawn items

void DrawPerPageListItem(HWND page, const DRAWITEMSTRUCT *item)
{
    WCHAR text[OPTION_NAME_LONG + 1];
    // An item without data becomes a null entry and draws with empty text. The name is looked up
    // at drawing time, so a renamed list shows its new name on the next repaint.
    const OptionEntry *entry = item->itemData == (ULONG_PTR)CB_ERR ? NULL : (const OptionEntry *)item->itemData;
    PerPageItemText(page, entry, text, ARRAYSIZE(text));
    DrawOptionIconItem(item, text, PER_PAGE_ICON);
}

// Callback for DrawOptionPictureItem: image and mask are the same for all values, and only the row
// within them depends on the value.
void OhpPicture(INT32 value, UINT *image, UINT *mask, int *row)
{
    *image = imageshape::OhpMode.image;
    *mask = imageshape::OhpMode.mask;
    *row = OhpModeRow(value);
}

BOOL DrawItem(HWND page, const DRAWITEMSTRUCT *item)
{
    switch (item->CtlID) {
    case IDC_PER_PAGE_LIST:
        DrawPerPageListItem(page, item);
        return TRUE;
    case IDC_FRONT_COVER_MODE:
        return DrawFrontCoverItem(page, item);
    case IDC_BACK_COVER_MODE:
        return DrawBackCoverItem(page, item);
    case IDC_OHP_MODE:
        DrawOptionPictureItem(item, OhpPicture);
        return TRUE;
    case IDC_FRONT_COVER_TRAY:
    case IDC_BACK_COVER_TRAY:
    case IDC_OHP_TRAY:
    case IDC_PI_FRONT_TRAY:
    case IDC_PI_BACK_TRAY:
        DrawOptionEntryItem(item);
        return TRUE;
    default:
        // Once a page has its own draw handler, DocPageProc does not fall back to the common
        // items, so the preview and the marks must be passed on from here.
        return DocPageDrawCommonItem(&s_Kind, page, item);
    }
}

// Frees the lists but not the work area, which belongs to the sheet. The pointers are cleared so
// that nothing later follows or frees them again.
void DestroyPage(HWND page)
{
    SheetWorkArea *work = Work(page);
    if (!work)
        return;
    for (int n = 0; n < INTER_SHEET_LISTS; n++) {
        FreeInterSheetList(work->pInterSheetLists[n]);
        work->pInterSheetLists[n] = NULL;
    }
}

}  // namespace

// The opening comes first, then the layout, then the permission. No values are shown yet; that
// waits for PSN_SETACTIVE.
static void InitPage(HWND page, LPARAM lParam)
{
    DocPageBeginInit(&s_Kind, page, lParam);
    CoverPageLayout(page);
    DocPageApplyPermission(&s_Kind, page);
}

// Used twice by the skeleton: to answer WM_MEASUREITEM, and at opening to raise combos that are
// still too low. Id 0 ends it.
static const DocPageItemHeight kItemHeights[] = {
    {IDC_FRONT_COVER_MODE, PICTURE_ITEM_HEIGHT}, {IDC_BACK_COVER_MODE, PICTURE_ITEM_HEIGHT},
    {IDC_OHP_MODE, PICTURE_ITEM_HEIGHT}, {IDC_PER_PAGE_LIST, ICON_ITEM_HEIGHT},
    {IDC_FRONT_COVER_TRAY, ICON_ITEM_HEIGHT}, {IDC_BACK_COVER_TRAY, ICON_ITEM_HEIGHT},
    {IDC_OHP_TRAY, ICON_ITEM_HEIGHT}, {IDC_PI_FRONT_TRAY, ICON_ITEM_HEIGHT},
    {IDC_PI_BACK_TRAY, ICON_ITEM_HEIGHT}, {0, 0}
};
// Filled by position, so the order must follow DocPageHandlers.
static const DocPageHandlers kHandlers = {InitPage, OnCommand, OnNotify, DrawItem, DestroyPage, kItemHeights};

extern "C" TQ_EXPORT INT_PTR CALLBACK Prc_DocCoverPageProc_T2(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DocPageProc(&s_Kind, &kHandlers, page, message, wParam, lParam);
}

// The page procedure of the pages no sheet hosts; the module definition exports it under their names.
extern "C" INT_PTR CALLBACK Prc_DocStubPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)page;
    (void)message;
    (void)wParam;
    (void)lParam;
    // Zero leaves each message, WM_INITDIALOG included, to the dialog's default handling.
    return 0;
}
