// The paper view under Wine on the Basics page as an application opens it (TQDRLAVC's
// DrvDocumentProperties over a printer of the tests' spooler): the preview repainted from the
// page's working settings, with an override slot shown and the record left as it was. Pictured.
#include <string.h>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "harness/picture_watch.h"
#include "harness/test_printer.h"
#include "harness/ui_harness.h"
#include <winspool.h>
#include <plat/spooler.h>
#include <winddiui.h>
#include "devmode.h"
#include "page_context.h"

namespace {

using ui::WP;

typedef LONG(WINAPI *DocumentPropertiesFn)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);

const WCHAR kPrinter[] = L"Paper View Printer";
const int kPreview = 1235;

PageContext *Context(HWND page) { return (PageContext *)GetWindowLongPtrW(page, DWLP_USER); }
OEMDEV &Oem(HWND page) { return *GetOEMDevPtr(Context(page)); }

// The finished-booklet marks of the image library.
bool IsFinishedSheetMark(UINT id) { return (id >= 11024 && id <= 11047) || (id >= 11054 && id <= 11061); }
bool IsBindingBar(UINT id) { return id >= 433 && id <= 448; }

// Where the first picture `which` picks was drawn (the view composes at its own size); empty when
// none was.
RECT DrawnAt(const std::vector<ui::DrawnPicture> &drawn, bool (*which)(UINT id))
{
    for (const ui::DrawnPicture &d : drawn)
        if (which(d.id))
            return d.at;
    return RECT{};
}

// The preview painted now, and a copy of its pixels.
std::vector<DWORD> Repaint(HWND page)
{
    HWND preview = GetDlgItem(page, kPreview);
    InvalidateRect(preview, NULL, TRUE);
    UpdateWindow(preview);
    ui::Pump();
    RECT r;
    GetClientRect(preview, &r);
    HDC screen = GetDC(preview), memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = r.right;
    info.bmiHeader.biHeight = -r.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = NULL;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, r.right, r.bottom, screen, 0, 0, SRCCOPY);
    std::vector<DWORD> pixels((const DWORD *)bits, (const DWORD *)bits + r.right * r.bottom);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(preview, screen);
    return pixels;
}

class PaperView : public ui::Fixture {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        PlatSpoolerReset();
        ui::TestPrinter setup;
        setup.name = kPrinter;
        setup.driverName = L"Paper View Test Driver";
        setup.attributes = PRINTER_ATTRIBUTE_LOCAL;
        setup.access = PRINTER_ALL_ACCESS;
        ASSERT_TRUE(printer_ = ui::AddTestPrinter(setup));
        std::u16string dir = ui::DriverDir();
        HMODULE driver = ui::LoadModule(WP(dir + u"\\TQDRLAVC.DLL"));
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
    // The sheet opened with the script run on its Basics page; closed with Cancel.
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

TEST_F(PaperView, SettingsVariantsArePictured)
{
    bool ran = false;
    Run([&](HWND, HWND page) {
        ran = true;
        HWND preview = GetDlgItem(page, kPreview);
        ASSERT_TRUE(preview);
        OEMDEV &o = Oem(page);
        ui::WatchPictures();
        ui::TakeDrawnPictures();
        std::vector<DWORD> portrait = Repaint(page);
        EXPECT_TRUE(ui::SavePicture(preview, "paper-view-a4-portrait-1up"));
        // The binding bar runs along the inner paper: the sheet's black edge closes it at both ends.
        RECT bar = DrawnAt(ui::TakeDrawnPictures(), IsBindingBar);
        ASSERT_FALSE(IsRectEmpty(&bar));
        ui::Pixels px = ui::ClientPixels(preview, false);
        RECT navy = px.Bounds(RGB(0, 0, 128), &bar);
        ASSERT_FALSE(IsRectEmpty(&navy));
        EXPECT_EQ(RGB(0, 0, 0), px.At(navy.left, navy.top - 1)) << "above the binding bar";
        EXPECT_EQ(RGB(0, 0, 0), px.At(navy.left, navy.bottom)) << "below the binding bar";

        o.nOrientation = 2;
        o.bNup = 1, o.nNup = 2, o.nPageLayout = 4, o.bNupBorder_ui = 1, o.bPageBorder = 1;
        o.bStaple = 1, o.nStapleMode = 1, o.nBinding = 15, o.bPunch = 1, o.nPunchNum = 1;
        std::vector<DWORD> landscape = Repaint(page);
        EXPECT_NE(portrait, landscape);
        EXPECT_TRUE(ui::SavePicture(preview, "paper-view-landscape-4up-staple-punch"));

        OEMDEV before = o;
        o.bNup = 0, o.bStaple = 0, o.bPunch = 0, o.nBinding = 14;
        o.nDuplex = 3, o.nColorMode = 1, o.nCopies = 3;
        o.bWmk = 1, o.WmkInfo.nAngle = 45, o.WmkInfo.crColor = RGB(255, 0, 0);
        ui::WatchPictures();
        ui::TakeDrawnPictures();
        ui::TakeDrawnTexts();
        Repaint(page);
        // The finished-booklet mark is drawn, and covers none of the captions.
        std::vector<ui::DrawnPicture> drawn = ui::TakeDrawnPictures();
        RECT mark = DrawnAt(drawn, IsFinishedSheetMark);
        ASSERT_FALSE(IsRectEmpty(&mark));
        // Its cover (the middle of the mark, in each of its shapes) stands out from the view's
        // background, the colour most of the view takes.
        ui::Pixels view = ui::ClientPixels(preview, false);
        std::map<COLORREF, int> colours;
        for (COLORREF c : view.px)
            colours[c]++;
        COLORREF background = std::max_element(colours.begin(), colours.end(), [](const auto &a, const auto &b) {
                                  return a.second < b.second;
                              })->first;
        RECT cover = {mark.left + 10, mark.top + 10, mark.left + 18, mark.top + 18};
        EXPECT_EQ(0, view.Count(background, &cover)) << "the finished-sheet mark's cover shows the background";
        for (const std::string &over :
             ui::PicturesOverTexts(drawn, ui::TakeDrawnTexts(), IsFinishedSheetMark, RGB(255, 255, 255), 2))
            ADD_FAILURE() << over;
        EXPECT_TRUE(ui::SavePicture(preview, "paper-view-grey-booklet-watermark"));
        o = before;

        // While a new orientation is checked the old one shows; the record keeps the new value.
        SheetWorkArea *area = GetSheetWorkArea(Context(page));
        ASSERT_TRUE(area);
        o.bNup = 0, o.bStaple = 0, o.bPunch = 0;
        std::vector<DWORD> plainLandscape = Repaint(page);
        o.nOrientation = 1;
        std::vector<DWORD> plainPortrait = Repaint(page);
        area->PaperViewOverrides[0].bSet = 1;
        area->PaperViewOverrides[0].value[0] = 2;
        std::vector<DWORD> checking = Repaint(page);
        EXPECT_EQ(1, o.nOrientation);
        EXPECT_EQ(plainLandscape, checking);
        EXPECT_NE(plainPortrait, checking);
        area->PaperViewOverrides[0].bSet = 0;
    });
    EXPECT_TRUE(ran);
}

}  // namespace
