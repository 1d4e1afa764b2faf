// The driver DEVMODE: checksum of OEMDEV, the validity rule, and the search for OEMDEV inside
// a DEVMODE of unknown origin. Every check stays inside the buffer the caller names.
#include "devmode_check.h"

// Sums the words of an OEMDEV, stamps that sum into the record and compares it again when a
// DEVMODE is checked. A change to the summed words must therefore be followed by
// UpdateOEMDevChecksum, or IsValidDriverDevMode refuses the DEVMODE. DrvDevModeSetHeader writes
// the sizes, versions and outer signature that the check expects, but not the OEMDEV. The search
// functions only locate an OEMDEV by its first three words and do not apply the validity rule.
DWORD CalcOEMDevChecksum(const OEMDEV *oem)
{
    if (!oem)
        return 0;
    const BYTE *p = (const BYTE *)oem;
    DWORD sum = 0;
    for (UINT i = 0; i < OEMDEV_CHECKSUM_WORDS; i++) {
        DWORD w;
        memcpy(&w, p + 4 * i, 4);   // the record may lie at any address
        // The sum wraps at 32 bits: 0xFFFFFFFF plus 2 gives 1.
        sum += w;
    }
    return sum;
}

// The record must not be null; only the summing accepts that.
void UpdateOEMDevChecksum(OEMDEV *oem)
{
    DWORD sum = CalcOEMDevChecksum(oem);
    memcpy(&oem->dwCheckSum, &sum, sizeof sum);
}

namespace {

// A NUL-terminated text within its fixed field, compared whole.
bool TagIs(const CHAR *field, size_t size, const char *want)
{
    size_t n = strlen(want);
    // n < size keeps field[n] inside the field, so a text that fills its field without a
    // terminator is refused.
    return n < size && memcmp(field, want, n) == 0 && field[n] == 0;
}

DWORD ReadU32(const BYTE *p)
{
    DWORD v;
    memcpy(&v, p, 4);
    return v;
}

}  // namespace

BOOL IsValidDriverDevMode(const DEVMODEW *dm, SIZE_T cbBuffer, DevModeChecker checker)
{
    if (!dm) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const BYTE *p = (const BYTE *)dm;
    WORD spec, drv, size, extra;
    // The size and version words lie at 64 to 71; a buffer shorter than the public part fails.
    if (cbBuffer < sizeof(DEVMODEW)) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    memcpy(&spec, p + offsetof(DEVMODEW, dmSpecVersion), 2);
    memcpy(&drv, p + offsetof(DEVMODEW, dmDriverVersion), 2);
    memcpy(&size, p + offsetof(DEVMODEW, dmSize), 2);
    memcpy(&extra, p + offsetof(DEVMODEW, dmDriverExtra), 2);
    // Only one version word is tested: the specification version for the renderer, the driver
    // version for other checkers.
    bool versionOk = checker == DMCHECK_RENDERER ? spec == DRV_SPEC_VERSION : drv == DRV_DRIVER_VERSION;
    // The full length is settled here, before the signature, tags and checksum beyond the public
    // part are read.
    if (!versionOk || size != sizeof(DEVMODEW) || extra != DRV_DRIVER_EXTRA || cbBuffer < DRVDEVMODE_SIZE) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    const DRVDEVMODE *d = (const DRVDEVMODE *)dm;
    if (ReadU32(p + offsetof(DRVDEVMODE, dwSignature)) != DRVDEVMODE_SIGNATURE ||
        ReadU32(p + offsetof(DRVDEVMODE, oem.dwDevSize)) != OEMDEV_SIZE ||
        !TagIs(d->oem.szTypeTag, sizeof d->oem.szTypeTag, OEMDEV_TYPE_TAG) ||
        !TagIs(d->oem.szPdlName, sizeof d->oem.szPdlName, OEMDEV_PDL_NAME) ||
        CalcOEMDevChecksum(&d->oem) != ReadU32(p + offsetof(DRVDEVMODE, oem.dwCheckSum))) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    return TRUE;
}

BOOL OemJobNumbersInRange(const OEMDEV *oem)
{
    if (!oem)
        return FALSE;
    SHORT server;
    memcpy(&server, (const BYTE *)oem + offsetof(OEMDEV, nAuthServer), sizeof server);
    if (server < AUTH_SERVER_MIN || server > AUTH_SERVER_MAX)
        return FALSE;
    // An empty box number passes with 0 digits, and a field without a terminator is read only to
    // its end.
    size_t digits = 0;
    for (; digits < sizeof oem->szBoxNumber && oem->szBoxNumber[digits]; digits++)
        if (oem->szBoxNumber[digits] < '0' || oem->szBoxNumber[digits] > '9')
            return FALSE;
    return digits <= BOX_NUMBER_DIGITS;
}

OEMDEV *FindOEMDevPtrInBuffer(const DEVMODEW *dm, SIZE_T cbBuffer)
{
    if (!dm) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    // The buffer must reach past dmDriverExtra, the last word read before the search.
    if (cbBuffer < offsetof(DEVMODEW, dmFields)) {
        SetLastError(ERROR_INVALID_DATA);
        return NULL;
    }
    const BYTE *base = (const BYTE *)dm;
    WORD size, extra;
    memcpy(&size, base + offsetof(DEVMODEW, dmSize), 2);
    memcpy(&extra, base + offsetof(DEVMODEW, dmDriverExtra), 2);
    // Only the bytes the DEVMODE claims and the caller's buffer both hold are searched.
    SIZE_T end = (SIZE_T)size + extra;
    if (end > cbBuffer)
        end = cbBuffer;
    const BYTE *area = base + size;
    // Tries every byte offset, as the record may be unaligned. With extra 20, pos runs from 0 to
    // 7, the last 12-byte header ending at 19. Testing extra > 12 first keeps extra - 13 from
    // wrapping to a huge limit.
    for (SIZE_T pos = 0; extra > 12 && pos <= (SIZE_T)extra - 13 && size + pos + 12 <= end; pos++) {
        const BYTE *h = area + pos;
        // The result points into the caller's buffer. Its checksum and text tags have not been
        // compared.
        if (ReadU32(h) == OEMDEV_SIZE && ReadU32(h + 4) == OEMDEV_SIGNATURE && ReadU32(h + 8) == OEMDEV_VERSION)
            return (OEMDEV *)h;
    }
    SetLastError(ERROR_INVALID_DATA);
    return NULL;
}

// The length comes from the DEVMODE's own size words, so the caller must know the block is really
// that long.
OEMDEV *FindOEMDevPtrTrusted(const DEVMODEW *dm)
{
    if (!dm) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    return FindOEMDevPtrInBuffer(dm, (SIZE_T)dm->dmSize + dm->dmDriverExtra);
}

// Both version words are set, so the header suits either kind of checker.
void DrvDevModeSetHeader(DRVDEVMODE *d)
{
    d->dmPublic.dmSpecVersion = DRV_SPEC_VERSION;
    d->dmPublic.dmDriverVersion = DRV_DRIVER_VERSION;
    d->dmPublic.dmSize = sizeof(DEVMODEW);
    d->dmPublic.dmDriverExtra = DRV_DRIVER_EXTRA;
    d->dwSignature = DRVDEVMODE_SIGNATURE;
}
