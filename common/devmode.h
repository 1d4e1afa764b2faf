// The driver DEVMODE and its private records: OEMDEV (the settings record), DeviceOption,
// PrivateDevMode and the working DEVMODE block. Little-endian, packed, layouts pinned by
// static_assert; many fields lie at odd offsets and are read and written unaligned.
#pragma once

#include <stddef.h>
#include <windows.h>

// These sizes hang together: a field added to OEMDEV changes OEMDEV_SIZE, and with it
// OEMDEV_CHECKSUM_WORDS, DRVDEVMODE_SIZE, DRV_DRIVER_EXTRA and the pinned offsets of everything
// behind the record. The asserts at the end stop the build when sizes or pinned offsets disagree,
// but they do not check the word count or DRV_DRIVER_EXTRA.
#define OEMDEV_SIZE 10576
#define OEMDEV_SIGNATURE 0x584C5053u   // "SPLX"
#define OEMDEV_VERSION 1
#define OEMDEV_TYPE_TAG "QXVR1"
#define OEMDEV_PDL_NAME "PCLXL"
// 2,643 words of 4 bytes are 10,572 bytes, which is OEMDEV_SIZE less the 4 bytes of dwCheckSum.
// The sum must stop before the word that holds it, or storing the result would change the sum.
#define OEMDEV_CHECKSUM_WORDS 2643     // words summed: bytes 0 to 10,571
// 220 bytes of DEVMODEW, 4 of padding, 10,576 of OEMDEV, 4 of signature and 4 of padding make
// 10,808.
#define DRVDEVMODE_SIZE 10808
#define DRVDEVMODE_SIGNATURE 0x28116119u
#define DRV_DRIVER_VERSION 0x0100
#define DRV_SPEC_VERSION 0x0401
// What follows the public part: 10,808 - 220 = 10,588. That is 12 bytes more than OEMDEV_SIZE,
// because the padding on both sides and the signature count as driver-extra data too.
#define DRV_DRIVER_EXTRA 10588
#define PRIVATE_DEVMODE_SIZE 1244
#define DEVICE_OPTION_SIZE 968
// OEMDEV writes the length of PTInfoEach as a plain 10, so changing this count alone leaves the
// two tray tables with different lengths.
#define TRAY_RECORD_COUNT 10
#define DEVICE_OPTION_MAX 64

#pragma pack(push, 1)

// Media of one input tray (or of the automatic tray).
typedef struct tagPTInfo {
    CHAR szKey[32];   // tray keyword of the description data, e.g. "InTray1"
    LONG nValue;      // tray id
    SHORT nPaperType2;
    SHORT nPaperWeight;
    SHORT nPaperColor;
    // The single byte at the end makes the record 43 bytes long, so in an array nValue falls on
    // odd and even addresses in turn: inside OEMDEV the first two rows of PTInfoEach have it at
    // 199 and 242.
    BYTE nPaperPrePunched;
} PTInfo;

typedef struct tagImageShiftSide {
    BYTE byHShift;
    BYTE byVShift;
    SHORT nX;
    SHORT nY;
    SHORT nInterval;
    SHORT nOffset;
    SHORT nX_Inch;
    SHORT nY_Inch;
    SHORT nInterval_Inch;
    SHORT nOffset_Inch;
} ImageShiftSide;

typedef struct tagColorAdjustBlock {
    struct {
        BYTE nType;
        // Signed on purpose of range, -128 to 127: read through a BYTE, a setting of -1 would turn
        // into 255.
        INT8 nBrightness;
        INT8 nContrast;
        INT8 nSaturation;
    } Match;
    struct {
        INT8 nCyan;
        INT8 nMagenta;
        INT8 nYellow;
        INT8 nBlack;
    } Balance;
    struct {
        INT8 nPureBlack;
        INT8 nScreen;
        INT8 nSmoothing;
    } Others;
} ColorAdjustBlock;

typedef struct tagColorProfileRef {
    // Each name takes 82 bytes, 40 characters and a terminator, which puts dwSrcType at 164.
    WCHAR szProfileName[41];    // shown to the user
    WCHAR szDownloadName[41];   // name on the printer
    DWORD dwSrcType;            // id of the model's "Prof_Location" entry
    DWORD dwDeviceValue;        // the device's value for a stored list row, kept as it came; zero in OEMDEV
} ColorProfileRef;
// A row of the user's lists of profiles held on the printer: the same record.
typedef ColorProfileRef PrnResidentProfile;

// One watermark: the chosen one inside OEMDEV, and the entries of the stored lists.
typedef struct tagWMInfo {
    CHAR szKey[32];        // built-in watermark's key, empty for user-made ones
    WCHAR szWmkTitle[32];
    WCHAR szWmkStr[129];
    WCHAR szFontName[32];
    SHORT nStyle;
    WORD wSize;
    DWORD crColor;         // COLORREF
    SHORT nAngle;
    struct {
        INT32 x;
        INT32 y;
    } ptWmkPos, ptStrPOS;
    WORD wFrame;
    BYTE bBkGrnd;
    BYTE bFstPg;
    // The last byte brings the record to 449 bytes, an odd size, so in a list of these entries
    // every second one starts at an odd distance from the first, its WCHAR strings included.
    BYTE bMultiStamp;
} WMInfo;

// Records whose fields belong to other areas; here only their size.
typedef struct tagMiddleServerInput {
    // Opaque here, but the size still matters: in OEMDEV the block starts at byte 6,012, and 6,012
    // + 4,452 = 10,464 is where nLowDensity has to begin.
    BYTE raw[4452];
} MiddleServerInputRec;

// The private settings record. Its first 12 bytes have the layout of the platform's
// OEM_DMEXTRAHEADER; its last word is CalcOEMDevChecksum of everything before it.
typedef struct tagOEMDEV {
    // These first three fields are the 12-byte header by which FindOEMDevPtrInBuffer locates the
    // record, so they must be filled in before a DEVMODE is handed on.
    DWORD dwSize;        // OEMDEV_SIZE
    DWORD dwSignature;   // OEMDEV_SIGNATURE
    DWORD dwVersion;     // OEMDEV_VERSION
    DWORD dwDevSize;     // OEMDEV_SIZE again
    CHAR szTypeTag[16];  // OEMDEV_TYPE_TAG, NUL-padded
    CHAR szPdlName[16];  // OEMDEV_PDL_NAME, NUL-padded
    LONG bPassthruOff;
    // Fields called reserved carry their byte offset in OEMDEV as a name: this one lies at byte
    // 52. With packing set to 1 the compiler adds no padding, so removing one shifts everything
    // after it. Their bytes are part of the checksum like all others before dwCheckSum.
    BYTE reserved52[4];
    // Takes bytes 56 to 63, so the layout holds only where a HANDLE has 8 bytes; with 4-byte
    // handles the size assert fails. The handle is summed too, so storing another one makes the
    // checksum stale.
    HANDLE hPrinter;   // meaningful only in memory
    BYTE nOrientation;
    BYTE reserved65[1];
    SHORT nPaperSize;
    struct {
        SHORT cx;
        SHORT cy;
    } sizPaper;
    struct {
        SHORT left;
        SHORT top;
        SHORT right;
        SHORT bottom;
    } rcMargin;
    BYTE byUnitInUserDefPaper;
    // Begins at byte 81, so both SHORTs are unaligned.
    struct {
        SHORT cx;
        SHORT cy;
    } sizInUserDefPaperMM;
    BYTE reserved85[3];
    // LONGs, unlike the SHORT millimetre pair. MergePaperSize changes only the millimetre pair and
    // sets the unit to 0, so after it these values can lag behind until the record is taken in.
    struct {
        LONG cx;
        LONG cy;
    } sizInUserDefPaperIN;
    SHORT nOutPaperSize;
    struct {
        SHORT cx;
        SHORT cy;
    } sizOutPaper;
    BYTE byUnitOutUserDefPaper;
    struct {
        SHORT cx;
        SHORT cy;
    } sizOutUserDefPaperMM;
    BYTE reserved107[1];
    struct {
        LONG cx;
        LONG cy;
    } sizOutUserDefPaperIN;
    BYTE bScaleAuto;
    BYTE reserved117[1];
    SHORT nScale;
    SHORT nDefaultSource;
    SHORT nMediaType;
    PTInfo PTInfoAuto;
    PTInfo PTInfoEach[10];
    BYTE reserved597[1];
    // MergeCopiesRequest stores at least 1 and at most the model's maximum here.
    WORD nCopies;
    BYTE bCollate;
    BYTE bJobOffset;
    BYTE nPrintPosition;
    BYTE nOutputMethod;
    CHAR szSecretPrintID[17];
    CHAR szSecretPrintPass[73];
    SHORT nSecretPrintPassLen;
    WCHAR szBoxFileName[31];
    // There is room for 16 characters and a terminator, yet OemJobNumbersInRange takes only an
    // empty text or one to three digits.
    CHAR szBoxNumber[17];
    BYTE bPaperOption1;
    BYTE bPaperOption2;
    BYTE bUserAuth;
    BYTE nBoxHoldType;
    CHAR szVZUserName[193];
    CHAR szVZUserKey[73];
    BYTE bAccountTrack;
    CHAR szVZSectionName[9];
    CHAR szVZSectionKey[17];
    // Must lie between AUTH_SERVER_MIN and AUTH_SERVER_MAX, so a record merely filled with zeros
    // does not meet the rule.
    SHORT nAuthServer;
    CHAR szTreeDomainName[81];
    CHAR szExpenseCode[9];
    CHAR szExpensePass[73];
    BYTE reserved1237[1];
    SHORT nExpensePassLen;
    SHORT bBasicsCheck;
    BYTE bNup;
    // An id, not a number of pages, and meaningful only while bNup is set: 1 is 2-up and 3 is
    // 6-up, the two that turn the page, while 7 to 9 are the poster ids that the duplex merge
    // treats as no N-up.
    BYTE nNup;
    BYTE nPageLayout;
    BYTE bNupBorder_ui;
    BYTE bPageBorder;
    BYTE nPosterMarginLine;
    BYTE bRotate180;
    BYTE bStopBlankPaper;
    BYTE bChapterMode;
    CHAR szChapterPage[161];
    // Has its own codes, 1 one-sided, 2 two-sided and 3 booklet, which must not be mixed up with
    // dmDuplex. There 2 and 3 are both two-sided and differ in the edge; here the edge comes from
    // nBinding and the page layout.
    BYTE nDuplex;
    BYTE bMusenToji;
    BYTE nBookletOrder;
    BYTE bBookletBorder;
    BYTE bPrintOrder;
    BYTE byNupPages;
    BYTE byNupOrder;
    BYTE bNupBorder;
    BYTE byPosterPages;
    BYTE bPosterBorder;
    BYTE byBookletOrder;
    BYTE reserved1423[1];
    WORD wBookletSheets;
    WORD wBookletMargin;
    BYTE bBinding;
    // Either BINDING_AUTO, where the edge is worked out from paper, orientation and layout when
    // needed, or a fixed position. On models with binding positions the codes form pairs, 0/1,
    // 2/3, 4/5 and 6/7, and a duplex request picks the pair.
    BYTE nBinding;
    BYTE bBindingSame;
    BYTE byBindingUnit;
    SHORT nBindingUp;           // binding margins in whole millimetres,
    SHORT nBindingDown;
    SHORT nBindingUp_Inch;      // their twins in 1/100 inch
    SHORT nBindingDown_Inch;
    BYTE nBindingMode;
    BYTE bImgShift;
    BYTE byImageShiftUnit;
    BYTE nImgShiftSetting;
    ImageShiftSide ImgShiftFronSide;
    ImageShiftSide ImgShiftBackSide;
    BYTE bImgShiftBackAuto;
    BYTE reserved1481[1];
    SHORT nFrontImgShiftGap;
    SHORT nFrontImgShiftOutOfs;
    SHORT nBackImgShiftGap;
    SHORT nBackImgShiftOutOfs;
    BYTE bStaple;
    BYTE nStapleMode;
    BYTE bPunch;
    BYTE nPunchNum;
    SHORT nOutBin;
    BYTE nOutputMode;
    BYTE bCenterStapleFold;
    BYTE bCenterErase;
    BYTE bFolding;
    BYTE nFoldingMode;
    BYTE bTrim;
    // Counts as one turn of the page in MergeDuplexFeedCode, so together with 2-up or 6-up the two
    // turns cancel out.
    BYTE bLayout;
    BYTE nLayoutMode;
    BYTE bPageLoop;
    BYTE reserved1505[1];
    SHORT nPageLoopNum;
    BYTE bPileMode;
    BYTE bTandem;
    BYTE bPerfectBinding;
    BYTE bTabImageShift;
    BYTE bPaperArrangement;
    BYTE nPBCoverMode;
    BYTE nPBCoverTray;
    BYTE bPBCoverDuplex;
    BYTE bPBCoverTrimming;
    BYTE byPBUnit;
    SHORT nPBSpinWidth;
    SHORT nPBSpinWidth_Inch;
    BYTE byTabImageShiftUnit;
    BYTE reserved1523[1];
    SHORT nTabImageShift;
    SHORT nTabImageShift_Inch;
    BYTE bFrontCover;
    BYTE nFrontCoverMode;
    SHORT nFrontCoverTray;
    BYTE bBackCover;
    BYTE nBackCoverMode;
    SHORT nBackCoverTray;
    BYTE bOHP;
    BYTE nOHPMode;
    SHORT nOHPTray;
    // Bytes and SHORTs alternate without padding: the struct starts at byte 1,540, so
    // nPIFCoverTray lies at 1,541 and nPIFInsertPage at 1,543. Read them through the struct rather
    // than through a plain SHORT pointer.
    struct {
        BYTE bPIFCover;
        SHORT nPIFCoverTray;
        SHORT nPIFInsertPage;
        BYTE bPIBCover;
        SHORT nPIBCoverTray;
        SHORT nPIBInsertPage;
        BYTE bUsePerPageSet;
        SHORT nPerPageList;
    } CoverMFP;
    BYTE bWmk;
    WORD wWmkListPos;
    // Held by value, 449 bytes from offset 1,556, so the record carries the whole watermark and
    // not just wWmkListPos, its place in a list.
    WMInfo WmkInfo;
    BYTE bHeadFooter;
    BYTE bNumbering;
    BYTE nNumberingType;
    BYTE nNumberingDensity;
    BYTE nNumberingColor;
    BYTE nNumberingMode;
    BYTE reserved2011[1];
    SHORT nNumberingStartNum;
    BYTE bDateStamp;
    BYTE nDateStampType;
    BYTE nDateStampMode;
    BYTE bPageStamp;
    BYTE nPageStampMode;
    BYTE reserved2019[1];
    SHORT nPageStampStartPage;
    SHORT nPageStampStartNum;
    SHORT nHFE_DevSetting;
    BYTE bHFE_PrintHeader;
    BYTE bHFE_PrintFooter;
    DWORD dwHFE_StartNumber;
    BYTE bHFE_Digit;
    BYTE nHFE_PagetoPrint;
    SHORT nHFE_TextColor;
    BYTE bCopyProtect;
    BYTE bStamp;
    BYTE nStampType;
    BYTE nFixedStamp;
    BYTE nRecordStamp;
    BYTE bTimeDate;
    BYTE nDateFormat;
    BYTE nTimeFormat;
    BYTE nPattern;
    BYTE nPatternSize;
    SHORT nAngle;
    BYTE bSerialNo;
    BYTE bDistributionNumber;
    BYTE bJobNumber;
    BYTE bCompositeMethod;
    BYTE nCPE_CP_Placement;
    BYTE nCPE_SS_Placement;
    BYTE nBackPattern;
    BYTE reserved2055[1];
    SHORT nCPE_CP_Color;
    SHORT nCPE_CP_Density;
    SHORT nCPE_CP_Contrast;
    SHORT nCPE_SS_Color;
    SHORT nCPE_SS_Density;
    // 23 bytes long from offset 2,066, which leaves nPN_StartPage at 2,074, not on a 4-byte
    // boundary, and makes the two 8-byte date structs behind it start at odd offsets.
    struct {
        BYTE bDateTime;
        SHORT nDT_PagetoPrint;
        SHORT nDT_Color;
        SHORT nDT_Position;
        BYTE bPageNo;
        LONG nPN_StartPage;
        LONG nPN_StartNum;
        BYTE bPN_PrintCoverCK;
        SHORT nPN_PrintCover;
        SHORT nPN_PrintNumColor;
        SHORT nPN_PrintNumPos;
    } DateTimePageNo;
    struct {
        WORD wDateFormat;
        LONG bTimeFormat;
        WORD wTimeFormat;
    } CP_DateTime;
    struct {
        WORD wDateFormat;
        LONG bTimeFormat;
        WORD wTimeFormat;
    } DPE_DateTime;
    BYTE reserved2105[3];
    DWORD dwStartNumber;
    LONG bDigit;
    BYTE bOverlay;
    BYTE reserved2117[1];
    SHORT nFormListPos;
    BYTE bCreateForm;
    CHAR szOvlFname_PS[41];
    BYTE reserved2162[2];
    DWORD dwOvlSrcType;
    BYTE nOverlay;
    BYTE nFormLaying;
    BYTE nColorMode;
    BYTE nColorMatch;
    BYTE reserved2172[4];
    // 2 bytes, three blocks of 11 and 2 more make 37, from offset 2,176 to 2,212.
    struct {
        BYTE nMatchSettings;
        BYTE nMatchType;
        ColorAdjustBlock All;
        ColorAdjustBlock EachText;
        ColorAdjustBlock EachPhoto;
        struct {
            INT8 nMatchBalance;
            INT8 nScreenSmooth;
        } EachEtc;
    } ColorAdjustMFP;
    INT8 nMonoDensity;
    INT8 nMonoBrightness;
    INT8 nMonoContrast;
    BYTE nSelectTwoColors;
    struct {
        BYTE nMethod;
        BYTE nIntent;
    } ColorICM;
    BYTE byResolution;
    // MergeResolution takes this value and the next two from one row of the model's list, so they
    // describe the same mode; it leaves nResoBit alone.
    SHORT nResoH;
    SHORT nResoV;
    SHORT nResoHV;
    SHORT nResoBit;
    BYTE nColorPattern;
    BYTE nCompressMode;
    BYTE bGlossyMode;
    BYTE bTonerSave;
    BYTE bPoint4Char;
    BYTE bDiminBarcode;
    BYTE bColorSeparation;
    BYTE bSmoothing;
    BYTE nSmoothing;
    BYTE bDraftPrint;
    BYTE bThinning;
    BYTE nThinning;
    BYTE bPrintBlack;
    BYTE nPrintBlack;
    BYTE bEdgeType;
    BYTE nEdgeType;
    struct {
        BYTE nColorChg;
        BYTE nScreen;
        BYTE nMkBlack;
        BYTE nDestProfile;
    } ColorImage;
    struct {
        BYTE nColorChg;
        BYTE nScreen;
        BYTE nMkBlack;
        BYTE nDestProfile;
    } ColorChar;
    struct {
        BYTE nColorChg;
        BYTE nScreen;
        BYTE nMkBlack;
        BYTE nDestProfile;
    } ColorGraphics;
    BYTE nColorGraphics;
    BYTE reserved2257[1];
    SHORT nSimProfileMode;
    ColorProfileRef SimProfile;
    SHORT nDestProfileMode;
    // Starts at 2,434, so its dwSrcType lies at 2,598 and is read unaligned, whereas in
    // SimProfile, starting at 2,260, the same field is aligned.
    ColorProfileRef DestProfile;
    BYTE reserved2606[2];
    DWORD dwProfSrcType;
    SHORT nCommonRGBColor;
    SHORT nImageRGBColor;
    SHORT nCharRGBColor;
    SHORT nGraphicsRGBColor;
    ColorProfileRef CharRGBSc;
    ColorProfileRef ImageRGBSc;
    ColorProfileRef GraphRGBSc;
    SHORT nCharDestColor;
    SHORT nImageDestColor;
    SHORT nGraphDestColor;
    ColorProfileRef CharDestSc;
    ColorProfileRef ImageDestSc;
    ColorProfileRef GraphDestSc;
    BYTE byImageEdge;
    BYTE byTextEdge;
    BYTE byGraphEdge;
    BYTE bMatchPaperColor;
    SHORT nSimCMYKGray;
    BYTE nJpegCompressRatio;
    BYTE nJpegSamplingRate;
    BYTE nTTFont;
    BYTE nFontDownLoad;
    // This array, bySubPrnFontIndex, SubPrnFontName and SubTTFontNameNumber have 27 rows apiece;
    // the length is written out in each of them, so it has to be changed in all four together.
    CHAR SubTTFontName[27][32];
    BYTE bySubPrnFontIndex[27];
    CHAR SubPrnFontName[27][32];
    BYTE reserved5423[1];
    WORD SubFontEntryNum;
    BYTE reserved5426[2];
    DWORD SubTTFontNameNumber[27];
    LONG bPPTRmvWhiteBkg;
    BYTE bRectOutMode;
    BYTE bUserAuthentication;
    BYTE bAccountTrackAuth;
    BYTE bEmailNotify;
    CHAR szEmailAddress[128];
    BYTE reserved5672[1];
    BYTE byUserType;
    WCHAR szAuthUserName[81];
    CHAR szAuthUserPass[81];
    BYTE reserved5917[1];
    SHORT nAuthUserPassLen;
    CHAR szDepartmentName[9];
    CHAR szDepartmentPass[73];
    SHORT nDepartmentPassLen;
    CHAR szAccessNumber[5];
    BYTE reserved6009[3];
    MiddleServerInputRec MiddleServerInput;
    BYTE nLowDensity;
    struct {
        SHORT cx;
        SHORT cy;
    } sizServerPaper;
    BYTE bRotate270;
    BYTE byDeviceFontCount;
    BYTE byPresetState;     // 0 default, 1 shared preset, 2 personal preset, 3 modified
    WCHAR szPresetName[32];
    WCHAR szHostProgram[16];  // program that last stored the DEVMODE
    DWORD dwHostVersion;
    // Must be the last thing written: a change to any byte before it, padding included, needs
    // UpdateOEMDevChecksum afterwards, or IsValidDriverDevMode refuses the DEVMODE.
    DWORD dwCheckSum;
} OEMDEV, *POEMDEV;
typedef const OEMDEV *PCOEMDEV;

// The driver DEVMODE: public part, OEMDEV, signature.
typedef struct tagDRVDEVMODE {
    DEVMODEW dmPublic;
    // Moves OEMDEV from 220 to 224, so the record does not start right where the public part ends;
    // code that took the end of DEVMODEW for its start would be 4 bytes off.
    BYTE reserved220[4];
    OEMDEV oem;
    DWORD dwSignature;   // DRVDEVMODE_SIGNATURE
    BYTE reserved10804[4];
} DRVDEVMODE, *PDRVDEVMODE;

// Paper loaded in one input tray, as acquired from the device.
typedef struct tagTrayPaperRecord {
    char szTrayKeyword[32];   // the model's keyword of the tray, at most 31 characters
    // The keyword and id match the start of PTInfo, but the rest does not: at offset 36 this
    // record has PaperSize where PTInfo has its paper type. Copy field by field, never as a block.
    INT32 nTrayId;            // the model's id of the tray
    SHORT PaperSize;
    SHORT PaperDir;
    SHORT PaperType;
    SHORT PaperWeight;
    SHORT PaperColor;
    BYTE PaperPrePunched;
    BYTE reserved47;
} TrayPaperRecord;

// Installed device options, protected passphrase, acquisition and initial settings.
typedef struct tagDeviceOption {
    TrayPaperRecord trays[TRAY_RECORD_COUNT];
    SHORT EncryptionKey;
    // 73 bytes from offset 482 end at 554, so one byte of padding follows to put nPassphraseLen on
    // an even offset.
    CHAR szPassphrase[73];   // enciphered
    BYTE reserved555;
    SHORT nPassphraseLen;
    BYTE Lookglass;
    BYTE reserved559;
    SHORT AutoAcquisition;
    BYTE DestCustomize;
    BYTE reserved563;
    WCHAR IPAddress[63];
    BYTE reserved690[2];
    // Option has room for DEVICE_OPTION_MAX entries, bytes 696 to 951. A loop bounded by a larger
    // count would run on into EMFSpool and the fields after it, so hold the count to 64 before
    // using it.
    DWORD OptionCount;
    DWORD Option[DEVICE_OPTION_MAX];
    SHORT EMFSpool;
    SHORT DisplayConstMsg;
    SHORT UseServerForm;
    SHORT FirstSheetAll;
    SHORT HardSecurityMode;
    SHORT VerifyAuthentic;
    SHORT PopupAuthenticDlg;
    BYTE reserved966[2];
} DeviceOption;

// The platform's halftone description (DEVHTINFO: flags, pattern size, pel size, COLORINFO).
typedef struct tagHalftoneInfo {
    DWORD HTFlags;
    DWORD HTPatternSize;
    DWORD DevPelsDPI;
    // COLORINFO as 30 LONGs: seven chromaticities of three values, three gammas and six dye
    // corrections, 21 + 3 + 6.
    LONG ColorInfo[30];
} HalftoneInfo;

// The per-printer device record kept behind the DEVMODE.
typedef struct tagPrivateDevMode {
    HalftoneInfo htInfo;
    DeviceOption devOption;
    BYTE reserved1100[144];
} PrivateDevMode;

// The block in which the user interface and the renderer keep a document's settings.
typedef struct tagDevModeWorkBlock {
    // First in the block, so the block's address is also that of the public DEVMODEW.
    DRVDEVMODE dm;
    // Brings the device record to 10,816, a multiple of 16.
    BYTE reserved10808[8];
    PrivateDevMode priv;
    BYTE reserved12060[4];
} DevModeWorkBlock;

#pragma pack(pop)

static_assert(sizeof(PTInfo) == 43, "PTInfo");
static_assert(sizeof(ImageShiftSide) == 18, "ImageShiftSide");
static_assert(sizeof(ColorAdjustBlock) == 11, "ColorAdjustBlock");
static_assert(sizeof(ColorProfileRef) == 172 && offsetof(ColorProfileRef, dwSrcType) == 164 &&
                  offsetof(ColorProfileRef, dwDeviceValue) == 168,
              "ColorProfileRef");
static_assert(sizeof(WMInfo) == 449 && offsetof(WMInfo, szFontName) == 354 && offsetof(WMInfo, crColor) == 422 &&
                  offsetof(WMInfo, wFrame) == 444,
              "WMInfo");
// Guards the sum of all field sizes; two errors that cancel out would pass it, which is why
// offsets near the end are pinned as well.
static_assert(sizeof(OEMDEV) == OEMDEV_SIZE, "OEMDEV");
static_assert(offsetof(OEMDEV, byPresetState) == 10471, "OEMDEV trailer");
static_assert(offsetof(OEMDEV, dwCheckSum) == 10572, "OEMDEV checksum");
static_assert(sizeof(DRVDEVMODE) == DRVDEVMODE_SIZE, "DRVDEVMODE");
static_assert(offsetof(DRVDEVMODE, oem) == 224, "OEMDEV in the DEVMODE");
static_assert(offsetof(DRVDEVMODE, dwSignature) == 10800, "DEVMODE signature");
static_assert(sizeof(TrayPaperRecord) == 48 && offsetof(TrayPaperRecord, nTrayId) == 32 &&
                  offsetof(TrayPaperRecord, PaperSize) == 36 && offsetof(TrayPaperRecord, PaperPrePunched) == 46,
              "TrayPaperRecord");
static_assert(sizeof(DeviceOption) == DEVICE_OPTION_SIZE, "DeviceOption");
static_assert(offsetof(DeviceOption, OptionCount) == 692, "DeviceOption options");
static_assert(offsetof(DeviceOption, PopupAuthenticDlg) == 964, "DeviceOption tail");
static_assert(sizeof(HalftoneInfo) == 132, "HalftoneInfo");
static_assert(sizeof(PrivateDevMode) == PRIVATE_DEVMODE_SIZE, "PrivateDevMode");
static_assert(offsetof(PrivateDevMode, devOption) == 132, "DeviceOption in PrivateDevMode");
static_assert(sizeof(DevModeWorkBlock) == 12064, "DevModeWorkBlock");
static_assert(offsetof(DevModeWorkBlock, priv) == 10816, "PrivateDevMode in the work block");
// 10,816 for the device record plus 132 for the halftone description before it.
static_assert(offsetof(DevModeWorkBlock, priv.devOption) == 10948, "DeviceOption in the work block");
