// The job owner's values for the PJL header: authentication, department, expense code, device
// input controls and job identifier, copied from the owner's registry key into the job.
#pragma once

#include <windows.h>
#include "device/pdev.h"
#include "user_auth_record.h"

#define DRIVER_JOB_ID_SIZE 27

// Reads the owner's values into the job's settings and device state, with the vendor word of
// the user-interface library (loaded for the call), each only where the job's own start gave
// none by escape (the identifier, the credentials with the device input controls). 0;
// ERROR_INVALID_HANDLE when the library or its word cannot be had; the error of the printer
// name's qualification.
DWORD LoadJobOwnerValues(PDEV *pdev);
// The same with a given vendor word.
DWORD LoadJobOwnerValuesFor(PDEV *pdev, LPCWSTR vendorWord);
// Copies a "UserAuth" record into the settings record.
void ApplyUserAuthRecord(OEMDEV *oem, const UserAuthRecord *record);
