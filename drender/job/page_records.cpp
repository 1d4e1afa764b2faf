// Records of recorded pages and job items: made, cloned, appended to arrays, sent again, and
// turned into user-defined PCL XL streams.
#include "job/page_records.h"

#include <string.h>
#include "device/output_sink.h"
#include "pclxl/pclxl_encode.h"
#include "pclxl/pclxl_session.h"

// The header a stream's data begins with: class 2, revision 1, no terminator.
static const char kStreamHeader[] = ") HP-PCL XL;2;1\n";
// The count leaves out the literal's terminating zero. The stream length and the write both rely
// on it, so the assert ties it to the text.
#define STREAM_HEADER_SIZE 16
static_assert(sizeof(kStreamHeader) - 1 == STREAM_HEADER_SIZE, "stream header");

void InitPageRecord(PageRecord* pRecord, INT32 nKind, CaptureBuffer* pBuffer, const PageSettings* pSettings)
{
    // Zeroing first leaves the offset at 0 and, without pSettings, the settings as zeros.
    memset(pRecord, 0, sizeof *pRecord);
    pRecord->nKind = nKind;
    pRecord->pBuffer = pBuffer;
    pRecord->cbLength = pBuffer ? pBuffer->cbSize : 0;
    if (pSettings)
        pRecord->settings = *pSettings;
}

// The record's bytes copied to the end of pTarget; *pdwOffset where they now begin. A record
// without bytes copies nothing and points at the target's end.
static BOOL MoveBytesTo(const PageRecord* pRecord, CaptureBuffer* pTarget, DWORD* pdwOffset)
{
    *pdwOffset = pTarget->cbSize;
    // CaptureCopy is skipped here, so a record with no buffer can be cloned or appended too.
    if (pRecord->cbLength == 0)
        return TRUE;
    return CaptureCopy(pRecord->pBuffer, pRecord->dwOffset, pTarget, pTarget->cbSize, pRecord->cbLength);
}

PageRecord* ClonePageRecord(const PageRecord* pRecord, CaptureBuffer* pTarget)
{
    if (!pRecord)
        return NULL;
    PageRecord* pClone = (PageRecord*)GlobalAlloc(GPTR, sizeof(PageRecord));
    if (!pClone)
        return NULL;
    *pClone = *pRecord;
    if (pTarget) {
        if (!MoveBytesTo(pRecord, pTarget, &pClone->dwOffset)) {
            GlobalFree((HGLOBAL)pClone);
            return NULL;
        }
        // The clone is redirected once its bytes are in the target; until then it still describes
        // the source.
        pClone->pBuffer = pTarget;
    }
    return pClone;
}

PageRecord* AppendPageRecord(PageRecord* pArray, DWORD cCount, const PageRecord* pRecord, CaptureBuffer* pTarget)
{
    // Array and count must agree: null with 0, or an array with at least one record.
    if (!pRecord || (!pArray) != (cCount == 0))
        return NULL;
    // The first record becomes a one-element array from GlobalAlloc, so the next append can
    // release it with GlobalFree.
    if (!pArray)
        return ClonePageRecord(pRecord, pTarget);
    // Keeps the byte size of the longer array below 2 GB, so the multiplication cannot overflow.
    if (cCount >= 0x7FFFFFFF / sizeof(PageRecord))
        return NULL;
    // The redirection happens in a local copy; the caller's record keeps its own buffer and
    // offset.
    PageRecord last = *pRecord;
    if (pTarget) {
        if (!MoveBytesTo(pRecord, pTarget, &last.dwOffset))
            return NULL;
        last.pBuffer = pTarget;
    }
    PageRecord* pNew = (PageRecord*)GlobalAlloc(GPTR, (cCount + 1) * sizeof(PageRecord));
    if (!pNew)
        return NULL;
    memcpy(pNew, pArray, cCount * sizeof(PageRecord));
    pNew[cCount] = last;
    GlobalFree((HGLOBAL)pArray);
    return pNew;
}

// Sends the record's bytes piece by piece to pfnPut; 1 when all went out.
template <typename Put>
static DWORD SendRecordBytes(const PageRecord* pRecord, BYTE* pScratch, Put put)
{
    DWORD offset = pRecord->dwOffset;
    DWORD left = pRecord->cbLength;
    while (left) {
        DWORD got = 0;
        DWORD piece = left < CAPTURE_BLOCK_SIZE ? left : CAPTURE_BLOCK_SIZE;
        // A read that succeeds with no bytes counts as a failure, since the loop would otherwise
        // never end.
        if (!CaptureRead(pRecord->pBuffer, offset, pScratch, piece, &got) || got == 0)
            return 0;
        if (!put(pScratch, got))
            return 0;
        // Advances by what was read, so a short read is continued from where it stopped.
        offset += got;
        left -= got;
    }
    return 1;
}

DWORD ReplayPageRecord(PDEV* pdev, const PageRecord* pRecord, BYTE* pScratch, CaptureBuffer* pTarget)
{
    if (!pRecord || !pRecord->pBuffer || !pScratch)
        return 0;
    // The target's size is read again for every piece, so each is written at the end as it then
    // stands.
    return SendRecordBytes(pRecord, pScratch, [&](const BYTE* pb, DWORD cb) -> DWORD {
        return pTarget ? CaptureWrite(pTarget, pTarget->cbSize, pb, cb) : WriteOutputBuffer(pdev, pb, cb);
    });
}

DWORD DefineStreamFromRecord(PDEV* pdev, const PageRecord* pRecord, LPCSTR pszName, BYTE* pScratch)
{
    if (!pRecord || !pRecord->pBuffer || !pszName || !pScratch ||
        pRecord->cbLength > 0xFFFFFFFFu - STREAM_HEADER_SIZE)
        return 0;
    XlSink* pSink = &pdev->sink;
    // The stream header counts as stream data, so a record of 100 bytes is declared as 116, in the
    // attribute and in the embedded data length alike.
    DWORD cbData = STREAM_HEADER_SIZE + pRecord->cbLength;
    XlBeginStream(pSink, pszName);
    XlSeq seq;
    XlSeqBegin(&seq, pSink);
    XlSeqUInt32(&seq, cbData);
    XlSeqAttr(&seq, xlaStreamDataLength);
    XlSeqOp(&seq, xloReadStream);
    XlSeqBegin(&seq, pSink);
    XlSeqByte(&seq, xlt_embedded_data);
    XlSeqU32(&seq, cbData);
    XlSeqFlush(&seq);
    // The raw bytes go straight to the sink, so the sequence holding their length has to be
    // flushed before them.
    XlSinkWrite(pSink, (const BYTE*)kStreamHeader, STREAM_HEADER_SIZE);
    DWORD sent = SendRecordBytes(pRecord, pScratch, [&](const BYTE* pb, DWORD cb) -> DWORD {
        XlSinkWrite(pSink, pb, cb);
        return pSink->dwError == 0;
    });
    if (!sent)
        return 0;
    XlEndStream(pSink);
    // The encoder calls above report nothing here; a failure in one of them shows in the sink's
    // error.
    return pSink->dwError == 0;
}
