// BeginPage for one page's settings: the page's media resolved from the settings record and
// the model's lists, then the PCL XL writer.
#pragma once

#include "device/pdev.h"

// The keyword and paper id of the page's output paper: the job's settings with the page's
// applied. FALSE when the output paper is not found.
BOOL GetPageOutPaperKey(const PDEV* pdev, const PageSettings* pPage, LPCSTR* ppszKeyword, SHORT* pCode);

// One page start for the given settings; the device state's last-sent records decide what is
// sent again.
void XlBeginPage(PDEV* pdev, const PageSettings* pPage);
// The same for the job's current settings.
void XlBeginPageCurrent(PDEV* pdev);
