// The printer-properties pages and their dialogs without windows: storing an installable option's
// value (with the linking of the input-tray options), what a consumables row shows, the shop's
// web address, the tray row the Paper Setting dialog starts on, and the copy of the device's
// tray reports into the per-tray media settings.
#pragma once

#include <windows.h>
#include "device_library.h"
#include "device_option_defs.h"
#include "devmode.h"

#define CONSUMABLE_ROWS 12
#define SHOP_URL_UNITS 256

// Stores the value whose id is `valueId` as the choice of the option whose id is `optionId`
// (the first option when none has that id). For the input-tray options ("OpInTray<n>"), a value
// whose keyword begins with "Ena" also sets every input-tray option with a smaller number to its
// first "Ena" value; any other value sets those with a larger number to their first "Dis"
// value. FALSE (ERROR_NOT_FOUND) when the option or the value is not there.
BOOL StoreDevOptionChoice(DeviceOption *record, const DeviceOptionDef *defs, INT32 optionId, INT32 valueId);

// What one consumables row shows for its record.
enum ConsumableShow {
    CONSUMABLE_KEEP,          // an unknown kind: the row stays as it is
    CONSUMABLE_LABEL_ONLY,    // kind 0: only the label
    CONSUMABLE_LEVEL,         // kind 1: the bar and the percentage
    CONSUMABLE_STATUS,        // kind 2: the status word
    CONSUMABLE_NO_ROW,        // kind 3: nothing of the row
};
ConsumableShow ConsumableRowShow(const ConsumableRecord *record);
// The display-string key of a status code (1 to 5); null for any other code.
LPCSTR ConsumableStatusKey(INT32 code);
// The bar position of a level: the value held inside 0..100.
INT32 ConsumableLevel(const ConsumableRecord *record);
// The twelve records named "Consumable1" to "Consumable12", everything else zero.
void PrepareConsumableRecords(ConsumableRecord records[CONSUMABLE_ROWS]);
// Whether the device's item list marks the row of `key` (compared with regard to case) as a
// sub-item. The list ends at its first record whose kind is outside 0..3, or after
// MRK_SUP_ITEMS_MAX records; null: no item is.
#define MRK_SUP_ITEMS_MAX 64
BOOL IsConsumableItemIndented(const MrkSupItem *items, LPCSTR key);

// The shop's web address: the description's (ANSI) or, when it gives none, the built-in one.
// FALSE (ERROR_INVALID_NAME) when the address is not an http or https address with a host:
// nothing else is handed to the shell.
BOOL GetConsumablesShopUrl(LPCSTR configured, LPWSTR url, int cchUrl);
BOOL IsWebPageUrl(LPCWSTR url);

// The Paper Setting dialog's starting row: the tray `source` when it is an input tray the
// constraint check left available, else the first available tray after it in the model's InTray
// list. The row is the tray's place among the trays other than the automatic one; *trayId gets
// its id. When no tray qualifies (or `source` is not in the list): the row past the last and
// *trayId 0.
INT32 ChoosePaperSettingRow(INT32 source, INT32 *trayId);

// The device's tray reports copied into the per-tray media settings: for each of the model's
// trays (other than the automatic one) the report that names the tray's keyword goes to the first
// settings entry with that key; a report value of -1 (255 for pre-punched) leaves the field, as
// does an attribute the model does not use. Bit r of the result is set for each row r written.
DWORD CopyTrayReportsToSettings(OEMDEV *oem, const DeviceOption *record);
