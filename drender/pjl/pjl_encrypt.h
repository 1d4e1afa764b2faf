// PJL value encryption: a value of the job header enciphered in place by the model's cipher
// family, with the key chosen from the machine type, and the PJL key defaults of TQDRLAVM.ZPD.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "device_option_defs.h"
#include "pdd_reader.h"

// The PJL key defaults of a command data file (section "PJL_Encryption" of TQDRLAVM.ZPD), read
// with its command tables and kept with them.
typedef struct PjlKeyDefaults {
    INT32 keyId;
    INT32 modelId;
} PjlKeyDefaults;
// Without the section, or without a command data file.
#define PJL_KEY_DEFAULTS {1, 0}

// Reads "EncKeyID" and "ModelID" of section "PJL_Encryption" of the open command data file
// into *keys; a missing section keeps the values.
void LoadPjlEncryptionSettings(PddFile *file, PjlKeyDefaults *keys);

// The cipher family of the process model: PJL_CIPHER_NONE, PJL_CIPHER_DES or PJL_CIPHER_AES.
DWORD GetPjlCipherFamily();

// The key of a machine type: key id and model id from the key-number table, starting from the
// PJL defaults (null: the built-in ones). Returns the model id.
INT32 LookupAesKeyNumber(const PjlKeyDefaults *keys, const DeviceOption *record, const DeviceOptionDef *defs,
                         INT32 *keyId, INT32 *modelId);
INT32 LookupDesKeyNumber(const PjlKeyDefaults *keys, const DeviceOption *record, const DeviceOptionDef *defs,
                         INT32 *keyId, INT32 *modelId);

// Enciphers the NUL-terminated text in value (capacity bytes) in place and returns the length
// of the result: unchanged for family none, 0 when the enciphered form does not fit (the text
// stays clear in the buffer). hPrinter deciphers the print-data passphrase; keys are the job's
// PJL key defaults (null: the built-in ones).
INT32 EncipherPjlValue(HANDLE hPrinter, const PjlKeyDefaults *keys, const DeviceOption *record, LPSTR value,
                       INT32 capacity);
