// The simulated device: its state, the scenario reader and the call log.
#include "sim_device.h"

#include <algorithm>
#include <stdlib.h>
#include <string.h>

namespace {

SimDevice g_device;
std::string g_log;
LONG g_openHandles, g_openAnswers;

std::string Trim(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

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

bool Flag(const std::string &value) { return value == "1" || value == "yes" || value == "on"; }

LONG Number(const std::string &value) { return (LONG)strtol(value.c_str(), nullptr, 0); }

// One "key = value" line into the device; false when the line is not understood.
bool TakeLine(SimDevice &d, const std::string &key, const std::string &value)
{
    std::vector<std::string> words = Split(key, ' ');
    words.erase(std::remove(words.begin(), words.end(), std::string()), words.end());
    const std::string &k = words[0];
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
        d.options[SimUpper(words[1])] = value;
    } else if (k == "tray" && words.size() == 2) {
        std::vector<std::string> answers = Split(value, ',');
        answers.resize(6);
        d.trays[SimUpper(words[1])] = answers;
    } else if (k == "consumable" && words.size() == 2) {
        std::vector<std::string> f = Split(value, ',');
        int n = (int)Number(words[1]);
        if (f.size() != 3 || n < 1 || n > 12)
            return false;
        d.consumables[n] = {(INT32)Number(f[0]), (INT32)Number(f[1]), (DWORD)strtoul(f[2].c_str(), nullptr, 0)};
    } else if (k == "item" && words.size() == 2) {
        std::vector<std::string> f = Split(value, ',');
        if (f.size() != 3)
            return false;
        d.items.push_back({f[0], (INT32)Number(f[1]), (INT32)Number(f[2])});
    } else if (k == "profile" && words.size() == 2) {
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

SimDevice &SimState(void) { return g_device; }

BOOL SimParseScenario(const char *text, DWORD *badLine)
{
    if (badLine)
        *badLine = 0;
    if (!text)
        return FALSE;
    SimDevice device;
    DWORD number = 0;
    std::string all(text);
    for (const std::string &raw : Split(all, '\n')) {
        number++;
        std::string line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty())
            continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos || Trim(line.substr(0, eq)).empty() ||
            !TakeLine(device, Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)))) {
            if (badLine)
                *badLine = number;
            return FALSE;
        }
    }
    g_device = device;
    return TRUE;
}

void SimResetAll(void)
{
    g_device = SimDevice();
    g_log.clear();
    g_openHandles = g_openAnswers = 0;
}

void SimLog(const std::string &line)
{
    // A long session keeps its latest calls.
    if (g_log.size() > (1u << 20))
        g_log.erase(0, g_log.size() / 2);
    g_log += line;
    g_log += '\n';
}

const std::string &SimLogText(void) { return g_log; }

BOOL SimFails(const char *exportName)
{
    if (!g_device.failing.count(exportName))
        return FALSE;
    SimLog(std::string(exportName) + " failed");
    return TRUE;
}

LONG &SimOpenHandles(void) { return g_openHandles; }
LONG &SimOpenAnswers(void) { return g_openAnswers; }

void SimPutText(char *field, DWORD cb, const std::string &text)
{
    if (!field || !cb)
        return;
    memset(field, 0, cb);
    memcpy(field, text.data(), text.size() < cb ? text.size() : cb);
}

std::string SimGetText(const char *field, DWORD cb)
{
    if (!field)
        return std::string();
    DWORD n = 0;
    while (n < cb && field[n])
        n++;
    return std::string(field, n);
}

std::string SimUpper(std::string text)
{
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    return text;
}
