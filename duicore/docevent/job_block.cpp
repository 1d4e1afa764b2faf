#include "docevent/job_block.h"

#include <atomic>

#include "asan_poison.h"
#include "crypto_wipe.h"
#include "private_escapes.h"

namespace {

// Wiped blocks kept for the next step: a job reads the block at a dozen steps, and a fresh 32 KB
// block each time is a fresh page to fault in. A few slots serve the jobs of several printers at
// once; a block that finds them full is freed.
const int kParkedBlocks = 4;
std::atomic<BYTE*> g_Parked[kParkedBlocks];

BYTE* TakeParkedBlock()
{
    for (std::atomic<BYTE*>& slot : g_Parked) {
        BYTE* block = slot.exchange(nullptr);
        if (block) {
            AsanUnpoison(block, JOB_BLOCK_SIZE);
            return block;
        }
    }
    return (BYTE*)HeapAlloc(GetProcessHeap(), 0, JOB_BLOCK_SIZE);
}

void ParkBlock(BYTE* block)
{
    AsanPoison(block, JOB_BLOCK_SIZE);
    for (std::atomic<BYTE*>& slot : g_Parked) {
        BYTE* empty = nullptr;
        if (slot.compare_exchange_strong(empty, block))
            return;
    }
    AsanUnpoison(block, JOB_BLOCK_SIZE);
    HeapFree(GetProcessHeap(), 0, block);
}

}  // namespace

BYTE* ReadJobBlock(HDC hdc)
{
    // Not zero-filled: the renderer writes the whole block or the block is not given out.
    BYTE* block = TakeParkedBlock();
    if (!block)
        return nullptr;
    if (ExtEscape(hdc, ESC_READ_PDEV, 0, nullptr, JOB_BLOCK_SIZE, (LPSTR)block) <= 0) {
        FreeJobBlock(block);   // whatever a failed read left in it is wiped too
        SetLastError(ERROR_INVALID_FUNCTION);
        return nullptr;
    }
    return block;
}

// The copy holds the job's credentials and passwords: wiped before it is kept or given back.
void FreeJobBlock(BYTE* block)
{
    if (block) {
        CryptoWipe(block, JOB_BLOCK_SIZE);
        ParkBlock(block);
    }
}

void ReleaseJobBlocks(void)
{
    for (std::atomic<BYTE*>& slot : g_Parked) {
        BYTE* block = slot.exchange(nullptr);
        if (block) {
            AsanUnpoison(block, JOB_BLOCK_SIZE);
            HeapFree(GetProcessHeap(), 0, block);
        }
    }
}
