// The document page skeleton and the steps every document page shares.
#include "doc_page.h"

#include <commctrl.h>
#include <prsht.h>
#include <string.h>
#include <initializer_list>
#include "auth_dialogs.h"
#include "device_library.h"
#include "dialog_ui.h"
#include "do_constraints.h"
#include "es_band.h"
#include "function_icons.h"
#include "hint_ui.h"
#include "option_tables.h"
#include "paper_size_list.h"
#include "preview.h"
#include "stop_icons.h"
#include "tab_tips.h"
#include "ui_startup.h"

namespace {

// Carries the message handling that document pages have in common, so that a page supplies only a
// DocPageKind and a table of handlers. DocPageProc offers a message first to DocPagePreDispatch,
// then to the page's handler, and leaves the rest to DocPageCommonMessage for painting, help and
// shared items. The remaining functions are steps the pages call themselves: activation,
// constraint check, hints, marking a change, repainting, refusing to leave. The paper size lists
// live from WM_INITDIALOG to WM_DESTROY, and the page context arrives in the lParam of the former.
void RunPaperLists(HWND page, UINT message, LPARAM lParam)
{
    // The context is taken from the message itself, so the build does not depend on its being
    // stored in the window yet.
    if (message == WM_INITDIALOG)
        BuildPaperSizeLists((PageContext *)lParam);
    else if (message == WM_DESTROY)
        FreePaperSizeLists(GetPageContext(page));
}

}  // namespace

// TRUE means the message is finished and *result holds the answer. The kind decides whether the
// paper lists are handled before or after the common procedure. On WM_DESTROY they are freed here,
// before the page's own pfnDestroy, which therefore must not use them.
BOOL DocPagePreDispatch(DocPageKind *kind, HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR *result)
{
    if (message == WM_INITDIALOG)
        CreateTabToolTips(page);
    EsPageBandProc(page, message, wParam, lParam);
    if (kind->bPaperListsFirst)
        RunPaperLists(page, message, lParam);
    DocPageCommonProc(kind->frame.wTemplateId, page, message, wParam, lParam);
    if (!kind->bPaperListsFirst)
        RunPaperLists(page, message, lParam);
    // The device library's hook, then the combo tips.
    return SettingDialogPreDispatch(&kind->frame, page, message, wParam, lParam, result);
}

PageContext *DocPageBeginInit(DocPageKind *kind, HWND page, LPARAM lParam)
{
    SettingDialogBeginOpening(&kind->frame, page, lParam);
    // lParam is read as the PageContext itself, not as a PROPSHEETPAGE, so whoever creates the
    // page must pass it that way.
    PageContext *context = (PageContext *)lParam;
    DispHintControl(page, context, kind->frame.wHintId);
    return context;
}

// Guards handlers against messages that arrive before the opening has stored the context.
BOOL DocPageHasContext(HWND page) { return GetWindowLongPtrW(page, DWLP_USER) != 0; }

void DocPageApplyPermission(const DocPageKind *kind, HWND page) { SettingDialogApplyReadOnly(&kind->frame, page); }

void DocPageActivate(DocPageKind *kind, HWND page)
{
    HWND parent = GetParent(page);
    HWND tabs = (HWND)SendMessageW(parent, PSM_GETTABCONTROL, 0, 0);
    // Posted, not sent, so the focus moves to the tabs only after the sheet has finished the
    // activation in progress. TRUE says that wParam is a window handle.
    PostMessageW(parent, WM_NEXTDLGCTL, (WPARAM)tabs, TRUE);
    // Control id 0 stands for no particular control. The hints follow the check so that they
    // describe the settings it left.
    DocPageCheck(kind, page, 0);
    DocPageHints(kind, page);
}

int DocPageCheck(DocPageKind *kind, HWND page, WORD controlId) { return SettingDialogCheck(&kind->frame, page, controlId); }

// Wider than the test in DocPageEditKillFocus, which holds the focus for a declined check only and
// lets a conflict pass.
BOOL IsCheckRefused(int result) { return result == CST_RESULT_DECLINED || result == CST_RESULT_CONFLICT; }

void DocPageHints(DocPageKind *kind, HWND page) { SettingDialogHint(&kind->frame, page); }

// Call it after the setting is stored: PSM_CHANGED enables the sheet's Apply button, and the
// preset band is then handed the current OEMDEV.
void DocPageChanged(HWND page)
{
    SendMessageW(GetParent(page), PSM_CHANGED, (WPARAM)page, 0);
    EsSetModifiedState(page, GetOEMDevPtr(GetPageContext(page)));
}

// The mark list ends with 0 and may be null; absent controls are passed over. Marks are erased
// before painting, while the page is not, which avoids flicker.
void DocPageRepaint(HWND page, const int *marks)
{
    for (; marks && *marks; marks++) {
        HWND mark = GetDlgItem(page, *marks);
        if (mark)
            InvalidateRect(mark, NULL, TRUE);
    }
    InvalidateRect(page, NULL, FALSE);
}

BOOL DocPageEditKillFocus(DocPageKind *kind, HWND page, int controlId)
{
    // On refusal the focus returns to the edit field, and TRUE with a message result of 1 reports
    // it. Otherwise the hints are refreshed and FALSE lets the focus go.
    if (DocPageCheck(kind, page, (WORD)controlId) == CST_RESULT_DECLINED) {
        HWND edit = GetDlgItem(page, controlId);
        if (edit)
            SendMessageW(page, WM_NEXTDLGCTL, (WPARAM)edit, TRUE);
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 1);
        return TRUE;
    }
    DocPageHints(kind, page);
    return FALSE;
}

INT_PTR DocPageOpenDialog(HWND page, UINT templateId, DLGPROC proc)
{
    INT_PTR result = MyDialogBox(g_hDlgResInst, page, templateId, proc, (LPARAM)GetPageContext(page));
    // Only 1 marks the sheet as changed; the result goes back to the caller in either case.
    if (result == 1)
        DocPageChanged(page);
    return result;
}

BOOL DocPageRefuseLeave(HWND page, int controlId)
{
    HWND control = controlId ? GetDlgItem(page, controlId) : NULL;
    if (control)
        SendMessageW(page, WM_NEXTDLGCTL, (WPARAM)control, TRUE);
    // As the answer to PSN_KILLACTIVE, 1 keeps the page active. The function must also return
    // TRUE, or the dialog manager ignores the stored result.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, 1);
    return TRUE;
}

void DocPageEndDefault(DocPageKind *kind, HWND page, BOOL changed)
{
    if (!changed)
        return;
    // The check precedes the changed mark, so the preset band compares the settings as they
    // finally stand.
    DocPageCheck(kind, page, 0);
    DocPageHints(kind, page);
    DocPageChanged(page);
}

void DocPageEndEnable(const DocPageKind *kind, HWND page)
{
    EnableDeviceWebButton(page, GetPageContext(page));
    // Last, so that the permission can still close the button enabled above.
    DocPageApplyPermission(kind, page);
}

BOOL DocPageDrawOptionItem(const DRAWITEMSTRUCT *item, LPCWSTR text)
{
    // An empty combo draws with item id -1, and an item may lack an entry; neither has a head to
    // read. A pure focus change skips this block too.
    if (item->itemID != (UINT)-1 && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && item->itemData &&
        item->itemData != (ULONG_PTR)CB_ERR) {
        // The head may sit at any alignment in the lists of odd entry sizes.
        OptionEntry head;
        memcpy(&head, (const void *)item->itemData, sizeof head);
        FillItemBackground(item);
        // An unmarked entry passes icon 0 but still draws its text.
        DrawIconTextItem(item, head.dwMarked ? head.wIcon : 0, text);
    }
    // Drawn alone when just the focus changes. After a redraw it is put back only if the control
    // really holds the focus.
    if ((item->itemAction & ODA_FOCUS) || ((item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem))
        DrawItemFocusRect(item);
    return TRUE;
}

void OptionItemText(const OptionEntry *entry, LPWSTR text, int cch)
{
    if (cch <= 0)
        return;
    // Terminated before the null test, so a caller with a positive cch gets a valid string even
    // without an entry.
    text[0] = 0;
    if (!entry)
        return;
    DWORD size;
    // An entry begins with its own size, which the name lookup needs. It is copied out because
    // entries may be unaligned.
    memcpy(&size, entry, sizeof size);
    GetOptionEntryName((const BYTE *)entry, size, text, (DWORD)cch);
}

// The bitmap is loaded only to learn its size and is deleted at once. The mask must have the
// resource id right after the image's.
BOOL DocPageDrawStatePicture(const DRAWITEMSTRUCT *item, UINT imageId)
{
    HBITMAP image = LoadImageBitmap(imageId);
    if (!image)
        return FALSE;
    ULONGLONG size = GetBitmapSize(image);
    DeleteObject(image);
    // The size comes packed, width in the low 32 bits and height in the high 32.
    int width = (int)(size & 0xFFFFFFFF), height = (int)(size >> 32);
    // Centred across, aligned to the top: in an item from 10 to 110, a picture 40 wide starts at
    // 10 + (100 - 40) / 2 = 40.
    int x = item->rcItem.left + (item->rcItem.right - item->rcItem.left - width) / 2;
    return DrawMaskedPair(item->hDC, (WORD)imageId, (WORD)(imageId + 1), x, item->rcItem.top, width, height);
}

BOOL DocPageDrawCommonItem(DocPageKind *kind, HWND page, const DRAWITEMSTRUCT *item)
{
    if (item->CtlID == kind->wPreviewId) {
        DrawPreviewPane(kind->frame.wTemplateId, page, item->hDC, &item->rcItem, GetPageContext(page));
        return TRUE;
    }
    if (item->CtlID == IDC_PAGE_FUNCTION_ICONS) {
        DrawFunctionIconPanel(item->hDC, &item->rcItem, page, kind->frame.hTooltip);
        return TRUE;
    }
    // The hint mark and the stop and information marks.
    return SettingDialogCommonMessage(&kind->frame, page, WM_DRAWITEM, 0, (LPARAM)item) != 0;
}

INT_PTR DocPageCommonMessage(DocPageKind *kind, HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        // BeginPaint and EndPaint run even without a logo to draw; otherwise the area would stay
        // invalid and WM_PAINT would keep coming.
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(page, &paint);
        PFN_DrawLogoImage logo = (PFN_DrawLogoImage)(void *)g_DevLibProcs.DrawLogoImage;
        // The device library may not supply this function, and the page then paints without a
        // logo.
        if (logo && dc) {
            RECT client;
            GetClientRect(page, &client);
            logo(dc, page, &client, kind->wLogoKind);
        }
        EndPaint(page, &paint);
        return TRUE;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
        SettingDialogCommonMessage(&kind->frame, page, message, wParam, lParam);
        return FALSE;
    case WM_DRAWITEM:
        return lParam && DocPageDrawCommonItem(kind, page, (const DRAWITEMSTRUCT *)lParam);
    case WM_NOTIFY:
        if (lParam && ((const NMHDR *)lParam)->code == (UINT)PSN_HELP)
            SettingDialogHelpButton(&kind->frame, page);
        return FALSE;
    default:
        return FALSE;
    }
}

// Needs no context, because combos are measured while the dialog is being created, before
// WM_INITDIALOG. FALSE leaves the default height.
static BOOL MeasureItem(const DocPageItemHeight *heights, MEASUREITEMSTRUCT *measure)
{
    if (!measure || measure->CtlType != ODT_COMBOBOX)
        return FALSE;
    for (; heights && heights->wControlId; heights++)
        if (heights->wControlId == measure->CtlID) {
            measure->itemHeight = heights->wHeight;
            return TRUE;
        }
    return FALSE;
}

// The selection field of a combo the template makes is not always measured through the page (under
// Wine it keeps the font's height): the opening raises each field and its items to the table's
// height, so that their pictures are not cut.
static void ApplyItemHeights(HWND page, const DocPageItemHeight *heights)
{
    for (; heights && heights->wControlId; heights++) {
        HWND combo = GetDlgItem(page, heights->wControlId);
        WCHAR kind[16] = {};
        if (!combo || !GetClassNameW(combo, kind, ARRAYSIZE(kind)) || lstrcmpiW(kind, L"ComboBox") != 0)
            continue;
        // Part -1 is the selection field and part 0 the list items. Heights are only raised: with
        // 32 in the table, 16 becomes 32 and 40 stays.
        for (WPARAM part : {(WPARAM)-1, (WPARAM)0})
            if (SendMessageW(combo, CB_GETITEMHEIGHT, part, 0) < heights->wHeight)
                SendMessageW(combo, CB_SETITEMHEIGHT, part, heights->wHeight);
    }
}

INT_PTR DocPageProc(DocPageKind *kind, const DocPageHandlers *handlers, HWND page, UINT message, WPARAM wParam,
                    LPARAM lParam)
{
    INT_PTR result;
    // Runs for every message, even ones the page's handler will never see.
    if (DocPagePreDispatch(kind, page, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        // Whichever page a sheet opens on warns; the sheet warns once.
        WarnMissingAuthCredentials(page, wParam, (PageContext *)lParam);
        handlers->pfnInit(page, lParam);
        ApplyItemHeights(page, handlers->pItemHeights);
        // FALSE keeps the dialog manager from setting the focus itself.
        return FALSE;
    case WM_COMMAND:
        return handlers->pfnCommand(page, wParam);
    case WM_NOTIFY:
        // pfnInit, pfnCommand and pfnNotify are called without a null test, so a page must supply
        // all three; the draw, destroy and height entries may be null. Notifications that come
        // before the context are dropped.
        return lParam && DocPageHasContext(page) ? handlers->pfnNotify(page, (const NMHDR *)lParam) : FALSE;
    case WM_DRAWITEM:
        if (!handlers->pfnDrawItem)
            break;
        return lParam && handlers->pfnDrawItem(page, (const DRAWITEMSTRUCT *)lParam);
    case WM_MEASUREITEM:
        if (!handlers->pItemHeights)
            break;
        return MeasureItem(handlers->pItemHeights, (MEASUREITEMSTRUCT *)lParam);
    case WM_DESTROY:
        if (!handlers->pfnDestroy)
            break;
        handlers->pfnDestroy(page);
        return TRUE;
    }
    return DocPageCommonMessage(kind, page, message, wParam, lParam);
}
