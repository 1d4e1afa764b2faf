// BeginPage for one page's settings.
#include "page_begin.h"

#include "job_state.h"
#include "model_info.h"
#include "option_list.h"
#include "paper_queries.h"
#include "renderer_model.h"

#define OUT_PAPER_SAME_AS_PAPER 357
#define PAPER_CUSTOM_BIT 0x1000
#define TRAY_AUTO 7
#define TRAY_FIRST_EACH 257
#define TRAY_LAST_EACH 266

namespace {

// A code counts as custom when bit 0x1000 is set, so 0x1005 qualifies, or when it lies in 512 to
// 522 inclusive. Custom papers never take the default-paper fallback.
bool IsCustomPaper(SHORT code) { return (code & PAPER_CUSTOM_BIT) || (code >= 512 && code <= 522); }

// An id that the list lacks gives NULL, so callers must accept a missing keyword.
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
    // The tests read the device state's settings, while the result goes into the page's copy. A
    // default code of -1 means there is none to fall back on, and the page keeps its paper.
    if (!model || oem.nOutPaperSize != OUT_PAPER_SAME_AS_PAPER || IsCustomPaper(oem.nPaperSize) ||
        OptionListFindOwnId(model->OutPaperSizeList, oem.nPaperSize) || DefaultInPaperCode == -1)
        return;
    page->nPaperSize = DefaultInPaperCode;
    const PaperSizeEntry* e = (const PaperSizeEntry*)OptionListFindOwnId(model->PaperSizeList, DefaultInPaperCode);
    // The size follows the code only when the paper list has an entry for it; otherwise the page
    // keeps its earlier width and length.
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
    // The ids 257 to 266 index the per-tray array from 0, so 259 reads PTInfoEach[2]. The range
    // test keeps the index within 0 to 9.
    if (page->nDefaultSource >= TRAY_FIRST_EACH && page->nDefaultSource <= TRAY_LAST_EACH)
        return oem.PTInfoEach[page->nDefaultSource - TRAY_FIRST_EACH].nPaperType2;
    return page->nMediaType;
}

}  // namespace

BOOL GetPageOutPaperKey(const PDEV* pdev, const PageSettings* pPage, LPCSTR* ppszKeyword, SHORT* pCode)
{
    // The page's settings are applied to a heap copy, so the lookup sees them while the device
    // state stays unchanged. If the allocation fails, the outputs are NULL and 0 and the answer is
    // FALSE.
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

// Works on its own copy of the settings, so the caller's stay as they were. The paper fallback
// must run first, because the output paper lookup reads the paper it may have replaced.
void XlBeginPage(PDEV* pdev, const PageSettings* pPage)
{
    const ModelInfo* model = g_pModelInfo;
    PageSettings page = *pPage;
    ApplyOutPaperFallback(pdev, &page);

    XlPageMedia media = {};
    LPCSTR outKeyword = NULL;
    SHORT outCode = 0;
    // The result is not tested: after a failed allocation the page still begins, with a NULL paper
    // keyword and paper id 0.
    GetPageOutPaperKey(pdev, &page, &outKeyword, &outCode);
    SHORT mediaType = TrayMediaType(pdev, &page);

    media.wTrayId = (WORD)page.nDefaultSource;
    media.pszTrayKeyword = model ? KeywordOf(model->InTrayList, page.nDefaultSource) : NULL;
    media.wOutPaperId = (WORD)outCode;
    media.pszOutPaperKeyword = outKeyword;
    media.wMediaTypeId = (WORD)mediaType;
    media.pszMediaKeyword = model ? KeywordOf(model->MediaTypeList, mediaType) : NULL;
    media.bOrientation = page.nOrientation;
    media.bRotate180 = page.bRotate180;
    media.bDuplex = page.nDuplex;
    media.fDuplexLongEdge = IsPageDuplexLongEdge(page.nOrientation, &page);

    XlWriteBeginPage(&pdev->sink, &pdev->job.page, pdev->commands.pBeginPage, &media);
    // Recorded for the steps that follow on this sheet; the N-up grid is computed for this
    // orientation.
    pdev->job.wBeginPageOrientation = page.nOrientation;
    pdev->job.dwPageOpen = 1;
}

void XlBeginPageCurrent(PDEV* pdev)
{
    PageSettings page;
    CapturePageSettings(pdev, &page);
    XlBeginPage(pdev, &page);
}
