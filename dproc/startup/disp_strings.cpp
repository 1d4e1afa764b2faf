// Display strings: the tables filled from the description data at process attach, the texts
// taken out of them, and the single-text service for the printer-interface library.
#include "disp_strings.h"

#include <string.h>
#include "option_list_read.h"
#include "option_tables.h"

// The kinds are those the per-page option tables name, in their order.
static_assert(PER_PAGE_KINDS == PER_PAGE_KIND_ROWS, "per-page kinds");

// Both names start from the literals set in ResetDispStrings and change only when a filled table
// holds a non-empty text for them. Their size is DISP_PRESET_NAME_UNITS, not DISP_TEXT_UNITS, so
// each copy into them has to pass that limit.
WCHAR EasySetDefaultName[DISP_PRESET_NAME_UNITS];
WCHAR EasySetUntitledName[DISP_PRESET_NAME_UNITS];

PerPageColumn PerPageColumnTable[PER_PAGE_COLUMNS];
// Unlike the columns, the kinds have no built-in titles: after a reset szTitle is empty until
// TakePerPageTexts finds a text.
PerPageKind PerPageKindTable[PER_PAGE_KINDS];
WCHAR PPList_PrintTypeStart[DISP_TEXT_UNITS], PPList_PrintTypeEnd[DISP_TEXT_UNITS];
WCHAR PPView_PrintType[DISP_TEXT_UNITS], PPView_TabPosition[DISP_TEXT_UNITS], PPView_PageNumber[DISP_TEXT_UNITS];
DispTitleRow TabPaperViewTitles[TAB_PAPER_VIEW_TITLES];
WCHAR PPView_TabPositionNUM[DISP_TEXT_UNITS];
WCHAR OvlCreateFileDlgTitle[DISP_TEXT_UNITS], OvlImportFileDlgTitle[DISP_TEXT_UNITS];
DispTitleRow OvlFormColumns[OVERLAY_FORM_COLUMNS];
DispTitleRow OvlInfoLabels[OVERLAY_INFO_LABELS];
DispTitleRow ProfileColumns[PROFILE_COLUMNS];
DispTitleRow MediaTypeColumns[MEDIA_TYPE_COLUMNS];
WCHAR PrinterFontNotUse[DISP_TEXT_UNITS];
WCHAR Version_Driver[DISP_TEXT_UNITS];
WCHAR VersionInfoNotices[3][DISP_NOTICE_UNITS];

// ---- built-in values ----

struct BuiltinTitle {
    // The key is what a filled table is searched for; the title stands until such a search finds a
    // text.
    LPCSTR key;
    LPCWSTR title;
};

static const BuiltinTitle kPerPageColumns[PER_PAGE_COLUMNS] = {
    {"PerPageListNum", L"PageNumber"},      {"PerPageListPrintType", L"PrintType"},
    {"PerPageListTabPaper", L"TabPaper"},   {"PerPageListPaperSrc", L"MeidaSource"},
    {"PerPageListStaple", L"Staple"},       {"PerPageListHolePunch", L"HolePunch"},
    {"PerPageListStapleEnd", L"FinishingStaple"}, {"PerPageListCaption", L"Caption"},
    {"PerPageListCapPos", L"CaptionPosition"},
};
// Runs parallel to kPerPageColumns by position, so the two must be reordered together. The order
// of columns differs from that of kinds: the third column, PerPageListTabPaper, has kind 6, and
// the seventh, PerPageListStapleEnd, has kind 4.
static const INT32 kPerPageColumnKinds[PER_PAGE_COLUMNS] = {0, 1, 6, 2, 3, 5, 4, 7, 8};

static const BuiltinTitle kTabPaperViewTitles[TAB_PAPER_VIEW_TITLES] = {
    {"TabPaperViewTopSpace", L"TopSpace"}, {"TabPaperViewBtmSpace", L"BottomSpace"},
    {"TabPaperViewGap", L"Gap"},           {"TabPaperViewTextPos", L"TextPostion"},
};
static const BuiltinTitle kOvlFormColumns[OVERLAY_FORM_COLUMNS] = {
    {"OvlForm_FileNameList", L"File Name"}, {"OvlForm_FormNameList", L"Overlay Name"},
    {"OvlForm_LocationList", L"Location"},
};
static const BuiltinTitle kOvlInfoLabels[OVERLAY_INFO_LABELS] = {
    {"OvlInfo_FormName", L"Overlay Name:"}, {"OvlInfo_FileName", L"File Name:"},
    {"OvlInfo_Folder", L"Folder:"},         {"OvlInfo_Paper", L"Paper Size:"},
    {"OvlInfo_Orientation", L"Orientation:"}, {"OvlInfo_Color", L"Color:"},
    {"OvlInfo_Resolution", L"Resolution:"},
};
static const BuiltinTitle kProfileColumns[PROFILE_COLUMNS] = {
    {"Prof_RGBColor", L"RGB Color"},        {"Prof_Simulation", L"Simulation"},
    {"Prof_Destination", L"Destination"},   {"Prof_FileNameList", L"File Name"},
    {"Prof_ProfNameList", L"Profile Name"}, {"Prof_LocationList", L"Location"},
};
static const BuiltinTitle kMediaTypeColumns[MEDIA_TYPE_COLUMNS] = {
    {"MediaTypeList_Tray", L"Tray"},     {"MediaTypeList_Size", L"Size"},
    {"MediaTypeList_Orient", L"Orientation"}, {"MediaTypeList_Type", L"Type"},
    {"MediaTypeList_Weight", L"Weight"}, {"MediaTypeList_Color", L"Color"},
    {"MediaTypeList_Hole", L"Hole"},
};

// The built-in table must have at least count rows. Each row is zeroed first, so nothing of a
// longer earlier title stays behind the new terminator. lstrcpynA always terminates, so a row key
// keeps at most DISP_KEY_BYTES - 1 characters, while the key of a DispStringEntry may fill its
// whole field.
static void SetTitleRows(DispTitleRow *rows, const BuiltinTitle *builtin, DWORD count)
{
    for (DWORD i = 0; i < count; i++) {
        memset(&rows[i], 0, sizeof rows[i]);
        lstrcpynW(rows[i].szTitle, builtin[i].title, DISP_TEXT_UNITS);
        lstrcpynA(rows[i].szKey, builtin[i].key, DISP_KEY_BYTES);
    }
}

// Empties a text. One that is empty already is only read: the tables lie in the library's data
// pages, which a write would copy for the process.
static void ClearText(WCHAR (&text)[DISP_TEXT_UNITS])
{
    // Every unit is looked at, not just the first, so leftovers behind an early terminator are
    // cleared too. The first non-zero unit causes one write of the whole text and ends the search.
    for (WCHAR unit : text)
        if (unit) {
            memset(text, 0, sizeof text);
            return;
        }
}

// Puts all texts back to their starting state without needing a file, so the tables are usable
// even when no description data can be read. It empties every fill table, including those that
// LoadDispStringTables later skips.
void ResetDispStrings(void)
{
    // Each fill table ends with an entry whose key is empty; a table without that entry would be
    // overrun here and in the other loops over entries.
    for (DWORD i = 0; i < kDispStringFillCount; i++)
        for (DispStringEntry *entry = kDispStringFills[i].table; entry->szKey[0]; entry++)
            ClearText(entry->szText);

    lstrcpynW(EasySetDefaultName, L"Default", DISP_PRESET_NAME_UNITS);
    lstrcpynW(EasySetUntitledName, L"Untitled", DISP_PRESET_NAME_UNITS);
    for (DWORD i = 0; i < PER_PAGE_COLUMNS; i++) {
        PerPageColumn &column = PerPageColumnTable[i];
        memset(&column, 0, sizeof column);
        lstrcpynW(column.szTitle, kPerPageColumns[i].title, DISP_TEXT_UNITS);
        lstrcpynA(column.szKey, kPerPageColumns[i].key, DISP_KEY_BYTES);
        column.nKind = kPerPageColumnKinds[i];
    }
    for (DWORD i = 0; i < PER_PAGE_KINDS; i++) {
        PerPageKind &kind = PerPageKindTable[i];
        memset(&kind, 0, sizeof kind);
        lstrcpynA(kind.szKey, kPerPageKindLists[i].key, DISP_KEY_BYTES);
        kind.nKind = kPerPageKindLists[i].kind;
    }
    // These texts have no built-in wording and stay empty unless a table supplies one. As the list
    // holds plain pointers, the array sizes are lost: only arrays of exactly DISP_TEXT_UNITS may
    // be added to it.
    LPWSTR labels[] = {PPList_PrintTypeStart, PPList_PrintTypeEnd, PPView_PrintType, PPView_TabPosition,
                       PPView_PageNumber, PPView_TabPositionNUM, OvlCreateFileDlgTitle, OvlImportFileDlgTitle};
    for (LPWSTR label : labels)
        memset(label, 0, DISP_TEXT_UNITS * sizeof(WCHAR));
    SetTitleRows(TabPaperViewTitles, kTabPaperViewTitles, TAB_PAPER_VIEW_TITLES);
    SetTitleRows(OvlFormColumns, kOvlFormColumns, OVERLAY_FORM_COLUMNS);
    SetTitleRows(OvlInfoLabels, kOvlInfoLabels, OVERLAY_INFO_LABELS);
    SetTitleRows(ProfileColumns, kProfileColumns, PROFILE_COLUMNS);
    SetTitleRows(MediaTypeColumns, kMediaTypeColumns, MEDIA_TYPE_COLUMNS);
    lstrcpynW(PrinterFontNotUse, L"<Not use>", DISP_TEXT_UNITS);
    lstrcpynW(Version_Driver, L"Version", DISP_TEXT_UNITS);
    // The notices have their own length, DISP_NOTICE_UNITS, so they are cleared by the size of the
    // array and not through the label list.
    memset(VersionInfoNotices, 0, sizeof VersionInfoNotices);
}

// ---- filling ----

// The record's key, or FALSE when it is missing or longer than the work buffer.
static BOOL ReadRecordKey(PddFile *file, const PddTextRecord &record, char (&key)[PDD_ANSI_TEXTN_ROOM])
{
    // A key offset of zero marks a record without a key.
    if (!record.dwKey)
        return FALSE;
    PddReadAnsiTextN(file, record.dwKey, key);
    // The comparison is strict, so an accepted key and its terminator together fit in
    // DISP_KEY_WORK_BYTES. Callers drop a refused record and go on with the next one.
    return key[0] && lstrlenA(key) < DISP_KEY_WORK_BYTES;
}

// An entry's key as a terminated string (the field holds no terminator when it is full).
static void EntryKey(const DispStringEntry &entry, char (&key)[DISP_KEY_BYTES + 1])
{
    // The target is one byte larger than the field, which leaves room for the terminator even when
    // all DISP_KEY_BYTES are used.
    memcpy(key, entry.szKey, DISP_KEY_BYTES);
    key[DISP_KEY_BYTES] = 0;
}

// Called for the records of a section, with the table to fill as context. It returns TRUE on every
// path, so an unusable or unknown record does not end the walk. When two records have the same
// key, the later readable text replaces the earlier one.
static BOOL FillEntry(void *context, PddFile *file, const PddTextRecord &record)
{
    DispStringEntry *table = (DispStringEntry *)context;
    char key[PDD_ANSI_TEXTN_ROOM] = {};
    if (!ReadRecordKey(file, record, key))
        return TRUE;
    for (DispStringEntry *entry = table; entry->szKey[0]; entry++) {
        char entryKey[DISP_KEY_BYTES + 1];
        EntryKey(*entry, entryKey);
        if (!PddKeyEqual(entryKey, key))
            continue;
        // Read aside first: a text that cannot be read, or an empty one, leaves the entry as it was.
        WCHAR text[DISP_TEXT_UNITS] = {};
        // The buffer starts zeroed and is copied whole, so a short text also wipes the tail of a
        // longer one stored before.
        if (record.dwDisplay && PddReadWideText(file, record.dwDisplay, text, DISP_TEXT_UNITS))
            memcpy(entry->szText, text, sizeof text);
        // A record fills only the first entry with its key; a further entry with the same key is
        // not reached.
        break;
    }
    return TRUE;
}

// Returns what the chain walk returns, or FALSE when an argument is null. It does not empty the
// table first: entries that no record matches keep their text, so ResetDispStrings has to run
// before a fresh load.
BOOL LoadDispStringTable(PddFile *file, LPCSTR section, DispStringEntry *table)
{
    if (!file || !section || !table)
        return FALSE;
    return PddWalkChain(file, section, FillEntry, table);
}

static BOOL TakeNotice(void *, PddFile *file, const PddTextRecord &record)
{
    char key[PDD_ANSI_TEXTN_ROOM] = {};
    if (!ReadRecordKey(file, record, key))
        return TRUE;
    static const char kPrefix[] = "Copyright";
    // sizeof kPrefix counts the terminator, so head takes exactly the first nine characters of the
    // key and the line digit sits at index 9.
    char head[sizeof kPrefix] = {};
    lstrcpynA(head, key, sizeof head);
    int line = key[sizeof kPrefix - 1] - '1';
    if (!PddKeyEqual(head, kPrefix) || line < 0 || line > 2)
        return TRUE;
    // Cleared before the read, so a record without display text leaves the notice empty. FillEntry
    // differs here: it keeps the old text in that case.
    memset(VersionInfoNotices[line], 0, sizeof VersionInfoNotices[line]);
    if (record.dwDisplay)
        PddReadWideText(file, record.dwDisplay, VersionInfoNotices[line], DISP_NOTICE_UNITS);
    return TRUE;
}

// A walk of its own, because the notices go straight into VersionInfoNotices and not through a
// table of DISP_TEXT_UNITS texts.
void LoadVersionInfoNotices(PddFile *file)
{
    if (file)
        PddWalkChain(file, "Dlg_VersionInfo", TakeNotice, NULL);
}

// ---- texts taken out of filled tables (keys compared with regard to case) ----

static const DispStringEntry *FindFilled(const DispStringEntry *table, LPCSTR key)
{
    for (const DispStringEntry *entry = table; entry->szKey[0]; entry++) {
        char entryKey[DISP_KEY_BYTES + 1];
        EntryKey(*entry, entryKey);
        // An entry with an empty text counts as not found, and the search goes on to a later entry
        // with the same key. This is what lets callers keep their built-in wording when the data
        // has no text.
        if (strcmp(entryKey, key) == 0 && entry->szText[0])
            return entry;
    }
    return NULL;
}

// Leaves dest untouched when no filled entry has the key. The units argument is the size of dest
// in WCHARs, terminator included; a longer text is cut to fit.
static void TakeText(const DispStringEntry *table, LPCSTR key, LPWSTR dest, int units)
{
    const DispStringEntry *entry = FindFilled(table, key);
    if (entry)
        lstrcpynW(dest, entry->szText, units);
}

static void TakeTitles(const DispStringEntry *table, DispTitleRow *rows, DWORD count)
{
    for (DWORD i = 0; i < count; i++)
        TakeText(table, rows[i].szKey, rows[i].szTitle, DISP_TEXT_UNITS);
}

// The column titles come from the entries the dialog's code uses (no control).
static void TakeCodeTitles(const DispStringEntry *table, DispTitleRow *rows, DWORD count)
{
    for (DWORD i = 0; i < count; i++) {
        const DispStringEntry *entry = FindFilled(table, rows[i].szKey);
        // The test applies to the first filled entry with the key. If that one belongs to a
        // control, the row keeps its present title and no later entry is tried.
        if (entry && entry->nCtrlId[0] == DISP_NO_CONTROL)
            lstrcpynW(rows[i].szTitle, entry->szText, DISP_TEXT_UNITS);
    }
}

static void TakePerPageTexts(const DispStringEntry *table)
{
    for (PerPageColumn &column : PerPageColumnTable) {
        const DispStringEntry *entry = FindFilled(table, column.szKey);
        if (entry && entry->nCtrlId[0] == DISP_NO_CONTROL)
            lstrcpynW(column.szTitle, entry->szText, DISP_TEXT_UNITS);
    }
    for (PerPageKind &kind : PerPageKindTable) {
        const DispStringEntry *entry = FindFilled(table, kind.szKey);
        if (entry && entry->nCtrlId[0] == DISP_NO_CONTROL)
            lstrcpynW(kind.szTitle, entry->szText, DISP_TEXT_UNITS);
    }
    TakeText(table, "PPList_PrintTypeStart", PPList_PrintTypeStart, DISP_TEXT_UNITS);
    TakeText(table, "PPList_PrintTypeEnd", PPList_PrintTypeEnd, DISP_TEXT_UNITS);
    TakeText(table, "PPView_PrintType", PPView_PrintType, DISP_TEXT_UNITS);
    TakeText(table, "PPView_TabPosition", PPView_TabPosition, DISP_TEXT_UNITS);
    TakeText(table, "PPView_PageNumber", PPView_PageNumber, DISP_TEXT_UNITS);
}

// Must run after the fill's table has been loaded, since it only copies out of it. The file is
// needed just for the version case, which reads a second section.
static void TakePicked(DispPick pick, const DispStringFill &fill, PddFile *file)
{
    const DispStringEntry *table = fill.table;
    switch (pick) {
    case DISP_PICK_NONE:
        break;
    case DISP_PICK_PRESET_NAMES:
        TakeText(table, "EasySetDefaults", EasySetDefaultName, DISP_PRESET_NAME_UNITS);
        TakeText(table, "EasySetUntitled", EasySetUntitledName, DISP_PRESET_NAME_UNITS);
        break;
    case DISP_PICK_PER_PAGE:
        TakePerPageTexts(table);
        break;
    case DISP_PICK_TAB_PAPER:
        TakeCodeTitles(table, TabPaperViewTitles, TAB_PAPER_VIEW_TITLES);
        TakeText(table, "PPView_TabPositionNUM", PPView_TabPositionNUM, DISP_TEXT_UNITS);
        break;
    case DISP_PICK_CREATE_OVERLAY:
        // The dialog title is stored under the section's own name, so the section doubles as the
        // key.
        TakeText(table, fill.section, OvlCreateFileDlgTitle, DISP_TEXT_UNITS);
        break;
    case DISP_PICK_IMPORT_OVERLAY:
        TakeText(table, fill.section, OvlImportFileDlgTitle, DISP_TEXT_UNITS);
        break;
    case DISP_PICK_OVERLAY_COLUMNS:
        TakeCodeTitles(table, OvlFormColumns, OVERLAY_FORM_COLUMNS);
        break;
    case DISP_PICK_OVERLAY_INFO:
        TakeTitles(table, OvlInfoLabels, OVERLAY_INFO_LABELS);
        break;
    case DISP_PICK_PROFILE_COLUMNS:
        TakeCodeTitles(table, ProfileColumns, PROFILE_COLUMNS);
        break;
    case DISP_PICK_FONT:
        TakeText(table, "PrinterFontNotUse", PrinterFontNotUse, DISP_TEXT_UNITS);
        break;
    case DISP_PICK_VERSION:
        TakeText(table, "Version_Driver", Version_Driver, DISP_TEXT_UNITS);
        LoadVersionInfoNotices(file);
        break;
    case DISP_PICK_TRAY_COLUMNS:
        TakeCodeTitles(table, MediaTypeColumns, MEDIA_TYPE_COLUMNS);
        break;
    }
}

void LoadDispStringTables(PddFile *file, BOOL colorAdjust)
{
    // Comes before the file check, so a null file still leaves the built-in texts in place.
    ResetDispStrings();
    if (!file)
        return;
    for (DWORD i = 0; i < kDispStringFillCount; i++) {
        const DispStringFill &fill = kDispStringFills[i];
        // A skipped fill leaves its table empty and its picked texts at their built-in values.
        if (fill.when == DISP_FILL_COLOR_ADJUST && !colorAdjust)
            continue;
        // The result is not needed: if the section is missing, the table stays empty, TakePicked
        // finds nothing in it and the built-in texts stand.
        LoadDispStringTable(file, fill.section, fill.table);
        TakePicked(fill.pick, fill, file);
    }
}

// ---- single texts for the printer-interface library ----

struct SingleText {
    // Borrowed from the caller of SetDispStringSingle, and used only while the walk runs.
    LPCSTR key;
    WCHAR text[DISP_SINGLE_UNITS];
    // Separate from the text, so that a record with an empty text can be told from no record at
    // all.
    BOOL found;
};

static BOOL FindSingle(void *context, PddFile *file, const PddTextRecord &record)
{
    SingleText *single = (SingleText *)context;
    char key[PDD_ANSI_TEXTN_ROOM] = {};
    if (!ReadRecordKey(file, record, key) || !PddKeyEqual(key, single->key))
        return TRUE;
    if (record.dwDisplay)
        PddReadWideText(file, record.dwDisplay, single->text, DISP_SINGLE_UNITS);
    single->found = TRUE;
    // Ends the walk at the first matching record, so with duplicate keys the first one counts,
    // whereas in FillEntry the last readable one does.
    return FALSE;
}

// Returns 1 with the text in dest, or 0 with the last error set and dest unchanged. There is no
// size argument: dest must have room for DISP_SINGLE_UNITS WCHARs. Each call opens and closes the
// file itself and uses none of the global tables, so it does not depend on LoadDispStringTables.
extern "C" TQ_EXPORT int WINAPI SetDispStringSingle(HMODULE module, LPCSTR section, LPCSTR key, LPWSTR dest)
{
    if (!section || !key || !dest) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WCHAR path[PDD_PATH_LEN];
    if (!PddCompanionPath(module, L"TQDRLAVD.ZPD", path)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    PddFile *file = PddOpen(path);
    if (!file) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    SingleText single = {key, {}, FALSE};
    BOOL section_found = PddWalkChain(file, section, FindSingle, &single);
    // The text is already held in single, so the file can be closed before the outcome is checked.
    // That covers both exits below with one close, and the error code is set after it.
    PddClose(file);
    if (!section_found || !single.found) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    lstrcpynW(dest, single.text, DISP_SINGLE_UNITS);
    return 1;
}
