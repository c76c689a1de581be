#include "platform/analytics.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/engine.h"

namespace vt::platform {

bool JsonLinesFile::Append(const std::string& line) {
    if (path_.empty()) return true;
    if (!out_.is_open()) out_.open(path_, std::ios::app);
    if (out_) out_ << line << "\n" << std::flush;
    if (out_) return true;
    // opened again at the next line (the folder may come back)
    out_.close();
    out_.clear();
    if (Engine::HasCurrent()) engine().events().Log("cannot append to " + path_);
    return false;
}

void JsonLinesAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::json params = nlohmann::json::object();
    for (const auto& p : parameters) params[p.name] = p.value;
    nlohmann::json line = {{"time", FormatUtc(clock_.Now())}, {"event", name}, {"parameters", params}};
    file_.Append(line.dump());
    if (Engine::HasCurrent() && engine().events().wanted())
        engine().events().Emit("analytics", {{"event", name}, {"parameters", params}});
}

void JsonLinesMessaging::Subscribe(const std::string& topic) {
    topics_.insert(topic);
    nlohmann::json line = {{"time", FormatUtc(clock_.Now())}, {"subscribe", topic}};
    file_.Append(line.dump());
    if (Engine::HasCurrent() && engine().events().wanted()) engine().events().Emit("topic", {{"topic", topic}});
}

}  // namespace vt::platform
