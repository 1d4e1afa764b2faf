// The device's installed options into the sheet's option choices, the machine-change reset, and
// the authentication and account-track options read from the device's web service.
#include "device_acquire.h"

#include <string.h>
#include "device_answers.h"
#include "device_calls.h"
#include "message_box.h"
#include "model_info.h"
#include "web_service_session.h"

// Brings what the device reports into the DeviceOption record by matching keywords against the
// model's option definitions. For the installed options, one request record is filled per
// definition, the device library answers them all in one call, and a changed machine is dealt with
// before the answers are stored. The authentication and account-track choices take a separate path
// through a short web service session. The page is reached only through this table of callbacks,
// which may be null or have empty slots, so the acquisition also runs without a page.
const DevicePageOps *DevicePage;

namespace {

const char kMachineOption[] = "OpMachine";
const char kAuthOption[] = "DevUserAuthentication";
const char kTrackOption[] = "DevAccountTrack";

// The authentication type's value keyword (WebServiceAuthType order); the interim server's only
// for models that have it.
LPCSTR AuthValueKeyword(WORD type)
{
    static const LPCSTR kValues[] = {nullptr, "DevUserAuthentic_Dis", "DevUserAuthentic_GeneralSV",
                                     "DevUserAuthentic_Engin"};
    // Tested before the table lookup, since this type depends on the model: without a model, or
    // with InterimAuthenticSetting at 0, it becomes the disabled value.
    if (type == WS_AUTH_MIDDLE_SERVER)
        return g_pModelInfo && g_pModelInfo->InterimAuthenticSetting ? "DevUserAuthentic_InterSV"
                                                                      : "DevUserAuthentic_Dis";
    // A type past the table gives null, as type 0 does, and the caller then leaves the option
    // alone.
    return type < ARRAYSIZE(kValues) ? kValues[type] : nullptr;
}

LPCSTR TrackValueKeyword(WORD type)
{
    if (type == TRACK_UNKNOWN)
        return nullptr;
    // Every type other than unknown and none counts as enabled, whichever kind of tracking it is.
    return type == TRACK_NONE ? "DevAccountTrack_Dis" : "DevAccountTrack_Ena";
}

DWORD DefCount(const DeviceOptionDef *defs)
{
    DWORD n = 0;
    // The list ends at the first definition with an empty keyword; a null list counts as 0.
    while (defs && defs[n].szKeyword[0])
        n++;
    return n;
}

void TellChanged(HWND page)
{
    if (DevicePage && DevicePage->Changed)
        DevicePage->Changed(page);
}

// The option and tray parts of the record back to the built-in defaults.
void ResetToBuiltInDefaults(DeviceOption *option)
{
    // Only the fields copied here are reset. The rest of the record, AutoAcquisition among them,
    // keeps its values.
    const DeviceOption &d = g_DefaultDeviceOption;
    memcpy(option->trays, d.trays, sizeof option->trays);
    option->EncryptionKey = d.EncryptionKey;
    memcpy(option->szPassphrase, d.szPassphrase, sizeof option->szPassphrase);
    option->nPassphraseLen = d.nPassphraseLen;
    option->OptionCount = d.OptionCount;
    memcpy(option->Option, d.Option, sizeof option->Option);
}

// The machine's answer when it names another machine than the stored choice; an empty answer
// (the device does not know) is no change.
BOOL MachineChanged(const OptionRequestRecord *records, DWORD count, LPCSTR remembered)
{
    for (DWORD i = 0; i < count; i++) {
        char keyword[DEVICE_KEYWORD_BYTES], answer[DEVICE_KEYWORD_BYTES];
        ReadDeviceAnswer(records[i].szOption, keyword);
        if (lstrcmpiA(keyword, kMachineOption) != 0)
            continue;
        ReadDeviceAnswer(records[i].szAnswer, answer);
        char before[DEVICE_KEYWORD_BYTES] = {};
        // Without a stored choice, before stays empty, so any machine the device names counts as a
        // change.
        if (remembered)
            lstrcpynA(before, remembered, sizeof before);
        // The first record for the machine option decides. With "A" stored, the answer "a" is no
        // change and "B" is one.
        return answer[0] && lstrcmpiA(answer, before) != 0;
    }
    return FALSE;
}

}  // namespace

LPCWSTR SheetPrinterName(PageContext *context)
{
    // A fallback context gives no name either, and LocateDevice then stops with
    // LOCATE_NO_ARGUMENT.
    if (!context || !context->pHost || IsFallbackPageContext(context))
        return nullptr;
    return context->pHost->szPrinterName;
}

void AcquireDeviceOptions(HWND page, PageContext *context, LPCSTR address, BOOL interactive, INT32 *declined)
{
    if (declined)
        *declined = 0;
    DeviceOption *option = GetDevOptionPtr(context);
    SheetWorkArea *work = GetSheetWorkArea(context);
    const DeviceOptionDef *defs = g_pDevOptionDefs;
    if (!option || !work || !defs)
        return;
    char remembered[DEVICE_KEYWORD_BYTES] = {};
    LPCSTR chosen = ChosenDevOptionKeyword(option, defs, kMachineOption);
    // The stored machine is noted before the record is touched, to be compared with the device's
    // answer later.
    if (chosen)
        lstrcpynA(remembered, chosen, sizeof remembered);
    DWORD count = DefCount(defs);
    if (count == 0)
        return;
    OptionRequestRecord *records = (OptionRequestRecord *)LocalAlloc(LPTR, count * sizeof(OptionRequestRecord));
    if (!records)
        return;
    // Record i asks about definition i. The storing loop below relies on this shared index.
    for (DWORD i = 0; i < count; i++)
        lstrcpynA(records[i].szOption, defs[i].szKeyword, DEVICE_KEYWORD_BYTES);
    BOOL usb = work->UsbConnection != 0;
    // A network request needs an address, while USB goes by the printer and status handles. If the
    // request fails, the record stays as it was.
    if ((!usb && !address) || !DevLibOptionRequest(usb, GetPrinterHandle(context), work->UsbStatusHandle, address, count, records)) {
        LocalFree(records);
        return;
    }
    // With AutoAcquisition on, a new machine resets the record without a question. With it off, an
    // interactive call asks: yes resets, and any other reply sets *declined and stores nothing. A
    // call that is not interactive skips the reset but still stores the answers.
    if (MachineChanged(records, count, chosen ? remembered : nullptr)) {
        BOOL reset = TRUE;
        if (!option->AutoAcquisition) {
            if (interactive &&
                ShowMessageStrBoxNum(page, MSG_MACHINE_CAPTION, MSG_MACHINE_CHANGED, 0, MB_YESNO | MB_ICONQUESTION, 0,
                                     0) != IDYES) {
                LocalFree(records);
                if (declined)
                    *declined = 1;
                return;
            }
            reset = interactive;
        }
        // The reset has to come before the answers are stored, because it overwrites the whole
        // Option array.
        if (reset) {
            ResetToBuiltInDefaults(option);
            TellChanged(page);
        }
    }
    BOOL changed = FALSE;
    for (DWORD i = 0; i < count; i++) {
        char answer[DEVICE_KEYWORD_BYTES];
        ReadDeviceAnswer(records[i].szAnswer, answer);
        changed |= ChooseDevOptionValue(option, defs, i, answer);
    }
    LocalFree(records);
    if (changed)
        TellChanged(page);
    // The page is refreshed even when no choice changed, and the enable states are updated after
    // the options.
    if (DevicePage && DevicePage->RefreshOptions)
        DevicePage->RefreshOptions(page, context);
    if (DevicePage && DevicePage->UpdateEnableStates)
        DevicePage->UpdateEnableStates(page, context);
}

extern "C" TQ_EXPORT INT32 WINAPI WSAPI_GetAuthDevOption(HANDLE hPrinter, LPCSTR address, DeviceOption *option,
                                                         INT32 *changed)
{
    // On this return *changed is not written; on the later ones it holds at least 0.
    if (!address || !option)
        return 0;
    if (changed)
        *changed = 0;
    WebServiceSession *session = WSAPI_StartupAndGetAuth(hPrinter, address);
    if (!session)
        return 0;
    LPCSTR auth = AuthValueKeyword(WSAPI_GetAuthType(session));
    LPCSTR track = TrackValueKeyword(GetAccountTrackType(session));
    // The session can be closed already, since both keywords are string constants that do not
    // depend on it.
    WSAPI_Cleanup(session);
    if (!auth && !track)
        return 0;
    const DeviceOptionDef *defs = g_pDevOptionDefs;
    BOOL any = FALSE;
    // A null keyword leaves its option untouched: with a known authentication type and unknown
    // tracking, only the first is stored and the call still returns 1.
    for (DWORD i = 0; defs && defs[i].szKeyword[0]; i++) {
        if (auth && lstrcmpiA(defs[i].szKeyword, kAuthOption) == 0)
            any |= ChooseDevOptionValue(option, defs, i, auth);
        else if (track && lstrcmpiA(defs[i].szKeyword, kTrackOption) == 0)
            any |= ChooseDevOptionValue(option, defs, i, track);
    }
    if (changed)
        *changed = any ? 1 : 0;
    // 1 means that the device gave a usable type, even if the definitions have neither option or
    // nothing changed.
    return 1;
}
