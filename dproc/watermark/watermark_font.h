// The font check of the watermarks a sheet uses: a face that is not an installed TrueType font
// is replaced by "Arial".
#pragma once

#include <windows.h>
#include "devmode.h"

// TRUE when `face` is an installed TrueType face on the device context (upright preferred);
// *found (may be null) then receives its LOGFONTW with width, weight and italic cleared.
BOOL FontFaceExists(HDC hdc, LPCWSTR face, LOGFONTW *found);
// Replaces the record's font face by "Arial" when the display does not have it.
void WmCheckFontFace(WMInfo *record);
