#include "engine/object.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.h"

namespace vt {

namespace {

// A point that a level with the identity transform hands on bit for bit:
// the turn by (1, 0, 0, 0) adds only zeros, and adding a zero changes no
// finite value but a -0.
bool KeepsItsBits(float v) {
    auto bits = std::bit_cast<uint32_t>(v);
    return (bits & 0x7f800000u) != 0x7f800000u && bits != 0x80000000u;  // finite, not -0
}
bool KeepsItsBits(Vec3 p) { return KeepsItsBits(p.x) && KeepsItsBits(p.y) && KeepsItsBits(p.z); }

}  // namespace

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

void Object::ActivityMoved() { ++activityChanges_; }

bool Object::WorkOutActiveInHierarchy() const {
    bool active = true;
    for (const Object* o = this; o && active; o = o->parent_) active = o->activeSelf_;
    activeInHierarchy_ = active;
    activityStamp_ = activityChanges_;
    return active;
}

void Object::ChangeActive(bool active) {
    bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    ActivityMoved();
    if (wasActive != ActiveInHierarchy()) ActiveChanged(wasActive);
}

void Object::ActiveChanged(bool wasActive) { engine_->ObjectActivityChanged(*this, wasActive); }

void Object::MarkTransformDirty() { transformStamp_ = ++transformStamps_; }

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

Vec3 Object::WorkOutPosition() const {
    uint64_t newest = ChainStamp();
    if (newest != worldPositionStamp_) {
        worldPosition_ = parent_->TransformPoint(localPosition_);
        worldPositionStamp_ = newest;
    }
    worldPositionSeen_ = transformStamps_;
    return worldPosition_;
}

void Object::SetPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkTransformDirty();
}

Quat Object::WorkOutRotation() const {
    uint64_t newest = ChainStamp();
    if (newest != worldRotationStamp_) {
        worldRotation_ = glm::normalize(parent_->Rotation() * localRotation_);
        worldRotationStamp_ = newest;
    }
    worldRotationSeen_ = transformStamps_;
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

void Object::Translate(Vec3 delta) {
    // Under parents that are all at the identity, the world place is the
    // local place bit for bit (see TransformPoint), so the move needs no
    // way up the chain and back.
    if (parent_ && KeepsItsBits(localPosition_) && parent_->ChainIsIdentity()) {
        Vec3 p = localPosition_ + delta;
        if (KeepsItsBits(p)) {
            localPosition_ = p;
            MarkTransformDirty();
            return;
        }
    }
    SetPosition(Position() + delta);
}

void Object::Rotate(Vec3 degrees) {
    // coins and spinning obstacles turn by the same angles every frame: the
    // last turn is kept (the same angles give the same bits)
    static Vec3 lastDegrees{0};
    static Quat lastTurn{1, 0, 0, 0};
    if (std::memcmp(&degrees, &lastDegrees, sizeof(Vec3)) != 0) {
        lastTurn = FromEuler(degrees);
        lastDegrees = degrees;
    }
    SetLocalRotation(localRotation_ * lastTurn);
}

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

bool Object::IdentityTransform() const {
    if (identityStamp_ != transformStamp_) {
        identity_ = localPosition_.x == 0 && localPosition_.y == 0 && localPosition_.z == 0 &&
                    localRotation_.w == 1 && localRotation_.x == 0 && localRotation_.y == 0 &&
                    localRotation_.z == 0 && localScale_.x == 1 && localScale_.y == 1 && localScale_.z == 1;
        identityStamp_ = transformStamp_;
    }
    return identity_;
}

bool Object::ChainIsIdentity() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->IdentityTransform()) return false;
    return true;
}

Vec3 Object::TransformPoint(Vec3 local) const {
    // most movers sit under a root at the origin: no maths where it would
    // give back what it was given
    Vec3 p = IdentityTransform() && KeepsItsBits(local) ? local
                                                        : localRotation_ * (localScale_ * local) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Object::InverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    if (IdentityTransform() && KeepsItsBits(p)) return p;
    // every SetPosition under a parent comes here, for each parent up the
    // chain: the inverse turn is kept while the object's own transform holds,
    // and a scale of exactly 1 needs no division (x / 1 is x, bit for bit)
    if (inverseRotationStamp_ != transformStamp_) {
        inverseRotation_ = glm::inverse(localRotation_);
        inverseRotationStamp_ = transformStamp_;
    }
    p = inverseRotation_ * (p - localPosition_);
    auto unscale = [](float v, float scale) { return scale == 1 ? v : scale ? v / scale : 0; };
    return Vec3(unscale(p.x, localScale_.x), unscale(p.y, localScale_.y), unscale(p.z, localScale_.z));
}

Component* Object::Add(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->object_ = this;
    components_.push_back(std::move(component));
    engine_->lists_.Added(*c);
    return c;
}

}  // namespace vt
