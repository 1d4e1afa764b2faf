// Records of captured pages and job items, and the recording and replay of a captured job:
// pages and the job's head and tail are filed into the job store and sent again at the end in
// their final order.
#pragma once

#include <windows.h>
#include "job/capture_buffer.h"
#include "device/pdev.h"

#define JOB_ITEM_HEAD 1
#define JOB_ITEM_TAIL 2

// One recorded item: a page (kind = page number from 1), a job item (head, tail), a blank
// filler (kind 0, no buffer). Records point into buffers and never own them. In memory only.
struct PageRecord
{
    INT32 nKind;
    CaptureBuffer* pBuffer;    // null for a blank placeholder
    DWORD dwOffset;
    DWORD cbLength;
    PageSettings settings;     // zeros for job items
};

// The record of a whole buffer: offset 0, length = its size; settings copied, or zeros.
void InitPageRecord(PageRecord* pRecord, INT32 nKind, CaptureBuffer* pBuffer, const PageSettings* pSettings);

// A new record (GlobalFree) for the same bytes; with a target buffer the bytes are first copied
// to its end and the clone points there. Null on failure.
PageRecord* ClonePageRecord(const PageRecord* pRecord, CaptureBuffer* pTarget);

// A new array one record longer (the old one freed), the record's bytes first copied to the end
// of pTarget when given. Null on failure; the old array and count then stay as they were.
// An empty record (no bytes) is kept as such: it stands for a page without drawing.
PageRecord* AppendPageRecord(PageRecord* pArray, DWORD cCount, const PageRecord* pRecord, CaptureBuffer* pTarget);

// Sends the record's bytes to the end of pTarget, or without a target to the output buffer,
// through the 64 KB scratch. 1/0; a record with a buffer and no bytes sends nothing and
// answers 1; a record without a buffer answers 0.
DWORD ReplayPageRecord(PDEV* pdev, const PageRecord* pRecord, BYTE* pScratch, CaptureBuffer* pTarget);

// Defines the PCL XL stream pszName from the record's bytes through the job sink. 1/0.
DWORD DefineStreamFromRecord(PDEV* pdev, const PageRecord* pRecord, LPCSTR pszName, BYTE* pScratch);

// Files the page buffer's bytes as the job's head (JOB_ITEM_HEAD) or tail (JOB_ITEM_TAIL).
void AppendJobItem(PDEV* pdev, INT32 nKind);
// Adds the page buffer's bytes to the last recorded page.
void AppendToLastPage(PDEV* pdev);
// The end of a page in capture mode: files the page (or drops a blank one when blank pages are
// skipped) and takes the side step at the end of a sheet.
void EndCapturedPage(PDEV* pdev);
// Sends the recorded job: head, overlay stream, sheets, tail. Switches capturing off first.
void ReplayCapturedJob(PDEV* pdev);
// Frees the job items, page records and both buffers (the temporary file deleted).
void FreeCapturedJob(PDEV* pdev);
