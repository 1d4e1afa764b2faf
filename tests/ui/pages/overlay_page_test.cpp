// The Overlay page (template 104) of TQDRLAVU.DLL's export in a sheet of the test, under Wine:
// the device's header/footer entries and stamp states read at each activation from the simulated
// device, the watermark list's edit rights and Default, the sheet's TrueType faces, and the
// pages of a form-file model and of a device-form model. Pictured.
#include <windows.h>
#include <string.h>
#include <prsht.h>
#include <set>
#include <string>
#include <vector>
#include "form_header.h"
#include "form_list.h"
#include "harness/test_printer.h"
#include "option_tables.h"
#include "setting_dialog_fixture.h"
#include "ui_startup.h"
#include "watermark_store.h"

namespace {

typedef BOOL(WINAPI *SetScenarioFn)(LPCSTR, DWORD *);

#define PAGE_TEMPLATE 104
#define IDC_WATERMARK 1208
#define IDC_WATERMARK_LIST 1280
#define IDC_WATERMARK_EDIT 1255
#define IDC_OVERLAY 1205
#define IDC_FORM_LIST 1326
#define IDC_CREATE_FORM 1276
#define IDC_COPY_PROTECT 1164
#define IDC_COPY_PROTECT_MARK 2191
#define IDC_HEADER_FOOTER 1202
#define IDC_HEADER_FOOTER_SETTING 2116

bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
bool Visible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }
// A stop or information mark is put out of sight by giving it no size.
bool MarkShown(HWND dlg, int id)
{
    RECT box = {};
    GetWindowRect(GetDlgItem(dlg, id), &box);
    return Visible(dlg, id) && Enabled(dlg, id) && box.right > box.left;
}

std::string ListText(HWND page, int id, int index)
{
    WCHAR text[300] = {};
    SendDlgItemMessageW(page, id, LB_GETTEXT, (WPARAM)index, (LPARAM)text);
    return ui::U8(text);
}

WMInfo Record(const char *key, const char16_t *title)
{
    WMInfo wm = {};
    lstrcpynA(wm.szKey, key, sizeof wm.szKey);
    lstrcpynW(wm.szWmkTitle, (LPCWSTR)title, ARRAYSIZE(wm.szWmkTitle));
    lstrcpynW(wm.szWmkStr, (LPCWSTR)title, ARRAYSIZE(wm.szWmkStr));
    return wm;
}

template <typename T> T *LocalCopy(const std::vector<T> &items)
{
    T *block = (T *)LocalAlloc(LPTR, (items.size() + 1) * sizeof(T));
    if (block && !items.empty())
        memcpy(block, items.data(), items.size() * sizeof(T));
    return block;
}

// Every face the display's families offer as TrueType and not as a device font.
int CALLBACK CollectFace(const LOGFONTW *lf, const TEXTMETRICW *, DWORD type, LPARAM lParam)
{
    if ((type & TRUETYPE_FONTTYPE) && !(type & DEVICE_FONTTYPE))
        ((std::set<std::string> *)lParam)->insert(ui::U8(((const ENUMLOGFONTW *)lf)->elfFullName));
    return 1;
}

class OverlayPage : public SettingDialogTest {
protected:
    std::vector<HWND> sheets_;
    std::vector<std::u16string> files_;
    HANDLE printer_ = NULL;

    void TearDown() override
    {
        for (HWND sheet : sheets_)
            if (IsWindow(sheet))
                DestroyWindow(sheet);
        ui::Pump();
        for (const std::u16string &file : files_)
            DeleteFileW(ui::WP(file));
        if (printer_) {
            Context()->pHost->hPrinter = NULL;
            ClosePrinter(printer_);
        }
        SettingDialogTest::TearDown();
    }
    HWND OpenPage()
    {
        DLGPROC proc = (DLGPROC)(void *)GetProcAddress(GetModuleHandleW(ui::WP(JoinPath(dir_, u"TQDRLAVU.DLL"))),
                                                       "Prc_DocWOProc");
        EXPECT_NE(proc, nullptr);
        if (!proc)
            return NULL;
        PROPSHEETPAGEW page = {};
        page.dwSize = sizeof page;
        page.hInstance = g_hDlgResInst;
        page.pszTemplate = MAKEINTRESOURCEW(PAGE_TEMPLATE);
        page.pfnDlgProc = proc;
        page.lParam = (LPARAM)Context()->pHost;
        PROPSHEETHEADERW header = {};
        header.dwSize = sizeof header;
        header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS;
        header.hInstance = g_hDlgResInst;
        header.pszCaption = L"Overlay";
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
    // The page brought to the front again: the device is read anew.
    void Reactivate(HWND page)
    {
        ui::Notify(page, 0, PSN_SETACTIVE);
        // As the sheet shows the page again: everything painted anew.
        RedrawWindow(page, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ui::Pump();
    }
    // A printer of the copied driver that the user may not administer, as the sheet's.
    void UseNoAdminPrinter()
    {
        ui::TestPrinter setup;
        setup.name = L"Overlay No Admin";
        setup.driverDir = dir_;
        setup.denyAdminister = TRUE;
        printer_ = ui::AddTestPrinter(setup);
        ASSERT_NE(printer_, nullptr);
        Context()->pHost->hPrinter = printer_;
    }
    void Device(const std::string &lines)
    {
        DeviceOption &options = *GetDevOptionPtr(Context());
        options.DestCustomize = 2;
        lstrcpynW(options.IPAddress, L"10.1.2.3", 63);
        SetScenarioFn set = (SetScenarioFn)(void *)GetProcAddress(g_hDevLib, "SimDevice_SetScenario");
        ASSERT_NE(set, nullptr);
        DWORD bad = 0;
        std::string text = "connection = network\naddress = 10.1.2.3\nws-auth-type = None\nws-flag = 1\n" + lines;
        ASSERT_TRUE(set(text.c_str(), &bad)) << "line " << bad;
    }
    // The sheet's watermark lists: the six built-ins and `own` printer-wide, `mine` per user, in
    // that order.
    void UseWatermarks(const std::vector<WMInfo> &own, const std::vector<WMInfo> &mine)
    {
        std::vector<WMInfo> pub(g_BuiltinWatermarks, g_BuiltinWatermarks + WM_BUILTIN_COUNT);
        pub.insert(pub.end(), own.begin(), own.end());
        std::vector<WMOrder> order;
        for (const WMInfo &wm : pub) {
            order.emplace_back();
            WmMakeOrderEntry(&order.back(), &wm, TRUE);
        }
        for (const WMInfo &wm : mine) {
            order.emplace_back();
            WmMakeOrderEntry(&order.back(), &wm, FALSE);
        }
        Work().pPublicWm = LocalCopy(pub);
        Work().cPublicWm = (DWORD)pub.size();
        Work().pUserWm = LocalCopy(mine);
        Work().cUserWm = (DWORD)mine.size();
        Work().pWmOrder = LocalCopy(order);
        Work().cWmOrder = (DWORD)order.size();
    }
    // A valid form file in the temporary folder; `ansi` empty leaves the wide name.
    std::u16string FormFile(const char16_t *name, const char *ansi, const char16_t *wide)
    {
        WCHAR temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        std::u16string path = (const char16_t *)temp;
        path += name;
        OvlFormHeader header = {};
        memcpy(header.achMagic, FORM_MAGIC, 4);
        header.wVersion = 2;
        header.wHeaderSize = FORM_HEADER_V2_SIZE;
        lstrcpynA(header.szFormName, ansi, FORM_NAME_BYTES);
        lstrcpynW(header.szFormNameW, (LPCWSTR)wide, FORM_NAME_BYTES);
        header.nPaperWidth = 2100;
        header.nPaperLength = 2970;
        HANDLE file = CreateFileW(ui::WP(path), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        DWORD put = 0;
        WriteFile(file, &header, sizeof header, &put, NULL);
        CloseHandle(file);
        files_.push_back(path);
        return path;
    }
    // The sheet's form list: two form files.
    void UseTwoForms()
    {
        OvlFormFileList *list = (OvlFormFileList *)LocalAlloc(LPTR, sizeof(OvlFormFileList));
        ASSERT_NE(list, nullptr);
        ASSERT_NE(OvlAddFormFile(ui::WP(FormFile(u"invoice.zfo", "Invoice", u"")), list), nullptr);
        ASSERT_NE(OvlAddFormFile(ui::WP(FormFile(u"estimate.zfo", "", u"見積書")), list), nullptr);
        Work().pOvlFormList = list;
    }
    // The header/footer combo's item: its name and whether the device named it.
    std::pair<std::string, int> StampItem(HWND page, int index)
    {
        LRESULT data = SendDlgItemMessageW(page, IDC_HEADER_FOOTER_SETTING, CB_GETITEMDATA, (WPARAM)index, 0);
        if (!data || data == CB_ERR)
            return {"", -1};
        const BYTE *entry = (const BYTE *)data;
        WCHAR name[64] = {};
        GetOptionEntryName(entry, OPTION_ENTRY_SERVER, name, ARRAYSIZE(name));
        return {ui::U8(name), entry[OPTION_ENTRY_SERVER - 1]};
    }
    void Pick(HWND page, int id, int index)
    {
        SendDlgItemMessageW(page, id, LB_SETCURSEL, (WPARAM)index, 0);
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), (LPARAM)GetDlgItem(page, id));
    }
};

// The device's own header/footer entries show under their device names, and the device's copy
// protect shows its mark; a later activation whose device reports no entry and no copy protect
// brings the description's names back and hides the mark.
TEST_F(OverlayPage, DeviceEntriesAndStampStatesAtEachActivation)
{
    Device("ws-permanent 5 0 = i16:2\n"
           "ws-permanent 5 4 = On\n"
           "ws-permanent 5 38 = Floor 3\n"
           "ws-permanent 5 1004 = On\n"
           "ws-permanent 5 1038 = Lobby\n"
           "ws-permanent 4 1088 = On\n");
    Oem().bHeadFooter = 1;
    Oem().nHFE_DevSetting = 1;
    HWND page = OpenPage();
    ASSERT_NE(page, nullptr);
    UpdateWindow(page);
    ui::Pump();
    const std::pair<std::string, int> floor{"Floor 3", 1}, lobby{"Lobby", 1};
    EXPECT_EQ(StampItem(page, 0), floor);
    EXPECT_EQ(StampItem(page, 1), lobby);
    EXPECT_EQ(SendDlgItemMessageW(page, IDC_HEADER_FOOTER_SETTING, CB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(Enabled(page, IDC_HEADER_FOOTER_SETTING));
    EXPECT_TRUE(MarkShown(page, IDC_COPY_PROTECT_MARK));
    EXPECT_TRUE(ui::SavePicture(GetParent(page), "p7-overlay-104-device-entries"));

    Device("ws-permanent 5 0 = i16:0\n");
    Reactivate(page);
    // The description's names as the model's saved rows keep them.
    const OptionTable *saved = FindOptionTable("HFE_SelectDevSetting2");
    ASSERT_NE(saved, nullptr);
    for (int i = 0; i < 2; i++) {
        WCHAR name[64] = {};
        GetOptionEntryName(OptionTableEntry(saved, (DWORD)i), saved->entrySize, name, ARRAYSIZE(name));
        const std::pair<std::string, int> described{ui::U8(name), 0};
        EXPECT_EQ(StampItem(page, i), described) << i;
    }
    // The description names every entry: none is an empty item.
    EXPECT_EQ(StampItem(page, 0).first, "登録設定 1");
    EXPECT_EQ(StampItem(page, 19).first, "登録設定 20");
    EXPECT_FALSE(MarkShown(page, IDC_COPY_PROTECT_MARK));
}

// Without the printer's administrator access the Watermark Setting button closes for a
// printer-wide watermark beyond the built-ins and opens for a built-in one and a user's own; the
// list shows the sheet's order and the pick takes the record. Pictured with two form files.
TEST_F(OverlayPage, WatermarkEditRightsAndFormFiles)
{
    UseNoAdminPrinter();
    UseWatermarks({Record("", u"社外秘")}, {Record("", u"Mine")});
    UseTwoForms();
    Oem().bWmk = 1;
    Oem().wWmkListPos = 6;
    Oem().bOverlay = 1;
    Oem().nFormListPos = 0;
    HWND page = OpenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(SendDlgItemMessageW(page, IDC_WATERMARK_LIST, LB_GETCOUNT, 0, 0), 8);
    EXPECT_EQ(ListText(page, IDC_WATERMARK_LIST, 6), "社外秘");
    EXPECT_EQ(ui::U8(Oem().WmkInfo.szWmkTitle), "社外秘");
    EXPECT_FALSE(Enabled(page, IDC_WATERMARK_EDIT));
    Pick(page, IDC_WATERMARK_LIST, 7);
    EXPECT_EQ(Oem().wWmkListPos, 7);
    EXPECT_EQ(ui::U8(Oem().WmkInfo.szWmkTitle), "Mine");
    EXPECT_TRUE(Enabled(page, IDC_WATERMARK_EDIT));
    Pick(page, IDC_WATERMARK_LIST, 1);
    EXPECT_TRUE(Enabled(page, IDC_WATERMARK_EDIT));
    EXPECT_EQ(SendDlgItemMessageW(page, IDC_FORM_LIST, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(ListText(page, IDC_FORM_LIST, 0), "invoice.zfo (Invoice)");
    EXPECT_EQ(ListText(page, IDC_FORM_LIST, 1), "estimate.zfo (見積書)");
    EXPECT_EQ(SendDlgItemMessageW(page, IDC_FORM_LIST, LB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(Enabled(page, IDC_FORM_LIST));
    EXPECT_FALSE(Enabled(page, IDC_CREATE_FORM));   // no new form while the overlay is on
    ui::Click(page, IDC_OVERLAY);
    EXPECT_EQ(Oem().bOverlay, 0);
    EXPECT_TRUE(Enabled(page, IDC_CREATE_FORM));
    ui::Click(page, IDC_OVERLAY);
    EXPECT_TRUE(ui::SavePicture(GetParent(page), "p7-overlay-104-watermark-forms"));
    ui::Click(page, IDC_WATERMARK);
    EXPECT_EQ(Oem().bWmk, 0);
    EXPECT_FALSE(Enabled(page, IDC_WATERMARK_LIST));
    EXPECT_FALSE(Enabled(page, IDC_WATERMARK_EDIT));
}

// Default puts an edited built-in printer-wide watermark back to its built-in text, and the
// settings' watermark fields to the defaults.
TEST_F(OverlayPage, DefaultRestoresAnEditedBuiltin)
{
    UseWatermarks({}, {});
    WMInfo &edited = Work().pPublicWm[2];
    lstrcpynW(edited.szWmkTitle, L"Changed", ARRAYSIZE(edited.szWmkTitle));
    edited.wSize += 12;
    WmMakeOrderEntry(&Work().pWmOrder[2], &edited, TRUE);
    Oem().bWmk = 1;
    Oem().wWmkListPos = 2;
    HWND page = OpenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ListText(page, IDC_WATERMARK_LIST, 2), "Changed");
    ui::Click(page, 1032);
    EXPECT_EQ(0, memcmp(&Work().pPublicWm[2], &g_BuiltinWatermarks[2], sizeof(WMInfo)));
    EXPECT_EQ(ListText(page, IDC_WATERMARK_LIST, 2), ui::U8(g_BuiltinWatermarks[2].szWmkTitle));
    const OEMDEV *defaults = GetDefaultOEMDevPtr(Context());
    EXPECT_EQ(Oem().bWmk, defaults->bWmk);
    EXPECT_EQ(Oem().wWmkListPos, defaults->wWmkListPos);
}

// The sheet's faces: TrueType faces that are no device fonts, none beginning with '@', '&' or
// '$', each once; freed with the page.
TEST_F(OverlayPage, SheetFontsAreTrueTypeFacesOnce)
{
    HWND page = OpenPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(Work().pFontNameList, nullptr);
    ASSERT_NE(Work().pWmDrawInfo, nullptr);
    std::set<std::string> trueType;
    HDC dc = GetDC(page);
    EnumFontFamiliesW(dc, NULL, (FONTENUMPROCW)CollectFace, (LPARAM)&trueType);
    ReleaseDC(page, dc);
    std::set<std::string> seen;
    for (const FontNameNode *node = Work().pFontNameList->pHead; node; node = node->pNext) {
        std::string name = ui::U8(node->szFullName);
        SCOPED_TRACE(name);
        EXPECT_TRUE(seen.insert(name).second);
        EXPECT_TRUE(trueType.count(name));
        EXPECT_TRUE(name.find_first_of("@&$") != 0);
    }
    EXPECT_FALSE(seen.empty());
    DestroyWindow(GetParent(page));
    ui::Pump();
    EXPECT_EQ(Work().pFontNameList, nullptr);
    EXPECT_EQ(Work().pWmDrawInfo, nullptr);
}

// The sample model asks for the full form of Date / Time / Page Edit; what it changes shows on the
// page at OK.
TEST_F(OverlayPage, DateTimePageEditShowsItsChoices)
{
    Oem().DateTimePageNo.bDateTime = 1;
    Oem().DateTimePageNo.bPageNo = 0;
    HWND page = OpenPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Enabled(page, 2115));
    bool opened = false;
    ui::OnDialog(2055, [&](HWND dlg) {
        opened = true;
        ui::Click(dlg, 2239);
        ui::Click(dlg, IDOK);
    });
    ui::Click(page, 2115);
    EXPECT_TRUE(opened);
    EXPECT_EQ(Oem().DateTimePageNo.bPageNo, 1);
    EXPECT_EQ(IsDlgButtonChecked(page, 2114), BST_CHECKED);
}

// The sample model's copy-protect type opens the string and pattern dialog.
TEST_F(OverlayPage, CopyProtectButtonOpensThePatternDialog)
{
    Oem().bCopyProtect = 1;
    HWND page = OpenPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Enabled(page, 1166));
    bool opened = false;
    ui::OnDialog(198, [&](HWND dlg) {
        opened = true;
        ui::Click(dlg, IDCANCEL);
    });
    ui::Click(page, 1166);
    EXPECT_TRUE(opened);
}

// A model that numbers pages in place of the device's header/footer: the numbering row shows and
// its button opens Numbering while numbering is on.
class OverlayPageNumbering : public OverlayPage {
protected:
    void PatchModel(std::vector<BYTE> &zpd) override
    {
        ASSERT_TRUE(SetDescriptionValue(zpd, "HeaderFooterNumber", "Number"));
    }
};

TEST_F(OverlayPageNumbering, NumberingButtonOpensNumbering)
{
    Oem().bNumbering = 0;
    HWND page = OpenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Visible(page, 2338));
    EXPECT_FALSE(Visible(page, IDC_HEADER_FOOTER));
    EXPECT_FALSE(Enabled(page, 2339));
    ui::Click(page, 2338);
    EXPECT_EQ(Oem().bNumbering, 1);
    ASSERT_TRUE(Enabled(page, 2339));
    bool opened = false;
    ui::OnDialog(193, [&](HWND dlg) {
        opened = true;
        ui::Click(dlg, IDCANCEL);
    });
    ui::Click(page, 2339);
    EXPECT_TRUE(opened);
}

// A model that asks for the Date / Time / Page Edit dialog's type 2: the page opens the reduced
// form, which the preset contents view also follows.
class OverlayPageReducedStamps : public OverlayPage {
protected:
    void PatchModel(std::vector<BYTE> &zpd) override
    {
        ASSERT_TRUE(SetDescriptionValue(zpd, "DateTimePage_DlgType", "TYPE2"));
    }
};

TEST_F(OverlayPageReducedStamps, DateTimePageEditOpensTheReducedForm)
{
    Oem().DateTimePageNo.bDateTime = 1;
    HWND page = OpenPage();
    ASSERT_NE(page, nullptr);
    std::vector<DWORD> opened;
    for (DWORD form : {2055u, 191u})
        ui::OnDialog(form, [&, form](HWND dlg) {
            opened.push_back(form);
            ui::Click(dlg, IDCANCEL);
        });
    ui::Click(page, 2115);
    EXPECT_EQ(std::vector<DWORD>{191u}, opened);
}

// A model whose overlay forms are kept on the device: no Create New Overlay; everything off.
class OverlayPageDeviceForms : public OverlayPage {
protected:
    void PatchModel(std::vector<BYTE> &zpd) override
    {
        ASSERT_TRUE(SetDescriptionValue(zpd, "Overlay_DlgType", "DeviceForm"));
    }
};

TEST_F(OverlayPageDeviceForms, AllOff)
{
    ASSERT_FALSE(g_pModelInfo->Overlay_DlgType);
    Oem().bWmk = 0;
    Oem().bOverlay = 0;
    Oem().bCopyProtect = 0;
    Oem().bHeadFooter = 0;
    Oem().DateTimePageNo.bDateTime = 0;
    Oem().DateTimePageNo.bPageNo = 0;
    HWND page = OpenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Visible(page, IDC_CREATE_FORM));
    EXPECT_TRUE(Visible(page, IDC_OVERLAY));
    for (int id : {IDC_WATERMARK_LIST, IDC_WATERMARK_EDIT, IDC_HEADER_FOOTER_SETTING, 1162, 1166, 2115})
        EXPECT_FALSE(Enabled(page, id)) << id;
    EXPECT_TRUE(ui::SavePicture(GetParent(page), "p7-overlay-104-device-forms-off"));
}

}  // namespace
