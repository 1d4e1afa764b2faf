// The simulated printer device behind the outside libraries: what a test (or a scenario file
// beside the library) says the device is, answers and fails, and the log of what it was asked.
#pragma once

#include <windows.h>
#include <map>
#include <set>
#include <string>
#include <vector>

enum SimConnection { SIM_NONE, SIM_NETWORK, SIM_USB };

struct SimConsumable {
    INT32 kind = 3, value = 0;
    DWORD colour = 0;
};

struct SimItem {
    std::string key;
    INT32 kind = 0, indent = 0;
};

struct SimProfile {
    std::string name, file, location;
    DWORD value = 0;
};

struct SimForm {
    std::string name, file, location;
};

struct SimDevice {
    SimConnection connection = SIM_NONE;
    std::string address;                    // the network address
    bool networkLibrary = true;             // network communication possible
    bool answers = true;                    // the device answers
    bool supportedModel = true;
    bool accessAllowed = true;
    bool logo = false;                      // the logo calls draw
    std::map<std::string, std::string> options;                  // option keyword (upper case) -> answer
    std::map<std::string, std::vector<std::string>> trays;       // tray keyword (upper case) -> six answers
    std::map<int, SimConsumable> consumables;                    // 1..12
    std::vector<SimItem> items;
    std::vector<SimProfile> profiles[3];                         // RGB, simulation, destination
    std::vector<SimForm> forms;
    std::set<std::string> failing;                               // export names that fail
    std::map<std::pair<DWORD, UINT>, LONG_PTR> dialogAnswers;    // (page id, message) -> result
    std::map<WORD, LONG> capabilities;                           // capability index -> answer
};

// The device as set now; the log and the counts of outstanding handles and answers.
SimDevice &SimState();
// Replaces the device by a scenario text (lines "key = value", '#' starts a comment). FALSE and
// the line number in *badLine for a line it does not understand; the device is then left as it
// was.
BOOL SimParseScenario(const char *text, DWORD *badLine);
// Back to no device, an empty log and no outstanding handles.
void SimResetAll(void);

void SimLog(const std::string &line);
const std::string &SimLogText(void);
// 1 when the scenario makes `exportName` fail (the failure is logged).
BOOL SimFails(const char *exportName);

// Outstanding USB status handles and answer blocks the callers have not given back.
LONG &SimOpenHandles(void);
LONG &SimOpenAnswers(void);

// `text` into a fixed field of cb bytes: terminated when it is shorter than the field, else the
// field filled with its first cb bytes and no terminator, as a device that fills the field
// answers.
void SimPutText(char *field, DWORD cb, const std::string &text);
// At most cb bytes of a field up to its terminator.
std::string SimGetText(const char *field, DWORD cb);
std::string SimUpper(std::string text);
