// The constraint check that every page and dialog runs after writing a changed control's value
// into the settings (and once with control id 0 when it initialises): conflicts refused, follow-up
// changes asked for and applied, unavailable values marked and the hint lists filled.
//
// The check itself needs no window: what it asks of the calling dialog goes through
// ConstraintWindow (builtin_constraints.h), which the library's window code fills in the Windows
// build. Without it no dialog has a page context and DoConstraints returns 0.
#pragma once

#include <windows.h>
#include "builtin_constraints.h"
#include "constraint_items.h"
#include "page_context.h"
#include "tq_export.h"

// Results of the check.
#define CST_RESULT_NONE 0            // no-UI call, or a dialog without page context
#define CST_RESULT_DECLINED 100      // the user declined the follow-up changes
#define CST_RESULT_CONFLICT 101      // refused by a conflict
#define CST_RESULT_PER_PAGE_OK 103   // rule changes of a per-page entry accepted
#define CST_RESULT_PER_PAGE_NO 104   // declined
#define CST_RESULT_ACCEPTED 199

// Points ConstraintWindow at the window code's answers (Windows build, at process attach).
void InstallConstraintWindow(void);

// The Paper Setting dialog's tray being edited and that tray's media type, kept by the dialog
// (the one that holds control 1848) while it is open.
typedef struct PaperSettingDialogState {
    INT32 nTray;
    SHORT nMediaType;
} PaperSettingDialogState;
extern PaperSettingDialogState g_PaperSettingDialogState;

// The export: noUi, the dialog, its page (not read), the changed control (0 at initialisation)
// and the device option the printer sheet's change concerns (-1 for none). CST_RESULT_*.
extern "C" TQ_EXPORT int WINAPI DoConstraints(int noUi, HWND dialog, HANDLE page, WORD changedId, int option);

int CheckConstraints(HWND dialog, HANDLE page, INT32 changedId, BOOL printerSheet, INT32 displayConstMsg);
int RunConstraintPasses(HWND dialog, HANDLE page, INT32 changedId, BOOL printerSheet, INT32 displayConstMsg,
                        BOOL changed);

// 1 when a conflict rule (group 1023) holds for the changed item; each of its messages is added to
// `text` (BUILTIN_TEXT_UNITS) once, the first under the conflict header.
BOOL DetectConflicts(HWND dialog, INT32 changedId, BOOL printerSheet, LPWSTR text);
// CST_RESULT_CONFLICT after showing `text` when the item's value index `x` is marked unavailable
// and the changed item holds that value; 0xFFFF when the change names no item; else 0.
int ShowConflictIfUnavailable(HWND dialog, INT32 changedId, INT32 item, INT32 x, LPWSTR text);
// Sets the pending values of the follow-up rules (groups 1022, 1025) that hold and change their
// target, and their applied flags (one per rule); with `collect` adds their messages to `text`
// under the follow-up header. 1 when a message was added.
BOOL CollectFollowUps(HWND dialog, INT32 changedId, BOOL printerSheet, BYTE *applied, LPWSTR text,
                      DWORD capacity, BOOL collect, BOOL restrict);
// Asks the user with `text`; 0 when the answer is No.
BOOL ConfirmFollowUps(LPWSTR text);
// Writes the item's pending value and shows it in the item's control, when the applied flag is 1.
void ApplyFollowUp(HWND dialog, INT32 item, BYTE *applied);
// The per-page entry's rule changes accepted: the pending values of the per-page rules' targets
// that are not fields of the entry written, and cleared.
void WritePerPagePendingValues(void);
// The actions of a rule for the rule-action and hint passes; 0 when a hint action's evaluation
// did not give a truth value.
BOOL ApplyRuleActions(HWND dialog, INT32 changedId, INT32 rule, INT32 item, INT32 x, INT32 *evaluated, INT32 *truth,
                      INT32 *first);
