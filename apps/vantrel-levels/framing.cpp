/*
 * Tells, frame by frame, whether the camera shows the character and the nearest obstacle ahead,
 * and whether its near rectangle cuts into the character or an obstacle. The constructor walks the
 * scene once and keeps component pointers paired with object handles; Measure checks that an
 * object still lives before it uses such a pointer, then turns volumes and meshes into oriented
 * world boxes and tests those. The near-plane test runs in slow and normal frames alike, the
 * framing test in slow ones alone, and both add to a tally the caller owns.
 */
#include "apps/vantrel-levels/framing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "engine/camera.h"
#include "engine/camera_view.h"
#include "engine/contact_volume.h"
#include "engine/engine.h"
#include "engine/mesh_renderer.h"
#include "obstacles/obstacle.h"
#include "player/player.h"

namespace vt::levels {

namespace {

// An oriented box in the world.
struct Box {
    Vec3 centre{0};
    Vec3 axis[3] = {kRight, kUp, kForward};
    Vec3 half{0};
};

// World matrices of one frame's objects, each parent's computed once for
// all its children.
class WorldMatrices {
public:
    // Climbs to the root by recursion and stores each matrix on the way back. The references stay
    // valid while more are added, as unordered_map does not move its elements. Nothing is ever
    // refreshed, so an instance must not be kept once objects have moved; Measure makes a new one
    // per call.
    const glm::mat4& Of(const Object& o) {
        if (auto it = cache_.find(&o); it != cache_.end()) return it->second;
        glm::mat4 world = o.parent() ? Of(*o.parent()) * o.LocalMatrix() : o.LocalMatrix();
        return cache_.emplace(&o, world).first->second;
    }

private:
    std::unordered_map<const Object*, glm::mat4> cache_;
};

// A box given in an object's own space, in the world.
Box Oriented(WorldMatrices& worlds, const Object& o, Vec3 localCentre, Vec3 localHalf) {
    const glm::mat4& m = worlds.Of(o);
    Box b;
    b.centre = Vec3(m * Vec4(localCentre, 1));
    // Each matrix column is a local axis times its scale, so its length turns a local half size
    // into a world one: half 0.5 under scale 2 becomes 1. A column of almost no length gets a zero
    // axis instead of a division by zero.
    for (int i = 0; i < 3; ++i) {
        Vec3 column(m[i]);
        float length = glm::length(column);
        b.axis[i] = length > 1e-8f ? column / length : Vec3(0);
        b.half[i] = localHalf[i] * length;
    }
    return b;
}

// A volume's shape in its object's space: a box's size per axis; a sphere's
// radius by the largest scale, a capsule's or cylinder's radius by the larger
// of the two scales across its axis (so given here in world units divided
// by the scale along each axis).
Box VolumeBox(WorldMatrices& worlds, const ContactVolume& v) {
    const Object& o = v.object();
    using Shape = ContactVolume::Shape;
    if (v.shape == Shape::Box) return Oriented(worlds, o, v.center, v.size * 0.5f);
    Vec3 s = glm::abs(o.LossyScale());
    auto across = [&](int a) { return std::max(s[(a + 1) % 3], s[(a + 2) % 3]); };
    Vec3 world(0);
    if (v.shape == Shape::Sphere) {
        world = Vec3(v.radius * std::max({s.x, s.y, s.z}));
    } else {
        // The direction serves as an axis index. The height follows the scale along that axis and
        // is halved, because a Box stores half sizes.
        int a = static_cast<int>(v.direction);
        world = Vec3(v.radius * across(a));
        world[a] = v.height * 0.5f * s[a];
    }
    // Oriented multiplies by the scale again, so it is divided out here. A sphere of radius 0.5
    // under scale (1, 2, 1) has world half sizes of 1; the local ones become (1, 0.5, 1), and
    // Oriented brings them back to 1 on each axis.
    Vec3 local(world.x / std::max(s.x, 1e-8f), world.y / std::max(s.y, 1e-8f), world.z / std::max(s.z, 1e-8f));
    return Oriented(worlds, o, v.center, local);
}

Box MeshBox(WorldMatrices& worlds, const MeshRenderer& m) {
    using Shape = MeshRenderer::Shape;
    Vec3 unit(0.5f);
    if (m.shape == Shape::Capsule || m.shape == Shape::Cylinder) unit.y = 1;
    if (m.shape == Shape::Plane) unit.y = 0;
    return Oriented(worlds, m.object(), Vec3(0), unit);
}

// The three low bits of i pick the sign along each axis, so corner 5 (binary 101) is +x, -y, +z.
void Corners(const Box& b, Vec3 out[8]) {
    for (int i = 0; i < 8; ++i)
        out[i] = b.centre + b.axis[0] * (i & 1 ? b.half.x : -b.half.x) + b.axis[1] * (i & 2 ? b.half.y : -b.half.y) +
                 b.axis[2] * (i & 4 ? b.half.z : -b.half.z);
}

// The camera's near rectangle.
struct NearRect {
    Vec3 eye{0}, centre{0}, forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    float halfWidth = 0, halfHeight = 0;
    float radius = 0;  // of a sphere about `centre` holding the rectangle and the eye
};

NearRect NearRectOf(const Camera& camera, float aspect) {
    const Object& o = camera.object();
    NearRect n;
    Quat r = o.Rotation();
    n.eye = o.Position();
    n.forward = r * kForward;
    n.right = r * kRight;
    n.up = r * kUp;
    const ViewEdges e = ViewEdgesOf(camera, aspect);
    const float near = camera.nearClip;
    // The view edges are per unit of distance, hence the factor near. Symmetric edges cancel out
    // and leave the centre straight ahead of the eye; an off-centre view moves it sideways.
    n.centre = n.eye + n.forward * near + n.right * ((e.left + e.right) * 0.5f * near) +
               n.up * ((e.bottom + e.top) * 0.5f * near);
    n.halfHeight = (e.top - e.bottom) * 0.5f * near;
    n.halfWidth = (e.right - e.left) * 0.5f * near;
    // In a centred view the eye lies nearClip away from the centre, which can be more than the
    // half diagonal: with nearClip 0.3 and half sizes 0.1 and 0.2 the diagonal gives about 0.22,
    // so 0.3 wins. Without it the distance check in Meets could drop a box that holds only the
    // eye.
    n.radius = std::max(camera.nearClip, std::sqrt(n.halfWidth * n.halfWidth + n.halfHeight * n.halfHeight));
    return n;
}

bool Inside(const Box& b, Vec3 p) {
    Vec3 d = p - b.centre;
    for (int i = 0; i < 3; ++i)
        if (std::abs(glm::dot(d, b.axis[i])) > b.half[i]) return false;
    return true;
}

// Separating axes of a rectangle and a box: the box's three axes, the
// rectangle's normal and the cross products of their edges.
bool Meets(const NearRect& n, const Box& b) {
    // far apart: no axis needed
    const float reach = glm::length(b.half) + n.radius;
    if (glm::dot(n.centre - b.centre, n.centre - b.centre) > reach * reach) return false;
    // The axes below compare the box with the flat rectangle alone, so a small box around the eye,
    // behind that rectangle, would go unnoticed without this.
    if (Inside(b, n.eye)) return true;
    Vec3 axes[11];
    int count = 0;
    for (const Vec3& a : b.axis) axes[count++] = a;
    axes[count++] = n.forward;
    for (const Vec3& a : b.axis) {
        axes[count++] = glm::cross(a, n.right);
        axes[count++] = glm::cross(a, n.up);
    }
    Vec3 d = n.centre - b.centre;
    for (int i = 0; i < count; ++i) {
        Vec3 l = axes[i];
        // The cross product of two nearly parallel edges is close to zero, and its direction is
        // mere rounding noise that could report a gap by mistake.
        if (glm::dot(l, l) < 1e-10f) continue;
        float box = b.half.x * std::abs(glm::dot(b.axis[0], l)) + b.half.y * std::abs(glm::dot(b.axis[1], l)) +
                    b.half.z * std::abs(glm::dot(b.axis[2], l));
        float rect = n.halfWidth * std::abs(glm::dot(n.right, l)) + n.halfHeight * std::abs(glm::dot(n.up, l));
        // One axis on which the centres lie further apart than both half extents together proves
        // there is a gap. The axes need no unit length, since both sides grow by the same factor.
        if (std::abs(glm::dot(d, l)) > box + rect) return false;
    }
    return true;
}

bool InSafeArea(const CameraView& view, Vec3 p) {
    bool front = false;
    Vec3 ndc = WorldToScreen(view, p, &front);
    // The screen spans 2 units from -1 to 1, so a margin of 0.05 of its width takes 0.1 off each
    // side: the limit is 0.9, and a point at x = 0.92 is out.
    const float edge = 1 - 2 * kFramingMargin;
    return front && ndc.z >= -1 && ndc.z <= 1 && std::abs(ndc.x) <= edge && std::abs(ndc.y) <= edge;
}

// Inactive objects and those waiting to be destroyed count as gone, so they neither get cut nor
// need to be in view.
Object* Live(ObjectHandle h) {
    Object* o = handles::Resolve(h);
    return o && !o->destroyPending() && o->ActiveInHierarchy() ? o : nullptr;
}

void AddMeshes(const Object& root, FramingMeter::Meshes& out) {
    std::vector<MeshRenderer*> meshes;
    root.GetAllInChildren(meshes);
    // The handle is that of the mesh's own object, because a child can disappear while the root
    // stays.
    for (MeshRenderer* m : meshes) out.emplace_back(m->object().handle(), m);
}

bool NearPlaneCuts(WorldMatrices& worlds, const NearRect& near, const FramingMeter::Volumes& volumes,
                   const FramingMeter::Meshes& meshes) {
    for (const auto& [h, volume] : volumes)
        if (Live(h) && Meets(near, VolumeBox(worlds, *volume))) return true;
    for (const auto& [h, mesh] : meshes)
        if (Live(h) && mesh->enabled() && Meets(near, MeshBox(worlds, *mesh))) return true;
    return false;
}

}  // namespace

FramingMeter::FramingMeter(Engine& engine, float aspect) : engine_(engine), aspect_(aspect) {
    if (Object* p = engine.FindByTag("player")) {
        player_ = p->handle();
        character_.name = "the character";
        // At most one volume is kept, the one on the player's own object, under the player's
        // handle. Measure relies on this when it uses the first volume after checking only that
        // the player lives.
        if (const ContactVolume* body = p->Get<ContactVolume>()) character_.volumes.emplace_back(p->handle(), body);
        AddMeshes(*p, character_.meshes);
    }
    for (Obstacle* obstacle : engine.FindAll<Obstacle>()) {
        Object& root = obstacle->object();
        if (root.tag == "last") continue;
        std::vector<ContactVolume*> volumes;
        root.GetAllInChildren(volumes);
        Thing thing;
        thing.name = root.name;
        // The search below root also returns volumes of obstacles nested inside it. Asking each
        // volume for its nearest owner puts it in one Thing only.
        for (ContactVolume* v : volumes)
            if (KillingTag(v->object().tag) && ObstacleOnOrAbove(*v) == obstacle)
                thing.volumes.emplace_back(v->object().handle(), v);
        // An obstacle with nothing lethal is dropped before its meshes are collected, so it plays
        // no part in either test.
        if (thing.volumes.empty()) continue;
        AddMeshes(root, thing.meshes);
        obstacles_.push_back(std::move(thing));
    }
}

void FramingMeter::Measure(int frame, bool slow, FramingTally& tally) {
    Camera* camera = ActiveCamera(engine_);
    Object* player = Live(player_);
    // Such a frame leaves the tally untouched; it is not even counted as slow.
    if (!camera || !player) return;

    // the near plane, in every measured frame
    WorldMatrices worlds;
    const NearRect near = NearRectOf(*camera, aspect_);
    // The character goes first and the search ends at the first hit, so a frame adds at most 1 to
    // nearPlaneFrames however many things are cut. The pointer leads to a name held by this meter.
    const std::string* cut =
        NearPlaneCuts(worlds, near, character_.volumes, character_.meshes) ? &character_.name : nullptr;
    for (const Thing& t : obstacles_)
        if (!cut && NearPlaneCuts(worlds, near, t.volumes, t.meshes)) cut = &t.name;
    // The count goes up for each cut frame, but the old value is 0 only once, so the text keeps
    // the first cut.
    if (cut && tally.nearPlaneFrames++ == 0) tally.firstNearPlane = "frame " + std::to_string(frame) + ": in " + *cut;
    if (!slow) return;

    ++tally.slowFrames;
    const CameraView view = MakeCameraView(*camera, aspect_);
    std::string miss;
    // Forward is +z, so the rear is the smallest z among the character's corners, or its position
    // when it has no volume.
    float rear = player->Position().z;
    if (!character_.volumes.empty()) {
        Vec3 corners[8];
        Corners(VolumeBox(worlds, *character_.volumes.front().second), corners);
        for (const Vec3& c : corners) {
            rear = std::min(rear, c.z);
            if (!InSafeArea(view, c)) miss = character_.name;
        }
    } else if (!InSafeArea(view, player->Position())) {
        miss = character_.name;
    }
    // the nearest obstacle ahead
    const Thing* nearest = nullptr;
    Vec3 nearestCentre(0);
    float nearestGap = std::numeric_limits<float>::max();
    for (const Thing& t : obstacles_) {
        // The bounds start inside out so that the first corner sets both; any records whether a
        // live volume contributed.
        Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        bool any = false;
        for (const auto& [h, volume] : t.volumes) {
            if (!Live(h)) continue;
            Vec3 corners[8];
            Corners(VolumeBox(worlds, *volume), corners);
            for (const Vec3& c : corners) {
                lo = glm::min(lo, c);
                hi = glm::max(hi, c);
            }
            any = true;
        }
        // With the character at z 10 and its rear at 9.5, an obstacle ending at 9.4 has been
        // passed, while one from 9.6 to 11 is still ahead, with its gap clamped to 0. Among equal
        // gaps the earlier one in the list stays, as the comparison is strict.
        if (!any || hi.z < rear) continue;
        float gap = std::max(0.0f, lo.z - player->Position().z);
        if (gap < nearestGap) {
            nearestGap = gap;
            nearest = &t;
            nearestCentre = (lo + hi) * 0.5f;
        }
    }
    // The character has priority: when it is out of view already, the miss keeps its name.
    if (miss.empty() && nearest && !InSafeArea(view, nearestCentre)) miss = nearest->name;
    if (miss.empty()) {
        ++tally.framedFrames;
    } else if (tally.firstMiss.empty()) {
        tally.firstMiss = "frame " + std::to_string(frame) + ": " + miss + " out of view";
    }
}

}  // namespace vt::levels
