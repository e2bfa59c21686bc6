// SPDX-License-Identifier: MIT
#include "bell.h"

#include "clock.h"
#include "dates.h"
#include "formats.h"
#include "internettime.h"
#include "unicode.h"

#include <algorithm>

namespace {

constexpr long long SecondsPerDay = 86400;

long long wallSeconds(const LocalDateTime& time)
{
    // Whole seconds on one running count, so a gap across midnight or a month's end is plain
    // subtraction; milliseconds are dropped.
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
    // The month is tested first, so an unset `previous` never reaches the date arithmetic. With no
    // earlier second to start from, `first` stays at `last` and the loop tests one second.
    if (previous.month >= 1 && previous.month <= 12 && wallSeconds(previous) < last) {
        // A tick at 10:00:03 after one at 10:00:00 tests :01, :02 and :03. The second bound caps
        // the loop at 86400 rounds however long the gap, enough to meet each time of day once.
        first = std::max(wallSeconds(previous) + 1, last - SecondsPerDay + 1);
    }
    LocalDateTime second = now;
    second.millisecond = 0;
    for (long long at = first; at <= last; ++at) {
        // C++ remainders take the dividend's sign, so a negative count is shifted back into the
        // day: -1 becomes 86399, which is 23:59:59.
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
    // Equal sizes and a non-empty text make both [0] reads below valid.
    if (alarmTime.size() != clock.size() || alarmTime.empty()) {
        return false;
    }
    // " 7:05:00" matches a clock of "07:05:00", but not one of "17:05:00".
    if (alarmTime[0] != clock[0] && !(alarmTime[0] == ' ' && clock[0] == '0')) {
        return false;
    }
    return alarmTime.substr(1) == std::string_view(clock).substr(1);
}

int ImpossibleAlarmTimeAt(std::string_view alarmTime, std::string_view separator)
{
    const std::u32string text = Utf8ToU32(alarmTime);
    const std::u32string sep = Utf8ToU32(separator);
    // Offsets in code points: with a one-character separator the minutes start at 3 and the
    // seconds at 6.
    const std::size_t minutes = 2 + sep.size();
    const std::size_t seconds = minutes + 2 + sep.size();
    struct Field
    {
        std::size_t at;
        int limit;
    };
    for (const Field field : { Field { 0, 23 }, Field { minutes, 59 }, Field { seconds, 59 } }) {
        int value = 0;
        for (std::size_t i = field.at; i < field.at + 2; ++i) {
            // Past the end the text reads as NUL, which is no digit, so "12:3" is reported at 4,
            // the first missing position.
            const char32_t c = i < text.size() ? text[i] : U'\0';
            if (i == 0 && c == U' ') {
                continue;
            }
            if (c < U'0' || c > U'9') {
                return static_cast<int>(i);
            }
            value = value * 10 + static_cast<int>(c - U'0');
        }
        // Tested once both digits are in, and reported at the field's start: "12:75:00" gives 3.
        if (value > field.limit) {
            return static_cast<int>(field.at);
        }
    }
    // The separators as the clock writes them, and nothing after the seconds.
    if (text.size() != seconds + 2 || text.compare(2, sep.size(), sep) != 0
        || text.compare(minutes + 2, sep.size(), sep) != 0) {
        // The digits all passed, so no single one is to blame for a wrong separator or length; the
        // start is reported.
        return 0;
    }
    return -1;
}

bool AlarmBeatPossible(std::string_view alarmBeat)
{
    const auto first = alarmBeat.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return false;
    }
    // A non-blank was found, so the slice holds at least one character and all_of never passes on
    // an empty one.
    const std::string_view digits = alarmBeat.substr(first, alarmBeat.find_last_not_of(' ') - first + 1);
    return digits.size() <= 3 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool AlarmBeatMatches(std::string_view alarmBeat, int beat)
{
    const auto first = alarmBeat.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return false;
    }
    const auto last = alarmBeat.find_last_not_of(' ');
    const std::string_view digits = alarmBeat.substr(first, last - first + 1);
    // Counted before conversion, so leading zeros use up positions: "007" is 7, "0007" is refused.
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
        // A beat lasts 86.4 seconds, so this can hold on many ticks in a row.
        return AlarmBeatMatches(alarmBeat, ComputeInternetTime(Format24HourTime(second), bmtOffset).Beat);
    });
}
