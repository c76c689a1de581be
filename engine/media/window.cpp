/*
 * Owns the SDL window, its GL context and the game controllers, and turns SDL input into
 * PlatformEvents posted to the engine. PumpEvents drains the SDL queue: the mouse and one leading
 * finger go through Press and Release, which look up the control under the point, while keys and
 * controller buttons post a primary press or act on a control found by its role. Members carry the
 * pressed control, a pending release, the leading finger and the focus and pause state from one
 * event to later ones. Close and back requests are kept as flags instead of being posted.
 */
#include "engine/media/window.h"

#include <SDL.h>

#include <epoxy/gl.h>

#include <stdexcept>

#include "engine/button.h"
#include "engine/engine.h"
#include "engine/ui_layout.h"

namespace vt::media {

Window::Window(const Options& options) {
    // The hint must come before the video system starts, since that is when SDL picks its driver.
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot start the video system: ") + SDL_GetError());
    // Controllers are optional: without the subsystem the keys and the mouse
    // still play. Those already plugged in arrive as "device added" events.
    gamepads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // These attributes apply to windows created afterwards, so they must precede SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // With high DPI allowed, the drawable can have more pixels than the window has units; ToPixels
    // bridges the two.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) {
        // The message is copied first, because the clean-up calls may replace SDL's error text.
        std::string e = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot open the window: " + e);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::string e = SDL_GetError();
        // A constructor that throws does not get its destructor run, so the window is destroyed
        // here.
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot create a GL 3.3 core context: " + e);
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The version is major x 10 + minor, so 33 means 3.3. The query needs a current context, hence
    // its place after SDL_GL_MakeCurrent.
    if (epoxy_gl_version() < 33) throw std::runtime_error("the GL driver offers less than GL 3.3");
    // True when the driver accepted the swap interval; offscreen, the request is not even made.
    vsync_ = !options.offscreen && SDL_GL_SetSwapInterval(1) == 0;
    SDL_SetWindowMinimumSize(window_, 180, 320);
}

// Releases in reverse order of dependence: controllers before their subsystem, the context before
// its window, the video system last. The screen saver is switched back on if it was held off.
Window::~Window() {
    SetKeepAwake(false);
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
    if (gamepads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return Vec2(w, h);
}

// Scales window units to drawable pixels: in a window 400 units wide with an 800 pixel drawable, x
// = 100 becomes 200. A window size of zero leaves the coordinate as it is instead of dividing by
// zero.
Vec2 Window::ToPixels(float x, float y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    Vec2 d = drawableSize();
    return Vec2(ww > 0 ? x * d.x / static_cast<float>(ww) : x, wh > 0 ? y * d.y / static_cast<float>(wh) : y);
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

void Window::ToggleFullscreen() {
    // The desktop flag includes the plain fullscreen bit, so either kind of fullscreen counts as
    // full.
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::SetKeepAwake(bool awake) {
    if (awake == keepAwake_) return;
    keepAwake_ = awake;
    if (awake)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

// Reading clears the flag, so several back requests between two calls are reported as one.
bool Window::TakeBack() {
    bool b = back_;
    back_ = false;
    return b;
}

void Window::OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    // Device indices shift as controllers come and go; the instance id stays with one connection,
    // so duplicates are recognised by it.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* c : controllers_)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;  // told twice
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) controllers_.push_back(c);
}

void Window::CloseController(int instanceId) {
    for (auto it = controllers_.begin(); it != controllers_.end(); ++it)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == instanceId) {
            SDL_GameControllerClose(*it);
            controllers_.erase(it);
            // The erase invalidates the iterator, so the loop must end here.
            return;
        }
}

// Posts the press at once and leaves the release to the next PumpEvents, so the two reach the
// engine in separate pumps. Returns false when no such control is shown, which lets callers fall
// back to something else.
bool Window::ClickRole(Engine& engine, Button::Role role) {
    Button* control = ShownControlWithRole(engine, role);
    if (!control) return false;
    engine.Post({PlatformEvent::Kind::ControlPress, control->object().name, {}, 0});
    releaseNext_ = control->object().name;
    return true;
}

// A shown Back control comes first; with neither that nor an overlay, the flag for TakeBack is
// raised.
void Window::Back(Engine& engine) {
    if (ClickRole(engine, Button::Role::Back)) return;
    // a dialog or an advertisement without a way back keeps the key to itself
    if (engine.inputOverlay()) return;
    back_ = true;
}

void Window::Press(Engine& engine, Vec2 pixel) {
    pointerDown_ = true;
    Vec2 size = drawableSize();
    Vec2 point = WindowToCanvas(pixel, size);
    Button* control = ControlAt(engine, point);
    if (control) {
        // Remembered by name, not by pointer, so nothing dangles if the control is gone by the
        // time of the release.
        pressedControl_ = control->object().name;
        engine.Post({PlatformEvent::Kind::ControlPress, pressedControl_, {}, 0});
    } else {
        // With no name kept, the matching release posts nothing.
        pressedControl_.clear();
        if (!PressTakenAt(engine, point)) engine.Post({PlatformEvent::Kind::PrimaryPress, {}, {}, 0});
    }
}

// A press counts as a click if it ends on the control where it began; sliding off before letting
// go cancels it.
void Window::Release(Engine& engine, Vec2 pixel) {
    pointerDown_ = false;
    if (pressedControl_.empty()) return;
    Button* over = ControlAt(engine, WindowToCanvas(pixel, drawableSize()));
    if (over && over->object().name == pressedControl_) {
        engine.Post({PlatformEvent::Kind::ControlRelease, pressedControl_, {}, 0});
    } else {
        // released elsewhere: no operation, the pressed look goes
        engine.Post({PlatformEvent::Kind::ControlCancel, pressedControl_, {}, 0});
    }
    pressedControl_.clear();
}

void Window::PumpEvents(Engine& engine) {
    using K = PlatformEvent::Kind;
    // Done before polling, so a ClickRole made further down waits for the next call.
    if (!releaseNext_.empty()) {
        engine.Post({K::ControlRelease, releaseNext_, {}, 0});
        releaseNext_.clear();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: closeRequested_ = true; break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL also reports touches as mouse events; they are skipped because the finger
                // events below already handle them, and a tap would count twice.
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    Press(engine, ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    Release(engine, ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_FINGERDOWN:
                // A negative id means no finger is down. The first finger leads and others are
                // ignored until it lifts. Touch positions run from 0 to 1, so x = 0.5 on a 1080
                // pixel drawable is pixel 540.
                if (primaryFinger_ < 0) {
                    primaryFinger_ = static_cast<long long>(e.tfinger.fingerId);
                    Vec2 d = drawableSize();
                    Press(engine, Vec2(e.tfinger.x * d.x, e.tfinger.y * d.y));
                }
                break;
            case SDL_FINGERUP:
                if (static_cast<long long>(e.tfinger.fingerId) == primaryFinger_) {
                    primaryFinger_ = -1;
                    Vec2 d = drawableSize();
                    Release(engine, Vec2(e.tfinger.x * d.x, e.tfinger.y * d.y));
                }
                break;
            case SDL_KEYDOWN: {
                if (e.key.repeat) break;  // held keys press once
                SDL_Keycode k = e.key.keysym.sym;
                bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                bool enter = k == SDLK_RETURN || k == SDLK_KP_ENTER;
                // Tested before plain Enter, or Alt+Enter would act as a primary press instead.
                if (k == SDLK_F11 || (alt && enter))
                    ToggleFullscreen();
                else if (k == SDLK_ESCAPE || k == SDLK_AC_BACK)
                    Back(engine);
                else if (k == SDLK_SPACE || enter || k == SDLK_UP)
                    engine.Post({K::PrimaryPress, {}, {}, 0});
                break;
            }
            // `which` is a device index here but an instance id in the removal event, so the two
            // handlers look controllers up differently.
            case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: CloseController(e.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
                switch (e.cbutton.button) {
                    case SDL_CONTROLLER_BUTTON_A: engine.Post({K::PrimaryPress, {}, {}, 0}); break;
                    case SDL_CONTROLLER_BUTTON_START:
                        // Start clicks the shown Main control, or counts as a primary press when
                        // there is none.
                        if (!ClickRole(engine, Button::Role::Main)) engine.Post({K::PrimaryPress, {}, {}, 0});
                        break;
                    case SDL_CONTROLLER_BUTTON_BACK: Back(engine); break;
                    default: break;
                }
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // The flag lets through changes alone, so a repeated focus event posts
                        // nothing.
                        if (focused_) engine.Post({K::FocusLost, {}, {}, 0});
                        focused_ = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (!focused_) engine.Post({K::FocusGained, {}, {}, 0});
                        focused_ = true;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        // Minimizing and hiding can both be reported for one disappearance;
                        // `paused_` makes that a single Pause, and likewise a single Resume on
                        // return.
                        if (!paused_) engine.Post({K::Pause, {}, {}, 0});
                        paused_ = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        if (paused_) engine.Post({K::Resume, {}, {}, 0});
                        paused_ = false;
                        break;
                    default: break;
                }
                break;
            default: break;
        }
    }
}

}  // namespace vt::media
