// The renderer's per-device-context state as the configuration library reads it through escape
// ESC_READ_PDEV: its size and the offsets of the fields read. The renderer pins its record to
// these; the configuration library reads nothing else of it.
#pragma once

#define JOB_BLOCK_SIZE 32856

#define JOB_BLOCK_OEMDEV 232            // OEMDEV_SIZE bytes: the job's settings record
#define JOB_BLOCK_DEVICE_OPTION 10956   // DEVICE_OPTION_SIZE bytes
#define JOB_BLOCK_START_DOC_JOB_ID 17216 // u32: spool job id of the last DrvStartDoc
#define JOB_BLOCK_PRINTABLE_CX 17324    // i32 device pixels
#define JOB_BLOCK_PRINTABLE_CY 17328    // i32 device pixels
#define JOB_BLOCK_PAGES_STARTED 18784   // u32
#define JOB_BLOCK_NUP_PAGE_COUNT 26424  // u16: pages placed since the current N-up run began
#define JOB_BLOCK_CAPTURING 26624       // u32: non-zero while output goes to a capture buffer
#define JOB_BLOCK_CAPTURED_PAGES 26672  // u32
#define JOB_BLOCK_SIDE_COUNT 26692      // u32: running count of page sides
#define JOB_BLOCK_OPEN_JOB_ID 26728     // u32: spool job id while a document is open, else 0
#define JOB_BLOCK_LAST_TAB 26736        // u32: last tab number sent with ESC_LAST_TAB
#define JOB_BLOCK_TAB_STREAM_WAITING 26756 // u32
#define JOB_BLOCK_FORM_WRITTEN 26816    // u32: 1 once the form file's body is written whole
#define JOB_BLOCK_FORM_FILE 26824       // 8 bytes: the form file handle; 0 or all ones when none
