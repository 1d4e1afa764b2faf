// Combo-box refinements under Wine: a dialog of the test whose procedure passes every message to
// ComboListTipProc first, as the driver's pages do. Extended UI, the selection put back when an
// open list is cancelled with Escape, the item tooltip of the option tips the constraint check
// leaves (gone within a tick when the selection moves to an item without one, pictured), the
// print-type item keys and the tracking tip of the Finishing page's combo 1053.
#include <string>
#include <vector>
#include "combo_tips.h"
#include "harness/ui_harness.h"
#include "page_context.h"
#include "ui_core_state.h"
#include "value_tips.h"

namespace {

#define OTHER_COMBO 1025

bool g_passToTips = true;

// A dialog template built in memory: the print-type combo 1286, the fold combo 1053 and one more.
std::vector<WORD> ComboTemplate()
{
    std::vector<WORD> t;
    auto dword = [&](DWORD v) { t.push_back(LOWORD(v)); t.push_back(HIWORD(v)); };
    auto text = [&](const wchar_t *s) { for (; *s; s++) t.push_back((WORD)*s); t.push_back(0); };
    auto align = [&] { if (t.size() % 2) t.push_back(0); };
    dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME);
    dword(0);
    t.push_back(3);
    t.push_back(0), t.push_back(0), t.push_back(220), t.push_back(150);
    t.push_back(0), t.push_back(0);
    text(L"印刷の設定");
    t.push_back(9);
    text(L"MS UI Gothic");
    const WORD ids[] = {PRINT_TYPE_COMBO, FINISHING_TIP_COMBO, OTHER_COMBO};
    for (int i = 0; i < 3; i++) {
        align();
        dword(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
        dword(0);
        t.push_back(7), t.push_back((WORD)(7 + 20 * i)), t.push_back(100), t.push_back(80), t.push_back(ids[i]);
        t.push_back(0xFFFF), t.push_back(0x0085);
        t.push_back(0), t.push_back(0);
    }
    return t;
}

INT_PTR CALLBACK ComboProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    if (g_passToTips)
        ComboListTipProc(dlg, msg, wp, lp);
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrW(dlg, DWLP_USER, lp);
        const struct {
            int id;
            LPCWSTR text;
            LPARAM data;
        } items[] = {
            {PRINT_TYPE_COMBO, L"片面", 1},       {PRINT_TYPE_COMBO, L"両面", 2},
            {PRINT_TYPE_COMBO, L"小冊子", 3},     {PRINT_TYPE_COMBO, L"その他", 9},
            {FINISHING_TIP_COMBO, L"二つ折り（内側に印刷）", 1}, {FINISHING_TIP_COMBO, L"三つ折り", 2},
            {OTHER_COMBO, L"A4", 9},
        };
        for (const auto &item : items) {
            HWND combo = GetDlgItem(dlg, item.id);
            LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)item.text);
            SendMessageW(combo, CB_SETITEMDATA, (WPARAM)at, item.data);
        }
        for (int id : {PRINT_TYPE_COMBO, FINISHING_TIP_COMBO, OTHER_COMBO})
            SendDlgItemMessageW(dlg, id, CB_SETCURSEL, 0, 0);
        return TRUE;
    }
    return FALSE;
}

class ComboTips : public ui::Fixture {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        g_passToTips = true;
        host_ = (UiCoreState *)calloc(1, sizeof(UiCoreState));
        context_.pHost = host_;
    }
    void TearDown() override
    {
        if (dialog_)
            DestroyWindow(dialog_);
        FreeValueTips();
        free(host_);
        ui::Fixture::TearDown();
    }
    void Open()
    {
        std::vector<WORD> t = ComboTemplate();
        dialog_ = CreateDialogIndirectParamW(GetModuleHandleW(NULL), (LPCDLGTEMPLATEW)t.data(), NULL, ComboProc,
                                             (LPARAM)&context_);
        ASSERT_NE(dialog_, nullptr);
        ShowWindow(dialog_, SW_SHOWNORMAL);
        UpdateWindow(dialog_);
        ui::Pump();
    }
    HWND Combo(int id) { return GetDlgItem(dialog_, id); }
    void Key(int id, UINT vk)
    {
        SendMessageW(Combo(id), WM_KEYDOWN, vk, 0);
        ui::Pump();
    }
    // Lets the message loop run for `ms`, timers included.
    void Wait(DWORD ms)
    {
        DWORD end = GetTickCount() + ms;
        while ((LONG)(end - GetTickCount()) > 0) {
            ui::Pump();
            Sleep(10);
        }
        ui::Pump();
    }
    // The visible tracking tooltip owned by `owner`, or null.
    static HWND VisibleTip(HWND owner)
    {
        struct Find {
            HWND owner, found;
        } find = {owner, NULL};
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND w, LPARAM lp) -> BOOL {
                Find *f = (Find *)lp;
                WCHAR cls[32] = {};
                GetClassNameW(w, cls, 32);
                if (lstrcmpiW(cls, TOOLTIPS_CLASSW) == 0 && GetWindow(w, GW_OWNER) == f->owner && IsWindowVisible(w))
                    f->found = w;
                return TRUE;
            },
            (LPARAM)&find);
        return find.found;
    }
    static std::string TipText(HWND tip, HWND owner)
    {
        WCHAR text[1100] = {};
        TOOLINFOW info = {};
        info.cbSize = TTTOOLINFOW_V2_SIZE;
        info.hwnd = owner;
        info.lpszText = text;
        SendMessageW(tip, TTM_GETTEXTW, ARRAYSIZE(text), (LPARAM)&info);
        return ui::U8(text);
    }
    PageContext context_ = {};
    UiCoreState *host_ = nullptr;
    HWND dialog_ = NULL;
};

TEST_F(ComboTips, ExtendedUiAndItemKeys)
{
    Open();
    for (int id : {PRINT_TYPE_COMBO, FINISHING_TIP_COMBO, OTHER_COMBO})
        EXPECT_TRUE(SendMessageW(Combo(id), CB_GETEXTENDEDUI, 0, 0)) << id;
    // The print type's item data names a print-type entry; other combos use the data itself.
    EXPECT_EQ(ComboItemKey(PRINT_TYPE_COMBO, 2), 2);
    EXPECT_EQ(ComboItemKey(PRINT_TYPE_COMBO, 3), 3);
    EXPECT_EQ(ComboItemKey(PRINT_TYPE_COMBO, 9), -1);
    EXPECT_EQ(ComboItemKey(OTHER_COMBO, 9), 9);
}

// An open list moved with the arrow keys and cancelled with Escape returns to the item it had
// when it opened; without the pre-handler Wine's combo keeps the moved selection.
TEST_F(ComboTips, EscapeRestoresTheSelection)
{
    for (bool pass : {true, false}) {
        SCOPED_TRACE(pass ? "with ComboListTipProc" : "without");
        g_passToTips = pass;
        Open();
        HWND combo = Combo(PRINT_TYPE_COMBO);
        SendMessageW(combo, CB_SETEXTENDEDUI, TRUE, 0);
        SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
        ui::Pump();
        ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
        Key(PRINT_TYPE_COMBO, VK_DOWN);
        Key(PRINT_TYPE_COMBO, VK_DOWN);
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
        Key(PRINT_TYPE_COMBO, VK_ESCAPE);
        EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), pass ? 0 : 2);
        // Confirmed with Enter, the moved selection stays.
        if (pass) {
            SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
            Key(PRINT_TYPE_COMBO, VK_DOWN);
            Key(PRINT_TYPE_COMBO, VK_RETURN);
            ui::Pump();
            EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
        }
        DestroyWindow(dialog_);
        dialog_ = NULL;
    }
}

// The tip of an item that carries an option tooltip appears beside the open list; moving to an
// item without one hides it at the next tick; closing the list ends it.
TEST_F(ComboTips, ItemTipFollowsTheSelection)
{
    ValueTipNode *tip = AddValueTip(PRINT_TYPE_COMBO, 2);
    ASSERT_NE(tip, nullptr);
    lstrcpynW(tip->text, L"両面印刷は使用できません。\\n用紙の種類が厚紙のため", VALUE_TIP_UNITS);
    ASSERT_EQ(AddValueTip(PRINT_TYPE_COMBO, 2), tip);   // one node per pair
    Open();
    HWND combo = Combo(PRINT_TYPE_COMBO);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    Key(PRINT_TYPE_COMBO, VK_DOWN);   // 両面, item data 2
    Wait(250);
    HWND shown = VisibleTip(dialog_);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(TipText(shown, dialog_), "両面印刷は使用できません。 \n用紙の種類が厚紙のため");
    // Beside the list: its left edge at the list's right edge, its top at the item's.
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    RECT list, tipRect;
    GetWindowRect(info.hwndList, &list);
    GetWindowRect(shown, &tipRect);
    EXPECT_GE(tipRect.left, list.right - 2);
    EXPECT_GT(tipRect.top, list.top);
    ui::SaveComposite({dialog_, info.hwndList, shown}, "combo-item-tip");

    Key(PRINT_TYPE_COMBO, VK_DOWN);   // 小冊子: no tip
    Wait(COMBO_TIP_TIMER_MS + 50);
    EXPECT_EQ(VisibleTip(dialog_), nullptr);
    Key(PRINT_TYPE_COMBO, VK_UP);
    Wait(250);
    EXPECT_NE(VisibleTip(dialog_), nullptr);
    Key(PRINT_TYPE_COMBO, VK_RETURN);
    ui::Pump();
    EXPECT_EQ(VisibleTip(dialog_), nullptr);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
}

// Combo 1053 subclassed as the Finishing page does: while its list is drawn, a tracking tip
// shows the whole text of the current item; the tip is kept in the sheet work area.
TEST_F(ComboTips, FinishingComboTracksItsItem)
{
    Open();
    HWND combo = Combo(FINISHING_TIP_COMBO);
    host_->WorkArea.pfnFinishingComboProc = (void *)GetWindowLongPtrW(combo, GWLP_WNDPROC);
    SetWindowLongPtrW(combo, GWLP_WNDPROC, (LONG_PTR)ComboTipSubclassProc);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    RedrawWindow(info.hwndList, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    ui::Pump();
    HWND tip = (HWND)host_->WorkArea.hFinishingComboTip;
    ASSERT_NE(tip, nullptr);
    // A pop-up owned by a child window belongs to its top-level window, the dialog.
    EXPECT_EQ(GetWindow(tip, GW_OWNER), dialog_);
    EXPECT_EQ(TipText(tip, combo), "二つ折り（内側に印刷）");
    Key(FINISHING_TIP_COMBO, VK_ESCAPE);
    SetWindowLongPtrW(combo, GWLP_WNDPROC, (LONG_PTR)host_->WorkArea.pfnFinishingComboProc);
    DestroyWindow(tip);
}

}  // namespace
