// Paper codes of the settings record resolved against the model: the output paper actually
// used for a document paper and an output choice.
#pragma once

#include <windows.h>
#include "devmode.h"
#include "option_list.h"

#define PAPER_CODE_USER 256           // the user size
#define PAPER_CODE_OUT_SAME 356       // output codes: as the document paper (356 and 357)
#define PAPER_CODE_OUT_SAME2 357
#define PAPER_CODE_OUT_IMAGE 358      // output code: the document paper's image-size variant
#define PAPER_CODE_CUSTOM_FIRST 512   // custom papers 512 to 522
#define PAPER_CODE_CUSTOM_LAST 522
#define PAPER_CODE_FORM 0x1000        // spooler forms: 0x1000 | k

// User, custom and form codes unchanged; the image-size variant of a description paper, or 0
// when it has none or the code is unknown.
INT32 GetImageSizePaper(INT32 code);
// The output paper code in force for a document paper and an output choice.
INT32 ResolveOutPaperSize(INT32 paper, INT32 outPaper);
// A paper of the model's list in a settings record: its unprintable margins and, unless it is
// the user size (whose size is the user's), its size. TRUE when that changed the record.
BOOL SetListedPaperExtents(OEMDEV *oem, const PaperSizeEntry *paper);
