#pragma once
// The events of a run as JSON lines, each with its frame number: scene loads,
// state changes, sounds, ads, analytics, notifications, log lines. The
// headless runner writes them to --events; tests read them back.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vt {

class EventLog {
public:
    // Adds {"frame": F, "type": TYPE, ...fields}.
    void Emit(const std::string& type, nlohmann::json fields = nlohmann::json::object());
    // A log line of the platform's debug log.
    void Log(const std::string& text) { Emit("log", {{"text", text}}); }

    void SetFrameSource(std::function<uint64_t()> frame) { frame_ = std::move(frame); }
    // Keeps every event in memory (on by default).
    const std::vector<nlohmann::json>& events() const { return events_; }
    void Clear() { events_.clear(); }
    // Called for every event as it happens (the --events file).
    std::function<void(const nlohmann::json&)> sink;

private:
    std::function<uint64_t()> frame_;
    std::vector<nlohmann::json> events_;
};

}  // namespace vt
