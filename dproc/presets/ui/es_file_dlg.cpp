// The open and save dialogs of preset files (extension ZSF) with the preset's name and comment
// under the file list, the check of a file offered for import, and Edit Easy Set's Import and
// Export.
#include "es_dialogs.h"

#include <commdlg.h>
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "edit_rules_ui.h"
#include "es_import_check.h"
#include "ini_doc.h"
#include "message_box.h"
#include "printer_queries.h"
#include "ui_startup.h"
#include "ui_utils.h"

namespace {

#define IDC_NAME_LABEL 1900
#define IDC_NAME 1901
#define IDC_COMMENT_LABEL 1905
#define IDC_COMMENT 1906
// The file dialog's own file-type label and list.
#define PARENT_TYPE_LABEL 1089
#define PARENT_TYPE_LIST 1136
// The limit is applied twice: EM_LIMITTEXT holds typed input to it, and ValidateEditOnChange gets
// the same number on each EN_UPDATE.
#define NAME_LIMIT 30
#define COMMENT_LIMIT 255
#define FILTER_CHARS 260

// Pairs of control id and help topic, ended by 0, 0. A label shares the topic of its edit.
const DWORD kImportHelp[] = {IDC_NAME_LABEL, 9930, IDC_NAME, 9930, IDC_COMMENT_LABEL, 9935, IDC_COMMENT, 9935, 0, 0};
const DWORD kExportHelp[] = {IDC_NAME_LABEL, 9940, IDC_NAME, 9940, IDC_COMMENT_LABEL, 9945, IDC_COMMENT, 9945, 0, 0};

const DispStringEntry *ModeTable(const EsFileDlgParams *params)
{
    // A mode other than ES_FILE_IMPORT counts as export, here and in the choice of filter and
    // system dialog.
    return params->nMode == ES_FILE_IMPORT ? DispStr_Dlg_ImportEasySet : DispStr_Dlg_ExportEasySet;
}

// The text of a table's entry with that key; empty when it has none.
LPCWSTR EntryText(const DispStringEntry *table, LPCSTR key)
{
    // The table ends at an entry with an empty key. Case is ignored and the first match wins; the
    // result points into the table or at a literal, so the caller must not free it.
    for (const DispStringEntry *e = table; e->szKey[0]; e++)
        if (lstrcmpiA(e->szKey, key) == 0)
            return e->szText;
    return L"";
}

// The filter text (at most FILTER_CHARS characters) with each "|" a NUL; the buffer holds two
// more, zeroed, so that the list always ends.
void BuildFilter(const EsFileDlgParams *params, LPWSTR filter)
{
    ZeroMemory(filter, (FILTER_CHARS + 2) * sizeof(WCHAR));
    LPCSTR key = params->nMode == ES_FILE_IMPORT ? "ImportEasyFile_Filter" : "ExportEasyFile_Filter";
    // The count given to lstrcpynW includes the NUL: with 261, at most 260 characters land in
    // units 0 to 259 and the NUL in unit 260. Unit 261 stays zero from the clearing above, which
    // gives the double NUL that ends a filter list.
    lstrcpynW(filter, EntryText(ModeTable(params), key), FILTER_CHARS + 1);
    FilterBarsToNuls(filter);
}

// The dialog's user data holds the OPENFILENAMEW, and its lCustData the parameters. The result is
// NULL until OnInit has stored the pointer, so callers handling messages must test it.
EsFileDlgParams *Params(HWND dialog)
{
    const OPENFILENAMEW *ofn = (const OPENFILENAMEW *)GetWindowLongPtrW(dialog, DWLP_USER);
    return ofn ? (EsFileDlgParams *)ofn->lCustData : NULL;
}

// Shifts a control sideways by dx pixels, to the left when negative; its size, row and z-order
// stay.
void MoveBy(HWND dialog, int id, int dx)
{
    RECT r = DlgItemRectIn(dialog, id, dialog);
    SetWindowPos(GetDlgItem(dialog, id), NULL, r.left + dx, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The labels start where the file dialog's type label starts; the edits end where its type list
// ends.
void AlignWithFileDialog(HWND dialog)
{
    HWND parent = GetParent(dialog);
    if (!parent || !GetDlgItem(parent, PARENT_TYPE_LABEL) || !GetDlgItem(parent, PARENT_TYPE_LIST))
        return;
    // Both rectangles are taken in this dialog's coordinates, so plain differences give the
    // shifts: a type label at 12 and a name label at 7 give 5. They come from the current
    // positions, so a repeated call moves nothing that is already in line.
    RECT typeLabel = DlgItemRectIn(parent, PARENT_TYPE_LABEL, dialog), typeList = DlgItemRectIn(parent, PARENT_TYPE_LIST, dialog);
    int labelShift = typeLabel.left - DlgItemRectIn(dialog, IDC_NAME_LABEL, dialog).left;
    int editShift = typeList.right - DlgItemRectIn(dialog, IDC_NAME, dialog).right;
    // The comment row takes the shifts measured on the name row, which keeps the two rows' offsets
    // to each other as the template has them.
    MoveBy(dialog, IDC_NAME_LABEL, labelShift);
    MoveBy(dialog, IDC_COMMENT_LABEL, labelShift);
    MoveBy(dialog, IDC_NAME, editShift);
    MoveBy(dialog, IDC_COMMENT, editShift);
}

void OnInit(HWND dialog, OPENFILENAMEW *ofn)
{
    // This must come first, since Params reads the pointer back from here.
    SetWindowLongPtrW(dialog, DWLP_USER, (LONG_PTR)ofn);
    EsFileDlgParams *params = Params(dialog);
    ReplaceDlgDispStringCmnItem(dialog, DispStr_Property_0);
    if (params) {
        // Entry 0 is the file dialog's title, which the dialog already carries.
        ReplaceDlgDispString(dialog, ModeTable(params) + 1);
    }
    AlignWithFileDialog(dialog);
    if (params && params->nMode == ES_FILE_EXPORT) {
        // On export the fields just show what the preset holds. The read-only style set here is
        // also what the hook procedure tests to choose between the two help tables.
        SendDlgItemMessageW(dialog, IDC_NAME, EM_SETREADONLY, TRUE, 0);
        SendDlgItemMessageW(dialog, IDC_COMMENT, EM_SETREADONLY, TRUE, 0);
        SetDlgItemTextW(dialog, IDC_NAME, params->szName);
        SetDlgItemTextW(dialog, IDC_COMMENT, params->szComment);
    }
    // EM_LIMITTEXT restricts what the user types; it does not cut text that is already in the
    // edit.
    SendDlgItemMessageW(dialog, IDC_NAME, EM_LIMITTEXT, NAME_LIMIT, 0);
    SendDlgItemMessageW(dialog, IDC_COMMENT, EM_LIMITTEXT, COMMENT_LIMIT, 0);
}

// The file the dialog's current path names (the typed name with the extension when only that
// exists).
BOOL ChosenFile(HWND dialog, LPWSTR path)
{
    WCHAR typed[MAX_PATH] = {};
    // The hook's dialog is a child of the file dialog, so the request goes to the parent. A result
    // of zero or less means that there is no path, and the search then gets an empty name.
    if (SendMessageW(GetParent(dialog), CDM_GETFILEPATH, MAX_PATH, (LPARAM)typed) <= 0)
        typed[0] = 0;
    typed[MAX_PATH - 1] = 0;
    return EsResolveImportPath(typed, path);
}

// A question has No as its default button, so pressing Enter declines. A warning has just an OK
// button and so can't return IDYES.
int Say(HWND dialog, LPCWSTR caption, const EsImportVerdict *verdict, int strings)
{
    WCHAR text[ES_MESSAGE_UNITS];
    EsMessageText(verdict->nSlot, 0, strings, verdict->szArg1, verdict->szArg2, text);
    UINT type = verdict->bQuestion ? MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2 : MB_ICONWARNING;
    return MessageBoxW(dialog, text, caption, type);
}

// Whether the file and the typed name may become a new personal preset; a refusal has been told.
BOOL ImportAccepted(HWND dialog, EsFileDlgParams *params)
{
    WCHAR caption[ES_MESSAGE_UNITS] = {};
    GetWindowTextW(GetParent(dialog) ? GetParent(dialog) : dialog, caption, ARRAYSIZE(caption));
    // The typed texts go into the parameters because the edits are gone once the dialog closes;
    // EsImportPresetFile builds the preset from these copies.
    GetDlgItemTextW(dialog, IDC_NAME, params->szName, ARRAYSIZE(params->szName));
    GetDlgItemTextW(dialog, IDC_COMMENT, params->szComment, ARRAYSIZE(params->szComment));
    // The path the dialog hands back is taken through the same search as a typed one, so a name
    // typed without its extension finds the preset file of that name.
    WCHAR path[MAX_PATH];
    // path has no defined content when the search fails. It is read further down only if the
    // verdict is empty or a question, and both need the search to have succeeded.
    BOOL found = params->szPath[0] ? EsResolveImportPath(params->szPath, path) : ChosenFile(dialog, path);
    EsImportVerdict verdict = {};
    EsPresetHeader header;
    // The checks run from the file to the name to the printer, and the first that fails decides
    // the message. A slot of zero after them means acceptance.
    if (!found || !EsReadImportFile(path, &header, params->hPrinter)) {
        verdict.nSlot = ES_MSG_NOT_USABLE;
    } else if (!params->szName[0]) {
        verdict.nSlot = ES_MSG_IMPORT_NO_NAME;
    } else if (params->hEditDialog && EsEditListHasPersonalName(params->hEditDialog, params->szName)) {
        verdict.nSlot = ES_MSG_IMPORT_NAME_USED;
    } else {
        WCHAR driver[DRIVER_NAME_UNITS] = {};
        // Without a usable printer handle the driver name stays empty, and the header check still
        // runs with it.
        if (params->hPrinter && params->hPrinter != INVALID_HANDLE_VALUE)
            GetDriverNameText(params->hPrinter, driver);
        EsCheckImportHeader(&header, driver, PddGetLanguageName(), Ver_driver, &verdict);
    }
    if (!verdict.nSlot) {
        // The resolved path replaces the typed one, so that EsImportPresetFile opens the very file
        // that was checked here.
        lstrcpynW(params->szPath, path, MAX_PATH);
        return TRUE;
    }
    int strings = verdict.nSlot == ES_MSG_OTHER_MODEL || verdict.nSlot == ES_MSG_OTHER_SYSTEM ||
                  verdict.nSlot == ES_MSG_OTHER_VERSION ? 2 : 0;
    // Say must stay the first operand: it shows plain refusals too, and testing bQuestion before
    // it would make those silent.
    if (Say(dialog, caption, &verdict, strings) == IDYES && verdict.bQuestion) {
        lstrcpynW(params->szPath, path, MAX_PATH);
        return TRUE;
    }
    return FALSE;
}

// Fills the edits from the newly selected file, replacing whatever was typed. If no preset can be
// read, both are cleared so that the previous file's texts don't remain. No message is shown here;
// refusals wait until the user confirms.
void ShowSelectedPreset(HWND dialog)
{
    WCHAR path[MAX_PATH];
    EsPresetHeader header;
    if (ChosenFile(dialog, path) && EsReadDocDriverInfo(path, &header)) {
        SetDlgItemTextW(dialog, IDC_NAME, header.szName);
        SetDlgItemTextW(dialog, IDC_COMMENT, header.szComment);
    } else {
        SetDlgItemTextW(dialog, IDC_NAME, L"");
        SetDlgItemTextW(dialog, IDC_COMMENT, L"");
    }
}

INT_PTR OnNotify(HWND dialog, const OFNOTIFYW *notify)
{
    EsFileDlgParams *params = Params(dialog);
    if (!params || !notify)
        return 0;
    if (notify->hdr.code == CDN_FILEOK) {
        // Returning 0 lets the file dialog close. An export is let through at once, as
        // OFN_OVERWRITEPROMPT already makes the system ask about an existing file.
        if (params->nMode != ES_FILE_IMPORT || ImportAccepted(dialog, params))
            return 0;
        // To keep the file dialog open, the hook must return nonzero and also set DWLP_MSGRESULT
        // to a nonzero value.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
        return 1;
    }
    // On export the edits describe the preset being saved, so a selected file must not overwrite
    // them.
    if (notify->hdr.code == CDN_SELCHANGE && params->nMode == ES_FILE_IMPORT)
        ShowSelectedPreset(dialog);
    // The system places this template in the file dialog after WM_INITDIALOG: the rows are lined
    // up again once it has.
    if (notify->hdr.code == CDN_INITDONE)
        AlignWithFileDialog(dialog);
    return 0;
}

}  // namespace

UINT_PTR CALLBACK EsFileDlgHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog, (OPENFILENAMEW *)lParam);
        return 1;
    case WM_SHOWWINDOW: {
        EsFileDlgParams *params = Params(dialog);
        // With no owner window nothing ties the file dialog to the front, so it is raised when it
        // is shown.
        if (wParam && params && !params->hOwner) {
            HWND window = GetParent(dialog) ? GetParent(dialog) : dialog;
            SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
            SetForegroundWindow(window);
        }
        return 0;
    }
    case WM_NOTIFY:
        return OnNotify(dialog, (const OFNOTIFYW *)lParam);
    case WM_HELP:
    case WM_CONTEXTMENU: {
        // The read-only style marks an export, so the table can be chosen without the parameters.
        BOOL readOnly = (GetWindowLongW(GetDlgItem(dialog, IDC_NAME), GWL_STYLE) & ES_READONLY) != 0;
        const DWORD *table = readOnly ? kExportHelp : kImportHelp;
        // The two messages carry the control differently: WM_HELP in the HELPINFO structure,
        // WM_CONTEXTMENU in wParam.
        if (message == WM_HELP)
            ShowDriverHelp((HWND)((const HELPINFO *)lParam)->hItemHandle, HELP_WM_HELP, (DWORD_PTR)table);
        else
            ShowDriverHelp((HWND)wParam, HELP_CONTEXTMENU, (DWORD_PTR)table);
        return 1;
    }
    case WM_COMMAND:
        // wParam holds the control id in its low word and the notification code in its high word,
        // so one comparison tests both.
        if (wParam == MAKEWPARAM(IDC_NAME, EN_UPDATE))
            ValidateEditOnChange(dialog, NULL, IDC_NAME, NAME_LIMIT);
        else if (wParam == MAKEWPARAM(IDC_COMMENT, EN_UPDATE))
            ValidateEditOnChange(dialog, NULL, IDC_COMMENT, COMMENT_LIMIT);
        return 0;
    }
    return 0;
}

BOOL EsFileDialog(EsFileDlgParams *params)
{
    if (!params) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WCHAR filter[FILTER_CHARS + 2];
    BuildFilter(params, filter);
    // The system reads this buffer as the initial file name and writes the chosen path back to it,
    // so it must be terminated before the call.
    params->szPath[MAX_PATH - 1] = 0;
    OPENFILENAMEW ofn;
    ZeroMemory(&ofn, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = params->hOwner;
    ofn.hInstance = g_hDlgResInst;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = params->szPath;
    ofn.nMaxFile = MAX_PATH;
    // With an empty title entry, NULL makes the system use its own title.
    ofn.lpstrTitle = ModeTable(params)[0].szText[0] ? ModeTable(params)[0].szText : NULL;
    // Import asks the system to check just the folder; whether the file exists is settled in
    // ImportAccepted, which can still add a missing extension.
    ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY | OFN_EXTENSIONDIFFERENT |
                (params->nMode == ES_FILE_IMPORT ? OFN_PATHMUSTEXIST : OFN_OVERWRITEPROMPT);
    ofn.lpstrDefExt = ES_FILE_EXTENSION;
    // This is how the hook procedure reaches the parameters: WM_INITDIALOG delivers the
    // OPENFILENAMEW, and Params follows lCustData from there.
    ofn.lCustData = (LPARAM)params;
    ofn.lpfnHook = EsFileDlgHookProc;
    ofn.lpTemplateName = MAKEINTRESOURCEW(IDD_ES_FILE_CHILD);
    // FALSE stands for a cancelled dialog as well as for one that failed.
    return params->nMode == ES_FILE_IMPORT ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
}

BOOL EsEditListHasPersonalName(HWND editDialog, LPCWSTR name)
{
    LRESULT count = SendDlgItemMessageW(editDialog, IDC_ES_EDIT_LIST, LB_GETCOUNT, 0, 0);
    // A failed count is LB_ERR, which is negative, so the loop doesn't run and the name counts as
    // unused.
    for (LRESULT i = 0; i < count; i++) {
        LRESULT data = SendDlgItemMessageW(editDialog, IDC_ES_EDIT_LIST, LB_GETITEMDATA, (WPARAM)i, 0);
        if (!data || data == LB_ERR)
            continue;
        // The item data points to a preset pointer, not to the preset itself, hence the double
        // indirection.
        const EsPreset *preset = *(EsPreset *const *)data;
        // The comparison respects case, so "Draft" and "draft" may both exist, and presets of
        // another scope don't block a name.
        if (preset && preset->nScope == ES_SCOPE_PERSONAL && lstrcmpW(preset->header.szName, name) == 0)
            return TRUE;
    }
    return FALSE;
}

namespace {

// The caller supplies the printer name buffer because the parameters keep a pointer to it; it must
// live as long as they are used.
void FileParams(EsFileDlgParams *params, int mode, HWND editDialog, PageContext *context, LPWSTR printer)
{
    ZeroMemory(params, sizeof *params);
    params->nMode = mode;
    params->pszVendor = g_VendorWord;
    params->hPrinter = GetPrinterHandle(context);
    printer[0] = 0;
    if (params->hPrinter && params->hPrinter != INVALID_HANDLE_VALUE)
        GetPrinterNameText(params->hPrinter, printer, PRINTER_NAME_UNITS);
    params->pszPrinterName = printer;
    params->hOwner = editDialog;
}

void Warn(HWND editDialog, int slot)
{
    WCHAR caption[ES_MESSAGE_UNITS] = {}, text[ES_MESSAGE_UNITS] = {};
    GetWindowTextW(editDialog, caption, ARRAYSIZE(caption));
    GetMessageStrText(slot, text, ARRAYSIZE(text));
    if (text[0])
        MessageBoxW(editDialog, text, caption, MB_ICONWARNING);
}

// The preset's stored document written as UTF-8 with a byte-order mark.
BOOL WritePresetDoc(const EsPreset *preset, LPCWSTR path)
{
    // The header counts bytes and the parser takes characters: 200 bytes are passed as 100.
    IniDoc *doc = IniDocParse(preset->pText, preset->header.dwTextBytes / sizeof(WCHAR));
    if (!doc)
        return FALSE;
    BOOL ok = IniDocWriteFile(doc, path);
    IniDocFree(doc);
    return ok;
}

}  // namespace

EsPreset *EsImportPresetFile(HWND editDialog, PageContext *context)
{
    EsFileDlgParams *params = (EsFileDlgParams *)LocalAlloc(LPTR, sizeof(EsFileDlgParams));
    WCHAR printer[PRINTER_NAME_UNITS];
    if (!params) {
        Warn(editDialog, ES_MSG_IMPORT_FAILED);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    FileParams(params, ES_FILE_IMPORT, editDialog, context, printer);
    // This has to follow FileParams, which clears the whole structure. Setting it turns on the
    // check for a name already used by a personal preset.
    params->hEditDialog = editDialog;
    EsPreset *preset = NULL;
    if (!EsFileDialog(params)) {
        // A dialog that ends without a file gives no warning; a file that can't be turned into a
        // preset does. NULL is returned in both cases.
        SetLastError(ERROR_CANCELLED);
    } else {
        preset = EsPresetFromFile(params->szPath, params->szName, params->szComment, params->hPrinter);
        if (preset)
            preset->nScope = ES_SCOPE_PERSONAL;
        else
            Warn(editDialog, ES_MSG_IMPORT_FAILED);
    }
    LocalFree(params);
    return preset;
}

BOOL EsExportPresetFile(HWND editDialog, PageContext *context, const EsPreset *preset)
{
    if (!preset) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    EsFileDlgParams *params = (EsFileDlgParams *)LocalAlloc(LPTR, sizeof(EsFileDlgParams));
    if (!params) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    WCHAR printer[PRINTER_NAME_UNITS];
    FileParams(params, ES_FILE_EXPORT, editDialog, context, printer);
    // These copies are for display and may be cut to the array size; the file is written from the
    // preset's stored text.
    lstrcpynW(params->szName, preset->header.szName, ARRAYSIZE(params->szName));
    lstrcpynW(params->szComment, preset->header.szComment, ARRAYSIZE(params->szComment));
    BOOL written = FALSE;
    // After a failed write the user is warned and the dialog opens again with the last path still
    // in szPath. The loop ends with a written file or a dismissed dialog, so ERROR_CANCELLED is
    // also what a caller sees when the user gives up after a failure.
    while (!written && EsFileDialog(params)) {
        written = WritePresetDoc(preset, params->szPath);
        if (!written)
            Warn(editDialog, ES_MSG_EXPORT_FAILED);
    }
    LocalFree(params);
    if (!written)
        SetLastError(ERROR_CANCELLED);
    return written;
}
