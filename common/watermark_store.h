// The stored watermark lists (printer-wide in printer data, per user in the user's key), their
// display order, and the built-in watermarks registered for a new printer.
#pragma once

#include <stddef.h>
#include <windows.h>
#include "devmode.h"

#define WM_BUILTIN_COUNT 6
#define WM_ORDER_SUBKEY L"WMOrder"

#pragma pack(push, 1)
typedef struct tagWMOrder {
    CHAR szKey[32];       // the record's key
    INT32 bPublic;        // 1 printer-wide list, 0 per-user list
    WCHAR szName[32];     // the record's title
} WMOrder;
#pragma pack(pop)

static_assert(sizeof(WMOrder) == 100 && offsetof(WMOrder, szName) == 36, "WMOrder layout");
static_assert(sizeof(((WMOrder*)0)->szName) == sizeof(((WMInfo*)0)->szWmkTitle),
              "an order entry names a record by its title");

// The six built-ins and the empty record that ends the table.
extern const WMInfo g_BuiltinWatermarks[WM_BUILTIN_COUNT + 1];

// Where a list's values live: printer data of an open printer, or an open registry key.
struct WmValueStore
{
    void* context;
    // Reads at most cb bytes; *pcbRead the size stored. ERROR_SUCCESS or the error.
    LONG (*read)(void* context, LPCWSTR name, void* pv, DWORD cb, DWORD* pcbRead);
    LONG (*write)(void* context, LPCWSTR name, DWORD type, const void* pv, DWORD cb);
    LONG (*remove)(void* context, LPCWSTR name);
};
WmValueStore WmPrinterDataStore(HANDLE hPrinter);
WmValueStore WmRegistryStore(HKEY key);

// A list from a store: count, and *ppRecords (count + 1 zeroed records, LocalAlloc) unless the
// load failed. fExactSize: every value must be exactly one record long (printer-wide list);
// else shorter values are taken zero-filled. A bad or missing value fails the whole load (0).
DWORD WmLoadListFrom(const WmValueStore* store, BOOL fExactSize, WMInfo** ppRecords);
// Saves a list without ever losing the stored one: the new records are written first under
// names no reader looks at, then switched in; a failure while switching writes the old list
// back. Leftover old values are blanked (fBlankLeftovers, printer data) or deleted. 1/0.
DWORD WmSaveListTo(const WmValueStore* store, const WMInfo* pRecords, DWORD count, BOOL fBlankLeftovers);

DWORD WmLoadPrinterList(HANDLE hPrinter, WMInfo** ppRecords);
DWORD WmSavePrinterList(LPCWSTR printerName, const WMInfo* pRecords, DWORD count);
DWORD WmLoadUserList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, WMInfo** ppRecords);
DWORD WmSaveUserList(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, const WMInfo* pRecords,
                     DWORD count);

BOOL WmOrderEntryMatches(const WMOrder* pEntry, const WMInfo* pRecord);
// Whether two watermark titles are one (either may fill its 32 units without a terminator, and
// either may stand unaligned in a packed record).
BOOL WmTitlesEqual(const void* a, const void* b);
// Whether an order entry's title is the record's.
BOOL WmOrderEntryNamesTitle(const WMOrder* pEntry, const WMInfo* pRecord);
// An order read from a settings document names its watermarks by title alone: each entry without
// a key takes that of the first record of its list with its title, as the dialogs make an entry,
// so that it names a built-in watermark (whose record has a key) as well as one of the user's.
void WmKeyOrderEntries(WMOrder* pEntries, DWORD count, DWORD cPublic, const WMInfo* pPublic, DWORD cUser,
                       const WMInfo* pUser);
void WmMakeOrderEntry(WMOrder* pEntry, const WMInfo* pRecord, BOOL fPublic);
// Whether an order entry names one of the records.
BOOL WmOrderEntryInList(const WMOrder* pEntry, DWORD count, const WMInfo* pRecords);
// Behind the first `kept` entries of pOrder, an entry for every record that none of them names
// (printer-wide records first), while fewer than `max` entries are held; the new count.
DWORD WmAppendUnnamedEntries(WMOrder* pOrder, DWORD kept, DWORD max, DWORD cPublic, const WMInfo* pPublic, DWORD cUser,
                             const WMInfo* pUser);

// The display order: stored entries that still match a record of their list, then entries for
// every record no entry names (printer-wide first). *ppOrder (LocalAlloc) only for a count > 0.
DWORD WmLoadOrder(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, DWORD cPublic,
                  const WMInfo* pPublic, DWORD cUser, const WMInfo* pUser, WMOrder** ppOrder);
DWORD WmSaveOrder(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, const WMOrder* pEntries, DWORD count);

// The built-ins into a printer's data unless it already lists at least six. 1/0 (printer).
DWORD WmRegisterBuiltins(HANDLE hPrinter);

// The installed TrueType faces of a sheet, for the watermark font choice: nodes in the order
// added, each with its full face name (at most 64 characters) and its LOGFONTW.
#define FONT_FULL_NAME_UNITS 65
struct FontNameNode {
    WCHAR szFullName[FONT_FULL_NAME_UNITS];
    LOGFONTW lf;
    FontNameNode *pNext;
};
struct FontNameList {
    FontNameNode *pHead = nullptr;
    virtual ~FontNameList();   // frees every node
};
// An empty list (null when memory runs out).
FontNameList *CreateFontNameList();
// Appends a node unless one with the same full name (case-sensitive) exists. FALSE with
// ERROR_INVALID_PARAMETER for a null argument, ERROR_NOT_ENOUGH_MEMORY; TRUE for a name kept.
BOOL AddFontName(FontNameList *list, LPCWSTR fullName, const LOGFONTW *lf);
// The list and its nodes; null is allowed.
void FreeFontNameList(FontNameList *list);
// EnumFontFamiliesW callback: lParam is the sheet's PageContext; a TrueType face that is not a
// device font and whose name does not start with '@', '&' or '$' goes into the sheet's list.
// Always 1.
int CALLBACK CollectTrueTypeFaceProc(const LOGFONTW *lf, const TEXTMETRICW *tm, DWORD fontType, LPARAM lParam);
// The same with lParam a FontNameList of the caller's own.
int CALLBACK CollectTrueTypeFaceIntoProc(const LOGFONTW *lf, const TEXTMETRICW *tm, DWORD fontType, LPARAM lParam);
// TRUE when `face` is an installed TrueType face on the device context (upright preferred), as a
// watermark's face is looked up; *found (may be null) then receives its LOGFONTW with width,
// weight and italic cleared.
BOOL FontFaceExists(HDC hdc, LPCWSTR face, LOGFONTW *found);
