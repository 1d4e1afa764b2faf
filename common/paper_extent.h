// Custom papers of a printer ("CustomPaperData") and the geometry lookups that turn a paper
// code of the settings record into sizes and margins: extents, the finished size of booklet,
// adhesive binding and combination, the output paper pair and the automatic zoom.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "option_list.h"

struct PaperListEntry;   // paper_size_list.h

#define CUSTOM_PAPER_MAX 10

#pragma pack(push, 1)
typedef struct tagCustomPaperEntry {
    WCHAR szName[20];
    INT32 nWidth, nLength;                   // 0.001 mm
    INT32 nLeft, nTop, nRight, nBottom;      // printable area, 0.001 mm from the left / top edge
    SHORT nCode;                             // 512 to 522
    SHORT nUnit;                             // unit shown to the user
} CustomPaperEntry;

typedef struct tagCustomPaperData {
    SHORT PaperCount;                        // used entries, 0 to 10
    CustomPaperEntry entries[CUSTOM_PAPER_MAX];
} CustomPaperData;

// Sizes and margins of a paper with the entry's dot margins and its last seven words.
typedef struct tagPaperExtentRecord {
    INT32 nWidth, nLength;                   // 0.1 mm
    INT32 margins[4];                        // left, top, right, bottom
    PaperDotMargin dotMargins[PAPER_DOT_ROWS];
    INT32 values[7];
} PaperExtentRecord;
#pragma pack(pop)

static_assert(sizeof(CustomPaperEntry) == 68 && offsetof(CustomPaperEntry, nCode) == 64, "CustomPaperEntry");
static_assert(sizeof(CustomPaperData) == 682, "CustomPaperData");
static_assert(sizeof(PaperExtentRecord) == 172, "PaperExtentRecord");
static_assert(offsetof(PaperSizeEntry, extraValues) + 7 * sizeof(INT32) == offsetof(PaperSizeEntry, bLongEdgeBinding),
              "the seven words behind the dot margins");

// Reads "CustomPaperData" (the buffer cleared first); FALSE when it is missing or not 682 bytes.
// A count outside 0 to 10 is clamped to that range.
BOOL LoadCustomPaperData(HANDLE hPrinter, CustomPaperData *out);

// The first description paper whose id is the code, from the process's model; null if none.
const PaperSizeEntry *FindModelPaper(INT32 code);
// TRUE for user, custom and form codes.
BOOL IsUserOrCustomPaper(INT32 code);
// TRUE when booklet (made by the device), combination or adhesive binding asks for a finished
// size.
BOOL FinishedSizeApplies(const OEMDEV *oem);
// TRUE for the output codes that mean "as the document paper" (356, 357, 358).
BOOL IsOutputAsDocument(INT32 outCode);

// Width, length and margins of a paper code (output flag: the output sizes of the record).
BOOL GetPaperExtent(INT32 code, BOOL output, const OEMDEV *oem, INT32 size[2], INT32 margins[4]);
// The finished-size extent of a paper (user and custom sizes: half length by width).
BOOL GetPaperExtentRecord(INT32 code, BOOL output, const OEMDEV *oem, PaperExtentRecord *out);
// The finished extent when booklet, combination or adhesive binding asks for one.
BOOL GetFinishedPaperExtent(const OEMDEV *oem, PaperExtentRecord *out);
// Width and length of the output paper in force.
BOOL GetOutPaperSizePair(const OEMDEV *oem, INT32 pair[2]);
// Zoom percent, 25 to 400, that fits the document paper onto the output paper; else 100.
INT CalcAutoZoom(const DEVMODEW *dm, const OEMDEV *oem);

// The entry of a paper list (ended by an entry of size 0, or after `count` entries) with the code;
// null when it has none.
const PaperListEntry *FindPaperListEntry(const PaperListEntry *list, DWORD count, INT32 code);
// A custom paper or server form chosen as the document paper: sizServerPaper becomes the size of
// its entry in the document paper list, as the Basics page copies it. FALSE (nothing changed) for
// another code or a code the list does not hold.
BOOL SetServerPaperFromList(OEMDEV *oem, INT32 code, const PaperListEntry *list, DWORD count);
// The record's extents kept in step with its papers, as the Basics page keeps them: sizPaper and
// rcMargin from the document paper (a custom paper or form from sizServerPaper, with the user
// size's margins), sizOutPaper as sizPaper for the output codes 356 and 357, a custom or form
// output paper from its entry in the output list (358: its half turned), others as the model
// gives them. Codes the model and the list do not know leave their fields as they are.
void SyncRecordPaperExtents(OEMDEV *oem, const PaperListEntry *outList, DWORD outCount);
