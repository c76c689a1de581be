#include "platform/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <nlohmann/json.hpp>

#include "engine/engine.h"

namespace vt::platform {

JsonLinesFile::~JsonLinesFile() {
    if (fd_ >= 0) close(fd_);
}

bool JsonLinesFile::Append(std::string line) {
    if (path_.empty()) return true;
    if (fd_ < 0) fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    line += '\n';
    size_t done = 0;
    while (fd_ >= 0 && done < line.size()) {
        ssize_t n = write(fd_, line.data() + done, line.size() - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    if (done == line.size()) return true;
    // opened again at the next line (the folder may come back)
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (Engine::HasCurrent()) engine().events().Log("cannot append to " + path_);
    return false;
}

namespace {
// A JSON string as nlohmann writes it. Every load logs a few lines of names
// and times in plain ASCII, written here; any other text goes through
// nlohmann, which escapes it (and checks its UTF-8).
void AppendString(std::string& out, const std::string& text) {
    for (char c : text)
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
            out += nlohmann::json(text).dump();
            return;
        }
    out += '"';
    out += text;
    out += '"';
}
}  // namespace

void JsonLinesAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    // the parameters as a JSON object keeps them: by name, the last of a name
    std::vector<const AnalyticsParameter*> byName;
    byName.reserve(parameters.size());
    for (const auto& p : parameters) byName.push_back(&p);
    std::stable_sort(byName.begin(), byName.end(),
                     [](const AnalyticsParameter* a, const AnalyticsParameter* b) { return a->name < b->name; });
    std::string line = "{\"event\":";
    AppendString(line, name);
    line += ",\"parameters\":{";
    bool first = true;
    for (size_t i = 0; i < byName.size(); ++i) {
        if (i + 1 < byName.size() && byName[i + 1]->name == byName[i]->name) continue;
        if (!first) line += ',';
        first = false;
        AppendString(line, byName[i]->name);
        line += ':';
        line += std::to_string(byName[i]->value);
    }
    line += "},\"time\":";
    AppendString(line, FormatUtc(clock_.Now()));
    line += '}';
    file_.Append(std::move(line));
    if (Engine::HasCurrent() && engine().events().wanted()) {
        nlohmann::json params = nlohmann::json::object();
        for (const auto& p : parameters) params[p.name] = p.value;
        engine().events().Emit("analytics", {{"event", name}, {"parameters", params}});
    }
}

void JsonLinesMessaging::Subscribe(const std::string& topic) {
    topics_.insert(topic);
    std::string line = "{\"subscribe\":";
    AppendString(line, topic);
    line += ",\"time\":";
    AppendString(line, FormatUtc(clock_.Now()));
    line += '}';
    file_.Append(std::move(line));
    if (Engine::HasCurrent() && engine().events().wanted()) engine().events().Emit("topic", {{"topic", topic}});
}

}  // namespace vt::platform
