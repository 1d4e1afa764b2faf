// The user's locale as the settings see it: inch or millimetre units, and the default paper and
// units written into the model's default settings record.
#pragma once

#include <windows.h>
#include "model_info.h"

// 1 when the user's locale measures in inches (LOCALE_IMEASURE 1).
BOOL IsInchLocale();
// Writes the locale's default paper (id, size, margins) and unit into the process's default
// settings record; returns the paper's id, 0 when the model has no such paper (the paper fields
// are then left as they are) or no model is given.
INT32 ApplyLocaleDefaults(const ModelInfo *model);
