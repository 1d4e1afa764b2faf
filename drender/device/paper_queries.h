// Paper, tray and finishing-size questions of the job layout and the job header, answered from
// the process model and a settings record. Nothing here changes anything.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "paper_extent.h"

typedef PaperExtentRecord PaperExtentInfo;   // sizes, margins, dot margins, the entry's last words

#define PRINTER_NAME_ROOM 260

// 15 or 17 for a paper and the orientation as printed (turned once under combination).
INT GetPrintedAutoBindingPosition(INT32 paper, INT orientation, const OEMDEV *oem);
// TRUE when the output paper of (paper, output code) takes a print position.
BOOL IsPrintPositionPaper(INT32 paper, INT32 outCode);

// Media of a tray (0x7FFF: the record's own tray); 0 for a tray the record does not list.
SHORT GetTrayPaperWeight(INT32 trayId, const OEMDEV *oem);
SHORT GetTrayPaperColor(INT32 trayId, const OEMDEV *oem);
BYTE GetTrayPrePunched(INT32 trayId, const OEMDEV *oem);
// The current tray's media type as its position in the model's media-type list.
BOOL GetTrayMediaTypeIndex(const OEMDEV *oem, WORD *index);

// PRINTER_INFO_1 pName, at most 259 characters, terminated.
BOOL GetPrinterName(HANDLE hPrinter, LPWSTR name);

// Every output may be null and is cleared first; keyword and text point into the model.
BOOL GetPaperExtentInfo(INT32 code, BOOL output, const OEMDEV *oem, LPCSTR *keyword, SHORT *outCode,
                        PaperExtentInfo *info, LPCSTR *text);
BOOL GetFinishedPaperInfo(const OEMDEV *oem, LPCSTR *keyword, SHORT *outCode, PaperExtentInfo *info, LPCSTR *text);
BOOL GetOutPaperSizeMargins(const OEMDEV *oem, INT32 *width, INT32 *length, INT32 margins[4]);
BOOL GetOutPaperInfo(const OEMDEV *oem, LPCSTR *keyword, SHORT *outCode, PaperExtentInfo *info, LPCSTR *text);
BOOL IsOutputSizeAsPaper(const OEMDEV *oem);
