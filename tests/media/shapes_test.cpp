// The built-in shapes are drawn with faces turned away from the camera
// skipped, so every solid must be closed and wound counter-clockwise seen
// from outside; a face wound the other way would vanish from the picture.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/media/shapes.h"

namespace {

using vt::MeshRenderer;
using vt::Vec3;
using vt::media::BuildDome;
using vt::media::BuildShape;
using vt::media::DomeRings;
using vt::media::DomeTurn;
using vt::media::Detail;
using vt::media::MeshData;

using Shape = MeshRenderer::Shape;

struct Case {
    Shape shape;
    const char* name;
};

const Case kSolids[] = {
    {Shape::Box, "Box"},           {Shape::Cylinder, "Cylinder"}, {Shape::Sphere, "Sphere"},
    {Shape::Capsule, "Capsule"},   {Shape::Cone, "Cone"},         {Shape::Bevel, "Bevel"},
    {Shape::SawBlade, "SawBlade"}, {Shape::Spike, "Spike"},       {Shape::AxeBlade, "AxeBlade"},
    {Shape::Star, "Star"},         {Shape::Torus, "Torus"},
};

// corners are matched by place: round shapes repeat the seam's vertices
using Key = std::tuple<long, long, long>;
Key At(Vec3 p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

Vec3 Corner(const MeshData& m, size_t i) { return m.vertices[m.indices[i]].position; }

bool Degenerate(const MeshData& m, size_t t) {
    return At(Corner(m, t)) == At(Corner(m, t + 1)) || At(Corner(m, t + 1)) == At(Corner(m, t + 2)) ||
           At(Corner(m, t)) == At(Corner(m, t + 2));
}

// Every directed edge of a closed, consistently wound surface is met once
// the other way round by its neighbour.
int UnmatchedEdges(const MeshData& m) {
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        if (Degenerate(m, t)) continue;
        for (int k = 0; k < 3; ++k) {
            Key a = At(Corner(m, t + k)), b = At(Corner(m, t + (k + 1) % 3));
            ++edges[{a, b}];
        }
    }
    int unmatched = 0;
    for (const auto& [edge, count] : edges) {
        auto back = edges.find({edge.second, edge.first});
        if (back == edges.end() || back->second != count) ++unmatched;
    }
    return unmatched;
}

// The volume enclosed, positive when the faces wind outward.
double SignedVolume(const MeshData& m) {
    double v = 0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
        v += glm::dot(Corner(m, t), glm::cross(Corner(m, t + 1), Corner(m, t + 2))) / 6.0;
    return v;
}

TEST(Shapes, EverySolidIsClosedAndWoundOutward) {
    for (const Case& c : kSolids)
        for (Detail detail : {Detail::Fine, Detail::Medium, Detail::Coarse, Detail::Tiny}) {
            SCOPED_TRACE(std::string(c.name) + " detail " + std::to_string(static_cast<int>(detail)));
            MeshData m = BuildShape(c.shape, detail);
            ASSERT_FALSE(m.indices.empty());
            EXPECT_EQ(UnmatchedEdges(m), 0) << "an open or inconsistently wound edge";
            EXPECT_GT(SignedVolume(m), 0.05) << "the faces wind inward";
        }
}

TEST(Shapes, EveryFaceWindsTheWayItsNormalsPoint) {
    // lighting uses the normals, culling uses the winding: they must agree
    for (const Case& c : kSolids) {
        SCOPED_TRACE(c.name);
        MeshData m = BuildShape(c.shape);
        int wrong = 0;
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            if (Degenerate(m, t)) continue;
            Vec3 facing = glm::cross(Corner(m, t + 1) - Corner(m, t), Corner(m, t + 2) - Corner(m, t));
            Vec3 normals = m.vertices[m.indices[t]].normal + m.vertices[m.indices[t + 1]].normal +
                           m.vertices[m.indices[t + 2]].normal;
            if (glm::dot(facing, normals) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Every triangle and every corner costs the vertex stage whether it shows or
// not: a lathe's rows at a pole must not leave triangles of no area, nor its
// seam and poles corners repeated with the same place and normal.
TEST(Shapes, NoTriangleWithoutAreaAndNoCornerTwice) {
    std::vector<std::pair<std::string, MeshData>> meshes;
    for (Detail detail : {Detail::Fine, Detail::Medium, Detail::Coarse, Detail::Tiny}) {
        std::string at = " detail " + std::to_string(static_cast<int>(detail));
        for (const Case& c : kSolids) meshes.emplace_back(c.name + at, BuildShape(c.shape, detail));
        meshes.emplace_back("Dome" + at, BuildDome(detail));
        meshes.emplace_back("Dome of two rings" + at, BuildDome(detail, 2));
    }
    for (const auto& [name, m] : meshes) {
        SCOPED_TRACE(name);
        int flat = 0;
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
            if (Degenerate(m, t)) ++flat;
        EXPECT_EQ(flat, 0) << "triangles without area";
        std::set<std::pair<Key, Key>> corners;
        for (const vt::media::Vertex& v : m.vertices)
            EXPECT_TRUE(corners.insert({At(v.position), At(v.normal)}).second) << "a corner repeated";
    }
}

// A round shape is drawn with the fewest facets whose outline stays within
// kOutlineStrayPixels of the circle at its size on the screen.
TEST(Shapes, TheDetailForASizeIsTheCoarsestThatKeepsTheOutline) {
    const std::pair<float, Detail> kSizes[] = {{0, Detail::Tiny},       {4, Detail::Tiny},    {9.5f, Detail::Tiny},
                                               {10.5f, Detail::Coarse}, {15, Detail::Coarse}, {16, Detail::Medium},
                                               {38, Detail::Medium},    {40, Detail::Fine},   {400, Detail::Fine}};
    for (const auto& [pixels, detail] : kSizes) EXPECT_EQ(vt::media::DetailForRadius(pixels), detail) << pixels << " px";
}

TEST(Shapes, VolumesMatchTheContactSizes) {
    // a face flipped inward would take its share away from the enclosed volume
    const double pi = 3.14159265358979;
    const std::pair<Shape, double> kExpected[] = {
        {Shape::Box, 1.0},
        {Shape::Sphere, pi / 6},
        {Shape::Cylinder, pi * 0.25 * 2},
        {Shape::Capsule, pi / 6 + pi * 0.25},
        {Shape::Cone, pi * 0.25 / 3},
    };
    for (const auto& [shape, volume] : kExpected) {
        SCOPED_TRACE(static_cast<int>(shape));
        EXPECT_NEAR(SignedVolume(BuildShape(shape)), volume, volume * 0.04);
    }
}

TEST(Shapes, ThePlaneIsOneQuadFacingUp) {
    MeshData m = BuildShape(Shape::Plane);
    ASSERT_EQ(m.indices.size(), 6u);
    for (size_t t = 0; t < 6; t += 3) {
        Vec3 facing = glm::cross(Corner(m, t + 1) - Corner(m, t), Corner(m, t + 2) - Corner(m, t));
        EXPECT_GT(facing.y, 0);
    }
}

// A sphere is drawn as the half facing the eye: the dome must be that half
// exactly (on the sphere, closed but for its rim on the equator, wound
// outward) at every detail, with as many rim points as the sphere has
// segments, and DomeTurn must turn its pole onto the eye without mirroring.
TEST(Shapes, TheDomeIsTheSpheresHalfTowardItsPole) {
    const std::pair<Detail, int> kRims[] = {
        {Detail::Fine, 24}, {Detail::Medium, 16}, {Detail::Coarse, 10}, {Detail::Tiny, 8}};
    for (const auto& [detail, segments] : kRims)
      for (int rings : {0, 2}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(detail)) + " rings " + std::to_string(rings));
        MeshData m = BuildDome(detail, rings);
        ASSERT_FALSE(m.indices.empty());
        std::set<Key> rim;
        for (const vt::media::Vertex& v : m.vertices) {
            EXPECT_NEAR(glm::length(v.position), 0.5f, 1e-5f);
            EXPECT_GE(v.position.y, -1e-6f);
            EXPECT_NEAR(glm::dot(v.normal, v.position * 2.0f), 1.0f, 1e-4f) << "normals point out of the sphere";
            if (std::abs(v.position.y) < 1e-6f) rim.insert(At(v.position));
        }
        EXPECT_EQ(rim.size(), static_cast<size_t>(segments));
        // only the rim's edges are unmatched; closing it with a flat cap leaves none
        MeshData closed = m;
        auto centre = static_cast<uint32_t>(closed.vertices.size());
        closed.vertices.push_back({Vec3(0), Vec3(0, -1, 0)});
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
            for (int k = 0; k < 3; ++k) {
                uint32_t a = m.indices[t + k], b = m.indices[t + (k + 1) % 3];
                if (std::abs(m.vertices[a].position.y) < 1e-6f && std::abs(m.vertices[b].position.y) < 1e-6f)
                    closed.indices.insert(closed.indices.end(), {b, a, centre});
            }
        EXPECT_EQ(UnmatchedEdges(closed), 0);
        // a facet inside the sphere at most; negative when the faces wind inward
        double half = 3.14159265 / 12;
        EXPECT_GT(SignedVolume(closed), half * 0.6);
        EXPECT_LT(SignedVolume(closed), half);
      }
    for (Vec3 eye : {Vec3(0, 0, 5), Vec3(0, -3, 0), Vec3(0, 2, 0), Vec3(1, 0.2f, -0.3f), Vec3(-2, 7, 1)}) {
        glm::mat3 turn = DomeTurn(eye);
        Vec3 pole = turn * Vec3(0, 1, 0);
        EXPECT_NEAR(glm::dot(pole, glm::normalize(eye)), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::determinant(turn), 1.0f, 1e-5f);
    }
}

// How deep the dome's facets sink below its sphere, in pixels at `pixels`
// in radius: the lowest of each triangle's corners, edge middles and middle.
float DomeSag(const MeshData& m, float pixels) {
    float deepest = 0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        Vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
             c = m.vertices[m.indices[t + 2]].position;
        for (Vec3 p : {(a + b) * 0.5f, (b + c) * 0.5f, (c + a) * 0.5f, (a + b + c) / 3.0f})
            deepest = std::max(deepest, 0.5f - glm::length(p));
    }
    return deepest * 2 * pixels;  // the sphere's radius is 0.5
}

// A small dome takes two rings where their facets sink no deeper than the
// medium detail's three do at its largest size; the fine detail keeps its
// own rings at every size.
TEST(Shapes, ASmallDomeTakesFewerRingsWithinTheSag) {
    struct RingCase {
        Detail detail;
        float pixels;
        int rings;
    };
    const RingCase kCases[] = {
        {Detail::Medium, 38.9f, 3}, {Detail::Medium, 25.0f, 3}, {Detail::Medium, 20.0f, 2},
        {Detail::Coarse, 15.3f, 2}, {Detail::Coarse, 6.0f, 2},  {Detail::Tiny, 9.0f, 2},
        {Detail::Tiny, 1.0f, 2},    {Detail::Fine, 40.0f, 8},   {Detail::Fine, 10.0f, 8},
    };
    for (const RingCase& c : kCases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.detail)) + " at " + std::to_string(c.pixels) + " px");
        int rings = DomeRings(c.detail, c.pixels);
        EXPECT_EQ(rings, c.rings);
        if (c.detail != Detail::Fine) EXPECT_LE(DomeSag(BuildDome(c.detail, rings), c.pixels), vt::media::kDomeSagPixels);
    }
    // the bound is what the medium detail's own three rings sink at the top of its range
    EXPECT_NEAR(DomeSag(BuildDome(Detail::Medium), 39.0f), vt::media::kDomeSagPixels, 0.1f);
    // and two rings where three are kept would sink too deep: the choice is not free
    EXPECT_GT(DomeSag(BuildDome(Detail::Medium, 2), 25.0f), vt::media::kDomeSagPixels);
}

}  // namespace
