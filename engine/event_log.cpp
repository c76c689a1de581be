#include "engine/event_log.h"

namespace vt {

void EventLog::Emit(const std::string& type, nlohmann::json fields) {
    if (!keep_ && !sink_) return;  // nobody reads them
    nlohmann::json e;
    if (fields.is_object()) {
        // the fields become the event, no copy of each; a field of theirs
        // named "frame" or "type" wins, as when they were copied in last
        e = std::move(fields);
        e.emplace("frame", frame_ ? frame_() : 0);
        e.emplace("type", type);
    } else {
        e = nlohmann::json::object();
        e["frame"] = frame_ ? frame_() : 0;
        e["type"] = type;
        for (auto& [k, v] : fields.items()) e[k] = std::move(v);
    }
    if (sink_) sink_(e);
    if (keep_) events_.push_back(std::move(e));
}

void EventLog::StreamTo(Sink sink) {
    sink_ = std::move(sink);
    if (sink_)
        for (const nlohmann::json& e : events_) sink_(e);
    events_.clear();
    events_.shrink_to_fit();
    keep_ = false;
}

}  // namespace vt
