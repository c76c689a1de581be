/*
 * Turns a text script into events sorted by frame and plays the engine with them, one frame at a
 * time. A session started from options parses the script first, because a seed line goes into the
 * engine's config; then it opens the store, reads the content and applies frame 0's store writes
 * before the first scene starts. From there one index, nextEvent_, walks the sorted list, and
 * RunFrame posts what is due before the engine runs the frame. RunHeadless puts the event stream,
 * the recording and the dump around a session, and turns a failed start or a file it cannot open
 * into exit status 2.
 */
#include "engine/headless_runner.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <exception>
#include <fstream>
#include <future>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "engine/dump_sections.h"
#include "engine/json_text.h"
#include "engine/live_reload.h"
#include "engine/script_recorder.h"

namespace vt {

namespace fs = std::filesystem;

namespace {

// Stripping '\r' as well lets a script with CRLF line ends parse like one with plain newlines.
// Text of nothing but these characters gives an empty string.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Throws in every case, so callers need no return after it. The message reads like "script:12:
// why: "line"".
[[noreturn]] void BadLine(const std::string& name, int line, const std::string& text, const std::string& why) {
    throw std::runtime_error(name + ":" + std::to_string(line) + ": " + why + ": \"" + text + "\"");
}

}  // namespace

std::vector<ScriptEvent> ParseScript(const std::string& text, const std::string& name) {
    std::vector<ScriptEvent> out;
    // Lines and words are cut by hand, not by streams: a benchmark's script
    // holds thousands of lines. Words end at white space, as `>>` reads them.
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    // Moves `at` past the word it returns, so repeated calls walk the line. At the end of the line
    // it returns an empty string, which the callers take as a missing word.
    auto nextWord = [&space](const std::string& s, size_t& at) {
        while (at < s.size() && space(s[at])) ++at;
        size_t from = at;
        while (at < s.size() && !space(s[at])) ++at;
        return s.substr(from, at - from);
    };
    std::string raw;
    int lineNo = 0;
    // A last line without '\n' ends at text.size(), and start then lies past the end and stops the
    // loop. A final '\n' adds no empty line. Blank and comment lines still count in lineNo, so
    // error messages match the file.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        raw.assign(text, start, end - start);
        start = end + 1;
        ++lineNo;
        // store keys and texts of the script are written into the dump and events, which hold UTF-8 only
        if (!IsValidUtf8(raw))
            throw std::runtime_error(name + ":" + std::to_string(lineNo) + ": the line is not UTF-8 text");
        // raw stays uncut for the error messages; the comment is cut from this copy.
        std::string line = raw;
        // The cut comes before any word is read, so a '#' inside a `set ... str` text ends that
        // text too.
        if (auto hash = line.find('#'); hash != std::string::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        size_t at = 0;
        std::string frameText = nextWord(line, at);
        std::string verb = nextWord(line, at);
        ScriptEvent ev;
        ev.line = lineNo;
        try {
            size_t used = 0;
            long f = std::stol(frameText, &used);
            // stol stops at the first character it cannot use: for "12ab" it returns 12 with used
            // = 2, and the comparison with size 4 refuses the word. The upper limit also keeps the
            // value within an int for the cast below.
            if (used != frameText.size() || f < 0 || f > 100000000) throw std::invalid_argument("frame");
            ev.frame = static_cast<int>(f);
        } catch (const std::exception&) {
            BadLine(name, lineNo, raw, "expected a frame number first");
        }
        using K = PlatformEvent::Kind;
        // at is never past the line's end, so substr cannot throw; a line with no argument leaves
        // rest empty.
        std::string rest = Trim(line.substr(at));
        auto noArgs = [&] {
            if (!rest.empty()) BadLine(name, lineNo, raw, "'" + verb + "' takes no argument");
        };
        if (verb == "press") {
            noArgs();
            ev.event.kind = K::PrimaryPress;
        } else if (verb == "click") {
            // The name is a single word: a space inside it is refused rather than the rest being
            // ignored.
            if (rest.empty() || rest.find(' ') != std::string::npos)
                BadLine(name, lineNo, raw, "'click' takes one object name");
            ev.event.kind = K::ControlPress;
            ev.event.name = rest;
            // The event itself is the same press that `down` makes. This flag is what makes
            // PostScriptEvents add the release one frame later.
            ev.click = true;
        } else if (verb == "op") {
            // Both sides of the first dot must hold something: "Door.Open" passes, ".Open" and
            // "Door." do not. The name is kept whole, dot included.
            auto dot = rest.find('.');
            if (rest.empty() || dot == std::string::npos || dot == 0 || dot + 1 == rest.size() ||
                rest.find(' ') != std::string::npos)
                BadLine(name, lineNo, raw, "'op' takes CLASS.OPERATION");
            ev.event.kind = K::Operation;
            ev.event.name = rest;
        } else if (verb == "focus-lost") {
            noArgs();
            ev.event.kind = K::FocusLost;
        } else if (verb == "focus-gained") {
            noArgs();
            ev.event.kind = K::FocusGained;
        } else if (verb == "pause") {
            noArgs();
            ev.event.kind = K::Pause;
        } else if (verb == "resume") {
            noArgs();
            ev.event.kind = K::Resume;
        } else if (verb == "quit") {
            noArgs();
            ev.event.kind = K::Quit;
        } else if (verb == "set") {
            std::istringstream args(rest);
            std::string key, type;
            args >> key >> type;
            std::string value;
            std::getline(args, value);
            // getline leaves the blank that separates the type from the text. Just that one is
            // dropped, so further leading blanks belong to the text: "str  hi" with two blanks
            // stores " hi". Blanks at the end are gone already, since the line was trimmed.
            if (!value.empty() && value[0] == ' ') value.erase(0, 1);
            if (key.empty() || (type != "int" && type != "str"))
                BadLine(name, lineNo, raw, "'set' takes KEY int N or KEY str TEXT");
            ev.event.name = key;
            if (type == "int") {
                value = Trim(value);
                try {
                    size_t used = 0;
                    // Read as 64 bits so that a value just outside the range, such as 2147483648,
                    // is seen and refused instead of being cut to 32 bits. The comparison of used
                    // refuses trailing characters, as for the frame number.
                    long long n = std::stoll(value, &used);
                    if (used != value.size() || n < INT32_MIN || n > INT32_MAX) throw std::invalid_argument("n");
                    ev.event.number = static_cast<int32_t>(n);
                } catch (const std::exception&) {
                    BadLine(name, lineNo, raw, "expected a 32-bit integer");
                }
                ev.event.kind = K::StoreSetInt;
            } else {
                ev.event.kind = K::StoreSetString;
                ev.event.text = value;
            }
            // Checked here so that an oversized write is reported with its script line. For an int
            // the text is still empty, so the key is what counts. The message quotes the first 80
            // bytes of the line, as the text may be very long.
            if (!SavedStore::Fits(key, ev.event.text))
                BadLine(name, lineNo, raw.substr(0, 80) + (raw.size() > 80 ? "..." : ""),
                        "the store keeps keys of at most " + std::to_string(SavedStore::kMaxKeyBytes) +
                            " bytes and texts of at most " + std::to_string(SavedStore::kMaxTextBytes) + " bytes");
        } else if (verb == "delete") {
            if (rest.empty() || rest.find(' ') != std::string::npos)
                BadLine(name, lineNo, raw, "'delete' takes one key");
            ev.event.kind = K::StoreDelete;
            ev.event.name = rest;
        } else if (verb == "down" || verb == "up" || verb == "up-away") {
            if (rest.empty() || rest.find(' ') != std::string::npos)
                BadLine(name, lineNo, raw, "'" + verb + "' takes one object name");
            // `down` leaves the control pressed until the script itself sends `up` or `up-away`;
            // no release is added for it.
            ev.event.kind = verb == "down" ? K::ControlPress : verb == "up" ? K::ControlRelease : K::ControlCancel;
            ev.event.name = rest;
        } else if (verb == "dt") {
            double seconds = -1;
            // from_chars ignores the locale, so "0.5" reads the same on every machine. It can also
            // accept "inf" and "nan", hence the isfinite test, and the end pointer must reach the
            // end of rest so that "0.5s" is refused.
            auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), seconds);
            if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size() || !std::isfinite(seconds) ||
                seconds < 0 || seconds > 60)
                BadLine(name, lineNo, raw, "'dt' takes the frame's real duration in seconds (0 to 60)");
            ev.kind = ScriptEvent::Kind::FrameTime;
            ev.seconds = seconds;
        } else if (verb == "screen") {
            int w = 0, h = 0;
            char x = 0;
            std::istringstream size(rest);
            // Reading the height up to the last character sets eof: "540x960" passes, while
            // "540x960p" leaves the p unread and is refused.
            if (!(size >> w >> x >> h) || x != 'x' || !size.eof() || w < 1 || h < 1 || w > 16384 || h > 16384)
                BadLine(name, lineNo, raw, "'screen' takes WIDTHxHEIGHT in pixels");
            ev.kind = ScriptEvent::Kind::ScreenSize;
            ev.width = w;
            ev.height = h;
        } else if (verb == "seed") {
            uint64_t seed = 0;
            // Reading into an unsigned type refuses a minus sign, and a number over 64 bits comes
            // back as an error code, not as a wrapped value.
            auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), seed);
            if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size())
                BadLine(name, lineNo, raw, "'seed' takes a whole number");
            ev.kind = ScriptEvent::Kind::Seed;
            ev.seed = seed;
        } else if (verb == "setting") {
            // Only the key must be present. "a=" passes with an empty value, and later '=' signs
            // stay in the text, which is stored unsplit.
            auto eq = rest.find('=');
            if (eq == std::string::npos || eq == 0) BadLine(name, lineNo, raw, "'setting' takes KEY=VALUE");
            ev.kind = ScriptEvent::Kind::Setting;
            ev.setting = rest;
        } else {
            BadLine(name, lineNo, raw, verb.empty() ? "missing event" : "unknown event '" + verb + "'");
        }
        // Frame 0 is applied by Begin, which handles nothing but store writes; the seed and
        // settings are read before it. Any other event there would be lost, so "0 press" is an
        // error. The reverse holds as well: "3 seed 5" comes too late to matter and is refused.
        bool storeWrite = ev.kind == ScriptEvent::Kind::Platform &&
                          (ev.event.kind == K::StoreSetInt || ev.event.kind == K::StoreSetString ||
                           ev.event.kind == K::StoreDelete);
        bool beforeStart = ev.kind == ScriptEvent::Kind::Seed || ev.kind == ScriptEvent::Kind::Setting;
        if (ev.frame == 0 && !storeWrite && !beforeStart)
            BadLine(name, lineNo, raw, "frame 0 takes only store writes, the seed and settings");
        if (ev.frame != 0 && beforeStart) BadLine(name, lineNo, raw, "'" + verb + "' is given at frame 0");
        out.push_back(std::move(ev));
    }
    // Lines may stand in any frame order in the script. Playback needs them sorted, since it walks
    // forward with one index, and lastScriptFrame reads the last element. The sort is stable so
    // that events of one frame keep the order of their lines: a `down` before an `up` stays before
    // it.
    std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return out;
}

std::string ReadScriptText(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot read the script");
    std::stringstream ss;
    // Inserting an empty file's buffer sets the failbit of ss, which does no harm: str() still
    // gives an empty text, and ParseScript makes no events of it.
    ss << in.rdbuf();
    return ss.str();
}

std::vector<ScriptEvent> ReadScript(const std::string& path) { return ParseScript(ReadScriptText(path), path); }

// Settings are allowed at frame 0 only, so the stable sort has left them in line order. A key
// given twice appears twice.
std::vector<std::string> ScriptSettings(const std::vector<ScriptEvent>& script) {
    std::vector<std::string> out;
    for (const ScriptEvent& e : script)
        if (e.kind == ScriptEvent::Kind::Setting) out.push_back(e.setting);
    return out;
}

// A variable that is set but empty counts as not set. With neither variable the result is a
// relative path, resolved against the current directory.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "vantrel").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "vantrel").string();
    return "vantrel-data";
}

Json MakeDump(Engine& engine) {
    Json dump = Json::object();
    dump["frames"] = engine.frame();
    dump["sceneLoads"] = engine.sceneLoads();
    dump["timeScale"] = engine.time().timeScale;
    Json store = Json::object();
    for (const auto& [key, value] : engine.store().values()) {
        // A value that is not an int must be a string: std::get throws if the store's variant ever
        // holds a third type, so a new type needs its own branch here.
        if (auto* i = std::get_if<int32_t>(&value))
            store[key] = {{"type", "int"}, {"value", *i}};
        else
            store[key] = {{"type", "str"}, {"value", std::get<std::string>(value)}};
    }
    dump["store"] = store;
    // Sections are added last, so a section named like one of the keys above would replace it.
    for (const auto& [name, section] : DumpSections()) dump[name] = section(engine);
    return dump;
}

GameSession::GameSession(const RunnerOptions& options, bool headless) : headless_(headless) {
    // Given text wins over the path, which then serves only to name the script in error messages.
    // Parsing comes before anything is created on disk, so a bad script leaves no data directory
    // behind.
    if (options.scriptText)
        script_ = ParseScript(*options.scriptText, options.scriptPath.empty() ? "script" : options.scriptPath);
    else if (!options.scriptPath.empty())
        script_ = ReadScript(options.scriptPath);

    // With several seed lines the last one wins. For example, options.seed 1 and the line "0 seed
    // 7" give 7, but with seedFixed the 1 stays.
    uint64_t seed = options.seed;
    for (const ScriptEvent& e : script_)
        if (e.kind == ScriptEvent::Kind::Seed && !options.seedFixed) seed = e.seed;
    std::string dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    std::error_code ec;
    // The error code overload does not throw for a failed creation, and a directory that exists
    // already is no error.
    fs::create_directories(dataDir, ec);
    EngineConfig config;
    config.contentDir = options.contentDir;
    config.storePath = (fs::path(dataDir) / "save.db").string();
    config.seed = seed;
    config.headless = headless;
    // Opening the store syncs a new file to disk several times: that waiting
    // is spent reading the content. What either reports comes out in the
    // order it always has: the store's messages, then the content's errors.
    auto opening = std::async(std::launch::async, [path = config.storePath] { return std::make_unique<SavedStore>(path); });
    std::shared_ptr<const Content> content;
    std::exception_ptr contentFailure;
    try {
        content = Engine::ReadCheckedContent(config.contentDir);
    } catch (...) {
        // The failure is held back until the store has been opened and its messages are out, then
        // thrown again below.
        contentFailure = std::current_exception();
    }
    // get() waits for the store and hands over its ownership. If opening threw, the exception
    // comes out here and takes precedence over a content failure.
    engine_ = std::make_unique<Engine>(config, opening.get());
    engine_->renderSettings.comfort = options.comfort;
    if (!engine_->store().recoveryMessage().empty()) {
        std::cerr << "vantrel: " << engine_->store().recoveryMessage() << "\n";
        engine_->events().Log(engine_->store().recoveryMessage());
    }
    for (const std::string& note : engine_->store().notes()) {
        std::cerr << "vantrel: " << note << "\n";
        engine_->events().Log(note);
    }
    if (contentFailure) std::rethrow_exception(contentFailure);
    engine_->UseContent(std::move(content));
    std::vector<std::string> header;
    if (!options.recordPath.empty()) {
        // Writes the seed in force, not options.seed, so that a run whose seed came from its own
        // script records the right one.
        header.push_back("0 seed " + std::to_string(seed));
        for (const std::string& s : options.recordSettings) header.push_back("0 setting " + s);
        // the saved state the run starts from (a replay starts from an empty store)
        for (const auto& [key, value] : engine_->store().values()) {
            PlatformEvent write;
            write.name = key;
            if (auto* i = std::get_if<int32_t>(&value)) {
                write.kind = PlatformEvent::Kind::StoreSetInt;
                write.number = *i;
            } else {
                write.kind = PlatformEvent::Kind::StoreSetString;
                write.text = std::get<std::string>(value);
            }
            header.push_back(ScriptLine(0, write));
        }
    }
    // Begin appends the script's own frame 0 writes to the header, after the saved values, so a
    // replay ends with the same store. The recorder takes the finished header and therefore has to
    // be made after this call.
    Begin(options.recordPath.empty() ? nullptr : &header);
    if (!options.recordPath.empty()) {
        recorder_ = std::make_unique<ScriptRecorder>(options.recordPath, header);
        // The hook holds a plain pointer to the recorder, so it must be cleared before the
        // recorder goes; FinishRecording does that.
        engine_->onInputEvent = [r = recorder_.get()](const PlatformEvent& e) { r->Event(e); };
    }
    if (options.watch) liveReload_ = std::make_unique<LiveReload>(*engine_, options.contentDir);
}

// The seed comes from the argument alone: seed and setting lines in the script are parsed but have
// no effect on this kind of session.
GameSession::GameSession(std::shared_ptr<const Content> content, const std::string& script, uint64_t seed) {
    script_ = ParseScript(script);
    EngineConfig config;
    // Read before content is moved from below.
    config.contentDir = content->dir;
    config.seed = seed;
    config.headless = true;
    engine_ = std::make_unique<Engine>(config);
    engine_->UseContent(std::move(content));
    Begin();
}

void GameSession::Begin(std::vector<std::string>* header) {
    // frame 0: store writes before the first scene load
    while (nextEvent_ < script_.size() && script_[nextEvent_].frame == 0) {
        const ScriptEvent& se = script_[nextEvent_++];
        // Seed and setting lines were for use before the engine was built; here they are just
        // stepped over, which leaves nextEvent_ at the first event of frame 1 or later.
        if (se.kind != ScriptEvent::Kind::Platform) continue;
        const PlatformEvent& e = se.event;
        using K = PlatformEvent::Kind;
        if (e.kind == K::StoreSetInt) engine_->store().SetInt(e.name, e.number);
        if (e.kind == K::StoreSetString) engine_->store().SetString(e.name, e.text);
        if (e.kind == K::StoreDelete) engine_->store().DeleteKey(e.name);
        if (header) header->push_back(ScriptLine(0, e));
    }
    // The writes are committed before Start, so the first scene begins with them in place.
    engine_->store().CommitFrame();
    engine_->Start();
    // The game starts in front: frame 1 tells the scene so, as a return to
    // the front would ("exit" then never outlives a start in front).
    engine_->Post({PlatformEvent::Kind::FocusGained, {}, {}, 0});
}

GameSession::~GameSession() { FinishRecording(); }

// May be called twice: RunHeadless calls it before the dump and the destructor calls it again,
// when recorder_ is already null and nothing happens.
void GameSession::FinishRecording() {
    if (!recorder_) return;
    recorder_->Finish();
    engine_->onInputEvent = nullptr;
    recorder_.reset();
}

// Releases go first, and the list is cleared before new clicks are added, so each click is held
// for one frame. "5 click Play" posts a press at frame 5 and its release at frame 6, ahead of that
// frame's own events.
void GameSession::PostScriptEvents(int frame) {
    for (const std::string& name : clicksToRelease_)
        engine_->Post({PlatformEvent::Kind::ControlRelease, name, {}, 0});
    clicksToRelease_.clear();
    RenderSettings& screen = engine_->renderSettings;
    // Uses <= rather than ==, so an event whose frame has already gone by is still posted and
    // cannot block the ones behind it.
    while (nextEvent_ < script_.size() && script_[nextEvent_].frame <= frame) {
        const ScriptEvent& se = script_[nextEvent_++];
        switch (se.kind) {
            case ScriptEvent::Kind::Platform:
                engine_->Post(se.event);
                if (se.click) clicksToRelease_.push_back(se.event.name);
                break;
            // Stays in force until the next `dt` line, because frameTime_ is not reset between
            // frames.
            case ScriptEvent::Kind::FrameTime: frameTime_ = se.seconds; break;
            case ScriptEvent::Kind::ScreenSize:
                // a window has its own size; a headless run takes the recorded one
                if (headless_) {
                    screen.screenWidth = se.width;
                    screen.screenHeight = se.height;
                }
                break;
            case ScriptEvent::Kind::Seed:
            case ScriptEvent::Kind::Setting: break;
        }
    }
}

void GameSession::RunFrame(double measuredDt) {
    // The number of the frame about to run: with no frames played yet, this is 1.
    int frame = static_cast<int>(engine_->frame()) + 1;
    double dt = headless_ ? frameTime_ : measuredDt;
    if (liveReload_) liveReload_->Poll(dt);
    PostScriptEvents(frame);
    dt = headless_ ? frameTime_ : measuredDt;  // a `dt` line of this frame
    // Comes after the script's events, so the recorded duration and screen size are the ones this
    // frame really uses.
    if (recorder_) recorder_->BeginFrame(frame, dt, engine_->renderSettings.screenWidth, engine_->renderSettings.screenHeight);
    engine_->RunFrame(dt);
    if (recorder_) recorder_->EndFrame();
}

// Reports content errors and runtime errors on stderr and returns null for them; exceptions of
// other types pass through to the caller.
std::unique_ptr<GameSession> StartSession(const RunnerOptions& options, bool headless) {
    try {
        return std::make_unique<GameSession>(options, headless);
    } catch (const ContentError& e) {
        std::cerr << "vantrel: the content has errors:\n" << e.what();
    } catch (const std::runtime_error& e) {
        std::cerr << "vantrel: " << e.what() << "\n";
    }
    return nullptr;
}

bool OpenEventsFile(const RunnerOptions& options, std::ofstream& file) {
    // No path is a success that leaves the file closed, which StreamEvents reads as "no events
    // wanted".
    if (options.eventsPath.empty()) return true;
    file.open(options.eventsPath, std::ios::trunc);
    if (file) return true;
    std::cerr << "vantrel: cannot write the events file " << options.eventsPath << "\n";
    return false;
}

// Streamed as they happen, none kept: memory stays flat however long the run.
void StreamEvents(Engine& engine, std::ofstream& file) {
    // The callback keeps a reference to file, so the file must outlive the streaming, up to
    // StopEvents.
    if (file.is_open())
        engine.events().StreamTo([&file](const Json& e) { file << DumpJsonText(e) << "\n"; });
    else
        engine.events().StreamTo(nullptr);
}

void StopEvents(Engine& engine) { engine.events().StreamTo(nullptr); }

// Opening truncates an earlier dump. As with the events file, no path counts as success.
bool WriteDumpFile(const RunnerOptions& options, Engine& engine) {
    if (options.dumpPath.empty()) return true;
    std::ofstream out(options.dumpPath, std::ios::trunc);
    if (!out) {
        std::cerr << "vantrel: cannot write the dump " << options.dumpPath << "\n";
        return false;
    }
    out << DumpJsonText(MakeDump(engine), 2) << "\n";
    return true;
}

int RunHeadless(const RunnerOptions& options, const std::function<void(Engine&)>& prepare) {
    // Declared before the session, so it is destroyed after it, and opened first, so a bad path
    // ends the run before any content is read.
    std::ofstream eventsFile;
    if (!OpenEventsFile(options, eventsFile)) return 2;
    std::unique_ptr<GameSession> session = StartSession(options, true);
    if (!session) return 2;
    Engine& engine = session->engine();
    // A notice only: with 600 frames and a script that reaches 700, the run still stops at 600.
    if (session->lastScriptFrame() > options.frames)
        std::cerr << "vantrel: the script goes on to frame " << session->lastScriptFrame() << ", past --frames "
                  << options.frames << "; give --frames " << session->lastScriptFrame() << " to play all of it\n";
    StreamEvents(engine, eventsFile);
    if (prepare) prepare(engine);
    // The quit request is looked at between frames, so the frame in which it is raised is played
    // to its end.
    for (int f = 1; f <= options.frames && !engine.quitRequested(); ++f) session->RunFrame();
    // The store is flushed and the recording finished before the dump is tried, so a dump file
    // that cannot be opened costs neither of them.
    engine.store().Flush();
    session->FinishRecording();
    StopEvents(engine);
    int status = WriteDumpFile(options, engine) ? 0 : 2;
    // The content (every file's parsed objects and their built trees) is left
    // to the end of the process, whose memory goes back at once: freeing it
    // piece by piece was most of the time a run takes to end. The last run's
    // only, so that runs in one process (tests) hold one at most.
    // (Never destroyed: a static's destructor would free it at exit all the same.)
    static auto* keptToTheEnd = new std::shared_ptr<const Content>();
    *keptToTheEnd = engine.sharedContent();
    return status;
}

}  // namespace vt
