// The media-type dialog lists, built from the model's paper and media lists and the "unknown"
// texts of the MediaTypeList_ sections of TQDRLAVD.ZPD.
#include "media_type_lists.h"

#include <string.h>
#include "option_list_read.h"

namespace {

// Builds one NamedOptionEntry array per media property. BuildMediaTypeLists runs through
// kMediaArrays, where BuildArray copies a model list into the common entry form and adds the
// "unknown" entry, and then lets BuildOrientations make the one array that comes from texts alone.
// The texts are found by ReadChainedText, which walks a section with MatchChainedText as its
// callback. The caller owns the result and gives it back through FreeMediaTypeLists.
#define NAME_KEEP (OPTION_NAME_LONG - 1)

// One array per model list: source list | its entry size | section | keyword and id of the
// "unknown" entry. The orientations have no source list.
struct MediaArrayRow {
    // Byte offset of the pointer in MediaTypeLists that receives the finished array.
    size_t rootField;
    WORD listField;
    // Size of one source entry; BuildArray also tells from it which name length the source has.
    WORD stride;
    const char *section;
    const char *unknownKeyword;
    INT32 unknownId;
};

const MediaArrayRow kMediaArrays[] = {
    {offsetof(MediaTypeLists, sizes), offsetof(ModelInfo, PaperSizeList), sizeof(PaperSizeEntry), "MediaTypeList_Size",
     "MediaTypeList_Size_Unknown", -1},
    {offsetof(MediaTypeLists, types), offsetof(ModelInfo, MediaTypeList), sizeof(TextOptionEntry), "MediaTypeList_Type",
     "MediaTypeList_Type_Unknown", -1},
    {offsetof(MediaTypeLists, weights), offsetof(ModelInfo, MediaWeightList), sizeof(TextOptionEntry),
     "MediaTypeList_Weight", "MediaTypeList_Weight_Unknown", -1},
    {offsetof(MediaTypeLists, colours), offsetof(ModelInfo, MediaColorList), sizeof(TextOptionEntry),
     "MediaTypeList_Color", "MediaTypeList_Color_Unknown", -1},
    {offsetof(MediaTypeLists, holes), offsetof(ModelInfo, MediaPrePunchedList), sizeof(TextOptionEntry),
     "MediaTypeList_Hole", "MediaTypeList_Hole_Unknown", 255},
};

// The orientation entries in their order; each is present only when its text is.
const struct {
    const char *keyword;
    INT32 id;
} kOrientations[] = {
    {"MediaTypeList_Portrait", 1}, {"MediaTypeList_Landscape", 2}, {"MediaTypeList_Orient_Unknown", -1}};
#define ORIENT_SECTION "MediaTypeList_Orient"

NamedOptionEntry *AllocEntries(DWORD count)
{
    return (NamedOptionEntry *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, (SIZE_T)count * sizeof(NamedOptionEntry));
}

void PrepareBlank(NamedOptionEntry *e)
{
    e->head.dwSize = sizeof(NamedOptionEntry);
    e->head.wIcon = OPTION_ICON_WARNING;
}

// The blank entry becomes the named one only when its text exists; otherwise it ends the array.
void FillTextEntry(PddFile *file, NamedOptionEntry *e, const char *section, const char *keyword, INT32 id)
{
    // Size and icon are set even when no text is found, so an entry counts as absent by its empty
    // keyword, not by being all zero.
    PrepareBlank(e);
    if (ReadChainedText(file, section, keyword, e->szName)) {
        CopyFieldText(e->head.szKeyword, keyword, OPTION_KEYWORD_LEN - 1);
        e->head.nId = id;
    }
}

// The model list's entries (keyword, id and name; the name of the source kind holds at most
// `nameUnits` units) followed by the "unknown" entry.
NamedOptionEntry *BuildArray(PddFile *file, const ModelInfo *model, const MediaArrayRow &row)
{
    const OptionEntry *source = GetModelList(model, row.listField);
    DWORD count = OptionListCount(source, row.stride);
    // Two entries more than the source: one for "unknown" and a zeroed one that ends the array.
    // Three source entries give five, with "unknown" at index 3.
    NamedOptionEntry *entries = AllocEntries(count + 2);
    if (!entries)
        return NULL;
    DWORD nameUnits = row.stride == sizeof(PaperSizeEntry) ? OPTION_NAME_LONG : OPTION_NAME_SHORT;
    for (DWORD i = 0; i < count; i++) {
        const OptionEntry *from = OptionListAt(source, row.stride, i);
        // In both source kinds the name follows directly after the OptionEntry head.
        const WCHAR *name = (const WCHAR *)(from + 1);
        NamedOptionEntry *e = &entries[i];
        PrepareBlank(e);
        CopyFieldText(e->head.szKeyword, from->szKeyword, OPTION_KEYWORD_LEN - 1);
        e->head.nId = from->nId;
        // Stops at the shorter of the source's and the target's room, so an unterminated source
        // name is not overrun; the zeroed block supplies the terminator.
        for (DWORD k = 0; k < nameUnits - 1 && k < NAME_KEEP && name[k]; k++)
            e->szName[k] = name[k];
    }
    FillTextEntry(file, &entries[count], row.section, row.unknownKeyword, row.unknownId);
    return entries;
}

NamedOptionEntry *BuildOrientations(PddFile *file)
{
    NamedOptionEntry *entries = AllocEntries(ARRAYSIZE(kOrientations) + 1);
    if (!entries)
        return NULL;
    DWORD next = 0;
    for (const auto &o : kOrientations) {
        // The index moves on only after a filled entry, so a missing text leaves no gap: without a
        // portrait text, landscape takes index 0.
        FillTextEntry(file, &entries[next], ORIENT_SECTION, o.keyword, o.id);
        if (entries[next].head.szKeyword[0])
            next++;
    }
    return entries;
}

struct ChainedTextContext {
    LPCSTR keyword;
    LPWSTR text;
    BOOL found;
};

BOOL MatchChainedText(void *context, PddFile *file, const PddTextRecord &record)
{
    ChainedTextContext &ctx = *(ChainedTextContext *)context;
    char keyword[OPTION_KEYWORD_LEN];
    if (!PddReadKeyword(file, record.dwKey, keyword) || !PddKeyEqual(keyword, ctx.keyword))
        return TRUE;
    // The first matching keyword ends the search even when its record has no display text; found
    // then stays FALSE.
    ctx.found = record.dwDisplay && PddReadWideText(file, record.dwDisplay, ctx.text, OPTION_NAME_LONG);
    return FALSE;
}

}  // namespace

BOOL ReadChainedText(PddFile *file, LPCSTR section, LPCSTR keyword, LPWSTR text)
{
    if (!text)
        return FALSE;
    // Cleared before the keyword is checked, so a failed lookup also leaves an empty text rather
    // than old content.
    memset(text, 0, OPTION_NAME_LONG * sizeof(WCHAR));
    ChainedTextContext ctx = {keyword, text, FALSE};
    if (!keyword)
        return FALSE;
    PddWalkChain(file, section, MatchChainedText, &ctx);
    // The answer comes from the context, since the walk's own result does not tell whether a text
    // was read.
    return ctx.found;
}

MediaTypeLists *g_pMediaTypeLists;

MediaTypeLists *BuildMediaTypeLists(PddFile *file)
{
    const ModelInfo *model = g_pModelInfo;
    if (!file || !model)
        return NULL;
    MediaTypeLists *lists = (MediaTypeLists *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(MediaTypeLists));
    if (!lists)
        return NULL;
    for (const MediaArrayRow &row : kMediaArrays) {
        NamedOptionEntry *array = BuildArray(file, model, row);
        if (!array) {
            // The lists block was zero-filled, so arrays not yet built are null here and are
            // skipped when freeing.
            FreeMediaTypeLists(lists);
            return NULL;
        }
        // Stores the pointer itself, not the entries, at the row's offset.
        memcpy((BYTE *)lists + row.rootField, &array, sizeof array);
    }
    lists->orientations = BuildOrientations(file);
    if (!lists->orientations) {
        FreeMediaTypeLists(lists);
        return NULL;
    }
    return lists;
}

void FreeMediaTypeLists(MediaTypeLists *lists)
{
    if (!lists)
        return;
    // A new array in MediaTypeLists must be added here as well, or it is not freed.
    NamedOptionEntry *arrays[] = {lists->sizes, lists->orientations, lists->types,
                                  lists->weights, lists->colours, lists->holes};
    for (NamedOptionEntry *a : arrays)
        if (a)
            HeapFree(GetProcessHeap(), 0, a);
    HeapFree(GetProcessHeap(), 0, lists);
}
