// The Header / Footer Detail dialog (template 142): the numbering, date and page-number stamps of
// the pages, each switched on by a check box, with where it prints and its start numbers. Opened
// from the Overlay page with MyDialogBox and the page's PageContext; ends with 1 (OK) or 2
// (Cancel).
#pragma once

#include <windows.h>
#include "page_context.h"

#define IDD_HEADER_FOOTER 142
#define IDC_NUMBERING_TYPE 1706

INT_PTR CALLBACK Dlg_HeaderFooterProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Selects in combo 1706 the row whose id is the settings' numbering type (none when no row has
// it); stores the selected row's id as the numbering type: 1 when a row is selected, else 0.
// The Numbering dialog uses both for its own type combo.
void SelectNumberingTypeCombo(HWND dialog, PageContext *context);
int StoreNumberingTypeCombo(HWND dialog, PageContext *context);
