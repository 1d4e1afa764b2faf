// The preview pane under Wine on the driver's page templates: a modeless sheet whose page
// procedure passes every message to DocPageCommonProc and draws its preview with
// DrawPreviewPane, as the document pages do. The quality view (Quality page template 105) by the
// pixels of its pictures, the printer view of the printer-property page templates (156, 157),
// the view toggle's text, the device web page button, and the preview control's scrolling over
// many openings in one sheet. The preview code is the user-interface library's, attached to
// TQDRLAVU.DLL of the fixture's copy of the driver directory (with its simulated device library).
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <string.h>
#include <string>
#include <vector>
#include "preview.h"
#include "preview_logic.h"
#include "setting_dialog_fixture.h"
#include "ui_startup.h"

namespace {

UINT g_pageId;   // the template id the page procedure passes on

INT_PTR CALLBACK PreviewPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    DocPageCommonProc(g_pageId, page, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(page, DWLP_USER, lParam);
        return TRUE;
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
        if (item->hwndItem != GetPreviewControl(g_pageId, page))
            return FALSE;
        DrawPreviewPane(g_pageId, page, item->hDC, &item->rcItem, (PageContext *)GetWindowLongPtrW(page, DWLP_USER));
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// The shell's answers recorded: what the device web button asks to open.
std::vector<std::string> g_opened;
HINSTANCE WINAPI RecordShellExecute(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT)
{
    g_opened.push_back(ui::U8(verb) + " " + ui::U8(file));
    return (HINSTANCE)42;
}

typedef void(WINAPI *ResetFn)(void);

// A COLORREF as the captured pixels hold it (0x00RRGGBB).
DWORD Rgb(COLORREF c) { return (DWORD)GetRValue(c) << 16 | (DWORD)GetGValue(c) << 8 | GetBValue(c); }

class PreviewPane : public SettingDialogTest {
protected:
    std::vector<HWND> sheets_;

    void SetUp() override
    {
        SettingDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        // The address is looked up once per sheet: this sheet has it already.
        Work().bAddressFetched = 1;
        g_opened.clear();
        ui::RedirectImport(GetModuleHandleW(NULL), "ShellExecuteW", (void *)RecordShellExecute);
    }
    void TearDown() override
    {
        for (HWND sheet : sheets_)
            if (IsWindow(sheet))
                DestroyWindow(sheet);
        ui::Pump();
        SettingDialogTest::TearDown();
    }
    // A modeless sheet of one page of the template; the page's window.
    HWND OpenPage(WORD templateId)
    {
        g_pageId = templateId;
        PROPSHEETPAGEW page = {};
        page.dwSize = sizeof page;
        page.hInstance = g_hDlgResInst;
        page.pszTemplate = MAKEINTRESOURCEW(templateId);
        page.pfnDlgProc = PreviewPage;
        page.lParam = (LPARAM)Context()->pHost;
        PROPSHEETHEADERW header = {};
        header.dwSize = sizeof header;
        header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS;
        header.hInstance = g_hDlgResInst;
        header.pszCaption = L"Preview";
        header.nPages = 1;
        header.ppsp = &page;
        HWND sheet = (HWND)PropertySheetW(&header);
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return NULL;
        sheets_.push_back(sheet);
        ui::Pump();
        return (HWND)SendMessageW(sheet, PSM_INDEXTOHWND, 0, 0);
    }
    void Close(HWND page)
    {
        HWND sheet = GetParent(page);
        DestroyWindow(sheet);
        ui::Pump();
    }
    // The preview as drawn now: its pixels top-down, 0x00RRGGBB.
    struct Pixels {
        int w = 0, h = 0;
        std::vector<DWORD> px;
        DWORD At(int x, int y) const { return px[(size_t)y * w + x]; }
    };
    static Pixels Capture(HWND control)
    {
        RedrawWindow(control, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        ui::Pump();
        Pixels p;
        RECT r;
        GetClientRect(control, &r);
        p.w = r.right, p.h = r.bottom;
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = p.w;
        bi.bmiHeader.biHeight = -p.h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void *bits = NULL;
        HDC dc = GetDC(control), memory = CreateCompatibleDC(dc);
        HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
        HGDIOBJ old = SelectObject(memory, dib);
        BitBlt(memory, 0, 0, p.w, p.h, dc, 0, 0, SRCCOPY);
        GdiFlush();
        p.px.assign((const DWORD *)bits, (const DWORD *)bits + (size_t)p.w * p.h);
        for (DWORD &v : p.px)
            v &= 0xFFFFFF;
        SelectObject(memory, old);
        DeleteObject(dib);
        DeleteDC(memory);
        ReleaseDC(control, dc);
        return p;
    }
    // The colour at the centre of an image of the image library.
    static DWORD CentreColour(UINT id)
    {
        HRSRC found = FindResourceW(g_hImgResInst, MAKEINTRESOURCEW(id), (LPCWSTR)RT_BITMAP);
        HGLOBAL data = found ? LoadResource(g_hImgResInst, found) : NULL;
        ResourceDib dib;
        if (!data || !ReadResourceDib(LockResource(data), SizeofResource(g_hImgResInst, found), &dib) ||
            dib.info->bmiHeader.biBitCount != 8)
            return 0xFFFFFFFF;
        LONG h = dib.height < 0 ? -dib.height : dib.height;
        LONG stride = (dib.width + 3) & ~3;
        LONG row = dib.height > 0 ? h - 1 - h / 2 : h / 2;
        BYTE index = dib.bits[row * stride + dib.width / 2];
        const RGBQUAD &c = dib.info->bmiColors[index];
        return (DWORD)c.rgbRed << 16 | (DWORD)c.rgbGreen << 8 | c.rgbBlue;
    }
    // The first row from the top, in the column, with a black pixel (the indicator's black
    // square); -1 when there is none.
    static int FirstBlackRow(const Pixels &p, int x)
    {
        for (int y = 4; y < p.h - 4; y++)
            if (p.At(x, y) == 0)
                return y;
        return -1;
    }
};

// The quality view: the colour set by colour mode 0 and 2, the grey set otherwise, the row by the
// colour-matching setting, the two-colour indicator only with two colours and a combination 0-5,
// 14 pixels lower for colour matching 3 than for 2.
TEST_F(PreviewPane, QualityViewPicturesAndIndicator)
{
    Oem().nColorMode = 0;
    Oem().nColorMatch = 1;
    HWND page = OpenPage(105);
    ASSERT_NE(page, nullptr);
    HWND control = GetDlgItem(page, 1236);
    Pixels p = Capture(control);
    ASSERT_GT(p.w, 160);
    ASSERT_GT(p.h, 120);
    EXPECT_EQ(CentreColour(369), p.At(p.w / 2, p.h / 2)) << "colour, matching 1: row 0";
    EXPECT_EQ(0xFFFFFFu, p.At(4, p.h / 2)) << "white ground inside the frame";
    EXPECT_EQ(-1, FirstBlackRow(p, 20)) << "no indicator in colour mode 0";
    EXPECT_TRUE(ui::SavePicture(page, "preview-quality-colour"));

    Oem().nColorMode = 1;
    Oem().nColorMatch = 7;
    p = Capture(control);
    EXPECT_EQ(CentreColour(371), p.At(p.w / 2, p.h / 2)) << "grey, matching 7: row 4 shows row 0's picture";
    EXPECT_NE(CentreColour(385), CentreColour(371));
    EXPECT_TRUE(ui::SavePicture(page, "preview-quality-grey"));

    Oem().nColorMode = 2;
    Oem().nSelectTwoColors = 6;
    Oem().nColorMatch = 2;
    p = Capture(control);
    EXPECT_EQ(CentreColour(387), p.At(p.w / 2, p.h / 2));
    EXPECT_EQ(-1, FirstBlackRow(p, 20)) << "combination 6: no indicator";

    Oem().nSelectTwoColors = 0;
    p = Capture(control);
    int two = FirstBlackRow(p, 20);
    EXPECT_GT(two, 0) << "combination 0: the indicator";
    EXPECT_TRUE(ui::SavePicture(page, "preview-quality-two-colours"));
    Oem().nColorMatch = 3;
    p = Capture(control);
    EXPECT_EQ(CentreColour(391), p.At(p.w / 2, p.h / 2));
    EXPECT_EQ(two + 14, FirstBlackRow(p, 20));
    Close(page);
}

// The toggle shows the printer view on the Quality page too and offers the way back with the
// "ViewQuality" text; the printer-property pages always draw the printer view with mode 0.
TEST_F(PreviewPane, ToggleAndPrinterPropertyPages)
{
    HWND page = OpenPage(105);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ("プリンター表示", ui::ItemText(page, IDC_VIEW_TOGGLE));
    ui::Click(page, IDC_VIEW_TOGGLE);
    EXPECT_EQ(1u, Work().nViewToggle);
    EXPECT_EQ("画質表示", ui::ItemText(page, IDC_VIEW_TOGGLE));
    Capture(GetDlgItem(page, 1236));
    EXPECT_NE(std::string::npos, HookLog().find("DrawPrinterView 1 ")) << HookLog();
    ui::Click(page, IDC_VIEW_TOGGLE);
    EXPECT_EQ(0u, Work().nViewToggle);
    EXPECT_EQ("プリンター表示", ui::ItemText(page, IDC_VIEW_TOGGLE));
    Close(page);

    for (WORD id : {156, 157}) {
        for (DWORD toggle : {0u, 1u}) {
            Work().nViewToggle = toggle;
            if (ResetFn reset = (ResetFn)(void *)GetProcAddress(g_hDevLib, "SimDevice_Reset"))
                reset();
            page = OpenPage(id);
            ASSERT_NE(page, nullptr);
            Pixels p = Capture(GetDlgItem(page, 1104));
            std::string log = HookLog();
            EXPECT_NE(std::string::npos, log.find("DrawPrinterView 0 \"\"")) << id << ": " << log;
            EXPECT_EQ(std::string::npos, log.find("DrawPrinterView 1")) << id << ": " << log;
            EXPECT_EQ(Rgb(GetSysColor(COLOR_BTNSHADOW)), p.At(1, p.h / 2)) << "the sunken frame";
            if (toggle == 1) {
                EXPECT_TRUE(ui::SavePicture(page, id == 156 ? "preview-printer-156" : "preview-printer-157"));
            }
            Close(page);
        }
    }
}

// The device web button opens "http://" + address + "/" only for an address that makes a page;
// otherwise it stays disabled and a click opens nothing.
TEST_F(PreviewPane, DeviceWebPage)
{
    const struct {
        const char *address, *opened;
    } cases[] = {{"mfp-3f.example:8080", "open http://mfp-3f.example:8080/"}, {"a b", nullptr},
                 {"h/../x", nullptr},                                          {"file:c", nullptr},
                 {"", nullptr}};
    for (const auto &c : cases) {
        memset(Work().szDeviceAddress, 0, sizeof Work().szDeviceAddress);
        memcpy(Work().szDeviceAddress, c.address, strlen(c.address));
        g_opened.clear();
        HWND page = OpenPage(105);
        ASSERT_NE(page, nullptr);
        EnableDeviceWebButton(page, Context());
        EXPECT_EQ(c.opened != nullptr, IsWindowEnabled(GetDlgItem(page, IDC_DEVICE_WEB)) != FALSE) << c.address;
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_DEVICE_WEB, BN_CLICKED), (LPARAM)GetDlgItem(page, IDC_DEVICE_WEB));
        if (c.opened)
            EXPECT_EQ(std::vector<std::string>{c.opened}, g_opened) << c.address;
        else
            EXPECT_TRUE(g_opened.empty()) << c.address;
        Close(page);
    }
}

// Pages opened and closed 40 times in one sheet: each leaves the subclass table, and the last
// one's preview still scrolls; a step past the end keeps the position and repaints nothing.
TEST_F(PreviewPane, PreviewScrollsAfterManyOpenings)
{
    HWND first = OpenPage(105);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(1u, Work().cPreviewSubclass);
    HWND sheet = GetParent(first);
    for (int i = 0; i < 40; i++) {
        HWND page = CreateDialogParamW(g_hDlgResInst, MAKEINTRESOURCEW(105), sheet, PreviewPage, (LPARAM)Context());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(2u, Work().cPreviewSubclass);
        DestroyWindow(page);
        EXPECT_EQ(1u, Work().cPreviewSubclass);
    }
    HWND page = CreateDialogParamW(g_hDlgResInst, MAKEINTRESOURCEW(105), sheet, PreviewPage, (LPARAM)Context());
    ASSERT_NE(page, nullptr);
    ShowWindow(page, SW_SHOW);   // a hidden window keeps no update region
    HWND control = GetDlgItem(page, 1236);
    EXPECT_FALSE(IsWindowEnabled(control)) << "initialisation resets the bars and disables the control";
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = 300;
    info.nPage = 100;
    SetScrollInfo(control, SB_HORZ, &info, TRUE);
    SetScrollInfo(control, SB_VERT, &info, TRUE);
    SendMessageW(control, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(10, GetScrollPos(control, SB_VERT));
    SendMessageW(control, WM_HSCROLL, SB_PAGERIGHT, 0);
    EXPECT_EQ(100, GetScrollPos(control, SB_HORZ));
    SendMessageW(control, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 250), 0);
    EXPECT_EQ(200, GetScrollPos(control, SB_HORZ));
    ui::Pump();
    ValidateRect(control, NULL);
    SendMessageW(control, WM_HSCROLL, SB_LINERIGHT, 0);
    EXPECT_EQ(200, GetScrollPos(control, SB_HORZ));
    EXPECT_FALSE(GetUpdateRect(control, NULL, FALSE)) << "no repaint when the position stays";
    SendMessageW(control, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_TRUE(GetUpdateRect(control, NULL, FALSE)) << "a moved position repaints";

    // The toggle resets both bars.
    ui::Click(page, IDC_VIEW_TOGGLE);
    EXPECT_EQ(0, GetScrollPos(control, SB_HORZ));
    EXPECT_EQ(0, GetScrollPos(control, SB_VERT));
    DestroyWindow(page);
    Close(first);
    EXPECT_EQ(0u, Work().cPreviewSubclass);
}

}  // namespace
