// A settings document expanded into records, and the schema functions of its list and device
// sections. Preset documents hold [DriverInfo], [EasySetName], [OEMDEV] and the list sections
// ([InterSheet1] to [InterSheet10], [Overlay], [Watermark_Private], [Watermark_Public],
// [Watermark_Order]); full settings documents read them all and continue with the device
// sections ([DeviceOption], [SourceTraySetting], [AcquistionSetting], [InitialSetting],
// [Lookglass], [CustomPaper]).
#pragma once

#include <windows.h>
#include "devmode.h"
#include "es_preset.h"
#include "inter_sheet_list.h"
#include "paper_extent.h"
#include "paper_size_list.h"
#include "sdoc_schema.h"
#include "sheet_session.h"
#include "watermark_store.h"

// A row of the overlay form list: a form file's path, or a device form's names and number.
typedef FormRow OvlFormRow;

// What a document may hold. Counts read from a document decide allocations only within what the
// rest of the system keeps; a larger count is cut there and the surplus left unread.
#define SDOC_PUBLIC_WM_MAX SHEET_PUBLIC_WM_MAX
#define SDOC_USER_WM_MAX SHEET_USER_WM_MAX
#define SDOC_WM_ORDER_MAX SHEET_WM_ORDER_MAX

typedef struct SettingsDocData {
    EsPresetHeader header;
    OEMDEV *pOEMDEV;                                  // not owned
    InterSheetListRec *pInterSheet[INTER_SHEET_LISTS];
    OvlFormRow *pFormRows;
    DWORD nFormRows;
    WMInfo *pWmPublic;
    DWORD nWmPublic;
    WMInfo *pWmPrivate;
    DWORD nWmPrivate;
    WMOrder *pWmOrder;
    DWORD nWmOrder;
    DeviceOption devOption;
    CustomPaperData customPaper;
    SdocCheck *check;                                 // reading a document from outside; not owned
} SettingsDocData;

// The in-memory record of a preset: the header and the document text behind it.
typedef struct tagEsPreset {
    INT32 nKind;          // 1 the built-in Default preset
    INT32 nScope;         // 0 shared, 1 personal
    EsPresetHeader header;
    LPWSTR pText;         // header.dwTextBytes bytes of UTF-16
    struct tagEsPreset *prev, *next;
} EsPreset;

// The list sections. restore: the eight restore flags (reading only; NULL reads as all 0).
BOOL SdocInterSheet(int mode, IniDoc *doc, SettingsDocData *data, const BYTE *restore);
BOOL SdocOverlay(int mode, IniDoc *doc, SettingsDocData *data, const BYTE *restore);
// publicList: 1 the printer-wide list, 0 the per-user list.
BOOL SdocWatermarks(BOOL publicList, int mode, IniDoc *doc, SettingsDocData *data, const BYTE *restore);
BOOL SdocWatermarkOrder(int mode, IniDoc *doc, SettingsDocData *data, const BYTE *restore);

// The device sections of a full document.
BOOL SdocSourceTray(int mode, IniDoc *doc, SettingsDocData *data);
BOOL SdocInitialSetting(int mode, IniDoc *doc, SettingsDocData *data);
BOOL SdocCustomPaper(int mode, IniDoc *doc, SettingsDocData *data);
// The short device sections: [DeviceOption], [AcquistionSetting] and [Lookglass].
BOOL SdocDeviceOptions(int mode, IniDoc *doc, SettingsDocData *data);
BOOL SdocAcquisitionSetting(int mode, IniDoc *doc, SettingsDocData *data);
BOOL SdocLookglass(int mode, IniDoc *doc, SettingsDocData *data);

// Whole documents: every section runs whatever the others answered; 1 when all succeeded, else
// 0 with the last failure's cause.
BOOL SdocPreset(int mode, IniDoc *doc, HANDLE hPrinter, SettingsDocData *data);
BOOL SdocFullSettings(int mode, IniDoc *doc, SettingsDocData *data);

// A settings document file that users hand in (an import, the administrator's defaults, a
// preset file), parsed only when it is whole: UTF-8 with or without its byte-order mark, or
// UTF-16 with its mark; every line ended by CR LF; no NUL; every line a section header, a
// comment, a blank line or key=value; every quoted value closed; [DriverInfo] and [OEMDEV]
// present. NULL with ERROR_INVALID_DATA for a document that is not whole (the refusal, when
// given, says why and where), else the file's own error.
IniDoc *SdocReadWholeFile(LPCWSTR path, SdocRefusal *refusal = NULL);
// The same checks of a text already in memory (cch UTF-16 units).
IniDoc *SdocParseWholeText(LPCWSTR text, size_t cch, SdocRefusal *refusal = NULL);

// The values a read of a document from outside took, checked as the dialogs would hold them: the
// [OEMDEV] keys the document holds (read with these restore flags and full-document flag), the
// watermark records of its lists, and the device options' values. FALSE with the first refused
// key in the refusal.
// `notes`, when given, has what the checks took otherwise than the document gave it appended in
// words (SdocAppendNote).
BOOL SdocCheckValues(const IniDoc *doc, const SettingsDocData *data, BOOL full, const BYTE *restore,
                     const SettingCheckSources *sources, SdocRefusal *refusal, LPSTR notes = NULL, DWORD cbNotes = 0);
// The watermark records and the device options of a document (part of SdocCheckValues).
BOOL SdocCheckListValues(const IniDoc *doc, const SettingsDocData *data, BOOL full, const BYTE *restore,
                         SdocRefusal *refusal);

// A stored preset read into a new record (LocalAlloc), its [OEMDEV] keys into `target`; null
// with the cause, and `target` as it was, when the text cannot be parsed or a key failed.
SettingsDocData *EsPresetExpand(HANDLE hPrinter, const EsPreset *preset, OEMDEV *target);
// Releases the lists, rows and arrays a read allocated; the pointers are left as they were.
void SettingsDocDataFree(SettingsDocData *data);
