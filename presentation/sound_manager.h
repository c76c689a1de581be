#pragma once
// Plays the game's sound effects through audio sources placed in the scene:
// the voices by fixed index, and the two sounds of a run.

#include <vector>

#include "engine/component.h"
#include "engine/fields.h"

namespace vt {
class AudioSource;
}

class SoundManager : public vt::Behaviour {
    VT_CLASS(SoundManager)
public:
    // 0 button, 1 thunder, 2 never played, 3 hit, 4 score tally, 5 coin
    std::vector<vt::Ref<vt::AudioSource>> soundSettingsVoice;
    vt::Ref<vt::AudioSource> runStartup;
    vt::Ref<vt::AudioSource> runLoopingSound;

    void ButtonPressed();
    void ThunderSound();
    void GettingHitSound();
    void ScorePlusSound();
    void CoinSound();
    void StartupRun();
    void StartupRunStop();
    void RunLoopingManager();

    void OnFrame() override { RunLoopingManager(); }

    static void DescribeFields(vt::FieldTable<SoundManager>& t);

private:
    void PlayVoice(size_t index);
};
