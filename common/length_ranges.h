// The limits of the lengths the setting dialogs hold a value to (binding margins in whole
// millimetres; image shifts, spine width and tab image shift in 0.1 mm) as the description gives
// them, with the dialogs' own limits where it gives none; and the same limits for the renderer,
// read when its model loads.
#pragma once

#include <windows.h>
#include "pdd_reader.h"

// The binding margins' limits in whole millimetres without a description range.
#define BIND_SHIFT_MAX_DEFAULT 50
// The image shifts' distances and intervals, and their offsets, in 0.1 mm without one.
#define IMG_SHIFT_MAX_DEFAULT 2500
#define IMG_SHIFT_OFFSET_MAX_DEFAULT 500
// The perfect binding's spine width and the tab image shift, in 0.1 mm without one.
#define SPINE_WIDTH_MIN_DEFAULT 10
#define SPINE_WIDTH_MAX_DEFAULT 300
#define TAB_SHIFT_MIN_DEFAULT 100
#define TAB_SHIFT_MAX_DEFAULT 150

// The limits of a length range ("BindShift_Front", "ImgShiftMFP_FrontH" ...) given what the
// description holds: its limits in the range's unit (found, minimum, maximum already scaled), or
// the dialogs' own when it holds none (no section, or both limits 0). FALSE for a name that is
// not a length range.
BOOL DialogLengthLimits(LPCSTR name, BOOL found, INT32 minimum, INT32 maximum, INT32 *lo, INT32 *hi);

// The limits of a length range as the description `file` gives them (the dialogs' own without
// it); FALSE for a name that is not a length range.
BOOL FileLengthRange(PddFile *file, LPCSTR name, INT32 *lo, INT32 *hi);

// Reads every length range of the description into the process's limits (at model load,
// before any job; read-only afterwards). A null file leaves the dialogs' own limits.
void LoadDescriptionLengthRanges(PddFile *file);
// The limits read by LoadDescriptionLengthRanges; FALSE for a name that is not a length range.
// A SettingRangeProc (setting_checks.h).
BOOL DescriptionLengthRange(LPCSTR name, INT32 *lo, INT32 *hi);
// The description's own limits of a length range as LoadDescriptionLengthRanges read them, in
// the stored unit (both 0 when it gives none); FALSE for a name that is not a length range.
BOOL LoadedLengthRange(LPCSTR name, INT32 *minimum, INT32 *maximum);
// The factor that turns a length range's numbers in the description into the stored unit (1 for
// a name that is not one).
INT32 LengthRangeScale(LPCSTR name);

// The divided output's page-count limits given the description's range (found, its limits).
void DivisionLimits(BOOL found, INT32 minimum, INT32 maximum, INT32 *lo, INT32 *hi);

struct ModelInfo;
// The limits a setting dialog holds a value to, by the name of its range (a length range, or
// "DivideFinish", "NumberingStart"), as the description `file` and its model give them, with the
// dialogs' own where they give none: what the dialogs of that description would offer. FALSE
// for another name.
BOOL ModelDialogRange(PddFile *file, const ModelInfo *model, LPCSTR name, INT32 *lo, INT32 *hi);
