// Rules of the game's own level designs, played on the real scene across a
// sweep of press moments: a sliding key rewards the press that catches it, a
// switch stops its saw where the press meets it, a bumper's launch comes down
// on the road, and coins pay 10 points for every physics step of the touch.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/run_game.h"

namespace vt::test {
namespace {

using nlohmann::json;

// A level opened at once on the play screen (as after a restart), pressed
// `press` frames after it opened.
GameRun PlayLevel(int world, int index, int press, int frames) {
    std::string script = "0 set world str world" + std::to_string(world) + "\n0 set " +
                         (world == 1 ? "level" : "level2") + " int " + std::to_string(index) +
                         "\n0 set homescreen str homescreen\n0 set gameplaystart str gameplaystart\n"
                         "0 set tutorial str tutorial\n0 set keytutorial str keytutorial\n"
                         "0 set sawtutorial str sawtutorial\n" +
                         std::to_string(press) + " press\n";
    GameRun run = RunGame(script, {.frames = frames});
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    return run;
}

struct Outcome {
    int press = 0;
    bool won = false;
    bool died = false;
    int keys = 0;                // keys taken
    std::string killer;          // object of the last harmful contact before the game over
    std::vector<std::string> touched;  // objects first touched, in order
};

Outcome Read(const GameRun& run, int press) {
    Outcome o;
    o.press = press;
    std::string lastHarm;
    for (const json& e : run.events) {
        const std::string type = e.value("type", "");
        if (type == "contact" && e.value("phase", "") == "begin") {
            const std::string tag = e.value("tag", "");
            o.touched.push_back(e.value("object", ""));
            if (tag == "key") ++o.keys;
            if (tag == "obstacle" || tag == "timbersaw" || tag == "bumper" || tag == "chainsaw" ||
                tag == "spinningaxe" || tag == "trapdoor" || tag == "electric")
                lastHarm = e.value("object", "");
        }
        if (type == "gameState" && (e["value"] == "Finish" || e["value"] == "GameOver")) {
            o.won = e["value"] == "Finish";
            o.died = !o.won;
            if (o.died) o.killer = lastHarm;
            break;
        }
    }
    return o;
}

std::vector<Outcome> Sweep(int world, int index, int frames, std::vector<GameRun>* runs = nullptr) {
    std::vector<Outcome> out;
    for (int press = 1; press <= 240; press += 12) {
        GameRun run = PlayLevel(world, index, press, press + frames);
        out.push_back(Read(run, press));
        if (runs) runs->push_back(std::move(run));
    }
    return out;
}

const json* Obstacle(const json& dump, const std::string& name) {
    for (const json& o : dump["obstacles"]["list"])
        if (o["name"] == name) return &o;
    return nullptr;
}

// World 2, level 5: a key on the road and a sliding key before a gate that
// wants both. Catching the sliding key opens the gate; missing it leaves the
// gate down, and the gate kills.
TEST(DesignedLevels, TheSlidingKeyOpensTheGateOnlyForThePressThatCatchesIt) {
    int caught = 0, missed = 0;
    for (const Outcome& o : Sweep(2, 4, 1100)) {
        SCOPED_TRACE("press " + std::to_string(o.press));
        ASSERT_TRUE(o.won || o.died) << "every run ends";
        ASSERT_GE(o.keys, 1) << "the key on the road is always taken";
        if (o.keys == 2) {
            ++caught;
            EXPECT_NE(o.killer, "g1") << "the gate opened for both keys";
        } else {
            ++missed;
            EXPECT_TRUE(o.died);
            if (o.killer != "w1") EXPECT_EQ(o.killer, "g1") << "past the saw, the lowered gate kills";
        }
    }
    EXPECT_GT(caught, 0);
    EXPECT_GT(missed, 0);
}

// World 2, level 8 (the switch tutorial): the switch stops its travelling saw
// where it is when the character runs into it; whether it stopped in the
// character's path decides the run.
TEST(DesignedLevels, TheSwitchStopsItsSawWhereThePressMeetsIt) {
    std::vector<GameRun> runs;
    std::vector<Outcome> outcomes = Sweep(2, 7, 1000, &runs);
    int frozenKills = 0, wins = 0;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        const Outcome& o = outcomes[i];
        SCOPED_TRACE("press " + std::to_string(o.press));
        if (o.died && o.killer == "w1") ++frozenKills;
        if (!o.won) continue;
        ++wins;
        const json* saw = Obstacle(runs[i].dump, "w1");
        ASSERT_NE(saw, nullptr);
        EXPECT_EQ((*saw)["speedObstacle"], 0) << "the switch stopped the saw";
        float x = (*saw)["kinds"]["sawMode"]["saw"][0];
        EXPECT_GT(std::abs(x), 1.2f) << "it stopped clear of the running line";
    }
    EXPECT_GT(wins, 0);
    EXPECT_GT(frozenKills, 0) << "at some press moments it stops in the way";
}

// World 1, level 28: sliding bumpers. A run that steps on one is thrown
// forward and dies where it comes down, on the road and short of the finish.
TEST(DesignedLevels, ABumpersLaunchComesDownOnTheRoad) {
    int launched = 0;
    for (int press = 1; press <= 240; press += 12) {
        GameRun run = PlayLevel(1, 27, press, press + 1000);
        json bump = run.FirstEvent("contact", {{"tag", "bumper"}, {"phase", "begin"}});
        if (bump.is_null()) continue;
        ++launched;
        SCOPED_TRACE("press " + std::to_string(press));
        EXPECT_TRUE(run.FirstEvent("gameState", {{"value", "Finish"}}).is_null()) << "the launch never reaches the finish";
        auto deaths = run.Events("death");
        ASSERT_EQ(deaths.size(), 1u);
        EXPECT_EQ(deaths[0]["bumper"], true);
        // Played again up to the death: the character lies on the road, well
        // ahead of the bumper and short of the finish mark.
        GameRun landed = PlayLevel(1, 27, press, deaths[0]["frame"].get<int>() + 2);
        const json& at = landed.dump["player"]["position"];
        EXPECT_GT(at[2].get<float>(), 60.f);
        EXPECT_LT(at[2].get<float>(), 88.f);
        EXPECT_NEAR(at[1].get<float>(), 0.f, 1.0f);
        if (launched == 2) break;
    }
    EXPECT_GT(launched, 0);
}

// World 1, level 1: the coins leading into the course. Every physics step of
// a coin's touch adds 10 points; the run's first coin sounds, the others not;
// each coin goes when it is picked up.
TEST(DesignedLevels, CoinsAlongTheRunPayTenPointsForEveryStepOfTheTouch) {
    GameRun run = PlayLevel(1, 0, 1, 1000);
    ASSERT_FALSE(run.FirstEvent("gameState", {{"value", "Finish"}}).is_null()) << "a press at frame 1 wins level 1";
    int touches = 0, previous = 0, coinScores = 0;
    for (const json& e : run.Events("contact")) touches += e["tag"] == "coin" && e["phase"] == "begin";
    for (const json& e : run.Events("score")) {
        int score = e["score"];
        if (e.value("reason", "") == "coin") {
            EXPECT_EQ(score - previous, 10);
            ++coinScores;
        }
        previous = score;
    }
    EXPECT_GE(touches, 5) << "five coins lead into the course";
    EXPECT_GE(coinScores, touches) << "every touch pays for each of its steps, at least one";
    int coinSounds = 0;
    for (const json& s : run.Events("sound")) coinSounds += s.value("clip", "") == "clip_coin";
    EXPECT_EQ(coinSounds, 1);
    EXPECT_EQ(run.dump["presentation"]["coins"], 0) << "every coin went when it was picked up";
}

}  // namespace
}  // namespace vt::test
