#include "player/player_side_fall.h"

void PlayerSideFall::DescribeFields(vt::FieldTable<PlayerSideFall>& t) { (void)t; }
VT_REGISTER(PlayerSideFall, 0)
