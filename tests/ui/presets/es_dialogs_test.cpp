// Easy Set Option Setting and the preset file dialogs under Wine: the administrator's box, Select
// All and Default; the import check of the file dialog's hook over small preset files, the system's
// open dialog with the child template, Import and Export (a failed write offers the dialog again).
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "preset_dialog_fixture.h"

namespace {

class PresetOptions : public PresetDialogs {
protected:
    PresetOptions() { perPage_ = false; }
    INT_PTR OpenOptions(BYTE *flags, ui::DialogScript script)
    {
        EsOptParam param = {Context(), flags};
        ui::OnDialog(IDD_EASY_SET_OPT, script);
        return MyDialogBox(g_hDlgResInst, NULL, IDD_EASY_SET_OPT, Dlg_EasySetOptProc, (LPARAM)&param);
    }
};

// Without administrator access the printer-wide watermark box is off and disabled whatever the
// flags or Select All say, and OK keeps that flag; Select All ticks the hidden per-page box.
TEST_F(PresetOptions, UserKeepsSharingFlagAndSelectAllTicksHiddenBoxes)
{
    AddPrinter(TRUE);
    BYTE flags[ES_RESTORE_FLAGS] = {0, 0, 0, 0, 0, 0, 1, 7};
    EXPECT_EQ(1, OpenOptions(flags, [&](HWND dlg) {
        EXPECT_FALSE(Ticked(dlg, IDC_WM_PUBLIC));
        EXPECT_FALSE(Enabled(dlg, IDC_WM_PUBLIC));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_PER_PAGE)));
        ui::Click(dlg, IDC_SELECT_ALL);
        EXPECT_TRUE(Ticked(dlg, IDC_PER_PAGE));
        EXPECT_FALSE(Ticked(dlg, IDC_WM_PUBLIC));
        EXPECT_FALSE(Enabled(dlg, IDC_WM_PUBLIC));
        ui::SavePicture(dlg, "preset-options-170-user");
        ui::Click(dlg, IDOK);
    }));
    const BYTE want[ES_RESTORE_FLAGS] = {1, 1, 1, 1, 1, 1, 1, 7};
    EXPECT_EQ(0, memcmp(want, flags, sizeof want));
}

// An administrator's box follows the flag; Default clears every box, Cancel writes nothing and
// OK writes what the boxes show.
TEST_F(PresetOptions, AdministratorDefaultCancelAndOk)
{
    BYTE flags[ES_RESTORE_FLAGS] = {1, 0, 1, 0, 1, 0, 1, 3};
    EXPECT_EQ(2, OpenOptions(flags, [&](HWND dlg) {
        EXPECT_TRUE(Ticked(dlg, IDC_WM_PUBLIC));
        EXPECT_TRUE(Enabled(dlg, IDC_WM_PUBLIC));
        ui::SavePicture(dlg, "preset-options-170");
        ui::Click(dlg, 1032);
        for (int id = 1920; id <= IDC_WM_PUBLIC; id++)
            EXPECT_FALSE(Ticked(dlg, id)) << id;
        ui::Click(dlg, IDCANCEL);
    }));
    const BYTE unchanged[ES_RESTORE_FLAGS] = {1, 0, 1, 0, 1, 0, 1, 3};
    EXPECT_EQ(0, memcmp(unchanged, flags, sizeof flags));
    EXPECT_EQ(1, OpenOptions(flags, [&](HWND dlg) {
        ui::Click(dlg, 1032);
        ui::Click(dlg, 1921);
        ui::Click(dlg, IDOK);
    }));
    const BYTE written[ES_RESTORE_FLAGS] = {0, 1, 0, 0, 0, 0, 0, 3};
    EXPECT_EQ(0, memcmp(written, flags, sizeof flags));
}

// ---- the preset file dialog's hook, on its child template under a window of the test

// The header of a preset file; its [OEMDEV] section is the factory preset's, whole as an export
// writes it.
const char kDoc[] =
    "[DriverInfo]\r\nmodel=\"TQDRLAV PCL XL\"\r\nversion=\"%VERSION%\"\r\nversionnum=1\r\n"
    "system=\"Windows NT x64\"\r\nlanguage=\"%LANG%\"\r\n\r\n[EasySetName]\r\nname=\"File Name\"\r\n"
    "comment=\"File comment\"\r\n\r\n";

class PresetFiles : public PresetDialogs {
protected:
    std::u16string dir_;
    std::string linuxDir_;
    HWND parent_ = NULL, child_ = NULL, edit_ = NULL;
    OPENFILENAMEW ofn_ = {};
    EsFileDlgParams params_ = {};
    EsPreset *personal_ = NULL, *shared_ = NULL;
    EsPreset *items_[2] = {};
    std::string oemdev_;

    void SetUp() override
    {
        PresetDialogs::SetUp();
        if (HasFatalFailure())
            return;
        HANDLE f = CreateFileW(ui::WP(JoinPath(SettingDialogTest::dir_, u"TQDRLAV1.ZSF")), GENERIC_READ,
                               FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, f);
        std::string factory(GetFileSize(f, NULL), '\0');
        DWORD got = 0;
        ReadFile(f, &factory[0], (DWORD)factory.size(), &got, NULL);
        CloseHandle(f);
        size_t at = factory.find("[OEMDEV]");
        ASSERT_NE(std::string::npos, at);
        oemdev_ = factory.substr(at);
        WCHAR temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        dir_ = (const char16_t *)temp;
        dir_ += u"presetfiles";
        CreateDirectoryW(ui::WP(dir_), NULL);
    }
    void TearDown() override
    {
        if (edit_)
            DestroyWindow(edit_);
        if (parent_)
            DestroyWindow(parent_);
        LocalFree(personal_);
        LocalFree(shared_);
        PresetDialogs::TearDown();
    }
    std::u16string Write(const char *name, const std::string &text)
    {
        std::u16string path = dir_ + u"\\" + ui::W(name).c_str();
        HANDLE f = CreateFileW(ui::WP(path), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        EXPECT_NE(INVALID_HANDLE_VALUE, f);
        DWORD done = 0;
        WriteFile(f, "\xEF\xBB\xBF", 3, &done, NULL);
        WriteFile(f, text.data(), (DWORD)text.size(), &done, NULL);
        CloseHandle(f);
        return path;
    }
    std::string Doc(const std::string &version, const std::string &lang) const
    {
        std::string d = kDoc;
        d.replace(d.find("%VERSION%"), 9, version);
        d.replace(d.find("%LANG%"), 6, lang);
        return d + oemdev_;
    }
    std::string Version() { return ui::U8(Ver_driver); }
    std::string Language() { return ui::U8(PddGetLanguageName()); }

    // The hook's child template under a window of the test, as the file dialog holds it; an Edit
    // Easy Set stand-in whose list box holds one personal preset "Mine".
    void OpenHook(int mode)
    {
        parent_ = CreateWindowExW(0, L"STATIC", L"Import test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, NULL,
                                  NULL, NULL, NULL);
        edit_ = CreateWindowExW(0, L"STATIC", L"Edit", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, NULL, NULL, NULL, NULL);
        HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD, 0, 0, 50, 50, edit_, (HMENU)IDC_ES_EDIT_LIST, NULL,
                                    NULL);
        personal_ = Named("Mine");
        personal_->nScope = ES_SCOPE_PERSONAL;
        shared_ = Named("Shared");
        shared_->nScope = ES_SCOPE_SHARED;
        // Item data as Edit Easy Set keeps it: a record that starts with the item's preset.
        items_[0] = personal_;
        items_[1] = shared_;
        for (int i = 0; i < 2; i++)
            SendMessageW(list, LB_SETITEMDATA, SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)L"item"), (LPARAM)&items_[i]);
        params_.nMode = mode;
        params_.hPrinter = printer_;
        params_.hEditDialog = edit_;
        params_.hOwner = parent_;
        ofn_.lStructSize = sizeof ofn_;
        ofn_.lCustData = (LPARAM)&params_;
        child_ = CreateDialogParamW(g_hDlgResInst, MAKEINTRESOURCEW(IDD_ES_FILE_CHILD), parent_,
                                    (DLGPROC)(void *)EsFileDlgHookProc, (LPARAM)&ofn_);
        ASSERT_TRUE(child_);
    }
    // CDN_FILEOK for the path and typed name: the hook's result and DWLP_MSGRESULT.
    LRESULT FileOk(const std::u16string &path, const char *name)
    {
        lstrcpynW(params_.szPath, ui::WP(path), MAX_PATH);
        SetDlgItemTextW(child_, IDC_NAME, ui::WP(ui::W(name)));
        OFNOTIFYW n = {};
        n.hdr.hwndFrom = parent_;
        n.hdr.code = CDN_FILEOK;
        n.lpOFN = &ofn_;
        SetWindowLongPtrW(child_, DWLP_MSGRESULT, 0);
        LRESULT r = SendMessageW(child_, WM_NOTIFY, 0, (LPARAM)&n);
        EXPECT_EQ(r, GetWindowLongPtrW(child_, DWLP_MSGRESULT));
        return r;
    }
};

TEST_F(PresetFiles, ImportCheckOfEachFile)
{
    OpenHook(ES_FILE_IMPORT);
    std::string v = Version(), l = Language(), model = "TQDRLAV PCL XL";
    std::string other = Doc(v, l);
    struct Case {
        const char *file;
        std::string text;
        const char *typedPath;   // null: the file itself
        const char *name;
        int answer;
        LRESULT refused;
        int slot;
        std::string filled;      // the slot's format with its two strings
    } cases[] = {
        {"ok.zsf", Doc(v, l), NULL, "New", IDOK, 0, 0, ""},
        {"lang.zsf", Doc(v, "XX"), NULL, "New", IDOK, 1, ES_MSG_NOT_USABLE, ""},
        {"versionnum.zsf", std::string(Doc(v, l)).replace(Doc(v, l).find("versionnum=1"), 12, "versionnum=2"), NULL,
         "New", IDOK, 1, ES_MSG_NOT_USABLE, ""},
        {"model.zsf", std::string(other).replace(other.find(model), model.size(), "Other Model"), NULL, "New", IDOK, 1,
         ES_MSG_OTHER_MODEL, "Other Model|" + model},
        {"system.zsf", std::string(other).replace(other.find("x64"), 3, "x86"), NULL, "New", IDOK, 1,
         ES_MSG_OTHER_SYSTEM, "Windows NT x86|Windows NT x64"},
        {"version-yes.zsf", Doc("0.0.1", l), NULL, "New", IDYES, 0, ES_MSG_OTHER_VERSION, "0.0.1|" + v},
        {"version-no.zsf", Doc("0.0.1", l), NULL, "New", IDNO, 1, ES_MSG_OTHER_VERSION, "0.0.1|" + v},
        {"empty-name.zsf", Doc(v, l), NULL, "", IDOK, 1, ES_MSG_IMPORT_NO_NAME, ""},
        {"duplicate.zsf", Doc(v, l), NULL, "Mine", IDOK, 1, ES_MSG_IMPORT_NAME_USED, ""},
        // A name used by a shared preset is free for a personal one.
        {"shared-name.zsf", Doc(v, l), NULL, "Shared", IDOK, 0, 0, ""},
        {"Typed.ZSF", Doc(v, l), "Typed", "New", IDOK, 0, 0, ""},
        {"present.zsf", Doc(v, l), "absent.zsf", "New", IDOK, 1, ES_MSG_NOT_USABLE, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        boxes_.clear();
        answer_ = c.answer;
        RecordBoxes();
        std::u16string path = Write(c.file, c.text);
        std::u16string typed = c.typedPath ? dir_ + u"\\" + ui::W(c.typedPath).c_str() : path;
        EXPECT_EQ(c.refused, FileOk(typed, c.name));
        if (!c.slot) {
            EXPECT_TRUE(boxes_.empty());
            EXPECT_EQ(ui::U8(ui::WP(path)), ui::U8(params_.szPath));
            continue;
        }
        ASSERT_EQ(1u, boxes_.size());
        EXPECT_EQ("Import test", boxes_[0].caption);
        std::string want = MessageText(c.slot);
        if (!c.filled.empty()) {
            size_t bar = c.filled.find('|');
            want.replace(want.find("%s"), 2, c.filled.substr(0, bar));
            want.replace(want.find("%s"), 2, c.filled.substr(bar + 1));
        }
        EXPECT_EQ(want, boxes_[0].text);
        EXPECT_EQ(c.slot == ES_MSG_OTHER_VERSION ? (UINT)(MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) : (UINT)MB_ICONWARNING,
                  boxes_[0].type);
    }
    EXPECT_EQ("New", ui::U8(params_.szName));
}

// Export shows the preset's name and comment, read-only, and accepts any file at once.
TEST_F(PresetFiles, ExportFieldsAreTheNamesReadOnly)
{
    lstrcpynW(params_.szName, L"Exported", 32);
    lstrcpynW(params_.szComment, L"Its comment", 256);
    OpenHook(ES_FILE_EXPORT);
    EXPECT_EQ("Exported", ui::ItemText(child_, IDC_NAME));
    EXPECT_EQ("Its comment", ui::ItemText(child_, IDC_COMMENT));
    EXPECT_TRUE(GetWindowLongW(GetDlgItem(child_, IDC_NAME), GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(GetWindowLongW(GetDlgItem(child_, IDC_COMMENT), GWL_STYLE) & ES_READONLY);
    RecordBoxes();
    EXPECT_EQ(0, FileOk(dir_ + u"\\nowhere\\x.zsf", "Exported"));
    EXPECT_TRUE(boxes_.empty());
}

// Export: a file that cannot be written gives message 243 and the dialog again; the next choice
// gets the preset's document.
TEST_F(PresetFiles, ExportAgainAfterAFailedWrite)
{
    RecordBoxes();
    std::u16string bad = dir_ + u"\\no such folder\\out.zsf", good = dir_ + u"\\out.zsf";
    int asked = 0;
    ui::OnSaveFile([&](OPENFILENAMEW *ofn) {
        asked++;
        EXPECT_TRUE(ofn->Flags & OFN_OVERWRITEPROMPT);
        EXPECT_TRUE(ofn->Flags & OFN_ENABLEHOOK);
        EXPECT_EQ("ZSF", ui::U8(ofn->lpstrDefExt));
        lstrcpynW(ofn->lpstrFile, ui::WP(asked == 1 ? bad : good), ofn->nMaxFile);
        return TRUE;
    });
    HWND owner = CreateWindowExW(0, L"STATIC", L"Edit Easy Set", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, NULL, NULL, NULL,
                                 NULL);
    EXPECT_TRUE(EsExportPresetFile(owner, Context(), list_->first));
    DestroyWindow(owner);
    EXPECT_EQ(2, asked);
    ASSERT_EQ(1u, boxes_.size());
    EXPECT_EQ(MessageText(ES_MSG_EXPORT_FAILED), boxes_[0].text);
    EXPECT_EQ("Edit Easy Set", boxes_[0].caption);
    EsPresetHeader h;
    ASSERT_TRUE(EsReadDocDriverInfo(ui::WP(good), &h));
    EXPECT_EQ(ui::U8(list_->first->header.szName), ui::U8(h.szName));
}

// Import: the chosen file becomes a personal preset under the name typed in the dialog.
TEST_F(PresetFiles, ImportMakesAPersonalPresetUnderTheTypedName)
{
    std::u16string path = Write("in.zsf", Doc(Version(), Language()));
    ui::OnOpenFile([&](OPENFILENAMEW *ofn) {
        EXPECT_TRUE(ofn->Flags & OFN_PATHMUSTEXIST);
        EsFileDlgParams *p = (EsFileDlgParams *)ofn->lCustData;
        lstrcpynW(ofn->lpstrFile, ui::WP(path), ofn->nMaxFile);
        lstrcpynW(p->szName, L"Typed name", 32);
        return TRUE;
    });
    HWND owner = CreateWindowExW(0, L"STATIC", L"Edit Easy Set", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, NULL, NULL, NULL,
                                 NULL);
    EsPreset *preset = EsImportPresetFile(owner, Context());
    DestroyWindow(owner);
    ASSERT_TRUE(preset);
    EXPECT_EQ(ES_SCOPE_PERSONAL, preset->nScope);
    EXPECT_EQ("Typed name", ui::U8(preset->header.szName));
    LocalFree(preset);
    ui::OnOpenFile([](OPENFILENAMEW *) { return FALSE; });
    SetLastError(0);
    EXPECT_EQ(nullptr, EsImportPresetFile(NULL, Context()));
    EXPECT_EQ((DWORD)ERROR_CANCELLED, GetLastError());
}


HWND PresetChild(HWND fileDialog)
{
    HWND found = NULL;
    EnumChildWindows(
        fileDialog,
        [](HWND h, LPARAM lp) -> BOOL {
            if (!GetDlgItem(h, IDC_NAME) || !GetDlgItem(h, IDC_COMMENT))
                return TRUE;
            *(HWND *)lp = h;
            return FALSE;
        },
        (LPARAM)&found);
    return found;
}

RECT RectIn(HWND item, HWND dialog)
{
    RECT r = {};
    GetWindowRect(item, &r);
    MapWindowPoints(NULL, dialog, (POINT *)&r, 2);
    return r;
}

// The system's open dialog with the child template: its rows line up with the file type row, a
// file named without extension shows its preset's name and comment, another model's file is
// refused with the dialog left open, and the typed name goes with the file that is taken.
TEST_F(PresetFiles, ImportInTheShownOpenDialog)
{
    std::string v = Version(), l = Language(), model = "TQDRLAV PCL XL", other = Doc(v, l);
    Write("Photo.ZSF", Doc(v, l));
    Write("model.zsf", other.replace(other.find(model), model.size(), "Other Model"));
    RecordBoxes();
    int shown = 0;
    // The dialog opens in the current folder.
    WCHAR cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    SetCurrentDirectoryW(ui::WP(dir_));
    ui::OnShownFileDialog([&](HWND dlg) {
        shown++;
        HWND child = PresetChild(dlg);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(ui::U8(DispStr_Dlg_ImportEasySet[0].szText), ui::WindowText(dlg));
        EXPECT_EQ(30, (int)SendDlgItemMessageW(child, IDC_NAME, EM_GETLIMITTEXT, 0, 0));
        EXPECT_EQ(255, (int)SendDlgItemMessageW(child, IDC_COMMENT, EM_GETLIMITTEXT, 0, 0));
        RECT typeLabel = RectIn(GetDlgItem(dlg, 1089), dlg), typeList = RectIn(GetDlgItem(dlg, 1136), dlg);
        RECT nameLabel = RectIn(GetDlgItem(child, 1900), dlg), name = RectIn(GetDlgItem(child, IDC_NAME), dlg);
        EXPECT_EQ(typeLabel.left, nameLabel.left);
        EXPECT_EQ(typeList.right, name.right);
        EXPECT_LE(nameLabel.right, name.left);
        ui::TypeFileName(dlg, "Photo");
        ui::Notify(child, 0, CDN_SELCHANGE);
        EXPECT_EQ("File Name", ui::ItemText(child, IDC_NAME));
        EXPECT_EQ("File comment", ui::ItemText(child, IDC_COMMENT));
        ui::SavePicture(dlg, "preset-import-169");
        ui::TypeFileName(dlg, "model.zsf");
        ui::SetItemText(child, IDC_NAME, "From dialog");
        ui::Click(dlg, IDOK);
        ASSERT_EQ(1u, boxes_.size());
        EXPECT_EQ(ui::WindowText(dlg), boxes_[0].caption);
        EXPECT_TRUE(IsWindowVisible(dlg));
        ui::TypeFileName(dlg, "Photo");
        ui::Click(dlg, IDOK);
    });
    HWND owner = CreateWindowExW(0, L"STATIC", L"Edit Easy Set", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, NULL, NULL, NULL,
                                 NULL);
    EsPreset *preset = EsImportPresetFile(owner, Context());
    DestroyWindow(owner);
    SetCurrentDirectoryW(cwd);
    EXPECT_EQ(1, shown);
    ASSERT_TRUE(preset);
    EXPECT_EQ("From dialog", ui::U8(preset->header.szName));
    EXPECT_EQ("File comment", ui::U8(preset->header.szComment));
    LocalFree(preset);
}

}  // namespace
