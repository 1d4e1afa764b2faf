// The user-defined paper size's fields and rules (no windows).
#include "user_paper.h"

#include <stddef.h>
#include <string.h>

namespace {

// OEMDEV is byte-packed: its fields are reached by offset and copied, never pointed at.
struct PaperFields {
    // Both arrays are indexed by the dimension argument, so the cx offset comes first
    // (USER_PAPER_WIDTH is 0) and cy second (USER_PAPER_LENGTH is 1).
    size_t unit, mm[2], inch[2];
};

const PaperFields kDocument = {offsetof(OEMDEV, byUnitInUserDefPaper),
                               {offsetof(OEMDEV, sizInUserDefPaperMM.cx), offsetof(OEMDEV, sizInUserDefPaperMM.cy)},
                               {offsetof(OEMDEV, sizInUserDefPaperIN.cx), offsetof(OEMDEV, sizInUserDefPaperIN.cy)}};
const PaperFields kOutput = {offsetof(OEMDEV, byUnitOutUserDefPaper),
                             {offsetof(OEMDEV, sizOutUserDefPaperMM.cx), offsetof(OEMDEV, sizOutUserDefPaperMM.cy)},
                             {offsetof(OEMDEV, sizOutUserDefPaperIN.cx), offsetof(OEMDEV, sizOutUserDefPaperIN.cy)}};

// The mask takes bits 1 and 2 together: flags 0x02, 0x04 or 0x06 choose the output paper, while
// 0x01 or 0x08 alone leave the document paper chosen. Each accessor comes through here, so one
// flags value must be kept for a whole read or write.
const PaperFields &Target(INT32 dialogFlags) { return (dialogFlags & 0x06) ? kOutput : kDocument; }

const BYTE *At(const OEMDEV *oem, size_t offset) { return (const BYTE *)oem + offset; }
BYTE *At(OEMDEV *oem, size_t offset) { return (BYTE *)oem + offset; }

}  // namespace

BYTE GetUserPaperUnit(const OEMDEV *oem, INT32 dialogFlags) { return *At(oem, Target(dialogFlags).unit); }

void SetUserPaperUnit(OEMDEV *oem, INT32 dialogFlags, BYTE unit) { *At(oem, Target(dialogFlags).unit) = unit; }

size_t UserPaperUnitOffset(INT32 dialogFlags) { return Target(dialogFlags).unit; }

NumericValue GetUserPaperSize(const OEMDEV *oem, INT32 dialogFlags, int dimension)
{
    const PaperFields &f = Target(dialogFlags);
    SHORT mm;
    INT32 inch;
    // The local types fix how many bytes are copied, 2 for millimetres and 4 for inches. They have
    // to agree with the field widths in OEMDEV and with SetUserPaperSize.
    memcpy(&mm, At(oem, f.mm[dimension]), sizeof mm);
    memcpy(&inch, At(oem, f.inch[dimension]), sizeof inch);
    NumericValue value = {mm, inch};
    return value;
}

void SetUserPaperSize(OEMDEV *oem, INT32 dialogFlags, int dimension, const NumericValue *value)
{
    const PaperFields &f = Target(dialogFlags);
    // The limits come from a signed 16-bit field's range in the description.
    SHORT mm = (SHORT)value->mm;
    INT32 inch = value->inch;
    memcpy(At(oem, f.mm[dimension]), &mm, sizeof mm);
    memcpy(At(oem, f.inch[dimension]), &inch, sizeof inch);
}

BOOL IsMfpPaperFigure(const ModelInfo *model) { return model && model->PaperFigureMfp; }

NumericField UserPaperField(const ModelInfo *model, int dimension)
{
    // Without a model both limits stay 0 and the inch twin is in 1/100 inch.
    NumericField field = {0, 0, STORED_TENTH_MM, IsMfpPaperFigure(model) ? SHOWN_INCH_1000 : SHOWN_INCH_100};
    if (model) {
        field.nMin = dimension == USER_PAPER_WIDTH ? model->UserPaperMinWidth : model->UserPaperMinLength;
        field.nMax = dimension == USER_PAPER_WIDTH ? model->UserPaperMaxWidth : model->UserPaperMaxLength;
    }
    return field;
}

ShownUnit UserPaperShownUnit(const ModelInfo *model, BYTE unit)
{
    BOOL mfp = IsMfpPaperFigure(model);
    if (unit)
        return mfp ? SHOWN_INCH_1000 : SHOWN_INCH_100;
    return mfp ? SHOWN_TENTH_MM : SHOWN_WHOLE_MM;
}

void CopyUserPaperDefault(OEMDEV *oem, const OEMDEV *defaults, INT32 dialogFlags, const ModelInfo *model)
{
    SetUserPaperUnit(oem, dialogFlags, GetUserPaperUnit(defaults, dialogFlags));
    for (int d = USER_PAPER_WIDTH; d <= USER_PAPER_LENGTH; d++) {
        NumericField field = UserPaperField(model, d);
        NumericValue value = GetUserPaperSize(defaults, dialogFlags, d);
        // The twin in the default record is replaced because its scale depends on the model: 254.0
        // mm (2540) is 1000 in 1/100 inch but 10000 in 1/1000 inch.
        value.inch = InchTwinOf(value.mm, &field);
        SetUserPaperSize(oem, dialogFlags, d, &value);
    }
}

BOOL UserPaperWiderThanLong(const OEMDEV *oem, INT32 dialogFlags)
{
    NumericValue w = GetUserPaperSize(oem, dialogFlags, USER_PAPER_WIDTH);
    NumericValue l = GetUserPaperSize(oem, dialogFlags, USER_PAPER_LENGTH);
    // Only the twin the user sees is compared, as rounding can part the two: widths of 210.1 mm
    // and lengths of 210.0 mm both round to 827 in 1/100 inch. Equal sides give FALSE.
    if (GetUserPaperUnit(oem, dialogFlags))
        return w.inch > l.inch;
    return w.mm > l.mm;
}
