// The command tables of the device states: the PJL tables of the command data file (TQDRLAVM.ZPD)
// and the colour-setting commands of the model description (TQDRLAVD.ZPD), read once and shared
// by every device state of the process rather than read for each device context. A file whose
// size or times differ from when it was read is read again, so that a changed driver file is
// seen by the next device context; a device state keeps the tables it was given until it lets
// them go.
#pragma once

#include <windows.h>
#include "pjl/pjl_command_data.h"
#include "pjl/pjl_encrypt.h"

typedef struct CommandTables {
    PjlCommandTables pjl;                // the job header's and trailer's tables are always there
    PjlCommandEntry *pColorSettings;     // null when the description or its section is missing
    PjlKeyDefaults pjlKeys;              // the command data file's, or the built-in ones
} CommandTables;

// One reference to the tables of the files beside the renderer as they stand now. Null when the
// command data file is missing (ERROR_FILE_NOT_FOUND) or damaged (ERROR_INVALID_DATA): a job
// without it would lose its PJL. Such a file is read again at the next call.
const CommandTables *AcquireCommandTables();
// Gives a reference back; tables that were replaced are freed with their last holder.
void ReleaseCommandTables(const CommandTables *tables);
// Frees the current tables when no device state holds them (the last model reference went).
void DropCommandTables();
