#include "player/player.h"

#include "game/manager.h"

void Player::DescribeFields(vt::FieldTable<Player>& t) {
    t.Field("manager", &Player::manager).Required();
    t.Field("trapDoor", &Player::trapDoor);
}
VT_REGISTER(Player, 0)
