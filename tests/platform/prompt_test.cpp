// What printing asks of the user: message boxes answered by the test's script, and a driver
// library's export that a test stands in for.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <plat/prompt.h>
#include <windows.h>
#include "scripted_user.h"
#include "test_support.h"

namespace {

TEST(MessageBoxTest, AnswersComeFromTheScriptInOrderAndEveryBoxIsRecorded)
{
    ScriptedUser user({IDNO, IDYES, IDOK});
    EXPECT_EQ(IDNO, MessageBoxW(NULL, L"Retry the login?", L"Authentication", MB_YESNO | MB_ICONINFORMATION));
    // The ANSI box converts from the ANSI code page (932 here).
    EXPECT_EQ(IDYES, MessageBoxA(NULL, "\x93\xfa\x96\x7b\x8c\xea", "Caption", MB_YESNO));
    // A NULL caption shows as "Error", as on Windows.
    EXPECT_EQ(IDOK, MessageBoxW(NULL, L"Done", NULL, MB_OK));
    std::vector<ScriptedUser::Box> boxes = user.Boxes();
    ASSERT_EQ(3u, boxes.size());
    EXPECT_EQ("Retry the login?", boxes[0].text);
    EXPECT_EQ("Authentication", boxes[0].caption);
    EXPECT_EQ((UINT)(MB_YESNO | MB_ICONINFORMATION), boxes[0].type);
    EXPECT_EQ(IDNO, boxes[0].answer);
    EXPECT_EQ("日本語", boxes[1].text);
    EXPECT_EQ("Error", boxes[2].caption);
}

TEST(MessageBoxTest, ABoxTheScriptCannotAnswerFailsTheTest)
{
    struct Case {
        const char *name;
        std::initializer_list<int> answers;
        UINT type;
        const char *problem;
    } cases[] = {
        {"no script", {}, MB_OK, "without a scripted answer"},
        {"no button of the box", {IDYES}, MB_OK | MB_ICONINFORMATION, "button it does not have"},
        {"cancel on yes/no", {IDCANCEL}, MB_YESNO, "button it does not have"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUser user(c.answers);
        int result = -1;
        SetLastError(0);
        EXPECT_NONFATAL_FAILURE(result = MessageBoxW(NULL, L"Print anyway?", L"Printer", c.type), c.problem);
        EXPECT_EQ(0, result);
        EXPECT_EQ((DWORD)ERROR_CANCELLED, GetLastError());
    }
    // An answer never asked for fails the test when the script ends.
    EXPECT_NONFATAL_FAILURE({ ScriptedUser user({IDOK}); }, "never asked for");
}

TEST(MessageBoxDeathTest, WithoutAScriptTheRunStops)
{
    PlatSetPromptFaultHandler(NULL);
    PlatResetMessageBoxes();
    EXPECT_DEATH(MessageBoxW(NULL, L"Unplayed", L"Nobody", MB_OK), "without a scripted answer.*Nobody.*Unplayed");
}

INT_PTR WINAPI StandInPopup(void) { return 42; }
INT_PTR WINAPI StandInTwice(void) { return 7; }

TEST(ExportStandInTest, AStandInIsFoundOnlyWhileItIsSet)
{
    std::u16string dll = W(TEST_DLL_DIR) + u"/PLATTEST.DLL";
    HMODULE module = LoadLibraryW(WP(dll));
    ASSERT_NE(nullptr, module);
    {
        ScriptedUser user;
        // Absent, as the Linux build leaves a dialog export out, until a test stands in for it.
        SetLastError(0);
        EXPECT_EQ(nullptr, GetProcAddress(module, "Popup_UserAuthenticDlg"));
        EXPECT_EQ((DWORD)ERROR_PROC_NOT_FOUND, GetLastError());
        user.StandIn(L"plattest.dll", "Popup_UserAuthenticDlg", (FARPROC)StandInPopup);
        user.StandIn(L"PLATTEST", "TestDll_Twice", (FARPROC)StandInTwice);
        FARPROC popup = GetProcAddress(module, "Popup_UserAuthenticDlg");
        ASSERT_NE(nullptr, popup);
        EXPECT_EQ(42, popup());
        EXPECT_EQ((FARPROC)StandInTwice, GetProcAddress(module, "TestDll_Twice"));
        EXPECT_EQ((FARPROC)StandInTwice, GetProcAddress(module, (LPCSTR)7));   // the same export by ordinal
        // Only that module's name: another module does not see it.
        EXPECT_EQ(nullptr, GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "Popup_UserAuthenticDlg"));
        EXPECT_FALSE(PlatSetExportStandIn(L"Z:\\dir\\PLATTEST.DLL", "X", (FARPROC)StandInPopup));
        EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
        EXPECT_TRUE(PlatSetExportStandIn(L"PLATTEST.DLL", "Popup_UserAuthenticDlg", NULL));
        EXPECT_EQ(nullptr, GetProcAddress(module, "Popup_UserAuthenticDlg"));
    }
    // The script's end takes its stand-ins away: the module's own export is back.
    typedef int (*TWICE)(int);
    TWICE twice = (TWICE)(void (*)(void))GetProcAddress(module, "TestDll_Twice");
    ASSERT_NE(nullptr, twice);
    EXPECT_EQ(8, twice(4));
    FreeLibrary(module);
}

// A platform DLL that a program loads on demand is there only while loaded.
TEST(ExportStandInTest, OnDemandSystemLibrariesAreFoundOnlyWhileLoaded)
{
    EXPECT_EQ(nullptr, GetModuleHandleW(L"netapi32.dll"));
    HMODULE net = LoadLibraryW(L"netapi32.dll");
    ASSERT_NE(nullptr, net);
    EXPECT_EQ(net, GetModuleHandleW(L"NETAPI32.DLL"));
    HMODULE again = LoadLibraryW(L"netapi32");
    EXPECT_EQ(net, again);
    FreeLibrary(again);
    EXPECT_EQ(net, GetModuleHandleW(L"netapi32.dll"));
    FreeLibrary(net);
    EXPECT_EQ(nullptr, GetModuleHandleW(L"netapi32.dll"));
    EXPECT_NE(nullptr, GetModuleHandleW(L"kernel32.dll"));   // always there
}

}  // namespace
