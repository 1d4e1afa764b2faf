// The renderer's escapes: the codes the configuration library and applications send, and the
// helpers behind them (the settings-installation bridge, the credentials copy).
#pragma once

#include <windows.h>
#include "auth_credentials.h"
#include "auth_registry.h"   // CopyAuthCredentials
#include "devmode.h"

struct tagPDEV;

// Frees the inter-sheet list copy a device state holds (escape 0x2000A), if any.
void FreeHeldInterSheetList(struct tagPDEV* pdev);

// Private escape codes of the configuration library.
#define ESC_READ_PDEV 0x10001
#define ESC_WATERMARK_DRAWING 0x20001
#define ESC_CLIP_OFF 0x20002
#define ESC_FLAG_20004 0x20004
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
#define ESC_REPLACE_DEVICE_OPTION 0x40020

// Application escapes of the settings installation.
#define ESC_SETTING_EXPORT 10000
#define ESC_SETTING_IMPORT 10001
#define ESC_PERSONAL_INFO_IMPORT 10002
#define ESC_DEFAULT_SETTING 10003
#define ESC_GET_ERROR_MSG 10004

// Input of 10000 to 10003: the ANSI file path at 0, the ANSI printer name at 4,096.
#define SETTINGS_INSTALL_INPUT_SIZE 8192
#define SETTINGS_INSTALL_NAME_OFFSET 4096

// The bridge to TQDRLAVU for 10000 to 10004 and QUERYESCSUPPORT of them (iEsc
// QUERYESCSUPPORT: queried is the asked code). The library is loaded and freed per call. 1/0.
ULONG CallSettingsInstaller(ULONG iEsc, ULONG queried, ULONG cjIn, const void* pvIn, ULONG cjOut, void* pvOut);
