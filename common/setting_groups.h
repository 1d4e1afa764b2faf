// The fields of the settings record that the dialogs keep together, kept together where a record
// enters (a settings document, a preset, the print command's fields, an application's record):
// the millimetre and inch twins of a length, whose unit byte names the one the user set; the
// binding margin's back side while it is the front's; the paper sizes that follow the paper
// codes; the chosen watermark's copy of its list entry; the image shift left to the printer.
// Each group's rule checks the field the user chose, derives the others as the dialog's OK does,
// and refuses, naming the keys, only where the user's choice is not clear. A twin the driver
// derived from its length, shown once the unit byte changed, is held to the limits of the unit
// shown as the dialog holds it when its unit changes. The whole record is checked after it
// (setting_checks.h).
#pragma once

#include <windows.h>
#include "devmode.h"
#include "setting_checks.h"

// How a record that breaks a group is met.
enum SettingGroupMode : BYTE {
    SGM_REFUSE,   // a value the user gives: refused where the user's choice is not clear
    SGM_FIT,      // a record that is printed as it comes (an application's): what the dialog would keep
};

// Why a record was refused: the key it is about (the one a document's line names) and the
// verdict: a value outside the range the dialog shows, or SF_APART with a note that names every
// key of the group that takes part ("byBindingUnit=0 shows nBindingUp, not nBindingUp_Inch ...").
typedef struct SettingGroupRefusal {
    char key[64];
    SettingVerdict verdict;
} SettingGroupRefusal;

// Keeps every group of `oem` together. `given` names the record's keys the user set one by one
// (the print command's fields, in any order; "WmkInfo.szWmkStr" for a field of the watermark),
// `givenCount` of them; null for a whole record (a document, a preset, an application's record),
// whose unit bytes and switches say what the user chose. TRUE when the record keeps its groups
// now (fields derived, `*changed` counts them when not null); FALSE with `refusal` when a group's
// fields disagree in a way only the user can settle (never in SGM_FIT), the record then
// partly derived: a caller that refuses keeps its own copy.
// `sources` give the model, the papers the Basics page offers with their sizes (custom papers and
// the printer's forms among them; null lists: the model's papers only) and the printer's
// watermarks; the dialogs' ranges are the process's (DialogRange).
// `noted`, when given, is told in words what a whole record's group took otherwise than the record
// gave it (a twin of the unit not shown that the one shown overrides, where it is not that one
// rounded: "nBindingUp=30 follows nBindingUp_Inch (byBindingUnit=1 shows inches): 10 mm printed").
BOOL KeepSettingGroups(OEMDEV *oem, const SettingCheckSources *sources, const char *const *given, UINT givenCount,
                       SettingGroupMode mode, SettingGroupRefusal *refusal, UINT *changed,
                       SettingNoteProc noted = NULL, void *noteContext = NULL);
// Whether the watermark's rule would start from a list entry: the caller that reads the printer's
// watermarks only for it need not read them otherwise.
BOOL WantsWatermarkEntry(const OEMDEV *oem, const char *const *given, UINT givenCount);

// The record keys the rules above name that the record does not have: fn(context, key) for each
// (may be null), the count of them. Each key is found once; one the record lacks would turn its
// rule off, and a table test holds them to none.
UINT SettingGroupKeysUnknown(void (*fn)(void *context, const char *key), void *context);

// The Image Shift dialog's back side following the front: what it changes.
#define IMG_FOLLOW_X 0x01
#define IMG_FOLLOW_Y 0x02
#define IMG_FOLLOW_H 0x04
#define IMG_FOLLOW_V 0x08
#define IMG_FOLLOW_ALL 0x0F
// The back side takes the front's distances (compared in the shown unit) and the mirrored
// directions, for the parts asked; the parts that changed.
DWORD FollowFrontImgShift(OEMDEV *oem, BOOL inch, DWORD parts);
