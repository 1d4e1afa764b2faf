// The in-tray information list (1844) and the installable-option lists (1078, 1081) under Wine,
// on the Configure page's template of TQDRLAVS.DLL loaded by name from the driver directory: the
// library's list code is linked in and its start-up attached to TQDRLAVU.DLL of that directory; a
// procedure of the test calls the list code as the page does. Columns by the model's media
// dialog type, rows and cells from the sheet's tray entries, the icons, the whole-row repaint,
// and the option and value lists; pictures of the list.
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include "device_option_defs.h"
#include "dialog_ui.h"
#include "harness/ui_harness.h"
#include "model_info.h"
#include "option_lists.h"
#include "page_context.h"
#include "tray_list.h"
#include "tray_media.h"
#include "ui_startup.h"
#include "process_attach.h"

namespace {

#define IDD_CONFIGURE 156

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
    DeviceOption &options() { return host->WorkBlock.priv.devOption; }
};

// What the stand-in page saw: the column count the fill returned and the clip box of each row
// drawn (client coordinates of the list).
int g_Columns;
std::vector<RECT> g_DrawClips;

INT_PTR CALLBACK ConfigureStandIn(HWND dlg, UINT msg, WPARAM, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dlg, DWLP_USER, lp);
        PageContext *context = (PageContext *)lp;
        SubclassTrayInfoList(dlg, CONTROL_TRAY_INFO, TRAY_LIST_CONFIGURE);
        SetupTrayInfoColumns(dlg, CONTROL_TRAY_INFO);
        g_Columns = FillTrayInfoList(dlg, context, CONTROL_TRAY_INFO);
        FillDeviceOptionList(dlg, context);
        SendDlgItemMessageW(dlg, CONTROL_DEVOPT_LIST, LB_SETCURSEL, 0, 0);
        FillDeviceOptionValues(dlg, context);
        return TRUE;
    }
    case WM_MEASUREITEM:
        ((MEASUREITEMSTRUCT *)lp)->itemHeight = 16;
        return TRUE;
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lp;
        if (item->CtlID == CONTROL_TRAY_INFO) {
            RECT clip;
            GetClipBox(item->hDC, &clip);
            g_DrawClips.push_back(clip);
            DrawTrayInfoItem(dlg, item, g_Columns);
        } else if (item->CtlID == CONTROL_DEVOPT_VALUES && item->itemID != (UINT)-1) {
            WCHAR text[64] = {};
            SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, (LPARAM)text);
            DrawIconTextItem(item, 0, text);
        }
        return TRUE;
    }
    case WM_DESTROY:
        RestoreTrayInfoList(dlg, CONTROL_TRAY_INFO, TRAY_LIST_CONFIGURE);
        return FALSE;
    }
    return FALSE;
}

class TrayList : public ui::Fixture {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        library_ = ui::LoadModule(L"TQDRLAVU.DLL");
        dialogs_ = ui::LoadModule(L"TQDRLAVS.DLL");
        ASSERT_NE(library_, nullptr);
        ASSERT_NE(dialogs_, nullptr);
        UiProcessAttach(library_);
        ASSERT_NE(g_pModelInfo, nullptr);
        g_Columns = 0;
        g_DrawClips.clear();
    }
    void TearDown() override
    {
        if (host_)
            DestroyWindow(host_);
        UiProcessDetach();
        if (library_)
            FreeLibrary(library_);
        ui::Fixture::TearDown();
    }
    // The page in a frame as large as the page, as a property sheet shows it.
    HWND Open(Sheet &sheet)
    {
        host_ = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 960, 460, NULL, NULL,
                                NULL, NULL);
        HWND page = ui::OpenDialog(dialogs_, IDD_CONFIGURE, ConfigureStandIn, (LPARAM)&sheet.context, host_);
        if (page) {
            SetWindowLongW(page, GWL_STYLE, (GetWindowLongW(page, GWL_STYLE) & ~(WS_CAPTION | WS_DISABLED)) | WS_VISIBLE);
            SetWindowPos(page, NULL, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_FRAMECHANGED);
            RECT size;
            GetWindowRect(page, &size);
            OffsetRect(&size, -size.left, -size.top);
            AdjustWindowRect(&size, WS_OVERLAPPED | WS_CAPTION, FALSE);
            SetWindowPos(host_, NULL, 0, 0, size.right - size.left, size.bottom - size.top, SWP_NOZORDER | SWP_NOMOVE);
            ui::Pump();
        }
        return page;
    }
    static HWND List(HWND dlg) { return GetDlgItem(dlg, CONTROL_TRAY_INFO); }
    static int ColumnCount(HWND dlg)
    {
        return (int)SendMessageW((HWND)SendMessageW(List(dlg), LVM_GETHEADER, 0, 0), HDM_GETITEMCOUNT, 0, 0);
    }
    static std::string ColumnTitle(HWND dlg, int c)
    {
        WCHAR text[64] = {};
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT;
        column.pszText = text;
        column.cchTextMax = 64;
        SendMessageW(List(dlg), LVM_GETCOLUMNW, (WPARAM)c, (LPARAM)&column);
        return ui::U8(text);
    }
    static std::string Cell(HWND dlg, int row, int c)
    {
        WCHAR text[64] = {};
        LVITEMW item = {};
        item.iSubItem = c;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(List(dlg), LVM_GETITEMTEXTW, (WPARAM)row, (LPARAM)&item);
        return ui::U8(text);
    }
    // The pixels of a row between `left` and `right` (pixels from the row's left edge) drawn in
    // another colour than the list's background: what an icon put there.
    static int RowInk(HWND dlg, int row, int left, int right)
    {
        RECT r = {};
        r.left = LVIR_BOUNDS;
        SendMessageW(List(dlg), LVM_GETITEMRECT, (WPARAM)row, (LPARAM)&r);
        HDC dc = GetDC(List(dlg));
        COLORREF back = GetSysColor(COLOR_WINDOW);
        int n = 0;
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left + left; x < r.left + right; x++)
                n += GetPixel(dc, x, y) != back;
        ReleaseDC(List(dlg), dc);
        return n;
    }
    static int ColumnLeft(HWND dlg, int c)
    {
        int x = 0;
        for (int i = 0; i < c; i++)
            x += (int)SendMessageW(List(dlg), LVM_GETCOLUMNWIDTH, (WPARAM)i, 0);
        return x;
    }
    HMODULE library_ = NULL, dialogs_ = NULL;
    HWND host_ = NULL;
};

// Media dialog type 3: tray, size, orientation and media type only.
TEST_F(TrayList, MediaType3ShowsFourColumns)
{
    g_pModelInfo->Dlg_MediaType = 3;
    Sheet sheet;
    HWND dlg = Open(sheet);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(g_Columns, 4);
    ASSERT_EQ(ColumnCount(dlg), 4);
    const char *titles[] = {"給紙トレイ", "サイズ", "向き", "用紙種類"};
    for (int c = 0; c < 4; c++)
        EXPECT_EQ(ColumnTitle(dlg, c), titles[c]);
    // The header's items are not buttons.
    HWND header = (HWND)SendMessageW(List(dlg), LVM_GETHEADER, 0, 0);
    EXPECT_EQ(GetWindowLongW(header, GWL_STYLE) & HDS_BUTTONS, 0);
    EXPECT_TRUE(ui::SavePicture(List(dlg), "tray-list-1844-type3"));
    DestroyWindow(dlg);
}

// Media dialog type 2 with colour and without pre-punched media: colour in the fifth column,
// no sixth.
TEST_F(TrayList, MediaType2WithColourShowsFiveColumns)
{
    g_pModelInfo->Dlg_MediaType = 2;
    g_pModelInfo->MediaColor = 1;
    g_pModelInfo->MediaPrePunched = 0;
    Sheet sheet;
    sheet.options().trays[0].PaperColor = 259;
    HWND dlg = Open(sheet);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(g_Columns, 5);
    ASSERT_EQ(ColumnCount(dlg), 5);
    EXPECT_EQ(ColumnTitle(dlg, 4), "色");
    EXPECT_EQ(Cell(dlg, 0, 4), "青");
    DestroyWindow(dlg);
}

// The sample model (type 2, colour and pre-punched): rows of the trays with their media, an
// unknown media type id left empty, the tray keys written to the sheet's record, the warning
// icon of an unavailable tray and the orientation icons; pictured.
TEST_F(TrayList, RowsCellsAndIcons)
{
    OptionEntry *tray3 = OptionListFindId(g_pModelInfo->MediaTypeTrayList, sizeof(MediaTypeTrayEntry), 259);
    ASSERT_NE(tray3, nullptr);
    tray3->dwMarked = 1;   // as the constraint check marks an unavailable tray
    Sheet sheet;
    const struct {
        SHORT size, dir, type, color;
        BYTE hole;
    } media[] = {{9, 1, 257, 257, 0}, {8, 2, 999, 258, 1}, {11, 1, 259, 257, 255}, {-1, -1, -1, -1, 255},
                 {9, 2, 262, 260, 0}};
    for (int i = 0; i < 5; i++) {
        TrayPaperRecord &t = sheet.options().trays[i];
        t.PaperSize = media[i].size;
        t.PaperDir = media[i].dir;
        t.PaperType = media[i].type;
        t.PaperColor = media[i].color;
        t.PaperPrePunched = media[i].hole;
    }
    HWND dlg = Open(sheet);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(g_Columns, 6);
    ASSERT_EQ(SendMessageW(List(dlg), LVM_GETITEMCOUNT, 0, 0), 5);
    const char *rows[5][6] = {
        {"トレイ1", "A4", "縦", "普通紙", "白", "穴なし"},
        {"トレイ2", "A3", "横", "", "黄", "穴あき"},
        {"トレイ3", "A5", "縦", "厚紙1", "白", "不明"},
        {"トレイ4", "不明なサイズ", "不明な向き", "不明な用紙種類", "不明な色", "不明"},
        {"手差しトレイ", "A4", "横", "OHPフィルム", "ピンク", "穴なし"},
    };
    for (int r = 0; r < 5; r++)
        for (int c = 0; c < 6; c++)
            EXPECT_EQ(Cell(dlg, r, c), rows[r][c]) << r << "," << c;
    EXPECT_STREQ(sheet.options().trays[2].szTrayKeyword, "InTray3");
    EXPECT_EQ(sheet.options().trays[4].nTrayId, 4);

    ui::Pump();
    // The warning icon in the first 16 pixels of the unavailable tray's row only.
    EXPECT_GT(RowInk(dlg, 2, 0, 16), 20);
    for (int r : {0, 1, 3, 4})
        EXPECT_EQ(RowInk(dlg, r, 0, 16), 0) << r;
    // An orientation icon at the left of every row's orientation cell.
    int orient = ColumnLeft(dlg, 2);
    for (int r = 0; r < 5; r++)
        EXPECT_GT(RowInk(dlg, r, orient, orient + 16), 10) << r;
    // Every title and cell whole, and whole rows.
    for (const std::string &cut : ui::ListViewCuts(List(dlg)))
        ADD_FAILURE() << cut;
    EXPECT_TRUE(ui::SavePicture(List(dlg), "tray-list-1844"));
    EXPECT_TRUE(ui::SavePicture(host_, "tray-list-configure-156"));
    DestroyWindow(dlg);
}

// A repaint of part of a row is widened by the subclass to the list's whole width; the list's
// own procedure is back after the page is gone.
TEST_F(TrayList, PaintsWholeRows)
{
    Sheet sheet;
    HWND dlg = Open(sheet);
    ASSERT_NE(dlg, nullptr);
    HWND list = List(dlg);
    EXPECT_EQ((WNDPROC)GetWindowLongPtrW(list, GWLP_WNDPROC), TrayInfoPaintProc);
    ui::Pump();
    RECT client, row = {};
    GetClientRect(list, &client);
    row.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, 1, (LPARAM)&row);
    RECT part = {ColumnLeft(dlg, 3), row.top, ColumnLeft(dlg, 4), row.bottom};
    g_DrawClips.clear();
    RedrawWindow(list, &part, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    ui::Pump();
    ASSERT_FALSE(g_DrawClips.empty());
    for (const RECT &clip : g_DrawClips) {
        EXPECT_EQ(clip.left, client.left);
        EXPECT_EQ(clip.right, client.right);
    }
    // Put back on a second restore as well as the first.
    RestoreTrayInfoList(dlg, CONTROL_TRAY_INFO, TRAY_LIST_CONFIGURE);
    EXPECT_NE((WNDPROC)GetWindowLongPtrW(list, GWLP_WNDPROC), TrayInfoPaintProc);
    RestoreTrayInfoList(dlg, CONTROL_TRAY_INFO, TRAY_LIST_CONFIGURE);
    DestroyWindow(dlg);
}

// The option list: the options with more than one value, name, tab and chosen value, item data
// the option id; the value combo with the selected option's values and its choice.
TEST_F(TrayList, OptionAndValueLists)
{
    Sheet sheet;
    sheet.options() = g_DefaultDeviceOption;
    int hdd = -1;
    for (int i = 0; g_pDevOptionDefs && g_pDevOptionDefs[i].szKeyword[0]; i++)
        if (!strcmp(g_pDevOptionDefs[i].szKeyword, "OpHDD"))
            hdd = i;
    ASSERT_GE(hdd, 0);
    sheet.options().Option[hdd] = 0;
    HWND dlg = Open(sheet);
    ASSERT_NE(dlg, nullptr);
    HWND list = GetDlgItem(dlg, CONTROL_DEVOPT_LIST);
    LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    ASSERT_GT(count, 0);
    int row = -1;
    for (int i = 0; i < count; i++)
        if (SendMessageW(list, LB_GETITEMDATA, i, 0) == g_pDevOptionDefs[hdd].nId)
            row = i;
    ASSERT_GE(row, 0);
    WCHAR text[128] = {};
    SendMessageW(list, LB_GETTEXT, row, (LPARAM)text);
    EXPECT_EQ(ui::U8(text), "ハードディスク\t未装着");

    SendMessageW(list, LB_SETCURSEL, row, 0);
    FillDeviceOptionValues(dlg, &sheet.context);
    HWND combo = GetDlgItem(dlg, CONTROL_DEVOPT_VALUES);
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    SendMessageW(combo, CB_GETLBTEXT, 1, (LPARAM)text);
    EXPECT_EQ(ui::U8(text), "装着");
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 1, 0), g_pDevOptionDefs[hdd].pValues[1].head.nId);

    // A refill keeps the selection and shows the new choice.
    sheet.options().Option[hdd] = 1;
    FillDeviceOptionList(dlg, &sheet.context);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), row);
    SendMessageW(list, LB_GETTEXT, row, (LPARAM)text);
    EXPECT_EQ(ui::U8(text), "ハードディスク\t装着");
    // No selection: an empty value combo.
    SendMessageW(list, LB_SETCURSEL, (WPARAM)-1, 0);
    FillDeviceOptionValues(dlg, &sheet.context);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
    DestroyWindow(dlg);
}

}  // namespace
