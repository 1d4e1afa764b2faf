#include "scripted_user.h"
#include <gtest/gtest.h>
#include <plat/prompt.h>
#include "test_support.h"

namespace {

void FailTest(const char *problem, LPCWSTR text, LPCWSTR caption)
{
    // Non-fatal: the failure is recorded and control returns to the code that showed the box.
    ADD_FAILURE() << "message box " << problem << ": caption \"" << U8(caption) << "\", text \"" << U8(text)
                  << "\"";
}

}  // namespace

ScriptedUser::ScriptedUser(std::initializer_list<int> answers)
{
    PlatResetMessageBoxes();
    PlatClearExportStandIns();
    PlatSetPromptFaultHandler(FailTest);
    Answer(answers);
}

ScriptedUser::~ScriptedUser()
{
    // Counted before the reset below; two answers queued and one asked for leaves 1, which fails
    // the test yet still lets the clean-up run.
    DWORD left = PlatPendingMessageBoxAnswers();
    EXPECT_EQ(0u, left) << left << " scripted answer(s) were never asked for";
    PlatResetMessageBoxes();
    PlatClearExportStandIns();
    PlatSetPromptFaultHandler(NULL);
}

void ScriptedUser::Answer(std::initializer_list<int> answers)
{
    std::vector<int> list(answers);
    PlatScriptMessageBoxes(list.data(), (DWORD)list.size());
}

std::vector<ScriptedUser::Box> ScriptedUser::Boxes() const
{
    // The call without a buffer gives the size; the second fills the vector.
    std::vector<PlatMessageBoxCall> calls(PlatGetMessageBoxCalls(NULL, 0));
    calls.resize(PlatGetMessageBoxCalls(calls.data(), (DWORD)calls.size()));
    std::vector<Box> boxes;
    for (const PlatMessageBoxCall &c : calls)
        boxes.push_back({U8(c.text), U8(c.caption), c.type, c.answer});
    return boxes;
}

void ScriptedUser::StandIn(LPCWSTR moduleName, const char *procName, FARPROC proc)
{
    EXPECT_TRUE(PlatSetExportStandIn(moduleName, procName, proc)) << GetLastError();
}
