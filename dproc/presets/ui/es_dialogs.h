// The preset dialogs of the band and of Edit Easy Set: Save Easy Set (template 167), Easy Set
// Option Setting (template 170) and the open and save file dialogs of preset files with their
// child template 169, with the import and export steps of Edit Easy Set.
#pragma once

#include <windows.h>
#include "es_store.h"
#include "page_context.h"

#define IDD_SAVE_EASY_SET 167
#define IDD_ES_FILE_CHILD 169
#define IDD_EASY_SET_OPT 170
#define IDD_EDIT_EASY_SET 168

// Save Easy Set: stores the sheet's settings and lists as a new preset, which becomes the list's
// current preset. Opened with MyDialogBox (dialog-template library, page window, 167, this
// procedure, the page's PageContext); ends with 1 (a preset was stored) or 2 (Cancel).
INT_PTR CALLBACK Dlg_SaveEasySetProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Easy Set Option Setting: the restore flags of one preset. The parameter of MyDialogBox (owner:
// the Edit Easy Set window, 170) is an EsOptParam; ends with 1 (flags rewritten) or 2 (Cancel).
typedef struct tagEsOptParam {
    PageContext *context;
    BYTE *restore;           // the ES_RESTORE_FLAGS bytes inside the preset's header
} EsOptParam;

INT_PTR CALLBACK Dlg_EasySetOptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The preset file dialogs.
#define ES_FILE_EXPORT 0
#define ES_FILE_IMPORT 1

typedef struct tagEsFileDlgParams {
    INT32 nMode;             // ES_FILE_IMPORT or ES_FILE_EXPORT
    LPCWSTR pszVendor;
    LPCWSTR pszPrinterName;
    HWND hOwner;
    WCHAR szPath[MAX_PATH];  // the chosen file
    WCHAR szName[32];
    WCHAR szComment[256];
    HANDLE hPrinter;
    HWND hEditDialog;        // Edit Easy Set, whose list the import's name must not repeat; may be null
} EsFileDlgParams;

// Shows the open (import) or save (export) dialog with the preset's name and comment under the
// file list; non-zero when the user chose a file, whose path is then in params->szPath.
BOOL EsFileDialog(EsFileDlgParams *params);
UINT_PTR CALLBACK EsFileDlgHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Edit Easy Set's preset list box.
#define IDC_ES_EDIT_LIST 1907

// Edit Easy Set: the sheet's presets reordered, renamed, shared, deleted, imported and exported
// as copies, with the edited preset's preview and settings. Opened with MyDialogBox
// (dialog-template library, page window, 168, this procedure, the page's PageContext); ends with
// 1 after OK, which rebuilt the sheet's list and wrote the stores, or 2 (Cancel).
INT_PTR CALLBACK Dlg_EditEasySetProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// TRUE when a personal preset of Edit Easy Set's list box carries that name (case counts).
// The list box's item data start with the item's EsPreset pointer.
BOOL EsEditListHasPersonalName(HWND editDialog, LPCWSTR name);

// Edit Easy Set's Import: the open dialog over editDialog, the chosen file made a personal preset
// under the name and comment typed in the dialog. Null when the user cancelled
// (ERROR_CANCELLED) or the file could not be read (message 242 shown). The caller has committed
// its edited item before, and appends the preset as a new item.
EsPreset *EsImportPresetFile(HWND editDialog, PageContext *context);

// Edit Easy Set's Export: the save dialog for the preset, its document written to the chosen
// file; a write that fails shows message 243 and the dialog again. FALSE when cancelled.
BOOL EsExportPresetFile(HWND editDialog, PageContext *context, const EsPreset *preset);
