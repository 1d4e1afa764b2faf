// Which staple and hole-punch positions each automatic binding position (15, 16, 17) excludes,
// with the position that replaces an excluded one there.
#pragma once

#include <stddef.h>
#include <windows.h>

#define BINDING_POSITION_FIRST 15
#define BINDING_POSITION_LAST 17
#define BINDING_EXCLUSION_STAPLE_ROWS 6
#define BINDING_EXCLUSION_PUNCH_ROWS 9

#pragma pack(push, 1)
// Per binding position: {excluded flag, code, replacement value, code}.
typedef struct BindingExclusionRow {
    char szKeyword[32];
    INT32 groups[3][4];
} BindingExclusionRow;
#pragma pack(pop)
static_assert(sizeof(BindingExclusionRow) == 80 && offsetof(BindingExclusionRow, groups) == 32,
              "BindingExclusionRow layout");

typedef struct BindingExclusionTables {
    const BindingExclusionRow *staple;
    DWORD stapleRows;
    const BindingExclusionRow *punch;
    DWORD punchRows;
} BindingExclusionTables;

extern const BindingExclusionTables BindingExclusionTable;

// The group of a binding position; null for positions other than 15 to 17.
const INT32 *BindingExclusionGroup(const BindingExclusionRow *row, INT32 binding);
