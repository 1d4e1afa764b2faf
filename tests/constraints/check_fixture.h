// The fixture of the greying and per-page tests: the library's start-up over the tests' rules
// (greying_rules.zps) in a copied driver directory, a sheet record of the test, and a dialog the
// test stands in for (its controls and lists, what was enabled, where the focus went).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <map>
#include <set>
#include <string>
#include "do_constraints.h"
#include "greying.h"
#include "model_defaults.h"
#include "test_support.h"
#include "ui_startup.h"
#include "process_attach.h"

// Lets the constraint and greying checks run without a real window. The fixture hands out the
// address of a FakeDialog as the window handle, and the hooks in kWindow and kGreying turn it back
// through CheckFixture::Of. A test fills in the controls and list counts the hooks answer from,
// and reads back what they recorded about enabling and focus. The hooks reach the dialog through a
// static pointer, so one fixture is active at a time.
struct FakeDialog {
    PageContext *context = NULL;
    std::set<INT32> controls;
    // A control the check never touched has no entry, which keeps it apart from one that was
    // disabled.
    std::map<INT32, BOOL> enabled;
    std::map<INT32, INT32> listCounts;
    int focused = 0;
};

class CheckFixture : public ::testing::Test {
protected:
    std::string dir;
    HMODULE anchor = NULL;
    UiCoreState *state = NULL;
    PageContext context = {};
    FakeDialog dialog;
    static FakeDialog *s_dialog;

    void SetUp() override
    {
        dir = CopyDriverDir("hintcheck");
        ASSERT_FALSE(dir.empty());
        // Has to come before the attach, whose start-up reads the rules.
        ASSERT_TRUE(WriteAll(dir + "/TQDRLAVC.ZPD", ReadAll(GREYING_RULES_FILE)));
        anchor = LoadLibraryW(WP(WinPath(dir + "/TQDRLAVF.DLL")));
        ASSERT_NE(anchor, nullptr);
        UiProcessAttach(anchor);
        ASSERT_NE(g_pConstraintItems, nullptr);
        // Zeroed plain memory, released with free() in TearDown; Oem() can be used only from here
        // on.
        state = (UiCoreState *)calloc(1, sizeof(UiCoreState));
        state->pSelf = state;
        state->cbSize = sizeof(UiCoreState);
        state->pWorkBlock = &state->WorkBlock;
        state->dwSheetKind = UI_SHEET_DOCUMENT;
        Oem() = g_DefaultOemDev;
        state->WorkBlock.priv.devOption = g_DefaultDeviceOption;
        context.pHost = state;
        dialog.context = &context;
        s_dialog = &dialog;
        ConstraintWindow = &kWindow;
        GreyingWindow = &kGreying;
    }
    void TearDown() override
    {
        ConstraintWindow = NULL;
        GreyingWindow = NULL;
        s_dialog = NULL;
        ResetStopIconTable();
        free(state);
        UiProcessDetach();
        if (anchor)
            FreeLibrary(anchor);
    }
    OEMDEV &Oem() { return state->WorkBlock.dm.oem; }
    HWND Dialog() { return (HWND)&dialog; }
    // The items bound to the sheet's settings, as a check binds them.
    void Bind(INT32 id)
    {
        BindConstraintItems(Dialog(), id, g_pConstraintItems, &Oem(), &state->WorkBlock.priv.devOption,
                            &state->WorkArea);
    }

    // NULL for a handle that is not the current dialog.
    static FakeDialog *Of(HWND d) { return (FakeDialog *)d == s_dialog ? s_dialog : NULL; }
    static const ConstraintWindowOps kWindow;
    static const GreyingWindowOps kGreying;
};

inline FakeDialog *CheckFixture::s_dialog;

inline const ConstraintWindowOps CheckFixture::kWindow = {
    [](HWND d) { return Of(d) ? Of(d)->context : (PageContext *)NULL; },
    [](HWND d, INT32 id) -> BOOL { return Of(d) && Of(d)->controls.count(id); },
    [](HWND) {},
    [](HWND, INT32, BOOL, INT32) -> BOOL { return TRUE; },
    [](HWND, INT32, INT32) {},
    [](HWND, INT32, INT32) {},
};

// These hooks expect a handle from Dialog(). A list without a set count has 0 entries, and asking
// for it adds none to the map.
inline const GreyingWindowOps CheckFixture::kGreying = {
    [](HWND d, INT32 id, BOOL enable) { Of(d)->enabled[id] = enable; },
    [](HWND d) { Of(d)->focused++; },
    [](HWND d, INT32 id) -> INT32 { return Of(d)->listCounts.count(id) ? Of(d)->listCounts[id] : 0; },
    [](HWND, INT32) -> INT32 { return -1; },
    [](HWND, INT32, INT32) -> LONG_PTR { return 0; },
    [](HWND) -> BOOL { return FALSE; },
};
