// Engine paths and clip objects as PCL XL operator sequences.
#include "pclxl/xl_engine_path.h"

#include <string.h>

#include "pclxl/xl_clip.h"
#include "pclxl/xl_path.h"

// ---- paths

// Compares the path with the clip path last sent, record by record, and keeps the new one.
// TRUE when they are equal, so the printer's clip is already this path.
static BOOL SameAsClipPath(ClipPathRecord* pRec, PATHOBJ* ppo)
{
    PATHDATA pd;
    DWORD count = 0;
    BOOL fMore;
    PATHOBJ_vEnumStart(ppo);
    do
    {
        fMore = PATHOBJ_bEnum(ppo, &pd);
        if (pd.count != 0)
            count++;
    } while (fMore);

    BOOL fSame = count != 0 && count == pRec->cRecords && pRec->pEntries != nullptr;
    if (count != pRec->cRecords || pRec->pEntries == nullptr)
    {
        ReleaseClipPathRecord(pRec);
        if (count == 0)
            return FALSE;
        pRec->pEntries = (ClipPathEntry*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY,
                                                   (SIZE_T)count * sizeof(ClipPathEntry));
        if (pRec->pEntries == nullptr)
            return FALSE;
        pRec->cRecords = count;
    }

    DWORD i = 0;
    PATHOBJ_vEnumStart(ppo);
    do
    {
        fMore = PATHOBJ_bEnum(ppo, &pd);
        if (pd.count == 0 || pd.pptfx == nullptr)
            continue;
        if (i == count)
            break;  // the path changed between the two walks
        ClipPathEntry* pEntry = &pRec->pEntries[i++];
        DWORD cb = pd.count * (DWORD)sizeof(POINTFIX);
        POINTFIX* pCopy = (POINTFIX*)HeapAlloc(GetProcessHeap(), 0, cb);
        if (pCopy != nullptr)
            memcpy(pCopy, pd.pptfx, cb);
        BOOL fEqual = pCopy != nullptr && pEntry->pptfx != nullptr && pEntry->cb == cb &&
                      memcmp(pEntry->pptfx, pCopy, cb) == 0;
        fSame = fSame && fEqual;
        if (pEntry->pptfx != nullptr)
            HeapFree(GetProcessHeap(), 0, pEntry->pptfx);
        pEntry->pptfx = pCopy;
        pEntry->cb = pCopy != nullptr ? cb : 0;
    } while (fMore);
    return fSame && i == count;
}

void XlWritePath(XlGraphics* pGfx, PATHOBJ* ppo, DWORD mode)
{
    if (ppo == nullptr)
        return;
    if (mode != XL_PATH_CLIP)
    {
        XlWriteSubpaths(pGfx, ppo);
        return;
    }
    if (SameAsClipPath(&pGfx->pCache->clipPath, ppo))
        return;
    XlClipToPage(pGfx);
    XlSetClipMode(pGfx, eEvenOdd);
    XlNewPath(pGfx);
    XlWriteSubpaths(pGfx, ppo);
    XlSetClipReplace(pGfx);
}

// ---- the clip of a drawing call

// TRUE when the CLIPOBJ is the rectangle clip last sent.
static BOOL IsRecordedRectangle(const GraphicsStateCache* pCache, const CLIPOBJ* pco)
{
    return pco->iUniq != 0 && pco->iUniq == pCache->dwClipId &&
           pCache->abClipComplexity[0] == DC_RECT && pco->iDComplexity == DC_RECT &&
           pCache->aClipBounds[0] == pco->rclBounds.left && pCache->aClipBounds[1] == pco->rclBounds.top &&
           pCache->aClipBounds[2] == pco->rclBounds.right && pCache->aClipBounds[3] == pco->rclBounds.bottom;
}

static void RecordClip(GraphicsStateCache* pCache, const CLIPOBJ* pco)
{
    // A clip without an id cannot be recognised later: forget the one recorded, so that a
    // later clip with that id is not taken for the printer's clip.
    pCache->dwClipId = pco != nullptr ? pco->iUniq : 0;
    memset(pCache->abClipComplexity, 0, sizeof pCache->abClipComplexity);
    memset(pCache->aClipBounds, 0, sizeof pCache->aClipBounds);
    if (pco == nullptr || pco->iUniq == 0)
        return;
    pCache->abClipComplexity[0] = pco->iDComplexity;
    pCache->abClipComplexity[1] = pco->iFComplexity;
    pCache->abClipComplexity[2] = pco->iMode;
    pCache->abClipComplexity[3] = pco->fjOptions;
    if (pco->iDComplexity == DC_RECT)
    {
        pCache->aClipBounds[0] = pco->rclBounds.left;
        pCache->aClipBounds[1] = pco->rclBounds.top;
        pCache->aClipBounds[2] = pco->rclBounds.right;
        pCache->aClipBounds[3] = pco->rclBounds.bottom;
    }
}

BOOL XlSetClip(XlGraphics* pGfx, CLIPOBJ* pco)
{
    GraphicsStateCache* pCache = pGfx->pCache;
    if (pGfx->fClipOff)
        return TRUE;
    if (pco != nullptr && IsRecordedRectangle(pCache, pco))
        return TRUE;
    RecordClip(pCache, pco);
    if (pco != nullptr && pco->iDComplexity == DC_RECT)
    {
        XlClipToPage(pGfx);
        XlSetClipMode(pGfx, eEvenOdd);
        const RECTL& b = pco->rclBounds;
        XlSetClipRectangle(pGfx, (SHORT)b.left, (SHORT)b.top, (SHORT)b.right, (SHORT)b.bottom);
        pCache->dwClipIsPage = 0;
        XlClipToLogicalPage(pGfx);
        ReleaseClipPathCache(pGfx);
        return TRUE;
    }
    if (pco != nullptr && pco->iDComplexity == DC_COMPLEX)
    {
        PATHOBJ* ppo = CLIPOBJ_ppoGetPath(pco);
        if (ppo != nullptr)
        {
            XlWritePath(pGfx, ppo, XL_PATH_CLIP);
            EngDeletePath(ppo);
        }
        return TRUE;
    }
    XlClipToPage(pGfx);
    XlSetClipMode(pGfx, eNonZeroWinding);
    ReleaseClipPathCache(pGfx);
    return TRUE;
}
