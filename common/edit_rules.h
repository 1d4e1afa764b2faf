// Input rules of the driver's edit fields: which characters, lengths and values a field takes,
// loaded once per process from the description data (one section per field), and the window-free
// checks, unit conversions and texts built on them.
#pragma once

#include <windows.h>
#include <stddef.h>
#include "pdd_reader.h"

#define EDIT_RULE_KEY_CHARS 64
#define EDIT_RULE_KEYS 32
#define EDIT_NO_BOUND ((INT32)0x80000000)    // minimum or maximum value absent
#define EDIT_TEXT_UNITS 1024                 // the most of a field's text a check reads
#define EDIT_BOUND_TEXT_UNITS 32

// Input classes: how a field's length is counted.
#define EDIT_CLASS_CHARS 101                 // UTF-16 characters
#define EDIT_CLASS_ANSI 102                  // ANSI bytes
#define EDIT_CLASS_FREE 103                  // no length rules (any other value acts so)
// Character-set modes.
#define EDIT_SET_ONLY 106                    // only the listed characters of the class
#define EDIT_SET_EXCEPT 107                  // all but the listed characters of the class
// Check modes.
#define EDIT_CHECK_TYPING 111                // filter and cut while typing
#define EDIT_CHECK_NUMERIC 112               // characters and range checked when confirmed
#define EDIT_CHECK_LENGTH 113                // (length check mode) length checked when confirmed
#define EDIT_CHECK_NEVER 114

// Units of rule values and of displays.
#define EDIT_UNIT_MM 1
#define EDIT_UNIT_TENTH_MM 2
#define EDIT_UNIT_HUNDREDTH_INCH 3
#define EDIT_UNIT_THOUSANDTH_INCH 4

// The classes of characters a rule lists: letters, digits, every other single byte, and
// double-byte characters (UTF-16 above 0xFF, listed as their 2-byte code-page form).
enum EditCharClass { EDIT_LETTERS, EDIT_DIGITS, EDIT_OTHER, EDIT_DBCS, EDIT_CHAR_CLASSES };

// Which bound a conversion rounds for: a minimum towards plus infinity, a maximum towards minus
// infinity (so that the converted range lies inside the rule's), anything else to the nearest.
enum EditBound { EDIT_BOUND_MIN, EDIT_BOUND_MAX, EDIT_BOUND_NEAREST };

typedef struct EditCharSet {
    INT32 nMode;
    DWORD cbChars;
    BYTE *pChars;        // cbChars bytes (LocalAlloc), null when empty
} EditCharSet;

// One field's rule in memory: one zero-filled allocation, loaded at attach, freed at detach.
typedef struct EditRule {
    BYTE reserved[24];
    INT32 nInputClass;
    INT32 nMinLength, nMaxLength;
    INT32 nMinValue, nMaxValue;          // in the rule's unit; EDIT_NO_BOUND when absent
    INT32 nReserved;
    EditCharSet charSets[EDIT_CHAR_CLASSES];
    INT32 nCheckMode;
    INT32 nRangeCaption, nRangeText, nRangeFormatMm, nRangeFormatInch;   // MessageStr slots
    INT32 nLengthCheckMode;
    INT32 nLengthCaption, nLengthText, nLengthFormat;                      // MessageStr slots
    INT32 nReserved2;
} EditRule;
static_assert(sizeof(void *) != 8 || sizeof(EditRule) == 152, "EditRule layout");
static_assert(offsetof(EditRule, charSets) == 48, "EditRule offsets");

// Body of a rule section, behind its header and count block: the fixed part, then four
// character sets {mode, length, characters} one after the other, then the 40-byte tail.
#define EDIT_RULE_BODY_FIXED 48
#define EDIT_RULE_BODY_TAIL 40

typedef struct EditRuleKey {
    char keyword[EDIT_RULE_KEY_CHARS];   // also the name of the rule's section
    INT32 editId;                        // the edit control; 0 ends the table
    EditRule *rule;                      // null when the description has none
} EditRuleKey;

extern EditRuleKey EditRuleKeys[EDIT_RULE_KEYS + 1];

// Loads the rule of every field whose section the description holds; a section whose character
// sets run past the section, or a failed allocation, leaves that field without a rule. Rules
// loaded before are freed first.
void LoadEditRules(PddFile *file);
void FreeEditRules(void);
const EditRule *FindEditRule(INT32 editId);

// Removes in place every character of `text` that the rule's sets reject; the count removed.
DWORD FilterEditChars(const EditRule *rule, LPWSTR text);
// Bytes of a text in the ANSI code page.
DWORD AnsiLength(LPCWSTR text);
// Cuts a text to at most `maxChars` characters, or to at most `maxBytes` ANSI bytes without
// splitting a double-byte character; TRUE when anything was cut.
BOOL CutEditChars(LPWSTR text, DWORD maxChars);
BOOL CutEditAnsiBytes(LPWSTR text, DWORD maxBytes);
// The length limits of a rule for a caller's maximum: classes 101 and 102 take the smaller of
// the two maxima and the rule's minimum; other classes count as 103 (maximum: the caller's,
// minimum 0). The class in effect.
INT32 EditLengthLimits(const EditRule *rule, INT32 callerMax, INT32 *minLength, INT32 *maxLength);
// The text's length as the class counts it (ANSI bytes for 102, characters otherwise).
DWORD EditTextLength(INT32 inputClass, LPCWSTR text);
BOOL IsAllDigits(LPCWSTR text);
// Whether a rule's sets take the digits and no other character (a PIN's, a box number's).
BOOL EditRuleTakesDigitsOnly(const EditRule *rule);

// A value from one unit into another, rounded for `bound`; unchanged for the same or an unknown
// unit.
INT32 ConvertEditUnit(INT32 fromUnit, INT32 toUnit, EditBound bound, INT32 value);
// A field's text read in its display unit.
INT32 ParseEditValue(LPCWSTR text, INT32 displayUnit);
// A value in its display unit's format ("%d", one, two or three decimals).
void FormatEditUnitValue(INT32 value, INT32 displayUnit, LPWSTR buffer, DWORD cch);
// The text that replaces a field's value clamped to `bound`: the rule's bound in the display
// unit, rounded into the range; FALSE (nothing to write) for a display unit outside 1 to 4
// with a rule unit inside.
BOOL FormatEditValue(INT32 value, INT32 ruleUnit, INT32 displayUnit, EditBound bound, LPWSTR buffer, DWORD cch);
// value >= minimum and value <= maximum, the text read in the display unit and each present
// bound converted from the rule unit.
BOOL IsInEditRange(LPCWSTR text, INT32 ruleUnit, INT32 displayUnit, INT32 minimum, INT32 maximum);

// The unit text of a display unit: "mm ", "inch " or "".
LPCWSTR EditUnitText(INT32 displayUnit);
// The range label of a numeric field, "%s[%s...%s]" (unit, minimum, maximum), with the converted
// bounds and the length of the longer bound text. FALSE without a rule.
typedef struct EditRangeLabel {
    WCHAR text[96];
    INT32 minimum, maximum;      // in the display unit
    int limit;                   // characters of the longer bound text
} EditRangeLabel;
BOOL BuildEditRangeLabel(const EditRule *rule, INT32 ruleUnit, INT32 displayUnit, EditRangeLabel *label);
// One bound of the range message: " " when absent; whole millimetres with the exact value in
// parentheses when rounding changed it ("5(5.3)"); one, two or three decimals; or the raw value.
void FormatEditBoundText(INT32 value, INT32 ruleUnit, INT32 displayUnit, EditBound bound, LPWSTR buffer, DWORD cch);
// The MessageStr slot of the range format that a display unit uses.
INT32 EditRangeFormatSlot(const EditRule *rule, INT32 displayUnit);

// Why a value breaks its field's rule.
enum EditValueFault { EVF_NONE, EVF_CHARACTERS, EVF_LENGTH };
// A field's whole value against its rule (null: only the caller's maximum holds), as the
// dialogs take it when they are confirmed: characters the rule's sets refuse, then the length
// (characters, or ANSI bytes for a class-102 rule) between the rule's minimum and the smaller
// of the two maxima, which *minLength and *maxLength receive (may be null).
EditValueFault CheckEditValue(const EditRule *rule, LPCWSTR value, int callerMax, INT32 *minLength, INT32 *maxLength);
// The rule of the field named by `keyword` (the first row whose keyword equals it over the
// shorter length, without regard to case), or null.
const EditRule *FindEditRuleByKeyword(LPCSTR keyword);

// 1 when an imported value passes the rule of the field named by `keyword` (the first row whose
// keyword equals it over the shorter length, without regard to case), else 0. The caller's
// maximum (characters, or ANSI bytes for a class-102 rule) always holds.
extern "C" int CheckImportedValue(LPCSTR keyword, LPCWSTR value, int maxLength);

// The number a rule compares with an edit-bound setting: an optional "-" and decimal digits,
// within 32 bits. FALSE for anything else: a text with a decimal point is no number (its digit
// is not added to the whole part).
BOOL ParseEditRuleValue(LPCWSTR text, INT32 *value);
