// The PJL job header and trailer: each start-table entry gets the option the settings choose
// (rule tables below), expanded through the template expander into the job stream.
#include "pjl/pjl_job_header.h"

#include <string.h>

#include "crypto_wipe.h"
#include "pjl/job_owner_values.h"
#include "option_list.h"
#include "pclxl/pclxl_encode.h"
#include "pjl/pjl_header_rules.h"
#include "pjl/pjl_template.h"
#include "paper_geometry.h"
#include "device/paper_queries.h"
#include "job/per_page.h"
#include "device/renderer_model.h"
#include "tray_keywords.h"

PjlHeaderRuleIndex::PjlHeaderRuleIndex(const PjlHeaderRuleRow *rows, size_t count)
{
    // Of two rows of one name, the first stays the one found.
    for (size_t i = 0; i < count; i++)
        byName_.emplace(rows[i].entry, rows[i].fn);
}

// An unknown name gives nullptr rather than an error, and ApplyEntry relies on that to move on to
// the next source of rules.
PjlHeaderRule PjlHeaderRuleIndex::Find(LPCSTR entry) const
{
    auto at = byName_.find(entry);
    return at != byName_.end() ? at->second : nullptr;
}

// Looks the option up by name among the entry's own options, then expands and writes it at once.
// The result is dropped, so an option that fails does not stop the rest of the header.
void PjlOpt(PjlHeaderState &h, const PjlCommandEntry *e, LPCSTR option) { ExpandPjlOptionByName(&h.ctx, e, option); }

// The entry's name with a suffix appended, as an option name.
void PjlOptSuffix(PjlHeaderState &h, const PjlCommandEntry *e, LPCSTR suffix)
{
    char name[64];
    lstrcpynA(name, e->szName, sizeof name);
    lstrcatA(name, suffix);
    PjlOpt(h, e, name);
}

// A prefix (the entry name up to its first '_') with a suffix.
void PjlOptPrefixSuffix(PjlHeaderState &h, const PjlCommandEntry *e, LPCSTR suffix)
{
    char name[64];
    lstrcpynA(name, e->szName, sizeof name);
    // Cuts at the first underscore only: "Media_Type_x" with the suffix "ON" gives "MediaON". A
    // name without an underscore is kept whole.
    char *bar = strchr(name, '_');
    if (bar)
        *bar = 0;
    lstrcatA(name, suffix);
    PjlOpt(h, e, name);
}

// The colour row's choice for this entry; FALSE when there is no row.
BOOL PjlOptColorRow(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (!h.colorRow)
        return FALSE;
    // Two lookups in a row: the colour row is searched for an option named like this entry, and
    // the text found there is itself the name of the option to expand from the entry's own list.
    DWORD i = FindCommandOption(h.colorRow, e->szName);
    PjlOpt(h, e, h.colorRow[i].szText);
    return TRUE;
}

namespace {

/* ---------------------------------------------------------------------------------------------
 * Table rules: a byte field chooses between two options, or maps values to options.
 * ------------------------------------------------------------------------------------------- */

enum FieldWidth : BYTE { FW_U8, FW_I8, FW_I16 };

// Reads a setting by its byte offset and widens it to INT32, so one table can serve fields of
// different types. The width decides the sign: the byte 0xFB is 251 as FW_U8 but -5 as FW_I8,
// which is what the negative keys of kLowDensity need.
INT32 Field(const OEMDEV *oem, WORD offset, FieldWidth width)
{
    const BYTE *p = (const BYTE *)oem + offset;
    if (width == FW_U8)
        return p[0];
    if (width == FW_I8)
        return (INT8)p[0];
    SHORT v;
    // Copied bytewise because the offset need not be aligned for a SHORT.
    memcpy(&v, p, sizeof v);
    return v;
}

// The offset is kept in a WORD, so a field used in these tables must start within the first 65536
// bytes of OEMDEV. Nested members such as ColorAdjustMFP.nMatchSettings work too.
#define OFS(field) (WORD) offsetof(OEMDEV, field)

// The flag is tested for nonzero, not for 1. The Resolution row uses this with a value field:
// byResolution 0 gives "600dpi_4bit", and 1 or 2 both give "600dpi_1bit".
struct SwitchRow {
    const char *entry;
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

// One value and the option it selects. Besides the map rows, RuleNonUI2 uses the same type for its
// language ids.
struct MapCase {
    INT32 value;
    const char *option;
};

struct MapRow {
    const char *entry;
    WORD offset;
    FieldWidth width;
    const MapCase *cases;
    DWORD count;
    const char *otherwise;   // null: skip the entry
};

// Serves the JobRetention entry only. RuleOutputMethod reads the same nOutputMethod byte for the
// OutputMethod entry with other numbers: SaveBox is 5 here and 7 there. A value of 7 finds no case
// here, and the entry is then left out.
const MapCase kRetention[] = {{0, "NormalPrint"}, {1, "StoreJob"}, {2, "PrintHold"}, {3, "SecurePrint"},
                             {4, "ProofPrint"}, {5, "SaveBox"}, {6, "SaveBoxAndPrint"}};
const MapCase kColorSetting[] = {{0, "Color_Auto"},   {1, "Color_Doc"}, {2, "Color_Photo"}, {3, "Color_Presen"},
                                {4, "Color_DTP"},    {5, "Color_Web"}, {6, "Color_CAD"},   {7, "Color_ICM"},
                                {8, "Color_Custom"}, {9, "Color_Disable"}};
const MapCase kQualityMode[] = {{1, "QAM_Detail"}};
// The level is the density plus 6: -5 gives level 1, -1 gives level 5 and 1 gives level 7. Density
// 0 has no case because the row's fallback is "LowDensityLevel6", which also catches values
// outside -5 to 1.
const MapCase kLowDensity[] = {{-5, "LowDensityLevel1"}, {-4, "LowDensityLevel2"}, {-3, "LowDensityLevel3"},
                               {-2, "LowDensityLevel4"}, {-1, "LowDensityLevel5"}, {1, "LowDensityLevel7"}};
const MapCase kOutputOrder[] = {{1, "FaceDownNOne"}, {2, "FaceUpNOne"}, {3, "FaceUpOneN"}};
const MapCase kCenterErase[] = {{1, "CenterEraseON"}};

// The case count comes from ARRAYSIZE, so a case added to an array is picked up by itself. The
// argument has to be the array, not a pointer to it.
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

// Last resort of ApplyEntry, for entries that no rule function claims. TRUE means that a row with
// the name exists, even if its value led to no option; FALSE means the entry is in neither table
// and nothing was written.
BOOL ApplyTables(PjlHeaderState &h, const PjlCommandEntry *e)
{
    for (const SwitchRow &row : kSwitchRows) {
        if (strcmp(row.entry, e->szName) == 0) {
            PjlOpt(h, e, Field(h.oem, row.offset, FW_U8) ? row.on : row.off);
            return TRUE;
        }
    }
    for (const MapRow &row : kMapRows) {
        if (strcmp(row.entry, e->szName) != 0)
            continue;
        INT32 v = Field(h.oem, row.offset, row.width);
        const char *option = row.otherwise;
        // The search runs on after a match, so the last of two equal values would win. The values
        // within each case array are distinct, and should stay so.
        for (DWORD i = 0; i < row.count; i++)
            if (row.cases[i].value == v)
                option = row.cases[i].option;
        if (option)
            PjlOpt(h, e, option);
        return TRUE;
    }
    return FALSE;
}

/* ---------------------------------------------------------------------------------------------
 * Rules with more than one field
 * ------------------------------------------------------------------------------------------- */

typedef PjlHeaderRule Rule;

// One entry yields seven commands, written in the order of the array.
void RuleNonUI1(PjlHeaderState &h, const PjlCommandEntry *e)
{
    static const char *const kOptions[] = {"StartJob", "Comment", "UserName", "VZCOE", "DriverJobId",
                                           "StringCodeSet", "DateStamp"};
    for (const char *option : kOptions)
        PjlOpt(h, e, option);
}

void RuleNonUI2(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // The small numbers are Windows primary language ids. The two Chinese rows use full ids, 1028
    // (0x404) and 2052 (0x804), because both share primary id 4 and could not be told apart by it.
    static const MapCase kLanguages[] = {
        {5, "DrvLanguageCzech"},       {7, "DrvLanguageGerman"},     {9, "DrvLanguageUSA"},
        {10, "DrvLanguageSpanish"},    {12, "DrvLanguageFrench"},    {16, "DrvLanguageItalian"},
        {17, "DrvLanguageJapanese"},   {18, "DrvLanguageKorean"},    {19, "DrvLanguageDutch"},
        {22, "DrvLanguagePortuguese"}, {25, "DrvLanguageRussian"},   {1028, "DrvLanguageChinese_tw"},
        {2052, "DrvLanguageChinese"},
    };
    PjlOpt(h, e, "OsType64bit");
    PjlOpt(h, e, "DrvVersion");
    // Without a model the id is 0, which matches no row, so no language option is written. The
    // same holds for a language outside the list; "EnterLang" still follows in both cases.
    DWORD language = g_pModelInfo ? g_pModelInfo->LanguageId : 0;
    for (const MapCase &c : kLanguages)
        if ((DWORD)c.value == language)
            PjlOpt(h, e, c.option);
    PjlOpt(h, e, "EnterLang");
}

// For entries whose option bears the entry's own name. No setting takes part in the choice, so
// whatever varies from job to job has to come from the variables in the option's template.
void RuleOwnName(PjlHeaderState &h, const PjlCommandEntry *e) { PjlOpt(h, e, e->szName); }
void RuleJobName(PjlHeaderState &h, const PjlCommandEntry *e) { PjlOpt(h, e, "JobNameAuto"); }
void RuleTrayMapping(PjlHeaderState &h, const PjlCommandEntry *e) { PjlOpt(h, e, "TrayMappingOFF"); }
// Claims an entry without writing anything. If its row were removed from kRules, ApplyEntry would
// go on to search the colour rules, the stamp rules and the tables for that name.
void RuleSkip(PjlHeaderState &, const PjlCommandEntry *) {}

// v1 is set only for a model whose VZPJLVer is 1, so the option is also written when there is no
// model info at all.
void RuleVzDriver(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (!h.v1)
        PjlOpt(h, e, "VzDriver");
}

// Values without a case, such as 1 or 2, write nothing for this entry. Method 3 is the one that
// needs three commands: the mode, then the id, then the password.
void RuleOutputMethod(PjlHeaderState &h, const PjlCommandEntry *e)
{
    switch (h.oem->nOutputMethod) {
    case 0: PjlOpt(h, e, "NormalPrint"); break;
    case 3:
        PjlOpt(h, e, "SecurePrint");
        PjlOpt(h, e, "SecurePrintId");
        PjlOpt(h, e, "SecPassword");
        break;
    case 7: PjlOpt(h, e, "SaveBox"); break;
    case 8: PjlOpt(h, e, "SaveBoxAndPrint"); break;
    case 9: PjlOpt(h, e, "WaitMode"); break;
    case 10: PjlOpt(h, e, "ProofAndPrint"); break;
    case 11: PjlOpt(h, e, "TouchAndPrint"); break;
    default: break;
    }
}

// Tied to the values 7 and 8 that RuleOutputMethod turns into the two SaveBox options; a change to
// one rule needs the same change in the other.
void RuleBoxHold(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (h.oem->nOutputMethod == 7 || h.oem->nOutputMethod == 8) {
        PjlOpt(h, e, "BoxNum");
        PjlOpt(h, e, "BoxFileName");
    }
}

void RuleAccessNumber(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (GetModelFeatureFlag(6) && !GetModelFeatureFlag(7))
        PjlOpt(h, e, "AccessNumber");
}

void RuleCollate(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (h.oem->bCollate) {
        PjlOpt(h, e, "CollateON");
        // A side effect beyond the job stream: with collation on, the copy count is also stored in
        // the job as wCopyOverride. It happens only if the start table has a Collate entry, and
        // the other branch leaves the field as it was.
        h.ctx.pdev->job.wCopyOverride = h.oem->nCopies;
    } else {
        PjlOpt(h, e, "CollateOFF");
    }
}

// The department name and password are left out only when the device option is explicitly set to
// "DevAccountTrack_Dis".
void RuleAccountTrack(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (IsDevOptionValue(&h.ctx.pdev->dmBlock.priv.devOption, "DevAccountTrack", "DevAccountTrack_Dis"))
        return;
    PjlOpt(h, e, "DepartmentName");
    PjlOpt(h, e, "DepartmentPassword");
}

// Mode 2 counts as full colour here because the choice has just two options. RuleSelectColorMFP
// reads the same byte but gives mode 2 its own "2Color".
void RuleSelectColor(PjlHeaderState &h, const PjlCommandEntry *e)
{
    BYTE mode = h.oem->nColorMode;
    PjlOpt(h, e, mode == 0 || mode == 2 ? "FullColor" : "GrayScale");
}

void RuleSelectColorMFP(PjlHeaderState &h, const PjlCommandEntry *e)
{
    BYTE mode = h.oem->nColorMode;
    PjlOpt(h, e, mode == 2 ? "2Color" : mode == 0 ? "FullColor" : "GrayScale");
}

void RuleTwoColors(PjlHeaderState &h, const PjlCommandEntry *e)
{
    static const char *const kPairs[] = {"BlackRed", "BlackGreen", "BlackBlue", "BlackCyan", "BlackMagenta",
                                         "BlackYellow"};
    if (h.oem->nColorMode != 2)
        return;
    BYTE pair = h.oem->nSelectTwoColors;
    // Pair 0 and values above 5 fall back to "BlackRed". The array is indexed directly, so 3 gives
    // "BlackCyan".
    PjlOpt(h, e, pair >= 1 && pair <= 5 ? kPairs[pair] : kPairs[0]);
}

// Toner save takes precedence: with both flags set, "TonerSaveON" is written and the draft setting
// does not show.
void RuleTonerSave(PjlHeaderState &h, const PjlCommandEntry *e)
{
    PjlOpt(h, e, h.oem->bTonerSave ? "TonerSaveON" : h.oem->bDraftPrint ? "DraftPrintON" : "TonerSaveOFF");
}

// Writes nothing for the colour matches not named here, such as 1 or 9. Only match 8 looks at
// nCommonRGBColor.
void RuleHpProfile(PjlHeaderState &h, const PjlCommandEntry *e)
{
    BYTE match = h.oem->nColorMatch;
    if (match == 0 || match == 2 || match == 3)
        PjlOpt(h, e, "HPProfile_sRGB");
    else if (match == 8)
        PjlOpt(h, e, h.oem->nCommonRGBColor ? "HPProfile_sRGB" : "HPProfile_None");
}

void RuleSmoothing(PjlHeaderState &h, const PjlCommandEntry *e)
{
    static const char *const kTypes[] = {"SmoothingOFF", "SmoothingType1", "SmoothingType2", "SmoothingType3"};
    BYTE n = h.oem->nSmoothing;
    // Both the flag and a type from 1 to 3 are needed. A set flag with type 0 or 4 gives
    // "SmoothingOFF", which also keeps the index inside the array.
    PjlOpt(h, e, h.oem->bSmoothing && n >= 1 && n <= 3 ? kTypes[n] : kTypes[0]);
}

void RuleEdgeType(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (!g_pModelInfo || !g_pModelInfo->EdgeType_op)
        return;
    BYTE n = h.oem->nEdgeType;
    // With the flag clear the type is ignored and "EdgeA" is used. With it set, 1 gives "EdgeC", 2
    // gives "EdgeD" and other values "EdgeB".
    PjlOpt(h, e, !h.oem->bEdgeType ? "EdgeA" : n == 1 ? "EdgeC" : n == 2 ? "EdgeD" : "EdgeB");
}

void RuleGlossy(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (g_pModelInfo && g_pModelInfo->GlossyMode)
        PjlOpt(h, e, h.oem->bGlossyMode ? "GlossyModeON" : "GlossyModeOFF");
}

void RuleOrientation(PjlHeaderState &h, const PjlCommandEntry *e)
{
    INT32 orientation = h.oem->nOrientation;
    // With a layout in use the option is the opposite of the page orientation: 2 is written as
    // "Portrait", and other values as "Landscape".
    if (h.oem->bLayout)
        orientation = orientation == 2 ? 1 : 2;
    PjlOpt(h, e, orientation == 2 ? "Landscape" : "Portrait");
}

// Three ways for a code to count as custom: bit 0x1000 set, exactly 256, or 512 to 522. So 0x1005
// and 515 are custom, while 9 and 523 are not.
BOOL IsCustomOutCode(SHORT code)
{
    return (code & 0x1000) || code == 256 || (code >= 512 && code <= 522);
}

void RuleOutPaperSize(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // Starts at 0, which is not a custom code, so if the query leaves it untouched the plain
    // "OutPaperSize" option is chosen.
    SHORT outCode = 0;
    LPCSTR keyword = nullptr;
    GetOutPaperInfo(h.oem, &keyword, &outCode, nullptr, nullptr);
    // Of the custom forms, the model check comes first: with Dlg_ColorSetting 2 the "XYI" form is
    // used whatever unit the user chose. Otherwise byUnitInUserDefPaper decides between the "I"
    // and "M" forms.
    if (!IsCustomOutCode(outCode))
        PjlOpt(h, e, "OutPaperSize");
    else if (g_pModelInfo && g_pModelInfo->Dlg_ColorSetting == 2)
        PjlOpt(h, e, "OutPaperCustomXYI");
    else
        PjlOpt(h, e, h.oem->byUnitInUserDefPaper ? "OutPaperCustomI" : "OutPaperCustomM");
}

// The entry is left out altogether unless the model has the feature and the paper pair qualifies.
// Once past that, a position other than 1 or 2 is written as the top edge.
void RulePrintPosition(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (!g_pModelInfo || !g_pModelInfo->PrintPosition || !IsPrintPositionPaper(h.oem->nPaperSize, h.oem->nOutPaperSize))
        return;
    BYTE p = h.oem->nPrintPosition;
    PjlOpt(h, e, p == 1 ? "PrnPos_Center" : p == 2 ? "PrnPos_BackEdge" : "PrnPos_TopEdge");
}

void RuleMediaTypeCb(PjlHeaderState &h, const PjlCommandEntry *e)
{
    WORD index = 0;
    if (!g_pModelInfo || !GetTrayMediaTypeIndex(h.oem, &index))
        return;
    // The list holds TextOptionEntry records, so their size is passed as the step between entries
    // although the result is used as an OptionEntry. The keyword found serves as the option name.
    const OptionEntry *entry = OptionListAt(g_pModelInfo->MediaTypeList, sizeof(TextOptionEntry), index);
    if (entry)
        PjlOpt(h, e, entry->szKeyword);
}

void RuleMediaPrepunched(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (!g_pModelInfo || !g_pModelInfo->MediaTypeDetail)
        return;
    PjlOpt(h, e, GetTrayPrePunched(0x7FFF, h.oem) ? "Punch_ON" : "Punch_OFF");
}

void RuleTrayChain(PjlHeaderState &h, const PjlCommandEntry *e)
{
    PjlOpt(h, e, h.oem->nDefaultSource == AutoTrayId() ? "TrayChainYES" : "TrayChainNO");
}

void RulePaperOption1(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (g_pModelInfo && g_pModelInfo->PaperOption1)
        PjlOpt(h, e, h.oem->bPaperOption1 ? "PaperOption1ON" : "PaperOption1OFF");
}

void RulePaperArrangement(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (g_pModelInfo && g_pModelInfo->PaperArrangement)
        PjlOpt(h, e, "PaperArrangement");
}

void RuleNup(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // Slot 0 is null and stands for no n-up printing. The range check below keeps it, and anything
    // past 5, from being used; an nNup of 3 gives "6up".
    static const char *const kNup[] = {nullptr, "2up", "4up", "6up", "9up", "16up"};
    INT32 n = h.oem->bNup ? h.oem->nNup : 0;
    if (n >= 1 && n <= 5)
        PjlOpt(h, e, kNup[n]);
}

// Shared by RuleLayout and RuleDuplex so that the two agree: a booklet made by the device is sent
// as "LayoutBooklet4in1" together with "DuplexOFF". With feature flag 0 set, nDuplex 3 is sent as
// ordinary duplex instead.
BOOL DeviceBooklet(const OEMDEV *oem) { return oem->nDuplex == 3 && !GetModelFeatureFlag(0); }

void RuleLayout(PjlHeaderState &h, const PjlCommandEntry *e)
{
    static const char *const kModes[] = {"LayoutNormal2in1", "LayoutRpt2in1", "TwoRepeatR_L", "TwoRepeatR_R",
                                         "TwoRepeatR_U", "TwoRepeatR_D"};
    const OEMDEV *o = h.oem;
    // bLayout wins over the booklet and bMusenToji, which are looked at only when it is clear. A
    // layout mode outside 1 to 5 becomes "LayoutNormal2in1".
    if (o->bLayout)
        PjlOpt(h, e, o->nLayoutMode >= 1 && o->nLayoutMode <= 5 ? kModes[o->nLayoutMode] : kModes[0]);
    else
        PjlOpt(h, e, DeviceBooklet(o) ? "LayoutBooklet4in1" : o->bMusenToji ? "LayoutAdhesive" : "LayoutNormal");
}

void RuleDuplex(PjlHeaderState &h, const PjlCommandEntry *e)
{
    PjlOpt(h, e, h.oem->nDuplex == 1 || DeviceBooklet(h.oem) ? "DuplexOFF" : "DuplexON");
}

void RuleBindingEdge(PjlHeaderState &h, const PjlCommandEntry *e)
{
    const OEMDEV *o = h.oem;
    INT32 b = o->nBinding;
    // 14 names no edge of its own. It is replaced by the position worked out from the resolved
    // output paper and the orientation, and only then matched with the edges below.
    if (b == 14)
        b = GetPrintedAutoBindingPosition(ResolveOutPaperSize(o->nPaperSize, o->nOutPaperSize), o->nOrientation, o);
    // Several binding values share each edge: 1, 5 and 16 are right, 2, 6 and 17 are top. The rest
    // become left.
    PjlOpt(h, e, (b == 1 || b == 5 || b == 16) ? "RightBinding" : (b == 2 || b == 6 || b == 17) ? "TopBinding"
                                                                                            : "LeftBinding");
}

void RuleImageShift(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // With this feature flag set the entry is left out entirely, so not even "ImageShiftOFF" is
    // written.
    if (GetModelFeatureFlag(1))
        return;
    if (!h.oem->bImgShift)
        PjlOpt(h, e, "ImageShiftOFF");
    else if (g_pModelInfo && g_pModelInfo->ImageShift_SwitchSetup && h.oem->nImgShiftSetting == 1)
        PjlOpt(h, e, "ImgShiftMFP_Printer");
    else
        PjlOpt(h, e, "ImgShiftMFP_Driver");
}

void RuleChapter(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // The flag alone is not enough: an empty chapter page string is sent as "ChapterOFF".
    if (h.oem->bChapterMode && h.oem->szChapterPage[0]) {
        // Must be set before the PjlOpt call, which expands the template at once with this
        // context. It is not reset, so entries after this one see the list too.
        h.ctx.pExpansionList = (const InterSheetListRec *)h.ctx.pdev->job.pInterSheetList;
        PjlOpt(h, e, "ChapterON");
    } else {
        PjlOpt(h, e, "ChapterOFF");
    }
}

void RuleDivideFinish(PjlHeaderState &h, const PjlCommandEntry *e)
{
    if (h.oem->bPageLoop)
        PjlOpt(h, e, "DivideFinish");
}

void RuleStaple(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // The keyword comes from the model's own staple list, found by id. No stapling, no model info
    // and an id the list lacks all end in "StapleOFF".
    const OptionEntry *staple =
        h.oem->bStaple && g_pModelInfo ? OptionListFindOwnId(g_pModelInfo->StapleList, h.oem->nStapleMode) : nullptr;
    PjlOpt(h, e, staple ? staple->szKeyword : "StapleOFF");
}

void RuleFinish(PjlHeaderState &h, const PjlCommandEntry *e)
{
    const OEMDEV *o = h.oem;
    // "CenterStaple" can be reached in two ways: by bCenterStapleFold when bStaple is clear, or by
    // staple mode 8 when it is set. With bStaple set, the fold flag is not looked at.
    if (!o->bStaple) {
        PjlOpt(h, e, o->bCenterStapleFold ? "CenterStaple" : "FinishNone");
        return;
    }
    BYTE m = o->nStapleMode;
    PjlOpt(h, e, m == 3 ? "FinishLeft1Point" : m == 4 ? "FinishRight1Point" : (m >= 5 && m <= 7) ? "FinishAny2Point"
                                          : m == 8 ? "CenterStaple" : "FinishNone");
}

void RuleHolePunch(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // Read as signed, so a byte of 255 becomes -1, matches no group and gives "HolePunchOFF". Each
    // hole count has one low value and a run of three: 1 and 4 to 6 are two holes, 2 and 7 to 9
    // three, 3 and 10 to 12 four.
    INT32 n = (INT8)h.oem->nPunchNum;
    if (!h.oem->bPunch)
        PjlOpt(h, e, "HolePunchOFF");
    else if (n == 1 || (n >= 4 && n <= 6))
        PjlOpt(h, e, "TwoHoles");
    else if (n == 2 || (n >= 7 && n <= 9))
        PjlOpt(h, e, "ThreeHoles");
    else if (n == 3 || (n >= 10 && n <= 12))
        PjlOpt(h, e, "FourHoles");
    else
        PjlOpt(h, e, "HolePunchOFF");
}

void RuleFolding(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // The position in the array is the nFoldingMode value, so the order must not change. Mode 5 is
    // "LetterFoldIn"; 0 and values above 15 give "HalfFoldIn".
    static const char *const kModes[] = {"HalfFoldIn",     "Z_Fold2",        "Z_Fold1",         "FoldCntrFoldIn",
                                         "HalfFoldOut",    "LetterFoldIn",   "LetterFoldOut",   "ZigzagFoldIn",
                                         "ZigzagFoldOut",  "DParallelFoldIn", "DParallelFoldOut", "GateFoldIn",
                                         "GateFoldOut",    "MLetterFoldIn",  "MLetterFoldOut",  "MHalfFold"};
    const OEMDEV *o = h.oem;
    if (o->bFolding)
        PjlOpt(h, e, o->nFoldingMode >= 1 && o->nFoldingMode <= 15 ? kModes[o->nFoldingMode] : kModes[0]);
    else
        PjlOpt(h, e, o->bCenterStapleFold ? "FoldCntrFoldIn" : "FoldingOFF");
}

// Common part of the front and back cover. The off option is written when the cover is not wanted,
// when the model feature flag passed in is set, or when the mode is neither 4 (blank) nor 5
// (printed).
void Cover(PjlHeaderState &h, const PjlCommandEntry *e, BOOL on, DWORD driverFlag, BYTE mode, LPCSTR blank, LPCSTR print,
           LPCSTR off)
{
    if (!on || GetModelFeatureFlag(driverFlag))
        PjlOpt(h, e, off);
    else
        PjlOpt(h, e, mode == 4 ? blank : mode == 5 ? print : off);
}

void RuleFrontCover(PjlHeaderState &h, const PjlCommandEntry *e)
{
    Cover(h, e, h.oem->bFrontCover, 2, h.oem->nFrontCoverMode, "Blank_Fcover_PJL", "Print_Fcover_PJL", "FrontCoverOFF");
}

void RuleBackCover(PjlHeaderState &h, const PjlCommandEntry *e)
{
    Cover(h, e, h.oem->bBackCover, 3, h.oem->nBackCoverMode, "Blank_Bcover_PJL", "Print_Bcover_PJL", "BackCoverOFF");
}

// The PITray2 identifier of the tray keyword table.
BOOL IsPITray2(INT32 tray)
{
    // Used when the keyword table has no "PITray2" row. The table ends at an empty keyword, and if
    // the name occurred twice the last row would count.
    INT32 id = 1002;
    for (int i = 0; TrayKeywordTable[i].szKeyword[0]; i++)
        if (strcmp(TrayKeywordTable[i].szKeyword, "PITray2") == 0)
            id = TrayKeywordTable[i].nTrayId;
    return tray == id;
}

// The tray is compared only with PITray2, so a cover fed from any other tray id is sent as
// "PIFTray1".
void RulePIFrontCover(PjlHeaderState &h, const PjlCommandEntry *e)
{
    const auto &c = h.oem->CoverMFP;
    PjlOpt(h, e, !c.bPIFCover ? "PIFrontCoverOFF" : IsPITray2(c.nPIFCoverTray) ? "PIFTray2" : "PIFTray1");
}

void RulePIBackCover(PjlHeaderState &h, const PjlCommandEntry *e)
{
    const auto &c = h.oem->CoverMFP;
    PjlOpt(h, e, !c.bPIBCover ? "PIBackCoverOFF" : IsPITray2(c.nPIBCoverTray) ? "PIBTray2" : "PIBTray1");
}

void RuleOhp(PjlHeaderState &h, const PjlCommandEntry *e)
{
    BYTE m = h.oem->nOHPMode;
    // As with the covers, a set feature flag makes the header say OFF even though the user has
    // asked for interleaving.
    if (!h.oem->bOHP || GetModelFeatureFlag(4))
        PjlOpt(h, e, "OHP_InterleaveOFF");
    else
        PjlOpt(h, e, m == 1 ? "Blank_OHPInt" : m == 2 ? "Duplicate_OHPInt" : "OHP_InterleaveOFF");
}

// entry | rule
const PjlHeaderRuleRow kRules[] = {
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
};

// The colour-setting row of the job: by nColorMatch, "Color_Auto" for the others.
const PjlCommandOption *FindColorRow(const PDEV *pdev)
{
    BYTE match = pdev->dmBlock.dm.oem.nColorMatch;
    LPCSTR name = match == 2 ? "Color_Photo" : match == 3 ? "Color_Presen" : match == 9 ? "Color_Disable" : "Color_Auto";
    // Searched in the device's colour-setting commands, not in the start table. A missing row
    // gives null, and PjlOptColorRow then reports FALSE.
    const PjlCommandEntry *row = FindCommandEntry(pdev->pColorSettingCommands, name);
    return row ? row->pOptions : nullptr;
}

// Order of precedence: the embedded entries, kRules, the colour rules, the stamp rules, then the
// tables. A name present in two of them is handled by the earlier one, and a name in none is
// passed over silently.
void ApplyEntry(PjlHeaderState &h, const PjlCommandEntry *e)
{
    // Entries "Embeded_<n>" carry the per-page settings of the job's inter-sheet list.
    if (strncmp(e->szName, "Embeded", 7) == 0) {
        // The entry's index is found by pointer subtraction, so e must point into the pStart table
        // itself and not to a copy of an entry.
        RunEmbededHandler(h.ctx.pdev, e->szName, (DWORD)(e - h.ctx.pdev->commands.pStart));
        return;
    }
    // Built once, on the first ordinary entry, and then shared by later jobs.
    static const PjlHeaderRuleIndex rules(kRules, ARRAYSIZE(kRules));
    Rule rule = rules.Find(e->szName);
    if (!rule)
        rule = FindColorRule(e->szName);
    if (!rule)
        rule = FindStampRule(e->szName);
    if (rule)
        rule(h, e);
    else
        ApplyTables(h, e);
}

}  // namespace

BOOL ExpandPjlOption(PjlResolveContext *ctx, LPCSTR pszText)
{
    BYTE command[PJL_COMMAND_BUFFER_SIZE];
    DWORD cb = 0;
    // The whole command is built in the local buffer and written only if the expansion succeeds,
    // so a failure leaves no partial command in the stream. A template that expands to nothing
    // writes nothing but still counts as success.
    BOOL ok = ExpandPjlTemplate(pszText, ResolvePjlVariable, ctx, command, sizeof command, &cb);
    if (ok && cb > 0)
        XlSinkWrite(&ctx->pdev->sink, command, cb);
    // The command may hold an enciphered or clear secret: nothing of it stays on the stack.
    CryptoWipe(command, sizeof command);
    return ok;
}

// The step from an option name to its template text. A missing entry, option list or name gives
// FALSE before anything is looked up.
BOOL ExpandPjlOptionByName(PjlResolveContext *ctx, const PjlCommandEntry *entry, LPCSTR pszOption)
{
    if (!entry || !entry->pOptions || !pszOption)
        return FALSE;
    DWORD i = FindCommandOption(entry->pOptions, pszOption);
    return ExpandPjlOption(ctx, entry->pOptions[i].szText);
}

BOOL WritePjlJobHeader(PDEV *pdev)
{
    if (!pdev)
        return FALSE;
    PjlHeaderState h = {};
    DWORD notCarried = 0;
    h.ctx.pdev = pdev;
    // Expansion reports back through this pointer. The entries that follow are still processed,
    // and the function returns FALSE at the end if the count is no longer 0.
    h.ctx.pdwNotCarried = &notCarried;
    h.oem = &pdev->dmBlock.dm.oem;
    h.colorRow = FindColorRow(pdev);
    h.v1 = g_pModelInfo && g_pModelInfo->VZPJLVer == 1;
    // Must run before the entries are expanded, and before the two flags below are cleared; placed
    // after them it would see both as 0.
    LoadJobOwnerValues(pdev);
    // The job start's values stand for its own header alone.
    pdev->job.bJobIdentifierGiven = pdev->job.bCredentialsGiven = 0;
    const PjlCommandEntry *table = pdev->commands.pStart;
    // The table ends at an empty name. With no table at all the loop does not run and the result
    // is still TRUE.
    for (DWORD i = 0; table && table[i].szName[0]; i++)
        ApplyEntry(h, &table[i]);
    return !notCarried;
}

// Works on the separate end table and needs no settings, so it fills in only the device in the
// context. pdwNotCarried stays null and there is no return value: the caller learns of no failure
// here.
void WritePjlJobTrailer(PDEV *pdev)
{
    if (!pdev)
        return;
    PjlResolveContext ctx = {};
    ctx.pdev = pdev;
    const PjlCommandEntry *table = pdev->commands.pEnd;
    for (DWORD i = 0; table && table[i].szName[0]; i++)
        if (strcmp(table[i].szName, "Trailer") == 0)
            ExpandPjlOptionByName(&ctx, &table[i], "EndJob");
}
