// SPDX-License-Identifier: MIT
// The time-text field reader and the Internet Time computation over any bytes and any 32-bit offset.
// Input: 4 bytes of offset (little-endian), 1 byte of field position for ReadTimeField, then the text.
#include "internettime.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "hh:mm:ss" with hours 00-23 and minutes and seconds 00-59 (any separators): a text the clock writes.
bool isClockText(std::string_view text)
{
    if (text.size() != 8) {
        return false;
    }
    for (const std::size_t i : { 0, 1, 3, 4, 6, 7 }) {
        if (!isDigit(text[i])) {
            return false;
        }
    }
    auto two = [&](std::size_t i) { return (text[i] - '0') * 10 + (text[i + 1] - '0'); };
    return two(0) <= 23 && two(3) <= 59 && two(6) <= 59;
}

bool sameResult(const TInternetTime& a, const TInternetTime& b)
{
    return a.Hour == b.Hour && a.Minute == b.Minute && a.Second == b.Second && a.ShiftedHour == b.ShiftedHour
        && a.DayShift == b.DayShift && a.MinuteOfDay == b.MinuteOfDay && a.Beat == b.Beat;
}

// Two characters read leniently: at most "99" one way and "-9" the other; hex needs "$" and one digit.
bool fieldInRange(int value)
{
    return value >= -9 && value <= 99;
}

std::int32_t wrap32(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5) {
        return 0;
    }
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) {
        bits = bits << 8 | data[i];
    }
    const auto offset = static_cast<std::int32_t>(bits);
    const std::size_t position = data[4];
    const std::string_view text(reinterpret_cast<const char*>(data + 5), size - 5);

    const int field = ReadTimeField(text, position);
    check(fieldInRange(field));
    if (position == 0 || position > text.size()) {
        check(field == 0);
    }
    check(ReadTimeField(text, position) == field);

    const TInternetTime t = ComputeInternetTime(text, offset);
    check(sameResult(t, ComputeInternetTime(text, offset)));
    check(t.Hour == ReadTimeField(text, 1) && t.Minute == ReadTimeField(text, 4) && t.Second == ReadTimeField(text, 7));
    check(t.DayShift >= -1 && t.DayShift <= 1);

    // One correction of a day either way, in 32-bit arithmetic that wraps.
    std::int64_t hour = wrap32(std::int64_t { t.Hour } + offset);
    int dayShift = 0;
    if (hour < 0) {
        hour = wrap32(hour + 24);
        dayShift = -1;
    } else if (hour >= 24) {
        hour = hour == 24 ? 0 : hour - 24;
        dayShift = 1;
    }
    check(t.ShiftedHour == hour && t.DayShift == dayShift);
    check(t.MinuteOfDay == wrap32(hour * 60 + t.Minute));

    // The beat is the whole beats in MinuteOfDay minutes and Second seconds (86.4 s a beat), truncated toward
    // zero. The emulated 80-bit and 6-byte real steps may land one below or above at an exact boundary.
    const std::int64_t seconds = std::int64_t { t.MinuteOfDay } * 60 + t.Second;
    const std::int64_t exact = seconds * 10 / 864; // C++ division truncates toward zero too
    check(t.Beat >= exact - 1 && t.Beat <= exact + 1);

    if (isClockText(text) && offset >= -24 && offset <= 24) {
        check(t.ShiftedHour >= 0 && t.ShiftedHour <= 23);
        check(t.MinuteOfDay >= 0 && t.MinuteOfDay < 24 * 60);
        check(t.Beat >= 0 && t.Beat <= 999);
        // Exact boundaries can only read low here, never high.
        check(t.Beat == exact || t.Beat == exact - 1);
    }
    return 0;
}
