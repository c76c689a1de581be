/*
 * Supplies the current time and converts time points to and from text. A clock made by StartingAt
 * holds its moment until Advance moves it, while a default one reads the system clock and ignores
 * Advance. The parsing and formatting functions keep no state of their own.
 */
#include "platform/clock.h"

#include <cstdio>
#include <ctime>

namespace vt::platform {

Clock Clock::StartingAt(TimePoint start) {
    Clock c;
    c.fixed_ = true;
    c.now_ = start;
    return c;
}

TimePoint Clock::Now() const { return fixed_ ? now_ : std::chrono::system_clock::now(); }

void Clock::Advance(double seconds) {
    // Zero and negative steps are dropped, so a fixed clock cannot run backwards.
    if (fixed_ && seconds > 0)
        now_ += std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(seconds));
}

std::optional<TimePoint> ParseUtc(const std::string& text) {
    int y, mo, d, h, mi, s;
    char z = 0;
    int used = 0;
    // %n is not counted in sscanf's result, so a full match gives 7. Comparing its offset with the
    // text's length rejects anything after the Z.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &y, &mo, &d, &h, &mi, &s, &z, &used) != 7 ||
        z != 'Z' || used != static_cast<int>(text.size()))
        return std::nullopt;
    // Second 60 admits a leap second, which timegm carries into the next minute.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || y < 1970) return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return std::chrono::system_clock::from_time_t(timegm(&tm));
}

std::string FormatUtc(TimePoint t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

std::string FormatLocal(TimePoint t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

int64_t UnixSeconds(TimePoint t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

}  // namespace vt::platform
