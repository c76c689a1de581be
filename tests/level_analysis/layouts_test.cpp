// The seeds of a level that picks its layout at random are told apart by the
// layout they give, so the sweep plays one seed per layout.

#include <gtest/gtest.h>

#include <algorithm>

#include "apps/vantrel-levels/level_run.h"
#include "engine/engine.h"
#include "tests/support/content_fixture.h"

namespace vt::levels {
namespace {

using nlohmann::json;

std::shared_ptr<const Content> Read(const std::string& dir) {
    EngineConfig config;
    config.contentDir = dir;
    Engine reader(config);
    reader.LoadContent();
    return reader.sharedContent();
}

TEST(Layouts, SeedsAreGroupedByTheLayoutTheirPickGives) {
    // World 1's first level keeps one of two walls, three times in four the first.
    test::ContentCopy copy;
    std::vector<json> children;
    for (const char* id : {"a", "b", "c", "d"}) {
        json wall = test::Volume("obstacle", {id[0] == 'd' ? -9.0f : 9.0f, 1, 30}, {1, 2, 1}, {{{"type", "Obstacle"}}});
        wall["id"] = id;
        children.push_back(wall);
    }
    children.push_back({{"id", "picker"},
                        {"components",
                         {{{"type", "ObstacleManager"},
                           {"objects", {{"objects", {"a", "b", "c", "d"}}}},
                           {"patternModel", {{"modelA", true}}},
                           {"level7Design", true}}}}});
    copy.SetLevel("w1_level01", children);
    auto content = Read(copy.dir);
    std::vector<unsigned long> seeds;
    for (unsigned long s = 1; s <= 16; ++s) seeds.push_back(s);
    Layouts layouts = LayoutsOf(content, {1, 0}, seeds);
    ASSERT_EQ(layouts.size(), 2u) << "16 seeds should give both layouts";
    std::vector<unsigned long> all;
    for (const auto& [played, alike] : layouts) {
        EXPECT_EQ(alike.front(), played) << "the first seed of a layout stands for it";
        all.insert(all.end(), alike.begin(), alike.end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, seeds) << "every seed in exactly one layout";
}

TEST(Layouts, ALevelWithoutPicksHasOne) {
    auto content = Read(VANTREL_CONTENT_DIR);
    Layouts layouts = LayoutsOf(content, {1, 0}, {1, 2, 3, 4});
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_EQ(layouts.begin()->second, (std::vector<unsigned long>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace vt::levels
