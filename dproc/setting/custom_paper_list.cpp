// The custom paper list of the Custom Paper Setting dialog, without windows.
#include "custom_paper_list.h"

#include <string.h>
#include <strsafe.h>
#include <winspool.h>
#include "edit_rules.h"
#include "locale_defaults.h"
#include "model_defaults.h"
#include "model_info.h"
#include "option_list.h"
#include "paper_size_list.h"
#include "device_option_defs.h"

namespace {

// Limits and margins of the model are in tenths of a millimetre and paper entries in micrometres:
// 2100 tenths become 210000.
#define MICRONS_PER_TENTH 100
#define CUSTOM_PAPER_TYPE3 3

// Sums and products are formed in 64 bits and brought back here, so an extreme size ends at the
// limit instead of wrapping to the other sign.
INT32 Clamp32(INT64 v) { return v > 0x7FFFFFFF ? 0x7FFFFFFF : v < -0x7FFFFFFF ? -0x7FFFFFFF : (INT32)v; }

// True selects the finer figures: thousandths of an inch and tenths of a millimetre, instead of
// hundredths and whole millimetres.
BOOL IsMfp() { return g_pModelInfo && g_pModelInfo->PaperFigureMfp; }

// A rule's bounds where it gives both, else the model's.
void RuleLimits(INT32 editId, INT32 modelMin, INT32 modelMax, INT32 *minimum, INT32 *maximum)
{
    const EditRule *rule = FindEditRule(editId);
    // A rule with only one bound is passed over entirely, so the two limits come from the same
    // source.
    bool ruled = rule && rule->nMinValue != EDIT_NO_BOUND && rule->nMaxValue != EDIT_NO_BOUND;
    *minimum = ruled ? rule->nMinValue : modelMin;
    *maximum = ruled ? rule->nMaxValue : modelMax;
}

// Case is ignored, so "Card A" and "CARD A" count as the same name.
bool SameName(LPCWSTR a, LPCWSTR b) { return lstrcmpiW(a, b) == 0; }

bool NameInRecord(LPCWSTR name, const CustomPaperData *record)
{
    if (!record)
        return false;
    // The stored count is limited before use, so a negative or too large one cannot lead the loop
    // outside the entries.
    INT count = record->PaperCount < 0 ? 0 : record->PaperCount > CUSTOM_PAPER_MAX ? CUSTOM_PAPER_MAX : record->PaperCount;
    for (INT i = 0; i < count; i++) {
        WCHAR stored[CUSTOM_PAPER_NAME_UNITS + 1];
        GetCustomPaperName(&record->entries[i], stored);
        // Entries without a name match nothing.
        if (stored[0] && SameName(name, stored))
            return true;
    }
    return false;
}

bool NameOfModelPaper(LPCWSTR name)
{
    const ModelInfo *m = g_pModelInfo;
    if (!m)
        return false;
    const PaperSizeEntry *papers = (const PaperSizeEntry *)m->PaperSizeList;
    DWORD n = papers ? OptionListCount(&papers->head, sizeof(PaperSizeEntry)) : 0;
    for (DWORD i = 0; i < n; i++) {
        // Zero-filled before the copy, so a name that fills its field is still terminated.
        WCHAR shown[OPTION_NAME_LONG + 1] = {};
        memcpy(shown, papers[i].szName, sizeof papers[i].szName);
        if (SameName(name, shown))
            return true;
    }
    const OutPaperSizeEntry *outs = (const OutPaperSizeEntry *)m->OutPaperSizeList;
    n = outs ? OptionListCount(&outs->head, sizeof(OutPaperSizeEntry)) : 0;
    for (DWORD i = 0; i < n; i++) {
        WCHAR shown[OPTION_NAME_LONG + 1] = {};
        memcpy(shown, outs[i].szName, sizeof outs[i].szName);
        if (SameName(name, shown))
            return true;
    }
    return false;
}

bool FormExists(HANDLE hPrinter, LPWSTR name)
{
    DWORD needed = 0;
    // Cleared first, so that an error left by an earlier call is not taken for this one's.
    SetLastError(ERROR_SUCCESS);
    if (GetFormW(hPrinter, name, 1, NULL, 0, &needed))
        return true;
    DWORD error = GetLastError();
    // With no buffer given, an existing form makes the call fail for lack of room, which is the
    // answer wanted here. Other errors count as no such form.
    return error == ERROR_SUCCESS || error == ERROR_INSUFFICIENT_BUFFER;
}

}  // namespace

// The limits come out in tenths of a millimetre. Width and length are settled separately, so a
// rule may replace one pair and leave the model's other pair.
void GetCustomPaperLimits(CustomPaperLimits *limits)
{
    const ModelInfo *m = g_pModelInfo;
    INT32 wMin = m ? m->UserPaperWidthMin : 0, wMax = m ? m->UserPaperWidthMax : 0;
    INT32 lMin = m ? m->UserPaperLengthMin : 0, lMax = m ? m->UserPaperLengthMax : 0;
    RuleLimits(CUSTOM_PAPER_WIDTH_EDIT, wMin, wMax, &limits->minWidth, &limits->maxWidth);
    RuleLimits(CUSTOM_PAPER_LENGTH_EDIT, lMin, lMax, &limits->minLength, &limits->maxLength);
}

INT32 CustomPaperUnitKind(const CustomPaperEntry *entry)
{
    // An entry's own unit wins; the locale decides only when there is no entry.
    bool inch = entry ? entry->nUnit != 0 : IsInchLocale() != FALSE;
    // Adding 1 relies on the finer unit having the number right after the coarser one of the same
    // measure.
    return (inch ? EDIT_UNIT_HUNDREDTH_INCH : EDIT_UNIT_MM) + (IsMfp() ? 1 : 0);
}

void GetCustomPaperName(const CustomPaperEntry *entry, WCHAR name[CUSTOM_PAPER_NAME_UNITS + 1])
{
    memcpy(name, entry->szName, sizeof entry->szName);
    // The stored name has no terminator when it uses all 20 units, hence the extra unit in the
    // buffer.
    name[CUSTOM_PAPER_NAME_UNITS] = 0;
}

void SetCustomPaperName(CustomPaperEntry *entry, LPCWSTR name)
{
    // A name of all 20 units is stored without its terminator, as readers expect.
    memset(entry->szName, 0, sizeof entry->szName);
    // A null name leaves the field cleared, and units past the twentieth are dropped.
    int length = name ? lstrlenW(name) : 0;
    if (length)
        memcpy(entry->szName, name, (size_t)(length < CUSTOM_PAPER_NAME_UNITS ? length : CUSTOM_PAPER_NAME_UNITS) * sizeof(WCHAR));
}

void FormatCustomPaperItem(const CustomPaperEntry *entry, LPWSTR buffer, DWORD cch)
{
    WCHAR name[CUSTOM_PAPER_NAME_UNITS + 1];
    GetCustomPaperName(entry, name);
    INT64 w = entry->nWidth, l = entry->nLength;
    WCHAR text[CUSTOM_PAPER_ITEM_UNITS + 64];
    bool mfp = IsMfp() != FALSE;
    if (entry->nUnit) {
        INT32 scale = mfp ? 1000 : 100;
        // A hundredth of an inch is 254 micrometres, and adding 127 rounds to the nearest. A width
        // of 210000 gives 827, shown as 8.27; with the finer scale it gives 8268, shown as 8.268.
        INT32 sw = Clamp32(mfp ? (w * 10 + 127) / 254 : (w + 127) / 254);
        INT32 sl = Clamp32(mfp ? (l * 10 + 127) / 254 : (l + 127) / 254);
        StringCchPrintfW(text, ARRAYSIZE(text), mfp ? L"%s\t(%d.%03d x %d.%03dinch)" : L"%s\t(%d.%02d x %d.%02dinch)",
                         name, sw / scale, sw % scale, sl / scale, sl % scale);
    } else if (mfp) {
        // Tenths of a millimetre, rounded: 209960 gives 2100, shown as 210.0.
        INT32 sw = Clamp32((w + 50) / 100), sl = Clamp32((l + 50) / 100);
        StringCchPrintfW(text, ARRAYSIZE(text), L"%s\t(%d.%01d x %d.%01dmm)", name, sw / 10, sw % 10, sl / 10, sl % 10);
    } else {
        StringCchPrintfW(text, ARRAYSIZE(text), L"%s\t(%d x %dmm)", name, Clamp32((w + 500) / 1000),
                         Clamp32((l + 500) / 1000));
    }
    text[CUSTOM_PAPER_ITEM_UNITS - 1] = 0;
    // The smaller of the caller's size and the item limit applies, so a long text is cut in either
    // case.
    lstrcpynW(buffer, text, (int)(cch > CUSTOM_PAPER_ITEM_UNITS ? CUSTOM_PAPER_ITEM_UNITS : cch));
}

// At or below the minimum, inches are rounded up, and at or above the maximum down, so that a
// limit shown in inches does not lie outside the range. The millimetre kinds round to the nearest
// without looking at the limits.
INT32 CustomPaperShownValue(INT32 micrometres, INT32 minimum, INT32 maximum, INT32 kind)
{
    INT64 w = micrometres, lo = (INT64)minimum * MICRONS_PER_TENTH, hi = (INT64)maximum * MICRONS_PER_TENTH;
    switch (kind) {
    case EDIT_UNIT_THOUSANDTH_INCH:
        if (w <= lo)
            return Clamp32((lo * 10 + 253) / 254);
        return Clamp32(w < hi ? (w * 10 + 127) / 254 : hi * 10 / 254);
    case EDIT_UNIT_HUNDREDTH_INCH:
        // A minimum of 900 tenths is 90000 micrometres or 354.3 hundredths: it shows as 355, as
        // 354 would be too small.
        if (w <= lo)
            return Clamp32((lo + 253) / 254);
        // A maximum of 4200 tenths is 1653.5 hundredths and shows as 1653, where plain rounding
        // would give 1654.
        return Clamp32(w < hi ? (w + 127) / 254 : hi / 254);
    case EDIT_UNIT_TENTH_MM: return Clamp32((w + 50) / 100);
    default: return Clamp32((w + 500) / 1000);
    }
}

void FormatCustomPaperValue(INT32 shown, INT32 kind, LPWSTR buffer, DWORD cch)
{
    FormatEditUnitValue(shown, kind, buffer, cch);
}

INT32 ParseCustomPaperShown(LPCWSTR text, INT32 kind) { return ParseEditValue(text ? text : L"", kind); }

// Turns a shown figure back into micrometres. Rounding makes this inexact: 210000 shown as 827
// hundredths of an inch comes back as 210058.
INT32 CustomPaperShownToMicrometres(INT32 shown, INT32 kind, INT32 minimum, INT32 maximum)
{
    INT64 v = shown;
    switch (kind) {
    case EDIT_UNIT_THOUSANDTH_INCH: return Clamp32((v * 254 + 5) / 10);
    case EDIT_UNIT_HUNDREDTH_INCH: return Clamp32(v * 254);
    case EDIT_UNIT_TENTH_MM: return Clamp32(v * MICRONS_PER_TENTH);
    default:
        // A limit shown rounded to whole millimetres stands for the exact limit.
        if (v == (minimum + 5) / 10 && v * 10 < minimum)
            return Clamp32((INT64)minimum * MICRONS_PER_TENTH);
        // A maximum of 2159 tenths shows as 216 mm. Typing 216 returns 215900, since 216000 would
        // exceed the limit. The minimum works the other way: 1484 tenths shows as 148 and returns
        // 148400.
        if (v == (maximum + 5) / 10 && v * 10 > maximum)
            return Clamp32((INT64)maximum * MICRONS_PER_TENTH);
        return Clamp32(v * 1000);
    }
}

INT32 ParseCustomPaperValue(LPCWSTR text, INT32 kind, INT32 minimum, INT32 maximum)
{
    // Null or empty text is read as 0; the result is not held to the limits here.
    return CustomPaperShownToMicrometres(ParseCustomPaperShown(text && *text ? text : L"0", kind), kind, minimum,
                                         maximum);
}

INT32 ClampCustomPaperShown(INT32 shown, INT32 kind, INT32 minimum, INT32 maximum)
{
    // The limits are converted to the shown unit, so the typed figure is compared as the user sees
    // it and not after a conversion of its own.
    INT32 lo = ConvertEditUnit(EDIT_UNIT_TENTH_MM, kind, EDIT_BOUND_MIN, minimum);
    INT32 hi = ConvertEditUnit(EDIT_UNIT_TENTH_MM, kind, EDIT_BOUND_MAX, maximum);
    return shown < lo ? lo : shown > hi ? hi : shown;
}

void SetCustomPaperWidth(CustomPaperEntry *entry, INT32 width)
{
    // Moves the right edge with the width so that the margin stays: with width 210000 and right
    // edge 205000, a new width of 200000 gives 195000. It needs the old width and so must come
    // before the assignment below.
    entry->nRight = Clamp32((INT64)width + entry->nRight - entry->nWidth);
    entry->nWidth = width;
}

void SetCustomPaperLength(CustomPaperEntry *entry, INT32 length)
{
    // The bottom edge follows the length in the same way, also before the old length is
    // overwritten.
    entry->nBottom = Clamp32((INT64)length + entry->nBottom - entry->nLength);
    entry->nLength = length;
}

// Returns the lowest code no entry uses, so the code of a deleted paper is given out again. 0
// means that every code in the range is taken.
SHORT NextCustomPaperCode(const CustomPaperEntry *entries, INT count)
{
    for (SHORT code = CUSTOM_PAPER_CODE_FIRST; code <= CUSTOM_PAPER_CODE_LAST; code++) {
        bool used = false;
        for (INT i = 0; i < count && !used; i++)
            used = entries[i].nCode == code;
        if (!used)
            return code;
    }
    return 0;
}

void InitNewCustomPaper(const CustomPaperEntry *current, const CustomPaperEntry *entries, INT count,
                        CustomPaperEntry *out)
{
    // A new paper based on an existing one keeps its size, edges and unit; only name and code are
    // replaced at the end.
    if (current) {
        *out = *current;
    } else {
        memset(out, 0, sizeof *out);
        // Read in the order left, top, right, bottom. Without a model they stay zero, and the
        // printable area is the whole sheet.
        INT32 margins[4] = {};
        if (g_pModelInfo)
            memcpy(margins, (const BYTE *)g_pModelInfo + offsetof(ModelInfo, UserPaperMargins), sizeof margins);
        INT64 w = (INT64)g_DefaultOemDev.sizInUserDefPaperMM.cx * MICRONS_PER_TENTH;
        INT64 l = (INT64)g_DefaultOemDev.sizInUserDefPaperMM.cy * MICRONS_PER_TENTH;
        out->nWidth = Clamp32(w);
        out->nLength = Clamp32(l);
        out->nLeft = Clamp32((INT64)margins[0] * MICRONS_PER_TENTH);
        out->nTop = Clamp32((INT64)margins[1] * MICRONS_PER_TENTH);
        // The entry stores edges measured from the left and top, not margins: a width of 210000
        // with a right margin of 50 tenths gives 205000.
        out->nRight = Clamp32(w - (INT64)margins[2] * MICRONS_PER_TENTH);
        out->nBottom = Clamp32(l - (INT64)margins[3] * MICRONS_PER_TENTH);
        out->nUnit = IsInchLocale() ? 1 : 0;
    }
    memset(out->szName, 0, sizeof out->szName);
    out->nCode = NextCustomPaperCode(entries, count);
}

INT DeleteCustomPaper(CustomPaperEntry *entries, INT count, INT index)
{
    // An index outside the list changes nothing and returns the count as it was.
    if (index < 0 || index >= count)
        return count;
    memmove(&entries[index], &entries[index + 1], (size_t)(count - index - 1) * sizeof *entries);
    // After the shift the last entry would be there twice, so its old slot is cleared.
    memset(&entries[count - 1], 0, sizeof *entries);
    return count - 1;
}

void StoreCustomPaperEntries(CustomPaperData *record, const CustomPaperEntry *entries, INT count)
{
    if (count < 0)
        count = 0;
    if (count > CUSTOM_PAPER_MAX)
        count = CUSTOM_PAPER_MAX;
    if (count)
        memcpy(record->entries, entries, (size_t)count * sizeof *entries);
    // Entries behind the new count keep their old contents; readers must go by the count.
    record->PaperCount = (SHORT)count;
}

CustomPaperNameCheck CheckCustomPaperName(HANDLE hPrinter, LPCWSTR name, const CustomPaperEntry *entries, INT count,
                                          INT self, const CustomPaperData *own, const CustomPaperData *own2)
{
    WCHAR typed[CUSTOM_PAPER_NAME_UNITS + 1];
    // Cut to the 20 units an entry can store, so the check sees the name as it would be saved.
    lstrcpynW(typed, name ? name : L"", ARRAYSIZE(typed));
    if (!typed[0])
        return CPN_EMPTY;
    if (NameOfModelPaper(typed))
        return CPN_MODEL_PAPER;
    for (INT i = 0; i < count; i++) {
        WCHAR other[CUSTOM_PAPER_NAME_UNITS + 1];
        GetCustomPaperName(&entries[i], other);
        // The entry being renamed is skipped and may keep its name. An index of -1 for self
        // compares with all entries.
        if (i != self && SameName(typed, other))
            return CPN_LIST_ENTRY;
    }
    // Must come before the search of the printer's forms: papers in these records may already have
    // forms of their own there, which would otherwise be reported as foreign.
    if (NameInRecord(typed, own) || NameInRecord(typed, own2))
        return CPN_FREE;
    DWORD formCount = 0;
    FORM_INFO_1W *forms = EnumPrinterForms(hPrinter, &formCount);
    CustomPaperNameCheck result = CPN_FREE;
    for (DWORD i = 0; i < formCount && result == CPN_FREE; i++)
        if (forms[i].pName && SameName(typed, forms[i].pName))
            result = CPN_FOREIGN_FORM;
    LocalFree(forms);
    return result;
}

BOOL CustomPaperLengthBelowWidth(const CustomPaperEntry *entry)
{
    // Equal sides pass, and without a model or its rule no entry is reported.
    return g_pModelInfo && g_pModelInfo->Paper_L_LargerThan_W && entry->nLength < entry->nWidth;
}

void BuildCustomPaperForm(const CustomPaperEntry *entry, WCHAR name[CUSTOM_PAPER_NAME_UNITS + 1], FORM_INFO_1W *form)
{
    GetCustomPaperName(entry, name);
    memset(form, 0, sizeof *form);
    form->Flags = FORM_USER;
    // The form points into the caller's name buffer, so that buffer must outlive the form.
    form->pName = name;
    form->Size.cx = entry->nWidth;
    form->Size.cy = entry->nLength;
    form->ImageableArea.left = entry->nLeft;
    form->ImageableArea.top = entry->nTop;
    form->ImageableArea.right = entry->nRight;
    form->ImageableArea.bottom = entry->nBottom;
    const ModelInfo *m = g_pModelInfo;
    INT64 printable = m ? (INT64)m->PrintableWidth * MICRONS_PER_TENTH : 0;
    // For this paper type the printable area is held to the model's width: with 2970 tenths
    // printable and a paper 320000 wide, it runs from 0 to 297000.
    if (m && m->CustomPaperType == CUSTOM_PAPER_TYPE3 && printable < entry->nWidth) {
        form->ImageableArea.left = 0;
        form->ImageableArea.right = Clamp32(printable);
    }
}

// Stores the record first, then removes the old forms, and adds the new ones last. Forms are only
// touched once the printer has accepted the record.
CustomPaperStoreResult StoreCustomPaperList(HANDLE hPrinter, const CustomPaperData *opening,
                                            const CustomPaperData *record, const DeviceOption *options,
                                            WCHAR failedName[CUSTOM_PAPER_NAME_UNITS + 1])
{
    failedName[0] = 0;
    // A writable array, because SetPrinterDataW takes the value name as a non-const pointer.
    WCHAR value[] = L"CustomPaperData";
    DWORD rc = SetPrinterDataW(hPrinter, value, REG_BINARY, (LPBYTE)record, sizeof *record);
    if (rc != ERROR_SUCCESS) {
        // The old forms stay: they still match the list the printer keeps.
        SetLastError(rc);
        return CPS_RECORD_FAILED;
    }
    // The old forms are found through the list as it was at opening, so papers since renamed or
    // deleted lose their forms too.
    INT old = opening ? opening->PaperCount : 0;
    for (INT i = 0; i < old && i < CUSTOM_PAPER_MAX; i++) {
        WCHAR name[CUSTOM_PAPER_NAME_UNITS + 1];
        GetCustomPaperName(&opening->entries[i], name);
        if (name[0] && FormExists(hPrinter, name))
            DeleteFormW(hPrinter, name);
    }
    // Must precede the loop below, because BuildCustomPaperForm reads the model's printable width.
    if (options)
        SetModelPrintableWidth(options);
    CustomPaperStoreResult result = CPS_STORED;
    DWORD error = ERROR_SUCCESS;
    INT count = record->PaperCount < 0 ? 0 : record->PaperCount > CUSTOM_PAPER_MAX ? CUSTOM_PAPER_MAX : record->PaperCount;
    for (INT i = 0; i < count; i++) {
        WCHAR name[CUSTOM_PAPER_NAME_UNITS + 1];
        FORM_INFO_1W form;
        BuildCustomPaperForm(&record->entries[i], name, &form);
        // Only the first failure is recorded, with its name and error; the remaining forms are
        // still added.
        if (!AddFormW(hPrinter, 1, (LPBYTE)&form) && result == CPS_STORED) {
            error = GetLastError();
            result = CPS_FORM_FAILED;
            lstrcpynW(failedName, name, CUSTOM_PAPER_NAME_UNITS + 1);
        }
    }
    // Set at the very end because later calls may have changed the last error; after full success
    // it is ERROR_SUCCESS.
    SetLastError(error);
    return result;
}
