// The steps every document page shares: the order in which a message passes the shared handlers,
// the opening, page activation, the change protocol (check, restore, hints, changed state),
// edits, sub-dialogs, leaving with a refused value, Default, the end of the enable routine with
// the permission list, the owner-drawn forms, the logo and help.
//
// A page describes itself once in a static DocPageKind and writes its procedure as
//
//     static DocPageKind s_Kind = {{100, 100, DispStr_Property_1, kHelp, 1000, kPermission, NULL,
//                                   TRUE, TRUE, NULL}, 1, 1235, FALSE};
//     INT_PTR CALLBACK Prc_XxxProc(HWND page, UINT msg, WPARAM wp, LPARAM lp)
//     {
//         INT_PTR result;
//         if (DocPagePreDispatch(&s_Kind, page, msg, wp, lp, &result))   // hook handled it
//             return result;
//         switch (msg) {
//         case WM_INITDIALOG: DocPageBeginInit(&s_Kind, page, lp); ...limits, features...
//                             DocPageApplyPermission(&s_Kind, page); return FALSE;
//         case WM_COMMAND:    if (!DocPageHasContext(page)) return FALSE; ...the command switch...
//         case WM_NOTIFY:     PSN_SETACTIVE: DocPageActivate(&s_Kind, page); ...refill, enable...
//         case WM_DRAWITEM:   ...the page's own items..., then DocPageDrawCommonItem
//         }
//         return DocPageCommonMessage(&s_Kind, page, msg, wp, lp);   // paint, help, PSN_HELP
//     }
//
// A handler of a control that edits one field: keep the old value, set the preview override
// slot, store the new value, DocPageCheck; on IsCheckRefused put the kept value back and show it;
// clear the slot; DocPageHints; when the field changed DocPageChanged; the enable routine (ending
// with DocPageEndEnable); DocPageRepaint.
#pragma once

#include <windows.h>
#include "option_list.h"
#include "page_context.h"
#include "setting_dialog.h"

#define IDC_PAGE_HINT_MARK 1015
#define IDC_PAGE_DEFAULT 1032
#define IDC_PAGE_FUNCTION_ICONS 1123
#define IDC_PAGE_PREVIEW 1235
#define IDC_PAGE_PREVIEW_QUALITY 1236

// One page kind, shared by every sheet of the process.
typedef struct DocPageKind {
    // Page id (template, hint and hook id), display strings, help table, PSN_HELP topic, the
    // permission list, and the page tooltip window of the last opening.
    SettingDialogKind frame;
    WORD wLogoKind;            // told to the device library's logo painter
    WORD wPreviewId;           // the owner-drawn preview
    BOOL bPaperListsFirst;     // the paper lists are built before the preview's common handler runs
} DocPageKind;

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
