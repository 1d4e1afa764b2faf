// A settings-installation library for the escape tests: the export answers a code made from
// the lengths of the names it was given, the error text is longer than most outputs.
#include <string.h>
#include <windows.h>
#include "tq_export.h"

extern "C" TQ_EXPORT int WINAPI SPRINST_SettingExport(LPCSTR printerName, LPCSTR filePath)
{
    return (int)(100 * strlen(printerName) + strlen(filePath));
}

extern "C" TQ_EXPORT LPCSTR WINAPI SPRINST_GetErrorMsg(int code)
{
    return code == 3 ? "The settings file cannot be read." : NULL;
}
