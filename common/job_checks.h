// What a job carries that the user types in the driver's dialogs: the held job's ID, password
// and box, the user's and the department's names and passwords. A job takes them only as the
// dialogs' input rules let a user enter them; one that breaks a rule is refused where the job
// starts, never altered on its way into the job header.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "model_info.h"
#include "pdd_reader.h"
#include "setting_checks.h"

// Output methods that hold the job on the device until the user releases it.
#define OUTPUT_METHOD_SECURE 3
#define OUTPUT_METHOD_BOX 7
#define OUTPUT_METHOD_BOX_PRINT 8

// Why a job's value was refused.
enum JobValueFault : BYTE {
    JVF_NONE,
    JVF_MISSING,        // the held job needs it, and it is empty
    JVF_LENGTH,         // longer or shorter than its rule allows
    JVF_CHARACTERS,     // a character its rule refuses, a control character
    JVF_UNREADABLE,     // a password that does not decipher with this printer's key
    JVF_RANGE,          // a number outside its range (copies)
    JVF_FORMAT,         // not the kind of text the field holds (an e-mail address without its one "@")
};

typedef struct JobValueRefusal {
    const char *field;   // the settings key: "szSecretPrintID", "dmCopies"
    const char *rule;    // the input rule's keyword: "SecurePrintId"
    JobValueFault fault;
    INT32 lo, hi;        // the length or the range the rule allows
} JobValueRefusal;

// TRUE when every rule-bound value the record holds passes the rule the dialogs apply to it,
// and a held job (secure print, box save) carries what its release needs; else FALSE and the
// first value refused. Passwords are deciphered with the printer's key to be checked. The
// rules must be loaded (LoadEditRules): a field without a rule is checked only for the length its
// dialog takes, for control characters and for being there when the held job needs it.
BOOL CheckJobValues(HANDLE hPrinter, const OEMDEV *oem, JobValueRefusal *refusal);

// A job value's text (`key`: "szSecretPrintPass") against the input rule its dialog holds it to,
// or the dialog's own limit where no rule gives one and it is below the field's, as the settings
// checks tell a text: FALSE with the verdict ("refused by the field's input rule: 4 to 8 digits").
// TRUE for a text the dialog takes, for a value held to its field alone and for a key of no job
// value. The rules must be loaded, as for CheckJobValues.
BOOL CheckJobTextRule(LPCSTR key, LPCWSTR text, SettingVerdict *verdict);

// The copies a DEVMODE asks for (dmCopies when dmFields names it) against 1 to the model's
// maximum; FALSE with the refusal for 0 and below. A count above the maximum passes: the job
// prints the maximum.
BOOL CheckJobCopies(const DEVMODEW *dm, const ModelInfo *model, JobValueRefusal *refusal);

// The refusal as the driver's dialogs word it: the caption and text of the rule's message in
// the description's "MessageStr" (a missing file or text leaves it out), its length or range
// filled in, and the field named on a line of its own.
void FormatJobRefusal(PddFile *file, const JobValueRefusal *refusal, LPWSTR caption, DWORD captionUnits,
                      LPWSTR text, DWORD textUnits);
