// Authentication kinds, field states, password fields, the access number, the e-mail cut, the
// missing-credentials test and the device's server names.
#include "auth_settings.h"

#include <string.h>
#include "cipher.h"
#include "crypto_wipe.h"
#include "dialog_routines.h"
#include "web_service_session.h"

// Turns the device's answer or the chosen device options into authentication and account-track
// kinds, and these kinds into the enabled state of dialog controls. GetUserAuthKind and
// GetAccountTrackKind run first, as GetUserAuthStates takes their results. Passwords pass through
// a wiped scratch buffer on their way into a settings field. ApplyDeviceServerNames must mark the
// server rows before ServerRowText can show them as reported.
#define PASSWORD_SCRATCH_BYTES 160

// Gate for both kind functions: when it holds, the device's answer is final and the options are
// not consulted, even if that answer means off.
static BOOL DeviceAnswers(const DeviceOption *options, const AuthDeviceAnswer *device)
{
    return options && (BYTE)options->AutoAcquisition && device && device->reached;
}

static BOOL Option(const DeviceOption *options, const DeviceOptionDef *defs, LPCSTR option, LPCSTR value)
{
    return options && defs && IsDevOptionValue(options, defs, option, value);
}

INT GetUserAuthKind(const ModelInfo *model, const DeviceOption *options, const DeviceOptionDef *defs,
                    const AuthDeviceAnswer *device)
{
    if (DeviceAnswers(options, device)) {
        switch (device->authType) {
        case WS_AUTH_SERVER: return USER_AUTH_SERVER;
        case WS_AUTH_DEVICE: return USER_AUTH_DEVICE;
        default: return USER_AUTH_OFF;
        }
    }
    if (Option(options, defs, "DevUserAuthentication", "DevUserAuthentic_Engin"))
        return USER_AUTH_DEVICE;
    if (Option(options, defs, "DevUserAuthentication", "DevUserAuthentic_GeneralSV"))
        return USER_AUTH_SERVER;
    // Without InterimAuthenticSetting in the model, or without a model, this choice reads as off.
    if (Option(options, defs, "DevUserAuthentication", "DevUserAuthentic_InterSV"))
        return model && model->InterimAuthenticSetting ? USER_AUTH_MIDDLE_SERVER : USER_AUTH_OFF;
    return USER_AUTH_OFF;
}

INT GetAccountTrackKind(const DeviceOption *options, const DeviceOptionDef *defs, const AuthDeviceAnswer *device)
{
    if (DeviceAnswers(options, device)) {
        WORD t = device->trackType;
        return t == TRACK_ACCOUNT_PASSWORD || t == TRACK_PASSWORD || t == TRACK_WITH_USER ? t : 0;
    }
    if (!options || !defs)
        return 0;
    // Any choice other than the disabled one yields 1; kinds above 1 can come only from the
    // device.
    return Option(options, defs, "DevAccountTrack", "DevAccountTrack_Dis") ? 0 : 1;
}

void GetUserAuthStates(const ModelInfo *model, INT userKind, INT trackKind, INT userType, BOOL reached,
                       UserAuthStates *states)
{
    memset(states, 0, sizeof *states);
    states->userAuthOn = userKind >= USER_AUTH_DEVICE && userKind <= USER_AUTH_MIDDLE_SERVER;
    states->radios = states->userAuthOn;
    states->userFields = states->userAuthOn && userType == 1;
    states->serverShown = model && model->AuthenticationServerSetting;
    states->server = states->serverShown && (userKind == USER_AUTH_SERVER || userKind == USER_AUTH_MIDDLE_SERVER);
    // Kind 4 enables the department fields only with user authentication on, kind 3 only with it
    // off; 1 and 2 do so in both cases.
    if (states->userAuthOn)
        states->department = trackKind == 1 || trackKind == 2 || trackKind == 4;
    else
        states->department = trackKind >= 1 && trackKind <= 3;
    states->verifyShown = model && model->AuthenticationVerify;
    states->verify = states->verifyShown && reached && (userKind != 0 || trackKind != 0);
}

INT32 StoreDialogPassword(HANDLE hPrinter, LPCSTR text, CHAR *field, INT32 size, SHORT *length)
{
    CHAR scratch[PASSWORD_SCRATCH_BYTES] = {};
    INT32 cipher = 0;
    if (text && text[0]) {
        lstrcpynA(scratch, text, sizeof scratch);
        cipher = EncipherPassword(hPrinter, scratch, sizeof scratch);
        // A result longer than the field is dropped whole, since a truncated cipher could not be
        // deciphered later.
        if (cipher < 0 || cipher > size)
            cipher = 0;
    }
    // Clears all of the field, not just the new length, so a shorter cipher leaves no tail of an
    // earlier one.
    memset(field, 0, (size_t)size);
    if (cipher > 0)
        memcpy(field, scratch, (size_t)cipher);
    *length = (SHORT)cipher;
    CryptoWipe(scratch, sizeof scratch);
    return cipher;
}

void ShowDialogPassword(HANDLE hPrinter, const CHAR *field, INT32 size, SHORT length, LPSTR text, INT32 capacity)
{
    memset(text, 0, (size_t)capacity);
    // Capacity must exceed the field size, which keeps room for a terminator after a full field. A
    // refused call leaves the text empty.
    if (length <= 0 || length > size || capacity <= size)
        return;
    memcpy(text, field, (size_t)length);
    // Deciphering happens in place, so a failure must wipe what was copied or the dialog would
    // show cipher bytes.
    if (DecipherPassword(hPrinter, text, length, capacity) <= 0)
        CryptoWipe(text, (SIZE_T)capacity);
    text[capacity - 1] = 0;
}

INT EmailCutLength(LPCSTR text, INT length, INT limit)
{
    if (!text || length <= limit)
        return length;
    // The cut must not split a double-byte character: find where the characters start.
    INT at = 0, last = 0;
    // Steps by whole characters; last is the start of the latest one. With limit 4 and a single
    // byte followed by two double-byte characters (length 5), at runs 1, 3, 5 and last ends at 3,
    // so the cut is 3. When at lands exactly on the limit, the limit itself is returned.
    while (at < limit) {
        last = at;
        at += IsDBCSLeadByte((BYTE)text[at]) && at + 1 < length ? 2 : 1;
    }
    return at > limit ? last : limit;
}

BOOL IsAuthCredentialMissing(const ModelInfo *model, const DeviceOption *options, const DeviceOptionDef *defs,
                             const OEMDEV *oem)
{
    // A middle-server choice leaves nothing missing whether the model offers middle-server
    // authentication (its own form asks) or not (the choice reads as off): the model decides nothing.
    (void)model;
    if (!options || !defs || !oem)
        return FALSE;
    if (IsDevOptionValue(options, defs, "DevUserAuthentication", "DevUserAuthentic_Dis"))
        return FALSE;
    if (IsDevOptionValue(options, defs, "DevUserAuthentication", "DevUserAuthentic_InterSV"))
        return FALSE;   // satisfied by the middle server's own form, or off without it
    if (oem->byUserType == 0)
        return FALSE;
    // Reached for user types other than 0: only type 1 with a name counts as complete.
    return !(oem->byUserType == 1 && oem->szAuthUserName[0]);
}

BOOL IsServerRowReported(const BYTE *row)
{
    return row && row[SERVER_ROW_REPORTED_AT];
}

void ApplyDeviceServerNames(OptionTable *rows, const AuthCapability *capability)
{
    if (!rows || !capability || rows->entrySize != OPTION_ENTRY_SERVER)
        return;
    // The count comes from the device; holding it to 0..20 keeps next inside the servers array.
    INT count = capability->serverCount < 0 ? 0 : capability->serverCount;
    if (count > WS_SERVERS_MAX)
        count = WS_SERVERS_MAX;
    INT next = 0;
    for (DWORD i = 0; i < rows->capacity && next < count; i++) {
        BYTE *row = OptionTableEntry(rows, i);
        if (!row || !row[offsetof(OptionEntry, szKeyword)])
            break;
        const AuthServerEntry &entry = capability->servers[next];
        // next advances only on a match, so entries must ascend. With servers 1 and 3, row 0 takes
        // the first, row 1 is passed over (2 is not 3) and row 2 takes the second.
        if ((INT)i + 1 != entry.number)
            continue;
        WCHAR name[OPTION_NAME_LONG] = {};
        // A name may fill all 32 bytes without a terminator; the extra zero byte supplies it.
        CHAR utf8[WS_SERVER_NAME_BYTES + 1] = {};
        memcpy(utf8, entry.name, WS_SERVER_NAME_BYTES);
        // A name that fails to convert becomes empty, yet the row is still marked, so
        // ServerRowText leaves it out of the list.
        if (!MultiByteToWideChar(CP_UTF8, 0, utf8, -1, name, OPTION_NAME_LONG))
            name[0] = 0;
        name[OPTION_NAME_LONG - 1] = 0;
        SetOptionEntryName(row, rows->entrySize, name);
        row[SERVER_ROW_REPORTED_AT] = 1;
        next++;
    }
}

BOOL ServerRowText(const BYTE *row, LPWSTR text, INT cch)
{
    WCHAR name[OPTION_NAME_LONG + 1] = {};
    GetOptionEntryName(row, OPTION_ENTRY_SERVER, name, OPTION_NAME_LONG);
    name[OPTION_NAME_LONG - 1] = 0;
    if (IsServerRowReported(row)) {
        if (!name[0])
            return FALSE;
        // The asterisk and at most 46 characters of the name make 47 in all.
        wsprintfW(text, L"*%.46s", name);
        return TRUE;
    }
    lstrcpynW(text, name, cch < OPTION_NAME_LONG ? cch : OPTION_NAME_LONG);
    return TRUE;
}
