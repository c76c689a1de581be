// The windowed game loop, off-screen screenshots and the off-screen demo.

#include "engine/media/media_main.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "engine/demo_moment.h"
#include "engine/media/audio_player.h"
#include "engine/media/png_writer.h"
#include "engine/media/renderer.h"
#include "engine/media/window.h"

namespace vt::media {

namespace fs = std::filesystem;

namespace {

// A variable that is set but empty counts as unset, so DISPLAY="" sends RunWindowed to the
// off-screen demo.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Renderer::Update takes its aspect ratio from these settings while Draw is handed the size
// directly, so both must come from the same drawable size.
void SetScreenSize(Engine& engine, Vec2 size) {
    engine.renderSettings.screenWidth = static_cast<int>(size.x);
    engine.renderSettings.screenHeight = static_cast<int>(size.y);
}

// A public field of the first live behaviour of a class, as the dump writes it.
Json BehaviourField(const Engine& engine, const std::string& className, const std::string& field) {
    // An unknown class, an unknown field and a class with no component present all give a null
    // Json, so callers test the type before reading a value.
    const ClassInfo* info = ClassRegistry::Get().Find(className);
    if (!info) return {};
    const FieldInfo* f = info->FindField(field);
    if (!f) return {};
    for (Object* root : engine.roots()) {
        std::vector<Component*> all;
        root->GetAllInChildren<Component>(all, true);
        // Classes are compared by the address of their ClassInfo: a component registered under
        // another class, a subclass included, is passed over.
        for (Component* c : all)
            if (&c->classInfo() == info) return f->dump(info->self(c));
    }
    return {};
}

// Reads back what the last Draw left in the framebuffer, so call it after Draw and before a buffer
// swap.
bool SaveFrame(Renderer& renderer, Vec2 size, const std::string& path) {
    auto w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    if (!WritePng(path, w, h, renderer.ReadPixels(w, h))) {
        std::cerr << "vantrel: cannot write " << path << "\n";
        return false;
    }
    return true;
}

std::string MakeDemoFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vantrel-demo-XXXXXX";
    // mkdtemp overwrites the XXXXXX in place and needs a writable, null-terminated buffer. The
    // empty string returned on failure is what RunOffscreenDemo checks for.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return {};
    return buf.data();
}

// An off-screen window of the options' size with its renderer; false, with
// the reason printed, when the GL driver cannot make one.
bool OpenOffscreen(const RunnerOptions& options, std::unique_ptr<Window>& window, std::unique_ptr<Renderer>& renderer) {
    try {
        // The window comes first because the Renderer constructor already makes GL calls and needs
        // a context.
        window = std::make_unique<Window>(Window::Options{options.windowWidth, options.windowHeight, true, "Vantrel"});
        renderer = std::make_unique<Renderer>();
    } catch (const std::exception& e) {
        std::cerr << "vantrel: cannot render off-screen: " << e.what() << "\n";
        return false;
    }
    return true;
}

}  // namespace

int RunScreenshot(const RunnerOptions& options) {
    // Declared before the renderer so that it is destroyed after it: the Renderer destructor still
    // deletes GL objects.
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    if (!OpenOffscreen(options, window, renderer)) return 1;
    Vec2 size = window->drawableSize();
    bool drawn = false;
    int status = RunHeadless(options, [&](Engine& engine) {
        SetScreenSize(engine, size);
        engine.onRender = [&engine, &renderer, &drawn, &options, size] {
            // Update runs on undrawn frames too, since trails, the slow-motion look and the
            // reduced-motion camera build up from frame to frame.
            renderer->Update(engine);
            // only the last frame is looked at
            if (static_cast<int>(engine.frame()) >= options.frames || engine.quitRequested()) {
                renderer->Draw(engine, static_cast<int>(size.x), static_cast<int>(size.y));
                drawn = true;
            }
        };
    });
    if (status != 0) return status;
    if (!drawn) {
        std::cerr << "vantrel: no frame was rendered (--frames 0?)\n";
        return 1;
    }
    if (!SaveFrame(*renderer, size, options.screenshotPath)) return 1;
    std::cerr << "vantrel: wrote " << options.screenshotPath << " (" << renderer->rendererName() << ")\n";
    return 0;
}

int RunOffscreenDemo(const RunnerOptions& base, std::string folder) {
    if (folder.empty()) folder = MakeDemoFolder();
    std::error_code ec;
    // The error code is not read; the is_directory test decides, so a folder that already exists
    // is accepted.
    fs::create_directories(folder, ec);
    if (folder.empty() || !fs::is_directory(folder)) {
        std::cerr << "vantrel: cannot make a folder for the demo's screenshots\n";
        return 1;
    }
    RunnerOptions options = base;
    options.dataDir = (fs::path(folder) / "saved-state").string();  // a fresh start
    // The press comes at a moment the level analyser found to win, so the
    // pictures end on a finish.
    DemoMoment moment;
    try {
        moment = ReadDemoMoment(options.contentDir);
    } catch (const std::runtime_error& e) {
        std::cerr << "vantrel: " << e.what() << "; the demo presses at its own moment\n";
    }
    options.scriptPath = (fs::path(folder) / "demo-script.txt").string();
    {
        // The inner block closes the stream, and so flushes the script, before StartSession is
        // given its path.
        std::ofstream script(options.scriptPath);
        script << DemoScript(moment);
    }
    std::cout << "vantrel: no display here; playing an off-screen demo of world " << moment.world << ", level "
              << moment.level << std::endl;

    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    if (!OpenOffscreen(options, window, renderer)) return 1;
    std::unique_ptr<GameSession> session = StartSession(options, false);
    if (!session) return 2;
    Engine& engine = session->engine();
    Vec2 size = window->drawableSize();
    SetScreenSize(engine, size);
    std::string pending;  // the shot to take in this frame's render phase
    std::vector<std::string> written;
    // Called during RunFrame. The name is cleared even when the file could not be written, so a
    // failed shot is not tried again.
    engine.onRender = [&] {
        renderer->Update(engine);
        if (pending.empty()) return;
        renderer->Draw(engine, static_cast<int>(size.x), static_cast<int>(size.y));
        std::string path = (fs::path(folder) / (pending + ".png")).string();
        if (SaveFrame(*renderer, size, path)) written.push_back(path);
        pending.clear();
    };

    // At 1/60 s a frame, 7200 frames are two minutes of play.
    const int kMaxFrames = 60 * 120;
    int pressFrame = moment.pressFrame, lastLoads = engine.sceneLoads(), attempt = 0;
    int slowFrames = 0, finishFrames = 0;
    bool home = false, run = false, slow = false, finished = false;
    for (int f = 1; f <= kMaxFrames && !finished; ++f) {
        // Clearing comes before the script's events and the retry press are posted, or it would
        // drop them.
        engine.events().Clear();
        session->PostScriptEvents(f);
        // With playFrame 30 the shot falls on frame 20; with playFrame 12 it falls on frame 11,
        // the last one before play.
        if (f == std::min(20, moment.playFrame - 1)) pending = "home";
        if (f == moment.playFrame) home = true;
        if (engine.sceneLoads() != lastLoads) {  // a death reloads the level: try another moment
            lastLoads = engine.sceneLoads();
            ++attempt;
            // The wait varies from 40 to 129 frames so that retries differ. A first reload at
            // frame 500 presses at 557; a second at 700 presses at 774.
            pressFrame = f + 40 + (attempt * 17) % 90;
            slowFrames = 0;
            finishFrames = 0;
            std::cout << "vantrel: the demo's press did not win (is " << DemoMomentPath(options.contentDir)
                      << " out of date? vantrel-levels --demo writes it); trying another moment" << std::endl;
        }
        // Before the first reload the script's events are the sole input; the loop itself presses
        // only on retries.
        if (f == pressFrame && attempt > 0) engine.Post({PlatformEvent::Kind::PrimaryPress, {}, {}, 0});
        if (!run && pressFrame > 0 && f == pressFrame + 50) pending = "run";
        // A time scale of 0 is excluded, so a stopped game does not count as slow motion. The slow
        // frames need not be consecutive; a reload restarts the count.
        if (engine.time().timeScale < 0.5 && engine.time().timeScale > 0 && pressFrame > 0 && f > pressFrame) {
            if (++slowFrames == 12 && !slow) pending = "slowmo";
        }
        // This sees the state the previous RunFrame left. The shot waits for the 90th finish
        // frame, 1.5 seconds in.
        Json state = BehaviourField(engine, "Manager", "gameState");
        if (state.is_string() && state.get<std::string>() == "Finish") {
            if (++finishFrames == 90) pending = "finish";
        }
        // Copied because onRender clears pending during RunFrame. It holds one name, so if two
        // stages meet on a frame the later assignment wins.
        std::string shot = pending;
        // A fixed step instead of the clock keeps the moment's frame numbers at the same game time
        // however slowly frames are drawn.
        engine.RunFrame(1.0 / 60.0);
        if (shot == "run") run = true;
        if (shot == "slowmo") slow = true;
        if (shot == "finish") finished = true;
        if (engine.quitRequested()) break;
    }
    engine.store().Flush();
    std::cout << "vantrel: screenshots in " << folder << ":";
    for (const auto& p : written) std::cout << " " << fs::path(p).filename().string();
    std::cout << std::endl;
    if (!home) std::cout << "vantrel: the home screen never showed" << std::endl;
    if (!finished) std::cout << "vantrel: the demo run did not reach the finish" << std::endl;
    // A missed stage is reported but does not change the status; nonzero is for setup that failed.
    return 0;
}

int RunWindowed(const RunnerOptions& options, const BackKeyAction& back) {
    if (!HasDisplay()) return RunOffscreenDemo(options);
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    try {
        window = std::make_unique<Window>(Window::Options{options.windowWidth, options.windowHeight, false, "Vantrel"});
        renderer = std::make_unique<Renderer>();
    } catch (const std::exception& e) {
        std::cerr << "vantrel: " << e.what() << "; playing the off-screen demo instead\n";
        // Closes this window before the demo opens its own.
        window.reset();
        return RunOffscreenDemo(options);
    }
    std::unique_ptr<WindowedGame> game = WindowedGame::Start(options, *window, back);
    if (!game) return 2;
    Engine& engine = game->engine();
    AudioPlayer audio(options.contentDir);
    engine.onRender = [&] {
        renderer->Update(engine);
        // Asked for each frame, so a resized window gets the right viewport and aspect.
        Vec2 size = window->drawableSize();
        renderer->Draw(engine, static_cast<int>(size.x), static_cast<int>(size.y));
    };
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool pauseDelivered = false;
    while (!engine.quitRequested()) {
        auto frameStart = Clock::now();
        // The loop idles only after one Turn has run with the window paused, so the game gets to
        // see the pause. A close request leaves the idle branch, so that Turn can handle it.
        if (window->paused() && pauseDelivered && !window->closeRequested()) {
            // minimised or hidden: no frames until it comes back (a commit
            // put off by a held file still goes through meanwhile)
            window->PumpEvents(engine);
            engine.store().CommitFrame();
            SDL_Delay(50);
            // Without this the first Turn after coming back would be given the whole hidden time
            // as elapsed.
            last = Clock::now();
            continue;
        }
        pauseDelivered = window->paused();
        // Measured from frame start to frame start, so the swap and the sleep below are included.
        game->Turn(std::chrono::duration<double>(frameStart - last).count());
        last = frameStart;
        audio.SetPaused(window->paused());
        audio.Sync(engine);
        window->SetKeepAwake(engine.renderSettings.screenNeverSleeps);
        window->Swap();
        int target = engine.time().targetFrameRate;
        // A target of 0 or less means no sleep here. At 60 the budget is 16.7 ms, so a frame that
        // took 5 ms sleeps about 11.7.
        if (target > 0) {
            auto budget = std::chrono::duration<double>(1.0 / target);
            auto spent = Clock::now() - frameStart;
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    }
    return game->Finish();
}

}  // namespace vt::media
