// What the user-interface library keeps for the process: its module handles, the device library's
// functions, the message tables and the version lines, filled at process attach (process_attach.h).
#pragma once

#include <windows.h>
#include "inter_sheet_list.h"
#include "message_table.h"
#include "model_info.h"
#include "pdd_reader.h"
#include "tq_export.h"

#define VERSION_LINE_UNITS 32
#define TAB_FONT_FACE_UNITS 32
#define CONSTRAINT_HEADER_BYTES 240
#define CONSTRAINT_VERSION_KEY_AT 48
#define CONSTRAINT_VERSION_KEY_BYTES 64
#define CONSTRAINT_VERSION_TEXT_AT 112
#define CONSTRAINT_VERSION_TEXT_BYTES 128

// The functions of the outside device library, bound by name; every entry may be null and every
// caller tests it before calling.
typedef FARPROC DevLibProc;
typedef struct DevLibProcTable {
    DevLibProc DrawPrinterView, MIB_IsAccessOK, MIB_IsModelOK, MIB_OptionRequest, MIB_MrkSupRequest,
        MIB_OverlayRequest, MIB_FreeOverlayInfo, MIB_ProfileRequest, MIB_FreeProfileInfo,
        GET_MrkSupItemList, DrawLogoImage, DrawLogoVersionTab, DDProc_DeviceCapabilities,
        DDProc_DlgProc, DDProc_FeatureNameItemTable, DDProc_FeatureNameValuePtr,
        DDProc_GetPrinterIPAddress, DDProc_OptionRequest, DDProc_InputTrayStatus,
        DDProc_IsEnableBdcLib, DDProc_IsCommunicateDevice, DDProc_GetPrinterStatus_USB,
        DDProc_DeletePrinterStatus_USB, DDProc_IsSupportModel_USB, DDProc_OptionRequest_USB,
        DDProc_InputTrayStatus_USB;
} DevLibProcTable;
#define DEVLIB_PROC_COUNT 26
static_assert(sizeof(DevLibProcTable) == DEVLIB_PROC_COUNT * sizeof(DevLibProc), "DevLibProcTable entries");
extern const LPCSTR kDevLibProcNames[DEVLIB_PROC_COUNT];

extern HINSTANCE g_hModule;           // this library
extern HINSTANCE g_hImgResInst;       // TQDRLAVR.DLL, null when it did not load
extern HINSTANCE g_hDlgResInst;       // TQDRLAVS.DLL, null when it did not load; never freed
extern HMODULE g_hDevLib;             // TQDRLAVD.DLL, null when absent
extern DevLibProcTable g_DevLibProcs;
extern HGLOBAL g_hMessageTables[MSGTBL_COUNT];
struct MediaTypeLists;
extern MediaTypeLists *g_pMediaTypeLists;

extern WCHAR Ver_Basic[VERSION_LINE_UNITS], Ver_UISetup[VERSION_LINE_UNITS], Ver_Localize[VERSION_LINE_UNITS];
extern WCHAR Ver_Command[VERSION_LINE_UNITS], Ver_Cst[VERSION_LINE_UNITS], Ver_driver[VERSION_LINE_UNITS];

// The tab-text face and tab paper that new per-page lists start with.
extern WCHAR g_DefaultTabFontFace[TAB_FONT_FACE_UNITS];
extern TabPaperInfo DefaultTabPaper;
// The 240-byte header of the constraint data (zero when the file is missing).
extern BYTE g_ConstraintHeader[CONSTRAINT_HEADER_BYTES];

void BindDeviceLibrary(HMODULE module);
void FreeDeviceLibrary(void);
void LoadVersionStrings(PddFile *file);
void LoadDriverVersion(HMODULE module);
void LoadCommandDataVersion(HMODULE module);
// The parts of the attach that touch only this room's state.
HMODULE LoadCompanionLibrary(HMODULE module, LPCWSTR name);   // a library beside this one; null when it cannot load
void FillMessageTables(PddFile *file);
void SetTabDefaults(const ModelInfo *model);   // the tab-text face by language, the tab paper of the default paper
void ResetStartupBuiltins(void);                 // the built-in values of what the data files may replace

// The image resource library kept since process attach.
extern "C" TQ_EXPORT HINSTANCE WINAPI GetImgResInst(void);
