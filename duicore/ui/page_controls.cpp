// The common controls that the property pages hosted by this library use.
#include <windows.h>
#include <commctrl.h>

void InitPageControls(void)
{
    InitCommonControls();
    INITCOMMONCONTROLSEX classes;
    classes.dwSize = sizeof classes;
    classes.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&classes);
}
