// Captured jobs printed through GDI by the print command: the recorded pages come back in their
// final order between the job's opening and closing bytes, and the job's temporary file is gone
// afterwards.
#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pxldump.h"
#include "test_support.h"

namespace {

// Runs the print command with its temp directory in a fresh folder; the job's bytes, and
// the names left in that folder.
std::string Print(const std::string& args, std::vector<std::string>* pLeft)
{
    std::string dir = MakeTempDir("captured-print");
    std::string temp = dir + "/temp";
    std::string out = dir + "/job.prn";
    std::string cmd = "mkdir -p '" + temp + "' && WINPLAT_TEMP='" + temp + "' " + DRVPRINT_EXE + " -o " + out +
                      " " + args + " >/dev/null 2>&1";
    std::string job;
    if (system(cmd.c_str()) == 0) {
        std::ifstream file(out, std::ios::binary);
        job.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    if (DIR* d = opendir(temp.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                pLeft->push_back(e->d_name);
        closedir(d);
    }
    std::string rm = "rm -rf '" + dir + "'";
    EXPECT_EQ(0, system(rm.c_str()));
    return job;
}

// The stream's framing operators in order, page content left out.
std::string Frame(const std::string& job)
{
    size_t start = job.find(") HP-PCL XL;");
    if (start == std::string::npos)
        return "(no stream)";
    PxlDumpResult dump = PxlDump((const unsigned char*)job.data() + start, job.size() - start);
    EXPECT_TRUE(dump.ok) << dump.errorOffset << ": " << dump.error;
    static const char* const kFrame[] = {"BeginSession", "OpenDataSource", "BeginPage", "EndPage",
                                         "BeginStream", "ExecStream", "RemoveStream", "CloseDataSource",
                                         "EndSession"};
    std::string s;
    for (const std::string& line : dump.lines) {
        std::string op = line.substr(0, line.find(' '));
        for (const char* f : kFrame)
            if (op == f)
                s += (s.empty() ? "" : " ") + op;
    }
    return s;
}

std::string Repeat(const std::string& s, int n)
{
    std::string r;
    for (int i = 0; i < n; i++)
        r += " " + s;
    return r;
}

}  // namespace

TEST(CapturedPrint, JobsComeOutInTheirFinalOrder)
{
    const std::string head = "BeginSession OpenDataSource", tail = " CloseDataSource EndSession";
    struct Case
    {
        const char* args;
        std::string frame;
    } cases[] = {
        // Five pages as a booklet: two sheets, four sides.
        {"--pages 5 --set nDuplex=3", head + Repeat("BeginPage EndPage", 4) + tail},
        // A 2 x 2 poster of one page: the page as a stream, four tiles, the stream removed.
        {"--pages 1 --set bNup=1 --set nNup=7",
         head + " BeginStream" + Repeat("BeginPage ExecStream EndPage", 4) + " RemoveStream" + tail},
        // Blank pages are skipped: every test page draws, so all three come out.
        {"--pages 3 --set bStopBlankPaper=1", head + Repeat("BeginPage EndPage", 3) + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::vector<std::string> left;
        std::string job = Print(c.args, &left);
        ASSERT_FALSE(job.empty());
        EXPECT_EQ(0u, job.find("\x1b%-12345X@PJL"));
        EXPECT_EQ(c.frame, Frame(job));
        EXPECT_TRUE(left.empty()) << left[0];
    }
}
