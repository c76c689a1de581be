#pragma once
// Animation controllers driven by named boolean parameters and a playback
// speed. The animation step of the frame (engine/animation.cpp) turns them
// into poses and property changes:
//
// - `graph` "character": procedural poses of a character built from parts.
//   The parts are children found by name under the controller's object:
//   "Rig" (the pivot of the whole figure, at the hips), "Body", "Head",
//   "ArmL", "ArmR", "LegL", "LegR"; missing parts are skipped. Parameters, by
//   priority: "fall", "fallsideleft", "fallsideright", "celebrate3",
//   "celebrate2", "celebrate", "run"; with none set the figure stands.
// - property clips: the first entry of `states` whose parameter is true plays
//   its clip (from the start each time the parameter turns true); with none,
//   `clip` plays from the start each time the controller is enabled and then
//   holds its last key.
// Clips change the object's scale, opacity (its CanvasGroup, else its label
// or image colour) or position (its UiRect offset on the interface, its local
// position elsewhere) relative to the values it had when it joined the scene.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fields.h"

namespace vt {

class AnimationClip : public Asset {
    VT_CLASS(AnimationClip)
public:
    enum class Property { Scale, Opacity, Position, Rotation };
    struct Key {
        float time = 0;          // seconds
        Vec3 value{1, 1, 1};     // scale factors, opacity in x, position offset or Euler offset
        static void DescribeFields(FieldTable<Key>& t);
    };
    Property property = Property::Scale;
    std::vector<Key> keys;
    bool loop = false;

    float Length() const { return keys.empty() ? 0.0f : keys.back().time; }
    // The value at `time` (linear between keys; loops or holds the ends).
    Vec3 Sample(double time) const;

    static void DescribeFields(FieldTable<AnimationClip>& t);
};

class Animator : public Component {
    VT_CLASS(Animator)
public:
    struct State {
        std::string parameter;
        AnimationClip* clip = nullptr;
        static void DescribeFields(FieldTable<State>& t);
    };

    std::string graph;                    // "character", or empty for property clips
    std::vector<std::string> parameters;  // the boolean parameters it knows
    float speed = 1.0f;
    bool unscaledTime = false;
    AnimationClip* clip = nullptr;        // played when the controller is enabled
    std::vector<State> states;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // Every parameter set so far, by name (dumps).
    std::map<std::string, bool> values() const { return {values_.begin(), values_.end()}; }

    // Seconds the current state has run, times `speed` (advanced by the
    // animation step; restarted when a parameter changes).
    double stateTime = 0;
    // Seconds since the controller was last enabled, times `speed`.
    double enabledTime = 0;

    // Values the object had when it joined the scene; clips play relative to them.
    struct Rest {
        Vec3 scale{1, 1, 1};
        Vec3 position{0, 0, 0};
        Vec3 euler{0, 0, 0};
        Vec2 offset{0, 0};
        float alpha = 1;
        bool captured = false;
    };
    Rest rest;
    // Takes the object's current values as the rest values (done when the
    // controller joins the scene).
    void CaptureRest();
    // The character's parts, found by name the first time it is posed (and
    // again if one of them goes), each with the pose it had then.
    struct Part {
        ObjectRef object;
        Vec3 restPosition{0};
        Quat restRotation{1, 0, 0, 0};
        // The pose last given and the part's transform stamp right after:
        // while both are the same, the part already stands in that pose.
        Vec3 posedEuler{0};
        Vec3 posedOffset{0};
        uint64_t posedStamp = ~uint64_t{0};  // never posed
    };
    std::vector<Part> parts;
    bool runningLastFrame = false;
    const AnimationClip* playingClip = nullptr;  // the clip posed last frame

    static void DescribeFields(FieldTable<Animator>& t);

protected:
    void OnAttach() override;

private:
    // A handful each, read several times a frame: a list is quicker to scan than a tree.
    std::vector<std::pair<std::string, bool>> values_;
};

// The animation step: advances every active, enabled controller by the
// frame's scaled (or unscaled) time and poses its object.
void StepAnimators(Engine& engine);

}  // namespace vt

template <>
struct vt::EnumInfo<vt::AnimationClip::Property> {
    static inline const EnumEntries entries{{"Scale", 0}, {"Opacity", 1}, {"Position", 2}, {"Rotation", 3}};
};
