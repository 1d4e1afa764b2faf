// The Other page's settings logic: the typed address held to the field's 128 bytes without
// splitting a double-byte character (ANSI code page 932), the stored address, and the version
// display's component lines and their tab stop.
#include <gtest/gtest.h>
#include <string.h>
#include <memory>
#include <string>
#include "other_settings.h"
#include "test_support.h"

namespace {

TEST(OtherSettings, TypedAddressHeldTo128Bytes)
{
    const std::string a127(127, 'a'), a126(126, 'a');
    const struct {
        std::string typed;
        bool cut;
        size_t length;
    } cases[] = {
        {std::string(40, 'a'), false, 40},
        {std::string(128, 'a'), false, 128},
        {std::string(130, 'a'), true, 128},
        {a127 + "\x93\xfa" + "bc", true, 127},        // a lead byte at the 128th place
        {a126 + "\x88\x9f" + "bc", true, 128},        // a trail byte there with a lead byte's value
        {std::string(259, 'a'), true, 128},
    };
    for (const auto &c : cases) {
        char text[EMAIL_TYPED_BYTES] = {};
        lstrcpynA(text, c.typed.c_str(), sizeof text);
        EXPECT_EQ(c.cut, !!CutEmailAddressText(text)) << c.typed.size();
        EXPECT_EQ(c.length, strlen(text)) << c.typed.size();
    }
}

TEST(OtherSettings, StoredAddressEndsAfterAFullField)
{
    std::unique_ptr<OEMDEV> oem(new OEMDEV());
    memset(oem.get(), 'x', sizeof(OEMDEV));
    StoreEmailAddress(oem.get(), std::string(200, 'm').c_str());
    char back[EMAIL_ADDRESS_BYTES + 1];
    GetEmailAddress(oem.get(), back);
    EXPECT_EQ(std::string(128, 'm'), back);
    EXPECT_EQ(0, oem->reserved5672[0]);

    StoreEmailAddress(oem.get(), "a@b");
    GetEmailAddress(oem.get(), back);
    EXPECT_STREQ("a@b", back);
    EXPECT_EQ(0, oem->szEmailAddress[127]);   // nothing of the longer address left behind
}

DispStringEntry Row(const char *key, const char *text)
{
    DispStringEntry e = {};
    e.nCtrlId[0] = DISP_NO_CONTROL;
    lstrcpynA(e.szKey, key, sizeof e.szKey);
    std::u16string wide = W(text);
    lstrcpynW(e.szText, (LPCWSTR)wide.c_str(), DISP_TEXT_UNITS);
    return e;
}

TEST(OtherSettings, VersionLinesByTheTablesLabels)
{
    const LPCWSTR parts[VERSION_PARTS] = {L"6", L"7", L"8", L"9", L"5"};
    DispStringEntry full[] = {Row("Version_Driver", "版"), Row("Version_Core", "コア"), Row("Version_Sub", "サブ"),
                              Row("Version_ZPD", "データファイル"), {}};
    WCHAR text[VERSION_COMPONENTS_UNITS];
    int longest = -1;
    BuildVersionComponents(full, parts, text, ARRAYSIZE(text), &longest);
    EXPECT_EQ("コア\t: 2.03.41\r\nサブ\t: 1.0.0\r\nデータファイル\t: 6.7.8.9.5", U8(text));
    EXPECT_EQ(7, longest);

    // A key missing from the table leaves its line out.
    DispStringEntry partial[] = {Row("Version_Sub", "Sub"), Row("Version_ZPD", ""), {}};
    BuildVersionComponents(partial, parts, text, ARRAYSIZE(text), &longest);
    EXPECT_EQ("Sub\t: 1.0.0\r\n\t: 6.7.8.9.5", U8(text));
    EXPECT_EQ(3, longest);

    // Cut to the buffer.
    WCHAR small[8];
    BuildVersionComponents(full, parts, small, ARRAYSIZE(small), &longest);
    EXPECT_EQ("コア\t: 2.", U8(small));
}

}  // namespace
