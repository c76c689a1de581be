// Runs that the level analyser plays in its own process, one after another,
// end exactly as the same script ends in a fresh `vantrel --headless`.

#include <gtest/gtest.h>

#include <algorithm>

#include "apps/vantrel-levels/level_run.h"
#include "apps/vantrel-levels/run_observer.h"
#include "apps/vantrel-levels/sweep_pool.h"
#include "engine/engine.h"
#include "engine/headless_runner.h"
#include "engine/process_state.h"
#include "game/manager.h"
#include "obstacles/obstacle.h"
#include "platform/services.h"
#include "tests/support/run_game.h"

namespace vt::levels {
namespace {

std::shared_ptr<const Content> ReadContent() {
    platform::PlatformConfig config;
    config.settings = platform::LoadSettings(VANTREL_CONTENT_DIR, "", {});
    platform::ConfigurePlatform(std::move(config));
    Engine reader;
    reader.LoadContent();
    return reader.sharedContent();
}

// What the game binary says of the same run, read by the same observer.
RunResult FromTheGame(const RunPlan& plan, int frames) {
    RunResult result;
    result.plan = plan;
    auto run = test::RunGame(RunScript(plan), {.frames = frames, .seed = plan.seed});
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    RunObserver observer(result);
    for (const auto& e : run.events) observer.See(e);
    return result;
}

TEST(InProcessRuns, EndAsTheGameEndsThem) {
    auto content = ReadContent();
    // Played in this order in one process: a level whose first approach
    // switches on the side shot comes before others, and one run comes twice.
    const std::vector<RunPlan> plans = {{{1, 0}, 1, 1},   {{1, 0}, 120, 1}, {{1, 4}, 30, 1},  {{1, 29}, 80, 1},
                                        {{2, 4}, 40, 1},  {{2, 19}, 10, 1}, {{1, 14}, 200, 1}, {{1, 0}, 1, 1},
                                        {{2, 10}, 100, 2}};
    std::vector<RunResult> ours;
    for (const RunPlan& plan : plans) ours.push_back(PlayRun(content, plan, {}));
    int wins = 0, deaths = 0;
    for (size_t i = 0; i < plans.size(); ++i) {
        const RunResult& r = ours[i];
        SCOPED_TRACE(plans[i].level.Name() + " press " + std::to_string(plans[i].pressFrame));
        ASSERT_TRUE(r.outcome == Outcome::Win || r.outcome == Outcome::Death) << OutcomeName(r.outcome) << r.error;
        RunResult game = FromTheGame(plans[i], r.endFrame + 2);
        EXPECT_EQ(OutcomeName(r.outcome), std::string(OutcomeName(game.outcome)));
        EXPECT_EQ(r.endFrame, game.endFrame);
        EXPECT_EQ(r.gameOverFrame, game.gameOverFrame);
        EXPECT_EQ(r.killedBy, game.killedBy);
        EXPECT_EQ(r.hitOn, game.hitOn);
        EXPECT_EQ(r.deathVariant, game.deathVariant);
        if (r.outcome == Outcome::Death) {
            ++deaths;
            EXPECT_FALSE(r.killedBy.empty()) << "every death names what killed";
            EXPECT_FALSE(r.deathVariant.empty()) << "the death the character played";
        } else {
            ++wins;
            EXPECT_GT(r.runSeconds, 0);
            EXPECT_GE(r.runSeconds, r.slowSeconds);
        }
    }
    EXPECT_GT(wins, 0) << "the runs should include a win";
    EXPECT_GT(deaths, 0) << "the runs should include a death";
    EXPECT_EQ(ToJson(ours[0]), ToJson(ours[7])) << "the same run, later in the same process";
}

// The whole state during play, not only the outcome: a session on parsed
// content after the process-wide values are reset dumps what a fresh
// process dumps, before its first approach and long after it.
TEST(InProcessRuns, ASessionAfterAResetDumpsWhatAFreshProcessDumps) {
    auto content = ReadContent();
    const RunPlan first{{1, 4}, 20, 1}, second{{1, 0}, 30, 1};
    const std::vector<int> checkpoints = {200, 900};
    auto play = [&](const RunPlan& plan) {
        std::vector<Json> dumps;
        ResetProcessState();
        GameSession session(content, RunScript(plan), plan.seed);
        for (int f = 1; f <= checkpoints.back(); ++f) {
            session.PostScriptEvents(f);
            session.engine().RunFrame(1.0 / 60.0);
            session.engine().events().Clear();
            if (std::find(checkpoints.begin(), checkpoints.end(), f) != checkpoints.end())
                dumps.push_back(MakeDump(session.engine()));
        }
        return dumps;
    };
    play(first);
    EXPECT_TRUE(Obstacle::managerSideSlowShootCamera) << "the first run should have switched on the side shot";
    std::vector<Json> ours = play(second);
    for (size_t i = 0; i < checkpoints.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(checkpoints[i]));
        auto game = test::RunGame(RunScript(second), {.frames = checkpoints[i]});
        ASSERT_EQ(game.exitCode, 0) << game.errorOutput;
        ASSERT_FALSE(game.dump.is_null());
        for (auto& [section, value] : game.dump.items())
            EXPECT_EQ(ours[i][section], value) << "dump section " << section;
    }
}

// The sweep plays a level once up to each press and forks the run there; a
// run branched off so equals the same run played from the start.
TEST(InProcessRuns, RunsBranchedOffAtTheirPressEqualRunsFromTheStart) {
    auto content = ReadContent();
    std::vector<RunPlan> plans;
    for (int press : {1, 37, 38, 120, 239}) {
        plans.push_back({{1, 2}, press, 1});
        plans.push_back({{2, 6}, press, 1});
    }
    plans.push_back({{1, 0}, 104, 1, Route::FromHome});
    std::vector<RunResult> branched = PlayAll(content, plans, {}, 2);
    ASSERT_EQ(branched.size(), plans.size());
    for (size_t i = 0; i < plans.size(); ++i) {
        SCOPED_TRACE(plans[i].level.Name() + " press " + std::to_string(plans[i].pressFrame));
        EXPECT_EQ(ToJson(branched[i]), ToJson(PlayRun(content, plans[i], {})));
    }
}

TEST(InProcessRuns, ResetReturnsTheSharedFlagsToTheirStart) {
    Manager::Logic::gameOverGlobal = true;
    Manager::Logic::intertitialLoad = true;
    Obstacle::managerSideSlowShootCamera = true;
    Obstacle::motionRotateOnce = true;
    Obstacle::currentKeyTotalTouch = 3;
    ResetProcessState();
    EXPECT_FALSE(Manager::Logic::gameOverGlobal);
    EXPECT_FALSE(Manager::Logic::intertitialLoad);
    EXPECT_FALSE(Obstacle::managerSideSlowShootCamera);
    EXPECT_FALSE(Obstacle::motionRotateOnce);
    EXPECT_EQ(Obstacle::currentKeyTotalTouch, 0);
}

}  // namespace
}  // namespace vt::levels
