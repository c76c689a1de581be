#pragma once
// The SDL2 window with its GL 3.3 core context, and the translation of its
// events into the engine's platform events: the primary press (left mouse
// button or the first touch) goes to the control under it, if any; Space,
// Enter, the up arrow and a game controller's south button are the primary
// press too; a controller's Start clicks the screen's main control (a
// primary press where there is none) and Esc or its Back clicks the way
// back; focus, minimise and hide become focus and pause events; F11 or
// Alt+Enter toggles fullscreen. Controllers plugged in at any time work.

#include <string>
#include <vector>

#include "engine/button.h"
#include "engine/math.h"

struct SDL_Window;
typedef void* SDL_GLContext;
union SDL_Event;
struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;

namespace vt {
class Engine;
}

namespace vt::media {

class Window {
public:
    struct Options {
        int width = 540;
        int height = 960;
        bool offscreen = false;  // SDL's off-screen driver: no display needed
        std::string title = "Vantrel";
    };
    // Throws std::runtime_error when no window or GL 3.3 context can be made.
    explicit Window(const Options& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles every pending event; posts what the game should see.
    void PumpEvents(Engine& engine);
    void Swap();
    void ToggleFullscreen();
    // Keeps the screen from dimming or sleeping, or lets it.
    void SetKeepAwake(bool awake);

    Vec2 drawableSize() const;
    bool vsync() const { return vsync_; }
    bool paused() const { return paused_; }
    bool closeRequested() const { return closeRequested_; }
    // Esc (or a phone's back key, or a pad's Back) was pressed since the last
    // call while no shown control answered it: the game decides what it does.
    bool TakeBack();
    int controllersOpen() const { return static_cast<int>(controllers_.size()); }

private:
    void Press(Engine& engine, Vec2 windowPoint);
    void Release(Engine& engine, Vec2 windowPoint);
    // A press without pointing: the shown control of `role` is clicked (its
    // release comes with the next pump, as a script's click does).
    bool ClickRole(Engine& engine, Button::Role role);
    void Back(Engine& engine);
    void OpenController(int deviceIndex);
    void CloseController(int instanceId);
    Vec2 ToPixels(float x, float y) const;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool vsync_ = false;
    bool paused_ = false;
    bool focused_ = true;
    bool closeRequested_ = false;
    bool back_ = false;
    bool gamepads_ = false;
    bool keepAwake_ = false;
    bool pointerDown_ = false;
    long long primaryFinger_ = -1;
    std::string pressedControl_;
    std::string releaseNext_;  // a key's or pad's click, released on the next pump
    std::vector<SDL_GameController*> controllers_;
};

}  // namespace vt::media
