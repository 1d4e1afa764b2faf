// List Name Edit (138), Punch Setting (139) and Staple Setting (153): the small dialogs the Per
// Page Setting dialog opens after publishing its working lists in the sheet work area.
#include <string.h>
#include "devmode_normalize.h"
#include "dialog_ui.h"
#include "disp_strings.h"
#include "edit_rules_ui.h"
#include "hint_ui.h"
#include "message_box.h"
#include "model_info.h"
#include "option_combos.h"
#include "option_tables.h"
#include "per_page_dlgs.h"
#include "per_page_edit.h"
#include "per_page_model.h"
#include "setting_dialog.h"
#include "ui_core_state.h"

namespace {

// Runs three small dialogs that edit the current list's name and the document's punch kind and
// staple mode. In the name dialog, Default writes to the published list at once, OK checks and
// stores the typed name, and Cancel copies back the record saved at opening. Punch and staple
// share one set of handlers, and a FinishingKind tells them which combo, model list and OEMDEV
// byte to use. Their choices go into the document record as soon as they are made, so OK only
// closes the dialog. Both dialog procedures offer a message to SettingDialogPreDispatch before
// they look at it themselves.
#define COMBO_ITEM_HEIGHT 16
// The two results of SettingDialogCheck that make FinishingChange take back a new choice.
#define CHECK_REFUSED 100
#define CHECK_REFUSED_QUIETLY 101
#define MSG_CAPTION 1
#define MSG_EMPTY 3

SheetWorkArea *Work(HWND dialog) { return GetSheetWorkArea(GetPageContext(dialog)); }

// Gives the working list itself and not a copy, so a write through the pointer changes what the
// parent dialog published. A missing work area counts as index -1 and gives null, like an index
// out of range.
InterSheetListRec *PublishedList(HWND dialog)
{
    SheetWorkArea *work = Work(dialog);
    INT32 n = work ? work->nPerPageCurrentList : -1;
    return n >= 0 && n < INTER_SHEET_LISTS ? work->pPerPageWorkLists[n] : NULL;
}

// ================= List Name Edit

#define IDC_NAME_LABEL 1623
#define IDC_NAME 1626
// The same length goes to the check made while typing and to the one made on OK, so the two agree.
#define NAME_EDIT_CHARS 18

// Pairs of control id and help topic, ended by a pair of zeros.
const DWORD kNameHelp[] = {
    IDC_NAME_LABEL, 3400, IDC_NAME, 3400, IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE,
    IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON, 0, 0,
};
const ClipTestRow kNameClip[] = {
    {IDC_NAME_LABEL, 2}, {IDOK, 1}, {IDCANCEL, 1}, {IDC_SETTING_DEFAULT, 1}, {IDC_SETTING_HELP, 1}, {0, 0},
};
const ClipReport kNameReport = {L"Per Page List Name Dialog", kNameClip};
SettingDialogKind s_Name = {IDD_PER_PAGE_LIST_NAME, IDD_PER_PAGE_LIST_NAME, DispStr_Dlg_PerPageEditListName,
                            kNameHelp, 3410, NULL, &kNameReport, FALSE, FALSE, NULL};
InterSheetListRec s_NameHead;   // the list's head at opening, for Cancel

void NameInit(HWND dialog, LPARAM lParam)
{
    SettingDialogBeginOpening(&s_Name, dialog, lParam);
    InterSheetListRec *list = PublishedList(dialog);
    if (!list)
        return;
    // Copied before anything is changed, because NameCancel writes the whole record back. There is
    // one static copy, so two of these dialogs must not be open at once.
    s_NameHead = *list;
    // One place of the name field is kept for the ending null.
    LimitEditText(dialog, GetPageContext(dialog), IDC_NAME, INTER_SHEET_NAME_CHARS - 1);
    WCHAR name[INTER_SHEET_NAME_CHARS];
    lstrcpynW(name, list->InterSheetListName, INTER_SHEET_NAME_CHARS);
    SetDlgItemTextW(dialog, IDC_NAME, name);
}

void NameOk(HWND dialog)
{
    InterSheetListRec *list = PublishedList(dialog);
    SheetWorkArea *work = Work(dialog);
    if (!list || !work) {
        EndDialog(dialog, IDCANCEL);
        return;
    }
    if (!ValidateEditField(dialog, GetPageContext(dialog), IDC_NAME, 0, 0, 0, NAME_EDIT_CHARS))
        return;
    WCHAR name[INTER_SHEET_NAME_CHARS] = {};
    GetDlgItemTextW(dialog, IDC_NAME, name, INTER_SHEET_NAME_CHARS);
    // 0 means the name can be used; otherwise the result is a message id. PPMSG_NAME_EMPTY has its
    // own box, and other values show the name-taken box with the typed name.
    INT32 refused = CheckPerPageListName(work->pPerPageWorkLists, work->nPerPageCurrentList, name);
    if (refused == PPMSG_NAME_EMPTY)
        ShowMessageStrBoxNum(dialog, MSG_CAPTION, MSG_EMPTY, PPMSG_NAME_EMPTY, MB_OK | MB_ICONWARNING, 0, 0);
    else if (refused)
        ShowMessageStrBoxStr(dialog, MSG_CAPTION, PPMSG_NAME_TAKEN_CAPTION, PPMSG_NAME_TAKEN, MB_OK | MB_ICONWARNING,
                             name, L"");
    // A refusal leaves the dialog open and the list unchanged, with the focus back in the field.
    if (refused) {
        SetDlgFocus(dialog, IDC_NAME);
        return;
    }
    // Clears the whole field first, so that a shorter name leaves no tail of the old one behind
    // its ending null.
    memset(list->InterSheetListName, 0, sizeof list->InterSheetListName);
    lstrcpynW(list->InterSheetListName, name, INTER_SHEET_NAME_CHARS);
    EndDialog(dialog, IDOK);
}

void NameCancel(HWND dialog)
{
    InterSheetListRec *list = PublishedList(dialog);
    // Typing does not reach the list before OK, but NameDefault writes to it directly, and copying
    // the saved record back undoes that.
    if (list)
        *list = s_NameHead;
    EndDialog(dialog, IDCANCEL);
}

void NameDefault(HWND dialog)
{
    SettingDialogBeginDefault(dialog);
    InterSheetListRec *list = PublishedList(dialog);
    OEMDEV *oem = SettingDialogOem(dialog);
    if (!list || !oem)
        return;
    // The default name is the list table's name of the list in use.
    InterSheetListRec named = {};
    // Built in a scratch record, so that only the name is taken and the list's other settings stay
    // as they are.
    InitInterSheetList(&named, oem->CoverMFP.nPerPageList);
    memcpy(list->InterSheetListName, named.InterSheetListName, sizeof named.InterSheetListName);
    SettingDialogEndDefault(&s_Name, dialog);
    WCHAR name[INTER_SHEET_NAME_CHARS];
    lstrcpynW(name, list->InterSheetListName, INTER_SHEET_NAME_CHARS);
    SetDlgItemTextW(dialog, IDC_NAME, name);
}

// ================= Punch Setting and Staple Setting

struct FinishingKind {
    SettingDialogKind *kind;
    int combo;
    // TRUE works with StapleList and nStapleMode, FALSE with HolePunchList and nPunchNum.
    BOOL staple;
};

const DWORD kPunchHelp[] = {
    1628, 3510, 1050, 3510, IDC_SETTING_HINT_MARK, HELP_TOPIC_NONE, 1016, HELP_TOPIC_NONE,
    IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE, IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON, 0, 0,
};
const DWORD kStapleHelp[] = {
    1838, 3710, 1047, 3710, IDC_SETTING_HINT_MARK, HELP_TOPIC_NONE, 1016, HELP_TOPIC_NONE,
    IDC_SETTING_SEPARATOR, HELP_TOPIC_NONE, IDC_SETTING_DEFAULT, HELP_TOPIC_DEFAULT_BUTTON, 0, 0,
};
const INT32 kPunchReadOnly[] = {1628, 1050, IDC_SETTING_DEFAULT, 0};
const INT32 kStapleReadOnly[] = {1838, 1047, IDC_SETTING_DEFAULT, 0};
const ClipTestRow kPunchClip[] = {
    {1628, 2}, CLIP_COMBO(1050, L"PerPagePunch Combo", 20), {IDOK, 1}, {IDCANCEL, 1}, {IDC_SETTING_DEFAULT, 1},
    {IDC_SETTING_HELP, 1}, CLIP_ROW_END,
};
const ClipTestRow kStapleClip[] = {
    {1838, 2}, CLIP_COMBO(1047, L"PerPageStaple Combo", 20), {IDOK, 1}, {IDCANCEL, 1}, {IDC_SETTING_DEFAULT, 1},
    {IDC_SETTING_HELP, 1}, CLIP_ROW_END,
};
const ClipReport kPunchReport = {L"Hole-Punch Settings Dialog", kPunchClip};
const ClipReport kStapleReport = {L"Staple Settings Dialog", kStapleClip};
SettingDialogKind s_Punch = {IDD_PER_PAGE_PUNCH, IDD_PER_PAGE_PUNCH, DispStr_Dlg_PerPagePunch, kPunchHelp, 3500,
                             kPunchReadOnly, &kPunchReport, FALSE, TRUE, NULL};
SettingDialogKind s_Staple = {IDD_PER_PAGE_STAPLE, IDD_PER_PAGE_STAPLE, DispStr_Dlg_PerPageStaple, kStapleHelp, 3700,
                              kStapleReadOnly, &kStapleReport, FALSE, TRUE, NULL};
const FinishingKind kPunch = {&s_Punch, 1050, FALSE};
const FinishingKind kStaple = {&s_Staple, 1047, TRUE};

OptionEntry *FinishingList(const FinishingKind &k)
{
    const ModelInfo *m = g_pModelInfo;
    OptionEntry *list = m ? (k.staple ? m->StapleList : m->HolePunchList) : NULL;
    // Callers read szName and step by dwSize, so records smaller than a NamedOptionEntry are
    // turned down as if there were no list. This also rules out a step of 0.
    return list && list->dwSize >= sizeof(NamedOptionEntry) ? list : NULL;
}

// Points into the document record, so a write through it counts at once and not only after OK.
BYTE *FinishingField(HWND dialog, const FinishingKind &k)
{
    OEMDEV *oem = SettingDialogOem(dialog);
    return oem ? (k.staple ? &oem->nStapleMode : &oem->nPunchNum) : NULL;
}

void SelectFinishing(HWND dialog, const FinishingKind &k)
{
    BYTE *field = FinishingField(dialog, k);
    LRESULT count = SendDlgItemMessageW(dialog, k.combo, CB_GETCOUNT, 0, 0), found = -1;
    // Looks for the first item whose entry id equals the stored byte. A null field skips the loop.
    for (LRESULT i = 0; field && i < count && found < 0; i++) {
        LRESULT data = SendDlgItemMessageW(dialog, k.combo, CB_GETITEMDATA, (WPARAM)i, 0);
        if (data != CB_ERR && data && ((const OptionEntry *)data)->nId == *field)
            found = i;
    }
    // Without a match found is still -1, which clears the combo's selection.
    SendDlgItemMessageW(dialog, k.combo, CB_SETCURSEL, (WPARAM)found, 0);
}

void FinishingInit(HWND dialog, LPARAM lParam, const FinishingKind &k)
{
    SettingDialogBeginOpening(k.kind, dialog, lParam);
    PageContext *context = GetPageContext(dialog);
    StoreStopIconRect(dialog);
    OptionEntry *list = FinishingList(k);
    // The marks sit in the model's list and outlast the dialog, so old ones are cleared before the
    // check runs. DrawFinishingItem shows an icon only for a marked entry.
    for (BYTE *p = (BYTE *)list; p && ((OptionEntry *)p)->szKeyword[0]; p += list->dwSize)
        ((OptionEntry *)p)->dwMarked = 0;
    SettingDialogCheck(k.kind, dialog, 0);
    RelabelStaplePunchItems(dialog, context);
    SettingDialogHint(k.kind, dialog);
    SendDlgItemMessageW(dialog, k.combo, CB_RESETCONTENT, 0, 0);
    for (BYTE *p = (BYTE *)list; p && ((OptionEntry *)p)->szKeyword[0]; p += list->dwSize) {
        // The returned index is used because a sorted combo may not add at the end; a negative one
        // means the insert failed. The item data points to the model's own record, which must stay
        // valid while the dialog is open.
        LRESULT at = SendDlgItemMessageW(dialog, k.combo, CB_ADDSTRING, 0, (LPARAM)((NamedOptionEntry *)p)->szName);
        if (at >= 0)
            SendDlgItemMessageW(dialog, k.combo, CB_SETITEMDATA, (WPARAM)at, (LPARAM)p);
    }
    // Normalising comes before the selection and the snapshot, so both follow the value the record
    // holds afterwards.
    if (k.staple)
        NormalizeStaplePos(context);
    else if (OEMDEV *oem = SettingDialogOem(dialog))
        NormalizePunchPos(oem);
    SelectFinishing(dialog, k);
    SettingDialogSnapshot(dialog);
    SettingDialogApplyReadOnly(k.kind, dialog);
}

void FinishingChange(HWND dialog, const FinishingKind &k)
{
    BYTE *field = FinishingField(dialog, k);
    LRESULT at = SendDlgItemMessageW(dialog, k.combo, CB_GETCURSEL, 0, 0);
    LRESULT data = at >= 0 ? SendDlgItemMessageW(dialog, k.combo, CB_GETITEMDATA, (WPARAM)at, 0) : CB_ERR;
    // No selection, a failed lookup or an item without an entry leaves the record alone.
    if (!field || data == CB_ERR || !data)
        return;
    // SettingDialogCheck is not handed the new value, so it must already be in the record when the
    // check runs. The old value is kept for putting back.
    BYTE old = *field;
    *field = (BYTE)((const OptionEntry *)data)->nId;
    int result = SettingDialogCheck(k.kind, dialog, (WORD)k.combo);
    RelabelStaplePunchItems(dialog, GetPageContext(dialog));
    // A refused choice is undone in both the record and the combo. If the field holds 2, the user
    // picks 4 and the check returns 100, the field goes back to 2 and the item with id 2 is
    // selected again.
    if (result == CHECK_REFUSED || result == CHECK_REFUSED_QUIETLY) {
        *field = old;
        SelectFinishing(dialog, k);
    }
    SettingDialogHint(k.kind, dialog);
    // Compared after a possible undo, so a refused or repeated choice sends no notice. Punch
    // changes send none here.
    if (k.staple && *field != old)
        NotifySettingsModified(dialog, SettingDialogOem(dialog));
}

void FinishingDefault(HWND dialog, const FinishingKind &k)
{
    SettingDialogBeginDefault(dialog);
    BYTE *field = FinishingField(dialog, k);
    const OEMDEV *defaults = GetDefaultOEMDevPtr(GetPageContext(dialog));
    if (!field || !defaults)
        return;
    // Punch Default takes the default record's punch kind, as Staple Default and the other
    // setting dialogs take theirs.
    *field = k.staple ? defaults->nStapleMode : defaults->nPunchNum;
    // The combo is set from the record just written. The check then gets 0, as at opening, and not
    // the combo's id.
    SelectFinishing(dialog, k);
    SettingDialogCheck(k.kind, dialog, 0);
    RelabelStaplePunchItems(dialog, GetPageContext(dialog));
    SettingDialogHint(k.kind, dialog);
}

void DrawFinishingItem(HWND dialog, const DRAWITEMSTRUCT *item)
{
    FillItemBackground(item);
    // An item id of -1 means there is no item, as in an empty combo; then only the background and
    // the focus frame are drawn.
    if (item->itemID != (UINT)-1) {
        WCHAR text[OPTION_NAME_LONG + 1] = {};
        LRESULT length = SendDlgItemMessageW(dialog, (int)item->CtlID, CB_GETLBTEXTLEN, item->itemID, 0);
        // CB_GETLBTEXT takes no buffer size, so the length is tested first. The length leaves out
        // the ending null, so it must be strictly less than the array size. A longer text is drawn
        // as empty.
        if (length >= 0 && length < (LRESULT)ARRAYSIZE(text))
            SendDlgItemMessageW(dialog, (int)item->CtlID, CB_GETLBTEXT, item->itemID, (LPARAM)text);
        OptionEntry head = {};
        // Without usable item data head stays zero, which means no mark and no icon.
        if (item->itemData && (LONG_PTR)item->itemData != CB_ERR)
            memcpy(&head, (const void *)item->itemData, sizeof head);
        DrawIconTextItem(item, head.dwMarked ? head.wIcon : 0, text);
    }
    if (item->itemState & ODS_FOCUS)
        DrawItemFocusRect(item);
}

INT_PTR FinishingProc(const FinishingKind &k, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(k.kind, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        FinishingInit(dialog, lParam, k);
        // Returning 0 here tells Windows not to set the default focus itself.
        return 0;
    case WM_COMMAND:
        // The whole wParam is compared, so a button matches only with notification code 0, which
        // is BN_CLICKED. The combo's code sits in the high word and is tested apart below.
        switch (wParam) {
        case IDOK: EndDialog(dialog, IDOK); return 1;
        case IDCANCEL: SettingDialogCancel(dialog); return 1;
        case IDC_SETTING_HELP: SettingDialogHelpButton(k.kind, dialog); return 1;
        case IDC_SETTING_DEFAULT: FinishingDefault(dialog, k); return 1;
        }
        // CBN_SELENDOK comes when the user accepts an item, not when the list is closed without a
        // choice.
        if (LOWORD(wParam) == k.combo && HIWORD(wParam) == CBN_SELENDOK) {
            FinishingChange(dialog, k);
            return 1;
        }
        return 0;
    case WM_MEASUREITEM: {
        MEASUREITEMSTRUCT *m = (MEASUREITEMSTRUCT *)lParam;
        if (m && (int)m->CtlID == k.combo) {
            // Windows can ask for this before WM_INITDIALOG, so the height must not depend on
            // FinishingInit. The item id is not tested, so the selection field and the list rows
            // get the same height.
            m->itemHeight = COMBO_ITEM_HEIGHT;
            return 1;
        }
        return 0;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
        if (item && (int)item->CtlID == k.combo) {
            DrawFinishingItem(dialog, item);
            return 1;
        }
        return SettingDialogCommonMessage(k.kind, dialog, message, wParam, lParam);
    }
    default:
        return SettingDialogCommonMessage(k.kind, dialog, message, wParam, lParam);
    }
}

}  // namespace

INT_PTR CALLBACK Dlg_PerPageListNameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result;
    if (SettingDialogPreDispatch(&s_Name, dialog, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        NameInit(dialog, lParam);
        return 0;
    case WM_COMMAND: {
        static const SettingDialogButtons kButtons = {NameOk, NameCancel, NameDefault};
        // The handlers for OK, Cancel and Default are tried first; only a command not taken there
        // can be an edit notification.
        if (SettingDialogFrameButton(&s_Name, dialog, wParam, &kButtons))
            return 1;
        // EN_UPDATE arrives before the edit control shows the altered text, so the check runs
        // ahead of the redraw.
        if (wParam == MAKEWPARAM(IDC_NAME, EN_UPDATE)) {
            ValidateEditOnChange(dialog, GetPageContext(dialog), IDC_NAME, NAME_EDIT_CHARS);
            return 1;
        }
        return 0;
    }
    default:
        return SettingDialogCommonMessage(&s_Name, dialog, message, wParam, lParam);
    }
}

INT_PTR CALLBACK Dlg_PerPagePunchProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return FinishingProc(kPunch, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK Dlg_PerPageStapleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return FinishingProc(kStaple, dialog, message, wParam, lParam);
}
