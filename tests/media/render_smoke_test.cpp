// Off-screen rendering of the real binary: screenshots are not blank and
// differ where the game's screens differ (pixel statistics, no golden images).

#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/media/pictures.h"
#include "tests/support/run_game.h"

namespace fs = std::filesystem;

namespace {

using vt::test::Difference;
using vt::test::Load;
using vt::test::Measure;
using vt::test::Picture;
using vt::test::Shell;
using vt::test::Stats;

void ExpectNotBlank(const Picture& p, const std::string& what) {
    ASSERT_TRUE(p.ok()) << what << " was not written";
    EXPECT_EQ(p.width, 540) << what;
    EXPECT_EQ(p.height, 960) << what;
    Stats s = Measure(p);
    EXPECT_GT(s.deviation, 12.0) << what << " is nearly uniform";
    EXPECT_GT(s.colours, 40u) << what << " has too few colours to be a drawn scene";
}

// The screenshot of a fixture content folder after some frames; an empty
// picture when the run failed.
Picture ShotOfFixture(const std::string& fixture, int frames) {
    std::string dir = vt::test::MakeTempDir("vantrel-shot");
    std::string png = dir + "/shot.png";
    int rc = Shell(std::string(VANTREL_BINARY) + " --screenshot " + png + " --frames " + std::to_string(frames) +
                   " --data-dir " + dir + " --content " VANTREL_TEST_FIXTURES "/" + fixture + " 2>" + dir + "/err.txt");
    EXPECT_EQ(rc, 0) << fixture;
    return rc == 0 ? Load(png) : Picture{};
}

TEST(RenderSmoke, ScreenshotOfAFixtureSceneShowsItsParts) {
    Picture p = ShotOfFixture("media_scene", 40);
    ExpectNotBlank(p, "the fixture screenshot");
    if (!p.ok()) return;
    // the round green play button at the bottom centre (canvas y 400 -> pixel row 760)
    const unsigned char* button = p.At(270 - 60, 760);
    EXPECT_GT(button[1], 150);
    EXPECT_LT(button[0], 100);
    // the dark rounded title panel at the top, with light text inside it
    const unsigned char* panel = p.At(40, 80);
    EXPECT_LT(panel[0] + panel[1] + panel[2], 150);
    Stats title = Measure(p, 40, 120);
    EXPECT_GT(title.deviation, 20.0) << "the title text is drawn";
    // a red obstacle to the right of the road's centre, in front of the camera
    bool red = false;
    for (int y = 300; y < 700 && !red; ++y)
        for (int x = 280; x < 540 && !red; ++x) {
            const unsigned char* c = p.At(x, y);
            red = c[0] > 150 && c[1] < 80 && c[2] < 80;
        }
    EXPECT_TRUE(red) << "the red box at x = +1.5 shows right of centre";
}

TEST(RenderSmoke, OffScreenDemoShowsHomeRunSlowMotionAndFinish) {
    std::string dir = vt::test::MakeTempDir("vantrel-demo-test");
    // the game's content with one block beside the road, so that the run
    // passes near an obstacle and slows down whatever the level's design; far
    // enough out that the shot comes before the first side shot turns the camera
    std::string content = dir + "/content";
    fs::copy(VANTREL_CONTENT_DIR, content, fs::copy_options::recursive);
    std::ofstream(content + "/scene/zz_block_beside_the_road.json")
        << R"({"objects": [{"id": "smoke_block", "name": "SmokeBlock", "tag": "obstacle", "position": [6.4, 0.5, 30],
              "components": [{"type": "MeshRenderer", "shape": "Box", "color": [0.9, 0.2, 0.2]}, {"type": "Obstacle"}]}]})";
    std::string out = dir + "/out.txt";
    int rc = Shell("env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR=" + dir + " " VANTREL_BINARY " --content " + content + " >" +
                   out + " 2>&1");
    ASSERT_EQ(rc, 0);
    std::string folder;
    for (auto& e : fs::directory_iterator(dir))
        if (e.is_directory() && e.path().filename().string().rfind("vantrel-demo-", 0) == 0) folder = e.path().string();
    ASSERT_FALSE(folder.empty()) << "the demo names no folder";
    Picture home = Load(folder + "/home.png");
    Picture run = Load(folder + "/run.png");
    Picture slow = Load(folder + "/slowmo.png");
    Picture finish = Load(folder + "/finish.png");
    ExpectNotBlank(home, "home.png");
    ExpectNotBlank(run, "run.png");
    ExpectNotBlank(slow, "slowmo.png");
    ExpectNotBlank(finish, "finish.png");
    if (!home.ok() || !run.ok() || !slow.ok() || !finish.ok()) return;
    // the home screen's logo and the play screen's panels sit in the upper part
    EXPECT_GT(Difference(home, run, 0, 400), 8.0) << "home screen and run look alike";
    EXPECT_GT(Difference(run, finish), 8.0) << "run and finish look alike";
    EXPECT_GT(Difference(run, slow), 4.0) << "the slow motion shot is the run shot again";
    // the score pop of the slow motion: the pops' bright yellow where the run
    // shot has none (the camera keeps the character at one place on the
    // screen, so its shirt and the total cancel out)
    auto yellow = [](const Picture& p, int x, int y) {
        const unsigned char* c = p.At(x, y);
        return c[0] > 235 && c[1] > 215 && c[2] < 110;
    };
    size_t popPixels = 0;
    for (int y = 0; y < slow.height && y < run.height; ++y)
        for (int x = 0; x < slow.width && x < run.width; ++x) popPixels += yellow(slow, x, y) && !yellow(run, x, y);
    EXPECT_GT(popPixels, 100u) << "no score pop in the slow motion shot";
}

}  // namespace

namespace {

// The ink (bright pixels) of the last line of text within rows [y0, y1):
// its leftmost and rightmost columns.
std::pair<int, int> LastLineInk(const Picture& p, int y0, int y1) {
    std::vector<bool> inked(p.height, false);
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < p.width && !inked[y]; ++x) inked[y] = p.At(x, y)[0] > 128;
    int end = y1;
    while (end > y0 && !inked[end - 1]) --end;
    int start = end;
    while (start > y0 && inked[start - 1]) --start;
    int left = p.width, right = -1;
    for (int y = start; y < end; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, y)[0] > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

}  // namespace

TEST(RenderSmoke, WrappedTextLinesFollowTheLabelsAlignment) {
    // three labels of a long line over a short one: centred, left, right
    Picture p = ShotOfFixture("wrapped_text", 3);
    ASSERT_TRUE(p.ok());
    // each label's box is 400 canvas units (200 pixels) tall about its anchor
    auto [cl, cr] = LastLineInk(p, 240 - 100, 240 + 100);
    auto [ll, lr] = LastLineInk(p, 480 - 100, 480 + 100);
    auto [rl, rr] = LastLineInk(p, 720 - 100, 720 + 100);
    ASSERT_LT(cl, cr);
    EXPECT_NEAR((cl + cr) / 2.0, 270, 8) << "the short line of a centred label sits in the middle";
    EXPECT_LT(cr - cl, 100) << "only the short line was measured";
    EXPECT_LT(ll, 60) << "a left label's short line starts at the box's left";
    EXPECT_GT(rr, 480) << "a right label's short line ends at the box's right";
}

TEST(RenderSmoke, AShadowFallsOnAPieceOfFloorAwayFromItsCaster) {
    // Seen from straight above: a box floats 5 units over the first piece of
    // a floor cut in two, and the sun, 45 degrees up, throws its shadow 5
    // units on, onto the second piece (world z 0 to 2, pixel rows ~395-480;
    // one unit is ~41.6 pixels).
    Picture p = ShotOfFixture("shadow_reach", 3);
    ASSERT_TRUE(p.ok());
    auto luma = [&](int x, int y) {
        const unsigned char* c = p.At(x, y);
        return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
    };
    double shade = luma(270, 438), lit = luma(395, 438), litBeside = luma(145, 438);
    EXPECT_LT(shade, 0.8 * lit) << "the shadow on the far piece";
    EXPECT_LT(shade, 0.8 * litBeside);
    EXPECT_NEAR(lit, litBeside, 3.0) << "the floor on either side of the shadow is lit alike";
    // the piece under the box is lit where no shadow falls
    EXPECT_NEAR(luma(270, 800), lit, 6.0);
}
