#include "docevent/job_block.h"
#include "crypto_wipe.h"
#include "private_escapes.h"

BYTE* ReadJobBlock(HDC hdc)
{
    BYTE* block = (BYTE*)GlobalAlloc(GPTR, JOB_BLOCK_SIZE);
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
