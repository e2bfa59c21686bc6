// SPDX-License-Identifier: MIT
#include "bell.h"

#include "clock.h"
#include "dates.h"
#include "formats.h"
#include "internettime.h"

#include <algorithm>

namespace {

constexpr long long SecondsPerDay = 86400;

long long wallSeconds(const LocalDateTime& time)
{
    return DaysFromCivil(time.year, time.month, time.day) * SecondsPerDay + time.hour * 3600LL + time.minute * 60LL
        + time.second;
}

// Whether `matches` holds at one of the seconds the tick at `now` answers for. Both alarms look at the
// time of day alone, so only that is filled in.
template<class Matches>
bool anySecondSince(const LocalDateTime& previous, const LocalDateTime& now, Matches matches)
{
    const long long last = wallSeconds(now);
    long long first = last;
    if (previous.month >= 1 && previous.month <= 12 && wallSeconds(previous) < last) {
        first = std::max(wallSeconds(previous) + 1, last - SecondsPerDay + 1);
    }
    LocalDateTime second = now;
    second.millisecond = 0;
    for (long long at = first; at <= last; ++at) {
        const long long ofDay = ((at % SecondsPerDay) + SecondsPerDay) % SecondsPerDay;
        second.hour = static_cast<int>(ofDay / 3600);
        second.minute = static_cast<int>(ofDay / 60 % 60);
        second.second = static_cast<int>(ofDay % 60);
        if (matches(second)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool AlarmTimeMatches(std::string_view alarmTime, const LocalDateTime& now, std::string_view separator)
{
    const std::string clock = Format24HourTime(now, separator);
    if (alarmTime.size() != clock.size() || alarmTime.empty()) {
        return false;
    }
    if (alarmTime[0] != clock[0] && !(alarmTime[0] == ' ' && clock[0] == '0')) {
        return false;
    }
    return alarmTime.substr(1) == std::string_view(clock).substr(1);
}

bool AlarmBeatMatches(std::string_view alarmBeat, int beat)
{
    const auto first = alarmBeat.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return false;
    }
    const auto last = alarmBeat.find_last_not_of(' ');
    const std::string_view digits = alarmBeat.substr(first, last - first + 1);
    if (digits.size() > 3) {
        return false;
    }
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return value == beat;
}

bool AlarmTimeReached(std::string_view alarmTime, const LocalDateTime& previous, const LocalDateTime& now,
                      std::string_view separator)
{
    return anySecondSince(previous, now,
                          [&](const LocalDateTime& second) { return AlarmTimeMatches(alarmTime, second, separator); });
}

bool AlarmBeatReached(std::string_view alarmBeat, int bmtOffset, const LocalDateTime& previous,
                      const LocalDateTime& now)
{
    return anySecondSince(previous, now, [&](const LocalDateTime& second) {
        return AlarmBeatMatches(alarmBeat, ComputeInternetTime(Format24HourTime(second), bmtOffset).Beat);
    });
}
