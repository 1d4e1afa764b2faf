// The cipher layer: which cipher and key text encipher the passwords and other confidential
// texts kept in the settings, the per-printer key material, and the cipher settings read from
// the printer description. Every deliverable that links it keeps its own copy of the settings.
#pragma once

#include <windows.h>

#include "crypto_aes.h"
#include "pdd_reader.h"
#include "tq_export.h"

enum CipherKind : INT32 {
    CIPHER_KIND_NONE = 0,   // texts are kept as they are
    CIPHER_KIND_DES = 1,
    CIPHER_KIND_AES = 2,
    CIPHER_KIND_COUNT
};

#define CIPHER_DES_TEXT_LEN 64        // a DES password is filled with '+' (or cut) to this length
#define CIPHER_DES_FORM_LEN 72        // and enciphered with a whole padding block
#define PRINTER_KEY_TEXT_SIZE 21      // 20 uppercase hexadecimal digits and a terminator
#define KEY_MATERIAL_SIZE 64          // four GUIDs
#define KEY_MATERIAL_MIN 42           // less material gives no per-printer key text

typedef struct CipherSettings {
    INT32 EncryptionKind;   // CipherKind
    INT32 KeyId;            // 0: the per-printer key text; else a row of the key tables
    INT32 ModelId;          // refines the key-table row
} CipherSettings;

// Reads the cipher settings (section "UI_Encryption") and the key tables (section
// "EncryptionKeyTable") of an open printer description. A missing section keeps what was
// there; a key-table section that does not check leaves the tables as they were. The settings
// are the process's and every cipher call reads them unlocked: they are read while no cipher call
// runs (a library reads them with its model, before a job uses them).
void LoadEncryptionSettings(PddFile *descriptionFile);
const CipherSettings *GetCipherSettings(void);
// How many times LoadEncryptionSettings ran in this process: a caller that reads the settings
// once for many jobs sees by it whether another read has replaced them since.
LONG CipherSettingsReads(void);

// With key id 0, makes the printer's key material ("InitDataBackup", four GUIDs) when the
// printer has none; material that is there is never replaced, since every text enciphered with
// it would be lost. Nothing is reported.
extern "C" TQ_EXPORT void SetUIAesKeyInfo(HANDLE hPrinter);

// The printer's own key text, derived from its key material on every call (it is never cached:
// another printer's text must not serve). FALSE when the key id is not 0 or the printer has no
// material of at least KEY_MATERIAL_MIN bytes; keyText is then cleared.
BOOL GetPrinterKeyText(HANDLE hPrinter, CHAR keyText[PRINTER_KEY_TEXT_SIZE]);

// The wrappers encipher or decipher the text in the caller's buffer of `capacity` bytes in
// place and return the length of the result (enciphered forms are binary; the caller keeps the
// length beside them), 0 on failure. A text to encipher ends at its terminator or at the end
// of the buffer. An encipher that fails leaves the text unchanged; a decipher that fails
// (wrong key, damaged or truncated form, a length beyond the buffer) leaves the buffer cleared,
// so that nothing of it passes for a clear text.
INT32 EncipherPassword(HANDLE hPrinter, LPSTR text, INT32 capacity);
INT32 DecipherPassword(HANDLE hPrinter, LPSTR text, INT32 cipherLength, INT32 capacity);
INT32 EncipherStoredText(HANDLE hPrinter, LPSTR text, INT32 capacity);
INT32 DecipherStoredText(HANDLE hPrinter, LPSTR text, INT32 cipherLength, INT32 capacity);

// The stored-text cipher of one printer, chosen and its key derived once: a record of many
// enciphered texts (the middle-server cache has hundreds) prepares it once and enciphers or
// deciphers each text with it, with the results of the wrappers above. Its key is wiped by
// ReleaseStoredTextCipher; prepare it again when the printer or the cipher settings change.
typedef struct StoredTextCipher {
    INT32 kind;         // CipherKind of the settings it was prepared under
    BOOL ready;         // the key was made (else every text fails with `error`)
    DWORD error;
    AesCbcKey key;
} StoredTextCipher;

void PrepareStoredTextCipher(HANDLE hPrinter, StoredTextCipher *cipher);
void ReleaseStoredTextCipher(StoredTextCipher *cipher);
INT32 EncipherStoredTextWith(const StoredTextCipher *cipher, LPSTR text, INT32 capacity);
INT32 DecipherStoredTextWith(const StoredTextCipher *cipher, LPSTR text, INT32 cipherLength, INT32 capacity);

// The steps of the wrappers. DES: the text filled with '+' to 64 characters (longer texts cut)
// and enciphered into 72 bytes; the capacity must hold them. AES: 16 * (n / 16 + 1) bytes for n;
// a null key text means the default key text of the key tables.
INT32 DesEncipherPassword(LPSTR text, INT32 capacity, INT32 keyId, INT32 modelId);
INT32 AesEncipherText(LPSTR text, INT32 capacity, const BYTE *keyText, INT32 keyId, INT32 modelId);
INT32 AesDecipherText(LPSTR text, INT32 cipherLength, INT32 capacity, const BYTE *keyText,
                      INT32 keyId, INT32 modelId);
