// Settings documents with their list and device sections: a stored preset expanded, full
// documents written and read back, the restore flags, missing keys and hostile counts.
#include <gtest/gtest.h>
#include <string.h>
#include <plat/platform.h>
#include <plat/spooler.h>
#include <memory>
#include <string>
#include <vector>
#include "choice_tables.h"
#include "devmode_test_util.h"
#include "model_build.h"
#include "model_defaults.h"
#include "oemdev_table.h"
#include "settings_doc.h"
#include "test_support.h"

namespace {

// The string is returned by value, so a pointer taken from its c_str() is good only while the
// result lives: to the end of the statement for a temporary, longer only for a named string.
std::u16string Wide(const std::string &s) { return W(s); }

// Lets unique_ptr release a document through IniDocFree. unique_ptr calls its deleter only for a
// non-null pointer, so a failed parse needs no check here.
struct DocCloser {
    void operator()(IniDoc *d) const { IniDocFree(d); }
};
using DocPtr = std::unique_ptr<IniDoc, DocCloser>;

DocPtr Parse(const std::string &text)
{
    // The named string keeps the characters alive during the parse, and the length goes along in
    // characters, not bytes. The string is gone on return, so the callers count on a document that
    // no longer needs the source text.
    std::u16string w = Wide(text);
    return DocPtr(IniDocParse((LPCWSTR)w.c_str(), w.size()));
}

std::string Text(const IniDoc *doc)
{
    size_t cb = 0;
    // The size comes back in bytes and is divided by the character size below. The block belongs
    // to the caller and goes back through GlobalFree once its text is converted.
    LPWSTR text = IniDocSerialize(doc, &cb);
    // A failed serialization becomes an empty string, so a test fails on its text comparison
    // instead of reading through a null pointer.
    if (!text)
        return "";
    std::string out = U8(text, (int)(cb / sizeof(WCHAR)));
    GlobalFree(text);
    return out;
}

// A record read from a document, released with what it holds.
struct ReadDoc {
    SettingsDocData data = {};
    // The record only borrows this OEMDEV; the unique_ptr owns it. The destructor's body runs
    // before the members are destroyed, so SettingsDocDataFree still sees a live OEMDEV.
    std::unique_ptr<OEMDEV> oem{new OEMDEV()};
    ReadDoc() { data.pOEMDEV = oem.get(); }
    ~ReadDoc() { SettingsDocDataFree(&data); }
};

// Stores a text in a fixed field of cch characters. The length must be below cch to leave room for
// the terminator. A failed ASSERT leaves only this function; the caller goes on with the field
// unchanged.
void Put(WCHAR *field, size_t cch, const char *utf8)
{
    std::u16string w = Wide(utf8);
    ASSERT_LT(w.size(), cch);
    // The whole field is cleared first, so no old characters stay behind the terminator. The tests
    // compare records with memcmp, which would see them.
    memset(field, 0, cch * sizeof(WCHAR));
    memcpy(field, w.c_str(), w.size() * sizeof(WCHAR));
}

// Reads a field that may fill its array without a terminator: the copy is one character longer and
// stays zero at the end. A field of 40 bytes gives 20 characters and a buffer of 21.
std::string Field(const WCHAR *field, size_t bytes)
{
    std::vector<WCHAR> copy(bytes / sizeof(WCHAR) + 1, 0);
    memcpy(copy.data(), field, bytes);
    return U8(copy.data());
}

// A record with every list filled, owned by the test (written only).
struct FullRecord {
    // The pointers set in the constructor lead into the object's own arrays, so the record must
    // not be copied or moved, and must not be given to SettingsDocDataFree, as a read record is.
    SettingsDocData data = {};
    std::unique_ptr<OEMDEV> oem{new OEMDEV()};
    InterSheetListRec lists[2] = {};
    PerPageEntry entries[3] = {};
    FormRow forms[2] = {};
    WMInfo pub[2] = {}, priv[1] = {};
    WMOrder order[3] = {};

    FullRecord()
    {
        OemDevFillTemplate(oem.get());
        oem->nCopies = 3;
        oem->nColorMode = 0;
        data.pOEMDEV = oem.get();
        lstrcpynW(data.header.szName, (LPCWSTR)Wide("会議資料").c_str(), 32);
        Put(lists[0].InterSheetListName, INTER_SHEET_NAME_CHARS, "章立て");
        // Only two of the three entries are counted, so the third is filled but lies outside the
        // list the writer is given.
        lists[0].ISPerPageNum = 2;
        lists[0].pEntries = entries;
        lists[0].TabPaper = {9, {2230, 2970}, 130, 5, 34, 34, 10, -2};
        Put(lists[1].InterSheetListName, INTER_SHEET_NAME_CHARS, "Empty");
        // The entries differ in page text, print type and index, so entries stored in the wrong
        // order would not compare equal.
        for (int i = 0; i < 3; i++) {
            PerPageEntry &e = entries[i];
            Put(e.szPageNumber, 33, i ? "4-6,9" : "1");
            e.nPrintType = i + 1;
            e.nPaperSource = 1001;
            e.nStaple = -1;
            e.nHolePunch = 255;
            e.fgStapleEnd = 1;
            e.fgUseTabPaper = 1;
            // Quotes, a line break and a backslash inside a quoted, line-based value: written as
            // they are, they could end the value or its line early, so the round trip depends on
            // writer and reader agreeing on the escapes.
            Put(e.TabText.szText, 193, "第\"1\"章\r\n\\概要");
            e.TabText.nTabPos = 3;
            e.TabText.nOrient = 2;
            e.TabText.nPositionV = 1;
            e.TabText.nPositionH = 2;
            Put(e.TabText.szFontName, 32, "ＭＳ Ｐゴシック");
            e.TabText.nStyle = 3;
            e.TabText.dwSize = 32;
            e.TabText.nRealTabPos = 4;
            e.nIndex = i + 1;
        }
        // Slot n belongs to the section numbered n + 1: slot 0 is written as InterSheet1 and slot
        // 4 as InterSheet5. The null slots between them write no section.
        data.pInterSheet[0] = &lists[0];
        data.pInterSheet[4] = &lists[1];
        strcpy(forms[0].device.szFname, "FORM0001");
        strcpy(forms[0].device.szFormName, "Invoice \"A\"");
        forms[0].device.nNumber = 17;
        strcpy(forms[1].device.szFname, "FORM0002");
        // The number is above 2147483647, the largest signed 32-bit value, so it survives only if
        // it is both written and read as unsigned.
        forms[1].device.nNumber = 4000000000u;
        data.pFormRows = forms;
        data.nFormRows = 2;
        for (int i = 0; i < 2; i++) {
            // The second mark has an empty key and a title outside ASCII, so a mark must come back
            // whole without a key to name it.
            strcpy(pub[i].szKey, i ? "" : "Confidential");
            Put(pub[i].szWmkTitle, 32, i ? "社外秘" : "Confidential");
            Put(pub[i].szWmkStr, 129, "社外秘");
            Put(pub[i].szFontName, 32, "Arial");
            pub[i].nStyle = 1;
            pub[i].wSize = 72;
            pub[i].crColor = 0x808080;
            pub[i].nAngle = -45;
            // Negative coordinates in both points, like the negative angle above, check that the
            // sign is kept.
            pub[i].ptWmkPos = {-10, 20};
            pub[i].ptStrPOS = {30, -40};
            pub[i].wFrame = 2;
            pub[i].bBkGrnd = 1;
            pub[i].bFstPg = 1;
            pub[i].bMultiStamp = 1;
        }
        priv[0] = pub[1];
        data.pWmPublic = pub;
        data.nWmPublic = 2;
        data.pWmPrivate = priv;
        data.nWmPrivate = 1;
        for (int i = 0; i < 3; i++) {
            // The first two rows point to public marks and the third to a private one. That third
            // row names "Confidential", which the private list does not hold; the round trip still
            // expects the row back as it was, so rows are not matched against the lists.
            order[i].bPublic = i < 2;
            Put(order[i].szName, 32, i == 1 ? "社外秘" : "Confidential");
        }
        data.pWmOrder = order;
        data.nWmOrder = 3;
        DeviceOption &d = data.devOption;
        d.OptionCount = 3;
        d.Option[0] = 1;
        d.Option[1] = 0;
        d.Option[2] = 7;
        for (int t = 0; t < TRAY_RECORD_COUNT; t++) {
            // Each tray gets its own size and type: tray 0 has size 9 and type 0, tray 1 size 10
            // and type 1. Values landing in the wrong tray would show in the comparison.
            d.trays[t].PaperSize = (SHORT)(9 + t);
            d.trays[t].PaperDir = 1;
            d.trays[t].PaperType = (SHORT)t;
            d.trays[t].PaperWeight = 2;
            d.trays[t].PaperColor = -1;
            d.trays[t].PaperPrePunched = 1;
        }
        d.AutoAcquisition = 1;
        d.DestCustomize = 1;
        Put(d.IPAddress, 63, "192.0.2.10");
        d.EMFSpool = 1;
        d.DisplayConstMsg = 1;
        d.UseServerForm = 1;
        d.FirstSheetAll = 1;
        d.HardSecurityMode = 1;
        d.Lookglass = 1;
        CustomPaperData &c = data.customPaper;
        c.PaperCount = 2;
        c.entries[0] = CustomPaper("Postcard", 512, 100000, 148000, 5000);
        c.entries[1] = CustomPaper("Banner", 513, 210000, 1200000);
    }
};

// The section headers of a written document in order.
std::vector<std::string> Sections(const std::string &text)
{
    std::vector<std::string> out;
    size_t at = 0;
    // Walks the text line by line, so only a bracket that opens a line counts as a header; one
    // inside a value is passed over. Cutting at the closing bracket also drops the carriage
    // return: "[Overlay]" gives the seven characters "Overlay".
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A last line without a line break ends at the end of the text; the step past it then ends
        // the loop.
        if (end == std::string::npos)
            end = text.size();
        if (text[at] == '[')
            out.push_back(text.substr(at + 1, text.find(']', at) - at - 1));
        at = end + 1;
    }
    return out;
}

TEST(SettingsDoc, FullRecordRoundTripsInSectionOrder)
{
    FullRecord full;
    DocPtr doc(IniDocCreate());
    ASSERT_TRUE(SdocFullSettings(SDOC_WRITE, doc.get(), &full.data));
    std::string text = Text(doc.get());
    // The whole list is compared, so a section that is missing, added or moved fails the test.
    // InterSheet5 follows InterSheet1 directly because the slots between them are null.
    EXPECT_EQ(Sections(text),
              (std::vector<std::string>{"DriverInfo", "EasySetName", "OEMDEV", "InterSheet1", "InterSheet5", "Overlay",
                                        "Watermark_Private", "Watermark_Public", "Watermark_Order", "DeviceOption",
                                        "SourceTraySetting", "AcquistionSetting", "InitialSetting", "Lookglass",
                                        "CustomPaper"}));
    EXPECT_NE(text.find("Form1.nNumber=17\r\n"), std::string::npos);
    EXPECT_NE(text.find("[Watermark_Public]\r\nWMInfoCnt=2\r\nWMInfo1.szKey=\"Confidential\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("ISPerPage2.TabText.szText="), std::string::npos);
    EXPECT_NE(text.find("[DeviceOption]\r\nOptionCount=3\r\nOption1=1\r\nOption2=0\r\nOption3=7\r\n"), std::string::npos);

    // The text is parsed into a new document, so the values pass through the escapes and number
    // formats rather than being taken from the document they were put into.
    DocPtr again = Parse(text);
    ASSERT_TRUE(again);
    ReadDoc read;
    OemDevFillTemplate(read.oem.get());   // fields without a key keep what they hold
    ASSERT_TRUE(SdocFullSettings(SDOC_READ, again.get(), &read.data));
    SettingsDocData &r = read.data;
    // Both records began with the same template, so the whole structure can be compared, fields
    // without a key included.
    EXPECT_EQ(memcmp(read.oem.get(), full.oem.get(), sizeof(OEMDEV)), 0);
    EXPECT_EQ(U8(r.header.szName), "会議資料");
    // All slots exist after a full read, also those without a section. The unary plus hands the
    // macro a copy of the field: the macros take their arguments by reference, which cannot bind
    // to a member of a packed structure.
    for (int n = 0; n < INTER_SHEET_LISTS; n++)
        ASSERT_NE(+r.pInterSheet[n], nullptr) << n;
    const InterSheetListRec &l = *r.pInterSheet[0];
    EXPECT_EQ(U8(l.InterSheetListName), "章立て");
    ASSERT_EQ(+l.ISPerPageNum, 2u);
    // Raw bytes are compared, so the reader must also leave zeros behind each text's terminator,
    // as Put does on the writing side.
    EXPECT_EQ(memcmp(l.pEntries, full.entries, 2 * sizeof(PerPageEntry)), 0);
    EXPECT_EQ(memcmp(&l.TabPaper, &full.lists[0].TabPaper, sizeof l.TabPaper), 0);
    EXPECT_EQ(U8(r.pInterSheet[4]->InterSheetListName), "Empty");
    // A list without entries has a null entry pointer, so code that walks a list must go by its
    // count.
    EXPECT_EQ(+r.pInterSheet[4]->pEntries, nullptr);
    EXPECT_EQ(+r.pInterSheet[1]->InterSheetListName[0], 0);
    ASSERT_EQ(+r.nFormRows, 2u);
    EXPECT_EQ(memcmp(r.pFormRows, full.forms, sizeof full.forms), 0);
    ASSERT_EQ(+r.nWmPublic, 2u);
    EXPECT_EQ(memcmp(r.pWmPublic, full.pub, sizeof full.pub), 0);
    ASSERT_EQ(+r.nWmPrivate, 1u);
    EXPECT_EQ(memcmp(r.pWmPrivate, full.priv, sizeof full.priv), 0);
    ASSERT_EQ(+r.nWmOrder, 3u);
    for (int i = 0; i < 3; i++) {
        WMOrder expected = full.order[i];
        memset(expected.szKey, 0, sizeof expected.szKey);   // not carried
        EXPECT_EQ(memcmp(&r.pWmOrder[i], &expected, sizeof expected), 0) << i;
    }
    EXPECT_EQ(memcmp(&r.devOption, &full.data.devOption, sizeof(DeviceOption)), 0);
    EXPECT_EQ(memcmp(&r.customPaper, &full.data.customPaper, sizeof(CustomPaperData)), 0);
}

// A full document of a record without lists holds no list sections; read back, the ten lists are
// there, empty; the printer-wide watermarks are read whatever the header's flags say.
TEST(SettingsDoc, NullListsReadBackAsTenEmptyLists)
{
    FullRecord full;
    // Only the pointers are cleared; the lists stay members of the record, so nothing has to be
    // released.
    memset(full.data.pInterSheet, 0, sizeof full.data.pInterSheet);
    DocPtr doc(IniDocCreate());
    ASSERT_TRUE(SdocFullSettings(SDOC_WRITE, doc.get(), &full.data));
    std::string text = Text(doc.get());
    EXPECT_EQ(text.find("[InterSheet"), std::string::npos);
    EXPECT_EQ(text.find("byRestore"), std::string::npos);
    ReadDoc read;
    // The document just written is read directly, without being turned into text and parsed again.
    ASSERT_TRUE(SdocFullSettings(SDOC_READ, doc.get(), &read.data));
    for (InterSheetListRec *list : read.data.pInterSheet) {
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(+list->InterSheetListName[0], 0);
        EXPECT_EQ(+list->ISPerPageNum, 0u);
        EXPECT_EQ(+list->pEntries, nullptr);
        TabPaperInfo zero = {};
        EXPECT_EQ(memcmp(&list->TabPaper, &zero, sizeof zero), 0);
    }
    // The header's flags are all zero here, yet both public marks arrive: the full read does not
    // ask the flags, unlike the preset read in the next test.
    EXPECT_EQ(+read.data.nWmPublic, 2u);
    EXPECT_EQ(+read.data.header.byRestore[6], 0);
}

// Restore flags 3 to 6 of a preset: each opens its sections, the printer-wide list needs 5 and 6.
TEST(SettingsDoc, RestoreFlagsGateTheListSections)
{
    FullRecord full;
    DocPtr doc(IniDocCreate());
    ASSERT_TRUE(SdocFullSettings(SDOC_WRITE, doc.get(), &full.data));
    // Flag 5 alone brings the private marks and the order but not the public marks. Flag 6 alone
    // brings nothing, and only together with 5 does it add the public list.
    const struct {
        std::vector<int> flags;
        bool lists, forms, priv, pub, order;
    } cases[] = {
        {{}, false, false, false, false, false},
        {{3}, false, true, false, false, false},
        {{4}, true, false, false, false, false},
        {{5}, false, false, true, false, true},
        {{6}, false, false, false, false, false},
        {{5, 6}, false, false, true, true, true},
        {{3, 4, 5, 6}, true, true, true, true, true},
    };
    for (const auto &c : cases) {
        // A new record for each case, since lists left from an earlier case would pass for lists
        // read in this one.
        ReadDoc read;
        for (int f : c.flags)
            read.data.header.byRestore[f] = 1;
        SCOPED_TRACE(c.flags.size());
        ASSERT_TRUE(SdocPreset(SDOC_READ, doc.get(), NULL, &read.data));
        EXPECT_EQ(read.data.pInterSheet[0] != nullptr, c.lists);
        // The comparison with the full count is false both for a list not read and for one cut
        // short, so a partial read fails where the whole list is expected.
        EXPECT_EQ(read.data.nFormRows == 2, c.forms);
        EXPECT_EQ(read.data.nWmPrivate == 1, c.priv);
        EXPECT_EQ(read.data.nWmPublic == 2, c.pub);
        EXPECT_EQ(read.data.nWmOrder == 3, c.order);
    }
}

TEST(SettingsDoc, MissingKeysAndShortLists)
{
    // The document is sparse on purpose: two entries counted but keys for one only, three papers
    // counted but keys for two. The section name AcquistionSetting is spelled as the writer spells
    // it.
    DocPtr doc = Parse("[InterSheet2]\r\nInterSheetListName=\"B\"\r\nISPerPageNum=2\r\n"
                       "ISPerPage1.szPageNumber=\"3-4\"\r\nISPerPage1.nPrintType=2\r\n"
                       "[AcquistionSetting]\r\nAutoAcquisition=1\r\n"
                       "[CustomPaper]\r\nPaperCount=3\r\nname1=\"A\"\r\nwidth1=5\r\nname2=\"B\"\r\nwidth2=6\r\n");
    ASSERT_TRUE(doc);
    ReadDoc read;
    SettingsDocData &d = read.data;
    // Values put in before the read show which fields the read leaves alone.
    Put(d.devOption.IPAddress, 63, "192.0.2.1");
    d.devOption.EMFSpool = d.devOption.HardSecurityMode = 1;
    Put(d.customPaper.entries[2].szName, 20, "Kept");
    d.customPaper.entries[2].nWidth = 99;
    SdocFullSettings(SDOC_READ, doc.get(), &d);
    ASSERT_NE(+d.pInterSheet[1], nullptr);
    const InterSheetListRec &l = *d.pInterSheet[1];
    ASSERT_EQ(+l.ISPerPageNum, 2u);
    EXPECT_EQ(U8(l.pEntries[0].szPageNumber), "3-4");
    EXPECT_EQ(+l.pEntries[0].nPrintType, 2);
    PerPageEntry zero = {};
    // The counted entry without keys is all zero. List entries are made new by the read, so unlike
    // the fixed fields below they have no earlier values to keep.
    EXPECT_EQ(memcmp(&l.pEntries[1], &zero, sizeof zero), 0);
    EXPECT_EQ(+d.pInterSheet[2]->ISPerPageNum, 0u);
    // Keys the document lacks keep the record's values, numbers as texts: the address, and the
    // initial settings without their section.
    EXPECT_EQ(Field(d.devOption.IPAddress, sizeof d.devOption.IPAddress), "192.0.2.1");
    EXPECT_EQ(+d.devOption.AutoAcquisition, 1);
    EXPECT_EQ(+d.devOption.EMFSpool, 1);
    EXPECT_EQ(+d.devOption.HardSecurityMode, 1);
    // Three papers with keys for two: the third keeps its name and numbers.
    EXPECT_EQ(+d.customPaper.PaperCount, 3);
    EXPECT_EQ(Field(d.customPaper.entries[1].szName, 40), "B");
    EXPECT_EQ(Field(d.customPaper.entries[2].szName, 40), "Kept");
    EXPECT_EQ(+d.customPaper.entries[2].nWidth, 99);

    // A key that is present with an empty text is not a missing key: it replaces the address with
    // an empty one, where the document above left it as it was.
    DocPtr empty = Parse("[AcquistionSetting]\r\nIPAddress=\"\"\r\n");
    ReadDoc second;
    Put(second.data.devOption.IPAddress, 63, "192.0.2.1");
    SdocFullSettings(SDOC_READ, empty.get(), &second.data);
    EXPECT_EQ(Field(second.data.devOption.IPAddress, 126), "");
}

// A list's entries are read from the keys its first section holds, spelled as the writer spells
// them: an entry named only in a later section of the same name, with a leading zero, past the
// count or without the dot is not read; a bad value of an entry named fails the read.
TEST(SettingsDoc, EntriesAreReadWhereTheListNamesThem)
{
    // Only 6, 1 and 4 are valid entry names for the first list of six. 02 has a leading zero, 7 is
    // past the count, 3nIndex lacks the dot, ISPerPage.nIndex lacks the number, and isperpage5 is
    // in the wrong case.
    DocPtr doc = Parse("[InterSheet1]\r\nISPerPageNum=6\r\nISPerPage6.nIndex=6\r\nISPerPage02.nIndex=9\r\n"
                       "ISPerPage1.TabText.nOrient=2\r\nISPerPage7.nIndex=7\r\nISPerPage3nIndex=3\r\n"
                       "ISPerPage4.nIndex=4\r\nISPerPage.nIndex=1\r\nisperpage5.nIndex=5\r\n"
                       "[InterSheet1]\r\nISPerPage2.nIndex=2\r\n"
                       "[InterSheet2]\r\nISPerPageNum=256\r\nISPerPage256.nStaple=1\r\nISPerPage40.nIndex=x\r\n");
    ASSERT_TRUE(doc);
    ReadDoc read;
    // The error code is cleared first, so the code checked afterwards can only come from the read.
    SetLastError(0);
    // The value x for entry 40 of the second list is no number, and that one value makes the whole
    // read return false.
    EXPECT_FALSE(SdocFullSettings(SDOC_READ, doc.get(), &read.data));
    EXPECT_EQ((DWORD)ERROR_INVALID_DATA, GetLastError());
    // A failed read still leaves the lists it built in the record, which is why they can be
    // examined here and must still be released.
    const InterSheetListRec &first = *read.data.pInterSheet[0];
    ASSERT_EQ(+first.ISPerPageNum, 6u);
    // Entries 4 and 6 carry their own numbers. Entry 2 stays 0 because its valid key stands only
    // in the second section of the same name, entry 5 because of its spelling.
    const INT32 index[] = {0, 0, 0, 4, 0, 6};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(+first.pEntries[i].nIndex, index[i]) << "entry " << i + 1;
    EXPECT_EQ(+first.pEntries[0].TabText.nOrient, 2);
    const InterSheetListRec &second = *read.data.pInterSheet[1];
    ASSERT_EQ(+second.ISPerPageNum, 256u);
    EXPECT_EQ(+second.pEntries[255].nStaple, 1);
    // The entry with the bad value keeps 0 in that field, while entry 256 of the same list was
    // still filled.
    EXPECT_EQ(+second.pEntries[39].nIndex, 0);
}

// Counts from a document allocate no more than the system keeps: -1 is 0, larger counts are cut.
TEST(SettingsDoc, HostileCountsAreCut)
{
    // The caps differ by list: a count of 257 gives 256 entries, 30 public marks, 20 private
    // marks, 50 order rows, 64 options and 10 papers. The form rows follow the section's lines
    // instead.
    const struct {
        const char *count;
        DWORD entries, pub, priv, order, options, papers, forms;
    } cases[] = {
        {"-1", 0, 0, 0, 0, 0, 0, 0},
        {"257", 256, 30, 20, 50, 64, 10, 1},
        {"1000000000", 256, 30, 20, 50, 64, 10, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        std::string n = c.count;
        // Keys on both sides of a cap: entry 256 and option 64 are the last that fit, entry 257
        // and option 65 the first that must be dropped.
        DocPtr doc = Parse("[InterSheet1]\r\nISPerPageNum=" + n + "\r\nISPerPage256.nIndex=7\r\nISPerPage257.nIndex=8\r\n" +
                           "[Overlay]\r\nFormListNum=" + n + "\r\n[Watermark_Private]\r\nWMInfoCnt=" + n +
                           "\r\n[Watermark_Public]\r\nWMInfoCnt=" + n + "\r\n[Watermark_Order]\r\nWMOrderCnt=" + n +
                           "\r\n[DeviceOption]\r\nOptionCount=" + n + "\r\nOption64=5\r\nOption65=6\r\n" +
                           "[CustomPaper]\r\nPaperCount=" + n + "\r\n");
        ASSERT_TRUE(doc);
        ReadDoc read;
        SettingsDocData &d = read.data;
        // Cutting a count is not an error; the read still succeeds.
        EXPECT_TRUE(SdocFullSettings(SDOC_READ, doc.get(), &d));
        EXPECT_EQ(+d.pInterSheet[0]->ISPerPageNum, c.entries);
        // With a count of -1 the list has no entries, so the last one may be looked at only when
        // the count was cut to 256.
        if (c.entries == 256) {
            EXPECT_EQ(+d.pInterSheet[0]->pEntries[255].nIndex, 7);
        }
        EXPECT_EQ(+d.nWmPublic, c.pub);
        EXPECT_EQ(+d.nWmPrivate, c.priv);
        EXPECT_EQ(+d.nWmOrder, c.order);
        // FormListNum is the section's only line here, so 257 claimed rows shrink to 1.
        EXPECT_EQ(+d.nFormRows, c.forms);   // no more rows than [Overlay] has lines
        EXPECT_EQ(+d.devOption.OptionCount, c.options);
        if (c.options) {
            EXPECT_EQ(+d.devOption.Option[63], 5u);
        }
        EXPECT_EQ(+d.customPaper.PaperCount, (SHORT)c.papers);
    }
    // A count beyond 32 bits is no count: the document fails and nothing is allocated for it.
    DocPtr doc = Parse("[InterSheet1]\r\nISPerPageNum=99999999999\r\n");
    ReadDoc read;
    SetLastError(0);
    // 99999999999 does not fit 32 bits and fails the read, while 1000000000 above does fit and is
    // only cut.
    EXPECT_FALSE(SdocFullSettings(SDOC_READ, doc.get(), &read.data));
    EXPECT_EQ((DWORD)ERROR_INVALID_DATA, GetLastError());
    EXPECT_EQ(+read.data.pInterSheet[0]->ISPerPageNum, 0u);
}

// A settings record checked field by field, as a job's intake checks the record it takes: the
// sample model's default record passes; each field no dialog gives is named with its index and
// reason; the chosen watermark's record passes while empty and is checked once it holds one.
TEST(SettingChecks, ARecordsRefusedFieldsAreNamed)
{
    PddFile *file = PddOpen(WP(DriverFileW("TQDRLAVD.ZPD")));
    ASSERT_TRUE(file);
    ModelInfo *model = PddBuildModelInfo(file);
    ASSERT_TRUE(model);
    // The global model is kept and replaced, as the default records are then built with the sample
    // model in place.
    ModelInfo *before = g_pModelInfo;
    g_pModelInfo = model;
    InitDefaultRecords();
    CompleteDefaultOemDev(file, model, NULL, NULL, NULL);
    // The faults go into a copy, so g_DefaultOemDev stays whole as the source for the repair
    // further down.
    OEMDEV oem = g_DefaultOemDev;
    struct Refused {
        std::string key;
        UINT index;
        SettingFault fault;
    };
    // The record is captured by reference, so each call checks it as it stands at that moment.
    auto refused = [&oem]() {
        std::vector<Refused> found;
        // The callback is a plain function pointer, so the lambda captures nothing and gets the
        // result vector through the context argument. It returns TRUE after each fault, and the
        // check goes on to the next.
        CheckOemDevRecord(&oem, NULL, [](void *c, const SettingCheck *row, UINT index, const SettingVerdict *v) {
            ((std::vector<Refused> *)c)->push_back({row->key, index, v->fault});
            return TRUE;
        }, &found);
        return found;
    };
    EXPECT_TRUE(refused().empty());
    oem.nOrientation = 77;
    oem.nOutBin = 100;
    oem.PTInfoEach[4].nPaperType2 = 999;
    // A built-in mark is copied in and only its size changed, so the size is the one field of the
    // mark that is reported.
    oem.WmkInfo = g_BuiltinWatermarks[0];
    oem.WmkInfo.wSize = 601;
    std::vector<Refused> found = refused();
    // The faults arrive in the order of the check table, not in the order they were set: nOutBin
    // was changed before the paper type but is reported after it.
    ASSERT_EQ(4u, found.size());
    EXPECT_EQ("nOrientation", found[0].key);
    EXPECT_EQ(SF_NOT_OFFERED, found[0].fault);
    // For an array field the key is the row's pattern with its placeholder; the element is told by
    // the index alone, here 4.
    EXPECT_EQ("PTInfoEach[%d].nPaperType2", found[1].key);
    EXPECT_EQ(4u, found[1].index);
    EXPECT_EQ(SF_NOT_LISTED, found[1].fault);
    EXPECT_EQ("nOutBin", found[2].key);
    EXPECT_EQ(SF_NOT_LISTED, found[2].fault);
    EXPECT_EQ("wSize", found[3].key);
    EXPECT_EQ(SF_OUT_OF_RANGE, found[3].fault);
    // Each id no list holds replaced by the default record's: only the size is left.
    CheckOemDevRecord(&oem, NULL, [](void *c, const SettingCheck *row, UINT index, const SettingVerdict *v) {
        // Offset and size place the field within the OEMDEV for this row and index, so the same
        // range of bytes can be copied from the default record without knowing the field.
        UINT offset, size;
        EXPECT_TRUE(SettingFieldOf(row, index, &offset, &size)) << row->key;
        // The size's fault is SF_OUT_OF_RANGE, so it is left alone and remains as the only fault
        // afterwards.
        if (v->fault == SF_NOT_LISTED || v->fault == SF_NOT_OFFERED)
            memcpy((BYTE *)c + offset, (const BYTE *)&g_DefaultOemDev + offset, size);
        return TRUE;
    }, &oem);
    found = refused();
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ("wSize", found[0].key);
    EXPECT_EQ(g_DefaultOemDev.nOrientation, oem.nOrientation);
    EXPECT_EQ(g_DefaultOemDev.nOutBin, oem.nOutBin);
    // The global pointer is put back before the model is freed, so it does not point to released
    // memory.
    g_pModelInfo = before;
    PddFreeModelInfo(model);
    PddClose(file);
}

// The table's rows are looked up by their names once and kept; a row of the caller's own is looked
// up each time. Every row and a copy of it must give the same verdict for the values that tell
// the kinds apart: each template value, the small ids and switches, and values out of any range.
TEST(SettingChecks, ARowIsCheckedAsACopyOfItIs)
{
    PddFile *file = PddOpen(WP(DriverFileW("TQDRLAVD.ZPD")));
    ASSERT_TRUE(file);
    ModelInfo *model = PddBuildModelInfo(file);
    ASSERT_TRUE(model);
    // The model is handed over in the sources here, so this test does not replace the global
    // model.
    SettingCheckSources sources = {};
    sources.model = model;
    // Small ids and switches of both signs, the two ends of the 16-bit range, and 601, the
    // watermark size refused in the test above. The template value of each field is added below.
    std::vector<INT32> values = {-10, -1, 0, 1, 2, 3, 7, 356, 601, 0x7FFF, -0x8000};
    for (UINT i = 0; i < g_OemDevFieldCount; i++)
        values.push_back(g_OemDevFields[i].templ);
    WMInfo wm = g_BuiltinWatermarks[0];
    for (const SettingCheck *table : {g_SettingChecks, g_WmInfoChecks}) {
        for (const SettingCheck *row = table; row->key; row++) {
            SCOPED_TRACE(row->key);
            // The copy holds the same contents at another address, so it is not taken for a row of
            // the table and goes through the lookup by name.
            const SettingCheck copy = *row;
            for (INT32 v : values) {
                SettingVerdict own, copied;
                ASSERT_EQ(CheckSettingNumber(row, v, &sources, &own), CheckSettingNumber(&copy, v, &sources, &copied)) << v;
                EXPECT_EQ(own.fault, copied.fault) << v;
            }
            if (table == g_WmInfoChecks) {
                SettingVerdict own, copied;
                // With this size the mark's own check has a fault to report, so the two paths are
                // compared on a refusal as well as on accepted fields.
                wm.wSize = 601;
                EXPECT_EQ(CheckWmInfoField(&wm, row, &own), CheckWmInfoField(&wm, &copy, &copied));
                EXPECT_EQ(own.fault, copied.fault);
            }
        }
    }
    // The same for the built-in choice tables, whose ids are indexed once: a copy is read from
    // its row text.
    for (DWORD t = 0; t < g_ChoiceTableCount; t++) {
        const ChoiceTableDef copy = g_ChoiceTables[t];
        // The ids run from -2 to 399, so negative ids and gaps between listed ones must get the
        // same answer from the index and from the row text.
        for (INT32 id = -2; id < 400; id++)
            ASSERT_EQ(ChoiceTableHasId(&g_ChoiceTables[t], id), ChoiceTableHasId(&copy, id)) << copy.name << " " << id;
    }
    PddFreeModelInfo(model);
    PddClose(file);
}

class PresetExpand : public ::testing::Test {
protected:
    // The spooler is reset before and after each test, so printers set up by one test do not reach
    // another.
    void SetUp() override { PlatSpoolerReset(); }
    void TearDown() override { PlatSpoolerReset(); }

    // A stored preset: header and text in one block.
    static std::vector<BYTE> Preset(const BYTE restore[8], const std::string &text, EsPreset **out)
    {
        std::u16string w = Wide(text);
        // The vector starts zeroed, so header fields not set below are zero. The text follows the
        // header directly and has no terminator: dwTextBytes alone tells where it ends.
        std::vector<BYTE> block(sizeof(EsPreset) + w.size() * sizeof(WCHAR));
        EsPreset *p = (EsPreset *)block.data();
        memcpy(p->header.byRestore, restore, 8);
        p->header.dwTextBytes = (DWORD)(w.size() * sizeof(WCHAR));
        // The pointer leads into the block itself. Returning or moving the vector keeps its buffer
        // and so the pointer; a copy of the vector would leave pText pointing into the old block.
        p->pText = (LPWSTR)(block.data() + sizeof(EsPreset));
        memcpy(p->pText, w.c_str(), w.size() * sizeof(WCHAR));
        *out = p;
        return block;
    }
};

TEST_F(PresetExpand, FlagsZeroReadsOnlyUngatedKeysAndNoLists)
{
    FullRecord full;
    full.oem->nCopies = 5;
    full.oem->bCollate = 1;
    full.oem->nColorMode = 0;
    DocPtr doc(IniDocCreate());
    ASSERT_TRUE(SdocFullSettings(SDOC_WRITE, doc.get(), &full.data));
    BYTE none[8] = {};
    EsPreset *preset;
    std::vector<BYTE> block = Preset(none, Text(doc.get()), &preset);
    TestPrinter printer("Colour Printer", "TQ Color Driver");
    std::unique_ptr<OEMDEV> target(new OEMDEV());
    OemDevFillTemplate(target.get());
    // The target starts with values other than the preset's 5 and 1, so a key that was read can be
    // told from one that was skipped.
    target->nCopies = 2;
    target->bCollate = 0;
    // The result comes from the heap but points to the caller's OEMDEV, which the expansion fills
    // in place.
    SettingsDocData *data = EsPresetExpand(printer.handle, preset, target.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(+target->nCopies, 2);     // gated by flag 1
    EXPECT_EQ(+target->bCollate, 1);    // not gated
    EXPECT_EQ(+data->pOEMDEV, target.get());
    for (InterSheetListRec *list : data->pInterSheet)
        EXPECT_EQ(list, nullptr);
    EXPECT_EQ(+data->pWmPrivate, nullptr);
    EXPECT_EQ(+data->pFormRows, nullptr);
    // First what the record holds, then the record itself; the other way round the lists could no
    // longer be reached. The target stays with its unique_ptr.
    SettingsDocDataFree(data);
    LocalFree(data);

    // Flag 1 and 4: the copies and the lists.
    BYTE some[8] = {0, 1, 0, 0, 1, 0, 0, 0};
    // The assignment releases the earlier block, so preset is set again in the same call. The
    // target still holds 2 copies from the first expansion, and flag 1 now lets the 5 through.
    block = Preset(some, Text(doc.get()), &preset);
    data = EsPresetExpand(printer.handle, preset, target.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(+target->nCopies, 5);
    ASSERT_NE(+data->pInterSheet[0], nullptr);
    EXPECT_EQ(+data->pInterSheet[0]->ISPerPageNum, 2u);
    SettingsDocDataFree(data);
    LocalFree(data);
}

TEST_F(PresetExpand, MonoDriverPrintsGreyAndBadTextsChangeNothing)
{
    DocPtr doc = Parse("[OEMDEV]\r\nnColorMode=0\r\n");
    BYTE none[8] = {};
    EsPreset *preset;
    std::vector<BYTE> block = Preset(none, Text(doc.get()), &preset);
    TestPrinter mono("Grey Printer", "TQ Color Driver Mono");
    std::unique_ptr<OEMDEV> target(new OEMDEV());
    SettingsDocData *data = EsPresetExpand(mono.handle, preset, target.get());
    ASSERT_NE(data, nullptr);
    // The preset asks for 0, yet the mono driver ends up with 1: the colour is settled after the
    // preset's keys are read.
    EXPECT_EQ(+target->nColorMode, 1);
    SettingsDocDataFree(data);
    LocalFree(data);

    // A preset that fails to read changes nothing of the target: not the keys read before the
    // failing one, not the colour of a mono driver.
    target->nColorMode = 0;
    target->nCopies = 3;
    // The first expansion left the colour at 1, so it was set back to 0 before this snapshot;
    // otherwise a forced 1 would not show as a change.
    const OEMDEV before = *target;
    // In the last two texts a good bCollate=1 stands before the bad key, so a read that wrote
    // straight into the target would show in the comparison.
    const std::string failing[] = {"", "[OEMDEV]\r\nbCollate=1\r\nnDuplex=x\r\n",
                                   "[OEMDEV]\r\nbCollate=1\r\nszVZSectionName=\"0123456789\"\r\n"};
    for (const std::string &text : failing) {
        SCOPED_TRACE(text);
        block = Preset(none, text, &preset);
        SetLastError(0);
        EXPECT_EQ(EsPresetExpand(mono.handle, preset, target.get()), nullptr);
        EXPECT_NE(GetLastError(), 0u);
        EXPECT_EQ(0, memcmp(&before, target.get(), sizeof before));
    }
    // A null preset is refused with its own error code, while the failing texts above need only
    // leave some nonzero code.
    EXPECT_EQ(EsPresetExpand(mono.handle, NULL, target.get()), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

}  // namespace
