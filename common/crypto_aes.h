// AES (FIPS 197) and the cipher library's AES-256-CBC: key and IV derived from a 20-byte key
// text with SHA-256, padding of n bytes of value n - 1.
#pragma once

#include <windows.h>

#include "crypto_keys.h"

#define AES_BLOCK_SIZE 16
#define AES_MAX_ROUNDS 14

typedef struct AesKeySchedule {
    INT32 rounds;                                        // 10, 12 or 14
    BYTE roundKeys[AES_MAX_ROUNDS + 1][AES_BLOCK_SIZE];  // deciphering: equivalent inverse form
} AesKeySchedule;

// Build the schedule of a 16-, 24- or 32-byte key; any other length gives FALSE with
// ERROR_INVALID_PARAMETER and builds nothing.
BOOL AesSetEncryptKey(AesKeySchedule *schedule, const BYTE *key, INT32 keyBytes);
BOOL AesSetDecryptKey(AesKeySchedule *schedule, const BYTE *key, INT32 keyBytes);
void AesEncryptBlock(const AesKeySchedule *schedule, const BYTE in[AES_BLOCK_SIZE],
                     BYTE out[AES_BLOCK_SIZE]);
void AesDecryptBlock(const AesKeySchedule *schedule, const BYTE in[AES_BLOCK_SIZE],
                     BYTE out[AES_BLOCK_SIZE]);

// CBC over the whole blocks of data[0..length) in place; iv becomes the last cipher block.
void AesCbcEncryptBlocks(const AesKeySchedule *schedule, BYTE iv[AES_BLOCK_SIZE], BYTE *data,
                         INT32 length);
void AesCbcDecryptBlocks(const AesKeySchedule *schedule, BYTE iv[AES_BLOCK_SIZE], BYTE *data,
                         INT32 length);

// Enciphers data[0..length) in place with AES-256-CBC under the key text (SHA-256 of bytes 0-9
// is the key, the first 16 bytes of SHA-256 of bytes 10-19 the IV). Unless noPadding, appends
// 1 to 16 bytes to a whole number of blocks, each holding the count added minus one; a tail
// shorter than a block (only with noPadding) stays clear. *outLength = the enciphered length,
// which must fit in capacity.
// FALSE with ERROR_INVALID_PARAMETER (null pointer, negative length; *outLength untouched) or
// ERROR_INSUFFICIENT_BUFFER (data untouched).
BOOL AesCbcEncipher(BYTE *data, INT32 length, INT32 capacity, BOOL noPadding,
                    const BYTE keyText[AES_KEY_TEXT_LEN], INT32 *outLength);
// Deciphers data[0..length) in place, removes the padding and clears it: *outLength = the clear
// length. FALSE with ERROR_INVALID_PARAMETER (null pointer; *outLength untouched) or
// ERROR_INVALID_DATA with *outLength = 0: a length that is not a whole number of blocks (data
// untouched), or padding that is not valid, as with a wrong key or damaged bytes (data cleared).
BOOL AesCbcDecipher(BYTE *data, INT32 length, const BYTE keyText[AES_KEY_TEXT_LEN],
                    INT32 *outLength);

// The key and IV a key text stands for, with both schedules: made once, it serves any number of
// texts enciphered or deciphered under that key text (a record of many enciphered slots derives
// its key once instead of per slot). Wipe it with CryptoWipe when done.
typedef struct AesCbcKey {
    AesKeySchedule encrypt, decrypt;
    BYTE iv[AES_BLOCK_SIZE];
} AesCbcKey;

void AesCbcPrepareKey(const BYTE keyText[AES_KEY_TEXT_LEN], AesCbcKey *key);
// As AesCbcEncipher and AesCbcDecipher, under a prepared key.
BOOL AesCbcEncipherWith(const AesCbcKey *key, BYTE *data, INT32 length, INT32 capacity,
                        BOOL noPadding, INT32 *outLength);
BOOL AesCbcDecipherWith(const AesCbcKey *key, BYTE *data, INT32 length, INT32 *outLength);

// As AesCbcEncipher/AesCbcDecipher with the key text chosen by key id: key id 0 takes the
// caller's key text (20 readable bytes), any other the AES key text table's row for
// (keyId, modelId). A null key text fails even when the table supplies the text. Also
// ERROR_NOT_SUPPORTED when the table is needed and not set.
BOOL AesEncipher(BYTE *data, INT32 length, INT32 capacity, BOOL noPadding, const BYTE *keyText,
                 INT32 *outLength, INT32 keyId, INT32 modelId);
BOOL AesDecipher(BYTE *data, INT32 length, const BYTE *keyText, INT32 *outLength, INT32 keyId,
                 INT32 modelId);
// The prepared key of the key text AesEncipher and AesDecipher would use; the same failures.
BOOL AesPrepareKey(const BYTE *keyText, INT32 keyId, INT32 modelId, AesCbcKey *key);
