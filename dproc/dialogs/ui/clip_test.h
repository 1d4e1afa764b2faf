// The text-clipping report on a dialog's controls: asked for with help while the left Shift, Ctrl
// and Alt keys are held, for the people who prepare the dialogs' texts.
#pragma once

#include <windows.h>
#include "clip_test_report.h"

// The report mode: printer data "ClipTest" of the printer while the three left keys are held;
// 0 when a key is up or the value cannot be read.
DWORD ClipTestMode(HWND hDlg, HANDLE hPrinter);
// One line for a visible control's text, measured in the control's font without mnemonic marks;
// a hidden control writes nothing. `reserved` is not read.
void ClipTestControlText(HWND hDlg, int id, int type, int reserved, DWORD mode);
// One line per item of a visible combo box (or list box), named `controlName`.
void ClipTestComboItems(HWND hDlg, int id, LPCWSTR controlName, int addMargin, DWORD mode);
void ClipTestListItems(HWND hDlg, int id, LPCWSTR controlName, int addMargin, DWORD mode);
