// Override slots of the previews and the printer view's request.
#include "preview_overrides.h"
#include <stddef.h>
#include <string.h>
#include "model_info.h"

namespace {

// Where a slot's field lies in the settings record and how wide it is.
struct SlotField {
    size_t offset;
    size_t size;
};

// The operand of sizeof is not evaluated, so the null pointer is never followed. Nested members
// such as CoverMFP.bPIFCover work too.
#define FIELD(f) {offsetof(OEMDEV, f), sizeof(((OEMDEV *)0)->f)}

// The order must match PrinterViewSlot, because slot n uses entry n - 1. A missing entry would
// compile as size 0 and restore nothing.
const SlotField kPrinterSlots[PRINTER_VIEW_OVERRIDES] = {
    FIELD(nDefaultSource), FIELD(nOutBin),
    FIELD(bCenterStapleFold), FIELD(CoverMFP.bPIFCover),
    FIELD(CoverMFP.nPIFCoverTray), FIELD(CoverMFP.bPIBCover),
    FIELD(CoverMFP.nPIBCoverTray), FIELD(bFolding),
    FIELD(nFoldingMode),
};

// Same rule with PaperViewSlot. A user size is one entry, so its cx and cy are saved and restored
// together.
const SlotField kPaperSlots[PAPER_VIEW_OVERRIDES] = {
    FIELD(nOrientation), FIELD(nPaperSize), FIELD(nOutPaperSize), FIELD(bNup),
    FIELD(nNup), FIELD(bLayout), FIELD(nLayoutMode), FIELD(nDuplex),
    FIELD(nBinding), FIELD(bStaple), FIELD(nStapleMode), FIELD(bPunch),
    FIELD(nPunchNum), FIELD(sizInUserDefPaperMM), FIELD(sizInUserDefPaperIN), FIELD(sizOutUserDefPaperMM),
    FIELD(sizOutUserDefPaperIN), FIELD(nPageLayout),
};

#undef FIELD

static_assert(sizeof(PreviewOverrideSlot4::value) >= 4 && sizeof(PreviewOverrideSlot8::value) >= 8, "slot room");

// The shared N makes the compiler refuse a slot array and a field table of different lengths. Slot
// numbers start at 1, so 0 does nothing.
template <typename Slot, size_t N>
void SetSlot(Slot (&slots)[N], const SlotField (&fields)[N], int slot, const OEMDEV *oldValues)
{
    if (slot < 1 || slot > (int)N || !oldValues)
        return;
    const SlotField &f = fields[slot - 1];
    static_assert(sizeof(slots[0].value) >= 4, "slot value");
    // A field wider than the slot is left out whole, not cut short.
    if (f.size > sizeof(slots[0].value))
        return;
    Slot &s = slots[slot - 1];
    // Clears bytes left by an earlier value, since a narrow field fills only the start of the
    // slot.
    memset(s.value, 0, sizeof s.value);
    memcpy(s.value, (const BYTE *)oldValues + f.offset, f.size);
    // The flag, not the value, marks a slot as used, so an old value of 0 is put back as well.
    s.bSet = 1;
}

// Copies back exactly the field's own width, so neighbouring fields of the record stay untouched.
// Unset slots leave the record's current value.
template <typename Slot, size_t N>
void ApplySlots(const Slot (&slots)[N], const SlotField (&fields)[N], OEMDEV *record)
{
    for (size_t i = 0; i < N; i++)
        if (slots[i].bSet && fields[i].size <= sizeof(slots[i].value))
            memcpy((BYTE *)record + fields[i].offset, slots[i].value, fields[i].size);
}

// The request's output-tray flags, in the record's order.
const SHORT kOutTrayOrder[12] = {258, 271, 272, 274, 276, 273, 275, 277, 278, 279, 280, 281};

#define INSERTER_TRAY1_ID 1001
#define INSERTER_TRAY2_ID 1002

// Sets a flag and never clears one, so the calls for the two covers add up; other trays change
// nothing.
void MarkInserterTray(PrinterViewRequest *request, SHORT tray)
{
    if (tray == INSERTER_TRAY1_ID)
        request->bInserterTray1 = 1;
    else if (tray == INSERTER_TRAY2_ID)
        request->bInserterTray2 = 1;
}

}  // namespace

void SetPaperViewOverride(SheetWorkArea *area, PaperViewSlot slot, const OEMDEV *oldValues)
{
    if (area)
        SetSlot(area->PaperViewOverrides, kPaperSlots, slot, oldValues);
}

void ClearPaperViewOverride(SheetWorkArea *area, PaperViewSlot slot)
{
    // The range test comes before the index is formed. Wiping the whole slot also drops bSet, so
    // the next apply skips it.
    if (area && slot >= 1 && slot <= PAPER_VIEW_OVERRIDES)
        memset(&area->PaperViewOverrides[slot - 1], 0, sizeof area->PaperViewOverrides[0]);
}

void SetPrinterViewOverride(SheetWorkArea *area, PrinterViewSlot slot, const OEMDEV *oldValues)
{
    if (area)
        SetSlot(area->PrinterViewOverrides, kPrinterSlots, slot, oldValues);
}

void ClearPrinterViewOverride(SheetWorkArea *area, PrinterViewSlot slot)
{
    if (area && slot >= 1 && slot <= PRINTER_VIEW_OVERRIDES)
        memset(&area->PrinterViewOverrides[slot - 1], 0, sizeof area->PrinterViewOverrides[0]);
}

void ApplyPaperViewOverrides(const SheetWorkArea *area, OEMDEV *record)
{
    if (area && record)
        ApplySlots(area->PaperViewOverrides, kPaperSlots, record);
}

void ApplyPrinterViewOverrides(const SheetWorkArea *area, OEMDEV *record)
{
    if (area && record)
        ApplySlots(area->PrinterViewOverrides, kPrinterSlots, record);
}

BOOL BuildPrinterViewRequest(BYTE mode, const OEMDEV *settings, const SheetWorkArea *area, const DeviceOption *option,
                             const DeviceOptionDef *defs, const OptionEntry *inTrays, PrinterViewRequest *request)
{
    if (!request) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    memset(request, 0, sizeof *request);
    // Settings may be null in mode 0, which returns before they are read.
    if (!option || (mode != 0 && !settings)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    request->mode = mode;
    // Going through UINT_PTR fills the upper half with zeros in a 32-bit process. The request
    // holds addresses, not copies, so both objects must outlive its use.
    request->pDeviceOptionDefs = (UINT64)(UINT_PTR)defs;
    request->pDeviceOption = (UINT64)(UINT_PTR)option;
    if (mode == 0)
        return TRUE;

    // The effective values: the settings with the slots of a change under check put back.
    OEMDEV effective = *settings;
    ApplyPrinterViewOverrides(area, &effective);

    const OptionEntry *tray = OptionListFindOwnId(inTrays, effective.nDefaultSource);
    // Without a match the name stays empty from the memset; a long keyword is cut to fit with its
    // terminator.
    if (tray)
        lstrcpynA(request->szInputTray, OptionEntryKeyword(tray), DEVICE_KEYWORD_BYTES);
    // The flag's index is the bin's place in kOutTrayOrder, which is not numeric order: 276 sets
    // flag 4 and 273 sets flag 5. Other bins set none.
    for (int i = 0; i < 12; i++)
        if (effective.nOutBin == kOutTrayOrder[i])
            request->bOutTray[i] = 1;
    if (effective.bCenterStapleFold)
        request->bCenterStaple = 1;
    // Trimming has no override slot, so it follows the settings even during a check.
    if (effective.bTrim)
        request->bTrim = 1;
    // A tray counts only while its cover is on. If both covers use tray 1001, only bInserterTray1
    // is set.
    if (effective.CoverMFP.bPIFCover)
        MarkInserterTray(request, effective.CoverMFP.nPIFCoverTray);
    if (effective.CoverMFP.bPIBCover)
        MarkInserterTray(request, effective.CoverMFP.nPIBCoverTray);
    // Folding modes other than 3 and 5 leave both flags at 0.
    if (effective.bFolding) {
        if (effective.nFoldingMode == 3)
            request->bFoldMode3 = 1;
        else if (effective.nFoldingMode == 5)
            request->bFoldMode5 = 1;
    }
    return TRUE;
}

// Passes on what the page yields without testing it: BuildPrinterViewRequest refuses a null option
// record, and null settings outside mode 0. Without a model the tray list is null.
BOOL FillPrinterViewRequest(BYTE mode, PageContext *context, PrinterViewRequest *request)
{
    return BuildPrinterViewRequest(mode, GetOEMDevPtr(context), GetSheetWorkArea(context), GetDevOptionPtr(context),
                                   g_pDevOptionDefs, g_pModelInfo ? g_pModelInfo->InTrayList : NULL, request);
}
