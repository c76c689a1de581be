// A level played without its switches or keys: the copy of the content that
// passes them by, and the comparison of outcomes press moment by moment.

#include <gtest/gtest.h>

#include <functional>

#include "apps/vantrel-levels/level_run.h"
#include "apps/vantrel-levels/what_if.h"
#include "engine/content.h"
#include "engine/engine.h"

namespace vt::levels {
namespace {

// The reader ends with this function; the shared pointer keeps the content alive for the tests.
std::shared_ptr<const Content> ReadGameContent() {
    EngineConfig config;
    config.contentDir = VANTREL_CONTENT_DIR;
    Engine reader(config);
    reader.LoadContent();
    return reader.sharedContent();
}

// Counts the node itself and everything below it. A node without a list of children ends the
// descent.
int CountTag(const Json& node, const std::string& tag) {
    int n = node.value("tag", "") == tag;
    if (auto c = node.find("children"); c != node.end() && c->is_array())
        for (const Json& child : *c) n += CountTag(child, tag);
    return n;
}

// Counting tags in both trees shows that the switch is gone from the copy alone. The equal numbers
// of templates and scene objects show that nothing else was dropped along the way.
TEST(WhatIf, TheCopyPassesTheTagByAndLeavesTheContentAsItWas) {
    auto content = ReadGameContent();
    auto without = WithoutTag(*content, "switch");
    const Template* own = content->FindTemplate("w2_level08");
    const Template* copy = without->FindTemplate("w2_level08");
    ASSERT_NE(own, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(CountTag(own->root->ToJson(), "switch"), 1) << "the original keeps its switch";
    EXPECT_EQ(CountTag(copy->root->ToJson(), "switch"), 0);
    EXPECT_EQ(CountTag(copy->root->ToJson(), "timbersaw"), CountTag(own->root->ToJson(), "timbersaw")) << "other tags stay";
    EXPECT_EQ(without->templates.size(), content->templates.size());
    EXPECT_EQ(without->sceneObjects.size(), content->sceneObjects.size());
}

// World 2, level 8: at press 54 the switch stops the saw in the character's
// way; passing the switch by, the saw rolls on and the run wins.
TEST(WhatIf, WithoutItsSwitchTheSwitchTutorialEndsOtherwise) {
    auto content = ReadGameContent();
    RunSettings settings;
    // Level index 7 is level 8. Both runs share this plan, so the content is the only thing that
    // differs between them.
    RunPlan plan{{2, 7}, 54, 1};
    RunResult own = PlayRun(content, plan, settings);
    RunResult without = PlayRun(WithoutTag(*content, "switch"), plan, settings);
    EXPECT_EQ(own.outcome, Outcome::Death);
    EXPECT_EQ(own.killedBy, "w1");
    EXPECT_EQ(without.outcome, Outcome::Win);
    // One moment was played both ways and went from death to win, so it counts once as compared
    // and once as changed.
    WhatIf w = Compare("switch", {own}, {without});
    EXPECT_EQ(w.compared, 1);
    EXPECT_EQ(w.changed, 1);
}

RunResult Ended(int press, unsigned long seed, Outcome outcome) {
    RunResult r;
    r.plan = {{2, 0}, press, seed};
    r.outcome = outcome;
    return r;
}

// Runs are paired by press and seed together, and a moment missing on either side is left out. In
// the third case press 1 of seed 2 has a partner and changes from win to death, while press 3 of
// seed 1 has none, which gives 1 compared and 1 changed.
TEST(WhatIf, ComparesMomentsPlayedBothWaysOnly) {
    const std::vector<RunResult> own = {Ended(1, 1, Outcome::Win), Ended(5, 1, Outcome::Death),
                                        Ended(9, 1, Outcome::Win), Ended(1, 2, Outcome::Win)};
    struct Case {
        const char* name;
        std::vector<RunResult> without;
        int compared, changed;
    };
    const std::vector<Case> cases = {
        {"the same outcomes", {Ended(1, 1, Outcome::Win), Ended(5, 1, Outcome::Death)}, 2, 0},
        {"a win lost", {Ended(1, 1, Outcome::Death), Ended(9, 1, Outcome::Win)}, 2, 1},
        {"another seed and a moment not played", {Ended(1, 2, Outcome::Death), Ended(3, 1, Outcome::Death)}, 1, 1},
        {"nothing played", {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WhatIf w = Compare("key", own, c.without);
        EXPECT_EQ(w.tag, "key");
        EXPECT_EQ(w.compared, c.compared);
        EXPECT_EQ(w.changed, c.changed);
    }
    // The plural appears in messages such as "without its switches", so a tag ending in "ch" needs
    // "es".
    EXPECT_EQ(Plural("switch"), "switches");
    EXPECT_EQ(Plural("key"), "keys");
}

}  // namespace
}  // namespace vt::levels
