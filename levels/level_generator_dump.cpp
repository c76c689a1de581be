// The "levelGenerator" section of the headless dump.

#include "engine/dump_sections.h"
#include "engine/engine.h"
#include "levels/level_generator.h"

namespace {

// Reads the first LevelGenerator found and reports it without changing it. When there is none the
// section is null, not an object with default values; the sky state is written by name, Night
// instead of 2.
vt::Json DumpLevelGenerator(vt::Engine& e) {
    LevelGenerator* g = e.FindFirst<LevelGenerator>();
    if (!g) return nullptr;
    return {{"currentLevel", g->objectManagerment.currentLevel},
            {"currentLevel2", g->objectManagerment.currentLevel2},
            {"backgroundState", vt::EnumName(g->backgroundState)},
            {"world2Debugging", g->world2Debugging.world2Debugging},
            {"plane",
             {{"scaleXPos", g->planeGenerator.scaleXPos},
              {"zPosValue", g->planeGenerator.zPosValue},
              {"startZPos", g->planeGenerator.startZPos},
              {"startZScaleValue", g->planeGenerator.startZScaleValue}}}};
}

}  // namespace

VT_DUMP_SECTION("levelGenerator", DumpLevelGenerator)
