// The driver DEVMODE handed out by TQDRLAVC: validity, the working block built from the
// printer's stored settings, DrvConvertDevMode, DrvDeviceCapabilities and the non-interactive
// DocumentProperties answer.
#include "devmode_convert.h"

#include <string.h>
#include <winspool.h>
#include <winver.h>
#include "devmode_check.h"
#include "model_tables.h"
#include "printer_info2.h"
#include "printer_queries.h"
#include "private_devmode.h"
#include "ui_binding.h"

namespace {

// Size of the public DEVMODEW part of the wide-character structure; the driver's own OEM part is
// copied separately, by its offset in DRVDEVMODE.
#define PUBLIC_BYTES 220
#define PRIVATE_CHUNK1 1024
#define HOST_NAME_UNITS 16
#define HOST_NAME_CHARS 15

// One printer-data chunk of at most `offer` bytes; the bytes the spooler reports, or -1.
LONG ReadChunk(HANDLE hPrinter, LPCWSTR name, BYTE *dest, DWORD offer)
{
    // The registry type comes back in `type` but is not examined; success and the byte count
    // decide.
    DWORD type = 0, got = 0;
    if (GetPrinterDataW(hPrinter, (LPWSTR)name, &type, dest, offer, &got) != ERROR_SUCCESS || got > offer)
        return -1;
    return (LONG)got;
}

// The stored private record, only when both chunks are there and add up to its size.
BOOL ReadStoredPrivate(HANDLE hPrinter, PrivateDevMode *priv)
{
    // Both chunks are gathered here first, so `priv` stays untouched unless the whole record could
    // be read.
    BYTE buffer[PRIVATE_DEVMODE_SIZE] = {};
    LONG first = ReadChunk(hPrinter, L"Private DevMode01", buffer, PRIVATE_CHUNK1);
    if (first < 0)
        return FALSE;
    // The second chunk is placed right behind the bytes the first one really delivered and is
    // offered just the remaining room. If the first gives 1000 bytes instead of 1024, the second
    // has to supply PRIVATE_DEVMODE_SIZE - 1000, or the sum test below rejects the pair.
    LONG second = ReadChunk(hPrinter, L"Private DevMode02", buffer + first, PRIVATE_DEVMODE_SIZE - first);
    if (second < 0 || first + second != PRIVATE_DEVMODE_SIZE)
        return FALSE;
    memcpy(priv, buffer, sizeof buffer);
    return TRUE;
}

// File name and product major version of the program the DEVMODE is built for.
void WriteHostStamp(BYTE *devmode)
{
    WCHAR path[MAX_PATH + 1] = {};
    WCHAR name[HOST_NAME_UNITS] = {};
    DWORD version = 0;
    // A NULL module means the executable of the running process, so the stamp names the
    // application that loaded this library, not the library itself.
    DWORD n = GetModuleFileNameW(NULL, path, MAX_PATH);
    // A return equal to MAX_PATH means a truncated path. In that case, as on failure, the name
    // stays empty and the version 0, and both are still written.
    if (n && n < MAX_PATH) {
        LPCWSTR base = path;
        for (LPCWSTR p = path; *p; p++)
            if (*p == L'\\' || *p == L'/')
                base = p + 1;
        // The count given to lstrcpynW includes the terminator: at most 15 characters plus the
        // null fill the 16 units, so "longapplication.exe" is stored as "longapplication".
        lstrcpynW(name, base, HOST_NAME_CHARS + 1);
        DWORD handle = 0;
        DWORD size = GetFileVersionInfoSizeW(path, &handle);
        void *info = size ? LocalAlloc(LPTR, size) : NULL;
        VS_FIXEDFILEINFO *fixed = NULL;
        UINT len = 0;
        if (info && GetFileVersionInfoW(path, 0, size, info) &&
            VerQueryValueW(info, L"\\", (LPVOID *)&fixed, &len) && fixed && len >= sizeof *fixed)
            version = HIWORD(fixed->dwProductVersionMS);
        // `fixed` points into this allocation, so the version has to be taken out before the block
        // is freed.
        LocalFree(info);
    }
    // All 16 units are copied, zero padding included, so a short name leaves nothing behind of a
    // longer one already in the buffer.
    memcpy(devmode + offsetof(DRVDEVMODE, oem.szHostProgram), name, sizeof name);
    memcpy(devmode + offsetof(DRVDEVMODE, oem.dwHostVersion), &version, sizeof version);
}

// Signatures of functions fetched by name from the user-interface library. The casts are
// unchecked, so these types have to change together with the exports.
typedef BOOL(WINAPI *MergeFn)(DEVMODEW *, OEMDEV *, DWORD, const DEVMODEW *, LPCWSTR, const DeviceOption *);
typedef LONG(WINAPI *CapsFn)(DEVMODEW *, OEMDEV *, PrivateDevMode *, DWORD, WORD, PVOID);
typedef BOOL(WINAPI *PresetFn)(LPCWSTR);

// The caller closes the handle. Access 0 passes no defaults and opens with the spooler's default
// rights. A null name is refused here because OpenPrinterW would take it as the local print
// server.
HANDLE OpenByName(LPCWSTR name, ACCESS_MASK access)
{
    PRINTER_DEFAULTSW defaults = {NULL, NULL, access};
    HANDLE h = NULL;
    if (!name || !OpenPrinterW((LPWSTR)name, &h, access ? &defaults : NULL))
        return NULL;
    return h;
}

}  // namespace

// The size is tested before a field is read, then the version, and IsValidDriverDevMode decides
// the rest. A null pointer, a short buffer or a version other than the user-interface library's
// sets ERROR_INVALID_DATA.
BOOL IsValidUiDevMode(const DEVMODEW *dm, SIZE_T cbBuffer)
{
    if (!dm || cbBuffer < sizeof(DEVMODEW)) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    WORD version;
    // Copied bytewise, so `dm` need not be aligned.
    memcpy(&version, (const BYTE *)dm + offsetof(DEVMODEW, dmDriverVersion), sizeof version);
    if (version != GetUiDriverVersion()) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    return IsValidDriverDevMode(dm, cbBuffer, DMCHECK_UI);
}

// Public and private settings are accepted as a pair: if either is missing or invalid, both are
// rebuilt from the defaults.
BOOL ReadPrinterDevMode(DevModeWorkBlock *block, HANDLE hPrinter, LPCWSTR printerName)
{
    // Clearing first means that a stored DEVMODE shorter than the structure leaves zeros behind
    // its end, not old contents.
    memset(&block->dm, 0, sizeof block->dm);
    DWORD copied = 0, size = 0;
    PRINTER_INFO_2W *info = hPrinter ? ReadPrinterInfo2(hPrinter, &size) : NULL;
    if (info && info->pDevMode) {
        // Only what the size fields claim and the spooler's answer holds.
        const BYTE *start = (const BYTE *)info->pDevMode, *end = (const BYTE *)info + size;
        // The answer has to reach as far as dmFields, because dmSize and dmDriverExtra stand just
        // before it and are read next.
        if (start >= (const BYTE *)info && start + offsetof(DEVMODEW, dmFields) <= end) {
            // The smallest of three lengths is copied: the claimed size, what is left of the
            // answer, and the destination. A claim of 220 + 2000 bytes with 1500 left copies 1500,
            // and the validity test below is then given 1500 as its limit.
            DWORD want = (DWORD)info->pDevMode->dmSize + info->pDevMode->dmDriverExtra;
            DWORD have = (DWORD)(end - start);
            copied = want < have ? want : have;
            if (copied > sizeof block->dm)
                copied = sizeof block->dm;
            memcpy(&block->dm, start, copied);
        }
    }
    LocalFree(info);
    if (copied && block->dm.dmPublic.dmSpecVersion == DRV_SPEC_VERSION &&
        IsValidUiDevMode(&block->dm.dmPublic, copied) && ReadStoredPrivate(hPrinter, &block->priv))
        return TRUE;
    // Anything else is rebuilt from the defaults, the stored public part included.
    _UdcResetSelfDMode(block, hPrinter, printerName);
    block->dm.dwSignature = DRVDEVMODE_SIGNATURE;
    UpdateOEMDevChecksum(&block->dm.oem);
    return TRUE;
}

// Writes the private record alone; the public DEVMODE is not stored here. WritePrivateDevModeData
// reports success as 0, which becomes TRUE.
BOOL StorePrivateDevMode(const DevModeWorkBlock *block, HANDLE hPrinter)
{
    if (!block)
        return FALSE;
    return WritePrivateDevModeData(hPrinter, (const BYTE *)&block->priv) == 0;
}

// Starts from the printer's settings, lays the incoming OEM part over them, normalizes, merges and
// copies out. `incoming` is last read by the merge, before the output is written, so both may be
// the same buffer.
BOOL BuildDriverDevMode(void *output, const DEVMODEW *incoming, HANDLE hPrinter, LPCWSTR printerName, DWORD flags)
{
    DevModeWorkBlock *block = (DevModeWorkBlock *)LocalAlloc(LPTR, sizeof(DevModeWorkBlock));
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    ReadPrinterDevMode(block, hPrinter, printerName);
    BOOL valid = TRUE;
    if ((flags & BUILD_MERGE) && incoming) {
        // No buffer length comes with `incoming`, so its own size fields serve as the limit; the
        // caller must really own that many bytes.
        SIZE_T claimed = (SIZE_T)incoming->dmSize + incoming->dmDriverExtra;
        valid = incoming->dmSpecVersion == DRV_SPEC_VERSION && IsValidUiDevMode(incoming, claimed);
        if (valid) {
            const DRVDEVMODE *in = (const DRVDEVMODE *)incoming;
            // Just the OEM part and the eight bytes from dwSignature on are taken over directly.
            // The public fields are left to Prc_MergeDMode, which receives `incoming` itself.
            memcpy(&block->dm.oem, &in->oem, sizeof block->dm.oem);
            memcpy(&block->dm.dwSignature, &in->dwSignature, 8);
        }
        NormalizeDevMode(block, hPrinter, printerName);
        MergeFn merge = (MergeFn)GetUiProc("Prc_MergeDMode");
        if (merge)
            merge(&block->dm.dmPublic, &block->dm.oem, 0, incoming, printerName, &block->priv.devOption);
    } else {
        NormalizeDevMode(block, hPrinter, printerName);
    }
    BYTE *out = (BYTE *)output;
    if ((flags & BUILD_COPY_DEVMODE) && out) {
        memmove(out, &block->dm.dmPublic, PUBLIC_BYTES);
        if (valid)
            memmove(out + offsetof(DRVDEVMODE, oem), &block->dm.oem, sizeof(OEMDEV) + 8);
    }
    if ((flags & BUILD_COPY_BLOCK) && out)
        memmove(out, block, sizeof *block);
    LocalFree(block);
    if (out) {
        // The stamp changes fields inside the OEM part, so the checksum has to be computed after
        // it. Both use DRVDEVMODE offsets from the start of the output, so for a whole block `dm`
        // must stay the first member of DevModeWorkBlock.
        WriteHostStamp(out);
        UpdateOEMDevChecksum((OEMDEV *)(out + offsetof(DRVDEVMODE, oem)));
    }
    return TRUE;
}

// Needs a handle that may write printer data. The result of the write is not checked; if it fails,
// the record stays for the next use.
void ConsumeEasySetFirstOEMDev(HANDLE hPrinter)
{
    // The installation preset is used once: a record of the exact size is replaced by a single byte.
    if (ReadPrinterOEMDEV(hPrinter, L"EasySetFirstOEMDev", NULL)) {
        BYTE zero = 0;
        SetPrinterDataW(hPrinter, (LPWSTR)L"EasySetFirstOEMDev", REG_BINARY, &zero, 1);
    }
}

BOOL EnsurePrinterDefaultDevMode(HANDLE hPrinter, DEVMODEW *dm)
{
    // Level 8 carries just the printer's global default DEVMODE, while level 2 carries the full
    // printer record, which is then written back with pDevMode as its one change.
    DWORD level = GetWindowsVersionCode() == 102 ? 2 : 8;
    DWORD needed = 0;
    // The call without a buffer is expected to fail with ERROR_INSUFFICIENT_BUFFER and a size; any
    // other outcome ends the attempt.
    if (GetPrinterW(hPrinter, level, NULL, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || !needed)
        return FALSE;
    BYTE *info = (BYTE *)LocalAlloc(LPTR, needed);
    if (!info) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    BOOL result = GetPrinterW(hPrinter, level, info, needed, &needed);
    if (result) {
        // A default that already exists is left alone and counts as success. Otherwise `dm` is
        // merely lent to SetPrinterW and remains the caller's.
        DEVMODEW **slot = level == 2 ? &((PRINTER_INFO_2W *)info)->pDevMode : &((PRINTER_INFO_8W *)info)->pDevMode;
        if (!*slot) {
            *slot = dm;
            result = SetPrinterW(hPrinter, level, info, 0);
        }
    }
    LocalFree(info);
    return result;
}

namespace {

// The driver's DEVMODE for the named printer into pdmOut: the application's merged in, or the
// printer's default (with the factory presets in place and the first preset's record used up).
BOOL ConvertForPrinter(LPWSTR printerName, const DEVMODEW *pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded, BOOL asDefault)
{
    // Without the printer description there are no settings to give (nor presets to provision).
    if (!ModelDescriptionLoaded())
        return FALSE;
    HANDLE h = OpenByName(printerName, 0);
    if (!h) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BOOL built;
    if (asDefault) {
        // A value that cannot be read and a stored 0 both mean that the presets are not yet in
        // place.
        DWORD provisioned = 0, type = 0, got = 0;
        if (GetPrinterDataW(h, (LPWSTR)L"SetEasySetPreset", &type, (BYTE *)&provisioned, sizeof provisioned, &got) !=
                ERROR_SUCCESS ||
            provisioned == 0) {
            PresetFn preset = (PresetFn)GetUiProc("SetEasySetPreset");
            if (preset)
                preset(printerName);
        }
        // The defaults are built before the preset record is disarmed; the other way round they
        // would miss it.
        built = BuildDriverDevMode(pdmOut, NULL, h, printerName, BUILD_COPY_DEVMODE);
        // Disarming needs administer access, which the first handle did not ask for. A user
        // without that right still gets the defaults, and the record remains.
        HANDLE admin = OpenByName(printerName, PRINTER_ACCESS_ADMINISTER);
        if (admin) {
            ConsumeEasySetFirstOEMDev(admin);
            ClosePrinter(admin);
        }
    } else {
        built = BuildDriverDevMode(pdmOut, pdmIn, h, printerName, BUILD_MERGE | BUILD_COPY_DEVMODE);
    }
    ClosePrinter(h);
    // Without a working block nothing was written: not a success.
    if (!built) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    *pcbNeeded = DRVDEVMODE_SIZE;
    return TRUE;
}

}  // namespace

extern "C" TQ_EXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded,
                                                  DWORD fMode)
{
    if (fMode == CDM_CONVERT) {
        if (!pdmIn || !pdmOut || !pcbNeeded) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if (*pcbNeeded < DRVDEVMODE_SIZE) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        return ConvertForPrinter(pPrinterName, pdmIn, pdmOut, pcbNeeded, FALSE);
    }
    if (fMode == CDM_DRIVER_DEFAULT) {
        if (!pcbNeeded) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // A null output or too small a size is answered with the required size, so a caller can
        // ask first, allocate, and call again.
        if (*pcbNeeded < DRVDEVMODE_SIZE || !pdmOut) {
            *pcbNeeded = DRVDEVMODE_SIZE;
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        return ConvertForPrinter(pPrinterName, NULL, pdmOut, pcbNeeded, TRUE);
    }
    // Any other mode, CDM_CONVERT351 included, is refused.
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

extern "C" TQ_EXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE hPrinter, PWSTR pDeviceName, WORD iDevCap, PVOID pvOutput,
                                             PDEVMODEW pDevMode)
{
    if (!ModelDescriptionLoaded())
        return GDI_ERROR;
    DevModeWorkBlock *block = (DevModeWorkBlock *)LocalAlloc(LPTR, sizeof(DevModeWorkBlock));
    if (!block)
        return GDI_ERROR;
    DWORD result = GDI_ERROR;
    // The whole block is requested because the capability function also takes the private record,
    // which a plain DEVMODE copy does not contain. A null pDevMode skips the merge and describes
    // the printer's own settings.
    if (BuildDriverDevMode(block, pDevMode, hPrinter, pDeviceName, BUILD_MERGE | BUILD_COPY_BLOCK)) {
        CapsFn caps = (CapsFn)GetUiProc("Prc_DeviceCapabilities");
        if (caps)
            result = (DWORD)caps(&block->dm.dmPublic, &block->dm.oem, &block->priv, 0, iDevCap, pvOutput);
    }
    LocalFree(block);
    return result;
}

LONG CopyDocumentDevMode(DOCUMENTPROPERTYHEADER *header)
{
    if (!header) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    header->cbOut = DRVDEVMODE_SIZE;
    // Without an output buffer the call is a size query, whatever the mode flags say.
    if (!header->pdmOut)
        return DRVDEVMODE_SIZE;
    if (header->fMode & (DM_UPDATE | DM_COPY)) {
        // Without the user-interface library there are no settings to give: a bare header
        // would pass for the driver's settings.
        if (!GetUiProcLibrary()) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return -1;
        }
        // Nor without the printer description (missing, or damaged: ERROR_INVALID_DATA).
        if (!ModelDescriptionLoaded())
            return -1;
        // `pdmIn` is merged whenever it is not null; DM_IN_BUFFER is not consulted here.
        if (!BuildDriverDevMode(header->pdmOut, header->pdmIn, header->hPrinter, header->pszPrinterName,
                                BUILD_MERGE | BUILD_COPY_DEVMODE))
            return -1;
        return IDOK;
    }
    // Neither DM_UPDATE nor DM_COPY was asked for: success, with the output buffer left unwritten.
    return IDOK;
}
