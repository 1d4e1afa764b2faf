// The printer's installed options and tray media refreshed from the device through the outside
// device library: the device's address or USB connection, the option and tray requests, and the
// matching of the answers to the model's option values and media lists.
#pragma once

#include <windows.h>
#include "device_option_defs.h"
#include "devmode.h"
#include "media_type_lists.h"
#include "model_info.h"

// Result codes of an acquisition.
enum AcquisitionResult : DWORD {
    ACQ_DONE = 0,              // the record written back
    ACQ_NO_ARGUMENT = 1,       // module, printer name, model data or record missing
    ACQ_NO_EXPORT = 2,         // a function of the device library missing
    ACQ_NO_PRINTER = 3,        // the printer cannot be opened
    ACQ_NO_CONNECTION = 4,     // no network address and no usable USB connection
    ACQ_USB_NO_BIDI = 5,       // USB: bidirectional communication not enabled
    ACQ_USB_OFFLINE = 6,       // USB: offline or set to work offline
    ACQ_USB_PAUSED = 7,        // USB: paused
    ACQ_USB_JOBS_WAITING = 8,  // USB: jobs wait in the queue
    ACQ_UNSUPPORTED = 9,       // not a supported model, or the device does not answer
    ACQ_NO_NETWORK = 10,       // the device communication library cannot be used
    ACQ_NO_STATUS = 11,        // the USB status or the device check could not be had
    ACQ_NO_MEMORY = 12,
    ACQ_OPTIONS_FAILED = 13,
    ACQ_TRAYS_FAILED = 14,
};

// TQDRLAVD.DLL beside this library, loaded within its activation context, or null; the caller
// frees it.
HMODULE LoadDeviceLibrary(void);

// How the device is reached: 0 with *usb 0 and its network address (64 bytes zeroed, at most
// 63 characters), or 0 with *usb 1 and an empty address for a USB printer that may be talked to
// now (only when usbAllowed); else a code of 1 to 8.
DWORD GetAcquisitionAddress(BOOL usbAllowed, HMODULE devLib, LPCWSTR printerName, DeviceOption *option, BOOL *usb,
                            LPSTR address);

// Refreshes `option` (the chosen option values and the input-tray table) from the device. 0 when
// the record was written back, with the changed flags set where given; any other code leaves the
// record as it was. The USB path is tried only when usbAllowed; uiLib (may be null) supplies the
// device's authentication choices on the network path.
DWORD AcquireDeviceOptionsAtPrint(BOOL usbAllowed, HMODULE devLib, LPCWSTR printerName, const ModelInfo *model,
                                  const DeviceOptionDef *defs, HMODULE uiLib, const MediaTypeLists *media,
                                  DeviceOption *option, BOOL *optionsChanged, BOOL *traysChanged);

// 1 and the value of the first record of the list (walked by record size up to an empty keyword)
// whose keyword equals the text without regard to case; 0 for an empty text or no match.
BOOL FindTrayMediaValue(const OptionEntry *list, LPCSTR text, INT32 *value);
