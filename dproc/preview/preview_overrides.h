// The preview's view of the settings: while a page checks a change to a field, the field's old
// value waits in an override slot of the sheet's work area, and the previews painted meanwhile
// show that old value. Also the request the printer view is drawn from.
#pragma once

#include <windows.h>
#include "device_library.h"
#include "device_option_defs.h"
#include "devmode.h"
#include "option_list.h"
#include "page_context.h"
#include "ui_core_state.h"

// The printer view's slots, in the order of the work area's PrinterViewOverrides.
enum PrinterViewSlot {
    PRINTER_SLOT_DEFAULT_SOURCE = 1,    // nDefaultSource
    PRINTER_SLOT_OUT_BIN,               // nOutBin
    PRINTER_SLOT_CENTER_STAPLE_FOLD,    // bCenterStapleFold
    PRINTER_SLOT_PIF_COVER,             // CoverMFP.bPIFCover
    PRINTER_SLOT_PIF_COVER_TRAY,        // CoverMFP.nPIFCoverTray
    PRINTER_SLOT_PIB_COVER,             // CoverMFP.bPIBCover
    PRINTER_SLOT_PIB_COVER_TRAY,        // CoverMFP.nPIBCoverTray
    PRINTER_SLOT_FOLDING,               // bFolding
    PRINTER_SLOT_FOLDING_MODE,          // nFoldingMode
};

// The paper view's slots, in the order of the work area's PaperViewOverrides.
enum PaperViewSlot {
    PAPER_SLOT_ORIENTATION = 1,         // nOrientation
    PAPER_SLOT_PAPER_SIZE,              // nPaperSize
    PAPER_SLOT_OUT_PAPER_SIZE,          // nOutPaperSize
    PAPER_SLOT_NUP_ON,                  // bNup
    PAPER_SLOT_NUP,                     // nNup
    PAPER_SLOT_LAYOUT_ON,               // bLayout
    PAPER_SLOT_LAYOUT_MODE,             // nLayoutMode
    PAPER_SLOT_DUPLEX,                  // nDuplex
    PAPER_SLOT_BINDING,                 // nBinding
    PAPER_SLOT_STAPLE_ON,               // bStaple
    PAPER_SLOT_STAPLE_MODE,             // nStapleMode
    PAPER_SLOT_PUNCH_ON,                // bPunch
    PAPER_SLOT_PUNCH_NUM,               // nPunchNum
    PAPER_SLOT_IN_USER_SIZE_MM,         // sizInUserDefPaperMM (cx, cy)
    PAPER_SLOT_IN_USER_SIZE_IN,         // sizInUserDefPaperIN (cx, cy)
    PAPER_SLOT_OUT_USER_SIZE_MM,        // sizOutUserDefPaperMM (cx, cy)
    PAPER_SLOT_OUT_USER_SIZE_IN,        // sizOutUserDefPaperIN (cx, cy)
    PAPER_SLOT_PAGE_LAYOUT,             // nPageLayout
};

// Set: the slot takes the field's value from oldValues (the record as it was before the change)
// and its flag. Clear: value and flag back to 0. A null area or a slot out of range does nothing.
void SetPaperViewOverride(SheetWorkArea *area, PaperViewSlot slot, const OEMDEV *oldValues);
void ClearPaperViewOverride(SheetWorkArea *area, PaperViewSlot slot);
void SetPrinterViewOverride(SheetWorkArea *area, PrinterViewSlot slot, const OEMDEV *oldValues);
void ClearPrinterViewOverride(SheetWorkArea *area, PrinterViewSlot slot);

// Writes the value of every set slot into its field of the record (a user size both dimensions).
void ApplyPaperViewOverrides(const SheetWorkArea *area, OEMDEV *record);
void ApplyPrinterViewOverrides(const SheetWorkArea *area, OEMDEV *record);

// The printer view's request from the settings (printer-view slots applied), the installed
// options, the process's option definitions and the model's input trays. Zeroed first; with no
// DeviceOption record it stays zeroed (FALSE, ERROR_INVALID_PARAMETER). Mode 0 carries only the
// two pointers.
BOOL BuildPrinterViewRequest(BYTE mode, const OEMDEV *settings, const SheetWorkArea *area, const DeviceOption *option,
                             const DeviceOptionDef *defs, const OptionEntry *inTrays, PrinterViewRequest *request);
// The same for a page: the sheet's working settings, work area and DeviceOption record, with the
// process's definitions and model.
BOOL FillPrinterViewRequest(BYTE mode, PageContext *context, PrinterViewRequest *request);
