// AES as FIPS 197 defines it (rounds by column tables; decryption in the equivalent inverse
// form), CBC mode over whole blocks, and the key text derivation and padding of the cipher
// library.
#include "crypto_aes.h"

#include <stdint.h>
#include <string.h>

#include "crypto_sha256.h"
#include "crypto_wipe.h"

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1 (FIPS 197 section 4.2).
static constexpr BYTE XTime(BYTE x)
{
    return (BYTE)((x << 1) ^ ((x & 0x80) ? 0x1B : 0));
}

static constexpr BYTE GfMul(BYTE a, BYTE b)
{
    BYTE r = 0;
    while (b) {
        if (b & 1)
            r ^= a;
        a = XTime(a);
        b >>= 1;
    }
    return r;
}

static constexpr BYTE Rotl8(BYTE x, int n)
{
    return (BYTE)((x << n) | (x >> (8 - n)));
}

struct AesSBoxes {
    BYTE forward[256];
    BYTE inverse[256];
};

// FIPS 197 section 5.1.1: the multiplicative inverse (x^254; 0 maps to 0) followed by the
// affine transformation with the constant 0x63.
static constexpr AesSBoxes BuildSBoxes()
{
    AesSBoxes t{};
    for (int x = 0; x < 256; x++) {
        BYTE inv = 1, sq = (BYTE)x;
        for (int e = 254; e; e >>= 1) {
            if (e & 1)
                inv = GfMul(inv, sq);
            sq = GfMul(sq, sq);
        }
        if (x == 0)
            inv = 0;
        BYTE s = (BYTE)(inv ^ Rotl8(inv, 1) ^ Rotl8(inv, 2) ^ Rotl8(inv, 3) ^ Rotl8(inv, 4) ^ 0x63);
        t.forward[x] = s;
        t.inverse[s] = (BYTE)x;
    }
    return t;
}

static constexpr AesSBoxes kSBoxes = BuildSBoxes();
static_assert(kSBoxes.forward[0x00] == 0x63 && kSBoxes.forward[0x53] == 0xED,
              "S-box values of FIPS 197 section 5.1.1");

// Products with the constants of MixColumns and its inverse, made once at compile time: a
// lookup instead of a multiplication loop per byte (the cipher runs for every stored text).
struct AesMulTables {
    BYTE by[4][256];   // times {02}, {03}, {01}, {01}; or {0e}, {0b}, {0d}, {09}
};

static constexpr AesMulTables BuildMulTables(const BYTE (&m)[4])
{
    AesMulTables t{};
    for (int k = 0; k < 4; k++)
        for (int x = 0; x < 256; x++)
            t.by[k][x] = GfMul((BYTE)x, m[k]);
    return t;
}

static constexpr BYTE kForwardCoefficients[4] = {0x02, 0x03, 0x01, 0x01};
static constexpr BYTE kInverseCoefficients[4] = {0x0E, 0x0B, 0x0D, 0x09};
static constexpr AesMulTables kForwardMul = BuildMulTables(kForwardCoefficients);
static constexpr AesMulTables kInverseMul = BuildMulTables(kInverseCoefficients);
static_assert(kForwardMul.by[0][0x57] == 0xAE && kForwardMul.by[1][0x57] == 0xF9 && kInverseMul.by[0][0x57] == 0x67,
              "products of FIPS 197 section 4.2");

// Each column times a fixed polynomial: {03}x^3 + {01}x^2 + {01}x + {02}, or for the inverse
// {0b}x^3 + {0d}x^2 + {09}x + {0e} (FIPS 197 sections 5.1.3 and 5.3.3).
static void MixColumns(BYTE s[16], BOOL inverse)
{
    const BYTE(&m0)[256] = (inverse ? kInverseMul : kForwardMul).by[0];
    const BYTE(&m1)[256] = (inverse ? kInverseMul : kForwardMul).by[1];
    const BYTE(&m2)[256] = (inverse ? kInverseMul : kForwardMul).by[2];
    const BYTE(&m3)[256] = (inverse ? kInverseMul : kForwardMul).by[3];
    for (BYTE *col = s; col < s + 16; col += 4) {
        const BYTE a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = m0[a0] ^ m1[a1] ^ m2[a2] ^ m3[a3];
        col[1] = m0[a1] ^ m1[a2] ^ m2[a3] ^ m3[a0];
        col[2] = m0[a2] ^ m1[a3] ^ m2[a0] ^ m3[a1];
        col[3] = m0[a3] ^ m1[a0] ^ m2[a1] ^ m3[a2];
    }
}

// A round's SubBytes and MixColumns (or their inverses) as four tables of columns: entry x of
// table r is what a byte x in row r adds to its output column, S-box applied and multiplied by
// the column polynomial's coefficients, row k of the column in bits 8k-8k+7. A round is then
// sixteen lookups, with ShiftRows in the choice of input columns.
struct AesRoundTables {
    uint32_t row[4][256];
};

// m: what row 0 of a column adds to rows 0-3 of its output; row r adds m rotated by r.
static constexpr AesRoundTables BuildRoundTables(const BYTE (&box)[256], const BYTE (&m)[4])
{
    AesRoundTables t{};
    for (int r = 0; r < 4; r++)
        for (int x = 0; x < 256; x++)
            for (int k = 0; k < 4; k++)
                t.row[r][x] |= (uint32_t)GfMul(box[x], m[(k - r + 4) % 4]) << (8 * k);
    return t;
}

static constexpr BYTE kForwardColumn[4] = {0x02, 0x01, 0x01, 0x03};
static constexpr BYTE kInverseColumn[4] = {0x0E, 0x09, 0x0D, 0x0B};
static constexpr AesRoundTables kForwardRound = BuildRoundTables(kSBoxes.forward, kForwardColumn);
static constexpr AesRoundTables kInverseRound = BuildRoundTables(kSBoxes.inverse, kInverseColumn);
static_assert(kForwardRound.row[0][0x00] == 0xA56363C6u && kInverseRound.row[0][0x00] == 0x50A7F451u,
              "round tables of S-box value 0x63 and inverse S-box value 0x52");

// FIPS 197 section 5.2.
static BOOL ExpandKey(AesKeySchedule *schedule, const BYTE *key, INT32 keyBytes)
{
    if (!schedule || !key || (keyBytes != 16 && keyBytes != 24 && keyBytes != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int nk = keyBytes / 4;
    int rounds = nk + 6;
    BYTE *w = &schedule->roundKeys[0][0];   // 4 * (rounds + 1) words of 4 bytes
    memcpy(w, key, keyBytes);
    BYTE rcon = 0x01;
    for (int i = nk; i < 4 * (rounds + 1); i++) {
        BYTE t[4];
        memcpy(t, w + 4 * (i - 1), 4);
        if (i % nk == 0) {
            BYTE first = t[0];
            t[0] = kSBoxes.forward[t[1]] ^ rcon;
            t[1] = kSBoxes.forward[t[2]];
            t[2] = kSBoxes.forward[t[3]];
            t[3] = kSBoxes.forward[first];
            rcon = XTime(rcon);
        } else if (nk > 6 && i % nk == 4) {
            for (int j = 0; j < 4; j++)
                t[j] = kSBoxes.forward[t[j]];
        }
        for (int j = 0; j < 4; j++)
            w[4 * i + j] = w[4 * (i - nk) + j] ^ t[j];
    }
    schedule->rounds = rounds;
    return TRUE;
}

BOOL AesSetEncryptKey(AesKeySchedule *schedule, const BYTE *key, INT32 keyBytes)
{
    return ExpandKey(schedule, key, keyBytes);
}

// The equivalent inverse cipher (FIPS 197 section 5.3.5): round keys in reverse order, the
// inner ones put through InvMixColumns.
BOOL AesSetDecryptKey(AesKeySchedule *schedule, const BYTE *key, INT32 keyBytes)
{
    AesKeySchedule forward;
    if (!ExpandKey(&forward, key, keyBytes))
        return FALSE;
    int rounds = forward.rounds;
    for (int r = 0; r <= rounds; r++) {
        memcpy(schedule->roundKeys[r], forward.roundKeys[rounds - r], AES_BLOCK_SIZE);
        if (r > 0 && r < rounds)
            MixColumns(schedule->roundKeys[r], TRUE);
    }
    schedule->rounds = rounds;
    CryptoWipe(&forward, sizeof(forward));
    return TRUE;
}

// The block's bytes column by column: byte 4 * c + r is row r of column c, a column one word.
static uint32_t LoadColumn(const BYTE *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static void StoreColumn(BYTE *p, uint32_t w)
{
    p[0] = (BYTE)w;
    p[1] = (BYTE)(w >> 8);
    p[2] = (BYTE)(w >> 16);
    p[3] = (BYTE)(w >> 24);
}

// An output column of a middle round: row r from input column cr. The rows are taken as plain
// pointers: every index is a byte, and a checked build need not test each lookup.
static uint32_t RoundColumn(const AesRoundTables &t, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t key)
{
    const uint32_t *r0 = t.row[0], *r1 = t.row[1], *r2 = t.row[2], *r3 = t.row[3];
    return r0[c0 & 0xFF] ^ r1[(c1 >> 8) & 0xFF] ^ r2[(c2 >> 16) & 0xFF] ^ r3[c3 >> 24] ^ key;
}

// An output column of the last round: S-box only.
static uint32_t LastColumn(const BYTE box[256], uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t key)
{
    return ((uint32_t)box[c0 & 0xFF] | (uint32_t)box[(c1 >> 8) & 0xFF] << 8 | (uint32_t)box[(c2 >> 16) & 0xFF] << 16 |
            (uint32_t)box[c3 >> 24] << 24) ^
           key;
}

// The cipher, or with inverse the equivalent inverse cipher: both run the same steps, the
// inverse ones with the inverse tables and the decryption schedule. ShiftRows takes row r of
// output column c from input column c + r (c - r for the inverse).
static void CipherRounds(const AesKeySchedule *schedule, const BYTE in[AES_BLOCK_SIZE],
                         BYTE out[AES_BLOCK_SIZE], BOOL inverse)
{
    const AesRoundTables &t = inverse ? kInverseRound : kForwardRound;
    const BYTE *box = inverse ? kSBoxes.inverse : kSBoxes.forward;
    const BYTE *k = schedule->roundKeys[0];
    uint32_t w0 = LoadColumn(in) ^ LoadColumn(k), w1 = LoadColumn(in + 4) ^ LoadColumn(k + 4);
    uint32_t w2 = LoadColumn(in + 8) ^ LoadColumn(k + 8), w3 = LoadColumn(in + 12) ^ LoadColumn(k + 12);
    for (int r = 1; r < schedule->rounds; r++) {
        k = schedule->roundKeys[r];
        uint32_t n0, n1, n2, n3;
        if (inverse) {
            n0 = RoundColumn(t, w0, w3, w2, w1, LoadColumn(k));
            n1 = RoundColumn(t, w1, w0, w3, w2, LoadColumn(k + 4));
            n2 = RoundColumn(t, w2, w1, w0, w3, LoadColumn(k + 8));
            n3 = RoundColumn(t, w3, w2, w1, w0, LoadColumn(k + 12));
        } else {
            n0 = RoundColumn(t, w0, w1, w2, w3, LoadColumn(k));
            n1 = RoundColumn(t, w1, w2, w3, w0, LoadColumn(k + 4));
            n2 = RoundColumn(t, w2, w3, w0, w1, LoadColumn(k + 8));
            n3 = RoundColumn(t, w3, w0, w1, w2, LoadColumn(k + 12));
        }
        w0 = n0, w1 = n1, w2 = n2, w3 = n3;
    }
    k = schedule->roundKeys[schedule->rounds];
    if (inverse) {
        StoreColumn(out, LastColumn(box, w0, w3, w2, w1, LoadColumn(k)));
        StoreColumn(out + 4, LastColumn(box, w1, w0, w3, w2, LoadColumn(k + 4)));
        StoreColumn(out + 8, LastColumn(box, w2, w1, w0, w3, LoadColumn(k + 8)));
        StoreColumn(out + 12, LastColumn(box, w3, w2, w1, w0, LoadColumn(k + 12)));
    } else {
        StoreColumn(out, LastColumn(box, w0, w1, w2, w3, LoadColumn(k)));
        StoreColumn(out + 4, LastColumn(box, w1, w2, w3, w0, LoadColumn(k + 4)));
        StoreColumn(out + 8, LastColumn(box, w2, w3, w0, w1, LoadColumn(k + 8)));
        StoreColumn(out + 12, LastColumn(box, w3, w0, w1, w2, LoadColumn(k + 12)));
    }
}

void AesEncryptBlock(const AesKeySchedule *schedule, const BYTE in[AES_BLOCK_SIZE],
                     BYTE out[AES_BLOCK_SIZE])
{
    CipherRounds(schedule, in, out, FALSE);
}

void AesDecryptBlock(const AesKeySchedule *schedule, const BYTE in[AES_BLOCK_SIZE],
                     BYTE out[AES_BLOCK_SIZE])
{
    CipherRounds(schedule, in, out, TRUE);
}

void AesCbcEncryptBlocks(const AesKeySchedule *schedule, BYTE iv[AES_BLOCK_SIZE], BYTE *data,
                         INT32 length)
{
    for (INT32 at = 0; at + AES_BLOCK_SIZE <= length; at += AES_BLOCK_SIZE) {
        for (int i = 0; i < AES_BLOCK_SIZE; i++)
            data[at + i] ^= iv[i];
        AesEncryptBlock(schedule, data + at, data + at);
        memcpy(iv, data + at, AES_BLOCK_SIZE);
    }
}

void AesCbcDecryptBlocks(const AesKeySchedule *schedule, BYTE iv[AES_BLOCK_SIZE], BYTE *data,
                         INT32 length)
{
    BYTE saved[AES_BLOCK_SIZE];
    for (INT32 at = 0; at + AES_BLOCK_SIZE <= length; at += AES_BLOCK_SIZE) {
        memcpy(saved, data + at, AES_BLOCK_SIZE);
        AesDecryptBlock(schedule, data + at, data + at);
        for (int i = 0; i < AES_BLOCK_SIZE; i++)
            data[at + i] ^= iv[i];
        memcpy(iv, saved, AES_BLOCK_SIZE);
    }
}

// The AES-256 key is SHA-256 of key-text bytes 0-9; the IV the first half of SHA-256 of 10-19.
static void DeriveKeyAndIv(const BYTE keyText[AES_KEY_TEXT_LEN], BYTE key[32],
                           BYTE iv[AES_BLOCK_SIZE])
{
    BYTE digest[SHA256_DIGEST_SIZE];
    Sha256(keyText, AES_KEY_TEXT_LEN / 2, key);
    Sha256(keyText + AES_KEY_TEXT_LEN / 2, AES_KEY_TEXT_LEN / 2, digest);
    memcpy(iv, digest, AES_BLOCK_SIZE);
    CryptoWipe(digest, sizeof(digest));
}

void AesCbcPrepareKey(const BYTE keyText[AES_KEY_TEXT_LEN], AesCbcKey *key)
{
    BYTE raw[32];
    DeriveKeyAndIv(keyText, raw, key->iv);
    AesSetEncryptKey(&key->encrypt, raw, sizeof(raw));
    AesSetDecryptKey(&key->decrypt, raw, sizeof(raw));
    CryptoWipe(raw, sizeof(raw));
}

BOOL AesCbcEncipherWith(const AesCbcKey *key, BYTE *data, INT32 length, INT32 capacity,
                        BOOL noPadding, INT32 *outLength)
{
    if (!key || !data || !outLength || length < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BOOL tooLong = !noPadding && length > INT32_MAX - AES_BLOCK_SIZE;
    INT32 total = noPadding || tooLong ? length : (length / AES_BLOCK_SIZE + 1) * AES_BLOCK_SIZE;
    if (tooLong || capacity < total) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    BYTE chain[AES_BLOCK_SIZE];
    memcpy(chain, key->iv, sizeof(chain));
    memset(data + length, total - length - 1, total - length);
    AesCbcEncryptBlocks(&key->encrypt, chain, data, total);
    CryptoWipe(chain, sizeof(chain));
    *outLength = total;
    return TRUE;
}

BOOL AesCbcDecipherWith(const AesCbcKey *key, BYTE *data, INT32 length, INT32 *outLength)
{
    if (!key || !data || !outLength) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *outLength = 0;
    if (length < AES_BLOCK_SIZE || length % AES_BLOCK_SIZE != 0) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    BYTE chain[AES_BLOCK_SIZE];
    memcpy(chain, key->iv, sizeof(chain));
    AesCbcDecryptBlocks(&key->decrypt, chain, data, length);
    CryptoWipe(chain, sizeof(chain));
    // Every padding byte holds the count added minus one; a wrong key or damaged bytes almost
    // never leave that pattern.
    BYTE last = data[length - 1];
    int added = last + 1;
    BOOL valid = added <= AES_BLOCK_SIZE;
    for (int i = 1; valid && i <= added; i++)
        valid = data[length - i] == last;
    if (!valid) {
        CryptoWipe(data, (SIZE_T)length);
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    memset(data + length - added, 0, added);
    *outLength = length - added;
    return TRUE;
}

BOOL AesCbcEncipher(BYTE *data, INT32 length, INT32 capacity, BOOL noPadding,
                    const BYTE keyText[AES_KEY_TEXT_LEN], INT32 *outLength)
{
    if (!data || !keyText || !outLength || length < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    AesCbcKey key;
    AesCbcPrepareKey(keyText, &key);
    BOOL ok = AesCbcEncipherWith(&key, data, length, capacity, noPadding, outLength);
    CryptoWipe(&key, sizeof(key));
    return ok;
}

BOOL AesCbcDecipher(BYTE *data, INT32 length, const BYTE keyText[AES_KEY_TEXT_LEN],
                    INT32 *outLength)
{
    if (!data || !keyText || !outLength) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *outLength = 0;
    if (length < AES_BLOCK_SIZE || length % AES_BLOCK_SIZE != 0) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    AesCbcKey key;
    AesCbcPrepareKey(keyText, &key);
    BOOL ok = AesCbcDecipherWith(&key, data, length, outLength);
    CryptoWipe(&key, sizeof(key));
    return ok;
}

// The key text a key id stands for: the table's (reordered) or the caller's.
static BOOL ChooseKeyText(const BYTE *keyText, INT32 keyId, INT32 modelId,
                          BYTE chosen[AES_KEY_TEXT_LEN])
{
    if (keyId != 0)
        return CryptoGetAesKeyText(keyId, modelId, chosen);
    memcpy(chosen, keyText, AES_KEY_TEXT_LEN);
    return TRUE;
}

BOOL AesEncipher(BYTE *data, INT32 length, INT32 capacity, BOOL noPadding, const BYTE *keyText,
                 INT32 *outLength, INT32 keyId, INT32 modelId)
{
    if (!data || !keyText || !outLength) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BYTE chosen[AES_KEY_TEXT_LEN];
    BOOL ok = ChooseKeyText(keyText, keyId, modelId, chosen) &&
              AesCbcEncipher(data, length, capacity, noPadding, chosen, outLength);
    CryptoWipe(chosen, sizeof(chosen));
    return ok;
}

BOOL AesDecipher(BYTE *data, INT32 length, const BYTE *keyText, INT32 *outLength, INT32 keyId,
                 INT32 modelId)
{
    if (!data || !keyText || !outLength) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BYTE chosen[AES_KEY_TEXT_LEN];
    *outLength = 0;
    BOOL ok = ChooseKeyText(keyText, keyId, modelId, chosen) &&
              AesCbcDecipher(data, length, chosen, outLength);
    CryptoWipe(chosen, sizeof(chosen));
    return ok;
}

BOOL AesPrepareKey(const BYTE *keyText, INT32 keyId, INT32 modelId, AesCbcKey *key)
{
    if (!keyText || !key) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BYTE chosen[AES_KEY_TEXT_LEN];
    BOOL ok = ChooseKeyText(keyText, keyId, modelId, chosen);
    if (ok)
        AesCbcPrepareKey(chosen, key);
    CryptoWipe(chosen, sizeof(chosen));
    return ok;
}
