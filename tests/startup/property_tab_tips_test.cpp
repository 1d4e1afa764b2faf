// The tab tooltips' titles and descriptions read from description data, the lookup by a tab's
// text, and what the library offers by name around them.
#include <gtest/gtest.h>
#include <string>
#include "pdd_test_util.h"
#include "property_tab_tips.h"
#include "test_support.h"
#include "ui_startup.h"
#include "process_attach.h"

namespace {

const PropertyTabTip *Entry(const char *key)
{
    for (const PropertyTabTip *tip = g_PropertyTabTips; tip->szTitleSection[0]; tip++)
        if (std::string(tip->szTitleKey) == key)
            return tip;
    return NULL;
}

TEST(PropertyTabTips, TitlesAndDescriptionsFromTheData)
{
    std::string source = R"(layout long
include "records.zps"
section Property_1
  record text Prop_Other_Key - "not this one"
  record text PROP_BASIC - "Basics"
  record text Prop_Basic - "second Basics"
end
section Tab_Prop_Basic
  record text A - "first line"
  record text B - ""
  record text C - "second line"
end
section Property_2
  record text Prop_Layout - "TITLE47"
end
section Tab_Prop_Layout
  record text A - "LONG256"
  record text B - "LONG256"
  record text C - "after the end"
end
section Property_3
  record text Prop_CoverPage - "Cover Page"
end
)";
    source.replace(source.find("TITLE47"), 7, std::string(60, 'T'));
    for (int i = 0; i < 2; i++)
        source.replace(source.find("LONG256"), 7, std::string(280, 'L'));
    PddPtr file = OpenLinux(CompileSource(source));
    ASSERT_TRUE(file);
    LoadPropertyTabTips(file.get());

    // The first record whose key matches without regard to case; the lines without the empty one.
    EXPECT_EQ(U8(Entry("Prop_Basic")->szTitle), "Basics");
    EXPECT_EQ(U8(Entry("Prop_Basic")->szText), "first line\r\nsecond line");
    // Titles are cut to 47 characters, each record's text to 255 and the description to 511.
    EXPECT_EQ(U8(Entry("Prop_Layout")->szTitle), std::string(47, 'T'));
    EXPECT_EQ(U8(Entry("Prop_Layout")->szText), std::string(255, 'L') + "\r\n" + std::string(511 - 257, 'L'));
    // A missing description leaves it empty; a missing title section leaves the title empty.
    EXPECT_EQ(U8(Entry("Prop_CoverPage")->szTitle), "Cover Page");
    EXPECT_EQ(U8(Entry("Prop_CoverPage")->szText), "");
    EXPECT_EQ(U8(Entry("Prop_Quality")->szTitle), "");

    // A tab matches only its title as loaded, whole and in the same case.
    EXPECT_EQ(FindPropertyTabTip(WP(W("Basics"))), Entry("Prop_Basic"));
    EXPECT_EQ(FindPropertyTabTip(WP(W("Cover Page"))), Entry("Prop_CoverPage"));
    for (const char *text : {"basics", "Basic", "Basics ", ""})
        EXPECT_EQ(FindPropertyTabTip(WP(W(text))), nullptr) << text;
    EXPECT_EQ(FindPropertyTabTip(NULL), nullptr);

    // Without data every title and description is empty again.
    LoadPropertyTabTips(NULL);
    EXPECT_EQ(FindPropertyTabTip(WP(W("Basics"))), nullptr);
    EXPECT_EQ(U8(Entry("Prop_Basic")->szText), "");
}

// The library as installed: the tabs' texts come from the sample description at attach, and
// the fax pop-up export answers 2.
TEST(PropertyTabTips, LoadedAtAttachFromTheDriverDirectory)
{
    std::string dir = CopyDriverDir("tabtips");
    ASSERT_FALSE(dir.empty());
    HMODULE anchor = LoadLibraryW(WP(WinPath(dir + "/TQDRLAVF.DLL")));
    ASSERT_NE(anchor, nullptr);
    UiProcessAttach(anchor);
    EXPECT_EQ(U8(Entry("Prop_Basic")->szTitle), "基本設定");
    EXPECT_EQ(U8(Entry("Prop_Initialize")->szTitle), "初期設定");
    EXPECT_NE(U8(Entry("Prop_Finisher")->szText), "");
    EXPECT_EQ(FindPropertyTabTip(WP(W("画質"))), Entry("Prop_Quality"));
    UiProcessDetach();
    FreeLibrary(anchor);

    HMODULE lib = LoadLibraryW(WP(DriverFileW("TQDRLAVU.DLL")));
    ASSERT_NE(lib, nullptr);
    auto fax = (int(WINAPI *)(void))GetProcAddress(lib, "Popup_FaxSendToDlg");
    ASSERT_NE(fax, nullptr);
    EXPECT_EQ(fax(), 2);
    FreeLibrary(lib);
}

}  // namespace
