// Slim locks: a pointer-sized word, waited on with a futex.
#include <windows.h>
#include <cstdint>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The futex is the word's low half (the platform is little-endian); the states fit in it.
void Wait(PVOID *word, uint32_t expected)
{
    syscall(SYS_futex, (uint32_t *)word, FUTEX_WAIT_PRIVATE, expected, NULL, NULL, 0);
}

void Wake(PVOID *word)
{
    syscall(SYS_futex, (uint32_t *)word, FUTEX_WAKE_PRIVATE, 1, NULL, NULL, 0);
}

// Lock states.
const uintptr_t kFree = 0, kHeld = 1, kHeldWaited = 2;

uintptr_t *Word(PVOID *p) { return (uintptr_t *)p; }

}  // namespace

void WINAPI AcquireSRWLockExclusive(PSRWLOCK SRWLock)
{
    uintptr_t *w = Word(&SRWLock->Ptr);
    uintptr_t seen = kFree;
    if (__atomic_compare_exchange_n(w, &seen, kHeld, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED))
        return;
    // Contended: mark the lock waited for, so that its release wakes a waiter.
    if (seen != kHeldWaited)
        seen = __atomic_exchange_n(w, kHeldWaited, __ATOMIC_ACQUIRE);
    while (seen != kFree) {
        Wait(&SRWLock->Ptr, (uint32_t)kHeldWaited);
        seen = __atomic_exchange_n(w, kHeldWaited, __ATOMIC_ACQUIRE);
    }
}

void WINAPI ReleaseSRWLockExclusive(PSRWLOCK SRWLock)
{
    if (__atomic_exchange_n(Word(&SRWLock->Ptr), kFree, __ATOMIC_RELEASE) == kHeldWaited)
        Wake(&SRWLock->Ptr);
}
