// The device state's set-up and tear-down: its device description, the stages of its life
// (enable, disable, surface enable and disable), and what it tells the graphics engine.
#pragma once

#include <windows.h>
#include <winddi.h>
#include "device/pdev.h"

// SetPdevStage stages.
#define PDEV_STAGE_ENABLE 1
#define PDEV_STAGE_DISABLE 2
#define PDEV_STAGE_SURFACE_ENABLED 5
#define PDEV_STAGE_SURFACE_DISABLED 6

// Records the engine is given, at most these many bytes of each.
#define GDIINFO_REPORTED_SIZE 320
#define DEVINFO_REPORTED_SIZE 312

// Compression choices (PdevImageOptions::nCompression).
#define PDEV_COMPRESS_UNKNOWN (-1)
#define PDEV_COMPRESS_NONE 0
#define PDEV_COMPRESS_RLE 1
#define PDEV_COMPRESS_JPEG 2
#define PDEV_COMPRESS_DELTA_ROW 3

// The device part from the job's settings and the fixed device constants. Returns 1.
DWORD InitPdevDevicePart(PDEV* pdev, const DevModeWorkBlock* block);

// Names, printer handle, page geometry, default fonts, band direction and halftone defaults of
// a new record, then the font module and the default palette. FALSE (with the cause set) when the module or
// the palette cannot be had; what was taken stays in the record for FreePdevResources.
BOOL InitPdevDeviceSetup(PDEV* pdev, LPCWSTR printerName, LPCWSTR portName, HANDLE hPrinter);

// Stage work on the record (PDEV_STAGE_*). Returns 1; 0 (ERROR_INVALID_DATA) when the enable
// stage finds the PJL command data file damaged.
DWORD SetPdevStage(PDEV* pdev, const DevModeWorkBlock* block, DWORD stage);

// Gives back everything a record holds (tables, caches, surface, palette, module) and the
// record itself; works on a record at any point of its set-up.
void FreePdevResources(PDEV* pdev);

// Clear `size` bytes of the caller's buffer and copy at most 320 (GDIINFO) or 312 (DEVINFO)
// bytes of the record built from the device state.
void FillGdiInfo(void* buffer, ULONG size, PDEV* pdev);
void FillDevInfo(void* buffer, ULONG size, PDEV* pdev);

// The colour-setting command table of an open description file (null when the section is
// missing).
PjlCommandEntry* ReadColorSettingCommands(PddFile* file);
