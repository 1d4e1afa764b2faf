// PCL XL page operators: BeginPage, EndPage and the page transform.
#include "pclxl/pclxl_page.h"

#include <string.h>

#include "pclxl/pclxl_encode.h"
#include "pclxl/pclxl_media.h"

// Option texts of the begin-page table: a number, a "VDU/" text, or a name.
enum PageTextKind { kTextNumeric, kTextVendorUnique, kTextName };

static PageTextKind ClassifyText(LPCSTR pszText)
{
    if (IsVendorUniqueText(pszText))
        return kTextVendorUnique;
    for (LPCSTR p = pszText; *p != '\0'; p++)
    {
        if (*p < '0' || *p > '9')
            return kTextName;
    }
    return kTextNumeric;  // an empty text counts as a number
}

// The text of an option of a begin-page entry; null when the table, the entry or the
// option is missing.
static LPCSTR FindPageOptionText(const PjlCommandEntry* pTable, LPCSTR pszEntry,
                                 LPCSTR pszOption)
{
    if (pszOption == nullptr)
        return nullptr;
    const PjlCommandEntry* pEntry = FindCommandEntry(pTable, pszEntry);
    if (pEntry == nullptr || pEntry->pOptions == nullptr)
        return nullptr;
    const PjlCommandOption* pOption = &pEntry->pOptions[FindCommandOption(pEntry->pOptions,
                                                                          pszOption)];
    return pOption->szName[0] != '\0' ? pOption->szText : nullptr;
}

// Finds an option text and sends it at once when it is a vendor-unique text.
static LPCSTR TakePageOptionText(XlSink* pSink, const PjlCommandEntry* pTable,
                                 LPCSTR pszEntry, LPCSTR pszOption)
{
    LPCSTR pszText = FindPageOptionText(pTable, pszEntry, pszOption);
    if (pszText != nullptr && IsVendorUniqueText(pszText))
        XlWriteVendorUnique(pSink, pszText);
    return pszText;
}

// The enumerated value of a numeric or named text; the fallback for a missing text, a name
// the table lacks or a number beyond one byte.
static BYTE MediaValueOfText(LPCSTR pszText, const XlMediaName* pTable, BYTE bFallback)
{
    if (pszText == nullptr)
        return bFallback;
    if (ClassifyText(pszText) == kTextNumeric)
    {
        DWORD dwValue = ParseDecimal(pszText);
        return dwValue <= 0xFF ? (BYTE)dwValue : bFallback;
    }
    return XlMediaValue(pTable, pszText, bFallback);
}

static BYTE OrientationValue(const XlPageMedia* pMedia)
{
    if (pMedia->bOrientation == 1)
        return pMedia->bRotate180 ? eReversePortrait : ePortraitOrientation;
    return pMedia->bRotate180 ? eReverseLandscape : eLandscapeOrientation;
}

// Long-edge binding turns the sheet about its long edge: vertical binding in portrait,
// horizontal in landscape.
static BYTE DuplexValue(const XlPageMedia* pMedia)
{
    BOOL fPortrait = pMedia->bOrientation == 1;
    BOOL fLongEdge = pMedia->fDuplexLongEdge != FALSE;
    return fPortrait == fLongEdge ? eDuplexVerticalBinding : eDuplexHorizontalBinding;
}

static void PutMediaSource(XlSeq* pSeq, XlPageState* pState, const XlPageMedia* pMedia,
                           LPCSTR pszTray)
{
    if (pMedia->wTrayId == pState->wLastTraySent ||
        (pszTray != nullptr && IsVendorUniqueText(pszTray)))
        return;
    pState->wLastTraySent = pMedia->wTrayId;
    XlSeqUByte(pSeq, MediaValueOfText(pszTray, g_MediaSourceTable,
                                      g_MediaSourceTable[0].bValue));
    XlSeqAttr(pSeq, xlaMediaSource);
}

static void PutMediaSize(XlSeq* pSeq, LPCSTR pszSize, WORD wOutPaperId)
{
    // 256 is the user-defined size, which no enumerated size describes.
    BYTE bSize = XL_MEDIA_SIZE_FALLBACK;
    if (pszSize != nullptr && !IsVendorUniqueText(pszSize) && wOutPaperId != 256)
        bSize = MediaValueOfText(pszSize, g_MediaSizeTable, XL_MEDIA_SIZE_FALLBACK);
    XlSeqUByte(pSeq, bSize);
    XlSeqAttr(pSeq, xlaMediaSize);
}

static void PutMediaType(XlSeq* pSeq, XlPageState* pState, const XlPageMedia* pMedia,
                         LPCSTR pszMedia)
{
    if (pMedia->wMediaTypeId == pState->wLastMediaTypeSent)
        return;
    pState->wLastMediaTypeSent = pMedia->wMediaTypeId;
    if (pszMedia == nullptr || ClassifyText(pszMedia) != kTextName)
        return;
    XlSeqUByteArray(pSeq, (const BYTE*)pszMedia, (DWORD)strlen(pszMedia));
    XlSeqAttr(pSeq, xlaMediaType);
}

static void PutDuplex(XlSeq* pSeq, XlPageState* pState, const PjlCommandEntry* pTable,
                      const XlPageMedia* pMedia)
{
    pState->bCurrentDuplex = pMedia->bDuplex;
    if (FindCommandEntry(pTable, "BP_DoubleSides") == nullptr ||
        pMedia->bDuplex == pState->bLastDuplexSent)
        return;
    pState->bLastDuplexSent = pMedia->bDuplex;
    if (pMedia->bDuplex == 1)
    {
        XlSeqUByte(pSeq, eSimplexFrontSide);
        XlSeqAttr(pSeq, xlaSimplexPageMode);
    }
    else
    {
        XlSeqUByte(pSeq, DuplexValue(pMedia));
        XlSeqAttr(pSeq, xlaDuplexPageMode);
    }
}

void XlWriteBeginPage(XlSink* pSink, XlPageState* pState, const PjlCommandEntry* pTable,
                      const XlPageMedia* pMedia)
{
    // Vendor-unique texts go out first, each as its own operator, in this order.
    LPCSTR pszTray = TakePageOptionText(pSink, pTable, "BP_InTray", pMedia->pszTrayKeyword);
    LPCSTR pszSizeOption = pMedia->pszOutPaperKeyword;
    WORD wOutPaperId = pMedia->wOutPaperId;
    if (pMedia->fTabPaper)
    {
        pszSizeOption = pMedia->wTabPaperSize == 9 ? "A4TAB" : "LetterTAB";
        wOutPaperId = pMedia->wTabPaperSize;
    }
    LPCSTR pszSize = TakePageOptionText(pSink, pTable, "BP_OutPaperSize", pszSizeOption);
    LPCSTR pszMedia = TakePageOptionText(pSink, pTable, "BP_MediaType",
                                         pMedia->pszMediaKeyword);

    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    PutMediaSource(&seq, pState, pMedia, pszTray);
    XlSeqUByte(&seq, OrientationValue(pMedia));
    XlSeqAttr(&seq, xlaOrientation);
    PutMediaSize(&seq, pszSize, wOutPaperId);
    PutMediaType(&seq, pState, pMedia, pszMedia);
    PutDuplex(&seq, pState, pTable, pMedia);
    XlSeqOp(&seq, xloBeginPage);
}

void XlEndPage(XlSink* pSink, XlPageState* pState, WORD copies, WORD wCopyOverride,
               BOOL fNewSheet)
{
    // A one-sided page takes a whole sheet, skipping an open back side; a two-sided page
    // that ends its sheet early does the same.
    BOOL fFront = (pState->dwSideCount % 2) == 0;
    DWORD dwStep = 1;
    if (pState->bCurrentDuplex == 1)
        dwStep = fFront ? 2 : 3;
    else if (fNewSheet)
        dwStep = fFront ? 2 : 1;
    pState->dwSheetSides += copies * dwStep;
    pState->dwSideCount += dwStep;
    pState->wLastCopies = copies;

    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    XlSeqUInt16(&seq, wCopyOverride != 0 ? wCopyOverride : copies);
    XlSeqAttr(&seq, xlaPageCopies);
    XlSeqOp(&seq, xloEndPage);
}

void XlSetPageOrigin(XlSink* pSink, const XlPageState* pState)
{
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    XlSeqSInt16XY(&seq, pState->sOriginX, pState->sOriginY);
    XlSeqAttr(&seq, xlaPageOrigin);
    XlSeqOp(&seq, xloSetPageOrigin);
}

void XlSetPageRotation(XlSink* pSink, SHORT angle)
{
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    XlSeqSInt16(&seq, angle);
    XlSeqAttr(&seq, xlaPageAngle);
    XlSeqOp(&seq, xloSetPageRotation);
}

void XlSetPageScale(XlSink* pSink, LONG sx, LONG sy)
{
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    XlSeqReal32XY(&seq, MillionthsToReal32(sx), MillionthsToReal32(sy));
    XlSeqAttr(&seq, xlaPageScale);
    XlSeqOp(&seq, xloSetPageScale);
}

void XlSetPageDefaultCTM(XlSink* pSink)
{
    XlWriteOperator(pSink, xloSetPageDefaultCTM);
}
