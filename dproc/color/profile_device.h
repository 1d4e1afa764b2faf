// The colour profiles the printer holds, as the profile management dialogs offer them: the
// device's answer (from its web service's file information or from the device library) turned
// into three lists of PrnResidentProfile rows, and the model's "Prof_Location" list the rows name
// their location by.
#pragma once

#include <stddef.h>
#include <windows.h>
#include "device_library.h"
#include "devmode.h"
#include "page_context.h"

// The three lists, in the order of the dialogs' tabs.
enum ProfileKind { PROFILE_RGB_SOURCE, PROFILE_SIMULATION, PROFILE_DESTINATION, PROFILE_KINDS };

#define PROFILE_NAME_CHARS 40           // szProfileName and szDownloadName without the terminator
#define PROFILE_FILE_INFO_ENTRIES 20    // entries of the web service's answer that are read
#define PROFILE_DEVICE_TEXT_CHARS 127   // names of a device entry, at most
#define PROFILE_LOCATION_CHARS 31       // a location keyword of a device entry, at most

#pragma pack(push, 1)

// One profile of the web service's file information (kind 8); ANSI texts, each within its field.
typedef struct ProfileFileInfoEntry {
    BYTE reserved0[4];
    char szState[32];           // "On": the profile is in use
    char szProfileName[64];
    char szFileName[64];
    char szStorage[32];         // "DownloadHdd", "DownloadFlashRom", "DownloadRam"
    char szDeviceClass[32];     // "Scnr", "Mntr" or "Prtr"
    char szColorSpace[32];      // "RGB" or "CMYK"
    BYTE reserved260[8];
} ProfileFileInfoEntry;

// The web service's answer of file-information kind 8.
typedef struct ProfileFileInfo {
    WORD wCount;
    BYTE reserved2[2];
    ProfileFileInfoEntry entries[PROFILE_FILE_INFO_ENTRIES];
} ProfileFileInfo;

#pragma pack(pop)

static_assert(sizeof(ProfileFileInfoEntry) == 268 && offsetof(ProfileFileInfoEntry, szState) == 4 &&
                  offsetof(ProfileFileInfoEntry, szProfileName) == 36 &&
                  offsetof(ProfileFileInfoEntry, szFileName) == 100 && offsetof(ProfileFileInfoEntry, szStorage) == 164 &&
                  offsetof(ProfileFileInfoEntry, szDeviceClass) == 196 &&
                  offsetof(ProfileFileInfoEntry, szColorSpace) == 228,
              "ProfileFileInfoEntry");
static_assert(sizeof(ProfileFileInfo) == 5364 && offsetof(ProfileFileInfo, entries) == 4, "ProfileFileInfo");

// The device's profiles by kind: LocalAlloc blocks (null when not built) and their row counts.
typedef struct ProfileDeviceLists {
    PrnResidentProfile *pRows[PROFILE_KINDS];
    DWORD cRows[PROFILE_KINDS];
} ProfileDeviceLists;

// The location keyword of a storage name the web service gives ("DownloadHdd" -> "Prof_HDD"),
// compared exactly; the empty text when it is none of them.
LPCSTR MapProfileStorageName(LPCSTR storage);

// The model's "Prof_Location" entries: their number, the id of the entry whose keyword equals
// `keyword` exactly (*found FALSE and 0 when none), the display name of the entry with `id`
// (buffer cleared first; FALSE when none), and the id of the entry whose display name equals
// `name` (exactly, or without regard to case).
DWORD ProfileLocationCount(void);
INT32 ProfileLocationIdAt(DWORD index);
INT32 FindProfileLocationId(LPCSTR keyword, BOOL *found);
BOOL GetProfileLocationName(INT32 id, LPWSTR buffer, INT cch);
BOOL FindProfileLocationByName(LPCWSTR name, BOOL ignoreCase, INT32 *id);

// The web service's answer as the device library gives its own: one zero-filled LocalAlloc block,
// the header followed by the RGB source, simulation and destination entries. Profiles in use
// ("On") of class "Scnr" or "Mntr" in "RGB" are RGB sources; "Prtr" in "CMYK" ones are offered
// both as simulation and as destination profiles. Null when memory fails.
DeviceProfileInfo *ConvertProfileFileInfo(const ProfileFileInfo *info);

// Rebuilds the device lists from an answer (the old lists freed first): the rows whose location
// keyword the model lists, names converted from the ANSI code page and cut to 40 characters.
void BuildDeviceProfileLists(const DeviceProfileInfo *answer, ProfileDeviceLists *lists);
void FreeDeviceProfileLists(ProfileDeviceLists *lists);

// Asks the device of the sheet's printer for its profiles (through its web service when the
// model says so, else through the device library) and rebuilds the device lists from the answer.
// FALSE, leaving the lists as they are, when no answer came. `owner` is the window a refused
// login is told over.
BOOL RequestDeviceProfiles(HWND owner, PageContext *context, ProfileDeviceLists *lists);

// Two rows name the same profile: the same file name without regard to case, in the same location.
BOOL IsSameProfile(const PrnResidentProfile *a, const PrnResidentProfile *b);
// Whether one of `count` rows is the same profile as `row`.
BOOL ProfileRowsHold(const PrnResidentProfile *rows, DWORD count, const PrnResidentProfile *row);
