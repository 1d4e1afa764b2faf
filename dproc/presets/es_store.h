// Presets: the in-memory list of a property sheet, the records built from settings and
// documents, the three stores (shared presets in printer data, personal presets and the order
// under the user's key of the printer), the Default preset, and applying a preset to a sheet.
#pragma once

#include <windows.h>
#include "ini_doc.h"
#include "page_context.h"
#include "settings_doc.h"

#define ES_CHUNK_BYTES 16384          // largest value of a preset store
#define ES_ORDER_MAX 50
#define ES_ORDER_TEXT_MAX 191         // characters of an order value
#define ES_ORDER_READ_BYTES 192       // an order value longer than this is skipped
#define ES_SHARED_MAX 30              // limits of the dialogs (the Default preset counts as shared)
#define ES_PERSONAL_MAX 20
#define ES_LIST_MAX 50
#define ES_NAME_CHARS 31
#define ES_COMMENT_CHARS 255
#define ES_KIND_DEFAULT 1
#define ES_SCOPE_SHARED 0
#define ES_SCOPE_PERSONAL 1

// Preset states of the settings record (byPresetState).
#define ES_STATE_DEFAULT 0
#define ES_STATE_SHARED 1
#define ES_STATE_PERSONAL 2
#define ES_STATE_MODIFIED 3

// A node of the preset combo's comment tips: the item and its own copy of the comment.
typedef struct tagComboItemTip {
    INT32 nItem;
    LPWSTR pszComment;
    struct tagComboItemTip *next;
} ComboItemTip;

// The comment tooltip of the band's preset combo, shown while its list is dropped.
typedef struct tagComboItemTipState {
    ComboItemTip *pTips;     // newest first
    HWND hDialog;
    HWND hCombo;
    UINT_PTR idTimer;
    HWND hTooltip;
    INT32 nItem;             // item last shown, -1 none
} ComboItemTipState;

typedef struct tagEsPresetList {
    EsPreset *first, *last;
    EsPreset *current;       // the preset the settings follow, null none
    ComboItemTipState tip;
} EsPresetList;

// The order as stored: scope and name of each preset, in list order.
typedef struct tagEsOrderEntry {
    WCHAR szName[32];
    INT32 bPersonal;
} EsOrderEntry;

typedef struct tagEsOrder {
    INT32 count;
    EsOrderEntry entries[ES_ORDER_MAX];
} EsOrder;

// Records. Every record is one LocalAlloc with its text right behind it; null with the cause.
EsPresetList *EsNewPresetList(void);
// The header of a new record: version 1, the driver's and the description's own texts, restore
// flags all 0 and no icon.
void EsFillPresetHeader(EsPresetHeader *header, LPCWSTR name, LPCWSTR comment, HANDLE hPrinter);
EsPreset *EsAllocPreset(const EsPresetHeader *header, const void *text, DWORD textBytes);
EsPreset *EsPresetCreate(LPCWSTR name, LPCWSTR comment, const BYTE restore[ES_RESTORE_FLAGS], WORD builtIn,
                         WORD iconShown, WORD iconIndex, HANDLE hPrinter, const OEMDEV *settings,
                         PageContext *context);
// A preset file that may be imported (EsReadImportFile) as a record, its name and comment
// replaced when given; the papers its settings choose are those the printer offers (null: the
// model's).
EsPreset *EsPresetFromFile(LPCWSTR path, LPCWSTR name, LPCWSTR comment, HANDLE hPrinter = NULL);
EsPreset *EsPresetFromDoc(IniDoc *doc);
EsPreset *EsRewritePresetHeader(EsPreset *preset);
EsPreset *EsClonePreset(const EsPreset *preset);
BOOL EsReadDocDriverInfo(LPCWSTR path, EsPresetHeader *header);
// The header of a preset file that may be imported: whole, every key of its preset sections
// readable as applying it would read them, and every value one the dialogs could give on the
// printer (null: the model's papers). FALSE with the cause otherwise.
BOOL EsReadImportFile(LPCWSTR path, EsPresetHeader *header, HANDLE hPrinter = NULL);
EsPreset *EsReadDefaultPreset(HANDLE hPrinter);

// The list.
BOOL EsAddPreset(EsPresetList *list, EsPreset *preset, INT32 scope);
EsPreset *EsFindPreset(const EsPresetList *list, LPCWSTR name, INT32 scope);
void EsUnlinkPreset(EsPresetList *list, EsPreset *preset);
void EsFreePresetList(EsPresetList *list);
// Presets of the list with that scope (kind 0 and the Default preset alike).
DWORD EsCountPresets(const EsPresetList *list, INT32 scope);

// Stores. Readers append what a store holds that can be trusted and stop at the first damage.
void EsReadSharedPresets(HANDLE hPrinter, EsPresetList *list);
void EsReadPersonalPresets(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, EsPresetList *list);
// Appends the presets of a joined store to the list; the walk stops at the first record that
// does not fit or is refused.
void EsAppendPresetBlob(const BYTE *blob, size_t cb, INT32 scope, EsPresetList *list);
BOOL EsWriteSharedPresets(const EsPresetList *list, HANDLE hPrinter);
BOOL EsStoreSharedPresets(const EsPresetList *list, LPCWSTR printerName);
BOOL EsWritePresetBlob(HANDLE hPrinter, const BYTE *blob, size_t cb);
BOOL EsWritePersonalPresets(const EsPresetList *list, LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName);
void EsReadOrder(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, EsOrder *order);
void EsApplyOrder(const EsOrder *order, EsPresetList *list);
BOOL EsWriteOrder(const EsPresetList *list, LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName);

// A sheet's list and its presets applied.
EsPresetList *EsLoadPresetList(PageContext *context);
void EsSelectCurrent(PageContext *context, EsPresetList *list, BOOL check);
BOOL EsSettingsEqualPreset(PageContext *context, const EsPreset *preset);
BOOL EsApplyPresetOEMDEV(PageContext *context, const EsPreset *preset, OEMDEV *settings);
BOOL EsApplyPreset(const EsPreset *preset, PageContext *context);
BOOL EsClampListIndexes(DWORD formCount, DWORD publicWm, DWORD userWm, OEMDEV *settings);
BOOL EsClampSheetListIndexes(PageContext *context, OEMDEV *settings);

// Factory presets: those listed by the description beside `module` installed once as the
// printer's shared presets (the exports SetEasySetPreset and SetEasySetPresetByHandle). A preset
// that cannot be installed (a file that is not whole or not this driver's, a value no dialog
// gives, a name taken) is left out, the others installed; the printer data value
// ES_REFUSED_VALUE then names each one left out, its file and why, a line each.
BOOL EsInstallFactoryPresets(HANDLE hPrinter, HMODULE module);
#define ES_REFUSED_VALUE L"EasySetRefused"
// One factory file as a preset for the printer `hPrinter` (its papers and watermarks are the ones
// a preset may choose), or null with why in `refused`: the key refused ("nCopies=0: outside the
// range 1 to 9999", "line 40, [OEMDEV] nCopies: not a whole number"), or what failed.
EsPreset *EsBuildFactoryPreset(HANDLE hPrinter, LPCWSTR path, const EsFactoryName *names, DWORD count, LPCSTR key,
                               LPSTR refused = NULL, DWORD cbRefused = 0);
void EsLocaliseWatermark(OEMDEV *settings);
void EsRebuildFontSubstitution(OEMDEV *settings);
BOOL EsStoreFirstOEMDev(HANDLE hPrinter, const EsPreset *preset);
