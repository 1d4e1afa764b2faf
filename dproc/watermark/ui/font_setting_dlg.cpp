// The Font Setting dialog on the setting dialog frame: the TrueType download mode, whether
// TrueType faces are replaced by printer fonts, and the substitution table, one row per installed
// face with its device font. The device fonts come from the font library at each opening; the
// table is rebuilt from the rows at OK (font_substitution.h).
#include "font_overlay_dlgs.h"

#include <string.h>
#include <vector>
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "do_constraints.h"
#include "font_substitution.h"
#include "option_list.h"
#include "option_tables.h"
#include "setting_dialog.h"
#include "ui_startup.h"
#include "watermark_store.h"

namespace {

#define IDC_DOWNLOAD_LABEL 1490
#define IDC_DOWNLOAD 1491
#define IDC_SUBSTITUTE 1492
#define IDC_TABLE_GROUP 1493
#define IDC_FACE_COLUMN 1494
#define IDC_DEVICE_COLUMN 1495
#define IDC_TABLE 1496
#define IDC_EDIT_GROUP 1497
#define IDC_FACE_LABEL 1498
#define IDC_FACE 1499
#define IDC_DEVICE_LABEL 1500
#define IDC_DEVICE 1283

#define HELP_TOPIC_FONT 6350
#define ITEM_HEIGHT 16
#define DOWNLOAD_AUTO 0
#define DOWNLOAD_NATIVE 3
// Room for a name of LF_FACESIZE characters and its terminator: 33 units, so a text of up to 32
// characters passes the length test in RowFace.
#define FACE_UNITS (LF_FACESIZE + 1)

// Pairs of control id and help topic, closed by a pair of zeros. The whole edit group shares one
// topic.
const DWORD kHelpTable[] = {
    IDC_DOWNLOAD_LABEL, 6400, IDC_DOWNLOAD, 6400, IDC_SUBSTITUTE, 6410, IDC_TABLE_GROUP, 6420,
    IDC_FACE_COLUMN, 6430, IDC_DEVICE_COLUMN, 6440, IDC_TABLE, 6450,
    IDC_EDIT_GROUP, 6460, IDC_FACE_LABEL, 6460, IDC_FACE, 6460, IDC_DEVICE_LABEL, 6460, IDC_DEVICE, 6460,
    IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE, IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON,
    0, 0,
};

// Controls handed to the frame for its read-only handling, ended by 0. A new editable control
// needs an entry here as well as in the help table.
const INT32 kReadOnly[] = {
    IDC_DOWNLOAD_LABEL, IDC_DOWNLOAD, IDC_SUBSTITUTE, IDC_TABLE_GROUP, IDC_FACE_COLUMN, IDC_DEVICE_COLUMN,
    IDC_TABLE, IDC_EDIT_GROUP, IDC_FACE_LABEL, IDC_FACE, IDC_DEVICE_LABEL, IDC_DEVICE, IDC_SETTING_DEFAULT, 0,
};

// No stop icons; combo boxes.
SettingDialogKind s_Kind = {IDD_FONT_SETTING, IDD_FONT_SETTING, DispStr_Dlg_FontSetting, kHelpTable,
                            HELP_TOPIC_FONT, kReadOnly, NULL, FALSE, TRUE, NULL};

OEMDEV *Oem(HWND dialog) { return SettingDialogOem(dialog); }
LRESULT Table(HWND dialog, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendDlgItemMessageW(dialog, IDC_TABLE, message, wParam, lParam);
}
LRESULT Device(HWND dialog, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendDlgItemMessageW(dialog, IDC_DEVICE, message, wParam, lParam);
}

// Reads the device font kept as the row's item data. NULL has two sources that callers can't tell
// apart: a row with no device font, and a row index the list rejects.
const DeviceFontEntry *RowDevice(HWND dialog, LRESULT row)
{
    LRESULT data = Table(dialog, LB_GETITEMDATA, (WPARAM)row);
    return data == LB_ERR ? NULL : (const DeviceFontEntry *)data;
}

// Copies the row's face name into a buffer that must hold FACE_UNITS characters. LB_GETTEXT takes
// no buffer size, so the length is checked first; a negative row or a longer text leaves an empty
// string.
void RowFace(HWND dialog, LRESULT row, LPWSTR face)
{
    face[0] = 0;
    if (row >= 0 && Table(dialog, LB_GETTEXTLEN, (WPARAM)row) < FACE_UNITS)
        Table(dialog, LB_GETTEXT, (WPARAM)row, (LPARAM)face);
}

// ---- the download mode combo

void FillDownloadCombo(HWND dialog)
{
    SendDlgItemMessageW(dialog, IDC_DOWNLOAD, CB_RESETCONTENT, 0, 0);
    const OptionTable *table = FindOptionTable("FontDownload");
    for (DWORD i = 0; table && table->entries; i++) {
        const BYTE *row = OptionTableEntry(table, i);
        if (!row || !row[offsetof(OptionEntry, szKeyword)])
            break;
        // The automatic mode is never offered, nor the native TrueType download.
        INT32 id = OptionEntryId(row);
        // Row 0 is skipped by its position and the native mode by its id, so combo positions don't
        // match table rows. That is why each item carries a pointer to its option row, which the
        // selecting, saving and drawing code reads back.
        if (i == 0 || id == DOWNLOAD_NATIVE)
            continue;
        WCHAR name[OPTION_NAME_LONG + 1] = {};
        GetOptionEntryName(row, table->entrySize, name, ARRAYSIZE(name));
        LRESULT at = SendDlgItemMessageW(dialog, IDC_DOWNLOAD, CB_ADDSTRING, 0, (LPARAM)name);
        if (at >= 0)
            SendDlgItemMessageW(dialog, IDC_DOWNLOAD, CB_SETITEMDATA, (WPARAM)at, (LPARAM)row);
    }
}

// Finds the item by the id in its option row, not by position. An id the combo doesn't offer, such
// as DOWNLOAD_NATIVE (3), leaves found at -1, and CB_SETCURSEL with -1 clears the selection.
void SelectDownload(HWND dialog, INT32 id)
{
    LRESULT n = SendDlgItemMessageW(dialog, IDC_DOWNLOAD, CB_GETCOUNT, 0, 0), found = -1;
    for (LRESULT i = 0; i < n && found < 0; i++) {
        LRESULT data = SendDlgItemMessageW(dialog, IDC_DOWNLOAD, CB_GETITEMDATA, (WPARAM)i, 0);
        if (data && data != CB_ERR && OptionEntryId((const BYTE *)data) == id)
            found = i;
    }
    SendDlgItemMessageW(dialog, IDC_DOWNLOAD, CB_SETCURSEL, (WPARAM)found, 0);
}

// ---- the substitution rows

void FillTable(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_TABLE);
    OEMDEV *oem = Oem(dialog);
    // Redrawing is off while rows are added, to avoid a repaint for each one; the list has to be
    // invalidated once it is back on.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    Table(dialog, LB_RESETCONTENT);
    FontNameList *faces = CreateFontNameList();
    HDC dc = GetDC(dialog);
    if (faces && dc)
        EnumFontFamiliesW(dc, NULL, (FONTENUMPROCW)CollectTrueTypeFaceIntoProc, (LPARAM)faces);
    if (dc)
        ReleaseDC(dialog, dc);
    for (const FontNameNode *node = faces ? faces->pHead : NULL; node && oem; node = node->pNext) {
        LRESULT at = Table(dialog, LB_ADDSTRING, 0, (LPARAM)node->lf.lfFaceName);
        // The index returned by LB_ADDSTRING is used because a sorting list may put the row
        // elsewhere than at the end.
        if (at >= 0)
            Table(dialog, LB_SETITEMDATA, (WPARAM)at, (LPARAM)FindStoredSubstitute(oem, node->lf.lfFaceName));
    }
    FreeFontNameList(faces);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, NULL, TRUE);
}

void FillDeviceCombo(HWND dialog)
{
    Device(dialog, CB_RESETCONTENT);
    for (UINT i = 0, n = DeviceFontCount(); i < n; i++) {
        LRESULT at = Device(dialog, CB_ADDSTRING, 0, (LPARAM)g_DeviceFontTable[i].szName);
        // The item data is the index in g_DeviceFontTable, which stays right even if the combo
        // sorts its items.
        if (at >= 0)
            Device(dialog, CB_SETITEMDATA, (WPARAM)at, (LPARAM)i);
    }
    // Inserted last and at position 0, since CB_INSERTSTRING doesn't sort. Other code relies on
    // item 0 meaning no device font; in an unsorted combo, table entry 0 is therefore item 1.
    Device(dialog, CB_INSERTSTRING, 0, (LPARAM)PrinterFontNotUse);
}

struct FaceText {
    WCHAR text[FACE_UNITS];
};

// The list's rows in order; with `faces`, each row's face name kept there.
std::vector<FontSubstRow> Rows(HWND dialog, std::vector<FaceText> *faces)
{
    LRESULT n = Table(dialog, LB_GETCOUNT);
    std::vector<FontSubstRow> rows;
    if (n <= 0)
        return rows;
    if (faces) {
        // Sized once before addresses are taken: the rows returned point into this vector, so it
        // must not be resized and must outlive them.
        faces->resize((size_t)n);
        for (LRESULT i = 0; i < n; i++)
            RowFace(dialog, i, (*faces)[(size_t)i].text);
    }
    // Without faces the name pointers are NULL, which is enough for a caller that needs just the
    // device fonts and the row count.
    for (LRESULT i = 0; i < n; i++)
        rows.push_back({faces ? (LPCWSTR)(*faces)[(size_t)i].text : NULL, RowDevice(dialog, i)});
    return rows;
}

// Works out whether the device combo can be used from the rows as they stand in the list,
// including picks not yet saved. With no row selected, sel is -1.
void UpdateEnabling(HWND dialog)
{
    std::vector<FontSubstRow> rows = Rows(dialog, NULL);
    int sel = (int)Table(dialog, LB_GETCURSEL);
    EnableIfVisible(GetDlgItem(dialog, IDC_DEVICE),
                    DeviceFontChoiceEnabled(rows.data(), (UINT)rows.size(), sel));
    // Applied after the enabling above so that the read-only state has the last word on the device
    // combo.
    SettingDialogApplyReadOnly(&s_Kind, dialog);
}

// Brings the edit group in line with the selected row. Setting a list or combo selection by
// message sends no selection notification, so this has to be called after such a change too.
void ShowSelectedRow(HWND dialog)
{
    LRESULT sel = Table(dialog, LB_GETCURSEL);
    WCHAR face[FACE_UNITS];
    RowFace(dialog, sel, face);
    SetDlgItemTextW(dialog, IDC_FACE, face);
    const DeviceFontEntry *device = sel >= 0 ? RowDevice(dialog, sel) : NULL;
    LRESULT item = 0;
    // The search starts after item 1 and wraps round, so item 1 is still found, as the last one
    // tried. A font that isn't in the combo gives CB_ERR and a blank selection, while a row
    // without a device font shows item 0.
    if (device && device->szName[0])
        item = Device(dialog, CB_FINDSTRINGEXACT, 1, (LPARAM)device->szName);
    Device(dialog, CB_SETCURSEL, (WPARAM)(item == CB_ERR ? -1 : item));
}

void ShowSettings(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    if (!oem)
        return;
    SelectDownload(dialog, oem->nFontDownLoad);
    // The setting is inverted: nTTFont 0 means substitution is on and the box checked, 1 means
    // off.
    CheckDlgButton(dialog, IDC_SUBSTITUTE, oem->nTTFont == 0 ? BST_CHECKED : BST_UNCHECKED);
    ShowSelectedRow(dialog);
    UpdateEnabling(dialog);
}

void OnInitDialog(HWND dialog, LPARAM lParam)
{
    SettingDialogBeginOpening(&s_Kind, dialog, lParam);
    SettingDialogCheck(&s_Kind, dialog, 0);
    SettingDialogHint(&s_Kind, dialog);
    SettingDialogSnapshot(dialog);
    // Must come before both lists are filled: combo items hold indexes into this table, and rows
    // picked later hold pointers to its entries. Reloading it while rows exist would change what
    // they refer to.
    LoadDeviceFontTable(g_hModule, L"TQDRLAVF.DLL");
    FillDownloadCombo(dialog);
    FillTable(dialog);
    FillDeviceCombo(dialog);
    // With no faces in the list this fails and nothing is selected; ShowSettings then shows an
    // empty face name.
    Table(dialog, LB_SETCURSEL, 0);
    ShowSettings(dialog);
}

// Moves the dialog's state into the settings. Device picks live in the rows' item data until this
// point, so the substitution table is rebuilt here from all rows, selected or not.
void OnOk(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    if (!oem)
        return;
    LRESULT sel = SendDlgItemMessageW(dialog, IDC_DOWNLOAD, CB_GETCURSEL, 0, 0);
    LRESULT data = sel >= 0 ? SendDlgItemMessageW(dialog, IDC_DOWNLOAD, CB_GETITEMDATA, (WPARAM)sel, 0) : 0;
    // With nothing selected in the combo the stored mode is left as it is, so a mode that isn't
    // offered survives OK.
    if (data && data != CB_ERR)
        oem->nFontDownLoad = (BYTE)OptionEntryId((const BYTE *)data);
    else
        SetFocus(GetDlgItem(dialog, IDC_DOWNLOAD));
    oem->nTTFont = IsDlgButtonChecked(dialog, IDC_SUBSTITUTE) == BST_CHECKED ? 0 : 1;
    // Declared before the rows and kept to the end of the function, because the rows hold pointers
    // to these names while the table is rebuilt.
    std::vector<FaceText> faces;
    std::vector<FontSubstRow> rows = Rows(dialog, &faces);
    RebuildSubstitutionTable(oem, rows.data(), (UINT)rows.size());
    EndDialog(dialog, IDOK);
}

// Copies the default font settings over the current ones, then refills the controls from them. The
// copy has to be finished before FillTable, which looks up each row's device font in the settings.
void OnDefault(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    const OEMDEV *def = GetDefaultOEMDevPtr(GetPageContext(dialog));
    if (!oem || !def)
        return;
    SettingDialogBeginDefault(dialog);
    oem->nTTFont = def->nTTFont;
    oem->nFontDownLoad = def->nFontDownLoad;
    oem->SubFontEntryNum = def->SubFontEntryNum;
    // Copies just the entries the defaults use. With 5 default entries over 8 current ones,
    // entries 5 to 7 keep their old bytes, so the copied SubFontEntryNum matters.
    for (UINT i = 0, n = SubstitutionCount(def); i < n; i++) {
        memcpy(oem->SubTTFontName[i], def->SubTTFontName[i], SUBST_FONT_NAME_BYTES);
        memcpy(oem->SubPrnFontName[i], def->SubPrnFontName[i], SUBST_FONT_NAME_BYTES);
    }
    // FillTable empties the list, so the selected position is saved and put back; with no
    // selection the first row is taken.
    LRESULT sel = Table(dialog, LB_GETCURSEL);
    FillTable(dialog);
    Table(dialog, LB_SETCURSEL, (WPARAM)(sel >= 0 ? sel : 0));
    SettingDialogEndDefault(&s_Kind, dialog);
    ShowSettings(dialog);
}

void OnSubstituteClick(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    if (!oem)
        return;
    BYTE value = IsDlgButtonChecked(dialog, IDC_SUBSTITUTE) == BST_CHECKED ? 0 : 1;
    // When the change isn't applied, the box has already flipped on screen, so it is set back from
    // the stored value.
    if (!SettingDialogApplyChange(&s_Kind, dialog, IDC_SUBSTITUTE, &oem->nTTFont, &value, sizeof value))
        CheckDlgButton(dialog, IDC_SUBSTITUTE, oem->nTTFont == 0 ? BST_CHECKED : BST_UNCHECKED);
    UpdateEnabling(dialog);
}

void OnDownloadPick(HWND dialog)
{
    OEMDEV *oem = Oem(dialog);
    LRESULT sel = SendDlgItemMessageW(dialog, IDC_DOWNLOAD, CB_GETCURSEL, 0, 0);
    LRESULT data = sel >= 0 ? SendDlgItemMessageW(dialog, IDC_DOWNLOAD, CB_GETITEMDATA, (WPARAM)sel, 0) : 0;
    if (!oem || !data || data == CB_ERR)
        return;
    BYTE value = (BYTE)OptionEntryId((const BYTE *)data);
    // A change that isn't applied puts the combo back on the stored mode.
    if (!SettingDialogApplyChange(&s_Kind, dialog, IDC_DOWNLOAD, &oem->nFontDownLoad, &value, sizeof value))
        SelectDownload(dialog, oem->nFontDownLoad);
    UpdateEnabling(dialog);
}

// Gives the selected row the picked device font. This changes the row's item data, not the
// settings, which OnOk updates.
void OnDevicePick(HWND dialog)
{
    LRESULT item = Device(dialog, CB_GETCURSEL), row = Table(dialog, LB_GETCURSEL);
    if (item < 0 || row < 0)
        return;
    const DeviceFontEntry *device = NULL;
    // Item 0 leaves device NULL, so the row loses its substitute. For other items the table index
    // comes from the item data, and the range test also turns CB_ERR (-1) into NULL.
    if (item > 0) {
        LRESULT index = Device(dialog, CB_GETITEMDATA, (WPARAM)item);
        if (index >= 0 && index < DEVICE_FONT_MAX)
            device = &g_DeviceFontTable[index];
    }
    Table(dialog, LB_SETITEMDATA, (WPARAM)row, (LPARAM)device);
    // Setting item data doesn't repaint a list box, so the new font name would not appear without
    // this.
    InvalidateRect(GetDlgItem(dialog, IDC_TABLE), NULL, TRUE);
    UpdateEnabling(dialog);
}

// ---- drawing

void DrawTableRow(HWND dialog, const DRAWITEMSTRUCT *item)
{
    // An itemID of -1 means the list is empty and there is no row to draw; the focus rectangle
    // below is still handled.
    if (item->itemID != (UINT)-1 && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        FillItemBackground(item);
        HDC dc = item->hDC;
        int oldMode = SetBkMode(dc, TRANSPARENT);
        UINT colour = (item->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHTTEXT
                      : (item->itemState & ODS_DISABLED) ? COLOR_GRAYTEXT
                                                         : COLOR_WINDOWTEXT;
        COLORREF oldColour = SetTextColor(dc, GetSysColor(colour));
        RECT base = {0, 0, 4, 8};
        MapDialogRect(dialog, &base);
        // Four horizontal dialog units in pixels, divided by 4, give one unit as the text margin.
        // A base width of 8 pixels gives 2.
        int quarter = base.right / 4;
        RECT column = DlgItemRectIn(dialog, IDC_DEVICE_COLUMN, item->hwndItem);
        WCHAR face[FACE_UNITS];
        RowFace(dialog, (LRESULT)item->itemID, face);
        const DeviceFontEntry *device = (const DeviceFontEntry *)item->itemData;
        LPCWSTR printer = device && device->szName[0] ? device->szName : PrinterFontNotUse;
        RECT left = item->rcItem, right = item->rcItem;
        left.left += quarter;
        // The face name ends where the device column heading starts, and the printer font begins
        // one margin further. With the heading at 150 and a margin of 2, the face stops at 150 and
        // the font name starts at 152.
        left.right = column.left;
        right.left = column.left + quarter;
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
        DrawTextW(dc, face, -1, &left, format);
        DrawTextW(dc, printer, -1, &right, format);
        // The device context belongs to the list box, so its text colour and background mode are
        // put back after drawing.
        SetTextColor(dc, oldColour);
        SetBkMode(dc, oldMode);
    }
    if (item->itemAction & ODA_FOCUS)
        DrawItemFocusRect(item);
}

BOOL OnCommand(HWND dialog, WPARAM wParam)
{
    static const SettingDialogButtons kButtons = {OnOk, NULL, OnDefault};
    if (SettingDialogFrameButton(&s_Kind, dialog, wParam, &kButtons))
        return TRUE;
    // The whole wParam is compared, control id and notification code together. BN_CLICKED is 0, so
    // the bare IDC_SUBSTITUTE matches a click on the check box.
    switch (wParam) {
    case IDC_SUBSTITUTE:
        OnSubstituteClick(dialog);
        return TRUE;
    case MAKEWPARAM(IDC_DOWNLOAD, CBN_SELENDOK):
        OnDownloadPick(dialog);
        return TRUE;
    case MAKEWPARAM(IDC_TABLE, LBN_SELCHANGE):
        ShowSelectedRow(dialog);
        UpdateEnabling(dialog);
        return TRUE;
    case MAKEWPARAM(IDC_DEVICE, CBN_SELENDOK):
        OnDevicePick(dialog);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

INT_PTR CALLBACK Dlg_FontSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_Kind, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog, lParam);
        return 0;
    case WM_COMMAND:
        return OnCommand(dialog, wParam);
    // Owner-drawn controls of fixed height ask for this while the dialog is being created, before
    // WM_INITDIALOG, so the answer must not depend on the dialog's settings.
    case WM_MEASUREITEM: {
        MEASUREITEMSTRUCT *measure = (MEASUREITEMSTRUCT *)lParam;
        if (measure->CtlID != IDC_DOWNLOAD && measure->CtlID != IDC_TABLE)
            return 0;
        measure->itemHeight = ITEM_HEIGHT;
        return 1;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
        if (item->CtlID == IDC_TABLE) {
            DrawTableRow(dialog, item);
            return 1;
        }
        if (item->CtlID == IDC_DOWNLOAD) {
            DrawOptionComboItem(dialog, item);
            return 1;
        }
        break;
    }
    }
    return SettingDialogCommonMessage(&s_Kind, dialog, message, wParam, lParam);
}

// Takes the control id from the draw request, so it serves any combo whose item data is an option
// row or 0.
void DrawOptionComboItem(HWND dialog, const DRAWITEMSTRUCT *item)
{
    if (item->itemID != (UINT)-1 && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        FillItemBackground(item);
        WCHAR text[OPTION_NAME_LONG + 1] = {};
        int id = (int)item->CtlID;
        // CB_GETLBTEXT takes no buffer size, so a text that doesn't fit is skipped and drawn as
        // empty.
        if (SendDlgItemMessageW(dialog, id, CB_GETLBTEXTLEN, item->itemID, 0) < (LRESULT)ARRAYSIZE(text))
            SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, item->itemID, (LPARAM)text);
        // The head may sit at any alignment in the option tables.
        OptionEntry head = {};
        // Item data of 0 or CB_ERR leaves the head zeroed, which counts as unmarked and passes
        // icon 0 below.
        if (item->itemData && (LONG_PTR)item->itemData != CB_ERR)
            memcpy(&head, (const void *)item->itemData, sizeof head);
        DrawIconTextItem(item, head.dwMarked ? head.wIcon : 0, text);
    }
    if ((item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS))
        DrawItemFocusRect(item);
}
