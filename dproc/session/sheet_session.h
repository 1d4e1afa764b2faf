// The lists a property sheet holds for its printer and user while it is open: the overlay form
// list, the printer-wide and per-user watermarks and their display order, and the inter-sheet
// lists. Loaded once per sheet, saved when the settings are applied, freed with the sheet.
#pragma once

#include <windows.h>
#include "page_context.h"
#include "watermark_store.h"

#define SHEET_PUBLIC_WM_MAX 30
#define SHEET_USER_WM_MAX 20
#define SHEET_WM_ORDER_MAX 50
#define FORM_ROW_BYTES 1040
#define FORM_ROW_PATH_CHARS 520

#pragma pack(push, 1)
// A form row of a settings document: a form file's path (soft overlay) or a device form.
typedef union FormRow {
    WCHAR szPath[FORM_ROW_PATH_CHARS];
    struct {
        char szFname[41];
        char szFormName[64];
        BYTE reserved105[3];
        INT32 nNumber;
    } device;
    BYTE raw[FORM_ROW_BYTES];
} FormRow;
#pragma pack(pop)
static_assert(sizeof(FormRow) == FORM_ROW_BYTES && offsetof(FormRow, device.nNumber) == 108, "FormRow");

// Loads whatever the sheet does not hold yet; the user's stored credentials are copied into the
// working settings record at the first load only.
void LoadSheetSessionLists(PageContext *context);
// Saves the loaded lists (the printer-wide watermarks not from a document sheet of a
// connection to another computer's printer) and the settings record's credentials in the user's
// store. TRUE when every save succeeded.
BOOL SaveSheetSessionLists(PageContext *context);
// Frees the loaded lists and clears their slots.
void FreeSheetSessionLists(PageContext *context);
// The user's three lists of profiles held on the printer freed and read again from the store.
void ReloadSheetProfileLists(PageContext *context);
// The rows of a loaded overlay form list of the model's kind: every form file, or every
// registered device form. *rows (LocalAlloc) only for a count above 0; FALSE without memory.
BOOL OvlListToFormRows(const void *list, FormRow **rows, DWORD *count);
// Replaces the entries of a loaded form list of the model's kind by the rows; the number taken
// (a file that is not a valid form file, or a device form listed twice, is left out). `taken`,
// when given, holds `count` flags: which rows were taken.
DWORD OvlListReplaceRows(void *list, const FormRow *rows, DWORD count, BOOL *taken = NULL);
// Replaces the entries of the loaded form list by the rows (rows naming a file that is not a
// valid form file are left out).
void OvlReplaceFormList(PageContext *context, const FormRow *rows, DWORD count);
// Rebuilds the loaded watermark order from the given entries that still match a record, then
// every record no kept entry names; at most SHEET_WM_ORDER_MAX entries.
void WmReplaceOrder(PageContext *context, const WMOrder *entries, DWORD count);
