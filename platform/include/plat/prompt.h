// What printing asks of the user, played by a test (not Windows names): message boxes answered
// from a script, and stand-ins for a driver library's exports (an authentication pop-up) that a
// test puts where GetProcAddress finds them.
#pragma once

#include "../windef.h"

#ifdef __cplusplus
extern "C" {
#endif

// A message box as it was shown.
typedef struct PlatMessageBoxCall {
    HWND owner;
    UINT type;            // MB_* flags as given
    int answer;           // what the script answered; 0 when it had no answer
    WCHAR text[1024];     // truncated to fit
    WCHAR caption[256];
} PlatMessageBoxCall;

// Queues the answers (IDOK, IDYES, IDNO ...) of the next message boxes, in order, behind any
// answers still queued.
void PlatScriptMessageBoxes(const int *answers, DWORD count);
// Copies up to `count` of the message boxes shown since the last reset, oldest first, and
// returns how many there are in all.
DWORD PlatGetMessageBoxCalls(PlatMessageBoxCall *calls, DWORD count);
// Answers queued and not yet used.
DWORD PlatPendingMessageBoxAnswers(void);
// Forgets the queued answers and the boxes shown.
void PlatResetMessageBoxes(void);

// Called when a message box finds no answer in the script, or an answer that is not one of its
// buttons; the box then fails (0, ERROR_CANCELLED). With no handler set (NULL) the stand-in writes
// the box's text to stderr and aborts the process: an unplayed prompt never passes silently.
typedef void (*PLAT_PROMPT_FAULT)(const char *problem, LPCWSTR text, LPCWSTR caption);
void PlatSetPromptFaultHandler(PLAT_PROMPT_FAULT handler);

// Puts `proc` where GetProcAddress(module, procName) finds it, for every module whose file name
// is `moduleName` (e.g. L"TQDRLAVU.DLL"; any case, no path), whether or not the module exports
// that name itself. NULL removes the stand-in. FALSE with ERROR_INVALID_PARAMETER for a missing
// name or a name with a path.
BOOL PlatSetExportStandIn(LPCWSTR moduleName, LPCSTR procName, FARPROC proc);
// Removes every stand-in.
void PlatClearExportStandIns(void);

#ifdef __cplusplus
}
#endif
