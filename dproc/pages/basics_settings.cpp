// The Basics page's settings logic: what its store steps write beside the control's own field,
// and the pieces of its handlers that need no window.
#include "basics_settings.h"

#include <string.h>
#include "model_info.h"
#include "paper_extent.h"
#include "paper_geometry.h"
#include "paper_size_list.h"
#include "settings_queries.h"

namespace {

// Writes paper choices into both the private OEMDEV record and the public DEVMODE, and provides
// the copies text, tray media and Default logic without touching a window. A stored paper code is
// followed by its dependent sizes and then by the extent sync, which works on the record and
// copies the result to the public fields. Callers pass a page context or the records themselves,
// and missing ones end a call early.
bool IsCustomPaper(INT32 code) { return code >= PAPER_CODE_CUSTOM_FIRST && code <= PAPER_CODE_CUSTOM_LAST; }
bool IsServerForm(INT32 code) { return (code & PAPER_CODE_FORM) != 0; }

}  // namespace

void SyncPaperExtents(PageContext *context)
{
    SheetWorkArea *work = GetSheetWorkArea(context);
    OEMDEV *oem = GetOEMDevPtr(context);
    DRVDEVMODE *dm = GetPublicDevModePtr(context);
    // All the pieces are needed before anything is written, so a missing or empty list leaves both
    // records as they are.
    if (!work || !oem || !dm || !work->pOutPaperSizeList || !work->cOutPaperSizeList)
        return;
    SyncRecordPaperExtents(oem, work->pOutPaperSizeList, work->cOutPaperSizeList);
    dm->dmPublic.dmPaperLength = oem->sizPaper.cy;
    dm->dmPublic.dmPaperWidth = oem->sizPaper.cx;
}

void SetServerPaperSize(PageContext *context, INT32 code)
{
    SheetWorkArea *work = GetSheetWorkArea(context);
    OEMDEV *oem = GetOEMDevPtr(context);
    if (!work || !oem)
        return;
    // The form bit is tested first, so a code that carries it is never looked up among the custom
    // papers.
    if (IsServerForm(code)) {
        SetServerPaperFromList(oem, code, work->pPaperSizeList, work->cPaperSizeList);
    } else if (IsCustomPaper(code)) {
        const CustomPaperData *custom = (const CustomPaperData *)work->CustomPaperData;
        // Bounded by the array size as well as the stored count, so a count that is too large
        // cannot lead past the entries. The first matching code wins.
        for (int i = 0; i < CUSTOM_PAPER_MAX && i < custom->PaperCount; i++) {
            if (custom->entries[i].nCode != code)
                continue;
            // Custom papers are kept in 0.001 mm.
            oem->sizServerPaper.cx = (SHORT)(custom->entries[i].nWidth / 100);
            // Dividing by 100 gives tenths of a millimetre and drops the remainder: 297000 becomes
            // 2970, and so does 297090.
            oem->sizServerPaper.cy = (SHORT)(custom->entries[i].nLength / 100);
            break;
        }
    }
}

BOOL StoreDocumentPaper(PageContext *context, INT32 code)
{
    OEMDEV *oem = GetOEMDevPtr(context);
    DRVDEVMODE *dm = GetPublicDevModePtr(context);
    if (!oem || !dm) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    oem->nPaperSize = (SHORT)code;
    dm->dmPublic.dmPaperSize = (SHORT)code;
    if (code == PAPER_CODE_USER) {
        dm->dmPublic.dmPaperLength = oem->sizInUserDefPaperMM.cy;
        dm->dmPublic.dmPaperWidth = oem->sizInUserDefPaperMM.cx;
        dm->dmPublic.dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
    } else {
        dm->dmPublic.dmPaperLength = 0;
        dm->dmPublic.dmPaperWidth = 0;
        // Marks the paper code as valid and withdraws length and width in one step, leaving the
        // other field bits unchanged.
        dm->dmPublic.dmFields = (dm->dmPublic.dmFields | DM_PAPERSIZE) & ~(DWORD)(DM_PAPERLENGTH | DM_PAPERWIDTH);
    }
    SetServerPaperSize(context, code);
    // Runs last because it works from the codes and sizes stored above. It may replace the zero
    // length and width with real extents, but the cleared field bits stay cleared.
    SyncPaperExtents(context);
    return TRUE;
}

BOOL StoreOutputPaper(PageContext *context, INT32 code)
{
    OEMDEV *oem = GetOEMDevPtr(context);
    if (!oem) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    oem->nOutPaperSize = (SHORT)code;
    SyncPaperExtents(context);
    return TRUE;
}

BOOL IsCopiesRangeFormat(LPCWSTR format)
{
    if (!format)
        return FALSE;
    // The format goes to wsprintfW with exactly two integers, so anything else must be refused.
    // "[%d...%d]" counts 2 and passes; "%d%%" counts 1 and fails; "%5d" or a lone "%" at the end
    // fails at once.
    int numbers = 0;
    for (LPCWSTR p = format; *p; p++) {
        if (*p != L'%')
            continue;
        if (p[1] == L'%') {
            p++;
        } else if (p[1] == L'd') {
            numbers++;
            p++;
        } else {
            return FALSE;
        }
    }
    return numbers == 2;
}

BOOL FormatCopiesRange(const DispStringEntry *table, INT32 minimum, INT32 maximum, LPWSTR text, int cch)
{
    if (!table || !text || cch <= 0)
        return FALSE;
    const DispStringEntry *found = NULL;
    const size_t keyLen = sizeof COPIES_RANGE_KEY - 1;
    // There is no break, so the last match wins. Only the 11 characters of the key are compared,
    // so a longer key beginning with them matches too.
    for (const DispStringEntry *e = table; e->nCtrlId[0] != 0; e++)
        if (e->nCtrlId[0] == DISP_NO_CONTROL && strncmp(e->szKey, COPIES_RANGE_KEY, keyLen) == 0)
            found = e;
    if (!found)
        return FALSE;
    // The field may be full, without a terminator.
    WCHAR format[DISP_TEXT_UNITS + 1];
    memcpy(format, found->szText, sizeof found->szText);
    format[DISP_TEXT_UNITS] = 0;
    // An empty text has no conversions and so takes this path as well. Limits 1 and 999 then give
    // "[1...999]".
    if (!IsCopiesRangeFormat(format))
        lstrcpynW(format, COPIES_RANGE_DEFAULT, ARRAYSIZE(format));
    // Two numbers of at most 11 characters each into a 47-character format fit the buffer.
    WCHAR out[COPIES_RANGE_UNITS];
    wsprintfW(out, format, minimum, maximum);
    // Cuts the result to cch - 1 characters and always terminates it.
    lstrcpynW(text, out, cch);
    return TRUE;
}

INT32 TrayStoredMedia(const OEMDEV *oem, INT32 tray)
{
    if (!oem || tray == BASICS_TRAY_AUTO)
        return -1;
    INT index = FindTrayIndex(tray, oem);
    // Checked before the index is used: a tray that is not found must not reach the array.
    if (index < 0 || index >= TRAY_INDEX_NONE)
        return -1;
    return oem->PTInfoEach[index].nPaperType2;
}

DWORD CopyBasicsDefaults(OEMDEV *oem, const OEMDEV *defaults, const DEVMODEW *dm, INT32 shownCopies)
{
    if (!oem || !defaults)
        return 0;
    DWORD changed = 0;
// A bit is set only when the field really differed, so the returned mask names exactly what was
// copied.
#define COPY_FIELD(field, bit)               \
    if (oem->field != defaults->field) {     \
        oem->field = defaults->field;        \
        changed |= (bit);                    \
    }
    COPY_FIELD(nPaperSize, BASICS_DEF_PAPER)
    COPY_FIELD(nOutPaperSize, BASICS_DEF_OUT_PAPER)
    COPY_FIELD(byUnitInUserDefPaper, BASICS_DEF_UNIT_IN)
    COPY_FIELD(byUnitOutUserDefPaper, BASICS_DEF_UNIT_OUT)
    COPY_FIELD(nDefaultSource, BASICS_DEF_TRAY)
    COPY_FIELD(nMediaType, BASICS_DEF_MEDIA)
    if (oem->nCopies != defaults->nCopies || shownCopies != (INT32)defaults->nCopies) {
        // With 1 in both records but 5 in the copies field, the record keeps 1 and the bit is
        // still reported.
        oem->nCopies = defaults->nCopies;
        changed |= BASICS_DEF_COPIES;
    }
    COPY_FIELD(bCollate, BASICS_DEF_COLLATE)
    COPY_FIELD(bJobOffset, BASICS_DEF_JOB_OFFSET)
    COPY_FIELD(nOrientation, BASICS_DEF_ORIENTATION)
    COPY_FIELD(bScaleAuto, BASICS_DEF_SCALE_AUTO)
    INT32 scale = oem->bScaleAuto ? (dm ? CalcAutoZoom(dm, oem) : 0) : defaults->nScale;
    // The mode tested above is the one just copied from the defaults, so the order of the copies
    // matters. Automatic zoom without a DEVMODE yields 0, which leaves the old scale in place.
    if (scale > 0 && oem->nScale != scale) {
        oem->nScale = (SHORT)scale;
        changed |= BASICS_DEF_SCALE;
    }
    COPY_FIELD(nOutputMethod, BASICS_DEF_OUTPUT_METHOD)
    COPY_FIELD(bPaperOption1, BASICS_DEF_PAPER_OPTION1)
    COPY_FIELD(bPaperOption2, BASICS_DEF_PAPER_OPTION2)
    COPY_FIELD(bBasicsCheck, BASICS_DEF_BORDERLESS)
#undef COPY_FIELD
    return changed;
}
