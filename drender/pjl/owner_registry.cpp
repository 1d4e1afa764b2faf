// The job owner's registry key, printer name qualification, inter-sheet lists and user values.
#include "pjl/owner_registry.h"

#include <strsafe.h>
#include <string.h>
#include <winspool.h>

#include "printer_info2.h"
#include "ui_utils.h"
#include "user_registry.h"

namespace {

// Returns a pointer into the caller's string, past the leading backslashes only: "\\srv\prn"
// becomes "srv\prn", its inner separator kept.
LPCWSTR SkipBackslashes(LPCWSTR name)
{
    while (*name == L'\\')
        name++;
    return name;
}

}  // namespace

// The printer name is qualified first, and a failure there ends the call before a path is built.
// The caller closes the returned key.
HKEY OpenOwnerInterSheetKey(LPCWSTR jobMachine, LPCWSTR printerName, LPCWSTR driverName, INT list)
{
    WCHAR printer[PRINTER_KEY_NAME_CHARS];
    if (!printerName || !driverName ||
        QualifyPrinterNameForJob(SkipBackslashes(printerName), jobMachine, printer, ARRAYSIZE(printer)) !=
            ERROR_SUCCESS)
        return NULL;
    WCHAR path[USER_KEY_PATH_CHARS];
    WCHAR tail[32];
    StringCchPrintfW(tail, ARRAYSIZE(tail), L"\\InterSheetList%d", list);
    // Builds Software\vendor\driver\printer\InterSheetList3 for list 3. Each step is checked
    // because a path cut short would name a different key.
    if (FAILED(StringCchCopyW(path, ARRAYSIZE(path), L"Software\\")) ||
        FAILED(StringCchCatW(path, ARRAYSIZE(path), g_VendorWord)) || FAILED(StringCchCatW(path, ARRAYSIZE(path), L"\\")) ||
        FAILED(StringCchCatW(path, ARRAYSIZE(path), driverName)) || FAILED(StringCchCatW(path, ARRAYSIZE(path), L"\\")) ||
        FAILED(StringCchCatW(path, ARRAYSIZE(path), printer)) || FAILED(StringCchCatW(path, ARRAYSIZE(path), tail)))
        return NULL;
    HKEY key = NULL;
    // Reading needs no more than the values.
    if (OpenJobOwnerKey(TRUE, path, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return NULL;
    return key;
}

InterSheetListRec *ReadOwnerInterSheetList(LPCWSTR jobMachine, LPCWSTR printerName, LPCWSTR driverName, INT list)
{
    HKEY key = OpenOwnerInterSheetKey(jobMachine, printerName, driverName, list);
    InterSheetListRec *rec = ReadInterSheetListFromKey(key, TRUE);
    if (key)
        RegCloseKey(key);
    return rec;
}

BOOL JobUsesPerPageList(PDEV *pdev)
{
    const OEMDEV &oem = pdev->dmBlock.dm.oem;
    if (!oem.CoverMFP.bUsePerPageSet)
        return FALSE;
    HANDLE hPrinter = pdev->handles.hPrinter;
    WCHAR machine[PRINTER_KEY_NAME_CHARS];
    // Without a machine name the buffer holds nothing usable, so null goes on to the qualification
    // instead.
    BOOL haveMachine = GetJobMachineName(hPrinter, pdev->job.dwKeptJobId, machine, ARRAYSIZE(machine));
    WCHAR driver[DRIVER_NAME_UNITS];
    lstrcpynW(driver, GetDriverNameStatic(hPrinter), DRIVER_NAME_UNITS);
    InterSheetListRec *list =
        ReadOwnerInterSheetList(haveMachine ? machine : nullptr, pdev->szPrinterName, driver, oem.CoverMFP.nPerPageList);
    BOOL uses = FALSE;
    for (DWORD i = 0; list && list->pEntries && i < list->ISPerPageNum && !uses; i++)
        uses = list->pEntries[i].szPageNumber[0] != 0;
    FreeInterSheetList(list);
    return uses;
}

BOOL GetKeyUserName(LPWSTR out, DWORD cch)
{
    if (!out || !cch)
        return FALSE;
    out[0] = 0;
    HANDLE token = NULL;
    // The process token stands in only when the thread has none. Any other failure, such as a
    // denied open on an impersonating thread, ends the call: the process account could then be a
    // different user from the one whose key is opened.
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &token) &&
        (GetLastError() != ERROR_NO_TOKEN || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)))
        return FALSE;
    TokenUserRoom room;
    TOKEN_USER *user = ReadTokenUser(token, &room);
    BOOL ok = FALSE;
    if (user) {
        WCHAR domain[PRINTER_KEY_NAME_CHARS];
        DWORD cchName = cch, cchDomain = ARRAYSIZE(domain);
        SID_NAME_USE use;
        ok = LookupAccountSidW(nullptr, user->User.Sid, out, &cchName, domain, &cchDomain, &use);
    }
    FreeTokenUser(user, &room);
    CloseHandle(token);
    if (!ok)
        out[0] = 0;
    return ok && out[0];
}

// The two unknowns fall opposite ways: a job owner that cannot be read gives FALSE, a key user
// that cannot be named gives TRUE. Account names are compared without their domain and regardless
// of case.
BOOL IsKeyOfAnotherUser(HANDLE hPrinter, DWORD jobId)
{
    WCHAR owner[PRINTER_KEY_NAME_CHARS], keyUser[PRINTER_KEY_NAME_CHARS];
    if (!GetJobUserName(hPrinter, jobId, owner))
        return FALSE;
    return !GetKeyUserName(keyUser, ARRAYSIZE(keyUser)) || lstrcmpiW(owner, keyUser) != 0;
}

// No size is passed: out must hold PRINTER_KEY_NAME_CHARS characters, and a longer name is cut to
// fit.
BOOL GetJobUserName(HANDLE hPrinter, DWORD jobId, LPWSTR out)
{
    if (!out)
        return FALSE;
    out[0] = 0;
    // Level 1 names the owner as level 2 does, without the job's DEVMODE to copy.
    JOB_INFO_1W *job = (JOB_INFO_1W *)GetJobInfoAlloc(hPrinter, jobId, 1);
    if (!job)
        return FALSE;
    if (job->pUserName)
        lstrcpynW(out, job->pUserName, PRINTER_KEY_NAME_CHARS);
    LocalFree(job);
    return out[0] != 0;
}

BOOL WideToMultiByteAlloc(LPCWSTR text, INT cch, LPSTR out, DWORD cb, UINT codePage)
{
    if (!out || !cb)
        return FALSE;
    memset(out, 0, cb);
    if (!text)
        return FALSE;
    // lstrlenW leaves the terminator out, so the produced bytes are text alone; the zero after
    // them comes from the memset above.
    INT chars = cch < 0 ? lstrlenW(text) : cch;
    if (chars <= 0)
        return FALSE;
    // Three bytes per UTF-16 unit hold any code page's form (a surrogate pair takes four for two).
    DWORD cbTemp = (DWORD)chars * 3;
    LPSTR temp = (LPSTR)LocalAlloc(LPTR, cbTemp);
    if (!temp)
        return FALSE;
    int produced = WideCharToMultiByte(codePage, 0, text, chars, temp, (int)cbTemp, nullptr, nullptr);
    if (produced > 0) {
        // Always terminated; a UTF-8 text is never cut inside a character.
        DWORD copy = (DWORD)produced < cb ? (DWORD)produced : cb - 1;
        // Backs up while the first byte left out is a continuation byte. "a€" is 61 E2 82 AC; with
        // cb 4, copy starts at 3 and falls to 1, leaving "a". When everything fits, copy equals
        // produced and no byte past the text is looked at.
        if (codePage == CP_UTF8)
            while (copy > 0 && copy < (DWORD)produced && ((BYTE)temp[copy] & 0xC0) == 0x80)
                copy--;
        memcpy(out, temp, copy);
    }
    LocalFree(temp);
    return produced > 0;
}

BOOL WideToUtf8(LPCWSTR text, INT cch, LPSTR out, DWORD cb) { return WideToMultiByteAlloc(text, cch, out, cb, CP_UTF8); }

INT WideToMultiByteCp(LPCWSTR text, INT cch, LPSTR out, DWORD cb, INT codePage)
{
    if (!out || !cb)
        return 0;
    memset(out, 0, cb);
    // Converts straight into out and keeps one byte back for the terminator. With cb 1 the size
    // passed is 0, which merely asks for the needed length, so the result is empty.
    if (text)
        WideCharToMultiByte(codePage == -1 ? GetACP() : (UINT)codePage, 0, text, cch, out, (int)cb - 1, nullptr, nullptr);
    out[cb - 1] = 0;
    return (INT)strlen(out);
}

INT MultiByteToWideAcp(LPCSTR text, INT cbText, LPWSTR out, DWORD cbOut)
{
    // An odd byte is dropped: cbOut 7 gives 3 characters, 2 for text and 1 for the terminator.
    DWORD cch = cbOut / sizeof(WCHAR);
    if (!out || !cch)
        return 0;
    memset(out, 0, cch * sizeof(WCHAR));
    if (text)
        MultiByteToWideChar(CP_ACP, 0, text, cbText, out, (int)cch - 1);
    out[cch - 1] = 0;
    return lstrlenW(out);
}

BOOL GetPrinterInfoItem(HANDLE hPrinter, void *out, DWORD size, DWORD selector)
{
    if (!out || !size)
        return FALSE;
    DWORD need = 0;
    // The text pointers chosen below lead into this one block, so it is freed only after the copy.
    PRINTER_INFO_2W *info = ReadPrinterInfo2(hPrinter, &need);
    if (!info)
        return FALSE;
    BOOL ok = FALSE;
    LPCWSTR text = nullptr;
    switch (selector) {
    case 0:
    case 11: text = info->pDriverName; break;
    case 4: text = info->pPrintProcessor; break;
    case 12: text = info->pPortName; break;
    case 14: text = info->pPrinterName; break;
    case 10:
        if (info->pDevMode) {
            // The whole DEVMODE is the public part plus the driver's extra bytes. A smaller buffer
            // gets just its beginning, and the call still returns TRUE.
            DWORD cb = (DWORD)info->pDevMode->dmSize + info->pDevMode->dmDriverExtra;
            memcpy(out, info->pDevMode, cb < size ? cb : size);
            ok = TRUE;
        }
        break;
    case 13:
        if (size >= sizeof(DWORD)) {
            memcpy(out, &info->Attributes, sizeof(DWORD));
            ok = TRUE;
        }
        break;
    default: break;
    }
    // At least one character and the terminator must fit, hence 4 bytes; a 10-byte buffer takes 4
    // characters. An unknown selector or a null text field leaves text null and the result FALSE.
    if (text && size >= 2 * sizeof(WCHAR)) {
        lstrcpynW((LPWSTR)out, text, (int)(size / 2));
        ok = TRUE;
    }
    LocalFree(info);
    return ok;
}

BOOL GetPrinterInfoItemCleared(HANDLE hPrinter, void *out, DWORD size, DWORD selector)
{
    // Zeroing first means a failed query, or a DEVMODE shorter than the buffer, leaves no old
    // bytes behind.
    if (out && size)
        memset(out, 0, size);
    return GetPrinterInfoItem(hPrinter, out, size, selector);
}

BOOL GetJobOwnerName(HANDLE hPrinter, LPSTR out, DWORD cb, DWORD type, DWORD jobId)
{
    if (!out || !cb)
        return FALSE;
    out[0] = 0;
    // The job's owner as the spooler keeps it. The thread's user is the same person while the
    // spooler renders as the owner, but names a service's own account otherwise; it serves only
    // when the job cannot be read, and never as the system account.
    WCHAR name[PRINTER_KEY_NAME_CHARS] = {};
    if (!GetJobUserName(hPrinter, jobId, name)) {
        DWORD size = ARRAYSIZE(name);
        if (!GetUserNameW(name, &size) || size == 0 || lstrcmpW(name, L"system") == 0 || lstrcmpW(name, L"SYSTEM") == 0)
            name[0] = 0;
    }
    name[ARRAYSIZE(name) - 1] = 0;
    if (!name[0])
        return FALSE;
    if (type == PJL_TEXT_UTF8)
        WideToUtf8(name, -1, out, cb);
    else if (type == PJL_TEXT_ANSI)
        WideToMultiByteAlloc(name, -1, out, cb, GetACP());
    return out[0] != 0;
}

BOOL GetHostNameText(const PDEV *pdev, DWORD cb, LPSTR out, DWORD type)
{
    if (!pdev || !out || !cb)
        return FALSE;
    // One unit more than is copied, so a name filling all 17 still ends in zero.
    WCHAR host[HOST_NAME_CHARS + 1] = {};
    // Copied as bytes because the offset is odd and the field need not be aligned for WCHAR.
    memcpy(host, (const BYTE *)&pdev->dmBlock + HOST_NAME_BLOCK_AT, HOST_NAME_CHARS * sizeof(WCHAR));
    if (!host[0])
        return FALSE;
    if (type == PJL_TEXT_UTF8)
        return WideToUtf8(host, -1, out, cb);
    if (type == PJL_TEXT_ANSI)
        return WideToMultiByteAlloc(host, -1, out, cb, GetACP());
    return FALSE;
}
