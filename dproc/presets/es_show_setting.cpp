// The contents view's display names and rows.
#include "es_show_setting.h"

#include <strsafe.h>

#include <string.h>
#include "copy_protect.h"
#include "option_list.h"
#include "option_list_read.h"
#include "option_tables.h"
#include "paper_geometry.h"
#include "paper_view_logic.h"
#include "settings_queries.h"
#include "copy_protect.h"
#include "form_header.h"
#include "layout_tables.h"
#include "tray_keywords.h"

// Builds the rows of the contents view, one tab per call, from a document's settings and the
// model's option lists. Display names come from a section of a companion file, loaded into one
// shared array; until that load, labels are empty, so it has to run before rows are built.
// EsBuildShowRows picks a tab function, which appends rows through Add and fills their value cells
// through the Put helpers. Those take texts from the model's lists, the built-in tables or the
// loaded names. A failed allocation is remembered in the builder and reported once, after the tab
// function returns.
const LPCSTR kEsShowTabKeys[ES_SHOW_TABS] = {"Prop_Basic",           "Prop_Layout",  "Prop_Finisher", "Prop_CoverPage",
                                              "Prop_WatermarksForms", "Prop_Quality", "Prop_Other"};

namespace {

// The loaded names, one LocalAlloc block owned by this module. EsShowSettingName hands out
// pointers into it, so such a pointer is dead after the next load or free.
EsShowName *s_Names;
DWORD s_NameCount;

// State that NameRecord carries from record to record through the walk's context pointer.
// EsShowSettingLoadFile owns it and either takes over the array or frees it.
struct LoadWalk {
    EsShowName *names;
    // Both are in entries, not bytes; count never passes capacity.
    DWORD count, capacity;
    // Tells a walk stopped by lack of memory from one that returned FALSE for another reason,
    // since the two are handled differently afterwards.
    BOOL failed;
};

// Walk callback that appends one key and name pair to the array. It returns TRUE for a skipped
// record too, so that one unusable record does not end the load; FALSE is kept for a failed
// allocation.
BOOL NameRecord(void *context, PddFile *file, const PddTextRecord &record)
{
    LoadWalk *walk = (LoadWalk *)context;
    if (walk->count == walk->capacity) {
        // Starts at 64 entries and doubles, so the 65th usable record grows the block to 128.
        // LMEM_MOVEABLE in the LocalReAlloc call lets the fixed block move to a new address;
        // without it the call could grow the block in place or fail.
        DWORD capacity = walk->capacity ? walk->capacity * 2 : 64;
        HLOCAL grown = walk->names ? LocalReAlloc(walk->names, capacity * sizeof(EsShowName), LMEM_MOVEABLE)
                                   : LocalAlloc(LMEM_FIXED, capacity * sizeof(EsShowName));
        // A failed LocalReAlloc leaves the old block valid and walk->names still points to it, so
        // the loader can free it.
        if (!grown) {
            walk->failed = TRUE;
            return FALSE;
        }
        walk->names = (EsShowName *)grown;
        walk->capacity = capacity;
    }
    // The slot is prepared before the record is known to be usable. Because count rises at the
    // very end, a skipped record leaves the slot to be cleared and used again by the next one.
    EsShowName *entry = &walk->names[walk->count];
    memset(entry, 0, sizeof *entry);
    char key[PDD_ANSI_TEXT_ROOM] = {};
    // A record without a readable key could not be looked up, so it is dropped.
    if (!record.dwKey || !PddReadAnsiText(file, record.dwKey, key))
        return TRUE;
    // A key longer than the entry's field is cut here, and a lookup with the full key would then
    // not match it.
    lstrcpynA(entry->key, key, sizeof entry->key);
    if (record.dwDisplay)
        PddReadWideText(file, record.dwDisplay, entry->name, ARRAYSIZE(entry->name));
    // An entry whose name is missing is still counted: its name stays empty from the memset, and a
    // lookup gives the same empty text as an unknown key.
    walk->count++;
    return TRUE;
}

// ---- option names ----

DWORD NameUnits(DWORD entrySize)
{
    // The entry's byte size decides how many characters its name field may hold. The listed sizes
    // take the long form, and a size not listed is treated as short.
    switch (entrySize) {
    case 144: case 145: case 146: case 272: case 440:
        return OPTION_NAME_LONG;
    }
    return OPTION_NAME_SHORT;
}

// The display name of the model list's entry with that id; nothing written without one.
BOOL ListName(const OptionEntry *list, INT32 id, LPWSTR out)
{
    // The first entry's dwSize is the step from entry to entry as well as the size of its name
    // field, so a value below the fixed part rules out the whole list.
    if (!list || list->dwSize < sizeof(OptionEntry))
        return FALSE;
    const OptionEntry *e = OptionListFindId(list, list->dwSize, id);
    if (!e)
        return FALSE;
    // The name follows directly after the fixed part of the entry. The copy is bounded by the
    // smaller of the name field and the output cell, terminator included, so it neither reads on
    // into the next entry nor overruns out.
    lstrcpynW(out, (LPCWSTR)((const BYTE *)e + sizeof(OptionEntry)),
              (int)(NameUnits(list->dwSize) < ES_SHOW_TEXT_UNITS ? NameUnits(list->dwSize) : ES_SHOW_TEXT_UNITS));
    return TRUE;
}

// The display name of the built-in table's entry with that id.
BOOL TableName(LPCSTR table, INT32 id, LPWSTR out)
{
    const OptionTable *t = FindOptionTable(table);
    // A table whose entry size has no known name field is refused, because GetOptionEntryName is
    // given that same size to find the name.
    if (!t || !t->entries || !OptionEntryNameUnits(t->entrySize))
        return FALSE;
    for (DWORD i = 0; i < t->capacity; i++) {
        const BYTE *e = OptionTableEntry(t, i);
        // An empty keyword marks the end of the used entries; capacity is the upper bound for a
        // table that is full and has no such marker.
        if (!e[offsetof(OptionEntry, szKeyword)])
            break;
        // The first entry with the id wins. Without a match, out is left as the caller prepared
        // it, which for a row cell means empty.
        if (OptionEntryId(e) == id) {
            GetOptionEntryName(e, t->entrySize, out, ES_SHOW_TEXT_UNITS);
            return TRUE;
        }
    }
    return FALSE;
}

// Converts a fixed-size ANSI field that may fill all its bytes without a terminator. The local
// copy supplies one, so the conversion with length -1 has a place to stop.
void AnsiText(LPCSTR text, int bytes, LPWSTR out)
{
    char copy[ES_SHOW_TEXT_UNITS];
    // At most ES_SHOW_TEXT_UNITS - 1 bytes are taken, which leaves room for the terminator in
    // copy.
    int n = bytes < (int)sizeof copy - 1 ? bytes : (int)sizeof copy - 1;
    memcpy(copy, text, n);
    copy[n] = 0;
    out[0] = 0;
    // A failed conversion may have left part of a text behind, so out is emptied again.
    if (!MultiByteToWideChar(CP_ACP, 0, copy, -1, out, ES_SHOW_TEXT_UNITS))
        out[0] = 0;
}

// A wide text of a packed record (`bytes` long, at any address) into an aligned buffer.
void PackedText(const void *field, size_t bytes, LPWSTR out)
{
    // Room is counted in bytes with one character held back. The terminator then goes right after
    // the copied bytes: a 64-byte field gives n = 64 and a terminator at index 32, provided the
    // cell is larger than that. A shorter text keeps its own earlier terminator.
    size_t room = (ES_SHOW_TEXT_UNITS - 1) * sizeof(WCHAR);
    size_t n = bytes < room ? bytes : room;
    memcpy(out, field, n);
    out[n / sizeof(WCHAR)] = 0;
}

// ---- the builder ----

struct Builder {
    // The caller's row array, which Add may reallocate.
    EsShowRows *rows;
    // The caller's source; the tab functions reach the document data and the paper area through
    // it.
    const EsShowSource *src;
    // Shortcut to src->settings; EsBuildShowRows has checked that it is not null.
    const OEMDEV *s;
    // Shortcut to src->model, also checked before the builder is made.
    const ModelInfo *m;
    // Set once by Add and never cleared, so no rows follow a failed allocation and the list has no
    // gap in the middle.
    BOOL failed;
};

// Appends a cleared row and returns it for its values to be filled in, or NULL after a failed
// allocation. The Put helpers accept that NULL, so tab functions can nest the calls without
// checks; code that writes to a row directly has to test it first.
EsShowRow *Add(Builder &b, LPCWSTR text, INT32 indent, INT32 image)
{
    EsShowRows *r = b.rows;
    if (b.failed)
        return NULL;
    if (r->count == r->capacity) {
        // Room for 32 rows at first, then doubled. Growing can move the block, so a row pointer is
        // good until the next Add that finds the array full; fill a row before adding more unless
        // the tab is known to be still within the first 32.
        DWORD capacity = r->capacity ? r->capacity * 2 : 32;
        HLOCAL grown = r->rows ? LocalReAlloc(r->rows, capacity * sizeof(EsShowRow), LMEM_MOVEABLE)
                               : LocalAlloc(LMEM_FIXED, capacity * sizeof(EsShowRow));
        if (!grown) {
            b.failed = TRUE;
            return NULL;
        }
        r->rows = (EsShowRow *)grown;
        r->capacity = capacity;
    }
    EsShowRow *row = &r->rows[r->count++];
    // Cells start out empty, and the lookups that find nothing rely on this because they leave the
    // cell untouched.
    memset(row, 0, sizeof *row);
    lstrcpynW(row->szText, text ? text : L"", ES_SHOW_TEXT_UNITS);
    row->nIndent = indent;
    row->nImage = image;
    return row;
}

// A row named by its key; the check image when it is a switch (on >= 0).
EsShowRow *Row(Builder &b, LPCSTR key, INT32 indent, int on = -1)
{
    // Callers pass switches as "field != 0", which gives 0 or 1. A raw negative value would be
    // taken for "not a switch" and the row would lose its check image.
    return Add(b, EsShowSettingName(key), indent,
               on < 0 ? ES_SHOW_IMAGE_NONE : (on ? ES_SHOW_IMAGE_ON : ES_SHOW_IMAGE_OFF));
}

// The dashes are not written here, because which columns need them is known only when the tab is
// complete; FillSeparatorRows adds them.
void Separator(Builder &b)
{
    if (EsShowRow *row = Add(b, L"", 0, ES_SHOW_IMAGE_NONE))
        row->bSeparator = TRUE;
}

// column is an index into szValue: 0 is the first value column, 1 the second. A null row or text
// is ignored.
void Put(EsShowRow *row, int column, LPCWSTR text)
{
    if (row && text)
        lstrcpynW(row->szValue[column], text, ES_SHOW_TEXT_UNITS);
}
void PutKey(EsShowRow *row, int column, LPCSTR key) { Put(row, column, EsShowSettingName(key)); }
// format must take exactly one INT32, and the result is cut to the 32-character buffer.
void PutNumber(EsShowRow *row, int column, LPCWSTR format, INT32 value)
{
    WCHAR text[32];
    StringCchPrintfW(text, ARRAYSIZE(text), format, value);
    Put(row, column, text);
}
// Looks the id up in a list of the model; an id that the list lacks leaves the cell empty.
void PutList(EsShowRow *row, int column, const OptionEntry *list, INT32 id)
{
    if (row)
        ListName(list, id, row->szValue[column]);
}
// Same as PutList, but for the built-in tables, found by name.
void PutTable(EsShowRow *row, int column, LPCSTR table, INT32 id)
{
    if (row)
        TableName(table, id, row->szValue[column]);
}
// A value with `decimals` places in column 1 ("%d.%02d"); the sign kept for small negatives.
void PutDecimal(EsShowRow *row, INT32 value, int decimals)
{
    if (!row)
        return;
    // The value is a whole number of tenths, hundredths or thousandths. Integer division would
    // lose the sign of -5 with one decimal, since -5 / 10 is 0, so the sign is printed apart: "-",
    // 0 and 5 give "-0.5". With three decimals 1234 gives "1.234".
    int scale = decimals == 1 ? 10 : decimals == 2 ? 100 : 1000;
    INT32 magnitude = value < 0 ? -value : value;
    WCHAR text[32];
    LPCWSTR format = decimals == 1 ? L"%s%d.%01d" : decimals == 2 ? L"%s%d.%02d" : L"%s%d.%03d";
    StringCchPrintfW(text, ARRAYSIZE(text), format, value < 0 ? L"-" : L"", magnitude / scale, magnitude % scale);
    Put(row, 0, text);
}

// ---- tab 1 ----

void PaperText(Builder &b, int id, BOOL output, LPWSTR out)
{
    WCHAR name[PAPER_NAME_UNITS + 64] = {};
    BYTE inch = 0;
    // This call also sets inch, and GetPaperExtentsIn sets size and micron. AppendPaperSize needs
    // all three, so both calls have to come before it.
    GetPaperDisplayNameIn(b.src->area, b.m, b.s, id, name, output ? 2 : 0, &inch);
    INT32 size[2] = {0, 0}, margins[4], micron[2] = {0, 0};
    GetPaperExtentsIn(b.src->area, b.m, b.s, id, output, size, margins, micron);
    // Extends the name in place, which is why the buffer has 64 characters more than a plain paper
    // name needs. The cut to the cell's size comes last.
    AppendPaperSize(b.m, b.s, id, output, inch, size, micron, name, ARRAYSIZE(name));
    lstrcpynW(out, name, ES_SHOW_TEXT_UNITS);
}

// Orientation, paper, zoom, tray, media and copy rows. Rows tied to a model capability appear just
// when the model has it.
void BasicTab(Builder &b)
{
    const OEMDEV *s = b.s;
    const ModelInfo *m = b.m;
    PutKey(Row(b, "ES_Orientation", 0), 0, s->nOrientation == 1 ? "ES_Portrait" : "ES_Landscape");
    EsShowRow *paper = Row(b, "ES_PaperSize", 0);
    if (paper)
        PaperText(b, s->nPaperSize, FALSE, paper->szValue[0]);
    EsShowRow *out = Row(b, "ES_OutPaperSize", 0);
    if (out) {
        // An output size of "same as original" has no extents of its own. The model's list may
        // name it; otherwise the text already built for the input paper is copied. The paper
        // pointer is still good after the second Add, since both rows lie in the first block of
        // 32.
        if (s->nOutPaperSize == PAPER_CODE_OUT_SAME || s->nOutPaperSize == PAPER_CODE_OUT_SAME2) {
            if (!ListName(m->OutPaperSizeList, s->nOutPaperSize, out->szValue[0]) && paper)
                lstrcpynW(out->szValue[0], paper->szValue[0], ES_SHOW_TEXT_UNITS);
        } else {
            PaperText(b, s->nOutPaperSize, TRUE, out->szValue[0]);
        }
    }
    EsShowRow *zoom = Row(b, "ES_Zoom", 0);
    PutKey(zoom, 0, s->bScaleAuto ? "ES_ZoomAuto" : "ES_ZoomManual");
    // The second value column holds the percentage, next to the word for automatic or manual, and
    // is filled in both modes.
    PutNumber(zoom, 1, L"%d%%", s->nScale);
    PutList(Row(b, "ES_InTray", 0), 0, m->InTrayList, s->nDefaultSource);
    PutList(Row(b, "ES_MediaType", 0), 0, m->MediaTypeList, s->nMediaType);
    // Paper-type rows of the automatic tray or of the tray's own record.
    const PTInfo *info = NULL;
    // Automatic tray selection has its own media record; any other tray uses the record at its
    // index. With info left NULL the weight, colour and punch rows are left out.
    if (s->nDefaultSource == AutoTrayId()) {
        if (m->MediaTypeDetail)
            info = &s->PTInfoAuto;
    } else if (m->PaperSourceTraySetting) {
        INT index = FindTrayIndex(s->nDefaultSource, s);
        // PTInfoEach is indexed with 0 to 9 here; a tray that was not found or lies beyond that
        // gives no media rows.
        if (index >= 0 && index < 10)
            info = &s->PTInfoEach[index];
    }
    if (info) {
        PTInfo pt;
        // Copied into a local so that the fields are read from an aligned structure wherever the
        // record lies in the settings.
        memcpy(&pt, info, sizeof pt);
        if (m->MediaWeight)
            PutList(Row(b, "ES_MediaWeight", 0), 0, m->MediaWeightList, pt.nPaperWeight);
        if (m->MediaColor)
            PutList(Row(b, "ES_MediaColor", 0), 0, m->MediaColorList, pt.nPaperColor);
        if (m->MediaPrePunched)
            PutList(Row(b, "ES_MediaPrePunched", 0), 0, m->MediaPrePunchedList, pt.nPaperPrePunched);
    }
    PutNumber(Row(b, "ES_Copies", 0), 0, L"%d", s->nCopies);
    Row(b, "ES_Collate", 0, s->bCollate != 0);
    if (m->JobOffset)
        Row(b, "ES_JobOffset", 0, s->bJobOffset != 0);
    if (m->PaperOption1)
        Row(b, "ES_PaperOption1", 0, s->bPaperOption1 != 0);
    if (m->PaperOption2)
        Row(b, "ES_PaperOption2", 0, s->bPaperOption2 != 0);
}

// ---- tab 2 ----

void ImageShiftSideRows(Builder &b, const ImageShiftSide &side, BOOL back, BOOL inch)
{
    // The stored direction picks the label, not the sign of the number: byHShift 1 gives the R
    // key, any other value the L key. byVShift chooses between B and T in the same way.
    EsShowRow *h = Row(b, back ? (side.byHShift == 1 ? "ES_ImgShiftMFP_BackR" : "ES_ImgShiftMFP_BackL")
                               : (side.byHShift == 1 ? "ES_ImgShiftMFP_FrontR" : "ES_ImgShiftMFP_FrontL"), 2);
    if (h)
        PutDecimal(h, inch ? side.nX_Inch : side.nX, inch ? 3 : 1);
    EsShowRow *v = Row(b, back ? (side.byVShift == 1 ? "ES_ImgShiftMFP_BackB" : "ES_ImgShiftMFP_BackT")
                               : (side.byVShift == 1 ? "ES_ImgShiftMFP_FrontB" : "ES_ImgShiftMFP_FrontT"), 2);
    if (v)
        PutDecimal(v, inch ? side.nY_Inch : side.nY, inch ? 3 : 1);
}

// N-up, duplex, binding and shift rows. Sub-rows depend on the chosen mode as well as on the
// model, so the number of rows changes with the settings.
void LayoutTab(Builder &b)
{
    const OEMDEV *s = b.s;
    const ModelInfo *m = b.m;
    // N-up values 7 to 9 are the poster layouts. They replace the page order and border rows with
    // the margin line row.
    BOOL poster = s->nNup >= 7 && s->nNup <= 9;
    EsShowRow *nup = Row(b, "ES_Nup", 0, s->bNup != 0);
    // With a poster value on a model without posters the row still appears, but its value stays
    // empty.
    if (!poster || m->Poster)
        PutTable(nup, 0, "Nup_op", s->nNup);
    if (!poster) {
        PutTable(Row(b, "ES_NupStyle", 1), 0, "NupStyle", s->nPageLayout);
        PutTable(Row(b, "ES_BorderLine", 1, s->bNupBorder_ui != 0), 0, "BorderLine_op", s->bPageBorder);
    }
    if (m->AdhesiveBind)
        Row(b, "ES_AdhesiveBind", 0, s->bMusenToji != 0);
    if (poster)
        Row(b, "ES_PosterMarginLine", 1, s->nPosterMarginLine != 0);
    if (m->Engine2in1)
        PutList(Row(b, "ES_Combination", 0, s->bLayout != 0), 0, m->CombinationList, s->nLayoutMode);
    Row(b, "ES_Rotate180", 0, s->bRotate180 != 0);
    Row(b, "ES_SaveBlankPaper", 0, s->bStopBlankPaper != 0);
    if (m->Chapter) {
        Row(b, "ES_Chapter", 0, s->bChapterMode != 0);
        if (EsShowRow *text = Row(b, "ES_ChapterText", 1))
            AnsiText(s->szChapterPage, sizeof s->szChapterPage, text->szValue[0]);
    }
    // Duplex, booklet and binding names come from the layout tables, not from the model's lists,
    // and are written straight into the cell.
    if (EsShowRow *duplex = Row(b, "ES_DoubleSides", 0))
        GetLayoutOptionName(LAYOUT_TABLE_DUPLEX, s->nDuplex, duplex->szValue[0], ES_SHOW_TEXT_UNITS);
    // The booklet rows need both the capability and booklet chosen as the duplex mode; the names
    // of the binding order depend on the page orientation.
    if (m->BookletPrint && s->nDuplex == LAYOUT_DUPLEX_BOOKLET) {
        if (EsShowRow *order = Row(b, "ES_BookletBinding", 1))
            GetLayoutOptionName(LayoutBookletTableForOrientation(s->nOrientation), s->nBookletOrder, order->szValue[0],
                                ES_SHOW_TEXT_UNITS);
        Row(b, "ES_BookletBorder", 1, s->bBookletBorder != 0);
    }
    if (m->BindingEdge) {
        // The names of the binding edges depend on the orientation of the finished sheet, which
        // N-up can change, so the sheet's orientation is asked for and not read from nOrientation.
        // A negative table number means no names apply, and the row is left out.
        INT table = LayoutBindingTableForSheet(GetNupSheetOrientation(s));
        EsShowRow *binding = table >= 0 ? Row(b, "ES_BindingEdge", 0) : NULL;
        if (binding)
            GetLayoutOptionName(table, s->nBinding, binding->szValue[0], ES_SHOW_TEXT_UNITS);
    } else {
        PutList(Row(b, "ES_BindingEdge", 0), 0, m->BindingEdgeMfpList, s->nBinding);
    }
    if (m->BindingShift) {
        Row(b, "ES_BindingShift", 0, s->bBinding != 0);
        PutKey(Row(b, "ES_BindShift_Mode", 1), 0, s->nBindingMode ? "ES_BindShift_Auto" : "ES_BindShift_Parallel");
        BOOL inch = s->byBindingUnit != 0;
        PutKey(Row(b, "ES_BindShift_Unit", 1), 0, inch ? "ES_BindShift_Inch" : "ES_BindShift_MM");
        // Both rows are added before either is filled. That works because the second is at most
        // the 18th row of this tab, so adding it cannot move the first block of 32.
        EsShowRow *front = Row(b, "ES_BindShift_Front", 1), *back = Row(b, "ES_BindShift_Back", 1);
        if (inch) {
            // Inches are stored in hundredths, so 25 shows as "0.25"; millimetres are whole
            // numbers and need no decimals.
            PutDecimal(front, s->nBindingUp_Inch, 2);
            PutDecimal(back, s->nBindingDown_Inch, 2);
        } else {
            PutNumber(front, 0, L"%d", s->nBindingUp);
            PutNumber(back, 0, L"%d", s->nBindingDown);
        }
        Row(b, "ES_BindShift_Same", 1, s->bBindingSame != 0);
    }
    if (m->ImageShift) {
        Row(b, "ES_ImageShift", 0, s->bImgShift != 0);
        if (m->ImageShift_SwitchSetup)
            PutKey(Row(b, "ES_ImgShiftMFP_Setup", 1), 0,
                   s->nImgShiftSetting ? "ES_ImgShiftMFP_Printer" : "ES_ImgShiftMFP_Driver");
        // When the shift is set up at the printer, the driver's own unit and distances do not
        // apply, so their rows are left out.
        if (!s->nImgShiftSetting) {
            BOOL inch = s->byImageShiftUnit != 0;
            PutKey(Row(b, "ES_ImgShiftMFP_Unit", 1), 0, inch ? "ES_ImgShiftMFP_Inch" : "ES_ImgShiftMFP_MM");
            ImageShiftSide front, back;
            memcpy(&front, &s->ImgShiftFronSide, sizeof front);
            memcpy(&back, &s->ImgShiftBackSide, sizeof back);
            Row(b, "ES_ImgShiftMFP_Front", 1);
            ImageShiftSideRows(b, front, FALSE, inch);
            // With the back side set to automatic its distances are not listed; the switch row
            // below still shows that state.
            if (!s->bImgShiftBackAuto) {
                Row(b, "ES_ImgShiftMFP_Back", 1);
                ImageShiftSideRows(b, back, TRUE, inch);
            }
            Row(b, "ES_ImgShiftMFP_Auto", 1, s->bImgShiftBackAuto != 0);
        }
    }
    if (m->PrintPosition) {
        static const LPCSTR kPositions[] = {"ES_PrnPos_TopEdge", "ES_PrnPos_Center", "ES_PrnPos_BackEdge"};
        EsShowRow *row = Row(b, "ES_PrintPositionSetting", 0);
        // Keeps the index inside the three names; a value of 3 or more leaves the row without a
        // text.
        if (s->nPrintPosition < 3)
            PutKey(row, 0, kPositions[s->nPrintPosition]);
    }
}

// ---- tab 3 ----

void FinisherTab(Builder &b)
{
    const OEMDEV *s = b.s;
    const ModelInfo *m = b.m;
    // For the rows here that have both a switch and a list, the chosen mode is shown even while
    // the switch is off, so a value in the cell does not mean the function is active; the check
    // image tells that.
    if (m->Staple)
        PutList(Row(b, "ES_Staple", 0, s->bStaple != 0), 0, m->StapleList, s->nStapleMode);
    if (m->HolePunch)
        PutList(Row(b, "ES_HolePunch", 0, s->bPunch != 0), 0, m->HolePunchList, s->nPunchNum);
    if (m->Folding)
        PutList(Row(b, "ES_Folding", 0, s->bFolding != 0), 0, m->FoldingList, s->nFoldingMode);
    if (m->CenterStaple)
        Row(b, "ES_CenterStaple", 0, s->bCenterStapleFold != 0);
    if (m->CenterErase)
        Row(b, "ES_CenterErase", 0, s->bCenterErase != 0);
    if (m->Trim)
        Row(b, "ES_Trim", 0, s->bTrim != 0);
    if (m->DivideOutput) {
        Row(b, "ES_DivideOutput", 0, s->bPageLoop != 0);
        // The page count is a sub-row of its own and is listed whether or not the division is
        // switched on.
        PutNumber(Row(b, "ES_DivideFinish", 1), 0, L"%d", s->nPageLoopNum);
    }
    if (m->OutputTray)
        PutList(Row(b, "ES_OutputTray", 0), 0, m->OutputTrayList, s->nOutBin);
    if (m->OutputOrder)
        PutList(Row(b, "ES_OutputOrder", 0), 0, m->OutputOrderList, s->nOutputMode);
    if (m->PaperArrangement)
        PutList(Row(b, "ES_PaperArrangement", 0), 0, m->PaperArrangementList, s->bPaperArrangement);
    if (m->PileMode)
        Row(b, "ES_PileMode", 0, s->bPileMode != 0);
    if (m->Tandem)
        Row(b, "ES_Tandem", 0, s->bTandem != 0);
}

// ---- tab 4 ----

// The name of per-page list n (1 to 10): the document's, else the list table's default name.
void PerPageListName(Builder &b, INT32 n, LPWSTR out)
{
    // n must be 1 to 10, because it is used as index n - 1 without a check here. Callers test a
    // stored number first.
    out[0] = 0;
    const SettingsDocData *doc = b.src->doc;
    if (doc && doc->pInterSheet[n - 1]) {
        // The buffer has one character more than the stored field and starts zeroed, so a name
        // that fills the whole field still ends properly.
        WCHAR name[INTER_SHEET_NAME_CHARS + 1] = {};
        memcpy(name, doc->pInterSheet[n - 1]->InterSheetListName, sizeof doc->pInterSheet[n - 1]->InterSheetListName);
        if (name[0]) {
            lstrcpynW(out, name, ES_SHOW_TEXT_UNITS);
            return;
        }
    }
    // Reached when there is no document, no record for the list, or an empty name in the record.
    TableName("PerPageListTable", n, out);
}

void CoverTab(Builder &b)
{
    const OEMDEV *s = b.s;
    const ModelInfo *m = b.m;
    // Whether the model can print on the cover decides which table gives the mode's meaning. The
    // same nFrontCoverMode can have a different name in each table, so the table and the
    // capability must be chosen together; the back cover follows the same pattern.
    PutTable(Row(b, "ES_FrontCover", 0, s->bFrontCover != 0), 0, m->FCoverPrint ? "FrontCover_op" : "FrontCover_PJL",
             s->nFrontCoverMode);
    PutList(Row(b, "ES_FCoverTray", 1), 0, m->FCoverTrayList, s->nFrontCoverTray);
    PutTable(Row(b, "ES_BackCover", 0, s->bBackCover != 0), 0, m->BCoverPrint ? "BackCover_op" : "BackCover_PJL",
             s->nBackCoverMode);
    PutList(Row(b, "ES_BCoverTray", 1), 0, m->BCoverTrayList, s->nBackCoverTray);
    if (m->PICover) {
        PutList(Row(b, "ES_PIFrontCover", 0, s->CoverMFP.bPIFCover != 0), 0, m->PIFrontCoverList,
                s->CoverMFP.nPIFCoverTray);
        PutList(Row(b, "ES_PIBackCover", 0, s->CoverMFP.bPIBCover != 0), 0, m->PIBackCoverList,
                s->CoverMFP.nPIBCoverTray);
    }
    if (m->PerPageSetting) {
        EsShowRow *row = Row(b, "ES_PerPageSetting", 0, s->CoverMFP.bUsePerPageSet != 0);
        INT32 chosen = s->CoverMFP.nPerPageList;
        // A list number from a damaged document names no list.
        if (row && chosen >= 1 && chosen <= ES_SHOW_PER_PAGE_LISTS)
            PerPageListName(b, chosen, row->szValue[0]);
        // Lists all the per-page lists, not just the chosen one. The name is the row's own label
        // here, so it is built before the row is added.
        for (INT32 n = 1; n <= ES_SHOW_PER_PAGE_LISTS; n++) {
            WCHAR name[ES_SHOW_TEXT_UNITS];
            PerPageListName(b, n, name);
            EsShowRow *list = Add(b, name, 1, ES_SHOW_IMAGE_NONE);
            const SettingsDocData *doc = b.src->doc;
            // A list counts as having data when its record exists and its page number count is not
            // zero; without a document all of them show as having none.
            BOOL data = doc && doc->pInterSheet[n - 1] && doc->pInterSheet[n - 1]->ISPerPageNum;
            PutKey(list, 0, data ? "ES_PerPage_WidthData" : "ES_PerPage_NoData");
        }
    }
    if (m->OHP_Interleave) {
        PutList(Row(b, "ES_OHP_Interleave", 0, s->bOHP != 0), 0, m->OHPInterleaveList, s->nOHPMode);
        PutList(Row(b, "ES_OHPIntTray", 1), 0, m->OHPIntTrayList, s->nOHPTray);
    }
}

// ---- tab 5 ----

// The text of a watermark record that an order entry names, from the list of its scope.
BOOL OrderRecordText(const SettingsDocData *doc, const WMOrder &entry, LPWSTR out)
{
    // bPublic chooses both the list and its count; taking one from each scope would run past the
    // end of the shorter list.
    const WMInfo *list = entry.bPublic ? doc->pWmPublic : doc->pWmPrivate;
    DWORD count = entry.bPublic ? doc->nWmPublic : doc->nWmPrivate;
    for (DWORD i = 0; list && i < count; i++) {
        // Works on a copy, as the comparison and the text are then read from an aligned record.
        WMInfo record;
        memcpy(&record, &list[i], sizeof record);
        if (WmOrderEntryMatches(&entry, &record)) {
            PackedText(record.szWmkStr, sizeof record.szWmkStr, out);
            return TRUE;
        }
    }
    return FALSE;
}

// Gives the three texts of a form row: name, form and location. The model's overlay dialog type
// decides whether the row holds a file path or a form on the device. All three are emptied first,
// so a text that cannot be found stays empty; location is never filled for a file.
void FormRowTexts(Builder &b, const OvlFormRow &row, LPWSTR name, LPWSTR form, LPWSTR location)
{
    name[0] = form[0] = location[0] = 0;
    if (b.m->Overlay_DlgType) {
        // One extra zeroed character ends a path that fills the whole stored field.
        WCHAR path[FORM_ROW_PATH_CHARS + 1] = {};
        memcpy(path, row.szPath, sizeof row.szPath);
        LPCWSTR base = path;
        // base moves past each separator, so the last one wins: "C:\forms\a.frm" gives "a.frm". A
        // path without a separator is kept whole.
        for (LPCWSTR p = path; *p; p++)
            if (*p == L'\\' || *p == L'/')
                base = p + 1;
        lstrcpynW(name, base, ES_SHOW_TEXT_UNITS);
        // The form's name is stored in the file itself, so listing the rows opens each such file.
        // One that cannot be opened still shows its file name, with an empty form name.
        HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h != INVALID_HANDLE_VALUE) {
            FormFileHeader header;
            if (ReadFormHeaderHere(h, &header)) {
                // The wide name is preferred; when its first character is zero, the ANSI name is
                // used instead.
                WCHAR first;
                memcpy(&first, header.szFormNameW, sizeof first);
                if (first)
                    PackedText(header.szFormNameW, sizeof header.szFormNameW, form);
                else
                    AnsiText(header.szFormName, sizeof header.szFormName, form);
            }
            CloseHandle(h);
        }
    } else {
        AnsiText(row.device.szFname, sizeof row.device.szFname, name);
        AnsiText(row.device.szFormName, sizeof row.device.szFormName, form);
        ListName(b.m->OvlFormLocationList, row.device.nNumber, location);
    }
}

// A date or time format's display name without its first and last character (the sample's
// quotes around the pattern).
void FormatName(LPCSTR table, INT32 id, LPWSTR out)
{
    WCHAR name[ES_SHOW_TEXT_UNITS] = {};
    out[0] = 0;
    if (!TableName(table, id, name))
        return;
    // lstrcpynW counts the terminator, so n - 1 copies n - 2 characters. A 7-character name with
    // quotes around "yy/mm" is read from index 1 with a limit of 6, which yields the 5 characters
    // between the quotes. Names shorter than 2 give an empty text.
    int n = lstrlenW(name);
    if (n >= 2)
        lstrcpynW(out, name + 1, n - 1);
}

// "date" or "date time" of a stamp's formats.
void PutDateTime(EsShowRow *row, WORD date, BOOL withTime, WORD time)
{
    if (!row)
        return;
    WCHAR d[ES_SHOW_TEXT_UNITS], t[ES_SHOW_TEXT_UNITS];
    FormatName("DateFormat", date, d);
    lstrcpynW(row->szValue[0], d, ES_SHOW_TEXT_UNITS);
    if (withTime) {
        FormatName("TimeFormat", time, t);
        int used = lstrlenW(row->szValue[0]);
        // The space and the time are added only while there is room for the space and a
        // terminator. The remaining size passed on is what is left after the date and the space,
        // so a long time is cut, not written past the cell.
        if (used < ES_SHOW_TEXT_UNITS - 1) {
            row->szValue[0][used] = L' ';
            lstrcpynW(row->szValue[0] + used + 1, t, ES_SHOW_TEXT_UNITS - used - 1);
        }
    }
}

// The copy-protect string or pattern that the settings choose, named as its combo names it: an
// item the device registered shows with a "*" in front.
void PutCopyProtectRow(EsShowRow *row, LPCSTR table, BOOL (*chosen)(const CpePatternRow *, const OEMDEV *),
                       const OEMDEV *s)
{
    // Asks the chosen predicate about one table row after another and takes the first match. The
    // table ends at a null row or an empty keyword; with no match the cell stays empty. A null
    // output row skips the search.
    for (DWORD i = 0; row; i++) {
        const CpePatternRow *r = CpeTableRow(table, i);
        if (!r || !r->szKeyword[0])
            return;
        if (chosen(r, s)) {
            CpeRowText(r, row->szValue[0], ES_SHOW_TEXT_UNITS);
            return;
        }
    }
}

// The switch rows for string, date, serial and other items all sit under the print item heading.
// Further down, the composite method decides which of two groups of detail rows follows.
void CopyProtectRows(Builder &b)
{
    const OEMDEV *s = b.s;
    Row(b, "ES_CopyProtect", 0, s->bCopyProtect != 0);
    Row(b, "ES_CPE_PrintItem", 1);
    PutCopyProtectRow(Row(b, "ES_CPE_String", 3, s->bStamp != 0), CPE_STRING_TABLE, CpeStringRowChosen, s);
    LONG withTime;
    WORD date, time;
    // The three fields are copied out byte by byte, so reading them does not depend on how the
    // record is aligned.
    memcpy(&date, &s->CP_DateTime.wDateFormat, sizeof date);
    memcpy(&withTime, &s->CP_DateTime.bTimeFormat, sizeof withTime);
    memcpy(&time, &s->CP_DateTime.wTimeFormat, sizeof time);
    PutDateTime(Row(b, "ES_CPE_DateTime", 3, s->bTimeDate != 0), date, withTime != 0, time);
    Row(b, "ES_CPE_SerialNumber", 3, s->bSerialNo != 0);
    if (b.m->CopyProtect_DlgType == 1) {
        EsShowRow *number = Row(b, "ES_CPE_DistributionNumber", 3, s->bDistributionNumber != 0);
        PutKey(number, 0, "ES_CPE_StartNumber");
        // The first value column holds the words for the start number and the second the number.
        // bDigit picks plain digits over eight with leading zeros: 12 shows as "12" or "00000012".
        PutNumber(number, 1, s->bDigit ? L"%d" : L"%08d", (INT32)s->dwStartNumber);
        Row(b, "ES_CPE_JobNumber", 3, s->bJobNumber != 0);
    }
    PutTable(Row(b, "ES_CPE_TextSize", 3), 0, "CPE_TextSize", s->nPatternSize);
    PutTable(Row(b, "ES_CPE_TextAngle", 3), 0, "CPE_TextAngle", s->nAngle);
    PutTable(Row(b, "ES_CPE_CompositeMethod", 1), 0, "CPE_CompositeMethod", s->bCompositeMethod);
    // Zero means the stamp composition, with placement, colour and density; any other value brings
    // the effect, pattern and contrast rows. Settings of the other group stay in the record but
    // are not listed.
    if (s->bCompositeMethod) {
        Row(b, "ES_CPE_CopyProtect", 3);
        PutTable(Row(b, "ES_CPE_CP_Effect", 3), 0, "CPE_CP_Effect", s->nPattern);
        PutTable(Row(b, "ES_CPE_CP_Placement", 3), 0, "CPE_CP_Placement", s->nCPE_CP_Placement);
        PutCopyProtectRow(Row(b, "ES_CPE_CP_Pattern", 3), CPE_PATTERN_TABLE, CpePatternRowChosen, s);
        PutTable(Row(b, "ES_CPE_CP_Color", 3), 0, "CPE_CP_Color", s->nCPE_CP_Color);
        PutNumber(Row(b, "ES_CPE_CP_Density", 3), 0, L"%d", s->nCPE_CP_Density);
        PutNumber(Row(b, "ES_CPE_CP_Contrast", 3), 0, L"%d", s->nCPE_CP_Contrast);
    } else {
        Row(b, "ES_CPE_Stamp", 3);
        PutTable(Row(b, "ES_CPE_SS_Placement", 3), 0, "CPE_SS_Placement", s->nCPE_SS_Placement);
        PutTable(Row(b, "ES_CPE_SS_Color", 3), 0, "CPE_SS_Color", s->nCPE_SS_Color);
        PutNumber(Row(b, "ES_CPE_SS_Density", 3), 0, L"%d", s->nCPE_SS_Density);
    }
}

// Date and page number rows. Models with the full form also list the date format, colours and
// positions; the others show just the switches, page ranges and start numbers.
void DateTimePageRows(Builder &b)
{
    const OEMDEV *s = b.s;
    BOOL full = IsDateTimePageFullForm(b.m);
    Row(b, "ES_DPE_DateTime", 0, s->DateTimePageNo.bDateTime != 0);
    if (full) {
        LONG withTime;
        WORD date, time;
        memcpy(&date, &s->DPE_DateTime.wDateFormat, sizeof date);
        memcpy(&withTime, &s->DPE_DateTime.bTimeFormat, sizeof withTime);
        memcpy(&time, &s->DPE_DateTime.wTimeFormat, sizeof time);
        PutDateTime(Row(b, "ES_DPE_DateTimeFormat", 1), date, withTime != 0, time);
    }
    PutTable(Row(b, "ES_DPE_DateTimePagetoPrint", 1), 0, "DPE_DateTimePagetoPrint", s->DateTimePageNo.nDT_PagetoPrint);
    if (full) {
        PutTable(Row(b, "ES_DPE_DateTimeColor", 1), 0, "DPE_DateTimeColor", s->DateTimePageNo.nDT_Color);
        PutTable(Row(b, "ES_DPE_DateTimePosition", 1), 0, "DPE_DateTimePosition", s->DateTimePageNo.nDT_Position);
    }
    Row(b, "ES_DPE_PageNumber", 0, s->DateTimePageNo.bPageNo != 0);
    PutNumber(Row(b, "ES_DPE_PageNumStartPage", 1), 0, L"%d", s->DateTimePageNo.nPN_StartPage);
    PutNumber(Row(b, "ES_DPE_PageNumStartNum", 1), 0, L"%d", s->DateTimePageNo.nPN_StartNum);
    PutTable(Row(b, "ES_DPE_PageNumPrintCover", 1, s->DateTimePageNo.bPN_PrintCoverCK != 0), 0, "DPE_PageNumPrintCover",
             s->DateTimePageNo.nPN_PrintCover);
    if (full) {
        PutTable(Row(b, "ES_DPE_PageNumColor", 1), 0, "DPE_PageNumColor", s->DateTimePageNo.nPN_PrintNumColor);
        PutTable(Row(b, "ES_DPE_PageNumPosition", 1), 0, "DPE_PageNumPosition", s->DateTimePageNo.nPN_PrintNumPos);
    }
}

// Watermark, overlay, numbering, copy protection and date rows for the current settings, followed
// by the document's complete watermark and form lists when there is document data.
void WatermarkTab(Builder &b)
{
    const OEMDEV *s = b.s;
    const ModelInfo *m = b.m;
    const SettingsDocData *doc = b.src->doc;
    WMInfo wm;
    // A local copy, so the many fields below are read from an aligned record.
    memcpy(&wm, &s->WmkInfo, sizeof wm);
    EsShowRow *row = Row(b, "ES_Watermark", 0, s->bWmk != 0);
    if (row) {
        // With the watermark on, its title comes from the settings themselves. With it off, the
        // name at the selected list position is shown, once the position has been checked against
        // the document's list.
        if (s->bWmk)
            PackedText(wm.szWmkTitle, sizeof wm.szWmkTitle, row->szValue[0]);
        else if (doc && doc->pWmOrder && s->wWmkListPos < doc->nWmOrder)
            PackedText(doc->pWmOrder[s->wWmkListPos].szName, sizeof doc->pWmOrder[0].szName, row->szValue[0]);
    }
    if (s->bWmk) {
        if (EsShowRow *text = Row(b, "ES_WM_String", 1))
            PackedText(wm.szWmkStr, sizeof wm.szWmkStr, text->szValue[0]);
        if (EsShowRow *font = Row(b, "ES_WM_Font", 1))
            PackedText(wm.szFontName, sizeof wm.szFontName, font->szValue[0]);
        PutTable(Row(b, "ES_WM_Style", 1), 0, "WM_Style", wm.nStyle);
        PutTable(Row(b, "ES_WM_Color", 1), 0, "WM_Color", (INT32)wm.crColor);
        PutNumber(Row(b, "ES_WM_Size", 1), 0, L"%d", wm.wSize);
        PutTable(Row(b, "ES_WM_Box", 1), 0, "WM_Box", wm.wFrame);
        Row(b, "ES_WM_Position", 1);
        PutNumber(Row(b, "ES_WM_Pos_X", 2), 0, L"%d", wm.ptWmkPos.x);
        PutNumber(Row(b, "ES_WM_Pos_Y", 2), 0, L"%d", wm.ptWmkPos.y);
        PutNumber(Row(b, "ES_WM_Angle", 1), 0, L"%d", wm.nAngle);
        Row(b, "ES_WM_Transparent", 1, wm.bBkGrnd != 0);
        Row(b, "ES_WM_FirstPage", 1, wm.bFstPg != 0);
        Row(b, "ES_WM_Repeat", 1, wm.bMultiStamp != 0);
    }
    if (m->Overlay && m->Overlay_DlgType)
        Row(b, "ES_Ovl_Create", 0, s->bCreateForm != 0);
    if (m->Overlay) {
        EsShowRow *ovl = Row(b, "ES_Overlay", 0, s->bOverlay != 0);
        // nFormListPos is tested for a negative value before the cast, because as a DWORD a
        // negative one would turn into a very large number. The name is looked up just when the
        // overlay is on.
        if (ovl && s->bOverlay && doc && s->nFormListPos >= 0 && (DWORD)s->nFormListPos < doc->nFormRows) {
            WCHAR name[ES_SHOW_TEXT_UNITS], form[ES_SHOW_TEXT_UNITS], location[ES_SHOW_TEXT_UNITS];
            FormRowTexts(b, doc->pFormRows[s->nFormListPos], name, form, location);
            if (m->Overlay_DlgType)
                StringCchPrintfW(ovl->szValue[0], ES_SHOW_TEXT_UNITS, form[0] ? L"%s (%s)" : L"%s", name, form);
            else if (form[0])
                StringCchPrintfW(ovl->szValue[0], ES_SHOW_TEXT_UNITS, L"%s (%s) %s", name, form, location);
            else
                StringCchPrintfW(ovl->szValue[0], ES_SHOW_TEXT_UNITS, L"%s %s", name, location);
        }
        if (m->Overlay_DlgType) {
            PutTable(Row(b, "ES_Ovl_Pages", 1), 0, "Ovl_Pages", s->nOverlay);
            PutTable(Row(b, "ES_Ovl_Placement", 1), 0, "Ovl_Placement", s->nFormLaying);
        }
    }
    if (m->HeaderFooterNumber_Num) {
        Row(b, "ES_Numbering", 0, s->bNumbering != 0);
        if (m->NumberDlg_Type)
            PutTable(Row(b, "ES_NME_Type", 2), 0, "NME_Type", s->nNumberingType);
        PutTable(Row(b, "ES_NME_PagetoPrint", 2), 0, "NME_PagetoPrint", s->nNumberingMode);
        PutNumber(Row(b, "ES_NME_StartNumber", 2), 0, L"%d", s->nNumberingStartNum);
        if (m->NumberDlg_Color)
            PutTable(Row(b, "ES_NME_Color", 2), 0, "NME_Color", s->nNumberingColor);
    }
    if (m->CopyProtect)
        CopyProtectRows(b);
    if (m->DateTimePage)
        DateTimePageRows(b);
    // The lists belong to the document, not to the settings, so without document data the
    // separators and headings are left out too.
    if (doc) {
        Separator(b);
        Row(b, "ES_WMList", 0);
        for (DWORD i = 0; doc->pWmOrder && i < doc->nWmOrder; i++) {
            WMOrder entry;
            memcpy(&entry, &doc->pWmOrder[i], sizeof entry);
            WCHAR title[ES_SHOW_TEXT_UNITS];
            PackedText(entry.szName, sizeof entry.szName, title);
            EsShowRow *wmRow = Add(b, title, 1, ES_SHOW_IMAGE_NONE);
            if (wmRow) {
                // The row's label is the title from the order entry and its value the watermark
                // text from the matching record. If no record matches, the value stays empty and
                // the title is still listed.
                OrderRecordText(doc, entry, wmRow->szValue[0]);
                if (entry.bPublic)
                    PutKey(wmRow, 1, "ES_WM_Sharing");
            }
        }
        Separator(b);
        Row(b, "ES_OvlList", 0);
        for (DWORD i = 0; doc->pFormRows && i < doc->nFormRows; i++) {
            WCHAR name[ES_SHOW_TEXT_UNITS], form[ES_SHOW_TEXT_UNITS], location[ES_SHOW_TEXT_UNITS];
            FormRowTexts(b, doc->pFormRows[i], name, form, location);
            EsShowRow *formRow = Add(b, name, 1, ES_SHOW_IMAGE_NONE);
            // FormRowTexts runs before Add because its first text is the row's label; the other
            // two go into the value columns, and Put ignores a row that could not be added.
            Put(formRow, 0, form);
            Put(formRow, 1, location);
        }
    }
}

// ---- tab 6 ----

// The groups of one colour adjustment block, `indent` the groups' level.
void AdjustBlockRows(Builder &b, const ColorAdjustBlock &block, INT32 indent)
{
    // Writes three headings with their values one level deeper. The caller chooses the level: 1
    // for a block that covers all objects, 2 under an object's own heading.
    Row(b, "ES_ColAdj_ColMatching", indent);
    PutTable(Row(b, "ES_ColAdj_ColorMatchType", indent + 1), 0, "ColAdj_ColorMatchType", block.Match.nType);
    PutNumber(Row(b, "ES_ColAdj_Brightness", indent + 1), 0, L"%d", block.Match.nBrightness);
    PutNumber(Row(b, "ES_ColAdj_Contrast", indent + 1), 0, L"%d", block.Match.nContrast);
    PutNumber(Row(b, "ES_ColAdj_Saturation", indent + 1), 0, L"%d", block.Match.nSaturation);
    Row(b, "ES_ColAdj_ColBalance", indent);
    PutNumber(Row(b, "ES_ColAdj_Yellow", indent + 1), 0, L"%d", block.Balance.nYellow);
    PutNumber(Row(b, "ES_ColAdj_Magenta", indent + 1), 0, L"%d", block.Balance.nMagenta);
    PutNumber(Row(b, "ES_ColAdj_Cyan", indent + 1), 0, L"%d", block.Balance.nCyan);
    PutNumber(Row(b, "ES_ColAdj_Black", indent + 1), 0, L"%d", block.Balance.nBlack);
    Row(b, "ES_ColAdj_ColOther", indent);
    PutTable(Row(b, "ES_ColAdj_PureBlack", indent + 1), 0, "ColAdj_PureBlack", block.Others.nPureBlack);
    PutTable(Row(b, "ES_ColAdj_Screen", indent + 1), 0, "ColAdj_Screen", block.Others.nScreen);
    PutTable(Row(b, "ES_ColAdj_Smoothing", indent + 1), 0, "ColAdj_Smoothing", block.Others.nSmoothing);
}

// Shows either one block for the whole page or separate settings for text, photo and figure,
// depending on nMatchSettings.
void ColorAdjustRows(Builder &b)
{
    const OEMDEV *s = b.s;
    BYTE each = s->ColorAdjustMFP.nMatchSettings;
    EsShowRow *row = Row(b, "ES_ColorAdjustment", 0);
    // 0 stands for all objects and 1 for each object. Any other value gives the heading alone: no
    // text here and no rows below.
    if (each <= 1)
        PutKey(row, 0, each ? "ES_ColAdj_EachObject" : "ES_ColAdj_AllObject");
    ColorAdjustBlock block;
    if (each == 0) {
        memcpy(&block, &s->ColorAdjustMFP.All, sizeof block);
        AdjustBlockRows(b, block, 1);
        return;
    }
    if (each != 1)
        return;
    // The object table sets which groups appear and in what order; an id other than 0, 1 or 2 is
    // passed over.
    const OptionTable *objects = FindOptionTable("ColAdj_EachObject_op");
    for (DWORD i = 0; objects && objects->entries && i < objects->capacity; i++) {
        const BYTE *e = OptionTableEntry(objects, i);
        if (!e[offsetof(OptionEntry, szKeyword)])
            break;
        switch (OptionEntryId(e)) {
        case 0:
            Row(b, "ES_CM_ObjectText", 1);
            memcpy(&block, &s->ColorAdjustMFP.EachText, sizeof block);
            AdjustBlockRows(b, block, 2);
            break;
        case 1:
            Row(b, "ES_CM_ObjectPhoto", 1);
            memcpy(&block, &s->ColorAdjustMFP.EachPhoto, sizeof block);
            AdjustBlockRows(b, block, 2);
            break;
        // Figures have no adjustment block of their own, just two choices of how they are matched
        // and screened.
        case 2:
            Row(b, "ES_CM_ObjectFigure", 1);
            PutTable(Row(b, "ES_ColAdj_MatchBalance", 2), 0, "ColAdj_MatchBalance", s->ColorAdjustMFP.EachEtc.nMatchBalance);
            PutTable(Row(b, "ES_ColAdj_ScreenSmooth", 2), 0, "ColAdj_ScreenSmooth", s->ColorAdjustMFP.EachEtc.nScreenSmooth);
            break;
        }
    }
}

// The graphics rows of the fourth colour setting dialog; a destination profile on the printer
// (values above 127) is named with its profile and place.
void GraphicsRows(Builder &b)
{
    const OEMDEV *s = b.s;
    Row(b, "ES_Graphics", 1);
    PutTable(Row(b, "ES_Graph_RGBProf", 2), 0, "Graph_RGBProf", s->nGraphicsRGBColor);
    PutTable(Row(b, "ES_Graph_RGBColorMatch", 2), 0, "Graph_RGBColorMatch", s->ColorGraphics.nColorChg);
    PutTable(Row(b, "ES_Graph_RGBGray", 2), 0, "Graph_RGBGray", s->ColorGraphics.nMkBlack);
    EsShowRow *dest = Row(b, "ES_Graph_Destination", 2);
    // Profiles up to 127 are ids in the built-in table. Above that the name comes from the
    // GraphDestSc record, as download name, profile name in brackets if there is one, and place.
    if (dest && s->nGraphDestColor > 127) {
        // place starts out empty because ListName writes nothing when the id is not in the list,
        // and the text is printed either way.
        WCHAR download[ES_SHOW_TEXT_UNITS], profile[ES_SHOW_TEXT_UNITS], place[ES_SHOW_TEXT_UNITS] = {};
        PackedText(s->GraphDestSc.szDownloadName, sizeof s->GraphDestSc.szDownloadName, download);
        PackedText(s->GraphDestSc.szProfileName, sizeof s->GraphDestSc.szProfileName, profile);
        DWORD where;
        memcpy(&where, &s->GraphDestSc.dwSrcType, sizeof where);
        ListName(b.m->ProfLocationList, (INT32)where, place);
        if (profile[0])
            StringCchPrintfW(dest->szValue[0], ES_SHOW_TEXT_UNITS, L"%s (%s) %s", download, profile, place);
        else
            StringCchPrintfW(dest->szValue[0], ES_SHOW_TEXT_UNITS, L"%s %s", download, place);
    } else {
        PutTable(dest, 0, "Graph_Destination", s->nGraphDestColor);
    }
    PutTable(Row(b, "ES_Graph_Halftone", 2), 0, "Graph_Halftone", s->ColorGraphics.nScreen);
    Row(b, "ES_Text_Edge", 2, s->byGraphEdge != 0);
}

// The object rows of the custom colour setting: profile, colour match, gray and halftone of
// image and text by the model's colour setting dialog, and how graphics are matched.
void CustomColorRows(Builder &b)
{
    const OEMDEV *s = b.s;
    DWORD type = b.m->Dlg_ColorSetting;
    // Types 2 and 5 have one RGB profile for all objects, and for type 5 that is the only row. The
    // others that show profiles list them per object.
    if (type == 2 || type == 5)
        PutTable(Row(b, "ES_RGBProf", 1), 0, "RGBProf", s->nCommonRGBColor);
    if (type == 5)
        return;
    // The flags sort the dialog types by what they offer: 6 has halftone alone, 1, 3 and 4 have
    // all object rows, and 4 also has edge switches and its own graphics group. Type 2 matches
    // none of them, so its image part is colour match and halftone.
    BOOL halftoneOnly = type == 6, full = type == 1 || type == 3 || type == 4, edges = type == 4;
    Row(b, "ES_Image", 1);
    if (full)
        PutTable(Row(b, "ES_Img_RGBProf", 2), 0, "Img_RGBProf", s->nImageRGBColor);
    if (!halftoneOnly)
        PutTable(Row(b, "ES_Img_RGBColorMatch", 2), 0, "Img_RGBColorMatch", s->ColorImage.nColorChg);
    if (full)
        PutTable(Row(b, "ES_Img_RGBGray", 2), 0, "Img_RGBGray", s->ColorImage.nMkBlack);
    PutTable(Row(b, "ES_Img_Halftone", 2), 0, "Img_Halftone", s->ColorImage.nScreen);
    if (edges)
        Row(b, "ES_Img_Edge", 2, s->byImageEdge != 0);
    Row(b, "ES_Text", 1);
    if (full)
        PutTable(Row(b, "ES_Text_RGBProf", 2), 0, "Text_RGBProf", s->nCharRGBColor);
    // Text lists its gray setting wherever colour match is shown, unlike the image part, where
    // gray needs the full form.
    if (!halftoneOnly) {
        PutTable(Row(b, "ES_Text_RGBColorMatch", 2), 0, "Text_RGBColorMatch", s->ColorChar.nColorChg);
        PutTable(Row(b, "ES_Text_RGBGray", 2), 0, "Text_RGBGray", s->ColorChar.nMkBlack);
    }
    PutTable(Row(b, "ES_Text_Halftone", 2), 0, "Text_Halftone", s->ColorChar.nScreen);
    if (edges)
        Row(b, "ES_Text_Edge", 2, s->byTextEdge != 0);
    if (edges) {
        GraphicsRows(b);
        return;
    }
    if (halftoneOnly) {
        Row(b, "ES_Graphics", 1);
        PutTable(Row(b, "ES_Graph_Halftone", 2), 0, "Graph_Halftone", s->ColorGraphics.nScreen);
        return;
    }
    EsShowRow *graphics = Row(b, "ES_Graphics", 1);
    // Where graphics have no settings of their own, they follow the image (1) or the text (0); a
    // larger value shows no text.
    if (s->nColorGraphics <= 1)
        PutKey(graphics, 0, s->nColorGraphics ? "ES_Graph_MatchImage" : "ES_Graph_MatchText");
}

// Colour, resolution, quality switches and font substitution. The custom and ICM detail rows
// depend on the chosen colour setting.
void QualityTab(Builder &b)
{
    const OEMDEV *s = b.s;
    const ModelInfo *m = b.m;
    EsShowRow *color = Row(b, "ES_SelectColor", 0);
    // Two-colour models name the mode from the table, as they can have more modes. The others know
    // 0 and 1 here, and any other mode leaves the value empty.
    if (m->TwoColor) {
        PutTable(color, 0, "SelectColor", s->nColorMode);
        PutTable(Row(b, "ES_TwoColors", 1), 0, "TwoColors", s->nSelectTwoColors);
    } else if (s->nColorMode == 0 || s->nColorMode == 1) {
        PutKey(color, 0, s->nColorMode == 0 ? "ES_FullColor" : "ES_Grayscale");
    }
    if (m->Dlg_ColorAdjust)
        ColorAdjustRows(b);
    PutTable(Row(b, "ES_ColorSetting", 0), 0, "ColorSetting", s->nColorMatch);
    // Colour setting 8 is the custom one and 7 the ICM one; with any other value neither group of
    // details is listed.
    if (s->nColorMatch == 8)
        CustomColorRows(b);
    if (s->nColorMatch == 7) {
        EsShowRow *method = Row(b, "ES_ICM_Method", 1);
        BYTE how = s->ColorICM.nMethod;
        // Methods 1 and 2 are both carried out on the host and share one text. A value outside 1
        // to 4 leaves the row empty.
        if (how == 1 || how == 2)
            PutKey(method, 0, "ES_ICM_Host");
        else if (how == 3)
            PutKey(method, 0, "ES_ICM_Printer");
        else if (how == 4)
            PutKey(method, 0, "ES_ICM_PrinterCalib");
        static const LPCSTR kIntents[] = {"ES_ICM_Graphics", "ES_ICM_Pictures", "ES_ICM_Proof", "ES_ICM_Match"};
        EsShowRow *intent = Row(b, "ES_ICM_Intent", 1);
        // Intents are numbered from 1 while the array starts at 0, so intent 3 reads kIntents[2].
        if (s->ColorICM.nIntent >= 1 && s->ColorICM.nIntent <= 4)
            PutKey(intent, 0, kIntents[s->ColorICM.nIntent - 1]);
    }
    PutList(Row(b, "ES_Resolution", 0), 0, m->ResolutionList, s->byResolution);
    if (m->PatternQuality)
        PutTable(Row(b, "ES_Pattern", 0), 0, "Pattern", s->nColorPattern);
    if (m->ImageCompression)
        PutTable(Row(b, "ES_ImageCompression", 0), 0, "ImageCompression", s->nCompressMode);
    if (m->GlossyMode)
        Row(b, "ES_GlossyMode", 0, s->bGlossyMode != 0);
    if (m->TonerSave)
        Row(b, "ES_TonerSave", 0, s->bTonerSave != 0);
    if (m->Point4Character)
        Row(b, "ES_Point4Character", 0, s->bPoint4Char != 0);
    if (m->DiminBarcode)
        Row(b, "ES_DiminBarcode", 0, s->bDiminBarcode != 0);
    if (m->ColorSeparation)
        Row(b, "ES_ColorSeparation", 0, s->bColorSeparation != 0);
    if (m->EdgeType)
        Row(b, "ES_EdgeType", 0, s->bEdgeType != 0);
    if (m->EdgeType_op)
        PutTable(Row(b, "ES_EdgeType_op", 0), 0, "EdgeType_op", s->nEdgeType);
    Row(b, "ES_FontSetting", 0);
    PutTable(Row(b, "ES_FontDownload", 1), 0, "FontDownload", s->nFontDownLoad);
    // The sense is reversed: nTTFont 0 means that substitution is on.
    Row(b, "ES_FontSubstitute", 1, s->nTTFont == 0);
    Row(b, "ES_FontSubTable", 1);
    // The record holds 27 pairs; a larger count from a damaged document lists no more.
    DWORD pairs = s->SubFontEntryNum < ES_SHOW_SUBSTITUTION_MAX ? s->SubFontEntryNum : ES_SHOW_SUBSTITUTION_MAX;
    for (DWORD i = 0; i < pairs; i++) {
        WCHAR font[ES_SHOW_TEXT_UNITS];
        AnsiText(s->SubTTFontName[i], sizeof s->SubTTFontName[i], font);
        // The left text is the TrueType font and the value the printer font at the same index in
        // the two parallel arrays.
        if (EsShowRow *row = Add(b, font, 2, ES_SHOW_IMAGE_NONE))
            AnsiText(s->SubPrnFontName[i], sizeof s->SubPrnFontName[i], row->szValue[0]);
    }
}

// ---- tab 7 ----

void OtherTab(Builder &b)
{
    Row(b, "ES_OverlayForPPT", 0, b.s->bPPTRmvWhiteBkg != 0);
    if (b.m->RectOutMode)
        Row(b, "ES_RectOutMode", 0, b.s->bRectOutMode != 0);
}

// Every column that holds text in some row gets a line of dashes in each separator row.
void FillSeparatorRows(EsShowRows *rows)
{
    // Index 0 is the row's own text, 1 and 2 are the value columns; hence c + 1 in the second
    // loop. The first pass has to see all rows before any dash is written, so this must run after
    // the tab is complete.
    BOOL used[3] = {};
    for (DWORD i = 0; i < rows->count; i++) {
        const EsShowRow &r = rows->rows[i];
        used[0] |= r.szText[0] != 0;
        used[1] |= r.szValue[0][0] != 0;
        used[2] |= r.szValue[1][0] != 0;
    }
    WCHAR dashes[ES_SHOW_SEPARATOR_DASHES + 1];
    for (int i = 0; i < ES_SHOW_SEPARATOR_DASHES; i++)
        dashes[i] = L'-';
    dashes[ES_SHOW_SEPARATOR_DASHES] = 0;
    for (DWORD i = 0; i < rows->count; i++) {
        EsShowRow &r = rows->rows[i];
        if (!r.bSeparator)
            continue;
        if (used[0])
            lstrcpynW(r.szText, dashes, ES_SHOW_TEXT_UNITS);
        for (int c = 0; c < 2; c++)
            if (used[c + 1])
                lstrcpynW(r.szValue[c], dashes, ES_SHOW_TEXT_UNITS);
    }
}

}  // namespace

// Replaces the loaded names with those of an open file, which stays the caller's to close. The old
// names go first, so after a failure no names of an earlier file remain. A null file is reported
// as not found.
BOOL EsShowSettingLoadFile(PddFile *file)
{
    EsShowSettingFree();
    if (!file) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    LoadWalk walk = {};
    BOOL walked = PddWalkChain(file, ES_SHOW_SECTION, NameRecord, &walk);
    // Out of memory drops all that was gathered. If the walk returns FALSE for another reason, the
    // names read until then are kept and usable, and the caller still gets FALSE.
    if (walk.failed) {
        if (walk.names)
            LocalFree(walk.names);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    s_Names = walk.names;
    s_NameCount = walk.count;
    return walked;
}

// Finds the companion file of the module and loads the names from it. When no path can be made,
// the old names are freed here, so the state is the same as after any other failed load.
BOOL EsShowSettingLoad(HMODULE module)
{
    WCHAR path[PDD_PATH_LEN];
    if (!PddCompanionPath(module, L"TQDRLAVD.ZPD", path)) {
        EsShowSettingFree();
        return FALSE;
    }
    PddFile *file = PddOpen(path);
    // PddOpen's result is passed on unchecked on purpose: the loader handles NULL by freeing the
    // old names and setting the error.
    BOOL loaded = EsShowSettingLoadFile(file);
    if (file)
        PddClose(file);
    return loaded;
}

// May be called repeatedly or before any load, since the pointer and count are reset together.
// Texts obtained from EsShowSettingName must not be used afterwards.
void EsShowSettingFree(void)
{
    if (s_Names)
        LocalFree(s_Names);
    s_Names = NULL;
    s_NameCount = 0;
}

// Searches from the start without regard to case, and the first entry with the key wins. The
// result is never NULL: an unknown or null key gives an empty text. The caller must not free it.
LPCWSTR EsShowSettingName(LPCSTR key)
{
    for (DWORD i = 0; key && i < s_NameCount; i++)
        if (lstrcmpiA(s_Names[i].key, key) == 0)
            return s_Names[i].name;
    return L"";
}

// Copies a label without its accelerator marks, at most cch - 1 characters and a terminator.
// "&File" becomes "File", "A && B" becomes "A & B", and a single "&" at the very end is kept. A
// null text gives an empty one; with cch of 0 nothing is written.
void EsStripAccelerator(LPCWSTR text, LPWSTR out, int cch)
{
    int n = 0;
    for (; text && *text && n < cch - 1; text++) {
        if (*text == L'&' && text[1])
            text++;
        out[n++] = *text;
    }
    if (cch > 0)
        out[n] = 0;
}

// Fills rows with one tab, numbered from 1. The structure must be zeroed before its first use,
// because a capacity and block left from an earlier call are used again. After a failure it may
// hold some rows and still has to be freed with EsFreeShowRows.
BOOL EsBuildShowRows(INT tab, const EsShowSource *source, EsShowRows *rows)
{
    if (!rows || tab < 1 || tab > ES_SHOW_TABS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    rows->count = 0;
    // Having nothing to show is not an error: the list is empty and the call succeeds. The count
    // was reset just before, so rows of the previous tab are gone as well.
    if (!source || !source->settings || !source->model)
        return TRUE;
    Builder b = {rows, source, source->settings, source->model, FALSE};
    switch (tab) {
    case 1: BasicTab(b); break;
    case 2: LayoutTab(b); break;
    case 3: FinisherTab(b); break;
    case 4: CoverTab(b); break;
    case 5: WatermarkTab(b); break;
    case 6: QualityTab(b); break;
    case 7: OtherTab(b); break;
    }
    if (tab == 5 || tab == 6)
        FillSeparatorRows(rows);
    // Checked once here, since the tab functions carry on quietly after a failed Add.
    if (b.failed) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}

// Resets the structure to its zero state after freeing, so a second call does no harm and it can
// be filled again.
void EsFreeShowRows(EsShowRows *rows)
{
    if (rows && rows->rows)
        LocalFree(rows->rows);
    if (rows) {
        rows->rows = NULL;
        rows->count = rows->capacity = 0;
    }
}

// Puts a number into a format text that comes from outside the code, so the text is checked before
// it is used as a format. Exactly one "%d" is allowed, along with any number of "%%": "50%% of %d"
// passes, while "%s", "%5d", a lone "%" at the end or two "%d" give FALSE and leave out untouched.
BOOL EsFillCountFormat(LPCWSTR format, INT32 number, LPWSTR out, DWORD cch)
{
    if (!format || !out || !cch)
        return FALSE;
    int numbers = 0;
    for (LPCWSTR p = format; *p; p++) {
        if (*p != L'%')
            continue;
        if (p[1] == L'%') {
            // Skips the second percent sign, which would otherwise be read as the start of a new
            // item: in "%%d" the d is plain text.
            p++;
        } else if (p[1] == L'd') {
            numbers++;
            p++;
        } else {
            return FALSE;
        }
    }
    // With at most 1000 characters in the format and a number of at most 11, such as -2147483648,
    // the result fits the 1100-character buffer uncut. The caller's smaller buffer may still
    // shorten it below.
    if (numbers != 1 || lstrlenW(format) > 1000)
        return FALSE;
    WCHAR text[1100];
    StringCchPrintfW(text, ARRAYSIZE(text), format, number);
    lstrcpynW(out, text, (int)cch);
    return TRUE;
}
