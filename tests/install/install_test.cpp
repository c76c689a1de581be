// The game installs like a desktop game: `cmake --install` into a temporary
// prefix gives an executable that plays from there with its own content (not
// the source tree's), the menu entry, the icon at every size and the manual
// page; the .deb holds them under /usr and depends on the library packages
// the executable needs; the manual names every option the game takes.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/support/run_game.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

// Runs a shell command; its output (stdout and stderr) and exit status.
std::string Shell(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int s = pclose(p);
    *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return out;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Width and height of a PNG, from its header.
std::pair<int, int> PngSize(const fs::path& path) {
    std::string b = ReadFile(path);
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be = [&](size_t at) {
        return (static_cast<unsigned char>(b[at]) << 24) | (static_cast<unsigned char>(b[at + 1]) << 16) |
               (static_cast<unsigned char>(b[at + 2]) << 8) | static_cast<unsigned char>(b[at + 3]);
    };
    return {static_cast<int>(be(16)), static_cast<int>(be(20))};
}

class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix_ = MakeTempDir("vantrel-prefix");
        int status = -1;
        std::string out = Shell(Quote(VANTREL_CMAKE) + " --install " + Quote(VANTREL_BUILD_DIR) + " --prefix " +
                                    Quote(prefix_),
                                &status);
        installed_ = status == 0;
        if (!installed_) ADD_FAILURE() << "cmake --install failed:\n" << out;
    }
    static void TearDownTestSuite() { fs::remove_all(prefix_); }

    // The installed game, run from a folder of its own with a fresh saved state.
    GameRun Play(const std::string& script, int frames) {
        std::string work = MakeTempDir("vantrel-installed-run");
        std::ofstream(work + "/script.txt") << script;
        int status = -1;
        GameRun run;
        run.errorOutput = Shell("cd " + Quote(work) + " && " + Quote(prefix_ + "/bin/vantrel") +
                                    " --headless --data-dir data --script script.txt --frames " +
                                    std::to_string(frames) + " --dump dump.json",
                                &status);
        run.exitCode = status;
        run.dumpText = ReadFile(work + "/dump.json");
        if (!run.dumpText.empty()) run.dump = nlohmann::json::parse(run.dumpText, nullptr, false);
        fs::remove_all(work);
        return run;
    }

    static inline std::string prefix_;
    static inline bool installed_ = false;
};

TEST_F(Installed, TheGamePlaysFromItsOwnContent) {
    ASSERT_TRUE(installed_);
    GameRun run = Play("0 set personalizedads str personalizedads\n2 click PlayButton\n40 press\n", 240);
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_EQ(run.dump["manager"]["homeMenuManager"], "Gameplay");
    EXPECT_EQ(run.dump["manager"]["cameraMovement"]["startPressed"], true);
    EXPECT_EQ(run.dump["manager"]["logic"]["moveCondition"], true) << "the run started";

    // A broken scene file in the installed content stops the installed game
    // and is named: it reads its own content, not the source tree's.
    fs::path bogus = fs::path(prefix_) / "share/vantrel/scene/zz_bogus.json";
    std::ofstream(bogus) << R"({"objects": [{"id": "bogus", "components": [{"type": "NoSuchBehaviour"}]}]})";
    GameRun broken = Play("", 2);
    fs::remove(bogus);
    EXPECT_EQ(broken.exitCode, 2);
    EXPECT_NE(broken.errorOutput.find("zz_bogus.json"), std::string::npos) << broken.errorOutput;
    EXPECT_NE(broken.errorOutput.find("NoSuchBehaviour"), std::string::npos) << broken.errorOutput;
}

TEST_F(Installed, TheMenuEntryIconAndManualAreInTheirPlaces) {
    ASSERT_TRUE(installed_);
    fs::path share = fs::path(prefix_) / "share";
    std::string entry = ReadFile(share / "applications/vantrel.desktop");
    EXPECT_NE(entry.find("\nExec=vantrel\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=vantrel\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nCategories=Game;ArcadeGame;\n"), std::string::npos) << entry;
    int status = -1;
    std::string valid = Shell("desktop-file-validate " + Quote((share / "applications/vantrel.desktop").string()), &status);
    EXPECT_EQ(status, 0) << valid;
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        std::string s = std::to_string(size);
        fs::path icon = share / "icons/hicolor" / (s + "x" + s) / "apps/vantrel.png";
        EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
    }
    std::string manual = Shell("gzip -dc " + Quote((share / "man/man6/vantrel.6.gz").string()), &status);
    EXPECT_EQ(status, 0) << manual;
    EXPECT_NE(manual.find(".TH VANTREL 6"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(share / "vantrel/settings.json"));
    EXPECT_TRUE(fs::is_regular_file(share / "vantrel/levels/w1_level01.json"));
}

// Every option --help lists is in the manual page.
TEST(Manual, NamesEveryOptionTheGameTakes) {
    int status = -1;
    std::string help = Shell(Quote(VANTREL_BINARY) + " --help", &status);
    ASSERT_EQ(status, 0) << help;
    std::string manual = ReadFile(fs::path(VANTREL_SOURCE_DIR) / "packaging/vantrel.6");
    std::regex option("(^|\\s)--([a-z][a-z-]*)");
    int seen = 0;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[2];
        std::string roff = "\\-\\-" + std::regex_replace(name, std::regex("-"), "\\-");
        EXPECT_NE(manual.find(roff), std::string::npos) << "the manual page does not mention --" << name;
        ++seen;
    }
    EXPECT_GT(seen, 10) << help;
}

// The .deb: under /usr, with the library packages the executable is linked
// against (found by dpkg-shlibdeps) and those it opens at run time.
TEST(DebianPackage, HoldsTheGameAndDependsOnItsLibraries) {
    std::string out = MakeTempDir("vantrel-deb");
    int status = -1;
    std::string log = Shell(Quote(VANTREL_CPACK) + " --config " + Quote(std::string(VANTREL_BUILD_DIR) + "/CPackConfig.cmake") +
                                " -G DEB -B " + Quote(out),
                            &status);
    ASSERT_EQ(status, 0) << log;
    std::string deb;
    for (const auto& f : fs::directory_iterator(out))
        if (f.path().extension() == ".deb") deb = f.path().string();
    ASSERT_FALSE(deb.empty()) << log;
    std::string depends = Shell("dpkg-deb -f " + Quote(deb) + " Depends", &status);
    ASSERT_EQ(status, 0) << depends;
    for (const char* p : {"libsdl2-2.0-0", "libsdl2-mixer-2.0-0", "libsdl2-ttf-2.0-0", "libepoxy0", "libbullet",
                          "libsqlite3-0", "libcurl4", "libgl1", "libegl1", "fonts-dejavu-core", "libc6"})
        EXPECT_NE(depends.find(p), std::string::npos) << p << " in " << depends;
    EXPECT_EQ(depends.find("-dev"), std::string::npos) << "no development package at run time: " << depends;
    std::string files = Shell("dpkg-deb -c " + Quote(deb), &status);
    for (const char* f : {"./usr/bin/vantrel", "./usr/bin/vantrel-media", "./usr/share/vantrel/settings.json", "./usr/share/vantrel/scene/main.json",
                          "./usr/share/applications/vantrel.desktop", "./usr/share/icons/hicolor/256x256/apps/vantrel.png",
                          "./usr/share/man/man6/vantrel.6.gz"})
        EXPECT_NE(files.find(f), std::string::npos) << f;
    fs::remove_all(out);
}

}  // namespace
}  // namespace vt::test
