/*
 * Renders a named preset into a finished sample buffer in one call. The name picks a default
 * length, then a loop computes one mono value per frame from its time t, clips it, scales it and
 * writes it to both channels. Tones depend on t alone, but the noise presets also carry a
 * generator state and a low-pass value from frame to frame, so frames must be computed in order.
 * Both start afresh in each call, so equal arguments give equal samples.
 */
#include "engine/media/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace vt::media {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Small deterministic noise source.
struct Noise {
    // Must not be zero: xorshift maps zero to itself, and the noise would stick at -1.
    uint32_t state = 0x12345678U;
    double Next() {
        state ^= state << 13U;
        state ^= state >> 17U;
        state ^= state << 5U;
        return static_cast<double>(state) / 4294967295.0 * 2.0 - 1.0;
    }
};

double Envelope(double t, double attack, double length) {
    if (t < attack) return t / attack;
    return std::max(0.0, 1.0 - (t - attack) / std::max(length - attack, 1e-6));
}

double Note(int semitonesFromA4) {
    // -48..+48 semitones, computed once
    static const auto table = [] {
        std::array<double, 97> t{};
        // Index 48 is A4 itself; index 36, an octave lower, holds 220 Hz.
        for (int i = 0; i < 97; ++i) t[static_cast<size_t>(i)] = 440.0 * std::pow(2.0, (i - 48) / 12.0);
        return t;
    }();
    return table[static_cast<size_t>(std::clamp(semitonesFromA4, -48, 48) + 48)];
}

// The phase counts cycles, not radians: 0 gives 1, 0.25 gives 0 and 0.5 gives -1.
double Triangle(double phase) {
    double p = phase - std::floor(phase);
    return 4.0 * std::abs(p - 0.5) - 1.0;
}

// A looping tune: a bass line and an arpeggio over four chords.
double Music(double t, bool second) {
    static const int chords1[4][3] = {{-9, -5, -2}, {-14, -10, -7}, {-12, -9, -5}, {-7, -3, 0}};
    static const int chords2[4][3] = {{-12, -8, -5}, {-10, -7, -3}, {-15, -12, -8}, {-7, -4, 0}};
    const auto& chords = second ? chords2 : chords1;
    double beat = second ? 0.18 : 0.2;
    // Eight steps make a bar and four bars the loop: 32 x 0.2 = 6.4 s, or 32 x 0.18 = 5.76 s,
    // matching the preset lengths.
    int step = static_cast<int>(t / beat);
    int bar = (step / 8) % 4;
    double inStep = std::fmod(t, beat);
    // The last two steps of a bar jump up an octave.
    int tone = chords[bar][step % 3] + ((step % 8) >= 6 ? 12 : 0);
    // The envelope restarts with each step, so a lead note has faded out before the pitch changes.
    double lead = Triangle(t * Note(tone + 12)) * Envelope(inStep, 0.005, beat) * 0.22;
    double bass = std::sin(kTwoPi * t * Note(chords[bar][0] - 12)) * 0.25;
    double pad = 0;
    for (int n : chords[bar]) pad += std::sin(kTwoPi * t * Note(n)) * 0.04;
    return lead + bass + pad;
}

}  // namespace

std::vector<int16_t> SynthesiseTone(const std::string& preset, float secondsWanted) {
    double length = 0.3;
    if (preset == "click") length = 0.06;
    else if (preset == "thunder") length = 0.8;
    else if (preset == "hit") length = 0.35;
    else if (preset == "score") length = 0.09;
    else if (preset == "coin") length = 0.25;
    else if (preset == "runstart") length = 0.9;
    else if (preset == "runloop" || preset == "steps") length = 0.5;
    else if (preset == "whoosh") length = 0.4;
    else if (preset == "music1") length = 6.4;
    else if (preset == "music2") length = 5.76;
    if (secondsWanted > 0) length = secondsWanted;
    auto frames = static_cast<size_t>(length * kSampleRate);
    std::vector<int16_t> out(frames * 2);
    Noise noise;
    double lowpass = 0;
    for (size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double v = 0;
        if (preset == "click") {
            v = std::sin(kTwoPi * 1800 * t) * std::exp(-t * 80) * 0.6;
        } else if (preset == "thunder") {
            // One-pole low-pass: moving 3% of the way to each new noise value leaves a rumble.
            lowpass += (noise.Next() - lowpass) * 0.03;
            v = lowpass * 3.0 * Envelope(t, 0.02, length);
        } else if (preset == "hit") {
            double f = 180 * std::exp(-t * 6);
            v = (std::sin(kTwoPi * f * t) * 0.7 + noise.Next() * 0.3) * std::exp(-t * 9);
        } else if (preset == "score") {
            v = Triangle(t * 1320) * Envelope(t, 0.004, length) * 0.4;
        } else if (preset == "coin") {
            double f = t < 0.07 ? 988 : 1319;
            v = (std::sin(kTwoPi * f * t) > 0 ? 1.0 : -1.0) * 0.18 * Envelope(t, 0.003, length);
        } else if (preset == "runstart") {
            double f = 220 + 440 * (t / length);
            v = Triangle(t * f) * 0.3 * Envelope(t, 0.05, length);
        } else if (preset == "runloop" || preset == "steps") {
            // two soft footsteps per loop
            double s = std::fmod(t, 0.25);
            lowpass += (noise.Next() - lowpass) * 0.2;
            v = lowpass * std::exp(-s * 40) * 0.8;
        } else if (preset == "whoosh") {
            // The filter opens from 0.02 to 0.22, so the noise brightens while the half sine
            // swells and fades.
            lowpass += (noise.Next() - lowpass) * (0.02 + 0.2 * t / length);
            v = lowpass * 2.0 * std::sin(std::numbers::pi * t / length);
        } else if (preset == "music1" || preset == "music2") {
            v = Music(t, preset == "music2");
        } else {
            v = std::sin(kTwoPi * 660 * t) * 0.3 * Envelope(t, 0.005, length);
        }
        // Clamping comes before the cast, because converting a value outside the int16_t range is
        // undefined.
        auto s = static_cast<int16_t>(std::clamp(v, -1.0, 1.0) * 30000);
        out[i * 2] = s;
        out[i * 2 + 1] = s;
    }
    return out;
}

}  // namespace vt::media
