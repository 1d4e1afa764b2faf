// A table of live objects by address, for the stand-in's registries that tell a live object from
// a foreign or freed pointer. Not locked: its owner locks.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <vector>

namespace plat {

// Live objects by address and what is recorded of each (a heap block's size, a Global/Local
// block's record, a drawing object's kind): an open-addressed table in one array, so that an
// object costs no allocation of its own to record (with a node per object, recording a block
// cost more than the block). A removed object's slot is filled again from the ones behind it, so
// the table holds no markers of removed objects: it grows with the objects live at once only,
// and a heap that allocates and frees without end never rebuilds it.
template <typename Value>
class AddressTable {
public:
    // What is recorded for an object, or null when it is not one.
    Value *Find(const void *p)
    {
        Slot *slot = SlotOf(p);
        return slot ? &slot->value : nullptr;
    }
    // Records an object, or records it anew when the table has it already (a block released
    // behind the platform's back and handed out again).
    void Add(const void *p, Value value)
    {
        if ((live_ + 1) * 2 > slots_.size())
            Grow();
        size_t i = Home(p);
        for (; slots_[i].block; i = (i + 1) & Mask())
            if (slots_[i].block == p) {
                slots_[i].value = value;
                return;
            }
        slots_[i] = {p, value};
        live_++;
    }
    // False when p is not in the table.
    bool Remove(const void *p)
    {
        Slot *slot = SlotOf(p);
        if (!slot)
            return false;
        // The blocks up to the next empty slot that may stand in the hole (their home is not
        // between the hole and where they stand) move back into it, so that every walk from a
        // block's home still reaches the block before an empty slot.
        size_t hole = (size_t)(slot - slots_.data());
        for (size_t i = (hole + 1) & Mask(); slots_[i].block; i = (i + 1) & Mask()) {
            if (((i - Home(slots_[i].block)) & Mask()) >= ((i - hole) & Mask())) {
                slots_[hole] = slots_[i];
                hole = i;
            }
        }
        slots_[hole] = {nullptr, Value()};
        live_--;
        return true;
    }
    template <typename Fn> void ForEach(Fn fn)
    {
        for (const Slot &slot : slots_)
            if (slot.block)
                fn(slot.block);
    }

private:
    struct Slot {
        const void *block;   // null: empty
        Value value;
    };
    size_t Mask() const { return slots_.size() - 1; }
    // At most half the slots are ever used, so a walk from a block's home ends at an empty slot.
    Slot *SlotOf(const void *p)
    {
        if (slots_.empty() || !p)
            return nullptr;
        for (size_t i = Home(p);; i = (i + 1) & Mask()) {
            if (slots_[i].block == p)
                return &slots_[i];
            if (!slots_[i].block)
                return nullptr;
        }
    }
    // The top bits of the product: they depend on every bit of the address, so blocks of
    // allocator regions far apart spread as well as neighbours do.
    size_t Home(const void *p) const { return (size_t)((((uintptr_t)p >> 4) * 0x9E3779B97F4A7C15ull) >> shift_); }
    // Twice the room (at least 64 slots), the blocks placed again.
    void Grow()
    {
        std::vector<Slot> old;
        old.swap(slots_);
        size_t n = old.empty() ? 64 : old.size() * 2;
        while (n < (live_ + 1) * 4)
            n *= 2;
        slots_.assign(n, Slot{nullptr, Value()});
        shift_ = 64;
        for (size_t bits = n; bits > 1; bits >>= 1)
            shift_--;
        live_ = 0;
        for (const Slot &slot : old)
            if (slot.block)
                Add(slot.block, slot.value);
    }

    std::vector<Slot> slots_;
    unsigned shift_ = 64;   // 64 less the bits of a slot's index
    size_t live_ = 0;
};

}  // namespace plat
