// The Basics page (template 100): its controls, the fields they edit, its handlers, validation on
// leaving and the apply step, over the shared document page steps.
#include "basics_page.h"

#include <commctrl.h>
#include <prsht.h>
#include <string.h>
#include "auth_dialogs.h"
#include "basics_settings.h"
#include "layout_settings.h"
#include "dialog_routines.h"
#include "dialog_ui.h"
#include "do_constraints.h"
#include "disp_string_tables.h"
#include "doc_page.h"
#include "device_option_defs.h"
#include "devmode_normalize.h"
#include "hint_ui.h"
#include "message_box.h"
#include "model_info.h"
#include "numeric_field.h"
#include "option_combos.h"
#include "option_tables.h"
#include "paper_extent.h"
#include "paper_geometry.h"
#include "paper_size_list.h"
#include "printer_pages.h"
#include "preview_overrides.h"
#include "settings_queries.h"
#include "stop_icons.h"
#include "ui_startup.h"
#include "user_paper_dlg.h"
#include "web_service_session.h"

using namespace docpage;

namespace {

// The ids are also used as ranges: CheckRadioButton clears 1020 to 1023 before it checks portrait
// or landscape, and 1227 to 1228 for the zoom mode. Each pair must keep its lower id first, and no
// other radio button of the page may take an id between them. The help and permission tables
// repeat the ids as plain numbers, so a changed id has to be changed there too.
enum BasicsControl : int {
    IDC_PAPER = 1000,
    IDC_PAPER_LABEL = 1001,
    IDC_MEDIA = 1003,
    IDC_MEDIA_LABEL = 1005,
    IDC_TRAY = 1006,
    IDC_TRAY_LABEL = 1008,
    IDC_COPIES = 1011,
    IDC_COPIES_UPDOWN = 1012,
    IDC_COLLATE = 1014,
    IDC_JOB_OFFSET = 1018,
    IDC_PORTRAIT = 1020,
    IDC_LANDSCAPE = 1023,
    IDC_ZOOM = 1033,
    IDC_OUT_PAPER = 1040,
    IDC_MEDIA_MARK = 1108,
    IDC_COPIES_RANGE = 1126,
    IDC_OUTPUT_METHOD = 1138,
    IDC_PAPER_ARROW = 1141,
    IDC_JOB_OFFSET_PICTURE = 1145,
    IDC_PAPER_OPTION1 = 1193,
    IDC_PAPER_OPTION2 = 1194,
    IDC_PAPER_OPTION1_MARK = 1195,
    IDC_PAPER_OPTION2_MARK = 1196,
    IDC_COLLATE_PICTURE = 1203,
    IDC_ZOOM_UPDOWN = 1206,
    IDC_ORIENTATION_PICTURE = 1211,
    IDC_USER_SETTING = 1285,
    IDC_ZOOM_AUTO = 1227,
    IDC_ZOOM_MANUAL = 1228,
    IDC_PAPER_SETTING = 1287,
    IDC_AUTO_PAPER_SETTING = 1898,
    IDC_AUTHENTICATION = 2170,
    IDC_JOB_OFFSET_MARK = 2242,
    IDC_BORDERLESS = 2500,
    IDC_AUTHENTICATION_MARK = 2504,
};

// Bitmaps of the image library (each image's mask is the next id).
enum BasicsPicture : UINT {
    BMP_PORTRAIT = 192,
    BMP_LANDSCAPE = 408,
    BMP_ARROW = 431,
    BMP_COLLATE_ON = 194,
    BMP_COLLATE_OFF = 196,
    BMP_JOB_OFFSET_ON = 6073,
    BMP_JOB_OFFSET_OFF = 6075,
    BMP_MEDIA_STOP = 198,
    // The picture for an output method that has no case of its own in OutputMethodImage.
    BMP_METHOD_OTHER = 767,
    BMP_METHOD_UNAVAILABLE = 779,
};

#define PAGE_ID 100
// Covers the bits 0x02 and 0x04. OnPaperChange clears both and then sets 0x02 for the output size
// alone, so flags of 0x07 become 0x03 for the output size and 0x01 for the document size.
#define DIALOG_FLAGS_USER_PAPER 0x06
#define DIALOG_FLAG_USER_PAPER_OUT 0x02
#define CHG_MESSAGE_CAPTION 0
#define CHG_MESSAGE_QUESTION 1
#define CHG_MESSAGE_POSTER_ZOOM 73
#define MSG_CAPTION 1
#define MSG_RANGE 2
#define MSG_ZOOM_RANGE 10
#define MSG_COPIES_RANGE 11

// Pairs of a control id and its help number, closed by a pair of zeros. Controls that belong
// together share a number, as the zoom's 1227, 1228, 1033 and 1206 all do with 1060. An entry must
// be added as a whole pair before the closing zeros, or all the pairs after it shift.
const DWORD kHelp[] = {
    1199, (DWORD)-1, 1235, (DWORD)-1, 1123, (DWORD)-1, 1131, 9570, 1132, 9570, 1133, 9580, 1134, 9590,
    1069, (DWORD)-1, 1140, 1110, 1136, 1110, 1138, 1110, 1285, 1130, 1063, 1010, 1211, 1010, 1020, 1020,
    1023, 1030, 1001, 1040, 1000, 1040, 1141, 1050, 1036, 1050, 1040, 1050, 1178, 1060, 1115, 1060,
    1227, 1060, 1228, 1060, 1033, 1060, 1206, 1060, 1067, 1060, 1135, (DWORD)-1, 1064, 1090, 1011, 1090,
    1012, 1090, 1126, 1090, 1111, 1100, 1203, 1100, 1014, 1100, 1145, 1140, 1018, 1140, 2242, 1140,
    1005, 1080, 1003, 1080, 1108, 1080, 1110, 1070, 1008, 1070, 1006, 1070, 1898, 1160, 1287, 1150,
    1195, 1135, 1193, 1135, 1196, 1136, 1194, 1136, 2170, 1132, 2504, 1132, 1074, (DWORD)-1,
    1015, (DWORD)-1, 1016, (DWORD)-1, 1201, 9520, 1032, 9510, 1130, 11000, 0, 0,
};

// Control ids ended by a zero, so a new id goes before that zero. DocPageApplyPermission gets the
// list through s_Kind.
const INT32 kPermission[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 1001, 1000, 1036, 1040, 1063,
                             1020, 1023, 1005, 1003, 1008, 1006, 1064, 1011, 1012, 1126, 1014, 1018,
                             1178, 1227, 1228, 1033, 1206, 1067, 1136, 1138, 1032, 0};

// The one descriptor this page hands to the shared steps, from DocPageBeginInit to DocPageProc.
// The help and permission tables travel in it.
DocPageKind s_Kind = {{PAGE_ID, PAGE_ID, DispStr_Property_1, kHelp, 1000, kPermission, NULL, TRUE, TRUE, NULL},
                      1,
                      IDC_PAGE_PREVIEW,
                      FALSE};

// An Enter key held on a drop-down list sends its selection twice: the detail dialog opens on
// every second one. One for each list, for the process.
DWORD s_PaperToggle, s_OutPaperToggle, s_OutputMethodToggle;

// Set while the page puts record values into its own edit fields: their change notifications
// carry nothing the user typed.
BOOL s_Showing;



// A paper list into its combo, the user-defined size last.
void FillPaperCombo(HWND page, int id, PaperListEntry *list, DWORD count)
{
    // Without a list the combo is left as it is: this return comes before the reset, so earlier
    // items stay.
    if (!list || !count)
        return;
    // The page is refilled at each activation and after some dialogs, so the old items must go
    // first or every size would appear again.
    SendDlgItemMessageW(page, id, CB_RESETCONTENT, 0, 0);
    // Held back during the loop and added after it, which puts it last. Should the list hold the
    // user code twice, the later entry is the one shown.
    const PaperListEntry *user = NULL;
    // An entry whose dwSize is zero ends the list even when count says there are more. DrawItem
    // reads the name through the item's data as a PaperListEntry, so the list has to stay in place
    // while the combo shows it.
    for (DWORD i = 0; i < count && list[i].dwSize; i++) {
        if (list[i].nId == PAPER_CODE_USER)
            user = &list[i];
        else
            AddOptionItem(page, id, list[i].szName, &list[i]);
    }
    if (user)
        AddOptionItem(page, id, user->szName, user);
}

// ---- show steps: record to controls

void ShowPaper(HWND page, int id)
{
    OEMDEV *oem = Oem(page);
    OEMDEV *defaults = GetDefaultOEMDevPtr(Context(page));
    if (!oem)
        return;
    // A pointer to the side's field, so that the fallback below can write the record through it as
    // well as read it.
    SHORT *field = id == IDC_PAPER ? &oem->nPaperSize : &oem->nOutPaperSize;
    // Showing can change the record: a size the list does not offer is replaced by the one from
    // the defaults, and that one is selected instead. Without a defaults record the stored size
    // stays.
    if (!SelectOptionValue(page, id, *field)) {
        if (defaults)
            *field = id == IDC_PAPER ? defaults->nPaperSize : defaults->nOutPaperSize;
        SelectOptionValue(page, id, *field);
    }
    // Done after the fallback, so the code passed on is the one that remains in the record. The
    // output size is not passed on.
    if (id == IDC_PAPER)
        SetServerPaperSize(Context(page), oem->nPaperSize);
}

// On models with tray settings, a tray other than the automatic one shows the media stored for
// that tray and not the record's nMediaType. A negative answer from TrayStoredMedia means there is
// none to show, and the list keeps its selection.
void ShowMedia(HWND page)
{
    OEMDEV *oem = Oem(page);
    if (!oem)
        return;
    if (HasFeature(&ModelInfo::PaperSourceTraySetting) && oem->nDefaultSource != BASICS_TRAY_AUTO) {
        INT32 media = TrayStoredMedia(oem, oem->nDefaultSource);
        if (media >= 0)
            SelectOptionValue(page, IDC_MEDIA, media);
        return;
    }
    SelectOptionValue(page, IDC_MEDIA, oem->nMediaType);
}

// Writes the edit field and its up-down control as one step under s_Showing. Setting the text
// sends EN_CHANGE before the call returns, and OnCommand drops it while the flag is set; without
// the flag, showing a value would run the change handler as if the user had typed it.
void ShowNumber(HWND page, int edit, int updown, INT32 value)
{
    s_Showing = TRUE;
    SetDlgItemInt(page, edit, (UINT)value, TRUE);
    // UDM_SETPOS takes a 16-bit position in the low word, hence the cast to WORD.
    SendDlgItemMessageW(page, updown, UDM_SETPOS, 0, MAKELPARAM((WORD)value, 0));
    s_Showing = FALSE;
}

void ShowZoomMode(HWND page)
{
    OEMDEV *oem = Oem(page);
    CheckRadioButton(page, IDC_ZOOM_AUTO, IDC_ZOOM_MANUAL, oem->bScaleAuto ? IDC_ZOOM_AUTO : IDC_ZOOM_MANUAL);
}

// Any stored value other than ORIENT_LANDSCAPE shows as portrait.
void ShowOrientation(HWND page)
{
    OEMDEV *oem = Oem(page);
    CheckRadioButton(page, IDC_PORTRAIT, IDC_LANDSCAPE,
                     oem->nOrientation == ORIENT_LANDSCAPE ? IDC_LANDSCAPE : IDC_PORTRAIT);
}

// Needs a record, which it does not test for: RefillPage and OnDefault do so before they call it.
// The lists must be filled by then, because their entries are selected by value. Through ShowPaper
// it can also replace a paper size that is not in its list.
void ShowAll(HWND page)
{
    OEMDEV *oem = Oem(page);
    ShowPaper(page, IDC_PAPER);
    ShowPaper(page, IDC_OUT_PAPER);
    ShowOrientation(page);
    ShowZoomMode(page);
    ShowNumber(page, IDC_ZOOM, IDC_ZOOM_UPDOWN, oem->nScale);
    SelectOptionValue(page, IDC_TRAY, oem->nDefaultSource);
    ShowMedia(page);
    SelectOptionValue(page, IDC_OUTPUT_METHOD, oem->nOutputMethod);
    ShowNumber(page, IDC_COPIES, IDC_COPIES_UPDOWN, oem->nCopies);
    CheckDlgButton(page, IDC_COLLATE, oem->bCollate ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_JOB_OFFSET, oem->bJobOffset ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_PAPER_OPTION1, oem->bPaperOption1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_PAPER_OPTION2, oem->bPaperOption2 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_BORDERLESS, oem->bBasicsCheck == 1 ? BST_CHECKED : BST_UNCHECKED);
}

// ---- store steps: controls to record; FALSE where leaving the page must stop

BOOL Validating(HWND page)
{
    // LeavePage sets this flag around its store steps. At other times the steps take numbers
    // unchecked, because a number being typed passes through values that may be out of range, such
    // as 1 and 10 on the way to 100.
    SheetWorkArea *work = GetSheetWorkArea(Context(page));
    return work && work->bValidating;
}

// Fails when the work area has no paper list, since there is then nothing to choose from. A list
// without a selection is no failure: the record keeps its size and leaving goes on.
BOOL StorePaper(HWND page)
{
    SheetWorkArea *work = GetSheetWorkArea(Context(page));
    const OptionEntry *entry = ChosenOptionEntry(page, IDC_PAPER);
    if (!work || !work->pPaperSizeList || !work->cPaperSizeList)
        return FALSE;
    return entry ? StoreDocumentPaper(Context(page), OptionEntryId(entry)) : TRUE;
}

BOOL StoreOutPaper(HWND page)
{
    const OptionEntry *entry = ChosenOptionEntry(page, IDC_OUT_PAPER);
    return entry ? StoreOutputPaper(Context(page), OptionEntryId(entry)) : TRUE;
}

// The text is read as an unsigned number, and an empty field reads as 0. While the user types,
// that value goes into the record as it is; on leaving, a value outside BASICS_ZOOM_MIN to
// BASICS_ZOOM_MAX brings the message and leaves nScale untouched.
BOOL StoreZoom(HWND page)
{
    UINT value = GetDlgItemInt(page, IDC_ZOOM, NULL, FALSE);
    if (Validating(page) && (value < BASICS_ZOOM_MIN || value > BASICS_ZOOM_MAX)) {
        ShowMessageStrBoxNum(page, MSG_CAPTION, MSG_RANGE, MSG_ZOOM_RANGE, MB_ICONWARNING, BASICS_ZOOM_MIN,
                             BASICS_ZOOM_MAX);
        return FALSE;
    }
    Oem(page)->nScale = (SHORT)value;
    return TRUE;
}

// Declared here because StoreOrientation calls it before its definition.
void EnableControls(HWND page);

// The settings the orientation drags along; each change is reported at once.
void RunOrientationNormalisers(HWND page)
{
    PageContext *context = Context(page);
    OEMDEV *oem = Oem(page);
    // The initialiser runs all four, in this order, whatever each returns. Joining the calls with
    // || instead would stop at the first TRUE and leave the rest undone.
    BOOL changed[] = {NormalizeSheetBindingPos(context), NormalizeNupStyle(oem), NormalizeBookletBinding(oem),
                      NormalizeCombination(oem)};
    for (BOOL c : changed) {
        if (!c)
            continue;
        DocPageChanged(page);
        InvalidateRect(page, NULL, FALSE);
    }
}

// Writes the orientation to the record and to the public DEVMODE. The normalisers and the enable
// routine follow on a real change only, so LeavePage can call this on an unchanged page without
// marking it as changed.
void StoreOrientation(HWND page)
{
    OEMDEV *oem = Oem(page);
    BYTE value = IsDlgButtonChecked(page, IDC_PORTRAIT) == BST_CHECKED ? ORIENT_PORTRAIT : ORIENT_LANDSCAPE;
    // Has to be read before the store, or the comparison below would never find a change.
    BYTE old = oem->nOrientation;
    oem->nOrientation = value;
    if (DEVMODEW *dm = PublicDm(page))
        dm->dmOrientation = value;
    if (value != old) {
        RunOrientationNormalisers(page);
        EnableControls(page);
    }
}

// On models with MediaTypeDetail the media list is hidden by InitPage, so its selection must not
// reach the record. On other models the list may be showing the media of the chosen tray, and that
// is then what gets stored.
void StoreMedia(HWND page)
{
    if (HasFeature(&ModelInfo::MediaTypeDetail))
        return;
    const OptionEntry *entry = ChosenOptionEntry(page, IDC_MEDIA);
    if (!entry)
        return;
    Oem(page)->nMediaType = (SHORT)OptionEntryId(entry);
    if (DEVMODEW *dm = PublicDm(page))
        dm->dmMediaType = (DWORD)OptionEntryId(entry);
}

void StoreTray(HWND page)
{
    const OptionEntry *entry = ChosenOptionEntry(page, IDC_TRAY);
    if (!entry)
        return;
    Oem(page)->nDefaultSource = (SHORT)OptionEntryId(entry);
    if (DEVMODEW *dm = PublicDm(page))
        dm->dmDefaultSource = (SHORT)OptionEntryId(entry);
}

// The range test reads the edit field's text, while the number stored comes from the up-down
// control. UDM_GETPOS makes that control take its position from its buddy's text first, which is
// how a typed number gets here. The test applies only while LeavePage is validating, so
// OnCopiesChange cannot be refused by it.
BOOL StoreCopies(HWND page)
{
    const ModelInfo *model = Model();
    if (Validating(page) && model) {
        INT value = (INT)GetDlgItemInt(page, IDC_COPIES, NULL, TRUE);
        if (value < model->CopiesMin || value > model->CopiesMax) {
            ShowMessageStrBoxNum(page, MSG_CAPTION, MSG_RANGE, MSG_COPIES_RANGE, MB_ICONWARNING, model->CopiesMin,
                                 model->CopiesMax);
            return FALSE;
        }
    }
    WORD copies = LOWORD(SendDlgItemMessageW(page, IDC_COPIES_UPDOWN, UDM_GETPOS, 0, 0));
    Oem(page)->nCopies = copies;
    if (DEVMODEW *dm = PublicDm(page))
        dm->dmCopies = (SHORT)copies;
    return TRUE;
}

// Here a missing selection is a failure, unlike for the paper lists: LeavePage then keeps the
// page.
BOOL StoreOutputMethod(HWND page)
{
    const OptionEntry *entry = ChosenOptionEntry(page, IDC_OUTPUT_METHOD);
    if (!entry)
        return FALSE;
    Oem(page)->nOutputMethod = (BYTE)OptionEntryId(entry);
    return TRUE;
}


// ---- enable routine

// The authentication setting button (and its mark) is there only for models with user
// authentication or account tracking: hidden for good as the page opens, nothing shows it again.
void HideAuthenticationSetting(HWND page)
{
    if (HasFeature(&ModelInfo::UserAuthentication) || HasFeature(&ModelInfo::AccountTrackSetting))
        return;
    ShowDlgItem(page, IDC_AUTHENTICATION_MARK, FALSE);
    ShowDlgItem(page, IDC_AUTHENTICATION, FALSE);
}

// Works from the record and not from the controls, so a handler must have stored or restored its
// value before calling it. It runs after every kind of change because the zoom mode and the tray
// decide what other controls allow.
void EnableControls(HWND page)
{
    OEMDEV *oem = Oem(page);
    if (!oem)
        return;
    BOOL manual = !oem->bScaleAuto;
    EnableIfVisible(GetDlgItem(page, IDC_ZOOM), manual);
    EnableIfVisible(GetDlgItem(page, IDC_ZOOM_UPDOWN), manual);
    if (HasFeature(&ModelInfo::PaperSourceTraySetting)) {
        // On models with MediaTypeDetail the button for the automatic paper setting stands where
        // the media list would be, so it is the one switched on and off.
        HWND media = GetDlgItem(page, HasFeature(&ModelInfo::MediaTypeDetail) ? IDC_AUTO_PAPER_SETTING : IDC_MEDIA);
        BOOL automatic = oem->nDefaultSource == BASICS_TRAY_AUTO;
        // Another tray brings its own media: the mark says so and the media cannot be chosen.
        ShowWindow(GetDlgItem(page, IDC_MEDIA_MARK), automatic ? SW_HIDE : SW_SHOW);
        if (automatic)
            EnableIfVisible(media, TRUE);
        else if (media)
            EnableWindow(media, FALSE);
    }
    DocPageEndEnable(&s_Kind, page);
}

void Repaint(HWND page, int mark = 0)
{
    // DocPageRepaint gets a list ended by zero. Without a picture the first element is already
    // zero and the list is empty.
    const int marks[] = {mark, 0};
    DocPageRepaint(page, marks);
}

// With automatic zoom, the zoom that fits the papers now in force goes into the zoom field, whose
// change notification stores it.
void PutAutoZoom(HWND page, BOOL onlyWhenDiffers)
{
    OEMDEV *oem = Oem(page);
    DEVMODEW *dm = PublicDm(page);
    if (!oem || !dm || !oem->bScaleAuto)
        return;
    // Both papers and the scaling must already be in the record and the DEVMODE, so callers store
    // first. A result of zero or less means no zoom to put, and the field keeps its number.
    INT zoom = CalcAutoZoom(dm, oem);
    if (zoom <= 0)
        return;
    // Writing the same number would still send EN_CHANGE and run OnZoomValueChange with its
    // enabling and repaint, for nothing.
    if (onlyWhenDiffers && (INT)GetDlgItemInt(page, IDC_ZOOM, NULL, FALSE) == zoom)
        return;
    // Unlike ShowNumber, this leaves s_Showing clear. The EN_CHANGE must get through to
    // OnZoomValueChange, or the field would show the new zoom while nScale kept the old one.
    SetDlgItemInt(page, IDC_ZOOM, (UINT)zoom, FALSE);
}

// The end of a handler: the changed state when the field changed, the enable routine, a repaint.
BOOL EndChange(HWND page, BOOL changed, int picture = 0)
{
    if (changed)
        DocPageChanged(page);
    EnableControls(page);
    Repaint(page, picture);
    return TRUE;
}

// ---- initialisation and activation

void InitPage(HWND page, LPARAM lParam)
{
    DocPageBeginInit(&s_Kind, page, lParam);
    const ModelInfo *model = Model();
    // Limits the length only. A number with few enough digits can still be out of range, which
    // StoreZoom tests on leaving.
    SendDlgItemMessageW(page, IDC_ZOOM, EM_LIMITTEXT, (WPARAM)GetMaxDigitCount(BASICS_ZOOM_MIN, BASICS_ZOOM_MAX), 0);
    SendDlgItemMessageW(page, IDC_ZOOM_UPDOWN, UDM_SETBUDDY, (WPARAM)GetDlgItem(page, IDC_ZOOM), 0);
    SendDlgItemMessageW(page, IDC_ZOOM_UPDOWN, UDM_SETRANGE32, BASICS_ZOOM_MIN, BASICS_ZOOM_MAX);
    if (model) {
        INT32 low = model->CopiesMin, high = model->CopiesMax;
        SendDlgItemMessageW(page, IDC_COPIES, EM_LIMITTEXT, (WPARAM)GetMaxDigitCount(low, high), 0);
        // The edit field is written and read as decimal by SetDlgItemInt and GetDlgItemInt, so the
        // up-down control must count in base 10 too.
        if (SendDlgItemMessageW(page, IDC_COPIES_UPDOWN, UDM_GETBASE, 0, 0) != 10)
            SendDlgItemMessageW(page, IDC_COPIES_UPDOWN, UDM_SETBASE, 10, 0);
        SendDlgItemMessageW(page, IDC_COPIES_UPDOWN, UDM_SETRANGE32, (WPARAM)low, (LPARAM)high);
        WCHAR range[COPIES_RANGE_UNITS];
        if (FormatCopiesRange(DispStr_Property_1, low, high, range, ARRAYSIZE(range)))
            SetDlgItemTextW(page, IDC_COPIES_RANGE, range);
    }
    DocPageApplyPermission(&s_Kind, page);
    if (!HasFeature(&ModelInfo::PaperOption1)) {
        ShowDlgItem(page, IDC_PAPER_OPTION1, FALSE);
        ShowDlgItem(page, IDC_PAPER_OPTION1_MARK, FALSE);
    }
    if (!HasFeature(&ModelInfo::PaperOption2)) {
        ShowDlgItem(page, IDC_PAPER_OPTION2, FALSE);
        ShowDlgItem(page, IDC_PAPER_OPTION2_MARK, FALSE);
    }
    // Either the button or the media list with its label is shown, never both.
    BOOL detail = HasFeature(&ModelInfo::MediaTypeDetail);
    ShowDlgItem(page, IDC_AUTO_PAPER_SETTING, detail);
    ShowDlgItem(page, IDC_MEDIA_LABEL, !detail);
    ShowDlgItem(page, IDC_MEDIA, !detail);
    if (!HasFeature(&ModelInfo::JobOffset)) {
        ShowDlgItem(page, IDC_JOB_OFFSET_MARK, FALSE);
        ShowDlgItem(page, IDC_JOB_OFFSET_PICTURE, FALSE);
        ShowDlgItem(page, IDC_JOB_OFFSET, FALSE);
    }
    if (!HasFeature(&ModelInfo::PaperSourceTraySetting))
        ShowDlgItem(page, IDC_PAPER_SETTING, FALSE);
    // The mark goes for good only when the model has neither feature. With tray settings
    // EnableControls shows and hides it as the tray changes.
    if (!detail && !HasFeature(&ModelInfo::PaperSourceTraySetting))
        ShowDlgItem(page, IDC_MEDIA_MARK, FALSE);
    // The media mark marks the automatic paper setting where that stands for the media type.
    if (detail)
        MoveMarkBeside(page, IDC_MEDIA_MARK, IDC_MEDIA, IDC_AUTO_PAPER_SETTING);
    // The last of the hiding steps. They all have to come before the two calls below, which close
    // the gaps that hidden rows leave.
    HideAuthenticationSetting(page);
    // The rows hidden for good close within their column: the paper column runs from the paper
    // size to the tray's label, the tray column from there to the page's edge.
    CloseHiddenColumnRows(page, 0, PageColumn(page, IDC_PAPER_LABEL, IDC_TRAY_LABEL));
    CloseHiddenColumnRows(page, 0, PageColumn(page, IDC_TRAY_LABEL, 0));
}

// The lists refilled (another page or dialog may have changed them), the controls set from the
// record, the normalisers and the enable routine.
void RefillPage(HWND page)
{
    PageContext *context = Context(page);
    SheetWorkArea *work = GetSheetWorkArea(context);
    OEMDEV *oem = Oem(page);
    const ModelInfo *model = Model();
    if (!oem)
        return;
    if (work) {
        FillPaperCombo(page, IDC_PAPER, work->pPaperSizeList, work->cPaperSizeList);
        FillPaperCombo(page, IDC_OUT_PAPER, work->pOutPaperSizeList, work->cOutPaperSizeList);
    }
    if (model) {
        FillComboFromList(page, IDC_TRAY, model->InTrayList, FALSE);
        FillComboFromList(page, IDC_MEDIA, model->MediaTypeList, FALSE);
        FillComboFromList(page, IDC_OUTPUT_METHOD, model->OutputMethodList, FALSE);
    }
    // Comes after the lists are filled: filling empties a combo, which would drop a selection made
    // earlier.
    ShowAll(page);
    EnableIfVisible(GetDlgItem(page, IDC_ZOOM), !oem->bScaleAuto);
    EnableIfVisible(GetDlgItem(page, IDC_ZOOM_UPDOWN), !oem->bScaleAuto);
    RunOrientationNormalisers(page);
    EnableControls(page);
}

// ---- change handlers

// What a paper handler keeps: the code and the user size of its side.
struct PaperKeep {
    // The millimetre pair is kept in SHORTs and the inch pair in LONGs, as in the record; in each,
    // element 0 is cx and element 1 is cy.
    SHORT code;
    SHORT mm[2];
    LONG in[2];
};

// The user size of a side as {cx, cy}.
SHORT *UserSizeMM(OEMDEV *oem, BOOL output)
{
    // The address of cx is used as an array of two, so cy must follow cx directly and have the
    // same type. KeepPaper, RestorePaper and the inch conversion in OnPaperChange rely on this,
    // for the LONG pair below as well.
    return output ? &oem->sizOutUserDefPaperMM.cx : &oem->sizInUserDefPaperMM.cx;
}
LONG *UserSizeIN(OEMDEV *oem, BOOL output)
{
    return output ? &oem->sizOutUserDefPaperIN.cx : &oem->sizInUserDefPaperIN.cx;
}

// Must be called before anything is stored. The user size is kept along with the code because the
// user paper dialog can change the dimensions while the code stays the same.
PaperKeep KeepPaper(OEMDEV *oem, BOOL output)
{
    PaperKeep k;
    k.code = output ? oem->nOutPaperSize : oem->nPaperSize;
    // Copies two SHORTs, 4 bytes; the inch copy below takes two LONGs, 8 bytes. The sizes come
    // from the arrays in PaperKeep, so those must match the record's field types.
    memcpy(k.mm, UserSizeMM(oem, output), sizeof k.mm);
    memcpy(k.in, UserSizeIN(oem, output), sizeof k.in);
    return k;
}

// Puts the user size back first and the code last, so the store routine runs with the kept
// dimensions already in the record.
void RestorePaper(HWND page, const PaperKeep &k, BOOL output)
{
    OEMDEV *oem = Oem(page);
    SHORT *mm = UserSizeMM(oem, output);
    LONG *in = UserSizeIN(oem, output);
    mm[0] = k.mm[0];
    mm[1] = k.mm[1];
    in[0] = k.in[0];
    in[1] = k.in[1];
    if (output)
        StoreOutputPaper(Context(page), k.code);
    else
        StoreDocumentPaper(Context(page), k.code);
}

// Sets the three overrides of one side: the code, the user size in millimetres and the user size
// in inches. OnPaperChange calls it while the record still holds the old values.
void SetPaperSlots(SheetWorkArea *work, const OEMDEV *oem, BOOL output)
{
    if (output) {
        SetPaperViewOverride(work, PAPER_SLOT_OUT_PAPER_SIZE, oem);
        SetPaperViewOverride(work, PAPER_SLOT_OUT_USER_SIZE_MM, oem);
        SetPaperViewOverride(work, PAPER_SLOT_OUT_USER_SIZE_IN, oem);
    } else {
        SetPaperViewOverride(work, PAPER_SLOT_PAPER_SIZE, oem);
        SetPaperViewOverride(work, PAPER_SLOT_IN_USER_SIZE_MM, oem);
        SetPaperViewOverride(work, PAPER_SLOT_IN_USER_SIZE_IN, oem);
    }
}

// The counterpart of SetPaperSlots, for the same three slots. Every way out of OnPaperChange has
// to pass through it, the early return for an unchanged size included.
void ClearPaperSlots(SheetWorkArea *work, BOOL output)
{
    ClearPaperViewOverride(work, output ? PAPER_SLOT_OUT_PAPER_SIZE : PAPER_SLOT_PAPER_SIZE);
    ClearPaperViewOverride(work, output ? PAPER_SLOT_OUT_USER_SIZE_MM : PAPER_SLOT_IN_USER_SIZE_MM);
    ClearPaperViewOverride(work, output ? PAPER_SLOT_OUT_USER_SIZE_IN : PAPER_SLOT_IN_USER_SIZE_IN);
}

// Takes an entry of any of the lists, so each entry type has to begin with the layout of
// OptionEntry. The head is copied and not read through a cast pointer, which keeps clear of
// accessing one struct type as another. No entry counts as not marked.
BOOL EntryMarked(const void *entry)
{
    OptionEntry head;
    if (!entry)
        return FALSE;
    memcpy(&head, entry, sizeof head);
    return head.dwMarked != 0;
}

// Searches the document size list only. Returns NULL without a work area, a list or a user-defined
// entry, which EntryMarked accepts.
const PaperListEntry *UserPaperEntry(HWND page)
{
    SheetWorkArea *work = GetSheetWorkArea(Context(page));
    for (DWORD i = 0; work && work->pPaperSizeList && i < work->cPaperSizeList; i++)
        if (work->pPaperSizeList[i].nId == PAPER_CODE_USER)
            return &work->pPaperSizeList[i];
    return NULL;
}

// The Enter key's double notification: FALSE when this one must not open the dialog.
BOOL PassEnterToggle(DWORD *toggle)
{
    // GetKeyState is negative while the key is down. With Enter up, as for a mouse choice, the
    // dialog may open and the toggle is not touched.
    if (GetKeyState(VK_RETURN) >= 0)
        return TRUE;
    *toggle ^= 1;
    // With Enter down the toggle goes from 0 to 1 on the first notification, which gives TRUE, and
    // back to 0 on the second, which gives FALSE. One press thus opens the dialog once.
    return *toggle != 0;
}

// The document size (1000) and the output size (1040).
BOOL OnPaperChange(HWND page, BOOL output)
{
    PageContext *context = Context(page);
    SheetWorkArea *work = GetSheetWorkArea(context);
    OEMDEV *oem = Oem(page);
    const int id = output ? IDC_OUT_PAPER : IDC_PAPER;
    // Taken before the overrides and the first store, as every refusal or Cancel below goes back
    // to it.
    const PaperKeep kept = KeepPaper(oem, output);
    SetPaperSlots(work, oem, output);
    const OptionEntry *entry = ChosenOptionEntry(page, id);
    // Without a selection the old code stands in. For the document size that leads to the early
    // return below.
    INT32 code = entry ? OptionEntryId(entry) : kept.code;
    BOOL confirmed = FALSE, checked = FALSE;

    // The user-defined size is stored before its dialog opens, so the check and the dialog both
    // find it in the record. Picking it again while it is in force comes here too and opens the
    // dialog again, so its dimensions can be edited.
    if (code == PAPER_CODE_USER) {
        if (output)
            StoreOutputPaper(context, code);
        else
            StoreDocumentPaper(context, code);
        if (output)
            PutAutoZoom(page, FALSE);
        BOOL marked = output ? EntryMarked(entry) : EntryMarked(UserPaperEntry(page));
        // A marked entry is checked before the dialog, so that the user does not fill in a size
        // that is then turned down. On a conflict the kept paper returns, and checked stops the
        // same question from being asked again below.
        if (marked && DocPageCheck(&s_Kind, page, (WORD)id) == CST_RESULT_CONFLICT) {
            RestorePaper(page, kept, output);
            ShowPaper(page, id);
            checked = TRUE;
        } else if (PassEnterToggle(output ? &s_OutPaperToggle : &s_PaperToggle)) {
            // Tells the dialog which side it edits; the other flag bits are kept.
            INT32 *flags = SettingDialogFlags(page);
            *flags = (*flags & ~DIALOG_FLAGS_USER_PAPER) | (output ? DIALOG_FLAG_USER_PAPER_OUT : 0);
            // A result other than 1 is taken as Cancel: code and dimensions both go back, since
            // the code was stored before the dialog opened.
            if (DocPageOpenDialog(page, IDD_USER_PAPER, Dlg_UserPaperProc) == 1) {
                confirmed = TRUE;
            } else {
                RestorePaper(page, kept, output);
                ShowPaper(page, id);
            }
        }
    } else {
        // The same document size chosen again changes nothing, but the overrides set above must
        // still be cleared. The output size has no such shortcut and goes on to put the automatic
        // zoom again.
        if (!output && code == kept.code) {
            ClearPaperSlots(work, output);
            return TRUE;
        }
        if (output) {
            // Stored first, because PutAutoZoom calculates from the papers in force.
            StoreOutputPaper(context, code);
            PutAutoZoom(page, FALSE);
        } else {
            StoreDocumentPaper(context, code);
        }
    }
    if (!checked) {
        int result = DocPageCheck(&s_Kind, page, (WORD)id);
        if (IsCheckRefused(result)) {
            RestorePaper(page, kept, output);
            // After an accepted dialog the whole page is refilled; otherwise showing the size list
            // again is enough.
            if (confirmed)
                RefillPage(page);
            else
                ShowPaper(page, id);
        } else if (result == CST_RESULT_ACCEPTED && confirmed && Model() && !Model()->PaperFigureMfp) {
            // The inch twin of the size the dialog took in millimetres.
            const SHORT *mm = UserSizeMM(oem, output);
            // Width and height are converted alike, from tenths of a millimetre to hundredths of
            // an inch: 2100 is 210 mm, or about 8.27 inches, which gives about 827.
            LONG *in = UserSizeIN(oem, output);
            for (int i = 0; i < 2; i++)
                in[i] = MmToShown(mm[i], STORED_TENTH_MM, SHOWN_INCH_100, ROUND_STORE);
        }
    }
    ClearPaperSlots(work, output);
    DocPageHints(&s_Kind, page);
    // Compares what is finally in the record, so a size that was put back does not count as a
    // change.
    if ((output ? oem->nOutPaperSize : oem->nPaperSize) != kept.code)
        DocPageChanged(page);
    // The output size had its zoom put right after its store. For the document size it waits until
    // here, when the check has settled which size stays.
    if (!output)
        PutAutoZoom(page, TRUE);
    EnableControls(page);
    Repaint(page);
    return TRUE;
}

BOOL OnTrayChange(HWND page)
{
    SheetWorkArea *work = GetSheetWorkArea(Context(page));
    OEMDEV *oem = Oem(page);
    // The media is kept with the tray because choosing a tray can replace nMediaType before the
    // check has run.
    const SHORT keptTray = oem->nDefaultSource, keptMedia = oem->nMediaType;
    SetPrinterViewOverride(work, PRINTER_SLOT_DEFAULT_SOURCE, oem);
    StoreTray(page);
    // True where the media list is shown and its value follows the tray.
    const BOOL trayMedia =
        !HasFeature(&ModelInfo::MediaTypeDetail) && HasFeature(&ModelInfo::PaperSourceTraySetting);
    // Noted before the check, because after a refusal the tray equals the kept one again and the
    // move could no longer be seen. The last media step needs to know of it.
    const BOOL movedBeforeCheck = oem->nDefaultSource != keptTray;
    if (trayMedia) {
        // The new tray's media goes into the record ahead of the check, so that the check sees
        // tray and media as they would be used together.
        INT32 media = TrayStoredMedia(oem, oem->nDefaultSource);
        if (media >= 0)
            oem->nMediaType = (SHORT)media;
        ShowMedia(page);
    }
    if (IsCheckRefused(DocPageCheck(&s_Kind, page, IDC_TRAY))) {
        oem->nDefaultSource = keptTray;
        if (DEVMODEW *dm = PublicDm(page))
            dm->dmDefaultSource = keptTray;
        // For the automatic tray the media is the user's own choice, so the kept value is put
        // back. For another tray the step further down reads it from that tray again.
        if (HasFeature(&ModelInfo::PaperSourceTraySetting) && keptTray == BASICS_TRAY_AUTO)
            oem->nMediaType = keptMedia;
        SelectOptionValue(page, IDC_TRAY, oem->nDefaultSource);
    }
    ClearPrinterViewOverride(work, PRINTER_SLOT_DEFAULT_SOURCE);
    DocPageHints(&s_Kind, page);
    if (oem->nDefaultSource != keptTray)
        DocPageChanged(page);
    if (trayMedia && movedBeforeCheck) {
        // A tray put back brings its own media back.
        INT32 media = TrayStoredMedia(oem, oem->nDefaultSource);
        if (media >= 0)
            oem->nMediaType = (SHORT)media;
        ShowMedia(page);
    }
    EnableControls(page);
    Repaint(page);
    return TRUE;
}

BOOL OnCopiesChange(HWND page)
{
    OEMDEV *oem = Oem(page);
    const WORD kept = oem->nCopies;
    // The result can be ignored: StoreCopies refuses only while LeavePage is validating.
    StoreCopies(page);
    // Only a declined check is undone here, not every refusal that IsCheckRefused covers in the
    // other handlers. The focus returns to the field, and ShowNumber puts the old number back
    // without setting off this handler again.
    if (DocPageCheck(&s_Kind, page, IDC_COPIES) == CST_RESULT_DECLINED) {
        SendMessageW(page, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(page, IDC_COPIES), TRUE);
        oem->nCopies = kept;
        ShowNumber(page, IDC_COPIES, IDC_COPIES_UPDOWN, kept);
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 1);
        return TRUE;
    }
    DocPageHints(&s_Kind, page);
    return EndChange(page, oem->nCopies != kept);
}

// Serves both typed numbers and those PutAutoZoom writes. It runs no check, and a number out of
// range is held until LeavePage tests it.
BOOL OnZoomValueChange(HWND page)
{
    OEMDEV *oem = Oem(page);
    const SHORT kept = oem->nScale;
    StoreZoom(page);
    return EndChange(page, oem->nScale != kept);
}

// Manual zoom on a poster layout ends the poster: asked first when the printer asks for messages.
BOOL PosterAllowsManualZoom(HWND page)
{
    OEMDEV *oem = Oem(page);
    const DeviceOption *option = GetDevOptionPtr(Context(page));
    // Without a poster layout there is nothing to end and manual zoom is allowed at once.
    if (!IsPosterNup(oem, HasFeature(&ModelInfo::Poster)))
        return TRUE;
    if (option && option->DisplayConstMsg) {
        // The text buffer is twice the size of the others because the question and the poster line
        // are joined in it.
        WCHAR caption[MESSAGE_SLOT_UNITS], text[2 * MESSAGE_SLOT_UNITS], more[MESSAGE_SLOT_UNITS];
        GetMessageTableText(MSGTBL_CHANGE, CHG_MESSAGE_CAPTION, caption, ARRAYSIZE(caption));
        GetMessageTableText(MSGTBL_CHANGE, CHG_MESSAGE_QUESTION, text, ARRAYSIZE(text));
        GetMessageTableText(MSGTBL_CHANGE, CHG_MESSAGE_POSTER_ZOOM, more, ARRAYSIZE(more));
        // The limit is the room left in the buffer, terminator included: after a question of 40
        // characters the copy starts at unit 40 and the limit is 40 less than the full size.
        lstrcpynW(text + lstrlenW(text), more, ARRAYSIZE(text) - lstrlenW(text));
        ConvertNewlineEscapes(caption);
        ConvertNewlineEscapes(text);
        // The click has already moved the radio buttons, so a No must set them back by hand.
        // CheckDlgButton sends no click notification, so this does not come back as a zoom mode
        // change.
        if (MessageBoxW(GetActiveWindow(), text, caption, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            CheckDlgButton(page, IDC_ZOOM_AUTO, BST_CHECKED);
            CheckDlgButton(page, IDC_ZOOM_MANUAL, BST_UNCHECKED);
            SetDlgFocus(page, IDC_ZOOM_AUTO);
            return FALSE;
        }
    }
    // Reached after a Yes, and also without any question when the printer's messages are off.
    RestoreRememberedNup(oem);
    return TRUE;
}

BOOL OnZoomModeChange(HWND page, int id)
{
    OEMDEV *oem = Oem(page);
    // Asked before the record changes, so a No leaves bScaleAuto as it was and needs no restore.
    if (id == IDC_ZOOM_MANUAL && !PosterAllowsManualZoom(page))
        return TRUE;
    const BYTE kept = oem->bScaleAuto;
    // Reads the automatic button whichever of the two was clicked, as one is checked exactly when
    // the other is not.
    oem->bScaleAuto = Checked(page, IDC_ZOOM_AUTO);
    if (IsCheckRefused(DocPageCheck(&s_Kind, page, (WORD)id))) {
        oem->bScaleAuto = kept;
        ShowZoomMode(page);
    }
    DocPageHints(&s_Kind, page);
    if (oem->bScaleAuto != kept)
        DocPageChanged(page);
    // After the check, so that the mode finally kept decides. In manual mode this does nothing and
    // the zoom in the field stays.
    PutAutoZoom(page, FALSE);
    EnableControls(page);
    Repaint(page);
    return TRUE;
}

BOOL OnOrientationChange(HWND page, int id)
{
    SheetWorkArea *work = GetSheetWorkArea(Context(page));
    OEMDEV *oem = Oem(page);
    const BYTE kept = oem->nOrientation;
    // Set while the record still holds the old orientation and cleared after the check below; the
    // two calls belong together.
    SetPaperViewOverride(work, PAPER_SLOT_ORIENTATION, oem);
    StoreOrientation(page);
    // StoreOrientation wrote the value in two places, so a refusal has to put both back before the
    // buttons are shown again.
    if (IsCheckRefused(DocPageCheck(&s_Kind, page, (WORD)id))) {
        oem->nOrientation = kept;
        if (DEVMODEW *dm = PublicDm(page))
            dm->dmOrientation = kept;
        ShowOrientation(page);
    }
    ClearPaperViewOverride(work, PAPER_SLOT_ORIENTATION);
    DocPageHints(&s_Kind, page);
    return EndChange(page, oem->nOrientation != kept, IDC_ORIENTATION_PICTURE);
}

// The pattern's steps after the store, for a field without a preview override slot: the check,
// the kept value put back on a refusal, hints, the changed state, enable routine and repaint.
template <typename T, typename Restore>
BOOL FinishChange(HWND page, int id, const T &field, T kept, Restore restore, int picture = 0)
{
    // The field comes by reference and the kept value by copy. After restore has run the two are
    // equal, so the comparison below reports no change for a refused choice.
    if (IsCheckRefused(DocPageCheck(&s_Kind, page, (WORD)id)))
        restore();
    DocPageHints(&s_Kind, page);
    return EndChange(page, field != kept, picture);
}

// A check box that edits one field of the record; `picture` is repainted after.
template <typename T>
BOOL OnCheckChange(HWND page, int id, T *field, int picture = 0)
{
    const T kept = *field;
    *field = Checked(page, id);
    // The lambda refers to this function's variables, which is fine because FinishChange calls it
    // before returning and does not store it.
    return FinishChange(page, id, *field, kept, [&] {
        *field = kept;
        CheckDlgButton(page, id, kept ? BST_CHECKED : BST_UNCHECKED);
    }, picture);
}

BOOL OnMediaChange(HWND page)
{
    OEMDEV *oem = Oem(page);
    const SHORT kept = oem->nMediaType;
    StoreMedia(page);
    // StoreMedia writes the record and the public DEVMODE, so the restore step undoes both and
    // then shows the media again.
    return FinishChange(page, IDC_MEDIA, oem->nMediaType, kept, [&] {
        oem->nMediaType = kept;
        if (DEVMODEW *dm = PublicDm(page))
            dm->dmMediaType = (DWORD)kept;
        ShowMedia(page);
    });
}

// What the output method needs of the User Setting dialog that the record does not hold yet:
// the secure-print ID (method 3) or, on models that save into a user box, the box's file name
// (methods 7 and 8). The dialog flags' bit for it; 0 when nothing is missing.
DWORD MissingUserSetting(const OEMDEV *oem)
{
    // Only the first character is looked at: an empty text counts as missing, anything else as
    // present.
    if (oem->nOutputMethod == 3)
        return oem->szSecretPrintID[0] ? 0 : DIALOG_FLAG_USER_SECURE_PRINT;
    if ((oem->nOutputMethod == 7 || oem->nOutputMethod == 8) && HasFeature(&ModelInfo::BoxSave))
        return oem->szBoxFileName[0] ? 0 : DIALOG_FLAG_USER_BOX;
    return 0;
}

// The User Setting dialog told which setting the output method needs; the flags cleared after.
INT_PTR OpenUserSetting(HWND page, DWORD need)
{
    SheetWorkArea *work = GetSheetWorkArea(Context(page));
    if (work)
        work->nDialogFlags |= (INT32)need;
    INT_PTR result = DocPageOpenDialog(page, IDD_USER_SETTING, Dlg_UserSettingProc);
    // Both bits are cleared whichever was set, so a later opening from the User Setting button,
    // which passes no need, does not inherit one.
    if (work)
        work->nDialogFlags &= ~(INT32)(DIALOG_FLAG_USER_SECURE_PRINT | DIALOG_FLAG_USER_BOX);
    return result;
}

// A method that needs a user setting the record lacks opens the User Setting dialog; Cancel
// there takes the method back.
BOOL OnOutputMethodChange(HWND page)
{
    OEMDEV *oem = Oem(page);
    const BYTE kept = oem->nOutputMethod;
    // Used twice below: when the check refuses the method and when the dialog is cancelled.
    auto restore = [&] {
        oem->nOutputMethod = kept;
        SelectOptionValue(page, IDC_OUTPUT_METHOD, kept);
    };
    StoreOutputMethod(page);
    if (IsCheckRefused(DocPageCheck(&s_Kind, page, IDC_OUTPUT_METHOD)))
        restore();
    DocPageHints(&s_Kind, page);
    // Worked out after a possible restore, so it concerns the method now in the record and not the
    // one just refused.
    const DWORD need = MissingUserSetting(oem);
    // The order of the conditions matters. The Enter toggle flips only when a setting is missing,
    // and the dialog opens only when the toggle lets it. When the toggle holds the dialog back,
    // the method stays.
    if (need && PassEnterToggle(&s_OutputMethodToggle) && OpenUserSetting(page, need) != 1)
        restore();
    return EndChange(page, oem->nOutputMethod != kept);
}

BOOL OnUserSetting(HWND page)
{
    OpenUserSetting(page, 0);
    EnableControls(page);
    Repaint(page);
    return TRUE;
}

// Authentication: on models with the middle-server setting the device says which dialog, the
// middle server's form or the user and department dialog; without an answer the middle server's
// form when its authentication is on. The sheet is told of an OK, but the settings stay marked
// as following their preset.
BOOL OnAuthentication(HWND page)
{
    PageContext *context = Context(page);
    OEMDEV *oem = Oem(page);
    DeviceOption *options = GetDevOptionPtr(context);
    const ModelInfo *model = Model();
    HANDLE printer = GetPrinterHandle(context);
    BOOL middle = FALSE;
    if (model && model->InterimAuthenticSetting && options) {
        // The answer that holds if the device cannot be asked. The device is asked when this is
        // true or when automatic acquisition is on.
        middle = IsMiddleServerAuthEnabled(model, options, g_pDevOptionDefs);
        if (options->AutoAcquisition || middle) {
            char address[64] = {};
            ResolveDeviceAddress(printer, options, address);
            if (WebServiceSession *session = WSAPI_StartupAndGetAuth(printer, address)) {
                // The device's answer replaces the earlier one in both directions. The session is
                // closed before either dialog opens.
                middle = WSAPI_GetAuthType(session) == 4;
                WSAPI_Cleanup(session);
            }
        }
    }
    if (middle) {
        if (RunMiddleServerAuthenticDlg(page, oem, options, printer) != 1)
            return TRUE;
    } else if (MyDialogBox(g_hDlgResInst, page, IDD_USER_AUTHENTIC, Dlg_UserAuthenticProc, (LPARAM)context) != 1) {
        Repaint(page);
        return TRUE;
    }
    // Tells the sheet directly and not through DocPageChanged, which the other handlers use; that
    // is what leaves the preset mark alone.
    PropSheet_Changed(GetParent(page), page);
    EnableControls(page);
    Repaint(page);
    return TRUE;
}

// The paper settings of the trays (1287) or of the automatic tray (1898). After OK the media
// control shows again and a tray that keeps its media brings the media now set for it; the page
// is refilled either way, as at its activation.
BOOL OnTrayPaperSettings(HWND page, int id)
{
    const BOOL automatic = id == IDC_AUTO_PAPER_SETTING;
    const INT_PTR result = DocPageOpenDialog(page, automatic ? IDD_AUTO_TRAY_PAPER : IDD_PAPER_SETTING,
                                             automatic ? Dlg_AutoTrayPaperSettingProc : Dlg_PaperSettingProc);
    OEMDEV *oem = Oem(page);
    if (result == 1 && !automatic && oem && !HasFeature(&ModelInfo::MediaTypeDetail)) {
        ShowDlgItem(page, IDC_MEDIA, TRUE);
        // The automatic tray gives -1, so the record keeps the media chosen for it. For another
        // tray a negative answer likewise changes nothing.
        INT32 media = oem->nDefaultSource != BASICS_TRAY_AUTO ? TrayStoredMedia(oem, oem->nDefaultSource) : -1;
        if (media >= 0)
            oem->nMediaType = (SHORT)media;
    }
    RefillPage(page);
    return TRUE;
}

BOOL OnDefault(HWND page)
{
    PageContext *context = Context(page);
    OEMDEV *oem = Oem(page);
    const OEMDEV *defaults = GetDefaultOEMDevPtr(context);
    SetDlgFocus(page, IDC_PAGE_DEFAULT);
    if (!oem || !defaults)
        return TRUE;
    DWORD changed = CopyBasicsDefaults(oem, defaults, PublicDm(page), (INT32)GetDlgItemInt(page, IDC_COPIES, NULL, TRUE));
    DEVMODEW *dm = PublicDm(page);
    // CopyBasicsDefaults returns a bit for each kind of difference. A paper size that changed goes
    // through its store routine as well, as it does when the user picks it.
    if (changed & BASICS_DEF_PAPER)
        StoreDocumentPaper(context, oem->nPaperSize);
    if (changed & BASICS_DEF_OUT_PAPER)
        StoreOutputPaper(context, oem->nOutPaperSize);
    // Brings the public DEVMODE in line with the record for these four fields, changed or not.
    if (dm) {
        dm->dmDefaultSource = oem->nDefaultSource;
        dm->dmMediaType = (DWORD)oem->nMediaType;
        dm->dmCopies = (SHORT)oem->nCopies;
        dm->dmOrientation = oem->nOrientation;
    }
    if (changed & BASICS_DEF_ORIENTATION)
        RunOrientationNormalisers(page);
    ShowAll(page);
    if (changed) {
        NormalizeStaplePos(context);
        NormalizePunchPos(oem);
    }
    DocPageEndDefault(&s_Kind, page, changed != 0);
    EnableControls(page);
    // These pictures are drawn from the record, which Default may just have changed, so all three
    // are repainted.
    const int marks[] = {IDC_COLLATE_PICTURE, IDC_JOB_OFFSET_PICTURE, IDC_ORIENTATION_PICTURE, 0};
    DocPageRepaint(page, marks);
    return TRUE;
}

BOOL OnCommand(HWND page, WPARAM wParam)
{
    OEMDEV *oem = Oem(page);
    // Controls can send notifications before the page has its context or record. They are left
    // unhandled, as the handlers below use the record without testing it.
    if (!DocPageHasContext(page) || !oem)
        return FALSE;
    const int id = LOWORD(wParam);
    switch (HIWORD(wParam)) {
    // Sent when the user settles on an entry. Selecting one with CB_SETCURSEL does not send it, so
    // setting a list from code does not start its handler.
    case CBN_SELENDOK:
        switch (id) {
        case IDC_PAPER: return OnPaperChange(page, FALSE);
        case IDC_OUT_PAPER: return OnPaperChange(page, TRUE);
        case IDC_MEDIA: return OnMediaChange(page);
        case IDC_TRAY: return OnTrayChange(page);
        case IDC_OUTPUT_METHOD: return OnOutputMethodChange(page);
        }
        return FALSE;
    case EN_CHANGE:
        // The number comes from ShowNumber and is already in the record.
        if (s_Showing)
            return FALSE;
        if (id == IDC_COPIES)
            return OnCopiesChange(page);
        if (id == IDC_ZOOM)
            return OnZoomValueChange(page);
        return FALSE;
    case EN_KILLFOCUS:
        if (id == IDC_ZOOM)
            DocPageEditKillFocus(&s_Kind, page, IDC_ZOOM);
        return id == IDC_ZOOM || id == IDC_COPIES;
    case BN_CLICKED:
        switch (id) {
        case IDC_COLLATE: return OnCheckChange(page, id, &oem->bCollate, IDC_COLLATE_PICTURE);
        case IDC_JOB_OFFSET: return OnCheckChange(page, id, &oem->bJobOffset, IDC_JOB_OFFSET_PICTURE);
        case IDC_PAPER_OPTION1: return OnCheckChange(page, id, &oem->bPaperOption1, IDC_COLLATE_PICTURE);
        case IDC_PAPER_OPTION2: return OnCheckChange(page, id, &oem->bPaperOption2, IDC_COLLATE_PICTURE);
        case IDC_BORDERLESS: return OnCheckChange(page, id, &oem->bBasicsCheck);
        case IDC_PORTRAIT:
        case IDC_LANDSCAPE: return OnOrientationChange(page, id);
        case IDC_ZOOM_AUTO:
        case IDC_ZOOM_MANUAL: return OnZoomModeChange(page, id);
        case IDC_PAGE_DEFAULT: return OnDefault(page);
        case IDC_PAPER_SETTING:
        case IDC_AUTO_PAPER_SETTING: return OnTrayPaperSettings(page, id);
        case IDC_USER_SETTING: return OnUserSetting(page);
        case IDC_AUTHENTICATION: return OnAuthentication(page);
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// ---- leaving and apply

// Each control read back in a fixed order; the first refusal keeps the page.
BOOL LeavePage(HWND page)
{
    SheetWorkArea *work = GetSheetWorkArea(Context(page));
    // Without a work area or a record there is nothing to read back, and FALSE lets the page go.
    if (!work || !Oem(page))
        return FALSE;
    // Turns on the range tests in StoreZoom and StoreCopies. There must be no return between here
    // and the line that clears it, or the tests would go on while the user types; failures are
    // collected in a variable for that reason.
    work->bValidating = 1;
    // Below zero means no failure so far. Zero is a failure with no control to name, as for the
    // output method, and any other value is the id of the control that failed.
    int failed = -1;
    if (!StorePaper(page))
        failed = IDC_PAPER;
    else if (!StoreOutPaper(page))
        failed = IDC_OUT_PAPER;
    if (failed < 0) {
        Oem(page)->bScaleAuto = Checked(page, IDC_ZOOM_AUTO);
        if (!StoreZoom(page))
            failed = IDC_ZOOM;
    }
    // Orientation, media and tray have no failure of their own; the copies can stop the page.
    // Values stored before a failure stay in the record.
    if (failed < 0) {
        StoreOrientation(page);
        StoreMedia(page);
        StoreTray(page);
        if (!StoreCopies(page))
            failed = IDC_COPIES;
    }
    if (failed < 0) {
        Oem(page)->bCollate = Checked(page, IDC_COLLATE);
        if (!StoreOutputMethod(page))
            failed = 0;
    }
    if (failed < 0) {
        Oem(page)->bPaperOption1 = Checked(page, IDC_PAPER_OPTION1);
        Oem(page)->bPaperOption2 = Checked(page, IDC_PAPER_OPTION2);
        Oem(page)->bBasicsCheck = Checked(page, IDC_BORDERLESS);
    }
    work->bValidating = 0;
    return failed < 0 ? FALSE : DocPageRefuseLeave(page, failed);
}

INT_PTR OnNotify(HWND page, const NMHDR *header)
{
    switch (header->code) {
    // The lists and controls are set up anew at each activation, since other pages edit the same
    // record. A result of 0 accepts the activation.
    case PSN_SETACTIVE:
        DocPageActivate(&s_Kind, page);
        RefillPage(page);
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
        return TRUE;
    case PSN_KILLACTIVE:
        return LeavePage(page);
    // The property sheet sends PSN_KILLACTIVE to the active page before PSN_APPLY, so LeavePage
    // has already read the controls back and only the paper extents remain to be brought in line.
    case PSN_APPLY:
        SyncPaperExtents(Context(page));
        SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    default:
        return DocPageCommonMessage(&s_Kind, page, WM_NOTIFY, 0, (LPARAM)header);
    }
}

// ---- owner-drawn items

UINT OutputMethodImage(INT32 value)
{
    // Gives the image id; DrawItem takes the id after it for the mask, so method 3 is drawn with
    // 769 and 770.
    switch (value) {
    case 3: return 769;
    case 7: return 771;
    case 8: return 773;
    case 9: return 775;
    case 10: return 777;
    case 11: return 781;
    default: return BMP_METHOD_OTHER;
    }
}

BOOL DrawItem(HWND page, const DRAWITEMSTRUCT *item)
{
    OEMDEV *oem = Oem(page);
    const OptionEntry *entry = NULL;
    // Item data of zero or CB_ERR means the item has no entry, as in an empty list, and must not
    // be used as a pointer. The branches below then draw empty text or skip the item.
    if (item->itemData && item->itemData != (ULONG_PTR)CB_ERR)
        entry = (const OptionEntry *)item->itemData;
    switch (item->CtlID) {
    case IDC_PAPER:
    case IDC_OUT_PAPER:
        return DocPageDrawOptionItem(item, entry ? ((const PaperListEntry *)entry)->szName : L"");
    case IDC_MEDIA:
    case IDC_TRAY: {
        WCHAR text[OPTION_NAME_LONG + 1];
        OptionItemText(entry, text, ARRAYSIZE(text));
        return DocPageDrawOptionItem(item, text);
    }
    case IDC_OUTPUT_METHOD: {
        if (entry && item->itemID != (UINT)-1 && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
            WCHAR text[OPTION_NAME_LONG + 1];
            OptionItemText(entry, text, ARRAYSIZE(text));
            UINT image = OutputMethodImage(OptionEntryId(entry));
            BOOL marked = EntryMarked(entry);
            // A marked method gets a second picture over its own: marked method 3 is drawn with
            // 769 and 770 and then 779 and 780. An unmarked one passes zeros.
            DrawStripImage32Item(item, image, image + 1, 0, text, marked ? (UINT)BMP_METHOD_UNAVAILABLE : 0,
                                 marked ? (UINT)BMP_METHOD_UNAVAILABLE + 1 : 0);
        }
        // Drawn when the focus itself changes, and also after the item was painted while the list
        // has the focus, because that painting covers the rectangle.
        if ((item->itemAction & ODA_FOCUS) || ((item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem))
            DrawItemFocusRect(item);
        return TRUE;
    }
    case IDC_ORIENTATION_PICTURE:
        // This and the other state pictures take their state from the record and not from the
        // buttons, so a handler has to store or restore its value before it asks for a repaint.
        DocPageDrawStatePicture(item, oem && oem->nOrientation == ORIENT_LANDSCAPE ? BMP_LANDSCAPE : BMP_PORTRAIT);
        return TRUE;
    case IDC_PAPER_ARROW:
        DocPageDrawStatePicture(item, BMP_ARROW);
        return TRUE;
    case IDC_COLLATE_PICTURE:
        DocPageDrawStatePicture(item, oem && oem->bCollate ? BMP_COLLATE_ON : BMP_COLLATE_OFF);
        return TRUE;
    case IDC_JOB_OFFSET_PICTURE:
        DocPageDrawStatePicture(item, oem && oem->bJobOffset ? BMP_JOB_OFFSET_ON : BMP_JOB_OFFSET_OFF);
        return TRUE;
    case IDC_MEDIA_MARK: {
        // Drawn with its own pair whatever the check left in the mark's row.
        StopIconEntry row = {};
        row.iconControlId = IDC_MEDIA_MARK;
        row.imageId = BMP_MEDIA_STOP;
        row.maskId = BMP_MEDIA_STOP + 1;
        DrawStopInfoBitmap(item, &row);
        return FALSE;
    }
    default:
        return DocPageDrawCommonItem(&s_Kind, page, item);
    }
}

}  // namespace

// Item heights by list, closed by a zero pair. The output method needs 32 because its items carry
// a picture beside the text; the other lists show text alone.
static const DocPageItemHeight kItemHeights[] = {
    {IDC_PAPER, 16}, {IDC_MEDIA, 16}, {IDC_TRAY, 16}, {IDC_OUT_PAPER, 16}, {IDC_OUTPUT_METHOD, 32}, {0, 0}
};
static const DocPageHandlers kHandlers = {InitPage, OnCommand, OnNotify, DrawItem, NULL, kItemHeights};

// Sends every message to the shared procedure, which reaches this page's code through the handler
// table. The C linkage keeps C++ name mangling off the exported name.
extern "C" TQ_EXPORT INT_PTR CALLBACK Prc_DocPaper1Proc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DocPageProc(&s_Kind, &kHandlers, page, message, wParam, lParam);
}

INT ClearOhpInterleaveForCopies(HWND page, PageContext *context)
{
    (void)page;
    (void)context;
    return 1;
}
