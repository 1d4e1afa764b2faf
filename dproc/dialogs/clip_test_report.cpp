// The text-clipping report's arithmetic and lines.
#include "clip_test_report.h"

#include <strsafe.h>

int ClipTestMargin(int type)
{
    switch (type) {
    case CLIP_PUSH_BUTTON: return 10;
    case CLIP_STATIC: return 0;
    case CLIP_CHECK_BOX: case CLIP_RADIO_BUTTON: case CLIP_MARKED_CONTROL: return 18;
    case CLIP_COMBO_ITEM: case CLIP_LIST_ITEM: return 23;
    default: return 0;
    }
}

int ClipTestDisplayWidth(int controlWidth, int margin, int addMargin)
{
    int available = controlWidth - margin - addMargin;
    // 95 % in whole pixels, truncated toward zero.
    int display = (int)(available * 0.95);
    if (available - display < 4)
        display = available - 4;
    return display;
}

void StripMnemonics(LPWSTR text)
{
    if (!text)
        return;
    LPWSTR out = text;
    for (LPCWSTR in = text; *in; in++) {
        if (*in == L'&') {
            if (in[1] != L'&')
                continue;
            in++;
        }
        *out++ = *in;
    }
    *out = 0;
}

BOOL FormatClipTestLine(int type, LPCWSTR controlName, int controlWidth, int textWidth, int margin, int addMargin,
                        LPCWSTR text, DWORD mode, LPWSTR line)
{
    if (!line)
        return FALSE;
    line[0] = 0;
    BOOL fits = ClipTestDisplayWidth(controlWidth, margin, addMargin) >= textWidth;
    if (mode == 0 || ((mode == 2 || mode == 4) && fits))
        return FALSE;
    BOOL longForm = mode == 3 || mode == 4;
    BOOL item = type == CLIP_COMBO_ITEM || type == CLIP_LIST_ITEM;
    LPCWSTR label = fits ? L"Ok     " : L"Check!!";
    LPCWSTR name = controlName ? controlName : L"";
    LPCWSTR shown = text ? text : L"";
    int display = ClipTestDisplayWidth(controlWidth, margin, addMargin);
    if (item && longForm)
        StringCchPrintfW(line, CLIP_TEST_LINE_UNITS,
                         L"%s   %s -- \"%s\"        #[DisplayWidth: %d, CharWidth: %d, Ctrl: %d, Mrgn: %d, MrgnAdd: %d]#\n",
                         label, name, shown, display, textWidth, controlWidth, margin, addMargin);
    else if (longForm)
        StringCchPrintfW(line, CLIP_TEST_LINE_UNITS,
                         L"%s \"%s\"        #[DisplayWidth: %d, CharWidth: %d, Ctrl: %d, Mrgn: %d, MrgnAdd: %d]#\n",
                         label, shown, display, textWidth, controlWidth, margin, addMargin);
    else if (item)
        StringCchPrintfW(line, CLIP_TEST_LINE_UNITS, L"%s   %s -- \"%s\"\n", label, name, shown);
    else
        StringCchPrintfW(line, CLIP_TEST_LINE_UNITS, L"%s \"%s\"\n", label, shown);
    return TRUE;
}

void ClipTestReport(int type, LPCWSTR controlName, int controlWidth, int textWidth, int margin, int addMargin,
                    LPCWSTR text, DWORD mode)
{
    WCHAR line[CLIP_TEST_LINE_UNITS];
    if (FormatClipTestLine(type, controlName, controlWidth, textWidth, margin, addMargin, text, mode, line))
        OutputDebugStringW(line);
}

void FormatClipTestBanner(LPCWSTR reportName, BOOL start, LPWSTR banner)
{
    StringCchPrintfW(banner, CLIP_TEST_BANNER_UNITS,
                     start ? L"********** %s Start  ********************\n" : L"********** %s Finish ********************\n",
                     reportName ? reportName : L"");
}

void ClipTestBanner(LPCWSTR reportName, BOOL start)
{
    WCHAR banner[CLIP_TEST_BANNER_UNITS];
    FormatClipTestBanner(reportName, start, banner);
    OutputDebugStringW(banner);
}
