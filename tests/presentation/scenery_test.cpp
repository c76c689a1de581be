/*
 * Runs presentation components in small scenes built from JSON and compares positions, colours,
 * static flags and object lifetimes with values worked out by hand. Obj and Scene assemble the
 * document, StartScene turns it into a started engine, and the tests step that engine and look
 * objects up again by name, tag or component. Tests that check a speed pass the frame length
 * themselves, so speed times time gives the expected distance. The cloud flags, Player::coinTouch
 * and the music instances are static and outlast a single engine, which is why tests set or clear
 * flags around their scenes.
 */
#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/mesh_renderer.h"
#include "engine/ui.h"
#include "player/player.h"
#include "presentation/all_animation_manager.h"
#include "presentation/cloud_manager.h"
#include "presentation/cloud_mother.h"
#include "presentation/music_keep_alive.h"
#include "tests/presentation/scene_fixture.h"

namespace {

using vt::Json;

// The id doubles as the name, so one string serves both FindByName and references between
// components. Keys from extra are written last and would replace id, name or components if they
// repeated one of them.
Json Obj(const std::string& id, Json components, Json extra = Json::object()) {
    Json o = {{"id", id}, {"name", id}, {"components", std::move(components)}};
    for (auto& [k, v] : extra.items()) o[k] = v;
    return o;
}
// The braces become a JSON object because each inner list is a pair starting with a string. Lists
// meant as arrays are wrapped in Json::array throughout, so that this rule can't turn them into
// objects.
Json Scene(Json objects, Json assets = Json::array()) { return {{"objects", std::move(objects)}, {"assets", std::move(assets)}}; }

// The flags are static members, so what one engine leaves in them is still there when the next one
// starts. All three are written together to leave no remainder.
void ResetCloudFlags(bool a, bool b, bool c) {
    CloudManager::modelACondition = a;
    CloudManager::modelBCondition = b;
    CloudManager::modelCCondition = c;
}

// Each row pairs the scene's choice with flags left over from before. In the second row A is left
// set and the scene picks B: the drift must be +x, so the old A flag may not steer it, although A
// wins when all three are chosen at once.
TEST(Clouds, TheSceneModelChoosesTheDriftAndNoChoiceKeepsTheLastOne) {
    struct Case {
        bool a, b, c;          // the scene's choice
        bool before[3];        // flags left by an earlier load
        vt::Vec3 direction;
    } cases[] = {
        {true, false, false, {false, false, false}, {0, 0, -1}},
        {false, true, false, {true, false, false}, {1, 0, 0}},
        {false, false, true, {false, true, false}, {-1, 0, 0}},
        {false, true, true, {false, false, false}, {1, 0, 0}},  // model B wins over C
        {true, true, true, {false, false, false}, {0, 0, -1}},
        {false, false, false, {false, true, false}, {1, 0, 0}},  // no choice: the previous load's flags
        {false, false, false, {false, false, false}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // This has to come before StartScene, which already calls Start. Written afterwards, the
        // old flags could overwrite what the scene has just chosen.
        ResetCloudFlags(c.before[0], c.before[1], c.before[2]);
        auto engine = vt::test::StartScene(Scene(Json::array(
            {Obj("clouds", Json::array({{{"type", "CloudManager"}, {"cloudModel", {{"modelA", c.a}, {"modelB", c.b}, {"modelC", c.c}}}}})),
             Obj("group", Json::array({{{"type", "CloudMother"}, {"cubeSpeed", 2.0}}}), {{"position", {0, 20, 0}}})})));
        for (int i = 0; i < 30; ++i) engine->RunFrame(1.0 / 60.0);
        vt::Vec3 moved = engine->FindByName("group")->Position() - vt::Vec3(0, 20, 0);
        SCOPED_TRACE(testing::Message() << "scene " << c.a << c.b << c.c);
        // One frame moves the group 2/60, about 0.033 units, so a tolerance of 0.05 allows one
        // frame more or less but not two.
        EXPECT_NEAR(moved.x, c.direction.x * 1.0f, 0.05f);  // 2 units/s for 0.5 s
        EXPECT_NEAR(moved.z, c.direction.z * 1.0f, 0.05f);
        EXPECT_NEAR(moved.y, 0.0f, 1e-5f);
    }
    // Leaves no drift direction behind for whatever runs next in this process.
    ResetCloudFlags(false, false, false);
}

TEST(Clouds, TheGroupMaterialGoesToTheObjectAndItsActiveChildren) {
    ResetCloudFlags(false, false, false);
    // Both children start red, so a change to the white material shows in every channel.
    auto mesh = Json::array({{{"type", "MeshRenderer"}, {"color", {1, 0, 0}}}});
    auto engine = vt::test::StartScene(Scene(
        Json::array({Obj("group", Json::array({{{"type", "MeshRenderer"}}, {{"type", "CloudMother"}, {"rendererMaterials", "white"}}}),
                         {{"children", Json::array({Obj("puff", mesh), Obj("hidden", mesh, {{"active", false}})})}})}),
        Json::array({{{"id", "white"}, {"type", "Material"}, {"color", {0.9, 0.9, 1}}}})));
    // Two renderers are expected, the group's own and puff's. The inactive child isn't collected.
    auto* mother = engine->FindFirst<CloudMother>();
    EXPECT_EQ(mother->renderers.size(), 2u);
    auto* puff = engine->FindByName("puff")->Get<vt::MeshRenderer>();
    EXPECT_EQ(puff->material->id, "white");
    // The material's colour must reach the renderer's own colour too, not only its material
    // pointer.
    EXPECT_FLOAT_EQ(puff->color.r, 0.9f);
    vt::Object* hidden = engine->FindBySceneId("hidden");
    EXPECT_EQ(hidden->Get<vt::MeshRenderer>()->material, nullptr);
    // Green stays at the 0 of the original red; the white material would have made it 0.9.
    EXPECT_FLOAT_EQ(hidden->Get<vt::MeshRenderer>()->color.g, 0.0f);
}

TEST(BlueMaterial, CloudAlwaysAndColorChangeOnlyWhenAsked) {
    // Yellow has no blue in it, so a switch to blue can't be mistaken for the starting colour. It
    // has no alpha either, and the untouched object below shows that alpha then reads as 1.
    auto mesh = Json{{"type", "MeshRenderer"}, {"color", {1, 1, 0}}};
    auto engine = vt::test::StartScene(Scene(Json::array({
        Obj("cloud", Json::array({mesh, {{"type", "Cloud"}}})),
        Obj("asked", Json::array({mesh, {{"type", "ColorChange"}, {"changeMaterialColor", {{"changeColorMode", true}}}}})),
        Obj("notAsked", Json::array({mesh, {{"type", "ColorChange"}}})),
        Obj("ambient", Json::array({{{"type", "RenderManager"}}})),
    })));
    engine->RunFrame();
    auto colour = [&](const char* name) { return engine->FindByName(name)->Get<vt::MeshRenderer>()->color; };
    EXPECT_EQ(colour("cloud"), (vt::Color{0, 0, 1, 1}));
    EXPECT_EQ(colour("asked"), (vt::Color{0, 0, 1, 1}));
    EXPECT_EQ(colour("notAsked"), (vt::Color{1, 1, 0, 1}));
    // The scene gives RenderManager no colour. The channels are scaled by 255 to compare them as
    // whole byte values, alpha included.
    vt::Color ground = engine->renderSettings.ambientGround;
    EXPECT_NEAR(ground.r * 255, 192, 1e-3);
    EXPECT_NEAR(ground.g * 255, 124, 1e-3);
    EXPECT_NEAR(ground.b * 255, 124, 1e-3);
    EXPECT_NEAR(ground.a * 255, 50, 1e-3);
}

// The pick-up flag doesn't say which coin was touched. Whichever coin is ticked first acts on it
// and clears it, so with two coins in the scene a touch on B removes A.
TEST(Coins, OnePickUpRemovesExactlyTheFirstCoinTicked) {
    auto coin = Json::array({{{"type", "Coin"}, {"cointSpeedRotation", 3.0}}});
    auto engine = vt::test::StartScene(
        Scene(Json::array({Obj("coinA", coin, {{"tag", "coin"}}), Obj("coinB", coin, {{"tag", "coin"}})})));
    // With time stopped, a spin that depended on scaled time would stay at 0. Two frames at 3
    // degrees each must still give 6.
    engine->SetTimeScale(0);
    engine->RunFrame();
    engine->RunFrame();
    // spins per frame, whatever the time scale
    EXPECT_NEAR(engine->FindByName("coinB")->LocalEulerAngles().y, 6.0f, 1e-3f);
    Player::coinTouch = true;  // the character touched coin B
    engine->RunFrame();
    EXPECT_FALSE(Player::coinTouch) << "the first coin that sees the flag clears it";
    EXPECT_EQ(engine->FindByName("coinA"), nullptr) << "coin A was ticked first";
    EXPECT_NE(engine->FindByName("coinB"), nullptr);
    engine->RunFrame();
    EXPECT_NE(engine->FindByName("coinB"), nullptr) << "no second removal without a second pick-up";
    // The flag is static, so a failed check above could otherwise leave it set for a later test.
    Player::coinTouch = false;
}

TEST(Particles, SpinPerFrameAndFallPerSecond) {
    auto engine = vt::test::StartScene(Scene(Json::array(
        {Obj("piece", Json::array({{{"type", "Particle"}, {"speed", 4.0}}}), {{"position", {0, 10, 0}}})})));
    // The spin counts frames and the fall counts seconds: 30 frames turn the piece 30 * 4 = 120
    // degrees, while 0.5 s lowers it by 2, from 10 to 8.
    for (int i = 0; i < 30; ++i) engine->RunFrame(1.0 / 60.0);
    vt::Object* piece = engine->FindByName("piece");
    EXPECT_NEAR(piece->Position().y, 8.0f, 1e-3f);              // 4 units/s for 0.5 s
    EXPECT_NEAR(piece->LocalEulerAngles().z, 120.0f, 1e-2f);     // 4 degrees a frame
    // The height check is run by hand as an operation. The frame after it gives a removal time to
    // take effect, so the lookup would notice a piece removed too early.
    engine->RunOperation("Particle.LimitDown");
    engine->RunFrame();
    EXPECT_NE(engine->FindByName("piece"), nullptr) << "still above -100";
    // Exactly -100 already counts as reaching the limit.
    piece->SetPosition({0, -100, 0});
    engine->RunOperation("Particle.LimitDown");
    engine->RunFrame();
    EXPECT_EQ(engine->FindByName("piece"), nullptr);
}

TEST(WindowPopIn, ElementsScaleInOneAfterAnotherAndGroupsFadeToOpaque) {
    // The clip scales from 0 to 1 in 0.1 s, half the 0.2 s between two elements, so each one is
    // fully in before the next begins.
    Json assets = Json::array({{{"id", "pop"},
                                {"type", "AnimationClip"},
                                {"keys", Json::array({{{"time", 0}, {"value", {0, 0, 0}}}, {{"time", 0.1}, {"value", {1, 1, 1}}}})}}});
    Json children = Json::array();
    Json ids = Json::array();
    // The same ids feed both the fade list and the scale list. Animators start disabled, which
    // lets the test read the moment each is switched on.
    for (int i = 0; i < 5; ++i) {
        std::string id = "element" + std::to_string(i);
        ids.push_back(id);
        children.push_back(Obj(id, Json::array({{{"type", "UiRect"}},
                                                {{"type", "Animator"}, {"enabled", false}, {"clip", "pop"}},
                                                {{"type", "CanvasGroup"}, {"alpha", 0}}})));
    }
    auto engine = vt::test::StartScene(Scene(
        Json::array({Obj("window",
                         Json::array({{{"type", "UiRect"}},
                                      {{"type", "AllAnimationManager"},
                                       {"animationCanvasGroupUI", ids},
                                       {"transformScalesGameOverWIndow", ids},
                                       {"fadingSpeedValue", 0.05},
                                       {"scaleSpeedValue", 0.2}}}),
                         {{"children", children}})}),
        assets));
    auto element = [&](int i) { return engine->FindByName("element" + std::to_string(i)); };
    engine->RunFrame(0.01);
    EXPECT_TRUE(element(0)->Get<vt::Animator>()->enabled()) << "the first element starts at once";
    EXPECT_FALSE(element(1)->Get<vt::Animator>()->enabled());
    // Waiting elements must be at scale 0, or they would be seen at full size before their turn.
    for (int i = 1; i < 5; ++i) EXPECT_FLOAT_EQ(element(i)->localScale().x, 0.0f);
    // Holds the frame in which each animator was first seen enabled. Element 0 was checked after
    // frame 1, and 0 can mean "not yet" because the loop counts from 2.
    int enabledAt[5] = {1, 0, 0, 0, 0};
    // The last start is due near frame 1 + 4 * 20 = 81 and its clip ends about 10 frames later, so
    // 120 frames leave room to spare.
    for (int f = 2; f <= 120; ++f) {
        engine->RunFrame(0.01);
        for (int i = 1; i < 5; ++i)
            if (!enabledAt[i] && element(i)->Get<vt::Animator>()->enabled()) enabledAt[i] = f;
    }
    // 0.2 s in frames of 0.01 s is 20 frames, with one frame allowed for rounding. An element that
    // never started still holds 0 and fails here.
    for (int i = 1; i < 5; ++i) EXPECT_NEAR(enabledAt[i] - enabledAt[i - 1], 20, 1) << "element " << i;
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(element(i)->localScale().x, 1.0f, 1e-4f) << "element " << i << " is in";
        EXPECT_FLOAT_EQ(element(i)->Get<vt::CanvasGroup>()->alpha, 1.0f) << "opaque after the fifth step";
    }
}

TEST(FlyingObject, FliesToTheContinueCaptionAndGoesAtHeightSeven) {
    // Anchors from 0 to 1 with no extra size stretch the canvas over the whole screen; the caption
    // sits in the middle at nine tenths of its height.
    Json canvas = Obj("canvas", Json::array({{{"type", "UiRect"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}}}),
                      {{"children", Json::array({Obj("caption",
                                                     Json::array({{{"type", "UiRect"}, {"anchorMin", {0.5, 0.9}}, {"anchorMax", {0.5, 0.9}}},
                                                                  {{"type", "TextLabel"}, {"text", "x 3"}}}),
                                                     {{"tag", "continuetext"}})})}});
    auto engine = vt::test::StartScene(Scene(Json::array(
        {Obj("camera", Json::array({{{"type", "Camera"}}}), {{"position", {0, 11, -13}}, {"rotation", {35, 0, 0}}}), canvas,
         Obj("heart", Json::array({{{"type", "MeshRenderer"}}, {{"type", "ToSomeObject"}, {"speedObjectl", 12.0}}}),
             {{"position", {0, 1, 0}}})})));
    engine->RunFrame();
    vt::Object* heart = engine->FindByName("heart");
    ASSERT_NE(heart, nullptr);
    EXPECT_EQ(heart->Get<vt::MeshRenderer>()->sortingOrder, 20);
    // The start is taken after the first frame, so the step below measures a single frame of 0.1
    // s: 12 * 0.1 = 1.2 units.
    vt::Vec3 start = heart->Position();
    engine->RunFrame(0.1);
    vt::Vec3 step = heart->Position() - start;
    EXPECT_NEAR(glm::length(step), 1.2f, 1e-3f) << "speed times dt";
    EXPECT_GT(step.y, 0) << "toward the caption at the top of the screen";
    int frames = 0;
    // The heart is looked up afresh each turn because the earlier pointer is no longer valid once
    // it is removed. The count keeps a heart that never leaves from hanging the test: 200 turns of
    // 0.05 s are 10 s of flight.
    while (engine->FindByName("heart") && frames < 200) {
        engine->RunFrame(0.05);
        ++frames;
    }
    EXPECT_EQ(engine->FindByName("heart"), nullptr) << "removed itself";
    EXPECT_LT(frames, 200);
}

TEST(MusicKeepAlive, TheFirstObjectOfEachKindSurvivesReloadsAndNewcomersGo) {
    Json scene = Scene(Json::array({Obj("bgm1", Json::array({{{"type", "AudioSource"}, {"clip", "music"}, {"loop", true}}, {{"type", "Singleton"}}}), {{"tag", "bgm1"}}),
                                    Obj("bgm2", Json::array({{{"type", "AudioSource"}, {"clip", "music"}, {"loop", true}}, {{"type", "Singleton2"}}}), {{"tag", "bgm2"}})}),
                       Json::array({{{"id", "music"}, {"type", "AudioClip"}, {"tone", "music1"}, {"length", 10}}}));
    auto engine = vt::test::StartScene(scene);
    Singleton* first = Singleton::Instance();
    Singleton2* first2 = Singleton2::Instance();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first2, nullptr);
    first->object().Get<vt::AudioSource>()->Play();
    // The serial goes up with each Play, so an equal value later proves the music was not
    // restarted, which IsPlaying alone can't show.
    uint64_t serial = first->object().Get<vt::AudioSource>()->playSerial();
    // Each load brings another bgm1 and bgm2 beside the kept ones, and the frames after it let the
    // surplus objects go before they are counted.
    for (int load = 0; load < 2; ++load) {
        engine->LoadScene("test");
        engine->RunFrame();
        engine->RunFrame();
    }
    EXPECT_EQ(Singleton::Instance(), first) << "instance still refers to the first";
    EXPECT_EQ(Singleton2::Instance(), first2);
    EXPECT_EQ(engine->FindAllByTag("bgm1").size(), 1u) << "the newcomers were destroyed";
    EXPECT_EQ(engine->FindAllByTag("bgm2").size(), 1u);
    auto* music = first->object().Get<vt::AudioSource>();
    EXPECT_TRUE(music->IsPlaying()) << "the music plays on";
    EXPECT_EQ(music->playSerial(), serial) << "without a restart";
    // a process-wide instance outliving its engine counts as none
    engine.reset();
    // The pointers taken above refer to objects of the destroyed engine, so only the static
    // accessor may still be used.
    EXPECT_EQ(Singleton::Instance(), nullptr);
}

}  // namespace
