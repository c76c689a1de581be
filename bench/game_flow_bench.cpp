// The real scene: one frame of the home screen, one frame of a level's run,
// and one scene load on the play screen (a retry or the next level).

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/engine.h"
#include "game/manager.h"
#include "game/saved_keys.h"

namespace {

std::shared_ptr<const vt::Content> GameContent() {
    static std::shared_ptr<const vt::Content> content = vt::Content::Read(VANTREL_CONTENT_DIR);
    return content;
}

void OnPlayScreen(vt::Engine&) {
    keys::SetMarker(keys::kHomeScreen);
    keys::SetMarker(keys::kGameplayStart);
}

void BM_HomeScreenFrame(benchmark::State& state) {
    vt::Engine e;
    e.UseContent(GameContent());
    e.Start();
    e.RunFrame();
    for (auto _ : state) e.RunFrame();
}
BENCHMARK(BM_HomeScreenFrame);

void BM_RunFrame(benchmark::State& state) {
    vt::Engine e;
    OnPlayScreen(e);
    e.UseContent(GameContent());
    e.Start();
    e.RunFrame();
    e.Post({vt::PlatformEvent::Kind::PrimaryPress});
    Manager* m = e.FindFirst<Manager>();
    while (!m->logic.moveCondition) e.RunFrame();
    vt::Vec3 start = m->playerTransform->Position();
    int frames = 0;
    for (auto _ : state) {
        e.RunFrame();
        if (++frames == 400) {  // stay in the run, short of the finish
            state.PauseTiming();
            m->playerTransform->SetPosition(start);
            frames = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RunFrame);

void BM_SceneLoadOnThePlayScreen(benchmark::State& state) {
    vt::Engine e;
    OnPlayScreen(e);
    e.UseContent(GameContent());
    e.Start();
    e.RunFrame();
    for (auto _ : state) {
        e.LoadScene("benchmark");
        e.RunFrame();  // the load at the end of this frame
        e.RunFrame();  // first frame: the level is built
    }
}
BENCHMARK(BM_SceneLoadOnThePlayScreen);

}  // namespace
