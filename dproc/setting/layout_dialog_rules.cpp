// The Layout page's setting dialogs without windows.
#include "layout_dialog_rules.h"

#include <strsafe.h>
#include "devmode_merge.h"
#include "length_ranges.h"
#include "option_texts.h"
#include "ui_utils.h"

namespace {

// Makes the decisions behind the N-up, binding margin, image shift and print position dialogs:
// order tables and cells, picture ids, limits, range texts and the values written to OEMDEV.
// Binding margins are whole millimetres with a 1/100 inch twin; image shifts are 0.1 mm with a
// 1/1000 inch twin. Typed image shifts are checked in the shown unit, then both twins are written
// together, and the functions that copy defaults derive the inch twins anew from the millimetres.
#define IMG_SHIFT_TEXT_UNITS 64

INT32 Clamp(INT32 v, INT32 lo, INT32 hi) { return v < lo ? lo : v > hi ? hi : v; }
INT32 Abs(INT32 v) { return v < 0 ? -v : v; }

// Indexed by the distance code, so the order of the names must follow the IMG_SHIFT_* codes.
const LPCSTR kImgShiftRanges[IMG_SHIFT_DISTANCES] = {"ImgShiftMFP_FrontH", "ImgShiftMFP_FrontV", "ImgShiftMFP_BackH",
                                                    "ImgShiftMFP_BackV"};

}  // namespace

// ---- N-up style

BOOL IsPosterNupValue(INT32 nup) { return nup >= 7 && nup <= 9; }

// The values 7, 8 and 9 give 2, 3 and 4; other values give 1.
BYTE PosterPagesOfNup(INT32 nup) { return IsPosterNupValue(nup) ? (BYTE)(nup - 5) : 1; }

BYTE NupValueOf(const OEMDEV *oem)
{
    // Poster values share nNup with ordinary N-up, so they are reported as 0, just like N-up
    // switched off or a null record.
    if (!oem || !oem->bNup || IsPosterNupValue(oem->nNup))
        return 0;
    return oem->nNup;
}

LPCSTR NupOrderTableName(INT layoutClass)
{
    switch (layoutClass) {
    case 1: return "NupStyleVertical";
    case 2: return "NupStyleCorner";
    default: return "NupStyleHorizontal";
    }
}

// Translates a stored page order into a cell for the given layout class. In classes 0 to 2 an
// order that does not belong to the class falls back to cell 0; an unknown class gives -1, so
// callers must be ready for a negative result.
INT NupOrderCell(INT layoutClass, INT orientation, INT32 nup, INT32 order)
{
    switch (layoutClass) {
    case 0: return order == 0 ? 1 : order == 1 ? 3 : 0;
    case 1: return order == 3 ? 2 : 0;
    case 2: {
        // The grid's first cell row: rows first where the sheet's pages run across.
        BOOL across = orientation == 1 ? (nup == 2 || nup == 4 || nup == 5) : (nup == 1 || nup == 3);
        static const INT kAcross[4] = {4, 8, 6, 10}, kDown[4] = {5, 9, 7, 11};
        if (order < 4 || order > 7)
            return 0;
        // Orders 4 to 7 become indexes 0 to 3. With orientation 1 and order 6, nup 4 runs across
        // and gives cell 6, while nup 1 gives cell 7.
        return across ? kAcross[order - 4] : kDown[order - 4];
    }
    default: return -1;
    }
}

INT NupBorderCell(INT effectiveOrientation, INT32 kind)
{
    // The two tests form a two-bit index from 0 to 3: orientation 2 with kind 1 gives 1, and with
    // another kind 3.
    return (effectiveOrientation != 1 ? 1 : 0) + (kind != 1 ? 2 : 0);
}

// ---- binding margin

NumericField BindShiftField(BOOL back)
{
    NumericField field = {0, BIND_SHIFT_MAX_DEFAULT, STORED_WHOLE_MM, SHOWN_INCH_100};
    DialogRange(back ? "BindShift_Back" : "BindShift_Front", &field.nMin, &field.nMax);
    return field;
}

NumericValue BindingFront(const OEMDEV *oem) { return {oem->nBindingUp, oem->nBindingUp_Inch}; }
NumericValue BindingBack(const OEMDEV *oem) { return {oem->nBindingDown, oem->nBindingDown_Inch}; }

void SetBindingFront(OEMDEV *oem, const NumericValue *value)
{
    // The record holds 16-bit numbers, so both twins must already fit a SHORT; the cast does not
    // check them.
    oem->nBindingUp = (SHORT)value->mm;
    oem->nBindingUp_Inch = (SHORT)value->inch;
}

void SetBindingBack(OEMDEV *oem, const NumericValue *value)
{
    oem->nBindingDown = (SHORT)value->mm;
    oem->nBindingDown_Inch = (SHORT)value->inch;
}

void BindingBackAsFront(OEMDEV *oem)
{
    oem->nBindingDown = oem->nBindingUp;
    oem->nBindingDown_Inch = oem->nBindingUp_Inch;
}

BOOL ForceOneSidedBinding(OEMDEV *oem)
{
    // One-sided output has no back margin of its own, so the back is tied to the front in both
    // units. For other duplex codes the record stays as it is and FALSE is returned.
    if (oem->nDuplex != DUPLEX_SIMPLEX_CODE)
        return FALSE;
    oem->bBindingSame = 1;
    BindingBackAsFront(oem);
    return TRUE;
}

void CopyBindShiftDefault(OEMDEV *oem, const OEMDEV *defaults)
{
    NumericField field = BindShiftField(FALSE);
    oem->nBindingMode = defaults->nBindingMode;
    oem->bBindingSame = defaults->bBindingSame;
    oem->nBindingUp = defaults->nBindingUp;
    oem->nBindingDown = defaults->nBindingDown;
    // The inch twins are computed from the copied millimetres instead of being taken from the
    // defaults, so the two units of a margin agree.
    oem->nBindingUp_Inch = (SHORT)InchTwinOf(oem->nBindingUp, &field);
    oem->nBindingDown_Inch = (SHORT)InchTwinOf(oem->nBindingDown, &field);
    // A shared margin overrides whatever back value the defaults hold. This has to follow the inch
    // conversion, because it copies the front's finished twin as well.
    if (oem->bBindingSame)
        BindingBackAsFront(oem);
    oem->byBindingUnit = defaults->byBindingUnit;
}

void BindShiftPicture(BYTE mode, INT orientation, INT position, UINT *image, UINT *mask)
{
    // [shrink][orientation][column]: image ids; each mask is 12 above, or 1 above in the 1074 rows.
    int column;
    UINT images[2][2][4] = {{{1025, 1026, 1074, 1024}, {1029, 1076, 1028, 1027}},
                            {{1031, 1032, 1078, 1030}, {1035, 1080, 1034, 1033}}};
    BOOL portrait = orientation == 1;
    if (portrait)
        column = position == 1 || position == 16 ? 0 : position == 6 || position == 17 ? 1 : position == 7 ? 2 : 3;
    else
        column = position == 2 || position == 17 ? 0 : position == 3 ? 1 : position == 5 || position == 16 ? 2 : 3;
    // With mode set, orientation 1 and position 7, column 2 gives image 1078 and mask 1079;
    // position 1 gives image 1031 and mask 1043.
    UINT id = images[mode ? 1 : 0][portrait ? 0 : 1][column];
    *image = id;
    *mask = id >= 1074 ? id + 1 : id + 12;
}

int BindShiftRangeNumbers(const NumericField *field, BOOL inch, int *slot, INT32 numbers[4])
{
    if (!inch) {
        *slot = BIND_SHIFT_MSG_MM;
        numbers[0] = field->nMin;
        numbers[1] = field->nMax;
        return 2;
    }
    INT32 lo, hi;
    ShownLimits(field, SHOWN_INCH_100, &lo, &hi);
    *slot = BIND_SHIFT_MSG_INCH;
    // Each limit is split into whole inches and hundredths: 118 becomes 1 and 18. The fraction is
    // taken from the magnitude because % keeps the sign of a negative number.
    numbers[0] = lo / 100;
    numbers[1] = Abs(lo) % 100;
    numbers[2] = hi / 100;
    numbers[3] = Abs(hi) % 100;
    return 4;
}

// ---- image shift

void ImgShiftLimits(int distance, INT32 *lo, INT32 *hi)
{
    *lo = 0;
    *hi = IMG_SHIFT_MAX_DEFAULT;
    // An unknown distance keeps the general limits set above and does not index the table.
    if (distance >= 0 && distance < IMG_SHIFT_DISTANCES)
        DialogRange(kImgShiftRanges[distance], lo, hi);
}

void ImgShiftShownLimits(int distance, BOOL inch, INT32 *lo, INT32 *hi)
{
    INT32 a, b;
    ImgShiftLimits(distance, &a, &b);
    if (!inch) {
        *lo = a;
        *hi = b;
    } else {
        ShiftInchLimits(a, b, lo, hi);
    }
}

void FormatImgShiftValue(INT32 v, BOOL inch, LPWSTR buffer, DWORD cch)
{
    if (inch)
        FormatDecimal3(v, buffer, cch);
    else
        FormatDecimal1(v, buffer, cch);
}

// Millimetres lose their second decimal, as the division truncates: 1239 becomes 123.
INT32 ParseImgShiftValue(LPCWSTR text, BOOL inch) { return inch ? ParseDecimal3(text) : ParseDecimal2(text) / 10; }

void FormatImgShiftRangeLabel(INT32 lo, INT32 hi, BOOL inch, LPWSTR buffer, DWORD cch)
{
    if (!buffer || !cch)
        return;
    buffer[0] = 0;
    if (lo == 0 && hi == 0)
        return;
    // The sign is written apart: -0.5 has a whole part of 0.
    INT32 scale = inch ? 1000 : 10;
    LPCWSTR format = inch ? L"inch[%s%d.%03d...%s%d.%03d]" : L"mm[%s%d.%d...%s%d.%d]";
    // In millimetres, limits of -5 and 300 give "mm[-0.5...30.0]".
    StringCchPrintfW(buffer, cch, format, lo < 0 ? L"-" : L"", Abs(lo) / scale, Abs(lo) % scale, hi < 0 ? L"-" : L"",
                     Abs(hi) / scale, Abs(hi) % scale);
}

SHORT *ImgShiftField(OEMDEV *oem, int distance, BOOL inch)
{
    ImageShiftSide *side = distance == IMG_SHIFT_FRONT_X || distance == IMG_SHIFT_FRONT_Y ? &oem->ImgShiftFronSide
                                                                                          : &oem->ImgShiftBackSide;
    // A code that is none of the other three ends up at the back side's Y value, so the caller
    // must check the distance first, as CheckImgShiftText does. The result points into the record,
    // and writing through it changes the setting.
    BOOL x = distance == IMG_SHIFT_FRONT_X || distance == IMG_SHIFT_BACK_X;
    if (x)
        return inch ? &side->nX_Inch : &side->nX;
    return inch ? &side->nY_Inch : &side->nY;
}

BOOL CheckImgShiftText(OEMDEV *oem, int distance, LPCWSTR text, BOOL inch, BOOL clamp)
{
    if (!oem || !text || !text[0] || distance < 0 || distance >= IMG_SHIFT_DISTANCES)
        return FALSE;
    WCHAR typed[IMG_SHIFT_TEXT_UNITS + 1];
    // A text longer than 64 characters is judged by its first 64.
    lstrcpynW(typed, text, ARRAYSIZE(typed));
    INT32 lo, hi;
    ImgShiftShownLimits(distance, inch, &lo, &hi);
    INT32 d = ParseImgShiftValue(typed, inch);
    // A refused value returns before either twin is written, so the record keeps its previous
    // pair.
    if (d < lo || d > hi) {
        if (!clamp)
            return FALSE;
        d = Clamp(d, lo, hi);
    }
    *ImgShiftField(oem, distance, FALSE) = (SHORT)(inch ? ImgShiftTenthMmOf(d) : d);
    *ImgShiftField(oem, distance, TRUE) = (SHORT)(inch ? d : ImgShiftInchOf(d));
    return TRUE;
}

void CopyImgShiftDefault(OEMDEV *oem, const OEMDEV *defaults)
{
    oem->byImageShiftUnit = defaults->byImageShiftUnit;
    oem->nImgShiftSetting = defaults->nImgShiftSetting;
    oem->bImgShiftBackAuto = defaults->bImgShiftBackAuto;
    ImageShiftSide *sides[2] = {&oem->ImgShiftFronSide, &oem->ImgShiftBackSide};
    const ImageShiftSide *from[2] = {&defaults->ImgShiftFronSide, &defaults->ImgShiftBackSide};
    for (int i = 0; i < 2; i++) {
        ImageShiftSide *s = sides[i];
        s->byHShift = from[i]->byHShift;
        s->byVShift = from[i]->byVShift;
        s->nX = from[i]->nX;
        s->nY = from[i]->nY;
        s->nInterval = from[i]->nInterval;
        s->nOffset = from[i]->nOffset;
        // The twins follow from the values just copied, so the millimetres must be set first: 100
        // (10.0 mm) gives 394, or 0.394 inch.
        s->nX_Inch = (SHORT)ImgShiftInchOf(s->nX);
        s->nY_Inch = (SHORT)ImgShiftInchOf(s->nY);
        s->nInterval_Inch = (SHORT)ImgShiftInchOf(s->nInterval);
        s->nOffset_Inch = (SHORT)ImgShiftInchOf(s->nOffset);
    }
}

int ImgShiftRangeTexts(int distance, BOOL inch, LPWSTR lo, LPWSTR hi, DWORD cch)
{
    // The limits are those the typed text is checked against, so message and check agree. Both
    // buffers must have room for cch characters, and the returned slot is the message for the same
    // unit.
    INT32 low, high;
    ImgShiftShownLimits(distance, inch, &low, &high);
    FormatImgShiftValue(low, inch, lo, cch);
    FormatImgShiftValue(high, inch, hi, cch);
    return inch ? IMG_SHIFT_MSG_INCH : IMG_SHIFT_MSG_MM;
}

// ---- print position

BOOL PrintPositionPicture(INT32 position, UINT *image, UINT *mask)
{
    static const UINT kPairs[3][2] = {{469, 470}, {1020, 1021}, {1022, 1023}};
    // Outside 0 to 2 the caller's ids are left unset, so they may be used only after TRUE.
    if (position < 0 || position > 2)
        return FALSE;
    *image = kPairs[position][0];
    *mask = kPairs[position][1];
    return TRUE;
}
