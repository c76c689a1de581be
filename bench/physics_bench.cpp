// One frame of a play-sized scene: 200 behaviours, a running body with three
// volumes (its own and two side volumes) over a road, among 200 other
// volumes of every shape, some turned. The body crosses them all and starts
// over, so contacts begin, stay and end all the time.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/body.h"
#include "engine/contact_volume.h"
#include "engine/engine.h"

namespace vt {
namespace {

// A behaviour that does a little in every tick and counts its contacts.
class BenchTicker : public Behaviour {
    VT_CLASS(BenchTicker)
public:
    float speed = 1;
    bool moves = false;  // turns its object every frame
    static void DescribeFields(FieldTable<BenchTicker>& t) {
        t.Field("speed", &BenchTicker::speed);
        t.Field("moves", &BenchTicker::moves);
    }
    void OnFrame() override {
        phase += speed * static_cast<float>(Dt());
        if (moves) object().Rotate({0, speed, 0});
    }
    void OnPhysics() override { ++steps; }
    void OnContactBegin(ContactVolume&) override { ++contacts; }
    void OnContactStay(ContactVolume&) override { ++contacts; }
    float phase = 0;
    int steps = 0;
    long contacts = 0;
};
VT_REGISTER(BenchTicker, 0)

// Keeps the runner on its road: back to the start once past the last volume.
class BenchRunner : public Behaviour {
    VT_CLASS(BenchRunner)
public:
    static void DescribeFields(FieldTable<BenchRunner>&) {}
    void OnPhysics() override {
        if (object().Position().z > 410) object().SetPosition({0, 0.5f, -10});
    }
};
VT_REGISTER(BenchRunner, 0)

Json V3(float x, float y, float z) { return Json::array({x, y, z}); }

Json Scene(int movingVolumes) {
    Json objects = Json::array();
    Json road = {{"name", "road"},
                 {"position", V3(0, -0.5f, 200)},
                 {"components", {{{"type", "ContactVolume"}, {"shape", "Box"}, {"size", V3(4, 1, 440)}}}}};
    objects.push_back(road);
    const char* shapes[] = {"Box", "Sphere", "Capsule", "Cylinder"};
    const char* axes[] = {"X", "Y", "Z"};
    for (int i = 0; i < 199; ++i) {
        Json volume = {{"type", "ContactVolume"}, {"shape", shapes[i % 4]},  {"size", V3(1.5f, 1, 0.5f)},
                       {"radius", 0.4f},          {"height", 1.6f},          {"direction", axes[i % 3]}};
        Json ticker = {{"type", "BenchTicker"}, {"speed", 1 + i % 7}, {"moves", i < movingVolumes}};
        objects.push_back({{"name", "obstacle" + std::to_string(i)},
                           {"position", V3(static_cast<float>(i % 3) - 1, 0.8f, 2.0f * i + 5)},
                           {"rotation", V3(0, static_cast<float>(i * 17 % 90), 0)},
                           {"components", {volume, ticker}}});
    }
    // the runner: its own volume, two side volumes, a body and one more behaviour
    Json left = {{"name", "sideleft"},
                 {"position", V3(-0.35f, 0, 0)},
                 {"components", {{{"type", "ContactVolume"}, {"shape", "Box"}, {"size", V3(0.2f, 1.4f, 0.6f)}}}}};
    Json right = left;
    right["name"] = "sideright";
    right["position"] = V3(0.35f, 0, 0);
    objects.push_back({{"name", "runner"},
                       {"position", V3(0, 0.5f, -10)},
                       {"components",
                        {{{"type", "Body"}, {"velocity", V3(0, 0, 12)}},
                         {{"type", "ContactVolume"}, {"shape", "Capsule"}, {"radius", 0.3f}, {"height", 1.8f}},
                         {{"type", "BenchTicker"}},
                         {{"type", "BenchRunner"}}}},
                       {"children", {left, right}}});
    return objects;
}

void RunScene(benchmark::State& state, int movingVolumes) {
    auto content = std::make_shared<Content>();
    std::vector<std::string> errors;
    content->AddDocument("bench.json", {{"objects", Scene(movingVolumes)}}, errors);
    if (!errors.empty()) {
        state.SkipWithError(errors.front().c_str());
        return;
    }
    Engine engine;
    engine.UseContent(content);
    engine.Start();
    for (int i = 0; i < 120; ++i) engine.RunFrame();  // settle: first frames, first contacts
    auto contacts = [&] {
        long n = 0;
        for (auto* t : engine.FindAll<BenchTicker>()) n += t->contacts;
        return n;
    };
    long before = contacts();
    for (auto _ : state) engine.RunFrame();
    // contact events delivered per frame
    state.counters["contacts"] =
        benchmark::Counter(static_cast<double>(contacts() - before), benchmark::Counter::kAvgIterations);
    state.counters["volumes"] = static_cast<double>(engine.physics().testedVolumes());
}

// The scene as the game has it: the fixed volumes stand still.
void BM_PhysicsFrame(benchmark::State& state) { RunScene(state, 0); }
BENCHMARK(BM_PhysicsFrame);

// Twenty of the fixed volumes turn every frame (moving obstacles).
void BM_PhysicsFrameMovingObstacles(benchmark::State& state) { RunScene(state, 20); }
BENCHMARK(BM_PhysicsFrameMovingObstacles);

}  // namespace
}  // namespace vt
