// The preview pane of the document pages: the handling every page shares (view toggle, device
// web page, preview control), the dispatcher of the three views, the subclassed preview control
// with its scroll bars, the sunken frame, and the quality view with its two-colour indicator.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "page_context.h"

#define IDC_VIEW_TOGGLE 1130
#define IDC_DEVICE_WEB 1201

// Called by every document page for every message; handles WM_INITDIALOG (lParam the page's
// context), the toggle and web buttons, and PSN_SETACTIVE; never marks a message handled.
void DocPageCommonProc(UINT dialogId, HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// The preview from WM_DRAWITEM: the paper or quality view, or the printer view.
void DrawPreviewPane(UINT dialogId, HWND hDlg, HDC hdc, const RECT *prcItem, PageContext *context);
// The dialog's preview control by its template id; null for a dialog without one.
HWND GetPreviewControl(UINT dialogId, HWND hDlg);
void SubclassPreviewControl(UINT dialogId, HWND hDlg, PageContext *context);
// Both scroll bars of the dialog's preview to 0, and the control disabled.
void ResetPreviewScroll(HWND hDlg, PageContext *context);
void SetViewToggleText(UINT dialogId, HWND hDlg, DWORD toggle);
// Button 1201 enabled only while the sheet knows a device address that makes a web page.
void EnableDeviceWebButton(HWND hDlg, PageContext *context);
void DrawSunkenFrame(HDC hdc, const RECT *prc);

void DrawQualityView(HDC hdc, const RECT *prcItem, PageContext *context);
// Draws the quality picture centred on the point; the image's palette (the caller deletes it),
// null when a picture resource is missing or damaged.
HPALETTE DrawQualityPicture(HDC hdc, const OEMDEV *settings, int xCentre, int yCentre);
void DrawTwoColorIndicator(HDC hdc, const RECT *prc, const OEMDEV *settings);
