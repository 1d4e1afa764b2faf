// The variable resolver: placeholder grammar, markers, lengths, conditions, value cleaning,
// and PJL value encryption with its round trip.
#include <plat/platform.h>

#include "cipher.h"
#include "pjl/pjl_encrypt.h"
#include "pjl/pjl_resolver.h"
#include "pjl_job_fixture.h"

namespace {

// Feeds single PJL placeholders to the variable resolver and checks the success flag, the exact
// bytes and the cipher that come back. Most tests first write settings into the fixture's device
// record, model record or the platform's user name, then call Resolve, which wraps that same
// record in a new context. The last tests call the value encryption and key number lookups
// directly, and ciphertext is proved by deciphering it again with the expected key. The configured
// user name lies outside the fixture, so the tests that set it clear it at their end.
struct Resolved {
    BOOL ok;
    std::string value;
    DWORD cipher;
};

}  // namespace

class PjlResolverTest : public PjlJobTest {
protected:
    // The defaults describe a placeholder outside any per-page expansion: index 0 and no list.
    // PPSIndex then still gives 1, but PPSParam fails because it has no entry to read.
    Resolved Resolve(const char *placeholder, DWORD expansionIndex = 0, const InterSheetListRec *list = nullptr)
    {
        PjlResolveContext ctx = {};
        ctx.pdev = pdev_.get();
        ctx.dwExpansionIndex = expansionIndex;
        ctx.pExpansionList = list;
        char value[512];
        // Both outputs start at 0xdead so that a resolver that leaves them unwritten is noticed.
        // That is 57,005, far above the 512 bytes of the buffer.
        DWORD length = 0xdead, cipher = 0xdead;
        BOOL ok = ResolvePjlVariable(&ctx, placeholder, value, sizeof value, &length, &cipher);
        // The string is built from the reported length, because nothing here relies on a
        // terminator. A length beyond the buffer gives an empty string instead of a read past its
        // end.
        return {ok, std::string(value, length <= sizeof value ? length : 0), cipher};
    }
};

TEST_F(PjlResolverTest, PlaceholderGrammar)
{
    // Four digits, so that a length of 3 is one too short and must fail, while -3 returns the
    // whole number: a negative length sets no limit.
    Oem().nCopies = 1000;
    Oem().ColorAdjustMFP.nMatchSettings = 1;
    Oem().ColorAdjustMFP.EachText.Balance.nCyan = -3;
    // ColAdj_Cyan is expected to come back empty although 4 is stored here, while ColAdj_CyanText
    // returns the text object's own -3.
    Oem().ColorAdjustMFP.All.Balance.nCyan = 4;
    Oem().DateTimePageNo.bDateTime = 0;
    // TRUE with an empty value and FALSE are different outcomes. The first lets the template go on
    // with nothing in that place, the second makes the whole command fail.
    struct {
        const char *placeholder;
        BOOL ok;
        const char *value;
    } const cases[] = {
        // placeholder | result | value
        {"%s{(Copies),3,,}", FALSE, ""},   // a number is never cut
        {"%s{(Copies),-3,,}", TRUE, "1000"},
        {"%s{(Copies), +4,,}", TRUE, "1000"},
        {"%s{(Copies),-,,}", TRUE, ""},
        {"%s{(Copies),-0,,}", TRUE, ""},
        {"%s{(Copies),,,}", TRUE, ""},
        {"%s{API(Copies),4,,}", FALSE, ""},
        {"%s{api(UserName),0,,}", TRUE, ""},
        {"%s{(NoSuchName),8,,}", TRUE, ""},
        {"%s{(JobNameCustom),8,,}", FALSE, ""},
        {"no placeholder", TRUE, ""},
        {"%d and %s{(Copies),4,,}", TRUE, ""},
        {"%s{Copies),4,,}", FALSE, ""},
        {"%s{(Copies,4,,}", FALSE, ""},
        {"%s{(Copies),4,,", FALSE, ""},
        {"%s{(Copies),1234,,}", FALSE, ""},
        {"%s{(Copies),4,}", FALSE, ""},
        {"%s{(ABCDEFGHIJKLMNOPQRSTUVWXYZ012345),4,,}", FALSE, ""},
        {"%s{(ColAdj_Cyan),4,,}", TRUE, ""},
        {"%s{API(ColAdj_Cyan),4,,}", TRUE, ""},
        {"%s{(ColAdj_CyanText),4,,}", TRUE, "-3"},
        {"%s{(DPE_DateTimeDate),8,,}", FALSE, ""},
        {"%s{(PPSIndex),4,,}", TRUE, "1"},
        {"%s{(PPSIndex3),4,,}", TRUE, "3"},
        {"%s{(PublicUser),8,,}", TRUE, "Public"},
        {"%s{(PPSInsertPage),8,,}", TRUE, ""},
        {"%s{API(PPSInsertPage),8,,}", TRUE, ""},
        {"%s{(PBMode),8,,}", TRUE, ""},
        {"%s{(CP_PatIdx),32,,}", TRUE, "0,0,0,0,0,0,0,0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.placeholder);
        Resolved r = Resolve(c.placeholder);
        EXPECT_EQ(c.ok, r.ok);
        // A failed placeholder has no value to rely on, so the empty strings in the FALSE rows are
        // only fillers.
        if (c.ok) {
            EXPECT_EQ(c.value, r.value);
        }
    }
}

TEST_F(PjlResolverTest, UserNameNeedsTheMarkerAndIsCut)
{
    PlatSetConfig("WINPLAT_USER", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN");   // 40 characters
    // The 26 small letters and A to F make up the 32 bytes allowed. The same request without the
    // API marker fails below, whatever the name is.
    Resolved r = Resolve("%s{API(UserName),32,UTF8,}");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ("abcdefghijklmnopqrstuvwxyzABCDEF", r.value);
    EXPECT_FALSE(Resolve("%s{(UserName),32,UTF8,}").ok);
    // A cut never splits a character: 11 of "山田太郎" fall inside the fourth.
    PlatSetConfig("WINPLAT_USER", "\xe5\xb1\xb1\xe7\x94\xb0\xe5\xa4\xaa\xe9\x83\x8e");
    EXPECT_EQ("\xe5\xb1\xb1\xe7\x94\xb0\xe5\xa4\xaa", Resolve("%s{API(UserName),11,UTF8,}").value);
    PlatSetConfig("WINPLAT_USER", nullptr);
}

TEST_F(PjlResolverTest, UserNameIsTheSpoolJobsOwner)
{
    // The job must be started while this name is set, since the spooler then records hanako as its
    // owner. The later changes of the name imitate a driver that runs under a service's account.
    PlatSetConfig("WINPLAT_USER", "hanako");
    DOC_INFO_1W doc = {(LPWSTR)L"doc", nullptr, (LPWSTR)L"RAW"};
    DWORD job = StartDocPrinterW(printer_.handle, 1, (LPBYTE)&doc);
    ASSERT_NE(0u, job);
    // Links the device record to the spool job. With 0 here the resolver has no job to ask and
    // falls back to the current user.
    pdev_->dwJobId = job;
    PlatSetConfig("WINPLAT_USER", "SYSTEM");
    EXPECT_EQ("hanako", Resolve("%s{API(UserName),32,UTF8,}").value);
    // Lower case on purpose: the system account is recognised whatever its case.
    PlatSetConfig("WINPLAT_USER", "system");
    EXPECT_EQ("hanako", Resolve("%s{API(UserName),32,,}").value);
    PlatSetConfig("WINPLAT_USER", "LocalService");   // a service's account is not the owner either
    EXPECT_EQ("hanako", Resolve("%s{API(UserName),32,,}").value);
    // Without a job to ask, the thread's user, but never the system account.
    pdev_->dwJobId = 0;
    EXPECT_EQ("LocalService", Resolve("%s{API(UserName),32,,}").value);
    PlatSetConfig("WINPLAT_USER", "SYSTEM");
    EXPECT_FALSE(Resolve("%s{API(UserName),32,,}").ok);
    EndDocPrinter(printer_.handle);
    PlatSetConfig("WINPLAT_USER", nullptr);
}

TEST_F(PjlResolverTest, StoredBackslashPairsStayText)
{
    // After the compiler's own unescaping the stored text holds two backslashes, a CR LF pair and
    // a quoted x. The line break and the quotes are removed, the two backslashes are both kept.
    lstrcpynA(Oem().szEmailAddress, "first\\\\second\r\n\"x\"", sizeof Oem().szEmailAddress);
    EXPECT_EQ("first\\\\secondx", Resolve("%s{(EmailAddress),-1,,}").value);
}

// A number longer than its place is no shorter number: the placeholder fails and its command is
// left out. Texts are still cut to their place.
TEST_F(PjlResolverTest, NumbersAreNeverCut)
{
    // A null value marks a number that must fail. The sign counts as a place: -32 just fills the
    // three, 1000 needs four and -32768 needs six.
    const struct {
        SHORT server;
        const char *value;
    } cases[] = {{20, "20"}, {999, "999"}, {1000, nullptr}, {-32768, nullptr}, {-32, "-32"}};
    for (const auto &c : cases) {
        Oem().nAuthServer = c.server;
        Resolved r = Resolve("%s{(ServerSetting),3,,}");
        EXPECT_EQ(c.value != nullptr, r.ok) << c.server;
        EXPECT_EQ(c.value ? c.value : "", r.value) << c.server;
    }
    // The box number is stored as text but treated as a number, so four digits in three places
    // fail. The mail address below is ordinary text and is cut to abc.
    lstrcpynA(Oem().szBoxNumber, "1234", sizeof Oem().szBoxNumber);
    EXPECT_FALSE(Resolve("%s{(BoxNum),3,,}").ok);
    lstrcpynA(Oem().szEmailAddress, "abcdef", sizeof Oem().szEmailAddress);
    EXPECT_EQ("abc", Resolve("%s{(EmailAddress),3,,}").value);
}

// Texts are cut on character boundaries: an ANSI value never ends in a lead byte without its
// trail byte, and one asked for in UTF-8 arrives converted, never cut inside a character.
TEST_F(PjlResolverTest, TextsAreCutOnCharacterBoundaries)
{
    lstrcpynA(Oem().szSecretPrintID, "ABCDEFG\x82\xa0", sizeof Oem().szSecretPrintID);   // ABCDEFGあ in 932
    // The text is nine bytes long and its last character takes two. Eight bytes would end in the
    // lead byte 0x82, so the cut goes back to seven.
    EXPECT_EQ("ABCDEFG", Resolve("%s{(SecurePrintId),8,,}").value);
    EXPECT_EQ("ABCDEFG\x82\xa0", Resolve("%s{(SecurePrintId),9,,}").value);
    // In UTF-8 the last character takes three bytes, ten in all. Limits of 8 and 9 therefore both
    // drop it, and 10 is the first that keeps it: the limit applies to the converted text, not to
    // the stored bytes.
    EXPECT_EQ("ABCDEFG", Resolve("%s{(SecurePrintId),8,UTF8,}").value);
    EXPECT_EQ("ABCDEFG", Resolve("%s{(SecurePrintId),9,UTF8,}").value);
    EXPECT_EQ("ABCDEFG\xe3\x81\x82", Resolve("%s{(SecurePrintId),10,UTF8,}").value);
    // Two characters, four bytes as stored and six in UTF-8. A limit of 8 holds the converted text
    // whole, and a limit of 3 keeps only the first stored character.
    lstrcpynA(Oem().szDepartmentName, "\x95\x94\x96\xe5", sizeof Oem().szDepartmentName);   // 部門
    EXPECT_EQ("\xe9\x83\xa8\xe9\x96\x80", Resolve("%s{(DepartmentName),8,UTF8,}").value);
    EXPECT_EQ("\x95\x94", Resolve("%s{(DepartmentName),3,,}").value);
}

TEST_F(PjlResolverTest, ValuesInTheModelsTexts)
{
    Oem().nPBCoverTray = 10;
    Oem().bPerfectBinding = 1;
    EXPECT_EQ("PITRAY2,NOSET,NOSET,NOSET", Resolve("%s{(PBTray),-1,,}").value);
    Oem().bStaple = 1;
    Oem().nStapleMode = 6;
    EXPECT_EQ("ANY2POINT", Resolve("%s{(Staple),16,,}").value);
    Oem().bPunch = 1;
    // The stored punch setting is a code and not a count of holes: 3 is sent as 4 here, and 8 is
    // sent as 3 in PerPageParameters.
    Oem().nPunchNum = 3;
    EXPECT_EQ("4", Resolve("%s{(HolePunch),16,,}").value);
    Oem().nDefaultSource = 4;
    EXPECT_EQ("MANUAL", Resolve("%s{(InTray),16,,}").value);
    Oem().nFrontCoverTray = 1002;
    EXPECT_EQ("INSERTER2", Resolve("%s{(FrontCoverTray),16,,}").value);
    // A tray number with no text for the front cover fails, so the command is dropped instead of
    // naming some other tray.
    Oem().nFrontCoverTray = 5;
    EXPECT_FALSE(Resolve("%s{(FrontCoverTray),16,,}").ok);
    Oem().bStamp = 1;
    Oem().bCopyProtect = 1;
    Oem().bTimeDate = 1;
    Oem().nTimeFormat = 1;
    Oem().bSerialNo = 1;
    // The list has eight places, and those not used are filled with OFF. The date and time setting
    // takes two of them, one for DATE and one for TIME.
    EXPECT_EQ("FIXED,DATE,TIME,SERIALNUMBER,OFF,OFF,OFF,OFF", Resolve("%s{(CP_Pattern),-1,,}").value);
}

TEST_F(PjlResolverTest, InputControlValuesAreDeciphered)
{
    // The controls are written as raw bytes at fixed offsets, so these numbers must agree with the
    // layout the resolver reads.
    BYTE *area = (BYTE *)&Oem().MiddleServerInput;
    SHORT count = 2;
    memcpy(area + INPUT_CONTROL_COUNT_AT, &count, 2);
    BYTE *first = area + INPUT_CONTROLS_AT;
    memcpy(first, "ROOM", 5);
    first[INPUT_CONTROL_TYPE_AT] = 4;   // date and time, form 4
    first[INPUT_CONTROL_FORM_AT] = 4;
    char tz[17] = "-9";
    INT32 len = EncipherStoredText(printer_.handle, tz, sizeof tz);
    ASSERT_GT(len, 0);
    // Each enciphered text takes 17 bytes and one byte of padding, with its length as a SHORT
    // behind it: 134 + 18 = 152 for the hour, 154 + 18 = 172 for the minute.
    memcpy(first + 134, tz, sizeof tz);
    SHORT l = (SHORT)len;
    memcpy(first + 152, &l, 2);
    char minute[17] = "30";
    len = EncipherStoredText(printer_.handle, minute, sizeof minute);
    memcpy(first + 154, minute, sizeof minute);
    l = (SHORT)len;
    memcpy(first + 172, &l, 2);
    area[INPUT_CONTROLS_AT + INPUT_CONTROL_SIZE + INPUT_CONTROL_TYPE_AT] = 5;   // not sent

    // Two controls are stored, but the one of type 5 drops out, so the count is 1 and the lists
    // below have a single entry.
    EXPECT_EQ("1", Resolve("%s{(InpControlCount),4,,}").value);
    EXPECT_EQ("ROOM", Resolve("%s{(InpControlID),-1,,}").value);
    EXPECT_EQ("DATEANDTIME4", Resolve("%s{(InpControlType),-1,,}").value);
    // The hour is padded to two digits. The minute is stored without a sign and takes the hour's,
    // so 30 is sent as -30.
    EXPECT_EQ("-09", Resolve("%s{(InpDateTimeTZHour),-1,,}").value);
    EXPECT_EQ("-30", Resolve("%s{(InpDateTimeTZMinute),-1,,}").value);
}

TEST_F(PjlResolverTest, EncipheredValueRoundTrip)
{
    lstrcpynA(Oem().szDepartmentName, "SALES", 9);
    Resolved r = Resolve("%s{(DepartmentName),128,,AES}");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ((DWORD)PJL_CIPHER_AES, r.cipher);
    // Five characters are padded to one AES block of 16 bytes, which is sent as 32 hexadecimal
    // digits.
    ASSERT_EQ(32u, r.value.size());
    char text[64] = {};
    for (size_t i = 0; i < 16; i++)
        text[i] = (char)std::stoi(r.value.substr(2 * i, 2), nullptr, 16);
    ASSERT_EQ(5, AesDecipherText(text, 16, sizeof text, nullptr, 1, 0));
    EXPECT_STREQ("SALES", text);

    // The placeholder's length must hold the whole enciphered form: a cut one is left out.
    r = Resolve("%s{(DepartmentName),20,,AES}");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ("", r.value);
}

TEST_F(PjlResolverTest, DesFamilyCarriesTheWholeForm)
{
    model_->MachineEncryption = 2;
    lstrcpynA(Oem().szSecretPrintID, "id", sizeof Oem().szSecretPrintID);
    Resolved r = Resolve("%s{(SecurePrintId),8,,DES}");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ((DWORD)PJL_CIPHER_DES, r.cipher);
    // The length of 8 in the placeholder does not limit the DES form, which comes back with all
    // its 72 bytes. The AES form, in contrast, must fit the length given.
    EXPECT_EQ(72u, r.value.size());
    // With the model's encryption at 0 the AES marker has no effect and the plain text is
    // returned.
    model_->MachineEncryption = 0;
    r = Resolve("%s{(SecurePrintId),8,,AES}");
    EXPECT_EQ("id", r.value);
}

TEST_F(PjlResolverTest, PassphraseBecomesTheKeyText)
{
    DeviceOption &d = pdev_->dmBlock.priv.devOption;
    char stored[73] = "my passphrase";
    INT32 len = EncipherPassword(printer_.handle, stored, sizeof stored);
    ASSERT_GT(len, 0);
    memcpy(d.szPassphrase, stored, sizeof d.szPassphrase);
    d.nPassphraseLen = (SHORT)len;
    d.EncryptionKey = 1;
    char value[512] = "hello";
    INT32 n = EncipherPjlValue(printer_.handle, nullptr, &d, value, 128);
    // The value is enciphered in place and stays binary here: 16 bytes for one block, not 32
    // hexadecimal digits.
    ASSERT_EQ(16, n);
    // The 13 characters of the passphrase are followed by zeros up to the 20 bytes of the key.
    BYTE key[20] = {};
    memcpy(key, "my passphrase", 13);
    char clear[64] = {};
    memcpy(clear, value, 16);
    ASSERT_EQ(5, AesDecipherText(clear, 16, sizeof clear, key, 0, 0));
    EXPECT_STREQ("hello", clear);

    // With the model's passphrase feature off the key tables choose the key.
    model_->EncryptionKey = 0;
    // The text has to be written again because the first call replaced it with its ciphertext.
    lstrcpynA(value, "hello", sizeof value);
    ASSERT_EQ(16, EncipherPjlValue(printer_.handle, nullptr, &d, value, 128));
    memcpy(clear, value, 16);
    ASSERT_EQ(5, AesDecipherText(clear, 16, sizeof clear, nullptr, 1, 0));
}

TEST_F(PjlResolverTest, KeyNumberByMachine)
{
    DeviceOption &d = pdev_->dmBlock.priv.devOption;
    INT32 key = 0, model = 0;
    ASSERT_TRUE(SetDevOptionValue(&d, g_pDevOptionDefs, "OpMachine", "TQ-C5545"));
    LookupAesKeyNumber(nullptr, &d, g_pDevOptionDefs, &key, &model);
    EXPECT_EQ(2, key);   // through the machine's "EncryptionKeyV2" attribute
    ASSERT_TRUE(SetDevOptionValue(&d, g_pDevOptionDefs, "OpMachine", "TQ-C4535"));
    EXPECT_EQ(1, LookupDesKeyNumber(nullptr, &d, g_pDevOptionDefs, &key, &model));
    EXPECT_EQ(1, key);
    // Without a machine the command data file's defaults stand.
    const PjlKeyDefaults keys = {7, 3};
    // The two defaults differ so that a mix-up would show: the first, 7, arrives in key and the
    // second, 3, is the return value.
    EXPECT_EQ(3, LookupAesKeyNumber(&keys, nullptr, g_pDevOptionDefs, &key, &model));
    EXPECT_EQ(7, key);
}

TEST_F(PjlResolverTest, PerPageParameters)
{
    // Only the second entry is filled, so reading the wrong one would give a different line.
    PerPageEntry entries[2] = {};
    lstrcpynW(entries[1].szPageNumber, L"1-3", 33);
    entries[1].nPrintType = 2;
    entries[1].nPaperSource = 1002;
    entries[1].fgUseTabPaper = 1;
    entries[1].nStaple = 261;
    entries[1].nHolePunch = 1;
    entries[1].fgStapleEnd = 1;
    InterSheetListRec list = {};
    list.ISPerPageNum = 2;
    list.pEntries = entries;
    list.TabPaper.nNumberOfTab = 3;
    // The entry only switches punching on. The 3 in the expected line comes from this job-wide
    // setting.
    Oem().nPunchNum = 8;
    model_->PPS_HolePunch = 1;
    EXPECT_EQ("PRINT,LEFT,ON,INSERTER2,NOSET,NOSET,NOSET,OFF,TAB3,LEFT1POINT,3,END,1-3",
              Resolve("%s{(PPSParam),-1,,}", 1, &list).value);
    // The index counts from 0 but is sent counting from 1, so 1 becomes 2. With two entries, index
    // 2 is already past the end and PPSParam fails.
    EXPECT_EQ("2", Resolve("%s{(PPSIndex),4,,}", 1, &list).value);
    EXPECT_FALSE(Resolve("%s{(PPSParam),-1,,}", 2, &list).ok);
    EXPECT_FALSE(Resolve("%s{(PPSParam),-1,,}").ok);
}
