// The DEVMODE services of the printer-interface library: default records, the public fields
// from the settings record, and a foreign DEVMODE's public fields merged into the record.
#include <string.h>
#include <windows.h>
#include <winspool.h>
#include "devmode_merge.h"
#include "devmode_normalize.h"
#include "device_option_defs.h"
#include "locale_defaults.h"
#include "model_defaults.h"
#include "model_info.h"
#include "option_list.h"
#include "paper_extent.h"
#include "paper_geometry.h"
#include "paper_index.h"
#include "paper_size_list.h"
#include "printer_queries.h"
#include "private_devmode.h"
#include "settings_queries.h"
#include "tq_export.h"

namespace {

#define PAPER_MATCH_SLACK 3            // 0.1 mm either way
#define FORM_NAME_KEEP 31              // dmFormName and dmDeviceName: 31 characters and a NUL

// Whether the printer name opens a printer; the handle is closed by the caller.
HANDLE OpenByName(LPCWSTR printerName)
{
    HANDLE h = NULL;
    // A null name would open the local print server, so it is turned away first.
    if (!printerName || !OpenPrinterW((LPWSTR)printerName, &h, NULL))
        return NULL;
    return h;
}

// The factory preset chosen at installation, when the printer keeps a whole record of it.
void ReadFirstPreset(LPCWSTR printerName, OEMDEV *oem)
{
    HANDLE h = OpenByName(printerName);
    if (!h)
        return;
    ReadPrinterOEMDEV(h, L"EasySetFirstOEMDev", oem);
    ClosePrinter(h);
}

DWORD ExcelJobCtrlFor(LPCWSTR printerName)
{
    HANDLE h = OpenByName(printerName);
    // A printer that cannot be opened gets the model's default, or 0 without a model.
    if (!h)
        return g_pModelInfo ? g_pModelInfo->ExcelJobCtrlDefault : 0;
    DWORD value = ReadExcelJobCtrl(h);
    ClosePrinter(h);
    return value;
}

// The incoming DEVMODE's public part as far as its dmSize reaches, and the fields it holds.
struct Incoming {
    // Zeroed, so a field past the source's dmSize reads 0; the fields mask tells a real 0 from a
    // missing one.
    DEVMODEW dm = {};
    DWORD fields = 0;
};

// The offset just past a field: dmFields starts at byte 72 and is 4 bytes long, so a DEVMODE needs
// a dmSize of at least 76 to say which fields it holds.
#define FIELD_END(f) (offsetof(DEVMODEW, f) + sizeof(((DEVMODEW *)0)->f))

Incoming ReadIncoming(const DEVMODEW *src)
{
    Incoming in;
    if (!src || src->dmSize < FIELD_END(dmFields))
        return in;
    size_t size = src->dmSize < sizeof(DEVMODEW) ? src->dmSize : sizeof(DEVMODEW);
    memcpy(&in.dm, src, size);
    // A bit passes when dmSize covers the fields its merge step reads, not just its own:
    // dmPrintQuality ends at byte 92, but its bit needs 98, the end of dmYResolution. Bits outside
    // the table are dropped, so a paper width or length bit alone changes nothing.
    static const struct {
        DWORD bit;
        size_t end;
    } kFields[] = {
        {DM_ORIENTATION, FIELD_END(dmOrientation)},
        {DM_PAPERSIZE, FIELD_END(dmPaperWidth)},   // the size and its extent come together
        {DM_COPIES, FIELD_END(dmCopies)},
        {DM_DEFAULTSOURCE, FIELD_END(dmDefaultSource)},
        {DM_PRINTQUALITY, FIELD_END(dmYResolution)},   // the resolution is merged as a pair
        {DM_DUPLEX, FIELD_END(dmDuplex)},
        {DM_YRESOLUTION, FIELD_END(dmYResolution)},
        {DM_MEDIATYPE, FIELD_END(dmMediaType)},
    };
    for (const auto &f : kFields)
        if ((in.dm.dmFields & f.bit) && size >= f.end)
            in.fields |= f.bit;
    return in;
}

// Both ends count: 2970 and 2973 match, 2970 and 2974 do not.
bool WithinSlack(INT a, INT b) { return a - b <= PAPER_MATCH_SLACK && b - a <= PAPER_MATCH_SLACK; }

// The model's papers (the head of the paper list) up to the first code 0.
INT ModelPaperCount(const PaperSizeEntry *papers)
{
    INT n = 0;
    while (papers && papers[n].head.szKeyword[0] && papers[n].head.nId != 0)
        n++;
    return n;
}

// The index of the first model paper whose extent matches within the slack; -1 when none does.
INT MatchModelPaper(INT width, INT length)
{
    // Needs a loaded model. Width and length are compared as given, so a sheet of 2970 by 2100
    // does not match an entry of 2100 by 2970.
    const PaperSizeEntry *papers = (const PaperSizeEntry *)g_pModelInfo->PaperSizeList;
    for (INT i = 0; i < ModelPaperCount(papers); i++)
        if (WithinSlack(papers[i].nLength, length) && WithinSlack(papers[i].nWidth, width))
            return i;
    return -1;
}

INT Clamp(INT v, INT lo, INT hi) { return v < lo ? lo : v > hi ? hi : v; }

void MergePaper(DEVMODEW *pub, OEMDEV *oem, const PrivateDevMode *priv, const DEVMODEW *dm)
{
    const ModelInfo *m = g_pModelInfo;
    INT code = dm->dmPaperSize, index;
    // With code 0 the extent names the paper. The model's papers head the paper list, so the index
    // of a match in one is also its index in the other; with no match the request becomes a user
    // size.
    if (code == 0) {
        index = MatchModelPaper(dm->dmPaperWidth, dm->dmPaperLength);
        code = index >= 0 ? GetPaperCodeByIndex(oem, priv, index) : PAPER_CODE_USER;
        if (index < 0)
            index = GetPaperIndexByCode(oem, priv, PAPER_CODE_USER);
    } else {
        index = GetPaperIndexByCode(oem, priv, code);
    }
    // The same code needs no work, except for the user size, where the extent may differ under the
    // same code. An index below 0 leaves the record as it was.
    if (index < 0 || (oem->nPaperSize == dm->dmPaperSize && code != PAPER_CODE_USER))
        return;
    oem->nPaperSize = (SHORT)code;
    POINT size = {0, 0};
    GetPaperSizeByIndex(oem, priv, index, &size);
    // A user size takes its extent from the request, held to the model's limits: with a maximum
    // width of 3200, a width of 5000 becomes 3200.
    if (code == PAPER_CODE_USER) {
        size.x = Clamp(dm->dmPaperWidth, m->UserPaperWidthMin, m->UserPaperWidthMax);
        size.y = Clamp(dm->dmPaperLength, m->UserPaperLengthMin, m->UserPaperLengthMax);
    }
    INT32 margins[4];
    const PaperSizeEntry *papers = (const PaperSizeEntry *)m->PaperSizeList;
    // Papers past the model's own have no entry in its list, and reading margins there would run
    // beyond the counted entries; they take the user paper margins.
    if (index < ModelPaperCount(papers))
        memcpy(margins, papers[index].margins, sizeof margins);
    else
        memcpy(margins, (const BYTE *)m + offsetof(ModelInfo, UserPaperMargins), sizeof margins);
    oem->sizPaper.cx = (SHORT)size.x;
    oem->sizPaper.cy = (SHORT)size.y;
    oem->rcMargin.left = (SHORT)margins[0];
    oem->rcMargin.top = (SHORT)margins[1];
    oem->rcMargin.right = (SHORT)margins[2];
    oem->rcMargin.bottom = (SHORT)margins[3];
    if (oem->bScaleAuto)
        oem->nScale = (SHORT)CalcAutoZoom(pub, oem);
    if (oem->nOutPaperSize == PAPER_CODE_OUT_SAME || oem->nOutPaperSize == PAPER_CODE_OUT_SAME2) {
        oem->sizOutPaper.cx = oem->sizPaper.cx;
        oem->sizOutPaper.cy = oem->sizPaper.cy;
    }
}

// TRUE when `id` is the id of an entry of the list before its first id 0.
bool ListHasId(const OptionEntry *list, INT id)
{
    DWORD stride = list ? list->dwSize : 0;
    // Id 0 ends the list, so a search for 0 finds nothing, and Prc_MergeDMode ignores a request
    // for tray or media type 0.
    for (const OptionEntry *e = list; e && stride && e->nId != 0; e = (const OptionEntry *)((const BYTE *)e + stride))
        if (e->nId == id)
            return true;
    return false;
}

void MergeResolution(OEMDEV *oem, const DEVMODEW *dm)
{
    const ResolutionEntry *list = (const ResolutionEntry *)g_pModelInfo->ResolutionList;
    DWORD count = list ? OptionListCount(&list->head, sizeof(ResolutionEntry)) : 0;
    for (DWORD i = 0; i < count; i++) {
        if (list[i].nResoH != dm->dmPrintQuality || list[i].nResoV != dm->dmYResolution)
            continue;
        if (oem->nResoH == list[i].nResoH && oem->nResoV == list[i].nResoV)
            continue;
        oem->nResoH = list[i].nResoH;
        oem->nResoV = list[i].nResoV;
        oem->nResoHV = list[i].nResoHV;
        // The record holds the list id beside the pair, and both must name the same resolution.
        // When the pair is listed twice, the last id stays.
        for (DWORD j = 0; j < count; j++)
            if (list[j].nResoH == dm->dmPrintQuality && list[j].nResoV == oem->nResoV)
                oem->byResolution = (BYTE)list[j].head.nId;
    }
}

}  // namespace

extern "C" TQ_EXPORT WORD WINAPI Prc_GetDriverVersion(void) { return DRV_DRIVER_VERSION; }

extern "C" TQ_EXPORT BOOL WINAPI Prc_UpdateCmnDModeArea(DEVMODEW *pDevMode, OEMDEV *pOemDev, PrivateDevMode *pPriv,
                                                      DWORD reserved, LPCWSTR printerName)
{
    (void)reserved;
    const ModelInfo *m = g_pModelInfo;
    if (!pDevMode || !pOemDev)
        return FALSE;
    DEVMODEW *dm = pDevMode;
    const OEMDEV *oem = pOemDev;
    if (printerName)
        lstrcpynW(dm->dmDeviceName, printerName, FORM_NAME_KEEP + 1);
    INT index = GetPaperIndexByCode(oem, pPriv, oem->nPaperSize);
    dm->dmOrientation = oem->nOrientation;
    dm->dmPaperSize = oem->nPaperSize;
    dm->dmPaperLength = oem->sizPaper.cy;
    dm->dmPaperWidth = oem->sizPaper.cx;
    // The record's own nScale is not passed on here; dmScale reads 100 whatever it is.
    dm->dmScale = 100;
    dm->dmCopies = (SHORT)oem->nCopies;
    dm->dmDefaultSource = oem->nDefaultSource;
    dm->dmPrintQuality = oem->nResoH;
    dm->dmColor = m && m->DmColor == 2 ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    // When the printer's flag is set and Excel is the host, dmDuplex comes from the default
    // record, not from this document.
    BOOL excel = ExcelJobCtrlFor(printerName) != 0 && IsHostExcel();
    UpdateDmDuplex(dm, oem, excel, &g_DefaultOemDev);
    dm->dmYResolution = oem->nResoV;
    if (oem->nTTFont == 0)
        dm->dmTTOption = DMTT_SUBDEV;
    else if (oem->nTTFont == 1)
        dm->dmTTOption = DMTT_DOWNLOAD;
    dm->dmMediaType = (DWORD)(LONG)oem->nMediaType;
    dm->dmICMMethod = oem->ColorICM.nMethod;
    dm->dmICMIntent = oem->ColorICM.nIntent;
    // The return value speaks for the form name alone; by now the other fields have been written.
    return GetPaperNameByIndex(oem, pPriv, index, dm->dmFormName, FORM_NAME_KEEP + 1);
}

extern "C" TQ_EXPORT BOOL WINAPI Prc_ResetDocDMode(DEVMODEW *pDevMode, OEMDEV *pOemDev, DWORD reserved,
                                                 LPCWSTR printerName)
{
    if (!pOemDev)
        return TRUE;
    ApplyLocaleDefaults(g_pModelInfo);
    HANDLE keep = pOemDev->hPrinter;   // the caller's printer, which the paper lookups read
    memcpy(pOemDev, &g_DefaultOemDev, sizeof *pOemDev);
    pOemDev->hPrinter = keep;
    if (IsMonoDriver(NULL, printerName))
        pOemDev->nColorMode = 1;
    // The stored preset goes over the defaults, so it is read after they are copied, and before
    // the public fields are written from the result.
    ReadFirstPreset(printerName, pOemDev);
    if (pDevMode)
        Prc_UpdateCmnDModeArea(pDevMode, pOemDev, NULL, reserved, printerName);
    return TRUE;
}

extern "C" TQ_EXPORT BOOL WINAPI Prc_ResetDevDMode(PrivateDevMode *pPriv, DWORD reserved, LPCWSTR printerName)
{
    (void)reserved;
    (void)printerName;
    if (!pPriv)
        return TRUE;
    ResetPrivateDevMode(pPriv);
    // Set after ResetPrivateDevMode, so the default options are what the block ends up with.
    pPriv->devOption = g_DefaultDeviceOption;
    return TRUE;
}

extern "C" TQ_EXPORT void WINAPI Prc_ResetDevOption(DeviceOption *pOption)
{
    if (pOption)
        *pOption = g_DefaultDeviceOption;
}

extern "C" TQ_EXPORT BOOL WINAPI Prc_MergeDMode(DEVMODEW *pDevMode, OEMDEV *pOemDev, DWORD reserved,
                                              const DEVMODEW *pIncoming, LPCWSTR printerName,
                                              const DeviceOption *pOption)
{
    if (!pDevMode || !pOemDev)
        return FALSE;
    OEMDEV *oem = pOemDev;
    // The paper lookups take the options as part of a PrivateDevMode, but the caller has just a
    // DeviceOption, so it is wrapped in a zeroed block; without pOption the options read as zeros.
    // The block must live until Prc_UpdateCmnDModeArea below has used it.
    PrivateDevMode *scratch = (PrivateDevMode *)LocalAlloc(LPTR, sizeof(PrivateDevMode));
    if (!scratch) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    if (pOption)
        scratch->devOption = *pOption;
    const ModelInfo *m = g_pModelInfo;
    // A null pIncoming gives no fields; the steps below then just normalise the record and refresh
    // the public part.
    Incoming in = ReadIncoming(pIncoming);
    const DEVMODEW *dm = &in.dm;
    if (m) {
        // Values other than portrait and landscape are ignored. Orientation comes first, so that
        // the automatic zoom in MergePaper works on a record that already has the new one.
        if ((in.fields & DM_ORIENTATION) &&
            (dm->dmOrientation == DMORIENT_PORTRAIT || dm->dmOrientation == DMORIENT_LANDSCAPE))
            oem->nOrientation = (BYTE)dm->dmOrientation;
        if (in.fields & DM_PAPERSIZE)
            MergePaper(pDevMode, oem, scratch, dm);
        if ((in.fields & DM_MEDIATYPE) && ListHasId(m->MediaTypeList, (INT)dm->dmMediaType))
            oem->nMediaType = (SHORT)dm->dmMediaType;
        if (in.fields & DM_COPIES)
            MergeCopiesRequest(oem, dm);
        if ((in.fields & DM_DEFAULTSOURCE) && ListHasId(m->InTrayList, dm->dmDefaultSource))
            oem->nDefaultSource = dm->dmDefaultSource;
        if (in.fields & (DM_PRINTQUALITY | DM_YRESOLUTION))
            MergeResolution(oem, dm);
        if (in.fields & DM_DUPLEX)
            MergeDuplexRequest(oem, dm);
        // These run after the merges, since a new orientation can leave an old choice unfit:
        // booklet order 1 becomes 3 when the request has turned the sheet to landscape.
        NormalizeBindingPos(oem);
        NormalizeNupStyle(oem);
        NormalizeBookletBinding(oem);
        NormalizeCombination(oem);
    }
    BOOL result = Prc_UpdateCmnDModeArea(pDevMode, oem, scratch, reserved, printerName);
    LocalFree(scratch);
    return result;
}

// Kept for the printer-interface library, which calls it after every merge; it has nothing
// left to do.
extern "C" TQ_EXPORT void WINAPI Prc_NormalizeDMode(DEVMODEW *pDevMode, OEMDEV *pOemDev, DWORD reserved1,
                                                  DWORD reserved2)
{
    (void)pDevMode;
    (void)pOemDev;
    (void)reserved1;
    (void)reserved2;
}
