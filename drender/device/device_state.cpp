// The device state's set-up and tear-down: device description, default fonts, font module,
// palette and halftone defaults, the stage work of enable and disable, and the GDIINFO and
// DEVINFO records the engine is given.
#include "device/device_state.h"

#include <string.h>
#include <winspool.h>
#include "device/band_surface.h"
#include "device/command_tables.h"
#include "device_option_defs.h"
#include "hooks/escape_hooks.h"
#include "option_list_read.h"
#include "pjl/owner_registry.h"
#include "job/page_records.h"
#include "device/renderer_model.h"
#include "text/tt_download.h"
#include "ui_utils.h"

namespace {

#define DEVICE_OUTPUT_CAPACITY 512
#define SURFACE_KIND_DEVICE 2
#define COLOR_FORMAT_RGB24 2
#define DEVICE_OPTION_BITS 0x49     // PDEV_OPT_LOAD_FONT_MODULE, PDEV_OPT_HONOUR_COLORADJUSTMENT, 0x01
#define DRAW_HOOKS 0x73FF3          // DrvBitBlt, DrvLineTo and the path hooks among them
#define ORIENTATION_PORTRAIT 1
#define BAND_DIRECTION_PORTRAIT 17
#define BAND_DIRECTION_LANDSCAPE_270 18
#define BAND_DIRECTION_LANDSCAPE 34
#define FONT_MODULE_FILE L"TQDRLAVF.DLL"
#define DEFAULT_FONT_POINTS 12
#define NUP_SCALE_ONE 1000000
#define TEXT_CAPS 0x419
#define GRAPHICS_CAPS 0x11D         // beziers, alternate and winding fill, halftone, opaque rectangles

// The engine's default colour description of a printer (chromaticities and dye mixtures in
// units of 1/10000).
const DEVHTINFO kHalftoneInfo = {
    HT_FLAG_HAS_BLACK_DYE,
    HT_PATSIZE_8x8_M,
    0,
    {{6810, 3050, 0},
     {2260, 6550, 0},
     {1810, 500, 0},
     {2000, 2450, 0},
     {5210, 2100, 0},
     {4750, 5100, 0},
     {3324, 3474, 10000},
     10000, 10000, 10000,
     1422, 952, 787, 495, 324, 248},
};

const COLORADJUSTMENT kColorAdjustment = {
    sizeof(COLORADJUSTMENT), 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0,
};

// Compression choice by nCompressMode: 0 none, 2 run-length, 3 delta row, 4 JPEG.
struct CompressionRow {
    BYTE mode;
    INT32 choice;
};
const CompressionRow kCompression[] = {
    {0, PDEV_COMPRESS_NONE},
    {2, PDEV_COMPRESS_RLE},
    {3, PDEV_COMPRESS_DELTA_ROW},
    {4, PDEV_COMPRESS_JPEG},
};

// "ＭＳ ゴシック", the Japanese Gothic face the engine falls back to.
const WCHAR kDefaultFace[] = {0xFF2D, 0xFF33, 0x0020, 0x30B4, 0x30B7, 0x30C3, 0x30AF, 0};

void SetFace(LOGFONTW &lf, LPCWSTR face) { lstrcpynW(lf.lfFaceName, face, LF_FACESIZE); }

void InitDefaultFonts(PDEV *pdev)
{
    LOGFONTW &lf = pdev->lfDefault;
    memset(&lf, 0, sizeof lf);
    lf.lfHeight = -((DEFAULT_FONT_POINTS * pdev->dmBlock.dm.oem.nResoH + 71) / 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfOutPrecision = OUT_CHARACTER_PRECIS;
    lf.lfClipPrecision = CLIP_CHARACTER_PRECIS;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_ROMAN;
    SetFace(lf, kDefaultFace);
    pdev->lfAnsiVariable = lf;
    pdev->lfAnsiVariable.lfCharSet = ANSI_CHARSET;
    pdev->lfAnsiVariable.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    SetFace(pdev->lfAnsiVariable, L"Helvetica");
    pdev->lfAnsiFixed = lf;
    pdev->lfAnsiFixed.lfCharSet = ANSI_CHARSET;
    pdev->lfAnsiFixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    SetFace(pdev->lfAnsiFixed, L"Courier");
}

// The band range of one band and the direction of the job's orientation.
void InitBandState(PDEV *pdev)
{
    BandState &band = pdev->band;
    const OEMDEV &oem = pdev->dmBlock.dm.oem;
    memset(&band, 0, sizeof band);
    band.nMinBands = band.nMaxBands = 1;
    band.nRowAlign = 4;
    band.nBandGranularity = 1;
    if (pdev->device.dwOrientation == ORIENTATION_PORTRAIT)
        band.dwDirection = BAND_DIRECTION_PORTRAIT;
    else
        band.dwDirection = oem.bRotate270 == 1 ? BAND_DIRECTION_LANDSCAPE_270 : BAND_DIRECTION_LANDSCAPE;
    band.dwOrientation = pdev->device.dwOrientation;
    band.nResoH = pdev->device.nResoH;
    band.nResoV = pdev->device.nResoV;
    band.nResoHV = pdev->device.nResoHV;
}

// The driver's path with its file name replaced by the font library's, mapped as data.
BOOL LoadFontModule(PDEV *pdev)
{
    DWORD cb = 0;
    GetPrinterDriverW(pdev->handles.hPrinter, NULL, 2, NULL, 0, &cb);
    if (cb < sizeof(DRIVER_INFO_2W))
        return FALSE;
    BYTE *buffer = (BYTE *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cb);
    if (!buffer) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    BOOL ok = FALSE;
    const DRIVER_INFO_2W *info = (const DRIVER_INFO_2W *)buffer;
    WCHAR path[MAX_PATH];
    if (GetPrinterDriverW(pdev->handles.hPrinter, NULL, 2, buffer, cb, &cb) && info->pDriverPath) {
        int len = lstrlenW(info->pDriverPath);
        int dir = len;
        while (dir > 0 && info->pDriverPath[dir - 1] != L'\\')
            dir--;
        if (dir + lstrlenW(FONT_MODULE_FILE) < MAX_PATH) {
            lstrcpynW(path, info->pDriverPath, dir + 1);
            lstrcpynW(path + dir, FONT_MODULE_FILE, MAX_PATH - dir);
            pdev->handles.hFontModule = EngLoadModule(path);
            ok = pdev->handles.hFontModule != NULL;
            if (ok)
                lstrcpynW(pdev->szFontModulePath, path, MAX_PATH);
        } else {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
        }
    }
    HeapFree(GetProcessHeap(), 0, buffer);
    return ok;
}

void SetCompression(PDEV *pdev, const OEMDEV &oem)
{
    PdevImageOptions &image = pdev->image;
    image.nCompression = PDEV_COMPRESS_UNKNOWN;
    for (const CompressionRow &row : kCompression)
        if (row.mode == oem.nCompressMode)
            image.nCompression = row.choice;
    image.nJpegSampling = 0;
    image.nJpegQuality = 0;
    if (image.nCompression == PDEV_COMPRESS_JPEG) {
        image.nJpegSampling = oem.nJpegSamplingRate == 0 ? 2 : oem.nJpegSamplingRate == 1 ? 1 : 0;
        image.nJpegQuality = oem.nJpegCompressRatio;
    }
}

// Stages 1 and 5: everything the printer was told is unknown again, the font cache is new.
void ResetForSurface(PDEV *pdev, const DevModeWorkBlock *block)
{
    const OEMDEV &oem = block->dm.oem;
    pdev->device.nResoH = pdev->band.nResoH = oem.nResoH;
    pdev->device.nResoV = pdev->band.nResoV = oem.nResoV;
    // The remembered pattern colours survive: only what was sent is forgotten.
    DWORD colors[2];
    memcpy(colors, pdev->gsCache.adwPatternColors, sizeof colors);
    ResetGraphicsStateCache(&pdev->gsCache);
    memcpy(pdev->gsCache.adwPatternColors, colors, sizeof colors);
    FreeFontCache(pdev);
    AllocFontCache(pdev);
    pdev->dwPageDrawn = 0;
    pdev->job.dwWatermarkDrawing = 0;
    SetCompression(pdev, oem);
    // A form file handed over for the job (or carried over by a reset before this surface was
    // enabled) stays open: dropping it would lose the form and leak the handle.
    if (pdev->job.hFormFile == NULL)
        pdev->job.hFormFile = INVALID_HANDLE_VALUE;
}

void FreeCommandTables(PDEV *pdev)
{
    ReleaseCommandTables(pdev->pCommandTables);
    pdev->pCommandTables = NULL;
    memset(&pdev->commands, 0, sizeof pdev->commands);
    pdev->pColorSettingCommands = NULL;
}

// FALSE (cause set) when the command data file is missing or damaged: a job without it would
// lose its PJL.
BOOL LoadCommandTables(PDEV *pdev)
{
    FreeCommandTables(pdev);
    const CommandTables *tables = AcquireCommandTables();
    if (!tables)
        return FALSE;
    pdev->pCommandTables = tables;
    pdev->commands = tables->pjl;
    pdev->pColorSettingCommands = tables->pColorSettings;
    return TRUE;
}

}  // namespace

DWORD InitPdevDevicePart(PDEV *pdev, const DevModeWorkBlock *block)
{
    const OEMDEV &oem = block->dm.oem;
    PdevDevicePart &d = pdev->device;
    memset(&d, 0, sizeof d);
    d.dwOrientation = oem.nOrientation;
    d.nResoH = oem.nResoH;
    d.nResoV = oem.nResoV;
    d.nResoHV = oem.nResoHV;
    d.dwCopies = oem.nCopies;
    d.cbOutputCapacity = DEVICE_OUTPUT_CAPACITY;
    d.dwSurfaceKind = SURFACE_KIND_DEVICE;
    d.dwColorFormat = COLOR_FORMAT_RGB24;
    d.dwOptionBits = DEVICE_OPTION_BITS;
    d.flStretchHooks = HOOK_STRETCHBLT | HOOK_STRETCHBLTROP;
    d.flDrawHooks = DRAW_HOOKS;
    return 1;
}

BOOL InitPdevDeviceSetup(PDEV *pdev, LPCWSTR printerName, LPCWSTR portName, HANDLE hPrinter)
{
    void *allocation = pdev->handles.pvAllocation;
    BYTE *from = (BYTE *)pdev->szPrinterName;
    BYTE *to = (BYTE *)&pdev->halftone + sizeof pdev->halftone;
    memset(from, 0, to - from);
    pdev->handles.pvAllocation = allocation;
    pdev->handles.hPrinter = pdev->out.hPrinter = hPrinter;
    lstrcpynW(pdev->szPrinterName, printerName, PDEV_NAME_CHARS);
    if (portName)
        lstrcpynW(pdev->szPortName, portName, PDEV_NAME_CHARS);
    BYTE extra[16];
    ComputePageGeometry(&pdev->geometry[0], extra, &pdev->dmBlock, (INT)pdev->device.dwOrientation);
    pdev->geometry[1] = pdev->geometry[2] = pdev->geometry[0];
    InitBandState(pdev);
    InitDefaultFonts(pdev);
    pdev->halftone.htInfo = kHalftoneInfo;
    pdev->halftone.colorAdjustment = kColorAdjustment;
    if ((pdev->device.dwOptionBits & PDEV_OPT_LOAD_FONT_MODULE) && !LoadFontModule(pdev))
        return FALSE;
    pdev->handles.hpalDefault =
        EngCreatePalette(pdev->device.dwColorFormat == COLOR_FORMAT_RGB24 ? PAL_RGB : PAL_BGR, 0, NULL, 0, 0, 0);
    return pdev->handles.hpalDefault != NULL;
}

DWORD SetPdevStage(PDEV *pdev, const DevModeWorkBlock *block, DWORD stage)
{
    DWORD result = 1;
    if (stage == PDEV_STAGE_ENABLE || stage == PDEV_STAGE_SURFACE_ENABLED)
        ResetForSurface(pdev, block);
    if (stage == PDEV_STAGE_ENABLE) {
        ReleaseClipPathRecord(&pdev->gsCache.clipPath);
        pdev->job.nScaleX = pdev->job.nScaleY = NUP_SCALE_ONE;
        pdev->job.dwLastTab = 0;
        if (!LoadCommandTables(pdev))
            result = 0;
    }
    if (stage == PDEV_STAGE_ENABLE || stage == PDEV_STAGE_DISABLE)
        pdev->job.dwDiscardOutput = 0;
    if (stage == PDEV_STAGE_DISABLE || stage == PDEV_STAGE_SURFACE_DISABLED) {
        FreeFontCache(pdev);
        // Every copy the cache holds is given back, not only the clip path's.
        ResetGraphicsStateCache(&pdev->gsCache);
    }
    if (stage == PDEV_STAGE_DISABLE)
        FreeCommandTables(pdev);
    return result;
}

void FreePdevResources(PDEV *pdev)
{
    DisableBandSurface(pdev);
    SetPdevStage(pdev, pdev->pdmBlock ? pdev->pdmBlock : &pdev->dmBlock, PDEV_STAGE_DISABLE);
    if (pdev->handles.hpalDefault)
        EngDeletePalette(pdev->handles.hpalDefault);
    if (pdev->handles.hFontModule)
        EngFreeModule(pdev->handles.hFontModule);
    // What a job left behind when its device context went away before the document ended.
    FreeCapturedJob(pdev);
    FreeHeldInterSheetList(pdev);
    if (pdev->job.hFormFile != INVALID_HANDLE_VALUE && pdev->job.hFormFile != NULL)
        CloseHandle(pdev->job.hFormFile);
    void *allocation = pdev->handles.pvAllocation;
    memset(pdev, 0, sizeof *pdev);   // a stale dhpdev fails the validity test
    GlobalFree(allocation);
}

// ---- what the engine is told

void FillGdiInfo(void *buffer, ULONG size, PDEV *pdev)
{
    if (!buffer)
        return;
    memset(buffer, 0, size);
    const BandState &band = pdev->band;
    const PageGeometry &g = pdev->geometry[2];
    bool portrait = band.dwOrientation == ORIENTATION_PORTRAIT;
    LONG xRes = portrait ? band.nResoH : band.nResoV;
    LONG yRes = portrait ? band.nResoV : band.nResoH;

    GDIINFO gi;
    memset(&gi, 0, sizeof gi);
    gi.ulVersion = 0x400;
    gi.ulTechnology = DT_RASPRINTER;
    gi.ulHorzSize = g.nPrintableWidth / 10;
    gi.ulVertSize = g.nPrintableLength / 10;
    gi.ulHorzRes = g.nPrintableWidthDots;
    gi.ulVertRes = g.nPrintableLengthDots;
    // Long custom papers print no further than the chosen machine's printable width along the
    // feed.
    const ModelInfo *model = g_pModelInfo;
    if (model && (model->CustomPaperType == 2 || model->CustomPaperType == 3)) {
        INT32 width = MachinePrintableWidth(&pdev->dmBlock.priv.devOption);
        INT32 along = portrait ? g.nPrintableLength : g.nPrintableWidth;
        if (width <= along) {
            ULONG mm = width / 10;
            ULONG dots = (ULONG)(((width * 1000 + 127) / 254) * xRes / 1000);
            (portrait ? gi.ulVertSize : gi.ulHorzSize) = mm;
            (portrait ? gi.ulVertRes : gi.ulHorzRes) = dots;
        }
    }
    gi.cBitsPixel = 24;
    gi.cPlanes = 1;
    gi.ulNumColors = 0xFFFFFF;
    gi.ulLogPixelsX = gi.ulAspectX = xRes;
    gi.ulLogPixelsY = gi.ulAspectY = yRes;
    gi.ulAspectXY = band.nResoHV;
    gi.xStyleStep = gi.yStyleStep = 1;
    gi.denStyleStep = xRes / 50;
    gi.ptlPhysOffset.x = g.nLeftMarginDots;
    gi.ptlPhysOffset.y = g.nTopMarginDots;
    gi.szlPhysSize.cx = g.nPageWidthDots;
    gi.szlPhysSize.cy = g.nPageLengthDots;
    gi.flTextCaps = TEXT_CAPS;
    gi.ciDevice = pdev->halftone.htInfo.ColorInfo;
    gi.ulDevicePelsDPI = pdev->halftone.htInfo.DevPelsDPI;
    gi.ulHTPatternSize = pdev->halftone.htInfo.HTPatternSize;
    gi.ulHTOutputFormat = HT_FORMAT_24BPP;
    gi.flHTFlags = HT_FLAG_HAS_BLACK_DYE;
    ULONG n = size < GDIINFO_REPORTED_SIZE ? size : GDIINFO_REPORTED_SIZE;
    memcpy(buffer, &gi, n < sizeof gi ? n : sizeof gi);
}


void FillDevInfo(void *buffer, ULONG size, PDEV *pdev)
{
    if (!buffer)
        return;
    memset(buffer, 0, size);
    DEVINFO di;
    memset(&di, 0, sizeof di);
    di.flGraphicsCaps = GRAPHICS_CAPS;
    if (pdev->dmBlock.priv.devOption.EMFSpool == 0)
        di.flGraphicsCaps |= GCAPS_DONTJOURNAL;
    // Windows Vista and later journal a per-page or watermarked job as EMF themselves.
    if (IsNT6OrLater() && (pdev->dmBlock.dm.oem.bWmk || JobUsesPerPageList(pdev)))
        di.flGraphicsCaps &= ~(FLONG)GCAPS_DONTJOURNAL;
    di.lfDefaultFont = pdev->lfDefault;
    di.lfAnsiVarFont = pdev->lfAnsiVariable;
    di.lfAnsiFixFont = pdev->lfAnsiFixed;
    di.cFonts = 0;
    di.iDitherFormat = BMF_24BPP;
    di.hpalDefault = pdev->handles.hpalDefault;
    ULONG n = size < DEVINFO_REPORTED_SIZE ? size : DEVINFO_REPORTED_SIZE;
    memcpy(buffer, &di, n < sizeof di ? n : sizeof di);
}

// ---- colour-setting commands

#define COLOR_SETTING_SECTION "ColorSettingCommand"
#define COLOR_COMMAND_RECORD_SIZE 40      // name[32], option count, offset of the option array
#define COLOR_OPTION_SIZE 64              // name[32], value[32]
#define COLOR_NAME_LEN 32

static DWORD GetU32At(const BYTE *p)
{
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

// A name field of the file, not always terminated: at most 31 characters are kept.
static void CopyName(char *dest, const BYTE *src)
{
    memcpy(dest, src, COLOR_NAME_LEN - 1);
    dest[COLOR_NAME_LEN - 1] = '\0';
}

// The option array of one record; the value is kept as the option's text.
static PjlCommandOption *ReadColorOptions(PddFile *file, DWORD at, DWORD count)
{
    count = PddBoundCount(file, at, count, COLOR_OPTION_SIZE);
    PjlCommandOption *options =
        (PjlCommandOption *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, ((SIZE_T)count + 1) * sizeof *options);
    if (!options)
        return NULL;
    DWORD kept = 0;
    for (DWORD i = 0; i < count; i++) {
        BYTE raw[COLOR_OPTION_SIZE];
        if (PddRead(file, raw, sizeof raw, at + i * COLOR_OPTION_SIZE) != (int)sizeof raw || raw[0] == '\0')
            continue;   // an unnamed option would end the list early
        CopyName(options[kept].szName, raw);
        CopyName(options[kept].szText, raw + COLOR_NAME_LEN);
        kept++;
    }
    return options;
}

PjlCommandEntry *ReadColorSettingCommands(PddFile *file)
{
    PddCountBlock counts;
    DWORD count = 0;
    if (!file || !PddOpenIndexedSection(file, COLOR_SETTING_SECTION, NULL, &counts, &count))
        return NULL;
    PjlCommandEntry *table =
        (PjlCommandEntry *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, ((SIZE_T)count + 1) * sizeof *table);
    if (!table)
        return NULL;
    DWORD kept = 0;
    for (DWORD i = 0; i < count; i++) {
        BYTE record[COLOR_COMMAND_RECORD_SIZE];
        PddReadIndexedRecord(file, counts, i, record, sizeof record);
        if (record[0] == '\0')
            continue;
        PjlCommandEntry &entry = table[kept++];
        CopyName(entry.szName, record);
        entry.pOptions = ReadColorOptions(file, GetU32At(record + 36), GetU32At(record + 32));
    }
    return table;
}

