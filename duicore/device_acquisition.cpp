// Device option acquisition: the device library's functions looked up for each acquisition, the
// address or USB checks, the option and tray requests on a working copy of the record, and the
// answers matched to the model's lists.
#include "device_acquisition.h"

#include <string.h>
#include <winspool.h>
#include <initializer_list>

#include "activation.h"
#include "device_library.h"
#include "option_list.h"
#include "pdd_reader.h"
#include "printer_port_state.h"
#include "tray_keywords.h"
#include "ui_binding.h"
#include "ui_utils.h"

namespace {

// Compared with case, unlike the tray media keywords in FindTrayMediaValue.
const char kAutoTray[] = "InTrayAuto";

// Looked up in the UI library, not the device library, and optional: the acquisition goes on
// without it.
typedef BOOL(WINAPI *PFN_WSAPI_GetAuthDevOption)(HANDLE hPrinter, LPCSTR address, DeviceOption *option,
                                                 BOOL *changed);

// The functions one acquisition calls, all looked up by name.
struct DeviceCalls {
    PFN_DDProc_GetPrinterStatus_USB openStatus;
    PFN_DDProc_DeletePrinterStatus_USB closeStatus;
    PFN_DDProc_IsSupportModel_USB supportedUsb;
    PFN_DDProc_IsEnableBdcLib networkLibrary;
    PFN_DDProc_IsCommunicateDevice reachable;
    PFN_DDProc_OptionRequest options;
    PFN_DDProc_OptionRequest_USB optionsUsb;
    PFN_DDProc_InputTrayStatus trays;
    PFN_DDProc_InputTrayStatus_USB traysUsb;
};

BOOL BindDeviceCalls(HMODULE lib, DeviceCalls *c)
{
    c->openStatus = (PFN_DDProc_GetPrinterStatus_USB)GetProcAddress(lib, "DDProc_GetPrinterStatus_USB");
    c->closeStatus = (PFN_DDProc_DeletePrinterStatus_USB)GetProcAddress(lib, "DDProc_DeletePrinterStatus_USB");
    c->supportedUsb = (PFN_DDProc_IsSupportModel_USB)GetProcAddress(lib, "DDProc_IsSupportModel_USB");
    c->networkLibrary = (PFN_DDProc_IsEnableBdcLib)GetProcAddress(lib, "DDProc_IsEnableBdcLib");
    c->reachable = (PFN_DDProc_IsCommunicateDevice)GetProcAddress(lib, "DDProc_IsCommunicateDevice");
    c->options = (PFN_DDProc_OptionRequest)GetProcAddress(lib, "DDProc_OptionRequest");
    c->optionsUsb = (PFN_DDProc_OptionRequest_USB)GetProcAddress(lib, "DDProc_OptionRequest_USB");
    c->trays = (PFN_DDProc_InputTrayStatus)GetProcAddress(lib, "DDProc_InputTrayStatus");
    c->traysUsb = (PFN_DDProc_InputTrayStatus_USB)GetProcAddress(lib, "DDProc_InputTrayStatus_USB");
    // One missing export fails the whole binding, even if it serves only the connection not in
    // use. The later steps can therefore call through these pointers without testing them.
    return c->openStatus && c->closeStatus && c->supportedUsb && c->networkLibrary && c->reachable && c->options &&
           c->optionsUsb && c->trays && c->traysUsb;
}

void PutKeyword(char *field, LPCSTR keyword)
{
    // Clears the whole field first so that no bytes of an earlier, longer keyword stay behind the
    // new one; lstrcpynA then cuts the keyword to leave room for the terminator.
    memset(field, 0, DEVICE_KEYWORD_BYTES);
    lstrcpynA(field, keyword, DEVICE_KEYWORD_BYTES);
}

static_assert(ACQ_USB_NO_BIDI == USB_QUEUE_NO_BIDI && ACQ_USB_OFFLINE == USB_QUEUE_OFFLINE &&
                  ACQ_USB_PAUSED == USB_QUEUE_PAUSED && ACQ_USB_JOBS_WAITING == USB_QUEUE_JOBS_WAITING,
              "the queue's refusals are acquisition codes");

// Entries have varying sizes and are chained by their own dwSize. Callers must check dwSize
// against sizeof(OptionEntry) first: a size of 0 would return the same entry for ever.
const OptionEntry *NextEntry(const OptionEntry *e) { return (const OptionEntry *)((const BYTE *)e + e->dwSize); }

// The id of the automatic tray in the model's input-tray list, else the tray table's.
INT32 AutoTrayIdOf(const OptionEntry *trays)
{
    for (const OptionEntry *e = trays; e && e->dwSize >= sizeof(OptionEntry) && e->szKeyword[0]; e = NextEntry(e))
        if (lstrcmpA(e->szKeyword, kAutoTray) == 0)
            return e->nId;
    return AutoTrayId();
}

// One acquisition's state: the printer, the device's way, the USB status handle and the
// request blocks, given back in one place.
struct Acquisition {
    // Must be bound before status is set, because EndAcquisition closes the status handle through
    // it.
    DeviceCalls calls;
    HANDLE printer = NULL;
    BOOL usb = FALSE;
    char address[DEVICE_ADDRESS_BYTES] = {};
    // Opened by CheckDevice for USB only and kept open for the option and tray requests.
    HANDLE status = NULL;
    HGLOBAL optionBlock = NULL, trayBlock = NULL;
    // Filled only once the device's address or USB port is settled. Requests write here, and the
    // caller's record receives it only when every step has succeeded.
    DeviceOption copy;
};

void EndAcquisition(Acquisition &a)
{
    // The status handle was opened from the printer handle, so it is closed first. Each member is
    // tested because the acquisition may have stopped at any step.
    if (a.status)
        a.calls.closeStatus(a.status);
    if (a.printer)
        ClosePrinter(a.printer);
    for (HGLOBAL block : {a.optionBlock, a.trayBlock})
        if (block) {
            GlobalUnlock(block);
            GlobalFree(block);
        }
}

// Decides whether the device can be asked at all. A failed call gives ACQ_NO_STATUS, while a
// device that answers but does not qualify gives ACQ_UNSUPPORTED.
DWORD CheckDevice(Acquisition &a)
{
    if (a.usb) {
        a.status = a.calls.openStatus(a.printer);
        if (!a.status)
            return ACQ_NO_STATUS;
        return a.calls.supportedUsb(a.printer, a.status) ? ACQ_DONE : ACQ_UNSUPPORTED;
    }
    if (!a.calls.networkLibrary())
        return ACQ_NO_NETWORK;
    // The call's return value and the state are separate answers: the first says whether the query
    // worked, the second whether the device can be used.
    INT32 state = 0;
    if (!a.calls.reachable(a.address, &state))
        return ACQ_NO_STATUS;
    return state ? ACQ_DONE : ACQ_UNSUPPORTED;
}

// A zeroed, locked block of n records; null when it cannot be had.
void *LockedBlock(HGLOBAL *block, SIZE_T bytes)
{
    *block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    // The handle is already stored in the acquisition, so a block that was allocated but could not
    // be locked is still freed by EndAcquisition.
    return *block ? GlobalLock(*block) : nullptr;
}

// Sends all option keywords in one request and matches each answer to the definition with the same
// index. The definitions must end with an entry whose keyword is empty.
DWORD AcquireOptions(Acquisition &a, const DeviceOptionDef *defs, HMODULE uiLib, BOOL *changed)
{
    DWORD n = 0;
    while (defs[n].szKeyword[0])
        n++;
    // Without definitions there is no block and no request, but the authentication query below
    // still runs.
    if (n > 0) {
        OptionRequestRecord *records = (OptionRequestRecord *)LockedBlock(&a.optionBlock, n * sizeof(OptionRequestRecord));
        if (!records)
            return ACQ_NO_MEMORY;
        for (DWORD i = 0; i < n; i++)
            PutKeyword(records[i].szOption, defs[i].szKeyword);
        BOOL asked = a.usb ? a.calls.optionsUsb(a.printer, a.status, n, records) : a.calls.options(a.address, n, records);
        if (!asked)
            return ACQ_OPTIONS_FAILED;
        // The request covers all n options, yet answers at index DEVICE_OPTION_MAX and above are
        // not stored.
        for (DWORD i = 0; i < n && i < DEVICE_OPTION_MAX; i++) {
            char answer[DEVICE_KEYWORD_BYTES];
            ReadDeviceAnswer(records[i].szAnswer, answer);
            if (ChooseDevOptionValue(&a.copy, defs, i, answer))
                *changed = TRUE;
        }
    }
    // A null uiLib or a missing export simply skips this step; neither fails the acquisition.
    PFN_WSAPI_GetAuthDevOption auth =
        uiLib ? (PFN_WSAPI_GetAuthDevOption)GetProcAddress(uiLib, "WSAPI_GetAuthDevOption") : nullptr;
    BOOL authChanged = FALSE;
    // Made only for network devices, since the function identifies the device by its address,
    // which stays empty for USB.
    if (!a.usb && auth) {
        auth(a.printer, a.address, &a.copy, &authChanged);
        if (authChanged)
            *changed = TRUE;
    }
    return ACQ_DONE;
}

// Builds the tray list in the working copy and the request side by side, then turns the answers
// into the numbers of the model's media lists.
DWORD AcquireTrays(Acquisition &a, const ModelInfo *model, const MediaTypeLists *media, BOOL *changed)
{
    TrayStatusRecord *records =
        (TrayStatusRecord *)LockedBlock(&a.trayBlock, TRAY_RECORD_COUNT * sizeof(TrayStatusRecord));
    if (!records)
        return ACQ_NO_MEMORY;
    const OptionEntry *trays = model->InTrayList;
    INT32 autoId = AutoTrayIdOf(trays);
    // Counts the trays asked about, not the list position. With the list automatic, tray A, tray
    // B, the first is skipped and A and B take slots 0 and 1 in both the copy and the request, so
    // one index serves both later.
    DWORD k = 0;
    for (const OptionEntry *e = trays; e && e->dwSize >= sizeof(OptionEntry) && e->szKeyword[0] && k < TRAY_RECORD_COUNT;
         e = NextEntry(e)) {
        if (e->nId == autoId)
            continue;
        // Written before the device has answered; if the request fails, the working copy is
        // dropped and the caller's record keeps its old trays.
        PutKeyword(a.copy.trays[k].szTrayKeyword, e->szKeyword);
        a.copy.trays[k].nTrayId = e->nId;
        PutKeyword(records[k].szTray, e->szKeyword);
        k++;
    }
    // A model with no list, or with only the automatic tray, has nothing to ask and still counts
    // as done.
    if (k == 0)
        return ACQ_DONE;
    BOOL asked = a.usb ? a.calls.traysUsb(a.printer, a.status, k, records) : a.calls.trays(a.address, k, records);
    if (!asked)
        return ACQ_TRAYS_FAILED;
    // The order must match both the answers in each record and the fields below: index 2, for
    // example, reads the third answer, looks it up in media->types and stores it in PaperType.
    const NamedOptionEntry *lists[TRAY_ANSWER_COUNT] = {media->sizes,   media->orientations, media->types,
                                                        media->weights, media->colours,      media->holes};
    for (DWORD t = 0; t < k; t++) {
        TrayPaperRecord &tray = a.copy.trays[t];
        // Holds one field fewer than there are answers, because the last one, PaperPrePunched, is
        // a byte and is stored separately.
        SHORT *fields[TRAY_ANSWER_COUNT - 1] = {&tray.PaperSize, &tray.PaperDir, &tray.PaperType, &tray.PaperWeight,
                                                &tray.PaperColor};
        for (int m = 0; m < TRAY_ANSWER_COUNT; m++) {
            char answer[DEVICE_KEYWORD_BYTES];
            ReadDeviceAnswer(records[t].szAnswer[m], answer);
            INT32 value = 0;
            // An answer without a list or without a match leaves the field at the value copied
            // from the caller's record.
            if (!lists[m] || !FindTrayMediaValue(&lists[m]->head, answer, &value))
                continue;
            if (m < TRAY_ANSWER_COUNT - 1)
                *fields[m] = (SHORT)value;
            else
                tray.PaperPrePunched = (BYTE)value;
            *changed = TRUE;
        }
    }
    return ACQ_DONE;
}

}  // namespace

HMODULE LoadDeviceLibrary(void)
{
    WCHAR path[PDD_PATH_LEN];
    // NULL when no path can be formed or the load fails. The handle passes to the caller; nothing
    // here frees it.
    return PddCompanionPath(g_hModule, DEVICE_LIBRARY_NAME, path) ? LoadLibraryInModuleContext(path) : NULL;
}

// Tries the network address first and looks at USB only when that fails. The outputs usb and
// address may be null and are written only when the result is ACQ_DONE.
DWORD GetAcquisitionAddress(BOOL usbAllowed, HMODULE devLib, LPCWSTR printerName, DeviceOption *option, BOOL *usb,
                            LPSTR address)
{
    if (!devLib || !printerName || !option)
        return ACQ_NO_ARGUMENT;
    PFN_DDProc_GetPrinterIPAddress getAddress =
        (PFN_DDProc_GetPrinterIPAddress)GetProcAddress(devLib, "DDProc_GetPrinterIPAddress");
    if (!getAddress)
        return ACQ_NO_EXPORT;
    HANDLE printer = NULL;
    // The address query goes by printer name; the handle serves the USB port and queue checks.
    if (!OpenPrinterW((LPWSTR)printerName, &printer, nullptr))
        return ACQ_NO_PRINTER;
    // The library gets a buffer of its own: what it leaves there is read as at most 63 characters.
    char answer[DEVICE_ADDRESS_BYTES] = {};
    INT32 flag = 0;
    DWORD result = ACQ_NO_CONNECTION;
    if (getAddress(printerName, option, answer, sizeof answer, &flag)) {
        if (usb)
            *usb = FALSE;
        if (address) {
            memset(address, 0, DEVICE_ADDRESS_BYTES);
            // Copies one byte less than the field, so the zero set just before stays as the
            // terminator even if the answer fills its buffer.
            memcpy(address, answer, DEVICE_ADDRESS_BYTES - 1);
        }
        result = ACQ_DONE;
    } else if (usbAllowed && IsNT6OrLater() && IsPrinterOnUsbPort(printer)) {
        // Its refusals can be returned unchanged because the static_assert above ties their values
        // to the acquisition codes; ACQ_DONE here means no refusal.
        result = UsbQueueRefusal(printer);
        if (result == ACQ_DONE) {
            if (usb)
                *usb = TRUE;
            if (address)
                memset(address, 0, DEVICE_ADDRESS_BYTES);
        }
    }
    ClosePrinter(printer);
    return result;
}

// Runs address, device check, options and trays in that order, each only while the result is still
// ACQ_DONE. The first failure becomes the return value, and the change flags are then left
// unwritten.
DWORD AcquireDeviceOptionsAtPrint(BOOL usbAllowed, HMODULE devLib, LPCWSTR printerName, const ModelInfo *model,
                                  const DeviceOptionDef *defs, HMODULE uiLib, const MediaTypeLists *media,
                                  DeviceOption *option, BOOL *optionsChanged, BOOL *traysChanged)
{
    if (!devLib || !printerName || !model || !defs || !media || !option)
        return ACQ_NO_ARGUMENT;
    Acquisition a;
    if (!BindDeviceCalls(devLib, &a.calls))
        return ACQ_NO_EXPORT;
    // Returning directly is fine up to this point, as nothing is held yet; from here on each path
    // must reach EndAcquisition.
    if (!OpenPrinterW((LPWSTR)printerName, &a.printer, nullptr))
        return ACQ_NO_PRINTER;
    BOOL options = FALSE, trays = FALSE;
    DWORD result = GetAcquisitionAddress(usbAllowed, devLib, printerName, option, &a.usb, a.address);
    if (result == ACQ_DONE) {
        // Taken after the address query, which hands the caller's record itself to the library, so
        // the copy includes whatever that call stored in it.
        a.copy = *option;
        result = CheckDevice(a);
    }
    if (result == ACQ_DONE)
        result = AcquireOptions(a, defs, uiLib, &options);
    if (result == ACQ_DONE)
        result = AcquireTrays(a, model, media, &trays);
    if (result == ACQ_DONE) {
        if (optionsChanged)
            *optionsChanged = options;
        if (traysChanged)
            *traysChanged = trays;
        *option = a.copy;
    }
    EndAcquisition(a);
    return result;
}

// Compares without regard to case and takes the first match. An empty text never matches, and
// value, which may be null, is written only on a match.
BOOL FindTrayMediaValue(const OptionEntry *list, LPCSTR text, INT32 *value)
{
    if (!list || !text || !text[0])
        return FALSE;
    // An undersized entry ends the list just as an empty keyword does, so the walk cannot stand
    // still on a size of 0.
    for (const OptionEntry *e = list; e->dwSize >= sizeof(OptionEntry) && e->szKeyword[0]; e = NextEntry(e))
        if (lstrcmpiA(e->szKeyword, text) == 0) {
            if (value)
                *value = e->nId;
            return TRUE;
        }
    return FALSE;
}
