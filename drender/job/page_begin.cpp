// BeginPage for one page's settings.
#include "job/page_begin.h"

#include "inter_sheet_list.h"
#include "job/job_state.h"
#include "model_info.h"
#include "option_list.h"
#include "device/paper_queries.h"
#include "device/renderer_model.h"

#define OUT_PAPER_SAME_AS_PAPER 357
#define PAPER_CUSTOM_BIT 0x1000
#define TRAY_AUTO 7
#define TRAY_FIRST_EACH 257
#define TRAY_LAST_EACH 266

namespace {

bool IsCustomPaper(SHORT code) { return (code & PAPER_CUSTOM_BIT) || (code >= 512 && code <= 522); }

LPCSTR KeywordOf(const OptionEntry* list, INT32 id)
{
    const OptionEntry* e = OptionListFindOwnId(list, id);
    return e ? e->szKeyword : NULL;
}

// A document paper the output list lacks, printed "same as paper", goes on the model's default
// input paper.
void ApplyOutPaperFallback(const PDEV* pdev, PageSettings* page)
{
    const ModelInfo* model = g_pModelInfo;
    const OEMDEV& oem = pdev->dmBlock.dm.oem;
    if (!model || oem.nOutPaperSize != OUT_PAPER_SAME_AS_PAPER || IsCustomPaper(oem.nPaperSize) ||
        OptionListFindOwnId(model->OutPaperSizeList, oem.nPaperSize) || DefaultInPaperCode == -1)
        return;
    page->nPaperSize = DefaultInPaperCode;
    const PaperSizeEntry* e = (const PaperSizeEntry*)OptionListFindOwnId(model->PaperSizeList, DefaultInPaperCode);
    if (e) {
        page->cxPaper = (SHORT)e->nWidth;
        page->cyPaper = (SHORT)e->nLength;
    }
}

// With detailed media types the tray's own media type replaces the page's.
SHORT TrayMediaType(const PDEV* pdev, const PageSettings* page)
{
    const ModelInfo* model = g_pModelInfo;
    const OEMDEV& oem = pdev->dmBlock.dm.oem;
    if (!model || !model->MediaTypeDetail)
        return page->nMediaType;
    if (page->nDefaultSource == TRAY_AUTO)
        return oem.PTInfoAuto.nPaperType2;
    if (page->nDefaultSource >= TRAY_FIRST_EACH && page->nDefaultSource <= TRAY_LAST_EACH)
        return oem.PTInfoEach[page->nDefaultSource - TRAY_FIRST_EACH].nPaperType2;
    return page->nMediaType;
}

// The leading page number of a page-list text: blanks skipped, an optional sign, then digits;
// the rest is ignored. 0 when there are no digits.
LONG LeadingPageNumber(const WCHAR* text, DWORD cch)
{
    DWORD i = 0;
    while (i < cch && text[i] == L' ')
        i++;
    bool negative = false;
    if (i < cch && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    LONG value = 0;
    for (; i < cch && text[i] >= L'0' && text[i] <= L'9'; i++)
        value = value > 100000000 ? value : value * 10 + (text[i] - L'0');
    return negative ? -value : value;
}

// The page goes on tab paper when the job's per-page list says so for it: an entry on tab paper
// that prints this page, or, while a separate tab sheet is being printed, the entry of the page
// before it that carries tab text.
bool IsTabPaperPage(const PDEV* pdev, WORD* pTabPaperSize)
{
    const OEMDEV& oem = pdev->dmBlock.dm.oem;
    const InterSheetListRec* list = (const InterSheetListRec*)pdev->job.pInterSheetList;
    if (!oem.CoverMFP.bUsePerPageSet || !list || !list->pEntries)
        return false;
    DWORD sides = pdev->job.page.dwSideCount;
    LONG page = (LONG)(oem.nDuplex == 2 ? sides : sides / 2) + 1;
    for (DWORD i = 0; i < list->ISPerPageNum; i++) {
        const PerPageEntry& e = list->pEntries[i];
        if (!e.fgUseTabPaper)
            continue;
        LONG first = LeadingPageNumber(e.szPageNumber, ARRAYSIZE(e.szPageNumber));
        bool printsHere = first == page && e.nPrintType == 1;
        bool tabSheetHere = pdev->job.dwClipOff && first == page - 1 && e.nPrintType == 0 && e.TabText.szText[0];
        if (printsHere || tabSheetHere) {
            *pTabPaperSize = (WORD)list->TabPaper.nPaperSize;
            return true;
        }
    }
    return false;
}

}  // namespace

BOOL GetPageOutPaperKey(const PDEV* pdev, const PageSettings* pPage, LPCSTR* ppszKeyword, SHORT* pCode)
{
    OEMDEV* copy = (OEMDEV*)HeapAlloc(GetProcessHeap(), 0, sizeof(OEMDEV));
    if (!copy) {
        *ppszKeyword = NULL;
        *pCode = 0;
        return FALSE;
    }
    *copy = pdev->dmBlock.dm.oem;
    ApplyPageSettings(copy, pPage);
    BOOL found = GetOutPaperInfo(copy, ppszKeyword, pCode, NULL, NULL);
    HeapFree(GetProcessHeap(), 0, copy);
    return found;
}

void XlBeginPage(PDEV* pdev, const PageSettings* pPage)
{
    const ModelInfo* model = g_pModelInfo;
    PageSettings page = *pPage;
    ApplyOutPaperFallback(pdev, &page);

    XlPageMedia media = {};
    LPCSTR outKeyword = NULL;
    SHORT outCode = 0;
    GetPageOutPaperKey(pdev, &page, &outKeyword, &outCode);
    SHORT mediaType = TrayMediaType(pdev, &page);

    media.wTrayId = (WORD)page.nDefaultSource;
    media.pszTrayKeyword = model ? KeywordOf(model->InTrayList, page.nDefaultSource) : NULL;
    media.wOutPaperId = (WORD)outCode;
    media.pszOutPaperKeyword = outKeyword;
    media.fTabPaper = IsTabPaperPage(pdev, &media.wTabPaperSize);
    media.wMediaTypeId = (WORD)mediaType;
    media.pszMediaKeyword = model ? KeywordOf(model->MediaTypeList, mediaType) : NULL;
    media.bOrientation = page.nOrientation;
    media.bRotate180 = page.bRotate180;
    media.bDuplex = page.nDuplex;
    media.fDuplexLongEdge = IsPageDuplexLongEdge(page.nOrientation, &page);

    XlWriteBeginPage(&pdev->sink, &pdev->job.page, pdev->commands.pBeginPage, &media);
    pdev->job.wBeginPageOrientation = page.nOrientation;
    pdev->job.dwPageOpen = 1;
}

void XlBeginPageCurrent(PDEV* pdev)
{
    PageSettings page;
    CapturePageSettings(pdev, &page);
    XlBeginPage(pdev, &page);
}
