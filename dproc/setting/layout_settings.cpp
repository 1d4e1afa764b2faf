// The Layout page's and the option combos' logic without windows.
#include "layout_settings.h"

#include <string.h>
#include "binding_exclusion.h"
#include "devmode_merge.h"
#include "layout_tables.h"
#include "option_tables.h"
#include "page_range.h"
#include "paper_geometry.h"
#include "settings_queries.h"

namespace {

// Turns a model description and a settings record into what the layout controls offer, show and
// store. Most functions are plain calculations on their arguments, but three kinds of shared state
// matter: the marks and icons on the model's option entries, the built-in binding rows that
// CollectBindingRows rewrites, and the one remembered N-up value. The availability checks only
// read marks in the start-up tables, so their answers are as current as the last marking. Picture
// functions return cell or resource numbers and change nothing.
BOOL IsPosterValue(INT32 nup) { return nup >= 7 && nup <= 9; }

// Marks the entries of one list (entries of `stride` bytes) that a row of `rows` excludes at
// `position`.
DWORD MarkList(OptionEntry *list, DWORD stride, const BindingExclusionRow *rows, DWORD count, INT position)
{
    DWORD marked = 0;
    if (!list || !stride)
        return 0;
    // The stride comes from the caller because the list's entries begin with an OptionEntry but
    // may be longer; an empty keyword ends the list.
    for (BYTE *at = (BYTE *)list; ((OptionEntry *)at)->szKeyword[0]; at += stride) {
        OptionEntry *entry = (OptionEntry *)at;
        for (DWORD r = 0; r < count; r++) {
            if (strncmp(entry->szKeyword, rows[r].szKeyword, OPTION_KEYWORD_LEN))
                continue;
            const INT32 *group = BindingExclusionGroup(&rows[r], position);
            if (group && group[0]) {
                // Bits are added and not cleared here, so moving to another binding position
                // leaves the earlier marks in place. An entry that was already marked is counted
                // again.
                entry->dwMarked |= (DWORD)group[0];
                if (!entry->wIcon)
                    entry->wIcon = OPTION_ICON_WARNING;
                marked++;
            }
            // Only the first row with this keyword decides, even when it has no group for the
            // position.
            break;
        }
    }
    return marked;
}

// A start-up table's first entry with one of `keywords` (any case, 32 characters) that is marked.
BOOL AnyMarked(LPCSTR tableName, const LPCSTR *keywords, DWORD count)
{
    const OptionTable *table = FindOptionTable(tableName);
    // A missing table counts as unmarked, so the callers report their choice as available.
    if (!table || !table->entries)
        return FALSE;
    for (DWORD i = 0; i < table->capacity; i++) {
        const BYTE *entry = OptionTableEntry(table, i);
        // One byte longer than the field and zeroed, so a keyword that fills all its characters
        // still ends in a null for lstrcmpiA.
        char keyword[OPTION_KEYWORD_LEN + 1] = {};
        memcpy(keyword, entry + offsetof(OptionEntry, szKeyword), OPTION_KEYWORD_LEN);
        if (!keyword[0])
            break;
        DWORD marked;
        memcpy(&marked, entry + offsetof(OptionEntry, dwMarked), sizeof marked);
        for (DWORD k = 0; k < count; k++)
            if (!lstrcmpiA(keyword, keywords[k]) && marked)
                return TRUE;
    }
    return FALSE;
}

}  // namespace

INT32 OptionFieldValue(const void *field, DWORD width)
{
    if (!field)
        return 0;
    if (width == 2) {
        // The copy works at any address, and the SHORT extends the sign: bytes FF FF give -1,
        // while a one-byte field holding FF gives 255.
        SHORT value;
        memcpy(&value, field, sizeof value);
        return value;
    }
    return *(const BYTE *)field;
}

void StoreOptionFieldValue(void *field, DWORD width, INT32 value)
{
    if (!field)
        return;
    // The width must match the one used for reading. A stored -1 reads back as -1 from two bytes
    // but as 255 from one, so a byte field never compares equal to a negative option value.
    if (width == 2) {
        SHORT low = (SHORT)(WORD)value;
        memcpy(field, &low, sizeof low);
    } else {
        *(BYTE *)field = (BYTE)value;
    }
}

DWORD MarkExcludedStaplePunch(const ModelInfo *model, const OEMDEV *oem)
{
    if (!model || !oem || model->BindingEdge)
        return 0;
    INT position = GetBindingPosition(model, oem->nOrientation, oem);
    return MarkList(model->StapleList, sizeof(FinishingEntry), BindingExclusionTable.staple,
                    BindingExclusionTable.stapleRows, position) +
           MarkList(model->HolePunchList, sizeof(FinishingEntry), BindingExclusionTable.punch,
                    BindingExclusionTable.punchRows, position);
}

BOOL IsBookletAvailable(void)
{
    static const LPCSTR kBooklet[] = {"Booklet"};
    return !AnyMarked("DoubleSides", kBooklet, 1);
}

BOOL IsNupGridAvailable(void)
{
    static const LPCSTR kGrid[] = {"2x2", "3x3", "4x4"};
    return !AnyMarked("Nup_op", kGrid, ARRAYSIZE(kGrid));
}

DWORD CollectCombinationEntries(const ModelInfo *model, INT effectiveOrientation, const OptionEntry **out, DWORD max)
{
    DWORD n = 0;
    const OptionEntry *list = model ? model->CombinationList : NULL;
    if (!list || !out)
        return 0;
    // The first entry's size serves as the step for the whole list; a step of zero would keep the
    // loop on the same entry.
    DWORD stride = list->dwSize;
    if (!stride)
        return 0;
    for (const BYTE *at = (const BYTE *)list; ((const OptionEntry *)at)->szKeyword[0] && n < max; at += stride) {
        const OptionEntry *entry = (const OptionEntry *)at;
        if (IsCombinationOffered(entry->szKeyword, effectiveOrientation))
            out[n++] = entry;
    }
    return n;
}

DWORD CollectBindingRows(const ModelInfo *model, const OEMDEV *oem, NamedOptionEntry **out, DWORD max,
                         BOOL *hasList)
{
    DWORD n = 0;
    if (hasList)
        *hasList = FALSE;
    if (!model || !oem || !out)
        return 0;
    if (model->BindingEdge) {
        // Here the built-in rows go out as they are, with the names LoadLayoutTableNames gave
        // them.
        NamedOptionEntry *rows = GetLayoutRows(LayoutBindingTableForSheet(GetNupSheetOrientation(oem)));
        if (!rows)
            return 0;
        for (; rows->head.szKeyword[0] && n < max; rows++)
            out[n++] = rows;
        if (hasList)
            *hasList = TRUE;
        return n;
    }
    const OptionEntry *list = model->BindingEdgeMfpList;
    NamedOptionEntry *rows = GetLayoutRows(LAYOUT_TABLE_BINDING_OTHER);
    if (!list || !rows || !list->dwSize)
        return 0;
    for (const BYTE *at = (const BYTE *)list; ((const OptionEntry *)at)->szKeyword[0] && n < max; at += list->dwSize) {
        const OptionEntry *entry = (const OptionEntry *)at;
        // The output follows the model's order but points at built-in rows, so the value stays the
        // built-in one whatever the model entry holds. Model entries that match no row are
        // dropped.
        for (NamedOptionEntry *row = rows; row->head.szKeyword[0]; row++) {
            if (lstrcmpiA(row->head.szKeyword, entry->szKeyword))
                continue;
            WCHAR name[OPTION_NAME_LONG + 1];
            GetOptionEntryName(at, entry->dwSize, name, ARRAYSIZE(name));
            // This writes into a table shared by the whole process: rows from an earlier call
            // change their names too when another model is collected.
            lstrcpynW(row->szName, name, LAYOUT_BINDING_NAME_UNITS);
            // The check marks the model's entries; the row shows them.
            row->head.dwMarked = entry->dwMarked;
            // Marks and icon are replaced, not combined, so a mark from an earlier model does not
            // linger. They are a snapshot: marks set on the model afterwards need another call to
            // show.
            row->head.wIcon = entry->wIcon;
            out[n++] = row;
            break;
        }
    }
    // On this path a list whose entries all fail to match reports FALSE, the same as no list.
    if (hasList)
        *hasList = n != 0;
    return n;
}

INT PickBindingItem(const INT32 *values, DWORD count, INT32 binding, INT current)
{
    if (!values || !count)
        return -1;
    for (DWORD i = 0; i < count; i++)
        if (values[i] == binding)
            return (INT)i;
    // An index left over from a longer list falls back to the first item: current 5 with 3 items
    // gives 0.
    return current >= 0 && (DWORD)current < count ? current : 0;
}

BOOL CutChapterText(LPSTR text)
{
    if (!text || lstrlenA(text) <= LAYOUT_CHAPTER_BYTES)
        return FALSE;
    // Walk the characters from the start: a byte is a lead byte only where a character begins.
    int at = 0;
    while (at < LAYOUT_CHAPTER_BYTES) {
        // The text is known to be longer than the limit, so reading one byte ahead stays inside
        // it.
        int size = IsDBCSLeadByte((BYTE)text[at]) && text[at + 1] ? 2 : 1;
        // A double-byte character is kept whole or dropped. With the limit of 160, a lead byte at
        // 159 would end at 161, so the cut falls at 159.
        if (at + size > LAYOUT_CHAPTER_BYTES)
            break;
        at += size;
    }
    text[at] = 0;
    return TRUE;
}

SHORT LayoutDmDuplex(const ModelInfo *model, const OEMDEV *oem)
{
    if (!oem)
        return 0;
    if (oem->nDuplex == DUPLEX_SIMPLEX_CODE)
        return DMDUP_SIMPLEX;
    if (oem->nDuplex != DUPLEX_TWO_SIDED_CODE && oem->nDuplex != DUPLEX_BOOKLET_CODE)
        return 0;
    BOOL booklet = model && model->BookletPrint;
    // The order matters: a booklet the model does not make, or one with no model given, is
    // long-edge at once, without asking about the binding. A booklet the model does make goes
    // through the same tests as two-sided printing.
    if ((oem->nDuplex == DUPLEX_BOOKLET_CODE && !booklet) || (model && model->AdhesiveBind && oem->bMusenToji) ||
        IsDuplexLongEdge(model, oem->nOrientation, oem))
        return DMDUP_VERTICAL;
    return DMDUP_HORIZONTAL;
}

BOOL RememberNupForPoster(const OEMDEV *oem, BYTE keptNup)
{
    // The record must already hold the poster value. With nNup 8 and a kept value of 2, 2 is
    // remembered; with a kept value of 8 the earlier memory stays untouched.
    if (!oem || !oem->bNup || !IsPosterValue(oem->nNup) || oem->nNup == keptNup)
        return FALSE;
    SetRememberedNup(keptNup);
    return TRUE;
}

void SetLayoutDerivedFields(const ModelInfo *model, OEMDEV *oem, INT winClass)
{
    if (!oem)
        return;
    // Every derived field gets its neutral value first, so nothing from an earlier choice survives
    // the early return below.
    oem->bNupBorder = 0;
    oem->byNupPages = 1;
    oem->byBookletOrder = 1;
    oem->bPosterBorder = 0;
    BOOL poster = oem->bNup && IsPosterValue(oem->nNup);
    if (oem->bNup && oem->nNup != 0 && !poster)
        oem->bNupBorder = oem->bNupBorder_ui != 0;
    if (winClass <= 0)
        return;
    if (oem->nDuplex == DUPLEX_BOOKLET_CODE && model && model->BookletPrint) {
        oem->byNupPages = 0;
        oem->byBookletOrder = oem->nBookletOrder;
        oem->bNupBorder = oem->bBookletBorder != 0;
    }
    // This comes after the booklet step so that the poster's line setting wins for bNupBorder: 2
    // with a line, 0 without, whatever the booklet border said.
    if (poster) {
        BOOL line = oem->nPosterMarginLine != 0;
        oem->bPosterBorder = line ? 1 : 0;
        oem->bNupBorder = line ? 2 : 0;
    }
}

DWORD CheckChapterPages(LPWSTR text, LPWSTR *conflict)
{
    if (conflict)
        *conflict = NULL;
    if (!text || !text[0])
        return 120;
    // The limits are not passed to NormalizePageRangeText but held by the page-range code. They
    // are put back right after the call; a return in between would leave the chapter limits in
    // force for other page ranges.
    SetPageRangeLimits(LAYOUT_CHAPTER_MAX_PAGE, LAYOUT_CHAPTER_MAX_PAGES);
    LPWSTR pages = NULL;
    DWORD result = NormalizePageRangeText(text, &pages);
    SetPageRangeLimits(9999, 9999);
    // Ownership of the page text moves to the caller only for an overlap with somewhere to put it;
    // in other cases it is freed here.
    if (result == PR_OVERLAP && conflict)
        *conflict = pages;
    else if (pages)
        GlobalFree(pages);
    switch (result) {
    case PR_OVERLAP:
        return 230;
    case PR_ABOVE_MAX_PAGE:
        return 231;
    case PR_LEADING_ZERO:
    case PR_EMPTY_NUMBER:
    case PR_BAD_CHARACTER:
    case PR_EMPTY_PIECE:
    case PR_SECOND_DASH:
        return 232;
    case PR_TOO_MANY_PAGES:
        return 234;
    default:
        return 0;
    }
}

INT NupComboCell(INT32 value, INT orientation, BOOL gridAvailable)
{
    INT landscape = orientation == 1 ? 0 : 1;
    switch (value) {
    case 0: case 1: case 2: case 3: case 4: case 5:
        return value * 2 + landscape;
    case 7: case 8: case 9:
        // Each value has a portrait and a landscape cell side by side. Value 8 in landscape gives
        // 16 + 2 + 1 = 19, or 22 + 2 + 1 = 25 from the set used when the grid is unavailable.
        return (gridAvailable ? 16 : 22) + (value - 7) * 2 + landscape;
    default:
        return 0;
    }
}

void CombinationPicture(INT32 mode, INT effectiveOrientation, UINT *image, UINT *mask)
{
    BOOL portrait = effectiveOrientation == 1;
    // This pair stays for a mode outside 0 to 5. Only modes 0 and 1 have separate landscape
    // pictures.
    UINT i = 178, m = 180;
    switch (mode) {
    case 0: i = portrait ? 965 : 963; m = i + 1; break;
    case 1: i = portrait ? 973 : 967; m = i + 1; break;
    case 2: i = 969; m = 970; break;
    case 3: i = 971; m = 972; break;
    // Here the mask number is one below the image, unlike the other modes.
    case 4: i = 978; m = 977; break;
    case 5: i = 975; m = 976; break;
    }
    if (image)
        *image = i;
    if (mask)
        *mask = m;
}

BOOL DuplexPictureLandscape(const ModelInfo *model, const OEMDEV *oem)
{
    if (!oem)
        return FALSE;
    INT shown = GetEffectiveOrientation(model, oem->nOrientation, oem);
    // A booklet the model makes turns the sheet shown, except with N-up on at values such as 1 and
    // 3 (2-up and 6-up). A portrait booklet without N-up therefore gets the landscape pictures.
    if (oem->nDuplex == DUPLEX_BOOKLET_CODE && model && model->BookletPrint &&
        (!oem->bNup || oem->nNup == 2 || oem->nNup == 4 || oem->nNup == 5 || IsPosterValue(oem->nNup)))
        shown = shown == ORIENT_PORTRAIT ? ORIENT_LANDSCAPE : ORIENT_PORTRAIT;
    return shown != ORIENT_PORTRAIT;
}

INT DuplexComboCell(INT32 value, BOOL bookletAvailable)
{
    switch (value) {
    case DUPLEX_TWO_SIDED_CODE:
        return 1;
    case DUPLEX_BOOKLET_CODE:
        return bookletAvailable ? 2 : 3;
    default:
        return 0;
    }
}

INT BindingComboCell(const ModelInfo *model, const OEMDEV *oem, INT32 code)
{
    if (!oem)
        return 0;
    INT effective = GetEffectiveOrientation(model, oem->nOrientation, oem);
    BOOL portrait = effective == ORIENT_PORTRAIT;
    // Automatic binding is resolved to a concrete code first, so the switch below needs no case
    // for it.
    if (code == BINDING_AUTO)
        code = GetAutoBindingPosition(model, ResolveOutPaperSize(oem->nPaperSize, oem->nOutPaperSize), effective, oem);
    // Codes 10 and 11 follow the requested orientation and whether 2-up or 6-up is in force.
    BOOL twoOrSix = oem->bNup && !IsPosterValue(oem->nNup) && (oem->nNup == 1 || oem->nNup == 3);
    BOOL requestedPortrait = oem->nOrientation == ORIENT_PORTRAIT;
    // Cells 0 to 3 show portrait edges and 4 to 7 landscape ones, while codes 2 to 5 are the
    // landscape edges: code 2 goes to cell 4 and code 6 to cell 2.
    static const INT kFixed[8] = {0, 1, 4, 5, 6, 7, 2, 3};
    switch (code) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7:
        return kFixed[code];
    case 10:
        // Both sides are exactly 0 or 1, so they can be compared. Portrait without 2-up gives cell
        // 0, portrait with 2-up gives 4, and landscape reverses the two.
        return requestedPortrait == twoOrSix ? 4 : 0;
    case 11:
        return requestedPortrait == twoOrSix ? 6 : 2;
    case BINDING_LEFT:
        return portrait ? 0 : 6;
    case BINDING_RIGHT:
        return portrait ? 1 : 7;
    case BINDING_TOP:
        return portrait ? 2 : 4;
    default:
        return 0;
    }
}

// One for the process: the Layout page writes it, the Basics page reads and clears it.
static INT32 s_RememberedNup = LAYOUT_NUP_NONE;

INT32 GetRememberedNup(void) { return s_RememberedNup; }
void SetRememberedNup(INT32 value) { s_RememberedNup = value; }

BOOL RestoreRememberedNup(OEMDEV *oem)
{
    if (!oem || s_RememberedNup == LAYOUT_NUP_NONE)
        return FALSE;
    // The remembered value is stored with N-up switched off. Clearing the memory makes a second
    // call return FALSE and leave the record alone.
    oem->bNup = 0;
    oem->nNup = (BYTE)s_RememberedNup;
    s_RememberedNup = LAYOUT_NUP_NONE;
    return TRUE;
}

BOOL IsPosterNup(const OEMDEV *oem, BOOL modelPoster)
{
    return oem && modelPoster && oem->nNup >= 7 && oem->nNup <= 9;
}
