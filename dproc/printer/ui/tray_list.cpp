// The in-tray information list (1844): columns from the column table, the image list, rows
// from the sheet's tray entries, owner-drawn rows and the subclass that repaints whole rows.
#include "tray_list.h"

#include "dialog_ui.h"
#include "disp_strings.h"
#include "tray_media.h"
#include "ui_startup.h"

namespace {

#define ICON_CELL 16          // pixels kept for an icon at the left of columns 0 and 2
#define COLUMN_PAD 36         // added to a column title's width
#define NAME_PAD 6            // room behind a cell's text

// One slot per list kind, holding the procedure that the kind's paint procedure hands messages on
// to. It belongs to the kind and not to a window, and NULL means nothing is recorded for that
// kind.
WNDPROC s_replaced[TRAY_LIST_KINDS];

// The sheet's tray entry of a row; null without a record or for a row the record lacks.
const TrayPaperRecord *RowTray(HWND window, ULONG_PTR row)
{
    // The row is unsigned, so the single comparison with TRAY_DISPLAY_MAX also turns away a
    // negative item value, which arrives here as a very large number.
    const DeviceOption *record = GetDevOptionPtr(GetPageContext(window));
    return record && row < TRAY_DISPLAY_MAX ? &record->trays[row] : NULL;
}

// Centres the icon vertically in the cell: a cell 20 pixels high puts a 16 pixel icon 2 pixels
// below its top. Without an image list nothing is drawn.
void DrawCellIcon(HDC dc, HIMAGELIST images, int image, const RECT &cell)
{
    if (images)
        ImageList_Draw(images, image, dc, cell.left, cell.top + (cell.bottom - cell.top - ICON_CELL) / 2,
                       ILD_TRANSPARENT);
}

// Owner-drawn rows fill their whole width, so a paint limited to part of a row would clip them.
// The update rectangle is stretched to the client's full width before the replaced procedure sees
// WM_PAINT; the vertical extent stays as it was.
LRESULT PaintWholeRows(HWND list, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC replaced)
{
    // A paint into a caller's DC (wParam) has no update region to widen.
    if (message == WM_PAINT && !wParam) {
        PAINTSTRUCT ps;
        // BeginPaint is used here to read the update rectangle, and it also validates the region.
        // The band must therefore be invalidated again, or the replaced procedure's own BeginPaint
        // would find nothing to paint.
        if (BeginPaint(list, &ps)) {
            RECT client;
            GetClientRect(list, &client);
            RECT band = ps.rcPaint;
            band.left = client.left;
            band.right = client.right;
            InvalidateRect(list, &band, FALSE);
            EndPaint(list, &ps);
        }
    }
    return replaced ? CallWindowProcW(replaced, list, message, wParam, lParam)
                    : DefWindowProcW(list, message, wParam, lParam);
}

// A window procedure is not told which kind of list it serves, so each kind gets its own
// instantiation, with the slot index fixed at compile time.
template <TrayListKind K>
LRESULT CALLBACK KindPaintProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PaintWholeRows(list, message, wParam, lParam, s_replaced[K]);
}

// Indexed by TrayListKind, so the order must follow the enumeration; a swapped entry would make a
// list forward its messages through another kind's slot.
const WNDPROC kPaintProcs[TRAY_LIST_KINDS] = {TrayInfoPaintProc, KindPaintProc<TRAY_LIST_PAPER_SETTING>,
                                              KindPaintProc<TRAY_LIST_AUTO_TRAY>, KindPaintProc<TRAY_LIST_PAPER_ROWS>};

}  // namespace

LRESULT CALLBACK TrayInfoPaintProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PaintWholeRows(list, message, wParam, lParam, s_replaced[TRAY_LIST_CONFIGURE]);
}

// Can be called again for the same list. When the kind's procedure is already installed nothing is
// stored; otherwise the slot would receive that very procedure and every message would call itself
// without end.
BOOL SubclassTrayInfoList(HWND window, int control, TrayListKind kind)
{
    HWND list = GetDlgItem(window, control);
    if (!list || kind < 0 || kind >= TRAY_LIST_KINDS)
        return FALSE;
    if ((WNDPROC)GetWindowLongPtrW(list, GWLP_WNDPROC) != kPaintProcs[kind])
        s_replaced[kind] = (WNDPROC)SetWindowLongPtrW(list, GWLP_WNDPROC, (LONG_PTR)kPaintProcs[kind]);
    return TRUE;
}

void RestoreTrayInfoList(HWND window, int control, TrayListKind kind)
{
    HWND list = GetDlgItem(window, control);
    if (!list || kind < 0 || kind >= TRAY_LIST_KINDS || !s_replaced[kind])
        return;
    // The old procedure goes back only while ours is still the outermost one. If another subclass
    // was put on top later, it still calls ours, so both the chain and the slot are left alone.
    if ((WNDPROC)GetWindowLongPtrW(list, GWLP_WNDPROC) == kPaintProcs[kind]) {
        SetWindowLongPtrW(list, GWLP_WNDPROC, (LONG_PTR)s_replaced[kind]);
        s_replaced[kind] = NULL;
    }
}

// Images are addressed by the order in which they are added: the two orientation icons first, then
// the warning icon, which DrawTrayInfoItem finds through TRAY_IMAGE_WARNING.
void SetupTrayInfoImages(HWND window, int control)
{
    HWND list = GetDlgItem(window, control);
    if (!list)
        return;
    HIMAGELIST images = ImageList_Create(ICON_CELL, ICON_CELL, ILC_COLOR32 | ILC_MASK, 3, 0);
    if (images) {
        const UINT ids[] = {TRAY_ICON_PORTRAIT, TRAY_ICON_LANDSCAPE};
        for (UINT id : ids) {
            HICON icon = g_hImgResInst ? (HICON)LoadImageW(g_hImgResInst, MAKEINTRESOURCEW(id), IMAGE_ICON, ICON_CELL,
                                                           ICON_CELL, LR_DEFAULTCOLOR)
                                       : NULL;
            ImageList_AddIcon(images, icon);   // a missing icon still takes its place
            if (icon)
                DestroyIcon(icon);
        }
        // Loaded with LR_SHARED from the system, so unlike the two icons above it must not be
        // destroyed.
        ImageList_AddIcon(images, (HICON)LoadImageW(NULL, MAKEINTRESOURCEW(OPTION_ICON_WARNING), IMAGE_ICON,
                                                    ICON_CELL, ICON_CELL, LR_SHARED));
    }
    // The message returns the list that was set before. Nobody else frees it here, so it is
    // destroyed, which keeps repeated setups from piling up image lists.
    HIMAGELIST old = (HIMAGELIST)SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)images);
    if (old && old != images)
        ImageList_Destroy(old);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
}

// Rebuilds the columns from nothing, so it can be run again. Redrawing is off from the first
// deletion until the images are in place, which hides the intermediate states.
void SetupTrayInfoColumns(HWND window, int control)
{
    HWND list = GetDlgItem(window, control);
    if (!list)
        return;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    HWND header = (HWND)SendMessageW(list, LVM_GETHEADER, 0, 0);
    int margin = 0;
    if (header) {
        SetWindowLongPtrW(header, GWL_STYLE, GetWindowLongPtrW(header, GWL_STYLE) & ~(LONG_PTR)HDS_BUTTONS);
        margin = (int)SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0);
    }
    // Deleting column 0 moves the others down, so the loop repeats the same index until the
    // message fails because no column is left.
    while (SendMessageW(list, LVM_DELETECOLUMN, 0, 0))
        ;
    int place = 0;
    for (DWORD c = 0; c < TRAY_INFO_COLUMNS; c++) {
        if (!IsTrayInfoColumnShown(c))
            continue;
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.pszText = MediaTypeColumns[c].szTitle;
        // A title 50 pixels wide with a bitmap margin of 3 gives 50 + 6 + 36 = 92 pixels.
        // FillTrayInfoList fits the widths again once there are rows.
        column.cx = (int)SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, (LPARAM)column.pszText) + 2 * margin + COLUMN_PAD;
        // Places are counted over the shown columns only, so the column after a hidden one takes
        // the hidden one's place. The cells of GetTrayRowCells have to be packed in the same way,
        // since FillTrayInfoList writes cell s to subitem s.
        column.iSubItem = place;
        SendMessageW(list, LVM_INSERTCOLUMNW, (WPARAM)place, (LPARAM)&column);
        place++;
    }
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    SetupTrayInfoImages(window, control);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

int FillTrayInfoList(HWND window, PageContext *context, int control)
{
    DeviceOption *record = GetDevOptionPtr(context);
    HWND list = GetDlgItem(window, control);
    int last = -1;
    if (list) {
        // The last visible row must be read before the items are deleted. With top row 2 and 5
        // rows to a page it is 2 + 5 - 1 = 6.
        last = (int)SendMessageW(list, LVM_GETTOPINDEX, 0, 0) + (int)SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0) - 1;
        SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    }
    DWORD rows = BuildTrayDisplayRows(record);
    for (DWORD j = 0; list && j < rows; j++) {
        WCHAR cells[TRAY_INFO_COLUMNS][TRAY_CELL_UNITS];
        DWORD n = GetTrayRowCells(j, record, cells);
        LVITEMW item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = (int)j;
        item.pszText = cells[0];
        // The list view passes this value back as itemData when it asks for the row to be drawn,
        // and DrawTrayInfoItem uses it to find the row's tray entry.
        item.lParam = (LPARAM)j;
        int at = (int)SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&item);
        if (at < 0)
            continue;
        for (DWORD s = 1; s < n; s++) {
            LVITEMW sub = {};
            sub.iSubItem = (int)s;
            sub.pszText = cells[s];
            SendMessageW(list, LVM_SETITEMTEXTW, (WPARAM)at, (LPARAM)&sub);
        }
    }
    // Every column shows its texts whole, whatever its title's width: a text is drawn after the
    // icon cell (where its column has one), a quarter of the dialog unit in. The list shows
    // whole rows.
    if (list) {
        FitListViewColumns(list, ICON_CELL + LOWORD(GetDialogBaseUnits()) / 2 + NAME_PAD);
        FitListViewToRows(list);
    }
    // The remembered row is limited to the new row count: row 6 becomes row 3 when only 4 rows
    // remain.
    if (list && rows && last >= 0)
        SendMessageW(list, LVM_ENSUREVISIBLE, (WPARAM)(last < (int)rows ? last : (int)rows - 1), FALSE);
    return (int)TrayInfoColumnCount();
}

void GetListCellText(HWND list, UINT row, int column, LPWSTR text, int units)
{
    // Cleared first, so the caller has a valid string even when the message writes nothing; the
    // buffer needs room for at least one unit.
    text[0] = 0;
    LVITEMW get = {};
    get.iSubItem = column;
    get.pszText = text;
    get.cchTextMax = units;
    SendMessageW(list, LVM_GETITEMTEXTW, (WPARAM)row, (LPARAM)&get);
}

void DrawTrayInfoItem(HWND window, const DRAWITEMSTRUCT *item, int columns)
{
    // An item number of -1 means there is no row to draw.
    if (!item || item->itemID == (UINT)-1 || !item->hwndItem)
        return;
    HWND list = item->hwndItem;
    HDC dc = item->hDC;
    BOOL disabled = (item->itemState & ODS_DISABLED) != 0;
    COLORREF back = (COLORREF)SendMessageW(list, LVM_GETTEXTBKCOLOR, 0, 0);
    // Holds a brush only when one was created here. The system brushes are shared and must not be
    // deleted, so the cleanup at the end looks at this and not at `brush`.
    HBRUSH own = NULL;
    HBRUSH brush;
    if (disabled)
        brush = GetSysColorBrush(COLOR_BTNFACE);
    else if (back == CLR_DEFAULT || back == CLR_NONE)
        brush = GetSysColorBrush(COLOR_WINDOW);
    else
        brush = own = CreateSolidBrush(back);

    RECT client;
    GetClientRect(list, &client);
    RECT row = item->rcItem;
    row.left += 1;
    // Reaches to the client's edge, so the strip to the right of the last column gets the
    // background as well.
    row.right = client.right - 1;
    FillRect(dc, &row, brush);

    HIMAGELIST images = (HIMAGELIST)SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0);
    const TrayPaperRecord *tray = RowTray(window, item->itemData);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    int inset = LOWORD(GetDialogBaseUnits()) / 4;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    int x = item->rcItem.left;
    for (int c = 0; c < columns; c++) {
        int width = (int)SendMessageW(list, LVM_GETCOLUMNWIDTH, (WPARAM)c, 0);
        RECT cell = {x, item->rcItem.top, x + width, item->rcItem.bottom};
        x += width;
        FillRect(dc, &cell, brush);
        WCHAR text[TRAY_CELL_UNITS];
        GetListCellText(list, item->itemID, c, text, TRAY_CELL_UNITS);
        RECT textCell = cell;
        if (c == TRAYCOL_TRAY || c == TRAYCOL_ORIENT) {
            textCell.left += ICON_CELL;
            // Availability is judged from the text shown in the cell, not from the tray record.
            if (c == TRAYCOL_TRAY && IsTrayRowUnavailable(text))
                DrawCellIcon(dc, images, TRAY_IMAGE_WARNING, cell);
            else if (c == TRAYCOL_ORIENT)
                DrawCellIcon(dc, images, tray && tray->PaperDir == 1 ? 0 : 1, cell);
        }
        ExtTextOutW(dc, textCell.left + inset, textCell.top + (textCell.bottom - textCell.top - metrics.tmHeight) / 2,
                    ETO_CLIPPED, &textCell, text, (UINT)lstrlenW(text), NULL);
    }
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    if (own)
        DeleteObject(own);
}
