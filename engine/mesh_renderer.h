#pragma once
// Drawable meshes made from procedural shapes, and the materials they use.
// Shapes, centred on the origin: box 1x1x1, sphere of diameter 1, capsule and
// cylinder of radius 0.5 and height 2 along y, plane 1x1 on xz facing up,
// cone of radius 0.5 and height 1. The obstacle shapes fill the unit box
// (-0.5..0.5 on every axis), so a node's scale gives their size: "Bevel" (a
// box with chamfered edges), "SawBlade" (a toothed disc about y), "Spike" (a
// four-sided point toward +y), "AxeBlade" (a crescent bit in the xy plane,
// its spine at -x and its sharp edge at +x), "Star" (a four-pointed
// shuriken about y), "Torus" (a ring about y, tube radius 0.15).
// Material textures are procedural: "checker", "stripes", "gradient",
// "noise", "hazard" (diagonal warning bands), "water" (moving ripples with
// the sky's reflection), "flag" (bold black and white squares across the
// object, a finish flag), "stars" (sky), "white" (a white flash, for a
// renderer's main texture). Keywords the renderer honours on the material or
// the renderer: "_EMISSION" (adds the emission colour), "_NORMALMAP" (a fine
// bump), "_METAL" (a sharp highlight of the sun).

#include <string>
#include <vector>

#include "engine/fields.h"

namespace vt {

// A material of the content: colour, texture name and shader keywords.
class Material : public Asset {
    VT_CLASS(Material)
public:
    Color color{1, 1, 1, 1};
    Color emission{0, 0, 0, 1};
    std::string texture;  // a procedural texture name ("checker", "gradient", "stars", ...)
    std::vector<std::string> keywords;
    Color skyTop{0.3f, 0.5f, 0.9f, 1};     // sky materials
    Color skyHorizon{0.8f, 0.9f, 1.0f, 1};

    static void DescribeFields(FieldTable<Material>& t);
};

// An image asset that a renderer can show in place of its material's
// texture: a procedural texture by name, as a material names it.
class Texture : public Asset {
    VT_CLASS(Texture)
public:
    std::string image;  // "checker", "white", ...

    static void DescribeFields(FieldTable<Texture>& t);
};

class MeshRenderer : public Component {
    VT_CLASS(MeshRenderer)
public:
    enum class Shape { Box, Cylinder, Sphere, Capsule, Plane, Cone, Bevel, SawBlade, Spike, AxeBlade, Star, Torus };
    static constexpr int kShapeCount = 12;
    Shape shape = Shape::Box;
    Material* material = nullptr;
    // The object's own material colour; game code reads and writes it. Left
    // white in the scene, it starts as the material's colour.
    Color color{1, 1, 1, 1};
    bool castShadows = true;
    std::vector<std::string> keywords;  // the instance's enabled shader keywords
    // Above 0: drawn after the interface, over elements of lower order.
    int32_t sortingOrder = 0;
    // The instance's "_MainTex"; null shows the material's own texture.
    Texture* mainTexture = nullptr;

    void EnableKeyword(const std::string& keyword);
    void DisableKeyword(const std::string& keyword);
    bool IsKeywordEnabled(const std::string& keyword) const;

    static void DescribeFields(FieldTable<MeshRenderer>& t);

protected:
    void OnAttach() override;
};

}  // namespace vt

template <>
struct vt::EnumInfo<vt::MeshRenderer::Shape> {
    static inline const EnumEntries entries{{"Box", 0},     {"Cylinder", 1}, {"Sphere", 2},
                                            {"Capsule", 3}, {"Plane", 4},    {"Cone", 5},
                                            {"Bevel", 6},   {"SawBlade", 7}, {"Spike", 8},
                                            {"AxeBlade", 9}, {"Star", 10},   {"Torus", 11}};
};
