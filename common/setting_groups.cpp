// The fields the dialogs keep together (see setting_groups.h).
#include "setting_groups.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include "length_ranges.h"
#include "length_units.h"
#include "model_defaults.h"
#include "model_info.h"
#include "oemdev_table.h"
#include "paper_extent.h"
#include "paper_geometry.h"

namespace {

// ---- fields by their document names, found once

// A field of the record by its document name, and where it lies. The rules run for every record
// that enters (each print among them): their tables name fields, each found once when its table
// is first read, never at each rule that reads it. A name the record does not have is found by
// SettingGroupKeysUnknown, which a table test holds to none.
struct Key {
    const char *name = NULL;
    const OemDevField *f = NULL;
    UINT offset = 0;
    Key() = default;
    Key(const char *key) : name(key)
    {
        if (!OemDevFindField(key, &f, &offset))
            f = NULL;
    }
};

// The rows of a table.
template <class Row> struct Rows {
    const Row *first;
    size_t count;
    const Row *begin() const { return first; }
    const Row *end() const { return first + count; }
};

// The fields of a table of names, found once: each table is made on its first read (a function's
// static, thread-safe) and only read after that.
template <size_t N> struct KeyTable {
    Key keys[N];
    explicit KeyTable(const char *const (&names)[N])
    {
        for (size_t i = 0; i < N; i++)
            keys[i] = Key(names[i]);
    }
    const Key &operator[](size_t i) const { return keys[i]; }
    Rows<Key> All() const { return {keys, N}; }
};
#define KEY_TABLE(names)                                  \
    static const KeyTable<ARRAYSIZE(names)> table(names); \
    return table

// The fields the rules name one by one; the tables below name the others.
#define RULE_FIELDS(F)                                                                                         \
    F(BINDING_SAME, "bBindingSame") F(BINDING_UP, "nBindingUp") F(BINDING_UP_INCH, "nBindingUp_Inch")            \
    F(BINDING_DOWN, "nBindingDown") F(BINDING_DOWN_INCH, "nBindingDown_Inch")                                    \
    F(BACK_AUTO, "bImgShiftBackAuto") F(SHIFT_UNIT, "byImageShiftUnit") F(SHIFT_SETTING, "nImgShiftSetting")     \
    F(PAPER, "nPaperSize") F(OUT_PAPER, "nOutPaperSize") F(WMK_POS, "wWmkListPos") F(SCALE, "nScale")             \
    F(SCALE_AUTO, "bScaleAuto")
enum RuleField : BYTE {
#define F(id, name) RF_##id,
    RULE_FIELDS(F)
#undef F
};
const char *const kRuleFields[] = {
#define F(id, name) name,
    RULE_FIELDS(F)
#undef F
};

const KeyTable<ARRAYSIZE(kRuleFields)> &RuleFields() { KEY_TABLE(kRuleFields); }

// The rules' state: the record, what they read, the keys the user gave and what they did.
struct Run {
    OEMDEV *oem;
    const SettingCheckSources *sources;
    const ModelInfo *model;
    const char *const *given;
    UINT givenCount;
    SettingGroupMode mode;
    SettingGroupRefusal *refusal;
    UINT changed;
    SettingNoteProc noted;
    void *noteContext;

    bool Given(const char *key) const
    {
        for (UINT i = 0; given && i < givenCount; i++)
            if (given[i] && !lstrcmpiA(given[i], key))
                return true;
        return false;
    }
    bool Given(const Key &key) const { return Given(key.name); }
    int Get(const Key &key) const { return key.f ? (int)OemDevGetNumber(oem, key.f, key.offset) : 0; }
    // A field is read and written through a key of the tables, never found by its name at each use.
    int Get(const char *name) const = delete;
    void Set(const char *name, LONG value) = delete;
    void Set(const Key &key, LONG value)
    {
        if (!key.f || OemDevGetNumber(oem, key.f, key.offset) == value)
            return;
        OemDevSetNumber(oem, key.f, key.offset, value);
        changed++;
    }
    const Key &Of(RuleField f) const { return RuleFields()[f]; }
    bool Given(RuleField f) const { return Given(Of(f)); }
    int Get(RuleField f) const { return Get(Of(f)); }
    void Set(RuleField f, LONG value) { Set(Of(f), value); }
    // Refuses with `key` and the reason (printf-style): the fields disagree; always false.
    bool Refuse(const char *key, const char *format, ...) __attribute__((format(printf, 3, 4)))
    {
        if (refusal) {
            *refusal = SettingGroupRefusal();
            lstrcpynA(refusal->key, key, sizeof refusal->key);
            refusal->verdict.fault = SF_APART;
            va_list args;
            va_start(args, format);
            vsnprintf(refusal->verdict.note, sizeof refusal->verdict.note, format, args);
            va_end(args);
        }
        return false;
    }
    bool RefuseAs(const char *key, SettingFault fault, INT32 lo = 0, INT32 hi = 0)
    {
        if (refusal) {
            *refusal = SettingGroupRefusal();
            lstrcpynA(refusal->key, key, sizeof refusal->key);
            refusal->verdict.fault = fault;
            refusal->verdict.lo = lo;
            refusal->verdict.hi = hi;
        }
        return false;
    }
    bool RefuseRange(const char *key, INT32 lo, INT32 hi) { return RefuseAs(key, SF_OUT_OF_RANGE, lo, hi); }
};

// ---- millimetre and inch twins

enum TwinKind : BYTE {
    TWIN_BINDING,        // whole millimetres, 1/100 inch (Binding Margin)
    TWIN_SHIFT,          // 0.1 mm, 1/1000 inch (Image Shift, Perfect Binding, TAB Image Shift)
    TWIN_PAPER_WIDTH,    // 0.1 mm, the model's inch unit (User Defined Paper)
    TWIN_PAPER_LENGTH,
};

struct Twin {
    Key mm, inch;
    const char *range;   // the dialog's range by its name; null for the user paper
    TwinKind kind;
};

#define GROUP_TWINS 8
struct TwinGroup {
    Key unit;   // the unit byte: 0 millimetres, 1 inch
    Twin twins[GROUP_TWINS];
};

#define SHIFT_SIDE(side, h, v, i, o)                                                             \
    {"ImgShift" side ".nX", "ImgShift" side ".nX_Inch", "ImgShiftMFP_" h, TWIN_SHIFT},            \
        {"ImgShift" side ".nY", "ImgShift" side ".nY_Inch", "ImgShiftMFP_" v, TWIN_SHIFT},        \
        {"ImgShift" side ".nInterval", "ImgShift" side ".nInterval_Inch", "ImgShiftMFP_" i, TWIN_SHIFT}, \
        {"ImgShift" side ".nOffset", "ImgShift" side ".nOffset_Inch", "ImgShiftMFP_" o, TWIN_SHIFT}

Rows<TwinGroup> TwinGroups()
{
    static const TwinGroup groups[] = {
        {"byBindingUnit",
         {{"nBindingUp", "nBindingUp_Inch", "BindShift_Front", TWIN_BINDING},
          {"nBindingDown", "nBindingDown_Inch", "BindShift_Back", TWIN_BINDING}}},
        {"byImageShiftUnit",
         {SHIFT_SIDE("FronSide", "FrontH", "FrontV", "FrontI", "FrontO"),
          SHIFT_SIDE("BackSide", "BackH", "BackV", "BackI", "BackO")}},
        {"byUnitInUserDefPaper",
         {{"sizInUserDefPaperMM.cx", "sizInUserDefPaperIN.cx", NULL, TWIN_PAPER_WIDTH},
          {"sizInUserDefPaperMM.cy", "sizInUserDefPaperIN.cy", NULL, TWIN_PAPER_LENGTH}}},
        {"byUnitOutUserDefPaper",
         {{"sizOutUserDefPaperMM.cx", "sizOutUserDefPaperIN.cx", NULL, TWIN_PAPER_WIDTH},
          {"sizOutUserDefPaperMM.cy", "sizOutUserDefPaperIN.cy", NULL, TWIN_PAPER_LENGTH}}},
        {"byTabImageShiftUnit", {{"nTabImageShift", "nTabImageShift_Inch", "TABImageShift", TWIN_SHIFT}}},
        {"byPBUnit", {{"nPBSpinWidth", "nPBSpinWidth_Inch", "PBSpinWidth", TWIN_SHIFT}}},
    };
    return {groups, ARRAYSIZE(groups)};
}
#undef SHIFT_SIDE

// A twin as the dialog's numeric field: its limits in the stored millimetre unit and its inch
// unit. FALSE when its limits are not known here (the value is then derived, not held).
BOOL TwinField(const Run &r, const Twin &t, NumericField *field)
{
    *field = {0, 0, t.kind == TWIN_BINDING ? STORED_WHOLE_MM : STORED_TENTH_MM,
              t.kind == TWIN_BINDING ? SHOWN_INCH_100 : SHOWN_INCH_1000};
    if (t.kind == TWIN_PAPER_WIDTH || t.kind == TWIN_PAPER_LENGTH) {
        const ModelInfo *m = r.model;
        if (!m)
            return FALSE;
        field->inchUnit = m->PaperFigureMfp ? SHOWN_INCH_1000 : SHOWN_INCH_100;
        bool width = t.kind == TWIN_PAPER_WIDTH;
        field->nMin = width ? m->UserPaperMinWidth : m->UserPaperMinLength;
        field->nMax = width ? m->UserPaperMaxWidth : m->UserPaperMaxLength;
        // A description without the range leaves both limits 0: nothing to hold the value to.
        return field->nMin || field->nMax;
    }
    return DialogRange(t.range, &field->nMin, &field->nMax);
}

// The limits in the unit the dialog shows: the stored unit's, or the inch limits rounded inward.
void ShownTwinLimits(const Twin &t, const NumericField &field, bool inch, INT32 *lo, INT32 *hi)
{
    if (!inch) {
        *lo = field.nMin;
        *hi = field.nMax;
    } else if (t.kind == TWIN_SHIFT) {
        ShiftInchLimits(field.nMin, field.nMax, lo, hi);
    } else {
        ShownLimits(&field, field.inchUnit, lo, hi);
    }
}

// The twin the dialog's OK stores beside a shown value.
INT32 InchOfTwin(const Twin &t, const NumericField &field, INT32 mm)
{
    return t.kind == TWIN_SHIFT ? ImgShiftInchOf(mm) : InchTwinOf(mm, &field);
}

INT32 MmOfTwin(const Twin &t, const NumericField &field, bool limited, INT32 inch)
{
    if (t.kind == TWIN_SHIFT)
        return ImgShiftTenthMmOf(inch);
    // A shown limit rounded inward stands for the exact limit.
    INT32 mm = ShownToStored(inch, field.stored, field.inchUnit);
    if (limited)
        mm = mm < field.nMin ? field.nMin : mm > field.nMax ? field.nMax : mm;
    return mm;
}

const char *UnitWords(int unit) { return unit ? "inches" : "millimetres"; }

// A length stored in millimetres as a note tells it: "10 mm", "10.5 mm".
void MmText(const Twin &t, INT32 mm, char *out, size_t cb)
{
    if (t.kind == TWIN_BINDING) {
        snprintf(out, cb, "%d mm", (int)mm);
        return;
    }
    const INT32 whole = mm / 10, tenth = mm % 10 < 0 ? -(mm % 10) : mm % 10;
    if (tenth)
        snprintf(out, cb, "%s%d.%d mm", mm < 0 && whole == 0 ? "-" : "", (int)whole, (int)tenth);
    else
        snprintf(out, cb, "%d mm", (int)whole);
}

// Whether a twin is of the back side while it follows the front (the binding margin's back with
// bBindingSame, the image shift's back with bImgShiftBackAuto).
bool FollowsFront(const Run &r, const Twin &t);

// A whole record's twin of the unit not shown, about to take the twin derived from the one shown:
// told when it is not the shown value rounded (a twin edited apart from its length), since the
// record then prints another length than the one it gave.
void NoteHiddenTwin(const Run &r, const TwinGroup &g, const Twin &t, const NumericField &field, bool limited,
                    int unit, INT32 shownValue, INT32 derived)
{
    const bool inch = unit == 1;
    const Key &shown = inch ? t.inch : t.mm, &other = inch ? t.mm : t.inch;
    // A back side that follows the front took the front's twins: what it gave is the switch's to
    // override, not the unit's.
    if (!r.noted || r.given || r.mode != SGM_REFUSE || FollowsFront(r, t))
        return;
    const INT32 had = r.Get(other);
    if (had == derived ||
        (inch ? InchOfTwin(t, field, had) : MmOfTwin(t, field, limited, had)) == shownValue)
        return;
    char printed[32], note[160];
    MmText(t, inch ? derived : shownValue, printed, sizeof printed);
    snprintf(note, sizeof note, "%s=%d follows %s (%s=%d shows %s): %s printed", other.name, (int)had, shown.name,
             g.unit.name, unit, UnitWords(unit), printed);
    r.noted(r.noteContext, note);
}

// Whether a twin's value shown in one unit is the one derived from its length in the other, a
// length the dialog could show there.
bool IsTwinOfOther(const Run &r, const Twin &t, const NumericField &field, bool inch, INT32 value)
{
    INT32 other = r.Get(inch ? t.mm : t.inch), lo, hi;
    ShownTwinLimits(t, field, !inch, &lo, &hi);
    if (other < lo || other > hi)
        return false;
    return value == (inch ? InchOfTwin(t, field, other) : MmOfTwin(t, field, true, other));
}

bool KeepTwinGroup(Run &r, const TwinGroup &g)
{
    int unit = r.Get(g.unit);
    const bool unitGiven = r.Given(g.unit);
    const char *mmGiven = NULL, *inchGiven = NULL;
    for (const Twin &t : g.twins) {
        if (t.mm.name && !mmGiven && r.Given(t.mm))
            mmGiven = t.mm.name;
        if (t.mm.name && !inchGiven && r.Given(t.inch))
            inchGiven = t.inch.name;
    }
    if (unit != 0 && unit != 1) {
        if (r.mode == SGM_REFUSE)
            return r.RefuseAs(g.unit.name, SF_NOT_OFFERED);
        unit = 0;
        r.Set(g.unit, unit);
    }
    // A length given in one unit alone names the unit the user works in.
    if (!unitGiven && (mmGiven != NULL) != (inchGiven != NULL)) {
        unit = inchGiven ? 1 : 0;
        r.Set(g.unit, unit);
    }
    for (const Twin &t : g.twins) {
        if (!t.mm.name)
            break;
        const bool inch = unit == 1;
        const Key &shown = inch ? t.inch : t.mm, &other = inch ? t.mm : t.inch;
        const bool otherGiven = r.Given(other);
        if (otherGiven && !r.Given(shown)) {
            if (unitGiven)
                return r.Refuse(other.name, "%s=%d shows %s, not %s: give %s, or %s=%d with %s", g.unit.name, unit,
                                shown.name, other.name, shown.name, g.unit.name, 1 - unit, other.name);
            return r.Refuse(other.name,
                            "%s is in %s and %s in %s, while the dialog shows them in one unit (%s): give both "
                            "in millimetres or both in inches",
                            other.name, UnitWords(!unit), inch ? inchGiven : mmGiven, UnitWords(unit), g.unit.name);
        }
        NumericField field;
        const bool limited = TwinField(r, t, &field) != FALSE;
        INT32 value = r.Get(shown);
        if (limited) {
            INT32 lo, hi;
            ShownTwinLimits(t, field, inch, &lo, &hi);
            if ((value < lo || value > hi) && !r.Given(shown) && IsTwinOfOther(r, t, field, inch, value)) {
                // The twin the driver derived from a length in the other unit, now shown: the
                // dialog clamps it to the limits of the unit shown when the unit changes.
                value = value < lo ? lo : hi;
                r.Set(shown, value);
            } else if (value < lo || value > hi) {
                if (r.mode == SGM_REFUSE)
                    return r.RefuseRange(shown.name, lo, hi);
                // What an application's record brings that no dialog gives: the model's default.
                INT32 fallback = t.mm.f ? OemDevGetNumber(&g_DefaultOemDev, t.mm.f, t.mm.offset) : 0;
                fallback = fallback < field.nMin ? field.nMin : fallback > field.nMax ? field.nMax : fallback;
                value = inch ? InchOfTwin(t, field, fallback) : fallback;
                r.Set(shown, value);
            }
        }
        INT32 derived = inch ? MmOfTwin(t, field, limited, value) : InchOfTwin(t, field, value);
        if (otherGiven && r.Get(other) != derived)
            return r.Refuse(other.name, "not %s=%d in %s (%d): give one of the two", shown.name, (int)value,
                            UnitWords(!unit), (int)derived);
        NoteHiddenTwin(r, g, t, field, limited, unit, value, derived);
        r.Set(other, derived);
    }
    return true;
}

// ---- the binding margin's back side as the front

bool KeepBindingSides(Run &r, bool after)
{
    int same = r.Get(RF_BINDING_SAME);
    if (!after && (r.Given(RF_BINDING_DOWN) || r.Given(RF_BINDING_DOWN_INCH)) && same == 1) {
        const char *differs = NULL;
        if (r.Given(RF_BINDING_DOWN) && r.Get(RF_BINDING_DOWN) != r.Get(RF_BINDING_UP))
            differs = r.Of(RF_BINDING_DOWN).name;
        else if (r.Given(RF_BINDING_DOWN_INCH) && r.Get(RF_BINDING_DOWN_INCH) != r.Get(RF_BINDING_UP_INCH))
            differs = r.Of(RF_BINDING_DOWN_INCH).name;
        // A back side of its own, given alone, is the user's choice of one; given beside the switch
        // that makes it the front's, it is not clear which the user meant.
        if (differs && r.Given(RF_BINDING_SAME))
            return r.Refuse(differs, "bBindingSame=1 gives the back side the front's margin: leave out %s, or set "
                                     "bBindingSame=0",
                            differs);
        if (differs) {
            r.Set(RF_BINDING_SAME, 0);
            same = 0;
        }
    }
    if (same == 1) {
        r.Set(RF_BINDING_DOWN, r.Get(RF_BINDING_UP));
        r.Set(RF_BINDING_DOWN_INCH, r.Get(RF_BINDING_UP_INCH));
    }
    return true;
}

// ---- the image shift's back side following the front

const char *const kBackShiftKeys[] = {"ImgShiftBackSide.nX", "ImgShiftBackSide.nX_Inch", "ImgShiftBackSide.nY",
                                      "ImgShiftBackSide.nY_Inch", "ImgShiftBackSide.byHShift",
                                      "ImgShiftBackSide.byVShift"};

const KeyTable<ARRAYSIZE(kBackShiftKeys)> &BackShiftKeys() { KEY_TABLE(kBackShiftKeys); }

bool FollowsFront(const Run &r, const Twin &t)
{
    if (t.mm.offset == r.Of(RF_BINDING_DOWN).offset)
        return r.Get(RF_BINDING_SAME) == 1;
    for (const Key &key : BackShiftKeys().All())
        if (key.f && t.mm.offset == key.offset)
            return r.Get(RF_BACK_AUTO) == 1;
    return false;
}

bool KeepImageShiftSides(Run &r, bool after)
{
    if (r.Get(RF_BACK_AUTO) != 1)
        return true;
    const bool inch = r.Get(RF_SHIFT_UNIT) == 1;
    if (!after) {
        // A back side given that following would change: one of the user's own, or, beside the
        // switch given too, a wish that is not clear.
        OEMDEV followed = *r.oem;
        FollowFrontImgShift(&followed, inch, IMG_FOLLOW_ALL);
        for (const Key &key : BackShiftKeys().All()) {
            if (!r.Given(key) || !key.f ||
                OemDevGetNumber(&followed, key.f, key.offset) == OemDevGetNumber(r.oem, key.f, key.offset))
                continue;
            if (r.Given(RF_BACK_AUTO))
                return r.Refuse(key.name, "bImgShiftBackAuto=1 makes the back side follow the front: leave out %s, "
                                          "or set bImgShiftBackAuto=0",
                                key.name);
            r.Set(RF_BACK_AUTO, 0);
            return true;
        }
    }
    DWORD changed = FollowFrontImgShift(r.oem, inch, IMG_FOLLOW_ALL);
    for (DWORD bits = changed; bits; bits &= bits - 1)
        r.changed++;
    return true;
}

// ---- papers and their sizes

bool IsCustomOrFormCode(INT32 code)
{
    return code != PAPER_CODE_USER && IsUserOrCustomPaper(code);
}

// The fields that follow the papers: given by the user, they must be what follows.
const char *const kPaperExtents[] = {
    "sizPaper.cx",       "sizPaper.cy",     "rcMargin.left",     "rcMargin.top",      "rcMargin.right",
    "rcMargin.bottom",   "sizOutPaper.cx",  "sizOutPaper.cy",    "sizServerPaper.cx", "sizServerPaper.cy",
};

const KeyTable<ARRAYSIZE(kPaperExtents)> &PaperExtents() { KEY_TABLE(kPaperExtents); }

bool KeepPapers(Run &r)
{
    const PaperListEntry *papers = r.sources ? r.sources->papers : NULL;
    const PaperListEntry *outPapers = r.sources ? r.sources->outPapers : NULL;
    OEMDEV *oem = r.oem;
    const auto &extents = PaperExtents();
    int before[ARRAYSIZE(kPaperExtents)];
    for (size_t i = 0; i < ARRAYSIZE(kPaperExtents); i++)
        before[i] = r.Get(extents[i]);
    // A custom paper or form that the printer holds has its entry's size; one it does not hold
    // is refused by the whole record's check, or printed as the model's default paper.
    if (IsCustomOrFormCode(oem->nPaperSize) && !SetServerPaperFromList(oem, oem->nPaperSize, papers, (DWORD)-1) &&
        r.mode == SGM_FIT)
        r.Set(RF_PAPER, g_DefaultOemDev.nPaperSize);
    if (IsCustomOrFormCode(oem->nOutPaperSize) && oem->nOutPaperSize != PAPER_CODE_OUT_IMAGE &&
        !FindPaperListEntry(outPapers, (DWORD)-1, oem->nOutPaperSize) && r.mode == SGM_FIT)
        r.Set(RF_OUT_PAPER, g_DefaultOemDev.nOutPaperSize);
    SyncRecordPaperExtents(oem, outPapers, (DWORD)-1);
    for (size_t i = 0; i < ARRAYSIZE(kPaperExtents); i++) {
        const Key &key = extents[i];
        int now = r.Get(key);
        if (now == before[i])
            continue;
        r.changed++;
        if (r.Given(key)) {
            r.Set(key, before[i]);
            return r.Refuse(key.name, "the papers' sizes follow nPaperSize and nOutPaperSize (%d here)", now);
        }
    }
    return true;
}

// ---- the chosen watermark and its list entry

bool IsZero(const BYTE *p, size_t size)
{
    for (size_t i = 0; i < size; i++)
        if (p[i])
            return false;
    return true;
}

bool IsEmptyWatermark(const WMInfo &w)
{
    static const WMInfo kEmpty = {};
    return !memcmp(&w, &kEmpty, sizeof w);
}

// Whether the rule starts the watermark from its list entry: a position given, or the watermark
// on (or some of its fields set) without a whole copy of an entry. A copy is whole with its title,
// text and font, as the dialogs copy an entry; a title the user gives (`titleGiven`) makes no copy,
// and a document's copy with its text or font empty is filled from the entry like any other.
bool StartsFromEntry(const OEMDEV *oem, bool posGiven, bool titleGiven)
{
    const WMInfo &w = oem->WmkInfo;
    const bool copy = w.szWmkTitle[0] && !titleGiven && w.szWmkStr[0] && w.szFontName[0];
    return posGiven || (!copy && (oem->bWmk == 1 || !IsEmptyWatermark(w)));
}

bool KeepWatermark(Run &r)
{
    OEMDEV *oem = r.oem;
    WMInfo &w = oem->WmkInfo;
    if (!StartsFromEntry(oem, r.Given(RF_WMK_POS), r.Given("WmkInfo.szWmkTitle")))
        return true;
    const WMInfo *list = r.sources ? r.sources->watermarks : NULL;
    DWORD count = list ? r.sources->watermarkCount : 0;
    if (!count)
        return true;   // nothing to start from: the whole record's check names what is missing
    if (oem->wWmkListPos >= count) {
        if (r.mode == SGM_REFUSE)
            return r.RefuseRange(r.Of(RF_WMK_POS).name, 0, (INT32)count - 1);
        r.Set(RF_WMK_POS, 0);
    }
    const WMInfo mine = w;
    w = list[oem->wWmkListPos];
    // The fields the user set stay as set: the given ones, or those a document filled in.
    for (const SettingCheck *row = g_WmInfoChecks; row->key; row++) {
        UINT offset, size;
        if (!SettingFieldOf(row, 0, &offset, &size))
            continue;
        offset -= (UINT)offsetof(OEMDEV, WmkInfo);
        const BYTE *from = (const BYTE *)&mine + offset;
        char key[64];
        snprintf(key, sizeof key, "WmkInfo.%s", row->key);
        bool keep = r.given ? r.Given(key) : !IsZero(from, size);
        if (keep)
            memcpy((BYTE *)&w + offset, from, size);
    }
    if (memcmp(&mine, &w, sizeof w))
        r.changed++;
    return true;
}

// ---- the scale and the page fitted to the paper

// A scale given alone is the user's own: it turns the fitting to the paper off. Given beside
// bScaleAuto=1, it is kept as the dialog keeps the scale while the page is fitted.
bool KeepScale(Run &r)
{
    if (r.Given(RF_SCALE) && !r.Given(RF_SCALE_AUTO))
        r.Set(RF_SCALE_AUTO, 0);
    return true;
}

// ---- the image shift left to the printer

bool KeepImageShiftSetting(Run &r)
{
    if (r.Get(RF_SHIFT_SETTING) != 1 || !r.model || r.model->ImageShift_SwitchSetup)
        return true;
    if (r.mode == SGM_REFUSE)
        return r.Refuse(r.Of(RF_SHIFT_SETTING).name, "1 (the printer's own image shift) is no choice on this model: its Image "
                                            "Shift dialog has no such switch");
    r.Set(RF_SHIFT_SETTING, 0);
    return true;
}

}  // namespace

BOOL KeepSettingGroups(OEMDEV *oem, const SettingCheckSources *sources, const char *const *given, UINT givenCount,
                       SettingGroupMode mode, SettingGroupRefusal *refusal, UINT *changed, SettingNoteProc noted,
                       void *noteContext)
{
    if (refusal)
        *refusal = SettingGroupRefusal();
    if (changed)
        *changed = 0;
    if (!oem)
        return TRUE;
    Run r = {oem, sources, sources && sources->model ? sources->model : g_pModelInfo,
             given, given ? givenCount : 0, mode, refusal, 0, noted, noteContext};
    bool kept = KeepImageShiftSetting(r) && KeepScale(r) && KeepBindingSides(r, false) && KeepImageShiftSides(r, false);
    for (const TwinGroup &g : TwinGroups())
        kept = kept && KeepTwinGroup(r, g);
    kept = kept && KeepBindingSides(r, true) && KeepImageShiftSides(r, true) && KeepPapers(r) && KeepWatermark(r);
    if (changed)
        *changed = r.changed;
    return kept ? TRUE : FALSE;
}

BOOL WantsWatermarkEntry(const OEMDEV *oem, const char *const *given, UINT givenCount)
{
    Run r = {NULL, NULL, NULL, given, given ? givenCount : 0, SGM_REFUSE, NULL, 0, NULL, NULL};
    return oem && StartsFromEntry(oem, r.Given(RF_WMK_POS), r.Given("WmkInfo.szWmkTitle"));
}

UINT SettingGroupKeysUnknown(void (*fn)(void *context, const char *key), void *context)
{
    UINT unknown = 0;
    auto see = [&](const Key &key) {
        if (key.f)
            return;
        unknown++;
        if (fn)
            fn(context, key.name ? key.name : "");
    };
    for (const Key &key : RuleFields().All())
        see(key);
    for (const TwinGroup &g : TwinGroups()) {
        see(g.unit);
        for (const Twin &t : g.twins)
            if (t.mm.name || t.inch.name) {
                see(t.mm);
                see(t.inch);
            }
    }
    for (const Key &key : BackShiftKeys().All())
        see(key);
    for (const Key &key : PaperExtents().All())
        see(key);
    return unknown;
}

DWORD FollowFrontImgShift(OEMDEV *oem, BOOL inch, DWORD parts)
{
    const ImageShiftSide &front = oem->ImgShiftFronSide;
    ImageShiftSide &back = oem->ImgShiftBackSide;
    DWORD changed = 0;
    if ((parts & IMG_FOLLOW_X) && (inch ? back.nX_Inch != front.nX_Inch : back.nX != front.nX)) {
        back.nX = front.nX;
        back.nX_Inch = front.nX_Inch;
        changed |= IMG_FOLLOW_X;
    }
    if ((parts & IMG_FOLLOW_Y) && (inch ? back.nY_Inch != front.nY_Inch : back.nY != front.nY)) {
        back.nY = front.nY;
        back.nY_Inch = front.nY_Inch;
        changed |= IMG_FOLLOW_Y;
    }
    // The back side of a sheet turned over moves the other way.
    BYTE h = front.byHShift ? 0 : 1, v = front.byVShift ? 0 : 1;
    if ((parts & IMG_FOLLOW_H) && back.byHShift != h) {
        back.byHShift = h;
        changed |= IMG_FOLLOW_H;
    }
    if ((parts & IMG_FOLLOW_V) && back.byVShift != v) {
        back.byVShift = v;
        changed |= IMG_FOLLOW_V;
    }
    return changed;
}
