// The rules shared by the schema functions, the watermark record's keys, and the header sections.
#include "sdoc_schema.h"

#include <limits.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include "entered_text.h"

namespace {

// A document's text as a message shows it, in the ANSI code page, its control characters as \xNN.
void ShownText(LPCWSTR text, LPSTR out, int cb)
{
    // Four units for each unit of szKey, the longest of a refusal's three texts, so a key of 63
    // control characters still fits when each becomes \xNN (64 * 4 + 1 = 257 units).
    WCHAR shown[ARRAYSIZE(SdocRefusal().szKey) * 4 + 1];
    ShowControlCharacters(text, shown, ARRAYSIZE(shown));
    WideCharToMultiByte(CP_ACP, 0, shown, -1, out, cb, NULL, NULL);
    // Ends the text even where the conversion stopped at the end of the buffer without writing a
    // NUL.
    out[cb - 1] = 0;
}

// Keys are ASCII; the document wants them in UTF-16.
bool WideKey(LPCSTR key, WCHAR *out, size_t cch)
{
    size_t i = 0;
    for (; key[i]; i++) {
        // The last unit is kept for the NUL: a buffer of 128 units takes a key of 127 characters.
        // On false, out is left without a terminator, so the caller must not use it.
        if (i + 1 >= cch)
            return false;
        // Through BYTE first, so that a char above 0x7F is not sign-extended into a 0xFFxx unit.
        out[i] = (WCHAR)(BYTE)key[i];
    }
    out[i] = 0;
    return true;
}

// Writes the number in the field's own width: one, two or, for any other kind, four bytes. It
// checks nothing, so the value must have passed ParseFieldNumber and the kind must be a number's,
// not a text's. Signed and unsigned kinds of one width share a branch because their low bytes are
// the same. memcpy lets the field lie at any address.
void StoreNumber(BYTE *p, OemFieldKind kind, INT32 value)
{
    if (kind == OFK_U8 || kind == OFK_I8) {
        p[0] = (BYTE)value;
    } else if (kind == OFK_U16 || kind == OFK_I16) {
        WORD v = (WORD)value;
        memcpy(p, &v, 2);
    } else {
        memcpy(p, &value, 4);
    }
}

// A document's number as its field can hold it (ReadWholeNumber: SDF_NOT_NUMBER otherwise),
// within the field's range (SDF_TOO_WIDE). Anything else is a damaged or hand-made value, never
// cut to the field's low bytes.
SdocFault ParseFieldNumber(LPCWSTR text, OemFieldKind kind, INT32 *out)
{
    INT64 n = 0;
    switch (ReadWholeNumber(text, &n)) {
    case WN_NONE: break;
    case WN_TOO_WIDE: return SDF_TOO_WIDE;
    default: return SDF_NOT_NUMBER;
    }
    // A kind without limits is refused like a number out of range. The number is taken from
    // takenLo up, while SdocRefusalText words the range from lo. A value above INT_MAX that the
    // limits let through travels in *out as a negative INT32 with the same bits (4294967295 as
    // -1), and StoreNumber writes those bits unchanged.
    const OemFieldLimits *limits = OemFieldKindLimits(kind);
    if (!limits || n < limits->takenLo || n > limits->hi)
        return SDF_TOO_WIDE;
    *out = (INT32)(UINT32)n;
    return SDF_NONE;
}

// Copies at most cch - 1 units and always terminates, so cch must be at least 1. A null source
// gives an empty text, which is how SdocRefuse stores a missing key's value.
void CopyCut(WCHAR *dest, size_t cch, LPCWSTR src)
{
    size_t n = 0;
    for (; src && src[n] && n + 1 < cch; n++)
        dest[n] = src[n];
    dest[n] = 0;
}

// Marks the whole run of keys as failed. Nothing clears the mark, and each later failure replaces
// the cause, so SdocFinish reports the last one, while the check's refusal keeps the first.
void Fail(SdocResult *result, DWORD error)
{
    SetLastError(error);
    result->failed = TRUE;
    result->lastError = error;
}

}  // namespace

// Works on a local position and moves *used only on success, so a caller can append a prefix once
// and restart each key from the same stem. On false, go by *used and not by what lies in out after
// it.
bool SdocAppendKey(WCHAR *out, size_t cch, size_t *used, LPCSTR pattern, UINT index)
{
    size_t at = *used;
    for (LPCSTR p = pattern; *p; p++) {
        if (p[0] == '%' && (p[1] == 'u' || p[1] == 'd')) {
            // Ten digits hold the largest UINT, 4294967295.
            WCHAR digits[10];
            int n = 0;
            // Takes the digits from the lowest up, at least one, so index 0 gives "0". Index 12 is
            // collected as '2', '1' and copied out backwards as "12". The loop uses index up,
            // which is why a pattern can carry one number only.
            do {
                digits[n++] = (WCHAR)('0' + index % 10);
                index /= 10;
            } while (index);
            if (at + n >= cch)
                return false;
            while (n)
                out[at++] = digits[--n];
            // Steps over the 'u' or 'd'; the loop's own step takes the '%'.
            p++;
            continue;
        }
        if (at + 1 >= cch)
            return false;
        out[at++] = (WCHAR)(BYTE)*p;
    }
    out[at] = 0;
    *used = at;
    return true;
}

namespace {

// A section's key with its record's number (the first digits of the key) as "%u", as the check
// tables name it: "ISPerPage12.TabText.szText" is "ISPerPage%u.TabText.szText".
bool KeyPattern(LPCWSTR key, char *out, size_t cb)
{
    size_t o = 0;
    bool numbered = false;
    for (LPCWSTR p = key; *p; p++) {
        // Three bytes must be left: the two of "%u" and the NUL. A key that is too long or not
        // ASCII cannot be in the tables, so it fails rather than being cut into another key.
        if (*p > 0x7E || o + 3 >= cb)
            return false;
        // Only the first run of digits becomes "%u"; later digits stay as they are, and a key
        // without digits passes unchanged.
        if (!numbered && *p >= '0' && *p <= '9') {
            numbered = true;
            out[o++] = '%';
            out[o++] = 'u';
            // Stops on the run's last digit, since the loop then steps past it.
            while (p[1] >= '0' && p[1] <= '9')
                p++;
            continue;
        }
        out[o++] = (char)*p;
    }
    out[o] = 0;
    return true;
}

// Compares exactly, case included. With numbered, the name must be followed by digits and nothing
// else: for "InterSheet", "InterSheet3" matches, but "InterSheet" and "InterSheet3a" do not.
bool SectionIs(LPCWSTR section, LPCWSTR name, bool numbered = false)
{
    size_t n = 0;
    while (name[n] && section[n] == name[n])
        n++;
    if (name[n])
        return false;
    if (!numbered)
        return section[n] == 0;
    if (section[n] < '0' || section[n] > '9')
        return false;
    while (section[n] >= '0' && section[n] <= '9')
        n++;
    return section[n] == 0;
}

}  // namespace

const SettingCheck *SdocKeyCheck(LPCWSTR section, LPCWSTR key)
{
    char narrow[96];
    if (!section || !key)
        return NULL;
    // [OEMDEV] keys are looked up as they stand, digits included, because they are fields of one
    // record and not of numbered ones. KeyPattern would turn their digits into "%u".
    if (SectionIs(section, L"OEMDEV")) {
        size_t i = 0;
        for (; key[i] && key[i] <= 0x7E && i + 1 < sizeof narrow; i++)
            narrow[i] = (char)key[i];
        narrow[i] = 0;
        // A character left over means the key was too long or not ASCII, so the shortened copy
        // must not be looked up.
        return key[i] ? NULL : FindSettingCheck(narrow);
    }
    if (!KeyPattern(key, narrow, sizeof narrow))
        return NULL;
    static const char kWmInfo[] = "WMInfo%u.";
    // The watermark rows are named by the field alone: "WMInfo1.wSize" becomes "WMInfo%u.wSize"
    // and is looked up as "wSize". A key without that prefix, such as the count "WMInfoCnt", has
    // no row here.
    if (SectionIs(section, L"Watermark_Public") || SectionIs(section, L"Watermark_Private"))
        return strncmp(narrow, kWmInfo, sizeof kWmInfo - 1) ? NULL : FindWmInfoCheck(narrow + sizeof kWmInfo - 1);
    // The names must match the sections as the schema functions write them, "AcquistionSetting"
    // included; one spelled otherwise would find no table and its keys no row.
    const SettingCheck *table = SectionIs(section, L"InterSheet", true)      ? g_PerPageChecks
                                : SectionIs(section, L"Overlay")             ? g_OverlayChecks
                                : SectionIs(section, L"Watermark_Order")     ? g_WmOrderChecks
                                : SectionIs(section, L"AcquistionSetting") || SectionIs(section, L"InitialSetting") ||
                                          SectionIs(section, L"Lookglass")
                                    ? g_DeviceChecks
                                    : NULL;
    return FindSectionCheck(table, narrow);
}

BOOL SdocRowRefusesText(const SettingCheck *row, const IniLine *line, SettingVerdict *verdict)
{
    if (!row || !line)
        return FALSE;
    WCHAR text[INI_STRING_BUF];
    // Starts empty, so the check gets a terminated text even if the read stores nothing; the
    // read's own result is not looked at.
    text[0] = 0;
    IniLineGetString(line, text, ARRAYSIZE(text));
    return !CheckSettingText(row, text, verdict);
}

void SdocKey(int mode, IniDoc *doc, LPCWSTR section, LPCSTR key, void *field, OemFieldKind kind, UINT size,
             SdocResult *result)
{
    WCHAR wkey[128];
    if (!WideKey(key, wkey, ARRAYSIZE(wkey))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        result->failed = TRUE;
        result->lastError = GetLastError();
        return;
    }
    SdocKeyW(mode, doc, section, wkey, field, kind, size, result);
}

// Works in three steps: a read finds the key's line or leaves, a write stores the field and
// leaves, and what remains is a read with a line in hand. That part converts the value, then on
// failure notes the refusal in the check, if there is one, and marks the result. Failures do not
// stop the caller, which goes on to its next key.
void SdocKeyW(int mode, IniDoc *doc, LPCWSTR section, LPCWSTR wkey, void *field, OemFieldKind kind, UINT size,
              SdocResult *result)
{
    BYTE *p = (BYTE *)field;
    SdocCheck *check = result->check;
    // Reading looks the key up once: a key the document lacks keeps the record's value, unless the
    // document must be whole.
    const IniLine *line = NULL;
    if (mode == SDOC_READ && !(line = IniFindKeyLine(doc, section, wkey))) {
        // optional lets a caller read keys that may be absent even from a whole document, such as
        // the header's or those of an absent per-page list.
        if (check && check->bWhole && !result->optional) {
            SdocFault fault = IniFindSection(doc, section) ? SDF_MISSING_KEY : SDF_MISSING_SECTION;
            SdocRefuse(check, fault, section, wkey, NULL);
            Fail(result, ERROR_INVALID_DATA);
        }
        return;
    }
    if (mode == SDOC_WRITE) {
        BOOL ok;
        if (kind == OFK_CHARS)
            ok = IniSetStringAN(doc, section, wkey, (LPCSTR)p, size);
        else if (kind == OFK_WCHARS)   // the record's own buffer may lack its NUL: never read past it
            ok = IniSetStringN(doc, section, wkey, (LPCWSTR)p, size / sizeof(WCHAR));
        else
            ok = IniSetInt(doc, section, wkey, OemFieldNumber(p, kind));
        // A failed write goes to the result only; refusals describe a document being read.
        if (!ok)
            Fail(result, GetLastError());
        return;
    }
    SdocFault fault = SDF_NONE;
    DWORD error = ERROR_INVALID_DATA;
    if (kind == OFK_CHARS) {
        if (!IniLineGetStringA(line, (LPSTR)p, size)) {
            error = GetLastError();
            fault = SDF_TOO_LONG;
        }
    } else if (kind == OFK_WCHARS) {
        // A text longer than its field is refused as an ANSI one is: cut, it would be another text.
        if (IniLineStringLength(line) >= size / sizeof(WCHAR)) {
            // The NUL needs a unit too: a field of 32 bytes has 16 units and takes 15 characters,
            // so a text of 16 is refused.
            error = ERROR_INSUFFICIENT_BUFFER;
            fault = SDF_TOO_LONG;
        } else if (!IniLineGetString(line, (LPWSTR)p, size / sizeof(WCHAR))) {
            error = GetLastError();
            fault = SDF_TOO_LONG;
        }
    } else {
        // Parsed into a local first, so a refused number leaves the record's field as it was.
        INT32 v = 0;
        fault = ParseFieldNumber(line->value, kind, &v);
        if (fault == SDF_NONE)
            StoreNumber(p, kind, v);
    }
    if (fault == SDF_NONE)
        return;
    // Tested here as well as in SdocRefuse, because the lines below add to the refusal: without
    // the test, a second bad key would put its limit and kind on the first one's refusal.
    if (check && check->refusal.fault == SDF_NONE) {
        SdocRefuse(check, fault, section, wkey, line);
        // The limit leaves out the NUL: 32 bytes give 31 ANSI bytes or 15 characters. Numbers get
        // a figure here too, but the wording of their faults does not use it.
        check->refusal.nLimit = kind == OFK_CHARS ? size - 1 : size / sizeof(WCHAR) - 1;
        check->refusal.bAnsi = kind == OFK_CHARS;
        check->refusal.kind = kind;
        // Where the key's row refuses the value, the refusal tells the dialogs' limits ("outside
        // the range 1 to 9999", "0 to 63 characters"), not the field's storage, whatever the
        // value: a number beyond what 32 bits hold is checked as the nearest that they do, a text
        // too long for its field as the document gives it.
        const SettingCheck *row = SdocKeyCheck(section, wkey);
        SettingVerdict verdict;
        if (fault == SDF_TOO_WIDE && row) {
            INT64 n = 0;
            ReadWholeNumber(line->value, &n);
            // 3000000000 is checked as 2147483647. If the row takes that nearest number, the
            // refusal stays SDF_TOO_WIDE and tells the field's range.
            n = n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : n;
            if (!CheckSettingNumber(row, (INT32)n, NULL, &verdict)) {
                check->refusal.fault = SDF_VALUE;
                check->refusal.verdict = verdict;
            }
        } else if (fault == SDF_TOO_LONG && SdocRowRefusesText(row, line, &verdict)) {
            check->refusal.fault = SDF_VALUE;
            check->refusal.verdict = verdict;
        }
    }
    Fail(result, error);
}

void SdocRefuse(SdocCheck *check, SdocFault fault, LPCWSTR section, LPCWSTR key, const IniLine *line)
{
    // The first refusal wins, so the user is told of the earliest fault rather than of one that
    // may follow from it.
    if (!check || check->refusal.fault != SDF_NONE)
        return;
    SdocRefusal &r = check->refusal;
    r.fault = fault;
    r.nLine = line ? line->nLine : 0;
    CopyCut(r.szSection, ARRAYSIZE(r.szSection), section);
    CopyCut(r.szKey, ARRAYSIZE(r.szKey), key);
    CopyCut(r.szValue, ARRAYSIZE(r.szValue), line ? line->value : NULL);
}

// Builds the message from two parts, where the fault is and why it was refused, then joins them. A
// fault of a key that is present goes through FormatKeyRefusal, which gets the key, its value and
// the reason; other faults are joined with a colon. With no fault the text is empty.
void SdocRefusalText(const SdocRefusal *refusal, LPSTR text, DWORD cb)
{
    if (!text || !cb)
        return;
    text[0] = 0;
    if (!refusal || refusal->fault == SDF_NONE)
        return;
    const SdocRefusal &r = *refusal;
    // Eight bytes for each unit leave room for a control character's four-character form and for
    // multi-byte characters.
    char section[ARRAYSIZE(r.szSection) * 8], key[ARRAYSIZE(r.szKey) * 8], value[ARRAYSIZE(r.szValue) * 8];
    ShownText(r.szSection, section, sizeof section);
    ShownText(r.szKey, key, sizeof key);
    ShownText(r.szValue, value, sizeof value);
    // Where: the line and the key (with its value where that is a number), the section of a
    // missing key, or the line alone.
    char where[sizeof section + sizeof key + sizeof value + 32] = {};   // never cut
    // A missing key has no line or value to show, so it is worded by its section and name instead.
    const bool keyed = key[0] && r.fault != SDF_MISSING_SECTION && r.fault != SDF_MISSING_KEY;
    if (r.fault == SDF_MISSING_SECTION)
        snprintf(where, sizeof where, "the section [%s]", section);
    else if (r.fault == SDF_MISSING_KEY)
        snprintf(where, sizeof where, "[%s] %s", section, key);
    else if (keyed)
        snprintf(where, sizeof where, "line %u, [%s] ", (unsigned)r.nLine, section);
    else if (r.nLine && value[0])
        snprintf(where, sizeof where, "line %u (%s)", (unsigned)r.nLine, value);
    else if (r.nLine)
        snprintf(where, sizeof where, "line %u", (unsigned)r.nLine);
    char why[SETTING_NOTE_CHARS + 40] = {};
    switch (r.fault) {
    case SDF_VALUE: FormatSettingVerdict(&r.verdict, why, sizeof why); break;
    case SDF_NOT_NUMBER: lstrcpynA(why, "not a whole number", sizeof why); break;
    case SDF_TOO_WIDE:
        if (const OemFieldLimits *limits = OemFieldKindLimits(r.kind))
            snprintf(why, sizeof why, "a number its field cannot hold (%lld to %lld)", (long long)limits->lo,
                     (long long)limits->hi);
        else
            lstrcpynA(why, "a number its field cannot hold", sizeof why);
        break;
    case SDF_TOO_LONG:
        snprintf(why, sizeof why, "longer than the field (%u %s)", (unsigned)r.nLimit,
                 r.bAnsi ? "bytes" : "characters");
        break;
    case SDF_MISSING_KEY:
    case SDF_MISSING_SECTION: lstrcpynA(why, "missing: the document is not whole", sizeof why); break;
    case SDF_ENDS_IN_VALUE: lstrcpynA(why, "the document ends inside a value", sizeof why); break;
    case SDF_OPEN_QUOTE: lstrcpynA(why, "a quoted value that is not closed", sizeof why); break;
    case SDF_BAD_LINE:
        lstrcpynA(why, "neither a section header, a comment nor key=value: the document is damaged or cut", sizeof why);
        break;
    case SDF_LF_LINES: lstrcpynA(why, "the document's lines end in LF, not CR LF", sizeof why); break;
    case SDF_CR_LINES: lstrcpynA(why, "the document's lines end in CR, not CR LF", sizeof why); break;
    case SDF_NUL: lstrcpynA(why, "the document holds a NUL character", sizeof why); break;
    case SDF_NOT_UTF8: lstrcpynA(why, "the document is not UTF-8 text", sizeof why); break;
    case SDF_NOT_UTF16:
        lstrcpynA(why, "not UTF-16 text: a surrogate code without its other half, which is no character", sizeof why);
        break;
    case SDF_EMPTY: lstrcpynA(why, "the document is empty", sizeof why); break;
    case SDF_TOO_LARGE:
        // The limit as the file's own bytes: UTF-8 text is read as UTF-16, twice its size.
        if (r.bAnsi)
            snprintf(why, sizeof why, "the document is larger than a settings document can be (%u bytes of UTF-8 text)",
                     (unsigned)r.nLimit);
        else
            snprintf(why, sizeof why,
                     "the document is larger than a settings document can be (%u bytes; %u bytes of UTF-8 text)",
                     (unsigned)r.nLimit, (unsigned)(r.nLimit / 2));
        break;
    case SDF_LONG_VALUE:
        snprintf(why, sizeof why, "a value longer than any field (%u characters at most)", (unsigned)r.nLimit);
        break;
    case SDF_PAGE_LIST:
        lstrcpynA(why, "not a page list the Per Page Setting dialog stores (pages 1 to 9999 in rising order, as 1-3,5)",
                  sizeof why);
        break;
    case SDF_NAME_TAKEN: lstrcpynA(why, "the name of a paper of the model", sizeof why); break;
    case SDF_COUNT: {
        // The verdict's words go to a buffer of their own because they become the end of a longer
        // sentence in why.
        char range[96];
        FormatSettingVerdict(&r.verdict, range, sizeof range);
        snprintf(why, sizeof why, "a count of records %s", range);
        break;
    }
    default: lstrcpynA(why, "refused", sizeof why); break;
    }
    if (keyed) {
        // A value cut short or not closed is no number to repeat.
        bool whole = r.fault != SDF_ENDS_IN_VALUE && r.fault != SDF_OPEN_QUOTE && r.fault != SDF_TOO_LONG &&
                     r.fault != SDF_LONG_VALUE;
        char told[ARRAYSIZE(r.szKey) * 8 + sizeof why + 32];
        FormatKeyRefusal(key, whole ? r.szValue : NULL, why, told, sizeof told);
        snprintf(text, cb, "%s%s", where, told);
        return;
    }
    // A fault of the document as a whole, with no line, key or section, is told by its reason
    // alone, without a leading colon.
    snprintf(text, cb, where[0] ? "%s: %s" : "%s%s", where, why);
}

void SdocAppendNote(LPSTR notes, DWORD cb, LPCSTR format, ...)
{
    if (!notes || !cb)
        return;
    // The notes must hold a terminated text, empty at first. The length is capped at cb - 1, so cb
    // - used below is at least 1 and vsnprintf can always end the text.
    size_t used = strnlen(notes, cb - 1);
    // The separator is added only after earlier notes and only where its two characters and the
    // NUL fit.
    if (used && used + 2 < cb) {
        lstrcpynA(notes + used, "; ", (int)(cb - used));
        used += 2;
    }
    va_list args;
    va_start(args, format);
    vsnprintf(notes + used, cb - used, format, args);
    va_end(args);
}

// Sets the last error again because keys handled after the failure may have changed it.
BOOL SdocFinish(const SdocResult *result)
{
    if (result->failed) {
        SetLastError(result->lastError);
        return FALSE;
    }
    return TRUE;
}

namespace {

// One header key: its section and name, and where its field lies in EsPresetHeader. size is in
// bytes, also for UTF-16 texts, as SdocKey expects.
struct HeaderKey {
    LPCWSTR section;
    const char *key;
    WORD offset;
    WORD size;
    OemFieldKind kind;
};

#define HDR_KEY(section, key, member, kind) \
    {section, key, (WORD)offsetof(EsPresetHeader, member), (WORD)sizeof(((EsPresetHeader *)0)->member), kind}
// The keys are attempted in this order, in both directions.
const HeaderKey kHeaderKeys[] = {
    HDR_KEY(L"DriverInfo", "model", szModel, OFK_WCHARS),
    HDR_KEY(L"DriverInfo", "version", szDriverVersion, OFK_WCHARS),
    HDR_KEY(L"DriverInfo", "versionnum", dwVersion, OFK_I32),
    HDR_KEY(L"DriverInfo", "system", szSystem, OFK_WCHARS),
    HDR_KEY(L"DriverInfo", "language", szLanguage, OFK_WCHARS),
    HDR_KEY(L"EasySetName", "name", szName, OFK_WCHARS),
    HDR_KEY(L"EasySetName", "comment", szComment, OFK_WCHARS),
};
#undef HDR_KEY

// An empty header text takes the fallback's text, cut to the field.
bool TakeFallback(WCHAR *field, int cch, const WCHAR *from, int cchFrom)
{
    if (field[0] || !from[0])
        return false;
    int n = 0;
    // Bounded by cchFrom as well, so a source that fills its array without a NUL is not read past
    // its end.
    while (n < cchFrom && n < cch - 1 && from[n])
        n++;
    memcpy(field, from, n * sizeof(WCHAR));
    field[n] = 0;
    return true;
}

}  // namespace

BOOL SdocDriverInfo(int mode, IniDoc *doc, const EsFactoryName *fallback, EsPresetHeader *header, BOOL *replaced,
                    SdocCheck *check)
{
    if ((mode != SDOC_READ && mode != SDOC_WRITE) || !doc || !header) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SdocResult result = {};
    result.check = check;
    // A header key the document lacks reads as nothing: the header's checks then name what is
    // wrong with it (a missing version is version 0).
    result.optional = TRUE;
    // Being optional excuses only a missing key: a text too long or a bad version number still
    // fails the header.
    for (const HeaderKey &k : kHeaderKeys)
        SdocKey(mode, doc, k.section, k.key, (BYTE *)header + k.offset, k.kind, k.size, &result);
    if (replaced)
        *replaced = FALSE;
    if (mode == SDOC_READ && fallback) {
        // Both calls are made before their results are joined; inside one || expression, a
        // replaced name would keep the comment from getting its fallback.
        bool name = TakeFallback(header->szName, ARRAYSIZE(header->szName), fallback->szName,
                                 ARRAYSIZE(fallback->szName));
        bool comment = TakeFallback(header->szComment, ARRAYSIZE(header->szComment), fallback->szComment,
                                    ARRAYSIZE(fallback->szComment));
        if (replaced && (name || comment))
            *replaced = TRUE;
    }
    return SdocFinish(&result);
}
