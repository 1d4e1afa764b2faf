// The PJL job header and trailer: each start-table entry gets the option the settings choose
// (rule tables below), expanded through the template expander into the job stream.
#include "pjl_job_header.h"

#include <string.h>

#include "crypto_wipe.h"
#include "job_owner_values.h"
#include "option_list.h"
#include "pclxl_encode.h"
#include "pjl_template.h"
#include "paper_geometry.h"
#include "paper_queries.h"
#include "renderer_model.h"
#include "tray_keywords.h"

namespace {

// Writes the PJL commands that open and close a print job. WritePjlJobHeader fills one Header and
// walks the device's start table; ApplyEntry finds a rule for the entry's name in kRules, else
// ApplyTables tries the byte-field tables. A rule picks option names from the settings, and Opt
// has the option's template expanded and written to the job's sink, so the stream follows the
// order of the device table, not that of kRules. One resolve context serves the whole walk: rules
// that set a field in it must do so before their Opt call, and later entries still see it. The
// trailer uses a fresh context.
struct Header {
    PjlResolveContext ctx;
    const OEMDEV *oem;
    const PjlCommandOption *colorRow;   // options of the job's "ColorSettingCommand" row, or null
    BOOL v1;                            // the model's PJL command version is 1
};

// The result is dropped on purpose of the flow: an option that fails to expand writes nothing, and
// the calling rule goes on with its next option.
void Opt(Header &h, const PjlCommandEntry *e, LPCSTR option) { ExpandPjlOptionByName(&h.ctx, e, option); }

// The entry's name with a suffix appended, as an option name.
void OptSuffix(Header &h, const PjlCommandEntry *e, LPCSTR suffix)
{
    char name[64];
    // "ColAdj_Cyan" with the suffix "Text" gives the option name "ColAdj_CyanText". The device
    // table must use exactly this spelling.
    lstrcpynA(name, e->szName, sizeof name);
    lstrcatA(name, suffix);
    Opt(h, e, name);
}

// A prefix (the entry name up to its first '_') with a suffix.
void OptPrefixSuffix(Header &h, const PjlCommandEntry *e, LPCSTR suffix)
{
    char name[64];
    lstrcpynA(name, e->szName, sizeof name);
    char *bar = strchr(name, '_');
    // Cutting at the bar drops it too, so the suffix must bring its own: "Img_Halftone" is cut to
    // "Img", and "_Smooth" makes it "Img_Smooth". A name without a bar is kept whole.
    if (bar)
        *bar = 0;
    lstrcatA(name, suffix);
    Opt(h, e, name);
}

// The colour row's choice for this entry; FALSE when there is no row.
BOOL OptColorRow(Header &h, const PjlCommandEntry *e)
{
    if (!h.colorRow)
        return FALSE;
    // Two lookups are chained: the colour row is searched with the entry's name, and the text
    // found there is itself an option name, which Opt then looks up in the entry's own options.
    DWORD i = FindCommandOption(h.colorRow, e->szName);
    Opt(h, e, h.colorRow[i].szText);
    return TRUE;
}

/* ---------------------------------------------------------------------------------------------
 * Table rules: a byte field chooses between two options, or maps values to options.
 * ------------------------------------------------------------------------------------------- */

enum FieldWidth : BYTE { FW_U8, FW_I8, FW_I16 };

// Reads a setting by its byte offset, so that the tables below can name fields of different widths
// as plain data. The width must fit the field, because nothing here checks it.
INT32 Field(const OEMDEV *oem, WORD offset, FieldWidth width)
{
    const BYTE *p = (const BYTE *)oem + offset;
    if (width == FW_U8)
        return p[0];
    // The sign matters to the map rows: the byte 0xFB is -5 here and finds "LowDensityLevel1",
    // while read as FW_U8 it would be 251 and fall through to the row's default.
    if (width == FW_I8)
        return (INT8)p[0];
    SHORT v;
    // Copied bytewise because the offset need not be aligned for a SHORT.
    memcpy(&v, p, sizeof v);
    return v;
}

// The cast to WORD limits the tables to fields in the first 64 KB of OEMDEV.
#define OFS(field) (WORD) offsetof(OEMDEV, field)

struct SwitchRow {
    const char *entry;
    // ApplyTables reads a single byte here and takes any nonzero value as set. A wider field would
    // have just its lowest byte tested, so 256 would count as clear.
    WORD offset;     // a byte flag of OEMDEV
    const char *on;
    const char *off;
};

// entry | flag | option when set | option when clear
const SwitchRow kSwitchRows[] = {
    {"EmailNotify", OFS(bEmailNotify), "EmailNotifyON", "EmailNotifyOFF"},
    {"RectOutMode", OFS(bRectOutMode), "RectOutModeON", "RectOutModeOFF"},
    {"ColorSeparation", OFS(bColorSeparation), "ColorSeparationON", "ColorSeparationOFF"},
    {"Point4Character", OFS(bPoint4Char), "Point4CharacterON", "Point4CharacterOFF"},
    {"DiminBarcode", OFS(bDiminBarcode), "DiminBarcodeON", "DiminBarcodeOFF"},
    {"Resolution", OFS(byResolution), "600dpi_1bit", "600dpi_4bit"},
    {"Trim", OFS(bTrim), "TrimON", "TrimOFF"},
    {"PileMode", OFS(bPileMode), "PileModeON", "PileModeOFF"},
    {"JobOffset", OFS(bJobOffset), "JobOffsetON", "JobOffsetOFF"},
    {"Tandem", OFS(bTandem), "TandemON", "TandemOFF"},
    {"PerfectBindMode", OFS(bPerfectBinding), "PBMode_ON", "PBMode_OFF"},
    {"TABImageShift", OFS(bTabImageShift), "TABImageShift_ON", "TABImageShift_OFF"},
};

struct MapCase {
    INT32 value;
    const char *option;
};

// One value-to-option mapping. Values need not be dense or sorted, since the cases are searched
// one by one; a value that no case lists takes the otherwise option.
struct MapRow {
    const char *entry;
    WORD offset;
    FieldWidth width;
    const MapCase *cases;
    DWORD count;
    const char *otherwise;   // null: skip the entry
};

// Values from 7 up have no case, and the row's default is null, so the JobRetention entry then
// writes nothing. RuleOutputMethod reads the same byte with its own set of values for the
// OutputMethod entry.
const MapCase kRetention[] = {{0, "NormalPrint"}, {1, "StoreJob"}, {2, "PrintHold"}, {3, "SecurePrint"},
                             {4, "ProofPrint"}, {5, "SaveBox"}, {6, "SaveBoxAndPrint"}};
const MapCase kColorSetting[] = {{0, "Color_Auto"},   {1, "Color_Doc"}, {2, "Color_Photo"}, {3, "Color_Presen"},
                                {4, "Color_DTP"},    {5, "Color_Web"}, {6, "Color_CAD"},   {7, "Color_ICM"},
                                {8, "Color_Custom"}, {9, "Color_Disable"}};
const MapCase kQualityMode[] = {{1, "QAM_Detail"}};
// Level 6 is missing because it is the row's default: 0 gives "LowDensityLevel6", and so does a
// value outside the range, such as -6 or 2.
const MapCase kLowDensity[] = {{-5, "LowDensityLevel1"}, {-4, "LowDensityLevel2"}, {-3, "LowDensityLevel3"},
                               {-2, "LowDensityLevel4"}, {-1, "LowDensityLevel5"}, {1, "LowDensityLevel7"}};
const MapCase kOutputOrder[] = {{1, "FaceDownNOne"}, {2, "FaceUpNOne"}, {3, "FaceUpOneN"}};
const MapCase kCenterErase[] = {{1, "CenterEraseON"}};
const MapCase kTrayChainNone[] = {{0, nullptr}};

// The cases argument must be a real array, not a pointer, because ARRAYSIZE takes the count from
// its type.
#define MAP(entry, field, width, cases, otherwise) {entry, OFS(field), width, cases, ARRAYSIZE(cases), otherwise}

// entry | field | width | cases | option for any other value (null: skip)
const MapRow kMapRows[] = {
    MAP("JobRetention", nOutputMethod, FW_U8, kRetention, nullptr),
    MAP("ColorSetting", nColorMatch, FW_U8, kColorSetting, nullptr),
    MAP("QualityAdjustMode", ColorAdjustMFP.nMatchSettings, FW_U8, kQualityMode, "QAM_Simple"),
    MAP("LowDensity", nMonoDensity, FW_I8, kLowDensity, "LowDensityLevel6"),
    MAP("OutputOrder", nOutputMode, FW_U8, kOutputOrder, "FaceDownOneN"),
    MAP("CenterErase", bCenterErase, FW_U8, kCenterErase, "CenterEraseOFF"),
};

// TRUE means that a row has the entry's name, not that something was written: a map row with a
// null default is still a hit. Switch rows are searched first, so a name in both tables would use
// its switch row.
BOOL ApplyTables(Header &h, const PjlCommandEntry *e)
{
    for (const SwitchRow &row : kSwitchRows) {
        if (strcmp(row.entry, e->szName) == 0) {
            Opt(h, e, Field(h.oem, row.offset, FW_U8) ? row.on : row.off);
            return TRUE;
        }
    }
    for (const MapRow &row : kMapRows) {
        if (strcmp(row.entry, e->szName) != 0)
            continue;
        INT32 v = Field(h.oem, row.offset, row.width);
        const char *option = row.otherwise;
        // The default stands until a case replaces it. The loop runs to the end, so with a
        // duplicate value the last case would win.
        for (DWORD i = 0; i < row.count; i++)
            if (row.cases[i].value == v)
                option = row.cases[i].option;
        if (option)
            Opt(h, e, option);
        return TRUE;
    }
    return FALSE;
}

/* ---------------------------------------------------------------------------------------------
 * Rules with more than one field
 * ------------------------------------------------------------------------------------------- */

typedef void (*Rule)(Header &h, const PjlCommandEntry *e);

void RuleNonUI1(Header &h, const PjlCommandEntry *e)
{
    // The array order is the order in the stream, with "StartJob" first. Each name is a separate
    // option of the one entry, so one that fails leaves the others in place.
    static const char *const kOptions[] = {"StartJob", "Comment", "UserName", "VZCOE", "DriverJobId",
                                           "StringCodeSet", "DateStamp"};
    for (const char *option : kOptions)
        Opt(h, e, option);
}

void RuleNonUI2(Header &h, const PjlCommandEntry *e)
{
    // The identifiers are compared whole, without splitting off the sublanguage. The small numbers
    // are Windows primary language identifiers, while the two Chinese rows are full ones; a full
    // identifier such as 1033 matches no row.
    static const MapCase kLanguages[] = {
        {5, "DrvLanguageCzech"},       {7, "DrvLanguageGerman"},     {9, "DrvLanguageUSA"},
        {10, "DrvLanguageSpanish"},    {12, "DrvLanguageFrench"},    {16, "DrvLanguageItalian"},
        {17, "DrvLanguageJapanese"},   {18, "DrvLanguageKorean"},    {19, "DrvLanguageDutch"},
        {22, "DrvLanguagePortuguese"}, {25, "DrvLanguageRussian"},   {1028, "DrvLanguageChinese_tw"},
        {2052, "DrvLanguageChinese"},
    };
    Opt(h, e, "OsType64bit");
    Opt(h, e, "DrvVersion");
    // Without model information the language is 0, which no row has. The other three options are
    // still written, and "EnterLang" then follows "DrvVersion" directly.
    DWORD language = g_pModelInfo ? g_pModelInfo->LanguageId : 0;
    for (const MapCase &c : kLanguages)
        if ((DWORD)c.value == language)
            Opt(h, e, c.option);
    Opt(h, e, "EnterLang");
}

// For entries with a single option that carries the entry's own name; the differing content comes
// from the variables in its template.
void RuleOwnName(Header &h, const PjlCommandEntry *e) { Opt(h, e, e->szName); }
void RuleJobName(Header &h, const PjlCommandEntry *e) { Opt(h, e, "JobNameAuto"); }
void RuleTrayMapping(Header &h, const PjlCommandEntry *e) { Opt(h, e, "TrayMappingOFF"); }
// Ends the search in ApplyEntry with nothing written for the entry.
void RuleSkip(Header &, const PjlCommandEntry *) {}

void RuleVzDriver(Header &h, const PjlCommandEntry *e)
{
    if (!h.v1)
        Opt(h, e, "VzDriver");
}

void RuleOutputMethod(Header &h, const PjlCommandEntry *e)
{
    // Secure print is the one method that needs several options, and they go out in this order.
    // Values without a case, such as 1 or 5, write nothing.
    switch (h.oem->nOutputMethod) {
    case 0: Opt(h, e, "NormalPrint"); break;
    case 3:
        Opt(h, e, "SecurePrint");
        Opt(h, e, "SecurePrintId");
        Opt(h, e, "SecPassword");
        break;
    case 7: Opt(h, e, "SaveBox"); break;
    case 8: Opt(h, e, "SaveBoxAndPrint"); break;
    case 9: Opt(h, e, "WaitMode"); break;
    case 10: Opt(h, e, "ProofAndPrint"); break;
    case 11: Opt(h, e, "TouchAndPrint"); break;
    default: break;
    }
}

void RuleBoxHold(Header &h, const PjlCommandEntry *e)
{
    // The box number and file name go with the same two methods, 7 and 8, for which
    // RuleOutputMethod writes a save-box option; the two rules have to change together.
    if (h.oem->nOutputMethod == 7 || h.oem->nOutputMethod == 8) {
        Opt(h, e, "BoxNum");
        Opt(h, e, "BoxFileName");
    }
}

void RuleAccessNumber(Header &h, const PjlCommandEntry *e)
{
    // Needs feature flag 6 set and flag 7 clear; the entry writes nothing in the other three
    // combinations.
    if (GetModelFeatureFlag(6) && !GetModelFeatureFlag(7))
        Opt(h, e, "AccessNumber");
}

void RuleCollate(Header &h, const PjlCommandEntry *e)
{
    if (h.oem->bCollate) {
        Opt(h, e, "CollateON");
        // A side effect beyond the stream: the copy count is stored in the job state of the
        // device, where it outlives the header. It is set after "CollateON" is expanded, and
        // without collation it is left as it was.
        h.ctx.pdev->job.wCopyOverride = h.oem->nCopies;
    } else {
        Opt(h, e, "CollateOFF");
    }
}

void RuleAccountTrack(Header &h, const PjlCommandEntry *e)
{
    // Just the value "DevAccountTrack_Dis" suppresses the entry; otherwise the name and the
    // password are both written, the name first.
    if (IsDevOptionValue(&h.ctx.pdev->dmBlock.priv.devOption, "DevAccountTrack", "DevAccountTrack_Dis"))
        return;
    Opt(h, e, "DepartmentName");
    Opt(h, e, "DepartmentPassword");
}

void RuleSelectColor(Header &h, const PjlCommandEntry *e)
{
    // This entry has no two-colour option, so mode 2 is sent as "FullColor" like mode 0.
    // RuleSelectColorMFP is the variant that tells the two apart.
    BYTE mode = h.oem->nColorMode;
    Opt(h, e, mode == 0 || mode == 2 ? "FullColor" : "GrayScale");
}

void RuleSelectColorMFP(Header &h, const PjlCommandEntry *e)
{
    BYTE mode = h.oem->nColorMode;
    Opt(h, e, mode == 2 ? "2Color" : mode == 0 ? "FullColor" : "GrayScale");
}

void RuleTwoColors(Header &h, const PjlCommandEntry *e)
{
    static const char *const kPairs[] = {"BlackRed", "BlackGreen", "BlackBlue", "BlackCyan", "BlackMagenta",
                                         "BlackYellow"};
    if (h.oem->nColorMode != 2)
        return;
    // The list is indexed by the setting itself: 1 is "BlackGreen" and 5 is "BlackYellow". 0 and
    // values above 5 give "BlackRed".
    BYTE pair = h.oem->nSelectTwoColors;
    Opt(h, e, pair >= 1 && pair <= 5 ? kPairs[pair] : kPairs[0]);
}

void RuleTonerSave(Header &h, const PjlCommandEntry *e)
{
    // Toner saving takes precedence over draft printing: with both set, "TonerSaveON" is the one
    // option written.
    Opt(h, e, h.oem->bTonerSave ? "TonerSaveON" : h.oem->bDraftPrint ? "DraftPrintON" : "TonerSaveOFF");
}

void RuleHpProfile(Header &h, const PjlCommandEntry *e)
{
    // Matching 0, 2 and 3 use sRGB whatever nCommonRGBColor says. Custom matching, 8, lets that
    // field decide, and the remaining values write no profile at all.
    BYTE match = h.oem->nColorMatch;
    if (match == 0 || match == 2 || match == 3)
        Opt(h, e, "HPProfile_sRGB");
    else if (match == 8)
        Opt(h, e, h.oem->nCommonRGBColor ? "HPProfile_sRGB" : "HPProfile_None");
}

void RuleSmoothing(Header &h, const PjlCommandEntry *e)
{
    static const char *const kTypes[] = {"SmoothingOFF", "SmoothingType1", "SmoothingType2", "SmoothingType3"};
    // The type counts only while the smoothing flag is set. Type 2 gives "SmoothingType2"; type 0
    // or 4 gives "SmoothingOFF" even with the flag set.
    BYTE n = h.oem->nSmoothing;
    Opt(h, e, h.oem->bSmoothing && n >= 1 && n <= 3 ? kTypes[n] : kTypes[0]);
}

void RuleEdgeType(Header &h, const PjlCommandEntry *e)
{
    if (!g_pModelInfo || !g_pModelInfo->EdgeType_op)
        return;
    BYTE n = h.oem->nEdgeType;
    // "EdgeA" is the off state. With the flag set, 1 is "EdgeC" and 2 is "EdgeD", and any other
    // number gives "EdgeB".
    Opt(h, e, !h.oem->bEdgeType ? "EdgeA" : n == 1 ? "EdgeC" : n == 2 ? "EdgeD" : "EdgeB");
}

void RuleGlossy(Header &h, const PjlCommandEntry *e)
{
    if (g_pModelInfo && g_pModelInfo->GlossyMode)
        Opt(h, e, h.oem->bGlossyMode ? "GlossyModeON" : "GlossyModeOFF");
}

void RuleOrientation(Header &h, const PjlCommandEntry *e)
{
    INT32 orientation = h.oem->nOrientation;
    // With a layout the orientation sent is the turned one: a landscape setting (2) is sent as
    // "Portrait", and any other value as "Landscape".
    if (h.oem->bLayout)
        orientation = orientation == 2 ? 1 : 2;
    Opt(h, e, orientation == 2 ? "Landscape" : "Portrait");
}

BOOL IsCustomOutCode(SHORT code)
{
    // Three separate ranges count as custom: codes with bit 0x1000 set, 256, and 512 to 522
    // inclusive. So 522 is custom, while 511 and 523 are not.
    return (code & 0x1000) || code == 256 || (code >= 512 && code <= 522);
}

void RuleOutPaperSize(Header &h, const PjlCommandEntry *e)
{
    // Preset to 0, which is not a custom code, so a lookup that leaves the code untouched ends in
    // the plain "OutPaperSize" option.
    SHORT outCode = 0;
    LPCSTR keyword = nullptr;
    GetOutPaperInfo(h.oem, &keyword, &outCode, nullptr, nullptr);
    if (!IsCustomOutCode(outCode))
        Opt(h, e, "OutPaperSize");
    else if (g_pModelInfo && g_pModelInfo->Dlg_ColorSetting == 2)
        Opt(h, e, "OutPaperCustomXYI");
    else
        Opt(h, e, h.oem->byUnitInUserDefPaper ? "OutPaperCustomI" : "OutPaperCustomM");
}

void RulePrintPosition(Header &h, const PjlCommandEntry *e)
{
    // Three conditions gate the entry: model information, the model's print position feature, and
    // a fitting pair of original and output paper. If one is missing, nothing is written, not even
    // the "PrnPos_TopEdge" default.
    if (!g_pModelInfo || !g_pModelInfo->PrintPosition || !IsPrintPositionPaper(h.oem->nPaperSize, h.oem->nOutPaperSize))
        return;
    BYTE p = h.oem->nPrintPosition;
    Opt(h, e, p == 1 ? "PrnPos_Center" : p == 2 ? "PrnPos_BackEdge" : "PrnPos_TopEdge");
}

void RuleMediaTypeCb(Header &h, const PjlCommandEntry *e)
{
    WORD index = 0;
    if (!g_pModelInfo || !GetTrayMediaTypeIndex(h.oem, &index))
        return;
    // The list consists of TextOptionEntry records, so their size is the step from one record to
    // the next, although the result is read as an OptionEntry. Passing the size of OptionEntry
    // would address the wrong records.
    const OptionEntry *entry = OptionListAt(g_pModelInfo->MediaTypeList, sizeof(TextOptionEntry), index);
    // The record's keyword doubles as the option name in the PJL table. An index without a record
    // writes nothing.
    if (entry)
        Opt(h, e, entry->szKeyword);
}

void RuleMediaPrepunched(Header &h, const PjlCommandEntry *e)
{
    if (!g_pModelInfo || !g_pModelInfo->MediaTypeDetail)
        return;
    Opt(h, e, GetTrayPrePunched(0x7FFF, h.oem) ? "Punch_ON" : "Punch_OFF");
}

void RuleTrayChain(Header &h, const PjlCommandEntry *e)
{
    // Chaining follows the tray choice: it is on exactly when the default source is the automatic
    // tray.
    Opt(h, e, h.oem->nDefaultSource == AutoTrayId() ? "TrayChainYES" : "TrayChainNO");
}

void RulePaperOption1(Header &h, const PjlCommandEntry *e)
{
    if (g_pModelInfo && g_pModelInfo->PaperOption1)
        Opt(h, e, h.oem->bPaperOption1 ? "PaperOption1ON" : "PaperOption1OFF");
}

void RulePaperArrangement(Header &h, const PjlCommandEntry *e)
{
    if (g_pModelInfo && g_pModelInfo->PaperArrangement)
        Opt(h, e, "PaperArrangement");
}

void RuleNup(Header &h, const PjlCommandEntry *e)
{
    static const char *const kNup[] = {nullptr, "2up", "4up", "6up", "9up", "16up"};
    // Treating a cleared flag as 0 lets one range test cover both cases: 1 to 5 give "2up" to
    // "16up", and 0 or an unlisted number writes nothing.
    INT32 n = h.oem->bNup ? h.oem->nNup : 0;
    if (n >= 1 && n <= 5)
        Opt(h, e, kNup[n]);
}

// Booklet setting 3 on a model whose feature flag 0 is clear. RuleLayout and RuleDuplex share this
// test so that they agree: the booklet layout goes with "DuplexOFF". With the flag set, the same
// setting gives "DuplexON" and no booklet option.
BOOL DeviceBooklet(const OEMDEV *oem) { return oem->nDuplex == 3 && !GetModelFeatureFlag(0); }

void RuleLayout(Header &h, const PjlCommandEntry *e)
{
    static const char *const kModes[] = {"LayoutNormal2in1", "LayoutRpt2in1", "TwoRepeatR_L", "TwoRepeatR_R",
                                         "TwoRepeatR_U", "TwoRepeatR_D"};
    const OEMDEV *o = h.oem;
    // The layout flag outranks booklet and adhesive binding. Mode 3 gives "TwoRepeatR_R"; mode 0
    // or 6 falls back to "LayoutNormal2in1".
    if (o->bLayout)
        Opt(h, e, o->nLayoutMode >= 1 && o->nLayoutMode <= 5 ? kModes[o->nLayoutMode] : kModes[0]);
    else
        Opt(h, e, DeviceBooklet(o) ? "LayoutBooklet4in1" : o->bMusenToji ? "LayoutAdhesive" : "LayoutNormal");
}

void RuleDuplex(Header &h, const PjlCommandEntry *e)
{
    // Setting 1 is one-sided. The booklet test must stay in this condition, or setting 3 would be
    // sent as duplex on the models that get the booklet layout option.
    Opt(h, e, h.oem->nDuplex == 1 || DeviceBooklet(h.oem) ? "DuplexOFF" : "DuplexON");
}

void RuleBindingEdge(Header &h, const PjlCommandEntry *e)
{
    const OEMDEV *o = h.oem;
    INT32 b = o->nBinding;
    // 14 is automatic binding and has to be replaced by a concrete position before the test below,
    // which would otherwise take it for left. The position is worked out from the resolved output
    // paper and the orientation.
    if (b == 14)
        b = GetPrintedAutoBindingPosition(ResolveOutPaperSize(o->nPaperSize, o->nOutPaperSize), o->nOrientation, o);
    // Three numbers stand for each of right and top; every other value is sent as left.
    Opt(h, e, (b == 1 || b == 5 || b == 16) ? "RightBinding" : (b == 2 || b == 6 || b == 17) ? "TopBinding"
                                                                                            : "LeftBinding");
}

void RuleImageShift(Header &h, const PjlCommandEntry *e)
{
    // With feature flag 1 set the entry is left out altogether, which differs from sending
    // "ImageShiftOFF".
    if (GetModelFeatureFlag(1))
        return;
    if (!h.oem->bImgShift)
        Opt(h, e, "ImageShiftOFF");
    else if (g_pModelInfo && g_pModelInfo->ImageShift_SwitchSetup && h.oem->nImgShiftSetting == 1)
        Opt(h, e, "ImgShiftMFP_Printer");
    else
        Opt(h, e, "ImgShiftMFP_Driver");
}

void RuleChapter(Header &h, const PjlCommandEntry *e)
{
    // The flag alone is not enough: with an empty page text the entry is sent as "ChapterOFF".
    if (h.oem->bChapterMode && h.oem->szChapterPage[0]) {
        // Must be set before the option is expanded, because the list reaches the expansion
        // through the context. It stays there for the entries that follow in the same header.
        h.ctx.pExpansionList = (const InterSheetListRec *)h.ctx.pdev->job.pInterSheetList;
        Opt(h, e, "ChapterON");
    } else {
        Opt(h, e, "ChapterOFF");
    }
}

void RuleDivideFinish(Header &h, const PjlCommandEntry *e)
{
    if (h.oem->bPageLoop)
        Opt(h, e, "DivideFinish");
}

void RuleStaple(Header &h, const PjlCommandEntry *e)
{
    // Three cases end in "StapleOFF": stapling off, no model information, and a staple mode that
    // the model's list does not hold. Otherwise the list's keyword is used as the option name.
    const OptionEntry *staple =
        h.oem->bStaple && g_pModelInfo ? OptionListFindOwnId(g_pModelInfo->StapleList, h.oem->nStapleMode) : nullptr;
    Opt(h, e, staple ? staple->szKeyword : "StapleOFF");
}

void RuleFinish(Header &h, const PjlCommandEntry *e)
{
    const OEMDEV *o = h.oem;
    // Centre stapling is reached in two ways: through the fold flag when ordinary stapling is off,
    // or through staple mode 8 when it is on.
    if (!o->bStaple) {
        Opt(h, e, o->bCenterStapleFold ? "CenterStaple" : "FinishNone");
        return;
    }
    // Modes 5 to 7 share one two-point option. A mode without a case, such as 0 or 9, gives
    // "FinishNone" although stapling is on.
    BYTE m = o->nStapleMode;
    Opt(h, e, m == 3 ? "FinishLeft1Point" : m == 4 ? "FinishRight1Point" : (m >= 5 && m <= 7) ? "FinishAny2Point"
                                          : m == 8 ? "CenterStaple" : "FinishNone");
}

void RuleHolePunch(Header &h, const PjlCommandEntry *e)
{
    // Read as signed, so a byte of 0xFF is -1 and ends in "HolePunchOFF" like other values outside
    // 1 to 12. The hole count is what matters here: 1 and 4 to 6 mean two holes, so 5 gives
    // "TwoHoles" and 8 gives "ThreeHoles".
    INT32 n = (INT8)h.oem->nPunchNum;
    if (!h.oem->bPunch)
        Opt(h, e, "HolePunchOFF");
    else if (n == 1 || (n >= 4 && n <= 6))
        Opt(h, e, "TwoHoles");
    else if (n == 2 || (n >= 7 && n <= 9))
        Opt(h, e, "ThreeHoles");
    else if (n == 3 || (n >= 10 && n <= 12))
        Opt(h, e, "FourHoles");
    else
        Opt(h, e, "HolePunchOFF");
}

void RuleFolding(Header &h, const PjlCommandEntry *e)
{
    static const char *const kModes[] = {"HalfFoldIn",     "Z_Fold2",        "Z_Fold1",         "FoldCntrFoldIn",
                                         "HalfFoldOut",    "LetterFoldIn",   "LetterFoldOut",   "ZigzagFoldIn",
                                         "ZigzagFoldOut",  "DParallelFoldIn", "DParallelFoldOut", "GateFoldIn",
                                         "GateFoldOut",    "MLetterFoldIn",  "MLetterFoldOut",  "MHalfFold"};
    const OEMDEV *o = h.oem;
    // Folding that is on is taken by index, so 2 gives "Z_Fold1" and 0 or 16 gives "HalfFoldIn".
    // When it is off, centre staple and fold still asks for the centre fold.
    if (o->bFolding)
        Opt(h, e, o->nFoldingMode >= 1 && o->nFoldingMode <= 15 ? kModes[o->nFoldingMode] : kModes[0]);
    else
        Opt(h, e, o->bCenterStapleFold ? "FoldCntrFoldIn" : "FoldingOFF");
}

// Common part of the front and back cover rules. A set feature flag sends the off option even
// though the cover is on; otherwise mode 4 is a blank cover, mode 5 a printed one, and other modes
// count as off.
void Cover(Header &h, const PjlCommandEntry *e, BOOL on, DWORD driverFlag, BYTE mode, LPCSTR blank, LPCSTR print,
           LPCSTR off)
{
    if (!on || GetModelFeatureFlag(driverFlag))
        Opt(h, e, off);
    else
        Opt(h, e, mode == 4 ? blank : mode == 5 ? print : off);
}

void RuleFrontCover(Header &h, const PjlCommandEntry *e)
{
    Cover(h, e, h.oem->bFrontCover, 2, h.oem->nFrontCoverMode, "Blank_Fcover_PJL", "Print_Fcover_PJL", "FrontCoverOFF");
}

void RuleBackCover(Header &h, const PjlCommandEntry *e)
{
    Cover(h, e, h.oem->bBackCover, 3, h.oem->nBackCoverMode, "Blank_Bcover_PJL", "Print_Bcover_PJL", "BackCoverOFF");
}

// The PITray2 identifier of the tray keyword table.
BOOL IsPITray2(INT32 tray)
{
    // The fallback identifier for a table without the keyword; a matching row replaces it. The
    // table ends at the row with an empty keyword.
    INT32 id = 1002;
    for (int i = 0; TrayKeywordTable[i].szKeyword[0]; i++)
        if (strcmp(TrayKeywordTable[i].szKeyword, "PITray2") == 0)
            id = TrayKeywordTable[i].nTrayId;
    return tray == id;
}

void RulePIFrontCover(Header &h, const PjlCommandEntry *e)
{
    const auto &c = h.oem->CoverMFP;
    // The tray test has just two outcomes, so a cover from any tray other than PITray2 is sent as
    // tray 1.
    Opt(h, e, !c.bPIFCover ? "PIFrontCoverOFF" : IsPITray2(c.nPIFCoverTray) ? "PIFTray2" : "PIFTray1");
}

void RulePIBackCover(Header &h, const PjlCommandEntry *e)
{
    const auto &c = h.oem->CoverMFP;
    Opt(h, e, !c.bPIBCover ? "PIBackCoverOFF" : IsPITray2(c.nPIBCoverTray) ? "PIBTray2" : "PIBTray1");
}

void RuleOhp(Header &h, const PjlCommandEntry *e)
{
    BYTE m = h.oem->nOHPMode;
    // A set feature flag 4 forces the off option, just as a cleared setting does; a mode other
    // than 1 or 2 ends there too.
    if (!h.oem->bOHP || GetModelFeatureFlag(4))
        Opt(h, e, "OHP_InterleaveOFF");
    else
        Opt(h, e, m == 1 ? "Blank_OHPInt" : m == 2 ? "Duplicate_OHPInt" : "OHP_InterleaveOFF");
}

/* ---------------------------------------------------------------------------------------------
 * Colour adjustment and the colour-custom entries
 * ------------------------------------------------------------------------------------------- */

void RuleColAdjLevel(Header &h, const PjlCommandEntry *e)
{
    // Tests for nonzero, while RuleColAdjBalance tests for 1. With a match setting of 2 the level
    // entries send the text and photo options, and the balance entries send their single combined
    // one.
    if (h.oem->ColorAdjustMFP.nMatchSettings != 0) {
        OptSuffix(h, e, "Text");
        OptSuffix(h, e, "Photo");
    } else {
        Opt(h, e, e->szName);
    }
}

void RuleColAdjBalance(Header &h, const PjlCommandEntry *e)
{
    // Text and photo are sent separately for setting 1 alone; other values use the option named
    // like the entry.
    if (h.oem->ColorAdjustMFP.nMatchSettings == 1) {
        OptSuffix(h, e, "Text");
        OptSuffix(h, e, "Photo");
    } else {
        Opt(h, e, e->szName);
    }
}

// An option name from a value-indexed list with a suffix ("" or "1"/"2").
void OptIndexed(Header &h, const PjlCommandEntry *e, const char *const *names, DWORD count, INT32 value,
                LPCSTR fallback, LPCSTR suffix)
{
    char name[64];
    // The test for at least 1 comes before the cast, so a negative value cannot turn into a large
    // index. Slot 0 of the lists is null and stands for the fallback, which gets the suffix as
    // well: "CM_TypeAuto" with "2" becomes "CM_TypeAuto2".
    lstrcpynA(name, value >= 1 && (DWORD)value < count && names[value] ? names[value] : fallback, sizeof name);
    lstrcatA(name, suffix);
    Opt(h, e, name);
}

// All (match 0), or text then photo (match 1) of one adjustment byte; *photoOnly leaves the text out.
void OptAdjust(Header &h, const PjlCommandEntry *e, const char *const *names, DWORD count, LPCSTR fallback,
               INT32 all, INT32 text, INT32 photo, BOOL photoOnly)
{
    // 0 writes one option for the whole page, 1 writes text before photo, and other settings write
    // nothing. With 1, a text value of 1 and a photo value of 0, the match type entry sends
    // "CM_TypeVivid1" and then "CM_TypeAuto2".
    BYTE match = h.oem->ColorAdjustMFP.nMatchSettings;
    if (match == 0) {
        OptIndexed(h, e, names, count, all, fallback, "");
    } else if (match == 1) {
        if (!photoOnly)
            OptIndexed(h, e, names, count, text, fallback, "1");
        OptIndexed(h, e, names, count, photo, fallback, "2");
    }
}

void RuleColAdjMatchType(Header &h, const PjlCommandEntry *e)
{
    static const char *const kTypes[] = {nullptr, "CM_TypeVivid", "CM_TypePhoto", "CM_TypeColor"};
    const auto &a = h.oem->ColorAdjustMFP;
    OptAdjust(h, e, kTypes, ARRAYSIZE(kTypes), "CM_TypeAuto", a.All.Match.nType, a.EachText.Match.nType,
              a.EachPhoto.Match.nType, FALSE);
}

void RuleColAdjPureBlack(Header &h, const PjlCommandEntry *e)
{
    static const char *const kModes[] = {nullptr, "OT_PureBlack_OFF", "OT_PureBlack_ON"};
    const auto &a = h.oem->ColorAdjustMFP;
    OptAdjust(h, e, kModes, ARRAYSIZE(kModes), "OT_Auto", a.All.Others.nPureBlack, a.EachText.Others.nPureBlack,
              a.EachPhoto.Others.nPureBlack, FALSE);
}

void RuleColAdjScreen(Header &h, const PjlCommandEntry *e)
{
    static const char *const kScreens[] = {nullptr, "OT_ScreenGrad", "OT_ScreenReso", "OT_ScreenHiRes"};
    const auto &a = h.oem->ColorAdjustMFP;
    OptAdjust(h, e, kScreens, ARRAYSIZE(kScreens), "OT_ScreenAuto", a.All.Others.nScreen, a.EachText.Others.nScreen,
              a.EachPhoto.Others.nScreen, FALSE);
}

void RuleColAdjSmoothing(Header &h, const PjlCommandEntry *e)
{
    static const char *const kModes[] = {nullptr, "OT_Smooth_OFF", "OT_SmoothDark", "OT_SmoothMedium", "OT_SmoothLight"};
    const auto &a = h.oem->ColorAdjustMFP;
    // Smoothing has no text part: the last argument drops that option, so the 0 passed for it is
    // not used.
    OptAdjust(h, e, kModes, ARRAYSIZE(kModes), "OT_SmoothAuto", a.All.Others.nSmoothing, 0,
              a.EachPhoto.Others.nSmoothing, TRUE);
}

void RuleColAdjMatchBalance(Header &h, const PjlCommandEntry *e)
{
    INT8 v = h.oem->ColorAdjustMFP.EachEtc.nMatchBalance;
    // This choice exists only while text and photo are adjusted separately. Values other than 1
    // and 3 are sent as the text variant.
    if (h.oem->ColorAdjustMFP.nMatchSettings == 1)
        Opt(h, e, v == 1 ? "Each_MB_Auto" : v == 3 ? "Each_MB_Photo" : "Each_MB_Text");
}

void RuleColAdjScreenSmooth(Header &h, const PjlCommandEntry *e)
{
    INT8 v = h.oem->ColorAdjustMFP.EachEtc.nScreenSmooth;
    if (h.oem->ColorAdjustMFP.nMatchSettings == 1)
        Opt(h, e, v == 1 ? "Each_SS_Auto" : v == 3 ? "Each_SS_Photo" : "Each_SS_Text");
}

// The image, text or graphics part (0, 1, 2) an entry name begins with.
int ColorPart(LPCSTR name) { return name[0] == 'I' ? 0 : name[0] == 'T' ? 1 : 2; }

BOOL IsCustomColor(const Header &h) { return h.oem->nColorMatch == 8; }

// Custom colour: the entry's prefix with a suffix; any other matching: the colour row.
void CustomOrRow(Header &h, const PjlCommandEntry *e, LPCSTR suffix)
{
    // Without a colour row and without custom matching nothing is written here, because the result
    // of OptColorRow is not looked at. RuleEdge handles that case itself.
    if (!IsCustomColor(h))
        OptColorRow(h, e);
    else
        OptPrefixSuffix(h, e, suffix);
}

void RuleRgbProfile(Header &h, const PjlCommandEntry *e)
{
    // The order must match ColorPart, which looks at the first letter alone: "Img_RGBProf" reads
    // slot 0, "Text_RGBProf" slot 1 and "Graph_RGBProf" slot 2.
    const SHORT values[] = {h.oem->nImageRGBColor, h.oem->nCharRGBColor, h.oem->nGraphicsRGBColor};
    CustomOrRow(h, e, values[ColorPart(e->szName)] ? "_sRGB" : "_DeviceRGB");
}

// The colour-custom record of the entry's part: {nColorChg, nScreen, nMkBlack, nDestProfile}.
const BYTE *ColorCustom(const Header &h, const PjlCommandEntry *e)
{
    // Callers index onward from the first member, so nColorChg, nScreen and nMkBlack must stay
    // neighbouring single bytes in this order. Moving them in the structure would make RuleRgbGray
    // and RuleHalftone read other settings without a compile error.
    const BYTE *parts[] = {&h.oem->ColorImage.nColorChg, &h.oem->ColorChar.nColorChg, &h.oem->ColorGraphics.nColorChg};
    return parts[ColorPart(e->szName)];
}

void RuleRgbColorMatch(Header &h, const PjlCommandEntry *e)
{
    CustomOrRow(h, e, ColorCustom(h, e)[0] ? "_Photographic" : "_Vivid");
}

void RuleRgbGray(Header &h, const PjlCommandEntry *e)
{
    // Index 2 is the black generation byte of the record. For "Text_RGBGray" a value of 1 gives
    // "Text_BandG"; values above 1 give "Text_BlackOnly".
    BYTE v = ColorCustom(h, e)[2];
    CustomOrRow(h, e, v == 0 ? "_4Color" : v == 1 ? "_BandG" : "_BlackOnly");
}

void RuleHalftone(Header &h, const PjlCommandEntry *e)
{
    BYTE v = ColorCustom(h, e)[1];
    CustomOrRow(h, e, v == 0 ? "_UltraDetail" : v == 1 ? "_Detail" : "_Smooth");
}

void RuleGraphics(Header &h, const PjlCommandEntry *e)
{
    if (!IsCustomColor(h))
        OptColorRow(h, e);
    else
        Opt(h, e, h.oem->nColorGraphics ? "Graph_MatchImage" : "Graph_MatchText");
}

void RuleEdge(Header &h, const PjlCommandEntry *e)
{
    int part = ColorPart(e->szName);
    // Custom matching uses the part's own edge flag. In the other branch OptColorRow both writes
    // and reports: if it finds a row, the option is already out and the fallback must not run.
    if (IsCustomColor(h)) {
        const BYTE values[] = {h.oem->byImageEdge, h.oem->byTextEdge, h.oem->byGraphEdge};
        OptPrefixSuffix(h, e, values[part] ? "_EdgeON" : "_EdgeOFF");
    } else if (!OptColorRow(h, e)) {
        // Without a colour row: text and graphics edges follow toner saving.
        OptPrefixSuffix(h, e, part != 0 && h.oem->bTonerSave ? "_EdgeON" : "_EdgeOFF");
    }
}

/* ---------------------------------------------------------------------------------------------
 * Stamps, header and footer, copy protection
 * ------------------------------------------------------------------------------------------- */

BOOL StampAllowed(const Header &h)
{
    const ModelInfo *m = g_pModelInfo;
    // Two independent ways to be allowed: the model's header and footer feature together with the
    // job's header and footer setting, or the model's numbering feature alone. Without model
    // information the answer is no.
    return m && ((m->HeaderFooterNumber_HF && h.oem->bHeadFooter) || m->HeaderFooterNumber_Num);
}

BOOL CopyProtectActive(const OEMDEV *o)
{
    // The main switch does not count by itself; at least one of the five elements must be chosen,
    // otherwise the job is sent as not copy-protected.
    return o->bCopyProtect && (o->bStamp || o->bTimeDate || o->bSerialNo || o->bDistributionNumber || o->bJobNumber);
}

void RuleDateStamp(Header &h, const PjlCommandEntry *e)
{
    // Date stamp and numbering entries apply to command version 1. Other models get the date
    // through the DPE_DateTime entries, whose rules test the version the other way round.
    if (!h.v1)
        return;
    if (StampAllowed(h) && h.oem->bDateStamp)
        Opt(h, e, h.oem->nDateStampMode == 2 ? "DateStampFrntCvr" : "DateStampAllPages");
    else
        Opt(h, e, "DateStampNone");
}

void RuleNumbering(Header &h, const PjlCommandEntry *e)
{
    if (!h.v1)
        return;
    if (!StampAllowed(h) || !h.oem->bNumbering)
        Opt(h, e, "NumberingNone");
    else if (h.oem->nNumberingType)
        Opt(h, e, "WatermarkNumber");
    else
        Opt(h, e, h.oem->nNumberingMode == 1 ? "NumberingFrntCvr" : "NumberingAllPages");
}

void RulePageStamp(Header &h, const PjlCommandEntry *e)
{
    BYTE mode = h.oem->nPageStampMode;
    // An active page stamp is written for both command versions. Only the off state differs:
    // version 1 gets no option for it, other versions get "PageStampNone".
    if (h.oem->bHeadFooter && h.oem->bPageStamp)
        Opt(h, e, mode == 1 ? "PageStampNoFrntCvr" : mode == 2 ? "PageStampNoCvr" : "PageStampAllPages");
    else if (!h.v1)
        Opt(h, e, "PageStampNone");
}

void RuleDpeDateTime(Header &h, const PjlCommandEntry *e)
{
    if (!h.v1)
        Opt(h, e, h.oem->DateTimePageNo.bDateTime ? "DPE_DateTimeON" : "DPE_DateTimeOFF");
}

// Gate for the details of the date stamp: position, colour, date, time and pages are left out when
// the stamp is off, and RuleDpeDateTime alone reports the off state.
BOOL DateTimeShown(const Header &h) { return !h.v1 && h.oem->DateTimePageNo.bDateTime; }
BOOL PageNumberShown(const Header &h) { return !h.v1 && h.oem->DateTimePageNo.bPageNo; }

void RuleDpeOwnName(Header &h, const PjlCommandEntry *e)
{
    if (DateTimeShown(h))
        Opt(h, e, e->szName);
}

void RuleDpePagetoPrint(Header &h, const PjlCommandEntry *e)
{
    if (DateTimeShown(h))
        Opt(h, e, h.oem->DateTimePageNo.nDT_PagetoPrint == 2 ? "DPE_DateTime1stPageOnly" : "DPE_DateTimeAllPages");
}

// "<prefix><position>" and "<prefix><colour>" of the date/time and page-number stamps.
void OptWithPrefix(Header &h, const PjlCommandEntry *e, LPCSTR prefix, LPCSTR suffix)
{
    char name[64];
    // The device table must hold the joined name: "DPE_DateTime" with position 9 looks up
    // "DPE_DateTimeBottomRight".
    lstrcpynA(name, prefix, sizeof name);
    lstrcatA(name, suffix);
    Opt(h, e, name);
}

LPCSTR PositionName(INT32 v)
{
    // The default is stored in slots 0 and 1 so that the setting can serve as the index unchanged:
    // 2 is "Top" and 9 is "BottomRight". A number outside 2 to 9 gives "TopLeft".
    static const char *const kPositions[] = {"TopLeft", "TopLeft", "Top", "TopRight", "Left", "Center", "Right",
                                             "BottomLeft", "Bottom", "BottomRight"};
    return v >= 2 && v <= 9 ? kPositions[v] : kPositions[0];
}

LPCSTR ColorName(INT32 v)
{
    // Same scheme as the positions, with black as the default: 4 is "Blue", 8 is "Black". The
    // date, page number and header and footer colours all use this list, so a change here reaches
    // the three of them.
    static const char *const kColors[] = {"Black", "Black", "Red", "Green", "Blue", "Yellow", "Magenta", "Cyan"};
    return v >= 2 && v <= 7 ? kColors[v] : kColors[0];
}

void RuleDpeDatePosition(Header &h, const PjlCommandEntry *e)
{
    if (DateTimeShown(h))
        OptWithPrefix(h, e, "DPE_DateTime", PositionName(h.oem->DateTimePageNo.nDT_Position));
}

void RuleDpeDateColor(Header &h, const PjlCommandEntry *e)
{
    if (DateTimeShown(h))
        OptWithPrefix(h, e, "DPE_DateTime", ColorName(h.oem->DateTimePageNo.nDT_Color));
}

void RuleDpePageNumber(Header &h, const PjlCommandEntry *e)
{
    const auto &d = h.oem->DateTimePageNo;
    // The version is tested only in the off case: the cover options are written for version 1 as
    // well, while "DPE_PageNumberOFF" is kept for the others. With the cover flag clear,
    // nPN_PrintCover is ignored.
    if (d.bPageNo) {
        if (d.bPN_PrintCoverCK)
            Opt(h, e, d.nPN_PrintCover == 2 ? "DPE_PageNumPrintBCover" : "DPE_PageNumPrintFBCover");
        else
            Opt(h, e, "DPE_PageNumPrintNotCover");
    } else if (!h.v1) {
        Opt(h, e, "DPE_PageNumberOFF");
    }
}

void RuleDpePageNumPosition(Header &h, const PjlCommandEntry *e)
{
    if (PageNumberShown(h))
        OptWithPrefix(h, e, "DPE_PageNum", PositionName(h.oem->DateTimePageNo.nPN_PrintNumPos));
}

void RuleDpePageNumColor(Header &h, const PjlCommandEntry *e)
{
    if (PageNumberShown(h))
        OptWithPrefix(h, e, "DPE_PageNum", ColorName(h.oem->DateTimePageNo.nPN_PrintNumColor));
}

BOOL HeaderFooterShown(const Header &h) { return !h.v1 && h.oem->bHeadFooter; }

void RuleHeaderFooter(Header &h, const PjlCommandEntry *e)
{
    if (!h.v1)
        Opt(h, e, h.oem->bHeadFooter ? "HeaderFooterON" : "HeaderFooterOFF");
}

void RuleHfeSelect(Header &h, const PjlCommandEntry *e)
{
    if (HeaderFooterShown(h))
        Opt(h, e, "HFE_SelectDevSetting");
}

void RuleHfeDistNum(Header &h, const PjlCommandEntry *e)
{
    if (!HeaderFooterShown(h))
        return;
    // Character 4 is the first one after "HFE_": "HFE_HeadDistNum" has an H there and reads the
    // header flag, "HFE_FootDistNum" reads the footer flag.
    BOOL print = e->szName[4] == 'H' ? h.oem->bHFE_PrintHeader : h.oem->bHFE_PrintFooter;
    // A part that is not printed still gets an option, its "OFF" form. A printed header without
    // the digit setting gives "HFE_HeadDistNumFixed".
    OptSuffix(h, e, !print ? "OFF" : h.oem->bHFE_Digit ? "NumOnly" : "Fixed");
}

void RuleHfeStartNum(Header &h, const PjlCommandEntry *e)
{
    BOOL print = e->szName[4] == 'H' ? h.oem->bHFE_PrintHeader : h.oem->bHFE_PrintFooter;
    // Unlike the number format there is no off form here, so a part that is not printed writes
    // nothing.
    if (HeaderFooterShown(h) && print)
        Opt(h, e, e->szName);
}

void RuleHfePagetoPrint(Header &h, const PjlCommandEntry *e)
{
    if (HeaderFooterShown(h))
        Opt(h, e, h.oem->nHFE_PagetoPrint == 1 ? "HFE_PagetoPrintFirstPage" : "HFE_PagetoPrintAllPages");
}

void RuleHfeTextColor(Header &h, const PjlCommandEntry *e)
{
    if (HeaderFooterShown(h))
        OptWithPrefix(h, e, "HFE_TextColor", ColorName(h.oem->nHFE_TextColor));
}

void RuleCopyProtect(Header &h, const PjlCommandEntry *e)
{
    Opt(h, e, CopyProtectActive(h.oem) ? "CopyProtectON" : "CopyProtectOFF");
}

void RuleCpeCompositeMethod(Header &h, const PjlCommandEntry *e)
{
    if (!h.v1 && CopyProtectActive(h.oem))
        Opt(h, e, h.oem->bCompositeMethod ? "CPE_CopyProtect" : "CPE_Stamp");
}

void RuleCpPattern(Header &h, const PjlCommandEntry *e)
{
    // Version 1 gets the pattern option without regard to the copy protection setting; other
    // versions need it to be active.
    if (CopyProtectActive(h.oem) || h.v1)
        Opt(h, e, "CP_PatternON");
}

void RuleCpPatternIndex(Header &h, const PjlCommandEntry *e)
{
    // For versions other than 1 the index depends on the stamp element itself; copy protection
    // that consists of, say, the date alone sends no index.
    if ((h.oem->bCopyProtect && h.oem->bStamp) || h.v1)
        Opt(h, e, "CP_PatternIndex");
}

void RuleCpDateTime(Header &h, const PjlCommandEntry *e)
{
    // The off option goes to version 1 alone; other versions get no option when the date and time
    // element is not chosen.
    if (h.oem->bCopyProtect && h.oem->bTimeDate)
        Opt(h, e, "CP_DateTimeON");
    else if (h.v1)
        Opt(h, e, "CP_DateTimeOFF");
}

void RuleCpStampText(Header &h, const PjlCommandEntry *e)
{
    if (CopyProtectActive(h.oem))
        Opt(h, e, "CP_StampTextON");
    else if (h.v1)
        Opt(h, e, "CP_StampTextOFF");
}

void RuleStartNumber(Header &h, const PjlCommandEntry *e)
{
    if (!h.v1 && h.oem->bCopyProtect && h.oem->bDistributionNumber)
        Opt(h, e, h.oem->bDigit ? "StartNumberRequireDigit" : "StartNumber8DigitFix");
}

void RuleCpeCpPattern(Header &h, const PjlCommandEntry *e)
{
    if (h.v1 || !CopyProtectActive(h.oem) || !h.oem->bCompositeMethod)
        return;
    BYTE p = h.oem->nBackPattern;
    char name[32];
    // Always one digit: 2 to 8 are used as they are, and 0, 1 or 9 give "CPE_CP_Pattern1". The
    // 14-character prefix, the digit and the terminator fit the buffer.
    wsprintfA(name, "CPE_CP_Pattern%u", (unsigned)(p >= 2 && p <= 8 ? p : 1));
    Opt(h, e, name);
}

/* ---------------------------------------------------------------------------------------------
 * User authentication and the device input controls
 * ------------------------------------------------------------------------------------------- */

enum AuthKind { AUTH_OTHER, AUTH_DIS, AUTH_INTERSV, AUTH_ENGIN, AUTH_GENERALSV };

AuthKind DeviceAuthKind(const Header &h)
{
    static const struct {
        const char *value;
        AuthKind kind;
    } kKinds[] = {{"DevUserAuthentic_Dis", AUTH_DIS},
                  {"DevUserAuthentic_InterSV", AUTH_INTERSV},
                  {"DevUserAuthentic_Engin", AUTH_ENGIN},
                  {"DevUserAuthentic_GeneralSV", AUTH_GENERALSV}};
    // The first value that the device option holds decides. An unlisted value becomes AUTH_OTHER,
    // which RuleUserAuthentication treats like a device with authentication, but without a server
    // type option.
    for (const auto &k : kKinds)
        if (IsDevOptionValue(&h.ctx.pdev->dmBlock.priv.devOption, "DevUserAuthentication", k.value))
            return k.kind;
    return AUTH_OTHER;
}

// Options of one device input control, by its type and (date and time) form.
void WriteInputControl(Header &h, const PjlCommandEntry *e, const BYTE *control)
{
    static const char *const kDate[] = {"Interim_Year", "Interim_Month", "Interim_Day"};
    static const char *const kTime[] = {"Interim_Hour", "Interim_Minute"};
    // The control is a raw byte record, read at the fixed offsets of the input control layout.
    // These bytes only choose the options; the values are filled in by the expansion.
    BYTE type = control[INPUT_CONTROL_TYPE_AT], form = control[INPUT_CONTROL_FORM_AT];
    Opt(h, e, "Interim_ControlID");
    Opt(h, e, "Interim_ControlType");
    // The identifier and type go out for every control passed in; a type without a branch gets
    // nothing beyond them.
    if (type == 1 || type == 9 || type == 10)
        Opt(h, e, "Interim_String");
    else if (type == 2)
        Opt(h, e, "Interim_Numeric");
    else if (type == 3)
        Opt(h, e, "Interim_Toggle");
    else if (type == 6)
        Opt(h, e, "Interim_Select");
    else if (type == 4 && form >= 1 && form <= 4) {
        // The form selects the parts of a date and time control: 1 has both, 2 the date alone, 3
        // the time alone, 4 both plus the time zone. Form 4 therefore writes nine options in all,
        // counting the identifier and type.
        if (form != 3)
            for (const char *o : kDate)
                Opt(h, e, o);
        if (form != 2)
            for (const char *o : kTime)
                Opt(h, e, o);
        if (form == 4) {
            Opt(h, e, "Interim_TimeZoneHour");
            Opt(h, e, "Interim_TimeZoneMinute");
        }
    }
}

void WriteInputControls(Header &h, const PjlCommandEntry *e)
{
    Opt(h, e, "Interim_SelectType_Flex");
    Opt(h, e, "Interim_ControlCount");
    const BYTE *area = (const BYTE *)&h.oem->MiddleServerInput;
    // The controls lie one after another from INPUT_CONTROLS_AT, and the count is taken from the
    // area itself, so zero controls leave just the type, count and screen options.
    DWORD count = InputControlCount(area);
    for (DWORD i = 0; i < count; i++) {
        const BYTE *control = area + INPUT_CONTROLS_AT + i * INPUT_CONTROL_SIZE;
        // Type 5 controls are passed over, but they keep their position: if the second of three is
        // type 5, the indexes used are 0 and 2.
        if (control[INPUT_CONTROL_TYPE_AT] == 5)
            continue;
        // The option names are the same for each control, so this index is what tells the
        // expansion which one is meant. It must be set before the control's first option.
        h.ctx.dwInputControl = i;
        WriteInputControl(h, e, control);
    }
    Opt(h, e, "Interim_ScreenID");
}

void RuleUserAuthentication(Header &h, const PjlCommandEntry *e)
{
    AuthKind kind = DeviceAuthKind(h);
    BOOL interimOn = g_pModelInfo && g_pModelInfo->InterimAuthenticSetting;
    // An intermediate server on a model without the interim setting is handled like authentication
    // that is switched off.
    if (kind == AUTH_DIS || (kind == AUTH_INTERSV && !interimOn)) {
        BYTE method = h.oem->nOutputMethod;
        // For methods 3, 9 and 10, which RuleOutputMethod sends as secure print, wait mode and
        // proof print, the off option is left out and the entry writes nothing.
        if (method != 3 && method != 9 && method != 10)
            Opt(h, e, "UserAuthenticationOFF");
        return;
    }
    // Only user type 1 is a named user. Everyone else is sent as public with no server type,
    // whatever kind of authentication the device has.
    if (h.oem->byUserType != 1) {
        Opt(h, e, "PublicUser");
        Opt(h, e, "UserAuthSVType_None");
        return;
    }
    Opt(h, e, "RecipientUser");
    // With an intermediate server the name and password options are replaced by the input controls
    // written at the end; the other kinds send both here.
    if (kind != AUTH_INTERSV) {
        Opt(h, e, "RecipientUserName");
        Opt(h, e, "RecipientPassword");
    }
    if (kind == AUTH_ENGIN) {
        Opt(h, e, "UserAuthSVType_None");
    } else if (kind == AUTH_GENERALSV) {
        Opt(h, e, "UserAuthSVType_Numb");
        Opt(h, e, "ServerSetting");
    } else if (kind == AUTH_INTERSV) {
        WriteInputControls(h, e);
    }
}

// One entry name and the function that serves it. The name must match the device table exactly,
// the function must not be null, and a name listed here hides a row of the same name in the
// byte-field tables. Rules shared by several entries read the entry's name to tell which part is
// meant, so renaming an entry can change its result.
struct RuleRow {
    const char *entry;
    Rule fn;
};

// entry | rule
const RuleRow kRules[] = {
    {"NonUI1", RuleNonUI1},
    {"NonUI2", RuleNonUI2},
    {"JobName", RuleJobName},
    {"HostName", RuleOwnName},
    {"InTray", RuleOwnName},
    {"MediaType", RuleOwnName},
    {"MediaWeight", RuleOwnName},
    {"MediaColor", RuleOwnName},
    {"OutputTray", RuleOwnName},
    {"TrayMapping", RuleTrayMapping},
    {"WithHeaderPage", RuleSkip},
    {"VzDriver", RuleVzDriver},
    {"OutputMethod", RuleOutputMethod},
    {"BoxHold", RuleBoxHold},
    {"AccessNumber", RuleAccessNumber},
    {"Collate", RuleCollate},
    {"AccountTrack", RuleAccountTrack},
    {"SelectColor", RuleSelectColor},
    {"SelectColorMFP", RuleSelectColorMFP},
    {"TwoColors", RuleTwoColors},
    {"TonerSave", RuleTonerSave},
    {"HPProfile", RuleHpProfile},
    {"Smoothing", RuleSmoothing},
    {"EdgeType_op", RuleEdgeType},
    {"GlossyMode", RuleGlossy},
    {"Orientation", RuleOrientation},
    {"OutPaperSize", RuleOutPaperSize},
    {"PrintPositionSetting", RulePrintPosition},
    {"MediaType_cb", RuleMediaTypeCb},
    {"MediaPrepunched", RuleMediaPrepunched},
    {"TrayChain", RuleTrayChain},
    {"PaperOption1", RulePaperOption1},
    {"PaperArrangement", RulePaperArrangement},
    {"Nup", RuleNup},
    {"Layout", RuleLayout},
    {"Duplex", RuleDuplex},
    {"BindingEdge", RuleBindingEdge},
    {"ImageShift", RuleImageShift},
    {"Chapter", RuleChapter},
    {"DivideFinish", RuleDivideFinish},
    {"Staple", RuleStaple},
    {"Finish", RuleFinish},
    {"HolePunch", RuleHolePunch},
    {"Folding", RuleFolding},
    {"FrontCover", RuleFrontCover},
    {"BackCover", RuleBackCover},
    {"PIFrontCover", RulePIFrontCover},
    {"PIBackCover", RulePIBackCover},
    {"OHP_Interleave", RuleOhp},
    {"ColAdj_Brightness", RuleColAdjLevel},
    {"ColAdj_Contrast", RuleColAdjLevel},
    {"ColAdj_Saturation", RuleColAdjLevel},
    {"ColAdj_Cyan", RuleColAdjBalance},
    {"ColAdj_Magenta", RuleColAdjBalance},
    {"ColAdj_Yellow", RuleColAdjBalance},
    {"ColAdj_Black", RuleColAdjBalance},
    {"ColAdj_ColorMatchType", RuleColAdjMatchType},
    {"ColAdj_PureBlack", RuleColAdjPureBlack},
    {"ColAdj_Screen", RuleColAdjScreen},
    {"ColAdj_Smoothing", RuleColAdjSmoothing},
    {"ColAdj_MatchBalance", RuleColAdjMatchBalance},
    {"ColAdj_ScreenSmooth", RuleColAdjScreenSmooth},
    {"Img_RGBProf", RuleRgbProfile},
    {"Text_RGBProf", RuleRgbProfile},
    {"Graph_RGBProf", RuleRgbProfile},
    {"Img_RGBColorMatch", RuleRgbColorMatch},
    {"Text_RGBColorMatch", RuleRgbColorMatch},
    {"Graph_RGBColorMatch", RuleRgbColorMatch},
    {"Img_RGBGray", RuleRgbGray},
    {"Text_RGBGray", RuleRgbGray},
    {"Graph_RGBGray", RuleRgbGray},
    {"Img_Halftone", RuleHalftone},
    {"Text_Halftone", RuleHalftone},
    {"Graph_Halftone", RuleHalftone},
    {"Graphics", RuleGraphics},
    {"Img_Edge", RuleEdge},
    {"Text_Edge", RuleEdge},
    {"Graph_Edge", RuleEdge},
    {"DateStamp", RuleDateStamp},
    {"Numbering", RuleNumbering},
    {"PageStamp", RulePageStamp},
    {"DPE_DateTime", RuleDpeDateTime},
    {"DPE_DateTimeDate", RuleDpeOwnName},
    {"DPE_DateTimeTime", RuleDpeOwnName},
    {"DPE_DateTimePagetoPrint", RuleDpePagetoPrint},
    {"DPE_DateTimePosition", RuleDpeDatePosition},
    {"DPE_DateTimeColor", RuleDpeDateColor},
    {"DPE_PageNumber", RuleDpePageNumber},
    {"DPE_PageNumPosition", RuleDpePageNumPosition},
    {"DPE_PageNumColor", RuleDpePageNumColor},
    {"HeaderFooter", RuleHeaderFooter},
    {"HFE_SelectDevSetting", RuleHfeSelect},
    {"HFE_HeadDistNum", RuleHfeDistNum},
    {"HFE_FootDistNum", RuleHfeDistNum},
    {"HFE_HeadStartNum", RuleHfeStartNum},
    {"HFE_FootStartNum", RuleHfeStartNum},
    {"HFE_PagetoPrint", RuleHfePagetoPrint},
    {"HFE_TextColor", RuleHfeTextColor},
    {"CopyProtect", RuleCopyProtect},
    {"CPE_CompositeMethod", RuleCpeCompositeMethod},
    {"CP_Pattern", RuleCpPattern},
    {"CP_PatternIndex", RuleCpPatternIndex},
    {"CP_DateTime", RuleCpDateTime},
    {"CP_StampText", RuleCpStampText},
    {"StartNumber", RuleStartNumber},
    {"CPE_CP_Pattern", RuleCpeCpPattern},
    {"UserAuthentication", RuleUserAuthentication},
};

// The colour-setting row of the job: by nColorMatch, "Color_Auto" for the others.
const PjlCommandOption *FindColorRow(const PDEV *pdev)
{
    // Only 2, 3 and 9 have a row of their own. Custom matching, 8, also gets "Color_Auto", but the
    // rules that consult the row choose their options themselves in that case.
    BYTE match = pdev->dmBlock.dm.oem.nColorMatch;
    LPCSTR name = match == 2 ? "Color_Photo" : match == 3 ? "Color_Presen" : match == 9 ? "Color_Disable" : "Color_Auto";
    const PjlCommandEntry *row = FindCommandEntry(pdev->pColorSettingCommands, name);
    return row ? row->pOptions : nullptr;
}

void ApplyEntry(Header &h, const PjlCommandEntry *e, DWORD index)
{
    // Compares the first seven characters in this spelling, as the tables must have it. Such
    // entries leave before the rule search, so a row for one in kRules would have no effect.
    if (strncmp(e->szName, "Embeded", 7) == 0) {
        // The per-page settings of the job: handled where the per-page lists are written.
        (void)index;
        return;
    }
    for (const RuleRow &row : kRules) {
        if (strcmp(row.entry, e->szName) == 0) {
            row.fn(h, e);
            return;
        }
    }
    // The result is not used: an entry that neither kRules nor the tables know is passed over
    // silently.
    ApplyTables(h, e);
}

}  // namespace

BOOL ExpandPjlOption(PjlResolveContext *ctx, LPCSTR pszText)
{
    BYTE command[PJL_COMMAND_BUFFER_SIZE];
    DWORD cb = 0;
    // The command is built completely before anything reaches the sink, so a failing variable
    // leaves no partial command in the stream. It also means that a single command must fit this
    // buffer.
    BOOL ok = ExpandPjlTemplate(pszText, ResolvePjlVariable, ctx, command, sizeof command, &cb);
    // An expansion to nothing counts as success but writes nothing. The return value tells about
    // the expansion alone, not about the write.
    if (ok && cb > 0)
        XlSinkWrite(&ctx->pdev->sink, command, cb);
    // The command may hold an enciphered or clear secret: nothing of it stays on the stack.
    CryptoWipe(command, sizeof command);
    // The single exit keeps the wipe on both paths, success and failure; an early return above
    // would skip it.
    return ok;
}

BOOL ExpandPjlOptionByName(PjlResolveContext *ctx, const PjlCommandEntry *entry, LPCSTR pszOption)
{
    // A missing entry, an entry without options or a null name gives FALSE with nothing written,
    // so callers may pass the result of a failed lookup.
    if (!entry || !entry->pOptions || !pszOption)
        return FALSE;
    DWORD i = FindCommandOption(entry->pOptions, pszOption);
    return ExpandPjlOption(ctx, entry->pOptions[i].szText);
}

void WritePjlJobHeader(PDEV *pdev)
{
    if (!pdev)
        return;
    // Zeroed so that the expansion list and input control index start empty until a rule sets
    // them.
    Header h = {};
    h.ctx.pdev = pdev;
    // Points into the device's own settings, not at a copy, so the device must outlive the header.
    h.oem = &pdev->dmBlock.dm.oem;
    h.colorRow = FindColorRow(pdev);
    // Without model information the version counts as not 1, so the rules take the branches of the
    // other models.
    h.v1 = g_pModelInfo && g_pModelInfo->VZPJLVer == 1;
    // Done before the walk, since the owner's values have to be in place when the first entry is
    // expanded.
    LoadJobOwnerValues(pdev);
    const PjlCommandEntry *table = pdev->commands.pStart;
    // The table ends at an entry with an empty name; without a start table the header stays empty.
    for (DWORD i = 0; table && table[i].szName[0]; i++)
        ApplyEntry(h, &table[i], i);
}

void WritePjlJobTrailer(PDEV *pdev)
{
    if (!pdev)
        return;
    // Nothing that header rules put into their context carries over, so the end option must not
    // depend on the chapter list or an input control.
    PjlResolveContext ctx = {};
    ctx.pdev = pdev;
    const PjlCommandEntry *table = pdev->commands.pEnd;
    // The end table is walked to its end: entries with other names are ignored, and a second
    // "Trailer" entry would write the end option again.
    for (DWORD i = 0; table && table[i].szName[0]; i++)
        if (strcmp(table[i].szName, "Trailer") == 0)
            ExpandPjlOptionByName(&ctx, &table[i], "EndJob");
}
