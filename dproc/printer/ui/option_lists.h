// The Configure page's installable-option list (1078) and value combo (1081), refilled from the
// model's option definitions and the sheet's DeviceOption record.
#pragma once

#include <windows.h>
#include "page_context.h"

#define CONTROL_DEVOPT_LIST 1078
#define CONTROL_DEVOPT_VALUES 1081

// Refills the option list: each option with more than one value, as its name, a tab and the
// chosen value's name, item data the option id. Drawn once at the end; the top row and the
// selected row stay where they were.
void FillDeviceOptionList(HWND window, PageContext *context);
// Refills the value combo with the values of the option selected in the option list (item data
// the value id) and selects the chosen one; empty while no option is selected.
void FillDeviceOptionValues(HWND window, PageContext *context);
