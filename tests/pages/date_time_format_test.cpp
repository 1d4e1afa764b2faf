// The Date/Time Format dialog's logic without windows: the record each opener's target chooses and
// the preview made of the display names.
#include <gtest/gtest.h>
#include <string.h>
#include "date_time_format.h"
#include "test_support.h"

// Target 1 writes the copy-protect record only; 2 (and anything else) the stamp's record only.
TEST(DateTimeFormat, TargetChoosesOneRecord)
{
    for (BYTE target : {0, 1, 2, 7}) {
        OEMDEV oem = {};
        OEMDEV before = oem;
        WORD date = 4;
        memcpy(DateTimeFormatField(&oem, target, offsetof(DateTimeFormatRecord, wDateFormat)), &date, sizeof date);
        LONG on = 1;
        memcpy(DateTimeFormatField(&oem, target, offsetof(DateTimeFormatRecord, bTimeFormat)), &on, sizeof on);
        WORD time = 2;
        memcpy(DateTimeFormatField(&oem, target, offsetof(DateTimeFormatRecord, wTimeFormat)), &time, sizeof time);
        DateTimeFormatRecord edited, other;
        memcpy(&edited, DateTimeFormatField(&oem, target, 0), sizeof edited);
        memcpy(&other, DateTimeFormatField(&oem, target == 1 ? 2 : 1, 0), sizeof other);
        EXPECT_EQ(0, memcmp(&edited, target == 1 ? (const void *)&oem.CP_DateTime : &oem.DPE_DateTime, 8));
        EXPECT_EQ(4, edited.wDateFormat) << (int)target;
        EXPECT_EQ(1, +edited.bTimeFormat) << (int)target;
        EXPECT_EQ(2, +edited.wTimeFormat) << (int)target;
        EXPECT_EQ(0, other.wDateFormat + (LONG)other.bTimeFormat + other.wTimeFormat) << (int)target;
        // Nothing else of the record moved.
        memset(&oem.CP_DateTime, 0, sizeof oem.CP_DateTime);
        memset(&oem.DPE_DateTime, 0, sizeof oem.DPE_DateTime);
        EXPECT_EQ(0, memcmp(&oem, &before, sizeof oem)) << (int)target;
    }
}

TEST(DateTimeFormat, PreviewTrimsEachName)
{
    const struct {
        const char *date, *time;   // time null: the time is not printed
        const char *preview;
    } cases[] = {
        {"(yy/mm/dd)", "(hh:mm)", "yy/mm/dd hh:mm"},
        {"(yy/mm/dd)", NULL, "yy/mm/dd"},
        {"「年/月/日」", "「時:分」", "年/月/日 時:分"},
        // Names too short to have an inside, or no choice, give empty parts and never read before
        // their start.
        {"x", "(hh:mm)", " hh:mm"},
        {"()", NULL, ""},
        {"", "", " "},
    };
    for (const auto &c : cases) {
        WCHAR preview[DATE_TIME_PREVIEW_UNITS];
        std::u16string date = W(c.date), time = W(c.time ? c.time : "");
        BuildDateTimePreview(WP(date), c.time ? WP(time) : NULL, preview, ARRAYSIZE(preview));
        EXPECT_EQ(c.preview, U8(preview)) << c.date;
    }
    WCHAR small[4];
    BuildDateTimePreview(L"(yy/mm/dd)", L"(hh:mm)", small, ARRAYSIZE(small));
    EXPECT_EQ("yy/", U8(small));
}
