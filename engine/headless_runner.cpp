#include "engine/headless_runner.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "engine/dump_sections.h"

namespace vt {

namespace fs = std::filesystem;

namespace {

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

[[noreturn]] void BadLine(const std::string& name, int line, const std::string& text, const std::string& why) {
    throw std::runtime_error(name + ":" + std::to_string(line) + ": " + why + ": \"" + text + "\"");
}

}  // namespace

std::vector<ScriptEvent> ParseScript(const std::string& text, const std::string& name) {
    std::vector<ScriptEvent> out;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = raw;
        if (auto hash = line.find('#'); hash != std::string::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string frameText, verb;
        words >> frameText >> verb;
        ScriptEvent ev;
        ev.line = lineNo;
        try {
            size_t used = 0;
            long f = std::stol(frameText, &used);
            if (used != frameText.size() || f < 0 || f > 100000000) throw std::invalid_argument("frame");
            ev.frame = static_cast<int>(f);
        } catch (const std::exception&) {
            BadLine(name, lineNo, raw, "expected a frame number first");
        }
        using K = PlatformEvent::Kind;
        std::string rest;
        std::getline(words, rest);
        rest = Trim(rest);
        auto noArgs = [&] {
            if (!rest.empty()) BadLine(name, lineNo, raw, "'" + verb + "' takes no argument");
        };
        if (verb == "press") {
            noArgs();
            ev.event.kind = K::PrimaryPress;
        } else if (verb == "click") {
            if (rest.empty() || rest.find(' ') != std::string::npos)
                BadLine(name, lineNo, raw, "'click' takes one object name");
            ev.event.kind = K::ControlPress;
            ev.event.name = rest;
        } else if (verb == "op") {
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
            if (!value.empty() && value[0] == ' ') value.erase(0, 1);
            if (key.empty() || (type != "int" && type != "str"))
                BadLine(name, lineNo, raw, "'set' takes KEY int N or KEY str TEXT");
            ev.event.name = key;
            if (type == "int") {
                value = Trim(value);
                try {
                    size_t used = 0;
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
        } else if (verb == "delete") {
            if (rest.empty() || rest.find(' ') != std::string::npos)
                BadLine(name, lineNo, raw, "'delete' takes one key");
            ev.event.kind = K::StoreDelete;
            ev.event.name = rest;
        } else {
            BadLine(name, lineNo, raw, verb.empty() ? "missing event" : "unknown event '" + verb + "'");
        }
        bool storeWrite = ev.event.kind == K::StoreSetInt || ev.event.kind == K::StoreSetString ||
                          ev.event.kind == K::StoreDelete;
        if (ev.frame == 0 && !storeWrite) BadLine(name, lineNo, raw, "frame 0 takes only store writes");
        out.push_back(std::move(ev));
    }
    std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return out;
}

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
        if (auto* i = std::get_if<int32_t>(&value))
            store[key] = {{"type", "int"}, {"value", *i}};
        else
            store[key] = {{"type", "str"}, {"value", std::get<std::string>(value)}};
    }
    dump["store"] = store;
    for (const auto& [name, section] : DumpSections()) dump[name] = section(engine);
    return dump;
}

GameSession::GameSession(const RunnerOptions& options, bool headless) {
    std::string script;
    if (!options.scriptPath.empty()) {
        std::ifstream in(options.scriptPath);
        if (!in) throw std::runtime_error(options.scriptPath + ": cannot read the script");
        std::stringstream ss;
        ss << in.rdbuf();
        script = ss.str();
    }
    script_ = ParseScript(script, options.scriptPath.empty() ? "script" : options.scriptPath);

    std::string dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    EngineConfig config;
    config.contentDir = options.contentDir;
    config.storePath = (fs::path(dataDir) / "save.db").string();
    config.seed = options.seed;
    config.headless = headless;
    engine_ = std::make_unique<Engine>(config);
    engine_->renderSettings.comfort = options.comfort;
    if (!engine_->store().recoveryMessage().empty()) {
        std::cerr << "vantrel: " << engine_->store().recoveryMessage() << "\n";
        engine_->events().Log(engine_->store().recoveryMessage());
    }
    engine_->LoadContent();
    Begin();
}

GameSession::GameSession(std::shared_ptr<const Content> content, const std::string& script, uint64_t seed) {
    script_ = ParseScript(script);
    EngineConfig config;
    config.contentDir = content->dir;
    config.seed = seed;
    config.headless = true;
    engine_ = std::make_unique<Engine>(config);
    engine_->UseContent(std::move(content));
    Begin();
}

void GameSession::Begin() {
    // frame 0: store writes before the first scene load
    while (nextEvent_ < script_.size() && script_[nextEvent_].frame == 0) {
        const PlatformEvent& e = script_[nextEvent_++].event;
        using K = PlatformEvent::Kind;
        if (e.kind == K::StoreSetInt) engine_->store().SetInt(e.name, e.number);
        if (e.kind == K::StoreSetString) engine_->store().SetString(e.name, e.text);
        if (e.kind == K::StoreDelete) engine_->store().DeleteKey(e.name);
    }
    engine_->store().CommitFrame();
    engine_->Start();
}

void GameSession::PostScriptEvents(int frame) {
    for (const std::string& name : clicksToRelease_)
        engine_->Post({PlatformEvent::Kind::ControlRelease, name, {}, 0});
    clicksToRelease_.clear();
    while (nextEvent_ < script_.size() && script_[nextEvent_].frame <= frame) {
        const PlatformEvent& e = script_[nextEvent_++].event;
        engine_->Post(e);
        if (e.kind == PlatformEvent::Kind::ControlPress) clicksToRelease_.push_back(e.name);
    }
}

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

int RunHeadless(const RunnerOptions& options, const std::function<void(Engine&)>& prepare) {
    std::ofstream eventsFile;
    if (!options.eventsPath.empty()) {
        eventsFile.open(options.eventsPath, std::ios::trunc);
        if (!eventsFile) {
            std::cerr << "vantrel: cannot write the events file " << options.eventsPath << "\n";
            return 2;
        }
    }
    std::unique_ptr<GameSession> session = StartSession(options, true);
    if (!session) return 2;
    Engine& engine = session->engine();
    // Streamed as they happen, none kept: memory stays flat however long the run.
    if (eventsFile)
        engine.events().StreamTo([&eventsFile](const Json& e) { eventsFile << e.dump() << "\n"; });
    else
        engine.events().StreamTo(nullptr);
    if (prepare) prepare(engine);
    for (int f = 1; f <= options.frames && !engine.quitRequested(); ++f) {
        session->PostScriptEvents(f);
        engine.RunFrame(1.0 / 60.0);
    }
    engine.store().Flush();
    engine.events().StreamTo(nullptr);
    if (!options.dumpPath.empty()) {
        std::ofstream out(options.dumpPath, std::ios::trunc);
        if (!out) {
            std::cerr << "vantrel: cannot write the dump " << options.dumpPath << "\n";
            return 2;
        }
        out << MakeDump(engine).dump(2) << "\n";
    }
    return 0;
}

}  // namespace vt
