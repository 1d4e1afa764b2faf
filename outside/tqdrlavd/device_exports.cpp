// The device library's functions over the simulated device: addresses, reachability, option and
// tray answers over the network or USB, consumables, profiles and forms, dialog hooks; and the
// tests' interface that sets the device and reads what it was asked.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "device_library.h"
#include "sim_device.h"
#include "tq_export.h"

#define DEVLIB extern "C" TQ_EXPORT

namespace {

// A USB status handle: an allocation the caller gives back, tagged so that a stale or foreign
// handle is recognised.
const DWORD kStatusTag = 0x42535553;   // "USSB"
struct UsbStatus {
    DWORD tag;
    HANDLE printer;
};

bool IsStatus(HANDLE status)
{
    return status && ((const UsbStatus *)status)->tag == kStatusTag;
}

bool Reachable(LPCSTR address)
{
    const SimDevice &d = SimState();
    return d.connection == SIM_NETWORK && d.answers && address && d.address == SimGetText(address, DEVICE_ADDRESS_BYTES);
}

bool UsbReady(HANDLE hPrinter, HANDLE status)
{
    return SimState().connection == SIM_USB && hPrinter && IsStatus(status);
}

std::string Quoted(LPCSTR text, DWORD cb) { return "\"" + (text ? SimGetText(text, cb) : std::string("(null)")) + "\""; }

void AnswerOptions(DWORD count, OptionRequestRecord *records)
{
    const SimDevice &d = SimState();
    for (DWORD i = 0; i < count; i++) {
        auto it = d.options.find(SimUpper(SimGetText(records[i].szOption, DEVICE_KEYWORD_BYTES)));
        SimPutText(records[i].szAnswer, DEVICE_KEYWORD_BYTES, it == d.options.end() ? std::string() : it->second);
    }
}

void AnswerTrays(DWORD count, TrayStatusRecord *records)
{
    const SimDevice &d = SimState();
    for (DWORD i = 0; i < count; i++) {
        auto it = d.trays.find(SimUpper(SimGetText(records[i].szTray, DEVICE_KEYWORD_BYTES)));
        for (int a = 0; a < TRAY_ANSWER_COUNT; a++)
            SimPutText(records[i].szAnswer[a], DEVICE_KEYWORD_BYTES, it == d.trays.end() ? std::string() : it->second[a]);
    }
}

// A record asks by its name, "Consumable<n>"; a consumable the device lacks has no row.
void AnswerConsumables(DWORD count, ConsumableRecord *records)
{
    const SimDevice &d = SimState();
    for (DWORD i = 0; i < count; i++) {
        std::string name = SimGetText(records[i].szName, DEVICE_KEYWORD_BYTES);
        int n = name.compare(0, 10, "Consumable") == 0 ? atoi(name.c_str() + 10) : 0;
        auto it = d.consumables.find(n);
        SimConsumable c = it == d.consumables.end() ? SimConsumable() : it->second;
        records[i].nKind = c.kind;
        records[i].nValue = c.value;
        records[i].crColor = c.colour;
    }
}

std::string Count(const char *name, LPCSTR address, DWORD count)
{
    char n[16];
    snprintf(n, sizeof n, " %lu", (unsigned long)count);
    return std::string(name) + " " + Quoted(address, DEVICE_ADDRESS_BYTES) + n;
}

}  // namespace

// ---- addresses and reachability ----

DEVLIB BOOL WINAPI DDProc_GetPrinterIPAddress(LPCWSTR printerName, void *deviceOption, LPSTR address, DWORD cbAddress,
                                               INT32 *flag)
{
    (void)deviceOption;
    char name[260] = {};
    if (printerName)
        WideCharToMultiByte(CP_UTF8, 0, printerName, -1, name, sizeof name - 1, nullptr, nullptr);
    SimLog(std::string("DDProc_GetPrinterIPAddress \"") + name + "\"");
    const SimDevice &d = SimState();
    if (SimFails("DDProc_GetPrinterIPAddress") || d.connection != SIM_NETWORK || !address || !cbAddress)
        return FALSE;
    SimPutText(address, cbAddress, d.address);
    if (flag)
        *flag = 1;
    return TRUE;
}

DEVLIB BOOL WINAPI DDProc_IsEnableBdcLib(void)
{
    SimLog("DDProc_IsEnableBdcLib");
    return !SimFails("DDProc_IsEnableBdcLib") && SimState().networkLibrary;
}

DEVLIB BOOL WINAPI DDProc_IsCommunicateDevice(LPCSTR address, INT32 *state)
{
    SimLog(std::string("DDProc_IsCommunicateDevice ") + Quoted(address, DEVICE_ADDRESS_BYTES));
    if (SimFails("DDProc_IsCommunicateDevice") || !state)
        return FALSE;
    *state = Reachable(address) ? 1 : 0;
    return TRUE;
}

// ---- USB ----

DEVLIB HANDLE WINAPI DDProc_GetPrinterStatus_USB(HANDLE hPrinter)
{
    SimLog("DDProc_GetPrinterStatus_USB");
    if (SimFails("DDProc_GetPrinterStatus_USB") || SimState().connection != SIM_USB || !hPrinter)
        return NULL;
    UsbStatus *status = (UsbStatus *)LocalAlloc(LPTR, sizeof(UsbStatus));
    if (!status)
        return NULL;
    status->tag = kStatusTag;
    status->printer = hPrinter;
    SimOpenHandles()++;
    return (HANDLE)status;
}

DEVLIB BOOL WINAPI DDProc_IsSupportModel_USB(HANDLE hPrinter, HANDLE status)
{
    SimLog("DDProc_IsSupportModel_USB");
    return !SimFails("DDProc_IsSupportModel_USB") && UsbReady(hPrinter, status) && SimState().supportedModel;
}

DEVLIB void WINAPI DDProc_DeletePrinterStatus_USB(HANDLE status)
{
    SimLog("DDProc_DeletePrinterStatus_USB");
    if (!IsStatus(status))
        return;
    ((UsbStatus *)status)->tag = 0;
    LocalFree(status);
    SimOpenHandles()--;
}

// ---- options and trays ----

namespace {

// One request over the network or USB: fails as the scenario says or when the device cannot be
// reached that way, else the answers are filled.
template <typename Record>
BOOL Answer(const char *exportName, bool ready, DWORD count, Record *records, void (*fill)(DWORD, Record *))
{
    if (SimFails(exportName) || !ready || (count && !records))
        return FALSE;
    fill(count, records);
    return TRUE;
}

}  // namespace

DEVLIB BOOL WINAPI DDProc_OptionRequest(LPCSTR address, DWORD count, OptionRequestRecord *records)
{
    SimLog(Count("DDProc_OptionRequest", address, count));
    return Answer("DDProc_OptionRequest", Reachable(address), count, records, AnswerOptions);
}

DEVLIB BOOL WINAPI DDProc_OptionRequest_USB(HANDLE hPrinter, HANDLE status, DWORD count, OptionRequestRecord *records)
{
    SimLog(Count("DDProc_OptionRequest_USB", "", count));
    return Answer("DDProc_OptionRequest_USB", UsbReady(hPrinter, status), count, records, AnswerOptions);
}

DEVLIB BOOL WINAPI DDProc_InputTrayStatus(LPCSTR address, DWORD count, TrayStatusRecord *records)
{
    SimLog(Count("DDProc_InputTrayStatus", address, count));
    return Answer("DDProc_InputTrayStatus", Reachable(address), count, records, AnswerTrays);
}

DEVLIB BOOL WINAPI DDProc_InputTrayStatus_USB(HANDLE hPrinter, HANDLE status, DWORD count, TrayStatusRecord *records)
{
    SimLog(Count("DDProc_InputTrayStatus_USB", "", count));
    return Answer("DDProc_InputTrayStatus_USB", UsbReady(hPrinter, status), count, records, AnswerTrays);
}

// ---- the device's management information ----

DEVLIB BOOL WINAPI MIB_IsModelOK(LPCSTR address)
{
    SimLog(std::string("MIB_IsModelOK ") + Quoted(address, DEVICE_ADDRESS_BYTES));
    return !SimFails("MIB_IsModelOK") && Reachable(address) && SimState().supportedModel;
}

DEVLIB BOOL WINAPI MIB_IsAccessOK(LPCSTR address)
{
    SimLog(std::string("MIB_IsAccessOK ") + Quoted(address, DEVICE_ADDRESS_BYTES));
    return !SimFails("MIB_IsAccessOK") && Reachable(address) && SimState().accessAllowed;
}

DEVLIB BOOL WINAPI MIB_OptionRequest(LPCSTR address, DWORD count, OptionRequestRecord *records)
{
    SimLog(Count("MIB_OptionRequest", address, count));
    return Answer("MIB_OptionRequest", Reachable(address), count, records, AnswerOptions);
}

DEVLIB BOOL WINAPI MIB_MrkSupRequest(LPCSTR address, DWORD count, ConsumableRecord *records)
{
    SimLog(Count("MIB_MrkSupRequest", address, count));
    return Answer("MIB_MrkSupRequest", Reachable(address), count, records, AnswerConsumables);
}

DEVLIB const MrkSupItem *WINAPI GET_MrkSupItemList(HWND dialog, const void *displayStrings)
{
    (void)dialog;
    (void)displayStrings;
    SimLog("GET_MrkSupItemList");
    // Kept until the next call; the array ends with a record of kind -1.
    static std::vector<MrkSupItem> list;
    if (SimFails("GET_MrkSupItemList"))
        return nullptr;
    const SimDevice &d = SimState();
    list.assign(d.items.size() + 1, MrkSupItem());
    for (size_t i = 0; i < d.items.size(); i++) {
        SimPutText(list[i].szKey, DEVICE_KEYWORD_BYTES, d.items[i].key);
        list[i].nKind = d.items[i].kind;
        list[i].nIndent = d.items[i].indent;
    }
    list.back().nKind = -1;
    return list.data();
}

DEVLIB DeviceProfileInfo *WINAPI MIB_ProfileRequest(LPCSTR address)
{
    SimLog(std::string("MIB_ProfileRequest ") + Quoted(address, DEVICE_ADDRESS_BYTES));
    if (SimFails("MIB_ProfileRequest") || !Reachable(address))
        return nullptr;
    const SimDevice &d = SimState();
    size_t total = d.profiles[0].size() + d.profiles[1].size() + d.profiles[2].size();
    // One block: the header, then the RGB, simulation and destination entries.
    BYTE *block = (BYTE *)LocalAlloc(LPTR, sizeof(DeviceProfileInfo) + total * sizeof(DeviceProfileEntry));
    if (!block)
        return nullptr;
    DeviceProfileInfo *info = (DeviceProfileInfo *)block;
    DeviceProfileEntry *entry = (DeviceProfileEntry *)(block + sizeof(DeviceProfileInfo));
    DWORD *counts[3] = {&info->dwRgbCount, &info->dwSimCount, &info->dwDestCount};
    UINT64 *lists[3] = {&info->pRgb, &info->pSim, &info->pDest};
    for (int k = 0; k < 3; k++) {
        *counts[k] = (DWORD)d.profiles[k].size();
        *lists[k] = (UINT64)(UINT_PTR)entry;
        for (const SimProfile &p : d.profiles[k]) {
            SimPutText(entry->szProfileName, sizeof entry->szProfileName, p.name);
            SimPutText(entry->szFileName, sizeof entry->szFileName, p.file);
            SimPutText(entry->szLocation, sizeof entry->szLocation, p.location);
            entry->dwValue = p.value;
            entry++;
        }
    }
    SimOpenAnswers()++;
    return info;
}

DEVLIB void WINAPI MIB_FreeProfileInfo(DeviceProfileInfo *info)
{
    SimLog("MIB_FreeProfileInfo");
    if (info && !LocalFree(info))
        SimOpenAnswers()--;
}

DEVLIB DeviceOverlayInfo *WINAPI MIB_OverlayRequest(LPCSTR address, DWORD kind)
{
    SimLog(Count("MIB_OverlayRequest", address, kind));
    if (SimFails("MIB_OverlayRequest") || !Reachable(address))
        return nullptr;
    const SimDevice &d = SimState();
    BYTE *block = (BYTE *)LocalAlloc(LPTR, sizeof(DeviceOverlayInfo) + d.forms.size() * sizeof(DeviceOverlayEntry));
    if (!block)
        return nullptr;
    DeviceOverlayInfo *info = (DeviceOverlayInfo *)block;
    DeviceOverlayEntry *entry = (DeviceOverlayEntry *)(block + sizeof(DeviceOverlayInfo));
    info->dwCount = (DWORD)d.forms.size();
    info->pEntries = (UINT64)(UINT_PTR)entry;
    for (const SimForm &f : d.forms) {
        SimPutText(entry->szFormName, sizeof entry->szFormName, f.name);
        SimPutText(entry->szFileName, sizeof entry->szFileName, f.file);
        SimPutText(entry->szLocation, sizeof entry->szLocation, f.location);
        entry++;
    }
    SimOpenAnswers()++;
    return info;
}

DEVLIB void WINAPI MIB_FreeOverlayInfo(DeviceOverlayInfo *info)
{
    SimLog("MIB_FreeOverlayInfo");
    if (info && !LocalFree(info))
        SimOpenAnswers()--;
}

// ---- hooks of the user interface ----

DEVLIB LRESULT WINAPI DDProc_DlgProc(DWORD id, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD *handled)
{
    (void)hwnd;
    (void)wParam;
    (void)lParam;
    // Only scripted messages are logged: a page sends many.
    auto it = SimState().dialogAnswers.find({id, message});
    if (it == SimState().dialogAnswers.end() || !handled)
        return 0;
    char line[64];
    snprintf(line, sizeof line, "DDProc_DlgProc %lu %u", (unsigned long)id, message);
    SimLog(line);
    *handled = 1;
    return (LRESULT)it->second;
}

DEVLIB BOOL WINAPI DDProc_DeviceCapabilities(const void *modelInfo, const void *optionDefs, const void *oemdev,
                                             const void *deviceOption, WORD capability, void *output, LONG *result)
{
    (void)modelInfo;
    (void)optionDefs;
    (void)oemdev;
    (void)deviceOption;
    (void)output;
    // Only the capabilities the scenario answers; every other query is handed back.
    auto it = SimState().capabilities.find(capability);
    if (it == SimState().capabilities.end() || !result)
        return FALSE;
    char line[64];
    snprintf(line, sizeof line, "DDProc_DeviceCapabilities %u", capability);
    SimLog(line);
    *result = it->second;
    return TRUE;
}

// The simulated device adds no items or values of its own to the settings.
DEVLIB const void *WINAPI DDProc_FeatureNameItemTable(LPCWSTR keyword)
{
    (void)keyword;
    return nullptr;
}

DEVLIB void *WINAPI DDProc_FeatureNameValuePtr(LPCWSTR keyword, void *oemdev, void *deviceOption, INT32 *valueKind)
{
    (void)keyword;
    (void)oemdev;
    (void)deviceOption;
    (void)valueKind;
    return nullptr;
}

// ---- the tests' interface ----

// Sets the device from a scenario text; FALSE with ERROR_INVALID_DATA (and the device unchanged)
// for a line it does not understand, whose number goes to *badLine.
DEVLIB BOOL WINAPI SimDevice_SetScenario(LPCSTR text, DWORD *badLine)
{
    if (SimParseScenario(text, badLine))
        return TRUE;
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
}

// No device, an empty log.
DEVLIB void WINAPI SimDevice_Reset(void) { SimResetAll(); }

// The calls made since the last reset, one line each.
DEVLIB LPCSTR WINAPI SimDevice_GetLog(void) { return SimLogText().c_str(); }

// USB status handles (kind 0) or answer blocks (kind 1) not given back; web-service access
// sessions not ended (kind 2) and logins not logged out (kind 3).
DEVLIB LONG WINAPI SimDevice_Outstanding(DWORD kind)
{
    const SimWorld &w = SimShared();
    static const LONG SimWorld::*const kCounts[] = {&SimWorld::openHandles, &SimWorld::openAnswers,
                                                     &SimWorld::openSessions, &SimWorld::loggedIn};
    return kind < ARRAYSIZE(kCounts) ? w.*kCounts[kind] : 0;
}
