// The device library's functions called through the table bound at attach; a missing entry
// fails the call.
#include "device_calls.h"

#include "ui_startup.h"

namespace {

// The bound function of a table entry, or null with ERROR_PROC_NOT_FOUND.
template <typename Fn> Fn Bound(DevLibProc entry)
{
    // The last error is touched only when the entry is missing; after a bound function fails, it
    // holds whatever that function left there.
    if (!entry)
        SetLastError(ERROR_PROC_NOT_FOUND);
    // The cast hides any mismatch, so each caller must pair the table entry with its own PFN type.
    return (Fn)entry;
}

}  // namespace

BOOL DevLibGetPrinterIPAddress(LPCWSTR printerName, void *deviceOption, LPSTR address, DWORD cbAddress,
                               INT32 *flag)
{
    auto fn = Bound<PFN_DDProc_GetPrinterIPAddress>(g_DevLibProcs.DDProc_GetPrinterIPAddress);
    // The && skips the call on a null pointer and reduces the answer to 0 or 1: a library result
    // of 5 comes back as 1.
    return fn && fn(printerName, deviceOption, address, cbAddress, flag);
}

BOOL DevLibIsEnableBdcLib(void)
{
    auto fn = Bound<PFN_DDProc_IsEnableBdcLib>(g_DevLibProcs.DDProc_IsEnableBdcLib);
    return fn && fn();
}

BOOL DevLibIsCommunicateDevice(LPCSTR address, INT32 *state)
{
    auto fn = Bound<PFN_DDProc_IsCommunicateDevice>(g_DevLibProcs.DDProc_IsCommunicateDevice);
    return fn && fn(address, state);
}

HANDLE DevLibGetPrinterStatusUsb(HANDLE hPrinter)
{
    auto fn = Bound<PFN_DDProc_GetPrinterStatus_USB>(g_DevLibProcs.DDProc_GetPrinterStatus_USB);
    // Null covers both a missing function and a library that returned no handle; only the first
    // sets ERROR_PROC_NOT_FOUND here.
    return fn ? fn(hPrinter) : NULL;
}

BOOL DevLibIsSupportModelUsb(HANDLE hPrinter, HANDLE status)
{
    auto fn = Bound<PFN_DDProc_IsSupportModel_USB>(g_DevLibProcs.DDProc_IsSupportModel_USB);
    return fn && fn(hPrinter, status);
}

void DevLibDeletePrinterStatusUsb(HANDLE status)
{
    auto fn = Bound<PFN_DDProc_DeletePrinterStatus_USB>(g_DevLibProcs.DDProc_DeletePrinterStatus_USB);
    if (fn)
        fn(status);
}

namespace {

// A request of records over USB (printer and status handle) or the network (address).
template <typename UsbFn, typename NetworkFn, typename Record>
BOOL RecordRequest(DevLibProc usbEntry, DevLibProc networkEntry, BOOL usb, HANDLE hPrinter, HANDLE status,
                   LPCSTR address, DWORD count, Record *records)
{
    // Only the chosen transport's entry is looked up, so a library without the USB function still
    // serves network requests. There is no fallback from one to the other. USB ignores the
    // address, and the network ignores both handles.
    if (usb) {
        auto fn = Bound<UsbFn>(usbEntry);
        return fn && fn(hPrinter, status, count, records);
    }
    auto fn = Bound<NetworkFn>(networkEntry);
    return fn && fn(address, count, records);
}

}  // namespace

BOOL DevLibOptionRequest(BOOL usb, HANDLE hPrinter, HANDLE status, LPCSTR address, DWORD count,
                         OptionRequestRecord *records)
{
    // The USB type and entry come first in both pairs; swapping one pair alone would call a
    // function through the wrong signature.
    return RecordRequest<PFN_DDProc_OptionRequest_USB, PFN_DDProc_OptionRequest>(
        g_DevLibProcs.DDProc_OptionRequest_USB, g_DevLibProcs.DDProc_OptionRequest, usb, hPrinter, status, address,
        count, records);
}

BOOL DevLibInputTrayStatus(BOOL usb, HANDLE hPrinter, HANDLE status, LPCSTR address, DWORD count,
                           TrayStatusRecord *records)
{
    return RecordRequest<PFN_DDProc_InputTrayStatus_USB, PFN_DDProc_InputTrayStatus>(
        g_DevLibProcs.DDProc_InputTrayStatus_USB, g_DevLibProcs.DDProc_InputTrayStatus, usb, hPrinter, status,
        address, count, records);
}

BOOL DevLibIsModelOK(LPCSTR address)
{
    auto fn = Bound<PFN_MIB_IsModelOK>(g_DevLibProcs.MIB_IsModelOK);
    return fn && fn(address);
}

BOOL DevLibMrkSupRequest(LPCSTR address, DWORD count, ConsumableRecord *records)
{
    auto fn = Bound<PFN_MIB_MrkSupRequest>(g_DevLibProcs.MIB_MrkSupRequest);
    return fn && fn(address, count, records);
}

const MrkSupItem *DevLibGetMrkSupItemList(HWND dialog, const void *displayStrings)
{
    auto fn = Bound<PFN_GET_MrkSupItemList>(g_DevLibProcs.GET_MrkSupItemList);
    return fn ? fn(dialog, displayStrings) : NULL;
}

DeviceProfileInfo *DevLibProfileRequest(LPCSTR address)
{
    auto fn = Bound<PFN_MIB_ProfileRequest>(g_DevLibProcs.MIB_ProfileRequest);
    return fn ? fn(address) : NULL;
}

void DevLibFreeProfileInfo(DeviceProfileInfo *info)
{
    auto fn = Bound<PFN_MIB_FreeProfileInfo>(g_DevLibProcs.MIB_FreeProfileInfo);
    // A null list is accepted and skipped, so a caller can pass on the result of a failed request
    // unchecked.
    if (fn && info)
        fn(info);
}

DeviceOverlayInfo *DevLibOverlayRequest(LPCSTR address, DWORD kind)
{
    auto fn = Bound<PFN_MIB_OverlayRequest>(g_DevLibProcs.MIB_OverlayRequest);
    return fn ? fn(address, kind) : NULL;
}

void DevLibFreeOverlayInfo(DeviceOverlayInfo *info)
{
    auto fn = Bound<PFN_MIB_FreeOverlayInfo>(g_DevLibProcs.MIB_FreeOverlayInfo);
    if (fn && info)
        fn(info);
}

BOOL DevLibDrawLogoImage(HDC hdc, HWND window, const RECT *rect, WORD kind)
{
    auto fn = Bound<PFN_DrawLogoImage>(g_DevLibProcs.DrawLogoImage);
    if (!fn)
        return FALSE;
    // The function's own outcome is not examined: TRUE means that it was called.
    fn(hdc, window, rect, kind);
    return TRUE;
}

LRESULT DevLibDlgProc(DWORD id, HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD *handled)
{
    // Cleared before the lookup, so a missing function reads as "not handled" instead of leaving
    // the caller's old value.
    if (handled)
        *handled = 0;
    auto fn = Bound<PFN_DDProc_DlgProc>(g_DevLibProcs.DDProc_DlgProc);
    // Without a place for the handled flag the library is not called at all. A result of 0 can
    // also be a real answer, so callers must go by *handled.
    return fn && handled ? fn(id, window, message, wParam, lParam, handled) : 0;
}

// Tests the entry directly instead of through Bound, so asking leaves the last error alone.
BOOL DevLibHasPrinterIPAddress(void) { return g_DevLibProcs.DDProc_GetPrinterIPAddress != NULL; }
