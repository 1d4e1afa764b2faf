// Readers of ModelInfo's scalar fields: the feature flags of "FeatureSetting", the device facts
// of "DevInfo", the machine table, the paper-figure kind and the language id.
#include "model_info.h"

#include <stdlib.h>
#include <string.h>
#include "key_index.h"

namespace {

// How a FeatureSetting value sets its field.
enum FeatureRule : BYTE {
    FR_EQUAL,        // 1 when the value is the row's text, else 0
    FR_NOT_EQUAL,    // 0 when the value is the row's text, else 1
    FR_TYPE,         // n for "TYPE<n>", n = 1..255 without sign or leading zeros; else 1
    FR_OHP_OP,       // the current OHP_Interleave, then Enable 1 / Disable 0
    FR_SMOOTHING,    // Enable, or Enable_JALocale on a Japanese user locale (user interface only)
    FR_PJL_VERSION,  // a decimal number kept when positive
    FR_EDIT_LINES,   // a decimal number limited to 20..256
    FR_count
};

struct FeatureRow {
    const char *key;
    FeatureRule rule;
    const char *text;
    WORD field;      // offset in ModelInfo of the DWORD the row sets
};

#define MI(f) (WORD) offsetof(ModelInfo, f)
#define E(key) {#key, FR_EQUAL, "Enable", MI(key)}
#define ND(key) {#key, FR_NOT_EQUAL, "Disable", MI(key)}
#define DRV(key) {#key, FR_EQUAL, "Driver", MI(key)}
#define TYPE(key) {#key, FR_TYPE, NULL, MI(key)}

// key | rule | text | field; a key may set several fields.
const FeatureRow kFeatureRows[] = {
    ND(SeparatePagePrint), {"SeparatePagePrint", FR_EQUAL, "Driver", MI(SeparatePageByDriver)},
    ND(Separator_HostName), ND(Separator_AccessNum),
    E(OHP_Interleave), {"OHP_Interleave_op", FR_OHP_OP, NULL, MI(OHP_Interleave_op)},
    ND(Dlg_ColorAdjust), {"Dlg_ColorAdjust", FR_TYPE, NULL, MI(Dlg_ColorAdjustType)},
    E(ColorSeparation), E(TonerSave), E(Point4Character), E(DiminBarcode), E(ImageCompression),
    E(QualityOption), E(Dnst_TonerSave), E(Dnst_DraftPrint),
    {"Smoothing", FR_SMOOTHING, "Enable", MI(Smoothing)},
    E(Smoothing_op), E(Thinning), E(Thinning_op), E(EdgeType), E(EdgeType_op), E(PatternQuality),
    {"ColorProfileSource", FR_EQUAL, "WebLink", MI(ColorProfileSource)},
    E(ColorAdjustIccProf), TYPE(Dlg_ColorSetting),
    E(PaperOption1), E(PaperOption2), E(Poster), E(PerPageSetting), E(PICover), E(MediaTypeDetail),
    E(MediaWeight), E(MediaColor), E(MediaPrePunched), E(JobOffset), E(BoxSave), E(Engine2in1), E(Chapter),
    DRV(BookletPrint), {"BindingEdge", FR_EQUAL, "4Bind", MI(BindingEdge)},
    E(BindingShift), E(ImageShift), E(ImageShift_SwitchSetup), E(Staple), E(HolePunch), E(CenterStaple),
    E(CenterErase), E(Folding), E(AdhesiveBind), E(Trim), E(DivideOutput), E(OutputTray), E(OutputOrder),
    E(PileMode), E(Tandem), E(PerfectBinding), E(TABImageShift), E(PaperArrangement), E(PPS_PaperSrc),
    E(PPS_MediaType), E(PPS_Staple), E(PPS_FinishStapling), E(PPS_HolePunch), E(PPS_TabPaper),
    E(PPS_TabPosition), E(PPS_TabPaperSetting),
    E(Dlg_MediaType_DevStatus), E(PPS_InsertPage), E(PPS_PunchSetting), E(PPS_StapleSetting),
    {"Overlay_DlgType", FR_EQUAL, "SoftOverlay", MI(Overlay_DlgType)},
    E(HeaderFooter), E(NumberDlg_Type), E(NumberDlg_Color), E(CopyProtect), E(Overlay),
    TYPE(PrinterOverlay_MgrType), E(DateTimePage),
    {"HeaderFooterNumber", FR_EQUAL, "HeaderFooter", MI(HeaderFooterNumber_HF)},
    {"HeaderFooterNumber", FR_EQUAL, "Number", MI(HeaderFooterNumber_Num)},
    TYPE(CopyProtect_DlgType), TYPE(DateTimePage_DlgType), TYPE(HeaderFooter_DlgType),
    {"2Color", FR_EQUAL, "Enable", MI(TwoColor)},
    E(GlossyMode), E(EMFSpool), E(UserAuthentication), E(AccountTrack), E(PaperSourceTraySetting),
    E(PrintPosition), E(LkglassWebConnect), E(LkglassDataAdmin), E(LkglassPrnComplete), E(FirstSheetAll),
    E(HardSecurityMode), E(UserData), E(ExcelJobCtrl), E(RectOutMode), E(EncryptionKey),
    E(MediaTypeInfo), E(Paper_L_LargerThan_W), E(VerifyAuthentic), TYPE(CustomPaperType),
    DRV(ImageShiftPrint), DRV(FCoverPrint), DRV(BCoverPrint), DRV(OHPPrint),
    E(AuthenticationServerSetting), E(AuthenticationVerify), ND(PublicUserAuthentication),
    {"UserAuthentication", FR_EQUAL, "Enable", MI(UserAuthentication2)},
    E(AccountTrackSetting), E(MultiDepartmentMng), E(EmailNotify), E(TreeDomainName), E(ExpenseCode),
    E(ExpenseCodePassword), TYPE(Watermark_DrawType), TYPE(Dlg_MediaType), E(InterimAuthenticSetting),
    {"VZPJLVer", FR_PJL_VERSION, NULL, MI(VZPJLVer)},
    {"PPS_LVEditLines", FR_EDIT_LINES, NULL, MI(PPS_LVEditLines)},
    E(UseDeviceLinkProfile),
};

#undef E
#undef ND
#undef DRV
#undef TYPE

// Fields that are not 0 before the section is read (and when it is missing).
const struct {
    WORD field;
    DWORD value;
} kFeatureDefaults[] = {
    {MI(Dlg_MediaType_DevStatus), 1}, {MI(PPS_LVEditLines), 20}, {MI(MediaTypeInfo), 1},
    {MI(VerifyAuthentic), 1},         {MI(Separator_HostName), 1}, {MI(Separator_AccessNum), 1},
    {MI(PublicUserAuthentication), 1},
};

#define EDIT_LINES_MIN 20
#define EDIT_LINES_MAX 256
#define TYPE_MAX 255
#define COUNTRY_JAPAN 81

inline void PutDword(ModelInfo *model, WORD field, DWORD value) { memcpy((BYTE *)model + field, &value, sizeof value); }

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "TYPE<n>" with n = 1..255 written without sign or leading zeros gives n; any other text 1.
DWORD TypeNumber(LPCSTR value)
{
    static const char kPrefix[] = "TYPE";
    char prefix[sizeof kPrefix] = {};
    size_t len = strlen(value);
    if (len <= 4 || len > 7)
        return 1;
    memcpy(prefix, value, 4);
    if (!PddKeyEqual(prefix, kPrefix) || value[4] == '0')
        return 1;
    DWORD n = 0;
    for (const char *p = value + 4; *p; p++) {
        if (!IsDigit(*p))
            return 1;
        n = n * 10 + (DWORD)(*p - '0');
    }
    return n <= TYPE_MAX ? n : 1;
}

// The country code of the user's default locale, 0 when it cannot be had.
int UserCountryCode()
{
    WCHAR text[32] = {};
    if (GetLocaleInfoW(GetUserDefaultLCID(), LOCALE_ICOUNTRY, text, 32) <= 0)
        return 0;
    char narrow[32] = {};
    for (int i = 0; i < 31 && text[i]; i++)
        narrow[i] = text[i] < 0x80 ? (char)text[i] : '?';
    return PddParseInt(narrow);
}

struct FeatureContext {
    ModelInfo *model;
    DWORD options;
};

DWORD FeatureValue(const FeatureRow &row, LPCSTR value, const FeatureContext &ctx)
{
    switch (row.rule) {
    case FR_EQUAL:
        return PddKeyEqual(value, row.text) ? 1 : 0;
    case FR_NOT_EQUAL:
        return PddKeyEqual(value, row.text) ? 0 : 1;
    case FR_TYPE:
        return TypeNumber(value);
    case FR_OHP_OP:
        if (PddKeyEqual(value, "Enable"))
            return 1;
        return PddKeyEqual(value, "Disable") ? 0 : ctx.model->OHP_Interleave;
    case FR_SMOOTHING:
        if (PddKeyEqual(value, row.text))
            return 1;
        return (ctx.options & MODEL_READ_JA_LOCALE) && PddKeyEqual(value, "Enable_JALocale") &&
               UserCountryCode() == COUNTRY_JAPAN;
    case FR_PJL_VERSION: {
        int n = PddParseInt(value);
        return n > 0 ? (DWORD)n : 0;
    }
    case FR_EDIT_LINES: {
        long n = strtol(value, NULL, 10);
        return (DWORD)(n < EDIT_LINES_MIN ? EDIT_LINES_MIN : n > EDIT_LINES_MAX ? EDIT_LINES_MAX : n);
    }
    default:
        return 0;
    }
}

void ApplyFeature(void *context, LPCSTR key, LPCSTR value)
{
    static const KeyIndex<ARRAYSIZE(kFeatureRows)> index(kFeatureRows);
    const FeatureContext &ctx = *(const FeatureContext *)context;
    for (WORD r = index.First(key); r != index.kNone; r = index.Next(r))
        PutDword(ctx.model, kFeatureRows[r].field, FeatureValue(kFeatureRows[r], value, ctx));
}

// DevInfo: numbers, a few coded texts and the PDL version.
enum DevInfoRule : BYTE { DR_INT, DR_RATE_UNIT, DR_TRUE_FLAG, DR_PDL_TYPE, DR_ENCRYPTION, DR_DMCOLOR, DR_count };

struct DevInfoRow {
    const char *key;
    DevInfoRule rule;
    WORD field;
};

// key | rule | field
const DevInfoRow kDevInfoRows[] = {
    {"PrintRatePPM", DR_INT, MI(PrintRatePPM)},
    {"PrintRate", DR_INT, MI(PrintRate)},
    {"PrintRateUnit", DR_RATE_UNIT, MI(PrintRateUnit)},
    {"PrintableWidth", DR_INT, MI(PrintableWidth)},
    {"Staple", DR_TRUE_FLAG, MI(DevStaple)},
    {"ColorDevice", DR_TRUE_FLAG, MI(ColorDevice)},
    {"PDLType", DR_PDL_TYPE, MI(PdlVersionMajor)},
    {"MachineEncryption", DR_ENCRYPTION, MI(MachineEncryption)},
    {"dmColor", DR_DMCOLOR, MI(DmColor)},
};

// Coded texts of DevInfo: the row's code when the value matches, else the kind's fallback.
const struct {
    DevInfoRule rule;
    const char *text;
    BYTE code;
} kDevInfoCodes[] = {
    {DR_RATE_UNIT, "CPS", 2}, {DR_RATE_UNIT, "LPM", 3}, {DR_RATE_UNIT, "IPM", 4},
    {DR_ENCRYPTION, "AES", 1}, {DR_DMCOLOR, "DMCOLOR_COLOR", 1},
};

BYTE DevInfoCode(DevInfoRule rule, LPCSTR value)
{
    for (const auto &row : kDevInfoCodes)
        if (row.rule == rule && PddKeyEqual(value, row.text))
            return row.code;
    return rule == DR_RATE_UNIT ? 1 : 2;
}

// Major number at the first digit; minor at the next digit after that position.
void ParsePdlType(LPCSTR value, ModelInfo *model)
{
    WORD major = 0, minor = 0;
    const char *p = value;
    while (*p && !IsDigit(*p))
        p++;
    if (*p) {
        major = (WORD)PddParseInt(p++);
        while (*p && !IsDigit(*p))
            p++;
        if (*p)
            minor = (WORD)PddParseInt(p);
    }
    model->PdlVersionMajor = major;
    model->PdlVersionMinor = minor;
}

void ApplyDevInfo(void *context, LPCSTR key, LPCSTR value)
{
    static const KeyIndex<ARRAYSIZE(kDevInfoRows)> index(kDevInfoRows);
    ModelInfo *model = (ModelInfo *)context;
    BYTE *base = (BYTE *)model;
    for (WORD r = index.First(key); r != index.kNone; r = index.Next(r)) {
        const DevInfoRow &row = kDevInfoRows[r];
        switch (row.rule) {
        case DR_INT: {
            INT32 n = PddParseInt(value);
            memcpy(base + row.field, &n, sizeof n);
            break;
        }
        case DR_TRUE_FLAG:
            PutDword(model, row.field, PddKeyEqual(value, "TRUE") ? 1 : 0);
            break;
        case DR_PDL_TYPE:
            ParsePdlType(value, model);
            break;
        default:
            base[row.field] = DevInfoCode(row.rule, value);
            break;
        }
    }
}

void ApplyPaperFigure(void *context, LPCSTR key, LPCSTR value)
{
    if (PddKeyEqual(key, "FigureType") && PddKeyEqual(value, "MFP"))
        ((ModelInfo *)context)->PaperFigureMfp = 1;
}

// Copies a fixed field of the file into a terminated text of at most `keep` characters.
void CopyField(char *dest, const char *field, size_t fieldSize, size_t keep)
{
    size_t n = strnlen(field, fieldSize < keep ? fieldSize : keep);
    memcpy(dest, field, n);
    dest[n] = '\0';
}

// The list of a section: its count block, when the section and its header are there.
BOOL ReadSectionCounts(PddFile *file, LPCSTR name, PddCountBlock *counts)
{
    DWORD at = PddFindSection(file, name);
    PddSection header;
    if (!PddReadSectionHeader(file, at, &header))
        return FALSE;
    memset(counts, 0, sizeof *counts);
    PddReadCountBlock(file, at + PDD_COUNT_BLOCK_AT, counts);
    return TRUE;
}

// A count the file supplies, read as signed and bounded by what the file can hold.
DWORD BoundedCount(PddFile *file, DWORD offset, DWORD count, DWORD size)
{
    if (offset == 0 || (INT32)count <= 0)
        return 0;
    return PddBoundCount(file, offset, count, size);
}

// budget: the attributes the file can still hold. In a sound file each machine's attributes lie
// in a run of their own, so all of them together fit in the file; a damaged file whose machines
// all claim one long run (a count and offset repeated, or runs that overlap) would otherwise ask
// for a copy of that run per machine, memory growing with the square of the file's size.
void ReadMachine(PddFile *file, DWORD headAt, MachineEntry *entry, DWORD *budget)
{
    PddMachineHead head = {};
    if (headAt == 0 || PddRead(file, &head, sizeof head, headAt) <= 0)
        return;
    CopyField(entry->szName, head.szName, sizeof head.szName, 15);
    DWORD count = BoundedCount(file, head.dwFirstAttr, head.dwAttrCount, sizeof(MachineAttr));
    if (count > *budget)
        count = *budget;
    *budget -= count;
    MachineAttr *attrs = (MachineAttr *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, (count + 1) * sizeof(MachineAttr));
    if (!attrs)
        return;
    entry->dwAttrCount = count + 1;
    entry->pAttrs = attrs;
    for (DWORD j = 0; j < count; j++) {
        MachineAttr raw = {};
        PddRead(file, &raw, sizeof raw, head.dwFirstAttr + j * (DWORD)sizeof raw);
        CopyField(attrs[j].szKey, raw.szKey, sizeof raw.szKey, 15);
        CopyField(attrs[j].szValue, raw.szValue, sizeof raw.szValue, 15);
    }
}

}  // namespace

ModelInfo *g_pModelInfo;

BOOL PddPrefixEqualNoCase(LPCSTR a, LPCSTR b)
{
    for (; *a && *b; a++, b++) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z')
            x = (char)(x - 32);
        if (y >= 'a' && y <= 'z')
            y = (char)(y - 32);
        if (x != y)
            return FALSE;
    }
    return TRUE;
}

const MachineAttr *FindMachineAttr(const MachineEntry *machine, LPCSTR prefix)
{
    size_t n = strlen(prefix);
    for (DWORD a = 0; machine->pAttrs && a < machine->dwAttrCount && machine->pAttrs[a].szKey[0]; a++) {
        const char *key = machine->pAttrs[a].szKey;
        if (strnlen(key, sizeof machine->pAttrs[a].szKey) >= n && PddPrefixEqualNoCase(key, prefix))
            return &machine->pAttrs[a];
    }
    return NULL;
}

BOOL PddWalkKeyValueRows(PddFile *file, LPCSTR section, DWORD valueBytes, PddKeyValueProc fn, void *context)
{
    PddCountBlock counts;
    if (!fn || !valueBytes || valueBytes > PDD_KEY_VALUE_LONG || !ReadSectionCounts(file, section, &counts))
        return FALSE;
    DWORD headAt = 0;
    if (counts.dwIndex)
        PddReadU32(file, counts.dwIndex, &headAt);
    PddKeyValueHead head = {};
    if (headAt)
        PddRead(file, &head, sizeof head, headAt);
    // Only rows that lie whole inside the file are read; a count or offset beyond it reads fewer
    // or none.
    const DWORD rowBytes = PDD_KEY_FIELD + valueBytes;
    DWORD count = BoundedCount(file, head.dwFirst, head.dwCount, rowBytes);
    for (DWORD i = 0; i < count; i++) {
        char row[PDD_KEY_FIELD + PDD_KEY_VALUE_LONG] = {};
        PddRead(file, row, rowBytes, head.dwFirst + i * rowBytes);
        // A key or value that fills its field ends there.
        char key[PDD_KEY_FIELD + 1], value[PDD_KEY_VALUE_LONG + 1];
        CopyField(key, row, PDD_KEY_FIELD, PDD_KEY_FIELD);
        CopyField(value, row + PDD_KEY_FIELD, valueBytes, valueBytes);
        fn(context, key, value);
    }
    return TRUE;
}

BOOL PddWalkKeyValues(PddFile *file, LPCSTR section, PddKeyValueProc fn, void *context)
{
    return PddWalkKeyValueRows(file, section, sizeof(PddKeyValueRecord) - PDD_KEY_FIELD, fn, context);
}

namespace {

struct KeyValueSearch {
    LPCSTR key;
    char value[PDD_KEY_VALUE_LONG + 1];
    BOOL found;
};

void KeepMatchingValue(void *context, LPCSTR key, LPCSTR value)
{
    KeyValueSearch *search = (KeyValueSearch *)context;
    if (!PddKeyEqual(key, search->key))
        return;
    lstrcpynA(search->value, value, sizeof search->value);
    search->found = TRUE;
}

}  // namespace

BOOL PddReadKeyValue(PddFile *file, LPCSTR section, LPCSTR key, LPSTR dest, DWORD cbDest)
{
    if (!key || !dest || !cbDest) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    KeyValueSearch search = {key, {}, FALSE};
    if (!PddWalkKeyValueRows(file, section, PDD_KEY_VALUE_LONG, KeepMatchingValue, &search) || !search.found) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    lstrcpynA(dest, search.value, (int)(cbDest < sizeof search.value ? cbDest : sizeof search.value));
    return TRUE;
}

void ReadFeatureSettings(PddFile *file, ModelInfo *model, DWORD options)
{
    if (!model)
        return;
    for (const auto &d : kFeatureDefaults)
        PutDword(model, d.field, d.value);
    FeatureContext ctx = {model, options};
    PddWalkKeyValues(file, "FeatureSetting", ApplyFeature, &ctx);
}

void ReadDevInfo(PddFile *file, ModelInfo *model)
{
    if (model)
        PddWalkKeyValues(file, "DevInfo", ApplyDevInfo, model);
}

void ReadMachineInfo(PddFile *file, ModelInfo *model)
{
    PddCountBlock counts;
    if (!model || !ReadSectionCounts(file, "MachineInfo", &counts))
        return;
    DWORD count = BoundedCount(file, counts.dwIndex, counts.dwCount, sizeof(DWORD));
    // The table ends at the first machine without a name (its head missing, outside the file or
    // named ""): every reader of the table stops there, so nothing after it is read or kept. A
    // damaged count would otherwise make an entry of every four bytes of the file.
    auto headAt = [&](DWORD i) {
        DWORD at = 0;
        PddReadU32(file, counts.dwIndex + i * (DWORD)sizeof(DWORD), &at);
        return at;
    };
    DWORD named = 0;
    for (; named < count; named++) {
        PddMachineHead head = {};
        DWORD at = headAt(named);
        if (at == 0 || PddRead(file, &head, sizeof head, at) <= 0 || head.szName[0] == '\0')
            break;
    }
    MachineEntry *table = (MachineEntry *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, (named + 1) * sizeof(MachineEntry));
    if (!table)
        return;
    model->MachineTable = table;
    model->MachineCount = named + 1;
    DWORD budget = PddBoundCount(file, 0, 0xFFFFFFFFu, sizeof(MachineAttr));
    for (DWORD i = 0; i < named; i++)
        ReadMachine(file, headAt(i), &table[i], &budget);
}

void ReadPaperSizeFigure(PddFile *file, ModelInfo *model)
{
    if (!model)
        return;
    model->PaperFigureMfp = 0;
    PddWalkKeyValues(file, "PaperSizeFigure", ApplyPaperFigure, model);
}

void ReadLanguageId(PddFile *file, ModelInfo *model)
{
    PddCountBlock counts;
    if (!model || !ReadSectionCounts(file, "Country", &counts))
        return;
    DWORD recordAt = 0;
    if (counts.dwIndex)
        PddReadU32(file, counts.dwIndex, &recordAt);
    DWORD record[2] = {};
    if (recordAt && PddRead(file, record, sizeof record, recordAt) > 0)
        model->LanguageId = record[0];
}
