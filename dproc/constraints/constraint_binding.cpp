// The value bindings of the constraint items for one constraint check: which byte of the sheet's
// OEMDEV or DeviceOption record, of the selected custom paper or of the current per-page entry
// each item's setting lives in, and how wide it is.
#include "constraint_items.h"

#include <string.h>
#include "settings_queries.h"
#include "ui_startup.h"

// At -1 the sheet's OEMDEV is bound. With another value BindConstraintItems binds no OEMDEV field
// itself, and items get values only from the DeviceOption record, the custom paper or the outside
// library.
INT32 g_SelectedDeviceOption = -1;
// At 1 the media items bind to the automatic-tray record, whatever tray nDefaultSource holds.
INT32 PaperDialogMode;
// BindPerPageItems hands out pointers into CurrentEntry. They keep their address when another
// entry is loaded into it, so a bound item then reads and writes the newly loaded entry.
PerPageDialogState g_PerPageDialogState = {0, 0, {}, {}, 0, 0, -2};
// Null until it is set, and while it is null Paper_Width and Paper_Length get no binding from the
// custom paper.
SelCustomPaperProc g_pfnSelCustomPaper;

namespace {

// Where a field lies in its record.
#define OEM_AT(field) ((WORD)offsetof(OEMDEV, field))
// Both macros narrow the offset to a WORD, so a bound field has to start below byte 65536 of its
// record.
#define DEV_AT(field) ((WORD)offsetof(DeviceOption, field))

// One row ties a keyword to a field. The offset follows the structure when its layout changes, but
// the kind is typed by hand and has to be changed together with the field's width, because the
// binding is an untyped byte pointer.
struct FieldRow {
    LPCWSTR keyword;
    WORD offset;
    BYTE kind;
};

// OEMDEV fields bound whatever the model and the record say.
const FieldRow kOemFields[] = {
    {L"Orientation", OEM_AT(nOrientation), 4}, {L"Zoom", OEM_AT(bScaleAuto), 4}, {L"Collate", OEM_AT(bCollate), 4},
    {L"JobOffset", OEM_AT(bJobOffset), 4}, {L"PrintPosition", OEM_AT(nPrintPosition), 4},
    {L"OutputMethod", OEM_AT(nOutputMethod), 4}, {L"PaperOption1", OEM_AT(bPaperOption1), 4},
    {L"PaperOption2", OEM_AT(bPaperOption2), 4}, {L"FullBleed", OEM_AT(bBasicsCheck), 5}, {L"Nup", OEM_AT(bNup), 4}, {L"Nup_op", OEM_AT(nNup), 4},
    {L"NupStyle", OEM_AT(nPageLayout), 4}, {L"BorderLine", OEM_AT(bNupBorder_ui), 4},
    {L"BorderLine_op", OEM_AT(bPageBorder), 4}, {L"PosterMarginLine", OEM_AT(nPosterMarginLine), 4},
    {L"Rotate180", OEM_AT(bRotate180), 4}, {L"SaveBlankPaper", OEM_AT(bStopBlankPaper), 4},
    {L"Chapter", OEM_AT(bChapterMode), 4}, {L"DoubleSides", OEM_AT(nDuplex), 4},
    {L"AdhesiveBind", OEM_AT(bMusenToji), 4}, {L"BookletBinding", OEM_AT(nBookletOrder), 4},
    {L"BookletBorder", OEM_AT(bBookletBorder), 4}, {L"BindingShift", OEM_AT(bBinding), 4},
    {L"BindShift_Same", OEM_AT(bBindingSame), 4}, {L"BindShift_Unit", OEM_AT(byBindingUnit), 4},
    {L"BindShift_Mode", OEM_AT(nBindingMode), 4}, {L"ImageShift", OEM_AT(bImgShift), 4},
    {L"ImgShiftMFP_Unit", OEM_AT(byImageShiftUnit), 4}, {L"ImgShiftMFP_Setup", OEM_AT(nImgShiftSetting), 4},
    {L"ImgShiftMFP_FrontH_op", OEM_AT(ImgShiftFronSide.byHShift), 4},
    {L"ImgShiftMFP_FrontV_op", OEM_AT(ImgShiftFronSide.byVShift), 4},
    {L"ImgShiftMFP_BackH_op", OEM_AT(ImgShiftBackSide.byHShift), 4},
    {L"ImgShiftMFP_BackV_op", OEM_AT(ImgShiftBackSide.byVShift), 4},
    {L"ImgShiftMFP_Auto", OEM_AT(bImgShiftBackAuto), 4}, {L"Staple", OEM_AT(bStaple), 4},
    {L"PerPageStaple", OEM_AT(nStapleMode), 4}, {L"Staple_op", OEM_AT(nStapleMode), 4},
    {L"HolePunch", OEM_AT(bPunch), 4}, {L"HolePunch_op", OEM_AT(nPunchNum), 4},
    {L"PerPagePunch", OEM_AT(nPunchNum), 4}, {L"OutputOrder", OEM_AT(nOutputMode), 4},
    {L"CenterStaple", OEM_AT(bCenterStapleFold), 4}, {L"CenterErase", OEM_AT(bCenterErase), 4},
    {L"Folding", OEM_AT(bFolding), 4}, {L"Folding_op", OEM_AT(nFoldingMode), 4}, {L"Trim", OEM_AT(bTrim), 4},
    {L"Combination", OEM_AT(bLayout), 4}, {L"Combination_op", OEM_AT(nLayoutMode), 4},
    {L"DivideOutput", OEM_AT(bPageLoop), 4}, {L"PileMode", OEM_AT(bPileMode), 4}, {L"Tandem", OEM_AT(bTandem), 4},
    {L"PerfectBinding", OEM_AT(bPerfectBinding), 4}, {L"TABImageShift", OEM_AT(bTabImageShift), 4},
    {L"PaperArrangement", OEM_AT(bPaperArrangement), 4}, {L"PBCoverMode", OEM_AT(nPBCoverMode), 4},
    {L"PBCoverTray", OEM_AT(nPBCoverTray), 4}, {L"PBCoverDuplex", OEM_AT(bPBCoverDuplex), 4},
    {L"PBCoverTriming", OEM_AT(bPBCoverTrimming), 4}, {L"FrontCover", OEM_AT(bFrontCover), 4},
    {L"FrontCover_op", OEM_AT(nFrontCoverMode), 4}, {L"BackCover", OEM_AT(bBackCover), 4},
    {L"BackCover_op", OEM_AT(nBackCoverMode), 4}, {L"OHP_Interleave", OEM_AT(bOHP), 4},
    {L"OHP_Interleave_op", OEM_AT(nOHPMode), 4}, {L"PerPageSetting", OEM_AT(CoverMFP.bUsePerPageSet), 4},
    {L"Watermark", OEM_AT(bWmk), 4}, {L"WM_Transparent", OEM_AT(WmkInfo.bBkGrnd), 4},
    {L"WM_FirstPage", OEM_AT(WmkInfo.bFstPg), 4}, {L"WM_Repeat", OEM_AT(WmkInfo.bMultiStamp), 4},
    {L"HeaderFooter", OEM_AT(bHeadFooter), 4}, {L"HF_Numbering", OEM_AT(bNumbering), 4},
    {L"Numbering", OEM_AT(bNumbering), 4}, {L"HF_Type", OEM_AT(nNumberingType), 4},
    {L"HF_Color", OEM_AT(nNumberingColor), 4}, {L"HF_PagetoPrint", OEM_AT(nNumberingMode), 4},
    {L"HF_DateTime", OEM_AT(bDateStamp), 4}, {L"HF_DatePagetoPrint", OEM_AT(nDateStampMode), 4},
    {L"HF_PageNumber", OEM_AT(bPageStamp), 4}, {L"HF_PrintPage", OEM_AT(nPageStampMode), 4},
    {L"CopyProtect", OEM_AT(bCopyProtect), 4}, {L"CP_StampText", OEM_AT(bStamp), 4},
    {L"CP_StampType", OEM_AT(nStampType), 4}, {L"CP_FixedStamp_op", OEM_AT(nFixedStamp), 4},
    {L"CP_RegistStamp_op", OEM_AT(nRecordStamp), 4}, {L"CP_DateTime", OEM_AT(bTimeDate), 4},
    {L"CP_Pattern", OEM_AT(nPattern), 4}, {L"CP_PatternSize", OEM_AT(nPatternSize), 4},
    {L"CP_Angle", OEM_AT(nAngle), 4}, {L"CP_SerialNumber", OEM_AT(bSerialNo), 4},
    {L"CPE_DistributionNumber", OEM_AT(bDistributionNumber), 4},
    {L"CPE_CompositeMethod", OEM_AT(bCompositeMethod), 4}, {L"CPE_SS_Color", OEM_AT(nCPE_SS_Color), 4},
    {L"DPE_DateTime", OEM_AT(DateTimePageNo.bDateTime), 4}, {L"DateTime", OEM_AT(DateTimePageNo.bDateTime), 4},
    {L"DPE_DateTimeColor", OEM_AT(DateTimePageNo.nDT_Color), 4},
    {L"DPE_PageNumber", OEM_AT(DateTimePageNo.bPageNo), 4}, {L"PageNumber", OEM_AT(DateTimePageNo.bPageNo), 4},
    {L"DPE_PageNumColor", OEM_AT(DateTimePageNo.nPN_PrintNumColor), 4}, {L"Overlay", OEM_AT(bOverlay), 4},
    {L"Ovl_Create", OEM_AT(bCreateForm), 4}, {L"Ovl_Pages", OEM_AT(nOverlay), 4},
    {L"Ovl_Placement", OEM_AT(nFormLaying), 4}, {L"ColorSetting", OEM_AT(nColorMatch), 4},
    {L"ColAdj_Object", OEM_AT(ColorAdjustMFP.nMatchSettings), 4},
    {L"ColAdj_EachObject_op", OEM_AT(ColorAdjustMFP.nMatchType), 4},
    {L"ColAdj_MatchBalance", OEM_AT(ColorAdjustMFP.EachEtc.nMatchBalance), 4},
    {L"ColAdj_ScreenSmooth", OEM_AT(ColorAdjustMFP.EachEtc.nScreenSmooth), 4},
    {L"ICM_Method", OEM_AT(ColorICM.nMethod), 4}, {L"ICM_Intent", OEM_AT(ColorICM.nIntent), 4},
    {L"Resolution", OEM_AT(byResolution), 4}, {L"Pattern", OEM_AT(nColorPattern), 4},
    {L"ImageCompression", OEM_AT(nCompressMode), 4}, {L"GlossyMode", OEM_AT(bGlossyMode), 4},
    {L"TonerSave", OEM_AT(bTonerSave), 4}, {L"Point4Character", OEM_AT(bPoint4Char), 4},
    {L"DiminBarcode", OEM_AT(bDiminBarcode), 4}, {L"ColorSeparation", OEM_AT(bColorSeparation), 4},
    {L"Img_RGBColorMatch", OEM_AT(ColorImage.nColorChg), 4}, {L"Img_Halftone", OEM_AT(ColorImage.nScreen), 4},
    {L"Img_RGBGray", OEM_AT(ColorImage.nMkBlack), 4}, {L"Text_RGBColorMatch", OEM_AT(ColorChar.nColorChg), 4},
    {L"Text_Halftone", OEM_AT(ColorChar.nScreen), 4}, {L"Text_RGBGray", OEM_AT(ColorChar.nMkBlack), 4},
    {L"Graph_RGBColorMatch", OEM_AT(ColorGraphics.nColorChg), 4},
    {L"Graph_Halftone", OEM_AT(ColorGraphics.nScreen), 4}, {L"Graph_RGBGray", OEM_AT(ColorGraphics.nMkBlack), 4},
    {L"Graphics", OEM_AT(nColorGraphics), 4}, {L"FontSubstitute", OEM_AT(nTTFont), 4},
    {L"FontDownload", OEM_AT(nFontDownLoad), 4}, {L"RectOutMode", OEM_AT(bRectOutMode), 4},
    {L"UserAuthentication", OEM_AT(bUserAuthentication), 4}, {L"AccountTrack", OEM_AT(bAccountTrackAuth), 4},
    {L"EmailNotify", OEM_AT(bEmailNotify), 4}, {L"UserAuthentication_RB", OEM_AT(byUserType), 4},
    {L"PaperSize", OEM_AT(nPaperSize), 5}, {L"UserPaper_Width", OEM_AT(sizInUserDefPaperMM.cx), 5},
    {L"UserPaper_Length", OEM_AT(sizInUserDefPaperMM.cy), 5}, {L"OutPaperSize", OEM_AT(nOutPaperSize), 5},
    {L"OutUserPaper_Width", OEM_AT(sizOutUserDefPaperMM.cx), 5},
    {L"OutUserPaper_Length", OEM_AT(sizOutUserDefPaperMM.cy), 5}, {L"ZoomValue", OEM_AT(nScale), 5},
    {L"InTray", OEM_AT(nDefaultSource), 5}, {L"ServerSetting", OEM_AT(nAuthServer), 5},
    {L"OutputTray", OEM_AT(nOutBin), 5}, {L"DivideFinish", OEM_AT(nPageLoopNum), 5},
    {L"FCoverTray", OEM_AT(nFrontCoverTray), 5}, {L"BCoverTray", OEM_AT(nBackCoverTray), 5},
    {L"OHPIntTray", OEM_AT(nOHPTray), 5}, {L"PerPageListName", OEM_AT(CoverMFP.nPerPageList), 5},
    {L"PerPageSetting_op", OEM_AT(CoverMFP.nPerPageList), 5}, {L"WM_Style", OEM_AT(WmkInfo.nStyle), 5},
    {L"WM_Angle", OEM_AT(WmkInfo.nAngle), 5}, {L"HF_StartNumber", OEM_AT(nNumberingStartNum), 5},
    {L"HF_StartPage", OEM_AT(nPageStampStartPage), 5}, {L"HF_PageStartNumber", OEM_AT(nPageStampStartNum), 5},
    {L"DPE_DateTimePagetoPrint", OEM_AT(DateTimePageNo.nDT_PagetoPrint), 5},
    {L"Overlay_op", OEM_AT(nFormListPos), 5}, {L"RGBProf", OEM_AT(nCommonRGBColor), 5},
    {L"Copies", OEM_AT(nCopies), 6}, {L"Watermark_op", OEM_AT(wWmkListPos), 6},
    {L"WM_Size", OEM_AT(WmkInfo.wSize), 6}, {L"WM_Box", OEM_AT(WmkInfo.wFrame), 6},
    {L"WM_Pos_X", OEM_AT(WmkInfo.ptWmkPos.x), 8}, {L"WM_Pos_Y", OEM_AT(WmkInfo.ptWmkPos.y), 8},
    {L"DPE_PageNumStartPage", OEM_AT(DateTimePageNo.nPN_StartPage), 8},
    {L"DPE_PageNumStartNum", OEM_AT(DateTimePageNo.nPN_StartNum), 8}, {L"OverlayForPPT", OEM_AT(bPPTRmvWhiteBkg), 3},
    {L"WM_Color", OEM_AT(WmkInfo.crColor), 10},
    // Reached only by items made from device option definitions of these names.
    {L"PerfectBinding_Unit", OEM_AT(byPBUnit), 4}, {L"TABImageShift_Unit", OEM_AT(byTabImageShiftUnit), 4},
    {L"CPE_JobNumber", OEM_AT(bJobNumber), 4}, {L"CPE_CP_Placement", OEM_AT(nCPE_CP_Placement), 4},
    {L"CPE_SS_Placement", OEM_AT(nCPE_SS_Placement), 4}, {L"CPE_CP_Pattern", OEM_AT(nBackPattern), 4},
    {L"CPE_CP_Color", OEM_AT(nCPE_CP_Color), 4}, {L"CPE_CP_Density", OEM_AT(nCPE_CP_Density), 9},
    {L"CPE_SS_Density", OEM_AT(nCPE_SS_Density), 9}, {L"Dnst_Density", OEM_AT(nMonoDensity), 9},
};

// DeviceOption fields.
const FieldRow kDeviceFields[] = {
    {L"EncryptionKey", DEV_AT(EncryptionKey), 5}, {L"Lookglass", DEV_AT(Lookglass), 4},
    {L"AutoAcquisition", DEV_AT(AutoAcquisition), 5}, {L"DestCustomize", DEV_AT(DestCustomize), 4},
    {L"EMFSpool", DEV_AT(EMFSpool), 5}, {L"DisplayConstMsg", DEV_AT(DisplayConstMsg), 5},
    {L"UseServerForm", DEV_AT(UseServerForm), 5}, {L"FirstSheetAll", DEV_AT(FirstSheetAll), 5},
    {L"HardSecurityMode", DEV_AT(HardSecurityMode), 5}, {L"VerifyAuthentic", DEV_AT(VerifyAuthentic), 5},
    {L"PopupAuthenticDlg", DEV_AT(PopupAuthenticDlg), 5},
};

// Items of the printer sheet that have no field of their own.
const LPCWSTR kDeviceOnlyKeywords[] = {
    L"MediaTypeList_Tray", L"MediaTypeInfoSetting", L"EncryptionKey_op", L"RefreshOption", L"AcquisitionSetting",
    L"StartUp", L"MediaType_Size", L"MediaType_Orientation", L"MediaType_Paper", L"MediaType_Weight",
    L"MediaType_Color", L"MediaType_Hole", L"DestPrinterName_op", L"CustomPaperList", L"Paper_Add", L"Paper_Del",
    L"Paper_Name", L"Paper_Unit",
};

// Runs in parallel with kTrayNames: entry t here binds to the record whose stored name is entry t
// there, so MediaType_LCT goes with InTrayLCT. Add, remove or reorder entries in both together.
const LPCWSTR kTrayItemKeywords[] = {L"MediaType_Tray1", L"MediaType_Tray2", L"MediaType_Tray3",
                                     L"MediaType_Tray4", L"MediaType_LCT", L"MediaType_Manual"};
// Narrow strings, because the tray records store their names as char and NamedTrayRecord compares
// them with strcmp, which is case-sensitive.
const LPCSTR kTrayNames[] = {"InTray1", "InTray2", "InTray3", "InTray4", "InTrayLCT", "InTrayManual"};

// Record n starts at PTINFO_EACH_AT + PTINFO_BYTES * n, and its first 32 bytes are read as the
// tray's name.
#define PTINFO_EACH_AT OEM_AT(PTInfoEach)
#define PTINFO_BYTES sizeof(PTInfo)

// Compares without regard to case. An item's keyword may fill its whole array and leave no
// terminator, so it is first copied into a zeroed buffer one unit longer.
BOOL KeywordIs(const ConstraintItem *item, LPCWSTR keyword)
{
    WCHAR own[ITEM_KEYWORD_UNITS + 1] = {};
    memcpy(own, item->keyword, sizeof item->keyword);
    return !lstrcmpiW(own, keyword);
}

// Stores a pointer into the caller's record, not a copy, so the record has to outlive the binding.
// A second call for the same item replaces the first; the callers rely on this, and the last
// matching rule wins.
void Bind(ConstraintItem *item, BYTE *base, DWORD offset, INT32 kind)
{
    item->value = base + offset;
    item->valueKind = kind;
}

// The binding context of one call.
struct OemContext {
    // May be null; the conditional rules then treat each model feature as absent.
    const ModelInfo *model;
    // The sheet's OEMDEV as bytes, since the bindings are byte offsets. It is set only when there
    // is a sheet, and BindOemFields is not called without one.
    BYTE *oem;
    // Byte offset, within OEMDEV, of the colour block in force: All, EachText or EachPhoto.
    INT32 colourBlock;      // B of the colour adjustment fields
    INT32 trayRecord;       // m: the PTInfoEach record of the chosen tray, -1 for the automatic tray or none
    BOOL autoTray;          // MediaType and its kin bind to the automatic-tray record
    // The one binding-edge keyword that is bound in this call; items with the other variants'
    // keywords do not get nBinding.
    WCHAR bindingEdge[ITEM_KEYWORD_UNITS];
};

// Copies the bytes instead of casting the pointer, so alignment does not matter, and widens with
// the sign: bytes FF FF give -1, not 65535.
INT32 ReadI16(const BYTE *p)
{
    SHORT v;
    memcpy(&v, p, sizeof v);
    return v;
}

// m: the InTray value's position in the model's InTray list, less the automatic entries before it.
INT32 TrayRecordOf(const ModelInfo *model, INT32 tray)
{
    // A missing model or list gives -1, which BindTrayMedia takes as no record and leaves the item
    // unbound.
    const OptionEntry *list = model ? model->InTrayList : NULL;
    if (!list)
        return -1;
    // Entries with id 7 have no tray record of their own, so they must not count. For ids 7, 1, 2
    // the tray 2 is found at i = 2 with one automatic entry before it, which gives record 1.
    INT32 automatic = 0;
    for (DWORD i = 0;; i++) {
        // The first entry's dwSize is passed as the entry size for the whole list. The loop has no
        // count and ends at a null entry or one with an empty keyword, so an unknown tray gives
        // -1.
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
    // Looks records up by their stored name, so their order in the array does not matter. With
    // duplicate names the first record wins.
    for (INT32 n = 0; n < TRAY_RECORD_COUNT; n++) {
        // The 33rd byte stays zero, which terminates a name that uses all 32 bytes.
        char key[33] = {};
        memcpy(key, oem + PTINFO_EACH_AT + PTINFO_BYTES * n, 32);
        if (!strcmp(key, name))
            return n;
    }
    return -1;
}

// eachAt is the field's offset in record 0, and the record's position times PTINFO_BYTES is added
// to it. The range check matters because a model's tray list can be longer than the record array;
// for a position past it, or -1, the item stays unbound.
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
    // Decides what MediaType means. Without the detail the sheet has one nMediaType and the six
    // tray keywords each reach their own record; with it MediaType follows the chosen tray and the
    // tray keywords are not bound here.
    BOOL detail = m && m->MediaTypeDetail;
    if (!detail && KeywordIs(item, L"MediaType"))
        Bind(item, oem, OEM_AT(nMediaType), 5);
    for (DWORD t = 0; !detail && t < ARRAYSIZE(kTrayItemKeywords); t++)
        if (KeywordIs(item, kTrayItemKeywords[t])) {
            // Returns -1 when no record carries this tray's name, and the item is then left
            // without a value from here.
            INT32 n = NamedTrayRecord(oem, kTrayNames[t]);
            if (n >= 0)
                Bind(item, oem, OEM_AT(PTInfoEach[0].nPaperType2) + PTINFO_BYTES * n, 5);
        }
    // The weight, colour and pre-punched fields also need their own model flag. m needs no null
    // test in this block, because detail is set only with a model.
    if (detail) {
        if (KeywordIs(item, L"MediaType"))
            BindTrayMedia(item, c, OEM_AT(PTInfoAuto.nPaperType2), OEM_AT(PTInfoEach[0].nPaperType2), 5);
        if (m->MediaWeight && KeywordIs(item, L"MediaWeight"))
            BindTrayMedia(item, c, OEM_AT(PTInfoAuto.nPaperWeight), OEM_AT(PTInfoEach[0].nPaperWeight), 5);
        if (m->MediaColor && KeywordIs(item, L"MediaColor"))
            BindTrayMedia(item, c, OEM_AT(PTInfoAuto.nPaperColor), OEM_AT(PTInfoEach[0].nPaperColor), 5);
        if (m->MediaPrePunched && KeywordIs(item, L"MediaPrePunched"))
            BindTrayMedia(item, c, OEM_AT(PTInfoAuto.nPaperPrePunched), OEM_AT(PTInfoEach[0].nPaperPrePunched), 4);
    }
    if (m && m->TreeDomainName && KeywordIs(item, L"TreeDomainName"))
        Bind(item, oem, OEM_AT(szTreeDomainName), 9);
    if (m && m->ExpenseCode && KeywordIs(item, L"ExpenseCode"))
        Bind(item, oem, OEM_AT(szExpenseCode), 9);
    // The three binding-edge keywords share the single field nBinding; only the variant chosen for
    // this call reaches it.
    if (KeywordIs(item, c.bindingEdge))
        Bind(item, oem, OEM_AT(nBinding), 4);
    // Inch and millimetre values lie in separate fields, and the unit byte picks one at binding
    // time. Nothing is converted, and a binding made before the unit changes keeps pointing at the
    // old unit's field until the items are bound again.
    BOOL inch = oem[OEM_AT(byBindingUnit)] != 0;
    if (KeywordIs(item, L"BindShift_Front"))
        Bind(item, oem, inch ? OEM_AT(nBindingUp_Inch) : OEM_AT(nBindingUp), 5);
    if (KeywordIs(item, L"BindShift_Back"))
        Bind(item, oem, inch ? OEM_AT(nBindingDown_Inch) : OEM_AT(nBindingDown), 5);
    // The inch offset comes first in each row. Both offsets have the same type, so swapped columns
    // would compile and bind the wrong unit.
    static const struct {
        LPCWSTR keyword;
        WORD inch, mm;
    } kShifts[] = {
        {L"ImgShiftMFP_FrontH", OEM_AT(ImgShiftFronSide.nX_Inch), OEM_AT(ImgShiftFronSide.nX)},
        {L"ImgShiftMFP_FrontV", OEM_AT(ImgShiftFronSide.nY_Inch), OEM_AT(ImgShiftFronSide.nY)},
        {L"ImgShiftMFP_BackH", OEM_AT(ImgShiftBackSide.nX_Inch), OEM_AT(ImgShiftBackSide.nX)},
        {L"ImgShiftMFP_BackV", OEM_AT(ImgShiftBackSide.nY_Inch), OEM_AT(ImgShiftBackSide.nY)}};
    for (const auto &s : kShifts)
        if (KeywordIs(item, s.keyword))
            Bind(item, oem, oem[OEM_AT(byImageShiftUnit)] ? s.inch : s.mm, 5);
    if (KeywordIs(item, L"PBSpinWidth"))
        Bind(item, oem, oem[OEM_AT(byPBUnit)] ? OEM_AT(nPBSpinWidth_Inch) : OEM_AT(nPBSpinWidth), 5);
    // Unlike the shifts above, the tab shift has one keyword per unit. Only the keyword of the
    // current unit is bound and the other gets no value here.
    if (KeywordIs(item, L"TABImageShift_Inch") && oem[OEM_AT(byTabImageShiftUnit)])
        Bind(item, oem, OEM_AT(nTabImageShift_Inch), 5);
    if (KeywordIs(item, L"TABImageShift_MM") && !oem[OEM_AT(byTabImageShiftUnit)])
        Bind(item, oem, OEM_AT(nTabImageShift), 5);
    if (m && m->PICover) {
        static const FieldRow kCover[] = {
            {L"PIFrontCover", OEM_AT(CoverMFP.bPIFCover), 4}, {L"PIFrontCover_op", OEM_AT(CoverMFP.nPIFCoverTray), 5},
            {L"PIFInsertPage", OEM_AT(CoverMFP.nPIFInsertPage), 5}, {L"PIBackCover", OEM_AT(CoverMFP.bPIBCover), 4},
            {L"PIBackCover_op", OEM_AT(CoverMFP.nPIBCoverTray), 5}, {L"PIBInsertPage", OEM_AT(CoverMFP.nPIBInsertPage), 5}};
        for (const FieldRow &f : kCover)
            if (KeywordIs(item, f.keyword))
                Bind(item, oem, f.offset, f.kind);
    }
    // SelectColor and SelectColor_RB both stand for nColorMode, and the model decides which of
    // them is bound. A null model counts as not two-colour, so SelectColor_RB is then the bound
    // one.
    BOOL twoColor = m && m->TwoColor;
    if (twoColor && KeywordIs(item, L"SelectColor"))
        Bind(item, oem, OEM_AT(nColorMode), 4);
    if (twoColor && KeywordIs(item, L"TwoColors"))
        Bind(item, oem, OEM_AT(nSelectTwoColors), 4);
    if (!twoColor && KeywordIs(item, L"SelectColor_RB"))
        Bind(item, oem, OEM_AT(nColorMode), 4);
    // The order here is the byte order of the fields in a colour block: the index of a keyword is
    // added to the block's offset. An entry inserted or moved without the same change in the
    // structure shifts the later bindings.
    static const LPCWSTR kColourBlock[] = {L"ColAdj_ColorMatchType", L"ColAdj_Brightness", L"ColAdj_Contrast",
                                           L"ColAdj_Saturation",     L"ColAdj_Cyan",       L"ColAdj_Magenta",
                                           L"ColAdj_Yellow",         L"ColAdj_Black",      L"ColAdj_PureBlack",
                                           L"ColAdj_Screen",         L"ColAdj_Smoothing"};
    for (DWORD k = 0; k < ARRAYSIZE(kColourBlock); k++)
        if (KeywordIs(item, kColourBlock[k]))
            Bind(item, oem, c.colourBlock + k, k == 0 || k >= 8 ? 4 : 9);
    // Brightness and Contrast were already matched in the block loop. These later calls replace
    // that binding, so the two items end on the nMono fields.
    if (KeywordIs(item, L"ColAdj_Brightness"))
        Bind(item, oem, OEM_AT(nMonoBrightness), 9);
    if (KeywordIs(item, L"ColAdj_Contrast"))
        Bind(item, oem, OEM_AT(nMonoContrast), 9);
    // With this model flag one pair of profile keywords follows the object being adjusted; without
    // it, or without a model, each of the three objects has its own pair of keywords.
    BOOL iccProf = m && m->ColorAdjustIccProf;
    if (iccProf) {
        BOOL each = oem[OEM_AT(ColorAdjustMFP.nMatchSettings)] == 1;
        BYTE type = oem[OEM_AT(ColorAdjustMFP.nMatchType)];
        // nMatchType counts only while nMatchSettings is 1. Then 1 gives the image profile and 2
        // the graphics profile; other types, and a setting other than 1, fall back to the
        // character profile.
        WORD rgb = each && type == 1   ? OEM_AT(nImageRGBColor)
                   : each && type == 2 ? OEM_AT(nGraphicsRGBColor)
                                       : OEM_AT(nCharRGBColor);
        // Uses the same conditions as rgb. Keep the two in step, or the source and destination
        // profiles shown together would belong to different objects.
        WORD dest = each && type == 1   ? OEM_AT(nImageDestColor)
                    : each && type == 2 ? OEM_AT(nGraphDestColor)
                                        : OEM_AT(nCharDestColor);
        if (KeywordIs(item, L"ColAdj_RGBProf"))
            Bind(item, oem, rgb, 5);
        if (KeywordIs(item, L"ColAdj_DestinationProf"))
            Bind(item, oem, dest, 5);
    } else {
        static const FieldRow kProfiles[] = {
            {L"Img_RGBProf", OEM_AT(nImageRGBColor), 5},      {L"Img_Destination", OEM_AT(nImageDestColor), 5},
            {L"Text_RGBProf", OEM_AT(nCharRGBColor), 5},      {L"Text_Destination", OEM_AT(nCharDestColor), 5},
            {L"Graph_RGBProf", OEM_AT(nGraphicsRGBColor), 5}, {L"Graph_Destination", OEM_AT(nGraphDestColor), 5}};
        for (const FieldRow &f : kProfiles)
            if (KeywordIs(item, f.keyword))
                Bind(item, oem, f.offset, f.kind);
    }
}

// Does not stop at a match, and the conditional rules run last, so they can replace a binding from
// the table. A keyword that matches nothing keeps the null value it was given at the start of the
// check.
void BindOemFields(ConstraintItem *item, const OemContext &c)
{
    for (const FieldRow &f : kOemFields)
        if (KeywordIs(item, f.keyword))
            Bind(item, c.oem, f.offset, f.kind);
    BindConditional(item, c);
}

// Binds an item to the DeviceOption record. It runs after the OEMDEV fields, so a match here
// replaces theirs. `items` must be the start of the array that holds `item`, because an option's
// slot is found by counting from there.
void BindDeviceFields(ConstraintItem *item, const ConstraintItem *items, DeviceOption *option)
{
    BYTE *base = (BYTE *)option;
    // Tested before outsideList, so an item with both flags still gets its option slot.
    if (item->fromDeviceOption) {
        // j: the definition's position, which is the item's place among the device option items.
        INT32 j = 0;
        // Counts the device option items ahead of this one. If they stand at positions 5, 6 and 8
        // of the array, the one at 8 gets j = 2 and binds Option[2]. The items therefore have to
        // keep the order of the definitions.
        for (const ConstraintItem *p = items; p < item; p++)
            if (p->fromDeviceOption)
                j++;
        // Only the record's 64 option slots are bound; a definition past them stays unbound.
        if (j < DEVICE_OPTION_MAX)
            Bind(item, base, DEV_AT(Option) + sizeof(DWORD) * j, 8);
        // Set even when the definition lies past the last slot and has no value, so the flag alone
        // does not prove that there is a binding.
        item->deviceItem = 1;
        return;
    }
    // These items belong to the outside library, so a keyword that happens to equal a built-in one
    // must not be bound here.
    if (item->outsideList)
        return;
    for (const FieldRow &f : kDeviceFields)
        if (KeywordIs(item, f.keyword)) {
            Bind(item, base, f.offset, f.kind);
            item->deviceItem = 1;
        }
    // Only marks the item as belonging to the printer sheet; its value is left as it is.
    for (LPCWSTR keyword : kDeviceOnlyKeywords)
        if (KeywordIs(item, keyword))
            item->deviceItem = 1;
}

// The call signature the stored procedure is cast to. The compiler cannot check the cast, so the
// convention and parameters must match what the device library exports. The result is the address
// of the value, and its kind comes back through the last parameter.
typedef void *(WINAPI *FeatureNameValuePtrProc)(LPCWSTR keyword, OEMDEV *oem, DeviceOption *option, INT32 *kind);

}  // namespace

// Rebinds the whole list in a fixed order: OEMDEV, DeviceOption, custom paper, outside library,
// each replacing what came before. It first clears the values of per-page items too, so
// BindPerPageItems has to run after it, not before. The items hold pointers into the passed
// records, which must stay alive while the items are used.
void BindConstraintItems(HWND dialog, INT32 changedId, ConstraintItem *items, OEMDEV *oem, DeviceOption *option,
                         SheetWorkArea *work)
{
    if (!items)
        return;
    // Drops pointers left from an earlier check, whose records may be gone. valueKind is not
    // reset, so it means something only while value is not null. An empty keyword ends the list.
    for (ConstraintItem *item = items; item->keyword[0]; item++)
        item->value = NULL;
    // Without a sheet the context below stays zeroed and the OEMDEV step is skipped for each item.
    OEMDEV *sheet = g_SelectedDeviceOption == -1 ? oem : NULL;
    const ModelInfo *model = g_pModelInfo;
    if (model && model->BindingEdge)
        SelectBindingEdgeItems(model, sheet);
    OemContext c = {};
    if (sheet) {
        c.model = model;
        c.oem = (BYTE *)sheet;
        BYTE object = c.oem[OEM_AT(ColorAdjustMFP.nMatchSettings)], each = c.oem[OEM_AT(ColorAdjustMFP.nMatchType)];
        // The shared block applies unless nMatchSettings is 1; then nMatchType 1 picks EachPhoto
        // and other values EachText. The choice is made once per call, so a change of either
        // setting needs a new binding.
        c.colourBlock = object != 1 ? OEM_AT(ColorAdjustMFP.All)
                        : each != 1 ? OEM_AT(ColorAdjustMFP.EachText)
                                    : OEM_AT(ColorAdjustMFP.EachPhoto);
        INT32 tray = ReadI16(c.oem + OEM_AT(nDefaultSource));
        c.autoTray = PaperDialogMode == 1 || tray == 7;
        // Tray 7 is the automatic entry and has no record in PTInfoEach, so the list is searched
        // only for the other trays.
        c.trayRecord = c.autoTray ? -1 : TrayRecordOf(model, tray);
        // A model with BindingEdge has separate edge lists by orientation. The orientation comes
        // from GetNupSheetOrientation rather than directly from nOrientation; a result of 1
        // selects the landscape keyword and others the portrait one.
        LPCSTR variant = model && model->BindingEdge
                             ? (GetNupSheetOrientation(sheet) == 1 ? "BindingEdge_PRN_Landscape" : "BindingEdge_PRN_Portrait")
                             : "BindingEdge_MFP";
        // The length -1 makes the call copy the terminator as well. The longest name takes 26
        // units with it and has to fit in ITEM_KEYWORD_UNITS, or the conversion fails.
        MultiByteToWideChar(CP_ACP, 0, variant, -1, c.bindingEdge, ITEM_KEYWORD_UNITS);
    }
    void *customPaper = NULL;
    // The selected paper is asked for only when a work area was passed and a control actually
    // changed; with changedId 0 the two paper items get no custom paper binding.
    if (work && changedId != 0 && g_pfnSelCustomPaper)
        customPaper = g_pfnSelCustomPaper(dialog);
    FeatureNameValuePtrProc outside = (FeatureNameValuePtrProc)g_DevLibProcs.DDProc_FeatureNameValuePtr;
    for (ConstraintItem *item = items; item->keyword[0]; item++) {
        // Reset on each call, so the flag does not survive from a check that had a DeviceOption
        // record into one that has none.
        item->deviceItem = 0;
        if (sheet && !item->outsideList)
            BindOemFields(item, c);
        if (option)
            BindDeviceFields(item, items, option);
        if (customPaper && !item->outsideList) {
            if (KeywordIs(item, L"Paper_Width") || KeywordIs(item, L"Paper_Length")) {
                // The record is reached by plain byte offsets, width at 40 and length at 44. They
                // have to agree with the layout of the record that g_pfnSelCustomPaper returns,
                // and the compiler cannot check that.
                Bind(item, (BYTE *)customPaper, KeywordIs(item, L"Paper_Width") ? 40 : 44, 8);
                item->deviceItem = 1;
            }
        }
        if (item->outsideList && outside) {
            INT32 kind = 0;
            // Gets the caller's oem rather than sheet, so the library receives the record even
            // while a device option is selected.
            void *value = outside(item->keyword, oem, option, &kind);
            // A null answer leaves the item as it was, so an option slot bound earlier survives.
            if (value) {
                item->value = value;
                item->valueKind = kind;
            }
        }
    }
}

// Binds the per-page items to the entry being edited. It clears nothing itself and relies on
// BindConstraintItems having reset the values first.
void BindPerPageItems(ConstraintItem *items)
{
    if (!items)
        return;
    for (ConstraintItem *item = items; item->keyword[0]; item++) {
        // Other items keep the binding they already have, even when their keyword also names a
        // per-page field.
        if (item->controlKind != ITEM_KIND_PER_PAGE)
            continue;
        // A terminated copy, for the same reason as in KeywordIs: the item's own array may be
        // full.
        WCHAR keyword[ITEM_KEYWORD_UNITS + 1] = {};
        memcpy(keyword, item->keyword, sizeof item->keyword);
        INT32 kind = 0;
        void *field = BindPerPageField((BYTE *)&g_PerPageDialogState.CurrentEntry, keyword, &kind);
        // A keyword without a per-page field leaves both value and kind untouched.
        if (field) {
            item->value = field;
            item->valueKind = kind;
        }
    }
}
