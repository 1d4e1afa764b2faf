// The sets of colour adjustments the Color Adjust dialog's pages edit: one set for all objects of
// the page, or one each for text and photo objects; the figure object follows one of them.
#pragma once

#include <windows.h>
#include "devmode.h"

// Template ids of the pages, also their hint ids.
#define IDD_COLOR_ADJUST 146
#define IDD_CADJ_MATCH 147
#define IDD_CADJ_BALANCE 148
#define IDD_CADJ_OTHERS 149
#define IDD_CADJ_EACH_ETC 162

// nMatchSettings and the objects of the object list.
#define CADJ_ALL_OBJECTS 0
#define CADJ_PER_OBJECT 1
#define CADJ_OBJECT_TEXT 0
#define CADJ_OBJECT_PHOTO 1
#define CADJ_OBJECT_FIGURE 2

// The set of a mode and object: all objects in mode 0; text or photo in mode 1; none for the
// figure (it has no set of its own), other objects or other modes.
ColorAdjustBlock *ColorAdjSetFor(OEMDEV *oem, int matchSettings, int object);
// The set the pages edit now: by nMatchSettings and nMatchType.
ColorAdjustBlock *ColorAdjCurrentSet(OEMDEV *oem);
// The dialog shows the figure's own page in place of the tabs: per object, the figure chosen,
// on a model without ICC profiles.
BOOL IsColorAdjFigureMode(const OEMDEV *oem, BOOL iccProfiles);

// A value row's text as typed: an optional minus and at least one digit, within -9..+9. FALSE for
// anything else ("", "-", "12").
BOOL ParseColorAdjValue(LPCWSTR text, int *value);

// Default of a page: the page's fields of the set that the mode and the selected object choose
// (`selectedObject` -1 when none is selected), or for page 162 the figure's fields in per-object
// mode with an object other than text and photo selected, copied from the default record. TRUE
// when any byte changed.
BOOL CopyColorAdjDefaults(OEMDEV *oem, const OEMDEV *defaults, WORD page, int selectedObject);
