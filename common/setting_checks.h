// What a value of the settings record may be: one table that says, for each field a settings
// document (or a DEVMODE) can set, what it is checked against (the model's option lists, the
// dialogs' built-in choices, the dialogs' ranges, the edit-field input rules), and the checks
// themselves. Values that enter from outside are checked here, against the same sources the
// dialogs offer their choices from.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "model_info.h"
#include "oemdev_table.h"
#include "paper_size_list.h"

// What a field's value is checked against.
enum SettingCheckKind : BYTE {
    SCK_ANY,          // whatever the field holds: derived by the entry's groups, fitted to a list, or read by nothing
    SCK_SWITCH,       // 0 or 1: a check box
    SCK_CHOICE,       // an id of a built-in choice table (`source`; `alt` when the model's flag is clear)
    SCK_MODEL_LIST,   // an id of one of the model's option lists (ModelInfo offset in `a`)
    SCK_PAPER,        // a paper the Basics page offers: the model's, a custom paper or a server form
    SCK_OUT_PAPER,    // an output paper the Basics page offers
    SCK_RANGE,        // from `a` to `b`: a dialog's fixed limits
    SCK_MODEL_RANGE,  // between two ModelInfo fields (offsets `a` and `b`, WORD; SCF_INT32: INT32)
    SCK_DIALOG_RANGE, // the limits a dialog reads from the description (DialogRange, by the name `source`)
    SCK_LENGTH,       // a length the driver derives from another setting: 1 to 32767 (0.1 mm)
    SCK_TEXT,         // any text that fits the field
    SCK_NAME,         // a text that fits the field and is not empty
    SCK_RULE,         // a text that passes the edit-field input rule `source`
    SCK_COLOR,        // an RGB value, or one marked as the user's own colour (high byte 0xFF)
    SCK_RESOLUTION,   // a value of the column at `a` (SHORT) of one of the model's resolutions
    SCK_EMAIL,        // an e-mail address as the e-mail dialog takes it, or none
    SCK_PAGE_LIST,    // a page list as its dialog stores it (normalised; pages 1 to `a`, at most `b` named), or none
    SCK_HELD,         // the template's value alone: no dialog sets the field and the description gives it none
    SCK_TRAY,         // a tray slot's number: the model's tray of that slot (automatic tray left out), 0 past them
    SCK_TRAY_KEY,     // a tray slot's keyword: that of the model's tray of that slot, empty past them and
                      // for the automatic tray's record (SCF_AUTO_TRAY)
    SCK_WM_KEY,       // a watermark's key: a built-in watermark's, or empty (a watermark of the user's)
    SCK_next
};

// Flags of a row.
#define SCF_TEMPLATE 0x01   // the template's value passes too: the driver writes it into a slot it does not use
#define SCF_INT32 0x02      // SCK_MODEL_RANGE: the two ModelInfo fields are INT32
// The inch twins: the limits of the length converted to the twin's unit as a derived twin is, to
// the nearest (a twin the user shows is held to the limits rounded inward by setting_groups.h);
// a refusal tells those the dialog shows.
#define SCF_TWIN 0x04       // the 1/1000-inch twin of a length in 0.1 mm
#define SCF_TWIN_MM 0x08    // the 1/100-inch twin of a length in whole millimetres
#define SCF_TWIN_PAPER 0x40 // the user paper's twin: 1/1000 inch on a model of "MFP" paper figures, else 1/100
#define SCF_AS_DOCUMENT 0x10 // a per-page entry's 255 ("as the document") and 0 ("off") pass too
#define SCF_OR_EMPTY 0x20   // SCK_RULE: an empty text passes too (the field is optional)
#define SCF_AUTO_TRAY 0x80  // SCK_TRAY_KEY: the automatic tray's record, to which the driver gives no keyword

typedef struct SettingCheck {
    const char *key;    // the field's settings-document name; "%d" for the index of an array
    SettingCheckKind kind;
    BYTE flags;
    const char *source; // SCK_CHOICE, SCK_DIALOG_RANGE, SCK_RULE: the table, range or rule name
    const char *alt;    // SCK_CHOICE: the table when the model's flag (ModelInfo offset `a`) is clear
    INT32 a, b;
} SettingCheck;

// Why a value was refused.
enum SettingFault : BYTE {
    SF_NONE,
    SF_NOT_LISTED,      // not in the model's list
    SF_NOT_OFFERED,     // not one of the choices the dialogs offer
    SF_OUT_OF_RANGE,    // outside lo to hi
    SF_EMPTY,           // an empty text where a name is needed
    SF_BREAKS_RULE,     // a text its input rule refuses
    SF_NOT_ADDRESS,     // not an e-mail address the e-mail dialog takes
    SF_CONTROL,         // a text with a control character (a line break, a tab ...), which no edit field takes
    SF_NOT_PAGE_LIST,   // not a page list as its dialog stores it (lo: the highest page, hi: the most pages)
    SF_APART,           // fields the dialogs keep together that disagree: the note says which and why
    SF_HELD,            // not lo (a text: the note), the one value the driver gives a field no dialog sets
    SF_NOT_KEY,         // not the key of a built-in watermark (the note names them), nor empty
    SF_next
};

#define SETTING_NOTE_CHARS 200
typedef struct SettingVerdict {
    SettingFault fault;
    INT32 lo, hi;       // SF_OUT_OF_RANGE; SF_HELD: lo
    char note[SETTING_NOTE_CHARS] = {};   // SF_APART: the keys that disagree and what the user may give
} SettingVerdict;

// Where the checks find what the dialogs offer.
typedef struct SettingCheckSources {
    const ModelInfo *model;                 // null: the process's model
    const PaperListEntry *papers;           // the Basics page's paper list; null: the model's papers
    const PaperListEntry *outPapers;        // its output papers; null: the model's output papers
    const WMInfo *watermarks = NULL;        // the printer's watermarks in the order of wWmkListPos; null: none known
    DWORD watermarkCount = 0;
} SettingCheckSources;

// The rows of the settings record and of a watermark record (by field name: "wSize"), each ended
// by a row with a null key. The record's "WmkInfo.*" keys are the watermark record's rows.
extern const SettingCheck g_SettingChecks[];
extern const SettingCheck g_WmInfoChecks[];
// The rows of record fields that no document key names (by field name), for the renderer's intake:
// checked with CheckSettingNumber on the field's number.
extern const SettingCheck g_RecordOnlyChecks[];

// The rows of the settings document's other sections, by key as the section writes it ("%u" for a
// record's index): a per-page list's own keys and its entries' ([InterSheet1] to [InterSheet10]),
// the overlay form rows ([Overlay]), the watermark order ([Watermark_Order]) and the short device
// sections ([AcquistionSetting], [InitialSetting], [Lookglass]). Each ended by a row with a null key.
extern const SettingCheck g_PerPageChecks[];
extern const SettingCheck g_OverlayChecks[];
extern const SettingCheck g_WmOrderChecks[];
extern const SettingCheck g_DeviceChecks[];
// The row of `key` in one of those tables, or null.
const SettingCheck *FindSectionCheck(const SettingCheck *table, LPCSTR key);

// A field of any record by its bytes (`size` of them, holding `kind`), checked by its row; a text
// field is read within its bytes even without a terminator.
BOOL CheckSettingBytes(const SettingCheck *row, const void *field, UINT size, OemFieldKind kind,
                       const SettingCheckSources *sources, SettingVerdict *verdict);

// The row of a record key ("nPaperSize", "PTInfoEach[3].nPaperType2", "WmkInfo.wSize", and the
// record-only "nTabImageShift"), or null.
const SettingCheck *FindSettingCheck(LPCSTR key);
// Whether a row is one of a watermark record's (g_WmInfoChecks).
BOOL IsWmInfoCheck(const SettingCheck *row);
// The row of a watermark record's field ("wSize"), or null.
const SettingCheck *FindWmInfoCheck(LPCSTR field);

// TRUE when the value passes its row; else FALSE with the verdict. A row of a text kind passes
// any number, a row of a number kind any text.
BOOL CheckSettingNumber(const SettingCheck *row, INT32 value, const SettingCheckSources *sources,
                        SettingVerdict *verdict);
BOOL CheckSettingText(const SettingCheck *row, LPCWSTR text, SettingVerdict *verdict);
// A text against the input rule named `rule` (a description's keyword) and a field of
// `maxLength` characters, as the dialogs take it; a refusal's verdict says what the rule asks
// (the length it counts, or that a character is not taken).
BOOL CheckRuleText(LPCSTR rule, LPCWSTR text, int maxLength, SettingVerdict *verdict);

// The field a row names in the record (its element `index` for an array), read and checked.
// A "WmkInfo.*" field passes while the chosen watermark's record is empty (no watermark chosen).
BOOL CheckOemDevField(const OEMDEV *oem, const SettingCheck *row, UINT index, const SettingCheckSources *sources,
                      SettingVerdict *verdict);
// A field of a watermark record.
BOOL CheckWmInfoField(const WMInfo *wm, const SettingCheck *row, SettingVerdict *verdict);

// Where the field a row names (its element `index`) lies in the settings record: its offset and
// width; FALSE for a row that names no field of it. A "WmkInfo.*" row's field is the chosen
// watermark's. A caller that replaces a refused value (with the default record's, say) copies
// these bytes.
BOOL SettingFieldOf(const SettingCheck *row, UINT index, UINT *offset, UINT *size);
// What that field holds (OFK_next for a row that names no field).
OemFieldKind SettingFieldKind(const SettingCheck *row);

// Every checked field of a record (g_SettingChecks, then g_RecordOnlyChecks, then the chosen
// watermark's g_WmInfoChecks): fn(context, row, index, verdict) for each refused one, in
// table order, until fn returns FALSE. The count of refused fields seen.
typedef BOOL (*SettingRefusedProc)(void *context, const SettingCheck *row, UINT index, const SettingVerdict *verdict);
// Told in words what an entry took otherwise than the record gave it, without refusing it.
typedef void (*SettingNoteProc)(void *context, const char *note);
UINT CheckOemDevRecord(const OEMDEV *oem, const SettingCheckSources *sources, SettingRefusedProc fn, void *context);

// The reason as words: "not in the model's list", "outside the range -9 to 9" ...
void FormatSettingVerdict(const SettingVerdict *verdict, LPSTR text, DWORD cb);
