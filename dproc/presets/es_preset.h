// The header of a preset and of every settings document, and the names of the factory presets.
#pragma once

#include <stddef.h>
#include <windows.h>

#define ES_PRESET_MAGIC 0x53455A56u   // the bytes "VZES"
#define ES_PRESET_VERSION 1
#define ES_RESTORE_FLAGS 8

// Restore flags: which groups applying a preset restores.
#define ES_RESTORE_PAPER 0       // paper size, orientation and margins
#define ES_RESTORE_COPIES 1
#define ES_RESTORE_TRAY_MEDIA 2  // paper type of each tray
#define ES_RESTORE_OVERLAY 3
#define ES_RESTORE_PER_PAGE 4
#define ES_RESTORE_WATERMARK 5   // the per-user watermarks and their order
#define ES_RESTORE_WM_PUBLIC 6   // with 5, the printer-wide watermarks

#pragma pack(push, 1)
typedef struct tagEsPresetHeader {
    DWORD dwMagic;               // ES_PRESET_MAGIC
    DWORD dwVersion;             // ES_PRESET_VERSION
    WCHAR szName[32];
    WCHAR szComment[256];
    WCHAR szModel[32];           // driver name of the printer the document was made for
    WCHAR szDriverVersion[16];
    WCHAR szSystem[32];          // "Windows NT x64"
    WCHAR szLanguage[8];         // language name of the printer description
    BYTE byRestore[ES_RESTORE_FLAGS];
    WORD wBuiltIn;               // the Default preset and factory presets
    WORD wIconShown;
    WORD wIconIndex;
    WORD wReserved;              // unused, zero
    DWORD dwTextBytes;           // bytes of the document text behind a stored header
} EsPresetHeader;
#pragma pack(pop)

static_assert(sizeof(EsPresetHeader) == 780, "EsPresetHeader size");
static_assert(offsetof(EsPresetHeader, szName) == 8 && offsetof(EsPresetHeader, szComment) == 72 &&
                  offsetof(EsPresetHeader, szModel) == 584 && offsetof(EsPresetHeader, szDriverVersion) == 648 &&
                  offsetof(EsPresetHeader, szSystem) == 680 && offsetof(EsPresetHeader, szLanguage) == 744 &&
                  offsetof(EsPresetHeader, byRestore) == 760 && offsetof(EsPresetHeader, wBuiltIn) == 768 &&
                  offsetof(EsPresetHeader, wIconShown) == 770 && offsetof(EsPresetHeader, wIconIndex) == 772 &&
                  offsetof(EsPresetHeader, dwTextBytes) == 776,
              "EsPresetHeader layout");

// A factory preset's entry key with the display name and comment of its name section; the
// fallback of a document that names none.
typedef struct tagEsFactoryName {
    CHAR szKey[260];
    WCHAR szName[32];
    WCHAR szComment[256];
} EsFactoryName;

static_assert(sizeof(EsFactoryName) == 836 && offsetof(EsFactoryName, szName) == 260, "EsFactoryName layout");
