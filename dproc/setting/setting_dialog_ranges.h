// The limits that the setting dialogs read from the printer description, by the names the
// settings checks know them by: the checks of values that enter from outside hold a value to the
// very limits the dialog would.
#pragma once

#include <windows.h>

// "BindShift_Front", "BindShift_Back" (whole millimetres), "ImgShiftMFP_FrontH", "ImgShiftMFP_FrontV",
// "ImgShiftMFP_BackH", "ImgShiftMFP_BackV", the intervals "ImgShiftMFP_FrontI", "ImgShiftMFP_BackI"
// and offsets "ImgShiftMFP_FrontO", "ImgShiftMFP_BackO" (the shifts in 0.1 mm), the spine width
// "PBSpinWidth" and the tab image shift "TABImageShift" (0.1 mm), "DivideFinish" and
// "NumberingStart"; FALSE for any other name. A SettingRangeProc (setting_checks.h).
BOOL DialogSettingRange(LPCSTR name, INT32 *lo, INT32 *hi);
