// A whole job printed through GDI with the print command and the driver of this build: the PJL
// header the settings choose, the PCL XL stream right behind it, and the trailer at the end.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "test_support.h"

namespace {

std::string Drvprint(const std::string &args, int *status)
{
    std::string cmd = std::string(DRVPRINT_EXE) + " " + args + " 2>&1";
    std::string output;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) {
        *status = -1;
        return output;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        output.append(buf, n);
    *status = pclose(p);
    return output;
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(PjlWholeJob, HeaderStreamAndTrailerInTheirOrder)
{
    std::string dir = MakeTempDir("pjl-job");
    std::string out = dir + "/job.prn";
    int status = 0;
    std::string said = Drvprint("-o " + out + " --copies 3 --duplex long --set bCollate=1 --set nOutputMethod=3 " +
                               "--set szSecretPrintID=4711 --set szSecretPrintPass=2468",
                           &status);
    ASSERT_EQ(0, status) << said;
    std::string job = ReadFile(out);
    ASSERT_EQ(0u, job.find("\x1b%-12345X@PJL\r\n")) << job.substr(0, 200);
    size_t enter = job.find("@PJL ENTER LANGUAGE=PCLXL\r\n");
    ASSERT_NE(std::string::npos, enter);
    // The stream header follows the header's last line directly.
    EXPECT_EQ(enter + 27, job.find(") HP-PCL XL;"));
    std::string header = job.substr(0, enter);
    for (const char *line : {"@PJL SET JOBNAME=\"Driver test page\"\r\n", "@PJL SET HOLD=PRIVATE\r\n",
                             "@PJL SET OUTPUTMETHOD=SECURE\r\n", "@PJL SET SECUREID=\"4711\"\r\n",
                             "@PJL SET COLLATE=ON\r\n", "@PJL SET DUPLEX=ON\r\n"})
        EXPECT_NE(std::string::npos, header.find(line)) << line;
    const std::string trailer = "\x1b%-12345X@PJL EOJ\r\n\x1b%-12345X";
    ASSERT_GE(job.size(), trailer.size());
    EXPECT_EQ(trailer, job.substr(job.size() - trailer.size()));
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(0, system(cmd.c_str()));
}
