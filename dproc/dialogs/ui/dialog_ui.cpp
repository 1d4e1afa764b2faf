// Window routines shared by the pages and dialogs.
#include "dialog_ui.h"

#include <string.h>
#include <shellapi.h>
#include <uxtheme.h>
#include "dialog_routines.h"
#include "stop_icons.h"
#include "model_info.h"
#include "device_option_defs.h"
#include "ui_startup.h"

// Gives pages and dialogs their shared drawing, layout and lookup routines. Item drawing loads
// strip bitmaps for each call, blits one cell through its mask and frees them again. For layout, a
// caller first moves controls with MoveDlgItemTo, which notes the places they leave, and then
// closes the empty rows; both steps keep StopIconTable in line with the windows. State outlives a
// call in the custom paper index, the settings callback, and properties set on list views and tab
// controls. The cached tab brush has to be released with FreeTabBodyBrush.
#define HELP_CONTEXT_COMMAND 1
#define HH_HELP_CONTEXT_COMMAND 15
#define HELP_PATH_UNITS 260
#define ITEM_TEXT_INDENT 20
#define CONTROL_DEVICE_OPTIONS 1078
#define CONTROL_CUSTOM_PAPERS 1547
#define CHECK_IMAGES (imageshape::CheckStates.image)
#define CHECK_MASKS (imageshape::CheckStates.mask)
#define CHECK_CELL (imageshape::CheckStates.cellHeight)

namespace {

// One value for the whole module: SetSelCustomPaperIndex sets it, GetSelCustomPaper reads it, and
// -1 means no paper.
int g_CustomPaperIndex = -1;

typedef HWND(WINAPI *HtmlHelpProc)(HWND, LPCWSTR, UINT, DWORD_PTR);

// The library's own path with its file name replaced.
BOOL CompanionFile(LPCWSTR name, LPWSTR path)
{
    DWORD n = GetModuleFileNameW(g_hModule, path, HELP_PATH_UNITS);
    // A path that does not fit comes back cut, with the buffer size as its length, so that length
    // counts as failure too.
    if (!n || n >= HELP_PATH_UNITS)
        return FALSE;
    LPWSTR cut = path;
    for (LPWSTR p = path; *p; p++)
        if (*p == L'\\' || *p == L'/')
            cut = p + 1;
    // Room counts the terminator: with the file name starting at index 7 it is 253, and names of
    // up to 252 characters fit.
    int room = (int)(HELP_PATH_UNITS - (cut - path));
    if (lstrlenW(name) >= room)
        return FALSE;
    lstrcpynW(cut, name, room);
    return TRUE;
}

COLORREF TextColour(UINT state)
{
    // Selection is tested first, so an item both selected and disabled gets the highlight text
    // colour.
    if (state & ODS_SELECTED)
        return GetSysColor(COLOR_HIGHLIGHTTEXT);
    return GetSysColor(state & ODS_DISABLED ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
}

// Draws the icon and text of an item; the text drawing's result in *drawn.
int DrawIconText(const DRAWITEMSTRUCT *item, UINT_PTR iconId, LPCWSTR text, BOOL *drawn)
{
    HDC dc = item->hDC;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(dc, TextColour(item->itemState));
    RECT rc = item->rcItem;
    int height = rc.bottom - rc.top;
    int x = rc.left;
    if (iconId) {
        // With no module given, this loads a shared system icon, which must not be destroyed.
        HICON icon = LoadIconW(NULL, MAKEINTRESOURCEW(iconId));
        if (icon)
            DrawIconEx(dc, rc.left, rc.top, icon, height, height, 0, NULL, DI_NORMAL);
        // List items are indented with or without an icon, so their texts line up. A combo's
        // selection field without an icon starts at the left edge.
        x = rc.left + ITEM_TEXT_INDENT;
    } else if (!(item->itemState & ODS_COMBOBOXEDIT)) {
        x = rc.left + ITEM_TEXT_INDENT;
    }
    *drawn = TRUE;
    if (text)
        *drawn = TextOutW(dc, x, rc.top + 1, text, lstrlenW(text));
    SetTextColor(dc, oldColour);
    // The result is the background mode in force before, which is 0 if the call failed;
    // DrawIconTextItem passes it on, DrawIconTextItem2 returns *drawn instead.
    return SetBkMode(dc, oldMode);
}

}  // namespace

// Draws cell `row` of a vertical strip as a square of side size: with cells 16 high, row 2 is read
// from y = 32. ANDing the mask blacks out the shape and keeps the background where the mask is
// white; XORing the image then fills the hole. Without a mask the image is ANDed alone, so its
// white parts let the background through.
void BlitStripCell(HDC dc, HBITMAP image, HBITMAP mask, int row, int cellHeight, int cellWidth, int x, int y, int size)
{
    HDC source = CreateCompatibleDC(dc);
    if (!source)
        return;
    // A monochrome bitmap blitted to a colour DC takes the text colour for its 0 bits and the
    // background colour for its 1 bits. Other colours here would tint the mask and spoil the AND.
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    HGDIOBJ old = NULL;
    if (mask) {
        old = SelectObject(source, mask);
        StretchBlt(dc, x, y, size, size, source, 0, row * cellHeight, cellWidth, cellHeight, SRCAND);
        SelectObject(source, image);
        StretchBlt(dc, x, y, size, size, source, 0, row * cellHeight, cellWidth, cellHeight, SRCINVERT);
    } else {
        old = SelectObject(source, image);
        StretchBlt(dc, x, y, size, size, source, 0, row * cellHeight, cellWidth, cellHeight, SRCAND);
    }
    // The bitmap must leave the DC before the caller can delete it.
    SelectObject(source, old);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    DeleteDC(source);
}

// The caller owns the bitmap and deletes it. Id 0 or an image library that is not loaded gives
// null, which the drawing routines take as nothing to draw.
HBITMAP LoadImageBitmap(UINT id) { return id && g_hImgResInst ? LoadBitmapW(g_hImgResInst, MAKEINTRESOURCEW(id)) : NULL; }

BOOL DrawMaskedPair(HDC dc, UINT imageId, UINT maskId, int x, int y, int width, int height)
{
    if (!dc)
        return FALSE;
    HBITMAP image = LoadImageBitmap(imageId), mask = LoadImageBitmap(maskId);
    HDC memory = image && mask ? CreateCompatibleDC(dc) : NULL;
    if (memory) {
        // A width or height that is not positive means the image's own size, for both dimensions.
        if (width <= 0 || height <= 0) {
            ULONGLONG size = GetBitmapSize(image);
            width = (int)(size & 0xFFFFFFFF);
            height = (int)(size >> 32);
        }
        HGDIOBJ old = SelectObject(memory, mask);
        BitBlt(dc, x, y, width, height, memory, 0, 0, SRCAND);
        SelectObject(memory, image);
        BitBlt(dc, x, y, width, height, memory, 0, 0, SRCINVERT);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    if (image)
        DeleteObject(image);
    if (mask)
        DeleteObject(mask);
    // The DC is gone by now; its old handle only tells whether both bitmaps and the DC were there
    // and the drawing was tried.
    return memory != NULL;
}

namespace {

void DrawItemText(const DRAWITEMSTRUCT *item, int x, LPCWSTR text)
{
    if (!text)
        return;
    HDC dc = item->hDC;
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    // Centres the line in the item: top 10, bottom 30 and a text height of 16 give y = 12.
    int y = item->rcItem.top + (item->rcItem.bottom - item->rcItem.top - metrics.tmHeight) / 2;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(dc, TextColour(item->itemState));
    TextOutW(dc, x, y, text, lstrlenW(text));
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

}  // namespace

PageContext *GetPageContext(HWND window)
{
    // A null window and a dialog without a stored context both reach the fallback as null.
    return PageContextOrFallback(window ? (PageContext *)GetWindowLongPtrW(window, DWLP_USER) : NULL);
}

void ShowDriverHelp(HWND window, UINT command, DWORD_PTR data)
{
    WCHAR path[HELP_PATH_UNITS];
    BOOL nt6 = IsNT6OrLater();
    if (!CompanionFile(nt6 ? L"TQDRLAV_.CHM" : L"TQDRLAV_.HLP", path))
        return;
    if (!nt6) {
        WinHelpW(window, path, command, data);
        return;
    }
    // WinHelp gets any command as it is. HTML Help is asked for a context topic only, under either
    // of its two numbers; other commands end here without a window.
    if (command != HELP_CONTEXT_COMMAND && command != HH_HELP_CONTEXT_COMMAND)
        return;
    // HTML Help is reached the way its import library does: through hhctrl.ocx by name.
    HMODULE help = LoadLibraryW(L"hhctrl.ocx");
    HtmlHelpProc htmlHelp = help ? (HtmlHelpProc)(void *)GetProcAddress(help, "HtmlHelpW") : NULL;
    // hhctrl.ocx stays loaded afterwards, because the help window runs its code after this call
    // has returned.
    if (htmlHelp)
        htmlHelp(window, path, HH_HELP_CONTEXT_COMMAND, data);
}

void SetDlgFocus(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    // WM_NEXTDLGCTL, unlike a bare SetFocus, also lets the dialog manager update the default
    // button.
    if (control && GetFocus() != control)
        SendMessageW(dialog, WM_NEXTDLGCTL, (WPARAM)control, TRUE);
}

BOOL ShowDlgItem(HWND dialog, int id, BOOL show)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return FALSE;
    ShowAndEnableWindow(control, show);
    return TRUE;
}

void ShowAndEnableWindow(HWND window, BOOL show)
{
    if (!window)
        return;
    ShowWindow(window, show ? SW_SHOW : SW_HIDE);
    // Hiding alone is not enough: a hidden control that is still enabled can be reached through
    // its mnemonic.
    EnableWindow(window, show);
}

// Disabling works on any window, but enabling only on one already shown: a hidden control ends up
// hidden and disabled.
void EnableIfVisible(HWND window, BOOL enable)
{
    if (!window)
        return;
    if (!enable) {
        EnableWindow(window, FALSE);
        return;
    }
    // ShowWindow answers whether the window was visible before.
    if (ShowWindow(window, SW_SHOW)) {
        EnableWindow(window, TRUE);
    } else {
        // The test above has just shown the window, so it is hidden again.
        ShowWindow(window, SW_HIDE);
        EnableWindow(window, FALSE);
    }
}

BOOL DrawIconTextItem(const DRAWITEMSTRUCT *item, UINT_PTR iconId, LPCWSTR text)
{
    BOOL drawn;
    return DrawIconText(item, iconId, text, &drawn);
}

BOOL DrawIconTextItem2(const DRAWITEMSTRUCT *item, UINT_PTR iconId, LPCWSTR text)
{
    BOOL drawn;
    DrawIconText(item, iconId, text, &drawn);
    return drawn;
}

void DrawStripImageItem(const DRAWITEMSTRUCT *item, UINT imageId, UINT maskId, int row, LPCWSTR text, int cell,
                        int width)
{
    LONG units = LOWORD(GetDialogBaseUnits());
    HBITMAP image = LoadImageBitmap(imageId), mask = LoadImageBitmap(maskId);
    if (image) {
        // Centres the cell in the item. With a base unit of 8 and a width of 32, the image starts
        // 4 pixels from the item's left edge and the text 40.
        int y = item->rcItem.top + (item->rcItem.bottom - item->rcItem.top - cell) / 2;
        BlitStripCell(item->hDC, image, mask, row, cell, width, item->rcItem.left + units / 2, y, cell);
    }
    if (image)
        DeleteObject(image);
    if (mask)
        DeleteObject(mask);
    DrawItemText(item, item->rcItem.left + units + width, text);
}

void DrawStripImageItem(const DRAWITEMSTRUCT *item, const ImageShape &shape, int row, LPCWSTR text)
{
    // An image without cells still leaves a 32 pixel column free, so the text lines up with items
    // whose pictures are 32 wide.
    if (shape.cells)
        DrawStripImageItem(item, shape.image, shape.mask, row, text, shape.cellHeight, shape.cellWidth);
    else
        DrawItemText(item, item->rcItem.left + LOWORD(GetDialogBaseUnits()) + 32, text);
}

void DrawStripImage32Item(const DRAWITEMSTRUCT *item, UINT imageId, UINT maskId, int row, LPCWSTR text,
                          UINT overlayId, UINT overlayMaskId)
{
    const ImageShape shape = ImageShapeOf(imageId);
    const int cell = shape.cells ? shape.cellHeight : 32;
    LONG units = LOWORD(GetDialogBaseUnits());
    int x = item->rcItem.left + units / 2;
    int y = item->rcItem.top + (item->rcItem.bottom - item->rcItem.top - cell) / 2;
    HBITMAP image = LoadImageBitmap(imageId), mask = LoadImageBitmap(maskId);
    if (image && mask) {
        BlitStripCell(item->hDC, image, mask, row, cell, cell, x, y, cell);
        // The overlay needs both of its ids and both of its bitmaps. It is taken from the first
        // cell of its own strip, whatever the row, and drawn over the picture at the same place.
        HBITMAP overlay = overlayId && overlayMaskId ? LoadImageBitmap(overlayId) : NULL;
        HBITMAP overlayMask = overlay ? LoadImageBitmap(overlayMaskId) : NULL;
        if (overlay && overlayMask)
            BlitStripCell(item->hDC, overlay, overlayMask, 0, cell, cell, x, y, cell);
        if (overlay)
            DeleteObject(overlay);
        if (overlayMask)
            DeleteObject(overlayMask);
    }
    if (image)
        DeleteObject(image);
    if (mask)
        DeleteObject(mask);
    DrawItemText(item, item->rcItem.left + units + cell, text);
}

void FillItemBackground(const DRAWITEMSTRUCT *item)
{
    // For list boxes the disabled state is ignored, so their selection keeps the highlight colour.
    // Elsewhere a disabled selected item gets the inactive caption colour, and a disabled
    // unselected one the face colour.
    BOOL disabled = (item->itemState & ODS_DISABLED) && item->CtlType != ODT_LISTBOX;
    int colour = item->itemState & ODS_SELECTED ? (disabled ? COLOR_INACTIVECAPTION : COLOR_HIGHLIGHT)
                                                : (disabled ? COLOR_3DFACE : COLOR_WINDOW);
    HBRUSH brush = CreateSolidBrush(GetSysColor(colour));
    if (!brush)
        return;
    FillRect(item->hDC, &item->rcItem, brush);
    DeleteObject(brush);
}

void FillParentBackground(const DRAWITEMSTRUCT *item)
{
    RECT area = item->rcItem;
    // The theme call paints what the parent shows behind the item; without a window or when it
    // fails, the plain button face stands in.
    if (!item->hwndItem || FAILED(DrawThemeParentBackground(item->hwndItem, item->hDC, &area)))
        FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
}

void DrawItemFocusRect(const DRAWITEMSTRUCT *item)
{
    // The empty selection field of a disabled combo is drawn disabled, as its items are: in the
    // face colour, without the frame that says it has the focus.
    if (item->itemID == (UINT)-1 && ((item->itemState & ODS_DISABLED) || !IsWindowEnabled(item->hwndItem))) {
        FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_3DFACE));
        return;
    }
    // This frame is drawn by XOR: a second call with the same rectangle removes it.
    DrawFocusRect(item->hDC, &item->rcItem);
}

// Packs the width into the low half and the height into the high half: 48 by 96 gives
// 0x0000006000000030. A null handle, or one that is not a bitmap, gives 0.
ULONGLONG GetBitmapSize(HBITMAP bitmap)
{
    BITMAP info = {};
    if (!bitmap || GetObjectW(bitmap, sizeof info, &info) != (int)sizeof info)
        return 0;
    return (ULONGLONG)(DWORD)info.bmWidth | ((ULONGLONG)(DWORD)info.bmHeight << 32);
}

void ListViewCellText(HWND list, int row, int column, LPWSTR text, int cch)
{
    // Emptied first, so a row or column that does not exist reads as an empty text; cch must
    // therefore be at least 1.
    text[0] = 0;
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = cch;
    SendMessageW(list, LVM_GETITEMTEXTW, (WPARAM)row, (LPARAM)&item);
}

// Gives the control's rectangle in the client coordinates of `into`. A missing control gives an
// empty rectangle, which MoveMarkBeside tests for.
RECT DlgItemRectIn(HWND dialog, int id, HWND into)
{
    RECT r = {};
    HWND item = GetDlgItem(dialog, id);
    if (item) {
        GetWindowRect(item, &r);
        MapWindowPoints(NULL, into, (POINT *)&r, 2);
    }
    return r;
}

namespace {

// The limit for controls inside the frame and, separately, for those below it; any beyond it stay
// where they are.
#define ROW_CONTROLS_MAX 64

// The rectangle is in the dialog's client coordinates, read before anything moves; the window is
// null for a place a control has left.
struct RowControl {
    HWND window;
    RECT rect;
};

// Shown by its own style: a dialog being made is not visible yet, its controls' styles say what it
// will show.
BOOL IsShown(HWND window) { return window && (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

// The shift is the whole height closed above the control, applied to the position read at the
// start, so one move per control is enough.
void MoveControlUp(const RowControl &c, int shift)
{
    // A place left by a moved control has no window.
    if (shift > 0 && c.window)
        SetWindowPos(c.window, NULL, c.rect.left, c.rect.top - shift, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The places the constraint check shows the dialog's stop icons at move with the rows they stand
// in: an icon out of sight when the rows close comes back at its row's new place.
void MoveStopIconPlaces(HWND dialog, const RECT &area, int shift)
{
    if (shift <= 0)
        return;
    // The table ends at an icon id of 0. Rows for icons this dialog does not have are passed over,
    // so their places do not change.
    for (StopIconEntry *row = StopIconTable; row->iconControlId; row++) {
        LONG cx = (row->rect.left + row->rect.right) / 2, cy = (row->rect.top + row->rect.bottom) / 2;
        if (GetDlgItem(dialog, row->iconControlId) && cx >= area.left && cx < area.right && cy >= area.top &&
            cy < area.bottom)
            OffsetRect(&row->rect, 0, -shift);
    }
}

// Membership goes by the centre, so a control that sticks out a little over a frame's edge still
// belongs to it.
BOOL CentreIn(const RECT &r, const RECT &area)
{
    LONG cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    return cx > area.left && cx < area.right && cy > area.top && cy < area.bottom;
}

// A control or a left place (no window) of `frame`, kept in top order so that rows are read top to
// bottom.
void AddInside(RowControl *inside, int *n, HWND window, const RECT &r)
{
    if (*n >= ROW_CONTROLS_MAX)
        return;
    int at = (*n)++;
    // Insertion by top edge: entries further down shift by one, and equal tops keep the order they
    // came in. Row building relies on this order.
    while (at > 0 && inside[at - 1].rect.top > r.top) {
        inside[at] = inside[at - 1];
        at--;
    }
    inside[at] = RowControl{window, r};
}

// The rows of `frame` (a group's frame, or a whole area whose group boxes make one row with what
// stands in them) close, the places `left` by moved controls standing as hidden controls. With a
// group, the controls below it in its columns move up with its bottom: within `column` when one is
// given, else, in a dialog window, everything below it. A dialog window shrinks with the rows,
// unless only a column of it closed.
void CloseRows(HWND dialog, HWND group, const RECT &frame, const RECT *column, const LeftPlaces *left)
{
    // A dialog that is not a child window can shrink; a page, being a child, keeps its size.
    BOOL window = !(GetWindowLongW(dialog, GWL_STYLE) & WS_CHILD);
    RowControl inside[ROW_CONTROLS_MAX], below[ROW_CONTROLS_MAX];
    int n = 0, m = 0;
    // Left places carry no window, and IsShown says no to that, so a row made up of them and
    // hidden controls counts as empty.
    for (int k = 0; left && k < left->count && k < LEFT_PLACES_MAX; k++)
        if (CentreIn(left->place[k], frame))
            AddInside(inside, &n, NULL, left->place[k]);
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(c, &r);
        MapWindowPoints(NULL, dialog, (POINT *)&r, 2);
        // A control kept out of sight at no size (a stop icon the check does not show) has no row.
        if (c == group || IsRectEmpty(&r))
            continue;
        // Below a group, a given column takes the controls that overlap the frame sideways and
        // have their centre in the column. Without a column, a dialog window takes all of them and
        // a page those that overlap sideways.
        BOOL besideFrame = r.left < frame.right && r.right > frame.left;
        if (CentreIn(r, frame)) {
            AddInside(inside, &n, c, r);
        } else if (group && r.top >= frame.bottom && m < ROW_CONTROLS_MAX &&
                   (column ? besideFrame && CentreIn(r, *column) : window || besideFrame)) {
            below[m++] = RowControl{c, r};
        }
    }
    // Rows: controls that overlap vertically. An empty row gives up its height and the gap to the
    // next row (the last, the gap before it).
    int shift = 0, gap = 0;
    // For example, rows 14 high with tops 10, 30 and 50, the middle one hidden: the second row
    // adds 50 - 30 = 20 to the shift, and the third moves up to 30. Were the third hidden instead,
    // its bottom of 64 plus the gap of 6, less 50, would also give 20.
    for (int first = 0; first < n;) {
        LONG top = inside[first].rect.top, bottom = inside[first].rect.bottom;
        BOOL shown = IsShown(inside[first].window);
        int end = first + 1;
        // The bottom grows with each control taken in, so a tall control joins everything beside
        // it into one row, and one shown control keeps the whole row open.
        for (; end < n && inside[end].rect.top < bottom; end++) {
            bottom = inside[end].rect.bottom > bottom ? inside[end].rect.bottom : bottom;
            shown = shown || IsShown(inside[end].window);
        }
        LONG next = end < n ? inside[end].rect.top : bottom + gap;
        if (end < n)
            gap = inside[end].rect.top - bottom;
        if (!shown) {
            shift += next - top;
        } else if (shift > 0) {
            for (int k = first; k < end; k++)
                MoveControlUp(inside[k], shift);
            // The band reaches to the next row's top, so icons standing in the gap go along. Bands
            // come top to bottom and icons only move up, so a later band does not catch an icon a
            // second time.
            MoveStopIconPlaces(dialog, RECT{frame.left, top, frame.right, end < n ? next : frame.bottom}, shift);
        }
        first = end;
    }
    if (shift <= 0)
        return;
    if (group) {
        SetWindowPos(group, NULL, 0, 0, frame.right - frame.left, frame.bottom - frame.top - shift,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        for (int k = 0; k < m; k++)
            MoveControlUp(below[k], shift);
        const LONG kFar = 0x3FFFFFFF;
        // The stop icon places below the group follow the same three cases as the controls
        // collected above.
        RECT moved = column ? RECT{frame.left, frame.bottom, frame.right, column->bottom}
                     : window ? RECT{-kFar, frame.bottom, kFar, kFar}
                              : RECT{frame.left, frame.bottom, frame.right, kFar};
        MoveStopIconPlaces(dialog, moved, shift);
    }
    if (window && !column) {
        RECT outer;
        GetWindowRect(dialog, &outer);
        // The outer rectangle includes caption and borders; taking the shift off it shrinks the
        // client area by the same amount.
        SetWindowPos(dialog, NULL, 0, 0, outer.right - outer.left, outer.bottom - outer.top - shift,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

}  // namespace

void CloseHiddenRows(HWND dialog, int groupId, const LeftPlaces *left)
{
    HWND group = groupId ? GetDlgItem(dialog, groupId) : NULL;
    // A group that is missing or hidden leaves the layout untouched; id 0 asks for the whole
    // client area.
    if (groupId && (!group || !IsShown(group)))
        return;
    // The area whose rows close: the group's frame, or the dialog's whole client area, where a
    // group box and what stands in it overlap vertically and so make one row.
    RECT frame;
    if (group)
        frame = DlgItemRectIn(dialog, groupId, dialog);
    else
        GetClientRect(dialog, &frame);
    CloseRows(dialog, group, frame, NULL, left);
}

// With a group, its frame gives the rows and the column limits what moves up below it. Without
// one, the column is itself the area whose rows close. The dialog's own size does not change
// either way.
void CloseHiddenColumnRows(HWND dialog, int groupId, const RECT &column, const LeftPlaces *left)
{
    HWND group = groupId ? GetDlgItem(dialog, groupId) : NULL;
    if (groupId && (!group || !IsShown(group)))
        return;
    CloseRows(dialog, group, group ? DlgItemRectIn(dialog, groupId, dialog) : column, &column, left);
}

// The column runs from the left edge of one control to that of the next, over the full client
// height; a nextId of 0 extends it to the right edge.
RECT PageColumn(HWND page, int firstId, int nextId)
{
    RECT client;
    GetClientRect(page, &client);
    RECT column = {DlgItemRectIn(page, firstId, page).left, client.top, client.right, client.bottom};
    if (nextId)
        column.right = DlgItemRectIn(page, nextId, page).left;
    return column;
}

BOOL MoveDlgItemTo(HWND dialog, int id, const RECT &to, LeftPlaces *left)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control)
        return FALSE;
    // The old place has to be noted before the move, and the same list handed to CloseHiddenRows
    // or CloseHiddenColumnRows afterwards. When the list is full the control still moves, but its
    // old place is not recorded.
    if (left && left->count < LEFT_PLACES_MAX)
        left->place[left->count++] = DlgItemRectIn(dialog, id, dialog);
    MoveWindow(control, to.left, to.top, to.right - to.left, to.bottom - to.top, TRUE);
    return TRUE;
}

void MoveMarkBeside(HWND dialog, int markId, int fromId, int toId)
{
    RECT mark = DlgItemRectIn(dialog, markId, dialog), from = DlgItemRectIn(dialog, fromId, dialog),
         to = DlgItemRectIn(dialog, toId, dialog);
    if (IsRectEmpty(&mark) || IsRectEmpty(&to))
        return;
    // Keeps the mark's distance from its old neighbour and centres it on the new one. With `from`
    // ending at 100, the mark at 104 and `to` ending at 180, x is 184; a mark 12 high beside a
    // control from 50 to 70 gets y = 54.
    LONG x = to.right + (mark.left - from.right), y = (to.top + to.bottom - (mark.bottom - mark.top)) / 2;
    OffsetRect(&mark, x - mark.left, y - mark.top);
    MoveDlgItemTo(dialog, markId, mark, NULL);
    // A stop icon's place is also kept in the table, which has to follow the window.
    if (StopIconEntry *row = FindStopIconRow(markId))
        row->rect = mark;
}

void FitListBoxesToRows(HWND window)
{
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        WCHAR cls[16] = {};
        GetClassNameW(c, cls, ARRAYSIZE(cls));
        LONG style = GetWindowLongW(c, GWL_STYLE);
        // Boxes styled against integral height are left alone, as are those with rows of varying
        // height, where no single row height could divide the box.
        if (lstrcmpiW(cls, L"ListBox") != 0 || (style & (LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE)))
            continue;
        RECT client, frame;
        GetClientRect(c, &client);
        int row = (int)SendMessageW(c, LB_GETITEMHEIGHT, 0, 0);
        if (row <= 0 || client.bottom % row == 0 || client.bottom < row)
            continue;
        GetWindowRect(c, &frame);
        // Cuts off the partial row: a client height of 100 with rows of 16 makes the box 4 pixels
        // lower.
        SetWindowPos(c, NULL, 0, 0, frame.right - frame.left, frame.bottom - frame.top - client.bottom % row,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

namespace {

#define LIST_TEXT_MARGIN 12   // the list view's margins around a label's or a title's text
#define LIST_TEXT_UNITS 260

// Measures in the font selected into dc, so the caller has to select the list's font first.
int TextWidth(HDC dc, LPCWSTR text)
{
    SIZE size = {};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
    return size.cx;
}

// Holds the list view's height from before its first trimming.
const WCHAR kListHeightProp[] = L"TqListHeight";

}  // namespace

// Widens each column to its longest title or cell text. An ownerRoom other than 0 is the full
// space to allow before a cell's text, used in place of the measured one.
void FitListViewColumns(HWND list, int ownerRoom)
{
    HWND header = list ? (HWND)SendMessageW(list, LVM_GETHEADER, 0, 0) : NULL;
    if (!header)
        return;
    int columns = (int)SendMessageW(header, HDM_GETITEMCOUNT, 0, 0);
    int rows = (int)SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    HDC dc = GetDC(list);
    if (!dc)
        return;
    // A DC from GetDC starts with the system font; widths measured in that would not fit the
    // list's text.
    HGDIOBJ oldFont = SelectObject(dc, (HFONT)SendMessageW(list, WM_GETFONT, 0, 0));
    for (int c = 0; c < columns; c++) {
        WCHAR text[LIST_TEXT_UNITS] = {};
        HDITEMW title = {};
        title.mask = HDI_TEXT;
        title.pszText = text;
        title.cchTextMax = LIST_TEXT_UNITS;
        SendMessageW(header, HDM_GETITEMW, (WPARAM)c, (LPARAM)&title);
        int needed = TextWidth(dc, text) + LIST_TEXT_MARGIN;
        for (int r = 0; r < rows; r++) {
            ListViewCellText(list, r, c, text, LIST_TEXT_UNITS);
            if (!text[0])
                continue;
            int lead = ownerRoom;
            if (!ownerRoom) {
                // What the view keeps before the label in this cell (the indent and the image),
                // and its margins; a row's bounds begin at its first column's left edge.
                RECT cell = {}, label = {};
                // The message takes its input through the rectangle: the column in top and the
                // wanted part in left, both overwritten by the answer.
                cell.top = label.top = c;
                cell.left = LVIR_BOUNDS;
                label.left = LVIR_LABEL;
                SendMessageW(list, LVM_GETSUBITEMRECT, (WPARAM)r, (LPARAM)&cell);
                SendMessageW(list, LVM_GETSUBITEMRECT, (WPARAM)r, (LPARAM)&label);
                lead = (int)(label.left - cell.left) + LIST_TEXT_MARGIN;
            }
            int cellNeeded = lead + TextWidth(dc, text);
            if (cellNeeded > needed)
                needed = cellNeeded;
        }
        // Columns are only ever widened, so a width that is already larger stays.
        if (needed > (int)SendMessageW(list, LVM_GETCOLUMNWIDTH, (WPARAM)c, 0))
            SendMessageW(list, LVM_SETCOLUMNWIDTH, (WPARAM)c, MAKELPARAM(needed, 0));
    }
    SelectObject(dc, oldFont);
    ReleaseDC(list, dc);
}

void FitListViewToRows(HWND list)
{
    if (!list || SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) <= 0)
        return;
    RECT frame;
    GetWindowRect(list, &frame);
    // Each call starts from the remembered height. Trimming the current height instead could make
    // the list lower with every call that finds another row height.
    LONG height = (LONG)(INT_PTR)GetPropW(list, kListHeightProp);
    if (!height) {
        height = frame.bottom - frame.top;
        SetPropW(list, kListHeightProp, (HANDLE)(INT_PTR)height);
    }
    // The full height has to be back before the client area is measured below.
    if (frame.bottom - frame.top != height)
        SetWindowPos(list, NULL, 0, 0, frame.right - frame.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT item = {}, client, titles = {};
    item.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, 0, (LPARAM)&item);
    HWND header = (HWND)SendMessageW(list, LVM_GETHEADER, 0, 0);
    // The header's own style: the dialog may not be shown yet.
    if (header && (GetWindowLongW(header, GWL_STYLE) & WS_VISIBLE))
        GetWindowRect(header, &titles);
    GetClientRect(list, &client);
    // The titles take their share of the client area first: 150 less 20 leaves 130, and with rows
    // of 17 the 11 pixels left over are cut off. Without a visible header the share is 0.
    LONG row = item.bottom - item.top, body = client.bottom - (titles.bottom - titles.top);
    if (row <= 0 || body < row || body % row == 0)
        return;
    SetWindowPos(list, NULL, 0, 0, frame.right - frame.left, height - body % row,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void UseTabBodyBackground(HWND page)
{
    if (page)
        EnableThemeDialogTexture(page, ETDT_ENABLETAB);
}

namespace {
const WCHAR kTabBodyBrushProp[] = L"TqTabBodyBrush";
}  // namespace

// Returns a brush that paints a control's background as a piece of the tab body behind it, or null
// when the control should keep its own. The brush belongs to the tab control's property, so
// callers must not delete it.
HBRUSH TabBodyBrushFor(HWND tab, HWND control, HDC dc)
{
    if (!tab || !control || !dc)
        return NULL;
    RECT body, at, both;
    GetWindowRect(tab, &body);
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, (LPARAM)&body);
    GetWindowRect(control, &at);
    // The control must lie wholly inside the tab's display area: the overlap has to equal the
    // control's own rectangle.
    if (!IntersectRect(&both, &body, &at) || !EqualRect(&both, &at))
        return NULL;
    // Made at first use and then reused, with the tab's size and look of that moment; after
    // FreeTabBodyBrush the next call draws it afresh.
    HBRUSH brush = (HBRUSH)GetPropW(tab, kTabBodyBrushProp);
    if (!brush) {
        // The tab control drawn once into a bitmap of its size: the brush's pattern.
        RECT client;
        GetClientRect(tab, &client);
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP picture = memory ? CreateCompatibleBitmap(dc, client.right, client.bottom) : NULL;
        if (picture) {
            HGDIOBJ old = SelectObject(memory, picture);
            // Gives every pixel a colour before the tab paints, as a new bitmap's contents are
            // undefined.
            FillRect(memory, &client, GetSysColorBrush(COLOR_3DFACE));
            SendMessageW(tab, WM_PRINTCLIENT, (WPARAM)memory, PRF_CLIENT | PRF_ERASEBKGND);
            SelectObject(memory, old);
            brush = CreatePatternBrush(picture);
            DeleteObject(picture);   // the brush keeps its own copy
        }
        if (memory)
            DeleteDC(memory);
        // A brush that cannot be stored would have no owner to free it later, so it is deleted and
        // the caller gets none.
        if (!brush || !SetPropW(tab, kTabBodyBrushProp, brush)) {
            if (brush)
                DeleteObject(brush);
            return NULL;
        }
    }
    POINT origin = {0, 0};
    // The pattern must start at the tab's corner, not the control's: for a control 30 right of and
    // 50 below it, the origin is (-30, -50).
    MapWindowPoints(tab, control, &origin, 1);
    SetBrushOrgEx(dc, origin.x, origin.y, NULL);
    SetBkMode(dc, TRANSPARENT);
    return brush;
}

// Destroying the window would not delete the brush, so this has to be called while the tab still
// exists. Without a stored brush it does nothing.
void FreeTabBodyBrush(HWND tab)
{
    if (HBRUSH brush = tab ? (HBRUSH)RemovePropW(tab, kTabBodyBrushProp) : NULL)
        DeleteObject(brush);
}

// Turns "Text|*.txt|" into the list of terminated strings a file dialog expects. The closing bar
// matters: together with the text's own terminator it makes the double null that ends the list.
void FilterBarsToNuls(LPWSTR filter)
{
    for (LPWSTR p = filter; *p; p++)
        if (*p == L'|')
            *p = 0;
}

BOOL IsAuthOptionSelected(HWND dialog)
{
    HWND list = GetDlgItem(dialog, CONTROL_DEVICE_OPTIONS);
    if (!list || !g_pDevOptionDefs)
        return FALSE;
    LRESULT selection = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (selection == LB_ERR)
        return FALSE;
    INT32 id = (INT32)SendMessageW(list, LB_GETITEMDATA, (WPARAM)selection, 0);
    // The option table ends at an empty keyword. The list's item data is the option's id, and the
    // keyword of the matching entry, compared without regard to case, decides.
    for (const DeviceOptionDef *def = g_pDevOptionDefs; def->szKeyword[0]; def++)
        if (def->nId == id && (!lstrcmpiA(def->szKeyword, "DevUserAuthentication") ||
                               !lstrcmpiA(def->szKeyword, "DevAccountTrack")))
            return TRUE;
    return FALSE;
}

void SetSelCustomPaperIndex(int index) { g_CustomPaperIndex = index; }

void *GetSelCustomPaper(HWND dialog)
{
    HWND list = GetDlgItem(dialog, CONTROL_CUSTOM_PAPERS);
    if (!list || g_CustomPaperIndex == -1)
        return NULL;
    LRESULT data = SendMessageW(list, LB_GETITEMDATA, (WPARAM)g_CustomPaperIndex, 0);
    // Null stands for no list, no index set, or an index the list no longer has.
    return data == LB_ERR ? NULL : (void *)data;
}

// Builds a palette from the colour table of a 1, 4 or 8 bit image; the caller deletes it. With 8
// bits and biClrUsed at 16, only 16 entries are read.
HPALETTE CreateDibPalette(const BITMAPINFO *info)
{
    if (!info)
        return NULL;
    WORD bits = info->bmiHeader.biBitCount;
    DWORD entries = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    // The colour table holds biClrUsed colours when given: read none past it.
    if (entries && info->bmiHeader.biClrUsed && info->bmiHeader.biClrUsed < entries)
        entries = info->bmiHeader.biClrUsed;
    // The colour table follows the header, whatever size the header says it is.
    if (info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return NULL;
    const RGBQUAD *colours = (const RGBQUAD *)((const BYTE *)info + info->bmiHeader.biSize);
    // LOGPALETTE already holds one entry, hence one less; the test keeps the unsigned count from
    // wrapping round at 0.
    LOGPALETTE *palette =
        (LOGPALETTE *)LocalAlloc(LPTR, sizeof(LOGPALETTE) + (entries ? entries - 1 : 0) * sizeof(PALETTEENTRY));
    if (!palette)
        return NULL;
    palette->palVersion = 0x300;
    palette->palNumEntries = (WORD)entries;
    for (DWORD i = 0; i < entries; i++) {
        // Copied by name, as RGBQUAD stores blue first and PALETTEENTRY red.
        palette->palPalEntry[i].peRed = colours[i].rgbRed;
        palette->palPalEntry[i].peGreen = colours[i].rgbGreen;
        palette->palPalEntry[i].peBlue = colours[i].rgbBlue;
        palette->palPalEntry[i].peFlags = 0;
    }
    HPALETTE result = CreatePalette(palette);
    LocalFree(palette);
    return result;
}

// Cuts the text at the first character not allowed and returns the length kept: "12a3" becomes
// "12" and gives 2. The caller's buffer is changed along with the control.
int FilterNumericEdit(HWND dialog, int id, LPWSTR text, BOOL allowMinus, BOOL allowPoint)
{
    if (!text)
        return 0;
    int i = 0;
    for (; text[i]; i++) {
        WCHAR c = text[i];
        if ((c >= L'0' && c <= L'9') || (allowMinus && c == L'-') || (allowPoint && c == L'.'))
            continue;
        break;
    }
    // Nothing to cut: the control is not written, which keeps the caret in place and stops the
    // change notice of a rewrite from leading to another one.
    if (!text[i])
        return i;
    text[i] = 0;
    SetDlgItemTextW(dialog, id, text);
    // Setting the text puts the caret at the start; this returns it to the end, where typing goes
    // on.
    SendDlgItemMessageW(dialog, id, EM_SETSEL, (WPARAM)i, (LPARAM)i);
    return i;
}

// Cuts the three cells of the check strip into an image list, which the caller destroys. If the
// strip bitmaps cannot be loaded the list comes back empty, not null.
HIMAGELIST CreateCheckImageList(void)
{
    HIMAGELIST list = ImageList_Create(CHECK_CELL, CHECK_CELL, ILC_MASK, 3, 0);
    if (!list)
        return NULL;
    HBITMAP images = LoadImageBitmap(CHECK_IMAGES), masks = LoadImageBitmap(CHECK_MASKS);
    HDC screen = GetDC(NULL);
    HDC source = CreateCompatibleDC(screen), target = CreateCompatibleDC(screen);
    for (int i = 0; images && masks && source && target && i < 3; i++) {
        HBITMAP image = CreateCompatibleBitmap(screen, CHECK_CELL, CHECK_CELL);
        HBITMAP mask = CreateBitmap(CHECK_CELL, CHECK_CELL, 1, 1, NULL);
        if (image && mask) {
            HGDIOBJ oldSource = SelectObject(source, images);
            HGDIOBJ oldTarget = SelectObject(target, image);
            BitBlt(target, 0, 0, CHECK_CELL, CHECK_CELL, source, 0, i * CHECK_CELL, SRCCOPY);
            SelectObject(source, masks);
            SelectObject(target, mask);
            BitBlt(target, 0, 0, CHECK_CELL, CHECK_CELL, source, 0, i * CHECK_CELL, SRCCOPY);
            // Both bitmaps have to be out of the DCs before ImageList_Add reads them. The list
            // keeps its own copies, so they are deleted below.
            SelectObject(target, oldTarget);
            SelectObject(source, oldSource);
            ImageList_Add(list, image, mask);
        }
        if (image)
            DeleteObject(image);
        if (mask)
            DeleteObject(mask);
    }
    if (source)
        DeleteDC(source);
    if (target)
        DeleteDC(target);
    ReleaseDC(NULL, screen);
    if (images)
        DeleteObject(images);
    if (masks)
        DeleteObject(masks);
    return list;
}

// Null until someone sets it; NotifySettingsModified then does nothing.
void (*g_pfnSettingsModified)(HWND window, OEMDEV *settings);

void NotifySettingsModified(HWND window, OEMDEV *settings)
{
    if (g_pfnSettingsModified)
        g_pfnSettingsModified(window, settings);
}
