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

// One row of a dialog's report: a control's own text (kinds CLIP_PUSH_BUTTON to
// CLIP_MARKED_CONTROL), or each item of a combo box (CLIP_COMBO_ITEM) or list box
// (CLIP_LIST_ITEM), named pszItems in the report. The items' additional margin is nAddMargin
// plus, by nAddBase, nothing, the dialog base width, or that width rounded down to even.
enum ClipAddBase { CLIP_ADD_FIXED = 0, CLIP_ADD_BASE = 1, CLIP_ADD_EVEN_BASE = 2 };
typedef struct ClipTestRow {
    INT32 nCtrlId;
    INT32 nKind;
    LPCWSTR pszItems = NULL;
    INT32 nAddMargin = 0;
    INT32 nAddBase = CLIP_ADD_FIXED;
} ClipTestRow;

#define CLIP_ROW_END {0, 0, NULL, 0, CLIP_ADD_FIXED}
// The items of a combo box with a fixed additional margin; of a picture combo (the base width
// plus 32); of the preset combo (the even base width plus 34).
#define CLIP_COMBO(id, name, margin) {(id), CLIP_COMBO_ITEM, (name), (margin), CLIP_ADD_FIXED}
#define CLIP_PICTURE_COMBO(id, name) {(id), CLIP_COMBO_ITEM, (name), 32, CLIP_ADD_BASE}
#define CLIP_PRESET_COMBO(id) {(id), CLIP_COMBO_ITEM, L"EasySet Combo", 34, CLIP_ADD_EVEN_BASE}

// A dialog's report in place of its help, for the printer's clipping test: FALSE and nothing
// written while ClipTestMode is 0; otherwise the start banner, one measuring per row (ended by
// control 0) in order, the finish banner, and TRUE.
BOOL WriteClipTestReport(HWND dialog, HANDLE printer, LPCWSTR reportName, const ClipTestRow *rows);
