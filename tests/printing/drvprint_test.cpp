// The print command: it prints the test page through the test renderer into a file, and refuses
// bad arguments and missing pieces with a clear message.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <cstdio>
#include <cstring>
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

// The names in a folder, "." and ".." left out.
std::vector<std::string> Entries(const std::string &dir)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (const dirent *e = readdir(d))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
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
                     "--duplex long --set nDuplex=2 --set dmPrintQuality=600 --state " + state);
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
        {kTestDriver + " -o " + out + " --set nCopies=70000", 2, "--set nCopies=70000: a number the field cannot hold (0 to 65535)"},
        // Papers are the model's, which a driver without a printer description has none of.
        {kTestDriver + " -o " + out + " --paper A3", 2, "no paper can be chosen: the printer description cannot be read"},
        {kTestDriver + " -o " + dir + "/no/such/dir/x.prn", 1, "cannot write"},
        {std::string("--driver-dir ") + TEST_DRV_DIR + " --renderer NOPE.DLL -o " + out, 1,
         "'NOPE.DLL' is missing from the driver directory"},
        {std::string("--driver-dir ") + TEST_DRV_DIR + " --renderer TESTCFG.DLL --config TESTCFG.DLL -o " + out, 1,
         "it is not a printer driver's renderer"},
        // Another of the driver's libraries as its configuration library: the job would lack what
        // the document events give it (its identifier, its date).
        {"-o " + out + " --config TQDRLAVX.DLL", 1,
         "TQDRLAVX.DLL', named as the configuration library, is not one: it has no DrvDocumentEvent"},
        {"-o " + out + " --config=TQDRLAVU.DLL", 1, "TQDRLAVU.DLL', named as the configuration library, is not one"},
        {"-o " + out + " --config TQDRLAVD.ZPD", 1, "TQDRLAVD.ZPD', named as the configuration library, is not one"},
        // The command line as getopt_long reads it.
        {kTestDriver + " -o " + out + " -- --pages 2", 2, "unexpected argument '--pages'"},
        {kTestDriver + " -o " + out + " stray", 2, "unexpected argument 'stray'"},
        {kTestDriver + " -o " + out + " --p 2", 2, "option '--p' is ambiguous (--pages, --paper, --printer)"},
        {kTestDriver + " -o " + out + " --pages", 2, "option '--pages' needs a value"},
        {kTestDriver + " -o", 2, "option '-o' needs a value"},
        {kTestDriver + " -o " + out + " --help=all", 2, "option '--help' takes no value"},
        {kTestDriver + " -o " + out + " -x", 2, "unknown option '-x'"},
        {kTestDriver + " -o " + out + " --pages=0", 2, "--pages takes a number from 1 to 999"},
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

// Values joined to their options, a shortened option and the end of the options, as getopt_long
// takes them: each run prints the two pages asked for into the file named.
TEST(Drvprint, TakesTheCommandLineAsGetoptLongDoes)
{
    std::string dir = MakeTempDir("drvprint-getopt");
    const struct {
        std::string args, file;
    } cases[] = {
        {"--pages=2 --output=" + dir + "/a.prn", "a.prn"},
        {"--pages 2 -o" + dir + "/b.prn", "b.prn"},
        {"--pag 2 --out " + dir + "/c.prn --", "c.prn"},
        {"-o " + dir + "/ignored.prn --pages=2 -o " + dir + "/d.prn", "d.prn"},
    };
    for (const auto &c : cases) {
        CommandResult r = Drvprint(kTestDriver + " " + c.args);
        ASSERT_EQ(0, r.status) << c.args << "\n" << r.output;
        EXPECT_EQ(2u, Count(ReadFile(dir + "/" + c.file), "SendPage\n")) << c.args;
    }
    struct stat st;
    EXPECT_NE(0, stat((dir + "/ignored.prn").c_str(), &st)) << "the last -o wins";
    CommandResult v = Drvprint("--version");
    EXPECT_EQ(0, v.status);
    EXPECT_EQ(0u, v.output.find("drvprint (TQDRLAV PCL XL driver) 1.")) << v.output;
    EXPECT_EQ(1u, Count(v.output, "\n")) << v.output;
}

// --help in the usual form: the usage lines of both forms, then the options, the rules of the
// settings they set, the exit status, the environment and the files, each a section of its own.
TEST(Drvprint, HelpListsUsageOptionsExitStatusEnvironmentAndFiles)
{
    CommandResult r = Drvprint("--help");
    ASSERT_EQ(0, r.status) << r.output;
    size_t at = 0;
    for (const char *part : {"Usage: drvprint -o FILE [options]\n", "       drvprint --export-settings FILE [options]\n",
                             "\nOptions:\n", "  -o, --output FILE", "  --version", "\nSettings:\n", "the later wins",
                             "a back side given alone", "(a title too)", "turns bScaleAuto off", "blanks around them",
                             "\nExit status:\n", "  0  ",
                             "  1  ", "  2  a usage error", "128 + its number", "\nEnvironment:\n", "  TMPDIR ",
                             "  XDG_CACHE_HOME, HOME ", "  DRVPRINT_NO_CACHE ", "  USER ", "  WINPLAT_USER ",
                             "  WINPLAT_REGISTRY_FILE ", "\nFiles:\n", "checked-files"}) {
        size_t found = r.output.find(part, at);
        EXPECT_NE(std::string::npos, found) << "'" << part << "' not found in its place in:\n" << r.output;
        at = found == std::string::npos ? at : found;
    }
}

// The test program's HOME is a fresh folder of its own (tests/support/test_env.cpp), as are its
// cache folder and TMPDIR: a print leaves it empty.
TEST(Drvprint, LeavesTheHomeFolderEmpty)
{
    const char *home = getenv("HOME"), *cache = getenv("XDG_CACHE_HOME");
    ASSERT_TRUE(home && cache);
    ASSERT_TRUE(Entries(home).empty()) << home;
    std::string dir = MakeTempDir("drvprint-home");
    CommandResult r = Drvprint(kTestDriver + " -o " + dir + "/page.prn");
    ASSERT_EQ(0, r.status) << r.output;
    std::vector<std::string> left = Entries(home);
    EXPECT_TRUE(left.empty()) << home << " holds " << left[0];
}
