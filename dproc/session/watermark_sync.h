// The settings record's copy of the chosen watermark kept in step with the sheet's lists.
#pragma once

#include <windows.h>
#include "page_context.h"

// With the sheet's loaded lists and order: a copy equal to a listed record takes that record's
// position; otherwise the record at the chosen position (0 when out of range) becomes the copy.
void WmSyncOEMDevCopy(PageContext *context, OEMDEV *settings);
