// The job's DEVMODE for drvprint: the printer's default and the fields and options of the
// command line, written into the public part or into the settings record (with its checksum).
#include "settings.h"
#include <winspool.h>
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <plat/platform.h>
#include "devmode_check.h"
#include "devmode_merge.h"
#include "edit_rules.h"
#include "entered_text.h"
#include "job_checks.h"
#include "length_ranges.h"
#include "model_build.h"
#include "model_defaults.h"
#include "oemdev_table.h"
#include "option_list.h"
#include "paper_extent.h"
#include "pdd_reader.h"
#include "paper_size_list.h"
#include "printer_offers.h"
#include "secrets.h"
#include "setting_checks.h"
#include "settings_entry.h"
#include "settings_queries.h"
#include "ui_utils.h"
#include "watermark_store.h"

namespace {

// "--set nCopies=0: outside the range 1 to 9999": a refused option or key as every refusal of the
// driver tells one (the value repeated only where it is a number).
std::string Refusal(const std::string &key, const std::string *value, const std::string &why)
{
    std::vector<WCHAR> wide;
    if (value) {
        wide.assign(value->size() + 1, 0);
        if (MultiByteToWideChar(CP_UTF8, 0, value->c_str(), -1, wide.data(), (int)wide.size()) <= 0)
            wide.assign(1, 0);
    }
    std::vector<char> told(key.size() + why.size() + 64);
    FormatKeyRefusal(key.c_str(), value ? wide.data() : NULL, why.c_str(), told.data(), (DWORD)told.size());
    return told.data();
}

struct PublicField {
    const char *name;
    size_t offset;
    DWORD flag;
};

// The public fields a job may set: those the driver's intake merges into its settings record
// (MergePublicFields), all 16 bits wide but dmMediaType.
const PublicField kPublic[] = {
    {"dmOrientation", offsetof(DEVMODEW, dmOrientation), DM_ORIENTATION},
    {"dmPaperSize", offsetof(DEVMODEW, dmPaperSize), DM_PAPERSIZE},
    {"dmPaperLength", offsetof(DEVMODEW, dmPaperLength), DM_PAPERLENGTH},
    {"dmPaperWidth", offsetof(DEVMODEW, dmPaperWidth), DM_PAPERWIDTH},
    {"dmCopies", offsetof(DEVMODEW, dmCopies), DM_COPIES},
    {"dmDefaultSource", offsetof(DEVMODEW, dmDefaultSource), DM_DEFAULTSOURCE},
    {"dmPrintQuality", offsetof(DEVMODEW, dmPrintQuality), DM_PRINTQUALITY},
    {"dmDuplex", offsetof(DEVMODEW, dmDuplex), DM_DUPLEX},
    {"dmYResolution", offsetof(DEVMODEW, dmYResolution), DM_YRESOLUTION},
    {"dmMediaType", offsetof(DEVMODEW, dmMediaType), DM_MEDIATYPE},
};

// The other fields of a DEVMODE, which the driver's intake leaves alone: a value given would print
// nothing, so --set refuses it, naming what sets the setting where the driver has one. `own`: a
// field of the DEVMODE's frame, which the print command fills.
struct UnreadField {
    const char *name, *instead;
    bool own;
};
const UnreadField kUnread[] = {
    {"dmDeviceName", "--printer names the printer", true},
    {"dmSpecVersion", nullptr, true},
    {"dmDriverVersion", nullptr, true},
    {"dmSize", nullptr, true},
    {"dmDriverExtra", nullptr, true},
    {"dmFields", "each --set dm* sets its bit", true},
    {"dmScale", "nScale sets the scale", false},
    {"dmColor", "nColorMode sets colour or grayscale", false},
    {"dmTTOption", "nTTFont sets how TrueType fonts print", false},
    {"dmCollate", "bCollate sets collation", false},
    {"dmFormName", "--paper or nPaperSize sets the paper", false},
    {"dmLogPixels", nullptr, false},
    {"dmBitsPerPel", nullptr, false},
    {"dmPelsWidth", nullptr, false},
    {"dmPelsHeight", nullptr, false},
    {"dmDisplayFlags", nullptr, false},
    {"dmNup", "bNup and nNup set N-up", false},
    {"dmDisplayFrequency", nullptr, false},
    {"dmICMMethod", "ColorICM.nMethod sets colour management", false},
    {"dmICMIntent", "ColorICM.nIntent sets its intent", false},
    {"dmDitherType", nullptr, false},
    {"dmReserved1", nullptr, false},
    {"dmReserved2", nullptr, false},
    {"dmPanningWidth", nullptr, false},
    {"dmPanningHeight", nullptr, false},
    {"dmPosition", nullptr, false},
    {"dmDisplayOrientation", nullptr, false},
    {"dmDisplayFixedOutput", nullptr, false},
};

// Why --set refuses `key` outright, or "": a DEVMODE field the driver does not read, or a
// password's length, which the driver sets with the password.
std::string RefusedKey(const std::string &key)
{
    for (const UnreadField &f : kUnread)
        if (!lstrcmpiA(f.name, key.c_str()))
            return (f.own ? std::string(f.name) + " is the DEVMODE's own, which the print command fills"
                          : "the driver does not read " + std::string(f.name)) +
                   (f.instead ? "; " + std::string(f.instead) : "");
    std::string password = PasswordOfLength(key);
    if (!password.empty())
        return "the length the driver keeps with the enciphered password: --set " + password + " sets both";
    return "";
}

// A whole number as the driver's import reads one (ReadWholeNumber), within lo to hi.
bool ParseLong(const std::string &s, long lo, long hi, long *out)
{
    long long v;
    if (ReadOptionNumber(s, &v) != WN_NONE || v < lo || v > hi)
        return false;
    *out = (long)v;
    return true;
}

DEVMODEW *Public(std::vector<BYTE> &dm) { return (DEVMODEW *)dm.data(); }

// The settings record of a driver DEVMODE, or NULL when the DEVMODE has none.
OEMDEV *Record(std::vector<BYTE> &dm) { return FindOEMDevPtrInBuffer(Public(dm), dm.size()); }

// Sets a public field, to be taken into the settings record as the driver's intake takes it
// (TakePublicFields) before a record field that follows it is set, and once all options are set.
bool SetPublic(std::vector<BYTE> &dm, const PublicField &f, long v, DWORD *pending)
{
    bool wide = f.flag == DM_MEDIATYPE;
    if (f.offset + (wide ? 4 : 2) > Public(dm)->dmSize) return false;
    if (wide) {
        DWORD d = (DWORD)v;
        memcpy(dm.data() + f.offset, &d, 4);
    } else {
        short s = (short)v;
        memcpy(dm.data() + f.offset, &s, 2);
    }
    Public(dm)->dmFields |= f.flag;
    // The intake reads a user paper's width and length with its code.
    *pending |= f.flag == DM_PAPERLENGTH || f.flag == DM_PAPERWIDTH ? DM_PAPERSIZE : f.flag;
    return true;
}

// A field of the settings record by its settings-document name: where it lies, what it holds, and
// the row of the import's checks for it (null: the import checks nothing there).
struct RecordField {
    std::string key;   // as the document writes it
    UINT offset, size, index;
    OemFieldKind kind;
    const SettingCheck *check;
};

bool FindRecordField(const std::string &key, RecordField *out)
{
    static const char kWmk[] = "WmkInfo.";
    if (key.size() > sizeof kWmk - 1 && !lstrcmpiA(key.substr(0, sizeof kWmk - 1).c_str(), kWmk)) {
        // The chosen watermark's fields, as the export writes them.
        for (const SettingCheck *row = g_WmInfoChecks; row->key; row++)
            if (!lstrcmpiA(row->key, key.c_str() + sizeof kWmk - 1) &&
                SettingFieldOf(row, 0, &out->offset, &out->size)) {
                *out = {kWmk + std::string(row->key), out->offset, out->size, 0, SettingFieldKind(row), row};
                return out->kind != OFK_next;
            }
        return false;
    }
    const OemDevField *f;
    UINT offset;
    if (!OemDevFindField(key.c_str(), &f, &offset))
        return false;
    UINT index = f->stride ? (offset - f->offset) / f->stride : 0;
    std::string name = f->name;
    size_t pct = name.find("%d");
    if (pct != std::string::npos)
        name.replace(pct, 2, std::to_string(index));
    *out = {name, offset, f->size, index, f->kind, FindSettingCheck(name.c_str())};
    return true;
}

// The public field the driver's intake takes over a record field (its dmFields bit), or 0: a --set
// of the record field sets it from the record as the driver reads it back, so that the job gets
// the value asked for. Duplex follows the binding too.
DWORD FollowingField(const std::string &key)
{
    static const struct {
        const char *key;
        DWORD flag;
    } kFollow[] = {
        {"nOrientation", DM_ORIENTATION}, {"nPaperSize", DM_PAPERSIZE},   {"nMediaType", DM_MEDIATYPE},
        {"nCopies", DM_COPIES},           {"nDefaultSource", DM_DEFAULTSOURCE}, {"nResoH", DM_PRINTQUALITY},
        {"nResoV", DM_YRESOLUTION},       {"nDuplex", DM_DUPLEX},         {"nBinding", DM_DUPLEX},
        {"bMusenToji", DM_DUPLEX},
    };
    for (const auto &f : kFollow)
        if (key == f.key)
            return f.flag;
    return 0;
}

void FollowRecord(std::vector<BYTE> &dm, const OEMDEV &oem, DWORD field)
{
    DEVMODEW *p = Public(dm);
    switch (field) {
    case DM_ORIENTATION: p->dmOrientation = oem.nOrientation; break;
    case DM_PAPERSIZE: p->dmPaperSize = oem.nPaperSize; break;
    case DM_MEDIATYPE: p->dmMediaType = (DWORD)(INT32)oem.nMediaType; break;
    case DM_COPIES: p->dmCopies = (short)oem.nCopies; break;
    case DM_DEFAULTSOURCE: p->dmDefaultSource = oem.nDefaultSource; break;
    // The intake takes a resolution only as a pair.
    case DM_PRINTQUALITY:
    case DM_YRESOLUTION:
        p->dmPrintQuality = oem.nResoH;
        p->dmYResolution = oem.nResoV;
        break;
    case DM_DUPLEX: DmDuplexFromSettings(p, &oem); break;
    }
}

// The public fields that a merge of `field` reads besides it: the duplex's binding position
// depends on the orientation and the paper, a resolution is a pair.
DWORD MergedWith(DWORD field)
{
    if (field == DM_DUPLEX)
        return DM_DUPLEX | DM_ORIENTATION | DM_PAPERSIZE;
    if (field == DM_PRINTQUALITY || field == DM_YRESOLUTION)
        return DM_PRINTQUALITY | DM_YRESOLUTION;
    return field;
}

// The edits that turn one name into another, letters compared without case.
size_t Distance(const std::string &a, const std::string &b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); j++)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); i++) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); j++) {
            size_t above = row[j];
            bool same = tolower((unsigned char)a[i - 1]) == tolower((unsigned char)b[j - 1]);
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The known keys nearest to an unknown one (at most three, within a third of its length), for
// the message: "nCopies" for "nCopys".
std::string NearestKeys(const std::string &key)
{
    std::vector<std::pair<size_t, std::string>> near;
    auto consider = [&](std::string name) {
        size_t pct = name.find("%d");
        if (pct != std::string::npos)
            name.replace(pct, 2, "0");
        size_t d = Distance(key, name);
        if (d <= 2 + key.size() / 3)
            near.push_back({d, name});
    };
    for (const PublicField &f : kPublic)
        consider(f.name);
    for (const UnreadField &f : kUnread)
        consider(f.name);
    for (UINT i = 0; i < g_OemDevFieldCount; i++)
        consider(g_OemDevFields[i].name);
    for (const SettingCheck *row = g_WmInfoChecks; row->key; row++)
        consider(std::string("WmkInfo.") + row->key);
    std::stable_sort(near.begin(), near.end(),
                     [](const std::pair<size_t, std::string> &a, const std::pair<size_t, std::string> &b) {
                         return a.first < b.first;
                     });
    std::string names;
    for (size_t i = 0; i < near.size() && i < 3; i++)
        names += (i ? ", " : "") + near[i].second;
    return names;
}

// A text (`n` UTF-16 units) into a text field at `at`: an ANSI field holds it in the ANSI code
// page, as the driver's dialogs store it, and a character without a place there is refused, never
// stored as another one. A text longer than its field is told with the limits of the key's row
// where that refuses it ("1 to 63 characters"), or of the input rule a job's value is held to
// ("1 to 8 digits"), whatever its length, else with the field's.
bool SetTextField(const DriverModel &model, const RecordField &field, const WCHAR *w, int n, BYTE *at,
                  std::string *error)
{
    std::vector<char> ansi(field.kind == OFK_CHARS ? 4 * (size_t)n + 1 : 0);
    BOOL lost = FALSE;
    int units = n;   // bytes of an ANSI field, UTF-16 units of a wide one
    if (field.kind == OFK_CHARS) {
        units = n > 0 ? WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w, n, ansi.data(), (int)ansi.size(), NULL,
                                            &lost)
                      : 0;
        if (n > 0 && (units <= 0 || lost)) {
            *error = Refusal("--set " + field.key, nullptr,
                             "a character the field cannot hold (code page " + std::to_string(GetACP()) + ")");
            return false;
        }
    }
    // The e-mail address may fill its 128 bytes: the dialogs end it in the record's next byte.
    const size_t unit = field.kind == OFK_CHARS ? 1 : sizeof(WCHAR);
    const size_t room = field.key == "szEmailAddress" ? field.size + 1 : field.size / unit;
    if ((size_t)units >= room) {
        std::string why = TextRuleRefusal(model, field.check, field.key.c_str(), w);
        const std::string held = std::to_string(room - 1);
        if (why.empty())
            why = unit == 1 ? std::to_string(units) + " bytes, longer than the " + held + " it holds"
                            : "longer than the " + held + " characters it holds";
        *error = Refusal("--set " + field.key, nullptr, why);
        return false;
    }
    memset(at, 0, room * unit);
    memcpy(at, field.kind == OFK_CHARS ? (const void *)ansi.data() : (const void *)w, (size_t)units * unit);
    return true;
}

// The faces the Watermark Setting dialog's font list offers: the system's TrueType families as
// the dialogs gather them (CollectTrueTypeFaceIntoProc), by the face names its box shows.
std::vector<std::u16string> WatermarkFaces()
{
    std::vector<std::u16string> faces;
    HDC display = CreateCompatibleDC(NULL);   // a memory context of the display: its fonts
    FontNameList *list = display ? CreateFontNameList() : NULL;
    if (list)
        EnumFontFamiliesW(display, NULL, CollectTrueTypeFaceIntoProc, (LPARAM)list);
    for (const FontNameNode *node = list ? list->pHead : NULL; node; node = node->pNext)
        faces.push_back((const char16_t *)node->lf.lfFaceName);
    FreeFontNameList(list);
    if (display)
        DeleteDC(display);
    return faces;
}

bool SetRecordField(const DriverModel &model, std::vector<BYTE> &dm, const std::string &key, const std::string &value,
                    DWORD *pending, std::string *error)
{
    RecordField field;
    if (!FindRecordField(key, &field)) {
        std::string near = NearestKeys(key);
        *error = "unknown field '" + key + "' (neither a DEVMODE field nor a settings-record field)" +
                 (near.empty() ? "" : "; did you mean " + near + "?");
        return false;
    }
    OEMDEV *oem = Record(dm);
    if (!oem) {
        *error = "the printer's DEVMODE has no settings record for '" + key + "'";
        return false;
    }
    // A public field given before and followed by this key is taken in first: the later wins.
    const DWORD follows = FollowingField(field.key);
    if (follows)
        TakePublicFields(model, dm, pending, MergedWith(follows));
    BYTE *at = (BYTE *)oem + field.offset;
    if (const OemFieldLimits *limits = OemFieldKindLimits(field.kind)) {
        long long v = 0;
        WholeNumberFault read = ReadOptionNumber(value, &v);
        if (read == WN_NOT_NUMBER) {
            *error = Refusal("--set " + field.key, nullptr, "not a whole decimal number");
            return false;
        }
        if (read == WN_TOO_WIDE || v < limits->takenLo || v > limits->hi) {
            // A number the field cannot hold is told with the limits its row gives where the row
            // refuses it (nCopies=4294967296: "outside the range 1 to 9999"), else with the field's.
            SettingVerdict verdict;
            SettingCheckSources sources = {model.Model(), nullptr, nullptr};
            INT32 clamped = (INT32)(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
            char why[SETTING_NOTE_CHARS + 40];
            if (field.check && !CheckSettingNumber(field.check, clamped, &sources, &verdict))
                FormatSettingVerdict(&verdict, why, sizeof why);
            else
                snprintf(why, sizeof why, "a number the field cannot hold (%lld to %lld)", (long long)limits->lo,
                         (long long)limits->hi);
            *error = Refusal("--set " + field.key, &value, why);
            return false;
        }
        OemDevField number = {field.key.c_str(), (WORD)field.offset, (WORD)field.size, field.kind, 1, 0, 0};
        OemDevSetNumber(oem, &number, field.offset, (LONG)v);
    } else if (field.kind == OFK_CHARS || field.kind == OFK_WCHARS) {
        std::vector<WCHAR> w(value.size() + 1, 0);
        int n = value.empty() ? 0 : MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, value.c_str(), (int)value.size(),
                                                        w.data(), (int)w.size() - 1);
        if (!value.empty() && n <= 0) {
            *error = Refusal("--set " + field.key, nullptr, "not UTF-8 text");
            return false;
        }
        if (!SetTextField(model, field, w.data(), n, at, error))
            return false;
    } else {
        *error = "the field '" + key + "' cannot be set from the command line";
        return false;
    }
    FollowRecord(dm, *oem, follows);
    UpdateOEMDevChecksum(oem);
    return true;
}

// Whether the record's number field of a row (its element `index`) still holds the number the
// user's text gave it: the refusal then repeats the text as given (3000000000, not the -1294967296
// a signed reading of the field makes).
bool HoldsGivenNumber(const OEMDEV *oem, const SettingCheck *row, UINT index, const std::string &text)
{
    UINT offset, size;
    long long v;
    const OemFieldKind kind = SettingFieldKind(row);
    if (!OemFieldKindLimits(kind) || !SettingFieldOf(row, index, &offset, &size) ||
        ReadOptionNumber(text, &v) != WN_NONE)
        return false;
    const unsigned long long mask = size >= 4 ? 0xFFFFFFFFull : (1ull << (8 * size)) - 1;
    return ((unsigned long long)(DWORD)OemFieldNumber((const BYTE *)oem + offset, kind) & mask) ==
           ((unsigned long long)v & mask);
}

}  // namespace

bool EnterRecord(const DriverModel &model, std::vector<BYTE> &dm, HANDLE hPrinter,
                 const std::vector<std::pair<std::string, std::string>> &given, std::string *error)
{
    OEMDEV *oem = Record(dm);
    if (!oem)
        return true;
    // The record's keys the options set, which say what the user chose where fields go together,
    // with the text each was given.
    std::vector<std::pair<std::string, std::string>> keys;
    for (const auto &option : given) {
        RecordField field;
        if (FindRecordField(option.first, &field))
            keys.push_back({field.key, option.second});
    }
    std::vector<const char *> names;
    for (const auto &key : keys)
        names.push_back(key.first.c_str());
    struct FirstRefusal {
        const OEMDEV *oem;
        const std::vector<std::pair<std::string, std::string>> *given;
        std::string text;
    } first = {oem, &keys, std::string()};
    // The values must be ones the driver's import takes: of the model's lists, the dialogs'
    // choices and ranges, the input rules, and kept together as the dialogs keep them. A refusal
    // names the key and why; a number it repeats as the user gave it, a text never (it may be a
    // password or a key). The papers and the watermarks as the printer offers them.
    const PrinterOffers offers(hPrinter, oem, names.data(), (UINT)names.size());
    SettingCheckSources sources = offers.Sources();
    sources.model = model.Model();
    const SettingsEntry entry = {
        SEK_COMMAND, &sources,
        [](void *context, const SettingCheck *row, UINT index, const SettingVerdict *verdict) {
            FirstRefusal *r = (FirstRefusal *)context;
            char key[64], told[64 + SETTING_NOTE_CHARS + 80];
            SettingKeyName(row, index, key, sizeof key);
            const std::string *typed = nullptr;
            for (const auto &g : *r->given)
                if (g.first == key)
                    typed = &g.second;
            if (typed && HoldsGivenNumber(r->oem, row, index, *typed)) {
                FormatSettingVerdict(verdict, told, sizeof told);
                r->text = Refusal(std::string("--set ") + key, typed, told);
            } else {
                FormatRefusedField(r->oem, row, index, verdict, told, sizeof told);
                r->text = std::string("--set ") + told;
            }
            return FALSE;
        },
        &first, names.data(), (UINT)names.size()};
    UINT refused = EnterSettingsRecord(oem, &entry);
    if (refused) {
        *error = first.text;
        return false;
    }
    // A face given for the chosen watermark is one the Watermark Setting dialog offers, named
    // exactly: the driver finds a watermark's face by its exact name and prints none in a face the
    // system lacks. (An empty one is the entry step's to judge: a record without a watermark has
    // none.)
    static const char kFace[] = "WmkInfo.szFontName";
    WCHAR face[ARRAYSIZE(oem->WmkInfo.szFontName) + 1] = {};
    memcpy(face, oem->WmkInfo.szFontName, sizeof oem->WmkInfo.szFontName);   // packed: copied as bytes
    if (face[0] && std::any_of(keys.begin(), keys.end(), [](const auto &key) { return key.first == kFace; })) {
        const std::vector<std::u16string> faces = WatermarkFaces();
        if (std::find(faces.begin(), faces.end(), std::u16string((const char16_t *)face)) == faces.end()) {
            *error = Refusal(std::string("--set ") + kFace, nullptr,
                             "not a face the Watermark Setting dialog offers (drvprint --help lists them)");
            return false;
        }
    }
    // The public fields that follow derived record fields (the paper's size) as the driver reads them.
    DEVMODEW *p = Public(dm);
    if (p->dmPaperSize == oem->nPaperSize && (p->dmFields & DM_PAPERLENGTH)) {
        p->dmPaperLength = oem->sizPaper.cy;
        p->dmPaperWidth = oem->sizPaper.cx;
    }
    UpdateOEMDevChecksum(oem);
    return true;
}

namespace {

// The model's default settings record, completed from the printer description as the driver's
// user interface completes it; false when the description cannot be read (the template then
// stands).
bool ModelDefaults(const DriverModel &m, OEMDEV *oem, BYTE *dmColor)
{
    const ModelInfo *model = m.Model();
    if (!model)
        return false;
    InitDefaultRecords();
    // The device-font substitutes are those the driver's font library offers.
    char dir[PATH_MAX];
    WCHAR fonts[MAX_PATH * 2];
    bool found = realpath(m.Dir().c_str(), dir) &&
                 PlatToWindowsPath((std::string(dir) + "/TQDRLAVF.DLL").c_str(), fonts, ARRAYSIZE(fonts));
    HMODULE fontLibrary = found ? LoadLibraryW(fonts) : NULL;
    CompleteDefaultOemDev(m.File(), (ModelInfo *)model, GetDefaultPaperKey(model), fontLibrary, L"TQDRLAVF.DLL");
    if (fontLibrary)
        FreeLibrary(fontLibrary);
    *oem = g_DefaultOemDev;
    *dmColor = model->DmColor;
    return true;
}

// The model's paper `id` a job may name, or null.
const PaperSizeEntry *OwnPaper(const ModelInfo *model, long id)
{
    if (!model || IsUserOrCustomPaper((INT32)id))
        return nullptr;
    return (const PaperSizeEntry *)OptionListFindOwnId(model->PaperSizeList, (INT32)id);
}

// The DEVMODE the spooler keeps for the printer at `level` (9 the user's default, 2 the
// printer's) when it holds the driver's settings record; empty otherwise.
std::vector<BYTE> StoredDevMode(HANDLE hPrinter, DWORD level)
{
    DWORD need = 0;
    GetPrinterW(hPrinter, level, NULL, 0, &need);
    std::vector<BYTE> info(need);
    if (need < sizeof(PRINTER_INFO_9W) || !GetPrinterW(hPrinter, level, info.data(), need, &need))
        return std::vector<BYTE>();
    const DEVMODEW *stored =
        level == 2 ? ((const PRINTER_INFO_2W *)info.data())->pDevMode : ((const PRINTER_INFO_9W *)info.data())->pDevMode;
    const BYTE *end = info.data() + info.size();
    if (stored && (const BYTE *)stored >= info.data() && (const BYTE *)stored + sizeof(DEVMODEW) <= end &&
        stored->dmSize >= sizeof(DEVMODEW) && stored->dmDriverExtra &&
        (const BYTE *)stored + stored->dmSize + stored->dmDriverExtra <= end) {
        const BYTE *from = (const BYTE *)stored;
        std::vector<BYTE> dm(from, from + stored->dmSize + stored->dmDriverExtra);
        // Without its user interface the driver's default carries no settings record.
        if (Record(dm))
            return dm;
    }
    return std::vector<BYTE>();
}

std::mutex g_modelLock;

}  // namespace

DriverModel::DriverModel(const std::string &driverDir) : lock_(g_modelLock), dir_(driverDir)
{
    char dir[PATH_MAX];
    WCHAR path[MAX_PATH * 2];
    if (realpath(driverDir.c_str(), dir) &&
        PlatToWindowsPath((std::string(dir) + "/TQDRLAVD.ZPD").c_str(), path, ARRAYSIZE(path)))
        file_ = PddOpen(path);
    model_ = file_ ? PddBuildModelInfo(file_) : nullptr;
    // The edit fields' input rules, which the texts of a job are held to as the dialogs hold them.
    if (file_)
        LoadEditRules(file_);
    saved_ = g_pModelInfo;
    if (model_)
        g_pModelInfo = model_;
    // The limits the dialogs of this description hold a record's fields to.
    LoadDialogRanges(file_, model_);
}

DriverModel::~DriverModel()
{
    LoadDialogRanges(nullptr, nullptr);
    if (file_)
        FreeEditRules();
    g_pModelInfo = saved_;
    if (model_)
        PddFreeModelInfo(model_);
    if (file_)
        PddClose(file_);
}

std::string PaperNames(const ModelInfo *model)
{
    std::string names;
    const OptionEntry *list = model ? model->PaperSizeList : nullptr;
    DWORD stride = list ? list->dwSize : 0;
    for (DWORD i = 0; list && i < OptionListCount(list, stride); i++) {
        const OptionEntry *e = OptionListAt(list, stride, i);
        if (OwnPaper(model, OptionEntryId(e)))
            names += (names.empty() ? "" : ", ") + std::string(OptionEntryKeyword(e));
    }
    return names;
}

std::string CopiesRange(const ModelInfo *model)
{
    // The limits the copies' row refuses with.
    SettingVerdict verdict;
    SettingCheckSources sources = {model, nullptr, nullptr, nullptr};
    if (!model || CheckSettingNumber(FindSettingCheck("nCopies"), INT_MIN, &sources, &verdict) ||
        verdict.fault != SF_OUT_OF_RANGE)
        return "the number of copies";
    return std::to_string(verdict.lo) + " to " + std::to_string(verdict.hi);
}

std::string WatermarkFaceNames()
{
    std::string names;
    for (const std::u16string &face : WatermarkFaces()) {
        char utf8[4 * LF_FACESIZE] = {};
        WideCharToMultiByte(CP_UTF8, 0, (LPCWSTR)face.c_str(), -1, utf8, sizeof utf8 - 1, NULL, NULL);
        names += (names.empty() ? "" : ", ") + std::string(utf8);
    }
    return names;
}

std::string MissingWatermarkFace(const std::string &printer, const std::string &driverDir, bool *on)
{
    *on = false;
    std::vector<WCHAR> name(printer.size() + 1, 0);
    MultiByteToWideChar(CP_UTF8, 0, printer.c_str(), -1, name.data(), (int)name.size());
    HANDLE h = NULL;
    PRINTER_DEFAULTSW use = {NULL, NULL, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(name.data(), &h, &use))
        return std::string();
    std::vector<BYTE> dm = DefaultDevMode(h, name.data(), driverDir);
    ClosePrinter(h);
    const OEMDEV *oem = dm.empty() ? NULL : Record(dm);
    if (!oem)
        return std::string();
    // The record lies packed: its face is copied out as bytes.
    WCHAR face[ARRAYSIZE(oem->WmkInfo.szFontName) + 1] = {};
    memcpy(face, oem->WmkInfo.szFontName, sizeof oem->WmkInfo.szFontName);
    if (!face[0])
        return std::string();
    // Looked up as the driver looks a watermark's face up: a TrueType face of exactly that name.
    HDC display = CreateCompatibleDC(NULL);
    bool found = display && FontFaceExists(display, face, NULL);
    if (display)
        DeleteDC(display);
    if (found)
        return std::string();
    *on = oem->bWmk != 0;
    char utf8[4 * ARRAYSIZE(face)] = {};
    WideCharToMultiByte(CP_UTF8, 0, face, -1, utf8, sizeof utf8 - 1, NULL, NULL);
    return utf8;
}

WholeNumberFault ReadOptionNumber(const std::string &text, long long *value)
{
    std::vector<WCHAR> wide(text.size() + 1, 0);
    if (MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), (int)wide.size()) <= 0)
        return WN_NOT_NUMBER;
    INT64 n = 0;
    WholeNumberFault read = ReadWholeNumber(wide.data(), &n);
    *value = n;
    return read;
}

std::string ShownText(const std::string &text)
{
    std::vector<WCHAR> wide(text.size() + 1, 0), shown(4 * text.size() + 1, 0);
    if (MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), (int)wide.size()) <= 0)
        return std::string();
    ShowControlCharacters(wide.data(), shown.data(), shown.size());
    std::vector<char> utf8(3 * shown.size() + 1, 0);
    WideCharToMultiByte(CP_UTF8, 0, shown.data(), -1, utf8.data(), (int)utf8.size(), NULL, NULL);
    return utf8.data();
}

std::vector<BYTE> DefaultDevMode(HANDLE hPrinter, LPCWSTR printerName, const std::string &driverDir)
{
    // The user's own default, then the printer's, which the spooler asks of the driver when it
    // keeps none, as an application that passes no settings gets them, when they hold the
    // driver's settings.
    for (DWORD level : {9u, 2u}) {
        std::vector<BYTE> dm = StoredDevMode(hPrinter, level);
        if (!dm.empty())
            return dm;
    }
    // Else what the driver answers an application that asks it for its settings.
    LONG size = DocumentPropertiesW(NULL, hPrinter, (LPWSTR)printerName, NULL, NULL, 0);
    if (size >= (LONG)sizeof(DEVMODEW)) {
        std::vector<BYTE> dm((size_t)size);
        if (DocumentPropertiesW(NULL, hPrinter, (LPWSTR)printerName, (PDEVMODEW)dm.data(), NULL, DM_OUT_BUFFER) >= 0)
            return dm;
    }
    // No answer from the driver: the model's default settings, as the driver's user interface
    // makes them from the printer description (the bare template without one).
    std::vector<BYTE> dm(sizeof(DRVDEVMODE), 0);
    DRVDEVMODE *d = (DRVDEVMODE *)dm.data();
    DrvDevModeSetHeader(d);
    lstrcpynW(d->dmPublic.dmDeviceName, printerName, CCHDEVICENAME);
    OemDevFillTemplate(&d->oem);
    BYTE dmColor = 0;
    // Held to the end: the public duplex below is read for this model as well.
    const DriverModel model(driverDir);
    ModelDefaults(model, &d->oem, &dmColor);
    // The public fields an application finds are those of the settings.
    const OEMDEV &oem = d->oem;
    DEVMODEW &p = d->dmPublic;
    p.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DUPLEX | DM_COLOR | DM_PRINTQUALITY | DM_YRESOLUTION;
    p.dmOrientation = oem.nOrientation == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    p.dmPaperSize = oem.nPaperSize;
    p.dmCopies = (short)(oem.nCopies > 0 ? oem.nCopies : 1);
    p.dmDuplex = DMDUP_SIMPLEX;
    DmDuplexFromDoubleSides(&p, &oem);
    p.dmColor = dmColor == 2 ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    p.dmPrintQuality = oem.nResoH;
    p.dmYResolution = oem.nResoV;
    UpdateOEMDevChecksum(&d->oem);
    return dm;
}

void TakePublicFields(const DriverModel &model, std::vector<BYTE> &dm, DWORD *pending, DWORD fields)
{
    OEMDEV *oem = Record(dm);
    DEVMODEW given = *Public(dm);
    given.dmFields &= *pending & fields;
    *pending &= ~fields;
    if (!oem || !model.Model() || !given.dmFields)
        return;
    // A duplex edge asked for after a binding position of the other edge wins over it: the
    // position gives way to the automatic one, which the merge fixes for the edge and orientation.
    DEVMODEW before = given;
    before.dmFields &= ~DM_DUPLEX;
    MergePublicFields(oem, &before, NULL);
    // A duplex option given after a booklet wins over it, as every later option does: the booklet
    // gives way before the merge, which keeps a booklet whatever dmDuplex says (an application's
    // dmDuplex only follows the record it comes with).
    if ((given.dmFields & DM_DUPLEX) && oem->nDuplex == DUPLEX_BOOKLET_CODE)
        oem->nDuplex = DUPLEX_SIMPLEX_CODE;
    const bool twoSided = given.dmDuplex == DMDUP_VERTICAL || given.dmDuplex == DMDUP_HORIZONTAL;
    if ((given.dmFields & DM_DUPLEX) && twoSided && oem->nDuplex != DUPLEX_BOOKLET_CODE && !oem->bMusenToji &&
        (IsDuplexLongEdge(model.Model(), oem->nOrientation, oem) != FALSE) != (given.dmDuplex == DMDUP_VERTICAL))
        oem->nBinding = BINDING_AUTO;
    given.dmFields &= DM_DUPLEX;
    MergePublicFields(oem, &given, NULL);
    UpdateOEMDevChecksum(oem);
}

bool SetField(const DriverModel &model, std::vector<BYTE> &dm, const std::string &key, const std::string &value,
              DWORD *pending, std::string *error)
{
    const std::string refused = RefusedKey(key);
    if (!refused.empty()) {
        *error = Refusal("--set " + key, &value, refused);
        return false;
    }
    for (const PublicField &f : kPublic)
        if (!lstrcmpiA(f.name, key.c_str())) {
            long v, hi = f.flag == DM_MEDIATYPE ? 2147483647L : 32767;
            if (!ParseLong(value, -32768, hi, &v)) {
                long long n;
                *error = Refusal("--set " + std::string(f.name), &value,
                                 std::string(ReadOptionNumber(value, &n) == WN_NOT_NUMBER ? "not a whole decimal number"
                                                                                          : "a number the field cannot hold") +
                                     " (-32768 to " + std::to_string(hi) + ")");
                return false;
            }
            if (!SetPublic(dm, f, v, pending)) {
                *error = "the DEVMODE is too short for " + key;
                return false;
            }
            return true;
        }
    return SetRecordField(model, dm, key, value, pending, error);
}

bool SetOption(const DriverModel &model, std::vector<BYTE> &dm, const std::string &option, const std::string &value,
               DWORD *pending, std::string *error)
{
    const ModelInfo *m = model.Model();
    long v = 0;
    bool ok = false;
    if (option == "paper") {
        // The papers the model lists, by keyword or number; the driver would print any other as
        // the model's default.
        const OptionEntry *list = m ? m->PaperSizeList : nullptr;
        const OptionEntry *byName = list ? OptionListFindKeyword(list, list->dwSize, value.c_str()) : nullptr;
        if (byName)
            v = OptionEntryId(byName);
        else if (!ParseLong(value, 1, 32767, &v))
            v = 0;
        if (OwnPaper(m, v))
            return SetField(model, dm, "dmPaperSize", std::to_string(v), pending, error);
        *error = m ? "the model has no paper '" + value + "' (its papers: " + PaperNames(m) + ")"
                              : "no paper can be chosen: the printer description cannot be read";
        return false;
    }
    if (option == "orientation") {
        ok = value == "portrait" || value == "landscape";
        v = value == "landscape" ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    } else if (option == "copies") {
        // Held to the copies' row, as --set nCopies is.
        long long n = 0;
        WholeNumberFault read = ReadOptionNumber(value, &n);
        SettingVerdict verdict;
        SettingCheckSources sources = {m, nullptr, nullptr};
        INT32 clamped = (INT32)(n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : n);
        if (read == WN_NOT_NUMBER) {
            *error = Refusal("--copies", nullptr, "not a whole decimal number");
            return false;
        }
        if (!CheckSettingNumber(FindSettingCheck("nCopies"), clamped, &sources, &verdict)) {
            char why[SETTING_NOTE_CHARS + 40];
            FormatSettingVerdict(&verdict, why, sizeof why);
            *error = Refusal("--copies", &value, why);
            return false;
        }
        v = (long)n;
        ok = true;
    } else if (option == "duplex") {
        ok = value == "none" || value == "long" || value == "short";
        v = value == "long" ? DMDUP_VERTICAL : value == "short" ? DMDUP_HORIZONTAL : DMDUP_SIMPLEX;
    }
    if (!ok) {
        *error = "'" + value + "' is not a value for --" + option;
        return false;
    }
    const char *field = option == "orientation" ? "dmOrientation" : option == "copies" ? "dmCopies" : "dmDuplex";
    return SetField(model, dm, field, std::to_string(v), pending, error);
}

// The edit rules CheckJobTextRule reads are the model's, loaded while it lives.
std::string TextRuleRefusal(const DriverModel &, const SettingCheck *check, const char *key, const WCHAR *text)
{
    SettingVerdict verdict;
    if ((check && !CheckSettingText(check, text, &verdict)) || !CheckJobTextRule(key, text, &verdict)) {
        char why[SETTING_NOTE_CHARS + 40];
        FormatSettingVerdict(&verdict, why, sizeof why);
        return why;
    }
    return std::string();
}

void NameForm(const DriverModel &m, std::vector<BYTE> &dm)
{
    DEVMODEW *p = Public(dm);
    const ModelInfo *model = m.Model();
    const OptionEntry *paper = model ? OptionListFindOwnId(model->PaperSizeList, p->dmPaperSize) : nullptr;
    if (!paper && model && model->PaperSizeList)
        paper = OptionListFindKeyword(model->PaperSizeList, model->PaperSizeList->dwSize, GetDefaultPaperKey(model));
    if (!paper)
        return;
    memset(p->dmFormName, 0, sizeof p->dmFormName);
    lstrcpynW(p->dmFormName, ((const PaperSizeEntry *)paper)->szName, CCHFORMNAME);
}

std::string Describe(const std::vector<BYTE> &dm)
{
    const DEVMODEW *p = (const DEVMODEW *)dm.data();
    char form[4 * CCHFORMNAME] = {};
    WideCharToMultiByte(CP_UTF8, 0, p->dmFormName, CCHFORMNAME, form, sizeof form - 1, NULL, NULL);
    std::string paper = form[0] ? form : "paper " + std::to_string(p->dmPaperSize);
    int copies = p->dmCopies > 0 ? p->dmCopies : 1;
    return paper + ", " + (p->dmOrientation == DMORIENT_LANDSCAPE ? "landscape" : "portrait") + ", " +
           std::to_string(copies) + (copies == 1 ? " copy, " : " copies, ") +
           (p->dmDuplex == DMDUP_VERTICAL ? "two-sided (long edge)"
            : p->dmDuplex == DMDUP_HORIZONTAL ? "two-sided (short edge)" : "one-sided");
}
