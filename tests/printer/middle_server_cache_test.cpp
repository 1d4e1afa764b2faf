// The middle-server setting cache: every item type through a write and a read with texts at their
// limits, the checks on the stored value (size, magic, version), damaged counts and lengths held
// to their records, the key of a connected printer, the reset flag, and no clear text stored.
#include <gtest/gtest.h>
#include <plat/registry.h>
#include <plat/spooler.h>
#include <string.h>
#include <winspool.h>

#include <memory>
#include <string>
#include <vector>

#include "cipher.h"
#include "middle_server_cache.h"
#include "pdd_reader.h"
#include "test_support.h"
#include "ui_utils.h"
#include "user_registry.h"

namespace {

// A zero-filled record of the device's size on the heap.
struct Setting {
    std::vector<BYTE> bytes = std::vector<BYTE>(sizeof(MiddleServerSetting), 0);
    // Both accessors view the vector's bytes as the record, so a test can edit fields by name and
    // also fill or compare the whole record as raw bytes.
    MiddleServerSetting *operator->() { return (MiddleServerSetting *)bytes.data(); }
    MiddleServerSetting *get() { return (MiddleServerSetting *)bytes.data(); }
};

// A UTF-8 text of exactly field - 1 bytes: Japanese characters, then ASCII from `tag`.
template <size_t F>
void Fill(CHAR (&field)[F], char tag)
{
    // The literal's 24 bytes are copied three at a time. The offset wraps at sizeof - 1, so the
    // terminating zero is not copied into a field.
    static const char kJapanese[] = "認証サーバー項目";   // 8 characters of 3 bytes
    memset(field, 0, F);
    size_t n = 0, at = 0;
    // Stopping at F - 2 leaves room for at least one tag byte. For F = 32 ten characters take 30
    // bytes and one tag follows; for F = 64 twenty take 60 and three tags follow. F must be at
    // least 2, because the subtraction is unsigned and would wrap.
    while (n + 3 <= F - 1 - 1) {
        memcpy(field + n, kJapanese + at, 3);
        at = (at + 3) % (sizeof kJapanese - 1);
        n += 3;
    }
    // The tags tell neighbouring fields apart, since their Japanese part is the same. The last
    // byte stays zero from the memset and ends the text.
    while (n < F - 1)
        field[n++] = tag;
}

// The count is stored as given, while the entries filled stop at the array's end. Each entry gets
// its own tag, so a swapped or shifted entry shows up in a comparison.
void FillChoices(MiddleServerChoiceList &list, BYTE count, char tag)
{
    list.Count = count;
    for (BYTE i = 0; i < count && i < MS_CHOICES_MAX; i++) {
        Fill(list.Entries[i].Key, (char)(tag + i));
        Fill(list.Entries[i].Text, (char)(tag + i));
    }
}

// One item of each cached type (and one of a type that keeps only its head), every text at its
// limit; only the fields of the item's own type are set.
void FillItems(MiddleServerSetting *s)
{
    // Type 8 stands last, at index 9. It has no case of its own in the switch below, so that item
    // gets only the fields common to all types. ItemCount is left to the caller.
    const BYTE types[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 8};
    for (int i = 0; i < 10; i++) {
        MiddleServerItem &it = s->Items[i];
        it.ItemNumber = (BYTE)(i + 1);
        Fill(it.Label, (char)('a' + i));
        Fill(it.Description, (char)('b' + i));
        Fill(it.Key, (char)('c' + i));
        Fill(it.ShortText, (char)('d' + i));
        it.DisplayState = 2;
        // Cycles through 1, 2, 3, 4 over the items.
        it.InputState = (BYTE)(1 + i % 4);
        it.Type = types[i];
        switch (it.Type) {
        case 1:
            Fill(it.DefaultText, 't');
            it.EntryKind = 2, it.CharClass = 5, it.MinLength = 8, it.TextExtra = 9;
            break;
        case 2:
            // The smallest 32-bit value is written as a subtraction because 2147483648 does not
            // fit an int literal. Together with NumberMax it takes the number fields to both ends
            // of their range.
            it.NumberDefault = -2147483647 - 1, it.NumberFlag1 = 1, it.NumberFlag2 = 7;
            it.NumberMin = -5, it.NumberMax = 2147483647;
            break;
        case 3:
            it.YesNoDefault = 1;
            Fill(it.YesNoFirst, 'y');
            Fill(it.YesNoSecond, 'n');
            break;
        case 4:
            // The lowest 16-bit value, which checks that the year keeps its sign on the way
            // through the cache.
            it.DateYear = -32768;
            for (auto &part : it.DateParts)
                Fill(part, '9');
            it.DateKind = 4, it.DateShowDashes = 1;
            break;
        case 5:
            Fill(it.Note, 'o');
            break;
        case 6:
            Fill(it.ChoiceDefaultKey, 'k');
            it.ChoiceFlag = 3;
            FillChoices(it.Choices, MS_CHOICES_MAX, 'A');
            break;
        case 7:
            it.MultiCount = MS_CHOICES_MAX;
            for (int k = 0; k < MS_CHOICES_MAX; k++)
                Fill(it.MultiNames[k], (char)('A' + k));
            it.MultiFlag = 6;
            // Lower-case tags keep these entries distinct from MultiNames, which uses upper-case
            // ones.
            FillChoices(it.MultiChoices, MS_CHOICES_MAX, 'a');
            break;
        case 9:
        case 10: {
            // Types 9 and 10 use the same block layout in two different members, so one body fills
            // whichever belongs to the item.
            MiddleServerTextBlock &b = it.Type == 9 ? it.TextBlockA : it.TextBlockB;
            Fill(b.DefaultText, 'x');
            Fill(b.Text, 'y');
            Fill(b.ShortText, 'z');
            b.Flag = 1, b.CharClass = 2, b.MinLength = 3, b.Extra = 4;
            break;
        }
        default:
            break;
        }
    }
}

// Every test starts with an empty registry and spooler, loaded cipher settings and one open
// printer. The settings must be loaded and the printer opened before SetUIAesKeyInfo is called
// with its handle; the cache functions are used only after that.
class MiddleServerCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatRegistryReset();
        PlatSpoolerReset();
        // The sample model's cipher settings: stored texts enciphered with AES.
        std::u16string zpd = DriverFileW("TQDRLAVD.ZPD");
        PddFile *file = PddOpen(WP(zpd));
        ASSERT_NE(nullptr, file);
        LoadEncryptionSettings(file);
        PddClose(file);
        ASSERT_EQ(CIPHER_KIND_AES, GetCipherSettings()->EncryptionKind);
        printer_ = Add(L"Middle Server Printer");
        SetUIAesKeyInfo(printer_);
    }
    void TearDown() override
    {
        // Handles are closed before the spooler is reset. The list also holds printers that a test
        // added itself.
        for (HANDLE h : opened_)
            ClosePrinter(h);
        PlatSpoolerReset();
        PlatRegistryReset();
    }

    HANDLE Add(LPCWSTR name)
    {
        // The setup record only points at this string, so it has to live until PlatAddPrinter
        // returns.
        std::u16string dir = DriverDirW();
        PlatPrinterSetup setup = {};
        setup.printerName = name;
        setup.driverName = L"MS Cache Driver";
        setup.driverDirectory = WP(dir);
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a handle.
        EXPECT_TRUE(PlatAddPrinter(&setup));
        HANDLE h = NULL;
        EXPECT_TRUE(OpenPrinterW((LPWSTR)name, &h, NULL));
        opened_.push_back(h);
        return h;
    }

    // The stored "ControlInfo" bytes, and a value put in their place.
    std::vector<BYTE> Stored(HANDLE h)
    {
        HKEY key;
        EXPECT_TRUE(OpenMiddleServerKey(h, &key));
        // The 16 spare bytes let a value slightly longer than the record be read with its real
        // size, instead of failing for lack of room.
        std::vector<BYTE> data(sizeof(MiddleServerCache) + 16);
        DWORD size = (DWORD)data.size(), type = 0;
        // A failed query, such as for a missing value, gives an empty vector. The result alone
        // therefore does not tell a missing value from one of zero length.
        if (RegQueryValueExW(key, L"ControlInfo", NULL, &type, data.data(), &size) != ERROR_SUCCESS)
            size = 0;
        RegCloseKey(key);
        data.resize(size);
        return data;
    }
    void Store(HANDLE h, const std::vector<BYTE> &data)
    {
        HKEY key;
        ASSERT_TRUE(OpenMiddleServerKey(h, &key));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"ControlInfo", 0, REG_BINARY, data.data(), (DWORD)data.size()));
        RegCloseKey(key);
    }
    // The pointer refers to the vector's own bytes, so edits through it change what Store writes
    // next. It holds only until the vector is resized.
    MiddleServerCache *AsCache(std::vector<BYTE> &data) { return (MiddleServerCache *)data.data(); }

    HANDLE printer_ = NULL;
    std::vector<HANDLE> opened_;
};

TEST_F(MiddleServerCacheTest, EveryItemTypeRoundTrips)
{
    Setting source;
    // Exactly 31 bytes are copied; the terminator comes from the zero-filled record.
    memcpy(source->Name, "Login form with a 31-char name!", 31);
    source->ItemCount = 10;
    FillItems(source.get());
    memcpy(source->TrailingText, "0123456789abcdefghijklmnopqrstu", 31);
    // The four bytes of the stamp all differ, so a truncated or reordered stamp would be noticed.
    ASSERT_TRUE(WriteMiddleServerCache(printer_, 0x12345678, source.get()));
    EXPECT_EQ(sizeof(MiddleServerCache), Stored(printer_).size());

    Setting read;
    memset(read.bytes.data(), 0xCD, read.bytes.size());   // the reader clears the record first
    INT32 stamp = 0;
    ASSERT_EQ(1, ReadMiddleServerCache(printer_, &stamp, read.get()));
    EXPECT_EQ(0x12345678, stamp);
    for (int i = 0; i < 10; i++) {
        SCOPED_TRACE(testing::Message() << "item " << i << " type " << (int)source->Items[i].Type);
        MiddleServerItem expected = source->Items[i];
        if (expected.Type == 8) {
            // A type the cache does not know keeps only its head.
            MiddleServerItem head = {};
            // Copies the fields declared ahead of DefaultText and leaves the type's own part zero,
            // which is what the reader is expected to return for type 8.
            memcpy(&head, &expected, offsetof(MiddleServerItem, DefaultText));
            expected = head;
        }
        // Comparing whole items also covers the bytes behind each terminator and the fields of
        // other types, which the reader must leave zero.
        EXPECT_EQ(0, memcmp(&expected, &read->Items[i], sizeof expected));
    }
    EXPECT_EQ(0, memcmp(source.bytes.data(), read.bytes.data(), offsetof(MiddleServerSetting, Items)));
    EXPECT_EQ(std::string(source->TrailingText), std::string(read->TrailingText));
    // Nothing else of the record is set: the unused items and the rest of the trailing field.
    const size_t trailing = offsetof(MiddleServerSetting, TrailingText);
    // Starts at the first unused item and skips the 32 bytes that hold the trailing text and its
    // terminator, already compared above.
    for (size_t b = offsetof(MiddleServerSetting, Items[10]); b < read.bytes.size(); b++)
        if (read.bytes[b] && (b < trailing || b >= trailing + 32))
            FAIL() << "byte " << b << " set";

    // A stamp alone, without a record.
    stamp = 0;
    // The record pointer is optional, and so is the stamp pointer in other tests. With both null
    // the call just tells whether a valid cache exists.
    EXPECT_EQ(1, ReadMiddleServerCache(printer_, &stamp, NULL));
    EXPECT_EQ(0x12345678, stamp);
}

// Texts that fill their field without a terminator must be shortened to leave room for one, and
// must not run on into the next field.
TEST_F(MiddleServerCacheTest, WholeFieldTextsComeBackCutByOne)
{
    Setting source;
    source->ItemCount = 2;
    MiddleServerItem &text = source->Items[0];
    text.Type = 6;
    memset(text.Label, 'L', sizeof text.Label);                 // no terminator in the field
    memset(text.Description, 'D', sizeof text.Description);
    memset(text.ChoiceDefaultKey, 'K', sizeof text.ChoiceDefaultKey);
    text.Choices.Count = 1;
    memset(text.Choices.Entries[0].Text, 'C', sizeof text.Choices.Entries[0].Text);
    MiddleServerItem &block = source->Items[1];
    block.Type = 10;
    memset(block.TextBlockB.DefaultText, 'T', sizeof block.TextBlockB.DefaultText);
    memset(block.TextBlockB.ShortText, 'S', sizeof block.TextBlockB.ShortText);
    memset(source->TrailingText, 'R', sizeof source->TrailingText);
    memset(source->Name, 'N', sizeof source->Name);
    ASSERT_TRUE(WriteMiddleServerCache(printer_, 1, source.get()));
    Setting read;
    ASSERT_EQ(1, ReadMiddleServerCache(printer_, NULL, read.get()));
    const MiddleServerItem &a = read->Items[0], &b = read->Items[1];
    EXPECT_EQ(std::string(63, 'L'), std::string(a.Label));
    EXPECT_EQ(std::string(255, 'D'), std::string(a.Description));
    EXPECT_EQ(std::string(31, 'K'), std::string(a.ChoiceDefaultKey));
    EXPECT_EQ(std::string(135, 'C'), std::string(a.Choices.Entries[0].Text));
    EXPECT_EQ(std::string(255, 'T'), std::string(b.TextBlockB.DefaultText));
    EXPECT_EQ(std::string(15, 'S'), std::string(b.TextBlockB.ShortText));
    // At most 31 bytes of the trailing text come back, in line with the 32 bytes the round-trip
    // test allows for it.
    EXPECT_EQ(std::string(31, 'R'), std::string(read->TrailingText));
    EXPECT_EQ(std::string(31, 'N'), std::string(read->Name));
}

TEST_F(MiddleServerCacheTest, ItemCountsBeyondTenAndBelowZero)
{
    // The count goes in as is and is limited on reading: 12 gives 10, and -1 gives 0.
    const struct {
        INT16 count;
        INT16 decoded;
    } cases[] = {{12, 10}, {10, 10}, {3, 3}, {0, 0}, {-1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        Setting source;
        source->ItemCount = c.count;
        // Twelve items are labelled whatever the count, so an item decoded beyond the limit would
        // show its label.
        for (int i = 0; i < 12; i++) {
            source->Items[i].Type = 5;
            Fill(source->Items[i].Label, (char)('a' + i));
        }
        ASSERT_TRUE(WriteMiddleServerCache(printer_, 7, source.get()));
        std::vector<BYTE> stored = Stored(printer_);
        ASSERT_EQ(sizeof(MiddleServerCache), stored.size());
        EXPECT_EQ(c.count, AsCache(stored)->ItemCount);   // the header keeps the count as received
        Setting read;
        ASSERT_EQ(1, ReadMiddleServerCache(printer_, NULL, read.get()));
        EXPECT_EQ(c.decoded, read->ItemCount);
        // With a count of 3, labels 0 to 2 come back and 3 to 11 are empty.
        for (int i = 0; i < 12; i++)
            EXPECT_EQ(i < c.decoded ? std::string(source->Items[i].Label) : std::string(), std::string(read->Items[i].Label))
                << i;
    }
}

TEST_F(MiddleServerCacheTest, ForeignValuesAreIgnored)
{
    Setting source;
    source->ItemCount = 1;
    source->Items[0].Type = 1;
    ASSERT_TRUE(WriteMiddleServerCache(printer_, 5, source.get()));
    // Each case starts from this valid value and changes one thing, so a rejection can only come
    // from that change.
    std::vector<BYTE> good = Stored(printer_);
    std::vector<std::pair<const char *, std::vector<BYTE>>> cases;
    std::vector<BYTE> v = good;
    AsCache(v)->Version = 31.1;
    cases.push_back({"version 31.1", v});
    v = good;
    // The difference of 1e-12 is far above the spacing of doubles near 31, about 4e-15, so the sum
    // is a different number. A comparison with a tolerance would wrongly accept it.
    AsCache(v)->Version = 31.09 + 1e-12;
    cases.push_back({"version near 31.09", v});
    v = good;
    memcpy(AsCache(v)->Magic, "VZCJ", 4);
    cases.push_back({"magic", v});
    // The size must match exactly: one byte less or one byte more is refused even though the
    // header is intact.
    cases.push_back({"one byte short", std::vector<BYTE>(good.begin(), good.end() - 1)});
    v = good;
    v.push_back(0);
    cases.push_back({"one byte long", v});
    cases.push_back({"empty", std::vector<BYTE>()});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        Store(printer_, c.second);
        Setting read;
        // The pattern shows that a refused value leaves the caller's record and stamp untouched.
        // The record is cleared only once the value has been accepted.
        memset(read.bytes.data(), 0x5A, read.bytes.size());
        INT32 stamp = -99;
        EXPECT_EQ(0, ReadMiddleServerCache(printer_, &stamp, read.get()));
        EXPECT_EQ(-99, stamp);
        EXPECT_EQ(std::vector<BYTE>(read.bytes.size(), 0x5A), read.bytes);
    }
    DeleteMiddleServerCache(printer_);
    EXPECT_TRUE(Stored(printer_).empty());
    EXPECT_EQ(0, ReadMiddleServerCache(printer_, NULL, NULL));
}

// The stored header, counts and lengths are altered directly in the registry value, and the reader
// must keep to its arrays and slots whatever they say.
TEST_F(MiddleServerCacheTest, DamagedCountsAndLengthsStayInsideTheRecords)
{
    Setting source;
    source->ItemCount = 3;
    FillItems(source.get());
    // FillItems gave the first three items types 1, 2 and 3. They are changed so that a choice
    // list, a multiple choice and a text item all fall within a count of 3.
    source->Items[0].Type = 6;   // choices
    FillChoices(source->Items[0].Choices, MS_CHOICES_MAX, 'A');
    source->Items[1].Type = 7;   // multiple choice
    source->Items[1].MultiCount = MS_CHOICES_MAX;
    for (int k = 0; k < MS_CHOICES_MAX; k++)
        Fill(source->Items[1].MultiNames[k], (char)('A' + k));
    FillChoices(source->Items[1].MultiChoices, MS_CHOICES_MAX, 'a');
    source->Items[2].Type = 1;
    ASSERT_TRUE(WriteMiddleServerCache(printer_, 9, source.get()));
    std::vector<BYTE> good = Stored(printer_);

    const struct {
        const char *what;
        INT16 itemCount;
        BYTE choices, multi;
        // Zero means that the stored length is left as written, so the table cannot express a
        // damaged length of zero.
        INT16 labelLength, descriptionLength;
        INT16 expectItems;
        BYTE expectChoices, expectMulti;
    } cases[] = {
        {"count 30000", 30000, 20, 20, 0, 0, 10, 20, 20},
        {"count -1", -1, 20, 20, 0, 0, 0, 0, 0},
        {"255 choices", 3, 255, 255, 0, 0, 3, 20, 20},
        {"label length -1", 3, 20, 20, -1, 0, 3, 20, 20},
        {"label length 500", 3, 20, 20, 500, 0, 3, 20, 20},
        {"lengths 82 and 274", 3, 20, 20, 82, 274, 3, 20, 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps one case's damage out of the next.
        std::vector<BYTE> v = good;
        MiddleServerCache *cache = AsCache(v);
        cache->ItemCount = c.itemCount;
        cache->Items[0].Value.Choice.Choices.Count = c.choices;
        cache->Items[1].Value.Multi.Count = c.multi;
        // A multiple-choice item carries two counts, one for its names and one for its choices,
        // and both are damaged because each is limited separately.
        cache->Items[1].Value.Multi.Choices.Count = c.multi;
        if (c.labelLength) {
            // The length is stored as two bytes, low byte first. 500 is 0x01F4 and becomes F4 01;
            // -1 becomes FF FF.
            cache->Items[2].LabelLength[0] = (BYTE)(c.labelLength & 0xFF);
            cache->Items[2].LabelLength[1] = (BYTE)((c.labelLength >> 8) & 0xFF);
        }
        if (c.descriptionLength) {
            cache->Items[2].DescriptionLength[0] = (BYTE)(c.descriptionLength & 0xFF);
            cache->Items[2].DescriptionLength[1] = (BYTE)((c.descriptionLength >> 8) & 0xFF);
        }
        Store(printer_, v);
        Setting read;
        ASSERT_EQ(1, ReadMiddleServerCache(printer_, NULL, read.get()));
        EXPECT_EQ(c.expectItems, read->ItemCount);
        // With a count of -1 no item is decoded, so there is nothing further to compare.
        if (c.expectItems < 3)
            continue;
        EXPECT_EQ(c.expectChoices, read->Items[0].Choices.Count);
        EXPECT_EQ(c.expectMulti, read->Items[1].MultiCount);
        EXPECT_EQ(c.expectMulti, read->Items[1].MultiChoices.Count);
        // Entry 19 is the last one, so a count cut from 255 to 20 must still deliver the whole
        // list.
        EXPECT_EQ(std::string(source->Items[0].Choices.Entries[19].Text), std::string(read->Items[0].Choices.Entries[19].Text));
        // A length outside its slot empties that text only.
        const MiddleServerItem &third = read->Items[2];
        EXPECT_EQ(c.labelLength ? std::string() : std::string(source->Items[2].Label), std::string(third.Label));
        EXPECT_EQ(c.descriptionLength ? std::string() : std::string(source->Items[2].Description),
                  std::string(third.Description));
        // The key of the same item still decodes, so a bad length does not spoil the texts beside
        // it.
        EXPECT_EQ(std::string(source->Items[2].Key), std::string(third.Key));
    }
}

TEST_F(MiddleServerCacheTest, NoClearTextIsStored)
{
    Setting source;
    source->ItemCount = 1;
    MiddleServerItem &it = source->Items[0];
    it.Type = 1;
    strcpy(it.Label, "PlainLabelText");
    strcpy(it.Description, "部門コードを入力");
    strcpy(it.DefaultText, "DefaultSecret");
    strcpy(source->TrailingText, "TrailingClear");
    ASSERT_TRUE(WriteMiddleServerCache(printer_, 3, source.get()));
    std::vector<BYTE> stored = Stored(printer_);
    // Built from a range, the string keeps embedded zero bytes, so the search covers the whole
    // value and does not stop at the first zero.
    std::string raw(stored.begin(), stored.end());
    // For the label and the description only the beginning is searched for, so a partly readable
    // text would be found too.
    for (const char *clear : {"PlainLabel", "部門コード", "DefaultSecret", "TrailingClear"})
        EXPECT_EQ(std::string::npos, raw.find(clear)) << clear;
    Setting read;
    // Reading the texts back shows that they were stored in another form and not simply dropped.
    ASSERT_EQ(1, ReadMiddleServerCache(printer_, NULL, read.get()));
    EXPECT_EQ("PlainLabelText", std::string(read->Items[0].Label));
    EXPECT_EQ("部門コードを入力", std::string(read->Items[0].Description));
}

TEST_F(MiddleServerCacheTest, ConnectedPrinterKeyAndResetFlag)
{
    // The name \\srv\q is that of a connected printer. In the key path its leading backslashes are
    // dropped, and server and share become two nested subkeys.
    HANDLE connected = Add(L"\\\\srv\\q");
    Setting source;
    source->ItemCount = 1;
    source->Items[0].Type = 5;
    strcpy(source->Items[0].Note, "note");
    ASSERT_TRUE(WriteMiddleServerCache(connected, 4, source.get()));
    SetMiddleServerResetFlag(connected, 1);

    std::u16string path = u"Software\\" + std::u16string((const char16_t *)g_VendorWord) +
                          u"\\MS Cache Driver\\srv\\q\\Middle Server Setting";
    HKEY key;
    // The key is opened by its spelled-out path and not through OpenMiddleServerKey, so the
    // location itself is checked.
    ASSERT_EQ(ERROR_SUCCESS, OpenUserRegKey(WP(path), KEY_READ, &key)) << U8(WP(path));
    // The flag starts at 7, a value neither call stores, so a query that wrote nothing could not
    // pass.
    DWORD type = 0, size = 0, flag = 7;
    // Without a data buffer the query returns only the type and the size.
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, L"ControlInfo", NULL, &type, NULL, &size));
    EXPECT_EQ((DWORD)REG_BINARY, type);
    EXPECT_EQ(sizeof(MiddleServerCache), size);
    // The previous query left the record's size here, so it must be set to the flag's own size
    // before the next read.
    size = sizeof flag;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, L"ResetFlag", NULL, &type, (LPBYTE)&flag, &size));
    EXPECT_EQ((DWORD)REG_DWORD, type);
    EXPECT_EQ(1u, flag);
    RegCloseKey(key);

    SetMiddleServerResetFlag(connected, 0);
    ASSERT_EQ(ERROR_SUCCESS, OpenUserRegKey(WP(path), KEY_READ, &key));
    size = sizeof flag;
    // The query must still succeed after clearing: the flag is stored as 0 and its value is not
    // removed.
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, L"ResetFlag", NULL, &type, (LPBYTE)&flag, &size));
    EXPECT_EQ(0u, flag);
    RegCloseKey(key);

    // The other printer's cache is apart.
    EXPECT_EQ(0, ReadMiddleServerCache(printer_, NULL, NULL));
    EXPECT_EQ(1, ReadMiddleServerCache(connected, NULL, NULL));
}

} // namespace
