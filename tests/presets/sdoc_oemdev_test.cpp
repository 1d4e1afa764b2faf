// The [OEMDEV] section and the header sections of a settings document. The key table below is
// transcribed here on its own (order, offset, type, gate) so that a slip in the production
// table or in the record's field table shows against it.
#include <gtest/gtest.h>
#include <algorithm>
#include <string.h>
#include <memory>
#include <string>
#include <vector>
#include <plat/platform.h>
#include "choice_tables.h"
#include "sdoc_schema.h"
#include "test_support.h"

namespace {

// The value kinds a key can have. The signed and unsigned kinds of one width take the same bytes
// but print differently: a byte 0xFD is 253 as T_UINT8 and -3 as T_INT8, so a wrong kind in the
// production table shows in the written text.
enum SpecType { T_UINT8, T_INT8, T_UINT16, T_INT16, T_INT32, T_ANSI, T_WIDE };
// What a key's reading depends on. G_R0, G_R1 and G_R2 need restore flag 0, 1 or 2 set, and G_FULL
// needs a full document, for writing as well as for reading. G_NONE depends on neither.
enum SpecGate { G_NONE, G_R0, G_R1, G_R2, G_FULL };

// One line of the expected schema. A row whose key holds "%d" stands for several keys, which
// Expand turns into one Item per index.
struct SpecRow {
    // One-based position in kSpec. The first test holds it to the array index plus one, and Expand
    // recognises the start of the PTInfoEach group by the number 33.
    int row;
    const char *key;
    // Byte offset in OEMDEV, for index 0 where the key is indexed. It can be odd for a number of
    // several bytes (the 16-bit value at 81), which is why the helpers below move such values with
    // memcpy.
    int offset;
    int stride;   // for "%d" keys: distance between indexes
    SpecType type;
    // Capacity including the terminator; 0 for numbers, whose width follows from their type.
    int size;     // ANSI: bytes; UTF-16: characters
    SpecGate gate;
};

// The rows stand in the order in which the document writes its keys, which is not offset order
// everywhere: row 122 lies at 1413 between rows at 1500 and 1501. Rows 33 to 38 must stay
// adjacent, since Expand takes them as one group. Bytes that no row covers, such as 604 to 774,
// are expected to be left alone by a read.
const SpecRow kSpec[] = {
    {1, "bPassthruOff", 48, 0, T_INT32, 0, G_NONE},
    {2, "nOrientation", 64, 0, T_UINT8, 0, G_R0},
    {3, "nPaperSize", 66, 0, T_INT16, 0, G_R0},
    {4, "sizPaper.cx", 68, 0, T_INT16, 0, G_R0},
    {5, "sizPaper.cy", 70, 0, T_INT16, 0, G_R0},
    {6, "rcMargin.left", 72, 0, T_INT16, 0, G_R0},
    {7, "rcMargin.top", 74, 0, T_INT16, 0, G_R0},
    {8, "rcMargin.right", 76, 0, T_INT16, 0, G_R0},
    {9, "rcMargin.bottom", 78, 0, T_INT16, 0, G_R0},
    {10, "byUnitInUserDefPaper", 80, 0, T_UINT8, 0, G_NONE},
    {11, "sizInUserDefPaperMM.cx", 81, 0, T_INT16, 0, G_NONE},
    {12, "sizInUserDefPaperMM.cy", 83, 0, T_INT16, 0, G_NONE},
    {13, "sizInUserDefPaperIN.cx", 88, 0, T_INT32, 0, G_NONE},
    {14, "sizInUserDefPaperIN.cy", 92, 0, T_INT32, 0, G_NONE},
    {15, "nOutPaperSize", 96, 0, T_INT16, 0, G_NONE},
    {16, "sizOutPaper.cx", 98, 0, T_INT16, 0, G_NONE},
    {17, "sizOutPaper.cy", 100, 0, T_INT16, 0, G_NONE},
    {18, "byUnitOutUserDefPaper", 102, 0, T_UINT8, 0, G_NONE},
    {19, "sizOutUserDefPaperMM.cx", 103, 0, T_INT16, 0, G_NONE},
    {20, "sizOutUserDefPaperMM.cy", 105, 0, T_INT16, 0, G_NONE},
    {21, "sizOutUserDefPaperIN.cx", 108, 0, T_INT32, 0, G_NONE},
    {22, "sizOutUserDefPaperIN.cy", 112, 0, T_INT32, 0, G_NONE},
    {23, "bScaleAuto", 116, 0, T_UINT8, 0, G_NONE},
    {24, "nScale", 118, 0, T_INT16, 0, G_NONE},
    {25, "nDefaultSource", 120, 0, T_INT16, 0, G_NONE},
    {26, "nMediaType", 122, 0, T_INT16, 0, G_NONE},
    {27, "PTInfoAuto.szKey", 124, 0, T_ANSI, 32, G_R2},
    {28, "PTInfoAuto.nValue", 156, 0, T_INT32, 0, G_R2},
    {29, "PTInfoAuto.nPaperType2", 160, 0, T_INT16, 0, G_R2},
    {30, "PTInfoAuto.nPaperWeight", 162, 0, T_INT16, 0, G_R2},
    {31, "PTInfoAuto.nPaperColor", 164, 0, T_INT16, 0, G_R2},
    {32, "PTInfoAuto.nPaperPrePunched", 166, 0, T_UINT8, 0, G_R2},
    {33, "PTInfoEach[%d].szKey", 167, 43, T_ANSI, 32, G_R2},
    {34, "PTInfoEach[%d].nValue", 199, 43, T_INT32, 0, G_R2},
    {35, "PTInfoEach[%d].nPaperType2", 203, 43, T_INT16, 0, G_R2},
    {36, "PTInfoEach[%d].nPaperWeight", 205, 43, T_INT16, 0, G_R2},
    {37, "PTInfoEach[%d].nPaperColor", 207, 43, T_INT16, 0, G_R2},
    {38, "PTInfoEach[%d].nPaperPrePunched", 209, 43, T_UINT8, 0, G_R2},
    {39, "nCopies", 598, 0, T_UINT16, 0, G_R1},
    {40, "bCollate", 600, 0, T_UINT8, 0, G_NONE},
    {41, "bJobOffset", 601, 0, T_UINT8, 0, G_NONE},
    {42, "nPrintPosition", 602, 0, T_UINT8, 0, G_NONE},
    {43, "nOutputMethod", 603, 0, T_UINT8, 0, G_FULL},
    {44, "bPaperOption1", 775, 0, T_UINT8, 0, G_NONE},
    {45, "bPaperOption2", 776, 0, T_UINT8, 0, G_NONE},
    {46, "bUserAuth", 777, 0, T_UINT8, 0, G_NONE},
    {47, "nBoxHoldType", 778, 0, T_UINT8, 0, G_NONE},
    {48, "szVZUserName", 779, 0, T_ANSI, 193, G_NONE},
    {49, "szVZUserKey", 972, 0, T_ANSI, 73, G_NONE},
    {50, "bAccountTrack", 1045, 0, T_UINT8, 0, G_NONE},
    {51, "szVZSectionName", 1046, 0, T_ANSI, 9, G_NONE},
    {52, "szVZSectionKey", 1055, 0, T_ANSI, 17, G_NONE},
    {53, "bNup", 1242, 0, T_UINT8, 0, G_NONE},
    {54, "nNup", 1243, 0, T_UINT8, 0, G_NONE},
    {55, "nPageLayout", 1244, 0, T_UINT8, 0, G_NONE},
    {56, "bNupBorder_ui", 1245, 0, T_UINT8, 0, G_NONE},
    {57, "bPageBorder", 1246, 0, T_UINT8, 0, G_NONE},
    {58, "nPosterMarginLine", 1247, 0, T_UINT8, 0, G_NONE},
    {59, "bRotate180", 1248, 0, T_UINT8, 0, G_NONE},
    {60, "bStopBlankPaper", 1249, 0, T_UINT8, 0, G_NONE},
    {61, "bChapterMode", 1250, 0, T_UINT8, 0, G_NONE},
    {62, "szChapterPage", 1251, 0, T_ANSI, 161, G_NONE},
    {63, "nDuplex", 1412, 0, T_UINT8, 0, G_NONE},
    {64, "nBookletOrder", 1414, 0, T_UINT8, 0, G_NONE},
    {65, "bBookletBorder", 1415, 0, T_UINT8, 0, G_NONE},
    {66, "bPrintOrder", 1416, 0, T_UINT8, 0, G_NONE},
    {67, "byNupPages", 1417, 0, T_UINT8, 0, G_NONE},
    {68, "byNupOrder", 1418, 0, T_UINT8, 0, G_NONE},
    {69, "bNupBorder", 1419, 0, T_UINT8, 0, G_NONE},
    {70, "byPosterPages", 1420, 0, T_UINT8, 0, G_NONE},
    {71, "bPosterBorder", 1421, 0, T_UINT8, 0, G_NONE},
    {72, "byBookletOrder", 1422, 0, T_UINT8, 0, G_NONE},
    {73, "wBookletSheets", 1424, 0, T_UINT16, 0, G_NONE},
    {74, "wBookletMargin", 1426, 0, T_UINT16, 0, G_NONE},
    {75, "bBinding", 1428, 0, T_UINT8, 0, G_NONE},
    {76, "nBinding", 1429, 0, T_UINT8, 0, G_NONE},
    {77, "bBindingSame", 1430, 0, T_UINT8, 0, G_NONE},
    {78, "byBindingUnit", 1431, 0, T_UINT8, 0, G_NONE},
    {79, "nBindingUp", 1432, 0, T_INT16, 0, G_NONE},
    {80, "nBindingDown", 1434, 0, T_INT16, 0, G_NONE},
    {81, "nBindingUp_Inch", 1436, 0, T_INT16, 0, G_NONE},
    {82, "nBindingDown_Inch", 1438, 0, T_INT16, 0, G_NONE},
    {83, "nBindingMode", 1440, 0, T_UINT8, 0, G_NONE},
    {84, "bImgShift", 1441, 0, T_UINT8, 0, G_NONE},
    {85, "byImageShiftUnit", 1442, 0, T_UINT8, 0, G_NONE},
    {86, "nImgShiftSetting", 1443, 0, T_UINT8, 0, G_NONE},
    {87, "ImgShiftFronSide.byHShift", 1444, 0, T_UINT8, 0, G_NONE},
    {88, "ImgShiftFronSide.byVShift", 1445, 0, T_UINT8, 0, G_NONE},
    {89, "ImgShiftFronSide.nX", 1446, 0, T_INT16, 0, G_NONE},
    {90, "ImgShiftFronSide.nY", 1448, 0, T_INT16, 0, G_NONE},
    {91, "ImgShiftFronSide.nInterval", 1450, 0, T_INT16, 0, G_NONE},
    {92, "ImgShiftFronSide.nOffset", 1452, 0, T_INT16, 0, G_NONE},
    {93, "ImgShiftFronSide.nX_Inch", 1454, 0, T_INT16, 0, G_NONE},
    {94, "ImgShiftFronSide.nY_Inch", 1456, 0, T_INT16, 0, G_NONE},
    {95, "ImgShiftFronSide.nInterval_Inch", 1458, 0, T_INT16, 0, G_NONE},
    {96, "ImgShiftFronSide.nOffset_Inch", 1460, 0, T_INT16, 0, G_NONE},
    {97, "ImgShiftBackSide.byHShift", 1462, 0, T_UINT8, 0, G_NONE},
    {98, "ImgShiftBackSide.byVShift", 1463, 0, T_UINT8, 0, G_NONE},
    {99, "ImgShiftBackSide.nX", 1464, 0, T_INT16, 0, G_NONE},
    {100, "ImgShiftBackSide.nY", 1466, 0, T_INT16, 0, G_NONE},
    {101, "ImgShiftBackSide.nInterval", 1468, 0, T_INT16, 0, G_NONE},
    {102, "ImgShiftBackSide.nOffset", 1470, 0, T_INT16, 0, G_NONE},
    {103, "ImgShiftBackSide.nX_Inch", 1472, 0, T_INT16, 0, G_NONE},
    {104, "ImgShiftBackSide.nY_Inch", 1474, 0, T_INT16, 0, G_NONE},
    {105, "ImgShiftBackSide.nInterval_Inch", 1476, 0, T_INT16, 0, G_NONE},
    {106, "ImgShiftBackSide.nOffset_Inch", 1478, 0, T_INT16, 0, G_NONE},
    {107, "bImgShiftBackAuto", 1480, 0, T_UINT8, 0, G_NONE},
    {108, "nFrontImgShiftGap", 1482, 0, T_INT16, 0, G_NONE},
    {109, "nFrontImgShiftOutOfs", 1484, 0, T_INT16, 0, G_NONE},
    {110, "nBackImgShiftGap", 1486, 0, T_INT16, 0, G_NONE},
    {111, "nBackImgShiftOutOfs", 1488, 0, T_INT16, 0, G_NONE},
    {112, "bStaple", 1490, 0, T_UINT8, 0, G_NONE},
    {113, "nStapleMode", 1491, 0, T_UINT8, 0, G_NONE},
    {114, "bPunch", 1492, 0, T_UINT8, 0, G_NONE},
    {115, "nPunchNum", 1493, 0, T_UINT8, 0, G_NONE},
    {116, "nOutBin", 1494, 0, T_INT16, 0, G_NONE},
    {117, "nOutputMode", 1496, 0, T_UINT8, 0, G_NONE},
    {118, "bCenterStapleFold", 1497, 0, T_UINT8, 0, G_NONE},
    {119, "bCenterErase", 1498, 0, T_UINT8, 0, G_NONE},
    {120, "bFolding", 1499, 0, T_UINT8, 0, G_NONE},
    {121, "nFoldingMode", 1500, 0, T_UINT8, 0, G_NONE},
    {122, "bMusenToji", 1413, 0, T_UINT8, 0, G_NONE},
    {123, "bTrim", 1501, 0, T_UINT8, 0, G_NONE},
    {124, "bLayout", 1502, 0, T_UINT8, 0, G_NONE},
    {125, "nLayoutMode", 1503, 0, T_UINT8, 0, G_NONE},
    {126, "bPageLoop", 1504, 0, T_UINT8, 0, G_NONE},
    {127, "nPageLoopNum", 1506, 0, T_INT16, 0, G_NONE},
    {128, "bPileMode", 1508, 0, T_UINT8, 0, G_NONE},
    {129, "bTandem", 1509, 0, T_UINT8, 0, G_NONE},
    {130, "bPaperArrangement", 1512, 0, T_UINT8, 0, G_NONE},
    {131, "bFrontCover", 1528, 0, T_UINT8, 0, G_NONE},
    {132, "nFrontCoverMode", 1529, 0, T_UINT8, 0, G_NONE},
    {133, "nFrontCoverTray", 1530, 0, T_INT16, 0, G_NONE},
    {134, "bBackCover", 1532, 0, T_UINT8, 0, G_NONE},
    {135, "nBackCoverMode", 1533, 0, T_UINT8, 0, G_NONE},
    {136, "nBackCoverTray", 1534, 0, T_INT16, 0, G_NONE},
    {137, "bOHP", 1536, 0, T_UINT8, 0, G_NONE},
    {138, "nOHPMode", 1537, 0, T_UINT8, 0, G_NONE},
    {139, "nOHPTray", 1538, 0, T_INT16, 0, G_NONE},
    {140, "CoverMFP.bPIFCover", 1540, 0, T_UINT8, 0, G_NONE},
    {141, "CoverMFP.nPIFCoverTray", 1541, 0, T_INT16, 0, G_NONE},
    {142, "CoverMFP.bPIBCover", 1545, 0, T_UINT8, 0, G_NONE},
    {143, "CoverMFP.nPIBCoverTray", 1546, 0, T_INT16, 0, G_NONE},
    {144, "CoverMFP.bUsePerPageSet", 1550, 0, T_UINT8, 0, G_NONE},
    {145, "CoverMFP.nPerPageList", 1551, 0, T_INT16, 0, G_NONE},
    {146, "bWmk", 1553, 0, T_UINT8, 0, G_NONE},
    {147, "wWmkListPos", 1554, 0, T_UINT16, 0, G_NONE},
    {148, "WmkInfo.szKey", 1556, 0, T_ANSI, 32, G_NONE},
    {149, "WmkInfo.szWmkTitle", 1588, 0, T_WIDE, 32, G_NONE},
    {150, "WmkInfo.szWmkStr", 1652, 0, T_WIDE, 129, G_NONE},
    {151, "WmkInfo.szFontName", 1910, 0, T_WIDE, 32, G_NONE},
    {152, "WmkInfo.nStyle", 1974, 0, T_INT16, 0, G_NONE},
    {153, "WmkInfo.wSize", 1976, 0, T_UINT16, 0, G_NONE},
    {154, "WmkInfo.crColor", 1978, 0, T_INT32, 0, G_NONE},
    {155, "WmkInfo.nAngle", 1982, 0, T_INT16, 0, G_NONE},
    {156, "WmkInfo.ptWmkPos.x", 1984, 0, T_INT32, 0, G_NONE},
    {157, "WmkInfo.ptWmkPos.y", 1988, 0, T_INT32, 0, G_NONE},
    {158, "WmkInfo.ptStrPOS.x", 1992, 0, T_INT32, 0, G_NONE},
    {159, "WmkInfo.ptStrPOS.y", 1996, 0, T_INT32, 0, G_NONE},
    {160, "WmkInfo.wFrame", 2000, 0, T_UINT16, 0, G_NONE},
    {161, "WmkInfo.bBkGrnd", 2002, 0, T_UINT8, 0, G_NONE},
    {162, "WmkInfo.bFstPg", 2003, 0, T_UINT8, 0, G_NONE},
    {163, "WmkInfo.bMultiStamp", 2004, 0, T_UINT8, 0, G_NONE},
    {164, "bHeadFooter", 2005, 0, T_UINT8, 0, G_NONE},
    {165, "bNumbering", 2006, 0, T_UINT8, 0, G_NONE},
    {166, "nNumberingType", 2007, 0, T_UINT8, 0, G_NONE},
    {167, "nNumberingDensity", 2008, 0, T_UINT8, 0, G_NONE},
    {168, "nNumberingColor", 2009, 0, T_UINT8, 0, G_NONE},
    {169, "nNumberingMode", 2010, 0, T_UINT8, 0, G_NONE},
    {170, "nNumberingStartNum", 2012, 0, T_INT16, 0, G_NONE},
    {171, "bDateStamp", 2014, 0, T_UINT8, 0, G_NONE},
    {172, "nDateStampType", 2015, 0, T_UINT8, 0, G_NONE},
    {173, "nDateStampMode", 2016, 0, T_UINT8, 0, G_NONE},
    {174, "bPageStamp", 2017, 0, T_UINT8, 0, G_NONE},
    {175, "nPageStampMode", 2018, 0, T_UINT8, 0, G_NONE},
    {176, "nPageStampStartPage", 2020, 0, T_INT16, 0, G_NONE},
    {177, "nPageStampStartNum", 2022, 0, T_INT16, 0, G_NONE},
    {178, "nHFE_DevSetting", 2024, 0, T_INT16, 0, G_NONE},
    {179, "bHFE_PrintHeader", 2026, 0, T_UINT8, 0, G_NONE},
    {180, "bHFE_PrintFooter", 2027, 0, T_UINT8, 0, G_NONE},
    {181, "dwHFE_StartNumber", 2028, 0, T_INT32, 0, G_NONE},
    {182, "bHFE_Digit", 2032, 0, T_UINT8, 0, G_NONE},
    {183, "nHFE_PagetoPrint", 2033, 0, T_UINT8, 0, G_NONE},
    {184, "nHFE_TextColor", 2034, 0, T_INT16, 0, G_NONE},
    {185, "bCopyProtect", 2036, 0, T_UINT8, 0, G_NONE},
    {186, "bStamp", 2037, 0, T_UINT8, 0, G_NONE},
    {187, "nStampType", 2038, 0, T_UINT8, 0, G_NONE},
    {188, "nFixedStamp", 2039, 0, T_UINT8, 0, G_NONE},
    {189, "nRecordStamp", 2040, 0, T_UINT8, 0, G_NONE},
    {190, "bTimeDate", 2041, 0, T_UINT8, 0, G_NONE},
    {191, "nDateFormat", 2042, 0, T_UINT8, 0, G_NONE},
    {192, "nTimeFormat", 2043, 0, T_UINT8, 0, G_NONE},
    {193, "nPattern", 2044, 0, T_UINT8, 0, G_NONE},
    {194, "nPatternSize", 2045, 0, T_UINT8, 0, G_NONE},
    {195, "nAngle", 2046, 0, T_INT16, 0, G_NONE},
    {196, "bSerialNo", 2048, 0, T_UINT8, 0, G_NONE},
    {197, "bDistributionNumber", 2049, 0, T_UINT8, 0, G_NONE},
    {198, "bJobNumber", 2050, 0, T_UINT8, 0, G_NONE},
    {199, "bCompositeMethod", 2051, 0, T_UINT8, 0, G_NONE},
    {200, "nCPE_CP_Placement", 2052, 0, T_UINT8, 0, G_NONE},
    {201, "nCPE_SS_Placement", 2053, 0, T_UINT8, 0, G_NONE},
    {202, "nBackPattern", 2054, 0, T_UINT8, 0, G_NONE},
    {203, "nCPE_CP_Color", 2056, 0, T_INT16, 0, G_NONE},
    {204, "nCPE_CP_Density", 2058, 0, T_INT16, 0, G_NONE},
    {205, "nCPE_CP_Contrast", 2060, 0, T_INT16, 0, G_NONE},
    {206, "nCPE_SS_Color", 2062, 0, T_INT16, 0, G_NONE},
    {207, "nCPE_SS_Density", 2064, 0, T_INT16, 0, G_NONE},
    {208, "DateTimePageNo.bDateTime", 2066, 0, T_UINT8, 0, G_NONE},
    {209, "DateTimePageNo.nDT_PagetoPrint", 2067, 0, T_INT16, 0, G_NONE},
    {210, "DateTimePageNo.nDT_Color", 2069, 0, T_INT16, 0, G_NONE},
    {211, "DateTimePageNo.nDT_Position", 2071, 0, T_INT16, 0, G_NONE},
    {212, "DateTimePageNo.bPageNo", 2073, 0, T_UINT8, 0, G_NONE},
    {213, "DateTimePageNo.nPN_StartPage", 2074, 0, T_INT32, 0, G_NONE},
    {214, "DateTimePageNo.nPN_StartNum", 2078, 0, T_INT32, 0, G_NONE},
    {215, "DateTimePageNo.bPN_PrintCoverCK", 2082, 0, T_UINT8, 0, G_NONE},
    {216, "DateTimePageNo.nPN_PrintCover", 2083, 0, T_INT16, 0, G_NONE},
    {217, "DateTimePageNo.nPN_PrintNumColor", 2085, 0, T_INT16, 0, G_NONE},
    {218, "DateTimePageNo.nPN_PrintNumPos", 2087, 0, T_INT16, 0, G_NONE},
    {219, "CP_DateTime.wDateFormat", 2089, 0, T_UINT16, 0, G_NONE},
    {220, "CP_DateTime.bTimeFormat", 2091, 0, T_INT32, 0, G_NONE},
    {221, "CP_DateTime.wTimeFormat", 2095, 0, T_UINT16, 0, G_NONE},
    {222, "DPE_DateTime.wDateFormat", 2097, 0, T_UINT16, 0, G_NONE},
    {223, "DPE_DateTime.bTimeFormat", 2099, 0, T_INT32, 0, G_NONE},
    {224, "DPE_DateTime.wTimeFormat", 2103, 0, T_UINT16, 0, G_NONE},
    {225, "dwStartNumber", 2108, 0, T_INT32, 0, G_NONE},
    {226, "bDigit", 2112, 0, T_INT32, 0, G_NONE},
    {227, "bOverlay", 2116, 0, T_UINT8, 0, G_NONE},
    {228, "nFormListPos", 2118, 0, T_INT16, 0, G_NONE},
    {229, "bCreateForm", 2120, 0, T_UINT8, 0, G_NONE},
    {230, "szOvlFname_PS", 2121, 0, T_ANSI, 41, G_NONE},
    {231, "dwOvlSrcType", 2164, 0, T_INT32, 0, G_NONE},
    {232, "nOverlay", 2168, 0, T_UINT8, 0, G_NONE},
    {233, "nFormLaying", 2169, 0, T_UINT8, 0, G_NONE},
    {234, "nColorMode", 2170, 0, T_UINT8, 0, G_NONE},
    {235, "nColorMatch", 2171, 0, T_UINT8, 0, G_NONE},
    {236, "ColorAdjustMFP.nMatchSettings", 2176, 0, T_UINT8, 0, G_NONE},
    {237, "ColorAdjustMFP.nMatchType", 2177, 0, T_UINT8, 0, G_NONE},
    {238, "ColorAdjustMFP.MatchAll.nType", 2178, 0, T_UINT8, 0, G_NONE},
    {239, "ColorAdjustMFP.MatchAll.nBrightness", 2179, 0, T_INT8, 0, G_NONE},
    {240, "ColorAdjustMFP.MatchAll.nContrast", 2180, 0, T_INT8, 0, G_NONE},
    {241, "ColorAdjustMFP.MatchAll.nSaturation", 2181, 0, T_INT8, 0, G_NONE},
    {242, "ColorAdjustMFP.BalanceAll.nCyan", 2182, 0, T_INT8, 0, G_NONE},
    {243, "ColorAdjustMFP.BalanceAll.nMagenta", 2183, 0, T_INT8, 0, G_NONE},
    {244, "ColorAdjustMFP.BalanceAll.nYellow", 2184, 0, T_INT8, 0, G_NONE},
    {245, "ColorAdjustMFP.BalanceAll.nBlack", 2185, 0, T_INT8, 0, G_NONE},
    {246, "ColorAdjustMFP.OthersAll.nPureBlack", 2186, 0, T_INT8, 0, G_NONE},
    {247, "ColorAdjustMFP.OthersAll.nScreen", 2187, 0, T_INT8, 0, G_NONE},
    {248, "ColorAdjustMFP.OthersAll.nSmoothing", 2188, 0, T_INT8, 0, G_NONE},
    {249, "ColorAdjustMFP.EachText.Match.nType", 2189, 0, T_UINT8, 0, G_NONE},
    {250, "ColorAdjustMFP.EachText.Match.nBrightness", 2190, 0, T_INT8, 0, G_NONE},
    {251, "ColorAdjustMFP.EachText.Match.nContrast", 2191, 0, T_INT8, 0, G_NONE},
    {252, "ColorAdjustMFP.EachText.Match.nSaturation", 2192, 0, T_INT8, 0, G_NONE},
    {253, "ColorAdjustMFP.EachText.Balance.nCyan", 2193, 0, T_INT8, 0, G_NONE},
    {254, "ColorAdjustMFP.EachText.Balance.nMagenta", 2194, 0, T_INT8, 0, G_NONE},
    {255, "ColorAdjustMFP.EachText.Balance.nYellow", 2195, 0, T_INT8, 0, G_NONE},
    {256, "ColorAdjustMFP.EachText.Balance.nBlack", 2196, 0, T_INT8, 0, G_NONE},
    {257, "ColorAdjustMFP.EachText.Others.nPureBlack", 2197, 0, T_INT8, 0, G_NONE},
    {258, "ColorAdjustMFP.EachText.Others.nScreen", 2198, 0, T_INT8, 0, G_NONE},
    {259, "ColorAdjustMFP.EachText.Others.nSmoothing", 2199, 0, T_INT8, 0, G_NONE},
    {260, "ColorAdjustMFP.EachPhoto.Match.nType", 2200, 0, T_UINT8, 0, G_NONE},
    {261, "ColorAdjustMFP.EachPhoto.Match.nBrightness", 2201, 0, T_INT8, 0, G_NONE},
    {262, "ColorAdjustMFP.EachPhoto.Match.nContrast", 2202, 0, T_INT8, 0, G_NONE},
    {263, "ColorAdjustMFP.EachPhoto.Match.nSaturation", 2203, 0, T_INT8, 0, G_NONE},
    {264, "ColorAdjustMFP.EachPhoto.Balance.nCyan", 2204, 0, T_INT8, 0, G_NONE},
    {265, "ColorAdjustMFP.EachPhoto.Balance.nMagenta", 2205, 0, T_INT8, 0, G_NONE},
    {266, "ColorAdjustMFP.EachPhoto.Balance.nYellow", 2206, 0, T_INT8, 0, G_NONE},
    {267, "ColorAdjustMFP.EachPhoto.Balance.nBlack", 2207, 0, T_INT8, 0, G_NONE},
    {268, "ColorAdjustMFP.EachPhoto.Others.nPureBlack", 2208, 0, T_INT8, 0, G_NONE},
    {269, "ColorAdjustMFP.EachPhoto.Others.nScreen", 2209, 0, T_INT8, 0, G_NONE},
    {270, "ColorAdjustMFP.EachPhoto.Others.nSmoothing", 2210, 0, T_INT8, 0, G_NONE},
    {271, "ColorAdjustMFP.EachEtc.nMatchBalance", 2211, 0, T_INT8, 0, G_NONE},
    {272, "ColorAdjustMFP.EachEtc.nScreenSmooth", 2212, 0, T_INT8, 0, G_NONE},
    {273, "nMonoDensity", 2213, 0, T_INT8, 0, G_NONE},
    {274, "nMonoBrightness", 2214, 0, T_INT8, 0, G_NONE},
    {275, "nMonoContrast", 2215, 0, T_INT8, 0, G_NONE},
    {276, "nSelectTwoColors", 2216, 0, T_UINT8, 0, G_NONE},
    {277, "ColorICM.nMethod", 2217, 0, T_UINT8, 0, G_NONE},
    {278, "ColorICM.nIntent", 2218, 0, T_UINT8, 0, G_NONE},
    {279, "byResolution", 2219, 0, T_UINT8, 0, G_NONE},
    {280, "nResoH", 2220, 0, T_INT16, 0, G_NONE},
    {281, "nResoV", 2222, 0, T_INT16, 0, G_NONE},
    {282, "nResoHV", 2224, 0, T_INT16, 0, G_NONE},
    {283, "nResoBit", 2226, 0, T_INT16, 0, G_NONE},
    {284, "nColorPattern", 2228, 0, T_UINT8, 0, G_NONE},
    {285, "nCompressMode", 2229, 0, T_UINT8, 0, G_NONE},
    {286, "bGlossyMode", 2230, 0, T_UINT8, 0, G_NONE},
    {287, "bTonerSave", 2231, 0, T_UINT8, 0, G_NONE},
    {288, "bPoint4Char", 2232, 0, T_UINT8, 0, G_NONE},
    {289, "bDiminBarcode", 2233, 0, T_UINT8, 0, G_NONE},
    {290, "bColorSeparation", 2234, 0, T_UINT8, 0, G_NONE},
    {291, "bSmoothing", 2235, 0, T_UINT8, 0, G_NONE},
    {292, "bThinning", 2238, 0, T_UINT8, 0, G_NONE},
    {293, "nThinning", 2239, 0, T_UINT8, 0, G_NONE},
    {294, "bPrintBlack", 2240, 0, T_UINT8, 0, G_NONE},
    {295, "nPrintBlack", 2241, 0, T_UINT8, 0, G_NONE},
    {296, "bEdgeType", 2242, 0, T_UINT8, 0, G_NONE},
    {297, "nEdgeType", 2243, 0, T_UINT8, 0, G_NONE},
    {298, "ColorImage.nColorChg", 2244, 0, T_UINT8, 0, G_NONE},
    {299, "ColorImage.nScreen", 2245, 0, T_UINT8, 0, G_NONE},
    {300, "ColorImage.nMkBlack", 2246, 0, T_UINT8, 0, G_NONE},
    {301, "ColorImage.nDestProfile", 2247, 0, T_UINT8, 0, G_NONE},
    {302, "ColorChar.nColorChg", 2248, 0, T_UINT8, 0, G_NONE},
    {303, "ColorChar.nScreen", 2249, 0, T_UINT8, 0, G_NONE},
    {304, "ColorChar.nMkBlack", 2250, 0, T_UINT8, 0, G_NONE},
    {305, "ColorChar.nDestProfile", 2251, 0, T_UINT8, 0, G_NONE},
    {306, "ColorGraphics.nColorChg", 2252, 0, T_UINT8, 0, G_NONE},
    {307, "ColorGraphics.nScreen", 2253, 0, T_UINT8, 0, G_NONE},
    {308, "ColorGraphics.nMkBlack", 2254, 0, T_UINT8, 0, G_NONE},
    {309, "ColorGraphics.nDestProfile", 2255, 0, T_UINT8, 0, G_NONE},
    {310, "nColorGraphics", 2256, 0, T_UINT8, 0, G_NONE},
    {311, "nSimProfileMode", 2258, 0, T_INT16, 0, G_NONE},
    {312, "SimProfile.szProfileName", 2260, 0, T_WIDE, 41, G_NONE},
    {313, "SimProfile.szDownloadName", 2342, 0, T_WIDE, 41, G_NONE},
    {314, "SimProfile.dwSrcType", 2424, 0, T_INT32, 0, G_NONE},
    {315, "nDestProfileMode", 2432, 0, T_INT16, 0, G_NONE},
    {316, "DestProfile.szProfileName", 2434, 0, T_WIDE, 41, G_NONE},
    {317, "DestProfile.szDownloadName", 2516, 0, T_WIDE, 41, G_NONE},
    {318, "DestProfile.dwSrcType", 2598, 0, T_INT32, 0, G_NONE},
    {319, "dwProfSrcType", 2608, 0, T_INT32, 0, G_NONE},
    {320, "nCommonRGBColor", 2612, 0, T_INT16, 0, G_NONE},
    {321, "nImageRGBColor", 2614, 0, T_INT16, 0, G_NONE},
    {322, "nCharRGBColor", 2616, 0, T_INT16, 0, G_NONE},
    {323, "nGraphicsRGBColor", 2618, 0, T_INT16, 0, G_NONE},
    {324, "CharRGBSc.szProfileName", 2620, 0, T_WIDE, 41, G_NONE},
    {325, "CharRGBSc.szDownloadName", 2702, 0, T_WIDE, 41, G_NONE},
    {326, "CharRGBSc.dwSrcType", 2784, 0, T_INT32, 0, G_NONE},
    {327, "ImageRGBSc.szProfileName", 2792, 0, T_WIDE, 41, G_NONE},
    {328, "ImageRGBSc.szDownloadName", 2874, 0, T_WIDE, 41, G_NONE},
    {329, "ImageRGBSc.dwSrcType", 2956, 0, T_INT32, 0, G_NONE},
    {330, "GraphRGBSc.szProfileName", 2964, 0, T_WIDE, 41, G_NONE},
    {331, "GraphRGBSc.szDownloadName", 3046, 0, T_WIDE, 41, G_NONE},
    {332, "GraphRGBSc.dwSrcType", 3128, 0, T_INT32, 0, G_NONE},
    {333, "nCharDestColor", 3136, 0, T_INT16, 0, G_NONE},
    {334, "nImageDestColor", 3138, 0, T_INT16, 0, G_NONE},
    {335, "nGraphDestColor", 3140, 0, T_INT16, 0, G_NONE},
    {336, "CharDestSc.szProfileName", 3142, 0, T_WIDE, 41, G_NONE},
    {337, "CharDestSc.szDownloadName", 3224, 0, T_WIDE, 41, G_NONE},
    {338, "CharDestSc.dwSrcType", 3306, 0, T_INT32, 0, G_NONE},
    {339, "ImageDestSc.szProfileName", 3314, 0, T_WIDE, 41, G_NONE},
    {340, "ImageDestSc.szDownloadName", 3396, 0, T_WIDE, 41, G_NONE},
    {341, "ImageDestSc.dwSrcType", 3478, 0, T_INT32, 0, G_NONE},
    {342, "GraphDestSc.szProfileName", 3486, 0, T_WIDE, 41, G_NONE},
    {343, "GraphDestSc.szDownloadName", 3568, 0, T_WIDE, 41, G_NONE},
    {344, "GraphDestSc.dwSrcType", 3650, 0, T_INT32, 0, G_NONE},
    {345, "bMatchPaperColor", 3661, 0, T_UINT8, 0, G_NONE},
    {346, "nSimCMYKGray", 3662, 0, T_INT16, 0, G_NONE},
    {347, "nJpegCompressRatio", 3664, 0, T_UINT8, 0, G_NONE},
    {348, "nJpegSamplingRate", 3665, 0, T_UINT8, 0, G_NONE},
    {349, "nTTFont", 3666, 0, T_UINT8, 0, G_NONE},
    {350, "nFontDownLoad", 3667, 0, T_UINT8, 0, G_NONE},
    {351, "SubTTFontName[%d]", 3668, 32, T_ANSI, 32, G_NONE},
    {352, "bySubPrnFontIndex[%d]", 4532, 1, T_UINT8, 0, G_NONE},
    {353, "SubPrnFontName[%d]", 4559, 32, T_ANSI, 32, G_NONE},
    {354, "SubFontEntryNum", 5424, 0, T_UINT16, 0, G_NONE},
    {355, "SubTTFontNameNumber[%d]", 5428, 4, T_INT32, 0, G_NONE},
    {356, "bPPTRmvWhiteBkg", 5536, 0, T_INT32, 0, G_NONE},
    {357, "bRectOutMode", 5540, 0, T_UINT8, 0, G_NONE},
    {358, "bDraftPrint", 2237, 0, T_UINT8, 0, G_NONE},
    {359, "nLowDensity", 10464, 0, T_UINT8, 0, G_NONE},
    {360, "nSmoothing", 2236, 0, T_UINT8, 0, G_NONE},
    {361, "sizServerPaper.cx", 10465, 0, T_INT16, 0, G_NONE},
    {362, "sizServerPaper.cy", 10467, 0, T_INT16, 0, G_NONE},
};

// One key of the written document: the row's key for one index.
struct Item {
    // The key with its index filled in, such as "PTInfoEach[3].nValue".
    std::string key;
    // Offset in the record with the index's stride already added, so users of an Item need no
    // index arithmetic.
    int offset;
    // Bytes the field takes in the record, the whole capacity for texts and not the length of the
    // text in them.
    int width;
    SpecType type;
    SpecGate gate;
    // Set for the two password keys, which are written with an empty value and skipped on reading;
    // the tests expect different results for them.
    bool secret;
};

// The rows expanded as the document writes them: rows 33 to 38 index by index, all six keys of
// an index together; every other indexed row all its 27 indexes before the next row.
std::vector<Item> Expand()
{
    // Width in bytes. The default branch is T_WIDE, whose size counts characters: WmkInfo.szWmkStr
    // has 129 of them, so 258 bytes, and 1652 + 258 = 1910 is where the next row begins.
    auto width = [](const SpecRow &r) {
        switch (r.type) {
        case T_UINT8: case T_INT8: return 1;
        case T_UINT16: case T_INT16: return 2;
        case T_INT32: return 4;
        case T_ANSI: return r.size;
        default: return r.size * 2;
        }
    };
    // Builds the item of one row and index. For SubTTFontName and index 5 the offset is 3668 + 5 *
    // 32 = 3828. A key without "%d" ignores the extra snprintf argument, so plain rows go through
    // here with index 0.
    auto make = [&](const SpecRow &r, int i) {
        char key[64];
        snprintf(key, sizeof key, r.key, i);
        std::string k = key;
        return Item{k, r.offset + i * r.stride, width(r), r.type, r.gate,
                    k == "szVZUserKey" || k == "szVZSectionKey"};
    };
    std::vector<Item> items;
    // The loop counter is a row index that the PTInfoEach branch moves on by itself, so a range
    // loop would not do here.
    for (size_t n = 0; n < sizeof kSpec / sizeof kSpec[0]; n++) {
        const SpecRow &r = kSpec[n];
        // The "%d" in the key decides whether a row is expanded; the stride is not looked at.
        if (!strstr(r.key, "%d")) {
            items.push_back(make(r, 0));
        } else if (r.row == 33) {
            // Ten indexes of six keys, 60 items, with the index in the outer loop so that all of
            // PTInfoEach[0] comes before PTInfoEach[1]. Swapping the loops would give the same
            // keys in an order the document does not have.
            for (int i = 0; i < 10; i++)
                for (int k = 0; k < 6; k++)
                    items.push_back(make(kSpec[n + k], i));
            // Together with the loop's own increment this steps over rows 34 to 38, which were
            // just expanded. Without it each of them would fall into the branch below and be added
            // again with 27 indexes.
            n += 5;
        } else {
            // Reached by rows 351, 352, 353 and 355. Their arrays show the count of 27: 3668 + 27
            // * 32 = 4532 is the offset of the next row, and 4532 + 27 = 4559 that of the one
            // after.
            for (int i = 0; i < 27; i++)
                items.push_back(make(r, i));
        }
    }
    return items;
}

// The expanded table shared by the tests. It is built at the first call and handed out by const
// reference, so its order and positions stay the same for the whole run; FillPattern derives its
// values from those positions.
const std::vector<Item> &Items()
{
    static const std::vector<Item> items = Expand();
    return items;
}

// Lets a unique_ptr release documents through IniDocFree. A unique_ptr does not call its deleter
// for a null pointer, so a failed parse or creation can be held in a DocPtr as well.
struct DocFree {
    void operator()(IniDoc *d) const { IniDocFree(d); }
};
using DocPtr = std::unique_ptr<IniDoc, DocFree>;

// The document's text as UTF-8, so that expectations can be written as ordinary string literals
// and failures print readably.
std::string Serialize(const IniDoc *doc)
{
    // Receives the size in bytes, not in characters; hence the division by two below to get UTF-16
    // units.
    size_t cb = 0;
    LPWSTR text = IniDocSerialize(doc, &cb);
    // A marker in place of a null pointer: a failed serialisation then shows as a text mismatch in
    // the calling test, distinct from a document whose text is empty.
    if (!text)
        return "<none>";
    std::string s = cb ? U8(text, (int)(cb / 2)) : "";
    // The text block belongs to the caller and is released only after its contents were copied
    // into the string.
    GlobalFree(text);
    return s;
}

// Parses literal text into an owned document. The UTF-16 copy is a named local so that it lives
// through the call, and the length passed leaves out the terminator. The result is not checked
// here.
DocPtr Parse(const std::string &utf8)
{
    std::u16string w = W(utf8);
    return DocPtr(IniDocParse(WP(w), w.size()));
}

// A record whose every key field holds its own value, with the top bit of numbers set so that a
// signed type reads negative and an unsigned one does not.
void FillPattern(OEMDEV *oem)
{
    // Clearing first leaves the bytes that have no key at zero and fills the rest of each text
    // field with zeros, which the round trip test later compares byte by byte.
    memset(oem, 0, sizeof *oem);
    BYTE *p = (BYTE *)oem;
    // One-based position of the key in Items(), from which its value is made. Adding or moving a
    // row therefore changes the values of the keys after it, which is harmless because no test
    // spells them out.
    int j = 0;
    for (const Item &it : Items()) {
        j++;
        // The values are chosen so that a field just read cannot pass for one still filled with
        // 0x5A: the highest byte of a number has its top bit set, and the texts begin with 'A' or
        // 'W', not with 'Z' (0x5A).
        switch (it.type) {
        // Gives 128 to 255 and repeats after 128 keys, so neighbouring byte fields still differ.
        // The first key's value would be 129 read unsigned and -127 read signed.
        case T_UINT8: case T_INT8: p[it.offset] = (BYTE)(0x80 | (j & 0x7F)); break;
        // Position 1 would give 0x8061, which is 32865 unsigned and -32671 signed. The largest
        // product, 520 * 97 = 50440, still fits 16 bits, so the cast loses nothing.
        case T_UINT16: case T_INT16: { WORD v = (WORD)(0x8000 | (j * 97)); memcpy(p + it.offset, &v, 2); break; }
        // The products stay far below the top bit (520 * 104729 is about 54 million), so setting
        // that bit keeps the values distinct and makes every one of them negative as an INT32.
        case T_INT32: { DWORD v = 0x80000000u | (DWORD)(j * 104729); memcpy(p + it.offset, &v, 4); break; }
        // At most "A520", five bytes with the terminator, which fits the smallest ANSI field of
        // nine bytes.
        case T_ANSI: snprintf((char *)p + it.offset, (size_t)it.width, "A%d", j); break;
        case T_WIDE: {
            std::u16string w = W("W" + std::to_string(j));
            // The extra unit copies the terminator. There is no bound check: at most five units
            // are copied, and the smallest UTF-16 field has 32.
            memcpy(p + it.offset, w.c_str(), (w.size() + 1) * 2);
            break;
        }
        }
    }
}

// What the document holds for an item of a record.
std::string Expected(const Item &it, const OEMDEV *oem)
{
    // Values are taken from the raw bytes at the table's offset and not through the struct's
    // members, so a member that moved in the record makes the comparison fail.
    const BYTE *p = (const BYTE *)oem + it.offset;
    switch (it.type) {
    case T_UINT8: return std::to_string(p[0]);
    // The conversion through signed char is what makes 0xFD print as "-3"; as a plain BYTE it
    // would print as "253".
    case T_INT8: return std::to_string((signed char)p[0]);
    // Copied out first because the offset need not be aligned for a 16-bit read.
    case T_UINT16: { WORD v; memcpy(&v, p, 2); return std::to_string(v); }
    case T_INT16: { SHORT v; memcpy(&v, p, 2); return std::to_string(v); }
    case T_INT32: { INT32 v; memcpy(&v, p, 4); return std::to_string(v); }
    // Text is put between quotes as it stands, without escaping or code page conversion, and must
    // be terminated within its field. That suits FillPattern's plain ASCII; a test with quotes,
    // line breaks or Japanese text has to state its expected line itself.
    case T_ANSI: return it.secret ? "\"\"" : "\"" + std::string((const char *)p) + "\"";
    default: return "\"" + U8((LPCWSTR)p) + "\"";
    }
}

// Every restore flag set, so no group of keys is held back. Of the eight, the table above uses the
// first three.
const BYTE kAll[8] = {1, 1, 1, 1, 1, 1, 1, 1};

// Writes a record into a new document, by default for the tests that need one to read from. The
// const_cast is there because SdocOEMDEV serves both directions and takes a non-const record.
DocPtr Written(const OEMDEV *oem, BOOL full)
{
    DocPtr doc(IniDocCreate());
    // EXPECT and not ASSERT: gtest's fatal assertions return without a value and cannot stand in a
    // function that returns one. After a failure the caller still gets the document.
    EXPECT_TRUE(SdocOEMDEV(SDOC_WRITE, doc.get(), full, const_cast<OEMDEV *>(oem), kAll));
    return doc;
}

// Guards the transcribed table itself, since the other tests trust it: a dropped, doubled or
// misplaced row would otherwise shift their expectations.
TEST(SdocOemdev, SpecTableHas362RowsAnd518Keys)
{
    // Fatal, because the loop below indexes 362 rows and would run past the end of a shorter
    // table.
    ASSERT_EQ(362u, sizeof kSpec / sizeof kSpec[0]);
    for (size_t i = 0; i < 362; i++)
        ASSERT_EQ((int)i + 1, kSpec[i].row);
    // Taking away the six PTInfoEach rows and the four rows of 27 leaves 352 plain keys; adding 6
    // * 10 = 60 and 4 * 27 = 108 gives 520 items.
    EXPECT_EQ(362u - 6 - 4 + 60 + 4 * 27, Items().size());
}

// Each key a document sets has its row in the settings checks, and each row names a key that is
// written: a key added to one and not the other would enter unchecked. The choice tables the rows
// name exist (a misspelt one would refuse every value).
TEST(SdocOemdev, EveryKeyHasACheckRowAndEveryRowAKey)
{
    // The check rows that some key led to. They are kept as addresses, so the search below works
    // only while FindSettingCheck returns pointers into the two tables themselves.
    std::vector<const SettingCheck *> used;
    for (const Item &it : Items()) {
        // Looked up by the finished key, index included, as a document would name it; several
        // indexes may lead to the same check row.
        const SettingCheck *row = FindSettingCheck(it.key.c_str());
        ASSERT_NE(nullptr, row) << it.key;
        used.push_back(row);
    }
    // The reverse direction: a row that no key reached is left over from a removed key or has its
    // key misspelt. Both tables end with a row whose key is null.
    for (const SettingCheck *table : {g_SettingChecks, g_WmInfoChecks}) {
        for (const SettingCheck *row = table; row->key; row++) {
            EXPECT_NE(used.end(), std::find(used.begin(), used.end(), row)) << row->key;
            if (row->kind == SCK_CHOICE) {
                // The source of a choice row is the name of a choice table and is required; the
                // alternative below may be null, but when given it must name a table too.
                EXPECT_NE(nullptr, FindChoiceTable(row->source)) << row->key;
                EXPECT_TRUE(!row->alt || FindChoiceTable(row->alt)) << row->key;
            }
        }
    }
}

// Every key, in order, with the value its offset and type give.
TEST(SdocOemdev, EveryKeyWrittenInOrderWithItsOffsetAndType)
{
    OEMDEV oem;
    FillPattern(&oem);
    // Both kinds of document are written from the same record. They should differ by one line,
    // nOutputMethod, the sole row with G_FULL.
    for (BOOL full : {TRUE, FALSE}) {
        SCOPED_TRACE(full ? "full document" : "preset document");
        std::string expect = "[OEMDEV]\r\n";
        // The expected text is built from this file's own table and the record's raw bytes, so a
        // key missing, added or moved in the production table, or taken from another offset or
        // type, gives a different line.
        for (const Item &it : Items())
            if (full || it.gate != G_FULL)
                expect += it.key + "=" + Expected(it, &oem) + "\r\n";
        // All restore flags are set here, so the document kind is the one thing that can leave a
        // key out.
        DocPtr doc = Written(&oem, full);
        std::string got = Serialize(doc.get());
        // Line by line first, for a readable failure; then the whole text.
        size_t a = 0, b = 0;
        // Stops at the first line that differs, which names the key at fault. It also ends when
        // either text runs out, so it does not notice extra lines at the end of the longer one.
        while (a < expect.size() && b < got.size()) {
            size_t ea = expect.find("\r\n", a), eb = got.find("\r\n", b);
            ASSERT_EQ(expect.substr(a, ea - a), got.substr(b, eb - b));
            // Moves both positions past the line end, two characters for CR and LF.
            a = ea + 2;
            b = eb + 2;
        }
        // Catches what the loop passes over: keys missing or surplus at the end of the text.
        EXPECT_EQ(expect, got);
    }
}

// Offsets and widths of every key, with what lies between them untouched.
std::vector<bool> KeyBytes()
{
    // One flag per byte of the record. A byte that stays false belongs to no key, being padding or
    // a field that the document does not carry.
    std::vector<bool> mask(sizeof(OEMDEV), false);
    for (const Item &it : Items())
        for (int i = 0; i < it.width; i++)
            mask[it.offset + i] = true;
    return mask;
}

// Writes the pattern record in full and reads it into one filled with 0x5A. Each byte of the
// target must then be either the source's or still 0x5A, which checks the width of every read
// along with its value.
TEST(SdocOemdev, FilledRecordRoundTripsButThePasswords)
{
    OEMDEV src;
    FillPattern(&src);
    DocPtr doc = Written(&src, TRUE);
    OEMDEV dst;
    // 0x5A differs from the zeros of the source, so a byte the reader left alone and a byte it
    // cleared can be told apart.
    memset(&dst, 0x5A, sizeof dst);
    ASSERT_TRUE(SdocOEMDEV(SDOC_READ, doc.get(), TRUE, &dst, kAll));
    std::vector<bool> mask = KeyBytes();
    for (const Item &it : Items()) {
        // Null stands for a field that must still be untouched, which is the case for the two
        // passwords.
        const BYTE *want = it.secret ? nullptr : (const BYTE *)&src + it.offset;
        // The whole field is compared, not just the text up to its terminator. For szVZUserName
        // the pattern is "A102", five bytes with the terminator, and the other 188 of its 193
        // bytes must have been cleared by the read.
        for (int i = 0; i < it.width; i++) {
            BYTE got = ((const BYTE *)&dst)[it.offset + i];
            ASSERT_EQ(want ? want[i] : 0x5A, got) << it.key << " byte " << i;
        }
    }
    // A number read four bytes wide where its field has two would spill into a neighbour; where
    // that neighbour has no key, it shows here.
    for (size_t i = 0; i < sizeof dst; i++) {
        if (!mask[i]) {
            ASSERT_EQ(0x5A, ((const BYTE *)&dst)[i]) << "byte " << i << " has no key";
        }
    }
}

// Reads one full document four times, each time with one gate closed, and checks that exactly the
// keys behind that gate keep their old bytes while all the others arrive.
TEST(SdocOemdev, RestoreFlagsGateTheirGroupsAndTheOutputMethodNeedsAFullDocument)
{
    OEMDEV src;
    FillPattern(&src);
    DocPtr doc = Written(&src, TRUE);   // nOutputMethod is in it
    struct GateCase {
        SpecGate gate;
        int flag;      // the restore flag cleared, -1 none
        // Whether the read is made as for a full document. For G_FULL this is the closed gate, and
        // all the restore flags stay set.
        BOOL full;
    } cases[] = {{G_R0, 0, TRUE}, {G_R1, 1, TRUE}, {G_R2, 2, TRUE}, {G_FULL, -1, FALSE}};
    for (const GateCase &c : cases) {
        SCOPED_TRACE("gate " + std::to_string(c.gate));
        // Set afresh for each case, so that a flag cleared for one case does not stay cleared in
        // the next.
        BYTE flags[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        if (c.flag >= 0)
            flags[c.flag] = 0;
        OEMDEV dst;
        memset(&dst, 0x5A, sizeof dst);
        ASSERT_TRUE(SdocOEMDEV(SDOC_READ, doc.get(), c.full, &dst, flags));
        // Counts the keys held back, so that a gate missing from the spec table's rows cannot make
        // the test pass with nothing checked.
        int kept = 0;
        for (const Item &it : Items()) {
            // The passwords are not read whatever the flags say, so they would count as neither
            // read nor held back by a gate.
            if (it.secret)
                continue;
            bool skipped = it.gate == c.gate;
            kept += skipped;
            const BYTE *want = (const BYTE *)&src + it.offset, *got = (const BYTE *)&dst + it.offset;
            bool same = memcmp(want, got, (size_t)it.width) == 0;
            // The first and last byte are enough here: a pattern number has the top bit set in its
            // last byte and a pattern text begins with 'A' or 'W', so no field that was read has
            // 0x5A at both ends.
            bool untouched = got[0] == 0x5A && got[it.width - 1] == 0x5A;
            EXPECT_TRUE(skipped ? untouched : same) << it.key;
        }
        // G_R0 covers rows 2 to 9, eight keys. G_R2 covers the six PTInfoAuto keys and the 60 of
        // PTInfoEach, 66 together. G_R1 and G_FULL have one each, nCopies and nOutputMethod.
        EXPECT_EQ(c.gate == G_R0 ? 8 : c.gate == G_R2 ? 66 : 1, kept);
    }
}

// A document with a single key changes that field and no other. This is what lets a short document
// be laid over a record that already holds its defaults.
TEST(SdocOemdev, MissingKeysKeepTheRecordsValues)
{
    OEMDEV src, dst;
    FillPattern(&src);
    // Both records start equal, so after the read the source serves as the picture of what was
    // there before.
    dst = src;
    DocPtr doc = Parse("[OEMDEV]\r\nbPassthruOff=7\r\n");
    ASSERT_TRUE(SdocOEMDEV(SDOC_READ, doc.get(), TRUE, &dst, kAll));
    for (const Item &it : Items()) {
        const BYTE *got = (const BYTE *)&dst + it.offset, *was = (const BYTE *)&src + it.offset;
        // The one key present must have been taken: 7 differs from the pattern value, which has
        // its top bit set. The passwords go through the other branch and must be unchanged too.
        if (it.key == "bPassthruOff")
            EXPECT_EQ(7, (int)dst.bPassthruOff);
        else
            EXPECT_EQ(0, memcmp(got, was, (size_t)it.width)) << it.key;
    }
}

// A number is taken only whole and within its field: anything else fails its key alone, and the
// field keeps its value.
TEST(SdocOemdev, NumbersTheirFieldsCannotHoldFailTheirKeysAlone)
{
    // Refused here: 300 for a byte, -1 for an unsigned field, 70000 for a signed 16-bit one, a
    // number beyond 32 bits, trailing letters and an empty value. Taken: a leading plus sign, a
    // trailing space, -0 for an unsigned byte, and -32768, the lowest value of a signed 16-bit
    // field.
    DocPtr doc = Parse("[OEMDEV]\r\nbCollate=300\r\nnCopies=-1\r\nColorAdjustMFP.MatchAll.nBrightness=-3\r\n"
                       "nScale=70000\r\nbPassthruOff=99999999999\r\nnDuplex=+2\r\nnNup=4 \r\nnBinding=3a\r\n"
                       "nOrientation=\r\nbRotate180=-0\r\nnPaperSize=-32768\r\n");
    OEMDEV oem;
    // With this fill a refused key shows as 0x5A in every byte, which neither a clamped nor a
    // truncated number would leave behind.
    memset(&oem, 0x5A, sizeof oem);
    // Cleared first so that the code checked below is known to come from this call.
    SetLastError(0);
    // The result is FALSE even though the good keys are stored. A caller must not take FALSE to
    // mean that the record is unchanged.
    EXPECT_FALSE(SdocOEMDEV(SDOC_READ, doc.get(), FALSE, &oem, kAll));
    EXPECT_EQ((DWORD)ERROR_INVALID_DATA, GetLastError());
    EXPECT_EQ(0x5A, oem.bCollate);
    EXPECT_EQ(0x5A5A, (int)oem.nCopies);
    // The field is signed, and the cast to WORD compares its bare bits.
    EXPECT_EQ(0x5A5A, (WORD)oem.nScale);
    EXPECT_EQ(0x5A5A5A5A, (int)oem.bPassthruOff);
    EXPECT_EQ(0x5A, oem.nBinding);
    EXPECT_EQ(0x5A, oem.nOrientation);
    // The record's member path is All.Match where the document's key says MatchAll; the key text
    // and the member names are not the same thing.
    EXPECT_EQ(-3, (INT8)oem.ColorAdjustMFP.All.Match.nBrightness);
    EXPECT_EQ(2, oem.nDuplex);
    EXPECT_EQ(4, oem.nNup);
    EXPECT_EQ(0, oem.bRotate180);
    EXPECT_EQ(-32768, (int)oem.nPaperSize);

    // From here the writing side is tested: a signed byte must come out with its minus sign, and
    // an unsigned 16-bit value above 32767 without one.
    oem.ColorAdjustMFP.All.Match.nBrightness = -3;
    oem.nCopies = 65535;
    DocPtr out(IniDocCreate());
    // The restore flags may be null when writing, and nCopies, which flag 1 gates on reading, is
    // written all the same.
    ASSERT_TRUE(SdocOEMDEV(SDOC_WRITE, out.get(), FALSE, &oem, NULL));
    std::string text = Serialize(out.get());
    EXPECT_NE(std::string::npos, text.find("\r\nColorAdjustMFP.MatchAll.nBrightness=-3\r\n"));
    EXPECT_NE(std::string::npos, text.find("\r\nnCopies=65535\r\n"));
}

// With nOutPaperSize 356 or 357 the output size is copied from sizPaper and the document's own 5
// by 6 is dropped; with another code, here 9, the document's output size stands.
TEST(SdocOemdev, OutputPaperSameAsPaperFollowsThePaperRead)
{
    for (int code : {356, 357, 9}) {
        std::string s = "[OEMDEV]\r\nsizPaper.cx=1480\r\nsizPaper.cy=2100\r\nnOutPaperSize=" + std::to_string(code) +
                        "\r\nsizOutPaper.cx=5\r\nsizOutPaper.cy=6\r\n";
        DocPtr doc = Parse(s);
        // Starts from zeros, so 1480 by 2100 can only have come from the document's paper size.
        OEMDEV oem = {};
        ASSERT_TRUE(SdocOEMDEV(SDOC_READ, doc.get(), FALSE, &oem, kAll));
        EXPECT_EQ(code == 9 ? 5 : 1480, (int)oem.sizOutPaper.cx) << code;
        EXPECT_EQ(code == 9 ? 6 : 2100, (int)oem.sizOutPaper.cy) << code;
    }
}

// Covers two ways a text can fall outside its place: longer than its field, and under an index
// that the array does not have. Neither may disturb the neighbouring fields.
TEST(SdocOemdev, TooLongAnsiTextFailsItsKeyAloneAndIndex27IsNotRead)
{
    OEMDEV src;
    FillPattern(&src);
    // The field holds 193 bytes with the terminator, so 192 characters are the longest text that
    // fits and 193 the shortest that does not.
    for (int len : {192, 193}) {
        SCOPED_TRACE(len);
        // Written anew in each round, because the two calls below change the document.
        DocPtr doc = Written(&src, TRUE);
        std::u16string name = W(std::string((size_t)len, 'u'));
        ASSERT_TRUE(IniSetString(doc.get(), L"OEMDEV", L"szVZUserName", WP(name)));
        // The last valid index is 26. An element 27 would lie at 3668 + 27 * 32 = 4532, which is
        // bySubPrnFontIndex[0].
        ASSERT_TRUE(IniSetString(doc.get(), L"OEMDEV", L"SubTTFontName[27]", L"Stray"));
        OEMDEV dst;
        memset(&dst, 0x5A, sizeof dst);
        SetLastError(0);
        BOOL ok = SdocOEMDEV(SDOC_READ, doc.get(), TRUE, &dst, kAll);
        if (len == 192) {
            // The stray index alone does not make the read fail: an unknown key is passed over,
            // unlike a known key with a value that does not fit.
            EXPECT_TRUE(ok);
            EXPECT_EQ(std::string(192, 'u'), std::string(dst.szVZUserName));
        } else {
            EXPECT_FALSE(ok);
            // Not the code that an unusable number gives, ERROR_INVALID_DATA, so a caller can tell
            // the two kinds of failure apart.
            EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
            EXPECT_EQ(0x5A, (BYTE)dst.szVZUserName[0]);   // left whole, not half written
        }
        // Everything else was read: a key before it and the last keys after it.
        EXPECT_EQ(src.nBoxHoldType, dst.nBoxHoldType);
        // Row 362, the last of the table, so the read went on to its end after the failed key.
        EXPECT_EQ((int)src.sizServerPaper.cy, (int)dst.sizServerPaper.cy);
        EXPECT_EQ(0, memcmp(src.SubTTFontName, dst.SubTTFontName, sizeof src.SubTTFontName));
        EXPECT_EQ(src.bySubPrnFontIndex[0], dst.bySubPrnFontIndex[0]);   // where an index 27 would land
    }
}

// A record from elsewhere may fill a text field to the last character with no terminator. The
// writer has to stop at the field's size and not look for a zero beyond it.
TEST(SdocOemdev, UnterminatedTextFieldsAreWrittenWithinTheirField)
{
    OEMDEV oem;
    FillPattern(&oem);
    // Fills all 32 characters, the place of the terminator included.
    for (auto &c : oem.WmkInfo.szWmkTitle)
        c = 'T';
    // All nine bytes likewise; the password field begins right after them, at 1046 + 9 = 1055.
    memset(oem.szVZSectionName, 'S', sizeof oem.szVZSectionName);
    DocPtr doc = Written(&oem, FALSE);
    std::string text = Serialize(doc.get());
    // The closing quote right after the 32nd T is the point of the check. A writer running on
    // would add the start of the next field, szWmkStr, which the pattern set to "W204".
    EXPECT_NE(std::string::npos, text.find("\r\nWmkInfo.szWmkTitle=\"" + std::string(32, 'T') + "\"\r\n"));
    EXPECT_NE(std::string::npos, text.find("\r\nszVZSectionName=\"SSSSSSSSS\"\r\n"));
}

// Follows Japanese text through a real file. The record keeps UTF-16 in some fields and code page
// 932 bytes in others, the file holds UTF-8 for both, and the read must bring each back in its own
// form.
TEST(SdocOemdev, JapaneseInUtf16AndAnsiFieldsThroughAUtf8File)
{
    OEMDEV src;
    FillPattern(&src);
    // The line break and the quotes are there for the escaping: unescaped, the break would split
    // the value over two lines of the file.
    std::u16string str = W("社外秘\r\n\"コピー\"");
    memcpy(src.WmkInfo.szWmkStr, str.c_str(), (str.size() + 1) * 2);
    strcpy(src.szVZUserName, "\x8e\x52\x93\x63 \x91\xbe\x98\x59");   // 山田 太郎 in code page 932
    strcpy(src.SubTTFontName[5], "\x82\x6c\x82\x72 \x96\xbe\x92\xa9");   // ＭＳ 明朝
    DocPtr doc = Written(&src, TRUE);

    std::string dir = MakeTempDir("sdoc");
    WCHAR path[MAX_PATH];
    // The document functions take a Windows path while fopen below takes the host's own, so both
    // forms of the same path are needed.
    ASSERT_TRUE(PlatToWindowsPath((dir + "/settings.zsf").c_str(), path, MAX_PATH));
    ASSERT_TRUE(IniDocWriteFile(doc.get(), path));
    FILE *f = fopen((dir + "/settings.zsf").c_str(), "rb");
    ASSERT_NE(nullptr, f);
    // Reads at most 64 KiB, then cuts the string to what was read. A document growing past that
    // size would lose its end here, and the searches below could miss their keys.
    std::string bytes(1 << 16, '\0');
    bytes.resize(fread(&bytes[0], 1, bytes.size(), f));
    fclose(f);
    // The three bytes of the UTF-8 byte order mark, then the eight of the section name and the
    // line end: 13 in all.
    EXPECT_EQ(0, bytes.compare(0, 13, "\xEF\xBB\xBF[OEMDEV]\r\n"));
    // In the file the break stands as the characters \r\n and each quote has a backslash before
    // it, so the value stays on one line.
    EXPECT_NE(std::string::npos, bytes.find("\r\nWmkInfo.szWmkStr=\"社外秘\\r\\n\\\"コピー\\\"\"\r\n"));
    EXPECT_NE(std::string::npos, bytes.find("\r\nszVZUserName=\"山田 太郎\"\r\n"));
    EXPECT_NE(std::string::npos, bytes.find("\r\nSubTTFontName[5]=\"ＭＳ 明朝\"\r\n"));

    // Read from the file and not from the document in memory, so that decoding and unescaping are
    // tested as well.
    DocPtr back(IniDocReadFile(path));
    ASSERT_NE(nullptr, back.get());
    OEMDEV dst = {};
    ASSERT_TRUE(SdocOEMDEV(SDOC_READ, back.get(), TRUE, &dst, kAll));
    EXPECT_EQ(U8(src.WmkInfo.szWmkStr), U8(dst.WmkInfo.szWmkStr));
    // Compares the code page 932 bytes, so the conversion back from UTF-8 has to give the very
    // bytes that were written.
    EXPECT_STREQ(src.szVZUserName, dst.szVZUserName);
    EXPECT_STREQ(src.SubTTFontName[5], dst.SubTTFontName[5]);
}

// Both directions are covered: the passwords of a record do not reach a document, and those in a
// document do not reach a record.
TEST(SdocOemdev, PasswordsAreWrittenEmptyAndNeverRead)
{
    OEMDEV oem;
    FillPattern(&oem);
    strcpy(oem.szVZUserKey, "user-secret");
    strcpy(oem.szVZSectionKey, "dept-secret");
    DocPtr doc = Written(&oem, TRUE);
    std::string text = Serialize(doc.get());
    // Both sample passwords contain this word, so one search over the whole text covers them
    // wherever they might turn up.
    EXPECT_EQ(std::string::npos, text.find("secret"));
    // The key itself is still written, with an empty value, so the document keeps its full list of
    // keys.
    EXPECT_NE(std::string::npos, text.find("\r\nszVZUserKey=\"\"\r\n"));
    EXPECT_NE(std::string::npos, text.find("\r\nszVZSectionKey=\"\"\r\n"));

    // A document that carries passwords (an old or hand-made one) does not set them.
    DocPtr carrying = Parse("[OEMDEV]\r\nszVZUserKey=\"planted\"\r\nszVZSectionKey=\"planted\"\r\n");
    // The record still holds the two sample passwords. The read succeeds with the keys ignored,
    // and neither the text in the document nor an empty one takes their place.
    ASSERT_TRUE(SdocOEMDEV(SDOC_READ, carrying.get(), TRUE, &oem, kAll));
    EXPECT_STREQ("user-secret", oem.szVZUserKey);
    EXPECT_STREQ("dept-secret", oem.szVZSectionKey);
}

TEST(SdocOemdev, RefusedArguments)
{
    OEMDEV oem = {};
    DocPtr doc(IniDocCreate());
    // One value on either side of the two valid modes. They must be refused and not treated as a
    // read or a write.
    for (int mode : {-1, 2}) {
        SetLastError(0);
        EXPECT_FALSE(SdocOEMDEV(mode, doc.get(), TRUE, &oem, kAll));
        EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    }
    // For a null document or record just the result is checked, not the error code.
    EXPECT_FALSE(SdocOEMDEV(SDOC_READ, NULL, TRUE, &oem, kAll));
    EXPECT_FALSE(SdocOEMDEV(SDOC_READ, doc.get(), TRUE, NULL, kAll));
}

// A header with all its text fields set, some in Japanese, for the test that writes it and reads
// it back. The comment holds a line break and quotes so that escaping is covered.
EsPresetHeader SampleHeader()
{
    EsPresetHeader h = {};
    // Set although the document does not carry it, so that the test can show it is missing after
    // the read.
    h.dwMagic = ES_PRESET_MAGIC;
    h.dwVersion = ES_PRESET_VERSION;
    // Copies the text with its terminator and without a bound, so a sample text must be short
    // enough for its field.
    auto put = [](WCHAR *dst, const char *utf8) {
        std::u16string w = W(utf8);
        memcpy(dst, w.c_str(), (w.size() + 1) * 2);
    };
    put(h.szModel, "TQ Color MFP PCL XL");
    put(h.szDriverVersion, "1.2.6");
    put(h.szSystem, "Windows NT x64");
    put(h.szLanguage, "ja");
    put(h.szName, "両面 2アップ");
    put(h.szComment, "会議資料\r\n\"社内\"");
    return h;
}

// The sections appear in the order in which they are written into the document, so the header has
// to be written before the record for a file to open with it.
TEST(SdocDriverInfo, HeaderSectionsWrittenInOrderAndReadBack)
{
    EsPresetHeader h = SampleHeader();
    DocPtr doc(IniDocCreate());
    ASSERT_TRUE(SdocDriverInfo(SDOC_WRITE, doc.get(), NULL, &h, NULL));
    // The temporary record lives until the end of the full expression, which is long enough for
    // the call. make_unique clears it, hence bPassthruOff=0 in the text below.
    ASSERT_TRUE(SdocOEMDEV(SDOC_WRITE, doc.get(), FALSE, &*std::make_unique<OEMDEV>(), NULL));
    std::string text = Serialize(doc.get());
    // A find result of 0 means that the text begins with these lines; the rest of [OEMDEV] is left
    // to the other tests. An empty line separates the sections.
    EXPECT_EQ(0, text.find("[DriverInfo]\r\nmodel=\"TQ Color MFP PCL XL\"\r\nversion=\"1.2.6\"\r\nversionnum=1\r\n"
                           "system=\"Windows NT x64\"\r\nlanguage=\"ja\"\r\n\r\n"
                           "[EasySetName]\r\nname=\"両面 2アップ\"\r\ncomment=\"会議資料\\r\\n\\\"社内\\\"\"\r\n\r\n"
                           "[OEMDEV]\r\nbPassthruOff=0\r\n"));

    EsPresetHeader back = {};
    // Neither TRUE nor FALSE, so the check below passes only if the call stored its answer.
    BOOL replaced = 7;
    // No fallback entry is passed: with a name and a comment in the document, none is needed.
    ASSERT_TRUE(SdocDriverInfo(SDOC_READ, doc.get(), NULL, &back, &replaced));
    EXPECT_FALSE(replaced);
    EXPECT_EQ(1u, (DWORD)back.dwVersion);
    EXPECT_EQ(0u, (DWORD)back.dwMagic);   // the stored header's own fields are not in the document
    // The list must hold member pointers of one type, so these are arrays of equal length. The
    // other texts are compared one by one below.
    for (auto field : {&EsPresetHeader::szModel, &EsPresetHeader::szSystem, &EsPresetHeader::szName})
        EXPECT_EQ(U8(h.*field), U8(back.*field));
    EXPECT_EQ(U8(h.szComment), U8(back.szComment));
    EXPECT_EQ(U8(h.szLanguage), U8(back.szLanguage));
    EXPECT_EQ(U8(h.szDriverVersion), U8(back.szDriverVersion));
}

// When the name or the comment is empty or absent, the factory entry's text is taken for it, each
// of the two on its own, and the flag reports whether either was replaced.
TEST(SdocDriverInfo, EmptyNameAndCommentTakeTheFactoryEntrysTexts)
{
    EsFactoryName entry = {};
    lstrcpynA(entry.szKey, "Eco", sizeof entry.szKey);
    std::u16string name = W("エコ印刷 (両面 2アップ) 長い名前をここまで書いてみるとどうなるか"), comment = W("紙を節約");
    // The limit of 32 includes the terminator, so the long name is cut to 31 characters and fills
    // the field exactly.
    lstrcpynW(entry.szName, WP(name), 32);
    lstrcpynW(entry.szComment, WP(comment), 256);
    // A null name or comment in a case means that the factory text is expected there.
    struct {
        const char *doc;
        const char *name, *comment;
        BOOL replaced;
    } cases[] = {
        {"[EasySetName]\r\nname=\"\"\r\ncomment=\"\"\r\n", nullptr, nullptr, TRUE},
        {"[DriverInfo]\r\nversionnum=1\r\n", nullptr, nullptr, TRUE},
        {"[EasySetName]\r\nname=\"Mine\"\r\n", "Mine", nullptr, TRUE},
        {"[EasySetName]\r\nname=\"Mine\"\r\ncomment=\"Note\"\r\n", "Mine", "Note", FALSE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.doc);
        DocPtr doc = Parse(c.doc);
        EsPresetHeader h = {};
        BOOL replaced = 7;
        ASSERT_TRUE(SdocDriverInfo(SDOC_READ, doc.get(), &entry, &h, &replaced));
        // One replaced text is enough for TRUE: the third case gives its own name but no comment.
        EXPECT_EQ(c.replaced, replaced);
        EXPECT_EQ(c.name ? c.name : U8(entry.szName), U8(h.szName));
        // Tests just the cases that fall back to the factory name: all 31 characters must arrive,
        // with the terminator in the last place. For the others it compares 31 with itself.
        EXPECT_EQ(31, c.name ? 31 : lstrlenW(h.szName));
        EXPECT_EQ(c.comment ? c.comment : "紙を節約", U8(h.szComment));
    }
}

}  // namespace
