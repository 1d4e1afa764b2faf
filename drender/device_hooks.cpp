// The device state's life cycle, its surface and its bands.
#include "hooks.h"

#include "pdev.h"

using namespace hookutil;

namespace drvhook {

// Hooks that receive a device state or a surface pass it through PdevOf first: a foreign one gets
// the Invalid answer or ERROR_INVALID_PARAMETER, one of ours the NotBuilt answer or
// ERROR_CALL_NOT_IMPLEMENTED. DrvEnablePDEV has no state to check and answers null at once.
DHPDEV APIENTRY DrvEnablePDEV(DEVMODEW *, LPWSTR, ULONG, HSURF *, ULONG, ULONG *, ULONG, DEVINFO *, HDEV, LPWSTR,
                              HANDLE)
{
    return NotBuilt<DHPDEV>(NULL);
}

BOOL APIENTRY DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew)
{
    // One foreign state of the two is enough for the Invalid answer.
    if (!PdevOf(dhpdevOld) || !PdevOf(dhpdevNew))
        return Invalid(FALSE);
    return NotBuilt(FALSE);
}

VOID APIENTRY DrvCompletePDEV(DHPDEV dhpdev, HDEV)
{
    if (!PdevOf(dhpdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    // With no return value, the last error is the only thing this hook can report.
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
}

VOID APIENTRY DrvDisablePDEV(DHPDEV dhpdev)
{
    if (!PdevOf(dhpdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
}

HSURF APIENTRY DrvEnableSurface(DHPDEV dhpdev)
{
    if (!PdevOf(dhpdev))
        return Invalid<HSURF>(NULL);
    return NotBuilt<HSURF>(NULL);
}

VOID APIENTRY DrvDisableSurface(DHPDEV dhpdev)
{
    if (!PdevOf(dhpdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
}

BOOL APIENTRY DrvStartBanding(SURFOBJ *pso, POINTL *)
{
    return PdevOf(pso) ? NotBuilt(FALSE) : Invalid(FALSE);
}

BOOL APIENTRY DrvNextBand(SURFOBJ *pso, POINTL *)
{
    return PdevOf(pso) ? NotBuilt(FALSE) : Invalid(FALSE);
}

}  // namespace drvhook
