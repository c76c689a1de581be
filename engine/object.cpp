#include "engine/object.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.h"

namespace vt {

namespace {
uint64_t g_transformStamps = 0;
uint64_t g_activityChanges = 1;
}

Object::Object(Engine* engine) : engine_(engine), handle_(handles::Acquire(this)) { MarkTransformDirty(); }

Object::~Object() { handles::Release(handle_); }

void Object::SetParent(Object* parent, bool keepWorld) {
    if (parent == parent_) return;
    for (const Object* p = parent; p; p = p->parent_) {
        // a parent inside its own subtree would make a loop
        assert(p != this && "SetParent: the new parent is the object itself or one of its children");
        if (p == this) return;
    }
    Vec3 worldPos = Position();
    Quat worldRot = Rotation();
    Vec3 worldScale = LossyScale();
    bool wasActive = ActiveInHierarchy();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        auto& roots = engine_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
    }
    parent_ = parent;
    ActivityMoved();
    MarkTransformDirty();
    if (parent_)
        parent_->children_.push_back(this);
    else
        engine_->roots_.push_back(this);
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 ps = parent_ ? parent_->LossyScale() : Vec3(1);
        SetLocalScale(Vec3(ps.x ? worldScale.x / ps.x : worldScale.x, ps.y ? worldScale.y / ps.y : worldScale.y,
                           ps.z ? worldScale.z / ps.z : worldScale.z));
    }
    if (wasActive != ActiveInHierarchy()) ActiveChanged(wasActive);
    // under a parent that is going: goes with it
    if (parent_ && parent_->destroyPending_ && !destroyPending_) engine_->Destroy(this);
}

Object* Object::FindChild(const std::string& childName) const {
    for (Object* c : children_)
        if (c->name == childName) return c;
    for (Object* c : children_)
        if (Object* found = c->FindChild(childName)) return found;
    return nullptr;
}

void Object::ActivityMoved() { ++g_activityChanges; }

bool Object::ActiveInHierarchy() const {
    if (activityStamp_ == g_activityChanges) return activeInHierarchy_;
    bool active = true;
    for (const Object* o = this; o && active; o = o->parent_) active = o->activeSelf_;
    activeInHierarchy_ = active;
    activityStamp_ = g_activityChanges;
    return active;
}

void Object::SetActive(bool active) {
    if (active == activeSelf_) return;
    bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    ActivityMoved();
    if (wasActive != ActiveInHierarchy()) ActiveChanged(wasActive);
}

void Object::ActiveChanged(bool wasActive) { engine_->ObjectActivityChanged(*this, wasActive); }

void Object::MarkTransformDirty() { transformStamp_ = ++g_transformStamps; }

void Object::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkTransformDirty();
}
void Object::SetLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    MarkTransformDirty();
}
void Object::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkTransformDirty();
}

uint64_t Object::ChainStamp() const {
    uint64_t newest = 0;
    for (const Object* o = this; o; o = o->parent_) newest = std::max(newest, o->transformStamp_);
    return newest;
}

Vec3 Object::Position() const {
    if (!parent_) return localPosition_;
    // read many times a frame (cameras, obstacles, conditions): computed again
    // only after a move, and the chain looked at only after anything moved
    if (worldPositionSeen_ == g_transformStamps) return worldPosition_;
    uint64_t newest = ChainStamp();
    if (newest != worldPositionStamp_) {
        worldPosition_ = parent_->TransformPoint(localPosition_);
        worldPositionStamp_ = newest;
    }
    worldPositionSeen_ = g_transformStamps;
    return worldPosition_;
}

void Object::SetPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkTransformDirty();
}

Quat Object::Rotation() const {
    if (!parent_) return localRotation_;
    if (worldRotationSeen_ == g_transformStamps) return worldRotation_;
    uint64_t newest = ChainStamp();
    if (newest != worldRotationStamp_) {
        worldRotation_ = glm::normalize(parent_->Rotation() * localRotation_);
        worldRotationStamp_ = newest;
    }
    worldRotationSeen_ = g_transformStamps;
    return worldRotation_;
}

void Object::SetRotation(Quat q) {
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * q) : glm::normalize(q);
    MarkTransformDirty();
}

Vec3 Object::LossyScale() const {
    if (!parent_) return localScale_;
    return parent_->LossyScale() * localScale_;
}

Vec3 Object::Forward() const { return Rotation() * kForward; }
Vec3 Object::Right() const { return Rotation() * kRight; }
Vec3 Object::Up() const { return Rotation() * kUp; }

void Object::Rotate(Vec3 degrees) { SetLocalRotation(localRotation_ * FromEuler(degrees)); }

void Object::RotateWorld(Vec3 axis, float degrees) { SetRotation(AngleAxis(degrees, axis) * Rotation()); }

void Object::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = AngleAxis(degrees, axis);
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void Object::LookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - Position();
    if (glm::length(d) < 1e-9f) return;
    SetRotation(LookRotation(d, up));
}

glm::mat4 Object::LocalMatrix() const {
    return glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
           glm::scale(glm::mat4(1), localScale_);
}

glm::mat4 Object::WorldMatrix() const { return parent_ ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix(); }

Vec3 Object::TransformPoint(Vec3 local) const {
    Vec3 p = localRotation_ * (localScale_ * local) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Object::InverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = glm::inverse(localRotation_) * (p - localPosition_);
    return Vec3(localScale_.x ? p.x / localScale_.x : 0, localScale_.y ? p.y / localScale_.y : 0,
                localScale_.z ? p.z / localScale_.z : 0);
}

Component* Object::Add(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->object_ = this;
    components_.push_back(std::move(component));
    engine_->lists_.Added(*c);
    return c;
}

}  // namespace vt
