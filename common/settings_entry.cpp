// The entry step of a settings record (see settings_entry.h).
#include "settings_entry.h"

#include <stdio.h>
#include <string.h>
#include "entered_text.h"
#include "model_defaults.h"
#include "oemdev_table.h"
#include "paper_extent.h"
#include "setting_groups.h"

namespace {

struct EntryRun {
    OEMDEV *oem;
    const SettingsEntry *entry;
    bool stopped;
};

// The settings fields that go with a paper: replaced together with it.
struct PaperCompanion {
    const char *key;
    UINT offset, size;
};
#define COMPANION(key, field) {key, (UINT)offsetof(OEMDEV, field), (UINT)sizeof(((OEMDEV *)0)->field)}
const PaperCompanion kPaperCompanions[] = {
    COMPANION("nPaperSize", sizPaper), COMPANION("nPaperSize", rcMargin), COMPANION("nOutPaperSize", sizOutPaper),
};
#undef COMPANION

void TakeDefault(OEMDEV *oem, UINT offset, UINT size)
{
    memcpy((BYTE *)oem + offset, (const BYTE *)&g_DefaultOemDev + offset, size);
}

// A number outside its row's range set to the nearer limit, as a count typed past an up-down
// control's end takes that end.
void TakeNearestLimit(OEMDEV *oem, const SettingCheck *row, UINT offset, UINT size, const SettingVerdict *verdict)
{
    const OemFieldKind kind = SettingFieldKind(row);
    const OemDevField field = {row->key, (WORD)offset, (WORD)size, kind, 1, (WORD)size, 0};
    OemDevSetNumber(oem, &field, offset, OemDevGetNumber(oem, &field, offset) < verdict->lo ? verdict->lo : verdict->hi);
}

// A refused field of the chosen watermark becomes that of the printer's watermark at
// wWmkListPos, where it passes: the entry the dialogs show at that position. Without one, a
// number outside its range takes the nearer limit; any other value leaves no watermark the
// dialogs could have chosen, and the job prints without one, as the default record.
void FitWatermarkField(OEMDEV *oem, const SettingCheck *row, UINT offset, UINT size, const SettingVerdict *verdict,
                       const SettingCheckSources *sources)
{
    const WMInfo *list = sources ? sources->watermarks : NULL;
    SettingVerdict own;
    if (list && oem->wWmkListPos < sources->watermarkCount &&
        CheckWmInfoField(&list[oem->wWmkListPos], row, &own)) {
        memcpy((BYTE *)oem + offset, (const BYTE *)&list[oem->wWmkListPos] + (offset - offsetof(OEMDEV, WmkInfo)),
               size);
        return;
    }
    if (verdict->fault == SF_OUT_OF_RANGE && SettingFieldKind(row) <= OFK_I32) {
        TakeNearestLimit(oem, row, offset, size, verdict);
        return;
    }
    oem->bWmk = 0;
    memset(&oem->WmkInfo, 0, sizeof oem->WmkInfo);
}

// One refused field of a record the renderer prints: an id the model does not list, a choice the
// dialogs do not offer, a number outside the dialogs' range, another value than the one the driver
// gives a field no dialog sets, or a text no dialog stores becomes the model's default, when that
// passes; copies outside the range the nearest count; a field of the chosen watermark as
// FitWatermarkField says. A paper the printer does not offer (a custom paper or form it does not
// hold among them) prints as the model's default paper with its sizes. TRUE when the field changed.
bool FitRefusedField(OEMDEV *oem, const SettingCheck *row, UINT index, const SettingVerdict *verdict,
                     const SettingCheckSources *sources)
{
    UINT offset, size;
    if (!SettingFieldOf(row, index, &offset, &size))
        return false;
    if (IsWmInfoCheck(row)) {
        FitWatermarkField(oem, row, offset, size, verdict, sources);
        return true;
    }
    if (!strcmp(row->key, "nCopies") && verdict->fault == SF_OUT_OF_RANGE) {
        TakeNearestLimit(oem, row, offset, size, verdict);
        return true;
    }
    // A text no dialog stores (a page list it never writes, a line break, an address it refuses)
    // becomes the default's too.
    bool text = verdict->fault == SF_EMPTY || verdict->fault == SF_BREAKS_RULE || verdict->fault == SF_CONTROL ||
                verdict->fault == SF_NOT_PAGE_LIST || verdict->fault == SF_NOT_ADDRESS;
    if (verdict->fault != SF_NOT_LISTED && verdict->fault != SF_NOT_OFFERED && verdict->fault != SF_OUT_OF_RANGE &&
        verdict->fault != SF_HELD && !text)
        return false;
    SettingVerdict own;
    if (!CheckOemDevField(&g_DefaultOemDev, row, index, sources, &own))
        return false;   // the default would be no better: the value stays
    TakeDefault(oem, offset, size);
    for (const PaperCompanion &c : kPaperCompanions)
        if (!strcmp(row->key, c.key))
            TakeDefault(oem, c.offset, c.size);
    return true;
}

BOOL OnRefused(void *context, const SettingCheck *row, UINT index, const SettingVerdict *verdict)
{
    EntryRun *run = (EntryRun *)context;
    const SettingsEntry *e = run->entry;
    if (e->refused && !e->refused(e->context, row, index, verdict)) {
        run->stopped = true;
        return FALSE;
    }
    if (e->kind == SEK_INTAKE)
        FitRefusedField(run->oem, row, index, verdict, e->sources);
    return TRUE;
}

// ---- Fields kept together -------------------------------------------------------------------
// The rules that tie fields of one record together (an inch twin and its length, a same-as
// switch and the side it copies, a list position and the copy of the entry it chooses, a custom
// paper's number and its size) run here, for every entry alike.

UINT KeepGroups(EntryRun *run, UINT *changed)
{
    const SettingsEntry *e = run->entry;
    SettingGroupRefusal refusal;
    SettingGroupMode mode = e->kind == SEK_INTAKE ? SGM_FIT : SGM_REFUSE;
    if (KeepSettingGroups(run->oem, e->sources, e->given, e->givenCount, mode, &refusal, changed, e->noted,
                          e->context))
        return 0;
    // The row the refusal names: of the record, of its record-only fields or of the chosen watermark;
    // a key of no row is named all the same.
    const SettingCheck *row = FindSettingCheck(refusal.key);
    const SettingCheck named = {refusal.key, SCK_ANY, 0, NULL, NULL, 0, 0};
    if (!OnRefused(run, row ? row : &named, 0, &refusal.verdict))
        run->stopped = true;
    return 1;
}

// Derive: the fields that follow another are made from the one that leads, before any field is
// checked, so that the checks see the record as the dialogs would have stored it; where the
// user's choice is not clear the record is refused, naming the keys (setting_groups.h). The
// number refused, or for the intake the number of fields derived.
UINT DeriveFollowingFields(EntryRun *run)
{
    UINT changed = 0;
    UINT refused = KeepGroups(run, &changed);
    return run->entry->kind == SEK_INTAKE ? changed : refused;
}

// Check the whole record: the rules between fields, after every field passed its own row. A
// record the renderer fitted field by field is kept together again (a default taken for one twin
// gives the other its twin); other entries refused any change. The number of fields changed.
UINT CheckWholeRecord(EntryRun *run)
{
    if (run->entry->kind != SEK_INTAKE)
        return 0;
    UINT changed = 0;
    KeepGroups(run, &changed);
    return changed;
}

}  // namespace

UINT EnterSettingsRecord(OEMDEV *oem, const SettingsEntry *entry)
{
    static const SettingsEntry kPlain = {SEK_DOCUMENT, NULL, NULL, NULL, NULL, 0};
    if (!oem)
        return 0;
    if (!entry)
        entry = &kPlain;
    EntryRun run = {oem, entry, false};
    // 1. Derive the fields that follow others.
    UINT refused = DeriveFollowingFields(&run);
    if (run.stopped)
        return refused;
    // 2. Check each field against its row.
    refused += CheckOemDevRecord(oem, entry->sources, OnRefused, &run);
    // 3. Check the whole record: the fields kept together.
    if (!run.stopped)
        refused += CheckWholeRecord(&run);
    return refused;
}

void SettingKeyName(const SettingCheck *row, UINT index, LPSTR out, DWORD cb)
{
    if (!out || !cb)
        return;
    out[0] = 0;
    if (!row || !row->key)
        return;
    const char *pct = strstr(row->key, "%d");
    if (IsWmInfoCheck(row))
        snprintf(out, cb, "WmkInfo.%s", row->key);
    else if (pct)
        snprintf(out, cb, "%.*s%u%s", (int)(pct - row->key), row->key, index, pct + 2);
    else
        snprintf(out, cb, "%s", row->key);
}

void FormatRefusedField(const OEMDEV *oem, const SettingCheck *row, UINT index, const SettingVerdict *verdict,
                        LPSTR out, DWORD cb)
{
    char key[64], why[SETTING_NOTE_CHARS + 40];
    SettingKeyName(row, index, key, sizeof key);
    FormatSettingVerdict(verdict, why, sizeof why);
    WCHAR number[16] = {};
    UINT offset, size;
    OemFieldKind kind = SettingFieldKind(row);
    if (oem && kind <= OFK_I32 && SettingFieldOf(row, index, &offset, &size)) {
        LONG value = OemFieldNumber((const BYTE *)oem + offset, kind);
        if (kind == OFK_U32)
            wsprintfW(number, L"%lu", (unsigned long)(DWORD)value);
        else
            wsprintfW(number, L"%ld", (long)value);
    }
    FormatKeyRefusal(key, number[0] ? number : NULL, why, out, cb);
}
