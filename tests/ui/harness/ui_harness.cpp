// The dialog harness: import-table answers for the window functions, the scripts that drive modal
// windows inside their own loops, and pictures through the Windows Imaging Component.
#include "ui_harness.h"

#include <wincodec.h>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace ui {
namespace {

// ---- the real functions, looked up once (the test program's own imports are replaced too)
struct Real {
    decltype(&DialogBoxParamW) dialogBoxParam;
    decltype(&DialogBoxIndirectParamW) dialogBoxIndirectParam;
    decltype(&CreateDialogParamW) createDialogParam;
    decltype(&CreateDialogIndirectParamW) createDialogIndirectParam;
    decltype(&PropertySheetW) propertySheet;
    decltype(&MessageBoxW) messageBox;
    decltype(&LoadLibraryW) loadLibrary;
    decltype(&LoadLibraryExW) loadLibraryEx;
    decltype(&LoadLibraryA) loadLibraryA;
    decltype(&FindResourceW) findResource;
    decltype(&FindResourceExW) findResourceEx;
    decltype(&LoadResource) loadResource;
    decltype(&LockResource) lockResource;
    decltype(&GetOpenFileNameW) getOpenFileName;
    decltype(&GetSaveFileNameW) getSaveFileName;
};

// Asks the module for its export instead of using this program's import table, which PatchImports
// rewrites. Leaves fn null when the module or the export is missing.
template <typename T>
void Lookup(T &fn, LPCWSTR dll, const char *name)
{
    HMODULE m = GetModuleHandleW(dll);
    if (!m)
        m = LoadLibraryW(dll);
    fn = m ? (T)(void (*)(void))GetProcAddress(m, name) : nullptr;
}

// Every answering function reaches the real one through this table; calling the plain name instead
// could lead straight back into the hook.
Real &R()
{
    static Real r;
    static bool done = false;
    // Intercept calls R before it patches anything, so the LoadLibraryW used in Lookup is still
    // the real one during this first run.
    if (!done) {
        done = true;
        Lookup(r.dialogBoxParam, L"user32.dll", "DialogBoxParamW");
        Lookup(r.dialogBoxIndirectParam, L"user32.dll", "DialogBoxIndirectParamW");
        Lookup(r.createDialogParam, L"user32.dll", "CreateDialogParamW");
        Lookup(r.createDialogIndirectParam, L"user32.dll", "CreateDialogIndirectParamW");
        Lookup(r.propertySheet, L"comctl32.dll", "PropertySheetW");
        Lookup(r.messageBox, L"user32.dll", "MessageBoxW");
        Lookup(r.loadLibrary, L"kernel32.dll", "LoadLibraryW");
        Lookup(r.loadLibraryEx, L"kernel32.dll", "LoadLibraryExW");
        Lookup(r.loadLibraryA, L"kernel32.dll", "LoadLibraryA");
        Lookup(r.findResource, L"kernel32.dll", "FindResourceW");
        Lookup(r.findResourceEx, L"kernel32.dll", "FindResourceExW");
        Lookup(r.loadResource, L"kernel32.dll", "LoadResource");
        Lookup(r.lockResource, L"kernel32.dll", "LockResource");
        Lookup(r.getOpenFileName, L"comdlg32.dll", "GetOpenFileNameW");
        Lookup(r.getSaveFileName, L"comdlg32.dll", "GetSaveFileNameW");
    }
    return r;
}

// ---- scripts and the modal windows being answered
struct Scripts {
    // Scripts for windows that are really shown, by template id or by one of the special ids for
    // sheets, message boxes and file dialogs. The functions below it answer a call without showing
    // a window.
    std::map<DWORD, DialogScript> dialogs;
    std::function<int(const std::string &, const std::string &, UINT)> messageBox;
    std::function<BOOL(OPENFILENAMEW *)> openFile, saveFile;
    std::function<BOOL(CHOOSECOLORW *)> chooseColor;
};
Scripts g_scripts;

// Links an answered modal call to the window it creates. The call pushes an entry, and CbtProc
// gives it to the first top-level dialog window that appears and marks it assigned, so that later
// windows are not mistaken for it.
struct Pending {
    DWORD id;        // template id, kPropertySheet, or 0 when the caller's template is unknown
    bool assigned;   // its window has been created
};
std::vector<Pending> g_pending;   // modal calls in progress, innermost last
int g_modeless = 0;               // inside a modeless creation: its windows are the caller's

// What ModalProc needs for a window it has taken over: the procedure to pass messages on to, and
// whether the script has already run.
struct Modal {
    DWORD id;
    WNDPROC original;
    bool known;      // created by an answered call (else: a modal window nobody scripted)
    bool ran;
};
std::map<HWND, Modal> g_modals;
HHOOK g_cbt;
// The first starts the script, the second finds out whether the script ended its window. Both are
// posted, so they arrive through the modal loop.
UINT g_runMessage, g_checkMessage;

// Template ids of dialog resources, followed from FindResource to the locked bytes so that a
// template copied and shown through DialogBoxIndirectParamW keeps its id.
std::map<HRSRC, WORD> g_dialogResources;
std::map<HGLOBAL, WORD> g_loadedDialogs;
std::map<const void *, WORD> g_lockedDialogs;
// The id of the dialog resource found last, for a template that was copied before it was shown:
// the copy has an address that g_lockedDialogs does not know.
WORD g_lastDialogResource;

std::string IdText(DWORD id)
{
    if (id == kPropertySheet)
        return "property sheet";
    if (id == kMessageBox)
        return "message box";
    if (id == kFileDialog)
        return "file dialog";
    return id ? "dialog template " + std::to_string(id) : "dialog of unknown template";
}

// ---- running a script inside the modal window's own loop
// A property sheet has its tab control as item 0x3020 (no message is sent: a driver's dialog may
// use any private message number for its own purposes).
bool IsPropertySheet(HWND hwnd, DWORD id)
{
    WCHAR cls[32] = {0};
    HWND tab = GetDlgItem(hwnd, 0x3020);
    return id == kPropertySheet || (tab && GetClassNameW(tab, cls, ARRAYSIZE(cls)) && !lstrcmpiW(cls, WC_TABCONTROLW));
}

// A sheet must be ended through its Cancel button so that its pages are told; the press is posted
// and handled after the current message. EndDialog only marks a plain dialog, and the dialog's
// loop closes it later.
void Cancel(HWND hwnd, DWORD id)
{
    if (IsPropertySheet(hwnd, id))
        PostMessageW(hwnd, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    else
        EndDialog(hwnd, IDCANCEL);
}

void RunScript(HWND hwnd)
{
    auto it = g_modals.find(hwnd);
    if (it == g_modals.end() || it->second.ran)
        return;
    // Marked before the script runs, because the script may pump messages and must not be started
    // a second time.
    it->second.ran = true;
    // Copied out of the map because the script may end the window, and WM_NCDESTROY then erases
    // the entry.
    DWORD id = it->second.id;
    bool known = it->second.known;
    auto script = g_scripts.dialogs.find(id);
    // A window that no answered call announced is cancelled even if its id, 0, has a script.
    // Without the cancel the modal loop would wait for a user.
    if (!known || script == g_scripts.dialogs.end()) {
        WCHAR caption[256] = {0};
        GetWindowTextW(hwnd, caption, ARRAYSIZE(caption));
        ADD_FAILURE() << "no script for the " << IdText(id) << " (\"" << U8(caption) << "\"): cancelled";
        Cancel(hwnd, id);
        return;
    }
    // The modal loop shows the window once its queue is first empty; the script sees it shown.
    if (!IsWindowVisible(hwnd))
        ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    DialogScript run = script->second;   // the script may replace the table's entry
    run(hwnd);
    // Once the window's loop has seen its end it destroys the window, and this message with it;
    // a window that is still there to receive it was left open.
    if (IsWindow(hwnd))
        PostMessageW(hwnd, g_checkMessage, 0, 0);
}

// Stands in front of the window's own procedure for the two harness messages and passes everything
// else on. The entry in g_modals lives from CbtProc until WM_NCDESTROY.
LRESULT CALLBACK ModalProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    auto it = g_modals.find(hwnd);
    if (it == g_modals.end())
        return DefDlgProcW(hwnd, msg, wp, lp);
    // Read before anything below can erase the entry, since the last line still needs it after
    // WM_NCDESTROY.
    WNDPROC original = it->second.original;
    if (msg == g_runMessage) {
        RunScript(hwnd);
        return 0;
    }
    if (msg == g_checkMessage) {
        ADD_FAILURE() << "the script for the " << IdText(it->second.id) << " left it open: cancelled";
        Cancel(hwnd, it->second.id);
        return 0;
    }
    // The last message a window gets: the original procedure is put back and the entry dropped, so
    // that a new window with the same handle value starts fresh.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, (LONG_PTR)original);
        g_modals.erase(hwnd);
    }
    return CallWindowProcW(original, hwnd, msg, wp, lp);
}

bool IsDialogClass(HWND hwnd)
{
    WCHAR cls[16];
    return GetClassNameW(hwnd, cls, ARRAYSIZE(cls)) && !lstrcmpW(cls, L"#32770");
}

// Every top-level dialog window the thread creates: a modal one of an answered call gets its
// script; any other that is not a modeless window of the caller is a modal window nobody
// scripted (a message box or common dialog from a module the harness does not answer for).
LRESULT CALLBACK CbtProc(int code, WPARAM wp, LPARAM lp)
{
    // This code comes before the window has received its first message, so ModalProc sees all of
    // them, WM_INITDIALOG included.
    if (code == HCBT_CREATEWND) {
        HWND hwnd = (HWND)wp;
        const CREATESTRUCTW *cs = ((CBT_CREATEWNDW *)lp)->lpcs;
        // Child windows, such as the pages of a property sheet, use the dialog class too, but the
        // sheet around them is the window to script.
        if (!(cs->style & WS_CHILD) && IsDialogClass(hwnd)) {
            Modal m = {0, nullptr, false, false};
            bool take = false;
            // Only the innermost call can be waiting for its window. When it already has one, a
            // further dialog window is either modeless, and left alone, or a modal window opened
            // by code that is not answered for.
            if (!g_pending.empty() && !g_pending.back().assigned) {
                g_pending.back().assigned = true;
                m.id = g_pending.back().id;
                m.known = true;
                take = true;
            } else if (g_modeless == 0) {
                take = true;
            }
            if (take) {
                m.original = (WNDPROC)SetWindowLongPtrW(hwnd, GWLP_WNDPROC, (LONG_PTR)ModalProc);
                g_modals[hwnd] = m;
                // Posted, not sent: the window is still being created. The modal loop fetches the
                // message after the dialog has been initialised, and the script then finds its
                // controls.
                PostMessageW(hwnd, g_runMessage, 0, 0);
            }
        }
    }
    return CallNextHookEx(g_cbt, code, wp, lp);
}

// Keeps g_pending in step with the call stack: the entry is removed on return even if no window
// was ever created.
struct PendingScope {
    explicit PendingScope(DWORD id) { g_pending.push_back({id, false}); }
    ~PendingScope() { g_pending.pop_back(); }
};

// Checked before the real function is called, so a modal window without a script fails the test
// instead of opening and waiting.
bool HasDialogScript(DWORD id, LPCWSTR what)
{
    if (g_scripts.dialogs.count(id))
        return true;
    ADD_FAILURE() << "no script for the " << IdText(id) << (what ? " " : "") << (what ? U8(what) : "")
                  << ": not shown";
    return false;
}

// A template named by a string has no number and becomes 0, the id for an unknown template.
DWORD TemplateId(LPCWSTR name) { return IS_INTRESOURCE(name) ? (DWORD)(ULONG_PTR)name : 0; }

// Looks for the address among the locked resources first. If dialog 130 was found, loaded and
// locked through the hooks, its bytes are listed under 130; a changed copy of those bytes is not,
// and takes the id of the last dialog resource found.
DWORD IndirectTemplateId(LPCDLGTEMPLATEW tmpl)
{
    auto it = g_lockedDialogs.find(tmpl);
    if (it != g_lockedDialogs.end())
        return it->second;
    DWORD id = g_lastDialogResource;   // a copy of the template last read
    // Used once only, so that a later template built in memory is not taken for this resource.
    g_lastDialogResource = 0;
    return id;
}

// ---- the answering functions
INT_PTR WINAPI HookDialogBoxParamW(HINSTANCE inst, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param)
{
    DWORD id = TemplateId(name);
    // The caller sees -1, the value DialogBoxParamW itself returns when it fails.
    if (!HasDialogScript(id, IS_INTRESOURCE(name) ? nullptr : name))
        return -1;
    PendingScope scope(id);
    return R().dialogBoxParam(inst, name, owner, proc, param);
}

INT_PTR WINAPI HookDialogBoxIndirectParamW(HINSTANCE inst, LPCDLGTEMPLATEW tmpl, HWND owner, DLGPROC proc,
                                           LPARAM param)
{
    DWORD id = IndirectTemplateId(tmpl);
    if (!HasDialogScript(id, nullptr))
        return -1;
    PendingScope scope(id);
    return R().dialogBoxIndirectParam(inst, tmpl, owner, proc, param);
}

// No script is needed for a modeless dialog. The counter tells CbtProc to leave the windows
// created during the call alone; it is a counter because such creations can be nested.
HWND WINAPI HookCreateDialogParamW(HINSTANCE inst, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param)
{
    g_modeless++;
    HWND h = R().createDialogParam(inst, name, owner, proc, param);
    g_modeless--;
    return h;
}

HWND WINAPI HookCreateDialogIndirectParamW(HINSTANCE inst, LPCDLGTEMPLATEW tmpl, HWND owner, DLGPROC proc,
                                           LPARAM param)
{
    g_modeless++;
    HWND h = R().createDialogIndirectParam(inst, tmpl, owner, proc, param);
    g_modeless--;
    return h;
}

INT_PTR WINAPI HookPropertySheetW(LPCPROPSHEETHEADERW header)
{
    // A modeless sheet returns at once and is driven by the test, so it is counted like a modeless
    // dialog and needs no script.
    if (header && (header->dwFlags & PSH_MODELESS)) {
        g_modeless++;
        INT_PTR r = R().propertySheet(header);
        g_modeless--;
        return r;
    }
    if (!HasDialogScript(kPropertySheet, nullptr))
        return -1;
    PendingScope scope(kPropertySheet);
    return R().propertySheet(header);
}

// Answers without showing a box. Without a script the test fails, but the caller still gets a
// button value to go on with.
int AnswerMessageBox(const std::string &text, const std::string &caption, UINT type)
{
    if (!g_scripts.messageBox) {
        ADD_FAILURE() << "no script for the message box \"" << caption << "\": \"" << text << "\"";
        switch (type & MB_TYPEMASK) {
        case MB_OK: return IDOK;
        case MB_YESNO: return IDNO;  // a yes/no box has no Cancel
        default: return IDCANCEL;
        }
    }
    return g_scripts.messageBox(text, caption, type);
}

// The message box functions for wide, extended, indirect and ANSI calls all end here, so one
// script serves them all. A script for a shown box wins over the one that only answers.
int WINAPI HookMessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    // A test that pictures its boxes gets them shown: the box's script runs in the box's own loop.
    if (g_scripts.dialogs.count(kMessageBox)) {
        PendingScope scope(kMessageBox);
        return R().messageBox(owner, text, caption, type);
    }
    return AnswerMessageBox(U8(text ? text : L""), U8(caption ? caption : L""), type);
}

int WINAPI HookMessageBoxExW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, WORD)
{
    return HookMessageBoxW(owner, text, caption, type);
}

std::string Ansi(LPCSTR s)
{
    if (!s)
        return std::string();
    // The count includes the terminator because the length is given as -1. A failed conversion
    // gives 0, and the one zero character in the buffer then yields an empty string.
    int n = MultiByteToWideChar(CP_ACP, 0, s, -1, NULL, 0);
    std::vector<WCHAR> w(n > 0 ? n : 1);
    MultiByteToWideChar(CP_ACP, 0, s, -1, w.data(), n);
    return U8(w.data());
}

int WINAPI HookMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    // The converted strings are temporaries that live until this call returns, so the pointers
    // stay valid for as long as the box is open.
    return HookMessageBoxW(owner, WP(W(Ansi(text))), WP(W(Ansi(caption))), type);
}

int WINAPI HookMessageBoxIndirectW(const MSGBOXPARAMSW *p)
{
    if (!p)
        return 0;
    // IS_INTRESOURCE is also true for NULL, so a missing text and a text given by resource number
    // both become empty.
    LPCWSTR text = IS_INTRESOURCE(p->lpszText) ? L"" : p->lpszText;
    LPCWSTR caption = IS_INTRESOURCE(p->lpszCaption) ? L"" : p->lpszCaption;
    return HookMessageBoxW(p->hwndOwner, text, caption, p->dwStyle);
}

BOOL AnswerFile(std::function<BOOL(OPENFILENAMEW *)> &script, OPENFILENAMEW *ofn, const char *what)
{
    if (!script) {
        ADD_FAILURE() << "no script for the " << what << " dialog";
        return FALSE;
    }
    return script(ofn);
}

// A shown file dialog is the modal window of this call: its script runs in the dialog's own loop.
BOOL ShowFileDialog(decltype(&GetOpenFileNameW) real, OPENFILENAMEW *ofn)
{
    PendingScope scope(kFileDialog);
    return real ? real(ofn) : FALSE;
}

BOOL WINAPI HookGetOpenFileNameW(OPENFILENAMEW *ofn)
{
    if (g_scripts.dialogs.count(kFileDialog))
        return ShowFileDialog(R().getOpenFileName, ofn);
    return AnswerFile(g_scripts.openFile, ofn, "open file");
}

BOOL WINAPI HookGetSaveFileNameW(OPENFILENAMEW *ofn)
{
    if (g_scripts.dialogs.count(kFileDialog))
        return ShowFileDialog(R().getSaveFileName, ofn);
    return AnswerFile(g_scripts.saveFile, ofn, "save file");
}

BOOL WINAPI HookChooseColorW(CHOOSECOLORW *cc)
{
    if (!g_scripts.chooseColor) {
        ADD_FAILURE() << "no script for the colour dialog";
        return FALSE;
    }
    return g_scripts.chooseColor(cc);
}

// Modules loaded by the modules under test are answered for too, except Windows' own (their
// inner dialogs are theirs).
void InterceptLoaded(HMODULE m)
{
    WCHAR path[MAX_PATH], windows[MAX_PATH];
    UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    if (!m || !GetModuleFileNameW(m, path, MAX_PATH) || !n || n >= MAX_PATH)
        return;
    // Compares only the first n characters, without regard to case. With C:\windows, n is 10, and
    // C:\WINDOWS\system32\comdlg32.dll matches and stays unpatched.
    if (CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, path, (int)n, windows, (int)n) != CSTR_EQUAL)
        Intercept(m);
}

HMODULE WINAPI HookLoadLibraryW(LPCWSTR name)
{
    HMODULE m = R().loadLibrary(name);
    InterceptLoaded(m);
    return m;
}

HMODULE WINAPI HookLoadLibraryExW(LPCWSTR name, HANDLE file, DWORD flags)
{
    HMODULE m = R().loadLibraryEx(name, file, flags);
    // A module mapped only as data or for its resources runs no code, and its imports are not
    // resolved, so there is nothing to patch.
    if (!(flags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)))
        InterceptLoaded(m);
    return m;
}

HMODULE WINAPI HookLoadLibraryA(LPCSTR name)
{
    HMODULE m = R().loadLibraryA(name);
    InterceptLoaded(m);
    return m;
}

// First step in following a template: the resource handle is tied to the id here, the loaded
// handle in HookLoadResource and the bytes in HookLockResource. Other resource types and dialogs
// named by a string are passed through unrecorded.
HRSRC NoteDialogResource(HRSRC res, LPCWSTR name, LPCWSTR type)
{
    if (res && type == RT_DIALOG && IS_INTRESOURCE(name)) {
        g_dialogResources[res] = (WORD)(ULONG_PTR)name;
        g_lastDialogResource = (WORD)(ULONG_PTR)name;
    }
    return res;
}

HRSRC WINAPI HookFindResourceW(HMODULE m, LPCWSTR name, LPCWSTR type)
{
    return NoteDialogResource(R().findResource(m, name, type), name, type);
}

// This function takes the type before the name, the reverse of FindResourceW, so the two change
// places in the call to NoteDialogResource.
HRSRC WINAPI HookFindResourceExW(HMODULE m, LPCWSTR type, LPCWSTR name, WORD lang)
{
    return NoteDialogResource(R().findResourceEx(m, type, name, lang), name, type);
}

HGLOBAL WINAPI HookLoadResource(HMODULE m, HRSRC res)
{
    HGLOBAL g = R().loadResource(m, res);
    auto it = g_dialogResources.find(res);
    if (g && it != g_dialogResources.end())
        g_loadedDialogs[g] = it->second;
    return g;
}

LPVOID WINAPI HookLockResource(HGLOBAL g)
{
    LPVOID p = R().lockResource(g);
    auto it = g_loadedDialogs.find(g);
    if (p && it != g_loadedDialogs.end())
        g_lockedDialogs[p] = it->second;
    return p;
}

struct Answer {
    const char *name;
    void *hook;
};
// Matched by function name alone, whichever DLL the import comes from. A function imported by
// ordinal is not matched, since ForEachImport skips those.
const Answer kAnswers[] = {
    {"DialogBoxParamW", (void *)HookDialogBoxParamW},
    {"DialogBoxIndirectParamW", (void *)HookDialogBoxIndirectParamW},
    {"CreateDialogParamW", (void *)HookCreateDialogParamW},
    {"CreateDialogIndirectParamW", (void *)HookCreateDialogIndirectParamW},
    {"PropertySheetW", (void *)HookPropertySheetW},
    {"MessageBoxW", (void *)HookMessageBoxW},
    {"MessageBoxExW", (void *)HookMessageBoxExW},
    {"MessageBoxA", (void *)HookMessageBoxA},
    {"MessageBoxIndirectW", (void *)HookMessageBoxIndirectW},
    {"GetOpenFileNameW", (void *)HookGetOpenFileNameW},
    {"GetSaveFileNameW", (void *)HookGetSaveFileNameW},
    {"ChooseColorW", (void *)HookChooseColorW},
    {"LoadLibraryW", (void *)HookLoadLibraryW},
    {"LoadLibraryExW", (void *)HookLoadLibraryExW},
    {"LoadLibraryA", (void *)HookLoadLibraryA},
    {"FindResourceW", (void *)HookFindResourceW},
    {"FindResourceExW", (void *)HookFindResourceExW},
    {"LoadResource", (void *)HookLoadResource},
    {"LockResource", (void *)HookLockResource},
};

// Calls `each` with the address slot and name of every function the module imports by name.
void ForEachImport(HMODULE module, const std::function<void(ULONGLONG *slot, const char *name)> &each)
{
    // On Windows a module handle is the address where the image is mapped, so the headers can be
    // read from it directly. A module that is not a 64-bit image, or has no import table, is left
    // without any call to each.
    BYTE *base = (BYTE *)module;
    const IMAGE_DOS_HEADER *dos = (const IMAGE_DOS_HEADER *)base;
    if (!base || dos->e_magic != IMAGE_DOS_SIGNATURE)
        return;
    const IMAGE_NT_HEADERS64 *nt = (const IMAGE_NT_HEADERS64 *)(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC)
        return;
    const IMAGE_DATA_DIRECTORY &dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress)
        return;
    for (const IMAGE_IMPORT_DESCRIPTOR *d = (const IMAGE_IMPORT_DESCRIPTOR *)(base + dir.VirtualAddress); d->Name;
         d++) {
        IMAGE_THUNK_DATA64 *iat = (IMAGE_THUNK_DATA64 *)(base + d->FirstThunk);
        // After loading, the table at FirstThunk holds addresses, so the names must come from the
        // parallel table at OriginalFirstThunk. The two run in step: entry i of one names entry i
        // of the other.
        const IMAGE_THUNK_DATA64 *names =
            (const IMAGE_THUNK_DATA64 *)(base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
        for (; names->u1.AddressOfData; names++, iat++) {
            if (names->u1.Ordinal & IMAGE_ORDINAL_FLAG64)
                continue;
            // The entry starts with a hint number; Name is the text that follows it.
            each(&iat->u1.Function, (const char *)((const IMAGE_IMPORT_BY_NAME *)(base + names->u1.AddressOfData))->Name);
        }
    }
}

// The loader may leave the import table read-only, so the page is opened for writing and then
// given back its former protection. If that is refused, the slot keeps its address.
void WriteImport(ULONGLONG *slot, void *address)
{
    DWORD old;
    if (VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old)) {
        *slot = (ULONGLONG)address;
        VirtualProtect(slot, sizeof *slot, old, &old);
    }
}

// Imports a test answers besides (AnswerDriverImport): in the driver's modules only.
std::vector<Answer> g_driverAnswers;

bool IsTestProgram(HMODULE module) { return module == GetModuleHandleW(NULL); }

// Replaces the module's imported addresses of the functions above with the answering ones (again
// for a module loaded anew at the address of one unloaded).
void PatchImports(HMODULE module)
{
    bool driver = !IsTestProgram(module);
    ForEachImport(module, [driver](ULONGLONG *slot, const char *name) {
        for (const Answer &a : kAnswers)
            if (lstrcmpA(name, a.name) == 0)
                WriteImport(slot, a.hook);
        // Comes after the general answers, so for a name in both tables the driver's own answer is
        // the one that stays. The test program is left out, so that a test's own drawing is not
        // watched.
        for (const Answer &a : g_driverAnswers)
            if (driver && lstrcmpA(name, a.name) == 0)
                WriteImport(slot, a.hook);
    });
}

// ---- pictures
struct Capture {
    // The bits belong to the DIB section and are valid only while the bitmap exists, which is as
    // long as this object. It must not be copied, or the bitmap would be deleted twice.
    HBITMAP bitmap = NULL;
    BYTE *bits = nullptr;
    int width = 0, height = 0, stride = 0;
    ~Capture()
    {
        if (bitmap)
            DeleteObject(bitmap);
    }
};

// Copies the window as drawn (its frame and children) from its window DC into a 24-bit DIB; drawn
// anew first unless `redraw` is false (then as its own painting left it).
bool CaptureWindow(HWND hwnd, Capture &c, bool redraw = true)
{
    if (redraw)
        RedrawWindow(hwnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Pending messages are handled even without a redraw, and before the window is measured, since
    // they may move or resize it.
    Pump();
    RECT wr;
    if (!GetWindowRect(hwnd, &wr))
        return false;
    c.width = wr.right - wr.left;
    c.height = wr.bottom - wr.top;
    if (c.width <= 0 || c.height <= 0)
        return false;
    // Rows of a DIB are padded to a multiple of four bytes: a width of 5 takes 15 bytes of pixels
    // and a stride of 16.
    c.stride = (c.width * 3 + 3) & ~3;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = c.width;
    bi.bmiHeader.biHeight = -c.height;   // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    // The window DC starts at the corner of the frame, not of the client area; ClientPixels and
    // InkPixels add the difference.
    HDC src = GetWindowDC(hwnd);
    HDC mem = CreateCompatibleDC(src);
    c.bitmap = CreateDIBSection(src, &bi, DIB_RGB_COLORS, (void **)&c.bits, NULL, 0);
    bool ok = c.bitmap != NULL;
    if (ok) {
        HGDIOBJ old = SelectObject(mem, c.bitmap);
        ok = BitBlt(mem, 0, 0, c.width, c.height, src, 0, 0, SRCCOPY) != FALSE;
        // GDI may batch its drawing, and the bits are read directly afterwards, so the copy must
        // be finished first.
        GdiFlush();
        // A bitmap cannot be deleted while it is selected, so it is taken out before the Capture
        // gets to delete it.
        SelectObject(mem, old);
    }
    DeleteDC(mem);
    ReleaseDC(hwnd, src);
    return ok;
}

// Releases its interface when it goes out of scope, on the failing paths too. The address operator
// hands out the bare pointer for a call to fill, so it is meant for an empty holder: an interface
// already there would be overwritten without a release. Not to be copied, as each copy would
// release.
template <typename T>
struct Com {
    T *p = nullptr;
    ~Com()
    {
        if (p)
            p->Release();
    }
    T **operator&() { return &p; }
    T *operator->() { return p; }
};

// Each step runs only if the ones before it succeeded, so one result covers them all. COM must
// already be initialised on the calling thread, as nothing here does it.
bool WritePng(const Capture &c, LPCWSTR path)
{
    Com<IWICImagingFactory> factory;
    Com<IWICStream> stream;
    Com<IWICBitmapEncoder> encoder;
    Com<IWICBitmapFrameEncode> frame;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, NULL, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  (void **)&factory);
    if (SUCCEEDED(hr))
        hr = factory->CreateStream(&stream);
    if (SUCCEEDED(hr))
        hr = stream->InitializeFromFilename(path, GENERIC_WRITE);
    if (SUCCEEDED(hr))
        hr = factory->CreateEncoder(GUID_ContainerFormatPng, NULL, &encoder);
    if (SUCCEEDED(hr))
        hr = encoder->Initialize(stream.p, WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr))
        hr = encoder->CreateNewFrame(&frame, NULL);
    if (SUCCEEDED(hr))
        hr = frame->Initialize(NULL);
    if (SUCCEEDED(hr))
        hr = frame->SetSize((UINT)c.width, (UINT)c.height);
    if (SUCCEEDED(hr))
        hr = frame->SetPixelFormat(&format);
    // SetPixelFormat may put in the nearest format the encoder supports. The bits are written as
    // they are, so any other format would give wrong colours.
    if (SUCCEEDED(hr) && !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR))
        hr = E_FAIL;
    if (SUCCEEDED(hr))
        hr = frame->WritePixels((UINT)c.height, (UINT)c.stride, (UINT)(c.stride * c.height), c.bits);
    // The frame must be committed before the encoder, which then completes the file.
    if (SUCCEEDED(hr))
        hr = frame->Commit();
    if (SUCCEEDED(hr))
        hr = encoder->Commit();
    return SUCCEEDED(hr);
}

// Wine maps drive Z: to the Linux root by default, so /a/b becomes Z:\a\b.
std::u16string DosPathOf(const char *linuxPath)
{
    std::u16string s = u"Z:" + W(linuxPath);
    for (char16_t &ch : s)
        if (ch == u'/')
            ch = u'\\';
    return s;
}

}  // namespace

// ---- text
std::string U8(LPCWSTR s, int cch)
{
    if (!s)
        return std::string();
    // With cch -1 the count includes the terminator, which is cut off below: two plain letters
    // give 3 bytes and then a string of 2. With a given length there is no terminator and nothing
    // is cut.
    int n = WideCharToMultiByte(CP_UTF8, 0, s, cch, NULL, 0, NULL, NULL);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, s, cch, &out[0], n, NULL, NULL);
    if (cch < 0 && !out.empty())
        out.pop_back();   // the terminator
    return out;
}

std::u16string W(const std::string &utf8)
{
    // The length is given, so no terminator is counted or written. An empty string gives 0 and
    // stays empty.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), NULL, 0);
    std::u16string out(n > 0 ? n : 0, u'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), (LPWSTR)&out[0], n);
    return out;
}

// ---- places
std::u16string DriverDir() { return DosPathOf(TQ_DRIVER_DIR); }
std::string PicturesDir() { return TQ_PICTURES_DIR; }

HMODULE LoadModule(LPCWSTR nameOrPath)
{
    std::u16string path((const char16_t *)nameOrPath);
    if (path.find(u'\\') == std::u16string::npos)
        path = DriverDir() + u"\\" + path;
    // The altered search path makes Windows look for the module's own dependencies in its
    // directory first. The real function is used, and Intercept follows directly, so even a module
    // in the Windows directory is patched when it is loaded here.
    HMODULE m = R().loadLibraryEx(WP(path), NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!m) {
        ADD_FAILURE() << "cannot load " << U8(WP(path)) << ": error " << GetLastError();
        return NULL;
    }
    Intercept(m);
    return m;
}

// Returns the address the slot held before, for the hook to call on. NULL means that the module
// does not import the name or that every such slot already held this hook.
void *RedirectImport(HMODULE module, const char *name, void *hook)
{
    void *previous = NULL;
    ForEachImport(module, [&](ULONGLONG *slot, const char *imported) {
        if (lstrcmpA(imported, name) != 0)
            return;
        if ((void *)*slot != hook)
            previous = (void *)*slot;
        WriteImport(slot, hook);
    });
    return previous;
}

// The name is kept as a pointer and must stay valid for the whole process, as a literal does. The
// first hook for a name stays, and a later one for it is ignored.
void AnswerDriverImport(const char *name, void *hook)
{
    for (const Answer &a : g_driverAnswers)
        if (lstrcmpA(a.name, name) == 0)
            return;
    g_driverAnswers.push_back(Answer{name, hook});
    // Modules already loaded are patched here; one loaded later gets the answer from PatchImports.
    for (LPCWSTR dll : {L"TQDRLAVC.DLL", L"TQDRLAVU.DLL"})
        if (HMODULE m = GetModuleHandleW(dll))
            RedirectImport(m, name, hook);
}

// Can be called again for the same module, since the slots simply get the same addresses once
// more. The messages and the window hook are set up on the first call only.
void Intercept(HMODULE module)
{
    R();   // the real functions first: the answers call them
    if (!module)
        return;
    // Registered numbers are unique system-wide, so they cannot clash with a private message of
    // the dialog under test.
    if (!g_runMessage) {
        g_runMessage = RegisterWindowMessageW(L"TestHarnessRunScript");
        g_checkMessage = RegisterWindowMessageW(L"TestHarnessCheckEnded");
    }
    // The hook covers only the thread that makes this first call, so the dialogs must be opened on
    // that same thread.
    if (!g_cbt)
        g_cbt = SetWindowsHookExW(WH_CBT, CbtProc, NULL, GetCurrentThreadId());
    PatchImports(module);
}

// ---- scripts
void OnDialog(DWORD templateId, DialogScript script) { g_scripts.dialogs[templateId] = std::move(script); }
void OnMessageBox(std::function<int(const std::string &, const std::string &, UINT)> script)
{
    g_scripts.messageBox = std::move(script);
}
void OnShownMessageBox(DialogScript script) { g_scripts.dialogs[kMessageBox] = std::move(script); }
void OnOpenFile(std::function<BOOL(OPENFILENAMEW *)> script) { g_scripts.openFile = std::move(script); }
void OnSaveFile(std::function<BOOL(OPENFILENAMEW *)> script) { g_scripts.saveFile = std::move(script); }
void OnChooseColor(std::function<BOOL(CHOOSECOLORW *)> script) { g_scripts.chooseColor = std::move(script); }
void OnShownFileDialog(DialogScript script) { g_scripts.dialogs[kFileDialog] = std::move(script); }
// Drops scripts and answers only. Patched imports, the window hook and the driver's extra answers
// stay for the process.
void ClearScripts() { g_scripts = Scripts(); }

namespace {

std::vector<std::string> g_debugLines;
PVOID g_debugHandler;

// OutputDebugString reports its text by raising an exception, with the pointer to the text as the
// second parameter. Continuing the execution marks it as handled, and the caller goes on; every
// other exception is passed along to the next handler.
LONG CALLBACK CatchDebugOutput(EXCEPTION_POINTERS *ep)
{
    const EXCEPTION_RECORD *r = ep->ExceptionRecord;
    if (r->ExceptionCode == 0x4001000A && r->NumberParameters >= 2) {   // wide debugger output
        g_debugLines.push_back(U8((LPCWSTR)r->ExceptionInformation[1]));
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    if (r->ExceptionCode == DBG_PRINTEXCEPTION_C && r->NumberParameters >= 2) {
        WCHAR wide[2048] = {};
        MultiByteToWideChar(CP_ACP, 0, (LPCSTR)r->ExceptionInformation[1], -1, wide, ARRAYSIZE(wide));
        g_debugLines.push_back(U8(wide));
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void StartDebugCapture()
{
    g_debugLines.clear();
    // Installed once and placed first in the chain, so that no other handler takes the text before
    // it. Starting again only clears the lines.
    if (!g_debugHandler)
        g_debugHandler = AddVectoredExceptionHandler(1, CatchDebugOutput);
}

// The captured lines stay readable through DebugLines until the next start.
void StopDebugCapture()
{
    if (g_debugHandler)
        RemoveVectoredExceptionHandler(g_debugHandler);
    g_debugHandler = NULL;
}

std::vector<std::string> &DebugLines() { return g_debugLines; }

// Clears what an earlier test may have left, then patches the test program itself, so that a
// window function called directly by a test is answered too.
void Fixture::SetUp()
{
    ClearScripts();
    Intercept(GetModuleHandleW(NULL));
}

void Fixture::TearDown()
{
    Pump();
    // A test closes what it opens; a window left over would see the next test's messages.
    std::vector<HWND> left;
    // The windows are collected first and destroyed afterwards, since destroying one can take
    // others with it and would disturb the enumeration. Hidden windows are not counted as left
    // open.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM lp) -> BOOL {
            if (IsWindowVisible(h))
                ((std::vector<HWND> *)lp)->push_back(h);
            return TRUE;
        },
        (LPARAM)&left);
    for (HWND h : left) {
        WCHAR caption[256] = {0};
        GetWindowTextW(h, caption, ARRAYSIZE(caption));
        ADD_FAILURE() << "window \"" << U8(caption) << "\" left open by the test";
        DestroyWindow(h);
    }
    ClearScripts();
}

// ---- opening and driving
HWND OpenDialog(HMODULE module, WORD templateId, DLGPROC proc, LPARAM param, HWND owner)
{
    // Counted as modeless so that CbtProc does not take the window for a modal one without a
    // script and cancel it.
    g_modeless++;
    HWND h = R().createDialogParam(module, MAKEINTRESOURCEW(templateId), owner, proc, param);
    g_modeless--;
    if (!h) {
        ADD_FAILURE() << "dialog template " << templateId << " did not open: error " << GetLastError();
        return NULL;
    }
    ShowWindow(h, SW_SHOWNORMAL);
    UpdateWindow(h);
    Pump();
    return h;
}

// Empties the queue and returns without waiting. IsDialogMessage is not called, so keys such as
// Tab do not move the focus as they would in a dialog's own loop.
void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

std::string WindowText(HWND hwnd)
{
    int n = hwnd ? GetWindowTextLengthW(hwnd) : 0;
    std::vector<WCHAR> buf((size_t)n + 1, 0);
    if (hwnd)
        GetWindowTextW(hwnd, buf.data(), n + 1);
    return U8(buf.data());
}

std::string ItemText(HWND dlg, int id) { return WindowText(GetDlgItem(dlg, id)); }

// Measures a list view and returns one line for each thing that does not fit: a row shown in part,
// a column title, or the text of a cell. An empty result means that everything fits.
std::vector<std::string> ListViewCuts(HWND list)
{
    const int kMargins = 12, kOwnerRoom = 20;
    std::vector<std::string> cuts;
    std::string name = "Check!! list view " + std::to_string(GetDlgCtrlID(list));
    HWND header = (HWND)SendMessageW(list, LVM_GETHEADER, 0, 0);
    int rows = (int)SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    int columns = header ? (int)SendMessageW(header, HDM_GETITEMCOUNT, 0, 0) : 0;
    bool owner = (GetWindowLongW(list, GWL_STYLE) & LVS_OWNERDRAWFIXED) != 0;
    if (rows > 0) {
        RECT item = {}, client, titles = {};
        // The message reads the wanted part of the item from the rectangle's left field before it
        // fills the rectangle.
        item.left = LVIR_BOUNDS;
        SendMessageW(list, LVM_GETITEMRECT, 0, (LPARAM)&item);
        GetClientRect(list, &client);
        if (header && (GetWindowLongW(header, GWL_STYLE) & WS_VISIBLE))
            GetWindowRect(header, &titles);
        // The height left for rows; a hidden header leaves titles empty and takes nothing away. A
        // client height of 200 with a header of 20 leaves 180, and rows of 17 then show 10 whole
        // ones and 10 pixels of another.
        LONG row = item.bottom - item.top, body = client.bottom - (titles.bottom - titles.top);
        if (row > 0 && body % row)
            cuts.push_back(name + " shows " + std::to_string(body / row) + " rows and a part of one (" +
                           std::to_string(body) + " pixels, rows of " + std::to_string(row) + ")");
    }
    HDC dc = GetDC(list);
    // Texts must be measured in the list's own font; a new device context starts with the system
    // font.
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageW(list, WM_GETFONT, 0, 0));
    auto width = [&](LPCWSTR text) {
        SIZE size = {};
        GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
        return (int)size.cx;
    };
    for (int c = 0; c < columns; c++) {
        WCHAR text[260] = {};
        HDITEMW title = {};
        title.mask = HDI_TEXT;
        title.pszText = text;
        title.cchTextMax = 260;
        SendMessageW(header, HDM_GETITEMW, (WPARAM)c, (LPARAM)&title);
        int column = (int)SendMessageW(list, LVM_GETCOLUMNWIDTH, (WPARAM)c, 0);
        if (width(text) + kMargins > column)
            cuts.push_back(name + " column " + std::to_string(c) + " title \"" + U8(text) + "\" needs " +
                           std::to_string(width(text) + kMargins) + ", has " + std::to_string(column));
        for (int r = 0; r < rows; r++) {
            LVITEMW cell = {};
            cell.iSubItem = c;
            cell.pszText = text;
            cell.cchTextMax = 260;
            // The buffer still holds the title or the cell before, which would be measured again
            // if the message wrote nothing.
            text[0] = 0;
            SendMessageW(list, LVM_GETITEMTEXTW, (WPARAM)r, (LPARAM)&cell);
            // A line of dashes is a separator's rule across its column, not a text.
            if (!text[0] || !text[wcsspn((const wchar_t *)text, L"-")])
                continue;
            RECT label = {};
            // Here top carries the column and left the wanted part; both are overwritten by the
            // answer.
            label.top = c;
            label.left = LVIR_LABEL;
            SendMessageW(list, LVM_GETSUBITEMRECT, (WPARAM)r, (LPARAM)&label);
            // An owner-drawn list places its text itself, so the room is taken from the column:
            // 100 wide leaves 80. Otherwise the label's rectangle counts, less the margins: 94
            // wide leaves 82.
            int room = owner ? column - kOwnerRoom : (int)(label.right - label.left) - kMargins;
            if (width(text) > room)
                cuts.push_back(name + " row " + std::to_string(r) + " column " + std::to_string(c) + " \"" + U8(text) +
                               "\" needs " + std::to_string(width(text)) + ", has " + std::to_string(room));
        }
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    return cuts;
}

// Returns the colour of the tab's body beside the page first and the colour of the page second, so
// that a test can compare them. Both points are in the dialog's client coordinates, the same as
// those of ClientPixels.
std::pair<COLORREF, COLORREF> TabBodyAndPageColours(HWND dialog, HWND tab, HWND page)
{
    RECT display, at;
    GetWindowRect(tab, &display);
    MapWindowPoints(NULL, dialog, (POINT *)&display, 2);
    // Shrinks the tab control's rectangle to the area inside it where pages are placed.
    SendMessageW(tab, TCM_ADJUSTRECT, FALSE, (LPARAM)&display);
    GetWindowRect(page, &at);
    MapWindowPoints(NULL, dialog, (POINT *)&at, 2);
    Pixels px = ClientPixels(dialog);
    // Tries a point two pixels above the page, then below it, then to its left, until one lies
    // within the tab's display area from top to bottom. With the display top at 30 and the page
    // top at 31, the first point, at 29, is on the tabs, so the one below is used.
    POINT body = {at.left + 2, at.top - 2};
    if (body.y <= display.top)
        body = {at.left + 2, at.bottom + 2};
    if (body.y >= display.bottom)
        body = {at.left - 2, at.top + 2};
    return {px.At(body.x, body.y), px.At(at.left + 2, at.top + 2)};
}

// Joins the texts of all the static controls in the box, in the order they are enumerated and with
// nothing between them.
std::string BoxText(HWND box)
{
    std::string text;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM lp) -> BOOL {
            WCHAR cls[16] = {};
            GetClassNameW(child, cls, ARRAYSIZE(cls));
            if (!lstrcmpiW(cls, L"Static"))
                *(std::string *)lp += WindowText(child);
            return TRUE;
        },
        (LPARAM)&text);
    return text;
}

int TextWidth(HWND control)
{
    WCHAR text[300] = {};
    GetWindowTextW(control, text, ARRAYSIZE(text));
    HDC dc = GetDC(control);
    // A control without a font of its own answers NULL; the selection then changes nothing, and
    // the system font is measured, which is what such a control draws with.
    HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessageW(control, WM_GETFONT, 0, 0));
    SIZE size = {};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return (int)size.cx;
}

void SetItemText(HWND dlg, int id, const std::string &utf8)
{
    // An edit control sends EN_CHANGE itself when its text is set.
    SetDlgItemTextW(dlg, id, WP(W(utf8)));
}

void TypeFileName(HWND fileDialog, const std::string &utf8)
{
    // The explorer-style dialog's file name field: a combo box (cmb13) or, in older layouts, an
    // edit field (edt1).
    HWND field = GetDlgItem(fileDialog, 0x47C);
    if (!field)
        field = GetDlgItem(fileDialog, 0x480);
    if (!field) {
        ADD_FAILURE() << "the file dialog has no file name field";
        return;
    }
    SetWindowTextW(field, WP(W(utf8)));
}

// The click is sent, so this returns only after the dialog has handled it. If the button opens a
// modal window, that window's whole life, its script included, passes inside this call.
void Click(HWND dlg, int id) { SendMessageW(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }

void SelectCombo(HWND dlg, int id, int index)
{
    HWND combo = GetDlgItem(dlg, id);
    SendMessageW(combo, CB_SETCURSEL, (WPARAM)index, 0);
    // CB_SETCURSEL does not notify the parent as a user's choice does, so the notification is sent
    // by hand.
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)combo);
}

LRESULT Notify(HWND dlg, int id, UINT code)
{
    // The handler gets a bare NMHDR, so this suits only codes whose handler reads nothing beyond
    // it.
    NMHDR nm = {GetDlgItem(dlg, id), (UINT_PTR)id, code};
    return SendMessageW(dlg, WM_NOTIFY, (WPARAM)id, (LPARAM)&nm);
}

// Returns the vertical spaces from the frame's top to the first row, between the rows, and from
// the last row to the frame's bottom: one more than there are rows. For a frame from 100 to 200
// with controls at 110-125, 112-130 and 140-155, the rows are 110-130 and 140-155 and the spaces
// 10, 10 and 45.
std::vector<int> GroupRowSpaces(HWND dialog, int groupId)
{
    std::vector<int> spaces;
    HWND group = GetDlgItem(dialog, groupId);
    if (!group)
        return spaces;
    RECT frame;
    GetWindowRect(group, &frame);
    std::vector<RECT> controls;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(c, &r);
        // A group box is a sibling of the controls in it, not their parent, so a control belongs
        // to it when its centre lies within the frame.
        LONG cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        if (c != group && IsWindowVisible(c) && !IsRectEmpty(&r) && cx > frame.left && cx < frame.right && cy > frame.top &&
            cy < frame.bottom)
            controls.push_back(r);
    }
    std::sort(controls.begin(), controls.end(), [](const RECT &a, const RECT &b) { return a.top < b.top; });
    LONG above = frame.top;
    for (size_t i = 0; i < controls.size();) {
        LONG top = controls[i].top, bottom = controls[i].bottom;
        // Controls that overlap vertically form one row, which grows with the lowest bottom met.
        // One that starts exactly where the row ends begins a new row, with a space of 0.
        for (i++; i < controls.size() && controls[i].top < bottom; i++)
            bottom = controls[i].bottom > bottom ? controls[i].bottom : bottom;
        spaces.push_back((int)(top - above));
        above = bottom;
    }
    spaces.push_back((int)(frame.bottom - above));
    return spaces;
}

void ExpectNoHiddenRowGap(HWND dialog, int groupId)
{
    std::vector<int> spaces = GroupRowSpaces(dialog, groupId);
    ASSERT_GE(spaces.size(), 3u) << "group " << groupId << " has fewer than two rows";
    // The smallest space between two rows is the measure; the first and last are left out because
    // they lie against the frame. That is why at least three spaces are needed.
    int least = *std::min_element(spaces.begin() + 1, spaces.end() - 1);
    // Ten dialog units, turned into pixels for this dialog's font. With spaces 10 6 26 8 and a
    // height of 16 pixels the limit is 6 + 16 = 22, and the 26 fails.
    RECT row = {0, 0, 0, 10};
    MapDialogRect(dialog, &row);
    std::string all;
    for (int space : spaces)
        all += " " + std::to_string(space);
    for (int space : spaces)
        EXPECT_LT(space, least + row.bottom) << "group " << groupId << " keeps a hidden row's place; spaces:" << all;
}

// The control is looked up in dialog, or in window when dialog is NULL, but its place is always
// given in window's client coordinates. A missing control gives an empty rectangle.
RECT ControlRect(HWND window, int id, HWND dialog)
{
    RECT r = {};
    if (HWND control = GetDlgItem(dialog ? dialog : window, id)) {
        GetWindowRect(control, &r);
        MapWindowPoints(NULL, window, (POINT *)&r, 2);
    }
    return r;
}

namespace {

// Which pixel rows of `area` hold only its background (its most frequent colour), top to bottom;
// empty for an empty area.
std::vector<bool> BlankLines(HWND window, const RECT &area)
{
    std::vector<bool> lines;
    Pixels px = ClientPixels(window);
    std::map<COLORREF, int> counts;
    for (int y = area.top; y < area.bottom; y++)
        for (int x = area.left; x < area.right; x++)
            counts[px.At(x, y)]++;
    if (counts.empty())
        return lines;
    // The background is taken over the whole area, not for each line, so a line filled with one
    // other colour still counts as drawn.
    COLORREF background = std::max_element(counts.begin(), counts.end(), [](const auto &a, const auto &b) {
                              return a.second < b.second;
                          })->first;
    for (int y = area.top; y < area.bottom; y++) {
        RECT line = {area.left, y, area.right, y + 1};
        lines.push_back(px.Count(background, &line) == area.right - area.left);
    }
    return lines;
}

}  // namespace

// The row is in the window's client coordinates. Returns -1 for an area that is empty or all
// background.
int FirstInkRow(HWND window, const RECT &area)
{
    std::vector<bool> lines = BlankLines(window, area);
    for (size_t y = 0; y < lines.size(); y++)
        if (!lines[y])
            return area.top + (int)y;
    return -1;
}

// Returns the heights of the runs of blank lines, the one below the last drawn line included. For
// two blank lines, ink, three blank, ink and one blank, the result is 3 1, or 2 3 1 with fromTop.
std::vector<int> BlankBands(HWND window, const RECT &area, bool fromTop)
{
    std::vector<int> bands;
    int run = fromTop ? 0 : -1;   // -1: no ink met yet
    for (bool blank : BlankLines(window, area)) {
        if (!blank) {
            if (run > 0)
                bands.push_back(run);
            // From the first drawn line on, the count is 0 or more, and blank lines are counted.
            run = 0;
        } else if (run >= 0) {
            run++;
        }
    }
    if (run > 0)
        bands.push_back(run);
    return bands;
}

namespace {

// The least height of a band that keeps a hidden row's place: the lowest band plus a row (10
// dialog units).
int HiddenRowBandLimit(HWND window, const std::vector<int> &bands)
{
    RECT row = {0, 0, 0, 10};
    MapDialogRect(window, &row);
    // There must be at least one band, since the lowest one is read without a check; both callers
    // make sure of two.
    return *std::min_element(bands.begin(), bands.end()) + row.bottom;
}

}  // namespace

// The same test as ExpectNoHiddenRowGap, but made on the drawn pixels instead of the controls'
// places, so it also works where the rows are painted.
void ExpectNoBlankRowBand(HWND window, const RECT &area, const char *what, bool fromTop)
{
    std::vector<int> bands = BlankBands(window, area, fromTop);
    ASSERT_GE(bands.size(), 2u) << what << ": fewer than two rows drawn";
    int limit = HiddenRowBandLimit(window, bands);
    std::string all;
    for (int band : bands)
        all += " " + std::to_string(band);
    for (int band : bands)
        EXPECT_LT(band, limit) << what << " keeps a hidden row's place; blank bands:" << all;
}

int HiddenRowBand(HWND window, const RECT &area)
{
    std::vector<int> bands = BlankBands(window, area);
    if (bands.size() < 2)
        return 0;
    int highest = *std::max_element(bands.begin(), bands.end());
    // Returns the highest band's height, or 0 when none is high enough. With bands 4 5 22 and a
    // row of 16 pixels the limit is 20, so the answer is 22.
    return highest >= HiddenRowBandLimit(window, bands) ? highest : 0;
}

// Counts the dialog-coloured pixels that reach in from the edges of the page's owner-drawn buttons
// and statics: the part of each that its picture leaves uncovered. Pixels of the same colour
// enclosed by the picture are not counted.
int FacePixelsInPictures(HWND window, HWND page)
{
    Pixels px = ClientPixels(window);
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    int count = 0;
    for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        WCHAR cls[16] = {};
        GetClassNameW(c, cls, ARRAYSIZE(cls));
        LONG style = GetWindowLongW(c, GWL_STYLE);
        bool drawn = (!lstrcmpiW(cls, L"Button") && (style & BS_TYPEMASK) == BS_OWNERDRAW) ||
                     (!lstrcmpiW(cls, L"Static") && (style & SS_TYPEMASK) == SS_OWNERDRAW);
        RECT r;
        GetWindowRect(c, &r);
        MapWindowPoints(NULL, window, (POINT *)&r, 2);
        if (!drawn || !IsWindowVisible(c) || IsRectEmpty(&r))
            continue;
        // From every face pixel on the control's edge, through face pixels inside it.
        int w = r.right - r.left, h = r.bottom - r.top;
        // One mark for each pixel of the control. The same pixel can be queued several times, from
        // its neighbours or as a corner, but it is counted once.
        std::vector<char> seen((size_t)w * h, 0);
        std::vector<POINT> frontier;
        for (int x = 0; x < w; x++)
            frontier.insert(frontier.end(), {POINT{x, 0}, POINT{x, h - 1}});
        for (int y = 0; y < h; y++)
            frontier.insert(frontier.end(), {POINT{0, y}, POINT{w - 1, y}});
        while (!frontier.empty()) {
            POINT p = frontier.back();
            frontier.pop_back();
            // Neighbours are queued without a check, so the bounds must be tested here before seen
            // and the pixels are read.
            if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h || seen[(size_t)p.y * w + p.x] ||
                px.At(r.left + p.x, r.top + p.y) != face)
                continue;
            seen[(size_t)p.y * w + p.x] = 1;
            count++;
            frontier.insert(frontier.end(), {POINT{p.x + 1, p.y}, POINT{p.x - 1, p.y}, POINT{p.x, p.y + 1}, POINT{p.x, p.y - 1}});
        }
    }
    return count;
}

// ---- pictures
bool SavePicture(HWND hwnd, const char *name)
{
    Capture c;
    if (!CaptureWindow(hwnd, c)) {
        ADD_FAILURE() << "no picture of window " << name;
        return false;
    }
    std::u16string dir = DosPathOf(TQ_PICTURES_DIR);
    // The result is ignored because the call also fails when the directory already exists; a
    // directory that is really missing shows up when the file is written.
    CreateDirectoryW(WP(dir), NULL);
    std::u16string path = dir + u"\\" + W(name) + u".png";
    if (!WritePng(c, WP(path))) {
        ADD_FAILURE() << "cannot write " << U8(WP(path));
        return false;
    }
    return true;
}

// Counts the pixels in r, given in client coordinates, that differ from the dialog colour. The
// result is 0 when the window cannot be captured, the same as for an area without ink.
int InkPixels(HWND hwnd, const RECT &r)
{
    Capture c;
    if (!CaptureWindow(hwnd, c))
        return 0;
    RECT wr;
    GetWindowRect(hwnd, &wr);
    POINT origin = {0, 0};
    ClientToScreen(hwnd, &origin);
    // The client area's offset within the captured window: a window at (100, 100) whose client
    // area starts at (108, 130) gives 8 and 30.
    int dx = origin.x - wr.left, dy = origin.y - wr.top;
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    int count = 0;
    for (int y = r.top + dy; y < r.bottom + dy; y++) {
        for (int x = r.left + dx; x < r.right + dx; x++) {
            if (x < 0 || y < 0 || x >= c.width || y >= c.height)
                continue;
            // The DIB stores blue, green and red in that order, so they are turned round for RGB.
            const BYTE *px = c.bits + y * c.stride + x * 3;
            if (RGB(px[2], px[1], px[0]) != face)
                count++;
        }
    }
    return count;
}

Pixels ClientPixels(HWND hwnd, bool redraw)
{
    Pixels p;
    Capture c;
    RECT client;
    if (!GetClientRect(hwnd, &client) || !CaptureWindow(hwnd, c, redraw))
        return p;
    RECT wr;
    GetWindowRect(hwnd, &wr);
    POINT origin = {0, 0};
    ClientToScreen(hwnd, &origin);
    int dx = origin.x - wr.left, dy = origin.y - wr.top;
    p.width = client.right;
    p.height = client.bottom;
    // Pixels that the capture does not cover keep CLR_INVALID, which no colour made by RGB equals,
    // so they match nothing that is counted or searched for.
    p.px.assign((size_t)p.width * p.height, CLR_INVALID);
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++) {
            int cx = x + dx, cy = y + dy;
            if (cx < 0 || cy < 0 || cx >= c.width || cy >= c.height)
                continue;
            const BYTE *px = c.bits + cy * c.stride + cx * 3;
            p.px[(size_t)y * p.width + x] = RGB(px[2], px[1], px[0]);
        }
    return p;
}

int Pixels::Count(COLORREF colour, const RECT *within) const
{
    RECT r = within ? *within : RECT{0, 0, width, height};
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            n += At(x, y) == colour;
    return n;
}

// The smallest rectangle around the pixels of the colour, with right and bottom just past the last
// one: pixels at (3, 2) and (7, 5) give (3, 2)-(8, 6). All zeros when there are none.
RECT Pixels::Bounds(COLORREF colour, const RECT *within) const
{
    RECT r = within ? *within : RECT{0, 0, width, height}, b = {0, 0, 0, 0};
    bool any = false;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++) {
            if (At(x, y) != colour)
                continue;
            if (!any)
                b = {x, y, x + 1, y + 1};
            b.left = x < b.left ? x : b.left;
            b.right = x + 1 > b.right ? x + 1 : b.right;
            // Rows are scanned downwards, so the current row is the lowest so far, and the top set
            // by the first match never changes.
            b.bottom = y + 1;
            any = true;
        }
    return b;
}

namespace {

// Set by SaveComposite while its host window exists; CompositeProc has no other way to find the
// picture.
HBITMAP g_composite;
LRESULT CALLBACK CompositeProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg != WM_PAINT)
        return DefWindowProcW(w, msg, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, g_composite);
    RECT r;
    GetClientRect(w, &r);
    BitBlt(dc, 0, 0, r.right, r.bottom, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    EndPaint(w, &ps);
    return 0;
}

}  // namespace

// Puts several windows, such as a dialog and its open list, into one picture as they lie on the
// screen. They are copied into one bitmap, a popup window shows that bitmap, and SavePicture takes
// the popup like any other window.
void SaveComposite(std::initializer_list<HWND> windows, const char *name)
{
    RECT all = {};
    for (HWND w : windows) {
        RECT r;
        GetWindowRect(w, &r);
        // The union with an empty rectangle is the other one, so the first window needs no special
        // case.
        UnionRect(&all, &all, &r);
    }
    int width = all.right - all.left, height = all.bottom - all.top;
    HDC screen = GetDC(NULL);
    HDC mem = CreateCompatibleDC(screen);
    g_composite = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(mem, g_composite);
    // Whatever no window covers stays white.
    PatBlt(mem, 0, 0, width, height, WHITENESS);
    for (HWND w : windows) {
        RedrawWindow(w, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump();
        RECT r;
        GetWindowRect(w, &r);
        HDC src = GetWindowDC(w);
        // Placed by its screen position relative to the common corner; where windows overlap, the
        // later one in the list lies on top.
        BitBlt(mem, r.left - all.left, r.top - all.top, r.right - r.left, r.bottom - r.top, src, 0, 0, SRCCOPY);
        ReleaseDC(w, src);
    }
    // A bitmap can be selected into only one device context at a time, and CompositeProc selects
    // it again when the host paints.
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(NULL, screen);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = CompositeProc;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.lpszClassName = L"TqComboComposite";
    // From the second call on the class already exists and this fails, but the window can still be
    // created from it.
    RegisterClassW(&wc);
    HWND host = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, wc.lpszClassName, NULL, WS_POPUP, all.left, all.top,
                                width, height, NULL, NULL, wc.hInstance, NULL);
    ASSERT_NE(host, nullptr);
    // Shown without taking the activation, since losing it could close a list that is still
    // dropped down.
    ShowWindow(host, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(SavePicture(host, name));
    DestroyWindow(host);
    DeleteObject(g_composite);
    g_composite = NULL;
    Pump();
}

}  // namespace ui
