// The user-defined paper size of the User Defined Paper dialog, without windows: which OEMDEV
// fields it edits (the document paper, or the output paper when dialogFlags has bit 1 or 2), the
// width and length as numeric fields of the model's limits, Default from the default record and
// the length-at-least-width test.
#pragma once

#include <stddef.h>
#include <windows.h>
#include "devmode.h"
#include "model_info.h"
#include "numeric_field.h"

#define USER_PAPER_WIDTH 0
#define USER_PAPER_LENGTH 1

// The unit byte of the edited paper (0 millimetres, 1 inch) and its change.
BYTE GetUserPaperUnit(const OEMDEV *oem, INT32 dialogFlags);
void SetUserPaperUnit(OEMDEV *oem, INT32 dialogFlags, BYTE unit);
// Where that byte lies in OEMDEV (for a change the constraint check may refuse).
size_t UserPaperUnitOffset(INT32 dialogFlags);
// Width or length of the edited paper: 0.1 mm and its inch twin.
NumericValue GetUserPaperSize(const OEMDEV *oem, INT32 dialogFlags, int dimension);
void SetUserPaperSize(OEMDEV *oem, INT32 dialogFlags, int dimension, const NumericValue *value);

// Whether the model's paper figures are of the "MFP" kind (0.1 mm and 1/1000 inch shown).
BOOL IsMfpPaperFigure(const ModelInfo *model);
// The width or length as a field of the model's "UserPaper" limits (0.1 mm); inch twin in 1/100
// inch, or 1/1000 inch for "MFP" figures.
NumericField UserPaperField(const ModelInfo *model, int dimension);
// The unit shown for a unit byte: whole millimetres (0.1 mm for "MFP" figures) or inches.
ShownUnit UserPaperShownUnit(const ModelInfo *model, BYTE unit);
// The unit byte and both millimetre values from the default record; the inch twins recomputed.
void CopyUserPaperDefault(OEMDEV *oem, const OEMDEV *defaults, INT32 dialogFlags, const ModelInfo *model);
// Width greater than length, compared in the stored unit the unit byte chooses.
BOOL UserPaperWiderThanLong(const OEMDEV *oem, INT32 dialogFlags);
