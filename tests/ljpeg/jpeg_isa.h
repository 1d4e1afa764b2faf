// Runs a check once with each set of the encoder's inner loops that the processor runs (in
// the linked encoder; the loaded library chooses for itself), then goes back to the best.
#pragma once

#include "jpeg_kernels.h"

#include <gtest/gtest.h>

template <typename Check>
void ForEachIsa(Check check)
{
    for (INT isa = 0; isa < JPEG_ISA_next; isa++) {
        if (!JpegSetIsa((JpegIsa)isa))
            continue;
        SCOPED_TRACE(JpegIsaName((JpegIsa)isa));
        check();
    }
    JpegSetIsa(JpegBestIsa());
}
