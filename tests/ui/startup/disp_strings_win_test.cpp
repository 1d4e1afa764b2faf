// Display strings applied to open dialogs by the user-interface library, loaded by name from the
// driver directory: the edge cases of applying on a template of the test, and a page and a dialog
// of the driver's templates with the description's texts (pictured).
#include <windows.h>
#include <string.h>
#include <string>
#include "disp_strings.h"
#include "harness/ui_harness.h"

namespace {

typedef int(WINAPI *ApplyFn)(HWND, const DispStringEntry *);
typedef int(WINAPI *SingleFn)(HMODULE, LPCSTR, LPCSTR, LPWSTR);

INT_PTR CALLBACK PlainProc(HWND, UINT msg, WPARAM, LPARAM)
{
    return msg == WM_INITDIALOG;
}

class DispStrings : public ui::Fixture {
protected:
    HMODULE lib = NULL;
    ApplyFn apply = NULL, applyCmn = NULL;
    SingleFn single = NULL;

    void SetUp() override
    {
        ui::Fixture::SetUp();
        lib = ui::LoadModule(L"TQDRLAVU.DLL");
        ASSERT_NE(lib, nullptr);
        apply = (ApplyFn)GetProcAddress(lib, "ReplaceDlgDispString");
        applyCmn = (ApplyFn)GetProcAddress(lib, "ReplaceDlgDispStringCmnItem");
        single = (SingleFn)GetProcAddress(lib, "SetDispStringSingle");
        ASSERT_TRUE(apply && applyCmn && single);
    }

    // Fills a copy of one of the library's tables from the description through the library.
    void FillFromDescription(DispStringEntry *table, LPCSTR section)
    {
        for (DispStringEntry *entry = table; entry->szKey[0]; entry++) {
            WCHAR text[DISP_SINGLE_UNITS] = {};
            if (single(lib, section, entry->szKey, text))
                lstrcpynW(entry->szText, text, DISP_TEXT_UNITS);
        }
    }
};

// The test template's texts after each way of applying a table.
TEST_F(DispStrings, ApplyingStopsSkipsAndKeeps)
{
    const std::string tmpl = "テンプレート ";
    DispStringEntry table[] = {
        {{300}, L"見出し", "Dlg_Test"},
        {{1001, 1002}, L"二つのコントロール", "Both"},
        {{DISP_NO_CONTROL}, L"コードだけの文字列", "CodeOnly"},
        {{1003}, L"三番目", "Third"},
        {{1004}, L"", "NoText"},
        {{0}, L"ここで終わり", "End"},
        {{1005}, L"適用されない", "Behind"},
        {{0}, L"", ""},
    };
    struct Case {
        const char *name;
        bool captionText;   // entry 0 carries its text
        bool common;        // applied as the common-items table
        std::string caption, t1001, t1003, t1004, t1005, t1130;
    } cases[] = {
        {"dialog table", true, false, "見出し", "二つのコントロール", "三番目", tmpl + "1004", tmpl + "1005", tmpl + "1130"},
        {"caption without text", false, false, "テンプレートの見出し", "二つのコントロール", "三番目", tmpl + "1004", tmpl + "1005",
         tmpl + "1130"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DispStringEntry t[ARRAYSIZE(table)];
        memcpy(t, table, sizeof t);
        if (!c.captionText)
            t[0].szText[0] = 0;
        HWND dlg = ui::OpenDialog(GetModuleHandleW(NULL), 300, PlainProc);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(apply(dlg, t), 1);
        EXPECT_EQ(ui::WindowText(dlg), c.caption);
        EXPECT_EQ(ui::ItemText(dlg, 1001), c.t1001);
        EXPECT_EQ(ui::ItemText(dlg, 1002), c.t1001);
        EXPECT_EQ(ui::ItemText(dlg, 1003), c.t1003);
        EXPECT_EQ(ui::ItemText(dlg, 1004), c.t1004);
        EXPECT_EQ(ui::ItemText(dlg, 1005), c.t1005);
        EXPECT_EQ(ui::ItemText(dlg, 1130), c.t1130);
        DestroyWindow(dlg);
    }
}

// The common items: entry 0 goes to the view button, not the caption, and the button's other
// texts (entries 1 to 5) are left to the preview; a plain application would leave the last of them.
TEST_F(DispStrings, CommonItemsSetTheViewButton)
{
    DispStringEntry common[] = {
        {{1130}, L"プリンター表示", "ViewPrinter"}, {{1130}, L"用紙表示", "ViewPaper"},
        {{1130}, L"表紙表示", "ViewCover"},        {{1130}, L"オーバーレイ表示", "ViewOverlay"},
        {{1130}, L"ウォーターマーク表示", "ViewWatermark"}, {{1130}, L"画質表示", "ViewQuality"},
        {{IDOK}, L"OK", "OK"},                      {{0}, L"", ""},
    };
    HWND dlg = ui::OpenDialog(GetModuleHandleW(NULL), 300, PlainProc);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(applyCmn(dlg, common), 1);
    EXPECT_EQ(ui::ItemText(dlg, 1130), "プリンター表示");
    EXPECT_EQ(ui::WindowText(dlg), "テンプレートの見出し");
    EXPECT_EQ(ui::ItemText(dlg, IDOK), "OK");
    EXPECT_EQ(apply(dlg, common), 1);
    EXPECT_EQ(ui::ItemText(dlg, 1130), "画質表示");
    EXPECT_EQ(ui::WindowText(dlg), "プリンター表示");
    DestroyWindow(dlg);
}

// The Basics page (a child template, shown in a frame as in a property sheet) and the
// user-defined paper dialog with the description's texts.
TEST_F(DispStrings, DriverTemplatesShowTheDescriptionTexts)
{
    HMODULE dialogs = ui::LoadModule(L"TQDRLAVS.DLL");
    ASSERT_NE(dialogs, nullptr);

    DispStringEntry common[ARRAYSIZE(DispStr_Property_0)], basics[ARRAYSIZE(DispStr_Property_1)];
    memcpy(common, DispStr_Property_0, sizeof common);
    memcpy(basics, DispStr_Property_1, sizeof basics);
    FillFromDescription(common, "Property_0");
    FillFromDescription(basics, "Property_1");
    HWND host = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 900, 700, NULL, NULL,
                                NULL, NULL);
    ASSERT_NE(host, nullptr);
    HWND page = ui::OpenDialog(dialogs, 100, PlainProc, 0, host);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(applyCmn(page, common), 1);
    EXPECT_EQ(apply(page, basics), 1);
    EXPECT_EQ(ui::WindowText(page), "基本設定");
    EXPECT_EQ(ui::ItemText(page, 1001), "原稿サイズ:");
    EXPECT_EQ(ui::ItemText(page, 1020), "縦");
    EXPECT_EQ(ui::ItemText(page, 1130), "プリンター表示");
    RECT r;
    GetWindowRect(page, &r);
    RECT frame = {0, 0, r.right - r.left, r.bottom - r.top};
    AdjustWindowRect(&frame, WS_OVERLAPPED | WS_CAPTION, FALSE);
    SetWindowPos(host, NULL, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOZORDER | SWP_NOMOVE);
    SetWindowTextW(host, basics[0].szText);
    SetWindowLongW(page, GWL_STYLE, GetWindowLongW(page, GWL_STYLE) & ~WS_CAPTION);
    SetWindowPos(page, NULL, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_FRAMECHANGED);
    ShowWindow(page, SW_SHOW);
    ui::Pump();
    EXPECT_TRUE(ui::SavePicture(host, "disp_strings_basics"));
    DestroyWindow(page);
    DestroyWindow(host);

    DispStringEntry paper[ARRAYSIZE(DispStr_Dlg_UserPaper)];
    memcpy(paper, DispStr_Dlg_UserPaper, sizeof paper);
    FillFromDescription(paper, "Dlg_UserPaper");
    HWND dlg = ui::OpenDialog(dialogs, 151, PlainProc);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(apply(dlg, paper), 1);
    EXPECT_EQ(ui::WindowText(dlg), "ユーザー定義サイズ");
    EXPECT_EQ(ui::ItemText(dlg, 1379), "幅:");
    ui::Pump();
    EXPECT_TRUE(ui::SavePicture(dlg, "disp_strings_user_paper"));
    DestroyWindow(dlg);
}

}  // namespace
