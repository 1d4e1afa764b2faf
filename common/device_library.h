// The outside device library TQDRLAVD.DLL as the driver meets it: the records that cross into it
// (fixed layouts, packed, little-endian) and the types of its functions, bound by name.
#pragma once

#include <windows.h>
#include <stddef.h>
#include <string.h>

#define DEVICE_LIBRARY_NAME L"TQDRLAVD.DLL"
#define DEVICE_ADDRESS_BYTES 64      // an ANSI device address: 63 characters and a terminator
#define DEVICE_KEYWORD_BYTES 32      // keywords and answer texts: 31 characters and a terminator
#define TRAY_ANSWER_COUNT 6          // paper size, then the further media attributes
#define CONSUMABLE_COUNT 12

// An answer or keyword field of the device read as at most 31 characters, whatever it left there.
inline void ReadDeviceAnswer(const char *field, char (&text)[DEVICE_KEYWORD_BYTES])
{
    memcpy(text, field, DEVICE_KEYWORD_BYTES - 1);
    text[DEVICE_KEYWORD_BYTES - 1] = 0;
}

#pragma pack(push, 1)

// One installable option asked of the device: its keyword in, the device's value keyword out.
typedef struct tagOptionRequestRecord {
    char szOption[DEVICE_KEYWORD_BYTES];
    char szAnswer[DEVICE_KEYWORD_BYTES];
} OptionRequestRecord;

// One input tray asked of the device: its keyword in, six media answer texts out.
typedef struct tagTrayStatusRecord {
    char szTray[DEVICE_KEYWORD_BYTES];
    char szAnswer[TRAY_ANSWER_COUNT][DEVICE_KEYWORD_BYTES];
    BYTE reserved224[4];
} TrayStatusRecord;

// What the printer view draws: the installed options and the output choices of the settings.
typedef struct tagPrinterViewRequest {
    BYTE mode;                       // 0 printer-property pages, 1 document pages
    UINT64 pDeviceOptionDefs;        // the process's installable option definitions
    UINT64 pDeviceOption;            // the sheet's installed options (DeviceOption)
    char szInputTray[DEVICE_KEYWORD_BYTES];   // mode 1 only
    DWORD bOutTray[12];              // output trays 258, 271, 272, 274, 276, 273, 275, 277-281
    DWORD bCenterStaple;
    DWORD bInserterTray1;            // "PITray1" (id 1001)
    DWORD bInserterTray2;            // "PITray2" (id 1002)
    DWORD bFoldMode3;
    DWORD bFoldMode5;
    DWORD bTrim;
} PrinterViewRequest;

// One consumable's level: name in, kind, value and bar colour out.
typedef struct tagConsumableRecord {
    char szName[DEVICE_KEYWORD_BYTES];   // "Consumable1" .. "Consumable12"
    INT32 nKind;                         // 0 not shown, 1 percentage, 2 status code, 3 no row
    INT32 nValue;
    DWORD crColor;
} ConsumableRecord;

// One row of the consumables list as the device names it; a kind outside 0-3 ends the array.
typedef struct tagMrkSupItem {
    char szKey[DEVICE_KEYWORD_BYTES];    // a display-string key
    INT32 nKind;
    INT32 nIndent;                       // non-zero: a sub-item
    BYTE reserved40[40];
} MrkSupItem;

// A colour profile stored on the device.
typedef struct tagDeviceProfileEntry {
    char szProfileName[128];
    char szFileName[128];
    char szLocation[DEVICE_KEYWORD_BYTES];   // a "Prof_Location" keyword
    DWORD dwValue;
} DeviceProfileEntry;

// The device's profile lists: RGB source, simulation and destination.
typedef struct tagDeviceProfileInfo {
    DWORD dwRgbCount;
    BYTE reserved4[4];
    UINT64 pRgb;
    DWORD dwSimCount;
    BYTE reserved20[4];
    UINT64 pSim;
    DWORD dwDestCount;
    BYTE reserved36[4];
    UINT64 pDest;
} DeviceProfileInfo;

// An overlay form stored on the device.
typedef struct tagDeviceOverlayEntry {
    char szFormName[128];
    char szFileName[128];
    char szLocation[DEVICE_KEYWORD_BYTES];   // an "OvlForm_Location" keyword
} DeviceOverlayEntry;

// The device's form list.
typedef struct tagDeviceOverlayInfo {
    DWORD dwCount;
    BYTE reserved4[4];
    UINT64 pEntries;
} DeviceOverlayInfo;

#pragma pack(pop)

static_assert(sizeof(OptionRequestRecord) == 64 && offsetof(OptionRequestRecord, szAnswer) == 32, "OptionRequestRecord");
static_assert(sizeof(TrayStatusRecord) == 228 && offsetof(TrayStatusRecord, szAnswer) == 32, "TrayStatusRecord");
static_assert(sizeof(PrinterViewRequest) == 121 && offsetof(PrinterViewRequest, pDeviceOption) == 9 &&
                  offsetof(PrinterViewRequest, szInputTray) == 17 && offsetof(PrinterViewRequest, bOutTray) == 49 &&
                  offsetof(PrinterViewRequest, bCenterStaple) == 97 && offsetof(PrinterViewRequest, bTrim) == 117,
              "PrinterViewRequest");
static_assert(sizeof(ConsumableRecord) == 44 && offsetof(ConsumableRecord, nValue) == 36, "ConsumableRecord");
static_assert(sizeof(MrkSupItem) == 80 && offsetof(MrkSupItem, nIndent) == 36, "MrkSupItem");
static_assert(sizeof(DeviceProfileEntry) == 292 && offsetof(DeviceProfileEntry, szLocation) == 256 &&
                  offsetof(DeviceProfileEntry, dwValue) == 288,
              "DeviceProfileEntry");
static_assert(sizeof(DeviceProfileInfo) == 48 && offsetof(DeviceProfileInfo, pSim) == 24 &&
                  offsetof(DeviceProfileInfo, dwDestCount) == 32 && offsetof(DeviceProfileInfo, pDest) == 40,
              "DeviceProfileInfo");
static_assert(sizeof(DeviceOverlayEntry) == 288, "DeviceOverlayEntry");
static_assert(sizeof(DeviceOverlayInfo) == 16 && offsetof(DeviceOverlayInfo, pEntries) == 8, "DeviceOverlayInfo");

// The functions of the library, as bound by name.
typedef BOOL(WINAPI *PFN_DDProc_GetPrinterIPAddress)(LPCWSTR printerName, void *deviceOption, LPSTR address,
                                                      DWORD cbAddress, INT32 *flag);
typedef BOOL(WINAPI *PFN_DDProc_IsEnableBdcLib)(void);
typedef BOOL(WINAPI *PFN_DDProc_IsCommunicateDevice)(LPCSTR address, INT32 *state);
typedef HANDLE(WINAPI *PFN_DDProc_GetPrinterStatus_USB)(HANDLE hPrinter);
typedef BOOL(WINAPI *PFN_DDProc_IsSupportModel_USB)(HANDLE hPrinter, HANDLE status);
typedef void(WINAPI *PFN_DDProc_DeletePrinterStatus_USB)(HANDLE status);
typedef BOOL(WINAPI *PFN_DDProc_OptionRequest)(LPCSTR address, DWORD count, OptionRequestRecord *records);
typedef BOOL(WINAPI *PFN_DDProc_OptionRequest_USB)(HANDLE hPrinter, HANDLE status, DWORD count,
                                                    OptionRequestRecord *records);
typedef BOOL(WINAPI *PFN_DDProc_InputTrayStatus)(LPCSTR address, DWORD count, TrayStatusRecord *records);
typedef BOOL(WINAPI *PFN_DDProc_InputTrayStatus_USB)(HANDLE hPrinter, HANDLE status, DWORD count,
                                                      TrayStatusRecord *records);
typedef LRESULT(WINAPI *PFN_DDProc_DlgProc)(DWORD id, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                            DWORD *handled);
typedef void(WINAPI *PFN_DrawLogoImage)(HDC hdc, HWND window, const RECT *rect, WORD kind);
typedef void(WINAPI *PFN_DrawLogoVersionTab)(HDC hdc, HWND window, INT x, INT y);
typedef void(WINAPI *PFN_DrawPrinterView)(HDC hdc, const RECT *rect, const PrinterViewRequest *request);
typedef BOOL(WINAPI *PFN_MIB_IsModelOK)(LPCSTR address);
typedef BOOL(WINAPI *PFN_MIB_IsAccessOK)(LPCSTR address);
typedef BOOL(WINAPI *PFN_MIB_OptionRequest)(LPCSTR address, DWORD count, OptionRequestRecord *records);
typedef BOOL(WINAPI *PFN_MIB_MrkSupRequest)(LPCSTR address, DWORD count, ConsumableRecord *records);
typedef const MrkSupItem *(WINAPI *PFN_GET_MrkSupItemList)(HWND dialog, const void *displayStrings);
typedef DeviceProfileInfo *(WINAPI *PFN_MIB_ProfileRequest)(LPCSTR address);
typedef void(WINAPI *PFN_MIB_FreeProfileInfo)(DeviceProfileInfo *info);
typedef DeviceOverlayInfo *(WINAPI *PFN_MIB_OverlayRequest)(LPCSTR address, DWORD kind);
typedef void(WINAPI *PFN_MIB_FreeOverlayInfo)(DeviceOverlayInfo *info);
typedef BOOL(WINAPI *PFN_DDProc_DeviceCapabilities)(const void *modelInfo, const void *optionDefs, const void *oemdev,
                                                    const void *deviceOption, WORD capability, void *output,
                                                    LONG *result);
typedef const void *(WINAPI *PFN_DDProc_FeatureNameItemTable)(LPCWSTR keyword);
typedef void *(WINAPI *PFN_DDProc_FeatureNameValuePtr)(LPCWSTR keyword, void *oemdev, void *deviceOption,
                                                       INT32 *valueKind);
