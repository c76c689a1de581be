/*
 * Gives a scenario test its own editable copy of the game content. The constructor copies the tree
 * and parses the main scene into memory. SetLevel changes files on disk at once, while edits made
 * through Scene() reach the disk only with SaveScene, so call both before starting the game on
 * `dir`.
 */
#include "tests/support/content_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/run_game.h"

namespace vt::test {

namespace fs = std::filesystem;

namespace {
std::string SceneFile(const std::string& dir) { return dir + "/scene/main.json"; }
}  // namespace

ContentCopy::ContentCopy() : dir(MakeTempDir("vantrel-content")) {
    fs::copy(VANTREL_CONTENT_DIR, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ifstream in(SceneFile(dir));
    scene_ = nlohmann::json::parse(in);
}

ContentCopy::~ContentCopy() {
    std::error_code ignored;
    // With the error_code overload a failed removal is ignored instead of throwing out of the
    // destructor.
    fs::remove_all(dir, ignored);
}

void ContentCopy::SetLevel(const std::string& templateId, const std::vector<nlohmann::json>& children) {
    // Drop the file that holds the template now, then write the replacement.
    for (const auto& entry : fs::directory_iterator(dir + "/levels")) {
        std::ifstream in(entry.path());
        // Parsing without exceptions lets a file that is not valid JSON be skipped.
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_discarded() || !doc.contains("templates")) continue;
        // A match removes the whole file, so other templates stored in it go too.
        for (const auto& t : doc["templates"])
            if (t.value("id", "") == templateId) fs::remove(entry.path());
    }
    nlohmann::json level = {{"id", templateId}, {"name", "Level " + templateId}, {"children", children}};
    std::ofstream out(dir + "/levels/" + templateId + ".json");
    out << nlohmann::json{{"templates", {level}}}.dump(1);
}

nlohmann::json& ContentCopy::Scene() { return scene_; }

void ContentCopy::SaveScene() {
    std::ofstream out(SceneFile(dir));
    out << scene_.dump(1);
}

nlohmann::json Volume(const std::string& tag, const std::vector<float>& position, const std::vector<float>& size,
                      const std::vector<nlohmann::json>& extraComponents) {
    // The outer braces make an array holding one object, which push_back then extends.
    nlohmann::json components = {{{"type", "ContactVolume"}, {"shape", "Box"}, {"size", size}}};
    for (const auto& c : extraComponents) components.push_back(c);
    return {{"name", tag + "_volume"}, {"tag", tag}, {"position", position}, {"components", components}};
}

std::string PressEvery(int from, int until, int every, bool clickPlay) {
    std::ostringstream s;
    if (clickPlay) s << "5 click PlayButton\n";
    // `until` is included: from 30 until 50 every 10 presses at 30, 40 and 50. `every` must be
    // positive for the loop to advance.
    for (int f = from; f <= until; f += every) s << f << " press\n";
    return s.str();
}

}  // namespace vt::test
