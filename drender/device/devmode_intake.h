// The job's settings for a new device state: the printer's stored default DEVMODE and device
// record (rebuilt when missing or damaged), merged with the application's DEVMODE.
#pragma once

#include <windows.h>
#include "devmode.h"

// FALSE when the rebuild through the printer-interface library failed as well, so that the
// built-in defaults had to stand in; the block is complete and stamped either way.
BOOL ReadPrinterDefaultDevmode(DevModeWorkBlock *block, HANDLE hPrinter, LPCWSTR printerName);
// The working block of a job; FALSE (ERROR_NOT_ENOUGH_MEMORY) when no scratch block can be had.
BOOL AssembleJobDevmode(DevModeWorkBlock *target, const DEVMODEW *app, HANDLE hPrinter, LPCWSTR printerName);
// The public fields that the application's dmFields name, merged into the block's OEMDEV.
void MergePublicDevmodeFields(DevModeWorkBlock *block, const DEVMODEW *app, LPCWSTR printerName);
// The public fields brought in line with OEMDEV (printerName may be null).
void RefreshPublicDevmodeFields(DevModeWorkBlock *block, LPCWSTR printerName);
// TRUE when dmDuplex changed.
BOOL UpdateDmDuplexFromSettings(DevModeWorkBlock *block);
// The built-in settings that stand in when no stored or rebuilt base is usable.
void FillBuiltInDevmode(DevModeWorkBlock *block);
// A resolution pair the model's list lacks replaced by the model's default entry (pair, code,
// bit depth and choice); TRUE when it was replaced.
BOOL KeepListedResolution(OEMDEV *oem);
// Every value of the record that no dialog offers (an id the model does not list, a choice the
// dialogs lack, a number outside its range) replaced by the model's default, copies kept within
// the model's range, and a listed paper's size and margins made the list's; the count of fields
// refused or made the list's.
// `hPrinter` (may be null) gives the printer's custom papers, forms and watermarks, which a record
// that chooses them by number or list position takes its sizes and its watermark from.
UINT KeepOfferedValues(OEMDEV *oem, HANDLE hPrinter);
