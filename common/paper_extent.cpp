// Custom paper data and the paper geometry lookups of the settings record.
#include "paper_extent.h"

#include <string.h>
#include <winspool.h>
#include "model_info.h"
#include "paper_geometry.h"
#include "paper_size_list.h"

namespace {

#define ZOOM_MIN 25
#define ZOOM_MAX 400
#define ZOOM_NONE 100

void UserMargins(INT32 margins[4])
{
    const ModelInfo *m = g_pModelInfo;
    if (m)
        memcpy(margins, (const BYTE *)m + offsetof(ModelInfo, UserPaperMargins), 4 * sizeof(INT32));
    else
        memset(margins, 0, 4 * sizeof(INT32));
}

inline bool IsCustomOrForm(INT32 code)
{
    return (code & PAPER_CODE_FORM) || (code >= PAPER_CODE_CUSTOM_FIRST && code <= PAPER_CODE_CUSTOM_LAST);
}

void CopyEntryBlocks(PaperExtentRecord *out, const PaperSizeEntry *e)
{
    memcpy(out->margins, e->margins, sizeof out->margins);
    memcpy(out->dotMargins, e->dotMargins, sizeof out->dotMargins);
    memcpy(out->values, e->extraValues, sizeof out->values);   // extraValues and the three flags
}

// a * 100 / b rounded to the nearest whole (halves away from zero); -1 for b 0.
INT Percent(INT32 a, INT32 b)
{
    if (b == 0)
        return -1;
    INT64 n = (INT64)a * 100, d = b;
    bool negative = (n < 0) != (d < 0);
    INT64 q = ((n < 0 ? -n : n) + (d < 0 ? -d : d) / 2) / (d < 0 ? -d : d);
    return (INT)(negative ? -q : q);
}

}  // namespace

BOOL LoadCustomPaperData(HANDLE hPrinter, CustomPaperData *out)
{
    memset(out, 0, sizeof *out);
    DWORD type = 0, got = 0;
    WCHAR name[] = L"CustomPaperData";
    CustomPaperData data;
    if (GetPrinterDataW(hPrinter, name, &type, (LPBYTE)&data, sizeof data, &got) != ERROR_SUCCESS ||
        got != sizeof data)
        return FALSE;
    if (data.PaperCount < 0)
        data.PaperCount = 0;
    if (data.PaperCount > CUSTOM_PAPER_MAX)
        data.PaperCount = CUSTOM_PAPER_MAX;
    *out = data;
    return TRUE;
}

const PaperSizeEntry *FindModelPaper(INT32 code)
{
    const ModelInfo *m = g_pModelInfo;
    if (!m)
        return NULL;
    return (const PaperSizeEntry *)OptionListFindId(m->PaperSizeList, sizeof(PaperSizeEntry), code);
}

BOOL IsUserOrCustomPaper(INT32 code) { return code == PAPER_CODE_USER || IsCustomOrForm(code); }

BOOL FinishedSizeApplies(const OEMDEV *oem)
{
    const ModelInfo *m = g_pModelInfo;
    return (oem->nDuplex == 3 && !(m && m->BookletPrint)) || oem->bLayout || oem->bMusenToji;
}

BOOL IsOutputAsDocument(INT32 code)
{
    return code == PAPER_CODE_OUT_SAME || code == PAPER_CODE_OUT_SAME2 || code == PAPER_CODE_OUT_IMAGE;
}

BOOL GetPaperExtent(INT32 code, BOOL output, const OEMDEV *oem, INT32 size[2], INT32 margins[4])
{
    if (IsCustomOrForm(code) || code == PAPER_CODE_USER) {
        bool custom = code != PAPER_CODE_USER;
        size[0] = custom ? (output ? oem->sizOutPaper.cx : oem->sizServerPaper.cx)
                         : (output ? oem->sizOutUserDefPaperMM.cx : oem->sizInUserDefPaperMM.cx);
        size[1] = custom ? (output ? oem->sizOutPaper.cy : oem->sizServerPaper.cy)
                         : (output ? oem->sizOutUserDefPaperMM.cy : oem->sizInUserDefPaperMM.cy);
        UserMargins(margins);
        return TRUE;
    }
    const PaperSizeEntry *e = FindModelPaper(code);
    if (!e) {
        size[0] = size[1] = 0;
        memset(margins, 0, 4 * sizeof(INT32));
        return FALSE;
    }
    size[0] = e->nWidth;
    size[1] = e->nLength;
    memcpy(margins, e->margins, sizeof e->margins);
    return TRUE;
}

BOOL GetPaperExtentRecord(INT32 code, BOOL output, const OEMDEV *oem, PaperExtentRecord *out)
{
    memset(out, 0, sizeof *out);
    if (IsUserOrCustomPaper(code)) {
        const PaperSizeEntry *user = FindModelPaper(PAPER_CODE_USER);
        if (!user)
            return FALSE;
        bool custom = code != PAPER_CODE_USER;
        INT32 cx = custom ? (output ? oem->sizOutPaper.cx : oem->sizPaper.cx)
                          : (output ? oem->sizOutUserDefPaperMM.cx : oem->sizInUserDefPaperMM.cx);
        INT32 cy = custom ? (output ? oem->sizOutPaper.cy : oem->sizPaper.cy)
                          : (output ? oem->sizOutUserDefPaperMM.cy : oem->sizInUserDefPaperMM.cy);
        // Folded in half across its length.
        out->nWidth = cy / 2;
        out->nLength = cx;
        CopyEntryBlocks(out, user);
        return TRUE;
    }
    const PaperSizeEntry *e = FindModelPaper(code);
    if (!e || !e->bHasFinishedSize)
        return FALSE;
    out->nWidth = e->nFinishedWidth;
    out->nLength = e->nFinishedLength;
    CopyEntryBlocks(out, e);
    return TRUE;
}

BOOL GetFinishedPaperExtent(const OEMDEV *oem, PaperExtentRecord *out)
{
    memset(out, 0, sizeof *out);
    if (!FinishedSizeApplies(oem))
        return FALSE;
    INT32 code = ResolveOutPaperSize(oem->nPaperSize, oem->nOutPaperSize);
    return GetPaperExtentRecord(code, !IsOutputAsDocument(oem->nOutPaperSize), oem, out);
}

BOOL GetOutPaperSizePair(const OEMDEV *oem, INT32 pair[2])
{
    pair[0] = pair[1] = 0;
    INT32 r = ResolveOutPaperSize(oem->nPaperSize, oem->nOutPaperSize);
    INT32 w, l;
    if (r == PAPER_CODE_USER) {
        bool out = oem->nOutPaperSize == PAPER_CODE_USER;
        w = out ? oem->sizOutUserDefPaperMM.cx : oem->sizInUserDefPaperMM.cx;
        l = out ? oem->sizOutUserDefPaperMM.cy : oem->sizInUserDefPaperMM.cy;
    } else if (IsCustomOrForm(r)) {
        bool out = r == oem->nOutPaperSize;
        w = out ? oem->sizOutPaper.cx : oem->sizServerPaper.cx;
        l = out ? oem->sizOutPaper.cy : oem->sizServerPaper.cy;
    } else {
        const PaperSizeEntry *e = FindModelPaper(r);
        if (!e)
            return FALSE;
        pair[0] = e->nWidth;
        pair[1] = e->nLength;
        return TRUE;
    }
    // The image-size variant of a user or custom paper is its half, turned.
    if (oem->nOutPaperSize == PAPER_CODE_OUT_IMAGE) {
        pair[0] = l;
        pair[1] = 2 * w;
    } else {
        pair[0] = w;
        pair[1] = l;
    }
    return TRUE;
}

INT CalcAutoZoom(const DEVMODEW *dm, const OEMDEV *oem)
{
    (void)dm;
    INT32 doc[2], docM[4], outSize[2], outM[4];
    if (!GetPaperExtent(oem->nPaperSize, FALSE, oem, doc, docM))
        return ZOOM_NONE;
    if (oem->nOutPaperSize == PAPER_CODE_OUT_IMAGE)
        return ZOOM_NONE;
    PaperExtentRecord fin;
    if (GetFinishedPaperExtent(oem, &fin)) {
        outSize[0] = fin.nWidth;
        outSize[1] = fin.nLength;
        memcpy(outM, fin.margins, sizeof outM);
    } else if (oem->nOutPaperSize == PAPER_CODE_OUT_SAME || oem->nOutPaperSize == PAPER_CODE_OUT_SAME2) {
        return ZOOM_NONE;
    } else if (!GetPaperExtent(oem->nOutPaperSize, TRUE, oem, outSize, outM)) {
        return ZOOM_NONE;
    }
    INT zx = Percent(outSize[0] - outM[0] - outM[2], doc[0] - docM[0] - docM[2]);
    INT zy = Percent(outSize[1] - outM[1] - outM[3], doc[1] - docM[1] - docM[3]);
    INT zoom = zx < zy ? zx : zy;
    return zoom < ZOOM_MIN || zoom > ZOOM_MAX ? ZOOM_NONE : zoom;
}

const PaperListEntry *FindPaperListEntry(const PaperListEntry *list, DWORD count, INT32 code)
{
    for (DWORD i = 0; list && i < count && list[i].dwSize; i++)
        if (list[i].nId == code)
            return &list[i];
    return NULL;
}

BOOL SetServerPaperFromList(OEMDEV *oem, INT32 code, const PaperListEntry *list, DWORD count)
{
    const PaperListEntry *entry = IsCustomOrForm(code) ? FindPaperListEntry(list, count, code) : NULL;
    if (!entry)
        return FALSE;
    oem->sizServerPaper.cx = (SHORT)entry->nWidth;
    oem->sizServerPaper.cy = (SHORT)entry->nLength;
    return TRUE;
}

void SyncRecordPaperExtents(OEMDEV *oem, const PaperListEntry *outList, DWORD outCount)
{
    INT32 size[2], margins[4];
    if (GetPaperExtent(oem->nPaperSize, FALSE, oem, size, margins)) {
        oem->sizPaper.cx = (SHORT)size[0];
        oem->sizPaper.cy = (SHORT)size[1];
        oem->rcMargin.left = (SHORT)margins[0];
        oem->rcMargin.top = (SHORT)margins[1];
        oem->rcMargin.right = (SHORT)margins[2];
        oem->rcMargin.bottom = (SHORT)margins[3];
    }
    if (oem->nOutPaperSize == PAPER_CODE_OUT_SAME || oem->nOutPaperSize == PAPER_CODE_OUT_SAME2) {
        oem->sizOutPaper.cx = oem->sizPaper.cx;
        oem->sizOutPaper.cy = oem->sizPaper.cy;
        return;
    }
    INT32 code = ResolveOutPaperSize(oem->nPaperSize, oem->nOutPaperSize);
    if (IsCustomOrForm(code)) {
        const PaperListEntry *entry = FindPaperListEntry(outList, outCount, code);
        if (entry && oem->nOutPaperSize == PAPER_CODE_OUT_IMAGE) {
            // A sheet of twice the document's width, turned.
            oem->sizOutPaper.cx = (SHORT)entry->nLength;
            oem->sizOutPaper.cy = (SHORT)(2 * entry->nWidth);
        } else if (entry) {
            oem->sizOutPaper.cx = (SHORT)entry->nWidth;
            oem->sizOutPaper.cy = (SHORT)entry->nLength;
        }
        return;
    }
    INT32 pair[2];
    if (GetOutPaperSizePair(oem, pair)) {
        oem->sizOutPaper.cx = (SHORT)pair[0];
        oem->sizOutPaper.cy = (SHORT)pair[1];
    } else {
        oem->sizOutPaper.cx = oem->sizPaper.cx;
        oem->sizOutPaper.cy = oem->sizPaper.cy;
    }
}
