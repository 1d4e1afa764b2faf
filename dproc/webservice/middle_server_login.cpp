// The middle server's side of a session: the form fetched in the device's name of the
// description's language, and the login built from the settings' stored inputs.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "cipher.h"
#include "crypto_wipe.h"
#include "pdd_reader.h"
#include "ui_utils.h"
#include "web_service_session.h"

// Prepares what a session exchanges with the middle server: the form fetched in the description's
// language, and the login entries made from the stored inputs. The table below holds the language
// spellings that GetDeviceLanguageName sends, and FetchMiddleServerSetting passes the chosen one
// to the library. For a login, BuildMiddleServerLoginInput deciphers a private copy of the input
// area item by item and duplicates the keys and values into global memory. Its result belongs to
// the caller, who must return it through FreeMiddleServerLoginInput so that the clear texts are
// wiped.
const LPCSTR DeviceLanguageNames[DEVICE_LANGUAGE_ROWS] = {
    "Ja", "En", "De", "Fr", "It", "Nl", "Es", "Da", "Cs", "Pt", "Sv", "No", "Fi", "Hu", "El", "Tr", "Zh_Tw",
    "Zh_Cn", "Ko", "Ru", "Hr", "Uk", "Ro", "Sl", "Ar", "Th", "Ms", "Pl",
    "aa", "ab", "af", "am", "as", "ay", "az", "ba", "be", "bg", "bh", "bi", "bn", "bo", "br", "ca", "co", "cy",
    "dz", "eo", "et", "eu", "fa", "fj", "fo", "fy", "ga", "gd", "gl", "gn", "gu", "ha", "he", "hi", "hy", "ia",
    "id", "ie", "ik", "is", "iu", "jw", "ka", "kk", "kl", "km", "kn", "ks", "ku", "ky", "la", "ln", "lo", "lt",
    "lv", "mg", "mi", "mk", "ml", "mn", "mo", "mr", "mt", "my", "na", "ne", "oc", "om", "or", "pa", "ps", "qu",
    "rm", "rn", "rw", "sa", "sd", "sg", "sh", "si", "sk", "sm", "sn", "so", "sq", "sr", "ss", "st", "su", "sw",
    "ta", "te", "tg", "ti", "tk", "tl", "tn", "to", "ts", "tt", "tw", "ug", "ur", "uz", "vi", "vo", "wo", "xh",
    "yi", "yo", "za", "zu", "Other",
};

void GetDeviceLanguageName(LPCWSTR descriptionLanguage, CHAR name[WS_LANGUAGE_BYTES])
{
    CHAR text[260] = {};
    // The size is given one short, so the last zero of the buffer survives and the text stays
    // terminated even when the conversion fails.
    if (descriptionLanguage)
        WideCharToMultiByte(CP_ACP, 0, descriptionLanguage, -1, text, sizeof text - 1, NULL, NULL);
    // A language that matches nothing below is sent as the description spells it, cut to the
    // buffer of the caller.
    LPCSTR sent = text;
    // These two are written with a hyphen in the description but with an underscore in the table,
    // so they are mapped before the search.
    if (lstrcmpA(text, "ZH-TW") == 0) {
        sent = "Zh_Tw";
    } else if (lstrcmpA(text, "ZH-CN") == 0) {
        sent = "Zh_Cn";
    } else {
        for (LPCSTR row : DeviceLanguageNames)
            if (PddKeyEqual(text, row)) {
                sent = row;
                break;
            }
    }
    memset(name, 0, WS_LANGUAGE_BYTES);
    lstrcpynA(name, sent, WS_LANGUAGE_BYTES);
}

BOOL FetchMiddleServerSetting(WebServiceSession *session, void *setting)
{
    const WebServiceProcTable *ws = GetWebServiceProcs(session);
    if (!ws || !ws->GetMiddleServerSetting || !setting)
        return FALSE;
    CHAR language[WS_LANGUAGE_BYTES];
    GetDeviceLanguageName(PddGetLanguageName(), language);
    // Storing the result also collects the error text, so the caller finds the reason for a
    // failure in the session.
    StoreWebServiceResult(session, ws->GetMiddleServerSetting(session->hAccess, language, setting));
    return session->resultCode == 0;
}

LPSTR DupGlobalText(LPCSTR text)
{
    if (!text)
        return NULL;
    int n = lstrlenA(text);
    // The memory is zeroed and two bytes longer than the text: "abc" takes five bytes and ends in
    // two zeros. The caller frees it with GlobalFree.
    LPSTR copy = (LPSTR)GlobalAlloc(GPTR, (SIZE_T)n + 2);
    if (copy)
        memcpy(copy, text, n);
    return copy;
}

namespace {

// An enciphered slot of an input item: offset in the item, size, offset of its int16 length.
struct Slot {
    WORD at, size, lengthAt;
};
// The first three slots overlap at byte 34, and the item's type decides which one applies. Each
// length lies just behind its text: 34 + 33 ends at 67, and the length is at 68.
const Slot kLongText = {34, 401, 436};
const Slot kChoiceKey = {34, 33, 68};
const Slot kShortText = {34, 17, 52};
// The parts start at 35 because byte 34 of a date item holds the sub-type. Their order must match
// DatePart, which indexes the numbers read from them.
const Slot kDateParts[7] = {{35, 17, 52},   {54, 17, 72},   {74, 17, 92},  {94, 17, 112},
                            {114, 17, 132}, {134, 17, 152}, {154, 17, 172}};
enum DatePart { YEAR, MONTH, DAY, HOUR, MINUTE, OFFSET_HOURS, OFFSET_MINUTES };

// Deciphers a slot in place; a length outside the slot or a text that does not decipher leaves
// it empty. The result ends within the slot.
void DecipherSlot(HANDLE hPrinter, BYTE *item, const Slot &slot)
{
    CHAR *text = (CHAR *)item + slot.at;
    SHORT length;
    memcpy(&length, item + slot.lengthAt, sizeof length);
    // The length is checked before deciphering, since the work is done in place and must not run
    // past the slot.
    if (length <= 0 || length > slot.size || DecipherStoredText(hPrinter, text, length, slot.size) <= 0)
        CryptoWipe(text, slot.size);
    text[slot.size - 1] = 0;
}

LPCSTR SlotText(const BYTE *item, const Slot &slot) { return (LPCSTR)item + slot.at; }

// An emptied slot reads as 0, so a text that could not be deciphered counts as zero.
LONG SlotNumber(const BYTE *item, const Slot &slot) { return strtol(SlotText(item, slot), NULL, 10); }

// The date and time text of a type-4 item by its sub-type; empty for another sub-type.
void FormatDateTime(const BYTE *item, CHAR *out, size_t cb)
{
    int v[7];
    for (int i = 0; i < 7; i++)
        v[i] = (int)SlotNumber(item, kDateParts[i]);
    int oh = v[OFFSET_HOURS], om = v[OFFSET_MINUTES];
    const char *head = "%04d,%02d,%02d,%02d,%02d";
    // Five numbers of at most 11 characters and four commas make 59, so the buffer holds even the
    // widest values.
    char date[64];
    snprintf(date, sizeof date, head, v[YEAR], v[MONTH], v[DAY], v[HOUR], v[MINUTE]);
    out[0] = 0;
    // Each form has six commas for seven places, and parts that do not apply stay empty: 9 and 5
    // under sub-type 3 give ",,,09,05,,".
    switch (item[34]) {
    case 1:
        snprintf(out, cb, "%s,,", date);
        break;
    case 2:
        snprintf(out, cb, "%04d,%02d,%02d,,,,", v[YEAR], v[MONTH], v[DAY]);
        break;
    case 3:
        snprintf(out, cb, ",,,%02d,%02d,,", v[HOUR], v[MINUTE]);
        break;
    case 4:
        // A negative hour offset carries its sign over to the minutes: -3 and 30 give "-03,-30",
        // and -3 and 0 give "-03,00". Hours stored as "-0" lose their sign as a number, so the
        // text is checked for it, and 30 minutes then give "00,-30".
        if (oh < 0)
            snprintf(out, cb, om ? "%s,-%02d,-%02d" : "%s,-%02d,%02d", date, -oh, om);
        else if (oh == 0 && SlotText(item, kDateParts[OFFSET_HOURS])[0] == '-' && om)
            snprintf(out, cb, "%s,%02d,-%02d", date, 0, om);
        else
            snprintf(out, cb, "%s,%02d,%02d", date, oh, om);
        break;
    }
}

// Deciphers an item's texts by its type and gives its value text in out (none: FALSE).
BOOL ItemValue(HANDLE hPrinter, BYTE *item, CHAR *out, size_t cb)
{
    switch (item[32]) {
    case 1: case 5: case 9: case 10:
        DecipherSlot(hPrinter, item, kLongText);
        lstrcpynA(out, SlotText(item, kLongText), (int)cb);
        return TRUE;
    case 6:
        DecipherSlot(hPrinter, item, kChoiceKey);
        lstrcpynA(out, SlotText(item, kChoiceKey), (int)cb);
        return TRUE;
    case 2:
        DecipherSlot(hPrinter, item, kShortText);
        // Going through a number normalises the text: "007" becomes "7", and an empty slot becomes
        // "0".
        snprintf(out, cb, "%ld", (long)SlotNumber(item, kShortText));
        return TRUE;
    case 3:
        DecipherSlot(hPrinter, item, kShortText);
        lstrcpynA(out, SlotNumber(item, kShortText) ? "true" : "false", (int)cb);
        return TRUE;
    case 4:
        // The seven parts are deciphered whatever the sub-type, because FormatDateTime reads them
        // all before it looks at it.
        for (const Slot &slot : kDateParts)
            DecipherSlot(hPrinter, item, slot);
        FormatDateTime(item, out, cb);
        return TRUE;
    default:
        return FALSE;
    }
}

// A fixed field as a terminated text of at most cb - 1 characters.
LPSTR DupField(const BYTE *field, size_t cb)
{
    CHAR text[64] = {};
    memcpy(text, field, cb < sizeof text ? cb : sizeof text - 1);
    return DupGlobalText(text);
}

}  // namespace

MiddleServerLoginInput *BuildMiddleServerLoginInput(HANDLE hPrinter, const BYTE *area)
{
    if (!area)
        return NULL;
    MiddleServerLoginInput *input = (MiddleServerLoginInput *)GlobalAlloc(GPTR, sizeof(MiddleServerLoginInput));
    BYTE *copy = (BYTE *)GlobalAlloc(GPTR, MS_INPUT_BYTES);
    CHAR value[512];
    BOOL ok = input && copy;
    if (ok) {
        // Slots are deciphered in place, so the work is done on a copy and the caller's settings
        // keep their enciphered form.
        memcpy(copy, area, MS_INPUT_BYTES);
        INT16 count;
        memcpy(&count, copy + 36, sizeof count);
        count = count < 0 ? 0 : count > WS_LOGIN_ENTRIES ? WS_LOGIN_ENTRIES : count;
        input->trailingText = DupField(copy + MS_INPUT_TRAILER_AT, 32);
        input->entryCount = (WORD)count;
        ok = input->trailingText != NULL;
        for (INT16 i = 0; ok && i < count; i++) {
            BYTE *item = copy + MS_INPUT_ITEMS_AT + i * MS_INPUT_ITEM_BYTES;
            MiddleServerLoginEntry &entry = input->entries[i];
            entry.key = DupField(item, 32);
            // A failed allocation ends the loop through ok; the part built so far is then freed
            // below.
            ok = entry.key != NULL;
            // An item of a type without a value keeps its key and a valueCount of 0, and still
            // counts as an entry.
            if (ok && ItemValue(hPrinter, item, value, sizeof value)) {
                entry.values[0] = DupGlobalText(value);
                entry.valueCount = 1;
                ok = entry.values[0] != NULL;
            }
        }
    }
    // The copy and the value buffer held deciphered texts.
    CryptoWipe(value, sizeof value);
    if (copy) {
        CryptoWipe(copy, MS_INPUT_BYTES);
        GlobalFree(copy);
    }
    if (!ok) {
        FreeMiddleServerLoginInput(input);
        return NULL;
    }
    return input;
}

namespace {

void FreeWiped(LPSTR text)
{
    if (!text)
        return;
    // The length is taken up to the terminator, so the wipe has to come before the memory is
    // released.
    CryptoWipe(text, lstrlenA(text));
    GlobalFree(text);
}

}  // namespace

void FreeMiddleServerLoginInput(MiddleServerLoginInput *input)
{
    if (!input)
        return;
    FreeWiped(input->trailingText);
    // The whole array is walked, not just entryCount: the structure was allocated zeroed, so
    // unused places are null and skipped. This also makes a half-built input fit to be freed here.
    for (MiddleServerLoginEntry &entry : input->entries) {
        FreeWiped(entry.key);
        for (LPSTR &value : entry.values)
            FreeWiped(value);
    }
    GlobalFree(input);
}
