// The preset band's window-free part: preset state of the settings, the Save rules, the combo's
// comment nodes and the apply owner of a sheet.
#include "es_band_rules.h"

#include <string.h>
#include "printer_queries.h"
#include "ui_utils.h"

// Decides what the preset band shows and permits, from the preset list, the settings and the flags
// kept in the sheet's work area. EsSetBandFlags stores those flags and EsPresetsLocked reads them,
// so before the first call a sheet does not count as locked on their account. EsSyncPresetState
// carries the list's current preset into the settings, while EsMarkPresetModified clears it on
// both sides. The combo's comments live in a linked list whose nodes belong to their
// ComboItemTipState until ComboItemTipFreeNodes.
EsPreset *EsPresetAt(const EsPresetList *list, int index)
{
    if (!list || index < 0)
        return NULL;
    EsPreset *preset = list->first;
    for (; preset && index > 0; index--)
        preset = preset->next;
    return preset;
}

BOOL EsSyncPresetState(const EsPresetList *list, OEMDEV *settings)
{
    if (!list || !settings)
        return FALSE;
    const EsPreset *current = list->current;
    if (!current) {
        // Already marked as modified: a name left in the field is not looked at, and no change is
        // reported.
        if (settings->byPresetState == ES_STATE_MODIFIED)
            return FALSE;
        settings->byPresetState = ES_STATE_MODIFIED;
        ZeroMemory(settings->szPresetName, sizeof settings->szPresetName);
        return TRUE;
    }
    // Kind before scope: the default preset sits in the shared scope and would otherwise be taken
    // for an ordinary shared one.
    BYTE want = current->nKind == ES_KIND_DEFAULT    ? ES_STATE_DEFAULT
                : current->nScope == ES_SCOPE_PERSONAL ? ES_STATE_PERSONAL
                                                       : ES_STATE_SHARED;
    // The stored name need not end inside its field: compare a terminated copy.
    WCHAR stored[ES_NAME_CHARS + 2] = {};
    memcpy(stored, settings->szPresetName, sizeof settings->szPresetName);
    if (settings->byPresetState == want && lstrcmpW(stored, current->header.szName) == 0)
        return FALSE;
    // The whole field is zeroed first, so no tail of a longer old name stays behind the new one;
    // settings are compared byte by byte elsewhere.
    ZeroMemory(settings->szPresetName, sizeof settings->szPresetName);
    lstrcpynW(settings->szPresetName, current->header.szName, ES_NAME_CHARS + 1);
    settings->byPresetState = want;
    return TRUE;
}

void EsMarkPresetModified(EsPresetList *list, OEMDEV *settings)
{
    if (settings) {
        settings->byPresetState = ES_STATE_MODIFIED;
        ZeroMemory(settings->szPresetName, sizeof settings->szPresetName);
    }
    if (list)
        list->current = NULL;
}

void EsSetBandFlags(PageContext *context)
{
    SheetWorkArea *ws = GetSheetWorkArea(context);
    if (!ws)
        return;
    ws->bPresetJobSheet = IsJobSettingsSheet(context) ? 1 : 0;
    ws->bPresetRemote = IsRemotePrinter(GetPrinterHandle(context)) ? 1 : 0;
}

BOOL EsPresetsLocked(PageContext *context)
{
    SheetWorkArea *ws = GetSheetWorkArea(context);
    return ws && ws->bPresetJobSheet && ws->bPresetRemote;
}

BOOL EsSaveAllowed(const EsPresetList *list, BOOL followsNone, BOOL admin, BOOL locked)
{
    if (!list || !followsNone || locked)
        return FALSE;
    // The limit is tested before the new preset is added: with 50 in all, 30 shared and 19
    // personal still allow one more, 30 and 20 do not.
    if (admin)
        return EsCountPresets(list, ES_SCOPE_SHARED) + EsCountPresets(list, ES_SCOPE_PERSONAL) < ES_LIST_MAX;
    return EsCountPresets(list, ES_SCOPE_PERSONAL) < ES_PERSONAL_MAX;
}

BOOL EsTakeApplyOwner(PageContext *context, HWND page)
{
    SheetWorkArea *ws = GetSheetWorkArea(context);
    if (!ws || !page)
        return FALSE;
    // The first caller stays owner, as nothing here clears the field; other pages get FALSE, so
    // only one of them does the work of an apply.
    if (!ws->hPresetApplyOwner)
        ws->hPresetApplyOwner = page;
    return ws->hPresetApplyOwner == page;
}

// `name` must have room for PRINTER_NAME_UNITS characters; it is ended first, so a failed query
// leaves it empty.
void EsSheetPrinterName(PageContext *context, LPWSTR name)
{
    name[0] = 0;
    GetPrinterNameText(GetPrinterHandle(context), name, PRINTER_NAME_UNITS);
}

BOOL EsWriteSheetOrder(PageContext *context)
{
    SheetWorkArea *ws = GetSheetWorkArea(context);
    if (!ws || !ws->pPresetList)
        return FALSE;
    WCHAR printer[PRINTER_NAME_UNITS], driver[DRIVER_NAME_UNITS] = {};
    EsSheetPrinterName(context, printer);
    GetDriverNameText(GetPrinterHandle(context), driver);
    return EsWriteOrder(ws->pPresetList, g_VendorWord, printer, driver);
}

BOOL ComboItemTipAdd(ComboItemTipState *state, INT32 item, LPCWSTR comment)
{
    if (!state)
        return FALSE;
    // Node and text share one block, so a single LocalFree releases both. The extra character is
    // the terminator.
    ComboItemTip *node = (ComboItemTip *)LocalAlloc(LPTR, sizeof(ComboItemTip) + (ES_COMMENT_CHARS + 1) * sizeof(WCHAR));
    if (!node)
        return FALSE;
    node->nItem = item;
    node->pszComment = (LPWSTR)(node + 1);
    if (comment)
        lstrcpynW(node->pszComment, comment, ES_COMMENT_CHARS + 1);
    // New nodes go to the front, so if an item is added twice the search finds its latest comment.
    node->next = state->pTips;
    state->pTips = node;
    return TRUE;
}

// Null means the item has no node; an item added with a null comment gives an empty string. The
// text belongs to the node and ends with it.
LPCWSTR ComboItemTipText(const ComboItemTipState *state, INT32 item)
{
    for (const ComboItemTip *node = state ? state->pTips : NULL; node; node = node->next)
        if (node->nItem == item)
            return node->pszComment;
    return NULL;
}

void ComboItemTipFreeNodes(ComboItemTipState *state)
{
    if (!state)
        return;
    while (ComboItemTip *node = state->pTips) {
        // The head moves on before the node is freed, which leaves the state empty and ready for
        // new items.
        state->pTips = node->next;
        LocalFree(node);
    }
}
