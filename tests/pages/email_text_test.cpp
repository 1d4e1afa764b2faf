// The notification address check of the Initialize and Other pages (ANSI code page 932).
#include <gtest/gtest.h>
#include "email_text.h"

TEST(EmailText, OneInnerAtSignInAnAddress)
{
    const struct {
        const char *text;
        BOOL valid;
    } cases[] = {
        {"a@b", TRUE},
        {"", TRUE},
        {"@ab", FALSE},
        {"ab@", FALSE},
        {"a@@b", FALSE},
        {"a@b@c", FALSE},
        {"ab", FALSE},
        {"\x81\x40", FALSE},          // a double-byte space: its trail byte is no at sign
        {"a\x81\x40@b", TRUE},
        {"\x93\xfa@\x96\x7b", TRUE},  // Japanese names either side
        {"a\x81", FALSE},             // a lead byte cut off at the end
        // A quote would end the quoted PJL value the address travels in; a control character the line.
        {"a\"b@c", FALSE},
        {"a@b\"", FALSE},
        {"\"a\"@b", FALSE},
        {"a\r\n@b", FALSE},
        {"a\x01@b", FALSE},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.valid, IsValidEmailText(c.text)) << c.text;
    EXPECT_TRUE(IsValidEmailText(NULL));
}
