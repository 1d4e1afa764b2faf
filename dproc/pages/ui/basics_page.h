// The Basics page of the printing preferences: orientation, document and output paper, zoom,
// input tray and media, output method, copies, collate, job offset and the paper option.
#pragma once

#include <windows.h>
#include "page_context.h"
#include "tq_export.h"

#define IDD_BASICS_PAGE 100

extern "C" TQ_EXPORT INT_PTR CALLBACK Prc_DocPaper1Proc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The preset code's step that brings a host in line with applied copies: the property-sheet host
// keeps no interleave setting of its own, so there is nothing to bring in line. Always 1.
INT ClearOhpInterleaveForCopies(HWND page, PageContext *context);
