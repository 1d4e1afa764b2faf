// The middle-server setting cache: the device's login-form description converted item by item
// into the fixed "ControlInfo" value, every text enciphered into its slot with its stored length,
// and back. The value comes from the registry and is read as outside input: its size, magic and
// version are checked, every count is held to what the records have room for, and a text whose
// stored length does not fit its slot is read as empty.
#include "middle_server_cache.h"

#include <limits.h>
#include <stdio.h>
#include <strsafe.h>
#include <string.h>
#include <winspool.h>

#include "cipher.h"
#include "crypto_wipe.h"
#include "printer_info2.h"
#include "ui_utils.h"
#include "user_registry.h"

namespace {

// Moves a MiddleServerSetting to and from one binary registry value kept under a per-printer key.
// Writing builds a zeroed MiddleServerCache, encodes each item by its type and stores the block;
// reading checks the block before any of it is decoded. Texts, and some numbers turned into
// decimal text, pass through PutStoredTextSlot and GetStoredTextSlot, while flags, counts and
// limits are kept plain. Each encoder has a decoder that must treat the same fields in the same
// way. One prepared cipher serves all slots of a record, and the buffers that held its contents
// are wiped before they are released.
const WCHAR kCacheValue[] = L"ControlInfo";
const WCHAR kResetValue[] = L"ResetFlag";
const WCHAR kKeyFormat[] = L"Software\\%s\\%s\\%s\\Middle Server Setting";
// The largest slot that can be read. It sizes the work buffer in GetStoredTextSlot, so a longer
// slot type must raise it.
const size_t kLongestSlot = sizeof(((CachedLongText *)0)->Text);

// Low byte first, with the sign kept: FF FF gives -1, which GetStoredTextSlot rejects as a length.
INT16 GetInt16(const BYTE (&bytes)[2]) { return (INT16)(bytes[0] | bytes[1] << 8); }

// Stores the low byte first whatever the alignment of the record; 300 becomes 2C 01. Only the low
// 16 bits are kept.
void PutInt16(BYTE (&bytes)[2], INT32 value)
{
    bytes[0] = (BYTE)(value & 0xFF);
    bytes[1] = (BYTE)((value >> 8) & 0xFF);
}

// Takes both sizes from the array types, so a call cannot pass a wrong one. With S greater than F,
// even a field without a terminator fits whole and leaves room for a zero.
template <size_t F, size_t S>
void PutText(const StoredTextCipher *cipher, const CHAR (&source)[F], CHAR (&slot)[S], BYTE (&length)[2])
{
    static_assert(S > F, "a slot holds its field's enciphered form");
    PutStoredTextSlot(cipher, source, F, slot, S, length);
}

}  // namespace

// Enciphers the text of a source field (up to its terminator or the field's end) into a slot and
// keeps its stored length. A text that cannot be enciphered leaves the slot empty, so that no
// clear text is ever stored in its place.
void PutStoredTextSlot(const StoredTextCipher *cipher, const CHAR *source, size_t field, CHAR *slot, size_t slotSize,
                       BYTE (&length)[2])
{
    // Clears the slot first, so the copied text is terminated and nothing of an earlier text stays
    // behind it.
    memset(slot, 0, slotSize);
    size_t n = strnlen(source, field);
    // Matters for direct callers, whose slot may be smaller than the field; the last byte is kept
    // for the terminator.
    if (n > slotSize - 1)
        n = slotSize - 1;
    memcpy(slot, source, n);
    // Works in place: the slot holds clear text before the call and the stored form after it,
    // whose length is returned.
    INT32 stored = EncipherStoredTextWith(cipher, slot, (INT32)slotSize);
    // On failure the slot may still hold clear text, so it is wiped. The length 0 then makes
    // GetStoredTextSlot return an empty text.
    if (stored <= 0 || stored > (INT32)slotSize) {
        CryptoWipe(slot, slotSize);
        stored = 0;
    }
    PutInt16(length, stored);
}

// Deciphers a slot on a copy and gives at most field - 1 characters of it, terminated. A stored
// length outside the slot, or a form that does not decipher, gives an empty text.
void GetStoredTextSlot(const StoredTextCipher *cipher, const CHAR *slot, size_t slotSize, const BYTE (&length)[2],
                       CHAR *dest, size_t field)
{
    // Done before the length check, so each early return leaves an empty, terminated text. The
    // field must have at least one byte, since field - 1 is used as a limit below.
    memset(dest, 0, field);
    INT16 stored = GetInt16(length);
    // The sign is tested before the cast to size_t, which would turn a negative length into a huge
    // one. The last test keeps the copy within the work buffer.
    if (stored <= 0 || (size_t)stored > slotSize || slotSize > kLongestSlot)
        return;
    CHAR work[kLongestSlot + 1];
    // The whole slot is copied, so the caller's record stays enciphered while the copy is
    // deciphered in place.
    memcpy(work, slot, slotSize);
    work[slotSize] = 0;
    INT32 clear = DecipherStoredTextWith(cipher, work, stored, (INT32)slotSize);
    if (clear > 0) {
        // The text ends at the first zero, at the deciphered length or at the slot size, whichever
        // comes first. It is then cut to the field: 40 characters read into a field of 32 give 31.
        size_t n = strnlen(work, (size_t)clear < slotSize ? (size_t)clear : slotSize);
        if (n > field - 1)
            n = field - 1;
        memcpy(dest, work, n);
    }
    // Reached after a failed decipherment too, so no clear or half-deciphered text stays on the
    // stack.
    CryptoWipe(work, sizeof work);
}

void PutStoredTextSlot(HANDLE hPrinter, const CHAR *source, size_t field, CHAR *slot, size_t slotSize,
                       BYTE (&length)[2])
{
    // Prepares a cipher for this one slot only. Code that handles many slots prepares it once and
    // calls the other overload, as WriteMiddleServerCache does.
    StoredTextCipher cipher;
    PrepareStoredTextCipher(hPrinter, &cipher);
    PutStoredTextSlot(&cipher, source, field, slot, slotSize, length);
    ReleaseStoredTextCipher(&cipher);
}

void GetStoredTextSlot(HANDLE hPrinter, const CHAR *slot, size_t slotSize, const BYTE (&length)[2], CHAR *dest,
                       size_t field)
{
    // The cipher must be prepared for the same printer handle's printer as when the slot was
    // written, since it is derived from that handle.
    StoredTextCipher cipher;
    PrepareStoredTextCipher(hPrinter, &cipher);
    GetStoredTextSlot(&cipher, slot, slotSize, length, dest, field);
    ReleaseStoredTextCipher(&cipher);
}

namespace {

template <size_t S, size_t F>
void GetText(const StoredTextCipher *cipher, const CHAR (&slot)[S], const BYTE (&length)[2], CHAR (&dest)[F])
{
    // Checked when compiling, so the run-time size test in GetStoredTextSlot cannot turn down a
    // slot read through this template.
    static_assert(S <= kLongestSlot, "slot fits the work buffer");
    GetStoredTextSlot(cipher, slot, S, length, dest, F);
}

// A number kept as its decimal text.
void PutNumber(const StoredTextCipher *cipher, INT32 value, CHAR *slot, size_t slotSize, BYTE (&length)[2])
{
    // The longest value, -2147483648, takes 11 characters and a terminator.
    CHAR text[24];
    snprintf(text, sizeof text, "%d", (int)value);
    PutStoredTextSlot(cipher, text, sizeof text, slot, slotSize, length);
}

// A decimal text read back: leading blanks and a sign, digits up to the first other character,
// held to [low, high].
INT32 GetNumber(const StoredTextCipher *cipher, const CHAR *slot, size_t slotSize, const BYTE (&length)[2], INT32 low,
                INT32 high)
{
    CHAR text[24];
    GetStoredTextSlot(cipher, slot, slotSize, length, text, sizeof text);
    // An empty or undecipherable slot leaves no digits and so gives 0, which is still held to the
    // range.
    const CHAR *p = text;
    while (*p == ' ' || *p == '\t')
        p++;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        p++;
    long long value = 0;
    // Growth stops once the value has reached 10000000000, and the remaining digits are passed
    // over. The value stays below 100000000000, which cannot overflow a long long but lies beyond
    // INT32, so the range check still gives the limit: fourteen nines read as high.
    for (; *p >= '0' && *p <= '9'; p++)
        if (value < 10000000000LL)
            value = value * 10 + (*p - '0');
    if (negative)
        value = -value;
    return value < low ? low : value > high ? high : (INT32)value;
}

// Used when writing and when reading, so a count from either side cannot lead a loop past the
// entry arrays.
BYTE ChoiceCount(BYTE count) { return count > MS_CHOICES_MAX ? (BYTE)MS_CHOICES_MAX : count; }

// The printer's name and driver name, from PRINTER_INFO_2.
BOOL PrinterNames(HANDLE hPrinter, WCHAR (&printer)[PRINTER_KEY_NAME_CHARS], WCHAR (&driver)[MAX_PATH])
{
    DWORD size = 0;
    PRINTER_INFO_2W *info = ReadPrinterInfo2(hPrinter, &size);
    // Names that would not fit are refused rather than cut, because a shortened name would lead to
    // a different registry key.
    BOOL ok = info && info->pPrinterName && info->pDriverName &&
              lstrlenW(info->pPrinterName) < PRINTER_KEY_NAME_CHARS && lstrlenW(info->pDriverName) < MAX_PATH;
    if (ok) {
        lstrcpynW(printer, info->pPrinterName, PRINTER_KEY_NAME_CHARS);
        lstrcpynW(driver, info->pDriverName, MAX_PATH);
    }
    // The names point into this block, so it is freed only after they have been copied.
    if (info)
        LocalFree(info);
    return ok;
}

}  // namespace

void EncodeCacheTextBlock(const StoredTextCipher *cipher, const MiddleServerTextBlock *block, CachedTextBlock *cached)
{
    // Clears unused bytes as well, so the stored record holds no leftover memory.
    memset(cached, 0, sizeof *cached);
    PutText(cipher, block->DefaultText, cached->DefaultText, cached->DefaultLength);
    cached->Flag = block->Flag;
    PutText(cipher, block->Text, cached->Text, cached->TextLength);
    PutText(cipher, block->ShortText, cached->ShortText, cached->ShortTextLength);
    cached->CharClass = block->CharClass;
    cached->MinLength = block->MinLength;
    cached->Extra = block->Extra;
}

void DecodeCacheTextBlock(const StoredTextCipher *cipher, const CachedTextBlock *cached, MiddleServerTextBlock *block)
{
    memset(block, 0, sizeof *block);
    GetText(cipher, cached->DefaultText, cached->DefaultLength, block->DefaultText);
    block->Flag = cached->Flag;
    GetText(cipher, cached->Text, cached->TextLength, block->Text);
    GetText(cipher, cached->ShortText, cached->ShortTextLength, block->ShortText);
    block->CharClass = cached->CharClass;
    block->MinLength = cached->MinLength;
    block->Extra = cached->Extra;
}

void EncodeCacheChoiceList(const StoredTextCipher *cipher, const MiddleServerChoiceList *list, CachedChoiceList *cached)
{
    memset(cached, 0, sizeof *cached);
    cached->Count = ChoiceCount(list->Count);
    // Entries beyond the count stay zero from the memset; their zero lengths would read as empty
    // texts.
    for (BYTE i = 0; i < cached->Count; i++) {
        PutText(cipher, list->Entries[i].Key, cached->Entries[i].Key, cached->Entries[i].KeyLength);
        PutText(cipher, list->Entries[i].Text, cached->Entries[i].Text, cached->Entries[i].TextLength);
    }
}

void DecodeCacheChoiceList(const StoredTextCipher *cipher, const CachedChoiceList *cached, MiddleServerChoiceList *list)
{
    memset(list, 0, sizeof *list);
    // The count comes from the registry, so it is limited before the loop uses it.
    list->Count = ChoiceCount(cached->Count);
    for (BYTE i = 0; i < list->Count; i++) {
        GetText(cipher, cached->Entries[i].Key, cached->Entries[i].KeyLength, list->Entries[i].Key);
        GetText(cipher, cached->Entries[i].Text, cached->Entries[i].TextLength, list->Entries[i].Text);
    }
}

void EncodeCacheMultiChoice(const StoredTextCipher *cipher, const MiddleServerItem *item, CachedMultiChoice *cached)
{
    memset(cached, 0, sizeof *cached);
    cached->Count = ChoiceCount(item->MultiCount);
    // The names and the choices have separate counts; this one covers the names only, and
    // EncodeCacheChoiceList limits its own.
    for (BYTE i = 0; i < cached->Count; i++)
        PutText(cipher, item->MultiNames[i], cached->Names[i], cached->NameLengths[i]);
    cached->Flag = item->MultiFlag;
    EncodeCacheChoiceList(cipher, &item->MultiChoices, &cached->Choices);
}

void DecodeCacheMultiChoice(const StoredTextCipher *cipher, const CachedMultiChoice *cached, MiddleServerItem *item)
{
    item->MultiCount = ChoiceCount(cached->Count);
    // The item is not cleared as a whole here, so names beyond the count are cleared to keep an
    // earlier decoding from showing through.
    memset(item->MultiNames, 0, sizeof item->MultiNames);
    for (BYTE i = 0; i < item->MultiCount; i++)
        GetText(cipher, cached->Names[i], cached->NameLengths[i], item->MultiNames[i]);
    item->MultiFlag = cached->Flag;
    DecodeCacheChoiceList(cipher, &cached->Choices, &item->MultiChoices);
}

void EncodeCacheDateTime(const StoredTextCipher *cipher, const MiddleServerItem *item, CachedDateTime *cached)
{
    memset(cached, 0, sizeof *cached);
    // The year is kept as decimal text in part 0, which moves the six date texts up by one:
    // DateParts[0] goes to part 1 and DateParts[5] to part 6.
    PutNumber(cipher, item->DateYear, cached->Parts[0].Text, sizeof cached->Parts[0].Text, cached->Parts[0].Length);
    for (int i = 0; i < 6; i++)
        PutText(cipher, item->DateParts[i], cached->Parts[i + 1].Text, cached->Parts[i + 1].Length);
    cached->Kind = item->DateKind;
    cached->ShowDashes = item->DateShowDashes;
}

void DecodeCacheDateTime(const StoredTextCipher *cipher, const CachedDateTime *cached, MiddleServerItem *item)
{
    // The range is that of INT16, so the cast cannot change the value; a stored 40000 reads as
    // 32767.
    item->DateYear = (INT16)GetNumber(cipher, cached->Parts[0].Text, sizeof cached->Parts[0].Text,
                                      cached->Parts[0].Length, -32768, 32767);
    for (int i = 0; i < 6; i++)
        GetText(cipher, cached->Parts[i + 1].Text, cached->Parts[i + 1].Length, item->DateParts[i]);
    item->DateKind = cached->Kind;
    item->DateShowDashes = cached->ShowDashes;
}

void EncodeCacheYesNo(const StoredTextCipher *cipher, const MiddleServerItem *item, CachedYesNo *cached)
{
    memset(cached, 0, sizeof *cached);
    PutNumber(cipher, item->YesNoDefault, cached->Default.Text, sizeof cached->Default.Text, cached->Default.Length);
    PutText(cipher, item->YesNoFirst, cached->First, cached->FirstLength);
    PutText(cipher, item->YesNoSecond, cached->Second, cached->SecondLength);
}

void DecodeCacheYesNo(const StoredTextCipher *cipher, const CachedYesNo *cached, MiddleServerItem *item)
{
    // Any number other than 0 reads as 1, and an unreadable slot as 0.
    item->YesNoDefault = GetNumber(cipher, cached->Default.Text, sizeof cached->Default.Text, cached->Default.Length,
                                   INT_MIN, INT_MAX) != 0;
    GetText(cipher, cached->First, cached->FirstLength, item->YesNoFirst);
    GetText(cipher, cached->Second, cached->SecondLength, item->YesNoSecond);
}

void EncodeCacheItem(const StoredTextCipher *cipher, const MiddleServerItem *item, CachedItem *cached)
{
    memset(cached, 0, sizeof *cached);
    cached->ItemNumber = item->ItemNumber;
    PutText(cipher, item->Label, cached->Label, cached->LabelLength);
    PutText(cipher, item->Description, cached->Description, cached->DescriptionLength);
    PutText(cipher, item->Key, cached->Key, cached->KeyLength);
    cached->DisplayState = item->DisplayState;
    PutText(cipher, item->ShortText, cached->ShortText, cached->ShortTextLength);
    cached->InputState = item->InputState;
    cached->Type = item->Type;
    auto &v = cached->Value;
    // The type decides which form of Value is filled, and DecodeCacheItem must choose the same
    // form for it. An unlisted type stores only the common fields and leaves Value zero.
    switch (item->Type) {
    case MS_ITEM_TEXT:
        PutText(cipher, item->DefaultText, v.Text.Text, v.Text.Length);
        // Copies a run of adjacent fields starting at EntryKind, so their order and total size in
        // MiddleServerItem must match Extra. DecodeCacheItem copies them back the same way.
        memcpy(v.Text.Extra, &item->EntryKind, sizeof v.Text.Extra);   // kind, class, minimum, extra
        break;
    case MS_ITEM_NUMBER:
        // Only the default goes through the cipher as decimal text; the flags and limits beside it
        // are stored as plain values.
        PutNumber(cipher, item->NumberDefault, v.Number.Default, sizeof v.Number.Default, v.Number.DefaultLength);
        v.Number.Flag1 = item->NumberFlag1;
        v.Number.Flag2 = item->NumberFlag2;
        v.Number.Min = item->NumberMin;
        v.Number.Max = item->NumberMax;
        break;
    case MS_ITEM_YES_NO:
        EncodeCacheYesNo(cipher, item, &v.YesNo);
        break;
    case MS_ITEM_DATE_TIME:
        EncodeCacheDateTime(cipher, item, &v.DateTime);
        break;
    case MS_ITEM_NOTE:
        // A note shares the text form but does not use Extra, which stays zero.
        PutText(cipher, item->Note, v.Text.Text, v.Text.Length);
        break;
    case MS_ITEM_CHOICE:
        PutText(cipher, item->ChoiceDefaultKey, v.Choice.DefaultKey, v.Choice.DefaultKeyLength);
        v.Choice.Flag = item->ChoiceFlag;
        EncodeCacheChoiceList(cipher, &item->Choices, &v.Choice.Choices);
        break;
    case MS_ITEM_MULTI_CHOICE:
        EncodeCacheMultiChoice(cipher, item, &v.Multi);
        break;
    case MS_ITEM_TEXT_BLOCK_A:
        // Both block types use the same Block form; the stored type alone tells the reader which
        // member of the item to fill.
        EncodeCacheTextBlock(cipher, &item->TextBlockA, &v.Block);
        break;
    case MS_ITEM_TEXT_BLOCK_B:
        EncodeCacheTextBlock(cipher, &item->TextBlockB, &v.Block);
        break;
    default:
        break;
    }
}

void DecodeCacheItem(const StoredTextCipher *cipher, const CachedItem *cached, MiddleServerItem *item)
{
    // Members of the other types stay zero, so the caller finds data only where the type calls for
    // it.
    memset(item, 0, sizeof *item);
    item->ItemNumber = cached->ItemNumber;
    GetText(cipher, cached->Label, cached->LabelLength, item->Label);
    GetText(cipher, cached->Description, cached->DescriptionLength, item->Description);
    GetText(cipher, cached->Key, cached->KeyLength, item->Key);
    item->DisplayState = cached->DisplayState;
    GetText(cipher, cached->ShortText, cached->ShortTextLength, item->ShortText);
    item->InputState = cached->InputState;
    item->Type = cached->Type;
    const auto &v = cached->Value;
    switch (cached->Type) {
    case MS_ITEM_TEXT:
        GetText(cipher, v.Text.Text, v.Text.Length, item->DefaultText);
        memcpy(&item->EntryKind, v.Text.Extra, sizeof v.Text.Extra);
        break;
    case MS_ITEM_NUMBER:
        // The full INT32 range is allowed here; the stored minimum and maximum are handed on
        // without being applied to the default.
        item->NumberDefault = GetNumber(cipher, v.Number.Default, sizeof v.Number.Default, v.Number.DefaultLength,
                                        INT_MIN, INT_MAX);
        item->NumberFlag1 = v.Number.Flag1;
        item->NumberFlag2 = v.Number.Flag2;
        item->NumberMin = v.Number.Min;
        item->NumberMax = v.Number.Max;
        break;
    case MS_ITEM_YES_NO:
        DecodeCacheYesNo(cipher, &v.YesNo, item);
        break;
    case MS_ITEM_DATE_TIME:
        DecodeCacheDateTime(cipher, &v.DateTime, item);
        break;
    case MS_ITEM_NOTE:
        GetText(cipher, v.Text.Text, v.Text.Length, item->Note);
        break;
    case MS_ITEM_CHOICE:
        GetText(cipher, v.Choice.DefaultKey, v.Choice.DefaultKeyLength, item->ChoiceDefaultKey);
        item->ChoiceFlag = v.Choice.Flag;
        DecodeCacheChoiceList(cipher, &v.Choice.Choices, &item->Choices);
        break;
    case MS_ITEM_MULTI_CHOICE:
        DecodeCacheMultiChoice(cipher, &v.Multi, item);
        break;
    case MS_ITEM_TEXT_BLOCK_A:
        DecodeCacheTextBlock(cipher, &v.Block, &item->TextBlockA);
        break;
    case MS_ITEM_TEXT_BLOCK_B:
        DecodeCacheTextBlock(cipher, &v.Block, &item->TextBlockB);
        break;
    // An unknown type from the registry is kept as it is, with the common fields decoded and
    // nothing filled for its value.
    default:
        break;
    }
}

BOOL OpenMiddleServerKey(HANDLE hPrinter, HKEY *key)
{
    if (!key)
        return FALSE;
    *key = NULL;
    WCHAR printer[PRINTER_KEY_NAME_CHARS], driver[MAX_PATH], keyName[PRINTER_KEY_NAME_CHARS];
    WCHAR path[USER_KEY_PATH_CHARS];
    // The order matters: PrinterNames fills the name that ResolvePrinterKeyName looks up, and the
    // path needs both results. A path that would be cut counts as a failure, so no shortened key
    // is opened.
    if (!PrinterNames(hPrinter, printer, driver) || ResolvePrinterKeyName(printer, keyName) != ERROR_SUCCESS ||
        FAILED(StringCchPrintfW(path, USER_KEY_PATH_CHARS, kKeyFormat, g_VendorWord, driver, keyName)))
        return FALSE;
    // On TRUE the caller owns the key and must close it.
    return OpenUserRegKey(path, KEY_READ | KEY_WRITE, key) == ERROR_SUCCESS;
}

BOOL WriteMiddleServerCache(HANDLE hPrinter, INT32 stamp, const MiddleServerSetting *setting)
{
    if (!setting)
        return FALSE;
    // GPTR gives zeroed, fixed memory, so the pointer can be used directly and passed to
    // GlobalFree.
    MiddleServerCache *cache = (MiddleServerCache *)GlobalAlloc(GPTR, sizeof(MiddleServerCache));
    if (!cache)
        return FALSE;
    memcpy(cache->Magic, MS_CACHE_MAGIC, sizeof cache->Magic);
    cache->Version = MS_CACHE_VERSION;
    cache->Stamp = stamp;
    size_t name = strnlen(setting->Name, sizeof setting->Name);
    // A name that fills the field or more is cut by one byte, and the zeroed record supplies the
    // terminator.
    memcpy(cache->Name, setting->Name, name < sizeof cache->Name ? name : sizeof cache->Name - 1);
    cache->ItemCount = setting->ItemCount;
    // The header keeps the count as given, but only items within 0 to MS_ITEMS_MAX are encoded;
    // the reader applies the same bounds.
    INT32 items = setting->ItemCount < 0 ? 0 : setting->ItemCount > MS_ITEMS_MAX ? MS_ITEMS_MAX : setting->ItemCount;
    // Every slot is enciphered under one key, derived once.
    StoredTextCipher cipher;
    PrepareStoredTextCipher(hPrinter, &cipher);
    for (INT32 i = 0; i < items; i++)
        EncodeCacheItem(&cipher, &setting->Items[i], &cache->Items[i]);
    // The 32 is the size of the clear field and must equal the one used in ReadMiddleServerCache.
    PutStoredTextSlot(&cipher, setting->TrailingText, 32, cache->TrailingText, sizeof cache->TrailingText,
                      cache->TrailingLength);
    ReleaseStoredTextCipher(&cipher);
    HKEY key;
    BOOL ok = OpenMiddleServerKey(hPrinter, &key);
    if (ok) {
        ok = RegSetValueExW(key, kCacheValue, 0, REG_BINARY, (const BYTE *)cache, sizeof *cache) == ERROR_SUCCESS;
        RegCloseKey(key);
    }
    // The record also holds the name and numbers in the clear, so it is wiped before the block is
    // freed, whether or not the write succeeded.
    CryptoWipe(cache, sizeof *cache);
    GlobalFree(cache);
    return ok;
}

BOOL ReadMiddleServerCache(HANDLE hPrinter, INT32 *stamp, MiddleServerSetting *setting)
{
    HKEY key;
    if (!OpenMiddleServerKey(hPrinter, &key))
        return FALSE;
    MiddleServerCache *cache = (MiddleServerCache *)GlobalAlloc(GPTR, sizeof(MiddleServerCache));
    // Passes the room in and receives the stored size. A larger value makes the query fail and a
    // smaller one fails the comparison below, so only a record of exactly this size is accepted.
    DWORD size = sizeof(MiddleServerCache);
    // The tests run from left to right: the block must exist before the query fills it, and magic
    // and version are looked at only when the full size was read.
    BOOL valid = cache && RegQueryValueExW(key, kCacheValue, NULL, NULL, (LPBYTE)cache, &size) == ERROR_SUCCESS &&
                 size == sizeof(MiddleServerCache) && !memcmp(cache->Magic, MS_CACHE_MAGIC, sizeof cache->Magic) &&
                 cache->Version == MS_CACHE_VERSION;
    RegCloseKey(key);
    // Either output may be null, so a caller can ask for the stamp alone without any deciphering.
    // When the record is not valid, both outputs stay untouched.
    if (valid) {
        if (stamp)
            *stamp = cache->Stamp;
        if (setting) {
            memset(setting, 0, sizeof *setting);
            // Reads at most one byte less than the stored field, so a name without a terminator is
            // cut; the cleared setting ends it.
            memcpy(setting->Name, cache->Name, strnlen(cache->Name, sizeof cache->Name - 1));
            // The record tells only what it holds: a damaged count is held to 0..10.
            INT32 items = cache->ItemCount < 0 ? 0 : cache->ItemCount > MS_ITEMS_MAX ? MS_ITEMS_MAX : cache->ItemCount;
            setting->ItemCount = (INT16)items;
            StoredTextCipher cipher;
            PrepareStoredTextCipher(hPrinter, &cipher);
            for (INT32 i = 0; i < items; i++)
                DecodeCacheItem(&cipher, &cache->Items[i], &setting->Items[i]);
            GetStoredTextSlot(&cipher, cache->TrailingText, sizeof cache->TrailingText, cache->TrailingLength,
                              setting->TrailingText, 32);
            ReleaseStoredTextCipher(&cipher);
        }
    }
    if (cache) {
        // An invalid record is wiped too, as the query may already have filled the block.
        CryptoWipe(cache, sizeof *cache);
        GlobalFree(cache);
    }
    return valid;
}

void DeleteMiddleServerCache(HANDLE hPrinter)
{
    HKEY key;
    if (!OpenMiddleServerKey(hPrinter, &key))
        return;
    // Removes only the cached record; the reset flag and the key stay. A value that is already
    // absent needs no handling.
    RegDeleteValueW(key, kCacheValue);
    RegCloseKey(key);
}

void SetMiddleServerResetFlag(HANDLE hPrinter, DWORD value)
{
    HKEY key;
    if (!OpenMiddleServerKey(hPrinter, &key))
        return;
    // The old flag is removed and the key closed before the new value is written through a second
    // handle. If that second open fails, the flag stays absent rather than keeping its old value.
    RegDeleteValueW(key, kResetValue);
    RegCloseKey(key);
    if (!OpenMiddleServerKey(hPrinter, &key))
        return;
    RegSetValueExW(key, kResetValue, 0, REG_DWORD, (const BYTE *)&value, sizeof value);
    RegCloseKey(key);
}
