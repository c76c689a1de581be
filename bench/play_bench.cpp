// Frames of real play: every level of both worlds opened on the play screen,
// one press, timed frame by frame from the press to the outcome (finish or
// game over), normal-speed and slow-motion frames apart; and a run frame of
// a fresh engine against one after 2,000 scene loads, with consent given, to
// show that nothing the process keeps grows with loads.
//
// Figures are per frame in microseconds; the repetitions (or rounds) give the
// median and the minimum (the machine is shared, so compare figures of one run).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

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

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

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

// A run frame of world 1's first level on an engine after 2,000 loads of
// the play screen (retries) against one on a fresh engine (one load), with
// consent to advertising given and the events streamed to nowhere, as the
// runner does. A shared machine's load moves over seconds, so the two are
// measured in alternating batches: the aged engine stays; a fresh engine is
// opened beside it for each of its batches and closed again (the newer
// engine is the current one while it lives). The growth is the median of the
// batch pairs' ratios.
constexpr int kAgedLoads = 2000;
constexpr int kRounds = 41;
constexpr int kWarmFrames = 30;
constexpr int kBatchFrames = 270;  // with the warm frames, the run's normal-speed stretch; then back to its start

class Run {
public:
    explicit Run(int loads) : e_(OpenLevel({1, 0})) {
        e_->events().StreamTo(nullptr);
        keys::SetMarker(keys::kPersonalizedAds);
        for (int i = 1; i < loads; ++i) {
            e_->LoadScene("benchmark");
            e_->RunFrame();
        }
        for (int f = 1; f < kPressFrame; ++f) e_->RunFrame();
        m_ = e_->FindFirst<Manager>();
        e_->Post({vt::PlatformEvent::Kind::PrimaryPress});
        while (!m_->logic.moveCondition) e_->RunFrame();
        start_ = m_->playerTransform->Position();
        Batch();  // every timed batch starts from the run's start after one before it
    }
    // Microseconds per frame of one batch, after a few frames untimed that
    // bring this engine's memory back into the caches.
    double Batch() {
        for (int f = 0; f < kWarmFrames; ++f) e_->RunFrame();
        auto t0 = Clock::now();
        for (int f = 0; f < kBatchFrames; ++f) e_->RunFrame();
        double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / kBatchFrames;
        m_->playerTransform->SetPosition(start_);
        return us;
    }
    int64_t loads() const { return e_->sceneLoads(); }

private:
    std::unique_ptr<vt::Engine> e_;
    Manager* m_ = nullptr;
    vt::Vec3 start_;
};

void BM_RunFrameAfterSceneLoads(benchmark::State& state) {
    HeadlessPlatform();
    std::vector<double> fresh, aged, ratios;
    int64_t loads = 0;
    for (auto _ : state) {
        Run old(kAgedLoads);
        loads = old.loads();
        for (int r = 0; r < kRounds; ++r) {
            // either side first in turn
            if (r % 2) fresh.push_back(Run(1).Batch());
            aged.push_back(old.Batch());
            if (r % 2 == 0) fresh.push_back(Run(1).Batch());
            ratios.push_back(aged.back() / fresh.back());
        }
    }
    state.counters["fresh_us"] = Median(fresh);
    state.counters["aged_us"] = Median(aged);
    state.counters["growth_pct"] = 100 * (Median(ratios) - 1);
    state.counters["growth_min_pct"] = 100 * (*std::min_element(aged.begin(), aged.end()) /
                                                  *std::min_element(fresh.begin(), fresh.end()) -
                                              1);
    state.counters["loads"] = static_cast<double>(loads);
}
BENCHMARK(BM_RunFrameAfterSceneLoads)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
