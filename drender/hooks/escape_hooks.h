// The renderer's escapes: the codes the configuration library and applications send, and the
// helpers behind them (the settings-installation bridge, the credentials copy).
#pragma once

#include <windows.h>
#include "auth_credentials.h"
#include "auth_registry.h"   // CopyAuthCredentials
#include "devmode.h"
#include "private_escapes.h"

struct tagPDEV;

// Frees the inter-sheet list copy a device state holds (escape 0x2000A), if any.
void FreeHeldInterSheetList(struct tagPDEV* pdev);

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
