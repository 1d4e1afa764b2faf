// The one step every settings record passes where it enters the driver: a settings document's
// import, a user's or a factory preset, the print command's fields, and the renderer's intake of
// an application's record (also mid-job). The step first derives the fields that follow others,
// then checks every field against its row of the check table (setting_checks.h), then checks the
// record as a whole (the fields the dialogs keep together). What a refusal does depends on the
// entry: the renderer fits a refused field to the model's default and prints; every other entry
// refuses the record and stores nothing of it.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "setting_checks.h"

// Where a record comes in.
enum SettingsEntryKind : BYTE {
    SEK_DOCUMENT,         // a settings document's import (a user's or the administrator's)
    SEK_PRESET,           // a preset: a preset file imported, a stored one applied, or a factory preset installed
    SEK_COMMAND,          // the print command's fields, once after all of them are set
    SEK_INTAKE,           // the renderer's intake of an application's record (and a record replaced mid-job)
    SEK_next
};

// What an entry hands in beside the record.
typedef struct SettingsEntry {
    SettingsEntryKind kind;
    const SettingCheckSources *sources;   // the model, the papers offered, the watermarks; null: the model's
    // Called for each refused field, in table order, until it returns FALSE; null: none told.
    // SEK_INTAKE fits the field after the call.
    SettingRefusedProc refused;
    void *context;
    // The record's keys the user set one by one (SEK_COMMAND: the print command's fields, in any
    // order); null for a whole record, whose unit bytes and switches say what the user chose.
    const char *const *given = NULL;
    UINT givenCount = 0;
    // Called with `context` for what a whole record's groups took otherwise than it gave them (a
    // document's twin that the unit shown overrides); null: none told.
    SettingNoteProc noted = NULL;
} SettingsEntry;

// The record as it enters: derived, checked field by field, then as a whole. The number of
// fields refused (0: the record is one the dialogs could have made). SEK_INTAKE replaces each
// refused field by the model's default where that passes (copies by the nearest count; a field of
// the chosen watermark by the printer's entry at its list position, else the nearer limit, else
// the watermark is turned off) and answers the number of fields it changed.
UINT EnterSettingsRecord(OEMDEV *oem, const SettingsEntry *entry);

// A refused row's key as the settings document writes it: "nCopies", "PTInfoEach[3].szKey",
// "WmkInfo.wSize", "nTabImageShift".
void SettingKeyName(const SettingCheck *row, UINT index, LPSTR out, DWORD cb);
// A refused field of `oem` as every message tells it (entered_text.h): "nCopies=0: outside the
// range 1 to 9999", the number the record holds repeated, a text never ("szChapterPage: ...").
void FormatRefusedField(const OEMDEV *oem, const SettingCheck *row, UINT index, const SettingVerdict *verdict,
                        LPSTR out, DWORD cb);
