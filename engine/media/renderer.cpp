#include "engine/media/renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <tuple>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera.h"
#include "engine/effects.h"
#include "engine/engine.h"
#include "engine/light.h"
#include "engine/comfort_camera.h"
#include "engine/comfort_look.h"
#include "engine/media/feedback.h"
#include "engine/media/shaders.h"
#include "engine/media/shapes.h"
#include "engine/mesh_renderer.h"
#include "engine/skybox.h"

namespace vt::media {

namespace {

constexpr float kShadowHalfExtent = 18.0f;  // the shadowed square around the view's focus
// On-screen radius up to which a round shape's outline with 16 facets (the
// medium detail) strays less than about 0.75 pixels from the circle: below
// it a thing is small on the screen.
constexpr float kMediumMeshPixels = 39.0f;

glm::vec4 ToVec4(Color c) { return {c.r, c.g, c.b, c.a}; }
glm::vec3 ToVec3(Color c) { return {c.r, c.g, c.b}; }

int TextureCode(const std::string& name) {
    if (name == "checker") return 1;
    if (name == "stripes") return 2;
    if (name == "gradient") return 3;
    if (name == "noise") return 4;
    if (name == "hazard") return 5;
    if (name == "water") return 6;
    if (name == "flag") return 7;
    return 0;
}

// The six planes of the view's clip volume, normals of unit length pointing in.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const CameraView& view) {
        glm::mat4 m = glm::transpose(view.projection * view.view);
        glm::vec4 p[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
        for (int i = 0; i < 6; ++i) {
            float len = glm::length(Vec3(p[i]));
            planes[i] = len > 0 ? p[i] / len : glm::vec4(0, 0, 0, 1);
        }
    }
    bool Touches(Vec3 centre, float radius) const {
        for (const glm::vec4& p : planes)
            if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

// Whether a sphere touches the light's box (the shadow map's volume).
bool InLightBox(const glm::mat4& lightSpace, Vec3 centre, float radius, float halfExtent) {
    glm::vec4 c = lightSpace * glm::vec4(centre, 1);
    float r = radius / halfExtent;  // in the box's -1..1 units across
    return std::abs(c.x) <= 1 + r && std::abs(c.y) <= 1 + r;
}

// The world box around a mesh placed by `model`.
Bounds WorldBounds(const glm::mat4& model, Vec3 low, Vec3 high) {
    Vec3 centre = Vec3(model * glm::vec4((low + high) * 0.5f, 1));
    Vec3 half = (high - low) * 0.5f;
    Vec3 extent = glm::abs(Vec3(model[0])) * half.x + glm::abs(Vec3(model[1])) * half.y + glm::abs(Vec3(model[2])) * half.z;
    return {centre - extent, centre + extent};
}

// The distance from a point to a box (0 inside it).
float DistanceToBox(Vec3 p, Vec3 low, Vec3 high) { return glm::length(p - glm::clamp(p, low, high)); }

bool HasKeyword(const std::vector<std::string>& list, const char* k) {
    return std::find(list.begin(), list.end(), k) != list.end();
}

// A small deterministic hash for particle directions.
float Hash(uint32_t n) {
    n = (n << 13U) ^ n;
    n = n * (n * n * 15731U + 789221U) + 1376312589U;
    return static_cast<float>(n & 0x7fffffffU) / static_cast<float>(0x7fffffff);
}

}  // namespace

Renderer::Renderer() {
    // every value of every define of the lit program, so that a broken
    // variant fails here rather than in the middle of a game
    for (int k = 0; k < kTextures; ++k)
        for (int lighting = 0; lighting < kLightings; ++lighting)
            Lit(LitIndex(k, lighting == 0 && k % 3 == 1, lighting == 0 && k % 2 == 1, (k + lighting) % 3 != 0, k >= 2,
                         (k + lighting) % 5, lighting));
    depth_.Build("depth", shaders::kDepthVertex, shaders::kDepthFragment);
    for (int stars = 0; stars < 2; ++stars)
        for (int sun = 0; sun < 2; ++sun)
            sky_[stars][sun].Build("sky", shaders::kSkyVertex, shaders::kSkyFragment,
                                   "#define STARS " + std::to_string(stars) + "\n#define SUN " + std::to_string(sun) + "\n");
    colored_.Build("colored", shaders::kColoredVertex, shaders::kColoredFragment);
    worldText_.Build("worldText", shaders::kWorldTextVertex, shaders::kWorldTextFragment);
    ui_.Build("ui", shaders::kUiVertex, shaders::kUiFragment);
    uiLocations_ = {ui_.Location("uRect"), ui_.Location("uColor"), ui_.Location("uMode"),
                    ui_.Location("uRadius"), ui_.Location("uFill"), ui_.Location("uPad")};
    ui_.Use();
    ui_.Set("uTex", 0);
    BuildMeshes();
    glGenBuffers(1, &litPassBuffer_);
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &dynamicVao_);
    glGenBuffers(1, &dynamicVbo_);
    glBindVertexArray(dynamicVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);

    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // outside the map the border's far depth: nothing shadows there
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float farDepth[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farDepth);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the shadow map framebuffer is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Renderer::~Renderer() {
    auto free = [](GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    };
    for (GpuMesh& m : meshes_) free(m);
    for (GpuMesh& m : domes_) free(m);
    for (GpuMesh& m : twoRingDomes_) free(m);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &dynamicVao_);
    glDeleteBuffers(1, &dynamicVbo_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &litPassBuffer_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTexture_);
}

// Points the bound mesh's per-instance attributes at the instance buffer,
// from `offset` bytes in.
void Renderer::PointInstances(size_t offset) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    auto at = [&](GLuint location, int size, size_t field) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(offset + field));
        glVertexAttribDivisor(location, 1);
    };
    for (GLuint c = 0; c < 4; ++c) at(3 + c, 4, offsetof(Instance, model) + c * sizeof(glm::vec4));
    for (GLuint c = 0; c < 3; ++c) at(7 + c, 3, offsetof(Instance, normal) + c * sizeof(glm::vec3));
    at(10, 4, offsetof(Instance, color));
    at(11, 4, offsetof(Instance, emissionFlash));
}

void Renderer::BuildMeshes() {
    glGenBuffers(1, &instanceVbo_);
    auto upload = [](const MeshData& d, GpuMesh& m) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(Vertex)), d.vertices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(uint32_t)),
                     d.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
        m.count = static_cast<GLsizei>(d.indices.size());
        if (!d.vertices.empty()) m.low = m.high = d.vertices[0].position;
        for (const Vertex& v : d.vertices) {
            m.low = glm::min(m.low, v.position);
            m.high = glm::max(m.high, v.position);
        }
        glBindVertexArray(0);
    };
    for (int i = 0; i < MeshRenderer::kShapeCount * kDetailCount; ++i)
        upload(BuildShape(static_cast<MeshRenderer::Shape>(i / kDetailCount), static_cast<Detail>(i % kDetailCount)),
               meshes_[i]);
    for (int i = 0; i < kDetailCount; ++i) {
        upload(BuildDome(static_cast<Detail>(i)), domes_[i]);
        upload(BuildDome(static_cast<Detail>(i), 2), twoRingDomes_[i]);
    }
}

Shader& Renderer::Lit(int index) {
    std::unique_ptr<Shader>& program = lit_[index];
    if (!program) {
        program = std::make_unique<Shader>();
        int lighting = index % kLightings, points = index / kLightings % 5, flags = index / kLightings / 5;
        auto flag = [&](int bit) { return (flags >> bit) & 1 ? "1\n" : "0\n"; };
        std::string defines = "#define TEXTURE " + std::to_string(flags >> 4) + "\n#define METAL " + flag(3) +
                              "#define BUMP " + flag(2) + "#define SHADOW " + flag(1) + "#define FOG " + flag(0) +
                              "#define POINTS " + std::to_string(points) + "\n#define LIGHTING " +
                              std::to_string(lighting) + "\n" + shaders::kLitCommon;
        program->Build("lit", shaders::kLitVertex, shaders::kLitFragment, defines);
        glUniformBlockBinding(program->id(), glGetUniformBlockIndex(program->id(), "LitPass"), kLitPassBinding);
        program->Use();
        program->Set("uShadow", 0);
        litPass_[index] = 0;
        litPointMask_[index] = ~0U;
    }
    return *program;
}

std::string Renderer::rendererName() const {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(r ? r : "?") + " | " + (v ? v : "?");
}

// --- history --------------------------------------------------------------------

void Renderer::Update(Engine& engine) {
    ++frame_;
    slowLook_.Update(engine);
    // reduced motion follows the camera every frame, drawn or not
    if (Camera* cam = ActiveCamera(engine)) {
        const RenderSettings& rs = engine.renderSettings;
        float aspect = rs.screenHeight > 0 ? static_cast<float>(rs.screenWidth) / static_cast<float>(rs.screenHeight) : 1;
        shownView_ = comfortCamera_.Present(MakeCameraView(*cam, aspect), engine.time().realTime, rs.comfort.reducedMotion);
    }
    double now = engine.time().time;
    for (TrailRenderer* t : engine.FindAll<TrailRenderer>()) {
        Trail& trail = trails_[t];
        if (trail.owner != t->object().handle()) trail = Trail{t->object().handle(), {}, 0};
        trail.seenFrame = frame_;
        while (!trail.points.empty() && now - trail.points.front().time > t->time) trail.points.pop_front();
        if (!t->IsActiveAndEnabled()) {
            trail.points.clear();
            continue;
        }
        if (!t->emitting) continue;
        Vec3 p = t->object().Position();
        if (trail.points.empty() || Distance(trail.points.back().position, p) > 0.05f)
            trail.points.push_back({p, now});
        else
            trail.points.back().time = now;
    }
    for (auto it = trails_.begin(); it != trails_.end();) {
        if (it->second.seenFrame != frame_)
            it = trails_.erase(it);
        else
            ++it;
    }
}

// --- the frame --------------------------------------------------------------------

void Renderer::CollectItems(Engine& engine, const CameraView& view, int height) {
    opaque_.clear();
    transparent_.clear();
    overlay_.clear();
    Frustum frustum(view);
    float pixelsPerUnit = view.projection[1][1] * static_cast<float>(height) * 0.5f;  // at a depth of one unit
    const ComfortSettings& comfort = engine.renderSettings.comfort;
    steadyFlash_.Sweep(engine.time().realTime);
    for (MeshRenderer* r : engine.FindAll<MeshRenderer>()) {
        if (!r->IsActiveAndEnabled()) continue;
        const Object& o = r->object();
        if (o.Get<Text3D>()) continue;  // the renderer of a 3D text draws the text, not a shape
        DrawItem item;
        item.model = o.WorldMatrix();
        // a sphere around the unit shape (at most 1.12 from its centre), scaled
        float scale = std::max({glm::length(Vec3(item.model[0])), glm::length(Vec3(item.model[1])),
                                glm::length(Vec3(item.model[2]))});
        item.radius = 1.12f * scale;
        item.centre = Vec3(item.model[3]);
        item.visible = frustum.Touches(item.centre, item.radius);
        item.color = ToVec4(Shown(comfort, r->color));
        const Material* m = r->material;
        bool emission = m && (HasKeyword(m->keywords, "_EMISSION") || HasKeyword(r->keywords, "_EMISSION") ||
                              m->emission.r + m->emission.g + m->emission.b > 0);
        item.emission = emission ? ToVec3(m->emission) : glm::vec3(0);
        const std::string& texture = r->mainTexture ? r->mainTexture->image : m ? m->texture : std::string();
        item.texture = TextureCode(texture);
        item.flash = texture == "white" ? 0.85f : 0.0f;
        if (comfort.reducedFlashing) {
            // the flicker to white and back becomes a steady tint
            ObjectHandle h = o.handle();
            SteadyFlash::Look look = steadyFlash_.Update((uint64_t{h.index} << 32) | h.generation, item.texture,
                                                         texture == "white", item.flash, engine.time().realTime);
            item.texture = look.texture;
            item.flash = look.tint;
        }
        item.bump = HasKeyword(r->keywords, "_NORMALMAP") || (m && HasKeyword(m->keywords, "_NORMALMAP"));
        item.metal = HasKeyword(r->keywords, "_METAL") || (m && HasKeyword(m->keywords, "_METAL"));
        item.castShadows = r->castShadows;
        item.twoSided = r->shape == MeshRenderer::Shape::Plane;
        item.mirrored = glm::determinant(glm::mat3(item.model)) < 0;
        item.depth = glm::dot(Vec3(item.model[3]) - view.position, view.forward);
        // Round shapes small on the screen lose nothing with fewer facets; the
        // others have one mesh at every detail, so their draws join. Where a
        // small sphere is pressed into another (an eye into its white), its
        // facets shape the line they meet along, so spheres keep the coarse ones.
        float outline = item.depth > 0 ? 0.5f * scale * pixelsPerUnit / item.depth : kMediumMeshPixels;
        Detail detail = IsRound(r->shape) ? DetailForRadius(outline) : Detail::Fine;
        if (r->shape == MeshRenderer::Shape::Sphere) detail = std::min(detail, Detail::Coarse);
        int shape = static_cast<int>(r->shape) * kDetailCount;
        item.mesh = &meshes_[shape + static_cast<int>(detail)];
        item.shownModel = item.model;
        // a sphere seen from outside shows only its half toward the eye; the
        // patterns laid out in the shape's own space keep the whole sphere
        bool localPattern = item.texture == 3 || item.texture == 5 || item.texture == 7;
        if (r->shape == MeshRenderer::Shape::Sphere && !localPattern && item.visible) {
            glm::mat4 toLocal = glm::inverse(item.model);
            Vec3 eye(toLocal * glm::vec4(view.position, 1));
            if (float d = glm::length(eye); d > 0.5f && std::isfinite(d)) {
                // a small dome takes fewer rings where their sag stays under a pixel or so
                bool fewRings = DomeRings(detail, outline) == 2;
                item.mesh = fewRings ? &twoRingDomes_[static_cast<int>(detail)] : &domes_[static_cast<int>(detail)];
                item.shownModel = item.model * glm::mat4(DomeTurn(eye));
            }
        }
        item.small = outline < kMediumMeshPixels;
        // a normal bent per pixel (bump, water, a metal's highlight) wants the
        // light per pixel; flat faces have their light of sky and sun per
        // face; things small on the screen show no difference lit per vertex
        bool flat = r->shape == MeshRenderer::Shape::Box || r->shape == MeshRenderer::Shape::Plane;
        item.lighting = item.bump || item.metal || item.texture == 6 ? 0 : item.small ? 1 : flat ? 2 : 0;
        // the shadow map's soft edges take the coarse facets, or fewer for
        // what is small in the map
        float mapOutline = 0.5f * scale * static_cast<float>(shadowSize_) / (2 * kShadowHalfExtent);
        Detail shadowDetail = IsRound(r->shape) ? std::max(DetailForRadius(mapOutline), Detail::Coarse) : Detail::Fine;
        item.shadowMesh = &meshes_[shape + static_cast<int>(shadowDetail)];
        // the whole shape's box (a dome shows half of it, turned to the eye)
        const GpuMesh& whole = meshes_[shape + static_cast<int>(detail)];
        item.bounds = WorldBounds(item.model, whole.low, whole.high);
        Vec3 size = item.bounds.high - item.bounds.low;
        item.flat = size.y < 0.1f * std::min(size.x, size.z);
        // all of it nearer than the fog's start shows no fog
        Vec3 farthest = glm::max(glm::abs(view.position - item.bounds.low), glm::abs(view.position - item.bounds.high));
        item.fogged = glm::length(farthest) > engine.renderSettings.fogStart;
        item.shadowed = false;
        item.sortingOrder = r->sortingOrder;
        if (item.sortingOrder > 0)
            overlay_.push_back(item);
        else if (item.color.a < 0.999f)
            transparent_.push_back(item);
        else
            opaque_.push_back(item);
    }
}

int Renderer::LitProgram(const DrawItem& i, bool shadows, bool fog) {
    // a light out of range adds nothing, fog nearer than its start is none
    // and the shadow map looked up where no shadow falls finds it lit:
    // things lit per vertex or small on the screen (few pixels) take them
    // all, so one program serves every such item of a pattern
    bool allLights = TakesAllLights(i);
    return LitIndex(i.texture, i.metal, i.bump, shadows && (i.shadowed || allLights), fog && (i.fogged || allLights),
                    std::popcount(i.pointMask), i.lighting);
}

void Renderer::FindPointLights(Engine& engine) {
    pointCount_ = 0;
    for (Light* l : engine.FindAll<Light>())
        if (l->IsActiveAndEnabled() && l->type != Light::Type::Directional && pointCount_ < kMaxPointLights)
            points_[pointCount_++] = {l->object().Position(), ToVec3(l->color) * l->intensity * mood_.grade,
                                      std::max(l->range, 0.01f)};
    // Only the point lights whose range reaches an item are given to it (a
    // program of that many), so most items shade none; some take them all
    // (see LitProgram).
    unsigned all = (1U << pointCount_) - 1;
    for (std::vector<DrawItem>* items : {&opaque_, &transparent_, &overlay_})
        for (DrawItem& i : *items) {
            i.pointMask = 0;
            if (!i.visible) continue;
            if (TakesAllLights(i)) {
                i.pointMask = all;
                continue;
            }
            for (int k = 0; k < pointCount_; ++k)
                if (Distance(points_[k].position, i.centre) < points_[k].range + i.radius &&
                    DistanceToBox(points_[k].position, i.bounds.low, i.bounds.high) < points_[k].range)
                    i.pointMask |= 1U << k;
        }
}

void Renderer::SortItems(bool shadows, bool fog) {
    // Front to back, so the depth test rejects hidden pixels before shading;
    // flat things (the road, the ground) and things small on the screen hide
    // little, so they come after, program by program and mesh by mesh, so
    // the draws of a kind join into one and the program changes as seldom
    // as it can (each change costs the driver's calling thread dearly).
    auto rank = [](const DrawItem& i) { return i.small ? 2 : i.flat ? 1 : 0; };
    for (DrawItem& i : opaque_) i.program = LitProgram(i, shadows, fog);
    std::sort(opaque_.begin(), opaque_.end(), [&](const DrawItem& a, const DrawItem& b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        if (rank(a) > 0)
            return std::tie(a.program, a.pointMask, a.mesh, a.depth) < std::tie(b.program, b.pointMask, b.mesh, b.depth);
        return a.depth < b.depth;
    });
    std::sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    std::stable_sort(overlay_.begin(), overlay_.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.sortingOrder < b.sortingOrder; });
}

bool Renderer::CastsShadow(const DrawItem& i, const glm::mat4& lightSpace) {
    return i.castShadows && InLightBox(lightSpace, i.centre, i.radius, kShadowHalfExtent);
}

void Renderer::FindShadows(const glm::mat4& lightSpace, Vec3 sunDir) {
    // A shadow falls from its caster along the light, here down to the
    // lowest thing drawn: only what that sweep's box touches looks the map
    // up (a lookup anywhere else finds it lit). The margin covers the map's
    // filter and bias.
    float floor = std::numeric_limits<float>::max();
    for (const std::vector<DrawItem>* items : {&opaque_, &transparent_})
        for (const DrawItem& i : *items) floor = std::min(floor, i.bounds.low.y);
    constexpr float kMargin = 0.1f;
    shadowVolumes_.clear();
    Bounds all{Vec3(std::numeric_limits<float>::max()), Vec3(-std::numeric_limits<float>::max())};
    for (const DrawItem& c : opaque_) {
        if (!CastsShadow(c, lightSpace)) continue;
        Bounds b{c.bounds.low - kMargin, c.bounds.high + kMargin};
        // a light near the horizon throws shadows without end
        float drop = sunDir.y < -0.05f ? std::max(b.high.y - floor, 0.0f) / -sunDir.y : 1e4f;
        Vec3 end = sunDir * drop;
        b = {glm::min(b.low, b.low + end), glm::max(b.high, b.high + end)};
        shadowVolumes_.push_back(b);
        all = {glm::min(all.low, b.low), glm::max(all.high, b.high)};
    }
    for (std::vector<DrawItem>* items : {&opaque_, &transparent_})
        for (DrawItem& i : *items) {
            i.shadowed = false;
            if (!i.visible || !i.bounds.Overlaps(all)) continue;
            for (const Bounds& v : shadowVolumes_)
                if (v.Overlaps(i.bounds)) {
                    i.shadowed = true;
                    break;
                }
        }
}

void Renderer::HandOver(int triangles) {
    sentSinceFlush_ += triangles;
    if (sentSinceFlush_ >= kHandOverTriangles) Flush();
}

void Renderer::Flush() {
    glFlush();
    sentSinceFlush_ = 0;
}

Renderer::TexelRect Renderer::CasterTexels(const glm::mat4& lightSpace) const {
    TexelRect r{shadowSize_, shadowSize_, 0, 0};
    float size = static_cast<float>(shadowSize_);
    for (const DrawItem* i : casters_) {
        Bounds b = WorldBounds(i->model, i->shadowMesh->low, i->shadowMesh->high);
        for (int corner = 0; corner < 8; ++corner) {
            Vec3 c((corner & 1) ? b.high.x : b.low.x, (corner & 2) ? b.high.y : b.low.y, (corner & 4) ? b.high.z : b.low.z);
            glm::vec4 p = lightSpace * glm::vec4(c, 1);  // orthographic: w is 1
            // two texels more on each side for the rasteriser's rounding
            float x = (p.x * 0.5f + 0.5f) * size, y = (p.y * 0.5f + 0.5f) * size;
            r.x0 = std::min(r.x0, static_cast<int>(std::floor(x)) - 2);
            r.y0 = std::min(r.y0, static_cast<int>(std::floor(y)) - 2);
            r.x1 = std::max(r.x1, static_cast<int>(std::ceil(x)) + 2);
            r.y1 = std::max(r.y1, static_cast<int>(std::ceil(y)) + 2);
        }
    }
    r = {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, shadowSize_), std::min(r.y1, shadowSize_)};
    return r.Empty() ? TexelRect{} : r;
}

void Renderer::DrawShadowMap(const glm::mat4& lightSpace) {
    // the casters of one mesh go in one instanced draw (the order does not
    // matter to a depth map)
    casters_.clear();
    for (const DrawItem& i : opaque_)
        if (CastsShadow(i, lightSpace)) casters_.push_back(&i);
    // Only the texels the casters cover are drawn, and cleared with those
    // the last map's casters covered: every other texel still holds the far
    // depth (a software rasteriser pays for every texel it clears).
    TexelRect cover = CasterTexels(lightSpace);
    TexelRect clear = cover.Empty()            ? casterTexels_
                      : casterTexels_.Empty() ? cover
                                              : TexelRect{std::min(cover.x0, casterTexels_.x0),
                                                          std::min(cover.y0, casterTexels_.y0),
                                                          std::max(cover.x1, casterTexels_.x1),
                                                          std::max(cover.y1, casterTexels_.y1)};
    casterTexels_ = cover;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glEnable(GL_SCISSOR_TEST);
    if (!clear.Empty()) {
        glScissor(clear.x0, clear.y0, clear.x1 - clear.x0, clear.y1 - clear.y0);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glScissor(cover.x0, cover.y0, cover.x1 - cover.x0, cover.y1 - cover.y0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    depth_.Use();
    depth_.Set("uLightSpace", lightSpace);
    std::stable_sort(casters_.begin(), casters_.end(),
                     [](const DrawItem* a, const DrawItem* b) { return a->shadowMesh < b->shadowMesh; });
    instances_.clear();
    for (const DrawItem* i : casters_) instances_.push_back({i->model, glm::mat3(1), glm::vec4(0), glm::vec4(0)});
    if (!instances_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)), instances_.data(),
                     GL_STREAM_DRAW);
    }
    for (size_t first = 0; first < casters_.size();) {
        const GpuMesh* mesh = casters_[first]->shadowMesh;
        size_t end = first;
        while (end < casters_.size() && casters_[end]->shadowMesh == mesh) ++end;
        glBindVertexArray(mesh->vao);
        PointInstances(first * sizeof(Instance));
        glDrawElementsInstanced(GL_TRIANGLES, mesh->count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(end - first));
        ++drawCalls_;
        first = end;
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The camera's own sky, else the scene's.
static const Material* SkyMaterial(const Engine& engine) {
    const Material* sky = engine.renderSettings.skybox;
    if (Camera* cam = ActiveCamera(engine))
        if (const Skybox* s = cam->object().Get<Skybox>(); s && s->enabled() && s->material) sky = s->material;
    return sky;
}

// The colour a sky shows below the horizon; the frame is cleared with it, so
// the two must be the same.
static glm::vec3 SkyGroundColour(const Material& sky) { return ToVec3(sky.color) * 0.6f; }

// The light of the sky that shows: a dark or coloured sky dims and tints the
// sun, the ambient light and the fog with it, so the ground takes the sky's mood.
Renderer::Mood Renderer::SkyMood(const RenderSettings& rs, const Material* sky, float slow) {
    Mood m;
    // slow motion cools and dims every light a little: a colour shift that costs no pixel anything
    m.grade = glm::mix(glm::vec3(1), glm::vec3(0.72f, 0.84f, 1.08f), slow);
    m.ambientSky = ToVec3(rs.ambient) * m.grade;
    m.fog = ToVec3(rs.fogColor) * m.grade;
    m.sunTint = m.grade;
    if (!sky) return m;
    glm::vec3 top = ToVec3(sky->skyTop), horizon = ToVec3(sky->skyHorizon);
    float luma = glm::dot(horizon, glm::vec3(0.3f, 0.59f, 0.11f));
    m.daylight = std::clamp(luma * 1.35f, 0.2f, 1.0f);
    float peak = std::max({horizon.r, horizon.g, horizon.b, 1e-3f});
    m.sunTint = glm::mix(glm::vec3(1), horizon / peak, 0.35f) * m.daylight;
    m.ambientSky = glm::mix(ToVec3(rs.ambient), top, 0.3f) * (0.4f + 0.45f * m.daylight);
    m.fog = glm::mix(ToVec3(rs.fogColor), horizon, 0.85f);
    m.reflection = glm::mix(horizon, top, 0.35f);
    m.sunTint *= m.grade;
    m.ambientSky *= m.grade;
    m.fog *= m.grade;
    m.reflection *= m.grade;
    return m;
}

// The sky shows its ground colour alone in rays more than this far below
// the horizon (the sine of the angle); the frame is cleared with it.
constexpr float kSkyGroundBelow = 0.25f;

// The lowest row of the picture, in -1..1 from bottom to top, under which
// every ray points more than kSkyGroundBelow down; 1 when all do. The rows
// are sampled at their edges and across, one row's step kept as a margin.
static float SkyBottom(const glm::mat4& invViewProj) {
    auto down = [&](float x, float y) {
        glm::vec4 a = invViewProj * glm::vec4(x, y, -1, 1), b = invViewProj * glm::vec4(x, y, 1, 1);
        return glm::normalize(Vec3(b) / b.w - Vec3(a) / a.w).y < -kSkyGroundBelow - 0.01f;
    };
    constexpr int kRows = 48, kColumns = 8;
    for (int i = 0; i <= kRows; ++i) {
        float y = -1 + 2 * static_cast<float>(i) / kRows;
        for (int k = 0; k <= kColumns; ++k)
            if (!down(-1 + 2 * static_cast<float>(k) / kColumns, y)) return std::max(-1.0f, y - 2.0f / kRows);
    }
    return 1;
}

// Whether the sun's glow (sun^12 * 0.15 in the sky program) can reach half
// a step of eight-bit colour anywhere on the screen: within about 46 degrees
// of the sun, less the widest angle of the picture from its middle.
static bool SunGlowShows(const CameraView& view, Vec3 sunDir) {
    float tanX = 1 / view.projection[0][0], tanY = 1 / view.projection[1][1];
    float corner = std::atan(std::sqrt(tanX * tanX + tanY * tanY));
    float away = std::acos(std::clamp(glm::dot(glm::normalize(view.forward), -sunDir), -1.0f, 1.0f));
    constexpr float kGlowReach = 0.81f;  // acos(0.69): 0.69^12 * 0.15 is 0.5 / 255
    return away - corner < kGlowReach + 0.02f;
}

void Renderer::DrawSky(Engine& engine, const CameraView& view, Vec3 sunDir, int width, int height) {
    const Material* sky = SkyMaterial(engine);
    if (!sky) return;
    // a software rasteriser pays for every pixel of the sky's triangle, also
    // those the depth test then turns away: the rows that show only the
    // ground colour are left as cleared
    glm::mat4 invViewProj = glm::inverse(view.projection * view.view);
    float bottom = SkyBottom(invViewProj);
    if (bottom >= 1) return;
    int firstRow = std::clamp(static_cast<int>(std::floor((bottom + 1) * 0.5f * static_cast<float>(height))), 0, height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, firstRow, width, height - firstRow);
    glDepthMask(GL_FALSE);
    bool stars = sky->texture == "stars";
    bool sun = SunGlowShows(view, sunDir);
    Shader& p = sky_[stars ? 1 : 0][sun ? 1 : 0];
    p.Use();
    p.Set("uInvViewProj", invViewProj);
    p.Set("uTop", ToVec3(sky->skyTop) * mood_.grade);
    p.Set("uHorizon", ToVec3(sky->skyHorizon) * mood_.grade);
    p.Set("uGround", SkyGroundColour(*sky));
    p.Set("uSunDir", sunDir);
    p.Set("uSunColor", stars ? glm::vec3(0.3f, 0.3f, 0.35f) : glm::vec3(1.0f, 0.9f, 0.7f));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::DrawItems(Engine& engine, const CameraView& view, const glm::mat4& lightSpace, bool shadows,
                         Pass pass) {
    const std::vector<DrawItem>& items = pass == Pass::Opaque ? opaque_ : pass == Pass::Transparent ? transparent_ : overlay_;
    if (items.empty()) return;
    ++pass_;
    const RenderSettings& rs = engine.renderSettings;
    bool fog = rs.fog && pass != Pass::Overlay;

    const Light* sun = sun_;

    // What every item of the pass shares, once: a new buffer each pass, so
    // the driver need not wait for draws still reading the last one.
    LitPassValues values{};
    values.viewProj = view.projection * view.view;
    values.lightSpace = lightSpace;
    values.camPos = view.position;
    values.time = static_cast<float>(std::fmod(engine.time().realTime, 1000.0));
    values.skyColor = mood_.reflection;
    values.hasSun = sun ? 1 : 0;
    if (sun) {
        values.sunDir = glm::normalize(sun->object().Forward());
        values.sunColor = ToVec3(sun->color) * sun->intensity * mood_.sunTint;
    }
    values.ambientSky = mood_.ambientSky;
    // the ground colour's alpha is its strength (a faint warm bounce from below)
    values.ambientGround = ToVec3(rs.ambientGround) * rs.ambientGround.a * mood_.daylight * mood_.grade;
    values.fogColor = mood_.fog;
    values.fogRange = glm::vec2(rs.fogStart, rs.fogEnd);
    values.fill = mood_.ambientSky * 0.6f + glm::vec3(0.16f) * mood_.daylight;
    glBindBuffer(GL_UNIFORM_BUFFER, litPassBuffer_);
    glBufferData(GL_UNIFORM_BUFFER, sizeof values, &values, GL_STREAM_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, kLitPassBinding, litPassBuffer_);
    // the point lights an item takes, in the order of the frame's lights
    static const char* const kPointPos[4] = {"uPointPos[0]", "uPointPos[1]", "uPointPos[2]", "uPointPos[3]"};
    static const char* const kPointColor[4] = {"uPointColor[0]", "uPointColor[1]", "uPointColor[2]", "uPointColor[3]"};
    static const char* const kPointInvRange[4] = {"uPointInvRange[0]", "uPointInvRange[1]", "uPointInvRange[2]",
                                                  "uPointInvRange[3]"};
    auto givePoints = [&](Shader& p, int index, unsigned mask) {
        if (litPointMask_[index] == mask) return;
        litPointMask_[index] = mask;
        int n = 0;
        for (int i = 0; i < pointCount_; ++i) {
            if (!(mask & (1U << i))) continue;
            p.Set(kPointPos[n], points_[i].position);
            p.Set(kPointColor[n], points_[i].color);
            p.Set(kPointInvRange[n], 1.0f / points_[i].range);
            ++n;
        }
    };

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    if (pass == Pass::Transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    }
    // faces turned away are skipped: every shape is closed except the plane
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    bool viewMirrored = glm::determinant(glm::mat3(view.view)) < 0;
    bool culling = true, clockwise = false;
    Shader* current = nullptr;
    // runs of visible items that share mesh, program, lights and winding go
    // in one instanced draw
    std::vector<Run>& runs = runs_;
    std::vector<Instance>& instances = instances_;
    runs.clear();
    instances.clear();
    for (const DrawItem& i : items) {
        if (!i.visible) continue;
        int index = LitProgram(i, shadows, fog);
        bool cw = i.mirrored != viewMirrored;
        if (runs.empty() || runs.back().mesh != i.mesh || runs.back().index != index || runs.back().mask != i.pointMask ||
            runs.back().twoSided != i.twoSided || runs.back().clockwise != cw)
            runs.push_back({i.mesh, index, i.pointMask, i.twoSided, cw, static_cast<int>(instances.size()), 0});
        ++runs.back().count;
        glm::mat3 normal = glm::inverseTranspose(glm::mat3(i.shownModel));
        instances.push_back({i.shownModel, normal, i.color, glm::vec4(i.emission, i.flash)});
    }
    if (instances.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                 GL_STREAM_DRAW);
    for (const Run& run : runs) {
        if (culling == run.twoSided) {
            culling = !run.twoSided;
            culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        }
        if (run.clockwise != clockwise) {
            clockwise = run.clockwise;
            glFrontFace(clockwise ? GL_CW : GL_CCW);
        }
        Shader& p = Lit(run.index);
        if (&p != current) {
            p.Use();
            current = &p;
            if (litPass_[run.index] != pass_) {
                litPass_[run.index] = pass_;
                litPointMask_[run.index] = ~0U;
            }
        }
        givePoints(p, run.index, run.mask);
        glBindVertexArray(run.mesh->vao);
        PointInstances(static_cast<size_t>(run.first) * sizeof(Instance));
        glDrawElementsInstanced(GL_TRIANGLES, run.mesh->count, GL_UNSIGNED_INT, nullptr, run.count);
        ++drawCalls_;
        HandOver(run.mesh->count / 3 * run.count);
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    if (pass == Pass::Transparent) {
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
}

void Renderer::DrawColoredTriangles(const std::vector<float>& data, const glm::mat4& viewProj) {
    if (data.empty()) return;
    colored_.Use();
    colored_.Set("uViewProj", viewProj);
    glBindVertexArray(dynamicVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(data.size() / 7));
    ++drawCalls_;
}

namespace {

// A colour for the premultiplied blend: over what lies behind, or added to it.
glm::vec4 Premultiplied(glm::vec4 c, bool additive) { return {glm::vec3(c) * c.a, additive ? 0.0f : c.a}; }

void PushVertex(std::vector<float>& data, Vec3 p, glm::vec4 c) {
    data.insert(data.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a});
}

// One segment of a band from a to b facing `eye`, half widths ha and hb.
void PushRibbon(std::vector<float>& data, Vec3 eye, Vec3 a, Vec3 b, float ha, float hb, glm::vec4 ca, glm::vec4 cb) {
    Vec3 seg = b - a;
    if (glm::length(seg) < 1e-5f) return;
    Vec3 side = glm::cross(seg, eye - a);
    if (glm::length(side) < 1e-6f) return;
    side = glm::normalize(side);
    Vec3 wa = side * ha, wb = side * hb;
    PushVertex(data, a - wa, ca);
    PushVertex(data, a + wa, ca);
    PushVertex(data, b + wb, cb);
    PushVertex(data, a - wa, ca);
    PushVertex(data, b + wb, cb);
    PushVertex(data, b - wb, cb);
}

// A jagged bolt from a to b: its points leave the straight line by up to
// `jitter`, most in the middle, after a seed.
std::vector<Vec3> BoltPoints(Vec3 a, Vec3 b, uint32_t seed, float jitter) {
    Vec3 d = b - a;
    float len = glm::length(d);
    int n = std::clamp(static_cast<int>(len / 0.3f), 4, 32);
    Vec3 dir = len > 1e-5f ? d / len : Vec3(1, 0, 0);
    Vec3 u = glm::normalize(glm::cross(dir, std::abs(dir.y) > 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0)));
    Vec3 v = glm::cross(dir, u);
    std::vector<Vec3> pts;
    for (int i = 0; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n);
        float envelope = (i == 0 || i == n) ? 0.0f : jitter * (0.4f + 0.6f * 4 * t * (1 - t));
        auto k = seed + static_cast<uint32_t>(i) * 5U;
        pts.push_back(a + d * t + (u * (Hash(k) * 2 - 1) + v * (Hash(k + 1) * 2 - 1)) * envelope);
    }
    return pts;
}

}  // namespace

void Renderer::AddLightning(Engine& engine, const CameraView& view, bool steady, std::vector<float>& data) {
    // a new shape twenty times a second; one fixed shape when flashing is reduced
    auto tick = steady ? 0U : static_cast<uint32_t>(engine.time().realTime * 20.0);
    for (Lightning* l : engine.FindAll<Lightning>()) {
        if (!l->IsActiveAndEnabled() || !l->from || !l->to) continue;
        Vec3 a = l->from->Position(), b = l->to->Position();
        glm::vec4 glow = ToVec4(l->color), core(glm::mix(glm::vec3(glow), glm::vec3(1), 0.75f), 1);
        glow.a *= 0.45f;
        glow = Premultiplied(glow, true);
        core = Premultiplied(core, true);
        auto seed = static_cast<uint32_t>(l->creationIndex()) * 7919U + tick * 131U;
        if (!l->Striking()) {
            // growing: a crackle at the moving end only
            for (int k = 0; k < 3; ++k) {
                auto n = seed + static_cast<uint32_t>(k) * 17U;
                Vec3 ray = glm::normalize(Vec3(Hash(n) * 2 - 1, Hash(n + 1) * 2 - 1, Hash(n + 2) * 2 - 1) + Vec3(0, 1e-3f, 0));
                PushRibbon(data, view.position, b - ray * 0.18f, b + ray * 0.18f, l->width * 0.12f, 0.0f, core, glow);
            }
            continue;
        }
        for (int strand = 0; strand < 2; ++strand) {
            std::vector<Vec3> pts = BoltPoints(a, b, seed + static_cast<uint32_t>(strand) * 1013U, strand == 0 ? 0.22f : 0.35f);
            float w = l->width * (strand == 0 ? 0.5f : 0.3f);
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                PushRibbon(data, view.position, pts[i], pts[i + 1], w, w, glow, glow);
                PushRibbon(data, view.position, pts[i], pts[i + 1], w * 0.22f, w * 0.22f, core, core);
            }
        }
    }
}

void Renderer::AddTrails(Engine& engine, const CameraView& view, std::vector<float>& data) {
    double now = engine.time().time;
    for (auto& [component, trail] : trails_) {
        if (trail.points.size() < 1) continue;
        const TrailRenderer* t = component;
        std::vector<TrailPoint> pts(trail.points.begin(), trail.points.end());
        if (t->IsActiveAndEnabled() && t->emitting) pts.push_back({t->object().Position(), now});
        if (pts.size() < 2) continue;
        glm::vec4 base = ToVec4(t->color);
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            auto fade = [&](double time) {
                float life = t->time > 0 ? static_cast<float>(1.0 - (now - time) / t->time) : 1.0f;
                return std::clamp(life, 0.0f, 1.0f);
            };
            float fa = fade(pts[i].time), fb = fade(pts[i + 1].time);
            glm::vec4 ca = base, cb = base;
            ca.a *= fa;
            cb.a *= fb;
            PushRibbon(data, view.position, pts[i].position, pts[i + 1].position, t->width * 0.5f * fa,
                       t->width * 0.5f * fb, Premultiplied(ca, false), Premultiplied(cb, false));
        }
    }
}

void Renderer::AddParticles(Engine& engine, const CameraView& view, std::vector<float>& data) {
    double now = engine.time().realTime;
    Quat camRot = LookRotation(view.forward, view.up);
    Vec3 right = camRot * kRight, up = camRot * kUp;
    for (ParticleSystem* ps : engine.FindAll<ParticleSystem>()) {
        if (!ps->IsActiveAndEnabled() || ps->playedAt < 0) continue;
        auto age = static_cast<float>(now - ps->playedAt);
        if (age > ps->lifetime || ps->lifetime <= 0) continue;
        Vec3 origin = ps->object().Position();
        float k = age / ps->lifetime;
        glm::vec4 c = ToVec4(ps->color);
        c.a *= 1.0f - k;
        c = Premultiplied(c, false);
        auto seed = static_cast<uint32_t>(ps->creationIndex() * 7919);
        for (int i = 0; i < ps->burstCount; ++i) {
            auto n = seed + static_cast<uint32_t>(i) * 3U;
            Vec3 dir(Hash(n) * 2 - 1, Hash(n + 1) * 1.2f + 0.2f, Hash(n + 2) * 2 - 1);
            dir = glm::normalize(dir) * ps->speed * (0.5f + 0.5f * Hash(n + 7));
            Vec3 p = origin + dir * age + Vec3(0, -4.9f, 0) * age * age;
            float h = ps->size * 0.5f * (1.0f - 0.5f * k);
            Vec3 r = right * h, u = up * h;
            auto push = [&](Vec3 q) { PushVertex(data, q, c); };
            push(p - r - u);
            push(p + r - u);
            push(p + r + u);
            push(p - r - u);
            push(p + r + u);
            push(p - r + u);
        }
    }
}

void Renderer::DrawWorldEffects(Engine& engine, const CameraView& view) {
    // one draw for all: blended over what lies behind, a bolt's light added
    // to it, both by one blend of colours premultiplied by their alpha
    std::vector<float>& data = worldEffects_;
    data.clear();
    AddTrails(engine, view, data);
    AddLightning(engine, view, engine.renderSettings.comfort.reducedFlashing, data);
    AddParticles(engine, view, data);
    if (data.empty()) return;
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawColoredTriangles(data, view.projection * view.view);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void Renderer::DrawScreenEffects(Engine& engine, float aspect) {
    std::vector<float> data;
    // slow motion: the edges of the picture sink into a cool dark ring
    if (float slow = slowLook_.amount(); slow > 0) {
        glm::vec4 clear(0.02f, 0.05f, 0.16f, 0), edge(0.02f, 0.05f, 0.16f, 0.62f * slow);
        constexpr int kSteps = 16;
        float rx = aspect < 1 ? 0.8f : 0.7f, ry = aspect < 1 ? 0.7f : 0.8f;
        auto ring = [&](int i, Vec3& inner, Vec3& outer) {
            float a = 2 * 3.14159265f * static_cast<float>(i) / kSteps;
            Vec2 d(std::cos(a), std::sin(a));
            inner = Vec3(d.x * rx, d.y * ry, 0);
            Vec2 o = d / std::max(std::abs(d.x), std::abs(d.y));  // onto the screen's edge
            outer = Vec3(o.x, o.y, 0);
        };
        for (int i = 0; i < kSteps; ++i) {
            Vec3 a0, a1, b0, b1;
            ring(i, a0, a1);
            ring(i + 1, b0, b1);
            for (auto [p, c] : {std::pair{a0, clear}, {a1, edge}, {b1, edge}, {a0, clear}, {b1, edge}, {b0, clear}})
                PushVertex(data, p, c);
        }
        // the screen's corners, which the ring's outer edge cuts off between steps
        for (Vec2 corner : {Vec2(1, 1), Vec2(-1, 1), Vec2(-1, -1), Vec2(1, -1)}) {
            Vec3 c(corner.x, corner.y, 0);
            PushVertex(data, c, edge);
            PushVertex(data, Vec3(corner.x, 0.999f * corner.y, 0), edge);
            PushVertex(data, Vec3(0.999f * corner.x, corner.y, 0), edge);
        }
    }
    // an impact: the whole screen flashes and fades
    if (Color f = FlashColor(engine); f.a > 0) {
        glm::vec4 c = ToVec4(f);
        for (Vec2 p : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, -1), Vec2(1, 1), Vec2(-1, 1)})
            PushVertex(data, Vec3(p, 0), c);
    }
    if (data.empty()) return;
    glDisable(GL_DEPTH_TEST);
    DrawColoredTriangles(data, glm::mat4(1));
    glEnable(GL_DEPTH_TEST);
}

void Renderer::DrawText3D(Engine& engine, const CameraView& view) {
    Quat camRot = LookRotation(view.forward, view.up);
    Vec3 right = camRot * kRight, up = camRot * kUp;
    worldText_.Use();
    worldText_.Set("uViewProj", view.projection * view.view);
    worldText_.Set("uTex", 0);
    glBindVertexArray(emptyVao_);
    glActiveTexture(GL_TEXTURE0);
    for (Text3D* t : engine.FindAll<Text3D>()) {
        if (!t->IsActiveAndEnabled() || t->text.empty()) continue;
        if (auto* r = t->object().Get<MeshRenderer>(); r && !r->IsActiveAndEnabled()) continue;
        const TextTexture* tex = text_.Get(t->text, 96, true);
        if (!tex || tex->height == 0) continue;
        Vec3 scale = t->object().LossyScale();
        float h = t->size * std::abs(scale.y);
        if (h <= 0) continue;
        float w = h * static_cast<float>(tex->width) / static_cast<float>(tex->height);
        worldText_.Set("uCenter", t->object().Position());
        worldText_.Set("uRight", right * w);
        worldText_.Set("uUp", up * h);
        worldText_.Set("uColor", ToVec4(Shown(engine.renderSettings.comfort, t->color)));
        glBindTexture(GL_TEXTURE_2D, tex->texture);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++drawCalls_;
    }
}

void Renderer::Draw(Engine& engine, int width, int height) {
    drawCalls_ = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    Camera* cam = ActiveCamera(engine);
    Color bg = cam ? cam->background : Color{0, 0, 0, 1};
    // under a sky, what nothing covers is the sky: its ground colour where it shows that alone
    if (const Material* sky = cam ? SkyMaterial(engine) : nullptr) {
        glm::vec3 ground = SkyGroundColour(*sky);
        bg = Color{ground.r, ground.g, ground.b, 1};
    }
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (cam) {
        CameraView still = MakeCameraView(*cam, height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1);
        if (engine.renderSettings.comfort.reducedMotion) {
            // the view reduced motion shows (held through a swing), at this picture's shape
            glm::mat4 projection = still.projection;
            still = shownView_;
            still.projection = projection;
        }
        // the shake moves only the picture: the camera node stays where the game put it
        CameraView view = ShiftedView(still, ShakeOffset(engine, still));
        CollectItems(engine, view, height);
        mood_ = SkyMood(engine.renderSettings, SkyMaterial(engine), slowLook_.amount());
        // the sun: the first directional light, or the first that casts shadows
        sun_ = nullptr;
        for (Light* l : engine.FindAll<Light>())
            if (l->IsActiveAndEnabled() && l->type == Light::Type::Directional && (!sun_ || (l->shadows && !sun_->shadows)))
                sun_ = l;
        const Light* sun = sun_;
        Vec3 sunDir = sun ? glm::normalize(sun->object().Forward()) : Vec3(0, -1, 0);
        glm::mat4 lightSpace(1);
        bool shadows = sun && sun->shadows;
        if (shadows) {
            Vec3 centre = view.position + view.forward * 14.0f;
            Vec3 up = std::abs(sunDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
            glm::mat4 lv = glm::lookAtRH(centre - sunDir * 80.0f, centre, up);
            glm::mat4 lp = glm::orthoRH_NO(-kShadowHalfExtent, kShadowHalfExtent, -kShadowHalfExtent, kShadowHalfExtent, 1.0f, 180.0f);
            lightSpace = lp * lv;
            FindShadows(lightSpace, sunDir);
        }
        FindPointLights(engine);
        SortItems(shadows, engine.renderSettings.fog);
        if (shadows) {
            DrawShadowMap(lightSpace);
            glViewport(0, 0, width, height);
        }
        DrawItems(engine, view, lightSpace, shadows, Pass::Opaque);
        Flush();
        // the sky after the opaque things: only the pixels nothing covers
        DrawSky(engine, view, sunDir, width, height);
        Flush();
        DrawItems(engine, view, lightSpace, shadows, Pass::Transparent);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawWorldEffects(engine, view);
        DrawText3D(engine, view);
        DrawScreenEffects(engine, static_cast<float>(width) / static_cast<float>(std::max(height, 1)));
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        DrawInterface(engine, width, height);
        if (!overlay_.empty()) {
            glEnable(GL_DEPTH_TEST);
            glClear(GL_DEPTH_BUFFER_BIT);
            DrawItems(engine, view, lightSpace, false, Pass::Overlay);
        }
    } else {
        DrawInterface(engine, width, height);
    }
    text_.EndFrame();
}

std::vector<uint8_t> Renderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows run bottom to top
    std::vector<uint8_t> flipped(rows.size());
    size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.begin() + static_cast<long>(static_cast<size_t>(height - 1 - y) * stride), stride,
                    flipped.begin() + static_cast<long>(static_cast<size_t>(y) * stride));
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return flipped;
}

}  // namespace vt::media
