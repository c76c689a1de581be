/*
 * Hands out slots of the object table and takes them back. Freed slots wait in a list and are
 * reused last freed first; the table grows by a slot when that list is empty.
 */
#include "engine/handle.h"

#include <vector>

#include "engine/object.h"

namespace vt {

namespace {
std::vector<uint32_t>& FreeList() {
    static std::vector<uint32_t> free;
    return free;
}
}  // namespace

namespace handles {

ObjectHandle Acquire(Object* object) {
    auto& slots = table;
    if (slots.empty()) slots.resize(1);  // index 0 is never used
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].object = object;
    return {index, slots[index].generation};
}

void Release(ObjectHandle h) {
    auto& slots = table;
    // Stops a second release from queuing the slot twice, which would give two objects one index.
    if (h.index == 0 || h.index >= slots.size() || slots[h.index].generation != h.generation) return;
    slots[h.index].object = nullptr;
    ++slots[h.index].generation;
    // ObjectRef reads generation 0 as "never set", so a wrapped count skips to 1.
    if (slots[h.index].generation == 0) slots[h.index].generation = 1;
    FreeList().push_back(h.index);
}

}  // namespace handles

ObjectRef::ObjectRef(Object* object) : handle_(object ? object->handle() : ObjectHandle{}) {}

}  // namespace vt
