// Frame time of the windowed game, off-screen at 540x960: the busiest level
// of world 1 in slow motion, every frame simulated, drawn and presented, the
// GL work waited for (glFinish). The renderer string is printed with the
// results. The same run then times frames that only clear and present, and
// reports the game frame's median as a ratio to theirs ("vsClear"): unlike
// the milliseconds, the ratio holds when other work loads the machine.
// LP_NUM_THREADS=0 makes Mesa's software rasteriser draw on the calling
// thread, so the CPU column then holds the whole frame's work on one core.
// With its threads, the calling thread still runs the vertex stage, the
// triangle setup and the binning, which do not spread: "drawThreadMs" is
// that thread's own time in the renderer's part (its waits not counted).

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iostream>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/media/renderer.h"
#include "engine/media/window.h"
#include "game/manager.h"
#include "game/saved_keys.h"

namespace {

std::shared_ptr<const vt::Content> GameContent() {
    static std::shared_ptr<const vt::Content> content = vt::Content::Read(VANTREL_CONTENT_DIR);
    return content;
}

// `consentWindow`: the advertising consent window of the first launch stays
// over the run (it dims the whole screen and draws a large panel).
std::unique_ptr<vt::Engine> StartLevel(int level, bool consentWindow = false) {
    auto e = std::make_unique<vt::Engine>();
    keys::SetMarker(keys::kHomeScreen);
    keys::SetMarker(keys::kGameplayStart);
    if (!consentWindow) keys::SetMarker(keys::kPersonalizedAds);
    e->store().SetInt(keys::kLevel, level);
    e->UseContent(GameContent());
    e->Start();
    e->RunFrame();
    e->RunFrame();
    return e;
}

// The world-1 level whose content puts the most objects in the scene.
int BusiestLevel() {
    int best = 0;
    size_t most = 0;
    for (int level = 0; level < 30; ++level) {
        auto e = StartLevel(level);
        size_t n = e->FindAll<vt::Component>().size();
        if (n > most) {
            most = n;
            best = level;
        }
    }
    return best;
}

void BM_SlowMotionFrame540x960(benchmark::State& state) {
    vt::media::Window window(vt::media::Window::Options{540, 960, true, "bench"});
    vt::media::Renderer renderer;
    static int level = BusiestLevel();
    bool consentWindow = state.range(0) != 0;
    auto e = StartLevel(level, consentWindow);
    e->renderSettings.screenWidth = 540;
    e->renderSettings.screenHeight = 960;
    bool measuring = false;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::vector<double> draws;  // of the frames: the renderer's part
    std::vector<double> drawThread;  // of the frames: the calling thread's own time in the renderer's part
    auto threadMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    };
    e->onRender = [&] {
        renderer.Update(*e);
        if (!measuring) return;
        auto start = Clock::now();
        double startThread = threadMs();
        renderer.Draw(*e, 540, 960);
        window.Swap();
        glFinish();
        draws.push_back(ms(Clock::now() - start));
        drawThread.push_back(threadMs() - startThread);
    };
    e->Post({vt::PlatformEvent::Kind::PrimaryPress});
    // run into the first slow-motion stretch; hold it there if the level has none yet
    for (int i = 0; i < 600 && e->time().timeScale > 0.5; ++i) e->RunFrame(1.0 / 60.0);
    bool natural = e->time().timeScale < 0.5;
    Manager* m = e->FindFirst<Manager>();
    measuring = true;
    std::vector<double> frames;
    for (auto _ : state) {
        if (m && !natural) m->motionState = Manager::MotionState::Slow;
        auto start = Clock::now();
        e->RunFrame(1.0 / 60.0);
        frames.push_back(ms(Clock::now() - start));
    }
    std::vector<double> clears;
    for (size_t i = 0; i < frames.size(); ++i) {
        auto start = Clock::now();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 540, 960);
        glClearColor(0.5f, 0.7f, 0.9f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window.Swap();
        glFinish();
        clears.push_back(ms(Clock::now() - start));
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    double frame = median(frames), clear = median(clears);
    state.counters["frameMedianMs"] = frame;
    state.counters["clearMedianMs"] = clear;
    state.counters["drawMedianMs"] = median(draws);
    state.counters["drawThreadMs"] = median(drawThread);
    state.counters["vsClear"] = clear > 0 ? frame / clear : 0.0;
    state.counters["components"] = static_cast<double>(e->FindAll<vt::Component>().size());
    state.counters["drawCalls"] = renderer.drawCalls();
    state.SetLabel("level " + std::to_string(level + 1) + (natural ? ", slow motion" : ", slow motion held") +
                   (consentWindow ? ", consent window open" : "") + ", " +
                   renderer.rendererName());
}
BENCHMARK(BM_SlowMotionFrame540x960)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(120)->Repetitions(3);

}  // namespace
