#include "player/player_side_fall.h"

#include "engine/contact_volume.h"
#include "game/manager.h"

void PlayerSideFall::DescribeFields(vt::FieldTable<PlayerSideFall>&) {}
VT_REGISTER(PlayerSideFall, 0)

void PlayerSideFall::OnContactBegin(vt::ContactVolume& other) {
    if (other.object().tag != "obstacle") return;
    const std::string& side = object().tag;
    if (side == "playersideleft") {
        Manager::Logic::gameOverGlobal = true;
        leftSide = true;
    } else if (side == "playersideright") {
        Manager::Logic::gameOverGlobal = true;
        rightSide = true;
    }
}
