#include "engine/event_log.h"

namespace vt {

void EventLog::Emit(const std::string& type, nlohmann::json fields) {
    nlohmann::json e = nlohmann::json::object();
    e["frame"] = frame_ ? frame_() : 0;
    e["type"] = type;
    for (auto& [k, v] : fields.items()) e[k] = v;
    if (sink) sink(e);
    events_.push_back(std::move(e));
}

}  // namespace vt
