#include "engine/physics_world.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletCollisionCommon.h>

#include "engine/body.h"
#include "engine/contact_volume.h"
#include "engine/object.h"

// Detection uses Bullet's shapes and exact tests. The pairs to test are found
// here: a level has a few dozen volumes and only a handful on bodies, so
// comparing each body volume's box with every other box costs less than
// keeping a broadphase tree up to date for every volume that moves. Bullet
// never calls back into the scene; the step reads the results and hands them
// out as events after it has finished.

namespace vt {

namespace {

// Boxes and cylinders are rounded by their collision margin; kept tiny so
// a corner is a corner.
constexpr btScalar kMargin = 0.0005f;

using Shape = ContactVolume::Shape;
using Axis = ContactVolume::Axis;

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }

// The volume's scene values that decide its shape and place.
struct VolumeValues {
    Shape shape = Shape::Box;
    Axis direction = Axis::Y;
    Vec3 center{0};
    Vec3 size{0};
    float radius = 0;
    float height = 0;
    bool operator==(const VolumeValues&) const = default;

    static VolumeValues Of(const ContactVolume& v) {
        return {v.shape, v.direction, v.center, v.size, v.radius, v.height};
    }
};

// The world-sized shape a volume has: shape, axis and its dimensions after
// the object's scale.
struct ShapeKey {
    Shape shape = Shape::Box;
    Axis direction = Axis::Y;
    Vec3 dims{0};  // box: half extents; others: (radius, height, 0)
    bool operator==(const ShapeKey&) const = default;
};

ShapeKey WorldShape(const VolumeValues& v, Vec3 scale) {
    scale = glm::abs(scale);
    int axis = static_cast<int>(v.direction);
    float along = scale[axis];
    float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    ShapeKey k{v.shape, v.direction, Vec3(0)};
    switch (v.shape) {
        case Shape::Box: k.dims = v.size * scale * 0.5f; break;
        case Shape::Sphere: k.dims = Vec3(v.radius * std::max({scale.x, scale.y, scale.z}), 0, 0); break;
        case Shape::Capsule:
        case Shape::Cylinder: k.dims = Vec3(v.radius * across, v.height * along, 0); break;
    }
    return k;
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& k) {
    auto axisVector = [&](float alongAxis, float across) {
        btVector3 e(across, across, across);
        e[static_cast<int>(k.direction)] = alongAxis;
        return e;
    };
    std::unique_ptr<btConvexInternalShape> s;
    switch (k.shape) {
        case Shape::Box: {
            btVector3 half = ToBt(glm::max(k.dims, Vec3(kMargin)));
            s = std::make_unique<btBoxShape>(half);
            break;
        }
        case Shape::Sphere: return std::make_unique<btSphereShape>(std::max(k.dims.x, kMargin));
        case Shape::Capsule: {
            float r = std::max(k.dims.x, kMargin);
            // `height` runs tip to tip; Bullet's is the straight part between the caps
            float straight = std::max(k.dims.y - 2 * r, 0.0f);
            switch (k.direction) {
                case Axis::X: return std::make_unique<btCapsuleShapeX>(r, straight);
                case Axis::Y: return std::make_unique<btCapsuleShape>(r, straight);
                case Axis::Z: return std::make_unique<btCapsuleShapeZ>(r, straight);
            }
            break;
        }
        case Shape::Cylinder: {
            btVector3 half = axisVector(std::max(k.dims.y * 0.5f, kMargin), std::max(k.dims.x, kMargin));
            switch (k.direction) {
                case Axis::X: s = std::make_unique<btCylinderShapeX>(half); break;
                case Axis::Y: s = std::make_unique<btCylinderShape>(half); break;
                case Axis::Z: s = std::make_unique<btCylinderShapeZ>(half); break;
            }
            break;
        }
    }
    // keeps the outer extents and shrinks the rounding of edges and corners
    if (s) s->setMargin(kMargin);
    return s;
}

struct Slot {
    ContactVolume* volume = nullptr;
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
    VolumeValues values;       // as last synced
    ShapeKey shapeKey;         // what `shape` was built from
    uint64_t stamp = 0;        // newest transform stamp on the parent chain at the last sync
    const Object* bodyOwner = nullptr;  // the nearest object up the chain with a body
    btVector3 boxMin, boxMax;  // world box of the shape where it was last synced
    // A box volume under no body that moved waits for its sync until a body
    // volume comes near it: it lies within `reachMin`-`reachMax` (which holds
    // any world box it can have where it is now) with these values and stamp.
    bool syncWaiting = false;
    VolumeValues waitingValues;
    uint64_t waitingStamp = 0;
    btVector3 reachMin, reachMax;
    bool synced = false;
    bool inWorld = false;      // takes effect: tested at this step
};

// Pairs worth an exact test: boxes that overlap, one side under a body, and
// not both under the same one.
bool MayTouch(const Slot& a, const Slot& b) {
    if (a.bodyOwner == b.bodyOwner) return false;  // also: neither under a body
    return TestAabbAgainstAabb2(a.boxMin, a.boxMax, b.boxMin, b.boxMax);
}

struct OverlapResult : btCollisionWorld::ContactResultCallback {
    bool overlapping = false;
    OverlapResult() { m_collisionFilterMask = -1; }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() <= 0) overlapping = true;
        return 0;
    }
};

struct Touch {
    uint64_t first = 0, second = 0;  // creation indices, first < second
    auto operator<=>(const Touch&) const = default;
};

// A level touches a few dozen pairs at most; Bullet's default pools (4096
// manifolds and algorithms, written through when made) cost every engine
// several megabytes at start. A full pool falls back to the heap.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration{PoolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;  // the world needs one; no volume is put in it
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};  // for its exact pair test

    std::vector<Slot*> slots;  // in creation order of the volumes
    std::vector<Slot*> underBodies;  // scratch of one step: the slots in effect under a body
    std::vector<Body*> bodies;
    std::vector<Touch> touching;  // sorted; the pairs that overlapped at the last step

    struct Found {
        Touch key;
        ContactVolume* first;
        ContactVolume* second;
    };
    std::vector<Found> found;  // scratch of one step
    std::vector<Touch> next;   // scratch of one step

    ~Impl() {
        // every volume has normally left through RemoveVolume by now
        for (Slot* s : slots) delete s;
    }

    bool HasBody(const Object* o) const {
        for (const Body* b : bodies)
            if (&b->object() == o) return true;
        return false;
    }

    void Leave(Slot& s) { s.inWorld = false; }

    void EndContacts(uint64_t index) {
        std::erase_if(touching, [&](const Touch& t) { return t.first == index || t.second == index; });
    }

    // Places the slot's Bullet object where its volume is now.
    void Sync(Slot& s, const VolumeValues& values) {
        const Object& o = s.volume->object();
        ShapeKey key = WorldShape(values, o.LossyScale());
        if (!s.shape || !(key == s.shapeKey)) {
            s.shape = MakeShape(key);
            s.shapeKey = key;
            s.object.setCollisionShape(s.shape.get());
        }
        Quat q = o.Rotation();
        btTransform t(btQuaternion(q.x, q.y, q.z, q.w), ToBt(o.TransformPoint(values.center)));
        s.object.setWorldTransform(t);
        // the box the exact test is worth trying in, with the contact
        // threshold a collision world puts around it
        s.shape->getAabb(t, s.boxMin, s.boxMax);
        btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
        s.boxMin -= threshold;
        s.boxMax += threshold;
        s.values = values;
        s.synced = true;
    }

    // Where a box volume can be at most, without working out its turn: a
    // turned box's world box reaches no farther along any axis than its
    // half diagonal (a little more, for rounding), with the same threshold
    // as its world box.
    void WaitForSync(Slot& s, const VolumeValues& values, uint64_t stamp) {
        const Object& o = s.volume->object();
        ShapeKey key = WorldShape(values, o.LossyScale());
        float reach = glm::length(glm::max(key.dims, Vec3(kMargin))) * 1.00001f + kMargin;
        btVector3 centre = ToBt(o.TransformPoint(values.center));
        btVector3 extent(reach, reach, reach);
        btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
        s.reachMin = centre - extent - threshold;
        s.reachMax = centre + extent + threshold;
        s.waitingValues = values;
        s.waitingStamp = stamp;
        s.syncWaiting = true;
    }

    // Whether a body volume's box may meet the other's: a waiting volume is
    // synced first when its reach meets the box.
    bool MayTouchSynced(const Slot& a, Slot& b) {
        if (b.syncWaiting) {
            if (a.bodyOwner == b.bodyOwner || !TestAabbAgainstAabb2(a.boxMin, a.boxMax, b.reachMin, b.reachMax))
                return false;
            Sync(b, b.waitingValues);
            b.stamp = b.waitingStamp;
            b.syncWaiting = false;
        }
        return MayTouch(a, b);
    }

    // Whether the two volumes overlap. Bullet's GJK on the shapes' cores
    // answers "yes" cheaply and for certain: the cores meet, or two of their
    // points lie within the margins of each other. Its "no" can be wrong in
    // rare degenerate poses, so that answer comes from the full contact test.
    bool Overlap(Slot& a, Slot& b) {
        auto* sa = static_cast<const btConvexShape*>(a.shape.get());
        auto* sb = static_cast<const btConvexShape*>(b.shape.get());
        const btTransform& ta = a.object.getWorldTransform();
        const btTransform& tb = b.object.getWorldTransform();
        btGjkEpaSolver2::sResults r;
        bool separated = btGjkEpaSolver2::Distance(sa, ta, sb, tb, tb.getOrigin() - ta.getOrigin(), r);
        if (!separated && r.status == btGjkEpaSolver2::sResults::Penetrating) return true;
        if (separated && r.distance <= sa->getMargin() + sb->getMargin()) return true;
        OverlapResult result;
        world.contactPairTest(&a.object, &b.object, result);
        return result.overlapping;
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::AddVolume(ContactVolume* v) {
    auto* s = new Slot();
    s->volume = v;
    s->object.setUserPointer(s);
    v->physicsData = s;
    auto& slots = impl_->slots;
    // volumes attach in creation order; keep the list sorted all the same
    auto at = std::upper_bound(slots.begin(), slots.end(), v->creationIndex(),
                               [](uint64_t index, const Slot* x) { return index < x->volume->creationIndex(); });
    slots.insert(at, s);
}

void PhysicsWorld::RemoveVolume(ContactVolume* v) {
    auto* s = static_cast<Slot*>(v->physicsData);
    if (!s) return;
    impl_->Leave(*s);
    impl_->EndContacts(v->creationIndex());
    std::erase(impl_->slots, s);
    v->physicsData = nullptr;
    delete s;
}

void PhysicsWorld::VolumeSwitchedOff(ContactVolume* v) {
    if (v->physicsData) impl_->EndContacts(v->creationIndex());
}

void PhysicsWorld::AddBody(Body* b) { impl_->bodies.push_back(b); }

void PhysicsWorld::RemoveBody(Body* b) { std::erase(impl_->bodies, b); }

size_t PhysicsWorld::testedVolumes() const {
    size_t n = 0;
    for (const Slot* s : impl_->slots) n += s->inWorld;
    return n;
}

void PhysicsWorld::Step(float fixedDt, std::vector<ContactEvent>& out) {
    Impl& w = *impl_;
    for (Body* b : w.bodies)
        if (b->IsActiveAndEnabled() && !b->object().destroyPending()) b->Integrate(fixedDt);

    // Bring the collision world up to date. One walk up each volume's chain
    // finds whether it takes effect, its nearest body and whether anything on
    // the chain moved since the last step.
    for (Slot* s : w.slots) {
        const ContactVolume& v = *s->volume;
        bool live = v.enabled();
        uint64_t stamp = 0;
        const Object* owner = nullptr;
        for (const Object* o = &v.object(); o && live; o = o->parent()) {
            if (!o->activeSelf() || o->destroyPending()) live = false;
            stamp = std::max(stamp, o->transformStamp());
            if (!owner && w.HasBody(o)) owner = o;
        }
        if (!live) {
            if (s->inWorld) {
                w.Leave(*s);
                w.EndContacts(v.creationIndex());
            }
            continue;
        }
        s->bodyOwner = owner;
        VolumeValues values = VolumeValues::Of(v);
        // against the values and stamp of the last sync, whether or not a
        // sync has waited since
        bool moved = !s->synced || stamp != s->stamp || !(values == s->values);
        s->syncWaiting = false;
        if (moved) {
            // most of what moves in a level (turning coins, sliders) is far
            // from the character: those boxes are synced only when needed
            if (!owner && values.shape == Shape::Box) {
                w.WaitForSync(*s, values, stamp);
            } else {
                w.Sync(*s, values);
                s->stamp = stamp;
            }
        }
        s->inWorld = true;
    }

    // Exact tests for the pairs whose boxes overlap: each volume under a body
    // against every other in effect, a pair of two body volumes once.
    w.underBodies.clear();
    for (Slot* s : w.slots)
        if (s->inWorld && s->bodyOwner) w.underBodies.push_back(s);
    w.found.clear();
    auto test = [&w](Slot* a, Slot* b) {
        if (!w.MayTouchSynced(*a, *b) || !w.Overlap(*a, *b)) return;
        if (b->volume->creationIndex() < a->volume->creationIndex()) std::swap(a, b);
        w.found.push_back({{a->volume->creationIndex(), b->volume->creationIndex()}, a->volume, b->volume});
    };
    for (Slot* a : w.underBodies)
        for (Slot* b : w.slots)
            if (b->inWorld && (!b->bodyOwner || a->volume->creationIndex() < b->volume->creationIndex())) test(a, b);
    std::sort(w.found.begin(), w.found.end(), [](const auto& x, const auto& y) { return x.key < y.key; });

    w.next.clear();
    for (const auto& f : w.found) {
        bool begin = !std::binary_search(w.touching.begin(), w.touching.end(), f.key);
        out.push_back({f.first, f.second, begin});
        out.push_back({f.second, f.first, begin});
        w.next.push_back(f.key);
    }
    std::swap(w.touching, w.next);
}

}  // namespace vt
