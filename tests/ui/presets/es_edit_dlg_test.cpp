// Edit Easy Set under Wine: Cancel leaves everything as it was; built-in presets move and export
// but keep their name and scope; deleting or renaming the followed preset; Sharing by access and
// counts; a taken name holding the dialog; the count label; folding; the contents view's tabs
// (pictured folded and on each tab).
#include "preset_dialog_fixture.h"
#include <commctrl.h>
#include "es_band.h"
#include "es_band_rules.h"

namespace {

#define IDD_EDIT 168
#define IDC_LIST 1907
#define IDC_COUNT 1918
#define IDC_UP 1908
#define IDC_DOWN 1909
#define IDC_DELETE 1910
#define IDC_IMPORT 1911
#define IDC_EXPORT 1912
#define IDC_OPTION 1913
#define IDC_FOLD 1914
#define IDC_TABS 1915
#define IDC_SETTINGS 1916
#define WM_ES_SELECTED (WM_USER + 768)

// The face-coloured pixels of a list's bottom band, where a horizontal scroll bar's arrow and thumb
// would stand (left of the vertical bar), as the dialog's picture shows it.
int ScrollBarFacePixels(HWND dlg, HWND list)
{
    RECT r;
    GetWindowRect(list, &r);
    MapWindowPoints(NULL, dlg, (POINT *)&r, 2);
    int edge = GetSystemMetrics(SM_CXEDGE);
    RECT band = {r.left + edge, r.bottom - edge - GetSystemMetrics(SM_CYHSCROLL),
                 r.right - edge - GetSystemMetrics(SM_CXVSCROLL), r.bottom - edge};
    return ui::ClientPixels(dlg).Count(GetSysColor(COLOR_BTNFACE), &band);
}

class EditEasySet : public PresetDialogs {
protected:
    // A preset of the sheet's settings, with a document behind it.
    EsPreset *Made(const char *name, INT32 scope, WORD builtIn = 0)
    {
        static const BYTE kRestore[ES_RESTORE_FLAGS] = {};
        std::u16string n = ui::W(name), c = ui::W(std::string(name) + " のコメント");
        EsPreset *p = EsPresetCreate(ui::WP(n), ui::WP(c), kRestore, builtIn, 1, 2, printer_, &Oem(), Context());
        EXPECT_TRUE(p);
        if (p) {
            EXPECT_TRUE(EsAddPreset(list_, p, scope));
        }
        return p;
    }
    static void Choose(HWND dlg, int index)
    {
        SendDlgItemMessageW(dlg, IDC_LIST, LB_SETCURSEL, (WPARAM)index, 0);
        SendMessageW(dlg, WM_ES_SELECTED, 0, 0);
    }
    static int Chosen(HWND dlg) { return (int)SendDlgItemMessageW(dlg, IDC_LIST, LB_GETCURSEL, 0, 0); }
    std::vector<std::string> Names(const EsPresetList *list)
    {
        std::vector<std::string> out;
        for (const EsPreset *p = list->first; p; p = p->next)
            out.push_back(ui::U8(p->header.szName) + (p->nScope == ES_SCOPE_SHARED ? "/s" : "/p"));
        return out;
    }
    std::vector<std::string> Stored()
    {
        EsPresetList *again = EsLoadPresetList(Context());
        std::vector<std::string> out = again ? Names(again) : std::vector<std::string>{"(none)"};
        if (again) {
            EsFreePresetList(again);
            LocalFree(again);
        }
        return out;
    }
    std::string CountText(int left)
    {
        std::string format = ui::U8(DispStr_Dlg_EditEasySet[2].szText);
        size_t at = format.find("%d");
        return at == std::string::npos ? format : format.replace(at, 2, std::to_string(left));
    }
};

// Cancel after renaming, moving, sharing and deleting: the sheet's list, the stores and the
// working settings are as they were, byte for byte.
TEST_F(EditEasySet, CancelChangesNothing)
{
    Made("会議", ES_SCOPE_PERSONAL);
    Made("写真", ES_SCOPE_PERSONAL);
    ASSERT_TRUE(EsWritePersonalPresets(list_, g_VendorWord, kPrinter, L"TQDRLAV PCL XL"));
    ASSERT_TRUE(EsWriteOrder(list_, g_VendorWord, kPrinter, L"TQDRLAV PCL XL"));
    list_->current = list_->last;
    Oem().nCopies = 7;
    OEMDEV before = Oem();
    std::vector<std::string> names = Names(list_), stored = Stored();
    const EsPreset *first = list_->first;
    RecordBoxes();
    answer_ = IDYES;
    EXPECT_EQ(IDCANCEL, Open(IDD_EDIT, Dlg_EditEasySetProc, [&](HWND dlg) {
        EXPECT_EQ(2, Chosen(dlg));   // the followed preset is the edited one
        ui::SetItemText(dlg, IDC_NAME, "改名");
        ui::Click(dlg, IDC_UP);
        ui::Click(dlg, IDC_SHARING);
        Choose(dlg, 2);
        ui::Click(dlg, IDC_DELETE);
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(names, Names(list_));
    EXPECT_EQ(first, list_->first);
    EXPECT_EQ(list_->last, list_->current);
    EXPECT_EQ(stored, Stored());
    EXPECT_EQ(0, memcmp(&before, &Oem(), sizeof(OEMDEV)));
}

// The Default preset (and any built-in one) keeps its name and scope and cannot be deleted or
// optioned; it moves and exports. A personal preset of the same user is editable.
TEST_F(EditEasySet, BuiltInPresetsMoveAndExportOnly)
{
    Made("工場設定", ES_SCOPE_SHARED, 1);
    Made("会議", ES_SCOPE_PERSONAL);
    EXPECT_EQ(IDOK, Open(IDD_EDIT, Dlg_EditEasySetProc, [&](HWND dlg) {
        for (int index : {0, 1}) {
            SCOPED_TRACE(index);
            Choose(dlg, index);
            ASSERT_EQ(index, Chosen(dlg));
            for (int id : {IDC_NAME, IDC_COMMENT, IDC_ICON_SHOWN, IDC_DELETE, IDC_OPTION, IDC_SHARING})
                EXPECT_FALSE(Enabled(dlg, id)) << id;
            EXPECT_EQ(index > 0, Enabled(dlg, IDC_UP));
            EXPECT_TRUE(Enabled(dlg, IDC_DOWN));
            EXPECT_TRUE(Enabled(dlg, IDC_EXPORT));
        }
        Choose(dlg, 2);
        for (int id : {IDC_NAME, IDC_COMMENT, IDC_DELETE, IDC_OPTION, IDC_SHARING})
            EXPECT_TRUE(Enabled(dlg, id)) << id;
        EXPECT_FALSE(Enabled(dlg, IDC_DOWN));
        // The Default preset moves down below the factory preset and stays the edited one.
        Choose(dlg, 0);
        ui::Click(dlg, IDC_DOWN);
        EXPECT_EQ(1, Chosen(dlg));
        EXPECT_FALSE(Enabled(dlg, IDC_NAME));
        ui::Click(dlg, IDOK);
    }));
    std::vector<std::string> names = Names(list_);
    ASSERT_EQ(3u, names.size());
    EXPECT_EQ("工場設定/s", names[0]);
    EXPECT_EQ("会議/p", names[2]);
    EXPECT_EQ(names, Stored());
}

// Deleting the followed preset leaves none: the band then shows "Untitled" with state 3. Renaming
// it carries the new name into the settings.
TEST_F(EditEasySet, FollowedPresetDeletedOrRenamed)
{
    Made("会議", ES_SCOPE_PERSONAL);
    list_->current = list_->last;
    EsSyncPresetState(list_, &Oem());
    ASSERT_EQ(ES_STATE_PERSONAL, Oem().byPresetState);
    RecordBoxes();
    answer_ = IDYES;
    EXPECT_EQ(IDOK, Open(IDD_EDIT, Dlg_EditEasySetProc, [&](HWND dlg) {
        ui::SetItemText(dlg, IDC_NAME, "定例会議");
        ui::Click(dlg, IDOK);
    }));
    ASSERT_TRUE(list_->current);
    EXPECT_EQ("定例会議", ui::U8(list_->current->header.szName));
    EsSyncPresetState(list_, &Oem());
    EXPECT_EQ("定例会議", ui::U8(Oem().szPresetName));

    EXPECT_EQ(IDOK, Open(IDD_EDIT, Dlg_EditEasySetProc, [&](HWND dlg) {
        ASSERT_EQ(1, Chosen(dlg));
        ui::Click(dlg, IDC_DELETE);
        ASSERT_EQ(1u, boxes_.size());
        EXPECT_EQ((UINT)(MB_ICONQUESTION | MB_YESNO), boxes_[0].type);
        std::string question = MessageText(6, 300);
        EXPECT_EQ(question.replace(question.find("%s"), 2, "定例会議"), boxes_[0].text);
        EXPECT_EQ(1, SendDlgItemMessageW(dlg, IDC_LIST, LB_GETCOUNT, 0, 0));
        EXPECT_EQ(0, Chosen(dlg));   // the last item now
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(NULL, list_->current);
    EsSyncPresetState(list_, &Oem());
    EXPECT_EQ(ES_STATE_MODIFIED, Oem().byPresetState);
    EXPECT_EQ(Names(list_), Stored());
}

// Sharing is offered to an administrator only, below 30 shared presets (to share) or 20 personal
// ones (to unshare); the count label tells 50 - all for an administrator, 20 - personal else.
TEST_F(EditEasySet, SharingAndCountByAccess)
{
    struct Case {
        BOOL deny;
        int shared, personal;
        int index;        // the item looked at
        bool sharing;
        int left;
    } cases[] = {
        {FALSE, 29, 1, 29, true, 20},    // personal, 29 shared
        {FALSE, 30, 1, 30, false, 19},   // personal, 30 shared
        {FALSE, 2, 20, 1, false, 28},    // shared, 20 personal
        {FALSE, 2, 19, 1, true, 29},     // shared, 19 personal
        {TRUE, 1, 3, 1, false, 17},      // a user
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.deny << " " << c.shared << "/" << c.personal);
        AddPrinter(c.deny);
        Fill(c.shared, c.personal);
        EXPECT_EQ(IDCANCEL, Open(IDD_EDIT, Dlg_EditEasySetProc, [&](HWND dlg) {
            Choose(dlg, c.index);
            EXPECT_EQ(c.sharing, Enabled(dlg, IDC_SHARING));
            EXPECT_EQ(CountText(c.left), ui::ItemText(dlg, IDC_COUNT));
            ui::Click(dlg, IDCANCEL);
        }));
    }
}

// A name another item of the same scope has is refused at OK, at selecting another item and at
// Export, with the dialog kept on the item; an empty name is refused without a box.
TEST_F(EditEasySet, TakenNameHoldsTheDialog)
{
    Made("会議", ES_SCOPE_PERSONAL);
    Made("写真", ES_SCOPE_PERSONAL);
    RecordBoxes();
    EXPECT_EQ(IDOK, Open(IDD_EDIT, Dlg_EditEasySetProc, [&](HWND dlg) {
        Choose(dlg, 2);
        ui::SetItemText(dlg, IDC_NAME, "会議");
        ui::Click(dlg, IDOK);
        ASSERT_EQ(1u, boxes_.size());
        std::string used = MessageText(ES_MSG_NAME_USED, 161);
        EXPECT_EQ(used.replace(used.find("%s"), 2, "会議"), boxes_[0].text);
        EXPECT_EQ(GetDlgItem(dlg, IDC_NAME), GetFocus());
        Choose(dlg, 1);
        EXPECT_EQ(2, Chosen(dlg));
        ui::Click(dlg, IDC_EXPORT);
        EXPECT_EQ(3u, boxes_.size());
        ui::SetItemText(dlg, IDC_NAME, "");
        EXPECT_FALSE(Enabled(dlg, IDOK));
        EXPECT_FALSE(Enabled(dlg, IDC_EXPORT));
        ui::SetItemText(dlg, IDC_NAME, "写真 2");
        Choose(dlg, 1);
        EXPECT_EQ(1, Chosen(dlg));
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(3u, boxes_.size());
    std::vector<std::string> names = Names(list_);
    ASSERT_EQ(3u, names.size());
    EXPECT_EQ("写真 2/p", names[2]);
}

// The panel opens folded; unfolding shows the tab control and list, moves OK, Cancel and Help
// below them and makes the dialog taller; each tab lists the edited preset's rows. Pictured.
TEST_F(EditEasySet, FoldingAndTabs)
{
    Made("会議", ES_SCOPE_PERSONAL);
    list_->current = list_->last;
    EXPECT_EQ(IDCANCEL, Open(IDD_EDIT, Dlg_EditEasySetProc, [&](HWND dlg) {
        RECT folded, ok, fold;
        GetWindowRect(dlg, &folded);
        GetWindowRect(GetDlgItem(dlg, IDOK), &ok);
        GetWindowRect(GetDlgItem(dlg, IDC_FOLD), &fold);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_TABS)));
        EXPECT_EQ(fold.top, ok.top);
        EXPECT_EQ(fold.bottom + 12, folded.bottom);
        ui::SavePicture(dlg, "preset-edit-168");
        ui::Click(dlg, IDC_FOLD);
        RECT open, tabs, okOpen;
        GetWindowRect(dlg, &open);
        GetWindowRect(GetDlgItem(dlg, IDC_TABS), &tabs);
        GetWindowRect(GetDlgItem(dlg, IDOK), &okOpen);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, IDC_SETTINGS)));
        EXPECT_EQ(tabs.bottom + 5, okOpen.top);
        EXPECT_EQ(ok.left, okOpen.left);
        EXPECT_GT(open.bottom - open.top, folded.bottom - folded.top);
        EXPECT_EQ(ui::U8(DispStr_Dlg_EditEasySet[14].szText), ui::ItemText(dlg, IDC_FOLD));
        HWND tab = GetDlgItem(dlg, IDC_TABS), view = GetDlgItem(dlg, IDC_SETTINGS);
        ASSERT_EQ(7, SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
        int separators = 0;
        for (int i = 0; i < 7; i++) {
            SendMessageW(tab, TCM_SETCURSEL, (WPARAM)i, 0);
            ui::Notify(dlg, IDC_TABS, TCN_SELCHANGE);
            EXPECT_GT(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0), 0) << i;
            // Every name, value and title whole (an indented name, a title wider than its
            // values), and no row cut by the list's edge or its scroll bar.
            for (const std::string &cut : ui::ListViewCuts(view))
                ADD_FAILURE() << "tab " << i + 1 << ": " << cut;
            ui::SavePicture(dlg, ("preset-edit-168-tab" + std::to_string(i + 1)).c_str());
            // The columns take the room the vertical bar leaves: no horizontal bar where they fit.
            EXPECT_EQ(0, ScrollBarFacePixels(dlg, view)) << "tab " << i + 1 << " shows a horizontal scroll bar";
            // The separator rows hold their lines, written once the columns were sized.
            for (int r = 0, rows = (int)SendMessageW(view, LVM_GETITEMCOUNT, 0, 0); r < rows; r++) {
                WCHAR text[80] = {};
                LVITEMW row = {};
                row.mask = LVIF_PARAM | LVIF_TEXT;
                row.iItem = r;
                row.pszText = text;
                row.cchTextMax = ARRAYSIZE(text);
                SendMessageW(view, LVM_GETITEMW, 0, (LPARAM)&row);
                if (row.lParam == 1) {
                    separators++;
                    EXPECT_EQ(std::string(60, '-'), ui::U8(text)) << "tab " << i + 1 << " row " << r;
                }
            }
        }
        EXPECT_GT(separators, 0);
        ui::Click(dlg, IDC_FOLD);
        RECT again;
        GetWindowRect(dlg, &again);
        EXPECT_EQ(folded.bottom - folded.top, again.bottom - again.top);
        ui::Click(dlg, IDCANCEL);
    }));
}

}  // namespace
