// The job owner's registry key and the qualified printer name of a job's key path.
#include "job_owner_key.h"

#include <strsafe.h>
#include <string.h>
#include <winspool.h>

namespace {

const WCHAR kCsrPrefix[] = L"CSR|";

LPCWSTR SkipBackslashes(LPCWSTR name)
{
    while (*name == L'\\')
        name++;
    return name;
}

// The comparison is exact, case included. The length test comes first so that memcmp never reads
// past the end of a shorter text.
BOOL StartsWith(LPCWSTR text, LPCWSTR prefix, int cchPrefix)
{
    return lstrlenW(text) >= cchPrefix && memcmp(text, prefix, cchPrefix * sizeof(WCHAR)) == 0;
}

}  // namespace

LONG OpenJobOwnerRegKey(HANDLE hPrinter, DWORD jobId, LPCWSTR path, HKEY *key)
{
    (void)hPrinter;
    (void)jobId;
    return OpenJobOwnerKey(TRUE, path, KEY_ALL_ACCESS, key);
}

LONG OpenJobOwnerKey(BOOL create, LPCWSTR subKey, REGSAM access, HKEY *key)
{
    return OpenUserRegKeyAs(subKey, access, create, key);
}

LONG QualifyPrinterName(LPCWSTR printerName, LPCWSTR prefix, LPWSTR out, DWORD cch)
{
    if (!out || !cch)
        return ERROR_INVALID_PARAMETER;
    // Emptied before the name is looked at, so that the error returns below leave an empty string
    // and not the caller's old contents.
    out[0] = 0;
    if (!printerName)
        return ERROR_INVALID_PARAMETER;
    LPCWSTR name = SkipBackslashes(printerName);
    // ARRAYSIZE counts the terminating null, hence the - 1. A name of this form is resolved on its
    // own, and `prefix` plays no part in it.
    if (StartsWith(name, kCsrPrefix, ARRAYSIZE(kCsrPrefix) - 1)) {
        WCHAR resolved[PRINTER_KEY_NAME_CHARS];
        LONG result = ResolvePrinterKeyName(name, resolved);
        // StringCchCopyW leaves a truncated name behind when it fails, so out is cleared again.
        if (result == ERROR_SUCCESS && FAILED(StringCchCopyW(out, cch, resolved))) {
            out[0] = 0;
            result = ERROR_INSUFFICIENT_BUFFER;
        }
        return result;
    }
    int cchPrefix = prefix ? lstrlenW(prefix) : 0;
    // The backslash must follow directly: with prefix "PC1", "PC1\Laser" is already qualified but
    // "PC10\Laser" is not. The index is valid because StartsWith has shown that the name has at
    // least cchPrefix characters.
    BOOL prefixed = !prefix || (StartsWith(name, prefix, cchPrefix) && name[cchPrefix] == L'\\');
    if (prefixed) {
        if ((DWORD)lstrlenW(name) + 1 > cch)
            return ERROR_INSUFFICIENT_BUFFER;
        StringCchCopyW(out, cch, name);
        return ERROR_SUCCESS;
    }
    // The 2 is for the backslash and the terminating null: "PC1" and "Laser" need 3 + 5 + 2 = 10
    // characters.
    if ((DWORD)(cchPrefix + lstrlenW(name)) + 2 > cch)
        return ERROR_INSUFFICIENT_BUFFER;
    StringCchCopyW(out, cch, prefix);
    StringCchCatW(out, cch, L"\\");
    StringCchCatW(out, cch, name);
    return ERROR_SUCCESS;
}

LONG QualifyPrinterNameForJob(LPCWSTR printerName, LPCWSTR jobMachine, LPWSTR out, DWORD cch)
{
    WCHAR computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    LPCWSTR prefix = nullptr;
    if (jobMachine) {
        DWORD size = ARRAYSIZE(computer);
        // Without this computer's name there is nothing to put in front.
        if (GetComputerNameW(computer, &size) && computer[0] && lstrcmpW(computer, jobMachine) != 0)
            prefix = computer;
    }
    return QualifyPrinterName(printerName, prefix, out, cch);
}

BYTE *GetJobInfoAlloc(HANDLE hPrinter, DWORD jobId, DWORD level)
{
    DWORD need = 0;
    // The call without a buffer is meant to fail and report the size needed; any other outcome
    // leaves nothing to allocate.
    if (GetJobW(hPrinter, jobId, level, nullptr, 0, &need) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || !need)
        return nullptr;
    BYTE *info = (BYTE *)LocalAlloc(LPTR, need);
    // The job can change or disappear between the two calls, so the second may fail too.
    if (info && !GetJobW(hPrinter, jobId, level, info, need, &need)) {
        LocalFree(info);
        info = nullptr;
    }
    return info;
}

BOOL GetJobMachineName(HANDLE hPrinter, DWORD jobId, LPWSTR out, DWORD cch)
{
    if (!out || !cch)
        return FALSE;
    out[0] = 0;
    if (jobId == 0)
        return FALSE;
    JOB_INFO_1W *job = (JOB_INFO_1W *)GetJobInfoAlloc(hPrinter, jobId, 1);
    if (!job)
        return FALSE;
    // pMachineName points into the job's block, so it is copied out before the block is freed.
    if (job->pMachineName)
        StringCchCopyW(out, cch, SkipBackslashes(job->pMachineName));
    LocalFree(job);
    return out[0] != 0;
}

LONG GetJobPrinterKeyName(LPCWSTR printerName, HANDLE hPrinter, DWORD jobId, LPWSTR out, DWORD cch)
{
    WCHAR machine[PRINTER_KEY_NAME_CHARS];
    BOOL have = GetJobMachineName(hPrinter, jobId, machine, ARRAYSIZE(machine));
    return QualifyPrinterNameForJob(printerName, have ? machine : nullptr, out, cch);
}
