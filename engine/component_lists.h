#pragma once
// The live components of each class that something looks for often (the
// animation step's animators, the renderer's meshes and lights, the dumps'
// behaviours), kept in lists of their own so that finding them never walks
// the whole scene. A class gets its list the first time it is asked for;
// from then on a component joins it when it is attached to an object and
// leaves it in the sweep of removed objects (mark, then sweep: a list never
// changes under a walk except by growing at its end).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"

namespace vt {

struct ClassInfo;

class ComponentLists {
public:
    // The list of class T (subclasses included), in the order the components
    // were attached; built from `objects` the first time.
    template <class T>
    const std::vector<Component*>& Of(const std::vector<std::unique_ptr<Object>>& objects) {
        size_t slot = SlotOf<T>();
        if (slot >= lists_.size()) lists_.resize(slot + 1);
        List& list = lists_[slot];
        if (!list.matches) {
            list.matches = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
            Build(slot, objects);
        }
        return list.items;
    }

    // A component was attached to an object of this engine.
    void Added(Component& component);
    // The component's object goes in this sweep: its lists are compacted by Sweep.
    void Removing(const Component& component);
    // Every component may be going (a scene load): each list is compacted by Sweep.
    void RemovingAll();
    // Drops the components whose objects are marked for removal.
    void Sweep();

private:
    using Matcher = bool (*)(const Component&);
    struct List {
        Matcher matches = nullptr;  // null: nobody has asked for this class yet
        std::vector<Component*> items;
        bool dirty = false;
    };

    // One slot per class asked for, for the whole process.
    static size_t NextSlot();
    template <class T>
    static size_t SlotOf() {
        static const size_t slot = NextSlot();
        return slot;
    }

    void Build(size_t slot, const std::vector<std::unique_ptr<Object>>& objects);
    // The lists a component of this class belongs to, learnt from the first one seen.
    const std::vector<uint16_t>& ListsOf(const Component& component);

    std::vector<List> lists_;
    struct Membership {
        bool known = false;
        std::vector<uint16_t> lists;
    };
    std::vector<Membership> membership_;  // by ClassInfo::index
};

// A walk over one class's list: ends where the list ended when the walk began
// (components attached during it wait for the next walk) and skips those
// whose objects are marked for removal.
template <class T>
class ComponentRange {
public:
    class Iterator {
    public:
        Iterator(const std::vector<Component*>* items, size_t at, size_t end) : items_(items), at_(at), end_(end) {
            Skip();
        }
        T* operator*() const { return static_cast<T*>((*items_)[at_]); }
        Iterator& operator++() {
            ++at_;
            Skip();
            return *this;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        void Skip() {
            while (at_ < end_ && (*items_)[at_]->object().destroyPending()) ++at_;
        }
        const std::vector<Component*>* items_;
        size_t at_;
        size_t end_;
    };

    explicit ComponentRange(const std::vector<Component*>& items) : items_(&items), end_(items.size()) {}
    Iterator begin() const { return Iterator(items_, 0, end_); }
    Iterator end() const { return Iterator(items_, end_, end_); }

private:
    const std::vector<Component*>* items_;
    size_t end_;
};

}  // namespace vt
