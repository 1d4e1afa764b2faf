// The job's typed values against the input rules of the dialogs that set them.
#include "job_checks.h"

#include <string.h>
#include <strsafe.h>
#include "cipher.h"
#include "crypto_wipe.h"
#include "devmode_check.h"
#include "email_text.h"
#include "edit_rules.h"
#include "message_table.h"
#include "option_list_read.h"
#include "entered_text.h"
#include "typed_texts.h"

namespace {

enum JobTextKind : BYTE {
    JT_ANSI,     // CHAR[], in the ANSI code page
    JT_WIDE,     // WCHAR[]
    JT_SECRET,   // CHAR[] enciphered, its length in a SHORT field
};

// When a value must be there: never (checked only when given), for a held job's method, or with
// e-mail notification on.
enum JobTextNeed : BYTE { JN_GIVEN, JN_SECURE, JN_BOX, JN_EMAIL };

// What a text is checked against besides its field: its input rule (a field without one only for
// control characters); a text written into a quoted PJL value in clear, which a quote would end;
// an e-mail address (the e-mail dialog's rule); the Initialize page's access number.
enum JobTextCheck : BYTE { JC_RULE, JC_PJL_TEXT, JC_EMAIL, JC_ACCESS_NUMBER };

typedef struct JobTextRow {
    const char *field;
    const char *rule;
    JobTextKind kind;
    JobTextNeed need;
    UINT offset, size, lengthOffset;
    JobTextCheck check;
    INT32 maxLength;   // the dialog's limit where no rule gives one
} JobTextRow;

#define ROW_BY(field, text, kind, need, check)                                                                 \
    {#field, TypedTextRule(text), kind, need, (UINT)offsetof(OEMDEV, field), (UINT)sizeof(((OEMDEV *)0)->field), 0, \
     check, TypedTextLimit(text)}
#define ROW(field, text, kind, need) ROW_BY(field, text, kind, need, JC_RULE)
#define SECRET(field, lengthField, text, need)                                                                   \
    {#field, TypedTextRule(text), JT_SECRET, need, (UINT)offsetof(OEMDEV, field), (UINT)sizeof(((OEMDEV *)0)->field), \
     (UINT)offsetof(OEMDEV, lengthField), JC_RULE, TypedTextLimit(text)}
// In the order the dialogs ask for them.
const JobTextRow kJobTexts[] = {
    ROW(szSecretPrintID, TT_SECURE_ID, JT_ANSI, JN_SECURE),
    SECRET(szSecretPrintPass, nSecretPrintPassLen, TT_SECURE_PASS, JN_SECURE),
    ROW(szBoxNumber, TT_BOX_NUMBER, JT_ANSI, JN_BOX),
    ROW(szBoxFileName, TT_BOX_FILE, JT_WIDE, JN_GIVEN),
    ROW(szAuthUserName, TT_USER_NAME, JT_WIDE, JN_GIVEN),
    SECRET(szAuthUserPass, nAuthUserPassLen, TT_USER_PASS, JN_GIVEN),
    ROW(szDepartmentName, TT_DEPT_NAME, JT_ANSI, JN_GIVEN),
    SECRET(szDepartmentPass, nDepartmentPassLen, TT_DEPT_PASS, JN_GIVEN),
    ROW_BY(szTreeDomainName, TT_TREE_DOMAIN, JT_ANSI, JN_GIVEN, JC_PJL_TEXT),
    ROW_BY(szExpenseCode, TT_EXPENSE_CODE, JT_ANSI, JN_GIVEN, JC_PJL_TEXT),
    SECRET(szExpensePass, nExpensePassLen, TT_EXPENSE_PASS, JN_GIVEN),
    ROW_BY(szAccessNumber, TT_ACCESS_NUMBER, JT_ANSI, JN_GIVEN, JC_ACCESS_NUMBER),
    // The address may fill its 128 bytes: the dialogs end it in the record's next byte.
    {"szEmailAddress", TypedTextRule(TT_EMAIL), JT_ANSI, JN_EMAIL, (UINT)offsetof(OEMDEV, szEmailAddress),
     (UINT)(sizeof(((OEMDEV *)0)->szEmailAddress) + sizeof(((OEMDEV *)0)->reserved5672)), 0, JC_EMAIL,
     TypedTextLimit(TT_EMAIL)},
};
static_assert(offsetof(OEMDEV, reserved5672) == offsetof(OEMDEV, szEmailAddress) + sizeof(((OEMDEV *)0)->szEmailAddress),
              "the e-mail address's end byte follows it");
#undef ROW
#undef ROW_BY
#undef SECRET

// The e-mail dialog's messages: its caption, and the texts of an empty address with notification
// on (two slots) and of an address that is not one.
#define EMAIL_MSG_CAPTION 1
#define EMAIL_MSG_EMPTY 3
#define EMAIL_MSG_EMPTY_MORE 110
#define EMAIL_MSG_NOT_ADDRESS 221

// Room for the widest field (81 units) and the longest enciphered form.
const int kTextUnits = 160;

BOOL Refuse(JobValueRefusal *refusal, const JobTextRow &row, JobValueFault fault, INT32 lo, INT32 hi)
{
    refusal->field = row.field;
    refusal->rule = row.rule;
    refusal->fault = fault;
    refusal->lo = lo;
    refusal->hi = hi;
    return FALSE;
}

// The field's text as UTF-16; FALSE for a text that fills its field without a terminator, or a
// password that does not decipher.
BOOL ReadJobText(HANDLE hPrinter, const OEMDEV *oem, const JobTextRow &row, WCHAR text[kTextUnits], BOOL *unreadable)
{
    const BYTE *at = (const BYTE *)oem + row.offset;
    *unreadable = FALSE;
    text[0] = 0;
    if (row.kind == JT_WIDE) {
        UINT units = row.size / sizeof(WCHAR);
        memcpy(text, at, row.size);
        UINT n = 0;
        while (n < units && text[n])
            n++;
        if (n == units)
            return FALSE;
        return TRUE;
    }
    char ansi[kTextUnits] = {};
    if (row.kind == JT_SECRET) {
        SHORT length;
        memcpy(&length, (const BYTE *)oem + row.lengthOffset, sizeof length);
        if (length == 0)
            return TRUE;
        memcpy(ansi, at, row.size);
        INT32 n = length > 0 && (UINT)length <= row.size ? DecipherPassword(hPrinter, ansi, length, kTextUnits - 1) : -1;
        // A form that deciphers to nothing is the empty password only when it is that password's
        // cipher: a wrong key or a damaged form gives nothing too.
        if (n == 0) {
            char empty[kTextUnits] = {};
            INT32 e = EncipherPassword(hPrinter, empty, kTextUnits - 1);
            n = e == length && memcmp(empty, at, (size_t)length) == 0 ? 0 : -1;
            CryptoWipe(empty, sizeof empty);
        }
        if (n < 0) {
            CryptoWipe(ansi, sizeof ansi);
            *unreadable = TRUE;
            return FALSE;
        }
        ansi[n < kTextUnits ? n : kTextUnits - 1] = 0;
    } else {
        memcpy(ansi, at, row.size);
        if (!memchr(ansi, 0, row.size))
            return FALSE;
    }
    BOOL ok = !ansi[0] || MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi, -1, text, kTextUnits) > 0;
    CryptoWipe(ansi, sizeof ansi);
    if (!ok)
        text[0] = 0;
    return ok;
}

BOOL HasControlCharacter(LPCWSTR text)
{
    for (; *text; text++)
        if (IsControlCharacter(*text))
            return TRUE;
    return FALSE;
}

// The capacity the field gives its text: characters for a wide field, bytes otherwise, or the
// dialog's own limit.
int FieldUnits(const JobTextRow &row)
{
    return row.kind == JT_WIDE ? (int)(row.size / sizeof(WCHAR)) - 1 : (int)row.size - 1;
}

int FieldCapacity(const JobTextRow &row)
{
    int field = FieldUnits(row);
    return row.maxLength > 0 && row.maxLength < field ? row.maxLength : field;
}

// The checks of a row that is not held to an input rule of the description; JVF_NONE when the
// text passes.
JobValueFault CheckOwnRule(const JobTextRow &row, LPCWSTR text, const OEMDEV *oem, INT32 *lo, INT32 *hi)
{
    switch (row.check) {
    case JC_PJL_TEXT:
        // Its length was held to the field's limit with the input rule, before this.
        for (LPCWSTR p = text; *p; p++)
            if (*p == L'"')
                return JVF_CHARACTERS;
        return JVF_NONE;
    case JC_EMAIL: {
        char ansi[sizeof oem->szEmailAddress + 1] = {};
        memcpy(ansi, oem->szEmailAddress, sizeof oem->szEmailAddress);
        return IsValidEmailText(ansi) ? JVF_NONE : JVF_FORMAT;
    }
    case JC_ACCESS_NUMBER:
        *lo = *hi = row.maxLength;
        switch (CheckAccessNumber(text)) {
        case ANF_CHARACTERS: return JVF_CHARACTERS;
        case ANF_LENGTH: return JVF_LENGTH;
        case ANF_RANGE:
            *lo = ACCESS_NUMBER_MIN;
            *hi = ACCESS_NUMBER_MAX;
            return JVF_RANGE;
        default: return JVF_NONE;
        }
    default: return JVF_NONE;
    }
}

BOOL CheckRow(HANDLE hPrinter, const OEMDEV *oem, const JobTextRow &row, JobValueRefusal *refusal)
{
    BYTE method = oem->nOutputMethod;
    bool needed = (row.need == JN_SECURE && method == OUTPUT_METHOD_SECURE) ||
                  (row.need == JN_BOX && (method == OUTPUT_METHOD_BOX || method == OUTPUT_METHOD_BOX_PRINT)) ||
                  (row.need == JN_EMAIL && oem->bEmailNotify);
    const EditRule *rule = FindEditRuleByKeyword(row.rule);
    INT32 lo = 0, hi = FieldCapacity(row);
    WCHAR text[kTextUnits];
    BOOL unreadable;
    BOOL read = ReadJobText(hPrinter, oem, row, text, &unreadable);
    if (!read) {
        CryptoWipe(text, sizeof text);
        return Refuse(refusal, row, unreadable ? JVF_UNREADABLE : JVF_LENGTH, lo, hi);
    }
    EditValueFault fault = text[0] ? CheckEditValue(rule, text, hi, &lo, &hi) : EVF_NONE;
    if (!text[0] && rule)
        CheckEditValue(rule, L"", FieldCapacity(row), &lo, &hi);   // the lengths, for the message
    BOOL control = HasControlCharacter(text);
    BOOL empty = !text[0];
    JobValueFault own = !empty && !control && row.check != JC_RULE ? CheckOwnRule(row, text, oem, &lo, &hi) : JVF_NONE;
    CryptoWipe(text, sizeof text);
    if (empty)
        return needed ? Refuse(refusal, row, JVF_MISSING, lo > 0 ? lo : 1, hi) : TRUE;
    if (control || fault == EVF_CHARACTERS)
        return Refuse(refusal, row, JVF_CHARACTERS, lo, hi);
    if (fault == EVF_LENGTH)
        return Refuse(refusal, row, JVF_LENGTH, lo, hi);
    if (own != JVF_NONE)
        return Refuse(refusal, row, own, lo, hi);
    return TRUE;
}

// The rule's MessageStr text `number`, each backslash-n pair turned into a line feed; empty
// when the file or the text is missing.
struct MessageLookup {
    int number;
    WCHAR *text;
    DWORD units;
};

BOOL FindMessage(void *context, PddFile *file, const PddTextRecord &record)
{
    MessageLookup *lookup = (MessageLookup *)context;
    char key[PDD_ANSI_TEXTN_ROOM] = {};
    if (record.dwKey)
        PddReadAnsiTextN(file, record.dwKey, key);
    key[MESSAGE_KEY_CHARS] = 0;
    if (PddParseKeyNumber(key) == lookup->number && record.dwDisplay)
        PddReadWideText(file, record.dwDisplay, lookup->text, lookup->units);   // a later record wins
    return TRUE;
}

void ReadMessage(PddFile *file, int number, LPWSTR text, DWORD units)
{
    text[0] = 0;
    if (!file || number <= 0)
        return;
    MessageLookup lookup = {number, text, units};
    PddWalkChain(file, "MessageStr", FindMessage, &lookup);
    WCHAR *out = text;
    for (const WCHAR *p = text; *p; p++) {
        if (p[0] == L'\\' && p[1] == L'n') {
            *out++ = L'\n';
            p++;
        } else {
            *out++ = *p;
        }
    }
    *out = 0;
}

// "%d" placed for each "%d" or "%s" of a format, in turn; other text kept.
void FillTwoNumbers(LPCWSTR format, INT32 a, INT32 b, LPWSTR out, DWORD units)
{
    DWORD n = 0;
    int filled = 0;
    for (const WCHAR *p = format; *p && n + 1 < units; p++) {
        if (p[0] == L'%' && (p[1] == L'd' || p[1] == L's') && filled < 2) {
            WCHAR number[16];
            StringCchPrintfW(number, ARRAYSIZE(number), L"%d", filled++ == 0 ? a : b);
            for (const WCHAR *q = number; *q && n + 1 < units; q++)
                out[n++] = *q;
            p++;
        } else {
            out[n++] = *p;
        }
    }
    out[n] = 0;
}

}  // namespace

BOOL CheckJobValues(HANDLE hPrinter, const OEMDEV *oem, JobValueRefusal *refusal)
{
    JobValueRefusal ignored;
    if (!refusal)
        refusal = &ignored;
    memset(refusal, 0, sizeof *refusal);
    if (!oem)
        return TRUE;
    for (const JobTextRow &row : kJobTexts)
        if (!CheckRow(hPrinter, oem, row, refusal))
            return FALSE;
    // The authentication server dialog offers the servers 1 to 20.
    SHORT server;
    memcpy(&server, &oem->nAuthServer, sizeof server);
    if (server < AUTH_SERVER_MIN || server > AUTH_SERVER_MAX) {
        refusal->field = "nAuthServer";
        refusal->rule = "ServerSetting";
        refusal->fault = JVF_RANGE;
        refusal->lo = AUTH_SERVER_MIN;
        refusal->hi = AUTH_SERVER_MAX;
        return FALSE;
    }
    return TRUE;
}

BOOL CheckJobTextRule(LPCSTR key, LPCWSTR text, SettingVerdict *verdict)
{
    if (!key || !text)
        return TRUE;
    for (const JobTextRow &row : kJobTexts) {
        if (lstrcmpiA(row.field, key))
            continue;
        // A value whose dialog gives no rule, and no limit below its field's, is held to its field.
        if (!FindEditRuleByKeyword(row.rule) && FieldCapacity(row) >= FieldUnits(row))
            return TRUE;
        return CheckRuleText(row.rule, text, FieldCapacity(row), verdict);
    }
    return TRUE;
}

BOOL CheckJobCopies(const DEVMODEW *dm, const ModelInfo *model, JobValueRefusal *refusal)
{
    if (!dm || !(dm->dmFields & DM_COPIES) || dm->dmCopies >= 1)
        return TRUE;
    if (refusal) {
        refusal->field = "dmCopies";
        refusal->rule = "Copies";
        refusal->fault = JVF_RANGE;
        refusal->lo = model && model->CopiesMin > 1 ? model->CopiesMin : 1;
        refusal->hi = model && model->CopiesMax >= refusal->lo ? model->CopiesMax : refusal->lo;
    }
    return FALSE;
}

void FormatJobRefusal(PddFile *file, const JobValueRefusal *refusal, LPWSTR caption, DWORD captionUnits,
                      LPWSTR text, DWORD textUnits)
{
    if (captionUnits)
        caption[0] = 0;
    if (!textUnits)
        return;
    text[0] = 0;
    if (!refusal || !refusal->field)
        return;
    const EditRule *rule = FindEditRuleByKeyword(refusal->rule);
    // The dialogs' own words: the range message for a number, the length message for a length,
    // the characters message for a character, each with its caption.
    INT32 captionSlot = 0, textSlot = 0, formatSlot = 0, lo = refusal->lo, hi = refusal->hi;
    bool length = refusal->fault == JVF_MISSING || refusal->fault == JVF_LENGTH;
    bool bounded = rule && rule->nMinValue != EDIT_NO_BOUND && rule->nMaxValue != EDIT_NO_BOUND;
    if (rule && length && rule->nLengthText) {
        captionSlot = rule->nLengthCaption;
        textSlot = rule->nLengthText;
        formatSlot = rule->nLengthFormat;
    } else if (rule && (refusal->fault == JVF_RANGE || (length && bounded))) {
        // A number field says its range of values.
        captionSlot = rule->nRangeCaption;
        textSlot = rule->nRangeText;
        formatSlot = EditRangeFormatSlot(rule, 0);
        if (refusal->fault != JVF_RANGE)
            lo = rule->nMinValue, hi = rule->nMaxValue;
    } else if (rule && refusal->fault == JVF_CHARACTERS) {
        // A length the rule has no words for is named below only: its character message would
        // blame the characters.
        captionSlot = rule->nRangeCaption;
        textSlot = rule->nRangeText;
    } else if (!strcmp(refusal->field, "szEmailAddress")) {
        captionSlot = EMAIL_MSG_CAPTION;
        textSlot = refusal->fault == JVF_MISSING ? EMAIL_MSG_EMPTY : EMAIL_MSG_NOT_ADDRESS;
    }
    WCHAR message[2 * MESSAGE_SLOT_UNITS], format[MESSAGE_SLOT_UNITS], filled[MESSAGE_SLOT_UNITS];
    ReadMessage(file, textSlot, message, MESSAGE_SLOT_UNITS);
    if (textSlot == EMAIL_MSG_EMPTY) {
        int used = lstrlenW(message);
        ReadMessage(file, EMAIL_MSG_EMPTY_MORE, message + used, ARRAYSIZE(message) - used);
    }
    ReadMessage(file, formatSlot, format, ARRAYSIZE(format));
    FillTwoNumbers(format, lo, hi, filled, ARRAYSIZE(filled));
    if (captionUnits)
        ReadMessage(file, captionSlot, caption, captionUnits);
    // The field and what it allows, also where the description holds no message for it.
    static const char *const kWhat[] = {"", "is needed", "must be %d to %d long", "holds a character it cannot take",
                                        "cannot be read with this printer's key", "must be %d to %d",
                                        "is not an e-mail address: it needs one @, neither first nor last, and no quote"};
    char what[160];
    StringCchPrintfA(what, ARRAYSIZE(what), "%s: ", refusal->field);
    size_t at = strlen(what);
    // A length of one size only is named as that ("must be 4 long").
    LPCSTR form = refusal->fault == JVF_LENGTH && refusal->lo == refusal->hi ? "must be %d long" : kWhat[refusal->fault];
    StringCchPrintfA(what + at, ARRAYSIZE(what) - at, form, refusal->lo, refusal->hi);
    WCHAR named[ARRAYSIZE(what)];
    if (!MultiByteToWideChar(CP_ACP, 0, what, -1, named, ARRAYSIZE(named)))
        named[0] = 0;
    StringCchPrintfW(text, textUnits, L"%s%s%s%s", message, filled, message[0] || filled[0] ? L"\n" : L"", named);
}
