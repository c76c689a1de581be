#include "engine/media/shapes.h"

#include <cmath>
#include <numbers>

namespace vt::media {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void Quad(MeshData& m, Vec3 origin, Vec3 u, Vec3 v, Vec3 n) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({origin, n, {0, 0}});
    m.vertices.push_back({origin + u, n, {1, 0}});
    m.vertices.push_back({origin + u + v, n, {1, 1}});
    m.vertices.push_back({origin + v, n, {0, 1}});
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
            m.vertices.push_back({p, n, {static_cast<float>(s) / segments, static_cast<float>(r) / (rings - 1)}});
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
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, n,
                              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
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

}  // namespace

MeshData BuildShape(MeshRenderer::Shape shape, bool coarse) {
    using S = MeshRenderer::Shape;
    int segments = coarse ? 10 : 24;
    int rings = coarse ? 6 : 16;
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
    }
    return Box();
}

}  // namespace vt::media
