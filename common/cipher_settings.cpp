// The cipher settings and key tables as the printer description gives them: section
// "UI_Encryption" (cipher kind, key id, model id) and section "EncryptionKeyTable" (the DES
// keys, AES key texts, key-text order and default key text, kept out of the code).
#include "cipher.h"

#include <string.h>

#include <atomic>

#include "crypto_keys.h"
#include "crypto_wipe.h"
#include "model_info.h"

// One set per process, written only by LoadEncryptionSettings.
static CipherSettings s_settings = {CIPHER_KIND_NONE, 1, 0};
static std::atomic<LONG> s_reads{0};

const CipherSettings *GetCipherSettings(void)
{
    return &s_settings;
}

LONG CipherSettingsReads(void)
{
    return s_reads.load();
}

static void ApplyEncryptionRecord(void *context, LPCSTR key, LPCSTR value)
{
    CipherSettings *s = static_cast<CipherSettings *>(context);
    if (PddKeyEqual(key, "Encryption"))
        s->EncryptionKind = PddKeyEqual(value, "AES")   ? CIPHER_KIND_AES
                            : PddKeyEqual(value, "DES") ? CIPHER_KIND_DES
                                                        : CIPHER_KIND_NONE;
    else if (PddKeyEqual(key, "EncKeyID"))
        s->KeyId = PddParseInt(value);
    else if (PddKeyEqual(key, "ModelID"))
        s->ModelId = PddParseInt(value);
}

// Key-table records, all values texts of the 32-byte value field:
//   DesKey          "<key id> <model id> <16 hex digits: the key bytes in stored order>"
//   AesKeyText      "<key id> <model id> <20 characters>"
//   KeyTextOrder    20 characters 0-9, A-J: the position each character of a table text goes to
//   DefaultKeyText  20 decimal digits
// Rows keep file order; each table ends with its fallback row of key id -1.
struct KeyTableReader {
    CryptoKeyTables tables;
    BOOL haveOrder, haveDefault, bad;
};

static int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// "<int> <int> " at the start of value: the ids and the text behind them, or null.
static LPCSTR ParseIds(LPCSTR value, INT32 *keyId, INT32 *modelId)
{
    INT32 *ids[2] = {keyId, modelId};
    for (INT32 *id : ids) {
        LPCSTR start = value;
        if (*value == '-')
            value++;
        if (*value < '0' || *value > '9')
            return NULL;
        while (*value >= '0' && *value <= '9')
            value++;
        if (*value != ' ' || value - start > 10)
            return NULL;
        *id = PddParseInt(start);
        value++;
    }
    return value;
}

static BOOL ParseDesRow(LPCSTR value, DesKeyRow *row)
{
    LPCSTR hex = ParseIds(value, &row->keyId, &row->modelId);
    if (!hex || strlen(hex) != 2 * DES_KEY_SIZE)
        return FALSE;
    for (int i = 0; i < DES_KEY_SIZE; i++) {
        int high = HexValue(hex[2 * i]), low = HexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return FALSE;
        row->key[i] = (BYTE)(high << 4 | low);
    }
    return TRUE;
}

static BOOL ParseAesRow(LPCSTR value, AesKeyTextRow *row)
{
    LPCSTR text = ParseIds(value, &row->keyId, &row->modelId);
    if (!text || strlen(text) != AES_KEY_TEXT_LEN)
        return FALSE;
    memcpy(row->text, text, AES_KEY_TEXT_LEN);
    return TRUE;
}

static BOOL ParseOrder(LPCSTR value, BYTE order[AES_KEY_TEXT_LEN])
{
    if (strlen(value) != AES_KEY_TEXT_LEN)
        return FALSE;
    for (int i = 0; i < AES_KEY_TEXT_LEN; i++) {
        char c = value[i];
        if (c >= '0' && c <= '9')
            order[i] = (BYTE)(c - '0');
        else if (c >= 'A' && c <= 'J')
            order[i] = (BYTE)(c - 'A' + 10);
        else
            return FALSE;
    }
    return TRUE;
}

static void ApplyKeyTableRecord(void *context, LPCSTR key, LPCSTR value)
{
    KeyTableReader *r = static_cast<KeyTableReader *>(context);
    CryptoKeyTables *t = &r->tables;
    if (PddKeyEqual(key, "DesKey")) {
        r->bad |= t->desCount >= CRYPTO_KEY_ROWS_MAX || !ParseDesRow(value, &t->des[t->desCount]);
        t->desCount += !r->bad;
    } else if (PddKeyEqual(key, "AesKeyText")) {
        r->bad |= t->aesCount >= CRYPTO_KEY_ROWS_MAX || !ParseAesRow(value, &t->aes[t->aesCount]);
        t->aesCount += !r->bad;
    } else if (PddKeyEqual(key, "KeyTextOrder")) {
        r->haveOrder = ParseOrder(value, t->keyTextOrder);
        r->bad |= !r->haveOrder;
    } else if (PddKeyEqual(key, "DefaultKeyText")) {
        r->haveDefault = strlen(value) == AES_KEY_TEXT_LEN;
        r->bad |= !r->haveDefault;
        if (r->haveDefault)
            memcpy(t->defaultKeyText, value, AES_KEY_TEXT_LEN);
    }
}

void LoadEncryptionSettings(PddFile *descriptionFile)
{
    if (!descriptionFile)
        return;
    s_reads++;
    PddWalkKeyValues(descriptionFile, "UI_Encryption", ApplyEncryptionRecord, &s_settings);

    KeyTableReader *reader =
        (KeyTableReader *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(KeyTableReader));
    if (!reader)
        return;
    if (PddWalkKeyValues(descriptionFile, "EncryptionKeyTable", ApplyKeyTableRecord, reader)) {
        // Tables that do not check are refused whole (CryptoSetKeyTables checks the rest).
        if (reader->bad || !reader->haveOrder || !reader->haveDefault)
            SetLastError(ERROR_INVALID_DATA);
        else
            CryptoSetKeyTables(&reader->tables);
    }
    CryptoWipe(reader, sizeof(*reader));
    HeapFree(GetProcessHeap(), 0, reader);
}
