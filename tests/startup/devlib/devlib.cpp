// A device library of the tests that offers three of the functions the user-interface library
// binds; each answers a number of its own, so that a test can tell them apart.
#include <windows.h>
#include "tq_export.h"

extern "C" TQ_EXPORT int WINAPI DrawPrinterView(void) { return 1; }
extern "C" TQ_EXPORT int WINAPI DDProc_DlgProc(void) { return 14; }
extern "C" TQ_EXPORT int WINAPI DDProc_InputTrayStatus_USB(void) { return 26; }
