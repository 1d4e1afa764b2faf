// The paper lists of a property sheet and the filter that decides which spooler forms they
// offer.
#include "paper_size_list.h"

#include <string.h>
#include "model_info.h"
#include "option_list.h"
#include "paper_geometry.h"
#include "paper_extent.h"
#include "printer_queries.h"
#include "private_devmode.h"

namespace {

#define MICRONS_PER_UNIT 100           // 0.001 mm per 0.1 mm
#define HEAD_ICON_AT 4                 // the icon id inside the bytes 40 to 47

const PaperSizeEntry *ModelPapers() { return g_pModelInfo ? (const PaperSizeEntry *)g_pModelInfo->PaperSizeList : NULL; }

DWORD ModelPaperCount()
{
    const PaperSizeEntry *papers = ModelPapers();
    return papers ? OptionListCount(&papers->head, sizeof(PaperSizeEntry)) : 0;
}

DWORD CustomCount(const CustomPaperData *custom)
{
    if (!custom || custom->PaperCount <= 0)
        return 0;
    return custom->PaperCount > CUSTOM_PAPER_MAX ? CUSTOM_PAPER_MAX : (DWORD)custom->PaperCount;
}

// The range check of the form filter, with the model's limits in 0.1 mm.
bool InUserRange(const ModelInfo *m, LONG w, LONG l)
{
    return w >= (LONG)m->UserPaperWidthMin * MICRONS_PER_UNIT && w <= (LONG)m->UserPaperWidthMax * MICRONS_PER_UNIT &&
           l >= (LONG)m->UserPaperLengthMin * MICRONS_PER_UNIT && l <= (LONG)m->UserPaperLengthMax * MICRONS_PER_UNIT;
}

void CopyName(WCHAR *dst, LPCWSTR src, int units)
{
    WCHAR name[PAPER_LIST_NAME_UNITS];
    lstrcpynW(name, src, units);
    lstrcpynW(dst, name, PAPER_LIST_NAME_UNITS);
}

void SetNewHead(PaperListEntry *e, LPCSTR keyword, INT32 code)
{
    e->dwSize = sizeof(PaperListEntry);
    lstrcpynA(e->szKeyword, keyword, sizeof e->szKeyword);
    e->nId = code;
    WORD icon = OPTION_ICON_WARNING;
    memcpy(e->head40 + HEAD_ICON_AT, &icon, sizeof icon);
    e->nPaperCode = code;
}

void FillCustom(PaperListEntry *e, const CustomPaperEntry &c, LPCSTR keyword)
{
    SetNewHead(e, keyword, c.nCode);
    WCHAR name[ARRAYSIZE(c.szName) + 1] = {};
    memcpy(name, c.szName, sizeof c.szName);
    CopyName(e->szName, name, ARRAYSIZE(name));
    e->nWidth = c.nWidth / MICRONS_PER_UNIT;
    e->nLength = c.nLength / MICRONS_PER_UNIT;
    e->nWidthMicron = c.nWidth;
    e->nLengthMicron = c.nLength;
    e->margins[0] = c.nLeft / MICRONS_PER_UNIT;
    e->margins[1] = c.nTop / MICRONS_PER_UNIT;
    e->margins[2] = (c.nWidth - c.nRight) / MICRONS_PER_UNIT;
    e->margins[3] = (c.nLength - c.nBottom) / MICRONS_PER_UNIT;
    e->wUnit = (WORD)c.nUnit;
}

// The head, name and code of a description entry (paper or output paper).
void FillDescription(PaperListEntry *e, const OptionEntry *src, LPCWSTR name)
{
    memcpy(e, src, offsetof(PaperListEntry, szName));
    e->dwSize = sizeof(PaperListEntry);   // the list is walked by its own entry size
    CopyName(e->szName, name, PAPER_LIST_NAME_UNITS);
    e->nPaperCode = src->nId;
}

PaperListEntry *AllocList(DWORD entries)
{
    return (PaperListEntry *)LocalAlloc(LPTR, (SIZE_T)(entries + 1) * sizeof(PaperListEntry));
}

}  // namespace

BOOL FormQualifies(const CustomPaperData *custom, const FORM_INFO_1W *form, BOOL *inRange)
{
    if (inRange)
        *inRange = FALSE;
    const ModelInfo *m = g_pModelInfo;
    if (!form || !m)
        return FALSE;
    LONG w = form->Size.cx, l = form->Size.cy;
    const PaperSizeEntry *papers = ModelPapers();
    DWORD count = ModelPaperCount();
    bool in = InUserRange(m, w, l);
    if (!in) {
        bool sameSize = false;
        for (DWORD i = 0; i < count && !sameSize; i++)
            sameSize = papers[i].nWidth * MICRONS_PER_UNIT == w && papers[i].nLength * MICRONS_PER_UNIT == l;
        if (!sameSize)
            return FALSE;
    }
    if (m->Paper_L_LargerThan_W && l < w)
        return FALSE;
    LPCWSTR name = form->pName ? form->pName : L"";
    for (DWORD i = 0; i < count; i++)
        if (lstrcmpW(name, papers[i].szName) == 0)
            return FALSE;
    for (DWORD i = 0; i < CustomCount(custom); i++) {
        WCHAR customName[ARRAYSIZE(custom->entries[i].szName) + 1] = {};
        memcpy(customName, custom->entries[i].szName, sizeof custom->entries[i].szName);
        if (lstrcmpW(name, customName) == 0)
            return FALSE;
    }
    if (inRange)
        *inRange = in;
    return TRUE;
}

FORM_INFO_1W *EnumPrinterForms(HANDLE hPrinter, DWORD *count)
{
    *count = 0;
    DWORD needed = 0, returned = 0;
    if (EnumFormsW(hPrinter, 1, NULL, 0, &needed, &returned) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || !needed)
        return NULL;
    FORM_INFO_1W *forms = (FORM_INFO_1W *)LocalAlloc(LPTR, needed);
    if (!forms)
        return NULL;
    if (!EnumFormsW(hPrinter, 1, (LPBYTE)forms, needed, &needed, &returned) || !returned) {
        LocalFree(forms);
        return NULL;
    }
    *count = returned;
    return forms;
}

INT BuildPaperSizeList(LPCWSTR printerName, const CustomPaperData *custom, BOOL withForms, PaperListEntry **out)
{
    *out = NULL;
    HANDLE hPrinter = NULL;
    FORM_INFO_1W *forms = NULL;
    DWORD formCount = 0;
    if (withForms && printerName && OpenPrinterW((LPWSTR)printerName, &hPrinter, NULL)) {
        forms = EnumPrinterForms(hPrinter, &formCount);
        ClosePrinter(hPrinter);
    }
    const PaperSizeEntry *papers = ModelPapers();
    DWORD paperCount = ModelPaperCount(), customCount = CustomCount(custom);
    PaperListEntry *list = AllocList(paperCount + customCount + formCount);
    if (!list) {
        LocalFree(forms);
        return 0;
    }
    INT n = 0;
    for (DWORD i = 0; i < paperCount; i++, n++) {
        PaperListEntry *e = &list[n];
        FillDescription(e, &papers[i].head, papers[i].szName);
        e->nWidth = papers[i].nWidth;
        e->nLength = papers[i].nLength;
        memcpy(e->margins, papers[i].margins, sizeof e->margins);
    }
    for (DWORD i = 0; i < customCount; i++)
        FillCustom(&list[n++], custom->entries[i], PAPER_LIST_KEY_CUSTOM);
    const ModelInfo *m = g_pModelInfo;
    for (DWORD k = 0; k < formCount; k++) {
        BOOL inRange = FALSE;
        if (!FormQualifies(custom, &forms[k], &inRange))
            continue;
        PaperListEntry *e = &list[n++];
        SetNewHead(e, PAPER_LIST_KEY_FORM, (INT32)(PAPER_CODE_FORM | (k + 1)));
        CopyName(e->szName, forms[k].pName ? forms[k].pName : L"", PAPER_LIST_NAME_UNITS);
        e->nWidth = forms[k].Size.cx / MICRONS_PER_UNIT;
        e->nLength = forms[k].Size.cy / MICRONS_PER_UNIT;
        e->nWidthMicron = forms[k].Size.cx;
        e->nLengthMicron = forms[k].Size.cy;
        memcpy(e->margins, (const BYTE *)m + offsetof(ModelInfo, UserPaperMargins), sizeof e->margins);
        e->bInUserRange = inRange;
    }
    LocalFree(forms);
    *out = list;
    return n;
}

INT BuildOutPaperSizeList(const CustomPaperData *custom, const PaperListEntry *docList, PaperListEntry **out)
{
    *out = NULL;
    const OutPaperSizeEntry *outPapers =
        g_pModelInfo ? (const OutPaperSizeEntry *)g_pModelInfo->OutPaperSizeList : NULL;
    DWORD outCount = outPapers ? OptionListCount(&outPapers->head, sizeof(OutPaperSizeEntry)) : 0;
    DWORD customCount = CustomCount(custom), docCount = 0;
    while (docList && docList[docCount].dwSize)
        docCount++;
    PaperListEntry *list = AllocList(outCount + customCount + docCount);
    if (!list)
        return 0;
    INT n = 0;
    for (DWORD i = 0; i < outCount; i++)
        FillDescription(&list[n++], &outPapers[i].head, outPapers[i].szName);
    for (DWORD i = 0; i < customCount; i++)
        FillCustom(&list[n++], custom->entries[i], PAPER_LIST_KEY_OUT_CUSTOM);
    for (DWORD i = 0; i < docCount; i++)
        if ((docList[i].nPaperCode & PAPER_CODE_FORM) && docList[i].bInUserRange)
            list[n++] = docList[i];
    *out = list;
    return n;
}

PaperListsAttachProc g_pfnAttachPaperLists;

BOOL BuildPaperSizeLists(PageContext *context)
{
    SheetWorkArea *ws = GetSheetWorkArea(context);
    if (!ws || ws->bPaperListsBuilt)
        return FALSE;
    HANDLE hPrinter = GetPrinterHandle(context);
    CustomPaperData *custom = (CustomPaperData *)ws->CustomPaperData;
    LoadCustomPaperData(hPrinter, custom);
    const DeviceOption *option = GetDevOptionPtr(context);
    WCHAR printer[PRINTER_NAME_UNITS] = {};
    GetPrinterNameText(hPrinter, printer, ARRAYSIZE(printer));
    if (!ws->pPaperSizeList) {
        PaperListEntry *list = NULL;
        INT n = BuildPaperSizeList(printer, custom, option && option->UseServerForm, &list);
        if (!list)
            return FALSE;
        ws->pPaperSizeList = list;
        ws->cPaperSizeList = (DWORD)n;
    }
    if (!ws->pOutPaperSizeList) {
        PaperListEntry *list = NULL;
        INT n = BuildOutPaperSizeList(custom, ws->pPaperSizeList, &list);
        if (!list)
            return FALSE;
        ws->pOutPaperSizeList = list;
        ws->cOutPaperSizeList = (DWORD)n;
    }
    ws->bPaperListsBuilt = TRUE;
    if (g_pfnAttachPaperLists)
        g_pfnAttachPaperLists((OptionEntry *)ws->pPaperSizeList, (OptionEntry *)ws->pOutPaperSizeList);
    return TRUE;
}

void FreePaperSizeLists(PageContext *context)
{
    SheetWorkArea *ws = GetSheetWorkArea(context);
    if (!ws)
        return;
    LocalFree(ws->pPaperSizeList);
    LocalFree(ws->pOutPaperSizeList);
    ws->pPaperSizeList = ws->pOutPaperSizeList = NULL;
    ws->cPaperSizeList = ws->cOutPaperSizeList = 0;
    ws->bPaperListsBuilt = FALSE;
    if (g_pfnAttachPaperLists)
        g_pfnAttachPaperLists(NULL, NULL);
}

BOOL IsHostExcel(void)
{
    WCHAR path[520];
    DWORD n = GetModuleFileNameW(NULL, path, ARRAYSIZE(path));
    if (!n || n >= ARRAYSIZE(path))
        return FALSE;
    LPCWSTR base = path;
    for (LPCWSTR p = path; *p; p++)
        if (*p == L'\\' || *p == L'/')
            base = p + 1;
    return lstrcmpiW(base, L"EXCEL.EXE") == 0;
}
