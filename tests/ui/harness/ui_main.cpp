// The main function of the Windows test programs: the controls and COM (for pictures) set up
// once, the program's own window calls answered by the harness, then the tests.
#include <objbase.h>
#include "ui_harness.h"

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES |
                                                ICC_UPDOWN_CLASS | ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    ui::Intercept(GetModuleHandleW(NULL));
    int rc = RUN_ALL_TESTS();
    CoUninitialize();
    return rc;
}
