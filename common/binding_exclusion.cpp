/*
 * Holds constant tables of what each binding position excludes, one row per staple or punch
 * keyword, and picks the part of a row that belongs to one position. Callers reach the rows
 * through BindingExclusionTable and hand one to BindingExclusionGroup with the position.
 */
#include "binding_exclusion.h"

namespace {

// The groups stand in the order 15, 16, 17. OneStapleLeftTop is excluded only at 16, where 4
// replaces it; a group with flag 0 excludes nothing, as in all of TwoStaplesCenter.
const BindingExclusionRow kStaple[BINDING_EXCLUSION_STAPLE_ROWS] = {
    {"OneStapleLeftTop", {{0, 0, 0, 0}, {1, 110, 4, 110}, {0, 0, 0, 0}}},
    {"OneStapleRightTop", {{1, 111, 3, 111}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    {"TwoStaplesLeft", {{0, 0, 0, 0}, {1, 112, 6, 112}, {1, 112, 7, 113}}},
    {"TwoStaplesRight", {{1, 113, 5, 114}, {0, 0, 0, 0}, {1, 113, 7, 113}}},
    {"TwoStaplesTop", {{1, 114, 5, 114}, {1, 114, 6, 112}, {0, 0, 0, 0}}},
    {"TwoStaplesCenter", {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
};

const BindingExclusionRow kPunch[BINDING_EXCLUSION_PUNCH_ROWS] = {
    {"TwoHolesLeft", {{0, 0, 0, 0}, {1, 112, 5, 121}, {1, 112, 6, 124}}},
    {"TwoHolesRight", {{1, 113, 4, 118}, {0, 0, 0, 0}, {1, 113, 6, 124}}},
    {"TwoHolesTop", {{1, 114, 4, 118}, {1, 114, 5, 121}, {0, 0, 0, 0}}},
    {"ThreeHolesLeft", {{0, 0, 0, 0}, {1, 112, 8, 122}, {1, 112, 9, 125}}},
    {"ThreeHolesRight", {{1, 113, 7, 119}, {0, 0, 0, 0}, {1, 113, 9, 125}}},
    {"ThreeHolesTop", {{1, 114, 7, 119}, {1, 114, 8, 122}, {0, 0, 0, 0}}},
    {"FourHolesLeft", {{0, 0, 0, 0}, {1, 112, 11, 123}, {1, 112, 12, 126}}},
    {"FourHolesRight", {{1, 113, 10, 120}, {0, 0, 0, 0}, {1, 113, 12, 126}}},
    {"FourHolesTop", {{1, 114, 10, 120}, {1, 114, 11, 123}, {0, 0, 0, 0}}},
};

}  // namespace

const BindingExclusionTables BindingExclusionTable = {kStaple, BINDING_EXCLUSION_STAPLE_ROWS, kPunch,
                                                      BINDING_EXCLUSION_PUNCH_ROWS};

const INT32 *BindingExclusionGroup(const BindingExclusionRow *row, INT32 binding)
{
    if (!row || binding < BINDING_POSITION_FIRST || binding > BINDING_POSITION_LAST)
        return NULL;
    // Position 16 gives index 1. The result points into the row and is not a copy.
    return row->groups[binding - BINDING_POSITION_FIRST];
}
