#pragma once
// Interface elements on the canvas (reference size 1080x1920, scaled to the
// window): the rectangle every element has, text labels, images, groups with
// a shared transparency, and the sprites images show.

#include <string>

#include "engine/fields.h"

namespace vt {

// A picture for images: a solid or rounded panel, a circle, or an icon glyph.
// A rounded panel whose radius is half its height or more is a pill.
class Sprite : public Asset {
    VT_CLASS(Sprite)
public:
    enum class Shape { Solid, Rounded, Circle, Icon };
    Shape shape = Shape::Solid;
    Color color{1, 1, 1, 1};
    std::string glyph;  // icon text drawn on top (an Icon shows only the glyph)
    Color glyphColor{1, 1, 1, 1};
    float cornerRadius = 32.0f;  // reference pixels, for Rounded
    // A ring of this width (reference pixels) around the shape.
    Color borderColor{0, 0, 0, 0};
    float borderWidth = 0;
    // The shape again in this colour, `edgeDepth` reference pixels lower,
    // under it: the edge a button stands on.
    Color edgeColor{0, 0, 0, 0};
    float edgeDepth = 0;

    static void DescribeFields(FieldTable<Sprite>& t);
};

// Where an element sits: anchors in the parent's rectangle (0..1), an offset
// and a size in reference pixels, y up. A landscape window (wider than
// tall) may place the element elsewhere: `landscape`, when its `use` is set.
class UiRect : public Component {
    VT_CLASS(UiRect)
public:
    struct Placement {
        bool use = false;
        Vec2 anchorMin{0.5f, 0.5f};
        Vec2 anchorMax{0.5f, 0.5f};
        Vec2 pivot{0.5f, 0.5f};
        Vec2 offset{0, 0};
        Vec2 size{100, 100};
        static void DescribeFields(FieldTable<Placement>& t);
    };
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offset{0, 0};
    Vec2 size{100, 100};
    Placement landscape;

    // The placement for a canvas of this size.
    Placement For(Vec2 canvasSize) const;

    static void DescribeFields(FieldTable<UiRect>& t);
};

class TextLabel : public Component {
    VT_CLASS(TextLabel)
public:
    enum class Align { Left, Center, Right };
    std::string text;
    float fontSize = 48.0f;  // reference pixels
    Color color{1, 1, 1, 1};
    Align align = Align::Center;
    bool bold = false;
    // A ring of this width (reference pixels) around every glyph, so that
    // the text reads over any sky.
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;

    static void DescribeFields(FieldTable<TextLabel>& t);
};

class Image : public Component {
    VT_CLASS(Image)
public:
    Sprite* sprite = nullptr;
    Color color{1, 1, 1, 1};
    float fillAmount = 1.0f;

    static void DescribeFields(FieldTable<Image>& t);
};

// Transparency for the element and everything under it.
class CanvasGroup : public Component {
    VT_CLASS(CanvasGroup)
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    static void DescribeFields(FieldTable<CanvasGroup>& t);
};

}  // namespace vt

template <>
struct vt::EnumInfo<vt::Sprite::Shape> {
    static inline const EnumEntries entries{{"Solid", 0}, {"Rounded", 1}, {"Circle", 2}, {"Icon", 3}};
};
template <>
struct vt::EnumInfo<vt::TextLabel::Align> {
    static inline const EnumEntries entries{{"Left", 0}, {"Center", 1}, {"Right", 2}};
};
