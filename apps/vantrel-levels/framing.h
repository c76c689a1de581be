#pragma once
// The framing measure: does the camera show the moment that matters?
//
// Seen through the camera that draws the frame, with the portrait 540x960
// view (or a window of another shape when asked), a slow-motion frame is framed when
//   - every corner of the character's contact volume, and
//   - the centre of the nearest obstacle ahead of the character
// lie in front of the near plane and inside the safe area: the screen less
// 5 % of its width at the left and at the right and 5 % of its height at the
// top and at the bottom. An obstacle is the `Obstacle` that owns lethal
// contact volumes (on their object or the nearest above, as the character's
// contacts name it; the "last" marker is not one); its centre is the middle
// of those volumes' current bounds; it is ahead while those bounds reach the
// character's rear or beyond, and the nearest is the one whose bounds start
// the least distance in front of the character. With no obstacle ahead the
// character alone decides.
//
// A frame's near plane cuts something when the camera's near rectangle
// meets, or its eye lies inside, the box of a lethal volume or a mesh of an
// obstacle, or of the character's contact volume or meshes (meshes by the
// back end's unit shapes: box, sphere and cone 1 across, capsule and
// cylinder 2 tall, plane 1x1, scaled by their object).

#include <string>
#include <utility>
#include <vector>

#include "apps/vantrel-levels/run_result.h"
#include "engine/handle.h"

namespace vt {
class ContactVolume;
class Engine;
class MeshRenderer;
}

namespace vt::levels {

// The share of the screen left free on each side.
inline constexpr float kFramingMargin = 0.05f;
inline constexpr float kFramingAspect = 540.0f / 960.0f;

class FramingMeter {
public:
    // Call once the level's content is in the scene.
    // `aspect`: width / height of the window the camera draws in.
    explicit FramingMeter(Engine& engine, float aspect = kFramingAspect);

    // After a frame: `slow` counts it toward the framing share; every
    // measured frame is checked for the near plane.
    void Measure(int frame, bool slow, FramingTally& tally);

    // Parts of the character or an obstacle, each with the handle that tells
    // whether its object still lives.
    using Volumes = std::vector<std::pair<ObjectHandle, const ContactVolume*>>;
    using Meshes = std::vector<std::pair<ObjectHandle, const MeshRenderer*>>;

private:
    struct Thing {
        std::string name;
        Volumes volumes;  // an obstacle's lethal ones
        Meshes meshes;
    };

    Engine& engine_;
    float aspect_;
    ObjectHandle player_;
    Thing character_;
    std::vector<Thing> obstacles_;
};

}  // namespace vt::levels
