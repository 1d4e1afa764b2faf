// GetFormFileName: the common file dialog that names a new overlay form file (a form-recording
// job) or picks one to import, with a child dialog for the form name, and the form folder it
// remembers per printer.
#include <windows.h>
#include <commdlg.h>
#include <string.h>
#include <strsafe.h>
#include "dialog_ui.h"
#include "disp_strings.h"
#include "disp_string_tables.h"
#include "form_file_request.h"
#include "form_header.h"
#include "form_list.h"
#include "tq_export.h"
#include "ui_startup.h"

namespace {

#define FORM_TEMPLATE_ID 108
#define IDC_FORM_NAME_LABEL 1282
#define IDC_FORM_NAME_EDIT 1281
#define FORM_NAME_LIMIT 31
#define FORM_FILTER_CHARS 260
// The parent's file-type label and combo box (the common dialog's control ids).
#define PARENT_TYPE_LABEL 0x441
#define PARENT_TYPE_COMBO 0x470
#define OFN_FLAGS_COMMON (OFN_EXPLORER | OFN_EXTENSIONDIFFERENT | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY)
#define OFN_FLAGS_IMPORT (OFN_FLAGS_COMMON | OFN_PATHMUSTEXIST)
#define OFN_FLAGS_NEW (OFN_FLAGS_COMMON | OFN_OVERWRITEPROMPT)
static_assert(OFN_FLAGS_IMPORT == 0x80C64 && OFN_FLAGS_NEW == 0x80466, "file dialog flags");

const DWORD kHelpEnabled[] = {IDC_FORM_NAME_LABEL, 4180, IDC_FORM_NAME_EDIT, 4180, 0, 0};
const DWORD kHelpDisabled[] = {IDC_FORM_NAME_LABEL, 4170, IDC_FORM_NAME_EDIT, 4170, 0, 0};

// "Form file(*.ZFO)|*.ZFO||" with every bar a NUL.
void BuildFilter(LPWSTR filter)
{
    StringCchCopyW(filter, FORM_FILTER_CHARS, L"Form file(*.ZFO)|*.ZFO||");
    FilterBarsToNuls(filter);
}

// The drive and folder of a path (everything before its last separator).
void FolderOf(LPCWSTR path, LPWSTR folder)
{
    StringCchCopyW(folder, MAX_PATH, path);
    LPWSTR cut = NULL;
    for (LPWSTR p = folder; *p; p++)
        if (*p == L'\\' || *p == L'/')
            cut = p;
    if (cut)
        cut[cut > folder && cut[-1] == L':' ? 1 : 0] = 0;
    else
        folder[0] = 0;
}

// The label under the parent's file-type label, the edit field under its combo box.
void AlignWithParent(HWND dialog)
{
    HWND parent = GetParent(dialog);
    if (!parent || !GetDlgItem(parent, PARENT_TYPE_LABEL) || !GetDlgItem(parent, PARENT_TYPE_COMBO))
        return;
    RECT label = DlgItemRectIn(parent, PARENT_TYPE_LABEL, dialog), combo = DlgItemRectIn(parent, PARENT_TYPE_COMBO, dialog);
    RECT ownLabel = DlgItemRectIn(dialog, IDC_FORM_NAME_LABEL, dialog), edit = DlgItemRectIn(dialog, IDC_FORM_NAME_EDIT, dialog);
    LONG comboWidth = combo.right - combo.left;
    LONG editLeft = combo.left + comboWidth / 10 + 10;
    // The label reaches a third into the combo's width, but never under the edit field.
    LONG labelRight = combo.left - 1 + comboWidth / 3;
    if (labelRight > editLeft - 4)
        labelRight = editLeft - 4;
    SetWindowPos(GetDlgItem(dialog, IDC_FORM_NAME_LABEL), NULL, label.left, ownLabel.top, labelRight - label.left,
                 ownLabel.bottom - ownLabel.top, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(GetDlgItem(dialog, IDC_FORM_NAME_EDIT), NULL, editLeft, edit.top, combo.right - editLeft,
                 edit.bottom - edit.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CentreTopmost(HWND dialog)
{
    HWND window = GetParent(dialog) ? GetParent(dialog) : dialog;
    RECT work = {}, r = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(window, &r);
    int x = work.left + ((work.right - work.left) - (r.right - r.left)) / 2;
    int y = work.top + ((work.bottom - work.top) - (r.bottom - r.top)) / 2;
    SetWindowPos(window, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE);
}

// The form name of the file selected for import: its ANSI name, else its UTF-16 name.
void ShowSelectedFormName(HWND dialog)
{
    WCHAR path[MAX_PATH] = {};
    if (SendMessageW(GetParent(dialog), CDM_GETFILEPATH, MAX_PATH, (LPARAM)path) <= 0)
        return;
    OvlFormHeader header;
    if (!ReadFormFileHeader(path, &header))
        return;
    if (header.szFormName[0]) {
        char name[FORM_NAME_BYTES];
        memcpy(name, header.szFormName, sizeof name);
        name[FORM_NAME_BYTES - 1] = 0;
        SetDlgItemTextA(dialog, IDC_FORM_NAME_EDIT, name);
    } else {
        WCHAR name[FORM_NAME_BYTES];
        memcpy(name, header.szFormNameW, sizeof name);
        name[FORM_NAME_BYTES - 1] = 0;
        SetDlgItemTextW(dialog, IDC_FORM_NAME_EDIT, name);
    }
}

void InitFormDialog(HWND dialog, FormFileRequest* request)
{
    SetWindowLongPtrW(dialog, DWLP_USER, (LONG_PTR)request);
    ReplaceDlgDispString(dialog, request->nMode ? DispStr_Dlg_ImportOvlForm : DispStr_Dlg_CreateOvlForm);
    AlignWithParent(dialog);
    SendDlgItemMessageW(dialog, IDC_FORM_NAME_EDIT, EM_LIMITTEXT, FORM_NAME_LIMIT, 0);
    if (request->nMode)
        EnableWindow(GetDlgItem(dialog, IDC_FORM_NAME_EDIT), FALSE);
    if (!request->hwndOwner)
        CentreTopmost(dialog);
}

UINT_PTR CALLBACK FormFileHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    FormFileRequest* request = (FormFileRequest*)GetWindowLongPtrW(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG:
        InitFormDialog(dialog, (FormFileRequest*)((OPENFILENAMEW*)lParam)->lCustData);
        return TRUE;
    case WM_SHOWWINDOW:
        if (wParam && request && !request->hwndOwner) {
            HWND window = GetParent(dialog) ? GetParent(dialog) : dialog;
            SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            SetForegroundWindow(window);
        }
        return FALSE;
    case WM_NOTIFY: {
        const OFNOTIFYW* notify = (const OFNOTIFYW*)lParam;
        if (!request)
            return FALSE;
        if (notify->hdr.code == CDN_FILEOK && !request->nMode)
            GetDlgItemTextW(dialog, IDC_FORM_NAME_EDIT, request->szFormName, FORM_REQUEST_NAME_UNITS);
        else if (notify->hdr.code == CDN_SELCHANGE && request->nMode)
            ShowSelectedFormName(dialog);
        return FALSE;
    }
    case WM_HELP:
    case WM_CONTEXTMENU: {
        BOOL enabled = IsWindowEnabled(GetDlgItem(dialog, IDC_FORM_NAME_EDIT));
        HWND target = message == WM_HELP ? (HWND)((HELPINFO*)lParam)->hItemHandle : (HWND)wParam;
        ShowDriverHelp(target, message == WM_HELP ? HELP_WM_HELP : HELP_CONTEXTMENU,
                       (DWORD_PTR)(enabled ? kHelpEnabled : kHelpDisabled));
        return TRUE;
    }
    default:
        return FALSE;
    }
}

}  // namespace

// Asks the user for a form file: in import mode (nMode non-zero) an existing one, else the path
// and form name of a new one. The chosen path (and typed name) come back in the request, and its
// folder is remembered for the printer. Non-zero when the user chose a file; 0 without a request.
extern "C" TQ_EXPORT DWORD WINAPI GetFormFileName(FormFileRequest* request)
{
    if (!request)
        return 0;
    WCHAR filter[FORM_FILTER_CHARS], folder[MAX_PATH];
    BuildFilter(filter);
    request->szPath[MAX_PATH - 1] = 0;
    if (request->szPath[0])
        FolderOf(request->szPath, folder);
    else
        GetFormInitialDir(request->pszVendor, request->pszPrinter, request->pszDriver, folder);
    OPENFILENAMEW ofn;
    memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = request->hwndOwner;
    ofn.hInstance = g_hDlgResInst;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = request->szPath;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = folder;
    ofn.lpstrTitle = request->nMode ? L"Import Overlay Form File" : L"Create New Overlay Form File";
    ofn.lpstrDefExt = L"ZFO";
    ofn.lpfnHook = FormFileHookProc;
    ofn.lCustData = (LPARAM)request;
    ofn.lpTemplateName = MAKEINTRESOURCEW(FORM_TEMPLATE_ID);
    ofn.Flags = request->nMode ? OFN_FLAGS_IMPORT : OFN_FLAGS_NEW;
    BOOL chosen = request->nMode ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
    if (chosen) {
        FolderOf(request->szPath, folder);
        SetFormInitialDir(request->pszVendor, request->pszPrinter, request->pszDriver, folder);
    }
    return chosen ? 1 : 0;
}
