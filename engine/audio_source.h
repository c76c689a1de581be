#pragma once
// Audio clips of the content and the sources that play them. Headless runs
// have no device: a play is an event, and a clip counts as playing for its
// length in real seconds.

#include <string>

#include "engine/fields.h"

namespace vt {

class AudioClip : public Asset {
    VT_CLASS(AudioClip)
public:
    std::string file;      // under content/sounds/; empty: synthesised from `tone`
    std::string tone;      // a synthesiser preset ("click", "coin", "hit", "music1", ...)
    float length = 0.5f;   // seconds

    static void DescribeFields(FieldTable<AudioClip>& t);
};

class AudioSource : public Component {
    VT_CLASS(AudioSource)
public:
    AudioClip* clip = nullptr;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    void Play();  // from the start
    void Stop();
    bool IsPlaying() const;

    // For the audio back end: bumped at every Play, so it restarts the voice.
    uint64_t playSerial() const { return playSerial_; }
    bool playing() const { return playing_; }

    static void DescribeFields(FieldTable<AudioSource>& t);

protected:
    void OnAttach() override;

private:
    bool playing_ = false;
    double startedAt_ = 0;
    uint64_t playSerial_ = 0;
};

}  // namespace vt
