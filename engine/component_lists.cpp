/*
 * Keeps the per-class component lists up to date between queries. A first query fills its list
 * through Build; later attachments are appended with the help of a per-class cache of list
 * indexes, and removals only set a dirty flag. Sweep then compacts the dirty lists, and must run
 * while the marked objects still exist, because it asks each component's object whether it is
 * going.
 */
#include "engine/component_lists.h"

#include <algorithm>
#include <atomic>

#include "engine/fields.h"

namespace vt {

size_t ComponentLists::NextSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

void ComponentLists::Build(size_t slot, const std::vector<std::unique_ptr<Object>>& objects) {
    List& list = lists_[slot];
    for (const auto& o : objects) {
        if (o->destroyPending()) continue;
        for (const auto& c : o->components())
            if (list.matches(*c)) list.items.push_back(c.get());
    }
    // every class must be asked again whether it belongs to the new list
    membership_.clear();
}

const std::vector<uint16_t>& ComponentLists::ListsOf(const Component& component) {
    size_t cls = component.classInfo().index;
    if (cls >= membership_.size()) membership_.resize(cls + 1);
    Membership& m = membership_[cls];
    if (!m.known) {
        m.known = true;
        // Slots are numbered for the whole process, so this instance can hold slots that were
        // never asked for here; their matcher is null and must be skipped.
        for (size_t i = 0; i < lists_.size(); ++i)
            if (lists_[i].matches && lists_[i].matches(component)) m.lists.push_back(static_cast<uint16_t>(i));
    }
    return m.lists;
}

void ComponentLists::Added(Component& component) {
    if (lists_.empty()) return;
    for (uint16_t i : ListsOf(component)) lists_[i].items.push_back(&component);
}

void ComponentLists::Removing(const Component& component) {
    if (lists_.empty()) return;
    for (uint16_t i : ListsOf(component)) lists_[i].dirty = true;
}

void ComponentLists::RemovingAll() {
    for (List& list : lists_) list.dirty = true;
}

void ComponentLists::Sweep() {
    for (List& list : lists_) {
        if (!list.dirty) continue;
        list.dirty = false;
        std::erase_if(list.items, [](const Component* c) { return c->object().destroyPending(); });
    }
}

}  // namespace vt
