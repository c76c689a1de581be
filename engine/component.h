#pragma once
// Components are what objects carry: engine components (camera, label,
// contact volume, ...) hold data the back ends read; behaviours are the game's
// classes and get the engine's hooks in the frame order of Engine::RunFrame.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/block_pool.h"
#include "engine/handle.h"
#include "engine/sequence.h"

namespace vt {

class Object;
class Engine;
struct ClassInfo;
class ContactVolume;

// Anything with a field table: components and content assets.
class Reflected {
public:
    virtual ~Reflected() = default;
    virtual const ClassInfo& classInfo() const = 0;
};

class Component : public Reflected {
public:
    // From the pool of scene memory (a load frees and takes hundreds at once).
    static void* operator new(std::size_t size) { return block_pool::Take(size); }
    static void operator delete(void* block, std::size_t size) noexcept { block_pool::Give(block, size); }

    Object& object() const { return *object_; }
    Engine& engine() const;

    // Engine components: whether the component takes effect (a label is
    // drawn, a volume detects). Behaviours: whether they get their ticks.
    bool enabled() const { return enabled_; }
    // Called every frame with the value it already has by much of the game.
    void SetEnabled(bool enabled) {
        if (enabled != enabled_) ChangeEnabled(enabled);
    }
    // Enabled and on an object that is active in its hierarchy (read by
    // every tick loop: defined with Object, inline).
    inline bool IsActiveAndEnabled() const;

    uint64_t creationIndex() const { return creationIndex_; }

protected:
    virtual void EnabledChanged(bool wasActiveAndEnabled) { (void)wasActiveAndEnabled; }
    // The component joins or leaves the live scene (back ends register here).
    virtual void OnAttach() {}
    virtual void OnDetach() {}

private:
    friend class Object;
    friend class Engine;
    void ChangeEnabled(bool enabled);
    Object* object_ = nullptr;
    bool enabled_ = true;
    uint64_t creationIndex_ = 0;
};

class Behaviour : public Component {
public:
    // --- hooks, in the order a frame calls them -----------------------------
    virtual void OnCreate() {}       // creation step: at scene load or clone
    virtual void OnFirstFrame() {}   // once, before the first frame tick
    virtual void OnFrame() {}        // frame tick
    virtual void OnAfterFrame() {}   // after every behaviour's frame tick
    virtual void OnPhysics() {}      // each fixed physics step
    virtual void OnContactBegin(ContactVolume& other) { (void)other; }
    virtual void OnContactStay(ContactVolume& other) { (void)other; }
    virtual void OnPause(bool paused) { (void)paused; }
    virtual void OnFocus(bool focused) { (void)focused; }
    virtual void OnDeactivate() {}   // stops being active and enabled (or is destroyed)
    virtual void OnSceneLoaded() {}  // the scene-load notice, after every creation step

    // Starts a timed sequence owned by this behaviour's object: it runs at once
    // up to its first wait. Switching the behaviour off does not stop it;
    // destroying or deactivating the object does.
    SequenceHandle StartSequence(Sequence sequence);

    bool firstFrameDone() const { return firstFrameDone_; }

protected:
    void EnabledChanged(bool wasActiveAndEnabled) override;

private:
    friend class Engine;
    bool firstFrameDone_ = false;
    bool created_ = false;
};

namespace detail {
// Whether a component is a T, learnt once per dynamic type: a dynamic_cast
// of every component of every object each frame costs more than the frame's
// own work. Keyed by the exact type, so it always answers as dynamic_cast.
template <class T>
bool IsA(const Component& c) {
    if constexpr (std::is_base_of_v<T, Component>) {
        (void)c;
        return true;
    } else {
        static thread_local std::vector<std::pair<const std::type_info*, bool>> known;
        const std::type_info* type = &typeid(c);
        for (const auto& [t, is] : known)
            if (t == type) return is;
        bool is = dynamic_cast<const T*>(&c) != nullptr;
        known.emplace_back(type, is);
        return is;
    }
}
}  // namespace detail

template <class T>
Ref<T>::Ref(T* component) : object_(component ? &component->object() : nullptr), component_(component) {}

}  // namespace vt
