// The list sections (per-page lists, overlay forms, watermarks and their order) and the device
// sections of a settings document.
#include "settings_doc.h"

#include <limits.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <initializer_list>
#include "custom_paper_list.h"
#include "device_option_defs.h"
#include "edit_rules.h"
#include "media_type_lists.h"
#include "option_list.h"
#include "option_list_read.h"
#include "page_range.h"
#include "per_page_edit.h"
#include "per_page_model.h"
#include "ui_startup.h"
#include "watermark_store.h"
#include "entered_text.h"

namespace {

#define SDOC_KEY_CHARS 64
#define SDOC_RECORD_MAX 1040          // the largest record carried key by key: a form row

// Fields of an indexed record: each key a format that takes the record's 1-based index.
#define FIELD(key, type, member, kind) {key, (WORD)offsetof(type, member), (WORD)sizeof(((type *)0)->member), kind}

const KeyedField kEntryFields[] = {
    FIELD("ISPerPage%u.szPageNumber", PerPageEntry, szPageNumber, OFK_WCHARS),
    FIELD("ISPerPage%u.nPrintType", PerPageEntry, nPrintType, OFK_I32),
    FIELD("ISPerPage%u.nPaperSource", PerPageEntry, nPaperSource, OFK_I32),
    FIELD("ISPerPage%u.nStaple", PerPageEntry, nStaple, OFK_I16),
    FIELD("ISPerPage%u.nHolePunch", PerPageEntry, nHolePunch, OFK_I16),
    FIELD("ISPerPage%u.fgStapleEnd", PerPageEntry, fgStapleEnd, OFK_I32),
    FIELD("ISPerPage%u.fgUseTabPaper", PerPageEntry, fgUseTabPaper, OFK_I32),
    FIELD("ISPerPage%u.TabText.szText", PerPageEntry, TabText.szText, OFK_WCHARS),
    FIELD("ISPerPage%u.TabText.nTabPos", PerPageEntry, TabText.nTabPos, OFK_I32),
    FIELD("ISPerPage%u.TabText.nOrient", PerPageEntry, TabText.nOrient, OFK_I32),
    FIELD("ISPerPage%u.TabText.nPositionV", PerPageEntry, TabText.nPositionV, OFK_I32),
    FIELD("ISPerPage%u.TabText.nPositionH", PerPageEntry, TabText.nPositionH, OFK_I32),
    FIELD("ISPerPage%u.TabText.szFontName", PerPageEntry, TabText.szFontName, OFK_WCHARS),
    FIELD("ISPerPage%u.TabText.nStyle", PerPageEntry, TabText.nStyle, OFK_I32),
    FIELD("ISPerPage%u.TabText.dwSize", PerPageEntry, TabText.dwSize, OFK_I32),
    FIELD("ISPerPage%u.TabText.nRealTabPos", PerPageEntry, TabText.nRealTabPos, OFK_I32),
    FIELD("ISPerPage%u.nIndex", PerPageEntry, nIndex, OFK_I32),
    {NULL, 0, 0, OFK_next},
};

// A list's own keys besides its count.
const KeyedField kListFields[] = {
    FIELD("InterSheetListName", InterSheetListRec, InterSheetListName, OFK_WCHARS),
    {NULL, 0, 0, OFK_next},
};

const KeyedField kTabPaperFields[] = {
    FIELD("TabPaper.nPaperSize", InterSheetListRec, TabPaper.nPaperSize, OFK_I32),
    FIELD("TabPaper.sizPaper.cx", InterSheetListRec, TabPaper.sizPaper.cx, OFK_I32),
    FIELD("TabPaper.sizPaper.cy", InterSheetListRec, TabPaper.sizPaper.cy, OFK_I32),
    FIELD("TabPaper.ofsHorzTab", InterSheetListRec, TabPaper.ofsHorzTab, OFK_I32),
    FIELD("TabPaper.nNumberOfTab", InterSheetListRec, TabPaper.nNumberOfTab, OFK_I32),
    FIELD("TabPaper.nSpaceAbove", InterSheetListRec, TabPaper.nSpaceAbove, OFK_I32),
    FIELD("TabPaper.nSpaceBelow", InterSheetListRec, TabPaper.nSpaceBelow, OFK_I32),
    FIELD("TabPaper.nGap", InterSheetListRec, TabPaper.nGap, OFK_I32),
    FIELD("TabPaper.nTextPosition", InterSheetListRec, TabPaper.nTextPosition, OFK_I32),
    {NULL, 0, 0, OFK_next},
};

const KeyedField kFormFileFields[] = {
    FIELD("Form%u.szPath", FormRow, szPath, OFK_WCHARS),
    {NULL, 0, 0, OFK_next},
};

// The form number's key sits beside the two names of a device form.
const KeyedField kDeviceFormFields[] = {
    FIELD("Form%u.szFname", FormRow, device.szFname, OFK_CHARS),
    FIELD("Form%u.szFormName", FormRow, device.szFormName, OFK_CHARS),
    FIELD("Form%u.nNumber", FormRow, device.nNumber, OFK_U32),
    {NULL, 0, 0, OFK_next},
};

const KeyedField kOrderFields[] = {
    FIELD("WMOrder%u.bPublic", WMOrder, bPublic, OFK_I32),
    FIELD("WMOrder%u.szName", WMOrder, szName, OFK_WCHARS),
    {NULL, 0, 0, OFK_next},
};

// Tray n's keys (the record's offsets are those of the first tray; trays are 48 bytes apart).
const KeyedField kTrayFields[] = {
    FIELD("PaperSize%u", TrayPaperRecord, PaperSize, OFK_I16),
    FIELD("PaperDir%u", TrayPaperRecord, PaperDir, OFK_I16),
    FIELD("PaperType%u", TrayPaperRecord, PaperType, OFK_I16),
    FIELD("PaperWeight%u", TrayPaperRecord, PaperWeight, OFK_I16),
    FIELD("PaperColor%u", TrayPaperRecord, PaperColor, OFK_I16),
    FIELD("PaperPrePunched%u", TrayPaperRecord, PaperPrePunched, OFK_U8),
    {NULL, 0, 0, OFK_next},
};

const KeyedField kAcquisitionFields[] = {
    FIELD("AutoAcquisition", DeviceOption, AutoAcquisition, OFK_I16),
    FIELD("CustomAcquisition", DeviceOption, DestCustomize, OFK_U8),
    FIELD("IPAddress", DeviceOption, IPAddress, OFK_WCHARS),
    {NULL, 0, 0, OFK_next},
};

const KeyedField kInitialFields[] = {
    FIELD("EMFSpool", DeviceOption, EMFSpool, OFK_I16),
    FIELD("DisplayConstMsg", DeviceOption, DisplayConstMsg, OFK_I16),
    FIELD("UseServerForm", DeviceOption, UseServerForm, OFK_I16),
    FIELD("FirstSheetAll", DeviceOption, FirstSheetAll, OFK_I16),
    FIELD("HardSecurityMode", DeviceOption, HardSecurityMode, OFK_I16),
    {NULL, 0, 0, OFK_next},
};

const KeyedField kLookglassFields[] = {
    FIELD("Lookglass", DeviceOption, Lookglass, OFK_U8),
    {NULL, 0, 0, OFK_next},
};

const KeyedField kPaperFields[] = {
    FIELD("name%u", CustomPaperEntry, szName, OFK_WCHARS),
    FIELD("width%u", CustomPaperEntry, nWidth, OFK_I32),
    FIELD("length%u", CustomPaperEntry, nLength, OFK_I32),
    FIELD("image%u.left", CustomPaperEntry, nLeft, OFK_I32),
    FIELD("image%u.top", CustomPaperEntry, nTop, OFK_I32),
    FIELD("image%u.right", CustomPaperEntry, nRight, OFK_I32),
    FIELD("image%u.bottom", CustomPaperEntry, nBottom, OFK_I32),
    FIELD("paper%u", CustomPaperEntry, nCode, OFK_I16),
    FIELD("unit%u", CustomPaperEntry, nUnit, OFK_I16),
    {NULL, 0, 0, OFK_next},
};
#undef FIELD

static_assert(sizeof(FormRow) <= SDOC_RECORD_MAX && sizeof(DeviceOption) <= SDOC_RECORD_MAX &&
                  sizeof(PerPageEntry) <= SDOC_RECORD_MAX && sizeof(WMInfo) <= SDOC_RECORD_MAX,
              "records carried key by key");

// The keys of one record (index: the number its keys carry; prefix: a format of the index put
// before each key, for tables of key suffixes). Records of a packed array lie at any address
// (watermark records are 449 bytes), so the keys work on an aligned copy.
void RecordKeys(int mode, IniDoc *doc, LPCWSTR section, LPCSTR prefix, const KeyedField *fields, UINT index,
                void *record, size_t size, SdocResult *result)
{
    alignas(8) BYTE scratch[SDOC_RECORD_MAX];
    // Every record type is asserted to fit above; a caller's size beyond the copy reads nothing.
    if (!record || size > sizeof scratch)
        return;
    memcpy(scratch, record, size);
    WCHAR key[SDOC_KEY_CHARS];
    size_t stem = 0;
    if (prefix && !SdocAppendKey(key, ARRAYSIZE(key), &stem, prefix, index))
        stem = 0;
    for (const KeyedField *f = fields; f->key; f++) {
        size_t used = stem;
        if (SdocAppendKey(key, ARRAYSIZE(key), &used, f->key, index)) {
            SdocKeyW(mode, doc, section, key, scratch + f->offset, f->kind, f->size, result);
        } else {   // no key of the tables is that long
            result->failed = TRUE;
            result->lastError = ERROR_INVALID_PARAMETER;
        }
    }
    if (mode == SDOC_READ)
        memcpy(record, scratch, size);
}

BOOL Strict(const SdocResult *result) { return result->check && result->check->bWhole; }

// A list section a preset file may leave out as a whole.
BOOL OptionalSection(int mode, const IniDoc *doc, LPCWSTR section, const SdocResult *result)
{
    return mode == SDOC_READ && result->check && result->check->bListSectionsOptional && !IniFindSection(doc, section);
}

// A count key: written from `count`; read, a negative count is 0 and one above `max` is cut to it,
// and a missing one keeps `count`. A document that must be whole has its count refused instead:
// records cut off or never there would be lost or read as blanks.
DWORD CountKey(int mode, IniDoc *doc, LPCWSTR section, LPCSTR key, DWORD count, DWORD max, SdocResult *result)
{
    INT32 v = (INT32)count;
    SdocKey(mode, doc, section, key, &v, OFK_I32, sizeof v, result);
    if (mode == SDOC_WRITE)
        return count;
    if ((v < 0 || (DWORD)v > max) && Strict(result)) {
        WCHAR wkey[SDOC_KEY_CHARS];
        size_t used = 0;
        if (result->check->refusal.fault == SDF_NONE && SdocAppendKey(wkey, ARRAYSIZE(wkey), &used, key, 0)) {
            SdocRefuse(result->check, SDF_COUNT, section, wkey, IniFindKeyLine(doc, section, wkey));
            result->check->refusal.verdict = {SF_OUT_OF_RANGE, 0, (INT32)max};
        }
        result->failed = TRUE;
        result->lastError = ERROR_INVALID_DATA;
        return 0;
    }
    if (v < 0)
        return 0;
    return (DWORD)v < max ? (DWORD)v : max;
}

BOOL Gated(int mode, const BYTE *restore, int flag)
{
    return mode == SDOC_READ && (!restore || !restore[flag]);
}

BOOL BadArguments(int mode, IniDoc *doc, const void *data)
{
    if ((mode != SDOC_READ && mode != SDOC_WRITE) || !doc || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return TRUE;
    }
    return FALSE;
}

BOOL OutOfMemory(void)
{
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
}

// The lines of the first section of that name: a form row needs one key line at least, so no more
// rows are read than the section has lines.
DWORD SectionLines(const IniDoc *doc, LPCWSTR name)
{
    DWORD n = 0;
    const IniSection *s = IniFindSection(doc, name);
    for (const IniLine *l = s ? s->first : NULL; l; l = l->next)
        n++;
    return n;
}

// Reading a per-page list: marks the entries (1 to count) that its section names a key of, keys
// spelled as the writer spells them ("ISPerPage<n>.", n without leading zeroes). A list whose count
// is far above its keys then costs the keys it holds, not a lookup of every field of every entry;
// an entry without keys keeps the zeroes it was allocated with, as those lookups would leave it.
void MarkNamedEntries(const IniDoc *doc, LPCWSTR name, DWORD count, BYTE *named)
{
    static const char kStem[] = "ISPerPage";
    const IniSection *s = IniFindSection(doc, name);
    for (const IniLine *l = s ? s->first : NULL; l; l = l->next) {
        if (l->kind != INI_LINE_KEY)
            continue;
        LPCWSTR p = l->key;
        const char *c = kStem;
        while (*c && *p == (WCHAR)*c) {
            p++;
            c++;
        }
        if (*c || *p < '1' || *p > '9')
            continue;
        DWORD n = 0;
        while (*p >= '0' && *p <= '9' && n <= count)
            n = n * 10 + (DWORD)(*p++ - '0');
        if (*p == '.' && n <= count)
            named[n - 1] = 1;
    }
}

BOOL UsesFormFiles(void) { return g_pModelInfo && g_pModelInfo->Overlay_DlgType; }

}  // namespace

BOOL SdocInterSheet(int mode, IniDoc *doc, SettingsDocData *data, const BYTE *restore)
{
    if (BadArguments(mode, doc, data))
        return FALSE;
    if (Gated(mode, restore, ES_RESTORE_PER_PAGE))
        return TRUE;
    SdocResult result = {};
    result.check = data->check;
    for (UINT n = 1; n <= INTER_SHEET_LISTS; n++) {
        WCHAR section[32];
        wsprintfW(section, L"InterSheet%u", n);
        // The export leaves out the section of an absent list: it reads as an empty list.
        result.optional = mode == SDOC_READ && !IniFindSection(doc, section);
        InterSheetListRec *list = data->pInterSheet[n - 1];
        if (mode == SDOC_READ) {
            list = (InterSheetListRec *)GlobalAlloc(GPTR, sizeof *list);
            if (!list)
                return OutOfMemory();
            data->pInterSheet[n - 1] = list;
        } else if (!list) {
            continue;
        }
        SdocKey(mode, doc, section, "InterSheetListName", list->InterSheetListName, OFK_WCHARS,
                sizeof list->InterSheetListName, &result);
        DWORD count = list->pEntries ? list->ISPerPageNum : 0;
        count = CountKey(mode, doc, section, "ISPerPageNum", count, INTER_SHEET_ENTRIES_MAX, &result);
        if (mode == SDOC_READ) {
            list->ISPerPageNum = count;
            if (count) {
                list->pEntries = (PerPageEntry *)GlobalAlloc(GPTR, (size_t)count * sizeof(PerPageEntry));
                if (!list->pEntries) {
                    list->ISPerPageNum = 0;
                    return OutOfMemory();
                }
            }
        }
        BYTE named[INTER_SHEET_ENTRIES_MAX] = {};
        if (mode == SDOC_READ)
            MarkNamedEntries(doc, section, count, named);
        // An entry the list counts but names no key of reads as a blank entry.
        BOOL sectionOptional = result.optional;
        result.optional = TRUE;
        for (DWORD i = 0; i < count; i++) {
            if (mode == SDOC_WRITE || named[i])
                RecordKeys(mode, doc, section, NULL, kEntryFields, i + 1, &list->pEntries[i], sizeof(PerPageEntry),
                           &result);
        }
        result.optional = sectionOptional;
        RecordKeys(mode, doc, section, NULL, kTabPaperFields, 0, list, sizeof *list, &result);
    }
    return SdocFinish(&result);
}

BOOL SdocOverlay(int mode, IniDoc *doc, SettingsDocData *data, const BYTE *restore)
{
    if (BadArguments(mode, doc, data))
        return FALSE;
    if (Gated(mode, restore, ES_RESTORE_OVERLAY))
        return TRUE;
    static const WCHAR kSection[] = L"Overlay";
    SdocResult result = {};
    result.check = data->check;
    result.optional = OptionalSection(mode, doc, kSection, &result);
    DWORD count = data->pFormRows ? data->nFormRows : 0;
    // A row takes a line at least: a count beyond the section's lines names rows that are not there.
    // A whole document reads one row more, whose missing keys it is refused for.
    DWORD lines = mode == SDOC_READ ? SectionLines(doc, kSection) : count;
    count = CountKey(mode, doc, kSection, "FormListNum", count, Strict(&result) ? INT_MAX : lines, &result);
    if (mode == SDOC_READ && count > lines)
        count = lines + 1;
    if (mode == SDOC_READ) {
        data->pFormRows = NULL;
        data->nFormRows = 0;
        if (count) {
            data->pFormRows = (OvlFormRow *)LocalAlloc(LPTR, (size_t)count * sizeof(OvlFormRow));
            if (!data->pFormRows)
                return OutOfMemory();
            data->nFormRows = count;
        }
    }
    const KeyedField *fields = UsesFormFiles() ? kFormFileFields : kDeviceFormFields;
    for (DWORD i = 0; i < count; i++)
        RecordKeys(mode, doc, kSection, NULL, fields, i + 1, &data->pFormRows[i], sizeof(OvlFormRow), &result);
    return SdocFinish(&result);
}

BOOL SdocWatermarks(BOOL publicList, int mode, IniDoc *doc, SettingsDocData *data, const BYTE *restore)
{
    if (BadArguments(mode, doc, data))
        return FALSE;
    if (Gated(mode, restore, ES_RESTORE_WATERMARK) || (publicList && Gated(mode, restore, ES_RESTORE_WM_PUBLIC)))
        return TRUE;
    LPCWSTR section = publicList ? L"Watermark_Public" : L"Watermark_Private";
    WMInfo **records = publicList ? &data->pWmPublic : &data->pWmPrivate;
    DWORD *stored = publicList ? &data->nWmPublic : &data->nWmPrivate;
    SdocResult result = {};
    result.check = data->check;
    result.optional = OptionalSection(mode, doc, section, &result);
    DWORD count = *records ? *stored : 0;
    count = CountKey(mode, doc, section, "WMInfoCnt", count, publicList ? SDOC_PUBLIC_WM_MAX : SDOC_USER_WM_MAX,
                     &result);
    WMInfo *array = *records;
    if (mode == SDOC_READ) {
        array = NULL;
        if (count && !(array = (WMInfo *)LocalAlloc(LPTR, (size_t)count * sizeof(WMInfo))))
            return OutOfMemory();
    }
    for (DWORD i = 0; i < count; i++)
        RecordKeys(mode, doc, section, "WMInfo%u.", g_WmInfoFields, i + 1, &array[i], sizeof(WMInfo), &result);
    if (mode == SDOC_READ) {
        *records = array;
        *stored = count;
    }
    return SdocFinish(&result);
}

BOOL SdocWatermarkOrder(int mode, IniDoc *doc, SettingsDocData *data, const BYTE *restore)
{
    if (BadArguments(mode, doc, data))
        return FALSE;
    if (Gated(mode, restore, ES_RESTORE_WATERMARK))
        return TRUE;
    static const WCHAR kSection[] = L"Watermark_Order";
    SdocResult result = {};
    result.check = data->check;
    result.optional = OptionalSection(mode, doc, kSection, &result);
    DWORD count = data->pWmOrder ? data->nWmOrder : 0;
    count = CountKey(mode, doc, kSection, "WMOrderCnt", count, SDOC_WM_ORDER_MAX, &result);
    if (mode == SDOC_READ) {
        data->pWmOrder = NULL;
        data->nWmOrder = 0;
        if (count) {
            data->pWmOrder = (WMOrder *)LocalAlloc(LPTR, (size_t)count * sizeof(WMOrder));
            if (!data->pWmOrder)
                return OutOfMemory();
            data->nWmOrder = count;
        }
    }
    // The entry's key is not carried: a read entry has it empty.
    for (DWORD i = 0; i < count; i++)
        RecordKeys(mode, doc, kSection, NULL, kOrderFields, i + 1, &data->pWmOrder[i], sizeof(WMOrder), &result);
    return SdocFinish(&result);
}

BOOL SdocDeviceOptions(int mode, IniDoc *doc, SettingsDocData *data)
{
    if (BadArguments(mode, doc, data))
        return FALSE;
    static const WCHAR kSection[] = L"DeviceOption";
    DeviceOption *dev = &data->devOption;
    SdocResult result = {};
    result.check = data->check;
    DWORD count = CountKey(mode, doc, kSection, "OptionCount", dev->OptionCount, DEVICE_OPTION_MAX, &result);
    if (mode == SDOC_READ)
        dev->OptionCount = count;
    if (count > DEVICE_OPTION_MAX)
        count = DEVICE_OPTION_MAX;   // the record has room for no more values
    for (DWORD u = 1; u <= count; u++) {
        char key[SDOC_KEY_CHARS];
        snprintf(key, sizeof key, "Option%u", (unsigned)u);
        DWORD value = dev->Option[u - 1];
        SdocKey(mode, doc, kSection, key, &value, OFK_I32, sizeof value, &result);
        dev->Option[u - 1] = value;
    }
    return SdocFinish(&result);
}

BOOL SdocShortDeviceSection(int mode, IniDoc *doc, SettingsDocData *data, LPCWSTR section, const KeyedField *fields)
{
    if (BadArguments(mode, doc, data))
        return FALSE;
    SdocResult result = {};
    result.check = data->check;
    RecordKeys(mode, doc, section, NULL, fields, 0, &data->devOption, sizeof data->devOption, &result);
    return SdocFinish(&result);
}

BOOL SdocSourceTray(int mode, IniDoc *doc, SettingsDocData *data)
{
    if (BadArguments(mode, doc, data))
        return FALSE;
    SdocResult result = {};
    result.check = data->check;
    for (UINT n = 1; n <= TRAY_RECORD_COUNT; n++)
        RecordKeys(mode, doc, L"SourceTraySetting", NULL, kTrayFields, n, &data->devOption.trays[n - 1],
                   sizeof(TrayPaperRecord), &result);
    return SdocFinish(&result);
}

BOOL SdocInitialSetting(int mode, IniDoc *doc, SettingsDocData *data)
{
    return SdocShortDeviceSection(mode, doc, data, L"InitialSetting", kInitialFields);
}

BOOL SdocAcquisitionSetting(int mode, IniDoc *doc, SettingsDocData *data)
{
    return SdocShortDeviceSection(mode, doc, data, L"AcquistionSetting", kAcquisitionFields);
}

BOOL SdocLookglass(int mode, IniDoc *doc, SettingsDocData *data)
{
    return SdocShortDeviceSection(mode, doc, data, L"Lookglass", kLookglassFields);
}

BOOL SdocCustomPaper(int mode, IniDoc *doc, SettingsDocData *data)
{
    if (BadArguments(mode, doc, data))
        return FALSE;
    static const WCHAR kSection[] = L"CustomPaper";
    CustomPaperData *papers = &data->customPaper;
    SdocResult result = {};
    result.check = data->check;
    // The count is read whole, so that a large one is cut to the ten papers the record has room
    // for instead of wrapping in 16 bits; a negative count gives no papers.
    INT32 count = papers->PaperCount;
    count = (INT32)CountKey(mode, doc, kSection, "PaperCount", (DWORD)count, CUSTOM_PAPER_MAX, &result);
    if (mode == SDOC_READ)
        papers->PaperCount = (SHORT)count;
    for (INT32 n = 1; n <= count; n++)
        RecordKeys(mode, doc, kSection, NULL, kPaperFields, (UINT)n, &papers->entries[n - 1], sizeof(CustomPaperEntry),
                   &result);
    return SdocFinish(&result);
}

namespace {

// Notes a refused value of a list record: its key (record n's field) and line.
BOOL RefuseRecordValue(const IniDoc *doc, LPCWSTR section, LPCSTR prefix, UINT n, LPCSTR field,
                       const SettingVerdict &verdict, SdocRefusal *refusal, SdocFault fault = SDF_VALUE)
{
    WCHAR key[SDOC_KEY_CHARS];
    size_t used = 0;
    SdocCheck check = {};
    if (SdocAppendKey(key, ARRAYSIZE(key), &used, prefix, n) && SdocAppendKey(key, ARRAYSIZE(key), &used, field, 0))
        SdocRefuse(&check, fault, section, key, IniFindKeyLine(doc, section, key));
    check.refusal.verdict = verdict;
    if (refusal)
        *refusal = check.refusal;
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
}

// A key of a record the document goes with (`pattern` with the record's index `n`).
struct OtherKey {
    LPCSTR pattern;
    UINT n;
};

// The keys a refused value goes with, as a refusal names them: each with its line where the
// document holds it ("TabPaper.nPaperSize (line 537) and TabPaper.nNumberOfTab (line 541)").
void NameOtherKeys(const IniDoc *doc, LPCWSTR section, std::initializer_list<OtherKey> others, char *out, size_t cb)
{
    out[0] = 0;
    size_t i = 0, used = 0;
    for (const OtherKey &o : others) {
        WCHAR key[SDOC_KEY_CHARS];
        size_t at = 0;
        char name[SDOC_KEY_CHARS * 3] = {};
        if (!SdocAppendKey(key, ARRAYSIZE(key), &at, o.pattern, o.n) ||
            WideCharToMultiByte(CP_UTF8, 0, key, -1, name, sizeof name, NULL, NULL) <= 0)
            continue;
        const IniLine *line = IniFindKeyLine(doc, section, key);
        const char *join = i == 0 ? "" : i + 1 == others.size() ? " and " : ", ";
        int n = line ? snprintf(out + used, cb - used, "%s%s (line %lu)", join, name, (unsigned long)line->nLine)
                     : snprintf(out + used, cb - used, "%s%s", join, name);
        if (n < 0 || (size_t)n >= cb - used)
            break;
        used += (size_t)n;
        i++;
    }
}

// Record n's key refused as outside lo to hi, a range its record's other keys set: each is named
// with its line, since changing either side settles it.
BOOL RefuseRangeWith(const IniDoc *doc, LPCWSTR section, LPCSTR prefix, UINT n, INT32 lo, INT32 hi,
                     std::initializer_list<OtherKey> others, SdocRefusal *refusal)
{
    static const char *const kCount[] = {"", "two", "three"};
    char names[SETTING_NOTE_CHARS];
    NameOtherKeys(doc, section, others, names, sizeof names);
    SettingVerdict verdict = {SF_APART, lo, hi};
    snprintf(verdict.note, sizeof verdict.note, "outside the range %d to %d that goes with %.120s: the %s keys go together",
             (int)lo, (int)hi, names, kCount[others.size() < ARRAYSIZE(kCount) ? others.size() : 0]);
    return RefuseRecordValue(doc, section, prefix, n, "", verdict, refusal);
}

// TRUE when the document gives record n's key (a per-page entry's keys may be left out: the entry
// then keeps the zeroes it was read into).
bool Given(const IniDoc *doc, LPCWSTR section, LPCSTR pattern, UINT n)
{
    WCHAR key[SDOC_KEY_CHARS];
    size_t used = 0;
    return SdocAppendKey(key, ARRAYSIZE(key), &used, pattern, n) && IniFindKeyLine(doc, section, key);
}

// The keys of one record (`n` its index, 0 for none) that the document gives, each checked by its
// row of `table`. A value the dialog itself starts from (`start`'s, when given) passes: the
// dialogs write it back untouched. FALSE with the first refused key.
BOOL CheckRecordRows(const IniDoc *doc, LPCWSTR section, const KeyedField *fields, UINT n, const void *record,
                     const void *start, const SettingCheck *table, SdocRefusal *refusal)
{
    for (const KeyedField *f = fields; f->key; f++) {
        const SettingCheck *row = FindSectionCheck(table, f->key);
        const BYTE *at = (const BYTE *)record + f->offset;
        SettingVerdict verdict;
        if (!row || !Given(doc, section, f->key, n) ||
            (start && memcmp(at, (const BYTE *)start + f->offset, f->size) == 0) ||
            CheckSettingBytes(row, at, f->size, f->kind, NULL, &verdict))
            continue;
        return RefuseRecordValue(doc, section, f->key, n, "", verdict, refusal);
    }
    return TRUE;
}

BOOL CheckWatermarkRecords(const IniDoc *doc, LPCWSTR section, const WMInfo *records, DWORD count,
                           SdocRefusal *refusal)
{
    for (DWORD i = 0; records && i < count; i++) {
        SettingVerdict verdict;
        for (const SettingCheck *row = g_WmInfoChecks; row->key; row++)
            if (!CheckWmInfoField(&records[i], row, &verdict))
                return RefuseRecordValue(doc, section, "WMInfo%u.", i + 1, row->key, verdict, refusal);
    }
    return TRUE;
}

// The values the definition of a device option offers.
DWORD DevOptionValueCount(const DeviceOptionDef *def)
{
    return def && def->pValues ? OptionListCount(&def->pValues->head, sizeof(NamedOptionEntry)) : 0;
}

// The document's device options are this model's: as many as it defines, each value one of its
// option's values.
BOOL CheckDeviceOptions(const IniDoc *doc, const DeviceOption *dev, SdocRefusal *refusal)
{
    const DeviceOptionDef *defs = g_pDevOptionDefs;
    if (!defs)
        return TRUE;
    DWORD defined = 0;
    while (defs[defined].szKeyword[0])
        defined++;
    if (dev->OptionCount != defined)
        return RefuseRecordValue(doc, L"DeviceOption", "OptionCount", 0, "", {SF_OUT_OF_RANGE, (INT32)defined, (INT32)defined},
                                 refusal);
    for (DWORD u = 0; u < defined && u < DEVICE_OPTION_MAX; u++) {
        DWORD values = DevOptionValueCount(&defs[u]);
        if (values && dev->Option[u] >= values)
            return RefuseRecordValue(doc, L"DeviceOption", "Option%u", u + 1, "",
                                     {SF_OUT_OF_RANGE, 0, (INT32)values - 1}, refusal);
    }
    return TRUE;
}

// A tray's media as the device reports it: an id of the media lists, the value a tray has before
// the device was asked (the built-in record's), or the device's "none" (-1, 255 for pre-punched).
struct TrayColumn {
    const char *key;
    size_t offset, size;
    NamedOptionEntry *MediaTypeLists::*list;
    INT32 none;
};
#define TRAY_COLUMN(key, member, list, none) \
    {key, offsetof(TrayPaperRecord, member), sizeof(((TrayPaperRecord *)0)->member), &MediaTypeLists::list, none}
const TrayColumn kTrayColumns[] = {
    TRAY_COLUMN("PaperSize%u", PaperSize, sizes, -1),
    TRAY_COLUMN("PaperDir%u", PaperDir, orientations, -1),
    TRAY_COLUMN("PaperType%u", PaperType, types, -1),
    TRAY_COLUMN("PaperWeight%u", PaperWeight, weights, -1),
    TRAY_COLUMN("PaperColor%u", PaperColor, colours, -1),
    TRAY_COLUMN("PaperPrePunched%u", PaperPrePunched, holes, 255),
};
#undef TRAY_COLUMN

INT32 TrayValue(const TrayPaperRecord *tray, const TrayColumn &c)
{
    const BYTE *p = (const BYTE *)tray + c.offset;
    if (c.size == 1)
        return *p;
    SHORT v;
    memcpy(&v, p, sizeof v);
    return v;
}

BOOL CheckTrays(const IniDoc *doc, const DeviceOption *dev, SdocRefusal *refusal)
{
    const MediaTypeLists *lists = g_pMediaTypeLists;
    if (!lists)
        return TRUE;
    for (UINT n = 1; n <= TRAY_RECORD_COUNT; n++) {
        for (const TrayColumn &c : kTrayColumns) {
            const NamedOptionEntry *list = lists->*c.list;
            INT32 v = TrayValue(&dev->trays[n - 1], c);
            if (!list || v == c.none || v == TrayValue(&g_DefaultDeviceOption.trays[n - 1], c) ||
                OptionListFindId(&list->head, sizeof *list, v))
                continue;
            return RefuseRecordValue(doc, L"SourceTraySetting", c.key, n, "", {SF_NOT_LISTED, 0, 0}, refusal);
        }
    }
    return TRUE;
}

// Custom paper n's key refused for holding what earlier paper `earlier` has (`taken`: its code, its
// name), whose key is named with its line.
BOOL RefuseTakenEarlier(const IniDoc *doc, LPCSTR key, INT32 n, INT32 earlier, const char *taken, const char *what,
                        SdocRefusal *refusal)
{
    static const WCHAR kSection[] = L"CustomPaper";
    SettingVerdict verdict = {SF_APART, 0, 0};
    char other[SETTING_NOTE_CHARS];
    NameOtherKeys(doc, kSection, {{key, (UINT)earlier}}, other, sizeof other);
    snprintf(verdict.note, sizeof verdict.note, "%s, %.100s: each custom paper has a %s of its own", taken, other, what);
    return RefuseRecordValue(doc, kSection, key, (UINT)n, "", verdict, refusal);
}

// A custom paper as the Custom Paper Setting dialog makes one: a code of its own from 512 to 522,
// a size within the dialog's limits (not shorter than wide where the model wants that), a
// printable area inside the paper, millimetres or inches, a name of its own.
BOOL CheckCustomPaper(const IniDoc *doc, const CustomPaperData *papers, INT32 n, const CustomPaperLimits &limits,
                      SdocRefusal *refusal)
{
    static const WCHAR kSection[] = L"CustomPaper";
    const CustomPaperEntry &e = papers->entries[n - 1];
    const INT32 um = 100;   // the limits are in 0.1 mm, the record in 0.001 mm
    if (e.nCode < CUSTOM_PAPER_CODE_FIRST || e.nCode > CUSTOM_PAPER_CODE_LAST)
        return RefuseRecordValue(doc, kSection, "paper%u", (UINT)n, "",
                                 {SF_OUT_OF_RANGE, CUSTOM_PAPER_CODE_FIRST, CUSTOM_PAPER_CODE_LAST}, refusal);
    for (INT32 i = 1; i < n; i++) {
        if (papers->entries[i - 1].nCode != e.nCode)
            continue;
        return RefuseTakenEarlier(doc, "paper%u", n, i, "a paper code an earlier custom paper has", "code", refusal);
    }
    // The printable area lies inside the paper: its edges go with the paper's size and with the
    // edge facing them.
    const struct {
        const char *key;
        INT32 value, lo, hi;
        OtherKey other, second;
    } ranges[] = {
        {"width%u", e.nWidth, limits.minWidth * um, limits.maxWidth * um, {}, {}},
        {"length%u", e.nLength, limits.minLength * um, limits.maxLength * um, {}, {}},
        {"image%u.left", e.nLeft, 0, e.nWidth - 1, {"width%u", (UINT)n}, {}},
        {"image%u.right", e.nRight, e.nLeft + 1, e.nWidth, {"image%u.left", (UINT)n}, {"width%u", (UINT)n}},
        {"image%u.top", e.nTop, 0, e.nLength - 1, {"length%u", (UINT)n}, {}},
        {"image%u.bottom", e.nBottom, e.nTop + 1, e.nLength, {"image%u.top", (UINT)n}, {"length%u", (UINT)n}},
        {"unit%u", e.nUnit, 0, 1, {}, {}},
    };
    for (const auto &r : ranges) {
        if (r.value >= r.lo && r.value <= r.hi)
            continue;
        if (!r.other.pattern)
            return RefuseRecordValue(doc, kSection, r.key, (UINT)n, "", {SF_OUT_OF_RANGE, r.lo, r.hi}, refusal);
        if (!r.second.pattern)
            return RefuseRangeWith(doc, kSection, r.key, (UINT)n, r.lo, r.hi, {r.other}, refusal);
        return RefuseRangeWith(doc, kSection, r.key, (UINT)n, r.lo, r.hi, {r.other, r.second}, refusal);
    }
    if (CustomPaperLengthBelowWidth(&e))
        return RefuseRangeWith(doc, kSection, "length%u", (UINT)n, e.nWidth, limits.maxLength * um,
                               {{"width%u", (UINT)n}}, refusal);
    // A name the name edit's input rule takes, without a character that would break a form's
    // name or a line of a document, and of its own: not empty, no paper of the model's, no
    // earlier custom paper's.
    WCHAR name[CUSTOM_PAPER_NAME_UNITS + 1];
    GetCustomPaperName(&e, name);
    bool control = false;
    for (LPCWSTR p = name; *p; p++)
        control = control || IsControlCharacter(*p);
    SettingVerdict rule;
    if (name[0] && control)
        return RefuseRecordValue(doc, kSection, "name%u", (UINT)n, "", {SF_CONTROL, 0, 0}, refusal);
    if (name[0] && !CheckRuleText("Paper_Name", name, CUSTOM_PAPER_NAME_UNITS, &rule))
        return RefuseRecordValue(doc, kSection, "name%u", (UINT)n, "", rule, refusal);
    switch (CheckCustomPaperName(NULL, name, papers->entries, n - 1, -1, papers, NULL)) {
    case CPN_FREE: return TRUE;
    case CPN_EMPTY: return RefuseRecordValue(doc, kSection, "name%u", (UINT)n, "", {SF_EMPTY, 0, 0}, refusal);
    case CPN_LIST_ENTRY:
        // The earlier paper of that name, found by the same comparison.
        for (INT32 i = 1; i < n; i++) {
            if (CheckCustomPaperName(NULL, name, &papers->entries[i - 1], 1, -1, papers, NULL) != CPN_LIST_ENTRY)
                continue;
            return RefuseTakenEarlier(doc, "name%u", n, i, "the name of an earlier custom paper", "name", refusal);
        }
        [[fallthrough]];
    default: return RefuseRecordValue(doc, kSection, "name%u", (UINT)n, "", {}, refusal, SDF_NAME_TAKEN);
    }
}

BOOL CheckCustomPapers(const IniDoc *doc, const CustomPaperData *papers, SdocRefusal *refusal)
{
    CustomPaperLimits limits;
    GetCustomPaperLimits(&limits);
    for (INT32 n = 1; n <= papers->PaperCount && n <= CUSTOM_PAPER_MAX; n++)
        if (!CheckCustomPaper(doc, papers, n, limits, refusal))
            return FALSE;
    return TRUE;
}

// A per-page entry's print type: one of the model's list, none of its own (0, a tab sheet's
// entry), or what a new entry starts from.
bool IsEntryPrintType(INT32 type)
{
    const OptionEntry *types = g_pModelInfo ? g_pModelInfo->PerPageListPrintTypeList : NULL;
    return !types || type == 0 || type == DefaultPerPageEntry.nPrintType || OptionListFindOwnId(types, type);
}

// Its paper source: a tray of the model's per-page list, the document's own paper, or what a new
// entry starts from.
bool IsEntryPaperSource(INT32 source)
{
    const OptionEntry *sources = g_pModelInfo ? g_pModelInfo->PerPageListPaperSrcList : NULL;
    return !sources || source == PER_PAGE_SOURCE_AS_DOCUMENT || source == DefaultPerPageEntry.nPaperSource ||
           OptionListFindOwnId(sources, source);
}

// The entries' keys the document gives, each as the Per Page Setting dialog stores it: a page
// list, a print type and a paper source from the model's lists, the entry's row in the list (or
// none yet). The tab paper's width, length and tab offset are those of its size's entry, taken
// as the Index Paper Setting dialog takes them.
BOOL CheckPerPageEntries(const IniDoc *doc, InterSheetListRec *const *lists, SdocRefusal *refusal)
{
    const OptionEntry *tabSizes = g_pModelInfo ? g_pModelInfo->TabPaperPaperSizeList : NULL;
    for (UINT n = 1; n <= INTER_SHEET_LISTS; n++) {
        InterSheetListRec *list = lists[n - 1];
        WCHAR section[32];
        wsprintfW(section, L"InterSheet%u", n);
        for (DWORD i = 0; list && list->pEntries && i < list->ISPerPageNum; i++) {
            const PerPageEntry &e = list->pEntries[i];
            const UINT k = (UINT)i + 1;
            if (Given(doc, section, "ISPerPage%u.szPageNumber", k) &&
                !IsStoredPageList(e.szPageNumber, PER_PAGE_MAX_PAGE, PER_PAGE_MAX_TOTAL))
                return RefuseRecordValue(doc, section, "ISPerPage%u.szPageNumber", k, "", {}, refusal, SDF_PAGE_LIST);
            if (Given(doc, section, "ISPerPage%u.nPrintType", k) && !IsEntryPrintType(e.nPrintType))
                return RefuseRecordValue(doc, section, "ISPerPage%u.nPrintType", k, "", {SF_NOT_LISTED, 0, 0}, refusal);
            if (Given(doc, section, "ISPerPage%u.nPaperSource", k) && !IsEntryPaperSource(e.nPaperSource))
                return RefuseRecordValue(doc, section, "ISPerPage%u.nPaperSource", k, "", {SF_NOT_LISTED, 0, 0},
                                         refusal);
            // A new entry's row is 0 until the dialog numbers its rows.
            if (Given(doc, section, "ISPerPage%u.nIndex", k) && (e.nIndex < 0 || (DWORD)e.nIndex > list->ISPerPageNum))
                return RefuseRangeWith(doc, section, "ISPerPage%u.nIndex", k, 0, (INT32)list->ISPerPageNum,
                                       {{"ISPerPageNum", 0}}, refusal);
            if (!CheckRecordRows(doc, section, kEntryFields, k, &e, &DefaultPerPageEntry, g_PerPageChecks, refusal))
                return FALSE;
        }
        if (!list)
            continue;
        if (const OptionEntry *size = OptionListFindId(tabSizes, sizeof(TabPaperEntry), list->TabPaper.nPaperSize))
            TakeTabPaperSize(&list->TabPaper, (const TabPaperEntry *)size);
        InterSheetListRec start = {};
        start.TabPaper = DefaultTabPaper;
        if (!CheckRecordRows(doc, section, kListFields, 0, list, NULL, g_PerPageChecks, refusal) ||
            !CheckRecordRows(doc, section, kTabPaperFields, 0, list, &start, g_PerPageChecks, refusal))
            return FALSE;
        // The gap's limit follows the tab paper's size and count, as the Index Paper Setting dialog
        // works it out.
        const TabPaperInfo &tab = list->TabPaper;
        INT32 gapLimit = GetTabGapLimit(tab.nPaperSize, tab.nNumberOfTab);
        if (Given(doc, section, "TabPaper.nGap", 0) && tab.nGap != DefaultTabPaper.nGap &&
            (tab.nGap < 0 || tab.nGap > gapLimit))
            return RefuseRangeWith(doc, section, "TabPaper.nGap", 0, 0, gapLimit,
                                   {{"TabPaper.nPaperSize", 0}, {"TabPaper.nNumberOfTab", 0}}, refusal);
        // A tab sheet's caption sits on one of the list's tabs (0: the tab after the previous
        // one); the Per Page Setting dialog offers no other.
        for (DWORD i = 0; list->pEntries && i < list->ISPerPageNum; i++)
            if (Given(doc, section, "ISPerPage%u.TabText.nTabPos", i + 1) &&
                list->pEntries[i].TabText.nTabPos > tab.nNumberOfTab)
                return RefuseRangeWith(doc, section, "ISPerPage%u.TabText.nTabPos", i + 1, 0, tab.nNumberOfTab,
                                       {{"TabPaper.nNumberOfTab", 0}}, refusal);
    }
    return TRUE;
}

// The overlay form rows as the Overlay Form file Management dialog keeps them.
BOOL CheckFormRows(const IniDoc *doc, const SettingsDocData *data, SdocRefusal *refusal)
{
    const KeyedField *fields = UsesFormFiles() ? kFormFileFields : kDeviceFormFields;
    for (DWORD i = 0; data->pFormRows && i < data->nFormRows; i++)
        if (!CheckRecordRows(doc, L"Overlay", fields, i + 1, &data->pFormRows[i], NULL, g_OverlayChecks, refusal))
            return FALSE;
    return TRUE;
}

// Whether two order entries name one watermark: of one list, by one title.
bool NameOneWatermark(const WMOrder &a, const WMOrder &b)
{
    return !a.bPublic == !b.bPublic && WmTitlesEqual(a.szName, b.szName);
}

// The watermark order: each entry a watermark of the list it names, by its title, when that list
// was read with it, and each watermark named once (a second entry for one would take the place of
// another in the order the printer keeps, which the dialogs never leave out). An entry that names
// none is refused naming the title it goes with: the first of its list that no entry names (a title
// changed alone).
BOOL CheckWatermarkOrder(const IniDoc *doc, const SettingsDocData *data, BOOL publicRead, SdocRefusal *refusal)
{
    static const WCHAR kSection[] = L"Watermark_Order";
    for (DWORD i = 0; data->pWmOrder && i < data->nWmOrder; i++) {
        const WMOrder &o = data->pWmOrder[i];
        if (!CheckRecordRows(doc, kSection, kOrderFields, i + 1, &o, NULL, g_WmOrderChecks, refusal))
            return FALSE;
        for (DWORD k = 0; k < i; k++) {
            if (!NameOneWatermark(data->pWmOrder[k], o))
                continue;
            SettingVerdict verdict = {SF_APART, 0, 0};
            char other[SETTING_NOTE_CHARS];
            NameOtherKeys(doc, kSection, {{"WMOrder%u.szName", (UINT)k + 1}}, other, sizeof other);
            snprintf(verdict.note, sizeof verdict.note,
                     "names the watermark that %.100s names too: an order names each watermark once", other);
            return RefuseRecordValue(doc, kSection, "WMOrder%u.szName", i + 1, "", verdict, refusal);
        }
        if (o.bPublic && !publicRead)
            continue;
        const WMInfo *list = o.bPublic ? data->pWmPublic : data->pWmPrivate;
        DWORD count = o.bPublic ? data->nWmPublic : data->nWmPrivate;
        bool found = false;
        for (DWORD j = 0; list && j < count && !found; j++)
            found = WmOrderEntryNamesTitle(&o, &list[j]);
        if (found)
            continue;
        LPCWSTR listSection = o.bPublic ? L"Watermark_Public" : L"Watermark_Private";
        const char *listName = o.bPublic ? "Watermark_Public" : "Watermark_Private";
        SettingVerdict verdict = {SF_APART, 0, 0};
        snprintf(verdict.note, sizeof verdict.note, "names no watermark of [%s] by its title", listName);
        for (DWORD j = 0; list && j < count; j++) {
            bool named = false;
            for (DWORD k = 0; k < data->nWmOrder && !named; k++)
                named = !data->pWmOrder[k].bPublic == !o.bPublic && WmOrderEntryNamesTitle(&data->pWmOrder[k], &list[j]);
            if (named)
                continue;
            char title[SETTING_NOTE_CHARS];
            NameOtherKeys(doc, listSection, {{"WMInfo%u.szWmkTitle", (UINT)j + 1}}, title, sizeof title);
            snprintf(verdict.note, sizeof verdict.note,
                     "names no watermark by its title, while [%s] %.60s is named by no row: the two go together, "
                     "change both",
                     listName, title);
            break;
        }
        return RefuseRecordValue(doc, kSection, "WMOrder%u.szName", i + 1, "", verdict, refusal);
    }
    return TRUE;
}

// The short device sections' values, as the Settings page and the Acquisition Setting dialog give them.
BOOL CheckDeviceSettings(const IniDoc *doc, const DeviceOption *dev, SdocRefusal *refusal)
{
    return CheckRecordRows(doc, L"AcquistionSetting", kAcquisitionFields, 0, dev, NULL, g_DeviceChecks, refusal) &&
           CheckRecordRows(doc, L"InitialSetting", kInitialFields, 0, dev, NULL, g_DeviceChecks, refusal) &&
           CheckRecordRows(doc, L"Lookglass", kLookglassFields, 0, dev, NULL, g_DeviceChecks, refusal);
}

}  // namespace

BOOL SdocCheckListValues(const IniDoc *doc, const SettingsDocData *data, BOOL full, const BYTE *restore,
                         SdocRefusal *refusal)
{
    if (!doc || !data)
        return TRUE;
    // The lists a read with these flags took.
    BOOL watermarks = restore && restore[ES_RESTORE_WATERMARK];
    if (watermarks && !CheckWatermarkRecords(doc, L"Watermark_Private", data->pWmPrivate, data->nWmPrivate, refusal))
        return FALSE;
    if (watermarks && restore[ES_RESTORE_WM_PUBLIC] &&
        !CheckWatermarkRecords(doc, L"Watermark_Public", data->pWmPublic, data->nWmPublic, refusal))
        return FALSE;
    if (watermarks && !CheckWatermarkOrder(doc, data, restore[ES_RESTORE_WM_PUBLIC], refusal))
        return FALSE;
    if (restore && restore[ES_RESTORE_PER_PAGE] && !CheckPerPageEntries(doc, data->pInterSheet, refusal))
        return FALSE;
    if (restore && restore[ES_RESTORE_OVERLAY] && !CheckFormRows(doc, data, refusal))
        return FALSE;
    return !full || (CheckDeviceOptions(doc, &data->devOption, refusal) && CheckTrays(doc, &data->devOption, refusal) &&
                     CheckDeviceSettings(doc, &data->devOption, refusal) &&
                     CheckCustomPapers(doc, &data->customPaper, refusal));
}
