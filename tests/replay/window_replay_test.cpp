// A run played in a window, recorded with --record, replays headless to the
// same dump and events: the mouse, the keys and a pad's buttons pushed into
// SDL's queue of an off-screen window, frames of uneven length (one longer
// than the engine's cap), focus changes, the back key and the window's close.
// This folder is its own test executable: the window's game runs in a
// process whose shared run-time flags no other test has touched.

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "apps/vantrel/back_key.h"
#include "engine/media/window.h"
#include "engine/media/windowed_game.h"
#include "engine/ui_layout.h"
#include "platform/services.h"
#include "tests/support/driver_allocations.h"
#include "tests/support/run_game.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using media::Window;
using media::WindowedGame;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class RecordedWindow {
public:
    explicit RecordedWindow(const std::string& dir) {
        {
            test::DriverAllocations driver;  // Mesa keeps a few allocations of the GL context to the process's end
            window = std::make_unique<Window>(Window::Options{540, 960, true, "test"});
        }
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        options.dataDir = dir + "/window-data";
        options.recordPath = dir + "/run.txt";
        options.dumpPath = dir + "/window-dump.json";
        options.eventsPath = dir + "/window-events.jsonl";
        options.seed = 90210;
        // as the executable sets up a recorded window: its clock moves with its frames
        platform::ConfigurePlatformForRun(VANTREL_CONTENT_DIR, options.dataDir, {"headless.clock=2031-07-01T08:00:00Z"},
                                          false, true);
        options.recordSettings = platform::CurrentSettings().AsOverrides();
        game = WindowedGame::Start(options, *window, GameBackKey);
    }

    // Frames of uneven length, as a window's are: one of them longer than
    // the engine's 1/3 s cap.
    void Turns(int n) {
        static const double kLengths[] = {0.0167, 0.0171, 0.0158, 0.0333, 0.0166, 0.5, 0.0004, 0.0212};
        for (int i = 0; i < n && !game->engine().quitRequested(); ++i)
            game->Turn(kLengths[turn_++ % (sizeof kLengths / sizeof kLengths[0])]);
    }
    // Window pixel at the centre of a control.
    std::pair<int, int> At(const std::string& control) {
        Engine& e = game->engine();
        Vec2 size(e.renderSettings.screenWidth, e.renderSettings.screenHeight);
        Vec2 c = CanvasToWindow(LayoutRect(*e.FindByName(control), CanvasSize(size)).Center(), size);
        return {static_cast<int>(c.x), static_cast<int>(c.y)};
    }
    void Mouse(Uint32 type, std::pair<int, int> at) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = at.first;
        e.button.y = at.second;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    void Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.state = SDL_PRESSED;
        SDL_PushEvent(&e);
    }
    void Pad(SDL_GameControllerButton button) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = static_cast<Uint8>(button);
        SDL_PushEvent(&e);
    }
    void WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }

    RunnerOptions options;
    std::unique_ptr<Window> window;
    std::unique_ptr<WindowedGame> game;

private:
    int turn_ = 0;
};

TEST(WindowRecording, ReplaysHeadlessToTheSameDumpAndEvents) {
    std::string dir = test::MakeTempDir("vantrel-record");
    std::string script;
    {
        RecordedWindow w(dir);
        ASSERT_TRUE(w.game);
        w.Turns(10);
        // the consent pop-up of a first start, accepted with the mouse held for a while
        w.Mouse(SDL_MOUSEBUTTONDOWN, w.At("ConsentAcceptButton"));
        w.Turns(3);
        w.Mouse(SDL_MOUSEBUTTONUP, w.At("ConsentAcceptButton"));
        w.Turns(5);
        // a press on a control let go elsewhere runs nothing
        w.Mouse(SDL_MOUSEBUTTONDOWN, w.At("CreditsButton"));
        w.Turns(1);
        w.Mouse(SDL_MOUSEBUTTONUP, {20, 20});
        w.Turns(5);
        w.Pad(SDL_CONTROLLER_BUTTON_START);  // Play, the home screen's main control
        w.Turns(60);
        w.Key(SDLK_SPACE);  // the run starts
        w.Turns(200);
        w.WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        w.Turns(4);
        w.WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        w.Turns(120);
        w.Mouse(SDL_MOUSEBUTTONDOWN, {270, 700});
        w.Turns(1);
        w.Mouse(SDL_MOUSEBUTTONUP, {270, 700});
        w.Turns(100);
        w.Key(SDLK_ESCAPE);  // back to the home screen, by the back-to-home button where it is shown
        w.Turns(30);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        w.Turns(5);
        EXPECT_TRUE(w.game->engine().quitRequested());
        EXPECT_EQ(w.game->Finish(), 0);
        script = ReadFile(w.options.recordPath);
    }
    for (const char* kind : {" seed 90210\n", " setting headless.clock=2031-07-01T08:00:00Z\n", " dt 0.0171\n",
                             " dt 0.5\n", " down ConsentAcceptButton\n", " up ConsentAcceptButton\n",
                             " up-away CreditsButton\n", " click PlayButton\n", " press\n", " focus-lost\n",
                             " quit\n"})
        EXPECT_NE(script.find(kind), std::string::npos) << "the recording has '" << kind << "':\n" << script;

    EXPECT_TRUE(script.find(" op Manager.HomeButtonManagerInPlayScreen\n") != std::string::npos ||
                script.find(" click ButtonToHome\n") != std::string::npos)
        << script;

    test::GameRun replay = test::RunGame(script, {.frames = 100000, .seed = std::nullopt});
    ASSERT_EQ(replay.exitCode, 0) << replay.errorOutput;
    std::string dump = ReadFile(dir + "/window-dump.json");
    std::string events = ReadFile(dir + "/window-events.jsonl");
    ASSERT_FALSE(dump.empty());
    EXPECT_TRUE(replay.dumpText == dump) << "the dumps differ: " << dir;
    EXPECT_TRUE(replay.eventsText == events) << "the events differ: " << dir;
    // the run did reach play: the replay is of something
    EXPECT_NE(events.find("\"reason\""), std::string::npos);
    EXPECT_GE(replay.dump["sceneLoads"].get<int>(), 2);
    if (!::testing::Test::HasFailure()) {
        fs::remove_all(dir);
        fs::remove_all(replay.dataDir);
    }
}

}  // namespace
}  // namespace vt
