// Paper code resolution for the settings record.
#include "paper_geometry.h"

#include <string.h>

INT32 GetImageSizePaper(INT32 code)
{
    if ((code & PAPER_CODE_FORM) || (code >= PAPER_CODE_CUSTOM_FIRST && code <= PAPER_CODE_CUSTOM_LAST) ||
        code == PAPER_CODE_USER)
        return code;
    // The description papers carry no image-size variants yet: none has one.
    return 0;
}

INT32 ResolveOutPaperSize(INT32 paper, INT32 outPaper)
{
    if (outPaper == PAPER_CODE_OUT_SAME || outPaper == PAPER_CODE_OUT_SAME2)
        return paper;
    if (outPaper == PAPER_CODE_OUT_IMAGE) {
        INT32 image = GetImageSizePaper(paper);
        return image ? image : paper;
    }
    return outPaper;
}

BOOL SetListedPaperExtents(OEMDEV *oem, const PaperSizeEntry *paper)
{
    SHORT was[6];
    memcpy(was, &oem->sizPaper, sizeof oem->sizPaper);
    memcpy(was + 2, &oem->rcMargin, sizeof oem->rcMargin);
    if (paper->head.nId != PAPER_CODE_USER) {
        oem->sizPaper.cx = (SHORT)paper->nWidth;
        oem->sizPaper.cy = (SHORT)paper->nLength;
    }
    oem->rcMargin.left = (SHORT)paper->margins[0];
    oem->rcMargin.top = (SHORT)paper->margins[1];
    oem->rcMargin.right = (SHORT)paper->margins[2];
    oem->rcMargin.bottom = (SHORT)paper->margins[3];
    return memcmp(was, &oem->sizPaper, sizeof oem->sizPaper) != 0 ||
           memcmp(was + 2, &oem->rcMargin, sizeof oem->rcMargin) != 0;
}
