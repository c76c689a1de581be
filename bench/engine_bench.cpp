// Engine core: one frame of a scene with 200 behaviours (budget: 20 us, the
// contact part is measured by physics_bench) and a scene load of 500 objects
// from parsed content (budget: 2 ms). Run with tools/bench.sh.

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <string>

#include "engine/engine.h"

namespace {

using nlohmann::json;

// Polls and moves like the game's behaviours do: a few fields, a transform
// write every frame, a world-position read after all frame ticks.
class BenchMover : public vt::Behaviour {
    VT_CLASS(BenchMover)
public:
    float speed = 1;
    int32_t lane = 0;
    bool moving = true;
    vt::ObjectRef target;
    std::vector<float> limits;
    vt::Vec3 seen{0, 0, 0};

    static void DescribeFields(vt::FieldTable<BenchMover>& t) {
        t.Field("speed", &BenchMover::speed);
        t.Field("lane", &BenchMover::lane);
        t.Field("moving", &BenchMover::moving);
        t.Field("target", &BenchMover::target);
        t.Field("limits", &BenchMover::limits);
    }
    void OnFrame() override {
        if (!moving) return;
        vt::Vec3 p = object().localPosition();
        p.z += speed * static_cast<float>(vt::Dt());
        if (p.z > limits[1]) p.z = limits[0];
        object().SetLocalPosition(p);
    }
    void OnAfterFrame() override {
        if (target) seen = target->Position();
    }
};
VT_REGISTER(BenchMover, 0)

json Mover(const std::string& id, int i, const std::string& target) {
    return {{"id", id},
            {"position", {i % 7, 0, i}},
            {"rotation", {0, (i * 37) % 360, 0}},
            {"components",
             {{{"type", "BenchMover"},
               {"speed", 1.5 + i % 3},
               {"lane", i % 4},
               {"moving", true},
               {"target", target},
               {"limits", {-10, 10}}}}}};
}

// `groups` roots, each with a child and a grandchild: 3 behaviours a group.
std::shared_ptr<vt::Content> Scene(int groups) {
    json objects = json::array();
    for (int g = 0; g < groups; ++g) {
        std::string id = "g";
        id += std::to_string(g);  // not "g" + ...: a false -Wrestrict in GCC 12
        json root = Mover(id, g, id + "c1");
        json child = Mover(id + "c", g, id);
        child["children"] = json::array({Mover(id + "c1", g, "g0")});
        root["children"] = json::array({child});
        objects.push_back(root);
    }
    auto content = std::make_shared<vt::Content>();
    std::vector<std::string> errors;
    content->AddDocument("bench.json", {{"objects", objects}}, errors);
    if (!errors.empty()) throw vt::ContentError(errors);
    return content;
}

void BM_Frame200Behaviours(benchmark::State& state) {
    vt::Engine engine;
    engine.UseContent(Scene(67));  // 201 behaviours
    engine.Start();
    engine.RunFrame();
    for (auto _ : state) engine.RunFrame();
    state.counters["behaviours"] = static_cast<double>(engine.FindAll<BenchMover>().size());
}
BENCHMARK(BM_Frame200Behaviours)->Unit(benchmark::kMicrosecond);

// The load happens at the end of the frame that asks for it; the frame's
// own share is BM_Frame500Objects.
void BM_SceneLoad500Objects(benchmark::State& state) {
    vt::Engine engine;
    engine.UseContent(Scene(167));  // 501 objects
    engine.Start();
    for (auto _ : state) {
        engine.LoadScene("bench");
        engine.RunFrame();
    }
    state.counters["objects"] = static_cast<double>(engine.FindAll<BenchMover>().size());
}
BENCHMARK(BM_SceneLoad500Objects)->Unit(benchmark::kMillisecond);

void BM_Frame500Objects(benchmark::State& state) {
    vt::Engine engine;
    engine.UseContent(Scene(167));
    engine.Start();
    engine.RunFrame();
    for (auto _ : state) engine.RunFrame();
}
BENCHMARK(BM_Frame500Objects)->Unit(benchmark::kMicrosecond);

// Slow motion pops a score label every frame: a clone with a behaviour
// joins 500 others each frame, and an older one goes.
void BM_FrameWithACloneEachFrame(benchmark::State& state) {
    vt::Engine engine;
    auto content = Scene(167);
    std::vector<std::string> errors;
    content->AddDocument("pop.json", {{"templates", {Mover("pop", 0, "g0")}}}, errors);
    engine.UseContent(content);
    engine.Start();
    engine.RunFrame();
    const vt::Template& pop = *engine.content().FindTemplate("pop");
    std::deque<vt::Object*> live;
    for (auto _ : state) {
        live.push_back(engine.Clone(pop));
        if (live.size() > 30) {
            engine.Destroy(live.front());
            live.pop_front();
        }
        engine.RunFrame();
    }
}
BENCHMARK(BM_FrameWithACloneEachFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
