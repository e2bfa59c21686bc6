// SPDX-License-Identifier: MIT
#include "clock.h"

#include <chrono>
#include <ctime>

bool LocalDateTime::sameSecond(const LocalDateTime& other) const
{
    return second == other.second && minute == other.minute && hour == other.hour && day == other.day
        && month == other.month && year == other.year;
}

TimeSource::~TimeSource() = default;

LocalDateTime SystemTimeSource::now() const
{
    using namespace std::chrono;
    const auto stamp = system_clock::now();
    const auto ms = duration_cast<milliseconds>(stamp.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    // One UI thread reads the clock, so the shared buffer of std::localtime is not contended.
    const std::tm* local = std::localtime(&seconds);
    LocalDateTime result;
    if (!local) {
        return result;
    }
    result.year = local->tm_year + 1900;
    result.month = local->tm_mon + 1;
    result.day = local->tm_mday;
    result.hour = local->tm_hour;
    result.minute = local->tm_min;
    // A leap second (60) is shown as the last ordinary second rather than as an out-of-range field.
    result.second = local->tm_sec > 59 ? 59 : local->tm_sec;
    result.millisecond = static_cast<int>(((ms % 1000) + 1000) % 1000);
    return result;
}

TimeSource& DefaultTimeSource()
{
    static SystemTimeSource source;
    return source;
}

int NextTickInterval(int millisecond)
{
    if (millisecond >= 0 && millisecond < TickPhaseBandMs) {
        return 1000;
    }
    return MsUntilNextTick(millisecond);
}

int MsUntilNextTick(int millisecond)
{
    if (millisecond < 0) {
        millisecond = 0;
    } else if (millisecond > 999) {
        millisecond = 999;
    }
    return 1000 - millisecond + TickMarginMs;
}
