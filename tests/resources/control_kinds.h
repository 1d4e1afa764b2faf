// The control table of the dialog templates (rdlg/templates.txt) and the kind of a control as
// the table names it, from its window class and style: shared by the Linux test, which reads the
// templates' bytes, and the test under Wine, which reads the created windows.
#pragma once

#include <ctype.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace controlkinds {

// Styles as DLGTEMPLATE records and windows hold them (the Linux build's stand-in does not
// declare the window styles).
enum : unsigned long {
    kBsPushButton = 0, kBsDefPushButton = 1, kBsCheckBox = 2, kBsAutoCheckBox = 3, kBsRadioButton = 4,
    kBsGroupBox = 7, kBsAutoRadioButton = 9, kBsOwnerDraw = 0xB,
    kSsOwnerDraw = 0xD, kSsEtchedHorz = 0x10,
    kEsMultiLine = 4, kEsReadOnly = 0x800,
    kCbsDropDownList = 3, kCbsOwnerDrawFixed = 0x10, kLbsOwnerDrawFixed = 0x10, kLvsOwnerDrawFixed = 0x400,
};

// "static", "ostatic", "separator", "group", "button", "defbutton", "obutton", "check", "radio",
// "edit", "roedit", "medit", "romedit", "updown", "combo", "ocombo", "listbox", "olistbox", "listview",
// "olistview", "tab", "trackbar", "progress"; a "?" marks what the table has no name for.
inline std::string KindOf(std::string cls, unsigned long style)
{
    for (char &ch : cls)
        ch = (char)tolower((unsigned char)ch);
    if (cls == "button") {
        switch (style & 0x0F) {
        case kBsPushButton: return "button";
        case kBsDefPushButton: return "defbutton";
        case kBsAutoCheckBox: case kBsCheckBox: return "check";
        case kBsAutoRadioButton: case kBsRadioButton: return "radio";
        case kBsGroupBox: return "group";
        case kBsOwnerDraw: return "obutton";
        default: return "button?";
        }
    }
    if (cls == "static") {
        if ((style & 0x1F) == kSsOwnerDraw)
            return "ostatic";
        return (style & 0x1F) == kSsEtchedHorz ? "separator" : "static";
    }
    if (cls == "edit") {
        bool multi = style & kEsMultiLine, ro = style & kEsReadOnly;
        return multi ? (ro ? "romedit" : "medit") : (ro ? "roedit" : "edit");
    }
    if (cls == "combobox") {
        if ((style & 3) != kCbsDropDownList)
            return "combo?";
        return style & kCbsOwnerDrawFixed ? "ocombo" : "combo";
    }
    if (cls == "listbox")
        return style & kLbsOwnerDrawFixed ? "olistbox" : "listbox";
    if (cls == "syslistview32")
        return style & kLvsOwnerDrawFixed ? "olistview" : "listview";
    static const std::map<std::string, std::string> common = {
        {"listbox", "listbox"}, {"syslistview32", "listview"}, {"msctls_updown32", "updown"},
        {"systabcontrol32", "tab"}, {"msctls_trackbar32", "trackbar"},
        {"msctls_progress32", "progress"}};
    auto f = common.find(cls);
    return f == common.end() ? "?" + cls : f->second;
}

// A variant's header ("template <id> ... like <base> [without <id> ...]"): copies the base's
// entries less the ones named into the variant's. FALSE for any other header.
template <class Row>
bool CopyVariant(const std::string &header, int id, std::map<int, std::map<int, Row>> &table)
{
    std::stringstream s(header);
    std::string word;
    while (s >> word && word != "like")
        ;
    int base = 0;
    if (word != "like" || !(s >> base))
        return false;
    table[id] = table[base];
    if (s >> word && word == "without")
        for (int dropped; s >> dropped;)
            table[id].erase(dropped);
    return true;
}

// The table: template id -> control id -> kind. Empty when the file cannot be read.
inline std::map<int, std::map<int, std::string>> ReadControlTable(const std::string &path)
{
    std::map<int, std::map<int, std::string>> table;
    std::ifstream in(path);
    int current = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::stringstream s(line);
        std::string first, second;
        s >> first;
        if (first == "+")   // a control on the row of the one before
            s >> first;
        else if (first.size() > 1 && first[0] == '+')
            first.erase(0, 1);
        s >> second;
        if (first.empty() || first[0] == '#')
            continue;
        if (first == "template") {
            current = std::stoi(second);
            CopyVariant(line, current, table);
        } else if (isdigit((unsigned char)first[0])) {
            table[current][std::stoi(first)] = second;
        }
    }
    return table;
}

// The controls the table indents under a group or a tab control (their ids further right than its):
// template id -> control id -> group or tab id.
inline std::map<int, std::map<int, int>> ReadGroupMembers(const std::string &path)
{
    std::map<int, std::map<int, int>> members;
    std::ifstream in(path);
    int current = 0, group = 0;
    size_t groupColumn = 0;
    std::string line;
    while (std::getline(in, line)) {
        size_t at = line.find_first_not_of(" +");
        if (at == std::string::npos || line[at] == '#')
            continue;
        std::stringstream s(line.substr(at));
        std::string first, second;
        s >> first >> second;
        if (first == "template") {
            current = std::stoi(second);
            CopyVariant(line, current, members);
            group = 0;
        } else if (isdigit((unsigned char)first[0])) {
            if (group && at > groupColumn) {
                members[current][std::stoi(first)] = group;
                continue;
            }
            group = second == "group" || second == "tab" ? std::stoi(first) : 0;
            groupColumn = at;
        } else {
            group = 0;   // a column break ends a group
        }
    }
    return members;
}

// The controls the table lays over another's place ("over=<id>"), sharing it by design:
// template id -> control id -> the id of the control whose place it takes.
inline std::map<int, std::map<int, int>> ReadSharedPlaces(const std::string &path)
{
    std::map<int, std::map<int, int>> shared;
    std::ifstream in(path);
    int current = 0;
    std::string line;
    while (std::getline(in, line)) {
        size_t at = line.find_first_not_of(" +");
        if (at == std::string::npos || line[at] == '#')
            continue;
        std::stringstream s(line.substr(at));
        std::string first, second;
        s >> first >> second;
        if (first == "template") {
            current = std::stoi(second);
            CopyVariant(line, current, shared);
            continue;
        }
        size_t over = line.find(" over=");
        if (isdigit((unsigned char)first[0]) && over != std::string::npos)
            shared[current][std::stoi(first)] = std::stoi(line.substr(over + 6));
    }
    return shared;
}

}  // namespace controlkinds
