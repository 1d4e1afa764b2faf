// Overlay form file headers: reading and checking them.
#include "form_header.h"

#include <string.h>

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

WORD ReadFormHeaderHere(HANDLE h, FormFileHeader* pHeader)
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

DWORD ReadFormFileHeader(LPCWSTR pszPath, FormFileHeader* pHeader)
{
    HANDLE h = CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    WORD size = ReadFormHeaderHere(h, pHeader);
    CloseHandle(h);
    return size ? 1 : 0;
}
