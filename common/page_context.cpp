// Page context and the accessors of the sheet state.
#include "page_context.h"

#include <string.h>
#include "locale_defaults.h"
#include "model_defaults.h"
#include "model_info.h"
#include "printer_queries.h"

namespace {

// The fallback for windows without a context yet: its host record stays all zero.
PageContext g_FallbackContext;
UiCoreState g_ZeroHost;

// The host record of a context; null for a null context or a page record without one.
const UiCoreState *Host(const PageContext *context) { return context ? context->pHost : NULL; }

// A host record the caller may point into: not the fallback's.
UiCoreState *OwnHost(PageContext *context)
{
    return context && !IsFallbackPageContext(context) ? context->pHost : NULL;
}

DevModeWorkBlock *WorkBlock(const PageContext *context)
{
    const UiCoreState *host = Host(context);
    return host ? host->pWorkBlock : NULL;
}

}  // namespace

PageContext *PageContextOrFallback(PageContext *kept)
{
    if (kept)
        return kept;
    memset(&g_FallbackContext, 0, sizeof g_FallbackContext);
    g_FallbackContext.pHost = &g_ZeroHost;
    return &g_FallbackContext;
}

BOOL IsFallbackPageContext(const PageContext *context)
{
    return context == &g_FallbackContext || (context && context->pHost == &g_ZeroHost);
}

OEMDEV *GetOEMDevPtr(const PageContext *context)
{
    DevModeWorkBlock *block = WorkBlock(context);
    return block ? &block->dm.oem : NULL;
}

DRVDEVMODE *GetPublicDevModePtr(const PageContext *context)
{
    DevModeWorkBlock *block = WorkBlock(context);
    return block ? &block->dm : NULL;
}

DeviceOption *GetDevOptionPtr(const PageContext *context)
{
    DevModeWorkBlock *block = WorkBlock(context);
    return block ? &block->priv.devOption : NULL;
}

HANDLE GetPrinterHandle(const PageContext *context)
{
    if (!context)
        return INVALID_HANDLE_VALUE;
    const UiCoreState *host = Host(context);
    return host ? host->hPrinter : NULL;
}

DWORD CanChangeDocSettings(const PageContext *context)
{
    if (!context)
        return 1;
    const UiCoreState *host = Host(context);
    return host ? host->dwPermission : 0;
}

DWORD CanChangePrinterSettings(const PageContext *context) { return CanChangeDocSettings(context); }

BOOL IsJobSettingsSheet(const PageContext *context)
{
    const UiCoreState *host = Host(context);
    DWORD kind = host ? host->dwSheetKind : UI_SHEET_DOCUMENT;
    return kind == UI_SHEET_DOCUMENT || kind == UI_SHEET_ADVANCED_DOCUMENT;
}

OEMDEV *GetDefaultOEMDevPtr(PageContext *context)
{
    UiCoreState *host = OwnHost(context);
    if (!host)
        return NULL;
    if (!g_pModelInfo) {
        // Without the printer description no page can work on the settings.
        SetLastError(ERROR_FILE_NOT_FOUND);
        return NULL;
    }
    OEMDEV *slot = &host->DefaultOemDev;
    if (ReadDefaultOEMDEV(host->hPrinter, slot))
        return slot;
    ApplyLocaleDefaults(g_pModelInfo);
    memcpy(slot, &g_DefaultOemDev, sizeof *slot);
    if (IsMonoDriver(host->hPrinter, NULL))
        slot->nColorMode = 1;
    return slot;
}

OEMDEV *GetSavedOEMDevPtr(PageContext *context)
{
    UiCoreState *host = OwnHost(context);
    return host ? &host->SavedOemDev : NULL;
}

SheetWorkArea *GetSheetWorkArea(PageContext *context)
{
    UiCoreState *host = OwnHost(context);
    return host ? &host->WorkArea : NULL;
}

BYTE *GetAcquiredDevInfo(PageContext *context)
{
    UiCoreState *host = OwnHost(context);
    return host ? host->DeviceInfo : NULL;
}

DWORD GetHostModeFlag(const PageContext *context)
{
    const UiCoreState *host = Host(context);
    return host ? host->wModeWord : 0;
}

DWORD GetHostSheetFlags(const PageContext *) { return 0; }
