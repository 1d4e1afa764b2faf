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

// Bytes a scenario puts at an offset of an answer record.
struct SimPatch {
    DWORD offset;
    std::string bytes;
};

// The device's web service: its configuration, authentication capability, the users and
// departments it knows, its answers to the record queries and the middle server's login form.
struct SimWebService {
    WORD port = 80;
    BYTE secure = 0, unavailable = 0;
    std::string authType = "None", accountTrack = "None";
    BYTE flag = 0;                                        // department logins send no credentials
    DWORD stamp = 0;                                      // the middle server's form stamp
    std::map<int, std::string> servers;                   // server number -> name
    INT32 serverCount = -1;                               // -1: the number of servers set
    std::map<std::string, std::string> users;             // user name -> password
    std::map<std::string, std::string> departments;       // department name -> password
    std::map<std::string, DWORD> results;                 // function -> result code it gives
    std::map<std::string, std::string> errors;            // function -> error key of its failure
    std::string keyType, passphrase;                      // print-data encryption setting
    std::map<DWORD, std::vector<SimPatch>> permanent;     // permanent setting kind -> answer bytes
    std::map<DWORD, std::vector<SimPatch>> files;         // file information kind -> answer bytes
    std::vector<SimPatch> capability;                     // bytes over the capability answer
    std::string formName, formTrailer;
    std::map<std::string, std::string> formValues;        // form item key -> the value it expects
    INT32 formCount = -1;                                 // -1: as many items as the scenario sets
    std::vector<SimPatch> form;                           // bytes of the MiddleServerSetting
    std::map<int, int> formChoices;                       // item -> entries of its choice list
    int formItems = 0;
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
    SimWebService web;
};

// Everything the simulation keeps: one world per process, owned by the device library, which the
// other outside stand-ins share (SimDevice_World), so that a test sets one device for all.
struct SimWorld {
    SimDevice device;
    std::string log;
    SRWLOCK logLock = SRWLOCK_INIT;                       // the jobs of several printers log at once
    LONG openHandles = 0, openAnswers = 0;
    LONG openSessions = 0, loggedIn = 0;                  // web-service access sessions, logins
    std::string lastError;                                // error key of a failure without a session
};
// The process's world: the device library's own, or for another stand-in the device library's
// beside it.
SimWorld &SimShared(void);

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
// The web service's result code of `function` set by the scenario (0 when none); a non-zero
// code is logged.
DWORD SimWebResult(const char *function);

// `text` into a fixed field of cb bytes: terminated when it is shorter than the field, else the
// field filled with its first cb bytes and no terminator, as a device that fills the field
// answers.
void SimPutText(char *field, DWORD cb, const std::string &text);
// At most cb bytes of a field up to its terminator.
std::string SimGetText(const char *field, DWORD cb);
std::string SimUpper(std::string text);
