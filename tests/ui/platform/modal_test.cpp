// Modal windows driven by scripts: a chain of three modal dialogs with a message box, an open-file
// and a colour dialog on the way; a two-page property sheet through activation, a refused leave
// and apply; and the harness's own guarantees (no script: the test fails, nothing hangs).
#include <gtest/gtest-spi.h>
#include <vector>
#include "harness/ui_harness.h"
#include "res/uitest_ids.h"

namespace {

// Scripted modal dialogs and the procedures they drive. Each test first registers scripts with the
// harness and then makes a modal call, which returns only once a script has ended the window, so a
// missing or wrong order of registration shows up as a failure inside that call. While the window
// is up, its procedure writes what happened to a log: ChainProc to the shared g_events, PageProc
// to the SheetRecord its page was given. After the call returns, the test compares the log and the
// result with the expected sequence.
std::vector<std::string> g_events;

// One procedure for the chain: "Next" opens the next dialog modally and shows its answer; the
// last one asks for a user name (a message box when it is missing), a file and a colour.
INT_PTR CALLBACK ChainProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    // lp is the last argument of DialogBoxParamW, here the depth in the chain counted from 1. It
    // goes into DWLP_USER because later messages no longer carry it.
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrW(dlg, DWLP_USER, lp);
        g_events.push_back("open " + std::to_string(lp));
        return TRUE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    int depth = (int)GetWindowLongPtrW(dlg, DWLP_USER);
    switch (LOWORD(wp)) {
    case IDC_NEXT: {
        // The template ids of the chain must be consecutive: depth 1 opens IDD_CHAIN1 + 1, the
        // second dialog, and passes 2 as its depth. The call blocks until the inner dialog has
        // ended, so the answer below is final.
        INT_PTR r = DialogBoxParamW(GetModuleHandleW(NULL), MAKEINTRESOURCEW(IDD_CHAIN1 + depth), dlg, ChainProc,
                                    depth + 1);
        // Anything but IDOK reads as "Cancel", including the -1 of a dialog that was never
        // created; the test of the unscripted inner dialog relies on that.
        SetDlgItemTextW(dlg, IDC_EDIT, r == IDOK ? L"OK" : L"Cancel");
        return TRUE;
    }
    case IDC_BROWSE: {
        // The buffer is input as well as output: its text is the name the dialog starts with, so
        // it has to begin with a null character.
        WCHAR file[MAX_PATH] = {0};
        OPENFILENAMEW ofn = {};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = dlg;
        ofn.lpstrFile = file;
        // Counted in characters, not bytes, hence ARRAYSIZE rather than sizeof.
        ofn.nMaxFile = ARRAYSIZE(file);
        if (GetOpenFileNameW(&ofn))
            g_events.push_back("file " + ui::U8(file));
        return TRUE;
    }
    case IDC_PICK: {
        // ChooseColorW needs an array of 16 colours here, even when the caller has no use for
        // custom colours.
        COLORREF custom[16] = {0};
        CHOOSECOLORW cc = {};
        cc.lStructSize = sizeof cc;
        cc.hwndOwner = dlg;
        cc.lpCustColors = custom;
        if (ChooseColorW(&cc))
            g_events.push_back("colour " + std::to_string(cc.rgbResult));
        return TRUE;
    }
    case IDOK:
        // Only the third dialog insists on a name. Returning without EndDialog keeps it open, so a
        // script can fill in the field and click OK again; nothing is logged for the refused
        // click.
        if (depth == 3 && !GetWindowTextLengthW(GetDlgItem(dlg, IDC_EDIT))) {
            MessageBoxW(dlg, L"\x30E6\x30FC\x30B6\x30FC\x540D\x3092\x5165\x529B\x3057\x3066\x304F\x3060\x3055\x3044",
                        L"\x30E6\x30FC\x30B6\x30FC\x8A8D\x8A3C", MB_OK | MB_ICONWARNING);
            return TRUE;
        }
        // Logged before the dialog ends, and the inner dialogs end first, so a full chain gives
        // "ok 3", "ok 2", "ok 1".
        g_events.push_back("ok " + std::to_string(depth));
        EndDialog(dlg, IDOK);
        return TRUE;
    case IDCANCEL:
        // Cancelling leaves no event; tests see it only in the result of the modal call.
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

class Modal : public ui::Fixture {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        // g_events outlives a single test, so events of the test before would otherwise stand in
        // front of this one's.
        g_events.clear();
    }
};

TEST_F(Modal, ThreeDeepChainIsDrivenByItsScripts)
{
    std::vector<std::string> boxes;
    ui::OnDialog(IDD_CHAIN1, [](HWND dlg) {
        EXPECT_EQ("印刷設定", ui::WindowText(dlg));
        // The click returns only after the whole inner chain has closed, because the handler of
        // IDC_NEXT sits in its own modal call. That is why the answer can be read on the next
        // line.
        ui::Click(dlg, IDC_NEXT);
        EXPECT_EQ("OK", ui::ItemText(dlg, IDC_EDIT));
        ui::Click(dlg, IDOK);
    });
    ui::OnDialog(IDD_CHAIN2, [](HWND dlg) {
        ui::Click(dlg, IDC_NEXT);
        EXPECT_EQ("OK", ui::ItemText(dlg, IDC_EDIT));
        ui::Click(dlg, IDOK);
    });
    ui::OnDialog(IDD_CHAIN3, [](HWND dlg) {
        ui::Click(dlg, IDOK);   // no name yet: refused with a message box, the dialog stays
        EXPECT_TRUE(IsWindowVisible(dlg));
        ui::Click(dlg, IDC_BROWSE);
        ui::Click(dlg, IDC_PICK);
        // Fills the field the OK handler looks at for depth 3, so the second click on OK gets past
        // the check and ends the dialog.
        ui::SetItemText(dlg, IDC_EDIT, "山田 太郎");
        ui::SavePicture(dlg, "modal-chain-3");
        ui::Click(dlg, IDOK);
    });
    // Captures boxes by reference, which is sound because the script runs inside the modal call
    // below, while the vector is still in scope.
    ui::OnMessageBox([&](const std::string &text, const std::string &caption, UINT type) {
        boxes.push_back(caption + ": " + text);
        EXPECT_EQ((UINT)(MB_OK | MB_ICONWARNING), type);
        return IDOK;
    });
    ui::OnOpenFile([](OPENFILENAMEW *ofn) {
        // Bounded by the size the caller gave, so the copy ends with a null character and stays
        // inside the buffer.
        lstrcpynW(ofn->lpstrFile, L"Z:\\tmp\\users.csv", ofn->nMaxFile);
        return TRUE;
    });
    ui::OnChooseColor([](CHOOSECOLORW *cc) {
        // RGB puts red in the lowest byte: 0 + 128 * 256 + 255 * 65536 = 16744448, the number the
        // "colour" event carries.
        cc->rgbResult = RGB(0, 128, 255);
        return TRUE;
    });

    INT_PTR r = DialogBoxParamW(GetModuleHandleW(NULL), MAKEINTRESOURCEW(IDD_CHAIN1), NULL, ChainProc, 1);
    EXPECT_EQ(IDOK, r);
    // Opening runs outside in and closing inside out; the file and the colour fall between, while
    // the third dialog is up. The refused OK is missing here and shows in boxes instead.
    const std::vector<std::string> want = {"open 1", "open 2", "open 3", "file Z:\\tmp\\users.csv",
                                           "colour " + std::to_string(RGB(0, 128, 255)), "ok 3", "ok 2", "ok 1"};
    EXPECT_EQ(want, g_events);
    EXPECT_EQ(std::vector<std::string>{"ユーザー認証: ユーザー名を入力してください"}, boxes);
}

TEST_F(Modal, WindowWithoutScriptFailsTheTestAndIsCancelled)
{
    // A modal dialog nobody scripted is not shown; the failure names its template.
    INT_PTR r = 0;
    // The macro passes only if the statement gives exactly one non-fatal failure whose message
    // contains the text, so a second, unexpected failure is caught too. The statement may use the
    // local r, which the variant for fatal failures would not allow.
    EXPECT_NONFATAL_FAILURE(
        r = DialogBoxParamW(GetModuleHandleW(NULL), MAKEINTRESOURCEW(IDD_CHAIN2), NULL, ChainProc, 2),
        "no script for the dialog template 102");
    // -1 is what DialogBoxParamW returns when no dialog could be created, as opposed to IDCANCEL
    // from one that was.
    EXPECT_EQ(-1, r);

    // Deeper in a chain: the inner dialog is refused, the outer one carries on.
    ui::OnDialog(IDD_CHAIN1, [](HWND dlg) {
        ui::Click(dlg, IDC_NEXT);
        EXPECT_EQ("Cancel", ui::ItemText(dlg, IDC_EDIT));
        ui::Click(dlg, IDCANCEL);
    });
    // The one failure allowed is that of the inner dialog. The checks in the outer script count as
    // well, so they must pass for this to hold.
    EXPECT_NONFATAL_FAILURE(
        r = DialogBoxParamW(GetModuleHandleW(NULL), MAKEINTRESOURCEW(IDD_CHAIN1), NULL, ChainProc, 1),
        "dialog template 102");
    EXPECT_EQ(IDCANCEL, r);

    // A script that leaves its dialog open: the dialog is cancelled, the test fails.
    ui::OnDialog(IDD_CHAIN2, [](HWND) {});
    EXPECT_NONFATAL_FAILURE(
        r = DialogBoxParamW(GetModuleHandleW(NULL), MAKEINTRESOURCEW(IDD_CHAIN2), NULL, ChainProc, 2),
        "dialog template 102 left it open");
    // The dialog did exist this time, so the result is IDCANCEL and not the -1 of a refused
    // template.
    EXPECT_EQ(IDCANCEL, r);

    // A message box from code the harness does not answer for (reached through GetProcAddress):
    // it is a modal window without a script all the same.
    typedef int(WINAPI * MessageBoxFn)(HWND, LPCWSTR, LPCWSTR, UINT);
    // The address comes from user32's own exports and so goes past whatever answers a plain
    // MessageBoxW call. The step through void (*)(void) keeps compilers from warning about a cast
    // between unlike function types.
    MessageBoxFn box = (MessageBoxFn)(void (*)(void))GetProcAddress(GetModuleHandleW(L"user32.dll"), "MessageBoxW");
    EXPECT_NONFATAL_FAILURE(box(NULL, L"text", L"Unanswered", MB_OKCANCEL), "(\"Unanswered\")");
    EXPECT_NONFATAL_FAILURE(MessageBoxW(NULL, L"text", L"Answered", MB_OK), "no script for the message box");
}

TEST_F(Modal, TemplateShownFromMemoryKeepsItsId)
{
    // A dialog procedure that loads its template, changes a copy (as for another dialog font) and
    // shows the copy: the script of the template's id still answers it.
    int runs = 0;
    ui::OnDialog(IDD_CHAIN2, [&](HWND dlg) {
        runs++;
        EXPECT_EQ("詳細設定", ui::WindowText(dlg));
        ui::Click(dlg, IDCANCEL);
    });
    HMODULE self = GetModuleHandleW(NULL);
    // The cast makes RT_DIALOG a wide pointer, as FindResourceW wants, also in a build where the
    // macro yields the narrow type.
    HRSRC res = FindResourceW(self, MAKEINTRESOURCEW(IDD_CHAIN2), (LPCWSTR)RT_DIALOG);
    ASSERT_NE(nullptr, res);
    // Memory of a locked resource belongs to the module and stays valid while it is loaded, so
    // nothing is freed here.
    const BYTE *locked = (const BYTE *)LockResource(LoadResource(self, res));
    ASSERT_NE(nullptr, locked);
    // First the resource's own memory is shown, then the copy below, which has the same bytes at
    // another address.
    EXPECT_EQ(IDCANCEL, DialogBoxIndirectParamW(self, (LPCDLGTEMPLATEW)locked, NULL, ChainProc, 2));
    std::vector<BYTE> copy(locked, locked + SizeofResource(self, res));
    res = FindResourceW(self, MAKEINTRESOURCEW(IDD_CHAIN2), (LPCWSTR)RT_DIALOG);
    memcpy(copy.data(), LockResource(LoadResource(self, res)), copy.size());
    EXPECT_EQ(IDCANCEL, DialogBoxIndirectParamW(self, (LPCDLGTEMPLATEW)copy.data(), NULL, ChainProc, 2));
    // Once for the resource in place and once for the copy; a template that lost its id would not
    // have reached the script.
    EXPECT_EQ(2, runs);
}

// ---- a property sheet of two pages
struct SheetRecord {
    int copies = 1;
    bool duplex = false;
    int paper = 0;
    std::vector<std::string> log;
};

// A dialog procedure cannot return a notification's answer directly: it stores the answer in
// DWLP_MSGRESULT and returns TRUE so that it is used.
void SetResult(HWND page, LONG_PTR result) { SetWindowLongPtrW(page, DWLP_MSGRESULT, result); }

// Serves both pages and tells them apart by their controls: only the second has IDC_COMBO.
INT_PTR CALLBACK PageProc(HWND page, UINT msg, WPARAM, LPARAM lp)
{
    if (msg == WM_INITDIALOG) {
        // Unlike in a plain dialog, lp points to the page's PROPSHEETPAGEW, and the caller's own
        // value is the lParam inside it.
        const PROPSHEETPAGEW *psp = (const PROPSHEETPAGEW *)lp;
        SetWindowLongPtrW(page, DWLP_USER, psp->lParam);
        SheetRecord *rec = (SheetRecord *)psp->lParam;
        if (GetDlgItem(page, IDC_COMBO)) {
            // The position in this list is what rec->paper stores: 0 for A4, 1 for A3, 2 for the
            // last entry.
            for (LPCWSTR paper : {L"A4", L"A3", L"\x306F\x304C\x304D"})
                SendDlgItemMessageW(page, IDC_COMBO, CB_ADDSTRING, 0, (LPARAM)paper);
            SendDlgItemMessageW(page, IDC_COMBO, CB_SETCURSEL, (WPARAM)rec->paper, 0);
        } else {
            SetDlgItemInt(page, IDC_EDIT, (UINT)rec->copies, FALSE);
            CheckDlgButton(page, IDC_CHECK, rec->duplex ? BST_CHECKED : BST_UNCHECKED);
        }
        return TRUE;
    }
    if (msg != WM_NOTIFY)
        return FALSE;
    SheetRecord *rec = (SheetRecord *)GetWindowLongPtrW(page, DWLP_USER);
    bool first = GetDlgItem(page, IDC_COMBO) == NULL;
    std::string name = first ? "page 1" : "page 2";
    switch (((const NMHDR *)lp)->code) {
    case PSN_SETACTIVE:
        rec->log.push_back("activate " + name);
        SetResult(page, 0);
        return TRUE;
    case PSN_KILLACTIVE: {
        // Starts as TRUE, with copies as 1 on the second page, so that page passes the check below
        // without having a number field.
        BOOL ok = TRUE;
        UINT copies = first ? GetDlgItemInt(page, IDC_EDIT, &ok, FALSE) : 1;
        // An empty or non-numeric field clears ok; "0" converts but is below 1; 999 is the last
        // number accepted.
        bool refuse = !ok || copies < 1 || copies > 999;
        rec->log.push_back((refuse ? "refuse leaving " : "leave ") + name);
        if (refuse)
            MessageBoxW(page, L"1 - 999", L"\x90E8\x6570", MB_OK | MB_ICONWARNING);
        // TRUE keeps the sheet on this page, FALSE lets it go on.
        SetResult(page, refuse ? TRUE : FALSE);
        return TRUE;
    }
    // The number is not checked again here: the sheet sends PSN_KILLACTIVE to the active page
    // before applying, and page 1 had to pass the same check to be left.
    case PSN_APPLY:
        if (first) {
            rec->copies = (int)GetDlgItemInt(page, IDC_EDIT, NULL, FALSE);
            rec->duplex = IsDlgButtonChecked(page, IDC_CHECK) == BST_CHECKED;
        } else {
            rec->paper = (int)SendDlgItemMessageW(page, IDC_COMBO, CB_GETCURSEL, 0, 0);
        }
        rec->log.push_back("apply " + name);
        SetResult(page, PSNRET_NOERROR);
        return TRUE;
    }
    return FALSE;
}

int CurrentPage(HWND sheet)
{
    return (int)SendMessageW(sheet, PSM_HWNDTOINDEX, (WPARAM)SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0), 0);
}

class Sheets : public ui::Fixture {};

TEST_F(Sheets, TwoPagesThroughActivateRefusedLeaveAndApply)
{
    SheetRecord rec;
    PROPSHEETPAGEW pages[2] = {};
    for (int i = 0; i < 2; i++) {
        pages[i].dwSize = sizeof pages[i];
        pages[i].hInstance = GetModuleHandleW(NULL);
        // The two page templates need consecutive ids, since the second is IDD_PAGE1 + 1.
        pages[i].pszTemplate = MAKEINTRESOURCEW(IDD_PAGE1 + i);
        pages[i].pfnDlgProc = PageProc;
        pages[i].lParam = (LPARAM)&rec;
    }
    PROPSHEETHEADERW header = {};
    header.dwSize = sizeof header;
    // Makes the sheet read ppsp as an array of page structures; without the flag the same field is
    // taken as an array of page handles.
    header.dwFlags = PSH_PROPSHEETPAGE;
    header.hInstance = GetModuleHandleW(NULL);
    // Held in a variable so that the text outlives the assignment: header keeps only a pointer,
    // which PropertySheetW reads later.
    std::u16string caption = ui::W("プリンターのプロパティ");
    header.pszCaption = ui::WP(caption);
    header.nPages = 2;
    header.ppsp = pages;

    int boxes = 0;
    ui::OnMessageBox([&](const std::string &, const std::string &caption, UINT) {
        EXPECT_EQ("部数", caption);
        boxes++;
        return IDOK;
    });
    ui::OnDialog(ui::kPropertySheet, [&](HWND sheet) {
        EXPECT_EQ(0, CurrentPage(sheet));
        HWND page1 = (HWND)SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
        ui::SavePicture(sheet, "property-sheet-page-1");
        ui::SetItemText(page1, IDC_EDIT, "0");
        // Selecting page 2 sends PSN_KILLACTIVE to page 1 first, which finds 0 copies, shows the
        // message box and refuses.
        SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
        EXPECT_EQ(0, CurrentPage(sheet));   // refused: still on the first page
        ui::SetItemText(page1, IDC_EDIT, "3");
        ui::Click(page1, IDC_CHECK);
        SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
        // Fatal, since the handle fetched next would otherwise be page 1, which has no combo box.
        // It leaves only this script, not the test.
        ASSERT_EQ(1, CurrentPage(sheet));
        HWND page2 = (HWND)SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
        ui::SelectCombo(page2, IDC_COMBO, 2);
        ui::SavePicture(sheet, "property-sheet-page-2");
        // Applies while the sheet stays open; OK then applies again and closes it, so the log goes
        // on after the first "apply page 2".
        SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
        SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    });
    INT_PTR r = PropertySheetW(&header);
    EXPECT_GT(r, 0);
    EXPECT_EQ(1, boxes);
    EXPECT_EQ(3, rec.copies);
    EXPECT_TRUE(rec.duplex);
    EXPECT_EQ(2, rec.paper);
    // Guards the range of six and the index 6 below. Only these seven entries are compared, since
    // the later ones come from the second round that OK starts.
    ASSERT_GE(rec.log.size(), 7u);
    const std::vector<std::string> head(rec.log.begin(), rec.log.begin() + 6);
    const std::vector<std::string> want = {"activate page 1", "refuse leaving page 1", "leave page 1",
                                           "activate page 2", "leave page 2",         "apply page 1"};
    EXPECT_EQ(want, head) << "log: " << ::testing::PrintToString(rec.log);
    EXPECT_EQ("apply page 2", rec.log[6]);
}

}  // namespace
