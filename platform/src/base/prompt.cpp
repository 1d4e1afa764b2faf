// Message boxes without a screen: each one is recorded and answered from the test's script. A box
// the script cannot answer is a fault of the test run, never a silent default answer.
#include <stdio.h>
#include <stdlib.h>
#include <deque>
#include <mutex>
#include <vector>
#include "internal.h"
#include "../../include/plat/prompt.h"

namespace {

std::mutex g_lock;
std::deque<int> g_answers;
std::vector<PlatMessageBoxCall> g_calls;
PLAT_PROMPT_FAULT g_faultHandler;

// The answers a box of that type can give (its buttons; the close box answers IDCANCEL where
// there is a Cancel button, and IDOK on a box with only OK).
bool IsButtonOf(UINT type, int answer)
{
    switch (type & MB_TYPEMASK) {
    case MB_OK: return answer == IDOK;
    case MB_OKCANCEL: return answer == IDOK || answer == IDCANCEL;
    case MB_ABORTRETRYIGNORE: return answer == IDABORT || answer == IDRETRY || answer == IDIGNORE;
    case MB_YESNOCANCEL: return answer == IDYES || answer == IDNO || answer == IDCANCEL;
    case MB_YESNO: return answer == IDYES || answer == IDNO;
    case MB_RETRYCANCEL: return answer == IDRETRY || answer == IDCANCEL;
    case MB_CANCELTRYCONTINUE: return answer == IDCANCEL || answer == IDTRYAGAIN || answer == IDCONTINUE;
    default: return false;
    }
}

void Fault(const char *problem, LPCWSTR text, LPCWSTR caption)
{
    PLAT_PROMPT_FAULT handler;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        handler = g_faultHandler;
    }
    if (handler) {
        handler(problem, text, caption);
        return;
    }
    fprintf(stderr, "message box %s: caption \"%s\", text \"%s\"\n", problem, plat::Utf16ToUtf8(caption).c_str(),
            plat::Utf16ToUtf8(text).c_str());
    abort();
}

}  // namespace

extern "C" {

void PlatScriptMessageBoxes(const int *answers, DWORD count)
{
    std::lock_guard<std::mutex> guard(g_lock);
    for (DWORD i = 0; answers && i < count; i++)
        g_answers.push_back(answers[i]);
}

DWORD PlatGetMessageBoxCalls(PlatMessageBoxCall *calls, DWORD count)
{
    std::lock_guard<std::mutex> guard(g_lock);
    for (DWORD i = 0; calls && i < count && i < g_calls.size(); i++)
        calls[i] = g_calls[i];
    return (DWORD)g_calls.size();
}

DWORD PlatPendingMessageBoxAnswers(void)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return (DWORD)g_answers.size();
}

void PlatResetMessageBoxes(void)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_answers.clear();
    g_calls.clear();
}

void PlatSetPromptFaultHandler(PLAT_PROMPT_FAULT handler)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_faultHandler = handler;
}

int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType)
{
    // A NULL caption shows as "Error", as on Windows.
    LPCWSTR caption = lpCaption ? lpCaption : L"Error";
    LPCWSTR text = lpText ? lpText : L"";
    PlatMessageBoxCall call = {};
    call.owner = hWnd;
    call.type = uType;
    lstrcpynW(call.text, text, ARRAYSIZE(call.text));
    lstrcpynW(call.caption, caption, ARRAYSIZE(call.caption));
    const char *problem = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (g_answers.empty()) {
            problem = "without a scripted answer";
        } else {
            call.answer = g_answers.front();
            g_answers.pop_front();
            if (!IsButtonOf(uType, call.answer)) {
                problem = "answered with a button it does not have";
                call.answer = 0;
            }
        }
        g_calls.push_back(call);
    }
    if (problem) {
        Fault(problem, text, caption);
        SetLastError(ERROR_CANCELLED);
        return 0;
    }
    return call.answer;
}

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    std::u16string text = plat::AnsiToUtf16(lpText), caption = plat::AnsiToUtf16(lpCaption);
    return MessageBoxW(hWnd, (LPCWSTR)text.c_str(), lpCaption ? (LPCWSTR)caption.c_str() : NULL, uType);
}

HWND WINAPI GetActiveWindow(void) { return NULL; }

}  // extern "C"
