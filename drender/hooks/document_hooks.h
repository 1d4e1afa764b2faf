// The fixed sequences that begin and end a printer page, shared by the page hooks, the band
// hooks and the device-state reset.
#pragma once

#include "device/pdev.h"

void BeginPageSequence(PDEV* pdev);
void EndPageSequence(PDEV* pdev);
