// The animation step: property clips and the character's procedural poses.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/ui.h"

namespace vt {

void AnimationClip::Key::DescribeFields(FieldTable<Key>& t) {
    t.Field("time", &Key::time);
    t.Field("value", &Key::value);
}

void AnimationClip::DescribeFields(FieldTable<AnimationClip>& t) {
    t.Field("property", &AnimationClip::property);
    t.Field("keys", &AnimationClip::keys).MinLength(1);
    t.Field("loop", &AnimationClip::loop);
}
VT_REGISTER(AnimationClip, 0)

void Animator::State::DescribeFields(FieldTable<State>& t) {
    t.Field("parameter", &State::parameter);
    t.Field("clip", &State::clip);
}

// Blends linearly between the two keys around the time and holds the first and last values outside
// them. Keys must be in ascending time, since the scan stops at the first key that is not earlier.
// With value 1 at 0 s and 3 at 2 s, time 0.5 gives k = 0.25 and the value 1.5.
Vec3 AnimationClip::Sample(double time) const {
    if (keys.empty()) return Vec3(1);
    double length = Length();
    // Time 5 in a looping clip of length 2 becomes 1. The length test matters because fmod by zero
    // gives NaN.
    if (loop && length > 0) time = std::fmod(time, length);
    if (time <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (time <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            float span = b.time - a.time;
            // Here the time is past a, so two keys at one time make a step: the first value is
            // reached at that moment, and just after it the blend starts from the second.
            float k = span > 0 ? static_cast<float>((time - a.time) / span) : 1.0f;
            return a.value + (b.value - a.value) * k;
        }
    }
    return keys.back().value;
}

void Animator::OnAttach() { CaptureRest(); }

// Stores the values that clips are applied to. Called while a clip is driving the object, it would
// take the animated values for the rest.
void Animator::CaptureRest() {
    Object& o = object();
    rest.scale = o.localScale();
    rest.position = o.localPosition();
    rest.euler = o.LocalEulerAngles();
    if (auto* r = o.Get<UiRect>()) rest.offset = r->offset;
    // ApplyClip looks for these components in the same order. If the two orders differed, the
    // alpha of one component would be written to another.
    if (auto* g = o.Get<CanvasGroup>())
        rest.alpha = g->alpha;
    else if (auto* l = o.Get<TextLabel>())
        rest.alpha = l->color.a;
    else if (auto* i = o.Get<Image>())
        rest.alpha = i->color.a;
    rest.captured = true;
}

namespace {

// Scale and opacity multiply the rest value, position and rotation add to it. Each write starts
// from the rest and not from the current value, so nothing builds up over frames: a rest alpha of
// 0.8 with v.x = 0.5 gives 0.4 every time.
void ApplyClip(Animator& a, const AnimationClip& clip, Vec3 v) {
    Object& o = a.object();
    const Animator::Rest& r = a.rest;
    switch (clip.property) {
        case AnimationClip::Property::Scale: o.SetLocalScale(r.scale * v); break;
        case AnimationClip::Property::Opacity:
            if (auto* g = o.Get<CanvasGroup>())
                g->alpha = r.alpha * v.x;
            else if (auto* l = o.Get<TextLabel>())
                l->color.a = r.alpha * v.x;
            else if (auto* i = o.Get<Image>())
                i->color.a = r.alpha * v.x;
            break;
        case AnimationClip::Property::Position:
            // A UI element moves by its rect's offset, and the z of the clip's value is dropped.
            if (auto* rect = o.Get<UiRect>())
                rect->offset = r.offset + Vec2(v.x, v.y);
            else
                o.SetLocalPosition(r.position + v);
            break;
        case AnimationClip::Property::Rotation: o.SetLocalEulerAngles(r.euler + v); break;
    }
}

// Back to the values the object joined the scene with, for the property a
// clip that stopped was driving.
void RestoreRest(Animator& a, const AnimationClip& clip) {
    // One leaves a multiplied property at its rest and zero an added one, so ApplyClip writes the
    // rest value itself.
    Vec3 neutral = clip.property == AnimationClip::Property::Scale || clip.property == AnimationClip::Property::Opacity
                       ? Vec3(1)
                       : Vec3(0);
    ApplyClip(a, clip, neutral);
}

// Stricter than a comparison of floats: 0 and -0 count as different, which costs no more than one
// repeated write.
bool SameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

struct PartPose {
    Vec3 euler{0};
    Vec3 offset{0};
};

// Looks the parts up by name once, not every frame; again when one that was
// found has gone. A part keeps the rest pose it had when first found.
void FindParts(Animator& a, const char* const* names, int count) {
    // A slot whose name matched nothing does not trigger a new search, so a rig without some part
    // is not searched every frame. A part added later is picked up only when another cause brings
    // a search.
    bool found = a.parts.size() == static_cast<size_t>(count);
    for (const Animator::Part& p : a.parts)
        if (p.object.handle().generation && !p.object) found = false;
    if (found) return;
    std::vector<Animator::Part> parts(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Object* part = a.object().FindChild(names[i]);
        if (!part) continue;
        Animator::Part& p = parts[static_cast<size_t>(i)];
        p.object = part;
        p.restPosition = part->localPosition();
        p.restRotation = part->localRotation();
        // The transform read above may already hold a pose, so a part known from before takes its
        // old entry, with the true rest, instead.
        for (const Animator::Part& old : a.parts)
            if (old.object.get() == part) p = old;
    }
    a.parts = std::move(parts);
}

// Works out a whole pose from the clocks, then writes it over the rest. The first true parameter
// in the chain wins, falls before celebrations before running, with idling last. Entries a branch
// leaves at zero put their parts back at rest, so a change of pose needs no reset.
void PoseCharacter(Animator& a) {
    static const char* kParts[] = {"Rig", "Body", "Head", "ArmL", "ArmR", "LegL", "LegR"};
    // These index both kParts and a.parts, so the order must match the names above.
    enum { Rig, Body, Head, ArmL, ArmR, LegL, LegR, Count };
    PartPose pose[Count];
    double t = a.stateTime;
    // 1.6 strides a second, so one full swing takes 0.625 s.
    float cycle = static_cast<float>(t * 2.0 * std::numbers::pi * 1.6);
    float s = std::sin(cycle);
    // Goes from 0 to 1 and stays there. In a fall, 0.175 s of the 0.35 gives 0.5, so the rig is
    // tipped by 41 of its 82 degrees.
    auto ramp = [t](double seconds) { return static_cast<float>(std::clamp(t / seconds, 0.0, 1.0)); };

    if (a.GetBool("fall")) {
        float k = ramp(0.35);
        pose[Rig].euler = Vec3(82 * k, 0, 0);
        pose[Rig].offset = Vec3(0, -0.55f * k, 0);
        pose[ArmL].euler = Vec3(-150 * k, 0, 0);
        pose[ArmR].euler = Vec3(-150 * k, 0, 0);
    } else if (a.GetBool("fallsideleft") || a.GetBool("fallsideright")) {
        float k = ramp(0.35);
        // Mirrors only the rig's tilt; with both parameters set, left wins.
        float side = a.GetBool("fallsideleft") ? 1.0f : -1.0f;
        pose[Rig].euler = Vec3(0, 0, 80 * k * side);
        pose[Rig].offset = Vec3(0, -0.55f * k, 0);
        pose[ArmL].euler = Vec3(0, 0, -60 * k);
        pose[ArmR].euler = Vec3(0, 0, 60 * k);
    } else if (a.GetBool("celebrate3")) {
        // victory hops: arms up in a V pumping, knees tucked at the top, a
        // twist to either side that keeps the face toward the viewer. Timed
        // from the controller's enabling: the game sets the parameters anew
        // every frame of the finish, which restarts the state's own clock.
        auto e = static_cast<float>(a.enabledTime);
        float hop = std::abs(std::sin(e * 4.5f));
        // Twice the hop's rate inside the sine, but the hop's absolute value repeats twice as
        // often too, so there is one full pump per hop, about every 0.7 s.
        float pump = 18 * std::sin(e * 9.0f);
        pose[Rig].offset = Vec3(0, 0.38f * hop, 0);
        pose[Rig].euler = Vec3(0, 22 * std::sin(e * 2.2f), 0);
        pose[Body].euler = Vec3(-6, 0, 0);
        pose[Head].euler = Vec3(-14, 0, 0);
        pose[ArmL].euler = Vec3(0, 0, -148 + pump);
        pose[ArmR].euler = Vec3(0, 0, 148 - pump);
        pose[LegL].euler = Vec3(-32 * hop, 0, -6);
        pose[LegR].euler = Vec3(-32 * hop, 0, 6);
    } else if (a.GetBool("celebrate2")) {
        pose[Rig].offset = Vec3(0, 0.5f * std::abs(std::sin(static_cast<float>(a.enabledTime * 5.0))), 0);
        pose[ArmL].euler = Vec3(0, 0, -160);
        pose[ArmR].euler = Vec3(0, 0, 160);
        pose[LegL].euler = Vec3(-20, 0, 0);
        pose[LegR].euler = Vec3(-20, 0, 0);
    } else if (a.GetBool("celebrate")) {
        float wave = 20 * std::sin(static_cast<float>(a.enabledTime * 8.0));
        pose[ArmL].euler = Vec3(0, 0, -150 + wave);
        pose[ArmR].euler = Vec3(0, 0, 150 - wave);
        pose[Head].euler = Vec3(-10, 0, 0);
    } else if (a.GetBool("run")) {
        pose[LegL].euler = Vec3(40 * s, 0, 0);
        pose[LegR].euler = Vec3(-40 * s, 0, 0);
        // Each arm swings against the leg on its own side.
        pose[ArmL].euler = Vec3(-35 * s, 0, 0);
        pose[ArmR].euler = Vec3(35 * s, 0, 0);
        pose[Body].euler = Vec3(12, 0, 0);
        // The absolute value lifts the body twice per stride, highest when the legs are furthest
        // apart.
        pose[Rig].offset = Vec3(0, 0.06f * std::abs(std::sin(cycle)), 0);
    } else {
        pose[Body].euler = Vec3(2 * std::sin(static_cast<float>(t * 2.0)), 0, 0);
        pose[ArmL].euler = Vec3(0, 0, -4);
        pose[ArmR].euler = Vec3(0, 0, 4);
    }

    FindParts(a, kParts, Count);
    for (int i = 0; i < Count; ++i) {
        Animator::Part& p = a.parts[static_cast<size_t>(i)];
        Object* part = p.object.get();
        if (!part) continue;
        // most parts hold still in most poses: the same pose gives the same bits
        if (part->transformStamp() == p.posedStamp && SameBits(pose[i].euler, p.posedEuler) &&
            SameBits(pose[i].offset, p.posedOffset))
            continue;
        part->SetLocalPosition(p.restPosition + pose[i].offset);
        // The pose is multiplied on the right, so it turns the part about its own axes as they lie
        // at rest.
        part->SetLocalRotation(p.restRotation * FromEuler(pose[i].euler));
        p.posedEuler = pose[i].euler;
        p.posedOffset = pose[i].offset;
        // Read after both writes, so that it covers them. A change made elsewhere gives another
        // stamp, and the pose is then written again.
        p.posedStamp = part->transformStamp();
    }
}

}  // namespace

// Moves the clocks on by one frame at each call, then poses the character or applies a single
// clip.
void StepAnimators(Engine& engine) {
    const Time& time = engine.time();
    for (Animator* a : engine.Each<Animator>()) {
        bool running = a->IsActiveAndEnabled();
        if (!running) {
            // The object keeps the values last applied, as no rest is restored here. Clearing the
            // flag makes enabledTime start over once the animator runs again; stateTime is left as
            // it is.
            a->runningLastFrame = false;
            a->playingClip = nullptr;
            continue;
        }
        if (!a->runningLastFrame) a->enabledTime = 0;
        a->runningLastFrame = true;
        // Speed scales both clocks; unscaledTime picks the real frame time over the game's.
        double dt = (a->unscaledTime ? time.realDt : time.dt) * a->speed;
        a->stateTime += dt;
        a->enabledTime += dt;

        // This graph drives the parts directly, so its states and clip are not looked at.
        if (a->graph == "character") {
            PoseCharacter(*a);
            continue;
        }
        const AnimationClip* playing = nullptr;
        double at = 0;
        // List order is the priority: the first state with a clip and a true parameter plays, on
        // the state's clock. The default clip below runs on the time since enabling.
        for (const Animator::State& s : a->states)
            if (s.clip && a->GetBool(s.parameter)) {
                playing = s.clip;
                at = a->stateTime;
                break;
            }
        if (!playing && a->clip) {
            playing = a->clip;
            at = a->enabledTime;
        }
        if (playing)
            ApplyClip(*a, *playing, playing->Sample(at));
        else if (a->playingClip)
            RestoreRest(*a, *a->playingClip);
        // With no clip playing this becomes null, so the rest is restored once and later frames
        // leave the property free for other code.
        a->playingClip = playing;
    }
}

}  // namespace vt
