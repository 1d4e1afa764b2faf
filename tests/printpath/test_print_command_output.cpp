// Where the print command writes its job, as a Unix tool does: standard output, a FIFO read by
// another process, a link's target, a file of the mode the umask gives and of any name the file
// system takes; a run ended by a signal leaves no partial job behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <algorithm>
#include <unistd.h>
#include <string>
#include <vector>
#include "print_path.h"
#include "test_support.h"

namespace {

struct Shell {
    int status;
    std::string said;
};

// Runs a shell command line; its standard output and error.
Shell Sh(const std::string &line)
{
    Shell r = {-1, ""};
    r.status = RunShell("exec 2>&1; " + line, &r.said);
    return r;
}

std::string Drvprint() { return "'" + std::string(DRVPRINT_EXE) + "'"; }

std::string Job(const std::string &path)
{
    std::vector<BYTE> bytes = ReadAll(path);
    return ComparableJob(std::string(bytes.begin(), bytes.end()));
}

// The names in a directory but those given.
std::vector<std::string> Others(const std::string &dir, const std::vector<std::string> &known)
{
    std::vector<std::string> others;
    Shell ls = Sh("ls -A '" + dir + "'");
    for (size_t at = 0, end; (end = ls.said.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string name = ls.said.substr(at, end - at);
        if (std::find(known.begin(), known.end(), name) == known.end())
            others.push_back(name);
    }
    return others;
}

void Remove(const std::string &dir) { EXPECT_EQ(0, system(("rm -rf '" + dir + "'").c_str())); }

mode_t Mode(const std::string &path)
{
    struct stat st = {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

}  // namespace

// The job reaches standard output, a FIFO another process reads, a link's target and a new file
// behind a dangling link with the bytes -o FILE gives; the status lines go to standard error when
// standard output carries the job; links stay links and nothing is left beside them.
TEST(PrintCommandOutput, StreamsFifosAndLinksGetTheJobsBytes)
{
    const std::string dir = MakeTempDir("output-kinds");
    ASSERT_EQ(0, Sh(Drvprint() + " -o '" + dir + "/file.prn'").status);
    const std::string want = Job(dir + "/file.prn");
    ASSERT_GT(want.size(), 100000u);

    Shell piped = Sh(Drvprint() + " -o - 2>'" + dir + "/status.txt' | cat >'" + dir + "/piped.prn'");
    ASSERT_EQ(0, piped.status) << piped.said;
    EXPECT_EQ(want, Job(dir + "/piped.prn"));
    std::vector<BYTE> status = ReadAll(dir + "/status.txt");
    EXPECT_NE(std::string::npos, std::string(status.begin(), status.end()).find("written to standard output"));

    // /dev/stdout is the shell's redirection: written there, never replaced by a file.
    Shell devStdout = Sh(Drvprint() + " -o /dev/stdout >'" + dir + "/stdout.prn'");
    ASSERT_EQ(0, devStdout.status) << devStdout.said;
    EXPECT_EQ(want, Job(dir + "/stdout.prn"));
    EXPECT_NE(std::string::npos, devStdout.said.find("written to standard output")) << devStdout.said;

    ASSERT_EQ(0, mkfifo((dir + "/fifo").c_str(), 0600));
    Shell fifo = Sh("cat '" + dir + "/fifo' >'" + dir + "/from-fifo.prn' & " + Drvprint() + " -o '" + dir +
                     "/fifo' && wait");
    ASSERT_EQ(0, fifo.status) << fifo.said;
    EXPECT_EQ(want, Job(dir + "/from-fifo.prn"));

    ASSERT_TRUE(WriteAll(dir + "/target.prn", {'o', 'l', 'd'}));
    ASSERT_EQ(0, symlink("target.prn", (dir + "/link.prn").c_str()));
    ASSERT_EQ(0, symlink("new.prn", (dir + "/dangling.prn").c_str()));
    for (const char *link : {"link.prn", "dangling.prn"}) {
        SCOPED_TRACE(link);
        Shell r = Sh(Drvprint() + " -o '" + dir + "/" + link + "'");
        ASSERT_EQ(0, r.status) << r.said;
        struct stat st;
        ASSERT_EQ(0, lstat((dir + "/" + link).c_str(), &st));
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(want, Job(dir + "/" + link));
    }
    EXPECT_EQ(want, Job(dir + "/target.prn"));
    EXPECT_EQ(want, Job(dir + "/new.prn"));
    // The last -o wins: tools/print-test-page.sh gives its own first.
    Shell last = Sh("cd '" + dir + "' && " + Drvprint() + " -o first.prn -o last.prn");
    ASSERT_EQ(0, last.status) << last.said;
    EXPECT_EQ(want, Job(dir + "/last.prn"));
    EXPECT_EQ(std::vector<std::string>(),
              Others(dir, {"file.prn", "piped.prn", "status.txt", "stdout.prn", "fifo", "from-fifo.prn", "target.prn",
                           "link.prn", "dangling.prn", "new.prn", "last.prn"}));
    Remove(dir);
}

// A new job file gets the mode the umask gives any new file; a file replaced keeps its own. A
// name of 255 bytes, the longest the file system takes, works.
TEST(PrintCommandOutput, ModesFollowTheUmaskAndLongNamesWork)
{
    const std::string dir = MakeTempDir("output-modes");
    const struct {
        const char *umask, *name;
        mode_t existing, want;   // existing 0: a new file
    } cases[] = {
        {"022", "u022.prn", 0, 0644}, {"077", "u077.prn", 0, 0600}, {"002", "u002.prn", 0, 0664},
        {"022", "kept.prn", 0640, 0640},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        if (c.existing) {
            ASSERT_TRUE(WriteAll(path, {'x'}));
            ASSERT_EQ(0, chmod(path.c_str(), c.existing));
        }
        Shell r = Sh(std::string("umask ") + c.umask + "; " + Drvprint() + " -o '" + path + "'");
        ASSERT_EQ(0, r.status) << r.said;
        EXPECT_EQ(c.want, Mode(path));
    }
    const std::string longName = dir + "/" + std::string(251, 'n') + ".prn";
    Shell r = Sh(Drvprint() + " -o '" + longName + "'");
    ASSERT_EQ(0, r.status) << r.said;
    EXPECT_GT(ReadAll(longName).size(), 100000u);
    Remove(dir);
}

// SIGTERM or SIGINT during a long job (200 pages) ends the run without a partial job beside the
// file asked for, nor in place of it.
TEST(PrintCommandOutput, ASignalLeavesNoPartialJob)
{
    const std::string dir = MakeTempDir("output-signal");
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        // Signalled while the job is being printed, once its partial file is there. A job in the
        // background of a shell without job control starts with SIGINT ignored: env sets it back.
        Shell r = Sh("cd '" + dir + "'; env --default-signal=INT " + Drvprint() + " -o keep.prn --pages 200 >/dev/null & "
                  "p=$!; for i in $(seq 400); do ls -A | grep -q drvprint && break; sleep 0.05; done; sleep 0.5; "
                  "ls -A; kill -" + std::to_string(sig) + " $p; wait $p; echo status=$?");
        EXPECT_NE(std::string::npos, r.said.find(".drvprint-")) << "no partial job seen: " << r.said;
        EXPECT_NE(std::string::npos, r.said.find("status=" + std::to_string(128 + sig))) << r.said;
        EXPECT_EQ(std::vector<std::string>(), Others(dir, {}));
    }
    Remove(dir);
}
