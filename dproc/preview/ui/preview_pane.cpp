// The preview pane shared by the document pages: view toggle and device web page buttons, the
// view dispatcher, the subclassed preview control and its scroll bars, the sunken frame.
#include "preview.h"

#include <prsht.h>
#include "device_header_footer.h"
#include "dialog_routines.h"
#include "dialog_ui.h"
#include "disp_strings.h"
#include "model_info.h"
#include "paper_view.h"
#include "preview_logic.h"
#include "preview_overrides.h"
#include "ui_startup.h"

namespace {

// The sheet work area a subclassed control belongs to, kept on the control: its dialog may not
// have stored its context yet when the control gets its first messages.
const WCHAR kPreviewAreaProp[] = L"TQPreviewArea";

LRESULT CALLBACK PreviewSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The loop is held to the array's size as well as to the count, so a count that is too large
// cannot lead past the table. A null area gives null, which lets callers pass on a failed lookup
// unchecked.
PreviewSubclassEntry *FindByControl(SheetWorkArea *area, HWND control)
{
    if (!area)
        return NULL;
    for (DWORD i = 0; i < area->cPreviewSubclass && i < PREVIEW_SUBCLASS_MAX; i++)
        if (area->PreviewSubclass[i].hControl == control)
            return &area->PreviewSubclass[i];
    return NULL;
}

PreviewSubclassEntry *FindByDialog(SheetWorkArea *area, HWND dialog)
{
    if (!area)
        return NULL;
    for (DWORD i = 0; i < area->cPreviewSubclass && i < PREVIEW_SUBCLASS_MAX; i++)
        if (area->PreviewSubclass[i].hDialog == dialog)
            return &area->PreviewSubclass[i];
    return NULL;
}

// A destroyed control leaves the table, so that a later control with the same handle does not
// inherit its procedure and dialogs opened again and again keep their scroll bars.
void RemoveEntry(SheetWorkArea *area, PreviewSubclassEntry *entry)
{
    // The entry must point into this area's table, as its index comes from the pointer difference.
    // Removing index 0 of 3 moves entries 1 and 2 down, clears slot 2 and leaves a count of 2.
    // Entry pointers taken earlier may then describe another control.
    DWORD at = (DWORD)(entry - area->PreviewSubclass);
    DWORD n = area->cPreviewSubclass;
    for (DWORD i = at; i + 1 < n; i++)
        area->PreviewSubclass[i] = area->PreviewSubclass[i + 1];
    memset(&area->PreviewSubclass[n - 1], 0, sizeof area->PreviewSubclass[0]);
    area->cPreviewSubclass = n - 1;
}

LRESULT PreviewScroll(HWND hwnd, int bar, WPARAM wParam)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (!GetScrollInfo(hwnd, bar, &info))
        return 0;
    // The high word carries the thumb's position in 16 bits, and the cast keeps its sign. The new
    // position is stored only in the scroll bar, where `DrawPrinterViewInto` reads it at the next
    // paint.
    int pos = PreviewScrollTarget(LOWORD(wParam), (short)HIWORD(wParam), info.nMin, info.nMax, info.nPage, info.nPos);
    SCROLLINFO set = {};
    set.cbSize = sizeof set;
    set.fMask = SIF_POS;
    set.nPos = pos;
    SetScrollInfo(hwnd, bar, &set, TRUE);
    if (pos != info.nPos)
        InvalidateRect(hwnd, NULL, FALSE);
    return 0;
}

// The work area comes from the control's property and the former procedure from the table, so both
// must be in place while this procedure is installed. If either lookup fails, the message gets the
// system's default handling.
LRESULT CALLBACK PreviewSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    SheetWorkArea *area = (SheetWorkArea *)GetPropW(hwnd, kPreviewAreaProp);
    PreviewSubclassEntry *entry = FindByControl(area, hwnd);
    if (!entry || !entry->pfnPrevious)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // Copied out now because `RemoveEntry` shifts the table, after which `entry` no longer stands
    // for this control.
    WNDPROC previous = (WNDPROC)entry->pfnPrevious;
    switch (message) {
    case WM_HSCROLL:
        return PreviewScroll(hwnd, SB_HORZ, wParam);
    case WM_VSCROLL:
        return PreviewScroll(hwnd, SB_VERT, wParam);
    // This is the last message a window gets. The procedure, property and table entry are undone
    // first, and the former procedure still receives the message for its own clean-up.
    case WM_NCDESTROY:
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, (LONG_PTR)previous);
        RemovePropW(hwnd, kPreviewAreaProp);
        RemoveEntry(area, entry);
        return CallWindowProcW(previous, hwnd, message, wParam, lParam);
    default:
        return CallWindowProcW(previous, hwnd, message, wParam, lParam);
    }
}

DWORD ViewToggle(PageContext *context)
{
    SheetWorkArea *area = context ? GetSheetWorkArea(context) : NULL;
    return area ? area->nViewToggle : 0;
}

// The work area's address as a terminated text (the field has no room for a terminator of its
// own at its full length).
void CopyDeviceAddress(const SheetWorkArea *area, char (&address)[SHEET_DEVICE_ADDRESS_BYTES + 1])
{
    // The field is copied at its full length whether or not it holds a terminator, and the extra
    // byte ends the text. The array reference parameter makes a buffer of another size a compile
    // error.
    memcpy(address, area->szDeviceAddress, SHEET_DEVICE_ADDRESS_BYTES);
    address[SHEET_DEVICE_ADDRESS_BYTES] = 0;
}

void OpenDeviceWebPage(HWND hDlg, PageContext *context)
{
    SheetWorkArea *area = context ? GetSheetWorkArea(context) : NULL;
    if (!area)
        return;
    char address[SHEET_DEVICE_ADDRESS_BYTES + 1];
    CopyDeviceAddress(area, address);
    WCHAR url[DEVICE_WEB_URL_UNITS];
    if (FormatDeviceWebUrl(address, url, DEVICE_WEB_URL_UNITS))
        ShellOpenFile(hDlg, url);   // a shell failure is not told
}

// Mode 0 comes from dialogs 156 and 157, mode 1 from a page switched to the printer view. Without
// the library's drawing function nothing is painted, not even the background.
void DrawPrinterViewInto(UINT dialogId, HWND hDlg, HDC hdc, const RECT *prcItem, PageContext *context, BYTE mode)
{
    PFN_DrawPrinterView draw = (PFN_DrawPrinterView)g_DevLibProcs.DrawPrinterView;
    if (!draw)
        return;
    PrinterViewRequest request = {};
    RECT area = *prcItem;
    // The two pixels left free at each side are where `DrawSunkenFrame` draws.
    InflateRect(&area, -2, -2);
    // The device library draws only the printer: what the pane showed before (a paper view with
    // its captions) is cleared first.
    FillRect(hdc, &area, GetSysColorBrush(COLOR_WINDOW));
    HWND control = GetPreviewControl(dialogId, hDlg);
    POINT previous = {};
    // A scrolled pane moves the origin the opposite way: at a horizontal position of 30 the origin
    // is -30, so what the library draws at x = 30 appears at the left edge. The clearing above has
    // to come before this, or it would shift too.
    if (control)
        SetViewportOrgEx(hdc, -GetScrollPos(control, SB_HORZ), -GetScrollPos(control, SB_VERT), &previous);
    FillPrinterViewRequest(mode, context, &request);
    draw(hdc, &area, &request);
    // The origin goes back to 0,0 before the frame is drawn, so that the frame stays at the pane's
    // edge however far the picture is scrolled.
    if (control)
        SetViewportOrgEx(hdc, 0, 0, NULL);
    DrawSunkenFrame(hdc, prcItem);
}

}  // namespace

// The preview control's id depends on the dialog template. A new page with a preview must be added
// here; otherwise it gets null, its control is not subclassed and its printer view ignores
// scrolling.
HWND GetPreviewControl(UINT dialogId, HWND hDlg)
{
    int id;
    switch (dialogId) {
    case 100: case 101: case 104: case 109: case 110: case 112: case 113: case 161: case 171: case 187: case 190:
    case 2288:
        id = 1235;
        break;
    case 102: case 107: case 156: case 157:
        id = 1104;
        break;
    case 105: case 196: case 2531:
        id = 1236;
        break;
    default:
        return NULL;
    }
    return hDlg ? GetDlgItem(hDlg, id) : NULL;
}

void SubclassPreviewControl(UINT dialogId, HWND hDlg, PageContext *context)
{
    SheetWorkArea *area = context ? GetSheetWorkArea(context) : NULL;
    HWND control = GetPreviewControl(dialogId, hDlg);
    // The check for a known control matters: subclassing it twice would save `PreviewSubclassProc`
    // as its own predecessor, and it would call itself without end. When the table is full the
    // control simply keeps its own procedure.
    if (!hDlg || !area || !control || area->cPreviewSubclass >= PREVIEW_SUBCLASS_MAX || FindByControl(area, control))
        return;
    // The property, then the entry, then the count are set before the procedure is swapped, since
    // the new procedure looks up all three from its first message on.
    if (!SetPropW(control, kPreviewAreaProp, (HANDLE)area))
        return;
    PreviewSubclassEntry *entry = &area->PreviewSubclass[area->cPreviewSubclass];
    entry->hDialog = hDlg;
    entry->hControl = control;
    entry->pfnPrevious = GetWindowLongPtrW(control, GWLP_WNDPROC);
    area->cPreviewSubclass++;
    SetWindowLongPtrW(control, GWLP_WNDPROC, (LONG_PTR)PreviewSubclassProc);
}

void ResetPreviewScroll(HWND hDlg, PageContext *context)
{
    SheetWorkArea *area = context ? GetSheetWorkArea(context) : NULL;
    PreviewSubclassEntry *entry = FindByDialog(area, hDlg);
    if (!entry)
        return;
    // The zeroed record sets range, page and position to 0, which leaves nothing to scroll. A
    // dialog whose control was not subclassed has no entry and is left alone.
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    SetScrollInfo(entry->hControl, SB_HORZ, &info, TRUE);
    SetScrollInfo(entry->hControl, SB_VERT, &info, TRUE);
    EnableWindow(entry->hControl, FALSE);
}

void SetViewToggleText(UINT dialogId, HWND hDlg, DWORD toggle)
{
    // The button names the view a press would bring, not the one on show. With toggle 0 the paper
    // or quality view is showing and the button offers the printer; with toggle 1, dialog 105
    // offers the quality view.
    LPCSTR key = "ViewPrinter";
    if (toggle == 1)
        key = (dialogId == 105 || dialogId == 196 || dialogId == 2531) ? "ViewQuality" : "ViewPaper";
    // The table ends at an entry whose first control id is 0. Without a match for both id and key,
    // the button keeps its text.
    for (const DispStringEntry *e = DispStr_Property_0; e->nCtrlId[0] != 0; e++)
        if (e->nCtrlId[0] == IDC_VIEW_TOGGLE && lstrcmpA(e->szKey, key) == 0) {
            SetDlgItemTextW(hDlg, IDC_VIEW_TOGGLE, e->szText);
            return;
        }
}

void EnableDeviceWebButton(HWND hDlg, PageContext *context)
{
    SheetWorkArea *area = context ? GetSheetWorkArea(context) : NULL;
    BOOL enable = FALSE;
    if (area) {
        char address[SHEET_DEVICE_ADDRESS_BYTES + 1];
        CopyDeviceAddress(area, address);
        enable = IsDeviceWebAddress(address);
    }
    EnableIfVisible(GetDlgItem(hDlg, IDC_DEVICE_WEB), enable);
}

void DrawSunkenFrame(HDC hdc, const RECT *prc)
{
    if (!hdc || !prc)
        return;
    // A four-pixel pen is centred on its line, so about half of it falls inside the rectangle.
    // That is why the views are inset by two pixels.
    HPEN shadow = CreatePen(PS_SOLID, 4, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ old = SelectObject(hdc, shadow);
    for (int shift = 0; shift < 2; shift++) {
        MoveToEx(hdc, prc->right - shift, prc->top, NULL);
        LineTo(hdc, prc->left, prc->top);
        LineTo(hdc, prc->left, prc->bottom);
    }
    HPEN light = CreatePen(PS_SOLID, 4, GetSysColor(COLOR_3DLIGHT));
    SelectObject(hdc, light);
    // The light line starts where the dark one ended and finishes at its starting corner, so it
    // lies on top at both shared corners.
    MoveToEx(hdc, prc->left, prc->bottom, NULL);
    LineTo(hdc, prc->right, prc->bottom);
    LineTo(hdc, prc->right, prc->top);
    // A pen cannot be deleted while selected, so the DC's own pen goes back first.
    SelectObject(hdc, old);
    DeleteObject(shadow);
    DeleteObject(light);
}

void DrawPreviewPane(UINT dialogId, HWND hDlg, HDC hdc, const RECT *prcItem, PageContext *context)
{
    if (!hdc || !prcItem)
        return;
    // These two dialogs show the printer whatever the toggle says.
    if (dialogId == 156 || dialogId == 157) {
        DrawPrinterViewInto(dialogId, hDlg, hdc, prcItem, context, 0);
        return;
    }
    if (ViewToggle(context) == 0) {
        if (dialogId == 105)
            DrawQualityView(hdc, prcItem, context);
        else
            DrawPaperView(hdc, prcItem, context);
        return;
    }
    DrawPrinterViewInto(dialogId, hDlg, hdc, prcItem, context, 1);
}

void DocPageCommonProc(UINT dialogId, HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        PageContext *context = (PageContext *)lParam;
        // The control must be subclassed before the reset, which finds it through the table. The
        // context is taken from `lParam` because the dialog may not have stored it yet.
        SubclassPreviewControl(dialogId, hDlg, context);
        ResetPreviewScroll(hDlg, context);
        SheetWorkArea *area = context ? GetSheetWorkArea(context) : NULL;
        // The flag belongs to the sheet, so the first page to open fetches the address for all of
        // them. It is set whatever the fetch yields, and a failure is not tried again on each
        // page.
        if (area && !area->bAddressFetched) {
            FetchDeviceAddress(hDlg, context);
            area->bAddressFetched = 1;
        }
        if (area && g_pModelInfo && g_pModelInfo->HeaderFooterNumber_HF)
            LoadDeviceHeaderFooterSettings(hDlg, context);
        break;
    }
    case WM_COMMAND: {
        // The high word is the notification code, and 0 is a button click.
        if (HIWORD(wParam) != 0)
            break;
        PageContext *context = (PageContext *)GetWindowLongPtrW(hDlg, DWLP_USER);
        if (LOWORD(wParam) == IDC_VIEW_TOGGLE) {
            SheetWorkArea *area = context ? GetSheetWorkArea(context) : NULL;
            if (!area)
                break;
            area->nViewToggle = area->nViewToggle == 0 ? 1 : 0;
            ResetPreviewScroll(hDlg, context);
            SetViewToggleText(dialogId, hDlg, area->nViewToggle);
            InvalidateRect(hDlg, NULL, FALSE);
        } else if (LOWORD(wParam) == IDC_DEVICE_WEB) {
            OpenDeviceWebPage(hDlg, context);
        }
        break;
    }
    case WM_NOTIFY: {
        const NMHDR *header = (const NMHDR *)lParam;
        if (!header || header->code != (UINT)PSN_SETACTIVE)
            break;
        PageContext *context = (PageContext *)GetWindowLongPtrW(hDlg, DWLP_USER);
        // The toggle is shared by the sheet's pages and may have been switched on another one, so
        // a page coming to the front resets its scroll bars and renews its button text.
        ResetPreviewScroll(hDlg, context);
        SetViewToggleText(dialogId, hDlg, ViewToggle(context));
        break;
    }
    default:
        break;
    }
}
