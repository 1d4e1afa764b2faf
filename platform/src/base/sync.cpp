// Slim locks and one-time initialisation: a pointer-sized word each, waited on with a futex.
#include <windows.h>
#include <climits>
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

void Wake(PVOID *word, int count)
{
    syscall(SYS_futex, (uint32_t *)word, FUTEX_WAKE_PRIVATE, count, NULL, NULL, 0);
}

// Lock states.
const uintptr_t kFree = 0, kHeld = 1, kHeldWaited = 2;

// One-time states; a done word keeps the function's context above its two low bits.
const uintptr_t kFresh = 0, kRunning = 1, kDone = 2, kStateBits = 3;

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
        Wake(&SRWLock->Ptr, 1);
}

BOOL WINAPI InitOnceExecuteOnce(PINIT_ONCE InitOnce, PINIT_ONCE_FN InitFn, PVOID Parameter, LPVOID *Context)
{
    uintptr_t *w = Word(&InitOnce->Ptr);
    for (;;) {
        uintptr_t state = __atomic_load_n(w, __ATOMIC_ACQUIRE);
        if ((state & kStateBits) == kDone) {
            if (Context)
                *Context = (PVOID)(state & ~kStateBits);
            return TRUE;
        }
        uintptr_t fresh = kFresh;
        if (state == kFresh &&
            __atomic_compare_exchange_n(w, &fresh, kRunning, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) {
            PVOID context = NULL;
            BOOL ok = InitFn(InitOnce, Parameter, &context);
            if (ok && ((uintptr_t)context & kStateBits)) {
                ok = FALSE;   // the low bits of a kept context are the state's
                SetLastError(ERROR_INVALID_PARAMETER);
            }
            __atomic_store_n(w, ok ? ((uintptr_t)context | kDone) : kFresh, __ATOMIC_RELEASE);
            Wake(&InitOnce->Ptr, INT_MAX);
            if (ok && Context)
                *Context = context;
            return ok;
        }
        if (state == kRunning)
            Wait(&InitOnce->Ptr, (uint32_t)kRunning);
    }
}
