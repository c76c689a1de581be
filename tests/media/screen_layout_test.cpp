// The interface of every screen of the real scene, in a portrait and a
// landscape window: what is drawn does not overlap, stays out of the
// banner's band and off the road ahead of the running character, reads
// against what is behind it, fits its box, and every button says what it
// does in its proper shape.

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "engine/button.h"
#include "engine/camera.h"
#include "engine/camera_view.h"
#include "engine/engine.h"
#include "engine/headless_runner.h"
#include "engine/media/text_cache.h"
#include "engine/process_state.h"
#include "engine/ui.h"
#include "engine/ui_layout.h"
#include "game/manager.h"
#include "platform/services.h"
#include "services/advertising_manager.h"
#include "tests/support/loopback_server.h"
#include "tests/support/run_game.h"

namespace vt {
namespace {

constexpr Vec2 kPortrait{540, 960};
constexpr Vec2 kLandscape{960, 540};

const std::string kConsented = "0 set personalizedads str personalizedads\n";
const std::string kPlayScreen = kConsented +
                                "0 set homescreen str homescreen\n0 set gameplaystart str gameplaystart\n"
                                "0 set tutorial str tutorial\n0 set world str world1\n0 set level int 0\n";

// The real scene played in this process, as a new game process would.
class Screen {
public:
    // `online`: advertisements load; `update`: the remote configuration
    // offers a newer version.
    Screen(const std::string& script, Vec2 window, bool online = false, bool update = false) : window_(window) {
        std::string dir = test::MakeTempDir("vantrel-layout");
        std::vector<std::string> settings;
        if (online || update) {
            server_ = std::make_unique<test::LoopbackServer>();
            server_->Answer("/", 200, "ok");
            settings = {"probe.address=" + server_->Address("/"), "ads.fillRate=" + std::string(online ? "1" : "0"),
                        "ads.loadDelaySeconds=0.1"};
        }
        if (update) {
            server_->Answer("/config", 200, R"({"Update_Version": "9.0", "Update_Link": "https://example.org/"})");
            settings.push_back("remoteConfig.address=" + server_->Address("/config"));
        }
        platform::ConfigurePlatformForRun(VANTREL_CONTENT_DIR, dir, settings, true);
        RunnerOptions options;
        options.dataDir = dir + "/data";
        options.scriptPath = dir + "/script.txt";
        std::ofstream(options.scriptPath) << script;
        ResetProcessState();
        session_ = std::make_unique<GameSession>(options, true);
        engine().renderSettings.screenWidth = static_cast<int>(window.x);
        engine().renderSettings.screenHeight = static_cast<int>(window.y);
    }

    Engine& engine() { return session_->engine(); }
    Manager& manager() { return *engine().FindFirst<Manager>(); }
    Vec2 window() const { return window_; }
    Vec2 canvas() const { return CanvasSize(window_); }

    void Step() {
        session_->PostScriptEvents(++frame_);
        engine().RunFrame(1.0 / 60.0);
        engine().events().Clear();
    }
    void RunTo(int frame) {
        while (frame_ < frame) Step();
    }
    bool RunUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) Step();
        return done();
    }
    // For what comes after a platform's answer (an advertisement once the
    // connectivity probe has answered, the update prompt once the remote
    // configuration has): it comes in wall time, however fast the frames go,
    // and a loaded machine may starve the server's threads for seconds.
    bool RunUntilAnswered(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int i = 0; !done() && std::chrono::steady_clock::now() < deadline; ++i) {
            if (i > 600) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Step();
        }
        return done();
    }
    bool Shown(const std::string& name) {
        Object* o = engine().FindByName(name);
        return o && o->ActiveInHierarchy();
    }

private:
    Vec2 window_;
    std::unique_ptr<test::LoopbackServer> server_;
    std::unique_ptr<GameSession> session_;
    int frame_ = 0;
};

// --- what is drawn ----------------------------------------------------------------------------

struct Drawn {
    Object* object;
    ScreenRect rect;
    bool layer;  // stretched over its parent: a tint or a plate behind the parent's content
};

bool Stretched(const Object& o, Vec2 canvas) {
    const UiRect* r = o.Get<UiRect>();
    if (!r) return false;
    UiRect::Placement p = r->For(canvas);
    return p.anchorMin == Vec2(0, 0) && p.anchorMax == Vec2(1, 1);
}

bool DrawsSomething(const Object& o) {
    if (const Image* i = o.Get<Image>(); i && i->enabled() && i->color.a > 0.01f) {
        const Sprite* s = i->sprite;
        if (!s) return true;
        if (s->shape != Sprite::Shape::Icon && (s->color.a > 0.01f || s->borderWidth > 0)) return true;
        if (!s->glyph.empty()) return true;
    }
    const TextLabel* t = o.Get<TextLabel>();
    return t && t->enabled() && !t->text.empty() && t->color.a > 0.01f;
}

std::vector<Drawn> DrawnElements(Screen& s) {
    std::vector<Drawn> out;
    for (Object* o : InterfaceDrawOrder(s.engine())) {
        if (GroupAlpha(*o) <= 0.01f || !DrawsSomething(*o)) continue;
        ScreenRect r = LayoutRect(*o, s.canvas());
        if (r.Size().x < 1 || r.Size().y < 1) continue;
        out.push_back({o, r, Stretched(*o, s.canvas())});
    }
    return out;
}

bool Inside(const Object* o, const Object* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// A window covers what was drawn before it: the element's window, if any.
const Object* WindowOf(const Object* o) {
    static const char* kWindows[] = {"WorldPanel",   "CreditsWindow", "WatchAdWindow", "GameOverWindow",
                                     "ConsentPopUp", "DebugWindow",   "NativeDialog",  "HouseAd"};
    for (; o; o = o->parent())
        for (const char* w : kWindows)
            if (o->name == w) return o;
    return nullptr;
}

float Overlap(const ScreenRect& a, const ScreenRect& b) {
    Vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max, b.max);
    return std::max(0.0f, hi.x - lo.x) * std::max(0.0f, hi.y - lo.y);
}

std::string Describe(const Drawn& d) {
    std::ostringstream s;
    s << d.object->name << " [" << d.rect.min.x << "," << d.rect.min.y << " .. " << d.rect.max.x << ","
      << d.rect.max.y << "]";
    return s.str();
}

void ExpectNoOverlap(Screen& s, const std::string& screen) {
    std::vector<Drawn> all = DrawnElements(s);
    const ScreenRect whole{{0, 0}, s.canvas()};
    for (const Drawn& d : all)
        EXPECT_NEAR(Overlap(d.rect, whole), d.rect.Size().x * d.rect.Size().y, 1.0f)
            << screen << ": " << Describe(d) << " is partly off the screen";
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            const Drawn& a = all[i];
            const Drawn& b = all[j];  // drawn after a
            if (a.layer || b.layer) continue;
            if (Inside(a.object, b.object) || Inside(b.object, a.object)) continue;
            const Object* wb = WindowOf(b.object);
            if (wb && !Inside(a.object, wb)) continue;  // b's window covers a
            EXPECT_LT(Overlap(a.rect, b.rect), 1.0f) << screen << ": " << Describe(a) << " overlaps " << Describe(b);
        }
}

// --- contrast -----------------------------------------------------------------------------------

float Linear(float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(Color c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }
float Contrast(Color a, Color b) {
    float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
Color Over(Color top, Color under) {
    float a = std::clamp(top.a, 0.0f, 1.0f);
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
}
Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The colour behind a label: the nearest plate at or above it. Translucent
// plates are judged over the worst of a white and a black scene.
float WorstContrast(const Object& label, Color text) {
    for (const Object* o = &label; o; o = o->parent()) {
        const Image* i = o->Get<Image>();
        if (!i || !i->enabled() || !o->ActiveInHierarchy()) continue;
        Color plate = i->sprite ? Times(i->color, i->sprite->color) : i->color;
        if (plate.a < 0.3f) continue;
        return std::min(Contrast(text, Over(plate, {1, 1, 1, 1})), Contrast(text, Over(plate, {0, 0, 0, 1})));
    }
    return 1.0f;  // straight on the 3D scene: it may be any colour
}

void ExpectReadable(Screen& s, const std::string& screen) {
    for (const Drawn& d : DrawnElements(s)) {
        if (const TextLabel* t = d.object->Get<TextLabel>(); t && t->enabled() && !t->text.empty()) {
            if (t->outlineWidth >= 3 && t->outlineColor.a >= 0.7f) {
                EXPECT_GE(Contrast(t->color, Over(t->outlineColor, t->color)), 4.5f)
                    << screen << ": " << d.object->name << " against its outline";
                continue;
            }
            EXPECT_GE(WorstContrast(*d.object, t->color), 4.5f)
                << screen << ": " << d.object->name << " (\"" << t->text << "\") needs an outline or a plate";
        }
        if (const Image* i = d.object->Get<Image>(); i && i->sprite && !i->sprite->glyph.empty()) {
            const Sprite& sp = *i->sprite;
            Color behind = sp.shape == Sprite::Shape::Icon ? Color{0, 0, 0, 0} : Times(i->color, sp.color);
            float need = sp.glyph.size() > 4 ? 4.5f : 3.0f;  // a word, or an icon
            if (sp.shape == Sprite::Shape::Icon) continue;   // a bare icon is a picture
            EXPECT_GE(Contrast(sp.glyphColor, Over(behind, {0, 0, 0, 1})), need) << screen << ": " << d.object->name;
        }
    }
}

// --- text boxes ---------------------------------------------------------------------------------

class Fonts {
public:
    Fonts() {
        if (!TTF_WasInit()) owned_ = TTF_Init() == 0;
    }
    ~Fonts() {
        for (auto& [k, f] : fonts_) TTF_CloseFont(f);
        if (owned_) TTF_Quit();
    }
    // The height of `text` drawn at `px` pixels, wrapped at `wrap` pixels.
    int Height(const std::string& text, int px, bool bold, int wrap) {
        TTF_Font*& f = fonts_[px * 2 + bold];
        if (!f) f = TTF_OpenFont(media::FontPath(bold).c_str(), px);
        if (!f) return 0;
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
        int h = s ? s->h : 0;
        SDL_FreeSurface(s);
        return h;
    }
    int Width(const std::string& text, int px, bool bold) {
        TTF_Font*& f = fonts_[px * 2 + bold];
        if (!f) f = TTF_OpenFont(media::FontPath(bold).c_str(), px);
        int w = 0, h = 0;
        if (f) TTF_SizeUTF8(f, text.c_str(), &w, &h);
        return w;
    }

private:
    bool owned_ = false;
    std::map<int, TTF_Font*> fonts_;
};

void ExpectTextFits(Screen& s, Fonts& fonts, const std::string& screen) {
    float px = CanvasScale(s.window());
    for (const Drawn& d : DrawnElements(s)) {
        const TextLabel* t = d.object->Get<TextLabel>();
        if (!t || !t->enabled() || t->text.empty()) continue;
        Vec2 scale;
        ScreenRect r = LayoutRect(*d.object, s.canvas(), &scale);
        int size = static_cast<int>(std::lround(t->fontSize * std::abs(scale.y) * px));
        int width = static_cast<int>(r.Size().x * px), height = static_cast<int>(r.Size().y * px);
        int drawn = fonts.Height(t->text, size, t->bold, std::max(1, width));
        EXPECT_LE(drawn, height * 1.1f + 2) << screen << ": \"" << t->text << "\" of " << d.object->name
                                             << " runs out of its box (" << drawn << " px tall in " << height << ")";
        // a single word never breaks
        if (t->text.find(' ') == std::string::npos)
            EXPECT_LE(fonts.Width(t->text, size, t->bold), width + 2) << screen << ": " << d.object->name;
    }
}

// --- buttons --------------------------------------------------------------------------------------

bool HasLabel(const Object& o) {
    if (const Image* i = o.Get<Image>(); i && i->sprite && !i->sprite->glyph.empty()) return true;
    if (const TextLabel* t = o.Get<TextLabel>(); t && !t->text.empty()) return true;
    for (const Object* c : o.children())
        if (c->ActiveInHierarchy() && HasLabel(*c)) return true;
    return false;
}

void ExpectButtonsSayWhatTheyDo(Screen& s, const std::string& screen) {
    for (const Drawn& d : DrawnElements(s)) {
        const Button* b = d.object->Get<Button>();
        const Image* i = d.object->Get<Image>();
        if (!b || !b->enabled() || !i) continue;
        EXPECT_TRUE(HasLabel(*d.object)) << screen << ": the button " << d.object->name << " has no label or icon";
        Vec2 size = d.rect.Size();
        if (i->sprite && size.x > 1.5f * size.y)
            EXPECT_NE(i->sprite->shape, Sprite::Shape::Circle)
                << screen << ": the wide button " << d.object->name << " is drawn as a circle";
        if (i->sprite && i->sprite->shape == Sprite::Shape::Circle) {
            // an icon button names itself in a caption
            bool caption = false;
            for (const Object* c : d.object->children())
                if (const TextLabel* t = c->Get<TextLabel>(); t && c->ActiveInHierarchy() && !t->text.empty())
                    caption = true;
            caption = caption || d.object->name == "ButtonToHome";  // the house is the home
            EXPECT_TRUE(caption) << screen << ": the round button " << d.object->name << " has no caption";
        }
    }
}

// --- the road ahead -------------------------------------------------------------------------------

// The road ahead of the character up to 22 units (the widest slow-motion
// zone), a little wider than the road and as high as the obstacles' bodies
// over it, seen through the camera, in canvas units.
std::vector<Vec2> RoadAhead(Screen& s) {
    Camera* cam = ActiveCamera(s.engine());
    std::vector<Vec2> pts;
    if (!cam) return pts;
    CameraView view = MakeCameraView(*cam, s.window().x / s.window().y);
    Vec3 p = s.manager().playerTransform->Position();
    for (float x : {-3.5f, 3.5f})
        for (float y : {0.0f, 3.0f})
            for (float z : {1.0f, 22.0f}) {
                bool front = false;
                Vec3 n = WorldToScreen(view, {x, y, p.z + z}, &front);
                if (front) pts.push_back((Vec2(n.x, n.y) * 0.5f + Vec2(0.5f)) * s.canvas());
            }
    return pts;
}

// Separating axes of a rectangle and a convex point set.
bool Meets(const ScreenRect& r, const std::vector<Vec2>& pts) {
    if (pts.empty()) return false;
    std::vector<Vec2> axes = {{1, 0}, {0, 1}};
    for (size_t i = 0; i < pts.size(); ++i)
        for (size_t j = i + 1; j < pts.size(); ++j) {
            Vec2 e = pts[j] - pts[i];
            if (glm::length(e) > 1e-3f) axes.push_back({-e.y, e.x});
        }
    Vec2 corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    for (Vec2 a : axes) {
        float rlo = 1e9f, rhi = -1e9f, plo = 1e9f, phi = -1e9f;
        for (Vec2 c : corners) rlo = std::min(rlo, glm::dot(c, a)), rhi = std::max(rhi, glm::dot(c, a));
        for (Vec2 p : pts) plo = std::min(plo, glm::dot(p, a)), phi = std::max(phi, glm::dot(p, a));
        // the hull of every pair's edge normal contains the true separating
        // axes; an axis that separates proves the two apart
        if (rhi < plo || phi < rlo) return false;
    }
    return true;
}

void ExpectRoadAheadClear(Screen& s, const std::string& screen) {
    std::vector<Vec2> road = RoadAhead(s);
    ASSERT_FALSE(road.empty()) << screen;
    Vec2 canvas = s.canvas();
    for (const Drawn& d : DrawnElements(s)) {
        if (Overlap(d.rect, {{0, 0}, canvas}) >= 0.9f * canvas.x * canvas.y) continue;  // a tint of the whole screen
        EXPECT_FALSE(Meets(d.rect, road)) << screen << ": " << Describe(d) << " covers the road ahead";
    }
}

// --- the screens ------------------------------------------------------------------------------

struct ScreenCase {
    const char* name;
    std::string script;
    std::function<bool(Screen&)> reached;
    int limit = 600;
    bool online = false;
    bool update = false;
};

bool After(Screen& s, int frames) {
    s.RunTo(frames);
    return true;
}

std::vector<ScreenCase> Screens() {
    auto shown = [](const char* name, int extra) {
        return [name, extra](Screen& s) {
            if (!s.RunUntilAnswered([&] { return s.Shown(name); })) return false;
            for (int i = 0; i < extra; ++i) s.Step();
            return true;
        };
    };
    auto running = [](Screen& s) {
        return s.RunUntil([&] { return s.manager().logic.moveCondition; }, 600);
    };
    return {
        {"home", kConsented, [](Screen& s) { return After(s, 30); }},
        {"consent", "", [](Screen& s) { return After(s, 30); }},
        {"world panel", kConsented + "10 click WorldButton\n", shown("WorldPanel", 30)},
        {"world panel, world 2 open", kConsented + "0 set worldscore1 int 200\n0 set world str world2\n10 click WorldButton\n",
         shown("WorldPanel", 30)},
        {"credits", kConsented + "10 click CreditsButton\n", shown("CreditsWindow", 10)},
        {"tap to run", kConsented + "10 click PlayButton\n", [](Screen& s) { return After(s, 60); }},
        {"play before the press", kPlayScreen + "0 set homebutton str homebutton\n", [](Screen& s) { return After(s, 30); }},
        {"running", kPlayScreen + "20 press\n", running},
        {"world 2 key hint", kConsented + "0 set homescreen str homescreen\n0 set gameplaystart str gameplaystart\n"
                                          "0 set world str world2\n0 set level2 int 0\n",
         [](Screen& s) { return After(s, 30); }},
        {"banner", kPlayScreen, shown("HouseBanner", 10), 600, true},
        {"home with the banner", kConsented, shown("HouseBanner", 10), 600, true},
        {"update prompt", kPlayScreen, shown("NativeDialog", 5), 600, false, true},
    };
}

TEST(ScreenLayout, NothingOverlapsAndEveryTextReadsAndFits) {
    Fonts fonts;
    for (const ScreenCase& c : Screens())
        for (Vec2 window : {kPortrait, kLandscape}) {
            std::string name = std::string(c.name) + (window.x > window.y ? " (landscape)" : " (portrait)");
            Screen s(c.script, window, c.online, c.update);
            ASSERT_TRUE(c.reached(s)) << name << " was not reached";
            ExpectNoOverlap(s, name);
            ExpectReadable(s, name);
            ExpectTextFits(s, fonts, name);
            ExpectButtonsSayWhatTheyDo(s, name);
        }
}

// The screens that come after a run: the finish, the game-over window.
TEST(ScreenLayout, TheFinishAndTheGameOverWindowAreLaidOutCleanly) {
    Fonts fonts;
    const std::string lastHeart = kPlayScreen + "0 set save str save\n0 set continue int 1\n";
    for (Vec2 window : {kPortrait, kLandscape}) {
        std::string o = window.x > window.y ? " (landscape)" : " (portrait)";
        bool finished = false;
        for (int press = 20; press <= 240 && !finished; press += 20) {
            Screen s(kPlayScreen + std::to_string(press) + " press\n", window);
            if (!s.RunUntil([&] { return s.Shown("FinishButton") || s.engine().sceneLoads() > 1; }, 6000) ||
                !s.Shown("FinishButton"))
                continue;
            finished = true;
            ExpectNoOverlap(s, "finish" + o);
            ExpectReadable(s, "finish" + o);
            ExpectTextFits(s, fonts, "finish" + o);
        }
        EXPECT_TRUE(finished) << "no press moment of world 1's first level reached the finish";
        bool over = false;
        for (int press = 20; press <= 240 && !over; press += 20) {
            Screen s(lastHeart + std::to_string(press) + " press\n", window);
            if (!s.RunUntil([&] { return s.Shown("WatchAdWindow") || s.Shown("FinishButton"); }, 6000) ||
                !s.Shown("WatchAdWindow"))
                continue;
            over = true;
            s.RunUntil([&] { return false; }, 40);
            ExpectNoOverlap(s, "video offer" + o);
            ExpectReadable(s, "video offer" + o);
            ExpectTextFits(s, fonts, "video offer" + o);
            ExpectButtonsSayWhatTheyDo(s, "video offer" + o);
            s.engine().Post({PlatformEvent::Kind::Operation, "Manager.OnThanksPressed", {}, 0});
            s.RunUntil([&] { return false; }, 90);  // the window's pop-in
            ASSERT_TRUE(s.Shown("GameOverWindow"));
            ExpectNoOverlap(s, "game over" + o);
            ExpectReadable(s, "game over" + o);
            ExpectTextFits(s, fonts, "game over" + o);
            ExpectButtonsSayWhatTheyDo(s, "game over" + o);
        }
        EXPECT_TRUE(over) << "no press moment of world 1's first level ended in a death";
        // the rewarded video itself, over the offer
        bool video = false;
        for (int press = 20; press <= 240 && !video; press += 20) {
            Screen s(lastHeart + std::to_string(press) + " press\n", window, true);
            if (!s.RunUntil([&] { return s.Shown("WatchAdWindow") || s.Shown("FinishButton"); }, 6000) ||
                !s.Shown("WatchAdWindow"))
                continue;
            video = true;
            s.RunUntil([&] { return false; }, 30);
            // The video loads once the connectivity probe has answered, in
            // wall time, however fast the frames go (a loaded machine may
            // starve the server's threads for seconds).
            s.RunUntilAnswered([&] {
                auto* ads = s.engine().FindFirst<AdvertisingManager>();
                return ads && ads->rewardAd && ads->rewardAd->IsLoaded();
            });
            s.engine().Post({PlatformEvent::Kind::Operation, "AdvertisingManager.LoadVideoRewardAd", {}, 0});
            ASSERT_TRUE(s.RunUntil([&] { return s.Shown("HouseAd"); }, 60)) << "the rewarded video shows";
            ExpectNoOverlap(s, "rewarded video" + o);
            ExpectButtonsSayWhatTheyDo(s, "rewarded video" + o);
        }
        EXPECT_TRUE(video);
    }
}

// Everything drawn over play stays off the road ahead of the character, in
// every frame of a real level's slow motion, and under the banner's band.
TEST(ScreenLayout, PlayKeepsTheRoadAheadAndTheBannerBandClear) {
    for (Vec2 window : {kPortrait, kLandscape}) {
        std::string o = window.x > window.y ? " (landscape)" : " (portrait)";
        Screen s(kPlayScreen, window, true);
        auto bannerUp = [&] {
            Object* banner = s.engine().FindByName("HouseBanner");
            return banner && banner->ActiveInHierarchy() ? banner : nullptr;
        };
        // the run starts once the banner is up
        ASSERT_TRUE(s.RunUntilAnswered([&] { return bannerUp() != nullptr; })) << o << ": the banner shows";
        s.engine().Post({PlatformEvent::Kind::PrimaryPress, {}, {}, 0});
        int slow = 0, underBanner = 0;
        for (int f = 0; f < 3000 && s.manager().gameState == Manager::GameState::Play; ++f) {
            s.Step();
            if (s.engine().time().timeScale > 0.5f || s.engine().time().timeScale <= 0) continue;
            if (++slow % 30 != 1) continue;
            ExpectRoadAheadClear(s, "slow motion" + o);
            Object* banner = bannerUp();
            if (!banner) continue;
            ++underBanner;
            ScreenRect band = LayoutRect(*banner, s.canvas());
            for (const Drawn& d : DrawnElements(s))
                if (d.object != banner && !Inside(d.object, banner))
                    EXPECT_LE(d.rect.max.y, band.min.y + 0.5f) << o << ": " << Describe(d) << " reaches into the banner's band";
        }
        EXPECT_GT(slow, 30) << o << ": the level has a slow stretch";
        EXPECT_GT(underBanner, 0) << o << ": the banner was up in slow motion";
    }
}

// Landscape windows lay the canvas out on their width, and text is at least
// as large in a landscape window as in a portrait one of the same height,
// and as large as in the same window turned upright.
TEST(ScreenLayout, LandscapeTextIsAtLeastAsLargeAsPortrait) {
    struct Case {
        Vec2 landscape, upright, sameHeight;
    } cases[] = {{{960, 540}, {540, 960}, {304, 540}}, {{1920, 1080}, {1080, 1920}, {608, 1080}}};
    for (const Case& c : cases) {
        EXPECT_GE(CanvasScale(c.landscape), CanvasScale(c.upright) - 1e-6f);
        EXPECT_GE(CanvasScale(c.landscape), CanvasScale(c.sameHeight));
        EXPECT_GT(CanvasSize(c.landscape).x, CanvasSize(c.landscape).y) << "the canvas takes the window's width";
    }
    // and in the scene: every label of the play screen at least as large in
    // pixels in landscape as upright (one game at a time: the platform's
    // services belong to the process)
    auto sizes = [](Vec2 window) {
        std::map<std::string, float> px;
        Screen s(kPlayScreen, window);
        s.RunTo(20);
        for (const Drawn& d : DrawnElements(s))
            if (const TextLabel* t = d.object->Get<TextLabel>()) {
                Vec2 scale;
                LayoutRect(*d.object, s.canvas(), &scale);
                px[d.object->name] = t->fontSize * scale.y * CanvasScale(window);
            }
        return px;
    };
    std::map<std::string, float> upright = sizes(kPortrait), wide = sizes(kLandscape);
    EXPECT_FALSE(upright.empty());
    for (const auto& [name, size] : upright) {
        ASSERT_TRUE(wide.count(name)) << name << " is not drawn in landscape";
        EXPECT_GE(wide[name], size - 1e-3f) << name;
    }
}

}  // namespace
}  // namespace vt
