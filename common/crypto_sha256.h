// SHA-256 (FIPS 180-2): a context for hashing in pieces and the one-shot Sha256.
#pragma once

#include <windows.h>

#define SHA256_DIGEST_SIZE 32
#define SHA256_BLOCK_SIZE 64

typedef struct Sha256Context {
    UINT32 state[8];                  // chaining words
    UINT64 bitCount;                  // message bits hashed so far
    BYTE block[SHA256_BLOCK_SIZE];    // bytes waiting for a whole block
    UINT32 fill;                      // bytes in block
} Sha256Context;

void Sha256Init(Sha256Context *ctx);
void Sha256Update(Sha256Context *ctx, const BYTE *data, SIZE_T length);
// Writes the digest and wipes the context.
void Sha256Final(Sha256Context *ctx, BYTE digest[SHA256_DIGEST_SIZE]);

// SHA-256 of `length` bytes into `digest`, or with a null digest into a process-wide static
// buffer. Returns the digest's address; null (ERROR_INVALID_PARAMETER) for a negative length
// or null data with a non-zero length.
BYTE *Sha256(const BYTE *data, INT32 length, BYTE *digest);

// The block function runs on the processor's SHA extensions where it has them (x86-64), else
// portable code; both are here so that tests compare them. `count` blocks of 64 bytes each.
bool Sha256HasShaExtensions();
void Sha256CompressPortable(UINT32 state[8], const BYTE *blocks, SIZE_T count);
void Sha256CompressShaExtensions(UINT32 state[8], const BYTE *blocks, SIZE_T count);
