// The option combo routines on combo boxes of a test window, with the sheet of the setting dialog
// fixture: the lists filled from the sample model, the item of a settings field selected (bytes
// unsigned, 16-bit fields sign-extended), the chosen entry read back, the staple and punch marks of
// a binding position and the cover-mode items drawn (pictured).
#include <string.h>
#include <string>
#include <vector>
#include "option_combos.h"
#include "option_tables.h"
#include "setting_dialog_fixture.h"
#include "ui_startup.h"

namespace {

// Stands in for the dialog that would own the combos: an owner-drawn combo sends its drawing and
// measuring messages to its parent. Only the two cover-mode combos are drawn here, each by its own
// routine; a draw request from the OHP mode combo goes on to DefWindowProcW.
LRESULT CALLBACK ComboHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DRAWITEM) {
        const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
        if (item->CtlID == IDC_FRONT_COVER_MODE)
            return DrawFrontCoverItem(window, item);
        if (item->CtlID == IDC_BACK_COVER_MODE)
            return DrawBackCoverItem(window, item);
    }
    // A fixed-height owner-drawn combo asks for its height while it is being created, so this
    // answer has to be in the class procedure before the first combo exists. ListsFillTheirCombos
    // reads the 32 back.
    if (message == WM_MEASUREITEM) {
        ((MEASUREITEMSTRUCT *)lParam)->itemHeight = 32;
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class OptionCombos : public SettingDialogTest {
protected:
    HWND host_ = NULL;
    // The base set-up comes first because Context() is used below, and the host window comes
    // before the combos because they are created as its children.
    void SetUp() override
    {
        SettingDialogTest::SetUp();
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ComboHost;
        wc.hInstance = GetModuleHandleW(NULL);
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        wc.lpszClassName = L"OptionComboHost";
        // The result is not checked: once the class is registered in the process, a repeated call
        // fails and the earlier registration serves. The window handle is what decides.
        RegisterClassW(&wc);
        host_ = CreateWindowExW(0, L"OptionComboHost", L"combos", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 420, 260, NULL,
                                NULL, wc.hInstance, NULL);
        ASSERT_TRUE(host_);
        // ComboHost passes the draw routines just the window and the item, so the context travels
        // with the window. It is set before any combo can ask to be drawn.
        SetWindowLongPtrW(host_, GWLP_USERDATA, (LONG_PTR)Context());
        const int plain[] = {IDC_OHP_TRAY, IDC_PI_FRONT_TRAY, IDC_PI_BACK_TRAY, IDC_STAPLE_MODE, IDC_PUNCH_NUM,
                             IDC_OUTPUT_TRAY, IDC_OUTPUT_ORDER};
        const int drawn[] = {IDC_OHP_MODE, IDC_FRONT_COVER_MODE, IDC_BACK_COVER_MODE};
        // The owner-drawn column needs the wider step of 44 for its 32-pixel items, giving tops of
        // 4, 48 and 92; the plain column steps by 30, from 4 to 184.
        int y = 4;
        for (int id : drawn) {
            Combo(id, CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 4, y);
            y += 44;
        }
        y = 4;
        for (int id : plain) {
            Combo(id, CBS_HASSTRINGS, 210, y);
            y += 30;
        }
    }
    // Destroying the host destroys its child combos too. The handle is still NULL if set-up
    // stopped before creating the window.
    void TearDown() override
    {
        if (host_)
            DestroyWindow(host_);
        SettingDialogTest::TearDown();
    }
    // For a drop-down list the height of 200 includes the opened list, not just the closed box.
    // The id goes in the menu argument, as for any child window.
    void Combo(int id, DWORD style, int x, int y)
    {
        CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | style, x, y, 200, 200, host_,
                        (HMENU)(INT_PTR)id, GetModuleHandleW(NULL), NULL);
    }
    int Count(int id) { return (int)SendDlgItemMessageW(host_, id, CB_GETCOUNT, 0, 0); }
    int Selected(int id) { return (int)SendDlgItemMessageW(host_, id, CB_GETCURSEL, 0, 0); }
    // Counts independently of the fill routines. Entries may be longer than OptionEntry, so the
    // walk moves in bytes by the first entry's dwSize and ends at an empty keyword; a NULL list
    // gives 0.
    static DWORD ListCount(const OptionEntry *list)
    {
        DWORD n = 0;
        for (const BYTE *at = (const BYTE *)list; list && ((const OptionEntry *)at)->szKeyword[0]; at += list->dwSize)
            n++;
        return n;
    }
};

TEST_F(OptionCombos, ListsFillTheirCombos)
{
    ASSERT_TRUE(g_pModelInfo);
    EXPECT_EQ(FillOhpModeCombo(host_), (int)ListCount(g_pModelInfo->OHPInterleaveList));
    EXPECT_GT(Count(IDC_OHP_MODE), 0);
    EXPECT_EQ(32, (int)SendDlgItemMessageW(host_, IDC_OHP_MODE, CB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(FillOhpTrayCombo(host_), (int)ListCount(g_pModelInfo->OHPIntTrayList));
    EXPECT_EQ(FillPIFrontCoverCombo(host_), (int)ListCount(g_pModelInfo->PIFrontCoverList));
    EXPECT_EQ(FillPIBackCoverCombo(host_), (int)ListCount(g_pModelInfo->PIBackCoverList));
    // The first item's text is the entry's display name, its data the entry.
    WCHAR text[64] = {};
    SendDlgItemMessageW(host_, IDC_OHP_TRAY, CB_GETLBTEXT, 0, (LPARAM)text);
    EXPECT_EQ(ui::U8(((const NamedOptionEntry *)g_pModelInfo->OHPIntTrayList)->szName), ui::U8(text));
    // Without the list the combo is emptied.
    EXPECT_EQ(0, FillComboFromList(host_, IDC_OHP_TRAY, NULL, FALSE));
    EXPECT_EQ(0, Count(IDC_OHP_TRAY));
}

TEST_F(OptionCombos, FieldWidthsSelectAndRead)
{
    // A tray list with -1 and 255, and a value of 0x12345.
    NamedOptionEntry rows[4] = {};
    const struct {
        const char *keyword;
        INT32 id;
    } defs[] = {{"Minus", -1}, {"Byte", 255}, {"Wide", 0x12345}};
    for (int i = 0; i < 3; i++) {
        // The size is that of the whole named row, as list walks step by it. The fourth row stays
        // zeroed, and its empty keyword ends the list.
        rows[i].head.dwSize = sizeof rows[i];
        lstrcpynA(rows[i].head.szKeyword, defs[i].keyword, OPTION_KEYWORD_LEN);
        rows[i].head.nId = defs[i].id;
    }
    for (int id : {IDC_PI_FRONT_TRAY, IDC_STAPLE_MODE, IDC_OUTPUT_TRAY, IDC_FRONT_COVER_MODE})
        ASSERT_EQ(3, FillComboFromList(host_, id, &rows[0].head, FALSE));
    Oem().CoverMFP.nPIFCoverTray = -1;
    EXPECT_TRUE(SelectComboByValue(host_, IDC_PI_FRONT_TRAY, Context()));
    EXPECT_EQ(0, Selected(IDC_PI_FRONT_TRAY)) << "a 16-bit -1 selects the entry of -1";
    Oem().nStapleMode = 0xFF;
    EXPECT_TRUE(SelectComboByValue(host_, IDC_STAPLE_MODE, Context()));
    EXPECT_EQ(1, Selected(IDC_STAPLE_MODE)) << "a byte of 0xFF is 255";
    // No row has the value 7, so selecting reports failure and the combo is left without a
    // selection.
    Oem().nFrontCoverMode = 7;
    EXPECT_FALSE(SelectComboByValue(host_, IDC_FRONT_COVER_MODE, Context()));
    EXPECT_EQ(-1, Selected(IDC_FRONT_COVER_MODE));

    // Reading: the low 16 bits; nothing without a selection or for a combo that is not read.
    SendDlgItemMessageW(host_, IDC_OUTPUT_TRAY, CB_SETCURSEL, 2, 0);
    // Index 2 is the entry 0x12345; the field takes its low 16 bits, 0x2345.
    EXPECT_TRUE(ReadComboValue(host_, IDC_OUTPUT_TRAY, Context()));
    EXPECT_EQ(0x2345, Oem().nOutBin);
    SendDlgItemMessageW(host_, IDC_STAPLE_MODE, CB_SETCURSEL, (WPARAM)-1, 0);
    // A value that differs from the earlier 0xFF shows that a failed read leaves the field alone.
    Oem().nStapleMode = 3;
    EXPECT_FALSE(ReadComboValue(host_, IDC_STAPLE_MODE, Context()));
    EXPECT_EQ(3, Oem().nStapleMode);
    // This combo does have a selection, the entry 255, yet the read is refused and the field keeps
    // the 7 set above.
    SendDlgItemMessageW(host_, IDC_FRONT_COVER_MODE, CB_SETCURSEL, 1, 0);
    EXPECT_FALSE(ReadComboValue(host_, IDC_FRONT_COVER_MODE, Context()));
    EXPECT_EQ(7, Oem().nFrontCoverMode);
}

TEST_F(OptionCombos, RightBindingMarksTheSamplesLeftAndTopChoices)
{
    ASSERT_TRUE(g_pModelInfo);
    Oem().nBinding = 16;
    EXPECT_EQ(1, RelabelStaplePunchItems(host_, Context()));
    // The marks are set in the model's own list entries, so they are collected there and not from
    // the combos. Staples are walked before punches, and the expected names must follow that
    // order.
    std::vector<std::string> marked;
    for (const OptionEntry *list : {g_pModelInfo->StapleList, g_pModelInfo->HolePunchList})
        for (const BYTE *at = (const BYTE *)list; ((const OptionEntry *)at)->szKeyword[0]; at += list->dwSize)
            if (((const OptionEntry *)at)->dwMarked)
                marked.push_back(((const OptionEntry *)at)->szKeyword);
    EXPECT_EQ((std::vector<std::string>{"OneStapleLeftTop", "TwoStaplesLeft", "TwoStaplesTop", "TwoHolesLeft",
                                        "TwoHolesTop", "ThreeHolesLeft", "ThreeHolesTop"}),
              marked);
}

TEST_F(OptionCombos, CoverModesDrawTheirPictures)
{
    const OptionTable *front = FindOptionTable("FrontCover_op");
    const OptionTable *back = FindOptionTable("BackCover_op");
    ASSERT_TRUE(front && back);
    ASSERT_GT(FillComboFromList(host_, IDC_FRONT_COVER_MODE, (const OptionEntry *)front->entries, TRUE), 0);
    ASSERT_GT(FillComboFromList(host_, IDC_BACK_COVER_MODE, (const OptionEntry *)back->entries, TRUE), 0);
    // The second back mode marked: drawn with the overlay.
    ((OptionEntry *)(back->entries + back->entrySize))->dwMarked = 1;
    FillOhpModeCombo(host_);
    Oem().nFrontCoverMode = 2;
    Oem().nBackCoverMode = 2;
    // From the marking above to its clearing at the end, the checks are EXPECTs, which carry on
    // after a failure. An ASSERT here could return early and leave the shared table entry marked
    // for later tests.
    EXPECT_TRUE(SelectComboByValue(host_, IDC_FRONT_COVER_MODE, Context()));
    EXPECT_TRUE(SelectComboByValue(host_, IDC_BACK_COVER_MODE, Context()));
    SendDlgItemMessageW(host_, IDC_OHP_MODE, CB_SETCURSEL, 0, 0);
    // UpdateWindow paints the host itself; pumping then lets the combos handle their pending
    // paints, which reach ComboHost as draw requests. The pixel count and picture need both done.
    UpdateWindow(host_);
    ui::Pump();
    RECT r;
    GetClientRect(GetDlgItem(host_, IDC_FRONT_COVER_MODE), &r);
    EXPECT_GT(ui::InkPixels(GetDlgItem(host_, IDC_FRONT_COVER_MODE), r), 0);
    EXPECT_TRUE(ui::SavePicture(host_, "option-combos-cover-modes"));
    ((OptionEntry *)(back->entries + back->entrySize))->dwMarked = 0;
}

}  // namespace
