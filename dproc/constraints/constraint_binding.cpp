// The value bindings of the constraint items for one constraint check: which byte of the sheet's
// OEMDEV or DeviceOption record, of the selected custom paper or of the current per-page entry
// each item's setting lives in, and how wide it is.
#include "constraint_items.h"

#include <string.h>
#include "settings_queries.h"
#include "ui_startup.h"

INT32 g_SelectedDeviceOption = -1;
INT32 PaperDialogMode;
PerPageDialogState g_PerPageDialogState = {0, 0, {}, {}, 0, 0, -2};
SelCustomPaperProc g_pfnSelCustomPaper;

namespace {

struct FieldRow {
    LPCWSTR keyword;
    WORD offset;
    BYTE kind;
};

// OEMDEV fields bound whatever the model and the record say.
const FieldRow kOemFields[] = {
    {L"Orientation", 64, 4}, {L"Zoom", 116, 4}, {L"Collate", 600, 4}, {L"JobOffset", 601, 4},
    {L"PrintPosition", 602, 4}, {L"OutputMethod", 603, 4}, {L"PaperOption1", 775, 4}, {L"PaperOption2", 776, 4},
    {L"Nup", 1242, 4}, {L"Nup_op", 1243, 4}, {L"NupStyle", 1244, 4}, {L"BorderLine", 1245, 4},
    {L"BorderLine_op", 1246, 4}, {L"PosterMarginLine", 1247, 4}, {L"Rotate180", 1248, 4},
    {L"SaveBlankPaper", 1249, 4}, {L"Chapter", 1250, 4}, {L"DoubleSides", 1412, 4}, {L"AdhesiveBind", 1413, 4},
    {L"BookletBinding", 1414, 4}, {L"BookletBorder", 1415, 4}, {L"BindingShift", 1428, 4},
    {L"BindShift_Same", 1430, 4}, {L"BindShift_Unit", 1431, 4}, {L"BindShift_Mode", 1440, 4},
    {L"ImageShift", 1441, 4}, {L"ImgShiftMFP_Unit", 1442, 4}, {L"ImgShiftMFP_Setup", 1443, 4},
    {L"ImgShiftMFP_FrontH_op", 1444, 4}, {L"ImgShiftMFP_FrontV_op", 1445, 4}, {L"ImgShiftMFP_BackH_op", 1462, 4},
    {L"ImgShiftMFP_BackV_op", 1463, 4}, {L"ImgShiftMFP_Auto", 1480, 4}, {L"Staple", 1490, 4},
    {L"PerPageStaple", 1491, 4}, {L"Staple_op", 1491, 4}, {L"HolePunch", 1492, 4}, {L"HolePunch_op", 1493, 4},
    {L"PerPagePunch", 1493, 4}, {L"OutputOrder", 1496, 4}, {L"CenterStaple", 1497, 4}, {L"CenterErase", 1498, 4},
    {L"Folding", 1499, 4}, {L"Folding_op", 1500, 4}, {L"Trim", 1501, 4}, {L"Combination", 1502, 4},
    {L"Combination_op", 1503, 4}, {L"DivideOutput", 1504, 4}, {L"PileMode", 1508, 4}, {L"Tandem", 1509, 4},
    {L"PerfectBinding", 1510, 4}, {L"TABImageShift", 1511, 4}, {L"PaperArrangement", 1512, 4},
    {L"PBCoverMode", 1513, 4}, {L"PBCoverTray", 1514, 4}, {L"PBCoverDuplex", 1515, 4},
    {L"PBCoverTriming", 1516, 4}, {L"FrontCover", 1528, 4}, {L"FrontCover_op", 1529, 4}, {L"BackCover", 1532, 4},
    {L"BackCover_op", 1533, 4}, {L"OHP_Interleave", 1536, 4}, {L"OHP_Interleave_op", 1537, 4},
    {L"PerPageSetting", 1550, 4}, {L"Watermark", 1553, 4}, {L"WM_Transparent", 2002, 4}, {L"WM_FirstPage", 2003, 4},
    {L"WM_Repeat", 2004, 4}, {L"HeaderFooter", 2005, 4}, {L"HF_Numbering", 2006, 4}, {L"Numbering", 2006, 4},
    {L"HF_Type", 2007, 4}, {L"HF_Color", 2009, 4}, {L"HF_PagetoPrint", 2010, 4}, {L"HF_DateTime", 2014, 4},
    {L"HF_DatePagetoPrint", 2016, 4}, {L"HF_PageNumber", 2017, 4}, {L"HF_PrintPage", 2018, 4},
    {L"CopyProtect", 2036, 4}, {L"CP_StampText", 2037, 4}, {L"CP_StampType", 2038, 4}, {L"CP_FixedStamp_op", 2039, 4},
    {L"CP_RegistStamp_op", 2040, 4}, {L"CP_DateTime", 2041, 4}, {L"CP_Pattern", 2044, 4}, {L"CP_PatternSize", 2045, 4},
    {L"CP_Angle", 2046, 4}, {L"CP_SerialNumber", 2048, 4}, {L"CPE_DistributionNumber", 2049, 4},
    {L"CPE_CompositeMethod", 2051, 4}, {L"CPE_SS_Color", 2062, 4}, {L"DPE_DateTime", 2066, 4}, {L"DateTime", 2066, 4},
    {L"DPE_DateTimeColor", 2069, 4}, {L"DPE_PageNumber", 2073, 4}, {L"PageNumber", 2073, 4},
    {L"DPE_PageNumColor", 2085, 4}, {L"Overlay", 2116, 4}, {L"Ovl_Create", 2120, 4}, {L"Ovl_Pages", 2168, 4},
    {L"Ovl_Placement", 2169, 4}, {L"ColorSetting", 2171, 4}, {L"ColAdj_Object", 2176, 4},
    {L"ColAdj_EachObject_op", 2177, 4}, {L"ColAdj_MatchBalance", 2211, 4}, {L"ColAdj_ScreenSmooth", 2212, 4},
    {L"ICM_Method", 2217, 4}, {L"ICM_Intent", 2218, 4}, {L"Resolution", 2219, 4}, {L"Pattern", 2228, 4},
    {L"ImageCompression", 2229, 4}, {L"GlossyMode", 2230, 4}, {L"TonerSave", 2231, 4}, {L"Point4Character", 2232, 4},
    {L"DiminBarcode", 2233, 4}, {L"ColorSeparation", 2234, 4}, {L"Img_RGBColorMatch", 2244, 4},
    {L"Img_Halftone", 2245, 4}, {L"Img_RGBGray", 2246, 4}, {L"Text_RGBColorMatch", 2248, 4},
    {L"Text_Halftone", 2249, 4}, {L"Text_RGBGray", 2250, 4}, {L"Graph_RGBColorMatch", 2252, 4},
    {L"Graph_Halftone", 2253, 4}, {L"Graph_RGBGray", 2254, 4}, {L"Graphics", 2256, 4}, {L"FontSubstitute", 3666, 4},
    {L"FontDownload", 3667, 4}, {L"RectOutMode", 5540, 4}, {L"UserAuthentication", 5541, 4},
    {L"AccountTrack", 5542, 4}, {L"EmailNotify", 5543, 4}, {L"UserAuthentication_RB", 5673, 4},
    {L"PaperSize", 66, 5}, {L"UserPaper_Width", 81, 5}, {L"UserPaper_Length", 83, 5}, {L"OutPaperSize", 96, 5},
    {L"OutUserPaper_Width", 103, 5}, {L"OutUserPaper_Length", 105, 5}, {L"ZoomValue", 118, 5}, {L"InTray", 120, 5},
    {L"ServerSetting", 1072, 5}, {L"OutputTray", 1494, 5}, {L"DivideFinish", 1506, 5}, {L"FCoverTray", 1530, 5},
    {L"BCoverTray", 1534, 5}, {L"OHPIntTray", 1538, 5}, {L"PerPageListName", 1551, 5},
    {L"PerPageSetting_op", 1551, 5}, {L"WM_Style", 1974, 5}, {L"WM_Angle", 1982, 5}, {L"HF_StartNumber", 2012, 5},
    {L"HF_StartPage", 2020, 5}, {L"HF_PageStartNumber", 2022, 5}, {L"DPE_DateTimePagetoPrint", 2067, 5},
    {L"Overlay_op", 2118, 5}, {L"RGBProf", 2612, 5},
    {L"Copies", 598, 6}, {L"Watermark_op", 1554, 6}, {L"WM_Size", 1976, 6}, {L"WM_Box", 2000, 6},
    {L"WM_Pos_X", 1984, 8}, {L"WM_Pos_Y", 1988, 8}, {L"DPE_PageNumStartPage", 2074, 8},
    {L"DPE_PageNumStartNum", 2078, 8}, {L"OverlayForPPT", 5536, 3}, {L"WM_Color", 1978, 10},
    // Reached only by items made from device option definitions of these names.
    {L"PerfectBinding_Unit", 1517, 4}, {L"TABImageShift_Unit", 1522, 4}, {L"CPE_JobNumber", 2050, 4},
    {L"CPE_CP_Placement", 2052, 4}, {L"CPE_SS_Placement", 2053, 4}, {L"CPE_CP_Pattern", 2054, 4},
    {L"CPE_CP_Color", 2056, 4}, {L"CPE_CP_Density", 2058, 9}, {L"CPE_SS_Density", 2064, 9}, {L"Dnst_Density", 2213, 9},
};

// DeviceOption fields.
const FieldRow kDeviceFields[] = {
    {L"EncryptionKey", 480, 5}, {L"Lookglass", 558, 4}, {L"AutoAcquisition", 560, 5}, {L"DestCustomize", 562, 4},
    {L"EMFSpool", 952, 5}, {L"DisplayConstMsg", 954, 5}, {L"UseServerForm", 956, 5}, {L"FirstSheetAll", 958, 5},
    {L"HardSecurityMode", 960, 5}, {L"VerifyAuthentic", 962, 5}, {L"PopupAuthenticDlg", 964, 5},
};

// Items of the printer sheet that have no field of their own.
const LPCWSTR kDeviceOnlyKeywords[] = {
    L"MediaTypeList_Tray", L"MediaTypeInfoSetting", L"EncryptionKey_op", L"RefreshOption", L"AcquisitionSetting",
    L"StartUp", L"MediaType_Size", L"MediaType_Orientation", L"MediaType_Paper", L"MediaType_Weight",
    L"MediaType_Color", L"MediaType_Hole", L"DestPrinterName_op", L"CustomPaperList", L"Paper_Add", L"Paper_Del",
    L"Paper_Name", L"Paper_Unit",
};

const LPCWSTR kTrayItemKeywords[] = {L"MediaType_Tray1", L"MediaType_Tray2", L"MediaType_Tray3",
                                     L"MediaType_Tray4", L"MediaType_LCT", L"MediaType_Manual"};
const LPCSTR kTrayNames[] = {"InTray1", "InTray2", "InTray3", "InTray4", "InTrayLCT", "InTrayManual"};

#define PTINFO_EACH_AT 167
#define PTINFO_BYTES 43

BOOL KeywordIs(const ConstraintItem *item, LPCWSTR keyword)
{
    WCHAR own[ITEM_KEYWORD_UNITS + 1] = {};
    memcpy(own, item->keyword, sizeof item->keyword);
    return !lstrcmpiW(own, keyword);
}

void Bind(ConstraintItem *item, BYTE *base, DWORD offset, INT32 kind)
{
    item->value = base + offset;
    item->valueKind = kind;
}

// The binding context of one call.
struct OemContext {
    const ModelInfo *model;
    BYTE *oem;
    INT32 colourBlock;      // B of the colour adjustment fields
    INT32 trayRecord;       // m: the PTInfoEach record of the chosen tray, -1 for the automatic tray or none
    BOOL autoTray;          // MediaType and its kin bind to the automatic-tray record
    WCHAR bindingEdge[ITEM_KEYWORD_UNITS];
};

INT32 ReadI16(const BYTE *p)
{
    SHORT v;
    memcpy(&v, p, sizeof v);
    return v;
}

// m: the InTray value's position in the model's InTray list, less the automatic entries before it.
INT32 TrayRecordOf(const ModelInfo *model, INT32 tray)
{
    const OptionEntry *list = model ? model->InTrayList : NULL;
    if (!list)
        return -1;
    INT32 automatic = 0;
    for (DWORD i = 0;; i++) {
        const OptionEntry *e = OptionListAt(list, list->dwSize, i);
        if (!e || !e->szKeyword[0])
            return -1;
        if (e->nId == tray)
            return (INT32)i - automatic;
        if (e->nId == 7)
            automatic++;
    }
}

// The i32 n of the tray record named `name`, -1 when none.
INT32 NamedTrayRecord(const BYTE *oem, LPCSTR name)
{
    for (INT32 n = 0; n < TRAY_RECORD_COUNT; n++) {
        char key[33] = {};
        memcpy(key, oem + PTINFO_EACH_AT + PTINFO_BYTES * n, 32);
        if (!strcmp(key, name))
            return n;
    }
    return -1;
}

void BindTrayMedia(ConstraintItem *item, const OemContext &c, DWORD autoAt, DWORD eachAt, INT32 kind)
{
    if (c.autoTray)
        Bind(item, c.oem, autoAt, kind);
    else if (c.trayRecord >= 0 && c.trayRecord < TRAY_RECORD_COUNT)
        Bind(item, c.oem, eachAt + PTINFO_BYTES * c.trayRecord, kind);
}

// The conditional OEMDEV fields, tested after the unconditional ones in the order of their kinds.
void BindConditional(ConstraintItem *item, const OemContext &c)
{
    const ModelInfo *m = c.model;
    BYTE *oem = c.oem;
    BOOL detail = m && m->MediaTypeDetail;
    if (!detail && KeywordIs(item, L"MediaType"))
        Bind(item, oem, 122, 5);
    for (DWORD t = 0; !detail && t < ARRAYSIZE(kTrayItemKeywords); t++)
        if (KeywordIs(item, kTrayItemKeywords[t])) {
            INT32 n = NamedTrayRecord(oem, kTrayNames[t]);
            if (n >= 0)
                Bind(item, oem, 203 + PTINFO_BYTES * n, 5);
        }
    if (detail) {
        if (KeywordIs(item, L"MediaType"))
            BindTrayMedia(item, c, 160, 203, 5);
        if (m->MediaWeight && KeywordIs(item, L"MediaWeight"))
            BindTrayMedia(item, c, 162, 205, 5);
        if (m->MediaColor && KeywordIs(item, L"MediaColor"))
            BindTrayMedia(item, c, 164, 207, 5);
        if (m->MediaPrePunched && KeywordIs(item, L"MediaPrePunched"))
            BindTrayMedia(item, c, 166, 209, 4);
    }
    if (m && m->TreeDomainName && KeywordIs(item, L"TreeDomainName"))
        Bind(item, oem, 1074, 9);
    if (m && m->ExpenseCode && KeywordIs(item, L"ExpenseCode"))
        Bind(item, oem, 1155, 9);
    if (KeywordIs(item, c.bindingEdge))
        Bind(item, oem, 1429, 4);
    BOOL inch = oem[1431] != 0;
    if (KeywordIs(item, L"BindShift_Front"))
        Bind(item, oem, inch ? 1436 : 1432, 5);
    if (KeywordIs(item, L"BindShift_Back"))
        Bind(item, oem, inch ? 1438 : 1434, 5);
    static const struct {
        LPCWSTR keyword;
        WORD inch, mm;
    } kShifts[] = {{L"ImgShiftMFP_FrontH", 1454, 1446}, {L"ImgShiftMFP_FrontV", 1456, 1448},
                   {L"ImgShiftMFP_BackH", 1472, 1464}, {L"ImgShiftMFP_BackV", 1474, 1466}};
    for (const auto &s : kShifts)
        if (KeywordIs(item, s.keyword))
            Bind(item, oem, oem[1442] ? s.inch : s.mm, 5);
    if (KeywordIs(item, L"PBSpinWidth"))
        Bind(item, oem, oem[1517] ? 1520 : 1518, 5);
    if (KeywordIs(item, L"TABImageShift_Inch") && oem[1522])
        Bind(item, oem, 1526, 5);
    if (KeywordIs(item, L"TABImageShift_MM") && !oem[1522])
        Bind(item, oem, 1524, 5);
    if (m && m->PICover) {
        static const FieldRow kCover[] = {{L"PIFrontCover", 1540, 4}, {L"PIFrontCover_op", 1541, 5},
                                          {L"PIFInsertPage", 1543, 5}, {L"PIBackCover", 1545, 4},
                                          {L"PIBackCover_op", 1546, 5}, {L"PIBInsertPage", 1548, 5}};
        for (const FieldRow &f : kCover)
            if (KeywordIs(item, f.keyword))
                Bind(item, oem, f.offset, f.kind);
    }
    BOOL twoColor = m && m->TwoColor;
    if (twoColor && KeywordIs(item, L"SelectColor"))
        Bind(item, oem, 2170, 4);
    if (twoColor && KeywordIs(item, L"TwoColors"))
        Bind(item, oem, 2216, 4);
    if (!twoColor && KeywordIs(item, L"SelectColor_RB"))
        Bind(item, oem, 2170, 4);
    static const LPCWSTR kColourBlock[] = {L"ColAdj_ColorMatchType", L"ColAdj_Brightness", L"ColAdj_Contrast",
                                           L"ColAdj_Saturation",     L"ColAdj_Cyan",       L"ColAdj_Magenta",
                                           L"ColAdj_Yellow",         L"ColAdj_Black",      L"ColAdj_PureBlack",
                                           L"ColAdj_Screen",         L"ColAdj_Smoothing"};
    for (DWORD k = 0; k < ARRAYSIZE(kColourBlock); k++)
        if (KeywordIs(item, kColourBlock[k]))
            Bind(item, oem, c.colourBlock + k, k == 0 || k >= 8 ? 4 : 9);
    if (KeywordIs(item, L"ColAdj_Brightness"))
        Bind(item, oem, 2214, 9);
    if (KeywordIs(item, L"ColAdj_Contrast"))
        Bind(item, oem, 2215, 9);
    BOOL iccProf = m && m->ColorAdjustIccProf;
    if (iccProf) {
        BOOL each = oem[2176] == 1;
        WORD rgb = each && oem[2177] == 1 ? 2614 : each && oem[2177] == 2 ? 2618 : 2616;
        WORD dest = each && oem[2177] == 1 ? 3138 : each && oem[2177] == 2 ? 3140 : 3136;
        if (KeywordIs(item, L"ColAdj_RGBProf"))
            Bind(item, oem, rgb, 5);
        if (KeywordIs(item, L"ColAdj_DestinationProf"))
            Bind(item, oem, dest, 5);
    } else {
        static const FieldRow kProfiles[] = {{L"Img_RGBProf", 2614, 5},   {L"Img_Destination", 3138, 5},
                                             {L"Text_RGBProf", 2616, 5},  {L"Text_Destination", 3136, 5},
                                             {L"Graph_RGBProf", 2618, 5}, {L"Graph_Destination", 3140, 5}};
        for (const FieldRow &f : kProfiles)
            if (KeywordIs(item, f.keyword))
                Bind(item, oem, f.offset, f.kind);
    }
}

void BindOemFields(ConstraintItem *item, const OemContext &c)
{
    for (const FieldRow &f : kOemFields)
        if (KeywordIs(item, f.keyword))
            Bind(item, c.oem, f.offset, f.kind);
    BindConditional(item, c);
}

void BindDeviceFields(ConstraintItem *item, const ConstraintItem *items, DeviceOption *option)
{
    BYTE *base = (BYTE *)option;
    if (item->fromDeviceOption) {
        // j: the definition's position, which is the item's place among the device option items.
        INT32 j = 0;
        for (const ConstraintItem *p = items; p < item; p++)
            if (p->fromDeviceOption)
                j++;
        // Only the record's 64 option slots are bound; a definition past them stays unbound.
        if (j < DEVICE_OPTION_MAX)
            Bind(item, base, 696 + 4 * j, 8);
        item->deviceItem = 1;
        return;
    }
    if (item->outsideList)
        return;
    for (const FieldRow &f : kDeviceFields)
        if (KeywordIs(item, f.keyword)) {
            Bind(item, base, f.offset, f.kind);
            item->deviceItem = 1;
        }
    for (LPCWSTR keyword : kDeviceOnlyKeywords)
        if (KeywordIs(item, keyword))
            item->deviceItem = 1;
}

typedef void *(WINAPI *FeatureNameValuePtrProc)(LPCWSTR keyword, OEMDEV *oem, DeviceOption *option, INT32 *kind);

}  // namespace

void BindConstraintItems(HWND dialog, INT32 changedId, ConstraintItem *items, OEMDEV *oem, DeviceOption *option,
                         SheetWorkArea *work)
{
    if (!items)
        return;
    for (ConstraintItem *item = items; item->keyword[0]; item++)
        item->value = NULL;
    OEMDEV *sheet = g_SelectedDeviceOption == -1 ? oem : NULL;
    const ModelInfo *model = g_pModelInfo;
    if (model && model->BindingEdge)
        SelectBindingEdgeItems(model, sheet);
    OemContext c = {};
    if (sheet) {
        c.model = model;
        c.oem = (BYTE *)sheet;
        BYTE object = c.oem[2176], each = c.oem[2177];
        c.colourBlock = object != 1 ? 2178 : each != 1 ? 2189 : 2200;
        INT32 tray = ReadI16(c.oem + 120);
        c.autoTray = PaperDialogMode == 1 || tray == 7;
        c.trayRecord = c.autoTray ? -1 : TrayRecordOf(model, tray);
        LPCSTR variant = model && model->BindingEdge
                             ? (GetNupSheetOrientation(sheet) == 1 ? "BindingEdge_PRN_Landscape" : "BindingEdge_PRN_Portrait")
                             : "BindingEdge_MFP";
        MultiByteToWideChar(CP_ACP, 0, variant, -1, c.bindingEdge, ITEM_KEYWORD_UNITS);
    }
    void *customPaper = NULL;
    if (work && changedId != 0 && g_pfnSelCustomPaper)
        customPaper = g_pfnSelCustomPaper(dialog);
    FeatureNameValuePtrProc outside = (FeatureNameValuePtrProc)g_DevLibProcs.DDProc_FeatureNameValuePtr;
    for (ConstraintItem *item = items; item->keyword[0]; item++) {
        item->deviceItem = 0;
        if (sheet && !item->outsideList)
            BindOemFields(item, c);
        if (option)
            BindDeviceFields(item, items, option);
        if (customPaper && !item->outsideList) {
            if (KeywordIs(item, L"Paper_Width") || KeywordIs(item, L"Paper_Length")) {
                Bind(item, (BYTE *)customPaper, KeywordIs(item, L"Paper_Width") ? 40 : 44, 8);
                item->deviceItem = 1;
            }
        }
        if (item->outsideList && outside) {
            INT32 kind = 0;
            void *value = outside(item->keyword, oem, option, &kind);
            if (value) {
                item->value = value;
                item->valueKind = kind;
            }
        }
    }
}

void BindPerPageItems(ConstraintItem *items)
{
    if (!items)
        return;
    for (ConstraintItem *item = items; item->keyword[0]; item++) {
        if (item->controlKind != ITEM_KIND_PER_PAGE)
            continue;
        WCHAR keyword[ITEM_KEYWORD_UNITS + 1] = {};
        memcpy(keyword, item->keyword, sizeof item->keyword);
        INT32 kind = 0;
        void *field = BindPerPageField((BYTE *)&g_PerPageDialogState.CurrentEntry, keyword, &kind);
        if (field) {
            item->value = field;
            item->valueKind = kind;
        }
    }
}
