// SPDX-License-Identifier: MIT
#include "bell.h"
#include "clock.h"
#include "rowname.h"

namespace {
using rowprint::operator<<;

struct AlarmTimeRow
{
    const char* name;
    const char* alarm;
    const char* separator;
    int hour;
    bool matches;
};

// The clock stands at <hour>:30:00.
const AlarmTimeRow alarmTimeRows[] = {
    { "typed in full", "07:30:00", ":", 7, true },
    { "other hour", "07:30:00", ":", 19, false },
    { "blank first hour digit", " 7:30:00", ":", 7, true },
    { "blank first digit in the evening", " 9:30:00", ":", 19, false },
    { "evening", "19:30:00", ":", 19, true },
    { "locale separator", "07.30.00", ".", 7, true },
    { "untouched field", "  :  :  ", ":", 7, false },
    { "seconds missing", "07:30:  ", ":", 7, false },
    { "empty", "", ":", 7, false },
};

using AlarmTime = testing::TestWithParam<AlarmTimeRow>;

struct AlarmBeatRow
{
    const char* name;
    const char* alarm;
    int beat;
    bool matches;
};

const AlarmBeatRow alarmBeatRows[] = {
    { "three digits", "500", 500, true },
    { "two digits and a blank", "50 ", 50, true },
    { "leading zero", "050", 50, true },
    { "blank in front", " 50", 50, true },
    { "one digit", "5  ", 5, true },
    { "zero", "0  ", 0, true },
    { "other beat", "500", 501, false },
    { "blanks only", "   ", 0, false },
    { "blank between digits", "5 0", 50, false },
    { "negative beat", "250", -250, false },
    { "beyond the day", "083", 1083, false },
};

using AlarmBeat = testing::TestWithParam<AlarmBeatRow>;

} // namespace

TEST_P(AlarmTime, Matches)
{
    const AlarmTimeRow& row = GetParam();
    const LocalDateTime now { 2026, 12, 15, row.hour, 30, 0, 0 };
    EXPECT_EQ(AlarmTimeMatches(row.alarm, now, row.separator), row.matches);
}

INSTANTIATE_TEST_SUITE_P(Bell, AlarmTime, testing::ValuesIn(alarmTimeRows), RowName());

TEST_P(AlarmBeat, Matches)
{
    const AlarmBeatRow& row = GetParam();
    EXPECT_EQ(AlarmBeatMatches(row.alarm, row.beat), row.matches);
}

INSTANTIATE_TEST_SUITE_P(Bell, AlarmBeat, testing::ValuesIn(alarmBeatRows), RowName());
