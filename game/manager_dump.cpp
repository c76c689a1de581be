// The "manager" section of the headless dump.

#include "engine/camera.h"
#include "engine/dump_sections.h"
#include "engine/engine.h"
#include "game/manager.h"
#include "obstacles/obstacle.h"

namespace {

vt::Json Position(vt::Vec3 p) { return vt::Json::array({p.x, p.y, p.z}); }

vt::Json DumpManager(vt::Engine& e) {
    Manager* m = e.FindFirst<Manager>();
    // Without a manager in the scene the section is a JSON null rather than an empty object, so a
    // reader can tell that none was found.
    if (!m) return nullptr;
    vt::Json j;
    j["gameState"] = vt::EnumName(m->gameState);
    j["motionState"] = vt::EnumName(m->motionState);
    j["homeMenuManager"] = vt::EnumName(m->homeMenuManager);
    j["logic"] = vt::FieldTraits<Manager::Logic>::Dump(m->logic);
    // These are static members of Logic and Obstacle, so after a load they can still carry values
    // from before it, unlike this manager's own members.
    j["shared"] = {
        {"gameOverGlobal", Manager::Logic::gameOverGlobal},
        {"audioSystem", Manager::Logic::audioSystem},
        {"intertitialLoad", Manager::Logic::intertitialLoad},
        {"intertitialLoadViaDead", Manager::Logic::intertitialLoadViaDead},
        {"managerSideSlowShootCamera", Obstacle::managerSideSlowShootCamera},
        {"motionRotateOnce", Obstacle::motionRotateOnce},
        {"lastObstacleSign", Obstacle::lastObstacleSign},
    };
    j["gameStatus"] = vt::FieldTraits<Manager::GameStatus>::Dump(m->gameStatus);
    // Both worlds' counts are written whichever world is being played; the current world decides
    // which one the game uses.
    j["hearts"] = {{"continueHealth", m->continueManager.continueHealth},
                   {"continueHealth2", m->continueManager.continueHealth2},
                   {"decreasing", m->continueManager.decreasing}};
    const auto& cm = m->cameraMovementManager;
    j["cameraMovement"] = {{"limiMove", cm.limiMove}, {"startPressed", cm.startPressed}};
    j["cameraMode"] = {{"modeNormal", m->cameraMode.modeNormal}, {"modeSide", m->cameraMode.modeSide}};
    // A camera or player that is not set leaves its key out instead of writing null.
    if (vt::Camera* cam = m->mainCamera.get()) {
        j["mainCamera"] = {{"name", cam->object().name},
                           {"position", Position(cam->object().Position())},
                           {"fieldOfView", cam->fieldOfView}};
    }
    if (vt::Object* player = m->playerTransform.get()) j["player"] = {{"position", Position(player->Position())}};
    j["timeScale"] = e.time().timeScale;
    return j;
}

}  // namespace

VT_DUMP_SECTION("manager", DumpManager)
