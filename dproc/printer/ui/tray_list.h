// The in-tray information list (list view 1844) of the Configure page, the Paper Setting dialog
// and the automatic-tray paper dialog: columns, image list, rows, owner drawing and the
// full-row repaint.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include "page_context.h"

#define CONTROL_TRAY_INFO 1844
#define TRAY_ICON_PORTRAIT 473       // of the image library; image 0 of the list
#define TRAY_ICON_LANDSCAPE 474      // image 1
#define TRAY_IMAGE_WARNING 2         // the system warning icon (32515)

// The windows that show the list; each kind subclasses its list with its own procedure, which
// keeps the procedure it replaced.
// The Paper Setting dialog's own settings list (1848) repaints whole rows the same way.
enum TrayListKind {
    TRAY_LIST_CONFIGURE,
    TRAY_LIST_PAPER_SETTING,
    TRAY_LIST_AUTO_TRAY,
    TRAY_LIST_PAPER_ROWS,
    TRAY_LIST_KINDS
};

// The columns the model uses and the image list; all items deleted.
void SetupTrayInfoColumns(HWND window, int control);
// A new 16 x 16 image list (473, 474, the warning icon) as the list's small image list; the one
// it replaces is destroyed. All items deleted.
void SetupTrayInfoImages(HWND window, int control);
// Refills the rows from the model's trays and the sheet's tray entries (writing their tray
// keywords and ids) and keeps the last visible row in view. Returns the number of columns to
// draw: 4 plus the optional ones shown.
int FillTrayInfoList(HWND window, PageContext *context, int control);
// The text of one cell of a list view (cleared when it has none).
void GetListCellText(HWND list, UINT row, int column, LPWSTR text, int units);
// Draws one row (WM_DRAWITEM of the list) over `columns` columns.
void DrawTrayInfoItem(HWND window, const DRAWITEMSTRUCT *item, int columns);

// The Configure page's subclass procedure of the list: each paint is widened to whole rows.
LRESULT CALLBACK TrayInfoPaintProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
// Subclasses the dialog's list with the kind's procedure, and puts the replaced one back.
BOOL SubclassTrayInfoList(HWND window, int control, TrayListKind kind);
void RestoreTrayInfoList(HWND window, int control, TrayListKind kind);
