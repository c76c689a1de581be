#pragma once
// The analytics and topic-messaging services. Both are fire-and-forget: the
// stand-ins append each event or subscription as a JSON line to a file in the
// data directory (analytics.jsonl, messaging.jsonl) and to the run's events.

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"

namespace vt::platform {

struct AnalyticsParameter {
    std::string name;
    int64_t value = 0;
};

class AnalyticsService {
public:
    // The service's predefined names.
    static constexpr const char* kEventLogin = "login";
    static constexpr const char* kEventLevelUp = "level_up";
    static constexpr const char* kParameterLevel = "level";

    virtual ~AnalyticsService() = default;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

class MessagingService {
public:
    virtual ~MessagingService() = default;
    // The result is not awaited.
    virtual void Subscribe(const std::string& topic) = 0;
};

// A file that JSON lines are appended to (nothing when the path is empty).
// It stays open: every load logs and subscribes again. Each line reaches the
// file (the system's) before Append returns, so a killed process keeps it.
class JsonLinesFile {
public:
    explicit JsonLinesFile(std::string path) : path_(std::move(path)) {}
    ~JsonLinesFile();
    JsonLinesFile(const JsonLinesFile&) = delete;
    JsonLinesFile& operator=(const JsonLinesFile&) = delete;
    // False (with a log line) when the line cannot be written.
    bool Append(std::string line);

private:
    std::string path_;
    int fd_ = -1;  // opened at the first line; one write a line, the line break with it
};

// Appends JSON lines to `path` (nothing when empty) and to the run's events.
class JsonLinesAnalytics : public AnalyticsService {
public:
    JsonLinesAnalytics(std::string path, const Clock& clock) : file_(std::move(path)), clock_(clock) {}
    void LogEvent(const std::string& name) override { LogEvent(name, {}); }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;

private:
    JsonLinesFile file_;
    const Clock& clock_;
};

class JsonLinesMessaging : public MessagingService {
public:
    JsonLinesMessaging(std::string path, const Clock& clock) : file_(std::move(path)), clock_(clock) {}
    void Subscribe(const std::string& topic) override;
    const std::set<std::string>& topics() const { return topics_; }

private:
    JsonLinesFile file_;
    const Clock& clock_;
    std::set<std::string> topics_;
};

}  // namespace vt::platform
