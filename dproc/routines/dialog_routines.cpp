// Window-free routines of the pages and dialogs.
#include "dialog_routines.h"

#include <string.h>
#include <shellapi.h>
#include "device_address.h"
#include "option_tables.h"
#include "printer_queries.h"
#include "user_registry.h"

INT GetWinVersionClass(void)
{
    OSVERSIONINFOW info;
    memset(&info, 0, sizeof info);
    // GetVersionExW requires the structure's size to be set before the call and fails without it.
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExW(&info) || info.dwPlatformId != VER_PLATFORM_WIN32_NT || info.dwMajorVersion < 4)
        return -1;
    if (info.dwMajorVersion == 4)
        return 0;
    if (info.dwMajorVersion == 5 && info.dwMinorVersion <= 2)
        return 1 + (INT)info.dwMinorVersion;
    return 4;
}

// The context serves only as a precondition; the table itself is found by its key. The caller
// receives the table's own entries, not a copy, so a change to them is seen by everyone using the
// table.
OptionEntry *GetNupOptionTable(const PageContext *context)
{
    const OptionTable *table = context ? FindOptionTable("Nup_op") : NULL;
    return table ? (OptionEntry *)table->entries : NULL;
}

// Gives -1 when bNup is off or nNup lies outside 1 to 5. An nNup of 1 is split by orientation into
// 0 and 1, and 2 to 5 share class 2, where orientation plays no part.
INT GetNupLayoutClass(const OEMDEV *oem)
{
    if (!oem || !oem->bNup)
        return -1;
    if (oem->nNup == 1)
        return oem->nOrientation == 1 ? 0 : 1;
    return oem->nNup >= 2 && oem->nNup <= 5 ? 2 : -1;
}

BOOL HasPerPageListText(PageContext *context)
{
    const OEMDEV *oem = GetOEMDevPtr(context);
    const SheetWorkArea *area = GetSheetWorkArea(context);
    if (!oem || !area || !oem->CoverMFP.bUsePerPageSet)
        return FALSE;
    // Lists are numbered from 1.
    SHORT list = oem->CoverMFP.nPerPageList;
    if (list < 1 || list > INTER_SHEET_LISTS)
        return FALSE;
    // List 1 is stored at index 0. A slot may be empty, hence the null check before its text is
    // examined.
    const InterSheetListRec *rec = area->pInterSheetLists[list - 1];
    return rec && InterSheetHasText(rec);
}

// Converts n bytes from the ANSI code page and needs no terminator in the input. A result too long
// for the buffer is cut and still counts as success; a bad destination, a failed allocation or a
// failed conversion returns FALSE.
BOOL AnsiToUtf8(INT n, LPSTR dest, INT size, LPCSTR ansi)
{
    if (!dest || size <= 0)
        return FALSE;
    if (!ansi || n <= 0)
        return TRUE;
    INT units = MultiByteToWideChar(GetACP(), MB_PRECOMPOSED, ansi, n, NULL, 0);
    if (units <= 0)
        return TRUE;
    LPWSTR wide = (LPWSTR)LocalAlloc(LPTR, ((SIZE_T)units + 1) * sizeof(WCHAR));
    if (!wide)
        return FALSE;
    MultiByteToWideChar(GetACP(), MB_PRECOMPOSED, ansi, n, wide, units);
    // Whole characters only: a sequence cut at the end of the buffer would be invalid UTF-8.
    INT written = 0;
    for (INT i = 0; i < units; i++) {
        // A high surrogate is converted together with the unit after it, since half a pair has no
        // UTF-8 form of its own.
        INT take = (wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < units) ? 2 : 1;
        char bytes[8];
        INT length = WideCharToMultiByte(CP_UTF8, 0, wide + i, take, bytes, sizeof bytes, NULL, NULL);
        if (length <= 0) {
            LocalFree(wide);
            return FALSE;
        }
        // One byte is kept for the terminator. With a size of 6 and characters of 3 bytes, the
        // first fits and the second would reach 6, above 5, so the text ends after 3 bytes.
        if (written + length > size - 1)
            break;
        memcpy(dest + written, bytes, (size_t)length);
        written += length;
        i += take - 1;
    }
    dest[written] = 0;
    LocalFree(wide);
    return TRUE;
}

// Compares the lengths of the decimal texts, so a minus sign counts too: -100 and 7 give 4. The
// longest 32-bit value takes 11 characters, which fits the buffers.
INT GetMaxDigitCount(INT32 a, INT32 b)
{
    char first[16], second[16];
    INT la = wsprintfA(first, "%d", a), lb = wsprintfA(second, "%d", b);
    return la > lb ? la : lb;
}

#define DEVICE_ADDRESS_FROM_PORT 0
#define DEVICE_ADDRESS_TYPED 2

// DestCustomize selects the source, and both sources meet in one length check. `dest` must hold
// SHEET_DEVICE_ADDRESS_BYTES; it is cleared once a known source is chosen, so a later failure
// leaves it empty, while an unknown source leaves it untouched.
BOOL ResolveDeviceAddress(HANDLE hPrinter, const DeviceOption *options, LPSTR dest)
{
    if (!options || !dest) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Room for any host the sources give, so that one too long for the field is seen whole.
    char address[DEVICE_HOST_CHARS * 2] = {};
    switch (options->DestCustomize) {
    case DEVICE_ADDRESS_FROM_PORT: {
        memset(dest, 0, SHEET_DEVICE_ADDRESS_BYTES);
        // The whole name: a cut one could open another printer.
        WCHAR printer[PRINTER_NAME_UNITS] = {};
        if (!GetPrinterNameText(hPrinter, printer, ARRAYSIZE(printer)) ||
            !GetPrinterDeviceAddress(printer, address, (INT32)sizeof address, NULL))
            return FALSE;
        break;
    }
    case DEVICE_ADDRESS_TYPED: {
        // The extra unit keeps the text terminated when the stored field is filled to its end.
        WCHAR typed[ARRAYSIZE(options->IPAddress) + 1] = {};
        memcpy(typed, options->IPAddress, sizeof options->IPAddress);
        if (!WideCharToMultiByte(CP_ACP, 0, typed, -1, address, (int)sizeof address, NULL, NULL))
            address[0] = 0;
        memset(dest, 0, SHEET_DEVICE_ADDRESS_BYTES);
        break;
    }
    default:
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    // A length equal to the field's size is refused as well, because the terminator would not fit.
    if (!address[0] || lstrlenA(address) >= SHEET_DEVICE_ADDRESS_BYTES) {
        SetLastError(address[0] ? ERROR_INSUFFICIENT_BUFFER : ERROR_NOT_FOUND);
        return FALSE;
    }
    lstrcpynA(dest, address, SHEET_DEVICE_ADDRESS_BYTES);
    return TRUE;
}

// Stores the address in the sheet's work area, where szDeviceAddress is the destination that
// ResolveDeviceAddress clears and fills.
BOOL FetchDeviceAddress(HWND hWnd, PageContext *context)
{
    (void)hWnd;
    SheetWorkArea *work = GetSheetWorkArea(context);
    const DeviceOption *options = GetDevOptionPtr(context);
    if (!work || !options) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ResolveDeviceAddress(GetPrinterHandle(context), options, work->szDeviceAddress);
}

BOOL ShellOpenFile(HWND window, LPCWSTR file)
{
    WCHAR directory[MAX_PATH] = {};
    DWORD length = GetCurrentDirectoryW(ARRAYSIZE(directory), directory);
    // When the buffer is too small the call returns the size it needs, so a length at or above the
    // buffer's size means no path was delivered. A failure returns 0 and leaves the zeroed buffer,
    // which also passes NULL on.
    if (length >= ARRAYSIZE(directory))
        directory[0] = 0;   // too long to pass on: the shell then uses the process's own
    // ShellExecuteW signals success by a value above 32; lower values are error codes.
    return (INT_PTR)ShellExecuteW(window, L"open", file, NULL, directory[0] ? directory : NULL, SW_SHOW) > 32;
}
