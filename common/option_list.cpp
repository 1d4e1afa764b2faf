// Readers of the model's option lists and numeric ranges from TQDRLAVD.ZPD: one list walker for
// every record kind, the per-kind fills of id and tail, and the list helpers. Counts, offsets
// and texts the file supplies are bounded here.
#include "option_list.h"

#include <string.h>
#include "option_list_read.h"
#include "tray_keywords.h"

namespace {

// The tables below name a member of ModelInfo by its byte offset, which GetModelList and
// PutModelList turn back into a pointer slot. The cast to WORD needs offsets below 65536, and
// ReadLevelList takes offset 0 as "no list".
#define MI(f) (WORD) offsetof(ModelInfo, f)

// The generic lists: section | list field | entry bytes | record | text at (in the entry) | icon.
// The display name ends where the text begins; media records keep the end entry's size.
struct GenericListRow {
    const char *section;
    WORD field;
    // Must have room for textAt plus the 128 bytes of text: 112 + 128 = 240 and 144 + 128 = 272.
    // The 288-byte kinds hold three 16-byte variants behind the text, which FillGeneric leaves
    // zero.
    WORD entrySize;
    OptionRecordKind kind;
    WORD textAt;
    WORD icon;
};

const GenericListRow kGenericLists[] = {
    {"MediaType", MI(MediaTypeList), 240, ORK_MEDIA, 112, OPTION_ICON_WARNING},
    {"OutputTray", MI(OutputTrayList), 272, ORK_BASIC, 144, OPTION_ICON_WARNING},
    {"MediaWeight", MI(MediaWeightList), 240, ORK_BASIC, 112, OPTION_ICON_WARNING},
    {"MediaColor", MI(MediaColorList), 240, ORK_BASIC, 112, OPTION_ICON_WARNING},
    {"OutputOrder", MI(OutputOrderList), 240, ORK_BASIC, 112, OPTION_ICON_WARNING},
    {"PerPageListPrintType", MI(PerPageListPrintTypeList), 240, ORK_BASIC, 112, OPTION_ICON_WARNING},
    {"MediaPrePunched", MI(MediaPrePunchedList), 240, ORK_BASIC, 112, OPTION_ICON_WARNING},
    {"PerPageListStaple", MI(PerPageListStapleList), 240, ORK_BASIC, 112, OPTION_ICON_WARNING},
    {"Combination", MI(CombinationList), 240, ORK_BASIC, 112, 0},
    {"Folding", MI(FoldingList), 240, ORK_BASIC, 112, 0},
    {"HolePunch", MI(HolePunchList), 288, ORK_BASIC, 112, OPTION_ICON_WARNING},
    {"Staple", MI(StapleList), 288, ORK_BASIC, 112, OPTION_ICON_WARNING},
    {"Prof_Location", MI(ProfLocationList), 272, ORK_BASIC, 144, OPTION_ICON_WARNING},
    {"OvlForm_Location", MI(OvlFormLocationList), 272, ORK_BASIC, 144, OPTION_ICON_WARNING},
    {"OutputMethod", MI(OutputMethodList), 272, ORK_BASIC, 144, OPTION_ICON_WARNING},
    {"OHP_Interleave", MI(OHPInterleaveList), 272, ORK_BASIC, 144, OPTION_ICON_WARNING},
    {"PaperArrangement", MI(PaperArrangementList), 272, ORK_BASIC, 144, OPTION_ICON_WARNING},
};

// The tray sections' lists by the caller's bit.
const struct {
    // Compared for equality, not tested as a mask, so a value with two bits set selects no list.
    DWORD bit;
    WORD field;
} kTrayLists[] = {
    {1, MI(FCoverTrayList)},    {2, MI(BCoverTrayList)},   {4, MI(SeparatePageTrayList)},
    {8, MI(OHPIntTrayList)},    {16, MI(PIFrontCoverList)}, {32, MI(PIBackCoverList)},
    {64, MI(PerPageListPaperSrcList)},
};

// Ids of the short-record lists whose id comes from the keyword.
struct KeywordId {
    const char *keyword;
    INT32 id;
};
const KeywordId kNmeDensityIds[] = {{"NME_Density_Light", 1}, {"NME_Density_Dark", 3}};
const KeywordId kBindingIds[] = {{"AutoBinding", 14}, {"LeftBinding", 15}, {"RightBinding", 16}, {"TopBinding", 17}};

// Given to each density keyword that is neither the light nor the dark one, so the ids run 1, 2,
// 3.
#define NME_DENSITY_OTHER 2

// Every list pointer of ModelInfo, for freeing.
const WORD kAllLists[] = {
    MI(PaperSizeList), MI(OutPaperSizeList), MI(MediaTypeList), MI(InTrayList), MI(OutputTrayList),
    MI(MediaWeightList), MI(MediaColorList), MI(ResolutionList), MI(CombinationList), MI(FoldingList),
    MI(HolePunchList), MI(OutputOrderList), MI(PerPageListPrintTypeList), MI(MediaPrePunchedList),
    MI(StapleList), MI(PerPageListStapleList), MI(OutputMethodList), MI(OvlFormLocationList),
    MI(ProfLocationList), MI(FCoverTrayList), MI(BCoverTrayList), MI(SeparatePageTrayList),
    MI(OHPIntTrayList), MI(PIFrontCoverList), MI(PIBackCoverList), MI(PerPageListPaperSrcList),
    MI(TabPaperPaperSizeList), MI(CollateList), MI(OHPInterleaveList), MI(PaperArrangementList),
    MI(MediaTypeTrayList), MI(NmeDensityList), MI(SmoothingOpList), MI(ThinningOpList), MI(BindingEdgeMfpList),
};

// Bytes to read for a record, indexed by OptionRecordKind, so the order here must follow that
// enum.
const DWORD kRecordSize[ORK_count] = {16, 148, 156, 32, 28, 320, 620};
// Size of the stack buffer in PddReadOptionRecords. It must not be smaller than the largest number
// in kRecordSize.
#define RECORD_MAX 620

// Copies the word out because the record is a plain byte buffer with no promised alignment. The
// caller keeps `at` + 4 within the buffer.
inline DWORD RecordWord(const BYTE *record, DWORD at)
{
    DWORD v;
    memcpy(&v, record + at, sizeof v);
    return v;
}

// Fills the first record words and the display name; the kind's fill does id and tail.
void FillHead(PddFile *file, const ListShape &shape, const BYTE *record, BYTE *entry)
{
    OptionEntry *head = (OptionEntry *)entry;
    head->dwSize = shape.entrySize;
    // The result is not checked: a keyword that cannot be read leaves the field empty, and an
    // empty keyword ends the list for every walker, even if later entries are filled.
    PddReadKeyword(file, RecordWord(record, 0), head->szKeyword);
    DWORD display = RecordWord(record, 8);
    if (shape.nameUnits && display)
        PddReadWideText(file, display, (LPWSTR)(entry + sizeof(OptionEntry)), shape.nameUnits);
    head->wIcon = shape.icon;
}

// Handed to FillGeneric through the void pointer. It lives on the stack of ReadOptionList, which
// is enough because the fills run before that call returns.
struct GenericContext {
    OptionRecordKind kind;
    WORD textAt;
};

void FillGeneric(void *context, PddFile *, const BYTE *record, DWORD, BYTE *entry)
{
    const GenericContext &ctx = *(const GenericContext *)context;
    ((OptionEntry *)entry)->nId = (INT32)RecordWord(record, 12);
    // The two record layouts differ only in where the text starts: byte 16 in a basic record, byte
    // 28 in a media record. The id is at byte 12 in both.
    DWORD textFrom = ctx.kind == ORK_MEDIA ? offsetof(PddMediaRecord, szText) : offsetof(PddBasicRecord, szText);
    CopyFieldText((char *)entry + ctx.textAt, (const char *)record + textFrom, OPTION_TEXT_LEN);
}

// An input tray that is not present keeps only its size and text, which ends the list there.
void FillInTray(void *, PddFile *, const BYTE *record, DWORD, BYTE *entry)
{
    InTrayEntry *e = (InTrayEntry *)entry;
    CopyFieldText(e->szText, (const char *)record + offsetof(PddMediaRecord, szText), OPTION_TEXT_LEN);
    if (RecordWord(record, offsetof(PddMediaRecord, dwFlag)) != 0) {
        e->head.nId = (INT32)RecordWord(record, 12);
        return;
    }
    // FillHead has already written the keyword and name, so they are taken back here. With three
    // trays of which the second is absent, OptionListCount gives 1 and the third entry stays in
    // the array but is not reached.
    memset(e->head.szKeyword, 0, sizeof e->head.szKeyword);
    memset(e->szName, 0, sizeof e->szName);
    e->head.wIcon = 0;
}

// The record's single 128-byte text field is split at a fixed place: the first text is at its byte
// 0 and the second at byte 64, however short the first is. A text that fills its 64 bytes gets no
// terminator.
void FillCollate(void *, PddFile *, const BYTE *record, DWORD, BYTE *entry)
{
    CollateEntry *e = (CollateEntry *)entry;
    e->head.nId = (INT32)RecordWord(record, 12);
    e->dwValue = RecordWord(record, offsetof(PddMediaRecord, dwFlag));
    const char *texts = (const char *)record + offsetof(PddMediaRecord, szText);
    CopyFieldText(e->szText1, texts, sizeof e->szText1);
    CopyFieldText(e->szText2, texts + sizeof e->szText1, sizeof e->szText2);
}

void FillResolution(void *, PddFile *, const BYTE *record, DWORD index, BYTE *entry)
{
    ResolutionEntry *e = (ResolutionEntry *)entry;
    PddResolutionRecord r;
    memcpy(&r, record, sizeof r);
    // This record kind carries no id that is read, so the entry's position in the section, counted
    // from 0, becomes its id. Reordering the section's index would change the ids.
    e->head.nId = (INT32)index;
    e->nResoH = (SHORT)r.dwResoH;
    e->nResoV = (SHORT)r.dwResoV;
    e->nResoHV = (SHORT)r.dwResoHV;
    // The bit depth is the first number from the keyword's sixth character on.
    e->nBits = strlen(e->head.szKeyword) > 5 ? (SHORT)PddParseKeyNumber(e->head.szKeyword + 5) : 0;
}

void FillTabPaper(void *, PddFile *, const BYTE *record, DWORD, BYTE *entry)
{
    TabPaperEntry *e = (TabPaperEntry *)entry;
    PddTabPaperRecord r;
    // The packed record is copied to a local rather than cast, since the byte buffer need not be
    // aligned for its 32-bit fields.
    memcpy(&r, record, sizeof r);
    e->head.nId = r.nId;
    e->nWidth = r.nWidth;
    e->nLength = r.nLength;
    e->nTabOffset = r.nTabOffset;
}

// The first matching row decides, and `other` is the answer when none does: "NME_Density_Dark"
// gives 3, an unlisted density 2, an unlisted binding edge 0.
INT32 KeywordTableId(const char *keyword, const KeywordId *rows, size_t n, INT32 other)
{
    for (size_t i = 0; i < n; i++)
        if (PddKeyEqual(keyword, rows[i].keyword))
            return rows[i].id;
    return other;
}

// Takes the id from the keyword in the entry, not from the record, so it depends on FillHead
// having run first. FillBindingEdge, FillLevel and FillTray depend on the same order.
void FillNmeDensity(void *, PddFile *, const BYTE *, DWORD, BYTE *entry)
{
    OptionEntry *e = (OptionEntry *)entry;
    e->nId = KeywordTableId(e->szKeyword, kNmeDensityIds, ARRAYSIZE(kNmeDensityIds), NME_DENSITY_OTHER);
}

void FillBindingEdge(void *, PddFile *, const BYTE *, DWORD, BYTE *entry)
{
    OptionEntry *e = (OptionEntry *)entry;
    e->nId = KeywordTableId(e->szKeyword, kBindingIds, ARRAYSIZE(kBindingIds), 0);
}

// The value of the keyword's last decimal digit; 0 without digits.
void FillLevel(void *, PddFile *, const BYTE *, DWORD, BYTE *entry)
{
    OptionEntry *e = (OptionEntry *)entry;
    e->nId = 0;
    // Each digit overwrites the one before it, so a keyword ending in "12" gives 2, not 12.
    for (const char *p = e->szKeyword; *p; p++)
        if (*p >= '0' && *p <= '9')
            e->nId = *p - '0';
}

// Here the context is the section name itself, because the id of a tray keyword is looked up per
// section. The id stays 0 unless TrayIdFromKeyword writes one.
void FillTray(void *context, PddFile *, const BYTE *, DWORD, BYTE *entry)
{
    OptionEntry *e = (OptionEntry *)entry;
    INT32 id = 0;
    TrayIdFromKeyword((LPCSTR)context, e->szKeyword, &id);
    e->nId = id;
}

const GenericListRow *FindGenericRow(LPCSTR section)
{
    for (const GenericListRow &row : kGenericLists)
        if (PddKeyEqual(section, row.section))
            return &row;
    return NULL;
}

// MediaTypeList_Tray: a record whose keyword is longer than a tray's and ends with it renames
// that tray; the first such tray wins.
struct TrayRename {
    // Borrowed from ReadMediaTypeTrayList, which still owns the array. The count leaves out the
    // end entry, so that one is not renamed.
    MediaTypeTrayEntry *entries;
    DWORD count;
};

// Chain callback: it returns TRUE in every case, so a record with no usable keyword or no matching
// tray is passed over and the walk goes on.
BOOL RenameTray(void *context, PddFile *file, const PddTextRecord &record)
{
    TrayRename &ctx = *(TrayRename *)context;
    char keyword[OPTION_KEYWORD_LEN] = {};
    if (!PddReadKeyword(file, record.dwKey, keyword))
        return TRUE;
    size_t len = strlen(keyword);
    for (DWORD i = 0; i < ctx.count; i++) {
        MediaTypeTrayEntry &e = ctx.entries[i];
        size_t trayLen = strlen(e.head.szKeyword);
        // Compares the tail of the record's keyword with the tray's. For "Plain_Tray1" (11
        // characters) and "Tray1" (5) the comparison starts at character 6 and matches. Keywords
        // of equal length are skipped, and the length test also keeps the subtraction from
        // wrapping.
        if (trayLen == 0 || len <= trayLen || !PddKeyEqual(keyword + len - trayLen, e.head.szKeyword))
            continue;
        // The tray now carries the longer keyword, so a later record renames it again only if it
        // is longer still and ends with all of it. The id copied from the input tray is kept.
        memcpy(e.head.szKeyword, keyword, sizeof keyword);
        // Cleared first so that a record without a display name leaves the name empty instead of
        // one from an earlier rename.
        memset(e.szName, 0, sizeof e.szName);
        if (record.dwDisplay)
            PddReadWideText(file, record.dwDisplay, e.szName, OPTION_NAME_SHORT);
        break;
    }
    return TRUE;
}

}  // namespace

// ---- shared reading helpers ----

OptionEntry *GetModelList(const ModelInfo *model, WORD field)
{
    OptionEntry *list;
    memcpy(&list, (const BYTE *)model + field, sizeof list);
    return list;
}

// Takes ownership of `list`, which must come from the process heap, and frees the list it
// replaces. Do not pass the pointer that is already stored: it would be freed and then put back.
// Null just frees and clears.
void PutModelList(ModelInfo *model, WORD field, void *list)
{
    OptionEntry *old = GetModelList(model, field);
    if (old)
        HeapFree(GetProcessHeap(), 0, old);
    memcpy((BYTE *)model + field, &list, sizeof list);
}

// The old list is replaced whatever the outcome: when the section is missing or memory runs out,
// the reader returns null and the field becomes null. A null model skips the reading altogether.
void PddReadListInto(PddFile *file, ModelInfo *model, LPCSTR section, WORD field, const ListShape &shape,
                     OptionFillProc fill, void *context)
{
    if (model)
        PutModelList(model, field, PddReadOptionRecords(file, section, shape, fill, context));
}

// Returns a heap array that the caller owns, or null if the section cannot be opened or the
// allocation fails. A section with no records still gives an array with one end entry.
BYTE *PddReadOptionRecords(PddFile *file, LPCSTR section, const ListShape &shape, OptionFillProc fill, void *context)
{
    PddCountBlock counts;
    DWORD count;
    if (!PddOpenIndexedSection(file, section, NULL, &counts, &count))
        return NULL;
    // One entry more than the records, zeroed, so its empty keyword ends the list. Three records
    // of 240-byte entries take 960 bytes. The zeroing also gives fields that no fill writes a
    // defined value.
    BYTE *list = (BYTE *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, ((SIZE_T)count + 1) * shape.entrySize);
    if (!list)
        return NULL;
    DWORD recordSize = kRecordSize[shape.kind];
    for (DWORD i = 0; i < count; i++) {
        // A record beyond the end has an empty keyword, which ends the list there.
        BYTE record[RECORD_MAX] = {};
        PddReadIndexedRecord(file, counts, i, record, recordSize);
        BYTE *entry = list + (SIZE_T)i * shape.entrySize;
        // The head must come before the fill: several fills derive the id from the keyword, and
        // FillInTray clears what was written here.
        FillHead(file, shape, record, entry);
        if (fill)
            fill(context, file, record, i, entry);
    }
    // With its size set, even an empty list tells its stride through the first entry. Shapes
    // without endSize leave 0 there, which OptionListFindOwnId treats as nothing to search.
    if (shape.endSize)
        ((OptionEntry *)(list + (SIZE_T)count * shape.entrySize))->dwSize = shape.entrySize;
    return list;
}

// Opens a section for both ways of reading: PddReadOptionRecords uses the bounded index count,
// PddWalkChain the header and the raw counts. TRUE means the header was read; the count may still
// be 0.
BOOL PddOpenIndexedSection(PddFile *file, LPCSTR section, PddSection *header, PddCountBlock *counts, DWORD *count)
{
    PddSection own;
    DWORD at = PddFindSection(file, section);
    // The result of PddFindSection is not tested on its own; a section that was not found has to
    // fail here, at its header.
    if (!PddReadSectionHeader(file, at, header ? header : &own))
        return FALSE;
    // The result of reading the count block is not looked at, so these zeros make a block that was
    // not filled in count as no records.
    memset(counts, 0, sizeof *counts);
    PddReadCountBlock(file, at + PDD_COUNT_BLOCK_AT, counts);
    // A count the file supplies: signed, and no more index entries than the file holds.
    bool none = (INT32)counts->dwCount <= 0 || counts->dwIndex == 0;
    *count = none ? 0 : PddBoundCount(file, counts->dwIndex, counts->dwCount, sizeof(DWORD));
    return TRUE;
}

// Two reads: the index holds a 32-bit file offset per record, and that offset leads to the record.
// With the index at 1000, record 3 has its offset at 1012. `i` must be below the count from
// PddOpenIndexedSection.
void PddReadIndexedRecord(PddFile *file, const PddCountBlock &counts, DWORD i, void *dest, DWORD size)
{
    // Clearing first gives an all-zero record when the offset is 0 or cannot be read, and its zero
    // keyword offset then yields an empty keyword.
    memset(dest, 0, size);
    DWORD recordAt = 0;
    PddReadU32(file, counts.dwIndex + i * (DWORD)sizeof(DWORD), &recordAt);
    if (recordAt)
        PddRead(file, dest, size, recordAt);
}

// `dest` must have OPTION_KEYWORD_LEN bytes. FALSE covers a zero offset, a failed read and an
// empty text alike, and `dest` is then an empty string.
BOOL PddReadKeyword(PddFile *file, DWORD offset, char *dest)
{
    memset(dest, 0, OPTION_KEYWORD_LEN);
    char text[PDD_ANSI_TEXT_ROOM];
    if (offset == 0 || !PddReadAnsiText(file, offset, text))
        return FALSE;
    // Copying at most 31 characters leaves the last byte at the zero set above, so a longer
    // keyword is cut but still terminated.
    CopyFieldText(dest, text, OPTION_KEYWORD_LEN - 1);
    return dest[0] != '\0';
}

// Reads at most `max` bytes of `src`, which therefore needs no terminator. The copy is terminated
// only when shorter than `max`, so a caller who needs a terminator passes one less than its
// buffer, as PddReadKeyword does. Bytes after the terminator are not touched.
void CopyFieldText(char *dest, const char *src, size_t max)
{
    size_t n = 0;
    while (n < max && src[n])
        n++;
    memcpy(dest, src, n);
    if (n < max)
        dest[n] = '\0';
}

// Follows the dwNext links from the section's first record instead of the index. FALSE means no
// callback or no section; a walk that the callback ends early still returns TRUE.
BOOL PddWalkChain(PddFile *file, LPCSTR section, PddChainProc fn, void *context)
{
    PddSection header;
    PddCountBlock counts;
    DWORD indexed;
    if (!fn || !PddOpenIndexedSection(file, section, &header, &counts, &indexed))
        return FALSE;
    // A chain that runs in a circle is cut off by the count, itself no more than the file holds.
    DWORD count = (INT32)counts.dwCount <= 0 ? 0 : PddBoundCount(file, 0, counts.dwCount, sizeof(PddTextRecord));
    DWORD next = header.dwFirstRecord;
    for (DWORD i = 0; i < count && next != 0; i++) {
        // Zeroed for each turn, so a record that PddRead does not fill has dwNext 0 and the walk
        // ends after it, instead of reusing the previous link.
        PddTextRecord record = {};
        PddRead(file, &record, sizeof record, next);
        if (!fn(context, file, record))
            break;
        next = record.dwNext;
    }
    return TRUE;
}

// ---- lists ----

LPCSTR OptionEntryKeyword(const OptionEntry *entry)
{
    return (LPCSTR)entry + offsetof(OptionEntry, szKeyword);
}

INT32 OptionEntryId(const OptionEntry *entry)
{
    INT32 id;
    memcpy(&id, (const BYTE *)entry + offsetof(OptionEntry, nId), sizeof id);
    return id;
}

DWORD OptionListCount(const OptionEntry *list, DWORD stride)
{
    DWORD n = 0;
    // The stride check rejects sizes below the 48-byte head; with a stride of 0 the loop would
    // look at the same entry forever. There is no other bound, so the array must contain an entry
    // with an empty keyword.
    if (list && stride >= sizeof(OptionEntry))
        while (OptionEntryKeyword(OptionListAt(list, stride, n))[0])
            n++;
    return n;
}

// Does no range check. An index equal to the count gives the end entry; anything beyond is outside
// the list.
OptionEntry *OptionListAt(const OptionEntry *list, DWORD stride, DWORD index)
{
    return (OptionEntry *)((const BYTE *)list + (SIZE_T)index * stride);
}

// The first of several equal ids wins. The end entry is not searched, so looking for id 0 does not
// return its zeroed id.
OptionEntry *OptionListFindId(const OptionEntry *list, DWORD stride, INT32 id)
{
    DWORD n = OptionListCount(list, stride);
    for (DWORD i = 0; i < n; i++)
        if (OptionEntryId(OptionListAt(list, stride, i)) == id)
            return OptionListAt(list, stride, i);
    return NULL;
}

const OptionEntry *OptionListFindOwnId(const OptionEntry *list, INT32 id)
{
    // The first entry's size serves as the stride, so it must hold for the whole list. An empty
    // short-record list has 0 here and gives null.
    if (!list || list->dwSize < sizeof(OptionEntry))
        return NULL;
    return OptionListFindId(list, list->dwSize, id);
}

// An empty keyword finds nothing, because the count stops before the end entry.
OptionEntry *OptionListFindKeyword(const OptionEntry *list, DWORD stride, LPCSTR keyword)
{
    DWORD n = OptionListCount(list, stride);
    for (DWORD i = 0; i < n; i++)
        if (PddKeyEqual(OptionEntryKeyword(OptionListAt(list, stride, i)), keyword))
            return OptionListAt(list, stride, i);
    return NULL;
}

void ReadOptionList(PddFile *file, ModelInfo *model, LPCSTR section)
{
    const GenericListRow *row = FindGenericRow(section);
    if (!row)
        return;
    // The name fills the gap between the 48-byte head and the text: (112 - 48) / 2 = 32 units,
    // (144 - 48) / 2 = 48. Passing more units than that would let a long name run into the text.
    ListShape shape = {row->kind, row->entrySize, (WORD)((row->textAt - sizeof(OptionEntry)) / sizeof(WCHAR)),
                       row->kind == ORK_MEDIA, row->icon};
    GenericContext ctx = {row->kind, row->textAt};
    PddReadListInto(file, model, row->section, row->field, shape, FillGeneric, &ctx);
}

// record | entry bytes | name units | end size | icon
static const ListShape kInTrayShape = {ORK_MEDIA, sizeof(InTrayEntry), OPTION_NAME_SHORT, true, OPTION_ICON_WARNING};
// No name units, because dwValue and the two texts directly follow the head where other kinds keep
// their name.
static const ListShape kCollateShape = {ORK_MEDIA, sizeof(CollateEntry), 0, true, OPTION_ICON_WARNING};
static const ListShape kResolutionShape = {ORK_RESOLUTION, sizeof(ResolutionEntry), OPTION_NAME_SHORT, true,
                                           OPTION_ICON_WARNING};
static const ListShape kTabPaperShape = {ORK_TAB_PAPER, sizeof(TabPaperEntry), OPTION_NAME_LONG, true,
                                         OPTION_ICON_WARNING};
static const ListShape kShortShape = {ORK_SHORT, sizeof(NamedOptionEntry), OPTION_NAME_LONG, false, OPTION_ICON_WARNING};

void ReadInTrayList(PddFile *file, ModelInfo *model)
{
    PddReadListInto(file, model, "InTray", MI(InTrayList), kInTrayShape, FillInTray, NULL);
}

void ReadCollateList(PddFile *file, ModelInfo *model)
{
    PddReadListInto(file, model, "Collate", MI(CollateList), kCollateShape, FillCollate, NULL);
}

void ReadResolutionList(PddFile *file, ModelInfo *model)
{
    PddReadListInto(file, model, "Resolution", MI(ResolutionList), kResolutionShape, FillResolution, NULL);
}

void ReadTabPaperSizeList(PddFile *file, ModelInfo *model)
{
    PddReadListInto(file, model, "TabPaperPaperSize", MI(TabPaperPaperSizeList), kTabPaperShape, FillTabPaper, NULL);
}

void ReadNmeDensityList(PddFile *file, ModelInfo *model)
{
    PddReadListInto(file, model, "NME_Density", MI(NmeDensityList), kShortShape, FillNmeDensity, NULL);
}

void ReadLevelList(PddFile *file, ModelInfo *model, LPCSTR section)
{
    WORD field = PddKeyEqual(section, "Smoothing_op") ? MI(SmoothingOpList)
                 : PddKeyEqual(section, "Thinning_op") ? MI(ThinningOpList)
                                                       : 0;
    // An unknown section leaves field at 0. Without this test its list pointer would be written
    // over the start of ModelInfo.
    if (field)
        PddReadListInto(file, model, section, field, kShortShape, FillLevel, NULL);
}

void ReadBindingEdgeMfpList(PddFile *file, ModelInfo *model)
{
    PddReadListInto(file, model, "BindingEdge_MFP", MI(BindingEdgeMfpList), kShortShape, FillBindingEdge, NULL);
}

void ReadTrayOptionList(PddFile *file, ModelInfo *model, LPCSTR section, DWORD bit)
{
    if (!section)
        return;
    for (const auto &t : kTrayLists)
        if (t.bit == bit) {
            // The section name serves twice: to find the records and as the context for FillTray,
            // which only reads it, so casting away const does no harm.
            PddReadListInto(file, model, section, t.field, kShortShape, FillTray, (void *)section);
            return;
        }
}

// Builds its list from the input trays already loaded, not from records of its own: it copies the
// tray heads, then lets the section's chain rename them. If the trays or the section are missing,
// or memory runs out, an earlier list stays in place.
void ReadMediaTypeTrayList(PddFile *file, ModelInfo *model)
{
    if (!model || !model->InTrayList)
        return;
    DWORD at = PddFindSection(file, "MediaTypeList_Tray");
    PddSection header;
    if (!PddReadSectionHeader(file, at, &header))
        return;
    const OptionEntry *trays = model->InTrayList;
    // Counts up to the first tray that is not present, so that tray and those after it get no
    // entry.
    DWORD count = OptionListCount(trays, sizeof(InTrayEntry));
    MediaTypeTrayEntry *entries =
        (MediaTypeTrayEntry *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, ((SIZE_T)count + 1) * sizeof(MediaTypeTrayEntry));
    if (!entries)
        return;
    for (DWORD i = 0; i < count; i++) {
        // Copies only the head, as the two kinds differ behind it. The copied size is 256, that of
        // InTrayEntry, and must be replaced by 112 or a walk by dwSize would miss the entries.
        // Names stay empty unless a rename supplies one.
        memcpy(&entries[i].head, OptionListAt(trays, sizeof(InTrayEntry), i), sizeof(OptionEntry));
        entries[i].head.dwSize = sizeof(MediaTypeTrayEntry);
    }
    entries[count].head.dwSize = sizeof(MediaTypeTrayEntry);
    TrayRename ctx = {entries, count};
    // The result does not matter: if no record matches, the list still holds the trays under their
    // own keywords.
    PddWalkChain(file, "MediaTypeList_Tray", RenameTray, &ctx);
    // Hands the array over to the model, which from here on frees it through PutModelList or
    // FreeOptionLists.
    PutModelList(model, MI(MediaTypeTrayList), entries);
}

// ---- ranges ----

BOOL ReadRangeSection(PddFile *file, LPCSTR section, INT32 values[3])
{
    values[0] = values[1] = values[2] = 0;
    DWORD at = PddFindSection(file, section);
    PddSection header;
    // TRUE depends on the header alone, so a caller cannot tell a cut-off range from one whose
    // values are really 0.
    if (!PddReadSectionHeader(file, at, &header))
        return FALSE;
    // A range record cut off by the end of the file leaves the values 0.
    PddReadRange(file, at + PDD_SECTION_BODY_AT, &values[0], &values[1], &values[2]);
    return TRUE;
}

// The 16-bit ranges: section | maximum field | minimum field.
static const struct {
    const char *section;
    WORD maxField, minField;
} kRanges16[] = {
    {"Copies", MI(CopiesMax), MI(CopiesMin)},
    {"UserPaper_Width", MI(UserPaperWidthMax), MI(UserPaperWidthMin)},
    {"UserPaper_Length", MI(UserPaperLengthMax), MI(UserPaperLengthMin)},
    {"NME_StartNumber", MI(NmeStartNumberMax), MI(NmeStartNumberMin)},
};

// Looks the section up in kRanges16 by exact, case-sensitive name, and writes nothing when the
// model is null or the section is missing.
static void ReadRange16(PddFile *file, ModelInfo *model, LPCSTR section)
{
    INT32 v[3];
    for (const auto &r : kRanges16)
        if (model && strcmp(r.section, section) == 0 && ReadRangeSection(file, section, v)) {
            // Keeps the low 16 bits, so 70000 would be stored as 4464. The third value, the
            // default, is not stored. A section with a cut-off range sets both fields to 0.
            WORD max = (WORD)v[0], min = (WORD)v[1];
            memcpy((BYTE *)model + r.maxField, &max, sizeof max);
            memcpy((BYTE *)model + r.minField, &min, sizeof min);
        }
}

void ReadCopiesRange(PddFile *file, ModelInfo *model) { ReadRange16(file, model, "Copies"); }

// The two ranges are read independently: if one section is missing, the other is still stored.
void ReadUserPaperRanges(PddFile *file, ModelInfo *model)
{
    ReadRange16(file, model, "UserPaper_Width");
    ReadRange16(file, model, "UserPaper_Length");
}

void ReadNmeStartNumberRange(PddFile *file, ModelInfo *model) { ReadRange16(file, model, "NME_StartNumber"); }

void FreeOptionLists(ModelInfo *model)
{
    if (!model)
        return;
    // Putting null frees each list and clears its pointer, so a second call finds nothing to free.
    // A list pointer added to ModelInfo must also be added to kAllLists, or its memory is not
    // released here.
    for (WORD field : kAllLists)
        PutModelList(model, field, NULL);
}
