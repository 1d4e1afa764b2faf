// Where the sheet's device is (network address or USB port) and whether it answers, through the
// device library; the reasons it cannot be reached told to the user on request.
#include "device_acquire.h"

#include <string.h>
#include <winspool.h>
#include "device_answers.h"
#include "device_calls.h"
#include "message_box.h"
#include "printer_port_state.h"
#include "ui_startup.h"
#include "ui_utils.h"

// Finds the route to the sheet's device and, when asked, tests that the device answers over it.
// ConnectDevice takes the printer name and option record from the page context, lets LocateDevice
// choose between network and USB, and keeps the outcome in the SheetWorkArea, which later device
// calls read. A refusal by the USB queue travels on unchanged as a locate code and becomes a
// message only at the end, so the two sets of codes must keep equal values, which this assertion
// enforces.
static_assert(LOCATE_USB_NO_BIDI == USB_QUEUE_NO_BIDI && LOCATE_USB_OFFLINE == USB_QUEUE_OFFLINE &&
                  LOCATE_USB_PAUSED == USB_QUEUE_PAUSED && LOCATE_USB_JOBS_WAITING == USB_QUEUE_JOBS_WAITING,
              "the queue's refusals are locate codes");

namespace {

// LocateDevice's code -> the message that tells it; every other failure is told as unreachable.
const struct {
    INT32 code, message;
} kLocateMessages[] = {
    {LOCATE_USB_NO_BIDI, MSG_USB_NO_BIDI},
    {LOCATE_USB_OFFLINE, MSG_USB_OFFLINE},
    {LOCATE_USB_PAUSED, MSG_USB_PAUSED},
    {LOCATE_USB_JOBS_WAITING, MSG_USB_JOBS_WAITING},
};

INT32 LocateMessage(INT32 code)
{
    for (const auto &row : kLocateMessages)
        if (row.code == code)
            return row.message;
    // Codes without a row, such as LOCATE_NO_PRINTER or LOCATE_NO_CONNECTION, end here.
    return MSG_DEVICE_NOT_REACHED;
}

// 0 with the message shown when asked for.
INT32 NotReady(HWND owner, BOOL messages, INT32 message)
{
    if (messages)
        ShowMessageStrBoxNum(owner, MSG_DEVICE_CAPTION, message, 0, MB_OK | MB_ICONWARNING, 0, 0);
    return 0;
}

// The network address the library gives, when it fits the sheet's 62 characters: a longer one is
// not cut into another host's name.
BOOL NetworkAddress(LPCWSTR printerName, DeviceOption *option, char (&address)[SHEET_DEVICE_ADDRESS_BYTES])
{
    char answer[DEVICE_ADDRESS_BYTES] = {};
    INT32 unused = 0;
    if (!DevLibGetPrinterIPAddress(printerName, option, answer, sizeof answer, &unused))
        return FALSE;
    // The last byte is forced to zero so that lstrlenA stops inside the buffer even if the answer
    // fills it.
    answer[DEVICE_ADDRESS_BYTES - 1] = 0;
    // A length equal to the buffer size is refused too, because the terminator needs a byte of its
    // own.
    if (lstrlenA(answer) >= SHEET_DEVICE_ADDRESS_BYTES)
        return FALSE;
    memset(address, 0, sizeof address);
    lstrcpynA(address, answer, sizeof address);
    return TRUE;
}

}  // namespace

INT32 LocateDevice(HMODULE devLib, LPCWSTR printerName, DeviceOption *option, INT32 *usb, LPSTR address)
{
    if (!devLib || !printerName || !option)
        return LOCATE_NO_ARGUMENT;
    if (!DevLibHasPrinterIPAddress())
        return LOCATE_NO_EXPORT;
    HANDLE printer = NULL;
    if (!OpenPrinterW((LPWSTR)printerName, &printer, nullptr))
        return LOCATE_NO_PRINTER;
    char network[SHEET_DEVICE_ADDRESS_BYTES];
    INT32 code = LOCATE_NO_CONNECTION, overUsb = 0;
    // The network is tried first. USB is considered only when no usable network address came back,
    // which includes one that was too long; if the port is not USB either, the code stays
    // LOCATE_NO_CONNECTION.
    if (NetworkAddress(printerName, option, network)) {
        code = LOCATE_OK;
    } else if (IsNT6OrLater() && IsPrinterOnUsbPort(printer)) {
        overUsb = 1;
        code = (INT32)UsbQueueRefusal(printer);
        // NetworkAddress leaves the buffer unset when it fails, so it is cleared here to give a
        // USB device an empty address.
        memset(network, 0, sizeof network);
    }
    ClosePrinter(printer);
    // The outputs are written on success only, and either pointer may be null. The whole
    // fixed-size buffer is copied, so address must have room for SHEET_DEVICE_ADDRESS_BYTES.
    if (code == LOCATE_OK) {
        if (usb)
            *usb = overUsb;
        if (address)
            memcpy(address, network, sizeof network);
    }
    return code;
}

INT32 ConnectDevice(HWND owner, PageContext *context, BOOL connect, BOOL messages)
{
    SheetWorkArea *work = GetSheetWorkArea(context);
    if (!work)
        return 0;
    // Both flags are cleared before anything can fail, so an early return cannot leave the result
    // of a former attempt standing.
    work->AddressFound = work->DeviceAnswered = 0;
    INT32 usb = 0;
    INT32 code = LocateDevice(g_hDevLib, SheetPrinterName(context), GetDevOptionPtr(context), &usb,
                              work->szDeviceAddress);
    if (code != LOCATE_OK)
        return NotReady(owner, messages, LocateMessage(code));
    work->UsbConnection = usb;
    if (!usb && !DevLibIsEnableBdcLib())
        return NotReady(owner, messages, MSG_NO_NETWORK_LIBRARY);
    // From here the route is known. A later failure leaves AddressFound at 1 and DeviceAnswered at
    // 0, which tells a silent or unsupported device from one that was not located.
    work->AddressFound = 1;
    if (!connect)
        return 1;
    HANDLE printer = GetPrinterHandle(context);
    if (usb) {
        // The handle of an earlier attempt is released before it is replaced. The new one stays in
        // the work area, even for an unsupported model, until the next USB attempt releases it
        // here.
        if (work->UsbStatusHandle) {
            DevLibDeletePrinterStatusUsb(work->UsbStatusHandle);
            work->UsbStatusHandle = NULL;
        }
        work->UsbStatusHandle = DevLibGetPrinterStatusUsb(printer);
        if (!work->UsbStatusHandle)
            return NotReady(owner, messages, MSG_DEVICE_NOT_REACHED);
        if (!DevLibIsSupportModelUsb(printer, work->UsbStatusHandle))
            return NotReady(owner, messages, MSG_DEVICE_NOT_SUPPORTED);
    } else {
        INT32 ok = 0;
        // The call gives two results: its return value says whether the device was reached, and ok
        // whether it is supported.
        if (!DevLibIsCommunicateDevice(work->szDeviceAddress, &ok))
            return NotReady(owner, messages, MSG_DEVICE_NOT_REACHED);
        if (!ok)
            return NotReady(owner, messages, MSG_DEVICE_NOT_SUPPORTED);
    }
    work->DeviceAnswered = 1;
    return 1;
}
