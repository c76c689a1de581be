/*
 * Watches a content folder by hashing its files, and swaps in newly checked content while the game
 * runs. Poll gathers elapsed time, compares a new snapshot with the last one and passes the
 * changed paths to Reload. Reload either installs the new content and loads the scene again, or
 * leaves the running content in place and shows a banner with the errors. The replaced content is
 * held until the engine's count of scene loads has moved on.
 */
#include "engine/live_reload.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "engine/engine.h"

namespace vt {

namespace fs = std::filesystem;

namespace {

// Mixes in one byte at a time, so both values and order count. A file that cannot be opened gives
// the same hash as an empty one.
uint64_t HashFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    char buf[1 << 14];
    // The last read usually comes up short and fails, but its bytes still count: a 20,000-byte
    // file is hashed as 16,384 and then 3,616 bytes.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            // Without the cast a negative char would be sign-extended and flip the upper bits as
            // well.
            h ^= static_cast<unsigned char>(buf[i]);
            h *= 1099511628211ull;
        }
        if (!in) break;
    }
    return h;
}

// Limits the banner only; the event log gets every error.
constexpr size_t kShownErrors = 8;

}  // namespace

// The first snapshot is the baseline, so files already there cause no reload. Snapshot reads dir_,
// which must therefore be declared before files_ in the class.
LiveReload::LiveReload(Engine& engine, std::string contentDir, double intervalSeconds)
    : engine_(engine), dir_(std::move(contentDir)), interval_(intervalSeconds), files_(Snapshot()) {}

// Takes the banner down through the engine, which must still be alive at this point.
LiveReload::~LiveReload() { HideErrors(); }

// Maps each regular file's path, relative to the folder and with forward slashes, to its hash. A
// missing folder gives an empty map, not an exception.
std::map<std::string, uint64_t> LiveReload::Snapshot() const {
    std::map<std::string, uint64_t> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        out[fs::relative(it->path(), dir_, ec).generic_string()] = HashFile(it->path());
    }
    return out;
}

void LiveReload::Poll(double realDt) {
    // A count above the one noted at the swap means a scene has loaded since. Only then is the old
    // content let go, with its assets put into retiredAssets_ first.
    if (replaced_ && engine_.sceneLoads() > loadsAtReplace_) {
        for (const auto& [id, asset] : replaced_->assets) retiredAssets_.push_back(asset);
        replaced_.reset();
    }
    sinceLook_ += realDt;
    if (sinceLook_ < interval_) return;
    // Starts again from zero instead of subtracting the interval: with an interval of 1, a frame
    // of 3.5 seconds causes one look, not three.
    sinceLook_ = 0;
    std::map<std::string, uint64_t> now = Snapshot();
    if (now == files_) return;
    std::vector<std::string> changed;
    for (const auto& [path, hash] : now)
        if (auto it = files_.find(path); it == files_.end() || it->second != hash) changed.push_back(path);
    // Finds deleted files. A renamed file is therefore listed twice, under its new path and its
    // old one.
    for (const auto& [path, hash] : files_)
        if (!now.count(path)) changed.push_back(path);
    // Updated before the reload and whatever its outcome, so content with errors is not read again
    // until a file changes once more.
    files_ = std::move(now);
    Reload(changed);
}

void LiveReload::Reload(const std::vector<std::string>& changed) {
    Json files = Json::array();
    for (const std::string& f : changed) files.push_back(f);
    for (const std::string& f : changed)
        if (f == "settings.json") {
            // This is only a notice; the content is read again below all the same.
            std::string note = "content/settings.json changed: settings are read when the game starts";
            std::cerr << "vantrel: " << note << "\n";
            engine_.events().Log(note);
        }
    std::shared_ptr<const Content> content;
    try {
        // Nothing has been replaced yet, so a ContentError leaves the running content untouched.
        // Other exceptions pass to the caller.
        content = Engine::ReadCheckedContent(dir_);
    } catch (const ContentError& e) {
        // Saving another file while the old mistakes remain would otherwise log them and rebuild
        // the banner again.
        if (e.errors == errors_) return;  // the same errors are on show already
        errors_ = e.errors;
        std::cerr << "vantrel: the edited content has errors; the last good content plays on:\n" << e.what();
        for (const std::string& line : errors_) engine_.events().Log("content error: " + line);
        engine_.events().Emit("contentReload", {{"ok", false}, {"files", files}, {"errors", errors_}});
        ShowErrors();
        return;
    }
    // Forgetting the errors lets the same ones be reported anew if they come back after a good
    // reload.
    errors_.clear();
    HideErrors();
    // The old content and the load count must be taken before UseContent and LoadScene: the first
    // would replace the content, and the second could already raise the count that Poll compares.
    replaced_ = engine_.sharedContent();
    loadsAtReplace_ = engine_.sceneLoads();
    engine_.UseContent(std::move(content));
    engine_.LoadScene("reload");
    ++reloads_;
    std::cerr << "vantrel: content reloaded\n";
    engine_.events().Emit("contentReload", {{"ok", true}, {"files", files}});
}

// Removes the earlier banner first, so there is at most one and errorPanel_ refers to it.
void LiveReload::ShowErrors() {
    HideErrors();
    // the panel names files from the content folder on, to keep lines short
    std::string prefix = (fs::path(dir_) / "").generic_string();
    std::string text;
    for (size_t i = 0; i < errors_.size() && i < kShownErrors; ++i) {
        const std::string& e = errors_[i];
        // The rfind call tests only the start of the line: with the folder "content",
        // "content/a.json: x" is shown as "a.json: x".
        text += (e.rfind(prefix, 0) == 0 ? e.substr(prefix.size()) : e) + "\n";
    }
    if (errors_.size() > kShownErrors) text += "... and " + std::to_string(errors_.size() - kShownErrors) + " more\n";
    // tall enough for the lines (about 56 characters of 30-pixel text to a line)
    float lines = 0;
    // Estimates wrapped lines: 120 characters count as 3, and an empty line still as 1.
    for (size_t at = 0, next; at < text.size(); at = next + 1) {
        next = text.find('\n', at);
        if (next == std::string::npos) next = text.size();
        lines += std::max(1.0f, std::ceil(static_cast<float>(next - at) / 56.0f));
    }
    // Three lines give 150 + 3 * 38 = 264; the cap of 1500 takes hold from 36 lines on.
    float height = std::min(1500.0f, 150.0f + lines * 38.0f);
    auto v2 = [](float x, float y) { return Json::array({x, y}); };
    // A banner across the top of the canvas (reference pixels, y up); it
    // takes no presses, so the game stays playable under it.
    Template panel;
    panel.id = "content-errors";
    panel.file = "live reload";
    // The computed height goes into the root's size, and the collected text into the
    // ContentErrorsText child.
    panel.SetTree({
        {"name", "ContentErrors"},
        {"components",
         Json::array({{{"type", "UiRect"},
                       {"anchorMin", v2(0, 1)},
                       {"anchorMax", v2(1, 1)},
                       {"pivot", v2(0.5f, 1)},
                       {"offset", v2(0, -24)},
                       {"size", v2(-48, height)}},
                      {{"type", "Image"}, {"color", Json::array({0.32, 0.04, 0.05, 0.94})}}})},
        {"children",
         Json::array({{{"name", "ContentErrorsTitle"},
                       {"components",
                        Json::array({{{"type", "UiRect"},
                                      {"anchorMin", v2(0, 1)},
                                      {"anchorMax", v2(1, 1)},
                                      {"pivot", v2(0.5f, 1)},
                                      {"offset", v2(0, -20)},
                                      {"size", v2(-60, 80)}},
                                     {{"type", "TextLabel"},
                                      {"text", "Content error: the last good content plays on"},
                                      {"fontSize", 40},
                                      {"bold", true}}})}},
                      {{"name", "ContentErrorsText"},
                       {"components",
                        Json::array({{{"type", "UiRect"},
                                      {"anchorMin", v2(0, 0)},
                                      {"anchorMax", v2(1, 1)},
                                      {"offset", v2(0, -50)},
                                      {"size", v2(-60, -130)}},
                                     {{"type", "TextLabel"}, {"text", text}, {"fontSize", 30}, {"align", "Left"}}})}}})}});
    Object* root = engine_.Clone(panel);
    // Without a clone there is no banner, and errorPanel_ stays empty from the HideErrors call
    // above.
    if (!root) return;
    engine_.KeepAlive(root);
    engine_.ShowOverlay(root, OverlayKind::Banner);
    errorPanel_ = ObjectRef(root);
}

// Does nothing when no panel is up or its object is already gone, so repeated calls are harmless.
void LiveReload::HideErrors() {
    Object* root = errorPanel_.get();
    errorPanel_ = ObjectRef();
    if (!root) return;
    // The overlay is hidden while its root still exists; destroying comes last.
    engine_.HideOverlay(root);
    engine_.Destroy(root);
}

}  // namespace vt
