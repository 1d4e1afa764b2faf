// The copy-protect string and pattern rows, the device's registered strings merged into them, and
// the texts and numbers of the stamp dialogs.
#include "copy_protect.h"

#include <stddef.h>
#include <string.h>
#include <strsafe.h>
#include "device_option_defs.h"
#include "dialog_routines.h"
#include "edit_rules.h"
#include "model_info.h"
#include "option_tables.h"
#include "web_service_session.h"

namespace {

// Works on the copy-protect option tables and on the stamp fields of OEMDEV, without any window of
// its own. CpeMarkDeviceSlots must run first, because the merge, the row texts and the choice of
// rows depend on bDeviceSlot. CpeQueryDevicePatterns fetches the device's answer and hands it to
// CpeMergeDevicePatterns, which resets the string table from its attach-time copy and then names
// the registered slots. The remaining functions turn rows and settings into each other, and build
// or check the date, time and number texts.
#define CPE_ROW_TEXT_CHARS 47
#define CPE_FIRST_FIXED_STRING 1

const WsFileInfoRequest kPatternRequest = {0, 1, CPE_DEVICE_ENTRIES, 0};

// A null row counts as the end, so loops over an unknown table stop at once.
BOOL IsEndRow(const CpePatternRow *row) { return !row || !row->szKeyword[0]; }

// The name of a device entry: the UTF-8 text within its 43 bytes, at most 31 characters (a pair
// of surrogates is not split).
void DeviceEntryName(const CpeDevPatternEntry &entry, WCHAR name[48])
{
    // All 48 units are cleared because the merge copies the whole array into the row; no rest of
    // an older name can stay behind.
    memset(name, 0, 48 * sizeof(WCHAR));
    int bytes = 0;
    // The length is counted by hand because a name that fills all 43 bytes has no terminator.
    while (bytes < CPE_DEVICE_NAME_BYTES && entry.szName[bytes])
        bytes++;
    // One UTF-8 byte gives at most one UTF-16 unit, so 43 units are enough and the extra one stays
    // zero.
    WCHAR wide[CPE_DEVICE_NAME_BYTES + 1] = {};
    int n = bytes ? MultiByteToWideChar(CP_UTF8, 0, entry.szName, bytes, wide, CPE_DEVICE_NAME_BYTES) : 0;
    if (n > CPE_DEVICE_NAME_CHARS)
        n = CPE_DEVICE_NAME_CHARS;
    // If the last unit kept is a high surrogate, its partner was cut off. A pair across units 31
    // and 32 therefore leaves 30 units.
    if (n > 0 && wide[n - 1] >= 0xD800 && wide[n - 1] <= 0xDBFF)
        n--;
    memcpy(name, wide, (size_t)(n > 0 ? n : 0) * sizeof(WCHAR));
}

// The device-slot row counted `slot` (from 1) in table order; null when there is none.
CpePatternRow *DeviceSlotRow(INT32 slot)
{
    INT32 counted = 0;
    for (DWORD i = 0;; i++) {
        CpePatternRow *row = CpeTableRow(CPE_STRING_TABLE, i);
        if (IsEndRow(row))
            return NULL;
        // Fixed rows are passed over without counting: in the order fixed, slot, fixed, slot,
        // number 2 is the fourth row. Zero or a negative number never equals the counter, so it
        // ends in null.
        if (row->bDeviceSlot && ++counted == slot)
            return row;
    }
}

// The name without its first and last character: the data file's format names carry a mark at
// each end. A name shorter than two characters gives nothing.
void AppendInnerName(const BYTE *row, DWORD entrySize, LPWSTR text, DWORD cch)
{
    WCHAR name[OPTION_NAME_LONG + 1] = {};
    GetOptionEntryName(row, entrySize, name, ARRAYSIZE(name));
    int n = lstrlenW(name);
    if (n < 2)
        return;
    // The end is cut here and the start by name + 1 below: "[abc]" becomes "[abc" and then adds
    // "abc". A name of exactly two characters adds nothing.
    name[n - 1] = 0;
    StringCchCatW(text, cch, name + 1);
}

const BYTE *FormatRow(LPCSTR table, INT32 id, DWORD *entrySize)
{
    const OptionTable *t = FindOptionTable(table);
    if (!t || !t->entries)
        return NULL;
    *entrySize = t->entrySize;
    for (DWORD i = 0; i < t->capacity; i++) {
        const BYTE *row = OptionTableEntry(t, i);
        // An empty keyword ends the rows in use, which may come before the capacity is reached.
        if (!row[offsetof(OptionEntry, szKeyword)])
            break;
        if (OptionEntryId(row) == id)
            return row;
    }
    return NULL;
}

}  // namespace

CpePatternRow *CpeTableRow(LPCSTR table, DWORD index)
{
    const OptionTable *t = FindOptionTable(table);
    // The entry size is checked because the result is cast to CpePatternRow; a table with another
    // layout gives null. An index equal to the capacity is still answered, a larger one is not.
    if (!t || !t->entries || t->entrySize != sizeof(CpePatternRow) || index > t->capacity)
        return NULL;
    return (CpePatternRow *)OptionTableEntry(t, index);
}

void CpeMarkDeviceSlots(void)
{
    static const struct {
        LPCSTR table, prefix;
    } kSlots[] = {{CPE_STRING_TABLE, "CPE_MachineSetting"},
                  {CPE_STRING_ATTACH_COPY, "CPE_MachineSetting"},
                  {CPE_PATTERN_TABLE, "CPE_CP_Pattern"}};
    for (const auto &slots : kSlots)
        for (DWORD i = 0;; i++) {
            CpePatternRow *row = CpeTableRow(slots.table, i);
            if (IsEndRow(row))
                break;
            // Only the prefix is compared, so whatever follows it in the keyword does not matter.
            // Rows that do not match are set to 0, which makes the call repeatable.
            row->bDeviceSlot = !strncmp(row->szKeyword, slots.prefix, strlen(slots.prefix)) ? 1 : 0;
        }
}

void CpeMergeDevicePatterns(const CpeDevPatternInfo *answer)
{
    for (DWORD i = 0;; i++) {
        CpePatternRow *row = CpeTableRow(CPE_STRING_TABLE, i);
        // Row i of the copy belongs to row i of the string table, so both must keep the same
        // order.
        const CpePatternRow *original = CpeTableRow(CPE_STRING_ATTACH_COPY, i);
        if (!row || !original)
            break;
        memcpy(row->szName, original->szName, sizeof row->szName);
        row->bDeviceRegistered = original->bDeviceRegistered;
        if (IsEndRow(row))
            break;
    }
    // Tested only after the reset, so names from an earlier device are gone even without an
    // answer.
    if (!answer)
        return;
    // The count comes from the device: only its low 16 bits, as a signed number, and never more
    // entries than the answer holds.
    SHORT count = (SHORT)LOWORD(answer->dwCount);
    // For example 0x00010003 gives 3 entries, while 0x0000FFFF gives -1 and merges nothing.
    if (count < 1)
        return;
    if (count > CPE_DEVICE_ENTRIES)
        count = CPE_DEVICE_ENTRIES;
    if (IsEndRow(CpeTableRow(CPE_STRING_TABLE, 0)))
        return;
    for (SHORT n = 0; n < count; n++) {
        const CpeDevPatternEntry &entry = answer->entries[n];
        if (!entry.bRegistered)
            continue;
        // When two entries carry the same slot number, the later one overwrites the name of the
        // earlier.
        CpePatternRow *row = DeviceSlotRow(entry.nSlot);
        if (!row)
            continue;
        WCHAR name[48];
        DeviceEntryName(entry, name);
        // Set even when the name came out empty; CpeRowText then refuses the row, so it is not
        // offered.
        row->bDeviceRegistered = 1;
        memcpy(row->szName, name, sizeof row->szName);
    }
}

BOOL CpeQueryDevicePatterns(HWND owner, PageContext *context)
{
    SheetWorkArea *work = GetSheetWorkArea(context);
    if (!work)
        return FALSE;
    // Comes before the connection, which is opened with the address in the work area.
    FetchDeviceAddress(owner, context);
    BOOL middle = IsMiddleServerAuthEnabled(g_pModelInfo, GetDevOptionPtr(context), g_pDevOptionDefs);
    WebServiceSession *session = WSAPI_StartupAndConnect(owner, GetPrinterHandle(context), GetOEMDevPtr(context),
                                                         work->szDeviceAddress, middle);
    if (!session)
        return FALSE;
    // LPTR zeroes the block, which the merge relies on after a failed request. If the allocation
    // fails, the table stays unchanged, but the session is still closed and the result is TRUE.
    CpeDevPatternInfo *answer = (CpeDevPatternInfo *)LocalAlloc(LPTR, sizeof(CpeDevPatternInfo));
    if (answer) {
        StoreWebServiceResult(session, GetWebServiceProcs(session)->GetFileInfo(session->hAccess,
                                                                              WS_FILE_COPY_PROTECT,
                                                                              &kPatternRequest, answer));
        // A failed request leaves the answer zero: the rows go back to the data file's names.
        CpeMergeDevicePatterns(answer);
        LocalFree(answer);
    }
    WSAPI_Cleanup(session);
    return TRUE;
}

BOOL CpeRowText(const CpePatternRow *row, LPWSTR text, DWORD cch)
{
    if (!text || !cch)
        return FALSE;
    text[0] = 0;
    if (IsEndRow(row))
        return FALSE;
    WCHAR name[48 + 1] = {};
    // The row's name may fill all 48 units; the 49th unit here keeps the copy terminated.
    memcpy(name, row->szName, sizeof row->szName);
    WCHAR shown[CPE_ROW_TEXT_CHARS + 1] = {};
    // A device slot that is not registered takes the other branch and shows its own name without
    // the star.
    if (row->bDeviceSlot && row->bDeviceRegistered) {
        if (!name[0])
            return FALSE;
        StringCchPrintfW(shown, ARRAYSIZE(shown), L"*%s", name);
    } else {
        lstrcpynW(shown, name, ARRAYSIZE(shown));
    }
    lstrcpynW(text, shown, (int)cch);
    return TRUE;
}

BOOL CpeStringRowChosen(const CpePatternRow *row, const OEMDEV *oem)
{
    if (IsEndRow(row) || !oem)
        return FALSE;
    if (oem->nStampType)
        return row->bDeviceSlot && row->nId == oem->nRecordStamp;
    return !row->bDeviceSlot && row->nId == oem->nFixedStamp;
}

void CpeChooseStringRow(OEMDEV *oem, const CpePatternRow *row)
{
    if (IsEndRow(row) || !oem)
        return;
    // Only the number of the chosen kind is written, and the other kind keeps its last one. The id
    // is stored as a byte, so it must be at most 255 for CpeStringRowChosen to find the row again.
    if (row->bDeviceSlot) {
        oem->nRecordStamp = (BYTE)row->nId;
        oem->nStampType = 1;
    } else {
        oem->nFixedStamp = (BYTE)row->nId;
        oem->nStampType = 0;
    }
}

BOOL CpePatternRowChosen(const CpePatternRow *row, const OEMDEV *oem)
{
    return !IsEndRow(row) && oem && row->bDeviceSlot && row->nId == oem->nBackPattern;
}

void CpeChoosePatternRow(OEMDEV *oem, const CpePatternRow *row)
{
    // A row that is not a device slot leaves the current pattern as it is.
    if (!IsEndRow(row) && oem && row->bDeviceSlot)
        oem->nBackPattern = (BYTE)row->nId;
}

BOOL CpeAnyPrintItem(const OEMDEV *oem)
{
    return oem && (oem->bStamp || oem->bTimeDate || oem->bSerialNo || oem->bDistributionNumber || oem->bJobNumber);
}

void CpeForceStringItem(OEMDEV *oem, BOOL chooseFirst)
{
    if (!oem)
        return;
    oem->bStamp = 1;
    // Without chooseFirst the string chosen earlier stays selected and is only switched on.
    if (chooseFirst) {
        oem->nStampType = 0;
        oem->nFixedStamp = CPE_FIRST_FIXED_STRING;
    }
}

BOOL IsDateTimePageFullForm(const ModelInfo *model) { return model && model->DateTimePage_DlgType == 1; }

UINT DateTimePageTemplate(const ModelInfo *model)
{
    return IsDateTimePageFullForm(model) ? DATE_TIME_PAGE_FULL_TEMPLATE : DATE_TIME_PAGE_REDUCED_TEMPLATE;
}

BOOL FormatDateTimeStampText(WORD dateFormat, LONG timeOn, WORD timeFormat, LPWSTR text, DWORD cch)
{
    DWORD dateSize = 0, timeSize = 0;
    const BYTE *date = FormatRow("DateFormat", dateFormat, &dateSize);
    const BYTE *time = FormatRow("TimeFormat", timeFormat, &timeSize);
    // Both rows are required even when the time is off, so an unknown time format fails the call
    // before the text is touched.
    if (!date || !time || !text || !cch)
        return FALSE;
    text[0] = 0;
    AppendInnerName(date, dateSize, text, cch);
    if (timeOn) {
        StringCchCatW(text, cch, L" ");
        AppendInnerName(time, timeSize, text, cch);
    }
    return TRUE;
}

void FormatStartNumberText(DWORD number, LONG digit, LPWSTR text, DWORD cch)
{
    // With digit 0 the number 42 becomes "00000042", otherwise "42". The value is printed as
    // signed, so 0xFFFFFFFF shows as -1 and not as a large number.
    if (text && cch)
        StringCchPrintfW(text, cch, digit ? L"%ld" : L"%08ld", (long)(INT32)number);
}

BOOL ParseRangedNumber(LPCWSTR text, INT32 minimum, INT32 maximum, INT32 *value)
{
    INT32 v = 0;
    // Both bounds are allowed values: with 1 to 99, "99" passes and "100" does not. On failure
    // *value is not written, so the caller keeps its old number.
    if (!ParseEditRuleValue(text, &v) || v < minimum || v > maximum)
        return FALSE;
    if (value)
        *value = v;
    return TRUE;
}
