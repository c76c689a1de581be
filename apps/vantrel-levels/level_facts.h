#pragma once
// What a level's content template holds, read from the content: its
// obstacles by the names the character's contacts give them, the obstacle
// kinds and variants it uses, and whether it picks its layout at random.

#include <map>
#include <string>
#include <vector>

#include "apps/vantrel-levels/run_result.h"

namespace vt {
class Content;
}

namespace vt::levels {

struct LevelFacts {
    std::string templateId;
    // Objects that can kill: each `Obstacle` owning lethal contact volumes,
    // and lethal volumes that no `Obstacle` owns; the "last" marker is not
    // one. In template order.
    std::vector<std::string> obstacles;
    std::vector<std::string> kinds;     // kind flags set on its obstacles (the 23 of the obstacle model)
    std::vector<std::string> variants;  // variant flags and pick-ups: knife, changeChainsawMode, coin, key, ...
    // The kind and variant flags of each obstacle above.
    std::map<std::string, std::vector<std::string>> flagsOf;
    bool randomPicks = false;  // an activation-pattern owner may pick between layouts
    std::vector<std::string> tags;  // every tag its nodes carry
};

// The level's template as the scene's `LevelGenerator` lists it. Throws
// std::runtime_error naming what is missing.
LevelFacts ReadLevelFacts(const Content& content, const LevelId& level);

// Every kind flag of the obstacle model, in its order.
const std::vector<std::string>& ObstacleKinds();
// Every variant flag an obstacle may carry, then the pick-ups "coin" and "key".
const std::vector<std::string>& ObstacleVariants();

}  // namespace vt::levels
