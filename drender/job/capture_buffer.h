// Recording buffers of captured pages: 64 KB memory blocks that never move, or a temporary
// file in the user's temp directory; written and read at byte offsets.
#pragma once

#include <windows.h>

#define CAPTURE_MEMORY 1
#define CAPTURE_FILE 2
#define CAPTURE_BLOCK_SIZE 65536u

// In memory only; never exchanged.
struct CaptureBuffer
{
    SHORT  nKind;              // CAPTURE_MEMORY or CAPTURE_FILE
    WCHAR  szPath[MAX_PATH];   // file kind: the temporary file
    HANDLE hFile;              // file kind
    BYTE** ppBlocks;           // memory kind: block pointers
    WORD   cBlocks;
    DWORD  cbCapacity;         // memory kind: cBlocks * CAPTURE_BLOCK_SIZE
    DWORD  cbSize;             // bytes recorded; reads never go past it
};

// A new empty buffer of the kind asked for, or null. The file kind creates a new file of its
// own (never an existing one), deleted when its handle is closed; when no such file can be made it answers a memory buffer, so a
// job is still recorded. The job id names the file.
CaptureBuffer* CreateCaptureBuffer(DWORD dwJobId, SHORT nKind);

// Empties the buffer (null: nothing). fKeep: the blocks stay for reuse, the file is truncated;
// else the blocks are freed, the file closed (which deletes it). The record itself stays.
void ResetCaptureBuffer(CaptureBuffer* pBuffer, BOOL fKeep);
// ResetCaptureBuffer without keep, then the record freed (null: nothing).
void FreeCaptureBuffer(CaptureBuffer* pBuffer);

// Memory kind: at least cbNeeded bytes of capacity. 1/0 (0 for the file kind, on an
// allocation failure or beyond the 32-bit size).
DWORD GrowCaptureBuffer(CaptureBuffer* pBuffer, DWORD cbNeeded);

// Stores cb bytes at dwOffset (writes normally append at cbSize). 1/0; 0 for a null buffer,
// null bytes, cb 0, a failed write or an end beyond 32 bits.
DWORD CaptureWrite(CaptureBuffer* pBuffer, DWORD dwOffset, const BYTE* pb, DWORD cb);

// Reads at most cbWanted bytes at dwOffset, never past cbSize; *pcbRead the count delivered.
// 0 when the offset is not below the size or nothing is wanted.
DWORD CaptureRead(CaptureBuffer* pBuffer, DWORD dwOffset, BYTE* pDest, DWORD cbWanted, DWORD* pcbRead);

// Copies cb bytes from one buffer to another in 64 KB pieces. 1/0 (0 for null buffers, a
// source offset not below the source size, a short read or a failed write).
DWORD CaptureCopy(CaptureBuffer* pSource, DWORD dwSourceOffset, CaptureBuffer* pTarget, DWORD dwTargetOffset,
                  DWORD cb);

// The temp directory followed by "zp" and the low 24 bits of the job id as six lower-case
// hexadecimal digits, ".tmp". 1/0 (no temp directory, or the path does not fit MAX_PATH).
DWORD MakeTempFileName(DWORD dwJobId, LPWSTR pszPath);
