/*
 * Plays the scene's audio sources through SDL_mixer by comparing them, once a frame, with what the
 * mixer was last told. Sync keeps a Voice for each source, with its own channel and the last play
 * serial acted on; a changed serial starts the sound, and a source that stops, turns inactive or
 * leaves the scene has its channel halted. Sounds come from Chunk, which caches them by the clip's
 * address, and the destructor reads the clips again, so they must outlive the player. If the
 * device can't be opened, open_ stays false and Sync and SetPaused return at once.
 */
#include "engine/media/audio_player.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/media/synth.h"

namespace vt::media {

namespace {

// ALSA prints lines of its own to stderr while SDL looks for a device (eight
// of them where there is none), though SDL reports the failure itself. They
// are silenced while the device opens. libasound is loaded by SDL at run
// time, so it is reached the same way: this handle is SDL's library, and
// the handler set through it is the one SDL's calls meet.
class QuietAlsa {
public:
    QuietAlsa() {
        // Each step depends on the one before: without the library or the symbol setHandler_ stays
        // null, and the destructor then has no handler to restore.
        library_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library_) setHandler_ = reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"));
        if (setHandler_) setHandler_(&Silent);
    }
    ~QuietAlsa() {
        // The handler is put back before dlclose, while the library it is called in is still held.
        if (setHandler_) setHandler_(nullptr);  // ALSA's own handler again
        if (library_) dlclose(library_);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
    using SetHandler = int (*)(Handler);
    static void Silent(const char*, int, const char*, int, const char*, ...) {}

    void* library_ = nullptr;
    SetHandler setHandler_ = nullptr;
};

}  // namespace

AudioPlayer::AudioPlayer(const std::string& contentDir) : contentDir_(contentDir) {
    // Lives until the constructor returns, by any path, so it covers both SDL_InitSubSystem and
    // Mix_OpenAudio.
    QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::cerr << "vantrel: no audio device (" << SDL_GetError() << "); playing silent\n";
        return;
    }
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        std::cerr << "vantrel: cannot open the audio device (" << Mix_GetError() << "); playing silent\n";
        // The destructor does nothing while open_ is false, so the subsystem started above has to
        // be shut down here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    Mix_AllocateChannels(32);
    // One flag per mixer channel, indexed by channel number; FreeChannel grows both together.
    channelsInUse_.assign(32, false);
}

AudioPlayer::~AudioPlayer() {
    if (!open_) return;
    // Stops every channel, so nothing is still reading a buffer when it is freed below.
    Mix_HaltChannel(-1);
    for (auto& [clip, chunk] : chunks_)
        if (chunk) {
            // synthesised chunks own their buffer
            bool synthesised = clip->file.empty();
            // Taken before Mix_FreeChunk, as the chunk is gone afterwards. Mix_FreeChunk leaves a
            // buffer given to Mix_QuickLoad_RAW to its owner, while one from Mix_LoadWAV goes with
            // its chunk.
            Uint8* buffer = chunk->abuf;
            Mix_FreeChunk(chunk);
            if (synthesised) SDL_free(buffer);
        }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* AudioPlayer::Chunk(const AudioClip& clip) {
    auto it = chunks_.find(&clip);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (!clip.file.empty()) {
        std::filesystem::path p = std::filesystem::path(contentDir_) / "sounds" / clip.file;
        chunk = Mix_LoadWAV(p.string().c_str());
        if (!chunk) std::cerr << "vantrel: cannot load the sound " << p << ": " << Mix_GetError() << "\n";
    } else {
        // Mix_QuickLoad_RAW neither converts nor copies: the samples must already be in the
        // device's format, and the buffer must live as long as the chunk, which the local vector
        // would not.
        std::vector<int16_t> samples = SynthesiseTone(clip.tone, clip.length);
        size_t bytes = samples.size() * sizeof(int16_t);
        auto* buffer = static_cast<Uint8*>(SDL_malloc(bytes));
        if (buffer) {
            std::memcpy(buffer, samples.data(), bytes);
            chunk = Mix_QuickLoad_RAW(buffer, static_cast<Uint32>(bytes));
            if (!chunk) SDL_free(buffer);
        }
    }
    // A null result is stored too, so a sound that fails to load is reported once and not tried
    // again at each play.
    chunks_[&clip] = chunk;
    return chunk;
}

// Takes the lowest free channel. When all are taken the count doubles: with 32 in use the mixer
// goes to 64 and channel 32 is returned. Doubling needs a count above zero, which the constructor
// sets before Sync can get here.
int AudioPlayer::FreeChannel() {
    for (size_t i = 0; i < channelsInUse_.size(); ++i)
        if (!channelsInUse_[i]) {
            channelsInUse_[i] = true;
            return static_cast<int>(i);
        }
    int n = static_cast<int>(channelsInUse_.size());
    Mix_AllocateChannels(n * 2);
    channelsInUse_.resize(static_cast<size_t>(n) * 2, false);
    channelsInUse_[static_cast<size_t>(n)] = true;
    return n;
}

void AudioPlayer::Sync(Engine& engine) {
    if (!open_) return;
    if (frame_ == 0)  // every clip of the content now, so no play waits for synthesis
        for (const auto& [id, asset] : engine.content().assets)
            if (auto* clip = dynamic_cast<const AudioClip*>(asset.get())) Chunk(*clip);
    ++frame_;
    for (AudioSource* s : engine.Each<AudioSource>()) {
        Voice& v = voices_[s];
        // Voices are keyed by address, and a new source may be created where an old one was
        // destroyed. The owner's handle tells them apart, and the old voice's channel is halted
        // and given back.
        if (v.owner != s->object().handle()) {
            if (v.channel >= 0) {
                Mix_HaltChannel(v.channel);
                channelsInUse_[static_cast<size_t>(v.channel)] = false;
            }
            v = Voice{s->object().handle(), -1, s->playSerial(), 0, false};
        }
        v.seenFrame = frame_;
        bool active = s->IsActiveAndEnabled();
        if (v.channel < 0) v.channel = FreeChannel();
        if (!active) {
            if (v.wasActive) Mix_HaltChannel(v.channel);
            v.wasActive = false;
            // The serial is followed while the source is inactive, so a play asked for in that
            // time is dropped and does not start late on activation.
            v.serial = s->playSerial();
            continue;
        }
        v.wasActive = true;
        // Set every frame, so mute and volume changes reach a sound already playing, and before
        // the play below, so a new sound starts at the right level. A volume of 0.5 gives 64 of
        // 128.
        Mix_Volume(v.channel, s->mute ? 0 : static_cast<int>(std::clamp(s->volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
        if (s->playSerial() != v.serial) {
            v.serial = s->playSerial();
            // Playing on the voice's own channel replaces what was sounding there. A loop count of
            // -1 repeats without end, 0 plays once.
            if (s->clip && s->playing())
                if (Mix_Chunk* c = Chunk(*s->clip)) Mix_PlayChannel(v.channel, c, s->loop ? -1 : 0);
        } else if (!s->playing() && Mix_Playing(v.channel)) {
            Mix_HaltChannel(v.channel);
        }
    }
    // sources that left the scene
    for (auto it = voices_.begin(); it != voices_.end();) {
        // A voice not stamped in this pass has lost its source. The key may point at a destroyed
        // object by now, so only the Voice is read.
        if (it->second.seenFrame != frame_) {
            if (it->second.channel >= 0) {
                Mix_HaltChannel(it->second.channel);
                channelsInUse_[static_cast<size_t>(it->second.channel)] = false;
            }
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

void AudioPlayer::SetPaused(bool paused) {
    if (!open_) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace vt::media
