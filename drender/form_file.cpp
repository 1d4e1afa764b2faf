// Overlay form files: header checks and the body written at the end of a form-creation job.
#include "form_file.h"

#include <string.h>
#include "capture_buffer.h"

#define FORM_COPY_PIECE 65536u

DWORD ReadFileFully(HANDLE h, void* pv, DWORD cb, DWORD* pcbRead)
{
    DWORD total = 0;
    while (total < cb) {
        DWORD got = 0;
        if (!ReadFile(h, (BYTE*)pv + total, cb - total, &got, NULL)) {
            *pcbRead = total;
            return 0;
        }
        if (got == 0)
            break;
        total += got;
    }
    *pcbRead = total;
    return 1;
}

WORD FormHeaderSize(const FormFileHeader* pHeader)
{
    if (memcmp(pHeader->achMagic, FORM_MAGIC, 4) != 0)
        return 0;
    WORD version, size;
    memcpy(&version, &pHeader->wVersion, sizeof version);
    memcpy(&size, &pHeader->wHeaderSize, sizeof size);
    if ((version == 1 && size == FORM_HEADER_V1_SIZE) || (version == 2 && size == FORM_HEADER_V2_SIZE))
        return size;
    return 0;
}

namespace {

// The header from the file's current position: 8 bytes, then the rest its size asks for.
WORD ReadHeaderHere(HANDLE h, FormFileHeader* pHeader)
{
    memset(pHeader, 0, sizeof *pHeader);
    DWORD got = 0;
    if (!ReadFileFully(h, pHeader, 8, &got) || got != 8)
        return 0;
    WORD size = FormHeaderSize(pHeader);
    if (!size || !ReadFileFully(h, (BYTE*)pHeader + 8, size - 8u, &got) || got != size - 8u)
        return 0;
    return size;
}

}  // namespace

DWORD ReadFormFileHeader(LPCWSTR pszPath, FormFileHeader* pHeader)
{
    HANDLE h = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    WORD size = ReadHeaderHere(h, pHeader);
    CloseHandle(h);
    return size ? 1 : 0;
}

BOOL IsFormFileHandle(HANDLE h)
{
    if (h == NULL || h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_DISK)
        return FALSE;
    LARGE_INTEGER zero = {}, position = {};
    if (!SetFilePointerEx(h, zero, &position, FILE_CURRENT) || !SetFilePointerEx(h, zero, NULL, FILE_BEGIN))
        return FALSE;
    FormFileHeader header;
    WORD size = ReadHeaderHere(h, &header);
    SetFilePointerEx(h, position, NULL, FILE_BEGIN);
    // A body written before the header's end would damage it.
    return size && position.QuadPart >= size;
}

DWORD WriteFormFileBody(PDEV* pdev, const PageRecord* pFirstPage)
{
    HANDLE h = pdev->job.hFormFile;
    if (h == INVALID_HANDLE_VALUE || h == NULL)
        return 0;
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
