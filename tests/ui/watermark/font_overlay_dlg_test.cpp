// The Font Setting dialog (template 121), the Overlay Information dialog (119 with form files,
// 195 with forms kept in the device) and the Overlay Form file Management dialog (127, 194) under
// Wine, opened through the library's MyDialogBox on the setting dialogs' fixture as the Quality
// and Watermark/Overlay pages open them; the tests set the sheet's form list and current form as
// the Overlay page leaves them, over a printer of the tests' spooler whose device the simulated
// device library answers for. Pictures of each dialog.
#include <string.h>
#include <plat/spooler.h>
#include <winspool.h>
#include <string>
#include <vector>
#include "font_overlay_dlgs.h"
#include "font_substitution.h"
#include "form_list.h"
#include "harness/test_printer.h"
#include "oemdev_table.h"
#include "overlay_forms.h"
#include "printer_user_key.h"
#include "setting_dialog_fixture.h"
#include "ui_startup.h"
#include "ui_utils.h"

namespace {

#define IDC_DOWNLOAD 1491
#define IDC_SUBSTITUTE 1492
#define IDC_TABLE 1496
#define IDC_FACE 1499
#define IDC_DEVICE 1283
#define IDC_FORMS 1326
#define IDC_IMPORT 1277
#define IDC_DELETE 1278
#define IDC_DETAILS 1436
#define IDC_PAGES 1272
#define IDC_PLACEMENT 1275
#define IDC_MANAGE 1143
#define IDC_AVAILABLE 1563
#define IDC_ADD_SEL 1564
#define IDC_REMOVE 1566
#define IDC_DRIVER 1568
#define IDC_NEW 1569
#define IDC_FILE 1572
#define IDC_FORM 1574

const WCHAR kPrinter[] = L"Overlay Dialog Printer";

void Command(HWND dlg, int id, WORD code)
{
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)GetDlgItem(dlg, id));
}
// A combo's item picked as the user does: selected, then CBN_SELENDOK.
void Pick(HWND dlg, int id, LRESULT index)
{
    SendDlgItemMessageW(dlg, id, CB_SETCURSEL, (WPARAM)index, 0);
    Command(dlg, id, CBN_SELENDOK);
}
std::string ComboText(HWND dlg, int id, LRESULT index)
{
    WCHAR text[128] = {};
    if (SendDlgItemMessageW(dlg, id, CB_GETLBTEXTLEN, (WPARAM)index, 0) < 128)
        SendDlgItemMessageW(dlg, id, CB_GETLBTEXT, (WPARAM)index, (LPARAM)text);
    return ui::U8(text);
}
LRESULT ComboSel(HWND dlg, int id) { return SendDlgItemMessageW(dlg, id, CB_GETCURSEL, 0, 0); }
std::string ListText(HWND dlg, int id, LRESULT index)
{
    WCHAR text[300] = {};
    if (SendDlgItemMessageW(dlg, id, LB_GETTEXTLEN, (WPARAM)index, 0) < 300)
        SendDlgItemMessageW(dlg, id, LB_GETTEXT, (WPARAM)index, (LPARAM)text);
    return ui::U8(text);
}
std::string Field(const char *field, size_t cb) { return std::string(field, strnlen(field, cb)); }

// ---- Font Setting

class FontSettingDialog : public SettingDialogTest {
protected:
    void SetUp() override
    {
        SettingDialogTest::SetUp();
        memset(g_DeviceFontTable, 0, sizeof g_DeviceFontTable);
        Oem().SubFontEntryNum = 0;
    }
    // The installed faces the dialog lists, in its order.
    std::vector<std::string> Faces()
    {
        std::vector<std::string> faces;
        Open(IDD_FONT_SETTING, Dlg_FontSettingProc, [&](HWND dlg) {
            for (LRESULT i = 0, n = SendDlgItemMessageW(dlg, IDC_TABLE, LB_GETCOUNT, 0, 0); i < n; i++)
                faces.push_back(ListText(dlg, IDC_TABLE, i));
            ui::Click(dlg, IDCANCEL);
        });
        return faces;
    }
    void Map(int row, const std::string &face, const char *printer)
    {
        std::u16string w = ui::W(face);
        FontNameToAnsi(ui::WP(w), Oem().SubTTFontName[row]);
        memset(Oem().SubPrnFontName[row], 0, 32);
        strcpy(Oem().SubPrnFontName[row], printer);
    }
    static const DeviceFontEntry *RowDevice(HWND dlg, LRESULT row)
    {
        return (const DeviceFontEntry *)SendDlgItemMessageW(dlg, IDC_TABLE, LB_GETITEMDATA, (WPARAM)row, 0);
    }
    static void SelectRow(HWND dlg, LRESULT row)
    {
        SendDlgItemMessageW(dlg, IDC_TABLE, LB_SETCURSEL, (WPARAM)row, 0);
        Command(dlg, IDC_TABLE, LBN_SELCHANGE);
    }
    static LRESULT DeviceItem(HWND dlg, const char *name)
    {
        std::u16string w = ui::W(name);
        return SendDlgItemMessageW(dlg, IDC_DEVICE, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)ui::WP(w));
    }
};

// A face given a device font is written at OK with its byte sum and the font's family number; the
// download modes offered leave out the automatic and native ones, and a stored mode 0 is kept.
TEST_F(FontSettingDialog, AMappedFaceIsWrittenAtOk)
{
    Oem().nFontDownLoad = 0;
    Oem().nTTFont = 1;
    std::string face;
    EXPECT_EQ(IDOK, Open(IDD_FONT_SETTING, Dlg_FontSettingProc, [&](HWND dlg) {
        EXPECT_EQ(2, SendDlgItemMessageW(dlg, IDC_DOWNLOAD, CB_GETCOUNT, 0, 0));
        EXPECT_EQ("アウトライン", ComboText(dlg, IDC_DOWNLOAD, 0));
        EXPECT_EQ(-1, ComboSel(dlg, IDC_DOWNLOAD));
        EXPECT_EQ(33, SendDlgItemMessageW(dlg, IDC_DEVICE, CB_GETCOUNT, 0, 0));
        EXPECT_EQ("<置き換えない>", ComboText(dlg, IDC_DEVICE, 0));
        ASSERT_GT(SendDlgItemMessageW(dlg, IDC_TABLE, LB_GETCOUNT, 0, 0), 1);
        SelectRow(dlg, 1);
        face = ListText(dlg, IDC_TABLE, 1);
        EXPECT_EQ(face, ui::ItemText(dlg, IDC_FACE));
        EXPECT_EQ(0, ComboSel(dlg, IDC_DEVICE));
        Pick(dlg, IDC_DEVICE, DeviceItem(dlg, "Arial"));
        ui::Click(dlg, IDC_SUBSTITUTE);
        ui::SavePicture(dlg, "setting-121");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(0, Oem().nFontDownLoad);
    EXPECT_EQ(0, Oem().nTTFont);
    ASSERT_EQ(1, Oem().SubFontEntryNum);
    EXPECT_EQ(face, Field(Oem().SubTTFontName[0], 32));
    EXPECT_EQ("Arial", Field(Oem().SubPrnFontName[0], 32));
    EXPECT_EQ(5, Oem().bySubPrnFontIndex[0]);
    EXPECT_EQ(OemDevFontNameNumber(Oem().SubTTFontName[0]), Oem().SubTTFontNameNumber[0]);
}

// "<Not use>" on a mapped row drops its substitution at OK; a stored mode 3 shows no selection and
// stays.
TEST_F(FontSettingDialog, NotUseDropsTheSubstitution)
{
    std::vector<std::string> faces = Faces();
    ASSERT_GE(faces.size(), 2u);
    Map(0, faces[0], "Courier");
    Map(1, faces[1], "Arial");
    Oem().SubFontEntryNum = 2;
    Oem().nFontDownLoad = 3;
    EXPECT_EQ(IDOK, Open(IDD_FONT_SETTING, Dlg_FontSettingProc, [&](HWND dlg) {
        EXPECT_EQ(-1, ComboSel(dlg, IDC_DOWNLOAD));
        EXPECT_EQ("Courier", ComboText(dlg, IDC_DEVICE, ComboSel(dlg, IDC_DEVICE)));
        Pick(dlg, IDC_DEVICE, 0);
        EXPECT_EQ(nullptr, RowDevice(dlg, 0));
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(3, Oem().nFontDownLoad);
    ASSERT_EQ(1, Oem().SubFontEntryNum);
    EXPECT_EQ(faces[1], Field(Oem().SubTTFontName[0], 32));
    EXPECT_EQ("Arial", Field(Oem().SubPrnFontName[0], 32));
}

// A forged count of 300 reads the 27 rows the record has; OK writes at most 27.
TEST_F(FontSettingDialog, AForgedCountReadsTwentySevenRows)
{
    std::vector<std::string> faces = Faces();
    ASSERT_GE(faces.size(), 1u);
    for (int i = 0; i < 27; i++)
        memset(Oem().SubTTFontName[i], 'x', 32);
    Map(26, faces[0], "Courier");
    Oem().SubFontEntryNum = 300;
    EXPECT_EQ(IDOK, Open(IDD_FONT_SETTING, Dlg_FontSettingProc, [&](HWND dlg) {
        ASSERT_NE(nullptr, RowDevice(dlg, 0));
        EXPECT_EQ("Courier", ui::U8(RowDevice(dlg, 0)->szName));
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(1, Oem().SubFontEntryNum);
}

// Without the font library the device font combo offers "<Not use>" alone and stored rows show it.
TEST_F(FontSettingDialog, WithoutTheFontLibraryOnlyNotUse)
{
    ASSERT_TRUE(DeleteFileW(ui::WP(JoinPath(dir_, u"TQDRLAVF.DLL"))));
    std::vector<std::string> faces = Faces();
    ASSERT_GE(faces.size(), 1u);
    Map(0, faces[0], "Courier");
    Oem().SubFontEntryNum = 1;
    EXPECT_EQ(IDOK, Open(IDD_FONT_SETTING, Dlg_FontSettingProc, [&](HWND dlg) {
        EXPECT_EQ(1, SendDlgItemMessageW(dlg, IDC_DEVICE, CB_GETCOUNT, 0, 0));
        EXPECT_EQ(nullptr, RowDevice(dlg, 0));
        EXPECT_EQ(0, ComboSel(dlg, IDC_DEVICE));
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(0, Oem().SubFontEntryNum);
}

// ---- Overlay Information and management

class OverlayDialog : public SettingDialogTest {
protected:
    HANDLE printer_ = NULL;
    std::vector<std::u16string> files_;
    std::vector<std::string> boxes_;
    std::string driverKey_;

    void SetUp() override
    {
        SettingDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        ui::TestPrinter setup;
        setup.name = kPrinter;
        setup.port = L"http://10.0.0.5/ipp/print";
        setup.attributes = PRINTER_ATTRIBUTE_NETWORK;
        ASSERT_TRUE(printer_ = ui::AddTestPrinter(setup));
        Context()->pHost->hPrinter = printer_;
        ClearUserKey();
        ui::OnMessageBox([this](const std::string &text, const std::string &, UINT) {
            boxes_.push_back(text);
            return IDYES;
        });
    }
    void TearDown() override
    {
        if (g_pModelInfo && g_pModelInfo->Overlay_DlgType)
            OvlFreeFormFileList((OvlFormFileList *)Work().pOvlFormList);
        else
            OvlFreeDeviceFormList((OvlDeviceFormList *)Work().pOvlFormList);
        Work().pOvlFormList = NULL;
        Work().pOvlCurrentForm = NULL;
        for (const std::u16string &f : files_)
            DeleteFileW(ui::WP(f));
        ClearUserKey();
        Context()->pHost->hPrinter = NULL;
        if (printer_)
            ClosePrinter(printer_);
        PlatSpoolerReset();
        SettingDialogTest::TearDown();
    }
    void ClearUserKey()
    {
        HKEY key;
        if (OpenPrinterUserKey(g_VendorWord, kPrinter, L"TQDRLAV PCL XL", NULL, FALSE, &key) != ERROR_SUCCESS)
            return;
        RegCloseKey(key);
        std::u16string path = u"Software\\" + std::u16string((const char16_t *)g_VendorWord) + u"\\TQDRLAV PCL XL";
        RegDeleteTreeW(HKEY_CURRENT_USER, ui::WP(path));
    }
    // A form file of A4 portrait colour at 600 dpi in the temporary folder.
    std::u16string FormFile(const char *name, const char *formName)
    {
        WCHAR temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        std::u16string path = std::u16string((const char16_t *)temp) + ui::W(name);
        FormFileHeader h = {};
        memcpy(h.achMagic, FORM_MAGIC, 4);
        h.wVersion = 2;
        h.wHeaderSize = FORM_HEADER_V2_SIZE;
        WideCharToMultiByte(CP_ACP, 0, ui::WP(ui::W(formName)), -1, h.szFormName, FORM_NAME_BYTES, NULL, NULL);
        h.nPaperWidth = 2100;
        h.nPaperLength = 2970;
        h.wColor = 2;
        h.wOrientation = 1;
        h.wResolution = 600;
        HANDLE f = CreateFileW(ui::WP(path), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD n = 0;
        WriteFile(f, &h, sizeof h, &n, NULL);
        CloseHandle(f);
        files_.push_back(path);
        return path;
    }
    // The sheet's form file list as the sheet loads it from the user's key.
    OvlFormFileList *LoadFiles(const std::vector<std::u16string> &paths)
    {
        HKEY key;
        EXPECT_EQ(ERROR_SUCCESS, OpenPrinterUserKey(g_VendorWord, kPrinter, L"TQDRLAV PCL XL", NULL, TRUE, &key));
        for (const std::u16string &p : paths)
            OvlRegisterFormFile(key, ui::WP(p));
        RegCloseKey(key);
        OvlFormFileList *list = OvlLoadFormFileList(kPrinter, L"TQDRLAV PCL XL");
        Work().pOvlFormList = list;
        return list;
    }
    DWORD StoredCount()
    {
        HKEY key;
        DWORD count = 0, cb = sizeof count;
        if (OpenPrinterUserKey(g_VendorWord, kPrinter, L"TQDRLAV PCL XL", NULL, FALSE, &key) == ERROR_SUCCESS) {
            RegQueryValueExW(key, L"FormCount", NULL, NULL, (BYTE *)&count, &cb);
            RegCloseKey(key);
        }
        return count;
    }
};

// The chosen form file's file is gone: the first form is chosen; with no form file left the
// overlay is switched off. The details of the current form end with its resolution.
TEST_F(OverlayDialog, AMissingChosenFileChoosesTheFirstForm)
{
    std::u16string a = FormFile("ovl-a.zfo", "見積書"), b = FormFile("ovl-b.zfo", "請求書");
    OvlFormFileList *list = LoadFiles({a, b});
    ASSERT_NE(list, nullptr);
    Work().pOvlCurrentForm = list->pFirst;
    Oem().bOverlay = 1;
    Oem().nFormListPos = 1;
    Oem().nOverlay = 2;
    Oem().nFormLaying = 1;
    DeleteFileW(ui::WP(b));
    EXPECT_EQ(IDOK, Open(IDD_OVERLAY_INFO_FILES, Dlg_OverlayInfoProc, [&](HWND dlg) {
        EXPECT_EQ(0, Oem().nFormListPos);
        EXPECT_EQ("ovl-a.zfo (見積書)", ListText(dlg, IDC_FORMS, 0));
        EXPECT_EQ(0, SendDlgItemMessageW(dlg, IDC_FORMS, LB_GETCURSEL, 0, 0));
        std::string details = ui::ItemText(dlg, IDC_DETAILS);
        EXPECT_NE(std::string::npos, details.find("見積書")) << details;
        EXPECT_EQ("600 dpi", details.substr(details.size() - 7)) << details;
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_MANAGE)));
        EXPECT_EQ("すべてのページ", ComboText(dlg, IDC_PAGES, ComboSel(dlg, IDC_PAGES)));
        EXPECT_EQ("ページの前面", ComboText(dlg, IDC_PLACEMENT, ComboSel(dlg, IDC_PLACEMENT)));
        ui::SavePicture(dlg, "setting-119");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(0, Oem().nFormListPos);
    EXPECT_EQ(1, Oem().bOverlay);

    // Every form file gone: the sheet's list is empty.
    OvlFreeFormFileList(list);
    DeleteFileW(ui::WP(a));
    Work().pOvlCurrentForm = NULL;
    list = LoadFiles({});
    EXPECT_EQ(IDCANCEL, Open(IDD_OVERLAY_INFO_FILES, Dlg_OverlayInfoProc, [&](HWND dlg) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_DELETE)));
        EXPECT_EQ("", ui::ItemText(dlg, IDC_DETAILS));
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(0, Oem().bOverlay);
    EXPECT_EQ(-1, Oem().nFormListPos);
}

// Import of a listed file in another letter case selects it; the list changed, so Cancel ends
// with 1. A new file is appended and stored.
TEST_F(OverlayDialog, ImportSelectsAListedFileAndCancelEndsWithOne)
{
    std::u16string a = FormFile("ovl-a.zfo", "A"), b = FormFile("ovl-b.zfo", "B"), c = FormFile("ovl-c.zfo", "C");
    OvlFormFileList *list = LoadFiles({a, b});
    Work().pOvlCurrentForm = list->pFirst;
    Oem().nFormListPos = 0;
    std::u16string chosen = b;
    std::vector<std::string> starts;
    ui::OnOpenFile([&](OPENFILENAMEW *ofn) {
        starts.push_back(ui::U8(ofn->lpstrFile));
        lstrcpynW(ofn->lpstrFile, ui::WP(chosen), ofn->nMaxFile);
        CharUpperW(ofn->lpstrFile);
        return TRUE;
    });
    EXPECT_EQ(IDOK, Open(IDD_OVERLAY_INFO_FILES, Dlg_OverlayInfoProc, [&](HWND dlg) {
        ui::Click(dlg, IDC_IMPORT);
        EXPECT_EQ(2, SendDlgItemMessageW(dlg, IDC_FORMS, LB_GETCOUNT, 0, 0));
        EXPECT_EQ(1, SendDlgItemMessageW(dlg, IDC_FORMS, LB_GETCURSEL, 0, 0));
        EXPECT_EQ(1, Oem().nFormListPos);
        EXPECT_EQ(list->pLast, Work().pOvlCurrentForm);
        chosen = c;
        ui::Click(dlg, IDC_IMPORT);
        EXPECT_EQ(3, SendDlgItemMessageW(dlg, IDC_FORMS, LB_GETCOUNT, 0, 0));
        EXPECT_EQ(2, Oem().nFormListPos);
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(1u, Work().bOvlListChanged);
    EXPECT_EQ(3u, StoredCount());
    // The current form's file starts the chooser.
    EXPECT_EQ((std::vector<std::string>{ui::U8(ui::WP(a)), ui::U8(ui::WP(b))}), starts);
}

// Delete asks, removes the file from the list and the user's key, and selects the first form;
// Cancel then ends with 1.
TEST_F(OverlayDialog, DeleteStoresTheListAndCancelEndsWithOne)
{
    std::u16string a = FormFile("ovl-a.zfo", "A"), b = FormFile("ovl-b.zfo", "B");
    OvlFormFileList *list = LoadFiles({a, b});
    Work().pOvlCurrentForm = list->pLast;
    Oem().nFormListPos = 1;
    EXPECT_EQ(IDOK, Open(IDD_OVERLAY_INFO_FILES, Dlg_OverlayInfoProc, [&](HWND dlg) {
        EXPECT_EQ(1, SendDlgItemMessageW(dlg, IDC_FORMS, LB_GETCURSEL, 0, 0));
        ui::Click(dlg, IDC_DELETE);
        EXPECT_EQ(1, SendDlgItemMessageW(dlg, IDC_FORMS, LB_GETCOUNT, 0, 0));
        EXPECT_EQ(0, Oem().nFormListPos);
        EXPECT_EQ(list->pFirst, Work().pOvlCurrentForm);
        ui::Click(dlg, IDCANCEL);
    }));
    ASSERT_EQ(1u, boxes_.size());
    EXPECT_NE(std::string::npos, boxes_[0].find("ovl-b.zfo")) << boxes_[0];
    EXPECT_EQ(1u, StoredCount());
}

// The device-form shape of the dialogs: the model keeps its overlay forms in the device.
class DeviceOverlayDialog : public OverlayDialog {
protected:
    int managerType_ = 1;
    void PatchModel(std::vector<BYTE> &zpd) override
    {
        ASSERT_TRUE(SetDescriptionValue(zpd, "Overlay_DlgType", "DeviceOverlay"));
        ASSERT_TRUE(SetDescriptionValue(zpd, "PrinterOverlay_MgrType", managerType_ == 2 ? "TYPE2" : "TYPE1"));
    }
    void SetUp() override
    {
        OverlayDialog::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(0u, g_pModelInfo->Overlay_DlgType);
        list_ = OvlLoadDeviceFormList(kPrinter, L"TQDRLAV PCL XL");
        ASSERT_NE(list_, nullptr);
        Work().pOvlFormList = list_;
    }
    void Scenario(const std::string &text)
    {
        typedef BOOL(WINAPI * SetScenarioFn)(LPCSTR, DWORD *);
        SetScenarioFn set = (SetScenarioFn)(void *)GetProcAddress(g_hDevLib, "SimDevice_SetScenario");
        ASSERT_NE(set, nullptr);
        DWORD bad = 0;
        ASSERT_TRUE(set(text.c_str(), &bad)) << "line " << bad;
    }
    std::string Sheet() const
    {
        std::string out;
        for (OvlDeviceFormEntry *e = list_->pFirst; e; e = e->pNext)
            out += std::string(out.empty() ? "" : "; ") + e->szFname + "|" + e->szFormName + "|" +
                   std::to_string(e->nLocation) + (e->bOnDevice ? " dev" : "") + (e->bRegistered ? " reg" : "");
        return out;
    }
    static int Items(HWND dlg, int id) { return (int)SendDlgItemMessageW(dlg, id, LVM_GETITEMCOUNT, 0, 0); }
    static const OvlDeviceFormEntry *Item(HWND dlg, int id, int index)
    {
        LVITEMW item = {};
        item.mask = LVIF_PARAM;
        item.iItem = index;
        SendDlgItemMessageW(dlg, id, LVM_GETITEMW, 0, (LPARAM)&item);
        return (const OvlDeviceFormEntry *)item.lParam;
    }
    static void Select(HWND dlg, int id, int index)
    {
        LVITEMW item = {};
        item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendDlgItemMessageW(dlg, id, LVM_SETITEMSTATE, (WPARAM)index, (LPARAM)&item);
    }
    OvlDeviceFormList *list_ = NULL;
};

// Deleting the last device form clears the device form name and takes the default location; a
// pages value no row has keeps OK from closing.
TEST_F(DeviceOverlayDialog, DeletingTheLastFormClearsTheDeviceForm)
{
    OvlDeviceFormEntry *only = OvlAddDeviceForm(list_, "F001", "Invoice", 2);
    Work().pOvlCurrentForm = only;
    strcpy(Oem().szOvlFname_PS, "F001");
    Oem().dwOvlSrcType = 2;
    Oem().nOverlay = 9;
    EXPECT_EQ(IDOK, Open(IDD_OVERLAY_INFO_DEVICE, Dlg_OverlayInfoProc, [&](HWND dlg) {
        EXPECT_EQ("F001 (Invoice) プリンター本体", ListText(dlg, IDC_FORMS, 0));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_IMPORT)));
        EXPECT_EQ(-1, ComboSel(dlg, IDC_PAGES));
        ui::Click(dlg, IDOK);
        EXPECT_TRUE(IsWindow(dlg)) << "OK without a pages choice";
        Pick(dlg, IDC_PAGES, 1);
        EXPECT_EQ(3, Oem().nOverlay);
        ui::SavePicture(dlg, "setting-195");
        ui::Click(dlg, IDC_DELETE);
        EXPECT_EQ(0, SendDlgItemMessageW(dlg, IDC_FORMS, LB_GETCOUNT, 0, 0));
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ("", Field(Oem().szOvlFname_PS, 41));
    EXPECT_EQ(GetDefaultOEMDevPtr(Context())->dwOvlSrcType, Oem().dwOvlSrcType);
    EXPECT_EQ(-1, Oem().nFormListPos);
    EXPECT_EQ(nullptr, Work().pOvlCurrentForm);
    EXPECT_EQ("", Sheet());
}

const char kDeviceForms[] = "connection = network\naddress = 10.0.0.5\n"
                            "form = Invoice on device,invoice,OvlForm_Device\n"
                            "form = Memo,memo,OvlForm_Device\n";

// The device's forms: one registered under the same name in other letters and the same location
// is listed once, with the device icon and a locked file name; the other is available. Removing
// an on-device form gives it back to the available list; a form only the driver knows is gone.
TEST_F(DeviceOverlayDialog, TheManagementListsDeviceFormsOnce)
{
    Scenario(kDeviceForms);
    OvlAddDeviceForm(list_, "INVOICE", "Invoice", 2);
    OvlAddDeviceForm(list_, "local", "Local form", 1);
    EXPECT_EQ(IDOK, Open(IDD_MANAGE_OVL_FORM, Dlg_ManageOvlFormProc, [&](HWND dlg) {
        ASSERT_EQ(2, Items(dlg, IDC_DRIVER));
        ASSERT_EQ(1, Items(dlg, IDC_AVAILABLE));
        EXPECT_EQ(1u, Item(dlg, IDC_DRIVER, 0)->bOnDevice);
        EXPECT_EQ("memo", Field(Item(dlg, IDC_AVAILABLE, 0)->szFname, 41));
        Select(dlg, IDC_DRIVER, 0);
        EXPECT_EQ("INVOICE", ui::ItemText(dlg, IDC_FILE));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_FILE)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_FORM)));
        ui::SavePicture(dlg, "setting-127");
        ui::Click(dlg, IDC_REMOVE);
        EXPECT_EQ(2, Items(dlg, IDC_AVAILABLE));
        Select(dlg, IDC_DRIVER, 0);
        EXPECT_EQ("local", ui::ItemText(dlg, IDC_FILE));
        ui::Click(dlg, IDC_REMOVE);
        EXPECT_EQ(0, Items(dlg, IDC_DRIVER));
        EXPECT_EQ(2, Items(dlg, IDC_AVAILABLE));
        EXPECT_EQ("memo", Field(Item(dlg, IDC_AVAILABLE, 0)->szFname, 41));
        Select(dlg, IDC_AVAILABLE, 0);
        ui::Click(dlg, IDC_ADD_SEL);
        EXPECT_EQ(1, Items(dlg, IDC_DRIVER));
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(2u, boxes_.size());
    // What nobody registered leaves the sheet's list when the dialog closes.
    EXPECT_EQ("memo|Memo|2 dev reg", Sheet());
}

// A new entry with the name and location of another leaves OK off until one of them changes;
// Cancel keeps the sheet's list but for the device's marks on registered forms.
TEST_F(DeviceOverlayDialog, TheSameNameAndLocationDisablesOk)
{
    Scenario(kDeviceForms);
    OvlAddDeviceForm(list_, "invoice", "Invoice", 2);
    OvlAddDeviceForm(list_, "local", "Local form", 1);
    EXPECT_EQ(IDCANCEL, Open(IDD_MANAGE_OVL_FORM, Dlg_ManageOvlFormProc, [&](HWND dlg) {
        ui::Click(dlg, IDC_NEW);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_NEW)));
        ui::SetItemText(dlg, IDC_FILE, "LOCAL");
        EXPECT_EQ(1, Item(dlg, IDC_DRIVER, 2)->nLocation);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
        ui::SetItemText(dlg, IDC_FILE, "Local 2");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ("invoice|Invoice|2 dev reg; local|Local form|1 reg", Sheet());
}

class DeviceOverlayDialog2 : public DeviceOverlayDialog {
protected:
    DeviceOverlayDialog2() { managerType_ = 2; }
};

// Manager type 2 has the driver's list alone; the information dialog opens it by its template.
TEST_F(DeviceOverlayDialog2, TypeTwoShowsTheDriverListAlone)
{
    Scenario(kDeviceForms);
    Work().pOvlCurrentForm = OvlAddDeviceForm(list_, "invoice", "Invoice", 2);
    ui::OnDialog(IDD_MANAGE_OVL_FORM2, [&](HWND dlg) {
        EXPECT_EQ(nullptr, GetDlgItem(dlg, IDC_AVAILABLE));
        ASSERT_EQ(1, Items(dlg, IDC_DRIVER));
        EXPECT_EQ(1u, Item(dlg, IDC_DRIVER, 0)->bOnDevice);
        ui::Click(dlg, IDC_NEW);
        ui::SetItemText(dlg, IDC_FILE, "F100");
        ui::SetItemText(dlg, IDC_FORM, "Delivery note");
        ui::SavePicture(dlg, "setting-194");
        ui::Click(dlg, IDOK);
    });
    EXPECT_EQ(IDOK, Open(IDD_OVERLAY_INFO_DEVICE, Dlg_OverlayInfoProc, [&](HWND dlg) {
        ui::Click(dlg, IDC_MANAGE);
        EXPECT_EQ(2, SendDlgItemMessageW(dlg, IDC_FORMS, LB_GETCOUNT, 0, 0));
        EXPECT_EQ(0, SendDlgItemMessageW(dlg, IDC_FORMS, LB_GETCURSEL, 0, 0));
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ("invoice|Invoice|2 dev reg; F100|Delivery note|1 reg", Sheet());
    EXPECT_EQ(list_->pFirst, Work().pOvlCurrentForm);
    EXPECT_EQ(2u, StoredCount());
}

}  // namespace
