// The resource libraries under Wine: every template of TQDRLAVS created as a window with each
// control of its table found with its class, a picture of every template, and contact sheets of
// the bitmaps, icons and cursors of TQDRLAVR labelled by id.
#include "harness/ui_harness.h"
#include "../../resources/control_kinds.h"
#include "../../resources/resource_ids.h"
#include "image_table.h"

#include <map>
#include <vector>

namespace {

// The control table the templates are built from, read through the Z: drive.
std::map<int, std::map<int, std::string>> ReadControlTable()
{
    // Wine by default maps Z: to the root of the host's file system, so an absolute host path
    // becomes a Windows one: /a/b becomes Z:\a\b.
    std::string path = std::string("Z:") + TEST_TEMPLATE_TABLE;
    for (char &ch : path)
        if (ch == '/')
            ch = '\\';
    return controlkinds::ReadControlTable(path);
}

// The kind of a created control, from its window class and style.
std::string KindOf(HWND ctl)
{
    WCHAR name[64] = {};
    GetClassNameW(ctl, name, 64);
    // The class alone does not settle the kind: push buttons, check boxes and group boxes all have
    // the class Button and differ only in their style bits.
    return controlkinds::KindOf(ui::U8(name), (DWORD)GetWindowLongW(ctl, GWL_STYLE));
}

// A template's own procedure stand-in: shows each owner-drawn area as a framed box with its id,
// so that the picture shows where the code will draw.
INT_PTR CALLBACK TemplateProc(HWND dlg, UINT msg, WPARAM, LPARAM lp)
{
    if (msg == WM_INITDIALOG)
        return TRUE;
    if (msg == WM_DRAWITEM) {
        const DRAWITEMSTRUCT *di = (const DRAWITEMSTRUCT *)lp;
        // Other owner-drawn controls, such as lists, combos and tabs, are reported as not handled
        // and stay unpainted by this procedure.
        if (di->CtlType != ODT_STATIC && di->CtlType != ODT_BUTTON)
            return FALSE;
        RECT r = di->rcItem;
        HBRUSH fill = CreateSolidBrush(RGB(255, 250, 220));
        FillRect(di->hDC, &r, fill);
        DeleteObject(fill);
        FrameRect(di->hDC, &r, (HBRUSH)GetStockObject(GRAY_BRUSH));
        // Areas lower than 12 pixels get the frame without a number, which would not be legible in
        // them.
        if (r.bottom - r.top >= 12) {
            WCHAR text[16];
            wsprintfW(text, L"%u", di->CtlID);
            SetBkMode(di->hDC, TRANSPARENT);
            DrawTextW(di->hDC, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        // A dialog procedure's own return value only says that the message was handled; the result
        // for the sender travels in DWLP_MSGRESULT. It is set last because a nested message could
        // overwrite it.
        SetWindowLongPtrW(dlg, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    return FALSE;
}

class ResourceLibraries : public ui::Fixture {};

TEST_F(ResourceLibraries, EveryTemplateCreatesItsControls)
{
    std::map<int, std::map<int, std::string>> table = ReadControlTable();
    // The exact count stops the test when the table is misread or cut short; with an empty table
    // the loop below would check nothing. It has to change whenever a template is added or
    // removed.
    ASSERT_EQ(114u, table.size());
    HMODULE dialogs = ui::LoadModule(L"TQDRLAVS.DLL");
    ASSERT_NE(nullptr, dialogs);
    int created = 0;
    for (const auto &tpl : table) {
        int id = tpl.first;
        HRSRC res = FindResourceW(dialogs, MAKEINTRESOURCEW(id), RT_DIALOG);
        ASSERT_NE(nullptr, res) << "template " << id;
        // The cast reads the style as the first field of a plain DLGTEMPLATE. An extended template
        // starts with its version and signature instead, so the test of WS_CHILD below depends on
        // the plain layout.
        const DLGTEMPLATE *dt = (const DLGTEMPLATE *)LockResource(LoadResource(dialogs, res));
        // Pages and child panes are children: they open inside a frame of the test, as inside a
        // property sheet or a file dialog.
        HWND host = NULL, parent = NULL;
        if (dt->style & WS_CHILD) {
            host = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 900, 700, NULL, NULL,
                                   NULL, NULL);
            ASSERT_NE(nullptr, host);
            parent = host;
        }
        HWND dlg = ui::OpenDialog(dialogs, (WORD)id, TemplateProc, 0, parent);
        ASSERT_NE(nullptr, dlg) << "template " << id;
        // A missing control or a wrong kind is recorded without ending the test, so one run lists
        // every mismatch. The counter takes in each control that exists, even one whose kind
        // differs.
        for (const auto &ctl : tpl.second) {
            HWND item = GetDlgItem(dlg, ctl.first);
            if (!item) {
                ADD_FAILURE() << "template " << id << ": no control " << ctl.first;
                continue;
            }
            EXPECT_EQ(ctl.second, KindOf(item)) << "template " << id << " control " << ctl.first;
            created++;
        }
        HWND shown = dlg;
        if (host) {
            // The frame takes the page's size, and its caption the page's title.
            RECT r;
            GetWindowRect(dlg, &r);
            // The page's outer size becomes the frame's client size. AdjustWindowRect moves the
            // left and top edges below zero, so the width and height must be taken as differences,
            // not from right and bottom alone.
            RECT frame = {0, 0, r.right - r.left, r.bottom - r.top};
            AdjustWindowRect(&frame, WS_OVERLAPPED | WS_CAPTION, FALSE);
            SetWindowPos(host, NULL, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOZORDER | SWP_NOMOVE);
            WCHAR title[128] = {};
            GetWindowTextW(dlg, title, 128);
            SetWindowTextW(host, title);
            // The frame now carries the title, so the page drops its own caption. Windows caches
            // the frame metrics, and the style change shows only after the SetWindowPos call with
            // SWP_FRAMECHANGED.
            SetWindowLongW(dlg, GWL_STYLE, GetWindowLongW(dlg, GWL_STYLE) & ~WS_CAPTION);
            SetWindowPos(dlg, NULL, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_FRAMECHANGED);
            ShowWindow(dlg, SW_SHOW);
            shown = host;
        }
        char name[32];
        wsprintfA(name, "template_%d", id);
        ui::SavePicture(shown, name);
        // The page goes before its frame: destroying the frame first would destroy the page with
        // it and leave dlg a dead handle.
        DestroyWindow(dlg);
        if (host)
            DestroyWindow(host);
        ui::Pump();
    }
    // A floor over all templates together: it fails if the table keeps its templates but loses
    // most of their controls.
    EXPECT_GT(created, 2000);
}

// The dialogs that show child panes in a tab control place each pane, at its own size, centred in
// the tab's display area with its top one tab height below the area's top: every pane fits there.
TEST_F(ResourceLibraries, TabbedDialogsHoldTheirPanes)
{
    struct Tabbed {
        WORD dialog, tab;
        std::vector<WORD> panes;
        std::vector<const wchar_t *> titles;
    };
    // Titles and panes run in parallel: title i labels the tab of pane i, so both lists in a row
    // need the same length.
    const Tabbed tabbed[] = {
        {2124, 2125, {2126, 2145, 192}, {L"印字項目", L"合成", L"合成"}},
        {146, 1877, {147, 148, 149}, {L"カラーマッチング", L"カラーバランス", L"その他"}},
    };
    HMODULE dialogs = ui::LoadModule(L"TQDRLAVS.DLL");
    ASSERT_NE(nullptr, dialogs);
    for (const Tabbed &t : tabbed) {
        HWND dlg = ui::OpenDialog(dialogs, t.dialog, TemplateProc);
        ASSERT_NE(nullptr, dlg) << "template " << t.dialog;
        HWND tab = GetDlgItem(dlg, t.tab);
        ASSERT_NE(nullptr, tab) << "template " << t.dialog;
        for (size_t i = 0; i < t.panes.size(); i++) {
            TCITEMW item = {};
            item.mask = TCIF_TEXT;
            item.pszText = (LPWSTR)t.titles[i];
            SendMessageW(tab, TCM_INSERTITEMW, i, (LPARAM)&item);
        }
        RECT area;
        GetWindowRect(tab, &area);
        // With FALSE the message turns the tab control's window rectangle into its display area.
        // The tabs must already be inserted, since the room they take is subtracted. The result is
        // still in screen coordinates, and the next call maps its two corners to the dialog, in
        // which the panes are placed.
        SendMessageW(tab, TCM_ADJUSTRECT, FALSE, (LPARAM)&area);
        MapWindowPoints(NULL, dlg, (POINT *)&area, 2);
        RECT strip = {};
        SendMessageW(tab, TCM_GETITEMRECT, 0, (LPARAM)&strip);
        std::vector<HWND> panes;
        for (WORD id : t.panes) {
            HWND pane = CreateDialogParamW(dialogs, MAKEINTRESOURCEW(id), dlg, TemplateProc, 0);
            ASSERT_NE(nullptr, pane) << "pane " << id;
            RECT r;
            GetWindowRect(pane, &r);
            int w = r.right - r.left, h = r.bottom - r.top;
            // For an area from 10 to 410 and a pane 300 wide, x is 10 + (400 - 300) / 2 = 60. A
            // pane wider than the area gets an x left of it and so fails the check below. Only the
            // height of the strip rectangle is used, so it needs no mapping from the tab's own
            // coordinates.
            int x = area.left + (area.right - area.left - w) / 2, y = area.top + (strip.bottom - strip.top);
            SetWindowPos(pane, HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
            EXPECT_TRUE(x >= area.left && x + w <= area.right && y + h <= area.bottom)
                << "template " << t.dialog << ": pane " << id << " (" << w << "x" << h << ") does not fit the tab's "
                << area.right - area.left << "x" << area.bottom - area.top << " area";
            panes.push_back(pane);
        }
        // Each pane in front in turn, as its tab shows it.
        for (size_t i = 0; i < panes.size(); i++) {
            for (size_t j = 0; j < panes.size(); j++)
                ShowWindow(panes[j], i == j ? SW_SHOW : SW_HIDE);
            SendMessageW(tab, TCM_SETCURSEL, i, 0);
            ui::Pump();
            char name[40];
            wsprintfA(name, "template_%u_%u", t.dialog, t.panes[i]);
            ui::SavePicture(dlg, name);
        }
        // This destroys the panes as well, since they were created with the dialog as their
        // parent.
        DestroyWindow(dlg);
        ui::Pump();
    }
}

// Contact sheets: windows that draw a run of pictures in cells with their ids, each bitmap as the
// drawing code draws it (through its mask, or with SRCAND alone) from the generator's table.
struct Sheet {
    HMODULE images;
    std::vector<int> ids;
    enum { Bitmaps, Icons, Cursors } kind;
};

// Built on the first call and kept, because SheetProc looks up every bitmap it paints. Only bitmap
// rows enter the map: resource ids are separate for each type, so an icon may have the same number
// as a bitmap. If an id occurs twice, the later row wins.
const std::map<int, resimg::ImageSpec> &PictureTable()
{
    static const std::map<int, resimg::ImageSpec> table = [] {
        std::map<int, resimg::ImageSpec> t;
        for (const resimg::ImageSpec &s : resimg::BuildImageTable())
            if (s.kind == resimg::Kind::Bitmap)
                t[s.id] = s;
        return t;
    }();
    return table;
}

// A full sheet holds 10 x 8 = 80 pictures and measures 1000 x 736 pixels.
const int kCellW = 100, kCellH = 92, kColumns = 10, kRows = 8;

// Paints the whole sheet on each WM_PAINT from the Sheet that SaveSheet stores in the window's
// user data. Without that pointer only the background is drawn.
LRESULT CALLBACK SheetProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg != WM_PAINT)
        return DefWindowProcW(hwnd, msg, wp, lp);
    const Sheet *sheet = (const Sheet *)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT all;
    GetClientRect(hwnd, &all);
    HBRUSH back = CreateSolidBrush(RGB(200, 200, 232));
    FillRect(dc, &all, back);
    DeleteObject(back);
    SetBkMode(dc, TRANSPARENT);
    HDC mem = CreateCompatibleDC(dc);
    for (size_t i = 0; sheet && i < sheet->ids.size(); i++) {
        // Cells fill row by row: index 23 lands in column 3 of row 2, at x = 300 and y = 184.
        int x = (int)(i % kColumns) * kCellW, y = (int)(i / kColumns) * kCellH, id = sheet->ids[i];
        // The id on top, the picture below it.
        WCHAR label[16];
        wsprintfW(label, L"%d", id);
        RECT lr = {x, y + 1, x + kCellW, y + 15};
        DrawTextW(dc, label, -1, &lr, DT_CENTER | DT_SINGLELINE);
        y += 16;
        // Leaves 94 x 72 pixels. With the 16 of the label and the 3 of the margin, the picture
        // ends at 91 of the cell's 92.
        int maxW = kCellW - 6, maxH = kCellH - 20;
        if (sheet->kind == Sheet::Bitmaps) {
            HBITMAP bmp = LoadBitmapW(sheet->images, MAKEINTRESOURCEW(id));
            BITMAP bm = {};
            if (bmp && GetObjectW(bmp, sizeof bm, &bm)) {
                // Large pictures shrink to the cell, keeping their shape; small ones keep their size.
                int w = bm.bmWidth, h = bm.bmHeight;
                if (w > maxW || h > maxH) {
                    // Compares the proportions by cross-multiplying, without fractions. A 200 x
                    // 100 bitmap gives 14400 > 9400, so the width is the limit: h = 100 * 94 / 200
                    // = 47, then w = 94. The side that is scaled must be computed before the other
                    // is overwritten.
                    if (w * maxH > h * maxW)
                        h = h * maxW / w, w = maxW;
                    else
                        w = w * maxH / h, h = maxH;
                }
                // A monochrome bitmap drawn on a colour device takes these colours: its 0 bits
                // become black and its 1 bits white. The SRCAND step needs exactly that, as black
                // clears the target and white keeps it.
                SetTextColor(dc, RGB(0, 0, 0));
                SetBkColor(dc, RGB(255, 255, 255));
                // Drops surplus rows and columns when shrinking. The default mode would combine
                // them with AND and darken the picture.
                SetStretchBltMode(dc, COLORONCOLOR);
                // A bitmap without a row in the table counts as having no mask and is copied
                // opaquely.
                auto row = PictureTable().find(id);
                int maskId = row != PictureTable().end() ? row->second.mask : 0;
                bool andOnly = row != PictureTable().end() && row->second.andOnly;
                HBITMAP mask = maskId ? LoadBitmapW(sheet->images, MAKEINTRESOURCEW(maskId)) : NULL;
                HGDIOBJ old = SelectObject(mem, mask ? mask : bmp);
                if (mask) {
                    // The mask comes first: where it is white the background stays, where it is
                    // black the target is cleared for the picture, which is then XORed in. The
                    // picture must be black under the white part to leave the background unchanged
                    // there. The mask is read at the bitmap's dimensions, so both need the same
                    // size.
                    StretchBlt(dc, x + 3, y + 3, w, h, mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCAND);
                    SelectObject(mem, bmp);
                }
                StretchBlt(dc, x + 3, y + 3, w, h, mem, 0, 0, bm.bmWidth, bm.bmHeight,
                           mask ? SRCINVERT : andOnly ? SRCAND : SRCCOPY);
                // Puts the original bitmap back first, because a bitmap still selected into a
                // device context cannot be deleted.
                SelectObject(mem, old);
                if (mask)
                    DeleteObject(mask);
            }
            if (bmp)
                DeleteObject(bmp);
        } else if (sheet->kind == Sheet::Icons) {
            // Both sizes are asked for explicitly, to show the 16-pixel image beside the 32-pixel
            // one. Loaded without LR_SHARED, they belong to this code and are destroyed below.
            HICON big = (HICON)LoadImageW(sheet->images, MAKEINTRESOURCEW(id), IMAGE_ICON, 32, 32, 0);
            HICON small = (HICON)LoadImageW(sheet->images, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0);
            if (big)
                DrawIconEx(dc, x + 3, y + 3, big, 32, 32, 0, NULL, DI_NORMAL);
            if (small)
                DrawIconEx(dc, x + 45, y + 3, small, 16, 16, 0, NULL, DI_NORMAL);
            if (big)
                DestroyIcon(big);
            if (small)
                DestroyIcon(small);
        } else {
            // LoadCursorW returns a shared cursor, which must not be destroyed, unlike the icons
            // above. DrawIconEx accepts a cursor handle too.
            HCURSOR cur = LoadCursorW(sheet->images, MAKEINTRESOURCEW(id));
            if (cur)
                DrawIconEx(dc, x + 3, y + 3, cur, 32, 32, 0, NULL, DI_NORMAL);
        }
    }
    DeleteDC(mem);
    EndPaint(hwnd, &ps);
    return 0;
}

// Shows the sheet in a borderless-caption popup of its own, takes the picture and destroys the
// window before returning, so the window's pointer to the caller's sheet never outlives it. A
// failed ASSERT here leaves only this function, not the calling test.
void SaveSheet(Sheet &sheet, const char *name)
{
    static ATOM atom = 0;
    // The class is registered once per process; registering the same name again would fail.
    if (!atom) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = SheetProc;
        wc.hInstance = GetModuleHandleW(NULL);
        wc.lpszClassName = L"TqContactSheet";
        atom = RegisterClassW(&wc);
    }
    // Rounds up so that a partly filled row counts: 67 ids give (67 + 9) / 10 = 7 rows.
    int rows = ((int)sheet.ids.size() + kColumns - 1) / kColumns;
    RECT r = {0, 0, kColumns * kCellW, rows * kCellH};
    AdjustWindowRect(&r, WS_POPUP | WS_BORDER, FALSE);
    HWND hwnd = CreateWindowExW(0, L"TqContactSheet", L"", WS_POPUP | WS_BORDER, 0, 0, r.right - r.left, r.bottom - r.top,
                                NULL, NULL, GetModuleHandleW(NULL), NULL);
    ASSERT_NE(nullptr, hwnd);
    // Must precede ShowWindow: the window is created hidden, so its first paint already finds the
    // sheet. UpdateWindow then paints at once, before the picture is taken.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)&sheet);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    ui::SavePicture(hwnd, name);
    DestroyWindow(hwnd);
    ui::Pump();
}

TEST_F(ResourceLibraries, ContactSheetsOfThePictures)
{
    HMODULE images = ui::LoadModule(L"TQDRLAVR.DLL");
    ASSERT_NE(nullptr, images);
    std::vector<int> bitmaps = ExpandIds(kBitmapIds);
    ASSERT_EQ(1027u, bitmaps.size());
    // Every bitmap loads through the window system.
    for (int id : bitmaps) {
        HBITMAP bmp = LoadBitmapW(images, MAKEINTRESOURCEW(id));
        EXPECT_NE(nullptr, bmp) << "bitmap " << id;
        if (bmp)
            DeleteObject(bmp);
    }
    const size_t perSheet = kColumns * kRows;
    // The 1027 bitmaps make 13 sheets. The last starts at 960 and std::min ends it at 1027 instead
    // of 1040, leaving 67 pictures.
    for (size_t first = 0, n = 1; first < bitmaps.size(); first += perSheet, n++) {
        Sheet sheet{images, std::vector<int>(bitmaps.begin() + first, bitmaps.begin() + std::min(bitmaps.size(), first + perSheet)),
                    Sheet::Bitmaps};
        char name[32];
        wsprintfA(name, "bitmaps_%02u", (unsigned)n);
        SaveSheet(sheet, name);
    }
    Sheet icons{images, ExpandIds("135-138,140,142-152,453,454,456,458,460,473,474,477-479,1054-1058"), Sheet::Icons};
    // Guards the hand-written list above: its ranges and single ids add up to 31, so a mistyped
    // range shows here.
    ASSERT_EQ(31u, icons.ids.size());
    for (int id : icons.ids)
        EXPECT_NE(nullptr, LoadIconW(images, MAKEINTRESOURCEW(id))) << "icon " << id;
    SaveSheet(icons, "icons");
    Sheet cursors{images, {10032, 10033}, Sheet::Cursors};
    for (int id : cursors.ids)
        EXPECT_NE(nullptr, LoadCursorW(images, MAKEINTRESOURCEW(id))) << "cursor " << id;
    SaveSheet(cursors, "cursors");
}

}  // namespace
