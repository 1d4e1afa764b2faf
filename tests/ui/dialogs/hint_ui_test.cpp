// The hint area and the information icons of the user-interface library under Wine, on the
// driver's own dialog templates with the description's texts: through the library's exports
// (TQDRLAVU.DLL loaded by name), and through the same code linked into this program where a test
// sets the hint lists and icon rows that a constraint check leaves (pictured).
#include <stdlib.h>
#include <string.h>
#include <string>
#include "harness/ui_harness.h"
#include "hint_table.h"
#include "hint_ui.h"
#include "page_context.h"
#include "stop_icons.h"
#include "ui_startup.h"
#include "process_attach.h"

namespace {

#define IDD_USER_SETTING 132
#define IDD_CUSTOM_PAPER 115
#define IDC_PAPER_NAME 1553
#define IDC_MARK 1015
#define IDC_TEXT 1016
#define IDC_NOTE 2229
#define IDC_BOX_ICON 2536

typedef int(WINAPI *DispHintFn)(HWND, PageContext *, WORD);
typedef void(WINAPI *StoreRectFn)(HWND);
typedef HWND(WINAPI *CreateToolFn)(HWND);
typedef int(WINAPI *ReqDrawFn)(HWND, int, const DRAWITEMSTRUCT *);

// A sheet's host record with its working block, as the printer-interface library makes it.
struct Sheet {
    UiCoreState *host;
    PageContext context = {};
    Sheet()
    {
        host = (UiCoreState *)calloc(1, sizeof(UiCoreState));
        host->pSelf = host;
        host->pWorkBlock = &host->WorkBlock;
        context.pHost = host;
    }
    ~Sheet() { free(host); }
    SheetWorkArea &work() { return host->WorkArea; }
    OEMDEV &oem() { return host->WorkBlock.dm.oem; }
};

RECT ChildRect(HWND dlg, int id)
{
    RECT r = {};
    GetWindowRect(GetDlgItem(dlg, id), &r);
    MapWindowPoints(NULL, dlg, (POINT *)&r, 2);
    return r;
}

bool IsEmptyAtOrigin(const RECT &r)
{
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// The description's text of a table's slot, as stored.
std::string SlotText(MessageTableId table, int slot)
{
    WCHAR text[MESSAGE_SLOT_UNITS];
    GetMessageTableText(table, slot, text, MESSAGE_SLOT_UNITS);
    return ui::U8(text);
}

// ---- through the library's exports

HMODULE g_Ui;
StoreRectFn g_StoreRect;
CreateToolFn g_CreateTool;
ReqDrawFn g_ReqDraw;

INT_PTR CALLBACK ExportsProc(HWND dlg, UINT msg, WPARAM, LPARAM lp)
{
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrW(dlg, DWLP_USER, lp);
        g_CreateTool(dlg);
        g_StoreRect(dlg);
        return TRUE;
    }
    if (msg == WM_DRAWITEM) {
        const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lp;
        if (item->CtlID != IDC_MARK)
            g_ReqDraw(dlg, (int)item->CtlID, item);
        return TRUE;
    }
    return FALSE;
}

class HintExports : public ui::Fixture {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        g_Ui = ui::LoadModule(L"TQDRLAVU.DLL");
        dialogs_ = ui::LoadModule(L"TQDRLAVS.DLL");
        ASSERT_NE(g_Ui, nullptr);
        ASSERT_NE(dialogs_, nullptr);
        disp_ = (DispHintFn)GetProcAddress(g_Ui, "DispHintControl");
        g_StoreRect = (StoreRectFn)GetProcAddress(g_Ui, "StoreStopIconRectExp");
        g_CreateTool = (CreateToolFn)GetProcAddress(g_Ui, "CreateToolWnd");
        g_ReqDraw = (ReqDrawFn)GetProcAddress(g_Ui, "ReqDrawStopInfoIconExp");
        ASSERT_TRUE(disp_ && g_StoreRect && g_CreateTool && g_ReqDraw);
    }
    void TearDown() override
    {
        if (g_Ui)
            FreeLibrary(g_Ui);
        ui::Fixture::TearDown();
    }
    HMODULE dialogs_ = NULL;
    DispHintFn disp_ = NULL;
};

// A dialog without a hint: the area leaves; with one it comes back to its places, the bulb
// widened around its centre to the bitmap's 32 x 32. (The custom paper dialog hints at naming a
// paper while papers are stored and the name is empty.)
TEST_F(HintExports, TheHintAreaHidesAndReturns)
{
    Sheet sheet;
    HWND dlg = ui::OpenDialog(dialogs_, IDD_CUSTOM_PAPER, ExportsProc, (LPARAM)&sheet.context);
    ASSERT_NE(dlg, nullptr);
    RECT text = ChildRect(dlg, IDC_TEXT), mark = ChildRect(dlg, IDC_MARK);
    EXPECT_EQ(disp_(dlg, &sheet.context, IDD_CUSTOM_PAPER), 0);
    EXPECT_TRUE(IsEmptyAtOrigin(ChildRect(dlg, IDC_TEXT)));
    EXPECT_TRUE(IsEmptyAtOrigin(ChildRect(dlg, IDC_MARK)));
    SHORT papers = 1;
    memcpy(sheet.work().CustomPaperData, &papers, sizeof papers);
    EXPECT_EQ(disp_(dlg, &sheet.context, IDD_CUSTOM_PAPER), 1);
    RECT back = ChildRect(dlg, IDC_TEXT);
    EXPECT_TRUE(EqualRect(&back, &text));
    RECT bulb = ChildRect(dlg, IDC_MARK);
    EXPECT_EQ(bulb.right - bulb.left, 32);
    EXPECT_EQ(bulb.bottom - bulb.top, 32);
    EXPECT_NEAR((bulb.left + bulb.right) / 2, (mark.left + mark.right) / 2, 1);
    EXPECT_NEAR((bulb.top + bulb.bottom) / 2, (mark.top + mark.bottom) / 2, 1);
    EXPECT_EQ(ui::ItemText(dlg, IDC_TEXT), "登録するサイズの名前を入力してください。");
    ui::SetItemText(dlg, IDC_PAPER_NAME, "名刺");
    EXPECT_EQ(disp_(dlg, &sheet.context, IDD_CUSTOM_PAPER), 0);
    EXPECT_TRUE(IsEmptyAtOrigin(ChildRect(dlg, IDC_TEXT)));
    DestroyWindow(dlg);
}

// The user-setting dialog's state hints by its flags; its note 2229 gets HintStr slot 55 while the
// dialog's row holds no hints. An icon the constraint check did not show is moved out of sight.
TEST_F(HintExports, TheUserSettingDialogsStateHintAndNote)
{
    Sheet sheet;
    HWND dlg = ui::OpenDialog(dialogs_, IDD_USER_SETTING, ExportsProc, (LPARAM)&sheet.context);
    ASSERT_NE(dlg, nullptr);
    const struct {
        INT32 flags;
        const char *hint;
    } cases[] = {
        {0x08, "機密印刷 ID とパスワードは、プリンターの操作パネルで入力します。"},
        {0x18, "機密印刷 ID とパスワードは、プリンターの操作パネルで入力します。"},
        {0x10, "ボックス番号を入力すると、文書はボックスに保存されます。"},
        {0x00, "機密印刷 ID とパスワードを入力してください。"},
    };
    for (const auto &c : cases) {
        SetDlgItemTextW(dlg, IDC_NOTE, L"");
        sheet.work().nDialogFlags = c.flags;
        EXPECT_EQ(disp_(dlg, &sheet.context, IDD_USER_SETTING), 1);
        EXPECT_EQ(ui::ItemText(dlg, IDC_TEXT), c.hint) << c.flags;
        EXPECT_EQ(ui::ItemText(dlg, IDC_NOTE), "パスワードは数字で入力してください。") << c.flags;
    }
    EXPECT_EQ(g_ReqDraw(dlg, IDC_BOX_ICON, NULL), 0);
    EXPECT_TRUE(IsEmptyAtOrigin(ChildRect(dlg, IDC_BOX_ICON)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_BOX_ICON)));
    DestroyWindow(dlg);
}

// ---- through the linked code, with the rows a constraint check leaves

INT_PTR CALLBACK LinkedProc(HWND dlg, UINT msg, WPARAM, LPARAM lp)
{
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrW(dlg, DWLP_USER, lp);
        CreateStopIconToolWnds(dlg);
        StoreStopIconRect(dlg);
        return TRUE;
    }
    if (msg == WM_DRAWITEM) {
        const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lp;
        if (item->CtlID == IDC_MARK)
            DrawHintMarkItem(dlg, item);
        else
            ReqDrawStopInfoIcon(dlg, (int)item->CtlID, item, StopIconTable);
        return TRUE;
    }
    return FALSE;
}

class HintArea : public ui::Fixture {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        library_ = ui::LoadModule(L"TQDRLAVU.DLL");
        dialogs_ = ui::LoadModule(L"TQDRLAVS.DLL");
        ASSERT_NE(library_, nullptr);
        ASSERT_NE(dialogs_, nullptr);
        UiProcessAttach(library_);
        row_ = FindHintRow(IDD_USER_SETTING);
        ASSERT_NE(row_, nullptr);
        ASSERT_NE(row_->hHintIds, nullptr);
    }
    void TearDown() override
    {
        DestroyStopIconTips();
        ResetStopIconTable();
        UiProcessDetach();
        if (library_)
            FreeLibrary(library_);
        ui::Fixture::TearDown();
    }
    // The hint numbers a constraint check leaves for the user-setting dialog.
    void SetHints(std::initializer_list<INT32> ids)
    {
        INT32 *list = (INT32 *)GlobalLock(row_->hHintIds);
        INT32 n = 0;
        for (INT32 id : ids)
            list[n++] = id;
        GlobalUnlock(row_->hHintIds);
        row_->nHintCount = n;
        row_->bHasHints = 1;
    }
    HMODULE library_ = NULL, dialogs_ = NULL;
    HintTableEntry *row_ = NULL;
};

// With hints in its row the state hint comes first, the listed hints follow up to a 0, and the
// note 2229 is left alone.
TEST_F(HintArea, StateHintThenTheListUpToAZero)
{
    Sheet sheet;
    sheet.work().nDialogFlags = 0x10;
    HWND dlg = ui::OpenDialog(dialogs_, IDD_USER_SETTING, LinkedProc, (LPARAM)&sheet.context);
    ASSERT_NE(dlg, nullptr);
    SetHints({5, 6, 0, 58});
    SetDlgItemTextW(dlg, IDC_NOTE, L"-");
    EXPECT_EQ(DispHintControl(dlg, &sheet.context, IDD_USER_SETTING), 1);
    std::string hint5 = SlotText(MSGTBL_HINT, 5);
    size_t at = hint5.find("\\n");
    ASSERT_NE(at, std::string::npos);
    hint5.replace(at, 2, "\r\n");
    EXPECT_EQ(ui::ItemText(dlg, IDC_TEXT),
              SlotText(MSGTBL_HINT, 57) + "\r\n" + hint5 + "\r\n" + SlotText(MSGTBL_HINT, 6));
    EXPECT_EQ(ui::ItemText(dlg, IDC_NOTE), "-");
    ui::Pump();
    EXPECT_GT(ui::InkPixels(dlg, ChildRect(dlg, IDC_MARK)), 20);   // the bulb is drawn
    EXPECT_TRUE(ui::SavePicture(dlg, "hint-area-132"));
    DestroyWindow(dlg);
}

// The list's texts together are cut at 2,047 characters.
TEST_F(HintArea, HintsStopAt2047Characters)
{
    Sheet sheet;
    HWND dlg = ui::OpenDialog(dialogs_, IDD_USER_SETTING, LinkedProc, (LPARAM)&sheet.context);
    ASSERT_NE(dlg, nullptr);
    // Twenty lines of the longest stored hint are far more than the area holds.
    std::initializer_list<INT32> many = {56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56,
                                         56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56,
                                         56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56,
                                         56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56};
    SetHints(many);
    EXPECT_EQ(DispHintControl(dlg, &sheet.context, IDD_USER_SETTING), 1);
    EXPECT_EQ(GetWindowTextLengthW(GetDlgItem(dlg, IDC_TEXT)), 2047);
    DestroyWindow(dlg);
}

// An icon the check shows is put at its place and drawn; its tooltip shows the row's text with
// the stored line break as a line break.
TEST_F(HintArea, ShownIconWithItsTooltip)
{
    Sheet sheet;
    HWND dlg = ui::OpenDialog(dialogs_, IDD_USER_SETTING, LinkedProc, (LPARAM)&sheet.context);
    ASSERT_NE(dlg, nullptr);
    StopIconEntry *row = FindStopIconRow(IDC_BOX_ICON);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->tooltip, nullptr);
    RECT place = row->rect;
    row->shown = 1;
    WCHAR line[MESSAGE_SLOT_UNITS];
    GetMessageTableText(MSGTBL_TOOLTIP, 1, row->text, STOP_ICON_TEXT_UNITS);
    GetMessageTableText(MSGTBL_TOOLTIP, 292, line, MESSAGE_SLOT_UNITS);
    AppendHintLine(row->text, STOP_ICON_TEXT_UNITS, line);
    RefreshStopIcons(dlg);
    DispHintControl(dlg, &sheet.context, IDD_USER_SETTING);
    // At its place, grown about the place's centre to hold the whole balloon.
    RECT now = ChildRect(dlg, IDC_BOX_ICON), both;
    UnionRect(&both, &now, &place);
    EXPECT_TRUE(EqualRect(&both, &now));
    EXPECT_NEAR((now.left + now.right) / 2, (place.left + place.right) / 2, 1);
    EXPECT_NEAR((now.top + now.bottom) / 2, (place.top + place.bottom) / 2, 1);
    SIZE balloon = {0, 0};
    if (HBITMAP image = LoadBitmapW(g_hImgResInst, MAKEINTRESOURCEW(row->imageId))) {
        BITMAP bm = {};
        GetObjectW(image, sizeof bm, &bm);
        balloon = {bm.bmWidth, bm.bmHeight};
        DeleteObject(image);
    }
    EXPECT_GT(balloon.cx, 0);
    EXPECT_GE(now.right - now.left, balloon.cx);
    EXPECT_GE(now.bottom - now.top, balloon.cy);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_BOX_ICON)));
    EXPECT_FALSE(IsStopIconOff(IDC_BOX_ICON));
    ui::Pump();
    EXPECT_GT(ui::InkPixels(dlg, now), 10);

    WCHAR shown[STOP_ICON_TEXT_UNITS] = {};
    TTTOOLINFOW info = {};
    info.cbSize = sizeof info;
    info.hwnd = GetDlgItem(dlg, IDC_BOX_ICON);
    info.lpszText = shown;
    ASSERT_TRUE(SendMessageW(row->tooltip, TTM_GETTOOLINFOW, 0, (LPARAM)&info));
    EXPECT_EQ(SendMessageW(row->tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(ui::U8(shown), SlotText(MSGTBL_TOOLTIP, 1) + "\r\n" +
                                 "ユーザー定義サイズは 10 件まで登録できます。 \n不要なサイズを削除してください。");
    // A second check registers the text anew, not a second tool.
    RefreshStopIcons(dlg);
    EXPECT_EQ(SendMessageW(row->tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_TRUE(ui::SavePicture(dlg, "stop-icon-132"));
    // The tooltip as the user sees it: the mouse rests on the icon.
    HWND icon = GetDlgItem(dlg, IDC_BOX_ICON);
    RECT screen;
    GetWindowRect(icon, &screen);
    SetCursorPos((screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2);
    POINT inside = {(now.right - now.left) / 2, (now.bottom - now.top) / 2};
    for (int i = 0; i < 50 && !IsWindowVisible(row->tooltip); i++) {
        SendMessageW(icon, WM_MOUSEMOVE, 0, MAKELPARAM(inside.x, inside.y));
        Sleep(10);
        ui::Pump();
    }
    ASSERT_TRUE(IsWindowVisible(row->tooltip)) << "the tooltip did not show";
    EXPECT_TRUE(ui::SavePicture(row->tooltip, "stop-icon-tooltip"));
    SendMessageW(row->tooltip, TTM_POP, 0, 0);
    // Hidden again: out of sight and disabled.
    row->shown = 0;
    RefreshStopIcons(dlg);
    EXPECT_TRUE(IsEmptyAtOrigin(ChildRect(dlg, IDC_BOX_ICON)));
    DestroyWindow(dlg);
}

// Rows hidden for good close when the dialog opens: an icon the check shows afterwards stands
// beside its row's new place. (The numbering dialog: its density row closed, the start number's
// icon moves up with its row while it is out of sight.)
TEST_F(HintArea, IconFollowsItsRowWhenRowsClose)
{
    Sheet sheet;
    HWND dlg = ui::OpenDialog(dialogs_, 193, LinkedProc, (LPARAM)&sheet.context);
    ASSERT_NE(dlg, nullptr);
    RefreshStopIcons(dlg);   // no icon shown: all out of sight
    for (int id : {2341, 2342})
        ShowWindow(GetDlgItem(dlg, id), SW_HIDE);
    RECT before = ChildRect(dlg, 1714);
    CloseHiddenRows(dlg, 0);
    RECT start = ChildRect(dlg, 1714);
    EXPECT_LT(start.top, before.top) << "the start number's row moved up";
    StopIconEntry *row = FindStopIconRow(2354);
    ASSERT_NE(row, nullptr);
    row->shown = 1;
    RefreshStopIcons(dlg);
    RECT icon = ChildRect(dlg, 2354);
    LONG middle = (icon.top + icon.bottom) / 2;
    EXPECT_TRUE(middle >= start.top && middle < start.bottom)
        << "icon at " << icon.top << "-" << icon.bottom << ", its row at " << start.top << "-" << start.bottom;
    row->shown = 0;
    DestroyWindow(dlg);
}

// A hint mark smaller than the bulb shows the whole bulb, glass to tip, inside the mark.
TEST_F(HintArea, BulbDrawnWholeInASmallMark)
{
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 40);
    ReleaseDC(NULL, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, 40, 40};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_STATIC;
    item.CtlID = IDC_MARK;
    item.hDC = dc;
    SetRect(&item.rcItem, 4, 4, 21, 23);   // a 10 x 10 dialog-unit mark
    DrawHintMarkItem(NULL, &item);
    int glass = 0, tip = 0, outside = 0;
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 40; x++) {
            COLORREF c = GetPixel(dc, x, y);
            POINT pt = {x, y};
            if (!PtInRect(&item.rcItem, pt))
                outside += c != RGB(255, 255, 255);
            else if (c == RGB(255, 255, 0))
                glass++;
            else if (c == RGB(0, 0, 0) && y >= item.rcItem.bottom - 6)
                tip++;
        }
    EXPECT_GT(glass, 40) << "the glass";
    EXPECT_GT(tip, 0) << "the tip under the screw base";
    EXPECT_EQ(0, outside) << "drawn beyond the mark";
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace
