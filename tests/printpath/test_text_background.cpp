// The print command's test page: text with an opaque background is laid on a filled rectangle,
// never on a framed one (the pen of earlier drawing does not stroke it).
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include "print_path.h"
#include "pxldump.h"

TEST(TextBackground, RectanglesAreFilledWithoutAPen)
{
    PrintRun run = RunDrvprint("--pages 1");
    ASSERT_EQ(0, run.status) << run.said;
    const std::string &job = run.job;
    PxlDumpResult dump = PxlDump((const unsigned char *)job.data(), job.size());
    ASSERT_TRUE(dump.ok) << dump.errorOffset << ": " << dump.error;
    // Every Rectangle operator of the page is a fill (opaque text backgrounds, underlines and
    // area fills): the pen source in force is the null pen.
    std::string pen = "(none)";
    int rectangles = 0;
    for (const std::string &line : dump.lines) {
        if (line.compare(0, 13, "SetPenSource ") == 0)
            pen = line;
        else if (line.compare(0, 10, "Rectangle ") == 0) {
            rectangles++;
            EXPECT_NE(std::string::npos, pen.find("NullPen")) << line << " drawn with " << pen;
        }
    }
    EXPECT_GT(rectangles, 0);
}
