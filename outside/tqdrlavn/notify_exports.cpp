// The notify library's one export: the job start it is told of goes into the simulated device's
// log beside it, as "BdcSetNotifyPrint <job identifier> <printer>".
#include <string>
#include "sim_device.h"
#include "tq_export.h"

extern "C" TQ_EXPORT BOOL WINAPI BdcSetNotifyPrint(LPCSTR jobId, LPCSTR printerName)
{
    SimLog(std::string("BdcSetNotifyPrint ") + (jobId ? jobId : "(null)") + " " +
           (printerName ? printerName : "(null)"));
    return jobId != NULL && printerName != NULL;
}
