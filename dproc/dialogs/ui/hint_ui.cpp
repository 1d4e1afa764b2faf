// The hint area of the pages and dialogs (light bulb 1015 and text 1016), the information icons
// beside their controls with their tooltip windows, and the exports that place and draw them.
#include <windows.h>
#include <commctrl.h>
#include <string.h>
#include <initializer_list>
#include "dialog_ui.h"
#include "hint_table.h"
#include "hint_ui.h"
#include "model_info.h"
#include "page_context.h"
#include "printer_queries.h"
#include "stop_icons.h"
#include "ui_startup.h"
#include "ui_utils.h"

#define HINT_BUFFER_UNITS 2048
#define HINT_TEXT_BLOCK_BYTES 4096
#define STATE_HINT_UNITS MESSAGE_SLOT_UNITS
#define TIP_MAX_WIDTH 1024
#define TIP_AUTOPOP_MS 30000

// Controls of the hint area and of the dialogs whose state gives a hint.
#define IDC_HINT_MARK 1015
#define IDC_HINT_TEXT 1016
#define IDC_USER_SETTING_NOTE 2229
#define IDC_CUSTOM_PAPER_NAME 1553
#define IDC_PROFILE_NAME 1543
#define IDC_PROFILE_LIST 1538
#define IDC_PROFILE_LIST2 1533
#define IDC_FORM_NAME 1572
#define IDC_FORM_LIST 1568
#define IDC_FORM_LIST2 1563
#define IDC_PRESET_LIST 1907
#define IDC_PRESET_NAME 1901

#define CUSTOM_PAPER_MAX 10
#define WORK_FLAG_HINT_A 0x08   // the user-setting dialog's first hint
#define WORK_FLAG_HINT_B 0x10
// The preset record as the preset list's item data leads to it.
#define PRESET_SCOPE_AT 4
#define PRESET_BUILTIN_AT 776
#define PRESET_SCOPE_SHARED 0

static LPCWSTR HintText(LPCWSTR table, INT32 slot)
{
    return (table && slot >= 0 && slot < MESSAGE_SLOTS) ? table + (size_t)slot * MESSAGE_SLOT_UNITS : L"";
}

static BOOL HasControl(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    return control && IsWindow(control);
}

static BOOL EditIsEmpty(HWND dialog, int id)
{
    return GetWindowTextLengthW(GetDlgItem(dialog, id)) == 0;
}

void GetControlClientRect(HWND dialog, int id, RECT *rect)
{
    SetRectEmpty(rect);
    HWND control = GetDlgItem(dialog, id);
    if (!control || !IsWindow(control))
        return;
    GetWindowRect(control, rect);
    MapWindowPoints(NULL, dialog, (POINT *)rect, 2);
}

// ---- text routines of the state hints

// 0 when the edit's name with the selected item's third column is already an entry of the first
// list (other than the selected one) or of the second; 1 otherwise.
static BOOL IsEntryUnique(HWND dialog, int firstId, int secondId, int editId)
{
    HWND first = GetDlgItem(dialog, firstId);
    int selected = first ? (int)SendMessageW(first, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED) : -1;
    if (selected < 0)
        return 1;
    WCHAR name[MAX_PATH] = {}, kind[MAX_PATH] = {}, itemName[MAX_PATH], itemKind[MAX_PATH];
    GetDlgItemTextW(dialog, editId, name, MAX_PATH);
    ListViewCellText(first, selected, 2, kind, MAX_PATH);
    const HWND lists[2] = {first, GetDlgItem(dialog, secondId)};
    for (int l = 0; l < 2; l++) {
        if (!lists[l])
            continue;
        int count = (int)SendMessageW(lists[l], LVM_GETITEMCOUNT, 0, 0);
        for (int i = 0; i < count; i++) {
            if (l == 0 && i == selected)
                continue;
            ListViewCellText(lists[l], i, 0, itemName, MAX_PATH);
            ListViewCellText(lists[l], i, 2, itemKind, MAX_PATH);
            if (!lstrcmpiW(itemName, name) && !lstrcmpiW(itemKind, kind))
                return 0;
        }
    }
    return 1;
}

BOOL IsFormEntryUnique(HWND dialog)
{
    return IsEntryUnique(dialog, IDC_FORM_LIST, IDC_FORM_LIST2, IDC_FORM_NAME);
}

BOOL IsProfileEntryUnique(HWND dialog)
{
    return IsEntryUnique(dialog, IDC_PROFILE_LIST, IDC_PROFILE_LIST2, IDC_PROFILE_NAME);
}

// The selected preset record of the preset list, null when none is selected.
static const BYTE *SelectedPreset(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_PRESET_LIST);
    if (!list)
        return NULL;
    LRESULT index = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR)
        return NULL;
    LRESULT data = SendMessageW(list, LB_GETITEMDATA, (WPARAM)index, 0);
    if (data == 0 || data == -1)
        return NULL;
    return *(const BYTE *const *)data;
}

// The preset editing dialog: whether the selected preset may be changed, and the missing name.
static BOOL PresetStateHint(HWND dialog, PageContext *context, LPCWSTR hints, LPWSTR buffer)
{
    BOOL wrote = FALSE;
    WCHAR printer[MAX_PATH] = {};
    GetPrinterNameText(GetPrinterHandle(context), printer, MAX_PATH);
    const BYTE *preset = SelectedPreset(dialog);
    if (preset) {
        INT32 scope;
        WORD builtIn;
        memcpy(&scope, preset + PRESET_SCOPE_AT, sizeof scope);
        memcpy(&builtIn, preset + PRESET_BUILTIN_AT, sizeof builtIn);
        INT32 slot = 0;
        if (HasPrinterAdminAccess(printer))
            slot = builtIn ? 33 : 0;
        else
            slot = (builtIn || scope == PRESET_SCOPE_SHARED) ? 34 : 0;
        if (slot) {
            AppendHintLine(buffer, STATE_HINT_UNITS, HintText(hints, slot));
            wrote = TRUE;
        }
    }
    char name[32] = {};
    GetDlgItemTextA(dialog, IDC_PRESET_NAME, name, sizeof name);
    if (!name[0]) {
        AppendHintLine(buffer, STATE_HINT_UNITS, HintText(hints, 35));
        wrote = TRUE;
    }
    return wrote;
}

static INT32 CustomPaperCount(const SheetWorkArea *work)
{
    SHORT count;
    memcpy(&count, work->CustomPaperData, sizeof count);
    return count;
}

// The HintStr slot of the dialog's state, 0 for none.
static INT32 StateHintSlot(HWND dialog, PageContext *context, WORD dialogId)
{
    const OEMDEV *oem = GetOEMDevPtr(context);
    const SheetWorkArea *work = GetSheetWorkArea(context);
    switch (dialogId) {
    case 101:
        return oem && oem->nDuplex == 3 ? 75 : 0;
    case 102:
    case 156:
    case 177:
        return 304;   // only when the text is not empty (the caller tests)
    case 104:
        return work && work->nDeviceInfoFlag == 0 ? 150 : 0;
    case 112:
        return oem && oem->bNup && (oem->bFrontCover || oem->bBackCover) ? 130 : 0;
    case 115:
        return work && CustomPaperCount(work) >= 1 && EditIsEmpty(dialog, IDC_CUSTOM_PAPER_NAME) ? 291 : 0;
    case 132:
        if (!work)
            return 0;
        if (work->nDialogFlags & WORK_FLAG_HINT_A)
            return 56;
        return (work->nDialogFlags & WORK_FLAG_HINT_B) ? 57 : 58;
    case 2225:
        return work && CustomPaperCount(work) < CUSTOM_PAPER_MAX ? 290 : 0;
    case 2286:
        if (EditIsEmpty(dialog, IDC_PROFILE_NAME))
            return 202;
        return IsProfileEntryUnique(dialog) ? 0 : 204;
    case 2287:
        if (!work)
            return 0;
        return work->nRgbSourceDriverProfiles || work->nSimulationDriverProfiles || work->nDestinationDriverProfiles
                   ? 262
                   : 261;
    case 2516: {
        HWND list = GetDlgItem(dialog, IDC_FORM_LIST2);
        return list && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0 ? 201 : 200;
    }
    case 2517:
        if (EditIsEmpty(dialog, IDC_FORM_NAME))
            return 202;
        return IsFormEntryUnique(dialog) ? 0 : 204;
    default:
        return 0;
    }
}

BOOL BuildStateHint(HWND dialog, PageContext *context, WORD dialogId, LPWSTR buffer)
{
    HGLOBAL block = g_hMessageTables[MSGTBL_HINT];
    LPCWSTR hints = block ? (LPCWSTR)GlobalLock(block) : NULL;
    if (!hints)
        return FALSE;
    BOOL wrote = FALSE;
    if (dialogId == 168) {
        wrote = PresetStateHint(dialog, context, hints, buffer);
    } else {
        INT32 slot = StateHintSlot(dialog, context, dialogId);
        if (slot && HintText(hints, slot)[0]) {
            AppendHintLine(buffer, STATE_HINT_UNITS, HintText(hints, slot));
            wrote = TRUE;
        } else if (slot && slot != 304) {
            wrote = TRUE;   // an empty text still counts as the dialog's hint
        }
    }
    GlobalUnlock(block);
    return wrote;
}

// ---- the hint area

static WORD HintRowId(WORD dialogId)
{
    switch (dialogId) {
    case 2286:
    case 2287:
        return 126;
    case 2225:
        return 115;
    case 2516:
    case 2517:
        return (g_pModelInfo && g_pModelInfo->PrinterOverlay_MgrType == 2) ? 194 : 127;
    default:
        return dialogId;
    }
}

// The hint area's places, taken from the dialog once per dialog id: the bulb's rectangle is
// widened around its centre to hold the bulb bitmap. One id may stand for templates of other
// layouts (the Configure page's three): a dialog whose hint text stands, unmoved, elsewhere than
// the places taken comes from another template, and its places are taken anew.
static HintLayout *TakeHintLayout(HWND dialog, HintTableEntry *row)
{
    HintLayout *layout = row && row->hLayout ? (HintLayout *)GlobalLock(row->hLayout) : NULL;
    if (!layout)
        return layout;
    if (layout->bDone) {
        RECT now;
        GetControlClientRect(dialog, IDC_HINT_TEXT, &now);
        if (IsRectEmpty(&now) || EqualRect(&now, &layout->rcText))
            return layout;
    }
    GetControlClientRect(dialog, IDC_HINT_TEXT, &layout->rcText);
    RECT mark;
    GetControlClientRect(dialog, IDC_HINT_MARK, &mark);
    LONG width = 0, height = 0;
    HBITMAP bulb = g_hImgResInst ? LoadBitmapW(g_hImgResInst, MAKEINTRESOURCEW(BMP_HINT_BULB)) : NULL;
    if (bulb) {
        ULONGLONG size = GetBitmapSize(bulb);
        width = (LONG)(size & 0xFFFFFFFF);
        height = (LONG)(size >> 32);
        DeleteObject(bulb);
    }
    LONG cx = (mark.left + mark.right) / 2, cy = (mark.top + mark.bottom) / 2;
    const LONG extents[] = {mark.right - mark.left, mark.bottom - mark.top, width, height};
    LONG half = 0;
    for (LONG extent : extents)
        half = extent > half ? extent : half;
    half /= 2;
    SetRect(&layout->rcMark, cx - half, cy - half, cx + half, cy + half);
    layout->bDone = 1;
    return layout;
}

static void MoveControl(HWND dialog, int id, const RECT *rect)
{
    HWND control = GetDlgItem(dialog, id);
    if (control && IsWindow(control))
        MoveWindow(control, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
}

// The height a dialog window gave up while its hint area is hidden: a window property named by an
// atom added once, so that a property a window still holds when it goes costs nothing.
static LPCWSTR HintBandProperty(void)
{
    static ATOM atom = GlobalAddAtomW(L"TqHintBandGiven");
    return MAKEINTATOM(atom);
}

static BOOL IsHintControl(HWND control)
{
    int id = GetDlgCtrlID(control);
    return id == IDC_HINT_MARK || id == IDC_HINT_TEXT;
}

// Moves every control whose top is at or below `from` by dy, and the window's bottom with them.
static void ShiftBelow(HWND dialog, LONG from, int dy)
{
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(c, &r);
        MapWindowPoints(NULL, dialog, (POINT *)&r, 2);
        if (!IsHintControl(c) && r.top >= from && !IsRectEmpty(&r))
            SetWindowPos(c, NULL, r.left, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT window;
    GetWindowRect(dialog, &window);
    SetWindowPos(dialog, NULL, 0, 0, window.right - window.left, window.bottom - window.top + dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A dialog window (not a page, whose size the sheet sets) whose hint area has a band of its own
// gives the band up while no hint has shown yet: the controls below move up over it and the
// window shrinks; they move back when a hint shows, and the band then stays (a window that grows
// and shrinks as the user types would be restless).
#define HINT_BAND_KEPT (-1)
static void FitDialogToHint(HWND dialog, const HintLayout *layout, BOOL show)
{
    if (GetWindowLongW(dialog, GWL_STYLE) & WS_CHILD)
        return;
    int given = (int)(INT_PTR)GetPropW(dialog, HintBandProperty());
    RECT band;
    UnionRect(&band, &layout->rcMark, &layout->rcText);
    if (show) {
        if (given > 0)
            ShiftBelow(dialog, band.top, given);
        SetPropW(dialog, HintBandProperty(), (HANDLE)(INT_PTR)HINT_BAND_KEPT);
        return;
    }
    if (given != 0)
        return;
    LONG next = -1;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(c, &r);
        MapWindowPoints(NULL, dialog, (POINT *)&r, 2);
        // Shown by its style: at the dialog's opening nothing is visible yet.
        if (IsHintControl(c) || !(GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE) || IsRectEmpty(&r))
            continue;
        if (r.top < band.bottom && r.bottom > band.top)
            return;   // something else stands beside the hint area
        if (r.top >= band.bottom && (next < 0 || r.top < next))
            next = r.top;
    }
    if (next < 0)
        return;
    given = next - band.top;
    ShiftBelow(dialog, band.bottom, -given);
    SetPropW(dialog, HintBandProperty(), (HANDLE)(INT_PTR)given);
}

static void PlaceHintArea(HWND dialog, HintTableEntry *row, BOOL show)
{
    HintLayout *layout = TakeHintLayout(dialog, row);
    if (!layout) {
        // Without places kept for it (no row for the dialog) the area stays where it stands and is
        // shown or hidden there, its band given up or taken back with it.
        HintLayout here = {};
        GetControlClientRect(dialog, IDC_HINT_MARK, &here.rcMark);
        GetControlClientRect(dialog, IDC_HINT_TEXT, &here.rcText);
        if (show)
            FitDialogToHint(dialog, &here, TRUE);
        for (int id : {IDC_HINT_TEXT, IDC_HINT_MARK})
            if (HWND control = GetDlgItem(dialog, id))
                ShowWindow(control, show ? SW_SHOWNA : SW_HIDE);
        if (!show && !IsRectEmpty(&here.rcText))
            FitDialogToHint(dialog, &here, FALSE);
        return;
    }
    RECT none = {0, 0, 0, 0};
    if (show)
        FitDialogToHint(dialog, layout, TRUE);
    MoveControl(dialog, IDC_HINT_TEXT, show ? &layout->rcText : &none);
    MoveControl(dialog, IDC_HINT_MARK, show ? &layout->rcMark : &none);
    if (!show)
        FitDialogToHint(dialog, layout, FALSE);
    GlobalUnlock(row->hLayout);
}

void HideHintArea(HWND dialog) { PlaceHintArea(dialog, NULL, FALSE); }

static void SetHintText(HWND dialog, LPCWSTR buffer)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, HINT_TEXT_BLOCK_BYTES);
    LPWSTR text = block ? (LPWSTR)GlobalLock(block) : NULL;
    if (text) {
        lstrcpynW(text, buffer, HINT_TEXT_BLOCK_BYTES / sizeof(WCHAR));
        ConvertHintEscapes(text);
        SetDlgItemTextW(dialog, IDC_HINT_TEXT, text);
        GlobalUnlock(block);
    }
    if (block)
        GlobalFree(block);
}

extern "C" TQ_EXPORT int WINAPI DispHintControl(HWND dialog, PageContext *context, WORD dialogId)
{
    HGLOBAL block = g_hMessageTables[MSGTBL_HINT];
    LPCWSTR hints = block ? (LPCWSTR)GlobalLock(block) : NULL;
    WCHAR buffer[HINT_BUFFER_UNITS] = {};
    BOOL state = BuildStateHint(dialog, context, dialogId, buffer);
    WORD rowId = HintRowId(dialogId);
    HintTableEntry *row = FindHintRow(rowId);
    int shown = 1;
    if (row && row->bHasHints) {
        const INT32 *ids = row->hHintIds ? (const INT32 *)GlobalLock(row->hHintIds) : NULL;
        for (INT32 i = 0; ids && i < row->nHintCount && i < HINT_IDS_MAX && ids[i]; i++)
            AppendHintLine(buffer, HINT_BUFFER_UNITS, HintText(hints, ids[i]));
        if (ids)
            GlobalUnlock(row->hHintIds);
    } else if (!state) {
        PlaceHintArea(dialog, row, FALSE);
        shown = 0;
    } else if (rowId == 132) {
        WCHAR note[MESSAGE_SLOT_UNITS] = {};
        lstrcpynW(note, HintText(hints, 55), MESSAGE_SLOT_UNITS);
        ConvertHintEscapes(note);
        SetDlgItemTextW(dialog, IDC_USER_SETTING_NOTE, note);
    }
    if (shown) {
        PlaceHintArea(dialog, row, TRUE);
        SetHintText(dialog, buffer);
    }
    if (hints)
        GlobalUnlock(block);
    return shown;
}

// ---- bitmaps

void DrawHintMarkItem(HWND dialog, const DRAWITEMSTRUCT *item)
{
    (void)dialog;
    if (!item || !g_hImgResInst)
        return;
    HBITMAP bulb = LoadBitmapW(g_hImgResInst, MAKEINTRESOURCEW(BMP_HINT_BULB));
    if (!bulb)
        return;
    ULONGLONG size = GetBitmapSize(bulb);
    DeleteObject(bulb);
    int width = (int)(size & 0xFFFFFFFF), height = (int)(size >> 32);
    // A mark smaller than the bulb (the hint area not laid out for this dialog) shows the whole
    // bulb made smaller, not its middle cut out.
    int w = item->rcItem.right - item->rcItem.left, h = item->rcItem.bottom - item->rcItem.top;
    if (width > 0 && height > 0 && (w < width || h < height)) {
        int side = w * height < h * width ? w : h;
        HBITMAP image = LoadBitmapW(g_hImgResInst, MAKEINTRESOURCEW(BMP_HINT_BULB));
        HBITMAP mask = LoadBitmapW(g_hImgResInst, MAKEINTRESOURCEW(BMP_HINT_BULB_MASK));
        if (image && mask) {
            int oldMode = SetStretchBltMode(item->hDC, COLORONCOLOR);
            BlitStripCell(item->hDC, image, mask, 0, height, width, item->rcItem.left + (w - side) / 2,
                          item->rcItem.top + (h - side) / 2, side);
            SetStretchBltMode(item->hDC, oldMode);
        }
        if (image)
            DeleteObject(image);
        if (mask)
            DeleteObject(mask);
        return;
    }
    int x = (item->rcItem.left + item->rcItem.right - width) / 2;
    int y = (item->rcItem.top + item->rcItem.bottom - height) / 2;
    DrawMaskedPair(item->hDC, BMP_HINT_BULB, BMP_HINT_BULB_MASK, x, y, width, height);
}

// The size of a picture of the image library; zero when it does not load.
static SIZE ImageSize(UINT id)
{
    SIZE size = {0, 0};
    HBITMAP bitmap = LoadImageBitmap(id);
    if (bitmap) {
        ULONGLONG wh = GetBitmapSize(bitmap);
        size.cx = (LONG)(wh & 0xFFFFFFFF);
        size.cy = (LONG)(wh >> 32);
        DeleteObject(bitmap);
    }
    return size;
}

// Where a balloon shows: the icon control's place, grown about its centre to hold the whole
// balloon (the templates give its controls 10 x 10 dialog units, less than a balloon and its
// pointer in most fonts).
static RECT BalloonPlace(const RECT *control, UINT imageId)
{
    RECT place = *control;
    SIZE size = ImageSize(imageId);
    LONG w = control->right - control->left, h = control->bottom - control->top;
    if (size.cx > w)
        place.left -= (size.cx - w) / 2, place.right = place.left + size.cx;
    if (size.cy > h)
        place.top -= (size.cy - h) / 2, place.bottom = place.top + size.cy;
    return place;
}

void DrawStopInfoBitmap(const DRAWITEMSTRUCT *item, const StopIconEntry *row)
{
    if (!item || !row || !item->hwndItem)
        return;
    HDC dc = GetDC(item->hwndItem);
    if (!dc)
        return;
    // The balloon whole, in its own size, centred in the control; a control smaller than the
    // balloon grows about its centre first (its repaint comes back here).
    RECT client;
    GetClientRect(item->hwndItem, &client);
    SIZE size = ImageSize(row->imageId);
    if (!IsRectEmpty(&client) && (client.right < size.cx || client.bottom < size.cy)) {
        ReleaseDC(item->hwndItem, dc);
        RECT place;
        GetWindowRect(item->hwndItem, &place);
        MapWindowPoints(NULL, GetParent(item->hwndItem), (POINT *)&place, 2);
        place = BalloonPlace(&place, row->imageId);
        MoveWindow(item->hwndItem, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
        return;
    }
    DrawMaskedPair(dc, row->imageId, row->maskId, (client.right - size.cx) / 2, (client.bottom - size.cy) / 2, size.cx,
                   size.cy);
    ReleaseDC(item->hwndItem, dc);
}

static void HideIconWindow(HWND window)
{
    MoveWindow(window, 0, 0, 0, 0, TRUE);
    EnableWindow(window, FALSE);
}

static void ShowIconWindow(HWND window, const RECT *rect, UINT imageId)
{
    RECT place = BalloonPlace(rect, imageId);
    RECT now;
    GetWindowRect(window, &now);
    MapWindowPoints(NULL, GetParent(window), (POINT *)&now, 2);
    // Moved only when it is not there yet: a move repaints the control, whose drawing comes here.
    if (!EqualRect(&now, &place))
        MoveWindow(window, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
    EnableIfVisible(window, TRUE);
}

// An item for a control drawn outside WM_DRAWITEM.
static void MakeStaticItem(HWND dialog, int id, DRAWITEMSTRUCT *item)
{
    memset(item, 0, sizeof *item);
    item->CtlType = ODT_STATIC;
    item->CtlID = (UINT)id;
    item->hwndItem = GetDlgItem(dialog, id);
    if (item->hwndItem)
        GetClientRect(item->hwndItem, &item->rcItem);
}

void DrawStopIconAt(HWND dialog, int id, const DRAWITEMSTRUCT *item, const RECT *rect, BOOL show)
{
    if (!HasControl(dialog, id))
        return;
    DRAWITEMSTRUCT own;
    if (!item) {
        MakeStaticItem(dialog, id, &own);
        item = &own;
    }
    if (!show) {
        HideIconWindow(item->hwndItem);
        return;
    }
    ShowIconWindow(item->hwndItem, rect, BMP_BALLOON_DOWN);
    StopIconEntry balloon = {};
    balloon.imageId = BMP_BALLOON_DOWN;
    balloon.maskId = BMP_BALLOON_DOWN_MASK;
    DrawStopInfoBitmap(item, &balloon);
}

int ReqDrawStopInfoIcon(HWND dialog, int id, const DRAWITEMSTRUCT *item, StopIconEntry *table)
{
    DRAWITEMSTRUCT own;
    if (!item) {
        MakeStaticItem(dialog, id, &own);
        item = &own;
    }
    int drawn = 0;
    for (StopIconEntry *row = table; row && row->iconControlId; row++) {
        if ((UINT)row->iconControlId != item->CtlID || !HasControl(dialog, row->iconControlId))
            continue;
        if (row->shown) {
            ShowIconWindow(item->hwndItem, &row->rect, row->imageId);
            DrawStopInfoBitmap(item, row);
            drawn = 1;
        } else {
            HideIconWindow(item->hwndItem);
        }
    }
    return drawn;
}

// ---- places and tooltips

void StoreStopIconRect(HWND dialog)
{
    for (StopIconEntry *row = StopIconTable; row->iconControlId; row++)
        if (HasControl(dialog, row->iconControlId))
            GetControlClientRect(dialog, row->iconControlId, &row->rect);
}

HWND CreateTipWindow(HWND owner)
{
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    return CreateWindowExW(0, TOOLTIPS_CLASSW, NULL, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, owner, NULL, g_hImgResInst, NULL);
}

static HWND RenewRowTip(HWND dialog, StopIconEntry *row)
{
    if (row->tooltip && IsWindow(row->tooltip))
        DestroyWindow(row->tooltip);
    row->tooltip = CreateTipWindow(GetDlgItem(dialog, row->iconControlId));
    return row->tooltip;
}

void CreateStopIconToolWnds(HWND dialog)
{
    for (StopIconEntry *row = StopIconTable; row->iconControlId; row++)
        if (HasControl(dialog, row->iconControlId))
            RenewRowTip(dialog, row);
}

HWND RecreateStopIconTip(HWND dialog, int id)
{
    StopIconEntry *row = FindStopIconRow(id);
    if (!row || !HasControl(dialog, id))
        return NULL;
    return RenewRowTip(dialog, row);
}

// Registers `text` as the tooltip of the whole client area of `tool`, in place of any earlier one.
static void SetToolText(HWND tool, HWND tooltip, LPWSTR text)
{
    TTTOOLINFOW info = {};
    info.cbSize = sizeof info;
    info.uFlags = TTF_SUBCLASS;
    info.hwnd = tool;
    info.uId = 0;
    GetClientRect(tool, &info.rect);
    info.lpszText = text;
    SendMessageW(tooltip, TTM_DELTOOLW, 0, (LPARAM)&info);
    SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, TIP_MAX_WIDTH);
    SendMessageW(tooltip, TTM_ADDTOOLW, 0, (LPARAM)&info);
    SendMessageW(tooltip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(0, 0));
    SendMessageW(tooltip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(TIP_AUTOPOP_MS, 0));
}

void AddInfoTextTip(HWND tool, HWND tooltip, int slot)
{
    if (!tooltip || slot == -1)
        return;
    WCHAR text[MESSAGE_SLOT_UNITS];
    GetMessageTableText(MSGTBL_TOOLTIP, slot, text, MESSAGE_SLOT_UNITS);
    ConvertNewlineEscapes(text);
    SetToolText(tool, tooltip, text);
}

void RefreshStopIcons(HWND dialog)
{
    for (StopIconEntry *row = StopIconTable; row->iconControlId; row++) {
        if (!HasControl(dialog, row->iconControlId))
            continue;
        ReqDrawStopInfoIcon(dialog, row->iconControlId, NULL, StopIconTable);
        if (row->tooltip && IsWindow(row->tooltip)) {
            ConvertNewlineEscapes(row->text);
            SetToolText(GetDlgItem(dialog, row->iconControlId), row->tooltip, row->text);
        }
    }
}

void DestroyStopIconTips(void)
{
    for (StopIconEntry *row = StopIconTable; row->iconControlId; row++) {
        if (row->tooltip && IsWindow(row->tooltip))
            DestroyWindow(row->tooltip);
        row->tooltip = NULL;
    }
}

// ---- exports over the static icon table

extern "C" TQ_EXPORT void WINAPI StoreStopIconRectExp(HWND dialog)
{
    StoreStopIconRect(dialog);
}

extern "C" TQ_EXPORT HWND WINAPI CreateToolWnd(HWND dialog)
{
    CreateStopIconToolWnds(dialog);
    return CreateTipWindow(dialog);
}

extern "C" TQ_EXPORT int WINAPI ReqDrawStopInfoIconExp(HWND dialog, int id, const DRAWITEMSTRUCT *item)
{
    return ReqDrawStopInfoIcon(dialog, id, item, StopIconTable);
}
