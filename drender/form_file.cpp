// Overlay form files in the renderer: the handed-over file checked, and the body written at the
// end of a form-creation job.
#include "form_file.h"

#include <string.h>
#include "capture_buffer.h"

// Checks a form file handed to the renderer and copies the recorded page from its capture buffer
// into it, piece by piece. This is the largest piece: 150000 bytes go out as 65536, 65536 and
// 18928.
#define FORM_COPY_PIECE 65536u

BOOL IsFormFileHandle(HANDLE h)
{
    if (h == NULL || h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_DISK)
        return FALSE;
    LARGE_INTEGER zero = {}, position = {};
    // The position is saved before the rewind, because the header is read from the start and the
    // body is later written at the saved place.
    if (!SetFilePointerEx(h, zero, &position, FILE_CURRENT) || !SetFilePointerEx(h, zero, NULL, FILE_BEGIN))
        return FALSE;
    FormFileHeader header;
    WORD size = ReadFormHeaderHere(h, &header);
    SetFilePointerEx(h, position, NULL, FILE_BEGIN);
    // A body written before the header's end would damage it.
    return size && position.QuadPart >= size;
}

DWORD WriteFormFileBody(PDEV* pdev, const PageRecord* pFirstPage)
{
    HANDLE h = pdev->job.hFormFile;
    if (h == INVALID_HANDLE_VALUE || h == NULL)
        return 0;
    // Forgotten before the first exit, so that DrvEndDoc does not close the same handle again.
    pdev->job.hFormFile = INVALID_HANDLE_VALUE;
    if (!pFirstPage || !pFirstPage->pBuffer || pFirstPage->cbLength == 0) {
        CloseHandle(h);
        return 0;
    }
    BYTE* piece = (BYTE*)GlobalAlloc(GMEM_FIXED, FORM_COPY_PIECE);
    DWORD answer = piece ? 1 : 0;
    DWORD done = 0;
    while (answer && done < pFirstPage->cbLength) {
        DWORD want = pFirstPage->cbLength - done, got = 0;
        if (want > FORM_COPY_PIECE)
            want = FORM_COPY_PIECE;
        if (!CaptureRead(pFirstPage->pBuffer, pFirstPage->dwOffset + done, piece, want, &got) || got != want) {
            answer = 0;
            break;
        }
        // WriteFile may take fewer bytes than asked, so the rest is offered again; a write of 0
        // bytes counts as failure, or this loop would not end.
        for (DWORD written = 0; written < got;) {
            DWORD n = 0;
            if (!WriteFile(h, piece + written, got - written, &n, NULL) || n == 0) {
                answer = 0;
                break;
            }
            written += n;
        }
        done += got;
    }
    if (piece)
        GlobalFree(piece);
    CloseHandle(h);
    return answer;
}
