/*
 * Turns an obstacle touch on a side volume into a side flag plus gameOverGlobal, which makes the
 * next physics tick of Player run the matching sideways fall.
 */
#include "player/player_side_fall.h"

#include "engine/contact_volume.h"
#include "engine/engine.h"
#include "engine/process_state.h"
#include "game/manager.h"
#include "player/player.h"

void PlayerSideFall::DescribeFields(vt::FieldTable<PlayerSideFall>&) {}
VT_REGISTER(PlayerSideFall, 0)
VT_PROCESS_STATE_RESET([] {
    PlayerSideFall::leftSide = false;
    PlayerSideFall::rightSide = false;
})

void PlayerSideFall::OnContactBegin(vt::ContactVolume& other) {
    // Only the exact tag "obstacle" counts here; a chainsaw or timbersaw touching a side volume
    // sets no side flag.
    if (other.object().tag != "obstacle") return;
    const std::string& side = object().tag;
    if (side == "playersideleft" || side == "playersideright")
        engine().events().Emit("sideHit", {{"volume", side}, {"object", TouchedName(other)}});
    if (side == "playersideleft") {
        Manager::Logic::gameOverGlobal = true;
        leftSide = true;
    } else if (side == "playersideright") {
        Manager::Logic::gameOverGlobal = true;
        rightSide = true;
    }
}
