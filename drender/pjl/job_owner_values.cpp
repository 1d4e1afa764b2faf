// The job owner's values: read under the owner's per-user key (where the user-interface core
// put them at the start of the document) into the job's settings record and device state.
#include "pjl/job_owner_values.h"

#include <strsafe.h>
#include <string.h>

#include "crypto_wipe.h"
#include "devmode_check.h"
#include "pjl/owner_registry.h"
#include "device/paper_queries.h"
#include "pdd_reader.h"
#include "device/renderer_model.h"
#include "ui_utils.h"

void ApplyUserAuthRecord(OEMDEV *oem, const UserAuthRecord *r)
{
    oem->byUserType = r->byUserType;
    WCHAR name[ARRAYSIZE(oem->szAuthUserName)] = {};
    memcpy(name, r->szUserName, (ARRAYSIZE(name) - 1) * sizeof(WCHAR));
    memcpy(oem->szAuthUserName, name, sizeof name);
    memcpy(oem->szAuthUserPass, r->szUserPass, sizeof oem->szAuthUserPass);
    oem->nAuthUserPassLen = r->nUserPassLen;
    CopyAnsiField(oem->szDepartmentName, r->szDepartmentName, sizeof oem->szDepartmentName);
    memcpy(oem->szDepartmentPass, r->szDepartmentPass, sizeof oem->szDepartmentPass);
    oem->nDepartmentPassLen = r->nDepartmentPassLen;
    // A server number outside its rule (a damaged or hand-made value) never replaces the job's.
    SHORT server = (SHORT)r->nServerSetting;
    if (server >= AUTH_SERVER_MIN && server <= AUTH_SERVER_MAX)
        oem->nAuthServer = server;
    CopyAnsiField(oem->szTreeDomainName, r->szTreeDomainName, sizeof oem->szTreeDomainName);
    CopyAnsiField(oem->szExpenseCode, r->szExpenseCode, sizeof oem->szExpenseCode);
    memcpy(oem->szExpensePass, r->szExpensePass, sizeof oem->szExpensePass);
    oem->nExpensePassLen = r->nExpensePassLen;
}

namespace {

// The owner's key is one for every job of the user and the printer: a job started meanwhile has
// written its own values there. What this job's start gave by escape is the job's; the key stands
// in only for what no escape gave (a job start that ran in another process).
bool JobStartGaveAll(const PDEV *pdev) { return pdev->job.bJobIdentifierGiven && pdev->job.bCredentialsGiven; }

}  // namespace

DWORD LoadJobOwnerValuesFor(PDEV *pdev, LPCWSTR vendorWord)
{
    if (!pdev || !vendorWord)
        return ERROR_INVALID_PARAMETER;
    if (JobStartGaveAll(pdev))
        return ERROR_SUCCESS;
    HANDLE hPrinter = pdev->handles.hPrinter;
    WCHAR printer[PRINTER_KEY_NAME_CHARS] = {}, driver[DRIVER_NAME_UNITS] = {};
    WCHAR qualified[PRINTER_KEY_NAME_CHARS] = {};
    GetPrinterName(hPrinter, printer);
    lstrcpynW(driver, GetDriverNameStatic(hPrinter), DRIVER_NAME_UNITS);
    LPCWSTR name = printer;
    while (*name == L'\\')
        name++;
    LONG error = GetJobPrinterKeyName(name, hPrinter, pdev->dwJobId, qualified, ARRAYSIZE(qualified));
    if (error != ERROR_SUCCESS)
        return (DWORD)error;
    WCHAR path[USER_KEY_PATH_CHARS];
    if (FAILED(StringCchCopyW(path, ARRAYSIZE(path), L"Software\\")) ||
        FAILED(StringCchCatW(path, ARRAYSIZE(path), vendorWord)) || FAILED(StringCchCatW(path, ARRAYSIZE(path), L"\\")) ||
        FAILED(StringCchCatW(path, ARRAYSIZE(path), driver)) || FAILED(StringCchCatW(path, ARRAYSIZE(path), L"\\")) ||
        FAILED(StringCchCatW(path, ARRAYSIZE(path), qualified)))
        return ERROR_INSUFFICIENT_BUFFER;
    // The key is the thread's user's: when that is not the job's owner, none of its values
    // (credentials, department, job identifier) belongs to this job.
    if (IsKeyOfAnotherUser(hPrinter, pdev->dwJobId))
        return ERROR_ACCESS_DENIED;
    HKEY key = NULL;
    // Created when absent, as the user interface does; reading needs no more than the values.
    if (OpenJobOwnerKey(TRUE, path, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return ERROR_SUCCESS;
    OEMDEV *oem = &pdev->dmBlock.dm.oem;
    DWORD type = 0, set = 0, size = sizeof set;
    if (!pdev->job.bCredentialsGiven &&
        RegQueryValueExW(key, L"UserAuthSet", nullptr, &type, (LPBYTE)&set, &size) == ERROR_SUCCESS && set) {
        UserAuthRecord record = {};
        size = sizeof record;
        if (RegQueryValueExW(key, L"UserAuth", nullptr, &type, (LPBYTE)&record, &size) == ERROR_SUCCESS)
            ApplyUserAuthRecord(oem, &record);
        CryptoWipe(&record, sizeof record);
        // Read whole or not at all: a partial read never leaves the controls half replaced.
        MiddleServerInputRec input;
        memset(&input, 0, sizeof input);
        size = sizeof input;
        if (RegQueryValueExW(key, L"UserAuth_MiddleServer", nullptr, &type, (LPBYTE)&input, &size) == ERROR_SUCCESS)
            memcpy(&oem->MiddleServerInput, &input, sizeof input);
        CryptoWipe(&input, sizeof input);
    }
    if (!pdev->job.bJobIdentifierGiven) {
        char jobId[DRIVER_JOB_ID_SIZE] = {};
        size = sizeof jobId;
        memset(pdev->job.szJobIdentifier, 0, sizeof pdev->job.szJobIdentifier);
        if (RegQueryValueExW(key, L"DriverJobId", nullptr, &type, (LPBYTE)jobId, &size) == ERROR_SUCCESS) {
            jobId[DRIVER_JOB_ID_SIZE - 1] = 0;
            memcpy(pdev->job.szJobIdentifier, jobId, sizeof jobId);
        }
    }
    RegCloseKey(key);
    return ERROR_SUCCESS;
}

// The user-interface library is loaded for the one call and given back, as for the default paper
// and the application escapes: kept to the end of the process, its tables were never freed.
DWORD LoadJobOwnerValues(PDEV *pdev)
{
    if (!pdev)
        return ERROR_INVALID_PARAMETER;
    if (JobStartGaveAll(pdev))
        return ERROR_SUCCESS;
    WCHAR path[PDD_PATH_LEN];
    HMODULE ui;
    if (!PddCompanionPath(g_hModule, L"TQDRLAVU.DLL", path) || (ui = LoadLibraryW(path)) == NULL)
        return ERROR_INVALID_HANDLE;
    PFN_GetCompanyName fn = (PFN_GetCompanyName)(void *)GetProcAddress(ui, "GetCompanyName");
    WCHAR vendor[PRINTER_KEY_NAME_CHARS] = {};
    if (fn)
        fn(vendor, ARRAYSIZE(vendor));
    FreeLibrary(ui);
    if (!fn)
        return ERROR_INVALID_HANDLE;
    return LoadJobOwnerValuesFor(pdev, vendor);
}
