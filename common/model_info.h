// The model descriptor ModelInfo: the printer model's feature flags, device facts, ranges and
// option-list pointers, and the readers of its scalar fields from TQDRLAVD.ZPD.
#pragma once

#include <windows.h>
#include <stddef.h>
#include "pdd_reader.h"

struct OptionEntry;   // head of every option-list entry; the lists hang from ModelInfo

// The machine table lives only in memory: natural alignment, so its fields can be pointed at.
typedef struct MachineAttr {
    char szKey[16];
    char szValue[16];
} MachineAttr;
static_assert(sizeof(MachineAttr) == 32, "MachineAttr layout");

typedef struct MachineEntry {
    char szName[16];
    DWORD dwAttrCount;        // attributes plus the zero one that ends them
    MachineAttr *pAttrs;
} MachineEntry;
static_assert(sizeof(MachineEntry) == 32, "MachineEntry layout");

// ModelInfo is byte-packed: read and assign its fields, never take their addresses.
#pragma pack(push, 1)

typedef struct UserPaperDotMargin {
    INT32 nResolution;
    INT32 nLeft, nTop, nRight, nBottom;
} UserPaperDotMargin;

typedef struct ModelInfo {
    // Section "FeatureSetting", each field named as its key.
    DWORD SeparatePagePrint, SeparatePageByDriver, Separator_HostName, Separator_AccessNum;
    DWORD OHP_Interleave, OHP_Interleave_op, Dlg_ColorAdjust, Dlg_ColorAdjustType;
    DWORD ColorSeparation, TonerSave, Point4Character, DiminBarcode, ImageCompression, QualityOption;
    DWORD Dnst_TonerSave, Dnst_DraftPrint, Smoothing;
    DWORD Smoothing_op, Thinning, Thinning_op, EdgeType, EdgeType_op, PatternQuality;
    DWORD ColorProfileSource, ColorAdjustIccProf, Dlg_ColorSetting;
    DWORD PaperOption1, PaperOption2, Poster, PerPageSetting, PICover, MediaTypeDetail, MediaWeight;
    DWORD MediaColor, MediaPrePunched, JobOffset, BoxSave, Engine2in1, Chapter;
    DWORD BookletPrint, BindingEdge;
    DWORD BindingShift, ImageShift, ImageShift_SwitchSetup, Staple, HolePunch, CenterStaple, CenterErase;
    DWORD Folding, AdhesiveBind, Trim, DivideOutput, OutputTray, OutputOrder, PileMode, Tandem;
    DWORD PerfectBinding, TABImageShift, PaperArrangement, PPS_PaperSrc, PPS_MediaType, PPS_Staple;
    DWORD PPS_FinishStapling, PPS_HolePunch, PPS_TabPaper, PPS_TabPosition, PPS_TabPaperSetting;
    DWORD Dlg_MediaType_DevStatus, PPS_InsertPage, PPS_PunchSetting, PPS_StapleSetting, Overlay_DlgType;
    DWORD HeaderFooter, NumberDlg_Type, NumberDlg_Color, CopyProtect, Overlay, PrinterOverlay_MgrType;
    DWORD DateTimePage, HeaderFooterNumber_HF, HeaderFooterNumber_Num;
    DWORD CopyProtect_DlgType, DateTimePage_DlgType, HeaderFooter_DlgType, TwoColor;
    DWORD GlossyMode, EMFSpool, UserAuthentication, AccountTrack, PaperSourceTraySetting, PrintPosition;
    DWORD LkglassWebConnect, LkglassDataAdmin, LkglassPrnComplete, FirstSheetAll, HardSecurityMode;
    DWORD UserData, ExcelJobCtrl, RectOutMode, EncryptionKey;
    DWORD MediaTypeInfo, Paper_L_LargerThan_W, VerifyAuthentic, CustomPaperType;
    DWORD ImageShiftPrint, FCoverPrint, BCoverPrint, OHPPrint;
    DWORD AuthenticationServerSetting, AuthenticationVerify, PublicUserAuthentication, UserAuthentication2;
    DWORD AccountTrackSetting, MultiDepartmentMng, EmailNotify, TreeDomainName, ExpenseCode;
    DWORD ExpenseCodePassword, Watermark_DrawType, Dlg_MediaType, InterimAuthenticSetting;
    DWORD VZPJLVer, PPS_LVEditLines, UseDeviceLinkProfile;

    // Numeric ranges: for copies and numbering the maximum first, for the user paper the minimum.
    WORD CopiesMax, CopiesMin;
    WORD UserPaperWidthMin, UserPaperWidthMax, UserPaperLengthMin, UserPaperLengthMax;
    WORD NmeStartNumberMax, NmeStartNumberMin;

    // Section "DevInfo".
    INT32 PrintRatePPM;
    INT32 PrintRate;
    BYTE PrintRateUnit;
    INT32 PrintableWidth;
    DWORD DevStaple;
    DWORD ColorDevice;
    WORD PdlVersionMajor, PdlVersionMinor;
    BYTE MachineEncryption;

    DWORD MachineCount;        // machines plus the zero entry that ends the table
    MachineEntry *MachineTable;

    BYTE DmColor;
    DWORD PaperFigureMfp;

    // Paper sizes and the user-paper limits of the "UserPaper" record (0.1 mm, dots).
    OptionEntry *PaperSizeList;
    INT32 UserPaperMinWidth, UserPaperMaxWidth, UserPaperMinLength, UserPaperMaxLength;
    INT32 UserPaperMargins[4];
    UserPaperDotMargin UserPaperDotMargins[6];
    INT32 UserPaperExtra[4];

    OptionEntry *OutPaperSizeList, *MediaTypeList, *InTrayList, *OutputTrayList, *MediaWeightList;
    OptionEntry *MediaColorList, *ResolutionList;

    DWORD LanguageId;
    DWORD ExcelJobCtrlDefault;

    OptionEntry *CombinationList, *FoldingList, *HolePunchList, *OutputOrderList, *PerPageListPrintTypeList;
    OptionEntry *MediaPrePunchedList, *StapleList, *PerPageListStapleList, *OutputMethodList;
    OptionEntry *OvlFormLocationList, *ProfLocationList, *FCoverTrayList, *BCoverTrayList;
    OptionEntry *SeparatePageTrayList, *OHPIntTrayList, *PIFrontCoverList, *PIBackCoverList;
    OptionEntry *PerPageListPaperSrcList, *TabPaperPaperSizeList, *CollateList, *OHPInterleaveList;
    OptionEntry *PaperArrangementList, *MediaTypeTrayList, *NmeDensityList, *SmoothingOpList;
    OptionEntry *ThinningOpList, *BindingEdgeMfpList;

    INT32 DensityMax, DensityMin, BrightnessMax, BrightnessMin, ContrastMax, ContrastMin;
} ModelInfo;

#pragma pack(pop)

static_assert(sizeof(UserPaperDotMargin) == 20, "UserPaperDotMargin layout");
static_assert(offsetof(ModelInfo, UseDeviceLinkProfile) == 123 * 4, "124 FeatureSetting words");
static_assert(offsetof(ModelInfo, PrintRatePPM) == 512, "ModelInfo ranges");
static_assert(offsetof(ModelInfo, MachineCount) == 538, "ModelInfo DevInfo fields");
static_assert(offsetof(ModelInfo, PaperSizeList) == 555, "ModelInfo machine table");
static_assert(offsetof(ModelInfo, OutPaperSizeList) == 731, "ModelInfo user paper");
static_assert(offsetof(ModelInfo, LanguageId) == 787, "ModelInfo first lists");
static_assert(offsetof(ModelInfo, DensityMax) == 1011, "ModelInfo second lists");
static_assert(sizeof(ModelInfo) == 1035, "ModelInfo layout");

// Key-value sections ("FeatureSetting", "DevInfo", "PaperSizeFigure"): the first index entry
// names a table head; the 64-byte records follow each other from its first-record offset.
#pragma pack(push, 1)
typedef struct PddKeyValueHead {
    DWORD dwCount;
    DWORD dwReserved;
    DWORD dwFirst;
} PddKeyValueHead;
typedef struct PddKeyValueRecord {
    char szKey[32];
    char szValue[32];
} PddKeyValueRecord;
// "MachineInfo": the index names 24-byte machine heads; attributes are 32-byte records.
typedef struct PddMachineHead {
    char szName[16];
    DWORD dwAttrCount;
    DWORD dwFirstAttr;
} PddMachineHead;
#pragma pack(pop)
static_assert(sizeof(PddKeyValueHead) == 12 && sizeof(PddKeyValueRecord) == 64, "key-value layout");
static_assert(sizeof(PddMachineHead) == 24, "PddMachineHead layout");

// ASCII texts equal without regard to case over the shorter of the two lengths: a prefix, and an
// empty text, agree with the longer text.
BOOL PddPrefixEqualNoCase(LPCSTR a, LPCSTR b);
// The first attribute of a machine entry whose key begins with `prefix` (without regard to
// case); null when it has none.
const MachineAttr *FindMachineAttr(const MachineEntry *machine, LPCSTR prefix);

// The deliverable's model: set by its start-up code after the build, cleared after the free.
extern ModelInfo *g_pModelInfo;

// Options of ReadFeatureSettings: only the user-interface library knows "Enable_JALocale".
#define MODEL_READ_JA_LOCALE 0x1

void ReadFeatureSettings(PddFile *file, ModelInfo *model, DWORD options = 0);
void ReadDevInfo(PddFile *file, ModelInfo *model);
void ReadMachineInfo(PddFile *file, ModelInfo *model);
void ReadPaperSizeFigure(PddFile *file, ModelInfo *model);
void ReadLanguageId(PddFile *file, ModelInfo *model);

// Calls fn(context, key, value) for each record of a key-value section, in file order; FALSE
// when the section is missing or its header cannot be read. key and value are terminated.
typedef void (*PddKeyValueProc)(void *context, LPCSTR key, LPCSTR value);
BOOL PddWalkKeyValues(PddFile *file, LPCSTR section, PddKeyValueProc fn, void *context);
// The same for sections whose rows hold a value of valueBytes (at most PDD_KEY_VALUE_LONG)
// behind the 32-byte key: the shop, download-tool and registry-word sections have 256.
#define PDD_KEY_FIELD 32
#define PDD_KEY_VALUE_LONG 256
BOOL PddWalkKeyValueRows(PddFile *file, LPCSTR section, DWORD valueBytes, PddKeyValueProc fn, void *context);
// The value of the last 256-byte row whose key equals `key` (whole, without regard to case)
// into dest, cut to cbDest - 1 bytes and terminated. FALSE and dest untouched when the section,
// or a row with that key inside the file, is missing (ERROR_FILE_NOT_FOUND).
BOOL PddReadKeyValue(PddFile *file, LPCSTR section, LPCSTR key, LPSTR dest, DWORD cbDest);
