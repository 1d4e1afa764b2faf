// The Watermark Setting dialog (template 111) and the sample it draws of the edited watermark.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "watermark_sample.h"

#define IDD_WATERMARK 111
#define IDC_WM_SAMPLE 1693
#define WM_PRIVATE_SELCHANGE (WM_USER + 512)

INT_PTR CALLBACK Dlg_WatermarkProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog's steps on its list (1681) and the edited entry (the working settings' WmkInfo at
// wWmkListPos, the work area's edit scope):
// one item per order entry with a copy of its record;
void WmFillList(HWND dialog);
// the item at wWmkListPos (0 when beyond the list) loaded, scoped and selected; controls updated;
void WmSelectEntry(HWND dialog);
// the fields read into WmkInfo; FALSE at the first refused one, its control focused;
BOOL WmValidateEntry(HWND dialog);
// the edited entry checked and stored in its item, the selected item loaded; TRUE for an empty list;
BOOL WmCommitEntry(HWND dialog);
// which controls may be used, by the entry's scope, the user's access and the list's counts.
void WmUpdateControls(HWND dialog);

// The record's text, font (the display's family of its face, else the stock GUI font's), colour,
// position and frame into the drawing record; nothing for a null record.
void WmMakeDrawInfo(WmDrawInfo *info, const WMInfo *wm);
// The LOGFONTW of the family of `dc` whose face name is `face` (case-sensitive), else the stock GUI
// font's; deletes dc.
void WmFindFontOnDisplay(LPCWSTR face, LOGFONTW *logfont, HDC dc);
// rcSample of the record for the control's client area.
void WmFitSamplePage(WmDrawInfo *info, HWND control);
// The sample of the settings' watermark into the dialog's control 1693, drawn off screen and
// copied in one blit.
void WmDrawSample(WmDrawInfo *info, HWND dialog, const OEMDEV *settings);
