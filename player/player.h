#pragma once
// The running character. `Player` turns the contacts of the character's
// volume into game events (a fatal hit, coin points, keys, switches, the
// bumper launch, the road under a launched character), and its physics tick
// turns the death flags into one of the death variants, starts the electric
// hit and drives the bumper launch. Its frame tick flickers the speed trails
// and the hero texture. `PlayerSideFall` sits on the two side volumes and
// records which side an obstacle struck.
//
//   player.cpp           field table, start-up, frame tick, trails, flicker
//   player_contacts.cpp  first and continuing touches, the side volumes, keys
//   player_physics.cpp   death variants, electric hit, bumper launch

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/fields.h"

namespace vt {
class Body;
class ContactVolume;
class MeshRenderer;
class Texture;
class TrailRenderer;
}  // namespace vt

class Manager;
class Obstacle;
class SoundManager;

class Player : public vt::Behaviour {
    VT_CLASS(Player)
public:
    enum class EletricColorEffect : int32_t { White = 0, Black = 1 };

    // --- scene fields, in declaration order ----------------------------------------
    vt::Ref<vt::Body> thisRb;                                // the character's own body (start-up)
    std::vector<vt::Ref<vt::TrailRenderer>> customPivotRenderer;  // speed trails, at least five
    vt::Ref<Manager> manager;
    vt::ObjectRef knifeAnimationObjects;     // pieces shown by a knife death
    vt::ObjectRef chainsawAnimationObjects;  // pieces shown by a chainsaw death
    vt::ObjectRef smokeObject;               // smoke of the electric hit
    bool knifeMode = false;
    bool chainsawMode = false;
    bool electricityMode = false;  // an electric hit waits to be started
    vt::ObjectRef cube001;         // the whole body, hidden when pieces are shown
    std::vector<vt::Ref<vt::MeshRenderer>> skinnedMeshRenderer;  // blackened by the electric hit
    vt::Ref<vt::MeshRenderer> vantrelManSkinnedMeshRender;        // the hero's main mesh
    bool randomized = false;       // a new trail pattern is due
    bool cameraMovementCondition = false;
    float timer = 0;               // trail pattern timer, real seconds
    bool hitOperation = false;     // the death sequence has started
    bool condition = false;        // the first 0.8 s of the death are over
    bool trapDoor = false;
    bool bumperHit = false;        // being launched by a bumper
    float upLimitBumper = 0;       // launch ceiling (start height + 20)
    bool downMotionBumper = false; // past the ceiling, coming down
    vt::Ref<Obstacle> electricityObstacle;  // the henge that struck
    vt::Ref<SoundManager> soundManager;
    bool limitSoundHit = false;
    bool limitSoundCoin = false;
    bool animationRoutine = false;
    bool electricalEffects = false;  // the hero texture flickers
    float electricColorStartTimer = 0;
    float electricIntervalTimer = 0;  // flicker half-period, seconds
    vt::Texture* textureReal = nullptr;
    vt::Texture* whiteTexture = nullptr;

private:
    float keyEffectX = 0;  // where the last key was taken
    float keyEffectY = 0;
    float keyEffectZ = 0;

public:
    vt::TemplateRef keyDestroyEffect = nullptr;
    EletricColorEffect eletricColor = EletricColorEffect::White;

    // --- shared run-time flags (process-wide) ----------------------------------------
    static inline bool coinTouch = false;
    static inline bool bumperPlayerTouch = false;
    static inline bool keyTouch = false;

    static void DescribeFields(vt::FieldTable<Player>& t);

    // --- engine hooks ---------------------------------------------------------------
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnPhysics() override;
    void OnContactBegin(vt::ContactVolume& other) override;
    void OnContactStay(vt::ContactVolume& other) override;

    // --- operations -----------------------------------------------------------------
    vt::Sequence UnitlDieManager();
    vt::Sequence ElectricHitEffect();
    void CustomAppearEffect();
    void ElectricShadowHitEffect();
    void ThunderManager();  // the trail-timer step alone
    vt::Sequence KeyEffectAnimation(vt::ObjectRef keyObject);

    // The death variant the flags describe now: "chainsaw", "trapdoor",
    // "knife", "sideleft", "sideright" or "fall".
    std::string DeathVariant() const;

private:
    void Touch(vt::ContactVolume& other, bool first);
    void ObstacleHit(Obstacle* obstacle);
    void HitSound();
    void CoinSound();
    void DeathTick();
    void BumperTick();
    void SetTrail(size_t index, bool on);
    // The event log hears of a touch when it begins and when it ends, not
    // at every step it lasts.
    void NoteContact(vt::ContactVolume& other, bool begin);
    void ReportEndedContacts();

    // Touches reported as begun and not yet as ended, each with the physics
    // step that last delivered it (steps counted by the physics tick).
    struct OngoingContact {
        vt::Ref<vt::ContactVolume> volume;
        std::string tag;
        std::string object;  // the name reported with it
        uint64_t step = 0;
    };
    std::vector<OngoingContact> contacts_;
    uint64_t physicsSteps_ = 0;
    bool deathReported_ = false;
    bool electrocuted_ = false;  // an electric hit sequence has run its course
};

template <>
struct vt::EnumInfo<Player::EletricColorEffect> {
    static inline const EnumEntries entries{{"White", 0}, {"Black", 1}};
};

// The obstacle a touched volume belongs to: the `Obstacle` on the volume's
// object or on the nearest object above it; null when there is none.
Obstacle* ObstacleOnOrAbove(vt::ContactVolume& volume);
// The name the events give what was touched: that obstacle's object, else
// the touched object itself.
const std::string& TouchedName(vt::ContactVolume& volume);

