// The fixture of the setting dialog tests: a copy of the driver directory with the tests' rules,
// the user-interface library's code attached to it, and a sheet record.
#include "setting_dialog_fixture.h"

#include <string.h>
#include "constraint_items.h"
#include "dialog_ui.h"
#include "do_constraints.h"
#include "greying.h"
#include "model_defaults.h"
#include "hint_ui.h"
#include "ui_startup.h"
#include "process_attach.h"

namespace {

// Gives each test a private driver directory and a host record on which setting dialogs can be
// run. SetUp prepares the directory first, then attaches the linked-in code to the library loaded
// from it, and only then fills the record. Open snapshots the working record before showing a
// dialog, and ChangedBytes later compares against that snapshot. The record in state_ is reached
// both by the accessors and, through context_, by the dialog procedures. The device hook methods
// look up exports on g_hDevLib by name, so they depend on SetUp having run.
typedef BOOL(WINAPI *SetScenarioFn)(LPCSTR, DWORD *);
typedef LPCSTR(WINAPI *GetLogFn)(void);
typedef void(WINAPI *ResetFn)(void);

// Nup and PaperSize of OEMDEV, as the constraint items bind them.
#define OEMDEV_NUP_AT 1242
#define OEMDEV_PAPER_SIZE_AT 66
#define PAPER_USER_DEFINED 256
#define NUP_ON 1

// An empty result covers a file that can't be opened, a short read and a file of no bytes alike,
// so callers test only empty().
std::vector<BYTE> ReadFileBytes(const std::u16string &path)
{
    std::vector<BYTE> bytes;
    HANDLE file = CreateFileW(ui::WP(path), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    DWORD size = GetFileSize(file, NULL), got = 0;
    bytes.resize(size);
    if (!ReadFile(file, bytes.data(), size, &got, NULL) || got != size)
        bytes.clear();
    CloseHandle(file);
    return bytes;
}

// CREATE_ALWAYS replaces existing content, and a partial write counts as failure because the
// written count must equal the size.
bool WriteFileBytes(const std::u16string &path, const std::vector<BYTE> &bytes)
{
    HANDLE file = CreateFileW(ui::WP(path), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    BOOL ok = WriteFile(file, bytes.data(), (DWORD)bytes.size(), &put, NULL) && put == bytes.size();
    CloseHandle(file);
    return ok;
}

// A copy of the driver directory (its files, not its folders) in the temporary folder.
std::u16string CopyDriver()
{
    WCHAR temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::u16string dir = (const char16_t *)temp;
    // GetTempPathW ends its path with a backslash, so the name is appended directly. The process
    // id keeps test programs running at the same time apart: process 1234 uses setdlg1234.
    dir += u"setdlg" + ui::W(std::to_string(GetCurrentProcessId()));
    CreateDirectoryW(ui::WP(dir), NULL);
    std::u16string from = ui::DriverDir();
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(ui::WP(JoinPath(from, u"*")), &found);
    EXPECT_NE(find, INVALID_HANDLE_VALUE);
    if (find == INVALID_HANDLE_VALUE)
        return dir;
    do {
        // This test also drops the "." and ".." entries.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            std::u16string name = (const char16_t *)found.cFileName;
            CopyFileW(ui::WP(JoinPath(from, name.c_str())), ui::WP(JoinPath(dir, name.c_str())), FALSE);
        }
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return dir;
}

void RemoveCopy(const std::u16string &dir)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(ui::WP(JoinPath(dir, u"*")), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW(ui::WP(JoinPath(dir, (const char16_t *)found.cFileName)));
        } while (FindNextFileW(find, &found));
        // The search handle is closed before the directory is removed, since an open handle would
        // hold it.
        FindClose(find);
    }
    RemoveDirectoryW(ui::WP(dir));
}

// NULL means either that no device library is bound or that it lacks the export.
FARPROC DeviceExport(const char *name) { return g_hDevLib ? GetProcAddress(g_hDevLib, name) : NULL; }

}  // namespace

std::u16string JoinPath(const std::u16string &dir, const char16_t *name) { return dir + u"\\" + name; }

// Both lengths include the terminating zero, so a key doesn't match a longer one that starts with
// it, and a value may have at most 31 characters. Only the first match is changed; false means the
// value was too long or the key wasn't found.
bool SetDescriptionValue(std::vector<BYTE> &zpd, const char *key, const char *value)
{
    size_t keyLength = strlen(key) + 1, valueLength = strlen(value) + 1;
    if (valueLength > 32)
        return false;
    for (size_t at = 0; at + 64 <= zpd.size(); at++)
        if (!memcmp(&zpd[at], key, keyLength)) {
            // Clearing all 32 bytes first leaves no tail of a longer old value: "12" over "1000"
            // would otherwise keep the last "0" after the new terminator.
            memset(&zpd[at + 32], 0, 32);
            memcpy(&zpd[at + 32], value, valueLength);
            return true;
        }
    return false;
}

void SettingDialogTest::SetUp()
{
    ui::Fixture::SetUp();
    dir_ = CopyDriver();
    ASSERT_TRUE(CopyFileW(ui::WP(ui::W(TEST_SETTING_RULES)), ui::WP(JoinPath(dir_, u"TQDRLAVC.ZPD")), FALSE));
    std::vector<BYTE> model = ReadFileBytes(JoinPath(dir_, u"TQDRLAVD.ZPD"));
    ASSERT_FALSE(model.empty());
    PatchModel(model);
    ASSERT_TRUE(WriteFileBytes(JoinPath(dir_, u"TQDRLAVD.ZPD"), model));

    library_ = ui::LoadModule(ui::WP(JoinPath(dir_, u"TQDRLAVU.DLL")));
    ASSERT_NE(library_, nullptr);
    // What the library's process attach does, for its code linked in here.
    UiProcessAttach(library_);
    g_pfnSelCustomPaper = GetSelCustomPaper;
    InstallConstraintWindow();
    g_pfnRefreshStopIcons = RefreshStopIcons;
    InstallGreyingWindow();
    ASSERT_NE(g_pModelInfo, nullptr);
    ASSERT_NE(g_hDlgResInst, nullptr);
    // This export is optional, unlike the one ScriptHook asserts.
    if (ResetFn reset = (ResetFn)(void *)DeviceExport("SimDevice_Reset"))
        reset();

    state_ = (UiCoreState *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(UiCoreState));
    ASSERT_NE(state_, nullptr);
    // The record points to itself and into itself, so a bytewise copy at another address would
    // still refer to this one.
    state_->pSelf = state_;
    state_->cbSize = sizeof(UiCoreState);
    state_->pWorkBlock = &state_->WorkBlock;
    state_->dwPermission = 1;
    memcpy(&Oem(), &g_DefaultOemDev, sizeof(OEMDEV));
    // The printer's device options as installed: among them, that the user is asked before the
    // constraint check's follow-up changes are made.
    typedef void(WINAPI * ResetOptionFn)(DeviceOption *);
    ResetOptionFn resetOption = (ResetOptionFn)(void *)GetProcAddress(library_, "Prc_ResetDevOption");
    ASSERT_NE(resetOption, nullptr);
    resetOption(&state_->WorkBlock.priv.devOption);
    context_.pHost = state_;
    // The default record is the model's (no printer data): filled once here, as a page would.
    ASSERT_NE(GetDefaultOEMDevPtr(&context_), nullptr);
}

// Googletest runs this even after a fatal failure in SetUp, hence the checks on each resource. The
// library is released before the copy is deleted, because Windows refuses to delete a loaded DLL's
// file.
void SettingDialogTest::TearDown()
{
    g_pfnRefreshStopIcons = NULL;
    DestroyStopIconTips();
    UiProcessDetach();
    if (library_)
        FreeLibrary(library_);
    if (state_)
        HeapFree(GetProcessHeap(), 0, state_);
    if (!dir_.empty())
        RemoveCopy(dir_);
    ui::Fixture::TearDown();
}

INT_PTR SettingDialogTest::Open(WORD templateId, DLGPROC proc, ui::DialogScript script)
{
    memcpy(&opened_, &Oem(), sizeof opened_);
    // Registered beforehand because the modal call below returns only once the dialog has closed.
    ui::OnDialog(templateId, script);
    // Opened as a page opens it: through the library's export, from the template library.
    typedef INT_PTR(WINAPI * MyDialogBoxFn)(HINSTANCE, HWND, UINT, DLGPROC, LPARAM);
    MyDialogBoxFn open = (MyDialogBoxFn)(void *)GetProcAddress(library_, "MyDialogBox");
    EXPECT_NE(open, nullptr);
    return open ? open(g_hDlgResInst, NULL, templateId, proc, (LPARAM)&context_) : -1;
}

// Counts bytes, not fields: a 16-bit value going from 256 to 9 counts as 2. Before the first Open
// the snapshot is all zeros.
int SettingDialogTest::ChangedBytes() const
{
    const BYTE *now = (const BYTE *)&state_->WorkBlock.dm.oem, *then = (const BYTE *)&opened_;
    int changed = 0;
    for (size_t i = 0; i < sizeof(OEMDEV); i++)
        changed += now[i] != then[i];
    return changed;
}

void SettingDialogTest::ChooseUserPaperWithNup()
{
    BYTE *oem = (BYTE *)&Oem();
    SHORT paper = PAPER_USER_DEFINED;
    // The offsets are in bytes, hence the BYTE pointer; the two-byte paper value fills bytes 66
    // and 67.
    memcpy(oem + OEMDEV_PAPER_SIZE_AT, &paper, sizeof paper);
    oem[OEMDEV_NUP_AT] = NUP_ON;
}

void SettingDialogTest::DeclineNextFollowUp()
{
    ui::OnMessageBox([this](const std::string &, const std::string &, UINT type) {
        questions_++;
        // The mask strips icon and default-button bits, so MB_YESNO with an icon still gets No;
        // other box types get OK.
        return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
    });
}

void SettingDialogTest::ScriptHook(DWORD templateId, UINT message, LONG_PTR result)
{
    SetScenarioFn set = (SetScenarioFn)(void *)DeviceExport("SimDevice_SetScenario");
    ASSERT_NE(set, nullptr);
    // Numbers are written in decimal: template 151, WM_INITDIALOG (272) and result 1 give "dialog
    // 151 272 = 1".
    std::string line = "dialog " + std::to_string(templateId) + " " + std::to_string(message) + " = " +
                       std::to_string((long long)result) + "\n";
    DWORD bad = 0;
    EXPECT_TRUE(set(line.c_str(), &bad)) << line;
}

std::string SettingDialogTest::HookLog() const
{
    GetLogFn log = (GetLogFn)(void *)DeviceExport("SimDevice_GetLog");
    // A missing export gives the same empty string as an empty log.
    return log ? log() : "";
}
