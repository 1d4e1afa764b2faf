// The model's option lists: the entry kinds that hang from ModelInfo, the option records of
// TQDRLAVD.ZPD they are read from, and the readers of the lists and the numeric ranges.
#pragma once

#include <windows.h>
#include <stddef.h>
#include "model_info.h"
#include "pdd_reader.h"

#define OPTION_KEYWORD_LEN 32        // char[32]: at most 31 characters and the terminator
#define OPTION_NAME_SHORT 32         // display-name units of the 112, 120, 240, 256, 288-byte kinds
#define OPTION_NAME_LONG 48          // display-name units of the other kinds
#define OPTION_TEXT_LEN 128          // a text that fills all 128 bytes keeps no terminator
#define OPTION_ICON_WARNING 32515    // the system's warning icon, drawn beside a marked entry
#define PAPER_DOT_ROWS 6             // per-resolution rows of a paper's dot tables

// Entries live only in memory: natural alignment, so their fields can be pointed at. Every
// kind's layout is pinned below; none has padding.

// The head of every entry kind. A list is an array of one kind, ended by an empty keyword.
typedef struct OptionEntry {
    DWORD dwSize;                      // bytes of this entry kind
    char szKeyword[OPTION_KEYWORD_LEN];
    INT32 nId;                         // the value the settings record stores
    DWORD dwMarked;                    // set by the constraint engine: conflicting choice
    WORD wIcon;                        // drawn while marked
    WORD wReserved;
} OptionEntry;

typedef struct NamedOptionEntry {      // 144: short-record lists, media-type and device-option values
    OptionEntry head;
    WCHAR szName[OPTION_NAME_LONG];
} NamedOptionEntry;

typedef struct MediaTypeTrayEntry {    // 112: the trays of the media-type dialogs
    OptionEntry head;
    WCHAR szName[OPTION_NAME_SHORT];
} MediaTypeTrayEntry;

typedef struct TextOptionEntry {       // 240: basic and media records with a 32-unit name
    OptionEntry head;
    WCHAR szName[OPTION_NAME_SHORT];
    char szText[OPTION_TEXT_LEN];
} TextOptionEntry;

typedef struct InTrayEntry {           // 256: the input trays
    OptionEntry head;
    WCHAR szName[OPTION_NAME_SHORT];
    char szText[OPTION_TEXT_LEN];
    BYTE reserved[16];
} InTrayEntry;

typedef struct LongTextOptionEntry {   // 272: basic records with a 48-unit name
    OptionEntry head;
    WCHAR szName[OPTION_NAME_LONG];
    char szText[OPTION_TEXT_LEN];
} LongTextOptionEntry;

// One slot per automatic binding result 15, 16, 17: the staple or punch choice that replaces
// this one at that binding position, and the messages shown when it does.
typedef struct PositionVariant {
    DWORD dwPresent;
    DWORD dwConflictMessage;
    DWORD dwVariantId;
    DWORD dwChangeMessage;
} PositionVariant;

typedef struct FinishingEntry {        // 288: staple and hole-punch choices
    OptionEntry head;
    WCHAR szName[OPTION_NAME_SHORT];
    char szText[OPTION_TEXT_LEN];
    PositionVariant variants[3];
} FinishingEntry;

typedef struct ResolutionEntry {       // 120
    OptionEntry head;
    WCHAR szName[OPTION_NAME_SHORT];
    SHORT nResoH;
    SHORT nResoV;
    SHORT nResoHV;                     // the combined (diagonal) resolution code
    SHORT nBits;                       // bits per pixel, from the keyword
} ResolutionEntry;

typedef struct TabPaperEntry {         // 156
    OptionEntry head;
    WCHAR szName[OPTION_NAME_LONG];
    INT32 nWidth;                      // 0.1 mm
    INT32 nLength;
    INT32 nTabOffset;                  // horizontal offset of the tab
} TabPaperEntry;

typedef struct CollateEntry {          // 180: no display name
    OptionEntry head;
    DWORD dwValue;
    char szText1[64];
    char szText2[64];
} CollateEntry;

typedef struct PaperDotExtent {
    INT32 nResolution, nWidth, nLength;
} PaperDotExtent;

typedef struct PaperDotMargin {
    INT32 nResolution, nLeft, nTop, nRight, nBottom;
} PaperDotMargin;

typedef struct PaperSizeEntry {        // 1004: id = DMPAPER code; lengths in 0.1 mm
    OptionEntry head;
    WCHAR szName[OPTION_NAME_LONG];
    WCHAR szName2[OPTION_NAME_LONG];
    WCHAR szAltName[OPTION_NAME_LONG];
    WCHAR szAltName2[OPTION_NAME_LONG];
    char szDeviceName[OPTION_TEXT_LEN];
    INT32 nWidth, nLength;
    DWORD bHasDotExtents;
    PaperDotExtent dotExtents[PAPER_DOT_ROWS];
    DWORD dwExtraFlag;
    INT32 nExtra[2];
    INT32 margins[4];                  // left, top, right, bottom
    PaperDotMargin dotMargins[PAPER_DOT_ROWS];
    INT32 extraValues[4];
    DWORD bHasMargins, bHasDotMargins, bHasExtraValues;
    DWORD bLongEdgeBinding;
    DWORD bPrintPosition;
    DWORD bHasFinishedSize;
    char szFinishedName[OPTION_KEYWORD_LEN];
    INT32 nFinishedCode, nFinishedWidth, nFinishedLength;
    char szFinishedDeviceName[OPTION_TEXT_LEN];
} PaperSizeEntry;

typedef struct OutPaperSizeEntry {     // 440
    OptionEntry head;
    WCHAR szName[OPTION_NAME_LONG];
    WCHAR szName2[OPTION_NAME_LONG];
    WCHAR szAltName[OPTION_NAME_LONG];
    WCHAR szAltName2[OPTION_NAME_LONG];
    INT32 nValue1, nValue2;
} OutPaperSizeEntry;

#pragma pack(push, 1)

// Records of the option sections. Each starts with the offsets of its keyword (ANSI), of a
// word this program does not read and of its display name (UTF-16).
typedef struct PddBasicRecord {        // 148
    DWORD dwKey, dwUnused, dwDisplay;
    INT32 nId;
    char szText[OPTION_TEXT_LEN];
    DWORD dwUnused2;
} PddBasicRecord;

typedef struct PddMediaRecord {        // 156: InTray, MediaType, Collate, ALL_InTray
    DWORD dwKey, dwUnused, dwDisplay;
    INT32 nId;
    DWORD dwUnused16, dwUnused20;
    DWORD dwFlag;                      // InTray: the tray is present; Collate: the value
    char szText[OPTION_TEXT_LEN];      // Collate: two texts of 64
} PddMediaRecord;

typedef struct PddResolutionRecord {   // 32
    DWORD dwKey, dwUnused, dwDisplay;
    DWORD dwUnused12, dwUnused16;
    DWORD dwResoH, dwResoV, dwResoHV;
} PddResolutionRecord;

typedef struct PddTabPaperRecord {     // 28
    DWORD dwKey, dwUnused, dwDisplay;
    INT32 nId;
    INT32 nWidth, nLength, nTabOffset;
} PddTabPaperRecord;

typedef struct PddPaperRecord {        // 620; an OutPaperSize record is its first 320 bytes
    DWORD dwKey, dwUnused4, dwDisplay, dwUnused12;
    INT32 nCode;
    DWORD dwUnused20;
    INT32 nWidth, nLength;             // UserPaper: the smallest size
    INT32 nMaxWidth, nMaxLength;       // UserPaper: the largest size
    DWORD dwHasDotExtents;
    PaperDotExtent dotExtents[PAPER_DOT_ROWS];
    BYTE unused116[8];
    DWORD dwExtraFlag;
    INT32 nExtra[2];
    INT32 margins[4];
    PaperDotMargin dotMargins[PAPER_DOT_ROWS];
    INT32 extraValues[4];
    DWORD dwHasMargins, dwHasDotMargins, dwHasExtraValues;
    DWORD dwUnused300, dwUnused304;
    DWORD dwAltName;                   // UTF-16
    char szDeviceName[OPTION_TEXT_LEN];// OutPaperSize: two i32 values at its start
    DWORD dwLongEdgeBinding;
    DWORD dwPrintPosition;
    char szFinishedName[OPTION_KEYWORD_LEN];
    INT32 nFinishedCode, nFinishedWidth, nFinishedLength;
    char szFinishedDeviceName[OPTION_TEXT_LEN];
} PddPaperRecord;

#pragma pack(pop)

static_assert(sizeof(OptionEntry) == 48 && offsetof(OptionEntry, nId) == 36 && offsetof(OptionEntry, wIcon) == 44,
              "OptionEntry head");
static_assert(sizeof(NamedOptionEntry) == 144 && sizeof(MediaTypeTrayEntry) == 112, "short entries");
static_assert(sizeof(TextOptionEntry) == 240 && sizeof(InTrayEntry) == 256 && sizeof(LongTextOptionEntry) == 272,
              "text entries");
static_assert(sizeof(FinishingEntry) == 288 && offsetof(FinishingEntry, variants) == 240, "FinishingEntry");
static_assert(sizeof(ResolutionEntry) == 120 && sizeof(TabPaperEntry) == 156 && sizeof(CollateEntry) == 180,
              "small entries");
static_assert(sizeof(PaperSizeEntry) == 1004 && offsetof(PaperSizeEntry, nWidth) == 560 &&
                  offsetof(PaperSizeEntry, dotMargins) == 672 && offsetof(PaperSizeEntry, bLongEdgeBinding) == 820 &&
                  offsetof(PaperSizeEntry, szFinishedName) == 832,
              "PaperSizeEntry");
static_assert(sizeof(OutPaperSizeEntry) == 440, "OutPaperSizeEntry");
static_assert(sizeof(PddBasicRecord) == 148 && sizeof(PddMediaRecord) == 156 && sizeof(PddResolutionRecord) == 32 &&
                  sizeof(PddTabPaperRecord) == 28,
              "option records");
static_assert(sizeof(PddPaperRecord) == 620 && offsetof(PddPaperRecord, dotMargins) == 152 &&
                  offsetof(PddPaperRecord, dwAltName) == 308 && offsetof(PddPaperRecord, dwLongEdgeBinding) == 440 &&
                  offsetof(PddPaperRecord, szFinishedDeviceName) == 492,
              "PddPaperRecord");

// Lists: walked from the first entry to the first empty keyword, in steps of the kind's size.
// Some kinds' sizes (53, 146 bytes) are not multiples of four, so an entry's head is read through
// these, never through its members.
LPCSTR OptionEntryKeyword(const OptionEntry *entry);
INT32 OptionEntryId(const OptionEntry *entry);
DWORD OptionListCount(const OptionEntry *list, DWORD stride);
OptionEntry *OptionListAt(const OptionEntry *list, DWORD stride, DWORD index);
OptionEntry *OptionListFindId(const OptionEntry *list, DWORD stride, INT32 id);
// The first entry with that id, stepping by the list's own entry size; null for a null list.
const OptionEntry *OptionListFindOwnId(const OptionEntry *list, INT32 id);
// Case-insensitive, whole keyword.
OptionEntry *OptionListFindKeyword(const OptionEntry *list, DWORD stride, LPCSTR keyword);

// Readers of one section into one list of `model`; a null model does nothing. A missing
// section leaves the list null; a section with no records gives a list of the end entry only.
// The generic reader knows the section's entry kind: "MediaType", "OutputTray", "MediaWeight",
// "MediaColor", "OutputOrder", "PerPageListPrintType", "MediaPrePunched", "PerPageListStaple",
// "Combination", "Folding", "HolePunch", "Staple", "Prof_Location", "OvlForm_Location",
// "OutputMethod", "OHP_Interleave", "PaperArrangement". Other names do nothing.
void ReadOptionList(PddFile *file, ModelInfo *model, LPCSTR section);
void ReadPaperSizeList(PddFile *file, ModelInfo *model);
void ReadOutPaperSizeList(PddFile *file, ModelInfo *model);
void ReadInTrayList(PddFile *file, ModelInfo *model);
void ReadCollateList(PddFile *file, ModelInfo *model);
void ReadResolutionList(PddFile *file, ModelInfo *model);
void ReadTabPaperSizeList(PddFile *file, ModelInfo *model);
void ReadNmeDensityList(PddFile *file, ModelInfo *model);
void ReadLevelList(PddFile *file, ModelInfo *model, LPCSTR section);   // "Smoothing_op", "Thinning_op"
void ReadBindingEdgeMfpList(PddFile *file, ModelInfo *model);
void ReadMediaTypeTrayList(PddFile *file, ModelInfo *model);           // after ReadInTrayList
// The seven tray sections; the bit (1, 2, 4 ... 64 in the order of the tray keyword table's
// columns) names the list that receives the array.
void ReadTrayOptionList(PddFile *file, ModelInfo *model, LPCSTR section, DWORD bit);

// Ranges, each value cut to 16 bits; a missing section leaves the fields as they are.
void ReadCopiesRange(PddFile *file, ModelInfo *model);
void ReadUserPaperRanges(PddFile *file, ModelInfo *model);
void ReadNmeStartNumberRange(PddFile *file, ModelInfo *model);
// values = {maximum, minimum, default}, cleared first; TRUE when the section exists.
BOOL ReadRangeSection(PddFile *file, LPCSTR section, INT32 values[3]);

// Frees every option list of the record and clears the pointers.
void FreeOptionLists(ModelInfo *model);
