// The overlay form file of a form-recording job: named by the user at the start of the document
// and made beside that name under one of its own, headed, then handed to the renderer at the
// first page, which writes the recorded page behind the header and closes it. Only a form whose
// body was written whole takes the name and enters the user's form list.
#include "docevent/doc_event.h"

#include <string.h>
#include <strsafe.h>
#include "docevent/job_block.h"
#include "form_file_request.h"
#include "form_list.h"
#include "printer_queries.h"
#include "printer_user_key.h"
#include "private_escapes.h"
#include "ui_binding.h"
#include "ui_utils.h"
#include "whole_file.h"

namespace {

#define FORM_NAME_CHARS_KEPT 63
#define FORM_COLOR_GRAY 1
#define FORM_COLOR_COLOR 2
#define COLOR_MODE_GRAY 1
#define ORIENT_LANDSCAPE 2
#define PENDING_FORM_SLOTS 8

// The form a device context is making, from STARTDOCPOST to the job's end: the new file, headed
// beside the form under a name of its own, and the form file it replaces once its body is whole.
// The events of a device context come on the thread that owns it, so each thread keeps its own
// table.
struct PendingForm {
    HDC hdc;
    WCHAR partial[MAX_PATH];
    WCHAR form[MAX_PATH];
};
thread_local PendingForm g_pending[PENDING_FORM_SLOTS];
thread_local DWORD g_nextSlot;

PendingForm* FindPending(HDC hdc)
{
    for (PendingForm& p : g_pending)
        if (p.hdc == hdc && hdc)
            return &p;
    return NULL;
}

PendingForm* FreePending()
{
    for (PendingForm& p : g_pending)
        if (!p.hdc)
            return &p;
    return NULL;
}

// Removes a pending form's new file and forgets it: the form file stays as it was.
void DropPending(PendingForm* p)
{
    if (p->partial[0])
        DeleteFileW(p->partial);
    memset(p, 0, sizeof *p);
}

void SendFormFailure(HDC hdc, DWORD error);

PendingForm* KeepPending(HDC hdc, LPCWSTR partial, LPCWSTR form)
{
    PendingForm* slot = FindPending(hdc);
    if (slot)
        DropPending(slot);
    else
        slot = FreePending();
    if (!slot) {
        // Every slot taken by device contexts that never ended a job: the oldest gives way, and
        // its job ends failed rather than without its form. Its DC is this thread's.
        slot = &g_pending[g_nextSlot];
        g_nextSlot = (g_nextSlot + 1) % PENDING_FORM_SLOTS;
        SendFormFailure(slot->hdc, ERROR_TOO_MANY_OPEN_FILES);
        DropPending(slot);
    }
    slot->hdc = hdc;
    StringCchCopyW(slot->partial, MAX_PATH, partial);
    StringCchCopyW(slot->form, MAX_PATH, form);
    return slot;
}

// Tells the renderer that the form cannot be made, so that the job's end fails with the reason.
void SendFormFailure(HDC hdc, DWORD error)
{
    DWORD value = error ? error : ERROR_WRITE_FAULT;
    ExtEscape(hdc, ESC_FORM_FILE_FAILED, sizeof value, (LPCSTR)&value, 0, NULL);
}

// The ANSI name when every character converts and it fits, cut between characters to 63 bytes.
BOOL ToAnsiName(LPCWSTR name, char* out)
{
    int cch = lstrlenW(name);
    if (cch > FORM_NAME_CHARS_KEPT)
        cch = FORM_NAME_CHARS_KEPT;
    char whole[FORM_NAME_CHARS_KEPT * 2 + 1];
    BOOL lost = FALSE;
    if (cch && !WideCharToMultiByte(CP_ACP, 0, name, cch, whole, sizeof whole, "?", &lost))
        return FALSE;
    if (lost)
        return FALSE;
    for (; cch > 0; cch--) {
        int n = WideCharToMultiByte(CP_ACP, 0, name, cch, out, FORM_NAME_CHARS_KEPT, NULL, NULL);
        if (n > 0) {
            out[n] = 0;
            return TRUE;
        }
    }
    return TRUE;
}

// The header written at the file's start and read back: TRUE when it is a valid form header.
BOOL WriteCheckedHeader(HANDLE file, const OvlFormHeader* header)
{
    DWORD written = 0;
    if (!WriteFile(file, header, sizeof *header, &written, NULL) || written != sizeof *header)
        return FALSE;
    if (SetFilePointer(file, 0, NULL, FILE_BEGIN) != 0)
        return FALSE;
    OvlFormHeader check;
    return ReadFormHeaderHere(file, &check) == FORM_HEADER_V2_SIZE && memcmp(&check, header, sizeof check) == 0;
}

// Asks the user for the new form file through the user-interface library: FALSE when the user
// cancelled or the library cannot ask.
BOOL AskFormFile(HANDLE hPrinter, FormFileRequest* request, LPWSTR printer, LPWSTR driver)
{
    PFN_GetFormFileName ask = (PFN_GetFormFileName)(void (*)(void))GetUiProc("GetFormFileName");
    if (!ask || !GetPrinterName(hPrinter, printer) || !GetDriverNameText(hPrinter, driver))
        return FALSE;
    memset(request, 0, sizeof *request);
    request->nMode = FORM_REQUEST_NEW;
    request->pszVendor = g_VendorWord;
    request->pszPrinter = printer;
    request->pszDriver = driver;
    request->hwndOwner = GetActiveWindow();
    if (!ask(request))
        return FALSE;
    request->szPath[MAX_PATH - 1] = 0;
    request->szFormName[FORM_REQUEST_NAME_UNITS - 1] = 0;
    return request->szPath[0] != 0;
}

}  // namespace

void BuildOvlFormHeader(OvlFormHeader* header, LPCWSTR formName, const OEMDEV* oemdev)
{
    memset(header, 0, sizeof *header);
    memcpy(header->achMagic, FORM_MAGIC, sizeof header->achMagic);
    header->wVersion = 2;
    header->wHeaderSize = FORM_HEADER_V2_SIZE;
    if (formName && formName[0] && !ToAnsiName(formName, header->szFormName)) {
        memset(header->szFormName, 0, sizeof header->szFormName);
        lstrcpynW(header->szFormNameW, formName, FORM_NAME_CHARS_KEPT + 1);
    }
    header->nPaperWidth = oemdev->sizOutPaper.cx;
    header->nPaperLength = oemdev->sizOutPaper.cy;
    header->wColor = oemdev->nColorMode == COLOR_MODE_GRAY ? FORM_COLOR_GRAY : FORM_COLOR_COLOR;
    header->wOrientation = oemdev->nOrientation == ORIENT_LANDSCAPE ? 2 : 1;
    header->wResolution = (WORD)oemdev->nResoH;
}

void CreateOverlayFormFile(HANDLE hPrinter, HDC hdc, const OEMDEV* oemdev)
{
    if (!oemdev->bCreateForm)
        return;
    FormFileRequest request;
    WCHAR printer[UI_PRINTER_NAME_UNITS], driver[DRIVER_NAME_UNITS];
    if (!AskFormFile(hPrinter, &request, printer, driver))
        return;
    // The form file named may hold an earlier form: the new one is made beside it and takes its
    // name only when whole, at the job's end.
    WCHAR partial[MAX_PATH];
    if (!WholeFileMakeBeside(request.szPath, L"zfo", partial)) {
        SendFormFailure(hdc, GetLastError());
        return;
    }
    PendingForm* pending = KeepPending(hdc, partial, request.szPath);
    HANDLE file = CreateFileW(partial, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL, TRUNCATE_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    // The renderer takes no file without a valid header.
    OvlFormHeader header;
    BuildOvlFormHeader(&header, request.szFormName, oemdev);
    BOOL headed = file != INVALID_HANDLE_VALUE && WriteCheckedHeader(file, &header);
    DWORD error = headed ? ERROR_SUCCESS : GetLastError();
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (!headed) {
        DropPending(pending);
        SendFormFailure(hdc, error);
    }
}

void HandOverOverlayFormFile(HDC hdc, const BYTE* jobBlock)
{
    if (!JobBlockOemDev((BYTE*)jobBlock)->bCreateForm)
        return;
    ULONGLONG held;
    memcpy(&held, jobBlock + JOB_BLOCK_FORM_FILE, sizeof held);
    if (held != 0 && held != ~0ull)
        return;
    PendingForm* pending = FindPending(hdc);
    if (!pending)
        return;
    HANDLE file = CreateFileW(pending->partial, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        SendFormFailure(hdc, GetLastError());
        DropPending(pending);
        return;
    }
    // From here the renderer owns the handle and closes it; a refused one is closed here.
    ULONGLONG handle = (ULONGLONG)(ULONG_PTR)file;
    if (SetFilePointer(file, FORM_HEADER_V2_SIZE, NULL, FILE_BEGIN) != FORM_HEADER_V2_SIZE ||
        ExtEscape(hdc, ESC_FORM_FILE, sizeof handle, (LPCSTR)&handle, 0, NULL) <= 0)
        CloseHandle(file);
}

DWORD FinishOverlayFormFile(HANDLE hPrinter, HDC hdc)
{
    PendingForm* pending = FindPending(hdc);
    if (!pending)
        return ERROR_SUCCESS;
    BYTE* block = ReadJobBlock(hdc);
    BOOL written = block && JobBlockU32(block, JOB_BLOCK_FORM_WRITTEN) == 1;
    if (block)
        FreeJobBlock(block);
    WCHAR printer[UI_PRINTER_NAME_UNITS], driver[DRIVER_NAME_UNITS];
    // Only a whole form takes the name and enters the list; the list keeps valid form files only.
    // The renderer has closed its handle: the body is flushed before the form takes the name. A
    // form that cannot take the name (the file named is in use, say) is removed, and its reason
    // returned: the renderer's job end has already succeeded.
    DWORD error = ERROR_SUCCESS;
    if (written && WholeFilePutInPlace(pending->partial, pending->form)) {
        pending->partial[0] = 0;
        HKEY key = NULL;
        if (GetPrinterName(hPrinter, printer) && GetDriverNameText(hPrinter, driver) &&
            OpenPrinterUserKey(g_VendorWord, printer, driver, NULL, TRUE, &key) == ERROR_SUCCESS) {
            OvlRegisterFormFile(key, pending->form);
            RegCloseKey(key);
        }
    } else if (written) {
        error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
    }
    DropPending(pending);
    return error;
}

void ForgetOverlayFormFile(HDC hdc)
{
    if (PendingForm* pending = FindPending(hdc))
        DropPending(pending);
}
