// The static table of the constraint items' rows: per setting control its dialogs, control id
// and kind, keyword (radio buttons: with the value they stand for), information icon and the
// controls enabled and disabled with it. Row order is item order; "OptionSetting" stands for one
// item per device option. Rows whose control is not on a template of this driver carry control 0.
#include "constraint_items.h"

// {dialogs}, control, kind, keyword, value, icon, {related}, outside list
UiItemRow UiItemTable[UI_ITEM_ROWS + 1] = {
    {{100}, 1138, 1, "OutputMethod", "", 1140, {1136}, 0},   // 0
    {{100}, 1285, 6, "UserSetting", "", 0, {}, 0},   // 1
    {{100}, 1020, 3, "Orientation", "Portrait", 0, {1063}, 0},   // 2
    {{100}, 1023, 3, "Orientation", "Landscape", 0, {1063}, 0},   // 3
    {{100}, 1000, 1, "PaperSize", "", 0, {1001}, 0},   // 4
    {{100}, 1040, 1, "OutPaperSize", "", 0, {1036}, 0},   // 5
    {{100}, 1227, 3, "Zoom", "ZoomAuto", 1115, {}, 0},   // 6
    {{100}, 1228, 3, "Zoom", "ZoomManual", 0, {}, 0},   // 7
    {{100}, 1033, 4, "ZoomValue", "", 0, {1206, 1067}, 0},   // 8
    {{100}, 1011, 4, "Copies", "", 2260, {1012, 1064, 1126}, 0},   // 9
    {{100}, 1014, 5, "Collate", "", 1111, {}, 0},   // 10
    {{100}, 1018, 5, "JobOffset", "", 2242, {}, 0},   // 11
    {{100}, 1006, 1, "InTray", "", 1110, {1008}, 0},   // 12
    {{100}, 1898, 6, "PaperSettingAuto", "", 0, {}, 0},   // 13
    {{100}, 1287, 6, "PaperSourceTraySetting", "", 0, {}, 0},   // 14
    {{100, 130, 164}, 1003, 1, "MediaType", "", 1108, {1005}, 0},   // 15
    {{130, 164}, 1003, 1, "MediaType_Tray1", "", 0, {1005}, 0},   // 16
    {{130, 164}, 1003, 1, "MediaType_Tray2", "", 0, {1005}, 0},   // 17
    {{130, 164}, 1003, 1, "MediaType_Tray3", "", 0, {1005}, 0},   // 18
    {{130, 164}, 1003, 1, "MediaType_Tray4", "", 0, {1005}, 0},   // 19
    {{130, 164}, 1003, 1, "MediaType_LCT", "", 0, {1005}, 0},   // 20
    {{130, 164}, 1003, 1, "MediaType_Manual", "", 0, {1005}, 0},   // 21
    {{100}, 1193, 5, "PaperOption1", "", 1195, {}, 0},   // 22
    {{100}, 1194, 5, "PaperOption2", "", 1196, {}, 0},   // 23
    {{100}, 2170, 6, "AuthenticationSetting", "", 2504, {}, 0},   // 24
    {{151}, 1336, 4, "UserPaper_Width", "", 0, {1338, 1379, 1273}, 0},   // 25
    {{151}, 1337, 4, "UserPaper_Length", "", 0, {1339, 1380, 1411}, 0},   // 26
    {{151}, 0, 4, "OutUserPaper_Width", "", 0, {}, 0},   // 27
    {{151}, 0, 4, "OutUserPaper_Length", "", 0, {}, 0},   // 28
    {{151}, 1240, 3, "UserPaper_Unit", "UserPaper_MM", 0, {}, 0},   // 29
    {{151}, 1241, 3, "UserPaper_Unit", "UserPaper_Inch", 0, {}, 0},   // 30
    {{130, 164}, 1086, 1, "MediaWeight", "", 0, {1084}, 0},   // 31
    {{130, 164}, 1091, 1, "MediaColor", "", 0, {1089}, 0},   // 32
    {{130, 164}, 1094, 1, "MediaPrePunched", "", 0, {1097}, 0},   // 33
    {{130}, 1899, 6, "DevStatusCopy", "", 0, {}, 0},   // 34
    {{132}, 2027, 4, "SecPassword", "", 0, {1340}, 0},   // 35
    {{132}, 1424, 4, "SecurePrintId", "", 0, {1394}, 0},   // 36
    {{132}, 1421, 4, "BoxFileName", "", 0, {1396}, 0},   // 37
    {{132}, 1419, 4, "BoxNum", "", 0, {1341}, 0},   // 38
    {{2171}, 2174, 6, "AuthenticationSVSetting", "", 0, {}, 0},   // 39
    {{2171}, 2177, 6, "Verify", "", 0, {}, 0},   // 40
    {{2178}, 2180, 1, "ServerSetting", "", 0, {2179}, 0},   // 41
    {{2178}, 2182, 4, "TreeDomainName", "", 0, {2181}, 0},   // 42
    {{2178}, 2184, 4, "ExpenseCode", "", 0, {2183}, 0},   // 43
    {{2178}, 2186, 4, "ExpenseCodePassword", "", 0, {2185}, 0},   // 44
    {{101}, 1779, 5, "Nup", "", 1112, {}, 0},   // 45
    {{101, 116}, 1025, 1, "Nup_op", "", 0, {}, 0},   // 46
    {{101}, 1124, 6, "SetNupStyle", "", 1125, {}, 0},   // 47
    {{101}, 1296, 5, "Combination", "", 2210, {}, 0},   // 48
    {{101}, 1031, 1, "Combination_op", "", 0, {}, 0},   // 49
    {{101}, 1289, 5, "Rotate180", "", 0, {}, 0},   // 50
    {{101}, 1290, 5, "SaveBlankPaper", "", 2279, {}, 0},   // 51
    {{101}, 1294, 5, "Chapter", "", 2211, {}, 0},   // 52
    {{101}, 1286, 1, "DoubleSides", "", 1113, {1065}, 0},   // 53
    {{101}, 1230, 5, "AdhesiveBind", "", 2209, {}, 0},   // 54
    {{101}, 1128, 6, "DriverBooklet", "", 0, {}, 0},   // 55
    {{101}, 1046, 1, "BindingEdge", "", 2223, {1049}, 0},   // 56
    {{101}, 1288, 5, "BindingShift", "", 2224, {}, 0},   // 57
    {{101}, 1052, 6, "SetBindingShift", "", 0, {}, 0},   // 58
    {{101}, 1291, 5, "ImageShift", "", 2212, {}, 0},   // 59
    {{101}, 1212, 6, "SetImageShift", "", 0, {}, 0},   // 60
    {{101}, 1204, 6, "PrintPositionSetting", "", 0, {}, 0},   // 61
    {{116}, 1405, 1, "NupStyle", "", 1407, {1404}, 0},   // 62
    {{116}, 1837, 5, "BorderLine", "", 0, {}, 0},   // 63
    {{116}, 1578, 1, "BorderLine_op", "", 0, {}, 0},   // 64
    {{116}, 1580, 5, "PosterMarginLine", "", 0, {}, 0},   // 65
    {{134}, 1590, 1, "BookletBinding", "", 0, {1586}, 0},   // 66
    {{116}, 0, 5, "BookletBorder", "", 0, {}, 0},   // 67
    {{117}, 1242, 3, "BindShift_Mode", "BindShift_Parallel", 0, {}, 0},   // 68
    {{117}, 1243, 3, "BindShift_Mode", "BindShift_Auto", 0, {}, 0},   // 69
    {{117}, 1362, 4, "BindShift_Front", "", 0, {1364, 1343, 1347}, 0},   // 70
    {{117}, 1365, 4, "BindShift_Back", "", 1399, {1367, 1345, 1348}, 0},   // 71
    {{117}, 1423, 5, "BindShift_Same", "", 0, {}, 0},   // 72
    {{117}, 1240, 3, "BindShift_Unit", "BindShift_MM", 0, {}, 0},   // 73
    {{117}, 1241, 3, "BindShift_Unit", "BindShift_Inch", 0, {}, 0},   // 74
    {{182}, 1240, 3, "ImgShiftMFP_Unit", "ImgShiftMFP_MM", 0, {}, 0},   // 75
    {{182}, 1241, 3, "ImgShiftMFP_Unit", "ImgShiftMFP_Inch", 0, {}, 0},   // 76
    {{182}, 1244, 3, "ImgShiftMFP_Setup", "ImgShiftMFP_Driver", 0, {}, 0},   // 77
    {{182}, 1245, 3, "ImgShiftMFP_Setup", "ImgShiftMFP_Printer", 0, {}, 0},   // 78
    {{182}, 1246, 3, "ImgShiftMFP_FrontH_op", "ImgShiftMFP_FrontL", 0, {}, 0},   // 79
    {{182}, 1247, 3, "ImgShiftMFP_FrontH_op", "ImgShiftMFP_FrontR", 0, {}, 0},   // 80
    {{182}, 1258, 4, "ImgShiftMFP_FrontH", "", 0, {1259, 1257}, 0},   // 81
    {{182}, 1248, 3, "ImgShiftMFP_FrontV_op", "ImgShiftMFP_FrontT", 0, {}, 0},   // 82
    {{182}, 1249, 3, "ImgShiftMFP_FrontV_op", "ImgShiftMFP_FrontB", 0, {}, 0},   // 83
    {{182}, 1269, 4, "ImgShiftMFP_FrontV", "", 0, {1256, 1261}, 0},   // 84
    {{136}, 0, 4, "ImgShiftMFP_FrontI", "", 0, {}, 0},   // 85
    {{136}, 0, 4, "ImgShiftMFP_FrontO", "", 0, {}, 0},   // 86
    {{182}, 1250, 3, "ImgShiftMFP_BackH_op", "ImgShiftMFP_BackL", 0, {}, 0},   // 87
    {{182}, 1251, 3, "ImgShiftMFP_BackH_op", "ImgShiftMFP_BackR", 0, {}, 0},   // 88
    {{182}, 1265, 4, "ImgShiftMFP_BackH", "", 0, {1266, 1264}, 0},   // 89
    {{182}, 1252, 3, "ImgShiftMFP_BackV_op", "ImgShiftMFP_BackT", 0, {}, 0},   // 90
    {{182}, 1253, 3, "ImgShiftMFP_BackV_op", "ImgShiftMFP_BackB", 0, {}, 0},   // 91
    {{182}, 1363, 4, "ImgShiftMFP_BackV", "", 0, {1649, 1268}, 0},   // 92
    {{136}, 0, 4, "ImgShiftMFP_BackI", "", 0, {}, 0},   // 93
    {{136}, 0, 4, "ImgShiftMFP_BackO", "", 0, {}, 0},   // 94
    {{182}, 1607, 5, "ImgShiftMFP_Auto", "", 0, {}, 0},   // 95
    {{163}, 1892, 3, "PrintPosition", "PrnPos_TopEdge", 1891, {}, 0},   // 96
    {{163}, 1893, 3, "PrintPosition", "PrnPos_Center", 0, {}, 0},   // 97
    {{163}, 1894, 3, "PrintPosition", "PrnPos_BackEdge", 0, {}, 0},   // 98
    {{110}, 1026, 5, "Staple", "", 2197, {1047}, 0},   // 99
    {{110}, 1047, 1, "Staple_op", "", 0, {}, 0},   // 100
    {{110}, 1029, 5, "HolePunch", "", 2198, {}, 0},   // 101
    {{110}, 1050, 1, "HolePunch_op", "", 0, {}, 0},   // 102
    {{110}, 1780, 5, "CenterStaple", "", 2200, {}, 0},   // 103
    {{110}, 1781, 5, "CenterErase", "", 2201, {}, 0},   // 104
    {{110}, 1179, 1, "OutputTray", "", 2204, {1177}, 0},   // 105
    {{110}, 1144, 1, "OutputOrder", "", 2205, {1142}, 0},   // 106
    {{110}, 1037, 5, "Folding", "", 2199, {}, 0},   // 107
    {{110}, 1053, 1, "Folding_op", "", 0, {}, 0},   // 108
    {{110}, 1044, 5, "Trim", "", 2202, {}, 0},   // 109
    {{110}, 1182, 5, "DivideOutput", "", 2203, {}, 0},   // 110
    {{110}, 1184, 4, "DivideFinish", "", 0, {1185, 1021}, 0},   // 111
    {{110}, 1183, 5, "PileMode", "", 2207, {}, 0},   // 112
    {{110}, 1055, 5, "Tandem", "", 2208, {}, 0},   // 113
    {{110}, 2304, 5, "PerfectBinding", "", 2303, {}, 0},   // 114
    {{110}, 2305, 6, "SetPerfectBinding", "", 0, {}, 0},   // 115
    {{110}, 2306, 5, "TABImageShift", "", 0, {}, 0},   // 116
    {{110}, 2307, 6, "SetTABImageShift", "", 0, {}, 0},   // 117
    {{110}, 2118, 1, "PaperArrangement", "", 2206, {2117}, 0},   // 118
    {{113}, 1148, 5, "FrontCover", "", 1217, {}, 0},   // 119
    {{113}, 1305, 1, "FrontCover_op", "", 0, {}, 0},   // 120
    {{113}, 1311, 1, "FCoverTray", "", 1151, {1308}, 0},   // 121
    {{113}, 1150, 5, "BackCover", "", 1152, {}, 0},   // 122
    {{113}, 1314, 1, "BackCover_op", "", 0, {}, 0},   // 123
    {{113}, 1316, 1, "BCoverTray", "", 1153, {1315}, 0},   // 124
    {{113}, 1214, 5, "OHP_Interleave", "", 1154, {1320}, 0},   // 125
    {{113}, 1320, 1, "OHP_Interleave_op", "", 1154, {}, 0},   // 126
    {{113}, 1322, 1, "OHPIntTray", "", 1155, {1321}, 0},   // 127
    {{113}, 1159, 5, "PerPageSetting", "", 2214, {}, 0},   // 128
    {{113}, 1222, 1, "PerPageSetting_op", "", 0, {}, 0},   // 129
    {{113}, 1215, 6, "PerPageEdit", "", 0, {}, 0},   // 130
    {{113}, 1216, 5, "PIFrontCover", "", 2277, {}, 0},   // 131
    {{113}, 1325, 1, "PIFrontCover_op", "", 0, {}, 0},   // 132
    {{113}, 1157, 5, "PIBackCover", "", 2278, {}, 0},   // 133
    {{113}, 1328, 1, "PIBackCover_op", "", 0, {}, 0},   // 134
    {{137}, 1092, 1, "PerPageListName", "", 0, {}, 0},   // 135
    {{137}, 1095, 6, "PerPageListNameEdit", "", 0, {}, 0},   // 136
    {{137}, 1102, 6, "PerPageListAdd", "", 0, {}, 0},   // 137
    {{137}, 1098, 6, "PerPageListDelete", "", 0, {}, 0},   // 138
    {{137}, 1109, 6, "PerPageTabPaperSetting", "", 0, {}, 0},   // 139
    {{137}, 1614, 4, "PerPageNumber", "", 0, {1613}, 0},   // 140
    {{137}, 1107, 6, "PerPagePunchSetting", "", 0, {}, 0},   // 141
    {{137}, 1100, 6, "PerPageStapleSetting", "", 0, {}, 0},   // 142
    {{137}, 1609, 2, "PerPageSettingChange", "", 0, {}, 0},   // 143
    {{137}, 1676, 1, "PerPageTabPosition", "", 0, {}, 0},   // 144
    {{137}, 1146, 4, "PerPageCaption", "", 0, {}, 0},   // 145
    {{137}, 1620, 6, "PerPageCaptionDetail", "", 0, {}, 0},   // 146
    {{138}, 1626, 4, "PerPageEditListName", "", 0, {1623}, 0},   // 147
    {{139}, 1050, 1, "PerPagePunch", "", 0, {1628}, 0},   // 148
    {{153}, 1047, 1, "PerPageStaple", "", 0, {1838}, 0},   // 149
    {{140}, 1000, 1, "TabPaperPaperSize", "", 0, {1637}, 0},   // 150
    {{140}, 1002, 1, "TabPaperNumofTab", "", 0, {1638}, 0},   // 151
    {{140}, 1645, 4, "TabPaperSpaceAbove", "", 0, {1646, 1642}, 0},   // 152
    {{140}, 1650, 4, "TabPaperSpaceBelow", "", 0, {1651, 1648}, 0},   // 153
    {{140}, 1654, 4, "TabPaperGap", "", 0, {1659, 1653}, 0},   // 154
    {{140}, 1656, 4, "TabPaperTextPosition", "", 0, {1658, 1657}, 0},   // 155
    {{141}, 1664, 1, "TabTextOrientation", "", 0, {1663}, 0},   // 156
    {{141}, 1665, 1, "TabTextPositionV", "", 0, {1666}, 0},   // 157
    {{141}, 1004, 1, "TabTextPositionH", "", 0, {1641}, 0},   // 158
    {{141}, 1669, 1, "TabTextFontName", "", 0, {1668}, 0},   // 159
    {{141}, 1671, 1, "TabTextFontStyle", "", 0, {1670}, 0},   // 160
    {{141}, 1672, 4, "TabTextFontSize", "", 0, {1673, 1644}, 0},   // 161
    {{137}, 1539, 8, "PerPageSettingList", "", 0, {}, 0},   // 162
    {{137}, 1610, 7, "PerPageListPrintType", "", 0, {1616}, 0},   // 163
    {{137}, 1610, 7, "PerPageListTabPaper", "", 0, {1616}, 0},   // 164
    {{137}, 1610, 7, "PerPageListPaperSrc", "", 0, {1616}, 0},   // 165
    {{137}, 1610, 7, "PerPageListStaple", "", 0, {1616}, 0},   // 166
    {{137}, 1610, 7, "PerPageListStapleEnd", "", 0, {1616}, 0},   // 167
    {{137}, 1610, 7, "PerPageListHolePunch", "", 0, {1616}, 0},   // 168
    {{104}, 1208, 5, "Watermark", "", 2215, {}, 0},   // 169
    {{104}, 1280, 2, "Watermark_op", "", 0, {}, 0},   // 170
    {{104}, 1255, 6, "WM_AddEdit", "", 0, {}, 0},   // 171
    {{111}, 1056, 5, "WM_Transparent", "", 0, {}, 0},   // 172
    {{111}, 1054, 5, "WM_FirstPage", "", 0, {}, 0},   // 173
    {{111}, 1234, 5, "WM_Repeat", "", 0, {}, 0},   // 174
    {{104}, 1202, 5, "HeaderFooter", "", 2194, {}, 0},   // 175
    {{104}, 1162, 6, "HeaderFooterDetail", "", 0, {}, 0},   // 176
    {{104}, 2338, 5, "Numbering", "", 2340, {}, 0},   // 177
    {{104}, 2339, 6, "NumberingDetail", "", 2523, {}, 0},   // 178
    {{104}, 1164, 5, "CopyProtect", "", 2191, {}, 0},   // 179
    {{104}, 1166, 6, "CopyProtectDetail", "", 0, {}, 0},   // 180
    {{104}, 1205, 5, "Overlay", "", 1219, {}, 0},   // 181
    {{104}, 1326, 2, "Overlay_op", "", 0, {}, 0},   // 182
    {{104}, 1276, 5, "Ovl_Create", "", 2216, {}, 0},   // 183
    {{104}, 0, 6, "Ovl_Browse", "", 0, {}, 0},   // 184
    {{104}, 1279, 6, "Ovl_Info", "", 0, {}, 0},   // 185
    {{104}, 0, 6, "Ovl_Del", "", 0, {}, 0},   // 186
    {{104}, 1272, 1, "Ovl_Pages", "", 0, {}, 0},   // 187
    {{104}, 1275, 1, "Ovl_Placement", "", 0, {}, 0},   // 188
    {{111}, 1677, 4, "WM_Name", "", 0, {1682}, 0},   // 189
    {{111}, 1678, 4, "WM_String", "", 0, {1683}, 0},   // 190
    {{111}, 1602, 6, "WM_Add", "", 2217, {}, 0},   // 191
    {{111}, 1684, 6, "WM_Delete", "", 2218, {}, 0},   // 192
    {{111}, 1350, 1, "WM_Font", "", 0, {1685}, 0},   // 193
    {{111}, 1352, 1, "WM_Style", "", 0, {1686}, 0},   // 194
    {{111}, 1351, 1, "WM_Color", "", 0, {1687}, 0},   // 195
    {{111}, 1689, 4, "WM_Size", "", 0, {1349, 1688}, 0},   // 196
    {{111}, 1692, 1, "WM_Box", "", 0, {1691}, 0},   // 197
    {{111}, 1443, 4, "WM_Pos_X", "", 0, {1444, 1442}, 0},   // 198
    {{111}, 1447, 4, "WM_Pos_Y", "", 0, {1448, 1446}, 0},   // 199
    {{111}, 1342, 6, "WM_Pos_Center", "", 0, {}, 0},   // 200
    {{111}, 1344, 4, "WM_Angle", "", 0, {1346, 1383}, 0},   // 201
    {{111}, 1581, 5, "WM_Sharing", "", 2219, {}, 0},   // 202
    {{142}, 1579, 5, "HF_Numbering", "", 0, {}, 0},   // 203
    {{142}, 1706, 1, "HF_Type", "", 0, {1705}, 0},   // 204
    {{142}, 1708, 1, "HF_PagetoPrint", "", 0, {1710}, 0},   // 205
    {{142}, 1714, 4, "HF_StartNumber", "", 0, {1715, 1712}, 0},   // 206
    {{142}, 1039, 1, "HF_Color", "", 0, {1717}, 0},   // 207
    {{142}, 1583, 5, "HF_DateTime", "", 0, {}, 0},   // 208
    {{142}, 1045, 1, "HF_DatePagetoPrint", "", 0, {1041}, 0},   // 209
    {{142}, 1585, 5, "HF_PageNumber", "", 0, {}, 0},   // 210
    {{142}, 1051, 1, "HF_PrintPage", "", 0, {1048}, 0},   // 211
    {{142}, 1370, 4, "HF_StartPage", "", 0, {1376, 1604}, 0},   // 212
    {{142}, 1372, 4, "HF_PageStartNumber", "", 0, {1378, 1606}, 0},   // 213
    {{144}, 0, 5, "CP_StampText", "", 0, {}, 0},   // 214
    {{144}, 0, 3, "CP_StampType", "CP_FixedStamp", 0, {}, 0},   // 215
    {{144}, 0, 3, "CP_StampType", "CP_RecordStamp", 0, {}, 0},   // 216
    {{144}, 0, 1, "CP_FixedStamp_op", "", 0, {}, 0},   // 217
    {{144}, 0, 1, "CP_RegistStamp_op", "", 0, {}, 0},   // 218
    {{144}, 0, 5, "CP_DateTime", "", 0, {}, 0},   // 219
    {{144}, 0, 5, "CP_SerialNumber", "", 0, {}, 0},   // 220
    {{144}, 0, 1, "CP_Color", "", 0, {}, 0},   // 221
    {{144}, 0, 1, "CP_Pattern", "", 0, {}, 0},   // 222
    {{144}, 0, 1, "CP_PatternSize", "", 0, {}, 0},   // 223
    {{144}, 0, 1, "CP_PatternOverWrite", "", 0, {}, 0},   // 224
    {{144}, 0, 1, "CP_Angle", "", 0, {}, 0},   // 225
    {{127}, 1564, 6, "OvlForm_Add", "", 0, {}, 0},   // 226
    {{127}, 1565, 6, "OvlForm_AddAll", "", 0, {}, 0},   // 227
    {{127}, 1566, 6, "OvlForm_Remove", "", 0, {}, 0},   // 228
    {{127}, 1569, 6, "OvlForm_New", "", 0, {}, 0},   // 229
    {{127}, 1572, 4, "OvlForm_FileName", "", 0, {1571}, 0},   // 230
    {{127}, 1574, 4, "OvlForm_FormName", "", 0, {1573}, 0},   // 231
    {{127}, 1619, 1, "OvlForm_Location", "", 1643, {1617}, 0},   // 232
    {{105}, 1833, 1, "SelectColor", "", 2280, {1832}, 0},   // 233
    {{105}, 1835, 1, "TwoColors", "", 0, {1834}, 0},   // 234
    {{105}, 1060, 3, "SelectColor_RB", "FullColor", 0, {}, 0},   // 235
    {{105}, 1061, 3, "SelectColor_RB", "Grayscale", 2220, {}, 0},   // 236
    {{105}, 1295, 6, "ColorAdjustment", "", 0, {}, 0},   // 237
    {{105}, 1028, 2, "ColorSetting", "", 1117, {1019}, 0},   // 238
    {{105}, 1007, 6, "Color_Detail", "", 1119, {}, 0},   // 239
    {{105}, 1013, 1, "Resolution", "", 1297, {1165}, 0},   // 240
    {{105}, 1307, 1, "Pattern", "", 0, {1304}, 0},   // 241
    {{105}, 1300, 1, "ImageCompression", "", 0, {1299}, 0},   // 242
    {{105}, 1298, 5, "GlossyMode", "", 2213, {}, 0},   // 243
    {{105}, 1009, 5, "TonerSave", "", 1167, {}, 0},   // 244
    {{105}, 2256, 5, "Point4Character", "", 2257, {}, 0},   // 245
    {{105}, 2258, 5, "DiminBarcode", "", 2259, {}, 0},   // 246
    {{105}, 1310, 5, "ColorSeparation", "", 1168, {}, 0},   // 247
    {{105}, 1301, 6, "FontSetting", "", 0, {}, 0},   // 248
    {{146, 147}, 1453, 4, "ColAdj_Brightness", "", 2231, {1454, 1455, 1452, 1733, 1456, 1457}, 0},   // 249
    {{146, 147}, 1459, 4, "ColAdj_Contrast", "", 0, {1460, 1458}, 0},   // 250
    {{146, 147}, 1478, 4, "ColAdj_Saturation", "", 0, {1479, 1470}, 0},   // 251
    {{146}, 1740, 3, "ColAdj_Object", "ColAdj_AllObject", 0, {}, 0},   // 252
    {{146}, 1741, 3, "ColAdj_Object", "ColAdj_EachObject", 0, {}, 0},   // 253
    {{146}, 0, 1, "ColAdj_EachObject_op", "", 0, {}, 0},   // 254
    {{146, 147}, 1744, 1, "ColAdj_ColorMatchType", "", 2281, {1742}, 0},   // 255
    {{148}, 1756, 4, "ColAdj_Cyan", "", 0, {1757, 1754}, 0},   // 256
    {{148}, 1761, 4, "ColAdj_Magenta", "", 0, {1762, 1759}, 0},   // 257
    {{148}, 1771, 4, "ColAdj_Yellow", "", 0, {1772, 1766}, 0},   // 258
    {{148}, 1487, 4, "ColAdj_Black", "", 0, {1488, 1481}, 0},   // 259
    {{146, 149}, 1777, 1, "ColAdj_PureBlack", "", 2282, {1776}, 0},   // 260
    {{146, 149}, 1748, 1, "ColAdj_Screen", "", 0, {1746}, 0},   // 261
    {{146, 149}, 1752, 1, "ColAdj_Smoothing", "", 2221, {1750}, 0},   // 262
    {{146, 162}, 1887, 1, "ColAdj_MatchBalance", "", 0, {1883}, 0},   // 263
    {{146, 162}, 1889, 1, "ColAdj_ScreenSmooth", "", 0, {1885}, 0},   // 264
    {{125}, 1634, 1, "RGBProf", "", 1636, {1632}, 0},   // 265
    {{122, 123, 124, 128}, 1504, 1, "Img_RGBProf", "", 1503, {1502}, 0},   // 266
    {{122, 123, 124, 125, 128}, 1354, 1, "Img_RGBColorMatch", "", 1402, {1468}, 0},   // 267
    {{122, 123, 128}, 1335, 1, "Img_RGBGray", "", 1403, {1469}, 0},   // 268
    {{128}, 1599, 1, "Img_Destination", "", 0, {1597}, 0},   // 269
    {{122, 123, 124, 125, 128}, 1332, 1, "Img_Halftone", "", 1505, {1471}, 0},   // 270
    {{122, 123, 124, 128}, 1509, 1, "Text_RGBProf", "", 1508, {1507}, 0},   // 271
    {{122, 123, 124, 125, 128}, 1353, 1, "Text_RGBColorMatch", "", 1400, {1465}, 0},   // 272
    {{122, 123, 124, 125, 128}, 1334, 1, "Text_RGBGray", "", 1401, {1466}, 0},   // 273
    {{128}, 1592, 1, "Text_Destination", "", 0, {1589}, 0},   // 274
    {{122, 123, 124, 125, 128}, 1330, 1, "Text_Halftone", "", 1510, {1467}, 0},   // 275
    {{122, 123, 124, 125}, 1477, 3, "Graphics", "Graph_MatchImage", 0, {}, 0},   // 276
    {{122, 123, 124, 125}, 1475, 3, "Graphics", "Graph_MatchText", 0, {}, 0},   // 277
    {{128}, 1513, 1, "Graph_RGBProf", "", 1512, {1511}, 0},   // 278
    {{128}, 1516, 1, "Graph_RGBColorMatch", "", 1515, {1514}, 0},   // 279
    {{128}, 1519, 1, "Graph_RGBGray", "", 1518, {1517}, 0},   // 280
    {{128}, 1584, 1, "Graph_Destination", "", 0, {1582}, 0},   // 281
    {{128}, 1522, 1, "Graph_Halftone", "", 1521, {1520}, 0},   // 282
    {{2506, 2505}, 2509, 5, "Img_Edge", "", 0, {}, 0},   // 283
    {{2506, 2505}, 2510, 5, "Text_Edge", "", 0, {}, 0},   // 284
    {{2506, 2505}, 2511, 5, "Graph_Edge", "", 0, {}, 0},   // 285
    {{129}, 1355, 3, "ICM_Method", "ICM_Host", 0, {}, 0},   // 286
    {{129}, 1356, 3, "ICM_Method", "ICM_Printer", 0, {}, 0},   // 287
    {{129}, 1357, 3, "ICM_Method", "ICM_PrinterCalib", 1464, {}, 0},   // 288
    {{129}, 1358, 3, "ICM_Intent", "ICM_Pictures", 0, {}, 0},   // 289
    {{129}, 1359, 3, "ICM_Intent", "ICM_Graphics", 0, {}, 0},   // 290
    {{129}, 1360, 3, "ICM_Intent", "ICM_Proof", 0, {}, 0},   // 291
    {{129}, 1361, 3, "ICM_Intent", "ICM_Match", 0, {}, 0},   // 292
    {{121}, 1491, 1, "FontDownload", "", 0, {1490}, 0},   // 293
    {{121}, 1492, 5, "FontSubstitute", "", 0, {}, 0},   // 294
    {{121}, 1499, 4, "TrueTypeFont", "", 0, {1498}, 0},   // 295
    {{121}, 1283, 1, "PrinterFont", "", 0, {1500}, 0},   // 296
    {{161}, 1866, 5, "UserAuthentication", "", 0, {}, 0},   // 297
    {{161}, 1867, 6, "UserAuthenticationSetting", "", 0, {}, 0},   // 298
    {{161}, 1229, 5, "AccountTrack", "", 0, {}, 0},   // 299
    {{161}, 1220, 6, "AccountTrackSetting", "", 0, {}, 0},   // 300
    {{161}, 1875, 4, "DepartmentPassword", "", 0, {1868}, 0},   // 301
    {{187}, 1218, 5, "EmailNotify", "", 0, {}, 0},   // 302
    // The e-mail dialog shows the address too, with its information icon.
    {{187, 159}, 1880, 4, "EmailAddress", "", 1881, {}, 0},   // 303
    {{2171}, 1871, 3, "UserAuthentication_RB", "PublicUser", 0, {}, 0},   // 304
    {{2171}, 1872, 3, "UserAuthentication_RB", "RecipientUser", 0, {}, 0},   // 305
    {{158}, 1874, 4, "RecipientUserName", "", 0, {1873}, 0},   // 306
    {{158}, 2028, 4, "RecipientPassword", "", 0, {1340}, 0},   // 307
    {{160}, 1870, 4, "DepartmentName", "", 0, {1876}, 0},   // 308
    {{160}, 2029, 4, "DepartmentPassword", "", 0, {1340}, 0},   // 309
    {{156}, 1081, 1, "OptionSetting", "", 2502, {1079}, 0},   // 310
    {{156}, 1844, 8, "MediaTypeList_Tray", "", 0, {}, 0},   // 311
    {{156}, 1847, 6, "MediaTypeInfoSetting", "", 0, {}, 0},   // 312
    {{156}, 1062, 6, "RefreshOption", "", 0, {}, 0},   // 313
    {{156}, 1858, 6, "AcquisitionSetting", "", 0, {}, 0},   // 314
    {{156}, 2187, 5, "EncryptionKey", "", 2222, {}, 0},   // 315
    {{156}, 2188, 4, "EncryptionKey_op", "", 0, {}, 0},   // 316
    {{156}, 1841, 1, "Lookglass", "", 2502, {}, 0},   // 317
    {{156}, 1842, 6, "StartUp", "", 0, {}, 0},   // 318
    {{155, 165, 166}, 0, 1, "MediaType_Size", "", 0, {}, 0},   // 319
    {{155, 165, 166}, 0, 1, "MediaType_Orientation", "", 0, {}, 0},   // 320
    {{155, 165, 166}, 0, 1, "MediaType_Paper", "", 0, {}, 0},   // 321
    {{155, 165, 166}, 0, 1, "MediaType_Weight", "", 0, {}, 0},   // 322
    {{155, 165, 166}, 0, 1, "MediaType_Color", "", 0, {}, 0},   // 323
    {{155, 165, 166}, 0, 1, "MediaType_Hole", "", 0, {}, 0},   // 324
    {{154}, 1851, 5, "AutoAcquisition", "", 0, {}, 0},   // 325
    {{187}, 2261, 5, "OverlayForPPT", "", 2262, {}, 0},   // 326
    {{187}, 2527, 5, "RectOutMode", "", 2528, {}, 0},   // 327
    {{154}, 1852, 3, "DestCustomize", "DestPrinterPort", 0, {}, 0},   // 328
    {{154}, 1855, 3, "DestCustomize", "DestPrinterName", 0, {}, 0},   // 329
    {{154}, 1857, 4, "DestPrinterName_op", "", 0, {}, 0},   // 330
    {{157}, 1106, 5, "DisplayConstMsg", "", 0, {}, 0},   // 331
    {{157}, 1238, 5, "UseServerForm", "", 2503, {}, 0},   // 332
    {{157}, 1864, 5, "FirstSheetAll", "", 0, {}, 0},   // 333
    {{157}, 1863, 5, "HardSecurityMode", "", 2534, {}, 0},   // 334
    // The two authentication boxes stand on the Settings page: bound there, rules can grey them.
    {{157}, 2189, 5, "VerifyAuthentic", "", 0, {}, 0},   // 335
    {{157}, 2190, 5, "PopupAuthenticDlg", "", 0, {}, 0},   // 336
    {{115}, 1547, 2, "CustomPaperList", "", 1548, {1546}, 0},   // 337
    {{115}, 1549, 6, "Paper_Add", "", 0, {}, 0},   // 338
    {{115}, 1550, 6, "Paper_Del", "", 0, {}, 0},   // 339
    {{115}, 1553, 4, "Paper_Name", "", 0, {1552}, 0},   // 340
    {{115}, 1555, 4, "Paper_Width", "", 0, {1556, 1554, 1557}, 0},   // 341
    {{115}, 1559, 4, "Paper_Length", "", 0, {1560, 1558, 1561}, 0},   // 342
    {{115}, 1240, 3, "Paper_Unit", "Paper_MM", 0, {}, 0},   // 343
    {{115}, 1241, 3, "Paper_Unit", "Paper_Inch", 0, {}, 0},   // 344
    {{168}, 1904, 5, "EditEasy_Sharing", "", 0, {}, 0},   // 345
    {{168}, 1911, 6, "EditEasy_Import", "", 0, {}, 0},   // 346
    {{167}, 1904, 5, "SaveEasy_Sharing", "", 0, {}, 0},   // 347
    {{2145}, 2147, 3, "CPE_CompositeMethod", "CPE_CopyProtect", 0, {}, 0},   // 348
    {{2145}, 2148, 3, "CPE_CompositeMethod", "CPE_Stamp", 0, {}, 0},   // 349
    {{2103, 2145}, 2105, 1, "CPE_SS_Color", "", 0, {2104}, 0},   // 350
    {{104}, 2113, 5, "DateTime", "", 2192, {}, 0},   // 351
    {{104}, 2114, 5, "PageNumber", "", 2193, {}, 0},   // 352
    {{2055}, 2064, 1, "DPE_DateTimeColor", "", 0, {2063}, 0},   // 353
    {{2055}, 2240, 4, "DPE_PageNumStartPage", "", 0, {1376, 1604}, 0},   // 354
    {{2055}, 2241, 4, "DPE_PageNumStartNum", "", 0, {1378, 1606}, 0},   // 355
    {{2055}, 2237, 5, "DPE_DateTime", "", 2195, {}, 0},   // 356
    {{2055}, 2238, 1, "DPE_DateTimePagetoPrint", "", 0, {1041}, 0},   // 357
    {{2055}, 2239, 5, "DPE_PageNumber", "", 2196, {}, 0},   // 358
    {{2055}, 2080, 1, "DPE_PageNumColor", "", 0, {2079}, 0},   // 359
    {{2126}, 2135, 5, "CPE_DistributionNumber", "", 2230, {}, 0},   // 360
    {{189}, 0, 1, "ColAdj_RGBProf", "", 0, {}, 0},   // 361
    {{189}, 0, 1, "ColAdj_DestinationProf", "", 0, {}, 0},   // 362
    {{189}, 0, 1, "ColAdj_SimulationProf", "", 0, {}, 0},   // 363
    {{189}, 0, 5, "ColAdj_MatchPaperColor", "", 0, {}, 0},   // 364
    {{189}, 0, 1, "ColAdj_Simu_CMYKGray", "", 0, {}, 0},   // 365
    {{2308}, 2311, 1, "PBCoverMode", "", 2316, {2310}, 0},   // 366
    {{2308}, 2313, 1, "PBCoverTray", "", 0, {2312}, 0},   // 367
    {{2308}, 2314, 5, "PBCoverDuplex", "", 0, {}, 0},   // 368
    {{2308}, 2315, 5, "PBCoverTriming", "", 0, {}, 0},   // 369
    {{2308}, 2319, 4, "PBSpinWidth", "", 0, {2320, 2318}, 0},   // 370
    {{2322}, 2325, 4, "TABImageShiftValue", "", 0, {2326, 2324}, 0},   // 371
    {{157}, 2266, 5, "EMFSpool", "", 0, {}, 0},   // 372
    {{100}, 2500, 5, "FullBleed", "", 0, {}, 0},   // 373
    {},
};
