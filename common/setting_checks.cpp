// The settings record's check table and the checks (see setting_checks.h).
#include "setting_checks.h"

#include <stdio.h>
#include <string.h>
#include <initializer_list>
#include "choice_tables.h"
#include "edit_rules.h"
#include "email_text.h"
#include "length_ranges.h"
#include "length_units.h"
#include "page_range.h"
#include "option_list.h"
#include "option_list_read.h"
#include "setting_ranges.h"
#include "entered_text.h"
#include "tray_keywords.h"
#include "watermark_store.h"

#define MI(field) ((INT32)offsetof(ModelInfo, field))

// Row makers: key, then what the value is checked against.
#define CK_ANY(key) {key, SCK_ANY, 0, NULL, NULL, 0, 0}
#define CK_SWITCH(key) {key, SCK_SWITCH, 0, NULL, NULL, 0, 0}
#define CK_CHOICE(key, table) {key, SCK_CHOICE, 0, table, NULL, 0, 0}
#define CK_CHOICE_OR_UNUSED(key, table) {key, SCK_CHOICE, SCF_TEMPLATE, table, NULL, 0, 0}
// The choice table `table` on a model whose flag is set, `alt` on one whose flag is clear.
#define CK_CHOICE_BY(key, flag, table, alt) {key, SCK_CHOICE, 0, table, alt, MI(flag), 0}
#define CK_LIST(key, list) {key, SCK_MODEL_LIST, 0, NULL, NULL, MI(list), 0}
#define CK_LIST_OR_UNUSED(key, list) {key, SCK_MODEL_LIST, SCF_TEMPLATE, NULL, NULL, MI(list), 0}
#define CK_RANGE(key, lo, hi) {key, SCK_RANGE, 0, NULL, NULL, lo, hi}
#define CK_MODEL_RANGE(key, lo, hi) {key, SCK_MODEL_RANGE, 0, NULL, NULL, MI(lo), MI(hi)}
#define CK_MODEL_RANGE32(key, lo, hi, flags) \
    {key, SCK_MODEL_RANGE, (BYTE)(SCF_INT32 | (flags)), NULL, NULL, MI(lo), MI(hi)}
#define CK_DIALOG_RANGE(key, name, flags) {key, SCK_DIALOG_RANGE, flags, name, NULL, 0, 0}
#define CK_LENGTH(key) {key, SCK_LENGTH, 0, NULL, NULL, 0, 0}
#define CK_TEXT(key) {key, SCK_TEXT, 0, NULL, NULL, 0, 0}
#define CK_NAME(key) {key, SCK_NAME, 0, NULL, NULL, 0, 0}
#define CK_RULE(key, rule) {key, SCK_RULE, 0, rule, NULL, 0, 0}
#define CK_RULE_OR_EMPTY(key, rule) {key, SCK_RULE, SCF_OR_EMPTY, rule, NULL, 0, 0}
#define CK_HELD(key) {key, SCK_HELD, 0, NULL, NULL, 0, 0}
#define CK_END {NULL, SCK_ANY, 0, NULL, NULL, 0, 0}

// Colour adjustment: the match type and the other choices from their lists, every step of the
// pages from -9 to +9.
#define CK_ADJUST_BLOCK(prefix, match, balance, others)                                \
    CK_CHOICE(prefix match ".nType", "ColAdj_ColorMatchType"),                         \
        CK_RANGE(prefix match ".nBrightness", -COLOR_ADJ_STEP_MAX, COLOR_ADJ_STEP_MAX), \
        CK_RANGE(prefix match ".nContrast", -COLOR_ADJ_STEP_MAX, COLOR_ADJ_STEP_MAX),   \
        CK_RANGE(prefix match ".nSaturation", -COLOR_ADJ_STEP_MAX, COLOR_ADJ_STEP_MAX), \
        CK_RANGE(prefix balance ".nCyan", -COLOR_ADJ_STEP_MAX, COLOR_ADJ_STEP_MAX),     \
        CK_RANGE(prefix balance ".nMagenta", -COLOR_ADJ_STEP_MAX, COLOR_ADJ_STEP_MAX),  \
        CK_RANGE(prefix balance ".nYellow", -COLOR_ADJ_STEP_MAX, COLOR_ADJ_STEP_MAX),   \
        CK_RANGE(prefix balance ".nBlack", -COLOR_ADJ_STEP_MAX, COLOR_ADJ_STEP_MAX),    \
        CK_CHOICE(prefix others ".nPureBlack", "ColAdj_PureBlack"),                    \
        CK_CHOICE(prefix others ".nScreen", "ColAdj_Screen"),                          \
        CK_CHOICE(prefix others ".nSmoothing", "ColAdj_Smoothing")

// Every key of the settings document's [OEMDEV] section. Rows marked CK_ANY hold what the entry
// derives from the fields it follows (extents follow the paper), what is fitted to a list after an
// import (list positions), the device's profiles and the font library's rows, or a field that
// nothing reads; CK_HELD marks a field no dialog sets, held to the one value the driver gives it.
const SettingCheck g_SettingChecks[] = {
    // Paper, orientation and tray: the Basics page and the User Defined Paper dialog.
    CK_ANY("bPassthruOff"),   // nothing reads it
    CK_CHOICE("nOrientation", "Orientation"),
    {"nPaperSize", SCK_PAPER, 0, NULL, NULL, 0, 0},
    CK_LENGTH("sizPaper.cx"), CK_LENGTH("sizPaper.cy"),
    CK_ANY("rcMargin.left"), CK_ANY("rcMargin.top"), CK_ANY("rcMargin.right"), CK_ANY("rcMargin.bottom"),
    CK_CHOICE("byUnitInUserDefPaper", "Paper_Unit"),
    CK_MODEL_RANGE32("sizInUserDefPaperMM.cx", UserPaperMinWidth, UserPaperMaxWidth, 0),
    CK_MODEL_RANGE32("sizInUserDefPaperMM.cy", UserPaperMinLength, UserPaperMaxLength, 0),
    CK_MODEL_RANGE32("sizInUserDefPaperIN.cx", UserPaperMinWidth, UserPaperMaxWidth, SCF_TWIN_PAPER),
    CK_MODEL_RANGE32("sizInUserDefPaperIN.cy", UserPaperMinLength, UserPaperMaxLength, SCF_TWIN_PAPER),
    {"nOutPaperSize", SCK_OUT_PAPER, 0, NULL, NULL, 0, 0},
    CK_LENGTH("sizOutPaper.cx"), CK_LENGTH("sizOutPaper.cy"),
    CK_CHOICE("byUnitOutUserDefPaper", "Paper_Unit"),
    CK_MODEL_RANGE32("sizOutUserDefPaperMM.cx", UserPaperMinWidth, UserPaperMaxWidth, 0),
    CK_MODEL_RANGE32("sizOutUserDefPaperMM.cy", UserPaperMinLength, UserPaperMaxLength, 0),
    CK_MODEL_RANGE32("sizOutUserDefPaperIN.cx", UserPaperMinWidth, UserPaperMaxWidth, SCF_TWIN_PAPER),
    CK_MODEL_RANGE32("sizOutUserDefPaperIN.cy", UserPaperMinLength, UserPaperMaxLength, SCF_TWIN_PAPER),
    CK_CHOICE("bScaleAuto", "Zoom"),
    CK_RANGE("nScale", BASICS_ZOOM_MIN, BASICS_ZOOM_MAX),
    CK_LIST("nDefaultSource", InTrayList),
    CK_LIST("nMediaType", MediaTypeList),
    // The media of each tray, as the tray's media dialog sets it; an unused slot keeps the template.
    // szKey and nValue name the tray: the driver writes them from the model's trays, slot by slot
    // (the automatic tray's record names none), and the job finds a tray's media by its number and
    // a device's tray report by its keyword: each slot holds its own tray's.
    {"PTInfoAuto.szKey", SCK_TRAY_KEY, SCF_AUTO_TRAY, NULL, NULL, 0, 0}, CK_HELD("PTInfoAuto.nValue"),
    CK_LIST_OR_UNUSED("PTInfoAuto.nPaperType2", MediaTypeList),
    CK_LIST_OR_UNUSED("PTInfoAuto.nPaperWeight", MediaWeightList),
    CK_LIST_OR_UNUSED("PTInfoAuto.nPaperColor", MediaColorList),
    CK_LIST_OR_UNUSED("PTInfoAuto.nPaperPrePunched", MediaPrePunchedList),
    {"PTInfoEach[%d].szKey", SCK_TRAY_KEY, 0, NULL, NULL, 0, 0},
    {"PTInfoEach[%d].nValue", SCK_TRAY, 0, NULL, NULL, 0, 0},
    CK_LIST_OR_UNUSED("PTInfoEach[%d].nPaperType2", MediaTypeList),
    CK_LIST_OR_UNUSED("PTInfoEach[%d].nPaperWeight", MediaWeightList),
    CK_LIST_OR_UNUSED("PTInfoEach[%d].nPaperColor", MediaColorList),
    CK_LIST_OR_UNUSED("PTInfoEach[%d].nPaperPrePunched", MediaPrePunchedList),
    // Copies and output.
    CK_MODEL_RANGE("nCopies", CopiesMin, CopiesMax),
    CK_LIST("bCollate", CollateList),
    CK_SWITCH("bJobOffset"),
    CK_CHOICE("nPrintPosition", "PrintPosition"),
    CK_LIST("nOutputMethod", OutputMethodList),
    CK_SWITCH("bPaperOption1"), CK_SWITCH("bPaperOption2"),
    // nBoxHoldType: nothing reads it.
    CK_SWITCH("bUserAuth"), CK_ANY("nBoxHoldType"), CK_TEXT("szVZUserName"), CK_TEXT("szVZUserKey"),
    CK_SWITCH("bAccountTrack"), CK_TEXT("szVZSectionName"), CK_TEXT("szVZSectionKey"),
    // Layout page and its dialogs.
    CK_SWITCH("bNup"),
    CK_CHOICE("nNup", "Nup_op"),
    CK_CHOICE("nPageLayout", "NupStyle"),
    CK_SWITCH("bNupBorder_ui"),
    CK_CHOICE("bPageBorder", "BorderLine_op"),
    CK_SWITCH("nPosterMarginLine"),
    CK_SWITCH("bRotate180"),
    CK_SWITCH("bStopBlankPaper"),
    CK_SWITCH("bChapterMode"),
    {"szChapterPage", SCK_PAGE_LIST, 0, NULL, NULL, LAYOUT_CHAPTER_MAX_PAGE, LAYOUT_CHAPTER_MAX_PAGES},
    CK_CHOICE("nDuplex", "DoubleSides"),
    CK_RANGE("nBookletOrder", BOOKLET_ORDER_FIRST, BOOKLET_ORDER_LAST),
    CK_SWITCH("bBookletBorder"),
    // The Layout page derives these from its choices above.
    CK_ANY("bPrintOrder"), CK_ANY("byNupPages"), CK_ANY("byNupOrder"), CK_ANY("bNupBorder"), CK_ANY("byPosterPages"),
    CK_ANY("bPosterBorder"), CK_ANY("byBookletOrder"), CK_ANY("wBookletSheets"),
    // The booklet margin: no dialog limits it and nothing prints it.
    CK_ANY("wBookletMargin"),
    CK_SWITCH("bBinding"),
    CK_CHOICE("nBinding", "BindingEdge"),
    CK_SWITCH("bBindingSame"),
    CK_CHOICE("byBindingUnit", "BindShift_Unit"),
    // The binding margins in whole millimetres and their 1/100-inch twins: the twin the unit byte
    // shows is held to the dialog's range in that unit and the other derived from it where the
    // record enters (setting_groups.h); here each to the range a twin can take.
    CK_DIALOG_RANGE("nBindingUp", "BindShift_Front", 0), CK_DIALOG_RANGE("nBindingDown", "BindShift_Back", 0),
    CK_DIALOG_RANGE("nBindingUp_Inch", "BindShift_Front", SCF_TWIN_MM),
    CK_DIALOG_RANGE("nBindingDown_Inch", "BindShift_Back", SCF_TWIN_MM),
    CK_CHOICE("nBindingMode", "BindShift_Mode"),
    CK_SWITCH("bImgShift"),
    CK_CHOICE("byImageShiftUnit", "ImgShiftMFP_Unit"),
    CK_CHOICE("nImgShiftSetting", "ImgShiftMFP_Setup"),
    CK_CHOICE("ImgShiftFronSide.byHShift", "ImgShiftMFP_FrontH_op"),
    CK_CHOICE("ImgShiftFronSide.byVShift", "ImgShiftMFP_FrontV_op"),
    CK_DIALOG_RANGE("ImgShiftFronSide.nX", "ImgShiftMFP_FrontH", 0),
    CK_DIALOG_RANGE("ImgShiftFronSide.nY", "ImgShiftMFP_FrontV", 0),
    CK_DIALOG_RANGE("ImgShiftFronSide.nInterval", "ImgShiftMFP_FrontI", 0),
    CK_DIALOG_RANGE("ImgShiftFronSide.nOffset", "ImgShiftMFP_FrontO", 0),
    CK_DIALOG_RANGE("ImgShiftFronSide.nX_Inch", "ImgShiftMFP_FrontH", SCF_TWIN),
    CK_DIALOG_RANGE("ImgShiftFronSide.nY_Inch", "ImgShiftMFP_FrontV", SCF_TWIN),
    CK_DIALOG_RANGE("ImgShiftFronSide.nInterval_Inch", "ImgShiftMFP_FrontI", SCF_TWIN),
    CK_DIALOG_RANGE("ImgShiftFronSide.nOffset_Inch", "ImgShiftMFP_FrontO", SCF_TWIN),
    CK_CHOICE("ImgShiftBackSide.byHShift", "ImgShiftMFP_BackH_op"),
    CK_CHOICE("ImgShiftBackSide.byVShift", "ImgShiftMFP_BackV_op"),
    CK_DIALOG_RANGE("ImgShiftBackSide.nX", "ImgShiftMFP_BackH", 0),
    CK_DIALOG_RANGE("ImgShiftBackSide.nY", "ImgShiftMFP_BackV", 0),
    CK_DIALOG_RANGE("ImgShiftBackSide.nInterval", "ImgShiftMFP_BackI", 0),
    CK_DIALOG_RANGE("ImgShiftBackSide.nOffset", "ImgShiftMFP_BackO", 0),
    CK_DIALOG_RANGE("ImgShiftBackSide.nX_Inch", "ImgShiftMFP_BackH", SCF_TWIN),
    CK_DIALOG_RANGE("ImgShiftBackSide.nY_Inch", "ImgShiftMFP_BackV", SCF_TWIN),
    CK_DIALOG_RANGE("ImgShiftBackSide.nInterval_Inch", "ImgShiftMFP_BackI", SCF_TWIN),
    CK_DIALOG_RANGE("ImgShiftBackSide.nOffset_Inch", "ImgShiftMFP_BackO", SCF_TWIN),
    CK_SWITCH("bImgShiftBackAuto"),
    // No dialog sets the gaps and outer offsets and nothing prints them.
    CK_ANY("nFrontImgShiftGap"), CK_ANY("nFrontImgShiftOutOfs"),
    CK_ANY("nBackImgShiftGap"), CK_ANY("nBackImgShiftOutOfs"),
    // Finishing page.
    CK_SWITCH("bStaple"),
    CK_LIST("nStapleMode", StapleList),
    CK_SWITCH("bPunch"),
    CK_LIST("nPunchNum", HolePunchList),
    CK_LIST("nOutBin", OutputTrayList),
    CK_LIST("nOutputMode", OutputOrderList),
    CK_SWITCH("bCenterStapleFold"), CK_SWITCH("bCenterErase"), CK_SWITCH("bFolding"),
    CK_LIST("nFoldingMode", FoldingList),
    CK_SWITCH("bMusenToji"), CK_SWITCH("bTrim"), CK_SWITCH("bLayout"),
    CK_LIST("nLayoutMode", CombinationList),
    CK_SWITCH("bPageLoop"),
    CK_DIALOG_RANGE("nPageLoopNum", "DivideFinish", 0),
    CK_SWITCH("bPileMode"), CK_SWITCH("bTandem"),
    CK_LIST("bPaperArrangement", PaperArrangementList),
    // Cover page.
    CK_SWITCH("bFrontCover"),
    CK_CHOICE_BY("nFrontCoverMode", FCoverPrint, "FrontCover_op", "FrontCover_PJL"),
    CK_LIST("nFrontCoverTray", FCoverTrayList),
    CK_SWITCH("bBackCover"),
    CK_CHOICE_BY("nBackCoverMode", BCoverPrint, "BackCover_op", "BackCover_PJL"),
    CK_LIST("nBackCoverTray", BCoverTrayList),
    CK_SWITCH("bOHP"),
    CK_LIST("nOHPMode", OHPInterleaveList),
    CK_LIST("nOHPTray", OHPIntTrayList),
    CK_SWITCH("CoverMFP.bPIFCover"),
    CK_LIST("CoverMFP.nPIFCoverTray", PIFrontCoverList),
    CK_SWITCH("CoverMFP.bPIBCover"),
    CK_LIST("CoverMFP.nPIBCoverTray", PIBackCoverList),
    CK_SWITCH("CoverMFP.bUsePerPageSet"),
    CK_CHOICE("CoverMFP.nPerPageList", "PerPageListTable"),
    // Watermark: the chosen one's record is a watermark record (g_WmInfoChecks); its position in
    // the lists is fitted to the lists after an import.
    CK_SWITCH("bWmk"),
    CK_ANY("wWmkListPos"),
    // Header / Footer Detail, numbering, date and page stamps.
    CK_SWITCH("bHeadFooter"),
    CK_SWITCH("bNumbering"),
    CK_CHOICE("nNumberingType", "HF_Type"),
    CK_LIST("nNumberingDensity", NmeDensityList),
    CK_CHOICE("nNumberingColor", "HF_Color"),
    CK_CHOICE("nNumberingMode", "HF_PagetoPrint"),
    CK_DIALOG_RANGE("nNumberingStartNum", "NumberingStart", 0),
    CK_SWITCH("bDateStamp"),
    CK_HELD("nDateStampType"),
    CK_CHOICE("nDateStampMode", "HF_DatePagetoPrint"),
    CK_SWITCH("bPageStamp"),
    CK_CHOICE("nPageStampMode", "HF_PrintPage"),
    CK_RANGE("nPageStampStartPage", STAMP_NUMBER_MIN, STAMP_NUMBER_MAX),
    CK_RANGE("nPageStampStartNum", STAMP_NUMBER_MIN, STAMP_NUMBER_MAX),
    CK_CHOICE("nHFE_DevSetting", "HFE_SelectDevSetting"),
    CK_SWITCH("bHFE_PrintHeader"), CK_SWITCH("bHFE_PrintFooter"),
    CK_HELD("dwHFE_StartNumber"), CK_HELD("bHFE_Digit"),
    CK_CHOICE("nHFE_PagetoPrint", "HFE_PagetoPrint"),
    CK_CHOICE("nHFE_TextColor", "HFE_TextColor"),
    // Copy protect.
    CK_SWITCH("bCopyProtect"), CK_SWITCH("bStamp"),
    CK_CHOICE("nStampType", "CP_StampType"),
    CK_CHOICE("nFixedStamp", "CP_FixedStamp_op"),
    CK_CHOICE("nRecordStamp", "CP_RegistStamp_op"),
    CK_SWITCH("bTimeDate"),
    CK_CHOICE("nDateFormat", "CP_Date"),
    CK_CHOICE("nTimeFormat", "CP_Time"),
    CK_CHOICE("nPattern", "CP_Pattern"),
    CK_CHOICE("nPatternSize", "CP_PatternSize"),
    CK_CHOICE("nAngle", "CP_Angle"),
    CK_SWITCH("bSerialNo"), CK_SWITCH("bDistributionNumber"), CK_SWITCH("bJobNumber"),
    CK_CHOICE("bCompositeMethod", "CPE_CompositeMethod"),
    CK_CHOICE("nCPE_CP_Placement", "CPE_CP_Placement"),
    CK_CHOICE("nCPE_SS_Placement", "CPE_SS_Placement"),
    CK_CHOICE("nBackPattern", "CPE_CP_Pattern"),
    CK_CHOICE("nCPE_CP_Color", "CPE_CP_Color"),
    CK_RANGE("nCPE_CP_Density", COPY_PROTECT_DENSITY_MIN, COPY_PROTECT_DENSITY_MAX),
    CK_RANGE("nCPE_CP_Contrast", COPY_PROTECT_CONTRAST_MIN, COPY_PROTECT_CONTRAST_MAX),
    CK_CHOICE("nCPE_SS_Color", "CPE_SS_Color"),
    CK_RANGE("nCPE_SS_Density", COPY_PROTECT_DENSITY_MIN, COPY_PROTECT_DENSITY_MAX),
    // Date / Time / Page Edit.
    CK_SWITCH("DateTimePageNo.bDateTime"),
    CK_CHOICE("DateTimePageNo.nDT_PagetoPrint", "DPE_DateTimePagetoPrint"),
    CK_CHOICE("DateTimePageNo.nDT_Color", "DPE_DateTimeColor"),
    CK_CHOICE("DateTimePageNo.nDT_Position", "DPE_DateTimePosition"),
    CK_SWITCH("DateTimePageNo.bPageNo"),
    CK_RANGE("DateTimePageNo.nPN_StartPage", STAMP_PAGE_MIN, STAMP_PAGE_MAX),
    CK_RANGE("DateTimePageNo.nPN_StartNum", STAMP_PAGE_MIN, STAMP_PAGE_MAX),
    CK_SWITCH("DateTimePageNo.bPN_PrintCoverCK"),
    CK_CHOICE("DateTimePageNo.nPN_PrintCover", "DPE_PageNumPrintCover"),
    CK_CHOICE("DateTimePageNo.nPN_PrintNumColor", "DPE_PageNumColor"),
    CK_CHOICE("DateTimePageNo.nPN_PrintNumPos", "DPE_PageNumPosition"),
    CK_CHOICE("CP_DateTime.wDateFormat", "DateFormat"),
    CK_SWITCH("CP_DateTime.bTimeFormat"),
    CK_CHOICE("CP_DateTime.wTimeFormat", "TimeFormat"),
    CK_CHOICE("DPE_DateTime.wDateFormat", "DateFormat"),
    CK_SWITCH("DPE_DateTime.bTimeFormat"),
    CK_CHOICE("DPE_DateTime.wTimeFormat", "TimeFormat"),
    CK_RANGE("dwStartNumber", DISTRIBUTION_NUMBER_MIN, DISTRIBUTION_NUMBER_MAX),
    CK_SWITCH("bDigit"),
    // Overlay: the chosen form's position is fitted to the form list after an import.
    CK_SWITCH("bOverlay"),
    CK_ANY("nFormListPos"),
    CK_SWITCH("bCreateForm"),
    CK_TEXT("szOvlFname_PS"),
    CK_LIST_OR_UNUSED("dwOvlSrcType", OvlFormLocationList),
    CK_CHOICE("nOverlay", "Ovl_Pages"),
    CK_CHOICE("nFormLaying", "Ovl_Placement"),
    // Quality page and the colour dialogs.
    CK_CHOICE("nColorMode", "SelectColor"),
    CK_CHOICE("nColorMatch", "ColorSetting"),
    CK_CHOICE("ColorAdjustMFP.nMatchSettings", "ColAdj_Object"),
    CK_CHOICE("ColorAdjustMFP.nMatchType", "ColAdj_EachObject_op"),
    CK_ADJUST_BLOCK("ColorAdjustMFP.", "MatchAll", "BalanceAll", "OthersAll"),
    CK_ADJUST_BLOCK("ColorAdjustMFP.EachText.", "Match", "Balance", "Others"),
    CK_ADJUST_BLOCK("ColorAdjustMFP.EachPhoto.", "Match", "Balance", "Others"),
    CK_CHOICE("ColorAdjustMFP.EachEtc.nMatchBalance", "ColAdj_MatchBalance"),
    CK_CHOICE("ColorAdjustMFP.EachEtc.nScreenSmooth", "ColAdj_ScreenSmooth"),
    CK_MODEL_RANGE32("nMonoDensity", DensityMin, DensityMax, 0),
    CK_MODEL_RANGE32("nMonoBrightness", BrightnessMin, BrightnessMax, 0),
    CK_MODEL_RANGE32("nMonoContrast", ContrastMin, ContrastMax, 0),
    CK_CHOICE("nSelectTwoColors", "TwoColors"),
    // The template's method is the platform's "no colour management" (1), which the dialog sets
    // with its own switch rather than from the list.
    CK_CHOICE_OR_UNUSED("ColorICM.nMethod", "ICM_Method"),
    CK_CHOICE("ColorICM.nIntent", "ICM_Intent"),
    CK_LIST("byResolution", ResolutionList),
    // The Quality page copies these from the chosen resolution's entry.
    {"nResoH", SCK_RESOLUTION, 0, NULL, NULL, (INT32)offsetof(ResolutionEntry, nResoH), 0},
    {"nResoV", SCK_RESOLUTION, 0, NULL, NULL, (INT32)offsetof(ResolutionEntry, nResoV), 0},
    {"nResoHV", SCK_RESOLUTION, 0, NULL, NULL, (INT32)offsetof(ResolutionEntry, nResoHV), 0},
    {"nResoBit", SCK_RESOLUTION, 0, NULL, NULL, (INT32)offsetof(ResolutionEntry, nBits), 0},
    CK_CHOICE("nColorPattern", "Pattern"),
    CK_CHOICE("nCompressMode", "ImageCompression"),
    CK_SWITCH("bGlossyMode"), CK_SWITCH("bTonerSave"), CK_SWITCH("bPoint4Char"), CK_SWITCH("bDiminBarcode"),
    CK_SWITCH("bColorSeparation"), CK_SWITCH("bSmoothing"), CK_SWITCH("bThinning"),
    CK_LIST("nThinning", ThinningOpList),
    CK_SWITCH("bPrintBlack"), CK_HELD("nPrintBlack"),   // black text and graphics: no dialog offers all black
    CK_SWITCH("bEdgeType"),
    CK_CHOICE("nEdgeType", "EdgeType_op"),
    CK_CHOICE("ColorImage.nColorChg", "Img_RGBColorMatch"),
    CK_CHOICE("ColorImage.nScreen", "Img_Halftone"),
    CK_CHOICE("ColorImage.nMkBlack", "Img_RGBGray"),
    CK_ANY("ColorImage.nDestProfile"),
    CK_CHOICE("ColorChar.nColorChg", "Text_RGBColorMatch"),
    CK_CHOICE("ColorChar.nScreen", "Text_Halftone"),
    CK_CHOICE("ColorChar.nMkBlack", "Text_RGBGray"),
    CK_ANY("ColorChar.nDestProfile"),
    CK_CHOICE("ColorGraphics.nColorChg", "Graph_RGBColorMatch"),
    CK_CHOICE("ColorGraphics.nScreen", "Graph_Halftone"),
    CK_CHOICE("ColorGraphics.nMkBlack", "Graph_RGBGray"),
    CK_ANY("ColorGraphics.nDestProfile"),
    CK_CHOICE("nColorGraphics", "Graphics"),
    // Colour profiles: the ids and names of the printer's and the downloaded profiles, listed at
    // run time from the device.
    CK_ANY("nSimProfileMode"), CK_TEXT("SimProfile.szProfileName"), CK_TEXT("SimProfile.szDownloadName"),
    CK_LIST_OR_UNUSED("SimProfile.dwSrcType", ProfLocationList),
    CK_ANY("nDestProfileMode"), CK_TEXT("DestProfile.szProfileName"), CK_TEXT("DestProfile.szDownloadName"),
    CK_LIST_OR_UNUSED("DestProfile.dwSrcType", ProfLocationList),
    CK_LIST_OR_UNUSED("dwProfSrcType", ProfLocationList),
    CK_ANY("nCommonRGBColor"), CK_ANY("nImageRGBColor"), CK_ANY("nCharRGBColor"), CK_ANY("nGraphicsRGBColor"),
    CK_TEXT("CharRGBSc.szProfileName"), CK_TEXT("CharRGBSc.szDownloadName"),
    CK_LIST_OR_UNUSED("CharRGBSc.dwSrcType", ProfLocationList),
    CK_TEXT("ImageRGBSc.szProfileName"), CK_TEXT("ImageRGBSc.szDownloadName"),
    CK_LIST_OR_UNUSED("ImageRGBSc.dwSrcType", ProfLocationList),
    CK_TEXT("GraphRGBSc.szProfileName"), CK_TEXT("GraphRGBSc.szDownloadName"),
    CK_LIST_OR_UNUSED("GraphRGBSc.dwSrcType", ProfLocationList),
    CK_ANY("nCharDestColor"), CK_ANY("nImageDestColor"), CK_ANY("nGraphDestColor"),
    CK_TEXT("CharDestSc.szProfileName"), CK_TEXT("CharDestSc.szDownloadName"),
    CK_LIST_OR_UNUSED("CharDestSc.dwSrcType", ProfLocationList),
    CK_TEXT("ImageDestSc.szProfileName"), CK_TEXT("ImageDestSc.szDownloadName"),
    CK_LIST_OR_UNUSED("ImageDestSc.dwSrcType", ProfLocationList),
    CK_TEXT("GraphDestSc.szProfileName"), CK_TEXT("GraphDestSc.szDownloadName"),
    CK_LIST_OR_UNUSED("GraphDestSc.dwSrcType", ProfLocationList),
    CK_SWITCH("bMatchPaperColor"),
    CK_CHOICE("nSimCMYKGray", "Simu_CMYKGray"),
    // The JPEG quality and sampling: the Quality page copies the defaults' with the compression.
    CK_HELD("nJpegCompressRatio"), CK_HELD("nJpegSamplingRate"),
    // Font Setting dialog: the substitution rows are the font library's names and numbers.
    CK_SWITCH("nTTFont"),
    CK_CHOICE("nFontDownLoad", "FontDownload"),
    CK_TEXT("SubTTFontName[%d]"), CK_ANY("bySubPrnFontIndex[%d]"), CK_TEXT("SubPrnFontName[%d]"),
    CK_ANY("SubFontEntryNum"), CK_ANY("SubTTFontNameNumber[%d]"),
    CK_SWITCH("bPPTRmvWhiteBkg"),
    CK_SWITCH("bRectOutMode"),
    CK_SWITCH("bDraftPrint"),
    CK_ANY("nLowDensity"),   // nothing reads it
    CK_LIST("nSmoothing", SmoothingOpList),
    CK_LENGTH("sizServerPaper.cx"), CK_LENGTH("sizServerPaper.cy"),
    CK_END,
};

// A watermark record, as the Watermark Setting dialog makes one: a built-in key or none, a title
// and a text, a font, and the dialog's choices and ranges. The colour is any RGB value, with the
// flag the dialog marks a colour of its own with.
const SettingCheck g_WmInfoChecks[] = {
    {"szKey", SCK_WM_KEY, 0, NULL, NULL, 0, 0},
    CK_NAME("szWmkTitle"),
    CK_RULE("szWmkStr", "WM_String"),
    CK_NAME("szFontName"),
    CK_CHOICE("nStyle", "WM_Style"),
    CK_RANGE("wSize", WM_SIZE_MIN, WM_SIZE_MAX),
    {"crColor", SCK_COLOR, 0, NULL, NULL, 0, 0},
    CK_RANGE("nAngle", -WM_ANGLE_LIMIT, WM_ANGLE_LIMIT),
    CK_RANGE("ptWmkPos.x", -WM_POSITION_LIMIT, WM_POSITION_LIMIT),
    CK_RANGE("ptWmkPos.y", -WM_POSITION_LIMIT, WM_POSITION_LIMIT),
    CK_ANY("ptStrPOS.x"), CK_ANY("ptStrPOS.y"),
    CK_CHOICE("wFrame", "WM_Box"),
    CK_SWITCH("bBkGrnd"), CK_SWITCH("bFstPg"), CK_SWITCH("bMultiStamp"),
    CK_END,
};

// The fields of the settings record that a settings document does not carry, which an
// application's record brings to the renderer and the print command's --set to its job.
// (The job's typed values, its IDs, names and enciphered passwords, are held to their input rules
// where the job starts: job_checks.h.)
#define PASSWORD_BYTES(field) ((INT32)sizeof(((OEMDEV *)0)->field))
const SettingCheck g_RecordOnlyChecks[] = {
    // The Basics page's borderless check box. (The authentication server is held where the job
    // starts, with the user's names it goes with: a job is refused, never sent to another server.)
    CK_SWITCH("bBasicsCheck"),
    // The Finishing page's perfect binding and tab image shift, with their dialogs' choices and
    // lengths, each length with its 1/1000-inch twin.
    CK_SWITCH("bPerfectBinding"), CK_SWITCH("bTabImageShift"),
    CK_CHOICE("nPBCoverMode", "PBCoverMode"),
    CK_CHOICE("nPBCoverTray", "PBCoverTray"),
    CK_SWITCH("bPBCoverDuplex"), CK_SWITCH("bPBCoverTrimming"),
    CK_CHOICE("byPBUnit", "PerfectBinding_Unit"),
    CK_DIALOG_RANGE("nPBSpinWidth", "PBSpinWidth", 0),
    CK_DIALOG_RANGE("nPBSpinWidth_Inch", "PBSpinWidth", SCF_TWIN),
    CK_CHOICE("byTabImageShiftUnit", "TABImageShift_Unit"),
    CK_DIALOG_RANGE("nTabImageShift", "TABImageShift", 0),
    CK_DIALOG_RANGE("nTabImageShift_Inch", "TABImageShift", SCF_TWIN),
    // The post-inserter's cover pages: no dialog of the driver sets them; the description's range.
    CK_DIALOG_RANGE("CoverMFP.nPIFInsertPage", "PIFInsertPage", 0),
    CK_DIALOG_RANGE("CoverMFP.nPIBInsertPage", "PIBInsertPage", 0),
    // Edge enhancement of images, text and graphics: the description's options, off 0 and on 1.
    CK_SWITCH("byImageEdge"), CK_SWITCH("byTextEdge"), CK_SWITCH("byGraphEdge"),
    // The user authentication dialog's switches and its public or registered user.
    CK_SWITCH("bUserAuthentication"), CK_SWITCH("bAccountTrackAuth"),
    CK_CHOICE("byUserType", "UserAuthentication_RB"),
    // The enciphered passwords' lengths: none, or a form no longer than its field.
    CK_RANGE("nSecretPrintPassLen", 0, PASSWORD_BYTES(szSecretPrintPass)),
    CK_RANGE("nExpensePassLen", 0, PASSWORD_BYTES(szExpensePass)),
    CK_RANGE("nAuthUserPassLen", 0, PASSWORD_BYTES(szAuthUserPass)),
    CK_RANGE("nDepartmentPassLen", 0, PASSWORD_BYTES(szDepartmentPass)),
    // Landscape turned by 270 degrees instead of 90, which the renderer and the device capabilities
    // follow; the device-font count the renderer loads, which no dialog sets.
    CK_SWITCH("bRotate270"), CK_HELD("byDeviceFontCount"),
    // The job-end notification: the e-mail dialog's switch and address, which the job header
    // carries.
    CK_SWITCH("bEmailNotify"),
    {"szEmailAddress", SCK_EMAIL, 0, NULL, NULL, 0, 0},
    CK_END,
};
#undef PASSWORD_BYTES

// A per-page list as the Per Page Setting dialog and its sub-dialogs make one (the list's name, its
// entries, its tab paper).
const SettingCheck g_PerPageChecks[] = {
    CK_RULE_OR_EMPTY("InterSheetListName", "PerPageEditListName"),
    // The page list, print type, paper source and row are checked with the list they belong to
    // (settings_doc: the page lists together, the model's per-page lists, the list's length).
    CK_ANY("ISPerPage%u.szPageNumber"), CK_ANY("ISPerPage%u.nPrintType"), CK_ANY("ISPerPage%u.nPaperSource"),
    CK_ANY("ISPerPage%u.nIndex"),
    {"ISPerPage%u.nStaple", SCK_MODEL_LIST, SCF_AS_DOCUMENT, NULL, NULL, MI(PerPageListStapleList), 0},
    {"ISPerPage%u.nHolePunch", SCK_RANGE, SCF_AS_DOCUMENT, NULL, NULL, 0, 1},
    CK_SWITCH("ISPerPage%u.fgStapleEnd"),
    CK_SWITCH("ISPerPage%u.fgUseTabPaper"),
    CK_RULE_OR_EMPTY("ISPerPage%u.TabText.szText", "PerPageCaption"),
    // 0 continues from the previous tab; the list's tab count is at most 15.
    CK_RANGE("ISPerPage%u.TabText.nTabPos", 0, 15),
    CK_RANGE("ISPerPage%u.TabText.nOrient", 0, 2),
    CK_RANGE("ISPerPage%u.TabText.nPositionV", 0, 2),
    CK_RANGE("ISPerPage%u.TabText.nPositionH", 0, 2),
    CK_TEXT("ISPerPage%u.TabText.szFontName"),   // a face of the system's fonts; none before a caption is set
    CK_RANGE("ISPerPage%u.TabText.nStyle", 0, 3),
    CK_RANGE("ISPerPage%u.TabText.dwSize", 8, 32),
    CK_ANY("ISPerPage%u.TabText.nRealTabPos"),   // worked out when printing; the dialogs only reset it
    // The Index Paper Setting dialog: the size from the model's list, with the width, length and
    // tab offset it copies from that entry (the document's reader takes them from the entry too);
    // the gap's limit follows the size and the count (checked with them by the document's reader).
    CK_LIST("TabPaper.nPaperSize", TabPaperPaperSizeList),
    CK_ANY("TabPaper.sizPaper.cx"), CK_ANY("TabPaper.sizPaper.cy"), CK_ANY("TabPaper.ofsHorzTab"),
    CK_RANGE("TabPaper.nNumberOfTab", 2, 15),
    CK_RANGE("TabPaper.nSpaceAbove", 0, 50),
    CK_RANGE("TabPaper.nSpaceBelow", 0, 50),
    CK_ANY("TabPaper.nGap"),
    CK_RANGE("TabPaper.nTextPosition", -10, 10),
    CK_END,
};

// A row of the overlay form list: a form file's path, or a device form's names (the device's
// numbers are its own).
const SettingCheck g_OverlayChecks[] = {
    CK_TEXT("Form%u.szPath"),
    CK_RULE("Form%u.szFname", "OvlForm_FileName"),
    CK_RULE("Form%u.szFormName", "OvlForm_FormName"),
    CK_ANY("Form%u.nNumber"),
    CK_END,
};

// The watermark order: each entry names a watermark of the printer's or the user's list (the
// name is checked against the lists by the document's reader).
const SettingCheck g_WmOrderChecks[] = {
    CK_SWITCH("WMOrder%u.bPublic"),
    CK_NAME("WMOrder%u.szName"),
    CK_END,
};

// The Settings page's check boxes, the Acquisition Setting dialog's box, radio buttons and
// device name, the web utility's switch.
const SettingCheck g_DeviceChecks[] = {
    CK_SWITCH("AutoAcquisition"),
    CK_CHOICE("CustomAcquisition", "DestCustomize"),
    CK_RULE_OR_EMPTY("IPAddress", "DestPrinterName"),
    CK_SWITCH("EMFSpool"), CK_SWITCH("DisplayConstMsg"), CK_SWITCH("UseServerForm"), CK_SWITCH("FirstSheetAll"),
    CK_SWITCH("HardSecurityMode"),
    CK_SWITCH("Lookglass"),
    CK_END,
};

namespace {

const char kWmkPrefix[] = "WmkInfo.";

// The record's key without an array index: "PTInfoEach[3].szKey" gives "PTInfoEach[%d].szKey".
bool Pattern(LPCSTR key, char *out, size_t cb)
{
    size_t o = 0;
    for (LPCSTR p = key; *p; p++) {
        if (o + 3 >= cb)
            return false;
        if (*p == '[' && p[1] >= '0' && p[1] <= '9') {
            out[o++] = '[';
            out[o++] = '%';
            out[o++] = 'd';
            while (p[1] >= '0' && p[1] <= '9')
                p++;
            continue;
        }
        out[o++] = *p;
    }
    out[o] = 0;
    return true;
}

const SettingCheck *FindRow(const SettingCheck *rows, LPCSTR key)
{
    for (const SettingCheck *r = rows; r->key; r++)
        if (!strcmp(r->key, key))
            return r;
    return NULL;
}

INT32 ReadModelNumber(const ModelInfo *m, INT32 offset, bool wide)
{
    if (wide) {
        INT32 v;
        memcpy(&v, (const BYTE *)m + offset, sizeof v);
        return v;
    }
    WORD v;
    memcpy(&v, (const BYTE *)m + offset, sizeof v);
    return v;
}

// A twin's limits in its own unit, from the length's limits: those a twin derived from the length
// can take (converted to the nearest), and those the dialog shows and holds a typed value to
// (rounded inward), which a refusal tells.
void TwinLimits(const SettingCheck *row, const ModelInfo *model, INT32 *lo, INT32 *hi, INT32 *shownLo, INT32 *shownHi)
{
    if (row->flags & SCF_TWIN) {
        ShiftInchLimits(*lo, *hi, shownLo, shownHi);
        *lo = ImgShiftInchOf(*lo);
        *hi = ImgShiftInchOf(*hi);
        return;
    }
    NumericField field = {*lo, *hi, STORED_WHOLE_MM, SHOWN_INCH_100};
    if (row->flags & SCF_TWIN_PAPER) {
        field.stored = STORED_TENTH_MM;
        field.inchUnit = model && model->PaperFigureMfp ? SHOWN_INCH_1000 : SHOWN_INCH_100;
    }
    ShownLimits(&field, field.inchUnit, shownLo, shownHi);
    *lo = InchTwinOf(*lo, &field);
    *hi = InchTwinOf(*hi, &field);
}

// The model's tray at a slot of the trays' records, as the driver fills them: the model's trays
// in their order, the automatic tray left out; null past them.
const OptionEntry *SlotTray(const OptionEntry *list, UINT slot)
{
    const INT32 automatic = AutoTrayId();
    UINT at = 0;
    for (DWORD i = 0;; i++) {
        const OptionEntry *tray = OptionListAt(list, sizeof(InTrayEntry), i);
        if (!tray || !tray->szKeyword[0])
            return NULL;
        if (OptionEntryId(tray) == automatic)
            continue;
        if (at++ == slot)
            return tray;
    }
}

// The number of the model's tray at a slot; 0 past them, -1 without a list.
INT32 SlotTrayId(const ModelInfo *model, UINT slot)
{
    const OptionEntry *list = model ? model->InTrayList : NULL;
    const OptionEntry *tray = list ? SlotTray(list, slot) : NULL;
    return !list ? -1 : tray ? OptionEntryId(tray) : 0;
}

// Whether a slot's keyword (`size` bytes, ended there or by a NUL) is the one the driver gives the
// slot: its tray's keyword, none past the model's trays; any without a list. The automatic tray's
// record (`automatic`) is given none on any model. `told` gets that keyword, for the refusal.
bool IsSlotTrayKey(const ModelInfo *model, UINT slot, bool automatic, const BYTE *field, UINT size, char *told,
                   size_t cb)
{
    const OptionEntry *list = model ? model->InTrayList : NULL;
    if (!list && !automatic)
        return true;
    const OptionEntry *tray = automatic ? NULL : SlotTray(list, slot);
    const char *keyword = tray ? tray->szKeyword : "";
    const size_t n = strnlen(keyword, sizeof tray->szKeyword < size ? sizeof tray->szKeyword : size);
    if (strnlen((const char *)field, size) == n && !memcmp(field, keyword, n))
        return true;
    if (told)
        snprintf(told, cb, n ? "%.*s" : "an empty text", (int)n, keyword);
    return false;
}

// Whether a text is a built-in watermark's key (compared exactly, as the order entries match
// theirs); `told` gets the keys' span, for the refusal.
bool IsBuiltinWatermarkKey(LPCWSTR text, char *told, size_t cb)
{
    for (int i = 0; i < WM_BUILTIN_COUNT; i++) {
        const char *key = g_BuiltinWatermarks[i].szKey;
        int n = 0;
        while (key[n] && text[n] == (WCHAR)(BYTE)key[n])
            n++;
        if (!key[n] && !text[n])
            return true;
    }
    if (told)
        snprintf(told, cb, "%s to %s", g_BuiltinWatermarks[0].szKey, g_BuiltinWatermarks[WM_BUILTIN_COUNT - 1].szKey);
    return false;
}

// Whether `id` is one of the model's trays other than the automatic one (0: a slot past them).
bool IsSlotTray(const ModelInfo *model, INT32 id)
{
    const OptionEntry *list = model ? model->InTrayList : NULL;
    return !list || id == 0 || (id != AutoTrayId() && OptionListFindOwnId(list, id));
}

bool InPaperList(const PaperListEntry *list, INT32 id)
{
    for (; list && list->dwSize; list++)
        if (list->nId == id)
            return true;
    return false;
}

// A verdict of no fault. Only the note's first character is cleared: every field of a record is
// checked with one verdict, and clearing all of its note each time was most of a check's cost.
void ClearVerdict(SettingVerdict *verdict)
{
    if (!verdict)
        return;
    verdict->fault = SF_NONE;
    verdict->lo = verdict->hi = 0;
    verdict->note[0] = 0;
}

BOOL Refuse(SettingVerdict *verdict, SettingFault fault, INT32 lo = 0, INT32 hi = 0)
{
    if (verdict) {
        verdict->fault = fault;
        verdict->lo = lo;
        verdict->hi = hi;
    }
    return FALSE;
}

bool IsTextKind(SettingCheckKind kind)
{
    return kind == SCK_TEXT || kind == SCK_NAME || kind == SCK_RULE || kind == SCK_EMAIL || kind == SCK_PAGE_LIST ||
           kind == SCK_TRAY_KEY || kind == SCK_WM_KEY;
}

// What a row names, found by its names: the settings record's field of the key (element 0 of an
// array, whose template every element shares), the watermark record's field of the key, and a
// choice row's tables. The rows of the two tables are resolved once, when the first is checked
// (below): looking each name up for every value checked was most of the cost of checking a
// settings record, which every job pays.
struct ResolvedRow {
    const OemDevField *field;
    const KeyedField *wmField;
    const ChoiceTableDef *choices, *alt;
};
// The row's resolution: its table's, or for a row of neither table, `own` filled by name.
const ResolvedRow &Resolved(const SettingCheck *row, ResolvedRow *own);

}  // namespace

const SettingCheck *FindSettingCheck(LPCSTR key)
{
    if (!key)
        return NULL;
    if (!strncmp(key, kWmkPrefix, sizeof kWmkPrefix - 1))
        return FindWmInfoCheck(key + sizeof kWmkPrefix - 1);
    char pattern[64];
    if (!Pattern(key, pattern, sizeof pattern))
        return NULL;
    const SettingCheck *row = FindRow(g_SettingChecks, pattern);
    return row ? row : FindRow(g_RecordOnlyChecks, pattern);
}

const SettingCheck *FindWmInfoCheck(LPCSTR field)
{
    return field ? FindRow(g_WmInfoChecks, field) : NULL;
}

namespace {

// A number against its row, the row resolved; the verdict cleared by the caller.
BOOL CheckNumber(const SettingCheck *row, const ResolvedRow &resolved, INT32 value, const SettingCheckSources *sources,
                 SettingVerdict *verdict)
{
    if (IsTextKind(row->kind))
        return TRUE;
    const ModelInfo *model = sources && sources->model ? sources->model : g_pModelInfo;
    // The template value of a field passes on the rows whose unused slots keep it.
    if ((row->flags & SCF_TEMPLATE) && resolved.field && resolved.field->templ == value)
        return TRUE;
    if ((row->flags & SCF_AS_DOCUMENT) && (value == 0 || value == 255))
        return TRUE;
    INT32 lo = 0, hi = 0;
    switch (row->kind) {
    case SCK_ANY:
        return TRUE;
    case SCK_HELD:
        if (resolved.field && resolved.field->templ != value)
            return Refuse(verdict, SF_HELD, resolved.field->templ);
        return TRUE;
    case SCK_TRAY:
        return IsSlotTray(model, value) ? TRUE : Refuse(verdict, SF_NOT_LISTED);
    case SCK_SWITCH:
        return value == 0 || value == 1 ? TRUE : Refuse(verdict, SF_OUT_OF_RANGE, 0, 1);
    case SCK_CHOICE: {
        // A row with two tables offers the one its model's flag chooses; without a model, either.
        bool flag = !row->alt || !model || ReadModelNumber(model, row->a, true);
        bool clear = row->alt && (!model || !ReadModelNumber(model, row->a, true));
        return (flag && ChoiceTableHasId(resolved.choices, value)) || (clear && ChoiceTableHasId(resolved.alt, value))
                   ? TRUE
                   : Refuse(verdict, SF_NOT_OFFERED);
    }
    case SCK_MODEL_LIST: {
        // A model whose description has no such list offers no choice to check against.
        const OptionEntry *list = model ? GetModelList(model, (WORD)row->a) : NULL;
        return !list || OptionListFindOwnId(list, value) ? TRUE : Refuse(verdict, SF_NOT_LISTED);
    }
    case SCK_PAPER:
        if (sources && sources->papers)
            return InPaperList(sources->papers, value) ? TRUE : Refuse(verdict, SF_NOT_LISTED);
        return !model || !model->PaperSizeList || OptionListFindOwnId(model->PaperSizeList, value)
                   ? TRUE
                   : Refuse(verdict, SF_NOT_LISTED);
    case SCK_OUT_PAPER:
        if (sources && sources->outPapers)
            return InPaperList(sources->outPapers, value) ? TRUE : Refuse(verdict, SF_NOT_LISTED);
        return !model || !model->OutPaperSizeList || OptionListFindOwnId(model->OutPaperSizeList, value)
                   ? TRUE
                   : Refuse(verdict, SF_NOT_LISTED);
    case SCK_RANGE:
        lo = row->a;
        hi = row->b;
        break;
    case SCK_MODEL_RANGE:
        if (!model)
            return TRUE;
        lo = ReadModelNumber(model, row->a, (row->flags & SCF_INT32) != 0);
        hi = ReadModelNumber(model, row->b, (row->flags & SCF_INT32) != 0);
        // A description without the range leaves both limits 0: nothing to hold the value to.
        if (lo == 0 && hi == 0)
            return TRUE;
        break;
    case SCK_DIALOG_RANGE:
        if (!DialogRange(row->source, &lo, &hi))
            return TRUE;
        break;
    case SCK_LENGTH:
        lo = 1;
        hi = 32767;
        break;
    case SCK_COLOR:
        // A colour chosen in the colour chooser carries the high byte 0xFF: white is 0xFFFFFFFF.
        return (UINT32)value <= 0xFFFFFF || (UINT32)value >> 24 == 0xFF ? TRUE : Refuse(verdict, SF_NOT_OFFERED);
    case SCK_RESOLUTION: {
        const ResolutionEntry *list = model ? (const ResolutionEntry *)model->ResolutionList : NULL;
        DWORD n = list ? OptionListCount(&list->head, sizeof *list) : 0;
        for (DWORD i = 0; i < n; i++) {
            SHORT column;
            memcpy(&column, (const BYTE *)&list[i] + row->a, sizeof column);
            if (column == value)
                return TRUE;
        }
        return list ? Refuse(verdict, SF_NOT_LISTED) : TRUE;
    }
    default:
        return TRUE;
    }
    INT32 toldLo = lo, toldHi = hi;
    if (row->flags & (SCF_TWIN | SCF_TWIN_MM | SCF_TWIN_PAPER))
        TwinLimits(row, model, &lo, &hi, &toldLo, &toldHi);
    return value >= lo && value <= hi ? TRUE : Refuse(verdict, SF_OUT_OF_RANGE, toldLo, toldHi);
}

}  // namespace

BOOL CheckSettingNumber(const SettingCheck *row, INT32 value, const SettingCheckSources *sources,
                        SettingVerdict *verdict)
{
    ClearVerdict(verdict);
    if (!row)
        return TRUE;
    ResolvedRow own;
    return CheckNumber(row, Resolved(row, &own), value, sources, verdict);
}

BOOL CheckRuleText(LPCSTR rule, LPCWSTR text, int maxLength, SettingVerdict *verdict)
{
    INT32 lo = 0, hi = 0;
    EditValueFault fault = CheckEditValue(FindEditRuleByKeyword(rule), text, maxLength, &lo, &hi);
    if (fault == EVF_NONE)
        return TRUE;
    if (!text[0])
        return Refuse(verdict, SF_EMPTY);
    Refuse(verdict, SF_BREAKS_RULE, lo, hi);
    if (verdict) {
        // What the rule asks, as the dialog's own warning tells it: the length it counts (in
        // digits where it takes nothing else), or the characters it takes. A text longer than the
        // rule takes is told its length whatever its characters: the limits say what to cut to.
        const EditRule *r = FindEditRuleByKeyword(rule);
        INT32 a, b;
        bool checked = r && r->nCheckMode != EDIT_CHECK_NEVER;
        INT32 cls = checked ? EditLengthLimits(r, maxLength, &a, &b) : 0;
        bool bytes = cls == EDIT_CLASS_ANSI;
        if (fault == EVF_CHARACTERS && checked && EditTextLength(cls, text) > (DWORD)(hi < 0 ? 0 : hi))
            fault = EVF_LENGTH;
        if (fault == EVF_LENGTH)
            snprintf(verdict->note, sizeof verdict->note, "%d to %d %s", (int)lo, (int)hi,
                     checked && EditRuleTakesDigitsOnly(r) ? "digits" : bytes ? "bytes" : "characters");
        else
            snprintf(verdict->note, sizeof verdict->note, "a character it does not take");
    }
    return FALSE;
}

BOOL CheckSettingText(const SettingCheck *row, LPCWSTR text, SettingVerdict *verdict)
{
    ClearVerdict(verdict);
    if (!row || !text || !IsTextKind(row->kind))
        return TRUE;
    if (row->kind == SCK_NAME && !text[0])
        return Refuse(verdict, SF_EMPTY);
    // No edit field takes a line break, a tab or another control character: such a text would
    // break the line of a document or a job header it is written into.
    for (LPCWSTR p = text; *p; p++)
        if (IsControlCharacter(*p))
            return Refuse(verdict, SF_CONTROL);
    if (row->kind == SCK_RULE && !(text[0] == 0 && (row->flags & SCF_OR_EMPTY)) &&
        !CheckRuleText(row->source, text, EDIT_TEXT_UNITS, verdict))
        return FALSE;
    if (row->kind == SCK_EMAIL && !IsValidEmailTextW(text))
        return Refuse(verdict, SF_NOT_ADDRESS);
    if (row->kind == SCK_PAGE_LIST && text[0] && !IsStoredPageList(text, (DWORD)row->a, (DWORD)row->b))
        return Refuse(verdict, SF_NOT_PAGE_LIST, row->a, row->b);
    if (row->kind == SCK_WM_KEY && text[0] &&
        !IsBuiltinWatermarkKey(text, verdict ? verdict->note : NULL, SETTING_NOTE_CHARS))
        return Refuse(verdict, SF_NOT_KEY);
    return TRUE;
}

namespace {

// A text field of `size` bytes as UTF-16: ANSI through the code page, both kept within the field
// even when it lacks its terminator.
void FieldText(const BYTE *p, UINT size, OemFieldKind kind, WCHAR *out, int cch)
{
    out[0] = 0;
    if (kind == OFK_WCHARS) {
        int n = 0;
        while (n < cch - 1 && (UINT)(n + 1) * sizeof(WCHAR) <= size) {
            WCHAR c;
            memcpy(&c, p + n * sizeof(WCHAR), sizeof c);
            if (!c)
                break;
            out[n++] = c;
        }
        out[n] = 0;
        return;
    }
    int n = 0;
    while ((UINT)n < size && p[n])
        n++;
    int w = n ? MultiByteToWideChar(CP_ACP, 0, (LPCSTR)p, n, out, cch - 1) : 0;
    out[w > 0 ? w : 0] = 0;
}

// A field's bytes against its row (`resolved`: the row's resolution, or null to find it).
BOOL CheckField(const BYTE *p, UINT size, OemFieldKind kind, const SettingCheck *row, const ResolvedRow *resolved,
                const SettingCheckSources *sources, SettingVerdict *verdict)
{
    if (kind == OFK_CHARS || kind == OFK_WCHARS) {
        if (!IsTextKind(row->kind))
            return CheckSettingText(row, NULL, verdict);
        WCHAR text[EDIT_TEXT_UNITS + 1];
        FieldText(p, size, kind, text, ARRAYSIZE(text));
        return CheckSettingText(row, text, verdict);
    }
    if (!resolved)
        return CheckSettingNumber(row, OemFieldNumber(p, kind), sources, verdict);
    ClearVerdict(verdict);
    return CheckNumber(row, *resolved, OemFieldNumber(p, kind), sources, verdict);
}

bool IsEmptyRecord(const void *p, size_t size)
{
    for (size_t i = 0; i < size; i++)
        if (((const BYTE *)p)[i])
            return false;
    return true;
}

}  // namespace

BOOL CheckSettingBytes(const SettingCheck *row, const void *field, UINT size, OemFieldKind kind,
                       const SettingCheckSources *sources, SettingVerdict *verdict)
{
    ClearVerdict(verdict);
    if (!row || !field || kind >= OFK_next)
        return TRUE;
    return CheckField((const BYTE *)field, size, kind, row, NULL, sources, verdict);
}

const SettingCheck *FindSectionCheck(const SettingCheck *table, LPCSTR key)
{
    return table && key ? FindRow(table, key) : NULL;
}

BOOL CheckWmInfoField(const WMInfo *wm, const SettingCheck *row, SettingVerdict *verdict)
{
    ClearVerdict(verdict);
    if (!wm || !row)
        return TRUE;
    ResolvedRow own;
    const KeyedField *f = Resolved(row, &own).wmField;
    return f ? CheckField((const BYTE *)wm + f->offset, f->size, f->kind, row, NULL, NULL, verdict) : TRUE;
}

namespace {

ResolvedRow ResolveRow(const SettingCheck *row)
{
    ResolvedRow r = {};
    if (!row->key)
        return r;
    char name[64];
    const char *key = row->key, *pct = strstr(key, "%d");
    if (pct) {
        snprintf(name, sizeof name, "%.*s0%s", (int)(pct - key), key, pct + 2);
        key = name;
    }
    UINT offset;
    if (!OemDevFindField(key, &r.field, &offset))
        r.field = NULL;
    for (const KeyedField *f = g_WmInfoFields; f->key; f++)
        if (!strcmp(f->key, row->key)) {
            r.wmField = f;
            break;
        }
    if (row->kind == SCK_CHOICE) {
        r.choices = FindChoiceTable(row->source);
        r.alt = FindChoiceTable(row->alt);
    }
    return r;
}

// Every row of both tables, resolved once: the tables are constant.
struct ResolvedRows {
    ResolvedRow settings[ARRAYSIZE(g_SettingChecks)];
    ResolvedRow wm[ARRAYSIZE(g_WmInfoChecks)];
    ResolvedRow recordOnly[ARRAYSIZE(g_RecordOnlyChecks)];
    ResolvedRows()
    {
        for (size_t i = 0; i < ARRAYSIZE(g_SettingChecks); i++)
            settings[i] = ResolveRow(&g_SettingChecks[i]);
        for (size_t i = 0; i < ARRAYSIZE(g_WmInfoChecks); i++)
            wm[i] = ResolveRow(&g_WmInfoChecks[i]);
        for (size_t i = 0; i < ARRAYSIZE(g_RecordOnlyChecks); i++)
            recordOnly[i] = ResolveRow(&g_RecordOnlyChecks[i]);
    }
};

bool IsSettingRow(const SettingCheck *row)
{
    return row >= g_SettingChecks && row < g_SettingChecks + ARRAYSIZE(g_SettingChecks);
}

bool IsWmInfoRow(const SettingCheck *row)
{
    return row >= g_WmInfoChecks && row < g_WmInfoChecks + ARRAYSIZE(g_WmInfoChecks);
}

bool IsRecordOnlyRow(const SettingCheck *row)
{
    return row >= g_RecordOnlyChecks && row < g_RecordOnlyChecks + ARRAYSIZE(g_RecordOnlyChecks);
}

const ResolvedRow &Resolved(const SettingCheck *row, ResolvedRow *own)
{
    static const ResolvedRows rows;
    if (IsSettingRow(row))
        return rows.settings[row - g_SettingChecks];
    if (IsWmInfoRow(row))
        return rows.wm[row - g_WmInfoChecks];
    if (IsRecordOnlyRow(row))
        return rows.recordOnly[row - g_RecordOnlyChecks];
    return *own = ResolveRow(row);
}

// The settings record's field of a row of g_SettingChecks or g_RecordOnlyChecks; null for any
// other row.
const OemDevField *RowField(const SettingCheck *row)
{
    ResolvedRow own;
    return IsSettingRow(row) || IsRecordOnlyRow(row) ? Resolved(row, &own).field : NULL;
}

}  // namespace

BOOL IsWmInfoCheck(const SettingCheck *row)
{
    return row && IsWmInfoRow(row);
}

BOOL SettingFieldOf(const SettingCheck *row, UINT index, UINT *offset, UINT *size)
{
    if (!row || !offset || !size)
        return FALSE;
    if (IsWmInfoRow(row)) {
        ResolvedRow own;
        const KeyedField *f = Resolved(row, &own).wmField;
        if (!f)
            return FALSE;
        *offset = (UINT)offsetof(OEMDEV, WmkInfo) + f->offset;
        *size = f->size;
        return TRUE;
    }
    const OemDevField *field = RowField(row);
    if (!field || index >= field->count || field->offset + index * field->stride + field->size > sizeof(OEMDEV))
        return FALSE;
    *offset = field->offset + index * field->stride;
    *size = field->size;
    return TRUE;
}

OemFieldKind SettingFieldKind(const SettingCheck *row)
{
    if (IsWmInfoRow(row)) {
        ResolvedRow own;
        const KeyedField *f = Resolved(row, &own).wmField;
        return f ? f->kind : OFK_next;
    }
    const OemDevField *field = RowField(row);
    return field ? field->kind : OFK_next;
}

namespace {

// Element `index` of a record's field (at `offset`, `size` bytes) checked by its row; a tray's
// number is its slot's too, as the job finds a tray's media by its number.
BOOL CheckRecordField(const OEMDEV *oem, UINT offset, UINT size, UINT index, const OemDevField *field,
                      const SettingCheck *row, const ResolvedRow *resolved, const SettingCheckSources *sources,
                      SettingVerdict *verdict)
{
    if (!CheckField((const BYTE *)oem + offset, size, field->kind, row, resolved, sources, verdict))
        return FALSE;
    const ModelInfo *model = sources && sources->model ? sources->model : g_pModelInfo;
    if (row->kind == SCK_TRAY) {
        INT32 slot = SlotTrayId(model, index);
        INT32 value = OemFieldNumber((const BYTE *)oem + offset, field->kind);
        if (slot >= 0 && value != slot)
            return Refuse(verdict, SF_HELD, slot);
    }
    char *note = verdict ? verdict->note : NULL;
    if (row->kind == SCK_TRAY_KEY &&
        !IsSlotTrayKey(model, index, (row->flags & SCF_AUTO_TRAY) != 0, (const BYTE *)oem + offset, size, note,
                       SETTING_NOTE_CHARS))
        return Refuse(verdict, SF_HELD);
    return TRUE;
}

}  // namespace

BOOL CheckOemDevField(const OEMDEV *oem, const SettingCheck *row, UINT index, const SettingCheckSources *sources,
                      SettingVerdict *verdict)
{
    ClearVerdict(verdict);
    if (!oem || !row)
        return TRUE;
    if (IsWmInfoRow(row))
        return IsEmptyRecord(&oem->WmkInfo, sizeof oem->WmkInfo) || CheckWmInfoField(&oem->WmkInfo, row, verdict);
    UINT offset, size;
    const OemDevField *field = RowField(row);
    if (!field || !SettingFieldOf(row, index, &offset, &size))
        return TRUE;
    return CheckRecordField(oem, offset, size, index, field, row, NULL, sources, verdict);
}

UINT CheckOemDevRecord(const OEMDEV *oem, const SettingCheckSources *sources, SettingRefusedProc fn, void *context)
{
    UINT refused = 0;
    SettingVerdict v;
    if (!oem)
        return 0;
    for (const SettingCheck *table : {g_SettingChecks, g_RecordOnlyChecks})
        for (const SettingCheck *row = table; row->key; row++) {
            // Each row resolved once for all its elements (CheckOemDevField's work, without finding
            // the row's resolution for each element and each step).
            ResolvedRow own;
            const ResolvedRow &resolved = Resolved(row, &own);
            const OemDevField *field = resolved.field;
            for (UINT i = 0; field && i < field->count; i++) {
                UINT offset = field->offset + i * field->stride;
                if (offset + field->size > sizeof(OEMDEV) ||
                    CheckRecordField(oem, offset, field->size, i, field, row, &resolved, sources, &v))
                    continue;
                refused++;
                if (fn && !fn(context, row, i, &v))
                    return refused;
            }
        }
    // The chosen watermark's record passes while it is empty (none chosen): seen once, and again
    // after a refused field, whose replacement may have emptied it.
    bool chosen = !IsEmptyRecord(&oem->WmkInfo, sizeof oem->WmkInfo);
    for (const SettingCheck *row = g_WmInfoChecks; chosen && row->key; row++) {
        if (CheckWmInfoField(&oem->WmkInfo, row, &v))
            continue;
        refused++;
        if (fn && !fn(context, row, 0, &v))
            return refused;
        chosen = !IsEmptyRecord(&oem->WmkInfo, sizeof oem->WmkInfo);
    }
    return refused;
}

void FormatSettingVerdict(const SettingVerdict *verdict, LPSTR text, DWORD cb)
{
    if (!text || !cb)
        return;
    switch (verdict ? verdict->fault : SF_NONE) {
    case SF_NOT_LISTED: lstrcpynA(text, "not in the model's list", (int)cb); break;
    case SF_NOT_OFFERED: lstrcpynA(text, "not one of the choices the dialogs offer", (int)cb); break;
    case SF_OUT_OF_RANGE: snprintf(text, cb, "outside the range %d to %d", (int)verdict->lo, (int)verdict->hi); break;
    case SF_EMPTY: lstrcpynA(text, "empty where a name or text is needed", (int)cb); break;
    case SF_BREAKS_RULE:
        if (verdict->note[0])
            snprintf(text, cb, "refused by the field's input rule: %s", verdict->note);
        else
            lstrcpynA(text, "refused by the field's input rule", (int)cb);
        break;
    case SF_CONTROL: lstrcpynA(text, "a text with a line break or another control character", (int)cb); break;
    case SF_NOT_PAGE_LIST:
        snprintf(text, cb, "not a page list as its dialog stores it (such as 2,4,6-10: pages 1 to %d in rising order, "
                 "at most %d pages)", (int)verdict->lo, (int)verdict->hi);
        break;
    case SF_NOT_ADDRESS:
        lstrcpynA(text, "not an e-mail address: one @, neither first nor last, no quote or control character", (int)cb);
        break;
    case SF_APART: lstrcpynA(text, verdict->note, (int)cb); break;
    case SF_HELD:
        if (verdict->note[0])
            snprintf(text, cb, "not %s, the one value the driver gives it (no dialog sets it)", verdict->note);
        else
            snprintf(text, cb, "not %d, the one value the driver gives it (no dialog sets it)", (int)verdict->lo);
        break;
    case SF_NOT_KEY:
        snprintf(text, cb, "not the key of a built-in watermark (%s), nor empty (a watermark of one's own)",
                 verdict->note);
        break;
    default: lstrcpynA(text, "accepted", (int)cb); break;
    }
}
