// The interface canvas: images, labels and buttons over the 3D scene.

#include <algorithm>
#include <cmath>

#include "engine/button.h"
#include "engine/comfort_look.h"
#include "engine/engine.h"
#include "engine/media/renderer.h"
#include "engine/text_fit.h"
#include "engine/ui.h"
#include "engine/ui_layout.h"

namespace vt::media {

namespace {
glm::vec4 ToVec4(Color c) { return {c.r, c.g, c.b, c.a}; }
glm::vec4 Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

void Renderer::DrawInterface(Engine& engine, int width, int height) {
    Vec2 window(width, height);
    Vec2 canvas = CanvasSize(window);
    const ComfortSettings& comfort = engine.renderSettings.comfort;
    float px = CanvasScale(window);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (Shader& p : ui_) {
        p.Use();
        p.Set("uScreen", glm::vec2(width, height));
        p.Set("uTex", 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(emptyVao_);

    int current = -1;
    auto quad = [&](glm::vec4 rect, glm::vec4 color, int mode, float radius, float fill) {
        if (color.a <= 0.002f || rect.z <= 0 || rect.w <= 0) return;
        Shader& p = ui_[mode];
        if (mode != current) {
            p.Use();
            current = mode;
        }
        p.Set("uRect", rect);
        p.Set("uColor", color);
        p.Set("uRadius", radius);
        p.Set("uFill", fill);
        p.Set("uPad", mode == 1 || mode == 2 ? 1.0f : 0.0f);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++drawCalls_;
    };
    // Text centred vertically in `rect`, aligned horizontally.
    auto text = [&](const std::string& s, float pixelSize, bool bold, int align, glm::vec4 rect, glm::vec4 color,
                    bool wrap) {
        if (s.empty() || color.a <= 0.002f) return;
        int size = static_cast<int>(std::lround(pixelSize));
        if (size < 4) return;
        const TextTexture* t = text_.Get(s, size, bold, wrap ? std::max(1, static_cast<int>(rect.z)) : 0);
        if (!t) return;
        float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
        float x = align == 0 ? rect.x : align == 2 ? rect.x + rect.z - w : rect.x + (rect.z - w) * 0.5f;
        float y = rect.y + (rect.w - h) * 0.5f;
        glBindTexture(GL_TEXTURE_2D, t->texture);
        quad({std::round(x), std::round(y), w, h}, color, 3, 0, 1);
    };

    for (Object* o : InterfaceDrawOrder(engine)) {
        float alpha = GroupAlpha(*o);
        if (alpha <= 0.002f) continue;
        Vec2 scale;
        ScreenRect r = LayoutRect(*o, canvas, &scale);
        glm::vec4 rect(r.min.x * px, r.min.y * px, (r.max.x - r.min.x) * px, (r.max.y - r.min.y) * px);
        float shade = 1.0f;
        if (const Button* b = o->Get<Button>(); b && b->IsActiveAndEnabled()) {
            if (b->pressed) {
                shade = 0.78f;
                glm::vec2 c(rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f);
                rect = {c.x - rect.z * 0.47f, c.y - rect.w * 0.47f, rect.z * 0.94f, rect.w * 0.94f};
            } else if (!b->interactable) {
                shade = 0.6f;
            }
        }
        auto shaded = [&](glm::vec4 c) { return glm::vec4(c.r * shade, c.g * shade, c.b * shade, c.a * alpha); };
        float minScale = std::min(std::abs(scale.x), std::abs(scale.y));
        if (const Image* img = o->Get<Image>(); img && img->enabled()) {
            const Sprite* s = img->sprite;
            float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
            if (!s) {
                quad(rect, shaded(ToVec4(Shown(comfort, img->color))), 0, 0, fill);
            } else {
                glm::vec4 c = shaded(Mul(Shown(comfort, img->color), Shown(comfort, s->color)));
                switch (s->shape) {
                    case Sprite::Shape::Solid: quad(rect, c, 0, 0, fill); break;
                    case Sprite::Shape::Rounded: quad(rect, c, 1, s->cornerRadius * px * minScale, fill); break;
                    case Sprite::Shape::Circle: quad(rect, c, 2, 0, fill); break;
                    case Sprite::Shape::Icon: break;
                }
                if (!s->glyph.empty()) {
                    glm::vec4 gc = shaded(ToVec4(s->glyphColor));
                    gc.a *= img->color.a;
                    text(s->glyph, std::min(rect.z, rect.w) * 0.72f, true, 1, rect, gc, false);
                }
            }
        }
        if (const TextLabel* l = o->Get<TextLabel>(); l && l->enabled() && !l->text.empty()) {
            int align = l->align == TextLabel::Align::Left ? 0 : l->align == TextLabel::Align::Right ? 2 : 1;
            float designed = l->fontSize * std::abs(scale.y) * px;
            int width = std::max(1, static_cast<int>(rect.z));
            int size = FitTextSize(designed, comfort.textScale, Vec2(rect.z, rect.w), [&](int s) {
                const TextTexture* t = s >= 4 ? text_.Get(l->text, s, l->bold, width) : nullptr;
                return t ? Vec2(t->width, t->height) : Vec2(0);
            });
            text(l->text, static_cast<float>(size), l->bold, align, rect, shaded(ToVec4(Shown(comfort, l->color))), true);
        }
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace vt::media
