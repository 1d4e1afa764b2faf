// PJL value encryption: the key choice by machine type, the passphrase as AES key text, and
// the PJL key defaults of the command data file.
#include "pjl/pjl_encrypt.h"

#include <string.h>

#include "cipher.h"
#include "crypto_keys.h"
#include "crypto_wipe.h"
#include "model_info.h"
#include "pjl/pjl_command_table.h"
#include "pjl/pjl_resolver.h"

namespace {

const PjlKeyDefaults kBuiltInKeys = PJL_KEY_DEFAULTS;

#define PASSPHRASE_ROOM 73

// Machine types and the key-table rows their values are enciphered with. The rows of the key
// tables themselves are settings of the printer description.
struct KeyNumberRow {
    const char *machine;
    INT32 keyId;
    INT32 modelId;
};

// machine | key id | model id
const KeyNumberRow kAesKeyNumberTable[] = {
    {"TQ-C3525", 1, 0},
    {"TQ-C4535", 1, 0},
    {"TQC5545-AES256", 2, 0},
};
const KeyNumberRow kDesKeyNumberTable[] = {
    {"TQ-C3525", 1, 0},
    {"TQ-C4535", 1, 1},
    {"TQ-C5545", 2, 0},
};

// The lookup text of a machine: the first "EncryptionKey..." attribute of the first machine
// entry that has one among those matching the name, else the name itself.
LPCSTR MachineLookupText(LPCSTR machine)
{
    const ModelInfo *m = g_pModelInfo;
    if (!m || !m->MachineTable)
        return machine;
    const MachineEntry *table = m->MachineTable;
    DWORD count = m->MachineCount;
    for (DWORD i = 0; i < count && table[i].szName[0]; i++) {
        if (!PddPrefixEqualNoCase(table[i].szName, machine))
            continue;
        const MachineAttr *key = FindMachineAttr(&table[i], "EncryptionKey");
        if (key)
            return key->szValue;
    }
    return machine;
}

INT32 LookupKeyNumber(const KeyNumberRow *rows, size_t count, const PjlKeyDefaults *keys,
                      const DeviceOption *record, const DeviceOptionDef *defs, INT32 *keyId, INT32 *modelId)
{
    if (!keys)
        keys = &kBuiltInKeys;
    INT32 key = keys->keyId, model = keys->modelId;
    LPCSTR machine = ChosenDevOptionKeyword(record, defs, "OpMachine");
    if (machine) {
        LPCSTR text = MachineLookupText(machine);
        for (size_t i = 0; i < count; i++) {
            if (PddPrefixEqualNoCase(rows[i].machine, text)) {
                key = rows[i].keyId;
                model = rows[i].modelId;
                break;
            }
        }
    }
    if (keyId)
        *keyId = key;
    if (modelId)
        *modelId = model;
    return model;
}

void ApplyPjlEncryptionRecord(PjlKeyDefaults *keys, LPCSTR key, LPCSTR value)
{
    if (PddKeyEqual(key, "EncKeyID"))
        keys->keyId = PddParseInt(value);
    else if (PddKeyEqual(key, "ModelID"))
        keys->modelId = PddParseInt(value);
}

// AES with the print-data passphrase as key text when the model and the record use one.
INT32 EncipherAes(HANDLE hPrinter, const PjlKeyDefaults *keys, const DeviceOption *record, LPSTR value,
                  INT32 capacity)
{
    INT32 keyId = 0, modelId = 0;
    LookupAesKeyNumber(keys, record, g_pDevOptionDefs, &keyId, &modelId);
    const ModelInfo *m = g_pModelInfo;
    BYTE keyText[PASSPHRASE_ROOM] = {};
    const BYTE *pKeyText = nullptr;
    if (m && m->EncryptionKey && record && record->EncryptionKey && record->nPassphraseLen > 0) {
        memcpy(keyText, record->szPassphrase, sizeof record->szPassphrase);
        DecipherPassword(hPrinter, (LPSTR)keyText, record->nPassphraseLen, PASSPHRASE_ROOM);
        keyText[PASSPHRASE_ROOM - 1] = 0;
        // The passphrase's first 20 bytes serve as key text, zero-filled behind a shorter one.
        // An empty passphrase is no key: the key-table choice stands.
        if (keyText[0]) {
            keyId = 0;
            pKeyText = keyText;
        }
    }
    INT32 length = AesEncipherText(value, capacity, pKeyText, keyId, modelId);
    CryptoWipe(keyText, sizeof keyText);
    return length;
}

}  // namespace

void LoadPjlEncryptionSettings(PddFile *file, PjlKeyDefaults *keys)
{
    DWORD at = file ? FindCommandDataSection(file, "PJL_Encryption") : 0;
    DWORD counts[2] = {};
    if (!at || PddRead(file, counts, sizeof counts, at + PJL_COUNT_BLOCK_AT) != (int)sizeof counts || !counts[0])
        return;
    DWORD headAt = 0;
    PddKeyValueHead head = {};
    if (!PddReadU32(file, counts[1], &headAt) || !headAt ||
        PddRead(file, &head, sizeof head, headAt) != (int)sizeof head || !head.dwFirst || (INT32)head.dwCount <= 0)
        return;
    DWORD count = PddBoundCount(file, head.dwFirst, head.dwCount, sizeof(PddKeyValueRecord));
    for (DWORD i = 0; i < count; i++) {
        PddKeyValueRecord record = {};
        PddRead(file, &record, sizeof record, head.dwFirst + i * (DWORD)sizeof record);
        char key[sizeof record.szKey + 1] = {}, value[sizeof record.szValue + 1] = {};
        memcpy(key, record.szKey, sizeof record.szKey);
        memcpy(value, record.szValue, sizeof record.szValue);
        ApplyPjlEncryptionRecord(keys, key, value);
    }
}

DWORD GetPjlCipherFamily()
{
    const ModelInfo *m = g_pModelInfo;
    BYTE family = m ? m->MachineEncryption : 0;
    return family == 1 ? PJL_CIPHER_AES : family == 0 ? PJL_CIPHER_NONE : PJL_CIPHER_DES;
}

INT32 LookupAesKeyNumber(const PjlKeyDefaults *keys, const DeviceOption *record, const DeviceOptionDef *defs,
                         INT32 *keyId, INT32 *modelId)
{
    return LookupKeyNumber(kAesKeyNumberTable, ARRAYSIZE(kAesKeyNumberTable), keys, record, defs, keyId, modelId);
}

INT32 LookupDesKeyNumber(const PjlKeyDefaults *keys, const DeviceOption *record, const DeviceOptionDef *defs,
                         INT32 *keyId, INT32 *modelId)
{
    return LookupKeyNumber(kDesKeyNumberTable, ARRAYSIZE(kDesKeyNumberTable), keys, record, defs, keyId, modelId);
}

INT32 EncipherPjlValue(HANDLE hPrinter, const PjlKeyDefaults *keys, const DeviceOption *record, LPSTR value,
                       INT32 capacity)
{
    if (!value || capacity <= 0)
        return 0;
    INT32 length = 0;
    switch (GetPjlCipherFamily()) {
    case PJL_CIPHER_NONE:
        return (INT32)strnlen(value, (size_t)capacity);
    case PJL_CIPHER_DES: {
        INT32 keyId = 0, modelId = 0;
        LookupDesKeyNumber(keys, record, g_pDevOptionDefs, &keyId, &modelId);
        length = DesEncipherPassword(value, capacity, keyId, modelId);
        break;
    }
    default:
        length = EncipherAes(hPrinter, keys, record, value, capacity);
        break;
    }
    if (length > 0 && length < capacity)
        value[length] = 0;
    return length;
}
