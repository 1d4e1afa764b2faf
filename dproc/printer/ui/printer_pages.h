// The printer-properties sheet's pages (Configure and Settings) and the dialogs they and the
// Basics page open: Acquisition Setting, Consumables, Paper Setting and the automatic-tray paper
// settings.
#pragma once

#include <windows.h>
#include "option_list.h"
#include "tq_export.h"

#define IDD_CONFIGURE_PAGE 156
#define IDD_SETTINGS_PAGE 157
#define IDD_ACQUISITION_SETTING 154
#define IDD_CONSUMABLES 152
#define IDD_PAPER_SETTING 130
#define IDD_AUTO_TRAY_PAPER 164

extern "C" TQ_EXPORT INT_PTR CALLBACK Prc_PrnDeviceOptionProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" TQ_EXPORT INT_PTR CALLBACK Prc_PrnSettingsProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

INT_PTR CALLBACK Dlg_AcquisitionSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_ConsumablesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_PaperSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK Dlg_AutoTrayPaperSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// An owner-drawn combo item of these pages and dialogs: background, the warning icon before an
// entry the constraint check marked unavailable (none without an entry), the text, the focus.
BOOL DrawMarkedOptionItem(const DRAWITEMSTRUCT *item, const OptionEntry *entry, LPCWSTR text);
