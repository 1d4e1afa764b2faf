// The middle server's login form as the device describes it (MiddleServerSetting), and its cache
// kept per user and printer in the registry value "ControlInfo" of
// "Software\<vendor>\<driver>\<printer>\Middle Server Setting", every text enciphered with the
// printer's stored-text cipher. "ResetFlag" beside it says whether the user's earlier inputs
// still belong to the cached form.
#pragma once

#include <windows.h>

#include "cipher.h"

#define MS_ITEMS_RECORD 100       // item slots of the device's record
#define MS_ITEMS_MAX 10           // items that are used and cached
#define MS_CHOICES_MAX 20         // entries of a choice list, names of a multiple choice

#define MS_CACHE_MAGIC "VZCI"
#define MS_CACHE_VERSION 31.09

enum MiddleServerItemType : BYTE {
    MS_ITEM_TEXT = 1,
    MS_ITEM_NUMBER = 2,
    MS_ITEM_YES_NO = 3,
    MS_ITEM_DATE_TIME = 4,
    MS_ITEM_NOTE = 5,
    MS_ITEM_CHOICE = 6,
    MS_ITEM_MULTI_CHOICE = 7,
    MS_ITEM_TEXT_BLOCK_A = 9,
    MS_ITEM_TEXT_BLOCK_B = 10,
};

#pragma pack(push, 1)

// ---- The device's record. Texts are UTF-8, zero-terminated within their fields when shorter.

typedef struct MiddleServerChoice {
    CHAR Key[32];
    CHAR Text[136];
} MiddleServerChoice;

typedef struct MiddleServerChoiceList {
    BYTE Count;                                   // at most MS_CHOICES_MAX
    MiddleServerChoice Entries[MS_CHOICES_MAX];
} MiddleServerChoiceList;
static_assert(sizeof(MiddleServerChoiceList) == 3361, "choice list is 3,361 bytes");

// The own block of the text items of types 9 and 10.
typedef struct MiddleServerTextBlock {
    CHAR DefaultText[256];
    BYTE Flag;
    CHAR Text[32];
    CHAR ShortText[16];
    BYTE CharClass;
    BYTE MinLength;
    BYTE Extra;
} MiddleServerTextBlock;
static_assert(sizeof(MiddleServerTextBlock) == 308, "text block is 308 bytes");

typedef struct MiddleServerItem {
    BYTE ItemNumber;
    CHAR Label[64];
    CHAR Description[256];
    CHAR Key[32];                 // identifies the item's input
    BYTE DisplayState;            // 2: not shown
    BYTE InputState;              // 1 required, 2 not shown, 3 required and marked, 4 read-only
    CHAR ShortText[8];
    BYTE Type;                    // MiddleServerItemType
    // type 1
    CHAR DefaultText[256];
    BYTE EntryKind;               // 1 plain edit, 2 password edit
    BYTE CharClass;
    BYTE MinLength;
    BYTE TextExtra;
    // type 2
    INT32 NumberDefault;
    BYTE NumberFlag1;
    BYTE NumberFlag2;
    BYTE NumberPad[2];
    INT32 NumberMin;
    INT32 NumberMax;
    // type 3
    BYTE YesNoDefault;            // 0 or 1
    CHAR YesNoFirst[32];
    CHAR YesNoSecond[32];
    BYTE YesNoPad;
    // type 4
    INT16 DateYear;
    CHAR DateParts[6][8];         // month, day, hour, minute, offset hours, offset minutes
    BYTE DateKind;                // 1 date and time, 2 date, 3 time, 4 date, time and offset
    BYTE DateShowDashes;          // 1: "--" in empty fields
    // type 5
    CHAR Note[256];
    // type 6
    CHAR ChoiceDefaultKey[32];
    BYTE ChoiceFlag;
    MiddleServerChoiceList Choices;
    // type 7
    BYTE MultiCount;              // at most MS_CHOICES_MAX
    CHAR MultiNames[MS_CHOICES_MAX][32];
    BYTE MultiFlag;
    MiddleServerChoiceList MultiChoices;
    // types 9 and 10
    MiddleServerTextBlock TextBlockA;
    MiddleServerTextBlock TextBlockB;
    BYTE Pad;
} MiddleServerItem;
static_assert(sizeof(MiddleServerItem) == 9028, "MiddleServerItem is 9,028 bytes");
static_assert(offsetof(MiddleServerItem, Type) == 363 && offsetof(MiddleServerItem, EntryKind) == 620 &&
                  offsetof(MiddleServerItem, NumberDefault) == 624 && offsetof(MiddleServerItem, NumberMin) == 632 &&
                  offsetof(MiddleServerItem, YesNoDefault) == 640 && offsetof(MiddleServerItem, DateYear) == 706 &&
                  offsetof(MiddleServerItem, DateKind) == 756 && offsetof(MiddleServerItem, Note) == 758 &&
                  offsetof(MiddleServerItem, ChoiceDefaultKey) == 1014 && offsetof(MiddleServerItem, Choices) == 1047 &&
                  offsetof(MiddleServerItem, MultiCount) == 4408 && offsetof(MiddleServerItem, MultiFlag) == 5049 &&
                  offsetof(MiddleServerItem, MultiChoices) == 5050 && offsetof(MiddleServerItem, TextBlockA) == 8411 &&
                  offsetof(MiddleServerItem, TextBlockB) == 8719,
              "MiddleServerItem layout");

typedef struct MiddleServerSetting {
    CHAR Name[32];                // ANSI
    INT16 ItemCount;              // as the device gives it; only the first MS_ITEMS_MAX are used
    BYTE Pad[2];
    MiddleServerItem Items[MS_ITEMS_RECORD];
    CHAR TrailingText[936];       // ANSI; the first 32 bytes are used
} MiddleServerSetting;
static_assert(sizeof(MiddleServerSetting) == 903772, "MiddleServerSetting is 903,772 bytes");
static_assert(offsetof(MiddleServerSetting, Items) == 36 && offsetof(MiddleServerSetting, TrailingText) == 902836,
              "MiddleServerSetting layout");

// ---- The cache. A text slot holds the enciphered text; its int16 stored length follows it.

typedef struct CachedChoice {
    CHAR Key[49];
    BYTE Pad1;
    BYTE KeyLength[2];
    CHAR Text[145];
    BYTE Pad2;
    BYTE TextLength[2];
} CachedChoice;

typedef struct CachedChoiceList {
    BYTE Count;
    BYTE Zero;
    CachedChoice Entries[MS_CHOICES_MAX];
} CachedChoiceList;
static_assert(sizeof(CachedChoiceList) == 4002, "cached choice list is 4,002 bytes");

// A text slot of 17 bytes with its length, as the date-time parts are kept.
typedef struct CachedShortText {
    CHAR Text[17];
    BYTE Pad;
    BYTE Length[2];
} CachedShortText;

typedef struct CachedLongText {       // types 1 and 5
    CHAR Text[401];
    BYTE Pad;
    BYTE Length[2];
    BYTE Extra[4];                    // type 1: entry kind, character class, minimum length, one more
} CachedLongText;

typedef struct CachedNumber {
    CHAR Default[33];                 // "%ld"
    BYTE Pad1;
    BYTE DefaultLength[2];
    BYTE Flag1;
    BYTE Flag2;
    BYTE Pad2[2];
    INT32 Min;
    INT32 Max;
} CachedNumber;

typedef struct CachedYesNo {
    CachedShortText Default;          // "%d"
    CHAR First[49];
    BYTE Pad1;
    BYTE FirstLength[2];
    CHAR Second[49];
    BYTE Pad2;
    BYTE SecondLength[2];
} CachedYesNo;

typedef struct CachedDateTime {
    CachedShortText Parts[7];         // year ("%d"), month, day, hour, minute, offset hours, minutes
    BYTE Kind;
    BYTE ShowDashes;
} CachedDateTime;

typedef struct CachedChoiceItem {
    CHAR DefaultKey[49];
    BYTE Pad1;
    BYTE DefaultKeyLength[2];
    BYTE Flag;
    BYTE Pad2;
    CachedChoiceList Choices;
} CachedChoiceItem;

typedef struct CachedMultiChoice {
    BYTE Count;
    CHAR Names[MS_CHOICES_MAX][49];
    BYTE Pad1;
    BYTE NameLengths[MS_CHOICES_MAX][2];
    BYTE Flag;
    BYTE Pad2;
    CachedChoiceList Choices;
} CachedMultiChoice;

typedef struct CachedTextBlock {
    CHAR DefaultText[401];
    BYTE Pad1;
    BYTE DefaultLength[2];
    BYTE Flag;
    BYTE Pad2;
    CHAR Text[49];
    BYTE Pad3;
    BYTE TextLength[2];
    CHAR ShortText[33];
    BYTE Pad4;
    BYTE ShortTextLength[2];
    BYTE CharClass;
    BYTE MinLength;
    BYTE Extra;
} CachedTextBlock;

typedef struct CachedItem {
    BYTE ItemNumber;
    CHAR Label[81];
    BYTE LabelLength[2];
    CHAR Description[273];
    BYTE Pad1;
    BYTE DescriptionLength[2];
    CHAR Key[49];
    BYTE Pad2;
    BYTE KeyLength[2];
    BYTE DisplayState;
    BYTE Pad3;
    CHAR ShortText[17];
    BYTE Pad4;
    BYTE ShortTextLength[2];
    BYTE InputState;
    BYTE Type;
    union {
        CachedLongText Text;          // types 1 and 5
        CachedNumber Number;
        CachedYesNo YesNo;
        CachedDateTime DateTime;
        CachedChoiceItem Choice;
        CachedMultiChoice Multi;
        CachedTextBlock Block;        // types 9 and 10
        BYTE Bytes[5028];
    } Value;
} CachedItem;
static_assert(sizeof(CachedItem) == 5464, "cached item is 5,464 bytes");
static_assert(offsetof(CachedItem, LabelLength) == 82 && offsetof(CachedItem, DescriptionLength) == 358 &&
                  offsetof(CachedItem, KeyLength) == 410 && offsetof(CachedItem, ShortText) == 414 &&
                  offsetof(CachedItem, InputState) == 434 && offsetof(CachedItem, Value) == 436,
              "cached item layout");
static_assert(offsetof(CachedNumber, Min) == 40 && offsetof(CachedYesNo, SecondLength) == 122 &&
                  offsetof(CachedDateTime, Kind) == 140 && offsetof(CachedChoiceItem, Choices) == 54 &&
                  offsetof(CachedMultiChoice, NameLengths) == 982 && offsetof(CachedMultiChoice, Choices) == 1024 &&
                  offsetof(CachedTextBlock, ShortTextLength) == 492 && offsetof(CachedTextBlock, Extra) == 496 &&
                  offsetof(CachedChoice, TextLength) == 198,
              "cached value layouts");

typedef struct MiddleServerCache {
    CHAR Magic[4];                    // MS_CACHE_MAGIC
    BYTE Zero1[4];
    double Version;                   // MS_CACHE_VERSION
    INT32 Stamp;                      // the device's middle-server stamp
    CHAR Name[32];                    // at most 31 characters, not enciphered
    INT16 ItemCount;                  // as received
    BYTE Zero2[2];
    CachedItem Items[MS_ITEMS_MAX];
    CHAR TrailingText[49];
    BYTE Pad;
    BYTE TrailingLength[2];
    BYTE Zero3[4];
} MiddleServerCache;
static_assert(sizeof(MiddleServerCache) == 54752, "the cache is 54,752 bytes");
static_assert(offsetof(MiddleServerCache, Items) == 56 && offsetof(MiddleServerCache, TrailingText) == 54696 &&
                  offsetof(MiddleServerCache, TrailingLength) == 54746,
              "cache layout");

#pragma pack(pop)

// A text slot of a stored record: the text of a source field (up to its terminator or the field's
// end, at most slotSize - 1 bytes) enciphered with the printer's stored-text cipher into the
// cleared slot, its int16 stored length beside it; a text that cannot be enciphered leaves the
// slot empty (length 0), never clear. Read back: at most field - 1 characters, terminated; a
// length outside the slot, a slot beyond 401 bytes or a form that does not decipher gives "".
void PutStoredTextSlot(HANDLE hPrinter, const CHAR *source, size_t field, CHAR *slot, size_t slotSize,
                       BYTE (&length)[2]);
void GetStoredTextSlot(HANDLE hPrinter, const CHAR *slot, size_t slotSize, const BYTE (&length)[2], CHAR *dest,
                       size_t field);
// The same under a stored-text cipher prepared once for many slots.
void PutStoredTextSlot(const StoredTextCipher *cipher, const CHAR *source, size_t field, CHAR *slot,
                       size_t slotSize, BYTE (&length)[2]);
void GetStoredTextSlot(const StoredTextCipher *cipher, const CHAR *slot, size_t slotSize, const BYTE (&length)[2],
                       CHAR *dest, size_t field);

// Item converters, under the stored-text cipher prepared once for the record; each clears its
// destination first. A type outside 1-7, 9 and 10 keeps only
// the common head. Counts beyond what the records hold are cut to it.
void EncodeCacheItem(const StoredTextCipher *cipher, const MiddleServerItem *item, CachedItem *cached);
void DecodeCacheItem(const StoredTextCipher *cipher, const CachedItem *cached, MiddleServerItem *item);
void EncodeCacheTextBlock(const StoredTextCipher *cipher, const MiddleServerTextBlock *block, CachedTextBlock *cached);
void DecodeCacheTextBlock(const StoredTextCipher *cipher, const CachedTextBlock *cached, MiddleServerTextBlock *block);
void EncodeCacheChoiceList(const StoredTextCipher *cipher, const MiddleServerChoiceList *list,
                           CachedChoiceList *cached);
void DecodeCacheChoiceList(const StoredTextCipher *cipher, const CachedChoiceList *cached,
                           MiddleServerChoiceList *list);
void EncodeCacheMultiChoice(const StoredTextCipher *cipher, const MiddleServerItem *item, CachedMultiChoice *cached);
void DecodeCacheMultiChoice(const StoredTextCipher *cipher, const CachedMultiChoice *cached, MiddleServerItem *item);
void EncodeCacheDateTime(const StoredTextCipher *cipher, const MiddleServerItem *item, CachedDateTime *cached);
void DecodeCacheDateTime(const StoredTextCipher *cipher, const CachedDateTime *cached, MiddleServerItem *item);
void EncodeCacheYesNo(const StoredTextCipher *cipher, const MiddleServerItem *item, CachedYesNo *cached);
void DecodeCacheYesNo(const StoredTextCipher *cipher, const CachedYesNo *cached, MiddleServerItem *item);

// Opens or creates the printer's "Middle Server Setting" key of the current user; 1 on success.
BOOL OpenMiddleServerKey(HANDLE hPrinter, HKEY *key);
// Writes the setting with the device's stamp as "ControlInfo"; FALSE when it cannot be stored.
BOOL WriteMiddleServerCache(HANDLE hPrinter, INT32 stamp, const MiddleServerSetting *setting);
// 1 when "ControlInfo" is a cache of this form (exact size, magic, version): the stamp goes to
// *stamp and, when a record is given, the record is cleared and filled from it. 0 otherwise,
// with nothing changed.
BOOL ReadMiddleServerCache(HANDLE hPrinter, INT32 *stamp, MiddleServerSetting *setting);
// Deletes "ControlInfo" when the key can be opened.
void DeleteMiddleServerCache(HANDLE hPrinter);
// Writes "ResetFlag" (REG_DWORD) anew.
void SetMiddleServerResetFlag(HANDLE hPrinter, DWORD value);
