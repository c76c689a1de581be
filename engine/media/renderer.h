#pragma once
// The GL 3.3 renderer: draws the scene graph as it is after a frame (lit,
// fogged meshes with the sun's shadow map, point lights, sky, trails,
// particle bursts, 3D text), then the interface canvas over it. Nothing in
// the game code knows about GL; this reads the engine's data components.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/camera_view.h"
#include "engine/comfort_camera.h"
#include "engine/comfort_look.h"
#include "engine/handle.h"
#include "engine/media/feedback.h"
#include "engine/media/gl_shader.h"
#include "engine/media/shapes.h"
#include "engine/media/text_cache.h"
#include "engine/mesh_renderer.h"
#include "engine/render_settings.h"

namespace vt {
class Engine;
class Light;
class TrailRenderer;
}  // namespace vt

namespace vt::media {

// An axis-aligned box in the world.
struct Bounds {
    Vec3 low, high;
    bool Overlaps(const Bounds& o) const {
        return low.x <= o.high.x && o.low.x <= high.x && low.y <= o.high.y && o.low.y <= high.y && low.z <= o.high.z &&
               o.low.z <= high.z;
    }
};

class Renderer {
public:
    // Needs a current GL 3.3 core context. Throws std::runtime_error when a
    // shader does not build.
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Records what needs history (trail points); call every frame, drawn or not.
    void Update(Engine& engine);
    // Draws the frame into the current framebuffer of `width` x `height` pixels.
    void Draw(Engine& engine, int width, int height);

    // The last drawn frame as RGBA rows, top row first.
    std::vector<uint8_t> ReadPixels(int width, int height) const;
    std::string rendererName() const;

    int drawCalls() const { return drawCalls_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
        Vec3 low{0}, high{0};  // the vertices' bounds
    };

    struct DrawItem {
        const GpuMesh* mesh;        // its detail by its size on the screen
        const GpuMesh* shadowMesh;  // coarse or coarser, by its size in the shadow map
        glm::mat4 model;
        glm::mat4 shownModel;  // the model the mesh is drawn with: a dome's turned toward the eye
        glm::vec4 color;
        glm::vec3 emission;
        int texture;  // the lit program's TEXTURE
        bool bump;
        float flash;  // 0..1 towards white
        bool metal;
        int lighting;  // the lit program's LIGHTING
        bool castShadows;
        bool twoSided;  // a plane, seen from either side
        bool mirrored;  // a model turned inside out by a negative scale
        float depth;
        int sortingOrder;
        Vec3 centre;
        float radius;
        bool visible;
        bool small;  // under kMediumMeshPixels in radius on the screen
        Bounds bounds;  // of its mesh in the world
        bool flat;      // lying flat: much lower than wide and long
        bool shadowed;  // some caster's shadow can reach it
        bool fogged;    // some of it lies past the fog's start
        unsigned pointMask;  // the point lights given to it
        int program;         // the lit program it is drawn with (opaque items)
    };
    SteadyFlash steadyFlash_;      // reduced flashing
    ComfortCamera comfortCamera_;  // reduced motion
    CameraView shownView_;
    struct TrailPoint {
        Vec3 position;
        double time;
    };
    struct Trail {
        ObjectHandle owner;
        std::deque<TrailPoint> points;
        uint64_t seenFrame = 0;
    };

    void BuildMeshes();
    void CollectItems(Engine& engine, const CameraView& view, int height);
    // Which items the casters' shadows can reach.
    void FindShadows(const glm::mat4& lightSpace, Vec3 sunDir);
    static bool CastsShadow(const DrawItem& i, const glm::mat4& lightSpace);
    void SortItems(bool shadows, bool fog);
    // The point lights of the frame, and which of them each item takes.
    void FindPointLights(Engine& engine);
    static int LitProgram(const DrawItem& i, bool shadows, bool fog);
    static bool TakesAllLights(const DrawItem& i) { return i.lighting == 1 || i.small; }
    static constexpr int kMaxPointLights = 4;
    struct PointLight {
        Vec3 position;
        glm::vec3 color;
        float range;
    };
    PointLight points_[kMaxPointLights];
    int pointCount_ = 0;
    const Light* sun_ = nullptr;  // this frame's, chosen once for all its passes
    // A software rasteriser starts on the pixels of what it was sent only
    // when it is flushed: handing the frame over part by part lets its
    // threads fill them while this thread still sends the rest.
    void HandOver(int triangles);
    void Flush();
    static constexpr int kHandOverTriangles = 2000;
    int sentSinceFlush_ = 0;  // triangles
    void DrawShadowMap(const glm::mat4& lightSpace);
    // texels of the shadow map, [x0, x1) x [y0, y1)
    struct TexelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool Empty() const { return x1 <= x0 || y1 <= y0; }
    };
    // what this frame's casters cover (empty when none)
    TexelRect CasterTexels(const glm::mat4& lightSpace) const;
    void DrawSky(Engine& engine, const CameraView& view, Vec3 sunDir, int width, int height);
    enum class Pass { Opaque, Transparent, Overlay };
    void DrawItems(Engine& engine, const CameraView& view, const glm::mat4& lightSpace, bool shadows, Pass pass);
    // trails, bolts and particle bursts, in one draw
    void DrawWorldEffects(Engine& engine, const CameraView& view);
    void AddTrails(Engine& engine, const CameraView& view, std::vector<float>& data);
    // `steady`: one fixed shape instead of a flicker
    void AddLightning(Engine& engine, const CameraView& view, bool steady, std::vector<float>& data);
    void AddParticles(Engine& engine, const CameraView& view, std::vector<float>& data);
    std::vector<float> worldEffects_;  // their vertices, kept for the storage
    void DrawText3D(Engine& engine, const CameraView& view);
    // the slow-motion ring and an impact's flash, over the 3D picture and under the interface
    void DrawScreenEffects(Engine& engine, float aspect);
    void DrawInterface(Engine& engine, int width, int height);
    void DrawColoredTriangles(const std::vector<float>& data, const glm::mat4& viewProj);

    // The lit program for a texture pattern (0-7), metal (the sun's
    // highlight), bump, shadows, fog, the number of point lights (0-4) and
    // where the light is worked out (the shader's LIGHTING, 0-2); built on
    // first use.
    static constexpr int kTextures = 8;
    static constexpr int kLightings = 3;
    static constexpr int kLitVariants = kTextures * 2 * 2 * 2 * 2 * 5 * kLightings;
    static int LitIndex(int texture, bool metal, bool bump, bool shadows, bool fog, int points, int lighting) {
        return (((((texture * 2 + (metal ? 1 : 0)) * 2 + (bump ? 1 : 0)) * 2 + (shadows ? 1 : 0)) * 2 + (fog ? 1 : 0)) *
                    5 +
                points) *
                   kLightings +
               lighting;
    }
    Shader& Lit(int index);

    std::unique_ptr<Shader> lit_[kLitVariants];
    // the lit program's LitPass block (std140)
    struct LitPassValues {
        glm::mat4 viewProj, lightSpace;
        glm::vec3 camPos;
        float time;
        glm::vec3 skyColor;
        int hasSun;
        glm::vec3 sunDir;
        float pad0;
        glm::vec3 sunColor;
        float pad1;
        glm::vec3 ambientSky;
        float pad2;
        glm::vec3 ambientGround;
        float pad3;
        glm::vec3 fogColor;
        float pad4;
        glm::vec2 fogRange;
        glm::vec2 pad5;
        glm::vec3 fill;
        float pad6;
    };
    // std140: each vec3 starts a row of 16 bytes
    static_assert(offsetof(LitPassValues, camPos) == 128 && offsetof(LitPassValues, time) == 140 &&
                  offsetof(LitPassValues, skyColor) == 144 && offsetof(LitPassValues, hasSun) == 156 &&
                  offsetof(LitPassValues, sunDir) == 160 && offsetof(LitPassValues, sunColor) == 176 &&
                  offsetof(LitPassValues, ambientSky) == 192 && offsetof(LitPassValues, ambientGround) == 208 &&
                  offsetof(LitPassValues, fogColor) == 224 && offsetof(LitPassValues, fogRange) == 240 &&
                  offsetof(LitPassValues, fill) == 256 && sizeof(LitPassValues) == 272);
    static constexpr GLuint kLitPassBinding = 0;
    GLuint litPassBuffer_ = 0;
    uint64_t litPass_[kLitVariants] = {};      // the pass whose point lights a variant holds
    unsigned litPointMask_[kLitVariants] = {};  // the point lights it was given
    uint64_t pass_ = 0;
    struct Mood {
        float daylight = 1;              // 0.2 (night) .. 1 (day)
        glm::vec3 sunTint{1};
        glm::vec3 ambientSky{0.4f};
        glm::vec3 fog{0.75f, 0.85f, 0.95f};
        glm::vec3 reflection{0.6f, 0.75f, 0.9f};  // what water shows
        glm::vec3 grade{1};                        // the slow-motion shift, in every light
    };
    // `slow`: how far the slow-motion look has come (0..1)
    static Mood SkyMood(const RenderSettings& rs, const Material* sky, float slow);
    Mood mood_;  // of this frame
    SlowMotionLook slowLook_;
    Shader depth_, colored_, worldText_;
    Shader sky_[2][2];  // by the sky program's STARS and SUN
    Shader ui_;  // the interface's quads
    struct UiLocations {
        GLint rect, color, mode, radius, fill, pad;
    } uiLocations_{};  // looked up once: the interface sets them quad by quad
    GpuMesh meshes_[MeshRenderer::kShapeCount * kDetailCount];  // per shape, each detail
    // a sphere's half toward the eye, each detail: with its own rings, and with
    // the fewer a small one takes (see DomeRings)
    GpuMesh domes_[kDetailCount], twoRingDomes_[kDetailCount];
    GLuint emptyVao_ = 0;
    GLuint dynamicVao_ = 0, dynamicVbo_ = 0;
    // one drawn object's values, read per instance by the lit program
    struct Instance {
        glm::mat4 model;
        glm::mat3 normal;
        glm::vec4 color;
        glm::vec4 emissionFlash;
    };
    GLuint instanceVbo_ = 0;
    std::vector<Instance> instances_;  // of the pass being drawn, kept for their storage
    // consecutive items drawn alike: the same mesh, program, point lights and winding
    struct Run {
        const GpuMesh* mesh;
        int index;  // the lit program
        unsigned mask;  // the point lights it is given
        bool twoSided, clockwise;
        int first, count;  // in instances_
    };
    std::vector<Run> runs_;
    void PointInstances(size_t offset);
    GLuint shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 1024;
    // the texels the last shadow map's casters covered: all others hold the
    // far depth (the whole map at first, before it was ever cleared)
    TexelRect casterTexels_{0, 0, shadowSize_, shadowSize_};
    std::vector<DrawItem> opaque_, transparent_, overlay_;
    std::vector<const DrawItem*> casters_;  // of the shadow map, kept for their storage
    std::vector<Bounds> shadowVolumes_;     // of the casters: each swept along the sun's light
    std::unordered_map<const TrailRenderer*, Trail> trails_;
    TextCache text_;
    uint64_t frame_ = 0;
    int drawCalls_ = 0;
};

}  // namespace vt::media
