// The middle server's login form: controls, template, layout, checks and stored answers.
#include "middle_server_form.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include "crypto_wipe.h"
#include "entered_text.h"

namespace {

// Predefined window class atoms. A dialog template item may name its class as the word 0xFFFF
// followed by one of these, which is how AppendDlgItem writes it, so no class name string is
// stored.
const WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082, kComboBox = 0x0085;
// Size estimate used by MiddleServerTemplateSize: a fixed part plus a flat allowance per control,
// whatever its text length. The append functions check the space left, so texts longer than the
// allowance make the build fail instead of running past the buffer.
const DWORD kTemplateBase = 94, kTemplatePerControl = 210;

// Rows start 5 pixels below the "Public user" check box at (10, 17), 15 high.
const INT kCheckX = 10, kCheckY = 17, kCheckCx = 260, kCheckCy = 15;
// 17 + 15 + 5 = 37, the top of the first row in each column.
const INT kTop = kCheckY + kCheckCy + 5;
// Label widths are estimated at 13 pixels per character and not measured with the font. With the
// usual 10 pixels added, an 8-character label takes 8 * 13 + 10 = 114, still narrower than the 118
// pixel edit.
const INT kRowGap = 5, kLabelCy = 15, kEditCx = 118, kEditCy = 19, kCharCx = 13;
const INT kButtonCx = 80, kButtonCy = 19;

// Limits for one date part. maxLength counts characters, a leading "-" included, and both bounds
// are inclusive.
struct PartRule {
    INT maxLength;
    INT64 low, high;
};
// The index is the part number used throughout: year, month, day, hour, minute, offset hours,
// offset minutes. Edit ids, stored slots and layout tables follow the same order, so reordering
// here means reordering them all. The offset hours allow three characters so that "-12" fits.
const PartRule kDateRules[MS_DATE_PARTS] = {
    {4, 0, 9999}, {2, 1, 12}, {2, 1, 31}, {2, 0, 23}, {2, 0, 59}, {3, -12, 12}, {2, 0, 59},
};
const INT kOffsetMinutes = 6;

bool IsTextType(INT type) { return type == MS_ITEM_TEXT || type == MS_ITEM_TEXT_BLOCK_A || type == MS_ITEM_TEXT_BLOCK_B; }

// Null for a type that is not a text block. ValidateMiddleServerField relies on that to choose
// between the block's limits and the item's own; ResetMiddleServerInputs dereferences the result
// only after the type has been narrowed to the two block types.
const MiddleServerTextBlock *BlockOf(const MiddleServerItem *item)
{
    return item->Type == MS_ITEM_TEXT_BLOCK_A ? &item->TextBlockA
           : item->Type == MS_ITEM_TEXT_BLOCK_B ? &item->TextBlockB
                                                : nullptr;
}

// The item's entry kind: 1 plain edit, 2 password edit, anything else no edit.
BYTE EntryKind(const MiddleServerItem *item)
{
    switch (item->Type) {
    case MS_ITEM_TEXT:
        return item->EntryKind;
    // A number item keeps its entry kind in NumberFlag1, with the same meaning of 1 and 2 that
    // BuildMiddleServerControls uses to decide whether it gets an edit id.
    case MS_ITEM_NUMBER:
        return item->NumberFlag1;
    case MS_ITEM_TEXT_BLOCK_A:
    case MS_ITEM_TEXT_BLOCK_B:
        return 1;
    default:
        return 0;
    }
}

bool IsHidden(const MiddleServerItem *item) { return item->DisplayState == 2 || item->InputState == 2; }
// State 3 also puts the " *" mark on the label. It changes how StoreItem treats bad input: an
// empty or wrong entry is left out instead of being replaced by a default.
bool IsRequired(const MiddleServerItem *item) { return item->InputState == 3; }

// A text of at most slotSize - 2 bytes (whole UTF-8 characters), so that its enciphered form
// fits the slot, enciphered into it.
void PutSlot(HANDLE hPrinter, LPCSTR text, size_t textField, CHAR *slot, size_t slotSize, BYTE (&length)[2])
{
    CHAR work[MS_TEXT_BYTES + 1] = {};
    // The source may fill its field without a terminator, so the search for the end is bounded by
    // the field size as well as by the work buffer.
    size_t n = strnlen(text, textField < sizeof work - 1 ? textField : sizeof work - 1);
    if (n > slotSize - 2)
        n = slotSize - 2;
    // Example for a 17-byte date slot: n is cut to 15. If a two-byte character occupied bytes 14
    // and 15, text[15] would be a continuation byte, n would step back to 14, and the whole
    // character would be dropped.
    while (n > 0 && ((BYTE)text[n] & 0xC0) == 0x80)   // never cut inside a character
        n--;
    memcpy(work, text, n);
    // The zero-filled buffer supplies the terminator, and n + 1 makes it part of what is stored.
    PutStoredTextSlot(hPrinter, work, n + 1, slot, slotSize, length);
    // The buffer held the clear text, which can be a password.
    CryptoWipe(work, sizeof work);
}

void PutNumberSlot(HANDLE hPrinter, INT64 value, CHAR *slot, size_t slotSize, BYTE (&length)[2])
{
    CHAR text[24];
    // The longest 64-bit value takes 20 characters with its sign, so 24 bytes leave room for the
    // terminator.
    snprintf(text, sizeof text, "%lld", (long long)value);
    PutSlot(hPrinter, text, sizeof text, slot, slotSize, length);
}

// Pointers into an input item, not copies: writing through them changes that item. The text and
// its two length bytes belong together and are read and written as a pair.
struct DateSlot {
    CHAR *text;
    BYTE (*length)[2];
};
DateSlot DatePart(MiddleServerInputItem *input, INT part)
{
    // The year has a slot of its own; parts 1 to 6 are in Parts[0] to Parts[5], hence the part - 1
    // below.
    if (part == 0)
        return {input->Value.Date.Year, &input->Value.Date.YearLength};
    return {input->Value.Date.Parts[part - 1].Text, &input->Value.Date.Parts[part - 1].Length};
}

// A decimal text: optional leading "-", then digits only; FALSE for anything else.
bool ParseDecimal(LPCWSTR text, INT64 *value)
{
    // *value is written only on success, so a caller's initial value survives a rejected text.
    const WCHAR *p = text;
    bool negative = *p == L'-';
    if (negative)
        p++;
    // Rejects the empty text and a lone "-".
    if (!*p)
        return false;
    INT64 v = 0;
    for (; *p; p++) {
        if (*p < L'0' || *p > L'9')
            return false;
        // Once v reaches 100000000000 further digits are checked but no longer added, so v stays
        // below 10^12 and cannot overflow. "1234567890123456" ends as 123456789012, which is still
        // far outside the INT range and so fails the range checks. Leading zeros do not count
        // towards this limit.
        if (v < 100000000000LL)
            v = v * 10 + (*p - L'0');
    }
    *value = negative ? -v : v;
    return true;
}

INT64 Clamp(INT64 v, INT64 low, INT64 high) { return v < low ? low : v > high ? high : v; }

// A form default part: the year from its number, the others parsed from their texts (digits up
// to the first other character), clamped into the part's range.
INT64 DefaultDatePart(const MiddleServerItem *item, INT part)
{
    INT64 v = 0;
    if (part == 0) {
        v = item->DateYear;
    } else {
        CHAR text[9] = {};
        memcpy(text, item->DateParts[part - 1], sizeof item->DateParts[0]);
        const CHAR *p = text;
        bool negative = *p == '-';
        if (negative)
            p++;
        for (; *p >= '0' && *p <= '9'; p++)
            v = v * 10 + (*p - '0');
        if (negative)
            v = -v;
    }
    // The clamp also covers texts without digits: an empty month parses to 0 and becomes 1. An
    // offset of -15 hours becomes -12.
    return Clamp(v, kDateRules[part].low, kDateRules[part].high);
}

// Reduces the offset minutes to a full or half hour: 10 gives 0, 20 gives 30 and 50 gives 0. The
// offset hours are a separate part and are not adjusted.
INT64 OffsetMinutes(INT64 v) { return v >= 16 && v <= 45 ? 30 : 0; }

// The ANSI length of a control's text.
INT AnsiLength(LPCWSTR text)
{
    if (!text[0])
        return 0;
    // Counts bytes in the system's ANSI code page, so a double-byte character counts as two. The
    // call's result includes the terminator, which is taken off; if the conversion fails, the
    // UTF-16 length stands in.
    int n = WideCharToMultiByte(CP_ACP, 0, text, -1, NULL, 0, NULL, NULL);
    return n > 0 ? n - 1 : lstrlenW(text);
}

void AnsiToWide(LPCSTR text, size_t field, LPWSTR wide)
{
    // The buffer is zero-filled and its last byte is never copied over, so the text is terminated
    // even when the field is full or too long. The caller's `wide` must hold MS_TEXT_UNITS
    // characters.
    CHAR work[MS_TEXT_UNITS] = {};
    memcpy(work, text, field < sizeof work - 1 ? field : sizeof work - 1);
    wide[0] = 0;
    if (work[0] && MultiByteToWideChar(CP_ACP, 0, work, -1, wide, MS_TEXT_UNITS) <= 0)
        wide[0] = 0;
}

// Writes an item's answer from the values into `out` (key and type first). `stored`: the
// inputs' earlier answer of the item, or null. *tookDefault tells whether a default stood in.
void StoreItem(const MsStoreContext *context, const MsControl *control, const MsItemValues *values,
               const MiddleServerInputItem *stored, MiddleServerInputItem *out, bool *tookDefault)
{
    const MiddleServerItem *item = control->Item;
    HANDLE hPrinter = context->hPrinter;
    // StoreMiddleServerInputs passes the same record for every item. Clearing it keeps the
    // previous item's bytes out of answers and date parts that are left empty below.
    memset(out, 0, sizeof *out);
    memcpy(out->Key, item->Key, sizeof out->Key);
    out->Key[sizeof out->Key - 1] = 0;
    out->Type = item->Type;
    *tookDefault = false;
    CHAR text[MS_TEXT_BYTES];
    switch (item->Type) {
    case MS_ITEM_TEXT:
    case MS_ITEM_TEXT_BLOCK_A:
    case MS_ITEM_TEXT_BLOCK_B:
        WideToUtf8Text(values->Parts[0], text);
        PutSlot(hPrinter, text, sizeof text, out->Value.Text.Text, sizeof out->Value.Text.Text,
                out->Value.Text.Length);
        break;
    case MS_ITEM_NOTE:
        // A note has no input control; its own text is returned as the answer.
        PutSlot(hPrinter, item->Note, sizeof item->Note, out->Value.Text.Text, sizeof out->Value.Text.Text,
                out->Value.Text.Length);
        break;
    case MS_ITEM_NUMBER: {
        INT64 value = 0;
        // This checks the full INT range, not the item's own minimum and maximum, which
        // ValidateMiddleServerField applies. IsNumberInRule does not hand back the number it
        // parsed, so ParseDecimal runs again to fetch it.
        bool inRange = IsNumberInRule(values->Parts[0], MS_EDIT_NUMBER_LIMIT, INT_MIN, INT_MAX) &&
                       ParseDecimal(values->Parts[0], &value);
        if (!values->Parts[0][0] && IsRequired(item))
            break;   // left empty: nothing to send
        if (!inRange) {
            value = item->NumberDefault;
            *tookDefault = true;
        }
        PutNumberSlot(hPrinter, value, out->Value.Short.Text, sizeof out->Value.Short.Text, out->Value.Short.Length);
        break;
    }
    case MS_ITEM_YES_NO:
        // "1" stands for the first choice and "0" for the second; LoadMiddleServerValues reads
        // them back the same way. The size 2 is the digit and its terminator.
        PutSlot(hPrinter, values->FirstChoice ? "1" : "0", 2, out->Value.Short.Text, sizeof out->Value.Short.Text,
                out->Value.Short.Length);
        break;
    case MS_ITEM_DATE_TIME: {
        out->Value.Date.Kind = item->DateKind;
        // An invalid date part may fall back on the earlier answer only if inputs are kept or
        // there is an owner, the item shows dashes, and an earlier answer exists. Otherwise the
        // form's default is used.
        bool useStored = (context->InputsKept || context->HasOwner) && item->DateShowDashes == 1 && stored;
        for (INT part = 0; part < MS_DATE_PARTS; part++) {
            if (!DatePartShown(item->DateKind, part))
                continue;   // stays empty
            const PartRule &rule = kDateRules[part];
            INT64 value = 0;
            // The short circuit matters: value is filled in only if the text also met the part's
            // length and range.
            bool valid = IsNumberInRule(values->Parts[part], rule.maxLength, rule.low, rule.high) &&
                         ParseDecimal(values->Parts[part], &value);
            DateSlot slot = DatePart(out, part);
            if (!valid && !IsRequired(item)) {
                *tookDefault = true;
                if (useStored) {
                    // DatePart takes a non-const item, so the const is cast away; the slot is only
                    // read from here.
                    DateSlot from = DatePart((MiddleServerInputItem *)stored, part);
                    // The slot is copied in its enciphered form together with its length, so it
                    // skips the rounding and the enciphering that new values go through below.
                    memcpy(slot.text, from.text, 17);
                    memcpy(*slot.length, *from.length, 2);
                    continue;
                }
                value = DefaultDatePart(item, part);
            } else if (!valid) {
                continue;   // a required part left wrong: refused by the checks before
            }
            // Applies to typed and default minutes alike: a typed 20 is stored as "30".
            if (part == kOffsetMinutes)
                value = OffsetMinutes(value);
            PutNumberSlot(hPrinter, value, slot.text, 17, *slot.length);
        }
        break;
    }
    case MS_ITEM_CHOICE: {
        const MiddleServerChoiceList &list = item->Choices;
        BYTE count = list.Count > MS_CHOICES_MAX ? (BYTE)MS_CHOICES_MAX : list.Count;
        // A selection outside the list counts as none, so a stale index cannot read past the
        // entries in use.
        INT chosen = values->Selection >= 0 && values->Selection < count ? values->Selection : -1;
        // Without a selection the entry whose key equals the default key is taken, or the first
        // entry if no key matches. An empty list leaves the answer empty and does not report a
        // default.
        if (chosen < 0 && count > 0) {
            *tookDefault = true;
            chosen = 0;
            for (INT i = 0; i < count; i++)
                if (strncmp(list.Entries[i].Key, item->ChoiceDefaultKey, sizeof list.Entries[i].Key) == 0) {
                    chosen = i;
                    break;
                }
        }
        if (chosen >= 0)
            PutSlot(hPrinter, list.Entries[chosen].Key, sizeof list.Entries[chosen].Key, out->Value.Choice.Key,
                    sizeof out->Value.Choice.Key, out->Value.Choice.Length);
        break;
    }
    default:
        break;
    }
    // The buffer may hold a typed password, so it is wiped whichever case ran.
    CryptoWipe(text, sizeof text);
}

}  // namespace

INT16 MiddleServerReceivedItemCount(HANDLE hPrinter)
{
    INT16 count = 0;
    HKEY key;
    // The cache read is called without outputs, purely as a condition: the item count is fetched
    // only if it succeeds and the key opens. Every failure in this function gives 0.
    if (!ReadMiddleServerCache(hPrinter, NULL, NULL) || !OpenMiddleServerKey(hPrinter, &key))
        return 0;
    MiddleServerCache *cache = (MiddleServerCache *)LocalAlloc(LPTR, sizeof(MiddleServerCache));
    DWORD type = 0, size = sizeof(MiddleServerCache);
    // The size must match the structure exactly. A shorter or otherwise different value would
    // leave ItemCount meaningless, so it is treated as no items.
    if (cache && RegQueryValueExW(key, L"ControlInfo", NULL, &type, (LPBYTE)cache, &size) == ERROR_SUCCESS &&
        size == sizeof(MiddleServerCache))
        count = cache->ItemCount;
    RegCloseKey(key);
    if (cache) {
        CryptoWipe(cache, sizeof *cache);
        LocalFree(cache);
    }
    return count;
}

BOOL BuildMiddleServerControls(const MiddleServerSetting *setting, MsForm *form)
{
    // The form's controls point into the setting for their items, labels and values, so the
    // setting must outlive the form. The Next links point into the form itself, so a copied MsForm
    // would still chain through the original's controls.
    if (!setting || !form)
        return FALSE;
    memset(form, 0, sizeof *form);
    // The count comes with the setting, so it is forced into 0 to MS_ITEMS_MAX before it indexes
    // either array.
    INT count = setting->ItemCount < 0 ? 0 : setting->ItemCount > MS_ITEMS_MAX ? MS_ITEMS_MAX : setting->ItemCount;
    // One running id per kind of control. An item's ids therefore depend on how many items of the
    // same kind precede it, and labels of all kinds share a single sequence.
    WORD label = MS_ID_LABEL_FIRST, text = MS_ID_TEXT_FIRST, number = MS_ID_NUMBER_FIRST, radio = MS_ID_RADIO_FIRST,
         date = MS_ID_DATE_FIRST, choice = MS_ID_CHOICE_FIRST, blockA = MS_ID_BLOCK_A_FIRST,
         blockB = MS_ID_BLOCK_B_FIRST;
    for (INT i = 0; i < count; i++) {
        const MiddleServerItem *item = &setting->Items[i];
        MsControl *c = &form->Controls[i];
        c->Type = item->Type;
        c->Item = item;
        c->Label = item->Label;
        switch (item->Type) {
        case MS_ITEM_TEXT:
            c->Value = item->DefaultText;
            // InputId 0 means the item has a label but no edit. The template, the layout and the
            // field check all test for it.
            c->InputId = item->EntryKind == 1 || item->EntryKind == 2 ? text++ : 0;
            c->LabelId = label++;
            break;
        case MS_ITEM_NUMBER:
            c->Value = &item->NumberDefault;
            c->InputId = item->NumberFlag1 == 1 || item->NumberFlag1 == 2 ? number++ : 0;
            c->LabelId = label++;
            break;
        case MS_ITEM_YES_NO:
            c->Value = &item->YesNoDefault;
            // The two radio buttons take InputId and InputId + 1. A second yes/no item therefore
            // starts at MS_ID_RADIO_FIRST + 2.
            c->InputId = radio;
            radio += 2;
            c->LabelId = label;
            c->SecondId = label + 1;
            label += 2;
            break;
        case MS_ITEM_DATE_TIME:
            c->Value = &item->DateYear;
            // Seven ids are reserved whatever the date kind, so InputId + part is the edit of that
            // part even when some parts are hidden.
            c->InputId = date;
            date += MS_DATE_PARTS;
            c->LabelId = label;   // the separators take the next three ids
            // With a label id of L, the separators are L + 1 to L + 3, the frame is L + 4 and the
            // next item starts at L + 5.
            c->SecondId = label + 4;
            label += 5;
            break;
        case MS_ITEM_NOTE:
            c->Value = item->Note;
            c->LabelId = label++;
            break;
        case MS_ITEM_CHOICE:
            c->Value = &item->Choices;
            c->InputId = choice++;
            c->LabelId = label++;
            break;
        case MS_ITEM_TEXT_BLOCK_A:
        case MS_ITEM_TEXT_BLOCK_B:
            c->Value = BlockOf(item);
            c->InputId = item->Type == MS_ITEM_TEXT_BLOCK_A ? blockA++ : blockB++;
            c->LabelId = label++;
            break;
        default:
            break;   // multiple choice and unknown types get no controls
        }
        // Items without controls are linked too. This keeps a control's position in the list equal
        // to its index in the setting, and the loops below count n along the list to index values
        // and answers.
        if (i > 0)
            form->Controls[i - 1].Next = c;
    }
    form->Count = count;
    form->First = count ? &form->Controls[0] : nullptr;
    // FALSE also means an empty form; the form is then cleared and can still be passed on.
    return count > 0;
}

// ---- template

DWORD MiddleServerTemplateSize(const MsForm *form)
{
    DWORD controls = 3;   // check box, OK and CANCEL
    for (INT i = 0; form && i < form->Count; i++) {
        switch (form->Controls[i].Type) {
        case MS_ITEM_TEXT:
        case MS_ITEM_NUMBER:
        case MS_ITEM_CHOICE:
        case MS_ITEM_TEXT_BLOCK_A:
        case MS_ITEM_TEXT_BLOCK_B:
            // Counts a label and an input even if the item has no edit, so the estimate errs on
            // the large side.
            controls += 2;
            break;
        case MS_ITEM_YES_NO:
            // Frame, two radio buttons and label.
            controls += 4;
            break;
        case MS_ITEM_DATE_TIME:
            // Seven edits, three separators, the label and the frame.
            controls += 12;
            break;
        case MS_ITEM_NOTE:
            controls += 1;
            break;
        default:
            break;
        }
    }
    // A form with one date item has 3 + 12 = 15 controls and gets 94 + 210 * 15 = 3244 bytes. A
    // null form still gets room for the three fixed controls, 724 bytes.
    return kTemplateBase + kTemplatePerControl * controls;
}

namespace {

bool Put(BYTE *buffer, DWORD size, DWORD *at, const void *data, DWORD n)
{
    // Testing *at first keeps the unsigned subtraction from wrapping round. On failure neither the
    // buffer nor *at changes.
    if (*at > size || n > size - *at)
        return false;
    memcpy(buffer + *at, data, n);
    *at += n;
    return true;
}
bool PutWord(BYTE *buffer, DWORD size, DWORD *at, WORD w) { return Put(buffer, size, at, &w, sizeof w); }
bool PutText(BYTE *buffer, DWORD size, DWORD *at, LPCWSTR text)
{
    // The terminator is always written, so a null text becomes a single zero word, which a dialog
    // template reads as "no text".
    return Put(buffer, size, at, text ? text : L"", (DWORD)((text ? lstrlenW(text) : 0) + 1) * sizeof(WCHAR));
}

}  // namespace

BOOL AppendDlgItem(BYTE *buffer, DWORD size, DWORD *offset, WORD *count, SHORT x, SHORT y, SHORT cx, SHORT cy,
                   WORD id, WORD classAtom, LPCWSTR text, DWORD style)
{
    if (!buffer || !offset || !count)
        return FALSE;
    // Each item of a dialog template must start on a DWORD boundary: an offset of 58 becomes 60.
    // The rounding is relative to the buffer's start, so the buffer itself must be DWORD aligned
    // too.
    DWORD at = (*offset + 3) & ~3u;
    if (at > size)
        return FALSE;
    DWORD start = *offset;
    // The padding is zeroed so that no leftover bytes of the buffer end up in the template.
    memset(buffer + start, 0, at - start);
    DLGITEMTEMPLATE header = {};
    header.style = style | WS_CHILD;
    header.x = x;
    header.y = y;
    header.cx = cx;
    header.cy = cy;
    header.id = id;
    // The order is fixed by the template format: header, class, text, then the size of the
    // creation data, here 0. *offset and *count move only after all of it fits, so a failed item
    // is not counted, though some of its bytes may have been written.
    if (!Put(buffer, size, &at, &header, sizeof header) || !PutWord(buffer, size, &at, 0xFFFF) ||
        !PutWord(buffer, size, &at, classAtom) || !PutText(buffer, size, &at, text) ||
        !PutWord(buffer, size, &at, 0))
        return FALSE;
    *offset = at;
    (*count)++;
    return TRUE;
}

BOOL AppendDlgEdit(BYTE *buffer, DWORD size, DWORD *offset, WORD *count, WORD id, BOOL password)
{
    return AppendDlgItem(buffer, size, offset, count, 0, 0, 0, 0, id, kEdit, NULL,
                         WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | (password ? ES_PASSWORD : 0));
}

BOOL AppendDlgStatic(BYTE *buffer, DWORD size, DWORD *offset, WORD *count, WORD id, LPCWSTR text)
{
    return AppendDlgItem(buffer, size, offset, count, 0, 0, 0, 0, id, kStatic, text, WS_VISIBLE | SS_LEFT);
}

BOOL AppendDlgStaticAnsi(BYTE *buffer, DWORD size, DWORD *offset, WORD *count, WORD id, LPCSTR text)
{
    WCHAR wide[MS_TEXT_UNITS];
    AnsiToWide(text ? text : "", text ? strlen(text) + 1 : 1, wide);
    return AppendDlgStatic(buffer, size, offset, count, id, wide);
}

DWORD BuildMiddleServerTemplate(const MsForm *form, BYTE *buffer, DWORD size)
{
    if (!form || !buffer)
        return 0;
    DLGTEMPLATE header = {};
    header.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    header.x = 22;
    header.y = 17;
    header.cx = 180;
    // Controls are placed at initialisation; in the template every row is at 0.
    const SHORT lastRow = 0;
    // With lastRow at 0, 22 is not above 23, so the height is 23 dialog units.
    header.cy = lastRow + 22 > 23 ? lastRow + 27 : 23;
    DWORD at = 0;
    // After the header come menu and class, both 0 for none, then the title. DS_SETFONT requires
    // the point size and typeface to follow. Together they take 18 + 2 + 2 + 8 + 2 + 26 = 58
    // bytes, so the first item starts at offset 60.
    if (!Put(buffer, size, &at, &header, sizeof header) || !PutWord(buffer, size, &at, 0) ||
        !PutWord(buffer, size, &at, 0) || !PutText(buffer, size, &at, L"???") || !PutWord(buffer, size, &at, 9) ||
        !PutText(buffer, size, &at, L"MS Shell Dlg"))
        return 0;
    // The header was written with no items; the real count is filled in once every control has
    // been appended.
    WORD count = 0;
    bool ok = AppendDlgItem(buffer, size, &at, &count, 0, 0, 0, 0, MS_ID_PUBLIC_USER, kButton, L"Public user",
                            WS_VISIBLE | BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP);
    for (const MsControl *c = form->First; ok && c; c = c->Next) {
        WCHAR label[MS_TEXT_UNITS];
        MiddleServerLabelText(c, label);
        const MiddleServerItem *item = c->Item;
        switch (c->Type) {
        case MS_ITEM_TEXT:
        case MS_ITEM_NUMBER:
        case MS_ITEM_TEXT_BLOCK_A:
        case MS_ITEM_TEXT_BLOCK_B:
            // An item without an input id gets just its label. Entry kind 2 makes the edit mask
            // what is typed.
            if (c->InputId)
                ok = AppendDlgEdit(buffer, size, &at, &count, (WORD)c->InputId, EntryKind(item) == 2);
            ok = ok && AppendDlgStatic(buffer, size, &at, &count, (WORD)c->LabelId, label);
            break;
        case MS_ITEM_YES_NO: {
            WCHAR first[MS_TEXT_UNITS], second[MS_TEXT_UNITS];
            Utf8ToWideText(item->YesNoFirst, sizeof item->YesNoFirst, first);
            Utf8ToWideText(item->YesNoSecond, sizeof item->YesNoSecond, second);
            // WS_GROUP on the first radio button starts the group that the second one joins.
            // BS_RADIOBUTTON buttons do not change their own check mark when clicked, so the
            // dialog's code has to set it.
            ok = AppendDlgItem(buffer, size, &at, &count, 0, 0, 0, 0, (WORD)c->SecondId, kButton, NULL,
                               WS_VISIBLE | BS_GROUPBOX) &&
                 AppendDlgItem(buffer, size, &at, &count, 0, 0, 0, 0, (WORD)c->InputId, kButton, first,
                               WS_VISIBLE | BS_RADIOBUTTON | WS_GROUP | WS_TABSTOP) &&
                 AppendDlgItem(buffer, size, &at, &count, 0, 0, 0, 0, (WORD)(c->InputId + 1), kButton, second,
                               WS_VISIBLE | BS_RADIOBUTTON) &&
                 AppendDlgStatic(buffer, size, &at, &count, (WORD)c->LabelId, label);
            break;
        }
        case MS_ITEM_DATE_TIME:
            // All seven edits are created for every date kind; the layout marks those that the
            // kind does not use as not shown.
            for (INT part = 0; ok && part < MS_DATE_PARTS; part++)
                ok = AppendDlgEdit(buffer, size, &at, &count, (WORD)(c->InputId + part), FALSE);
            ok = ok && AppendDlgStaticAnsi(buffer, size, &at, &count, (WORD)(c->LabelId + 1), "/") &&
                 AppendDlgStaticAnsi(buffer, size, &at, &count, (WORD)(c->LabelId + 2), "/") &&
                 AppendDlgStaticAnsi(buffer, size, &at, &count, (WORD)(c->LabelId + 3), ":") &&
                 AppendDlgStatic(buffer, size, &at, &count, (WORD)c->LabelId, label) &&
                 AppendDlgItem(buffer, size, &at, &count, 0, 0, 0, 0, (WORD)c->SecondId, kButton, NULL,
                               WS_VISIBLE | BS_GROUPBOX);
            break;
        case MS_ITEM_NOTE:
            ok = AppendDlgStatic(buffer, size, &at, &count, (WORD)c->LabelId, label);
            break;
        case MS_ITEM_CHOICE:
            ok = AppendDlgItem(buffer, size, &at, &count, 0, 0, 0, 0, (WORD)c->InputId, kComboBox, NULL,
                               WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP) &&
                 AppendDlgStatic(buffer, size, &at, &count, (WORD)c->LabelId, label);
            break;
        default:
            break;
        }
    }
    // Tab order follows template order, so the two buttons come after all the form's inputs.
    ok = ok &&
         AppendDlgItem(buffer, size, &at, &count, 0, 0, 0, 0, IDOK, kButton, L"OK",
                       WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP) &&
         AppendDlgItem(buffer, size, &at, &count, 0, 0, 0, 0, IDCANCEL, kButton, L"CANCEL",
                       WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP);
    // Any failed append leads here. The buffer may then hold part of a template and must not be
    // used.
    if (!ok)
        return 0;
    ((DLGTEMPLATE *)buffer)->cdit = count;
    return at;
}

void Utf8ToWideText(LPCSTR text, int bytes, LPWSTR wide)
{
    wide[0] = 0;
    if (!text || bytes <= 0)
        return;
    CHAR work[MS_TEXT_BYTES + 1] = {};
    // `bytes` is the size of a field that may lack a terminator, so the length is bounded by it
    // and by the work buffer.
    size_t n = strnlen(text, (size_t)bytes < MS_TEXT_BYTES ? (size_t)bytes : MS_TEXT_BYTES);
    memcpy(work, text, n);
    int got = n ? MultiByteToWideChar(CP_UTF8, 0, work, (int)n, wide, MS_TEXT_UNITS - 1) : 0;
    // A conversion with an explicit length writes no terminator, so it is added here, and one unit
    // was kept free for it. A failed conversion gives an empty text.
    wide[got > 0 ? got : 0] = 0;
}

void WideToUtf8Text(LPCWSTR wide, LPSTR text)
{
    text[0] = 0;
    if (!wide || !wide[0])
        return;
    int units = lstrlenW(wide);
    // Longer input is cut to what the form's wide buffers hold.
    if (units > MS_TEXT_UNITS - 1)
        units = MS_TEXT_UNITS - 1;
    int got = WideCharToMultiByte(CP_UTF8, 0, wide, units, text, MS_TEXT_BYTES - 1, NULL, NULL);
    // The terminator is added here because the explicit length left it out. If the UTF-8 form
    // needs more than MS_TEXT_BYTES - 1 bytes, the conversion fails and the result is empty, not
    // shortened.
    text[got > 0 ? got : 0] = 0;
}

void MiddleServerLabelText(const MsControl *control, LPWSTR wide)
{
    const MiddleServerItem *item = control->Item;
    Utf8ToWideText(control->Label, sizeof item->Label, wide);
    // The mark adds two characters, and the length test keeps it and the terminator inside the
    // buffer. Chars measures the text made here, so the layout allows for the mark.
    if (control->Type != MS_ITEM_NOTE && item->InputState == 3 && lstrlenW(wide) < MS_TEXT_UNITS - 3)
        lstrcatW(wide, L" *");
}

// ---- layout

BOOL DatePartShown(BYTE kind, INT part)
{
    // Kind 1 shows year to minute, 2 the date, 3 hour and minute, and 4 everything with the
    // offset. An unknown kind shows nothing, so its parts are neither checked nor stored.
    switch (kind) {
    case 1:
        return part <= 4;
    case 2:
        return part <= 2;
    case 3:
        return part == 3 || part == 4;
    case 4:
        return part < MS_DATE_PARTS;
    default:
        return FALSE;
    }
}

namespace {

void Place(MsLayout *layout, WORD id, INT x, INT y, INT cx, INT cy, BOOL shown = TRUE)
{
    // Once the list is full further controls are dropped without a report, and FindLayoutRect then
    // returns null for them.
    if (layout->Count >= MS_LAYOUT_RECTS)
        return;
    layout->Rects[layout->Count++] = {id, x, y, cx, cy, shown};
}

INT Chars(const MsControl *c)
{
    WCHAR label[MS_TEXT_UNITS];
    MiddleServerLabelText(c, label);
    return lstrlenW(label);
}

INT Utf8Chars(LPCSTR text, size_t field)
{
    WCHAR wide[MS_TEXT_UNITS];
    Utf8ToWideText(text, (int)field, wide);
    return lstrlenW(wide);
}

// The block's size, and (with a layout) its controls placed at (x, y).
void PlaceItem(const MsControl *c, INT x, INT y, MsLayout *layout, INT *cx, INT *cy)
{
    const MiddleServerItem *item = c->Item;
    INT labelCx = Chars(c) * kCharCx + 10;
    *cx = *cy = 0;
    switch (c->Type) {
    case MS_ITEM_TEXT:
    case MS_ITEM_NUMBER:
    case MS_ITEM_CHOICE:
    case MS_ITEM_TEXT_BLOCK_A:
    case MS_ITEM_TEXT_BLOCK_B: {
        *cx = labelCx;
        *cy = kLabelCy;
        if (layout)
            Place(layout, (WORD)c->LabelId, x, y, labelCx, kLabelCy);
        if (c->InputId) {
            // A combo box's height includes its open list, while the block below still counts just
            // kEditCy for it. The row thus stays 15 + 1 + 19 = 35 high and the open list overlaps
            // the rows beneath it.
            INT inputCy = kEditCy;
            if (c->Type == MS_ITEM_CHOICE) {   // the drop-down: 100 pixels per entry, up to 5
                INT entries = item->Choices.Count > 5 ? 5 : item->Choices.Count < 1 ? 1 : item->Choices.Count;
                inputCy = 100 * entries;
            }
            if (layout)
                Place(layout, (WORD)c->InputId, x, y + kLabelCy + 1, kEditCx, inputCy);
            *cx = labelCx > kEditCx ? labelCx : kEditCx;
            *cy = kLabelCy + 1 + kEditCy;
        }
        break;
    }
    case MS_ITEM_NOTE:
        *cx = Chars(c) * kCharCx + 23;
        *cy = kLabelCy;
        if (layout)
            Place(layout, (WORD)c->LabelId, x, y, *cx, kLabelCy);
        break;
    case MS_ITEM_YES_NO: {
        // The frame is as wide as the longest of the label and the two captions needs: 5
        // characters give (5 + 1) * 13 + 24 = 102. The lines at 18, 38 and 58 are 15 high, so the
        // last ends at 73, 10 above the frame's bottom at 83.
        INT longest = Chars(c);
        INT first = Utf8Chars(item->YesNoFirst, sizeof item->YesNoFirst);
        INT second = Utf8Chars(item->YesNoSecond, sizeof item->YesNoSecond);
        longest = first > longest ? first : longest;
        longest = second > longest ? second : longest;
        *cx = (longest + 1) * kCharCx + 24;
        *cy = 83;
        if (layout) {
            Place(layout, (WORD)c->SecondId, x, y, *cx, *cy);
            Place(layout, (WORD)c->LabelId, x + 10, y + 18, *cx - 20, kLabelCy);
            Place(layout, (WORD)c->InputId, x + 10, y + 38, *cx - 20, kLabelCy);
            Place(layout, (WORD)(c->InputId + 1), x + 10, y + 58, *cx - 20, kLabelCy);
        }
        break;
    }
    case MS_ITEM_DATE_TIME: {
        // Line 1: year / month / day; line 2: hour : minute, then the offset hours and minutes.
        static const INT partX[MS_DATE_PARTS] = {10, 78, 120, 10, 52, 90, 128};
        // The gaps hold the separators. The year ends at 10 + 54 = 64, where a 14 wide "/" leads
        // to the month at 78; likewise 106 leads to 120, and the ":" at 38 leads to 52. The last
        // edit ends at 128 + 28 = 156, which with a margin of 10 gives the minimum width of 166.
        static const INT partCx[MS_DATE_PARTS] = {54, 28, 28, 28, 28, 34, 28};
        static const INT partLine[MS_DATE_PARTS] = {0, 0, 0, 1, 1, 1, 1};
        const INT line0 = y + 38, line1 = y + 62;
        *cx = labelCx + 20 > 166 ? labelCx + 20 : 166;
        *cy = 62 + kEditCy + 10;
        if (layout) {
            BYTE kind = item->DateKind;
            Place(layout, (WORD)c->SecondId, x, y, *cx, *cy);
            Place(layout, (WORD)c->LabelId, x + 10, y + 18, labelCx, kLabelCy);
            // Hidden parts are placed as well, with shown FALSE, so every edit in the template has
            // a rectangle and a visibility.
            for (INT part = 0; part < MS_DATE_PARTS; part++)
                Place(layout, (WORD)(c->InputId + part), x + partX[part], partLine[part] ? line1 : line0, partCx[part],
                      kEditCy, DatePartShown(kind, part));
            // A separator is shown only with the part to its right, so a date without a time has
            // no stray ":".
            Place(layout, (WORD)(c->LabelId + 1), x + 64, line0 + 2, 14, kLabelCy, DatePartShown(kind, 1));
            Place(layout, (WORD)(c->LabelId + 2), x + 106, line0 + 2, 14, kLabelCy, DatePartShown(kind, 2));
            Place(layout, (WORD)(c->LabelId + 3), x + 38, line1 + 2, 14, kLabelCy, DatePartShown(kind, 4));
        }
        break;
    }
    default:
        break;
    }
}

}  // namespace

void LayoutMiddleServerForm(const MsForm *form, INT maxBottom, MsLayout *layout)
{
    memset(layout, 0, sizeof *layout);
    Place(layout, MS_ID_PUBLIC_USER, kCheckX, kCheckY, kCheckCx, kCheckCy);
    layout->Columns = 1;
    INT x = kCheckX, y = kTop, widest = 0, bottom = kTop;
    for (const MsControl *c = form ? form->First : nullptr; c; c = c->Next) {
        INT cx, cy;
        // The first call measures without placing, because the column must be settled before the
        // item's final position is known.
        PlaceItem(c, x, y, nullptr, &cx, &cy);
        // Item types without controls take no row and no gap.
        if (!cx && !cy)
            continue;
        // With maxBottom 120, rows of 35 start at 37 and 77; the third would run from 117 to 152
        // and so opens a new column. The y > kTop test lets an item taller than a whole column
        // stay at the top instead of leaving an empty column behind.
        if (y > kTop && y + cy > maxBottom) {   // a new column at the top, right of everything so far
            x = widest + 20;
            y = kTop;
            layout->Columns++;
        }
        PlaceItem(c, x, y, layout, &cx, &cy);
        // The right edge over all columns, not a width; the next column starts 20 pixels past it.
        widest = x + cx > widest ? x + cx : widest;
        bottom = y + cy > bottom ? y + cy : bottom;
        y += cy + kRowGap;
    }
    layout->Width = widest + 20 > 250 ? widest + 20 : 250;
    // The buttons go below the tallest column, not below the last one. A form without items gives
    // 37 + 5 = 42 and a height of 42 + 19 + 10 = 71.
    INT buttons = bottom + kRowGap;
    // Both buttons are set from the right edge. At the minimum width of 250, OK spans 65 to 145
    // and CANCEL 155 to 235.
    Place(layout, IDOK, layout->Width - 185, buttons, kButtonCx, kButtonCy);
    Place(layout, IDCANCEL, layout->Width - 95, buttons, kButtonCx, kButtonCy);
    layout->Height = buttons + kButtonCy + 10;
}

const MsRect *FindLayoutRect(const MsLayout *layout, WORD id)
{
    for (INT i = 0; i < layout->Count; i++)
        if (layout->Rects[i].Id == id)
            return &layout->Rects[i];
    return nullptr;
}

// ---- values

MiddleServerInputItem *FindMiddleServerInput(MiddleServerInput *input, const MsControl *control)
{
    if (!input || !control)
        return nullptr;
    // The count is part of the stored record, so it is clamped before it is used as a loop bound.
    INT count = input->Count < 0 ? 0 : input->Count > MS_INPUT_ITEMS ? MS_INPUT_ITEMS : input->Count;
    for (INT i = 0; i < count; i++) {
        MiddleServerInputItem *item = &input->Items[i];
        // The type must match as well as the key: an answer saved when the item had another type
        // would be read from the wrong slot. With duplicate keys the first match wins. The result
        // points into `input`.
        if (item->Type == control->Item->Type &&
            strncmp(item->Key, control->Item->Key, sizeof item->Key) == 0)
            return item;
    }
    return nullptr;
}

void ResetMiddleServerInputs(HANDLE hPrinter, const MsForm *form, const MiddleServerSetting *setting,
                             MiddleServerInput *input)
{
    if (!form || !setting || !input)
        return;
    // The stamp is the one member that outlives the reset.
    DWORD stamp = input->Stamp;
    memset(input, 0, sizeof *input);
    input->Stamp = stamp;
    memcpy(input->Name, setting->Name, sizeof input->Name);
    input->Name[sizeof input->Name - 1] = 0;
    memcpy(input->TrailingText, setting->TrailingText, sizeof input->TrailingText);
    MsStoreContext context = {hPrinter, 0, FALSE, FALSE, setting};
    MsItemValues *values = (MsItemValues *)LocalAlloc(LPTR, sizeof(MsItemValues));
    // If memory runs out the inputs keep their new name but have no items, since Count is still 0
    // from the clearing above.
    if (!values)
        return;
    INT n = 0;
    for (const MsControl *c = form->First; c; c = c->Next, n++) {
        const MiddleServerItem *item = c->Item;
        memset(values, 0, sizeof *values);
        values->Selection = -1;
        // StoreItem has no default for texts, so the form's default text is supplied as if it had
        // been typed.
        if (IsTextType(item->Type))
            Utf8ToWideText(item->Type == MS_ITEM_TEXT ? item->DefaultText : BlockOf(item)->DefaultText,
                           sizeof item->DefaultText, values->Parts[0]);
        values->FirstChoice = item->YesNoDefault != 0;
        // Numbers, dates and choices left empty take their defaults.
        MiddleServerItem relaxed;
        bool tookDefault;
        memcpy(&relaxed, item, sizeof relaxed);
        // Clearing the state on a copy makes IsRequired false. With state 3, StoreItem would leave
        // an empty number or date part out instead of storing its default. The setting itself
        // stays unchanged.
        relaxed.InputState = 0;
        MsControl plain = *c;
        plain.Item = &relaxed;
        StoreItem(&context, &plain, values, nullptr, &input->Items[n], &tookDefault);
    }
    input->Count = (INT16)n;
    CryptoWipe(values, sizeof *values);
    LocalFree(values);
}

void LoadMiddleServerValues(HANDLE hPrinter, const MsForm *form, MiddleServerInput *input, BOOL hasOwner,
                            MsFormValues *values)
{
    memset(values, 0, sizeof *values);
    INT n = 0;
    CHAR text[MS_TEXT_BYTES];
    for (const MsControl *c = form ? form->First : nullptr; c; c = c->Next, n++) {
        const MiddleServerItem *item = c->Item;
        MsItemValues *v = &values->Items[n];
        // Starting state for items without a stored answer: nothing selected in a list, and the
        // first choice of a yes/no item.
        v->Selection = -1;
        v->FirstChoice = TRUE;
        MiddleServerInputItem *stored = FindMiddleServerInput(input, c);
        switch (item->Type) {
        case MS_ITEM_TEXT:
        case MS_ITEM_TEXT_BLOCK_A:
        case MS_ITEM_TEXT_BLOCK_B: {
            // Without an owner, a password the user can be asked for is not filled in from
            // storage, so the edit starts empty and must be typed again.
            bool secret = !hasOwner && EntryKind(item) == 2 && (item->DisplayState == 1 || item->DisplayState == 3) &&
                          (item->InputState == 1 || item->InputState == 3);
            if (stored && !secret) {
                GetStoredTextSlot(hPrinter, stored->Value.Text.Text, sizeof stored->Value.Text.Text,
                                  stored->Value.Text.Length, text, sizeof text);
                Utf8ToWideText(text, sizeof text, v->Parts[0]);
            }
            break;
        }
        case MS_ITEM_NUMBER:
        case MS_ITEM_YES_NO:
            if (stored) {
                GetStoredTextSlot(hPrinter, stored->Value.Short.Text, sizeof stored->Value.Short.Text,
                                  stored->Value.Short.Length, text, sizeof text);
                Utf8ToWideText(text, sizeof text, v->Parts[0]);
                // Both types use the short slot. "0" is the second choice, and any other text,
                // even an empty one, counts as the first. The result has no meaning for a number
                // item.
                v->FirstChoice = lstrcmpW(v->Parts[0], L"0") != 0;
                // The digit was needed just for the comparison; a yes/no item has no edit to show
                // it.
                if (item->Type == MS_ITEM_YES_NO)
                    v->Parts[0][0] = 0;
            }
            break;
        case MS_ITEM_DATE_TIME:
            for (INT part = 0; part < MS_DATE_PARTS; part++) {
                if (!DatePartShown(item->DateKind, part))
                    continue;
                if (stored) {
                    DateSlot slot = DatePart(stored, part);
                    GetStoredTextSlot(hPrinter, slot.text, 17, *slot.length, text, sizeof text);
                    Utf8ToWideText(text, sizeof text, v->Parts[part]);
                } else if (item->DateShowDashes == 1) {
                    lstrcpyW(v->Parts[part], L"--");
                }
            }
            break;
        case MS_ITEM_CHOICE:
            if (stored) {
                GetStoredTextSlot(hPrinter, stored->Value.Choice.Key, sizeof stored->Value.Choice.Key,
                                  stored->Value.Choice.Length, text, sizeof text);
                BYTE count = item->Choices.Count > MS_CHOICES_MAX ? (BYTE)MS_CHOICES_MAX : item->Choices.Count;
                for (INT i = 0; i < count; i++) {
                    CHAR key[33] = {};
                    memcpy(key, item->Choices.Entries[i].Key, sizeof item->Choices.Entries[i].Key);
                    // The comparison ignores case. An empty stored key selects nothing, even if an
                    // entry's key is empty.
                    if (text[0] && lstrcmpiA(key, text) == 0) {
                        v->Selection = i;
                        break;
                    }
                }
            }
            break;
        default:
            break;
        }
    }
    CryptoWipe(text, sizeof text);
}

// ---- checks

BOOL IsNumberInRule(LPCWSTR text, INT maxLength, INT64 low, INT64 high)
{
    if (!text)
        return FALSE;
    INT length = lstrlenW(text);
    INT64 value;
    // The length counts signs and leading zeros, so "012" fails as a month although its value is
    // 12. An empty text always fails.
    return length >= 1 && length <= maxLength && ParseDecimal(text, &value) && value >= low && value <= high;
}

namespace {

// One item's edits; FALSE with the control that failed.
bool ValidateMiddleServerField(const MsControl *c, const MsItemValues *v, WORD *failedId)
{
    const MiddleServerItem *item = c->Item;
    *failedId = (WORD)c->InputId;
    switch (item->Type) {
    case MS_ITEM_NUMBER: {
        if (!c->InputId)
            return true;
        // An optional number may stay empty; StoreItem then puts in the default.
        if (!v->Parts[0][0])
            return !IsRequired(item);
        INT64 low = INT_MIN, high = INT_MAX;
        // The item's range applies only if its minimum is below its maximum. If both are equal,
        // for instance both 0, any INT value is accepted.
        if (item->NumberMin < item->NumberMax) {
            low = item->NumberMin;
            high = item->NumberMax;
        }
        return IsNumberInRule(v->Parts[0], MS_EDIT_NUMBER_LIMIT, INT_MIN, INT_MAX) &&
               IsNumberInRule(v->Parts[0], MS_EDIT_NUMBER_LIMIT, low, high);
    }
    case MS_ITEM_DATE_TIME:
        // Optional date parts are not checked here, because StoreItem replaces the invalid ones.
        if (!IsRequired(item))
            return true;
        for (INT part = 0; part < MS_DATE_PARTS; part++) {
            if (!DatePartShown(item->DateKind, part))
                continue;
            *failedId = (WORD)(c->InputId + part);
            if (!IsNumberInRule(v->Parts[part], kDateRules[part].maxLength, kDateRules[part].low,
                                kDateRules[part].high))
                return false;
        }
        return true;
    case MS_ITEM_TEXT:
    case MS_ITEM_TEXT_BLOCK_A:
    case MS_ITEM_TEXT_BLOCK_B: {
        if (!c->InputId)
            return true;
        const MiddleServerTextBlock *block = BlockOf(item);
        // A text block carries its own limits, separate from those of a plain text item.
        BYTE minLength = block ? block->MinLength : item->MinLength;
        BYTE charClass = block ? block->CharClass : item->CharClass;
        LPCWSTR text = v->Parts[0];
        // An optional text may be empty only if no minimum length is set. A required one gets past
        // this test and fails on length < 1 below, even with a minimum of 0.
        if (!text[0] && !IsRequired(item) && minLength == 0)
            return true;
        INT length = AnsiLength(text);
        if (length < (INT)minLength || length < 1 || length > MS_TEXT_MAX_ANSI)
            return false;
        // Class 2 refuses control characters, class 3 allows only ASCII letters and digits, and
        // other classes accept any character.
        for (const WCHAR *p = text; *p; p++) {
            if (charClass == 2 && IsControlCharacter(*p))
                return false;
            if (charClass == 3 &&
                !((*p >= L'0' && *p <= L'9') || (*p >= L'A' && *p <= L'Z') || (*p >= L'a' && *p <= L'z')))
                return false;
        }
        return true;
    }
    // Choices pass here; ValidateMiddleServerChoices checks them.
    default:
        return true;
    }
}

// Items the user cannot see, and those in input state 4, must not block the form, since the user
// could not correct them.
bool Skipped(const MiddleServerItem *item) { return IsHidden(item) || item->InputState == 4; }

}  // namespace

BOOL ValidateMiddleServerEdits(const MsForm *form, const MsFormValues *values, MsFailure *failure)
{
    INT n = 0;
    for (const MsControl *c = form ? form->First : nullptr; c; c = c->Next, n++) {
        WORD id;
        // `id` is set only when the field check runs, which the short circuit guarantees for every
        // item that gets past this line. n advances in the loop header, so skipped items still
        // keep it in step with the values.
        if (Skipped(c->Item) || ValidateMiddleServerField(c, &values->Items[n], &id))
            continue;
        if (failure)
            *failure = {n, id};
        return FALSE;
    }
    return TRUE;
}

BOOL ValidateMiddleServerChoices(const MsForm *form, const MsFormValues *values, MsFailure *failure)
{
    INT n = 0;
    for (const MsControl *c = form ? form->First : nullptr; c; c = c->Next, n++) {
        // Only a required list without a selection fails. For the others StoreItem falls back on a
        // default entry.
        if (c->Type != MS_ITEM_CHOICE || Skipped(c->Item) || !IsRequired(c->Item) || values->Items[n].Selection >= 0)
            continue;
        if (failure)
            *failure = {n, (WORD)c->InputId};
        return FALSE;
    }
    return TRUE;
}

BOOL StoreMiddleServerInputs(const MsStoreContext *context, const MsForm *form, const MsFormValues *values,
                             BOOL store, OEMDEV *oem, MsFailure *failure)
{
    if (!context || !form || !values || !oem || !context->Setting)
        return FALSE;
    MiddleServerInput *input = MiddleServerInputOf(oem);
    MiddleServerInput *work = (MiddleServerInput *)LocalAlloc(LPTR, sizeof(MiddleServerInput));
    if (!work)
        return FALSE;
    // All changes go to a copy, so a refused item leaves the caller's inputs as they were. With
    // `store` FALSE the function is a trial run that returns the same verdict and writes nothing
    // back.
    memcpy(work, input, sizeof *work);
    if (store) {
        work->Stamp = (DWORD)context->Stamp;
        memcpy(work->Name, context->Setting->Name, sizeof work->Name);
        work->Name[sizeof work->Name - 1] = 0;
        memcpy(work->TrailingText, context->Setting->TrailingText, sizeof work->TrailingText);
    }
    BOOL ok = TRUE;
    INT n = 0;
    MiddleServerInputItem item;
    for (const MsControl *c = form->First; c; c = c->Next, n++) {
        bool tookDefault;
        // Earlier answers are looked up in `input`, not in `work`. New answers are written in form
        // order, which may differ from the stored order, so `work` may already have lost an answer
        // that a later item needs.
        StoreItem(context, c, &values->Items[n], FindMiddleServerInput(input, c), &item, &tookDefault);
        // A required entry (input state 1) may not be filled in for the user.
        if (tookDefault && c->Item->InputState == 1) {
            if (failure)
                *failure = {n, (WORD)c->InputId};
            ok = FALSE;
            break;
        }
        work->Items[n] = item;
    }
    if (ok && store) {
        work->Count = (INT16)n;
        // Clears answers left over from an earlier, longer form.
        for (INT i = n; i < MS_INPUT_ITEMS; i++)
            memset(&work->Items[i], 0, sizeof work->Items[i]);
        // 0 marks a public user and 1 a user who logs in. It is set together with the inputs, so a
        // refused form changes neither.
        oem->byUserType = values->PublicUser ? 0 : 1;
        memcpy(input, work, sizeof *input);
    }
    // Both the last item and the working copy hold the user's answers, so they are wiped on the
    // failing path as well.
    CryptoWipe(&item, sizeof item);
    CryptoWipe(work, sizeof *work);
    LocalFree(work);
    return ok;
}
