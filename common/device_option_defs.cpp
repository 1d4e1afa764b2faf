// The device option definitions: the options of section "DeviceOption" with the values of the
// section each option names, the defaults they give the process's DeviceOption record, and the
// value test and set by keyword.
#include "device_option_defs.h"

#include <string.h>
#include "option_list_read.h"

// Turns section "DeviceOption" into an array of option definitions, each owning an array of
// values; both arrays end at an entry with an empty keyword, where the loops stop. A DeviceOption
// record holds no keywords: slot i belongs to definition i and stores the position of the chosen
// value, so a record only makes sense with the list it was filled from. BuildDevOptionDefs returns
// the list and leaves it to the caller to set g_pDevOptionDefs. Until that is done
// SetDevOptionValue stores nothing and MachinePrintableWidth falls back to the model's own width.
DeviceOption g_DefaultDeviceOption;
DeviceOptionDef *g_pDevOptionDefs;

namespace {

// A model without the interim server offers no such authentication value.
#define AUTH_OPTION "DevUserAuthentication"
#define AUTH_INTERIM_VALUE "DevUserAuthentic_InterSV"

// Without a process model the interim value is left out too, because the test asks for a model
// that has the setting.
bool LeaveOutValue(LPCSTR option, LPCSTR value)
{
    const ModelInfo *model = g_pModelInfo;
    return !(model && model->InterimAuthenticSetting) && strcmp(option, AUTH_OPTION) == 0 &&
           strcmp(value, AUTH_INTERIM_VALUE) == 0;
}

// The values of one option from the section its keyword names; entry ids are positions. The
// position of the section's default value goes to *defaultSlot when one is given.
NamedOptionEntry *ReadDevOptionValues(PddFile *file, LPCSTR option, DWORD *defaultSlot)
{
    PddCountBlock counts;
    DWORD count;
    if (!PddOpenIndexedSection(file, option, NULL, &counts, &count))
        return NULL;
    char defaultKey[OPTION_KEYWORD_LEN] = {};
    PddTextRecord defaultRecord = {};
    if (counts.dwDefaultRecord && PddRead(file, &defaultRecord, sizeof defaultRecord, counts.dwDefaultRecord) > 0)
        PddReadKeyword(file, defaultRecord.dwKey, defaultKey);
    // The extra zeroed entry is the end mark. It also makes a section with no values give a
    // non-null list, so null means failure only.
    NamedOptionEntry *values =
        (NamedOptionEntry *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, ((SIZE_T)count + 1) * sizeof(NamedOptionEntry));
    if (!values)
        return NULL;
    DWORD kept = 0;
    // i walks the records and kept the entries filled. With four records and the second left out,
    // records 0, 2 and 3 become positions 0, 1 and 2; a gap would have an empty keyword and end
    // the list early.
    for (DWORD i = 0; i < count; i++) {
        PddTextRecord record;
        PddReadIndexedRecord(file, counts, i, &record, sizeof record);
        NamedOptionEntry &e = values[kept];
        PddReadKeyword(file, record.dwKey, e.head.szKeyword);
        if (LeaveOutValue(option, e.head.szKeyword)) {
            // The keyword was already read into this slot. If no later record reuses the slot it
            // becomes the end entry, which must have an empty keyword.
            memset(&e, 0, sizeof e);
            continue;
        }
        e.head.dwSize = sizeof(NamedOptionEntry);
        e.head.nId = (INT32)kept;
        e.head.wIcon = OPTION_ICON_WARNING;
        if (record.dwDisplay)
            PddReadWideText(file, record.dwDisplay, e.szName, OPTION_NAME_LONG);
        // Compared after the left-out test, so a default that was left out matches nothing and the
        // slot keeps its 0, the first value.
        if (defaultSlot && defaultKey[0] && PddKeyEqual(e.head.szKeyword, defaultKey))
            *defaultSlot = kept;
        kept++;
    }
    values[kept].head.dwSize = sizeof(NamedOptionEntry);
    return values;
}

// The position of the last value of an option with that keyword; -1 when there is none.
int LastValuePosition(const DeviceOptionDef &def, LPCSTR value)
{
    int found = -1;
    // An option without a value list gives -1, like a value that is not found.
    for (int p = 0; def.pValues && def.pValues[p].head.szKeyword[0]; p++)
        if (strcmp(def.pValues[p].head.szKeyword, value) == 0)
            found = p;
    return found;
}

}  // namespace

DeviceOptionDef *BuildDevOptionDefs(PddFile *file)
{
    // The defaults are cleared before the section is opened, so a failed build leaves none from an
    // earlier one.
    g_DefaultDeviceOption.OptionCount = 0;
    memset(g_DefaultDeviceOption.Option, 0, sizeof g_DefaultDeviceOption.Option);
    PddCountBlock counts;
    DWORD count;
    if (!PddOpenIndexedSection(file, "DeviceOption", NULL, &counts, &count))
        return NULL;
    DeviceOptionDef *defs =
        (DeviceOptionDef *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, ((SIZE_T)count + 1) * sizeof(DeviceOptionDef));
    if (!defs)
        return NULL;
    for (DWORD i = 0; i < count; i++) {
        PddDeviceOptionRecord record;
        PddReadIndexedRecord(file, counts, i, &record, sizeof record);
        DeviceOptionDef &d = defs[i];
        d.dwSize = sizeof(DeviceOptionDef);
        PddReadKeyword(file, record.dwKey, d.szKeyword);
        d.nId = (INT32)i;
        if (record.dwDisplay)
            PddReadWideText(file, record.dwDisplay, d.szName, OPTION_NAME_LONG);
        // Options beyond the record's slots still get a definition, but no default.
        DWORD *slot = i < DEVICE_OPTION_MAX ? &g_DefaultDeviceOption.Option[i] : NULL;
        d.pValues = ReadDevOptionValues(file, d.szKeyword, slot);
        if (!d.pValues) {
            // The list can be freed half built: this entry has a keyword but null values, which
            // the free skips, and the zeroed entry after it ends the walk.
            FreeDevOptionDefs(defs);
            // Options before the failing one have already stored their defaults.
            memset(g_DefaultDeviceOption.Option, 0, sizeof g_DefaultDeviceOption.Option);
            return NULL;
        }
    }
    defs[count].dwSize = sizeof(DeviceOptionDef);
    // Set last, once every value list has been read. With 70 options and 64 slots the count is 64,
    // though the list holds 70 definitions.
    g_DefaultDeviceOption.OptionCount = count < DEVICE_OPTION_MAX ? count : DEVICE_OPTION_MAX;
    return defs;
}

void FreeDevOptionDefs(DeviceOptionDef *defs)
{
    if (!defs)
        return;
    // The value lists go first, since their pointers lie in the array freed after the loop.
    for (DeviceOptionDef *d = defs; d->szKeyword[0]; d++)
        if (d->pValues)
            HeapFree(GetProcessHeap(), 0, d->pValues);
    HeapFree(GetProcessHeap(), 0, defs);
}

BOOL IsDevOptionValue(const DeviceOption *record, const DeviceOptionDef *defs, LPCSTR option, LPCSTR value)
{
    if (!record || !defs || !option || !value)
        return FALSE;
    for (int i = 0; defs[i].szKeyword[0]; i++) {
        if (strcmp(defs[i].szKeyword, option) != 0 || i >= DEVICE_OPTION_MAX || !defs[i].pValues)
            continue;
        DWORD stored = record->Option[i];
        // Walking up to the stored position instead of indexing with it keeps a position past the
        // end of the list from being read; it simply matches nothing.
        for (DWORD p = 0; defs[i].pValues[p].head.szKeyword[0]; p++)
            if (p == stored && strcmp(defs[i].pValues[p].head.szKeyword, value) == 0)
                return TRUE;
    }
    return FALSE;
}

// Each definition with this keyword gets the value, not just the first. Keywords are compared with
// regard to case, unlike in ChooseDevOptionValue.
BOOL SetDevOptionValue(DeviceOption *record, const DeviceOptionDef *, LPCSTR option, LPCSTR value)
{
    const DeviceOptionDef *defs = g_pDevOptionDefs;
    if (!record || !defs || !option || !value)
        return FALSE;
    BOOL stored = FALSE;
    for (int i = 0; defs[i].szKeyword[0]; i++) {
        if (strcmp(defs[i].szKeyword, option) != 0 || i >= DEVICE_OPTION_MAX)
            continue;
        int p = LastValuePosition(defs[i], value);
        // An unknown value leaves the slot as it was.
        if (p >= 0) {
            record->Option[i] = (DWORD)p;
            stored = TRUE;
        }
    }
    return stored;
}

// The text returned lies inside the definitions and is valid only until they are freed.
LPCSTR ChosenDevOptionKeyword(const DeviceOption *record, const DeviceOptionDef *defs, LPCSTR option)
{
    if (!record || !defs || !option)
        return NULL;
    for (int i = 0; defs[i].szKeyword[0] && i < DEVICE_OPTION_MAX; i++) {
        if (!PddKeyEqual(defs[i].szKeyword, option))
            continue;
        DWORD chosen = record->Option[i];
        const NamedOptionEntry *values = defs[i].pValues;
        for (DWORD v = 0; values && values[v].head.szKeyword[0]; v++)
            if (v == chosen)
                return values[v].head.szKeyword;
        // The first definition with the keyword decides, even when its stored position is not in
        // its list.
        return NULL;
    }
    return NULL;
}

INT32 MachinePrintableWidth(const DeviceOption *record)
{
    const ModelInfo *model = g_pModelInfo;
    if (!model)
        return 0;
    LPCSTR machine = ChosenDevOptionKeyword(record, g_pDevOptionDefs, "OpMachine");
    if (!model->MachineTable || !machine)
        return model->PrintableWidth;
    const MachineEntry *table = model->MachineTable;
    for (DWORD i = 0; i < model->MachineCount && table[i].szName[0]; i++) {
        if (!PddPrefixEqualNoCase(table[i].szName, machine))
            continue;
        // The first agreeing machine entry ends the search; if it lacks the attribute, the model's
        // width is used and later entries are not tried.
        const MachineAttr *width = FindMachineAttr(&table[i], "PrintableWidth");
        return width ? PddParseInt(width->szValue) : model->PrintableWidth;
    }
    return model->PrintableWidth;
}

// Writes to the model shared by the whole process, which MachinePrintableWidth only reads. Without
// a model nothing happens.
void SetModelPrintableWidth(const DeviceOption *record)
{
    if (g_pModelInfo)
        g_pModelInfo->PrintableWidth = MachinePrintableWidth(record);
}

// The index must lie within the definitions, as only the slot limit is tested here.
BOOL ChooseDevOptionValue(DeviceOption *option, const DeviceOptionDef *defs, DWORD index, LPCSTR answer)
{
    if (index >= DEVICE_OPTION_MAX || !answer || !answer[0])
        return FALSE;
    const NamedOptionEntry *v = defs[index].pValues;
    for (DWORD j = 0; v && v[j].head.szKeyword[0]; j++)
        if (lstrcmpiA(v[j].head.szKeyword, answer) == 0) {
            // FALSE therefore means "no change", not "not found": with position 2 stored, an
            // answer naming value 2 gives FALSE and one naming value 0 gives TRUE.
            if (option->Option[index] == j)
                return FALSE;
            option->Option[index] = j;
            return TRUE;
        }
    return FALSE;
}
