// The job header chosen from the settings: a table of settings-record states and the PJL lines
// they produce with the sample command data; user and job names in Japanese and with hostile
// characters; secure print with its password enciphered for the device; the trailer.
#include <algorithm>
#include <functional>
#include <plat/platform.h>

#include "pjl/pjl_job_header.h"
#include "cipher.h"
#include "pjl_job_fixture.h"

namespace {

struct HeaderCase {
    const char *what;
    std::function<void(PDEV *)> set;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

void SetDevOption(PDEV *pdev, const char *option, const char *value)
{
    ASSERT_TRUE(SetDevOptionValue(&pdev->dmBlock.priv.devOption, g_pDevOptionDefs, option, value)) << option;
}

// Hex digits back into bytes.
std::vector<BYTE> FromHex(const std::string &hex)
{
    std::vector<BYTE> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back((BYTE)std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

}  // namespace

TEST_F(PjlJobTest, SettingsChooseTheHeaderLines)
{
    // what | settings | lines written | lines not written
    const HeaderCase cases[] = {
        {"defaults", [](PDEV *) {},
         {"\x1b%-12345X@PJL", "@PJL SET STRINGCODESET=UTF8", "@PJL SET COLLATE=OFF", "@PJL SET DUPLEX=OFF",
          "@PJL SET STAPLE=OFF", "@PJL SET PUNCH=OFF", "@PJL SET RENDERMODE=COLOR", "@PJL SET HOLD=OFF",
          "@PJL SET OUTPUTMETHOD=NORMAL", "@PJL SET USERAUTH=OFF", "@PJL ENTER LANGUAGE=PCLXL"},
         {"@PJL SET DEPARTMENT=\"\"", "@PJL SET DRIVERJOBID=\"\"", "@PJL SET JOBDATE=\"\""}},
        // The pages carry the copies; a job copy count beside them would multiply them.
        {"collated copies", [](PDEV *p) { p->dmBlock.dm.oem.bCollate = 1; p->dmBlock.dm.oem.nCopies = 5; },
         {"@PJL SET COLLATE=ON"}, {"@PJL SET COLLATE=OFF", "@PJL SET QTY=5"}},
        {"duplex", [](PDEV *p) { p->dmBlock.dm.oem.nDuplex = 2; }, {"@PJL SET DUPLEX=ON"}, {"@PJL SET DUPLEX=OFF"}},
        {"staple", [](PDEV *p) { p->dmBlock.dm.oem.bStaple = 1; p->dmBlock.dm.oem.nStapleMode = 3; },
         {"@PJL SET STAPLE=LEFTTOP"}, {"@PJL SET STAPLE=OFF"}},
        {"staple mode not in the list", [](PDEV *p) { p->dmBlock.dm.oem.bStaple = 1; p->dmBlock.dm.oem.nStapleMode = 99; },
         {"@PJL SET STAPLE=OFF"}, {}},
        {"punch", [](PDEV *p) { p->dmBlock.dm.oem.bPunch = 1; p->dmBlock.dm.oem.nPunchNum = 8; },
         {"@PJL SET PUNCH=ON", "@PJL SET PUNCHHOLES=3"}, {"@PJL SET PUNCH=OFF"}},
        {"tray", [](PDEV *p) { p->dmBlock.dm.oem.nDefaultSource = 258; }, {"@PJL SET MEDIASOURCE=TRAY2"}, {}},
        {"gray", [](PDEV *p) { p->dmBlock.dm.oem.nColorMode = 1; }, {"@PJL SET RENDERMODE=GRAYSCALE"},
         {"@PJL SET RENDERMODE=COLOR"}},
        {"landscape", [](PDEV *p) { p->dmBlock.dm.oem.nOrientation = 2; }, {"@PJL SET ORIENTATION=LANDSCAPE"}, {}},
        {"toner save before draft", [](PDEV *p) { p->dmBlock.dm.oem.bTonerSave = 1; p->dmBlock.dm.oem.bDraftPrint = 1; },
         {"@PJL SET ECONOMODE=ON"}, {"@PJL SET ECONOMODE=DRAFT"}},
        {"box", [](PDEV *p) {
             OEMDEV &o = p->dmBlock.dm.oem;
             o.nOutputMethod = 7;
             lstrcpynA(o.szBoxNumber, "12", sizeof o.szBoxNumber);
             lstrcpynW(o.szBoxFileName, L"\u8b70\u4e8b\u9332", 31);
         },
         {"@PJL SET OUTPUTMETHOD=BOX", "@PJL SET BOXNUMBER=12", "@PJL SET BOXFILENAME=\"\xe8\xad\xb0\xe4\xba\x8b\xe9\x8c\xb2\""},
         {"@PJL SET HOLD=OFF"}},
        {"account track", [](PDEV *p) {
             SetDevOption(p, "DevAccountTrack", "DevAccountTrack_Ena");
             lstrcpynA(p->dmBlock.dm.oem.szDepartmentName, "SALES", 9);
         },
         {"@PJL SET DEPARTMENT=\"SALES\""}, {}},
        {"account track off", [](PDEV *p) {
             SetDevOption(p, "DevAccountTrack", "DevAccountTrack_Dis");
             lstrcpynA(p->dmBlock.dm.oem.szDepartmentName, "SALES", 9);
         },
         {}, {"@PJL SET DEPARTMENT=\"SALES\""}},
        {"registered user on the device", [](PDEV *p) {
             SetDevOption(p, "DevUserAuthentication", "DevUserAuthentic_Engin");
             p->dmBlock.dm.oem.byUserType = 1;
             lstrcpynW(p->dmBlock.dm.oem.szAuthUserName, L"\u7530\u4e2d", 81);
         },
         {"@PJL SET USERAUTH=ON", "@PJL SET AUTHUSERNAME=\"\xe7\x94\xb0\xe4\xb8\xad\"", "@PJL SET AUTHSERVERTYPE=NONE"},
         {"@PJL SET USERAUTH=OFF"}},
        {"public user", [](PDEV *p) { SetDevOption(p, "DevUserAuthentication", "DevUserAuthentic_Engin"); },
         {"@PJL SET AUTHUSERNAME=\"Public\"", "@PJL SET AUTHSERVERTYPE=NONE"}, {"@PJL SET USERAUTH=ON"}},
        {"authentication off with secure print", [](PDEV *p) { p->dmBlock.dm.oem.nOutputMethod = 3; }, {},
         {"@PJL SET USERAUTH=OFF"}},
    };
    for (const HeaderCase &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.set(pdev_.get());
        WritePjlJobHeader(pdev_.get());
        for (const std::string &line : c.present)
            EXPECT_TRUE(HasLine(line)) << line << "\n" << out_;
        for (const std::string &line : c.absent)
            EXPECT_FALSE(HasLine(line)) << line;
    }
}

// A user password whose enciphered form outgrows its place (64 characters and more under AES
// in 128 hexadecimal digits) is never left out quietly: the header says it could not carry it,
// and the job fails.
TEST_F(PjlJobTest, APasswordTheHeaderCannotCarryFailsTheHeader)
{
    for (size_t length : {32u, 63u, 64u}) {
        SCOPED_TRACE(length);
        TearDown();
        SetUp();
        SetDevOption(pdev_.get(), "DevUserAuthentication", "DevUserAuthentic_Engin");
        OEMDEV &o = pdev_->dmBlock.dm.oem;
        o.byUserType = 1;
        lstrcpynW(o.szAuthUserName, L"tanaka", 81);
        char stored[sizeof o.szAuthUserPass] = {};
        memset(stored, 'p', length);
        INT32 n = EncipherPassword(printer_.handle, stored, sizeof stored);
        ASSERT_GT(n, 0);
        memcpy(o.szAuthUserPass, stored, sizeof stored);
        o.nAuthUserPassLen = (SHORT)n;
        bool fits = length < 64;
        EXPECT_EQ(fits, WritePjlJobHeader(pdev_.get()) != FALSE);
        EXPECT_EQ(fits, out_.find("@PJL SET AUTHPASSWORD=\"") != std::string::npos) << out_;
    }
}

// A stored password that does not decipher (enciphered on another machine, or damaged) is not
// sent empty: the header fails, as for a password it cannot carry.
TEST_F(PjlJobTest, AStoredPasswordThatDoesNotDecipherFailsTheHeader)
{
    struct Case {
        const char *name;
        SHORT length;
        BYTE fill;
    } cases[] = {{"garbled", 16, 0x5a}, {"length beyond the field", 400, 0x00}, {"negative length", -3, 0x00}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        OEMDEV &o = Oem();
        o.nOutputMethod = 3;
        lstrcpynA(o.szSecretPrintID, "4711", sizeof o.szSecretPrintID);
        memset(o.szSecretPrintPass, c.fill, sizeof o.szSecretPrintPass);
        o.nSecretPrintPassLen = c.length;
        // The printer's key is new in every run, and one garbled block in a few hundred ends in
        // what passes for padding under it: the fill moves on until this run's key refuses it.
        for (int tries = 0; c.length == 16 && tries < 64; tries++) {
            char probe[sizeof o.szSecretPrintPass];
            memcpy(probe, o.szSecretPrintPass, sizeof probe);
            if (DecipherPassword(printer_.handle, probe, c.length, sizeof probe) == 0)
                break;
            memset(o.szSecretPrintPass, c.fill + tries + 1, sizeof o.szSecretPrintPass);
        }
        EXPECT_FALSE(WritePjlJobHeader(pdev_.get()));
        EXPECT_EQ(std::string::npos, out_.find("@PJL SET SECUREPASSWORD=\"\"")) << out_;
    }
    // No password stored: nothing to carry, the header is whole.
    TearDown();
    SetUp();
    EXPECT_TRUE(WritePjlJobHeader(pdev_.get()));
}

TEST_F(PjlJobTest, HeaderStartsTheJobAndEndsWithTheLanguage)
{
    WritePjlJobHeader(pdev_.get());
    std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ("\x1b%-12345X@PJL", lines.front());
    EXPECT_EQ("@PJL COMMENT \"TQDRLAV PCL XL\"", lines[1]);
    EXPECT_EQ("@PJL ENTER LANGUAGE=PCLXL", lines.back());
    EXPECT_EQ(0, V(pdev_->job.wCopyOverride));
}

TEST_F(PjlJobTest, UserAndJobNamesInJapanese)
{
    PlatSetConfig("WINPLAT_USER", "\xe5\xb1\xb1\xe7\x94\xb0");   // 山田
    lstrcpynW(pdev_->szDocName, L"\u898b\u7a4d\u66f8.xlsx", PDEV_NAME_CHARS);
    WritePjlJobHeader(pdev_.get());
    EXPECT_TRUE(HasLine("@PJL SET USERNAME=\"\xe5\xb1\xb1\xe7\x94\xb0\"")) << out_;
    EXPECT_TRUE(HasLine("@PJL SET JOBNAME=\"\xe8\xa6\x8b\xe7\xa9\x8d\xe6\x9b\xb8.xlsx\"")) << out_;
    PlatSetConfig("WINPLAT_USER", nullptr);
}

TEST_F(PjlJobTest, HostileNamesNeverBreakThePjlLines)
{
    // Quotes, line breaks, an escape that would end the PJL job, and a stored line-break pair.
    PlatSetConfig("WINPLAT_USER", "eve\"\r\n@PJL SET HOLD=OFF");
    lstrcpynW(pdev_->szDocName, L"a\"b\r\n\x1b%-12345X@PJL EOJ\\\\c", PDEV_NAME_CHARS);
    WCHAR host[] = L"h\"o\ns\x1bt";
    memcpy((BYTE *)&pdev_->dmBlock + 11997, host, sizeof host);
    WritePjlJobHeader(pdev_.get());
    EXPECT_TRUE(HasLine("@PJL SET USERNAME=\"eve@PJL SET HOLD=OFF\"")) << out_;
    EXPECT_TRUE(HasLine("@PJL SET JOBNAME=\"ab%-12345X@PJL EOJ\\\\c\"")) << out_;
    EXPECT_TRUE(HasLine("@PJL SET HOSTNAME=\"host\"")) << out_;
    // Only the header's own escapes start or end the job.
    EXPECT_EQ(1u, std::count(out_.begin(), out_.end(), '\x1b'));
    for (const std::string &line : Lines())
        EXPECT_TRUE(line.compare(0, 4, "@PJL") == 0 || line[0] == '\x1b') << line;
    PlatSetConfig("WINPLAT_USER", nullptr);
}

TEST_F(PjlJobTest, SecurePrintSendsThePasswordEncipheredForTheDevice)
{
    OEMDEV &o = Oem();
    o.nOutputMethod = 3;
    lstrcpynA(o.szSecretPrintID, "4711", sizeof o.szSecretPrintID);
    char stored[73] = "s3cr\"et";
    INT32 length = EncipherPassword(printer_.handle, stored, sizeof stored);
    ASSERT_GT(length, 0);
    memcpy(o.szSecretPrintPass, stored, sizeof o.szSecretPrintPass);
    o.nSecretPrintPassLen = (SHORT)length;

    WritePjlJobHeader(pdev_.get());
    EXPECT_TRUE(HasLine("@PJL SET HOLD=PRIVATE"));
    EXPECT_TRUE(HasLine("@PJL SET OUTPUTMETHOD=SECURE"));
    EXPECT_TRUE(HasLine("@PJL SET SECUREID=\"4711\""));
    std::string line = LineWith("@PJL SET SECUREPASSWORD=\"");
    ASSERT_FALSE(line.empty()) << out_;
    std::string hex = line.substr(25, line.size() - 26);
    ASSERT_EQ(32u, hex.size()) << hex;   // one AES block as upper-case hexadecimal
    EXPECT_EQ(std::string::npos, hex.find_first_not_of("0123456789ABCDEF"));
    EXPECT_EQ(std::string::npos, out_.find("s3cr"));

    // The device's side: the machine's key (sample: key row 1, model 0) gives the password
    // back as the user typed it; only its hexadecimal form stands in the line.
    std::vector<BYTE> cipher = FromHex(hex);
    char text[64] = {};
    memcpy(text, cipher.data(), cipher.size());
    INT32 clear = AesDecipherText(text, (INT32)cipher.size(), sizeof text, nullptr, 1, 0);
    ASSERT_EQ(7, clear);
    EXPECT_EQ("s3cr\"et", std::string(text, 7));
}

TEST_F(PjlJobTest, TrailerEndsTheJob)
{
    WritePjlJobTrailer(pdev_.get());
    EXPECT_EQ("\x1b%-12345X@PJL EOJ\r\n\x1b%-12345X", out_);
}

TEST_F(PjlJobTest, WithoutTablesNothingIsWritten)
{
    FreePjlCommandTables(&pdev_->commands);
    WritePjlJobHeader(pdev_.get());
    WritePjlJobTrailer(pdev_.get());
    EXPECT_TRUE(out_.empty());
}
