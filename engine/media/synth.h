#pragma once
// Procedural sounds: the presets an AudioClip names in `tone`, rendered as
// 16-bit stereo samples at 44.1 kHz. No sound file is downloaded or shipped.
//
// Presets: "click", "thunder", "hit", "score", "coin", "runstart", "runloop" (or "steps"),
// "whoosh", "music1", "music2"; an unknown name gives a plain beep.

#include <cstdint>
#include <string>
#include <vector>

namespace vt::media {

inline constexpr int kSampleRate = 44100;

// Interleaved left/right samples, `seconds` long (the preset's own length
// when `seconds` <= 0).
std::vector<int16_t> SynthesiseTone(const std::string& preset, float seconds);

}  // namespace vt::media
