// The Configure page's installable-option lists without windows: which options the option list
// (1078) shows and its item texts, and the values the value combo (1081) offers for one option.
#pragma once

#include <windows.h>
#include "device_option_defs.h"

#define OPTION_ITEM_UNITS (2 * OPTION_NAME_LONG)   // name, tab, value name

// Whether the option list shows the option: only options with more than one value.
BOOL IsOptionListed(const DeviceOptionDef *def);
// The position of the value the record chooses for the option (its slot among the record's 64,
// by its place in the definition list); -1 when the option has no slot or no record is given.
INT32 ChosenValueIndex(const DeviceOptionDef *defs, const DeviceOptionDef *def, const DeviceOption *record);
// The option list's text of an option: its display name, a tab, and the display name of the
// chosen value (the name and the tab alone when the choice lies outside the value list).
void FormatOptionItem(const DeviceOptionDef *defs, const DeviceOptionDef *def, const DeviceOption *record,
                      WCHAR text[OPTION_ITEM_UNITS]);
// The definition whose id is `id`; null when none has it or there are no definitions.
const DeviceOptionDef *FindOptionById(const DeviceOptionDef *defs, INT32 id);
// The option's values; their count in *count (0 without values).
const NamedOptionEntry *OptionValues(const DeviceOptionDef *def, DWORD *count);
