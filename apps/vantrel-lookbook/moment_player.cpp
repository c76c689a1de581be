/*
 * Plays a moment's candidate runs one after another with nothing drawn until one gets through
 * every step, then plays that same run again with a renderer and writes the picture. PlayMoment
 * takes the runs from Candidates and hands each to PlayRun, which builds a RunPlayer, a whole game
 * session with a generated script and a data folder of its own. Inside the session the engine's
 * render callback calls Advance once a frame, and Advance moves through the steps and gives the
 * verdict. The second playing relies on the seed, the level and the press moment being enough to
 * bring back the same run.
 */
#include "apps/vantrel-lookbook/moment_player.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include "engine/engine.h"
#include "engine/headless_runner.h"
#include "engine/process_state.h"
#include "engine/media/png_writer.h"
#include "engine/media/renderer.h"
#include "engine/media/window.h"
#include "game/manager.h"
#include "levels/level_generator.h"
#include "obstacles/obstacle.h"
#include "platform/services.h"
#include "tests/support/loopback_server.h"

namespace vt::lookbook {

namespace fs = std::filesystem;

namespace {

constexpr int kStepBudget = 6000;  // frames one step may wait (100 s of game time)
// Bounds the whole run, all steps together, while kStepBudget bounds one step: 20000 frames at 60
// a second are about 333 s of game time. A run stopped here counts as failed and is not played
// again.
constexpr int kMaxFrames = 20000;
// What shows after a platform's answer (an advertisement once the
// connectivity probe has answered, the update prompt once the remote
// configuration has) comes in wall time, however fast the frames go: such a
// wait is bounded by the clock, and a run that misses it is played again.
constexpr double kPlatformWaitSeconds = 60;
// Counts the first playing too, so a run is played at most three times.
constexpr int kPlatformTries = 3;

// One run of a moment: the seed, the level (from 1, 0 as the script says)
// and the press moment (frames after the level opens, -1 for none).
struct Run {
    unsigned seed = 1;
    int level = 0;
    int press = -1;
    // Names a run for messages, leaving out what the script decides. World 1, level 3, press 60
    // and seed 1 give "world 1 level 3, press at frame 60, seed 1"; with level 0 and press -1 only
    // "seed 1" is left.
    std::string Describe(int world) const {
        std::ostringstream s;
        if (level > 0) s << "world " << world << " level " << level << ", ";
        if (press >= 0) s << "press at frame " << press << ", ";
        s << "seed " << seed;
        return s.str();
    }
};

// Failed speaks of one run only, so another press moment may still do. WrongLevel and WrongSky
// speak of the seed and level themselves, so PlayMoment drops the other press moments of that
// pair.
enum class Verdict { Reached, Failed, WrongLevel, WrongSky };

struct Outcome {
    Verdict verdict = Verdict::Failed;
    std::string why;
    bool platformWait = false;  // failed waiting for a platform's answer
};

// Sorts an obstacle by its mode flags; one with several flags set can be in several families. A
// name that is none of the four, "any" included, matches an obstacle of whichever family.
bool InFamily(const Obstacle& o, const std::string& family) {
    const bool sliders = o.rightMode || o.leftMode || o.middleLeftMode || o.middleRightMode || o.staticMode ||
                         o.verticalObstacleUpgradeMode || o.upDownMode || o.downUpMode || o.forwardAndBackward ||
                         o.backwardAndForward || o.diagonalModeRightDown || o.diagonalModeLeftDown;
    const bool rotating = o.windmillUpgradedVersionMode || o.Rotating || o.rotatingViceVersaObject ||
                          o.shurikenRotation || o.swingHammer;
    const bool timed = o.trapDoor || o.pressHammer || o.electricHenge;
    // The one family that also goes by the object's tag: an object tagged "key" counts here
    // whatever its flags say.
    const bool saws = o.rotatingChainsaw || o.sawMode || o.switchConditon || o.spinningAxe || o.bumperSmash ||
                      o.gateCondition || o.object().tag == "key";
    if (family == "sliders") return sliders;
    if (family == "rotating") return rotating;
    if (family == "timed") return timed;
    if (family == "saws") return saws;
    return sliders || rotating || timed || saws;
}

// Obstacles that count: live, in play, not the invisible "last" marker or a coin.
bool Counts(const Obstacle& o) {
    const Object& obj = o.object();
    return obj.ActiveInHierarchy() && !obj.destroyPending() && obj.tag != "last" && obj.tag != "coin";
}

// The obstacle nearest ahead of the character along the road, or null.
const Obstacle* NearestAhead(const Engine& engine, Vec3 player) {
    const Obstacle* best = nullptr;
    float bestAhead = 1e9f;
    for (const Obstacle* o : engine.FindAll<Obstacle>()) {
        if (!Counts(*o)) continue;
        float ahead = o->object().Position().z - player.z;
        // An obstacle up to 0.5 behind the character still counts as ahead, and as the nearest.
        // With the character at z 10 and obstacles at 9.7 and 12, the distances are -0.3 and 2,
        // and the one at 9.7 is taken.
        if (ahead < -0.5f || ahead >= bestAhead) continue;
        best = o;
        bestAhead = ahead;
    }
    return best;
}

// A state step compares its argument with these names letter by letter, so they must stay as the
// moments file spells them.
const char* StateName(Manager::GameState s) {
    switch (s) {
        case Manager::GameState::Play: return "Play";
        case Manager::GameState::GameOver: return "GameOver";
        case Manager::GameState::Finish: return "Finish";
        case Manager::GameState::Restart: return "Restart";
    }
    return "?";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot read the script");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string TempDir() {
    std::string pattern = (fs::temp_directory_path() / "vantrel-lookbook-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    // mkdtemp writes the final name over the X's in place, so it needs a writable buffer that ends
    // in a null character.
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("cannot make a temporary folder");
    return buf.data();
}

// A running game for one run, with the steps of the moment played on it.
class RunPlayer {
public:
    RunPlayer(const Moment& moment, const Run& run, const std::string& contentDir, const std::string& dataDir,
              const std::vector<std::string>& settings)
        : moment_(moment) {
        // Puts the run's own lines around the moment's script: world and level first, the press
        // last. World 2, level 5 and press 40 give "0 set world str world2", "0 set level2 int 4",
        // the script itself and "40 press". The saved level counts from 0, hence the minus one.
        std::ostringstream script;
        if (moment.world) script << "0 set world str world" << moment.world << "\n";
        if (run.level > 0)
            script << "0 set " << (moment.world == 1 ? "level" : "level2") << " int " << run.level - 1 << "\n";
        script << ReadFile(moment.script) << "\n";
        if (run.press >= 0) script << run.press << " press\n";
        std::string scriptPath = dataDir + "/script.txt";
        // The stream is a temporary that closes at the end of this statement, so the whole script
        // is on disk before the session is started with its path.
        std::ofstream(scriptPath) << script.str();

        platform::ConfigurePlatformForRun(contentDir, dataDir, settings, true);
        RunnerOptions options;
        options.contentDir = contentDir;
        options.dataDir = dataDir + "/data";
        options.seed = run.seed;
        options.scriptPath = scriptPath;
        options.windowWidth = moment.width;
        options.windowHeight = moment.height;
        ResetProcessState();  // every run starts as a new process of the game does
        session_ = StartSession(options, true);
        if (!session_) throw std::runtime_error("the game did not start (see above)");
        Engine& engine = session_->engine();
        engine.renderSettings.screenWidth = moment.width;
        engine.renderSettings.screenHeight = moment.height;
    }

    // Plays until the last step has ended (drawing that frame with
    // `renderer` into `png` when given) or the run cannot get there.
    Outcome Play(media::Renderer* renderer, const std::string& png) {
        Engine& engine = session_->engine();
        Outcome outcome;
        bool over = false;
        // The steps are looked at inside the frame's render call, so the picture shows the very
        // frame in which the last step ended. The callback holds references to this function's
        // locals and must be cleared before it returns.
        engine.onRender = [&] {
            // Comes before the check of the steps, so the renderer is brought up to date in every
            // frame of the run, not just in the one it draws.
            if (renderer) renderer->Update(engine);
            if (over) return;
            std::optional<Outcome> o = Advance(engine);
            if (!o) return;
            outcome = *o;
            over = true;
            // The search passes no renderer and needs only the verdict.
            if (outcome.verdict != Verdict::Reached || !renderer) return;
            renderer->Draw(engine, moment_.width, moment_.height);
            if (!media::WritePng(png, moment_.width, moment_.height, renderer->ReadPixels(moment_.width, moment_.height)))
                outcome = {Verdict::Failed, "cannot write " + png};
        };
        for (int f = 1; f <= kMaxFrames && !over && !engine.quitRequested(); ++f) {
            session_->PostScriptEvents(f);
            engine.RunFrame(1.0 / 60.0);
            // Must read the frame's events before the next line clears them.
            NotePlatformWords(engine);
            engine.events().Clear();
        }
        engine.onRender = nullptr;
        // Reached when the frame limit ran out or the game asked to quit while a step was still
        // waiting.
        if (!over) outcome = {Verdict::Failed, "the run ended before its last step"};
        return outcome;
    }

private:
    // The platform's last answers, named when a wait for one of them fails.
    void NotePlatformWords(Engine& engine) {
        for (const nlohmann::json& e : engine.events().events()) {
            const std::string type = e.value("type", "");
            if (type == "remoteConfig") {
                const std::string event = e.value("event", "");
                // A new fetch drops the reason logged for an earlier one, so that a failure
                // message does not join an old reason to a new answer.
                if (event == "fetch") remoteConfigWhy_.clear();
                remoteConfigWord_ = "remote configuration " + event;
            } else if (type == "connectivity") {
                connectivityWord_ = e.value("online", false) ? "online" : "offline";
            } else if (type == "log") {
                const std::string text = e.value("text", "");
                const std::string prefix = "remote configuration: ";
                // Searching from position 0 only makes this a test for the prefix at the start of
                // the text.
                if (text.rfind(prefix, 0) == 0) remoteConfigWhy_ = text.substr(prefix.size());
            }
        }
    }

    std::string PlatformWords() const {
        std::string words = remoteConfigWord_.empty() ? "no remote configuration asked" : remoteConfigWord_;
        if (!remoteConfigWhy_.empty()) words += ": " + remoteConfigWhy_;
        words += connectivityWord_.empty() ? "; no connectivity answer" : "; connectivity: " + connectivityWord_;
        return words;
    }

    // One frame of the steps: nothing while a step waits, the outcome once
    // the last step has ended or the run cannot reach it.
    std::optional<Outcome> Advance(Engine& engine) {
        const int frame = static_cast<int>(engine.frame());
        Manager* manager = engine.FindFirst<Manager>();
        if (!manager) return Outcome{Verdict::Failed, "no game controller in the scene"};
        // Checked in the first frame, so that a seed with the wrong sky costs one frame and not a
        // whole run.
        if (frame == 1 && !moment_.sky.empty()) {
            const LevelGenerator* levels = engine.FindFirst<LevelGenerator>();
            if (!levels || EnumName(levels->backgroundState) != moment_.sky) return Outcome{Verdict::WrongSky, ""};
        }
        // One counted obstacle of the family anywhere in the level is enough here; whether the
        // character gets to it is left to the slowmo step.
        if (frame == 3 && moment_.levelAuto) {
            bool found = false;
            for (const Obstacle* o : engine.FindAll<Obstacle>())
                found = found || (Counts(*o) && InFamily(*o, family()));
            if (!found) return Outcome{Verdict::WrongLevel, ""};
        }
        // Advance runs once a frame, so what a click step queued is released one frame after its
        // press. This comes before the current step, so a second click on the same control posts
        // the release first and then the new press.
        if (!releases_.empty()) {
            for (const std::string& name : releases_) engine.Post({PlatformEvent::Kind::ControlRelease, name, {}, 0});
            releases_.clear();
        }
        // A start of -1 marks a step not yet begun. Each step begins in the frame after the
        // previous one ended, and at most one ends in a frame: after a step that ended in frame 9,
        // frames:30 begins in frame 10 and ends in frame 40.
        if (stepStart_ < 0) {
            stepStart_ = frame;
            stepStartClock_ = std::chrono::steady_clock::now();
            loadsAtStart_ = engine.sceneLoads();
        }
        const Step& step = moment_.steps[step_];
        const Manager::GameState state = manager->gameState;
        // Measured from the start of this step, so scene loads during earlier steps do not count
        // against it.
        const bool reloaded = engine.sceneLoads() != loadsAtStart_;
        auto failed = [&](const std::string& why) { return Outcome{Verdict::Failed, why}; };
        using K = Step::Kind;
        bool ended = false;
        switch (step.kind) {
            case K::Frames: ended = frame - stepStart_ >= step.frames; break;
            case K::Shown: {
                const Object* o = engine.FindByName(step.argument);
                ended = o && o->ActiveInHierarchy();
                break;
            }
            case K::State: ended = StateName(state) == step.argument; break;
            case K::Running:
                ended = manager->logic.moveCondition && engine.time().timeScale == 1.0 && state == Manager::GameState::Play;
                break;
            case K::SlowMotion: {
                double scale = engine.time().timeScale;
                // A time scale of exactly 0 is stopped time, not slow motion, and is left out.
                if (scale > 0 && scale < 0.5 && state == Manager::GameState::Play) {
                    Vec3 player = manager->playerTransform->Position();
                    const Obstacle* o = NearestAhead(engine, player);
                    // Only the nearest obstacle is tested: one of the family standing behind a
                    // nearer one of another kind does not end the step. Together with the margin
                    // in NearestAhead, the obstacle lies between 0.5 behind and 3 ahead of the
                    // character.
                    ended = o && InFamily(*o, step.argument) && o->object().Position().z - player.z <= 3.0f;
                }
                break;
            }
            case K::Celebration: ended = manager->logic.spawnParticleRender; break;
            case K::Click:
                // The step ends at once and does not look whether the control is there; a shown
                // step before it does the waiting.
                engine.Post({PlatformEvent::Kind::ControlPress, step.argument, {}, 0});
                releases_.push_back(step.argument);
                ended = true;
                break;
            case K::Press:
                engine.Post({PlatformEvent::Kind::PrimaryPress, {}, {}, 0});
                ended = true;
                break;
        }
        // The reasons to give up are looked at only when the step has not ended, so a step
        // fulfilled in this frame wins over a death or a reload seen in the same frame.
        if (!ended) {
            const bool waitsForPlay = step.kind == K::SlowMotion || step.kind == K::Running ||
                                      step.kind == K::Celebration || (step.kind == K::State && step.argument != "GameOver");
            // Frame counts and waits for an object may span a scene load; the other waits belong
            // to the level they began in.
            if (reloaded && step.kind != K::Frames && step.kind != K::Shown) return failed("the level was loaded again");
            if (waitsForPlay && state == Manager::GameState::GameOver) return failed("the run ended in a death");
            if ((step.kind == K::SlowMotion || step.argument == "GameOver") && state == Manager::GameState::Finish)
                return failed("the run reached the finish");
            const int waited = frame - stepStart_;
            // only moments served by the loopback server wait on the platform
            if (step.kind == K::Shown && (moment_.online || moment_.update)) {
                // a long wait gives the platform's threads the machine
                if (waited > 3000)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                else if (waited > 600)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - stepStartClock_;
                // Both limits must be passed. The sleeps alone add up to about 2.4 s by frame 3000
                // of the wait and 32.4 s by frame 6000, then 10 ms a frame, so the 60 s are over
                // by about frame 8760 even if the frames themselves take no time.
                if (waited > kStepBudget && wall.count() > kPlatformWaitSeconds) {
                    Outcome o = failed("waited too long for " + step.argument + " (" + PlatformWords() + ")");
                    // This mark alone makes PlayRun play the run again.
                    o.platformWait = true;
                    return o;
                }
            } else if (waited > kStepBudget) {
                return failed("waited too long for a step");
            }
            return std::nullopt;
        }
        ++step_;
        stepStart_ = -1;
        if (step_ == moment_.steps.size()) return Outcome{Verdict::Reached, ""};
        return std::nullopt;
    }

    // The first slowmo step decides which levels qualify for level=auto; without one, an obstacle
    // of whichever family will do.
    std::string family() const {
        for (const Step& s : moment_.steps)
            if (s.kind == Step::Kind::SlowMotion) return s.argument;
        return "any";
    }

    // Held by reference, so the moment must outlive the player.
    const Moment& moment_;
    std::unique_ptr<GameSession> session_;
    size_t step_ = 0;
    int stepStart_ = -1;
    std::chrono::steady_clock::time_point stepStartClock_;
    int loadsAtStart_ = 0;
    std::string remoteConfigWord_;
    std::string remoteConfigWhy_;
    std::string connectivityWord_;
    // Controls pressed in the last frame and still to be released.
    std::vector<std::string> releases_;
};

// The runs to try, in order.
std::vector<Run> Candidates(const Moment& m) {
    // Seeds are the outer loop, then levels, then press moments, so all presses of one seed and
    // level stand together, which the skipping in PlayMoment needs. With a sky, seed 5 gives seeds
    // 5 to 44. A sky, level=auto in world 1 and press=search make at most 40 x 30 x 12 = 14400
    // runs.
    std::vector<unsigned> seeds;
    for (unsigned s = m.seed; s < m.seed + (m.sky.empty() ? 1u : 40u); ++s) seeds.push_back(s);
    std::vector<int> levels;
    if (m.levelAuto)
        for (int l = 1; l <= (m.world == 1 ? 30 : 20); ++l) levels.push_back(l);
    else
        levels.push_back(m.level.value_or(0));
    std::vector<int> presses;
    if (m.pressSearch)
        for (int p = 20; p <= 240; p += 20) presses.push_back(p);
    else
        presses.push_back(m.press.value_or(-1));
    std::vector<Run> out;
    for (unsigned s : seeds)
        for (int l : levels)
            for (int p : presses) out.push_back({s, l, p});
    return out;
}

// Plays one run, again when it missed a platform's answer (each try a new
// game in a data folder of its own).
Outcome PlayRun(const Moment& moment, const Run& run, const std::string& contentDir, const std::string& dir,
                const std::vector<std::string>& settings, media::Renderer* renderer, const std::string& png) {
    Outcome o;
    for (int attempt = 0; attempt < kPlatformTries; ++attempt) {
        std::string data = dir + "/" + std::to_string(attempt);
        fs::create_directories(data);
        RunPlayer player(moment, run, contentDir, data, settings);
        o = player.Play(renderer, png);
        // Every other outcome is final, good or bad: playing the run again is only for an answer
        // that came too late.
        if (!o.platformWait) break;
        std::cerr << moment.name << ": " << o.why << "; playing the run again\n";
    }
    return o;
}

}  // namespace

// Standard exceptions from the set-up, the script or a session end up as the failure text, so a
// caller reads the result and need not catch them.
MomentResult PlayMoment(const Moment& moment, const std::string& contentDir, const std::string& png) {
    MomentResult result;
    try {
        std::unique_ptr<test::LoopbackServer> server;
        std::vector<std::string> settings;
        if (moment.online || moment.update) {
            server = std::make_unique<test::LoopbackServer>();
            server->Answer("/", 200, "ok");
            settings.push_back("probe.address=" + server->Address("/"));
        }
        if (moment.online) {
            settings.push_back("ads.fillRate=1");
            settings.push_back("ads.loadDelaySeconds=0.1");
        }
        if (moment.update) {
            // The server exists here, since update alone is enough to have it made above.
            server->Answer("/config", 200, R"({"Update_Version": "9.0", "Update_Link": "https://example.org/vantrel"})");
            settings.push_back("remoteConfig.address=" + server->Address("/config"));
            // a loaded machine may starve the server's threads for seconds
            settings.push_back("remoteConfig.timeoutSeconds=60");
        }
        // Declared before the renderer, so it is destroyed after it.
        media::Window window({moment.width, moment.height, true, "Vantrel look book"});
        media::Renderer renderer;
        std::string tmp = TempDir();
        // Removes the folders of all tries on every way out, early returns and exceptions
        // included. The error code keeps remove_all from throwing inside the destructor.
        struct Cleanup {
            std::string dir;
            ~Cleanup() {
                std::error_code ec;
                fs::remove_all(dir, ec);
            }
        } cleanup{tmp};

        // A run that finds the wrong sky or a level without the family ends
        // the tries of that seed and level at once.
        std::optional<Run> found;
        std::string lastWhy;
        std::pair<unsigned, int> skip{0, -1};
        int dirs = 0;
        for (const Run& run : Candidates(moment)) {
            // Remembering only the last rejected pair is enough, because Candidates keeps the
            // press moments of a pair together.
            if (std::pair(run.seed, run.level) == skip) continue;
            std::string dir = tmp + "/" + std::to_string(dirs++);
            fs::create_directories(dir);
            Outcome o = PlayRun(moment, run, contentDir, dir, settings, nullptr, {});
            if (o.verdict == Verdict::Reached) {
                found = run;
                break;
            }
            if (o.verdict == Verdict::Failed)
                lastWhy = o.why + " (" + run.Describe(moment.world) + ")";
            else
                skip = {run.seed, run.level};
        }
        if (!found) {
            // Only failed runs leave a reason, so an empty one means that each candidate was
            // turned down for its sky or its level.
            result.failure = lastWhy.empty() ? "no run of this moment qualifies (level, sky)" : "not reached: " + lastWhy;
            return result;
        }
        std::string dir = tmp + "/shot";
        fs::create_directories(dir);
        // Starts from a new folder, as the search did: data saved by the first playing could
        // change the course of the second.
        Outcome o = PlayRun(moment, *found, contentDir, dir, settings, &renderer, png);
        if (o.verdict != Verdict::Reached) {
            result.failure = "the run that reached it did not reach it again: " + o.why;
            return result;
        }
        result.written = true;
        result.how = found->Describe(moment.world);
    } catch (const std::exception& e) {
        result.failure = e.what();
    }
    return result;
}

}  // namespace vt::lookbook
