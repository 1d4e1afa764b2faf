// On-disk records of the printer-description data files (*.ZPD): the container shared by the
// reader and by the data-file compiler. Little-endian, byte-packed; offsets are from file start.
#pragma once

#include <windows.h>
#include <stddef.h>

#define PDD_SECTION_NAME_LEN 32        // char[32] names of section headers
#define PDD_TEXT_MAX 290               // longest text, in bytes (ANSI) or units (UTF-16)
#define PDD_TEXT_SCAN 291              // units a text reader inspects for the terminator
#define PDD_FIRST_SECTION 8            // offset of the first section header

#pragma pack(push, 1)

// File header: the first word is not interpreted; every section header lies below areaEnd.
typedef struct PddFileHeader {
    DWORD dwReserved;
    DWORD dwAreaEnd;
} PddFileHeader;
static_assert(sizeof(PddFileHeader) == 8, "PddFileHeader layout");

// Long section header (TQDRLAVD.ZPD, TQDRLAV_.ZPD); its count block follows at +52.
typedef struct PddSection {
    char szName[PDD_SECTION_NAME_LEN];
    DWORD dwFirstRecord;
    BYTE reserved[12];
    DWORD dwNextSection;
} PddSection;
static_assert(sizeof(PddSection) == 52, "PddSection layout");
static_assert(offsetof(PddSection, dwFirstRecord) == 32 && offsetof(PddSection, dwNextSection) == 48,
              "PddSection offsets");

typedef struct PddCountBlock {
    DWORD dwCount;          // signed for the list walkers: 0 or less means no records
    DWORD dwDefaultRecord;  // the record naming the section's default choice, 0 none
    DWORD dwIndex;          // dwCount record offsets, in list order
} PddCountBlock;
static_assert(sizeof(PddCountBlock) == 12, "PddCountBlock layout");

#define PDD_COUNT_BLOCK_AT 52          // count block, behind a long section header
#define PDD_SECTION_BODY_AT 64         // section body (a single range record lives here)

// Short section header with its count block (TQDRLAVM.ZPD only).
typedef struct PddShortSection {
    char szName[PDD_SECTION_NAME_LEN];
    DWORD dwFirstRecord;
    DWORD dwNextSection;
    DWORD dwCount;
    DWORD dwIndex;
} PddShortSection;
static_assert(sizeof(PddShortSection) == 48, "PddShortSection layout");
static_assert(offsetof(PddShortSection, dwNextSection) == 36 && offsetof(PddShortSection, dwCount) == 40,
              "PddShortSection offsets");

#define PDD_SHORT_HEADER_SIZE 40       // the part a short-layout walk reads

// The record of most sections; lists are chained through dwNext and also indexed.
typedef struct PddTextRecord {
    DWORD dwKey;       // ANSI key
    DWORD dwValue;     // ANSI value (sections whose value is narrow text)
    DWORD dwDisplay;   // UTF-16LE display text
    DWORD dwNext;      // next record of the list (option records hold their id here)
} PddTextRecord;
static_assert(sizeof(PddTextRecord) == 16, "PddTextRecord layout");

typedef struct PddRangeRecord {
    BYTE reserved[36];
    INT32 nMinimum;
    INT32 nMaximum;
    INT32 nDefault;
} PddRangeRecord;
static_assert(sizeof(PddRangeRecord) == 48, "PddRangeRecord layout");
static_assert(offsetof(PddRangeRecord, nMinimum) == 36, "PddRangeRecord offsets");

// A record of section "Watermark" (80 bytes): the key and the offsets of its three UTF-16
// texts, then the watermark's settings.
typedef struct PddWatermarkRecord {
    DWORD dwKey;
    BYTE unused4[16];
    DWORD dwTitle;
    BYTE unused24[8];
    DWORD dwText;
    BYTE unused36[8];
    DWORD dwFontName;
    SHORT nStyle;
    BYTE unused50[2];
    SHORT nSize;
    BYTE unused54[2];
    DWORD dwColor;
    SHORT nAngle;
    BYTE unused62[2];
    INT32 nX, nY;
    SHORT nFrame;
    BYTE unused74[2];
    BYTE bBkGrnd, bFstPg, bMultiStamp;
    BYTE unused79;
} PddWatermarkRecord;
static_assert(sizeof(PddWatermarkRecord) == 80, "PddWatermarkRecord layout");
static_assert(offsetof(PddWatermarkRecord, dwTitle) == 20 && offsetof(PddWatermarkRecord, dwText) == 32 &&
                  offsetof(PddWatermarkRecord, dwFontName) == 44 && offsetof(PddWatermarkRecord, nSize) == 52 &&
                  offsetof(PddWatermarkRecord, nAngle) == 60 && offsetof(PddWatermarkRecord, nX) == 64 &&
                  offsetof(PddWatermarkRecord, nFrame) == 72 && offsetof(PddWatermarkRecord, bBkGrnd) == 76,
              "PddWatermarkRecord offsets");

#pragma pack(pop)
