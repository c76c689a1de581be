#include "engine/physics_world.h"

#include <algorithm>
#include <set>

#include "engine/body.h"
#include "engine/contact_volume.h"
#include "engine/object.h"

// Placeholder detection by bounding spheres; the Bullet back end replaces it.

namespace vt {

struct PhysicsWorld::Impl {
    std::vector<ContactVolume*> volumes;
    std::vector<Body*> bodies;
    std::set<std::pair<ContactVolume*, ContactVolume*>> touching;
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::AddVolume(ContactVolume* v) { impl_->volumes.push_back(v); }
void PhysicsWorld::RemoveVolume(ContactVolume* v) {
    auto& vs = impl_->volumes;
    vs.erase(std::remove(vs.begin(), vs.end(), v), vs.end());
    for (auto it = impl_->touching.begin(); it != impl_->touching.end();)
        it = (it->first == v || it->second == v) ? impl_->touching.erase(it) : std::next(it);
}
void PhysicsWorld::AddBody(Body* b) { impl_->bodies.push_back(b); }
void PhysicsWorld::RemoveBody(Body* b) {
    auto& bs = impl_->bodies;
    bs.erase(std::remove(bs.begin(), bs.end(), b), bs.end());
}

namespace {
bool UnderBody(const ContactVolume* v) {
    for (const Object* o = &v->object(); o; o = o->parent())
        if (o->Get<Body>()) return true;
    return false;
}
float BoundRadius(const ContactVolume* v) {
    Vec3 s = v->object().LossyScale();
    float m = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    switch (v->shape) {
        case ContactVolume::Shape::Box: return glm::length(v->size * s) * 0.5f;
        case ContactVolume::Shape::Sphere: return v->radius * m;
        default: return std::max(v->radius, v->height * 0.5f) * m;
    }
}
}  // namespace

void PhysicsWorld::Step(float fixedDt, std::vector<ContactEvent>& out) {
    for (Body* b : impl_->bodies)
        if (b->IsActiveAndEnabled() && !b->object().destroyPending()) b->Integrate(fixedDt);
    std::vector<ContactVolume*> live;
    for (ContactVolume* v : impl_->volumes)
        if (v->IsActiveAndEnabled() && !v->object().destroyPending()) live.push_back(v);
    std::sort(live.begin(), live.end(),
              [](ContactVolume* a, ContactVolume* b) { return a->creationIndex() < b->creationIndex(); });
    std::set<std::pair<ContactVolume*, ContactVolume*>> now;
    for (size_t i = 0; i < live.size(); ++i)
        for (size_t j = i + 1; j < live.size(); ++j) {
            ContactVolume* a = live[i];
            ContactVolume* b = live[j];
            if (!UnderBody(a) && !UnderBody(b)) continue;
            Vec3 pa = a->object().TransformPoint(a->center);
            Vec3 pb = b->object().TransformPoint(b->center);
            if (glm::length(pa - pb) > BoundRadius(a) + BoundRadius(b)) continue;
            now.insert({a, b});
            bool begin = !impl_->touching.count({a, b});
            out.push_back({a, b, begin});
            out.push_back({b, a, begin});
        }
    impl_->touching = std::move(now);
}

}  // namespace vt
