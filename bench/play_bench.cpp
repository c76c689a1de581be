// Frames of real play: every level of both worlds opened on the play screen,
// one press, timed frame by frame from the press to the outcome (finish or
// game over), normal-speed and slow-motion frames apart; and the same run
// frame after one scene load and after 2,000, with consent given, to show
// that nothing the process keeps grows with loads.
//
// Figures are per frame in microseconds; the repetitions give the median and
// the minimum (the machine is shared, so compare figures of one run).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "engine/engine.h"
#include "game/manager.h"
#include "game/saved_keys.h"
#include "platform/services.h"

namespace {

using Clock = std::chrono::steady_clock;

std::shared_ptr<const vt::Content> GameContent() {
    static std::shared_ptr<const vt::Content> content = vt::Content::Read(VANTREL_CONTENT_DIR);
    return content;
}

void HeadlessPlatform() {
    static bool done = false;
    if (done) return;
    done = true;
    vt::platform::ConfigurePlatformForRun(VANTREL_CONTENT_DIR, "", {}, true);
}

struct Level {
    int world;
    int index;
};

std::vector<Level> AllLevels() {
    std::vector<Level> out;
    for (int i = 0; i < 30; ++i) out.push_back({1, i});
    for (int i = 0; i < 20; ++i) out.push_back({2, i});
    return out;
}

// The level open on the play screen, as after a restart: the first frame builds it.
std::unique_ptr<vt::Engine> OpenLevel(const Level& level) {
    auto e = std::make_unique<vt::Engine>();
    e->store().SetString(keys::kWorld, level.world == 1 ? keys::kWorld1 : keys::kWorld2);
    e->store().SetInt(level.world == 1 ? keys::kLevel : keys::kLevel2, level.index);
    keys::SetMarker(keys::kHomeScreen);
    keys::SetMarker(keys::kGameplayStart);
    keys::SetMarker(keys::kTutorial);
    e->UseContent(GameContent());
    e->Start();
    return e;
}

bool Over(const Manager& m) {
    return m.gameState == Manager::GameState::GameOver || m.gameState == Manager::GameState::Finish;
}

constexpr int kPressFrame = 30;
constexpr int kMaxFrames = 8000;

void BM_RealPlayFrame(benchmark::State& state) {
    HeadlessPlatform();
    std::vector<Level> levels = AllLevels();
    double normalSeconds = 0, slowSeconds = 0;
    int64_t normalFrames = 0, slowFrames = 0;
    for (auto _ : state) {
        double timed = 0;
        for (const Level& level : levels) {
            auto e = OpenLevel(level);
            for (int f = 1; f < kPressFrame; ++f) e->RunFrame();
            Manager* m = e->FindFirst<Manager>();
            e->Post({vt::PlatformEvent::Kind::PrimaryPress});
            for (int f = 0; f < kMaxFrames && !Over(*m); ++f) {
                bool slow = e->time().timeScale < 1;
                auto start = Clock::now();
                e->RunFrame();
                double s = std::chrono::duration<double>(Clock::now() - start).count();
                timed += s;
                (slow ? slowSeconds : normalSeconds) += s;
                ++(slow ? slowFrames : normalFrames);
            }
        }
        state.SetIterationTime(timed);
    }
    state.counters["normal_us"] = normalFrames ? 1e6 * normalSeconds / static_cast<double>(normalFrames) : 0;
    state.counters["slow_us"] = slowFrames ? 1e6 * slowSeconds / static_cast<double>(slowFrames) : 0;
    state.counters["frames"] = static_cast<double>(normalFrames + slowFrames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RealPlayFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

// A run frame of world 1's first level after `loads` scene loads of the play
// screen (retries), with consent to advertising given.
void BM_RunFrameAfterSceneLoads(benchmark::State& state) {
    HeadlessPlatform();
    auto e = OpenLevel({1, 0});
    keys::SetMarker(keys::kPersonalizedAds);
    for (int64_t i = 1; i < state.range(0); ++i) {
        e->LoadScene("benchmark");
        e->RunFrame();
    }
    for (int f = 1; f < kPressFrame; ++f) e->RunFrame();
    Manager* m = e->FindFirst<Manager>();
    e->Post({vt::PlatformEvent::Kind::PrimaryPress});
    while (!m->logic.moveCondition) e->RunFrame();
    vt::Vec3 start = m->playerTransform->Position();
    int frames = 0;
    for (auto _ : state) {
        e->RunFrame();
        if (++frames == 300) {  // stay in the run's normal-speed stretch
            state.PauseTiming();
            m->playerTransform->SetPosition(start);
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.counters["loads"] = e->sceneLoads();
}
BENCHMARK(BM_RunFrameAfterSceneLoads)
    ->Arg(1)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

}  // namespace
