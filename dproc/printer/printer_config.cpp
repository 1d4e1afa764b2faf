// The printer-properties pages' decisions that need no window.
#include "printer_config.h"

#include <stdio.h>
#include <string.h>
#include "model_info.h"
#include "option_items.h"
#include "option_list.h"
#include "tray_keywords.h"
#include "tray_media.h"
#include "entered_text.h"

namespace {

// The length must follow the text: InTrayNumber starts reading digits right behind these eight
// characters.
const char kInTrayPrefix[] = "OpInTray";
const int kInTrayPrefixLen = 8;

// The shop address used when the description names none.
const WCHAR kBuiltInShopUrl[] = L"https://www.example.com/consumables/";

// Compares at most the first n characters, and the length of `prefix` must be n. A shorter text is
// compared at its own length and so does not match: "OpIn" fails against the eight letters of
// "OpInTray". A null text gives FALSE.
BOOL StartsWithNoCase(LPCSTR text, LPCSTR prefix, int n)
{
    return text && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, text, (int)strnlen(text, n), prefix, n) == CSTR_EQUAL;
}

// The number behind "OpInTray" (0 when there is none); -1 for another option.
INT32 InTrayNumber(const DeviceOptionDef *def)
{
    if (!StartsWithNoCase(def->szKeyword, kInTrayPrefix, kInTrayPrefixLen))
        return -1;
    INT32 n = 0;
    // The limit is tested before each multiplication, so the number stops growing at 999999 at the
    // latest and cannot overflow. "OpInTray3" gives 3, and reading stops at the first character
    // that is not a digit.
    for (const char *p = def->szKeyword + kInTrayPrefixLen; *p >= '0' && *p <= '9' && n < 100000; p++)
        n = n * 10 + (*p - '0');
    return n;
}

// The option's first value whose keyword begins with the three letters.
void ChooseFirstValueWithPrefix(DeviceOption *record, const DeviceOptionDef *defs, const DeviceOptionDef *def,
                                LPCSTR prefix)
{
    // An option's place in the definition list is also its index in record->Option, so `def` must
    // point into `defs`. The slot is checked against the array before anything is written.
    size_t slot = (size_t)(def - defs);
    DWORD count;
    const NamedOptionEntry *values = OptionValues(def, &count);
    if (slot >= DEVICE_OPTION_MAX)
        return;
    for (DWORD j = 0; j < count; j++)
        if (StartsWithNoCase(values[j].head.szKeyword, prefix, 3)) {
            // What is stored is the value's index in the option's list, not its id. When no value
            // has the prefix, the former choice stays.
            record->Option[slot] = j;
            return;
        }
}

BOOL IsSchemeAt(LPCWSTR url, LPCWSTR scheme, int n)
{
    return lstrlenW(url) > n &&
           CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, url, n, scheme, n) == CSTR_EQUAL;
}

}  // namespace

BOOL StoreDevOptionChoice(DeviceOption *record, const DeviceOptionDef *defs, INT32 optionId, INT32 valueId)
{
    if (!record || !defs || !defs->szKeyword[0]) {
        SetLastError(ERROR_NOT_FOUND);
        return FALSE;
    }
    const DeviceOptionDef *def = FindOptionById(defs, optionId);
    if (!def)
        def = defs;
    size_t slot = (size_t)(def - defs);
    DWORD count;
    const NamedOptionEntry *values = OptionValues(def, &count);
    // `count` stands for "not found", as it is one past the last valid index. Both failures are
    // caught before the first write, so a refused call leaves the record as it was.
    DWORD chosen = count;
    for (DWORD j = 0; j < count; j++)
        if (values[j].head.nId == valueId) {
            chosen = j;
            break;
        }
    if (chosen == count || slot >= DEVICE_OPTION_MAX) {
        SetLastError(ERROR_NOT_FOUND);
        return FALSE;
    }
    record->Option[slot] = chosen;
    // The option's own choice is already stored here. Other options end the call; only input trays
    // go on to the linking.
    INT32 number = InTrayNumber(def);
    if (number < 0)
        return TRUE;
    // A tray unit sits on the ones below it: fitting one fits those, removing one removes those
    // above.
    BOOL fitted = StartsWithNoCase(values[chosen].head.szKeyword, "Ena", 3);
    // With trays 1 to 4, fitting 3 also fits 1 and 2, while removing 3 also removes 4. Trays with
    // the same number as the changed one are left alone. The list ends at the first empty keyword.
    for (const DeviceOptionDef *other = defs; other->szKeyword[0]; other++) {
        INT32 n = InTrayNumber(other);
        if (n < 0 || other == def)
            continue;
        if (fitted && n < number)
            ChooseFirstValueWithPrefix(record, defs, other, "Ena");
        else if (!fitted && n > number)
            ChooseFirstValueWithPrefix(record, defs, other, "Dis");
    }
    return TRUE;
}

ConsumableShow ConsumableRowShow(const ConsumableRecord *record)
{
    // A null record is given the kind -1 and so falls to the default, which leaves the row
    // unchanged.
    switch (record ? record->nKind : -1) {
    case 0: return CONSUMABLE_LABEL_ONLY;
    case 1: return CONSUMABLE_LEVEL;
    case 2: return CONSUMABLE_STATUS;
    case 3: return CONSUMABLE_NO_ROW;
    default: return CONSUMABLE_KEEP;
    }
}

LPCSTR ConsumableStatusKey(INT32 code)
{
    static const char *const kKeys[] = {"ConsumEmpty", "ConsumNearEmpty", "ConsumNearFull", "ConsumFull",
                                        "ConsumReady"};
    // Codes start at 1 and the table at 0: code 2 reads kKeys[1], "ConsumNearEmpty".
    return code >= 1 && code <= 5 ? kKeys[code - 1] : NULL;
}

INT32 ConsumableLevel(const ConsumableRecord *record)
{
    // A null record counts as 0; -5 gives 0 and 130 gives 100.
    INT32 v = record ? record->nValue : 0;
    return v < 0 ? 0 : v > 100 ? 100 : v;
}

void PrepareConsumableRecords(ConsumableRecord records[CONSUMABLE_ROWS])
{
    // Clearing comes first, as it would otherwise wipe the names. Index 0 is named "Consumable1".
    memset(records, 0, sizeof(ConsumableRecord) * CONSUMABLE_ROWS);
    for (int r = 0; r < CONSUMABLE_ROWS; r++)
        snprintf(records[r].szName, sizeof records[r].szName, "Consumable%d", r + 1);
}

BOOL IsConsumableItemIndented(const MrkSupItem *items, LPCSTR key)
{
    if (!items || !key)
        return FALSE;
    // A list that lacks its end record is read no further than any device lists items.
    const MrkSupItem *end = items + MRK_SUP_ITEMS_MAX;
    for (const MrkSupItem *item = items; item < end && item->nKind >= 0 && item->nKind <= 3; item++) {
        // A key may fill its whole field without a terminator, so it is copied into a buffer one
        // byte longer before it is compared as a string.
        char own[sizeof item->szKey + 1] = {};
        memcpy(own, item->szKey, sizeof item->szKey);
        // The search goes on past a matching item that is not indented, so with a repeated key one
        // indented item is enough.
        if (item->nIndent && strcmp(own, key) == 0)
            return TRUE;
    }
    return FALSE;
}

BOOL IsWebPageUrl(LPCWSTR url)
{
    if (!url)
        return FALSE;
    int start = IsSchemeAt(url, L"http://", 7) ? 7 : IsSchemeAt(url, L"https://", 8) ? 8 : 0;
    if (!start || url[start] == L'/' || url[start] == L'@' || url[start] == L':')
        return FALSE;
    // A plain address: no blanks, control characters or quotes that the shell would read as
    // arguments of something else.
    for (LPCWSTR p = url; *p; p++)
        if (*p == L' ' || *p == L'"' || IsControlCharacter(*p))
            return FALSE;
    return TRUE;
}

BOOL GetConsumablesShopUrl(LPCSTR configured, LPWSTR url, int cchUrl)
{
    // The buffer must hold the full SHOP_URL_UNITS, because the clearing below writes that many
    // whatever cchUrl says.
    if (!url || cchUrl < SHOP_URL_UNITS) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memset(url, 0, sizeof(WCHAR) * SHOP_URL_UNITS);
    // At most 255 bytes are converted into at most 255 units, so the last unit keeps the zero from
    // the clearing and the text is terminated. A longer address is cut.
    if (configured && configured[0])
        MultiByteToWideChar(CP_ACP, 0, configured, (int)strnlen(configured, SHOP_URL_UNITS - 1), url, SHOP_URL_UNITS - 1);
    if (!url[0])
        lstrcpynW(url, kBuiltInShopUrl, cchUrl);
    // The built-in address passes through the same check as a configured one. After FALSE the
    // buffer still holds the refused text, so callers must look at the result.
    if (!IsWebPageUrl(url)) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    return TRUE;
}

INT32 ChoosePaperSettingRow(INT32 source, INT32 *trayId)
{
    INT32 dummy;
    // A caller that wants only the row may pass null; the id then goes to a local variable.
    if (!trayId)
        trayId = &dummy;
    *trayId = 0;
    const OptionEntry *list = g_pModelInfo ? g_pModelInfo->InTrayList : NULL;
    DWORD count = OptionListCount(list, sizeof(InTrayEntry));
    INT32 automatic = AutoTrayId(), rows = 0;
    BOOL walking = FALSE;
    for (DWORD i = 0; i < count; i++) {
        const OptionEntry *e = OptionListAt(list, sizeof(InTrayEntry), i);
        INT32 id = OptionEntryId(e);
        // This test comes before the automatic tray is skipped, so a `source` that is the
        // automatic tray still starts the walk, and the first available tray after it is chosen.
        if (id == source)
            walking = TRUE;
        if (id == automatic)
            continue;
        // Unavailable trays still count as rows. For the trays A, automatic, B with A as a marked
        // `source`, A counts one, the automatic tray none, and B is returned as row 1.
        if (walking && !e->dwMarked) {
            *trayId = id;
            return rows;
        }
        rows++;
    }
    return rows;
}

DWORD CopyTrayReportsToSettings(OEMDEV *oem, const DeviceOption *record)
{
    if (!oem || !record)
        return 0;
    const InTrayEntry *trays[TRAY_DISPLAY_MAX];
    DWORD k = ListModelInTrays(trays), written = 0;
    // Whether the model uses each attribute is the same for all trays, so it is asked once before
    // the loops.
    BOOL type = IsMediaColumnUsed("MediaTypeList_Type"), weight = IsMediaColumnUsed("MediaTypeList_Weight");
    BOOL colour = IsMediaColumnUsed("MediaTypeList_Color"), hole = IsMediaColumnUsed("MediaTypeList_Hole");
    for (DWORD b = 0; b < k; b++) {
        for (const TrayPaperRecord &report : record->trays) {
            // Both keys are copied with a spare zero byte, as the fields may be full without a
            // terminator. Empty keys are skipped, so unused entries never match one another.
            char key[sizeof report.szTrayKeyword + 1] = {};
            memcpy(key, report.szTrayKeyword, sizeof report.szTrayKeyword);
            if (!key[0] || lstrcmpiA(key, trays[b]->head.szKeyword) != 0)
                continue;
            for (PTInfo &each : oem->PTInfoEach) {
                char own[sizeof each.szKey + 1] = {};
                memcpy(own, each.szKey, sizeof each.szKey);
                if (!own[0] || lstrcmpiA(own, key) != 0)
                    continue;
                if (type && report.PaperType != -1)
                    each.nPaperType2 = report.PaperType;
                if (weight && report.PaperWeight != -1)
                    each.nPaperWeight = report.PaperWeight;
                if (colour && report.PaperColor != -1)
                    each.nPaperColor = report.PaperColor;
                if (hole && report.PaperPrePunched != 255)
                    each.nPaperPrePunched = report.PaperPrePunched;
                // The bit means that a settings entry was found, even if no field changed: tray
                // row 2 sets the value 4. The break ends only the search for the entry, so a later
                // report for the same tray overwrites an earlier one.
                written |= 1u << b;
                break;
            }
        }
    }
    return written;
}
