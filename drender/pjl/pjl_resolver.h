// The PJL variable resolver: one placeholder of a command template turned into its value from
// the job's settings, the device state and the model, converted, cleaned, cut and enciphered as
// the placeholder asks.
#pragma once

#include <windows.h>
#include "inter_sheet_list.h"
#include "device/pdev.h"

#define PJL_NAME_MAX 31          // characters of a variable name
#define PJL_CIPHER_NONE 0
#define PJL_CIPHER_DES 1
#define PJL_CIPHER_AES 2
#define PJL_DES_VALUE_LEN 72     // a DES placeholder always carries the whole enciphered form

// The device input controls in the settings' middle-server area (offsets within the area).
#define INPUT_CONTROL_COUNT_AT 36        // i16
#define INPUT_CONTROLS_AT 38             // ten records
#define INPUT_CONTROL_SIZE 438
#define INPUT_CONTROL_MAX 10
#define INPUT_SCREEN_ID_AT 4418          // the interim screen identifier, 34 bytes
#define INPUT_SCREEN_ID_SIZE 34
#define INPUT_CONTROL_ID_SIZE 32         // the identifier text before the type byte
#define INPUT_CONTROL_TYPE_AT 32
#define INPUT_CONTROL_FORM_AT 34         // date and time controls

// How many control records the area holds: its count, at most INPUT_CONTROL_MAX, never negative.
DWORD InputControlCount(const BYTE *area);

// What a template is expanded against: the device state, the per-page list being expanded
// with the index of its current entry, and the device input control being expanded.
struct PjlResolveContext
{
    PDEV *pdev;
    const InterSheetListRec *pExpansionList;
    DWORD dwExpansionIndex;
    DWORD dwInputControl;
    // Set (when given) to 1 when a value given in clear could not be carried enciphered in its
    // place: the job cannot say what the user gave.
    DWORD *pdwNotCarried;
};

// The placeholder at the first '%' of pszText, parsed.
struct PjlPlaceholder
{
    BOOL fApi;                       // "API" marker
    char szName[PJL_NAME_MAX + 1];
    INT32 nLength;                   // < 0: no limit
    BOOL fUtf8;                      // charset field begins "UTF8"
    DWORD dwCipher;                  // PJL_CIPHER_*
};

// FALSE for a malformed placeholder; *pdwCipher is set as soon as the cipher field is read.
BOOL ParsePjlPlaceholder(LPCSTR pszText, PjlPlaceholder *ph, DWORD *pdwCipher);

// Resolves the placeholder at the start of pszText for a PjlResolveContext (the callback of
// ExpandPjlTemplate). The value goes into pValue (cbValue bytes, NUL-terminated when it fits),
// its length into *pcbValue and the cipher kind into *pdwCipher. FALSE suppresses the command.
BOOL ResolvePjlVariable(void *pContext, LPCSTR pszText, LPSTR pValue, DWORD cbValue, DWORD *pcbValue,
                        DWORD *pdwCipher);

// Copies a value text into dest (size bytes, terminated when shorter), in UTF-8 when toUtf8 is
// set (the text is in the ANSI code page), and removes what would break a PJL line: double
// quotes, line breaks and other control bytes. Always 1.
BOOL PutPjlValue(LPCSTR text, BOOL toUtf8, LPSTR dest, DWORD size);
// Removes double quotes and control bytes from a text in place; returns its new length.
DWORD StripPjlUnsafe(LPSTR text);
