// The header of an overlay form file (extension ZFO), shared by the user interface that lists
// and names form files and the renderer that writes and reads them.
#pragma once

#include <stddef.h>
#include <windows.h>

#define FORM_MAGIC "ZFO1"
#define FORM_HEADER_V1_SIZE 96
#define FORM_HEADER_V2_SIZE 224
#define FORM_NAME_BYTES 64

#pragma pack(push, 1)
typedef struct tagOvlFormHeader {
    char  achMagic[4];
    WORD  wVersion;           // 2 written; 1 and 2 read
    WORD  wHeaderSize;        // the body begins here
    BYTE  abZero8[8];
    char  szFormName[FORM_NAME_BYTES];   // ANSI code page; all zero when it cannot hold the name
    INT32 nPaperWidth;        // output paper of the creating job, 0.1 mm
    INT32 nPaperLength;
    WORD  wColor;             // 1 gray, 2 colour
    WORD  wOrientation;       // 1 portrait, 2 landscape
    WORD  wResolution;        // horizontal dots per inch
    BYTE  abZero94[2];
    WCHAR szFormNameW[FORM_NAME_BYTES];  // version 2: the name when the ANSI form lost characters
} OvlFormHeader;
#pragma pack(pop)

// The lists and the renderer call the same record by the older name.
typedef OvlFormHeader FormFileHeader;

static_assert(sizeof(OvlFormHeader) == FORM_HEADER_V2_SIZE, "OvlFormHeader is 224 bytes");
static_assert(offsetof(OvlFormHeader, wVersion) == 4 && offsetof(OvlFormHeader, wHeaderSize) == 6 &&
                  offsetof(OvlFormHeader, szFormName) == 16 && offsetof(OvlFormHeader, nPaperWidth) == 80 &&
                  offsetof(OvlFormHeader, nPaperLength) == 84 && offsetof(OvlFormHeader, wColor) == 88 &&
                  offsetof(OvlFormHeader, wOrientation) == 90 && offsetof(OvlFormHeader, wResolution) == 92 &&
                  offsetof(OvlFormHeader, szFormNameW) == FORM_HEADER_V1_SIZE,
              "OvlFormHeader layout");

// ReadFile until cb bytes are read or a call reads nothing; 0 only when a call fails.
DWORD ReadFileFully(HANDLE h, void* pv, DWORD cb, DWORD* pcbRead);

// The header size of a valid magic and version/size pair (96 or 224), else 0.
WORD FormHeaderSize(const FormFileHeader* pHeader);

// The header from the file's current position (8 bytes, then the rest its size asks for): its
// size, or 0 when it is invalid or short. The header is cleared first.
WORD ReadFormHeaderHere(HANDLE h, FormFileHeader* pHeader);

// The header of a form file by path. 1/0 (unopenable, short or invalid).
DWORD ReadFormFileHeader(LPCWSTR pszPath, FormFileHeader* pHeader);
