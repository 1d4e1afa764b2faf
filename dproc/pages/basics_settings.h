// The Basics page's settings logic, window-free: the paper codes written into the settings and
// the public DEVMODE, the extents kept in step with them, the copies range text, the media a tray
// brings, the Default step's field copies and the N-up value that manual zoom gives back.
#pragma once

#include <windows.h>
#include "disp_strings.h"
#include "page_context.h"
#include "setting_ranges.h"

#define BASICS_TRAY_AUTO 7
#define COPIES_RANGE_KEY "CopiesRange"
#define COPIES_RANGE_DEFAULT L"[%d...%d]"
#define COPIES_RANGE_UNITS 128

// Paper, margins and output paper extents from the paper codes, and the public paper length and
// width from the paper extent. Nothing without the sheet's output paper list.
void SyncPaperExtents(PageContext *context);

// The document paper code into the settings and the public fields (the user size with its length
// and width, any other code with neither), the size of a server form or custom paper, then the
// extents. FALSE without settings.
BOOL StoreDocumentPaper(PageContext *context, INT32 code);
// The output paper code, then the extents.
BOOL StoreOutputPaper(PageContext *context, INT32 code);
// sizServerPaper for a server form (its list entry) or a custom paper (its custom paper entry);
// other codes leave it alone.
void SetServerPaperSize(PageContext *context, INT32 code);

// TRUE when `format` has exactly two "%d" conversions and no other (a "%%" is a plain percent).
BOOL IsCopiesRangeFormat(LPCWSTR format);
// The copies range text from the last "CopiesRange" entry of a display-string table (entries
// whose first control id is DISP_NO_CONTROL, up to the first entry whose first id is 0): its text
// as the format, the default format when the text is empty or not a two-number format. FALSE,
// writing nothing, when the table has no such entry.
BOOL FormatCopiesRange(const DispStringEntry *table, INT32 minimum, INT32 maximum, LPWSTR text, int cch);

// The media type a tray brings on models that keep the media per tray: the tray table's stored
// type for a tray other than the automatic one that is in the table; -1 when the tray brings none.
INT32 TrayStoredMedia(const OEMDEV *oem, INT32 tray);


// Fields of the Basics page that Default copies from the default settings, one bit each.
enum BasicsDefaultField : DWORD {
    BASICS_DEF_PAPER = 0x0001,
    BASICS_DEF_OUT_PAPER = 0x0002,
    BASICS_DEF_UNIT_IN = 0x0004,
    BASICS_DEF_UNIT_OUT = 0x0008,
    BASICS_DEF_TRAY = 0x0010,
    BASICS_DEF_MEDIA = 0x0020,
    BASICS_DEF_COPIES = 0x0040,
    BASICS_DEF_COLLATE = 0x0080,
    BASICS_DEF_JOB_OFFSET = 0x0100,
    BASICS_DEF_ORIENTATION = 0x0200,
    BASICS_DEF_SCALE_AUTO = 0x0400,
    BASICS_DEF_SCALE = 0x0800,
    BASICS_DEF_OUTPUT_METHOD = 0x1000,
    BASICS_DEF_PAPER_OPTION1 = 0x2000,
    BASICS_DEF_PAPER_OPTION2 = 0x4000,
    BASICS_DEF_BORDERLESS = 0x8000,
};
// Copies each differing field of `defaults` into `oem`; the bits of the fields copied. The zoom
// value follows the zoom mode copied first: with automatic zoom its target is the automatic zoom
// of the papers now in force (nothing when not positive), with manual zoom the default's.
// `shownCopies` is the number the copies field shows: copies are copied also when it differs
// from the record.
DWORD CopyBasicsDefaults(OEMDEV *oem, const OEMDEV *defaults, const DEVMODEW *dm, INT32 shownCopies);
