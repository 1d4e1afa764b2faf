// The private escapes the configuration library sends the renderer on a printer device context
// (ExtEscape). Both sides include this list, so a code means one thing on both.
#pragma once

#define ESC_READ_PDEV 0x10001
#define ESC_WATERMARK_DRAWING 0x20001
#define ESC_CLIP_OFF 0x20002
#define ESC_LAST_TAB 0x20004
#define ESC_PAGE_ORIGIN 0x20009
#define ESC_INTER_SHEET_LIST 0x2000A
#define ESC_TAB_IMAGE_WANTED 0x2000B
#define ESC_TAB_IMAGE_READY 0x2000C
#define ESC_TAB_MARK 0x2000D
#define ESC_FREE_INTER_SHEET_LIST 0x2000E
#define ESC_AUTH_CREDENTIALS 0x2000F
#define ESC_HAS_INTER_SHEET_LIST 0x20010
#define ESC_PAGE_DEFAULT_CTM 0x30002
#define ESC_CLIP_TO_PAGE 0x30003
#define ESC_TAB_RECORD_START 0x30004
#define ESC_TAB_RECORD_END 0x30005
#define ESC_TAB_SHEET 0x30006
#define ESC_JOB_IDENTIFIER 0x30007
#define ESC_CLEAR_PAGE_DRAWN 0x3000B
#define ESC_RESET_GSTATE_CACHE 0x3000C
#define ESC_REMOVE_FONTS 0x3000D
#define ESC_APPEND_TO_LAST_PAGE 0x3000E
#define ESC_DATE_TEXT 0x30011
#define ESC_FORM_FILE 0x40001
#define ESC_DISCARD_OUTPUT 0x40002
#define ESC_QUERY_DISCARD 0x40003
#define ESC_REPLACE_OEMDEV 0x40004
#define ESC_FORM_FILE_FAILED 0x40005   // u32 error: the form file cannot be made; the job's end fails
#define ESC_REPLACE_DEVICE_OPTION 0x40020
