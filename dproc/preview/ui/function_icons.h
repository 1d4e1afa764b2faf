// The function-icon panel beside the preview of every document page (control 1123): a picture and
// a tooltip per function of the printer, in its on or off form.
#pragma once

#include <windows.h>

#define IDC_FUNCTION_PANEL 1123

// Draws the panel from WM_DRAWITEM of control 1123 and registers the cells' tooltips with the
// page's tooltip window (no tooltips with a null one); the settings are those of the page context
// in the dialog's DWLP_USER.
void DrawFunctionIconPanel(HDC hdc, const RECT *prcPanel, HWND hDlg, HWND hTip);
// The picture of a cell: the mask with SRCAND, then the image with SRCINVERT, at the bitmap's own
// size in the cell's top-left corner, or scaled down to fit and centred.
void DrawCellIcon(HDC hdc, const RECT *prcCell, HBITMAP image, HBITMAP mask);
// The tooltip of a cell: its tips' texts, one per line, as tool `toolId` of the dialog over the
// cell's place in the dialog's client area.
void AddFunctionIconTip(HWND hDlg, HWND hTip, const RECT *prcCell, const int *tips, int count, UINT_PTR toolId);
// Registers `text` ("\n" pairs shown as line breaks) for a rectangle of the dialog's client area,
// replacing the text and rectangle of the tool when it is already registered.
void AddRectToolTip(HWND hDlg, HWND hTip, LPWSTR text, const RECT *prc, UINT_PTR toolId);
