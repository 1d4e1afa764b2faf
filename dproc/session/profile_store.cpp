// The user's lists of colour profiles held on the printer, in the registry.
#include "profile_store.h"

#include <string.h>
#include <strsafe.h>
#include "printer_queries.h"
#include "printer_user_key.h"
#include "ui_utils.h"

namespace {

// Where one list lives: its sub-key below the printer's user key and its value names.
struct ProfileListKey {
    // Kept apart per list, so one list can be absent from the registry while the others are
    // stored.
    LPCWSTR subKey;
    LPCWSTR countName;
    // Takes the row's index counted from 0: "RGBSc%d" gives RGBSc0 for the first row and RGBSc11
    // for the twelfth.
    LPCWSTR rowFormat;
};

const ProfileListKey kRgbSource = {L"Printer Resident\\RGB Source Profiles", L"RGBScNum", L"RGBSc%d"};
const ProfileListKey kSimulation = {L"Printer Resident\\Simulation Profiles", L"ICCSmNum", L"ICCSm%d"};
const ProfileListKey kDestination = {L"Printer Resident\\Destination Profiles", L"DESTiNum", L"DESTi%d"};

// Opens (create: creates) the list's key for the printer behind the handle.
LONG OpenListKey(HANDLE hPrinter, const ProfileListKey &list, BOOL create, HKEY *key)
{
    WCHAR printer[PRINTER_NAME_UNITS], driver[PRINTER_NAME_UNITS];
    // Both names go into the key's path, so a failure of either query ends here before any key is
    // opened or created.
    if (!GetPrinterNameText(hPrinter, printer, ARRAYSIZE(printer)) || !GetDriverNameText(hPrinter, driver))
        return ERROR_INVALID_HANDLE;
    return OpenPrinterUserKey(g_VendorWord, printer, driver, list.subKey, create, key);
}

LONG ReadList(HANDLE hPrinter, const ProfileListKey &list, PrnResidentProfile **rows, DWORD *count)
{
    if (!rows || !count)
        return ERROR_INVALID_PARAMETER;
    *rows = (PrnResidentProfile *)LocalAlloc(LPTR, PROFILE_LIST_BYTES);
    // The block is allocated before the key is opened, so a caller has a block to free even when
    // the open below fails.
    if (!*rows)
        return ERROR_NOT_ENOUGH_MEMORY;
    HKEY key = NULL;
    LONG err = OpenListKey(hPrinter, list, FALSE, &key);
    if (err != ERROR_SUCCESS)
        return err;
    DWORD stored = 0, type = 0, size = sizeof stored;
    // A shorter value passes the call but fails the size test, and a longer one fails the call;
    // both read as a missing count.
    if (RegQueryValueExW(key, list.countName, NULL, &type, (BYTE *)&stored, &size) != ERROR_SUCCESS ||
        size != sizeof stored) {
        RegCloseKey(key);
        return ERROR_SUCCESS;
    }
    // Nothing of ours stores more than the block holds; a larger count reads as a full block.
    *count = stored < PROFILE_LIST_SLOTS ? stored : PROFILE_LIST_SLOTS;
    // The loop runs on the limited count, which keeps every row inside the block: a stored 15
    // reads rows 0 to 11.
    for (DWORD i = 0; i < *count; i++) {
        WCHAR name[32];
        StringCchPrintfW(name, ARRAYSIZE(name), list.rowFormat, (int)i);
        // Set anew for each row, because RegQueryValueExW overwrites it with the size of the value
        // found. It also limits the read to one slot of 172 bytes.
        DWORD rowSize = sizeof(PrnResidentProfile);
        // A failed read may leave part of a value behind, so the slot is cleared. The row is not
        // dropped, and later rows keep their index.
        if (RegQueryValueExW(key, name, NULL, &type, (BYTE *)&(*rows)[i], &rowSize) != ERROR_SUCCESS)
            memset(&(*rows)[i], 0, sizeof(PrnResidentProfile));
    }
    return RegCloseKey(key);
}

LONG WriteList(HANDLE hPrinter, const ProfileListKey &list, const PrnResidentProfile *rows, INT count)
{
    // Null rows are accepted with a count of 0, which stores an empty list.
    if (count < 0 || count > PROFILE_LIST_SLOTS || (count && !rows))
        return ERROR_INVALID_PARAMETER;
    HKEY key = NULL;
    LONG err = OpenListKey(hPrinter, list, TRUE, &key);
    if (err != ERROR_SUCCESS)
        return err;
    DWORD stored = (DWORD)count;
    // The count is written before the rows, and its result decides whether the row loop starts at
    // all.
    err = RegSetValueExW(key, list.countName, 0, REG_DWORD, (const BYTE *)&stored, sizeof stored);
    for (INT i = 0; err == ERROR_SUCCESS && i < count; i++) {
        WCHAR name[32];
        StringCchPrintfW(name, ARRAYSIZE(name), list.rowFormat, i);
        err = RegSetValueExW(key, name, 0, REG_BINARY, (const BYTE *)&rows[i], sizeof(PrnResidentProfile));
    }
    LONG closed = RegCloseKey(key);
    // The key is closed on both outcomes, and a write error takes precedence over the result of
    // closing.
    return err != ERROR_SUCCESS ? err : closed;
}

}  // namespace

LONG ReadRgbSourceProfiles(HANDLE hPrinter, PrnResidentProfile **rows, DWORD *count)
{
    return ReadList(hPrinter, kRgbSource, rows, count);
}

LONG ReadSimulationProfiles(HANDLE hPrinter, PrnResidentProfile **rows, DWORD *count)
{
    return ReadList(hPrinter, kSimulation, rows, count);
}

LONG ReadDestinationProfiles(HANDLE hPrinter, PrnResidentProfile **rows, DWORD *count)
{
    return ReadList(hPrinter, kDestination, rows, count);
}

LONG WriteRgbSourceProfiles(HANDLE hPrinter, const PrnResidentProfile *rows, INT count)
{
    return WriteList(hPrinter, kRgbSource, rows, count);
}

LONG WriteSimulationProfiles(HANDLE hPrinter, const PrnResidentProfile *rows, INT count)
{
    return WriteList(hPrinter, kSimulation, rows, count);
}

LONG WriteDestinationProfiles(HANDLE hPrinter, const PrnResidentProfile *rows, INT count)
{
    return WriteList(hPrinter, kDestination, rows, count);
}
