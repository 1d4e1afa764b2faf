// The cipher layer's wrappers: passwords and stored texts enciphered and deciphered in the
// caller's buffer with the cipher and key text the settings choose, and the per-printer key
// material with the key text derived from it.
#include "cipher.h"

#include <objbase.h>
#include <string.h>
#include <winspool.h>

#include "crypto_aes.h"
#include "crypto_des.h"
#include "crypto_keys.h"
#include "crypto_wipe.h"

static WCHAR s_keyMaterialName[] = L"InitDataBackup";

// Length of the text in buf: up to its terminator or the end of the buffer.
static INT32 BoundedLength(LPCSTR buf, INT32 capacity)
{
    const void *end = memchr(buf, 0, (size_t)capacity);
    return end ? (INT32)((LPCSTR)end - buf) : capacity;
}

static INT32 Fail(DWORD error)
{
    SetLastError(error);
    return 0;
}

// A decipher that failed leaves nothing in the buffer that could pass for a clear text.
static INT32 FailCleared(LPSTR text, INT32 capacity, DWORD error)
{
    CryptoWipe(text, (SIZE_T)capacity);
    return Fail(error);
}

/* ---------------------------------------------------------------------------------------------
 * Per-printer key material and key text
 * ------------------------------------------------------------------------------------------- */

void SetUIAesKeyInfo(HANDLE hPrinter)
{
    if (GetCipherSettings()->KeyId != 0)
        return;
    DWORD type = 0, needed = 0;
    DWORD probe = GetPrinterDataW(hPrinter, s_keyMaterialName, &type, NULL, 0, &needed);
    if (probe != ERROR_FILE_NOT_FOUND)
        return;   // material is there (or the printer cannot be asked): keep it
    GUID material[KEY_MATERIAL_SIZE / sizeof(GUID)];
    static_assert(sizeof(material) == KEY_MATERIAL_SIZE, "four GUIDs");
    BOOL made = TRUE;
    for (GUID &g : material)
        made = made && SUCCEEDED(CoCreateGuid(&g));
    if (made)
        SetPrinterDataW(hPrinter, s_keyMaterialName, REG_BINARY, (LPBYTE)material, sizeof(material));
    CryptoWipe(material, sizeof(material));
}

BOOL GetPrinterKeyText(HANDLE hPrinter, CHAR keyText[PRINTER_KEY_TEXT_SIZE])
{
    static const char kHexDigits[] = "0123456789ABCDEF";
    memset(keyText, 0, PRINTER_KEY_TEXT_SIZE);
    if (GetCipherSettings()->KeyId != 0)
        return FALSE;
    DWORD type = 0, size = 0;
    GetPrinterDataW(hPrinter, s_keyMaterialName, &type, NULL, 0, &size);
    if (size == 0)
        return FALSE;
    BYTE *material = (BYTE *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size);
    if (!material)
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    DWORD got = 0;
    BOOL ok = GetPrinterDataW(hPrinter, s_keyMaterialName, &type, material, size, &got) ==
                  ERROR_SUCCESS &&
              got >= KEY_MATERIAL_MIN && got <= size;
    // Byte i of the text combines the i-th material byte from the start with the i-th from
    // the end; each is written as two uppercase hexadecimal digits.
    for (DWORD i = 0; ok && i < (PRINTER_KEY_TEXT_SIZE - 1) / 2; i++) {
        BYTE b = material[i] ^ material[got - 1 - i];
        keyText[2 * i] = kHexDigits[b >> 4];
        keyText[2 * i + 1] = kHexDigits[b & 15];
    }
    CryptoWipe(material, size);
    HeapFree(GetProcessHeap(), 0, material);
    return ok;
}

/* ---------------------------------------------------------------------------------------------
 * Cipher steps
 * ------------------------------------------------------------------------------------------- */

INT32 DesEncipherPassword(LPSTR text, INT32 capacity, INT32 keyId, INT32 modelId)
{
    if (!text)
        return Fail(ERROR_INVALID_PARAMETER);
    if (capacity < CIPHER_DES_FORM_LEN)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    // The text is filled with '+' to 64 characters, or cut to 64; the form is made apart so
    // that a failure leaves the caller's text as it was.
    INT32 n = BoundedLength(text, capacity);
    BYTE form[CIPHER_DES_FORM_LEN];
    memset(form, '+', CIPHER_DES_TEXT_LEN);
    memcpy(form, text, n < CIPHER_DES_TEXT_LEN ? n : CIPHER_DES_TEXT_LEN);
    INT32 out = 0;
    if (!DesEncipher(form, CIPHER_DES_TEXT_LEN, sizeof(form), TRUE, &out, keyId, modelId)) {
        CryptoWipe(form, sizeof(form));
        return 0;
    }
    memcpy(text, form, CIPHER_DES_FORM_LEN);
    CryptoWipe(form, sizeof(form));
    // Clear what a longer text leaves behind the form, and the byte behind it when the
    // capacity holds one.
    INT32 end = n > CIPHER_DES_FORM_LEN ? n : CIPHER_DES_FORM_LEN + 1;
    if (end > capacity)
        end = capacity;
    if (end > CIPHER_DES_FORM_LEN)
        CryptoWipe(text + CIPHER_DES_FORM_LEN, (SIZE_T)(end - CIPHER_DES_FORM_LEN));
    return out;
}

// The key text an AES step uses when the caller gives none.
static const BYTE *DefaultKeyText(const BYTE *keyText, BYTE buffer[AES_KEY_TEXT_LEN])
{
    if (keyText)
        return keyText;
    return CryptoGetDefaultKeyText(buffer) ? buffer : NULL;
}

INT32 AesEncipherText(LPSTR text, INT32 capacity, const BYTE *keyText, INT32 keyId, INT32 modelId)
{
    if (!text || capacity <= 0)
        return Fail(ERROR_INVALID_PARAMETER);
    BYTE fallback[AES_KEY_TEXT_LEN];
    const BYTE *key = DefaultKeyText(keyText, fallback);
    INT32 out = 0;
    BOOL ok = key && AesEncipher((BYTE *)text, BoundedLength(text, capacity), capacity, FALSE, key,
                                 &out, keyId, modelId);
    CryptoWipe(fallback, sizeof(fallback));
    return ok ? out : 0;
}

INT32 AesDecipherText(LPSTR text, INT32 cipherLength, INT32 capacity, const BYTE *keyText,
                      INT32 keyId, INT32 modelId)
{
    if (!text || capacity <= 0)
        return Fail(ERROR_INVALID_PARAMETER);
    if (cipherLength == 0)
        return 0;
    if (cipherLength < 0 || cipherLength > capacity)
        return FailCleared(text, capacity, ERROR_INVALID_DATA);
    BYTE fallback[AES_KEY_TEXT_LEN];
    const BYTE *key = DefaultKeyText(keyText, fallback);
    INT32 out = 0;
    BOOL ok = key && AesDecipher((BYTE *)text, cipherLength, key, &out, keyId, modelId);
    DWORD error = GetLastError();
    CryptoWipe(fallback, sizeof(fallback));
    if (!ok)
        return FailCleared(text, capacity, error);
    if (out < capacity)
        text[out] = 0;
    return out;
}

/* ---------------------------------------------------------------------------------------------
 * Wrappers
 * ------------------------------------------------------------------------------------------- */

// The AES key of a wrapper: the settings' key id and model id with the printer's key text (or,
// without one, the default text); stored texts under DES settings take the key table's text of
// key id 1, model id 0 instead.
struct AesKeyChoice {
    CHAR printerKey[PRINTER_KEY_TEXT_SIZE];
    const BYTE *keyText;
    INT32 keyId, modelId;
};

static void ChooseAesKey(HANDLE hPrinter, BOOL storedText, AesKeyChoice *c)
{
    const CipherSettings *s = GetCipherSettings();
    if (storedText && s->EncryptionKind == CIPHER_KIND_DES) {
        memset(c->printerKey, 0, sizeof(c->printerKey));
        c->keyText = NULL;
        c->keyId = 1;
        c->modelId = 0;
        return;
    }
    c->keyText = GetPrinterKeyText(hPrinter, c->printerKey) ? (const BYTE *)c->printerKey : NULL;
    c->keyId = s->KeyId;
    c->modelId = s->ModelId;
}

// A result above 0 that leaves room gets a terminator behind it.
static INT32 Terminate(LPSTR text, INT32 result, INT32 capacity)
{
    if (result > 0 && result < capacity)
        text[result] = 0;
    return result;
}

// DES passwords come back cut before the first '+' (the fill); the rest of the buffer is cleared.
static INT32 DesDecipherPassword(LPSTR text, INT32 cipherLength, INT32 capacity)
{
    if (cipherLength == 0)
        return 0;
    if (cipherLength < 0 || cipherLength > capacity)
        return FailCleared(text, capacity, ERROR_INVALID_DATA);
    const CipherSettings *s = GetCipherSettings();
    if (!DesDecipher((BYTE *)text, cipherLength, TRUE, s->KeyId, s->ModelId))
        return FailCleared(text, capacity, GetLastError());
    INT32 n = BoundedLength(text, capacity);
    const void *fill = memchr(text, '+', (size_t)n);
    if (fill)
        n = (INT32)((LPCSTR)fill - text);
    CryptoWipe(text + n, (SIZE_T)(capacity - n));
    return n;
}

// Passwords: DES settings take the DES form; AES settings, and stored texts under either (see
// the prepared cipher below), AES.
static INT32 Encipher(HANDLE hPrinter, LPSTR text, INT32 capacity)
{
    if (!text || capacity <= 0)
        return Fail(ERROR_INVALID_PARAMETER);
    const CipherSettings *s = GetCipherSettings();
    INT32 result;
    if (s->EncryptionKind == CIPHER_KIND_DES) {
        result = DesEncipherPassword(text, capacity, s->KeyId, s->ModelId);
    } else if (s->EncryptionKind == CIPHER_KIND_AES) {
        AesKeyChoice c;
        ChooseAesKey(hPrinter, FALSE, &c);
        result = AesEncipherText(text, capacity, c.keyText, c.keyId, c.modelId);
        CryptoWipe(&c, sizeof(c));
    } else {
        result = BoundedLength(text, capacity);
    }
    return Terminate(text, result, capacity);
}

static INT32 Decipher(HANDLE hPrinter, LPSTR text, INT32 cipherLength, INT32 capacity)
{
    if (!text || capacity <= 0)
        return Fail(ERROR_INVALID_PARAMETER);
    const CipherSettings *s = GetCipherSettings();
    INT32 result;
    if (s->EncryptionKind == CIPHER_KIND_DES) {
        result = DesDecipherPassword(text, cipherLength, capacity);
    } else if (s->EncryptionKind == CIPHER_KIND_AES) {
        AesKeyChoice c;
        ChooseAesKey(hPrinter, FALSE, &c);
        result = AesDecipherText(text, cipherLength, capacity, c.keyText, c.keyId, c.modelId);
        CryptoWipe(&c, sizeof(c));
    } else {
        result = BoundedLength(text, capacity);
    }
    return Terminate(text, result, capacity);
}

INT32 EncipherPassword(HANDLE hPrinter, LPSTR text, INT32 capacity)
{
    return Encipher(hPrinter, text, capacity);
}

INT32 DecipherPassword(HANDLE hPrinter, LPSTR text, INT32 cipherLength, INT32 capacity)
{
    return Decipher(hPrinter, text, cipherLength, capacity);
}


/* ---------------------------------------------------------------------------------------------
 * Stored texts under a prepared key
 * ------------------------------------------------------------------------------------------- */

void PrepareStoredTextCipher(HANDLE hPrinter, StoredTextCipher *cipher)
{
    memset(cipher, 0, sizeof(*cipher));
    cipher->kind = GetCipherSettings()->EncryptionKind;
    if (cipher->kind != CIPHER_KIND_DES && cipher->kind != CIPHER_KIND_AES)
        return;
    AesKeyChoice c;
    ChooseAesKey(hPrinter, TRUE, &c);
    BYTE fallback[AES_KEY_TEXT_LEN];
    const BYTE *key = DefaultKeyText(c.keyText, fallback);
    cipher->ready = key && AesPrepareKey(key, c.keyId, c.modelId, &cipher->key);
    cipher->error = cipher->ready ? ERROR_SUCCESS : GetLastError();
    CryptoWipe(fallback, sizeof(fallback));
    CryptoWipe(&c, sizeof(c));
}

void ReleaseStoredTextCipher(StoredTextCipher *cipher) { CryptoWipe(cipher, sizeof(*cipher)); }

static BOOL UsesAes(const StoredTextCipher *cipher)
{
    return cipher->kind == CIPHER_KIND_DES || cipher->kind == CIPHER_KIND_AES;
}

INT32 EncipherStoredTextWith(const StoredTextCipher *cipher, LPSTR text, INT32 capacity)
{
    if (!cipher || !text || capacity <= 0)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!UsesAes(cipher))
        return Terminate(text, BoundedLength(text, capacity), capacity);
    if (!cipher->ready)
        return Fail(cipher->error);
    INT32 out = 0;
    BOOL ok = AesCbcEncipherWith(&cipher->key, (BYTE *)text, BoundedLength(text, capacity), capacity, FALSE, &out);
    return Terminate(text, ok ? out : 0, capacity);
}

INT32 DecipherStoredTextWith(const StoredTextCipher *cipher, LPSTR text, INT32 cipherLength, INT32 capacity)
{
    if (!cipher || !text || capacity <= 0)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!UsesAes(cipher))
        return Terminate(text, BoundedLength(text, capacity), capacity);
    if (cipherLength == 0)
        return 0;
    if (cipherLength < 0 || cipherLength > capacity)
        return FailCleared(text, capacity, ERROR_INVALID_DATA);
    if (!cipher->ready)
        return FailCleared(text, capacity, cipher->error);
    INT32 out = 0;
    if (!AesCbcDecipherWith(&cipher->key, (BYTE *)text, cipherLength, &out))
        return FailCleared(text, capacity, GetLastError());
    return Terminate(text, out, capacity);
}

INT32 EncipherStoredText(HANDLE hPrinter, LPSTR text, INT32 capacity)
{
    StoredTextCipher cipher;
    PrepareStoredTextCipher(hPrinter, &cipher);
    INT32 result = EncipherStoredTextWith(&cipher, text, capacity);
    ReleaseStoredTextCipher(&cipher);
    return result;
}

INT32 DecipherStoredText(HANDLE hPrinter, LPSTR text, INT32 cipherLength, INT32 capacity)
{
    StoredTextCipher cipher;
    PrepareStoredTextCipher(hPrinter, &cipher);
    INT32 result = DecipherStoredTextWith(&cipher, text, cipherLength, capacity);
    ReleaseStoredTextCipher(&cipher);
    return result;
}
