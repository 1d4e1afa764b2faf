// Message boxes of the user-interface library with the Japanese texts of the driver's description:
// the library's start-up and message-box code, linked into this program, runs with the module
// handle of TQDRLAVU.DLL loaded by name from the driver directory (so the description beside it is
// read); each box is shown as Wine draws it, pictured, then answered.
#include <vector>
#include "harness/ui_harness.h"
#include "message_box.h"
#include "message_table.h"
#include "ui_startup.h"
#include "process_attach.h"

namespace {

class MessageBoxes : public ui::Fixture {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        library_ = ui::LoadModule(L"TQDRLAVU.DLL");
        ASSERT_NE(library_, nullptr);
        UiProcessAttach(library_);
    }
    void TearDown() override
    {
        UiProcessDetach();
        if (library_)
            FreeLibrary(library_);
        ui::Fixture::TearDown();
    }
    HMODULE library_ = NULL;
};

// The texts of a window's children, as shown.
std::vector<std::string> ChildTexts(HWND hwnd)
{
    std::vector<std::string> texts;
    EnumChildWindows(
        hwnd,
        [](HWND child, LPARAM lp) -> BOOL {
            ((std::vector<std::string> *)lp)->push_back(ui::WindowText(child));
            return TRUE;
        },
        (LPARAM)&texts);
    return texts;
}

bool Holds(const std::vector<std::string> &texts, const std::string &text)
{
    for (const std::string &t : texts)
        if (t == text)
            return true;
    return false;
}

// Each box shows its caption, its whole text and its button; a picture of each is saved.
void ExpectBox(const char *picture, const std::string &caption, const std::string &text, int *shown)
{
    ui::OnShownMessageBox([=](HWND box) {
        (*shown)++;
        EXPECT_EQ(ui::WindowText(box), caption) << picture;
        EXPECT_TRUE(Holds(ChildTexts(box), text)) << picture;
        EXPECT_NE(GetDlgItem(box, IDOK), nullptr) << picture;
        EXPECT_TRUE(ui::SavePicture(box, picture));
        ui::Click(box, IDOK);
    });
}

TEST_F(MessageBoxes, ShownWithTheDescriptionsTexts)
{
    int shown = 0;
    // The warning of a caption slot and a text slot.
    ExpectBox("message-box-warning", "プリンタードライバー", "プリンターと通信できませんでした。", &shown);
    EXPECT_EQ(ShowMessageStrBox(NULL, 0, 350 * MESSAGE_SLOT_UNITS), 1);
    // A text whose stored line break the box shows as one.
    ExpectBox("message-box-two-lines", "プリンタードライバー", "認証サーバーに接続できません。 \n設定を確認してください。", &shown);
    EXPECT_EQ(ShowMessageStrBoxNum(NULL, 0, 442, 0, MB_OK | MB_ICONWARNING, 0, 0), IDOK);
    EXPECT_EQ(shown, 2);
}

}  // namespace
