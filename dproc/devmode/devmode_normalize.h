// Consistency of the settings record's dependent choices (binding position, N-up page order,
// booklet binding, combination, staple and punch variants) and dmDuplex from the record.
#pragma once

#include <windows.h>
#include "devmode.h"

// Each returns TRUE when it changed the record.
BOOL NormalizeBindingPos(OEMDEV *oem);
BOOL NormalizeNupStyle(OEMDEV *oem);
BOOL NormalizeBookletBinding(OEMDEV *oem);
BOOL NormalizeCombination(OEMDEV *oem);
BOOL NormalizePunchPos(OEMDEV *oem);
BOOL NormalizeStapleVariant(OEMDEV *oem);

// dmDuplex from the record, or (Excel flag) from the default record; TRUE when it changed.
BOOL UpdateDmDuplex(DEVMODEW *dm, const OEMDEV *oem, BOOL excel, const OEMDEV *defaults);
