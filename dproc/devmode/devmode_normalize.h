// Consistency of the settings record's dependent choices (binding position, N-up page order,
// booklet binding, combination, staple and punch variants) and dmDuplex from the record.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "page_context.h"

// Each returns TRUE when it changed the record.
BOOL NormalizeBindingPos(OEMDEV *oem);
BOOL NormalizeNupStyle(OEMDEV *oem);
BOOL NormalizeBookletBinding(OEMDEV *oem);
BOOL NormalizeCombination(OEMDEV *oem);
BOOL NormalizePunchPos(OEMDEV *oem);
BOOL NormalizeStapleVariant(OEMDEV *oem);

// On the sheet's working record: the binding position (models with binding positions only)
// and the staple variant.
BOOL NormalizeSheetBindingPos(PageContext *context);
BOOL NormalizeStaplePos(PageContext *context);
// Normalises `record` as the sheet's working record (in place when it is that record), with
// grey printing for a monochrome driver; non-zero when a normaliser changed it.
BOOL NormalizeOEMDevCopy(PageContext *context, OEMDEV *record);

// dmDuplex from the record, or (Excel flag) from the default record; TRUE when it changed.
BOOL UpdateDmDuplex(DEVMODEW *dm, const OEMDEV *oem, BOOL excel, const OEMDEV *defaults);
