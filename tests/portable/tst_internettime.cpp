// SPDX-License-Identifier: MIT
// Internet Time against its definition. Standard C++ only, so that the 32- and 64-bit Windows builds run
// the very same table as the native one: a compiler or FPU that rounds differently shows here.
#include "extended.h"
#include "internettime.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>

namespace {

// The seconds of the day at which the stored arithmetic lands just below a whole beat.
const char* const lowSeconds[]
    = { "00:07:12", "00:14:24", "00:28:48", "00:57:36", "01:19:12", "01:33:36", "01:55:12", "02:31:12", "02:38:24",
        "03:07:12", "03:14:24", "03:43:12", "03:50:24", "04:26:24", "04:40:48", "05:02:24", "05:16:48", "05:38:24",
        "05:52:48", "06:14:24", "06:28:48", "06:50:24", "07:04:48", "07:26:24", "07:40:48", "08:02:24", "08:16:48",
        "08:45:36", "08:52:48", "09:21:36", "09:28:48", "09:57:36", "10:04:48", "10:33:36", "10:40:48", "11:09:36",
        "11:16:48", "11:45:36", "11:52:48", "12:21:36", "12:28:48", "12:57:36", "13:04:48", "13:33:36", "13:40:48",
        "14:09:36", "14:16:48", "14:45:36", "14:52:48", "15:21:36", "15:28:48", "15:57:36", "16:04:48", "16:33:36",
        "16:40:48", "17:09:36", "17:31:12", "17:45:36", "18:07:12", "18:21:36", "18:43:12", "18:57:36", "19:19:12",
        "19:33:36", "19:55:12", "20:09:36", "20:31:12", "20:45:36", "21:07:12", "21:21:36", "21:43:12", "21:57:36",
        "22:19:12", "22:33:36", "22:55:12", "23:09:36", "23:31:12", "23:45:36" };

std::string clockText(int secondOfDay)
{
    char text[9];
    const int h = secondOfDay / 3600, m = secondOfDay / 60 % 60, s = secondOfDay % 60;
    text[0] = char('0' + h / 10), text[1] = char('0' + h % 10), text[2] = ':';
    text[3] = char('0' + m / 10), text[4] = char('0' + m % 10), text[5] = ':';
    text[6] = char('0' + s / 10), text[7] = char('0' + s % 10), text[8] = 0;
    return text;
}

} // namespace

// Against the plain definition: beats are whole 86.4-second steps of the BMT clock, and exactly at
// the 78 listed seconds the stored arithmetic gives one less. Also checks the hour and day shift.
TEST(InternetTime, EverySecondOfEveryOffset)
{
    std::set<int> low;
    for (const char* text : lowSeconds) {
        const std::string s(text);
        low.insert(std::stoi(s.substr(0, 2)) * 3600 + std::stoi(s.substr(3, 2)) * 60 + std::stoi(s.substr(6, 2)));
    }
    ASSERT_EQ(low.size(), std::size_t { 78 });

    for (int offset = -24; offset <= 24; ++offset) {
        int lowHits = 0;
        for (int local = 0; local < 86400; ++local) {
            const TInternetTime t = ComputeInternetTime(clockText(local), offset);
            const int hour = local / 3600 + offset;
            const int expectedDayShift = hour < 0 ? -1 : hour >= 24 ? 1 : 0;
            const int expectedHour = hour - 24 * expectedDayShift;
            const int bmt = expectedHour * 3600 + local % 3600;
            const int expectedBeat = bmt * 10 / 864 - (low.count(bmt) ? 1 : 0);
            lowHits += low.count(bmt) ? 1 : 0;
            if (t.ShiftedHour != expectedHour || t.DayShift != expectedDayShift || t.Beat != expectedBeat
                || t.MinuteOfDay != expectedHour * 60 + local / 60 % 60) {
                FAIL() << "offset " << offset << " at " << clockText(local) << ": hour " << t.ShiftedHour << " shift "
                       << t.DayShift << " beat " << t.Beat << ", expected " << expectedHour << " " << expectedDayShift
                       << " " << expectedBeat;
            }
        }
        EXPECT_EQ(lowHits, 78) << "offset " << offset;
    }
}

struct Example
{
    const char* name;
    const char* text;
    int offset, hour, minute, second, shiftedHour, dayShift, minuteOfDay, beat;
};

const Example examples[] = {
    // name                     text          offset hour min  sec shifted shift minOfDay beat
    { "midnight", "00:00:00", 0, 0, 0, 0, 0, 0, 0, 0 },
    { "last second of beat 0", "00:01:26", 0, 0, 1, 26, 0, 0, 1, 0 },
    { "first second of beat 1", "00:01:27", 0, 0, 1, 27, 0, 0, 1, 1 },
    { "06:00", "06:00:00", 0, 6, 0, 0, 6, 0, 360, 250 },
    { "noon", "12:00:00", 0, 12, 0, 0, 12, 0, 720, 500 },
    { "18:00", "18:00:00", 0, 18, 0, 0, 18, 0, 1080, 750 },
    { "last second", "23:59:59", 0, 23, 59, 59, 23, 0, 1439, 999 },
    { "low second", "00:07:12", 0, 0, 7, 12, 0, 0, 7, 4 },
    { "next after low", "00:07:13", 0, 0, 7, 13, 0, 0, 7, 5 },
    { "exact 00:36", "00:36:00", 0, 0, 36, 0, 0, 0, 36, 25 },
    { "+1 at 23:30", "23:30:00", 1, 23, 30, 0, 0, 1, 30, 20 },
    { "-1 at 00:30", "00:30:00", -1, 0, 30, 0, 23, -1, 1410, 979 },
    { "+30 at 20:00", "20:00:00", 30, 20, 0, 0, 26, 1, 1560, 1083 },
    { "-40 at 10:00", "10:00:00", -40, 10, 0, 0, -6, -1, -360, -250 },
    { "12-hour, marker behind", "7:45:38 PM", 0, 7, 5, 8, 7, 0, 425, 295 },
    { "marker in front", "PM 07:45:38", 0, 0, 7, 45, 0, 0, 7, 5 },
    { "no leading zero", "9:05:00", 0, 9, 5, 0, 9, 0, 545, 378 },
    { "blank then digit", " 7:30:00", 0, 7, 30, 0, 7, 0, 450, 312 },
    { "short text", "12:3", 0, 12, 3, 0, 12, 0, 723, 502 },
    { "empty", "", 0, 0, 0, 0, 0, 0, 0, 0 },
    { "empty, offset 5", "", 5, 0, 0, 0, 5, 0, 300, 208 },
    { "hex and signs", "$A:-5:+7", 0, 10, -5, 7, 10, 0, 595, 413 },
    { "letters", "ab:cd:ef", 0, 0, 0, 0, 0, 0, 0, 0 },
    { "seconds 99", "00:00:99", 0, 0, 0, 99, 0, 0, 0, 1 },
};

TEST(InternetTime, Examples)
{
    for (const Example& e : examples) {
        SCOPED_TRACE(e.name);
        const TInternetTime t = ComputeInternetTime(e.text, e.offset);
        EXPECT_EQ(t.Hour, e.hour);
        EXPECT_EQ(t.Minute, e.minute);
        EXPECT_EQ(t.Second, e.second);
        EXPECT_EQ(t.ShiftedHour, e.shiftedHour);
        EXPECT_EQ(t.DayShift, e.dayShift);
        EXPECT_EQ(t.MinuteOfDay, e.minuteOfDay);
        EXPECT_EQ(t.Beat, e.beat);
    }
}

// 32-bit wrap-around, as the runtime's integers do; the results must be the same on every build.
TEST(InternetTime, ExtremeOffsetsAreDefined)
{
    const TInternetTime top = ComputeInternetTime("23:59:59", INT32_MAX);
    EXPECT_EQ(top.ShiftedHour, INT32_MIN + 22 + 24); // wrapped below zero, then one day added
    EXPECT_EQ(top.DayShift, -1);
    const TInternetTime bottom = ComputeInternetTime("00:00:00", INT32_MIN);
    EXPECT_EQ(bottom.ShiftedHour, INT32_MIN + 24);
    EXPECT_EQ(bottom.DayShift, -1);
    EXPECT_EQ(bottom.MinuteOfDay, static_cast<int>(static_cast<std::uint32_t>(bottom.ShiftedHour) * 60u));
    const TInternetTime again = ComputeInternetTime("00:00:00", INT32_MIN);
    EXPECT_EQ(again.Beat, bottom.Beat);
}

TEST(InternetTime, Real48StoreRoundsHalfAwayFromZero)
{
    // 2^40 + 1 needs 41 bits: the dropped bit is exactly one half, so the store rounds up in magnitude,
    // where the extended (to-even) rule would keep 2^40.
    const std::int64_t value = (std::int64_t { 1 } << 40) + 1;
    EXPECT_EQ(Truncate(StoreReal48(Extended::fromInt(value))), value + 1);
    EXPECT_EQ(Truncate(StoreReal48(Extended::fromInt(-value))), -value - 1);
    // 2^64 + 1 rounds to even (down) in the extended sum.
    const Extended sum = Add(Extended::fromInt(std::int64_t { 1 } << 62), Extended::fromInt(1));
    EXPECT_EQ(Truncate(sum), (std::int64_t { 1 } << 62) + 1);
    EXPECT_TRUE(StoreReal48(Multiply(Extended::fromBits(0x3FFF - 70, std::uint64_t { 1 } << 63),
                                     Extended::fromBits(0x3FFF - 70, std::uint64_t { 1 } << 63)))
                    .isZero());
}

// One field, read the lenient way: blanks, a sign, decimal or "$" and hex digits, up to the first other
// character; nothing read, or beyond the text, is 0.
TEST(InternetTime, ReadTimeField)
{
    struct Row
    {
        const char* text;
        std::size_t position;
        int value;
    };
    for (const Row& row : std::initializer_list<Row> { { "07:30:05", 1, 7 },
                                                       { "07:30:05", 4, 30 },
                                                       { "07:30:05", 7, 5 },
                                                       { " 7:30", 1, 7 },
                                                       { "7:30", 1, 7 },
                                                       { "-5", 1, -5 },
                                                       { "+9", 1, 9 },
                                                       { "$A", 1, 10 },
                                                       { "$f", 1, 15 },
                                                       { "ab", 1, 0 },
                                                       { "+", 1, 0 },
                                                       { "12", 3, 0 },
                                                       { "12", 9, 0 },
                                                       { "", 1, 0 } }) {
        EXPECT_EQ(ReadTimeField(row.text, row.position), row.value) << '"' << row.text << "\" at " << row.position;
    }
}
