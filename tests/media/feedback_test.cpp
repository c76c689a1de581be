// What a fatal hit does to the screen: the sparks burst and the impact plays
// in the frame the run is lost; the shake moves only the picture (never the
// camera node, never a dumped value) and is gone with camera shake off or
// motion reduced; slow motion tints the picture.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/camera.h"
#include "engine/camera_view.h"
#include "engine/effects.h"
#include "engine/engine.h"
#include "engine/media/feedback.h"
#include "game/manager.h"
#include "game/saved_keys.h"
#include "tests/media/pictures.h"
#include "tests/support/run_game.h"

namespace {

// Shared by the runs inside this process and the scripts for the game binary, so both press at the
// same frame.
constexpr int kPressFrame = 40;

// The game's content with a block across the road ahead of the start, so
// that every run ends on it, whatever the levels' designs.
const std::string& BlockedContent() {
    // Built on the first call and reused for the rest of the process. The block goes into a copy,
    // so the content directory itself is not changed.
    static const std::string dir = [] {
        std::string d = vt::test::MakeTempDir("vantrel-blocked") + "/content";
        std::filesystem::copy(VANTREL_CONTENT_DIR, d, std::filesystem::copy_options::recursive);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before anything reads the directory.
        std::ofstream(d + "/scene/zz_block_in_the_road.json")
            << R"({"objects": [{"id": "road_block", "name": "RoadBlock", "tag": "obstacle", "position": [0, 0.75, 12],
                  "scale": [6, 1.5, 0.5], "components": [{"type": "MeshRenderer", "shape": "Box"},
                  {"type": "ContactVolume"}, {"type": "Obstacle"}]}]})";
        return d;
    }();
    return dir;
}

// The script form of what OpenLevel2 sets by calls: the same three markers and level, applied at
// frame 0 of a child process, plus the world.
const char* kOpenLevel =
    "0 set personalizedads str personalizedads\n0 set homescreen str homescreen\n"
    "0 set gameplaystart str gameplaystart\n0 set level int 1\n0 set world str world1\n";

// The markers and the level are stored before Start, so that the scene comes up with them already
// in place.
std::unique_ptr<vt::Engine> OpenLevel2() {
    auto e = std::make_unique<vt::Engine>();
    keys::SetMarker(keys::kHomeScreen);
    keys::SetMarker(keys::kGameplayStart);
    keys::SetMarker(keys::kPersonalizedAds);
    e->store().SetInt(keys::kLevel, 1);
    e->UseContent(vt::Content::Read(BlockedContent()));
    e->Start();
    return e;
}

// Searching by type alone is not enough, since the name has to pick out one system. Returns null
// when there is no match, which callers must check.
vt::ParticleSystem* Named(vt::Engine& e, const std::string& name) {
    for (vt::ParticleSystem* p : e.FindAll<vt::ParticleSystem>())
        if (p->object().name == name) return p;
    return nullptr;
}

// Runs until the run is lost (at most 20 s); returns the frame or -1.
int RunToTheHit(vt::Engine& e) {
    for (int f = 1; f <= 1200; ++f) {
        // Posted before RunFrame, so that the press is there for this same frame.
        if (f == kPressFrame) e.Post({vt::PlatformEvent::Kind::PrimaryPress});
        e.RunFrame(1.0 / 60.0);
        // The flag is static rather than part of the engine passed in. Returning at once leaves
        // the clock at the frame of the hit, which the tests rely on when they compare times or
        // read the shake.
        if (Manager::Logic::gameOverGlobal) return f;
    }
    return -1;
}

TEST(HitFeedback, TheBurstAndTheImpactPlayInTheFrameTheRunIsLost) {
    auto e = OpenLevel2();
    vt::ParticleSystem* sparks = Named(*e, "HitSparks");
    vt::ImpactEffect* impact = e->FindFirst<vt::ImpactEffect>();
    ASSERT_NE(sparks, nullptr);
    ASSERT_NE(impact, nullptr);
    // A negative time stands for not having played yet.
    EXPECT_LT(sparks->playedAt, 0) << "nothing bursts at the start";
    ASSERT_GT(RunToTheHit(*e), 0) << "the run should end on the block";
    EXPECT_DOUBLE_EQ(sparks->playedAt, e->time().realTime);
    EXPECT_DOUBLE_EQ(impact->playedAt, e->time().realTime);
    // once: later frames of the death do not play it again
    double at = sparks->playedAt;
    for (int i = 0; i < 30; ++i) e->RunFrame(1.0 / 60.0);
    EXPECT_DOUBLE_EQ(sparks->playedAt, at);
}

TEST(HitFeedback, TheShakeFollowsTheComfortSettingsAndFades) {
    auto e = OpenLevel2();
    ASSERT_GT(RunToTheHit(*e), 0);
    vt::CameraView view = vt::MakeCameraView(*vt::ActiveCamera(*e), 540.0f / 960.0f);
    struct Case {
        bool shake, reduced, moves;
    };
    // No frame runs between the cases, so the shake is at the same moment in each and only the
    // settings differ. The last case shows that reduced motion wins even with camera shake on.
    for (Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        e->renderSettings.comfort.cameraShake = c.shake;
        e->renderSettings.comfort.reducedMotion = c.reduced;
        float offset = glm::length(vt::media::ShakeOffset(*e, view));
        if (c.moves)
            EXPECT_GT(offset, 0.01f);
        else
            EXPECT_EQ(offset, 0.0f) << "shake " << c.shake << ", reduced motion " << c.reduced;
    }
    // Back to the defaults first: with reduced motion still set from the last case, the zero below
    // would prove nothing about fading.
    e->renderSettings.comfort = {};
    for (int i = 0; i < 60; ++i) e->RunFrame(1.0 / 60.0);
    EXPECT_EQ(glm::length(vt::media::ShakeOffset(*e, view)), 0.0f) << "a second later the shake is over";
}

TEST(HitFeedback, FlashingReducedShowsNoFlash) {
    auto e = OpenLevel2();
    ASSERT_GT(RunToTheHit(*e), 0);
    EXPECT_GT(vt::media::FlashColor(*e).a, 0.3f);
    // No frame passes between the two readings, so the drop to zero comes from the setting and not
    // from the flash fading.
    e->renderSettings.comfort.reducedFlashing = true;
    EXPECT_EQ(vt::media::FlashColor(*e).a, 0.0f);
}

TEST(SlowMotionLook, EasesInWhileTimeRunsSlowAndOutAfter) {
    auto e = OpenLevel2();
    vt::media::SlowMotionLook look;
    look.Update(*e);
    EXPECT_EQ(look.amount(), 0.0f);
    e->time().timeScale = 0.1;
    float last = 0;
    for (int i = 0; i < 20; ++i) {
        e->RunFrame(1.0 / 60.0);
        // Set again after the frame so that Update sees 0.1 whatever the frame did to the time
        // scale.
        e->time().timeScale = 0.1;
        float now = look.Update(*e);
        EXPECT_GE(now, last);
        last = now;
    }
    // Exact equality: within these 20 frames, a third of a second, the amount must reach its end
    // value and not just approach it. The way back to 0 below is held to the same rule.
    EXPECT_EQ(last, 1.0f);
    e->time().timeScale = 1;
    for (int i = 0; i < 20; ++i) {
        e->RunFrame(1.0 / 60.0);
        look.Update(*e);
    }
    EXPECT_EQ(look.amount(), 0.0f);
}

// The picture just after the hit, and the dump, for a comfort setting.
struct Shot {
    vt::test::Picture picture;
    std::string dump;
};

// Written again for each shot with the same text, and closed before the path is returned, so the
// child process finds a finished file.
std::string ScriptFile(const std::string& dir) {
    std::string script = dir + "/script.txt";
    std::ofstream(script) << kOpenLevel << kPressFrame << " press\n";
    return script;
}

// The frame in which the run on the blocked road is lost.
int HitFrame() {
    auto run = vt::test::RunGame(std::string(kOpenLevel) + std::to_string(kPressFrame) + " press\n",
                                 {.frames = 900, .contentDir = BlockedContent()});
    nlohmann::json death = run.FirstEvent("death");
    EXPECT_FALSE(death.is_null()) << "the run did not end on the block";
    // EXPECT does not stop the function, and ASSERT cannot be used in one that returns a value.
    // The fallback of 300 keeps a missing event from being indexed; the test has already failed by
    // then.
    return death.is_null() ? 300 : death["frame"].get<int>();
}

// Each name gets its own data directory, so nothing saved by one shot carries over into the next.
// The settings go in as extra command line arguments and may be empty.
Shot ShootTheHit(const std::string& dir, int frame, const std::string& name, const std::string& settings) {
    std::string png = dir + "/" + name + ".png", dump = dir + "/" + name + ".json";
    int rc = vt::test::Shell(std::string(VANTREL_BINARY) + " --screenshot " + png + " --frames " +
                             std::to_string(frame) + " --content " + BlockedContent() + " --data-dir " + dir + "/" +
                             name + " --script " + ScriptFile(dir) + " --dump " + dump + " " + settings + " 2>" + dir +
                             "/err.txt");
    EXPECT_EQ(rc, 0);
    std::ifstream in(dump);
    std::stringstream text;
    text << in.rdbuf();
    return {vt::test::Load(png), text.str()};
}

TEST(HitFeedback, TheShakeMovesThePictureAndNothingElse) {
    std::string dir = vt::test::MakeTempDir("vantrel-shake");
    // The frame comes from a separate run, which works only because the same script and content
    // lose the run at the same frame each time.
    int frame = HitFrame() + 4;  // the shake at its strongest
    Shot on = ShootTheHit(dir, frame, "on", "");
    Shot off = ShootTheHit(dir, frame, "off", "--setting comfort.cameraShake=false");
    Shot calm = ShootTheHit(dir, frame, "calm", "--setting comfort.reducedMotion=true");
    ASSERT_TRUE(on.picture.ok() && off.picture.ok() && calm.picture.ok());
    EXPECT_FALSE(on.dump.empty());
    // The dumps are compared as whole texts, so any game value that the shake touched would show
    // up here.
    EXPECT_EQ(on.dump, off.dump) << "the shake changed the game";
    EXPECT_EQ(on.dump, calm.dump);
    EXPECT_GT(vt::test::Difference(on.picture, off.picture), 1.0) << "the shake did not move the picture";
    // Exactly zero, which also shows that two runs draw the same picture; the difference found
    // above can then only come from the shake.
    EXPECT_EQ(vt::test::Difference(off.picture, calm.picture), 0.0) << "reduced motion still shakes";
}

}  // namespace
