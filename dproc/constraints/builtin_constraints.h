// The constraints compiled into the engine rather than written as rules: posters under manual
// zoom or on a raw-only printer, staple and punch positions that the binding edge rules out,
// and the settings a remote printer's EMF spooling cannot keep. Also what the constraint check
// shares with them: the dialog's window services, the environment of the call and the change
// lists that follow-ups write.
#pragma once

#include <windows.h>
#include "constraint_items.h"
#include "message_table.h"
#include "model_info.h"
#include "page_context.h"

// What the constraint check asks of a dialog. The library's window code fills it in the Windows
// build; without it no dialog has a page context and nothing is shown.
typedef struct ConstraintWindowOps {
    // The page context the dialog keeps (DWLP_USER); null when it keeps none.
    PageContext *(*GetContext)(HWND dialog);
    BOOL (*HasControl)(HWND dialog, INT32 id);
    // Redraws the whole dialog later, without erasing.
    void (*Invalidate)(HWND dialog);
    // Selects the entry of combo box (list box when listBox) `id` whose item data, an option
    // entry, has id `value`; FALSE when no entry has.
    BOOL (*SelectOption)(HWND dialog, INT32 id, BOOL listBox, INT32 value);
    void (*SetCheck)(HWND dialog, INT32 id, INT32 check);
    void (*SetSignedInt)(HWND dialog, INT32 id, INT32 value);
} ConstraintWindowOps;
extern const ConstraintWindowOps *ConstraintWindow;
// The dialog's page context through ConstraintWindow; null without one.
PageContext *GetConstraintContext(HWND dialog);

// What the environment of the sheet's printer is, set at each check.
typedef struct ConstraintEnvironment {
    BOOL bAdminAccess;   // the user may administer the printer
    BOOL bRawOnly;       // the printer takes raw data only
    BOOL bNT6;           // Windows NT 6 or later
    BOOL bRemote;        // a connection to another computer's printer
    BOOL bMono;          // the monochrome driver
} ConstraintEnvironment;
extern ConstraintEnvironment g_ConstraintEnv;

// The follow-up text the built-in follow-ups add to (UTF-16 units).
#define BUILTIN_TEXT_UNITS 1024

// One change that a built-in follow-up makes, for ApplyChangeList; a list ends with control id
// 0 (or item 0). A list of BUILTIN_CHANGE_ENTRIES always has room for its end.
typedef struct BuiltInChange {
    INT32 controlId;   // the control that shows the setting
    void *value;       // the item's bound value
    INT32 valueKind;
    INT32 newValue;
    INT32 item;        // position of the constraint item
} BuiltInChange;
static_assert(sizeof(void *) != 8 || sizeof(BuiltInChange) == 32, "BuiltInChange entry");
#define BUILTIN_CHANGE_ENTRIES 12

// Appends the message `number` of a message table to `text` as one line; into an empty text it
// goes behind the table's header line (slot 1), joined with nothing between them.
void AppendConstraintMessage(MessageTableId table, INT32 number, LPWSTR text, DWORD capacity);

// Clears the unavailable marks of Booklet (DoubleSides) and the posters 2x2, 3x3, 4x4 (Nup_op).
void ResetBuiltInMarks(void);
// 1 when a built-in conflict message was added to `text` (the caller refuses the change); with
// `messages` clear only renews the poster marks.
BOOL CheckBuiltInConflicts(HWND dialog, INT32 changedId, LPWSTR text, DWORD capacity, BOOL messages);
// 1 when a staple or punch position that the binding edge rules out gave a conflict message.
BOOL GetStaplePunchConflict(const OEMDEV *oem, INT32 changedId, LPWSTR text, DWORD capacity);
// The conflict message (CstMessageStr) of a staple position at a binding-position code 15 to 17,
// 0 when none.
INT32 GetStapleConflictMessage(const ModelInfo *model, INT32 staple, INT32 code);
// The replacement message (ChgMessageStr) when the position is replaced at that code, with the
// replacing value in *replacement; else 0 and *replacement 0.
INT32 GetStapleReplacement(const ModelInfo *model, INT32 staple, INT32 code, INT32 *replacement);
INT32 GetPunchReplacement(const ModelInfo *model, INT32 punch, INT32 code, INT32 *replacement);
// The staple position of a per-page staple code (257 to 266); FALSE for other codes.
BOOL MapPerPageStapleCode(INT32 code, INT32 *staple);
// 1 when punching is on in the settings or in an entry of the chosen per-page list.
BOOL IsPunchInUse(PageContext *context);

// Adds the built-in follow-ups of a change to `text` (BUILTIN_TEXT_UNITS) and their changes to
// `list` (BUILTIN_CHANGE_ENTRIES); *hasEntries tells whether there is any. 1 when a message
// was added. Nothing is written before ApplyChangeList.
BOOL CollectBuiltInFollowUps(HWND dialog, INT32 changedId, BuiltInChange *list, LPWSTR text, BOOL *hasEntries);
// The changes that a remote printer's EMF spooling makes on every check, without a message.
// Always 0.
BOOL CollectSilentChanges(HWND dialog, BuiltInChange *list, BOOL *hasEntries);
// Writes each entry's value and shows it in its control; 1 when an entry was applied.
BOOL ApplyChangeList(HWND dialog, const BuiltInChange *list);
// 1 for the controls whose change may move the binding position, when the model has no
// binding-edge choice of its own.
BOOL IsBindingChangeControl(INT32 changedId);
