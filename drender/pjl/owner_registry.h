// The job owner's registry key and user values: the per-user key read through the printing
// thread's token (the job's owner while the spooler renders), the printer name as the
// submitting computer knows it, the owner's inter-sheet lists, and the user and host names
// of the job header with their code-page conversions.
#pragma once

#include <windows.h>
#include "inter_sheet_list.h"
#include "device/pdev.h"
#include "job_owner_key.h"
#include "user_registry.h"

#define PJL_TEXT_UTF8 1                 // conversion type: UTF-8
#define PJL_TEXT_ANSI 2                 // conversion type: the system ANSI code page
#define HOST_NAME_CHARS 17              // the settings' host name: 17 UTF-16 characters
#define HOST_NAME_BLOCK_AT 11997        // its byte in the DevModeWorkBlock

// The job owner's list key of list `list`; null when it cannot be opened.
HKEY OpenOwnerInterSheetKey(LPCWSTR jobMachine, LPCWSTR printerName, LPCWSTR driverName, INT list);
// The job owner's list `list` (marked entries left out); an empty record when its key cannot
// be opened, null when memory runs out. Free it with FreeInterSheetList.
InterSheetListRec *ReadOwnerInterSheetList(LPCWSTR jobMachine, LPCWSTR printerName, LPCWSTR driverName, INT list);

// 1 when the job asks for a per-page list and the owner's list of that number has an entry
// with a page text.
BOOL JobUsesPerPageList(PDEV *pdev);

// The account name of the user whose per-user key this thread opens (the thread's token user,
// else the process's) into out (cch characters). 1/0.
BOOL GetKeyUserName(LPWSTR out, DWORD cch);
// 1 when the job's owner (pUserName of the spool job) is known and is not the user whose key
// this thread opens: the key then belongs to someone else (a service rendering without
// impersonation) and nothing that identifies a user may be taken from it.
BOOL IsKeyOfAnotherUser(HANDLE hPrinter, DWORD jobId);

// The spooler job's pUserName (at most 259 characters) into out (260). 1/0.
BOOL GetJobUserName(HANDLE hPrinter, DWORD jobId, LPWSTR out);
// The job owner's name (the spool job's user; the thread's user when the job cannot be read, but
// not the system account) converted
// by type (PJL_TEXT_UTF8 or PJL_TEXT_ANSI) into out (cb bytes). 1 when the result is not empty.
BOOL GetJobOwnerName(HANDLE hPrinter, LPSTR out, DWORD cb, DWORD type, DWORD jobId);
// The settings' host name converted by type into out (cb bytes). 0 when empty or on failure.
BOOL GetHostNameText(const PDEV *pdev, DWORD cb, LPSTR out, DWORD type);

// Printer information items (PRINTER_INFO_2): 0 and 11 driver name, 4 print processor, 10 a copy
// of the DEVMODE (at most size bytes), 12 port name, 13 attributes, 14 printer name. Texts get at
// most size / 2 - 1 characters and a terminator. 1/0; the Cleared form clears out first.
BOOL GetPrinterInfoItem(HANDLE hPrinter, void *out, DWORD size, DWORD selector);
BOOL GetPrinterInfoItemCleared(HANDLE hPrinter, void *out, DWORD size, DWORD selector);

// cch UTF-16 characters (-1: up to the terminator) in code page `codePage` into out (cb bytes,
// cleared first, always terminated; UTF-8 never cut inside a character). 1 when at least one
// byte was produced.
BOOL WideToMultiByteAlloc(LPCWSTR text, INT cch, LPSTR out, DWORD cb, UINT codePage);
BOOL WideToUtf8(LPCWSTR text, INT cch, LPSTR out, DWORD cb);
// The same in code page `codePage` (-1: the ANSI code page) with the last byte of out always 0;
// the length of the result.
INT WideToMultiByteCp(LPCWSTR text, INT cch, LPSTR out, DWORD cb, INT codePage);
// ANSI text (cbText bytes, -1: up to the terminator) into out (cbOut bytes), the last character
// always 0; the length of the result in characters.
INT MultiByteToWideAcp(LPCSTR text, INT cbText, LPWSTR out, DWORD cbOut);
