// A test plays the user of the print path: it answers the message boxes the code under test shows,
// in order, and may stand in for a driver library's export (an authentication pop-up). A box
// without an answer, an answer the box has no button for, or an answer left unused when the
// object goes fails the current test.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>
#include <windows.h>

class ScriptedUser {
public:
    explicit ScriptedUser(std::initializer_list<int> answers = {});
    ~ScriptedUser();
    ScriptedUser(const ScriptedUser &) = delete;
    ScriptedUser &operator=(const ScriptedUser &) = delete;

    // Queues further answers (IDOK, IDYES, IDNO ...).
    void Answer(std::initializer_list<int> answers);

    struct Box {
        std::string text, caption;   // UTF-8
        UINT type;
        int answer;                  // 0 when it had none
    };
    // The boxes shown so far, oldest first.
    std::vector<Box> Boxes() const;

    // `proc` is what GetProcAddress finds for `procName` in the module `moduleName` (a file name,
    // e.g. L"TQDRLAVU.DLL") until the object goes.
    void StandIn(LPCWSTR moduleName, const char *procName, FARPROC proc);
};
