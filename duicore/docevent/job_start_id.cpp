// Job start: the job identifier (adapter address and UTC time), the notify library's call and the
// job date, each handed to the renderer with its private escape.
#include <atomic>
#include <string.h>
#include <time.h>
#include <windows.h>
#include <nb30.h>
#include <winspool.h>

#include "activation.h"
#include "docevent/doc_event_steps.h"
#include "docevent/job_start.h"
#include "pdd_reader.h"
#include "private_escapes.h"
#include "ui_binding.h"

namespace {

// The UTC time last used in an identifier, as a FILETIME count. A job whose clock reading is not
// past it (two jobs in one millisecond) takes the next millisecond instead, so that identifiers
// never repeat; a clock set back by more than a second is taken as it is.
std::atomic<ULONGLONG> g_LastJobTime{0};
const ULONGLONG kMillisecond = 10000;
const ULONGLONG kClockSetBack = 1000 * kMillisecond;

// The random part of an identifier without an adapter address: a generator of our own, seeded
// once per process (never reseeded from the clock, which would repeat its value within a second;
// and the application's own rand sequence stays untouched).
std::atomic<DWORD> g_RandomState{0};

DWORD NextRandom(void)
{
    DWORD state = g_RandomState.load();
    for (;;) {
        DWORD seed = state;
        if (seed == 0)
            seed = (DWORD)time(NULL) ^ (GetCurrentProcessId() << 16) ^ GetTickCount() ^ 0x9E3779B9u;
        DWORD next = seed * 214013u + 2531011u;
        if (next == 0)
            next = 1;
        if (g_RandomState.compare_exchange_weak(state, next))
            return (next >> 16) & 0x7FFF;
    }
}

typedef BOOL(WINAPI *PFN_BdcSetNotifyPrint)(LPCSTR jobId, LPCSTR printerName);

// The clock alone: netapi32 is not loaded for it.
BOOL ReadSystemTime(SYSTEMTIME *time)
{
    HMODULE kernel = LoadLibraryW(L"Kernel32.dll");
    PFN_GetTime getTime = kernel ? (PFN_GetTime)(void *)GetProcAddress(kernel, "GetSystemTime") : NULL;
    if (getTime)
        getTime(time);
    if (kernel)
        FreeLibrary(kernel);
    return getTime != NULL;
}

void FormatTime(const SYSTEMTIME &t, LPWSTR text)
{
    wsprintfW(text, L"%02X%02X%02X%02X%02X%04X", t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
}

// The time of a new identifier: the clock's, or one millisecond after the last one used.
BOOL NextJobTime(SYSTEMTIME *time)
{
    if (!ReadSystemTime(time))
        return FALSE;
    FILETIME ft;
    if (!SystemTimeToFileTime(time, &ft))
        return TRUE;   // a time the calendar cannot count is used as the clock gave it
    ULONGLONG now = ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
    ULONGLONG last = g_LastJobTime.load(), next;
    do {
        next = now > last || last - now > kClockSetBack ? now : last + kMillisecond;
    } while (!g_LastJobTime.compare_exchange_weak(last, next));
    if (next != now) {
        ft.dwLowDateTime = (DWORD)next;
        ft.dwHighDateTime = (DWORD)(next >> 32);
        FileTimeToSystemTime(&ft, time);
    }
    return TRUE;
}

}  // namespace

void BindJobIdProcs(JobIdProcs *procs)
{
    memset(procs, 0, sizeof *procs);
    procs->netapi = LoadLibraryW(L"netapi32.dll");
    procs->kernel = LoadLibraryW(L"Kernel32.dll");
    if (procs->netapi)
        procs->Netbios = (PFN_Netbios)(void *)GetProcAddress(procs->netapi, "Netbios");
    if (procs->kernel) {
        procs->GetLocalTime = (PFN_GetTime)(void *)GetProcAddress(procs->kernel, "GetLocalTime");
        procs->GetSystemTime = (PFN_GetTime)(void *)GetProcAddress(procs->kernel, "GetSystemTime");
    }
}

void FreeJobIdProcs(JobIdProcs *procs)
{
    if (procs->netapi)
        FreeLibrary(procs->netapi);
    if (procs->kernel)
        FreeLibrary(procs->kernel);
    memset(procs, 0, sizeof *procs);
}

BOOL GetAdapterAddressText(LPWSTR text)
{
    JobIdProcs procs;
    BindJobIdProcs(&procs);
    BOOL found = FALSE;
    if (procs.Netbios && procs.GetLocalTime) {
        LANA_ENUM lanas;
        NCB ncb;
        memset(&lanas, 0, sizeof lanas);
        memset(&ncb, 0, sizeof ncb);
        ncb.ncb_command = NCBENUM;
        ncb.ncb_buffer = (PUCHAR)&lanas;
        ncb.ncb_length = sizeof lanas;
        procs.Netbios(&ncb);
        UCHAR count = lanas.length < MAX_LANA ? lanas.length : MAX_LANA;
        // Ascending order: the same adapter wins on every start.
        for (UCHAR i = 1; i < count; i++)
            for (UCHAR j = i; j > 0 && lanas.lana[j - 1] > lanas.lana[j]; j--) {
                UCHAR t = lanas.lana[j];
                lanas.lana[j] = lanas.lana[j - 1];
                lanas.lana[j - 1] = t;
            }
        ADAPTER_STATUS status[10];   // 600 bytes: the status and its names
        for (UCHAR i = 0; i < count && !found; i++) {
            memset(&ncb, 0, sizeof ncb);
            ncb.ncb_command = NCBRESET;
            ncb.ncb_lana_num = lanas.lana[i];
            if (procs.Netbios(&ncb) != NRC_GOODRET)
                break;
            memset(&ncb, 0, sizeof ncb);
            memset(status, 0, sizeof status);
            ncb.ncb_command = NCBASTAT;
            ncb.ncb_lana_num = lanas.lana[i];
            memcpy(ncb.ncb_callname, "*               ", NCBNAMSZ);
            ncb.ncb_callname[NCBNAMSZ - 1] = 0;
            ncb.ncb_buffer = (PUCHAR)status;
            ncb.ncb_length = sizeof status;
            found = procs.Netbios(&ncb) == NRC_GOODRET;
        }
        if (found) {
            const UCHAR *a = status[0].adapter_address;
            wsprintfW(text, L"%02X%02X%02X%02X%02X%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
        }
    }
    FreeJobIdProcs(&procs);
    return found;
}

BOOL GetTimeStampText(LPWSTR text)
{
    SYSTEMTIME t;
    if (!ReadSystemTime(&t))
        return FALSE;
    FormatTime(t, text);
    return TRUE;
}

int SendDriverJobId(HANDLE hPrinter, HDC hdc, LPSTR jobId)
{
    (void)hPrinter;
    WCHAR address[JOB_ADDRESS_TEXT_CHARS + 2] = {}, stamp[JOB_TIME_TEXT_CHARS + 2] = {}, joined[32] = {};
    // An application that loaded netapi32 itself may be using NetBIOS: its adapters are not reset.
    if (GetModuleHandleW(L"netapi32.dll") || !GetAdapterAddressText(address))
        wsprintfW(address, L"ACDE48%06X", NextRandom());
    SYSTEMTIME t;
    if (NextJobTime(&t))
        FormatTime(t, stamp);
    wsprintfW(joined, L"%s%s", address, stamp);
    joined[DRIVER_JOB_ID_BYTES - 1] = 0;
    char id[DRIVER_JOB_ID_BYTES] = {};
    if (WideCharToMultiByte(CP_ACP, 0, joined, -1, id, DRIVER_JOB_ID_BYTES, NULL, NULL) <= 1)
        return 1;
    id[DRIVER_JOB_ID_BYTES - 1] = 0;
    memcpy(jobId, id, sizeof id);
    ExtEscape(hdc, ESC_JOB_IDENTIFIER, DRIVER_JOB_ID_BYTES, id, 0, NULL);
    return 1;
}

int NotifyPrintStart(HANDLE hPrinter, LPCSTR jobId)
{
    DWORD need = 0;
    GetPrinterA(hPrinter, 1, NULL, 0, &need);
    if (need == 0)
        return 0;
    PRINTER_INFO_1A *info = (PRINTER_INFO_1A *)LocalAlloc(LPTR, need);
    if (!info)
        return 0;
    int result = 0;
    WCHAR path[PDD_PATH_LEN];
    if (GetPrinterA(hPrinter, 1, (LPBYTE)info, need, &need) && PddCompanionPath(g_hModule, L"TQDRLAVN.DLL", path)) {
        HMODULE notify = LoadLibraryInModuleContext(path);
        if (notify) {
            PFN_BdcSetNotifyPrint fn = (PFN_BdcSetNotifyPrint)(void *)GetProcAddress(notify, "BdcSetNotifyPrint");
            if (fn)
                result = fn(jobId, info->pName ? info->pName : "");
            FreeLibrary(notify);
        }
    }
    LocalFree(info);
    return result;
}

int SendJobDate(HANDLE hPrinter, HDC hdc)
{
    (void)hPrinter;
    SYSTEMTIME t;
    GetLocalTime(&t);
    char date[16] = {};
    wsprintfA(date, "%04d%02d%02d", t.wYear, t.wMonth, t.wDay);
    date[JOB_DATE_BYTES - 1] = 0;
    ExtEscape(hdc, ESC_DATE_TEXT, JOB_DATE_BYTES, date, 0, NULL);
    return 1;
}
