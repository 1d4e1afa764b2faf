// The document page skeleton: the order in which every page's messages pass the shared handlers,
// the opening, page activation, the change protocol (check, restore, hints, changed state),
// edits, sub-dialogs, leaving with a refused value, Default, the end of the enable routine with
// the permission list, the owner-drawn forms, the logo and help.
//
// A page describes itself once, as data, and its procedure hands every message to the skeleton:
//
//     static DocPageKind s_Kind = {{100, 100, DispStr_Property_1, kHelp, 1000, kPermission, NULL,
//                                   TRUE, TRUE, NULL}, 1, 1235, FALSE};
//     static const DocPageItemHeight kItemHeights[] = {{IDC_PAPER, 16}, {0, 0}};
//     static const DocPageHandlers kHandlers = {InitPage, OnCommand, OnNotify, DrawItem, NULL, kItemHeights};
//     INT_PTR CALLBACK Prc_XxxProc(HWND page, UINT msg, WPARAM wp, LPARAM lp)
//     {
//         return DocPageProc(&s_Kind, &kHandlers, page, msg, wp, lp);
//     }
//
// InitPage starts with DocPageBeginInit, sets the page's limits and hides what the model lacks, and
// ends with DocPageApplyPermission; OnNotify's PSN_SETACTIVE starts with DocPageActivate.
//
// A handler of a control that edits one field: keep the old value, set the preview override
// slot, store the new value, DocPageCheck; on IsCheckRefused put the kept value back and show it;
// clear the slot; DocPageHints; when the field changed DocPageChanged; the enable routine (ending
// with DocPageEndEnable); DocPageRepaint.
#pragma once

#include <windows.h>
#include "dialog_ui.h"
#include "model_info.h"
#include "option_list.h"
#include "page_context.h"
#include "preview.h"
#include "setting_dialog.h"

#define IDC_PAGE_HINT_MARK 1015
#define IDC_PAGE_DEFAULT 1032
#define IDC_PAGE_FUNCTION_ICONS 1123
#define IDC_PAGE_PREVIEW 1235
#define IDC_PAGE_PREVIEW_QUALITY 1236
#define IDC_PRESET_LABEL 1131   // the preset band's label; the view toggle and web button: preview.h

// One page kind, shared by every sheet of the process.
typedef struct DocPageKind {
    // Page id (template, hint and hook id), display strings, help table, PSN_HELP topic, the
    // permission list, and the page tooltip window of the last opening.
    SettingDialogKind frame;
    WORD wLogoKind;            // told to the device library's logo painter
    WORD wPreviewId;           // the owner-drawn preview
    BOOL bPaperListsFirst;     // the paper lists are built before the preview's common handler runs
} DocPageKind;

// The height of a page's owner-drawn combo items, per control, answered to WM_MEASUREITEM and
// given to the combos' selection fields at the opening; a table ends with control 0.
typedef struct DocPageItemHeight {
    WORD wControlId;
    WORD wHeight;
} DocPageItemHeight;

// A page's own handling; the skeleton runs the shared steps around it. Every entry but the
// opening, the command switch and the notifications may be null.
typedef struct DocPageHandlers {
    void (*pfnInit)(HWND page, LPARAM lParam);                       // WM_INITDIALOG
    BOOL (*pfnCommand)(HWND page, WPARAM wParam);                    // WM_COMMAND
    INT_PTR (*pfnNotify)(HWND page, const NMHDR *notify);            // WM_NOTIFY, once the page has its context
    BOOL (*pfnDrawItem)(HWND page, const DRAWITEMSTRUCT *item);      // WM_DRAWITEM; null: the common items only
    void (*pfnDestroy)(HWND page);                                   // WM_DESTROY
    const DocPageItemHeight *pItemHeights;                           // WM_MEASUREITEM of combo items
} DocPageHandlers;

// A document page's procedure: the shared steps in their order, then the page's own handlers,
// then what every page does alike (paint, help, the common owner-drawn items).
INT_PTR DocPageProc(DocPageKind *kind, const DocPageHandlers *handlers, HWND page, UINT message, WPARAM wParam,
                    LPARAM lParam);

// Tab tooltips at WM_INITDIALOG, the preset band, the preview's common handler, the paper lists,
// the device library's hook and the combo tips. TRUE when the hook handled the message: the page
// returns *result and does nothing else with it.
BOOL DocPagePreDispatch(DocPageKind *kind, HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR *result);
// WM_INITDIALOG: the context kept, the common and the page's texts, the icons' tooltip windows,
// the page tooltip window and the hints.
PageContext *DocPageBeginInit(DocPageKind *kind, HWND page, LPARAM lParam);
// A command that arrives before WM_INITDIALOG kept a context has nothing to act on.
BOOL DocPageHasContext(HWND page);
// Every control of the permission list disabled when the user may not change document settings.
void DocPageApplyPermission(const DocPageKind *kind, HWND page);
// PSN_SETACTIVE's first steps: the focus on the tab strip, the whole page checked, the hints.
void DocPageActivate(DocPageKind *kind, HWND page);

// The constraint check after a change of `controlId` (0: the whole page).
int DocPageCheck(DocPageKind *kind, HWND page, WORD controlId);
// The user declined the follow-up changes, or a conflict refused the change.
BOOL IsCheckRefused(int result);
void DocPageHints(DocPageKind *kind, HWND page);
// The sheet's Apply enabled and the settings marked as following no preset.
void DocPageChanged(HWND page);
// The mark controls (ids ended by 0; null for none), then the whole page without erasing.
void DocPageRepaint(HWND page, const int *marks);

// Edit fields: the check when the field loses the focus. Refused (100): the focus goes back into
// the field and DWLP_MSGRESULT is 1; otherwise the hints. TRUE when refused.
BOOL DocPageEditKillFocus(DocPageKind *kind, HWND page, int controlId);

// A settings dialog of the template library over the page, with the page context. OK (1): the
// changed state. The dialog's result.
INT_PTR DocPageOpenDialog(HWND page, UINT templateId, DLGPROC proc);

// PSN_KILLACTIVE failed at a control (0: the focus stays): the focus there, DWLP_MSGRESULT 1, so
// the sheet keeps the page. Returns TRUE, the page's answer.
BOOL DocPageRefuseLeave(HWND page, int controlId);

// Default: after the page copied its fields; when anything changed, the whole page checked, the
// hints and the changed state.
void DocPageEndDefault(DocPageKind *kind, HWND page, BOOL changed);
// The end of every enable routine: the device web button, then the permission list again.
void DocPageEndEnable(const DocPageKind *kind, HWND page);

// The owner-drawn forms.
// An option combo or list item whose data is an option entry (or an entry of the same head):
// background, the entry's icon when the check marked it unavailable, the text; the focus
// rectangle. An item without an entry (-1) gets only the focus rectangle.
BOOL DocPageDrawOptionItem(const DRAWITEMSTRUCT *item, LPCWSTR text);
// The display name of a model option entry (its kind's name field); empty for none.
void OptionItemText(const OptionEntry *entry, LPWSTR text, int cch);
// A state picture: image `imageId` of the image library through mask imageId + 1, centred
// horizontally at the top of the item.
BOOL DocPageDrawStatePicture(const DRAWITEMSTRUCT *item, UINT imageId);
// The hint mark, the stop and information marks, the preview and the function-icon panel; FALSE
// for other ids.
BOOL DocPageDrawCommonItem(DocPageKind *kind, HWND page, const DRAWITEMSTRUCT *item);

// What the page does not handle itself: WM_PAINT (the logo), WM_HELP and WM_CONTEXTMENU from the
// help table, PSN_HELP, WM_DRAWITEM of the common items; FALSE for anything else.
INT_PTR DocPageCommonMessage(DocPageKind *kind, HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// What every page file asks of its page, with short names: `using namespace docpage;`.
namespace docpage {
inline PageContext *Context(HWND page) { return GetPageContext(page); }
inline OEMDEV *Oem(HWND page) { return GetOEMDevPtr(Context(page)); }
inline SheetWorkArea *Work(HWND page) { return GetSheetWorkArea(Context(page)); }
inline DEVMODEW *PublicDm(HWND page)
{
    DRVDEVMODE *dm = GetPublicDevModePtr(Context(page));
    return dm ? &dm->dmPublic : NULL;
}
inline const ModelInfo *Model(void) { return g_pModelInfo; }
inline BOOL HasFeature(DWORD ModelInfo::*flag) { return g_pModelInfo && g_pModelInfo->*flag; }
inline BOOL Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
}  // namespace docpage
