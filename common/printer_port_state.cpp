// USB printer ports through the system's device list, and a printer's queue state.
#include "printer_port_state.h"

#include <setupapi.h>
#include <string.h>
#include <winspool.h>
#include "printer_queries.h"

namespace {

const WCHAR kUsbEnumerator[] = L"USBPRINT";
const WCHAR kPortValue[] = L"PortName";
const DWORD kPortValueBytes = 520;

// The device's enumerator name, read into a buffer grown as the call asks.
BOOL IsUsbPrintDevice(HDEVINFO set, SP_DEVINFO_DATA *device)
{
    DWORD need = 64 * sizeof(WCHAR), type = 0;
    BYTE *name = nullptr;
    BOOL got = FALSE;
    for (int attempt = 0; attempt < 4 && !got; attempt++) {
        if (name)
            LocalFree(name);
        name = (BYTE *)LocalAlloc(LPTR, need + sizeof(WCHAR));
        if (!name)
            return FALSE;
        got = SetupDiGetDeviceRegistryPropertyW(set, device, SPDRP_ENUMERATOR_NAME, &type, name, need, &need);
        if (!got && GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
    }
    BOOL usb = got && lstrcmpiW((LPCWSTR)name, kUsbEnumerator) == 0;
    LocalFree(name);
    return usb;
}

// A "PortName" text value (any case of the name) of the device key equal to the port (any case).
BOOL DeviceHasPort(HKEY key, LPCWSTR portName)
{
    for (DWORD i = 0;; i++) {
        WCHAR name[64];
        WCHAR data[kPortValueBytes / sizeof(WCHAR) + 1] = {};
        DWORD cchName = ARRAYSIZE(name), type = 0, cbData = kPortValueBytes;
        LONG result = RegEnumValueW(key, i, name, &cchName, nullptr, &type, (LPBYTE)data, &cbData);
        if (result == ERROR_NO_MORE_ITEMS)
            return FALSE;
        // A value too long for the buffer is not the port's; any other failure ends the walk.
        if (result == ERROR_MORE_DATA)
            continue;
        if (result != ERROR_SUCCESS)
            return FALSE;
        if (type == REG_SZ && lstrcmpiW(name, kPortValue) == 0 && lstrcmpiW(data, portName) == 0)
            return TRUE;
    }
}

}  // namespace

BOOL IsUsbPrintPort(LPCWSTR portName)
{
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (!portName || !GetVersionExW(&version) || version.dwPlatformId != VER_PLATFORM_WIN32_NT ||
        version.dwMajorVersion < 5)
        return FALSE;
    HDEVINFO set = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL found = FALSE;
    SP_DEVINFO_DATA device = {};
    device.cbSize = sizeof device;
    for (DWORD i = 0; !found && SetupDiEnumDeviceInfo(set, i, &device); i++) {
        if (!IsUsbPrintDevice(set, &device))
            continue;
        HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key == (HKEY)INVALID_HANDLE_VALUE || !key)
            continue;
        found = DeviceHasPort(key, portName);
        RegCloseKey(key);
    }
    SetupDiDestroyDeviceInfoList(set);
    return found;
}

BOOL IsPrinterOnUsbPort(HANDLE hPrinter)
{
    PRINTER_INFO_5W *info = (PRINTER_INFO_5W *)ReadPrinterInfo(hPrinter, 5);
    if (!info)
        return FALSE;
    BOOL usb = info->pPortName && IsUsbPrintPort(info->pPortName);
    LocalFree(info);
    return usb;
}

BOOL GetPrinterQueueState(HANDLE hPrinter, DWORD *status, DWORD *attributes, BOOL *jobsWaiting)
{
    if (status)
        *status = 0;
    if (attributes)
        *attributes = 0;
    if (jobsWaiting)
        *jobsWaiting = FALSE;
    PRINTER_INFO_2W *info = (PRINTER_INFO_2W *)ReadPrinterInfo(hPrinter, 2);
    if (!info)
        return FALSE;
    if (status)
        *status = info->Status;
    if (attributes)
        *attributes = info->Attributes;
    LocalFree(info);
    // Any job at all makes level 1 ask for room.
    DWORD need = 0, count = 0;
    if (jobsWaiting)
        *jobsWaiting = !EnumJobsW(hPrinter, 0, 0xFFFFFFFF, 1, nullptr, 0, &need, &count) &&
                       GetLastError() == ERROR_INSUFFICIENT_BUFFER;
    return TRUE;
}

DWORD UsbQueueRefusal(HANDLE hPrinter)
{
    DWORD status = 0, attributes = 0;
    BOOL waiting = FALSE;
    if (!GetPrinterQueueState(hPrinter, &status, &attributes, &waiting))
        return USB_QUEUE_READY;
    if (!(attributes & PRINTER_ATTRIBUTE_ENABLE_BIDI))
        return USB_QUEUE_NO_BIDI;
    if ((attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE) || (status & PRINTER_STATUS_OFFLINE))
        return USB_QUEUE_OFFLINE;
    if (status & PRINTER_STATUS_PAUSED)
        return USB_QUEUE_PAUSED;
    return waiting ? USB_QUEUE_JOBS_WAITING : USB_QUEUE_READY;
}
