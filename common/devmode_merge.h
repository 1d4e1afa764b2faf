// Keeping dependent settings consistent when a DEVMODE's public duplex request is merged into
// the settings record: binding positions for duplex and booklet, and dmDuplex from the record.
#pragma once

#include <windows.h>
#include "devmode.h"

#define DUPLEX_SIMPLEX_CODE 1          // nDuplex: one-sided
#define DUPLEX_TWO_SIDED_CODE 2        // two-sided
#define DUPLEX_BOOKLET_CODE 3          // booklet

// The public fields a DEVMODE names in its dmFields, taken into the settings record as the
// renderer's intake takes an application's (orientation, paper, media, copies, tray, duplex with
// its binding position, resolution): a value the model does not list changes nothing, copies are
// held to the model's maximum. `devOption`: the printer's device record, whose machine bounds a
// long user paper's width (null: not bounded here). The print command's options come in this way too.
void MergePublicFields(OEMDEV *oem, const DEVMODEW *dm, const DeviceOption *devOption);

// A DEVMODE's dmCopies as nCopies, held to 1 and the model's maximum.
void MergeCopiesRequest(OEMDEV *oem, const DEVMODEW *dm);
// A DEVMODE's dmDuplex as nDuplex with the binding position of its edge (booklet and adhesive
// binding keep theirs, one-sided turns them off).
void MergeDuplexRequest(OEMDEV *oem, const DEVMODEW *dm);

// Booklet or adhesive binding on a two-sided request: the automatic-family binding position
// for the incoming orientation. TRUE when nBinding changed.
BOOL MergeBookletBindingPos(OEMDEV *oem, const DEVMODEW *incoming);
// Two-sided on a model without binding positions: nDuplex 2 and, for automatic binding, the
// position that the incoming dmDuplex and orientation fix. TRUE when anything changed.
BOOL MergeDuplexFeedCode(OEMDEV *oem, const DEVMODEW *incoming);
// On a model with binding positions: the binding family of duplex request d (1, 2 or 3).
BOOL MergeDuplexBindingPos(OEMDEV *oem, INT d);
// dmDuplex from nDuplex (and bMusenToji) on a model without binding positions.
BOOL DmDuplexFromDoubleSides(DEVMODEW *dm, const OEMDEV *oem);
// dmDuplex from the record on the process's model, with or without binding positions. TRUE when
// it changed.
BOOL DmDuplexFromSettings(DEVMODEW *dm, const OEMDEV *oem);
