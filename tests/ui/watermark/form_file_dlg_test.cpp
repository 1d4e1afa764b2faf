// GetFormFileName of TQDRLAVU.DLL, loaded by name from the driver directory: the system's save
// dialog with the library's form-name field, really shown (pictured), typed into and confirmed or
// cancelled; the request it answers and the form folder it remembers per printer.
#include <string.h>
#include <string>
#include <gtest/gtest-spi.h>
#include "harness/ui_harness.h"
#include "form_file_request.h"
#include "form_header.h"
#include "form_list.h"
#include "printer_user_key.h"

namespace {

const WCHAR kVendor[] = L"QUILLON RASTEK";
const WCHAR kPrinter[] = L"Form Dialog Printer";
const WCHAR kDriver[] = L"Form Dialog Driver";
#define IDC_FORM_NAME_LABEL 1282
#define IDC_FORM_NAME_EDIT 1281
#define FILE_TYPE_COMBO 0x470   // the common dialog's file type combo box

typedef DWORD(WINAPI *GetFormFileNameFn)(FormFileRequest *);

HWND FormNameDialog(HWND fileDialog)
{
    HWND found = NULL;
    EnumChildWindows(
        fileDialog,
        [](HWND h, LPARAM lp) -> BOOL {
            if (!GetDlgItem(h, IDC_FORM_NAME_EDIT))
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

std::string CurrentFolder(HWND fileDialog)
{
    WCHAR folder[MAX_PATH] = {};
    SendMessageW(fileDialog, CDM_GETFOLDERPATH, MAX_PATH, (LPARAM)folder);
    return ui::U8(folder);
}

class FormFileDialog : public ui::Fixture {
protected:
    void SetUp() override
    {
        ui::Fixture::SetUp();
        library_ = ui::LoadModule(L"TQDRLAVU.DLL");
        ASSERT_NE(library_, nullptr);
        ask_ = (GetFormFileNameFn)(void *)GetProcAddress(library_, "GetFormFileName");
        ASSERT_NE(ask_, nullptr);
        ClearFolder();
        WCHAR temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        dir_ = ui::U8(temp);
        if (!dir_.empty() && dir_.back() == '\\')
            dir_.pop_back();
    }
    void TearDown() override
    {
        ClearFolder();
        if (library_)
            FreeLibrary(library_);
        ui::Fixture::TearDown();
    }
    void ClearFolder()
    {
        HKEY key;
        if (OpenPrinterUserKey(kVendor, kPrinter, kDriver, NULL, TRUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, L"FormInitialDir");
            RegCloseKey(key);
        }
    }
    std::string Folder()
    {
        WCHAR dir[MAX_PATH] = {};
        GetFormInitialDir(kVendor, kPrinter, kDriver, dir);
        return ui::U8(dir);
    }
    FormFileRequest NewRequest()
    {
        FormFileRequest r;
        memset(&r, 0, sizeof r);
        r.pszVendor = kVendor;
        r.pszPrinter = kPrinter;
        r.pszDriver = kDriver;
        return r;
    }

    HMODULE library_ = NULL;
    GetFormFileNameFn ask_ = NULL;
    std::string dir_;   // a folder that exists
};

// Without a remembered folder the dialog starts at the root of the Windows drive. The user types a
// form name and a file name without extension and presses Save: the path comes back with the
// form file extension, the typed form name with it, and the path's folder is remembered.
TEST_F(FormFileDialog, ANewFormFileIsNamedInTheShownSaveDialog)
{
    const std::string typed = dir_ + "\\letterhead", chosen = typed + ".ZFO";
    DeleteFileW(ui::WP(ui::W(chosen)));
    WCHAR windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    const std::string root = ui::U8(windows).substr(0, 3);
    ui::OnShownFileDialog([&](HWND dlg) {
        EXPECT_EQ("Create New Overlay Form File", ui::WindowText(dlg));
        EXPECT_EQ(root, CurrentFolder(dlg));
        EXPECT_EQ("Form file(*.ZFO)", ui::ItemText(dlg, FILE_TYPE_COMBO));
        HWND child = FormNameDialog(dlg);
        ASSERT_NE(child, nullptr);
        HWND edit = GetDlgItem(child, IDC_FORM_NAME_EDIT);
        EXPECT_TRUE(IsWindowEnabled(edit));
        EXPECT_EQ(31, (int)SendMessageW(edit, EM_GETLIMITTEXT, 0, 0));
        // The form name row lines up under the file type row: the field ends with the combo box,
        // the label stops before the field, nothing overlaps.
        RECT label = RectIn(GetDlgItem(child, IDC_FORM_NAME_LABEL), dlg), field = RectIn(edit, dlg);
        RECT combo = RectIn(GetDlgItem(dlg, FILE_TYPE_COMBO), dlg);
        EXPECT_LE(label.right, field.left);
        EXPECT_EQ(combo.right, field.right);
        EXPECT_GE(field.top, combo.bottom);
        ui::SetItemText(child, IDC_FORM_NAME_EDIT, "社用箋 A");
        ui::TypeFileName(dlg, typed);
        ui::SavePicture(dlg, "form-file-new");
        ui::Click(dlg, IDOK);
    });
    FormFileRequest request = NewRequest();
    ASSERT_EQ(1u, ask_(&request));
    // The extension's case is the dialog's (Wine appends ".zfo"); file names ignore case.
    EXPECT_EQ(0, lstrcmpiW(ui::WP(ui::W(chosen)), request.szPath)) << ui::U8(request.szPath);
    EXPECT_EQ("社用箋 A", ui::U8(request.szFormName));
    EXPECT_EQ(dir_, Folder());
}

// A given path's folder starts the dialog. Cancelled after typing, it answers 0 and the request
// and the remembered folder are as they were.
TEST_F(FormFileDialog, CancellingTheShownDialogChangesNothing)
{
    const std::string given = dir_ + "\\old.zfo";
    ui::OnShownFileDialog([&](HWND dlg) {
        EXPECT_EQ(dir_, CurrentFolder(dlg));
        HWND child = FormNameDialog(dlg);
        ASSERT_NE(child, nullptr);
        ui::SetItemText(child, IDC_FORM_NAME_EDIT, "discarded");
        ui::TypeFileName(dlg, "discarded");
        ui::Click(dlg, IDCANCEL);
    });
    FormFileRequest request = NewRequest();
    lstrcpynW(request.szPath, ui::WP(ui::W(given)), MAX_PATH);
    const std::string before = Folder();
    EXPECT_EQ(0u, ask_(&request));
    EXPECT_EQ(given, ui::U8(request.szPath));
    EXPECT_EQ("", ui::U8(request.szFormName));
    EXPECT_EQ(before, Folder());
}

// Choosing a file that exists asks before replacing it. That question is the dialog's own window,
// which no script answers: the harness fails on it and cancels it, as on any unscripted window.
TEST_F(FormFileDialog, AnExistingFileIsNotTakenUnasked)
{
    const std::string existing = dir_ + "\\exists.ZFO";
    HANDLE file = CreateFileW(ui::WP(ui::W(existing)), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    ui::OnShownFileDialog([&](HWND dlg) {
        ui::TypeFileName(dlg, existing);
        ui::Click(dlg, IDOK);   // the question comes and is cancelled; the dialog stays
        ui::Click(dlg, IDCANCEL);
    });
    FormFileRequest request = NewRequest();
    DWORD answer = 1;
    EXPECT_NONFATAL_FAILURE(answer = ask_(&request), "no script for the dialog of unknown template");
    EXPECT_EQ(0u, answer);
    EXPECT_EQ("", ui::U8(request.szPath));
    DeleteFileW(ui::WP(ui::W(existing)));
}

// A form file in a folder of its own: the header names the form only in UTF-16, as a version 2
// file does when the ANSI code page cannot hold the name.
std::string WriteFormFile(const std::string &folder, const std::string &file, const std::string &name)
{
    CreateDirectoryW(ui::WP(ui::W(folder)), NULL);
    OvlFormHeader header;
    memset(&header, 0, sizeof header);
    memcpy(header.achMagic, FORM_MAGIC, 4);
    header.wVersion = 2;
    header.wHeaderSize = FORM_HEADER_V2_SIZE;
    lstrcpynW(header.szFormNameW, ui::WP(ui::W(name)), FORM_NAME_BYTES);
    const std::string path = folder + "\\" + file;
    HANDLE h = CreateFileW(ui::WP(ui::W(path)), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written = 0;
    if (h != INVALID_HANDLE_VALUE) {
        WriteFile(h, &header, sizeof header, &written, NULL);
        CloseHandle(h);
    }
    return written == sizeof header ? path : std::string();
}

// The file list of a shown file dialog.
HWND FileList(HWND fileDialog)
{
    HWND view = FindWindowExW(fileDialog, NULL, L"SHELLDLL_DefView", NULL);
    return view ? FindWindowExW(view, NULL, L"SysListView32", NULL) : NULL;
}

// Import: the open dialog starts in the given path's folder with the form-name field read-only;
// choosing a file in the list shows the form name its header holds, and Open returns the file and
// remembers its folder.
TEST_F(FormFileDialog, AnImportedFormFileShowsItsNameWhenChosen)
{
    const std::string folder = dir_ + "\\import-forms";
    const std::string path = WriteFormFile(folder, "invoice.ZFO", "請求書 B");
    ASSERT_FALSE(path.empty());
    ui::OnShownFileDialog([&](HWND dlg) {
        EXPECT_EQ("Import Overlay Form File", ui::WindowText(dlg));
        EXPECT_EQ(folder, CurrentFolder(dlg));
        HWND child = FormNameDialog(dlg);
        ASSERT_NE(child, nullptr);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(child, IDC_FORM_NAME_EDIT)));
        HWND list = FileList(dlg);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(1, (int)SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        LVITEMW item = {};
        item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(list, LVM_SETITEMSTATE, 0, (LPARAM)&item);
        EXPECT_EQ("請求書 B", ui::ItemText(child, IDC_FORM_NAME_EDIT));
        ui::SavePicture(dlg, "form-file-import");
        ui::Click(dlg, IDOK);
    });
    FormFileRequest request = NewRequest();
    request.nMode = 1;
    lstrcpynW(request.szPath, ui::WP(ui::W(folder + "\\x.zfo")), MAX_PATH);
    ASSERT_EQ(1u, ask_(&request));
    EXPECT_EQ(0, lstrcmpiW(ui::WP(ui::W(path)), request.szPath)) << ui::U8(request.szPath);
    EXPECT_EQ(folder, Folder());
    DeleteFileW(ui::WP(ui::W(path)));
    RemoveDirectoryW(ui::WP(ui::W(folder)));
}

// What the library asks of the dialog: the save dialog's flags, title, filter, extension and the
// child template of the dialog library; the starting folder from a given path, else the
// remembered one. No request, no dialog.
TEST_F(FormFileDialog, TheSaveDialogIsAskedForAFormFile)
{
    std::string initial;
    ui::OnSaveFile([&](OPENFILENAMEW *ofn) {
        EXPECT_EQ(0x80466u, ofn->Flags);
        EXPECT_EQ("Create New Overlay Form File", ui::U8(ofn->lpstrTitle));
        EXPECT_EQ("ZFO", ui::U8(ofn->lpstrDefExt));
        EXPECT_EQ("Form file(*.ZFO)", ui::U8(ofn->lpstrFilter));
        EXPECT_EQ("*.ZFO", ui::U8(ofn->lpstrFilter + lstrlenW(ofn->lpstrFilter) + 1));
        EXPECT_EQ(1u, ofn->nFilterIndex);
        EXPECT_EQ(MAX_PATH, (int)ofn->nMaxFile);
        EXPECT_EQ(108, (int)(ULONG_PTR)ofn->lpTemplateName);
        EXPECT_EQ(GetModuleHandleW(L"TQDRLAVS.DLL"), ofn->hInstance);
        initial = ui::U8(ofn->lpstrInitialDir);
        return FALSE;
    });
    FormFileRequest request = NewRequest();
    lstrcpynW(request.szPath, L"C:\\forms\\old.zfo", MAX_PATH);
    EXPECT_EQ(0u, ask_(&request));
    EXPECT_EQ("C:\\forms", initial);

    ASSERT_EQ(1u, SetFormInitialDir(kVendor, kPrinter, kDriver, ui::WP(ui::W(dir_))));
    request = NewRequest();
    EXPECT_EQ(0u, ask_(&request));
    EXPECT_EQ(dir_, initial);
    EXPECT_EQ(0u, ask_(nullptr));
}

}  // namespace
