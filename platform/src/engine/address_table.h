// A table of live objects by address, for the registries that tell a live object from a foreign
// or freed pointer: open addressing with linear probing, a removal moving the rest of its run
// back, so that an object's coming and going allocates nothing. Not locked: its owner locks.
#pragma once

#include <cstdint>
#include <vector>

namespace eng {

template <typename V>
class AddressTable {
public:
    // The value of a live address, or NULL.
    const V *Get(const void *key) const
    {
        if (slots_.empty() || !key) return nullptr;
        const Slot &s = slots_[Find(key)];
        return s.key ? &s.value : nullptr;
    }
    void Put(const void *key, const V &value)
    {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        Slot &s = slots_[Find(key)];
        if (!s.key) count_++;
        s.key = key;
        s.value = value;
    }
    void Remove(const void *key)
    {
        if (slots_.empty() || !key) return;
        size_t mask = slots_.size() - 1, hole = Find(key);
        if (!slots_[hole].key) return;
        slots_[hole].key = nullptr;
        count_--;
        // A later slot of the run moves into the hole when its home lies at or before the hole.
        for (size_t j = (hole + 1) & mask; slots_[j].key; j = (j + 1) & mask) {
            size_t home = Home(slots_[j].key);
            if (hole <= j ? (home <= hole || home > j) : (home <= hole && home > j)) {
                slots_[hole] = slots_[j];
                slots_[j].key = nullptr;
                hole = j;
            }
        }
    }

private:
    struct Slot {
        const void *key;   // NULL: free
        V value;
    };
    std::vector<Slot> slots_;   // a power of two long, at most half full
    size_t count_ = 0;

    size_t Home(const void *key) const
    {
        return (size_t)(((uint64_t)(uintptr_t)key * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
    }
    // The slot of key, or the free slot where it would go.
    size_t Find(const void *key) const
    {
        size_t mask = slots_.size() - 1, i = Home(key);
        while (slots_[i].key && slots_[i].key != key) i = (i + 1) & mask;
        return i;
    }
    void Grow()
    {
        std::vector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2, Slot{nullptr, V()});
        old.swap(slots_);
        for (const Slot &s : old)
            if (s.key) slots_[Find(s.key)] = s;
    }
};

}  // namespace eng
