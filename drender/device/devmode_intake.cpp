// DEVMODE intake of the renderer: stored default, rebuild, merge of the application's DEVMODE.
#include "device/devmode_intake.h"

#include <string.h>
#include <winspool.h>
#include "devmode_check.h"
#include "devmode_merge.h"
#include "device_option_defs.h"
#include "length_ranges.h"
#include "model_defaults.h"
#include "model_info.h"
#include "oemdev_table.h"
#include "option_list.h"
#include "paper_extent.h"
#include "paper_geometry.h"
#include "printer_info2.h"
#include "printer_offers.h"
#include "private_devmode.h"
#include "device/renderer_model.h"
#include "paper_size_list.h"
#include "setting_checks.h"
#include "setting_groups.h"
#include "settings_entry.h"
#include "settings_queries.h"

namespace {

#define PRIVATE_PART1_SIZE 1024
#define DEVICE_NAME_KEEP 31
#define PRINTER_NAME_MAX 260
#define BUILT_IN_FIELDS 0x2003F0F      // orientation to colour, resolution, TrueType, media type

typedef BOOL(WINAPI *PFN_UdcResetSelfDMode)(void *block, HANDLE hPrinter, LPCWSTR printerName);

// Public fields by dmFields bit and the end of the field: a bit whose field lies beyond the
// caller's dmSize is dropped.
struct PublicField {
    DWORD flag;
    WORD end;
};
#define PF(flag, field) {flag, (WORD)(offsetof(DEVMODEW, field) + sizeof(((DEVMODEW *)0)->field))}
const PublicField kPublicFields[] = {
    PF(DM_ORIENTATION, dmOrientation),   PF(DM_PAPERSIZE, dmPaperSize),
    PF(DM_PAPERLENGTH, dmPaperLength),   PF(DM_PAPERWIDTH, dmPaperWidth),
    PF(DM_COPIES, dmCopies),             PF(DM_DEFAULTSOURCE, dmDefaultSource),
    PF(DM_PRINTQUALITY, dmPrintQuality), PF(DM_DUPLEX, dmDuplex),
    PF(DM_YRESOLUTION, dmYResolution),   PF(DM_MEDIATYPE, dmMediaType),
};
#undef PF

// The application's public part, read no further than its dmSize; fields it does not hold
// lose their dmFields bits.
void ReadPublicPart(const DEVMODEW *app, DEVMODEW *out)
{
    memset(out, 0, sizeof *out);
    WORD size;
    memcpy(&size, (const BYTE *)app + offsetof(DEVMODEW, dmSize), sizeof size);
    if (size > sizeof *out)
        size = sizeof *out;
    if (size < offsetof(DEVMODEW, dmFields) + sizeof out->dmFields)
        return;   // not even dmFields: nothing is named
    memcpy(out, app, size);
    for (const PublicField &f : kPublicFields)
        if (f.end > size)
            out->dmFields &= ~f.flag;
}

// Copies the printer's default DEVMODE, at most the block's DEVMODE size; FALSE without one.
BOOL ReadStoredDevmode(DevModeWorkBlock *block, HANDLE hPrinter)
{
    DWORD size = 0;
    PRINTER_INFO_2W *info = ReadPrinterInfo2(hPrinter, &size);
    if (!info)
        return FALSE;
    BOOL ok = FALSE;
    if (size >= sizeof(PRINTER_INFO_2W) && info->pDevMode) {
        const DEVMODEW *dm = info->pDevMode;
        SIZE_T copy = (SIZE_T)dm->dmSize + dm->dmDriverExtra;
        if (copy > sizeof block->dm)
            copy = sizeof block->dm;
        memcpy(&block->dm, dm, copy);
        ok = TRUE;
    }
    LocalFree(info);
    return ok;
}

// Both "Private DevMode" values, which must make up exactly the whole device record.
BOOL ReadStoredDeviceRecord(DevModeWorkBlock *block, HANDLE hPrinter)
{
    static const struct {
        LPCWSTR name;
        DWORD at, size;
    } kParts[] = {{L"Private DevMode01", 0, PRIVATE_PART1_SIZE},
                  {L"Private DevMode02", PRIVATE_PART1_SIZE, PRIVATE_DEVMODE_SIZE - PRIVATE_PART1_SIZE}};
    DWORD total = 0;
    for (const auto &part : kParts) {
        WCHAR name[32];
        lstrcpynW(name, part.name, ARRAYSIZE(name));
        DWORD type = 0, got = 0;
        if (GetPrinterDataW(hPrinter, name, &type, (LPBYTE)&block->priv + part.at, part.size, &got) != ERROR_SUCCESS)
            return FALSE;
        total += got;
    }
    return total == PRIVATE_DEVMODE_SIZE;
}

// The printer-interface library's rebuild of the whole base; FALSE when it is not there or fails.
BOOL RebuildThroughUiLibrary(DevModeWorkBlock *block, HANDLE hPrinter, LPCWSTR printerName)
{
    WCHAR path[PDD_PATH_LEN];
    if (!PddCompanionPath(g_hModule, L"TQDRLAVC.DLL", path))
        return FALSE;
    HMODULE ui = LoadLibraryW(path);
    if (!ui)
        return FALSE;
    PFN_UdcResetSelfDMode fn = (PFN_UdcResetSelfDMode)(void *)GetProcAddress(ui, "_UdcResetSelfDMode");
    BOOL ok = fn && fn(block, hPrinter, printerName);
    FreeLibrary(ui);
    return ok;
}

void Stamp(DevModeWorkBlock *block)
{
    block->dm.dwSignature = DRVDEVMODE_SIGNATURE;
    UpdateOEMDevChecksum(&block->dm.oem);
}

const PaperSizeEntry *ListedPaper(INT32 code)
{
    const ModelInfo *model = g_pModelInfo;
    return model ? (const PaperSizeEntry *)OptionListFindOwnId(model->PaperSizeList, code) : NULL;
}

}  // namespace

BOOL KeepListedResolution(OEMDEV *oem)
{
    const ModelInfo *model = g_pModelInfo;
    if (!model || !model->ResolutionList || !((const ResolutionEntry *)model->ResolutionList)[0].head.szKeyword[0])
        return FALSE;
    const ResolutionEntry *list = (const ResolutionEntry *)model->ResolutionList;
    INT32 count = 0;
    for (; list[count].head.szKeyword[0]; count++)
        if (list[count].nResoH == oem->nResoH && list[count].nResoV == oem->nResoV)
            return FALSE;
    INT32 i = DefaultResolutionIndex >= 0 && DefaultResolutionIndex < count ? DefaultResolutionIndex : 0;
    oem->nResoH = list[i].nResoH;
    oem->nResoV = list[i].nResoV;
    oem->nResoHV = list[i].nResoHV;
    oem->nResoBit = list[i].nBits;
    oem->byResolution = (BYTE)i;
    return TRUE;
}

UINT KeepOfferedValues(OEMDEV *oem, HANDLE hPrinter)
{
    if (!g_pModelInfo)
        return 0;
    // A paper of the model's list prints at its own size and margins: no dialog sets a record's
    // own, and other ones would shrink the page to nothing or cut it.
    const PaperSizeEntry *paper = ListedPaper(oem->nPaperSize);
    UINT changed = paper && SetListedPaperExtents(oem, paper) ? 1 : 0;
    // A custom paper or form prints at the size of the printer's entry, a watermark chosen by its
    // list position (or one with a field no dialog gives) as the printer's entry: both read only
    // for a record that needs them. The lengths' limits are the description's.
    const PrinterOffers offers(hPrinter, oem);
    const SettingCheckSources sources = offers.Sources();
    // Every other field as every entry checks it; a refused one becomes the model's default (the
    // chosen watermark's as settings_entry.h says).
    const SettingsEntry entry = {SEK_INTAKE, &sources, NULL, NULL};
    return changed + EnterSettingsRecord(oem, &entry);
}

void FillBuiltInDevmode(DevModeWorkBlock *block)
{
    memset(block, 0, sizeof *block);
    DrvDevModeSetHeader(&block->dm);
    block->dm.dmPublic.dmFields = BUILT_IN_FIELDS;
    OemDevFillTemplate(&block->dm.oem);
    // The template's inch twins in the model's units.
    KeepSettingGroups(&block->dm.oem, NULL, NULL, 0, SGM_FIT, NULL, NULL);
    ResetPrivateDevMode(&block->priv);
    RefreshPublicDevmodeFields(block, NULL);
}

BOOL ReadPrinterDefaultDevmode(DevModeWorkBlock *block, HANDLE hPrinter, LPCWSTR printerName)
{
    if (ReadStoredDevmode(block, hPrinter) &&
        IsValidDriverDevMode(&block->dm.dmPublic, sizeof block->dm, DMCHECK_RENDERER) &&
        ReadStoredDeviceRecord(block, hPrinter))
        return TRUE;
    BOOL rebuilt = RebuildThroughUiLibrary(block, hPrinter, printerName);
    if (rebuilt) {
        Stamp(block);
        rebuilt = IsValidDriverDevMode(&block->dm.dmPublic, sizeof block->dm, DMCHECK_RENDERER);
    }
    // What failed reads or a failed rebuild left is never stamped as valid settings.
    if (!rebuilt) {
        FillBuiltInDevmode(block);
        RefreshPublicDevmodeFields(block, printerName);
    }
    Stamp(block);
    return rebuilt;
}

BOOL AssembleJobDevmode(DevModeWorkBlock *target, const DEVMODEW *app, HANDLE hPrinter, LPCWSTR printerName)
{
    DevModeWorkBlock *scratch = (DevModeWorkBlock *)LocalAlloc(LPTR, sizeof(DevModeWorkBlock));
    if (!scratch) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    ReadPrinterDefaultDevmode(scratch, hPrinter, printerName);
    if (app) {
        WORD size, extra;
        memcpy(&size, (const BYTE *)app + offsetof(DEVMODEW, dmSize), sizeof size);
        memcpy(&extra, (const BYTE *)app + offsetof(DEVMODEW, dmDriverExtra), sizeof extra);
        // A record whose header numbers break their rules is refused like a damaged one.
        if (IsValidDriverDevMode(app, (SIZE_T)size + extra, DMCHECK_RENDERER) &&
            OemJobNumbersInRange(&((const DRVDEVMODE *)app)->oem)) {
            const DRVDEVMODE *d = (const DRVDEVMODE *)app;
            memcpy(&scratch->dm.oem, &d->oem, sizeof scratch->dm.oem);
            scratch->dm.dwSignature = d->dwSignature;
        }
        MergePublicDevmodeFields(scratch, app, printerName);
    }
    // PJL and PCL XL both print at the record's resolution: one the model does not list (a
    // hand-made record, a zero, a negative) becomes the model's default. So does every other
    // value no dialog offers, so that the job header has the lines the model's template asks
    // for and agrees with the pages.
    BOOL resolution = KeepListedResolution(&scratch->dm.oem);
    if (KeepOfferedValues(&scratch->dm.oem, hPrinter) || resolution)
        RefreshPublicDevmodeFields(scratch, printerName);
    memcpy(target, scratch, sizeof *target);
    LocalFree(scratch);
    UpdateOEMDevChecksum(&target->dm.oem);
    return TRUE;
}

void MergePublicDevmodeFields(DevModeWorkBlock *block, const DEVMODEW *app, LPCWSTR printerName)
{
    DEVMODEW dm;
    ReadPublicPart(app, &dm);
    MergePublicFields(&block->dm.oem, &dm, &block->priv.devOption);
    RefreshPublicDevmodeFields(block, printerName);
}

void RefreshPublicDevmodeFields(DevModeWorkBlock *block, LPCWSTR printerName)
{
    DEVMODEW &dm = block->dm.dmPublic;
    const OEMDEV &oem = block->dm.oem;
    const ModelInfo *model = g_pModelInfo;
    if (printerName) {
        WCHAR name[PRINTER_NAME_MAX + 1];
        lstrcpynW(name, printerName, ARRAYSIZE(name));
        for (WCHAR *p = name; *p; p++)
            if (*p == L',') {
                *p = 0;
                break;
            }
        memset(dm.dmDeviceName, 0, sizeof dm.dmDeviceName);
        lstrcpynW(dm.dmDeviceName, name, DEVICE_NAME_KEEP + 1);
    }
    dm.dmOrientation = oem.nOrientation;
    dm.dmPaperSize = oem.nPaperSize;
    dm.dmPaperLength = oem.sizPaper.cy;
    dm.dmPaperWidth = oem.sizPaper.cx;
    dm.dmScale = 100;
    dm.dmCopies = (SHORT)oem.nCopies;
    dm.dmDefaultSource = oem.nDefaultSource;
    dm.dmPrintQuality = oem.nResoH;
    dm.dmColor = model && model->DmColor == 2 ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    if (dm.dmFields & DM_DUPLEX)
        UpdateDmDuplexFromSettings(block);
    dm.dmTTOption = DMTT_BITMAP;
    dm.dmYResolution = oem.nResoV;
    dm.dmICMMethod = DMICMMETHOD_NONE;
    dm.dmICMIntent = DMICM_CONTRAST;
    dm.dmMediaType = (DWORD)(INT32)oem.nMediaType;
    const PaperSizeEntry *paper =
        model ? (const PaperSizeEntry *)OptionListFindOwnId(model->PaperSizeList, oem.nPaperSize) : NULL;
    if (paper) {
        memset(dm.dmFormName, 0, sizeof dm.dmFormName);
        lstrcpynW(dm.dmFormName, paper->szName, DEVICE_NAME_KEEP + 1);
    }
}

BOOL UpdateDmDuplexFromSettings(DevModeWorkBlock *block)
{
    return DmDuplexFromSettings(&block->dm.dmPublic, &block->dm.oem);
}
