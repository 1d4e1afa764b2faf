// The Per Page Setting dialog's summary preview (button 1235) and the tab drawing it shares with
// the Caption Detail dialog. Every view is drawn into a memory bitmap and copied once.
#pragma once

#include <windows.h>
#include "inter_sheet_list.h"
#include "page_context.h"

// The preview of the selected row into `rc` of `dc` (the button's DC): the tab view for a
// selected entry that inserts a tab sheet, else the general view.
void DrawPerPagePreview(HWND dialog, HDC dc, const RECT *rc, PageContext *context);
// The general view and the tab view, drawn directly on `dc`.
void DrawPerPageSummary(HWND dialog, HDC dc, const RECT *rc, PageContext *context);
void DrawPerPageTabSummary(HWND dialog, HDC dc, const RECT *rc, PageContext *context);
void DrawPerPageSummaryText(HWND dialog, HDC dc, const RECT *rc, PageContext *context, HFONT font, BOOL tabLines);
// One tab of a tab sheet with its caption; nothing when the caption size or the length is 0 or
// the tab cannot be drawn in the rectangle.
void DrawTabSheet(HDC dc, PageContext *context, const PerPageEntry *text, const TabPaperInfo *paper,
                  const PerPageEntry *entry, const RECT *rc, INT32 width, INT32 length);
void DrawTabCaption(HDC dc, PageContext *context, const POINT *pt, const PerPageEntry *entry, INT32 margin,
                    INT32 textHeight);
// The "TabPaperPaperSize" entry of a paper size id; null when the model has none.
const struct TabPaperEntry *FindTabPaperSize(INT32 id);
// The default GUI font's face, bold, 9 points on `dc` (the caller deletes it).
HFONT CreatePreviewFont(HDC dc);
