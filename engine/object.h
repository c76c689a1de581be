#pragma once
// A scene object: a node with a transform, a place in the hierarchy, an
// active switch, a name and a tag, and the components attached to it.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/block_pool.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/scene_id.h"

namespace vt {

class Component;
class Engine;

class Object {
public:
    using ChildList = std::vector<Object*, block_pool::Allocator<Object*>>;
    using ComponentList = std::vector<std::unique_ptr<Component>, block_pool::Allocator<std::unique_ptr<Component>>>;

    explicit Object(Engine* engine);
    ~Object();
    // From the pool of scene memory (a load frees and takes hundreds at once).
    static void* operator new(std::size_t size) { return block_pool::Take(size); }
    static void operator delete(void* block, std::size_t size) noexcept { block_pool::Give(block, size); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Engine& engine() const { return *engine_; }
    ObjectHandle handle() const { return handle_; }

    ObjectName name;
    std::string tag;
    SceneId sceneId;  // the id this object has in its scene file, if any
    uint64_t creationIndex = 0;

    // --- hierarchy ---------------------------------------------------------
    Object* parent() const { return parent_; }
    const ChildList& children() const { return children_; }
    // Keeps the world transform unless `keepWorld` is false.
    void SetParent(Object* parent, bool keepWorld = true);
    Object* FindChild(const std::string& name) const;  // direct or deeper, first match

    // --- activation --------------------------------------------------------
    bool activeSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const {
        return activityStamp_ == activityChanges_ ? activeInHierarchy_ : WorkOutActiveInHierarchy();
    }
    // Called every frame with the switch it already has by much of the game.
    void SetActive(bool active) {
        if (active != activeSelf_) ChangeActive(active);
    }

    // --- transform ---------------------------------------------------------
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);
    Vec3 LocalEulerAngles() const { return ToEuler(localRotation_); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(FromEuler(degrees)); }

    // Read many times a frame (cameras, obstacles, conditions): computed
    // again only after a move, and the chain looked at only after anything moved.
    Vec3 Position() const {
        if (!parent_) return localPosition_;
        return worldPositionSeen_ == transformStamps_ ? worldPosition_ : WorkOutPosition();
    }
    void SetPosition(Vec3 p);
    Quat Rotation() const {
        if (!parent_) return localRotation_;
        return worldRotationSeen_ == transformStamps_ ? worldRotation_ : WorkOutRotation();
    }
    void SetRotation(Quat q);
    Vec3 EulerAngles() const { return ToEuler(Rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(FromEuler(degrees)); }
    Vec3 LossyScale() const;

    Vec3 Forward() const;
    Vec3 Right() const;
    Vec3 Up() const;

    // Turns about the object's own axes (`degrees` as Euler angles).
    void Rotate(Vec3 degrees);
    // Turns about a world axis through the object's position.
    void RotateWorld(Vec3 axis, float degrees);
    // Orbits about `point` and the world `axis`; the object turns with it.
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    // Points the forward axis at `target`.
    void LookAt(Vec3 target, Vec3 up = kUp);
    void Translate(Vec3 delta);

    // World matrix (translation, rotation, scale) for drawing and contacts.
    glm::mat4 WorldMatrix() const;
    // Its own translation, rotation and scale, relative to its parent.
    glm::mat4 LocalMatrix() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Changes to a new, higher value (one counter for the whole process) each
    // time this object's local transform or parent changes. The newest stamp
    // on an object's parent chain therefore tells whether its world transform
    // may have moved since it was last read (the contact world skips volumes
    // that stood still).
    uint64_t transformStamp() const { return transformStamp_; }

    // --- components --------------------------------------------------------
    const ComponentList& components() const { return components_; }
    template <class T>
    T* Get() const;
    template <class T>
    T* GetInChildren(bool includeInactive = false) const;
    template <class T>
    void GetAllInChildren(std::vector<T*>& out, bool includeInactive = true) const;
    // Attaches only: on an object already in the scene, the component joins
    // no list, so a behaviour added this way gets no hooks (tests use that
    // for an inert controller). Clones and scene files bring live behaviours.
    Component* Add(std::unique_ptr<Component> component);
    template <class T>
    T* Add() {
        return static_cast<T*>(Add(std::make_unique<T>()));
    }

    // --- lifetime ----------------------------------------------------------
    bool destroyPending() const { return destroyPending_; }
    bool keptAlive() const { return keptAlive_; }

private:
    friend class Engine;
    void ActiveChanged(bool wasActive);
    void ChangeActive(bool active);
    // Any object's active switch or parent changed: every kept
    // ActiveInHierarchy answer is out of date.
    static void ActivityMoved();
    void MarkTransformDirty();
    // The newest transform stamp on the parent chain.
    uint64_t ChainStamp() const;
    bool WorkOutActiveInHierarchy() const;
    // No move, no turn (1, 0, 0, 0), scale exactly 1: for this object alone,
    // and for it and every object up the chain.
    bool IdentityTransform() const;
    bool ChainIsIdentity() const;
    Vec3 WorkOutPosition() const;
    Quat WorkOutRotation() const;

    // The newest transform stamp of the process (every object's stamps come
    // from it), and the count of activity changes.
    static inline uint64_t transformStamps_ = 0;
    static inline uint64_t activityChanges_ = 1;

    Engine* engine_;
    ObjectHandle handle_;
    Object* parent_ = nullptr;
    ChildList children_;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool keptAlive_ = false;
    bool removalNoticed_ = false;  // its behaviours heard of the removal
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    uint64_t transformStamp_ = 0;
    // The world position and rotation as last computed, with the chain's
    // newest stamp then: every change of a local transform or parent takes a
    // new, higher stamp, so while the chain's newest is the same nothing on
    // it has moved (0: not computed yet). The `Seen` stamps are the process's
    // newest stamp at the last read: while it is the same, no transform of any
    // object has changed and the chain need not be looked at.
    mutable Vec3 worldPosition_{0, 0, 0};
    mutable uint64_t worldPositionStamp_ = 0;
    mutable uint64_t worldPositionSeen_ = 0;
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable uint64_t worldRotationStamp_ = 0;
    mutable uint64_t worldRotationSeen_ = 0;
    // The inverse of the local rotation, worked out at this transform stamp.
    mutable Quat inverseRotation_{1, 0, 0, 0};
    mutable uint64_t inverseRotationStamp_ = 0;
    // Whether the local transform is the identity, worked out at this transform stamp.
    mutable bool identity_ = false;
    mutable uint64_t identityStamp_ = 0;
    // ActiveInHierarchy as last worked out, while no switch or parent of
    // any object has changed since (one process-wide count of such changes;
    // 0: not worked out yet). Read by every tick, sequence and animator.
    mutable bool activeInHierarchy_ = true;
    mutable uint64_t activityStamp_ = 0;
    ComponentList components_;
};

}  // namespace vt

#include "engine/component.h"

namespace vt {

inline bool Component::IsActiveAndEnabled() const { return enabled_ && object_ && object_->ActiveInHierarchy(); }

template <class T>
T* Object::Get() const {
    for (auto& c : components_)
        if (detail::IsA<T>(*c)) return dynamic_cast<T*>(c.get());
    return nullptr;
}

template <class T>
T* Object::GetInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* t = Get<T>()) return t;
    for (Object* child : children_)
        if (T* t = child->GetInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void Object::GetAllInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (auto& c : components_)
        if (detail::IsA<T>(*c)) out.push_back(dynamic_cast<T*>(c.get()));
    for (Object* child : children_) child->GetAllInChildren<T>(out, includeInactive);
}

}  // namespace vt
