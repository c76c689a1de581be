/*
 * Watches each frame for a lost run or the player's electrical effects, then plays the impact and
 * all the bursts together.
 */
#include "presentation/hit_feedback.h"

#include "engine/effects.h"
#include "game/manager.h"
#include "player/player.h"

void HitFeedback::DescribeFields(vt::FieldTable<HitFeedback>& t) {
    t.Field("player", &HitFeedback::player);
    t.Field("impact", &HitFeedback::impact);
    t.Field("bursts", &HitFeedback::bursts);
    t.Field("played", &HitFeedback::played);
}
VT_REGISTER(HitFeedback, 0)

void HitFeedback::OnFrame() {
    if (played) return;
    if (!Manager::Logic::gameOverGlobal && !player->electricalEffects) return;
    // Raised before anything plays, so later frames return at the first test.
    played = true;
    impact->Play();
    for (vt::Ref<vt::ParticleSystem>& burst : bursts) burst->Play();
}
