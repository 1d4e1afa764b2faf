// The middle-server authentication dialog of the user-interface library.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "tq_export.h"

// What the printer-interface library hands the authentication pop-ups.
typedef struct AuthPopupParams {
    OEMDEV *pOemDev;
    DeviceOption *pDevOption;
    HANDLE *phPrinter;
} AuthPopupParams;
static_assert(sizeof(AuthPopupParams) == 24, "AuthPopupParams");

// The dialog over `owner` (null: none) from the printer's cached form: 1 when the user confirmed
// with OK (the answers are then in oem's MiddleServerInput), else 2. Without a cache a warning is
// shown first.
INT RunMiddleServerAuthenticDlg(HWND owner, OEMDEV *oem, DeviceOption *option, HANDLE hPrinter);
// The same over the active window.
extern "C" TQ_EXPORT INT WINAPI Popup_MiddleServerAuthenticDlg(AuthPopupParams *params);
