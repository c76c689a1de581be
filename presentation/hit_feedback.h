#pragma once
// The moment of a fatal hit made felt: the first frame in which the run is
// lost (a fatal contact) or the character is struck by an electric arc, the
// burst of sparks plays on the character and the impact flashes and shakes
// the screen. Once per scene load; presentation only, it changes no rule.

#include <vector>

#include "engine/component.h"
#include "engine/fields.h"

namespace vt {
class ImpactEffect;
class ParticleSystem;
}  // namespace vt

class Player;

class HitFeedback : public vt::Behaviour {
    VT_CLASS(HitFeedback)
public:
    vt::Ref<Player> player;
    vt::Ref<vt::ImpactEffect> impact;
    std::vector<vt::Ref<vt::ParticleSystem>> bursts;  // played together at the hit
    bool played = false;

    void OnFrame() override;

    static void DescribeFields(vt::FieldTable<HitFeedback>& t);
};
