// The stamps of the Header / Footer Detail dialog without windows: start numbers and defaults.
#include <gtest/gtest.h>
#include <string.h>
#include "header_footer.h"
#include "test_support.h"

namespace {

TEST(HeaderFooter, StartNumbers)
{
    struct Case {
        const char *text;
        BOOL ok;
        SHORT value;
    } cases[] = {
        {"1", TRUE, 1},   {"9999", TRUE, 9999}, {"0012", TRUE, 12}, {"0", FALSE, 0},  {"10000", FALSE, 0},
        {"", FALSE, 0},   {"12a", FALSE, 0},    {"-1", FALSE, 0},   {" 5", FALSE, 0}, {"1.5", FALSE, 0},
    };
    for (const Case &c : cases) {
        SHORT v = -7;
        EXPECT_EQ(ParseStampNumber(WP(W(c.text)), &v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -7) << c.text;
    }
    SHORT v = 0;
    EXPECT_FALSE(ParseStampNumber(nullptr, &v));
}

// Default copies the twelve stamp fields and tells whether any differed; nothing else moves.
TEST(HeaderFooter, Defaults)
{
    OEMDEV oem, def;
    memset(&oem, 0x11, sizeof oem);
    memset(&def, 0x11, sizeof def);
    EXPECT_FALSE(CopyHeaderFooterDefaults(&oem, &def));
    def.nPageStampStartNum = 42;
    def.bDateStamp = 1;
    def.nNumberingDensity = 2;
    def.bHeadFooter = 0;   // not one of the dialog's fields
    OEMDEV before = oem;
    EXPECT_TRUE(CopyHeaderFooterDefaults(&oem, &def));
    EXPECT_EQ(oem.nPageStampStartNum, 42);
    EXPECT_EQ(oem.bDateStamp, 1);
    EXPECT_EQ(oem.nNumberingDensity, 2);
    EXPECT_EQ(oem.bHeadFooter, before.bHeadFooter);
    EXPECT_FALSE(CopyHeaderFooterDefaults(&oem, &def));
}

}  // namespace
