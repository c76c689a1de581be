#pragma once
// The events of a run as JSON lines, each with its frame number: scene loads,
// state changes, sounds, ads, analytics, notifications, log lines. Tests read
// them back from memory; the headless runner streams them to --events and
// keeps none, so a long run's memory stays flat.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vt {

class EventLog {
public:
    using Sink = std::function<void(const nlohmann::json&)>;

    // Adds {"frame": F, "type": TYPE, ...fields}.
    void Emit(const std::string& type, nlohmann::json fields = nlohmann::json::object());
    // A log line of the platform's debug log.
    void Log(const std::string& text) {
        if (wanted()) Emit("log", {{"text", text}});
    }
    // Whether an event emitted now goes anywhere: when not, a caller can
    // leave its fields unbuilt.
    bool wanted() const { return keep_ || static_cast<bool>(sink_); }

    void SetFrameSource(std::function<uint64_t()> frame) { frame_ = std::move(frame); }
    // The events kept in memory: every one until StreamTo is called.
    const std::vector<nlohmann::json>& events() const { return events_; }
    void Clear() { events_.clear(); }
    // From now on every event goes to `sink` as it happens (an empty sink:
    // nowhere) and none is kept; the ones kept so far go to the sink first.
    void StreamTo(Sink sink);

private:
    std::function<uint64_t()> frame_;
    std::vector<nlohmann::json> events_;
    Sink sink_;
    bool keep_ = true;
};

}  // namespace vt
