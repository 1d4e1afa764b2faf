// Preset stores and a sheet's preset list on printers of the spooler stand-in: chunked values,
// damaged stores, the order, the current preset and applying presets.
#include <gtest/gtest.h>
#include <string.h>
#include <plat/platform.h>
#include <plat/spooler.h>
#include <winspool.h>
#include <memory>
#include <string>
#include <vector>
#include "devmode_test_util.h"
#include "disp_strings.h"
#include "es_store.h"
#include "model_defaults.h"
#include "oemdev_table.h"
#include "page_context.h"
#include "printer_user_key.h"
#include "sheet_session.h"
#include "test_support.h"
#include "ui_utils.h"

namespace {

const char kDriver[] = "TQDRLAV PCL XL";

// The prefix comes from the scope alone, zero for shared and nonzero for personal, so two presets
// of one name stay distinct when lists are compared as strings.
std::string Name(const EsPreset *p) { return (p->nScope ? "p:" : "s:") + U8(p->header.szName); }

// Follows the next links from the first record, so a comparison checks both the contents and the
// order, and a link lost while reordering shows up as a shorter result.
std::vector<std::string> Names(const EsPresetList *list)
{
    std::vector<std::string> out;
    for (const EsPreset *p = list->first; p; p = p->next)
        out.push_back(Name(p));
    return out;
}

// A record with a small document text.
EsPreset *Preset(const char *name, const std::string &text = "[OEMDEV]\r\nnCopies=2\r\n")
{
    // Zeroing the header leaves the restore flags, built-in mark and icon fields at 0. Tests that
    // need one of them set it on the returned record.
    EsPresetHeader h = {};
    h.dwMagic = ES_PRESET_MAGIC;
    h.dwVersion = ES_PRESET_VERSION;
    std::u16string n = W(name), t = W(text);
    lstrcpynW(h.szName, WP(n), 32);
    // The size is in bytes and leaves out the terminator: the default text has 21 characters, so
    // 42 bytes are passed. The caller owns the record and either frees it with LocalFree or hands
    // it to a list.
    return EsAllocPreset(&h, t.c_str(), (DWORD)(t.size() * sizeof(WCHAR)));
}

// A stored record as bytes: the header and its text.
std::vector<BYTE> Stored(const char *name, const std::string &text = "[OEMDEV]\r\nnCopies=2\r\n")
{
    EsPreset *p = Preset(name, text);
    // A stored record is the header followed directly by dwTextBytes bytes of text, with no
    // terminator or padding between records. The next record's place therefore depends on this
    // record's size field, which the damage tests rely on.
    std::vector<BYTE> out((BYTE *)&p->header, (BYTE *)&p->header + sizeof p->header);
    out.insert(out.end(), (BYTE *)p->pText, (BYTE *)p->pText + p->header.dwTextBytes);
    LocalFree(p);
    return out;
}

// Owns a list for one scope. EsFreePresetList releases the presets and LocalFree the list block
// itself, in that order, so a preset added to the list must not be freed by the test as well.
struct ListPtr {
    EsPresetList *list = EsNewPresetList();
    ~ListPtr()
    {
        EsFreePresetList(list);
        LocalFree(list);
    }
};

class EsStores : public ::testing::Test {
protected:
    std::unique_ptr<TestPrinter> printer;
    HANDLE h = NULL;

    void SetUp() override
    {
        // Spooler and registry are process-wide, so both are emptied before and after each test.
        // Otherwise values stored by one test would be read as presets or order entries by the
        // next.
        PlatSpoolerReset();
        PlatRegistryReset();
        ResetDispStrings();   // the built-in "Default" and "Untitled", as at attach
        printer.reset(new TestPrinter("Preset Printer", kDriver));
        h = printer->handle;
        ASSERT_TRUE(h);
    }
    void TearDown() override
    {
        // The printer goes first, while the spooler state its handle belongs to still exists. Only
        // then are the stores reset.
        printer.reset();
        PlatSpoolerReset();
        PlatRegistryReset();
    }
    DWORD Size(const wchar_t *value)
    {
        DWORD type = 0, need = 0;
        BYTE b = 0;
        // Asking with a zero-length buffer returns only the size needed. A value that holds data
        // gives ERROR_MORE_DATA. A missing value and an empty one both come out as 0, so a result
        // of 0 means that no data is stored.
        DWORD rc = GetPrinterDataW(h, (LPWSTR)value, &type, &b, 0, &need);
        return rc == ERROR_MORE_DATA || rc == ERROR_SUCCESS ? need : 0;
    }
    DWORD Count()
    {
        // The start value is one that no test expects, so a read that fails and leaves it alone is
        // not mistaken for a stored count of 0.
        DWORD n = 0xDEAD, type = 0, got = 0;
        GetPrinterDataW(h, (LPWSTR)L"EasySetDataCnt", &type, (LPBYTE)&n, sizeof n, &got);
        return n;
    }
    void Put(const wchar_t *value, DWORD type, const void *pv, DWORD cb)
    {
        // ASSERT_EQ leaves only this helper when it fails. The calling test is marked as failed
        // but runs on.
        ASSERT_EQ((DWORD)ERROR_SUCCESS, SetPrinterDataW(h, (LPWSTR)value, type, (LPBYTE)pv, cb));
    }
    std::u16string PrinterName() { return printer->name; }
};

TEST_F(EsStores, BlobsAreCutIntoValuesOfAtMost16384Bytes)
{
    // 40,000 bytes need two full values of 16,384 and a third of 7,232. 16,384 fits exactly into
    // one, and one byte more opens a second value holding 1 byte. The largest case comes first so
    // that the later, shorter writes have old values to remove.
    struct Case {
        size_t bytes;
        DWORD count;
        DWORD lastSize;
    } cases[] = {{40000, 3, 40000 - 2 * 16384}, {16384, 1, 16384}, {16385, 2, 1}, {0, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        // One byte more than is written keeps the vector non-empty, so data() is a real address in
        // the zero-byte case too.
        std::vector<BYTE> blob(c.bytes + 1, 0x5A);
        ASSERT_TRUE(EsWritePresetBlob(h, blob.data(), c.bytes));
        EXPECT_EQ(c.count, Count());
        if (c.count) {
            WCHAR last[32];
            // Values are numbered from 1 with four digits, so the number of the last value equals
            // the count.
            wsprintfW(last, L"EasySetData%04u", c.count);
            EXPECT_EQ(c.lastSize, Size((const wchar_t *)last));
        }
        // Values beyond the count are gone (after 40,000 bytes: values 2 and 3).
        for (DWORD n = c.count + 1; n <= 3; n++) {
            WCHAR next[32];
            wsprintfW(next, L"EasySetData%04u", n);
            EXPECT_EQ(0u, Size((const wchar_t *)next)) << n;
        }
    }
    // A list without shared presets stores none.
    ListPtr empty;
    ASSERT_TRUE(EsWriteSharedPresets(empty.list, h));
    EXPECT_EQ(0u, Count());
    EXPECT_EQ(0u, Size(L"EasySetData0001"));
}

TEST_F(EsStores, SharedAndPersonalPresetsReadBackInTheirScopes)
{
    ListPtr list;
    EsPreset *def = Preset("Default");
    // The kind, not the name, marks the Default preset. It joins the list as a shared preset here
    // but must be missing from what is read back.
    def->nKind = ES_KIND_DEFAULT;
    ASSERT_TRUE(EsAddPreset(list.list, def, ES_SCOPE_SHARED));
    // 20,000 characters are 40,000 bytes, so this one record runs across three stored values. It
    // reads back whole only if the values are joined before the records are split.
    ASSERT_TRUE(EsAddPreset(list.list, Preset("Report", std::string(20000, 'x')), ES_SCOPE_SHARED));
    ASSERT_TRUE(EsAddPreset(list.list, Preset("Memo"), ES_SCOPE_SHARED));
    ASSERT_TRUE(EsAddPreset(list.list, Preset("Report"), ES_SCOPE_PERSONAL));
    ASSERT_TRUE(EsWriteSharedPresets(list.list, h));
    EXPECT_EQ(3u, Count()) << "two presets of 40,000 bytes and more, without the Default preset";
    std::u16string name = PrinterName();
    // The personal store is found by vendor word, printer name and driver name together, so the
    // read below has to pass the same three.
    ASSERT_TRUE(EsWritePersonalPresets(list.list, g_VendorWord, WP(name), WP(W(kDriver))));

    ListPtr back;
    EsReadSharedPresets(h, back.list);
    EsReadPersonalPresets(g_VendorWord, WP(name), WP(W(kDriver)), back.list);
    EXPECT_EQ((std::vector<std::string>{"s:Report", "s:Memo", "p:Report"}), Names(back.list));
    EXPECT_EQ(std::string(20000, 'x'), U8(back.list->first->pText));
    // A shared and a personal preset of one name are two presets.
    EXPECT_NE(EsFindPreset(back.list, L"Report", ES_SCOPE_SHARED), EsFindPreset(back.list, L"Report", ES_SCOPE_PERSONAL));
    EXPECT_EQ(nullptr, EsFindPreset(back.list, L"Memo", ES_SCOPE_PERSONAL));
}

// Damaged stores give the presets before the damage, and nothing is read outside what was stored.
TEST_F(EsStores, DamagedStoresKeepTheEarlierPresets)
{
    std::vector<BYTE> good = Stored("One");
    std::vector<BYTE> two = Stored("Two");
    std::vector<BYTE> longText = Stored("Long");
    EsPresetHeader *lh = (EsPresetHeader *)longText.data();
    lh->dwTextBytes = 0x7FFFFFF0;   // far past the blob
    // An odd byte count cannot be a whole number of WCHARs: 42 becomes 41 here. The valid record
    // placed after it in the case below must not appear either, since its start can no longer be
    // worked out.
    std::vector<BYTE> odd = Stored("Odd");
    ((EsPresetHeader *)odd.data())->dwTextBytes -= 1;
    std::vector<BYTE> magic = Stored("Magic");
    ((EsPresetHeader *)magic.data())->dwMagic = 0x12345678;
    std::vector<BYTE> noNul = Stored("x");
    EsPresetHeader *nh = (EsPresetHeader *)noNul.data();
    // Fills all 32 characters and leaves no terminator. The reader gives up the last one to end
    // the name, so 31 are expected.
    for (WCHAR &c : nh->szName)
        c = L'A';
    // The count is the number of stored values, not of presets: several records share one value
    // here. The first two cases claim far more values than exist, and reading has to end at the
    // first missing one.
    struct Case {
        const char *what;
        DWORD count;
        std::vector<std::vector<BYTE>> records;
        std::vector<std::string> expected;
    } cases[] = {
        {"count 0xFFFFFFFF", 0xFFFFFFFF, {good, two}, {"s:One", "s:Two"}},
        {"count 0x40000", 0x40000, {good, two}, {"s:One", "s:Two"}},
        {"text past the blob", 1, {good, two, longText}, {"s:One", "s:Two"}},
        {"odd text size", 1, {good, odd, two}, {"s:One"}},
        {"bad magic mid-store", 1, {good, magic, two}, {"s:One"}},
        {"unterminated name", 1, {good, noNul}, {"s:One", "s:" + std::string(31, 'A')}},
        {"header cut short", 1, {good, std::vector<BYTE>(two.begin(), two.begin() + 500)}, {"s:One"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> blob;
        for (const auto &r : c.records)
            blob.insert(blob.end(), r.begin(), r.end());
        // The records are written by hand as a single value, so together they must stay within the
        // size of one value.
        ASSERT_LE(blob.size(), 16384u);
        Put(L"EasySetData0001", REG_BINARY, blob.data(), (DWORD)blob.size());
        Put(L"EasySetDataCnt", REG_DWORD, &c.count, sizeof c.count);
        ListPtr back;
        EsReadSharedPresets(h, back.list);
        EXPECT_EQ(c.expected, Names(back.list));
    }
}

TEST_F(EsStores, OrderPlacesNamedPresetsFirstAndSkipsWhatItCannotUse)
{
    ListPtr list;
    // The list starts as shared Default, X and Y, followed by a personal X. The same name in both
    // scopes shows that an order entry is matched by scope and name together.
    for (const char *n : {"Default", "X", "Y"})
        ASSERT_TRUE(EsAddPreset(list.list, Preset(n), ES_SCOPE_SHARED));
    ASSERT_TRUE(EsAddPreset(list.list, Preset("X"), ES_SCOPE_PERSONAL));
    std::u16string name = PrinterName(), driver = W(kDriver);
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, OpenPrinterUserKey(g_VendorWord, WP(name), WP(driver), NULL, TRUE, &key));
    // An order value is a scope digit, a comma and the name: "1,X" is the personal X and "0,Y" the
    // shared Y. The size passed counts the terminator as well, two bytes for each character.
    auto set = [&](const wchar_t *value, DWORD type, const std::u16string &text) {
        EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, (LPCWSTR)value, 0, type, (const BYTE *)text.c_str(),
                                                (DWORD)(text.size() + 1) * 2));
    };
    DWORD count = 6;
    RegSetValueExW(key, L"EasySetOrderCnt", 0, REG_DWORD, (const BYTE *)&count, sizeof count);
    set(L"EasySetOrder01", REG_SZ, u"1,X");
    set(L"EasySetOrder02", REG_SZ, u"0,Gone");   // a preset deleted since
    set(L"EasySetOrder03", REG_BINARY, u"0,X");  // not text
    set(L"EasySetOrder04", REG_SZ, u"0,Y");
    set(L"EasySetOrder05", REG_SZ, u"no comma");
    set(L"EasySetOrder06", REG_SZ, std::u16string(u"0,") + std::u16string(200, u'Z'));  // longer than read
    RegCloseKey(key);

    EsOrder order;
    EsReadOrder(g_VendorWord, WP(name), WP(driver), &order);
    // Values 1, 2 and 4 are usable. Reading does not compare entries with the list, so "Gone"
    // still counts here and is passed over only when the order is applied.
    ASSERT_EQ(3, order.count);
    EXPECT_EQ(1, order.entries[0].bPersonal);
    EXPECT_EQ("Gone", U8(order.entries[1].szName));
    EsApplyOrder(&order, list.list);
    // Personal X and shared Y move to the front as the order names them. Default and the shared X,
    // which it does not name, follow in their earlier sequence.
    EXPECT_EQ((std::vector<std::string>{"p:X", "s:Y", "s:Default", "s:X"}), Names(list.list));
    // Moving records must also repair the tail: the last pointer has to name the fourth record and
    // that record must end the chain, or a later append would lose presets or form a loop.
    EXPECT_EQ(nullptr, list.list->last->next);
    EXPECT_EQ(list.list->last, list.list->first->next->next->next);

    // Written back: four entries, the earlier fifth and sixth values gone.
    ASSERT_TRUE(EsWriteOrder(list.list, g_VendorWord, WP(name), WP(driver)));
    EsReadOrder(g_VendorWord, WP(name), WP(driver), &order);
    ASSERT_EQ(4, order.count);
    EXPECT_EQ("X", U8(order.entries[3].szName));
    EXPECT_EQ(0, order.entries[3].bPersonal);
    ASSERT_EQ(ERROR_SUCCESS, OpenPrinterUserKey(g_VendorWord, WP(name), WP(driver), NULL, FALSE, &key));
    DWORD type = 0, cb = 0;
    // The surplus value must really be deleted. A lower count alone would hide it from EsReadOrder
    // but leave it in the registry.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueExW(key, L"EasySetOrder05", NULL, &type, NULL, &cb));
    RegCloseKey(key);
}

TEST_F(EsStores, DefaultEasySetValue)
{
    const std::u16string text = u"[OEMDEV]\r\nnCopies=4\r\n[InterSheet1]\r\nInterSheetListName=\"Kept\"\r\n";
    Put(L"DefaultEasySet", REG_BINARY, text.c_str(), (DWORD)(text.size() * 2));
    EsPreset *p = EsReadDefaultPreset(h);
    ASSERT_TRUE(p);
    EXPECT_EQ(U8(EasySetDefaultName), U8(p->header.szName));
    EXPECT_EQ(1, p->header.wBuiltIn);
    std::string body = U8(p->pText);
    // The stored text has no name line, so the reader must have added one that agrees with the
    // name in the header. The list section stored with it has to survive that change.
    EXPECT_NE(std::string::npos, body.find("name=\"" + U8(EasySetDefaultName) + "\"")) << body;
    EXPECT_NE(std::string::npos, body.find("InterSheetListName=\"Kept\"")) << body;
    LocalFree(p);

    // An odd size, an empty value and one past the documents' cap give none.
    Put(L"DefaultEasySet", REG_BINARY, text.c_str(), (DWORD)(text.size() * 2 - 1));
    EXPECT_EQ(nullptr, EsReadDefaultPreset(h));
    Put(L"DefaultEasySet", REG_BINARY, text.c_str(), 0);
    EXPECT_EQ(nullptr, EsReadDefaultPreset(h));
    // Two bytes are one whole WCHAR beyond the cap.
    std::vector<BYTE> huge(INI_DOC_MAX_BYTES + 2, 0x20);
    Put(L"DefaultEasySet", REG_BINARY, huge.data(), (DWORD)huge.size());
    EXPECT_EQ(nullptr, EsReadDefaultPreset(h));
}

// A sheet of the printer with the sample model as the process's model.
class EsSheet : public EsStores {
protected:
    std::unique_ptr<SampleModelScope> sample;
    std::unique_ptr<UiCoreState> host{new UiCoreState()};
    std::unique_ptr<DevModeWorkBlock> block{new DevModeWorkBlock()};
    PageContext page = {};

    void SetUp() override
    {
        // The base set-up comes first because the printer handle it opens is copied into the host
        // below.
        EsStores::SetUp();
        sample.reset(new SampleModelScope());
        ASSERT_TRUE(sample->model);
        host->hPrinter = h;
        host->dwSheetKind = UI_SHEET_DOCUMENT;
        host->dwPermission = 1;
        host->pWorkBlock = block.get();
        // The page reaches the host, and through it the printer and work block. Working() and
        // Area() start from the page, so this wiring must be finished before the record is copied
        // and the lists are loaded.
        page.pHost = host.get();
        // The settings of a new sheet: the default record as the library's start-up completes it.
        InitDefaultRecords();
        // This completes the records that InitDefaultRecords has just filled, so the two calls
        // cannot change places, and the copy into the working record has to follow both.
        CompleteDefaultOemDev(sample->file.get(), sample->model.get(), NULL, NULL, NULL);
        memcpy(Working(), &g_DefaultOemDev, sizeof(OEMDEV));
        LoadSheetSessionLists(&page);
    }
    void TearDown() override
    {
        // The session lists are released while the page, the model and the printer still exist.
        // The set-up is undone in reverse.
        FreeSheetSessionLists(&page);
        sample.reset();
        EsStores::TearDown();
    }
    OEMDEV *Working() { return GetOEMDevPtr(&page); }
    SheetWorkArea *Area() { return GetSheetWorkArea(&page); }
    // A preset of the working settings with these restore flags, stored as the only shared one.
    void StoreShared(const char *name, const BYTE restore[ES_RESTORE_FLAGS])
    {
        ListPtr list;
        // The preset captures the working settings and session lists as they are now, so a test
        // sets these up before calling and changes them afterwards. Writing replaces the whole
        // shared store, which leaves this preset as the only one.
        EsPreset *p = EsPresetCreate((LPCWSTR)W(name).c_str(), NULL, restore, 0, 0, 0, h, Working(), &page);
        ASSERT_TRUE(p);
        ASSERT_TRUE(EsAddPreset(list.list, p, ES_SCOPE_SHARED));
        ASSERT_TRUE(EsWriteSharedPresets(list.list, h));
    }
    void SetState(BYTE state, const char *name)
    {
        Working()->byPresetState = state;
        // The name is copied without its terminator, so the zeros written here end it and also
        // remove the rest of a longer earlier name.
        memset(Working()->szPresetName, 0, sizeof Working()->szPresetName);
        std::u16string n = W(name);
        memcpy(Working()->szPresetName, n.c_str(), n.size() * 2);
    }
};

TEST_F(EsSheet, CurrentPresetFollowsTheStateAndName)
{
    static const BYTE kNone[ES_RESTORE_FLAGS] = {};
    StoreShared("Shared", kNone);
    std::u16string name = PrinterName(), driver = W(kDriver);
    ListPtr personal;
    ASSERT_TRUE(EsAddPreset(personal.list, Preset("Mine"), ES_SCOPE_PERSONAL));
    ASSERT_TRUE(EsWritePersonalPresets(personal.list, g_VendorWord, WP(name), WP(driver)));

    // The state picks the scope to search and the name picks the preset within it. A modified
    // state gives none even though the name exists, and the unlisted state 7 is searched as
    // shared. Cases with and without a match alternate on one list, so a current preset left over
    // from the case before would show.
    struct Case {
        BYTE state;
        const char *name;
        const char *current;   // null: none
    } cases[] = {
        {ES_STATE_SHARED, "Shared", "s:Shared"}, {ES_STATE_PERSONAL, "Mine", "p:Mine"},
        {ES_STATE_PERSONAL, "Shared", nullptr},  {ES_STATE_SHARED, "Deleted", nullptr},
        {ES_STATE_PERSONAL, "Deleted", nullptr}, {ES_STATE_MODIFIED, "Shared", nullptr},
        {ES_STATE_SHARED, "", nullptr},          {7, "Shared", "s:Shared"},
    };
    EsPresetList *list = EsLoadPresetList(&page);
    ASSERT_TRUE(list);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + c.name);
        SetState(c.state, c.name);
        EsSelectCurrent(&page, list, FALSE);
        EXPECT_EQ(c.current ? c.current : "none", list->current ? Name(list->current) : "none");
    }
    // A name filling its field without a terminator finds nothing and reads nothing beyond it.
    SetState(ES_STATE_SHARED, "");
    for (WCHAR &c : Working()->szPresetName)
        c = L'S';
    EsSelectCurrent(&page, list, FALSE);
    EXPECT_EQ(nullptr, list->current);
    // The default state needs no name: the preset is found by its kind.
    SetState(ES_STATE_DEFAULT, "");
    EsSelectCurrent(&page, list, FALSE);
    ASSERT_TRUE(list->current);
    EXPECT_EQ(ES_KIND_DEFAULT, list->current->nKind);
    EsFreePresetList(list);
    LocalFree(list);
}

TEST_F(EsSheet, ApplyingSetsTheStateAndRestoresTheFlaggedLists)
{
    // Only the flag at index 4 is set, the one for the per-page lists. The copies flag stays 0,
    // which is why the 5 copies saved below do not replace the later 1.
    static const BYTE kPerPage[ES_RESTORE_FLAGS] = {0, 0, 0, 0, 1, 0, 0, 0};
    lstrcpynW(Area()->pInterSheetLists[0]->InterSheetListName, L"Chapter", INTER_SHEET_NAME_CHARS);
    Working()->nCopies = 5;
    StoreShared("Five", kPerPage);
    ListPtr shared;
    EsReadSharedPresets(h, shared.list);
    ASSERT_TRUE(shared.list->first);

    // Changed settings and lists: applying brings both back and records the preset.
    Working()->nCopies = 1;
    lstrcpynW(Area()->pInterSheetLists[0]->InterSheetListName, L"Other", INTER_SHEET_NAME_CHARS);
    ASSERT_TRUE(EsApplyPreset(shared.list->first, &page));
    EXPECT_EQ(1, Working()->nCopies) << "copies are restored only with their flag";
    EXPECT_EQ("Chapter", U8(Area()->pInterSheetLists[0]->InterSheetListName));
    EXPECT_EQ(ES_STATE_SHARED, Working()->byPresetState);
    EXPECT_EQ("Five", U8(Working()->szPresetName));

    // The Default preset: state 0, no name, the printer default's output method.
    ListPtr def;
    // Once added, this preset belongs to the list, and the ListPtr frees it.
    EsPreset *d = EsPresetCreate(EasySetDefaultName, NULL, NULL, 1, 0, 0, h, &g_DefaultOemDev, NULL);
    ASSERT_TRUE(d);
    d->nKind = ES_KIND_DEFAULT;
    ASSERT_TRUE(EsAddPreset(def.list, d, ES_SCOPE_SHARED));
    // Adding 1 makes the working value differ from the printer default's, even where the byte
    // wraps from 255 to 0. Equality after applying therefore proves that the value was copied.
    Working()->nOutputMethod = (BYTE)(GetDefaultOEMDevPtr(&page)->nOutputMethod + 1);
    ASSERT_TRUE(EsApplyPreset(d, &page));
    EXPECT_EQ(ES_STATE_DEFAULT, Working()->byPresetState);
    EXPECT_EQ("", U8(Working()->szPresetName));
    EXPECT_EQ(GetDefaultOEMDevPtr(&page)->nOutputMethod, Working()->nOutputMethod);

    // A preset whose text cannot be read changes nothing.
    std::vector<BYTE> before((BYTE *)Working(), (BYTE *)Working() + sizeof(OEMDEV));
    // (an ANSI key whose text does not fit its field fails after the copies were read)
    EsPreset *bad = Preset("Bad", "[OEMDEV]\r\nnCopies=3\r\nWmkInfo.szKey=\"" + std::string(100, 'K') + "\"\r\n");
    ASSERT_TRUE(bad);
    // With the copies flag set, the readable nCopies=3 would reach the working record if settings
    // were applied line by line. The byte comparison below shows that nothing is written until the
    // whole text has been read.
    bad->header.byRestore[ES_RESTORE_COPIES] = 1;
    EXPECT_FALSE(EsApplyPreset(bad, &page));
    EXPECT_EQ(before, std::vector<BYTE>((BYTE *)Working(), (BYTE *)Working() + sizeof(OEMDEV)));
    LocalFree(bad);
}

// A stored preset applied keeps the fields the dialogs keep together: the unit it shows names the
// twin that leads, and the back margin is the front while it is the same.
TEST_F(EsSheet, ApplyingKeepsTwinsAndSidesTogether)
{
    Working()->bBindingSame = 1;
    // Unit 1 makes the inch value lead. 190 hundredths of an inch are 1.90 x 25.4 = 48.26 mm, so
    // the stored 10 is replaced by 48. The text gives no back margin, and bBindingSame copies 48
    // and 190 to it.
    EsPreset *inch = Preset("Inch", "[OEMDEV]\r\nbyBindingUnit=1\r\nnBindingUp=10\r\nnBindingUp_Inch=190\r\n");
    ASSERT_TRUE(inch);
    ASSERT_TRUE(EsApplyPreset(inch, &page));
    EXPECT_EQ(48, Working()->nBindingUp);
    EXPECT_EQ(190, Working()->nBindingUp_Inch);
    EXPECT_EQ(48, Working()->nBindingDown);
    EXPECT_EQ(190, Working()->nBindingDown_Inch);
    LocalFree(inch);
}

TEST_F(EsSheet, OpeningOnSettingsEqualToTheirPresetAppliesItAgain)
{
    static const BYTE kPerPage[ES_RESTORE_FLAGS] = {0, 0, 0, 0, 1, 0, 0, 0};
    lstrcpynW(Area()->pInterSheetLists[2]->InterSheetListName, L"Agenda", INTER_SHEET_NAME_CHARS);
    StoreShared("Meeting", kPerPage);
    SetState(ES_STATE_SHARED, "Meeting");
    // The list is renamed after the preset was stored, while the settings record still equals the
    // preset. Loading must then do more than select the preset: it applies it again and brings
    // "Agenda" back.
    lstrcpynW(Area()->pInterSheetLists[2]->InterSheetListName, L"Changed", INTER_SHEET_NAME_CHARS);
    EsPresetList *list = EsLoadPresetList(&page);
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->current);
    EXPECT_EQ("s:Meeting", Name(list->current));
    EXPECT_EQ("Agenda", U8(Area()->pInterSheetLists[2]->InterSheetListName));
    EXPECT_EQ(ES_KIND_DEFAULT, list->first->nKind);
    EsFreePresetList(list);
    LocalFree(list);

    // Settings changed since: no current preset, the lists stay.
    Working()->nNup = (BYTE)(Working()->nNup + 1);
    // The first load restored "Agenda", so the name has to be changed again to show that this load
    // leaves the lists alone.
    lstrcpynW(Area()->pInterSheetLists[2]->InterSheetListName, L"Changed", INTER_SHEET_NAME_CHARS);
    list = EsLoadPresetList(&page);
    ASSERT_TRUE(list);
    EXPECT_EQ(nullptr, list->current);
    EXPECT_EQ("Changed", U8(Area()->pInterSheetLists[2]->InterSheetListName));
    EsFreePresetList(list);
    LocalFree(list);
}

TEST_F(EsSheet, ExportedPresetReadsBackWithDefaultFlagsAndNoIcon)
{
    static const BYTE kAll[ES_RESTORE_FLAGS] = {1, 1, 1, 1, 1, 1, 1, 1};
    // Every flag and icon argument is nonzero, so the zeros expected after import cannot be values
    // carried through from the exported preset.
    EsPreset *p = EsPresetCreate(L"Export", L"Note", kAll, 1, 1, 3, h, Working(), &page);
    ASSERT_TRUE(p);
    // The parser takes a length in characters while the header holds bytes, hence the division by
    // 2.
    IniDoc *doc = IniDocParse(p->pText, p->header.dwTextBytes / 2);
    ASSERT_TRUE(doc);
    std::string dir = MakeTempDir("es_export");
    std::u16string path = WinPath(dir + "/export.zsf");
    ASSERT_TRUE(IniDocWriteFile(doc, WP(path)));
    IniDocFree(doc);
    LocalFree(p);

    // With no name given, the preset keeps the one written in the file. The second import below
    // passes a name, which must replace it in both the header and the text.
    EsPreset *back = EsPresetFromFile(WP(path), NULL, NULL);
    ASSERT_TRUE(back);
    EXPECT_EQ("Export", U8(back->header.szName));
    EXPECT_EQ("Note", U8(back->header.szComment));
    EXPECT_EQ(std::vector<BYTE>(ES_RESTORE_FLAGS, 0),
              std::vector<BYTE>(back->header.byRestore, back->header.byRestore + ES_RESTORE_FLAGS));
    EXPECT_EQ(0, back->header.wBuiltIn);
    EXPECT_EQ(0, back->header.wIconShown);
    EXPECT_EQ(0, back->header.wIconIndex);
    EXPECT_EQ(kDriver, U8(back->header.szModel));
    LocalFree(back);

    // Renamed on import: the text carries the new name.
    back = EsPresetFromFile(WP(path), L"Renamed", NULL);
    ASSERT_TRUE(back);
    EXPECT_EQ("Renamed", U8(back->header.szName));
    EXPECT_NE(std::string::npos, U8(back->pText).find("name=\"Renamed\""));
    LocalFree(back);
}

}  // namespace
