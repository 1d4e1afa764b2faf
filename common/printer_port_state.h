// Whether a printer hangs on a USB printer port, and the queue state that decides whether a USB
// printer may be talked to now.
#pragma once

#include <windows.h>

// TRUE when a present device of the "USBPRINT" enumerator (any case) has the port name (any case)
// as its "PortName" device setting. FALSE before NT 5.0 and for any other port.
BOOL IsUsbPrintPort(LPCWSTR portName);
// IsUsbPrintPort for the port of the printer's PRINTER_INFO_5; FALSE when it cannot be read.
BOOL IsPrinterOnUsbPort(HANDLE hPrinter);
// The printer's PRINTER_INFO_2 Status and Attributes, and whether any job waits in its queue.
// FALSE when the printer cannot be read (the outputs are then 0).
BOOL GetPrinterQueueState(HANDLE hPrinter, DWORD *status, DWORD *attributes, BOOL *jobsWaiting);

// Why a USB printer's queue keeps the device from being talked to now, checked in this order;
// USB_QUEUE_READY also when the queue cannot be read.
#define USB_QUEUE_READY 0
#define USB_QUEUE_NO_BIDI 5          // bidirectional support not enabled
#define USB_QUEUE_OFFLINE 6          // offline, or set to work offline
#define USB_QUEUE_PAUSED 7
#define USB_QUEUE_JOBS_WAITING 8
DWORD UsbQueueRefusal(HANDLE hPrinter);
