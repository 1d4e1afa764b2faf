// The Quality page's option lists and settings steps.
#include "quality_tables.h"

#include <stddef.h>
#include <string.h>

// Ties the page's option lists to their option tables and one-byte settings fields, and moves
// resolution and default values between settings records. This table is indexed by QualityList, so
// its rows must stay in the order of that enumeration; the name lookups, the getter and the setter
// all depend on it. A resolution is a code plus four numbers that belong together, which is why
// the save, restore and default steps handle them as a group.
const QualityListRow kQualityLists[QUALITY_LIST_COUNT] = {
    {1833, "SelectColor", "nColorMode", offsetof(OEMDEV, nColorMode)},
    {1835, "TwoColors", "nSelectTwoColors", offsetof(OEMDEV, nSelectTwoColors)},
    {1028, "ColorSetting", "nColorMatch", offsetof(OEMDEV, nColorMatch)},
    {1307, "Pattern", "nColorPattern", offsetof(OEMDEV, nColorPattern)},
    {1300, "ImageCompression", "nCompressMode", offsetof(OEMDEV, nCompressMode)},
    {2348, "EdgeType_op", "nEdgeType", offsetof(OEMDEV, nEdgeType)},
};

namespace {

// Scans from the front and returns the first entry with the wanted id. The owner is set only on a
// match; callers need it because the entry size differs by table and the entry alone does not tell
// it.
const BYTE *QualityEntry(QualityList list, INT32 value, const OptionTable **owner)
{
    const OptionTable *table = QualityListTable(list);
    for (DWORD i = 0; table && table->entries; i++) {
        const BYTE *entry = OptionTableEntry(table, i);
        // The scan ends at a missing entry or an empty keyword, tested before the id so that a
        // terminator can't match as a value.
        if (!entry || !entry[offsetof(OptionEntry, szKeyword)])
            break;
        if (OptionEntryId(entry) == value) {
            *owner = table;
            return entry;
        }
    }
    return NULL;
}

}  // namespace

const OptionTable *QualityListTable(QualityList list)
{
    // The cast catches negative values even where the enumeration's underlying type is unsigned.
    if ((int)list < 0 || list >= QUALITY_LIST_COUNT)
        return NULL;
    return FindOptionTable(kQualityLists[list].tableName);
}

LPCSTR QualityValueKeyword(QualityList list, INT32 value)
{
    const OptionTable *table = NULL;
    const BYTE *entry = QualityEntry(list, value, &table);
    // The keyword is not copied: the pointer leads into the table's own entry.
    return entry ? (LPCSTR)(entry + offsetof(OptionEntry, szKeyword)) : NULL;
}

BOOL GetQualityValueName(QualityList list, INT32 value, LPWSTR name, int cch)
{
    // Emptied before the search, so an unknown value leaves an empty string and not old text.
    if (name && cch > 0)
        name[0] = 0;
    const OptionTable *table = NULL;
    const BYTE *entry = QualityEntry(list, value, &table);
    if (!entry)
        return FALSE;
    if (name && cch > 0)
        GetOptionEntryName(entry, table->entrySize, name, (DWORD)cch);
    // TRUE means the value exists, even when no buffer was given, so the call also serves as a
    // plain test.
    return TRUE;
}

INT32 GetQualityListValue(const OEMDEV *oem, QualityList list)
{
    if (!oem || (int)list < 0 || list >= QUALITY_LIST_COUNT)
        return -1;
    // One byte is read, giving 0..255, so -1 can't be confused with a stored value.
    return ((const BYTE *)oem)[kQualityLists[list].fieldOffset];
}

void SetQualityListValue(OEMDEV *oem, QualityList list, INT32 value)
{
    // Only the low byte is kept: 256 would be stored as 0 and -1 as 255.
    if (oem && (int)list >= 0 && list < QUALITY_LIST_COUNT)
        ((BYTE *)oem)[kQualityLists[list].fieldOffset] = (BYTE)value;
}

DWORD QualityResolutionCount(const ModelInfo *model)
{
    // A missing model or list counts as an empty list.
    const OptionEntry *list = model ? model->ResolutionList : NULL;
    return list ? OptionListCount(list, sizeof(ResolutionEntry)) : 0;
}

const ResolutionEntry *FindQualityResolution(const ModelInfo *model, INT32 value)
{
    const OptionEntry *list = model ? model->ResolutionList : NULL;
    // The value is an entry's id, not its position in the list.
    return list ? (const ResolutionEntry *)OptionListFindId(list, sizeof(ResolutionEntry), value) : NULL;
}

QualityResolution SaveQualityResolution(const OEMDEV *oem)
{
    // The initialisers go by position, so their order must match the members of QualityResolution.
    QualityResolution saved = {oem->byResolution, oem->nResoH, oem->nResoV, oem->nResoHV, oem->nResoBit};
    return saved;
}

void RestoreQualityResolution(OEMDEV *oem, const QualityResolution *saved)
{
    // Neither pointer is tested; both must be valid, with `saved` taken earlier by
    // SaveQualityResolution.
    oem->byResolution = saved->byResolution;
    oem->nResoH = saved->nResoH;
    oem->nResoV = saved->nResoV;
    oem->nResoHV = saved->nResoHV;
    oem->nResoBit = saved->nResoBit;
}

BOOL StoreQualityResolution(OEMDEV *oem, const ModelInfo *model, INT32 value)
{
    // Written before the lookup: for an unknown value the call returns FALSE with the new code
    // beside the old numbers. A caller that may need to go back has to save the resolution first.
    oem->byResolution = (BYTE)value;
    const ResolutionEntry *entry = FindQualityResolution(model, value);
    if (!entry)
        return FALSE;
    // The combined code goes with the other numbers: the renderer takes the aspect from it.
    oem->nResoH = entry->nResoH;
    oem->nResoV = entry->nResoV;
    oem->nResoHV = entry->nResoHV;
    oem->nResoBit = entry->nBits;
    return TRUE;
}

namespace {

// Working on bytes lets the same macros serve single values, arrays and structures at any
// alignment. They expect pointers named oem and defaults.
#define COPY_FIELD(field) memcpy(&oem->field, &defaults->field, sizeof(oem->field))
#define SAME_FIELD(field) (memcmp(&oem->field, &defaults->field, sizeof(oem->field)) == 0)

// Copies the field when it differs; TRUE when it did.
#define COPY_IF_DIFFERENT(field) (SAME_FIELD(field) ? FALSE : (COPY_FIELD(field), TRUE))

}  // namespace

// The result covers only the fields that are compared. If ColorICM alone differs, it is copied and
// the result is still FALSE.
BOOL CopyQualityDefaults(OEMDEV *oem, const OEMDEV *defaults)
{
    if (!oem || !defaults)
        return FALSE;
    BOOL changed = FALSE;
    // The |= evaluates its right side each time; a short-circuiting || would stop copying after
    // the first difference.
    changed |= COPY_IF_DIFFERENT(nColorMode);
    changed |= COPY_IF_DIFFERENT(nColorMatch);

    // What the colour dialogs set behind the matching choice goes back without a mark.
    COPY_FIELD(ColorChar);
    COPY_FIELD(ColorImage);
    COPY_FIELD(nColorGraphics);
    COPY_FIELD(ColorGraphics);
    COPY_FIELD(ColorICM);
    COPY_FIELD(nCommonRGBColor);
    COPY_FIELD(nCharRGBColor);
    COPY_FIELD(nImageRGBColor);
    COPY_FIELD(nGraphicsRGBColor);
    COPY_FIELD(CharRGBSc);
    COPY_FIELD(ImageRGBSc);
    COPY_FIELD(GraphRGBSc);
    COPY_FIELD(nCharDestColor);
    COPY_FIELD(nImageDestColor);
    COPY_FIELD(nGraphDestColor);
    COPY_FIELD(CharDestSc);
    COPY_FIELD(ImageDestSc);
    COPY_FIELD(GraphDestSc);
    COPY_FIELD(nSimProfileMode);
    COPY_FIELD(SimProfile);
    COPY_FIELD(nDestProfileMode);
    COPY_FIELD(DestProfile);
    COPY_FIELD(bMatchPaperColor);
    COPY_FIELD(nSimCMYKGray);

    // The code alone decides for the group: when it is equal, the four numbers are neither
    // compared nor copied.
    if (!SAME_FIELD(byResolution)) {
        COPY_FIELD(byResolution);
        COPY_FIELD(nResoH);
        COPY_FIELD(nResoV);
        COPY_FIELD(nResoHV);
        COPY_FIELD(nResoBit);
        changed = TRUE;
    }
    changed |= COPY_IF_DIFFERENT(bTonerSave);
    changed |= COPY_IF_DIFFERENT(bPoint4Char);
    changed |= COPY_IF_DIFFERENT(bDiminBarcode);
    changed |= COPY_IF_DIFFERENT(bColorSeparation);
    // The two JPEG values follow the mode in the same way: with equal modes, a different ratio
    // stays and is not reported.
    if (!SAME_FIELD(nCompressMode)) {
        COPY_FIELD(nCompressMode);
        COPY_FIELD(nJpegCompressRatio);
        COPY_FIELD(nJpegSamplingRate);
        changed = TRUE;
    }
    changed |= COPY_IF_DIFFERENT(nColorPattern);
    changed |= COPY_IF_DIFFERENT(nSelectTwoColors);
    changed |= COPY_IF_DIFFERENT(bGlossyMode);
    // The switch and the type are compared separately, so either can change without the other.
    changed |= COPY_IF_DIFFERENT(bEdgeType);
    changed |= COPY_IF_DIFFERENT(nEdgeType);
    return changed;
}
