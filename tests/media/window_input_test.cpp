// The window's SDL events as the game sees them: a press on a control runs
// its operation when released over it, any other press is the one primary
// press, touches count only for the first finger, the keys and a game
// controller's buttons press without pointing, and the window's focus,
// minimise and hide reach the behaviours as focus and pause events. Events
// are pushed into SDL's queue of an off-screen window, as the system would;
// a virtual controller is plugged in while the window runs.

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>

#include "engine/button.h"
#include "engine/content.h"
#include "engine/engine.h"
#include "engine/media/window.h"
#include "apps/vantrel/back_key.h"
#include "game/manager.h"
#include "tests/support/driver_allocations.h"

namespace vt {

class WindowProbe : public Behaviour {
    VT_CLASS(WindowProbe)
public:
    int32_t hits = 0;
    int32_t backs = 0;
    int32_t presses = 0;
    int32_t pauses = 0, resumes = 0;
    int32_t focusLost = 0, focusGained = 0;

    static void DescribeFields(FieldTable<WindowProbe>& t) {
        t.Field("hits", &WindowProbe::hits);
        t.Operation("Hit", &WindowProbe::Hit);
        t.Operation("Back", &WindowProbe::Back);
    }
    void OnFrame() override {
        if (engine().primaryPressed()) ++presses;
    }
    void OnPause(bool paused) override { ++(paused ? pauses : resumes); }
    void OnFocus(bool focused) override { ++(focused ? focusGained : focusLost); }
    void Hit() { ++hits; }
    void Back() { ++backs; }
};
VT_REGISTER(WindowProbe, 0)

namespace {

using media::Window;

// A 540x960 window over a canvas whose "Go" button, the screen's main
// control, fills the canvas square x 340..740, y 760..1160 (window pixels
// 170..370 across, 380..580 down), and whose "Close" button, its way back,
// sits in the top right corner.
class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        // Mesa's software rasteriser keeps a few allocations of the GL
        // context to the end of the process; they are its own, not ours.
        {
            test::DriverAllocations driver;
            window = std::make_unique<Window>(Window::Options{540, 960, true, "test"});
        }
        // A full-window canvas with the "Go" control, a "Close" control in the
        // top right corner and, over the top quarter (window pixels y 0..240),
        // a pop-up with its "PanelOk" control at pixels 220..320 across, 70..170 down.
        Json doc = Json::parse(R"({"objects": [
            {"id": "probe", "components": [{"type": "WindowProbe"}]},
            {"id": "Canvas",
             "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}],
             "children": [
                {"id": "Go", "components": [{"type": "UiRect", "size": [400, 400]},
                                            {"type": "Button", "operation": "WindowProbe.Hit", "role": "Main"}]},
                {"id": "Close",
                 "components": [{"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "size": [80, 80]},
                                {"type": "Button", "operation": "WindowProbe.Back", "role": "Back"}]},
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

public:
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
    void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        e.key.state = SDL_PRESSED;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    }
    void PadButton(SDL_GameControllerButton button) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = static_cast<Uint8>(button);
        e.cbutton.state = SDL_PRESSED;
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

TEST_F(WindowInput, KeysAndThePadsSouthButtonAreThePrimaryPress) {
    struct Case {
        const char* what;
        std::function<void(WindowInput&)> push;
        int presses;
    } cases[] = {
        {"Space", [](WindowInput& t) { t.Key(SDLK_SPACE); }, 1},
        {"Enter", [](WindowInput& t) { t.Key(SDLK_RETURN); }, 1},
        {"keypad Enter", [](WindowInput& t) { t.Key(SDLK_KP_ENTER); }, 1},
        {"up arrow", [](WindowInput& t) { t.Key(SDLK_UP); }, 1},
        {"a held key repeats no press", [](WindowInput& t) { t.Key(SDLK_SPACE, KMOD_NONE, 1); }, 0},
        {"Alt+Enter is fullscreen, no press", [](WindowInput& t) { t.Key(SDLK_RETURN, KMOD_LALT); }, 0},
        {"other keys are no press", [](WindowInput& t) { t.Key(SDLK_DOWN); t.Key(SDLK_a); }, 0},
        {"the pad's south button", [](WindowInput& t) { t.PadButton(SDL_CONTROLLER_BUTTON_A); }, 1},
        {"the pad's other face buttons are no press",
         [](WindowInput& t) {
             t.PadButton(SDL_CONTROLLER_BUTTON_B);
             t.PadButton(SDL_CONTROLLER_BUTTON_Y);
         },
         0},
    };
    for (const Case& c : cases) {
        probe->presses = 0;
        c.push(*this);
        Frame();
        Frame();
        EXPECT_EQ(probe->presses, c.presses) << c.what;
        EXPECT_EQ(probe->hits, 0) << c.what << ": a key presses no control";
        EXPECT_FALSE(go->pressed) << c.what;
    }
}

TEST_F(WindowInput, StartClicksTheMainControlAndBackTheWayBack) {
    PadButton(SDL_CONTROLLER_BUTTON_START);
    Frame();
    EXPECT_TRUE(go->pressed) << "pressed in this frame";
    EXPECT_EQ(probe->presses, 1) << "as a press on it is";
    EXPECT_EQ(probe->hits, 0);
    Frame();
    EXPECT_EQ(probe->hits, 1) << "released over it in the next frame";
    EXPECT_EQ(Clicks(), 1);

    struct Case {
        const char* what;
        std::function<void(WindowInput&)> push;
    } backs[] = {
        {"Esc", [](WindowInput& t) { t.Key(SDLK_ESCAPE); }},
        {"a phone's back key", [](WindowInput& t) { t.Key(SDLK_AC_BACK); }},
        {"the pad's Back", [](WindowInput& t) { t.PadButton(SDL_CONTROLLER_BUTTON_BACK); }},
    };
    for (const Case& c : backs) {
        probe->backs = 0;
        c.push(*this);
        Frame();
        Frame();
        EXPECT_EQ(probe->backs, 1) << c.what;
        EXPECT_FALSE(window->TakeBack()) << c.what << ": the shown control answered it";
    }
}

TEST_F(WindowInput, WithNoControlShownStartPressesAndBackGoesToTheGame) {
    engine.FindByName("Go")->SetActive(false);
    engine.FindByName("Close")->SetActive(false);
    PadButton(SDL_CONTROLLER_BUTTON_START);
    Frame();
    Frame();
    EXPECT_EQ(probe->presses, 1) << "Start is the primary press where no main control is shown";
    EXPECT_EQ(probe->hits, 0);

    EXPECT_FALSE(window->TakeBack());
    Key(SDLK_ESCAPE);
    Frame();
    EXPECT_TRUE(window->TakeBack());
    EXPECT_FALSE(window->TakeBack()) << "taken once";
    PadButton(SDL_CONTROLLER_BUTTON_BACK);
    Frame();
    EXPECT_TRUE(window->TakeBack());
    EXPECT_EQ(probe->backs, 0);
    EXPECT_EQ(probe->presses, 1) << "Back is no press";

    // a dialog without a way back keeps Esc to itself
    Object* dialog = engine.CreateObject("Dialog");
    engine.KeepAlive(dialog);
    engine.ShowOverlay(dialog, OverlayKind::Dialog);
    Key(SDLK_ESCAPE);
    Frame();
    EXPECT_FALSE(window->TakeBack());
}

TEST_F(WindowInput, ClosingIsReportedToTheLoop) {
    EXPECT_FALSE(window->closeRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Frame();
    EXPECT_TRUE(window->closeRequested());
    EXPECT_EQ(probe->presses, 0);
}

// A controller plugged in while the game runs: its south button is the
// primary press through SDL's own controller events.
TEST_F(WindowInput, AControllerPluggedInWhileRunningPlays) {
    EXPECT_EQ(window->controllersOpen(), 0);
    // an off-screen window never has the keyboard focus that SDL otherwise
    // asks of controller events
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    Frame();
    ASSERT_EQ(window->controllersOpen(), 1) << "opened when it arrived";
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_TRUE(stick);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    Frame();
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    Frame();
    EXPECT_EQ(probe->presses, 1);
    SDL_JoystickDetachVirtual(index);
    Frame();
    EXPECT_EQ(window->controllersOpen(), 0) << "closed when it left";
}

// The game's own scene: Esc quits only on the home screen; on the play
// screen it goes home, also in the tenth of a second after Play before the
// play screen's marker is written.
class GameBackKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            test::DriverAllocations driver;
            window = std::make_unique<Window>(Window::Options{540, 960, true, "test"});
        }
        engine.LoadContent();
        engine.store().SetString("personalizedads", "personalizedads");  // no consent pop-up
        engine.Start();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Frame();
    }
    void Frame() {
        window->PumpEvents(engine);
        if (window->TakeBack()) GameBackKey(engine);
        engine.RunFrame(1.0 / 60.0);
    }
    void Esc() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_ESCAPE;
        e.key.state = SDL_PRESSED;
        SDL_PushEvent(&e);
    }
    Manager::HomeMenuManager Menu() { return engine.FindFirst<Manager>()->homeMenuManager; }

    std::unique_ptr<Window> window;
    Engine engine;
};

TEST_F(GameBackKeyTest, EscQuitsOnlyOnTheHomeScreen) {
    ASSERT_EQ(Menu(), Manager::HomeMenuManager::HomeMenu);
    engine.Post({PlatformEvent::Kind::ControlPress, "PlayButton", {}, 0});
    Frame();
    engine.Post({PlatformEvent::Kind::ControlRelease, "PlayButton", {}, 0});
    Frame();
    ASSERT_EQ(Menu(), Manager::HomeMenuManager::Gameplay);
    ASSERT_FALSE(engine.store().HasKey("homescreen")) << "still within the tenth of a second after Play";
    int loads = engine.sceneLoads();
    Esc();
    Frame();
    EXPECT_FALSE(engine.quitRequested());
    for (int i = 0; i < 5 && engine.sceneLoads() == loads; ++i) Frame();
    EXPECT_EQ(engine.sceneLoads(), loads + 1) << "back home is a scene load";
    EXPECT_EQ(Menu(), Manager::HomeMenuManager::HomeMenu);

    // a level opened on the play screen, then Esc: home, not quit
    engine.Post({PlatformEvent::Kind::ControlPress, "PlayButton", {}, 0});
    Frame();
    engine.Post({PlatformEvent::Kind::ControlRelease, "PlayButton", {}, 0});
    for (int i = 0; i < 30; ++i) Frame();
    ASSERT_TRUE(engine.store().HasKey("homescreen"));
    Esc();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(engine.quitRequested());
    EXPECT_FALSE(engine.store().HasKey("homescreen"));
    EXPECT_EQ(Menu(), Manager::HomeMenuManager::HomeMenu);

    Esc();
    Frame();
    EXPECT_TRUE(engine.quitRequested()) << "the home screen quits";
}

}  // namespace
}  // namespace vt
