// Paper, tray and finishing-size queries of the renderer.
#include "device/paper_queries.h"

#include <string.h>
#include <winspool.h>
#include "model_info.h"
#include "paper_geometry.h"
#include "settings_queries.h"
#include "tray_keywords.h"

namespace {

// Turns TRAY_ID_SAME_AS_BODY into the record's nDefaultSource first, so that value may itself name
// the automatic tray, which has its own PTInfoAuto outside the searched array. The result points
// into *oem and lives no longer than it; NULL means no tray matched.
const PTInfo *TrayInfo(INT32 trayId, const OEMDEV *oem)
{
    INT32 t = trayId == TRAY_ID_SAME_AS_BODY ? oem->nDefaultSource : trayId;
    if (t == AutoTrayId())
        return &oem->PTInfoAuto;
    for (const PTInfo &tray : oem->PTInfoEach)
        if (tray.nValue == t)
            return &tray;
    return NULL;
}

// Clears the four outputs of the extent queries.
void ClearOutputs(LPCSTR *keyword, SHORT *code, PaperExtentInfo *info, LPCSTR *text)
{
    if (keyword)
        *keyword = NULL;
    if (code)
        *code = 0;
    if (info)
        memset(info, 0, sizeof *info);
    if (text)
        *text = NULL;
}

// Skips each output the caller left null; the code is narrowed to SHORT.
void PutOutputs(LPCSTR *keyword, LPCSTR k, SHORT *code, INT32 c, LPCSTR *text, LPCSTR t)
{
    if (keyword)
        *keyword = k;
    if (code)
        *code = (SHORT)c;
    if (text)
        *text = t;
}

}  // namespace

// With bLayout set, portrait becomes landscape and every other orientation becomes portrait. A
// null record leaves the orientation as given.
INT GetPrintedAutoBindingPosition(INT32 paper, INT orientation, const OEMDEV *oem)
{
    INT o = orientation;
    if (oem && oem->bLayout)
        o = o == ORIENT_PORTRAIT ? ORIENT_LANDSCAPE : ORIENT_PORTRAIT;
    return GetAutoBindingPosition(g_pModelInfo, paper, o, oem);
}

// FALSE needs a model entry whose bPrintPosition is 0; user and custom sizes, and papers the model
// does not list, answer TRUE.
BOOL IsPrintPositionPaper(INT32 paper, INT32 outCode)
{
    INT32 r = ResolveOutPaperSize(paper, outCode);
    if (IsUserOrCustomPaper(r))
        return TRUE;
    const PaperSizeEntry *e = FindModelPaper(r);
    return e ? e->bPrintPosition != 0 : TRUE;
}

SHORT GetTrayPaperWeight(INT32 trayId, const OEMDEV *oem)
{
    const PTInfo *t = TrayInfo(trayId, oem);
    return t ? t->nPaperWeight : 0;
}

SHORT GetTrayPaperColor(INT32 trayId, const OEMDEV *oem)
{
    const PTInfo *t = TrayInfo(trayId, oem);
    return t ? t->nPaperColor : 0;
}

BYTE GetTrayPrePunched(INT32 trayId, const OEMDEV *oem)
{
    const PTInfo *t = TrayInfo(trayId, oem);
    return t ? t->nPaperPrePunched : 0;
}

BOOL GetTrayMediaTypeIndex(const OEMDEV *oem, WORD *index)
{
    if (index)
        *index = 0;
    const ModelInfo *model = g_pModelInfo;
    if (!model)
        return FALSE;
    INT32 media = oem->nMediaType;
    // With MediaTypeDetail the media comes from nPaperType2 of the current tray, otherwise from
    // the record's nMediaType.
    if (model->MediaTypeDetail) {
        const PTInfo *t = TrayInfo(TRAY_ID_SAME_AS_BODY, oem);
        if (!t)
            return FALSE;
        media = t->nPaperType2;
    }
    const OptionEntry *list = model->MediaTypeList;
    // A smaller dwSize could not hold the nId and szKeyword read in the loop.
    if (!list || list->dwSize < sizeof(OptionEntry))
        return FALSE;
    // An empty keyword ends the list. A media type found first gives index 0, the same value a
    // failure leaves, so only the return value tells them apart.
    for (DWORD i = 0;; i++) {
        const OptionEntry *e = OptionListAt(list, list->dwSize, i);
        if (!e || !e->szKeyword[0])
            return FALSE;
        if (e->nId == media) {
            if (index)
                *index = (WORD)i;
            return TRUE;
        }
    }
}

BOOL GetPrinterName(HANDLE hPrinter, LPWSTR name)
{
    name[0] = 0;
    DWORD needed = 0;
    // This call has no buffer and is expected to fail; it is made for the size it puts in needed,
    // which stays 0 if none is reported.
    GetPrinterW(hPrinter, 1, NULL, 0, &needed);
    if (needed < sizeof(PRINTER_INFO_1W))
        return FALSE;
    BYTE *buffer = (BYTE *)LocalAlloc(LPTR, needed);
    if (!buffer)
        return FALSE;
    BOOL ok = GetPrinterW(hPrinter, 1, buffer, needed, &needed) && ((PRINTER_INFO_1W *)buffer)->pName;
    // pName points into the buffer, so the name is copied out before the buffer is freed.
    if (ok)
        lstrcpynW(name, ((PRINTER_INFO_1W *)buffer)->pName, PRINTER_NAME_ROOM);
    LocalFree(buffer);
    return ok;
}

BOOL GetPaperExtentInfo(INT32 code, BOOL output, const OEMDEV *oem, LPCSTR *keyword, SHORT *outCode,
                        PaperExtentInfo *info, LPCSTR *text)
{
    ClearOutputs(keyword, outCode, info, text);
    // Filled locally, so a failed lookup leaves the caller's info cleared.
    PaperExtentRecord record;
    if (!GetPaperExtentRecord(code, output, oem, &record))
        return FALSE;
    // User and custom codes are all reported as PAPER_CODE_USER with the user entry's names; other
    // papers report their finished name and code.
    if (IsUserOrCustomPaper(code)) {
        const PaperSizeEntry *user = FindModelPaper(PAPER_CODE_USER);
        PutOutputs(keyword, user->head.szKeyword, outCode, PAPER_CODE_USER, text, user->szDeviceName);
    } else {
        const PaperSizeEntry *e = FindModelPaper(code);
        PutOutputs(keyword, e->szFinishedName, outCode, e->nFinishedCode, text, e->szFinishedDeviceName);
    }
    if (info)
        *info = record;
    return TRUE;
}

BOOL GetFinishedPaperInfo(const OEMDEV *oem, LPCSTR *keyword, SHORT *outCode, PaperExtentInfo *info, LPCSTR *text)
{
    ClearOutputs(keyword, outCode, info, text);
    if (!FinishedSizeApplies(oem))
        return FALSE;
    INT32 code = ResolveOutPaperSize(oem->nPaperSize, oem->nOutPaperSize);
    return GetPaperExtentInfo(code, !IsOutputAsDocument(oem->nOutPaperSize), oem, keyword, outCode, info, text);
}

// Tries the finished size, then the document's own paper, then a user or custom size, then the
// model's entry for the output code.
BOOL GetOutPaperSizeMargins(const OEMDEV *oem, INT32 *width, INT32 *length, INT32 margins[4])
{
    INT32 w = 0, l = 0, m[4] = {};
    BOOL ok = TRUE;
    PaperExtentInfo fin;
    INT32 out = oem->nOutPaperSize;
    // The test for PAPER_CODE_OUT_IMAGE comes first, so that code never takes a finished size; fin
    // is read only when the query succeeded.
    bool finished = out != PAPER_CODE_OUT_IMAGE && GetFinishedPaperInfo(oem, NULL, NULL, &fin, NULL);
    if (finished) {
        w = fin.nWidth;
        l = fin.nLength;
        memcpy(m, fin.margins, sizeof m);
    } else if (IsOutputAsDocument(out)) {
        w = oem->sizPaper.cx;
        l = oem->sizPaper.cy;
        // Sets the order of the four margins: left, top, right, bottom.
        const INT32 doc[4] = {oem->rcMargin.left, oem->rcMargin.top, oem->rcMargin.right, oem->rcMargin.bottom};
        memcpy(m, doc, sizeof m);
    } else if (IsUserOrCustomPaper(out)) {
        // The two kinds keep their size in different fields, but both take their margins from the
        // model's user entry.
        bool user = out == PAPER_CODE_USER;
        w = user ? oem->sizOutUserDefPaperMM.cx : oem->sizOutPaper.cx;
        l = user ? oem->sizOutUserDefPaperMM.cy : oem->sizOutPaper.cy;
        const PaperSizeEntry *e = FindModelPaper(PAPER_CODE_USER);
        if (e)
            memcpy(m, e->margins, sizeof m);
        else
            ok = FALSE;
    } else {
        const PaperSizeEntry *e = FindModelPaper(out);
        if (e) {
            w = e->nWidth;
            l = e->nLength;
            memcpy(m, e->margins, sizeof m);
        } else {
            ok = FALSE;
        }
    }
    // The user branch has already set a size when its entry turns out to be absent, so everything
    // goes back to 0.
    if (!ok)
        w = l = 0, memset(m, 0, sizeof m);
    if (width)
        *width = w;
    if (length)
        *length = l;
    if (margins)
        memcpy(margins, m, sizeof m);
    return ok;
}

BOOL GetOutPaperInfo(const OEMDEV *oem, LPCSTR *keyword, SHORT *outCode, PaperExtentInfo *info, LPCSTR *text)
{
    ClearOutputs(keyword, outCode, info, text);
    INT32 out = oem->nOutPaperSize;
    // When this query fails it has cleared the outputs again, and the search goes on with the
    // document or output paper.
    if (out != PAPER_CODE_OUT_IMAGE && GetFinishedPaperInfo(oem, keyword, outCode, info, text))
        return TRUE;
    INT32 code = IsOutputAsDocument(out) ? oem->nPaperSize : out;
    if (IsUserOrCustomPaper(code))
        code = PAPER_CODE_USER;
    const PaperSizeEntry *e = FindModelPaper(code);
    if (!e)
        return FALSE;
    // Size and margins come from the settings-aware query, dot margins and last words from the
    // model entry. The outputs are set only after both lookups succeed.
    PaperExtentInfo i = {};
    if (!GetOutPaperSizeMargins(oem, &i.nWidth, &i.nLength, i.margins))
        return FALSE;
    memcpy(i.dotMargins, e->dotMargins, sizeof i.dotMargins);
    memcpy(i.values, e->extraValues, sizeof i.values);
    PutOutputs(keyword, e->head.szKeyword, outCode, code, text, e->szDeviceName);
    if (info)
        *info = i;
    return TRUE;
}

// An explicit output code answers FALSE even if it equals nPaperSize; the two "same" codes answer
// TRUE only while no finished size applies.
BOOL IsOutputSizeAsPaper(const OEMDEV *oem)
{
    INT32 out = oem->nOutPaperSize;
    if (out == PAPER_CODE_OUT_IMAGE)
        return TRUE;
    if (out == PAPER_CODE_OUT_SAME || out == PAPER_CODE_OUT_SAME2)
        return !FinishedSizeApplies(oem);
    return FALSE;
}
