// The constraint items: built from the row table at attach, their option lists, the remembered
// positions, the binding-edge variants and the lookups by keyword.
#include "constraint_items.h"

#include <string.h>
#include "option_tables.h"
#include "settings_queries.h"
#include "ui_startup.h"

// Turns the rows of the static control table into one heap array of items and answers lookups on
// it by keyword. The build copies each row, expands an OptionSetting row into one item per device
// option definition, and takes option lists from the outside library, the model or the general
// lists. It also notes the positions of some items, which later lets paper lists be swapped
// without a search. The binding-edge row and item are renamed together at run time, and printer
// variants of that keyword lead to the same item. The builder returns the array without storing
// it; the position cache, the paper-list swap and the release work on g_pConstraintItems.
ConstraintItem *g_pConstraintItems;
INT32 ItemPositions[ITEMPOS_COUNT];
// Cached position of the binding-edge item. A negative value means not looked up yet or not found;
// build and release both reset it, because a position holds for one array.
static INT32 s_BindingEdgeItem = -1;

// The order must match enum ItemPosition, since the build uses one index for both: entry 2,
// "PaperSize", fills ItemPositions[ITEMPOS_PAPER_SIZE].
static const LPCSTR kPositionKeywords[ITEMPOS_COUNT] = {
    "Staple_op", "HolePunch_op", "PaperSize", "UserPaper_Width", "UserPaper_Length", "OutPaperSize",
    "OutUserPaper_Width", "OutUserPaper_Length", "PerPageListStaple", "PerPageListHolePunch", "ColAdj_Smoothing",
    "HeaderFooter", "Resolution",
};

// The code below picks these by index, so the order matters: 0 is portrait, 1 is landscape, 2 is
// the variant that takes the model's BindingEdgeMfpList.
static const LPCSTR kBindingEdgeVariants[] = {"BindingEdge_PRN_Portrait", "BindingEdge_PRN_Landscape", "BindingEdge_MFP"};

// The model's list for an item keyword; `found` tells whether the keyword names a model list
// (which may be missing in the data).
static OptionEntry *ModelListFor(const ModelInfo *model, LPCSTR keyword, BOOL *found)
{
    // Several keywords can share a list: Staple_op and PerPageStaple both read StapleList, and
    // MediaType_Tray1 to MediaType_Tray4 read the same MediaTypeList as MediaType.
    const struct {
        LPCSTR keyword;
        size_t list;   // offset of the list pointer in the packed ModelInfo
    } kLists[] = {
        {"PaperSize", offsetof(ModelInfo, PaperSizeList)}, {"OutPaperSize", offsetof(ModelInfo, OutPaperSizeList)},
        {"InTray", offsetof(ModelInfo, InTrayList)}, {"OutputTray", offsetof(ModelInfo, OutputTrayList)},
        {"Resolution", offsetof(ModelInfo, ResolutionList)}, {"OutputOrder", offsetof(ModelInfo, OutputOrderList)},
        {"OutputMethod", offsetof(ModelInfo, OutputMethodList)}, {"Collate", offsetof(ModelInfo, CollateList)},
        {"PaperArrangement", offsetof(ModelInfo, PaperArrangementList)}, {"FCoverTray", offsetof(ModelInfo, FCoverTrayList)},
        {"BCoverTray", offsetof(ModelInfo, BCoverTrayList)}, {"SeparatePageTray", offsetof(ModelInfo, SeparatePageTrayList)},
        {"OHPIntTray", offsetof(ModelInfo, OHPIntTrayList)}, {"PIFrontCover_op", offsetof(ModelInfo, PIFrontCoverList)},
        {"PIBackCover_op", offsetof(ModelInfo, PIBackCoverList)}, {"Combination_op", offsetof(ModelInfo, CombinationList)},
        {"Folding_op", offsetof(ModelInfo, FoldingList)}, {"OHP_Interleave_op", offsetof(ModelInfo, OHPInterleaveList)},
        {"Staple_op", offsetof(ModelInfo, StapleList)}, {"PerPageStaple", offsetof(ModelInfo, StapleList)},
        {"HolePunch_op", offsetof(ModelInfo, HolePunchList)}, {"PerPagePunch", offsetof(ModelInfo, HolePunchList)},
        {"PerPageListPrintType", offsetof(ModelInfo, PerPageListPrintTypeList)},
        {"PerPageListPaperSrc", offsetof(ModelInfo, PerPageListPaperSrcList)},
        {"PerPageListStaple", offsetof(ModelInfo, PerPageListStapleList)}, {"MediaTypeList_Tray", offsetof(ModelInfo, MediaTypeTrayList)},
        {"MediaType", offsetof(ModelInfo, MediaTypeList)}, {"MediaType_Tray1", offsetof(ModelInfo, MediaTypeList)},
        {"MediaType_Tray2", offsetof(ModelInfo, MediaTypeList)}, {"MediaType_Tray3", offsetof(ModelInfo, MediaTypeList)},
        {"MediaType_Tray4", offsetof(ModelInfo, MediaTypeList)}, {"MediaType_LCT", offsetof(ModelInfo, MediaTypeList)},
        {"MediaType_Manual", offsetof(ModelInfo, MediaTypeList)}, {"NME_Density", offsetof(ModelInfo, NmeDensityList)},
    };
    *found = FALSE;
    for (const auto &row : kLists)
        if (!lstrcmpiA(row.keyword, keyword)) {
            *found = TRUE;
            // The pointer is copied bytewise because the packed struct may hold it at an unaligned
            // address. Without a model the result is null, yet `found` stays TRUE, so the caller
            // does not fall back to the general lists.
            OptionEntry *list = NULL;
            if (model)
                memcpy(&list, (const BYTE *)model + row.list, sizeof list);
            return list;
        }
    return NULL;
}

static void CopyIds(INT32 *dest, const INT32 *src)
{
    // Copying ends at the first zero ID and leaves the later slots alone; they are zero because
    // the item array is allocated zeroed.
    for (int i = 0; i < ITEM_ID_SLOTS && src[i]; i++)
        dest[i] = src[i];
}

static void ToWide(LPCSTR text, LPWSTR dest)
{
    // The source field may fill its 32 bytes without a terminator, so it goes through a buffer one
    // byte longer whose last byte stays zero.
    char ansi[UI_ITEM_TEXT_BYTES + 1] = {};
    memcpy(ansi, text, UI_ITEM_TEXT_BYTES);
    MultiByteToWideChar(CP_ACP, 0, ansi, -1, dest, ITEM_KEYWORD_UNITS);
    dest[ITEM_KEYWORD_UNITS - 1] = 0;
}

// The fields every item of a row shares.
static void FillFromRow(ConstraintItem *item, const UiItemRow *row)
{
    item->controlId = row->controlId;
    CopyIds(item->relatedIds, row->relatedIds);
    // Reads g_pModelInfo, so the model must be in place before the items are built; without it the
    // icons tied to a feature come out as 0.
    item->iconControlId = GetRowIconControl(row);
    CopyIds(item->dialogIds, row->dialogIds);
    item->controlKind = row->controlKind;
    item->outsideList = row->outsideList;
    item->pendingValue = -1;
}

typedef OptionEntry *(WINAPI *FeatureNameItemTableProc)(LPCWSTR keyword);

// Tries the sources in a fixed order: the outside library for rows marked outsideList, then the
// model's list, then the general lists. The item's wide keyword must already be filled in, because
// the library and the general search take it.
static OptionEntry *ItemListFor(const ConstraintItem *item, LPCSTR keyword)
{
    if (item->outsideList) {
        FeatureNameItemTableProc proc = (FeatureNameItemTableProc)g_DevLibProcs.DDProc_FeatureNameItemTable;
        return proc ? proc(item->keyword) : NULL;
    }
    BOOL found = FALSE;
    OptionEntry *list = ModelListFor(g_pModelInfo, keyword, &found);
    return found ? list : FindOptionList(item->keyword);
}

static BOOL IsOptionSettingRow(const UiItemRow *row)
{
    return !lstrcmpiA(row->keyword, "OptionSetting");
}

// Counts first and fills second, so that one allocation is enough. Five plain rows and one
// OptionSetting row with three definitions give 5 + 3 = 8 items, and a ninth, zeroed one ends the
// array. The caller owns the result.
ConstraintItem *BuildConstraintItems(const UiItemRow *rows, const DeviceOptionDef *defs)
{
    memset(ItemPositions, 0, sizeof ItemPositions);
    s_BindingEdgeItem = -1;
    DWORD defCount = 0;
    for (const DeviceOptionDef *def = defs; def && def->szKeyword[0]; def++)
        defCount++;
    DWORD count = 0;
    for (const UiItemRow *row = rows; row->keyword[0]; row++)
        count += IsOptionSettingRow(row) ? defCount : 1;
    ConstraintItem *items = (ConstraintItem *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, (count + 1) * sizeof(ConstraintItem));
    if (!items) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    ConstraintItem *item = items;
    for (const UiItemRow *row = rows; row->keyword[0]; row++) {
        if (IsOptionSettingRow(row)) {
            // These items leave valueName empty, so a lookup with a value matches them on the
            // keyword alone. Without definitions the row yields no item. The option list is
            // borrowed from the definition, which must outlive the items.
            for (DWORD d = 0; d < defCount; d++, item++) {
                FillFromRow(item, row);
                ToWide(defs[d].szKeyword, item->keyword);
                item->fromDeviceOption = 1;
                item->optionList = (OptionEntry *)defs[d].pValues;
            }
            continue;
        }
        FillFromRow(item, row);
        ToWide(row->keyword, item->keyword);
        ToWide(row->valueName, item->valueName);
        char keyword[UI_ITEM_TEXT_BYTES + 1] = {};
        memcpy(keyword, row->keyword, UI_ITEM_TEXT_BYTES);
        item->optionList = ItemListFor(item, keyword);
        // A nonzero slot is kept, so when several rows share a keyword the first recorded position
        // stays.
        for (int p = 0; p < ITEMPOS_COUNT; p++)
            if (!strcmp(keyword, kPositionKeywords[p]) && !ItemPositions[p])
                ItemPositions[p] = (INT32)(item - items);
        item++;
    }
    return items;
}

// Frees the array alone, not the option lists its items point to. The positions are reset with it,
// so that none outlives the array it indexes.
void FreeConstraintItems(void)
{
    if (g_pConstraintItems)
        HeapFree(GetProcessHeap(), 0, g_pConstraintItems);
    g_pConstraintItems = NULL;
    memset(ItemPositions, 0, sizeof ItemPositions);
    s_BindingEdgeItem = -1;
}

// The item remembered at `slot` when it carries `keyword`.
static ConstraintItem *RememberedItem(ItemPosition slot, LPCWSTR keyword)
{
    if (!g_pConstraintItems)
        return NULL;
    // Slot value 0 can mean the first item or an absent one, so the keyword decides: without a
    // PaperSize row the slot leads to item 0, whose keyword differs, and the result is null.
    ConstraintItem *item = &g_pConstraintItems[ItemPositions[slot]];
    return ItemKeywordEqual(item->keyword, keyword) ? item : NULL;
}

// The items keep the pointers passed in, so a sheet's lists must stay alive until they are
// replaced here or the items are freed. Passing null for both goes back to the model's lists.
void AttachSheetPaperLists(OptionEntry *paperList, OptionEntry *outPaperList)
{
    const ModelInfo *model = g_pModelInfo;
    if (ConstraintItem *paper = RememberedItem(ITEMPOS_PAPER_SIZE, L"PaperSize"))
        paper->optionList = paperList ? paperList : model ? model->PaperSizeList : NULL;
    if (ConstraintItem *out = RememberedItem(ITEMPOS_OUT_PAPER_SIZE, L"OutPaperSize"))
        out->optionList = outPaperList ? outPaperList : model ? model->OutPaperSizeList : NULL;
}

INT32 GetBindingEdgeItem(void)
{
    // Searches by control ID because the keyword changes at run time. A hit is cached; a miss
    // leaves -1, so the next call searches again.
    if (s_BindingEdgeItem < 0 && g_pConstraintItems)
        for (INT32 i = 0; g_pConstraintItems[i].keyword[0]; i++)
            if (g_pConstraintItems[i].controlId == CONTROL_BINDING_EDGE) {
                s_BindingEdgeItem = i;
                break;
            }
    return s_BindingEdgeItem;
}

INT32 GetRowIconControl(const UiItemRow *row)
{
    const ModelInfo *m = g_pModelInfo;
    const struct {
        LPCSTR keyword;
        size_t flag;   // offset of the feature flag in the packed ModelInfo
    } kFeatureIcons[] = {
        {"PaperOption1", offsetof(ModelInfo, PaperOption1)}, {"PaperOption2", offsetof(ModelInfo, PaperOption2)},
        {"OHP_Interleave", offsetof(ModelInfo, OHP_Interleave)}, {"OHP_Interleave_op", offsetof(ModelInfo, OHP_Interleave)},
        {"OHPIntTray", offsetof(ModelInfo, OHP_Interleave)}, {"TonerSave", offsetof(ModelInfo, TonerSave)},
        {"ColorSeparation", offsetof(ModelInfo, ColorSeparation)},
    };
    // The comparison stops after 32 bytes because a row keyword may lack a terminator. A missing
    // model counts as the feature being off, while keywords outside this table keep their icon in
    // any case.
    for (const auto &f : kFeatureIcons)
        if (!strncmp(row->keyword, f.keyword, UI_ITEM_TEXT_BYTES)) {
            DWORD on = 0;
            if (m)
                memcpy(&on, (const BYTE *)m + f.flag, sizeof on);
            return on ? row->iconControlId : 0;
        }
    return row->iconControlId;
}

// Renames the static row first, so that items built later carry the new name, and then the
// existing item if there is one. Null or a keyword outside the three variants changes nothing.
BOOL SetBindingEdgeKeyword(LPCSTR keyword)
{
    int variant = -1;
    for (int v = 0; v < (int)ARRAYSIZE(kBindingEdgeVariants); v++)
        if (keyword && !lstrcmpiA(keyword, kBindingEdgeVariants[v]))
            variant = v;
    if (variant < 0)
        return FALSE;
    UiItemRow *row = NULL;
    for (UiItemRow *r = UiItemTable; r->keyword[0]; r++)
        if (r->controlId == CONTROL_BINDING_EDGE) {
            row = r;
            break;
        }
    // Without a binding-edge row there is nothing to rename; another row's keyword stays as it is.
    if (!row) {
        SetLastError(ERROR_NOT_FOUND);
        return FALSE;
    }
    memset(row->keyword, 0, sizeof row->keyword);
    lstrcpynA(row->keyword, kBindingEdgeVariants[variant], UI_ITEM_TEXT_BYTES);
    INT32 at = GetBindingEdgeItem();
    if (at >= 0) {
        ConstraintItem *item = &g_pConstraintItems[at];
        memset(item->keyword, 0, sizeof item->keyword);
        ToWide(row->keyword, item->keyword);
        // The list has to follow the name: variant 2 takes the model's list, null without a model,
        // and the two printer variants share the general list BindingEdge.
        item->optionList = variant == 2 ? (g_pModelInfo ? g_pModelInfo->BindingEdgeMfpList : NULL)
                                        : FindOptionList(L"BindingEdge");
    }
    return TRUE;
}

// The variant for the printed sheet of a record (null: the portrait variant).
static LPCSTR BindingEdgeVariant(const ModelInfo *model, const OEMDEV *oem)
{
    // The model's flag is tested first, so without it the orientation is not consulted. Otherwise
    // orientation 1 selects landscape and any other value portrait.
    if (!model || !model->BindingEdge)
        return kBindingEdgeVariants[2];
    return GetNupSheetOrientation(oem) == 1 ? kBindingEdgeVariants[1] : kBindingEdgeVariants[0];
}

BOOL SelectBindingEdgeItems(const ModelInfo *model, const OEMDEV *oem)
{
    if (!oem)
        return FALSE;
    SetBindingEdgeKeyword(BindingEdgeVariant(model, oem));
    return TRUE;
}

BOOL ItemKeywordEqual(LPCWSTR a, LPCWSTR b)
{
    // Two keywords that fill all 32 units without a terminator can still be equal. A buffer
    // shorter than 32 units must be terminated.
    for (int i = 0; i < ITEM_KEYWORD_UNITS; i++) {
        if (a[i] != b[i])
            return FALSE;
        if (!a[i])
            break;
    }
    return TRUE;
}

// A printer binding-edge keyword that rules of either orientation use.
static BOOL IsPrinterBindingEdgeKeyword(LPCWSTR keyword)
{
    static const LPCWSTR kNames[] = {L"BindingEdge_PRN_Portrait", L"BindingEdge_PRN_Landscape", L"BindingEdge_PS"};
    for (LPCWSTR name : kNames)
        if (ItemKeywordEqual(name, keyword))
            return TRUE;
    return FALSE;
}

INT32 FindConstraintItem(const ConstraintItem *items, LPCWSTR keyword, LPCWSTR value, const ModelInfo *model)
{
    if (!items || !keyword)
        return -1;
    // The shortcut is limited to the global array because the cached position indexes that one. It
    // lets a rule written for portrait find the item while it is named for landscape; `value`
    // plays no part here.
    if (model && model->BindingEdge && items == g_pConstraintItems && IsPrinterBindingEdgeKeyword(keyword)) {
        INT32 at = GetBindingEdgeItem();
        if (at >= 0)
            return at;
    }
    for (INT32 i = 0; items[i].keyword[0]; i++) {
        if (!ItemKeywordEqual(items[i].keyword, keyword))
            continue;
        // With two items of one keyword and value names "1" and "2", the value "2" passes over the
        // first and returns the second, while an empty value returns the first.
        if (!value || !value[0] || !items[i].valueName[0] ||
            ItemKeywordEqual(items[i].valueName, value))
            return i;
    }
    return -1;
}

OptionEntry *FindItemOptionEntry(LPCWSTR itemKeyword, LPCSTR optionKeyword)
{
    INT32 at = FindConstraintItem(g_pConstraintItems, itemKeyword, NULL, g_pModelInfo);
    // A position of 0 or more implies that g_pConstraintItems is not null, since the lookup gives
    // -1 for a null array.
    const OptionEntry *list = at >= 0 ? g_pConstraintItems[at].optionList : NULL;
    if (!list || !optionKeyword)
        return NULL;
    return OptionListFindKeyword(list, list->dwSize, optionKeyword);
}

void *BindPerPageField(BYTE *entry, LPCWSTR keyword, INT32 *kind)
{
    // The offsets follow from the value sizes: 66 + 4 = 70, 70 + 4 = 74, 74 + 2 = 76, 76 + 2 = 78,
    // 78 + 4 = 82. The last field ends at byte 86, so `entry` must cover at least that much.
    static const struct {
        LPCWSTR keyword;
        DWORD offset;
        INT32 kind;
    } kFields[] = {
        {L"PerPageListPrintType", 66, ITEM_VALUE_I32}, {L"PerPageListPaperSrc", 70, ITEM_VALUE_I32},
        {L"PerPageListStaple", 74, ITEM_VALUE_I16},    {L"PerPageListHolePunch", 76, ITEM_VALUE_I16},
        {L"PerPageListStapleEnd", 78, ITEM_VALUE_I32}, {L"PerPageListTabPaper", 82, ITEM_VALUE_I32},
    };
    if (kind)
        *kind = 0;
    if (!entry || !keyword)
        return NULL;
    for (const auto &field : kFields)
        if (ItemKeywordEqual(field.keyword, keyword)) {
            if (kind)
                *kind = field.kind;
            // Points into the caller's entry and lives no longer than it. Offsets such as 66 and
            // 70 are not multiples of 4, so the address may be unaligned for a 32-bit value.
            return entry + field.offset;
        }
    return NULL;
}
