// The Per Page Setting dialog (template 137), its preview and its sub-dialogs (138, 139, 153, 140,
// 141) under Wine, on the setting dialog fixture: entries reordered and added, the page-list
// refusal, Cancel byte for byte over lists and settings, the model without captions, the tab
// paper's count and gap, list names, caption details, and the tab drawing recorded in a metafile.
#include <string.h>
#include <functional>
#include <string>
#include <vector>
#include "dialog_ui.h"
#include "edit_rules.h"
#include "message_box.h"
#include "model_info.h"
#include "option_list.h"
#include "page_dialogs.h"
#include "per_page_dlgs.h"
#include "per_page_model.h"
#include "per_page_preview.h"
#include "setting_dialog.h"
#include "setting_dialog_fixture.h"
#include "ui_startup.h"
#include "user_registry.h"
#include "watermark_store.h"

namespace {

#define IDC_LIST_COMBO 1092
#define IDC_LIST_NAME 1095
#define IDC_ENTRIES 1539
#define IDC_UP 1612
#define IDC_ADD 1102
#define IDC_TAB_PAPER 1109
#define IDC_PUNCH 1107
#define IDC_STAPLE 1100
#define IDC_PAGES 1614
#define IDC_OPTION 1610
#define IDC_CAPTION 1146
#define IDC_CAPTION_DETAIL 1620

void SetWide(WCHAR *field, size_t cch, const char *utf8)
{
    std::u16string w = ui::W(utf8);
    memset(field, 0, cch * sizeof(WCHAR));
    memcpy(field, w.c_str(), std::min(w.size(), cch - 1) * sizeof(WCHAR));
}

void Choose(HWND dlg, int id, int index)
{
    ui::SelectCombo(dlg, id, index);
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), (LPARAM)GetDlgItem(dlg, id));
}

int ComboIndexOfData(HWND dlg, int id, INT32 optionId)
{
    LRESULT n = SendDlgItemMessageW(dlg, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; i++) {
        LRESULT data = SendDlgItemMessageW(dlg, id, CB_GETITEMDATA, (WPARAM)i, 0);
        if (data && data != CB_ERR && ((const OptionEntry *)data)->nId == optionId)
            return (int)i;
    }
    return -1;
}

void SelectRow(HWND dlg, int row)
{
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendDlgItemMessageW(dlg, IDC_ENTRIES, LVM_SETITEMSTATE, (WPARAM)row, (LPARAM)&item);
}

std::string Cell(HWND dlg, int row, int column)
{
    WCHAR text[200] = {};
    ListViewCellText(GetDlgItem(dlg, IDC_ENTRIES), row, column, text, 200);
    return ui::U8(text);
}

int Columns(HWND dlg)
{
    HWND header = (HWND)SendDlgItemMessageW(dlg, IDC_ENTRIES, LVM_GETHEADER, 0, 0);
    return (int)SendMessageW(header, HDM_GETITEMCOUNT, 0, 0);
}

std::string MessageText(int slot, int extra)
{
    WCHAR a[300] = {}, b[300] = {};
    GetMessageStrText(slot, a, 300);
    GetMessageStrText(extra, b, 300);
    return ui::U8(a) + ui::U8(b);
}

class PerPageDialog : public SettingDialogTest {
protected:
    void SetUp() override
    {
        SettingDialogTest::SetUp();
        for (int i = 0; i < INTER_SHEET_LISTS; i++) {
            InterSheetListRec empty = {};
            Work().pInterSheetLists[i] = CopyInterSheetList(&empty);
            InitInterSheetList(Work().pInterSheetLists[i], i + 1);
            Work().pInterSheetLists[i]->TabPaper.nNumberOfTab = 5;
        }
        Oem().CoverMFP.nPerPageList = 1;
    }
    void TearDown() override
    {
        for (int i = 0; i < INTER_SHEET_LISTS; i++) {
            FreeInterSheetList(Work().pInterSheetLists[i]);
            Work().pInterSheetLists[i] = NULL;
        }
        SettingDialogTest::TearDown();
    }
    InterSheetListRec *List(int i) { return Work().pInterSheetLists[i]; }
    // A tab-paper entry of list i on the given pages, appended.
    void AddEntry(int list, const char *pages, INT32 tab = 1, const char *caption = "")
    {
        InterSheetListRec *rec = List(list);
        PerPageEntry *grown = (PerPageEntry *)GlobalAlloc(GPTR, (rec->ISPerPageNum + 1) * sizeof(PerPageEntry));
        if (rec->ISPerPageNum)
            memcpy(grown, rec->pEntries, rec->ISPerPageNum * sizeof(PerPageEntry));
        PerPageEntry &e = grown[rec->ISPerPageNum];
        e = DefaultPerPageEntry;
        e.nPrintType = 1;
        SetWide(e.szPageNumber, ARRAYSIZE(e.szPageNumber), pages);
        SetWide(e.TabText.szText, ARRAYSIZE(e.TabText.szText), caption);
        e.fgUseTabPaper = tab;
        e.nIndex = (INT32)rec->ISPerPageNum + 1;
        GlobalFree(rec->pEntries);
        rec->pEntries = grown;
        rec->ISPerPageNum++;
    }
    // Every sheet list as bytes: head without the pointer, then the entries.
    std::vector<BYTE> ListBytes()
    {
        std::vector<BYTE> out;
        for (int i = 0; i < INTER_SHEET_LISTS; i++) {
            InterSheetListRec head = *List(i);
            head.pEntries = NULL;
            out.insert(out.end(), (BYTE *)&head, (BYTE *)(&head + 1));
            out.insert(out.end(), (BYTE *)List(i)->pEntries, (BYTE *)(List(i)->pEntries + List(i)->ISPerPageNum));
        }
        return out;
    }
    // Opens 137, runs `script`, closes with `end`.
    INT_PTR Run(std::function<void(HWND)> script, int end = IDOK)
    {
        return Open(IDD_PER_PAGE_SETTING, Dlg_PerPageSettingProc, [&](HWND dlg) {
            script(dlg);
            ui::Click(dlg, end);
        });
    }
};

// Up on the second entry swaps the two entries in the list and in the rows; their caption
// positions go with them. OK writes the new order back numbered by rows.
TEST_F(PerPageDialog, UpSwapsEntriesAndPositions)
{
    AddEntry(0, "2", 1, "Intro");
    AddEntry(0, "5", 1, "Results");
    EXPECT_EQ(IDOK, Run([&](HWND dlg) {
        int cols = Columns(dlg);
        ASSERT_EQ(cols, 9);
        EXPECT_EQ(Cell(dlg, 1, 0), "2");
        EXPECT_EQ(Cell(dlg, 1, cols - 1), "*1/5");
        EXPECT_EQ(Cell(dlg, 2, cols - 1), "*2/5");
        ui::SavePicture(dlg, "q4-per-page-137-general");
        SelectRow(dlg, 2);
        ui::SavePicture(dlg, "q4-per-page-137-tab");
        ui::Click(dlg, IDC_UP);
        EXPECT_EQ(Cell(dlg, 1, 0), "5");
        EXPECT_EQ(Cell(dlg, 1, cols - 2), "Results");
        EXPECT_EQ(Cell(dlg, 1, cols - 1), "*2/5");
        EXPECT_EQ(Cell(dlg, 2, 0), "2");
        EXPECT_EQ(Cell(dlg, 2, cols - 1), "*1/5");
        EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_ENTRIES, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 1);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_UP)));
    }));
    ASSERT_EQ(List(0)->ISPerPageNum, 2u);
    EXPECT_EQ(ui::U8(List(0)->pEntries[0].szPageNumber), "5");
    EXPECT_EQ(List(0)->pEntries[0].nIndex, 1);
    EXPECT_EQ(ui::U8(List(0)->pEntries[1].szPageNumber), "2");
    EXPECT_EQ(List(0)->pEntries[1].nIndex, 2);
}

// Adding while the new entry's page list is still empty is refused with messages 3 and 131, and
// that entry stays selected.
TEST_F(PerPageDialog, AddWithEmptyPageListRefused)
{
    std::vector<std::string> boxes;
    ui::OnMessageBox([&](const std::string &text, const std::string &, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    EXPECT_EQ(IDCANCEL, Run([&](HWND dlg) {
        ui::Click(dlg, IDC_ADD);
        EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_ENTRIES, LVM_GETITEMCOUNT, 0, 0), 3);
        EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_ENTRIES, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 1);
        EXPECT_TRUE(boxes.empty());
        ui::Click(dlg, IDC_ADD);
        EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_ENTRIES, LVM_GETITEMCOUNT, 0, 0), 3);
        EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_ENTRIES, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 1);
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_PAGES));
        // With a page list the next Add goes ahead.
        ui::SetItemText(dlg, IDC_PAGES, "3");
        EXPECT_EQ(Cell(dlg, 1, 0), "3");
        ui::Click(dlg, IDC_ADD);
        EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_ENTRIES, LVM_GETITEMCOUNT, 0, 0), 4);
    }, IDCANCEL));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], MessageText(3, 131));
    EXPECT_EQ(List(0)->ISPerPageNum, 0u);
}

// Leaving an entry whose page list was emptied is refused with the warning and the focus on the
// page field; the selection stays on that entry.
TEST_F(PerPageDialog, RowChangeRefusedForEmptyPageList)
{
    AddEntry(0, "2", 0);
    AddEntry(0, "4", 0);
    int warnings = 0;
    ui::OnMessageBox([&](const std::string &text, const std::string &, UINT) {
        warnings += text == MessageText(3, 131);
        return IDOK;
    });
    Run([&](HWND dlg) {
        SelectRow(dlg, 1);
        ui::SetItemText(dlg, IDC_PAGES, "");
        SelectRow(dlg, 2);
        EXPECT_EQ(warnings, 1);
        EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_ENTRIES, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 1);
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_PAGES));
        // The change right after a refusal is refused too; the next one is judged afresh.
        ui::SetItemText(dlg, IDC_PAGES, "3");
        SelectRow(dlg, 2);
        EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_ENTRIES, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 1);
        SelectRow(dlg, 2);
        EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_ENTRIES, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 2);
    }, IDCANCEL);
}

// Cancel after choosing another list, a Punch Setting change and an added entry leaves every
// sheet list and the settings record byte for byte as they were.
TEST_F(PerPageDialog, CancelRestoresListsAndSettings)
{
    AddEntry(0, "4", 0);
    AddEntry(1, "7", 0);
    std::vector<BYTE> before = ListBytes();
    BYTE punchBefore = Oem().nPunchNum;
    int punchChoices = 0;
    ui::OnDialog(IDD_PER_PAGE_PUNCH, [&](HWND punch) {
        punchChoices = (int)SendDlgItemMessageW(punch, 1050, CB_GETCOUNT, 0, 0);
        ui::SavePicture(punch, "q4-per-page-139-punch");
        LRESULT at = SendDlgItemMessageW(punch, 1050, CB_GETCURSEL, 0, 0);
        Choose(punch, 1050, at == 1 ? 0 : 1);
        ui::Click(punch, IDOK);
    });
    EXPECT_EQ(IDCANCEL, Run([&](HWND dlg) {
        Choose(dlg, IDC_LIST_COMBO, 1);
        EXPECT_EQ(Oem().CoverMFP.nPerPageList, 2);
        EXPECT_EQ(Cell(dlg, 1, 0), "7");
        ui::Click(dlg, IDC_PUNCH);
        SelectRow(dlg, 1);
        ui::Click(dlg, IDC_ADD);
        EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_ENTRIES, LVM_GETITEMCOUNT, 0, 0), 4);
    }, IDCANCEL));
    EXPECT_GE(punchChoices, 2);
    EXPECT_EQ(Oem().nPunchNum, punchBefore);
    EXPECT_EQ(0, ChangedBytes());
    EXPECT_TRUE(ListBytes() == before);
}

// A model without captions: no caption field, no Caption Detail button, no caption column, and
// the page field takes 20 characters.
TEST_F(PerPageDialog, ModelWithoutCaptions)
{
    DWORD saved = g_pModelInfo->PPS_TabPaper;
    g_pModelInfo->PPS_TabPaper = 0;
    // The sample's input rule for the page field would set its own limit.
    EditRuleKey *pages = EditRuleKeys;
    while (pages->editId && pages->editId != IDC_PAGES)
        pages++;
    EditRule *rule = pages->rule;
    pages->rule = NULL;
    Run([&](HWND dlg) {
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_CAPTION)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_CAPTION_DETAIL)));
        EXPECT_EQ(Columns(dlg), 8);
        EXPECT_EQ(SendDlgItemMessageW(dlg, IDC_PAGES, EM_GETLIMITTEXT, 0, 0), 20);
    });
    g_pModelInfo->PPS_TabPaper = saved;
    pages->rule = rule;
}

// Index Paper Settings: a new tab count sets every tab sheet back to continuing; paper 1 with 12
// tabs holds the gap at 17; Cancel puts the TabPaper block back.
TEST_F(PerPageDialog, TabPaperCountAndGap)
{
    AddEntry(0, "2", 1);
    AddEntry(0, "6", 1);
    List(0)->pEntries[0].TabText.nTabPos = 3;
    List(0)->TabPaper.nGap = 20;
    const TabPaperEntry *paper1 = FindTabPaperSize(1);
    ASSERT_NE(paper1, nullptr) << "the sample model has no tab paper of id 1";
    List(0)->TabPaper.nPaperSize = 1;
    List(0)->TabPaper.sizPaper.cx = paper1->nWidth;
    List(0)->TabPaper.sizPaper.cy = paper1->nLength;
    List(0)->TabPaper.ofsHorzTab = paper1->nTabOffset;
    TabPaperInfo opened = List(0)->TabPaper;
    ui::OnDialog(IDD_TAB_PAPER_SETTINGS, [&](HWND tp) {
        ui::SavePicture(tp, "q4-per-page-140-tab-paper");
        Choose(tp, 1002, ComboIndexOfData(tp, 1002, 3));
        ui::Click(tp, IDCANCEL);
    });
    Run([&](HWND dlg) { ui::Click(dlg, IDC_TAB_PAPER); });
    EXPECT_EQ(0, memcmp(&List(0)->TabPaper, &opened, sizeof opened));

    ui::OnDialog(IDD_TAB_PAPER_SETTINGS, [&](HWND tp) {
        Choose(tp, 1002, ComboIndexOfData(tp, 1002, 12));
        EXPECT_EQ(ui::ItemText(tp, 1654), "17");
        ui::SavePicture(tp, "q4-per-page-140-twelve-tabs");
        ui::Click(tp, IDOK);
    });
    Run([&](HWND dlg) {
        ui::Click(dlg, IDC_TAB_PAPER);
        int cols = Columns(dlg);
        EXPECT_EQ(Cell(dlg, 1, cols - 1), "*1/12");
        EXPECT_EQ(Cell(dlg, 2, cols - 1), "*2/12");
    });
    EXPECT_EQ(List(0)->TabPaper.nNumberOfTab, 12);
    EXPECT_EQ(List(0)->TabPaper.nGap, 17);
    EXPECT_EQ(List(0)->pEntries[0].TabText.nTabPos, 0);
}

// List Name Edit: another list's name is refused with messages 4 and 170 naming it; the list's
// own name is accepted.
TEST_F(PerPageDialog, ListNameMustBeUnique)
{
    SetWide(List(4)->InterSheetListName, INTER_SHEET_NAME_CHARS, "Quarterly");
    SetWide(List(1)->InterSheetListName, INTER_SHEET_NAME_CHARS, "Monthly");
    Oem().CoverMFP.nPerPageList = 2;
    int boxes = 0;
    ui::OnShownMessageBox([&](HWND box) {
        boxes++;
        EXPECT_EQ("入力内容の確認", ui::WindowText(box));
        EXPECT_EQ("同じ名前がすでに使われています。 \nリスト「Quarterly」はすでにあります。別の名前を入力してください。",
                  ui::BoxText(box));
        EXPECT_TRUE(ui::SavePicture(box, "q4-per-page-138-name-taken"));
        ui::Click(box, IDOK);
    });
    bool sawOpen = false;
    ui::OnDialog(IDD_PER_PAGE_LIST_NAME, [&](HWND name) {
        sawOpen = true;
        EXPECT_EQ(ui::ItemText(name, 1626), "Monthly");
        ui::SavePicture(name, "q4-per-page-138-list-name");
        ui::SetItemText(name, 1626, "Quarterly");
        ui::Click(name, IDOK);
        EXPECT_TRUE(IsWindowVisible(name));
        EXPECT_EQ(GetFocus(), GetDlgItem(name, 1626));
        ui::SetItemText(name, 1626, "Monthly");
        ui::Click(name, IDOK);
    });
    Run([&](HWND dlg) { ui::Click(dlg, IDC_LIST_NAME); });
    EXPECT_TRUE(sawOpen);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(ui::U8(List(1)->InterSheetListName), "Monthly");
}

// Index Paper Setting and Caption Detail: a value outside its range at OK names the field and its
// limits, and the dialog stays open on that field.
TEST_F(PerPageDialog, IndexPaperAndCaptionRangeMessages)
{
    AddEntry(0, "3", 1, "Chapter");
    std::vector<std::string> texts;
    const char *picture = "q4-per-page-140-range-message";
    ui::OnShownMessageBox([&](HWND box) {
        EXPECT_EQ("入力内容の確認", ui::WindowText(box));
        texts.push_back(ui::BoxText(box));
        EXPECT_TRUE(ui::SavePicture(box, picture));
        ui::Click(box, IDOK);
    });
    ui::OnDialog(IDD_TAB_PAPER_SETTINGS, [&](HWND tp) {
        ui::SetItemText(tp, 1645, "60");
        ui::Click(tp, IDOK);
        EXPECT_TRUE(IsWindowVisible(tp));
        EXPECT_EQ(GetFocus(), GetDlgItem(tp, 1645));
        ui::Click(tp, IDCANCEL);
    });
    Run([&](HWND dlg) { ui::Click(dlg, IDC_TAB_PAPER); });
    picture = "q4-per-page-141-range-message";
    ui::OnDialog(IDD_TAB_TEXT_DETAILS, [&](HWND tt) {
        ui::SetItemText(tt, 1672, "40");
        ui::Click(tt, IDOK);
        EXPECT_TRUE(IsWindowVisible(tt));
        EXPECT_EQ(GetFocus(), GetDlgItem(tt, 1672));
        ui::Click(tt, IDCANCEL);
    });
    Run([&](HWND dlg) {
        SelectRow(dlg, 1);
        ui::Click(dlg, IDC_CAPTION_DETAIL);
    });
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "入力された値が範囲外です。\n\n上の余白は 0 ～ 50 mm の範囲で入力してください。");
    EXPECT_EQ(texts[1], "入力された値が範囲外です。\n\n文字のサイズは 8 ～ 32 ポイントの範囲で入力してください。");
}

// Caption Detail: an English model offers two directions; a tab position above the list's count
// is reset to continuing; Cancel puts the TabText block back.
TEST_F(PerPageDialog, CaptionDetail)
{
    AddEntry(0, "3", 1, "Chapter");
    List(0)->pEntries[0].TabText.nTabPos = 7;
    DWORD language = g_pModelInfo->LanguageId;
    g_pModelInfo->LanguageId = 9;
    BYTE before[478];
    ui::OnDialog(IDD_TAB_TEXT_DETAILS, [&](HWND tt) {
        // The dialog edits the working list the Per Page Setting dialog published.
        PerPageEntry &e = Work().pPerPageWorkLists[Work().nPerPageCurrentList]->pEntries[0];
        EXPECT_EQ(SendDlgItemMessageW(tt, 1664, CB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(e.TabText.nTabPos, 0);
        memcpy(before, &e.TabText, sizeof before);
        ui::SavePicture(tt, "q4-per-page-141-caption-detail");
        Choose(tt, 1664, 1);
        ui::SetItemText(tt, 1672, "20");
        EXPECT_EQ(e.TabText.dwSize, 20u);
        EXPECT_EQ(e.TabText.nOrient, 1);
        ui::Click(tt, IDCANCEL);
    });
    Run([&](HWND dlg) {
        SelectRow(dlg, 1);
        ui::Click(dlg, IDC_CAPTION_DETAIL);
    });
    g_pModelInfo->LanguageId = language;
    EXPECT_EQ(0, memcmp(before, &List(0)->pEntries[0].TabText, sizeof before));
}

// The sheet's face list that the Overlay page made stays for the Watermark Setting dialog after
// Caption Detail closes; a list Caption Detail made for itself goes with it.
TEST_F(PerPageDialog, CaptionDetailKeepsTheSheetsFaceList)
{
    AddEntry(0, "3", 1, "Chapter");
    FontNameList *sheetFaces = CreateFontNameList();
    LOGFONTW lf = {};
    lstrcpynW(lf.lfFaceName, L"Sheet Face", LF_FACESIZE);
    ASSERT_TRUE(AddFontName(sheetFaces, L"Sheet Face", &lf));
    for (FontNameList *given : {sheetFaces, (FontNameList *)NULL}) {
        Work().pFontNameList = given;
        ui::OnDialog(IDD_TAB_TEXT_DETAILS, [&](HWND tt) {
            LRESULT found = SendDlgItemMessageW(tt, 1669, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)L"Sheet Face");
            EXPECT_EQ(given != NULL, found >= 0);
            EXPECT_TRUE(Work().pFontNameList != NULL);
            ui::Click(tt, IDOK);
        });
        Run([&](HWND dlg) {
            SelectRow(dlg, 1);
            ui::Click(dlg, IDC_CAPTION_DETAIL);
        });
        EXPECT_EQ(given, Work().pFontNameList);
    }
    FreeFontNameList(sheetFaces);
}

// Caption Detail on a list without entries has nothing to edit and ends at once with Cancel.
TEST_F(PerPageDialog, CaptionDetailWithoutEntries)
{
    bool shown = false;
    ui::OnDialog(IDD_TAB_TEXT_DETAILS, [&](HWND tt) {
        shown = true;
        ui::Click(tt, IDCANCEL);
    });
    Run([&](HWND dlg) {
        PageContext *context = Context();
        Work().nPerPageCurrentList = 0;
        Work().pPerPageWorkLists[0] = List(0);
        EXPECT_EQ(IDCANCEL, MyDialogBox(g_hDlgResInst, dlg, IDD_TAB_TEXT_DETAILS, Dlg_TabTextDetailsProc,
                                        (LPARAM)context));
        Work().pPerPageWorkLists[0] = NULL;
    });
    EXPECT_FALSE(shown);
}

// Staple Setting as the sheet opens it (pictured); Default takes the default record's mode.
TEST_F(PerPageDialog, StapleSettingDefault)
{
    ui::OnDialog(IDD_PER_PAGE_STAPLE, [&](HWND st) {
        ui::SavePicture(st, "q4-per-page-153-staple");
        ui::Click(st, IDC_SETTING_DEFAULT);
        EXPECT_EQ(Oem().nStapleMode, GetDefaultOEMDevPtr(Context())->nStapleMode);
        ui::Click(st, IDOK);
    });
    Run([&](HWND dlg) { ui::Click(dlg, IDC_STAPLE); });
}

// ---- the tab drawing, recorded in an enhanced metafile

struct Recorded {
    int polygons = 0, texts = 0;
    std::vector<std::string> faces;
    std::vector<POINTL> outline;
};

int CALLBACK Record(HDC, HANDLETABLE *, const ENHMETARECORD *rec, int, LPARAM data)
{
    Recorded *r = (Recorded *)data;
    if (rec->iType == EMR_POLYGON16 || rec->iType == EMR_POLYGON) {
        r->polygons++;
        if (rec->iType == EMR_POLYGON16) {
            const EMRPOLYGON16 *p = (const EMRPOLYGON16 *)rec;
            for (DWORD i = 0; i < p->cpts; i++)
                r->outline.push_back(POINTL{p->apts[i].x, p->apts[i].y});
        } else {
            const EMRPOLYGON *p = (const EMRPOLYGON *)rec;
            for (DWORD i = 0; i < p->cptl; i++)
                r->outline.push_back(p->aptl[i]);
        }
    } else if (rec->iType == EMR_EXTTEXTOUTW) {
        r->texts++;
    } else if (rec->iType == EMR_EXTCREATEFONTINDIRECTW) {
        r->faces.push_back(ui::U8(((const EMREXTCREATEFONTINDIRECTW *)rec)->elfw.elfLogFont.lfFaceName));
    }
    return 1;
}

Recorded DrawRecorded(const PerPageEntry &entry, const TabPaperInfo &paper, INT32 length, RECT rc)
{
    HDC screen = GetDC(NULL);
    HDC dc = CreateEnhMetaFileW(screen, NULL, NULL, NULL);
    DrawTabSheet(dc, NULL, &entry, &paper, &entry, &rc, 2100, length);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    ReleaseDC(NULL, screen);
    Recorded r;
    EnumEnhMetaFile(NULL, emf, Record, &r, NULL);
    DeleteEnhMetaFile(emf);
    return r;
}

TEST_F(PerPageDialog, TabDrawingRecorded)
{
    PerPageEntry e = DefaultPerPageEntry;
    SetWide(e.TabText.szText, ARRAYSIZE(e.TabText.szText), "A\r\n\r\nB");
    SetWide(e.TabText.szFontName, ARRAYSIZE(e.TabText.szFontName), "Arial");
    TabPaperInfo paper = {9, {2100, 2970}, 1860, 5, 34, 34, 10, 0};
    RECT rc = {105, 3, 186, 160};
    Recorded r = DrawRecorded(e, paper, 2970, rc);
    EXPECT_EQ(r.polygons, 1);
    EXPECT_EQ(r.texts, 2);
    ASSERT_EQ(r.outline.size(), 8u);
    // The tab with its ends and spaces stays within 0.9 of the rectangle's height.
    EXPECT_LE(r.outline[1].y - r.outline[0].y, rc.bottom - rc.top);
    EXPECT_LE(r.outline[4].y - r.outline[5].y, (LONG)((rc.bottom - rc.top) * 0.9f));
    ASSERT_FALSE(r.faces.empty());
    EXPECT_EQ(r.faces.back(), "Arial");

    e.TabText.nOrient = 2;
    r = DrawRecorded(e, paper, 2970, rc);
    ASSERT_FALSE(r.faces.empty());
    EXPECT_EQ(r.faces.back(), "@Arial");

    paper.nNumberOfTab = 0;
    r = DrawRecorded(e, paper, 2970, rc);
    EXPECT_EQ(r.polygons, 0);
    EXPECT_EQ(r.texts, 0);
}

}  // namespace
