// Marks memory a program keeps for reuse as out of bounds under AddressSanitizer, so that a use
// of it while it is parked is still reported as a use after free; nothing in other builds.
#pragma once

#include <stddef.h>

#if defined(__SANITIZE_ADDRESS__)
#define TQ_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TQ_ASAN 1
#endif
#endif

#ifdef TQ_ASAN
#include <sanitizer/asan_interface.h>
inline void AsanPoison(const void *p, size_t cb) { __asan_poison_memory_region(p, cb); }
inline void AsanUnpoison(const void *p, size_t cb) { __asan_unpoison_memory_region(p, cb); }
#else
inline void AsanPoison(const void *, size_t) {}
inline void AsanUnpoison(const void *, size_t) {}
#endif
