#include "apps/vantrel-levels/framing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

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

Box Oriented(const Object& o, Vec3 centre, Vec3 half) {
    Box b;
    b.centre = centre;
    Quat r = o.Rotation();
    b.axis[0] = r * kRight;
    b.axis[1] = r * kUp;
    b.axis[2] = r * kForward;
    b.half = half;
    return b;
}

Box VolumeBox(const ContactVolume& v) {
    const Object& o = v.object();
    Vec3 s = glm::abs(o.LossyScale());
    Vec3 half(0);
    using Shape = ContactVolume::Shape;
    if (v.shape == Shape::Box) {
        half = v.size * s * 0.5f;
    } else if (v.shape == Shape::Sphere) {
        half = Vec3(v.radius * std::max({s.x, s.y, s.z}));
    } else {
        int a = static_cast<int>(v.direction);
        half = Vec3(v.radius * std::max(s[(a + 1) % 3], s[(a + 2) % 3]));
        half[a] = v.height * 0.5f * s[a];
    }
    return Oriented(o, o.TransformPoint(v.center), half);
}

Box MeshBox(const MeshRenderer& m) {
    const Object& o = m.object();
    using Shape = MeshRenderer::Shape;
    Vec3 unit(0.5f);
    if (m.shape == Shape::Capsule || m.shape == Shape::Cylinder) unit.y = 1;
    if (m.shape == Shape::Plane) unit.y = 0;
    return Oriented(o, o.Position(), unit * glm::abs(o.LossyScale()));
}

void Corners(const Box& b, Vec3 out[8]) {
    for (int i = 0; i < 8; ++i)
        out[i] = b.centre + b.axis[0] * (i & 1 ? b.half.x : -b.half.x) + b.axis[1] * (i & 2 ? b.half.y : -b.half.y) +
                 b.axis[2] * (i & 4 ? b.half.z : -b.half.z);
}

// The camera's near rectangle.
struct NearRect {
    Vec3 eye{0}, centre{0}, forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    float halfWidth = 0, halfHeight = 0;
};

NearRect NearRectOf(const Camera& camera) {
    const Object& o = camera.object();
    NearRect n;
    Quat r = o.Rotation();
    n.eye = o.Position();
    n.forward = r * kForward;
    n.right = r * kRight;
    n.up = r * kUp;
    n.centre = n.eye + n.forward * camera.nearClip;
    n.halfHeight = camera.nearClip * std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f);
    n.halfWidth = n.halfHeight * kFramingAspect;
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
        if (glm::dot(l, l) < 1e-10f) continue;
        float box = b.half.x * std::abs(glm::dot(b.axis[0], l)) + b.half.y * std::abs(glm::dot(b.axis[1], l)) +
                    b.half.z * std::abs(glm::dot(b.axis[2], l));
        float rect = n.halfWidth * std::abs(glm::dot(n.right, l)) + n.halfHeight * std::abs(glm::dot(n.up, l));
        if (std::abs(glm::dot(d, l)) > box + rect) return false;
    }
    return true;
}

bool InSafeArea(const CameraView& view, Vec3 p) {
    bool front = false;
    Vec3 ndc = WorldToScreen(view, p, &front);
    const float edge = 1 - 2 * kFramingMargin;
    return front && ndc.z >= -1 && ndc.z <= 1 && std::abs(ndc.x) <= edge && std::abs(ndc.y) <= edge;
}

Object* Live(ObjectHandle h) {
    Object* o = handles::Resolve(h);
    return o && !o->destroyPending() && o->ActiveInHierarchy() ? o : nullptr;
}

void AddMeshes(const Object& root, std::vector<ObjectHandle>& out) {
    std::vector<MeshRenderer*> meshes;
    root.GetAllInChildren(meshes);
    for (MeshRenderer* m : meshes) out.push_back(m->object().handle());
}

}  // namespace

FramingMeter::FramingMeter(Engine& engine) : engine_(engine) {
    if (Object* p = engine.FindByTag("player")) {
        player_ = p->handle();
        character_.name = "the character";
        if (p->Get<ContactVolume>()) character_.volumes.push_back(p->handle());
        AddMeshes(*p, character_.meshes);
    }
    for (Obstacle* obstacle : engine.FindAll<Obstacle>()) {
        Object& root = obstacle->object();
        if (root.tag == "last") continue;
        std::vector<ContactVolume*> volumes;
        root.GetAllInChildren(volumes);
        Thing thing;
        thing.name = root.name;
        for (ContactVolume* v : volumes)
            if (KillingTag(v->object().tag) && ObstacleOnOrAbove(*v) == obstacle) thing.volumes.push_back(v->object().handle());
        if (thing.volumes.empty()) continue;
        AddMeshes(root, thing.meshes);
        obstacles_.push_back(std::move(thing));
    }
}

void FramingMeter::Measure(int frame, bool slow, FramingTally& tally) {
    Camera* camera = ActiveCamera(engine_);
    Object* player = Live(player_);
    if (!camera || !player) return;

    // the near plane, in every measured frame
    NearRect near = NearRectOf(*camera);
    const std::string* cut = nullptr;
    auto check = [&](const Thing& t) {
        for (ObjectHandle h : t.volumes)
            if (Object* o = Live(h); o && Meets(near, VolumeBox(*o->Get<ContactVolume>()))) return true;
        for (ObjectHandle h : t.meshes)
            if (Object* o = Live(h))
                if (auto* m = o->Get<MeshRenderer>(); m && m->enabled() && Meets(near, MeshBox(*m))) return true;
        return false;
    };
    if (check(character_)) cut = &character_.name;
    for (const Thing& t : obstacles_)
        if (!cut && check(t)) cut = &t.name;
    if (cut) {
        if (tally.nearPlaneFrames++ == 0) tally.firstNearPlane = "frame " + std::to_string(frame) + ": in " + *cut;
    }
    if (!slow) return;

    ++tally.slowFrames;
    CameraView view = MakeCameraView(*camera, kFramingAspect);
    std::string miss;
    if (auto* body = player->Get<ContactVolume>()) {
        Vec3 corners[8];
        Corners(VolumeBox(*body), corners);
        for (const Vec3& c : corners)
            if (!InSafeArea(view, c)) {
                miss = "the character";
                break;
            }
    } else if (!InSafeArea(view, player->Position())) {
        miss = "the character";
    }
    // the nearest obstacle ahead
    float rear = player->Position().z;
    if (auto* body = player->Get<ContactVolume>()) {
        Vec3 corners[8];
        Corners(VolumeBox(*body), corners);
        for (const Vec3& c : corners) rear = std::min(rear, c.z);
    }
    const Thing* nearest = nullptr;
    Vec3 nearestCentre(0);
    float nearestGap = std::numeric_limits<float>::max();
    for (const Thing& t : obstacles_) {
        Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        bool any = false;
        for (ObjectHandle h : t.volumes)
            if (Object* o = Live(h)) {
                Vec3 corners[8];
                Corners(VolumeBox(*o->Get<ContactVolume>()), corners);
                for (const Vec3& c : corners) {
                    lo = glm::min(lo, c);
                    hi = glm::max(hi, c);
                }
                any = true;
            }
        if (!any || hi.z < rear) continue;
        float gap = std::max(0.0f, lo.z - player->Position().z);
        if (gap < nearestGap) {
            nearestGap = gap;
            nearest = &t;
            nearestCentre = (lo + hi) * 0.5f;
        }
    }
    if (miss.empty() && nearest && !InSafeArea(view, nearestCentre)) miss = nearest->name;
    if (miss.empty()) {
        ++tally.framedFrames;
    } else if (tally.firstMiss.empty()) {
        tally.firstMiss = "frame " + std::to_string(frame) + ": " + miss + " out of view";
    }
}

}  // namespace vt::levels
