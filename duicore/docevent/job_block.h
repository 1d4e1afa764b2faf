// The renderer's per-device-context state as the document-event steps see it: a copy read with
// escape ESC_READ_PDEV at every step, wiped at the end of the step. Nothing of it is kept between
// events; the wiped buffers are reused.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "job_block_layout.h"

// A JOB_BLOCK_SIZE buffer (the process heap) filled by ESC_READ_PDEV on hdc, or null when the
// allocation or the escape failed (last error set). Free it with FreeJobBlock, which wipes it.
BYTE* ReadJobBlock(HDC hdc);
void FreeJobBlock(BYTE* block);
// Gives back the wiped buffers kept for reuse (process detach).
void ReleaseJobBlocks(void);

inline OEMDEV* JobBlockOemDev(BYTE* block) { return (OEMDEV*)(block + JOB_BLOCK_OEMDEV); }
inline DeviceOption* JobBlockDeviceOption(BYTE* block) { return (DeviceOption*)(block + JOB_BLOCK_DEVICE_OPTION); }
inline DWORD JobBlockU32(const BYTE* block, size_t offset)
{
    DWORD v;
    CopyMemory(&v, block + offset, sizeof v);
    return v;
}
inline WORD JobBlockU16(const BYTE* block, size_t offset)
{
    WORD v;
    CopyMemory(&v, block + offset, sizeof v);
    return v;
}
