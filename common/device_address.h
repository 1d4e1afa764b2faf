// The network address of the device behind a print queue, found from the queue's port: the port
// monitor's transceive channel, the WSD device entries, the registry settings of well-known
// TCP/IP port monitors, and the port name of a network printer connection (IPP URL or UNC path).
#pragma once

#include <windows.h>

#define DEVICE_HOST_CHARS 260        // host names: at most 259 UTF-16 characters and a terminator
#define MONITOR_VALUE_BYTES 512      // a port monitor's registry text, terminator included

// Every routine below that yields an address stores it the same way: the address in the ANSI
// code page in `address` (cbAddress bytes), the bytes written in *cbWritten (may be null), TRUE.
// When the buffer is null or too small nothing is written, *cbWritten receives the bytes needed,
// the last error is ERROR_INSUFFICIENT_BUFFER and the result is still TRUE: callers clear their
// buffer first and test for a non-empty text. FALSE only when no address was found; nothing is
// cleared then.

// The address of the device behind printer `printerName`, from the port of its PRINTER_INFO_5.
// FALSE when the printer cannot be opened or read, or when every source fails.
BOOL GetPrinterDeviceAddress(LPCWSTR printerName, LPSTR address, INT32 cbAddress, INT32 *cbWritten);

// Tries the port's transceive channel, then the monitors' registry settings, then the port name
// of a network printer connection; the first that answers decides.
BOOL ResolvePortAddress(LPCWSTR printerName, LPCWSTR portName, LPSTR address, INT32 cbAddress,
                        INT32 *cbWritten);

// ",XcvPort <port>" in a zero-filled GlobalAlloc block the caller frees; null without memory.
LPWSTR BuildXcvPortName(LPCWSTR portName);

// The port monitor's "IPAddress" answer, or for a port that answers none (a WSD port) the host
// of its device's location URL.
BOOL XcvGetIpAddress(LPCWSTR xcvName, LPSTR address, INT32 cbAddress, INT32 *cbWritten);

// The host of the location URL of the WSD print device behind an open transceive channel, into
// host (cchHost characters, terminated).
BOOL GetWsdDeviceHost(HANDLE hXcv, LPWSTR host, DWORD cchHost);

// The host of a URL without brackets or port number, at most cchHost - 1 characters, terminated.
BOOL HostFromUrl(LPCWSTR url, LPWSTR host, DWORD cchHost);

// The address kept for the port by the first port monitor of the known list that has it.
// printerName is not used.
BOOL GetMonitorPortAddress(LPCWSTR printerName, LPCWSTR portName, LPSTR address, INT32 cbAddress,
                           INT32 *cbWritten);

// For a network printer connection: the host of an IPP URL port, else the server of a UNC port.
BOOL GetNetworkConnectionHost(LPCWSTR printerName, LPCWSTR portName, LPSTR address, INT32 cbAddress,
                              INT32 *cbWritten);

// "http[s]://host[:port]" with no path or a path beginning "/ipp": "host[:port]".
BOOL HostFromHttpPort(LPCWSTR portName, LPSTR address, INT32 cbAddress, INT32 *cbWritten);
// "\\server[\...]": "server".
BOOL HostFromUncPort(LPCWSTR portName, LPSTR address, INT32 cbAddress, INT32 *cbWritten);
