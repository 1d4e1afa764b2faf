// The constraint check of the user-interface library under Wine: TQDRLAVU.DLL loaded by name from
// a copy of the driver directory that holds the tests' rules (tests/constraints), its
// DoConstraints export run on the driver's Finishing page template with a sheet record of the
// test, as a page does after each change; the boxes are answered by script, and the conflict
// warning and the follow-up question are shown, pictured and answered with their buttons.
#include <string.h>
#include <string>
#include <vector>
#include "harness/ui_harness.h"
#include "devmode.h"
#include "option_list.h"
#include "ui_core_state.h"

namespace {

typedef int(WINAPI *DoConstraintsProc)(int, HWND, HANDLE, WORD, int);
typedef BOOL(WINAPI *ResetDocProc)(DEVMODEW *, OEMDEV *, DWORD, LPCWSTR);
typedef void(WINAPI *ResetOptionProc)(DeviceOption *);

// Option entries of the page's lists, as the page fills its combos (item data: the entry).
struct Choice {
    INT32 id;
    const wchar_t *text;
};
const Choice kStaples[] = {{1, L"しない"}, {3, L"左上1か所"}, {5, L"左2か所"}};
const Choice kPunches[] = {{1, L"しない"}, {4, L"左2穴"}};
const Choice kTrays[] = {{257, L"センタートレイ"}, {258, L"右トレイ"}, {259, L"フィニッシャートレイ"}};

OptionEntry g_entries[16];

void FillCombo(HWND dlg, int id, const Choice *choices, size_t n, OptionEntry *&next)
{
    for (size_t i = 0; i < n; i++, next++) {
        memset(next, 0, sizeof *next);
        next->dwSize = sizeof *next;
        next->nId = choices[i].id;
        LRESULT at = SendDlgItemMessageW(dlg, id, CB_ADDSTRING, 0, (LPARAM)choices[i].text);
        SendDlgItemMessageW(dlg, id, CB_SETITEMDATA, (WPARAM)at, (LPARAM)next);
    }
}

// A page: keeps its context and fills the Finishing page's lists when it has them.
INT_PTR CALLBACK PageProc(HWND dlg, UINT msg, WPARAM, LPARAM lp)
{
    if (msg != WM_INITDIALOG)
        return FALSE;
    SetWindowLongPtrW(dlg, DWLP_USER, lp);
    if (!GetDlgItem(dlg, 1047))
        return TRUE;
    OptionEntry *next = g_entries;
    FillCombo(dlg, 1047, kStaples, ARRAYSIZE(kStaples), next);
    FillCombo(dlg, 1050, kPunches, ARRAYSIZE(kPunches), next);
    FillCombo(dlg, 1179, kTrays, ARRAYSIZE(kTrays), next);
    return TRUE;
}

std::u16string Join(const std::u16string &dir, const char16_t *name)
{
    return dir + u"\\" + name;
}

// A copy of the driver directory with the tests' rules in place of the sample's.
std::u16string CopyDriverWithRules()
{
    WCHAR temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::u16string dir = (const char16_t *)temp;
    dir += u"cstcheck" + ui::W(std::to_string(GetCurrentProcessId()));
    CreateDirectoryW(ui::WP(dir), NULL);
    std::u16string from = ui::DriverDir();
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(ui::WP(Join(from, u"*")), &found);
    EXPECT_NE(find, INVALID_HANDLE_VALUE);
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            std::u16string name = (const char16_t *)found.cFileName;
            CopyFileW(ui::WP(Join(from, name.c_str())), ui::WP(Join(dir, name.c_str())), FALSE);
        }
    } while (FindNextFileW(find, &found));
    FindClose(find);
    EXPECT_TRUE(CopyFileW(ui::WP(ui::W(TEST_CST_RULES)), ui::WP(Join(dir, u"TQDRLAVC.ZPD")), FALSE));
    return dir;
}

class ConstraintCheck : public ui::Fixture {
protected:
    std::u16string dir;
    HMODULE library = NULL, dialogs = NULL;
    DoConstraintsProc doConstraints = NULL;
    UiCoreState *state = NULL;
    PageContext context = {};
    HWND host = NULL, page = NULL;

    void SetUp() override
    {
        ui::Fixture::SetUp();
        dir = CopyDriverWithRules();
        library = ui::LoadModule(ui::WP(Join(dir, u"TQDRLAVU.DLL")));
        dialogs = ui::LoadModule(ui::WP(Join(dir, u"TQDRLAVS.DLL")));
        ASSERT_NE(library, nullptr);
        ASSERT_NE(dialogs, nullptr);
        doConstraints = (DoConstraintsProc)GetProcAddress(library, "DoConstraints");
        ASSERT_NE(doConstraints, nullptr);
        state = (UiCoreState *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(UiCoreState));
        state->pSelf = state;
        state->cbSize = sizeof(UiCoreState);
        state->pWorkBlock = &state->WorkBlock;
        ((ResetDocProc)GetProcAddress(library, "Prc_ResetDocDMode"))(NULL, &Oem(), 0, NULL);
        ((ResetOptionProc)GetProcAddress(library, "Prc_ResetDevOption"))(&Dev());
        context.pHost = state;
        OpenPage(110, L"フィニッシング");
    }
    // The page in a frame, as a property sheet shows it.
    void OpenPage(WORD templateId, LPCWSTR title)
    {
        if (page)
            DestroyWindow(page);
        if (host)
            DestroyWindow(host);
        host = CreateWindowExW(0, L"STATIC", title, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 820, 520, NULL, NULL,
                               NULL, NULL);
        page = ui::OpenDialog(dialogs, templateId, PageProc, (LPARAM)&context, host);
        ASSERT_NE(page, nullptr);
        SetWindowLongW(page, GWL_STYLE, (GetWindowLongW(page, GWL_STYLE) & ~(WS_CAPTION | WS_DISABLED)) | WS_VISIBLE);
        SetWindowPos(page, NULL, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_FRAMECHANGED);
        ui::Pump();
    }
    void TearDown() override
    {
        if (page)
            DestroyWindow(page);
        if (host)
            DestroyWindow(host);
        if (library)
            FreeLibrary(library);
        if (dialogs)
            FreeLibrary(dialogs);
        if (state)
            HeapFree(GetProcessHeap(), 0, state);
        ui::Fixture::TearDown();
    }
    OEMDEV &Oem() { return state->WorkBlock.dm.oem; }
    DeviceOption &Dev() { return state->WorkBlock.priv.devOption; }
    int Run(WORD id) { return doConstraints(0, page, NULL, id, -1); }
    // The item data's id of a combo's selection, -1 without one.
    INT32 Shown(int id)
    {
        LRESULT sel = SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0);
        if (sel < 0)
            return -1;
        return ((const OptionEntry *)SendDlgItemMessageW(page, id, CB_GETITEMDATA, (WPARAM)sel, 0))->nId;
    }
    void Stapled(BYTE position)
    {
        Oem().bStaple = 1;
        Oem().nStapleMode = position;
    }
    // A box shown and pictured; its caption and text kept, answered with `button`.
    void ShowBoxes(const char *picture, int button, std::vector<std::string> *captions, std::vector<std::string> *texts)
    {
        ui::OnShownMessageBox([=](HWND box) {
            captions->push_back(ui::WindowText(box));
            std::string text;
            EnumChildWindows(
                box,
                [](HWND child, LPARAM lp) -> BOOL {
                    WCHAR cls[32] = {};
                    GetClassNameW(child, cls, 32);
                    if (!lstrcmpiW(cls, L"Static"))
                        *(std::string *)lp += ui::WindowText(child);
                    return TRUE;
                },
                (LPARAM)&text);
            texts->push_back(text);
            EXPECT_TRUE(ui::SavePicture(box, picture));
            ui::Click(box, button);
        });
    }
};

// No page context: nothing is done. Initialisation: the follow-ups apply silently and show.
TEST_F(ConstraintCheck, InitialisationIsSilent)
{
    EXPECT_EQ(doConstraints(0, host, NULL, 0, -1), 0);
    Oem().bStaple = 0;
    Oem().nStapleMode = 3;
    EXPECT_EQ(Run(0), 199);   // a box would fail the test: none is scripted
    EXPECT_EQ(Oem().nStapleMode, 1);
    EXPECT_EQ(Shown(1047), 1);
}

// The follow-up question, pictured: No keeps the settings (100), Yes applies and shows them.
TEST_F(ConstraintCheck, FollowUpQuestionNoAndYes)
{
    Stapled(3);
    ASSERT_EQ(Run(0), 199);
    Oem().bStaple = 0;
    CheckDlgButton(page, 1026, BST_UNCHECKED);
    std::vector<std::string> captions, texts;
    ShowBoxes("constraint-follow-up-question", IDNO, &captions, &texts);
    EXPECT_EQ(Run(1026), 100);
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0], "設定の変更");
    EXPECT_EQ(texts[0], "次の設定が変更されます。よろしいですか？ \nステープルを「しない」に変更します。");
    EXPECT_EQ(Oem().nStapleMode, 3);

    ui::ClearScripts();
    ui::OnMessageBox([](const std::string &, const std::string &caption, UINT type) {
        EXPECT_EQ(caption, "設定の変更");
        EXPECT_EQ(type, (UINT)(MB_ICONQUESTION | MB_YESNO));
        return IDYES;
    });
    EXPECT_EQ(Run(1026), 199);
    EXPECT_EQ(Oem().nStapleMode, 1);
    EXPECT_EQ(Shown(1047), 1);
    EXPECT_TRUE(ui::SavePicture(host, "constraint-finishing-after-follow-up"));
}

// DisplayConstMsg 0: the same change applies without a question.
TEST_F(ConstraintCheck, DisplayConstMsgOffAppliesSilently)
{
    Stapled(3);
    Dev().DisplayConstMsg = 0;
    ASSERT_EQ(Run(0), 199);
    Oem().bStaple = 0;
    EXPECT_EQ(Run(1026), 199);
    EXPECT_EQ(Oem().nStapleMode, 1);
}

// The centre tray while stapled and punched: refused with the shared message once under the
// header, in the warning pictured.
TEST_F(ConstraintCheck, ConflictRefusedUnderTheHeader)
{
    Stapled(3);
    Oem().bPunch = 1;
    Oem().nPunchNum = 4;
    Oem().nOutBin = 258;
    ASSERT_EQ(Run(0), 199);
    Oem().nOutBin = 257;
    SendDlgItemMessageW(page, 1179, CB_SETCURSEL, 0, 0);
    std::vector<std::string> captions, texts;
    ShowBoxes("constraint-conflict-box", IDOK, &captions, &texts);
    EXPECT_EQ(Run(1179), 101);
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0], "設定の競合");
    EXPECT_EQ(texts[0], "次の理由により、この設定は選択できません。 \n"
                        "ステープルまたはパンチをする場合、センタートレイには出力できません。");
}

// Posters under manual zoom, on the Layout page: refused with the built-in conflict message;
// with automatic zoom accepted.
TEST_F(ConstraintCheck, PosterUnderManualZoomRefused)
{
    OpenPage(101, L"レイアウト");
    Oem().bNup = 1;
    Oem().nNup = 7;          // 2x2
    Oem().bScaleAuto = 0;    // manual zoom
    std::vector<std::string> captions, texts;
    ShowBoxes("constraint-poster-conflict", IDOK, &captions, &texts);
    EXPECT_EQ(Run(1025), 101);
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(texts[0], "次の理由により、この設定は選択できません。 \n手動倍率ではポスター印刷を選択できません。");
    ui::ClearScripts();
    Oem().bScaleAuto = 1;
    EXPECT_EQ(Run(0), 199);
    EXPECT_EQ(Run(1025), 199);
}

}  // namespace
