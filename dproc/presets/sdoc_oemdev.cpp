// [OEMDEV]: the settings record key by key, in document order.
#include "sdoc_schema.h"

#include <string.h>
#include "settings_entry.h"

namespace {

// When a key is read (and, for SG_FULL, written).
enum : BYTE {
    // The gates are numbers, not bits: a row has exactly one of them in its low four bits.
    // SG_PAPER | SG_COPIES would come out as 3, which is SG_TRAY_MEDIA, so a gate is compared for
    // equality after masking and never tested bit by bit.
    SG_ALWAYS = 0,
    // The restore flags matter only when reading. Writing puts out the paper, copies and tray
    // media keys whatever the flags say.
    SG_PAPER = 1,        // restore flag 0: paper size, orientation and margins
    SG_COPIES = 2,       // restore flag 1
    SG_TRAY_MEDIA = 3,   // restore flag 2: paper type of each tray
    // Unlike the restore groups this holds in both directions: outside a full document the key is
    // neither written nor read.
    SG_FULL = 4,         // the full settings document only
    // The row must still resolve to a field, although the field's content is not used, because a
    // row without a field gets an empty name and fails in OemKeyAt.
    SG_SECRET = 5,       // a password: written empty, never read
    // Mask that takes the gate out of the flags. The PTInfoEach rows carry SG_TRAY_MEDIA |
    // SG_RECORD, which is 0x13; masked it is 3 again, so they follow the same restore flag as the
    // PTInfoAuto rows.
    SG_GATE = 0x0F,
    // Indexed rows of one record array: all keys of an index before the next index. Other
    // indexed rows give every index of one row before the next row.
    SG_RECORD = 0x10,
};

// One row of the key list as written by hand. It holds no offsets or sizes; Resolve takes those
// from the field table by name, so a row is moved or added without touching any layout numbers.
struct OemKeyRow {
    // The same text is looked up in the field table and turned into the document's key, so it must
    // match the table letter for letter, "[%d]" and spellings such as ImgShiftFronSide included.
    // Changing it here alone leaves the row without a field.
    const char *key;   // the field's document name; "%d" for the index of an array
    BYTE flags;
};

// Document order. Not the order of the offsets: bMusenToji stands among the finishing keys,
// bDraftPrint and nSmoothing after bRectOutMode, and the last three fields near the record's end.
const OemKeyRow kOemKeys[] = {
    {"bPassthruOff", SG_ALWAYS},
    {"nOrientation", SG_PAPER},
    {"nPaperSize", SG_PAPER},
    {"sizPaper.cx", SG_PAPER},
    {"sizPaper.cy", SG_PAPER},
    {"rcMargin.left", SG_PAPER},
    {"rcMargin.top", SG_PAPER},
    {"rcMargin.right", SG_PAPER},
    {"rcMargin.bottom", SG_PAPER},
    {"byUnitInUserDefPaper", SG_ALWAYS},
    {"sizInUserDefPaperMM.cx", SG_ALWAYS},
    {"sizInUserDefPaperMM.cy", SG_ALWAYS},
    {"sizInUserDefPaperIN.cx", SG_ALWAYS},
    {"sizInUserDefPaperIN.cy", SG_ALWAYS},
    {"nOutPaperSize", SG_ALWAYS},
    {"sizOutPaper.cx", SG_ALWAYS},
    {"sizOutPaper.cy", SG_ALWAYS},
    {"byUnitOutUserDefPaper", SG_ALWAYS},
    {"sizOutUserDefPaperMM.cx", SG_ALWAYS},
    {"sizOutUserDefPaperMM.cy", SG_ALWAYS},
    {"sizOutUserDefPaperIN.cx", SG_ALWAYS},
    {"sizOutUserDefPaperIN.cy", SG_ALWAYS},
    {"bScaleAuto", SG_ALWAYS},
    {"nScale", SG_ALWAYS},
    {"nDefaultSource", SG_ALWAYS},
    {"nMediaType", SG_ALWAYS},
    {"PTInfoAuto.szKey", SG_TRAY_MEDIA},
    {"PTInfoAuto.nValue", SG_TRAY_MEDIA},
    {"PTInfoAuto.nPaperType2", SG_TRAY_MEDIA},
    {"PTInfoAuto.nPaperWeight", SG_TRAY_MEDIA},
    {"PTInfoAuto.nPaperColor", SG_TRAY_MEDIA},
    {"PTInfoAuto.nPaperPrePunched", SG_TRAY_MEDIA},
    {"PTInfoEach[%d].szKey", SG_TRAY_MEDIA | SG_RECORD},
    {"PTInfoEach[%d].nValue", SG_TRAY_MEDIA | SG_RECORD},
    {"PTInfoEach[%d].nPaperType2", SG_TRAY_MEDIA | SG_RECORD},
    {"PTInfoEach[%d].nPaperWeight", SG_TRAY_MEDIA | SG_RECORD},
    {"PTInfoEach[%d].nPaperColor", SG_TRAY_MEDIA | SG_RECORD},
    {"PTInfoEach[%d].nPaperPrePunched", SG_TRAY_MEDIA | SG_RECORD},
    {"nCopies", SG_COPIES},
    {"bCollate", SG_ALWAYS},
    {"bJobOffset", SG_ALWAYS},
    {"nPrintPosition", SG_ALWAYS},
    {"nOutputMethod", SG_FULL},
    {"bPaperOption1", SG_ALWAYS},
    {"bPaperOption2", SG_ALWAYS},
    {"bUserAuth", SG_ALWAYS},
    {"nBoxHoldType", SG_ALWAYS},
    {"szVZUserName", SG_ALWAYS},
    {"szVZUserKey", SG_SECRET},
    {"bAccountTrack", SG_ALWAYS},
    {"szVZSectionName", SG_ALWAYS},
    {"szVZSectionKey", SG_SECRET},
    {"bNup", SG_ALWAYS},
    {"nNup", SG_ALWAYS},
    {"nPageLayout", SG_ALWAYS},
    {"bNupBorder_ui", SG_ALWAYS},
    {"bPageBorder", SG_ALWAYS},
    {"nPosterMarginLine", SG_ALWAYS},
    {"bRotate180", SG_ALWAYS},
    {"bStopBlankPaper", SG_ALWAYS},
    {"bChapterMode", SG_ALWAYS},
    {"szChapterPage", SG_ALWAYS},
    {"nDuplex", SG_ALWAYS},
    {"nBookletOrder", SG_ALWAYS},
    {"bBookletBorder", SG_ALWAYS},
    {"bPrintOrder", SG_ALWAYS},
    {"byNupPages", SG_ALWAYS},
    {"byNupOrder", SG_ALWAYS},
    {"bNupBorder", SG_ALWAYS},
    {"byPosterPages", SG_ALWAYS},
    {"bPosterBorder", SG_ALWAYS},
    {"byBookletOrder", SG_ALWAYS},
    {"wBookletSheets", SG_ALWAYS},
    {"wBookletMargin", SG_ALWAYS},
    {"bBinding", SG_ALWAYS},
    {"nBinding", SG_ALWAYS},
    {"bBindingSame", SG_ALWAYS},
    {"byBindingUnit", SG_ALWAYS},
    {"nBindingUp", SG_ALWAYS},
    {"nBindingDown", SG_ALWAYS},
    {"nBindingUp_Inch", SG_ALWAYS},
    {"nBindingDown_Inch", SG_ALWAYS},
    {"nBindingMode", SG_ALWAYS},
    {"bImgShift", SG_ALWAYS},
    {"byImageShiftUnit", SG_ALWAYS},
    {"nImgShiftSetting", SG_ALWAYS},
    {"ImgShiftFronSide.byHShift", SG_ALWAYS},
    {"ImgShiftFronSide.byVShift", SG_ALWAYS},
    {"ImgShiftFronSide.nX", SG_ALWAYS},
    {"ImgShiftFronSide.nY", SG_ALWAYS},
    {"ImgShiftFronSide.nInterval", SG_ALWAYS},
    {"ImgShiftFronSide.nOffset", SG_ALWAYS},
    {"ImgShiftFronSide.nX_Inch", SG_ALWAYS},
    {"ImgShiftFronSide.nY_Inch", SG_ALWAYS},
    {"ImgShiftFronSide.nInterval_Inch", SG_ALWAYS},
    {"ImgShiftFronSide.nOffset_Inch", SG_ALWAYS},
    {"ImgShiftBackSide.byHShift", SG_ALWAYS},
    {"ImgShiftBackSide.byVShift", SG_ALWAYS},
    {"ImgShiftBackSide.nX", SG_ALWAYS},
    {"ImgShiftBackSide.nY", SG_ALWAYS},
    {"ImgShiftBackSide.nInterval", SG_ALWAYS},
    {"ImgShiftBackSide.nOffset", SG_ALWAYS},
    {"ImgShiftBackSide.nX_Inch", SG_ALWAYS},
    {"ImgShiftBackSide.nY_Inch", SG_ALWAYS},
    {"ImgShiftBackSide.nInterval_Inch", SG_ALWAYS},
    {"ImgShiftBackSide.nOffset_Inch", SG_ALWAYS},
    {"bImgShiftBackAuto", SG_ALWAYS},
    {"nFrontImgShiftGap", SG_ALWAYS},
    {"nFrontImgShiftOutOfs", SG_ALWAYS},
    {"nBackImgShiftGap", SG_ALWAYS},
    {"nBackImgShiftOutOfs", SG_ALWAYS},
    {"bStaple", SG_ALWAYS},
    {"nStapleMode", SG_ALWAYS},
    {"bPunch", SG_ALWAYS},
    {"nPunchNum", SG_ALWAYS},
    {"nOutBin", SG_ALWAYS},
    {"nOutputMode", SG_ALWAYS},
    {"bCenterStapleFold", SG_ALWAYS},
    {"bCenterErase", SG_ALWAYS},
    {"bFolding", SG_ALWAYS},
    {"nFoldingMode", SG_ALWAYS},
    {"bMusenToji", SG_ALWAYS},
    {"bTrim", SG_ALWAYS},
    {"bLayout", SG_ALWAYS},
    {"nLayoutMode", SG_ALWAYS},
    {"bPageLoop", SG_ALWAYS},
    {"nPageLoopNum", SG_ALWAYS},
    {"bPileMode", SG_ALWAYS},
    {"bTandem", SG_ALWAYS},
    {"bPaperArrangement", SG_ALWAYS},
    {"bFrontCover", SG_ALWAYS},
    {"nFrontCoverMode", SG_ALWAYS},
    {"nFrontCoverTray", SG_ALWAYS},
    {"bBackCover", SG_ALWAYS},
    {"nBackCoverMode", SG_ALWAYS},
    {"nBackCoverTray", SG_ALWAYS},
    {"bOHP", SG_ALWAYS},
    {"nOHPMode", SG_ALWAYS},
    {"nOHPTray", SG_ALWAYS},
    {"CoverMFP.bPIFCover", SG_ALWAYS},
    {"CoverMFP.nPIFCoverTray", SG_ALWAYS},
    {"CoverMFP.bPIBCover", SG_ALWAYS},
    {"CoverMFP.nPIBCoverTray", SG_ALWAYS},
    {"CoverMFP.bUsePerPageSet", SG_ALWAYS},
    {"CoverMFP.nPerPageList", SG_ALWAYS},
    {"bWmk", SG_ALWAYS},
    {"wWmkListPos", SG_ALWAYS},
    {"WmkInfo.szKey", SG_ALWAYS},
    {"WmkInfo.szWmkTitle", SG_ALWAYS},
    {"WmkInfo.szWmkStr", SG_ALWAYS},
    {"WmkInfo.szFontName", SG_ALWAYS},
    {"WmkInfo.nStyle", SG_ALWAYS},
    {"WmkInfo.wSize", SG_ALWAYS},
    {"WmkInfo.crColor", SG_ALWAYS},
    {"WmkInfo.nAngle", SG_ALWAYS},
    {"WmkInfo.ptWmkPos.x", SG_ALWAYS},
    {"WmkInfo.ptWmkPos.y", SG_ALWAYS},
    {"WmkInfo.ptStrPOS.x", SG_ALWAYS},
    {"WmkInfo.ptStrPOS.y", SG_ALWAYS},
    {"WmkInfo.wFrame", SG_ALWAYS},
    {"WmkInfo.bBkGrnd", SG_ALWAYS},
    {"WmkInfo.bFstPg", SG_ALWAYS},
    {"WmkInfo.bMultiStamp", SG_ALWAYS},
    {"bHeadFooter", SG_ALWAYS},
    {"bNumbering", SG_ALWAYS},
    {"nNumberingType", SG_ALWAYS},
    {"nNumberingDensity", SG_ALWAYS},
    {"nNumberingColor", SG_ALWAYS},
    {"nNumberingMode", SG_ALWAYS},
    {"nNumberingStartNum", SG_ALWAYS},
    {"bDateStamp", SG_ALWAYS},
    {"nDateStampType", SG_ALWAYS},
    {"nDateStampMode", SG_ALWAYS},
    {"bPageStamp", SG_ALWAYS},
    {"nPageStampMode", SG_ALWAYS},
    {"nPageStampStartPage", SG_ALWAYS},
    {"nPageStampStartNum", SG_ALWAYS},
    {"nHFE_DevSetting", SG_ALWAYS},
    {"bHFE_PrintHeader", SG_ALWAYS},
    {"bHFE_PrintFooter", SG_ALWAYS},
    {"dwHFE_StartNumber", SG_ALWAYS},
    {"bHFE_Digit", SG_ALWAYS},
    {"nHFE_PagetoPrint", SG_ALWAYS},
    {"nHFE_TextColor", SG_ALWAYS},
    {"bCopyProtect", SG_ALWAYS},
    {"bStamp", SG_ALWAYS},
    {"nStampType", SG_ALWAYS},
    {"nFixedStamp", SG_ALWAYS},
    {"nRecordStamp", SG_ALWAYS},
    {"bTimeDate", SG_ALWAYS},
    {"nDateFormat", SG_ALWAYS},
    {"nTimeFormat", SG_ALWAYS},
    {"nPattern", SG_ALWAYS},
    {"nPatternSize", SG_ALWAYS},
    {"nAngle", SG_ALWAYS},
    {"bSerialNo", SG_ALWAYS},
    {"bDistributionNumber", SG_ALWAYS},
    {"bJobNumber", SG_ALWAYS},
    {"bCompositeMethod", SG_ALWAYS},
    {"nCPE_CP_Placement", SG_ALWAYS},
    {"nCPE_SS_Placement", SG_ALWAYS},
    {"nBackPattern", SG_ALWAYS},
    {"nCPE_CP_Color", SG_ALWAYS},
    {"nCPE_CP_Density", SG_ALWAYS},
    {"nCPE_CP_Contrast", SG_ALWAYS},
    {"nCPE_SS_Color", SG_ALWAYS},
    {"nCPE_SS_Density", SG_ALWAYS},
    {"DateTimePageNo.bDateTime", SG_ALWAYS},
    {"DateTimePageNo.nDT_PagetoPrint", SG_ALWAYS},
    {"DateTimePageNo.nDT_Color", SG_ALWAYS},
    {"DateTimePageNo.nDT_Position", SG_ALWAYS},
    {"DateTimePageNo.bPageNo", SG_ALWAYS},
    {"DateTimePageNo.nPN_StartPage", SG_ALWAYS},
    {"DateTimePageNo.nPN_StartNum", SG_ALWAYS},
    {"DateTimePageNo.bPN_PrintCoverCK", SG_ALWAYS},
    {"DateTimePageNo.nPN_PrintCover", SG_ALWAYS},
    {"DateTimePageNo.nPN_PrintNumColor", SG_ALWAYS},
    {"DateTimePageNo.nPN_PrintNumPos", SG_ALWAYS},
    {"CP_DateTime.wDateFormat", SG_ALWAYS},
    {"CP_DateTime.bTimeFormat", SG_ALWAYS},
    {"CP_DateTime.wTimeFormat", SG_ALWAYS},
    {"DPE_DateTime.wDateFormat", SG_ALWAYS},
    {"DPE_DateTime.bTimeFormat", SG_ALWAYS},
    {"DPE_DateTime.wTimeFormat", SG_ALWAYS},
    {"dwStartNumber", SG_ALWAYS},
    {"bDigit", SG_ALWAYS},
    {"bOverlay", SG_ALWAYS},
    {"nFormListPos", SG_ALWAYS},
    {"bCreateForm", SG_ALWAYS},
    {"szOvlFname_PS", SG_ALWAYS},
    {"dwOvlSrcType", SG_ALWAYS},
    {"nOverlay", SG_ALWAYS},
    {"nFormLaying", SG_ALWAYS},
    {"nColorMode", SG_ALWAYS},
    {"nColorMatch", SG_ALWAYS},
    {"ColorAdjustMFP.nMatchSettings", SG_ALWAYS},
    {"ColorAdjustMFP.nMatchType", SG_ALWAYS},
    {"ColorAdjustMFP.MatchAll.nType", SG_ALWAYS},
    {"ColorAdjustMFP.MatchAll.nBrightness", SG_ALWAYS},
    {"ColorAdjustMFP.MatchAll.nContrast", SG_ALWAYS},
    {"ColorAdjustMFP.MatchAll.nSaturation", SG_ALWAYS},
    {"ColorAdjustMFP.BalanceAll.nCyan", SG_ALWAYS},
    {"ColorAdjustMFP.BalanceAll.nMagenta", SG_ALWAYS},
    {"ColorAdjustMFP.BalanceAll.nYellow", SG_ALWAYS},
    {"ColorAdjustMFP.BalanceAll.nBlack", SG_ALWAYS},
    {"ColorAdjustMFP.OthersAll.nPureBlack", SG_ALWAYS},
    {"ColorAdjustMFP.OthersAll.nScreen", SG_ALWAYS},
    {"ColorAdjustMFP.OthersAll.nSmoothing", SG_ALWAYS},
    {"ColorAdjustMFP.EachText.Match.nType", SG_ALWAYS},
    {"ColorAdjustMFP.EachText.Match.nBrightness", SG_ALWAYS},
    {"ColorAdjustMFP.EachText.Match.nContrast", SG_ALWAYS},
    {"ColorAdjustMFP.EachText.Match.nSaturation", SG_ALWAYS},
    {"ColorAdjustMFP.EachText.Balance.nCyan", SG_ALWAYS},
    {"ColorAdjustMFP.EachText.Balance.nMagenta", SG_ALWAYS},
    {"ColorAdjustMFP.EachText.Balance.nYellow", SG_ALWAYS},
    {"ColorAdjustMFP.EachText.Balance.nBlack", SG_ALWAYS},
    {"ColorAdjustMFP.EachText.Others.nPureBlack", SG_ALWAYS},
    {"ColorAdjustMFP.EachText.Others.nScreen", SG_ALWAYS},
    {"ColorAdjustMFP.EachText.Others.nSmoothing", SG_ALWAYS},
    {"ColorAdjustMFP.EachPhoto.Match.nType", SG_ALWAYS},
    {"ColorAdjustMFP.EachPhoto.Match.nBrightness", SG_ALWAYS},
    {"ColorAdjustMFP.EachPhoto.Match.nContrast", SG_ALWAYS},
    {"ColorAdjustMFP.EachPhoto.Match.nSaturation", SG_ALWAYS},
    {"ColorAdjustMFP.EachPhoto.Balance.nCyan", SG_ALWAYS},
    {"ColorAdjustMFP.EachPhoto.Balance.nMagenta", SG_ALWAYS},
    {"ColorAdjustMFP.EachPhoto.Balance.nYellow", SG_ALWAYS},
    {"ColorAdjustMFP.EachPhoto.Balance.nBlack", SG_ALWAYS},
    {"ColorAdjustMFP.EachPhoto.Others.nPureBlack", SG_ALWAYS},
    {"ColorAdjustMFP.EachPhoto.Others.nScreen", SG_ALWAYS},
    {"ColorAdjustMFP.EachPhoto.Others.nSmoothing", SG_ALWAYS},
    {"ColorAdjustMFP.EachEtc.nMatchBalance", SG_ALWAYS},
    {"ColorAdjustMFP.EachEtc.nScreenSmooth", SG_ALWAYS},
    {"nMonoDensity", SG_ALWAYS},
    {"nMonoBrightness", SG_ALWAYS},
    {"nMonoContrast", SG_ALWAYS},
    {"nSelectTwoColors", SG_ALWAYS},
    {"ColorICM.nMethod", SG_ALWAYS},
    {"ColorICM.nIntent", SG_ALWAYS},
    {"byResolution", SG_ALWAYS},
    {"nResoH", SG_ALWAYS},
    {"nResoV", SG_ALWAYS},
    {"nResoHV", SG_ALWAYS},
    {"nResoBit", SG_ALWAYS},
    {"nColorPattern", SG_ALWAYS},
    {"nCompressMode", SG_ALWAYS},
    {"bGlossyMode", SG_ALWAYS},
    {"bTonerSave", SG_ALWAYS},
    {"bPoint4Char", SG_ALWAYS},
    {"bDiminBarcode", SG_ALWAYS},
    {"bColorSeparation", SG_ALWAYS},
    {"bSmoothing", SG_ALWAYS},
    {"bThinning", SG_ALWAYS},
    {"nThinning", SG_ALWAYS},
    {"bPrintBlack", SG_ALWAYS},
    {"nPrintBlack", SG_ALWAYS},
    {"bEdgeType", SG_ALWAYS},
    {"nEdgeType", SG_ALWAYS},
    {"ColorImage.nColorChg", SG_ALWAYS},
    {"ColorImage.nScreen", SG_ALWAYS},
    {"ColorImage.nMkBlack", SG_ALWAYS},
    {"ColorImage.nDestProfile", SG_ALWAYS},
    {"ColorChar.nColorChg", SG_ALWAYS},
    {"ColorChar.nScreen", SG_ALWAYS},
    {"ColorChar.nMkBlack", SG_ALWAYS},
    {"ColorChar.nDestProfile", SG_ALWAYS},
    {"ColorGraphics.nColorChg", SG_ALWAYS},
    {"ColorGraphics.nScreen", SG_ALWAYS},
    {"ColorGraphics.nMkBlack", SG_ALWAYS},
    {"ColorGraphics.nDestProfile", SG_ALWAYS},
    {"nColorGraphics", SG_ALWAYS},
    {"nSimProfileMode", SG_ALWAYS},
    {"SimProfile.szProfileName", SG_ALWAYS},
    {"SimProfile.szDownloadName", SG_ALWAYS},
    {"SimProfile.dwSrcType", SG_ALWAYS},
    {"nDestProfileMode", SG_ALWAYS},
    {"DestProfile.szProfileName", SG_ALWAYS},
    {"DestProfile.szDownloadName", SG_ALWAYS},
    {"DestProfile.dwSrcType", SG_ALWAYS},
    {"dwProfSrcType", SG_ALWAYS},
    {"nCommonRGBColor", SG_ALWAYS},
    {"nImageRGBColor", SG_ALWAYS},
    {"nCharRGBColor", SG_ALWAYS},
    {"nGraphicsRGBColor", SG_ALWAYS},
    {"CharRGBSc.szProfileName", SG_ALWAYS},
    {"CharRGBSc.szDownloadName", SG_ALWAYS},
    {"CharRGBSc.dwSrcType", SG_ALWAYS},
    {"ImageRGBSc.szProfileName", SG_ALWAYS},
    {"ImageRGBSc.szDownloadName", SG_ALWAYS},
    {"ImageRGBSc.dwSrcType", SG_ALWAYS},
    {"GraphRGBSc.szProfileName", SG_ALWAYS},
    {"GraphRGBSc.szDownloadName", SG_ALWAYS},
    {"GraphRGBSc.dwSrcType", SG_ALWAYS},
    {"nCharDestColor", SG_ALWAYS},
    {"nImageDestColor", SG_ALWAYS},
    {"nGraphDestColor", SG_ALWAYS},
    {"CharDestSc.szProfileName", SG_ALWAYS},
    {"CharDestSc.szDownloadName", SG_ALWAYS},
    {"CharDestSc.dwSrcType", SG_ALWAYS},
    {"ImageDestSc.szProfileName", SG_ALWAYS},
    {"ImageDestSc.szDownloadName", SG_ALWAYS},
    {"ImageDestSc.dwSrcType", SG_ALWAYS},
    {"GraphDestSc.szProfileName", SG_ALWAYS},
    {"GraphDestSc.szDownloadName", SG_ALWAYS},
    {"GraphDestSc.dwSrcType", SG_ALWAYS},
    {"bMatchPaperColor", SG_ALWAYS},
    {"nSimCMYKGray", SG_ALWAYS},
    {"nJpegCompressRatio", SG_ALWAYS},
    {"nJpegSamplingRate", SG_ALWAYS},
    {"nTTFont", SG_ALWAYS},
    {"nFontDownLoad", SG_ALWAYS},
    {"SubTTFontName[%d]", SG_ALWAYS},
    {"bySubPrnFontIndex[%d]", SG_ALWAYS},
    {"SubPrnFontName[%d]", SG_ALWAYS},
    {"SubFontEntryNum", SG_ALWAYS},
    {"SubTTFontNameNumber[%d]", SG_ALWAYS},
    {"bPPTRmvWhiteBkg", SG_ALWAYS},
    {"bRectOutMode", SG_ALWAYS},
    {"bDraftPrint", SG_ALWAYS},
    {"nLowDensity", SG_ALWAYS},
    {"nSmoothing", SG_ALWAYS},
    {"sizServerPaper.cx", SG_ALWAYS},
    {"sizServerPaper.cy", SG_ALWAYS},
};

// A row resolved against the field table: where its field lies and what it holds.
struct OemKey {
    const char *key;
    // Bytes from the start of the OEMDEV record to the element of index 0. For a watermark key it
    // already includes the place of WmkInfo within the record.
    UINT offset;
    // Bytes of one element, as handed to SdocKeyW for each index.
    UINT size;
    OemFieldKind kind;   // OFK_next: the row names no field
    // Number of indexes, and so of document names. It is 1 for a row that names no field, which
    // keeps the row in the walk so that it is reported instead of silently dropped.
    UINT count;
    // Bytes from one element to the next. It stays 0 for the watermark keys, which are visited
    // with index 0 only.
    UINT stride;
    BYTE flags;
};

// Finds a field by its exact, case-sensitive name, or gives NULL. The result points into the field
// table itself. The scan is linear, which is affordable because it runs only while the key table
// is being built, not for each document.
const OemDevField *FieldNamed(const char *name)
{
    for (UINT i = 0; i < g_OemDevFieldCount; i++)
        if (strcmp(g_OemDevFields[i].name, name) == 0)
            return &g_OemDevFields[i];
    return NULL;
}

// The chosen watermark is a whole WMInfo in the record; its keys are the record's field names
// behind "WmkInfo.".
OemKey Resolve(const OemKeyRow &row)
{
    // Start as a row without a field: kind OFK_next, one index, nothing to read or write. Each
    // branch below fills in the rest only when its lookup succeeds, so a failed lookup is
    // recognised later by the kind alone.
    OemKey k = {row.key, 0, 0, OFK_next, 1, 0, row.flags};
    static const char kWmk[] = "WmkInfo.";
    // The prefix is 8 characters without its NUL, so "WmkInfo.ptWmkPos.x" is searched for as
    // "ptWmkPos.x" in the watermark's own field list. Only the prefix is compared here; the
    // remainder must match a whole key below.
    if (strncmp(row.key, kWmk, sizeof kWmk - 1) == 0) {
        const OemDevField *wmk = FieldNamed("WmkInfo");
        // The list ends at an entry whose key is NULL. Without a WmkInfo field in the record table
        // the loop does not run at all, and the row stays unresolved.
        for (const KeyedField *f = g_WmInfoFields; wmk && f->key; f++) {
            if (strcmp(f->key, row.key + sizeof kWmk - 1) == 0) {
                // Two offsets add up: where the watermark lies in the record and where the field
                // lies in the watermark. If WmkInfo stood at 1000 and the field at 20, the key
                // would be read and written at 1020.
                k.offset = wmk->offset + f->offset;
                k.size = f->size;
                k.kind = f->kind;
            }
        }
        // Return even when nothing matched, so that a watermark key is not looked up among the
        // record's own fields as well.
        return k;
    }
    if (const OemDevField *f = FieldNamed(row.key)) {
        k.offset = f->offset;
        k.size = f->size;
        // Only the kinds up to OFK_WCHARS are taken over. A field of a later kind counts as no
        // field, so this test depends on the order of the OemFieldKind values.
        k.kind = f->kind <= OFK_WCHARS ? f->kind : OFK_next;
        k.count = f->count;
        k.stride = f->stride;
    }
    return k;
}

// Room for 63 characters and the NUL. The longest keys in kOemKeys have 42, for example
// "ColorAdjustMFP.EachPhoto.Match.nBrightness", before any index is put in. A name that does not
// fit is left empty, and its key then fails instead of being cut short.
const size_t kNameChars = 64;
typedef WCHAR KeyName[kNameChars];

// The rows resolved, and every key's document name made once: a record is some 700 keys, and
// making each name anew per key was a sixth of a document's reading and writing.
struct OemKeyTable {
    // Parallel to kOemKeys: the same position means the same row here, in firstName and in the row
    // numbers that ForEachOemKey passes on.
    OemKey keys[ARRAYSIZE(kOemKeys)];
    UINT firstName[ARRAYSIZE(kOemKeys)];   // where a row's names start in `names`, one per index
    KeyName *names;                        // empty for a row that names no field or is too long
    // Works in two passes, since the number of names is known only once every row is resolved. The
    // first resolves the rows and adds up their counts, the second fills the block of names
    // allocated in between.
    OemKeyTable()
    {
        size_t count = 0;
        for (size_t i = 0; i < ARRAYSIZE(kOemKeys); i++) {
            keys[i] = Resolve(kOemKeys[i]);
            // The running total before this row is added. If a row starts at 40 and has 3 indexes,
            // its names take 40 to 42 and the next row starts at 43.
            firstName[i] = (UINT)count;
            count += keys[i].count;
        }
        // The empty parentheses zero the whole block, so each name starts out as an empty string.
        names = new KeyName[count]();
        for (size_t i = 0; i < ARRAYSIZE(kOemKeys); i++) {
            for (UINT index = 0; index < keys[i].count; index++) {
                size_t used = 0;
                // The order of the tests matters: a row without a field is not formatted at all.
                // When formatting fails, the first character is cleared, so no partly built name
                // can reach a document.
                if (keys[i].kind == OFK_next || !SdocAppendKey(names[firstName[i] + index], kNameChars, &used, keys[i].key, index))
                    names[firstName[i] + index][0] = 0;
            }
        }
    }
    // Freed when the library is unloaded: nothing of it may outlive the module.
    ~OemKeyTable() { delete[] names; }
    // The table owns the block behind names. A copy would hold the same pointer, and the two
    // destructors would free it twice.
    OemKeyTable(const OemKeyTable &) = delete;
    OemKeyTable &operator=(const OemKeyTable &) = delete;
    // The index must be below the row's count. There is no check, and a larger one would give the
    // name of a following row or run past the block.
    LPCWSTR Name(size_t row, UINT index) const { return names[firstName[row] + index]; }
};

// The one table shared by all reads and writes. It is built on the first call, and the language
// runs that initialisation once even when several threads arrive together. Afterwards it is only
// read, so callers need no lock.
const OemKeyTable &Keys()
{
    static const OemKeyTable table;
    return table;
}

// Whether a key takes part: the output method only in a full document; reading skips the
// passwords and the groups whose restore flag is clear.
bool KeyTakesPart(const OemKey &k, int mode, BOOL full, const BYTE *restore)
{
    BYTE gate = k.flags & SG_GATE;
    // Tested before the mode, because this gate applies to reading and writing alike.
    if (gate == SG_FULL && !full)
        return false;
    // Anything but a read lets the remaining keys through, passwords too; OemKeyAt sees to it that
    // those go out empty. For a read, each restore group looks at its own flag, so with only the
    // copies flag set nCopies is read while the paper and tray keys leave the record as it was.
    return mode != SDOC_READ ||
           !(gate == SG_SECRET || (gate == SG_PAPER && !restore[ES_RESTORE_PAPER]) ||
             (gate == SG_COPIES && !restore[ES_RESTORE_COPIES]) ||
             (gate == SG_TRAY_MEDIA && !restore[ES_RESTORE_TRAY_MEDIA]));
}

// Calls fn(row, index) for every key in document order: the rows of one record array all of one
// index before the next index, other arrays every index of a row before the next row.
template <typename Fn> void ForEachOemKey(const OemKeyTable &table, Fn fn)
{
    const size_t n = ARRAYSIZE(table.keys);
    // There is no step in the loop header because the two branches advance differently: a record
    // array moves past its whole run of rows, any other row by one.
    for (size_t i = 0; i < n;) {
        const OemKey &k = table.keys[i];
        if (k.flags & SG_RECORD) {
            size_t end = i;
            // Neighbouring rows with SG_RECORD form one run. Nothing else separates them, so two
            // different record arrays must not stand side by side in kOemKeys or they would be
            // walked as one. Row i has the flag itself, so the run holds at least one row and the
            // walk moves on.
            while (end < n && (table.keys[end].flags & SG_RECORD))
                end++;
            // The first row's count serves the whole run, so all its rows must have the same
            // count. With 2 indexes the order is PTInfoEach[0].szKey, PTInfoEach[0].nValue and so
            // on to PTInfoEach[0].nPaperPrePunched, and then PTInfoEach[1].szKey.
            for (UINT index = 0; index < k.count; index++)
                for (size_t r = i; r < end; r++)
                    fn(r, index);
            i = end;
            continue;
        }
        for (UINT index = 0; index < k.count; index++)
            fn(i, index);
        i++;
    }
}

// Moves one key between the document and the record, in the direction given by mode. It returns
// nothing: a failure is recorded in result and the walk carries on with the next key.
void OemKeyAt(int mode, IniDoc *doc, OEMDEV *oem, const OemKeyTable &table, size_t row, UINT index,
              SdocResult *result)
{
    const OemKey &k = table.keys[row];
    LPCWSTR name = table.Name(row, index);
    // An empty name marks a row that named no field or whose name was too long. It must be caught
    // before SdocKeyW, because offset and size may be 0 and the document would be given a key with
    // no name.
    if (!name[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        result->failed = TRUE;
        result->lastError = ERROR_INVALID_PARAMETER;
        return;
    }
    if ((k.flags & SG_GATE) == SG_SECRET) {
        static const CHAR kEmpty[1] = {0};
        // The mode is fixed to SDOC_WRITE, so the constant is a source and not written to; the
        // cast only satisfies a parameter shared by both directions. KeyTakesPart has already
        // dropped these rows for a read. The key thus appears in the document while the record's
        // password stays out of it.
        SdocKeyW(SDOC_WRITE, doc, L"OEMDEV", name, (void *)kEmpty, OFK_CHARS, sizeof kEmpty, result);
        return;
    }
    // The address is worked out in bytes, hence the cast. With an offset of 200 and a stride of
    // 64, index 2 lies at 328.
    SdocKeyW(mode, doc, L"OEMDEV", name, (BYTE *)oem + k.offset + index * k.stride, k.kind, k.size, result);
}

}  // namespace

// Reads or writes the whole section, one key at a time through a single SdocResult, and lets
// SdocFinish turn that into the return value. When reading, keys that take no part leave their
// fields in oem untouched, so the caller must pass a record that is already filled.
BOOL SdocOEMDEV(int mode, IniDoc *doc, BOOL full, OEMDEV *oem, const BYTE *restore, SdocCheck *check)
{
    // Stands in for a missing restore array. All its flags are clear, so a read without flags
    // leaves paper, copies and tray media as the record had them.
    static const BYTE kNoRestore[ES_RESTORE_FLAGS] = {};
    if ((mode != SDOC_READ && mode != SDOC_WRITE) || !doc || !oem) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!restore)
        restore = kNoRestore;
    const OemKeyTable &table = Keys();
    SdocResult result = {};
    result.check = check;
    // The result is captured by reference, so what one key reports is still there when the last
    // one is done. A failed key does not end the walk.
    ForEachOemKey(table, [&](size_t row, UINT index) {
        if (KeyTakesPart(table.keys[row], mode, full, restore))
            OemKeyAt(mode, doc, oem, table, row, index, &result);
    });
    // An output paper "same as the paper" follows the paper just read.
    if (mode == SDOC_READ && (oem->nOutPaperSize == 356 || oem->nOutPaperSize == 357)) {
        // This has to come after the walk: the sizOutPaper keys are read in it too, and their
        // values are replaced here. When the paper group was not restored, sizPaper is the size
        // the record already had, and the output size follows that one.
        oem->sizOutPaper.cx = oem->sizPaper.cx;
        oem->sizOutPaper.cy = oem->sizPaper.cy;
    }
    return SdocFinish(&result);
}

namespace {

// A refusal of the entry step noted against the document: the key and, when the document holds
// it, its line.
struct DocRefusals {
    // Borrowed from the caller, and used only to look up the line of a refused key.
    const IniDoc *doc;
    SdocCheck check;
    // The caller's buffer for notes and its size, which may be NULL and 0. They are used only by
    // the note callback, which is not installed in that case.
    LPSTR notes;
    DWORD cbNotes;
};

// Called back by the entry step for a refused setting; context is the DocRefusals of the running
// check. It rebuilds the document's key from the check row and index, so that the refusal can name
// what the user sees in the file.
BOOL NoteRefusedKey(void *context, const SettingCheck *row, UINT index, const SettingVerdict *verdict)
{
    DocRefusals *r = (DocRefusals *)context;
    CHAR key[64];
    WCHAR name[64];
    SettingKeyName(row, index, key, sizeof key);
    // The length of -1 converts up to and including the NUL. Both buffers have 64 elements, and
    // the conversion does not yield more characters than there were bytes.
    MultiByteToWideChar(CP_ACP, 0, key, -1, name, ARRAYSIZE(name));
    SdocRefuse(&r->check, SDF_VALUE, L"OEMDEV", name, IniFindKeyLine(r->doc, L"OEMDEV", name));
    // Copied by value, because the verdict belongs to the entry step while the refusal is handed
    // on to the caller of SdocCheckOEMDEV.
    r->check.refusal.verdict = *verdict;
    return FALSE;   // the first refusal is the one told
}

}  // namespace

// Runs the record through the settings entry step and reports a refusal in terms of the document.
// On FALSE the last error is ERROR_INVALID_DATA and *refusal, if asked for, names the key; on TRUE
// *refusal is not written. The record is passed on as writable, so it cannot be a constant one.
BOOL SdocCheckOEMDEV(const IniDoc *doc, BOOL full, OEMDEV *oem, const SettingCheckSources *sources,
                     SdocRefusal *refusal, LPSTR notes, DWORD cbNotes)
{
    // Without a document or a record there is nothing to check, and that counts as accepted.
    if (!doc || !oem)
        return TRUE;
    // Lives on this stack frame and is reached through the entry's context pointer, so it is valid
    // only until EnterSettingsRecord returns.
    DocRefusals r = {doc, {}, notes, cbNotes};
    SettingsEntry entry = {full ? SEK_DOCUMENT : SEK_PRESET, sources, NoteRefusedKey, &r};
    // The lambda captures nothing, so it can serve as a plain callback. It finds the buffer
    // through the same context as NoteRefusedKey and puts the section's name before each note.
    if (notes && cbNotes)
        entry.noted = [](void *context, const char *note) {
            const DocRefusals *r = (const DocRefusals *)context;
            SdocAppendNote(r->notes, r->cbNotes, "[OEMDEV] %s", note);
        };
    // Zero means that nothing was refused. Notes may have been written in either case.
    if (!EnterSettingsRecord(oem, &entry))
        return TRUE;
    if (refusal)
        *refusal = r.check.refusal;
    // Set last, so that no call made during the check can replace the code the caller reads.
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
}
