// A job's settings as an application hands them to CreateDC: the record's template, one copy.
// For the suites that link the common library.
#pragma once

#include <string.h>
#include "devmode_check.h"
#include "oemdev_table.h"

inline DRVDEVMODE OneCopyJobDevmode()
{
    DRVDEVMODE dm;
    memset(&dm, 0, sizeof dm);
    DrvDevModeSetHeader(&dm);
    OemDevFillTemplate(&dm.oem);
    dm.dmPublic.dmFields = DM_COPIES;
    dm.dmPublic.dmCopies = 1;
    UpdateOEMDevChecksum(&dm.oem);
    return dm;
}
