// The Color Adjust dialog (template 146): the mode radios, the object list and, in a tab control,
// the pages of the set being edited (147 matching, 148 balance, 149 others); on a model without
// ICC profiles the figure object's own page (162) stands in the frame beside the list when the
// figure is chosen per object. Opened with MyDialogBox and the page's PageContext; the pages
// write OEMDEV as the user edits, Cancel puts back the record as it was at opening.
#pragma once

#include <windows.h>
#include "color_adjust_sets.h"

// Messages of the dialog to its pages. VALIDATE: non-zero (and DWLP_MSGRESULT 1) when the page's
// fields are valid and stored; else the page has shown the range message and focused the field.
// REFRESH: the page reloads its texts, hints and controls from OEMDEV.
#define WM_CADJ_VALIDATE (WM_APP + 1002)
#define WM_CADJ_REFRESH (WM_APP + 1003)

// Controls of the dialog.
#define IDC_CADJ_OBJECT_LIST 1739
#define IDC_CADJ_ALL_OBJECTS 1740
#define IDC_CADJ_PER_OBJECT 1741
#define IDC_CADJ_TABS 1877
#define IDC_CADJ_FIGURE_PLACE 1878
#define IDC_CADJ_FIGURE_FRAME 1890

INT_PTR CALLBACK Dlg_ColorAdjustProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_ColorAdjMatchProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_ColorAdjBalanceProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_ColorAdjOthersProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_ColorAdjEachEtcProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The controls' states after any change: the object list by the mode, the profile buttons by the
// model, the tabs or the figure's page by the mode and object, and the shown page's own rules.
void ColorAdjustRefreshState(HWND dialog);

// A preview of the image library's picture `imageId` drawn through `maskId`, centred on the
// item, with one of brightness, contrast or saturation (-9..+9) applied. A missing or damaged
// picture draws nothing.
void DrawColorAdjPreview(const DRAWITEMSTRUCT *item, UINT imageId, UINT maskId, int brightness, int contrast,
                         int saturation);
