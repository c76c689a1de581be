// Field table, start-up, the frame tick: speed trails and the texture flicker.

#include "player/player.h"

#include "engine/animator.h"
#include "engine/body.h"
#include "engine/dump_sections.h"
#include "engine/effects.h"
#include "engine/engine.h"
#include "engine/mesh_renderer.h"
#include "engine/process_state.h"
#include "game/manager.h"
#include "obstacles/obstacle.h"
#include "player/player_side_fall.h"
#include "presentation/sound_manager.h"

// The MinLength of 5 on the trail list is what lets SetTrail use indices 0 to 4 without checking
// the size.
void Player::DescribeFields(vt::FieldTable<Player>& t) {
    t.Field("thisRb", &Player::thisRb);
    // Patterns switch trails 0 to 4.
    t.Field("customPivotRenderer", &Player::customPivotRenderer).MinLength(5);
    t.Field("manager", &Player::manager).Required();
    t.Field("knifeAnimationObjects", &Player::knifeAnimationObjects).Required();
    t.Field("chainsawAnimationObjects", &Player::chainsawAnimationObjects).Required();
    t.Field("smokeObject", &Player::smokeObject).Required();
    t.Field("knifeMode", &Player::knifeMode);
    t.Field("chainsawMode", &Player::chainsawMode);
    t.Field("electricityMode", &Player::electricityMode);
    t.Field("cube001", &Player::cube001).Required();
    t.Field("skinnedMeshRenderer", &Player::skinnedMeshRenderer);
    t.Field("vantrelManSkinnedMeshRender", &Player::vantrelManSkinnedMeshRender).Required();
    t.Field("randomized", &Player::randomized);
    t.Field("cameraMovementCondition", &Player::cameraMovementCondition);
    t.Field("timer", &Player::timer);
    t.Field("hitOperation", &Player::hitOperation);
    t.Field("condition", &Player::condition);
    t.Field("trapDoor", &Player::trapDoor);
    t.Field("bumperHit", &Player::bumperHit);
    t.Field("upLimitBumper", &Player::upLimitBumper);
    t.Field("downMotionBumper", &Player::downMotionBumper);
    t.Field("electricityObstacle", &Player::electricityObstacle);
    t.Field("soundManager", &Player::soundManager);
    t.Field("limitSoundHit", &Player::limitSoundHit);
    t.Field("limitSoundCoin", &Player::limitSoundCoin);
    t.Field("animationRoutine", &Player::animationRoutine);
    t.Field("electricalEffects", &Player::electricalEffects);
    t.Field("electricColorStartTimer", &Player::electricColorStartTimer);
    t.Field("electricIntervalTimer", &Player::electricIntervalTimer);
    t.Field("textureReal", &Player::textureReal).Required();
    t.Field("whiteTexture", &Player::whiteTexture).Required();
    t.Field("keyEffectX", &Player::keyEffectX);
    t.Field("keyEffectY", &Player::keyEffectY);
    t.Field("keyEffectZ", &Player::keyEffectZ);
    t.Field("keyDestroyEffect", &Player::keyDestroyEffect).Required();
    t.Field("eletricColor", &Player::eletricColor);
    t.Operation("ThunderManager", &Player::ThunderManager);
}
VT_REGISTER(Player, 0)
VT_PROCESS_STATE_RESET([] {
    // These flags are static and outlive any one Player, so a process reset has to clear them by
    // hand.
    Player::coinTouch = false;
    Player::bumperPlayerTouch = false;
    Player::keyTouch = false;
})

void Player::OnFirstFrame() {
    thisRb = object().Get<vt::Body>();
    vt::Object* sound = engine().FindByName("SoundManager");
    // Stays null when the scene has no object of that name or the object has no SoundManager.
    soundManager = sound ? sound->Get<SoundManager>() : nullptr;
    // The limit is relative to the starting height: a player that starts at y = 3 gets 23.
    upLimitBumper = object().Position().y + 20;
    bumperPlayerTouch = false;
    // The side flags are static too; one left over from an earlier run would make DeathVariant
    // answer "sideleft" or "sideright" for a plain fall.
    PlayerSideFall::leftSide = false;
    PlayerSideFall::rightSide = false;
    vantrelManSkinnedMeshRender->EnableKeyword("_NORMALMAP");
    vantrelManSkinnedMeshRender->EnableKeyword("_WHITEMAP");
}

// CustomAppearEffect runs before ThunderManager, so a `randomized` raised in one frame switches
// the trails in the next.
void Player::OnFrame() {
    ReportEndedContacts();
    CustomAppearEffect();
    ThunderManager();
    ElectricShadowHitEffect();
}

namespace {
// Trails 0 to 3 of each pattern; trail 4 is always on.
constexpr bool kTrailPatterns[7][4] = {
    {true, true, false, false},  {false, true, true, false}, {false, true, true, true}, {true, false, false, true},
    {false, false, true, true},  {true, true, true, false},  {true, true, false, true},
};
}  // namespace

// An empty slot in the list is skipped, but the index itself must be in range.
void Player::SetTrail(size_t index, bool on) {
    if (vt::TrailRenderer* trail = customPivotRenderer[index].get()) trail->SetEnabled(on);
}

void Player::CustomAppearEffect() {
    if (manager->gameState == Manager::GameState::GameOver) {
        // Covers the whole list, not just the five patterned trails, and repeats each frame of the
        // game-over state. `randomized` is left untouched, so a pending change waits.
        for (size_t i = 0; i < customPivotRenderer.size(); ++i) SetTrail(i, false);
        return;
    }
    if (!randomized) return;
    randomized = false;
    // The table has rows 0 to 6, so this relies on the draw leaving out its upper bound of 7.
    const bool* pattern = kTrailPatterns[vt::RandomInt(0, 7)];
    for (size_t i = 0; i < 4; ++i) SetTrail(i, pattern[i]);
    SetTrail(4, true);
    // Each trail gets its own random time, including those the pattern has just switched off.
    for (auto& trail : customPivotRenderer)
        if (trail) trail->time = vt::RandomFloat(4, 5);
}

// Raises `randomized` a little over every 0.1 seconds of real time. With frames of 0.04 s the
// timer goes 0.04, 0.08, 0.12, and the fourth call resets it; that call adds no time of its own
// and the excess is dropped. An extra call through the registered operation moves the timer on as
// well.
void Player::ThunderManager() {
    if (timer >= 0.1f) {
        timer = 0;
        randomized = true;
    } else {
        timer += static_cast<float>(vt::RealDt());
    }
}

void Player::ElectricShadowHitEffect() {
    // While the effect is off the material keeps the texture it was last given here, and the timer
    // and colour stay where they stopped.
    if (!electricalEffects) return;
    // Each colour holds for one interval, then the other takes over.
    if (electricColorStartTimer >= electricIntervalTimer) {
        electricColorStartTimer = 0;
        eletricColor = eletricColor == EletricColorEffect::White ? EletricColorEffect::Black : EletricColorEffect::White;
    } else {
        electricColorStartTimer += static_cast<float>(vt::Dt());
    }
    // White selects textureReal and Black selects whiteTexture. It is written every frame of the
    // effect, so another texture set meanwhile is replaced.
    vantrelManSkinnedMeshRender->mainTexture = eletricColor == EletricColorEffect::White ? textureReal : whiteTexture;
}

// Several flags can be set at once and the first match wins, so the order is the priority: with
// both chainsawMode and trapDoor set the answer is "chainsaw". "fall" is the answer when no flag
// is set.
std::string Player::DeathVariant() const {
    if (chainsawMode) return "chainsaw";
    if (trapDoor) return "trapdoor";
    if (knifeMode) return "knife";
    if (PlayerSideFall::leftSide) return "sideleft";
    if (PlayerSideFall::rightSide) return "sideright";
    return "fall";
}

namespace {
vt::Json DumpPlayer(vt::Engine& e) {
    Player* p = e.FindFirst<Player>();
    if (!p) return nullptr;
    vt::Json j = vt::DumpComponent(*p);
    vt::Json trails = vt::Json::array();
    // An empty slot is listed as false, so positions in the array match the trail indices.
    for (const auto& trail : p->customPivotRenderer) trails.push_back(trail && trail->enabled());
    j["trailsOn"] = trails;
    vt::Vec3 at = p->object().Position();
    j["position"] = {at.x, at.y, at.z};
    if (vt::Body* body = p->object().Get<vt::Body>()) j["velocity"] = {body->velocity.x, body->velocity.y, body->velocity.z};
    // Null until hitOperation is set; otherwise an unhurt player would be reported with the
    // variant "fall".
    j["deathVariant"] = p->hitOperation ? vt::Json(p->DeathVariant()) : vt::Json();
    j["bodyShown"] = p->cube001 && p->cube001->activeSelf();
    j["knifePiecesShown"] = p->knifeAnimationObjects && p->knifeAnimationObjects->activeSelf();
    j["chainsawPiecesShown"] = p->chainsawAnimationObjects && p->chainsawAnimationObjects->activeSelf();
    j["smokeShown"] = p->smokeObject && p->smokeObject->activeSelf();
    // Without a manager or an animator the "animation" key is left out altogether, as "velocity"
    // is without a body.
    if (p->manager && p->manager->playerAnimationManager.playerAnim) {
        const vt::Animator& anim = *p->manager->playerAnimationManager.playerAnim;
        j["animation"] = {{"parameters", anim.values()}, {"speed", anim.speed}};
    }
    // Static flags have no entry in DescribeFields, so they are added here by hand.
    j["shared"] = {{"coinTouch", Player::coinTouch},
                   {"bumperPlayerTouch", Player::bumperPlayerTouch},
                   {"keyTouch", Player::keyTouch},
                   {"leftSide", PlayerSideFall::leftSide},
                   {"rightSide", PlayerSideFall::rightSide}};
    return j;
}
}  // namespace
VT_DUMP_SECTION("player", DumpPlayer)
