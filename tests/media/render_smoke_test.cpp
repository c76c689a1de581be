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

#include "tests/support/run_game.h"

namespace fs = std::filesystem;

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    bool ok() const { return width > 0; }
    const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

Picture Load(const std::string& path) {
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &n, 4);
    if (!data) return {};
    p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
    stbi_image_free(data);
    return p;
}

struct Stats {
    double mean = 0, deviation = 0;
    size_t colours = 0;
};

Stats Measure(const Picture& p, int y0 = 0, int y1 = -1) {
    if (y1 < 0) y1 = p.height;
    Stats s;
    std::set<int> colours;
    double sum = 0, sq = 0;
    size_t n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* c = p.At(x, y);
            double l = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
            sum += l;
            sq += l * l;
            ++n;
            colours.insert((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
        }
    s.mean = sum / static_cast<double>(n);
    s.deviation = std::sqrt(std::max(0.0, sq / static_cast<double>(n) - s.mean * s.mean));
    s.colours = colours.size();
    return s;
}

// Mean absolute difference per channel over rows [y0, y1).
double Difference(const Picture& a, const Picture& b, int y0 = 0, int y1 = -1) {
    if (y1 < 0) y1 = a.height;
    double sum = 0;
    size_t n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int k = 0; k < 3; ++k) {
                sum += std::abs(static_cast<int>(a.At(x, y)[k]) - static_cast<int>(b.At(x, y)[k]));
                ++n;
            }
    return sum / static_cast<double>(n);
}

// Mesa's software rasteriser keeps a few allocations of its JIT code to the
// end of the process, which LeakSanitizer (in sanitised builds) reports
// without a usable stack; the renderer's child process runs without leak
// checking, every other test keeps it.
int Shell(const std::string& command) {
    std::string env = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ";
    return std::system((env + command).c_str());
}

void ExpectNotBlank(const Picture& p, const std::string& what) {
    ASSERT_TRUE(p.ok()) << what << " was not written";
    EXPECT_EQ(p.width, 540) << what;
    EXPECT_EQ(p.height, 960) << what;
    Stats s = Measure(p);
    EXPECT_GT(s.deviation, 12.0) << what << " is nearly uniform";
    EXPECT_GT(s.colours, 40u) << what << " has too few colours to be a drawn scene";
}

TEST(RenderSmoke, ScreenshotOfAFixtureSceneShowsItsParts) {
    std::string dir = vt::test::MakeTempDir("vantrel-shot");
    std::string png = dir + "/fixture.png";
    int rc = Shell(std::string(VANTREL_BINARY) + " --screenshot " + png + " --frames 40 --data-dir " + dir +
                 " --content " VANTREL_TEST_FIXTURES "/media_scene 2>" + dir + "/err.txt");
    ASSERT_EQ(rc, 0);
    Picture p = Load(png);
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
    // the score pop of the slow motion: bright yellow text above the character
    auto yellow = [](const Picture& p) {
        size_t n = 0;
        for (int y = 60; y < 200; ++y)
            for (int x = 0; x < p.width; ++x) {
                const unsigned char* c = p.At(x, y);
                n += c[0] > 200 && c[1] > 180 && c[2] < 120;
            }
        return n;
    };
    EXPECT_GT(yellow(slow), yellow(run) + 1000) << "no score pop in the slow motion shot";
}

}  // namespace
