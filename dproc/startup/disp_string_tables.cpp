// The display-string tables of the dialogs and property pages: for each text, the controls that
// show it and the key that names it in the dialog's section of the description data. Texts are
// empty until process attach fills them.
#include "disp_strings.h"

// The IDs given fill the front of the row's ID array and the language sets the slots after them to
// 0, so ROW("OK", 1) holds 1 followed by zeros. More IDs than the array has slots fail to compile;
// the longest list is the eleven of DispStr_Dlg_ColorSetting.
#define ROW(key, ...) {{__VA_ARGS__}, L"", key}
// A keyed text that names no control: DISP_NO_CONTROL takes the first ID slot, where ROW has a
// real ID. The key and the row's place in its table are the only handles on such a text.
#define CODE(key) {{DISP_NO_CONTROL}, L"", key}
// The first ID is 0, as in TABLE_END, but the key is not empty. A walk that ends at ID 0 stops
// before this row, while one that ends at the empty key goes on through it, so rows with controls
// have to stand above the first END_APPLY row.
#define END_APPLY(key) {{0}, L"", key}
// The ID is 0 and the key is empty, so a walk by either test ends here, and a row placed below it
// would be out of reach. The array sizes count this row: the five texts of DispStr_Dlg_SaveEasySet
// need a size of 6.
#define TABLE_END {{0}, L"", ""}

// The six View rows share control 1130, so a control ID does not always identify one text; the key
// or the row's place does. IDs 1, 2 and 9 are the Win32 IDOK, IDCANCEL and IDHELP. The size, 16
// texts plus the end row, has to change with the rows: too small a size fails to compile, and too
// large a one leaves zeroed rows behind the end row.
DispStringEntry DispStr_Property_0[17] = {
    ROW("ViewPrinter", 1130),
    ROW("ViewPaper", 1130),
    ROW("ViewCover", 1130),
    ROW("ViewOverlay", 1130),
    ROW("ViewWatermark", 1130),
    ROW("ViewQuality", 1130),
    ROW("PrinterInfoBT", 1201),
    ROW("EasySet", 1131),
    CODE("EasySetDefaults"),
    CODE("EasySetUntitled"),
    ROW("SaveEasySet", 1133),
    ROW("EditEasySet", 1134),
    ROW("OK", 1),
    ROW("Cancel", 2),
    ROW("Default", 1032),
    ROW("Help", 9),
    TABLE_END,
};

// The name, icon, sharing and comment controls (1900, 1902, 1904, 1905) have the same IDs in
// DispStr_Dlg_EditEasySet, but under EditEasy_ keys. The same control number can therefore carry
// different wording in the two dialogs.
DispStringEntry DispStr_Dlg_SaveEasySet[6] = {
    ROW("Dlg_SaveEasySet", 167),
    ROW("SaveEasy_Name", 1900),
    ROW("SaveEasy_Comment", 1905),
    ROW("SaveEasy_Icon", 1902),
    ROW("SaveEasy_Sharing", 1904),
    TABLE_END,
};

// EditEasy_ShowSetting and EditEasy_HideSetting are two wordings for the single control 1914, so a
// search by control ID meets both rows and has to tell them apart by key or place. The three CODE
// rows at the end have no control and are found by key or place alone.
DispStringEntry DispStr_Dlg_EditEasySet[19] = {
    ROW("Dlg_EditEasySet", 168),
    ROW("EditEasy_List", 1917),
    ROW("EditEasy_Num", 1918),
    ROW("EditEasy_Up", 1908),
    ROW("EditEasy_Down", 1909),
    ROW("EditEasy_Del", 1910),
    ROW("EditEasy_Import", 1911),
    ROW("EditEasy_Export", 1912),
    ROW("EditEasy_Name", 1900),
    ROW("EditEasy_Icon", 1902),
    ROW("EditEasy_Sharing", 1904),
    ROW("EditEasy_Comment", 1905),
    ROW("EditEasy_Option", 1913),
    ROW("EditEasy_ShowSetting", 1914),
    ROW("EditEasy_HideSetting", 1914),
    CODE("EditEasy_Control"),
    CODE("EditEasy_Value1"),
    CODE("EditEasy_Value2"),
    TABLE_END,
};

// The item IDs run from 1919 to 1926 and then jump to 1928, so an ID cannot be worked out from a
// row's place. EasyOpt_SelectAll, on 1034, lies outside that range altogether.
DispStringEntry DispStr_Dlg_EasySetOpt[12] = {
    ROW("Dlg_EasySetOpt", 170),
    ROW("EasyOpt_CallItem", 1919),
    ROW("EasyOpt_Paper", 1920),
    ROW("EasyOpt_Copies", 1921),
    ROW("EasyOpt_PaperTypeList", 1922),
    ROW("EasyOpt_OverlayList", 1923),
    ROW("EasyOpt_PerPageList", 1924),
    ROW("EasyOpt_WMList", 1925),
    ROW("EasyOpt_WMPub", 1926),
    ROW("EasyOpt_ColorProfile", 1928),
    ROW("EasyOpt_SelectAll", 1034),
    TABLE_END,
};

// This table and DispStr_Dlg_ExportEasySet name the same controls, 169, 1900 and 1905. They stay
// separate because each is filled from its own section with its own keys, which gives one set of
// control numbers two wordings.
DispStringEntry DispStr_Dlg_ImportEasySet[5] = {
    ROW("Dlg_ImportEasySet", 169),
    ROW("ImportEasyFile_Name", 1900),
    ROW("ImportEasyFile_Comment", 1905),
    CODE("ImportEasyFile_Filter"),
    TABLE_END,
};

// The rows match DispStr_Dlg_ImportEasySet one for one, in the same order and with the same IDs.
// Keep the two in step: a control added to one of them has no text in the other until a row is
// added there too.
DispStringEntry DispStr_Dlg_ExportEasySet[5] = {
    ROW("Dlg_ExportEasySet", 169),
    ROW("ExportEasyFile_Name", 1900),
    ROW("ExportEasyFile_Comment", 1905),
    CODE("ExportEasyFile_Filter"),
    TABLE_END,
};

// The first key, Prop_Basic, differs from the section name Property_1 used in kDispStringFills, so
// renaming one does not rename the other. CopiesRange is the one text here without a control.
DispStringEntry DispStr_Property_1[24] = {
    ROW("Prop_Basic", 100),
    ROW("PaperSize", 1001),
    ROW("OutPaperSize", 1036),
    ROW("Zoom", 1178),
    ROW("ZoomAuto", 1227),
    ROW("ZoomManual", 1228),
    ROW("Orientation", 1063),
    ROW("Portrait", 1020),
    ROW("Landscape", 1023),
    ROW("MediaType", 1005),
    ROW("InTray", 1008),
    ROW("Copies", 1064),
    CODE("CopiesRange"),
    ROW("Collate", 1014),
    ROW("OutputMethod", 1136),
    ROW("UserSetting", 1285),
    ROW("AuthenticationSetting", 2170),
    ROW("PaperOption1", 1193),
    ROW("PaperOption2", 1194),
    ROW("JobOffset", 1018),
    ROW("PaperSettingAuto", 1898),
    ROW("PaperSourceTraySetting", 1287),
    ROW("FullBleed", 2500),
    TABLE_END,
};

// The first ID is the dialog template, 151, and 1379 and 1380 are the IDC_WIDTH_LABEL and
// IDC_LENGTH_LABEL of the User Defined Paper dialog, whose SettingDialogKind points at this table.
// The two range labels, 1273 and 1411, have no rows because their text depends on the model's
// limits and the chosen unit, and ShowFields writes it at run time.
DispStringEntry DispStr_Dlg_UserPaper[7] = {
    ROW("Dlg_UserPaper", 151),
    ROW("UserPaper_Width", 1379),
    ROW("UserPaper_Length", 1380),
    ROW("UserPaper_Unit", 1409),
    ROW("UserPaper_MM", 1240),
    ROW("UserPaper_Inch", 1241),
    TABLE_END,
};

// Apart from the first ID, 164 here and 130 there, the rows are those of DispStr_Dlg_MediaType
// without MediaSettings. Each table is filled from its own section, so the texts under equal keys
// may still differ.
DispStringEntry DispStr_Dlg_MediaTypeAuto[8] = {
    ROW("Dlg_MediaTypeAuto", 164),
    ROW("MediaInfo", 1845),
    ROW("MediaType", 1005),
    ROW("MediaWeight", 1084),
    ROW("MediaColor", 1089),
    ROW("MediaPrePunched", 1097),
    ROW("DevStatusCopy", 1899),
    TABLE_END,
};

// MediaSettings stands third, so the rows from MediaType on lie one place further down than in
// DispStr_Dlg_MediaTypeAuto. A row number valid for one table is wrong for the other: MediaWeight
// is at index 4 here and at index 3 there.
DispStringEntry DispStr_Dlg_MediaType[9] = {
    ROW("Dlg_MediaType", 130),
    ROW("MediaInfo", 1845),
    ROW("MediaSettings", 1846),
    ROW("MediaType", 1005),
    ROW("MediaWeight", 1084),
    ROW("MediaColor", 1089),
    ROW("MediaPrePunched", 1097),
    ROW("DevStatusCopy", 1899),
    TABLE_END,
};

// Control 1340 is SecPassword here, RecipientPassword in DispStr_Dlg_UserAuthenticationSetting and
// DepartmentPassword in DispStr_Dlg_AccountTrackSetting. A control ID has a meaning only together
// with its table.
DispStringEntry DispStr_Dlg_UserSetting[12] = {
    ROW("Dlg_UserSetting", 132),
    ROW("SecurePrintSetting", 1576),
    ROW("SecurePrintId", 1394),
    ROW("SecurePrintRange", 1395),
    ROW("SecPassword", 1340),
    ROW("SecPasswordRange", 1422),
    ROW("BoxSave", 1415),
    ROW("BoxFileName", 1396),
    ROW("BoxFileRange", 2119),
    ROW("BoxNum", 1341),
    ROW("BoxNumRange", 1397),
    TABLE_END,
};

// Several keys come again in other tables with other controls: DepartmentPassword is 2176 here,
// 1868 in DispStr_Property_13 and 1340 in DispStr_Dlg_AccountTrackSetting. Keys are told apart by
// their section, so a text must be looked up in the section of its own table.
DispStringEntry DispStr_Dlg_AuthenticationSetting[12] = {
    ROW("Dlg_AuthenticationSetting", 2171),
    ROW("UserAuthentication_M", 2172),
    ROW("PublicUser", 1871),
    ROW("RecipientUser", 1872),
    ROW("RecipientUserName", 1873),
    ROW("RecipientPassword", 2173),
    ROW("AuthenticationSVSetting", 2174),
    ROW("AccountTrack_M", 2175),
    ROW("DepartmentName", 1876),
    ROW("DepartmentPassword", 2176),
    ROW("Verify", 2177),
    TABLE_END,
};

// The IDs go up in steps that are not even (2178, 2179, 2181, 2183, 2185), so the numbers between
// them must not be taken for texts of this table.
DispStringEntry DispStr_Dlg_AuthenticationSVSetting[6] = {
    ROW("Dlg_AuthenticationSVSetting", 2178),
    ROW("ServerSetting", 2179),
    ROW("TreeDomainName", 2181),
    ROW("ExpenseCode", 2183),
    ROW("ExpenseCodePassword", 2185),
    TABLE_END,
};

// IDs 1 and 2 are the Win32 IDOK and IDCANCEL. This table has keys of its own for them, so their
// wording here does not depend on the OK and Cancel rows of DispStr_Property_0.
DispStringEntry DispStr_Dlg_InterimAuthenticSetting[5] = {
    ROW("Dlg_InterimAuthenticSetting", 188),
    ROW("InterimPublicUser", 999),
    ROW("InterimAuthentic_OK", 1),
    ROW("InterimAuthentic_Cancel", 2),
    TABLE_END,
};

// The key Nup is on control 1779 here and on 1022 in DispStr_Dlg_SetNupStyle, and the section of
// this page is also the second source for that table. Renaming the key therefore touches both
// tables.
DispStringEntry DispStr_Property_2[18] = {
    ROW("Prop_Layout", 101),
    ROW("Nup", 1779),
    ROW("SetNupStyle", 1124),
    ROW("Combination", 1296),
    ROW("Rotate180", 1289),
    ROW("SaveBlankPaper", 1290),
    ROW("Chapter", 1294),
    ROW("ChapterText", 1035),
    ROW("DoubleSides", 1065),
    ROW("AdhesiveBind", 1230),
    ROW("DriverBooklet", 1128),
    ROW("BindingEdge", 1049),
    ROW("BindingShift", 1288),
    ROW("SetBindingShift", 1052),
    ROW("ImageShift", 1291),
    ROW("SetImageShift", 1212),
    ROW("PrintPositionSetting", 1204),
    TABLE_END,
};

// kDispStringFills lists this table twice, first with its own section and then with Property_2. Of
// its keys, Nup is the one that also stands in DispStr_Property_2. Both entries have to stay next
// to the idea that one table may draw on two sections.
DispStringEntry DispStr_Dlg_SetNupStyle[6] = {
    ROW("Dlg_SetNupStyle", 116),
    ROW("Nup", 1022),
    ROW("NupStyle", 1404),
    ROW("BorderLine", 1837),
    ROW("PosterMarginLine", 1580),
    TABLE_END,
};

// BookletBinding and BookletBorder are the only texts beside the dialog's own row, so the size of
// 4 is three texts and the end row.
DispStringEntry DispStr_Dlg_SetBookletStyle[4] = {
    ROW("Dlg_SetBookletStyle", 134),
    ROW("BookletBinding", 1586),
    ROW("BookletBorder", 1406),
    TABLE_END,
};

// The unit rows use 1409, 1240 and 1241, the same IDs as in the tables for user paper, image
// shift, perfect binding, tab image shift and custom paper. The keys differ by prefix, so each of
// those dialogs has its own unit wording.
DispStringEntry DispStr_Dlg_SetBindShift[11] = {
    ROW("Dlg_SetBindShift", 117),
    ROW("BindShift_Mode", 1410),
    ROW("BindShift_Parallel", 1242),
    ROW("BindShift_Auto", 1243),
    ROW("BindShift_Front", 1343),
    ROW("BindShift_Back", 1345),
    ROW("BindShift_Same", 1423),
    ROW("BindShift_Unit", 1409),
    ROW("BindShift_MM", 1240),
    ROW("BindShift_Inch", 1241),
    TABLE_END,
};

// After four opening rows come eleven for the front and eleven for the back in the same order,
// then Auto and the three unit rows: 4 + 11 + 11 + 4 is 30, and the end row makes 31. A front row
// and its back partner are thus eleven places apart, for example FrontL at index 5 and BackL at
// index 16. The IDs keep no such fixed distance, so pair the rows by key or place.
DispStringEntry DispStr_Dlg_SetImgShiftMFP[31] = {
    ROW("Dlg_SetImgShiftMFP", 136),
    ROW("ImgShiftMFP_Setup", 1412),
    ROW("ImgShiftMFP_Driver", 1244),
    ROW("ImgShiftMFP_Printer", 1245),
    ROW("ImgShiftMFP_Front", 1262),
    ROW("ImgShiftMFP_FrontL", 1246),
    ROW("ImgShiftMFP_FrontR", 1247),
    ROW("ImgShiftMFP_FLRRng", 1257),
    ROW("ImgShiftMFP_FrontT", 1248),
    ROW("ImgShiftMFP_FrontB", 1249),
    ROW("ImgShiftMFP_FTBRng", 1261),
    ROW("ImgShiftMFP_FrontI", 1600),
    ROW("ImgShiftMFP_FIRng", 1387),
    ROW("ImgShiftMFP_FrontO", 1595),
    ROW("ImgShiftMFP_FORng", 1388),
    ROW("ImgShiftMFP_Back", 1263),
    ROW("ImgShiftMFP_BackL", 1250),
    ROW("ImgShiftMFP_BackR", 1251),
    ROW("ImgShiftMFP_BLRRng", 1264),
    ROW("ImgShiftMFP_BackT", 1252),
    ROW("ImgShiftMFP_BackB", 1253),
    ROW("ImgShiftMFP_BTBRng", 1268),
    ROW("ImgShiftMFP_BackI", 1603),
    ROW("ImgShiftMFP_BIRng", 1389),
    ROW("ImgShiftMFP_BackO", 1605),
    ROW("ImgShiftMFP_BORng", 1391),
    ROW("ImgShiftMFP_Auto", 1607),
    ROW("ImgShiftMFP_Unit", 1409),
    ROW("ImgShiftMFP_MM", 1240),
    ROW("ImgShiftMFP_Inch", 1241),
    TABLE_END,
};

// Four position texts follow the dialog's own row, with IDs from 1892 to 1895.
DispStringEntry DispStr_Dlg_PrintPosition[6] = {
    ROW("Dlg_PrintPosition", 163),
    ROW("PrnPos_TopEdge", 1892),
    ROW("PrnPos_Center", 1893),
    ROW("PrnPos_BackEdge", 1894),
    ROW("PrnPos_Direction_ST", 1895),
    TABLE_END,
};

// The number in the table's name belongs to the section name Property_12 and says nothing about
// order; the table stands between those of Property_2 and Property_3, here and in the fill list.
// PerfectBinding and SetPerfectBinding are separate texts on 2304 and 2305, as are TABImageShift
// and SetTABImageShift on 2306 and 2307.
DispStringEntry DispStr_Property_12[20] = {
    ROW("Prop_Finisher", 110),
    ROW("Staple", 1026),
    ROW("HolePunch", 1029),
    ROW("CenterStaple", 1780),
    ROW("CenterErase", 1781),
    ROW("Folding", 1037),
    ROW("Trim", 1044),
    ROW("DivideOutput", 1182),
    ROW("DivideFinish", 1021),
    ROW("DivideFinishRange", 1186),
    ROW("OutputTray", 1177),
    ROW("OutputOrder", 1142),
    ROW("PileMode", 1183),
    ROW("Tandem", 1055),
    ROW("PerfectBinding", 2304),
    ROW("SetPerfectBinding", 2305),
    ROW("TABImageShift", 2306),
    ROW("SetTABImageShift", 2307),
    ROW("PaperArrangement", 2117),
    TABLE_END,
};

// The keys have two prefixes: the binding texts begin with PB, while the three unit rows begin
// with PerfectBinding_. A search by one prefix misses part of the table.
DispStringEntry DispStr_Dlg_PerfectBinding[13] = {
    ROW("Dlg_PerfectBinding", 2308),
    ROW("PBModeSet", 2309),
    ROW("PBCoverMode", 2310),
    ROW("PBCoverTray", 2312),
    ROW("PBCoverDuplex", 2314),
    ROW("PBCoverTriming", 2315),
    ROW("PBBackcoverset", 2317),
    ROW("PBSpinWidth", 2318),
    ROW("PBSpinWidthRange", 2321),
    ROW("PerfectBinding_Unit", 1409),
    ROW("PerfectBinding_MM", 1240),
    ROW("PerfectBinding_Inch", 1241),
    TABLE_END,
};

// TABImageShiftSet, TABImageShiftValue and TABImageShiftRange differ only in their endings, and
// the key TABImageShift itself belongs to DispStr_Property_12. Keys have to be compared whole, not
// by their beginning.
DispStringEntry DispStr_Dlg_TABImageShift[8] = {
    ROW("Dlg_TABImageShift", 2322),
    ROW("TABImageShiftSet", 2323),
    ROW("TABImageShiftValue", 2324),
    ROW("TABImageShiftRange", 2327),
    ROW("TABImageShift_Unit", 1409),
    ROW("TABImageShift_MM", 1240),
    ROW("TABImageShift_Inch", 1241),
    TABLE_END,
};

// The key BackCover is on 1150 and PIBackCover on 1157, while FrontCover is on 1148 and
// PIFrontCover on 1216. The PI rows are texts of their own, not second names for the same
// controls.
DispStringEntry DispStr_Property_3[12] = {
    ROW("Prop_CoverPage", 113),
    ROW("FrontCover", 1148),
    ROW("FCoverTray", 1308),
    ROW("BackCover", 1150),
    ROW("BCoverTray", 1315),
    ROW("OHP_Interleave", 1214),
    ROW("OHPIntTray", 1321),
    ROW("PerPageSetting", 1159),
    ROW("PerPageEdit", 1215),
    ROW("PIFrontCover", 1216),
    ROW("PIBackCover", 1157),
    TABLE_END,
};

// Fourteen of the 32 texts have no control: eleven list texts after PerPageListName and the three
// PPView texts before the end row. Since they are reached by key or place, inserting a row above
// them shifts their index. PerPageListStaple and PerPageListStapleEnd are separate texts, as are
// PPList_PrintTypeStart and PPList_PrintTypeEnd.
DispStringEntry DispStr_Dlg_PerPageSetting[33] = {
    ROW("Dlg_PerPageSetting", 137),
    ROW("PerPageSettingList", 1139),
    ROW("PerPageListName", 1087),
    CODE("PerPageListNum"),
    CODE("PerPageListPrintType"),
    CODE("PerPageListTabPaper"),
    CODE("PerPageListPaperSrc"),
    CODE("PerPageListStaple"),
    CODE("PerPageListHolePunch"),
    CODE("PerPageListStapleEnd"),
    CODE("PerPageListCaption"),
    CODE("PerPageListCapPos"),
    CODE("PPList_PrintTypeStart"),
    CODE("PPList_PrintTypeEnd"),
    ROW("PerPageListNameEdit", 1095),
    ROW("PerPageListUp", 1612),
    ROW("PerPageListDown", 1105),
    ROW("PerPageListAdd", 1102),
    ROW("PerPageListDelete", 1098),
    ROW("PerPageTabPosition", 1674),
    ROW("PerPageAddEdit", 1284),
    ROW("PerPageNumber", 1613),
    ROW("PerPageNumExp", 2234),
    ROW("PerPageSettingChange", 1616),
    ROW("PerPageCaption", 1618),
    ROW("PerPageCaptionDetail", 1620),
    ROW("PerPagePunchSetting", 1107),
    ROW("PerPageStapleSetting", 1100),
    ROW("PerPageTabPaperSetting", 1109),
    CODE("PPView_PrintType"),
    CODE("PPView_TabPosition"),
    CODE("PPView_PageNumber"),
    TABLE_END,
};

// The first key is Dlg_PerPageListName, but the section in the fill list is
// Dlg_PerPageEditListName. The two strings serve different lookups and need not be equal, so do
// not bring one into line with the other without changing the description data.
DispStringEntry DispStr_Dlg_PerPageEditListName[3] = {
    ROW("Dlg_PerPageListName", 138),
    ROW("PerPageEditListName", 1623),
    TABLE_END,
};

// The key PerPagePunch is also the beginning of PerPagePunchSetting in DispStr_Dlg_PerPageSetting,
// where it belongs to control 1107 rather than 1628.
DispStringEntry DispStr_Dlg_PerPagePunch[3] = {
    ROW("Dlg_PerPagePunch", 139),
    ROW("PerPagePunch", 1628),
    TABLE_END,
};

// Built like the punch table above, with one text on control 1838 beside the dialog's own row,
// 153.
DispStringEntry DispStr_Dlg_PerPageStaple[3] = {
    ROW("Dlg_PerPageStaple", 153),
    ROW("PerPageStaple", 1838),
    TABLE_END,
};

// Space above, space below, gap and text position each have a label row and a range row with a
// control. The first four CODE rows give the same four quantities a second text under TabPaperView
// keys, so a change of wording may concern both places. PPView_TabPositionNUM comes last and has a
// different prefix, close to PPView_TabPosition in DispStr_Dlg_PerPageSetting.
DispStringEntry DispStr_Dlg_TabPaperSettings[20] = {
    ROW("Dlg_TabPaperSettings", 140),
    ROW("TabPaperListName", 1631),
    ROW("TabPaperPaper", 1635),
    ROW("TabPaperPaperSize", 1637),
    ROW("TabPaperNumofTab", 1638),
    ROW("TabPaperPositionAdj", 1639),
    ROW("TabPaperSpaceAbove", 1642),
    ROW("TabPaperSpAboveRange", 1647),
    ROW("TabPaperSpaceBelow", 1648),
    ROW("TabPaperSpBelowRange", 1652),
    ROW("TabPaperGap", 1653),
    ROW("TabPaperGapRange", 1655),
    ROW("TabPaperTextPosition", 1657),
    ROW("TabPaperTextPosRange", 1660),
    CODE("TabPaperViewTopSpace"),
    CODE("TabPaperViewBtmSpace"),
    CODE("TabPaperViewGap"),
    CODE("TabPaperViewTextPos"),
    CODE("PPView_TabPositionNUM"),
    TABLE_END,
};

// TabTextPositionH (1641) and TabTextFontSize (1644) have numbers that lie among those of
// DispStr_Dlg_TabPaperSettings but are not used there. Before giving a new control a number from a
// gap in one table, look through the others.
DispStringEntry DispStr_Dlg_TabTextDetails[10] = {
    ROW("Dlg_TabTextDetails", 141),
    ROW("TabText", 1662),
    ROW("TabTextOrientation", 1663),
    ROW("TabTextPositionV", 1666),
    ROW("TabTextPositionH", 1641),
    ROW("TabTextFontSetting", 1667),
    ROW("TabTextFontName", 1668),
    ROW("TabTextFontStyle", 1670),
    ROW("TabTextFontSize", 1644),
    TABLE_END,
};

// Some keys begin with another whole key: HeaderFooter (1202) with HeaderFooter_op (2116) and
// HeaderFooterDetail (1162), CopyProtect with CopyProtectDetail, Numbering with NumberingDetail. A
// lookup that compared only the shorter length would give the wrong text.
DispStringEntry DispStr_Property_4[17] = {
    ROW("Prop_WatermarksForms", 104),
    ROW("Watermark", 1208),
    ROW("WM_AddEdit", 1255),
    ROW("Overlay", 1205),
    ROW("Ovl_Create", 1276),
    ROW("Ovl_Info", 1279),
    ROW("CopyProtect", 1164),
    ROW("CopyProtectDetail", 1166),
    ROW("DateTime", 2113),
    ROW("PageNumber", 2114),
    ROW("DateTimePageDetail", 2115),
    ROW("HeaderFooter", 1202),
    ROW("HeaderFooter_op", 2116),
    ROW("HeaderFooterDetail", 1162),
    ROW("Numbering", 2338),
    ROW("NumberingDetail", 2339),
    TABLE_END,
};

// HF_PageStartNumRange stands twice, on 1716 and on 1392, so the one text of that key serves two
// controls. It is written as two rows, not as one ROW with two IDs, and a search by key that stops
// at the first hit finds only the row of 1716.
DispStringEntry DispStr_Dlg_HeaderFooter[16] = {
    ROW("Dlg_HeaderFooter", 142),
    ROW("HF_Numbering", 1579),
    ROW("HF_Type", 1705),
    ROW("HF_PagetoPrint", 1710),
    ROW("HF_StartNumber", 1712),
    ROW("HF_PageStartNumRange", 1716),
    ROW("HF_Color", 1717),
    ROW("HF_DateTime", 1583),
    ROW("HF_DatePagetoPrint", 1041),
    ROW("HF_PageNumber", 1585),
    ROW("HF_PrintPage", 1048),
    ROW("HF_StartPage", 1604),
    ROW("HF_StartPageRange", 1390),
    ROW("HF_PageStartNumber", 1606),
    ROW("HF_PageStartNumRange", 1392),
    TABLE_END,
};

// The same section, Dlg_HeaderFooter, fills this table for 143. Its seven rows are the first seven
// of DispStr_Dlg_HeaderFooter with another first ID, so a change to one of those keys has to be
// made in both tables.
DispStringEntry DispStr_Dlg_HeaderFooter_143[8] = {
    ROW("Dlg_HeaderFooter", 143),
    ROW("HF_Numbering", 1579),
    ROW("HF_Type", 1705),
    ROW("HF_PagetoPrint", 1710),
    ROW("HF_StartNumber", 1712),
    ROW("HF_PageStartNumRange", 1716),
    ROW("HF_Color", 1717),
    TABLE_END,
};

// Eleven CODE rows stand between HFE_DevSetting and HFE_DistributionNumber. They include the state
// texts ON, OFF and Unknown as well as item names, so not each of them is a heading. With the two
// rows above, the seven below and the end row they make the size of 21.
DispStringEntry DispStr_Dlg_HeaderFooterEdit[21] = {
    ROW("Dlg_HeaderFooterEdit", 185),
    ROW("HFE_DevSetting", 2243),
    CODE("HFE_Detail_PrintItem"),
    CODE("HFE_Detail_Header"),
    CODE("HFE_Detail_Footer"),
    CODE("HFE_Detail_String"),
    CODE("HFE_Detail_DateTime"),
    CODE("HFE_Detail_SerialNum"),
    CODE("HFE_Detail_JobNum"),
    CODE("HFE_Detail_UserName"),
    CODE("HFE_Detail_ON"),
    CODE("HFE_Detail_OFF"),
    CODE("HFE_Detail_Unknown"),
    ROW("HFE_DistributionNumber", 2246),
    ROW("HFE_PrintHeader", 2247),
    ROW("HFE_PrintFooter", 2248),
    ROW("HFE_StartNumber", 2249),
    ROW("HFE_DistributionNumEdit", 2251),
    ROW("HFE_PagetoPrint", 2252),
    ROW("HFE_TextColor", 2254),
    TABLE_END,
};

// Five of the IDs, 1705, 1710, 1712, 1716 and 1717, are also in both DispStr_Dlg_HeaderFooter
// tables, there with HF_ keys. NME_StartNumberRange is thus the counterpart of
// HF_PageStartNumRange, and only NME_Density has a control that those tables lack.
DispStringEntry DispStr_Dlg_NumberingEdit[8] = {
    ROW("Dlg_NumberingEdit", 193),
    ROW("NME_Type", 1705),
    ROW("NME_PagetoPrint", 1710),
    ROW("NME_StartNumber", 1712),
    ROW("NME_StartNumberRange", 1716),
    ROW("NME_Color", 1717),
    ROW("NME_Density", 2341),
    TABLE_END,
};

// The keys mix the prefix CP_ with the one key CopyProtectType. The similar names with the prefix
// CPE_ belong to DispStr_Dlg_CopyProtectEdit and to other controls: CP_Pattern is 1730,
// CPE_CP_Pattern is 2154.
DispStringEntry DispStr_Dlg_CopyProtect[17] = {
    ROW("Dlg_CopyProtect", 144),
    ROW("CopyProtectType", 1719),
    ROW("CP_StampText", 1720),
    ROW("CP_FixedStamp", 1721),
    ROW("CP_RecordStamp", 1722),
    ROW("CP_DateTime", 1723),
    ROW("CP_Date", 1724),
    ROW("CP_Time", 1725),
    ROW("CP_SerialNumber", 1726),
    ROW("CP_Color", 1729),
    ROW("CP_Density", 1749),
    ROW("CP_Pattern", 1730),
    ROW("CP_Contrast", 1747),
    ROW("CP_PatternSize", 1735),
    ROW("CP_PatternOverWrite", 1737),
    ROW("CP_Angle", 1743),
    TABLE_END,
};

// CPE_Printitem_Default uses 1032, the ID that Default has in DispStr_Property_0 and Ovl_Default
// in DispStr_Dlg_OverlayInfo, so this dialog words that button for itself. The colour keys
// CPE_CP_Color and CPE_SS_Color come again in the two colour setting tables with other control
// IDs.
DispStringEntry DispStr_Dlg_CopyProtectEdit[30] = {
    ROW("Dlg_CopyProtectEdit", 2124),
    ROW("CPE_PrintItem", 2126),
    ROW("CPE_Type", 2127),
    ROW("CPE_String", 2128),
    ROW("CPE_DateTime", 2130),
    ROW("CPE_DateTimeFormat", 2131),
    ROW("CPE_DateTimeEdit", 2133),
    ROW("CPE_SerialNumber", 2134),
    ROW("CPE_DistributionNumber", 2135),
    ROW("CPE_StartNumber", 2136),
    ROW("CPE_DistributionNumEdit", 2138),
    ROW("CPE_JobNumber", 2139),
    ROW("CPE_TextSetting", 2140),
    ROW("CPE_TextSize", 2141),
    ROW("CPE_TextAngle", 2143),
    ROW("CPE_CompositeMethod", 2145),
    ROW("CPE_CopyProtect", 2147),
    ROW("CPE_Stamp", 2148),
    ROW("CPE_CopyProtectSetting", 2149),
    ROW("CPE_CP_Effect", 2150),
    ROW("CPE_CP_Placement", 2152),
    ROW("CPE_CP_Pattern", 2154),
    ROW("CPE_CP_Color", 2156),
    ROW("CPE_CP_ColorSetting", 2158),
    ROW("CPE_StampSetting", 2159),
    ROW("CPE_SS_Placement", 2160),
    ROW("CPE_SS_Color", 2162),
    ROW("CPE_SS_ColorSetting", 2164),
    ROW("CPE_Printitem_Default", 1032),
    TABLE_END,
};

// Filled from the same section as DispStr_Dlg_CopyProtectEdit, for 198 instead of 2124.
// CPE_CP_Pattern keeps its control 2154, but CPE_String is on 2367 here and on 2128 there, so the
// IDs of one table cannot be used for the other.
DispStringEntry DispStr_Dlg_CopyProtectEdit_198[4] = {
    ROW("Dlg_CopyProtectEdit", 198),
    ROW("CPE_CP_Pattern", 2154),
    ROW("CPE_String", 2367),
    TABLE_END,
};

// Creating and importing a form use the same two IDs, 108 and 1282, so the control number does not
// tell which task is meant. The difference lies in the table, its section and its pick value in
// the fill list.
DispStringEntry DispStr_Dlg_CreateOvlForm[3] = {
    ROW("Dlg_CreateOvlForm", 108),
    ROW("OvlCreate_FormName", 1282),
    TABLE_END,
};

// Has to keep the row order and IDs of DispStr_Dlg_CreateOvlForm, since both describe 108; only
// the keys differ.
DispStringEntry DispStr_Dlg_ImportOvlForm[3] = {
    ROW("Dlg_ImportOvlForm", 108),
    ROW("OvlImport_FormName", 1282),
    TABLE_END,
};

// File name, form name and location occur twice: as CODE rows whose keys end in List, and as rows
// with the controls 1571, 1573 and 1617. OvlForm_FileNameList and OvlForm_FileName are therefore
// two texts, and changing one leaves the other as it was.
DispStringEntry DispStr_Dlg_ManageOvlForm[15] = {
    ROW("Dlg_ManageOvlForm", 127),
    ROW("OvlForm_Available", 1562),
    ROW("OvlForm_DrvList", 1567),
    CODE("OvlForm_FileNameList"),
    CODE("OvlForm_FormNameList"),
    CODE("OvlForm_LocationList"),
    ROW("OvlForm_Add", 1564),
    ROW("OvlForm_AddAll", 1565),
    ROW("OvlForm_Remove", 1566),
    ROW("OvlForm_New", 1569),
    ROW("OvlForm_Edit", 1570),
    ROW("OvlForm_FileName", 1571),
    ROW("OvlForm_FormName", 1573),
    ROW("OvlForm_Location", 1617),
    TABLE_END,
};

// The seven OvlInfo_ CODE rows follow OvlInfo_Info, the row of control 1435, and have no controls
// of their own. The keys with the prefix Ovl_ do have controls; Ovl_Create and Ovl_Info are not
// among them but in DispStr_Property_4.
DispStringEntry DispStr_Dlg_OverlayInfo[19] = {
    ROW("Dlg_OverlayInfo", 119),
    ROW("Ovl_SelectForm", 2122),
    ROW("OvlInfo_Info", 1435),
    CODE("OvlInfo_FormName"),
    CODE("OvlInfo_FileName"),
    CODE("OvlInfo_Folder"),
    CODE("OvlInfo_Paper"),
    CODE("OvlInfo_Orientation"),
    CODE("OvlInfo_Color"),
    CODE("OvlInfo_Resolution"),
    ROW("Ovl_Browse", 1277),
    ROW("Ovl_Del", 1278),
    ROW("Ovl_PrintMethod", 2123),
    ROW("Ovl_Pages", 1271),
    ROW("Ovl_Placement", 1274),
    ROW("Ovl_ManageForm", 1143),
    ROW("Ovl_Download", 1210),
    ROW("Ovl_Default", 1032),
    TABLE_END,
};

// Each of the 27 texts has a control of its own, with no CODE row and no shared ID. WM_AddEdit,
// despite its prefix, is a text of DispStr_Property_4 and is not to be looked for in this section.
DispStringEntry DispStr_Dlg_Watermark[28] = {
    ROW("Dlg_Watermark", 111),
    ROW("WM_Current", 1450),
    ROW("WM_Name", 1682),
    ROW("WM_String", 1683),
    ROW("WM_Add", 1602),
    ROW("WM_Delete", 1684),
    ROW("WM_Position", 1441),
    ROW("WM_Pos_X", 1442),
    ROW("WM_Pos_Y", 1446),
    ROW("WM_Pos_Center", 1342),
    ROW("WM_Angle", 1383),
    ROW("WM_AngleDegree", 1384),
    ROW("WM_Font", 1685),
    ROW("WM_Style", 1686),
    ROW("WM_Color", 1687),
    ROW("WM_Size", 1688),
    ROW("WM_SizePointRange", 1690),
    ROW("WM_Box", 1691),
    ROW("WM_TextDensity", 1385),
    ROW("WM_DensityLight", 1694),
    ROW("WM_DensityThick", 1695),
    ROW("WM_Sharing", 1581),
    ROW("WM_Up", 1679),
    ROW("WM_Down", 1680),
    ROW("WM_Transparent", 1056),
    ROW("WM_FirstPage", 1054),
    ROW("WM_Repeat", 1234),
    TABLE_END,
};

// DateTimePreview has the ID 2088, which is StartNumberPreview in DispStr_Dlg_DistributionNumEdit.
DispStringEntry DispStr_Dlg_DateTimeFormat[5] = {
    ROW("Dlg_DateTimeFormat", 2083),
    ROW("DateFormat", 2084),
    ROW("TimeFormat", 2086),
    ROW("DateTimePreview", 2088),
    TABLE_END,
};

// The IDs 1041, 1604, 1390, 1606 and 1392 are also in DispStr_Dlg_HeaderFooter under HF_ keys, for
// example 1604 as HF_StartPage there and DPE_PageNumStartPage here. Renumbering such a control
// means changing both tables.
DispStringEntry DispStr_Dlg_DateTimePageEdit[16] = {
    ROW("Dlg_DateTimePageEdit", 2055),
    ROW("DPE_DateTime", 2237),
    ROW("DPE_DateTimeFormat", 2058),
    ROW("DPE_DateTimeEdit", 2060),
    ROW("DPE_DateTimePagetoPrint", 1041),
    ROW("DPE_DateTimeColor", 2063),
    ROW("DPE_DateTimePosition", 2065),
    ROW("DPE_PageNumber", 2239),
    ROW("DPE_PageNumStartPage", 1604),
    ROW("DPE_PageNumStartPageRange", 1390),
    ROW("DPE_PageNumStartNum", 1606),
    ROW("DPE_PageNumStartNumRange", 1392),
    ROW("DPE_PageNumPrintCover", 2077),
    ROW("DPE_PageNumColor", 2079),
    ROW("DPE_PageNumPosition", 2081),
    TABLE_END,
};

// CPE_CP_Color is on 2091 here and on 2156 in DispStr_Dlg_CopyProtectEdit, each filled from its
// own section. The rows are not in the order of their IDs: the contrast limits 2120 and 2121 stand
// before CPE_CP_Contrast, 2099.
DispStringEntry DispStr_Dlg_CPE_CP_ColorSetting[9] = {
    ROW("Dlg_CPE_CP_ColorSetting", 2090),
    ROW("CPE_CP_Color", 2091),
    ROW("CPE_CP_Density", 2093),
    ROW("CPE_CP_Density_Light", 2097),
    ROW("CPE_CP_Density_Dark", 2098),
    ROW("CPE_CP_Contrast_Min", 2120),
    ROW("CPE_CP_Contrast_Max", 2121),
    ROW("CPE_CP_Contrast", 2099),
    TABLE_END,
};

// The counterpart of the CP colour table without contrast rows. CPE_SS_Color is on 2104 here and
// on 2162 in DispStr_Dlg_CopyProtectEdit.
DispStringEntry DispStr_Dlg_CPE_SS_ColorSetting[6] = {
    ROW("Dlg_CPE_SS_ColorSetting", 2103),
    ROW("CPE_SS_Color", 2104),
    ROW("CPE_SS_Density", 2106),
    ROW("CPE_SS_Density_Light", 2111),
    ROW("CPE_SS_Density_Dark", 2112),
    TABLE_END,
};

// StartNumber is the beginning of the four keys after it, so a match on the opening characters
// alone would take the first row for all of them.
DispStringEntry DispStr_Dlg_DistributionNumEdit[7] = {
    ROW("Dlg_DistributionNumEdit", 183),
    ROW("StartNumber", 2165),
    ROW("StartNumberRange", 2166),
    ROW("StartNumber8DigitFix", 2167),
    ROW("StartNumberRequireDigit", 2168),
    ROW("StartNumberPreview", 2088),
    TABLE_END,
};

// SelectColor_RB (1292) and SelectColor (1832) are two controls with texts of their own, as are
// ColorAdjustment and ColorSetting. The _RB ending has to be kept when the key is looked up.
DispStringEntry DispStr_Property_6[19] = {
    ROW("Prop_Quality", 105),
    ROW("SelectColor_RB", 1292),
    ROW("FullColor", 1060),
    ROW("Grayscale", 1061),
    ROW("SelectColor", 1832),
    ROW("TwoColors", 1834),
    ROW("ColorAdjustment", 1295),
    ROW("ColorSetting", 1019),
    ROW("Color_Detail", 1007),
    ROW("Resolution", 1165),
    ROW("Pattern", 1304),
    ROW("ImageCompression", 1299),
    ROW("GlossyMode", 1298),
    ROW("TonerSave", 1009),
    ROW("Point4Character", 2256),
    ROW("DiminBarcode", 2258),
    ROW("ColorSeparation", 1310),
    ROW("FontSetting", 1301),
    TABLE_END,
};

// The IDs 147, 148, 189, 149 and 162 each come again as the first row of a table of their own
// below. All six tables name the section Dlg_ColorAdjust in the fill list, so their keys share one
// name space and a key changed there affects each table that uses it.
DispStringEntry DispStr_Dlg_ColorAdjust[11] = {
    ROW("Dlg_ColorAdjust", 146),
    ROW("ColAdj_ColMatching", 147),
    ROW("ColAdj_ColBalance", 148),
    ROW("ColAdj_IccProf", 189),
    ROW("ColAdj_ColOther", 149),
    ROW("ColAdj_ColEach", 162),
    ROW("ColAdj_AllObject", 1740),
    ROW("ColAdj_EachObject", 1741),
    ROW("ColAdj_ManageProfile", 1528),
    ROW("ColAdj_Profile_Download", 1393),
    TABLE_END,
};

// ColAdj_Brightness (1452) and ColAdj_Contrast (1458) are also in DispStr_Dlg_ColorAdjust_T1. That
// table has another section, so equal keys and IDs do not mean equal text.
DispStringEntry DispStr_Dlg_ColorAdjust_147[6] = {
    ROW("ColAdj_ColMatching", 147),
    ROW("ColAdj_ColorMatchType", 1742),
    ROW("ColAdj_Brightness", 1452),
    ROW("ColAdj_Contrast", 1458),
    ROW("ColAdj_Saturation", 1470),
    TABLE_END,
};

// The first row repeats key and ID of the ColAdj_IccProf row in DispStr_Dlg_ColorAdjust; the two
// have to be changed together.
DispStringEntry DispStr_Dlg_ColorAdjust_189[7] = {
    ROW("ColAdj_IccProf", 189),
    ROW("ColAdj_RGBProf", 2267),
    ROW("ColAdj_DestinationProf", 2269),
    ROW("ColAdj_SimulationProf", 2272),
    ROW("ColAdj_MatchPaperColor", 2274),
    ROW("ColAdj_Simu_CMYKGray", 2275),
    TABLE_END,
};

// One row for each of the four toner colours, whose IDs are not evenly spaced: 1754, 1759, 1766
// and 1481. They have to be listed, as no step leads from one to the next.
DispStringEntry DispStr_Dlg_ColorAdjust_148[6] = {
    ROW("ColAdj_ColBalance", 148),
    ROW("ColAdj_Cyan", 1754),
    ROW("ColAdj_Magenta", 1759),
    ROW("ColAdj_Yellow", 1766),
    ROW("ColAdj_Black", 1481),
    TABLE_END,
};

// The third ID, 1746, is lower than the second, 1776, so the order of rows is not the order of
// numbers and a search cannot rely on sorted IDs.
DispStringEntry DispStr_Dlg_ColorAdjust_149[5] = {
    ROW("ColAdj_ColOther", 149),
    ROW("ColAdj_PureBlack", 1776),
    ROW("ColAdj_Screen", 1746),
    ROW("ColAdj_Smoothing", 1750),
    TABLE_END,
};

// The first key is Dummy, where the other colour adjustment tables have a real name. The text for
// 162 goes by the key ColAdj_ColEach, in DispStr_Dlg_ColorAdjust.
DispStringEntry DispStr_Dlg_ColorAdjust_162[4] = {
    ROW("Dummy", 162),
    ROW("ColAdj_MatchBalance", 1883),
    ROW("ColAdj_ScreenSmooth", 1885),
    TABLE_END,
};

// Filled from its own section, Dlg_ColorAdjust_T1, but under the same DISP_FILL_COLOR_ADJUST
// condition as the six tables of Dlg_ColorAdjust.
DispStringEntry DispStr_Dlg_ColorAdjust_T1[5] = {
    ROW("Dlg_ColorAdjust_T1", 197),
    ROW("Dnst_Density", 2357),
    ROW("ColAdj_Brightness", 1452),
    ROW("ColAdj_Contrast", 1458),
    TABLE_END,
};

// ICM_Printer begins the key ICM_PrinterCalib, which is the text of another control, 1357 instead
// of 1356.
DispStringEntry DispStr_Dlg_ICM[11] = {
    ROW("Dlg_ICM", 129),
    ROW("ICM_Method", 1381),
    ROW("ICM_Host", 1355),
    ROW("ICM_Printer", 1356),
    ROW("ICM_PrinterCalib", 1357),
    ROW("ICM_Intent", 1382),
    ROW("ICM_Pictures", 1358),
    ROW("ICM_Graphics", 1359),
    ROW("ICM_Proof", 1360),
    ROW("ICM_Match", 1361),
    TABLE_END,
};

// The only row here with more than one ID: eleven numbers share the text of Dlg_ColorSetting, so a
// new variant of the dialog needs its number added to this list. Text, image and graphics each
// have profile, colour match, grey, halftone and destination rows, and their three Edge rows stand
// together at the end instead of in the groups. Graphics alone has MatchText and MatchImage
// besides.
DispStringEntry DispStr_Dlg_ColorSetting[34] = {
    ROW("Dlg_ColorSetting", 122, 123, 124, 125, 128, 2505, 2506, 2507, 2508, 2529, 2530),
    ROW("RGBProf", 1632),
    ROW("Text", 1506),
    ROW("Text_RGBProf", 1507),
    ROW("Text_RGBColorMatch", 1465),
    ROW("Text_RGBGray", 1466),
    ROW("Text_Halftone", 1467),
    ROW("Text_Destination", 1589),
    ROW("Image", 1501),
    ROW("Img_RGBProf", 1502),
    ROW("Img_RGBColorMatch", 1468),
    ROW("Img_RGBGray", 1469),
    ROW("Img_Halftone", 1471),
    ROW("Img_Destination", 1597),
    ROW("Graphics", 1473),
    ROW("Graph_MatchText", 1475),
    ROW("Graph_MatchImage", 1477),
    ROW("Graph_RGBProf", 1511),
    ROW("Graph_RGBColorMatch", 1514),
    ROW("Graph_RGBGray", 1517),
    ROW("Graph_Halftone", 1520),
    ROW("Graph_Destination", 1582),
    ROW("PSProfile", 1523),
    ROW("SimulationProf", 1398),
    ROW("MatchPaperColor", 1526),
    ROW("Simu_CMYKGray", 1625),
    ROW("PSProfile2", 1630),
    ROW("DestinationProf", 1408),
    ROW("Profile_Download", 1393),
    ROW("ManageProfile", 1528),
    ROW("Text_Edge", 2510),
    ROW("Img_Edge", 2509),
    ROW("Graph_Edge", 2511),
    TABLE_END,
};

// The three CODE rows at the top name kinds of profile and the three after Prof_DrvList are list
// texts. File name, profile name and location also have rows with controls, so Prof_ProfNameList
// and Prof_ProfName are separate texts.
DispStringEntry DispStr_Dlg_ManageProfile[18] = {
    ROW("Dlg_ManageProfile", 126),
    CODE("Prof_RGBColor"),
    CODE("Prof_Simulation"),
    CODE("Prof_Destination"),
    ROW("Prof_Available", 1532),
    ROW("Prof_Add", 1534),
    ROW("Prof_AddAll", 1535),
    ROW("Prof_Remove", 1536),
    ROW("Prof_DrvList", 1537),
    CODE("Prof_FileNameList"),
    CODE("Prof_ProfNameList"),
    CODE("Prof_LocationList"),
    ROW("Prof_New", 1540),
    ROW("Prof_Edit", 1541),
    ROW("Prof_FileName", 1542),
    ROW("Prof_ProfName", 1544),
    ROW("Prof_Location", 1621),
    TABLE_END,
};

// PrinterFontNotUse is the one text without a control. PrinterFont, PrinterFontList and
// PrinterFontNotUse share their beginning and must be matched by the whole key.
DispStringEntry DispStr_Dlg_FontSetting[11] = {
    ROW("Dlg_FontSetting", 121),
    ROW("FontDownload", 1490),
    ROW("FontSubstitute", 1492),
    ROW("FontSubTable", 1493),
    ROW("TrueTypeFontList", 1494),
    ROW("PrinterFontList", 1495),
    ROW("EditFontSubTable", 1497),
    ROW("TrueTypeFont", 1498),
    ROW("PrinterFont", 1500),
    CODE("PrinterFontNotUse"),
    TABLE_END,
};

// VersionInfo is on 1865, the control that DispStr_Property_13 names by the key DriverVersion,
// while EmailNotify is on 1218 in both tables. The same control may thus have one key or two,
// depending on the section.
DispStringEntry DispStr_Property_Other[7] = {
    ROW("Prop_Other", 187),
    ROW("ExcelJobCtrl", 2263),
    ROW("OverlayForPPT", 2261),
    ROW("EmailNotify", 1218),
    ROW("RectOutMode", 2527),
    ROW("VersionInfo", 1865),
    TABLE_END,
};

// Four CODE rows stand between the dialog's own row and DriverInfo, so of the seven texts only
// three have a control.
DispStringEntry DispStr_Dlg_VersionInfo[8] = {
    ROW("Dlg_VersionInfo", 186),
    CODE("Version_Driver"),
    CODE("Version_Core"),
    CODE("Version_Sub"),
    CODE("Version_ZPD"),
    ROW("DriverInfo", 1176),
    ROW("VersionInfo_Close", 2265),
    TABLE_END,
};

// DepartmentPassword here is the row of control 1868, with DepartmentPasswordRange on 1869 as its
// neighbour; the dialog tables use the same key for other controls.
DispStringEntry DispStr_Property_13[11] = {
    ROW("Prop_Initialize", 161),
    ROW("UserAuthentication", 1866),
    ROW("UserAuthenticationSetting", 1867),
    ROW("AccountTrack", 1229),
    ROW("AccountTrackSetting", 1220),
    ROW("DepartmentPassword", 1868),
    ROW("DepartmentPasswordRange", 1869),
    ROW("EmailNotify", 1218),
    ROW("EmailNotificationSetting", 1233),
    ROW("DriverVersion", 1865),
    TABLE_END,
};

// PublicUser, RecipientUser and RecipientUserName have the same IDs as in
// DispStr_Dlg_AuthenticationSetting, but RecipientPassword is on 1340 here and on 2173 there.
DispStringEntry DispStr_Dlg_UserAuthenticationSetting[6] = {
    ROW("Dlg_UserAuthenticationSetting", 158),
    ROW("PublicUser", 1871),
    ROW("RecipientUser", 1872),
    ROW("RecipientUserName", 1873),
    ROW("RecipientPassword", 1340),
    TABLE_END,
};

// The only table with END_APPLY rows. DepartmentPassword is both a row of control 1340 and the
// last END_APPLY row, so its text is held twice: a walk that stops at ID 0 sees the first copy
// alone, and one that stops at the empty key sees both. New rows with controls belong above
// UserName.
DispStringEntry DispStr_Dlg_AccountTrackSetting[7] = {
    ROW("Dlg_AccountTrackSetting", 160),
    ROW("DepartmentName", 1876),
    ROW("DepartmentPassword", 1340),
    END_APPLY("UserName"),
    END_APPLY("HostName"),
    END_APPLY("DepartmentPassword"),
    TABLE_END,
};

// The key EmailAddress also begins the dialog names that mention it, such as this table's section,
// so the section and the key must be kept apart in the data.
DispStringEntry DispStr_Dlg_EmailAddressSetting[3] = {
    ROW("Dlg_EmailAddressSetting", 159),
    ROW("EmailAddress", 1879),
    TABLE_END,
};

// Ten texts have controls and the seventeen Op texts after them have none, which with the end row
// makes 28. The Op rows start at index 10, and a row added among the first ten moves each of them
// by one place.
DispStringEntry DispStr_Property_10[28] = {
    ROW("Prop_Configure", 156),
    ROW("DeviceOption", 1329),
    ROW("OptionSetting", 1079),
    ROW("MediaTypeInfo", 1845),
    ROW("MediaTypeInfoSetting", 1847),
    ROW("RefreshOption", 1062),
    ROW("AcquisitionSetting", 1858),
    ROW("EncryptionKey", 2187),
    ROW("Lookglass", 1840),
    ROW("StartUp", 1842),
    CODE("OpMemory"),
    CODE("OpHDD"),
    CODE("OpManualFeed"),
    CODE("OpDuplex"),
    CODE("OpInTrayUnit"),
    CODE("OpOutTrayUnit"),
    CODE("OpMailBinKit"),
    CODE("OpPunchKit"),
    CODE("OpSaddleKit"),
    CODE("OpMultiFoldUnit"),
    CODE("OpStacker"),
    CODE("OpStaplerUnit"),
    CODE("OpPerfectBinder"),
    CODE("OpGBCStreemPunch"),
    CODE("OpCoverSheetUnit"),
    CODE("OpTrimmerUnit"),
    CODE("OpIOption"),
    TABLE_END,
};

// Seven CODE rows, MediaTypeList_Tray to MediaTypeList_Hole, are followed by six rows with
// controls for the same properties without the tray. The two groups are offset by that one entry:
// MediaTypeList_Size is the second of its group, MediaType_Size the first. The keys also differ,
// with Orient and Type in the list against Orientation and Paper below.
DispStringEntry DispStr_Dlg_PaperSourceTraySetting[16] = {
    ROW("Dlg_PaperSourceTraySetting", 155),
    ROW("MediaType_Info", 1845),
    CODE("MediaTypeList_Tray"),
    CODE("MediaTypeList_Size"),
    CODE("MediaTypeList_Orient"),
    CODE("MediaTypeList_Type"),
    CODE("MediaTypeList_Weight"),
    CODE("MediaTypeList_Color"),
    CODE("MediaTypeList_Hole"),
    ROW("MediaType_Size", 1859),
    ROW("MediaType_Orientation", 1861),
    ROW("MediaType_Paper", 1005),
    ROW("MediaType_Weight", 1084),
    ROW("MediaType_Color", 1089),
    ROW("MediaType_Hole", 1097),
    TABLE_END,
};

// DestPrinterName (1855) stands after DestPrinterPort (1852) and DestCustomize (1853), so again
// place and ID follow different orders.
DispStringEntry DispStr_Dlg_AcquisitionSetting[6] = {
    ROW("Dlg_AcquisitionSetting", 154),
    ROW("AutoAcquisition", 1851),
    ROW("DestCustomize", 1853),
    ROW("DestPrinterPort", 1852),
    ROW("DestPrinterName", 1855),
    TABLE_END,
};

// The key SetCustomPaper is on 1232 here, while the texts of the dialog with the custom paper list
// are in DispStr_Dlg_CustomPaper, under its own section.
DispStringEntry DispStr_Property_11[10] = {
    ROW("Prop_Settings", 157),
    ROW("EMFSpool", 2266),
    ROW("DisplayConstMsg", 1106),
    ROW("UseServerForm", 1238),
    ROW("FirstSheetAll", 1864),
    ROW("HardSecurityMode", 1863),
    ROW("VerifyAuthentic", 2189),
    ROW("PopupAuthenticDlg", 2190),
    ROW("SetCustomPaper", 1232),
    TABLE_END,
};

// Width, length and unit have Paper_ keys here and UserPaper_ keys in DispStr_Dlg_UserPaper. The
// unit IDs are equal in both, but the labels differ: width is 1554 here and 1379 there.
DispStringEntry DispStr_Dlg_CustomPaper[12] = {
    ROW("Dlg_CustomPaper", 115),
    ROW("CustomPaperList", 1546),
    ROW("Paper_Add", 1549),
    ROW("Paper_Del", 1550),
    ROW("Paper_Setting", 1551),
    ROW("Paper_Name", 1552),
    ROW("Paper_Width", 1554),
    ROW("Paper_Length", 1558),
    ROW("Paper_Unit", 1409),
    ROW("Paper_MM", 1240),
    ROW("Paper_Inch", 1241),
    TABLE_END,
};

// The order in which process attach fills the tables; a table filled from two sections is listed
// once for each.
DispStringEntry DispStr_Dlg_Consumables[22] = {
    ROW("Dlg_Consumables", 152),
    ROW("Consumable1", 1784),
    ROW("Consumable2", 1788),
    ROW("Consumable3", 1792),
    ROW("Consumable4", 1796),
    ROW("Consumable5", 1800),
    ROW("Consumable6", 1804),
    ROW("Consumable7", 1808),
    ROW("Consumable8", 1812),
    ROW("Consumable9", 1816),
    ROW("Consumable10", 1820),
    ROW("Consumable11", 1824),
    ROW("Consumable12", 1828),
    CODE("ConsumReady"),
    CODE("ConsumNearFull"),
    CODE("ConsumFull"),
    CODE("ConsumNearEmpty"),
    CODE("ConsumEmpty"),
    ROW("Tradix", 1783),
    ROW("RefreshConsum", 1782),
    ROW("CloseConsumDlg", 2),
    TABLE_END,
};

// Each entry joins a section name, the table it fills, a condition and a pick value. One section
// may fill several tables, as Dlg_CopyProtectEdit does for 2124 and 198, and the paper source tray
// table is listed twice with the same section but different pick values. Where a table comes
// twice, the later entry works on what the earlier one left, so their order matters. The condition
// is DISP_FILL_COLOR_ADJUST for the seven colour adjustment tables and DISP_FILL_ALWAYS for the
// others. A new table needs an entry here, or its texts stay empty.
const DispStringFill kDispStringFills[] = {
    {"Property_0", DispStr_Property_0, DISP_FILL_ALWAYS, DISP_PICK_PRESET_NAMES},
    {"Dlg_SaveEasySet", DispStr_Dlg_SaveEasySet, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_EditEasySet", DispStr_Dlg_EditEasySet, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_EasySetOpt", DispStr_Dlg_EasySetOpt, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_ImportEasySet", DispStr_Dlg_ImportEasySet, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_ExportEasySet", DispStr_Dlg_ExportEasySet, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Property_1", DispStr_Property_1, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_UserPaper", DispStr_Dlg_UserPaper, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_MediaTypeAuto", DispStr_Dlg_MediaTypeAuto, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_MediaType", DispStr_Dlg_MediaType, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_UserSetting", DispStr_Dlg_UserSetting, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_AuthenticationSetting", DispStr_Dlg_AuthenticationSetting, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_AuthenticationSVSetting", DispStr_Dlg_AuthenticationSVSetting, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_InterimAuthenticSetting", DispStr_Dlg_InterimAuthenticSetting, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Property_2", DispStr_Property_2, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_SetNupStyle", DispStr_Dlg_SetNupStyle, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Property_2", DispStr_Dlg_SetNupStyle, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_SetBookletStyle", DispStr_Dlg_SetBookletStyle, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_SetBindShift", DispStr_Dlg_SetBindShift, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_SetImgShiftMFP", DispStr_Dlg_SetImgShiftMFP, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_PrintPosition", DispStr_Dlg_PrintPosition, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Property_12", DispStr_Property_12, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_PerfectBinding", DispStr_Dlg_PerfectBinding, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_TABImageShift", DispStr_Dlg_TABImageShift, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Property_3", DispStr_Property_3, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_PerPageSetting", DispStr_Dlg_PerPageSetting, DISP_FILL_ALWAYS, DISP_PICK_PER_PAGE},
    {"Dlg_PerPageEditListName", DispStr_Dlg_PerPageEditListName, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_PerPagePunch", DispStr_Dlg_PerPagePunch, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_PerPageStaple", DispStr_Dlg_PerPageStaple, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_TabPaperSettings", DispStr_Dlg_TabPaperSettings, DISP_FILL_ALWAYS, DISP_PICK_TAB_PAPER},
    {"Dlg_TabTextDetails", DispStr_Dlg_TabTextDetails, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Property_4", DispStr_Property_4, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_HeaderFooter", DispStr_Dlg_HeaderFooter, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_HeaderFooter", DispStr_Dlg_HeaderFooter_143, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_HeaderFooterEdit", DispStr_Dlg_HeaderFooterEdit, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_NumberingEdit", DispStr_Dlg_NumberingEdit, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_CopyProtect", DispStr_Dlg_CopyProtect, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_CopyProtectEdit", DispStr_Dlg_CopyProtectEdit, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_CopyProtectEdit", DispStr_Dlg_CopyProtectEdit_198, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_CreateOvlForm", DispStr_Dlg_CreateOvlForm, DISP_FILL_ALWAYS, DISP_PICK_CREATE_OVERLAY},
    {"Dlg_ImportOvlForm", DispStr_Dlg_ImportOvlForm, DISP_FILL_ALWAYS, DISP_PICK_IMPORT_OVERLAY},
    {"Dlg_ManageOvlForm", DispStr_Dlg_ManageOvlForm, DISP_FILL_ALWAYS, DISP_PICK_OVERLAY_COLUMNS},
    {"Dlg_OverlayInfo", DispStr_Dlg_OverlayInfo, DISP_FILL_ALWAYS, DISP_PICK_OVERLAY_INFO},
    {"Dlg_Watermark", DispStr_Dlg_Watermark, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_DateTimeFormat", DispStr_Dlg_DateTimeFormat, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_DateTimePageEdit", DispStr_Dlg_DateTimePageEdit, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_CPE_CP_ColorSetting", DispStr_Dlg_CPE_CP_ColorSetting, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_CPE_SS_ColorSetting", DispStr_Dlg_CPE_SS_ColorSetting, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_DistributionNumEdit", DispStr_Dlg_DistributionNumEdit, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Property_6", DispStr_Property_6, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_ColorAdjust", DispStr_Dlg_ColorAdjust, DISP_FILL_COLOR_ADJUST, DISP_PICK_NONE},
    {"Dlg_ColorAdjust", DispStr_Dlg_ColorAdjust_147, DISP_FILL_COLOR_ADJUST, DISP_PICK_NONE},
    {"Dlg_ColorAdjust", DispStr_Dlg_ColorAdjust_189, DISP_FILL_COLOR_ADJUST, DISP_PICK_NONE},
    {"Dlg_ColorAdjust", DispStr_Dlg_ColorAdjust_148, DISP_FILL_COLOR_ADJUST, DISP_PICK_NONE},
    {"Dlg_ColorAdjust", DispStr_Dlg_ColorAdjust_149, DISP_FILL_COLOR_ADJUST, DISP_PICK_NONE},
    {"Dlg_ColorAdjust", DispStr_Dlg_ColorAdjust_162, DISP_FILL_COLOR_ADJUST, DISP_PICK_NONE},
    {"Dlg_ColorAdjust_T1", DispStr_Dlg_ColorAdjust_T1, DISP_FILL_COLOR_ADJUST, DISP_PICK_NONE},
    {"Dlg_ICM", DispStr_Dlg_ICM, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_ColorSetting", DispStr_Dlg_ColorSetting, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_ManageProfile", DispStr_Dlg_ManageProfile, DISP_FILL_ALWAYS, DISP_PICK_PROFILE_COLUMNS},
    {"Dlg_FontSetting", DispStr_Dlg_FontSetting, DISP_FILL_ALWAYS, DISP_PICK_FONT},
    {"Property_Other", DispStr_Property_Other, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_VersionInfo", DispStr_Dlg_VersionInfo, DISP_FILL_ALWAYS, DISP_PICK_VERSION},
    {"Property_13", DispStr_Property_13, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_UserAuthenticationSetting", DispStr_Dlg_UserAuthenticationSetting, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_AccountTrackSetting", DispStr_Dlg_AccountTrackSetting, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_EmailAddressSetting", DispStr_Dlg_EmailAddressSetting, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Property_10", DispStr_Property_10, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_PaperSourceTraySetting", DispStr_Dlg_PaperSourceTraySetting, DISP_FILL_ALWAYS, DISP_PICK_TRAY_COLUMNS},
    {"Dlg_PaperSourceTraySetting", DispStr_Dlg_PaperSourceTraySetting, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_AcquisitionSetting", DispStr_Dlg_AcquisitionSetting, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Property_11", DispStr_Property_11, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_CustomPaper", DispStr_Dlg_CustomPaper, DISP_FILL_ALWAYS, DISP_PICK_NONE},
    {"Dlg_Consumables", DispStr_Dlg_Consumables, DISP_FILL_ALWAYS, DISP_PICK_NONE},
};
// The fill list has no end row, unlike the tables it points to, so a loop over it needs this
// count. ARRAYSIZE works here because the initialiser above gives the array its bound, and the
// count follows when entries are added or removed.
const DWORD kDispStringFillCount = ARRAYSIZE(kDispStringFills);
