#include "presentation/sound_manager.h"

#include "engine/audio_source.h"

void SoundManager::DescribeFields(vt::FieldTable<SoundManager>& t) {
    t.Field("soundSettingsVoice", &SoundManager::soundSettingsVoice).MinLength(6);
    t.Field("runStartup", &SoundManager::runStartup).Required();
    t.Field("runLoopingSound", &SoundManager::runLoopingSound).Required();
    t.Operation("ButtonPressed", &SoundManager::ButtonPressed);
    t.Operation("ThunderSound", &SoundManager::ThunderSound);
    t.Operation("GettingHitSound", &SoundManager::GettingHitSound);
    t.Operation("ScorePlusSound", &SoundManager::ScorePlusSound);
    t.Operation("CoinSound", &SoundManager::CoinSound);
    t.Operation("StartupRun", &SoundManager::StartupRun);
    t.Operation("StartupRunStop", &SoundManager::StartupRunStop);
}
VT_REGISTER(SoundManager, 0)

// Play restarts a source from its beginning; each voice is one source, so it
// never sounds twice at once.
void SoundManager::PlayVoice(size_t index) {
    if (vt::AudioSource* voice = soundSettingsVoice[index].get()) voice->Play();
}

void SoundManager::ButtonPressed() { PlayVoice(0); }
void SoundManager::ThunderSound() { PlayVoice(1); }
void SoundManager::GettingHitSound() { PlayVoice(3); }
void SoundManager::ScorePlusSound() { PlayVoice(4); }
void SoundManager::CoinSound() { PlayVoice(5); }

void SoundManager::StartupRun() {
    runStartup->Play();
    runLoopingSound->Play();
}

void SoundManager::StartupRunStop() {
    runStartup->Stop();
    runLoopingSound->Stop();
}

// While the start sound lasts, the thunder voice is restarted every frame;
// it plays through once only after the start sound has ended.
void SoundManager::RunLoopingManager() {
    if (runStartup->IsPlaying()) ThunderSound();
}
