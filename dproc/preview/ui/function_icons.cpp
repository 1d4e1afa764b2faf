// The function-icon panel: cells chosen by the core, drawn from the image library's pictures, with
// one tooltip tool per shown cell that each paint brings up to date.
#include "function_icons.h"

#include <commctrl.h>
#include "device_header_footer.h"
#include "dialog_ui.h"
#include "function_icon_cells.h"
#include "preview.h"
#include "stop_icons.h"
#include "ui_startup.h"

// In milliseconds. The tooltip control holds this time as a signed 16-bit number, so a value above
// 32,767 would not work.
#define FUNCTION_TIP_SHOW_MS 30000
#define FUNCTION_TIP_MAX_WIDTH 1024

// The size includes the record's last, reserved pointer, and 72 bytes holds only with 8-byte
// pointers. A build with other settings stops here instead of sending a `cbSize` that the messages
// below were not written for.
static_assert(sizeof(TTTOOLINFOW) == 72, "the tools are registered with the full 72-byte record");

// Either bitmap may be null, and its pass is then left out. The size is taken from the image, or
// from the mask when there is no image, and serves both passes, so a pair must have equal
// dimensions.
void DrawCellIcon(HDC hdc, const RECT *prcCell, HBITMAP image, HBITMAP mask)
{
    BITMAP bm = {};
    if (!hdc || !prcCell || !GetObjectW(image ? image : mask, sizeof bm, &bm))
        return;
    RECT dest;
    GetCellIconPlacement(prcCell, bm.bmWidth, bm.bmHeight, &dest);
    HDC source = CreateCompatibleDC(hdc);
    if (!source)
        return;
    // When a picture is scaled down, this mode drops the surplus rows and columns. The default
    // mode would combine them with the kept ones by AND and darken the picture.
    int oldMode = SetStretchBltMode(hdc, COLORONCOLOR);
    HGDIOBJ old = NULL;
    const struct {
        HBITMAP bitmap;
        DWORD rop;
    } passes[] = {{mask, SRCAND}, {image, SRCINVERT}};
    // The mask has to go first. Where it is white, AND keeps the background and a black image
    // pixel then changes nothing; where it is black, AND clears the pixel to 0 and XOR puts the
    // image's own colour there.
    for (const auto &pass : passes) {
        if (!pass.bitmap)
            continue;
        HGDIOBJ previous = SelectObject(source, pass.bitmap);
        // Only the first selection returns the DC's own bitmap; the second returns the mask.
        // Putting the first one back frees both pictures from the DC, without which the caller
        // could not delete them.
        if (!old)
            old = previous;
        StretchBlt(hdc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, source, 0, 0,
                   bm.bmWidth, bm.bmHeight, pass.rop);
    }
    if (old)
        SelectObject(source, old);
    SetStretchBltMode(hdc, oldMode);
    DeleteDC(source);
}

// The text is converted in place, so it must be in writable memory. The tooltip window keeps its
// own copy, and the caller may free the buffer on return.
void AddRectToolTip(HWND hDlg, HWND hTip, LPWSTR text, const RECT *prc, UINT_PTR toolId)
{
    if (!hTip || !prc)
        return;
    ConvertNewlineEscapes(text);
    // Setting a maximum width is what makes the control honour line breaks; without it the tips
    // would run on one line.
    SendMessageW(hTip, TTM_SETMAXTIPWIDTH, 0, FUNCTION_TIP_MAX_WIDTH);
    TTTOOLINFOW info = {};
    info.cbSize = sizeof info;
    info.uFlags = TTF_SUBCLASS;
    info.hwnd = hDlg;
    info.uId = toolId;
    info.rect = *prc;
    info.lpszText = text;
    // Window and id together identify a tool. The text pointer stays null, so the query only tells
    // whether the tool exists.
    TTTOOLINFOW known = {};
    known.cbSize = sizeof known;
    known.hwnd = hDlg;
    known.uId = toolId;
    // One tool per cell for the life of the page: a repaint replaces its text and place.
    if (SendMessageW(hTip, TTM_GETTOOLINFOW, 0, (LPARAM)&known))
        SendMessageW(hTip, TTM_SETTOOLINFOW, 0, (LPARAM)&info);
    else
        SendMessageW(hTip, TTM_ADDTOOLW, 0, (LPARAM)&info);
    SendMessageW(hTip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
    SendMessageW(hTip, TTM_SETDELAYTIME, TTDT_AUTOPOP, FUNCTION_TIP_SHOW_MS);
}

// The panel control's top-left corner in the dialog's client area.
static POINT PanelOrigin(HWND hDlg)
{
    POINT origin = {0, 0};
    HWND panel = GetDlgItem(hDlg, IDC_FUNCTION_PANEL);
    RECT rect;
    if (panel && GetWindowRect(panel, &rect)) {
        origin.x = rect.left;
        origin.y = rect.top;
        ScreenToClient(hDlg, &origin);
    }
    return origin;
}

void AddFunctionIconTip(HWND hDlg, HWND hTip, const RECT *prcCell, const int *tips, int count, UINT_PTR toolId)
{
    if (!hTip || !prcCell)
        return;
    // The cell is measured from the panel's corner but the tool from the dialog's. With the panel
    // at (200, 40), a cell starting at (10, 5) becomes a tool at (210, 45).
    RECT tool = *prcCell;
    POINT origin = PanelOrigin(hDlg);
    OffsetRect(&tool, origin.x, origin.y);
    int units = FunctionTipTextUnits(tips, count);
    LPWSTR text = units > 0 ? (LPWSTR)LocalAlloc(LPTR, units * sizeof(WCHAR)) : NULL;
    if (!text)
        return;
    const OEMDEV *settings = GetOEMDevPtr(GetPageContext(hDlg));
    BuildFunctionTipText(tips, count, settings ? settings->WmkInfo.szWmkTitle : NULL, text, units);
    AddRectToolTip(hDlg, hTip, text, &tool, toolId);
    LocalFree(text);
}

// A cell that is not shown has no tool, so that the tools are always the cells on view.
static void RemoveCellTip(HWND hDlg, HWND hTip, UINT_PTR toolId)
{
    if (!hTip)
        return;
    TTTOOLINFOW info = {};
    info.cbSize = sizeof info;
    info.hwnd = hDlg;
    info.uId = toolId;
    SendMessageW(hTip, TTM_DELTOOLW, 0, (LPARAM)&info);
}

static void DrawCell(HDC hdc, const RECT *rect, const FunctionCell *cell)
{
    for (int i = 0; i < cell->iconCount; i++) {
        HBITMAP image = g_hImgResInst ? LoadBitmapW(g_hImgResInst, MAKEINTRESOURCEW(cell->icons[i].image)) : NULL;
        HBITMAP mask = g_hImgResInst ? LoadBitmapW(g_hImgResInst, MAKEINTRESOURCEW(cell->icons[i].mask)) : NULL;
        if (image && mask)
            DrawCellIcon(hdc, rect, image, mask);
        if (image)
            DeleteObject(image);
        if (mask)
            DeleteObject(mask);
    }
}

void DrawFunctionIconPanel(HDC hdc, const RECT *prcPanel, HWND hDlg, HWND hTip)
{
    PageContext *context = GetPageContext(hDlg);
    const OEMDEV *settings = GetOEMDevPtr(context);
    if (!hdc || !prcPanel || !settings)
        return;
    // Right and bottom serve as width and height, so the panel's rectangle must start at 0,0.
    int width = prcPanel->right, height = prcPanel->bottom;
    HDC memory = CreateCompatibleDC(hdc);
    // The bitmap is made to match `hdc`, because a new memory DC holds a monochrome bitmap and
    // would yield a monochrome copy.
    HBITMAP bitmap = memory && width > 0 && height > 0 ? CreateCompatibleBitmap(hdc, width, height) : NULL;
    if (!bitmap) {
        if (memory)
            DeleteDC(memory);
        return;
    }
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    FillRect(memory, prcPanel, (HBRUSH)GetStockObject(WHITE_BRUSH));

    FunctionPanelInput input = {settings, g_pModelInfo, GetDevOptionPtr(context), g_pDevOptionDefs,
                                &g_DeviceHeaderFooter};
    for (int row = 0; row < FUNCTION_PANEL_ROWS; row++)
        for (int column = 0; column < FUNCTION_PANEL_COLUMNS; column++) {
            FunctionCell cell;
            RECT rect;
            // Ids start at 1 and run along the rows, so a cell has the same id at each paint. If
            // there were 4 columns, row 1, column 2 would get 1 + 4 + 2 = 7.
            UINT_PTR toolId = 1 + row * FUNCTION_PANEL_COLUMNS + column;
            if (!GetFunctionCell(&input, row, column, &cell) || !cell.shown) {
                RemoveCellTip(hDlg, hTip, toolId);
                continue;
            }
            GetFunctionCellRect(prcPanel, row, column, &rect);
            DrawCell(memory, &rect, &cell);
            AddFunctionIconTip(hDlg, hTip, &rect, cell.tips, cell.tipCount, toolId);
        }

    // The frame comes after the cells so that no picture covers it, and before the copy so that
    // the panel appears in one step.
    DrawSunkenFrame(memory, prcPanel);
    BitBlt(hdc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
}
