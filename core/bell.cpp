// SPDX-License-Identifier: MIT
#include "bell.h"

#include "clock.h"
#include "formats.h"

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
