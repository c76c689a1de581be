#pragma once
// Triangle meshes of the procedural shapes, in the sizes the contact volumes
// use: box 1x1x1, sphere of diameter 1, capsule and cylinder of radius 0.5
// and height 2 along y, plane 1x1 on xz facing up, cone of radius 0.5 and
// height 1 with its base at y = -0.5; the obstacle shapes (bevelled box, saw
// blade, spike, axe blade, star, torus) fill the unit box. All are centred on
// the origin.

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/mesh_renderer.h"

namespace vt::media {

struct Vertex {
    Vec3 position;
    Vec3 normal;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

// How finely round shapes are faceted: fewer facets for things small on the
// screen (and for the shadow map), where the outline looks the same. From
// the finest to the coarsest.
enum class Detail { Fine, Medium, Coarse, Tiny };
constexpr int kDetailCount = 4;

// How far a faceted outline may stray from the round one it stands for.
constexpr float kOutlineStrayPixels = 0.75f;
// The coarsest detail whose outline of a round shape `pixels` in radius
// strays less than kOutlineStrayPixels from the circle.
Detail DetailForRadius(float pixels);

MeshData BuildShape(MeshRenderer::Shape shape, Detail detail = Detail::Fine);
// Whether the shape is round, so that its mesh changes with the detail.
bool IsRound(MeshRenderer::Shape shape);

// The half of the sphere of diameter 1 on the +y side, open at y = 0: from
// outside a sphere, all that faces the eye lies in the half toward it, so a
// sphere turned by DomeTurn(eye) shows the same picture with half the
// triangles. Its rim has the sphere's segments, so the outline keeps them;
// `rings` bands of facets run from the pole to the rim (0: the detail's own).
MeshData BuildDome(Detail detail, int rings = 0);

// How far a dome's facets may sink below its sphere, in pixels: the line
// along which it meets another surface pressed into it (an eye into its
// white, hair into a head) moves with them. About what the medium detail's
// three rings sink at the largest size that detail is drawn at.
constexpr float kDomeSagPixels = 2.0f;
// The fewest rings, at most the detail's own, that keep a dome `pixels` in
// radius on the screen within kDomeSagPixels of its sphere. The fine detail
// (large things, whose rings also shape their depth) keeps its own.
int DomeRings(Detail detail, float pixels);
// The rotation taking +y to `direction` (any length but zero).
glm::mat3 DomeTurn(Vec3 direction);

}  // namespace vt::media
