// The middle-server authentication dialog of TQDRLAVU.DLL, loaded by name from the driver
// directory and opened through its export over a printer of the tests' spooler: the form built
// from the printer's cached login form (controls, columns, texts), the checks, the answers
// stored enciphered in the settings record, Cancel, and the warning without a cache. A picture
// of the form of every item type.
#include <stdio.h>
#include <string.h>
#include <memory>
#include <string>
#include <vector>
#include <plat/spooler.h>
#include <winspool.h>
#include "harness/test_printer.h"
#include "harness/ui_harness.h"
#include "cipher.h"
#include "middle_server_form.h"
#include "ms_setting_builder.h"
#include "pdd_reader.h"

namespace {

const WCHAR kPrinter[] = L"MS Dialog Printer";

struct PopupParams {
    OEMDEV *oem;
    DeviceOption *option;
    HANDLE *printer;
};
typedef INT(WINAPI *PopupFn)(PopupParams *);


std::string ClassOf(HWND hwnd)
{
    WCHAR name[64] = {0};
    GetClassNameW(hwnd, name, ARRAYSIZE(name));
    return ui::U8(name);
}

RECT ItemRect(HWND dlg, int id)
{
    RECT r = {};
    HWND item = GetDlgItem(dlg, id);
    GetWindowRect(item, &r);
    MapWindowPoints(NULL, dlg, (POINT *)&r, 2);
    return r;
}

bool Overlap(const RECT &a, const RECT &b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Every pair of visible controls apart, except the controls inside a group box.
void ExpectNoOverlaps(HWND dlg, const char *picture)
{
    std::vector<HWND> children;
    EnumChildWindows(
        dlg,
        [](HWND child, LPARAM lp) -> BOOL {
            if (IsWindowVisible(child))
                ((std::vector<HWND> *)lp)->push_back(child);
            return TRUE;
        },
        (LPARAM)&children);
    for (size_t i = 0; i < children.size(); i++)
        for (size_t j = i + 1; j < children.size(); j++) {
            bool group = (GetWindowLongW(children[i], GWL_STYLE) & 0xF) == BS_GROUPBOX ||
                         (GetWindowLongW(children[j], GWL_STYLE) & 0xF) == BS_GROUPBOX;
            if (group && (ClassOf(children[i]) == "Button" || ClassOf(children[j]) == "Button"))
                continue;
            RECT a = ItemRect(dlg, GetDlgCtrlID(children[i])), b = ItemRect(dlg, GetDlgCtrlID(children[j]));
            EXPECT_FALSE(Overlap(a, b)) << picture << ": " << GetDlgCtrlID(children[i]) << " and "
                                        << GetDlgCtrlID(children[j]);
        }
}

// A label's text fits its control in the dialog's font.
void ExpectTextFits(HWND dlg, int id)
{
    HWND item = GetDlgItem(dlg, id);
    RECT r;
    GetClientRect(item, &r);
    EXPECT_LE(ui::TextWidth(item), r.right) << "control " << id << " " << ui::WindowText(item);
}

class MiddleServerDialog : public ui::Fixture {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        PlatSpoolerReset();
        ui::TestPrinter setup;
        setup.name = kPrinter;
        setup.driverName = L"MS Dialog Driver";
        setup.access = PRINTER_ALL_ACCESS;
        ASSERT_TRUE(printer_ = ui::AddTestPrinter(setup));
        library_ = ui::LoadModule(L"TQDRLAVU.DLL");
        ASSERT_NE(library_, nullptr);
        popup_ = (PopupFn)(void *)GetProcAddress(library_, "Popup_MiddleServerAuthenticDlg");
        ASSERT_NE(popup_, nullptr);
        // The printer's key material, made by the library; the test enciphers with it too.
        auto setKey = (void(WINAPI *)(HANDLE))(void *)GetProcAddress(library_, "SetUIAesKeyInfo");
        ASSERT_NE(setKey, nullptr);
        setKey(printer_);
        std::u16string zpd = ui::DriverDir() + u"\\TQDRLAVD.ZPD";
        PddFile *file = PddOpen(ui::WP(zpd));
        ASSERT_NE(file, nullptr);
        LoadEncryptionSettings(file);
        PddClose(file);
        oem_.reset(new OEMDEV());
        oem_->byUserType = 1;
        ClearCache();
    }
    void TearDown() override
    {
        ClearCache();
        if (printer_)
            ClosePrinter(printer_);
        PlatSpoolerReset();
        if (library_)
            FreeLibrary(library_);
        ui::Fixture::TearDown();
    }
    void ClearCache()
    {
        HKEY key;
        if (printer_ && OpenMiddleServerKey(printer_, &key)) {
            RegDeleteValueW(key, L"ControlInfo");
            RegDeleteValueW(key, L"ResetFlag");
            RegCloseKey(key);
        }
    }
    void Cache(MsSetting &setting, INT32 stamp = 41) { ASSERT_TRUE(WriteMiddleServerCache(printer_, stamp, setting.get())); }
    // Opens the dialog with its script; the export's result.
    INT Run(ui::DialogScript script)
    {
        ui::OnDialog(0, script);
        PopupParams params = {oem_.get(), nullptr, &printer_};
        return popup_(&params);
    }
    MiddleServerInput *Input() { return MiddleServerInputOf(oem_.get()); }
    std::string Clear(const CHAR *slot, size_t size, const BYTE (&length)[2])
    {
        CHAR text[MS_TEXT_BYTES];
        GetStoredTextSlot(printer_, slot, size, length, text, sizeof text);
        return text;
    }
    DWORD ResetFlag()
    {
        HKEY key;
        DWORD flag = 99, size = sizeof flag;
        if (OpenMiddleServerKey(printer_, &key)) {
            RegQueryValueExW(key, L"ResetFlag", NULL, NULL, (LPBYTE)&flag, &size);
            RegCloseKey(key);
        }
        return flag;
    }

    HANDLE printer_ = NULL;
    HMODULE library_ = NULL;
    PopupFn popup_ = nullptr;
    std::unique_ptr<OEMDEV> oem_;
};

// Without a cached form the user is told so (MessageStr 423, caption 7) and the result is 2;
// a form of more than ten items gives 2 without a message.
TEST_F(MiddleServerDialog, NoCacheWarnsWith423)
{
    int boxes = 0;
    ui::OnMessageBox([&](const std::string &text, const std::string &caption, UINT type) {
        boxes++;
        EXPECT_EQ("認証の設定をプリンターから取得できませんでした。 \nプリンターの設定を確認してください。", text);
        EXPECT_EQ("警告", caption);
        EXPECT_EQ((UINT)MB_ICONWARNING, type & MB_ICONMASK);
        return IDOK;
    });
    PopupParams params = {oem_.get(), nullptr, &printer_};
    EXPECT_EQ(2, popup_(&params));
    EXPECT_EQ(1, boxes);

    MsSetting many;
    for (int i = 0; i < 11; i++)
        AddMsItem(many, MS_ITEM_NOTE, "note", "n");
    Cache(many);
    EXPECT_EQ(2, popup_(&params));
    EXPECT_EQ(1, boxes);
}

// The dialog made from the template: the check box, every item type's controls with their
// classes and styles, OK and CANCEL; the texts of the description; one picture per item type
// (texts fit, nothing overlaps).
TEST_F(MiddleServerDialog, EveryItemTypeFromTheTemplate)
{
    struct Kind {
        BYTE type;
        const char *picture;
        std::vector<std::pair<int, std::string>> controls;   // id, class
    } kinds[] = {
        {MS_ITEM_TEXT, "ms-auth-text", {{1500, "Edit"}, {1000, "Static"}}},
        {MS_ITEM_NUMBER, "ms-auth-number", {{2000, "Edit"}, {1000, "Static"}}},
        {MS_ITEM_YES_NO, "ms-auth-yes-no", {{1001, "Button"}, {2500, "Button"}, {2501, "Button"}, {1000, "Static"}}},
        {MS_ITEM_DATE_TIME, "ms-auth-date-time",
         {{3000, "Edit"}, {3006, "Edit"}, {1001, "Static"}, {1003, "Static"}, {1000, "Static"}, {1004, "Button"}}},
        {MS_ITEM_NOTE, "ms-auth-note", {{1000, "Static"}}},
        {MS_ITEM_CHOICE, "ms-auth-choice", {{3500, "ComboBox"}, {1000, "Static"}}},
        {MS_ITEM_TEXT_BLOCK_A, "ms-auth-text-block", {{4500, "Edit"}, {1000, "Static"}}},
    };
    for (const Kind &kind : kinds) {
        ClearCache();
        MsSetting setting;
        MiddleServerItem &item = AddMsItem(setting, kind.type, "利用者コード", "code", 3);
        item.EntryKind = 2;
        item.NumberFlag1 = 1;
        item.DateKind = 4;
        strcpy(item.YesNoFirst, "カラーで印刷する");
        strcpy(item.YesNoSecond, "白黒で印刷する");
        strcpy(item.Note, "");
        if (kind.type == MS_ITEM_NOTE)
            strcpy(item.Label, "部門の管理者に連絡してください");
        item.Choices.Count = 3;
        const char *rooms[] = {"第一会議室", "第二会議室", "受付"};
        for (int i = 0; i < 3; i++) {
            sprintf(item.Choices.Entries[i].Key, "room%d", i);
            strcpy(item.Choices.Entries[i].Text, rooms[i]);
        }
        AddMsItem(setting, MS_ITEM_TEXT, "パスワード", "pass", 0).EntryKind = 2;
        Cache(setting);
        bool ran = false;
        EXPECT_EQ(2, Run([&](HWND dlg) {
            ran = true;
            EXPECT_EQ("印刷時の認証", ui::WindowText(dlg));
            EXPECT_EQ("Button", ClassOf(GetDlgItem(dlg, 999)));
            EXPECT_EQ("パブリックユーザーとして印刷する", ui::ItemText(dlg, 999));
            EXPECT_EQ("OK", ui::ItemText(dlg, IDOK));
            EXPECT_EQ("キャンセル", ui::ItemText(dlg, IDCANCEL));
            for (const auto &c : kind.controls) {
                HWND control = GetDlgItem(dlg, c.first);
                ASSERT_NE(control, nullptr) << kind.picture << " " << c.first;
                EXPECT_EQ(c.second, ClassOf(control)) << kind.picture << " " << c.first;
                EXPECT_TRUE(IsWindowVisible(control)) << kind.picture << " " << c.first;
            }
            if (kind.type == MS_ITEM_TEXT) {
                EXPECT_TRUE(GetWindowLongW(GetDlgItem(dlg, 1500), GWL_STYLE) & ES_PASSWORD);
                EXPECT_EQ("利用者コード *", ui::ItemText(dlg, 1000));
            }
            if (kind.type == MS_ITEM_NOTE) {
                EXPECT_EQ("部門の管理者に連絡してください", ui::ItemText(dlg, 1000));
            }
            if (kind.type == MS_ITEM_CHOICE) {
                EXPECT_EQ(3, SendDlgItemMessageW(dlg, 3500, CB_GETCOUNT, 0, 0));
            }
            if (kind.type == MS_ITEM_YES_NO) {
                EXPECT_EQ("カラーで印刷する", ui::ItemText(dlg, 2500));
                EXPECT_EQ((UINT)BST_UNCHECKED, IsDlgButtonChecked(dlg, 2500)) << "the default is the second";
                ui::Click(dlg, 2500);
                EXPECT_EQ((UINT)BST_CHECKED, IsDlgButtonChecked(dlg, 2500));
                EXPECT_EQ((UINT)BST_UNCHECKED, IsDlgButtonChecked(dlg, 2501));
            }
            ExpectTextFits(dlg, 1000);
            ExpectTextFits(dlg, 999);
            ExpectNoOverlaps(dlg, kind.picture);
            EXPECT_TRUE(ui::SavePicture(dlg, kind.picture));
            ui::Click(dlg, IDCANCEL);
        })) << kind.picture;
        EXPECT_TRUE(ran) << kind.picture;
    }
}

// A form taller than the screen continues in a second column, right of the first.
TEST_F(MiddleServerDialog, TallFormInTwoColumns)
{
    MsSetting setting;
    for (int i = 0; i < 10; i++) {
        char label[32];
        sprintf(label, "日時 %d", i + 1);
        AddMsItem(setting, MS_ITEM_DATE_TIME, label, "when", 0).DateKind = 1 + i % 4;
    }
    Cache(setting);
    EXPECT_EQ(2, Run([&](HWND dlg) {
        RECT first = ItemRect(dlg, 1004), last = ItemRect(dlg, 1004 + 9 * 5);
        EXPECT_GT(last.left, first.right) << "the last group stands in another column";
        RECT client;
        GetClientRect(dlg, &client);
        RECT ok = ItemRect(dlg, IDOK), cancel = ItemRect(dlg, IDCANCEL);
        EXPECT_EQ(client.right - 185, ok.left);
        EXPECT_EQ(client.right - 95, cancel.left);
        EXPECT_LE(ok.bottom, client.bottom);
        // Kind 3 shows only the time: its date parts are hidden.
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, 3000 + 2 * 7)));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, 3000 + 2 * 7 + 3)));
        ExpectNoOverlaps(dlg, "ms-auth-two-columns");
        EXPECT_TRUE(ui::SavePicture(dlg, "ms-auth-two-columns"));
        ui::Click(dlg, IDCANCEL);
    }));
}

// Offset minutes typed as 15, 45 and 46 are stored as 0, 30 and 0; OK sets "ResetFlag".
TEST_F(MiddleServerDialog, OffsetMinutesStoredAsHalfHours)
{
    MsSetting setting;
    MiddleServerItem &when = AddMsItem(setting, MS_ITEM_DATE_TIME, "日時", "when", 3);
    when.DateKind = 4;
    Cache(setting, 12);
    for (auto minutes : {std::make_pair("15", "0"), std::make_pair("45", "30"), std::make_pair("46", "0")}) {
        EXPECT_EQ(1, Run([&](HWND dlg) {
            const char *parts[] = {"2026", "12", "15", "8", "30", "9", minutes.first};
            for (int part = 0; part < 7; part++)
                ui::SetItemText(dlg, 3000 + part, parts[part]);
            ui::Click(dlg, IDOK);
        }));
        const MiddleServerInputItem &item = Input()->Items[0];
        EXPECT_EQ(minutes.second, Clear(item.Value.Date.Parts[5].Text, 17, item.Value.Date.Parts[5].Length));
        EXPECT_EQ("9", Clear(item.Value.Date.Parts[4].Text, 17, item.Value.Date.Parts[4].Length));
        EXPECT_EQ("2026", Clear(item.Value.Date.Year, 17, item.Value.Date.YearLength));
        EXPECT_EQ(12u, Input()->Stamp);
        EXPECT_EQ(1u, ResetFlag());
    }
}

// A required field left empty keeps the dialog open with the warning naming its label;
// checking "Public user" then is refused (the box unchecked again); once filled, OK stores the
// answers enciphered and the user type 1.
TEST_F(MiddleServerDialog, RequiredFieldsAndPublicUserRefused)
{
    MsSetting setting;
    AddMsItem(setting, MS_ITEM_NUMBER, "部門番号", "dept", 3).NumberFlag1 = 1;
    AddMsItem(setting, MS_ITEM_TEXT, "利用者名", "user", 0).EntryKind = 1;
    strcpy(setting->Name, "LoginForm");
    Cache(setting);
    std::vector<std::string> warnings;
    ui::OnMessageBox([&](const std::string &text, const std::string &caption, UINT) {
        warnings.push_back(text);
        EXPECT_EQ("入力内容の確認", caption);
        return IDOK;
    });
    oem_->byUserType = 1;
    EXPECT_EQ(1, Run([&](HWND dlg) {
        EXPECT_EQ("0", ui::ItemText(dlg, 2000)) << "the form's default";
        ui::SetItemText(dlg, 2000, "");
        ui::Click(dlg, IDOK);
        ASSERT_EQ(1u, warnings.size());
        EXPECT_EQ("入力された内容が正しくありません。次の項目を確認してください。\n[部門番号]", warnings[0]);
        EXPECT_EQ(GetDlgItem(dlg, 2000), GetFocus());
        EXPECT_TRUE(IsWindow(dlg)) << "the dialog stays open";

        ui::Click(dlg, 999);
        EXPECT_EQ(2u, warnings.size());
        EXPECT_EQ((UINT)BST_UNCHECKED, IsDlgButtonChecked(dlg, 999)) << "Public user refused";
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 2000)));

        ui::SetItemText(dlg, 2000, "4711");
        ui::SetItemText(dlg, 1500, "山田花子");
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(2u, warnings.size());
    EXPECT_EQ(1, oem_->byUserType);
    EXPECT_STREQ("LoginForm", Input()->Name);
    EXPECT_EQ(2, Input()->Count);
    const BYTE *area = (const BYTE *)Input();
    std::string raw(area, area + sizeof(MiddleServerInput));
    EXPECT_EQ(std::string::npos, raw.find("4711"));
    EXPECT_EQ(std::string::npos, raw.find("山田花子"));
    EXPECT_EQ("4711", Clear(Input()->Items[0].Value.Short.Text, 17, Input()->Items[0].Value.Short.Length));
    EXPECT_EQ("山田花子", Clear(Input()->Items[1].Value.Text.Text, 401, Input()->Items[1].Value.Text.Length));

    // The next run keeps the inputs (same stamp, "ResetFlag" set); "Public user" is accepted now
    // and stores the user type 0.
    EXPECT_EQ(1, Run([&](HWND dlg) {
        EXPECT_EQ("4711", ui::ItemText(dlg, 2000));
        EXPECT_EQ("山田花子", ui::ItemText(dlg, 1500));
        ui::Click(dlg, 999);
        EXPECT_EQ((UINT)BST_CHECKED, IsDlgButtonChecked(dlg, 999));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 2000)));
        ui::Click(dlg, IDOK);
    }));
    EXPECT_EQ(0, oem_->byUserType);
}

// Cancel after changing fields leaves the settings record byte for byte as it was.
TEST_F(MiddleServerDialog, CancelLeavesTheRecordByteForByte)
{
    MsSetting setting;
    AddMsItem(setting, MS_ITEM_TEXT, "利用者名", "user", 0).EntryKind = 1;
    AddMsItem(setting, MS_ITEM_YES_NO, "両面", "duplex", 0).YesNoDefault = 1;
    Cache(setting, 5);
    memset(Input(), 0x5C, sizeof(MiddleServerInput));   // inputs of another form: reset at start
    oem_->byUserType = 1;
    std::vector<BYTE> before((BYTE *)oem_.get(), (BYTE *)oem_.get() + sizeof(OEMDEV));
    EXPECT_EQ(2, Run([&](HWND dlg) {
        ui::SetItemText(dlg, 1500, "changed");
        ui::Click(dlg, 2501);
        ui::Click(dlg, 999);
        ui::Click(dlg, IDCANCEL);
    }));
    EXPECT_EQ(0, memcmp(before.data(), oem_.get(), sizeof(OEMDEV)));
    EXPECT_EQ(99u, ResetFlag()) << "no flag written";
}

}  // namespace
