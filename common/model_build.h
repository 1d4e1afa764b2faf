// The whole model descriptor of a deliverable: built from TQDRLAVD.ZPD in one call and freed
// with everything it owns in one call.
#pragma once

#include "model_info.h"
#include "pdd_reader.h"

// A new zero-filled ModelInfo with every descriptor section of the open file read into it;
// null (ERROR_NOT_ENOUGH_MEMORY) only when the record cannot be allocated. `readOptions` goes
// to ReadFeatureSettings. The caller stores the result in its process-wide pointer.
ModelInfo *PddBuildModelInfo(PddFile *file, DWORD readOptions = 0);

// The option lists, numeric ranges and tray texts of the file, read into `model` in the order
// the build reads them (the tray table before the tray sections). A null model reads nothing
// into a record but still takes the tray texts into the tray table.
void PddReadModelLists(PddFile *file, ModelInfo *model);

// Frees the record with its option lists and machine table; null does nothing. The caller
// clears its process-wide pointer afterwards.
void PddFreeModelInfo(ModelInfo *model);
