// Completion of the process's default settings records from the data file, and the device
// fonts matched against the font library.
#include "model_defaults.h"

#include <string.h>
#include <initializer_list>
#include "device_option_defs.h"
#include "length_ranges.h"
#include "oemdev_table.h"
#include "option_list.h"
#include "option_list_read.h"
#include "private_devmode.h"
#include "tray_keywords.h"

// Fills the process-wide default settings in two stages. InitDefaultRecords lays down base values;
// CompleteDefaultOemDev then overwrites fields with the defaults the data file names, and a
// section without a usable default mostly leaves its field as it was. Small helpers turn a section
// into a value by record id, range default, tray keyword or built-in keyword table, and write it
// into the record by offset. Later steps read fields that earlier ones set, so the order of calls
// matters. SetDefaultDeviceOption treats the device options alike, and the font functions match
// substitutes against a library loaded for that time.
OEMDEV g_DefaultOemDev;
PerPageEntry g_PerPageTemplate;

namespace {

#define KEY_ROOM 32                  // keywords: 31 characters and the terminator
// Characters without the terminator; RgbSourceDefault adds one for it.
#define PROFILE_NAME_MAX 40
// Output paper code that stands for "same size as the input paper"; ReadPaperDefaults then copies
// the input dimensions instead of the record's own.
#define OUT_PAPER_SAME 357
#define FONT_ROWS 27
#define FONT_NAME_BYTES 32
// Two names of FONT_NAME_BYTES each: the TrueType font, then the printer font.
#define FONT_RECORD_SIZE 64
#define WATERMARK_GREY 0x808080
#define DIALOG_TYPE3 3

// Option tables of the program, as far as start-up looks keywords up in them.
const BuiltinOption kColorSetting[] = {
    {"Color_Auto", 0, 0, NULL}, {"Color_Doc", 1, 0, NULL}, {"Color_Photo", 2, 0, NULL}, {"Color_Presen", 3, 0, NULL}, {"Color_DTP", 4, 0, NULL},
    {"Color_Web", 5, 0, NULL},  {"Color_CAD", 6, 0, NULL}, {"Color_ICM", 7, 0, NULL},   {"Color_Custom", 8, 0, NULL}, {NULL, 0, 0, NULL},
};
// Keywords stand here without the "Text_", "Img_" or "Graph_" of the data file, so one table
// serves all three objects. The row with a null keyword ends the search in DefaultTableRow and
// must stay last.
const BuiltinOption kColorMatch[] = {{"Vivid", 0, 0, NULL}, {"Photographic", 1, 0, NULL}, {"Proof", 2, 0, NULL}, {"Match", 3, 0, NULL}, {NULL, 0, 0, NULL}};
const BuiltinOption kHalftone[] = {{"UltraDetail", 0, 0, NULL}, {"Detail", 1, 0, NULL}, {"Smooth", 2, 0, NULL}, {NULL, 0, 0, NULL}};
const BuiltinOption kGraphHalftone[] = {
    {"HalftoneText", 3, 0, NULL}, {"HalftoneImage", 4, 0, NULL}, {"UltraDetail", 0, 0, NULL}, {"Detail", 1, 0, NULL}, {"Smooth", 2, 0, NULL}, {NULL, 0, 0, NULL},
};
const BuiltinOption kRgbGray[] = {{"4Color", 0, 0, NULL}, {"BandG", 1, 0, NULL}, {"BlackOnly", 2, 0, NULL}, {NULL, 0, 0, NULL}};
// The one table here whose rows carry a display name; RgbSourceDefault copies it into the profile
// reference.
const BuiltinOption kRgbSource[] = {{"DeviceRGB", 0, 0, L"DeviceRGB"}, {"sRGB", 1, 0, L"sRGB"}, {NULL, 0, 0, NULL}};
const BuiltinOption kDestination[] = {{"DestAuto", 0, 0, NULL}, {NULL, 0, 0, NULL}};
const BuiltinOption kSimulationProfile[] = {
    {"Simu_None", 0, 0, NULL}, {"Simu_SWOP", 1, 0, NULL}, {"Simu_Euroscale", 2, 0, NULL}, {"Simu_CommercialPress", 3, 0, NULL},
    {"Simu_TOYO", 4, 0, NULL}, {"Simu_DIC", 5, 0, NULL},  {NULL, 0, 0, NULL},
};
const BuiltinOption kDestinationProfile[] = {{"Dest_Auto", 0, 0, NULL}, {NULL, 0, 0, NULL}};
const BuiltinOption kSimulationGray[] = {{"Simu_4Color", 0, 0, NULL}, {"Simu_BandG", 1, 0, NULL}, {"Simu_BlackOnly", 2, 0, NULL}, {NULL, 0, 0, NULL}};
const BuiltinOption kEdgeType[] = {{"EdgeB", 0, 0, NULL}, {"EdgeC", 1, 0, NULL}, {"EdgeD", 2, 0, NULL}, {NULL, 0, 0, NULL}};
// The ids 14 to 17 are the same range that ReadBindingDefault accepts; a new position needs a
// change in both places.
const BuiltinOption kBindingPosition[] = {
    {"AutoBinding", 14, 0, NULL}, {"LeftBinding", 15, 0, NULL}, {"RightBinding", 16, 0, NULL}, {"TopBinding", 17, 0, NULL}, {NULL, 0, 0, NULL},
};
// Ids 1 to 8 occur twice, once for the built-in strings and once for those registered in the
// device. An id is therefore ambiguous without the third column, which ReadQualityDefaults uses to
// choose the target field.
const BuiltinOption kCopyProtectStrings[] = {
    {"CPE_InvalidCopy", 1, 0, NULL},        {"CPE_COPY", 2, 0, NULL},
    {"CPE_Invalid", 3, 0, NULL},            {"CPE_InternalUse", 4, 0, NULL},
    {"CPE_Confidential", 5, 0, NULL},       {"CPE_DRAFT", 6, 0, NULL},
    {"CPE_TopSecret", 7, 0, NULL},          {"CPE_IllegalCopy", 8, 0, NULL},
    {"CPE_MachineSetting1", 1, 1, NULL}, {"CPE_MachineSetting2", 2, 1, NULL},
    {"CPE_MachineSetting3", 3, 1, NULL}, {"CPE_MachineSetting4", 4, 1, NULL},
    {"CPE_MachineSetting5", 5, 1, NULL}, {"CPE_MachineSetting6", 6, 1, NULL},
    {"CPE_MachineSetting7", 7, 1, NULL}, {"CPE_MachineSetting8", 8, 1, NULL},
    {NULL, 0, 0, NULL},
};
const BuiltinOption kCopyProtectPatterns[] = {
    {"CPE_CP_Pattern1", 1, 0, NULL}, {"CPE_CP_Pattern2", 2, 0, NULL}, {"CPE_CP_Pattern3", 3, 0, NULL}, {"CPE_CP_Pattern4", 4, 0, NULL},
    {"CPE_CP_Pattern5", 5, 0, NULL}, {"CPE_CP_Pattern6", 6, 0, NULL}, {"CPE_CP_Pattern7", 7, 0, NULL}, {"CPE_CP_Pattern8", 8, 0, NULL},
    {NULL, 0, 0, NULL},
};

// 0.1 mm to 0.001 inch, rounded as the settings record stores its inch twins. 64-bit, so that
// no value a damaged file holds overflows.
INT32 ToInch(INT64 tenthMm, INT32 scale) { return (INT32)((tenthMm * scale + 127) / 254); }

// The bound in the parameter is not enforced by the language, as an array parameter is a pointer:
// a caller's buffer must really hold KEY_ROOM characters.
BOOL DefaultKey(PddFile *file, LPCSTR section, char key[KEY_ROOM]) { return PddGetDefaultKey(file, section, key, KEY_ROOM); }

// A field of the packed OEMDEV by offset and width: the low bytes of the value go in.
#define OEM_FIELD(f) (WORD) offsetof(OEMDEV, f), (BYTE)sizeof(((OEMDEV *)0)->f)
// Copying bytes avoids unaligned access to the packed record. The size may be at most 4, the width
// of the value, and nothing checks the range: 300 put into a BYTE field is stored as 44.
void PutField(OEMDEV *oem, WORD at, BYTE size, INT32 value) { memcpy((BYTE *)oem + at, &value, size); }

// A value the data file gives for a section (default id, range default, tray id) put into a
// field; FALSE, the field untouched, when the file gives none.
typedef BOOL (*SectionValueProc)(PddFile *file, LPCSTR section, INT32 *value);
BOOL PutValue(SectionValueProc read, PddFile *file, LPCSTR section, OEMDEV *oem, WORD at, BYTE size)
{
    // The value lands in a local first, so a failed read cannot disturb the record.
    INT32 v;
    if (!read(file, section, &v))
        return FALSE;
    PutField(oem, at, size, v);
    return TRUE;
}
BOOL DefaultIdTo(PddFile *file, LPCSTR section, OEMDEV *oem, WORD at, BYTE size)
{
    return PutValue(ReadDefaultId, file, section, oem, at, size);
}
BOOL RangeDefaultTo(PddFile *file, LPCSTR section, OEMDEV *oem, WORD at, BYTE size)
{
    return PutValue(ReadRangeDefault, file, section, oem, at, size);
}
// Goes from the default keyword through TrayIdFromKeyword, whereas DefaultIdTo takes the id
// straight from the section's default record.
BOOL TrayIdTo(PddFile *file, LPCSTR section, OEMDEV *oem, WORD at, BYTE size)
{
    return PutValue(DefaultTrayId, file, section, oem, at, size);
}

// The id of the model list's entry named by the section's default keyword.
BOOL DefaultListId(PddFile *file, LPCSTR section, const OptionEntry *list, INT32 *id)
{
    char key[KEY_ROOM];
    if (!list || !DefaultKey(file, section, key))
        return FALSE;
    // List entries can be larger than OptionEntry, as InTrayEntry is, which starts with a common
    // head. The first entry's dwSize gives the step from one entry to the next; 0 means plain
    // OptionEntry elements.
    const OptionEntry *entry = OptionListFindKeyword(list, list->dwSize ? list->dwSize : sizeof(OptionEntry), key);
    if (!entry)
        return FALSE;
    *id = entry->nId;
    return TRUE;
}

BOOL TableIdTo(PddFile *file, LPCSTR section, const BuiltinOption *table, LPCSTR prefix, OEMDEV *oem, WORD at,
               BYTE size)
{
    // A missing default, a missing prefix and an unknown keyword all give no row, and the field
    // then keeps its present value.
    const BuiltinOption *row = DefaultTableRow(file, section, table, prefix);
    if (row)
        PutField(oem, at, size, row->id);
    return row != NULL;
}

// The source profile of one object: its id, and the row's name as the profile shown.
void RgbSourceDefault(PddFile *file, LPCSTR section, LPCSTR prefix, SHORT *id, ColorProfileRef *ref)
{
    // Without a matching row both the id and the profile name stay as the caller had them.
    const BuiltinOption *row = DefaultTableRow(file, section, kRgbSource, prefix);
    if (!row)
        return;
    *id = (SHORT)row->id;
    WCHAR name[PROFILE_NAME_MAX + 1] = {};
    if (row->name)
        lstrcpynW(name, row->name, ARRAYSIZE(name));
    // All 41 characters are copied, not just the name, so the rest of an earlier longer name is
    // wiped. szProfileName must have room for PROFILE_NAME_MAX + 1 characters.
    memcpy(ref->szProfileName, name, sizeof name);
}

void ReadPaperDefaults(PddFile *file, LPCSTR paperName, OEMDEV *oem)
{
    PddPaperRecord paper;
    INT32 code;
    // An unknown or null paper name still succeeds when the section has a default record, so the
    // fields below may describe that paper instead of the one asked for.
    if (ReadPaperSizeRecord(file, paperName, &code, (BYTE *)&paper)) {
        oem->nPaperSize = (SHORT)paper.nCode;
        oem->sizPaper.cx = (SHORT)paper.nWidth;
        oem->sizPaper.cy = (SHORT)paper.nLength;
        oem->rcMargin.left = (SHORT)paper.margins[0];
        oem->rcMargin.top = (SHORT)paper.margins[1];
        oem->rcMargin.right = (SHORT)paper.margins[2];
        oem->rcMargin.bottom = (SHORT)paper.margins[3];
    }
    PddCountBlock counts;
    DWORD count;
    PddPaperRecord out = {};
    // A default record position of 0 means that the section names none. Only the leading 320 bytes
    // of the record are read; the rest of the cleared structure stays zero.
    if (PddOpenIndexedSection(file, "OutPaperSize", NULL, &counts, &count) && counts.dwDefaultRecord &&
        PddRead(file, &out, 320, counts.dwDefaultRecord) == 320) {
        oem->nOutPaperSize = (SHORT)out.nCode;
        // Relies on sizPaper having been set by the block above, so the input paper must be
        // handled before the output paper.
        if (out.nCode == OUT_PAPER_SAME) {
            oem->sizOutPaper.cx = oem->sizPaper.cx;
            oem->sizOutPaper.cy = oem->sizPaper.cy;
        } else {
            oem->sizOutPaper.cx = (SHORT)out.nWidth;
            oem->sizOutPaper.cy = (SHORT)out.nLength;
        }
    }
}

void ReadUserPaperDefaults(PddFile *file, const ModelInfo *model, OEMDEV *oem)
{
    // The file's values are in 0.1 mm, and the scale decides the unit of the inch twins. A width
    // of 2100 (210 mm) becomes (2100 * 1000 + 127) / 254 = 8268 thousandths of an inch, or 827
    // hundredths with a scale of 100.
    INT32 scale = model->PaperFigureMfp ? 1000 : 100;
    INT32 v;
    // One default serves both the input and the output custom paper; width and length are
    // independent, so either may be missing.
    if (ReadRangeDefault(file, "UserPaper_Width", &v)) {
        oem->sizInUserDefPaperMM.cx = oem->sizOutUserDefPaperMM.cx = (SHORT)v;
        oem->sizInUserDefPaperIN.cx = oem->sizOutUserDefPaperIN.cx = ToInch(v, scale);
    }
    if (ReadRangeDefault(file, "UserPaper_Length", &v)) {
        oem->sizInUserDefPaperMM.cy = oem->sizOutUserDefPaperMM.cy = (SHORT)v;
        oem->sizInUserDefPaperIN.cy = oem->sizOutUserDefPaperIN.cy = ToInch(v, scale);
    }
}

void ReadPerPageDefaults(PddFile *file, PerPageEntry *entry)
{
    INT32 v;
    if (ReadDefaultId(file, "PerPageListStaple", &v))
        entry->nStaple = (SHORT)v;
    char key[KEY_ROOM];
    if (DefaultKey(file, "PerPageListPaperSrc", key)) {
        INT32 tray = 0;
        // Three outcomes: a known keyword gives its tray id, an unknown one gives 0, and without a
        // default keyword this line is not reached and the 32767 from InitDefaultRecords remains.
        entry->nPaperSource = TrayIdFromKeyword("PerPageListPaperSrc", key, &tray) ? tray : 0;
    }
    if (ReadDefaultId(file, "PerPageListPrintType", &v))
        entry->nPrintType = v;
    if (ReadRangeDefault(file, "PPSInsertPage", &v))
        entry->nInsertPage = (SHORT)v;
}

// Binding margins (whole millimetres, twins in 1/100 inch) and image shifts (millimetres in the
// description, kept in 0.1 mm, twins in 1/1000 inch).
// The ranges' units are those of the one table of length ranges.
const struct {
    // Also the name under which LengthRangeScale looks up the unit, so it has to match that table
    // as well as the data file.
    LPCSTR section;
    // Offsets into OEMDEV of the metric field and its inch twin; ReadShiftDefaults writes both as
    // SHORT, so a field of another width does not fit here.
    WORD value, inch;
} kShifts[] = {
    {"BindShift_Front", offsetof(OEMDEV, nBindingUp), offsetof(OEMDEV, nBindingUp_Inch)},
    {"BindShift_Back", offsetof(OEMDEV, nBindingDown), offsetof(OEMDEV, nBindingDown_Inch)},
    {"ImgShiftMFP_FrontH", offsetof(OEMDEV, ImgShiftFronSide.nX), offsetof(OEMDEV, ImgShiftFronSide.nX_Inch)},
    {"ImgShiftMFP_FrontV", offsetof(OEMDEV, ImgShiftFronSide.nY), offsetof(OEMDEV, ImgShiftFronSide.nY_Inch)},
    {"ImgShiftMFP_BackH", offsetof(OEMDEV, ImgShiftBackSide.nX), offsetof(OEMDEV, ImgShiftBackSide.nX_Inch)},
    {"ImgShiftMFP_BackV", offsetof(OEMDEV, ImgShiftBackSide.nY), offsetof(OEMDEV, ImgShiftBackSide.nY_Inch)},
};

void ReadShiftDefaults(PddFile *file, OEMDEV *oem)
{
    for (const auto &k : kShifts) {
        INT32 v;
        if (!ReadRangeDefault(file, k.section, &v))
            continue;
        // The cast comes before the multiplication so that the product is formed in 64 bits.
        INT64 tenthMm = (INT64)v * LengthRangeScale(k.section);
        PutField(oem, k.value, sizeof(SHORT), (INT32)tenthMm);
        // The constant 1000 suits both kinds of range. With a scale of 10, a shift of 5 mm is kept
        // as 50 and gives 197 thousandths of an inch; with a scale of 1, a margin of 5 mm is kept
        // as 5 and gives 20 hundredths.
        PutField(oem, k.inch, sizeof(SHORT), ToInch(tenthMm, 1000));
    }
}

// Reads each record of the section's index (`size` bytes, its keyword offset first) into
// `record` and calls fn with its position when its keyword is `key` (any case), until fn returns
// FALSE. FALSE when the section is missing.
typedef BOOL (*KeyedRecordProc)(void *context, DWORD index);
BOOL WalkKeyedRecords(PddFile *file, LPCSTR section, LPCSTR key, void *record, DWORD size, KeyedRecordProc fn,
                      void *context)
{
    PddCountBlock counts;
    DWORD count;
    if (!PddOpenIndexedSection(file, section, NULL, &counts, &count))
        return FALSE;
    for (DWORD i = 0; i < count; i++) {
        PddReadIndexedRecord(file, counts, i, record, size);
        DWORD keyAt;
        // Every record layout walked here starts with the file offset of its keyword; copying it
        // out makes no demand on the buffer's alignment.
        memcpy(&keyAt, record, sizeof keyAt);
        char found[KEY_ROOM];
        // The order of the conditions matters: the callback runs only for a keyword that was read
        // and matches, and its FALSE ends the walk with the matching record still in the buffer.
        if (PddReadKeyword(file, keyAt, found) && PddKeyEqual(found, key) && !fn(context, i))
            break;
    }
    // TRUE says only that the section exists. A caller that must know whether a record matched has
    // to note it in its context, as StopAtFirst does.
    return TRUE;
}

struct WatermarkWalk {
    PddFile *file;
    const ModelInfo *model;
    OEMDEV *oem;
    // Set when the default keyword is "WM_None": the list position is still taken, but the
    // watermark's content is left alone.
    BOOL none;
    // The buffer WalkKeyedRecords reads into, so it holds the matching record whenever
    // TakeWatermark is called.
    PddWatermarkRecord r;
};

BOOL TakeWatermark(void *context, DWORD index)
{
    WatermarkWalk &k = *(WatermarkWalk *)context;
    // Stored before the test for "none", because the position in the list has to point at the
    // "WM_None" entry too.
    k.oem->wWmkListPos = (WORD)index;
    if (k.none)
        return TRUE;
    const PddWatermarkRecord &r = k.r;
    WMInfo &w = k.oem->WmkInfo;
    // The local arrays have the exact size of the fields and start cleared, so copying them whole
    // also erases what followed a shorter text. They also keep pointers into the packed record
    // away from PddReadWideText.
    WCHAR title[ARRAYSIZE(w.szWmkTitle)] = {}, text[ARRAYSIZE(w.szWmkStr)] = {}, font[ARRAYSIZE(w.szFontName)] = {};
    PddReadWideText(k.file, r.dwTitle, title, ARRAYSIZE(title));
    PddReadWideText(k.file, r.dwText, text, ARRAYSIZE(text));
    PddReadWideText(k.file, r.dwFontName, font, ARRAYSIZE(font));
    memcpy(w.szWmkTitle, title, sizeof title);
    memcpy(w.szWmkStr, text, sizeof text);
    memcpy(w.szFontName, font, sizeof font);
    w.nStyle = (SHORT)r.nStyle;
    w.wSize = (WORD)r.nSize;
    // A device without colour gets a fixed mid grey, whatever colour the record names.
    w.crColor = k.model->ColorDevice ? r.dwColor : WATERMARK_GREY;
    w.nAngle = (SHORT)r.nAngle;
    w.ptWmkPos.x = r.nX;
    w.ptWmkPos.y = r.nY;
    w.wFrame = (WORD)r.nFrame;
    return TRUE;   // a later record with the same keyword wins
}

struct ResolutionWalk {
    OEMDEV *oem;
    // Points to the caller's keyword buffer, which must outlive the walk; the bit depth is parsed
    // from it.
    const char *key;
    PddResolutionRecord r;
};

BOOL TakeResolution(void *context, DWORD index)
{
    ResolutionWalk &k = *(ResolutionWalk *)context;
    OEMDEV *oem = k.oem;
    // The setting is the record's position in the section, not an id, so it depends on the order
    // of the data file.
    oem->byResolution = (BYTE)index;
    oem->nResoH = (SHORT)k.r.dwResoH;
    oem->nResoV = (SHORT)k.r.dwResoV;
    oem->nResoHV = (SHORT)k.r.dwResoHV;
    // The bit depth follows the resolution: "600dpi_4bit".
    size_t skip = strlen(k.key) < 5 ? strlen(k.key) : 5;
    // Skipping five characters keeps the leading resolution away from the parser: "600dpi_4bit"
    // leaves "i_4bit", and "1200dpi_1bit" leaves "pi_1bit". A keyword shorter than five is skipped
    // up to its terminator, never past it.
    oem->nResoBit = (SHORT)PddParseKeyNumber(k.key + skip);
    return FALSE;   // the first record with the keyword
}

void ReadWatermarkDefault(PddFile *file, const ModelInfo *model, OEMDEV *oem)
{
    char wanted[KEY_ROOM];
    if (!DefaultKey(file, "Watermark", wanted))
        return;
    WatermarkWalk walk = {file, model, oem, PddKeyEqual(wanted, "WM_None"), {}};
    // The read buffer is a member of the context passed along with it; both arguments must refer
    // to the same walk object, or the callback would see a record that was never read.
    WalkKeyedRecords(file, "Watermark", wanted, &walk.r, sizeof walk.r, TakeWatermark, &walk);
}

void ReadResolutionDefault(PddFile *file, OEMDEV *oem)
{
    char wanted[KEY_ROOM];
    if (!DefaultKey(file, "Resolution", wanted))
        return;
    ResolutionWalk walk = {oem, wanted, {}};
    WalkKeyedRecords(file, "Resolution", wanted, &walk.r, sizeof walk.r, TakeResolution, &walk);
}

void ReadColorDefaults(PddFile *file, const ModelInfo *model, OEMDEV *oem)
{
    TableIdTo(file, "ColorSetting", kColorSetting, "", oem, OEM_FIELD(nColorMatch));
    TableIdTo(file, "Text_RGBColorMatch", kColorMatch, "Text_", oem, OEM_FIELD(ColorChar.nColorChg));
    TableIdTo(file, "Text_Halftone", kHalftone, "Text_", oem, OEM_FIELD(ColorChar.nScreen));
    TableIdTo(file, "Text_RGBGray", kRgbGray, "Text_", oem, OEM_FIELD(ColorChar.nMkBlack));
    TableIdTo(file, "Img_RGBColorMatch", kColorMatch, "Img_", oem, OEM_FIELD(ColorImage.nColorChg));
    TableIdTo(file, "Img_Halftone", kHalftone, "Img_", oem, OEM_FIELD(ColorImage.nScreen));
    TableIdTo(file, "Img_RGBGray", kRgbGray, "Img_", oem, OEM_FIELD(ColorImage.nMkBlack));
    char key[KEY_ROOM];
    // Any default other than "Graph_MatchImage" switches this to 0, while a missing default leaves
    // the field unchanged.
    if (DefaultKey(file, "Graphics", key))
        oem->nColorGraphics = PddKeyEqual(key, "Graph_MatchImage") ? 1 : 0;
    TableIdTo(file, "Graph_RGBColorMatch", kColorMatch, "Graph_", oem, OEM_FIELD(ColorGraphics.nColorChg));
    // Graphics have their own table because they accept two more choices, "HalftoneText" (3) and
    // "HalftoneImage" (4).
    TableIdTo(file, "Graph_Halftone", kGraphHalftone, "Graph_", oem, OEM_FIELD(ColorGraphics.nScreen));
    TableIdTo(file, "Graph_RGBGray", kRgbGray, "Graph_", oem, OEM_FIELD(ColorGraphics.nMkBlack));
    ReadResolutionDefault(file, oem);
    TableIdTo(file, "RGBProf", kRgbSource, "", oem, OEM_FIELD(nCommonRGBColor));
    SHORT id;
    // The packed field is passed through an aligned local instead of by address. Loading it first
    // matters: when no row matches, the old value is written back.
    id = oem->nCharRGBColor;
    RgbSourceDefault(file, "Text_RGBProf", "Text_", &id, &oem->CharRGBSc);
    oem->nCharRGBColor = id;
    id = oem->nImageRGBColor;
    RgbSourceDefault(file, "Img_RGBProf", "Img_", &id, &oem->ImageRGBSc);
    oem->nImageRGBColor = id;
    id = oem->nGraphicsRGBColor;
    RgbSourceDefault(file, "Graph_RGBProf", "Graph_", &id, &oem->GraphRGBSc);
    oem->nGraphicsRGBColor = id;
    INT32 v;
    if (DefaultListId(file, "Prof_Location", model->ProfLocationList, &v)) {
        // One location from the file applies to all five profile references, the simulation and
        // destination profiles included.
        for (ColorProfileRef *ref :
             {&oem->CharRGBSc, &oem->ImageRGBSc, &oem->GraphRGBSc, &oem->SimProfile, &oem->DestProfile})
            ref->dwSrcType = (DWORD)v;
    }
    TableIdTo(file, "Text_Destination", kDestination, "Text_", oem, OEM_FIELD(nCharDestColor));
    TableIdTo(file, "Img_Destination", kDestination, "Img_", oem, OEM_FIELD(nImageDestColor));
    TableIdTo(file, "Graph_Destination", kDestination, "Graph_", oem, OEM_FIELD(nGraphDestColor));
    TableIdTo(file, "SimulationProf", kSimulationProfile, "", oem, OEM_FIELD(nSimProfileMode));
    TableIdTo(file, "DestinationProf", kDestinationProfile, "", oem, OEM_FIELD(nDestProfileMode));
    if (DefaultKey(file, "MatchPaperColor", key))
        oem->bMatchPaperColor = PddKeyEqual(key, "MatchPaperColorON") ? 1 : 0;
    TableIdTo(file, "Simu_CMYKGray", kSimulationGray, "", oem, OEM_FIELD(nSimCMYKGray));
}

// Steps of the completion that take options of the finishing, cover and stamp areas.
void ReadFinishingDefaults(PddFile *file, const ModelInfo *model, OEMDEV *oem)
{
    INT32 v;
    DefaultIdTo(file, "PaperOption1", oem, OEM_FIELD(bPaperOption1));
    DefaultIdTo(file, "PaperOption2", oem, OEM_FIELD(bPaperOption2));
    DefaultIdTo(file, "Staple", oem, OEM_FIELD(nStapleMode));
    DefaultIdTo(file, "HolePunch", oem, OEM_FIELD(nPunchNum));
    DefaultIdTo(file, "Folding", oem, OEM_FIELD(nFoldingMode));
    DefaultIdTo(file, "Combination", oem, OEM_FIELD(nLayoutMode));
    DefaultIdTo(file, "OutputTray", oem, OEM_FIELD(nOutBin));
    DefaultIdTo(file, "OutputOrder", oem, OEM_FIELD(nOutputMode));
    // Goes into the separate per-page template and not into the settings record that the other
    // steps fill.
    ReadPerPageDefaults(file, &g_PerPageTemplate);
    ReadShiftDefaults(file, oem);
    RangeDefaultTo(file, "DivideFinish", oem, OEM_FIELD(nPageLoopNum));
    DefaultIdTo(file, "OHP_Interleave", oem, OEM_FIELD(nOHPMode));
    TrayIdTo(file, "FCoverTray", oem, OEM_FIELD(nFrontCoverTray));
    TrayIdTo(file, "BCoverTray", oem, OEM_FIELD(nBackCoverTray));
    TrayIdTo(file, "PIFrontCover", oem, OEM_FIELD(CoverMFP.nPIFCoverTray));
    TrayIdTo(file, "PIBackCover", oem, OEM_FIELD(CoverMFP.nPIBCoverTray));
    TrayIdTo(file, "OHPIntTray", oem, OEM_FIELD(nOHPTray));
    RangeDefaultTo(file, "PIFInsertPage", oem, OEM_FIELD(CoverMFP.nPIFInsertPage));
    RangeDefaultTo(file, "PIBInsertPage", oem, OEM_FIELD(CoverMFP.nPIBInsertPage));
    // Needs the lists that PddReadModelLists built; with a null list DefaultListId reports failure
    // and the field stays as it was.
    if (DefaultListId(file, "OvlForm_Location", model->OvlFormLocationList, &v))
        oem->dwOvlSrcType = (DWORD)v;
    ReadWatermarkDefault(file, model, oem);
    RangeDefaultTo(file, "NME_StartNumber", oem, OEM_FIELD(nNumberingStartNum));
}

void ReadQualityDefaults(PddFile *file, const ModelInfo *model, OEMDEV *oem)
{
    INT32 v;
    if (DefaultListId(file, "NME_Density", model->NmeDensityList, &v))
        oem->nNumberingDensity = (BYTE)v;
    if (DefaultListId(file, "Smoothing_op", model->SmoothingOpList, &v))
        oem->nSmoothing = (BYTE)v;
    if (DefaultListId(file, "Thinning_op", model->ThinningOpList, &v))
        oem->nThinning = (BYTE)v;
    // "EdgeType_op" goes through the built-in table into nEdgeType; "EdgeType" further down puts
    // its record id into bEdgeType. The two must not be merged.
    TableIdTo(file, "EdgeType_op", kEdgeType, "", oem, OEM_FIELD(nEdgeType));
    if (model->CopyProtect_DlgType == DIALOG_TYPE3) {
        const BuiltinOption *row = DefaultTableRow(file, "CPE_StringTYPE3_op", kCopyProtectStrings, "");
        // The stamp type tells which of the two numbers counts. "CPE_MachineSetting3" gives type 1
        // with nRecordStamp 3, while "CPE_Invalid" gives type 0 with nFixedStamp 3. The other
        // number keeps its old value.
        if (row && row->deviceRegistered) {
            oem->nStampType = 1;
            oem->nRecordStamp = (BYTE)row->id;
        } else if (row) {
            oem->nStampType = 0;
            oem->nFixedStamp = (BYTE)row->id;
        }
    }
    TableIdTo(file, "CPE_CP_Pattern", kCopyProtectPatterns, "", oem, OEM_FIELD(nBackPattern));
    RangeDefaultTo(file, "Dnst_Density", oem, OEM_FIELD(nMonoDensity));
    RangeDefaultTo(file, "ColAdj_Brightness", oem, OEM_FIELD(nMonoBrightness));
    RangeDefaultTo(file, "ColAdj_Contrast", oem, OEM_FIELD(nMonoContrast));
    DefaultIdTo(file, "Img_Edge", oem, OEM_FIELD(byImageEdge));
    DefaultIdTo(file, "Text_Edge", oem, OEM_FIELD(byTextEdge));
    DefaultIdTo(file, "Graph_Edge", oem, OEM_FIELD(byGraphEdge));
    DefaultIdTo(file, "EdgeType", oem, OEM_FIELD(bEdgeType));
}

void ReadBindingDefault(PddFile *file, const ModelInfo *model, OEMDEV *oem)
{
    // Such models use another set of values, 0 or 2 chosen by orientation, and the file's
    // "BindingEdge_MFP" default is not consulted.
    if (model->BindingEdge) {
        oem->nBinding = oem->nOrientation == 1 ? 0 : 2;
        return;
    }
    // Brings the field into the range of kBindingPosition before the lookup, so that a missing or
    // unknown keyword still leaves a valid position, automatic binding.
    if (oem->nBinding < 14 || oem->nBinding > 17)
        oem->nBinding = 14;
    TableIdTo(file, "BindingEdge_MFP", kBindingPosition, "", oem, OEM_FIELD(nBinding));
}

}  // namespace

void InitDefaultRecords()
{
    OemDevFillTemplate(&g_DefaultOemDev);
    ResetDeviceOption(&g_DefaultDeviceOption);
    memset(&g_PerPageTemplate, 0, sizeof g_PerPageTemplate);
    // What a description without per-page defaults leaves: as the document, one inserted page.
    g_PerPageTemplate.nPaperSource = 32767;
    g_PerPageTemplate.nStaple = 255;
    g_PerPageTemplate.nInsertPage = 1;
}

// Records that a match exists and stops the walk before another record overwrites the buffer.
static BOOL StopAtFirst(void *context, DWORD)
{
    *(BOOL *)context = TRUE;
    return FALSE;
}

BOOL ReadPaperSizeRecord(PddFile *file, LPCSTR name, INT32 *paperCode, BYTE record[620])
{
    PddPaperRecord *paper = (PddPaperRecord *)record;
    BOOL found = FALSE;
    // The found flag is tested besides the result, since the walk succeeds even when no keyword
    // matched.
    if (name && WalkKeyedRecords(file, "PaperSize", name, paper, sizeof *paper, StopAtFirst, &found) && found) {
        *paperCode = paper->nCode;
        return TRUE;
    }
    // After a search without a match the buffer still holds the last record examined, so it is
    // cleared before the default record is tried.
    memset(record, 0, sizeof *paper);
    PddCountBlock counts;
    DWORD count;
    // Without a default record there is no paper to take.
    if (!PddOpenIndexedSection(file, "PaperSize", NULL, &counts, &count) || !counts.dwDefaultRecord ||
        PddRead(file, paper, sizeof *paper, counts.dwDefaultRecord) != (int)sizeof *paper) {
        // A short read may have filled part of the buffer; the caller gets zeros with the FALSE,
        // and *paperCode is not written.
        memset(record, 0, sizeof *paper);
        return FALSE;
    }
    *paperCode = paper->nCode;
    return TRUE;
}

BOOL ReadRangeDefault(PddFile *file, LPCSTR section, INT32 *value)
{
    INT32 v[3];
    if (!ReadRangeSection(file, section, v))
        return FALSE;
    *value = v[2];
    return TRUE;
}

BOOL ReadDefaultId(PddFile *file, LPCSTR section, INT32 *id)
{
    PddCountBlock counts;
    DWORD count;
    // On failure *id is not written; SetDefaultDeviceOption relies on this by presetting its
    // variables to 0.
    if (!PddOpenIndexedSection(file, section, NULL, &counts, &count) || !counts.dwDefaultRecord)
        return FALSE;
    // A record the file ends before (or inside) gives no id: the caller keeps its default.
    INT32 v;
    // Only the id inside the default record is fetched, so this works for any section whose
    // records begin like PddBasicRecord.
    if (PddRead(file, &v, sizeof v, counts.dwDefaultRecord + offsetof(PddBasicRecord, nId)) != (int)sizeof v)
        return FALSE;
    *id = v;
    return TRUE;
}

BOOL DefaultTrayId(PddFile *file, LPCSTR section, INT32 *id)
{
    char key[KEY_ROOM];
    return DefaultKey(file, section, key) && TrayIdFromKeyword(section, key, id);
}

const BuiltinOption *DefaultTableRow(PddFile *file, LPCSTR section, const BuiltinOption *table, LPCSTR prefix)
{
    char key[KEY_ROOM];
    if (!DefaultKey(file, section, key))
        return NULL;
    size_t n = strlen(prefix);
    // A non-empty prefix is mandatory. With "Text_", the keyword "Text_Vivid" is looked up as
    // "Vivid" and gives id 0 in kColorMatch, while "Vivid" alone is refused. Case is ignored
    // independently of the user's locale.
    if (n && (strlen(key) < n || CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, key, (int)n, prefix, (int)n) != CSTR_EQUAL))
        return NULL;
    for (const BuiltinOption *row = table; row->keyword; row++)
        if (PddKeyEqual(key + n, row->keyword))
            return row;
    return NULL;
}

void CompleteDefaultOemDev(PddFile *file, ModelInfo *model, LPCSTR paperName, HMODULE module, LPCWSTR fontLibrary)
{
    if (!file || !model)
        return;
    OEMDEV *oem = &g_DefaultOemDev;
    // Fields the file says nothing about keep what they hold, so InitDefaultRecords has to have
    // run before.
    ReadPaperDefaults(file, paperName, oem);
    DefaultIdTo(file, "MediaType", oem, OEM_FIELD(nMediaType));
    // The same section feeds two fields: the general media type and that of the automatic tray.
    DefaultIdTo(file, "MediaType", oem, OEM_FIELD(PTInfoAuto.nPaperType2));
    DefaultIdTo(file, "MediaWeight", oem, OEM_FIELD(PTInfoAuto.nPaperWeight));
    DefaultIdTo(file, "MediaColor", oem, OEM_FIELD(PTInfoAuto.nPaperColor));
    DefaultIdTo(file, "MediaPrePunched", oem, OEM_FIELD(PTInfoAuto.nPaperPrePunched));
    DefaultIdTo(file, "InTray", oem, OEM_FIELD(nDefaultSource));
    RangeDefaultTo(file, "Copies", oem, OEM_FIELD(nCopies));
    DefaultIdTo(file, "Collate", oem, OEM_FIELD(bCollate));
    ReadUserPaperDefaults(file, model, oem);
    ReadFinishingDefaults(file, model, oem);
    ReadColorDefaults(file, model, oem);
    ReadQualityDefaults(file, model, oem);
    OemDevSetFontRows(oem, model->Dlg_ColorSetting == 2 ? OEMDEV_FONT_ROWS_LATIN : OEMDEV_FONT_ROWS_ALL);
    // The numbers are derived from the names, so they have to be computed again whenever the rows
    // change; LoadDeviceFontSubstitutes does so for its own rows.
    for (UINT r = 0; r < oem->SubFontEntryNum; r++)
        oem->SubTTFontNameNumber[r] = OemDevFontNameNumber(oem->SubTTFontName[r]);
    DefaultIdTo(file, "RectOutMode", oem, OEM_FIELD(bRectOutMode));
    ReadBindingDefault(file, model, oem);
    // Compares the margins that ReadShiftDefaults stored, so it must come after
    // ReadFinishingDefaults.
    oem->bBindingSame = oem->nBindingUp == oem->nBindingDown ? 1 : 0;
    oem->nFontDownLoad = 1;
    // Takes the custom paper size, which ReadUserPaperDefaults must have set by now.
    oem->sizServerPaper.cx = oem->sizInUserDefPaperMM.cx;
    oem->sizServerPaper.cy = oem->sizInUserDefPaperMM.cy;
    // The data file's "ExcelJobCtrl" does not survive start-up: the per-user value falls back
    // on 0.
    model->ExcelJobCtrlDefault = 0;
    // Comes after OemDevSetFontRows: the built-in rows are the fallback and are replaced only when
    // the font library opens.
    LoadDeviceFontSubstitutes(module, file, fontLibrary);
    // Copies the media type, weight, colour and punching set above into the trays, so it cannot
    // move ahead of them.
    FillTrayMediaDefaults(model);
    SelectCoverOptionLists(model);
}

BOOL OpenXLFontLibrary(HMODULE module, LPCWSTR fileName, XLFontLibrary *lib)
{
    // Clearing first means that a failed open leaves a null module, which CloseXLFontLibrary
    // accepts as nothing to do.
    memset(lib, 0, sizeof *lib);
    WCHAR path[PDD_PATH_LEN];
    if (!fileName || !PddCompanionPath(module, fileName, path))
        return FALSE;
    lib->module = LoadLibraryW(path);
    if (!lib->module)
        return FALSE;
    lib->init = (PFN_InitXLFontData)(void *)GetProcAddress(lib->module, "InitXLFontData");
    lib->term = (PFN_TermXLFontData)(void *)GetProcAddress(lib->module, "TermXLFontData");
    lib->count = (PFN_GetXLFontCount)(void *)GetProcAddress(lib->module, "GetXLFontCount");
    lib->data = (PFN_GetXLFontData)(void *)GetProcAddress(lib->module, "GetXLFontData");
    // All four functions and a successful init are required. The tests run left to right, so init
    // is called only after every pointer is known to be present; on failure the module is released
    // without calling term.
    if (!lib->init || !lib->term || !lib->count || !lib->data || !lib->init(0)) {
        FreeLibrary(lib->module);
        memset(lib, 0, sizeof *lib);
        return FALSE;
    }
    return TRUE;
}

BOOL GetXLFontName(const XLFontLibrary *lib, WORD index, WORD *number, WCHAR name[XL_FONT_NAME_UNITS + 1])
{
    memset(name, 0, (XL_FONT_NAME_UNITS + 1) * sizeof(WCHAR));
    *number = 0;
    // The size is passed in bytes and leaves out the extra element, which is reserved for the
    // terminator.
    if (!lib->data(index, number, name, XL_FONT_NAME_UNITS * sizeof(WCHAR), NULL))
        return FALSE;
    // The library fills its 64 bytes without a terminator for a name of 32 characters.
    name[XL_FONT_NAME_UNITS] = 0;
    return TRUE;
}

void CloseXLFontLibrary(XLFontLibrary *lib)
{
    if (!lib->module)
        return;
    // term is code inside the module, so it must run before FreeLibrary. Clearing the structure
    // afterwards makes a second close do nothing.
    lib->term();
    FreeLibrary(lib->module);
    memset(lib, 0, sizeof *lib);
}

void LoadDeviceFontSubstitutes(HMODULE module, PddFile *file, LPCWSTR fontLibrary)
{
    XLFontLibrary lib;
    if (!OpenXLFontLibrary(module, fontLibrary, &lib))
        return;
    WORD fonts = lib.count();
    OEMDEV *oem = &g_DefaultOemDev;
    // From here on the built-in rows are gone: a file without "XLFontSubList", or one without
    // matches, ends with zero rows.
    OemDevClearFontRows(oem);
    PddCountBlock counts;
    DWORD count = 0, rows = 0;
    if (PddOpenIndexedSection(file, "XLFontSubList", NULL, &counts, &count)) {
        // i counts the file's records and rows the matches, so a record without a library font
        // leaves no gap. Records after the 27th match are ignored.
        for (DWORD i = 0; i < count && rows < FONT_ROWS; i++) {
            // Names are cut inside their 32 bytes even when a record holds no terminator.
            char record[FONT_RECORD_SIZE + 1] = {};
            PddReadIndexedRecord(file, counts, i, record, FONT_RECORD_SIZE);
            char ttName[FONT_NAME_BYTES + 1] = {}, prnName[FONT_NAME_BYTES + 1] = {};
            memcpy(ttName, record, FONT_NAME_BYTES);
            memcpy(prnName, record + FONT_NAME_BYTES, FONT_NAME_BYTES);
            for (WORD j = 0; j < fonts; j++) {
                WORD number = 0;
                WCHAR wide[XL_FONT_NAME_UNITS + 1];
                if (!GetXLFontName(&lib, j, &number, wide))
                    continue;
                char ansi[FONT_NAME_BYTES + 1] = {};
                // The library gives wide names and the data file single-byte ones, so the
                // comparison is made in the ANSI code page.
                WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi, FONT_NAME_BYTES, NULL, NULL);
                ansi[FONT_NAME_BYTES] = 0;
                if (lstrcmpiA(ansi, prnName) != 0)
                    continue;
                // Exactly 32 bytes are copied, so a name of full length is stored without a
                // terminator.
                memcpy(oem->SubTTFontName[rows], ttName, FONT_NAME_BYTES);
                memcpy(oem->SubPrnFontName[rows], prnName, FONT_NAME_BYTES);
                oem->bySubPrnFontIndex[rows] = (BYTE)number;
                rows++;
                // The first library font with the name wins; later ones of the same name are not
                // looked at.
                break;
            }
        }
    }
    oem->SubFontEntryNum = (WORD)rows;
    for (DWORD r = 0; r < rows; r++)
        oem->SubTTFontNameNumber[r] = OemDevFontNameNumber(oem->SubTTFontName[r]);
    CloseXLFontLibrary(&lib);
}

void FillTrayMediaDefaults(const ModelInfo *model)
{
    OEMDEV *oem = &g_DefaultOemDev;
    const OptionEntry *list = model ? model->InTrayList : NULL;
    if (!list)
        return;
    // The automatic tray has its own record, PTInfoAuto, and must not take one of the per-tray
    // slots.
    INT32 autoId = AutoTrayId();
    DWORD slot = 0;
    // i runs over the list and slot over the records. With the list automatic, tray A, tray B, the
    // trays land in slots 0 and 1. Slots beyond the last tray are not touched.
    for (DWORD i = 0; slot < TRAY_RECORD_COUNT; i++) {
        const InTrayEntry *tray = (const InTrayEntry *)OptionListAt(list, sizeof(InTrayEntry), i);
        // The list ends at a null entry or at one with an empty keyword, whichever comes first.
        if (!tray || !tray->head.szKeyword[0])
            break;
        if (tray->head.nId == autoId)
            continue;
        PTInfo &info = oem->PTInfoEach[slot++];
        memset(info.szKey, 0, sizeof info.szKey);
        // Copies the full width of the key field, so szKeyword must be at least as long as szKey.
        memcpy(info.szKey, tray->head.szKeyword, sizeof info.szKey);
        info.nValue = tray->head.nId;
        info.nPaperType2 = oem->nMediaType;
        info.nPaperWeight = oem->PTInfoAuto.nPaperWeight;
        info.nPaperColor = oem->PTInfoAuto.nPaperColor;
        info.nPaperPrePunched = oem->PTInfoAuto.nPaperPrePunched;
    }
}

void SelectCoverOptionLists(const ModelInfo *model)
{
    if (!model)
        return;
    // 1: covers printed by the driver; 4: covers done by the printer.
    g_DefaultOemDev.nFrontCoverMode = model->FCoverPrint ? 1 : 4;
    g_DefaultOemDev.nBackCoverMode = model->BCoverPrint ? 1 : 4;
}

void SetDefaultDeviceOption(PddFile *file, LPCSTR paperName)
{
    DeviceOption *o = &g_DefaultDeviceOption;
    PddPaperRecord paper;
    // Zero serves as "not given" in the loop below, so a default whose id is 0 does not change the
    // trays either.
    INT32 code = 0, type = 0, weight = 0, color = 0, punched = 0;
    if (!ReadPaperSizeRecord(file, paperName, &code, (BYTE *)&paper))
        code = 0;
    ReadDefaultId(file, "MediaType", &type);
    ReadDefaultId(file, "MediaWeight", &weight);
    ReadDefaultId(file, "MediaColor", &color);
    if (ReadDefaultId(file, "MediaPrePunched", &punched))
        punched &= 0xFF;
    // Every tray gets the same paper and media; the file's defaults are not kept per tray here.
    for (TrayPaperRecord &t : o->trays) {
        if (code)
            t.PaperSize = (SHORT)code;
        if (type)
            t.PaperType = (SHORT)type;
        if (weight)
            t.PaperWeight = (SHORT)weight;
        if (color)
            t.PaperColor = (SHORT)color;
        if (punched)
            t.PaperPrePunched = (BYTE)punched;
    }
    INT32 v;
    // Unlike the tray values, an id of 0 given by the file is stored here, since the result of the
    // read decides and not the value.
    if (ReadDefaultId(file, "AutoAcquisition", &v))
        o->AutoAcquisition = (SHORT)v;
    if (ReadDefaultId(file, "EMFSpool", &v))
        o->EMFSpool = (SHORT)v;
    if (ReadDefaultId(file, "EncryptionKey", &v))
        o->EncryptionKey = (SHORT)v;
}
