// The fax destination pop-up that hosts may ask the library for: this driver has no fax sending,
// so the pop-up is never shown and the answer is always that it was not used.
#include <windows.h>
#include "tq_export.h"

extern "C" TQ_EXPORT int WINAPI Popup_FaxSendToDlg(void)
{
    return 2;
}
