// Field tables of the engine's data components and assets.

#include <algorithm>
#include <cmath>

#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/contact_volume.h"
#include "engine/effects.h"
#include "engine/engine.h"
#include "engine/light.h"
#include "engine/mesh_renderer.h"
#include "engine/ui.h"

namespace vt {

// Each call pairs a key with a member. The key is the name used in scene files, so renaming it
// breaks existing content, while the member can be renamed freely.
void Camera::DescribeFields(FieldTable<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("wideViewHeight", &Camera::wideViewHeight);
    t.Field("wideViewCentre", &Camera::wideViewCentre);
    t.Field("nearClip", &Camera::nearClip);
    t.Field("farClip", &Camera::farClip);
    t.Field("background", &Camera::background);
    // The ranges are tested in negated form so that a NaN, which fails every ordered comparison,
    // is refused as well. A wideViewHeight of 4 passes and 0 does not; a wideViewCentre of -1 or 1
    // passes.
    t.Validate([](const Camera& c, LoadContext& ctx) {
        if (!(c.wideViewHeight > 0 && c.wideViewHeight <= 4)) FieldError(ctx, "wideViewHeight", "must be more than 0 and at most 4");
        if (!(std::abs(c.wideViewCentre) <= 1)) FieldError(ctx, "wideViewCentre", "must be between -1 and 1");
    });
}
VT_REGISTER(Camera, 0)

void Light::DescribeFields(FieldTable<Light>& t) {
    // "type" names the component class in a scene file, so the light kind is "lightType".
    t.Field("lightType", &Light::type);
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("range", &Light::range);
    t.Field("shadows", &Light::shadows);
}
VT_REGISTER(Light, 0)

void Material::DescribeFields(FieldTable<Material>& t) {
    t.Field("color", &Material::color);
    t.Field("emission", &Material::emission);
    t.Field("texture", &Material::texture);
    t.Field("keywords", &Material::keywords);
    t.Field("skyTop", &Material::skyTop);
    t.Field("skyHorizon", &Material::skyHorizon);
}
VT_REGISTER(Material, 0)

void MeshRenderer::DescribeFields(FieldTable<MeshRenderer>& t) {
    t.Field("shape", &MeshRenderer::shape);
    t.Field("material", &MeshRenderer::material);
    t.Field("color", &MeshRenderer::color);
    t.Field("castShadows", &MeshRenderer::castShadows);
    t.Field("keywords", &MeshRenderer::keywords);
    t.Field("sortingOrder", &MeshRenderer::sortingOrder);
    t.Field("mainTexture", &MeshRenderer::mainTexture);
}
VT_REGISTER(MeshRenderer, 0)

void MeshRenderer::OnAttach() {
    // Opaque white counts as "no colour chosen": such a renderer copies the material's colour, and
    // one with any other colour keeps its own. The copy is made once, at attachment, so a later
    // change to the material's colour does not reach it from here.
    if (material && color == Color{1, 1, 1, 1}) color = material->color;
}

void Texture::DescribeFields(FieldTable<Texture>& t) { t.Field("image", &Texture::image); }
VT_REGISTER(Texture, 0)

void MeshRenderer::EnableKeyword(const std::string& k) {
    // The check stops a repeated call from adding a second copy, so callers can enable a keyword
    // without asking first.
    if (!IsKeywordEnabled(k)) keywords.push_back(k);
}
// Removes every occurrence, so a keyword listed twice in a scene file is fully off after one call.
// A keyword that is not in the list changes nothing.
void MeshRenderer::DisableKeyword(const std::string& k) {
    keywords.erase(std::remove(keywords.begin(), keywords.end(), k), keywords.end());
}
bool MeshRenderer::IsKeywordEnabled(const std::string& k) const {
    return std::find(keywords.begin(), keywords.end(), k) != keywords.end();
}

void Sprite::DescribeFields(FieldTable<Sprite>& t) {
    t.Field("shape", &Sprite::shape);
    t.Field("color", &Sprite::color);
    t.Field("glyph", &Sprite::glyph);
    t.Field("glyphColor", &Sprite::glyphColor);
    t.Field("cornerRadius", &Sprite::cornerRadius);
    t.Field("borderColor", &Sprite::borderColor);
    t.Field("borderWidth", &Sprite::borderWidth);
    t.Field("edgeColor", &Sprite::edgeColor);
    t.Field("edgeDepth", &Sprite::edgeDepth);
}
VT_REGISTER(Sprite, 0)

void UiRect::Placement::DescribeFields(FieldTable<Placement>& t) {
    // While this is false, UiRect::For passes over the whole placement, whatever the other values
    // are.
    t.Field("use", &Placement::use);
    t.Field("anchorMin", &Placement::anchorMin);
    t.Field("anchorMax", &Placement::anchorMax);
    t.Field("pivot", &Placement::pivot);
    t.Field("offset", &Placement::offset);
    t.Field("size", &Placement::size);
}

void UiRect::DescribeFields(FieldTable<UiRect>& t) {
    t.Field("anchorMin", &UiRect::anchorMin);
    t.Field("anchorMax", &UiRect::anchorMax);
    t.Field("pivot", &UiRect::pivot);
    t.Field("offset", &UiRect::offset);
    t.Field("size", &UiRect::size);
    t.Field("landscape", &UiRect::landscape);
}

// Picks one placement as a whole; values are never mixed, so a landscape placement has to be
// complete in itself. The canvas must be strictly wider than tall: 1920 by 1080 takes the
// landscape placement if it is in use, while 1080 by 1080 takes the rect's own values. Those are
// returned as a Placement with `use` set to true.
UiRect::Placement UiRect::For(Vec2 canvasSize) const {
    if (landscape.use && canvasSize.x > canvasSize.y) return landscape;
    return {true, anchorMin, anchorMax, pivot, offset, size};
}
VT_REGISTER(UiRect, 0)

void TextLabel::DescribeFields(FieldTable<TextLabel>& t) {
    t.Field("text", &TextLabel::text);
    t.Field("fontSize", &TextLabel::fontSize);
    t.Field("color", &TextLabel::color);
    t.Field("align", &TextLabel::align);
    t.Field("bold", &TextLabel::bold);
    t.Field("outlineColor", &TextLabel::outlineColor);
    t.Field("outlineWidth", &TextLabel::outlineWidth);
}
VT_REGISTER(TextLabel, 0)

void Image::DescribeFields(FieldTable<Image>& t) {
    t.Field("sprite", &Image::sprite);
    t.Field("color", &Image::color);
    t.Field("fillAmount", &Image::fillAmount);
}
VT_REGISTER(Image, 0)

void CanvasGroup::DescribeFields(FieldTable<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}
VT_REGISTER(CanvasGroup, 0)

void AudioClip::DescribeFields(FieldTable<AudioClip>& t) {
    t.Field("file", &AudioClip::file);
    t.Field("tone", &AudioClip::tone);
    // Decides when a sound that does not loop is over: AudioSource::IsPlaying compares it with the
    // real time passed since the start, so it must be in the same unit as that clock.
    t.Field("length", &AudioClip::length);
}
VT_REGISTER(AudioClip, 0)

void AudioSource::DescribeFields(FieldTable<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip);
    t.Field("volume", &AudioSource::volume);
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("mute", &AudioSource::mute);
}
VT_REGISTER(AudioSource, 0)

void AudioSource::OnAttach() {
    // The active check is made at this moment only. A source attached while inactive is not
    // started here, and this method does not make up for it when the source is switched on later.
    if (playOnAwake && IsActiveAndEnabled()) Play();
}

// Starts or restarts the sound. A call during playback moves the start time forward and raises the
// serial again, so a restart can be told from a sound that simply went on, which the playing flag
// alone would not show.
void AudioSource::Play() {
    // a source on an inactive object or switched off does not play
    if (!IsActiveAndEnabled()) return;
    playing_ = true;
    startedAt_ = engine().time().realTime;
    ++playSerial_;
    // restarted every frame by some sounds: the fields go straight into
    // the event's object, and only when someone reads the events
    EventLog& events = engine().events();
    // The state above is already updated at this point, so playback does not depend on whether the
    // events are read.
    if (!events.wanted()) return;
    nlohmann::json fields(nlohmann::json::value_t::object);
    auto& f = fields.get_ref<nlohmann::json::object_t&>();
    f.emplace("object", object().name);
    // A source without a clip still reports its start, with an empty clip id.
    f.emplace("clip", clip ? clip->id : std::string());
    f.emplace("loop", loop);
    events.Emit("sound", std::move(fields));
}

// Leaves the start time and the serial as they are; the next successful Play sets both anew.
void AudioSource::Stop() { playing_ = false; }

// Works the answer out from the clock on each call, since the flag stays set when a clip runs out.
// With a length of 1.5 and a start at 10.0, it is true at 11.4 and false from 11.5 on. An inactive
// or disabled source reports false, but the flag is not cleared here.
bool AudioSource::IsPlaying() const {
    if (!playing_ || !IsActiveAndEnabled()) return false;
    // A looping source has no end of its own, so its clip's length is not looked at, nor whether
    // it has a clip.
    if (loop) return true;
    // Without a clip the length is 0, so a source that does not loop is over as soon as it starts.
    double length = clip ? clip->length : 0;
    return engine().time().realTime - startedAt_ < length;
}

void Animator::DescribeFields(FieldTable<Animator>& t) {
    t.Field("graph", &Animator::graph);
    t.Field("parameters", &Animator::parameters);
    t.Field("speed", &Animator::speed);
    t.Field("unscaledTime", &Animator::unscaledTime);
    t.Field("clip", &Animator::clip);
    t.Field("states", &Animator::states);
}
VT_REGISTER(Animator, 0)

void Animator::SetBool(std::string_view name, bool value) {
    auto it = std::find_if(values_.begin(), values_.end(), [name](const auto& v) { return v.first == name; });
    // Setting the value a parameter already holds must not touch stateTime, so callers can repeat
    // the same value every frame without restarting the state.
    if (it != values_.end() && it->second == value) return;
    if (it == values_.end())
        values_.emplace_back(std::string(name), value);
    else
        it->second = value;
    // Reached on a real change and also the first time a name is set, even to false, although
    // GetBool already answered false for it.
    stateTime = 0;
}

// A name that was never set reads as false, so a misspelt one gives no error.
bool Animator::GetBool(std::string_view name) const {
    for (const auto& [parameter, value] : values_)
        if (parameter == name) return value;
    return false;
}

void TrailRenderer::DescribeFields(FieldTable<TrailRenderer>& t) {
    t.Field("emitting", &TrailRenderer::emitting);
    t.Field("time", &TrailRenderer::time);
    t.Field("width", &TrailRenderer::width);
    t.Field("color", &TrailRenderer::color);
}
VT_REGISTER(TrailRenderer, 0)

void Text3D::DescribeFields(FieldTable<Text3D>& t) {
    t.Field("text", &Text3D::text);
    t.Field("color", &Text3D::color);
    t.Field("size", &Text3D::size);
}
VT_REGISTER(Text3D, 0)

void ParticleSystem::DescribeFields(FieldTable<ParticleSystem>& t) {
    t.Field("color", &ParticleSystem::color);
    t.Field("burstCount", &ParticleSystem::burstCount);
    t.Field("lifetime", &ParticleSystem::lifetime);
    t.Field("speed", &ParticleSystem::speed);
    t.Field("size", &ParticleSystem::size);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
}
VT_REGISTER(ParticleSystem, 0)

void ParticleSystem::OnAttach() {
    // Unlike AudioSource, this does not ask whether the component is active, so the start time is
    // stamped on an inactive object too.
    if (playOnAwake) Play();
}

// Only the start time is recorded, on the real-time clock; calling again moves it, so whatever is
// timed from it begins anew.
void ParticleSystem::Play() { playedAt = engine().time().realTime; }

void Lightning::DescribeFields(FieldTable<Lightning>& t) {
    t.Field("from", &Lightning::from);
    t.Field("to", &Lightning::to);
    t.Field("live", &Lightning::live);
    t.Field("color", &Lightning::color);
    t.Field("width", &Lightning::width);
}
VT_REGISTER(Lightning, 0)

bool Lightning::Striking() const {
    // Both ends are required: with either one unset there is no line to draw, whatever the state
    // of the volume.
    if (!IsActiveAndEnabled() || !from || !to) return false;
    const ContactVolume* v = live.get();
    // The volume is optional. Without one the bolt strikes for as long as this component is
    // active; with one it also stops when that volume is switched off, so the picture follows the
    // contact test.
    return !v || v->IsActiveAndEnabled();
}

void ImpactEffect::DescribeFields(FieldTable<ImpactEffect>& t) {
    t.Field("shakeAmplitude", &ImpactEffect::shakeAmplitude);
    t.Field("shakeSeconds", &ImpactEffect::shakeSeconds);
    t.Field("flashColor", &ImpactEffect::flashColor);
    t.Field("flashSeconds", &ImpactEffect::flashSeconds);
}
VT_REGISTER(ImpactEffect, 0)

void ImpactEffect::Play() { playedAt = engine().time().realTime; }

}  // namespace vt
