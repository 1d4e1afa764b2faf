// The printer sheet's acquisition from the device: where the device is and whether it answers,
// the media of its input trays, its installed options, and (through its web service) its
// authentication, account-track and print-data encryption settings, all written into the sheet's
// working DeviceOption. The device state lives in the sheet work area (SheetWorkArea). The two
// exports are called by name from the printer-interface library and the authentication dialog.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "page_context.h"
#include "tq_export.h"
#include "web_service_api.h"

// LocateDevice's codes.
enum LocateCode : INT32 {
    LOCATE_OK = 0,
    LOCATE_NO_ARGUMENT = 1,       // null module, printer name or record
    LOCATE_NO_EXPORT = 2,         // the library lacks DDProc_GetPrinterIPAddress
    LOCATE_NO_PRINTER = 3,        // the printer cannot be opened
    LOCATE_NO_CONNECTION = 4,     // no network address and no usable USB port
    LOCATE_USB_NO_BIDI = 5,       // the USB queue has no bidirectional support enabled
    LOCATE_USB_OFFLINE = 6,       // the USB queue is offline or set to work offline
    LOCATE_USB_PAUSED = 7,
    LOCATE_USB_JOBS_WAITING = 8,
};

// MessageStr slots of the acquisition.
#define MSG_DEVICE_CAPTION 7
#define MSG_MACHINE_CAPTION 8
#define MSG_NO_NETWORK_LIBRARY 152
#define MSG_DEVICE_NOT_SUPPORTED 153
#define MSG_DEVICE_NOT_REACHED 154
#define MSG_USB_NO_BIDI 290
#define MSG_USB_OFFLINE 291
#define MSG_USB_PAUSED 292
#define MSG_USB_JOBS_WAITING 293
#define MSG_MACHINE_CHANGED 438

#define DEVICE_KEY_TEXT_CHARS 20          // passphrase characters the system uses
#define ID_CHECK_ENCRYPTION_KEY 2187
#define ID_LIST_DEVICE_OPTIONS 1062
#define HINT_CONFIGURE_PAGE 156

// What the acquisition asks of the Configure page's window; the page's window code sets it (null
// entries, or no table, do nothing).
typedef struct DevicePageOps {
    void (*Changed)(HWND page);                                   // PSM_CHANGED to the sheet
    void (*ShowEncryptionKey)(HWND page, BOOL on);                // check box 2187
    // The option list refilled keeping its selection, the value combo, the constraint check of
    // the selected option and the page's hint.
    void (*RefreshOptions)(HWND page, PageContext *context);
    void (*ConstraintsNothingRead)(HWND page);                    // the check of list 1062, no option
    void (*UpdateEnableStates)(HWND page, PageContext *context);
} DevicePageOps;
extern const DevicePageOps *DevicePage;

// How the device is reached (codes above). On LOCATE_OK *usb and the address (63 bytes, cleared,
// at most 62 characters; empty for USB) are written; nothing otherwise.
INT32 LocateDevice(HMODULE devLib, LPCWSTR printerName, DeviceOption *option, INT32 *usb, LPSTR address);

// Locates the device of the sheet's printer and, with `connect`, checks that it answers. 1 when
// ready; 0 otherwise, told over `owner` only when `messages` is set.
INT32 ConnectDevice(HWND owner, PageContext *context, BOOL connect, BOOL messages);

// The media loaded in the model's input trays (the automatic tray left out, at most 10) into the
// tray entries of the sheet's DeviceOption.
void AcquireTrayStatus(HWND unused, PageContext *context, LPCSTR address);

// The installed options into the sheet's option choices. A changed machine resets the record to
// the built-in defaults first, asking when automatic acquisition is off and `interactive`;
// declining leaves everything and sets *declined (may be null).
void AcquireDeviceOptions(HWND page, PageContext *context, LPCSTR address, BOOL interactive, INT32 *declined);

// The device's authentication options and encryption setting, then the page refreshed. The
// sheet's device address is resolved again first; when that finds none, the address already in the
// work area (the one LocateDevice wrote) is kept.
void AcquireAuthAndEncryption(HWND page, PageContext *context);

// The device's authentication and account-track types as the choices of the options
// "DevUserAuthentication" and "DevAccountTrack". 1 when read; *changed (may be null) tells
// whether a choice changed.
extern "C" TQ_EXPORT INT32 WINAPI WSAPI_GetAuthDevOption(HANDLE hPrinter, LPCSTR address, DeviceOption *option,
                                                         INT32 *changed);

// The device's print-data encryption setting (64 bytes: key type text, passphrase) after a login
// with the settings' credentials; a refused login is told over `owner` when one is given, never
// without. 1 and *got (may be null) = 1 when read.
extern "C" TQ_EXPORT INT32 WINAPI WSAPI_GetEncryption(HWND owner, HANDLE hPrinter, LPCSTR address,
                                                      DeviceOption *option, const OEMDEV *oem, INT32 *got,
                                                      PrinterEncryptionSetting *record);
