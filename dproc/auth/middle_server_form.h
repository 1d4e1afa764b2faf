// The middle server's login form built at run time from the cached form description: the
// controls of every item, the in-memory dialog template, the layout in pixels, the checks of the
// user's entries, and the answers stored enciphered in the settings record. No windows here: the
// dialog reads its controls into MsFormValues, calls these and shows their answer.
#pragma once

#include <windows.h>
#include "middle_server_cache.h"
#include "middle_server_input.h"

#define MS_ID_PUBLIC_USER 999
#define MS_ID_LABEL_FIRST 1000
#define MS_ID_TEXT_FIRST 1500
#define MS_ID_NUMBER_FIRST 2000
#define MS_ID_RADIO_FIRST 2500
#define MS_ID_RADIO_LAST 2999
#define MS_ID_DATE_FIRST 3000
#define MS_ID_CHOICE_FIRST 3500
#define MS_ID_BLOCK_A_FIRST 4500
#define MS_ID_BLOCK_B_FIRST 5000

#define MS_TEXT_UNITS 260            // a control's text: 260 UTF-16 units, 780 bytes of UTF-8
#define MS_TEXT_BYTES 780
#define MS_TEXT_MAX_ANSI 64          // longest text entry, in ANSI bytes
#define MS_EDIT_TEXT_LIMIT 64
#define MS_EDIT_NUMBER_LIMIT 11

// Per form item: its controls and what they show.
typedef struct MsControl {
    INT32 Type;                      // the item's type
    INT32 InputId;                   // first input control (0: none)
    INT32 LabelId;
    INT32 SecondId;                  // the group box of a yes/no or date-time item (0: none)
    const CHAR *Label;               // the item's label (UTF-8)
    const MiddleServerItem *Item;
    const void *Value;               // the item's value block
    struct MsControl *Next;
} MsControl;
static_assert(sizeof(MsControl) == 48, "control record");

typedef struct MsForm {
    MsControl Controls[MS_ITEMS_MAX];
    INT Count;                       // items of the form (at most MS_ITEMS_MAX)
    MsControl *First;
} MsForm;

// What the user entered, per item, in the controls' text.
typedef struct MsItemValues {
    WCHAR Parts[MS_DATE_PARTS][MS_TEXT_UNITS];   // part 0: text, number or choice; date-time: all
    BOOL FirstChoice;                            // yes/no: the first radio is checked
    INT Selection;                               // choice: the entry index, -1 for none
} MsItemValues;

typedef struct MsFormValues {
    BOOL PublicUser;
    MsItemValues Items[MS_ITEMS_MAX];
} MsFormValues;

// The item count of the cached form as the device gave it (the cache's reader holds the record's
// count to the items it holds); 0 without a cache of this form.
INT16 MiddleServerReceivedItemCount(HANDLE hPrinter);
// The control list of the setting's first min(count, 10) items; FALSE for a count of 0 or below.
BOOL BuildMiddleServerControls(const MiddleServerSetting *setting, MsForm *form);

// ---- the template
// Bytes of the template buffer for the form: 94 and 210 per control, counting the check box and
// the two buttons besides the item controls.
DWORD MiddleServerTemplateSize(const MsForm *form);
// The DLGTEMPLATE of the form into buffer (size bytes); its length, or 0 when it does not fit.
DWORD BuildMiddleServerTemplate(const MsForm *form, BYTE *buffer, DWORD size);
// Template appenders at *offset of a buffer of `size` bytes (each item on a DWORD boundary,
// WS_CHILD added): FALSE, leaving *offset and the count alone, when the item does not fit.
// classAtom is the predefined class's atom (0x0080 button ...); text may be null (empty).
BOOL AppendDlgItem(BYTE *buffer, DWORD size, DWORD *offset, WORD *count, SHORT x, SHORT y, SHORT cx, SHORT cy,
                   WORD id, WORD classAtom, LPCWSTR text, DWORD style);
BOOL AppendDlgEdit(BYTE *buffer, DWORD size, DWORD *offset, WORD *count, WORD id, BOOL password);
BOOL AppendDlgStatic(BYTE *buffer, DWORD size, DWORD *offset, WORD *count, WORD id, LPCWSTR text);
BOOL AppendDlgStaticAnsi(BYTE *buffer, DWORD size, DWORD *offset, WORD *count, WORD id, LPCSTR text);

// UTF-8 <-> the controls' UTF-16 (MS_TEXT_UNITS units; MS_TEXT_BYTES bytes), cut to fit.
void Utf8ToWideText(LPCSTR text, int bytes, LPWSTR wide);
void WideToUtf8Text(LPCWSTR wide, LPSTR text);
// The label as shown: " *" appended when the item's input state is 3 (not for notes).
void MiddleServerLabelText(const MsControl *control, LPWSTR wide);

// ---- layout, in pixels
typedef struct MsRect {
    WORD Id;
    INT X, Y, Cx, Cy;
    BOOL Shown;                      // a date-time part of the item's kind, or any other control
} MsRect;

#define MS_LAYOUT_RECTS (3 + MS_ITEMS_MAX * 12)
typedef struct MsLayout {
    MsRect Rects[MS_LAYOUT_RECTS];
    INT Count;
    INT Columns;
    INT Width, Height;               // the client area
} MsLayout;

// Places every control; rows that would pass maxBottom start a new column.
void LayoutMiddleServerForm(const MsForm *form, INT maxBottom, MsLayout *layout);
const MsRect *FindLayoutRect(const MsLayout *layout, WORD id);
// Which date-time parts the kind shows (1 year, month, day, hour, minute; 2 the date; 3 the time;
// 4 all seven).
BOOL DatePartShown(BYTE kind, INT part);

// ---- values
// The stored input item of the same type and key, or null.
MiddleServerInputItem *FindMiddleServerInput(MiddleServerInput *input, const MsControl *control);
// Every item's default answer written, enciphered; name, trailing text and count set. The stamp
// is left for storing.
void ResetMiddleServerInputs(HANDLE hPrinter, const MsForm *form, const MiddleServerSetting *setting,
                             MiddleServerInput *input);
// The values the controls start with, from the stored inputs (deciphered). hasOwner: the dialog
// was opened over a window (a password entry of a required item starts empty without one).
void LoadMiddleServerValues(HANDLE hPrinter, const MsForm *form, MiddleServerInput *input, BOOL hasOwner,
                            MsFormValues *values);

// A failed check: the item (index into the form) and the control to focus.
typedef struct MsFailure {
    INT Item;
    WORD ControlId;
} MsFailure;

BOOL IsNumberInRule(LPCWSTR text, INT maxLength, INT64 low, INT64 high);
// Edits of the shown, editable items (a yes/no or choice is not an edit); FALSE with the first
// failure.
BOOL ValidateMiddleServerEdits(const MsForm *form, const MsFormValues *values, MsFailure *failure);
BOOL ValidateMiddleServerChoices(const MsForm *form, const MsFormValues *values, MsFailure *failure);

typedef struct MsStoreContext {
    HANDLE hPrinter;
    INT32 Stamp;                     // the cache's stamp
    BOOL InputsKept;                 // the stored inputs belonged to this form at the start
    BOOL HasOwner;
    const MiddleServerSetting *Setting;
} MsStoreContext;
// With store FALSE only checks; with store TRUE writes stamp, name, trailing text and the user
// type into oem, then each item's answer. FALSE with the first item of input state 1 that would
// take a default.
BOOL StoreMiddleServerInputs(const MsStoreContext *context, const MsForm *form, const MsFormValues *values,
                             BOOL store, OEMDEV *oem, MsFailure *failure);
