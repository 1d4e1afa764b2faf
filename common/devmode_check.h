// Checksum, validity test and OEMDEV search of the driver DEVMODE.
#pragma once

#include "devmode.h"

// The input rules of the record's numbers that the job header carries.
#define AUTH_SERVER_MIN 1
#define AUTH_SERVER_MAX 20
#define BOX_NUMBER_DIGITS 3

// The wrap-around sum of the first 2,643 words of OEMDEV; 0 for no record.
DWORD CalcOEMDevChecksum(const OEMDEV *oem);
// Stores the checksum in the record's last word.
void UpdateOEMDevChecksum(OEMDEV *oem);

// The user interface checks dmDriverVersion, the renderer dmSpecVersion.
enum DevModeChecker { DMCHECK_UI, DMCHECK_RENDERER };

// TRUE when the DEVMODE in a buffer of cbBuffer bytes is this driver's with a usable private
// part: sizes, version, signature, dwDevSize, both tags and the checksum. Reads nothing
// beyond cbBuffer; FALSE with ERROR_INVALID_DATA (ERROR_INVALID_PARAMETER for no DEVMODE).
BOOL IsValidDriverDevMode(const DEVMODEW *dm, SIZE_T cbBuffer, DevModeChecker checker);

// TRUE when the record's numbers that the job header carries lie within their input rules: the
// authentication server 1 to 20, and the box number empty or 0 to 999 in one to three digits.
// A record outside them was made by hand: a job from it would carry a number the device cannot
// take, so it is refused where it enters, never cut in the header.
BOOL OemJobNumbersInRange(const OEMDEV *oem);

// Locates OEMDEV by its 12-byte header in the driver-extra area, searching only what both
// the DEVMODE's size fields and cbBuffer cover. NULL with ERROR_INVALID_DATA when absent.
OEMDEV *FindOEMDevPtrInBuffer(const DEVMODEW *dm, SIZE_T cbBuffer);
// The same for a DEVMODE whose size fields are trusted (the exported FindOEMDevPtr).
OEMDEV *FindOEMDevPtrTrusted(const DEVMODEW *dm);

// Sets the public sizes and versions and the signature of a driver DEVMODE.
void DrvDevModeSetHeader(DRVDEVMODE *d);
