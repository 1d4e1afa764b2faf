// The per-user registry key of a printer ("Software\<vendor>\<driver>\<printer>" under the
// user's own root), the text form of the user's identifier, and the inter-sheet lists kept there.
#pragma once

#include <windows.h>
#include "inter_sheet_list.h"

#define PRINTER_KEY_NAME_CHARS 260     // a printer key name: at most 259 characters
#define USER_KEY_PATH_CHARS 1040       // "Software\%s\%s\%s" and a list sub-key

// Creates or opens sub-key `subKey` (null or empty: the root itself) of the per-user root:
// HKEY_USERS\<SID text of the thread's token user, else the process's>, or HKEY_CURRENT_USER
// when no identifier text can be had. The key gets `access`; the caller closes it. Win32 error.
LONG OpenUserRegKey(LPCWSTR subKey, REGSAM access, HKEY *key);
// The same root; with create clear an absent key is not made (the registry's error).
LONG OpenUserRegKeyAs(LPCWSTR subKey, REGSAM access, BOOL create, HKEY *key);

// Room for a token's user with a SID of the largest size.
typedef union tagTokenUserRoom {
    TOKEN_USER user;
    BYTE bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
} TokenUserRoom;
// The token's user, in room when it fits there, else in a block; null with the last error set.
// FreeTokenUser gives a block back.
TOKEN_USER *ReadTokenUser(HANDLE token, TokenUserRoom *room);
void FreeTokenUser(TOKEN_USER *user, TokenUserRoom *room);

// "S-1-..." of a SID through the platform; the caller frees *text with LocalFree.
BOOL ConvertSidToText(PSID sid, LPWSTR *text);
// The text of a token's user identifier into text (cch characters, may be 0): 0, or
// ERROR_INSUFFICIENT_BUFFER with *cch set to the length + 1 when it does not fit (set in any
// case), or the failed query's error; ERROR_INVALID_PARAMETER without cch.
DWORD GetTokenUserSidText(HANDLE token, LPWSTR text, DWORD *cch);

// The last level of the per-user key for a printer name: leading backslashes dropped, and a
// client-side-rendering name "CSR|server\printer" resolved through the machine's provider key.
// out holds PRINTER_KEY_NAME_CHARS characters. Win32 error.
LONG ResolvePrinterKeyName(LPCWSTR printerName, LPWSTR out);

// Reads list `list` (1 to 10) from an open list key; skipMarked passes over entries that carry a
// mark in their last reserved word. Null when memory runs out. At most INTER_SHEET_ENTRIES_MAX
// entries are read, whatever the stored count says.
InterSheetListRec *ReadInterSheetListFromKey(HKEY key, BOOL skipMarked);
// The list from the per-user key; an empty record when the key is missing; null without memory.
InterSheetListRec *ReadInterSheetList(LPCWSTR printerName, LPCWSTR driverName, INT list);
// 1 when every value was written, else 0 (the first failing write ends it).
BOOL WriteInterSheetList(LPCWSTR printerName, LPCWSTR driverName, INT list, const InterSheetListRec *rec);
// A new record with its own entry array (also for 0 entries), or null.
InterSheetListRec *CopyInterSheetList(const InterSheetListRec *rec);
void FreeInterSheetList(InterSheetListRec *rec);
// 1 when an entry is a tab sheet with a tab text.
BOOL InterSheetHasText(const InterSheetListRec *rec);
