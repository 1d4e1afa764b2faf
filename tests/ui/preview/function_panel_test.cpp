// The function-icon panel and the tab tooltips on the Basics page as an application opens it
// (TQDRLAVC's DrvDocumentProperties over a printer of the tests' spooler, the tests' common
// property sheet, the pages of TQDRLAVU; pictured), and the text-clipping report's measuring of a
// window's controls with the keyboard state and the printer data that ask for it, its lines caught
// from the debugger output.
#include <string.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "harness/test_printer.h"
#include "harness/ui_harness.h"
#include <winspool.h>
#include <plat/spooler.h>
#include "clip_test.h"
#include "devmode.h"
#include "page_context.h"

namespace {

using ui::WP;

typedef LONG(WINAPI *DocumentPropertiesFn)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);

const WCHAR kPrinter[] = L"Panel Printer";
const int kPanel = 1123;

// A printer of the tests' spooler for the driver directory, opened with every right.
void AddPrinter(HANDLE *printer)
{
    PlatSpoolerReset();
    ui::TestPrinter setup;
    setup.name = kPrinter;
    setup.driverName = L"Panel Test Driver";
    setup.port = L"LPT1:";
    setup.access = PRINTER_ALL_ACCESS;
    ASSERT_TRUE(*printer = ui::AddTestPrinter(setup));
}

class PanelSheet : public ui::Fixture {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        AddPrinter(&printer_);
        HMODULE driver = ui::LoadModule(WP(ui::DriverDir() + u"\\TQDRLAVC.DLL"));
        ASSERT_TRUE(driver);
        props_ = (DocumentPropertiesFn)(void (*)(void))GetProcAddress(driver, "DrvDocumentProperties");
        ASSERT_TRUE(props_);
    }
    void TearDown() override
    {
        if (printer_)
            ClosePrinter(printer_);
        PlatSpoolerReset();
        ui::Fixture::TearDown();
    }
    void Run(std::function<void(HWND sheet, HWND page)> script)
    {
        std::vector<BYTE> out(DRVDEVMODE_SIZE, 0);
        ui::OnDialog(ui::kPropertySheet, [&](HWND sheet) {
            script(sheet, PropSheet_GetCurrentPageHwnd(sheet));
            if (IsWindow(sheet))
                SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        });
        props_(NULL, printer_, (LPWSTR)kPrinter, (PDEVMODEW)out.data(), NULL, DM_PROMPT | DM_OUT_BUFFER);
    }

    HANDLE printer_ = NULL;
    DocumentPropertiesFn props_ = NULL;
};

BOOL CALLBACK CollectTip(HWND hwnd, LPARAM lParam)
{
    WCHAR cls[64] = {};
    GetClassNameW(hwnd, cls, ARRAYSIZE(cls));
    if (lstrcmpiW(cls, TOOLTIPS_CLASSW) == 0)
        ((std::vector<HWND> *)lParam)->push_back(hwnd);
    return TRUE;
}

// The tools of a tooltip window that belong to `window`.
std::vector<TTTOOLINFOW> ToolsOf(HWND tip, HWND window)
{
    std::vector<TTTOOLINFOW> list;
    int count = (int)SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        TTTOOLINFOW info = {};
        info.cbSize = sizeof info;
        if (SendMessageW(tip, TTM_ENUMTOOLSW, i, (LPARAM)&info) && info.hwnd == window)
            list.push_back(info);
    }
    return list;
}

// The tooltip windows of this thread with tools of `window` (a child window's tooltips are owned
// by its top-level window, so the owner does not tell them apart).
std::vector<HWND> TipsFor(HWND window)
{
    std::vector<HWND> all, found;
    EnumThreadWindows(GetCurrentThreadId(), CollectTip, (LPARAM)&all);
    for (HWND tip : all)
        if (!ToolsOf(tip, window).empty())
            found.push_back(tip);
    return found;
}

// The page's tooltip window that carries the panel's tools (tools of the page itself).
HWND PanelTip(HWND page, std::vector<TTTOOLINFOW> *tools = NULL)
{
    std::vector<HWND> tips = TipsFor(page);
    if (tips.size() != 1)
        return NULL;
    if (tools)
        *tools = ToolsOf(tips[0], page);
    return tips[0];
}

void Repaint(HWND page)
{
    RedrawWindow(GetDlgItem(page, kPanel), NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    ui::Pump();
}

std::string ToolText(HWND tip, const TTTOOLINFOW &tool)
{
    WCHAR text[1200] = {};
    TTTOOLINFOW info = tool;
    info.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, ARRAYSIZE(text), (LPARAM)&info);
    return ui::U8(text);
}

// Everything off: the cells of the sample model in their off forms; ten paints later the page's
// tooltip window still holds one tool per shown cell, each over its cell.
TEST_F(PanelSheet, AllOffAndOneToolPerCell)
{
    Run([&](HWND sheet, HWND page) {
        OEMDEV *oem = GetOEMDevPtr((PageContext *)GetWindowLongPtrW(page, DWLP_USER));
        ASSERT_TRUE(oem);
        for (int i = 0; i < 10; i++)
            Repaint(page);
        std::vector<TTTOOLINFOW> tools;
        HWND tip = PanelTip(page, &tools);
        ASSERT_TRUE(tip);
        EXPECT_EQ((int)SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), (int)tools.size());
        // The tools lie inside the panel control, in the page's client coordinates.
        RECT panel;
        GetWindowRect(GetDlgItem(page, kPanel), &panel);
        MapWindowPoints(NULL, page, (POINT *)&panel, 2);
        int shown = 0;
        for (const TTTOOLINFOW &tool : tools) {
            EXPECT_GE(tool.rect.left, panel.left);
            EXPECT_GE(tool.rect.top, panel.top);
            EXPECT_LE(tool.rect.right, panel.right);
            EXPECT_LE(tool.rect.bottom, panel.bottom);
            EXPECT_NE(ToolText(tip, tool), "");
            shown++;
        }
        EXPECT_GE(shown, 4);   // output method, covers, watermark or overlay, colour at least
        // The colour cell (row 2, column 0, tool 11) says the colour mode's state.
        for (const TTTOOLINFOW &tool : tools) {
            if (tool.uId == 11) {
                EXPECT_EQ(ToolText(tip, tool).rfind("カラー", 0), 0u) << ToolText(tip, tool);
            }
        }
        EXPECT_TRUE(ui::SavePicture(GetDlgItem(page, kPanel), "function-panel-all-off"));

        // Many functions on: the same number of tools, their texts replaced.
        oem->bImgShift = oem->bChapterMode = oem->bPageLoop = 1;
        oem->bFrontCover = 1;
        oem->nFrontCoverMode = 1;
        oem->bBackCover = 1;
        oem->nBackCoverMode = 2;
        oem->bWmk = 1;
        oem->WmkInfo.bBkGrnd = 0;
        lstrcpynW(oem->WmkInfo.szWmkTitle, L"社外秘", 32);
        oem->bOverlay = 1;
        oem->bCopyProtect = 1;
        oem->nColorMode = 1;
        oem->nColorMatch = 7;
        oem->DateTimePageNo.bDateTime = oem->DateTimePageNo.bPageNo = 1;
        oem->bHeadFooter = 1;
        oem->nOutputMethod = 3;
        oem->bTandem = 1;
        oem->bCenterStapleFold = 1;
        oem->bOHP = 1;
        for (int i = 0; i < 10; i++)
            Repaint(page);
        std::vector<TTTOOLINFOW> after;
        ASSERT_EQ(PanelTip(page, &after), tip);
        EXPECT_EQ(after.size(), tools.size());
        EXPECT_EQ((int)SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), (int)after.size());
        for (const TTTOOLINFOW &tool : after) {
            if (tool.uId == 11) {
                EXPECT_EQ(ToolText(tip, tool).rfind("白黒: 文書", 0), 0u) << ToolText(tip, tool);
            }
        }
        EXPECT_TRUE(ui::SavePicture(GetDlgItem(page, kPanel), "function-panel-many-on"));
        EXPECT_TRUE(ui::SavePicture(sheet, "function-panel-basics-page"));
    });
}

// The sheet's tab control gets one tooltip window, with the tabs' descriptions, however many pages
// are opened.
TEST_F(PanelSheet, OneTabTooltipWindowPerSheet)
{
    Run([&](HWND sheet, HWND) {
        HWND tab = PropSheet_GetTabControl(sheet);
        ASSERT_TRUE(tab);
        int pages = (int)SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0);
        ASSERT_GE(pages, 3);
        HWND first = (HWND)SendMessageW(tab, TCM_GETTOOLTIPS, 0, 0);
        ASSERT_TRUE(first);
        for (int i = 1; i < 3; i++) {
            PropSheet_SetCurSel(sheet, NULL, i);
            ui::Pump();
        }
        PropSheet_SetCurSel(sheet, NULL, 0);
        ui::Pump();
        HWND tip = (HWND)SendMessageW(tab, TCM_GETTOOLTIPS, 0, 0);
        EXPECT_EQ(tip, first);
        EXPECT_EQ(TipsFor(tab), std::vector<HWND>{tip});
        // Every tab's title is the description data's, so every tab has its description.
        EXPECT_EQ((int)SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), pages);
        TTTOOLINFOW info = {};
        info.cbSize = sizeof info;
        ASSERT_TRUE(SendMessageW(tip, TTM_ENUMTOOLSW, 0, (LPARAM)&info));
        EXPECT_EQ(info.hwnd, tab);
        EXPECT_EQ(info.uId, 0u);
        EXPECT_EQ(ToolText(tip, info), "用紙サイズ、部数、出力方法など、印刷の基本的な設定をします。");
    });
}

// ---- the text-clipping report

class ClipReport : public ui::Fixture {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        AddPrinter(&printer_);
        ui::StartDebugCapture();
        MakeWindow();
    }
    void TearDown() override
    {
        ui::StopDebugCapture();
        BYTE keys[256] = {};
        SetKeyboardState(keys);
        if (window_)
            DestroyWindow(window_);
        if (font_)
            DeleteObject(font_);
        if (printer_)
            ClosePrinter(printer_);
        PlatSpoolerReset();
        ui::Fixture::TearDown();
    }
    // A window of controls whose widths and texts the cases need, all in one 20-pixel font.
    void MakeWindow()
    {
        window_ = CreateWindowExW(0, L"#32770", L"Clip", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, NULL, NULL, NULL, NULL);
        ASSERT_TRUE(window_);
        font_ = CreateFontW(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
        const struct {
            int id;
            LPCWSTR cls, text;
            DWORD style;
            int width;
        } controls[] = {
            {10, L"BUTTON", L"OK", BS_PUSHBUTTON, 100},
            {11, L"STATIC", L"R&&D &Copies", SS_LEFT, 50},
            {12, L"BUTTON", L"Check", BS_AUTOCHECKBOX, 300},
            {13, L"BUTTON", L"Hidden", BS_PUSHBUTTON, 10},
            {14, L"COMBOBOX", L"", CBS_DROPDOWNLIST, 120},
            {15, L"LISTBOX", L"", 0, 120},
        };
        for (const auto &c : controls) {
            HWND control = CreateWindowExW(0, c.cls, c.text, WS_CHILD | (c.id == 13 ? 0 : WS_VISIBLE) | c.style, 0,
                                           c.id * 10, c.width, c.id == 14 ? 100 : 24, window_, (HMENU)(INT_PTR)c.id,
                                           NULL, NULL);
            ASSERT_TRUE(control);
            SendMessageW(control, WM_SETFONT, (WPARAM)font_, FALSE);
        }
        for (LPCWSTR item : {L"A4", L"A very long paper size name that does not fit"}) {
            SendDlgItemMessageW(window_, 14, CB_ADDSTRING, 0, (LPARAM)item);
            SendDlgItemMessageW(window_, 15, LB_ADDSTRING, 0, (LPARAM)item);
        }
    }
    void SetMode(DWORD value)
    {
        ASSERT_EQ(SetPrinterDataW(printer_, (LPWSTR)L"ClipTest", REG_DWORD, (LPBYTE)&value, sizeof value), (DWORD)ERROR_SUCCESS);
    }
    void HoldKeys(std::initializer_list<int> vks)
    {
        BYTE keys[256] = {};
        for (int vk : vks)
            keys[vk] = 0x80;
        ASSERT_TRUE(SetKeyboardState(keys));
    }
    // The dialogs' report routine over the window's controls: 1 when the report was written, 0
    // when help would be shown. The list's items keep the even base width plus 16.
    int Report()
    {
        static const ClipTestRow kRows[] = {
            {10, CLIP_PUSH_BUTTON},
            {11, CLIP_STATIC},
            {12, CLIP_CHECK_BOX},
            {13, CLIP_PUSH_BUTTON},
            CLIP_COMBO(14, L"Paper", 4),
            {15, CLIP_LIST_ITEM, L"List", 16, CLIP_ADD_EVEN_BASE},
            CLIP_ROW_END,
        };
        return WriteClipTestReport(window_, printer_, L"Test Dialog", kRows) ? 1 : 0;
    }
    int TextWidth(LPCWSTR text)
    {
        HDC dc = GetDC(window_);
        HGDIOBJ old = SelectObject(dc, font_);
        SIZE size = {};
        GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
        SelectObject(dc, old);
        ReleaseDC(window_, dc);
        return size.cx;
    }

    HANDLE printer_ = NULL;
    HWND window_ = NULL;
    HFONT font_ = NULL;
};

TEST_F(ClipReport, OnlyTheLeftKeysWithAValueAskForIt)
{
    SetMode(1);
    HoldKeys({VK_RSHIFT, VK_LCONTROL, VK_LMENU});
    EXPECT_EQ(Report(), 0);
    HoldKeys({VK_LSHIFT, VK_LCONTROL});
    EXPECT_EQ(Report(), 0);
    HoldKeys({VK_LSHIFT, VK_LCONTROL, VK_LMENU});
    SetMode(0);
    EXPECT_EQ(Report(), 0);
    EXPECT_TRUE(ui::DebugLines().empty());
    // No value at all: help as usual.
    ASSERT_EQ(DeletePrinterDataW(printer_, (LPWSTR)L"ClipTest"), (DWORD)ERROR_SUCCESS);
    EXPECT_EQ(Report(), 0);
    EXPECT_TRUE(ui::DebugLines().empty());
}

TEST_F(ClipReport, AllTextsShortForm)
{
    SetMode(1);
    HoldKeys({VK_LSHIFT, VK_LCONTROL, VK_LMENU});
    ASSERT_EQ(Report(), 1);
    // The static's text is measured as shown: "&&" one ampersand, the mnemonic mark dropped.
    std::string shown = "R&D Copies";
    const char *okOrCheck = TextWidth(L"R&D Copies") <= 46 ? "Ok     " : "Check!!";
    std::vector<std::string> expected = {
        "********** Test Dialog Start  ********************\n",
        std::string(TextWidth(L"OK") <= 85 ? "Ok     " : "Check!!") + " \"OK\"\n",
        std::string(okOrCheck) + " \"" + shown + "\"\n",
        "Ok      \"Check\"\n",
        "Ok        Paper -- \"A4\"\n",
        "Check!!   Paper -- \"A very long paper size name that does not fit\"\n",
        "Ok        List -- \"A4\"\n",
        "Check!!   List -- \"A very long paper size name that does not fit\"\n",
        "********** Test Dialog Finish ********************\n",
    };
    EXPECT_EQ(ui::DebugLines(), expected);   // the hidden control wrote nothing
}

TEST_F(ClipReport, Mode2WritesOnlyWhatDoesNotFit)
{
    SetMode(2);
    HoldKeys({VK_LSHIFT, VK_LCONTROL, VK_LMENU});
    ASSERT_EQ(Report(), 1);
    ASSERT_GE(ui::DebugLines().size(), 2u);
    EXPECT_EQ(ui::DebugLines().front(), "********** Test Dialog Start  ********************\n");
    EXPECT_EQ(ui::DebugLines().back(), "********** Test Dialog Finish ********************\n");
    for (size_t i = 1; i + 1 < ui::DebugLines().size(); i++)
        EXPECT_EQ(ui::DebugLines()[i].rfind("Check!! ", 0), 0u) << ui::DebugLines()[i];
    EXPECT_EQ(ui::DebugLines().size(), 2u + 2u + (TextWidth(L"R&D Copies") > 46 ? 1u : 0u));
    // The long form gives the measures: the combo's item with the dialog's own margin.
    ui::DebugLines().clear();
    SetMode(4);
    ASSERT_EQ(Report(), 1);
    int width = TextWidth(L"A very long paper size name that does not fit");
    std::string line = "Check!!   Paper -- \"A very long paper size name that does not fit\"        #[DisplayWidth: 88, CharWidth: " +
                       std::to_string(width) + ", Ctrl: 120, Mrgn: 23, MrgnAdd: 4]#\n";
    EXPECT_NE(std::find(ui::DebugLines().begin(), ui::DebugLines().end(), line), ui::DebugLines().end()) << line;
    int listMargin = (LOWORD(GetDialogBaseUnits()) & ~1) + 16;
    line = "Check!!   List -- \"A very long paper size name that does not fit\"        #[DisplayWidth: " +
           std::to_string(ClipTestDisplayWidth(120, 23, listMargin)) + ", CharWidth: " + std::to_string(width) +
           ", Ctrl: 120, Mrgn: 23, MrgnAdd: " + std::to_string(listMargin) + "]#\n";
    EXPECT_NE(std::find(ui::DebugLines().begin(), ui::DebugLines().end(), line), ui::DebugLines().end()) << line;
}

}  // namespace
