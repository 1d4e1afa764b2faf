// The built-in choice tables (see choice_tables.h): the rows, and the reader of a row text.
#include "choice_tables.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <cstddef>
#include <vector>

// Only the bare setting names stand here, without ids, so this list is not a row text for
// ForEachChoiceRow. "JobOffset" stands for JobOffsetOFF 0 and JobOffsetON 1. A setting can have a
// switch here and a list of its own below under another name, as Nup and Nup_op do.
const LPCSTR g_SwitchChoices[] = {
    "JobOffset", "PaperOption1", "PaperOption2", "FullBleed", "HidePassword", "Nup", "Combination",
    "AdhesiveBind", "BindingShift", "ImageShift", "Rotate180", "SaveBlankPaper", "Chapter", "BorderLine",
    "PosterMarginLine", "BookletBorder", "BindShift_Same", "ImgShiftMFP_Auto", "Staple", "HolePunch",
    "CenterStaple", "CenterErase", "Folding", "Trim", "DivideOutput", "PileMode", "Tandem", "PerfectBinding",
    "PBCoverDuplex", "PBCoverTriming", "FrontCover", "BackCover", "SeparatePage", "OHP_Interleave",
    "PIFrontCover", "PIBackCover", "Overlay", "Ovl_Create", "Watermark", "WM_Transparent", "WM_FirstPage",
    "WM_Repeat", "HeaderFooter", "CopyProtect", "HF_Numbering", "HF_DateTime", "HF_PageNumber",
    "HFE_PrintHeader", "HFE_PrintFooter", "CP_StampText", "CP_DateTime", "CP_SerialNumber", "DPE_DateTime",
    "DPE_PageNumber", "TonerSave", "Point4Character", "DiminBarcode", "ColorSeparation", "GlossyMode",
    "ColAdj_MatchPaperColor", "FontSubstitute", "Img_Edge", "Text_Edge", "Graph_Edge", "MatchPaperColor",
    "UserAuthentication", "AccountTrack", "DepartmentPassword", "ExcelJobCtrl", "OverlayForPPT", "RectOutMode",
    "EncryptionKey", "EMFSpool", "VerifyAuthentic", "PopupAuthenticDlg", "DateTime", "PageNumber", "Numbering",
};

// Settings whose values come from the model: rows without a built-in list.
const LPCSTR g_ModelChoiceRows[] = {"PaperSize", "OutPaperSize", "MediaType", "InTray", "Resolution", "DeviceOption"};

// Each row gives the name, the entry size, the capacity and the row text. The position of a row
// counts: tables from Text_RGBProfAll on are the unlisted ones, so a table that belongs to the
// keyword-to-list table must go before it. Names must stay unique, because FindChoiceTable stops
// at the first match. Ids need not be ascending or without gaps: BindingEdge lists 12 and 13 after
// 17. A capacity may exceed the rows, as with the 16 entries of Text_RGBProfAll for two rows, but
// one below the number of rows would not hold them all.
const ChoiceTableDef g_ChoiceTables[] = {
    // Lists of head-only entries.
    {"Orientation", 48, 0, "Portrait 1, Landscape 2"},
    {"Zoom", 48, 0, "ZoomAuto 1, ZoomManual 0"},
    {"JobName", 48, 0, "JobNameAuto 0, JobNameCustom 1"},
    {"PerPageSetting", 48, 0, "PerPageOFF 0, PerPageON 1"},
    {"CPE_DistributionNumber", 48, 0, "CPE_DistributionNumOFF 0, CPE_DistributionNumON 1"},
    {"DisplayConstMsg", 48, 0, "Off 0, On 1"},
    {"UseServerForm", 48, 0, "Off 0, On 1"},
    {"BindShift_Mode", 48, 0, "BindShift_Parallel 0, BindShift_Auto 1"},
    {"BindShift_Unit", 48, 0, "BindShift_MM 0, BindShift_Inch 1"},
    {"ImgShiftMFP_Setup", 48, 0, "ImgShiftMFP_Driver 0, ImgShiftMFP_Printer 1"},
    {"ImgShiftMFP_FrontH_op", 48, 0, "ImgShiftMFP_FrontL 0, ImgShiftMFP_FrontR 1"},
    {"ImgShiftMFP_FrontV_op", 48, 0, "ImgShiftMFP_FrontT 0, ImgShiftMFP_FrontB 1"},
    {"ImgShiftMFP_BackH_op", 48, 0, "ImgShiftMFP_BackL 0, ImgShiftMFP_BackR 1"},
    {"ImgShiftMFP_BackV_op", 48, 0, "ImgShiftMFP_BackT 0, ImgShiftMFP_BackB 1"},
    {"ImgShiftMFP_Unit", 48, 0, "ImgShiftMFP_MM 0, ImgShiftMFP_Inch 1"},
    {"PerfectBinding_Unit", 48, 0, "PerfectBinding_MM 0, PerfectBinding_Inch 1"},
    {"TABImageShift_Unit", 48, 0, "TABImageShift_MM 0, TABImageShift_Inch 1"},
    {"Paper_Unit", 48, 0, "Paper_MM 0, Paper_Inch 1"},
    {"PrintPosition", 48, 0, "PrnPos_TopEdge 0, PrnPos_Center 1, PrnPos_BackEdge 2"},
    {"WM_Sharing", 48, 0, "WM_Public 1, WM_Private 0"},
    {"CP_StampType", 48, 0, "CP_FixedStamp 0, CP_RecordStamp 1"},
    {"CPE_CompositeMethod", 48, 0, "CPE_CopyProtect 1, CPE_Stamp 0"},
    {"SelectColor_RB", 48, 0, "FullColor 0, Grayscale 1"},
    {"ColAdj_Object", 48, 0, "ColAdj_AllObject 0, ColAdj_EachObject 1"},
    {"Graphics", 48, 0, "Graph_MatchText 0, Graph_MatchImage 1"},
    {"UserAuthentication_RB", 48, 0, "PublicUser 0, RecipientUser 1"},
    {"ICM_Method", 48, 0, "ICM_Host 2, ICM_Printer 3, ICM_PrinterCalib 4"},
    {"ICM_Intent", 48, 0, "ICM_Pictures 2, ICM_Graphics 1, ICM_Proof 3, ICM_Match 4"},
    {"Overlay_op", 48, 0, "Ovl_None 0"},
    {"Watermark_op", 48, 0, "WM_None 0"},
    {"DoubleSides", 53, 0, "Simplex 1, Duplex 2, Booklet 3"},
    // Lists with display names.
    {"ServerSetting", 145, 0, "Server##:1:20:1"},
    {"HFE_SelectDevSetting", 145, 0, "HFE_DevSetting##:1:20:1"},
    {"Nup_op", 146, 0, "2up 1, 4up 2, 6up 3, 9up 4, 16up 5, 2x2 7, 3x3 8, 4x4 9"},
    {"BindingEdge", 144, 0,
     "LongEdgeLeft 0, LongEdgeRight 1, LongEdgeTop 2, LongEdgeBottom 3, ShortEdgeLeft 4, ShortEdgeRight 5, "
     "ShortEdgeTop 6, ShortEdgeBottom 7, AutoBinding 14, LeftBinding 15, RightBinding 16, TopBinding 17, "
     "LongEdge 12, ShortEdge 13"},
    {"NupStyle", 144, 0,
     "LeftToRight 0, RightToLeft 1, TopToBottom 2, BottomToTop 3, UpperLeft_Rows 4, UpperLeft_Colum 5, "
     "UpperRight_Rows 6, UpperRight_Colum 7"},
    {"BorderLine_op", 144, 0, "BorderLine_Frame 1, BorderLine_Line 2"},
    {"PBCoverMode", 144, 0, "Cover_Blank 1, Cover_Print_1 2, Cover_Print_2 3, Cover_Print_3 4"},
    {"PBCoverTray", 144, 0, "Cover_Tray_#:1:8:1, Cover_Tray_PI#:1:5:9, Cover_Tray_PB 14"},
    {"FrontCover_op", 144, 0, "Blank_FCover 1, Print_S_FCover 2, Print_D_FCover 3"},
    {"BackCover_op", 144, 0, "Blank_BCover 1, Print_S_BCover 2, Print_D_BCover 3"},
    {"SeparatePage_op", 144, 0, "HeaderEachJob 1, HeaderEachCopy 2, TrailerEachCopy 3"},
    {"PerPageListTabPaper", 144, 0, "PPSTabNotUse 0, PPSTabUse 1"},
    {"PerPageListStapleEnd", 144, 0, "PPSStapling_OFF 0, PPSStapling_ON 1"},
    {"PerPageListHolePunch", 144, 0, "PPSHolePunchSameAsBody 255, PPSHolePunch_OFF 0, PPSHolePunch_ON 1"},
    {"Ovl_Pages", 144, 0, "Ovl_AllPage 2, Ovl_FirstPage 3, Ovl_EvenPage 4, Ovl_OddPage 5"},
    {"Ovl_Placement", 144, 0, "Ovl_Back 0, Ovl_Front 1"},
    {"WM_Style", 144, 0, "WM_Style_R 1, WM_Style_I 2, WM_Style_B 3, WM_Style_BI 4"},
    {"WM_Color", 144, 0,
     "WM_Red 255, WM_Yellow 65535, WM_Blue 16711680, WM_Green 65280, WM_Magenta 16711935, WM_Cyan 16776960, "
     "WM_Black 0, WM_ColorSetting -1"},
    {"WM_Box", 144, 0, "WM_NoBox 1, WM_Circle 2, WM_Square 3"},
    {"HF_Type", 144, 0, "Type_Stamp 0, Type_WM 1"},
    {"HF_PagetoPrint", 144, 0, "NumAllPages 0, 1stPageOnly 1"},
    {"HF_Color", 144, 0, "NumberingColor_Black 0, NumberingColor_Red 1, NumberingColor_Blue 2"},
    {"HF_DatePagetoPrint", 144, 0, "DateAllPages 0, DateFCoverOnly 1"},
    {"HF_PrintPage", 144, 0, "PageAllPages 0, PageNotFCover 1, PageNotFBCover 2"},
    {"HFE_PagetoPrint", 144, 0, "HFE_AllPages 0, HFE_1stPageOnly 1"},
    {"HFE_TextColor", 144, 0, "HFE_Black 1, HFE_Red 2, HFE_Green 3, HFE_Blue 4, HFE_Yellow 5, HFE_Magenta 6, HFE_Cyan 7"},
    {"CP_FixedStamp_op", 144, 0,
     "FixedDuplication 1, FixedCopy 2, FixedInvalidity 3, FixedSecret 4, FixedConfidential 5, FixedDraft 6, "
     "FixedTopSecret 7, FixedAttention 8"},
    {"CP_RegistStamp_op", 144, 0, "RecordStamp_1##:1:8:1"},
    {"CP_Date", 144, 0, "DateYYMMDD 0, DateMDDYYYY 1, DateMMDDYY 2, DateDDMYYYY 3, DateDDMMYY 4"},
    {"CP_Time", 144, 0, "TimeNone 0, TimeHMMI 1, TimeHHMM 2"},
    {"CP_Color", 144, 0, "ProtectBlack 1, ProtectMagenta 6, ProtectCyan 7"},
    {"CP_Pattern", 144, 0, "PatternFloat 0, PatternWhiteOut 1"},
    {"CP_PatternSize", 144, 0, "PatternSizeS 0, PatternSizeN 1, PatternSizeL 3"},
    {"CP_PatternOverWrite", 144, 0, "PatternOW_ON 0, PatternOW_OFF 1"},
    {"CP_Angle", 144, 0, "AngleP45 0, Angle0 1, AngleM45 2"},
    {"CPE_SS_Color", 144, 0, "CPE_SS_Black 1, CPE_SS_Magenta 6, CPE_SS_Cyan 7"},
    {"DPE_DateTimePagetoPrint", 144, 0, "DPE_DateTimeAllPages 1, DPE_DateTime1stPageOnly 2"},
    {"DPE_DateTimeColor", 144, 0,
     "DPE_DateTimeBlack 1, DPE_DateTimeRed 2, DPE_DateTimeGreen 3, DPE_DateTimeBlue 4, DPE_DateTimeYellow 5, "
     "DPE_DateTimeMagenta 6, DPE_DateTimeCyan 7"},
    {"DPE_PageNumColor", 144, 0,
     "DPE_PageNumBlack 1, DPE_PageNumRed 2, DPE_PageNumGreen 3, DPE_PageNumBlue 4, DPE_PageNumYellow 5, "
     "DPE_PageNumMagenta 6, DPE_PageNumCyan 7"},
    {"ColorSetting", 144, 9,
     "Color_Auto 0, Color_Doc 1, Color_Photo 2, Color_Presen 3, Color_DTP 4, Color_Web 5, Color_CAD 6, "
     "Color_ICM 7, Color_Custom 8"},
    {"SelectColor", 144, 0, "FullColor 0, Grayscale 1, 2Color 2"},
    {"TwoColors", 144, 0, "BlackRed 0, BlackGreen 1, BlackBlue 2, BlackCyan 3, BlackMagenta 4, BlackYellow 5"},
    {"Pattern", 144, 0, "Pattern_Fine 0, Pattern_Coarse 1"},
    {"ImageCompression", 144, 0, "Comp_DeltaRow 3, Comp_JPEG 4"},
    {"ColAdj_EachObject_op", 144, 0, "CM_ObjectText 0, CM_ObjectPhoto 1, CM_ObjectFigure 2"},
    {"ColAdj_ColorMatchType", 144, 0, "CM_TypeAuto 0, CM_TypeVivid 1, CM_TypePhoto 2, CM_TypeColor 3"},
    {"ColAdj_PureBlack", 144, 0, "OT_Auto 0, OT_PureBlack_OFF 1, OT_PureBlack_ON 2"},
    {"ColAdj_Screen", 144, 0, "OT_ScreenAuto 0, OT_ScreenGrad 1, OT_ScreenReso 2, OT_ScreenHiReso 3"},
    {"ColAdj_Smoothing", 144, 0,
     "OT_SmoothAuto 0, OT_Smooth_OFF 1, OT_SmoothDark 2, OT_SmoothMedium 3, OT_SmoothLight 4"},
    {"ColAdj_MatchBalance", 144, 0, "Each_MB_Auto 1, Each_MB_Text 2, Each_MB_Photo 3"},
    {"ColAdj_ScreenSmooth", 144, 0, "Each_SS_Auto 1, Each_SS_Text 2, Each_SS_Photo 3"},
    {"ColAdj_RGBProf", 241, 0,
     "ColAdj_DeviceRGB 0, ColAdj_sRGB 1, ColAdj_AppleRGB 129, ColAdj_AdobeRGB1998 128, ColAdj_ColorMatchRGB 131, "
     "ColAdj_BlueAdjust 141, ColAdj_RGBProf_DL##:1:10:256"},
    {"ColAdj_DestinationProf", 241, 0, "ColAdj_DestAuto 0, ColAdj_DestProf_DL##:1:10:128"},
    {"ColAdj_SimulationProf", 241, 0,
     "ColAdj_Simu_None 0, ColAdj_Simu_SWOP 1, ColAdj_Simu_Euroscale 2, ColAdj_Simu_CommercialPress 3, "
     "ColAdj_Simu_TOYO 4, ColAdj_Simu_DIC 5, ColAdj_SimuProf_DL##:1:10:128"},
    {"ColAdj_Simu_CMYKGray", 144, 0, "ColAdj_Simu_4Color 0, ColAdj_Simu_BandG 1, ColAdj_Simu_BlackOnly 2"},
    {"FontDownload", 144, 0, "FontDownloadAuto 0, OutlineDownload 1, BitmapDownload 2, NativeTTDownload 3"},
    {"RGBProf", 144, 2, "DeviceRGB 0, sRGB 1"},
    {"Text_RGBProf", 144, 2, "Text_DeviceRGB 0, Text_sRGB 1"},
    {"Img_RGBProf", 144, 2, "Img_DeviceRGB 0, Img_sRGB 1"},
    {"Graph_RGBProf", 144, 2, "Graph_DeviceRGB 0, Graph_sRGB 1"},
    {"Text_RGBColorMatch", 144, 4, "Text_Vivid 0, Text_Photographic 1, Text_Proof 2, Text_Match 3"},
    {"Img_RGBColorMatch", 144, 4, "Img_Vivid 0, Img_Photographic 1, Img_Proof 2, Img_Match 3"},
    {"Graph_RGBColorMatch", 144, 4, "Graph_Vivid 0, Graph_Photographic 1, Graph_Proof 2, Graph_Match 3"},
    {"Text_RGBGray", 144, 3, "Text_4Color 0, Text_BandG 1, Text_BlackOnly 2"},
    {"Img_RGBGray", 144, 3, "Img_4Color 0, Img_BandG 1, Img_BlackOnly 2"},
    {"Graph_RGBGray", 144, 3, "Graph_4Color 0, Graph_BandG 1, Graph_BlackOnly 2"},
    {"Text_Halftone", 144, 3, "Text_UltraDetail 0, Text_Detail 1, Text_Smooth 2"},
    {"Img_Halftone", 144, 3, "Img_UltraDetail 0, Img_Detail 1, Img_Smooth 2"},
    {"Graph_Halftone", 144, 5,
     "Graph_HalftoneText 3, Graph_HalftoneImage 4, Graph_UltraDetail 0, Graph_Detail 1, Graph_Smooth 2"},
    {"Text_Destination", 144, 1, "Text_DestAuto 0"},
    {"Img_Destination", 144, 1, "Img_DestAuto 0"},
    {"Graph_Destination", 144, 1, "Graph_DestAuto 0"},
    {"SimulationProf", 144, 6,
     "Simu_None 0, Simu_SWOP 1, Simu_Euroscale 2, Simu_CommercialPress 3, Simu_TOYO 4, Simu_DIC 5"},
    {"DestinationProf", 144, 1, "Dest_Auto 0"},
    {"Simu_CMYKGray", 144, 3, "Simu_4Color 0, Simu_BandG 1, Simu_BlackOnly 2"},
    // Tables of the dialogs that the keyword-to-list table does not name.
    {"Text_RGBProfAll", 144, 16, "Text_DeviceRGB 0, Text_sRGB 1"},
    {"Img_RGBProfAll", 144, 16, "Img_DeviceRGB 0, Img_sRGB 1"},
    {"Graph_RGBProfAll", 144, 16, "Graph_DeviceRGB 0, Graph_sRGB 1"},
    {"PerPageListTable", 144, 0, "PerPageList##:1:10:1"},
    {"PerPageTabPosition", 144, 17, "TabContinue 0"},
    {"NupStyleHorizontal", 144, 0, "LeftToRight 0, RightToLeft 1"},
    {"NupStyleVertical", 144, 0, "TopToBottom 2, BottomToTop 3"},
    {"NupStyleCorner", 144, 0, "UpperLeft_Rows 4, UpperLeft_Colum 5, UpperRight_Rows 6, UpperRight_Colum 7"},
    {"HFE_SelectDevSetting2", 145, 0, "HFE_DevSetting##:1:20:1"},
    {"CPE_String", 146, 0,
     "CPE_InvalidCopy 1, CPE_COPY 2, CPE_Invalid 3, CPE_InternalUse 4, CPE_Confidential 5, CPE_DRAFT 6, "
     "CPE_TopSecret 7, CPE_IllegalCopy 8, CPE_MachineSetting#:1:8:1"},
    {"CPE_String2", 146, 0,
     "CPE_InvalidCopy 1, CPE_COPY 2, CPE_Invalid 3, CPE_InternalUse 4, CPE_Confidential 5, CPE_DRAFT 6, "
     "CPE_TopSecret 7, CPE_IllegalCopy 8, CPE_MachineSetting#:1:8:1"},
    {"CPE_CP_Pattern", 146, 0, "CPE_CP_Pattern#:1:8:1"},
    {"EdgeType_op", 144, 0, "EdgeB 0, EdgeC 1, EdgeD 2"},
    // Covers done by the printer: the lists of the cover rows on a model that does not print
    // its covers itself.
    {"FrontCover_PJL", 144, 0, "Blank_FCover_PJL 4, Print_FCover_PJL 5"},
    {"BackCover_PJL", 144, 0, "Blank_BCover_PJL 4, Print_BCover_PJL 5"},
    // Tab paper and caption details of the per-page settings.
    {"TabPaperNumofTab", 144, 0, "TabNumber#:2:15:2"},
    {"TabTextOrientation", 144, 0, "TabNormal 0, TabFlipped 1, Tabvertical 2"},
    {"TabTextPositionV", 144, 0, "TabCenterV 1, TabTop 0, TabBottom 2"},
    {"TabTextPositionH", 144, 0, "TabCenterH 1, TabRight 2, TabLeft 0"},
    {"TabTextFontStyle", 144, 0, "TabTextRegular 0, TabTextBold 1, TabTextItalic 2, TabTextBoldItalic 3"},
    // Numbering, date and page-number stamps.
    {"NME_Type", 144, 0, "NME_Type_Stamp 0, NME_Type_WM 1"},
    {"NME_PagetoPrint", 144, 0, "NME_PTP_AllPages 0, NME_PTP_1stPageOnly 1"},
    {"NME_Color", 144, 0, "NME_Color_Black 0, NME_Color_Red 1, NME_Color_Blue 2"},
    {"DateFormat", 144, 0,
     "DateFormat_YYMMDD 0, DateFormat_DDMYYYY 3, DateFormat_MDDYYYY 1, DateFormat_DDMMYY 4, DateFormat_MMDDYY 2"},
    {"TimeFormat", 144, 0, "TimeFormat_HMMI 1, TimeFormat_HHMM 2"},
    {"DPE_DateTimePosition", 144, 0,
     "DPE_DateTimeTopLeft 1, DPE_DateTimeTop 2, DPE_DateTimeTopRight 3, DPE_DateTimeLeft 4, DPE_DateTimeCenter 5, "
     "DPE_DateTimeRight 6, DPE_DateTimeBottomLeft 7, DPE_DateTimeBottom 8, DPE_DateTimeBottomRight 9"},
    {"DPE_PageNumPrintCover", 144, 0, "DPE_PageNumPrintFBCover 1, DPE_PageNumPrintBCover 2"},
    {"DPE_PageNumPosition", 144, 0,
     "DPE_PageNumTopLeft 1, DPE_PageNumTop 2, DPE_PageNumTopRight 3, DPE_PageNumLeft 4, DPE_PageNumCenter 5, "
     "DPE_PageNumRight 6, DPE_PageNumBottomLeft 7, DPE_PageNumBottom 8, DPE_PageNumBottomRight 9"},
    // Copy-protect edit dialog: print items, composite page and the colour dialogs' copies.
    {"CPE_TextSize", 144, 0, "CPE_TextSize_Small 0, CPE_TextSize_Normal 1, CPE_TextSize_Large 3"},
    {"CPE_TextAngle", 144, 0, "CPE_TextAngle_P45 0, CPE_TextAngle_0 1, CPE_TextAngle_M45 2"},
    {"CPE_CP_Effect", 144, 0, "CPE_CP_EmbossText 0, CPE_CP_EmbossBackground 1"},
    {"CPE_CP_Placement", 144, 0, "CPE_CP_Front 0, CPE_CP_Back 1"},
    {"CPE_CP_Color", 144, 0, "CPE_CP_Black 1, CPE_CP_Magenta 6, CPE_CP_Cyan 7"},
    {"CPE_CP_Color2", 144, 0, "CPE_CP_Black 1, CPE_CP_Magenta 6, CPE_CP_Cyan 7"},
    {"CPE_SS_Placement", 144, 0, "CPE_SS_Front 0, CPE_SS_Back 1"},
    {"CPE_SS_Color2", 144, 0, "CPE_SS_Black 1, CPE_SS_Magenta 6, CPE_SS_Cyan 7"},
    // The device web utility.
    {"WebConnection", 144, 0, "WebConnection 0"},
    // The Acquisition Setting dialog's radio buttons: the device of the printer's port, or the
    // device it names.
    {"DestCustomize", 144, 0, "DestPrinterPort 0, DestPrinterName 2"},
};

// The tables from here on are not rows of the keyword-to-list table.
const LPCSTR g_FirstUnlistedChoiceTable = "Text_RGBProfAll";

// The header declares the arrays without a size, so their length can be taken only here, where the
// initializers are visible. All three counts follow the arrays by themselves when a row is added.
// They are compile-time constants and thus already set when start-up code of other files runs.
const DWORD g_ChoiceTableCount = ARRAYSIZE(g_ChoiceTables);
const DWORD g_SwitchChoiceCount = ARRAYSIZE(g_SwitchChoices);
const DWORD g_ModelChoiceRowCount = ARRAYSIZE(g_ModelChoiceRows);

// Walks the text once from left to right and hands over each keyword in the order written. The
// keyword lies in a local buffer that is reused or gone after the callback returns, so a callback
// that wants to keep it must copy it. The callback has no way to stop the walk. An item that
// cannot be read is skipped without notice, and an empty text makes no call; `rows` itself must
// not be null.
void ForEachChoiceRow(LPCSTR rows, ChoiceRowProc fn, void *context)
{
    const char *p = rows;
    while (*p) {
        // Skips the separators in front of an item. Doubled or trailing commas therefore produce
        // no empty item, and the test after the loop ends the walk when nothing but separators was
        // left.
        while (*p == ' ' || *p == ',')
            p++;
        if (!*p)
            break;
        // An item reaches to the next comma, so a keyword cannot contain one. The colons of a
        // numbered row stay inside its item.
        const char *end = p;
        while (*end && *end != ',')
            end++;
        // The copy is needed because the row text is constant and the item is split by writing
        // terminators into it. An item of more than 63 characters is cut, which would lose its id
        // at the end; the zeroed last byte keeps the copy terminated.
        char token[64] = {};
        memcpy(token, p, (size_t)(end - p) < sizeof token - 1 ? (size_t)(end - p) : sizeof token - 1);
        // Moves on before the item is parsed, since the `continue` statements below would
        // otherwise meet the same item again without end.
        p = end;
        char *hash = strchr(token, '#');
        // A '#' anywhere in the item marks a numbered row. Such a row carries its ids behind
        // colons, so it must be handled before the search for a space.
        if (hash) {
            // Name## : first : last : first id
            int digits = 0;
            // The number of '#' signs is the least width of the number, filled with zeros. It is
            // no upper limit: "TabNumber#:2:15:2" runs from TabNumber2 to TabNumber15, while
            // "Server##:1:20:1" starts with Server01.
            while (hash[digits] == '#')
                digits++;
            int first = 0, last = 0, id = 0;
            // All three numbers must be there, or the whole numbered row is dropped rather than
            // expanded from defaults.
            if (sscanf(hash + digits, ":%d:%d:%d", &first, &last, &id) != 3)
                continue;
            *hash = 0;
            // Both ends are included, and the id rises with the number. "Cover_Tray_PI#:1:5:9"
            // gives Cover_Tray_PI1 with 9 up to Cover_Tray_PI5 with 13, which leaves 14 free for
            // Cover_Tray_PB. When `last` is below `first`, nothing is called.
            for (int n = first; n <= last; n++) {
                char keyword[32];
                // snprintf returns the length the full keyword needs, so one of more than 31
                // characters is left out instead of being passed on cut. The ids of the others do
                // not shift, as each is computed from its own number.
                if (snprintf(keyword, sizeof keyword, "%s%0*d", token, digits, n) < (int)sizeof keyword)
                    fn(context, keyword, (INT32)(id + n - first));
            }
            continue;
        }
        // The id is what follows the last space. No space may stand between the id and the comma,
        // because the text after it would then be empty and read as id 0.
        char *space = strrchr(token, ' ');
        // An item without a space has no id and is passed over.
        if (!space)
            continue;
        *space = 0;
        // Negative ids are allowed: "WM_ColorSetting -1" arrives as -1. Text that does not begin
        // with a number becomes 0, which is a valid id in many tables, so a mistyped row is not
        // noticed here.
        fn(context, token, (INT32)strtol(space + 1, NULL, 10));
    }
}

// Searches the built-in tables only. "Nup_op" is found, but "Nup" gives null because it is a
// switch, and so does "PaperSize", whose choices come from the model. The result points into
// g_ChoiceTables, is not to be freed, and lets ChoiceTableHasId take its fast path.
const ChoiceTableDef *FindChoiceTable(LPCSTR name)
{
    for (const ChoiceTableDef &t : g_ChoiceTables)
        if (name && !strcmp(t.name, name))
            return &t;
    return NULL;
}

namespace {

// The ids of every built-in table, each table's run sorted, read from the row texts once: reading
// a table's text for each value checked was most of the cost of checking a settings record.
struct ChoiceIds {
    // The runs of all tables lie one after another in this single vector, in the order of
    // g_ChoiceTables.
    std::vector<INT32> ids;
    // Run i covers first[i] up to, but not including, first[i + 1]. Orientation, Zoom and JobName
    // have two rows each, so the vector begins 0, 2, 4, 6.
    std::vector<size_t> first;   // where each table's run begins; one more for the end

    ChoiceIds()
    {
        for (const ChoiceTableDef &t : g_ChoiceTables) {
            first.push_back(ids.size());
            // The lambda captures nothing, as only then does it convert to the plain function
            // pointer ChoiceRowProc; the vector travels through the context pointer instead. The
            // cast inside must match the type of the address passed at the end.
            ForEachChoiceRow(t.rows, [](void *c, LPCSTR, INT32 id) { ((std::vector<INT32> *)c)->push_back(id); }, &ids);
            // The binary search needs ascending ids, and the row texts do not promise them.
            // Sorting starts at this table's own run, so the ids of earlier tables stay in their
            // places.
            std::sort(ids.begin() + (std::ptrdiff_t)first.back(), ids.end());
        }
        // The closing entry gives the last table an end, so the lookup can read first[i + 1] for
        // every table without a special case.
        first.push_back(ids.size());
    }
};

}  // namespace

// Answers in one of two ways: a built-in table is looked up in the sorted index, and any other
// table has its row text read on each call. A null table gives FALSE just like an id that is not
// there, so a caller that must tell a setting without a table from a bad value has to test the
// pointer first.
BOOL ChoiceTableHasId(const ChoiceTableDef *table, INT32 id)
{
    if (!table)
        return FALSE;
    // The table is recognised by its address, not its name. A copy of a built-in row held
    // elsewhere gets the same answer, only by the slower way.
    if (table >= g_ChoiceTables && table < g_ChoiceTables + g_ChoiceTableCount) {
        // Built at the first lookup of a built-in table and kept from then on. It is never
        // refreshed, which is sound because the tables are constant.
        static const ChoiceIds index;
        // The distance from the start of the array is the table's index, and the constructor
        // filled `first` in that same order.
        size_t i = (size_t)(table - g_ChoiceTables);
        // Only this table's run is searched, so an id of a neighbouring table cannot match. For
        // BindingEdge, 14 is found, while 8 lies in the gap between 7 and 12 and gives FALSE.
        return std::binary_search(index.ids.begin() + (std::ptrdiff_t)index.first[i],
                                  index.ids.begin() + (std::ptrdiff_t)index.first[i + 1], id);
    }
    // A table of the caller's own.
    struct Find {
        // The id looked for goes in and the answer comes out through the same context, since the
        // callback has no return value.
        INT32 id;
        BOOL found;
    } find = {id, FALSE};
    ForEachChoiceRow(table->rows, [](void *c, LPCSTR, INT32 rowId) {
        Find *f = (Find *)c;
        // The walk goes on after a hit, so the result is gathered with |=; a plain assignment
        // would let the next row erase it.
        f->found |= rowId == f->id;
    }, &find);
    return find.found;
}
