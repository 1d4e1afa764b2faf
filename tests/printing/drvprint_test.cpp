// The print command: it prints the test page through the test renderer into a file, and refuses
// bad arguments and missing pieces with a clear message.
#include <sys/stat.h>
#include <sys/wait.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include "print_env.h"

namespace {

struct CommandResult {
    int status;
    std::string output;   // standard output and error
};

CommandResult Drvprint(const std::string &args)
{
    std::string cmd = std::string(DRVPRINT_EXE) + " " + args + " 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    CommandResult r = {-1, ""};
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t Count(const std::string &s, const std::string &needle)
{
    size_t n = 0;
    for (size_t at = s.find(needle); at != std::string::npos; at = s.find(needle, at + 1)) n++;
    return n;
}

const std::string kTestDriver = std::string("--driver-dir ") + TEST_DRV_DIR + " --renderer TESTRNDR.DLL --config TESTCFG.DLL";

}  // namespace

TEST(Drvprint, PrintsTheTestPageThroughGdiIntoTheOutputFile)
{
    std::string dir = MakeTempDir("drvprint");
    std::string out = dir + "/page.prn", state = dir + "/registry.txt";
    CommandResult r = Drvprint(kTestDriver + " -o " + out + " --pages 2 --set dmPaperSize=8 --orientation landscape --copies 3 " +
                     "--duplex long --set nDuplex=2 --set dmColor=1 --state " + state);
    ASSERT_EQ(0, r.status) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("2 page(s)")) << r.output;
    std::string job = ReadFile(out);
    EXPECT_EQ(0u, job.find("StartDoc doc=Driver test page job="));
    EXPECT_EQ(2u, Count(job, "StartPage\n"));
    EXPECT_EQ(2u, Count(job, "SendPage\n"));
    EXPECT_NE(std::string::npos, job.find("EndDoc flags=0"));
    // What the page is made of: Latin and Japanese text, lines, shapes, a gradient, images.
    for (const char *part : {"TextOut text='Driver test page'", "face=IPAGothic cp=932", "face=DejaVu Serif",
                             "pen=geometric", "styles=2", "brush=hatch:", "brush=pattern:8x8", "clip=complex",
                             "GradientFill", "StretchBlt", "TextOut text='Page 2 of 2'"})
        EXPECT_NE(std::string::npos, job.find(part)) << part;
    struct stat st;
    EXPECT_EQ(0, stat(state.c_str(), &st));   // the printer's registry state was kept
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(0, system(cmd.c_str()));
}

TEST(Drvprint, RefusesBadArgumentsAndMissingPiecesWithAMessage)
{
    std::string dir = MakeTempDir("drvprint-errors");
    std::string out = dir + "/x.prn";
    const struct {
        std::string args;
        int status;
        const char *message;
    } cases[] = {
        {"-o " + out + " --driver-dir " + dir + "/none", 1, "does not exist"},
        {"-o " + out + " --frobnicate", 2, "unknown option '--frobnicate'"},
        {kTestDriver, 2, "no output file"},
        {kTestDriver + " -o " + out + " --set nNoSuchField=1", 2, "unknown field 'nNoSuchField'"},
        {kTestDriver + " -o " + out + " --set nCopies=70000", 2, "is not a number that nCopies can hold"},
        // Papers are the model's, which a driver without a printer description has none of.
        {kTestDriver + " -o " + out + " --paper A3", 2, "no paper can be chosen: the printer description cannot be read"},
        {kTestDriver + " -o " + dir + "/no/such/dir/x.prn", 1, "cannot write"},
        {std::string("--driver-dir ") + TEST_DRV_DIR + " --renderer NOPE.DLL -o " + out, 1,
         "'NOPE.DLL' is missing from the driver directory"},
        {std::string("--driver-dir ") + TEST_DRV_DIR + " --renderer TESTCFG.DLL --config TESTCFG.DLL -o " + out, 1,
         "it is not a printer driver's renderer"},
    };
    for (const auto &c : cases) {
        CommandResult r = Drvprint(c.args);
        EXPECT_EQ(c.status, r.status) << c.args << "\n" << r.output;
        EXPECT_NE(std::string::npos, r.output.find(c.message)) << c.args << "\n" << r.output;
        struct stat st;
        EXPECT_NE(0, stat(out.c_str(), &st)) << c.args << ": a failed run leaves no output file";
    }
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(0, system(cmd.c_str()));
}
