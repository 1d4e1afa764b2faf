// The renderer's process-wide model: loaded from TQDRLAVD.ZPD at process attach and shared by
// every device state under one reference count; and the small model queries of job control.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "model_info.h"
#include "pdd_reader.h"

// The module handle, kept at process attach; companion files are found beside it.
extern HINSTANCE g_hModule;
// 1 for the process attach plus 1 for every live device state; 0 while not loaded. Changed only
// with interlocked operations: device states come and go on several threads at once.
extern LONG volatile RendererModelRefCount;
// Paper code of the description's default input paper; -1 until a model was loaded.
extern SHORT DefaultInPaperCode;

// Index in the model's resolution list of the description's default resolution; 0 until a
// model was loaded or when the description names none.
extern INT32 DefaultResolutionIndex;

// Takes one reference, loading the model first when none is loaded. FALSE when TQDRLAVD.ZPD
// cannot be opened or the model or its device option list cannot be built.
BOOL LoadRendererModel();
// Gives one reference back; the last one frees the model and the device option list.
void ReleaseRendererModel();

// The default input paper's code from section "PaperSize": the record with that keyword, or
// the section's default record; DefaultInPaperCode keeps its value without the section.
void LoadDefaultInPaperCode(PddFile *file, LPCSTR keyword);

// Feature flags by index (low byte only): 0 BookletPrint, 1 ImageShiftPrint, 2 FCoverPrint,
// 3 BCoverPrint, 4 OHPPrint, 5 SeparatePageByDriver, 6 AccountTrackSetting,
// 7 MultiDepartmentMng, 8 SeparatePagePrint; any other index answers 1.
DWORD GetModelFeatureFlag(DWORD index);

BOOL IsDriverBooklet(const void *pdev);
BOOL IsNupOrDriverBooklet(const void *pdev);
BOOL IsDriverFrontCover(const void *pdev);
BOOL IsDriverBackCover(const void *pdev);

// The record's chosen value of an installable option, against the renderer's own list.
BOOL IsDevOptionValue(const DeviceOption *record, LPCSTR option, LPCSTR value);
