#pragma once
// Values by string key in two flat arrays: the entries, and an open-addressed
// index of them. The saved-state store answers dozens of reads by key every
// frame; a node map spends most of each on the division of its bucket count
// and a pointer chase to the node, this one on a few multiplies of the key
// and one cache line of index.
//
// A pointer to a value stays valid until the next insertion or erasure.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vt {

template <class V>
class StringTable {
public:
    V* Find(std::string_view key) { return const_cast<V*>(std::as_const(*this).Find(key)); }
    const V* Find(std::string_view key) const {
        if (index_.empty()) return nullptr;
        uint32_t hash = Hash(key);
        for (size_t i = hash & Mask();; i = (i + 1) & Mask()) {
            uint64_t slot = index_[i];
            if (!slot) return nullptr;
            if (SlotHash(slot) == hash) {
                const Entry& e = entries_[SlotEntry(slot)];
                if (e.first == key) return &e.second;
            }
        }
    }
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }

    // The value of `key`, a default one inserted when there was none.
    V& operator[](std::string_view key) { return *TryInsert(key).first; }
    // As operator[], with whether the key was new.
    std::pair<V*, bool> TryInsert(std::string_view key) {
        if (V* v = Find(key)) return {v, false};
        if ((entries_.size() + 1) * 2 > index_.size()) Rehash(index_.empty() ? 16 : index_.size() * 2);
        uint32_t hash = Hash(key);
        size_t i = hash & Mask();
        while (index_[i]) i = (i + 1) & Mask();
        entries_.emplace_back(std::string(key), V{});
        index_[i] = MakeSlot(hash, entries_.size() - 1);
        return {&entries_.back().second, true};
    }

    // False when there was no such key.
    bool Erase(std::string_view key) {
        if (index_.empty()) return false;
        uint32_t hash = Hash(key);
        size_t i = hash & Mask();
        for (;; i = (i + 1) & Mask()) {
            uint64_t slot = index_[i];
            if (!slot) return false;
            if (SlotHash(slot) == hash && entries_[SlotEntry(slot)].first == key) break;
        }
        size_t gone = SlotEntry(index_[i]);
        RemoveSlot(i);
        // the last entry fills the hole, so the entries stay dense
        size_t last = entries_.size() - 1;
        if (gone != last) {
            size_t j = Hash(entries_[last].first) & Mask();
            while (SlotEntry(index_[j]) != last) j = (j + 1) & Mask();
            index_[j] = MakeSlot(SlotHash(index_[j]), gone);
            entries_[gone] = std::move(entries_[last]);
        }
        entries_.pop_back();
        return true;
    }

    void Clear() {
        entries_.clear();
        index_.assign(index_.size(), 0);
    }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // Every (key, value), in no particular order.
    using Entry = std::pair<std::string, V>;
    const std::vector<Entry>& entries() const { return entries_; }

    // Short keys go 8 bytes at a time through a multiply-rotate mix.
    static uint32_t Hash(std::string_view key) {
        uint64_t h = 0x9E3779B97F4A7C15ull ^ key.size();
        const char* p = key.data();
        size_t n = key.size();
        for (; n >= 8; p += 8, n -= 8) {
            uint64_t chunk;
            std::memcpy(&chunk, p, 8);
            h = Mix(h ^ chunk);
        }
        if (n) {
            uint64_t chunk = 0;
            std::memcpy(&chunk, p, n);
            h = Mix(h ^ chunk);
        }
        h ^= h >> 29;
        return static_cast<uint32_t>(h ^ (h >> 32));
    }

private:
    static uint64_t Mix(uint64_t h) {
        h *= 0xBF58476D1CE4E5B9ull;
        return (h << 31) | (h >> 33);
    }
    // A slot holds the key's hash above its entry's place plus one (0: empty).
    static uint64_t MakeSlot(uint32_t hash, size_t entry) { return (uint64_t{hash} << 32) | (entry + 1); }
    static uint32_t SlotHash(uint64_t slot) { return static_cast<uint32_t>(slot >> 32); }
    static size_t SlotEntry(uint64_t slot) { return static_cast<size_t>(slot & 0xFFFFFFFFu) - 1; }
    size_t Mask() const { return index_.size() - 1; }

    // Empties slot `i` and moves back the slots after it that would no
    // longer be found past the hole (linear probing without tombstones).
    void RemoveSlot(size_t i) {
        size_t hole = i;
        for (size_t j = (i + 1) & Mask(); index_[j]; j = (j + 1) & Mask()) {
            size_t home = SlotHash(index_[j]) & Mask();
            // j's slot may move to the hole when its home is not in (hole, j]
            bool reachable = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
            if (!reachable) {
                index_[hole] = index_[j];
                hole = j;
            }
        }
        index_[hole] = 0;
    }

    void Rehash(size_t capacity) {
        index_.assign(capacity, 0);
        for (size_t e = 0; e < entries_.size(); ++e) {
            uint32_t hash = Hash(entries_[e].first);
            size_t i = hash & Mask();
            while (index_[i]) i = (i + 1) & Mask();
            index_[i] = MakeSlot(hash, e);
        }
    }

    std::vector<Entry> entries_;
    std::vector<uint64_t> index_;  // a power of two long, at most half full
};

}  // namespace vt
