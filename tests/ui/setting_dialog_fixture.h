// The fixture of the setting dialog tests under Wine: a sheet as the property pages see it, and
// the dialogs opened on it as a page opens them.
//
// SetUp copies the driver directory, puts the tests' constraint rules (setting_dialog_rules.zps)
// in place of the sample's and lets a test patch the copied model description first; then the
// user-interface library's code linked into the test program attaches to TQDRLAVU.DLL of that
// copy (so it reads the copy's description and binds the copy's simulated device library), and
// a sheet is made: a host record whose working OEMDEV starts as the model's default record, its
// saved copy, the default record GetDefaultOEMDevPtr gives (the model's: the sheet has no
// printer), the device options as installed (follow-up changes are asked for), and the
// permission to change document settings.
//
// A test:
//     class UserPaper : public SettingDialogTest {};
//     TEST_F(UserPaper, CancelRestores) {
//         Oem().byUnitInUserDefPaper = 0;
//         EXPECT_EQ(IDCANCEL, Open(151, Dlg_UserPaperProc, [&](HWND dlg) {
//             ui::SetItemText(dlg, 1336, "200");
//             ui::SavePicture(dlg, "setting-151-mm");
//             ui::Click(dlg, IDCANCEL);
//         }));
//         ...compare Oem() with the record at opening (OpenedOem())...
//     }
// The refusals: DeclineNextFollowUp() makes the next constraint check of a change that the rules
// concern ask its follow-up question and answers it No (result 100); ChooseUserPaperWithNup()
// sets up the settings under which the rules ask when the user paper's unit changes.
// The device library's hook: ScriptHook(template id, message, result) makes the simulated
// DDProc_DlgProc handle that message of that dialog; HookLog() lists what it handled.
#pragma once

#include <windows.h>
#include <string>
#include <vector>
#include "devmode.h"
#include "harness/ui_harness.h"
#include "page_context.h"
#include "ui_core_state.h"

class SettingDialogTest : public ui::Fixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Called with the copied model description (TQDRLAVD.ZPD) before the library reads it.
    virtual void PatchModel(std::vector<BYTE> &zpd) { (void)zpd; }

    // Opens the dialog modally through the library's MyDialogBox export with the sheet's context;
    // `script` runs in its modal loop once it is up and must close it. The working record at
    // opening is kept.
    INT_PTR Open(WORD templateId, DLGPROC proc, ui::DialogScript script);

    OEMDEV &Oem() { return state_->WorkBlock.dm.oem; }
    const OEMDEV &OpenedOem() const { return opened_; }
    OEMDEV &Saved() { return state_->SavedOemDev; }
    SheetWorkArea &Work() { return state_->WorkArea; }
    INT32 &DialogFlags() { return state_->WorkArea.nDialogFlags; }
    PageContext *Context() { return &context_; }
    // 0: the user may not change document settings.
    void SetPermission(DWORD permission) { state_->dwPermission = permission; }
    // The number of bytes where the working record differs from the record at opening.
    int ChangedBytes() const;

    void ChooseUserPaperWithNup();
    void DeclineNextFollowUp();
    int FollowUpQuestions() const { return questions_; }

    void ScriptHook(DWORD templateId, UINT message, LONG_PTR result);
    std::string HookLog() const;

    std::u16string dir_;

private:
    HMODULE library_ = NULL;
    UiCoreState *state_ = NULL;
    PageContext context_ = {};
    OEMDEV opened_ = {};
    int questions_ = 0;
};

// The constraint rules the program's setting dialogs are tested with, given by each program that
// uses the fixture (tq_build_paths in its folder).
extern "C" const char TEST_SETTING_RULES[];

// A file of the copied driver directory, and its name's path.
std::u16string JoinPath(const std::u16string &dir, const char16_t *name);
// A key/value record's value (32-byte key, 32-byte value) in a description's bytes.
bool SetDescriptionValue(std::vector<BYTE> &zpd, const char *key, const char *value);
