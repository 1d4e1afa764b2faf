// The settings record's check table and the checks (see setting_checks.h).
#include "setting_checks.h"

#include <stdio.h>
#include <string.h>
#include "choice_tables.h"
#include "edit_rules.h"
#include "option_list.h"
#include "option_list_read.h"
#include "setting_ranges.h"

#define MI(field) ((INT32)offsetof(ModelInfo, field))

// Row makers: key, then what the value is checked against.
#define ANY(key) {key, SCK_ANY, 0, NULL, NULL, 0, 0}
#define SWITCH(key) {key, SCK_SWITCH, 0, NULL, NULL, 0, 0}
#define CHOICE(key, table) {key, SCK_CHOICE, 0, table, NULL, 0, 0}
#define CHOICE_OR_UNUSED(key, table) {key, SCK_CHOICE, SCF_TEMPLATE, table, NULL, 0, 0}
// The choice table `table` on a model whose flag is set, `alt` on one whose flag is clear.
#define CHOICE_BY(key, flag, table, alt) {key, SCK_CHOICE, 0, table, alt, MI(flag), 0}
#define LIST(key, list) {key, SCK_MODEL_LIST, 0, NULL, NULL, MI(list), 0}
#define LIST_OR_UNUSED(key, list) {key, SCK_MODEL_LIST, SCF_TEMPLATE, NULL, NULL, MI(list), 0}
#define RANGE(key, lo, hi) {key, SCK_RANGE, 0, NULL, NULL, lo, hi}
#define MODEL_RANGE(key, lo, hi) {key, SCK_MODEL_RANGE, 0, NULL, NULL, MI(lo), MI(hi)}
#define MODEL_RANGE32(key, lo, hi, flags) {key, SCK_MODEL_RANGE, (BYTE)(SCF_INT32 | (flags)), NULL, NULL, MI(lo), MI(hi)}
#define DIALOG_RANGE(key, name, flags) {key, SCK_DIALOG_RANGE, flags, name, NULL, 0, 0}
#define LENGTH(key) {key, SCK_LENGTH, 0, NULL, NULL, 0, 0}
#define TEXT(key) {key, SCK_TEXT, 0, NULL, NULL, 0, 0}
#define NAME(key) {key, SCK_NAME, 0, NULL, NULL, 0, 0}
#define RULE(key, rule) {key, SCK_RULE, 0, rule, NULL, 0, 0}
#define END {NULL, SCK_ANY, 0, NULL, NULL, 0, 0}

// Colour adjustment: the match type and the other choices from their lists, every step of the
// pages from -9 to +9.
#define ADJUST_BLOCK(prefix, match, balance, others)                                                \
    CHOICE(prefix match ".nType", "ColAdj_ColorMatchType"),                                         \
        RANGE(prefix match ".nBrightness", -COLOR_ADJ_STEP_MAX, COLOR_ADJ_STEP_MAX),                \
        RANGE(prefix match ".nContrast", -COLOR_ADJ_STEP_MAX, COLOR_ADJ_STEP_MAX),                  \
        RANGE(prefix match ".nSaturation", -COLOR_ADJ_STEP_MAX, COLOR_ADJ_STEP_MAX),                \
        RANGE(prefix balance ".nCyan", -COLOR_ADJ_STEP_MAX, COLOR_ADJ_STEP_MAX),                    \
        RANGE(prefix balance ".nMagenta", -COLOR_ADJ_STEP_MAX, COLOR_ADJ_STEP_MAX),                 \
        RANGE(prefix balance ".nYellow", -COLOR_ADJ_STEP_MAX, COLOR_ADJ_STEP_MAX),                  \
        RANGE(prefix balance ".nBlack", -COLOR_ADJ_STEP_MAX, COLOR_ADJ_STEP_MAX),                   \
        CHOICE(prefix others ".nPureBlack", "ColAdj_PureBlack"), CHOICE(prefix others ".nScreen", "ColAdj_Screen"), \
        CHOICE(prefix others ".nSmoothing", "ColAdj_Smoothing")

// Every key of the settings document's [OEMDEV] section. Rows marked ANY hold what the driver
// derives or keeps itself (extents follow the paper, list positions are fitted to the lists after
// an import, profile names and font rows are the device's and the font library's), or a field
// that nothing reads.
const SettingCheck g_SettingChecks[] = {
    // Paper, orientation and tray: the Basics page and the User Defined Paper dialog.
    ANY("bPassthruOff"),
    CHOICE("nOrientation", "Orientation"),
    {"nPaperSize", SCK_PAPER, 0, NULL, NULL, 0, 0},
    LENGTH("sizPaper.cx"), LENGTH("sizPaper.cy"),
    ANY("rcMargin.left"), ANY("rcMargin.top"), ANY("rcMargin.right"), ANY("rcMargin.bottom"),
    CHOICE("byUnitInUserDefPaper", "Paper_Unit"),
    MODEL_RANGE32("sizInUserDefPaperMM.cx", UserPaperMinWidth, UserPaperMaxWidth, 0),
    MODEL_RANGE32("sizInUserDefPaperMM.cy", UserPaperMinLength, UserPaperMaxLength, 0),
    MODEL_RANGE32("sizInUserDefPaperIN.cx", UserPaperMinWidth, UserPaperMaxWidth, SCF_TWIN),
    MODEL_RANGE32("sizInUserDefPaperIN.cy", UserPaperMinLength, UserPaperMaxLength, SCF_TWIN),
    {"nOutPaperSize", SCK_OUT_PAPER, 0, NULL, NULL, 0, 0},
    LENGTH("sizOutPaper.cx"), LENGTH("sizOutPaper.cy"),
    CHOICE("byUnitOutUserDefPaper", "Paper_Unit"),
    MODEL_RANGE32("sizOutUserDefPaperMM.cx", UserPaperMinWidth, UserPaperMaxWidth, 0),
    MODEL_RANGE32("sizOutUserDefPaperMM.cy", UserPaperMinLength, UserPaperMaxLength, 0),
    MODEL_RANGE32("sizOutUserDefPaperIN.cx", UserPaperMinWidth, UserPaperMaxWidth, SCF_TWIN),
    MODEL_RANGE32("sizOutUserDefPaperIN.cy", UserPaperMinLength, UserPaperMaxLength, SCF_TWIN),
    CHOICE("bScaleAuto", "Zoom"),
    RANGE("nScale", BASICS_ZOOM_MIN, BASICS_ZOOM_MAX),
    LIST("nDefaultSource", InTrayList),
    LIST("nMediaType", MediaTypeList),
    // The media of each tray, as the tray's media dialog sets it; an unused slot keeps the template.
    TEXT("PTInfoAuto.szKey"), ANY("PTInfoAuto.nValue"),
    LIST_OR_UNUSED("PTInfoAuto.nPaperType2", MediaTypeList),
    LIST_OR_UNUSED("PTInfoAuto.nPaperWeight", MediaWeightList),
    LIST_OR_UNUSED("PTInfoAuto.nPaperColor", MediaColorList),
    LIST_OR_UNUSED("PTInfoAuto.nPaperPrePunched", MediaPrePunchedList),
    TEXT("PTInfoEach[%d].szKey"), ANY("PTInfoEach[%d].nValue"),
    LIST_OR_UNUSED("PTInfoEach[%d].nPaperType2", MediaTypeList),
    LIST_OR_UNUSED("PTInfoEach[%d].nPaperWeight", MediaWeightList),
    LIST_OR_UNUSED("PTInfoEach[%d].nPaperColor", MediaColorList),
    LIST_OR_UNUSED("PTInfoEach[%d].nPaperPrePunched", MediaPrePunchedList),
    // Copies and output.
    MODEL_RANGE("nCopies", CopiesMin, CopiesMax),
    LIST("bCollate", CollateList),
    SWITCH("bJobOffset"),
    CHOICE("nPrintPosition", "PrintPosition"),
    LIST("nOutputMethod", OutputMethodList),
    SWITCH("bPaperOption1"), SWITCH("bPaperOption2"),
    SWITCH("bUserAuth"), ANY("nBoxHoldType"), TEXT("szVZUserName"), TEXT("szVZUserKey"),
    SWITCH("bAccountTrack"), TEXT("szVZSectionName"), TEXT("szVZSectionKey"),
    // Layout page and its dialogs.
    SWITCH("bNup"),
    CHOICE("nNup", "Nup_op"),
    CHOICE("nPageLayout", "NupStyle"),
    SWITCH("bNupBorder_ui"),
    CHOICE("bPageBorder", "BorderLine_op"),
    SWITCH("nPosterMarginLine"),
    SWITCH("bRotate180"),
    SWITCH("bStopBlankPaper"),
    SWITCH("bChapterMode"),
    TEXT("szChapterPage"),
    CHOICE("nDuplex", "DoubleSides"),
    RANGE("nBookletOrder", BOOKLET_ORDER_FIRST, BOOKLET_ORDER_LAST),
    SWITCH("bBookletBorder"),
    ANY("bPrintOrder"), ANY("byNupPages"), ANY("byNupOrder"), ANY("bNupBorder"), ANY("byPosterPages"),
    ANY("bPosterBorder"), ANY("byBookletOrder"), ANY("wBookletSheets"), ANY("wBookletMargin"),
    SWITCH("bBinding"),
    CHOICE("nBinding", "BindingEdge"),
    SWITCH("bBindingSame"),
    CHOICE("byBindingUnit", "BindShift_Unit"),
    // The binding margins' stored unit is not the same in the factory presets (0.1 mm with a
    // 1/1000-inch twin) as in the Binding Margin dialog (whole millimetres, 0 to 50): no range can
    // hold both until they agree.
    ANY("nBindingUp"), ANY("nBindingDown"), ANY("nBindingUp_Inch"), ANY("nBindingDown_Inch"),
    CHOICE("nBindingMode", "BindShift_Mode"),
    SWITCH("bImgShift"),
    CHOICE("byImageShiftUnit", "ImgShiftMFP_Unit"),
    CHOICE("nImgShiftSetting", "ImgShiftMFP_Setup"),
    CHOICE("ImgShiftFronSide.byHShift", "ImgShiftMFP_FrontH_op"),
    CHOICE("ImgShiftFronSide.byVShift", "ImgShiftMFP_FrontV_op"),
    DIALOG_RANGE("ImgShiftFronSide.nX", "ImgShiftMFP_FrontH", 0),
    DIALOG_RANGE("ImgShiftFronSide.nY", "ImgShiftMFP_FrontV", 0),
    ANY("ImgShiftFronSide.nInterval"), ANY("ImgShiftFronSide.nOffset"),
    DIALOG_RANGE("ImgShiftFronSide.nX_Inch", "ImgShiftMFP_FrontH", SCF_TWIN),
    DIALOG_RANGE("ImgShiftFronSide.nY_Inch", "ImgShiftMFP_FrontV", SCF_TWIN),
    ANY("ImgShiftFronSide.nInterval_Inch"), ANY("ImgShiftFronSide.nOffset_Inch"),
    CHOICE("ImgShiftBackSide.byHShift", "ImgShiftMFP_BackH_op"),
    CHOICE("ImgShiftBackSide.byVShift", "ImgShiftMFP_BackV_op"),
    DIALOG_RANGE("ImgShiftBackSide.nX", "ImgShiftMFP_BackH", 0),
    DIALOG_RANGE("ImgShiftBackSide.nY", "ImgShiftMFP_BackV", 0),
    ANY("ImgShiftBackSide.nInterval"), ANY("ImgShiftBackSide.nOffset"),
    DIALOG_RANGE("ImgShiftBackSide.nX_Inch", "ImgShiftMFP_BackH", SCF_TWIN),
    DIALOG_RANGE("ImgShiftBackSide.nY_Inch", "ImgShiftMFP_BackV", SCF_TWIN),
    ANY("ImgShiftBackSide.nInterval_Inch"), ANY("ImgShiftBackSide.nOffset_Inch"),
    SWITCH("bImgShiftBackAuto"),
    ANY("nFrontImgShiftGap"), ANY("nFrontImgShiftOutOfs"), ANY("nBackImgShiftGap"), ANY("nBackImgShiftOutOfs"),
    // Finishing page.
    SWITCH("bStaple"),
    LIST("nStapleMode", StapleList),
    SWITCH("bPunch"),
    LIST("nPunchNum", HolePunchList),
    LIST("nOutBin", OutputTrayList),
    LIST("nOutputMode", OutputOrderList),
    SWITCH("bCenterStapleFold"), SWITCH("bCenterErase"), SWITCH("bFolding"),
    LIST("nFoldingMode", FoldingList),
    SWITCH("bMusenToji"), SWITCH("bTrim"), SWITCH("bLayout"),
    LIST("nLayoutMode", CombinationList),
    SWITCH("bPageLoop"),
    DIALOG_RANGE("nPageLoopNum", "DivideFinish", 0),
    SWITCH("bPileMode"), SWITCH("bTandem"),
    LIST("bPaperArrangement", PaperArrangementList),
    // Cover page.
    SWITCH("bFrontCover"),
    CHOICE_BY("nFrontCoverMode", FCoverPrint, "FrontCover_op", "FrontCover_PJL"),
    LIST("nFrontCoverTray", FCoverTrayList),
    SWITCH("bBackCover"),
    CHOICE_BY("nBackCoverMode", BCoverPrint, "BackCover_op", "BackCover_PJL"),
    LIST("nBackCoverTray", BCoverTrayList),
    SWITCH("bOHP"),
    LIST("nOHPMode", OHPInterleaveList),
    LIST("nOHPTray", OHPIntTrayList),
    SWITCH("CoverMFP.bPIFCover"),
    LIST("CoverMFP.nPIFCoverTray", PIFrontCoverList),
    SWITCH("CoverMFP.bPIBCover"),
    LIST("CoverMFP.nPIBCoverTray", PIBackCoverList),
    SWITCH("CoverMFP.bUsePerPageSet"),
    CHOICE("CoverMFP.nPerPageList", "PerPageListTable"),
    // Watermark: the chosen one's record is a watermark record (g_WmInfoChecks); its position in
    // the lists is fitted to the lists after an import.
    SWITCH("bWmk"),
    ANY("wWmkListPos"),
    // Header / Footer Detail, numbering, date and page stamps.
    SWITCH("bHeadFooter"),
    SWITCH("bNumbering"),
    CHOICE("nNumberingType", "HF_Type"),
    LIST("nNumberingDensity", NmeDensityList),
    CHOICE("nNumberingColor", "HF_Color"),
    CHOICE("nNumberingMode", "HF_PagetoPrint"),
    DIALOG_RANGE("nNumberingStartNum", "NumberingStart", 0),
    SWITCH("bDateStamp"),
    ANY("nDateStampType"),
    CHOICE("nDateStampMode", "HF_DatePagetoPrint"),
    SWITCH("bPageStamp"),
    CHOICE("nPageStampMode", "HF_PrintPage"),
    RANGE("nPageStampStartPage", STAMP_NUMBER_MIN, STAMP_NUMBER_MAX),
    RANGE("nPageStampStartNum", STAMP_NUMBER_MIN, STAMP_NUMBER_MAX),
    CHOICE("nHFE_DevSetting", "HFE_SelectDevSetting"),
    SWITCH("bHFE_PrintHeader"), SWITCH("bHFE_PrintFooter"),
    ANY("dwHFE_StartNumber"), ANY("bHFE_Digit"),
    CHOICE("nHFE_PagetoPrint", "HFE_PagetoPrint"),
    CHOICE("nHFE_TextColor", "HFE_TextColor"),
    // Copy protect.
    SWITCH("bCopyProtect"), SWITCH("bStamp"),
    CHOICE("nStampType", "CP_StampType"),
    CHOICE("nFixedStamp", "CP_FixedStamp_op"),
    CHOICE("nRecordStamp", "CP_RegistStamp_op"),
    SWITCH("bTimeDate"),
    CHOICE("nDateFormat", "CP_Date"),
    CHOICE("nTimeFormat", "CP_Time"),
    CHOICE("nPattern", "CP_Pattern"),
    CHOICE("nPatternSize", "CP_PatternSize"),
    CHOICE("nAngle", "CP_Angle"),
    SWITCH("bSerialNo"), SWITCH("bDistributionNumber"), SWITCH("bJobNumber"),
    CHOICE("bCompositeMethod", "CPE_CompositeMethod"),
    CHOICE("nCPE_CP_Placement", "CPE_CP_Placement"),
    CHOICE("nCPE_SS_Placement", "CPE_SS_Placement"),
    CHOICE("nBackPattern", "CPE_CP_Pattern"),
    CHOICE("nCPE_CP_Color", "CPE_CP_Color"),
    ANY("nCPE_CP_Density"), ANY("nCPE_CP_Contrast"),
    CHOICE("nCPE_SS_Color", "CPE_SS_Color"),
    ANY("nCPE_SS_Density"),
    // Date / Time / Page Edit.
    SWITCH("DateTimePageNo.bDateTime"),
    CHOICE("DateTimePageNo.nDT_PagetoPrint", "DPE_DateTimePagetoPrint"),
    CHOICE("DateTimePageNo.nDT_Color", "DPE_DateTimeColor"),
    CHOICE("DateTimePageNo.nDT_Position", "DPE_DateTimePosition"),
    SWITCH("DateTimePageNo.bPageNo"),
    RANGE("DateTimePageNo.nPN_StartPage", STAMP_PAGE_MIN, STAMP_PAGE_MAX),
    RANGE("DateTimePageNo.nPN_StartNum", STAMP_PAGE_MIN, STAMP_PAGE_MAX),
    SWITCH("DateTimePageNo.bPN_PrintCoverCK"),
    CHOICE("DateTimePageNo.nPN_PrintCover", "DPE_PageNumPrintCover"),
    CHOICE("DateTimePageNo.nPN_PrintNumColor", "DPE_PageNumColor"),
    CHOICE("DateTimePageNo.nPN_PrintNumPos", "DPE_PageNumPosition"),
    CHOICE("CP_DateTime.wDateFormat", "DateFormat"),
    SWITCH("CP_DateTime.bTimeFormat"),
    CHOICE("CP_DateTime.wTimeFormat", "TimeFormat"),
    CHOICE("DPE_DateTime.wDateFormat", "DateFormat"),
    SWITCH("DPE_DateTime.bTimeFormat"),
    CHOICE("DPE_DateTime.wTimeFormat", "TimeFormat"),
    RANGE("dwStartNumber", DISTRIBUTION_NUMBER_MIN, DISTRIBUTION_NUMBER_MAX),
    SWITCH("bDigit"),
    // Overlay: the chosen form's position is fitted to the form list after an import.
    SWITCH("bOverlay"),
    ANY("nFormListPos"),
    SWITCH("bCreateForm"),
    TEXT("szOvlFname_PS"),
    LIST_OR_UNUSED("dwOvlSrcType", OvlFormLocationList),
    CHOICE("nOverlay", "Ovl_Pages"),
    CHOICE("nFormLaying", "Ovl_Placement"),
    // Quality page and the colour dialogs.
    CHOICE("nColorMode", "SelectColor"),
    CHOICE("nColorMatch", "ColorSetting"),
    CHOICE("ColorAdjustMFP.nMatchSettings", "ColAdj_Object"),
    CHOICE("ColorAdjustMFP.nMatchType", "ColAdj_EachObject_op"),
    ADJUST_BLOCK("ColorAdjustMFP.", "MatchAll", "BalanceAll", "OthersAll"),
    ADJUST_BLOCK("ColorAdjustMFP.EachText.", "Match", "Balance", "Others"),
    ADJUST_BLOCK("ColorAdjustMFP.EachPhoto.", "Match", "Balance", "Others"),
    CHOICE("ColorAdjustMFP.EachEtc.nMatchBalance", "ColAdj_MatchBalance"),
    CHOICE("ColorAdjustMFP.EachEtc.nScreenSmooth", "ColAdj_ScreenSmooth"),
    MODEL_RANGE32("nMonoDensity", DensityMin, DensityMax, 0),
    MODEL_RANGE32("nMonoBrightness", BrightnessMin, BrightnessMax, 0),
    MODEL_RANGE32("nMonoContrast", ContrastMin, ContrastMax, 0),
    CHOICE("nSelectTwoColors", "TwoColors"),
    // The template's method is the platform's "no colour management" (1), which the dialog sets
    // with its own switch rather than from the list.
    CHOICE_OR_UNUSED("ColorICM.nMethod", "ICM_Method"),
    CHOICE("ColorICM.nIntent", "ICM_Intent"),
    LIST("byResolution", ResolutionList),
    ANY("nResoH"), ANY("nResoV"), ANY("nResoHV"), ANY("nResoBit"),
    CHOICE("nColorPattern", "Pattern"),
    CHOICE("nCompressMode", "ImageCompression"),
    SWITCH("bGlossyMode"), SWITCH("bTonerSave"), SWITCH("bPoint4Char"), SWITCH("bDiminBarcode"),
    SWITCH("bColorSeparation"), SWITCH("bSmoothing"), SWITCH("bThinning"),
    LIST("nThinning", ThinningOpList),
    SWITCH("bPrintBlack"), ANY("nPrintBlack"),
    SWITCH("bEdgeType"),
    CHOICE("nEdgeType", "EdgeType_op"),
    CHOICE("ColorImage.nColorChg", "Img_RGBColorMatch"),
    CHOICE("ColorImage.nScreen", "Img_Halftone"),
    CHOICE("ColorImage.nMkBlack", "Img_RGBGray"),
    ANY("ColorImage.nDestProfile"),
    CHOICE("ColorChar.nColorChg", "Text_RGBColorMatch"),
    CHOICE("ColorChar.nScreen", "Text_Halftone"),
    CHOICE("ColorChar.nMkBlack", "Text_RGBGray"),
    ANY("ColorChar.nDestProfile"),
    CHOICE("ColorGraphics.nColorChg", "Graph_RGBColorMatch"),
    CHOICE("ColorGraphics.nScreen", "Graph_Halftone"),
    CHOICE("ColorGraphics.nMkBlack", "Graph_RGBGray"),
    ANY("ColorGraphics.nDestProfile"),
    CHOICE("nColorGraphics", "Graphics"),
    // Colour profiles: the ids and names of the printer's and the downloaded profiles, listed at
    // run time from the device.
    ANY("nSimProfileMode"), TEXT("SimProfile.szProfileName"), TEXT("SimProfile.szDownloadName"),
    LIST_OR_UNUSED("SimProfile.dwSrcType", ProfLocationList),
    ANY("nDestProfileMode"), TEXT("DestProfile.szProfileName"), TEXT("DestProfile.szDownloadName"),
    LIST_OR_UNUSED("DestProfile.dwSrcType", ProfLocationList),
    LIST_OR_UNUSED("dwProfSrcType", ProfLocationList),
    ANY("nCommonRGBColor"), ANY("nImageRGBColor"), ANY("nCharRGBColor"), ANY("nGraphicsRGBColor"),
    TEXT("CharRGBSc.szProfileName"), TEXT("CharRGBSc.szDownloadName"),
    LIST_OR_UNUSED("CharRGBSc.dwSrcType", ProfLocationList),
    TEXT("ImageRGBSc.szProfileName"), TEXT("ImageRGBSc.szDownloadName"),
    LIST_OR_UNUSED("ImageRGBSc.dwSrcType", ProfLocationList),
    TEXT("GraphRGBSc.szProfileName"), TEXT("GraphRGBSc.szDownloadName"),
    LIST_OR_UNUSED("GraphRGBSc.dwSrcType", ProfLocationList),
    ANY("nCharDestColor"), ANY("nImageDestColor"), ANY("nGraphDestColor"),
    TEXT("CharDestSc.szProfileName"), TEXT("CharDestSc.szDownloadName"),
    LIST_OR_UNUSED("CharDestSc.dwSrcType", ProfLocationList),
    TEXT("ImageDestSc.szProfileName"), TEXT("ImageDestSc.szDownloadName"),
    LIST_OR_UNUSED("ImageDestSc.dwSrcType", ProfLocationList),
    TEXT("GraphDestSc.szProfileName"), TEXT("GraphDestSc.szDownloadName"),
    LIST_OR_UNUSED("GraphDestSc.dwSrcType", ProfLocationList),
    SWITCH("bMatchPaperColor"),
    CHOICE("nSimCMYKGray", "Simu_CMYKGray"),
    ANY("nJpegCompressRatio"), ANY("nJpegSamplingRate"),
    // Font Setting dialog: the substitution rows are the font library's names and numbers.
    SWITCH("nTTFont"),
    CHOICE("nFontDownLoad", "FontDownload"),
    TEXT("SubTTFontName[%d]"), ANY("bySubPrnFontIndex[%d]"), TEXT("SubPrnFontName[%d]"),
    ANY("SubFontEntryNum"), ANY("SubTTFontNameNumber[%d]"),
    SWITCH("bPPTRmvWhiteBkg"),
    SWITCH("bRectOutMode"),
    SWITCH("bDraftPrint"),
    ANY("nLowDensity"),
    LIST("nSmoothing", SmoothingOpList),
    LENGTH("sizServerPaper.cx"), LENGTH("sizServerPaper.cy"),
    END,
};

// A watermark record, as the Watermark Setting dialog makes one: a built-in key or none, a title
// and a text, a font, and the dialog's choices and ranges. The colour is any RGB value, with the
// flag the dialog marks a colour of its own with.
const SettingCheck g_WmInfoChecks[] = {
    TEXT("szKey"),
    NAME("szWmkTitle"),
    RULE("szWmkStr", "WM_String"),
    NAME("szFontName"),
    CHOICE("nStyle", "WM_Style"),
    RANGE("wSize", WM_SIZE_MIN, WM_SIZE_MAX),
    ANY("crColor"),
    RANGE("nAngle", -WM_ANGLE_LIMIT, WM_ANGLE_LIMIT),
    RANGE("ptWmkPos.x", -WM_POSITION_LIMIT, WM_POSITION_LIMIT),
    RANGE("ptWmkPos.y", -WM_POSITION_LIMIT, WM_POSITION_LIMIT),
    ANY("ptStrPOS.x"), ANY("ptStrPOS.y"),
    CHOICE("wFrame", "WM_Box"),
    SWITCH("bBkGrnd"), SWITCH("bFstPg"), SWITCH("bMultiStamp"),
    END,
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

// A twin's limits: the length limits (0.1 mm) converted to inches in the units a model keeps its
// twins in (1/100 inch, or 1/1000 inch on the models whose papers are given as the device's),
// from the smaller to the larger, widened outward so that the stored twin of a limit, rounded to
// the nearest, still lies inside.
void TwinLimits(INT32 *lo, INT32 *hi)
{
    INT64 l = (INT64)*lo * (*lo >= 0 ? 100 : 1000), h = (INT64)*hi * (*hi >= 0 ? 1000 : 100);
    *lo = (INT32)(l >= 0 ? l / 254 : -((-l + 253) / 254));
    *hi = (INT32)(h >= 0 ? (h + 253) / 254 : -(-h / 254));
}

bool InPaperList(const PaperListEntry *list, INT32 id)
{
    for (; list && list->dwSize; list++)
        if (list->nId == id)
            return true;
    return false;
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

bool IsTextKind(SettingCheckKind kind) { return kind == SCK_TEXT || kind == SCK_NAME || kind == SCK_RULE; }

// The template value of a record field, for the rows whose unused slots keep it.
bool IsTemplateValue(LPCSTR key, INT32 value)
{
    const OemDevField *field;
    UINT offset;
    char name[64];
    // An array row stands for its element 0; the template is the same for every element.
    const char *pct = strstr(key, "%d");
    if (pct) {
        snprintf(name, sizeof name, "%.*s0%s", (int)(pct - key), key, pct + 2);
        key = name;
    }
    return OemDevFindField(key, &field, &offset) && field->templ == value;
}

}  // namespace

const SettingCheck *FindSettingCheck(LPCSTR key)
{
    if (!key)
        return NULL;
    if (!strncmp(key, kWmkPrefix, sizeof kWmkPrefix - 1))
        return FindWmInfoCheck(key + sizeof kWmkPrefix - 1);
    char pattern[64];
    return Pattern(key, pattern, sizeof pattern) ? FindRow(g_SettingChecks, pattern) : NULL;
}

const SettingCheck *FindWmInfoCheck(LPCSTR field)
{
    return field ? FindRow(g_WmInfoChecks, field) : NULL;
}

BOOL CheckSettingNumber(const SettingCheck *row, INT32 value, const SettingCheckSources *sources,
                        SettingVerdict *verdict)
{
    if (verdict)
        *verdict = SettingVerdict();
    if (!row || IsTextKind(row->kind))
        return TRUE;
    const ModelInfo *model = sources && sources->model ? sources->model : g_pModelInfo;
    if ((row->flags & SCF_TEMPLATE) && IsTemplateValue(row->key, value))
        return TRUE;
    INT32 lo = 0, hi = 0;
    switch (row->kind) {
    case SCK_ANY:
        return TRUE;
    case SCK_SWITCH:
        return value == 0 || value == 1 ? TRUE : Refuse(verdict, SF_OUT_OF_RANGE, 0, 1);
    case SCK_CHOICE: {
        // A row with two tables offers the one its model's flag chooses; without a model, either.
        bool flag = !row->alt || !model || ReadModelNumber(model, row->a, true);
        bool clear = row->alt && (!model || !ReadModelNumber(model, row->a, true));
        return (flag && ChoiceTableHasId(FindChoiceTable(row->source), value)) ||
                       (clear && ChoiceTableHasId(FindChoiceTable(row->alt), value))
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
        if (!sources || !sources->dialogRange || !sources->dialogRange(row->source, &lo, &hi))
            return TRUE;
        break;
    case SCK_LENGTH:
        lo = 1;
        hi = 32767;
        break;
    default:
        return TRUE;
    }
    if (row->flags & SCF_TWIN)
        TwinLimits(&lo, &hi);
    return value >= lo && value <= hi ? TRUE : Refuse(verdict, SF_OUT_OF_RANGE, lo, hi);
}

BOOL CheckSettingText(const SettingCheck *row, LPCWSTR text, SettingVerdict *verdict)
{
    if (verdict)
        *verdict = SettingVerdict();
    if (!row || !text || !IsTextKind(row->kind))
        return TRUE;
    if (row->kind == SCK_NAME && !text[0])
        return Refuse(verdict, SF_EMPTY);
    if (row->kind == SCK_RULE && CheckImportedValue(row->source, text, EDIT_TEXT_UNITS) != 1)
        return Refuse(verdict, text[0] ? SF_BREAKS_RULE : SF_EMPTY);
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

INT32 FieldNumber(const BYTE *p, OemFieldKind kind)
{
    switch (kind) {
    case OFK_U8: return p[0];
    case OFK_I8: return (INT8)p[0];
    case OFK_U16: { WORD v; memcpy(&v, p, 2); return v; }
    case OFK_I16: { SHORT v; memcpy(&v, p, 2); return v; }
    default: { INT32 v; memcpy(&v, p, 4); return v; }
    }
}

// The watermark record's fields by name, for its rows.
struct WmField {
    const char *name;
    WORD offset, size;
    OemFieldKind kind;
};
#define WMF(name, member, kind) {name, (WORD)offsetof(WMInfo, member), (WORD)sizeof(((WMInfo *)0)->member), kind}
const WmField kWmFields[] = {
    WMF("szKey", szKey, OFK_CHARS),         WMF("szWmkTitle", szWmkTitle, OFK_WCHARS),
    WMF("szWmkStr", szWmkStr, OFK_WCHARS),  WMF("szFontName", szFontName, OFK_WCHARS),
    WMF("nStyle", nStyle, OFK_I16),         WMF("wSize", wSize, OFK_U16),
    WMF("crColor", crColor, OFK_U32),       WMF("nAngle", nAngle, OFK_I16),
    WMF("ptWmkPos.x", ptWmkPos.x, OFK_I32), WMF("ptWmkPos.y", ptWmkPos.y, OFK_I32),
    WMF("ptStrPOS.x", ptStrPOS.x, OFK_I32), WMF("ptStrPOS.y", ptStrPOS.y, OFK_I32),
    WMF("wFrame", wFrame, OFK_U16),         WMF("bBkGrnd", bBkGrnd, OFK_U8),
    WMF("bFstPg", bFstPg, OFK_U8),          WMF("bMultiStamp", bMultiStamp, OFK_U8),
};
#undef WMF

BOOL CheckField(const BYTE *p, UINT size, OemFieldKind kind, const SettingCheck *row,
                const SettingCheckSources *sources, SettingVerdict *verdict)
{
    if (kind == OFK_CHARS || kind == OFK_WCHARS) {
        WCHAR text[EDIT_TEXT_UNITS + 1];
        FieldText(p, size, kind, text, ARRAYSIZE(text));
        return CheckSettingText(row, text, verdict);
    }
    return CheckSettingNumber(row, FieldNumber(p, kind), sources, verdict);
}

bool IsEmptyRecord(const void *p, size_t size)
{
    for (size_t i = 0; i < size; i++)
        if (((const BYTE *)p)[i])
            return false;
    return true;
}

}  // namespace

BOOL CheckWmInfoField(const WMInfo *wm, const SettingCheck *row, SettingVerdict *verdict)
{
    if (verdict)
        *verdict = SettingVerdict();
    if (!wm || !row)
        return TRUE;
    for (const WmField &f : kWmFields)
        if (!strcmp(f.name, row->key))
            return CheckField((const BYTE *)wm + f.offset, f.size, f.kind, row, NULL, verdict);
    return TRUE;
}

namespace {

// The record field of each row of g_SettingChecks (element 0 of an array), found once: looking
// each up by name for every key checked was most of a document's check.
struct RowFields {
    const OemDevField *field[ARRAYSIZE(g_SettingChecks)];
    RowFields()
    {
        for (size_t i = 0; i < ARRAYSIZE(g_SettingChecks); i++) {
            field[i] = NULL;
            const char *key = g_SettingChecks[i].key;
            if (!key)
                continue;
            char name[64];
            const char *pct = strstr(key, "%d");
            if (pct)
                snprintf(name, sizeof name, "%.*s0%s", (int)(pct - key), key, pct + 2);
            UINT offset;
            if (!OemDevFindField(pct ? name : key, &field[i], &offset))
                field[i] = NULL;
        }
    }
};

const OemDevField *RowField(const SettingCheck *row)
{
    static const RowFields fields;
    size_t i = (size_t)(row - g_SettingChecks);
    return row >= g_SettingChecks && i < ARRAYSIZE(g_SettingChecks) ? fields.field[i] : NULL;
}

bool IsWmInfoRow(const SettingCheck *row)
{
    return row >= g_WmInfoChecks && row < g_WmInfoChecks + ARRAYSIZE(g_WmInfoChecks);
}

}  // namespace

BOOL SettingFieldOf(const SettingCheck *row, UINT index, UINT *offset, UINT *size)
{
    if (!row || !offset || !size)
        return FALSE;
    if (IsWmInfoRow(row)) {
        for (const WmField &f : kWmFields)
            if (!strcmp(f.name, row->key)) {
                *offset = (UINT)offsetof(OEMDEV, WmkInfo) + f.offset;
                *size = f.size;
                return TRUE;
            }
        return FALSE;
    }
    const OemDevField *field = RowField(row);
    if (!field || index >= field->count || field->offset + index * field->stride + field->size > sizeof(OEMDEV))
        return FALSE;
    *offset = field->offset + index * field->stride;
    *size = field->size;
    return TRUE;
}

BOOL CheckOemDevField(const OEMDEV *oem, const SettingCheck *row, UINT index, const SettingCheckSources *sources,
                      SettingVerdict *verdict)
{
    if (verdict)
        *verdict = SettingVerdict();
    if (!oem || !row)
        return TRUE;
    if (IsWmInfoRow(row))
        return IsEmptyRecord(&oem->WmkInfo, sizeof oem->WmkInfo) || CheckWmInfoField(&oem->WmkInfo, row, verdict);
    UINT offset, size;
    const OemDevField *field = RowField(row);
    if (!field || !SettingFieldOf(row, index, &offset, &size))
        return TRUE;
    return CheckField((const BYTE *)oem + offset, size, field->kind, row, sources, verdict);
}

UINT CheckOemDevRecord(const OEMDEV *oem, const SettingCheckSources *sources, SettingRefusedProc fn, void *context)
{
    UINT refused = 0;
    SettingVerdict v;
    for (const SettingCheck *row = g_SettingChecks; row->key; row++) {
        const OemDevField *field = RowField(row);
        for (UINT i = 0; field && i < field->count; i++) {
            if (CheckOemDevField(oem, row, i, sources, &v))
                continue;
            refused++;
            if (fn && !fn(context, row, i, &v))
                return refused;
        }
    }
    for (const SettingCheck *row = g_WmInfoChecks; row->key; row++) {
        if (CheckOemDevField(oem, row, 0, sources, &v))
            continue;
        refused++;
        if (fn && !fn(context, row, 0, &v))
            return refused;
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
    case SF_BREAKS_RULE: lstrcpynA(text, "refused by the field's input rule", (int)cb); break;
    default: lstrcpynA(text, "accepted", (int)cb); break;
    }
}
