// The Finishing page (template 110): stapling, hole punching, centre stapling and erase, folding,
// trimming, divided output with its sheet count, the output tray and order, pile and tandem
// modes, paper arrangement, perfect binding and tab image shift, over the shared document page
// steps.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <string.h>
#include <initializer_list>
#include "clip_test.h"
#include "combo_tips.h"
#include "cover_finishing_rules.h"
#include "devmode_normalize.h"
#include "dialog_routines.h"
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "do_constraints.h"
#include "doc_page.h"
#include "es_band.h"
#include "layout_settings.h"
#include "message_box.h"
#include "model_info.h"
#include "option_combos.h"
#include "page_dialogs.h"
#include "page_fields.h"
#include "preview_overrides.h"
#include "settings_doc.h"
#include "setting_dialog.h"
#include "tq_export.h"
#include "ui_startup.h"

using namespace docpage;

namespace {

// Ids of the page template's controls. The MARK ids sit beside the setting they belong to and are
// hidden with it in InitPage. The folding combo takes its id from FINISHING_TIP_COMBO, so the
// combo tip code and this page speak of the same control.
enum FinishingControl : int {
    IDC_STAPLE = 1026,
    IDC_STAPLE_MARK = 2197,
    IDC_PUNCH = 1029,
    IDC_PUNCH_MARK = 2198,
    IDC_CENTER_STAPLE = 1780,
    IDC_CENTER_STAPLE_MARK = 2200,
    IDC_CENTER_ERASE = 1781,
    IDC_CENTER_ERASE_MARK = 2201,
    IDC_FOLDING = 1037,
    IDC_FOLDING_MARK = 2199,
    IDC_FOLDING_MODE = FINISHING_TIP_COMBO,
    IDC_TRIM = 1044,
    IDC_TRIM_MARK = 2202,
    IDC_PAGE_LOOP = 1182,
    IDC_PAGE_LOOP_MARK = 2203,
    IDC_PAGE_LOOP_LABEL = 1021,
    IDC_PAGE_LOOP_NUM = 1184,
    IDC_PAGE_LOOP_SPIN = 1185,
    IDC_PAGE_LOOP_RANGE = 1186,
    IDC_OUT_BIN_LABEL = 1177,
    IDC_OUT_BIN_MARK = 2204,
    IDC_OUTPUT_ORDER_LABEL = 1142,
    IDC_OUTPUT_ORDER_MARK = 2205,
    IDC_ARRANGEMENT_LABEL = 2117,
    IDC_ARRANGEMENT = 2118,
    IDC_ARRANGEMENT_MARK = 2206,
    IDC_PILE = 1183,
    IDC_PILE_MARK = 2207,
    IDC_TANDEM = 1055,
    IDC_TANDEM_MARK = 2208,
    IDC_PERFECT_BINDING = 2304,
    IDC_PERFECT_BINDING_SET = 2305,
    IDC_PERFECT_BINDING_MARK = 2303,
    IDC_TAB_SHIFT = 2306,
    IDC_TAB_SHIFT_SET = 2307,
};

#define PAGE_ID 110
#define FOLD_ITEM_HEIGHT 32
#define ICON_ITEM_HEIGHT 16
#define MSG_CAPTION 1
#define MSG_RANGE 2
#define MSG_RANGE_EXTRA 50

// Pairs of control id and help topic, ended by 0, 0. Controls of one setting can share a topic:
// the division count's label, field and spin (1021, 1184, 1185) lead to 12260, while its range
// text (1186) has 12270.
const DWORD kHelp[] = {
    1199, (DWORD)-1, 1235, (DWORD)-1, 1123, (DWORD)-1, 1131, 9570, 1132, 9570, 1133, 9580, 1134, 9590,
    1069, (DWORD)-1, 1026, 12190, 1047, 12190, 1029, 12200, 1050, 12200, 1780, 12210, 1781, 12215,
    1037, 12220, 1053, 12220, 1044, 12240, 1135, (DWORD)-1, 1182, 12250, 1021, 12260, 1184, 12260,
    1185, 12260, 1186, 12270, 1177, 12280, 1179, 12280, 1142, 12290, 1144, 12290, 1183, 12300,
    1055, 12310, 2304, 12330, 2305, 12340, 2306, 12350, 2307, 12360, 1074, (DWORD)-1, 1015, (DWORD)-1,
    1016, (DWORD)-1, 1201, 9520, 1130, 11000, 2117, 12320, 2118, 12320, 1032, 9510, 0, 0,
};

// Ended by 0. The list is applied at the end of InitPage and again at the end of each enable run,
// so a control listed here stays disabled for a user without permission even when its switch is
// on.
const INT32 kPermission[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 1026, 1047, 1029, 1050, 1780, 1781,
                             1037, 1053, 1044, 1182, 1021, 1184, 1186, 1177, 1179, 1142, 1144, 1183, 1055,
                             2304, 2306, 2117, 2118, 1032, 0};

// Not const, because the skeleton keeps the page tooltip window of the last opening in it. Its
// frame carries the help table, the permission list and the PSN_HELP topic 12001 that OnNotify
// passes on.
DocPageKind s_Kind = {{PAGE_ID, PAGE_ID, DispStr_Property_12, kHelp, 12001, kPermission, NULL, TRUE, TRUE, NULL},
                      2,
                      IDC_PAGE_PREVIEW,
                      TRUE};

// Offset and size come from the OEMDEV declaration, so shared code can read and write a member
// without knowing its type. The casts limit a member to an offset below 65536 and a size below
// 256.
#define FIELD(id, member, kind, paper, printer, quiet) \
    {id, (WORD)offsetof(OEMDEV, member), (BYTE)sizeof(((OEMDEV *)0)->member), kind, paper, printer, quiet}
// One row for each switch or combo bound to a setting, ended by control 0; FindPageField looks
// them up by control id. The division count has no row, because it is an edit field with its own
// handlers. The arrangement row stays in the table on models without that feature, so the loops
// over the table have to skip it.
const DocPageField kFields[] = {
    FIELD(IDC_STAPLE, bStaple, PAGE_FIELD_CHECK, PAPER_SLOT_STAPLE_ON, 0, 0),
    FIELD(IDC_PUNCH, bPunch, PAGE_FIELD_CHECK, PAPER_SLOT_PUNCH_ON, 0, 0),
    FIELD(IDC_CENTER_STAPLE, bCenterStapleFold, PAGE_FIELD_CHECK, 0, PRINTER_SLOT_CENTER_STAPLE_FOLD, 0),
    FIELD(IDC_CENTER_ERASE, bCenterErase, PAGE_FIELD_CHECK, 0, 0, 0),
    FIELD(IDC_FOLDING, bFolding, PAGE_FIELD_CHECK, 0, PRINTER_SLOT_FOLDING, 0),
    FIELD(IDC_TRIM, bTrim, PAGE_FIELD_CHECK, 0, 0, 0),
    FIELD(IDC_PAGE_LOOP, bPageLoop, PAGE_FIELD_CHECK, 0, 0, 0),
    FIELD(IDC_PILE, bPileMode, PAGE_FIELD_CHECK, 0, 0, 0),
    FIELD(IDC_TANDEM, bTandem, PAGE_FIELD_CHECK, 0, 0, 0),
    FIELD(IDC_PERFECT_BINDING, bPerfectBinding, PAGE_FIELD_CHECK, 0, 0, 1),
    FIELD(IDC_TAB_SHIFT, bTabImageShift, PAGE_FIELD_CHECK, 0, 0, 1),
    FIELD(IDC_STAPLE_MODE, nStapleMode, PAGE_FIELD_COMBO, PAPER_SLOT_STAPLE_MODE, 0, 0),
    FIELD(IDC_PUNCH_NUM, nPunchNum, PAGE_FIELD_COMBO, PAPER_SLOT_PUNCH_NUM, 0, 0),
    FIELD(IDC_FOLDING_MODE, nFoldingMode, PAGE_FIELD_COMBO, 0, PRINTER_SLOT_FOLDING_MODE, 0),
    FIELD(IDC_OUTPUT_TRAY, nOutBin, PAGE_FIELD_COMBO, 0, PRINTER_SLOT_OUT_BIN, 0),
    FIELD(IDC_OUTPUT_ORDER, nOutputMode, PAGE_FIELD_COMBO, 0, 0, 0),
    FIELD(IDC_ARRANGEMENT, bPaperArrangement, PAGE_FIELD_COMBO, 0, 0, 0),
    {0, 0, 0, 0, 0, 0, 0},
};
#undef FIELD

// The combos checked on leaving, in this order; each must hold a choice.
const int kLeaveCombos[] = {IDC_STAPLE_MODE, IDC_PUNCH_NUM, IDC_OUTPUT_TRAY, IDC_OUTPUT_ORDER, IDC_FOLDING_MODE};

// The division count's range check runs only while the page is being left.
BOOL s_RangeCheck;

void Enable(HWND page, int id, BOOL on) { EnableIfVisible(GetDlgItem(page, id), on); }

// ---- division count

void ShowDivisionCount(HWND page, INT32 count)
{
    // Setting the text sends EN_CHANGE at once, so OnDivisionEdit runs before the next line.
    // Callers store the count in the settings first; the handler then finds no difference and does
    // not report a change.
    SetDlgItemInt(page, IDC_PAGE_LOOP_NUM, (UINT)count, TRUE);
    SendDlgItemMessageW(page, IDC_PAGE_LOOP_SPIN, UDM_SETPOS32, 0, count);
}

// The number in the count field. An empty field, or a number too large for a UINT, gives 0, which
// callers cannot tell from a typed 0.
UINT TypedDivisionCount(HWND page)
{
    BOOL ok = FALSE;
    UINT value = GetDlgItemInt(page, IDC_PAGE_LOOP_NUM, &ok, FALSE);
    return ok ? value : 0;
}

// Typing stores the count without a range check; a step of the spin writes the field itself.
BOOL OnDivisionEdit(HWND page)
{
    OEMDEV *oem = Oem(page);
    SheetWorkArea *work = Work(page);
    UINT typed = TypedDivisionCount(page);
    // A set flag means that DivisionSpinDelta is writing the field: it is cleared here and the
    // spin is left alone. Otherwise the spin follows the typed number, so the next arrow click
    // steps from there.
    if (work && (work->nDialogFlags & DIALOG_FLAG_UPDOWN_STEP))
        work->nDialogFlags &= ~DIALOG_FLAG_UPDOWN_STEP;
    else
        SendDlgItemMessageW(page, IDC_PAGE_LOOP_SPIN, UDM_SETPOS32, 0, (LPARAM)typed);
    const SHORT kept = oem->nPageLoopNum;
    // This runs while the user is still typing: entering 12 stores 1 and then 12, and emptying the
    // field stores 0. The stored count can therefore lie outside the range until the page is left.
    oem->nPageLoopNum = (SHORT)typed;
    // Compared with the stored value, so that rewriting the same number, as activation does, does
    // not enable Apply.
    if (oem->nPageLoopNum != kept)
        DocPageChanged(page);
    return TRUE;
}

// A click on the spin's arrows. The new value is worked out from the position, the step and the
// spin's own limits, then written to the field, and the resulting EN_CHANGE stores it through
// OnDivisionEdit.
INT_PTR DivisionSpinDelta(HWND page, const NMUPDOWN *step)
{
    INT32 low = 0, high = 0;
    SendDlgItemMessageW(page, IDC_PAGE_LOOP_SPIN, UDM_GETRANGE32, (WPARAM)&low, (LPARAM)&high);
    INT32 value = DivisionSpinValue(step->iPos, step->iDelta, low, high);
    SheetWorkArea *work = Work(page);
    if (work)
        work->nDialogFlags |= DIALOG_FLAG_UPDOWN_STEP;
    // The first write's change clears the flag; the second moves the spin to the written value.
    SetDlgItemInt(page, IDC_PAGE_LOOP_NUM, (UINT)value, TRUE);
    SetDlgItemInt(page, IDC_PAGE_LOOP_NUM, (UINT)value, TRUE);
    // A nonzero result of UDN_DELTAPOS stops the control from moving its position itself; the
    // second write has already done that. A dialog procedure has to pass the result through
    // DWLP_MSGRESULT.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, TRUE);
    return TRUE;
}

// ---- enable routine

void UpdateFinishingPageControls(HWND page)
{
    // The state is taken from the stored settings, not from the check boxes, so callers store or
    // restore a field before they call this.
    OEMDEV *oem = Oem(page);
    if (!oem)
        return;
    Enable(page, IDC_STAPLE_MODE, oem->bStaple != 0);
    Enable(page, IDC_PUNCH_NUM, oem->bPunch != 0);
    Enable(page, IDC_FOLDING_MODE, oem->bFolding != 0);
    for (int id : {IDC_PAGE_LOOP_LABEL, IDC_PAGE_LOOP_NUM, IDC_PAGE_LOOP_RANGE})
        Enable(page, id, oem->bPageLoop != 0);
    Enable(page, IDC_PERFECT_BINDING_SET, oem->bPerfectBinding != 0);
    Enable(page, IDC_TAB_SHIFT_SET, oem->bTabImageShift != 0);
    // This has to stay last: an Enable after it could bring back a control that the permission
    // list has just disabled.
    DocPageEndEnable(&s_Kind, page);
}

void Repaint(HWND page)
{
    // The 0 ends the list. These combos are owner-drawn, so what a check has changed about their
    // selected option shows only once they are drawn again.
    const int marks[] = {IDC_STAPLE_MODE, IDC_PUNCH_NUM, IDC_FOLDING_MODE, IDC_OUTPUT_TRAY, IDC_OUTPUT_ORDER, 0};
    DocPageRepaint(page, marks);
}

// ---- initialisation and activation

void HideControls(HWND page, std::initializer_list<int> ids)
{
    for (int id : ids)
        ShowDlgItem(page, id, FALSE);
}

// Runs once per opening, before the first activation. It sets the limits and hides what the model
// lacks; the lists and values are filled in later by ActivatePage.
void InitPage(HWND page, LPARAM lParam)
{
    DocPageBeginInit(&s_Kind, page, lParam);
    INT32 low, high;
    GetDivisionRange(&low, &high);
    // The limit holds for typing only. Text set by the program, as in ShowDivisionCount, is not
    // cut.
    SendDlgItemMessageW(page, IDC_PAGE_LOOP_NUM, EM_LIMITTEXT, (WPARAM)GetMaxDigitCount(low, high), 0);
    HWND spin = GetDlgItem(page, IDC_PAGE_LOOP_SPIN);
    SendMessageW(spin, UDM_SETBUDDY, (WPARAM)GetDlgItem(page, IDC_PAGE_LOOP_NUM), 0);
    if (SendMessageW(spin, UDM_GETBASE, 0, 0) != 10)
        SendMessageW(spin, UDM_SETBASE, 10, 0);
    // DivisionSpinDelta reads these limits back from the spin, whereas OnField and the check on
    // leaving ask GetDivisionRange again.
    SendMessageW(spin, UDM_SETRANGE32, (WPARAM)low, (LPARAM)high);

    // A model flag and the controls that depend on it. Without model information HasFeature is
    // FALSE for every row, so all these controls are hidden.
    const struct {
        DWORD ModelInfo::*feature;
        std::initializer_list<int> ids;
    } features[] = {
        {&ModelInfo::Staple, {IDC_STAPLE, IDC_STAPLE_MODE, IDC_STAPLE_MARK}},
        {&ModelInfo::HolePunch, {IDC_PUNCH, IDC_PUNCH_NUM, IDC_PUNCH_MARK}},
        {&ModelInfo::CenterStaple, {IDC_CENTER_STAPLE, IDC_CENTER_STAPLE_MARK}},
        {&ModelInfo::CenterErase, {IDC_CENTER_ERASE, IDC_CENTER_ERASE_MARK}},
        {&ModelInfo::Folding, {IDC_FOLDING, IDC_FOLDING_MODE, IDC_FOLDING_MARK}},
        {&ModelInfo::Trim, {IDC_TRIM, IDC_TRIM_MARK}},
        {&ModelInfo::DivideOutput, {IDC_PAGE_LOOP_MARK, IDC_PAGE_LOOP, IDC_PAGE_LOOP_LABEL, IDC_PAGE_LOOP_NUM,
                                    IDC_PAGE_LOOP_SPIN, IDC_PAGE_LOOP_RANGE}},
        {&ModelInfo::OutputTray, {IDC_OUT_BIN_LABEL, IDC_OUTPUT_TRAY, IDC_OUT_BIN_MARK}},
        {&ModelInfo::OutputOrder, {IDC_OUTPUT_ORDER_LABEL, IDC_OUTPUT_ORDER, IDC_OUTPUT_ORDER_MARK}},
        {&ModelInfo::PileMode, {IDC_PILE, IDC_PILE_MARK}},
        {&ModelInfo::Tandem, {IDC_TANDEM, IDC_TANDEM_MARK}},
        {&ModelInfo::PerfectBinding, {IDC_PERFECT_BINDING, IDC_PERFECT_BINDING_SET, IDC_PERFECT_BINDING_MARK}},
        {&ModelInfo::TABImageShift, {IDC_TAB_SHIFT, IDC_TAB_SHIFT_SET}},
        {&ModelInfo::PaperArrangement, {IDC_ARRANGEMENT_LABEL, IDC_ARRANGEMENT, IDC_ARRANGEMENT_MARK}},
    };
    for (const auto &f : features)
        if (!HasFeature(f.feature))
            HideControls(page, f.ids);
    // Their rows close within their column: the finisher's column runs from the staple switch to
    // the output tray's label, the output column from there to the page's edge.
    CloseHiddenColumnRows(page, 0, PageColumn(page, IDC_STAPLE, IDC_OUT_BIN_LABEL));
    // Both calls come after the loop above, because only then is it settled which rows are hidden
    // and can be closed.
    CloseHiddenColumnRows(page, 0, PageColumn(page, IDC_OUT_BIN_LABEL, 0));

    // The fold combo shows its items' full text in a tooltip; the procedure it replaces is kept
    // before the new one can run.
    SheetWorkArea *work = Work(page);
    HWND fold = GetDlgItem(page, IDC_FOLDING_MODE);
    // Only an empty slot is filled. Running this twice would otherwise keep ComboTipSubclassProc
    // as the procedure to go back to, and it would end up calling itself. DestroyPage empties the
    // slot again.
    if (work && fold && !work->pfnFinishingComboProc) {
        work->pfnFinishingComboProc = (void *)GetWindowLongPtrW(fold, GWLP_WNDPROC);
        SetWindowLongPtrW(fold, GWLP_WNDPROC, (LONG_PTR)ComboTipSubclassProc);
    }
    DocPageApplyPermission(&s_Kind, page);
}

// The preset chosen in the band restores paper sizes and orientation.
BOOL PresetRestoresPaper(HWND page)
{
    // FALSE when the sheet has no work area, no preset list or no chosen preset.
    SheetWorkArea *work = Work(page);
    const EsPresetList *list = work ? work->pPresetList : NULL;
    return list && list->current && list->current->header.byRestore[ES_RESTORE_PAPER];
}

// Reports a correction the page made to the settings on its own. Apply is enabled whenever
// something changed, but the settings are marked as modified only when departs is set;
// DocPageChanged would do both without asking.
void Normalized(HWND page, BOOL changed, BOOL departs)
{
    if (!changed)
        return;
    SendMessageW(GetParent(page), PSM_CHANGED, (WPARAM)page, 0);
    if (departs)
        EsSetModifiedState(page, Oem(page));
}

// Brings the page up to date each time it is shown. The order matters: check and labels first,
// then corrections to the stored positions, then the lists, then the values selected in them, and
// last the enabled state.
void ActivatePage(HWND page)
{
    PageContext *context = Context(page);
    OEMDEV *oem = Oem(page);
    const ModelInfo *model = Model();
    // Marks left from an earlier check have to go before DocPageActivate checks the whole page
    // anew.
    ClearStaplePunchMarks(model);
    DocPageActivate(&s_Kind, page);
    RelabelStaplePunchItems(page, context);
    if (!oem)
        return;
    // Asked once, before either correction, so that marking the settings as modified after the
    // staple correction cannot change the answer for the punch correction.
    BOOL departs = PresetRestoresPaper(page);
    Normalized(page, NormalizeStaplePos(context), departs);
    Normalized(page, NormalizePunchPos(oem), departs);

    // Filled before the loop that shows the fields, since a combo can select only an item it
    // already holds. Without a model the lists are null.
    FillComboFromList(page, IDC_STAPLE_MODE, model ? model->StapleList : NULL, FALSE);
    FillComboFromList(page, IDC_PUNCH_NUM, model ? model->HolePunchList : NULL, FALSE);
    FillComboFromList(page, IDC_FOLDING_MODE, model ? model->FoldingList : NULL, TRUE);
    FillComboFromList(page, IDC_OUTPUT_TRAY, model ? model->OutputTrayList : NULL, FALSE);
    FillComboFromList(page, IDC_OUTPUT_ORDER, model ? model->OutputOrderList : NULL, FALSE);
    // HasFeature is TRUE only when the model information exists, so model needs no null test here.
    if (HasFeature(&ModelInfo::PaperArrangement))
        FillComboFromList(page, IDC_ARRANGEMENT, model->PaperArrangementList, FALSE);

    // The arrangement row is skipped on models without the feature, because its combo was not
    // filled above.
    for (const DocPageField *row = kFields; row->controlId; row++)
        if (row->controlId != IDC_ARRANGEMENT || HasFeature(&ModelInfo::PaperArrangement))
            ShowPageField(page, row);
    ShowDivisionCount(page, oem->nPageLoopNum);
    UpdateFinishingPageControls(page);
}

// ---- change handlers

BOOL OnField(HWND page, int id)
{
    // Clicks and selections of controls without a row end here and are reported as not handled.
    const DocPageField *row = FindPageField(kFields, id);
    if (!row)
        return FALSE;
    OEMDEV *oem = Oem(page);
    // Divided output turned off with a count the page would refuse: the default count instead.
    if (id == IDC_PAGE_LOOP && !Checked(page, id)) {
        INT32 low, high;
        GetDivisionRange(&low, &high);
        // The switch is turned off in a copy only. The real setting keeps its old value, so
        // ChangePageField below still meets the change from on to off and takes it through its
        // usual steps.
        OEMDEV probe = *oem;
        probe.bPageLoop = 0;
        if (ResetDivisionCount(&probe, GetDefaultOEMDevPtr(Context(page)), low, high)) {
            // Stored before it is shown, so that the EN_CHANGE from ShowDivisionCount finds the
            // same number and adds no change of its own.
            oem->nPageLoopNum = probe.nPageLoopNum;
            ShowDivisionCount(page, oem->nPageLoopNum);
            DocPageCheck(&s_Kind, page, 0);
            RelabelStaplePunchItems(page, Context(page));
            DocPageHints(&s_Kind, page);
            DocPageChanged(page);
        }
    }
    ChangePageField(&s_Kind, page, row, TRUE);
    Repaint(page);
    // Follows the change, so the dependent controls match whichever value the settings hold
    // afterwards, the new one or the old one put back.
    UpdateFinishingPageControls(page);
    return TRUE;
}

// Checks the count once the user has finished typing. The steps resemble DocPageEditKillFocus,
// with the staple and punch items relabelled between the check and the hints.
BOOL OnDivisionKillFocus(HWND page)
{
    int result = DocPageCheck(&s_Kind, page, IDC_PAGE_LOOP_NUM);
    RelabelStaplePunchItems(page, Context(page));
    if (result == CST_RESULT_DECLINED) {
        // WM_NEXTDLGCTL moves the focus the way the dialog manager does, which also keeps the
        // default button right; a bare SetFocus would not.
        SendMessageW(page, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(page, IDC_PAGE_LOOP_NUM), TRUE);
        SetWindowLongPtrW(page, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    DocPageHints(&s_Kind, page);
    return TRUE;
}

// Perfect binding and tab image shift: their dialogs edit the settings in place.
BOOL OnSettingDialog(HWND page, UINT templateId, DLGPROC proc)
{
    INT_PTR result = MyDialogBox(g_hDlgResInst, page, templateId, proc, (LPARAM)Context(page));
    // 1 is the dialog's OK. After any other result Apply and the enabled states stay as they were,
    // and the page is only repainted.
    if (result == 1) {
        SendMessageW(GetParent(page), PSM_CHANGED, (WPARAM)page, 0);
        UpdateFinishingPageControls(page);
    }
    Repaint(page);
    return TRUE;
}

// Puts the defaults back in the settings first and then shows them, so the page displays what is
// stored, including any corrected staple or punch position.
BOOL FinishingPageDefault(HWND page)
{
    OEMDEV *oem = Oem(page);
    PageContext *context = Context(page);
    const OEMDEV *def = GetDefaultOEMDevPtr(context);
    // The focus moves before anything is copied. If the count field loses it here, its check sees
    // the typed number and not the default.
    SetDlgFocus(page, IDC_PAGE_DEFAULT);
    if (!oem || !def)
        return TRUE;
    // A bit mask of the fields that differed. It is 0 when the settings already match the
    // defaults, and then the check and the change report below are left out.
    DWORD changed = CopyFinishingDefaults(oem, def);
    // The results of the two corrections can be ignored: changed is already nonzero here, so
    // DocPageChanged reports them along with the rest.
    if (changed & FINISH_F_STAPLE_MODE)
        NormalizeStaplePos(context);
    if (changed & FINISH_F_PUNCH_NUM)
        NormalizePunchPos(oem);
    for (const DocPageField *row = kFields; row->controlId; row++)
        if (row->controlId != IDC_ARRANGEMENT || HasFeature(&ModelInfo::PaperArrangement))
            ShowPageField(page, row);
    if (changed & FINISH_F_PAGE_LOOP_NUM)
        ShowDivisionCount(page, oem->nPageLoopNum);
    // The same steps as DocPageEndDefault, written out because the relabelling has to come between
    // the check and the hints.
    if (changed) {
        DocPageCheck(&s_Kind, page, 0);
        RelabelStaplePunchItems(page, context);
        DocPageHints(&s_Kind, page);
        DocPageChanged(page);
    }
    UpdateFinishingPageControls(page);
    Repaint(page);
    return TRUE;
}

BOOL OnCommand(HWND page, WPARAM wParam)
{
    // Controls can send notifications while the dialog is still being set up, before there is a
    // context or settings to act on.
    if (!DocPageHasContext(page) || !Oem(page))
        return FALSE;
    const int id = LOWORD(wParam);
    // Selecting a combo item or setting a check mark by message sends no notification, but setting
    // the count field's text does send EN_CHANGE. That is why only the count needs care against
    // reporting the program's own writes.
    switch (HIWORD(wParam)) {
    // Sent when the user confirms a choice. Closing the list with Escape sends CBN_SELENDCANCEL
    // instead, so it changes no setting.
    case CBN_SELENDOK:
        return OnField(page, id);
    case CBN_CLOSEUP:
        if (id == IDC_FOLDING_MODE) {
            SheetWorkArea *work = Work(page);
            // The tip belongs to the open list and goes when the list closes. Clearing the handle
            // keeps DestroyPage from destroying the window a second time.
            if (work && work->hFinishingComboTip) {
                DestroyWindow((HWND)work->hFinishingComboTip);
                work->hFinishingComboTip = NULL;
            }
        }
        return FALSE;
    case EN_CHANGE:
        return id == IDC_PAGE_LOOP_NUM ? OnDivisionEdit(page) : FALSE;
    case EN_KILLFOCUS:
        return id == IDC_PAGE_LOOP_NUM ? OnDivisionKillFocus(page) : FALSE;
    case BN_CLICKED:
        switch (id) {
        case IDC_PAGE_DEFAULT: return FinishingPageDefault(page);
        case IDC_PERFECT_BINDING_SET: return OnSettingDialog(page, 2308, Dlg_PerfectBindingProc);
        case IDC_TAB_SHIFT_SET: return OnSettingDialog(page, 2322, Dlg_TABImageShiftProc);
        }
        return OnField(page, id);
    default:
        return FALSE;
    }
}

// ---- leaving

// A combo the page cannot read refuses the page only when it offers a choice the user can see:
// a hidden combo, or one the description gives no list for, is no reason to keep the page.
BOOL ComboBlocksLeaving(HWND page, int id)
{
    HWND combo = GetDlgItem(page, id);
    return combo && IsWindowVisible(combo) && SendMessageW(combo, CB_GETCOUNT, 0, 0) > 0;
}

// Reads the combos and the count back into the settings and decides whether the sheet may leave
// the page. It stops at the first control that fails; combos read before that one keep their
// stored values.
BOOL FinishingPageKillActive(HWND page)
{
    OEMDEV *oem = Oem(page);
    if (!oem)
        return FALSE;
    s_RangeCheck = TRUE;
    int failed = 0;
    for (int id : kLeaveCombos) {
        // Used below without a null test, so an id in kLeaveCombos must also have a row in
        // kFields.
        const DocPageField *row = FindPageField(kFields, id);
        INT32 value;
        if (ReadPageField(page, row, &value))
            StoreOptionFieldValue((BYTE *)oem + row->offset, row->width, value);
        else if (ComboBlocksLeaving(page, id)) {
            failed = id;
            break;
        }
    }
    // Hidden divided-output controls leave the stored count alone: nothing there can be corrected.
    if (!failed && IsWindowVisible(GetDlgItem(page, IDC_PAGE_LOOP_NUM))) {
        // Only visibility is asked, not the switch, so the count is checked even when divided
        // output is off. This is why OnField replaces an unacceptable count when the switch is
        // turned off.
        UINT count = TypedDivisionCount(page);
        INT32 low, high;
        GetDivisionRange(&low, &high);
        // The unsigned comparison comes first, so a number that does not fit INT32 is refused
        // before the cast: 3000000000 would turn into -1294967296. An empty field arrives here as
        // 0 and is judged by the range.
        if (s_RangeCheck && (count > (UINT)high || !IsDivisionCountInRange((INT32)count, low, high))) {
            ShowMessageStrBoxNum(page, MSG_CAPTION, MSG_RANGE, MSG_RANGE_EXTRA, MB_ICONWARNING, low, high);
            failed = IDC_PAGE_LOOP_NUM;
        } else {
            oem->nPageLoopNum = (SHORT)count;
        }
    }
    s_RangeCheck = FALSE;
    if (failed)
        return DocPageRefuseLeave(page, failed);
    // Reached only when no control has failed, so a refused leave does not touch this setting.
    oem->bPerfectBinding = Checked(page, IDC_PERFECT_BINDING) ? 1 : 0;
    // FALSE lets the sheet go on to the other page; DocPageRefuseLeave sets 1 to hold it here.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, FALSE);
    return FALSE;
}

// The rows WriteClipTestReport works through when OnNotify receives PSN_HELP: a control and its
// kind, and for the combos also a name for the report. CLIP_ROW_END has to stay last.
const ClipTestRow kClipRows[] = {
    {IDC_PRESET_LABEL, CLIP_STATIC},
    CLIP_PRESET_COMBO(IDC_ES_PRESET_COMBO),
    {IDC_ES_SAVE, CLIP_PUSH_BUTTON},
    {IDC_ES_EDIT, CLIP_PUSH_BUTTON},
    {IDC_STAPLE, CLIP_CHECK_BOX},
    CLIP_COMBO(IDC_STAPLE_MODE, L"Staple Combo", 20),
    {IDC_PUNCH, CLIP_CHECK_BOX},
    CLIP_COMBO(IDC_PUNCH_NUM, L"HolePunch Combo", 20),
    {IDC_FOLDING, CLIP_CHECK_BOX},
    CLIP_PICTURE_COMBO(IDC_FOLDING_MODE, L"Folding Combo"),
    {IDC_CENTER_STAPLE, CLIP_CHECK_BOX},
    {IDC_CENTER_ERASE, CLIP_CHECK_BOX},
    {IDC_TRIM, CLIP_CHECK_BOX},
    {IDC_PAGE_LOOP, CLIP_CHECK_BOX},
    {IDC_PAGE_LOOP_LABEL, CLIP_STATIC},
    {IDC_PAGE_LOOP_RANGE, CLIP_STATIC},
    {IDC_OUT_BIN_LABEL, CLIP_STATIC},
    CLIP_COMBO(IDC_OUTPUT_TRAY, L"OutputTray Combo", 20),
    {IDC_OUTPUT_ORDER_LABEL, CLIP_STATIC},
    CLIP_COMBO(IDC_OUTPUT_ORDER, L"OutputOrder Combo", 20),
    {IDC_ARRANGEMENT_LABEL, CLIP_STATIC},
    CLIP_COMBO(IDC_ARRANGEMENT, L"PaperArrangement Combo", 20),
    {IDC_PILE, CLIP_CHECK_BOX},
    {IDC_TANDEM, CLIP_CHECK_BOX},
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
        // 0 accepts the activation; another value would make the sheet turn to a different page.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
        return 0;
    case PSN_KILLACTIVE:
        return FinishingPageKillActive(page);
    case PSN_APPLY:
        // There is nothing left to store here: the handlers write into the settings as the user
        // works, and the sheet sends PSN_KILLACTIVE to the active page before PSN_APPLY.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    case PSN_HELP:
        // The help topic opens only when the report function returns FALSE.
        if (!WriteClipTestReport(page, GetPrinterHandle(Context(page)), L"Finish Tab", kClipRows))
            ShowDriverHelp(page, HELP_CONTEXT, s_Kind.frame.dwHelpTopic);
        return FALSE;
    case UDN_DELTAPOS:
        if (header->idFrom == IDC_PAGE_LOOP_SPIN)
            return DivisionSpinDelta(page, (const NMUPDOWN *)header);
        return FALSE;
    default:
        return FALSE;
    }
}

// ---- owner-drawn items

void FoldPicture(INT32 value, UINT *image, UINT *mask, int *row)
{
    // Adapts FoldingPicture to the callback form that DrawOptionPictureItem takes; the row is
    // always 0.
    FoldingPicture(value, image, mask);
    *row = 0;
}

void DrawFoldingItem(const DRAWITEMSTRUCT *item) { DrawOptionPictureItem(item, FoldPicture); }

BOOL DrawItem(HWND page, const DRAWITEMSTRUCT *item)
{
    switch (item->CtlID) {
    case IDC_FOLDING_MODE:
        DrawFoldingItem(item);
        return TRUE;
    case IDC_STAPLE_MODE:
    case IDC_PUNCH_NUM:
    case IDC_OUTPUT_ORDER:
    case IDC_OUTPUT_TRAY:
    case IDC_ARRANGEMENT:
        DrawOptionEntryItem(item);
        return TRUE;
    default:
        // The preview, the hint mark and the other items that pages have in common are drawn by
        // the skeleton.
        return DocPageDrawCommonItem(&s_Kind, page, item);
    }
}

// Undoes the subclassing from InitPage. WM_DESTROY reaches the page before its child windows are
// destroyed, so the folding combo still exists and can get its own procedure back.
void DestroyPage(HWND page)
{
    SheetWorkArea *work = Work(page);
    if (!work)
        return;
    if (work->hFinishingComboTip) {
        DestroyWindow((HWND)work->hFinishingComboTip);
        work->hFinishingComboTip = NULL;
    }
    HWND fold = GetDlgItem(page, IDC_FOLDING_MODE);
    if (fold && work->pfnFinishingComboProc)
        SetWindowLongPtrW(fold, GWLP_WNDPROC, (LONG_PTR)work->pfnFinishingComboProc);
    // Emptied so that InitPage will subclass the combo again if the same work area serves another
    // opening.
    work->pfnFinishingComboProc = NULL;
}

}  // namespace

// The combos that DrawItem paints each need a row here. The folding items are twice as high as the
// others, 32 against 16, to make room for their pictures.
static const DocPageItemHeight kItemHeights[] = {
    {IDC_FOLDING_MODE, FOLD_ITEM_HEIGHT}, {IDC_STAPLE_MODE, ICON_ITEM_HEIGHT},
    {IDC_PUNCH_NUM, ICON_ITEM_HEIGHT}, {IDC_OUTPUT_ORDER, ICON_ITEM_HEIGHT},
    {IDC_OUTPUT_TRAY, ICON_ITEM_HEIGHT}, {IDC_ARRANGEMENT, ICON_ITEM_HEIGHT}, {0, 0}
};
static const DocPageHandlers kHandlers = {InitPage, OnCommand, OnNotify, DrawItem, DestroyPage, kItemHeights};

// C linkage keeps C++ name mangling out of the exported name.
extern "C" TQ_EXPORT INT_PTR CALLBACK Prc_DocFinishingProc_T2(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DocPageProc(&s_Kind, &kHandlers, page, message, wParam, lParam);
}
