// The Quality page (template 105): colour mode, colour matching, resolution, halftone pattern,
// image compression and the quality switches, the buttons of the colour and font dialogs, and
// the quality view in its preview, over the shared document page steps.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <string.h>
#include <initializer_list>
#include "color_adjust_dlg.h"
#include "color_setting_dlg.h"
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "doc_page.h"
#include "font_overlay_dlgs.h"
#include "icm_dlg.h"
#include "preview.h"
#include "model_info.h"
#include "option_combos.h"
#include "printer_queries.h"
#include "quality_tables.h"
#include "stop_icons.h"
#include "tq_export.h"

using namespace docpage;

namespace {

// In InitPage the _MARK id of a switch is hidden together with the switch itself.
enum QualityControl : int {
    IDC_COLOR_MODE_GROUP = 1292,
    IDC_FULL_COLOR = 1060,
    IDC_GRAYSCALE = 1061,
    IDC_TWO_COLOR_MARK = 2220,
    IDC_COLOR_MODE_LABEL = 1832,
    IDC_COLOR_MODE = 1833,
    IDC_COLOR_MODE_MARK = 2280,
    IDC_TWO_COLORS_LABEL = 1834,
    IDC_TWO_COLORS = 1835,
    IDC_COLOR_ADJUST = 1295,
    IDC_COLOR_MATCH = 1028,
    IDC_COLOR_DETAIL = 1007,
    IDC_RESOLUTION_LABEL = 1165,
    IDC_RESOLUTION = 1013,
    IDC_PATTERN_LABEL = 1304,
    IDC_PATTERN = 1307,
    IDC_COMPRESSION_LABEL = 1299,
    IDC_COMPRESSION = 1300,
    IDC_GLOSSY = 1298,
    IDC_GLOSSY_MARK = 2213,
    IDC_SEPARATION = 1310,
    IDC_SEPARATION_MARK = 1168,
    IDC_TONER_SAVE = 1009,
    IDC_TONER_SAVE_MARK = 1167,
    IDC_POINT4 = 2256,
    IDC_POINT4_MARK = 2257,
    IDC_BARCODE = 2258,
    IDC_BARCODE_MARK = 2259,
    IDC_EDGE = 2347,
    IDC_EDGE_MARK = 2346,
    IDC_EDGE_TYPE = 2348,
    IDC_FONT_SETTING = 1301,
    IDC_QUALITY_OPTION = 1129,
};

#define PAGE_ID 105
#define TEMPLATE_COLOR_ADJUST 146
// MATCH_ICM and MATCH_CUSTOM are the values of nColorMatch for which the detail button opens a
// dialog.
#define MATCH_ICM 7
#define MATCH_CUSTOM 8
#define COLOR_MODE_TWO 2
// Serves both as the icon size in the drawing code and as the item height of the combos.
#define SMALL_ICON 16

// Pairs of a control id and a help number, ended by 0, 0. Controls that belong together share a
// number, as 2257 and 2256 do with 6061.
const DWORD kHelp[] = {
    1199, (DWORD)-1, 1236, (DWORD)-1, 1123, (DWORD)-1, 1131, 9570, 1132, 9570, 1133, 9580, 1134, 9590,
    1069, (DWORD)-1, 1292, 6010, 1060, 6010, 1061, 6010, 1832, 6500, 1833, 6500, 2280, 6500, 1834, 6510,
    1835, 6510, 1295, 6020, 1117, 6030, 1019, 6030, 1028, 6030, 1119, 6040, 1007, 6040, 1135, (DWORD)-1,
    1165, 6050, 1297, 6050, 1013, 6050, 1167, 6060, 1009, 6060, 2257, 6061, 2256, 6061, 2259, 6062,
    2258, 6062, 1168, 6070, 1310, 6070, 1299, 6080, 1300, 6080, 1301, 6090, 1129, 6100, 1304, 6110,
    1307, 6110, 2213, 6120, 1298, 6120, 2347, 6086, 2346, 6086, 2348, 6086, 1074, (DWORD)-1,
    1015, (DWORD)-1, 1016, (DWORD)-1, 1201, 9520, 1130, 11000, 1032, 9510, 0, 0,
};

const INT32 kPermission[] = {1236, 1123, 1130, 1131, 1132, 1133, 1134, 1292, 1060, 1061, 1832, 1833, 1834, 1835,
                             1019, 1028, 1165, 1013, 1304, 1307, 1298, 1310, 1009, 2256, 2258, 1299, 1300,
                             1129, 1032, 0};

// The shared steps get this one static record by address, so like s_MonoDriver it is common to all
// openings of the page in the process.
DocPageKind s_Kind = {{PAGE_ID, PAGE_ID, DispStr_Property_6, kHelp, 6000, kPermission, NULL, TRUE, TRUE, NULL},
                      6,
                      IDC_PAGE_PREVIEW_QUALITY,
                      FALSE};

// Set at every opening: the sheet's printer has a monochrome driver.
BOOL s_MonoDriver;

// Decides which of two sets of controls edits nColorMode: the two combos when TRUE, the full
// colour and grayscale buttons when FALSE. Showing, storing and hiding must all follow the same
// answer.
BOOL TwoColorModel(void) { return HasFeature(&ModelInfo::TwoColor); }

void SetCheck(HWND page, int id, BOOL on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

// The check boxes and the byte each edits.
struct CheckRow {
    int id;
    BYTE OEMDEV::*field;
};
// A row added here is shown by ShowValues and handled by OnCommand at once, but LeavePage names
// the ids it stores and has to be extended separately.
const CheckRow kChecks[] = {
    {IDC_GLOSSY, &OEMDEV::bGlossyMode},     {IDC_TONER_SAVE, &OEMDEV::bTonerSave},
    {IDC_POINT4, &OEMDEV::bPoint4Char},     {IDC_BARCODE, &OEMDEV::bDiminBarcode},
    {IDC_SEPARATION, &OEMDEV::bColorSeparation}, {IDC_EDGE, &OEMDEV::bEdgeType},
};

// ---- the lists

BOOL IsListBox(int id) { return id == IDC_COLOR_MATCH; }

// An item's text: a resolution entry's own name, or the option entry's display name.
void ItemText(int id, const OptionEntry *entry, LPWSTR text, int cch)
{
    // Makes the result an empty string before either branch runs, so `cch` must be at least 1. A
    // null entry goes to the second branch even for the resolution list.
    text[0] = 0;
    if (entry && id == IDC_RESOLUTION)
        lstrcpynW(text, ((const ResolutionEntry *)entry)->szName, cch);
    else
        OptionItemText(entry, text, cch);
}

void AddItem(HWND page, int id, const OptionEntry *entry)
{
    WCHAR text[OPTION_NAME_LONG + 1];
    ItemText(id, entry, text, ARRAYSIZE(text));
    AddOptionItem(page, id, text, entry);
}

// Empties and refills one list from its table. It runs at each activation, so without the reset
// the items would pile up.
void FillStaticList(HWND page, QualityList list)
{
    const int id = kQualityLists[list].controlId;
    // List boxes and combos use different message numbers for the same request, so the kind of
    // control has to be known here.
    SendDlgItemMessageW(page, id, IsListBox(id) ? LB_RESETCONTENT : CB_RESETCONTENT, 0, 0);
    const OptionTable *table = QualityListTable(list);
    for (DWORD i = 0; table && table->entries; i++) {
        const BYTE *entry = OptionTableEntry(table, i);
        // The table carries no count: the loop ends at a null entry or at one whose keyword begins
        // with a zero byte. A table must provide one of the two.
        if (!entry || !entry[offsetof(OptionEntry, szKeyword)])
            break;
        AddItem(page, id, (const OptionEntry *)entry);
    }
}

void FillResolutions(HWND page)
{
    SendDlgItemMessageW(page, IDC_RESOLUTION, CB_RESETCONTENT, 0, 0);
    const ModelInfo *model = Model();
    DWORD n = QualityResolutionCount(model);
    // The step is the size of a ResolutionEntry, not of an OptionEntry. The entries are still
    // handled as option entries afterwards, so both types must begin alike; ItemText casts back to
    // reach szName.
    for (DWORD i = 0; i < n; i++)
        AddItem(page, IDC_RESOLUTION, OptionListAt(model->ResolutionList, sizeof(ResolutionEntry), i));
}

// ---- record to controls

void ShowColorMode(HWND page)
{
    const OEMDEV *oem = Oem(page);
    if (TwoColorModel()) {
        SelectOptionValue(page, IDC_COLOR_MODE, oem->nColorMode);
        SelectOptionValue(page, IDC_TWO_COLORS, oem->nSelectTwoColors);
    } else if (oem->nColorMode == 0 || oem->nColorMode == 1) {
        // Both buttons are written because CheckDlgButton does not clear the other one: mode 1
        // unchecks full colour and checks grayscale. A mode other than 0 or 1 does not get here
        // and leaves both as they were.
        SetCheck(page, IDC_FULL_COLOR, oem->nColorMode == 0);
        SetCheck(page, IDC_GRAYSCALE, oem->nColorMode == 1);
    }
}

// Needs settings to exist and the lists to be filled already, since a value is shown by selecting
// its item.
void ShowValues(HWND page)
{
    OEMDEV *oem = Oem(page);
    ShowColorMode(page);
    SelectOptionValue(page, IDC_COLOR_MATCH, oem->nColorMatch);
    SelectOptionValue(page, IDC_RESOLUTION, oem->byResolution);
    SelectOptionValue(page, IDC_COMPRESSION, oem->nCompressMode);
    SelectOptionValue(page, IDC_PATTERN, oem->nColorPattern);
    SelectOptionValue(page, IDC_EDGE_TYPE, oem->nEdgeType);
    for (const CheckRow &row : kChecks)
        SetCheck(page, row.id, oem->*row.field);
}

// ---- controls to record; each fails only when its list has no selection

BOOL StoreColorMode(HWND page)
{
    OEMDEV *oem = Oem(page);
    if (!TwoColorModel()) {
        // Everything but a checked full colour button counts as grayscale, so this branch cannot
        // fail.
        oem->nColorMode = Checked(page, IDC_FULL_COLOR) ? 0 : 1;
        return TRUE;
    }
    // The two lists are stored independently: one without a selection keeps its own field but
    // still makes the result FALSE, while the other is stored.
    const OptionEntry *mode = ChosenOptionEntry(page, IDC_COLOR_MODE);
    const OptionEntry *pair = ChosenOptionEntry(page, IDC_TWO_COLORS);
    if (mode)
        oem->nColorMode = (BYTE)OptionEntryId(mode);
    if (pair)
        oem->nSelectTwoColors = (BYTE)OptionEntryId(pair);
    return mode && pair;
}

BOOL StoreList(HWND page, QualityList list)
{
    const OptionEntry *entry = ChosenOptionEntry(page, kQualityLists[list].controlId);
    if (!entry)
        return FALSE;
    // The list number picks the field, so the handlers and LeavePage need no code of their own for
    // each list.
    SetQualityListValue(Oem(page), list, OptionEntryId(entry));
    return TRUE;
}

BOOL StoreResolution(HWND page)
{
    const OptionEntry *entry = ChosenOptionEntry(page, IDC_RESOLUTION);
    if (!entry)
        return FALSE;
    // Needs the model as well as the id, so the resolution is not a plain field store;
    // OnResolutionChange saves and restores it through matching routines.
    StoreQualityResolution(Oem(page), Model(), OptionEntryId(entry));
    return TRUE;
}

// ---- the enable routine

void EnableControls(HWND page)
{
    const OEMDEV *oem = Oem(page);
    if (!oem)
        return;
    BOOL twoColor = TwoColorModel();
    // The pair of colours matters only in two-colour mode: on a two-colour model nColorMode 2
    // enables the list, 0 or 1 greys it.
    BOOL pairActive = twoColor && oem->nColorMode == COLOR_MODE_TWO;
    EnableIfVisible(GetDlgItem(page, IDC_TWO_COLORS_LABEL), pairActive);
    EnableIfVisible(GetDlgItem(page, IDC_TWO_COLORS), pairActive);
    // 2220 marks the colour or grayscale group, which two-colour models hide (2280 marks their
    // colour mode): shown with its group only.
    ShowDlgItem(page, IDC_TWO_COLOR_MARK, !twoColor);
    // With a single resolution there is nothing to choose. This relies on the list being filled
    // before the routine runs.
    if (SendDlgItemMessageW(page, IDC_RESOLUTION, CB_GETCOUNT, 0, 0) == 1) {
        EnableWindow(GetDlgItem(page, IDC_RESOLUTION_LABEL), FALSE);
        EnableWindow(GetDlgItem(page, IDC_RESOLUTION), FALSE);
    }
    EnableDeviceWebButton(page, Context(page));
    // Must follow the steps above, because it overrules them: it greys the pair list they may have
    // enabled and hides the mark they may have shown.
    if (s_MonoDriver) {
        for (int id : {IDC_COLOR_MODE_LABEL, IDC_COLOR_MODE, IDC_COLOR_MODE_MARK, IDC_TWO_COLORS_LABEL, IDC_TWO_COLORS,
                       IDC_FULL_COLOR, IDC_GRAYSCALE, IDC_COLOR_MODE_GROUP})
            EnableWindow(GetDlgItem(page, id), FALSE);
        ShowDlgItem(page, IDC_TWO_COLOR_MARK, FALSE);
    }
    DocPageEndEnable(&s_Kind, page);
}

// The end of a handler: the check's answer, hints, the changed state, enable routine and repaint.
template <typename Changed, typename Restore>
BOOL FinishChange(HWND page, int id, Changed changed, Restore restore, BOOL repaint)
{
    // The handler has already stored the new value. On a refusal `restore` has to put back both
    // the field and its control, before the hints and `changed` look at the settings.
    if (IsCheckRefused(DocPageCheck(&s_Kind, page, (WORD)id)))
        restore();
    DocPageHints(&s_Kind, page);
    // Asked after the possible restore, so a refused change compares equal to the kept value and
    // does not mark the page as changed.
    if (changed())
        DocPageChanged(page);
    EnableControls(page);
    if (repaint)
        DocPageRepaint(page, NULL);
    // The command counts as handled even when the change was refused.
    return TRUE;
}

// ---- initialisation and activation

void InitPage(HWND page, LPARAM lParam)
{
    // Comes first, as it yields the context from which the printer handle is taken.
    PageContext *context = DocPageBeginInit(&s_Kind, page, lParam);
    WCHAR printer[PRINTER_NAME_UNITS] = {};
    HANDLE handle = GetPrinterHandle(context);
    GetPrinterNameText(handle, printer, ARRAYSIZE(printer));
    // Must be set before EnableControls first runs, which happens when the page is activated after
    // this initialisation.
    s_MonoDriver = IsMonoDriver(handle, printer);
    if (!HasFeature(&ModelInfo::Dlg_ColorAdjust))
        ShowDlgItem(page, IDC_COLOR_ADJUST, FALSE);
    // Hidden on every model, yet the controls still carry their settings: RefillPage shows the
    // stored values in them and LeavePage reads them back.
    for (int id : {IDC_SEPARATION, IDC_SEPARATION_MARK, IDC_EDGE, IDC_EDGE_MARK, IDC_EDGE_TYPE})
        ShowDlgItem(page, id, FALSE);
    // Exactly one of the two sets of colour mode controls stays visible, in step with
    // TwoColorModel.
    BOOL twoColor = TwoColorModel();
    for (int id : {IDC_COLOR_MODE_LABEL, IDC_COLOR_MODE, IDC_COLOR_MODE_MARK, IDC_TWO_COLORS_LABEL, IDC_TWO_COLORS})
        ShowDlgItem(page, id, twoColor);
    for (int id : {IDC_COLOR_MODE_GROUP, IDC_FULL_COLOR, IDC_GRAYSCALE, IDC_TWO_COLOR_MARK})
        ShowDlgItem(page, id, !twoColor);
    // Each row ties a model flag to the controls that are hidden when the model lacks it. A 0
    // fills the place of a missing second control and is skipped by the loop.
    const struct {
        DWORD ModelInfo::*flag;
        int ids[2];
    } kFeatures[] = {
        {&ModelInfo::PatternQuality, {IDC_PATTERN_LABEL, IDC_PATTERN}},
        {&ModelInfo::ImageCompression, {IDC_COMPRESSION_LABEL, IDC_COMPRESSION}},
        {&ModelInfo::GlossyMode, {IDC_GLOSSY, IDC_GLOSSY_MARK}},
        {&ModelInfo::TonerSave, {IDC_TONER_SAVE, IDC_TONER_SAVE_MARK}},
        {&ModelInfo::Point4Character, {IDC_POINT4, IDC_POINT4_MARK}},
        {&ModelInfo::DiminBarcode, {IDC_BARCODE, IDC_BARCODE_MARK}},
        {&ModelInfo::QualityOption, {IDC_QUALITY_OPTION, 0}},
    };
    for (const auto &f : kFeatures)
        if (!HasFeature(f.flag))
            for (int id : f.ids)
                if (id)
                    ShowDlgItem(page, id, FALSE);
    // The rows hidden for good close within their column: the colour column runs from the colour
    // mode to the resolution's label, the quality column from there to the page's edge.
    CloseHiddenColumnRows(page, 0, PageColumn(page, IDC_COLOR_MODE_LABEL, IDC_RESOLUTION_LABEL));
    // Both columns are closed only after all the hiding above, because the closing goes by what is
    // hidden at that time.
    CloseHiddenColumnRows(page, 0, PageColumn(page, IDC_RESOLUTION_LABEL, 0));
}

void RefillPage(HWND page)
{
    HWND match = GetDlgItem(page, IDC_COLOR_MATCH);
    // Drawing is held back while the list box is emptied and refilled, which avoids flicker.
    SendMessageW(match, WM_SETREDRAW, FALSE, 0);
    FillStaticList(page, QUALITY_LIST_COLOR_MATCH);
    SendMessageW(match, WM_SETREDRAW, TRUE, 0);
    FillResolutions(page);
    FillStaticList(page, QUALITY_LIST_COMPRESSION);
    FillStaticList(page, QUALITY_LIST_EDGE_TYPE);
    FillStaticList(page, QUALITY_LIST_PATTERN);
    // The two combos are filled only on models that show them; elsewhere ShowColorMode and
    // StoreColorMode use the buttons instead.
    if (TwoColorModel()) {
        FillStaticList(page, QUALITY_LIST_COLOR_MODE);
        FillStaticList(page, QUALITY_LIST_TWO_COLORS);
    }
    // The order counts: the values need their items to be there, and EnableControls reads the
    // number of resolutions from the filled list.
    ShowValues(page);
    EnableControls(page);
    // Turning redraw back on does not paint what was added meanwhile, so the list box is
    // invalidated explicitly.
    InvalidateRect(match, NULL, TRUE);
}

// ---- change handlers

BOOL OnColorModeClick(HWND page)
{
    OEMDEV *oem = Oem(page);
    // Taken before the store, since both the comparison and the restore below depend on the old
    // mode.
    const BYTE kept = oem->nColorMode;
    StoreColorMode(page);
    // The check is told the button that is now checked, not the one named in the command.
    return FinishChange(page, Checked(page, IDC_FULL_COLOR) ? IDC_FULL_COLOR : IDC_GRAYSCALE,
                        [&] { return oem->nColorMode != kept; },
                        [&] {
                            oem->nColorMode = kept;
                            ShowColorMode(page);
                        },
                        TRUE);
}

// A list of the static rows: its field kept, stored, put back and shown again on a refusal.
BOOL OnListChange(HWND page, QualityList list, BOOL repaint)
{
    OEMDEV *oem = Oem(page);
    const int id = kQualityLists[list].controlId;
    // The value is read through the list number, so this one handler serves each list of the
    // static rows.
    const INT32 kept = GetQualityListValue(oem, list);
    // Without a selection nothing is stored; the field then equals `kept` and no change is
    // reported.
    StoreList(page, list);
    return FinishChange(page, id, [&] { return GetQualityListValue(oem, list) != kept; },
                        [&] {
                            SetQualityListValue(oem, list, kept);
                            SelectOptionValue(page, id, kept);
                        },
                        repaint);
}

BOOL OnResolutionChange(HWND page)
{
    OEMDEV *oem = Oem(page);
    // The whole resolution record is saved, not just byResolution, so that a refusal undoes
    // everything the store may have set; byResolution alone decides whether the page changed.
    const QualityResolution kept = SaveQualityResolution(oem);
    StoreResolution(page);
    return FinishChange(page, IDC_RESOLUTION, [&] { return oem->byResolution != kept.byResolution; },
                        [&] {
                            RestoreQualityResolution(oem, &kept);
                            SelectOptionValue(page, IDC_RESOLUTION, kept.byResolution);
                        },
                        FALSE);
}

BOOL OnCheckChange(HWND page, const CheckRow &row)
{
    OEMDEV *oem = Oem(page);
    const BYTE kept = oem->*row.field;
    oem->*row.field = Checked(page, row.id);
    return FinishChange(page, row.id, [&] { return oem->*row.field != kept; },
                        [&] {
                            oem->*row.field = kept;
                            // CheckDlgButton raises no click notification, so putting the box back
                            // does not run this handler again.
                            SetCheck(page, row.id, kept);
                        },
                        TRUE);
}

// ---- buttons

BOOL OnColorDetail(HWND page)
{
    // The stored match value picks the dialog: 7 opens the ICM dialog and 8 the colour setting
    // dialog. Other values open none, but the controls and the preview are still refreshed.
    const OEMDEV *oem = Oem(page);
    INT_PTR result = 0;
    if (oem->nColorMatch == MATCH_ICM)
        result = DocPageOpenDialog(page, IDD_ICM_SETTING, Dlg_ICMProc);
    else if (oem->nColorMatch == MATCH_CUSTOM) {
        // Result 1 of this dialog marks the page as changed here; the ICM dialog's result is not
        // used.
        result = OpenColorSettingDialog(page, Context(page), Dlg_ColorSettingProc);
        if (result == 1)
            DocPageChanged(page);
    }
    (void)result;
    EnableControls(page);
    DocPageRepaint(page, NULL);
    return TRUE;
}

BOOL OnColorAdjust(HWND page)
{
    if (DocPageOpenDialog(page, TEMPLATE_COLOR_ADJUST, Dlg_ColorAdjustProc) == 1)
        EnableControls(page);
    // The preview is repainted whatever the dialog returned, while the enable states are renewed
    // only for result 1.
    DocPageRepaint(page, NULL);
    return TRUE;
}

BOOL OnFontSetting(HWND page)
{
    if (DocPageOpenDialog(page, IDD_FONT_SETTING, Dlg_FontSettingProc) == 1)
        EnableControls(page);
    return TRUE;
}

BOOL OnDefault(HWND page)
{
    OEMDEV *oem = Oem(page);
    const OEMDEV *defaults = GetDefaultOEMDevPtr(Context(page));
    SetDlgFocus(page, IDC_PAGE_DEFAULT);
    if (!oem || !defaults)
        return TRUE;
    // The copy reports whether anything differed, and DocPageEndDefault is given that answer. The
    // controls are shown from the settings first, so they agree by the time it runs.
    BOOL changed = CopyQualityDefaults(oem, defaults);
    ShowValues(page);
    DocPageEndDefault(&s_Kind, page, changed);
    EnableControls(page);
    DocPageRepaint(page, NULL);
    return TRUE;
}

BOOL OnCommand(HWND page, WPARAM wParam)
{
    // The handlers below use the settings without testing them, so a command arriving without a
    // context or settings must stop here.
    if (!DocPageHasContext(page) || !Oem(page))
        return FALSE;
    const int id = LOWORD(wParam);
    switch (HIWORD(wParam)) {
    case LBN_SELCHANGE:
        // The id test is needed because CBN_SELCHANGE has the same number as LBN_SELCHANGE: the
        // combos' selection changes land here too and are turned away.
        return id == IDC_COLOR_MATCH && OnListChange(page, QUALITY_LIST_COLOR_MATCH, TRUE);
    // Combos act once a choice is accepted, not while the user moves through the open list.
    case CBN_SELENDOK:
        switch (id) {
        case IDC_COLOR_MODE: return OnListChange(page, QUALITY_LIST_COLOR_MODE, TRUE);
        case IDC_TWO_COLORS: return OnListChange(page, QUALITY_LIST_TWO_COLORS, TRUE);   // the preview shows the pair
        case IDC_RESOLUTION: return OnResolutionChange(page);
        case IDC_PATTERN: return OnListChange(page, QUALITY_LIST_PATTERN, FALSE);
        case IDC_COMPRESSION: return OnListChange(page, QUALITY_LIST_COMPRESSION, FALSE);
        case IDC_EDGE_TYPE: return OnListChange(page, QUALITY_LIST_EDGE_TYPE, FALSE);
        }
        return FALSE;
    case BN_CLICKED:
        switch (id) {
        case IDC_FULL_COLOR:
        case IDC_GRAYSCALE: return OnColorModeClick(page);
        case IDC_COLOR_DETAIL: return OnColorDetail(page);
        case IDC_COLOR_ADJUST: return OnColorAdjust(page);
        case IDC_FONT_SETTING: return OnFontSetting(page);
        case IDC_PAGE_DEFAULT: return OnDefault(page);
        }
        // What is left can only be a check box, so its row supplies the field for the common
        // handler.
        for (const CheckRow &row : kChecks)
            if (row.id == id)
                return OnCheckChange(page, row);
        return FALSE;
    default:
        return FALSE;
    }
}

// ---- leaving

void LeavePage(HWND page)
{
    // Writes the controls into the settings directly, without the check or the hints. A list
    // without a selection leaves its field alone, and the results of the store routines are not
    // needed.
    OEMDEV *oem = Oem(page);
    StoreColorMode(page);
    StoreList(page, QUALITY_LIST_COLOR_MATCH);
    StoreResolution(page);
    // Names five of the six rows; the edge box is stored further down, next to its type list.
    for (int id : {IDC_GLOSSY, IDC_TONER_SAVE, IDC_POINT4, IDC_BARCODE, IDC_SEPARATION})
        for (const CheckRow &row : kChecks)
            if (row.id == id)
                oem->*row.field = Checked(page, id);
    StoreList(page, QUALITY_LIST_COMPRESSION);
    StoreList(page, QUALITY_LIST_PATTERN);
    oem->bEdgeType = Checked(page, IDC_EDGE);
    StoreList(page, QUALITY_LIST_EDGE_TYPE);
}

INT_PTR OnNotify(HWND page, const NMHDR *header)
{
    switch (header->code) {
    case PSN_SETACTIVE:
        // Activation refills the lists and shows the settings anew each time, so the controls
        // follow changes made while another page was active.
        DocPageActivate(&s_Kind, page);
        RefillPage(page);
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
        return TRUE;
    case PSN_KILLACTIVE:
        // LeavePage uses the settings without a test of its own.
        if (Oem(page))
            LeavePage(page);
        // FALSE as the message result lets the sheet leave the page.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, FALSE);
        return FALSE;
    // Nothing is stored here: the sheet sends PSN_KILLACTIVE to the active page before PSN_APPLY,
    // so LeavePage has already run.
    case PSN_APPLY:
        SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    default:
        return DocPageCommonMessage(&s_Kind, page, WM_NOTIFY, 0, (LPARAM)header);
    }
}

// ---- owner-drawn items

// The colour-matching list: the warning icon of an unavailable row, then the text after it.
BOOL DrawMatchItem(const DRAWITEMSTRUCT *item)
{
    if (item->itemID != (UINT)-1 && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        FillItemBackground(item);
        // Zeroed so that an item without data counts as unmarked and gets no icon.
        OptionEntry head = {};
        if (item->itemData && item->itemData != (ULONG_PTR)LB_ERR)
            memcpy(&head, (const void *)item->itemData, sizeof head);
        int base = LOWORD(GetDialogBaseUnits());
        // Disabled wins over selected, so a greyed list keeps grey text even on its selected row.
        int colour = (item->itemState & ODS_DISABLED) ? COLOR_GRAYTEXT
                     : (item->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHTTEXT
                                                        : COLOR_WINDOWTEXT;
        SetBkMode(item->hDC, TRANSPARENT);
        COLORREF oldText = SetTextColor(item->hDC, GetSysColor(colour));
        if (head.dwMarked) {
            // A shared icon belongs to the system and must not be destroyed, so nothing is
            // released after drawing.
            HICON icon = (HICON)LoadImageW(NULL, MAKEINTRESOURCEW(head.wIcon), IMAGE_ICON, SMALL_ICON, SMALL_ICON,
                                           LR_SHARED);
            // Centres the icon in the row: a height of 20 leaves (20 - 16) / 2 = 2 pixels above
            // it.
            int top = item->rcItem.top + (item->rcItem.bottom - item->rcItem.top - SMALL_ICON) / 2;
            if (icon)
                DrawIconEx(item->hDC, item->rcItem.left + base / 2, top, icon, SMALL_ICON, SMALL_ICON, 0, NULL,
                           DI_NORMAL);
        }
        WCHAR text[OPTION_NAME_LONG + 1] = {};
        OptionItemText(item->itemData && item->itemData != (ULONG_PTR)LB_ERR ? (const OptionEntry *)item->itemData
                                                                             : NULL,
                       text, ARRAYSIZE(text));
        RECT box = item->rcItem;
        // The text starts at the same place with or without an icon, so the rows line up. With a
        // base width of 8 the icon covers 4 to 20 and the text begins at 8 + 16 = 24; a width of 7
        // is rounded down to 6 and gives 22.
        box.left += (base & ~1) + SMALL_ICON;
        DrawTextW(item->hDC, text, -1, &box, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        // The device context belongs to the list box, so its text colour is put back.
        SetTextColor(item->hDC, oldText);
    }
    // DrawFocusRect inverts pixels: drawing it a second time removes it, so it is tied to the
    // focus action alone.
    if (item->itemAction & ODA_FOCUS)
        DrawFocusRect(item->hDC, &item->rcItem);
    return TRUE;
}

BOOL DrawItem(HWND page, const DRAWITEMSTRUCT *item)
{
    switch (item->CtlID) {
    case IDC_COLOR_MODE:
    case IDC_TWO_COLORS:
    case IDC_RESOLUTION:
    case IDC_PATTERN:
    case IDC_COMPRESSION:
    case IDC_EDGE_TYPE: {
        // Starts empty, so an item without data is drawn with no text.
        WCHAR text[OPTION_NAME_LONG + 1] = {};
        if (item->itemData && item->itemData != (ULONG_PTR)CB_ERR)
            ItemText((int)item->CtlID, (const OptionEntry *)item->itemData, text, ARRAYSIZE(text));
        return DocPageDrawOptionItem(item, text);
    }
    case IDC_COLOR_MATCH:
        return DrawMatchItem(item);
    default:
        return DocPageDrawCommonItem(&s_Kind, page, item);
    }
}

}  // namespace

// Ended by a row with id 0. The combos alone are listed; the colour-matching list box has no row.
static const DocPageItemHeight kItemHeights[] = {
    {IDC_COLOR_MODE, SMALL_ICON}, {IDC_TWO_COLORS, SMALL_ICON}, {IDC_RESOLUTION, SMALL_ICON},
    {IDC_PATTERN, SMALL_ICON}, {IDC_COMPRESSION, SMALL_ICON}, {IDC_EDGE_TYPE, SMALL_ICON}, {0, 0}
};
static const DocPageHandlers kHandlers = {InitPage, OnCommand, OnNotify, DrawItem, NULL, kItemHeights};

// Handles no message itself: the shared procedure receives the page's kind and the table of
// handlers.
extern "C" TQ_EXPORT INT_PTR CALLBACK Prc_DocQualityProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DocPageProc(&s_Kind, &kHandlers, page, message, wParam, lParam);
}
