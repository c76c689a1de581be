/*
 * Links coins to the character through Player::coinTouch alone: the coin that finds it set asks
 * for its own destruction and clears it, so coins ticked afterwards stay.
 */
#include "presentation/coin.h"

#include "engine/engine.h"
#include "obstacles/obstacle.h"
#include "player/player.h"

void Coin::DescribeFields(vt::FieldTable<Coin>& t) { t.Field("cointSpeedRotation", &Coin::cointSpeedRotation); }
VT_REGISTER(Coin, 0)

// Per frame, not scaled by dt.
void Coin::CoinRotation() { object().Rotate({0, cointSpeedRotation, 0}); }

void Coin::FadeOutManager() {
    if (!Player::coinTouch) return;
    engine().Destroy(&object());
    Player::coinTouch = false;
    if (auto* obstacle = object().Get<Obstacle>()) obstacle->SetEnabled(false);
}
