// The Layout page's setting dialogs without windows: the pages-per-sheet values and the page
// order table of each layout class with its pictures, the binding margin limits, sides and
// pictures, the image shift limits, range labels, distance check and the back side following the
// front, the print position pictures and the numbers of the range messages.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "model_info.h"
#include "numeric_field.h"
#include "setting_groups.h"

// ---- N-up style

// poster 2x2, 3x3 and 4x4 print one page per sheet
BOOL IsPosterNupValue(INT32 nup);
// The pieces per side of a poster value (2, 3, 4 for 7, 8, 9), 1 for any other value.
BYTE PosterPagesOfNup(INT32 nup);
// The pages per sheet in force: nNup, with poster values and N-up off counted as 0.
BYTE NupValueOf(const OEMDEV *oem);
// The page-order option table of a layout class (GetNupLayoutClass): horizontal for 0 and -1,
// vertical for 1, the grid orders for 2.
LPCSTR NupOrderTableName(INT layoutClass);
// The cell of the page-order strip for an order value; -1 when nothing is drawn (class -1).
INT NupOrderCell(INT layoutClass, INT orientation, INT32 nup, INT32 order);
// The cell of the border-kind strip: +1 off portrait, +2 for the line kind.
INT NupBorderCell(INT effectiveOrientation, INT32 kind);

// ---- binding margin

// The front or back margin in whole millimetres with its 1/100 inch twin; the description's
// "BindShift_Front" / "BindShift_Back" range, 0 to 50 when it has none.
NumericField BindShiftField(BOOL back);
NumericValue BindingFront(const OEMDEV *oem);
NumericValue BindingBack(const OEMDEV *oem);
void SetBindingFront(OEMDEV *oem, const NumericValue *value);
void SetBindingBack(OEMDEV *oem, const NumericValue *value);
// The back side given the front side's margin (both twins).
void BindingBackAsFront(OEMDEV *oem);
// One-sided printing has no back side of its own: same as front, back = front. TRUE when the
// record was one-sided.
BOOL ForceOneSidedBinding(OEMDEV *oem);
// Default's fields from the default record; twins recomputed; back = front when same is set.
void CopyBindShiftDefault(OEMDEV *oem, const OEMDEV *defaults);
// The picture pair for a mode (0 parallel, 1 shrink), an effective orientation (1 portrait) and a
// binding position code.
void BindShiftPicture(BYTE mode, INT orientation, INT position, UINT *image, UINT *mask);
// The range message's slot and numbers for a side: 40 with the limits in millimetres, 41 with the
// inch limits as whole and hundredths. The count of numbers.
#define BIND_SHIFT_MSG_MM 40
#define BIND_SHIFT_MSG_INCH 41
int BindShiftRangeNumbers(const NumericField *field, BOOL inch, int *slot, INT32 numbers[4]);

// ---- image shift

enum ImgShiftDistance { IMG_SHIFT_FRONT_X, IMG_SHIFT_FRONT_Y, IMG_SHIFT_BACK_X, IMG_SHIFT_BACK_Y, IMG_SHIFT_DISTANCES };

// A distance's limits in 0.1 mm: the description's "ImgShiftMFP_FrontH" ... range, 0 to 2500
// when it has none.
void ImgShiftLimits(int distance, INT32 *lo, INT32 *hi);
// The limits in the shown unit: 0.1 mm, or 1/1000 inch (a symmetric range stays symmetric).
void ImgShiftShownLimits(int distance, BOOL inch, INT32 *lo, INT32 *hi);
// "mm[-5.0...5.0]" or "inch[-0.196...0.196]" of shown limits; empty when both are 0.
void FormatImgShiftRangeLabel(INT32 lo, INT32 hi, BOOL inch, LPWSTR buffer, DWORD cch);
// A shown value as the edit shows it: one decimal in millimetres, three in inches.
void FormatImgShiftValue(INT32 v, BOOL inch, LPWSTR buffer, DWORD cch);
// The typed value in the shown unit.
INT32 ParseImgShiftValue(LPCWSTR text, BOOL inch);
// The stored distance fields.
SHORT *ImgShiftField(OEMDEV *oem, int distance, BOOL inch);
// The distance check of a typed text (at most 64 characters read): empty fails; outside the
// shown limits fails, or with clamping is moved to the nearer one; both twins stored.
BOOL CheckImgShiftText(OEMDEV *oem, int distance, LPCWSTR text, BOOL inch, BOOL clamp);
// A length in 0.1 mm as 1/1000 inch and back: ImgShiftInchOf, ImgShiftTenthMmOf (length_units.h).

// The back side following the front: FollowFrontImgShift and IMG_FOLLOW_* (setting_groups.h).
// Default's fields from the default record, every inch twin recomputed.
void CopyImgShiftDefault(OEMDEV *oem, const OEMDEV *defaults);
// The range message's slot and its two limits as the dialog shows them (one decimal in millimetres,
// three in inches, a negative limit with its sign also below one unit). The image shift has slots
// of its own: the colour balance's range messages name a colour.
#define IMG_SHIFT_MSG_MM 74
#define IMG_SHIFT_MSG_INCH 75
int ImgShiftRangeTexts(int distance, BOOL inch, LPWSTR lo, LPWSTR hi, DWORD cch);

// ---- print position

// The picture pair of a print position; FALSE (nothing drawn) for another value.
BOOL PrintPositionPicture(INT32 position, UINT *image, UINT *mask);
