#pragma once
// Generation-checked handles to scene objects and their components, so that
// timed sequences and deferred work find out that an object is gone instead of
// touching freed memory.

#include <cassert>
#include <cstdint>
#include <vector>

namespace vt {

class Object;
class Component;

// A slot in the process-wide object table. The generation changes every time
// the slot is freed, which invalidates every handle to the old object.
struct ObjectHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const ObjectHandle&) const = default;
};

namespace handles {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
// The process-wide table (index 0 is never used). Resolve is inline because
// every reference of the scene goes through it, many times a frame.
inline std::vector<Slot> table;

ObjectHandle Acquire(Object* object);
void Release(ObjectHandle handle);
inline Object* Resolve(ObjectHandle h) {
    if (h.index == 0 || h.index >= table.size()) return nullptr;
    const Slot& s = table[h.index];
    return s.generation == h.generation ? s.object : nullptr;
}
}  // namespace handles

// A reference to a scene object (a "scene node" or "scene object" field).
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(Object* object);  // NOLINT: implicit on purpose
    Object* get() const { return handle_.generation ? handles::Resolve(handle_) : nullptr; }
    Object* operator->() const {
        Object* o = get();
        assert(o && "ObjectRef used after its object was destroyed, or never set in the scene");
        return o;
    }
    Object& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef& other) const { return get() == other.get(); }
    bool operator==(const Object* other) const { return get() == other; }
    ObjectHandle handle() const { return handle_; }

private:
    ObjectHandle handle_;
};

// A reference to a component of type T on some object (a "reference to X"
// field, or an engine component such as a text label or a camera).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* component);  // NOLINT: implicit on purpose
    T* get() const { return object_.get() ? component_ : nullptr; }
    T* operator->() const {
        T* c = get();
        assert(c && "Ref used after its object was destroyed, or never set in the scene");
        return c;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    Object* object() const { return object_.get(); }

private:
    ObjectRef object_;
    T* component_ = nullptr;
};

}  // namespace vt
