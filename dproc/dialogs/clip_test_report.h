// The text-clipping report of the dialogs without windows: the margins of the control types, whether
// a text fits its control, and the report's lines written to the debugger output.
#pragma once

#include <windows.h>

// Control types of the report.
enum ClipTestType {
    CLIP_PUSH_BUTTON = 1,
    CLIP_STATIC = 2,
    CLIP_CHECK_BOX = 3,
    CLIP_RADIO_BUTTON = 4,
    CLIP_MARKED_CONTROL = 5,   // another control with a mark beside its text
    CLIP_COMBO_ITEM = 6,
    CLIP_LIST_ITEM = 7,
};

#define CLIP_TEST_TEXT_UNITS 256     // a control's or an item's text as it is measured
#define CLIP_TEST_LINE_UNITS 1024
#define CLIP_TEST_BANNER_UNITS 512

// Pixels a control type keeps free beside its text (0 for an unknown type).
int ClipTestMargin(int type);
// The width a text may take: 95 % of what is left of the control, and at least 4 pixels less.
int ClipTestDisplayWidth(int controlWidth, int margin, int addMargin);
// Mnemonic marks removed in place: "&&" becomes "&", any other "&" is dropped.
void StripMnemonics(LPWSTR text);

// The report line of one text for a report mode, in `line` (CLIP_TEST_LINE_UNITS units); FALSE
// when the mode writes no line for it (mode 0; modes 2 and 4 for a text that fits).
BOOL FormatClipTestLine(int type, LPCWSTR controlName, int controlWidth, int textWidth, int margin, int addMargin,
                        LPCWSTR text, DWORD mode, LPWSTR line);
// Writes the line of one text with OutputDebugStringW, when the mode asks for it.
void ClipTestReport(int type, LPCWSTR controlName, int controlWidth, int textWidth, int margin, int addMargin,
                    LPCWSTR text, DWORD mode);
// The banner before (start TRUE) or after a dialog's lines.
void FormatClipTestBanner(LPCWSTR reportName, BOOL start, LPWSTR banner);
void ClipTestBanner(LPCWSTR reportName, BOOL start);
