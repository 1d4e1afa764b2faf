#include "docevent/job_block.h"
#include "crypto_wipe.h"
#include "private_escapes.h"

BYTE* ReadJobBlock(HDC hdc)
{
    // Not zero-filled: the renderer writes the whole block or the block is not given out.
    BYTE* block = (BYTE*)GlobalAlloc(GMEM_FIXED, JOB_BLOCK_SIZE);
    if (!block)
        return nullptr;
    if (ExtEscape(hdc, ESC_READ_PDEV, 0, nullptr, JOB_BLOCK_SIZE, (LPSTR)block) <= 0) {
        GlobalFree(block);
        SetLastError(ERROR_INVALID_FUNCTION);
        return nullptr;
    }
    return block;
}

// The copy holds the job's credentials and passwords: wiped before it is given back.
void FreeJobBlock(BYTE* block)
{
    if (block) {
        CryptoWipe(block, JOB_BLOCK_SIZE);
        GlobalFree(block);
    }
}
