// Calls into the outside device library TQDRLAVD.DLL through the functions bound at process
// attach. A function the library lacks, or a library that is missing, is a failed call here
// (ERROR_PROC_NOT_FOUND), so no caller reads the binding table itself.
#pragma once

#include <windows.h>
#include "device_library.h"

BOOL DevLibGetPrinterIPAddress(LPCWSTR printerName, void *deviceOption, LPSTR address, DWORD cbAddress,
                               INT32 *flag);
BOOL DevLibIsEnableBdcLib(void);
BOOL DevLibIsCommunicateDevice(LPCSTR address, INT32 *state);
// A USB status handle, null when it cannot be had.
HANDLE DevLibGetPrinterStatusUsb(HANDLE hPrinter);
BOOL DevLibIsSupportModelUsb(HANDLE hPrinter, HANDLE status);
void DevLibDeletePrinterStatusUsb(HANDLE status);
// The option and tray requests, over USB (printer and status handle) or the network (address).
BOOL DevLibOptionRequest(BOOL usb, HANDLE hPrinter, HANDLE status, LPCSTR address, DWORD count,
                         OptionRequestRecord *records);
BOOL DevLibInputTrayStatus(BOOL usb, HANDLE hPrinter, HANDLE status, LPCSTR address, DWORD count,
                           TrayStatusRecord *records);
BOOL DevLibIsModelOK(LPCSTR address);
BOOL DevLibMrkSupRequest(LPCSTR address, DWORD count, ConsumableRecord *records);
// The device's consumables rows, null when none.
const MrkSupItem *DevLibGetMrkSupItemList(HWND dialog, const void *displayStrings);
// The device's profile and form lists, null when none; each given back with its free call.
DeviceProfileInfo *DevLibProfileRequest(LPCSTR address);
void DevLibFreeProfileInfo(DeviceProfileInfo *info);
DeviceOverlayInfo *DevLibOverlayRequest(LPCSTR address, DWORD kind);
void DevLibFreeOverlayInfo(DeviceOverlayInfo *info);
// FALSE when nothing could be drawn.
BOOL DevLibDrawLogoImage(HDC hdc, HWND window, const RECT *rect, WORD kind);
// The library's answer to a page or dialog message; *handled stays 0 without the function.
LRESULT DevLibDlgProc(DWORD id, HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD *handled);
// Whether the library offers DDProc_GetPrinterIPAddress: without it no acquisition starts.
BOOL DevLibHasPrinterIPAddress(void);
