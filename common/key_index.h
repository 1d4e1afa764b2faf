// The rows of a fixed table by their keys, without regard to case (as PddKeyEqual compares): made
// once from the table and only read after that, so that a key read from a file finds its rows
// with one comparison instead of a comparison with each row of the table.
#pragma once

#include <stddef.h>
#include <windows.h>
#include "pdd_reader.h"

template <size_t N>
class KeyIndex {
public:
    static constexpr WORD kNone = 0xFFFF;

    // `rows` is a table of records with a `key` (an ASCII text) that outlives the index.
    template <class Row>
    explicit KeyIndex(const Row (&rows)[N]) : keys_(), next_(), slot_()
    {
        static_assert(N < kNone, "the table's rows fit in a WORD");
        for (size_t i = 0; i < N; i++)
            keys_[i] = rows[i].key;
        // From the last row up, so that each key's rows are chained in table order.
        for (size_t i = N; i-- > 0;) {
            WORD &slot = slot_[Place(keys_[i])];
            next_[i] = slot ? (WORD)(slot - 1) : kNone;
            slot = (WORD)(i + 1);
        }
    }

    // The first row whose key equals `key`, kNone when there is none; Next gives the following.
    WORD First(LPCSTR key) const
    {
        WORD slot = slot_[Place(key)];
        return slot ? (WORD)(slot - 1) : kNone;
    }
    WORD Next(WORD row) const { return next_[row]; }

private:
    // At most half the slots are taken, so a search ends soon at an empty one.
    static constexpr size_t Slots(size_t n) { return n <= 1 ? 2 : 2 * Slots((n + 1) / 2); }
    static constexpr size_t kSlots = Slots(2 * N);

    // The slot holding the first row of `key`, or the empty one where it would go.
    size_t Place(LPCSTR key) const
    {
        for (size_t i = PddKeyHash(key) & (kSlots - 1);; i = (i + 1) & (kSlots - 1))
            if (slot_[i] == 0 || PddKeyEqual(keys_[slot_[i] - 1], key))
                return i;
    }

    LPCSTR keys_[N];
    WORD next_[N];
    WORD slot_[kSlots];   // first row + 1, 0 empty
};
