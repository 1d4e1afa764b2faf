// The paper view of the document pages' preview: a sheet of paper with the page contents, page
// numbers, borders, watermark, finishing marks and the captions naming the paper and output sizes.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "page_context.h"
#include "paper_view_logic.h"   // GetPaperDisplayName, FormatScaledDecimal (shared with the core)

// The picture from the page's working settings (a field whose change is being checked shows its
// old value) into the control's device context at 0,0; the record is left as it was.
void DrawPaperView(HDC hdc, const RECT *prcItem, PageContext *context);
// The sheet and marks of a settings record into the rectangle: with full 0 the sheet, punch and
// staple marks; with full 1 also contents, borders, binding, overlay, watermark, duplex side
// marks and the sunken frame.
void DrawPaperViewFromSettings(const OEMDEV *settings, HDC hdc, const RECT *prc, PageContext *context, BOOL full);
// The text cut with "..." to the available width, into out (cchOut characters).
void FitTextEllipsis(HDC hdc, LPCWSTR text, int length, int textWidth, int available, LPWSTR out, int cchOut);
