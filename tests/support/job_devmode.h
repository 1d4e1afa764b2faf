// A job's settings as an application hands them to CreateDC, made from the record's template.
// For the suites that link the common library.
#pragma once

#include <string.h>
#include "cipher.h"
#include "devmode_check.h"
#include "oemdev_table.h"

// The template's settings, as the driver fills a new record.
inline DRVDEVMODE TemplateDevmode()
{
    DRVDEVMODE dm;
    memset(&dm, 0, sizeof dm);
    DrvDevModeSetHeader(&dm);
    OemDevFillTemplate(&dm.oem);
    UpdateOEMDevChecksum(&dm.oem);
    return dm;
}

// The template's settings for one copy.
inline DRVDEVMODE OneCopyJobDevmode()
{
    DRVDEVMODE dm = TemplateDevmode();
    dm.dmPublic.dmFields = DM_COPIES;
    dm.dmPublic.dmCopies = 1;
    return dm;
}

// A secure-print job with its ID and the password enciphered as the user interface stores it
// for `printer`; the stored length (0 or less: not enciphered).
inline INT32 SetSecurePrint(DRVDEVMODE *dm, HANDLE printer, const char *id, const char *password)
{
    dm->oem.nOutputMethod = 3;
    lstrcpynA(dm->oem.szSecretPrintID, id, sizeof dm->oem.szSecretPrintID);
    char stored[sizeof dm->oem.szSecretPrintPass] = {};
    lstrcpynA(stored, password, sizeof stored);
    INT32 n = EncipherPassword(printer, stored, sizeof stored);
    memcpy(dm->oem.szSecretPrintPass, stored, sizeof stored);
    dm->oem.nSecretPrintPassLen = (SHORT)n;
    UpdateOEMDevChecksum(&dm->oem);
    return n;
}
