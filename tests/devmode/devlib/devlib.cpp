// A device library of the tests that answers one capability itself (DC_BINS, with the copies
// of the record it is given) and hands every other one back.
#include <windows.h>
#include "devmode.h"
#include "tq_export.h"

extern "C" TQ_EXPORT BOOL WINAPI DDProc_DeviceCapabilities(void *model, void *defs, OEMDEV *oem, DeviceOption *option,
                                                           WORD capability, PVOID output, LONG *result)
{
    (void)defs;
    (void)output;
    if (capability != DC_BINS || !model || !oem || !option || !result || *result != -1)
        return FALSE;
    *result = oem->nCopies;
    return TRUE;
}
