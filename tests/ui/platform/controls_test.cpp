// A dialog with every control kind the driver's dialogs use, from the tests' own template: the
// controls are created and wired as documented, Japanese texts arrive whole and have glyphs in
// the dialog font, and the owner-drawn preview is drawn.
#include "harness/ui_harness.h"
#include "res/uitest_ids.h"

namespace {

// The tests address these by position (1 is the postcard, 2 the envelope), so a change of order
// must be followed there.
const char *const kPapers[] = {"A4 (210 x 297 mm)", "はがき", "長形3号封筒"};

INT_PTR CALLBACK ControlsProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        for (const char *paper : kPapers)
            SendDlgItemMessageW(dlg, IDC_COMBO, CB_ADDSTRING, 0, (LPARAM)ui::WP(ui::W(paper)));
        SendDlgItemMessageW(dlg, IDC_COMBO, CB_SETCURSEL, 0, 0);
        // The range goes in before the position, since the control clamps a position to its
        // current range. Setting the position also writes the buddy field, which is why the test
        // first reads "1" there.
        SendDlgItemMessageW(dlg, IDC_SPIN, UDM_SETRANGE32, 1, 999);
        SendDlgItemMessageW(dlg, IDC_SPIN, UDM_SETPOS32, 0, 1);
        HWND list = GetDlgItem(dlg, IDC_LIST);
        std::u16string head = ui::W("設定名");
        LVCOLUMNW col = {};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.cx = 200;
        col.pszText = (LPWSTR)ui::WP(head);
        SendMessageW(list, LVM_INSERTCOLUMNW, 0, (LPARAM)&col);
        const char *const rows[] = {"標準", "写真印刷", "両面・2アップ"};
        // Each text only has to live through its own iteration: the send is synchronous and the
        // list view keeps its own copy. The same holds for the column head above and the tab
        // labels below.
        for (int i = 0; i < 3; i++) {
            std::u16string text = ui::W(rows[i]);
            LVITEMW item = {};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.pszText = (LPWSTR)ui::WP(text);
            SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&item);
        }
        // MAKELPARAM packs the minimum into the low word and the maximum into the high word,
        // giving 0 to 10; the test's later position 8 must stay inside it.
        SendDlgItemMessageW(dlg, IDC_TRACK, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
        SendDlgItemMessageW(dlg, IDC_TRACK, TBM_SETPOS, TRUE, 5);
        const char *const tabs[] = {"表", "裏"};
        for (int i = 0; i < 2; i++) {
            std::u16string text = ui::W(tabs[i]);
            TCITEMW tab = {};
            tab.mask = TCIF_TEXT;
            tab.pszText = (LPWSTR)ui::WP(text);
            SendDlgItemMessageW(dlg, IDC_TAB, TCM_INSERTITEMW, i, (LPARAM)&tab);
        }
        // Unchecks every button whose id lies from IDC_COLOR to IDC_MONO, then checks IDC_COLOR,
        // so the two ids must stay in that order with no unrelated control between them.
        CheckRadioButton(dlg, IDC_COLOR, IDC_MONO, IDC_COLOR);
        // A tooltip on the paper list, and an image list of small icons for the list view.
        HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, NULL, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, dlg,
                                   NULL, GetModuleHandleW(NULL), NULL);
        static std::u16string tipText = ui::W("印刷する用紙を選びます");
        TTTOOLINFOW tool = {};
        tool.cbSize = sizeof tool;
        // TTF_IDISHWND makes uId a window handle rather than a number, and TTF_SUBCLASS lets the
        // tooltip watch the combo's mouse messages itself, so the procedure relays none.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = dlg;
        tool.uId = (UINT_PTR)GetDlgItem(dlg, IDC_COMBO);
        tool.lpszText = (LPWSTR)ui::WP(tipText);
        SendMessageW(tip, TTM_ADDTOOLW, 0, (LPARAM)&tool);
        // The tooltip is a popup owned by the dialog, not a child, so GetDlgItem cannot find it;
        // the property is how the test gets its handle.
        SetPropW(dlg, L"tip", tip);
        HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 0);
        // LoadIconW returns a shared system icon, which must not be destroyed here. It is the
        // single image that the test counts.
        ImageList_AddIcon(images, LoadIconW(NULL, (LPCWSTR)IDI_INFORMATION));
        SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)images);   // the list view frees it
        return TRUE;
    }
    case WM_HSCROLL:
        // The density slider shows its value in the copies field: the test sees the wiring.
        if ((HWND)lp == GetDlgItem(dlg, IDC_TRACK))
            SetDlgItemInt(dlg, IDC_EDIT, (UINT)SendMessageW((HWND)lp, TBM_GETPOS, 0, 0), FALSE);
        return TRUE;
    // Everything is drawn from rcItem. For an item of 200 x 100 at the origin, the frame follows
    // the edge, the inset rectangle is 10..190 by 10..90 and the band fills rows 10 to 21.
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *di = (const DRAWITEMSTRUCT *)lp;
        if (di->CtlID != IDC_PREVIEW)
            return FALSE;
        RECT r = di->rcItem;
        FillRect(di->hDC, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
        FrameRect(di->hDC, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
        InflateRect(&r, -10, -10);
        HBRUSH blue = CreateSolidBrush(RGB(40, 80, 200));
        RECT band = {r.left, r.top, r.right, r.top + 12};
        FillRect(di->hDC, &band, blue);
        // The solid brush is made anew at each draw and has to be released each time; the stock
        // brushes above need no release.
        DeleteObject(blue);
        std::u16string text = ui::W("印刷プレビュー");
        SetBkMode(di->hDC, TRANSPARENT);
        // The DC is lent for this message, so the font it came with is put back before returning.
        HGDIOBJ old = SelectObject(di->hDC, (HGDIOBJ)SendMessageW(dlg, WM_GETFONT, 0, 0));
        DrawTextW(di->hDC, ui::WP(text), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(di->hDC, old);
        return TRUE;
    }
    // Closing goes through DestroyWindow, which suits a modeless dialog; EndDialog is for modal
    // ones. The test's last check relies on the window being gone after OK.
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)
            DestroyWindow(dlg);
        return TRUE;
    case WM_DESTROY:
        // Window properties must be removed before the window is gone. The tooltip needs no call,
        // since an owned popup is destroyed with its owner.
        RemovePropW(dlg, L"tip");
        return FALSE;
    }
    return FALSE;
}

std::string ComboText(HWND dlg, int id, int index)
{
    // CB_GETLBTEXT takes no buffer size, so an entry must fit in 128 characters including the
    // terminator.
    WCHAR buf[128] = {0};
    SendDlgItemMessageW(dlg, id, CB_GETLBTEXT, (WPARAM)index, (LPARAM)buf);
    return ui::U8(buf);
}

// Glyphs of the dialog's own font for a text: 0xFFFF marks one the font lacks (a box on screen).
int MissingGlyphs(HWND dlg, const std::string &text)
{
    std::u16string w = ui::W(text);
    // One slot for each UTF-16 unit, matching the count passed to GetGlyphIndicesW.
    std::vector<WORD> glyphs(w.size());
    HDC dc = GetDC(dlg);
    // A DC from GetDC starts with the system font, so without this the check would measure the
    // wrong font. The old font goes back before the DC is released.
    HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageW(dlg, WM_GETFONT, 0, 0));
    GetGlyphIndicesW(dc, ui::WP(w), (int)w.size(), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    ReleaseDC(dlg, dc);
    int missing = 0;
    for (WORD g : glyphs)
        missing += g == 0xFFFF;
    return missing;
}

class Controls : public ui::Fixture {};

TEST_F(Controls, EveryKindIsCreatedWithItsJapaneseTextsAndDrawn)
{
    HWND dlg = ui::OpenDialog(GetModuleHandleW(NULL), IDD_CONTROLS, ControlsProc);
    ASSERT_NE(nullptr, dlg);
    EXPECT_EQ("コントロールの試験", ui::WindowText(dlg));
    EXPECT_EQ("用紙サイズ(&Z):", ui::ItemText(dlg, IDC_LABEL));
    EXPECT_EQ("キャンセル", ui::ItemText(dlg, IDCANCEL));
    EXPECT_EQ(0, MissingGlyphs(dlg, "用紙サイズ長形封筒両面印刷キャンセル"));

    const struct {
        int id;
        const char *cls;
    } kinds[] = {{IDC_COMBO, "ComboBox"},       {IDC_EDIT, "Edit"},           {IDC_SPIN, "msctls_updown32"},
                 {IDC_LIST, "SysListView32"},   {IDC_TRACK, "msctls_trackbar32"}, {IDC_PREVIEW, "Static"},
                 {IDC_TAB, "SysTabControl32"},  {IDC_CHECK, "Button"},        {IDC_COLOR, "Button"}};
    // Class names are compared without regard to case, as window classes are looked up that way.
    // The preview is an owner-drawn Static, and check boxes and radio buttons are both of class
    // Button.
    for (const auto &k : kinds) {
        WCHAR cls[64] = {0};
        GetClassNameW(GetDlgItem(dlg, k.id), cls, ARRAYSIZE(cls));
        EXPECT_EQ(0, lstrcmpiW(cls, ui::WP(ui::W(k.cls)))) << k.id << " is " << ui::U8(cls);
    }

    ASSERT_EQ(3, (int)SendDlgItemMessageW(dlg, IDC_COMBO, CB_GETCOUNT, 0, 0));
    EXPECT_EQ("長形3号封筒", ComboText(dlg, IDC_COMBO, 2));
    ui::SelectCombo(dlg, IDC_COMBO, 1);
    EXPECT_EQ("はがき", ui::ItemText(dlg, IDC_COMBO));

    // The up-down control found its buddy and writes into it; typing is read back through it.
    EXPECT_EQ((LRESULT)GetDlgItem(dlg, IDC_EDIT), SendDlgItemMessageW(dlg, IDC_SPIN, UDM_GETBUDDY, 0, 0));
    EXPECT_EQ("1", ui::ItemText(dlg, IDC_EDIT));
    SendDlgItemMessageW(dlg, IDC_SPIN, UDM_SETPOS32, 0, 42);
    EXPECT_EQ("42", ui::ItemText(dlg, IDC_EDIT));
    // UDM_GETPOS32 takes the number from the buddy's text, so the answer must be the typed 17 and
    // not the 42 set before.
    ui::SetItemText(dlg, IDC_EDIT, "17");
    EXPECT_EQ(17, (int)SendDlgItemMessageW(dlg, IDC_SPIN, UDM_GETPOS32, 0, 0));

    WCHAR row[64] = {0};
    LVITEMW item = {};
    item.iSubItem = 0;
    item.pszText = row;
    item.cchTextMax = ARRAYSIZE(row);
    // The row index travels in wParam, while the structure supplies the column and the buffer;
    // column 0 is the item's own text.
    SendDlgItemMessageW(dlg, IDC_LIST, LVM_GETITEMTEXTW, 2, (LPARAM)&item);
    EXPECT_EQ("両面・2アップ", ui::U8(row));
    EXPECT_EQ(3, (int)SendDlgItemMessageW(dlg, IDC_LIST, LVM_GETITEMCOUNT, 0, 0));

    // The slider's scroll message reaches the procedure.
    HWND track = GetDlgItem(dlg, IDC_TRACK);
    SendMessageW(track, TBM_SETPOS, TRUE, 8);
    // TBM_SETPOS moves the slider without notifying the parent, so the test sends the scroll
    // message itself. ControlsProc then asks the slider for its position, and the field goes from
    // 17 to 8.
    SendMessageW(dlg, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 8), (LPARAM)track);
    EXPECT_EQ("8", ui::ItemText(dlg, IDC_EDIT));

    EXPECT_EQ(2, (int)SendDlgItemMessageW(dlg, IDC_TAB, TCM_GETITEMCOUNT, 0, 0));
    HWND tip = (HWND)GetPropW(dlg, L"tip");
    ASSERT_NE(nullptr, tip);
    EXPECT_EQ(1, (int)SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0));
    WCHAR tipText[64] = {0};
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof tool;
    // The pair of hwnd and uId identifies a tool, so both must equal the values used when it was
    // added.
    tool.hwnd = dlg;
    tool.uId = (UINT_PTR)GetDlgItem(dlg, IDC_COMBO);
    tool.lpszText = tipText;
    SendMessageW(tip, TTM_GETTEXTW, ARRAYSIZE(tipText), (LPARAM)&tool);
    EXPECT_EQ("印刷する用紙を選びます", ui::U8(tipText));
    HIMAGELIST images = (HIMAGELIST)SendDlgItemMessageW(dlg, IDC_LIST, LVM_GETIMAGELIST, LVSIL_SMALL, 0);
    EXPECT_EQ(1, ImageList_GetImageCount(images));
    ui::Click(dlg, IDC_CHECK);
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, IDC_CHECK));
    // The second click also has to clear IDC_COLOR, which was checked at WM_INITDIALOG.
    ui::Click(dlg, IDC_MONO);
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, IDC_MONO));
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dlg, IDC_COLOR));

    RECT preview;
    GetWindowRect(GetDlgItem(dlg, IDC_PREVIEW), &preview);
    // GetWindowRect gives screen coordinates; mapping the rectangle as two points turns them into
    // the dialog's client coordinates.
    MapWindowPoints(NULL, dlg, (POINT *)&preview, 2);
    EXPECT_GT(ui::InkPixels(dlg, preview), 500);
    ui::SavePicture(dlg, "controls");
    // Comes last because OK destroys the dialog, and the picture and all control reads need it
    // alive.
    ui::Click(dlg, IDOK);
    EXPECT_FALSE(IsWindow(dlg));
}

}  // namespace
