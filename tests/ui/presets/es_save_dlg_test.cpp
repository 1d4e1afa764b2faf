// Save Easy Set under Wine: the Sharing box by the user's access and the counts of shared and
// personal presets, the name checks (the sample's input rule, and the dialog's own message without
// it), storing a personal preset, and the icon list by the size of the image library's strip.
#include "es_band.h"
#include "preset_dialog_fixture.h"

namespace {

// Sharing follows the user's access and the counts of shared and personal presets.
TEST_F(PresetDialogs, SaveSharingByAccessAndCounts)
{
    struct Case {
        BOOL deny;
        int shared, personal;
        bool ticked, enabled;
        const char *picture;
    } cases[] = {
        {TRUE, 1, 0, false, false, "preset-save-167-user"},
        {FALSE, 29, 19, true, true, "preset-save-167"},
        {FALSE, 29, 20, true, false, NULL},
        {FALSE, 30, 19, false, false, NULL},
        {FALSE, 30, 20, false, false, NULL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.deny << " " << c.shared << "/" << c.personal);
        AddPrinter(c.deny);
        Fill(c.shared, c.personal);
        EXPECT_EQ(IDCANCEL, Open(IDD_SAVE_EASY_SET, Dlg_SaveEasySetProc, [&](HWND dlg) {
            EXPECT_EQ(c.ticked, Ticked(dlg, IDC_SHARING));
            EXPECT_EQ(c.enabled, Enabled(dlg, IDC_SHARING));
            if (c.picture) {
                ui::SetItemText(dlg, IDC_NAME, "写真 A4 両面");
                ui::SetItemText(dlg, IDC_COMMENT, "写真を A4 の両面に印刷します。");
                ui::SavePicture(dlg, c.picture);
            }
            ui::Click(dlg, IDCANCEL);
        }));
    }
}

// An empty name and a shared name like the Default preset's are refused with the dialog left
// open; the same name as a personal preset is stored, becomes current and reaches the store.
TEST_F(PresetDialogs, SaveNameChecks)
{
    RecordBoxes();
    LPCWSTR defaultName = list_->first->header.szName;
    std::string def = ui::U8(defaultName);
    EXPECT_EQ(1, Open(IDD_SAVE_EASY_SET, Dlg_SaveEasySetProc, [&](HWND dlg) {
        ASSERT_TRUE(Ticked(dlg, IDC_SHARING));
        // The sample's input rule asks for at least one character before the name is looked at.
        ui::Click(dlg, IDOK);
        ASSERT_EQ(1u, boxes_.size());
        EXPECT_EQ(MessageText(610), boxes_[0].caption);
        ui::SetItemText(dlg, IDC_NAME, def);
        ui::Click(dlg, IDOK);
        ASSERT_EQ(2u, boxes_.size());
        std::string used = MessageText(ES_MSG_NAME_USED, ES_MSG_NAME_USED_MORE);
        EXPECT_EQ(used.replace(used.find("%s"), 2, def), boxes_[1].text);
        CheckDlgButton(dlg, IDC_SHARING, BST_UNCHECKED);
        ui::SetItemText(dlg, IDC_COMMENT, "personal twin");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(2u, boxes_.size());
    ASSERT_TRUE(list_->current);
    EXPECT_EQ(def, ui::U8(list_->current->header.szName));
    EXPECT_EQ(ES_SCOPE_PERSONAL, list_->current->nScope);
    EXPECT_EQ("personal twin", ui::U8(list_->current->header.szComment));
    EXPECT_EQ(list_->last, list_->current);
    // A new list read from the stores holds it.
    EsPresetList *again = EsLoadPresetList(Context());
    ASSERT_TRUE(again);
    EXPECT_TRUE(EsFindPreset(again, defaultName, ES_SCOPE_PERSONAL));
    EsFreePresetList(again);
    LocalFree(again);
}

// Without an input rule for the name, an empty name gets the preset dialogs' own message.
class PresetSaveNoRule : public PresetDialogs {
protected:
    PresetSaveNoRule() { nameRule_ = false; }
};

TEST_F(PresetSaveNoRule, EmptyNameRefused)
{
    RecordBoxes();
    EXPECT_EQ(IDCANCEL, Open(IDD_SAVE_EASY_SET, Dlg_SaveEasySetProc, [&](HWND dlg) {
        ui::Click(dlg, IDOK);
        ASSERT_EQ(1u, boxes_.size());
        EXPECT_EQ(MessageText(ES_MSG_NO_NAME, ES_MSG_NO_NAME_MORE), boxes_[0].text);
        EXPECT_EQ(MessageText(ES_MSG_CAPTION), boxes_[0].caption);
        EXPECT_EQ(GetDlgItem(dlg, IDC_NAME), GetFocus());
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_FALSE(list_->current && list_->current->nScope == ES_SCOPE_PERSONAL);
    EXPECT_EQ(0u, EsCountPresets(list_, ES_SCOPE_PERSONAL));
}

// A strip of a test module as the image library: no strip, one icon and 57 icons.
class PresetIcons : public PresetDialogs {
protected:
    HINSTANCE saved_ = NULL;
    std::vector<HMODULE> loaded_;
    void SetUp() override
    {
        PresetDialogs::SetUp();
        saved_ = g_hImgResInst;
    }
    void TearDown() override
    {
        g_hImgResInst = saved_;
        for (HMODULE m : loaded_)
            FreeLibrary(m);
        PresetDialogs::TearDown();
    }
    // A copy of the template library with a 1-bit strip of `icons` cells as bitmap 480.
    HMODULE WithStrip(int icons)
    {
        std::u16string dir = ui::DriverDir(), from = dir + u"\\TQDRLAVS.DLL";
        WCHAR temp[MAX_PATH], path[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        wsprintfW(path, L"%sstrip%d.dll", temp, icons);
        EXPECT_TRUE(CopyFileW(ui::WP(from), path, FALSE));
        int rows = 16 * icons, stride = 4;
        std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + 8 + (size_t)stride * rows, 0);
        BITMAPINFOHEADER *h = (BITMAPINFOHEADER *)dib.data();
        h->biSize = sizeof *h;
        h->biWidth = 16;
        h->biHeight = rows;
        h->biPlanes = 1;
        h->biBitCount = 1;
        h->biClrUsed = 2;
        dib[sizeof *h + 4] = dib[sizeof *h + 5] = dib[sizeof *h + 6] = 0xFF;
        HANDLE update = BeginUpdateResourceW(path, FALSE);
        EXPECT_TRUE(update);
        EXPECT_TRUE(UpdateResourceW(update, RT_BITMAP, MAKEINTRESOURCEW(IDB_ES_ICONS), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                                    dib.data(), (DWORD)dib.size()));
        EXPECT_TRUE(EndUpdateResourceW(update, FALSE));
        HMODULE m = LoadLibraryExW(path, NULL, LOAD_LIBRARY_AS_DATAFILE);
        EXPECT_TRUE(m);
        loaded_.push_back(m);
        return m;
    }
};

TEST_F(PresetIcons, SaveIconListByStripSize)
{
    struct Case {
        int icons;
        int selected;
    } cases[] = {{0, -1}, {1, 0}, {57, 56}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.icons);
        g_hImgResInst = c.icons ? WithStrip(c.icons) : g_hDlgResInst;
        ASSERT_EQ(c.icons, EsIconCount());
        EXPECT_EQ(IDCANCEL, Open(IDD_SAVE_EASY_SET, Dlg_SaveEasySetProc, [&](HWND dlg) {
            EXPECT_EQ(c.icons, SendDlgItemMessageW(dlg, IDC_ICON_LIST, CB_GETCOUNT, 0, 0));
            EXPECT_EQ(c.selected, SendDlgItemMessageW(dlg, IDC_ICON_LIST, CB_GETCURSEL, 0, 0));
            EXPECT_EQ(c.icons > 0, Ticked(dlg, IDC_ICON_SHOWN));
            EXPECT_EQ(c.icons > 0, Enabled(dlg, IDC_ICON_SHOWN));
            EXPECT_EQ(c.icons > 0, Enabled(dlg, IDC_ICON_LIST));
            if (c.icons) {
                char text[8] = {};
                GetWindowTextA(GetDlgItem(dlg, IDC_ICON_LIST), text, sizeof text);
                SendDlgItemMessageA(dlg, IDC_ICON_LIST, CB_GETLBTEXT, (WPARAM)c.selected, (LPARAM)text);
                EXPECT_STREQ(c.icons == 57 ? "056" : "000", text);
                // Unticking the box turns the list off, ticking it on again.
                ui::Click(dlg, IDC_ICON_SHOWN);
                EXPECT_FALSE(Enabled(dlg, IDC_ICON_LIST));
                ui::Click(dlg, IDC_ICON_SHOWN);
                EXPECT_TRUE(Enabled(dlg, IDC_ICON_LIST));
            }
            ui::Click(dlg, IDCANCEL);
        }));
    }
}

}  // namespace
