// What the PCL XL drawing writers need of a device state, gathered for one writer call.
#pragma once

#include "device/pdev.h"

// The state's sink and graphics-state cache, and the job's flags that change what is drawn.
void PdevGraphics(PDEV* pdev, XlGraphics* pGfx);
