#include "platform/analytics.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/engine.h"

namespace vt::platform {

bool AppendJsonLine(const std::string& path, const std::string& line) {
    if (path.empty()) return true;
    std::ofstream out(path, std::ios::app);
    if (out) out << line << "\n";
    if (out) return true;
    if (Engine::HasCurrent()) engine().events().Log("cannot append to " + path);
    return false;
}

void JsonLinesAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::json params = nlohmann::json::object();
    for (const auto& p : parameters) params[p.name] = p.value;
    nlohmann::json line = {{"time", FormatUtc(clock_.Now())}, {"event", name}, {"parameters", params}};
    AppendJsonLine(path_, line.dump());
    if (Engine::HasCurrent()) engine().events().Emit("analytics", {{"event", name}, {"parameters", params}});
}

void JsonLinesMessaging::Subscribe(const std::string& topic) {
    topics_.insert(topic);
    nlohmann::json line = {{"time", FormatUtc(clock_.Now())}, {"subscribe", topic}};
    AppendJsonLine(path_, line.dump());
    if (Engine::HasCurrent()) engine().events().Emit("topic", {{"topic", topic}});
}

}  // namespace vt::platform
