// The slow-motion approach rule and the last-obstacle check. Every obstacle
// measures its distance to the character; inside its zone it asks the game
// controller for slow motion and a score pop. Nothing arbitrates between
// obstacles: the last writer of a frame wins.

#include <string_view>

#include "engine/engine.h"
#include "game/manager.h"
#include "obstacles/obstacle.h"

namespace {

struct Zone {
    float slowRadius;  // T
    float shotRadius;  // R: the first approach this close switches to the side shot
};

constexpr Zone kBasicSwing{12.0f, 11.5f};
constexpr Zone kBasic{7.0f, 6.5f};
constexpr Zone kWindmill{12.0f, 11.5f};
constexpr Zone kElectric{22.0f, 11.5f};
constexpr Zone kAxe{18.0f, 11.5f};

}  // namespace

void Obstacle::ObstacleSlowMotionManager() {
    Manager* m = manager.get();
    vt::Object* player = playerTransform.get();
    if (!m || !player) return;
    const vt::Object& self = object();
    const std::string_view tag = self.tag;
    const bool isLast = tag == "last";

    // Zones in table order: the basic one always, then those that the
    // object's name or tag selects.
    Zone zones[4];
    int count = 0;
    zones[count++] = swingHammer ? kBasicSwing : kBasic;
    if (self.name == "4-windmill") zones[count++] = kWindmill;
    if (tag == "electric") zones[count++] = kElectric;
    if (tag == "spinningaxe") zones[count++] = kAxe;

    // Nothing in the rule moves the obstacle or the character, so one
    // distance serves every zone.
    float d = -1;
    for (int i = 0; i < count; ++i) {
        if (m->gameState != Manager::GameState::Play || !m->logic.beforeTap) continue;
        const Zone& zone = zones[i];
        if (d < 0) d = vt::Distance(self.Position(), player->Position());
        if (d <= zone.slowRadius) {
            if (!isLast) {
                m->AnimationManager();
                m->motionState = Manager::MotionState::Slow;
            } else {
                LastObstacleManager();  // the last obstacle never slows the game
            }
        }
        if (d > zone.slowRadius && !isLast && !logic.runtTimeObject) {
            logic.runtTimeObject = true;
            m->motionState = Manager::MotionState::Normal;
        }
        if (d <= zone.shotRadius && !motionRotateOnce) {
            motionRotateOnce = true;
            managerSideSlowShootCamera = true;
        }
    }
}

// Compares with the obstacle's local z: the two agree when the level's
// content sits at the origin.
void Obstacle::LastObstacleManager() {
    vt::Object* player = playerTransform.get();
    if (!player || std::string_view(object().tag) != "last") return;
    if (player->Position().z >= object().localPosition().z) lastObstacleSign = true;
}
