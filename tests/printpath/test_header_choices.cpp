// Choices of the printing preferences as the job header carries them, printed with the print
// command: borderless printing names the output paper with its borderless prefix, and the
// date/time stamp sends the user's form, pages, place and colour, and only its off switch while
// it is off.
#include <gtest/gtest.h>
#include <string>
#include "print_path.h"

// The Basics page's borderless box: the output paper's keyword with the prefix "FB".
TEST(HeaderChoices, BorderlessPrefixesTheOutputPaper)
{
    const struct {
        const char *args, *paper;
    } cases[] = {
        {"", "A4"},
        {"--set bBasicsCheck=1", "FBA4"},
        {"--paper A3 --set bBasicsCheck=1", "FBA3"},
        {"--paper A3 --set bBasicsCheck=0", "A3"},
    };
    for (const auto &c : cases) {
        PrintRun run = RunDrvprint(c.args);
        ASSERT_EQ(0, run.status) << c.args << ": " << run.said;
        EXPECT_EQ(c.paper, PjlValue(run.job, "PAPER")) << c.args;
    }
}

// The date/time stamp of Date / Time / Page Edit: every choice reaches the header while the
// stamp is on; off, the header says so and sends none of them.
TEST(HeaderChoices, DateTimeStampAsChosen)
{
    const char *const kStampLines[] = {"DATETIMEDATE", "DATETIMETIME", "DATETIMEPAGES", "DATETIMEPOSITION",
                                       "DATETIMECOLOR"};
    PrintRun off = RunDrvprint("--set DateTimePageNo.nDT_Color=2");
    ASSERT_EQ(0, off.status) << off.said;
    EXPECT_EQ("OFF", PjlValue(off.job, "DATETIMESTAMP"));
    for (const char *name : kStampLines)
        EXPECT_EQ("(none)", PjlValue(off.job, name)) << name;

    const struct {
        const char *args;
        const char *values[5];   // in the order of kStampLines
    } cases[] = {
        {"", {"DATE1", "OFF", "ALL", "TOPLEFT", "BLACK"}},
        {"--set DPE_DateTime.wDateFormat=3 --set DPE_DateTime.bTimeFormat=1 --set DPE_DateTime.wTimeFormat=2 "
         "--set DateTimePageNo.nDT_PagetoPrint=2 --set DateTimePageNo.nDT_Position=9 "
         "--set DateTimePageNo.nDT_Color=2",
         {"DATE4", "TIME2", "FIRST", "BOTTOMRIGHT", "RED"}},
        {"--set DateTimePageNo.nDT_Position=5 --set DateTimePageNo.nDT_Color=7",
         {"DATE1", "OFF", "ALL", "CENTER", "CYAN"}},
    };
    for (const auto &c : cases) {
        PrintRun run = RunDrvprint(std::string("--set DateTimePageNo.bDateTime=1 ") + c.args);
        ASSERT_EQ(0, run.status) << c.args << ": " << run.said;
        EXPECT_EQ("ON", PjlValue(run.job, "DATETIMESTAMP")) << c.args;
        for (size_t i = 0; i < 5; i++)
            EXPECT_EQ(c.values[i], PjlValue(run.job, kStampLines[i])) << c.args << " " << kStampLines[i];
    }
}
