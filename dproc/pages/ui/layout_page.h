// The Layout page of the printing-preferences sheet (template 101).
#pragma once

#include <windows.h>
#include "tq_export.h"

extern "C" TQ_EXPORT INT_PTR CALLBACK Prc_DocPaper2Proc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
