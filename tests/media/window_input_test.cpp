// The window's SDL events as the game sees them: a press on a control runs
// its operation when released over it, any other press is the one primary
// press, touches count only for the first finger, and the window's focus,
// minimise and hide reach the behaviours as focus and pause events. Events
// are pushed into SDL's queue of an off-screen window, as the system would.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#define VT_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VT_LEAK_CHECKED 1
#endif
#endif
#ifdef VT_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/button.h"
#include "engine/content.h"
#include "engine/engine.h"
#include "engine/media/window.h"

namespace vt {

class WindowProbe : public Behaviour {
    VT_CLASS(WindowProbe)
public:
    int32_t hits = 0;
    int32_t presses = 0;
    int32_t pauses = 0, resumes = 0;
    int32_t focusLost = 0, focusGained = 0;

    static void DescribeFields(FieldTable<WindowProbe>& t) {
        t.Field("hits", &WindowProbe::hits);
        t.Operation("Hit", &WindowProbe::Hit);
    }
    void OnFrame() override {
        if (engine().primaryPressed()) ++presses;
    }
    void OnPause(bool paused) override { ++(paused ? pauses : resumes); }
    void OnFocus(bool focused) override { ++(focused ? focusGained : focusLost); }
    void Hit() { ++hits; }
};
VT_REGISTER(WindowProbe, 0)

namespace {

using media::Window;

// A 540x960 window over a canvas whose "Go" button fills the canvas square
// x 340..740, y 760..1160 (window pixels 170..370 across, 380..580 down).
class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        // Mesa's software rasteriser keeps a few allocations of the GL
        // context to the end of the process; they are its own, not ours.
#ifdef VT_LEAK_CHECKED
        __lsan_disable();
#endif
        window = std::make_unique<Window>(Window::Options{540, 960, true, "test"});
#ifdef VT_LEAK_CHECKED
        __lsan_enable();
#endif
        // A full-window canvas with the "Go" control and, over the top quarter
        // (window pixels y 0..240), a pop-up with its "PanelOk" control at
        // pixels 220..320 across, 70..170 down.
        Json doc = Json::parse(R"({"objects": [
            {"id": "probe", "components": [{"type": "WindowProbe"}]},
            {"id": "Canvas",
             "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}],
             "children": [
                {"id": "Go", "components": [{"type": "UiRect", "size": [400, 400]},
                                            {"type": "Button", "operation": "WindowProbe.Hit"}]},
                {"id": "Panel",
                 "components": [{"type": "UiRect", "anchorMin": [0, 0.75], "anchorMax": [1, 1], "size": [0, 0]},
                                {"type": "Image"}],
                 "children": [
                    {"id": "PanelOk", "components": [{"type": "UiRect", "size": [200, 200]},
                                                     {"type": "Button", "operation": "WindowProbe.Hit"}]}]}]}]})");
        auto content = std::make_shared<Content>();
        std::vector<std::string> errors;
        content->AddDocument("window.json", doc, errors);
        for (const auto& e : errors) ADD_FAILURE() << e;
        engine.UseContent(content);
        engine.Start();
        engine.renderSettings.screenWidth = 540;
        engine.renderSettings.screenHeight = 960;
        engine.RunFrame(1.0 / 60.0);
        probe = engine.FindFirst<WindowProbe>();
        go = engine.FindByName("Go")->Get<Button>();
        ASSERT_TRUE(probe && go);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Delivers what was pushed, then plays one frame.
    void Frame() {
        engine.events().Clear();
        window->PumpEvents(engine);
        engine.RunFrame(1.0 / 60.0);
    }
    void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.which = 0;
        e.button.x = x;
        e.button.y = y;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;  // 0..1 across the window
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    void WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        e.key.state = SDL_PRESSED;
        SDL_PushEvent(&e);
    }
    int Clicks() {
        int n = 0;
        for (const Json& e : engine.events().events())
            if (e.value("type", "") == "click" && e.value("name", "") == "Go") ++n;
        return n;
    }

    std::unique_ptr<Window> window;
    Engine engine;
    WindowProbe* probe = nullptr;
    Button* go = nullptr;
};

TEST_F(WindowInput, AClickOnAControlRunsItsOperationOnRelease) {
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 480);
    Frame();
    EXPECT_TRUE(go->pressed) << "the pressed look while held";
    EXPECT_EQ(probe->hits, 0) << "nothing runs on the press";
    EXPECT_EQ(probe->presses, 1) << "a press on a control is also the primary press";
    Mouse(SDL_MOUSEBUTTONUP, 300, 560);  // still over the button
    Frame();
    EXPECT_FALSE(go->pressed);
    EXPECT_EQ(probe->hits, 1);
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(WindowInput, ReleasedAwayFromTheControlRunsNothing) {
    Mouse(SDL_MOUSEBUTTONDOWN, 200, 400);
    Frame();
    ASSERT_TRUE(go->pressed);
    Mouse(SDL_MOUSEBUTTONUP, 500, 900);
    Frame();
    EXPECT_FALSE(go->pressed);
    EXPECT_EQ(probe->hits, 0);
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(WindowInput, PressesOutsideControlsAreThePrimaryPress) {
    struct Case {
        const char* what;
        int x, y;
        Uint8 button;
        int presses;
    } cases[] = {
        {"left button beside the control", 100, 300, SDL_BUTTON_LEFT, 1},
        {"left button just outside its edge", 168, 480, SDL_BUTTON_LEFT, 1},
        {"right button is no press", 100, 300, SDL_BUTTON_RIGHT, 0},
        {"right button on the control is no press either", 270, 480, SDL_BUTTON_RIGHT, 0},
    };
    for (const Case& c : cases) {
        probe->presses = 0;
        Mouse(SDL_MOUSEBUTTONDOWN, c.x, c.y, c.button);
        Frame();
        Mouse(SDL_MOUSEBUTTONUP, c.x, c.y, c.button);
        Frame();
        EXPECT_EQ(probe->presses, c.presses) << c.what;
        EXPECT_EQ(probe->hits, 0) << c.what;
    }
}

TEST_F(WindowInput, AShownPanelTakesThePressesThatLandOnIt) {
    auto click = [this](int x, int y) {
        Mouse(SDL_MOUSEBUTTONDOWN, x, y);
        Frame();
        Mouse(SDL_MOUSEBUTTONUP, x, y);
        Frame();
    };
    click(500, 200);
    EXPECT_EQ(probe->presses, 1) << "a panel not shown is scenery";
    engine.ShowOverlay(engine.FindByName("Panel"), OverlayKind::Panel);
    click(500, 200);
    EXPECT_EQ(probe->presses, 1) << "its surface takes the press";
    click(270, 120);
    EXPECT_EQ(probe->hits, 1) << "its control runs";
    EXPECT_EQ(probe->presses, 1) << "and is no primary press";
    click(100, 300);
    EXPECT_EQ(probe->presses, 2) << "below the panel the game plays on";
    click(270, 480);
    EXPECT_EQ(probe->hits, 2);
    EXPECT_EQ(probe->presses, 3);
}

TEST_F(WindowInput, OnlyTheFirstFingerPresses) {
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);  // on the control
    Frame();
    EXPECT_TRUE(go->pressed);
    EXPECT_EQ(probe->presses, 1);
    Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);  // a second finger elsewhere
    Frame();
    EXPECT_EQ(probe->presses, 1);
    Finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    Frame();
    EXPECT_TRUE(go->pressed) << "the second finger's lift does not release the first";
    Finger(SDL_FINGERUP, 7, 0.5f, 0.52f);
    Frame();
    EXPECT_EQ(probe->hits, 1);
    // the next touch is a new first finger
    Finger(SDL_FINGERDOWN, 9, 0.1f, 0.1f);
    Frame();
    EXPECT_EQ(probe->presses, 2);
}

TEST_F(WindowInput, FocusAndVisibilityBecomeFocusAndPauseEvents) {
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // told twice: one event
    Frame();
    EXPECT_EQ(probe->focusLost, 1);
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    Frame();
    EXPECT_EQ(probe->pauses, 1);
    EXPECT_TRUE(window->paused());
    WindowEvent(SDL_WINDOWEVENT_HIDDEN);  // already paused
    Frame();
    EXPECT_EQ(probe->pauses, 1);
    WindowEvent(SDL_WINDOWEVENT_RESTORED);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    EXPECT_EQ(probe->resumes, 1);
    EXPECT_EQ(probe->focusGained, 1);
    EXPECT_FALSE(window->paused());
    // covered by another window: hidden is paused too
    WindowEvent(SDL_WINDOWEVENT_HIDDEN);
    Frame();
    EXPECT_EQ(probe->pauses, 2);
    WindowEvent(SDL_WINDOWEVENT_SHOWN);
    Frame();
    EXPECT_EQ(probe->resumes, 2);
}

TEST_F(WindowInput, EscapeAndClosingAreReportedToTheLoop) {
    EXPECT_FALSE(window->TakeEscape());
    Key(SDLK_ESCAPE);
    Frame();
    EXPECT_TRUE(window->TakeEscape());
    EXPECT_FALSE(window->TakeEscape()) << "taken once";
    Key(SDLK_AC_BACK);  // a phone's back key
    Frame();
    EXPECT_TRUE(window->TakeEscape());
    EXPECT_FALSE(window->closeRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Frame();
    EXPECT_TRUE(window->closeRequested());
    EXPECT_EQ(probe->presses, 0) << "keys are no presses";
}

}  // namespace
}  // namespace vt
