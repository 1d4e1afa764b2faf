// Global, Local and Heap memory.
#include <gtest/gtest.h>
#include <vector>
#include "test_support.h"

namespace {

TEST(MemoryTest, GlobalAllocZeroFillsAndLocks)
{
    for (UINT flags : {(UINT)GPTR, (UINT)GHND}) {
        SCOPED_TRACE(flags);
        HGLOBAL h = GlobalAlloc(flags, 10808);
        ASSERT_NE(nullptr, h);
        BYTE *p = (BYTE *)GlobalLock(h);
        ASSERT_NE(nullptr, p);
        for (int i = 0; i < 10808; i++)
            ASSERT_EQ(0, p[i]) << i;
        EXPECT_EQ(10808u, GlobalSize(h));
        if (flags == GPTR) {
            EXPECT_EQ((void *)h, (void *)p);
        }
        memset(p, 0xAB, 16);
        GlobalUnlock(h);
        h = GlobalReAlloc(h, 20000, GMEM_MOVEABLE | GMEM_ZEROINIT);
        ASSERT_NE(nullptr, h);
        p = (BYTE *)GlobalLock(h);
        EXPECT_EQ(0xAB, p[15]);
        EXPECT_EQ(0, p[19999]);
        GlobalUnlock(h);
        EXPECT_EQ(nullptr, GlobalFree(h));
    }
}

TEST(MemoryTest, ForgedAndFreedHandlesAreRefused)
{
    HLOCAL h = LocalAlloc(LPTR, 8);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(nullptr, LocalFree(h));
    SetLastError(0xdeadbeef);
    EXPECT_EQ(h, LocalFree(h));   // a second free fails and hands the handle back
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    int local;
    EXPECT_EQ(nullptr, GlobalLock(&local));
    EXPECT_EQ(0u, GlobalSize(&local));
    EXPECT_EQ(nullptr, GlobalFree(NULL));
}

TEST(MemoryTest, FixedBlocksDoNotMoveUnlessAllowed)
{
    HGLOBAL h = GlobalAlloc(GMEM_FIXED, 16);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(nullptr, GlobalReAlloc(h, 1 << 20, 0));
    EXPECT_EQ((DWORD)ERROR_NOT_ENOUGH_MEMORY, GetLastError());
    HGLOBAL moved = GlobalReAlloc(h, 1 << 20, GMEM_MOVEABLE);
    ASSERT_NE(nullptr, moved);
    GlobalFree(moved);
}

TEST(MemoryTest, PrivateHeaps)
{
    HANDLE heap = HeapCreate(0, 0, 0);
    ASSERT_NE(nullptr, heap);
    BYTE *p = (BYTE *)HeapAlloc(heap, HEAP_ZERO_MEMORY, 60272);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0, p[60271]);
    EXPECT_EQ(60272u, HeapSize(heap, 0, p));
    p = (BYTE *)HeapReAlloc(heap, HEAP_ZERO_MEMORY, p, 70000);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0, p[69999]);
    HeapAlloc(heap, 0, 100);   // left for HeapDestroy to free
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(HeapFree(GetProcessHeap(), 0, p));   // not a block of that heap
    EXPECT_TRUE(HeapFree(heap, 0, p));
    EXPECT_TRUE(HeapDestroy(heap));
    EXPECT_EQ(nullptr, HeapAlloc(heap, 0, 1));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    EXPECT_FALSE(HeapDestroy(GetProcessHeap()));
}

// Many blocks of one heap, most freed or moved in between: each keeps its size, a freed or
// moved block is refused afterwards, an address inside a block is none, and HeapDestroy frees
// those left (the sanitizer build would report a leak or a double free).
TEST(MemoryTest, HeapOfManyBlocks)
{
    HANDLE heap = HeapCreate(0, 0, 0);
    ASSERT_NE(nullptr, heap);
    std::vector<BYTE *> blocks;
    for (SIZE_T i = 0; i < 5000; i++)
        blocks.push_back((BYTE *)HeapAlloc(heap, 0, 1 + i % 97));
    for (size_t i = 0; i < blocks.size(); i++) {
        if (i % 3 == 0) {
            ASSERT_TRUE(HeapFree(heap, 0, blocks[i]));
            SetLastError(0);
            EXPECT_FALSE(HeapFree(heap, 0, blocks[i]));
            EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
            blocks[i] = nullptr;
        } else if (i % 3 == 1) {
            BYTE *moved = (BYTE *)HeapReAlloc(heap, 0, blocks[i], 4000);
            ASSERT_NE(nullptr, moved);
            if (moved != blocks[i]) {
                EXPECT_EQ((SIZE_T)-1, HeapSize(heap, 0, blocks[i]));
            }
            blocks[i] = moved;
        }
    }
    for (size_t i = 0; i < blocks.size(); i++) {
        if (!blocks[i])
            continue;
        EXPECT_EQ(i % 3 == 1 ? 4000u : 1 + i % 97, HeapSize(heap, 0, blocks[i])) << i;
        EXPECT_EQ((SIZE_T)-1, HeapSize(heap, 0, blocks[i] + 1));
    }
    EXPECT_FALSE(HeapFree(heap, 0, (LPVOID)(ULONG_PTR)1));
    EXPECT_TRUE(HeapDestroy(heap));
}

// A heap that allocates and frees in waves, as a parser's lines come and go: the blocks freed
// in the middle of others never hide those behind them, whatever order they go in.
TEST(MemoryTest, HeapBlocksFreedInWavesLeaveTheOthersFound)
{
    HANDLE heap = HeapCreate(0, 0, 0);
    ASSERT_NE(nullptr, heap);
    std::vector<BYTE *> live;
    unsigned seed = 7;
    for (int wave = 0; wave < 40; wave++) {
        for (int i = 0; i < 300; i++)
            live.push_back((BYTE *)HeapAlloc(heap, 0, 1 + (live.size() % 61)));
        // Free about two of three, picked at random.
        for (size_t i = 0; i < live.size();) {
            seed = seed * 1103515245u + 12345u;
            if ((seed >> 16) % 3) {
                ASSERT_TRUE(HeapFree(heap, 0, live[i]));
                live[i] = live.back();
                live.pop_back();
            } else {
                i++;
            }
        }
        for (BYTE *p : live)
            ASSERT_NE((SIZE_T)-1, HeapSize(heap, 0, p)) << "wave " << wave;
    }
    EXPECT_TRUE(HeapDestroy(heap));
}

}  // namespace
