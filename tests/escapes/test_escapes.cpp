// DrvEscape on a device state of the real renderer: every escape with good, short, oversized
// and forged payloads, and the settings-installation bridge against a test library.
#include "escape_fixture.h"
#include <algorithm>
#include "devmode_check.h"
#include "hooks/escape_hooks.h"
#include "inter_sheet_list.h"
#include "job/job_state.h"
#include "job/page_begin.h"
#include "xl_test_sink.h"

namespace {

// Builds an escape payload of exactly size bytes that begins with the bytes of v, low byte first.
// A size under 4 cuts the value, so U32(0x77, 3) is 77 00 00; a larger one pads it with zeros.
std::vector<BYTE> U32(DWORD v, size_t size = 4)
{
    std::vector<BYTE> b(size, 0);
    memcpy(b.data(), &v, size < 4 ? size : 4);
    return b;
}

// Copies the field out byte by byte, so the pointer into the device state need not be aligned for
// a DWORD.
DWORD FieldValue(const DWORD *p)
{
    DWORD v;
    memcpy(&v, p, sizeof v);
    return v;
}

// Each queried code is a WORD, so 0x2000A arrives as 0x000A and a private escape cannot be asked
// for by its full number.
TEST_F(EscapeTest, QueryEscSupportAnswersTheStandardCodesOnly)
{
    pdev_->device.dwCopies = 3;
    struct {
        WORD queried;
        ULONG answer;
    } cases[] = {{8, 1}, {17, 1}, {19, 0}, {20, 0}, {0x0001, 0}, {0x2000A & 0xFFFF, 0},
                 // the driver directory's TQDRLAVU.DLL exports the settings installation
                 {10000, 1}, {10004, 1}};
    for (auto &c : cases)
        EXPECT_EQ(c.answer, Escape(8, &c.queried, sizeof c.queried)) << c.queried;
    EXPECT_EQ(0u, Escape(8));   // no input asks for code 0
    // Asking about code 17 must not run it: the count set at the start is still 3.
    EXPECT_EQ(3u, pdev_->device.dwCopies);
}

TEST_F(EscapeTest, SetCopyCountTakesTheInputAndReportsTheCount)
{
    pdev_->device.dwCopies = 1;
    DWORD out = 0;
    EXPECT_EQ(1u, Escape(17, U32(4), &out, sizeof out));
    EXPECT_EQ(4u, out);
    out = 0;
    EXPECT_EQ(1u, Escape(17, nullptr, 0, &out, sizeof out));   // without input it stays
    EXPECT_EQ(4u, out);
    // The call still answers 1, but the 9 is dropped and the count stays at the 4 set by the first
    // call.
    EXPECT_EQ(1u, Escape(17, U32(9, 3)));   // a short input is no input
    EXPECT_EQ(4u, pdev_->device.dwCopies);
}

TEST_F(EscapeTest, FourByteFlagsNeedFourBytes)
{
    // Each escape is paired with the job field it writes, so one loop can check the refusals and
    // the store for all five.
    struct {
        ULONG code;
        DWORD *field;
    } cases[] = {{0x20001, &pdev_->job.dwWatermarkDrawing}, {0x20002, &pdev_->job.dwClipOff},
                 {0x20004, &pdev_->job.dwLastTab},      {0x2000B, &pdev_->job.dwTabImageWanted},
                 {0x2000C, &pdev_->job.dwTabImageReady}};
    for (auto &c : cases) {
        // The value is read before the two refused calls, to show that neither a 3-byte payload
        // nor a null pointer with a claimed size of 4 changes the field.
        DWORD before = FieldValue(c.field);
        EXPECT_EQ(0u, Escape(c.code, U32(0x77, 3))) << std::hex << c.code;
        EXPECT_EQ(0u, Escape(c.code, nullptr, 4)) << std::hex << c.code;
        EXPECT_EQ(before, FieldValue(c.field));
        // An oversized payload is accepted and only its first four bytes count; the other 60 are
        // padding.
        EXPECT_EQ(1u, Escape(c.code, U32(0x77, 64))) << std::hex << c.code;
        EXPECT_EQ(0x77u, FieldValue(c.field));
    }
}

TEST_F(EscapeTest, JobTextsAreCutAndTerminated)
{
    // The payload carries no terminator. 26 bytes are refused and 30 accepted, and the stored text
    // is 26 characters long, so the escape must end the string itself.
    std::vector<BYTE> id(30, 'J');
    EXPECT_EQ(0u, Escape(0x30007, id.data(), 26));
    EXPECT_EQ(1u, Escape(0x30007, id));
    EXPECT_EQ(std::string(26, 'J'), std::string(pdev_->job.szJobIdentifier));
    // The same rule with a smaller field: 8 bytes are refused, while 9 are taken and kept as 8
    // characters and a terminator.
    std::vector<BYTE> date(9, '7');
    EXPECT_EQ(0u, Escape(0x30011, date.data(), 8));
    EXPECT_EQ(1u, Escape(0x30011, date));
    EXPECT_EQ("77777777", std::string(pdev_->job.szDateText));
}

TEST_F(EscapeTest, JobBlockNeedsTheWholeRecord)
{
    pdev_->job.dwLastTab = 0x1234;
    // The caller's buffer must hold the whole PDEV; one byte less is refused rather than filled in
    // part.
    std::vector<BYTE> out(sizeof(PDEV));
    EXPECT_EQ(0u, Escape(0x10001, nullptr, 0, out.data(), sizeof(PDEV) - 1));
    EXPECT_EQ(1u, Escape(0x10001, nullptr, 0, out.data(), sizeof(PDEV)));
    DWORD flag;
    // Reads dwLastTab from the copy at a fixed byte offset, which ties the test to the record's
    // layout: moving fields ahead of it in PDEV breaks this check.
    memcpy(&flag, out.data() + 26736, sizeof flag);
    EXPECT_EQ(0x1234u, flag);
}

TEST_F(EscapeTest, PageOriginIsKept)
{
    // The payload is two SHORTs, x then y. The negative y shows that the sign survives the copy,
    // and 3 bytes are refused because y would be incomplete.
    SHORT xy[2] = {120, -40};
    EXPECT_EQ(0u, Escape(0x20009, xy, 3));
    EXPECT_EQ(1u, Escape(0x20009, xy, sizeof xy));
    EXPECT_EQ(120, pdev_->job.page.sOriginX);
    EXPECT_EQ(-40, pdev_->job.page.sOriginY);
}

// Builds a list payload: the header record, then entriesSent entries. The count in the header is
// set separately from the entries sent, so a test can claim more than it delivers. Entry i starts
// with the byte 0x40 + i, which lets a copied entry be recognised.
std::vector<BYTE> InterSheetList(DWORD count, size_t entriesSent)
{
    std::vector<BYTE> b(sizeof(InterSheetListRec) + entriesSent * sizeof(PerPageEntry), 0);
    memcpy(b.data() + offsetof(InterSheetListRec, ISPerPageNum), &count, sizeof count);
    memset(b.data() + offsetof(InterSheetListRec, pEntries), 0xEE, sizeof(void *));   // the sender's pointer
    for (size_t i = 0; i < entriesSent; i++)
        b[sizeof(InterSheetListRec) + i * sizeof(PerPageEntry)] = (BYTE)(0x40 + i);
    return b;
}

TEST_F(EscapeTest, InterSheetListIsCopiedWhenEveryEntryIsThere)
{
    // Starts at 9, a value the query does not report here, so the 0 checked below must have been
    // written by the escape.
    DWORD held = 9;
    std::vector<BYTE> two = InterSheetList(2, 2);
    // Two entries of 574 bytes behind the 82-byte header take 1230 bytes. 1229 is one short of
    // that, and 81 does not even hold the header.
    EXPECT_EQ(0u, Escape(0x2000A, two.data(), 1229));
    EXPECT_EQ(0u, Escape(0x2000A, two.data(), 81));
    EXPECT_EQ(0u, Escape(0x2000A, InterSheetList(0xFFFFFFFF, 1)));   // a count no input can hold
    // 7482635 entries of 574 bytes and the header come to 4295032572 bytes, which is 65276 in 32
    // bits. The 114 entries sent make 65518 bytes, so a size check done in 32 bits would pass and
    // the count would then run far past the input.
    EXPECT_EQ(0u, Escape(0x2000A, InterSheetList(7482635, 114)));   // its size wraps in 32 bits
    EXPECT_EQ(1u, Escape(0x20010, nullptr, 0, &held, sizeof held));
    EXPECT_EQ(0u, held);

    ASSERT_EQ(1u, Escape(0x2000A, two.data(), 1230));
    EXPECT_EQ(1u, Escape(0x20010, nullptr, 0, &held, sizeof held));
    // The answer says whether a list is held, not how many entries it has: it is 1 for a list of
    // two.
    EXPECT_EQ(1u, held);
    const InterSheetListRec *rec = (const InterSheetListRec *)pdev_->job.pInterSheetList;
    PerPageEntry *entries;
    memcpy(&entries, &rec->pEntries, sizeof entries);
    // The pointer sent was filled with 0xEE. In the kept copy it must point at the entries
    // directly behind the copied header, never at the sender's address.
    EXPECT_EQ((const BYTE *)rec + sizeof(InterSheetListRec), (const BYTE *)entries);
    // The first byte of the second entry, 0x40 + 1, shows that the entries were copied along with
    // the header.
    EXPECT_EQ(0x41, ((const BYTE *)entries)[sizeof(PerPageEntry)]);

    // A second list replaces the first; freeing twice is harmless.
    EXPECT_EQ(1u, Escape(0x2000A, InterSheetList(1, 1)));
    EXPECT_EQ(1u, Escape(0x2000E));
    EXPECT_EQ(1u, Escape(0x2000E));
    EXPECT_EQ(nullptr, pdev_->job.pInterSheetList);
    EXPECT_EQ(0u, Escape(0x20010, nullptr, 0, &held, 3));
}

TEST_F(EscapeTest, TabMarkBeyondTheRecordedPagesMarksTheCurrentPage)
{
    // 0xFF marks the field as untouched, so the refused call can be told from the accepted one.
    pdev_->job.currentPage.bTabMark = 0xFF;
    // A four-byte page number, here 7, followed by one byte with the tab mark. Four bytes are
    // refused because the mark itself is missing.
    BYTE in[5] = {7, 0, 0, 0, 1};
    EXPECT_EQ(0u, Escape(0x2000D, in, 4));
    EXPECT_EQ(0xFF, pdev_->job.currentPage.bTabMark);
    EXPECT_EQ(1u, Escape(0x2000D, in, sizeof in));
    EXPECT_EQ(1, pdev_->job.currentPage.bTabMark);
}

// The sender's record and the settings do not share a layout or all field names: nServerSetting,
// for one, ends in nAuthServer. Each value differs from the others, so a mix-up between fields
// would show.
TEST_F(EscapeTest, CredentialsGoToTheirSettingsFields)
{
    AuthCredentials auth;
    memset(&auth, 0, sizeof auth);
    auth.byUserType = 2;
    auth.szUserName[0] = u'K';
    strcpy(auth.szUserPass, "pw");
    auth.nUserPassLen = 2;
    strcpy(auth.szDepartmentName, "D42");
    auth.nServerSetting = 5;
    strcpy(auth.szSecretPrintID, "ID9");
    auth.nSecretPrintPassLen = 4;
    EXPECT_EQ(0u, Escape(0x2000F, &auth, sizeof auth - 1));
    // A record one byte short must change nothing, and the first field set above serves as the
    // probe.
    EXPECT_NE(2, pdev_->dmBlock.dm.oem.byUserType);
    EXPECT_EQ(1u, Escape(0x2000F, &auth, sizeof auth));
    const OEMDEV &oem = pdev_->dmBlock.dm.oem;
    EXPECT_EQ(2, oem.byUserType);
    EXPECT_EQ(u'K', (char16_t)oem.szAuthUserName[0]);
    EXPECT_STREQ("pw", oem.szAuthUserPass);
    EXPECT_STREQ("D42", oem.szDepartmentName);
    EXPECT_EQ(5, (SHORT)oem.nAuthServer);
    EXPECT_STREQ("ID9", oem.szSecretPrintID);
    EXPECT_EQ(4, (SHORT)oem.nSecretPrintPassLen);
}

// Every bad case starts from the same good record and spoils one thing. That record is accepted at
// the end, so each refusal comes from the spoiled part alone. The copy count of 7 shows whether a
// record was taken over.
TEST_F(EscapeTest, ReplacementSettingsRecordIsCheckedAndItsChecksumRenewed)
{
    OEMDEV good = pdev_->dmBlock.dm.oem;
    good.nCopies = 7;
    good.dwCheckSum = 0xDEAD;   // the sender changed fields without renewing it
    struct {
        const char *name;
        void (*spoil)(OEMDEV &);
        ULONG cb;
    } bad[] = {
        {"short", [](OEMDEV &) {}, OEMDEV_SIZE - 1},
        {"size field", [](OEMDEV &o) { o.dwSize = OEMDEV_SIZE + 4; }, OEMDEV_SIZE},
        {"device size", [](OEMDEV &o) { o.dwDevSize = 12; }, OEMDEV_SIZE},
        {"signature", [](OEMDEV &o) { o.dwSignature = 0; }, OEMDEV_SIZE},
        {"version", [](OEMDEV &o) { o.dwVersion = 9; }, OEMDEV_SIZE},
        {"type tag", [](OEMDEV &o) { o.szTypeTag[0] = 'X'; }, OEMDEV_SIZE},
        {"language", [](OEMDEV &o) { strcpy(o.szPdlName, "PCL5"); }, OEMDEV_SIZE},
    };
    WORD copiesBefore = pdev_->dmBlock.dm.oem.nCopies;
    for (auto &c : bad) {
        // The buffer is larger than the record, and the size passed to the escape comes from the
        // case. The "short" case therefore leaves the record intact and only claims one byte less.
        std::vector<BYTE> in(OEMDEV_SIZE + 16);
        OEMDEV o = good;
        c.spoil(o);
        memcpy(in.data(), &o, sizeof o);
        EXPECT_EQ(0u, Escape(0x40004, in.data(), c.cb)) << c.name;
        EXPECT_EQ(copiesBefore, (WORD)pdev_->dmBlock.dm.oem.nCopies) << c.name;
    }
    EXPECT_EQ(1u, Escape(0x40004, &good, sizeof good));
    EXPECT_EQ(7, (WORD)pdev_->dmBlock.dm.oem.nCopies);
    // The 0xDEAD sent with the record must not survive: the stored checksum has to match the
    // stored fields, or later checks of the settings would fail.
    EXPECT_EQ(CalcOEMDevChecksum(&pdev_->dmBlock.dm.oem), (DWORD)pdev_->dmBlock.dm.oem.dwCheckSum);
}

TEST_F(EscapeTest, ReplacementDeviceRecordKeepsItsOptionCountInBounds)
{
    DeviceOption opt = pdev_->dmBlock.priv.devOption;
    // One more than the array bound is refused although the record has its full size. The count
    // comes from the sender, so it has to be checked before anything loops over it.
    opt.OptionCount = DEVICE_OPTION_MAX + 1;
    EXPECT_EQ(0u, Escape(0x40020, &opt, sizeof opt));
    opt.OptionCount = 3;
    opt.Lookglass = 0x5C;
    EXPECT_EQ(0u, Escape(0x40020, &opt, sizeof opt - 1));
    EXPECT_EQ(1u, Escape(0x40020, &opt, sizeof opt));
    EXPECT_EQ(0x5C, pdev_->dmBlock.priv.devOption.Lookglass);
    EXPECT_EQ(3u, (DWORD)pdev_->dmBlock.priv.devOption.OptionCount);
}

// The order matters: the flag is read as 0 first, then 0x40002 sets it, then it is read as 1.
// Starting at 9 shows that the first answer was really written.
TEST_F(EscapeTest, DiscardFlagIsSetAndReported)
{
    DWORD flag = 9;
    EXPECT_EQ(0u, Escape(0x40003, nullptr, 0, &flag, 3));
    EXPECT_EQ(1u, Escape(0x40003, nullptr, 0, &flag, sizeof flag));
    EXPECT_EQ(0u, flag);
    EXPECT_EQ(1u, Escape(0x40002));
    EXPECT_EQ(1u, Escape(0x40003, nullptr, 0, &flag, sizeof flag));
    EXPECT_EQ(1u, flag);
}

TEST_F(EscapeTest, UnknownCodesAndMissingDeviceStateAnswerZero)
{
    EXPECT_EQ(1u, Escape(0x3000B));
    EXPECT_EQ(0u, pdev_->dwPageDrawn);
    EXPECT_EQ(1u, Escape(0x30008));
    EXPECT_EQ(0u, Escape(19));
    EXPECT_EQ(0u, Escape(0x20003));
    EXPECT_EQ(0u, Escape(0x50000));
    SetLastError(0);
    // DrvEscape is called directly here to pass a null device state. The call must fail with an
    // error code, and the real device's discard flag must stay clear.
    EXPECT_EQ(0u, drvhook::DrvEscape(nullptr, 0x40002, 0, nullptr, 0, nullptr));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
    EXPECT_EQ(0u, pdev_->job.dwDiscardOutput);
}

// The settings installation through a test library beside a module that stands for the
// renderer: two of the five functions are there.
class InstallerEscapeTest : public EscapeTest {
protected:
    // The fixture's own setup has to come first, because g_hModule is then pointed at the test
    // library so that the escapes look for the installer in its directory.
    void SetUp() override
    {
        EscapeTest::SetUp();
        WCHAR path[MAX_PATH * 2];
        PlatToWindowsPath((std::string(INSTALLER_DIR) + "/TQDRLAVU.DLL").c_str(), path, ARRAYSIZE(path));
        installer_ = LoadLibraryW(path);
        ASSERT_NE(nullptr, installer_);
        g_hModule = installer_;
    }
    void TearDown() override
    {
        // The renderer's handle goes back before the library is freed, so g_hModule never names an
        // unloaded module.
        g_hModule = module_.Library();
        FreeLibrary(installer_);
        EscapeTest::TearDown();
    }
    // Lays out the input as two halves of 4096 bytes, path first and printer name second. The zero
    // fill ends each text, unless the text fills all 4096 bytes of its half. size must leave room
    // for the printer name after offset 4096.
    static std::vector<BYTE> Input(const char *path, const char *printer, size_t size = 8192)
    {
        std::vector<BYTE> b(size, 0);
        memcpy(b.data(), path, strlen(path));
        memcpy(b.data() + 4096, printer, strlen(printer));
        return b;
    }
    HMODULE installer_ = NULL;
};

TEST_F(InstallerEscapeTest, PresentFunctionsAreCalledWithTheInputsTexts)
{
    WORD q = 10000;
    EXPECT_EQ(1u, Escape(8, &q, sizeof q));
    q = 10001;
    EXPECT_EQ(0u, Escape(8, &q, sizeof q));

    INT32 result = -1;
    EXPECT_EQ(1u, Escape(10000, Input("C:\\a.ini", "Printer 7"), &result, sizeof result));
    // The library answers 100 times the printer name's length plus the path's: 9 and 8 characters
    // give 908. Passing the two texts in the wrong order would give 809.
    EXPECT_EQ(908, result);
    // The library does not export this function, so the escape answers 0 even with a well-formed
    // input.
    EXPECT_EQ(0u, Escape(10001, Input("C:\\a.ini", "Printer 7"), &result, sizeof result));
}

TEST_F(InstallerEscapeTest, ShortOrUnterminatedInputsAreRefused)
{
    INT32 result = -1;
    EXPECT_EQ(0u, Escape(10000, Input("p", "n", 8191), &result, sizeof result));
    EXPECT_EQ(0u, Escape(10000, Input("p", "n"), &result, 3));
    // 4096 characters fill a half completely and leave no terminator in it. The printer name would
    // be read past the end of the input, and the path in the next call would run on into the
    // printer name.
    EXPECT_EQ(0u, Escape(10000, Input("p", std::string(4096, 'N').c_str()), &result, sizeof result));
    EXPECT_EQ(0u, Escape(10000, Input(std::string(4096, 'P').c_str(), "n"), &result, sizeof result));
    // None of the refused calls may have written a result.
    EXPECT_EQ(-1, result);
}

TEST_F(InstallerEscapeTest, ErrorTextIsCutToTheOutput)
{
    char out[8];
    memset(out, 'x', sizeof out);
    EXPECT_EQ(0u, Escape(10004, U32(3, 3), out, sizeof out));
    EXPECT_EQ(1u, Escape(10004, U32(3), out, sizeof out));
    // The 8-byte output holds 7 characters and the terminator, although the library's text is
    // longer.
    EXPECT_STREQ("The set", out);
    memset(out, 'x', sizeof out);
    EXPECT_EQ(1u, Escape(10004, U32(99), out, sizeof out));   // no text: an empty one
    // For a code without text the whole output is cleared, not just its first byte, so none of the
    // 'x' filling is left.
    EXPECT_EQ(0, memcmp(out, "\0\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(0u, Escape(10004, U32(3), out, 0));
}

}  // namespace

namespace {

// Offset of the first occurrence of a byte sequence, or npos.
size_t FindBytes(const std::vector<BYTE> &hay, std::initializer_list<BYTE> needle)
{
    std::vector<BYTE> n(needle);
    auto at = std::search(hay.begin(), hay.end(), n.begin(), n.end());
    // Returns npos for no match so that callers can test it as they would std::string::find.
    return at == hay.end() ? std::string::npos : (size_t)(at - hay.begin());
}

}  // namespace

// A page that the job's per-page list prints on tab paper begins on the list's tab paper (here
// Letter tab stock while the job's paper is A4); the pages around it keep the job's paper.
TEST_F(EscapeTest, APageOfTheListOnTabPaperBeginsOnTheTabPaper)
{
    pdev_->dmBlock.dm.oem.CoverMFP.bUsePerPageSet = 1;
    std::vector<BYTE> list = InterSheetList(1, 1);
    PerPageEntry entry;
    memset(&entry, 0, sizeof entry);
    // Four characters and the terminator make the 5 units copied.
    memcpy(entry.szPageNumber, u" 2-3", 5 * sizeof(WCHAR));
    entry.nPrintType = 1;
    entry.fgUseTabPaper = 1;
    memcpy(list.data() + sizeof(InterSheetListRec), &entry, sizeof entry);
    INT32 letter = DMPAPER_LETTER;
    memcpy(list.data() + offsetof(InterSheetListRec, TabPaper.nPaperSize), &letter, sizeof letter);
    ASSERT_EQ(1u, Escape(0x2000A, list.data(), (ULONG)list.size()));

    MemSink mem;
    MemSinkInit(&mem);
    // From here the page output is collected in memory instead of going to the job's sink.
    pdev_->sink = mem.sink;
    PageSettings page;
    CapturePageSettings(pdev_, &page);
    page.nDuplex = 1;
    std::vector<size_t> starts;
    // A one-sided page counts as two sides, so side counts 0, 2 and 4 stand before pages 1, 2 and
    // 3.
    for (DWORD sides : {0u, 2u, 4u}) {   // one-sided pages 1, 2 and 3
        pdev_->job.page.dwSideCount = sides;
        starts.push_back(mem.bytes.size());
        XlBeginPage(pdev_, &page);
    }
    // A fourth offset closes the last page: page i runs from starts[i] to starts[i + 1].
    starts.push_back(mem.bytes.size());
    // The device state outlives the local memory sink, so its sink is set up again before mem goes
    // out of scope.
    InitJobSink(pdev_);
    auto pageBytes = [&](int i) {
        return std::vector<BYTE>(mem.bytes.begin() + starts[i], mem.bytes.begin() + starts[i + 1]);
    };
    const BYTE kA4 = 2, kLetter = 0, kMediaSize = 0x25;
    // In PCL XL a byte value is written as 0xC0 and the value, then 0xF8 and the attribute it
    // belongs to. C0 02 F8 25 therefore sets MediaSize to A4, and C0 00 F8 25 sets it to Letter.
    EXPECT_NE(std::string::npos, FindBytes(pageBytes(0), {0xC0, kA4, 0xF8, kMediaSize}));
    EXPECT_NE(std::string::npos, FindBytes(pageBytes(1), {0xC0, kLetter, 0xF8, kMediaSize}));
    EXPECT_NE(std::string::npos, FindBytes(pageBytes(2), {0xC0, kA4, 0xF8, kMediaSize}));
}
