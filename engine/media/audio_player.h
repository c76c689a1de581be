#pragma once
// The audio back end (SDL2_mixer): each audio source of the scene gets a
// mixer channel of its own, so a new Play restarts its voice and a voice
// never sounds twice at once. Clips are loaded from content/sounds/ or
// synthesised from their preset, once. Sources of inactive objects stop;
// the pause event pauses every channel.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/handle.h"

struct Mix_Chunk;

namespace vt {
class Engine;
class AudioSource;
class AudioClip;
}  // namespace vt

namespace vt::media {

class AudioPlayer {
public:
    // Opens the device; without one the game goes on silent.
    explicit AudioPlayer(const std::string& contentDir);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Brings the mixer in line with the sources; call once per frame.
    void Sync(Engine& engine);
    void SetPaused(bool paused);
    bool available() const { return open_; }

private:
    struct Voice {
        ObjectHandle owner;
        int channel = -1;
        uint64_t serial = 0;
        uint64_t seenFrame = 0;
        bool wasActive = false;
    };
    Mix_Chunk* Chunk(const AudioClip& clip);
    int FreeChannel();

    bool open_ = false;
    std::string contentDir_;
    std::unordered_map<const AudioClip*, Mix_Chunk*> chunks_;
    std::unordered_map<const AudioSource*, Voice> voices_;
    std::vector<bool> channelsInUse_;
    uint64_t frame_ = 0;
};

}  // namespace vt::media
