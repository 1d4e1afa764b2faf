// The limits the setting dialogs hold a value to, by the name of their range: the lengths
// (binding margins in whole millimetres; image shifts, spine width and tab image shift in 0.1 mm)
// and the counts (the divided output's pages, the numbering's first number, the post-inserter's
// insert pages), as the description gives them, with the dialogs' own limits where it gives none.
// Read once when a process loads its model; the one lookup the dialogs, the imports, the presets,
// the print command and the renderer's intake all ask.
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

struct ModelInfo;

// Reads every range of the description `file` and the numbering's limits of `model` into the
// process's limits (at model load, before any job; read-only afterwards). A null file leaves the
// dialogs' own limits; a null model the numbering's built-in ones.
void LoadDialogRanges(PddFile *file, const ModelInfo *model);

// The limits a setting dialog holds a value to, by the name of its range ("BindShift_Front",
// "ImgShiftMFP_FrontH", "PBSpinWidth", "TABImageShift", "DivideFinish", "NumberingStart",
// "PIFInsertPage" ...), in the unit of the field the range is named for (whole millimetres,
// 0.1 mm, a count); FALSE for a name no dialog range has, or a range without limits (the post-
// inserter's pages of a description that gives none).
BOOL DialogRange(LPCSTR name, INT32 *lo, INT32 *hi);

// The description's own limits of a length range as LoadDialogRanges read them, in the stored
// unit (both 0 when it gives none); FALSE for a name that is not a length range.
BOOL LoadedLengthRange(LPCSTR name, INT32 *minimum, INT32 *maximum);
// The factor that turns a length range's numbers in the description into the stored unit (1 for
// a name that is not one).
INT32 LengthRangeScale(LPCSTR name);
