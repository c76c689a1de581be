#pragma once
// Plays the sound effects through audio sources placed in the scene.

#include <vector>

#include "engine/component.h"
#include "engine/fields.h"

namespace vt {
class AudioSource;
}

class SoundManager : public vt::Behaviour {
    VT_CLASS(SoundManager)
public:
    std::vector<vt::Ref<vt::AudioSource>> soundSettingsVoice;  // by fixed index
    vt::Ref<vt::AudioSource> runStartup;
    vt::Ref<vt::AudioSource> runLoopingSound;

    void ButtonPressed();
    void ThunderSound();
    void GettingHitSound();
    void ScorePlusSound();
    void CoinSound();
    void StartupRun();
    void StartupRunStop();

    static void DescribeFields(vt::FieldTable<SoundManager>& t);

private:
    void PlayVoice(size_t index);
};
