// The simulated device: its state, the scenario reader and the call log.
#include "sim_device.h"

#include <algorithm>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Carriage returns count as blanks here because the scenario text is split at '\n' alone, so a
// file with CRLF line ends would otherwise keep a '\r' at the end of each value.
std::string Trim(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t\r");
    // An empty or all-blank string has no first character to keep, and substr would throw if it
    // were given npos as its start.
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Empty pieces are kept, so "a,,b" gives three parts and an empty string gives one empty part.
// Callers rely on this when they check the number of fields. There is no quoting, so a field can't
// contain the separator itself.
std::vector<std::string> Split(const std::string &s, char sep)
{
    std::vector<std::string> parts;
    size_t at = 0;
    for (;;) {
        size_t next = s.find(sep, at);
        parts.push_back(Trim(s.substr(at, next == std::string::npos ? std::string::npos : next - at)));
        if (next == std::string::npos)
            return parts;
        at = next + 1;
    }
}

// The match is exact and case-sensitive. Any other word, "true" or "Yes" included, reads as false
// and does not make the line fail.
bool Flag(const std::string &value) { return value == "1" || value == "yes" || value == "on"; }

// Base 0 accepts decimal, 0x hexadecimal and a leading 0 for octal, so "010" is 8. Text without a
// number gives 0, which the callers with numbering from 1 then refuse by their range checks.
LONG Number(const std::string &value) { return (LONG)strtol(value.c_str(), nullptr, 0); }

// A value as record bytes: "u8:", "u16:", "i16:", "u32:" or "i32:" and a number, little-endian;
// any other value is a text with its terminator, cut to `width` bytes when a width is given.
std::string ValueBytes(const std::string &value, DWORD width)
{
    static const struct {
        const char *prefix;
        size_t size;
    } kNumbers[] = {{"u8:", 1}, {"u16:", 2}, {"i16:", 2}, {"u32:", 4}, {"i32:", 4}};
    for (const auto &n : kNumbers) {
        size_t p = strlen(n.prefix);
        if (value.compare(0, p, n.prefix) == 0) {
            // Parsing in 64 bits before the cast lets "u32:0xFFFFFFFF" and "i32:-1" both arrive as
            // the same four bytes.
            DWORD v = (DWORD)strtoll(value.c_str() + p, nullptr, 0);
            std::string bytes;
            // The lowest byte goes first: "u16:0x1234" becomes 34 12. Bits beyond the size are
            // dropped, so "u8:300" is stored as 44.
            for (size_t i = 0; i < n.size; i++)
                bytes += (char)((v >> (8 * i)) & 0xFF);
            return bytes;
        }
    }
    // The terminator counts towards the width: in a field of 8 bytes a text of 7 characters keeps
    // it, while one of 8 or more fills the field without it. Width 0 means no limit.
    std::string text = value + '\0';
    return width && text.size() > width ? text.substr(0, width) : text;
}

// The fields of a middle-server form item a scenario sets ("ws-item <n> <field> = value"): offset
// in the item, width, and a number prefix for the fields that are numbers.
const struct {
    const char *name;
    DWORD offset, width;
    // Put in front of the scenario's value so that ValueBytes encodes it as a number; null for
    // text fields, which are cut to the width instead.
    const char *number;
} kFormFields[] = {
    {"label", 1, 64, nullptr},           {"description", 65, 256, nullptr}, {"key", 321, 32, nullptr},
    {"display", 353, 1, "u8:"},          {"input", 354, 1, "u8:"},          {"short", 355, 8, nullptr},
    {"type", 363, 1, "u8:"},             {"default", 364, 256, nullptr},    {"entry-kind", 620, 1, "u8:"},
    {"char-class", 621, 1, "u8:"},       {"min-length", 622, 1, "u8:"},     {"number-default", 624, 4, "i32:"},
    {"number-edit", 628, 1, "u8:"},      {"number-min", 632, 4, "i32:"},    {"number-max", 636, 4, "i32:"},
    {"yesno-default", 640, 1, "u8:"},    {"yes", 641, 32, nullptr},         {"no", 673, 32, nullptr},
    {"year", 706, 2, "i16:"},            {"month", 708, 8, nullptr},        {"day", 716, 8, nullptr},
    {"hour", 724, 8, nullptr},           {"minute", 732, 8, nullptr},       {"offset-hours", 740, 8, nullptr},
    {"offset-minutes", 748, 8, nullptr}, {"date-kind", 756, 1, "u8:"},      {"dashes", 757, 1, "u8:"},
    {"note", 758, 256, nullptr},         {"choice-default", 1014, 32, nullptr},
    {"block9-default", 8411, 256, nullptr}, {"block9-class", 8716, 1, "u8:"}, {"block9-min", 8717, 1, "u8:"},
    {"block10-default", 8719, 256, nullptr}, {"block10-class", 9024, 1, "u8:"}, {"block10-min", 9025, 1, "u8:"},
};
// Offsets in bytes: the items start at 36 in the form, and the choice list at 1047 within an item.
// A choice entry of 168 bytes is a key of 32 followed by a text of 136.
const DWORD kFormItemsAt = 36, kFormItemBytes = 9028, kFormItemSlots = 100, kChoicesAt = 1047, kChoiceBytes = 168;

// "ws-item <n> <field> = value" and "ws-item <n> choice <k> = key, text".
bool TakeFormItem(SimWebService &w, const std::vector<std::string> &words, const std::string &value)
{
    // TakeWebLine has already dealt with keys of one and two words, so words[1] and words[2] exist
    // here.
    int n = (int)Number(words[1]);
    if (n < 1 || n > (int)kFormItemSlots)
        return false;
    // Item numbers start at 1: item 1 lies at 36, item 2 at 36 + 9028 = 9064.
    DWORD item = kFormItemsAt + (DWORD)(n - 1) * kFormItemBytes;
    if (words.size() == 4 && words[2] == "choice") {
        int k = (int)Number(words[3]);
        std::vector<std::string> f = Split(value, ',');
        if (k < 1 || k > 20 || f.size() != 2)
            return false;
        // The entries begin one byte after the start of the choice list. Choice 2 of item 1 is at
        // 36 + 1047 + 1 + 168 = 1252.
        DWORD entry = item + kChoicesAt + 1 + (DWORD)(k - 1) * kChoiceBytes;
        w.form.push_back({entry, ValueBytes(f[0], 32)});
        w.form.push_back({entry + 32, ValueBytes(f[1], 136)});
        // Keeps the highest choice number, not a count of lines: setting only choice 5 gives 5.
        // The map supplies 0 for an item seen for the first time.
        w.formChoices[n] = std::max(w.formChoices[n], k);
    } else if (words.size() == 3) {
        const auto *field = std::find_if(std::begin(kFormFields), std::end(kFormFields),
                                         [&](const auto &f) { return words[2] == f.name; });
        if (field == std::end(kFormFields))
            return false;
        w.form.push_back({item + field->offset, ValueBytes(field->number ? field->number + value : value, field->width)});
    } else {
        return false;
    }
    // The first byte of an item holds its number. It is added with every accepted line, so an item
    // is numbered whichever of its fields the scenario sets.
    w.form.push_back({item, std::string(1, (char)n)});
    w.formItems = std::max(w.formItems, n);
    return true;
}

// The web service's lines, "ws-..."; false when the line is not one of them or not understood.
bool TakeWebLine(SimWebService &w, const std::vector<std::string> &words, const std::string &value)
{
    const std::string &k = words[0];
    if (words.size() == 1) {
        if (k == "ws-port") {
            w.port = (WORD)Number(value);
        } else if (k == "ws-secure") {
            w.secure = (BYTE)Number(value);
        } else if (k == "ws-unavailable") {
            w.unavailable = (BYTE)Number(value);
        } else if (k == "ws-auth-type") {
            w.authType = value;
        } else if (k == "ws-account-track") {
            w.accountTrack = value;
        } else if (k == "ws-flag") {
            w.flag = (BYTE)Number(value);
        } else if (k == "ws-stamp") {
            w.stamp = (DWORD)Number(value);
        } else if (k == "ws-encryption") {
            std::vector<std::string> f = Split(value, ',');
            if (f.size() != 2)
                return false;
            w.keyType = f[0];
            w.passphrase = f[1];
        } else if (k == "ws-form-name") {
            w.formName = value;
        } else if (k == "ws-form-trailer") {
            w.formTrailer = value;
        } else if (k == "ws-server-count") {
            w.serverCount = (INT32)Number(value);
        } else if (k == "ws-form-count") {
            w.formCount = (INT32)Number(value);
        } else {
            return false;
        }
        return true;
    }
    // The second word is the map key, so a user or department name with a space in it makes three
    // words and is not taken here. Repeating a name replaces its value, while capability patches
    // add up in the order of the lines.
    if (words.size() == 2) {
        if (k == "ws-server")
            w.servers[(int)Number(words[1])] = value;
        else if (k == "ws-user")
            w.users[words[1]] = value;
        else if (k == "ws-department")
            w.departments[words[1]] = value;
        else if (k == "ws-form-value")
            w.formValues[words[1]] = value;
        else if (k == "ws-result")
            w.results[words[1]] = (DWORD)Number(value);
        else if (k == "ws-error")
            w.errors[words[1]] = value;
        else if (k == "ws-capability")
            w.capability.push_back({(DWORD)Number(words[1]), ValueBytes(value, 0)});
        else
            return false;
        return true;
    }
    if (k == "ws-item")
        return TakeFormItem(w, words, value);

    // The second word is the kind and the third the offset in its answer. Patches for one kind
    // collect in line order.
    if ((k == "ws-permanent" || k == "ws-file") && words.size() == 3) {
        (k == "ws-file" ? w.files : w.permanent)[(DWORD)Number(words[1])].push_back(
            {(DWORD)Number(words[2]), ValueBytes(value, 0)});
        return true;
    }
    return false;
}

// One "key = value" line into the device; false when the line is not understood.
bool TakeLine(SimDevice &d, const std::string &key, const std::string &value)
{
    std::vector<std::string> words = Split(key, ' ');
    // Several spaces in a row leave empty words, which would upset the word counts tested below.
    // At least one word remains, because SimParseScenario refuses an empty key.
    words.erase(std::remove(words.begin(), words.end(), std::string()), words.end());
    const std::string &k = words[0];
    if (k.compare(0, 3, "ws-") == 0)
        return TakeWebLine(d.web, words, value);
    if (words.size() == 1) {
        if (k == "connection") {
            if (value != "network" && value != "usb" && value != "none")
                return false;
            d.connection = value == "network" ? SIM_NETWORK : value == "usb" ? SIM_USB : SIM_NONE;
        } else if (k == "address") {
            d.address = value;
        } else if (k == "network-library") {
            d.networkLibrary = Flag(value);
        } else if (k == "answers") {
            d.answers = Flag(value);
        } else if (k == "supported-model") {
            d.supportedModel = Flag(value);
        } else if (k == "access") {
            d.accessAllowed = Flag(value);
        } else if (k == "logo") {
            d.logo = Flag(value);
        } else if (k == "fail") {
            for (const std::string &name : Split(value, ','))
                if (!name.empty())
                    d.failing.insert(name);
        } else if (k == "form") {
            std::vector<std::string> f = Split(value, ',');
            if (f.size() != 3)
                return false;
            d.forms.push_back({f[0], f[1], f[2]});
        } else {
            return false;
        }
        return true;
    }
    if (k == "option" && words.size() == 2) {
        // Keywords are stored in upper case, so a lookup has to pass its keyword through SimUpper
        // as well.
        d.options[SimUpper(words[1])] = value;
    } else if (k == "tray" && words.size() == 2) {
        std::vector<std::string> answers = Split(value, ',');
        // Brings the list to exactly six answers: missing ones become empty strings and extra ones
        // are dropped.
        answers.resize(6);
        d.trays[SimUpper(words[1])] = answers;
    } else if (k == "consumable" && words.size() == 2) {
        std::vector<std::string> f = Split(value, ',');
        int n = (int)Number(words[1]);
        if (f.size() != 3 || n < 1 || n > 12)
            return false;
        // The colour is read with strtoul because it may use all 32 bits, which a signed 32-bit
        // long can't hold.
        d.consumables[n] = {(INT32)Number(f[0]), (INT32)Number(f[1]), (DWORD)strtoul(f[2].c_str(), nullptr, 0)};
    } else if (k == "item" && words.size() == 2) {
        std::vector<std::string> f = Split(value, ',');
        if (f.size() != 3)
            return false;
        d.items.push_back({f[0], (INT32)Number(f[1]), (INT32)Number(f[2])});
    } else if (k == "profile" && words.size() == 2) {
        // The position of the word here is the index into d.profiles, so the order must match that
        // array.
        static const char *const kinds[] = {"rgb", "sim", "dest"};
        std::vector<std::string> f = Split(value, ',');
        int kind = -1;
        for (int i = 0; i < 3; i++)
            if (words[1] == kinds[i])
                kind = i;
        if (kind < 0 || f.size() != 4)
            return false;
        d.profiles[kind].push_back({f[0], f[1], f[2], (DWORD)Number(f[3])});
    } else if (k == "dialog" && words.size() == 3) {
        d.dialogAnswers[{(DWORD)Number(words[1]), (UINT)Number(words[2])}] = (LONG_PTR)Number(value);
    } else if (k == "capability" && words.size() == 2) {
        d.capabilities[(WORD)Number(words[1])] = Number(value);
    } else {
        return false;
    }
    return true;
}

}  // namespace

SimDevice &SimState(void) { return SimShared().device; }

BOOL SimParseScenario(const char *text, DWORD *badLine)
{
    if (badLine)
        *badLine = 0;
    if (!text)
        return FALSE;
    // The text is read into a fresh device, so settings it doesn't mention return to their
    // defaults instead of keeping the previous scenario's values.
    SimDevice device;
    DWORD number = 0;
    std::string all(text);
    for (const std::string &raw : Split(all, '\n')) {
        // Blank and comment lines are counted too, so the number reported is the line's place in
        // the text, starting at 1.
        number++;
        // The comment is cut off before '=' is looked for, so a value can't contain '#'.
        std::string line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty())
            continue;
        // Only the first '=' separates, so a value may contain more of them. An empty value is
        // passed on, an empty key is refused.
        size_t eq = line.find('=');
        if (eq == std::string::npos || Trim(line.substr(0, eq)).empty() ||
            !TakeLine(device, Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)))) {
            if (badLine)
                *badLine = number;
            return FALSE;
        }
    }
    // Reached only when every line was understood. The log and the outstanding counts are not
    // touched.
    SimShared().device = device;
    return TRUE;
}

void SimResetAll(void)
{
    // This assigns over the log lock as well, so no other thread may be logging at that moment.
    SimShared() = SimWorld();
}

void SimLog(const std::string &line)
{
    SimWorld &world = SimShared();
    AcquireSRWLockExclusive(&world.logLock);
    // A long session keeps its latest calls.
    std::string &log = world.log;
    // Above 1 MiB the older half is dropped. The cut goes by bytes, so the log may then begin in
    // the middle of a line.
    if (log.size() > (1u << 20))
        log.erase(0, log.size() / 2);
    log += line;
    log += '\n';
    ReleaseSRWLockExclusive(&world.logLock);
}

const std::string &SimLogText(void) { return SimShared().log; }

// Names are compared exactly as the scenario's "fail" line spells them, case included. Each call
// that finds one adds a log line.
BOOL SimFails(const char *exportName)
{
    if (!SimState().failing.count(exportName))
        return FALSE;
    SimLog(std::string(exportName) + " failed");
    return TRUE;
}

LONG &SimOpenHandles(void) { return SimShared().openHandles; }
LONG &SimOpenAnswers(void) { return SimShared().openAnswers; }

DWORD SimWebResult(const char *function)
{
    const std::map<std::string, DWORD> &results = SimState().web.results;
    auto it = results.find(function);
    // A result set to 0 counts as no result and is not logged.
    if (it == results.end() || it->second == 0)
        return 0;
    char line[96];
    snprintf(line, sizeof line, "%s result %lu", function, (unsigned long)it->second);
    SimLog(line);
    return it->second;
}

void SimPutText(char *field, DWORD cb, const std::string &text)
{
    if (!field || !cb)
        return;
    // Clearing the whole field first leaves zeros after a short text, not remains of earlier
    // contents.
    memset(field, 0, cb);
    memcpy(field, text.data(), text.size() < cb ? text.size() : cb);
}

std::string SimGetText(const char *field, DWORD cb)
{
    if (!field)
        return std::string();
    DWORD n = 0;
    // The length is tested before the byte is read, so a field filled to its end without a
    // terminator is not overrun.
    while (n < cb && field[n])
        n++;
    return std::string(field, n);
}

std::string SimUpper(std::string text)
{
    // Changes only ASCII letters and ignores the locale; other bytes pass through as they are.
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    return text;
}
