// The obstacles' per-frame pass: 100 obstacles of mixed kinds, all near the
// character, in play (every approach zone measures and writes the motion
// state). BM_ObstaclePass times the 100 passes alone; BM_ObstacleFrame a
// whole engine frame of the same scene.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/effects.h"
#include "engine/engine.h"
#include "engine/mesh_renderer.h"
#include "game/manager.h"
#include "obstacles/obstacle.h"

namespace {

using vt::Json;

// Gives a part only an id and a position, without components, so an obstacle can refer to it by
// id.
Json Node(const std::string& id, Json position = {0, 0, 0}) { return {{"id", id}, {"position", position}}; }

// One obstacle of kind `kind % 12`, with its parts, ids prefixed by `p`.
Json MixedObstacle(int kind, const std::string& p, Json position) {
    // These are defaults that the cases below may overwrite: the tag for kinds 7, 9 and 11, the
    // name for kind 4.
    Json o = {{"id", p}, {"name", p}, {"tag", "obstacle"}, {"position", position}};
    Json ob = {{"type", "Obstacle"}, {"speedObstacle", 3}, {"colorAttribute", {{"colorRed", true}}}};
    Json children = Json::array();
    Json components = {{{"type", "MeshRenderer"}}, {{"type", "ContactVolume"}}};
    // With 100 obstacles in turn, kinds 0 to 3 come up nine times and the others eight: 99 % 12 is
    // 3.
    switch (kind % 12) {
        case 0: ob["rightMode"] = true; ob["rightLimit"] = 3; break;
        case 1: ob["middleLeftMode"] = true; ob["leftLimit"] = 2; ob["rightLimit"] = 2; break;
        case 2: ob["diagonalModeRightDown"] = true; ob["rightLimit"] = 2; ob["leftLimit"] = 3; break;
        case 3: ob["upDownMode"] = true; ob["rightLimit"] = 1; ob["leftLimit"] = 1; break;
        // Only the name changes, so several obstacles share it in one scene; the id stays p and
        // remains unique.
        case 4: ob["Rotating"] = true; ob["speedObstacle"] = 90; o["name"] = "4-windmill"; break;
        case 5:
            ob["swingHammer"] = true; ob["physcsMode"] = true; ob["swingingHammerAttSpeed"] = 2;
            o["rotation"] = {0, 0, 30};
            break;
        case 6: ob["swingHammer"] = true; ob["constantMode"] = true; ob["speedObstacle"] = 90; o["rotation"] = {0, 0, 40}; break;
        case 7:
            // The door fields hold ids, so these strings must match the ids of the two children
            // built below.
            ob["trapDoor"] = true; ob["trapDoorInterval"] = 1; ob["leftDoorTransform"] = p + "L";
            ob["rightDoorTransform"] = p + "R"; o["tag"] = "trapdoor";
            children = Json::array({Node(p + "L", {-1, 0, 0}), Node(p + "R", {1, 0, 0})});
            break;
        case 8:
            ob["pressHammer"] = true; ob["pressedHammerInterval"] = 0.7; ob["pressedHammerTransform"] = p + "H";
            // The array is spelled out because a brace list around a single Json value can turn
            // into that value instead of a list of one.
            children = Json::array({Node(p + "H", {-2, 1, 0})});
            break;
        case 9:
            ob["rotatingChainsaw"] = true; ob["defaultChainsawMode"] = true; ob["radiusChainsawDegree"] = 1;
            ob["speedObstacle"] = 180; ob["transformOfTheChainsawLeft"] = p + "P";
            ob["transformOfTheChainsawA"] = p + "A"; ob["transformOfTheChainsawB"] = p + "B";
            o["tag"] = "chainsaw";
            children = Json::array({Node(p + "P", {0, 2, 0}), Node(p + "A", {0, 2, 2}), Node(p + "B", {0, 2, -2})});
            break;
        case 10:
            ob["sawMode"] = true; ob["movingStateConditionSaw"] = true; ob["goRight"] = true;
            ob["rotationSpeed"] = 360; ob["sawTransform"] = p + "S"; ob["transformOfTheLeftLimitSaw"] = p + "l";
            ob["transformOfTheRightLimitSaw"] = p + "r";
            // The saw starts exactly on its left limit, and goRight sends it towards the right
            // one, 8.98 units away.
            children = Json::array({Node(p + "S", {-9.15, 1, 0}), Node(p + "l", {-9.15, 1, 0}), Node(p + "r", {-0.17, 1, 0})});
            break;
        case 11: {
            ob["electricHenge"] = true; ob["intervalTimerElectricOn"] = 2; ob["intervalTimerElectricOff"] = 1;
            // This id is the obstacle's own, not a child's, unlike the part fields filled in
            // below.
            ob["electricColl"] = p; o["tag"] = "electric";
            // Three suffixes with seven parts each make 21 children. The suffix is a std::string
            // because two character pointers can't be joined with +.
            for (const std::string s : {"", "Top", "Bottom"}) {
                for (const char* n : {"lp", "rp", "m", "le", "re", "la", "ra"}) children.push_back(Node(p + n + s));
                ob["sourceElectricLeftTransform" + s] = p + "lp" + s;
                ob["sourceElectricRightTransform" + s] = p + "rp" + s;
                ob["centerTransformObject" + s] = p + "m" + s;
                ob["targetElectricHuman" + s] = p + "le" + s;
                ob["targetElectricHuman2" + s] = p + "re" + s;
                ob["lightningObjectWhoDissapear" + s] = p + "la" + s;
                ob["lightningObject2WhoDissapear" + s] = p + "ra" + s;
            }
            // Positions are set by searching the finished id: "o11lpTop" contains "lp" and goes to
            // x = -3, while "o11m" matches nothing and stays at the origin. The prefix p must
            // therefore contain none of these letter pairs.
            for (Json& c : children) {
                const std::string id = c["id"];
                if (id.find("lp") != std::string::npos || id.find("le") != std::string::npos) c["position"] = {-3, 1, 0};
                if (id.find("rp") != std::string::npos || id.find("re") != std::string::npos) c["position"] = {3, 1, 0};
            }
            break;
        }
    }
    // push_back copies ob, so this has to come after the switch; a field set later would not reach
    // the content.
    components.push_back(ob);
    o["components"] = components;
    o["children"] = children;
    return o;
}

// Builds the complete scene in its constructor and leaves the engine started, in slow motion and
// ten frames in, so a timing loop can begin at once. The obstacle pointers are collected once and
// not refreshed, so they are meant for use only while this engine and its scene stay as they are.
struct MixedScene {
    vt::Engine engine;
    std::vector<Obstacle*> obstacles;

    // `onlyKind` < 0: the twelve kinds in turn; otherwise that kind alone.
    explicit MixedScene(int onlyKind = -1) {
        auto content = std::make_shared<vt::Content>();
        Json objects = Json::array();
        for (int i = 0; i < 100; ++i) {
            std::string id = "o" + std::to_string(i);
            // x runs from -4 to 4 and z from -5 to 5. The cycles of 9 and 11 repeat together only
            // after 99 steps, so just obstacles 0 and 99 share a spot, (-4, 0, -5).
            objects.push_back(MixedObstacle(onlyKind < 0 ? i : onlyKind, id, {-4 + (i % 9), 0, -5 + (i % 11)}));
        }
        // The player, the anchor, the score mesh and the "pop" template are there for the Manager
        // fields filled in below, which look them up by tag or id.
        objects.push_back({{"id", "player"}, {"tag", "player"}});
        objects.push_back(Node("popAnchor"));
        objects.push_back({{"id", "scoreMesh"},
                           {"components", {{{"type", "Animator"}}, {{"type", "MeshRenderer"}}, {{"type", "Text3D"}}}}});
        Json doc = {{"objects", objects}, {"templates", Json::array({Json{{"id", "pop"}}})}};
        std::vector<std::string> errors;
        content->AddDocument("bench.json", doc, errors);
        if (!errors.empty()) throw std::runtime_error("bench scene: " + errors.front());
        engine.UseContent(content);
        engine.store().SetString("homescreen", "homescreen");
        engine.Start();
        // Any log event recorded by now stops the benchmark, so a scene that reported something
        // during its start is not timed.
        for (const auto& e : engine.events().events())
            if (e.value("type", "") == "log") throw std::runtime_error("bench scene: " + e.dump());
        // a controller that never ticks: the scene holds it in play after the tap
        Manager* m = engine.CreateObject("Manager")->Add<Manager>();
        // The Manager is created in code, not from content, so its state and references are set by
        // hand before the first RunFrame.
        m->gameState = Manager::GameState::Play;
        m->logic.beforeTap = true;
        m->playerTransform = engine.FindByTag("player");
        m->disableMeshObjectText = engine.FindBySceneId("popAnchor");
        m->meshObject = content->FindTemplate("pop");
        // One object fills all four score fields, which is why it was given an Animator, a
        // MeshRenderer and a Text3D.
        vt::Object* mesh = engine.FindBySceneId("scoreMesh");
        m->scoreManagerTotal.scoreMeshTransform = mesh;
        m->scoreManagerTotal.scoreMeshAnim = mesh->Get<vt::Animator>();
        m->scoreManagerTotal.scoreTextTotal = mesh->Get<vt::MeshRenderer>();
        m->scoreManagerTotal.scoreMeshText = mesh->Get<vt::Text3D>();
        obstacles = engine.FindAll<Obstacle>();
        engine.SetTimeScale(0.1);
        // These frames run before any timing, so the work of the first frames stays out of the
        // figures.
        for (int i = 0; i < 10; ++i) engine.RunFrame();
    }
};

// Each argument from -1 to 11 builds its own scene, so no kind inherits state from an earlier run.
void BM_ObstaclePass(benchmark::State& state) {
    MixedScene s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        // The time covers the whole loop, so the reported figure is for all obstacles together;
        // divide by the "obstacles" counter for the cost of one.
        for (Obstacle* o : s.obstacles) o->OnAfterFrame();
        auto end = std::chrono::steady_clock::now();
        // The library takes seconds here and uses them only because the registration asks for
        // manual time.
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        s.engine.RunFrame();  // untimed: lets the obstacles' sequences run on
    }
    state.counters["obstacles"] = static_cast<double>(s.obstacles.size());
}
// -1: mixed kinds (the figure that matters); 0 to 11: one kind at a time.
BENCHMARK(BM_ObstaclePass)->DenseRange(-1, 11)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Uses the mixed scene and the library's own timer, since nothing inside the loop has to be left
// out. The scene is built before the loop and is not timed.
void BM_ObstacleFrame(benchmark::State& state) {
    MixedScene s;
    for (auto _ : state) s.engine.RunFrame();
}
// Shares its unit with BM_ObstaclePass, so the mixed pass can be read directly against the whole
// frame.
BENCHMARK(BM_ObstacleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
