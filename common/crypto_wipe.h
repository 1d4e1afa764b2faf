// Clearing of key material and clear texts that must not linger in memory after use.
#pragma once

#include <string.h>
#include <windows.h>

// Zero-fills n bytes in a way the compiler cannot drop as dead stores, at memset's speed (the job
// block of every print job is 32 KB).
inline void CryptoWipe(void *p, SIZE_T n)
{
#if defined(__GNUC__)
    memset(p, 0, n);
    // The empty statement may read any memory through p: the zeroes must be written before it.
    __asm__ __volatile__("" : : "r"(p) : "memory");
#else
    volatile BYTE *b = static_cast<volatile BYTE *>(p);
    while (n--)
        *b++ = 0;
#endif
}
