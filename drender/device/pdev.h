// The renderer's per-device-context record PDEV and the validity test every hook applies.
// The user interface reads the whole record through its job-block escape, so the fields pinned
// by the static_asserts below are an exchanged format; the other areas may move within the
// reserved space between them.
#pragma once

#include <windows.h>
#include <winddi.h>
#include <stddef.h>
#include "devmode.h"
#include "job_block_layout.h"
#include "device/page_geometry.h"
#include "pclxl/pclxl_page.h"
#include "pjl/pjl_command_data.h"
#include "pclxl/xl_clip.h"
#include "pclxl/xl_gstate.h"
#include "text/xl_text_writers.h"
#include "text/device_fonts.h"
#include "job/per_page_state.h"
#include "text/text_output.h"
#include "text/tt_download.h"

struct CaptureBuffer;
struct PageRecord;

#define PDEV_SIGNATURE 0x8940
#define PDEV_SIZE 32856

#define PDEV_NAME_CHARS 260
#define PDEV_MAX_BANDS 128

// Output status word bits.
#define OUT_JOB_STARTED 0x01
#define OUT_PAGE_BEGUN 0x02
#define OUT_DELIVERED 0x04     // bytes reached the spooler, or were dropped on request
#define OUT_STOPPED 0x08       // a write failed or the document is being aborted
#define OUT_PAGE_ENDED 0x10

#pragma pack(push, 1)

// The device description given to the engine, from the job's settings at enable.
struct PdevDevicePart
{
    DWORD dwOrientation;       // OEMDEV nOrientation
    INT32 nResoH, nResoV, nResoHV;
    DWORD dwCopies;
    DWORD cbOutputCapacity;    // 512
    DWORD dwSurfaceKind;       // 1 engine bitmap, 2 device-managed surface
    DWORD dwColorFormat;       // 2: 24-bit RGB
    DWORD dwOptionBits;        // PDEV_OPT_*
    DWORD flStretchHooks;      // HOOK_STRETCHBLT | HOOK_STRETCHBLTROP
    DWORD flDrawHooks;         // drawing calls the renderer handles itself
    DWORD acbBandBuffers[5];   // all 0: no band buffers
};

#define PDEV_OPT_LOAD_FONT_MODULE 0x08
#define PDEV_OPT_HALFTONE_FORCED_OFF 0x20
#define PDEV_OPT_HONOUR_COLORADJUSTMENT 0x40

// Engine objects and handles the record owns or was given.
struct PdevHandles
{
    HANDLE   hPrinter;         // given to DrvEnablePDEV; WritePrinter goes through it
    HDEV     hdev;             // DrvCompletePDEV
    HPALETTE hpalDefault;
    HANDLE   hFontModule;      // TQDRLAVF.DLL mapped with EngLoadModule
    void*    pvAllocation;     // what the record itself is freed through
};

// The buffered writer to the spooler. The discard flag of the cancel escape lives with the
// job state (JobPageState::dwDiscardOutput).
struct OutputBuffer
{
    BYTE* pRegion;             // the work block's output region
    DWORD cbCapacity;          // 0 while no surface exists
    DWORD cbFill;
    DWORD dwStatus;            // OUT_* bits
    DWORD dwError;             // cause of the failed write that stopped the output
    HANDLE hPrinter;
};

struct HalftoneDefaults
{
    DEVHTINFO htInfo;
    COLORADJUSTMENT colorAdjustment;
};

// One band of the page: its origin and size on the page, the part of it that lies on the
// printable area, and its row stride.
struct BandEntry
{
    INT32 x, y;
    INT32 cx, cy;
    INT32 cxVisible, cyVisible;
    INT32 cbStride;
    BYTE  fActive;             // bit 0
    BYTE  abReserved[3];
};

struct BandState
{
    INT32  nMinBands, nMaxBands;   // the band-count range searched; both 1
    INT32  nRowAlign;              // 4 bytes
    INT32  nBandGranularity;       // 1
    DWORD  dwDirection;            // 17 portrait top down; 18 and 34 landscape
    DWORD  dwOrientation;          // copies for the engine's device description
    INT32  nResoH, nResoV, nResoHV;
    INT32  cxSurface, cySurface;
    RECTL  rclBand;
    INT32  cbRowStride;
    INT32  cxPage;                 // the stride-aligned printable width in pixels
    INT32  cxPrintable, cyPrintable;
    POINTL ptlOrigin;
    BandEntry aBands[PDEV_MAX_BANDS];
    INT32  cBands;
    INT32  iCurrent;
    POINTL ptlCurrent;
    DWORD  fBanding;               // the surface is marked as a banding surface
    HSURF  hsurf;                  // the band surface
    INT32  cxSurf, cySurf, lDeltaSurf;
    DWORD  iFormatSurf;
    BYTE*  pvBandBits;             // engine-bitmap surfaces only
    BYTE*  pWorkBlock;             // holds the output region
    DWORD  cbWorkBlock;
};

// The settings that may change from page to page, copied out of the working OEMDEV when a
// page is recorded and back when it is replayed.
struct PageSettings
{
    SHORT nPaperSize, cxPaper, cyPaper;
    SHORT nOutPaperSize, cxOutPaper, cyOutPaper;
    SHORT nMediaType, nDefaultSource;
    BYTE  nOrientation, bReserved17;
    SHORT nScale;
    BYTE  nBinding, bBinding;
    SHORT nBindingUp, nBindingDown;
    BYTE  bNup, nNup, nDuplex, bRotate180, nPageLayout, bPageBorder, bImgShift;
    BYTE  abReserved33[9];
    BYTE  bWmk, bReserved43;
    WORD  wWmkListPos;
    WMInfo WmkInfo;
    BYTE  bHeadFooter, bNumbering, nNumberingType, nNumberingDensity, nNumberingColor, nNumberingMode;
    BYTE  bReserved501;
    SHORT nNumberingStartNum;
    BYTE  bDateStamp, nDateStampType, nDateStampMode, bPageStamp, nPageStampMode;
    BYTE  bReserved509;
    SHORT nPageStampStartPage, nPageStampStartNum;
    BYTE  bJobHeaderWritten;   // at the moment of capture
    BYTE  bTabMark;            // 0xFF none, 1 tab image on this page, 0 a tab sheet after it
};

// The image compression the job asked for and its JPEG parameters.
struct PdevImageOptions
{
    INT32 nCompression;            // -1 unknown, 0 none, 1 run-length, 2 JPEG, 3 delta row
    INT32 nJpegSampling;           // JPEG only: 2, 1 or 0
    INT32 nJpegQuality;            // JPEG only: nJpegCompressRatio
};

struct CellPoint
{
    INT32 x, y;
};

// The job-level state of the job control, at its exchanged offsets (25,868 on).
struct JobPageState
{
    PageSettings currentPage;      // the page being begun or recorded
    DWORD dwReserved26384;         // the page's ink marks are the graphics-state cache's
    BYTE  abReserved26388[20];
    DWORD dwWatermarkDrawing;      // escape 0x20001
    DWORD dwClipOff;               // escape 0x20002, and while a tab sheet is printed
    BYTE  abReserved26416[8];
    WORD  wSheetPageCount;         // pages placed since the current sheet began
    BYTE  abReserved26426[2];
    DWORD dwPageOpen;              // 1 from BeginPage to its EndPage
    CellPoint aCellOrigins[16];
    INT32 nCellWidth, nCellHeight;
    INT32 nScaleX, nScaleY;
    INT32 nScaledPageWidth, nScaledPageLength;
    INT32 nCentreX, nCentreY;
    BYTE* pCellOrder;
    BYTE  abReserved26600[24];
    DWORD dwCapturing;
    DWORD dwFontsPerPage;          // downloaded fonts are removed after every recorded page
    CaptureBuffer* pPageBuffer;    // the page being recorded (memory)
    CaptureBuffer* pJobStore;      // every recorded byte of the job (temporary file)
    PageRecord* pJobItems;         // head and tail records
    DWORD cJobItems;
    BYTE  abReserved26660[4];
    PageRecord* pPageRecords;      // one per recorded page, in page order
    DWORD cPageRecords;
    XlPageState page;              // last media, duplex and copies sent, sides, page origin
    BYTE  bSheetOrientation;       // of the first page of the current sheet
    BYTE  bSheetRotate180;
    BYTE  bJobHeaderWritten;
    BYTE  bHeadItemPresent;
    BYTE  bSheetBinding;
    BYTE  bSheetBindingOn;
    SHORT nSheetBindingFront;
    SHORT nSheetBindingBack;
    BYTE  bSheetImageShift;
    BYTE  abReserved26711[9];
    BYTE  bSheetBindingMode;
    BYTE  abReserved26721[3];
    DWORD dwSettingsChanged;
    DWORD dwKeptJobId;             // last non-zero job id of DrvStartDoc
    WORD  wBeginPageOrientation;
    BYTE  abReserved26734[2];
    DWORD dwLastTab;
    BYTE  abReserved26740[4];
    void* pInterSheetList;         // escape 0x2000A
    DWORD dwTabImageWanted;        // escape 0x2000B
    DWORD dwTabImageReady;         // escape 0x2000C
    DWORD dwSavedCapturing;
    BYTE  abReserved26764[4];
    void* pSavedPageBuffer;
    WORD  wCopyOverride;           // set by the PJL header; non-zero replaces PageCopies
    char  szJobIdentifier[27];     // escape 0x30007
    // Set by this job's own start (escapes 0x30007 and 0x2000F) until its PJL header is written:
    // those values are the job's, whatever the owner's key shared with other jobs holds by then.
    BYTE  bJobIdentifierGiven;
    BYTE  bCredentialsGiven;
    BYTE  abReserved26807[1];
    DWORD dwOverlayDefined;
    DWORD dwDiscardOutput;         // escape 0x40002: every further byte is dropped
    DWORD dwFormWritten;           // 1 once the form file's body is written whole at the job's end
    DWORD dwFormError;             // why the form file could not be written (escape 0x40005), or 0
    HANDLE hFormFile;              // escape 0x40001; INVALID_HANDLE_VALUE when none
    char  szDateText[9];           // escape 0x30011
    BYTE  abReserved26841[7];
};

// Areas later parts of the job control fill; sized so that they can grow in place.
#define PDEV_PER_PAGE_AREA 1024
#define PDEV_FONT_AREA 1032
#define PDEV_TEXT_AREA 512
#define PDEV_BAND_AREA 4608

typedef struct tagPDEV {
    WORD wSignature;                 // PDEV_SIGNATURE
    BYTE reserved2[2];
    DWORD dwSize;                    // PDEV_SIZE
    DevModeWorkBlock dmBlock;        // the job's settings
    DevModeWorkBlock* pdmBlock;      // points at dmBlock
    PdevDevicePart device;
    WCHAR szPrinterName[PDEV_NAME_CHARS];
    WCHAR szPortName[PDEV_NAME_CHARS];
    WCHAR szDocName[PDEV_NAME_CHARS];
    LOGFONTW lfDefault, lfAnsiVariable, lfAnsiFixed;
    PdevHandles handles;
    OutputBuffer out;
    HalftoneDefaults halftone;
    PjlCommandTables commands;       // BeginPage, PJL_StartCommand, PJL_EndCommand (shared)
    PjlCommandEntry* pColorSettingCommands;   // shared
    DeviceFontEntry* pDeviceFonts;   // the resident fonts (their metrics shared, fonts.pSharedTable)
    FontDownloadEntry* pFontCache;   // downloaded-font cache
    DWORD dwPageDrawn;               // something was drawn on this page
    DWORD dwReservedFlags[3];
    union {
        BYTE abPerPageArea[PDEV_PER_PAGE_AREA];
        PerPageState perPage;            // the per-page commands being expanded
    };
    union {
        BYTE abFontArea[PDEV_FONT_AREA];
        PdevFontState fonts;             // download cache state, resident-font count
    };
    XlSink sink;                     // every writer's way into WriteJobData
    BYTE reserved16352[17216 - 16352];
    DWORD dwJobId;                   // given to DrvStartDoc; 0 before
    PageGeometry geometry[3];        // the third is the one reported to the engine
    GraphicsStateCache gsCache;
    union {
        XlCharAttrCache charAttrs;
        PdevTextState text;              // begins with charAttrs
        BYTE abTextArea[PDEV_TEXT_AREA];
    };
    BYTE reserved17980[18784 - 17980 - sizeof(PdevImageOptions)];
    PdevImageOptions image;
    DWORD dwPagesStarted;            // pages started in the document
    union {
        BandState band;
        BYTE abBandArea[PDEV_BAND_AREA];
    };
    XlPageClip pageClip;             // the current page's clip-to-page inputs, set at its start
    BYTE reserved23396[25868 - 23396 - sizeof(XlPageClip)];
    JobPageState job;
    BYTE reserved26848[27816 - 26848];
    WORD wSignature2;                // PDEV_SIGNATURE again
    const struct CommandTables* pCommandTables;   // the shared tables `commands` and
                                                  // pColorSettingCommands point into
    WCHAR szFontModulePath[MAX_PATH];             // the font library the device fonts come from
    BYTE reserved28346[PDEV_SIZE - 28346];
} PDEV, *PPDEV;

#pragma pack(pop)

static_assert(sizeof(PageSettings) == 516 && offsetof(PageSettings, nDuplex) == 28 &&
                  offsetof(PageSettings, WmkInfo) == 46 && offsetof(PageSettings, bJobHeaderWritten) == 514,
              "PageSettings layout");
static_assert(sizeof(BandEntry) == 32 && sizeof(BandState) <= PDEV_BAND_AREA, "band state");
static_assert(sizeof(XlCharAttrCache) <= PDEV_TEXT_AREA && sizeof(PdevTextState) <= PDEV_TEXT_AREA &&
                  offsetof(PdevTextState, attrs) == 0,
              "text area");
static_assert(sizeof(PdevFontState) <= PDEV_FONT_AREA, "font area");
static_assert(sizeof(PerPageState) <= PDEV_PER_PAGE_AREA, "per-page area");
static_assert(sizeof(JobPageState) == 26848 - 25868, "job state size");
static_assert(sizeof(PDEV) == PDEV_SIZE, "PDEV size");
static_assert(offsetof(PDEV, dmBlock) == 8 && offsetof(PDEV, dmBlock.dm.oem) == 232 &&
                  offsetof(PDEV, dmBlock.priv.devOption) == 10956,
              "PDEV settings");
static_assert(offsetof(PDEV, sink) == 16328 && offsetof(PDEV, reserved17980) == 17980 &&
                  offsetof(PDEV, pageClip) == 23396,
              "PDEV areas");
static_assert(offsetof(PDEV, dwJobId) == 17216 && offsetof(PDEV, geometry[2]) == 17300 &&
                  offsetof(PDEV, geometry[2].nPrintableWidthDots) == 17324,
              "PDEV job id and geometry");
static_assert(offsetof(PDEV, dwPagesStarted) == 18784 && offsetof(PDEV, job) == 25868 &&
                  offsetof(PDEV, job.dwWatermarkDrawing) == 26408 && offsetof(PDEV, job.dwClipOff) == 26412 &&
                  offsetof(PDEV, job.wSheetPageCount) == 26424 && offsetof(PDEV, job.dwPageOpen) == 26428 &&
                  offsetof(PDEV, job.aCellOrigins) == 26432 && offsetof(PDEV, job.nCellWidth) == 26560 &&
                  offsetof(PDEV, job.pCellOrder) == 26592 && offsetof(PDEV, job.dwCapturing) == 26624 &&
                  offsetof(PDEV, job.pPageBuffer) == 26632 && offsetof(PDEV, job.pJobItems) == 26648 &&
                  offsetof(PDEV, job.pPageRecords) == 26664 && offsetof(PDEV, job.cPageRecords) == 26672 &&
                  offsetof(PDEV, job.page) == 26676 && offsetof(PDEV, job.page.dwSideCount) == 26692 &&
                  offsetof(PDEV, job.bSheetOrientation) == 26700 && offsetof(PDEV, job.bJobHeaderWritten) == 26702 &&
                  offsetof(PDEV, job.nSheetBindingFront) == 26706 && offsetof(PDEV, job.bSheetImageShift) == 26710 &&
                  offsetof(PDEV, job.bSheetBindingMode) == 26720 && offsetof(PDEV, job.dwSettingsChanged) == 26724 &&
                  offsetof(PDEV, job.dwKeptJobId) == 26728 && offsetof(PDEV, job.wBeginPageOrientation) == 26732 &&
                  offsetof(PDEV, job.dwLastTab) == 26736 && offsetof(PDEV, job.pInterSheetList) == 26744 &&
                  offsetof(PDEV, job.dwTabImageWanted) == 26752 && offsetof(PDEV, job.dwTabImageReady) == 26756 &&
                  offsetof(PDEV, job.pSavedPageBuffer) == 26768 && offsetof(PDEV, job.wCopyOverride) == 26776 &&
                  offsetof(PDEV, job.szJobIdentifier) == 26778 && offsetof(PDEV, job.bJobIdentifierGiven) == 26805 &&
                  offsetof(PDEV, job.dwOverlayDefined) == 26808 &&
                  offsetof(PDEV, job.dwDiscardOutput) == 26812 && offsetof(PDEV, job.hFormFile) == 26824 &&
                  offsetof(PDEV, job.szDateText) == 26832 && offsetof(PDEV, wSignature2) == 27816,
              "PDEV exchanged fields");
// What the configuration library reads of the record.
static_assert(sizeof(PDEV) == JOB_BLOCK_SIZE && offsetof(PDEV, dmBlock.dm.oem) == JOB_BLOCK_OEMDEV &&
                  offsetof(PDEV, dmBlock.priv.devOption) == JOB_BLOCK_DEVICE_OPTION &&
                  offsetof(PDEV, dwJobId) == JOB_BLOCK_START_DOC_JOB_ID &&
                  offsetof(PDEV, geometry[2].nPrintableWidthDots) == JOB_BLOCK_PRINTABLE_CX &&
                  offsetof(PDEV, geometry[2].nPrintableLengthDots) == JOB_BLOCK_PRINTABLE_CY &&
                  offsetof(PDEV, dwPagesStarted) == JOB_BLOCK_PAGES_STARTED &&
                  offsetof(PDEV, job.wSheetPageCount) == JOB_BLOCK_NUP_PAGE_COUNT &&
                  offsetof(PDEV, job.dwCapturing) == JOB_BLOCK_CAPTURING &&
                  offsetof(PDEV, job.cPageRecords) == JOB_BLOCK_CAPTURED_PAGES &&
                  offsetof(PDEV, job.page.dwSideCount) == JOB_BLOCK_SIDE_COUNT &&
                  offsetof(PDEV, job.dwKeptJobId) == JOB_BLOCK_OPEN_JOB_ID &&
                  offsetof(PDEV, job.dwLastTab) == JOB_BLOCK_LAST_TAB &&
                  offsetof(PDEV, job.dwTabImageReady) == JOB_BLOCK_TAB_STREAM_WAITING &&
                  offsetof(PDEV, job.hFormFile) == JOB_BLOCK_FORM_FILE &&
                  offsetof(PDEV, job.dwFormWritten) == JOB_BLOCK_FORM_WRITTEN,
              "the job block the configuration library reads");

// TRUE for a non-null record with both signatures and its size in place.
BOOL IsValidPdev(const void *pdev);
