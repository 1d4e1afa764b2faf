// compstui.dll of the Windows tests: the common property sheet as its documented contract
// describes it. CommonPropertySheetUIW runs the caller's PFNPROPSHEETUI through INIT and
// GET_INFO_HEADER, shows the pages it added (with those of any nested PFNPROPSHEETUI groups) in
// one modal property sheet, and ends with DESTROY; pfnComPropSheet adds pages and groups, passes
// results up the group chain, counts and lists pages, sets page titles and the start page, and
// removes pages and groups. The item-table pages (COMPROPSHEETUI) and data blocks are not built.
// A printer's sheet is captioned with the printer's name, as the spooler's sheet is.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <compstui.h>
#include <winspool.h>
#include <winddiui.h>
#include <vector>

namespace {

// A group (with its PFNPROPSHEETUI, or the sheet itself) or a page. Handles given out are the
// nodes' addresses, checked against the live list before use.
struct Node {
    Node *parent;
    bool isPage;
    PFNPROPSHEETUI fn;             // groups: the caller's function (NULL for the sheet's root)
    PROPSHEETUI_INFO info;         // groups: the record handed to fn
    bool initialized;              // groups: INIT succeeded, DESTROY is owed
    HPROPSHEETPAGE page;           // pages
    std::vector<BYTE> callerPage;  // pages added as PROPSHEETPAGE: the caller's copy with PSPINFO
    DLGPROC callerProc;
    WCHAR title[128];              // pages: a title set before the sheet showed
};

struct Sheet {
    std::vector<Node *> nodes;     // every live node, in the order added (pages in sheet order)
    HWND hwnd;
    Node *startPage;
};

thread_local Sheet *t_sheet;       // the sheet this thread is running
thread_local Sheet *t_creating;    // the sheet whose window is being created

LONG_PTR CALLBACK ComPropSheet(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2);

Node *Find(HANDLE h)
{
    if (!t_sheet || !h)
        return nullptr;
    for (Node *n : t_sheet->nodes)
        if (n == (Node *)h)
            return n;
    return nullptr;
}

bool Within(const Node *n, const Node *group)
{
    for (; n; n = n->parent)
        if (n == group)
            return true;
    return false;
}

Node *NewNode(Node *parent, bool isPage)
{
    Node *n = new Node();
    n->parent = parent;
    n->isPage = isPage;
    t_sheet->nodes.push_back(n);
    return n;
}

std::vector<Node *> PagesOf(const Node *group)
{
    std::vector<Node *> pages;
    for (Node *n : t_sheet->nodes)
        if (n->isPage && Within(n, group))
            pages.push_back(n);
    return pages;
}

int PageIndex(const Node *page)
{
    int i = 0;
    for (Node *n : t_sheet->nodes) {
        if (n == page)
            return i;
        if (n->isPage)
            i++;
    }
    return -1;
}

void ApplyTitle(const Node *page)
{
    if (!t_sheet->hwnd || !page->title[0])
        return;
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = (LPWSTR)page->title;
    SendMessageW(PropSheet_GetTabControl(t_sheet->hwnd), TCM_SETITEMW, (WPARAM)PageIndex(page), (LPARAM)&item);
}

LONG CallGroup(Node *g, WORD reason, LPARAM lParam)
{
    g->info.Reason = reason;
    return g->fn(&g->info, lParam);
}

// Ends a group and everything in it: nested groups are told DESTROY (the latest first), pages
// the sheet does not own yet are destroyed.
void RemoveNode(Node *target, LPARAM destroyParam, bool pagesOwnedBySheet)
{
    for (size_t i = t_sheet->nodes.size(); i-- > 0;) {
        Node *n = t_sheet->nodes[i];
        if (!Within(n, target))
            continue;
        if (!n->isPage && n->fn && n->initialized)
            CallGroup(n, PROPSHEETUI_REASON_DESTROY, destroyParam);
        if (n->isPage && !pagesOwnedBySheet && n->page)
            DestroyPropertySheetPage(n->page);
        if (n->isPage && pagesOwnedBySheet && t_sheet->hwnd)
            PropSheet_RemovePage(t_sheet->hwnd, PageIndex(n), NULL);
        t_sheet->nodes.erase(t_sheet->nodes.begin() + (long)i);
        if (n != target || n->parent)
            delete n;
    }
}

// A page added as a PROPSHEETPAGE: its procedure sees at WM_INITDIALOG the caller's record
// followed by the PSPINFO of the page, then runs in place of this one.
INT_PTR CALLBACK PageThunk(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg != WM_INITDIALOG)
        return FALSE;
    const PROPSHEETPAGEW *psp = (const PROPSHEETPAGEW *)lp;
    Node *page = *(Node *const *)((const BYTE *)psp + psp->dwSize - sizeof(Node *));
    SetWindowLongPtrW(dlg, DWLP_DLGPROC, (LONG_PTR)page->callerProc);
    return page->callerProc(dlg, msg, wp, (LPARAM)page->callerPage.data());
}

LONG_PTR AddPage(Node *group, HPROPSHEETPAGE hpage, Node *node)
{
    if (!hpage) {
        if (node)
            RemoveNode(node, 0, false);
        return 0;
    }
    if (!node)
        node = NewNode(group, true);
    node->page = hpage;
    if (t_sheet->hwnd && !PropSheet_AddPage(t_sheet->hwnd, hpage)) {
        RemoveNode(node, 0, false);
        return 0;
    }
    return (LONG_PTR)node;
}

LONG_PTR AddPropSheetPage(Node *group, const PROPSHEETPAGEW *psp)
{
    if (!psp || psp->dwSize < PROPSHEETPAGEW_V1_SIZE || !psp->pfnDlgProc)
        return 0;
    Node *node = NewNode(group, true);
    node->callerProc = psp->pfnDlgProc;
    PSPINFO info = {sizeof(PSPINFO), 0, (HANDLE)group, (HANDLE)node, ComPropSheet};
    node->callerPage.assign((const BYTE *)psp, (const BYTE *)psp + psp->dwSize);
    node->callerPage.insert(node->callerPage.end(), (const BYTE *)&info, (const BYTE *)(&info + 1));
    // The copy comctl32 keeps: the caller's record with this module's procedure and the node.
    std::vector<BYTE> ours(node->callerPage.begin(), node->callerPage.begin() + psp->dwSize);
    ours.insert(ours.end(), (const BYTE *)&node, (const BYTE *)(&node + 1));
    PROPSHEETPAGEW *copy = (PROPSHEETPAGEW *)ours.data();
    copy->dwSize = (DWORD)ours.size();
    copy->pfnDlgProc = PageThunk;
    return AddPage(group, CreatePropertySheetPageW(copy), node);
}

LONG_PTR AddGroup(Node *parent, PFNPROPSHEETUI fn, LPARAM lParamInit)
{
    if (!fn)
        return 0;
    Node *g = NewNode(parent, false);
    g->fn = fn;
    g->info.cbSize = sizeof g->info;
    g->info.Version = PROPSHEETUI_INFO_VERSION;
    g->info.Flags = PSUIINFO_UNICODE;
    g->info.hComPropSheet = (HANDLE)g;
    g->info.pfnComPropSheet = ComPropSheet;
    g->info.lParamInit = lParamInit;
    if (CallGroup(g, PROPSHEETUI_REASON_INIT, lParamInit) < 1) {
        RemoveNode(g, 0, false);
        if (!parent)
            delete g;  // RemoveNode leaves a root to its caller
        return 0;
    }
    g->initialized = true;
    return (LONG_PTR)g;
}

// Passes a result to the functions of the node's group chain, innermost first, while each
// answers 1 or more; returns how many were called.
LONG_PTR SetResult(Node *from, HANDLE hSetResult, LRESULT result)
{
    SETRESULT_INFO sri = {sizeof sri, 0, hSetResult, result};
    LONG_PTR called = 0;
    for (Node *g = from; g; g = g->parent) {
        if (g->isPage || !g->fn)
            continue;
        called++;
        if (CallGroup(g, PROPSHEETUI_REASON_SET_RESULT, (LPARAM)&sri) < 1)
            break;
    }
    return called;
}

LONG_PTR CALLBACK ComPropSheet(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2)
{
    Node *group = Find(hComPropSheet);
    if (!group || group->isPage) {
        SetLastError(ERROR_INVALID_HANDLE);
        return function == CPSFUNC_SET_RESULT ? -1 : 0;
    }
    switch (function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE:
        return AddPage(group, (HPROPSHEETPAGE)lParam1, nullptr);
    case CPSFUNC_ADD_PROPSHEETPAGEW:
        return AddPropSheetPage(group, (const PROPSHEETPAGEW *)lParam1);
    case CPSFUNC_ADD_PFNPROPSHEETUIW:
        return AddGroup(group, (PFNPROPSHEETUI)lParam1, lParam2);
    case CPSFUNC_SET_RESULT: {
        Node *from = lParam1 ? Find((HANDLE)lParam1) : group;
        return from ? SetResult(from, lParam1 ? (HANDLE)lParam1 : hComPropSheet, (LRESULT)lParam2) : -1;
    }
    case CPSFUNC_GET_PAGECOUNT:
        return (LONG_PTR)PagesOf(group).size();
    case CPSFUNC_GET_HPSUIPAGES: {
        std::vector<Node *> pages = PagesOf(group);
        HANDLE *out = (HANDLE *)lParam1;
        LONG_PTR n = 0;
        for (; out && n < (LONG_PTR)lParam2 && n < (LONG_PTR)pages.size(); n++)
            out[n] = (HANDLE)pages[(size_t)n];
        return n;
    }
    case CPSFUNC_SET_PSUIPAGE_TITLEW: {
        Node *page = Find((HANDLE)lParam1);
        if (!page || !page->isPage || !lParam2 || !Within(page, group))
            return 0;
        lstrcpynW(page->title, (LPCWSTR)lParam2, ARRAYSIZE(page->title));
        ApplyTitle(page);
        return 1;
    }
    case CPSFUNC_SET_HSTARTPAGE: {
        Node *page = Find((HANDLE)lParam1);
        if (!page || !page->isPage || !Within(page, group))
            return 0;
        t_sheet->startPage = page;
        if (t_sheet->hwnd)
            PropSheet_SetCurSel(t_sheet->hwnd, NULL, PageIndex(page));
        return 1;
    }
    case CPSFUNC_DELETE_HCOMPROPSHEET: {
        Node *target = Find((HANDLE)lParam1);
        if (!target || target == group || !Within(target, group) || !target->parent)
            return 0;
        RemoveNode(target, 0, t_sheet->hwnd != NULL);
        return 1;
    }
    default:
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
}

int CALLBACK SheetCallback(HWND hwnd, UINT msg, LPARAM)
{
    if (msg == PSCB_INITIALIZED && t_creating) {
        t_creating->hwnd = hwnd;
        for (Node *n : t_creating->nodes)
            if (n->isPage)
                ApplyTitle(n);
    }
    return 0;
}

// The printer a printer interface DLL's sheet function is about: its DrvDocumentPropertySheets
// gets a DOCUMENTPROPERTYHEADER, its DrvDevicePropertySheets a DEVICEPROPERTYHEADER; both name
// the printer or give its handle. FALSE for any other sheet function.
bool PrinterOfSheet(const Node *root, WCHAR *name, int cch)
{
    HMODULE module = NULL;
    if (!root->info.lParamInit ||
        !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            (LPCWSTR)(void *)root->fn, &module))
        return false;
    LPCWSTR given;
    HANDLE printer;
    if ((void *)GetProcAddress(module, "DrvDocumentPropertySheets") == (void *)root->fn) {
        const DOCUMENTPROPERTYHEADER *h = (const DOCUMENTPROPERTYHEADER *)root->info.lParamInit;
        given = h->pszPrinterName;
        printer = h->hPrinter;
    } else if ((void *)GetProcAddress(module, "DrvDevicePropertySheets") == (void *)root->fn) {
        const DEVICEPROPERTYHEADER *h = (const DEVICEPROPERTYHEADER *)root->info.lParamInit;
        given = h->pszPrinterName;
        printer = h->hPrinter;
    } else {
        return false;
    }
    if (given && given[0]) {
        lstrcpynW(name, given, cch);
        return true;
    }
    DWORD needed = 0;
    GetPrinterW(printer, 2, NULL, 0, &needed);
    std::vector<BYTE> info(needed ? needed : 1);
    if (!needed || !GetPrinterW(printer, 2, info.data(), needed, &needed))
        return false;
    const PRINTER_INFO_2W *p = (const PRINTER_INFO_2W *)info.data();
    if (!p->pPrinterName || !p->pPrinterName[0])
        return false;
    lstrcpynW(name, p->pPrinterName, cch);
    return true;
}

// The caption's text before the sheet adds its "Properties" wording: the header's title (a
// string, or a string of the caller's module). A printer's sheet whose title is empty or one of
// the common property sheet's own strings (which this stand-in does not hold) shows the
// printer's name.
void SheetTitle(const Node *root, const PROPSHEETUI_INFO_HEADER &header, WCHAR *title, int cch)
{
    title[0] = 0;
    if (!IS_INTRESOURCE(header.pTitle))
        lstrcpynW(title, header.pTitle, cch);
    else if (UINT id = LOWORD((ULONG_PTR)header.pTitle); id && id < IDS_CPSUI_STRID_FIRST)
        LoadStringW(header.hInst, id, title, cch);
    if (!title[0])
        PrinterOfSheet(root, title, cch);
}

LONG ShowSheet(HWND owner, Node *root)
{
    PROPSHEETUI_INFO_HEADER header = {};
    header.cbSize = sizeof header;
    header.hWndParent = owner;
    if (CallGroup(root, PROPSHEETUI_REASON_GET_INFO_HEADER, (LPARAM)&header) < 1)
        return ERR_CPSUI_GETLASTERROR;
    std::vector<Node *> pages = PagesOf(root);
    if (pages.empty())
        return ERR_CPSUI_NO_PROPSHEETPAGE;
    if (pages.size() > MAXPROPPAGES)
        return ERR_CPSUI_TOO_MANY_PROPSHEETPAGES;
    std::vector<HPROPSHEETPAGE> handles;
    UINT start = 0;
    for (Node *p : pages) {
        if (p == t_sheet->startPage)
            start = (UINT)handles.size();
        handles.push_back(p->page);
    }
    PROPSHEETHEADERW psh = {};
    psh.dwSize = sizeof psh;
    psh.dwFlags = PSH_USECALLBACK | PSH_NOCONTEXTHELP;
    if (header.Flags & PSUIHDRF_NOAPPLYNOW)
        psh.dwFlags |= PSH_NOAPPLYNOW;
    if ((header.Flags & PSUIHDRF_PROPTITLE) && !(header.Flags & PSUIHDRF_EXACT_PTITLE))
        psh.dwFlags |= PSH_PROPTITLE;
    if (header.Flags & PSUIHDRF_USEHICON) {
        psh.dwFlags |= PSH_USEHICON;
        psh.hIcon = header.hIcon;
    } else if (header.IconID) {
        psh.dwFlags |= PSH_USEICONID;
        psh.pszIcon = MAKEINTRESOURCEW(header.IconID);
    }
    psh.hwndParent = header.hWndParent ? header.hWndParent : owner;
    psh.hInstance = header.hInst;
    WCHAR title[MAX_PATH];
    SheetTitle(root, header, title, MAX_PATH);
    psh.pszCaption = title;
    psh.nPages = (UINT)handles.size();
    psh.nStartPage = start;
    psh.phpage = handles.data();
    psh.pfnCallback = SheetCallback;
    t_creating = t_sheet;
    INT_PTR shown = PropertySheetW(&psh);
    t_creating = nullptr;
    t_sheet->hwnd = NULL;
    for (Node *p : pages)
        p->page = NULL;   // the sheet has destroyed them
    if (shown < 0)
        return ERR_CPSUI_GETLASTERROR;
    if (shown == ID_PSREBOOTSYSTEM)
        return CPSUI_REBOOTSYSTEM;
    return shown == ID_PSRESTARTWINDOWS ? CPSUI_RESTARTWINDOWS : CPSUI_OK;
}

}  // namespace

extern "C" LONG WINAPI CommonPropertySheetUIW(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI, LPARAM lParam,
                                              LPDWORD pResult)
{
    if (pResult)
        *pResult = CPSUI_CANCEL;
    if (!pfnPropSheetUI)
        return ERR_CPSUI_INVALID_PDATA;
    Sheet sheet = {};
    Sheet *outer = t_sheet;   // a sheet opened from a page of another keeps its own nodes
    t_sheet = &sheet;
    LONG rc;
    Node *root = (Node *)AddGroup(nullptr, pfnPropSheetUI, lParam);
    if (!root) {
        rc = CPSUI_CANCEL;
    } else {
        // Every group hears DESTROY, nested ones first; the root's Result is the caller's answer.
        rc = ShowSheet(hWndOwner, root);
        RemoveNode(root, rc >= CPSUI_OK ? 1 : 0, false);
        if (pResult)
            *pResult = (DWORD)root->info.Result;
        delete root;
    }
    for (Node *n : sheet.nodes)
        delete n;
    t_sheet = outer;
    return rc;
}
