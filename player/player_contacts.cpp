// Contacts of the character's volume and of its side volumes. A contact only
// sets flags (and adds coin points); the physics tick and the controller act
// on them.

#include <string_view>

#include "engine/body.h"
#include "engine/contact_volume.h"
#include "engine/engine.h"
#include "game/manager.h"
#include "obstacles/obstacle.h"
#include "player/player.h"
#include "player/player_side_fall.h"
#include "presentation/sound_manager.h"

namespace {
Obstacle* ObstacleOn(vt::ContactVolume& volume) { return volume.object().Get<Obstacle>(); }

// The tags the character reacts to; contacts with anything else are not reported.
bool IsKnownTag(std::string_view tag) {
    for (std::string_view known : {"obstacle", "spinningaxe", "last", "chainsaw", "coin", "trapdoor", "destination",
                                   "electric", "timbersaw", "switch", "bumper", "road", "key"})
        if (tag == known) return true;
    return false;
}
}  // namespace

Obstacle* ObstacleOnOrAbove(vt::ContactVolume& volume) {
    for (vt::Object* o = &volume.object(); o; o = o->parent())
        if (Obstacle* obstacle = o->Get<Obstacle>()) return obstacle;
    return nullptr;
}

const std::string& TouchedName(vt::ContactVolume& volume) {
    Obstacle* obstacle = ObstacleOnOrAbove(volume);
    return obstacle ? obstacle->object().name : volume.object().name;
}

void Player::NoteContact(vt::ContactVolume& other, bool begin) {
    const std::string& tag = other.object().tag;
    if (!IsKnownTag(tag)) return;
    for (OngoingContact& c : contacts_)
        if (c.volume.get() == &other) {
            c.step = physicsSteps_;
            return;
        }
    if (!begin) return;  // under way before this character was created
    contacts_.push_back({vt::Ref<vt::ContactVolume>(&other), tag, TouchedName(other), physicsSteps_});
    engine().events().Emit("contact", {{"tag", tag}, {"phase", "begin"}, {"object", contacts_.back().object}});
}

// A touch the latest physics step did not deliver has ended (its volume may
// be gone with its object).
void Player::ReportEndedContacts() {
    std::erase_if(contacts_, [this](const OngoingContact& c) {
        if (c.step == physicsSteps_) return false;
        engine().events().Emit("contact", {{"tag", c.tag}, {"phase", "end"}, {"object", c.object}});
        return true;
    });
}

void Player::HitSound() {
    if (limitSoundHit) return;
    limitSoundHit = true;
    soundManager->GettingHitSound();
}

void Player::CoinSound() {
    if (limitSoundCoin) return;
    limitSoundCoin = true;
    soundManager->CoinSound();
}

// A lethal hit; an obstacle without an `Obstacle` still ends the run.
void Player::ObstacleHit(Obstacle* obstacle) {
    Manager::Logic::gameOverGlobal = true;
    if (obstacle && obstacle->knife) knifeMode = true;
    HitSound();
}

void Player::OnContactBegin(vt::ContactVolume& other) {
    NoteContact(other, true);
    Touch(other, true);
}

void Player::OnContactStay(vt::ContactVolume& other) {
    NoteContact(other, false);
    Touch(other, false);
}

// The rows of both touch tables; `first` tells a first touch from a
// continuing one.
void Player::Touch(vt::ContactVolume& other, bool first) {
    const std::string& tag = other.object().tag;
    if (!first && (tag == "spinningaxe" || tag == "switch" || tag == "key")) return;  // first touch only
    if (tag == "obstacle" || tag == "spinningaxe" || tag == "last") {
        ObstacleHit(ObstacleOn(other));
    } else if (tag == "chainsaw") {
        Manager::Logic::gameOverGlobal = true;
        chainsawMode = true;
        HitSound();
    } else if (tag == "coin") {
        coinTouch = true;
        CoinSound();
        manager->gameStatus.score += 10;
        engine().events().Emit("score", {{"score", manager->gameStatus.score}, {"reason", "coin"}});
    } else if (tag == "trapdoor") {
        trapDoor = true;
        Manager::Logic::gameOverGlobal = true;
    } else if (tag == "destination") {
        manager->motionState = Manager::MotionState::Normal;
    } else if (tag == "electric") {
        electricityMode = true;
        electricalEffects = true;
        // The henge's volume may sit on a child of the henge.
        electricityObstacle = ObstacleOnOrAbove(other);
        HitSound();
    } else if (tag == "timbersaw") {
        ObstacleHit(ObstacleOnOrAbove(other));
    } else if (tag == "switch") {
        if (Obstacle* s = ObstacleOn(other)) s->switchHit = true;
    } else if (tag == "bumper") {
        bumperHit = true;
        bumperPlayerTouch = true;
    } else if (tag == "road") {
        thisRb->velocity = vt::Vec3(0);
        if (first)
            bumperHit = false;
        else if (downMotionBumper)
            Manager::Logic::gameOverGlobal = true;  // a launched character dies when it lands
    } else if (tag == "key") {
        vt::Vec3 at = other.object().Position();
        keyEffectX = at.x;
        keyEffectY = at.y;
        keyEffectZ = at.z;
        // The key's volume sits under the key object, which goes whole.
        vt::Object* key = other.object().parent() ? other.object().parent() : &other.object();
        StartSequence(KeyEffectAnimation(key));
        Obstacle::currentKeyTotalTouch += 1;
        keyTouch = true;
    }
}

vt::Sequence Player::KeyEffectAnimation(vt::ObjectRef keyObject) {
    vt::Vec3 at(keyEffectX, keyEffectY, keyEffectZ);
    vt::Quat none(1, 0, 0, 0);
    engine().Clone(*keyDestroyEffect, &at, &none);
    co_await vt::WaitRealSeconds(0.1);
    if (vt::Object* key = keyObject.get()) engine().Destroy(key);
}
