#include "apps/vantrel/back_key.h"

#include "engine/engine.h"
#include "game/manager.h"

void GameBackKey(vt::Engine& engine) {
    // The menu mode, not the saved "homescreen" marker, tells the screens
    // apart: the marker comes 0.1 s after Play, and Esc in between must not
    // quit a game that has just started.
    Manager* manager = engine.FindFirst<Manager>();
    if (manager && manager->homeMenuManager == Manager::HomeMenuManager::Gameplay)
        engine.Post({vt::PlatformEvent::Kind::Operation, "Manager.HomeButtonManagerInPlayScreen", {}, 0});
    else
        engine.Post({vt::PlatformEvent::Kind::Quit, {}, {}, 0});
}
