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
#include "length_ranges.h"
#include "model_build.h"
#include "model_defaults.h"
#include "oemdev_table.h"
#include "option_list.h"
#include "paper_extent.h"
#include "pdd_reader.h"
#include "paper_size_list.h"
#include "printer_offers.h"
#include "setting_checks.h"
#include "settings_entry.h"
#include "settings_queries.h"
#include "ui_utils.h"

namespace {

// The description of the DriverModel that lives (under its lock): the length ranges a record's
// field is held to, as the driver's dialogs read them (the lengths, the divided output, the numbering).
PddFile *g_modelFile = nullptr;

BOOL ModelLengthRange(LPCSTR name, INT32 *lo, INT32 *hi)
{
    return ModelDialogRange(g_modelFile, g_pModelInfo, name, lo, hi);
}

struct PublicField {
    const char *name;
    size_t offset;
    DWORD flag;
};

// The public fields a job may set, all 16 bits wide but dmNup, dmMediaType and dmDitherType.
const PublicField kPublic[] = {
    {"dmOrientation", offsetof(DEVMODEW, dmOrientation), DM_ORIENTATION},
    {"dmPaperSize", offsetof(DEVMODEW, dmPaperSize), DM_PAPERSIZE},
    {"dmPaperLength", offsetof(DEVMODEW, dmPaperLength), DM_PAPERLENGTH},
    {"dmPaperWidth", offsetof(DEVMODEW, dmPaperWidth), DM_PAPERWIDTH},
    {"dmScale", offsetof(DEVMODEW, dmScale), DM_SCALE},
    {"dmCopies", offsetof(DEVMODEW, dmCopies), DM_COPIES},
    {"dmDefaultSource", offsetof(DEVMODEW, dmDefaultSource), DM_DEFAULTSOURCE},
    {"dmPrintQuality", offsetof(DEVMODEW, dmPrintQuality), DM_PRINTQUALITY},
    {"dmColor", offsetof(DEVMODEW, dmColor), DM_COLOR},
    {"dmDuplex", offsetof(DEVMODEW, dmDuplex), DM_DUPLEX},
    {"dmYResolution", offsetof(DEVMODEW, dmYResolution), DM_YRESOLUTION},
    {"dmTTOption", offsetof(DEVMODEW, dmTTOption), DM_TTOPTION},
    {"dmCollate", offsetof(DEVMODEW, dmCollate), DM_COLLATE},
    {"dmNup", offsetof(DEVMODEW, dmNup), DM_NUP},
    {"dmMediaType", offsetof(DEVMODEW, dmMediaType), DM_MEDIATYPE},
    {"dmDitherType", offsetof(DEVMODEW, dmDitherType), DM_DITHERTYPE},
};

// A number as the driver's import reads one: an optional sign and decimal digits, nothing else
// ("010" is 10, "0x10" and " 5" are no numbers), within lo to hi.
bool ParseLong(const std::string &s, long lo, long hi, long *out)
{
    size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
    if (i == s.size() || s.find_first_not_of("0123456789", i) != std::string::npos)
        return false;
    long long v = 0;
    for (; i < s.size(); i++) {
        v = v * 10 + (s[i] - '0');
        if (v > 0xFFFFFFFFLL)
            return false;
    }
    if (s[0] == '-')
        v = -v;
    if (v < lo || v > hi)
        return false;
    *out = (long)v;
    return true;
}

std::string Range(long lo, long hi) { return "a whole decimal number from " + std::to_string(lo) + " to " + std::to_string(hi); }

DEVMODEW *Public(std::vector<BYTE> &dm) { return (DEVMODEW *)dm.data(); }

bool SetPublic(std::vector<BYTE> &dm, const PublicField &f, long v)
{
    bool wide = f.flag == DM_NUP || f.flag == DM_MEDIATYPE || f.flag == DM_DITHERTYPE;
    if (f.offset + (wide ? 4 : 2) > Public(dm)->dmSize) return false;
    if (wide) {
        DWORD d = (DWORD)v;
        memcpy(dm.data() + f.offset, &d, 4);
    } else {
        short s = (short)v;
        memcpy(dm.data() + f.offset, &s, 2);
    }
    Public(dm)->dmFields |= f.flag;
    return true;
}

// The settings record of a driver DEVMODE, or NULL when the DEVMODE has none.
OEMDEV *Record(std::vector<BYTE> &dm) { return FindOEMDevPtrInBuffer(Public(dm), dm.size()); }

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

// The public fields the driver's intake takes over a record field: a --set of the record field
// sets them from the record as the driver reads them back, so that the job gets the value asked
// for. Duplex follows the binding and orientation too.
void FollowRecord(std::vector<BYTE> &dm, const OEMDEV &oem, const std::string &key)
{
    DEVMODEW *p = Public(dm);
    struct Follow {
        const char *key;
        DWORD flag;
    };
    static const Follow kFollow[] = {
        {"nOrientation", DM_ORIENTATION}, {"nPaperSize", DM_PAPERSIZE},   {"nMediaType", DM_MEDIATYPE},
        {"nCopies", DM_COPIES},           {"nDefaultSource", DM_DEFAULTSOURCE}, {"nResoH", DM_PRINTQUALITY},
        {"nResoV", DM_YRESOLUTION},       {"nDuplex", DM_DUPLEX},         {"nBinding", DM_DUPLEX},
        {"bMusenToji", DM_DUPLEX},
    };
    for (const Follow &f : kFollow) {
        if (key != f.key)
            continue;
        switch (f.flag) {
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

bool SetRecordField(std::vector<BYTE> &dm, const std::string &key, const std::string &value, std::string *error)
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
    BYTE *at = (BYTE *)oem + field.offset;
    std::vector<BYTE> before(at, at + field.size);
    long v;
    static const long kLimits[][2] = {{0, 255}, {-128, 127}, {0, 65535}, {-32768, 32767}, {0, 4294967295L},
                                      {-2147483648L, 2147483647L}};
    if (field.kind <= OFK_I32) {
        if (!ParseLong(value, kLimits[field.kind][0], kLimits[field.kind][1], &v)) {
            // A whole number the field cannot hold is told with the limits its row gives, where the
            // row refuses it (nCopies=-1: "outside the range 1 to 9999").
            SettingVerdict verdict;
            SettingCheckSources sources = {g_pModelInfo, nullptr, nullptr, ModelLengthRange};
            if (field.check && ParseLong(value, INT_MIN, INT_MAX, &v) &&
                !CheckSettingNumber(field.check, (INT32)v, &sources, &verdict)) {
                char why[SETTING_NOTE_CHARS + 40];
                FormatSettingVerdict(&verdict, why, sizeof why);
                *error = "--set " + field.key + "=" + value + ": " + why;
            } else {
                *error = "--set " + field.key + ": '" + value + "' is not a number that " + key + " can hold (" +
                         Range(kLimits[field.kind][0], kLimits[field.kind][1]) + ")";
            }
            return false;
        }
        OemDevField number = {field.key.c_str(), (WORD)field.offset, (WORD)field.size, field.kind, 1, 0, 0};
        OemDevSetNumber(oem, &number, field.offset, (LONG)v);
    } else if (field.kind == OFK_CHARS) {
        // The field holds its text in the ANSI code page, as the driver's dialogs store it: a
        // character without a place there is refused, never stored as another one.
        std::vector<WCHAR> w(value.size() + 1);
        std::vector<char> ansi(2 * value.size() + 1);
        BOOL lost = FALSE;
        int n = value.empty() ? 0 : MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, value.c_str(), (int)value.size(),
                                                        w.data(), (int)w.size());
        int bytes = n > 0 ? WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.data(), n, ansi.data(),
                                                (int)ansi.size(), NULL, &lost)
                          : 0;
        if (!value.empty() && (n <= 0 || bytes <= 0 || lost)) {
            *error = "--set " + field.key + ": a character the field cannot hold (code page " +
                     std::to_string(GetACP()) + ")";
            return false;
        }
        // The e-mail address may fill its 128 bytes: the dialogs end it in the record's next byte.
        size_t room = field.key == "szEmailAddress" ? field.size + 1 : field.size;
        if ((size_t)bytes >= room) {
            *error = "--set " + field.key + ": " + std::to_string(bytes) + " bytes, longer than the " +
                     std::to_string(room - 1) + " it holds";
            return false;
        }
        memset(at, 0, room);
        memcpy(at, ansi.data(), (size_t)bytes);
    } else if (field.kind == OFK_WCHARS) {
        WCHAR w[512];
        int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, value.c_str(), (int)value.size(), w, 511);
        if ((n <= 0 && !value.empty()) || (size_t)(n + 1) * sizeof(WCHAR) > field.size) {
            *error = "--set " + field.key + ": longer than the " + std::to_string(field.size / sizeof(WCHAR) - 1) +
                     " characters it holds";
            return false;
        }
        memset(at, 0, field.size);
        memcpy(at, w, (size_t)n * sizeof(WCHAR));
    } else {
        *error = "the field '" + key + "' cannot be set from the command line";
        return false;
    }
    FollowRecord(dm, *oem, field.key);
    UpdateOEMDevChecksum(oem);
    return true;
}

}  // namespace

bool EnterRecord(std::vector<BYTE> &dm, HANDLE hPrinter, const std::vector<std::string> &given, std::string *error)
{
    OEMDEV *oem = Record(dm);
    if (!oem)
        return true;
    // The record's keys the options set, which say what the user chose where fields go together.
    std::vector<std::string> keys;
    for (const std::string &key : given) {
        RecordField field;
        if (FindRecordField(key, &field))
            keys.push_back(field.key);
    }
    std::vector<const char *> names;
    for (const std::string &key : keys)
        names.push_back(key.c_str());
    struct Refusal {
        const OEMDEV *oem;
        std::string text;
    } first = {oem, std::string()};
    // The values must be ones the driver's import takes: of the model's lists, the dialogs'
    // choices and ranges, the input rules, and kept together as the dialogs keep them. A refusal
    // names the key and why; a number it repeats, a text never (it may be a password or a key).
    // The papers and the watermarks as the printer offers them.
    const PrinterOffers offers(hPrinter, oem, names.data(), (UINT)names.size());
    const SettingCheckSources sources = offers.Sources(ModelLengthRange);
    const SettingsEntry entry = {
        SEK_COMMAND, &sources,
        [](void *context, const SettingCheck *row, UINT index, const SettingVerdict *verdict) {
            Refusal *r = (Refusal *)context;
            char key[64], why[SETTING_NOTE_CHARS + 40];
            SettingKeyName(row, index, key, sizeof key);
            FormatSettingVerdict(verdict, why, sizeof why);
            UINT offset, size;
            OemFieldKind kind = SettingFieldKind(row);
            std::string shown = "--set " + std::string(key);
            if (kind <= OFK_I32 && SettingFieldOf(row, index, &offset, &size))
                shown += "=" + std::to_string(OemFieldNumber((const BYTE *)r->oem + offset, kind));
            r->text = shown + ": " + why;
            return FALSE;
        },
        &first, names.data(), (UINT)names.size()};
    UINT refused = EnterSettingsRecord(oem, &entry);
    if (refused) {
        *error = first.text;
        return false;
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
    g_modelFile = file_;
}

DriverModel::~DriverModel()
{
    g_modelFile = nullptr;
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

bool NeedsModel(const std::string &option)
{
    if (option == "paper")
        return true;
    if (option == "orientation" || option == "copies" || option == "duplex")
        return false;
    for (const PublicField &f : kPublic)
        if (!lstrcmpiA(f.name, option.c_str()))
            return false;
    return true;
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
    ModelDefaults(DriverModel(driverDir), &d->oem, &dmColor);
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

bool SetField(std::vector<BYTE> &dm, const std::string &key, const std::string &value, std::string *error)
{
    for (const PublicField &f : kPublic)
        if (!lstrcmpiA(f.name, key.c_str())) {
            long v, hi = f.flag == DM_NUP || f.flag == DM_MEDIATYPE || f.flag == DM_DITHERTYPE ? 2147483647L : 32767;
            if (!ParseLong(value, -32768, hi, &v)) {
                *error = "'" + value + "' is not a value for " + key + " (" + Range(-32768, hi) + ")";
                return false;
            }
            if (!SetPublic(dm, f, v)) {
                *error = "the DEVMODE is too short for " + key;
                return false;
            }
            return true;
        }
    return SetRecordField(dm, key, value, error);
}

bool SetOption(std::vector<BYTE> &dm, const std::string &option, const std::string &value, std::string *error)
{
    long v = 0;
    bool ok = false;
    if (option == "paper") {
        // The papers the model lists, by keyword or number; the driver would print any other as
        // the model's default.
        const OptionEntry *list = g_pModelInfo ? g_pModelInfo->PaperSizeList : nullptr;
        const OptionEntry *byName = list ? OptionListFindKeyword(list, list->dwSize, value.c_str()) : nullptr;
        if (byName)
            v = OptionEntryId(byName);
        else if (!ParseLong(value, 1, 32767, &v))
            v = 0;
        if (OwnPaper(g_pModelInfo, v))
            return SetField(dm, "dmPaperSize", std::to_string(v), error);
        *error = g_pModelInfo ? "the model has no paper '" + value + "' (its papers: " + PaperNames(g_pModelInfo) + ")"
                              : "no paper can be chosen: the printer description cannot be read";
        return false;
    }
    if (option == "orientation") {
        ok = value == "portrait" || value == "landscape";
        v = value == "landscape" ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    } else if (option == "copies") {
        if (!ParseLong(value, 1, 9999, &v)) {
            *error = "'" + value + "' is not a value for --copies (" + Range(1, 9999) + ")";
            return false;
        }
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
    return SetField(dm, field, std::to_string(v), error);
}

void NameForm(std::vector<BYTE> &dm)
{
    DEVMODEW *p = Public(dm);
    const ModelInfo *model = g_pModelInfo;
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
