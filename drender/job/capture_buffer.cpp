// Recording buffers: 64 KB memory blocks or a temporary file of the job's own.
#include "job/capture_buffer.h"

#include <string.h>
#include <strsafe.h>

// Longest temp directory that leaves room for the file name in MAX_PATH.
#define TEMP_DIR_MAX_CHARS 246
// Names tried when earlier ones already exist (a stale file, or another job with the same
// low 24 bits of its id).
#define TEMP_NAME_ATTEMPTS 16

namespace {

void* NewZeroed(SIZE_T cb) { return (void*)GlobalAlloc(GPTR, cb); }
void FreeMem(void* pv)
{
    if (pv)
        GlobalFree((HGLOBAL)pv);
}

// "zp%06x.tmp", and from the second attempt on "zp%06x-%u.tmp".
DWORD TempFileNameFor(DWORD dwJobId, DWORD attempt, LPWSTR pszPath)
{
    WCHAR dir[MAX_PATH];
    DWORD cch = GetTempPathW(MAX_PATH, dir);
    if (cch == 0 || cch > TEMP_DIR_MAX_CHARS)
        return 0;
    HRESULT hr = attempt == 0
                     ? StringCchPrintfW(pszPath, MAX_PATH, L"%szp%06x.tmp", dir, dwJobId & 0xFFFFFF)
                     : StringCchPrintfW(pszPath, MAX_PATH, L"%szp%06x-%u.tmp", dir, dwJobId & 0xFFFFFF, attempt);
    return SUCCEEDED(hr) ? 1 : 0;
}

// The file is created new, never opened: an existing file of that name (left over, another
// job's, or planted) is neither truncated nor shared, and the next name is tried. It holds the
// job's pages, passwords included, so it lives only as long as its handle: the system deletes
// it when the handle is closed, also when the process is ended without closing it.
BOOL CreateTempFile(CaptureBuffer* pBuffer, DWORD dwJobId)
{
    for (DWORD attempt = 0; attempt < TEMP_NAME_ATTEMPTS; attempt++) {
        if (!TempFileNameFor(dwJobId, attempt, pBuffer->szPath))
            return FALSE;
        HANDLE h = CreateFileW(pBuffer->szPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, NULL);
        if (h != INVALID_HANDLE_VALUE) {
            pBuffer->hFile = h;
            return TRUE;
        }
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return FALSE;
    }
    return FALSE;
}

BOOL InitMemoryBuffer(CaptureBuffer* pBuffer)
{
    pBuffer->nKind = CAPTURE_MEMORY;
    pBuffer->szPath[0] = 0;
    pBuffer->hFile = INVALID_HANDLE_VALUE;
    pBuffer->ppBlocks = (BYTE**)NewZeroed(sizeof(BYTE*));
    if (!pBuffer->ppBlocks)
        return FALSE;
    pBuffer->ppBlocks[0] = (BYTE*)NewZeroed(CAPTURE_BLOCK_SIZE);
    if (!pBuffer->ppBlocks[0]) {
        FreeMem(pBuffer->ppBlocks);
        pBuffer->ppBlocks = NULL;
        return FALSE;
    }
    pBuffer->cBlocks = 1;
    pBuffer->cbCapacity = CAPTURE_BLOCK_SIZE;
    return TRUE;
}

BOOL SeekFile(HANDLE h, DWORD dwOffset)
{
    LONG high = 0;
    SetLastError(NO_ERROR);
    DWORD pos = SetFilePointer(h, (LONG)dwOffset, &high, FILE_BEGIN);
    return !(pos == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
}

DWORD WriteFileAt(CaptureBuffer* pBuffer, DWORD dwOffset, const BYTE* pb, DWORD cb)
{
    if (!SeekFile(pBuffer->hFile, dwOffset))
        return 0;
    while (cb) {
        DWORD written = 0;
        if (!WriteFile(pBuffer->hFile, pb, cb, &written, NULL) || written == 0 || written > cb)
            return 0;
        pb += written;
        cb -= written;
    }
    return 1;
}

DWORD ReadFileAt(CaptureBuffer* pBuffer, DWORD dwOffset, BYTE* pDest, DWORD cbWanted)
{
    if (!SeekFile(pBuffer->hFile, dwOffset))
        return 0;
    DWORD total = 0;
    while (total < cbWanted) {
        DWORD got = 0;
        if (!ReadFile(pBuffer->hFile, pDest + total, cbWanted - total, &got, NULL) || got == 0)
            break;
        total += got;
    }
    return total;
}

// Copies between a flat range and the blocks, block by block from dwOffset.
void CopyBlocks(CaptureBuffer* pBuffer, DWORD dwOffset, BYTE* pFlat, DWORD cb, bool toBlocks)
{
    while (cb) {
        BYTE* pBlock = pBuffer->ppBlocks[dwOffset / CAPTURE_BLOCK_SIZE] + dwOffset % CAPTURE_BLOCK_SIZE;
        DWORD piece = CAPTURE_BLOCK_SIZE - dwOffset % CAPTURE_BLOCK_SIZE;
        if (piece > cb)
            piece = cb;
        if (toBlocks)
            memcpy(pBlock, pFlat, piece);
        else
            memcpy(pFlat, pBlock, piece);
        pFlat += piece;
        dwOffset += piece;
        cb -= piece;
    }
}

}  // namespace

CaptureBuffer* CreateCaptureBuffer(DWORD dwJobId, SHORT nKind)
{
    CaptureBuffer* pBuffer = (CaptureBuffer*)NewZeroed(sizeof(CaptureBuffer));
    if (!pBuffer)
        return NULL;
    pBuffer->hFile = INVALID_HANDLE_VALUE;
    if (nKind == CAPTURE_FILE) {
        pBuffer->nKind = CAPTURE_FILE;
        if (CreateTempFile(pBuffer, dwJobId))
            return pBuffer;
        // No file of our own could be made: the job is recorded in memory instead of being
        // printed without its recorded pages.
    }
    if (InitMemoryBuffer(pBuffer))
        return pBuffer;
    FreeMem(pBuffer);
    return NULL;
}

void ResetCaptureBuffer(CaptureBuffer* pBuffer, BOOL fKeep)
{
    if (!pBuffer)
        return;
    pBuffer->cbSize = 0;
    if (pBuffer->nKind == CAPTURE_FILE) {
        if (pBuffer->hFile == INVALID_HANDLE_VALUE)
            return;
        if (fKeep) {
            if (SeekFile(pBuffer->hFile, 0))
                SetEndOfFile(pBuffer->hFile);
            return;
        }
        // Closing deletes the file; its name is not deleted again, as it may name a newer job's
        // file by now.
        CloseHandle(pBuffer->hFile);
        pBuffer->hFile = INVALID_HANDLE_VALUE;
        return;
    }
    if (fKeep)
        return;
    for (WORD i = 0; pBuffer->ppBlocks && i < pBuffer->cBlocks; i++)
        FreeMem(pBuffer->ppBlocks[i]);
    FreeMem(pBuffer->ppBlocks);
    pBuffer->ppBlocks = NULL;
    pBuffer->cBlocks = 0;
    pBuffer->cbCapacity = 0;
}

void FreeCaptureBuffer(CaptureBuffer* pBuffer)
{
    ResetCaptureBuffer(pBuffer, FALSE);
    FreeMem(pBuffer);
}

DWORD GrowCaptureBuffer(CaptureBuffer* pBuffer, DWORD cbNeeded)
{
    if (!pBuffer || pBuffer->nKind != CAPTURE_MEMORY)
        return 0;
    if (pBuffer->cbCapacity >= cbNeeded)
        return 1;
    // The block count is 16 bits wide and the capacity 32 bits: 65,535 blocks at most.
    DWORD count = (DWORD)(((ULONGLONG)cbNeeded + CAPTURE_BLOCK_SIZE - 1) / CAPTURE_BLOCK_SIZE);
    if (count > 0xFFFF)
        return 0;
    BYTE** ppBlocks = (BYTE**)NewZeroed(count * sizeof(BYTE*));
    if (!ppBlocks)
        return 0;
    if (pBuffer->cBlocks)
        memcpy(ppBlocks, pBuffer->ppBlocks, pBuffer->cBlocks * sizeof(BYTE*));
    for (DWORD i = pBuffer->cBlocks; i < count; i++) {
        ppBlocks[i] = (BYTE*)NewZeroed(CAPTURE_BLOCK_SIZE);
        if (!ppBlocks[i]) {
            // Keep the blocks already made: they are taken over, so nothing leaks.
            count = i;
            break;
        }
    }
    FreeMem(pBuffer->ppBlocks);
    pBuffer->ppBlocks = ppBlocks;
    pBuffer->cBlocks = (WORD)count;
    pBuffer->cbCapacity = count * CAPTURE_BLOCK_SIZE;
    return pBuffer->cbCapacity >= cbNeeded ? 1 : 0;
}

DWORD CaptureWrite(CaptureBuffer* pBuffer, DWORD dwOffset, const BYTE* pb, DWORD cb)
{
    if (!pBuffer || !pb || cb == 0)
        return 0;
    if ((ULONGLONG)dwOffset + cb > 0xFFFFFFFFull)
        return 0;
    DWORD end = dwOffset + cb;
    if (pBuffer->nKind == CAPTURE_FILE) {
        if (!WriteFileAt(pBuffer, dwOffset, pb, cb))
            return 0;
    } else {
        if (pBuffer->cbCapacity < end && !GrowCaptureBuffer(pBuffer, end))
            return 0;
        CopyBlocks(pBuffer, dwOffset, (BYTE*)pb, cb, true);
    }
    if (end > pBuffer->cbSize)
        pBuffer->cbSize = end;
    return 1;
}

DWORD CaptureRead(CaptureBuffer* pBuffer, DWORD dwOffset, BYTE* pDest, DWORD cbWanted, DWORD* pcbRead)
{
    if (pcbRead)
        *pcbRead = 0;
    if (!pBuffer || !pDest || dwOffset >= pBuffer->cbSize || cbWanted == 0)
        return 0;
    if (cbWanted > pBuffer->cbSize - dwOffset)
        cbWanted = pBuffer->cbSize - dwOffset;
    DWORD got = cbWanted;
    if (pBuffer->nKind == CAPTURE_FILE)
        got = ReadFileAt(pBuffer, dwOffset, pDest, cbWanted);
    else
        CopyBlocks(pBuffer, dwOffset, pDest, cbWanted, false);
    if (pcbRead)
        *pcbRead = got;
    return got ? 1 : 0;
}

DWORD CaptureCopy(CaptureBuffer* pSource, DWORD dwSourceOffset, CaptureBuffer* pTarget, DWORD dwTargetOffset,
                  DWORD cb)
{
    if (!pSource || !pTarget || dwSourceOffset >= pSource->cbSize)
        return 0;
    BYTE* pScratch = (BYTE*)NewZeroed(CAPTURE_BLOCK_SIZE);
    if (!pScratch)
        return 0;
    DWORD ok = 1;
    while (cb && ok) {
        DWORD piece = cb < CAPTURE_BLOCK_SIZE ? cb : CAPTURE_BLOCK_SIZE;
        DWORD got = 0;
        ok = CaptureRead(pSource, dwSourceOffset, pScratch, piece, &got) && got == piece &&
             CaptureWrite(pTarget, dwTargetOffset, pScratch, piece);
        dwSourceOffset += piece;
        dwTargetOffset += piece;
        cb -= piece;
    }
    FreeMem(pScratch);
    return ok;
}

DWORD MakeTempFileName(DWORD dwJobId, LPWSTR pszPath)
{
    return pszPath ? TempFileNameFor(dwJobId, 0, pszPath) : 0;
}
