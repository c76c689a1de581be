// Every obstacle kind in the game's own level templates moves on the real
// scene: for each kind, the first level that uses it is opened on the play
// screen (no press), played headless, and the obstacle's dumped state is
// compared between two moments.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/run_game.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The index counts from 0, as the level is stored, and messages add 1. An index of -1 means that
// no level uses the flag.
struct LevelUse {
    int world = 0;
    int index = -1;
    std::string obstacle;  // object name
};

// The first level (and obstacle) whose Obstacle sets `flag`.
LevelUse FirstUse(const std::string& flag) {
    // Keyed by file name because a directory is listed in no particular order. The map sorts the
    // names, and the leading zero keeps level07 ahead of level10.
    std::map<std::string, LevelUse> found;
    for (const auto& entry : fs::directory_iterator(fs::path(VANTREL_CONTENT_DIR) / "levels")) {
        std::ifstream in(entry.path());
        json doc = json::parse(in);
        const std::string file = entry.path().stem().string();  // w1_level07
        // Visits an object before its children, and the count check keeps the first match in each
        // file. From w1_level07, character 1 gives world 1 and the text from position 8 gives 7,
        // stored as index 6. Files that hold a match must keep this name shape.
        std::function<void(const json&)> walk = [&](const json& o) {
            for (const auto& c : o.value("components", json::array()))
                if (c.value("type", "") == "Obstacle" && c.value(flag, false) && !found.count(file))
                    found[file] = {file[1] - '0', std::stoi(file.substr(8)) - 1,
                                   o.value("name", o.value("id", ""))};  // an object's name defaults to its id
            for (const auto& child : o.value("children", json::array())) walk(child);
        };
        for (const auto& t : doc["templates"]) walk(t);
    }
    return found.empty() ? LevelUse{} : found.begin()->second;  // files sort w1 before w2
}

// Plays a run of its own from the start, so two moments of one obstacle come from two runs. World
// 1 keeps its level under "level" and world 2 under "level2": world 2 with index 6 sets world to
// world2 and level2 to 6.
json ObstacleAt(const LevelUse& use, int frames) {
    std::string script = "0 set world str world" + std::to_string(use.world) + "\n" + "0 set level" +
                         (use.world == 2 ? std::string("2") : std::string()) + " int " + std::to_string(use.index) +
                         "\n0 set homescreen str homescreen\n0 set gameplaystart str gameplaystart\n";
    auto run = vt::test::RunGame(script, {.frames = frames});
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    for (const auto& o : run.dump["obstacles"]["list"])
        if (o["name"] == use.obstacle) return o;
    // Records a failure without stopping, and the empty object returned makes later path lookups
    // yield null.
    ADD_FAILURE() << "no obstacle '" << use.obstacle << "' in the dump after " << frames << " frames";
    return json::object();
}

struct KindCase {
    const char* flag;
    // what must differ between the two moments (a path into the dumped obstacle)
    std::vector<std::string> moves;
};

// Follows the keys one by one, so kinds, sawMode, saw reads o["kinds"]["sawMode"]["saw"]. A
// missing key gives null; when it is missing at both moments the values are equal, and the
// movement check fails instead of passing unnoticed.
json At(const json& o, const std::vector<std::string>& path) {
    const json* j = &o;
    for (const auto& p : path) {
        if (!j->contains(p)) return nullptr;
        j = &(*j)[p];
    }
    return *j;
}

TEST(KindsInLevels, EachKindMovesInTheFirstLevelThatUsesIt) {
    const KindCase cases[] = {
        {"middleRightMode", {"position"}},
        {"rightMode", {"position"}},
        {"leftMode", {"position"}},
        {"diagonalModeRightDown", {"position"}},
        {"upDownMode", {"position"}},
        {"downUpMode", {"position"}},
        {"Rotating", {"euler"}},
        {"rotatingViceVersaObject", {"euler"}},
        {"shurikenRotation", {"euler"}},
        {"swingHammer", {"euler"}},
        {"trapDoor", {"kinds", "trapDoor", "startTimerTrapDoorInterval"}},
        {"pressHammer", {"kinds", "pressHammer", "pressedHammerStartTimer"}},
        {"electricHenge", {"kinds", "electricHenge", "startTimerElectric"}},
        {"rotatingChainsaw", {"kinds", "rotatingChainsaw", "bladeA"}},
        {"sawMode", {"kinds", "sawMode", "saw"}},
        {"spinningAxe", {"kinds", "spinningAxe", "axeEuler"}},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.flag);
        LevelUse use = FirstUse(c.flag);
        // Stops the whole test, since an index of -1 would otherwise be written into the script as
        // a level.
        ASSERT_GE(use.index, 0) << "no level uses " << c.flag;
        json early = ObstacleAt(use, 100);
        // The moments are 70 frames apart. A motion that repeats exactly in that span would look
        // still, so keep this in mind when changing either number.
        json later = ObstacleAt(use, 170);
        // Being enabled at one of the two moments is enough, so an obstacle may switch on or off
        // between them.
        EXPECT_TRUE(early["enabled"].get<bool>() || later["enabled"].get<bool>());
        EXPECT_NE(At(early, c.moves), At(later, c.moves)) << "w" << use.world << " level " << use.index + 1 << " "
                                                          << use.obstacle;
    }
}

TEST(KindsInLevels, GatesStartClosedAndSwitchesUp) {
    struct Case {
        const char* flag;
        std::vector<std::string> path;
        json expected;
    } cases[] = {
        {"gateCondition", {"kinds", "gateCondition", "gateStateEnumeration"}, "Close"},
        {"switchConditon", {"kinds", "switchConditon", "switchEnumeration"}, "Up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        LevelUse use = FirstUse(c.flag);
        ASSERT_GE(use.index, 0);
        // No press is scripted, so after 60 frames the gate and the switch must still be in their
        // starting states.
        EXPECT_EQ(At(ObstacleAt(use, 60), c.path), c.expected);
    }
}

}  // namespace
