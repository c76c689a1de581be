#pragma once
// The wall clock the services read (notification times, fetch times). A
// windowed game uses the system clock; a headless run uses a clock that starts
// at a set moment and moves only with the frames' real time, so that the same
// script gives the same notifications and texts.

#include <chrono>
#include <optional>
#include <string>

namespace vt::platform {

using TimePoint = std::chrono::system_clock::time_point;

class Clock {
public:
    Clock() = default;  // the system clock
    static Clock StartingAt(TimePoint start);

    TimePoint Now() const;
    bool fixed() const { return fixed_; }
    // Moves a fixed clock on (each frame, by its real duration).
    void Advance(double seconds);

private:
    bool fixed_ = false;
    TimePoint now_{};
};

// "2026-01-05T10:20:00Z"; nullopt when it is not that form.
std::optional<TimePoint> ParseUtc(const std::string& text);
// "2026-01-05T10:20:00Z"
std::string FormatUtc(TimePoint t);
// Local date and time, "2026-01-05 11:20:00".
std::string FormatLocal(TimePoint t);
// Seconds since the Unix epoch.
int64_t UnixSeconds(TimePoint t);

}  // namespace vt::platform
