#pragma once
// A copy of the game's own content in a temporary folder, with some level
// templates replaced, for scenario tests that need an obstacle at a known
// place on the real scene:
//
//   vt::test::ContentCopy content;
//   content.SetLevel("w1_level01", {vt::test::Volume("chainsaw", {0, 1, 12})});
//   auto run = vt::test::RunGame(script, {.contentDir = content.dir});

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vt::test {

class ContentCopy {
public:
    ContentCopy();
    ~ContentCopy();
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;

    // Replaces the level template `templateId` (e.g. "w1_level01") with one
    // holding `children`.
    void SetLevel(const std::string& templateId, const std::vector<nlohmann::json>& children);
    // Edits the scene file in place.
    nlohmann::json& Scene();
    void SaveScene();

    std::string dir;

private:
    nlohmann::json scene_;
};

// A box-shaped contact volume of `size` tagged `tag` at `position`, with
// extra components (an "Obstacle" record, say).
nlohmann::json Volume(const std::string& tag, const std::vector<float>& position,
                      const std::vector<float>& size = {1, 2, 1},
                      const std::vector<nlohmann::json>& extraComponents = {});

// A script that plays the level: Play on the home screen (unless the play
// screen opens by itself), then a primary press every `every` frames from
// `from` up to `until`.
std::string PressEvery(int from, int until, int every, bool clickPlay);

}  // namespace vt::test
