// The paper view without a window: which pictures of the image library the view draws for a
// settings record, where and how (a draw list), the watermark's cells, font and colour, and the
// captions' texts. The user-interface code blits the list and draws the texts.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "model_info.h"
#include "page_context.h"
#include "ui_core_state.h"

#define PAPER_MARK_MAX 160
#define PAPER_TILE_ID 204
#define PAPER_CAPTION_TOP 27           // the pixels above the sheet kept for the first caption
#define PAPER_WMK_CELLS_MAX 32
#define PAPER_NAME_UNITS 260
#define PAPER_DECIMAL_UNITS 64

enum PaperMarkKind {
    PAPER_MARK_BITMAP = 0,   // image at (x, y); with a mask: mask SRCAND, then image SRCINVERT
    PAPER_MARK_TILE = 1,     // image repeated over `area` from its top-left corner, clipped
};

typedef struct PaperMark {
    int kind;
    UINT image;
    UINT mask;               // 0: the image alone, drawn with rop
    int x, y;
    RECT area;               // tiles only
    DWORD rop;
} PaperMark;

// The marks in drawing order; marks beyond the capacity are dropped and counted as lost.
typedef struct PaperDrawList {
    int count;
    int lost;
    PaperMark marks[PAPER_MARK_MAX];
} PaperDrawList;

// Width and height of a picture of the image library; FALSE when it cannot be loaded.
typedef BOOL (*PaperImageSizeProc)(void *param, UINT id, SIZE *size);

typedef struct PaperViewSource {
    const OEMDEV *settings;        // the record the sheet and the marks show
    const OEMDEV *working;         // the page's working record: contents and overlay mark
    const ModelInfo *model;        // may be null: no driver booklet, no 4-position binding
    const DEVMODEW *publicDm;      // the automatic zoom's public part; null: no zoom column
    PaperImageSizeProc imageSize;
    void *param;
    RECT captions;                 // the caption block at the top left, which the marks beside the
                                   // sheet keep clear of; empty: none
} PaperViewSource;

// The rectangles the sheet and border steps yield.
typedef struct PaperViewRects {
    RECT paper;                    // the printable part of the sheet
    RECT sheet;                    // the whole sheet picture
    RECT cells;                    // the N-up frame (the paper rectangle until the border step)
    BOOL landscape;                // the sheet lies landscape
    BOOL sheetDrawn;
} PaperViewRects;

// Terms of the settings shared by the steps.
int PaperNupValue(const OEMDEV *s);                 // 0 one page, 1 2-up ... 5 16-up
BOOL PaperIsPoster(const OEMDEV *s);
BOOL PaperIsBooklet(const OEMDEV *s);
BOOL PaperIsDriverBooklet(const OEMDEV *s, const ModelInfo *model);
int PaperCombinationClass(const OEMDEV *s);          // 0 to 3
// A combination that splits the sheet in two halves (modes 0 and 1 always, 2 and 3 on a
// landscape sheet, 4 and 5 on a portrait sheet).
BOOL PaperCombinationApplies(const OEMDEV *s, BOOL landscape);

// The steps of the view, each adding its marks to the list.
void AddPaperTiles(const PaperViewSource *src, const RECT *inner, PaperDrawList *list);
void AddPaperSheet(const PaperViewSource *src, const RECT *inner, PaperDrawList *list, PaperViewRects *rects);
void AddPaperContents(const PaperViewSource *src, const PaperViewRects *rects, PaperDrawList *list);
void AddNupBorders(const PaperViewSource *src, PaperViewRects *rects, PaperDrawList *list);
void AddPageNumbers(const PaperViewSource *src, const PaperViewRects *rects, PaperDrawList *list);
void AddOverlayMark(const PaperViewSource *src, const PaperViewRects *rects, PaperDrawList *list);
void AddBookletCenterMark(const PaperViewSource *src, const PaperViewRects *rects, PaperDrawList *list);
void AddBindingMarks(const PaperViewSource *src, const PaperViewRects *rects, PaperDrawList *list);
void AddPunchMarks(const PaperViewSource *src, const PaperViewRects *rects, PaperDrawList *list);
void AddStapleMarks(const PaperViewSource *src, const PaperViewRects *rects, PaperDrawList *list);
void AddDuplexSideMarks(const PaperViewSource *src, const PaperViewRects *rects, PaperDrawList *list);
void AddFinishedSheetMarks(const PaperViewSource *src, const PaperViewRects *rects, PaperDrawList *list);

// The watermark: "********" in every cell with one font and colour.
typedef struct PaperWatermarkPlan {
    int count;
    RECT cells[PAPER_WMK_CELLS_MAX];
    int pointSize;
    int escapement;                // tenths of a degree, 0 to 3600
    COLORREF colour;
} PaperWatermarkPlan;
// FALSE (nothing to draw) without `bWmk`.
BOOL BuildWatermarkPlan(const OEMDEV *s, const RECT *cells, BOOL landscape, PaperWatermarkPlan *plan);
// The text's start point in a cell for half extents (hx, hy) and the record's position.
POINT WatermarkTextOrigin(const RECT *cell, int escapement, int hx, int hy, const WMInfo *info);

// The captions: the paper line, the output line and the copies.
typedef struct PaperCaptionTexts {
    WCHAR paper[PAPER_NAME_UNITS + 64];
    WCHAR output[PAPER_NAME_UNITS + 64];
    WCHAR copies[16];
} PaperCaptionTexts;
void BuildPaperCaptions(const SheetWorkArea *area, const ModelInfo *model, const OEMDEV *s, PaperCaptionTexts *out);

// Extents of a paper for the captions: width and length in 0.1 mm, margins, and 0.001 mm values
// (0 when unknown). FALSE, filling nothing, without the side's paper list; FALSE for a paper
// the model does not know.
BOOL GetPaperExtentsIn(const SheetWorkArea *area, const ModelInfo *model, const OEMDEV *s, int paperId, BOOL output,
                       INT32 size[2], INT32 margins[4], INT32 micron[2]);
BOOL GetPaperExtents(PageContext *context, const OEMDEV *s, int paperId, BOOL output, INT32 size[2], INT32 margins[4],
                     INT32 micron[2]);
// The caption name of a paper (buffer of PAPER_NAME_UNITS) and its unit (non-zero: inch).
BOOL GetPaperDisplayNameIn(const SheetWorkArea *area, const ModelInfo *model, const OEMDEV *s, int paperId,
                           WCHAR *buffer, int kind, BYTE *pbInch);
BOOL GetPaperDisplayName(int paperId, PageContext *context, WCHAR *buffer, int kind, BYTE *pbInch);
// " (w x l unit)" after the name in text for the user size and custom papers (sizes from
// GetPaperExtentsIn, inch when `inch`); other papers keep the name alone.
void AppendPaperSize(const ModelInfo *model, const OEMDEV *s, int id, BOOL output, BYTE inch, const INT32 size[2],
                     const INT32 micron[2], LPWSTR text, int cch);
// value / scale as a decimal without trailing zeros (buffer of PAPER_DECIMAL_UNITS).
void FormatScaledDecimal(int value, int scale, WCHAR *buffer);

// Width in pixels of the first n characters of a text.
typedef int (*TextWidthProc)(void *param, LPCWSTR text, int n);
// The text cut so that it and "..." fit the width (the result holds at most cchOut - 1
// characters): the prefix followed by "...".
void FitTextEllipsisWith(TextWidthProc measure, void *param, LPCWSTR text, int length, int textWidth, int available,
                         LPWSTR out, int cchOut);
