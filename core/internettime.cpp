// SPDX-License-Identifier: MIT
#include "internettime.h"

#include "extended.h"

#include <array>

namespace {

// 1/60 and 25/36 (beats per minute) as the nearest 80-bit values: the first a little above, the
// second a little below the true value. Their rounding is what makes 78 seconds a day read one beat
// low, so they must stay bit for bit as they are.
constexpr Extended K1 = Extended::fromBits(0x3FF9, 0x8888888888888889u);
constexpr Extended K2 = Extended::fromBits(0x3FFE, 0xB1C71C71C71C71C7u);

// The runtime's integers are 32-bit two's complement; any offset must give a defined result.
std::int32_t wrap(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

int digitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (hex && c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (hex && c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Second * (1/60) rounded to 64 bits. Computed once for the 60 seconds of a minute, which is all
// that a clock text holds; any other field value takes the full multiplication.
Extended secondsAsMinutes(int second)
{
    static const std::array<Extended, 60> table = [] {
        std::array<Extended, 60> values;
        for (int s = 0; s < 60; ++s) {
            values[s] = Multiply(Extended::fromInt(s), K1);
        }
        return values;
    }();
    return second >= 0 && second < 60 ? table[second] : Multiply(Extended::fromInt(second), K1);
}

} // namespace

int ReadTimeField(std::string_view text, std::size_t position)
{
    if (position == 0 || position > text.size()) {
        return 0;
    }
    const std::string_view field = text.substr(position - 1, 2);
    // Two plain digits, as in every text the clock itself makes: the general reading below gives
    // the same number.
    if (field.size() == 2 && digitValue(field[0], false) >= 0 && digitValue(field[1], false) >= 0) {
        return (field[0] - '0') * 10 + (field[1] - '0');
    }
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < field.size() && field[i] == '$') {
        hex = true;
        ++i;
    }
    int value = 0;
    for (; i < field.size(); ++i) {
        const int digit = digitValue(field[i], hex);
        if (digit < 0) {
            break;
        }
        value = value * (hex ? 16 : 10) + digit;
    }
    return negative ? -value : value;
}

TInternetTime ComputeInternetTime(std::string_view timeText, std::int32_t bmtOffset)
{
    TInternetTime t {};
    t.Hour = ReadTimeField(timeText, 1);
    t.Minute = ReadTimeField(timeText, 4);
    t.Second = ReadTimeField(timeText, 7);

    // One correction each way, not a reduction modulo 24: offsets beyond a day stay out of range.
    std::int32_t hour = wrap(std::int64_t { t.Hour } + bmtOffset);
    t.DayShift = 0;
    if (hour < 0) {
        hour = wrap(std::int64_t { hour } + 24);
        t.DayShift = -1;
    }
    if (hour == 24) {
        hour = 0;
        t.DayShift = 1;
    }
    if (hour > 24) {
        hour -= 24;
        t.DayShift = 1;
    }
    t.ShiftedHour = hour;
    t.MinuteOfDay = wrap(std::int64_t { hour } * 60 + t.Minute);

    // Minutes of the day with the seconds as a fraction, stored as a 6-byte real; then beats.
    const Extended minutes = StoreReal48(Add(Extended::fromInt(t.MinuteOfDay), secondsAsMinutes(t.Second)));
    const std::int64_t wholeBeats = Truncate(Multiply(minutes, K2));
    // The runtime stores the whole number as a 6-byte real and rounds it to an integer; both are exact
    // below 2^40, and |beats| < 2^31 by construction, so only the type changes.
    t.Beat = wrap(wholeBeats);
    return t;
}
