#include "engine/media/shapes.h"

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

namespace vt::media {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void Quad(MeshData& m, Vec3 origin, Vec3 u, Vec3 v, Vec3 n) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({origin, n});
    m.vertices.push_back({origin + u, n});
    m.vertices.push_back({origin + u + v, n});
    m.vertices.push_back({origin + v, n});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData Box() {
    MeshData m;
    const Vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    Quad(m, {-0.5f, -0.5f, 0.5f}, X, Y, Z);
    Quad(m, {0.5f, -0.5f, -0.5f}, -X, Y, -Z);
    Quad(m, {0.5f, -0.5f, 0.5f}, -Z, Y, X);
    Quad(m, {-0.5f, -0.5f, -0.5f}, Z, Y, -X);
    Quad(m, {-0.5f, 0.5f, 0.5f}, X, -Z, Y);
    Quad(m, {-0.5f, -0.5f, -0.5f}, X, Z, -Y);
    return m;
}

// A surface of revolution about y from a profile of (radius, height) points
// with their 2D normals.
void Lathe(MeshData& m, const std::vector<Vec2>& profile, const std::vector<Vec2>& normals, int segments) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    int rings = static_cast<int>(profile.size());
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            float c = std::cos(a), sn = std::sin(a);
            Vec3 p(profile[r].x * c, profile[r].y, profile[r].x * sn);
            Vec3 n = glm::normalize(Vec3(normals[r].x * c, normals[r].y, normals[r].x * sn) + Vec3(0, 1e-6f, 0));
            m.vertices.push_back({p, n});
        }
    }
    auto row = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = base + static_cast<uint32_t>(r) * row + static_cast<uint32_t>(s);
            uint32_t b = a + row;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
}

void Disc(MeshData& m, float y, float radius, bool up, int segments) {
    auto centre = static_cast<uint32_t>(m.vertices.size());
    Vec3 n(0, up ? 1 : -1, 0);
    m.vertices.push_back({{0, y, 0}, n});
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, n});
    }
    for (int s = 0; s < segments; ++s) {
        uint32_t a = centre + 1 + static_cast<uint32_t>(s);
        m.indices.insert(m.indices.end(), {centre, a, a + 1});
    }
}

MeshData Sphere(float radius, float halfStretch, int rings, int segments) {
    // two hemispheres pulled apart by `halfStretch` (a capsule when > 0)
    std::vector<Vec2> profile, normals;
    for (int i = 0; i <= rings; ++i) {
        float t = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(rings);
        Vec2 n(std::cos(t), std::sin(t));
        float shift = i * 2 < rings ? -halfStretch : (i * 2 == rings ? 0 : halfStretch);
        if (halfStretch > 0 && i * 2 == rings) {
            profile.push_back(Vec2(radius, -halfStretch));
            normals.push_back(Vec2(1, 0));
            shift = halfStretch;
        }
        profile.push_back(Vec2(radius * n.x, radius * n.y + shift));
        normals.push_back(n);
    }
    MeshData m;
    Lathe(m, profile, normals, segments);
    return m;
}


// A triangle with its own flat normal, turned to face away from `inside`
// (a point within the solid), whichever order the corners come in.
void Tri(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 inside = Vec3(0)) {
    Vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    n = len > 1e-9f ? n / len : Vec3(0, 1, 0);
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) n = -n;
    auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n});
    m.vertices.push_back({b, n});
    m.vertices.push_back({c, n});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

void FlatQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside = Vec3(0)) {
    Tri(m, a, b, c, inside);
    Tri(m, a, c, d, inside);
}

// A faceted solid around y: an outline in the xz plane (star-shaped about
// `centre`), each point with its half thickness, fanned from the centre's
// half thickness above and below, with side walls where the outline is thick.
struct OutlinePoint {
    Vec2 xz;
    float half;
};
MeshData FanSolid(const std::vector<OutlinePoint>& outline, Vec2 centre, float centreHalf) {
    MeshData m;
    size_t n = outline.size();
    Vec3 inside(centre.x, 0, centre.y);
    for (size_t i = 0; i < n; ++i) {
        const OutlinePoint& a = outline[i];
        const OutlinePoint& b = outline[(i + 1) % n];
        for (float side : {1.0f, -1.0f}) {
            Tri(m, Vec3(centre.x, side * centreHalf, centre.y), Vec3(a.xz.x, side * a.half, a.xz.y),
                Vec3(b.xz.x, side * b.half, b.xz.y), inside);
        }
        if (a.half > 1e-4f || b.half > 1e-4f)
            FlatQuad(m, Vec3(a.xz.x, a.half, a.xz.y), Vec3(b.xz.x, b.half, b.xz.y), Vec3(b.xz.x, -b.half, b.xz.y),
                     Vec3(a.xz.x, -a.half, a.xz.y), inside);
    }
    return m;
}

MeshData SawBlade() {
    // hooked teeth: each rises slowly to its tip and drops sharply to the next root
    constexpr int kTeeth = 18;
    std::vector<OutlinePoint> outline;
    for (int i = 0; i < kTeeth; ++i) {
        float a0 = 2 * kPi * static_cast<float>(i) / kTeeth;
        float step = 2 * kPi / kTeeth;
        outline.push_back({{0.38f * std::cos(a0), 0.38f * std::sin(a0)}, 0.5f});
        float tip = a0 + step * 0.8f;
        outline.push_back({{0.5f * std::cos(tip), 0.5f * std::sin(tip)}, 0.3f});
    }
    return FanSolid(outline, {0, 0}, 0.5f);
}

MeshData Star() {
    // four long points with a thick middle, sharp at the tips
    std::vector<OutlinePoint> outline;
    for (int i = 0; i < 8; ++i) {
        float a = kPi * 0.25f * static_cast<float>(i);
        bool tip = i % 2 == 0;
        float r = tip ? 0.5f : 0.13f;
        // the tips lean a little, so the star reads as spinning
        float lean = tip ? 0.12f : 0.0f;
        outline.push_back({{r * std::cos(a + lean), r * std::sin(a + lean)}, tip ? 0.02f : 0.18f});
    }
    return FanSolid(outline, {0, 0}, 0.5f);
}

MeshData AxeBlade() {
    // built about y like the other fans, then turned so the plate lies in xy
    std::vector<OutlinePoint> outline = {
        {{-0.5f, -0.16f}, 0.5f}, {{-0.5f, 0.16f}, 0.5f}, {{-0.1f, 0.24f}, 0.3f}, {{0.22f, 0.5f}, 0.02f},
        {{0.42f, 0.3f}, 0.02f},  {{0.5f, 0.0f}, 0.02f},  {{0.42f, -0.3f}, 0.02f}, {{0.22f, -0.5f}, 0.02f},
        {{-0.1f, -0.24f}, 0.3f}};
    MeshData m = FanSolid(outline, {-0.2f, 0}, 0.4f);
    for (Vertex& v : m.vertices) {
        v.position = Vec3(v.position.x, v.position.z, v.position.y);
        v.normal = Vec3(v.normal.x, v.normal.z, v.normal.y);
    }
    return m;
}

MeshData Spike() {
    MeshData m;
    Vec3 apex(0, 0.5f, 0), inside(0, -0.25f, 0);
    Vec3 c[4] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i) Tri(m, apex, c[i], c[(i + 1) % 4], inside);
    FlatQuad(m, c[0], c[1], c[2], c[3], inside);
    return m;
}

// A box whose twelve edges are cut at 45 degrees, so they catch the light.
MeshData Bevel(float cut) {
    MeshData m;
    const float o = 0.5f, i = 0.5f - cut;
    // a point on the surface by axis order: `a` along axis k, etc.
    auto P = [](int k, float a, float b, float c) {
        Vec3 p;
        p[k] = a;
        p[(k + 1) % 3] = b;
        p[(k + 2) % 3] = c;
        return p;
    };
    for (int k = 0; k < 3; ++k)
        for (float s : {1.0f, -1.0f}) {
            // the face
            FlatQuad(m, P(k, s * o, -i, -i), P(k, s * o, i, -i), P(k, s * o, i, i), P(k, s * o, -i, i));
            // the two edges it shares with the next axis's faces
            for (float t : {1.0f, -1.0f})
                FlatQuad(m, P(k, s * o, t * i, -i), P(k, s * i, t * o, -i), P(k, s * i, t * o, i),
                         P(k, s * o, t * i, i));
        }
    for (float x : {1.0f, -1.0f})
        for (float y : {1.0f, -1.0f})
            for (float z : {1.0f, -1.0f})
                Tri(m, Vec3(x * o, y * i, z * i), Vec3(x * i, y * o, z * i), Vec3(x * i, y * i, z * o));
    return m;
}

MeshData Torus(int segments, int sides) {
    MeshData m;
    const float major = 0.35f, minor = 0.15f;
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        Vec3 dir(std::cos(a), 0, std::sin(a));
        for (int k = 0; k <= sides; ++k) {
            float b = 2 * kPi * static_cast<float>(k) / static_cast<float>(sides);
            Vec3 n = dir * std::cos(b) + Vec3(0, std::sin(b), 0);
            m.vertices.push_back({dir * major + n * minor, n});
        }
    }
    auto row = static_cast<uint32_t>(sides + 1);
    for (int s = 0; s < segments; ++s)
        for (int k = 0; k < sides; ++k) {
            uint32_t a = static_cast<uint32_t>(s) * row + static_cast<uint32_t>(k), b = a + row;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return m;
}

// Turns every triangle to wind counter-clockwise seen from the side its
// corners' normals face, so the renderer can skip faces turned away.
MeshData FacingOut(MeshData m) {
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vertex& a = m.vertices[m.indices[i]];
        const Vertex& b = m.vertices[m.indices[i + 1]];
        const Vertex& c = m.vertices[m.indices[i + 2]];
        Vec3 facing = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(facing, a.normal + b.normal + c.normal) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
    return m;
}

// Leaves out the triangles of no area (a lathe's rows at a pole, a fan's
// side walls where the outline is thin) and shares the corners that have
// the same place and normal (a lathe's seam and poles): each triangle and
// each corner costs the vertex stage, seen or not.
MeshData Tidy(const MeshData& m) {
    MeshData out;
    // corners are the same when they agree to 1e-5 (a seam's sines and cosines of 0 and 2 pi)
    std::map<std::array<long, 6>, uint32_t> shared;
    auto corner = [&](uint32_t i) {
        const Vertex& v = m.vertices[i];
        auto q = [](float x) { return std::lround(x * 1e5f); };
        std::array<long, 6> key = {q(v.position.x), q(v.position.y), q(v.position.z),
                                   q(v.normal.x),   q(v.normal.y),   q(v.normal.z)};
        auto [it, added] = shared.try_emplace(key, static_cast<uint32_t>(out.vertices.size()));
        if (added) out.vertices.push_back(v);
        return it->second;
    };
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
             c = m.vertices[m.indices[i + 2]].position;
        if (glm::length(glm::cross(b - a, c - a)) < 1e-7f) continue;
        for (size_t k = 0; k < 3; ++k) out.indices.push_back(corner(m.indices[i + k]));
    }
    return out;
}

// The facets of the round shapes at each detail: around, from pole to pole,
// a dome's rings from its pole to its rim, and a torus's around and about
// its tube. A dome is seen from its pole, so its rings only shade: the
// outline is its rim.
struct Facets {
    int segments, rings, domeRings, torusAround, torusSides;
};
constexpr Facets kFacets[kDetailCount] = {
    {24, 16, 8, 24, 10},  // fine: large, lit per pixel; a dome's rings also place its depth
    {16, 10, 3, 16, 8},   // medium and coarser: small, lit per vertex, which three rings shade as smoothly
    {10, 6, 3, 12, 6},    // coarse
    {8, 4, 2, 8, 4},      // tiny
};
const Facets& FacetsAt(Detail detail) { return kFacets[static_cast<int>(detail)]; }

MeshData Shape(MeshRenderer::Shape shape, Detail detail) {
    using S = MeshRenderer::Shape;
    const Facets& f = FacetsAt(detail);
    int segments = f.segments, rings = f.rings;
    switch (shape) {
        case S::Box: return Box();
        case S::Sphere: return Sphere(0.5f, 0, rings, segments);
        case S::Capsule: return Sphere(0.5f, 0.5f, rings, segments);
        case S::Cylinder: {
            MeshData m;
            Lathe(m, {{0.5f, -1}, {0.5f, 1}}, {{1, 0}, {1, 0}}, segments);
            Disc(m, 1, 0.5f, true, segments);
            Disc(m, -1, 0.5f, false, segments);
            return m;
        }
        case S::Plane: {
            MeshData m;
            Quad(m, {-0.5f, 0, -0.5f}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
            return m;
        }
        case S::Cone: {
            MeshData m;
            Vec2 n = glm::normalize(Vec2(1, 0.5f));
            Lathe(m, {{0.5f, -0.5f}, {0.0f, 0.5f}}, {n, n}, segments);
            Disc(m, -0.5f, 0.5f, false, segments);
            return m;
        }
        case S::Bevel: return Bevel(0.09f);
        case S::SawBlade: return SawBlade();
        case S::Spike: return Spike();
        case S::AxeBlade: return AxeBlade();
        case S::Star: return Star();
        case S::Torus: return Torus(f.torusAround, f.torusSides);
    }
    return Box();
}

}  // namespace

Detail DetailForRadius(float pixels) {
    // a polygon of n sides strays r (1 - cos(pi / n)) from its circle
    for (int d = kDetailCount - 1; d > 0; --d)
        if (pixels * (1 - std::cos(kPi / static_cast<float>(kFacets[d].segments))) < kOutlineStrayPixels)
            return static_cast<Detail>(d);
    return Detail::Fine;
}

bool IsRound(MeshRenderer::Shape shape) {
    using S = MeshRenderer::Shape;
    return shape == S::Sphere || shape == S::Capsule || shape == S::Cylinder || shape == S::Cone || shape == S::Torus;
}

MeshData BuildShape(MeshRenderer::Shape shape, Detail detail) { return Tidy(FacingOut(Shape(shape, detail))); }

int DomeRings(Detail detail, float pixels) {
    int own = FacetsAt(detail).domeRings;
    if (detail == Detail::Fine) return own;
    // A facet sinks about as far as the chords of its arcs do: 90 / n
    // degrees from ring to ring, 360 / segments round them; a chord of an
    // arc a sags r (1 - cos(a / 2)). Two rings at the least: one band alone
    // would make a cone of it.
    float around = 1 - std::cos(kPi / static_cast<float>(FacetsAt(detail).segments));
    for (int rings = 2; rings < own; ++rings)
        if (pixels * (1 - std::cos(kPi / 4 / static_cast<float>(rings)) + around) < kDomeSagPixels) return rings;
    return own;
}

MeshData BuildDome(Detail detail, int rings) {
    int segments = FacetsAt(detail).segments;
    if (rings <= 0) rings = FacetsAt(detail).domeRings;
    MeshData m;
    m.vertices.push_back({{0, 0.5f, 0}, {0, 1, 0}});
    for (int r = 1; r <= rings; ++r) {
        float t = kPi / 2 * static_cast<float>(r) / static_cast<float>(rings);  // from the pole
        for (int s = 0; s < segments; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            Vec3 n(std::sin(t) * std::cos(a), std::cos(t), std::sin(t) * std::sin(a));
            m.vertices.push_back({n * 0.5f, n});
        }
    }
    auto seg = static_cast<uint32_t>(segments);
    auto at = [&](int r, uint32_t s) { return r == 0 ? 0U : 1 + static_cast<uint32_t>(r - 1) * seg + s % seg; };
    for (uint32_t s = 0; s < seg; ++s) m.indices.insert(m.indices.end(), {0, at(1, s), at(1, s + 1)});
    for (int r = 1; r < rings; ++r)
        for (uint32_t s = 0; s < seg; ++s) {
            uint32_t a = at(r, s), b = at(r, s + 1), c = at(r + 1, s), d = at(r + 1, s + 1);
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    return Tidy(FacingOut(std::move(m)));
}

glm::mat3 DomeTurn(Vec3 direction) {
    Vec3 y = glm::normalize(direction);
    Vec3 helper = std::abs(y.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1);
    Vec3 z = glm::normalize(glm::cross(helper, y));
    Vec3 x = glm::cross(y, z);
    return glm::mat3(x, y, z);
}

}  // namespace vt::media
