// The Other page's settings logic.
#include "other_settings.h"

#include <string.h>
#include <strsafe.h>
#include "printer_queries.h"
#include "printer_user_key.h"
#include "ui_utils.h"

// Keeps a notification address in a fixed 128-byte field, recognises Explorer as the host process,
// writes a per-user registry value and composes the version lines. Typed text should pass through
// CutEmailAddressText before StoreEmailAddress, because the latter limits by bytes alone and could
// split a double-byte character. GetEmailAddress turns the stored field back into terminated text.
BOOL CutEmailAddressText(LPSTR text)
{
    if (!text || lstrlenA(text) <= EMAIL_ADDRESS_BYTES)
        return FALSE;
    // Walk the characters: a lead byte at the last place keeps its trail byte out.
    int length = EMAIL_ADDRESS_BYTES;
    // The walk must start at the front: a trail byte can have a value in the lead-byte range, so a
    // byte can't be judged alone.
    for (int i = 0; i < EMAIL_ADDRESS_BYTES; i++) {
        if (!IsDBCSLeadByte((BYTE)text[i]))
            continue;
        // A lead byte at index 127 gives length 127; one at index 126 has its trail byte at 127,
        // and all 128 bytes stay.
        if (i == EMAIL_ADDRESS_BYTES - 1)
            length = EMAIL_ADDRESS_BYTES - 1;
        // Steps over the trail byte so that it is not tested as a lead byte.
        i++;
    }
    text[length] = 0;
    return TRUE;
}

void StoreEmailAddress(OEMDEV *oem, LPCSTR text)
{
    if (!oem)
        return;
    int length = text ? lstrlenA(text) : 0;
    if (length > EMAIL_ADDRESS_BYTES)
        length = EMAIL_ADDRESS_BYTES;
    // Clears the whole field first, so a shorter address leaves nothing of a longer one behind it.
    memset(oem->szEmailAddress, 0, sizeof oem->szEmailAddress);
    if (length)
        memcpy(oem->szEmailAddress, text, (size_t)length);
    oem->reserved5672[0] = 0;
}

void GetEmailAddress(const OEMDEV *oem, LPSTR text)
{
    if (!text)
        return;
    // Clearing 129 bytes and copying 128 leaves the terminator at index 128; without a record the
    // text is empty.
    memset(text, 0, EMAIL_ADDRESS_BYTES + 1);
    if (oem)
        memcpy(text, oem->szEmailAddress, EMAIL_ADDRESS_BYTES);
}

BOOL IsHostExplorer(void)
{
    WCHAR path[520];
    DWORD n = GetModuleFileNameW(NULL, path, ARRAYSIZE(path));
    // A return equal to the buffer size means the path was cut, and its last part need not be the
    // file name.
    if (!n || n >= ARRAYSIZE(path))
        return FALSE;
    LPCWSTR base = path;
    for (LPCWSTR p = path; *p; p++)
        if (*p == L'\\' || *p == L'/')
            base = p + 1;
    return lstrcmpiW(base, L"explorer.exe") == 0;
}

BOOL WriteExcelJobCtrl(HANDLE hPrinter, DWORD value)
{
    WCHAR printer[PRINTER_NAME_UNITS], driver[PRINTER_NAME_UNITS];
    if (!GetPrinterNameText(hPrinter, printer, ARRAYSIZE(printer)) || !GetDriverNameText(hPrinter, driver)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    HKEY key = NULL;
    // A failure here ends the call before anything is written, and its status becomes the last
    // error.
    LONG status = OpenPrinterUserKey(g_VendorWord, printer, driver, NULL, FALSE, &key);
    if (status != ERROR_SUCCESS) {
        SetLastError((DWORD)status);
        return FALSE;
    }
    RegCloseKey(key);
    // The key exists: opened again for writing.
    status = OpenPrinterUserKey(g_VendorWord, printer, driver, NULL, TRUE, &key);
    if (status == ERROR_SUCCESS) {
        status = RegSetValueExW(key, L"ExcelJobCtrl", 0, REG_DWORD, (const BYTE *)&value, sizeof value);
        RegCloseKey(key);
    }
    SetLastError((DWORD)status);
    return status == ERROR_SUCCESS;
}

namespace {

// The comparison is case-sensitive, and the table ends at the entry whose nCtrlId starts with
// zero.
LPCWSTR FindLabel(const DispStringEntry *table, LPCSTR key)
{
    for (const DispStringEntry *e = table; e && e->nCtrlId[0] != 0; e++)
        if (lstrcmpA(e->szKey, key) == 0)
            return e->szText;
    return NULL;
}

}  // namespace

void BuildVersionComponents(const DispStringEntry *table, const LPCWSTR parts[VERSION_PARTS], LPWSTR text, int cch,
                            int *longestLabel)
{
    if (longestLabel)
        *longestLabel = 0;
    if (!text || cch <= 0)
        return;
    text[0] = 0;
    WCHAR zpd[5 * 48 + 8] = {};
    StringCchPrintfW(zpd, ARRAYSIZE(zpd), L"%s.%s.%s.%s.%s", parts[0], parts[1], parts[2], parts[3], parts[4]);
    const struct {
        LPCSTR key;
        LPCWSTR value;
    } lines[] = {{"Version_Core", L"2.03.41"}, {"Version_Sub", L"1.0.0"}, {"Version_ZPD", zpd}};
    BOOL first = TRUE;
    for (const auto &line : lines) {
        // A skipped line leaves `first` set, so the first line that is written never starts with
        // CR LF.
        LPCWSTR label = FindLabel(table, line.key);
        if (!label)
            continue;
        WCHAR row[DISP_TEXT_UNITS + ARRAYSIZE(zpd) + 8];
        StringCchPrintfW(row, ARRAYSIZE(row), L"%s%s\t: %s", first ? L"" : L"\r\n", label, line.value);
        // With cch 10 and 7 characters used, 2 more fit before the terminator. Labels of lines
        // that no longer fit still count towards the longest.
        int used = lstrlenW(text);
        if (used < cch - 1)
            lstrcpynW(text + used, row, cch - used);
        first = FALSE;
        int length = lstrlenW(label);
        if (longestLabel && length > *longestLabel)
            *longestLabel = length;
    }
}
