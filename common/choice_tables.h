// The built-in choice tables: the keywords and ids of every setting whose choices are not in the
// printer description, written as rows "keyword id, keyword id ...". The user-interface library
// builds its option tables from them at start-up; the settings checks read them to tell a choice
// a dialog offers from a value none does. "Name##:a:b:i" stands for Name01 (two digits from a to
// b) with ids from i.
#pragma once

#include <windows.h>

typedef struct ChoiceTableDef {
    LPCSTR name;
    WORD entrySize;    // bytes of an entry of the built table
    WORD capacity;     // entries of the built table; 0: as many as the rows
    LPCSTR rows;
} ChoiceTableDef;

extern const ChoiceTableDef g_ChoiceTables[];
extern const DWORD g_ChoiceTableCount;
// The tables from this one on are not rows of the dialogs' keyword-to-list table.
extern const LPCSTR g_FirstUnlistedChoiceTable;

// Settings with an OFF/ON pair: "<keyword>OFF" 0 and "<keyword>ON" 1.
extern const LPCSTR g_SwitchChoices[];
extern const DWORD g_SwitchChoiceCount;
// Settings whose choices come from the model's description: rows without a built-in table.
extern const LPCSTR g_ModelChoiceRows[];
extern const DWORD g_ModelChoiceRowCount;

// Calls fn(context, keyword, id) for each row of a row text, the "##" rows expanded.
typedef void (*ChoiceRowProc)(void *context, LPCSTR keyword, INT32 id);
void ForEachChoiceRow(LPCSTR rows, ChoiceRowProc fn, void *context);
// The table of that name (case-sensitive), or null.
const ChoiceTableDef *FindChoiceTable(LPCSTR name);
// TRUE when a row of the table carries the id.
BOOL ChoiceTableHasId(const ChoiceTableDef *table, INT32 id);
