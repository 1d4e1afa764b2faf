// The lists of the media-type dialogs: paper sizes, orientations, media types, weights, colours
// and pre-punched kinds, each ended by an "unknown" entry whose text the data file supplies.
#pragma once

#include <windows.h>
#include "option_list.h"

// Six separate zero-filled arrays of 144-byte entries with 47-character names.
typedef struct MediaTypeLists {
    NamedOptionEntry *sizes;
    NamedOptionEntry *orientations;
    NamedOptionEntry *types;
    NamedOptionEntry *weights;
    NamedOptionEntry *colours;
    NamedOptionEntry *holes;
} MediaTypeLists;

// Built from the process's ModelInfo and the data file; null without a file or model, or
// when a block cannot be allocated (nothing is left allocated then).
MediaTypeLists *BuildMediaTypeLists(PddFile *file);
void FreeMediaTypeLists(MediaTypeLists *lists);
// The process's lists, built at attach.
extern MediaTypeLists *g_pMediaTypeLists;

// The display text of the first record of a chained section whose keyword equals `keyword`
// (any case), cut to 47 characters into a 48-unit buffer that is cleared first; TRUE when
// the text is not empty.
BOOL ReadChainedText(PddFile *file, LPCSTR section, LPCSTR keyword, LPWSTR text);
