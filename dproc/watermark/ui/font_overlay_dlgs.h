// The Font Setting dialog (template 121), the Overlay Information dialog (119 for form files, 195
// for forms kept in the device) and the Overlay Form file Management dialog (127, or 194 without
// the device's catalogue).
#pragma once

#include <windows.h>
#include "form_file_request.h"
#include "page_context.h"
#include "tq_export.h"

#define IDD_FONT_SETTING 121
#define IDD_OVERLAY_INFO_FILES 119
#define IDD_OVERLAY_INFO_DEVICE 195
#define IDD_MANAGE_OVL_FORM 127
#define IDD_MANAGE_OVL_FORM2 194

INT_PTR CALLBACK Dlg_FontSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_OverlayInfoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_ManageOvlFormProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Selects in the window's pages combo (1272, items holding option rows) the row whose value is
// the settings' nOverlay; none when no row has it. The CB_SETCURSEL result.
LRESULT SelectOverlayPagesCombo(HWND window, PageContext *context);
// Selects in the window's placement combo (1275, items holding option rows) the row whose value
// is the settings' nFormLaying; none when no row has it.
void SelectOverlayPlacement(HWND window, PageContext *context);
// Asks the user for a form file to import or to create (form_file_dlg.cpp).
extern "C" TQ_EXPORT DWORD WINAPI GetFormFileName(FormFileRequest *request);
// An owner-drawn combo item whose data is an option row: the row's mark icon and the item text.
void DrawOptionComboItem(HWND dialog, const DRAWITEMSTRUCT *item);

// The template of the Overlay Information dialog for the model: 119 for form files, else 195.
UINT OverlayInfoTemplateId(void);
// The template of the management dialog for the model: 194 for manager type 2, else 127.
UINT ManageOvlFormTemplateId(void);
