// Message tables read from the description data.
#include "message_table.h"

#include <string.h>
#include "option_list_read.h"

// Loads numbered texts from description data in two forms. LoadMessageTable copies them into fixed
// slots of a block the caller supplies, while LoadAuthMessageTable gives each matching row of
// g_AuthMessageTable a block of its own. Both walk a section with a callback, and both callbacks
// take the number from RecordSlot. The names stand in the order of MessageTableId, so the two must
// be changed together.
const LPCSTR kMessageTableSections[MSGTBL_COUNT] = {
    "MessageStr", "ChgMessageStr", "CstMessageStr", "ToolChipStr", "ViewTipsStr", "HintStr",
};

// Several rows share a number, such as 424 and 431. The last four have no match flag and are
// reached by no code or detail key, yet they get their texts like the others.
AuthMessageEntry g_AuthMessageTable[AUTH_MESSAGE_ROWS] = {
    {AUTH_MATCH_CODE, 0, NULL, 420, NULL},
    {AUTH_MATCH_CODE, 1, NULL, 424, NULL},
    {AUTH_MATCH_CODE, 6, NULL, 424, NULL},
    {AUTH_MATCH_DETAIL, 0, "AuthIllegalAccount", 425, NULL},
    {AUTH_MATCH_DETAIL, 0, "AuthAccessDenied", 426, NULL},
    {AUTH_MATCH_DETAIL, 0, "AuthIllegalPassword", 427, NULL},
    {AUTH_MATCH_DETAIL, 0, "AuthServerSettingError", 428, NULL},
    {AUTH_MATCH_DETAIL, 0, "AuthDnsServerError", 429, NULL},
    {AUTH_MATCH_DETAIL, 0, "AuthServerNotFound", 430, NULL},
    {AUTH_MATCH_DETAIL, 0, "AuthServerAuthFailure", 431, NULL},
    {AUTH_MATCH_DETAIL, 0, "AuthServerBusy", 433, NULL},
    {AUTH_MATCH_DETAIL, 0, "AuthServerError", 431, NULL},
    {AUTH_MATCH_DETAIL, 0, "AuthNotAllowedAuthSetting", 434, NULL},
    {AUTH_MATCH_DETAIL, 0, "AuthNotFoundTrack", 435, NULL},
    {AUTH_MATCH_DETAIL, 0, "AuthAccessDeniedTrack", 436, NULL},
    {AUTH_MATCH_DETAIL, 0, "AuthIllegalPasswordTrack", 437, NULL},
    {AUTH_MATCH_DETAIL, 0, "AuthNotAllowedFunctionTrack", 424, NULL},
    {AUTH_MATCH_DETAIL, 0, "AuthServerErrorTrack", 424, NULL},
    {0, 0, NULL, 422, NULL},
    {0, 0, NULL, 8, NULL},
    {0, 0, NULL, 442, NULL},
    {0, 0, NULL, 350, NULL},
};

// The slot a record's key names, -1 for a number beyond the table.
static int RecordSlot(PddFile *file, const PddTextRecord &record)
{
    char key[PDD_ANSI_TEXTN_ROOM] = {};
    if (record.dwKey)
        PddReadAnsiTextN(file, record.dwKey, key);
    // Only the first 31 characters count, so digits after them cannot choose a slot.
    key[MESSAGE_KEY_CHARS] = 0;
    int slot = PddParseKeyNumber(key);
    return slot >= 0 && slot < MESSAGE_SLOTS ? slot : -1;
}

static BOOL FillSlot(void *context, PddFile *file, const PddTextRecord &record)
{
    LPWSTR table = (LPWSTR)context;
    int slot = RecordSlot(file, record);
    WCHAR text[MESSAGE_SLOT_UNITS] = {};
    // The whole zero-padded buffer is copied, so a shorter later text leaves no tail of the
    // earlier one.
    if (slot >= 0 && record.dwDisplay && PddReadWideText(file, record.dwDisplay, text, MESSAGE_SLOT_UNITS))
        memcpy(table + (size_t)slot * MESSAGE_SLOT_UNITS, text, sizeof text);
    return TRUE;
}

BOOL LoadMessageTable(PddFile *file, LPCSTR section, LPWSTR table)
{
    if (!file || !section || !table)
        return FALSE;
    return PddWalkChain(file, section, FillSlot, table);
}

void FreeAuthMessageTable(void)
{
    for (AuthMessageEntry &row : g_AuthMessageTable) {
        if (!row.text)
            continue;
        // Rows keep only the locked pointer, so the handle is recovered from it, then unlocked and
        // freed.
        HGLOBAL block = GlobalHandle(row.text);
        if (block) {
            GlobalUnlock(block);
            GlobalFree(block);
        }
        row.text = NULL;
    }
}

struct AuthFill {
    BOOL failed;
};

static BOOL FillAuthTexts(void *context, PddFile *file, const PddTextRecord &record)
{
    AuthFill *fill = (AuthFill *)context;
    int slot = RecordSlot(file, record);
    if (slot < 0)
        return TRUE;
    // The loop goes on after a match because rows may share a number; each gets its own block and
    // can be freed by itself.
    for (AuthMessageEntry &row : g_AuthMessageTable) {
        if (row.messageNumber != slot)
            continue;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, MESSAGE_SLOT_UNITS * sizeof(WCHAR));
        LPWSTR text = block ? (LPWSTR)GlobalLock(block) : NULL;
        if (!text) {
            if (block)
                GlobalFree(block);
            // The flag carries the failure to LoadAuthMessageTable, which then frees the rows
            // already filled.
            fill->failed = TRUE;
            return FALSE;
        }
        if (record.dwDisplay)
            PddReadWideText(file, record.dwDisplay, text, MESSAGE_SLOT_UNITS);
        // Two units replace two units, so the length stays the same and the text can be changed in
        // place. Reading text[i + 1] stays within the terminated text because text[i] is not zero.
        for (int i = 0; text[i]; i++)
            if (text[i] == L'\\' && text[i + 1] == L'n') {
                text[i] = L' ';
                text[i + 1] = L'\n';
            }
        // A later record of the same number replaces the earlier text.
        if (row.text) {
            HGLOBAL old = GlobalHandle(row.text);
            GlobalUnlock(old);
            GlobalFree(old);
        }
        row.text = text;
    }
    return TRUE;
}

BOOL LoadAuthMessageTable(PddFile *file)
{
    AuthFill fill = {};
    if (!file || !PddWalkChain(file, "MessageStr", FillAuthTexts, &fill) || fill.failed) {
        FreeAuthMessageTable();
        return FALSE;
    }
    return TRUE;
}
