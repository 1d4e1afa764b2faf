// Job start: the device's print-data passphrase kept enciphered in the job's device options, and
// the job owner's values (credentials, middle-server input, job identifier) that the renderer
// reads back from the owner's key.
#include <string.h>
#include <windows.h>
#include <strsafe.h>
#include <winspool.h>

#include "auth_verify.h"
#include "cipher.h"
#include "crypto_wipe.h"
#include "docevent/doc_event_steps.h"
#include "docevent/job_block.h"
#include "docevent/job_start.h"
#include "job_owner_key.h"
#include "printer_queries.h"
#include "private_escapes.h"
#include "ui_binding.h"
#include "ui_utils.h"
#include "user_registry.h"
#include "web_service_api.h"


// Moves credentials and the device's passphrase between the job block, the renderer and the job
// owner's registry key. The passphrase path fetches the text from the device, enciphers it into
// the device options and sends those options back with an escape. The registry path packs the
// settings' credentials into one fixed-size record and writes it beside the middle-server input
// and the job identifier. Each function wipes the clear or credential-bearing buffers it fills
// itself, while block copies are wiped by FreeJobBlock.
void BuildUserAuthRecord(UserAuthRecord *record, const OEMDEV *oem)
{
    // The record is later written to the registry whole, so bytes behind short texts must be zero
    // rather than leftover stack contents.
    memset(record, 0, sizeof *record);
    record->byUserType = oem->byUserType;
    // The fields sit at odd offsets: copied through an aligned buffer, up to the terminator.
    WCHAR name[ARRAYSIZE(oem->szAuthUserName)] = {};
    // One character less than the buffer is copied, so the zero at its end survives and lstrlenW
    // stops even if the field has no terminator.
    memcpy(name, oem->szAuthUserName, sizeof name - sizeof(WCHAR));
    memcpy(record->szUserName, name, (size_t)lstrlenW(name) * sizeof(WCHAR));
    // Passwords are copied as raw bytes at the full width of the record's field with their length
    // kept beside them, not as terminated text.
    memcpy(record->szUserPass, oem->szAuthUserPass, sizeof record->szUserPass);
    record->nUserPassLen = oem->nAuthUserPassLen;
    CopyAnsiField(record->szDepartmentName, oem->szDepartmentName, sizeof record->szDepartmentName);
    memcpy(record->szDepartmentPass, oem->szDepartmentPass, sizeof record->szDepartmentPass);
    record->nDepartmentPassLen = oem->nDepartmentPassLen;
    record->nServerSetting = oem->nAuthServer;
    CopyAnsiField(record->szTreeDomainName, oem->szTreeDomainName, sizeof record->szTreeDomainName);
    CopyAnsiField(record->szExpenseCode, oem->szExpenseCode, sizeof record->szExpenseCode);
    memcpy(record->szExpensePass, oem->szExpensePass, sizeof record->szExpensePass);
    record->nExpensePassLen = oem->nExpensePassLen;
}

// On entry *length is the size of the passphrase buffer, terminator included, and a size of zero
// or less is refused. Unless the device answers, passphrase, *length and *kind stay as the caller
// set them.
INT32 GetPrinterPassphrase(HANDLE hPrinter, DeviceOption *options, OEMDEV *oem, LPSTR passphrase, INT32 *length,
                           INT32 *kind, PFN_WSAPI_GetEncryption getEncryption, PortAddressMemo *port)
{
    if (!getEncryption || !options || !passphrase || !length || *length <= 0)
        return 0;
    CHAR address[AUTH_ADDRESS_BYTES];
    GetAcquisitionDeviceAddress(hPrinter, options, address, port);
    if (!address[0])
        return 0;
    PrinterEncryptionSetting answer;
    memset(&answer, 0, sizeof answer);
    INT32 got = 0;
    getEncryption(NULL, hPrinter, address, options, oem, &got, (BYTE *)&answer);
    if (got) {
        // One byte longer than the answer's field, so a type text that fills the field is still
        // terminated.
        CHAR type[sizeof answer.keyType + 1] = {};
        memcpy(type, answer.keyType, sizeof answer.keyType);
        if (kind)
            *kind = GetEncryptionKeyTypeCode(type);
        // The text is cut twice: to PASSPHRASE_TEXT_MAX, then to the buffer less its terminator.
        // With a 73-byte buffer a 30-character passphrase gives 20; with an 8-byte buffer it gives
        // 7.
        INT32 n = (INT32)strnlen(answer.passphrase, PASSPHRASE_TEXT_MAX);
        if (n > *length - 1)
            n = *length - 1;
        memcpy(passphrase, answer.passphrase, (size_t)n);
        passphrase[n] = 0;
        *length = n;
    }
    // Wiped also when got is 0, since the call may have written part of an answer.
    CryptoWipe(&answer, sizeof answer);
    return got;
}

// Works on a local buffer that is enciphered in place, so the caller's text is not changed. The
// result is 0 in every case; what was stored shows only in the options.
INT32 StorePassphrase(HANDLE hPrinter, LPCSTR passphrase, INT32 length, INT32 kind, DeviceOption *options)
{
    if (!options)
        return 0;
    CHAR text[PASSPHRASE_BUFFER_BYTES] = {};
    if (passphrase && length > 0)
        memcpy(text, passphrase, (size_t)(length < PASSPHRASE_TEXT_MAX ? length : PASSPHRASE_TEXT_MAX));
    // DES fills the text with '+' to its whole length, so an empty passphrase is stored as well;
    // without a cipher the stored length is the text's.
    INT32 stored = EncipherPassword(hPrinter, text, sizeof text);
    // A negative or oversized length counts as nothing stored. The largest accepted value, 72,
    // leaves the last byte for the terminator.
    if (stored < 0 || stored > PASSPHRASE_BUFFER_BYTES - 1)
        stored = 0;
    text[stored] = 0;
    if (stored > 0) {
        // No byte of an earlier, longer passphrase stays behind the new one.
        memset(options->szPassphrase, 0, sizeof options->szPassphrase);
        memcpy(options->szPassphrase, text, (size_t)stored);
        options->nPassphraseLen = (SHORT)stored;
    }
    // When nothing was stored, the earlier passphrase bytes and length stay in the options, but
    // this flag is cleared. A factory-default passphrase that was stored gives 0 as well.
    options->EncryptionKey = kind == PASSPHRASE_USER_DEFINED && stored > 0 ? 1 : 0;
    CryptoWipe(text, sizeof text);
    return 0;
}

// Checks every condition before contacting the device, so a job that does not need the passphrase
// costs no network query.
BOOL RefreshPrintDataPassphrase(HANDLE hPrinter, DeviceOption *options, OEMDEV *oem, BOOL needCipher,
                                PortAddressMemo *port)
{
    if (!options || !GetUiProcLibrary() || !g_pModelInfo || !g_pModelInfo->EncryptionKey || !options->AutoAcquisition)
        return FALSE;
    if (needCipher && GetCipherSettings()->EncryptionKind == CIPHER_KIND_NONE)
        return FALSE;
    // The function may be missing from the library; GetPrinterPassphrase then returns 0 and the
    // options stay untouched.
    PFN_WSAPI_GetEncryption fetch = (PFN_WSAPI_GetEncryption)(void *)GetUiProc("WSAPI_GetEncryption");
    CHAR passphrase[PASSPHRASE_BUFFER_BYTES] = {};
    INT32 length = sizeof passphrase, kind = PASSPHRASE_NONE;
    BOOL got = GetPrinterPassphrase(hPrinter, options, oem, passphrase, &length, &kind, fetch, port) != 0;
    if (got)
        StorePassphrase(hPrinter, passphrase, length, kind, options);
    CryptoWipe(passphrase, sizeof passphrase);
    return got;
}

// The options are sent back even if no passphrase was obtained; they then go back as they were
// read. 0 means only that the block could not be read.
int SendPrintDataPassphrase(HANDLE hPrinter, HDC hdc, PortAddressMemo *port)
{
    BYTE *block = ReadJobBlock(hdc);
    if (!block)
        return 0;
    DeviceOption *options = JobBlockDeviceOption(block);
    int result = 1;
    // The job's copy goes to the renderer only: a clear passphrase may travel there.
    RefreshPrintDataPassphrase(hPrinter, options, JobBlockOemDev(block), FALSE, port);
    ExtEscape(hdc, ESC_REPLACE_DEVICE_OPTION, DEVICE_OPTION_SIZE, (LPCSTR)options, 0, NULL);
    FreeJobBlock(block);
    return result;
}

// Returns the error of the last needed step: building the path, opening the key or writing
// DriverJobId. It also returns 0, having written nothing, when the vendor name or the block cannot
// be had.
LONG WriteJobOwnerValues(HANDLE hPrinter, HDC hdc, LPCSTR driverJobId)
{
    WCHAR vendor[UI_PRINTER_NAME_UNITS] = {}, printer[UI_PRINTER_NAME_UNITS] = {}, driver[DRIVER_NAME_UNITS] = {};
    if (!GetUiCompanyName(vendor, ARRAYSIZE(vendor)))
        return 0;
    // The results of both name queries are not looked at; the zeroed buffers stand in as empty
    // names if a query leaves them alone.
    GetPrinterNameOfHandle(hPrinter, printer);
    GetDriverNameText(hPrinter, driver);
    BYTE *block = ReadJobBlock(hdc);
    if (!block)
        return 0;
    // The block is kept to the end: the middle-server input is written from it.
    const OEMDEV *oem = JobBlockOemDev(block);
    UserAuthRecord record;
    BuildUserAuthRecord(&record, oem);
    DWORD jobId = JobBlockU32(block, JOB_BLOCK_START_DOC_JOB_ID);

    // Leading backslashes would be taken as key separators in the path, so \\server\printer
    // continues as server\printer.
    LPCWSTR name = printer;
    while (*name == L'\\')
        name++;
    WCHAR qualified[PRINTER_KEY_NAME_CHARS];
    // If no name qualified for the job can be formed, the plain printer name is used, cut to the
    // buffer.
    if (GetJobPrinterKeyName(name, hPrinter, jobId, qualified, ARRAYSIZE(qualified)) != ERROR_SUCCESS)
        lstrcpynW(qualified, name, ARRAYSIZE(qualified));
    WCHAR path[USER_KEY_PATH_CHARS];
    HKEY key = NULL;
    // This stays the result when the path does not fit its buffer, because the key is then never
    // opened.
    LONG error = ERROR_INSUFFICIENT_BUFFER;
    if (SUCCEEDED(StringCchPrintfW(path, ARRAYSIZE(path), L"Software\\%s\\%s\\%s", vendor, driver, qualified)))
        error = OpenJobOwnerRegKey(hPrinter, jobId, path, &key);
    if (error == ERROR_SUCCESS) {
        LONG auth = RegSetValueExW(key, L"UserAuth", 0, REG_BINARY, (const BYTE *)&record, sizeof record);
        LONG ms = RegSetValueExW(key, L"UserAuth_MiddleServer", 0, REG_BINARY, (const BYTE *)&oem->MiddleServerInput,
                                 sizeof(MiddleServerInputRec));
        // Set to 1 if at least one of the two credential values was written. Their own errors are
        // not returned; this value is the trace they leave.
        DWORD set = auth == ERROR_SUCCESS || ms == ERROR_SUCCESS ? 1 : 0;
        RegSetValueExW(key, L"UserAuthSet", 0, REG_DWORD, (const BYTE *)&set, sizeof set);
        // Exactly DRIVER_JOB_ID_BYTES are read, so driverJobId must point to a buffer of that size
        // even when the identifier is shorter.
        error = RegSetValueExW(key, L"DriverJobId", 0, REG_BINARY, (const BYTE *)driverJobId, DRIVER_JOB_ID_BYTES);
        RegCloseKey(key);
    }
    CryptoWipe(&record, sizeof record);
    FreeJobBlock(block);
    return error;
}
