// The font check of the watermarks a sheet uses: a face that is not an installed TrueType font
// is replaced by "Arial".
#pragma once

#include <windows.h>
#include "devmode.h"

// Replaces the record's font face by "Arial" when the display does not have it.
void WmCheckFontFace(WMInfo *record);
