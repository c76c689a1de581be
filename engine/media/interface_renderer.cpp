// The interface canvas: images, labels and buttons over the 3D scene.

#include <algorithm>
#include <cmath>
#include <functional>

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

// Draws the objects in the order InterfaceDrawOrder gives, later ones over earlier ones, since the
// depth test is off. For each it lays out the rectangle, applies the button's state, then draws
// the image and last the label, so text lies over its own background. Layout is in canvas units;
// px turns them into window pixels, with y running up. The lambdas build on each other: shape and
// text both end in quad, which makes the GL draw.
void Renderer::DrawInterface(Engine& engine, int width, int height) {
    Vec2 window(width, height);
    Vec2 canvas = CanvasSize(window);
    const ComfortSettings& comfort = engine.renderSettings.comfort;
    float px = CanvasScale(window);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The program must be in use before quad runs, as quad sets its uniforms directly through the
    // stored locations.
    ui_.Use();
    ui_.Set("uScreen", glm::vec2(width, height));
    // The texture binds in text act on the active unit, so unit 0 is chosen once for the whole
    // pass.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(emptyVao_);

    const UiLocations& at = uiLocations_;
    // mode: 0 solid, 1 rounded, 2 circle, 3 the bound texture's alpha
    auto quad = [&](glm::vec4 rect, glm::vec4 color, int mode, float radius, float fill) {
        // Nearly clear or empty rectangles cost no uniforms and no draw call, so callers need not
        // test for them.
        if (color.a <= 0.002f || rect.z <= 0 || rect.w <= 0) return;
        glUniform4f(at.rect, rect.x, rect.y, rect.z, rect.w);
        glUniform4f(at.color, color.r, color.g, color.b, color.a);
        glUniform1i(at.mode, mode);
        glUniform1f(at.radius, radius);
        glUniform1f(at.fill, fill);
        glUniform1f(at.pad, mode == 1 || mode == 2 ? 1.0f : 0.0f);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++drawCalls_;
    };
    // Text centred vertically in `rect`, aligned horizontally; with an
    // outline ring of `outline` pixels drawn first, in `outlineColor`.
    auto text = [&](const std::string& s, float pixelSize, bool bold, int align, glm::vec4 rect, glm::vec4 color,
                    bool wrap, float outline = 0, glm::vec4 outlineColor = {}) {
        if (s.empty() || color.a <= 0.002f) return;
        int size = static_cast<int>(std::lround(pixelSize));
        if (size < 4) return;
        // A width of 0 is what asks for no wrapping, so a wrapped label in a very narrow rectangle
        // still passes at least 1.
        int wrapWidth = wrap ? std::max(1, static_cast<int>(rect.z)) : 0;
        const TextTexture* t = text_.Get(s, size, bold, wrapWidth, 0, align);
        if (!t) return;
        float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
        // Rounded to whole pixels so that the texture's texels line up with the screen's. Text 41
        // wide centred in a rectangle at 10, 100 wide, falls at 39.5 and is drawn at 40.
        float x = std::round(align == 0 ? rect.x : align == 2 ? rect.x + rect.z - w : rect.x + (rect.z - w) * 0.5f);
        float y = std::round(rect.y + (rect.w - h) * 0.5f);
        int ring = static_cast<int>(std::lround(outline));
        if (ring > 0 && outlineColor.a > 0.002f) {
            if (const TextTexture* o = text_.Get(s, size, bold, wrapWidth, ring, align)) {
                glBindTexture(GL_TEXTURE_2D, o->texture);
                // The outline is placed by its top edge, `ring` pixels above the text's top. With
                // y 100, h 20, ring 2 and an outline 24 high, it starts at 98.
                quad({x - ring, y + h + ring - o->height, static_cast<float>(o->width), static_cast<float>(o->height)},
                     outlineColor, 3, 0, 1);
            }
        }
        glBindTexture(GL_TEXTURE_2D, t->texture);
        quad({x, y, w, h}, color, 3, 0, 1);
    };
    // A sprite's shape in `rect`: its edge below, its border, then the fill.
    // Over a solid fill the border is the shape grown by its width; around a
    // clear one it is a frame of four bars with round ends.
    auto shape = [&](const Sprite& sp, glm::vec4 rect, glm::vec4 fillColor, float unit, float fill,
                     const std::function<glm::vec4(glm::vec4)>& shade) {
        int mode = sp.shape == Sprite::Shape::Rounded ? 1 : sp.shape == Sprite::Shape::Circle ? 2 : 0;
        float radius = mode == 1 ? sp.cornerRadius * unit : 0;
        auto grown = [](glm::vec4 r, float by) { return glm::vec4(r.x - by, r.y - by, r.z + 2 * by, r.w + 2 * by); };
        float border = sp.borderWidth * unit;
        // A frame is a sprite whose own colour is clear. It gets no edge below, as the edge would
        // show through the middle.
        bool frame = sp.color.a <= 0.002f;
        if (sp.edgeDepth > 0 && sp.edgeColor.a > 0 && !frame) {
            // The edge is the whole shape, border included, moved down; what is drawn after it
            // covers all but the strip below.
            glm::vec4 edge = border > 0 ? grown(rect, border) : rect;
            edge.y -= sp.edgeDepth * unit;
            quad(edge, shade(ToVec4(sp.edgeColor)), mode, radius + border, fill);
        }
        if (border > 0 && sp.borderColor.a > 0) {
            glm::vec4 c = shade(ToVec4(sp.borderColor));
            if (frame) {
                glm::vec4 o = grown(rect, border);
                float b = border, round = border * 0.5f;
                quad({o.x, o.y + o.w - b, o.z, b}, c, 1, round, 1);
                quad({o.x, o.y, o.z, b}, c, 1, round, 1);
                // The side bars run from the middle of the bottom bar to the middle of the top
                // one, so the round ends overlap at the corners. With a height of 40 and b of 4
                // they go from 2 to 38.
                quad({o.x, o.y + b * 0.5f, b, o.w - b}, c, 1, round, 1);
                quad({o.x + o.z - b, o.y + b * 0.5f, b, o.w - b}, c, 1, round, 1);
            } else {
                // Adding the border to the radius keeps the inner and outer corners concentric:
                // radius 8 with a border of 2 gives 10 outside.
                quad(grown(rect, border), c, mode, radius + border, fill);
            }
        }
        quad(rect, fillColor, mode, radius, fill);
    };

    for (Object* o : InterfaceDrawOrder(engine)) {
        float alpha = GroupAlpha(*o);
        if (alpha <= 0.002f) continue;
        Vec2 scale;
        ScreenRect r = LayoutRect(*o, canvas, &scale);
        glm::vec4 rect(r.min.x * px, r.min.y * px, (r.max.x - r.min.x) * px, (r.max.y - r.min.y) * px);
        float shade = 1.0f;
        if (const Button* b = o->Get<Button>(); b && b->IsActiveAndEnabled()) {
            // Tested before interactable, so a pressed button looks pressed either way. The
            // rectangle shrinks to 94% about its centre: x 0 and width 100 become 3 and 94. The
            // label below is laid out in the shrunken rectangle too.
            if (b->pressed) {
                shade = 0.78f;
                glm::vec2 c(rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f);
                rect = {c.x - rect.z * 0.47f, c.y - rect.w * 0.47f, rect.z * 0.94f, rect.w * 0.94f};
            } else if (!b->interactable) {
                shade = 0.6f;
            }
        }
        // Darkens the colour channels only; the group's alpha multiplies the alpha.
        auto shaded = [&](glm::vec4 c) { return glm::vec4(c.r * shade, c.g * shade, c.b * shade, c.a * alpha); };
        // Corners and borders follow the smaller scale, so stretching one axis does not thicken
        // them: scales of 2 and 1 give 1. The absolute value allows for mirrored objects.
        float minScale = std::min(std::abs(scale.x), std::abs(scale.y));
        if (const Image* img = o->Get<Image>(); img && img->enabled()) {
            const Sprite* s = img->sprite;
            float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
            if (!s) {
                quad(rect, shaded(ToVec4(Shown(comfort, img->color))), 0, 0, fill);
            } else {
                glm::vec4 c = shaded(Mul(Shown(comfort, img->color), Shown(comfort, s->color)));
                // The border and edge keep their own colours and take only the image's alpha, so
                // fading the image fades the whole shape while tinting it changes just the fill.
                auto ofImage = [&](glm::vec4 k) { return shaded({k.r, k.g, k.b, k.a * img->color.a}); };
                // An icon has no shape behind it, only the glyph drawn next.
                if (s->shape != Sprite::Shape::Icon) shape(*s, rect, c, px * minScale, fill, ofImage);
                if (!s->glyph.empty()) {
                    glm::vec4 gc = shaded(ToVec4(s->glyphColor));
                    gc.a *= img->color.a;
                    // The glyph is sized by the shorter side so it fits both ways: in 50 by 80 it
                    // is 36 pixels.
                    text(s->glyph, std::min(rect.z, rect.w) * 0.72f, true, 1, rect, gc, false);
                }
            }
        }
        if (const TextLabel* l = o->Get<TextLabel>(); l && l->enabled() && !l->text.empty()) {
            int align = l->align == TextLabel::Align::Left ? 0 : l->align == TextLabel::Align::Right ? 2 : 1;
            float unit = std::abs(scale.y) * px;
            float designed = l->fontSize * unit;
            int width = std::max(1, static_cast<int>(rect.z));
            // Measures with the same text, width, weight and alignment that the draw below uses,
            // so the size that was fitted is the size drawn. Below 4 pixels it reports no size,
            // matching the limit at which text draws nothing.
            int size = FitTextSize(designed, comfort.textScale, Vec2(rect.z, rect.w), [&](int s) {
                const TextTexture* t = s >= 4 ? text_.Get(l->text, s, l->bold, width, 0, align) : nullptr;
                return t ? Vec2(t->width, t->height) : Vec2(0);
            });
            // the outline grows with the text
            float ring = designed > 0 ? l->outlineWidth * unit * static_cast<float>(size) / designed : 0;
            // The ring keeps its proportion to the letters: a 2 pixel outline designed for size 20
            // is 3 pixels at size 30.
            text(l->text, static_cast<float>(size), l->bold, align, rect, shaded(ToVec4(Shown(comfort, l->color))), true,
                 ring, shaded(ToVec4(l->outlineColor)));
        }
    }
    // Undoes the blending and depth changes made at the top, so later drawing starts with depth
    // testing on.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace vt::media
