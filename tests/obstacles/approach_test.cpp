// The approach zones, their order within a frame and between obstacles, the
// side shot, and the obstacle tagged "last".

#include <gtest/gtest.h>

#include "tests/support/fixture_scene.h"

namespace {

using vt::Json;
using vt::test::FixtureScene;
using Motion = Manager::MotionState;

// Builds one scene object that carries a single Obstacle component. The fields are copied before
// the type is added, so the caller's JSON stays as it was. The default position puts the obstacle
// at z 50, and the zone test counts its distances back from there.
Json ObstacleNamed(const std::string& id, const std::string& name, const std::string& tag, const Json& fields,
                   Json position = {0, 0, 50}) {
    Json component = fields;
    component["type"] = "Obstacle";
    return {{"id", id}, {"name", name}, {"tag", tag}, {"position", position}, {"components", {component}}};
}

// One obstacle watched for one frame. The distance is how far short of the obstacle the player
// stands; before is the motion state the frame starts with and after the one it must leave. A pop
// is read from the score, and runtTimeObject turns true once the obstacle has used up its single
// switch to normal.
struct ZoneCase {
    const char* what;
    const char* name;
    const char* tag;
    Json fields;
    float distance;
    Motion before;
    Motion after;
    bool pops;
    bool runtTimeObject;
    bool sideShot;
};

TEST(Approach, ZonesSlowTheGameAndSwitchTheSideShot) {
    const Json swing = {{"swingHammer", true}};
    // Neighbouring distances bracket the radii: a plain obstacle slows at 6.9 but not at 7.1, and
    // its side shot is on at 6.5 but not at 6.9. The two windmills share tag and distance and
    // differ only in name, so the name alone picks the wider zone. A changed radius needs new
    // distances on both sides of it.
    const ZoneCase cases[] = {
        {"basic, inside", "block", "obstacle", {}, 6.9f, Motion::Normal, Motion::Slow, true, false, false},
        {"basic, side shot", "block", "obstacle", {}, 6.5f, Motion::Normal, Motion::Slow, true, false, true},
        {"basic, outside: normal once", "block", "obstacle", {}, 7.1f, Motion::Slow, Motion::Normal, false, true, false},
        {"swing hammer at 11.8", "hammer", "obstacle", swing, 11.8f, Motion::Normal, Motion::Slow, true, false, false},
        {"swing hammer at 11.5", "hammer", "obstacle", swing, 11.5f, Motion::Normal, Motion::Slow, true, false, true},
        {"swing hammer at 12.1", "hammer", "obstacle", swing, 12.1f, Motion::Slow, Motion::Normal, false, true, false},
        // the basic zone finds it out of range and sets normal, the electric zone then slows
        {"henge at 15", "henge", "electric", {}, 15, Motion::Slow, Motion::Slow, true, true, false},
        {"henge at 22.5", "henge", "electric", {}, 22.5f, Motion::Slow, Motion::Normal, false, true, false},
        {"henge at 11", "henge", "electric", {}, 11, Motion::Normal, Motion::Slow, true, true, true},
        {"axe at 17.9", "axe", "spinningaxe", {}, 17.9f, Motion::Slow, Motion::Slow, true, true, false},
        {"axe at 18.1", "axe", "spinningaxe", {}, 18.1f, Motion::Slow, Motion::Normal, false, true, false},
        {"windmill 4-windmill at 11.9", "4-windmill", "obstacle", {}, 11.9f, Motion::Normal, Motion::Slow, true, true,
         false},
        {"another windmill at 11.9", "5-windmill", "obstacle", {}, 11.9f, Motion::Slow, Motion::Normal, false, true,
         false},
        // the last obstacle neither slows nor sets normal, but its side-shot radius counts
        {"last at 5", "end", "last", {}, 5, Motion::Slow, Motion::Slow, false, false, true},
        {"last at 8", "end", "last", {}, 8, Motion::Normal, Motion::Normal, false, false, false},
    };
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A case written with {} holds a JSON null rather than an empty object, so it is swapped
        // for one before the scene is built.
        FixtureScene s(Json::array({ObstacleNamed("o", c.name, c.tag, c.fields.is_null() ? Json::object() : c.fields)}));
        s.Play();
        // With the obstacle at z 50, a distance of 6.9 puts the player at z 43.1; x and y are
        // equal, so the gap is purely along z.
        s.player->SetPosition({0, 0, 50 - c.distance});
        // Set after Play and before the frame, so that what is read afterwards is this frame's
        // work. The plain case at 7.1 starts slow because a switch to normal would not show from
        // normal.
        s.manager->motionState = c.before;
        s.Frames(1);
        EXPECT_EQ(s.manager->motionState, c.after);
        EXPECT_EQ(s.manager->gameStatus.score > 0, c.pops);
        EXPECT_EQ(s.Get<Obstacle>("o").logic.runtTimeObject, c.runtTimeObject);
        // Both flags are static and outlast a scene load, so a case that expects false right after
        // one that set them needs them to be false again by the end of its own frame.
        EXPECT_EQ(Obstacle::managerSideSlowShootCamera, c.sideShot);
        EXPECT_EQ(Obstacle::motionRotateOnce, c.sideShot);
        EXPECT_FALSE(Obstacle::lastObstacleSign);
    }
}

TEST(Approach, NothingActsBeforeTheTapOrOutsidePlay) {
    struct Case {
        const char* what;
        // True once the tap has been made, so the case still waiting for it is the one with false.
        bool beforeTap;
        Manager::GameState state;
    } cases[] = {
        {"before the tap", false, Manager::GameState::Play},
        {"game over", true, Manager::GameState::GameOver},
        {"finish", true, Manager::GameState::Finish},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureScene s(Json::array({ObstacleNamed("near", "block", "obstacle", Json::object()),
                                    ObstacleNamed("far", "block", "obstacle", Json::object(), {0, 0, 500}),
                                    ObstacleNamed("end", "end", "last", Json::object(), {0, 0, 40})}));
        s.manager->gameState = c.state;
        s.manager->logic.beforeTap = c.beforeTap;
        // Slow is the state that "far" would overwrite with normal if it acted. "near" would leave
        // it slow, so its silence is checked through the score instead.
        s.manager->motionState = Motion::Slow;
        // At z 48 the player gives each obstacle something to do if play were on: "near" is 2 away
        // and would pop, "far" is 452 away and would set normal, and "end" at z 40 is already
        // passed.
        s.player->SetPosition({0, 0, 48});
        s.Frames(3);
        EXPECT_EQ(s.manager->motionState, Motion::Slow);
        EXPECT_EQ(s.manager->gameStatus.score, 0);
        EXPECT_FALSE(s.Get<Obstacle>("far").logic.runtTimeObject);
        EXPECT_FALSE(Obstacle::managerSideSlowShootCamera);
        EXPECT_TRUE(Obstacle::lastObstacleSign);  // the last-obstacle check still runs
    }
}

TEST(Approach, TheLastWriterOfTheFrameWins) {
    // "near" runs first and slows; "far" then has its first in-play frame
    // beyond its radius and sets normal. From the next frame on only "near" writes.
    FixtureScene s(Json::array({ObstacleNamed("near", "block", "obstacle", Json::object(), {0, 0, 3}),
                                ObstacleNamed("far", "block", "obstacle", Json::object(), {0, 0, 300})}));
    s.Play();
    s.player->SetPosition({0, 0, 0});
    s.Frames(1);
    EXPECT_EQ(s.manager->motionState, Motion::Normal);
    s.Frames(1);
    EXPECT_EQ(s.manager->motionState, Motion::Slow);
}

TEST(Approach, StaysSlowAfterTheCharacterHasPassed) {
    FixtureScene s(Json::array({ObstacleNamed("o", "block", "obstacle", Json::object(), {0, 0, 30})}));
    s.Play();
    s.player->SetPosition({0, 0, 0});
    s.Frames(1);  // beyond its radius: normal, once
    EXPECT_EQ(s.manager->motionState, Motion::Normal);
    EXPECT_TRUE(s.Get<Obstacle>("o").logic.runtTimeObject);
    // The gap is now 5, inside the plain radius. The obstacle's one switch to normal was spent in
    // the frame before, at a gap of 30.
    s.player->SetPosition({0, 0, 25});
    s.Frames(1);
    EXPECT_EQ(s.manager->motionState, Motion::Slow);
    // nothing in the approach rule sets normal a second time
    s.player->SetPosition({0, 0, 100});
    // The player is 70 past the obstacle, far out of range, yet with the switch spent nobody
    // writes the motion state and slow stays.
    s.Frames(5);
    EXPECT_EQ(s.manager->motionState, Motion::Slow);
}

TEST(Approach, AnObstacleFirstSeenInsideItsZoneSetsNormalWhenLeftBehind) {
    FixtureScene s(Json::array({ObstacleNamed("o", "block", "obstacle", Json::object(), {0, 0, 3})}));
    s.Play();
    s.player->SetPosition({0, 0, 0});
    // At a gap of 3 the obstacle slows the game without touching its one switch to normal, which
    // is why leaving the zone can still set normal below, unlike in the test above.
    s.Frames(1);
    EXPECT_EQ(s.manager->motionState, Motion::Slow);
    s.player->SetPosition({0, 0, 20});
    s.Frames(1);  // its first in-play frame beyond the radius
    EXPECT_EQ(s.manager->motionState, Motion::Normal);
}

TEST(Approach, AnObstacleReleasedLaterSetsNormalOnItsFirstFrame) {
    FixtureScene s(Json::array({ObstacleNamed("near", "block", "obstacle", Json::object(), {0, 0, 3}),
                                ObstacleNamed("late", "block", "obstacle", {{"enabled", false}}, {0, 0, 300})}));
    s.Play();
    // From 23 away "near" uses up its switch to normal now. Without this frame it would set normal
    // itself once passed, and the effect of "late" could not be told apart.
    s.player->SetPosition({0, 0, -20});
    s.Frames(1);
    s.player->SetPosition({0, 0, 0});
    s.Frames(1);
    EXPECT_EQ(s.manager->motionState, Motion::Slow);
    s.player->SetPosition({0, 0, 20});  // past "near"
    s.Frames(2);
    EXPECT_EQ(s.manager->motionState, Motion::Slow);
    // "late" did not act while disabled, so its switch is unspent. It is 280 from the player, and
    // its first enabled frame therefore sets normal.
    s.Get<Obstacle>("late").SetEnabled(true);
    s.Frames(1);
    EXPECT_EQ(s.manager->motionState, Motion::Normal);
}

TEST(Approach, SideShotOutlivesTheScene) {
    FixtureScene s(Json::array({ObstacleNamed("o", "block", "obstacle", Json::object(), {0, 0, 3})}));
    s.Play();
    s.player->SetPosition({0, 0, 0});
    s.Frames(1);
    ASSERT_TRUE(Obstacle::managerSideSlowShootCamera);
    // A scene load clears lastObstacleSign but leaves these two flags as they were, so a new scene
    // can begin with the side shot still on.
    s.engine.LoadScene("restart");
    s.Frames(2);
    EXPECT_TRUE(Obstacle::managerSideSlowShootCamera);
    EXPECT_TRUE(Obstacle::motionRotateOnce);
}

TEST(LastObstacle, PassingItsLocalZSetsTheSign) {
    struct Case {
        const char* what;
        float parentZ;
        float localZ;
        float playerZ;
        bool sign;
    } cases[] = {
        {"before it", 0, 40, 39.9f, false},
        {"level with it", 0, 40, 40, true},
        {"past it", 0, 40, 41, true},
        // the check compares with the local z, so a content root away from
        // the origin moves the mark
        {"parent at 100, player at 45", 100, 40, 45, true},
        {"parent at 100, player at 39", 100, 40, 39, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The obstacle is a child of the root, so its position is local. With the parent at 100
        // and local z 40 it stands at world z 140, yet a player at 45 already sets the sign.
        FixtureScene s(Json::array(
            {{{"id", "root"},
              {"position", {0, 0, c.parentZ}},
              {"children", {ObstacleNamed("end", "end", "last", Json::object(), {0, 0, c.localZ})}}}}));
        s.Play();
        s.player->SetPosition({0, 0, c.playerZ});
        s.Frames(1);
        EXPECT_EQ(Obstacle::lastObstacleSign, c.sign);
        // Even one unit away, as in the "past it" case, the last obstacle does not score.
        EXPECT_EQ(s.manager->gameStatus.score, 0);
    }
}

TEST(LastObstacle, SignIsClearedByStartUpAndSceneLoad) {
    // Disabled from the start, the obstacle has not run its start-up, so the statics planted below
    // survive until it is enabled.
    FixtureScene s(Json::array({ObstacleNamed("o", "block", "obstacle", {{"enabled", false}})}));
    Obstacle::lastObstacleSign = true;
    Obstacle::currentKeyTotalTouch = 4;
    s.Frames(2);  // held: no start-up yet
    EXPECT_TRUE(Obstacle::lastObstacleSign);
    EXPECT_EQ(Obstacle::currentKeyTotalTouch, 4);
    s.Get<Obstacle>("o").SetEnabled(true);
    s.Frames(1);
    EXPECT_FALSE(Obstacle::lastObstacleSign);
    EXPECT_EQ(Obstacle::currentKeyTotalTouch, 0);

    // Raised again because the start-up above has just cleared it; otherwise the check after the
    // load would pass with nothing done.
    Obstacle::lastObstacleSign = true;
    s.engine.LoadScene("restart");
    s.Frames(1);  // the notice at the load, before any start-up
    EXPECT_FALSE(Obstacle::lastObstacleSign);
}

}  // namespace
