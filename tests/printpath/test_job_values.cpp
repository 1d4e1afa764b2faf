// What a job takes from its settings, as careless and hostile users give them to the print
// command: each run either prints the values asked (or, for an id the model does not list, the
// model's default, as a job without it prints), or is refused with the field named and writes
// nothing. No job is ever held on the device without what releases it.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "print_path.h"

namespace {

// The header lines and page attributes that say what a job prints on, where from, how it is
// held and how many copies it makes.
struct JobFacts {
    std::string paper, mediaSize, source, mediaType, hold, method, copies;
};

JobFacts Facts(const PrintRun &run)
{
    JobFacts f;
    f.paper = PjlValue(run.job, "PAPER");
    f.source = PjlValue(run.job, "MEDIASOURCE");
    f.mediaType = PjlValue(run.job, "MEDIATYPE");
    f.hold = PjlValue(run.job, "HOLD");
    f.method = PjlValue(run.job, "OUTPUTMETHOD");
    std::vector<std::string> pages = DumpLines(run.job, "BeginPage");
    f.mediaSize = pages.empty() ? "(no page)" : Attribute(pages[0], "MediaSize");
    std::vector<std::string> ends = DumpLines(run.job, "EndPage");
    f.copies = ends.empty() ? "(no page)" : Attribute(ends[0], "PageCopies");
    return f;
}

// A held job carries what releases it: a secure job its ID and password, a box job its box.
void ExpectReleasable(const PrintRun &run, const std::string &args)
{
    std::string hold = PjlValue(run.job, "HOLD"), method = PjlValue(run.job, "OUTPUTMETHOD");
    if (hold == "PRIVATE" || method == "SECURE") {
        EXPECT_NE("(none)", PjlValue(run.job, "SECUREID")) << args;
        EXPECT_NE("(none)", PjlValue(run.job, "SECUREPASSWORD")) << args;
    }
    if (hold == "BOX" || method == "BOX" || method == "BOXPRINT") {
        EXPECT_NE("(none)", PjlValue(run.job, "BOXNUMBER")) << args;
    }
}

}  // namespace

// An id the model does not list prints as the model's default: the job has every line the
// model's template asks for, and its pages agree with its header. The print command refuses such
// ids; an application's DEVMODE may carry them.
TEST(JobValues, AnIdTheModelDoesNotListPrintsTheModelsDefault)
{
    PrintRun plain = PrintRawRecord(TQ_DRIVER_DIR, {}, {});
    ASSERT_EQ(0, plain.status) << plain.said;
    const JobFacts want = Facts(plain);
    ASSERT_NE("(none)", want.paper);
    ASSERT_NE("(none)", want.source);
    ASSERT_NE("(none)", want.mediaType);
    const std::pair<const char *, LONG> cases[] = {
        {"nOutPaperSize", 0}, {"nOutPaperSize", 255}, {"nOutPaperSize", -32768}, {"nPaperSize", 0},
        {"nDefaultSource", 0}, {"nMediaType", 999},
        {"nOutputMethod", 1}, {"nOutputMethod", 2}, {"nOutputMethod", 4}, {"nOutputMethod", 6},
        {"nOutputMethod", 9}, {"nOutputMethod", 11}, {"nOutputMethod", 12}, {"nOutputMethod", 255},
    };
    for (const auto &c : cases) {
        std::string what = c.first + std::string("=") + std::to_string(c.second);
        SCOPED_TRACE(what);
        PrintRun run = PrintRawRecord(TQ_DRIVER_DIR, {}, {c});
        ASSERT_EQ(0, run.status) << run.said;
        JobFacts got = Facts(run);
        EXPECT_EQ(want.paper, got.paper);
        EXPECT_EQ(want.mediaSize, got.mediaSize);
        EXPECT_EQ(want.source, got.source);
        EXPECT_EQ(want.mediaType, got.mediaType);
        EXPECT_EQ(want.hold, got.hold);
        EXPECT_EQ(want.method, got.method);
        ExpectReleasable(run, what);
    }
}

// Copies above the model's maximum print the maximum, collated or not; a job held as asked
// carries its ID, password and box.
TEST(JobValues, JobsCarryTheValuesAsked)
{
    const struct {
        const char *args;
        const char *copies, *hold, *method, *secureId, *box;
    } cases[] = {
        {"--set dmCopies=10000 --set bCollate=0", "9999", "OFF", "NORMAL", "(none)", "(none)"},
        {"--set dmCopies=32767 --set bCollate=1", "9999", "OFF", "NORMAL", "(none)", "(none)"},
        {"--set dmCopies=3 --set bCollate=0", "3", "OFF", "NORMAL", "(none)", "(none)"},
        {"--set nOutputMethod=3 --set szSecretPrintID=12345678 --set szSecretPrintPass=0042", "1", "PRIVATE",
         "SECURE", "\"12345678\"", "(none)"},
        {"--set nOutputMethod=7 --set szBoxNumber=999 --set szBoxFileName=minutes", "1", "(none)", "BOX", "(none)",
         "999"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args);
        PrintRun run = RunDrvprint(c.args);
        ASSERT_EQ(0, run.status) << run.said;
        JobFacts got = Facts(run);
        EXPECT_EQ(c.copies, got.copies);
        EXPECT_EQ(c.hold, got.hold);
        EXPECT_EQ(c.method, got.method);
        EXPECT_EQ(c.secureId, PjlValue(run.job, "SECUREID"));
        EXPECT_EQ(c.box, PjlValue(run.job, "BOXNUMBER"));
        ExpectReleasable(run, c.args);
    }
    // An address the e-mail dialog takes reaches the header whole.
    PrintRun run = RunDrvprint("--set bEmailNotify=1 --set szEmailAddress=ops@example.com");
    ASSERT_EQ(0, run.status) << run.said;
    EXPECT_EQ("ON", PjlValue(run.job, "EMAILNOTIFY"));
    EXPECT_EQ("\"ops@example.com\"", PjlValue(run.job, "EMAILADDRESS"));
}

// A value no dialog would take is refused before anything is printed, with the field named:
// the driver's own words for a typed value, the print command's for a text its field's code
// page cannot hold. Nothing is altered into a job: no file is written.
TEST(JobValues, AValueNoDialogTakesIsRefusedNamingItsField)
{
    const std::string secure = "--set nOutputMethod=3 --set szSecretPrintID=1234 ";
    const std::string user80(80, 'u'), pass33(33, '7');
    const struct {
        std::string args;
        const char *field;
    } cases[] = {
        {"--set dmCopies=0", "dmCopies: must be 1 to 9999"},
        {"--set dmCopies=-1", "dmCopies: must be 1 to 9999"},
        {"--set nOutputMethod=3", "szSecretPrintID: is needed"},
        {"--set nOutputMethod=3 --set szSecretPrintID=123456789 --set szSecretPrintPass=2468", "szSecretPrintID"},
        {"--set nOutputMethod=3 --set szSecretPrintID=AAAAAAAAA --set szSecretPrintPass=2468", "szSecretPrintID"},
        {"--set nOutputMethod=3 --set 'szSecretPrintID=日本語' --set szSecretPrintPass=2468", "szSecretPrintID"},
        {"--set 'szSecretPrintID=café'", "szSecretPrintID: a character the field cannot hold"},
        {"--set 'szSecretPrintID=¥100'", "szSecretPrintID"},
        {secure, "szSecretPrintPass: is needed"},
        {secure + "--set szSecretPrintPass=123", "szSecretPrintPass"},
        {secure + "--set szSecretPrintPass=abcd", "szSecretPrintPass"},
        {"--set nOutputMethod=7", "szBoxNumber: is needed"},
        {"--set nOutputMethod=7 --set szBoxNumber=1000", "szBoxNumber"},
        {"--set nOutputMethod=7 --set szBoxNumber=12 --set \"szBoxFileName=$(printf 'a\\r\\nb')\"", "szBoxFileName"},
        {"--set szDepartmentPass=123456789", "szDepartmentPass"},
        {"--set 'szDepartmentName=a\"b'", "szDepartmentName"},
        {"--set \"szDepartmentName=$(printf 'a\\tb')\"", "szDepartmentName"},
        {"--set szAuthUserName=" + user80, "szAuthUserName"},
        {"--set 'szAuthUserName=a\"b'", "szAuthUserName"},
        {"--set szAuthUserPass=" + pass33, "szAuthUserPass: must be 0 to 32 long"},
        {"--set nAuthServer=0", "nAuthServer: must be 1 to 20"},
        {"--set bEmailNotify=1", "szEmailAddress: is needed"},
        {"--set bEmailNotify=1 --set szEmailAddress=user.example.com", "--set szEmailAddress: not an e-mail address"},
        {"--set bEmailNotify=1 --set szEmailAddress=user@", "--set szEmailAddress: not an e-mail address"},
        {"--set bEmailNotify=1 --set \"szEmailAddress=$(printf 'a@b.c\r\n@PJL SET INJ=1')\"", "szEmailAddress"},
        {"--set szExpensePass=123456789", "szExpensePass: must be 0 to 8 long"},
        {"--set 'szExpenseCode=1\"2'", "szExpenseCode: holds a character"},
        {"--set \"szTreeDomainName=$(printf 'tree\tdomain')\"", "szTreeDomainName: holds a character"},
        {"--set szAccessNumber=12x4", "szAccessNumber"},
        {"--set szAccessNumber=123", "szAccessNumber: must be 4 long"},
        {"--set 'szEmailAddress=ユーザー¥@example.jp'", "szEmailAddress"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args);
        PrintRun run = RunDrvprint(c.args);
        EXPECT_NE(0, run.status);
        EXPECT_FALSE(run.wroteFile);
        EXPECT_NE(std::string::npos, run.said.find(c.field)) << run.said;
        EXPECT_EQ(std::string::npos, run.said.find("  ")) << "the driver's lines joined by one space: " << run.said;
    }
}
