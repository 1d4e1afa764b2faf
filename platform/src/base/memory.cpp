// Global, Local and Heap memory. Every block is tracked, so a forged or freed pointer or
// handle is refused with ERROR_INVALID_HANDLE instead of corrupting memory.
#include <malloc.h>
#include <stdlib.h>
#include <string.h>
#include <stdint.h>
#include <mutex>
#include <vector>
#include "address_table.h"
#include "internal.h"

namespace {

// ---- Global/Local: fixed blocks are their data pointer; moveable ones a separate handle
// record that points at the data.
struct Block {
    SIZE_T size;
    bool moveable;
    UINT lockCount;
    void *data;
};

std::mutex g_memLock;
plat::AddressTable<Block *> g_byData;     // data pointer -> block
plat::AddressTable<Block *> g_byHandle;   // moveable handle -> block

// The handle of a moveable block is the address of its record.
HANDLE HandleOf(Block *b) { return b->moveable ? (HANDLE)b : (HANDLE)b->data; }

Block *FindBlock(HANDLE h)
{
    if (Block **m = g_byHandle.Find(h))
        return *m;
    Block **f = g_byData.Find(h);
    return f && !(*f)->moveable ? *f : nullptr;
}

HANDLE MemAlloc(UINT flags, SIZE_T bytes)
{
    // calloc leaves fresh pages of a large block as the kernel's zero pages: untouched, they
    // cost neither time nor memory.
    void *data = (flags & GMEM_ZEROINIT) ? calloc(1, bytes ? bytes : 1) : malloc(bytes ? bytes : 1);
    Block *b = data ? new (std::nothrow) Block{bytes, (flags & GMEM_MOVEABLE) != 0, 0, data} : nullptr;
    if (!b) {
        free(data);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    std::lock_guard<std::mutex> guard(g_memLock);
    g_byData.Add(data, b);
    if (b->moveable)
        g_byHandle.Add(b, b);
    return HandleOf(b);
}

HANDLE MemFree(HANDLE h)
{
    if (!h)
        return NULL;
    Block *b;
    {
        std::lock_guard<std::mutex> guard(g_memLock);
        b = FindBlock(h);
        if (!b) {
            SetLastError(ERROR_INVALID_HANDLE);
            return h;
        }
        g_byData.Remove(b->data);
        if (b->moveable)
            g_byHandle.Remove(b);
    }
    free(b->data);
    delete b;
    return NULL;
}

HANDLE MemReAlloc(HANDLE h, SIZE_T bytes, UINT flags)
{
    std::lock_guard<std::mutex> guard(g_memLock);
    Block *b = FindBlock(h);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    if (flags & GMEM_MODIFY) {   // only the attributes change; fixed blocks stay fixed here
        return h;
    }
    // A fixed block moves only when the caller allows it; a locked moveable block never does.
    bool mayMove = b->moveable ? b->lockCount == 0 : (flags & GMEM_MOVEABLE) != 0;
    if (!mayMove && bytes > b->size) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    void *data = b->data;
    if (bytes > b->size || mayMove) {
        data = realloc(b->data, bytes ? bytes : 1);
        if (!data) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return NULL;
        }
    }
    if ((flags & GMEM_ZEROINIT) && bytes > b->size)
        memset((BYTE *)data + b->size, 0, bytes - b->size);
    g_byData.Remove(b->data);
    b->data = data;
    b->size = bytes;
    g_byData.Add(data, b);
    return HandleOf(b);
}

LPVOID MemLock(HANDLE h)
{
    std::lock_guard<std::mutex> guard(g_memLock);
    Block *b = FindBlock(h);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    if (b->moveable)
        b->lockCount++;
    return b->data;
}

BOOL MemUnlock(HANDLE h)
{
    std::lock_guard<std::mutex> guard(g_memLock);
    Block *b = FindBlock(h);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!b->moveable || b->lockCount == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    b->lockCount--;
    if (b->lockCount == 0) {
        SetLastError(NO_ERROR);
        return FALSE;
    }
    return TRUE;
}

SIZE_T MemSize(HANDLE h)
{
    std::lock_guard<std::mutex> guard(g_memLock);
    Block *b = FindBlock(h);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return b->size;
}

}  // namespace

extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) { return MemAlloc(uFlags, dwBytes); }
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) { return MemReAlloc(hMem, dwBytes, uFlags); }
HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) { return MemFree(hMem); }
LPVOID WINAPI GlobalLock(HGLOBAL hMem) { return MemLock(hMem); }
BOOL WINAPI GlobalUnlock(HGLOBAL hMem) { return MemUnlock(hMem); }
SIZE_T WINAPI GlobalSize(HGLOBAL hMem) { return MemSize(hMem); }
HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes) { return MemAlloc(uFlags, uBytes); }
HLOCAL WINAPI LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags) { return MemReAlloc(hMem, uBytes, uFlags); }
HLOCAL WINAPI LocalFree(HLOCAL hMem) { return MemFree(hMem); }
LPVOID WINAPI LocalLock(HLOCAL hMem) { return MemLock(hMem); }
BOOL WINAPI LocalUnlock(HLOCAL hMem) { return MemUnlock(hMem); }
SIZE_T WINAPI LocalSize(HLOCAL hMem) { return MemSize(hMem); }

HGLOBAL WINAPI GlobalHandle(LPCVOID pMem)
{
    std::lock_guard<std::mutex> guard(g_memLock);
    Block **f = g_byData.Find(pMem);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    return HandleOf(*f);
}

}  // extern "C"

// ---- Heaps: each heap owns its blocks, so HeapDestroy frees whatever is left in it.
namespace {

// A process's heap keeps the memory it has taken from the system for its next blocks. The C
// library's allocator, under the heaps here, gives the top of its arena back on a free that
// leaves more than 128 KB there, and maps each block of 128 KB or more on its own: a program
// that frees a document's blocks or a list's array and then takes them again for the next one
// (an import, a job) would fault every page of them in anew each time.
const bool g_heapKeepsItsMemory = [] {
#ifdef M_TRIM_THRESHOLD
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
    return true;
}();

struct Heap : plat::HandleObject {
    std::mutex lock;
    plat::AddressTable<SIZE_T> blocks;
};

void DestroyHeap(plat::HandleObject *obj)
{
    Heap *heap = static_cast<Heap *>(obj);
    heap->blocks.ForEach([](const void *block) { free((void *)block); });
    delete heap;
}

Heap *ProcessHeap()
{
    static Heap *heap = [] {
        Heap *h = new Heap;
        h->kind = plat::HK_HEAP;
        h->destroy = nullptr;
        return h;
    }();
    return heap;
}

HANDLE ProcessHeapHandle()
{
    static HANDLE handle = plat::HandleAlloc(ProcessHeap());
    return handle;
}

Heap *GetHeap(HANDLE h)
{
    return static_cast<Heap *>(plat::HandleGet(h, plat::HK_HEAP));
}

}  // namespace

extern "C" {

HANDLE WINAPI HeapCreate(DWORD flOptions, SIZE_T dwInitialSize, SIZE_T dwMaximumSize)
{
    (void)flOptions;
    if (dwMaximumSize && dwInitialSize > dwMaximumSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    Heap *heap = new (std::nothrow) Heap;
    if (!heap) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    heap->kind = plat::HK_HEAP;
    heap->destroy = DestroyHeap;
    HANDLE h = plat::HandleAlloc(heap);
    if (!h)
        delete heap;
    return h;
}

BOOL WINAPI HeapDestroy(HANDLE hHeap)
{
    if (hHeap == ProcessHeapHandle()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return plat::HandleClose(hHeap, plat::HK_HEAP);
}

HANDLE WINAPI GetProcessHeap(void) { return ProcessHeapHandle(); }

LPVOID WINAPI HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes)
{
    Heap *heap = GetHeap(hHeap);
    if (!heap)
        return NULL;
    void *p = (dwFlags & HEAP_ZERO_MEMORY) ? calloc(1, dwBytes ? dwBytes : 1) : malloc(dwBytes ? dwBytes : 1);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    std::lock_guard<std::mutex> guard(heap->lock);
    heap->blocks.Add(p, dwBytes);
    return p;
}

LPVOID WINAPI HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, SIZE_T dwBytes)
{
    Heap *heap = GetHeap(hHeap);
    if (!heap)
        return NULL;
    std::lock_guard<std::mutex> guard(heap->lock);
    SIZE_T *recorded = heap->blocks.Find(lpMem);
    if (!recorded) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    SIZE_T old = *recorded;
    if ((dwFlags & HEAP_REALLOC_IN_PLACE_ONLY) && dwBytes > old) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    // The block leaves the table before realloc may free it, and comes back when it stays.
    heap->blocks.Remove(lpMem);
    void *p = realloc(lpMem, dwBytes ? dwBytes : 1);
    if (!p) {
        heap->blocks.Add(lpMem, old);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    if ((dwFlags & HEAP_ZERO_MEMORY) && dwBytes > old)
        memset((BYTE *)p + old, 0, dwBytes - old);
    heap->blocks.Add(p, dwBytes);
    return p;
}

BOOL WINAPI HeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem)
{
    (void)dwFlags;
    Heap *heap = GetHeap(hHeap);
    if (!heap)
        return FALSE;
    if (!lpMem)
        return TRUE;
    std::lock_guard<std::mutex> guard(heap->lock);
    if (!heap->blocks.Remove(lpMem)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    free(lpMem);
    return TRUE;
}

SIZE_T WINAPI HeapSize(HANDLE hHeap, DWORD dwFlags, LPCVOID lpMem)
{
    (void)dwFlags;
    Heap *heap = GetHeap(hHeap);
    if (!heap)
        return (SIZE_T)-1;
    std::lock_guard<std::mutex> guard(heap->lock);
    const SIZE_T *recorded = heap->blocks.Find(lpMem);
    if (!recorded) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return (SIZE_T)-1;
    }
    return *recorded;
}

}  // extern "C"
