// Option texts, orders, ranges and lists read at start-up.
#include "option_texts.h"

#include <string.h>
#include <initializer_list>
#include "binding_exclusion.h"
#include "length_ranges.h"
#include "option_list_read.h"

// Replaces the built-in names of option tables with texts from a data file, and loads fonts,
// watermarks and shop settings from the same file. LoadOptionTexts drives the main pass: it resets
// the globals, builds the tables, then handles the sections in a fixed order, because some tables
// are copied from others that must already have their texts. Records are matched to entries by
// keyword; sections either rename entries in place, keep and reorder a subset, or rebuild a whole
// list. LoadShopSettings, LoadDestinationProfiles and FillPositionVariants are separate steps that
// LoadOptionTexts does not call.
WCHAR g_NoOverlayName[NONE_ITEM_UNITS] = L"<None>";
WCHAR g_NoWatermarkName[NONE_ITEM_UNITS] = L"<None>";
// Row i holds the text of record i of the "WM_Font" section; rows past the last record stay empty.
WCHAR g_WatermarkFonts[WATERMARK_FONT_ROWS][WATERMARK_FONT_UNITS];
// Filled from the front without gaps, since the "WM_None" record is taken out; unused rows at the
// end are all zero.
WMInfo g_DataWatermarks[DATA_WATERMARK_ROWS];
// Starts zeroed with the font Arial. WatermarkFonts may replace the font and Watermarks the
// colour.
WMInfo g_NewWatermarkTemplate;
BYTE g_ConsumablesShopFlag;
char g_ConsumablesShopUrl[SHOP_TEXT_BYTES];
char g_DownloadToolFile[SHOP_TEXT_BYTES];

namespace {

#define KEY_WORK_BYTES 128
// Stands in for watermark colours when the model has no colour device. The three components are
// equal, so their byte order does not matter.
#define GREY_COLOUR 0x808080u

// A record's key cut to the 128-byte work buffer.
void ReadKey(PddFile *file, DWORD offset, char key[KEY_WORK_BYTES])
{
    char text[PDD_ANSI_TEXTN_ROOM] = {};
    // Offset 0 means the record has no key; the zeroed buffer then gives an empty string.
    if (offset)
        PddReadAnsiTextN(file, offset, text);
    lstrcpynA(key, text, KEY_WORK_BYTES);
}

// The first entry of a table (up to its empty keyword) whose keyword equals key.
BYTE *FindEntry(BYTE *table, DWORD entrySize, LPCSTR key)
{
    // The walk has no count to go by, so the table must end with an entry whose keyword is empty.
    // With duplicate keywords only the first entry can be found.
    for (BYTE *entry = table; entry[offsetof(OptionEntry, szKeyword)]; entry += entrySize) {
        // The keyword field may use all of its OPTION_KEYWORD_LEN bytes with no terminator, so it
        // is compared from a zeroed copy one byte longer.
        char keyword[OPTION_KEYWORD_LEN + 1] = {};
        memcpy(keyword, entry + offsetof(OptionEntry, szKeyword), OPTION_KEYWORD_LEN);
        if (PddKeyEqual(keyword, key))
            return entry;
    }
    return NULL;
}

// Writes the record's text as the entry's display name. With offset 0 the empty buffer is still
// written, so a record without a text clears the name the entry had.
void TakeText(PddFile *file, DWORD offset, BYTE *entry, DWORD entrySize)
{
    WCHAR text[OPTION_NAME_LONG] = {};
    if (offset)
        PddReadWideText(file, offset, text, ARRAYSIZE(text));
    SetOptionEntryName(entry, entrySize, text);
}

// Carries the target table through the untyped context of PddWalkChain. It lives on the stack of
// ApplyOptionTexts and is valid only during that walk.
struct TextsWalk {
    BYTE *table;
    DWORD entrySize;
};

// Handles one record of the walk. A key the table does not have is passed over, so the data file
// may name more options than the table offers. If two records share a key, the later text replaces
// the earlier one.
BOOL TextsRecord(void *context, PddFile *file, const PddTextRecord &record)
{
    TextsWalk &walk = *(TextsWalk *)context;
    char key[KEY_WORK_BYTES];
    ReadKey(file, record.dwKey, key);
    if (BYTE *entry = FindEntry(walk.table, walk.entrySize, key))
        TakeText(file, record.dwDisplay, entry, walk.entrySize);
    return TRUE;
}

// The indexed records of a section: count and the count block; FALSE when it is missing.
BOOL OpenIndex(PddFile *file, LPCSTR section, PddCountBlock *counts, DWORD *count)
{
    return PddOpenIndexedSection(file, section, NULL, counts, count);
}

// Starts from a zeroed record, so fields that are not read stay 0, which the callers treat as "no
// key" or "no text".
PddTextRecord IndexedRecord(PddFile *file, const PddCountBlock &counts, DWORD i)
{
    PddTextRecord record = {};
    PddReadIndexedRecord(file, counts, i, &record, sizeof record);
    return record;
}

OptionTable *Table(LPCSTR name) { return FindOptionTable(name); }

// Gives a named table the texts of a section. A table that is unknown or has no storage yields
// FALSE, the same answer as a missing section, so LoadOptionTexts can carry on after a partly
// failed InitOptionTables.
BOOL Texts(PddFile *file, LPCSTR section, LPCSTR table)
{
    OptionTable *t = Table(table);
    return t && t->entries && ApplyOptionTexts(file, section, t->entries, t->entrySize);
}

// Same as Texts for a list owned by the model. These lists differ in entry type, so the caller
// passes the size of the real element; a wrong size would make the keyword walk step into the
// middle of entries.
BOOL TextsIntoModel(PddFile *file, LPCSTR section, OptionEntry *list, DWORD entrySize)
{
    return list && ApplyOptionTexts(file, section, (BYTE *)list, entrySize);
}

// Unlike Texts, this also drops the entries the section does not name and puts the rest in the
// section's order.
void Order(PddFile *file, LPCSTR section, LPCSTR table)
{
    OptionTable *t = Table(table);
    if (t && t->entries)
        ReorderOptionTable(file, section, t->entries, t->entrySize);
}

// The names of one table copied by keyword into another.
void CopyNamesByKeyword(const OptionTable *from, OptionTable *to)
{
    if (!from || !to || !from->entries || !to->entries)
        return;
    // Goes through the full capacity instead of stopping at the first empty keyword. Empty rows
    // are skipped below, and a row whose keyword the source lacks keeps its own name.
    for (DWORD i = 0; i < to->capacity; i++) {
        BYTE *entry = OptionTableEntry(to, i);
        char keyword[OPTION_KEYWORD_LEN + 1] = {};
        memcpy(keyword, entry + offsetof(OptionEntry, szKeyword), OPTION_KEYWORD_LEN);
        const BYTE *source = keyword[0] ? FindEntry(from->entries, from->entrySize, keyword) : NULL;
        if (source) {
            WCHAR name[OPTION_NAME_LONG + 1];
            GetOptionEntryName(source, from->entrySize, name, ARRAYSIZE(name));
            SetOptionEntryName(entry, to->entrySize, name);
        }
    }
}

// Copies ids, keywords and names together, so it has to run after the source has its texts. Tables
// with different entry sizes are left alone, because a raw copy would misplace the fields.
void CopyWhole(LPCSTR from, LPCSTR to)
{
    OptionTable *a = Table(from), *b = Table(to);
    if (a && b && a->entries && b->entries && a->entrySize == b->entrySize) {
        // One more than the smaller capacity, to take the empty end entry along: two tables of
        // capacity 4 copy five entries.
        DWORD n = (a->capacity < b->capacity ? a->capacity : b->capacity) + 1;
        memcpy(b->entries, a->entries, (SIZE_T)n * a->entrySize);
    }
}

// The id of a key in a choice name table's column; -1 when no row names it.
INT32 ChoiceId(const ChoiceNameRow *names, int column, LPCSTR key)
{
    // A null table gives -1 at once. A row with a null keyword in the wanted column does not apply
    // to that kind of object and is passed over.
    for (const ChoiceNameRow *row = names; names && row->id != -1; row++) {
        LPCSTR keyword = row->keywords[column] ? row->keywords[column] : (column ? NULL : row->keywords[0]);
        if (keyword && PddKeyEqual(keyword, key))
            return row->id;
    }
    return -1;
}

// A colour choice list rebuilt from its section: one entry per record up to the table's
// capacity, ids from the name table (else the position). `second` takes only the first
// `secondCount` records as well. FALSE, changing nothing, when the section is missing.
BOOL ChoiceList(PddFile *file, LPCSTR section, LPCSTR table, const ChoiceNameRow *names, int column,
                LPCSTR second = NULL, DWORD secondCount = 0)
{
    // Both tables must have 144-byte entries, because heads and names are written below with
    // OPTION_ENTRY_NAMED, and secondCount must fit the second table's capacity.
    OptionTable *t = Table(table), *t2 = second ? Table(second) : NULL;
    PddCountBlock counts = {};
    DWORD count = 0;
    if (!t || !t->entries || !OpenIndex(file, section, &counts, &count))
        return FALSE;
    // Cleared only after the section was found, so a missing one leaves the built-in rows. The
    // extra entry keeps the end of the list empty.
    memset(t->entries, 0, (SIZE_T)(t->capacity + 1) * t->entrySize);
    if (t2 && t2->entries)
        memset(t2->entries, 0, (SIZE_T)(t2->capacity + 1) * t2->entrySize);
    for (DWORD i = 0; i < count; i++) {
        // Each record is offered to both tables at the same index. With secondCount 2 and three
        // records, the second table gets records 0 and 1 and the first gets all three, as far as
        // its capacity allows.
        OptionTable *targets[2] = {i < t->capacity ? t : NULL, t2 && t2->entries && i < secondCount ? t2 : NULL};
        if (!targets[0] && !targets[1])
            break;
        PddTextRecord record = IndexedRecord(file, counts, i);
        char key[KEY_WORK_BYTES];
        ReadKey(file, record.dwKey, key);
        INT32 id = names ? ChoiceId(names, column, key) : -1;
        // A key the name table does not know takes its position as id, so an unlisted third record
        // gets 2. Without a name table every id is a position.
        if (id == -1)
            id = (INT32)i;
        for (OptionTable *target : targets)
            if (target) {
                BYTE *entry = OptionTableEntry(target, i);
                SetOptionEntryHead(entry, OPTION_ENTRY_NAMED, key, id, OPTION_ICON_WARNING);
                TakeText(file, record.dwDisplay, entry, OPTION_ENTRY_NAMED);
            }
    }
    return TRUE;
}

// The per-object RGB profile sections: the first two records into the short list, every record
// (up to 16) into the full one. Graphics without its section offers no RGB profile.
void RgbProfiles(PddFile *file, LPCSTR prefix, int column)
{
    // For the prefix "Text" the section and the short table are both "Text_RGBProf" and the full
    // table is "Text_RGBProfAll".
    char section[64], shortTable[64], fullTable[64];
    wsprintfA(section, "%s_RGBProf", prefix);
    wsprintfA(shortTable, "%s_RGBProf", prefix);
    wsprintfA(fullTable, "%s_RGBProfAll", prefix);
    // The full table is the main target and the short one the second. For text and image (columns
    // 0 and 1) a missing section leaves the built-in rows; only column 2 has both tables emptied.
    if (!ChoiceList(file, section, fullTable, kRgbProfileNames, column, shortTable, 2) && column == 2) {
        for (LPCSTR name : {shortTable, fullTable}) {
            OptionTable *t = Table(name);
            if (t && t->entries)
                memset(t->entries, 0, (SIZE_T)(t->capacity + 1) * t->entrySize);
        }
    }
}

// Every record of the chain overwrites the name, so the last one counts. A record without a text
// leaves the name empty instead of "<None>".
void OverlayName(PddFile *file)
{
    PddWalkChain(
        file, "Overlay",
        [](void *, PddFile *f, const PddTextRecord &record) -> BOOL {
            WCHAR text[NONE_ITEM_UNITS] = {};
            if (record.dwDisplay)
                PddReadWideText(f, record.dwDisplay, text, ARRAYSIZE(text));
            lstrcpynW(g_NoOverlayName, text, NONE_ITEM_UNITS);
            return TRUE;
        },
        NULL);
}

void WatermarkFonts(PddFile *file)
{
    PddCountBlock counts = {};
    DWORD count = 0;
    if (!OpenIndex(file, "WM_Font", &counts, &count))
        return;
    char defaultKey[KEY_WORK_BYTES] = {};
    PddGetDefaultKey(file, "WM_Font", defaultKey, sizeof defaultKey);
    // Done after the section was opened, so without the section the earlier rows stay.
    memset(g_WatermarkFonts, 0, sizeof g_WatermarkFonts);
    for (DWORD i = 0; i < count && i < WATERMARK_FONT_ROWS; i++) {
        PddTextRecord record = IndexedRecord(file, counts, i);
        char key[KEY_WORK_BYTES];
        ReadKey(file, record.dwKey, key);
        if (record.dwDisplay)
            PddReadWideText(file, record.dwDisplay, g_WatermarkFonts[i], WATERMARK_FONT_UNITS);
        // The font whose key equals the section's default key becomes the font of a new watermark.
        // Without a default key the template keeps the font from ResetTexts.
        if (defaultKey[0] && PddKeyEqual(key, defaultKey)) {
            // The name is cut to 31 characters in an aligned, zeroed buffer and then copied as
            // bytes, so nothing of the previous font name remains behind it.
            WCHAR face[32] = {};
            lstrcpynW(face, g_WatermarkFonts[i], ARRAYSIZE(face));
            memcpy(g_NewWatermarkTemplate.szFontName, face, sizeof face);
        }
    }
}

// A text into a field of a packed record, which may lie at any address.
void ReadWideField(PddFile *file, DWORD offset, void *field, DWORD units)
{
    // Read into an aligned buffer first and then copied as bytes. The whole field is overwritten,
    // so offset 0 clears it. The caller's units must not exceed PDD_TEXT_SCAN + 1.
    WCHAR text[PDD_TEXT_SCAN + 1] = {};
    if (offset)
        PddReadWideText(file, offset, text, units);
    memcpy(field, text, units * sizeof(WCHAR));
}

// Turns the section's records into WMInfo rows. The "WM_None" record is no watermark: it only
// names the item for choosing none. Colours come from the record unless a model without a colour
// device is given.
void Watermarks(PddFile *file, const ModelInfo *model)
{
    PddCountBlock counts = {};
    DWORD count = 0;
    if (!OpenIndex(file, "Watermark", &counts, &count))
        return;
    memset(g_DataWatermarks, 0, sizeof g_DataWatermarks);
    // Counts the rows written, apart from the record index i. Records WM_None, A, B put A in row 0
    // and B in row 1. As it never exceeds i, the loop limit also protects the array.
    DWORD filled = 0;
    for (DWORD i = 0; i < count && i < DATA_WATERMARK_ROWS; i++) {
        PddWatermarkRecord r = {};
        PddReadIndexedRecord(file, counts, i, &r, sizeof r);
        char key[KEY_WORK_BYTES];
        ReadKey(file, r.dwKey, key);
        if (PddKeyEqual(key, "WM_None")) {
            WCHAR text[NONE_ITEM_UNITS] = {};
            if (r.dwTitle)
                PddReadWideText(file, r.dwTitle, text, ARRAYSIZE(text));
            lstrcpynW(g_NoWatermarkName, text, NONE_ITEM_UNITS);
            continue;
        }
        WMInfo &wm = g_DataWatermarks[filled++];
        lstrcpynA(wm.szKey, key, sizeof wm.szKey);
        ReadWideField(file, r.dwTitle, wm.szWmkTitle, ARRAYSIZE(wm.szWmkTitle));
        ReadWideField(file, r.dwText, wm.szWmkStr, ARRAYSIZE(wm.szWmkStr));
        ReadWideField(file, r.dwFontName, wm.szFontName, ARRAYSIZE(wm.szFontName));
        wm.nStyle = r.nStyle;
        wm.wSize = (WORD)r.nSize;
        // Without a model the record's own colour is kept.
        wm.crColor = model && !model->ColorDevice ? GREY_COLOUR : r.dwColor;
        wm.nAngle = r.nAngle;
        wm.ptWmkPos.x = r.nX;
        wm.ptWmkPos.y = r.nY;
        wm.wFrame = (WORD)r.nFrame;
        wm.bBkGrnd = r.bBkGrnd;
        wm.bFstPg = r.bFstPg;
        wm.bMultiStamp = r.bMultiStamp;
    }
    if (model && !model->ColorDevice)
        g_NewWatermarkTemplate.crColor = GREY_COLOUR;
}

// Puts the globals back to their values before any data file. It runs at the start of
// LoadOptionTexts and at the end of FreeOptionTexts, so nothing from an earlier file shows through
// when a section is missing.
void ResetTexts(void)
{
    LoadDialogRanges(NULL, NULL);
    lstrcpynW(g_NoOverlayName, L"<None>", NONE_ITEM_UNITS);
    lstrcpynW(g_NoWatermarkName, L"<None>", NONE_ITEM_UNITS);
    memset(g_WatermarkFonts, 0, sizeof g_WatermarkFonts);
    memset(g_DataWatermarks, 0, sizeof g_DataWatermarks);
    memset(&g_NewWatermarkTemplate, 0, sizeof g_NewWatermarkTemplate);
    // Declared with 32 units so that the copy also writes the zeros after the name.
    static const WCHAR kArial[32] = L"Arial";
    memcpy(g_NewWatermarkTemplate.szFontName, kArial, sizeof kArial);
    g_ConsumablesShopFlag = 1;   // the shop is offered unless the description turns it off
    memset(g_ConsumablesShopUrl, 0, sizeof g_ConsumablesShopUrl);
    memset(g_DownloadToolFile, 0, sizeof g_DownloadToolFile);
}

}  // namespace

BOOL ApplyOptionTexts(PddFile *file, LPCSTR section, BYTE *table, DWORD entrySize)
{
    if (!table || !entrySize)
        return FALSE;
    TextsWalk walk = {table, entrySize};
    return PddWalkChain(file, section, TextsRecord, &walk);
}

// Works in three steps: count the entries, gather the named ones in a zeroed work buffer in record
// order, then write the buffer back over the table. The table must end with an empty keyword, as
// the count relies on it.
BOOL ReorderOptionTable(PddFile *file, LPCSTR section, BYTE *table, DWORD entrySize)
{
    PddCountBlock counts = {};
    DWORD c = 0;
    if (!table || !entrySize || !OpenIndex(file, section, &counts, &c))
        return FALSE;
    DWORD n = 0;
    while (table[(SIZE_T)n * entrySize + offsetof(OptionEntry, szKeyword)])
        n++;
    // The result can be no longer than the table or the section. With 5 entries and 3 records m is
    // 3, and the buffer has room for four entries, the last staying zero as the end.
    DWORD m = n < c ? n : c;
    BYTE *work = (BYTE *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, (SIZE_T)(m + 1) * entrySize);
    if (!work)
        return TRUE;
    DWORD kept = 0;
    for (DWORD i = 0; i < m; i++) {
        PddTextRecord record = IndexedRecord(file, counts, i);
        char key[KEY_WORK_BYTES];
        ReadKey(file, record.dwKey, key);
        // A key the table does not have uses up its record but no place in the result, since kept
        // advances only on a match.
        BYTE *entry = FindEntry(table, entrySize, key);
        if (!entry)
            continue;
        // The text is set in the table's entry before the copy, so the copy carries the new name.
        TakeText(file, record.dwDisplay, entry, entrySize);
        memcpy(work + (SIZE_T)kept++ * entrySize, entry, entrySize);
    }
    // Covers m + 1 entries, which stays inside the table because m is at most n and the end entry
    // follows the n used ones.
    memset(table, 0, (SIZE_T)(m + 1) * entrySize);
    memcpy(table, work, (SIZE_T)(m + 1) * entrySize);
    HeapFree(GetProcessHeap(), 0, work);
    return TRUE;
}

// Rebuilds the list in the section's order, taking keywords and ids from the table as it stood
// before the call. Since that may already be a reduced list, an entry dropped by one call cannot
// be found by the next until the tables are built again.
BOOL LoadDestinationProfiles(PddFile *file, INT kind)
{
    // Maps kind 1 to column 0, 2 to 1 and 4 to 2. The values are single bits, but combinations
    // such as 3 are refused.
    int column = kind == 1 ? 0 : kind == 2 ? 1 : kind == 4 ? 2 : -1;
    if (column < 0)
        return FALSE;
    static const LPCSTR kSections[] = {"Text_Destination", "Img_Destination", "Graph_Destination"};
    OptionTable *t = Table(kSections[column]);
    if (!t || !t->entries)
        return FALSE;
    SIZE_T bytes = (SIZE_T)(t->capacity + 1) * t->entrySize;
    BYTE *copy = (BYTE *)HeapAlloc(GetProcessHeap(), 0, bytes);
    if (!copy)
        return FALSE;
    // The lookups below need the old rows, while the table itself is cleared and written in the
    // same loop.
    memcpy(copy, t->entries, bytes);
    PddCountBlock counts = {};
    DWORD count = 0;
    BOOL found = OpenIndex(file, kSections[column], &counts, &count);
    if (found) {
        memset(t->entries, 0, bytes);
        for (DWORD i = 0; i < count && i < t->capacity; i++) {
            PddTextRecord record = IndexedRecord(file, counts, i);
            char key[KEY_WORK_BYTES];
            ReadKey(file, record.dwKey, key);
            const BYTE *match = FindEntry(copy, t->entrySize, key);
            if (!match)
                continue;
            BYTE *entry = OptionTableEntry(t, i);
            char keyword[OPTION_KEYWORD_LEN + 1] = {};
            memcpy(keyword, match + offsetof(OptionEntry, szKeyword), OPTION_KEYWORD_LEN);
            SetOptionEntryHead(entry, OPTION_ENTRY_NAMED, keyword, OptionEntryId(match), OPTION_ICON_WARNING);
            WCHAR text[OPTION_NAME_LONG] = {};
            // When the record has no text or it cannot be read, the old name is kept, unlike in
            // TakeText, which would clear it.
            if (!record.dwDisplay || !PddReadWideText(file, record.dwDisplay, text, ARRAYSIZE(text)))
                GetOptionEntryName(match, t->entrySize, text, ARRAYSIZE(text));
            SetOptionEntryName(entry, OPTION_ENTRY_NAMED, text);
        }
    }
    HeapFree(GetProcessHeap(), 0, copy);
    return found;
}

// Copies the variant groups of the binding tables into the model's finishing entries. Does nothing
// when BindingEdge is set. The model's lists must already be loaded, and a null list is skipped.
void FillPositionVariants(ModelInfo *model)
{
    if (!model || model->BindingEdge)
        return;
    // The groups are copied as raw bytes, so a change to the size of either array has to stop the
    // build.
    static_assert(sizeof(FinishingEntry::variants) == sizeof(BindingExclusionRow::groups), "position variants");
    const struct {
        const BindingExclusionRow *rows;
        DWORD count;
    } tables[] = {{BindingExclusionTable.staple, BindingExclusionTable.stapleRows},
                  {BindingExclusionTable.punch, BindingExclusionTable.punchRows}};
    OptionEntry *lists[] = {model->StapleList, model->HolePunchList};
    // Both tables are tried on both lists, and the keyword alone decides where a row lands.
    for (OptionEntry *list : lists)
        for (const auto &table : tables)
            for (DWORD r = 0; r < table.count; r++) {
                const BindingExclusionRow &row = table.rows[r];
                // Only the first entry with the keyword is filled. This comparison respects case,
                // unlike the PddKeyEqual lookups used for the data file.
                for (FinishingEntry *entry = (FinishingEntry *)list; entry && entry->head.szKeyword[0]; entry++)
                    if (!strcmp(entry->head.szKeyword, row.szKeyword)) {
                        memcpy(entry->variants, row.groups, sizeof entry->variants);
                        break;
                    }
            }
}

// Run this after LoadOptionTexts, whose ResetTexts sets the flag back to 1 and empties both
// strings.
void LoadShopSettings(PddFile *file)
{
    PddCountBlock counts = {};
    DWORD count = 0;
    // A missing or empty section leaves the flag as it was. Once there is a record the flag starts
    // at 0, and it takes another value only if the record can be read.
    if (OpenIndex(file, "Tradix", &counts, &count) && count) {
        g_ConsumablesShopFlag = 0;
        DWORD at = 0;
        BYTE record[20] = {};
        // The first index slot holds the offset of the first record, and an offset of 0 means
        // there is none. Only this record counts; its byte 16 becomes the flag.
        if (PddReadU32(file, counts.dwIndex, &at) && at && PddReadBlock(file, at, sizeof record, record))
            g_ConsumablesShopFlag = record[16];
    }
    PddReadKeyValue(file, "ConsumSetting", "URL", g_ConsumablesShopUrl, sizeof g_ConsumablesShopUrl);
    PddReadKeyValue(file, "DLManagerSetting", "DLFileName", g_DownloadToolFile, sizeof g_DownloadToolFile);
}

// The model's finishing, folding, combination and output-order lists have to exist before the
// call, since they are given texts here and not created.
void LoadOptionTexts(PddFile *file, ModelInfo *model)
{
    ResetTexts();
    LoadDialogRanges(file, model);
    // The result is not needed: tables that could not be built are skipped one by one by the
    // helpers.
    InitOptionTables();
    SelectCoverOptionRows(model);
    if (!file || !model)
        return;
    Texts(file, "ServerSetting", "ServerSetting");
    Texts(file, "Nup", "Nup_op");
    // The three layout tables hold their own sets of rows, so names are carried over by keyword
    // and not by position. Without the section they keep the names they have.
    if (Texts(file, "NupStyle", "NupStyle"))
        for (LPCSTR to : {"NupStyleHorizontal", "NupStyleVertical", "NupStyleCorner"})
            CopyNamesByKeyword(Table("NupStyle"), Table(to));
    Texts(file, "BorderLine", "BorderLine_op");
    TextsIntoModel(file, "HolePunch", model->HolePunchList, sizeof(FinishingEntry));
    TextsIntoModel(file, "Folding", model->FoldingList, sizeof(TextOptionEntry));
    TextsIntoModel(file, "Combination", model->CombinationList, sizeof(TextOptionEntry));
    TextsIntoModel(file, "OutputOrder", model->OutputOrderList, sizeof(TextOptionEntry));
    Texts(file, "PBCoverMode", "PBCoverMode");
    Texts(file, "PBCoverTray", "PBCoverTray");
    // Both cover tables take their texts from one section; each entry picks up the text of its own
    // keyword, whichever table the constraint row points at.
    for (LPCSTR table : {"FrontCover_op", "FrontCover_PJL"})
        Texts(file, "FrontCover", table);
    for (LPCSTR table : {"BackCover_op", "BackCover_PJL"})
        Texts(file, "BackCover", table);
    Texts(file, "SeparatePage", "SeparatePage_op");
    Texts(file, "PerPageSetting", "PerPageListTable");
    for (LPCSTR section : {"PerPageListStapleEnd", "PerPageListHolePunch", "PerPageListTabPaper"})
        Texts(file, section, section);
    Texts(file, "TabPaperNumofTab", "TabPaperNumofTab");
    Texts(file, "PerPageTabPosition", "PerPageTabPosition");
    for (LPCSTR section : {"TabTextOrientation", "TabTextPositionV", "TabTextPositionH", "TabTextFontStyle"})
        Texts(file, section, section);
    Texts(file, "HFE_SelectDevSetting", "HFE_SelectDevSetting");
    // Has to follow the Texts call above, or the second table would be copied without names.
    CopyWhole("HFE_SelectDevSetting", "HFE_SelectDevSetting2");
    Texts(file, "HFE_PagetoPrint", "HFE_PagetoPrint");
    Texts(file, "HFE_TextColor", "HFE_TextColor");
    OverlayName(file);
    Texts(file, "Ovl_Pages", "Ovl_Pages");
    Texts(file, "Ovl_Placement", "Ovl_Placement");
    WatermarkFonts(file);
    for (LPCSTR section : {"WM_Style", "WM_Color", "WM_Box"})
        Texts(file, section, section);
    Watermarks(file, model);
    for (LPCSTR section : {"HF_Type", "HF_PagetoPrint", "HF_Color", "HF_DatePagetoPrint", "HF_PrintPage", "NME_Type",
                           "NME_PagetoPrint", "NME_Color", "CP_Date", "CP_Time", "CP_Color", "CP_Pattern",
                           "CP_PatternSize", "CP_PatternOverWrite", "CP_Angle", "DateFormat", "TimeFormat",
                           "DPE_DateTimePagetoPrint", "DPE_DateTimeColor", "DPE_DateTimePosition",
                           "DPE_PageNumPrintCover", "DPE_PageNumColor", "DPE_PageNumPosition", "CPE_CP_Color",
                           "CPE_SS_Color"})
        Texts(file, section, section);
    Texts(file, "CP_FixedStamp", "CP_FixedStamp_op");
    Texts(file, "CP_RecordStamp", "CP_RegistStamp_op");
    // Type 3 has its own section, which also limits and orders the strings; the other types keep
    // every built-in string and only receive names. The copy to CPE_String2 comes after both
    // branches so that it reflects either result.
    if (model->CopyProtect_DlgType == 3)
        Order(file, "CPE_StringTYPE3_op", "CPE_String");
    else
        Texts(file, "CPE_String", "CPE_String");
    CopyWhole("CPE_String", "CPE_String2");
    for (LPCSTR section : {"CPE_TextSize", "CPE_TextAngle", "CPE_CP_Effect", "CPE_CP_Placement"})
        Texts(file, section, section);
    Order(file, "CPE_CP_Pattern", "CPE_CP_Pattern");
    // The second colour table is named from the same section as the first, by keyword, so the two
    // may hold different rows.
    Texts(file, "CPE_CP_Color", "CPE_CP_Color2");
    Texts(file, "CPE_SS_Placement", "CPE_SS_Placement");
    Texts(file, "CPE_SS_Color", "CPE_SS_Color2");
    for (LPCSTR section : {"ColAdj_RGBProf", "ColAdj_DestinationProf", "ColAdj_SimulationProf", "ColAdj_Simu_CMYKGray"})
        Texts(file, section, section);
    // ChoiceList replaces the rows with those of the section, where Texts would only rename them.
    ChoiceList(file, "ColorSetting", "ColorSetting", kColorSettingNames, 0);
    Texts(file, "ColAdj_EachObject", "ColAdj_EachObject_op");
    for (LPCSTR section : {"ColAdj_ColorMatchType", "ColAdj_PureBlack", "ColAdj_Screen", "ColAdj_Smoothing",
                           "ColAdj_MatchBalance", "ColAdj_ScreenSmooth", "SelectColor", "TwoColors", "Pattern"})
        Texts(file, section, section);
    Order(file, "EdgeType_op", "EdgeType_op");
    for (LPCSTR section : {"ImageCompression", "FontDownload"})
        Texts(file, section, section);
    // With no name table, the ids of this list are the record positions, so the order in the data
    // file decides them.
    ChoiceList(file, "RGBProf", "RGBProf", NULL, 0);
    static const LPCSTR kObjects[] = {"Text", "Img", "Graph"};
    // The column picks both the section prefix and the keyword column of the name tables, so
    // kObjects must stay in the order text, image, graphics.
    for (int column = 0; column < 3; column++) {
        char section[64];
        RgbProfiles(file, kObjects[column], column);
        wsprintfA(section, "%s_RGBColorMatch", kObjects[column]);
        ChoiceList(file, section, section, kColorMatchNames, column);
        wsprintfA(section, "%s_RGBGray", kObjects[column]);
        ChoiceList(file, section, section, kRgbGrayNames, column);
        wsprintfA(section, "%s_Halftone", kObjects[column]);
        ChoiceList(file, section, section, kHalftoneNames, column);
    }
    for (LPCSTR section : {"SimulationProf", "DestinationProf", "Simu_CMYKGray"})
        ChoiceList(file, section, section, NULL, 0);
    Texts(file, "Lookglass", "WebConnection");
}

// Frees the tables, then resets the globals; LoadOptionTexts has to run again before the tables
// can be used.
void FreeOptionTexts(void)
{
    FreeOptionTables();
    ResetTexts();
}
