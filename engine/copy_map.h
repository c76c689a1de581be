#pragma once
// Which copy each object of a copied tree got: the cloner fills it while it
// copies the objects and reads it for every reference while it copies their
// fields, hundreds of times a scene load. Open addressing in one array, so
// neither costs an allocation per object.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vt {

class Object;

class CopyMap {
public:
    // Room for `count` objects without growing.
    void Reserve(size_t count) {
        size_t wanted = 16;
        while (wanted < count * 2) wanted *= 2;
        if (wanted > slots_.size()) Rehash(wanted);
    }
    void Put(const Object* original, Object* copy) {
        if ((size_ + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
        Slot& s = slots_[Find(original)];
        if (!s.original) ++size_;
        s = {original, copy};
    }
    // The copy of `original`, or null when it was not copied.
    Object* Get(const Object* original) const {
        if (slots_.empty() || !original) return nullptr;
        return slots_[Find(original)].copy;
    }
    size_t size() const { return size_; }
    // Empties the map and keeps its room.
    void Clear() {
        for (Slot& s : slots_) s = Slot{};
        size_ = 0;
    }

private:
    struct Slot {
        const Object* original = nullptr;
        Object* copy = nullptr;
    };
    // The slot of `original`, or the empty one where it would go.
    size_t Find(const Object* original) const {
        // the product's high bits: its low ones follow only the address's
        // low bits, which objects of one size in one block share in steps
        size_t mask = slots_.size() - 1;
        size_t i = static_cast<size_t>((reinterpret_cast<uintptr_t>(original) * 0x9E3779B97F4A7C15ull) >> shift_);
        while (slots_[i].original && slots_[i].original != original) i = (i + 1) & mask;
        return i;
    }
    void Rehash(size_t capacity) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(capacity, Slot{});
        shift_ = 64;
        for (size_t c = capacity; c > 1; c >>= 1) --shift_;
        size_ = 0;
        for (const Slot& s : old)
            if (s.original) Put(s.original, s.copy);
    }
    std::vector<Slot> slots_;  // a power of two long, at most half full
    size_t size_ = 0;
    int shift_ = 64;  // 64 less the bits of the capacity
};

}  // namespace vt
